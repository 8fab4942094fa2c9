// The real program's start screen, with the game's own libraries, driven by the input script:
// clicks choose the game type and the kind of match and Play starts that game; Leave and Escape
// end the program normally. Its picture shows each button whole on the wall or the felt.
#include "fixtures/ProgramRun.h"
#include "tests/app/LinesInOrder.h"
#include "tests/app/ProgramScripts.h"

#include "foundation/PngLoader.h"
#include "platform/win32/MenuBar.h"
#include "platform/win32/Profile.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
int IniInt(const CProgramRun& run, const char* szKey)
{
    const std::string strIni = (run.Program() / "Vorn.ini").string();
    return static_cast<int>(GetPrivateProfileInt("Settings", szKey, -99, strIni.c_str()));
}

/// A run of the game's program whose start screen the test answers itself.
class CStartScreenRun : public CProgramRun
{
public:
    CStartScreenRun() : CProgramRun(VORN_GAME_DIR "/Vorn", VORN_GAME_DIR) { SetStartScreenAnswer(""); }
};

TEST(ProgramStartScreenTest, ClicksChooseTheGameAndTheMatchAndPlayStartsIt)
{
    struct SCase
    {
        const char* szName;
        int x, y; // the game type's button
        int nGameType;
        int xKind; // the match kind's button, all on one row
        int nCompetition, nLevel2;
    };
    // The computer plays at the default level, 3.
    const SCase aCases[] = {
        {"straight pool, practice", 56, 222, 18, 66, 0, 0},
        {"American, against the computer", 555, 320, 17, 250, 1, 3},
        {"eight-ball, two players", 56, 125, 8, 435, 1, 0},
        {"nine-ball, practice", 555, 222, 9, 66, 0, 0},
        {"pyramid, against the computer", 56, 320, 16, 250, 1, 3},
        {"three-ball, two players", 555, 125, 3, 435, 1, 0},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        CStartScreenRun run;
        const std::string strScript = ClickAt(c.x, c.y) + ClickAt(c.xKind, 453) + ClickAt(638, 451) +
                                      "seen Game started\nafter 0 close\nanswer ok\n";
        ASSERT_EQ(0, run.Run(strScript)) << run.Log();
        const std::string strLog = run.Log();
        EXPECT_NE(std::string::npos, strLog.find("Start screen: ended with 1\n")) << strLog;
        EXPECT_NE(std::string::npos, strLog.find("Game: type " + std::to_string(c.nGameType) + ", ")) << strLog;
        EXPECT_NE(std::string::npos, strLog.find("Game started")) << strLog;
        EXPECT_EQ(c.nGameType, IniInt(run, "GameType"));
        EXPECT_EQ(c.nCompetition, IniInt(run, "Competition Type"));
        if (c.nCompetition != 0)
        {
            EXPECT_EQ(c.nLevel2, IniInt(run, "Player level 2"));
        }
    }
}

/// A frame the script wrote: its pixels' red, green and blue, the frame's rows top first.
class CWrittenFrame
{
public:
    explicit CWrittenFrame(const std::string& strPng)
    {
        BYTE bAlpha = 0;
        m_bRead = LoadPngImage(strPng.c_str(), 0, m_aPixels, m_nWidth, m_nHeight, bAlpha) != 0;
    }
    bool IsRead() const { return m_bRead; }
    /// Red, green and blue of the pixel at (x, y) of the window's client area, under the menu bar's band.
    std::array<int, 3> At(int x, int y) const
    {
        const DWORD rgba =
            m_aPixels[static_cast<std::size_t>(y + MENU_BAR_HEIGHT) * m_nWidth + static_cast<std::size_t>(x)];
        return {static_cast<int>(rgba >> 24), static_cast<int>(rgba >> 16 & 0xFF), static_cast<int>(rgba >> 8 & 0xFF)};
    }

private:
    std::vector<DWORD> m_aPixels;
    UINT m_nWidth = 0, m_nHeight = 0;
    bool m_bRead = false;
};

int Difference(const std::array<int, 3>& a, const std::array<int, 3>& b)
{
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

TEST(ProgramStartScreenTest, EachButtonShowsTheWallOrFeltRoundItsCornersTheRackClearsItsTitleAndTheLinkTheEdge)
{
    CStartScreenRun run;
    const std::string strIni = (run.Program() / "Vorn.ini").string();
    WritePrivateProfileString("Settings", "FullScreen", "0", strIni.c_str());
    WritePrivateProfileString("Settings", "GameType", "8", strIni.c_str());
    const std::filesystem::path frames(VORN_TEST_OUTPUT_DIR);
    std::filesystem::create_directories(frames);
    const std::string strPng = (frames / "ProgramStartScreen.png").string();
    // The screen lies at the window's top left, in a window of 812 by 570.
    ASSERT_EQ(0, run.Run("dialog 1 png " + strPng + "\nafter 0 key press Escape\n")) << run.Log();
    const CWrittenFrame frame(strPng);
    ASSERT_TRUE(frame.IsRead()) << strPng;
    // A button's picture is a rectangle: its corners round the rounded panel show what lies beside
    // it, not a dark square.
    const RECT aButtons[] = {
        {56, 125, 251, 209},  {56, 222, 251, 306},  {56, 320, 251, 404},  {555, 125, 750, 209}, {555, 222, 750, 306},
        {555, 320, 750, 404}, {66, 453, 244, 493},  {250, 453, 428, 493}, {435, 453, 613, 493}, {638, 451, 788, 497},
        {402, 503, 542, 543}, {250, 503, 390, 543}, {25, 521, 185, 561},
    };
    for (const RECT& rc : aButtons)
    {
        SCOPED_TRACE(std::to_string(rc.left) + ", " + std::to_string(rc.top));
        const int nCorners = Difference(frame.At(rc.left, rc.top), frame.At(rc.left - 1, rc.top)) +
                             Difference(frame.At(rc.right - 1, rc.top), frame.At(rc.right, rc.top)) +
                             Difference(frame.At(rc.left, rc.bottom - 1), frame.At(rc.left - 1, rc.bottom - 1)) +
                             Difference(frame.At(rc.right - 1, rc.bottom - 1), frame.At(rc.right, rc.bottom - 1));
        EXPECT_LT(nCorners, 4 * 24) << strPng;
    }
    // The eight-ball rack's last row ends above the picture's title: the rows between are felt.
    constexpr POINT PICTURE_AT{304, 124};
    int nNotFelt = 0;
    for (int y = PICTURE_AT.y + 163; y < PICTURE_AT.y + 178; ++y)
        for (int x = PICTURE_AT.x + 40; x < PICTURE_AT.x + 170; ++x)
        {
            const std::array<int, 3> rgb = frame.At(x, y);
            nNotFelt += rgb[1] > rgb[0] + 20 && rgb[1] > rgb[2] + 20 ? 0 : 1;
        }
    EXPECT_EQ(0, nNotFelt) << strPng;
    // The club's page stands clear of the window's bottom edge: no brass of its frame in the last rows.
    int nBrass = 0;
    for (int y = 563; y < 570; ++y)
        for (int x = 40; x < 170; ++x)
            nBrass += frame.At(x, y)[0] > 120 ? 1 : 0;
    EXPECT_EQ(0, nBrass) << strPng;
}

TEST(ProgramStartScreenTest, LeaveEscapeAndTheWindowsCloseEndTheProgramWithoutAGame)
{
    // The window's close button, with the start screen holding the window, closes the screen as
    // Escape does.
    struct SCase
    {
        const char* szName;
        std::string strScript;
        int nResult; // the start screen's
    };
    const SCase aCases[] = {
        {"Leave", ClickAt(402, 503), 666},
        {"Escape", "dialog 1 key press Escape\n", 2},
        {"the window's close", "dialog 1 close\n", 2},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        CStartScreenRun run;
        ASSERT_EQ(0, run.Run(c.strScript)) << run.Log();
        const std::string strLog = run.Log();
        EXPECT_NE(std::string::npos, strLog.find("Start screen: ended with " + std::to_string(c.nResult) + "\n"))
            << strLog;
        EXPECT_EQ(std::string::npos, strLog.find("Game started")) << strLog;
    }
}

TEST(ProgramStartScreenTest, HelpButtonAndF1OpenTheHelpDialogAndTheScreenAnswersAfterIt)
{
    struct SCase
    {
        const char* szName;
        std::string strOpen;
    };
    const SCase aCases[] = {
        {"the help button, in view beside Leave", ClickAt(570, 503)},
        {"F1", "dialog 1 key press F1\n"},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        CStartScreenRun run;
        const std::string strScript = c.strOpen + "dialog 2 key press Escape\nwait Dialog 267: ended with 2\n"
                                                  "after 0 mouse down left 650 463\nafter 0 mouse up left 650 463\n"
                                                  "wait Game started\nafter 0 close\nanswer ok\n";
        ASSERT_EQ(0, run.Run(strScript)) << run.Log();
        const std::string strLog = run.Log();
        const std::size_t nHelp = strLog.find("Dialog 267: ended with 2\n");
        EXPECT_NE(std::string::npos, nHelp) << strLog;
        EXPECT_LT(nHelp, strLog.find("Start screen: ended with 1\n")) << strLog;
        EXPECT_NE(std::string::npos, strLog.find("Game started")) << strLog;
    }
}

TEST(ProgramStartScreenTest, AHelpPageNotFoundIsNamedAndTheScreenGoesOn)
{
    // Without the program folder's help page, the help dialog's button names the page sought.
    CStartScreenRun run;
    std::filesystem::remove_all(run.Program() / "Help");
    ASSERT_EQ(0, run.Run("dialog 1 key press F1\ndialog 2 key press Return\ndialog 2 key press Escape\n"
                         "wait Dialog 267: ended with 2\nafter 0 key press Escape\n"))
        << run.Log();
    const std::string strLog = run.Log();
    const std::size_t nMessage = strLog.find("Vorn: The help page ");
    EXPECT_NE(std::string::npos, nMessage) << strLog;
    EXPECT_NE(std::string::npos, strLog.find(" could not be opened.", nMessage)) << strLog;
    EXPECT_NE(std::string::npos, strLog.find("Start screen: ended with 2\n")) << strLog;
}

TEST(ProgramStartScreenTest, AHelpPageTheDesktopCannotShowIsNamedByItsPathOnThisSystem)
{
    // A desktop without a browser: its opener finds nothing to show the page with and says so.
    CStartScreenRun run;
    const std::filesystem::path opener = run.Root() / "no-browser.sh";
    std::ofstream(opener) << "#!/bin/sh\necho \"no method available for opening '$1'\" >&2\nexit 3\n";
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    run.SetVariable("VORN_OPENER", opener.string());
    ASSERT_EQ(0, run.Run("dialog 1 key press F1\ndialog 2 key press Return\nwait Dialog 267: ended with 1\n"
                         "after 0 key press Escape\n"))
        << run.Log();
    const std::string strLog = run.Log();
    const std::string strPage = (run.Program() / "Help" / "Help.htm").string();
    EXPECT_NE(std::string::npos,
              strLog.find("Vorn: The help page " + strPage + " could not be opened. Open that file in a web browser."))
        << strLog;
    EXPECT_NE(std::string::npos, strLog.find("Start screen: ended with 2\n")) << strLog;
}
TEST(ProgramStartScreenTest, AHelpPageOverAFullScreenGameAsksFirstAndOkGivesTheScreenUp)
{
    // A game running full screen, the start screen asked for with F2 and its help page opened: the
    // player is asked first; OK minimises the game's window for the page, Escape keeps the window
    // and opens nothing. Either way the start screen, left, hands the game back.
    struct SCase
    {
        const char* szName;
        const char* szAnswer;
        int nHelpResult;
        bool bMinimised;
    };
    const SCase aCases[] = {
        {"OK", "Return", 1, true},
        {"Escape", "Escape", 2, false},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        CProgramRun run(VORN_GAME_DIR "/Vorn", VORN_GAME_DIR);
        WritePrivateProfileString("Settings", "FullScreen", "1", (run.Program() / "Vorn.ini").string().c_str());
        const std::string strHelpEnd = "Dialog 267: ended with " + std::to_string(c.nHelpResult);
        const std::string strScript = std::string(AT_REST) +
                                      "after 0 key press F2\ndialog +1 key press Return\n"
                                      "dialog +1 key press F1\ndialog +1 key press Return\ndialog +1 key press " +
                                      c.szAnswer + "\nwait " + strHelpEnd +
                                      "\nafter 0 key press Escape\nwait Start screen: ended with 2\n"
                                      "after 0 close\nanswer ok\n";
        ASSERT_EQ(0, run.Run(strScript)) << run.Log();
        const std::string strLog = run.Log();
        const std::string strAsked = "Dialog 567: ended with " + std::to_string(c.nHelpResult);
        EXPECT_TRUE(HasLinesInOrder(strLog, {"Game started", strAsked, strHelpEnd, "Start screen: ended with 2"}))
            << strLog;
        EXPECT_EQ(c.bMinimised, strLog.find("Window: minimised\n") != std::string::npos) << strLog;
        if (c.bMinimised)
        {
            EXPECT_LT(strLog.find("Window: minimised\n"), strLog.find(strHelpEnd)) << strLog;
        }
    }
}
} // namespace
