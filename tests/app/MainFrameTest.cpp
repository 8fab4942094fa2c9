/*
 * Tests the main frame's behaviour: the screen saver is switched off while a frame lives, focus
 * loss and gain save and restore the global game mode word, the window class is registered once,
 * players are set up from settings, and the window is placed after an environment change.
 * CTestFrame only makes the protected focus handlers callable. The focus and screen saver tests
 * change process-wide state, so each puts it back before it ends.
 */
#include "app/MainFrame.h"

#include "foundation/Settings.h"
#include "platform/win32/SystemParameters.h"

#include <gtest/gtest.h>

namespace
{
class CTestFrame : public CMainFrame
{
public:
    using CMainFrame::OnKillFocus;
    using CMainFrame::OnSetFocus;
};

BOOL ScreenSaverActive()
{
    // Starts at -1 so that a failed query matches neither TRUE nor FALSE and fails the
    // comparisons.
    BOOL bActive = -1;
    SystemParametersInfo(SPI_GETSCREENSAVEACTIVE, 0, &bActive, 0);
    return bActive;
}

TEST(MainFrameTest, ScreenSaverIsOffWhileTheFrameLivesAndComesBackAsItWas)
{
    for (const BOOL bBefore : {TRUE, FALSE})
    {
        SCOPED_TRACE(bBefore);
        SystemParametersInfo(SPI_SETSCREENSAVEACTIVE, static_cast<UINT>(bBefore), nullptr, 0);
        {
            CTestFrame frame;
            EXPECT_FALSE(ScreenSaverActive());
        }
        // The frame's destructor must restore whichever state was found, so both TRUE and FALSE
        // are tried.
        EXPECT_EQ(bBefore, ScreenSaverActive());
    }
    // Leaves the screen saver on, whatever it was before the test.
    SystemParametersInfo(SPI_SETSCREENSAVEACTIVE, TRUE, nullptr, 0);
}

TEST(MainFrameTest, RegainedFocusRestoresOnlyAModeSavedWhenItWent)
{
    struct SCase
    {
        const char* szName;
        DWORD dwAtLoss;    // the word when the focus goes
        DWORD dwWhileAway; // what the game made of it meanwhile
        DWORD dwAfterGain; // the word once the focus is back
    };
    // The first case's word comes back over the game's change; in the second nothing was saved, so
    // the game's later word stands.
    const SCase aCases[] = {
        {"aiming comes back", 0x20 | gmStartupFlag, 0x1000, 0x20 | gmStartupFlag},
        {"no mode: nothing was saved, nothing is put back", 0x10002, 0x20, 0x20},
        {"waiting keeps its word", modeWaiting, modeWaiting | 0x2, modeWaiting | 0x2},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        CTestFrame frame;
        g_nGameMode = c.dwAtLoss;
        frame.OnKillFocus(nullptr);
        g_nGameMode = c.dwWhileAway;
        frame.OnSetFocus(nullptr);
        EXPECT_EQ(c.dwAfterGain, g_nGameMode);
    }
    // Clears the global so the last case's word does not reach later tests.
    g_nGameMode = 0;
}

TEST(MainFrameTest, WindowClassIsRegisteredOnceAndItsNameNeverWritten)
{
    const char szName[] = "Vorn class";
    EXPECT_STREQ("Vorn class", RegisterWindowClass(szName));
    EXPECT_STREQ("Vorn class", RegisterWindowClass(szName)) << "an existing class is used as it is";
    // Checked after both calls, to show the buffer given was never written.
    EXPECT_STREQ("Vorn class", szName);
}
TEST(MainFrameTest, PlayersAreSetUpFromTheSettings)
{
    struct SCase
    {
        const char* szName;
        int nCompetition;
        const char *szName1, *szName2;
        int nLevel2;
        const char *szExpected1, *szExpected2;
        BOOL bSecondDead;
    };
    const SCase aCases[] = {
        {"practice: the second is absent", 0, "Ann", "Bob", 0, "Ann", " ", TRUE},
        {"two players", 1, "Ann", "Bob", 0, "Ann", "Bob", FALSE},
        {"same names are told apart", 1, "Ann", "Ann", 0, "Ann(1)", "Ann(2)", FALSE},
        {"practice keeps a same name", 0, "Ann", "Ann", 0, "Ann", " ", TRUE},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        CSettings settings;
        settings.m_nCompetitionType = c.nCompetition;
        settings.m_strPlayer1 = c.szName1;
        settings.m_strPlayer2 = c.szName2;
        settings.m_nPlayerLevel1 = 0;
        settings.m_nPlayerLevel2 = c.nLevel2;
        CPlayer first, second;
        // The second starts dead, so practice must leave it dead and a two-player game must revive
        // it.
        second.SetDead();
        SetUpPlayers(first, second, settings);
        EXPECT_EQ(CString(c.szExpected1), first.GetNameRef());
        EXPECT_EQ(CString(c.szExpected2), second.GetNameRef());
        EXPECT_EQ(c.bSecondDead, second.IsDead());
        EXPECT_FALSE(first.IsDead());
        EXPECT_EQ(0, first.GetGames());
    }
}
} // namespace

namespace
{
TEST(MainFrameTest, EnvironmentChangePlacesTheWindow)
{
    struct SCase
    {
        const char* szName;
        RECT rcWindow;
        BOOL bFullScreen;
        RECT rcExpected;
    };
    // A 1024 x 768 screen.
    const SCase aCases[] = {
        {"full screen takes the whole screen", {10, 20, 500, 400}, TRUE, {0, 0, 1024, 768}},
        {"the frame's size stays", {5, 6, 817, 576}, FALSE, {5, 6, 817, 576}},
        {"larger stays", {0, 0, 1000, 700}, FALSE, {0, 0, 1000, 700}},
        {"too narrow: centred at the frame's size", {5, 6, 816, 700}, FALSE, {106, 99, 918, 669}},
        {"too low: centred at the frame's size", {5, 6, 1000, 575}, FALSE, {106, 99, 918, 669}},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        const RECT rc = PlaceEnvironmentWindow(c.rcWindow, c.bFullScreen, 1024, 768);
        EXPECT_EQ(c.rcExpected.left, rc.left);
        EXPECT_EQ(c.rcExpected.top, rc.top);
        EXPECT_EQ(c.rcExpected.right, rc.right);
        EXPECT_EQ(c.rcExpected.bottom, rc.bottom);
    }
}
} // namespace
