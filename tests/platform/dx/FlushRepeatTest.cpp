// A flush queued from exactly what the last one was is restored from kept pixels instead of drawn: every frame
// of a run of equal frames, and every frame after a change of any input, must be the frame a fresh device draws
// from the same input, with the same count of pixels drawn.
#include "RenderFixture.h"

#include <atomic>
#include <functional>

namespace
{
/// Rows painted by someone else: a band of its colour down the left edge.
class CBandWork : public IRowWork
{
public:
    DWORD dwColour = 0xFF00FF00;
    bool bDescribed = true;         // whether it tells what its rows come from
    std::atomic<int> nPrepared = 0; // calls of PrepareRows: a flush restored before its set-up makes none
    std::atomic<int> nDrawn = 0;    // calls of DrawRows: a restored flush makes none

    void PrepareRows(int) override { ++nPrepared; }
    void DrawRows(int, const DDSURFACEDESC2& target, const DDSURFACEDESC2&, LONG yBegin, LONG yEnd) override
    {
        ++nDrawn;
        for (LONG y = yBegin; y < yEnd; ++y)
            for (LONG x = 0; x < 8; ++x)
                std::memcpy(static_cast<BYTE*>(target.lpSurface) + y * target.lPitch + x * 4, &dwColour, 4);
    }
    void RowsDone(int) override {}
    bool AppendRowsKey(int, CFlushRepeat& key) const override
    {
        key.Add(dwColour);
        return bDescribed;
    }
};

/// What a frame is drawn from.
struct SFrameInput
{
    D3DCOLOR dwCorner = 0xFFFF0000;
    float fRight = 50;
    DWORD dwBlend = FALSE;
    DWORD dwTexel = 0xFF8040C0;
    D3DCOLOR dwHidden = 0xFF123456; // of two triangles facing away, culled, and one beside the target
    bool bHiddenFaces = false;      // the two are turned to face the eye
    CBandWork band;
};

/// An untransformed vertex at a pixel of the 64 by 64 target (the device's transforms are the identity).
D3DLVERTEX Lv(float x, float y, D3DCOLOR color)
{
    D3DLVERTEX v;
    v.x = x / 32 - 1;
    v.y = 1 - y / 32;
    v.z = 0.5f;
    v.color = color;
    return v;
}

class CFlushRepeatTest : public CRenderFixture
{
protected:
    void SetUp() override
    {
        CRenderFixture::SetUp();
        m_pTexture = MakeRawTexture(2, 2, MakeRgbPixelFormat(32), {0xFF8040C0, 0xFFFFFFFF, 0xFF000000, 0xFF8040C0});
        ASSERT_NE(nullptr, m_pTexture);
    }

    /// Draws one frame as the game does: the whole target and depth buffer cleared, a scene, then read back (which
    /// flushes); returns the pixels and the pixels counted.
    std::pair<std::vector<DWORD>, std::uint64_t> DrawFrame(CDirect3DDevice& device, CDirect3DViewport& viewport,
                                                           const SurfacePtr& pTarget, SFrameInput& in)
    {
        FillTexture(in.dwTexel);
        viewport.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER);
        EXPECT_EQ(D3D_OK, device.BeginScene());
        device.SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, in.dwBlend);
        device.SetTexture(0, m_pTexture);
        const D3DTLVERTEX strip[] = {Tl(4, 4, in.dwCorner, 0.5f, 0, 0), Tl(in.fRight, 6, 0xFF0000FF, 0.5f, 1, 0),
                                     Tl(6, 58, 0xFFFFFFFF, 0.5f, 0, 1), Tl(in.fRight, 60, 0xFF00FF00, 0.5f, 1, 1)};
        EXPECT_EQ(D3D_OK, device.DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, strip, 4, 0));
        // Counter-clockwise on screen: culled unless turned.
        D3DTLVERTEX back[] = {Tl(52, 4, in.dwHidden), Tl(52, 30, in.dwHidden), Tl(62, 6, in.dwHidden)};
        D3DLVERTEX backUntransformed[] = {Lv(52, 34, in.dwHidden), Lv(52, 60, in.dwHidden), Lv(62, 36, in.dwHidden)};
        if (in.bHiddenFaces)
        {
            std::swap(back[1], back[2]);
            std::swap(backUntransformed[1], backUntransformed[2]);
        }
        EXPECT_EQ(D3D_OK, device.DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, back, 3, 0));
        EXPECT_EQ(D3D_OK, device.DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_LVERTEX, backUntransformed, 3, 0));
        // Facing, but beside the target.
        const D3DTLVERTEX beside[] = {Tl(70, 4, in.dwHidden), Tl(90, 6, in.dwHidden), Tl(70, 30, in.dwHidden)};
        EXPECT_EQ(D3D_OK, device.DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, beside, 3, 0));
        EXPECT_EQ(D3D_OK, device.QueueRows(in.band, 0, 10, 30));
        EXPECT_EQ(D3D_OK, device.EndScene());
        std::vector<DWORD> aPixels;
        for (DWORD y = 0; y < m_dwHeight; ++y)
            for (DWORD x = 0; x < m_dwWidth; ++x)
                aPixels.push_back(pTarget->GetPixelXrgb(x, y));
        return {aPixels, device.TakePixelsDrawn()};
    }

    /// The frame a device that never drew before draws from the input.
    std::pair<std::vector<DWORD>, std::uint64_t> FreshFrame(SFrameInput& in)
    {
        SurfacePtr pTarget =
            CDirectDrawSurface::Create(m_dwWidth, m_dwHeight, MakeRgbPixelFormat(32), DDSCAPS_OFFSCREENPLAIN);
        SurfacePtr pZ = CDirectDrawSurface::Create(m_dwWidth, m_dwHeight, MakeZBufferPixelFormat(16), DDSCAPS_ZBUFFER);
        EXPECT_EQ(DD_OK, pTarget->AddAttachedSurface(pZ));
        CDirect3DDevice device(pTarget);
        auto pViewport = std::make_shared<CDirect3DViewport>();
        const D3DVIEWPORT2 vp = MakeFullViewport(m_dwWidth, m_dwHeight);
        EXPECT_EQ(D3D_OK, pViewport->SetViewport2(&vp));
        EXPECT_EQ(D3D_OK, device.AddViewport(pViewport));
        EXPECT_EQ(D3D_OK, device.SetCurrentViewport(pViewport));
        return DrawFrame(device, *pViewport, pTarget, in);
    }

    std::pair<std::vector<DWORD>, std::uint64_t> Frame(SFrameInput& in)
    {
        return DrawFrame(*m_pDevice, *m_pViewport, m_pTarget, in);
    }

    /// Rewrites the texture's texels when they change (a write counts as a change even with the same texels).
    void FillTexture(DWORD dwTexel)
    {
        if (dwTexel == m_dwTexel)
            return;
        m_dwTexel = dwTexel;
        DDBLTFX fx{};
        fx.dwFillColor = dwTexel;
        ASSERT_EQ(DD_OK, m_pTexture->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx));
    }

    SurfacePtr m_pTexture;
    DWORD m_dwTexel = 0xFF8040C0;
};

TEST_F(CFlushRepeatTest, RepeatedFramesAreTheFreshlyDrawnFrame)
{
    SFrameInput in;
    const auto fresh = FreshFrame(in);
    for (int i = 0; i < 5; ++i) // drawn until one is kept, then restored: the last ones do no row work
    {
        const int nPreparedBefore = in.band.nPrepared;
        const int nDrawnBefore = in.band.nDrawn;
        const auto frame = Frame(in);
        EXPECT_EQ(fresh.first, frame.first) << "frame " << i;
        EXPECT_EQ(fresh.second, frame.second) << "frame " << i;
        if (i >= 3)
        {
            EXPECT_EQ(nPreparedBefore, in.band.nPrepared) << "frame " << i;
            EXPECT_EQ(nDrawnBefore, in.band.nDrawn) << "frame " << i;
        }
    }
}

TEST_F(CFlushRepeatTest, VerticesNoTriangleUsesChangeNothingAndAreNotSetUp)
{
    SFrameInput in;
    for (int i = 0; i < 3; ++i)
        Frame(in);
    in.dwHidden = 0xFFFFFF00; // only triangles that cover no pixel have the colour
    const auto fresh = FreshFrame(in);
    SFrameInput facing;
    facing.dwHidden = in.dwHidden;
    facing.bHiddenFaces = true;
    const std::vector<DWORD> aFacing = FreshFrame(facing).first;
    for (const std::size_t nPixel : {10 * 64 + 54, 40 * 64 + 54}) // inside each, were they turned
        ASSERT_NE(fresh.first[nPixel], aFacing[nPixel]) << nPixel;
    for (int i = 0; i < 2; ++i)
    {
        const int nPreparedBefore = in.band.nPrepared;
        const auto frame = Frame(in);
        EXPECT_EQ(fresh.first, frame.first) << "frame " << i;
        EXPECT_EQ(fresh.second, frame.second) << "frame " << i;
        EXPECT_EQ(nPreparedBefore, in.band.nPrepared) << "frame " << i;
    }
}

TEST_F(CFlushRepeatTest, AFrameWithAnyInputChangedIsDrawnAfresh)
{
    struct SCase
    {
        const char* szName;
        std::function<void(SFrameInput&)> fnChange;
    };
    const SCase aCases[] = {
        {"vertex colour", [](SFrameInput& in) { in.dwCorner = 0xFF00FFFF; }},
        {"vertex position", [](SFrameInput& in) { in.fRight = 40; }},
        {"render state", [](SFrameInput& in) { in.dwBlend = TRUE; }},
        {"texels", [](SFrameInput& in) { in.dwTexel = 0xFF10E010; }},
        {"described row work", [](SFrameInput& in) { in.band.dwColour = 0xFFFF00FF; }},
        {"culled triangles turned to face", [](SFrameInput& in) { in.bHiddenFaces = true; }},
    };
    for (const SCase& c : aCases)
    {
        SFrameInput in;
        for (int i = 0; i < 3; ++i)
            Frame(in); // the last one restored from the kept pixels
        c.fnChange(in);
        const auto fresh = FreshFrame(in);
        for (int i = 0; i < 3; ++i)
        {
            const auto frame = Frame(in);
            EXPECT_EQ(fresh.first, frame.first) << c.szName << ", frame " << i;
            EXPECT_EQ(fresh.second, frame.second) << c.szName << ", frame " << i;
        }
        SFrameInput original;
        EXPECT_EQ(FreshFrame(original).first, Frame(original).first) << c.szName << ", back again";
    }
}

TEST_F(CFlushRepeatTest, RowWorkThatCannotDescribeItselfIsAlwaysDrawn)
{
    SFrameInput in;
    in.band.bDescribed = false;
    for (int i = 0; i < 3; ++i)
        Frame(in);
    in.band.dwColour = 0xFFFF00FF; // unseen by any description
    EXPECT_EQ(0xFF00FFu, Frame(in).first[static_cast<std::size_t>(20 * m_dwWidth + 2)]);
}
} // namespace
