// AVI clips: the writer's clips read back, damaged clips refused, frame conversion into 16- and
// 32-bit surfaces, and the texture clips' level and time rules on the test clock.
#include "fixtures/ClipFixtures.h"

#include "media/AviClips.h"
#include "platform/TempFolder.h"
#include "platform/win32/Clock.h"
#include "tools/aviclip/AviWriter.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace
{

// Builds an uncompressed clip of nFrames pattern frames at 10 frames a second, so each frame lasts
// 100 ms on the test clock; bIndex chooses whether the writer adds an index, which lets the reader
// tests cover clips with and without one.
SAviClipDesc PatternClip(LONG nWidth, LONG nHeight, WORD nBits, int nFrames, bool bIndex = true)
{
    SAviClipDesc desc;
    desc.nWidth = nWidth;
    desc.nHeight = nHeight;
    desc.nBitCount = nBits;
    desc.dwRate = 10;
    desc.bIndex = bIndex;
    for (int n = 0; n < nFrames; ++n)
        desc.frames.push_back(PatternFrame(nWidth, nHeight, nBits, n));
    return desc;
}

// Returns the offset of the first four-byte chunk id in bytes, or bytes.size() when the id is
// absent, so callers must only use it with ids the built clip is known to hold.
std::size_t FindId(const std::vector<BYTE>& bytes, const char* szId)
{
    const auto it = std::search(bytes.begin(), bytes.end(), szId, szId + 4);
    return static_cast<std::size_t>(it - bytes.begin());
}

// Writes n little-endian, as RIFF stores its numbers; nAt + 4 must not pass the end of bytes,
// because operator[] does no bounds check.
void PutU32At(std::vector<BYTE>& bytes, std::size_t nAt, DWORD n)
{
    for (int i = 0; i < 4; ++i)
        bytes[nAt + static_cast<std::size_t>(i)] = static_cast<BYTE>(n >> (8 * i));
}

/// 5-6-5 or 5-5-5 by the green mask at 16 bits, XRGB at 32.
DDPIXELFORMAT Format(DWORD dwBits, DWORD dwGreen)
{
    // Only a 16-bit format with green mask 0x3E0 gets explicit 5-5-5 masks; any other green mask
    // at 16 bits, and every 32-bit request, comes from MakeRgbPixelFormat.
    return dwBits == 16 && dwGreen == 0x3E0 ? MakePixelFormat(16, 0x7C00, 0x3E0, 0x1F) : MakeRgbPixelFormat(dwBits);
}

WORD Pixel16(CDirectDrawSurface& surface, int x, int y)
{
    DDSURFACEDESC2 desc;
    // The lock's result is not checked, so the surface must be one that can be locked; the value
    // is read little-endian from row y, using the locked pitch rather than the width.
    surface.Lock(nullptr, &desc, DDLOCK_WAIT, nullptr);
    const BYTE* p = static_cast<const BYTE*>(desc.lpSurface) + y * desc.lPitch + x * 2;
    const WORD v = static_cast<WORD>(p[0] | p[1] << 8);
    surface.Unlock(nullptr);
    return v;
}

/// Textures by name, counting the restores.
class CFakeTextures : public IClipTextures
{
public:
    // An unknown name yields nullptr, which is how the clip code is made to see a missing texture.
    SurfacePtr FindTextureSurface(CDirect3DDevice*, const CString& strTexture) override
    {
        const auto it = m_surfaces.find(strTexture.Str());
        return it != m_surfaces.end() ? it->second : nullptr;
    }
    // Only counts the calls; the surface itself is left untouched, so tests judge restoring by the
    // count alone.
    void RestoreTexture(CDirect3DDevice*, const CString&) override { ++m_nRestores; }

    std::map<std::string, SurfacePtr> m_surfaces;
    int m_nRestores = 0;
};

/// A clip file in a temporary folder, the fake textures set for the clip list, the test clock.
class CAviClipTest : public testing::Test
{
protected:
    // The textures are installed before InitAviFile and removed after ExitAviFile, so the clip
    // list never runs without them.
    void SetUp() override
    {
        CAviClipList::SetTextures(&m_textures);
        InitAviFile();
    }
    void TearDown() override
    {
        ExitAviFile();
        CAviClipList::SetTextures(nullptr);
    }
    std::string WriteClip(const SAviClipDesc& desc, const std::string& strName = "clip.avi")
    {
        std::string strError;
        // EXPECT rather than ASSERT: a failed write is reported but the path is still returned,
        // and the later steps on that path fail in their turn.
        EXPECT_TRUE(WriteAviClip(m_folder.File(strName), desc, strError)) << strError;
        return m_folder.File(strName);
    }
    /// The frame number a 24-bit pattern frame shows, read from its blue ramp at (0, bottom row).
    int ShownFrame(CDirectDrawSurface& surface, LONG nHeight)
    {
        // The surface's last row is the frame's first stored row, because DIB frames run bottom
        // row first, as the conversion test's expected values show.
        const WORD v = Pixel16(surface, 0, static_cast<int>(nHeight - 1));
        for (int n = 0; n < 50; ++n)
        {
            // Compares the 5 blue bits of a 5-6-5 pixel with the top 5 bits of n * 37 truncated to
            // a byte; for n = 2, 74 >> 3 = 9. The first matching n wins.
            if ((v & 0x1F) == (static_cast<BYTE>(n * 37) >> 3))
                return n;
        }
        // -1 means no frame among the first 50 matches, so the EXPECT_EQs in the tests then fail.
        return -1;
    }

    CTempFolder m_folder;
    CFakeTextures m_textures;
    // Time on this clock moves only through Advance, so the frame a clip shows depends on the
    // advances alone.
    CTestClockScope m_clock{1000};
};

} // namespace

TEST(AviReaderTest, WrittenClipsReadBackFrameForFrame)
{
    struct SCase
    {
        LONG nWidth;
        LONG nHeight;
        WORD nBits;
        bool bIndex;
    };
    // Odd widths exercise row padding: at 24 bits a width of 5 gives 15 bytes, which padding
    // rounds up to a 16-byte row, and at 16 bits a width of 7 gives 14 bytes, also rounded up to
    // 16.
    const SCase aCases[] = {{4, 3, 24, true}, {5, 3, 24, false}, {3, 2, 16, true}, {7, 5, 16, false}, {1, 1, 24, true}};
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(testing::Message() << c.nWidth << "x" << c.nHeight << ", " << c.nBits << " bits, index "
                                        << c.bIndex);
        const SAviClipDesc desc = PatternClip(c.nWidth, c.nHeight, c.nBits, 6, c.bIndex);
        std::string strError;
        const auto pReader = CAviReader::FromBytes(BuildAviClip(desc), strError);
        ASSERT_NE(pReader, nullptr) << strError;
        EXPECT_EQ(pReader->FrameCount(), 6u);
        EXPECT_EQ(pReader->StreamHeader().dwRate, 10u);
        EXPECT_EQ(pReader->StreamHeader().dwScale, 1u);
        EXPECT_EQ(pReader->Format().biWidth, c.nWidth);
        for (DWORD n = 0; n < 6; ++n)
        {
            const std::span<const BYTE> pixels = pReader->FramePixels(n);
            ASSERT_EQ(pixels.size(), desc.frames[n].size());
            EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), desc.frames[n].begin())) << "frame " << n;
        }
        // Frame 6 is one past the last of 6, so an out-of-range index must give an empty span
        // rather than a read outside the data.
        EXPECT_TRUE(pReader->FramePixels(6).empty());
        std::vector<BYTE> dib;
        ASSERT_TRUE(pReader->CopyFrame(5, dib));
        // CopyFrame puts a bitmap header before the pixels, so its size is the header plus the
        // stored frame.
        EXPECT_EQ(dib.size(), BITMAPINFOHEADER_SIZE + desc.frames[5].size());
    }
}

// A clip of MPEG-4 frames, each of one colour: every frame reads back as a 24-bit picture of its
// colour, in order, and again from the start after the end, as a looping clip asks.
TEST(AviReaderTest, CompressedClipsReadBackAsPicturesInAnyOrder)
{
    const std::vector<std::array<std::uint8_t, 3>> aColours = {
        {200, 40, 40}, {40, 200, 40}, {40, 40, 200}, {220, 220, 40}, {40, 220, 220}, {220, 40, 220}, {128, 128, 128}};
    CTempFolder folder;
    ASSERT_TRUE(EncodeMpeg4Clip(folder.File("clip.avi"), 16, 16, aColours, 10));
    std::string strError;
    const auto pReader = CAviReader::FromFile(folder.File("clip.avi"), strError);
    ASSERT_NE(pReader, nullptr) << strError;
    ASSERT_EQ(pReader->FrameCount(), aColours.size());
    EXPECT_EQ(pReader->Format().biBitCount, 24);
    EXPECT_EQ(pReader->Format().biCompression, BI_RGB_FORMAT);
    // Revisiting 0 after 6 and then stepping backwards makes the reader return to earlier frames
    // of the compressed stream instead of only moving forward.
    for (const DWORD n : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 0u, 3u, 2u, 6u})
    {
        SCOPED_TRACE(n);
        std::vector<BYTE> dib;
        ASSERT_TRUE(pReader->CopyFrame(n, dib));
        // 16 pixels at 3 bytes is a 48-byte row, already a multiple of 4, times 16 rows.
        ASSERT_EQ(dib.size(), BITMAPINFOHEADER_SIZE + 16u * 3u * 16u);
        // The pixel at row 8 and column 8 sits 8 * 48 + 8 * 3 bytes into the pixels; since bytes
        // run B, G, R, pMiddle[2 - c] is RGB channel c, and the tolerance of 12 allows for lossy
        // coding.
        const BYTE* pMiddle = dib.data() + BITMAPINFOHEADER_SIZE + 8 * 48 + 8 * 3; // B, G, R
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(pMiddle[2 - c], aColours[n][static_cast<std::size_t>(c)], 12) << "channel " << c;
    }
    EXPECT_TRUE(pReader->FramePixels(7).empty());
}

// Pictures whose rows are no whole number of the scaler's pixel groups, decoded at the stream's
// size or scaled to the clip's: every pixel of every row is the frame's colour.
TEST(AviReaderTest, CompressedClipsOfAnySizeFillEveryPixel)
{
    const std::array<std::uint8_t, 3> colour = {200, 120, 40};
    struct SCase
    {
        const char* szName;
        int nStreamWidth, nStreamHeight; // as encoded
        LONG nWidth, nHeight;            // as the clip's format says
    };
    const SCase aCases[] = {
        {"the stream's size", 20, 6, 20, 6},
        {"scaled down", 16, 16, 10, 6},
        {"scaled to a few pixels", 16, 16, 3, 2},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        CTempFolder folder;
        // Each case encodes two frames of the same colour, so every pixel of every frame has one
        // known value.
        ASSERT_TRUE(EncodeMpeg4Clip(folder.File("clip.avi"), c.nStreamWidth, c.nStreamHeight, {colour, colour}, 10));
        const std::string strClip = folder.Read("clip.avi");
        std::vector<BYTE> bytes(strClip.begin(), strClip.end());
        // +8 skips the chunk's id and size to reach the BITMAPINFOHEADER, whose width sits at +4
        // and height at +8; overwriting them makes the clip's size differ from the encoded
        // stream's.
        const std::size_t nStrf = FindId(bytes, "strf") + 8;
        PutU32At(bytes, nStrf + 4, static_cast<DWORD>(c.nWidth));
        PutU32At(bytes, nStrf + 8, static_cast<DWORD>(c.nHeight));
        std::string strError;
        const auto pReader = CAviReader::FromBytes(std::move(bytes), strError);
        ASSERT_NE(pReader, nullptr) << strError;
        for (const DWORD n : {0u, 1u})
        {
            const std::span<const BYTE> pixels = pReader->FramePixels(n);
            // The frame is sized to the clip's format, not the stream's: for 3 x 2, 9 bytes pad to
            // a 12-byte stride, times 2 rows gives 24.
            ASSERT_EQ(pixels.size(), DibStride(c.nWidth, 24) * static_cast<std::size_t>(c.nHeight));
            for (LONG y = 0; y < c.nHeight; ++y)
                for (LONG x = 0; x < c.nWidth; ++x)
                {
                    const BYTE* p = pixels.data() + y * DibStride(c.nWidth, 24) + x * 3; // B, G, R
                    for (int i = 0; i < 3; ++i)
                        ASSERT_NEAR(p[2 - i], colour[static_cast<std::size_t>(i)], 12)
                            << "frame " << n << " pixel " << x << ", " << y << " channel " << i;
                }
        }
    }
}

TEST(AviReaderTest, DamagedClipsAreRefused)
{
    // Two frames only, so a stored length of 3 or a start of 2 points past what the file holds.
    const std::vector<BYTE> good = BuildAviClip(PatternClip(3, 2, 24, 2));
    std::string strError;
    // Cut anywhere, up to the last byte: the RIFF chunk then reaches past the file.
    for (std::size_t nCut = 0; nCut < good.size(); ++nCut)
    {
        const std::vector<BYTE> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(nCut));
        ASSERT_EQ(CAviReader::FromBytes(cut, strError), nullptr) << "cut at " << nCut;
    }
    // Offsets into the headers: +8 moves past id and size to the data, where dwScale, dwRate,
    // dwStart and dwLength sit at strh +20, +24, +28 and +32, and biBitCount and biCompression at
    // strf +14 and +16.
    const std::size_t nStrh = FindId(good, "strh") + 8;
    const std::size_t nStrf = FindId(good, "strf") + 8;
    const std::size_t nFrame = FindId(good, "00db");
    // hdrl is the type of a LIST whose own id and size come 8 bytes earlier, so nHdrl + 4 is that
    // list's size.
    const std::size_t nHdrl = FindId(good, "hdrl") - 8;
    struct SCase
    {
        const char* szName;
        std::function<void(std::vector<BYTE>&)> damage;
    };
    // Each case changes exactly one field of a copy of the good clip, so a refusal is caused by
    // that field alone; 0xFFFFFFFE is a height of -2, and byte 8 is the RIFF form type.
    const SCase aCases[] = {
        {"zero scale", [&](std::vector<BYTE>& b) { PutU32At(b, nStrh + 20, 0); }},
        {"zero rate", [&](std::vector<BYTE>& b) { PutU32At(b, nStrh + 24, 0); }},
        {"zero length", [&](std::vector<BYTE>& b) { PutU32At(b, nStrh + 32, 0); }},
        {"start past the end", [&](std::vector<BYTE>& b) { PutU32At(b, nStrh + 28, 2); }},
        {"more frames claimed than stored", [&](std::vector<BYTE>& b) { PutU32At(b, nStrh + 32, 3); }},
        {"compressed, its frames no picture",
         [&](std::vector<BYTE>& b) { PutU32At(b, nStrf + 16, MakeFourCC('M', 'J', 'P', 'G')); }},
        {"compressed in a form no decoder knows",
         [&](std::vector<BYTE>& b) { PutU32At(b, nStrf + 16, MakeFourCC('Q', 'Q', 'Q', 'Q')); }},
        {"8-bit", [&](std::vector<BYTE>& b) { b[nStrf + 14] = 8; }},
        {"zero width", [&](std::vector<BYTE>& b) { PutU32At(b, nStrf + 4, 0); }},
        {"top-down rows", [&](std::vector<BYTE>& b) { PutU32At(b, nStrf + 8, 0xFFFFFFFEu); }},
        {"huge width", [&](std::vector<BYTE>& b) { PutU32At(b, nStrf + 4, 0x7FFFFFFF); }},
        {"a frame chunk past its list", [&](std::vector<BYTE>& b) { PutU32At(b, nFrame + 4, 0xFFFFFFF0u); }},
        {"a frame shorter than its picture", [&](std::vector<BYTE>& b) { PutU32At(b, nFrame + 4, 4); }},
        {"the header list past the file", [&](std::vector<BYTE>& b) { PutU32At(b, nHdrl + 4, 0x7FFFFFF0); }},
        {"no video stream", [&](std::vector<BYTE>& b) { std::memcpy(&b[nStrh], "auds", 4); }},
        {"not AVI", [&](std::vector<BYTE>& b) { b[8] = 'W'; }},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        std::vector<BYTE> bytes = good;
        c.damage(bytes);
        strError.clear();
        EXPECT_EQ(CAviReader::FromBytes(bytes, strError), nullptr);
        // A refusal must always explain itself: strError is cleared first, so the message has to
        // come from this call.
        EXPECT_FALSE(strError.empty());
    }
}

TEST(AviReaderTest, FramesConvertToEverySurfaceForm)
{
    // A 3 x 2 frame (odd width: 24-bit rows padded from 9 to 12 bytes), bottom row first:
    // bottom = pure red, green, blue; top = white, black, (8, 16, 248).
    BITMAPINFOHEADER frame;
    frame.biWidth = 3;
    frame.biHeight = 2;
    frame.biBitCount = 24;
    // Each 12-byte row holds 9 pixel bytes and then 3 bytes of 0xEE padding, which must never
    // appear in the output; the last pixel's B, G, R bytes 248, 16, 8 are RGB (8, 16, 248).
    const BYTE a24[] = {0,   0,   255, 0, 255, 0, 255, 0,  0, 0xEE, 0xEE, 0xEE,
                        255, 255, 255, 0, 0,   0, 248, 16, 8, 0xEE, 0xEE, 0xEE};
    struct SCase
    {
        const char* szName;
        DDPIXELFORMAT ddpf;
        DWORD adwExpect[6]; // top row first
    };
    // (8, 16, 248) as 5-6-5 is 1 << 11 | 4 << 5 | 31 = 0x089F; as 5-5-5 it is 1 << 10 | 2 << 5 |
    // 31 = 0x045F; as XRGB it is 0xFF0810F8, with the top byte set to 0xFF.
    const SCase aCases[] = {
        {"5-6-5", Format(16, 0x7E0), {0xFFFF, 0x0000, 0x089F, 0xF800, 0x07E0, 0x001F}},
        {"5-5-5", Format(16, 0x3E0), {0x7FFF, 0x0000, 0x045F, 0x7C00, 0x03E0, 0x001F}},
        {"XRGB", Format(32, 0xFF00), {0xFFFFFFFF, 0xFF000000, 0xFF0810F8, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF}},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        const SurfacePtr pSurface = CDirectDrawSurface::Create(3, 2, c.ddpf, 0);
        DDSURFACEDESC2 desc;
        ASSERT_EQ(pSurface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
        ASSERT_TRUE(ConvertFrame(frame, a24, desc));
        const DWORD dwBytes = c.ddpf.dwRGBBitCount / 8;
        for (int i = 0; i < 6; ++i)
        {
            DWORD v = 0;
            // Pixel i is read from row i / 3 and column i % 3, taking just dwBytes bytes into a
            // zeroed DWORD so that 16-bit pixels compare as 16-bit values.
            std::memcpy(&v, static_cast<const BYTE*>(desc.lpSurface) + (i / 3) * desc.lPitch + (i % 3) * dwBytes,
                        dwBytes);
            EXPECT_EQ(v, c.adwExpect[i]) << "pixel " << i;
        }
        pSurface->Unlock(nullptr);
    }
    // 5-5-5 frames: copied to 5-5-5, red and green moved up a bit for 5-6-5.
    frame.biWidth = 1;
    frame.biHeight = 1;
    frame.biBitCount = 16;
    const BYTE a16[] = {0x1F, 0x7C, 0, 0}; // 0x7C1F: full red and blue
    // Widening 0x7C1F to 5-6-5 shifts red from bit 10 to bit 11 and leaves blue where it is: 0x1F
    // << 11 | 0x1F = 0xF81F.
    for (const auto& [dwGreen, wExpect] : {std::pair{0x3E0u, 0x7C1F}, std::pair{0x7E0u, 0xF81F}})
    {
        const SurfacePtr pSurface = CDirectDrawSurface::Create(1, 1, Format(16, dwGreen), 0);
        DDSURFACEDESC2 desc;
        pSurface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr);
        ConvertFrame(frame, a16, desc);
        pSurface->Unlock(nullptr);
        EXPECT_EQ(Pixel16(*pSurface, 0, 0), wExpect);
    }
}

TEST_F(CAviClipTest, LevelsPlayHoldOrRestoreTheTexture)
{
    const SAviClipDesc desc = PatternClip(4, 4, 24, 5); // 10 frames a second
    const std::string strPath = WriteClip(desc);
    m_textures.m_surfaces["tv.bmp"] = CDirectDrawSurface::Create(4, 4, Format(16, 0x7E0), 0);
    CDirectDrawSurface& surface = *m_textures.m_surfaces["tv.bmp"];
    // Level 1 and, as the level-1 steps below show, still frame 3; the first clip added gets index
    // 0.
    const int nClip = CAviClipList::AddClip(strPath.c_str(), "tv.bmp", 1, 3);
    ASSERT_EQ(nClip, 0);
    EXPECT_EQ(CAviClipList::GetCount(), 1);
    EXPECT_EQ(CAviClipList::AddClip(m_folder.File("missing.avi").c_str(), "tv.bmp", 1, 0), -1);
    EXPECT_FALSE(CAviClipList::UpdateClip(-1, 2, nullptr));
    EXPECT_FALSE(CAviClipList::UpdateClip(1, 2, nullptr));

    // Level 0: the texture keeps its own image; nothing to give back yet.
    EXPECT_TRUE(CAviClipList::UpdateClip(nClip, 0, nullptr));
    EXPECT_EQ(m_textures.m_nRestores, 0);
    // Above the clip's level it plays by time.
    EXPECT_TRUE(CAviClipList::UpdateClip(nClip, 2, nullptr));
    EXPECT_EQ(ShownFrame(surface, 4), 0);
    EXPECT_FALSE(CAviClipList::UpdateClip(nClip, 2, nullptr)); // same frame: not drawn again
    // 250 ms at 10 frames a second is 2.5 frames, so frame 2 shows: the count rounds down.
    m_clock.Advance(250);
    EXPECT_TRUE(CAviClipList::UpdateClip(nClip, 2, nullptr));
    EXPECT_EQ(ShownFrame(surface, 4), 2);
    // At its level the still frame shows, whatever the time.
    EXPECT_TRUE(CAviClipList::UpdateClip(nClip, 1, nullptr));
    // The still frame is 3 no matter where playback stood, and it stays 3 after a further 100 ms.
    EXPECT_EQ(ShownFrame(surface, 4), 3);
    m_clock.Advance(100);
    CAviClipList::UpdateClip(nClip, 1, nullptr);
    EXPECT_EQ(ShownFrame(surface, 4), 3);
    // Turned off, the texture gets its image back once, not every frame.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(CAviClipList::UpdateClip(nClip, 0, nullptr));
    EXPECT_EQ(m_textures.m_nRestores, 1);
}

TEST_F(CAviClipTest, ClipsLoopFromTheirStartOrHoldTheirEnd)
{
    SAviClipDesc desc = PatternClip(4, 4, 24, 5);
    desc.dwStart = 1;
    const int nClip = CAviClipList::AddClip(WriteClip(desc).c_str(), "tv.bmp", 1, 0);
    m_textures.m_surfaces["tv.bmp"] = CDirectDrawSurface::Create(4, 4, Format(16, 0x7E0), 0);
    CDirectDrawSurface& surface = *m_textures.m_surfaces["tv.bmp"];
    CAviClip& clip = *CAviClipList::GetClip(nClip);
    // 450 ms is frame 4, the last of five, the same frame the clip stands on once opened, so
    // nothing new needs drawing unless forced.
    m_clock.Advance(450);
    // An opened clip stands on its last frame: only a forced draw shows it.
    EXPECT_FALSE(clip.AdvanceByTime(nullptr, nullptr, FALSE, FALSE));
    EXPECT_TRUE(clip.AdvanceByTime(nullptr, nullptr, FALSE, TRUE));
    EXPECT_EQ(ShownFrame(surface, 4), 4);
    m_clock.Advance(100); // past the end: restarts at the start frame
    // 550 ms runs past the fifth frame; a looping clip goes back to its start frame 1, not to
    // frame 0.
    EXPECT_TRUE(clip.AdvanceByTime(nullptr, nullptr, FALSE, FALSE));
    EXPECT_EQ(ShownFrame(surface, 4), 1);
    EXPECT_EQ(clip.m_nCurrentFrame, 1);
    // With the third argument TRUE the frame is held, so the clip reports nothing drawn even
    // though the fourth argument forces drawing.
    EXPECT_FALSE(clip.AdvanceByTime(nullptr, nullptr, TRUE, TRUE)); // hold: nothing drawn

    clip.m_bLooping = FALSE;
    // 5000 ms is far past the end; a clip that does not loop stops and keeps its last frame, 4.
    m_clock.Advance(5000);
    EXPECT_TRUE(clip.AdvanceByTime(nullptr, nullptr, FALSE, FALSE));
    EXPECT_TRUE(clip.m_bFinished);
    EXPECT_EQ(ShownFrame(surface, 4), 4);
    // A frame of another size is not drawn; a lost surface is restored.
    m_textures.m_surfaces["tv.bmp"] = CDirectDrawSurface::Create(8, 4, Format(16, 0x7E0), 0);
    EXPECT_FALSE(clip.SeekFrame(2, nullptr, nullptr));
    m_textures.m_surfaces["tv.bmp"] = CDirectDrawSurface::Create(4, 4, Format(16, 0x7E0), 0);
    m_textures.m_surfaces["tv.bmp"]->MarkLost();
    // A lost surface is restored before drawing, which is why IsLost afterwards reports DD_OK.
    EXPECT_TRUE(clip.SeekFrame(2, nullptr, nullptr));
    EXPECT_EQ(m_textures.m_surfaces["tv.bmp"]->IsLost(), DD_OK);
    EXPECT_FALSE(clip.SeekFrame(2, "no such texture", nullptr));
}

TEST_F(CAviClipTest, StreamRecordsWrapAndMarkIt)
{
    SAviClipDesc desc = PatternClip(2, 2, 16, 4);
    // Four frames starting at frame 2, so a wrap lands on a frame after 0.
    desc.dwStart = 2;
    const std::string strPath = WriteClip(desc);
    CAviStream stream;
    EXPECT_EQ(stream.GetAviFrame(1.0f), nullptr); // not open
    EXPECT_FALSE(stream.OpenAviStream(m_folder.File("missing.avi").c_str()));
    ASSERT_TRUE(stream.OpenAviStream(strPath.c_str()));
    // Like a clip, a newly opened stream stands on its last frame, 3.
    EXPECT_EQ(stream.m_nCurrentFrame, 3);
    EXPECT_NE(stream.GetAviFrame(1.0f), nullptr);
    EXPECT_EQ(stream.m_nCurrentFrame, 0);
    m_clock.Advance(150);
    // 150 ms at double speed counts as 300 ms, which is 3 frames at 10 a second.
    stream.GetAviFrame(2.0f); // double speed: frame 3
    EXPECT_EQ(stream.m_nCurrentFrame, 3);
    EXPECT_FALSE(stream.m_bWrapped);
    m_clock.Advance(100);
    // A further 100 ms at double speed reaches 500 ms, past the four frames: the stream wraps,
    // reports frame 2 and sets m_bWrapped.
    EXPECT_NE(stream.GetAviFrame(2.0f), nullptr);
    EXPECT_EQ(stream.m_nCurrentFrame, 2);
    EXPECT_TRUE(stream.m_bWrapped);
    stream.CloseAviStream();
    EXPECT_EQ(stream.GetAviFrame(1.0f), nullptr);
}
