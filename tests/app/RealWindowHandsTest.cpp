// A player's hands on the real program in a real window: its own X server and window manager, the
// mouse and the keys given as the server's device input, so that they take the path a real mouse's
// and keyboard's take (the pointer's warps and confinement, its movement past the screen's edge,
// the accelerators and the menu bar). The game's own program folder, in a window of 812 x 570.
#include "fixtures/RealWindow.h"

#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace
{
constexpr const char* LIFTED = "Placement: ball 0 lifted";
constexpr const char* SET_DOWN = "Placement: ball 0 set down at";
constexpr const char* AIMING = "Mode: aim";
/// The head spot, where the break's ball in hand is taken up: a quarter of the table's length
/// from its head, in the middle of its width. Metres.
constexpr double HEAD_SPOT_X = 1.1176 / 2.0;
constexpr double HEAD_SPOT_Y = 2.2352 / 4.0;
/// A ball that has followed the mouse lies further than this from where it was taken up. Metres.
constexpr double MOVED = 0.03;

struct STablePoint
{
    double x = -1.0;
    double y = -1.0;
};

/// Where the log's last set-down line put the ball.
STablePoint LastSetDown(const CRealWindowRun& run)
{
    STablePoint pt;
    const std::string strLine = run.LastLine(SET_DOWN);
    if (strLine.size() > std::string(SET_DOWN).size())
        std::sscanf(strLine.c_str() + std::string(SET_DOWN).size(), "%lf %lf", &pt.x, &pt.y);
    return pt;
}

double Distance(const STablePoint& a, const STablePoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

/// The mouse moved by a hand in strokes, each seen on the screen before the next: the view
/// follows every one of them.
void Move(CRealWindowRun& run, int nStrokes, int dx, int dy)
{
    for (int i = 0; i < nStrokes; ++i)
    {
        const CScreenPicture before = run.Picture();
        ASSERT_TRUE(run.MoveBy(dx, dy));
        ASSERT_TRUE(run.WaitForViewChange(before)) << "stroke " << i << ": the view did not follow the mouse\n"
                                                   << run.Log();
    }
}
} // namespace

class RealWindowHandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (const std::string strMissing = CRealWindowRun::MissingTools(); !strMissing.empty())
            GTEST_SKIP() << "not installed: " << strMissing << " (scripts/setup.sh installs them)";
    }

    /// The game in a window at the break's ball in hand, taken up by the game.
    void StartAtTheBreak(CRealWindowRun& run)
    {
        ASSERT_TRUE(run.Start({"FullScreen=0"})) << run.Log();
        ASSERT_TRUE(run.Key("Return")); // Play
        ASSERT_TRUE(run.WaitForLog(LIFTED)) << run.Log();
    }
};

// The game hides the cursor and holds the mouse while the ball is in hand; it puts the cursor back
// on the ball at every frame. Each of those moves left the next movement of the mouse counted as
// none, so the ball stayed where it was taken up.
TEST_F(RealWindowHandsTest, TheBallInHandFollowsTheMouseAndIsSetDownWhereItIsLeft)
{
    CRealWindowRun run(VORN_PROGRAM, VORN_GAME_DIR);
    ASSERT_NO_FATAL_FAILURE(StartAtTheBreak(run));

    // A drag across the table, the button held; its release sets the ball down.
    const int nAiming = run.CountLog(AIMING);
    ASSERT_TRUE(run.ButtonDown());
    ASSERT_NO_FATAL_FAILURE(Move(run, 8, 12, 0));
    ASSERT_TRUE(run.ButtonUp());
    ASSERT_TRUE(run.WaitForLog(SET_DOWN)) << run.Log();
    const STablePoint atBreak = LastSetDown(run);
    EXPECT_GT(Distance(atBreak, STablePoint{HEAD_SPOT_X, HEAD_SPOT_Y}), MOVED) << run.LastLine(SET_DOWN);

    // Place Ball: a click takes the cue ball up where it lies, the mouse moves it, Esc leaves the
    // mode with the ball where it was, and a second time a click sets it down where it was moved.
    ASSERT_TRUE(run.WaitForLog(AIMING, nAiming + 1)) << run.Log();
    ASSERT_TRUE(run.Key("m"));
    ASSERT_TRUE(run.WaitForLog("Mode: place ball")) << run.Log();
    ASSERT_TRUE(run.Key("Escape"));
    ASSERT_TRUE(run.WaitForLog(AIMING, nAiming + 2)) << "Esc leaves Place Ball\n" << run.Log();
    ASSERT_TRUE(run.Key("m"));
    ASSERT_TRUE(run.WaitForLog("Mode: place ball", 2)) << run.Log();
    // The aiming camera looks at the cue ball, which lies in the middle of the view.
    ASSERT_TRUE(run.MoveTo(406, 316));
    ASSERT_TRUE(run.Click());
    ASSERT_TRUE(run.WaitForLog(LIFTED, 2)) << run.Log();
    ASSERT_NO_FATAL_FAILURE(Move(run, 6, 0, -40));
    ASSERT_TRUE(run.Click());
    ASSERT_TRUE(run.WaitForLog(SET_DOWN, 2)) << run.Log();
    EXPECT_GT(Distance(LastSetDown(run), atBreak), MOVED) << run.LastLine(SET_DOWN);
}

// The pointer stopped at the edge of the view, or of the screen, and with it the mouse's counts:
// the aim stopped turning however far the mouse went on.
TEST_F(RealWindowHandsTest, TheAimKeepsTurningWhileTheMouseMovesPastTheScreensEdge)
{
    CRealWindowRun run(VORN_PROGRAM, VORN_GAME_DIR);
    ASSERT_NO_FATAL_FAILURE(StartAtTheBreak(run));
    const int nAiming = run.CountLog(AIMING);
    ASSERT_TRUE(run.Click());
    ASSERT_TRUE(run.WaitForLog(AIMING, nAiming + 1)) << run.Log();
    // Three widths of the screen to the right, in strokes of a tenth of it: every one turns the view.
    ASSERT_NO_FATAL_FAILURE(Move(run, 30, 128, 0));
}
