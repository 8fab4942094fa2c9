/*
 * Tests the surface class: locks at the pitch, limits on creation, blits that copy, stretch, fill,
 * key and convert between formats, blits that are refused, lost and restored surfaces, and what
 * flips and blits show on an output. The helpers make 32-bit or 16-bit offscreen surfaces, fill
 * them with colour-fill blits or a seeded pseudo-random pattern, and read raw pixels back through
 * the pitch. CCountingOutput takes the display's place, so a test can count what the front surface
 * shows and presents. Each test that sets an output sets it back to nullptr before the local
 * output is destroyed.
 */
#include "platform/dx/Surface.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace
{
/// Address of a rectangle written in place; it lives to the end of the enclosing expression.
const RECT* Rc(const RECT& rc) { return &rc; }

// Returns null when Create refuses the size or format, which is what
// CreateRefusesEmptyOrUnsupportedSurfaces checks.
SurfacePtr MakeSurface(DWORD w, DWORD h, DWORD dwBits = 32)
{
    return CDirectDrawSurface::Create(w, h, MakeRgbPixelFormat(dwBits), DDSCAPS_OFFSCREENPLAIN);
}

// A null pRect fills the whole surface. The ASSERT leaves only this helper on failure, so the
// calling test keeps running.
void Fill(CDirectDrawSurface& s, const RECT* pRect, DWORD dwColor)
{
    DDBLTFX fx;
    fx.dwSize = sizeof(fx);
    fx.dwFillColor = dwColor;
    ASSERT_EQ(DD_OK, s.Blt(pRect, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx));
}

/// The raw 32-bit pixel at (x, y), top byte included.
DWORD RawPixel(const CDirectDrawSurface& s, DWORD x, DWORD y)
{
    DWORD dw;
    // The row is cast to size_t so that y times the pitch is worked out in size_t. The memcpy
    // reads four bytes at any byte offset, with no cast to a DWORD pointer.
    std::memcpy(&dw, s.GetBits() + static_cast<size_t>(y) * s.GetPitch() + x * 4, 4);
    return dw;
}

/// Fills a 32-bit surface with pixels that differ in every byte, the top one included.
void FillPattern(CDirectDrawSurface& s, std::uint32_t nSeed)
{
    for (DWORD y = 0; y < s.GetHeight(); ++y)
        for (DWORD x = 0; x < s.GetWidth(); ++x)
        {
            // Each pixel takes the next state of a linear congruential generator, so all four
            // bytes vary, the top one included. The seed is taken by value, so the caller's copy
            // does not change.
            nSeed = nSeed * 1664525u + 1013904223u;
            std::memcpy(s.GetBits() + static_cast<size_t>(y) * s.GetPitch() + x * 4, &nSeed, 4);
        }
}

// Stands in for the display: counts each Show, counts the presents among them, and keeps pixel (0,
// 0) as it was at that moment.
class CCountingOutput : public ISurfaceOutput
{
public:
    void Show(const CDirectDrawSurface& surface, bool bPresent) override
    {
        ++m_nShown;
        m_nPresents += bPresent ? 1 : 0;
        m_dwFirstPixel = surface.GetPixelXrgb(0, 0);
    }
    int m_nShown = 0;
    int m_nPresents = 0; // shown as presents, which wait for the display to take the frame before
    DWORD m_dwFirstPixel = 0;
};
} // namespace

TEST(SurfaceTest, LockGivesRowsAtThePitchAndRefusesASecondLock)
{
    SurfacePtr p = MakeSurface(5, 3, 16);
    ASSERT_TRUE(p);
    DDSURFACEDESC2 desc;
    const RECT rc{1, 1, 3, 3};
    ASSERT_EQ(DD_OK, p->Lock(&rc, &desc, DDLOCK_WAIT, nullptr));
    // 5 pixels at 2 bytes each make 10, so these rows carry no padding.
    EXPECT_EQ(10, desc.lPitch);
    EXPECT_EQ(16u, desc.ddpfPixelFormat.dwRGBBitCount);
    EXPECT_EQ(0xF800u, desc.ddpfPixelFormat.dwRBitMask);
    DDSURFACEDESC2 second;
    EXPECT_EQ(DDERR_SURFACEBUSY, p->Lock(nullptr, &second, 0, nullptr));
    const WORD red = 0xF800;
    // lpSurface points at the rectangle's corner (1, 1), so one pitch further on is (1, 2).
    std::memcpy(static_cast<BYTE*>(desc.lpSurface) + desc.lPitch, &red, 2); // pixel (1, 2)
    ASSERT_EQ(DD_OK, p->Unlock(nullptr));
    EXPECT_EQ(DDERR_NOTLOCKED, p->Unlock(nullptr));
    // The five red bits of 565, all ones, come back as a full 0xFF.
    EXPECT_EQ(0xFF0000u, p->GetPixelXrgb(1, 2));
    // The right edge, 6, lies past the width of 5.
    EXPECT_EQ(DDERR_INVALIDRECT, p->Lock(Rc({0, 0, 6, 1}), &desc, 0, nullptr)) << "rectangle past the edge";
}

TEST(SurfaceTest, CreateRefusesEmptyOrUnsupportedSurfaces)
{
    EXPECT_FALSE(MakeSurface(0, 4));
    EXPECT_FALSE(MakeSurface(4, 0));
    EXPECT_FALSE(MakeSurface(1u << 20, 4));
    EXPECT_FALSE(CDirectDrawSurface::Create(4, 4, MakeRgbPixelFormat(8), 0));
}

TEST(SurfaceTest, BlitsCopyStretchFillAndKey)
{
    SurfacePtr pSrc = MakeSurface(4, 4);
    Fill(*pSrc, nullptr, 0x000000);
    Fill(*pSrc, Rc({0, 0, 2, 2}), 0x112233);
    // Every channel, 0x20, lies within 0 to 0x28, so the key below takes out these pixels.
    Fill(*pSrc, Rc({2, 2, 4, 4}), 0x202020); // inside the key range below

    struct SCase
    {
        const char* szName;
        RECT rcDest;
        DWORD dwFlags;
        DWORD x, y, dwWant;
    };
    // In the stretch, destination 3 maps to source 3 / 2 = 1, inside the 0x112233 corner, and
    // destination (4, 3) maps to source (2, 1), which is black. The moved copy is clipped at 8,
    // and (7, 7) comes from source (1, 1).
    const SCase aCases[] = {
        {"plain copy", {0, 0, 4, 4}, 0, 1, 1, 0x112233},
        {"copy moved and clipped at the edge", {6, 6, 10, 10}, 0, 7, 7, 0x112233},
        {"stretch doubles the pixels", {0, 0, 8, 8}, 0, 3, 3, 0x112233},
        {"stretch: the next source pixel", {0, 0, 8, 8}, 0, 4, 3, 0x000000},
        {"key range skips dark pixels", {0, 0, 4, 4}, DDBLT_KEYSRC, 3, 3, 0xABCDEF},
        {"key range keeps others", {0, 0, 4, 4}, DDBLT_KEYSRC, 0, 0, 0x112233},
    };
    // The key is a range in each channel. 0x112233 is kept because its 0x33 is above 0x28.
    const DDCOLORKEY key{0x000000, 0x282828};
    ASSERT_EQ(DD_OK, pSrc->SetColorKey(DDCKEY_SRCBLT, &key));
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        SurfacePtr pDest = MakeSurface(8, 8);
        Fill(*pDest, nullptr, 0xABCDEF);
        ASSERT_EQ(DD_OK, pDest->Blt(&c.rcDest, pSrc.get(), nullptr, c.dwFlags | DDBLT_WAIT, nullptr));
        EXPECT_EQ(c.dwWant, pDest->GetPixelXrgb(c.x, c.y));
    }
}

TEST(SurfaceTest, KeyedBlitKeepsThePixelsWhoseChannelsAllLieInTheKey)
{
    // Rows of 13 pixels copied to a moved place: whole groups of four and a tail, against the rule pixel by
    // pixel. The source's bytes cover every value, so each key range has pixels on both sides of its bounds.
    constexpr DWORD W = 13, H = 40;
    // 13 columns make three groups of four and a tail of one.
    SurfacePtr pSrc = MakeSurface(W, H);
    FillPattern(*pSrc, 7);
    for (DWORD x = 0; x < W; ++x) // pixels on the bounds of the second key below, either side of them
        std::memcpy(pSrc->GetBits() + x * 4, x % 2 ? "\x40\xA0\x10\xFF" : "\x3F\xA0\x10\x00", 4);
    struct SKey
    {
        const char* szName;
        DDCOLORKEY key;
    };
    const SKey aKeys[] = {
        {"one colour", {0x000000, 0x000000}},
        {"a range of each channel, bounds included", {0x104040, 0x80A0C0}},
        {"half of every channel", {0x000000, 0x7F7F7F}},
        {"a low bound above the high one keys nothing", {0x800000, 0x10FFFF}},
        {"every colour", {0x000000, 0xFFFFFF}},
    };
    for (const SKey& k : aKeys)
    {
        SCOPED_TRACE(k.szName);
        // Each pass changes the key on the same source.
        ASSERT_EQ(DD_OK, pSrc->SetColorKey(DDCKEY_SRCBLT, &k.key));
        SurfacePtr pDest = MakeSurface(W + 3, H);
        FillPattern(*pDest, 99);
        SurfacePtr pBefore = MakeSurface(W + 3, H);
        // A snapshot of the destination from before the keyed copy, for comparing both keyed and
        // untouched pixels.
        ASSERT_EQ(DD_OK, pBefore->BltFast(0, 0, pDest.get(), nullptr, DDBLTFAST_WAIT));
        // The copy goes two columns right into a surface three columns wider, so columns 0, 1 and
        // W + 2 must keep their old pixels.
        ASSERT_EQ(DD_OK, pDest->BltFast(2, 0, pSrc.get(), nullptr, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT));
        int nKeyed = 0;
        for (DWORD y = 0; y < H; ++y)
            for (DWORD x = 0; x < W; ++x)
            {
                const DWORD c = RawPixel(*pSrc, x, y);
                bool bKeyed = true;
                // Only the three low bytes are compared, so the top byte never affects keying.
                for (int nShift = 0; nShift < 24; nShift += 8)
                {
                    const DWORD v = (c >> nShift) & 0xFF;
                    // For the key with low red 0x80 and high red 0x10, no red byte can be both at
                    // least 0x80 and at most 0x10, so nothing is keyed.
                    bKeyed = bKeyed && v >= ((k.key.dwColorSpaceLowValue >> nShift) & 0xFF) &&
                             v <= ((k.key.dwColorSpaceHighValue >> nShift) & 0xFF);
                }
                nKeyed += bKeyed ? 1 : 0;
                // Keyed pixels leave the destination as it was. The others are copied raw, top
                // byte included.
                ASSERT_EQ(bKeyed ? RawPixel(*pBefore, x + 2, y) : c, RawPixel(*pDest, x + 2, y)) << x << ", " << y;
            }
        for (DWORD y = 0; y < H; ++y)
            for (const DWORD x : {0u, 1u, W + 2})
                ASSERT_EQ(RawPixel(*pBefore, x, y), RawPixel(*pDest, x, y)) << "outside the copy: " << x << ", " << y;
        // Only the range key is checked for keyed pixels, because the first row's pixels sit on
        // its bounds.
        if (k.key.dwColorSpaceLowValue == 0x104040)
        {
            EXPECT_GT(nKeyed, 0) << "the pixels on the bounds are keyed";
        }
    }
}

TEST(SurfaceTest, BlitBetweenFormatsConverts)
{
    SurfacePtr p32 = MakeSurface(2, 2);
    Fill(*p32, nullptr, 0xFF8040);
    SurfacePtr p16 = MakeSurface(2, 2, 16);
    ASSERT_EQ(DD_OK, p16->BltFast(0, 0, p32.get(), nullptr, DDBLTFAST_WAIT));
    // 0xFF8040 to 565: green 0x80 becomes 0x20 in six bits, and (0x20 << 2) | (0x20 >> 4) gives
    // 0x82. Blue 0x40 becomes 0x08 in five bits, and (0x08 << 3) | (0x08 >> 2) gives 0x42.
    EXPECT_EQ(0xFF8242u, p16->GetPixelXrgb(1, 1)) << "565 keeps the top bits and repeats them below";
}

TEST(SurfaceTest, BadBlitsAreRefused)
{
    SurfacePtr pDest = MakeSurface(4, 4);
    SurfacePtr pSrc = MakeSurface(4, 4);
    // Neither a source nor a fill flag is given.
    EXPECT_EQ(DDERR_INVALIDPARAMS, pDest->Blt(nullptr, nullptr, nullptr, 0, nullptr));
    // The fill flag is set, but no DDBLTFX is given.
    EXPECT_EQ(DDERR_INVALIDPARAMS, pDest->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, nullptr));
    // The source has no colour key set.
    EXPECT_EQ(DDERR_NOCOLORKEY, pDest->Blt(nullptr, pSrc.get(), nullptr, DDBLT_KEYSRC, nullptr));
    // The source rectangle runs past the 4 x 4 source.
    EXPECT_EQ(DDERR_INVALIDRECT, pDest->Blt(nullptr, pSrc.get(), Rc({2, 2, 6, 6}), 0, nullptr));
    EXPECT_EQ(DDERR_INVALIDRECT, pDest->Blt(Rc({-2, 0, 6, 4}), pSrc.get(), Rc({0, 0, 2, 2}), 0, nullptr))
        << "a stretch that leaves the surface";
}

TEST(SurfaceTest, LostSurfaceRefusesWorkUntilRestored)
{
    SurfacePtr p = MakeSurface(4, 4);
    EXPECT_EQ(DD_OK, p->IsLost());
    p->MarkLost();
    EXPECT_EQ(DDERR_SURFACELOST, p->IsLost());
    DDSURFACEDESC2 desc;
    EXPECT_EQ(DDERR_SURFACELOST, p->Lock(nullptr, &desc, 0, nullptr));
    DDBLTFX fx;
    EXPECT_EQ(DDERR_SURFACELOST, p->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx));
    EXPECT_EQ(DD_OK, p->Restore());
    EXPECT_EQ(DD_OK, p->IsLost());
    // After Restore, locking works again.
    EXPECT_EQ(DD_OK, p->Lock(nullptr, &desc, 0, nullptr));
    EXPECT_EQ(DD_OK, p->Unlock(nullptr));
}

TEST(SurfaceTest, FlipShowsTheBackBufferAndSwapsThem)
{
    SurfacePtr pFront = MakeSurface(4, 4);
    SurfacePtr pBack = MakeSurface(4, 4);
    ASSERT_EQ(DD_OK, pFront->AddAttachedSurface(pBack));
    CCountingOutput output;
    pFront->SetOutput(&output);
    Fill(*pBack, nullptr, 0x00FF00);
    EXPECT_EQ(0, output.m_nShown) << "drawing into the back buffer shows nothing";
    ASSERT_EQ(DD_OK, pFront->Flip(nullptr, DDFLIP_WAIT));
    EXPECT_EQ(1, output.m_nShown);
    EXPECT_EQ(0x00FF00u, output.m_dwFirstPixel);
    // pFront was never drawn, and the 0 expected here is what Create left in it.
    EXPECT_EQ(0u, pBack->GetPixelXrgb(0, 0)) << "the old front pixels are now behind";
    SurfacePtr pAttached;
    const DDSCAPS2 caps{DDSCAPS_BACKBUFFER};
    ASSERT_EQ(DD_OK, pFront->GetAttachedSurface(&caps, &pAttached));
    // The flip swaps contents, not objects: the attached back buffer is still pBack.
    EXPECT_EQ(pBack, pAttached);
    pFront->SetOutput(nullptr);
}

TEST(SurfaceTest, FlipsAndWaitingBlitsAreThePrimarysPresents)
{
    // A flip presents whether or not it asks for the vertical blank; a blit only when it asks to wait; any
    // other change of the primary is shown without waiting for the display.
    struct SCase
    {
        const char* szName;
        // A std::function lets capturing and non-capturing lambdas share one array.
        std::function<HRESULT(CDirectDrawSurface& front, CDirectDrawSurface& back)> change;
        bool bPresent;
    };
    const auto blit = [](DWORD dwFlags)
    {
        // Captures the flags by value, so each case keeps its own.
        return [dwFlags](CDirectDrawSurface& f, CDirectDrawSurface& b)
        { return f.Blt(nullptr, &b, nullptr, dwFlags, nullptr); };
    };
    const SCase aCases[] = {
        {"flip waiting for the blank",
         [](CDirectDrawSurface& f, CDirectDrawSurface&) { return f.Flip(nullptr, DDFLIP_WAIT); }, true},
        {"flip without it", [](CDirectDrawSurface& f, CDirectDrawSurface&) { return f.Flip(nullptr, DDFLIP_NOVSYNC); },
         true},
        {"blit that waits", blit(DDBLT_WAIT), true},
        {"blit that does not", blit(0), false},
        {"lock and unlock",
         [](CDirectDrawSurface& f, CDirectDrawSurface&)
         {
             DDSURFACEDESC2 desc;
             const HRESULT hr = f.Lock(nullptr, &desc, 0, nullptr);
             // Unlocks only after a successful lock. The lock's failure is returned for the ASSERT
             // below to report.
             return FAILED(hr) ? hr : f.Unlock(nullptr);
         },
         false},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        SurfacePtr pFront = MakeSurface(4, 4);
        SurfacePtr pBack = MakeSurface(4, 4);
        ASSERT_EQ(DD_OK, pFront->AddAttachedSurface(pBack));
        CCountingOutput output;
        pFront->SetOutput(&output);
        ASSERT_EQ(DD_OK, c.change(*pFront, *pBack));
        EXPECT_EQ(1, output.m_nShown);
        // Exactly one Show per change. Only flips and waiting blits count as presents.
        EXPECT_EQ(c.bPresent ? 1 : 0, output.m_nPresents);
        pFront->SetOutput(nullptr);
    }
}
