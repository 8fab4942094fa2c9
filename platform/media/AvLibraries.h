// Debian's decoding libraries (libavutil, libavcodec, libavformat, libswresample, libswscale),
// opened the first time a track or a clip needs them rather than by the loader at every start:
// they bring a hundred shared objects of their own, which the program would otherwise map and
// relocate before its window shows, for files most players never have.
#pragma once

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <memory>
#include <vector>

class CAvLibraries
{
public:
    /// The libraries and the functions of music decoding; null when one of them is missing.
    static const CAvLibraries* ForAudio();
    /// The same with those of video decoding.
    static const CAvLibraries* ForVideo();

    decltype(&::av_log_set_level) av_log_set_level = nullptr;
    decltype(&::av_channel_layout_default) av_channel_layout_default = nullptr;
    decltype(&::av_channel_layout_uninit) av_channel_layout_uninit = nullptr;
    decltype(&::av_frame_alloc) av_frame_alloc = nullptr;
    decltype(&::av_frame_free) av_frame_free = nullptr;
    decltype(&::av_frame_unref) av_frame_unref = nullptr;
    decltype(&::av_mallocz) av_mallocz = nullptr;
    decltype(&::swr_free) swr_free = nullptr;
    decltype(&::swr_alloc_set_opts2) swr_alloc_set_opts2 = nullptr;
    decltype(&::swr_init) swr_init = nullptr;
    decltype(&::swr_get_out_samples) swr_get_out_samples = nullptr;
    decltype(&::swr_convert) swr_convert = nullptr;
    decltype(&::avcodec_alloc_context3) avcodec_alloc_context3 = nullptr;
    decltype(&::avcodec_parameters_to_context) avcodec_parameters_to_context = nullptr;
    decltype(&::avcodec_find_decoder) avcodec_find_decoder = nullptr;
    decltype(&::avcodec_open2) avcodec_open2 = nullptr;
    decltype(&::avcodec_receive_frame) avcodec_receive_frame = nullptr;
    decltype(&::avcodec_send_packet) avcodec_send_packet = nullptr;
    decltype(&::avcodec_flush_buffers) avcodec_flush_buffers = nullptr;
    decltype(&::avcodec_free_context) avcodec_free_context = nullptr;
    decltype(&::av_packet_alloc) av_packet_alloc = nullptr;
    decltype(&::av_packet_free) av_packet_free = nullptr;
    decltype(&::av_packet_unref) av_packet_unref = nullptr;
    decltype(&::av_find_input_format) av_find_input_format = nullptr;
    decltype(&::avformat_open_input) avformat_open_input = nullptr;
    decltype(&::avformat_find_stream_info) avformat_find_stream_info = nullptr;
    decltype(&::av_find_best_stream) av_find_best_stream = nullptr;
    decltype(&::av_read_frame) av_read_frame = nullptr;
    decltype(&::av_seek_frame) av_seek_frame = nullptr;
    decltype(&::avformat_close_input) avformat_close_input = nullptr;
    decltype(&::av_codec_get_id) av_codec_get_id = nullptr;
    decltype(&::avformat_get_riff_video_tags) avformat_get_riff_video_tags = nullptr;
    decltype(&::sws_getCachedContext) sws_getCachedContext = nullptr;
    decltype(&::sws_scale) sws_scale = nullptr;
    decltype(&::sws_freeContext) sws_freeContext = nullptr;

private:
    struct SClose
    {
        void operator()(void* pHandle) const;
    };
    using LibraryHandle = std::unique_ptr<void, SClose>;

    struct SBound;
    static const SBound& Bound();
    void* Load(const char* szName);
    bool BindAudio();
    bool BindVideo();

    std::vector<LibraryHandle> m_aHandles;
};
