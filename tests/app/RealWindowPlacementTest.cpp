// Where the real program's window and its dialogs stand on a real screen with a window manager: the
// window where the game places it, in the middle of the screen, and the options screen over the
// start screen where the game places it on the screen.
#include "fixtures/RealWindow.h"
#include "fixtures/WaitFor.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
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
/// Whether anything but black shows in the picture's row.
bool IsDrawnRow(const CScreenPicture& picture, int y)
{
    const auto row = picture.aPixels.begin() + static_cast<std::ptrdiff_t>(y) * picture.nWidth;
    return std::any_of(row, row + picture.nWidth, [](std::uint32_t p) { return (p & 0xFFFFFF) != 0; });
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
    // The options screen over the start screen.
    ASSERT_TRUE(run.WaitForLog(CRealWindowRun::DialogsOnScreen(2))) << run.Log();
    const CScreenPicture after = run.Picture();
    EXPECT_EQ(OPTIONS_LEFT, FirstChangedColumn(after, before));
    EXPECT_EQ(nLeft, after.nLeft);
    EXPECT_EQ(nTop, after.nTop);
}

// Full screen with the default settings, which name no display mode: the game takes the display mode of 800 by
// 600, and the screen shows it scaled 1.6 times across its whole width, between black rows above and below (the
// screen is less wide for its height than the mode); a click lands on what the screen shows under the pointer.
TEST(RealWindowPlacementTest, TheDefaultFullScreenIsTheModeOf800By600ScaledOntoTheScreenAndTheMouseFollowsTheScale)
{
    if (const std::string strMissing = CRealWindowRun::MissingTools(); !strMissing.empty())
        GTEST_SKIP() << "not installed: " << strMissing << " (scripts/setup.sh installs them)";
    CRealWindowRun run(VORN_PROGRAM, VORN_GAME_DIR);
    ASSERT_TRUE(run.Start({})) << run.Log();
    ASSERT_TRUE(run.WaitForLog("Display: \"Vorn Deluxe\" shown full screen, 800 x 600")) << run.Log();
    ASSERT_TRUE(run.WaitForLog("Dialog 168: shown")) << run.Log();
    // The mode's 600 rows are the screen's 960 in the middle; the start screen covers them once the screen shows it.
    constexpr int SHOWN_TOP = (SCREEN_HEIGHT - 600 * SCREEN_WIDTH / 800) / 2;
    CScreenPicture start;
    int nFirst = -1, nLast = -1;
    for (const auto bound = std::chrono::steady_clock::now() + TEST_WAIT_BOUND;
         nLast != SCREEN_HEIGHT - SHOWN_TOP - 1 && std::chrono::steady_clock::now() < bound;)
    {
        start = run.Picture();
        ASSERT_EQ(SCREEN_WIDTH, start.nWidth);
        ASSERT_EQ(SCREEN_HEIGHT, start.nHeight);
        nFirst = nLast = -1;
        for (int y = 0; y < start.nHeight; ++y)
            if (IsDrawnRow(start, y))
            {
                nFirst = nFirst < 0 ? y : nFirst;
                nLast = y;
            }
    }
    EXPECT_EQ(SHOWN_TOP, nFirst);
    EXPECT_EQ(SCREEN_HEIGHT - SHOWN_TOP - 1, nLast);
    // The start screen's Options button, where it lies in the window (OPTIONS_BUTTON_X, 522 below the band), as
    // the screen shows it.
    ASSERT_TRUE(run.MoveTo(OPTIONS_BUTTON_X * SCREEN_WIDTH / 800, SHOWN_TOP + (OPTIONS_BUTTON_Y - BAND_ROWS) * 8 / 5));
    ASSERT_TRUE(run.Click());
    EXPECT_TRUE(run.WaitForLog("Dialog 231: shown")) << run.Log();
    if (HasFailure())
    {
        std::filesystem::create_directories(VORN_TEST_OUTPUT_DIR);
        start.WritePng(std::string(VORN_TEST_OUTPUT_DIR) + "/RealWindowDefaultFullScreen.png");
    }
}
