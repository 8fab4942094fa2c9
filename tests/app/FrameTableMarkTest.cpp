// The cloth's mark on the real frame with the game's own art, seen from behind a cue ball as the
// player aims. A ball resting on the mark is drawn whole, as the same ball is beside it; on every
// table set the mark is a shade lighter than the cloth under it, in that cloth's own colour.
#include "tests/app/GameArtFrame.h"
#include "tests/app/ScriptedFrame.h"

#include "app/MainFrame.h"
#include "foundation/Matrix.h"
#include "gameflow/GameMode.h"
#include "gameflow/TableSets.h"
#include "platform/win32/CrtRandom.h"
#include "platform/window/Window.h"
#include "simulation/PhysicsConstants.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <string>
#include <vector>

namespace
{
class CFrameTableMarkTest : public CGameArtFrameTest
{
protected:
    void TearDown() override
    {
        g_tableSets.RemoveAll();
        CGameArtFrameTest::TearDown();
    }
};

/// The middle of the mark, where the game's art lays it on the cloth (engine metres).
constexpr float MARK_X = TABLE_WIDTH_M / 2, MARK_Y = TABLE_LENGTH_M * 0.62f;
/// The mark's radius, scene units (inches).
constexpr float MARK_RADIUS = 4.5f;

struct SFrame
{
    std::vector<DWORD> aPixels; // 0x00RRGGBB
    int nWidth = 0, nHeight = 0;

    /// The pixel under a scene point; none off the frame.
    const DWORD* At(const CVector3& v) const
    {
        const POINT pt = ProjectPoint(v);
        if (pt.x < 0 || pt.y < 0 || pt.x >= nWidth || pt.y >= nHeight)
            return nullptr;
        return &aPixels[static_cast<std::size_t>(pt.y) * static_cast<std::size_t>(nWidth) + pt.x];
    }
};

int Channel(DWORD dw, int c) { return static_cast<int>((dw >> (16 - 8 * c)) & 0xFF); }
bool IsGreen(DWORD dw) { return Channel(dw, 1) > Channel(dw, 0) + 20 && Channel(dw, 1) > Channel(dw, 2) + 20; }

/// The frame drawn with the cue ball alone at (x, y), aimed at from behind, measured while its
/// view stands, and written for a person to look at.
template <class TMeasure>
void DrawCueBallAt(const std::filesystem::path& folder, float x, float y, const std::string& strPng, TMeasure measure)
{
    const SPlacedBall balls[] = {{0, x, y}};
    const std::vector<SFrameStep> steps = {
        {"aiming", [&](CMainFrame& f) { LayTable(f, balls, true, modeAim); }, "",
         [&](CMainFrame& f)
         {
             SFrame frame;
             CrtSrand(5); // the lamps flicker alike in every frame
             ASSERT_TRUE(f.OnFrame());
             ASSERT_TRUE(ReadWindowPixels(f.m_hWnd, frame.aPixels, &frame.nWidth, &frame.nHeight));
             std::filesystem::create_directories(VORN_TEST_OUTPUT_DIR);
             SaveWindowPng(f.m_hWnd, std::string(VORN_TEST_OUTPUT_DIR) + "/" + strPng);
             measure(frame);
         }}};
    RunFrameSteps(folder, steps, [](CMainFrame&) {});
}

/// A ball's disc on the screen: the pixels within 0.9 of its radius of its middle.
struct SDisc
{
    std::size_t nPixels = 0, nGreen = 0;
    double dBrightness = 0; // the mean of the three channels over the disc
};

SDisc CueBallDisc(const SFrame& frame, float x, float y)
{
    const CVector3 vCentre = BallToScene(CVector3(x, y, 0.0f));
    CVector3 vView = vCentre;
    Vec3TransformRowCoord(&vView, g_matView);
    const POINT pt = ProjectPoint(vCentre);
    const double dRadius = 0.9 * g_fBallPixelSize / vView.z / 2.0;
    SDisc disc;
    for (int v = 0; v < frame.nHeight; ++v)
        for (int u = 0; u < frame.nWidth; ++u)
        {
            const double dx = u + 0.5 - pt.x, dy = v + 0.5 - pt.y;
            if (dx * dx + dy * dy >= dRadius * dRadius)
                continue;
            const DWORD dw = frame.aPixels[static_cast<std::size_t>(v) * static_cast<std::size_t>(frame.nWidth) + u];
            ++disc.nPixels;
            disc.nGreen += IsGreen(dw) ? 1 : 0;
            disc.dBrightness += (Channel(dw, 0) + Channel(dw, 1) + Channel(dw, 2)) / 3.0;
        }
    if (disc.nPixels > 0)
        disc.dBrightness /= static_cast<double>(disc.nPixels);
    return disc;
}

/// The mean colour of the cloth's pixels under scene points of the ring from rInner to rOuter round
/// the mark's middle, and of those of them lighter than dLighterThan (the sum of the channels).
struct SRing
{
    std::array<double, 3> mean{}, lighter{};
    std::size_t nSamples = 0, nLighter = 0;
};

SRing SampleRing(const SFrame& frame, float rInner, float rOuter, double dLighterThan = 1e9)
{
    const CVector3 vMark = TableToScene(CVector3(MARK_X, MARK_Y, 0.0f));
    SRing ring;
    for (float r = rInner; r <= rOuter; r += 0.25f)
        for (int k = 0; k < 72; ++k)
        {
            const double a = k * std::numbers::pi / 36.0;
            const CVector3 v(vMark.x + r * static_cast<float>(std::cos(a)), SCENE_BED_HEIGHT,
                             vMark.z + r * static_cast<float>(std::sin(a)));
            const DWORD* p = frame.At(v);
            if (p == nullptr)
                continue;
            ++ring.nSamples;
            const bool bLighter = Channel(*p, 0) + Channel(*p, 1) + Channel(*p, 2) > dLighterThan;
            ring.nLighter += bLighter ? 1 : 0;
            for (int c = 0; c < 3; ++c)
            {
                ring.mean[c] += Channel(*p, c);
                ring.lighter[c] += bLighter ? Channel(*p, c) : 0;
            }
        }
    for (int c = 0; c < 3; ++c)
    {
        ring.mean[c] /= std::max<double>(1, static_cast<double>(ring.nSamples));
        ring.lighter[c] /= std::max<double>(1, static_cast<double>(ring.nLighter));
    }
    return ring;
}

int Strongest(const std::array<double, 3>& colour)
{
    return static_cast<int>(std::max_element(colour.begin(), colour.end()) - colour.begin());
}
} // namespace

TEST_F(CFrameTableMarkTest, ABallRestingOnTheMarkIsDrawnWholeAsItIsBesideTheMark)
{
    // Beside the mark, where the lamp lights the ball much as it does on the mark.
    const float xBeside = MARK_X + 0.3f;
    SDisc on, beside;
    DrawCueBallAt(m_app.Folder().Path(), MARK_X, MARK_Y, "FrameBallOnTheMark.png",
                  [&](const SFrame& frame) { on = CueBallDisc(frame, MARK_X, MARK_Y); });
    DrawCueBallAt(m_app.Folder().Path(), xBeside, MARK_Y, "FrameBallBesideTheMark.png",
                  [&](const SFrame& frame) { beside = CueBallDisc(frame, xBeside, MARK_Y); });
    ASSERT_GT(beside.nPixels, 100u) << "the ball is large enough to tell";
    EXPECT_EQ(beside.nPixels, on.nPixels);
    // The white ball shows none of the cloth's green through it, on the mark or beside it.
    EXPECT_LE(beside.nGreen, beside.nPixels / 50);
    EXPECT_LE(on.nGreen, on.nPixels / 50) << on.nGreen << " of " << on.nPixels << " pixels of the ball are cloth";
    EXPECT_NEAR(beside.dBrightness, on.dBrightness, 0.1 * beside.dBrightness);
}

TEST_F(CFrameTableMarkTest, OnEveryTableSetTheMarkIsAShadeLighterThanTheClothInTheClothsColour)
{
    const struct
    {
        const char* szName;
        int nTableNumber;
        int nClothChannel; // 1 green, 2 blue
    } aCases[] = {{"the walnut table's green felt", 0, 1}, {"the tournament table's blue cloth", 1, 2}};
    LoadTablesSet(g_astrArtworkLibraries);
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        g_Settings.m_nTableNumber = c.nTableNumber;
        // The cue ball well before the mark, which lies ahead of it in the view.
        SRing cloth, mark;
        DrawCueBallAt(m_app.Folder().Path(), MARK_X, TABLE_LENGTH_M * 0.4f,
                      "FrameTableMark" + std::to_string(c.nTableNumber) + ".png",
                      [&](const SFrame& frame)
                      {
                          cloth = SampleRing(frame, MARK_RADIUS + 1.5f, MARK_RADIUS + 3.0f);
                          // The mark's pixels: those of its disc lighter than the cloth round it.
                          const double dCloth = cloth.mean[0] + cloth.mean[1] + cloth.mean[2];
                          mark = SampleRing(frame, 0.25f, MARK_RADIUS - 0.25f, dCloth + 24);
                      });
        ASSERT_GT(cloth.nSamples, 100u);
        EXPECT_EQ(c.nClothChannel, Strongest(cloth.mean)) << "the cloth";
        ASSERT_GT(mark.nLighter, mark.nSamples / 20) << "the mark shows";
        EXPECT_EQ(c.nClothChannel, Strongest(mark.lighter)) << "the mark is the cloth's colour";
        for (int k = 0; k < 3; ++k)
            EXPECT_GE(mark.lighter[k], cloth.mean[k] - 2) << "no channel darker than the cloth's, " << k;
    }
}
