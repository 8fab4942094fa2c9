/*
 * Opens the decoding libraries with dlopen on first use and binds each needed function by name
 * into the members of one shared CAvLibraries. Binding runs once per process inside Bound: the
 * audio set must bind fully, and the video set is tried only after it. ForAudio and ForVideo hand
 * out the shared object only when their set was fully bound.
 */
#include "platform/media/AvLibraries.h"

#include <dlfcn.h>

namespace
{
// A library that did not open leaves the pointer null and fails the binding instead of calling
// dlsym on a null handle.
template <class Function> bool Find(void* pLibrary, const char* szName, Function*& pfn)
{
    pfn = pLibrary != nullptr ? reinterpret_cast<Function*>(dlsym(pLibrary, szName)) : nullptr;
    return pfn != nullptr;
}

// Each name carries the major version of the headers the program was built with, so only a library
// of that interface is opened.
const char* const UTIL = "libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR);
const char* const RESAMPLE = "libswresample.so." AV_STRINGIFY(LIBSWRESAMPLE_VERSION_MAJOR);
const char* const CODEC = "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR);
const char* const FORMAT = "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR);
const char* const SCALE = "libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR);
} // namespace

void CAvLibraries::SClose::operator()(void* pHandle) const { dlclose(pHandle); }

/// The libraries, opened once, and which of the two sets of functions were all found.
struct CAvLibraries::SBound
{
    CAvLibraries libraries;
    bool bAudio = false;
    bool bVideo = false;
};

const CAvLibraries::SBound& CAvLibraries::Bound()
{
    // A function-local static: the lambda runs once, on the first call from any thread, and every
    // later call shares its result.
    static const std::unique_ptr<SBound> s_pBound = []
    {
        auto p = std::make_unique<SBound>();
        p->bAudio = p->libraries.BindAudio();
        // Video counts as bound only with audio, since the video decoder also calls functions
        // bound by BindAudio, such as avcodec_open2 and av_frame_alloc.
        p->bVideo = p->bAudio && p->libraries.BindVideo();
        // The libraries' own messages would go to standard error: the players report their own.
        if (p->bAudio)
            p->libraries.av_log_set_level(AV_LOG_QUIET);
        return p;
    }();
    return *s_pBound;
}

const CAvLibraries* CAvLibraries::ForAudio() { return Bound().bAudio ? &Bound().libraries : nullptr; }

const CAvLibraries* CAvLibraries::ForVideo() { return Bound().bVideo ? &Bound().libraries : nullptr; }

// Opens a library by the name of the version the program was built against. It stays mapped past
// its handle (a decoder may outlive this object at the program's exit).
void* CAvLibraries::Load(const char* szName)
{
    // RTLD_NOW resolves every symbol at once, so a library with unresolved symbols fails here
    // rather than at a later call; RTLD_NODELETE keeps it mapped after its handle is closed.
    void* pHandle = dlopen(szName, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    // Only a handle that opened is kept; opening the same library again, as BindVideo does after
    // BindAudio, adds a reference held by its own handle.
    if (pHandle != nullptr)
        m_aHandles.emplace_back(pHandle);
    return pHandle;
}

bool CAvLibraries::BindAudio()
{
    void* pUtil = Load(UTIL);
    void* pResample = Load(RESAMPLE);
    void* pCodec = Load(CODEC);
    void* pFormat = Load(FORMAT);
    // The && chain stops at the first missing function, leaving the later members null; a false
    // result keeps ForAudio null, so none of them is called.
    return Find(pUtil, "av_log_set_level", av_log_set_level) &&
           Find(pUtil, "av_channel_layout_default", av_channel_layout_default) &&
           Find(pUtil, "av_channel_layout_uninit", av_channel_layout_uninit) &&
           Find(pUtil, "av_frame_alloc", av_frame_alloc) && Find(pUtil, "av_frame_free", av_frame_free) &&
           Find(pUtil, "av_frame_unref", av_frame_unref) && Find(pResample, "swr_free", swr_free) &&
           Find(pResample, "swr_alloc_set_opts2", swr_alloc_set_opts2) && Find(pResample, "swr_init", swr_init) &&
           Find(pResample, "swr_get_out_samples", swr_get_out_samples) && Find(pResample, "swr_convert", swr_convert) &&
           Find(pCodec, "avcodec_alloc_context3", avcodec_alloc_context3) &&
           Find(pCodec, "avcodec_parameters_to_context", avcodec_parameters_to_context) &&
           Find(pCodec, "avcodec_open2", avcodec_open2) &&
           Find(pCodec, "avcodec_receive_frame", avcodec_receive_frame) &&
           Find(pCodec, "avcodec_send_packet", avcodec_send_packet) &&
           Find(pCodec, "avcodec_flush_buffers", avcodec_flush_buffers) &&
           Find(pCodec, "avcodec_free_context", avcodec_free_context) &&
           Find(pCodec, "av_packet_alloc", av_packet_alloc) && Find(pCodec, "av_packet_free", av_packet_free) &&
           Find(pCodec, "av_packet_unref", av_packet_unref) &&
           Find(pFormat, "av_find_input_format", av_find_input_format) &&
           Find(pFormat, "avformat_open_input", avformat_open_input) &&
           Find(pFormat, "avformat_find_stream_info", avformat_find_stream_info) &&
           Find(pFormat, "av_find_best_stream", av_find_best_stream) && Find(pFormat, "av_read_frame", av_read_frame) &&
           Find(pFormat, "av_seek_frame", av_seek_frame) && Find(pFormat, "avformat_close_input", avformat_close_input);
}

bool CAvLibraries::BindVideo()
{
    void* pUtil = Load(UTIL);
    void* pCodec = Load(CODEC);
    void* pFormat = Load(FORMAT);
    void* pScale = Load(SCALE);
    return Find(pUtil, "av_mallocz", av_mallocz) && Find(pCodec, "avcodec_find_decoder", avcodec_find_decoder) &&
           Find(pFormat, "av_codec_get_id", av_codec_get_id) &&
           Find(pFormat, "avformat_get_riff_video_tags", avformat_get_riff_video_tags) &&
           Find(pScale, "sws_getCachedContext", sws_getCachedContext) && Find(pScale, "sws_scale", sws_scale) &&
           Find(pScale, "sws_freeContext", sws_freeContext);
}
