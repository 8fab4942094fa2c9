/*
 * Encodes interleaved stereo floats as Windows Media Audio 2 in an ASF container. WriteAsfTrack
 * sets up the muxer, the stream and the encoder, opens the file and writes the header.
 * EncodeSamples then feeds the encoder planar frames and flushes it, and the trailer ends the
 * file. The owning pointers close the file and free the libraries' objects on every return.
 */
#include "tools/musicgen/AsfWriter.h"

#include "tools/art/AvEncoding.h"
#include "tools/musicgen/MusicSynth.h"

#include <cstdio>

namespace
{
constexpr int BIT_RATE = 128000;

bool EncodeSamples(AVFormatContext* pFormat, AVCodecContext* pCodec, AVStream* pStream,
                   const std::vector<float>& interleaved)
{
    const AvFramePtr pFrame(av_frame_alloc());
    const AvPacketPtr pPacket(av_packet_alloc());
    if (pFrame == nullptr || pPacket == nullptr)
        return false;
    // This counts left-right pairs. With 5,000 pairs and a frame_size of 2,048, frames start at 0,
    // 2,048 and 4,096, and the last holds 904 pairs followed by 1,144 of silence.
    const auto nFrames = static_cast<std::int64_t>(interleaved.size() / 2);
    for (std::int64_t nAt = 0; nAt < nFrames; nAt += pCodec->frame_size)
    {
        pFrame->nb_samples = pCodec->frame_size;
        pFrame->format = pCodec->sample_fmt;
        if (av_channel_layout_copy(&pFrame->ch_layout, &pCodec->ch_layout) != 0 ||
            av_frame_get_buffer(pFrame.get(), 0) != 0)
            return false;
        // Planar: the left side in the first plane, the right in the second; silence past the end.
        for (int i = 0; i < pFrame->nb_samples; ++i)
            for (int c = 0; c < 2; ++c)
            {
                const std::int64_t n = nAt + i;
                reinterpret_cast<float*>(pFrame->data[c])[i] =
                    n < nFrames ? interleaved[static_cast<std::size_t>(n * 2 + c)] : 0.0f;
            }
        // pts counts sample pairs, which matches the encoder's time base of 1/MUSIC_RATE.
        pFrame->pts = nAt;
        const bool bSent = EncodeAndWrite(pFormat, pCodec, pStream, pFrame.get(), pPacket.get());
        // Unref frees the buffer and resets the frame's fields, which is why size, format and
        // layout are set again before each allocation.
        av_frame_unref(pFrame.get());
        if (!bSent)
            return false;
    }
    // A null frame drains the samples the encoder still holds.
    return EncodeAndWrite(pFormat, pCodec, pStream, nullptr, pPacket.get());
}
} // namespace

bool WriteAsfTrack(const std::string& strPath, const std::vector<float>& interleaved)
{
    const AVCodec* pEncoder = avcodec_find_encoder(AV_CODEC_ID_WMAV2);
    AVFormatContext* pRawFormat = nullptr;
    if (pEncoder == nullptr || avformat_alloc_output_context2(&pRawFormat, nullptr, "asf", strPath.c_str()) < 0)
    {
        std::fprintf(stderr, "musicgen: this libavcodec cannot write Windows Media Audio in ASF\n");
        return false;
    }
    const AvOutputPtr pFormat(pRawFormat);
    // No creation time, library version or other run-dependent field in the file.
    pFormat->flags |= AVFMT_FLAG_BITEXACT;
    AVStream* pStream = avformat_new_stream(pFormat.get(), nullptr);
    const AvCodecPtr pCodec(avcodec_alloc_context3(pEncoder));
    if (pStream == nullptr || pCodec == nullptr)
        return false;
    pCodec->sample_rate = MUSIC_RATE;
    pCodec->sample_fmt = AV_SAMPLE_FMT_FLTP;
    pCodec->bit_rate = BIT_RATE;
    pCodec->time_base = AVRational{1, MUSIC_RATE};
    pCodec->flags |= AV_CODEC_FLAG_BITEXACT;
    av_channel_layout_default(&pCodec->ch_layout, 2);
    // The flag has to be set before avcodec_open2, which reads it.
    if ((pFormat->oformat->flags & AVFMT_GLOBALHEADER) != 0)
        pCodec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(pCodec.get(), pEncoder, nullptr) != 0 ||
        avcodec_parameters_from_context(pStream->codecpar, pCodec.get()) < 0 ||
        avio_open(&pFormat->pb, strPath.c_str(), AVIO_FLAG_WRITE) < 0)
    {
        std::fprintf(stderr, "musicgen: cannot start the ASF file %s\n", strPath.c_str());
        return false;
    }
    // avformat_write_header may change the stream's time base; EncodeAndWrite rescales each
    // packet's timestamps to whatever it ends up as.
    pStream->time_base = pCodec->time_base;
    const bool bOk = avformat_write_header(pFormat.get(), nullptr) >= 0 &&
                     EncodeSamples(pFormat.get(), pCodec.get(), pStream, interleaved) &&
                     av_write_trailer(pFormat.get()) == 0;
    if (!bOk)
        std::fprintf(stderr, "musicgen: writing %s failed\n", strPath.c_str());
    return bOk;
}
