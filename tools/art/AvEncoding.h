// The pieces every writer of encoded media over libavcodec and libavformat needs: owners of the
// libraries' objects, and the step that hands a frame to the encoder and writes what comes out.
// Header-only: its users link the libraries themselves.
#pragma once

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <memory>

struct SAvCodecFree
{
    void operator()(AVCodecContext* p) const { avcodec_free_context(&p); }
};
struct SAvFrameFree
{
    void operator()(AVFrame* p) const { av_frame_free(&p); }
};
struct SAvPacketFree
{
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
/// Closes the output file, then frees the muxer.
struct SAvOutputFree
{
    void operator()(AVFormatContext* p) const
    {
        if (p->pb != nullptr)
            avio_closep(&p->pb);
        avformat_free_context(p);
    }
};
using AvCodecPtr = std::unique_ptr<AVCodecContext, SAvCodecFree>;
using AvFramePtr = std::unique_ptr<AVFrame, SAvFrameFree>;
using AvPacketPtr = std::unique_ptr<AVPacket, SAvPacketFree>;
using AvOutputPtr = std::unique_ptr<AVFormatContext, SAvOutputFree>;

/// Sends one frame (null: the end) to the encoder and writes every packet it gives back into the
/// stream; false when either refuses.
inline bool EncodeAndWrite(AVFormatContext* pFormat, AVCodecContext* pCodec, AVStream* pStream, const AVFrame* pFrame,
                           AVPacket* pPacket)
{
    if (avcodec_send_frame(pCodec, pFrame) < 0)
        return false;
    while (avcodec_receive_packet(pCodec, pPacket) == 0)
    {
        av_packet_rescale_ts(pPacket, pCodec->time_base, pStream->time_base);
        pPacket->stream_index = pStream->index;
        if (av_interleaved_write_frame(pFormat, pPacket) < 0)
            return false;
    }
    return true;
}
