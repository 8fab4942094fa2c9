// The cloth's mark on the real frame with the game's own art, seen from behind a cue ball as the
// player aims. A ball resting on the mark is drawn whole, as the same ball is beside it.
#include "tests/app/GameArtFrame.h"
#include "tests/app/ScriptedFrame.h"

#include "app/MainFrame.h"
#include "foundation/Matrix.h"
#include "gameflow/GameMode.h"
#include "platform/win32/CrtRandom.h"
#include "platform/window/Window.h"
#include "simulation/PhysicsConstants.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
class CFrameTableMarkTest : public CGameArtFrameTest
{
};

/// The middle of the mark, where the game's art lays it on the cloth (engine metres).
constexpr float MARK_X = TABLE_WIDTH_M / 2, MARK_Y = TABLE_LENGTH_M * 0.62f;

struct SFrame
{
    std::vector<DWORD> aPixels; // 0x00RRGGBB
    int nWidth = 0, nHeight = 0;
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
