// The real program on the headless display (a 1024 x 768 screen): "FullScreen" = 1, the first
// start's default, opens the game full screen in the display mode 800 x 600 (no "Mode" named), its
// frame drawn at the mode's size and scaled onto the whole screen; Alt+Enter, pressed while the person aims,
// takes it to a window of 812 x 570 in the middle of the screen and back, whichever way it starts,
// and strikes nothing, from a full screen in a display mode too; the window brought back from
// the task bar stays as it was; and "FullScreen" is saved as the window is.
#include "fixtures/ProgramRun.h"
#include "tests/app/LinesInOrder.h"

#include "foundation/PngLoader.h"
#include "platform/win32/MenuBar.h"
#include "platform/win32/Profile.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
constexpr const char* FULL_SCREEN = "Display: \"Vorn Deluxe\" shown full screen, 800 x 600";
constexpr const char* IN_A_WINDOW = "Display: \"Vorn Deluxe\" shown in a window, 812 x 570 at 106, 99";

/// Alt+Enter as a person presses it: Enter's message carries Alt held, and Alt is let go once the display shows
/// the window's new state.
std::string AltEnter(const char* szShown)
{
    return "after 0 key down Left Alt\nafter 0 key press Return\nseen " + std::string(szShown) +
           "\nafter 0 key up Left Alt\n";
}

/// The size of the frame a script's "png" action wrote.
SIZE FrameSize(const std::string& strPng)
{
    std::vector<DWORD> aPixels;
    UINT nWidth = 0, nHeight = 0;
    BYTE bAlpha = 0;
    if (!LoadPngImage(strPng.c_str(), 0, aPixels, nWidth, nHeight, bAlpha))
        return SIZE{0, 0};
    return SIZE{static_cast<LONG>(nWidth), static_cast<LONG>(nHeight)};
}

TEST(ProgramFullScreenTest, AltEnterGoesBothWaysAndTheSettingFollowsTheWindow)
{
    struct SCase
    {
        const char* szName;
        const char* szStoredFullScreen;    // null: the first start, with no settings file
        std::vector<const char*> aToggles; // what the display shows after each Alt+Enter
        int nSaved;                        // "FullScreen" once the game has closed
    };
    const SCase aCases[] = {
        {"the first start opens full screen; to a window and back", nullptr, {IN_A_WINDOW, FULL_SCREEN}, 1},
        {"full screen to a window: the setting says so", "1", {IN_A_WINDOW}, 0},
        {"a window to full screen and back", "0", {FULL_SCREEN, IN_A_WINDOW}, 0},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        CProgramRun run(VORN_PROGRAM, VORN_APP_FIXTURE_DIR);
        const std::string strIni = (run.Program() / "Vorn.ini").string();
        if (c.szStoredFullScreen != nullptr)
            WritePrivateProfileString("Settings", "FullScreen", c.szStoredFullScreen, strIni.c_str());
        // A frame at the start and one after each change, as the display shows them.
        std::vector<std::string> aPngs{(run.Root() / "start.png").string()};
        // The switches come while the person aims, the break's ball set down, where a plain Enter strikes.
        std::string strScript = "seen Game started\nframe +3 png " + aPngs.back() +
                                "\nseen Placement: ball 0 lifted\nafter 0 mouse down left 400 300\n"
                                "after 0 mouse up left 400 300\nseen Mode: aim\n";
        for (const char* szShown : c.aToggles)
        {
            aPngs.push_back((run.Root() / ("after" + std::to_string(aPngs.size()) + ".png")).string());
            strScript += AltEnter(szShown) + "frame +3 png " + aPngs.back() + "\n";
        }
        ASSERT_EQ(0, run.Run(strScript + "after 0 close\nanswer ok\n")) << run.Log();
        const std::string strLog = run.Log();

        const bool bStartsFull = c.szStoredFullScreen == nullptr || std::string(c.szStoredFullScreen) == "1";
        // The display thread writes what it shows beside the game's own lines, so the start's
        // full screen may be logged before or after "Game started"; the toggles come after it.
        std::vector<std::string> aShown;
        if (bStartsFull)
            aShown.emplace_back(FULL_SCREEN);
        aShown.insert(aShown.end(), c.aToggles.begin(), c.aToggles.end());
        EXPECT_TRUE(HasLinesInOrder(strLog, aShown)) << strLog;
        EXPECT_NE(std::string::npos, strLog.find("Game started")) << strLog;
        EXPECT_EQ(std::string::npos, strLog.find("strikes at")) << "Alt+Enter switches the screen alone\n" << strLog;
        if (!bStartsFull)
        {
            EXPECT_EQ(std::string::npos, strLog.substr(0, strLog.find("Game started")).find(FULL_SCREEN)) << strLog;
        }
        for (std::size_t i = 0; i < aPngs.size(); ++i)
        {
            SCOPED_TRACE(aPngs[i]);
            const bool bFull = i == 0 ? bStartsFull : std::string(c.aToggles[i - 1]) == FULL_SCREEN;
            // A window's picture holds the menu bar's band above its 812 by 570 client area.
            const SIZE size = FrameSize(aPngs[i]);
            EXPECT_EQ(bFull ? 800 : 812, size.cx);
            EXPECT_EQ(bFull ? 600 : 570 + MENU_BAR_HEIGHT, size.cy);
        }
        EXPECT_EQ(c.nSaved, static_cast<int>(GetPrivateProfileInt("Settings", "FullScreen", -1, strIni.c_str())));
    }
}

// A full screen in a display mode has the mode's screen until it is left: the window it went back to
// was placed in the middle of the mode's 800 by 600, at -6, 15. Back in the mode, the display names
// the mode's size, not the screen's the window was first placed over.
TEST(ProgramFullScreenTest, AltEnterFromAFullScreenInAModeGoesToAWindowInTheMiddleOfTheScreenAndBack)
{
    CProgramRun run(VORN_PROGRAM, VORN_APP_FIXTURE_DIR);
    std::ofstream(run.Program() / "Vorn.ini")
        << "[Settings]\nDriver=Primary Videocard\nDevice=RGB Software Renderer\nMode=800 x 600 x 32\n";
    const std::string strWindow = (run.Root() / "window.png").string(), strFull = (run.Root() / "full.png").string();
    ASSERT_EQ(0, run.Run("seen Game started\nseen Placement: ball 0 lifted\nafter 0 mouse down left 400 300\n"
                         "after 0 mouse up left 400 300\nseen Mode: aim\n" +
                         AltEnter(IN_A_WINDOW) + "frame +3 png " + strWindow + "\n" +
                         AltEnter("Display: \"Vorn Deluxe\" shown full screen, 800 x 600") + "frame +3 png " + strFull +
                         "\nafter 0 close\nanswer ok\n"))
        << run.Log();
    EXPECT_NE(std::string::npos, run.Log().find(IN_A_WINDOW)) << run.Log();
    EXPECT_EQ((SIZE{812, 570 + MENU_BAR_HEIGHT}), FrameSize(strWindow));
    EXPECT_EQ((SIZE{800, 600}), FrameSize(strFull)) << "the frame at the mode's size";
    EXPECT_EQ(1, static_cast<int>(GetPrivateProfileInt("Settings", "FullScreen", -1,
                                                       (run.Program() / "Vorn.ini").string().c_str())));
}

TEST(ProgramFullScreenTest, FullScreenBroughtBackFromTheTaskBarStaysFullScreen)
{
    CProgramRun run(VORN_PROGRAM, VORN_APP_FIXTURE_DIR);
    // Restored, the window is made again as it stands: over the whole screen, in the display mode.
    const std::string strPng = (run.Root() / "restored.png").string();
    ASSERT_EQ(0, run.Run("seen Game started\nframe +3 minimise\nafter 0 restore\nafter 0 focus\n"
                         "seen Window: size changed (minimised)\nseen Window: size changed (restored)\nframe +3 png " +
                         strPng + "\nafter 0 close\nanswer ok\n"))
        << run.Log();
    EXPECT_EQ(std::string::npos, run.Log().find("shown in a window", run.Log().find("Game started"))) << run.Log();
    EXPECT_EQ(800, FrameSize(strPng).cx);
    EXPECT_EQ(1, static_cast<int>(GetPrivateProfileInt("Settings", "FullScreen", -1,
                                                       (run.Program() / "Vorn.ini").string().c_str())));
}
} // namespace
