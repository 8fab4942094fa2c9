// The start screen driven by clicks, keys and mouse moves on the headless backend, over the game's
// own template and pictures: game types and match kinds then Play, leaving, Escape, screens too
// small, the link's repeat guard and the trophies.
#include "app/StartDlg.h"

#include "AppFolder.h"
#include "GlobalState.h"
#include "fixtures/WaitFor.h"

#include "app/HelpDlg.h"
#include "app/MainFrame.h"
#include "app/SplashScreen.h"
#include "foundation/DialogResultMask.h"
#include "foundation/ErrorBox.h"
#include "foundation/Folders.h"
#include "foundation/Settings.h"
#include "gameflow/GameMode.h"
#include "platform/EnvScope.h"
#include "platform/mfc/AfxResource.h"
#include "platform/win32/Clock.h"
#include "platform/win32/Cursor.h"
#include "platform/win32/Desktop.h"
#include "platform/win32/KeyState.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Modules.h"
#include "platform/win32/Registry.h"
#include "platform/win32/Shell.h"
#include "platform/win32/Sync.h"
#include "platform/win32/WindowTable.h"
#include "ui/MessageDlg.h"
#include "ui/PanelFont.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
// What the player does next: each step runs from a message to a window of the test, which the
// dialog's loop dispatches after what the step before posted (one queue, in order), and the clock
// may stand still meanwhile.
constexpr UINT WM_NEXT_STEP = WM_USER + 900;
// Pending steps in run order. StepWindowProc takes them from the front, and TearDown and the
// resolution test clear any that are left.
std::vector<std::function<void()>> s_aSteps;
// Created in SetUp with no parent and destroyed in TearDown. Every WM_NEXT_STEP is posted to this
// window rather than to the dialog, so steps run even before the dialog has a handle.
HWND s_hStepWindow = nullptr;

// Runs exactly one step per WM_NEXT_STEP. It posts the next WM_NEXT_STEP only after the step has
// posted its own input, so the dialog handles that input before the following step looks at the
// result. With no steps left it does nothing, which makes a stale WM_NEXT_STEP harmless.
LRESULT StepWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg != WM_NEXT_STEP)
        return ::DefWindowProc(hWnd, uMsg, wParam, lParam);
    if (s_aSteps.empty())
        return 0;
    // Copied rather than referenced, because the erase on the next line would leave a reference to
    // the front element dangling.
    const std::function<void()> fnStep = s_aSteps.front();
    s_aSteps.erase(s_aSteps.begin());
    fnStep();
    // The chain stops after the last step, so a run ends only when some step closes the dialog.
    if (!s_aSteps.empty())
        ::PostMessage(s_hStepWindow, WM_NEXT_STEP, 0, 0);
    return 0;
}

/// The game's library, a program folder of the test's own, a parent window, a desktop of 1024 by
/// 768 and the registry in the test's folder.
class StartDlgTest : public ::testing::Test
{
protected:
    // Members are built in declaration order, and m_folder is declared before m_config. Its path
    // therefore exists when XDG_CONFIG_HOME is pointed at its "config" subfolder. Moving m_config
    // above m_folder would read an unbuilt member.
    StartDlgTest() : m_config("XDG_CONFIG_HOME", (m_folder.Folder().Path() / "config").c_str()) {}

    void SetUp() override
    {
        // The dialog templates, strings, pictures and cursors all come from this library. If it
        // fails to load, ASSERT_NE ends SetUp and the test body is skipped.
        m_hLibrary = LoadLibrary(VORN_GAME_DIR "/VornRes.dll");
        ASSERT_NE(nullptr, m_hLibrary);
        // MFC then looks up resources in the loaded library instead of the test executable.
        AfxSetResourceHandle(m_hLibrary);
        // Kept so that TearDown can put back whatever desktop size was in force, since some tests
        // shrink it.
        m_rcDesktop = GetDesktopWindowRect();
        SetDesktopWindowRect(RECT{0, 0, 1024, 768});
        WNDCLASS wc;
        wc.lpfnWndProc = &::DefWindowProc;
        wc.lpszClassName = "StartDlgTestParent";
        RegisterClass(&wc);
        // A full-desktop popup that serves only as the dialogs' parent. Its procedure is
        // DefWindowProc, so a WM_CLOSENOW posted to it stays in its queue for ParentAskedToClose
        // to find.
        ASSERT_TRUE(m_parent.CreateEx(0, "StartDlgTestParent", "", WS_POPUP, 0, 0, 1024, 768, nullptr, nullptr));
        wc.lpfnWndProc = &StepWindowProc;
        wc.lpszClassName = "StartDlgTestSteps";
        RegisterClass(&wc);
        // A 1 by 1 hidden popup whose only job is to carry WM_NEXT_STEP messages.
        s_hStepWindow =
            CreateWindowEx(0, "StartDlgTestSteps", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, s_hStepWindow);
        // Every test starts from default settings with AI level 5 and an empty dialog OK mask. The
        // first test expects that level 5 to reappear as the second player's level.
        g_Settings.SetDefaults();
        g_Settings.m_nAIDefaultLevel = 5;
        g_nDialogOkMask = 0;
    }
    void TearDown() override
    {
        // Undoes SetUp roughly in reverse. Clearing the steps first keeps a leftover lambda from
        // running, with dangling captures, under the next test.
        s_aSteps.clear();
        SetMessageBoxHandler(nullptr);
        m_parent.DestroyWindow();
        ::DestroyWindow(s_hStepWindow);
        SetDesktopWindowRect(m_rcDesktop);
        AfxSetResourceHandle(nullptr);
        FreeLibrary(m_hLibrary);
        // Reset because the game-type test sets it to 0x20 before each run.
        g_nGameMode = 0;
    }

    /// Runs the dialog with the steps; its result.
    INT_PTR Run(CDialog& dlg, std::vector<std::function<void()>> aSteps)
    {
        // The first WM_NEXT_STEP is queued before DoModal. It is dispatched by the dialog's own
        // modal loop, so the first step already sees the dialog created and initialised.
        s_aSteps = std::move(aSteps);
        ::PostMessage(s_hStepWindow, WM_NEXT_STEP, 0, 0);
        return dlg.DoModal();
    }
    // Presses and releases the left button at the centre of control nId. For a rect from (10, 20)
    // to (110, 52) that gives x 60, y 36, packed by MAKELPARAM with x in the low word.
    static void Click(const CDialog& dlg, int nId)
    {
        RECT rc;
        ASSERT_TRUE(::GetWindowRect(dlg.GetDlgItem(nId), &rc)); // in the dialog's client area
        const LPARAM lParam = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
        ::PostMessage(dlg.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, lParam);
        ::PostMessage(dlg.m_hWnd, WM_LBUTTONUP, 0, lParam);
    }
    // Posts only the key-down, with lParam 0 and no key-up. The dialog is expected to act on
    // WM_KEYDOWN alone.
    static void Key(const CDialog& dlg, int nKey)
    {
        ::PostMessage(dlg.m_hWnd, WM_KEYDOWN, static_cast<WPARAM>(nKey), 0);
    }
    /// Whether a close request reached the parent (taken from its queue).
    bool ParentAskedToClose()
    {
        MSG msg;
        // PM_REMOVE takes the request out of the queue, so a second call returns false. The loops
        // call this at the end of each case to start the next with an empty queue.
        return PeekMessage(&msg, m_parent.m_hWnd, WM_CLOSENOW, WM_CLOSENOW, PM_REMOVE) != FALSE;
    }
    // Reads Vorn.ini from the test's own program folder, where the dialog saves the settings.
    std::string IniText() const { return m_folder.Folder().Read("Vorn.ini"); }
    static void SetProductValue(const char* szName, DWORD dwType, const void* pData, DWORD nSize)
    {
        HKEY hKey = nullptr;
        // Creates the key if it is missing. A failed ASSERT here returns only from this helper,
        // not from the calling test.
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Tamberlin\\Vorn", 0, nullptr, 0,
                                                KEY_ALL_ACCESS, nullptr, &hKey, nullptr));
        // Callers pass sizeof of a char array, so a string's size includes its terminating null.
        RegSetValueEx(hKey, szName, 0, dwType, static_cast<const BYTE*>(pData), nSize);
        RegCloseKey(hKey);
    }

    // Declared first, so it is built before, and destroyed after, every other member.
    const CLiveSettingsRestore m_settings;
    CAppFolder m_folder;
    CEnvScope m_config;
    HMODULE m_hLibrary = nullptr;
    RECT m_rcDesktop{};
    // Created in SetUp and destroyed in TearDown. Each dialog under test is given it as parent.
    CWnd m_parent;
};

TEST_F(StartDlgTest, EachGameTypeAndMatchKindThenPlayWritesTheSettings)
{
    // The button that picks a match kind, with the competition type and second-player level
    // expected after Play.
    struct SKind
    {
        int nButton;
        int nCompetition;
        int nLevel2;
    };
    // Button 1124 expects competition 0 and leaves level 2 at its preset 3. Button 1125 expects
    // competition 1 and level 5, the AI default set in SetUp. Button 1126 expects competition 1
    // and level 0.
    const SKind aKinds[] = {{1124, 0, 3}, {1125, 1, 5}, {1126, 1, 0}};
    for (const SStartGameRow& row : START_GAME_ROWS)
        for (const SKind& kind : aKinds)
        {
            SCOPED_TRACE(testing::Message() << "type " << row.nGameType << ", match button " << kind.nButton);
            // These presets differ from most expected outcomes, so each check shows that the
            // dialog wrote the value. Game mode 0x20 must come back as 0.
            g_Settings.m_nGameType = 3;
            g_Settings.m_nCompetitionType = 1;
            g_Settings.m_nPlayerLevel1 = 2;
            g_Settings.m_nPlayerLevel2 = 3;
            g_nGameMode = 0x20;
            g_nDialogOkMask = 0;
            CStartDlg dlg(&m_parent);
            // The third step runs before Play, to show that clicking a game-type button stores its
            // type and shows its row at once. Clicking 1056 then ends the dialog with IDOK.
            const INT_PTR nResult = Run(dlg, {[&] { Click(dlg, row.nButtonId); }, [&] { Click(dlg, kind.nButton); },
                                              [&]
                                              {
                                                  EXPECT_EQ(row.nGameType, g_Settings.m_nGameType);
                                                  EXPECT_EQ(StartRowOfGameType(row.nGameType), dlg.GetShownRow());
                                                  Click(dlg, 1056);
                                              }});
            EXPECT_EQ(IDOK, nResult);
            EXPECT_EQ(row.nGameType, g_Settings.m_nGameType);
            EXPECT_EQ(kind.nCompetition, g_Settings.m_nCompetitionType);
            // For competition 0 the preset level 1 stays 2. For the other kinds it becomes 0.
            EXPECT_EQ(kind.nCompetition == 0 ? 2 : 0, g_Settings.m_nPlayerLevel1) << "practice keeps the levels";
            EXPECT_EQ(kind.nLevel2, g_Settings.m_nPlayerLevel2);
            EXPECT_EQ(0u, g_nGameMode);
            EXPECT_TRUE(IsStartDlgOk());
            // Both values must also reach the ini file, not only g_Settings.
            EXPECT_NE(std::string::npos, IniText().find("GameType=" + std::to_string(row.nGameType)));
            EXPECT_NE(std::string::npos, IniText().find("Competition Type=" + std::to_string(kind.nCompetition)));
            // Play starts a game, so unlike leaving it posts no close request to the parent.
            EXPECT_FALSE(ParentAskedToClose());
        }
}

TEST_F(StartDlgTest, LeaveAndEscapeAskTheMainWindowToCloseAndEnterPlays)
{
    struct SCase
    {
        const char* szName;
        std::function<void(CStartDlg&)> fnDo;
        INT_PTR nResult;
        bool bClose;
    };
    // Each case has one action, the dialog result it should give, and whether the parent should
    // receive WM_CLOSENOW.
    const SCase aCases[] = {
        {"leave", [](CStartDlg& dlg) { Click(dlg, 1051); }, START_LEAVE, true},
        {"escape", [](CStartDlg& dlg) { Key(dlg, VK_ESCAPE); }, IDCANCEL, true},
        {"enter presses Play, which has the focus", [](CStartDlg& dlg) { Key(dlg, VK_RETURN); }, IDOK, false}};
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        // Removed first, so the existence check below proves that this case saved the settings
        // itself.
        std::filesystem::remove(m_folder.Folder().Path() / "Vorn.ini");
        CStartDlg dlg(&m_parent);
        EXPECT_EQ(c.nResult, Run(dlg, {[&] { c.fnDo(dlg); }}));
        EXPECT_EQ(c.bClose, ParentAskedToClose());
        // Whichever way the dialog closes, it must not be left blinking.
        EXPECT_FALSE(dlg.IsBlinking());
        EXPECT_TRUE(std::filesystem::exists(m_folder.Folder().Path() / "Vorn.ini")) << "the settings were saved";
    }
}

TEST_F(StartDlgTest, AScreenUnder800By600ShowsTheBoxAndAsksToQuitWithZero)
{
    std::vector<std::string> aBoxes;
    // Records each box as "caption: text" and answers OK, so no real box blocks the run.
    SetMessageBoxHandler(
        [&](const SMessageBoxRequest& request)
        {
            aBoxes.push_back(request.strCaption + ": " + request.strText);
            return IDOK;
        });
    struct SCase
    {
        LONG nWidth, nHeight;
        bool bRefused;
    };
    // The cases straddle the limit one dimension at a time. Width 799 and height 599 are each
    // refused on their own, and exactly 800 by 600 is accepted.
    for (const SCase& c : {SCase{799, 600, true}, SCase{800, 599, true}, SCase{800, 600, false}})
    {
        SCOPED_TRACE(testing::Message() << c.nWidth << " x " << c.nHeight);
        aBoxes.clear();
        SetDesktopWindowRect(RECT{0, 0, c.nWidth, c.nHeight});
        CStartDlg dlg(&m_parent);
        // Escape is queued either way. When the screen is accepted it closes the dialog, and the
        // result is IDCANCEL in both cases.
        const INT_PTR nResult = Run(dlg, {[&] { Key(dlg, VK_ESCAPE); }});
        MSG msg;
        // Looks on any window, since a quit request is a thread message. Removing it also keeps it
        // from ending a later modal loop.
        const bool bQuit = PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
        // When the screen was refused, the Escape step may still be pending. Clearing it makes the
        // leftover WM_NEXT_STEP a no-op instead of a call on a destroyed dialog.
        s_aSteps.clear();
        EXPECT_EQ(IDCANCEL, nResult);
        EXPECT_EQ(c.bRefused, bQuit);
        if (bQuit)
        {
            // The refusal asks to quit with exit code 0.
            EXPECT_EQ(0u, msg.wParam);
        }
        ASSERT_EQ(c.bRefused ? 1u : 0u, aBoxes.size());
        if (c.bRefused)
        {
            EXPECT_EQ("Unsupported Resolution: The minimum resolution for this game is 800x600 with 16bit color depth "
                      "or 32bit color depth.",
                      aBoxes[0]);
            EXPECT_FALSE(ParentAskedToClose()) << "no leave steps";
        }
        // Drains any close request so the next desktop size starts clean.
        ParentAskedToClose();
    }
}

TEST_F(StartDlgTest, TwoLinkClicksWithinASecondOpenTheAddressOnce)
{
    const std::string strRecorder = m_folder.Folder().File("recorder.sh");
    // The opener script exits 0 without opening anything. The test counts only how often it is
    // started.
    m_folder.Folder().Write("recorder.sh", "#!/bin/sh\nexit 0\n");
    std::filesystem::permissions(strRecorder, std::filesystem::perms::owner_all);
    CEnvScope opener("VORN_OPENER", strRecorder.c_str());
    const char szUrl[] = "http://vorn.invalid/club";
    SetProductValue("LAUNCHURL", REG_SZ, szUrl, sizeof(szUrl));
    // Fixes the clock at 1000 ms, so the only time that passes is what the steps advance.
    CTestClockScope clock(1000);
    const int nBefore = GetOpenerStartCount();
    CStartDlg dlg(&m_parent);
    std::vector<int> aCounts;
    const auto Count = [&] { aCounts.push_back(GetOpenerStartCount() - nBefore); };
    // Each count is taken at the start of the following step, after the dialog has handled the
    // previous click. The comma operator keeps the order: count, then move the clock, then click.
    // The second click comes 1000 ms after the first; the third comes 1001 ms after the first.
    Run(dlg, {[&] { Click(dlg, 1061); }, [&] { Count(), clock.Advance(1000), Click(dlg, 1061); },
              [&] { Count(), clock.Advance(1), Click(dlg, 1061); }, [&] { Count(), Key(dlg, VK_ESCAPE); }});
    EXPECT_EQ((std::vector<int>{1, 1, 2}), aCounts) << "a click 1000 ms after is ignored, 1001 ms after opens";
}

TEST_F(StartDlgTest, TheClubsPageOpensItsOwnAddressAndNamesItWhenNothingCanShowIt)
{
    const std::string strRecord = m_folder.Folder().File("opened.txt");
    const std::string strRecorder = m_folder.Folder().File("recorder.sh");
    // This opener writes its first argument, the address it was given, to opened.txt.
    m_folder.Folder().Write("recorder.sh", "#!/bin/sh\nprintf '%s' \"$1\" > " + strRecord + "\n");
    const std::string strNoBrowser = m_folder.Folder().File("no-browser.sh");
    // This opener fails with status 3, standing for a desktop with nothing to show the page.
    m_folder.Folder().Write("no-browser.sh", "#!/bin/sh\nexit 3\n");
    for (const std::string& strScript : {strRecorder, strNoBrowser})
        std::filesystem::permissions(strScript, std::filesystem::perms::owner_all);
    const char szUrl[] = "http://vorn.invalid/club";
    SetProductValue("LAUNCHURL", REG_SZ, szUrl, sizeof(szUrl));
    struct SCase
    {
        const char* szName;
        std::string strOpener;
        std::string strOpened; // what the opener was given, "" for nothing
        std::string strError;  // the error box, "" for none
    };
    const SCase aCases[] = {
        {"a browser shows it", strRecorder, szUrl, ""},
        {"no browser: the address is named", strNoBrowser, "",
         "The club's page http://vorn.invalid/club could not be opened. Open that address in a web browser."},
    };
    // One fixed clock serves both cases. The advance at the end of each case is what keeps the
    // second click from counting as a repeat of the first.
    CTestClockScope clock(1000);
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        // Removed so that a record from the first case cannot pass for the second.
        std::filesystem::remove(strRecord);
        CEnvScope opener("VORN_OPENER", c.strOpener.c_str());
        std::vector<std::string> aErrors;
        // Collects error box texts instead of showing them. It is reset after the run so no
        // handler holds captures from this loop body.
        SetErrorBoxHandler([&](const char* szText) { aErrors.emplace_back(szText); });
        CStartDlg dlg(&m_parent);
        Run(dlg, {[&] { Click(dlg, 1061); }, [&] { Key(dlg, VK_ESCAPE); }});
        SetErrorBoxHandler({});
        EXPECT_EQ(c.strError.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.strError}, aErrors);
        // With no record file the opener was never given anything, which compares equal to "".
        EXPECT_EQ(c.strOpened, std::filesystem::exists(strRecord) ? m_folder.Folder().Read("opened.txt") : "");
        clock.Advance(2000); // the next case's click is not a repeat
        ParentAskedToClose();
    }
}

TEST_F(StartDlgTest, TrophiesShowPerTypeAndAFullColumnEarnsTheTrophy)
{
    struct SCase
    {
        const char* szName;
        int anValues[6];
        int nTrophyBefore;
        int nTrophyAfter;
    };
    // Each case gives the six per-row trophy values, the overall trophy before opening, and the
    // trophy expected after the dialog closes.
    const SCase aCases[] = {{"none", {0, 0, 0, 0, 0, 0}, 0, 0},
                            {"all firsts", {1, 4, 5, 7, 1, 1}, 0, 1},
                            {"all seconds and firsts: the second wins", {4, 4, 4, 7, 4, 4}, 0, 2},
                            {"all thirds", {7, 7, 7, 7, 7, 7}, 1, 3},
                            {"one short keeps the old trophy", {7, 7, 7, 7, 7, 0}, 1, 1},
                            {"out of range counts as none", {8, -1, 3, 3, 3, 3}, 0, 0}};
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        // Copies all six values over the settings' trophy array, which must hold at least six
        // entries.
        std::copy(std::begin(c.anValues), std::end(c.anValues), std::begin(g_Settings.m_anTrophies));
        g_Settings.m_nTrophy = c.nTrophyBefore;
        CStartDlg dlg(&m_parent);
        std::vector<bool> aShown;
        Run(dlg, {[&]
                  {
                      // The six trophy controls have consecutive ids starting at 1183, one per
                      // row. Visibility is read while the dialog is open, before Enter closes it.
                      for (int r = 0; r < 6; ++r)
                          aShown.push_back(::IsWindowVisible(dlg.GetDlgItem(1183 + r)) != FALSE);
                      Key(dlg, VK_RETURN);
                  }});
        EXPECT_EQ(c.nTrophyAfter, g_Settings.m_nTrophy);
        ASSERT_EQ(6u, aShown.size());
        for (int r = 0; r < 6; ++r)
        {
            // A row shows its trophy exactly when its value lies in 1 to 7. The case with 8 and -1
            // shows that values on both sides of the range hide it.
            EXPECT_EQ(c.anValues[r] >= 1 && c.anValues[r] <= 7, aShown[static_cast<std::size_t>(r)]) << "row " << r;
        }
    }
}

TEST_F(StartDlgTest, EachGameTypesDescriptionFitsItsFourLinesInsideTheGreenPanel)
{
    // The description is written 220 pixels wide below the picture; the panel's frame leaves room
    // for four of its lines.
    CPanelFont font;
    // The same heavy 16 font the panel text uses, selected into a memory DC so DrawText measures
    // with it.
    font.SetHeavy16();
    HDC hDC = CreateCompatibleDC(nullptr);
    HGDIOBJ hOld = SelectObject(hDC, font.GetSafeHandle());
    RECT rcLine{0, 0, 220, 0};
    // With top 0, DT_CALCRECT leaves one line's height in bottom. "Ag" includes both an ascender
    // and a descender.
    DrawText(hDC, "Ag", 2, &rcLine, DT_CALCRECT | DT_SINGLELINE);
    // Six strings, ids 134, 136, 138, 140, 142 and 144, each measured wrapped at the same width.
    for (UINT nId = 134; nId <= 144; nId += 2)
    {
        char szText[1024] = {};
        ASSERT_GT(LoadString(m_hLibrary, nId, szText, sizeof szText), 0) << nId;
        RECT rc{0, 0, 220, 0};
        DrawText(hDC, szText, static_cast<int>(std::strlen(szText)), &rc, DT_CALCRECT | DT_WORDBREAK);
        // For example, a text that wraps to five lines of 19 pixels gives 95, which is more than 4
        // times 19, or 76, and fails.
        EXPECT_LE(rc.bottom, 4 * rcLine.bottom) << szText;
    }
    // The old object is put back before the DC is deleted, so the font is not deleted while still
    // selected.
    SelectObject(hDC, hOld);
    DeleteDC(hDC);
}

TEST_F(StartDlgTest, OpensWithTheSettingsMatchKindAndFollowsTheMouseOverTheGameTypes)
{
    // Competition 1 with second level 0 is the same pair that button 1126 writes in the first
    // test. Here it must be read back as MatchTwoPlayers.
    g_Settings.m_nCompetitionType = 1;
    g_Settings.m_nPlayerLevel2 = 0;
    g_Settings.m_nGameType = 33; // not one of the six: no row is selected
    const DWORD dwNoLink = 0;
    // A SHOWLINK value of 0 in the registry must hide the link control 1061.
    SetProductValue("SHOWLINK", REG_DWORD, &dwNoLink, sizeof(dwNoLink));
    CStartDlg dlg(&m_parent);
    int nKind = -1;
    std::vector<int> aRows;
    bool bLinkShown = true;
    // Moves the mouse to 2 pixels inside the top-left corner of a control, not to its centre.
    const auto MoveTo = [&](int nId)
    {
        RECT rc{};
        ::GetWindowRect(dlg.GetDlgItem(nId), &rc);
        ::PostMessage(dlg.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(rc.left + 2, rc.top + 2));
    };
    // The first step reads the state as the dialog opened and then clicks game type 1119. The
    // later steps hover over 1117 and then over 1056, recording the shown row after each.
    Run(dlg, {[&]
              {
                  nKind = dlg.GetMatchKind();
                  bLinkShown = ::IsWindowVisible(dlg.GetDlgItem(1061)) != FALSE;
                  aRows.push_back(dlg.GetShownRow());
                  Click(dlg, 1119);
              },
              [&] { aRows.push_back(dlg.GetShownRow()), MoveTo(1117); },
              [&] { aRows.push_back(dlg.GetShownRow()), MoveTo(1056); },
              [&] { aRows.push_back(dlg.GetShownRow()), Key(dlg, VK_ESCAPE); }});
    EXPECT_EQ(CStartDlg::MatchTwoPlayers, nKind);
    EXPECT_FALSE(bLinkShown);
    // Hovering over a game type shows its row. Moving off the game types brings back the row that
    // was clicked.
    EXPECT_EQ((std::vector<int>{-1, 3, 1, 3}), aRows) << "none, nine ball, American under the mouse, nine ball again";
}

TEST_F(StartDlgTest, TheMouseOverHelpShowsTheGamesHandAndOverTheOtherButtonsTheSystemsHand)
{
    CStartDlg dlg(&m_parent);
    struct SSeen
    {
        int nId;
        HCURSOR hCursor = nullptr;
    };
    // Help, then Play, then Help again, to check that the cursor changes back as well as forward.
    std::vector<SSeen> aSeen = {{1132}, {1056}, {1132}};
    SIZE help{};
    std::vector<std::function<void()>> aSteps;
    // Step i records the cursor left by step i-1's move, then moves to the centre of control i.
    // The index is captured by value because the loop variable changes before the steps run.
    for (std::size_t i = 0; i < aSeen.size(); ++i)
        aSteps.push_back(
            [&, i]
            {
                if (i > 0)
                    aSeen[i - 1].hCursor = GetCursor();
                RECT rc{};
                ::GetWindowRect(dlg.GetDlgItem(aSeen[i].nId), &rc);
                ::PostMessage(dlg.m_hWnd, WM_MOUSEMOVE, 0,
                              MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2));
            });
    // The last step records the cursor from the final move. It also reads Help's size while the
    // dialog still exists.
    aSteps.push_back(
        [&]
        {
            aSeen.back().hCursor = GetCursor();
            RECT rc{};
            ::GetWindowRect(dlg.GetDlgItem(1132), &rc);
            help = SIZE{rc.right - rc.left, rc.bottom - rc.top};
            Key(dlg, VK_ESCAPE);
        });
    Run(dlg, aSteps);
    // The game's own hand cursor, resource 369 in the library, compared by handle with what
    // GetCursor returned.
    const HCURSOR hGameHand = LoadCursor(m_hLibrary, MAKEINTRESOURCE(369));
    ASSERT_NE(nullptr, hGameHand);
    EXPECT_EQ(hGameHand, aSeen[0].hCursor) << "over Help";
    EXPECT_EQ(LoadCursor(nullptr, IDC_HAND), aSeen[1].hCursor) << "over Play";
    EXPECT_EQ(hGameHand, aSeen[2].hCursor) << "over Help again";
    EXPECT_EQ(100, help.cx) << "Help is drawn from its picture, and sized to it";
    EXPECT_EQ(32, help.cy);
}

TEST_F(StartDlgTest, HelpOpensTheFirstPageFoundAndNamesOneNotFoundOrNotOpened)
{
    const CTempFolder& folder = m_folder.Folder();
    const std::string strRecord = folder.File("opened.txt");
    // The record is written to a .part file and then renamed. WaitFor can therefore see the file
    // only once its whole content is in place, never half-written.
    folder.Write("recorder.sh", "#!/bin/sh\nprintf '%s' \"$1\" > " + strRecord + ".part && mv " + strRecord + ".part " +
                                    strRecord + "\n");
    std::filesystem::permissions(folder.File("recorder.sh"), std::filesystem::perms::owner_all);
    // The desktop's opener without a browser: it starts, finds nothing to show a page with and fails.
    const std::string strNoBrowser = folder.File("no-browser.sh");
    folder.Write("no-browser.sh", "#!/bin/sh\nexit 3\n");
    std::filesystem::permissions(strNoBrowser, std::filesystem::perms::owner_all);
    // Both paths use backslashes and are compared with the ini value, while the files on disk are
    // created with forward slashes.
    const CString strDefault = GetProgramFolder() + "Help\\Help.htm";
    const CString strOwn = GetProgramFolder() + "Mine\\Page.htm";
    struct SCase
    {
        const char* szName;
        CString strKept;                 // the ini file's "Help"
        std::vector<std::string> aFiles; // pages that exist
        const char* szOpener;            // "" for the recorder
        std::string strOpened;           // the file the opener is given, "" for none
        CString strKeptAfter;
        std::string strError; // the error box's text, after the path
        INT_PTR nResult;
    };
    // The kept page is preferred when it exists; otherwise the default; otherwise the artwork
    // folder's page. The first page found replaces the ini's "Help" value. When none exists, the
    // kept value stays and the dialog stays open.
    const SCase aCases[] = {
        {"the kept page", strOwn, {"Mine/Page.htm", "Help/Help.htm"}, "", "Mine/Page.htm", strOwn, "", IDOK},
        {"the kept page gone: the default", strOwn, {"Help/Help.htm"}, "", "Help/Help.htm", strDefault, "", IDOK},
        {"only the artwork folder's",
         strOwn,
         {"Artwork/Help/Help.htm"},
         "",
         "Artwork/Help/Help.htm",
         GetDefaultArtworkFolder() + "Help\\Help.htm",
         "",
         IDOK},
        {"none: named, the dialog stays",
         strOwn,
         {},
         "",
         "",
         strOwn,
         folder.File("Mine/Page.htm") + " could not be opened.",
         IDCANCEL},
        {"no opener: named",
         strDefault,
         {"Help/Help.htm"},
         "/nonexistent/opener",
         "",
         strDefault,
         folder.File("Help/Help.htm") + " could not be opened.",
         IDOK},
        {"an opener with nothing to show it: named",
         strDefault,
         {"Help/Help.htm"},
         strNoBrowser.c_str(),
         "",
         strDefault,
         folder.File("Help/Help.htm") + " could not be opened.",
         IDOK},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        // Every case starts with none of the three page folders, so only its own aFiles exist.
        for (const char* szFolder : {"Mine", "Help", "Artwork"})
            std::filesystem::remove_all(folder.Path() / szFolder);
        std::filesystem::remove(strRecord);
        for (const std::string& strFile : c.aFiles)
        {
            std::filesystem::create_directories((folder.Path() / strFile).parent_path());
            folder.Write(strFile, "<html></html>");
        }
        WriteArtworkIniString("Help", c.strKept);
        // An empty szOpener means the recorder. The scope sets VORN_OPENER for this case only.
        const CEnvScope opener("VORN_OPENER", *c.szOpener != '\0' ? c.szOpener : folder.File("recorder.sh").c_str());
        std::vector<std::string> aErrors;
        SetErrorBoxHandler([&](const char* szText) { aErrors.emplace_back(szText); });
        CHelpDlg dlg(&m_parent);
        // The dialog closes with IDOK once it has a page to hand to an opener, even if the opener
        // then fails. When no page exists, only the Escape step closes it, giving IDCANCEL.
        const INT_PTR nResult = Run(dlg, {[&] { Click(dlg, IDC_OPEN_HELP); }, [&] { Key(dlg, VK_ESCAPE); }});
        SetErrorBoxHandler({});
        EXPECT_EQ(c.nResult, nResult);
        EXPECT_STREQ(c.strKeptAfter.GetString(), GetArtworkIniString("Help").GetString());
        ASSERT_EQ(c.strError.empty() ? 0U : 1U, aErrors.size());
        if (!c.strError.empty())
        {
            // Every help error begins with this phrase and goes on to name the page's full path.
            EXPECT_EQ(0U, aErrors[0].find("The help page ")) << aErrors[0];
            EXPECT_NE(std::string::npos, aErrors[0].find(c.strError)) << aErrors[0];
        }
        // The opener is not waited for: its record comes when it has run.
        if (!c.strOpened.empty())
            WaitFor([&] { return std::filesystem::exists(strRecord); });
        // The opener receives the page's full path in the test folder, for example the test folder
        // followed by "Help/Help.htm".
        EXPECT_EQ(c.strOpened.empty() ? "" : (folder.Path() / c.strOpened).string(),
                  std::filesystem::exists(strRecord) ? folder.Read("opened.txt") : "");
    }
}

TEST_F(StartDlgTest, TheSplashEndsWhenTheScreenOpensAndAStopBeforeItRunsEndsItToo)
{
    // The screen stops the splash as it opens: the thread has ended before the player does anything.
    StartSplashScreen();
    // Starting the splash sets g_pSplashThread, which the waits below need.
    ASSERT_NE(nullptr, g_pSplashThread);
    CStartDlg dlg(&m_parent);
    DWORD dwWait = WAIT_TIMEOUT;
    const INT_PTR nResult = Run(dlg, {[] {}, // the screen's own stop, posted as it opened, comes first
                                      [&]
                                      {
                                          // Bounded wait: if the splash thread has not ended,
                                          // dwWait stays WAIT_TIMEOUT and the check below fails
                                          // instead of hanging.
                                          dwWait = WaitForSingleObject(g_pSplashThread->m_hThread, TEST_WAIT_BOUND_MS);
                                          Key(dlg, VK_ESCAPE);
                                      }});
    EXPECT_EQ(IDCANCEL, nResult);
    EXPECT_EQ(WAIT_OBJECT_0, dwWait);
    // Joining returns the splash thread's exit code.
    EXPECT_EQ(SPLASH_EXIT_CODE, JoinSplashScreen());

    // A thread stopped as soon as it is started (its id is given before it runs) ends before it
    // shows anything; a second stop and a join with no thread do nothing.
    StartSplashScreen();
    StopSplashScreen();
    StopSplashScreen();
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(g_pSplashThread->m_hThread, TEST_WAIT_BOUND_MS));
    EXPECT_EQ(SPLASH_EXIT_CODE, JoinSplashScreen());
    // A join also clears the thread pointer, so the later stop and join find no thread.
    EXPECT_EQ(nullptr, g_pSplashThread);
    StopSplashScreen();
    // With no thread, the join returns 0.
    EXPECT_EQ(0u, JoinSplashScreen());
}

TEST_F(StartDlgTest, AMessageDialogOpenWhenTheSplashComesUpIsBroughtBackInFrontOfIt)
{
    // An error shown while start-up goes on: the splash's thread brings its window up after the
    // box opened, and takes the foreground as it does.
    CErrorDlg box("The splash must not hide this.", &m_parent);
    bool bSplashUp = false;
    bool bBoxInFront = false;
    Run(box, {[&]
              {
                  StartSplashScreen();
                  bSplashUp = WaitFor([] { return IsSplashShown(); });
                  // Waits, within its bound, for the box to be foreground again after the splash
                  // has come up.
                  bBoxInFront = WaitFor([&] { return GetForegroundWindow() == box.m_hWnd; });
                  StopSplashScreen();
                  // Stopped and joined before Escape, so no splash thread outlives the box or this
                  // test.
                  JoinSplashScreen();
                  Key(box, VK_ESCAPE);
              }});
    EXPECT_TRUE(bSplashUp);
    EXPECT_TRUE(bBoxInFront) << "the box keeps the keys and stays in sight";
}
} // namespace

// Needs no fixture: it calls NextPluginGameType directly, with no dialog, library or desktop.
TEST(StartDlgPluginGamesTest, MoreGamesGoesThroughThePlugInsGamesAndRoundAgain)
{
    struct SCase
    {
        const char* szName;
        int nChosen;
        std::vector<int> anTypes;
        int nNext;
    };
    // A type outside the list gives the first plug-in type. A type in the list gives the one after
    // it, wrapping from the last back to the first. A single entry gives itself, and an empty list
    // gives 0.
    const SCase aCases[] = {
        {"a built-in game: the first plug-in's", 8, {42, 45}, 42},
        {"the first: the second", 42, {42, 45}, 45},
        {"the last: the first again", 45, {42, 45}, 42},
        {"one plug-in: itself", 42, {42}, 42},
        {"no plug-in: none", 8, {}, 0},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(c.nNext, NextPluginGameType(c.nChosen, c.anTypes));
    }
}
