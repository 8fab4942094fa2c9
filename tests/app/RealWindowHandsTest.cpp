// A player's hands on the real program in a real window: its own X server and window manager, the
// mouse and the keys given as the server's device input, so that they take the path a real mouse's
// and keyboard's take (the pointer's warps and confinement, its movement past the screen's edge,
// the accelerators and the menu bar). The game's own program folder, in a window of 812 x 570.
#include "fixtures/LastGameFile.h"
#include "fixtures/RealWindow.h"
#include "fixtures/WaitFor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace
{
constexpr const char* LIFTED = "Placement: ball 0 lifted";
constexpr const char* SET_DOWN = "Placement: ball 0 set down at";
constexpr const char* AIMING = "Mode: aim";
constexpr const char* HELD = "Display: the mouse is held";
constexpr const char* LET_GO = "Display: the mouse is let go";
constexpr const char* STRIKES = "strikes at";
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
/// The text of the log from the first line holding strFrom on, up to the first line after it that
/// holds strTo (the whole rest when none does).
std::string LogBetween(const std::string& strLog, const std::string& strFrom, const std::string& strTo)
{
    const std::size_t nFrom = strLog.find(strFrom);
    if (nFrom == std::string::npos)
        return {};
    const std::size_t nTo = strLog.find(strTo, nFrom + strFrom.size());
    return strLog.substr(nFrom, nTo == std::string::npos ? std::string::npos : nTo - nFrom);
}

/// Whether a pixel is of the ball's white: bright and without a colour.
bool IsBallWhite(std::uint32_t p)
{
    const int r = static_cast<int>(p >> 16 & 0xFF), g = static_cast<int>(p >> 8 & 0xFF), b = static_cast<int>(p & 0xFF);
    return std::min({r, g, b}) > 120 && std::max({r, g, b}) - std::min({r, g, b}) < 40;
}

/// Whether a pixel is of the cloth: green well above red and blue.
bool IsCloth(std::uint32_t p)
{
    const int r = static_cast<int>(p >> 16 & 0xFF), g = static_cast<int>(p >> 8 & 0xFF), b = static_cast<int>(p & 0xFF);
    return g > r + 40 && g > b + 40;
}

/// The row below the longest white run of a column of the view: the foot of the ball drawn there
/// (the diamonds and the balls' numbers are much smaller). -1 when the column has no white.
int BelowLongestWhite(const CScreenPicture& picture, int x, int nTop, int nBottom)
{
    int nBest = 0, nBelow = -1, nRun = 0;
    for (int y = nTop; y < nBottom; ++y)
    {
        nRun = IsBallWhite(picture.aPixels[static_cast<std::size_t>(y * picture.nWidth + x)]) ? nRun + 1 : 0;
        if (nRun > nBest)
        {
            nBest = nRun;
            nBelow = y + 1;
        }
    }
    return nBelow;
}

/// Whether the ball drawn in a column of the view is held above the cloth: its shadow lies on the
/// cloth well below its foot, seen beside the column (the cue may stand in it).
bool ShowsBallLifted(const CScreenPicture& picture, int x, int nTop, int nBottom)
{
    const int nFoot = BelowLongestWhite(picture, x, nTop, nBottom);
    if (nFoot < 0)
        return false;
    for (int y = nFoot + 15; y < std::min(nBottom, nFoot + 150); ++y)
        if (const std::uint32_t p = picture.aPixels[static_cast<std::size_t>(y * picture.nWidth + x + 10)];
            IsCloth(p) && (p >> 8 & 0xFF) < 120)
            return true;
    return false;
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

    /// The game in a window at the break's ball in hand, taken up by the game and held by its mouse.
    void StartAtTheBreak(CRealWindowRun& run, const std::vector<std::string>& aSettings = {})
    {
        std::vector<std::string> aLines{"FullScreen=0"};
        aLines.insert(aLines.end(), aSettings.begin(), aSettings.end());
        ASSERT_TRUE(run.Start(aLines)) << run.Log();
        ASSERT_TRUE(run.Key("Return")); // Play
        ASSERT_TRUE(run.WaitForLog(LIFTED)) << run.Log();
        ASSERT_TRUE(run.WaitForLog(HELD)) << run.Log();
    }

    /// The break's ball set down where it was taken up, and the camera flown to aim from it.
    void SetDownAndAim(CRealWindowRun& run)
    {
        const int nAiming = run.CountLog(AIMING);
        ASSERT_TRUE(run.Click());
        ASSERT_TRUE(run.WaitForLog(AIMING, nAiming + 1)) << run.Log();
    }

    /// A command of the menu bar's Game menu, by the keys: F10, Down onto the menu, its letter.
    void ChooseFromGameMenu(CRealWindowRun& run, const char* szLetter, const char* szCommand)
    {
        const int nOpened = run.CountLog("Menu: opened");
        ASSERT_TRUE(run.Key("F10"));
        ASSERT_TRUE(run.WaitForLog("Menu: opened", nOpened + 1)) << run.Log();
        ASSERT_TRUE(run.Key("Down"));
        ASSERT_TRUE(run.Key(szLetter));
        ASSERT_TRUE(run.WaitForLog(std::string("Menu: chose ") + szCommand)) << run.Log();
    }

    /// A key pressed and read by the game: once it is, the game has read what came before it.
    void PressAndSeeRead(CRealWindowRun& run, const char* szKey, const char* szScanCode)
    {
        const std::string strRead = std::string("Input: key ") + szScanCode + " pressed";
        const int nRead = run.CountLog(strRead);
        ASSERT_TRUE(run.Key(szKey));
        ASSERT_TRUE(run.WaitForLog(strRead, nRead + 1)) << run.Log();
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

// The cue stood behind the cue ball's place on the cloth while the ball was drawn lifted above
// it, so that after Esc had skipped the intro it pointed below the ball, and the ball cast its own
// shadow beside the one under it.
TEST_F(RealWindowHandsTest, TheCueStandsBehindTheLiftedBallWhenEscSkipsTheIntro)
{
    CRealWindowRun run(VORN_PROGRAM, VORN_GAME_DIR);
    ASSERT_TRUE(run.Start({"FullScreen=0"})) << run.Log();
    ASSERT_TRUE(run.Key("Return")); // Play
    ASSERT_TRUE(run.WaitForLog("Intro: the lamps come on")) << run.Log();
    ASSERT_TRUE(run.Key("Escape"));
    ASSERT_TRUE(run.WaitForLog("Intro: finished")) << run.Log();
    ASSERT_TRUE(run.WaitForLog(LIFTED)) << run.Log();
    ASSERT_TRUE(run.WaitForLog(HELD)) << run.Log();
    // The camera looks at the ball's place on the cloth: the ball is drawn in the view's middle
    // column, held over its shadow, and the cue's tip stands just below it, pointing up the table.
    int nLeft = 0, nTop = 0, nWidth = 0, nHeight = 0;
    run.ViewRect(nLeft, nTop, nWidth, nHeight);
    const int x = nLeft + nWidth / 2;
    CScreenPicture picture;
    ASSERT_TRUE(WaitFor(
        [&]
        {
            picture = run.Picture();
            return picture.nWidth == nWidth && ShowsBallLifted(picture, x, nTop, nTop + nHeight);
        }))
        << "the screen never showed the ball lifted";
    const int nFoot = BelowLongestWhite(picture, x, nTop, nTop + nHeight);
    int nCloth = 0;
    for (int y = nFoot + 1; y < nFoot + 6; ++y)
        nCloth += IsCloth(picture.aPixels[static_cast<std::size_t>(y * picture.nWidth + x)]) ? 1 : 0;
    EXPECT_EQ(0, nCloth) << "the cue stands right below the lifted ball, row " << nFoot;
    if (HasFailure())
    {
        std::filesystem::create_directories(VORN_TEST_OUTPUT_DIR);
        picture.WritePng(std::string(VORN_TEST_OUTPUT_DIR) + "/RealWindowLiftedBall.png");
    }
}

// The pointer stopped at the edge of the view, or of the screen, and with it the mouse's counts:
// the aim stopped turning however far the mouse went on.
TEST_F(RealWindowHandsTest, TheAimKeepsTurningWhileTheMouseMovesPastTheScreensEdge)
{
    CRealWindowRun run(VORN_PROGRAM, VORN_GAME_DIR);
    ASSERT_NO_FATAL_FAILURE(StartAtTheBreak(run));
    ASSERT_NO_FATAL_FAILURE(SetDownAndAim(run));
    // Three widths of the screen to the right, in strokes of a tenth of it: every one turns the view.
    ASSERT_NO_FATAL_FAILURE(Move(run, 30, 128, 0));
}

// The window's accelerator took Alt+Enter to switch the screen, and the game's Enter took the same
// press to strike: in a game of two it played the other player's shot.
TEST_F(RealWindowHandsTest, AltEnterSwitchesTheScreenAndStrikesNothing)
{
    CRealWindowRun run(VORN_PROGRAM, VORN_GAME_DIR);
    ASSERT_NO_FATAL_FAILURE(StartAtTheBreak(run));
    ASSERT_NO_FATAL_FAILURE(SetDownAndAim(run));
    ASSERT_TRUE(run.Key("alt+Return"));
    ASSERT_TRUE(run.WaitForLog("shown full screen")) << run.Log();
    ASSERT_TRUE(run.Key("alt+Return"));
    ASSERT_TRUE(run.WaitForLog("shown in a window")) << run.Log();
    ASSERT_NO_FATAL_FAILURE(PressAndSeeRead(run, "Left", "0xCB"));
    EXPECT_EQ(0, run.CountLog(STRIKES)) << run.Log();
}

// While the game holds the mouse its clicks are strokes, wherever the pointer was put: a click on
// Game of the menu bar started a stroke instead of opening the menu. Tab held frees the cursor for
// the bars; a click there, its press and release read in one frame, reached no widget. The menu
// bar's and the control bar's clicks must not reach the game as a stroke.
TEST_F(RealWindowHandsTest, AClickOnTheMenuBarWhileAimingAndOnTheBarsWithTabHeldWorksThemAndStrokesNothing)
{
    CRealWindowRun run(VORN_PROGRAM, VORN_GAME_DIR);
    ASSERT_NO_FATAL_FAILURE(StartAtTheBreak(run));
    ASSERT_NO_FATAL_FAILURE(SetDownAndAim(run));
    // A click on Game of the menu bar opens the menu; Esc closes its drop-down, Esc again the menu.
    const auto openAndCloseTheMenu = [&run](int nTimes)
    {
        ASSERT_TRUE(run.MoveTo(28, 10));
        ASSERT_TRUE(run.Click());
        ASSERT_TRUE(run.WaitForLog("Menu: opened", nTimes)) << run.Log();
        ASSERT_TRUE(run.Key("Escape"));
        ASSERT_TRUE(run.Key("Escape"));
        ASSERT_TRUE(run.WaitForLog("Menu: closed", nTimes)) << run.Log();
    };
    ASSERT_NO_FATAL_FAILURE(openAndCloseTheMenu(1));
    ASSERT_TRUE(run.WaitForLog(HELD, 2)) << "aiming holds the mouse again\n" << run.Log();
    ASSERT_NO_FATAL_FAILURE(PressAndSeeRead(run, "Left", "0xCB"));
    EXPECT_EQ(0, run.CountLog("Mode: mouse stroke")) << run.Log();

    const int nLetGo = run.CountLog(LET_GO);
    ASSERT_TRUE(run.KeyDown("Tab"));
    ASSERT_TRUE(run.WaitForLog(LET_GO, nLetGo + 1)) << run.Log();
    // The control bar's Menu button opens its menu.
    ASSERT_TRUE(run.MoveTo(237, 557));
    ASSERT_TRUE(run.Click());
    ASSERT_TRUE(run.WaitForLog("Widgets: panel command 34")) << run.Log();
    ASSERT_NO_FATAL_FAILURE(openAndCloseTheMenu(2));
    ASSERT_TRUE(run.KeyUp("Tab"));
    ASSERT_NO_FATAL_FAILURE(PressAndSeeRead(run, "Left", "0xCB"));
    EXPECT_EQ(0, run.CountLog("Mode: mouse stroke")) << run.Log();

    // Held again, the mouse's click is the stroke's.
    ASSERT_TRUE(run.WaitForLog(HELD, 3)) << run.Log();
    ASSERT_TRUE(run.Click());
    EXPECT_TRUE(run.WaitForLog("Mode: mouse stroke")) << run.Log();
}

// Game > New rack gave no ball in hand and no flight; a new or restarted rack chosen while the ball
// was in hand left it lifted and drawn over the new rack, the real cue ball showing as a shadow.
TEST_F(RealWindowHandsTest, ANewRackGivesTheBallInHandAndARackChosenWhileItIsHeldPutsItBack)
{
    CRealWindowRun run(VORN_PROGRAM, VORN_GAME_DIR);
    ASSERT_NO_FATAL_FAILURE(StartAtTheBreak(run));
    ASSERT_NO_FATAL_FAILURE(ChooseFromGameMenu(run, "r", "57600")); // New rack
    ASSERT_TRUE(run.WaitForLog("Placement: ball 0 put back")) << run.Log();
    ASSERT_TRUE(run.WaitForLog(LIFTED, 2)) << "the new rack's breaker takes the ball in hand\n" << run.Log();
    const std::string strNewRack = LogBetween(run.Log(), "Menu: chose 57600", LIFTED);
    const std::size_t nFlight = strNewRack.find("Mode: camera flight");
    EXPECT_NE(std::string::npos, nFlight) << "the camera flies over the new rack\n" << run.Log();
    EXPECT_NE(std::string::npos, strNewRack.find("Mode: ball in hand", nFlight)) << "into the ball in hand\n"
                                                                                 << run.Log();

    const int nAiming = run.CountLog(AIMING);
    ASSERT_NO_FATAL_FAILURE(ChooseFromGameMenu(run, "k", "32151")); // Restart rack
    ASSERT_TRUE(run.WaitForLog("Placement: ball 0 put back", 2)) << run.Log();
    // The restarted rack is aimed at from where its cue ball lies, none lifted.
    ASSERT_TRUE(run.WaitForLog(AIMING, nAiming + 1)) << run.Log();
    EXPECT_EQ(2, run.CountLog(LIFTED)) << run.Log();
}

// "Use the mouse to aim, and click to shoot." showed across the ball in hand beside "Drag the cue
// ball...", and at the first aim it told of a click that shoots beside the aim's hint of a click that
// draws the cue back; the aim's hint stayed while the balls rolled, the computer played or the camera
// flew.
TEST_F(RealWindowHandsTest, EachHintShowsInItsModeAlone)
{
    CRealWindowRun run(VORN_PROGRAM, VORN_GAME_DIR);
    ASSERT_NO_FATAL_FAILURE(StartAtTheBreak(run));
    EXPECT_NE(std::string::npos, run.LastLine("Hint:").find("Drag the cue ball")) << run.Log();
    EXPECT_EQ(0, run.CountLog("Text: Aim with the mouse")) << "no aiming hint while the ball is in hand\n" << run.Log();
    ASSERT_NO_FATAL_FAILURE(SetDownAndAim(run));
    ASSERT_TRUE(run.WaitForLog("Text: Aim with the mouse")) << "the first aim tells how to aim\n" << run.Log();
    // Both tell of the click that draws the cue back, none of a click that shoots.
    EXPECT_NE(std::string::npos, run.LastLine("Hint:").find("Click to draw the cue back")) << run.Log();
    EXPECT_NE(std::string::npos, run.LastLine("Text: Aim with the mouse").find("click, pull back and push forward"))
        << run.Log();
    EXPECT_EQ(std::string::npos, LogBetween(run.Log(), SET_DOWN, AIMING).find("Hint: Move the mouse"))
        << "no aim's hint while the camera flies to the aim\n"
        << run.Log();
    ASSERT_TRUE(run.Key("Return"));
    ASSERT_TRUE(run.WaitForLog("shot 1 judged")) << run.Log();
    // From the stroke (its camera's mode comes first) to the shot's outcome.
    const std::string strRolling = LogBetween(run.Log(), "Input: key 0x1C pressed", " to play");
    EXPECT_NE(std::string::npos, strRolling.find("Hint: none")) << "the balls roll without a hint\n" << run.Log();
    EXPECT_EQ(std::string::npos, strRolling.find("Hint: Move the mouse")) << run.Log();
}

// After Enter's stroke the game went back to aiming: "Camera Motion" 1 never flew after the ball.
TEST_F(RealWindowHandsTest, AnEnterStrokeIsFollowedByTheCameraAsAMouseStrokeIs)
{
    CRealWindowRun run(VORN_PROGRAM, VORN_GAME_DIR);
    ASSERT_NO_FATAL_FAILURE(StartAtTheBreak(run, {"Camera Motion=1"}));
    ASSERT_NO_FATAL_FAILURE(SetDownAndAim(run));
    ASSERT_TRUE(run.Key("Return"));
    ASSERT_TRUE(run.WaitForLog("shot 1 judged")) << run.Log();
    // From the stroke to the shot's outcome the camera's flight follows the balls: no aiming between.
    const std::string strRolling = LogBetween(run.Log(), STRIKES, " to play");
    EXPECT_EQ(std::string::npos, strRolling.find(AIMING)) << strRolling;
}

// A player resuming the last game from the start screen presses E as soon as the table is at rest: the game
// takes the english. Full screen, the window is sized, and may draw its first frames, before its activation as
// the game starts is handled, which empties the keyboard's buffer: that came after the first frame, and took
// a key pressed during it.
TEST_F(RealWindowHandsTest, AKeyPressedAsSoonAsAResumedGameIsAtRestIsActedOn)
{
    CRealWindowRun run(VORN_PROGRAM, VORN_GAME_DIR);
    std::string strReason;
    ASSERT_TRUE(WriteNineBallLastGame(run.Program() / "Saved" / "lastgame", SNineBallGame{}, strReason)) << strReason;
    // The last game, its person to play aiming.
    ASSERT_TRUE(run.Start({"FullScreen=1", "GameType=33", "Competition Type=0", "Player level 2=0", "BallPath1=0"}))
        << run.Log();
    ASSERT_TRUE(run.Key("Return")); // Play
    ASSERT_TRUE(run.WaitForLog("Game: at rest, it can be saved or loaded")) << run.Log();
    ASSERT_TRUE(run.Key("e"));
    EXPECT_TRUE(run.WaitForLog("Mode: english")) << run.Log();
}
