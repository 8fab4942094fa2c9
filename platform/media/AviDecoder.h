// The compressed frames of an AVI clip (MPEG-4, H.264 and the other codecs libavcodec knows by the
// clip's four-character code), decoded one after the other into 24-bit bottom-up DIB rows. The
// reader hands over each frame's chunk; frames are decoded in order from the clip's start, so a
// clip that plays on decodes each frame once, and one that starts again decodes from its start.
#pragma once

#include "platform/win32/Gdi.h"
#include "platform/win32/WinTypes.h"

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

class CAviDecoder
{
public:
    /// The chunk of frame n (empty for a frame the clip drops: the one before stands).
    using FrameChunk = std::function<std::span<const BYTE>(DWORD)>;

    /// A decoder for frames of the format's codec (its compression, else the stream's handler),
    /// with the codec's set-up data that follows the format's header; null with the reason when
    /// the libraries or the codec are missing, or when the clip's first frame does not decode.
    static std::unique_ptr<CAviDecoder> Open(const BITMAPINFOHEADER& format, DWORD dwHandler,
                                             std::span<const BYTE> setup, DWORD dwFrames, FrameChunk chunk,
                                             std::string& strError);
    ~CAviDecoder();
    CAviDecoder(const CAviDecoder&) = delete;
    CAviDecoder& operator=(const CAviDecoder&) = delete;

    /// The rows of frame n (DibStride(width, 24) × height bytes); a frame that cannot be decoded
    /// gives the last one that could.
    std::span<const BYTE> Frame(DWORD n);

private:
    CAviDecoder() = default;
    /// Back to the clip's start.
    void Restart();
    /// Decodes the next picture into the rows; false at the end of the clip.
    bool DecodeNext();
    void Convert();

    AVCodecContext* m_pCodec = nullptr;
    AVPacket* m_pPacket = nullptr;
    AVFrame* m_pFrame = nullptr;
    SwsContext* m_pScaler = nullptr;
    FrameChunk m_chunk;
    DWORD m_dwFrames = 0;
    LONG m_nWidth = 0;
    LONG m_nHeight = 0;
    std::vector<BYTE> m_packet; // the chunk being sent, with the zeroed tail the decoder reads past it
    std::vector<BYTE> m_rows;   // the picture last decoded
    std::vector<BYTE> m_scaled; // the picture the scaler writes, top-down in whole groups of pixels
    DWORD m_dwSent = 0;         // chunks sent since the start
    DWORD m_dwPictures = 0;     // pictures had since the start (dropped frames counted)
    bool m_bDraining = false;   // every chunk is sent; the decoder gives up what it holds
};
