// Where the real program's window and its dialogs stand on a real screen with a window manager: the
// window where the game places it, in the middle of the screen, and the options screen over the
// start screen where the game places it on the screen.
#include "fixtures/RealWindow.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
/// The server's screen and the game's window: its client area, and the menu bar's band above it.
constexpr int SCREEN_WIDTH = 1280, SCREEN_HEIGHT = 1024;
constexpr int CLIENT_WIDTH = 812, CLIENT_HEIGHT = 570, BAND_ROWS = 20;
/// The options screen's left edge in the start screen, whose picture fills the client area.
constexpr int OPTIONS_LEFT = 124;
/// Rows of the window the options screen covers, clear of the start screen's buttons that the
/// pointer lights.
constexpr int ROWS_TOP = 40, ROWS_BOTTOM = 500;
/// The start screen's Options button, in the window.
constexpr int OPTIONS_BUTTON_X = 320, OPTIONS_BUTTON_Y = BAND_ROWS + 522;

/// The first column of the window in which most of the rows between the two pictures changed; -1
/// when none did.
int FirstChangedColumn(const CScreenPicture& after, const CScreenPicture& before)
{
    for (int x = 0; x < after.nWidth; ++x)
        if (after.CountChanged(before, x, ROWS_TOP, 1, ROWS_BOTTOM - ROWS_TOP) > (ROWS_BOTTOM - ROWS_TOP) / 2)
            return x;
    return -1;
}
} // namespace

// A window manager that puts a window in a frame of its own has SDL report the window's first
// move twice as far from the screen's corner as it lies: the game took the report for the user's
// move, put the window there, and the options screen, placed on the screen for the window in the
// middle of it, fell at the window's left edge.
TEST(RealWindowPlacementTest, TheWindowStandsWhereTheGamePlacesItAndTheOptionsScreenInItsPlaceOverTheStartScreen)
{
    if (const std::string strMissing = CRealWindowRun::MissingTools(); !strMissing.empty())
        GTEST_SKIP() << "not installed: " << strMissing << " (scripts/setup.sh installs them)";
    CRealWindowRun run(VORN_PROGRAM, VORN_GAME_DIR);
    ASSERT_TRUE(run.Start({"FullScreen=0"})) << run.Log();
    ASSERT_TRUE(run.MoveTo(OPTIONS_BUTTON_X, OPTIONS_BUTTON_Y));
    const CScreenPicture before = run.Picture();
    const int nLeft = (SCREEN_WIDTH - CLIENT_WIDTH) / 2, nTop = (SCREEN_HEIGHT - CLIENT_HEIGHT) / 2 - BAND_ROWS;
    EXPECT_EQ(nLeft, before.nLeft);
    EXPECT_EQ(nTop, before.nTop);
    // The news of a move the window did not make, as such a window manager's makes it read, comes
    // before the click.
    ASSERT_TRUE(run.ReportMove(2 * nLeft, 2 * nTop));
    ASSERT_TRUE(run.Click());
    ASSERT_TRUE(run.WaitForLog("Dialog 231: shown")) << run.Log();
    ASSERT_TRUE(run.WaitForViewChange(before)) << run.Log();
    const CScreenPicture after = run.Picture();
    EXPECT_EQ(OPTIONS_LEFT, FirstChangedColumn(after, before));
    EXPECT_EQ(nLeft, after.nLeft);
    EXPECT_EQ(nTop, after.nTop);
}
