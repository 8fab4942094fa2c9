#include "platform/media/AviDecoder.h"

#include "platform/media/AvLibraries.h"
#include "platform/media/AviFormat.h"

#include <algorithm>

namespace
{
/// The pixels the scaler writes at a time.
constexpr std::size_t SCALER_GROUP = 16;
} // namespace

std::unique_ptr<CAviDecoder> CAviDecoder::Open(const BITMAPINFOHEADER& format, DWORD dwHandler,
                                               std::span<const BYTE> setup, DWORD dwFrames, FrameChunk chunk,
                                               std::string& strError)
{
    const CAvLibraries* pAv = CAvLibraries::ForVideo();
    if (pAv == nullptr)
    {
        strError = "the video decoding libraries cannot be loaded";
        return nullptr;
    }
    const CAvLibraries& av = *pAv;
    const AVCodecTag* const aTags[] = {av.avformat_get_riff_video_tags(), nullptr};
    AVCodecID eCodec = av.av_codec_get_id(aTags, format.biCompression);
    if (eCodec == AV_CODEC_ID_NONE)
        eCodec = av.av_codec_get_id(aTags, dwHandler);
    const AVCodec* pCodec = eCodec != AV_CODEC_ID_NONE ? av.avcodec_find_decoder(eCodec) : nullptr;
    if (pCodec == nullptr)
    {
        strError = "the frames' compression is one no decoder knows";
        return nullptr;
    }
    std::unique_ptr<CAviDecoder> p(new CAviDecoder);
    p->m_chunk = std::move(chunk);
    p->m_dwFrames = dwFrames;
    p->m_nWidth = format.biWidth;
    p->m_nHeight = format.biHeight;
    p->m_pCodec = av.avcodec_alloc_context3(pCodec);
    p->m_pPacket = av.av_packet_alloc();
    p->m_pFrame = av.av_frame_alloc();
    if (p->m_pCodec == nullptr || p->m_pPacket == nullptr || p->m_pFrame == nullptr)
    {
        strError = "no memory for the decoder";
        return nullptr;
    }
    p->m_pCodec->width = format.biWidth;
    p->m_pCodec->height = format.biHeight;
    p->m_pCodec->codec_tag = format.biCompression;
    if (!setup.empty())
    {
        // The decoder owns its set-up data, padded as it reads.
        auto* pSetup = static_cast<std::uint8_t*>(av.av_mallocz(setup.size() + AV_INPUT_BUFFER_PADDING_SIZE));
        if (pSetup == nullptr)
        {
            strError = "no memory for the decoder";
            return nullptr;
        }
        std::copy(setup.begin(), setup.end(), pSetup);
        p->m_pCodec->extradata = pSetup;
        p->m_pCodec->extradata_size = static_cast<int>(setup.size());
    }
    if (av.avcodec_open2(p->m_pCodec, pCodec, nullptr) < 0)
    {
        strError = "the frames' decoder did not start";
        return nullptr;
    }
    p->m_rows.assign(
        static_cast<std::size_t>(DibStride(format.biWidth, 24)) * static_cast<std::size_t>(format.biHeight), 0);
    if (!p->DecodeNext())
    {
        strError = "the first frame cannot be decoded";
        return nullptr;
    }
    return p;
}

CAviDecoder::~CAviDecoder()
{
    const CAvLibraries& av = *CAvLibraries::ForVideo(); // open while a decoder is
    av.sws_freeContext(m_pScaler);
    av.av_frame_free(&m_pFrame);
    av.av_packet_free(&m_pPacket);
    av.avcodec_free_context(&m_pCodec);
}

std::span<const BYTE> CAviDecoder::Frame(DWORD n)
{
    // The picture in the rows is the one before m_dwPictures; an earlier frame means a new start.
    if (n + 1 < m_dwPictures)
        Restart();
    while (m_dwPictures <= n && DecodeNext())
    {
    }
    return m_rows;
}

void CAviDecoder::Restart()
{
    CAvLibraries::ForVideo()->avcodec_flush_buffers(m_pCodec);
    m_dwSent = 0;
    m_dwPictures = 0;
    m_bDraining = false;
}

bool CAviDecoder::DecodeNext()
{
    const CAvLibraries& av = *CAvLibraries::ForVideo();
    for (;;)
    {
        const int nReceived = av.avcodec_receive_frame(m_pCodec, m_pFrame);
        if (nReceived == 0)
        {
            Convert();
            av.av_frame_unref(m_pFrame);
            ++m_dwPictures;
            return true;
        }
        // Anything but "more input wanted" is the end, or damage it cannot get past.
        if (nReceived != AVERROR(EAGAIN) || m_bDraining)
            return false;
        if (m_dwSent >= m_dwFrames)
        {
            m_bDraining = true;
            av.avcodec_send_packet(m_pCodec, nullptr);
            continue;
        }
        const std::span<const BYTE> chunk = m_chunk(m_dwSent++);
        if (chunk.empty())
        {
            // A dropped frame: the picture before it stands for it.
            if (m_dwPictures > 0)
            {
                ++m_dwPictures;
                return true;
            }
            continue;
        }
        m_packet.assign(chunk.begin(), chunk.end());
        m_packet.resize(chunk.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
        m_pPacket->data = m_packet.data();
        m_pPacket->size = static_cast<int>(chunk.size());
        // A packet the decoder refuses is damaged: the clip goes on with the next.
        av.avcodec_send_packet(m_pCodec, m_pPacket);
    }
}

void CAviDecoder::Convert()
{
    const CAvLibraries& av = *CAvLibraries::ForVideo();
    // Whatever size and form the codec gives, the rows are the clip's size in 8-bit B, G, R.
    m_pScaler = av.sws_getCachedContext(m_pScaler, m_pFrame->width, m_pFrame->height,
                                        static_cast<AVPixelFormat>(m_pFrame->format), m_nWidth, m_nHeight,
                                        AV_PIX_FMT_BGR24, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (m_pScaler == nullptr)
        return;
    // The scaler's vector code writes whole groups of pixels: into rows shorter than a group it
    // writes past the row's end (past the buffer's, for the last), or leaves the row's tail
    // unwritten. It gets top-down rows of whole groups, copied bottom-up into the DIB rows.
    const std::size_t nGroupStride =
        (static_cast<std::size_t>(m_nWidth) + SCALER_GROUP - 1) / SCALER_GROUP * SCALER_GROUP * 3;
    m_scaled.resize(nGroupStride * static_cast<std::size_t>(m_nHeight));
    std::uint8_t* const apOut[4] = {m_scaled.data(), nullptr, nullptr, nullptr};
    const int anOutStride[4] = {static_cast<int>(nGroupStride), 0, 0, 0};
    av.sws_scale(m_pScaler, m_pFrame->data, m_pFrame->linesize, 0, m_pFrame->height, apOut, anOutStride);
    const std::size_t nRowBytes = static_cast<std::size_t>(m_nWidth) * 3;
    const std::size_t nStride = DibStride(m_nWidth, 24);
    for (std::size_t y = 0; y < static_cast<std::size_t>(m_nHeight); ++y)
        std::copy_n(m_scaled.data() + y * nGroupStride, nRowBytes,
                    m_rows.data() + (static_cast<std::size_t>(m_nHeight) - 1 - y) * nStride);
}
