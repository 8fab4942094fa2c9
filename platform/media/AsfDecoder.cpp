/*
 * Decodes the audio of an ASF file into interleaved 16-bit samples at the stream's own rate, in
 * one or two channels. Open builds the demuxer, decoder and converter in that order and gives null
 * with a reason at the first step that fails. Read serves samples from a pending buffer that
 * DecodeMore refills one decoded frame at a time, and Rewind seeks to the start and resets decoder
 * and converter so Read begins again.
 */
#include "platform/media/AsfDecoder.h"

#include "platform/media/AvLibraries.h"

#include <algorithm>

std::unique_ptr<CAsfDecoder> CAsfDecoder::Open(const std::string& strPath, std::string& strError)
{
    const CAvLibraries* pAv = CAvLibraries::ForAudio();
    if (pAv == nullptr)
    {
        strError = "the ASF decoding libraries cannot be loaded";
        return nullptr;
    }
    const CAvLibraries& av = *pAv;
    // Held by unique_ptr from here on, so each early return below frees through the destructor
    // whatever was already allocated; the library's free functions accept the members still null.
    std::unique_ptr<CAsfDecoder> p(new CAsfDecoder);
    // Only the ASF demuxer reads the file: whatever else it holds is refused, not guessed at.
    const AVInputFormat* pAsf = av.av_find_input_format("asf");
    if (pAsf == nullptr || av.avformat_open_input(&p->m_pFormat, strPath.c_str(), pAsf, nullptr) < 0)
    {
        strError = "not an ASF file";
        return nullptr;
    }
    const AVCodec* pCodec = nullptr;
    if (av.avformat_find_stream_info(p->m_pFormat, nullptr) < 0 ||
        (p->m_nStream = av.av_find_best_stream(p->m_pFormat, AVMEDIA_TYPE_AUDIO, -1, -1, &pCodec, 0)) < 0 ||
        pCodec == nullptr)
    {
        strError = "no audio that can be decoded in the file";
        return nullptr;
    }
    p->m_pCodec = av.avcodec_alloc_context3(pCodec);
    if (p->m_pCodec == nullptr ||
        av.avcodec_parameters_to_context(p->m_pCodec, p->m_pFormat->streams[p->m_nStream]->codecpar) < 0 ||
        av.avcodec_open2(p->m_pCodec, pCodec, nullptr) < 0 || p->m_pCodec->sample_rate <= 0 ||
        p->m_pCodec->ch_layout.nb_channels < 1)
    {
        strError = "the audio's decoder did not start";
        return nullptr;
    }
    p->m_nRate = p->m_pCodec->sample_rate;
    // Output is stereo at most: the converter folds more channels into the default two-channel
    // layout, and mono stays mono.
    p->m_nChannels = std::min(p->m_pCodec->ch_layout.nb_channels, 2);
    p->m_pPacket = av.av_packet_alloc();
    p->m_pFrame = av.av_frame_alloc();
    if (p->m_pPacket == nullptr || p->m_pFrame == nullptr || !p->ResetConverter())
    {
        strError = "the audio's samples cannot be converted";
        return nullptr;
    }
    return p;
}

CAsfDecoder::~CAsfDecoder()
{
    // ForAudio is not null here: a decoder exists only after Open got the libraries, and the
    // binding is done once for the process.
    const CAvLibraries& av = *CAvLibraries::ForAudio(); // open while a decoder is
    av.swr_free(&m_pConverter);
    av.av_frame_free(&m_pFrame);
    av.av_packet_free(&m_pPacket);
    av.avcodec_free_context(&m_pCodec);
    av.avformat_close_input(&m_pFormat);
}

bool CAsfDecoder::ResetConverter()
{
    const CAvLibraries& av = *CAvLibraries::ForAudio(); // open while a decoder is
    av.swr_free(&m_pConverter);
    AVChannelLayout out;
    av.av_channel_layout_default(&out, m_nChannels);
    const bool bOk = av.swr_alloc_set_opts2(&m_pConverter, &out, AV_SAMPLE_FMT_S16, m_nRate, &m_pCodec->ch_layout,
                                            m_pCodec->sample_fmt, m_nRate, 0, nullptr) == 0 &&
                     av.swr_init(m_pConverter) == 0;
    av.av_channel_layout_uninit(&out);
    return bOk;
}

std::size_t CAsfDecoder::Read(std::int16_t* pSamples, std::size_t nFrames)
{
    const auto nChannels = static_cast<std::size_t>(m_nChannels);
    std::size_t nDone = 0;
    while (nDone < nFrames)
    {
        // The pending samples are used up: refill them, and once the end is met stay ended until
        // Rewind, without asking the decoder again.
        if (m_nPendingAt >= m_anPending.size())
        {
            m_anPending.clear();
            m_nPendingAt = 0;
            if (m_bEnded || !DecodeMore())
            {
                m_bEnded = true;
                break;
            }
            continue;
        }
        // Whole frames only: with 2 channels, 1000 pending samples read up to 400 and 500 frames
        // asked, (1000 - 400) / 2 = 300 frames are copied.
        const std::size_t nTake = std::min(nFrames - nDone, (m_anPending.size() - m_nPendingAt) / nChannels);
        std::copy_n(m_anPending.begin() + static_cast<std::ptrdiff_t>(m_nPendingAt), nTake * nChannels,
                    pSamples + nDone * nChannels);
        m_nPendingAt += nTake * nChannels;
        nDone += nTake;
    }
    return nDone;
}

bool CAsfDecoder::DecodeMore()
{
    const CAvLibraries& av = *CAvLibraries::ForAudio(); // open while a decoder is
    for (;;)
    {
        const int nReceived = av.avcodec_receive_frame(m_pCodec, m_pFrame);
        if (nReceived == 0)
        {
            // An upper bound on the output for this frame's samples plus what the converter still
            // holds; the buffer is sized to it, then cut to what swr_convert wrote.
            const int nRoom = av.swr_get_out_samples(m_pConverter, m_pFrame->nb_samples);
            if (nRoom < 0)
                return false;
            m_anPending.resize(static_cast<std::size_t>(nRoom) * static_cast<std::size_t>(m_nChannels));
            auto* pOut = reinterpret_cast<std::uint8_t*>(m_anPending.data());
            const int nGot =
                av.swr_convert(m_pConverter, &pOut, nRoom, const_cast<const std::uint8_t**>(m_pFrame->extended_data),
                               m_pFrame->nb_samples);
            av.av_frame_unref(m_pFrame);
            if (nGot < 0)
                return false;
            m_anPending.resize(static_cast<std::size_t>(nGot) * static_cast<std::size_t>(m_nChannels));
            // A conversion that yields nothing, with the converter keeping the samples, is not the
            // end: take the next frame.
            if (nGot > 0)
                return true;
            continue;
        }
        // Anything but "more input wanted" is the end, or damage it cannot get past.
        if (nReceived != AVERROR(EAGAIN) || m_bDrained)
            return false;
        // Input is read only when the decoder asks for it; a packet of another stream is dropped
        // unsent.
        if (av.av_read_frame(m_pFormat, m_pPacket) < 0)
        {
            // The file is read: the decoder gives up what it still holds.
            m_bDrained = true;
            av.avcodec_send_packet(m_pCodec, nullptr);
            continue;
        }
        // A damaged packet is skipped; the file's next one goes on.
        if (m_pPacket->stream_index == m_nStream)
            av.avcodec_send_packet(m_pCodec, m_pPacket);
        // Released whether or not it was sent, so the next av_read_frame fills an empty packet.
        av.av_packet_unref(m_pPacket);
    }
}

bool CAsfDecoder::Rewind()
{
    const CAvLibraries& av = *CAvLibraries::ForAudio(); // open while a decoder is
    m_anPending.clear();
    m_nPendingAt = 0;
    m_bDrained = false;
    // Asks for the keyframe at or before time 0 of the audio stream; the decoder is flushed after
    // it so no frame from the old position comes out.
    m_bEnded = av.av_seek_frame(m_pFormat, m_nStream, 0, AVSEEK_FLAG_BACKWARD) < 0;
    av.avcodec_flush_buffers(m_pCodec);
    // ResetConverter runs even when the seek failed, dropping samples the converter held; either
    // failure leaves the decoder ended, so Read returns 0.
    m_bEnded = !ResetConverter() || m_bEnded;
    return !m_bEnded;
}
