// The main window's commands through the real path: WM_COMMAND and the panels' WM_USER+5 sent to
// a started frame on the headless display, checked on the settings file, the game-mode word, the
// questions asked and the messages posted.
#include "tests/app/AppFolder.h"
#include "tests/app/FrameScope.h"
#include "tests/app/GlobalState.h"
#include "tests/platform/EnvScope.h"
#include "tests/ui/DialogDriver.h"

#include "app/CommandLine.h"
#include "app/FrameHud.h"
#include "app/MainFrame.h"
#include "app/StartDlg.h"
#include "foundation/DialogResultMask.h"
#include "foundation/Folders.h"
#include "foundation/Matrix.h"
#include "foundation/Settings.h"
#include "gameflow/CallShotState.h"
#include "gameflow/CuePlacement.h"
#include "gameflow/FlowCamera.h"
#include "gameflow/GameFlow.h"
#include "media/MusicPlayer.h"
#include "platform/mfc/AfxResource.h"
#include "platform/mfc/FileDialog.h"
#include "platform/mfc/WinApp.h"
#include "platform/win32/Clock.h"
#include "platform/win32/Desktop.h"
#include "platform/win32/Files.h"
#include "platform/win32/KeyState.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Modules.h"
#include "platform/win32/Paths.h"
#include "platform/win32/Profile.h"
#include "platform/win32/SystemParameters.h"
#include "render/CameraFlight.h"
#include "render/D3DFramework.h"
#include "render/Environment3D.h"
#include "render/SceneObject.h"
#include "render/TableSpace.h"
#include "simulation/BallEngine.h"
#include "simulation/CallRecord.h"
#include "simulation/PhysicsCoefficients.h"
#include "simulation/Referee.h"
#include "simulation/ShotInfo.h"
#include "ui/ClickPanels.h"
#include "ui/ControlBar.h"
#include "ui/GameWidgets.h"
#include "ui/MessageDlg.h"
#include "ui/SetupDlg.h"
#include "ui/TextMessages.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace
{
/// How a test answers one of the game's message dialogs.
enum class EAnswer
{
    // Step sends Enter for this on the start screen and clicks IDOK on a message dialog; any other
    // dialog gets Escape whatever the answer.
    Ok,
    // Escape on whichever dialog is open. Answer also pads the list with this value, so dialogs
    // beyond the listed answers are closed rather than left waiting.
    Cancel,
    // Step clicks control 4 for this on a message dialog. On the start screen it falls to the
    // Escape branch, the same as Cancel.
    Third // the exit choice's third button
};

/// The kind of a message dialog, as the tests name it.
std::string KindOf(CMessageDlg& dlg)
{
    // The casts are tried in this order and the first match names the kind. A message dialog of a
    // class not listed is noted as "other", so a test expecting a listed kind fails on it.
    if (dynamic_cast<CMsgNewGameDlg*>(&dlg) != nullptr)
        return "new game";
    if (dynamic_cast<CMsgSureDlg*>(&dlg) != nullptr)
        return "sure";
    if (dynamic_cast<CMsgExitDlg*>(&dlg) != nullptr)
        return "exit";
    if (dynamic_cast<CMsgDlg299*>(&dlg) != nullptr)
        return "card";
    return "other";
}

// Compares all four edges, for the cursor clip rectangles read back with GetClipCursor in the
// activation checks.
bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

/// No call of the shot is left for the next case.
void EndCall()
{
    // The call-shot state and call records are globals that outlive each CStartedFrame. They are
    // cleared after every case so the next frame starts without a call in progress. Deleting a
    // null pointer does nothing, so this is safe to run whether or not the case made a call.
    delete g_pCallShotState;
    g_pCallShotState = nullptr;
    ResetCallRecords();
}

/// The dialog open now: the active window, else the window of the control with the focus.
CDialog* OpenDialog()
{
    // The three handles are tried in order: the active window, the focused control's window, then
    // that control's parent. The parent covers the case where a control inside the dialog holds
    // the focus while the dialog itself is not the active window. Handles that map to no CDialog
    // wrapper are passed over.
    for (const HWND hWnd : {GetActiveWindow(), GetFocus(), GetParent(GetFocus())})
        if (auto* pDlg = dynamic_cast<CDialog*>(vorn_detail::WindowFromHandle(hWnd)))
            return pDlg;
    // Callers read null as no dialog open: Step then only advances the driver, and the test steps
    // record that nothing was shown.
    return nullptr;
}

/// A started frame in a program folder of its own, with the game's library for its dialogs, and
/// the game-mode word and the dialogs' answers under the test's control.
class CStartedFrame
{
public:
    /// bGameSounds: the game's own sound library beside the program.
    explicit CStartedFrame(bool bGameSounds = false)
    {
        // The artwork library goes into this frame's own program folder before the frame starts,
        // so the frame finds it at start-up.
        m_app.AddArtworkLibrary();
        // Only the refusal-sound test asks for this. It needs the game's sound library beside the
        // program so that a slot for sound 3020 exists.
        if (bGameSounds)
            std::filesystem::copy_file(VORN_GAME_DIR "/VornWave.dll", m_app.Folder().File("VornWave.dll"));
        // Restored in the destructor, so a case's settings changes do not reach the next case or
        // test.
        m_oldSettings = g_Settings;
        g_Settings = CSettings(); // as the program holds them before it reads its file
        g_Settings.m_strIniFilePath = GetIniFilePath();
        g_Settings.m_nFullScreen = 0; // the game starts in a window of the frame's size

        // The frame is started only after the settings above are in place, so it starts windowed
        // and with its settings file in this folder. Creating it any earlier would start it from
        // whatever g_Settings held before.
        m_pScope = std::make_unique<CFrameScope>(true);
        // The game's resource library is loaded after the frame starts and set as the resource
        // handle, so dialogs opened by commands take their templates from it. A load failure shows
        // only through Started(), because a constructor cannot use gtest's ASSERT.
        m_hGameLibrary = LoadLibrary(VORN_GAME_DIR "/VornRes.dll");
        AfxSetResourceHandle(m_hGameLibrary);
    }
    // The order of teardown matters. The environment-change hook is cleared first because tests
    // install lambdas that capture locals by reference, and those locals may already be gone when
    // the frame closes. The frame is destroyed before the library its dialogs came from is freed.
    ~CStartedFrame()
    {
        CMainFrame::SetEnvironmentChangeForTests(nullptr);
        m_pScope.reset();
        AfxSetResourceHandle(nullptr);
        FreeLibrary(m_hGameLibrary);
        // The game-mode words and developer flag are globals that tests set directly. They are
        // zeroed so the next frame starts from a clear mode word.
        g_nGameMode = 0;
        g_nPrevGameMode = 0;
        g_bDeveloperMode = FALSE;
        g_Settings = m_oldSettings;
        // The mouse area and the control bar are the program's own widgets: a drag or press a test
        // began is not left for the next frame.
        g_mouseArea.SetArmed(0);
        // Cleared field by field, like the arming above, because these widgets are globals and not
        // part of the frame scope.
        g_mouseArea.m_nRightDragActive = 0;
        g_mouseArea.m_bPressed = 0;
        g_controlBar.m_bPressed = 0;
        g_controlBar.m_nInputLocked = 0;
    }
    // The destructor frees the library and restores the globals, so a copy would do both a second
    // time.
    CStartedFrame(const CStartedFrame&) = delete;
    CStartedFrame& operator=(const CStartedFrame&) = delete;

    // Valid only while the scope holds a created frame; tests check Started() before using it.
    CMainFrame& Frame() const { return *m_pScope->m_pFrame; }
    HWND Window() const { return m_pScope->m_hWnd; }
    // All three conditions must hold: the scope created the window, the game reports itself
    // started, and the resource library loaded. Each test asserts this before touching the frame.
    bool Started() const { return m_pScope->m_bCreated && Frame().IsGameStarted() && m_hGameLibrary != nullptr; }
    // SendMessage runs the handler synchronously, including any modal dialog it opens. The
    // dialogs' answers must therefore be queued with Answer or CDialogDriver::Play before this
    // call.
    void Command(UINT nID) const { SendMessage(Window(), WM_COMMAND, nID, 0); }
    void Panel(int nCode, bool bChecked = false) const
    {
        // The panel code goes in the low bits of wParam, with PANEL_CHECKED ORed in for a ticked
        // box, and lParam is 0. The English-marker test sends WM_PANELCOMMAND itself so that it
        // can put an offset in lParam.
        SendMessage(Window(), WM_PANELCOMMAND, static_cast<WPARAM>(nCode) | (bChecked ? PANEL_CHECKED : 0), 0);
    }
    /// The message dialogs the frame opens from now on are answered in this order (a dialog beyond
    /// them is cancelled), each noted by its kind in m_aAsked.
    void Answer(const std::vector<EAnswer>& aAnswers)
    {
        // One step is built per listed answer plus two extra Cancel steps. For example, {Ok, Ok}
        // becomes Ok, Ok, Cancel, Cancel, so up to two unexpected dialogs are escaped instead of
        // blocking the command in a modal loop.
        std::vector<std::function<void()>> aSteps;
        for (size_t i = 0; i < aAnswers.size() + 2; ++i)
            aSteps.emplace_back([this, eAnswer = i < aAnswers.size() ? aAnswers[i] : EAnswer::Cancel]
                                { Step(eAnswer); });
        // The steps are handed to the driver before the command runs; each one handles whichever
        // dialog is open when its turn comes.
        CDialogDriver::Play(std::move(aSteps));
    }
    /// A key of the settings as the file holds it (-1 when it holds none).
    static int Saved(const char* szKey)
    {
        // The value is read from the file rather than from g_Settings, so it checks what was
        // actually saved. The -1 default tells a missing key apart from a saved 0.
        return static_cast<int>(GetPrivateProfileInt("Settings", szKey, -1, GetIniFilePath().GetString()));
    }

    // Tests compare the whole sequence, so both the order and the number of dialogs shown are
    // checked.
    std::vector<std::string> m_aAsked; // the kinds of the dialogs shown

private:
    // The start screen is checked before message dialogs, and all other dialogs come last. When
    // nothing is open, nothing is noted and the step is still used up.
    void Step(EAnswer eAnswer)
    {
        if (auto* pStart = dynamic_cast<CStartDlg*>(OpenDialog()))
        {
            // Enter plays; Escape leaves.
            m_aAsked.emplace_back("start");
            // The start screen is answered with keys: Ok plays with Enter, while Cancel and Third
            // both leave with Escape.
            CDialogDriver::Key(*pStart, eAnswer == EAnswer::Ok ? VK_RETURN : VK_ESCAPE);
            CDialogDriver::Next();
            return;
        }
        // May be null when the open dialog is the options screen, a file chooser or nothing at
        // all; those fall to the branch below.
        CMessageDlg* pDlg = CMessageDlg::GetOpen();
        if (pDlg != nullptr)
        {
            m_aAsked.push_back(KindOf(*pDlg));
            // Cancel uses the Escape key rather than a button, so it goes through the dialog's own
            // cancel handling.
            if (eAnswer == EAnswer::Cancel)
                CDialogDriver::Key(*pDlg, VK_ESCAPE);
            else
                CDialogDriver::ClickControl(*pDlg, eAnswer == EAnswer::Ok ? IDOK : 4);
        }
        else if (CDialog* pOther = OpenDialog(); pOther != nullptr)
        {
            // Any other dialog is noted by its kind and left with Escape.
            m_aAsked.emplace_back(dynamic_cast<CSetupDlg*>(pOther) != nullptr ? "options" : "dialog");
            // Escape is sent whatever answer was listed, so for such a dialog the listed answer
            // only holds its place in the order.
            CDialogDriver::Key(*pOther, VK_ESCAPE);
        }
        // Every path that does not return early reaches this, so the following answer waits for
        // the next dialog shown.
        CDialogDriver::Next();
    }

    // Declared first, so the program folder is built before the frame and destroyed after every
    // other member, outliving the frame that uses it.
    CAppFolder m_app;
    CSettings m_oldSettings; // the test's changes are not left for the next
    // Held by pointer so the destructor can close the frame at a chosen point, before the library
    // is freed, rather than in member order.
    std::unique_ptr<CFrameScope> m_pScope;
    HMODULE m_hGameLibrary = nullptr;
    CDialogDriver m_driver;
};

// Each case starts its own frame, puts the four keys at 0 in the file, sets the mode word and
// sends one command. It then checks the key in the file, the option bits and the mode word. For
// example, the head line with mode 0 writes HeadLine=1 and sets bit 0x40, while with gmInputOff it
// writes nothing and leaves the mode word as it was.
TEST(FrameCommandsTest, SettingsCommandsSaveOnlyWhenTheirRuleAllows)
{
    struct SCase
    {
        const char* szName;
        DWORD dwMode;
        int nCompetition;
        UINT nID;
        const char* szKey;
        int nExpected;      // the key in the file afterwards (each starts at 0)
        DWORD dwOptionWord; // the frame's option word afterwards
        DWORD dwModeAfter;  // the game-mode word afterwards
    };
    // The overhead cases show both directions. From mode 0 the toggle writes 1 and starts a camera
    // flight. From gmKeepView it writes 0 and also ends in modeCameraFlight, because the camera
    // flies back.
    const SCase aCases[] = {
        {"head line", 0, 1, ID_TOGGLE_HEAD_LINE, "HeadLine", 1, 0x40, 0},
        {"head line refused during text input", gmInputOff, 1, ID_TOGGLE_HEAD_LINE, "HeadLine", 0, 0, gmInputOff},
        {"ball path", 0, 1, ID_TOGGLE_BALL_PATH, "BallPath1", 1, 0x80, 0},
        {"ball path refused while calling the shot", modeCallShot, 1, ID_TOGGLE_BALL_PATH, "BallPath1", 0, 0,
         modeCallShot},
        {"ball path refused in competition 2", 0, 2, ID_TOGGLE_BALL_PATH, "BallPath1", 0, 0, 0},
        {"short path: its first entry runs once", gmInputOff, 1, ID_TOGGLE_SHORT_PATH, "ShortPath1", 1, 0, gmInputOff},
        {"overhead view: the flight to it starts", 0, 1, ID_TOGGLE_OVERHEAD, "OverHead View", 1, 0, modeCameraFlight},
        {"back from the overhead view", gmKeepView, 1, ID_TOGGLE_OVERHEAD, "OverHead View", 0, 0, modeCameraFlight},
        {"overhead view refused during text input", gmInputOff, 1, ID_TOGGLE_OVERHEAD, "OverHead View", 0, 0,
         gmInputOff},
        {"option 4 is only the frame's", 0, 1, ID_TOGGLE_OPTION4, "HeadLine", 0, 0x4, 0},
    };
    // A new frame per case, so the option word and the speed or view state from one case cannot
    // carry into the next.
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        CStartedFrame frame;
        ASSERT_TRUE(frame.Started());
        // All four keys are zeroed and saved together, so every nExpected of 0 means the command
        // wrote nothing.
        g_Settings.m_nHeadLine = g_Settings.m_nBallPath1 = g_Settings.m_nShortPath1 = g_Settings.m_nOverHeadView = 0;
        g_Settings.m_nCompetitionType = c.nCompetition;
        g_Settings.Save();
        // Set after the frame has started and the settings are saved, so neither start-up nor Save
        // can overwrite the mode the case needs.
        g_nGameMode = c.dwMode;
        frame.Command(c.nID);
        EXPECT_EQ(c.nExpected, CStartedFrame::Saved(c.szKey));
        // The mask keeps only the bits these commands touch: 0x4, 0x40 and 0x80. Other option bits
        // set at start-up do not affect the comparison.
        EXPECT_EQ(c.dwOptionWord, frame.Frame().GetOptionWord() & (0x4 | 0x40 | 0x80));
        EXPECT_EQ(c.dwModeAfter, g_nGameMode);
    }
}

// Slower halves the speed and faster doubles it, and the factor is held between 0.125 and 4.
// Traced from 1.0: 0.5, 0.25, 0.125, then 0.125 again at the floor. Back up it goes 0.25, 0.5, 1,
// 2, 4, and stays at 4 at the ceiling.
TEST(FrameCommandsTest, SpeedFactorStaysBetweenAnEighthAndFour)
{
    CStartedFrame frame;
    ASSERT_TRUE(frame.Started());
    EXPECT_DOUBLE_EQ(1.0, frame.Frame().GetSpeedFactor());
    const std::pair<UINT, double> aSteps[] = {
        {ID_SLOWER, 0.5}, {ID_SLOWER, 0.25}, {ID_SLOWER, 0.125}, {ID_SLOWER, 0.125}, {ID_FASTER, 0.25},
        {ID_FASTER, 0.5}, {ID_FASTER, 1.0},  {ID_FASTER, 2.0},   {ID_FASTER, 4.0},   {ID_FASTER, 4.0}};
    for (const auto& [nID, dExpected] : aSteps)
    {
        frame.Command(nID);
        EXPECT_DOUBLE_EQ(dExpected, frame.Frame().GetSpeedFactor());
    }
}

// Each command is sent in one mode word and the resulting word is compared exactly. Stop clears
// gmRobotStroke but keeps gmShotRunning so the shot is still judged. Pass-turn and the recommended
// shot start a camera flight, and reset-camera clears only gmKeepView.
TEST(FrameCommandsTest, DisabledCommandsLeaveTheGameModeWordAlone)
{
    struct SCase
    {
        const char* szName;
        DWORD dwMode;
        UINT nID;
        DWORD dwExpected;
    };
    const SCase aCases[] = {
        {"the computer's stroke never runs", modeAim, ID_COMPUTER_STROKE, modeAim},
        {"stop ends the computer's stroke, its shot left to be judged", modeAim | gmShotRunning | gmRobotStroke,
         ID_STOP_ACTION, modeAim | gmShotRunning},
        {"stop refused during text input", modeAim | gmShotRunning | gmInputOff, ID_STOP_ACTION,
         modeAim | gmShotRunning | gmInputOff},
        {"stop playback refused without a shot", modeAim, ID_STOP_PLAYBACK, modeAim},
        {"pass the turn", modeAim, ID_PASS_TURN, modeCameraFlight},
        {"pass the turn refused while calling", modeCallShot, ID_PASS_TURN, modeCallShot},
        {"reset camera clears the kept view", modeAim | gmKeepView, ID_RESET_CAMERA, modeAim},
        {"the recommended shot flies to the computer's aim", modeAim, ID_CALL_SHOT, modeCameraFlight},
        {"the recommended shot refused with the cue ball in hand", modeBallInHand, ID_CALL_SHOT, modeBallInHand},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        CStartedFrame frame;
        ASSERT_TRUE(frame.Started());
        // Game type 15 and competition 1 are set after the frame starts, giving every case the
        // same rules.
        g_Settings.m_nGameType = 15;
        g_Settings.m_nCompetitionType = 1;
        g_nGameMode = c.dwMode;
        frame.Command(c.nID);
        EXPECT_EQ(c.dwExpected, g_nGameMode);
    }
}

// The checkbox state and the starting values decide what is written. Camera motion, starting at 1,
// becomes 0 when checked and 2 when unchecked. Draw level, starting at 128, becomes 255 when
// checked and 0 when unchecked. The aim-view codes 22 to 24 set the mode field, except when
// g_nPrevGameMode holds ball in hand, which the result then keeps.
TEST(FrameCommandsTest, PanelCommandsActOnTheirCodeAndCheckBox)
{
    struct SCase
    {
        const char* szName;
        DWORD dwMode, dwPrevMode;
        int nCode;
        bool bChecked;
        const char* szKey; // null: only the mode word is checked
        int nExpected;
        DWORD dwExpectedMode;
    };
    const SCase aCases[] = {
        {"camera motion checked", 0, 0, 12, true, "Camera Motion", 0, 0},
        {"camera motion unchecked", 0, 0, 12, false, "Camera Motion", 2, 0},
        {"specular checked", 0, 0, 16, true, "Specular", 1, 0},
        {"detail level checked", 0, 0, 17, true, "DrawLevel", 255, 0},
        {"detail level unchecked", 0, 0, 17, false, "DrawLevel", 0, 0},
        {"head line", 0, 0, 15, false, "HeadLine", 1, 0},
        {"head line refused during text input", gmInputOff, 0, 15, false, "HeadLine", 0, gmInputOff},
        {"placing the cue ball", modeAim, 0, 20, false, nullptr, 0, modePlaceCueBall},
        {"placing refused at game end", modeAim | gmGameOver, 0, 20, false, nullptr, 0, modeAim | gmGameOver},
        {"aim view", modeElevation, 0, 22, false, nullptr, 0, modeAim},
        {"second aim view", modeAim, 0, 23, false, nullptr, 0, modeElevation},
        {"third aim view", modeAim, 0, 24, false, nullptr, 0, modeEnglish},
        {"aim views keep ball in hand", modeAim, modeBallInHand, 23, false, nullptr, 0, modeBallInHand},
        {"a code without a row", modeAim, 0, 11, true, nullptr, 0, modeAim},
        {"the demo rack aims in the light-editing mode", modeElevation, 0, 40, false, nullptr, 0,
         modeAim | gmLightEdit},
        {"the pause", modeAim, 0, 60, false, nullptr, 0, modeWaiting},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        CStartedFrame frame;
        ASSERT_TRUE(frame.Started());
        // Each starting value differs from every value a case expects, so a missing write shows:
        // camera motion 1 against 0 or 2, and draw level 128 against 0 or 255.
        g_Settings.m_nCameraMotion = 1;
        g_Settings.m_nSpecular = g_Settings.m_nHeadLine = 0;
        g_Settings.m_nDrawLevel = 128;
        g_Settings.m_nCompetitionType = 1;
        g_Settings.Save();
        g_nGameMode = c.dwMode;
        // Only the ball-in-hand case sets this. The other cases leave it 0, so the aim views take
        // effect.
        g_nPrevGameMode = c.dwPrevMode;
        frame.Panel(c.nCode, c.bChecked);
        // Cases that only change the mode word have no key to read back.
        if (c.szKey != nullptr)
        {
            EXPECT_EQ(c.nExpected, CStartedFrame::Saved(c.szKey));
        }
        EXPECT_EQ(c.dwExpectedMode, g_nGameMode);
    }
}

// Each toggle writes both g_Settings and the file. The level goes from 128 to 0, then 255, then 0,
// so a partial level counts as on and the first press turns it off.
TEST(FrameCommandsTest, KeyGSwitchesTheRoomsDetailFullyOffAndOnAndKeepsIt)
{
    CStartedFrame frame;
    ASSERT_TRUE(frame.Started());
    g_Settings.m_nDrawLevel = 128; // partly on: G turns it off
    g_Settings.Save();
    for (const int nExpected : {0, 255, 0})
    {
        frame.Frame().ToggleDrawLevel();
        EXPECT_EQ(nExpected, g_Settings.m_nDrawLevel);
        EXPECT_EQ(nExpected, CStartedFrame::Saved("DrawLevel"));
    }
}

// Each case answers the sure question and, if one follows, the exit or new-game question. Traced
// results: OK on sure closes the window. Cancel then OK gives the match up, so the window stays
// and the second player is credited the match goal of 5. Cancel then Third closes the window.
// Without the start-up flag, the control bar's press is let go and the pause picture is hidden.
TEST(FrameCommandsTest, ExitFollowsEachAnswer)
{
    using enum EAnswer;
    struct SCase
    {
        const char* szName;
        DWORD dwMode;
        std::vector<EAnswer> aAnswers;
        std::vector<std::string> aAsked;
        bool bClosed;   // the window is gone once the posted messages ran
        bool bExiting;  // the two seconds of "Terminating" run
        bool bReleased; // the control bar's press let go and the pause picture hidden
    };
    const SCase aCases[] = {
        {"sure: closes at once", gmStartupFlag, {Ok}, {"sure"}, true, false, false},
        {"not sure, game over: closes", gmStartupFlag | gmGameOver, {Cancel}, {"sure"}, true, false, false},
        {"not sure, gives the match up", gmStartupFlag, {Cancel, Ok}, {"sure", "exit"}, false, true, false},
        {"not sure, leaves at once", gmStartupFlag, {Cancel, Third}, {"sure", "exit"}, true, false, false},
        {"not sure, stays", gmStartupFlag, {Cancel, Cancel}, {"sure", "exit"}, false, false, false},
        {"not sure, game over without the start-up flag: a new game is asked",
         gmGameOver,
         {Cancel, Cancel},
         {"sure", "new game"},
         false,
         false,
         true},
        {"not sure, no start-up flag: the bar let go", 0, {Cancel}, {"sure"}, false, false, true},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        CStartedFrame frame;
        ASSERT_TRUE(frame.Started());
        // The match goal of 5 is what the second player's points must show when the match is given
        // up.
        g_Settings.m_nGameType = 3;
        g_Settings.m_nCompetitionType = 1;
        g_Settings.SetMatchGoal(5);
        g_nGameMode = c.dwMode;
        // The bar pressed when the exit was chosen from its menu, over the paused game.
        g_controlBar.m_bPressed = 1;
        // Shown alongside the pressed bar so the cases can check whether the exit hid it again.
        g_pausedPanel.Show();
        // Answers are queued first because the command below opens its dialogs modally and returns
        // only after they close.
        frame.Answer(c.aAnswers);
        frame.Command(ID_EXIT_GAME);
        // Closing happens through posted messages, so they are pumped before IsWindow is checked.
        Pump();
        EXPECT_EQ(c.aAsked, frame.m_aAsked);
        EXPECT_EQ(c.bClosed, !IsWindow(frame.Window()));
        // Once the window is gone there is no frame whose bar, panel or points can be read.
        if (c.bClosed)
            continue;
        EXPECT_EQ(c.bReleased ? 0 : 1, g_controlBar.m_bPressed);
        EXPECT_EQ(!c.bReleased, g_pausedPanel.IsVisible());
        g_controlBar.m_bPressed = 0;
        // Points are 0 unless the match was given up, in which case the match goal of 5 goes to
        // the second player.
        EXPECT_EQ(c.bExiting ? 5 : 0, frame.Frame().GetGameFlow().Player2().GetPoints())
            << "the match goal goes to the other";
    }
}

// Cancel on sure and OK on exit give the match up. For the next two seconds the frame still draws
// and asks for nothing. After that, OnFrame returns false and posts exactly one WM_CLOSENOW per
// tick until the window closes.
TEST(FrameCommandsTest, AGivenUpMatchShowsTwoSecondsThenAsksEachTickToClose)
{
    CStartedFrame frame;
    ASSERT_TRUE(frame.Started());
    g_Settings.m_nCompetitionType = 1;
    g_nGameMode = modeAim | gmStartupFlag;
    g_TextMessages.AddText("Foul! Ball in hand.", nullptr, MESSAGE_FOREVER, 0);
    frame.Answer({EAnswer::Cancel, EAnswer::Ok});
    frame.Command(ID_EXIT_GAME);
    ASSERT_EQ((std::vector<std::string>{"sure", "exit"}), frame.m_aAsked);
    // The screen says so for the two seconds, the texts before it gone.
    ASSERT_NE(nullptr, g_TextMessages.GetHeadText());
    EXPECT_STREQ("  Terminating...  ", g_TextMessages.GetHeadText());
    // The clock stands where the match was given up, give or take the moment since.
    CTestClockScope clock(timeGetTime());
    // Removes and counts only WM_CLOSENOW messages for any window, so each call sees just the
    // requests made since the previous call.
    const auto closeRequests = []
    {
        int n = 0;
        MSG msg;
        while (PeekMessage(&msg, nullptr, WM_CLOSENOW, WM_CLOSENOW, PM_REMOVE))
            ++n;
        return n;
    };
    EXPECT_TRUE(frame.Frame().OnFrame()) << "the scene is still drawn";
    EXPECT_EQ(0, closeRequests());
    // 2100 ms is just past the two seconds of "Terminating", so the very next tick is the first
    // one that asks to close.
    clock.Advance(2100);
    for (int nTick = 1; nTick <= 2; ++nTick)
    {
        SCOPED_TRACE(nTick);
        EXPECT_FALSE(frame.Frame().OnFrame());
        EXPECT_EQ(1, closeRequests()) << "one request a tick until the window is gone";
    }
    // The counted requests were removed from the queue, so one is posted and pumped here to
    // actually close the window.
    frame.Frame().PostMessage(WM_CLOSENOW);
    Pump();
    EXPECT_FALSE(IsWindow(frame.Window()));
    // The text list is global and outlives the frame, so its texts are cleared here.
    g_TextMessages.Clear();
}

// The first player's games start at 3. Cancel on the question leaves the games and the start-up
// flag alone. OK then Play on the start screen resets the games to 0 and clears the flag. OK then
// Escape resets the games but keeps the flag, and posts a close request to the window.
TEST(FrameCommandsTest, NewGameAsksThenRunsTheStartScreen)
{
    using enum EAnswer;
    struct SCase
    {
        const char* szName;
        std::vector<EAnswer> aAnswers;
        std::vector<std::string> aAsked;
        int nGames;         // the first player's games after the command
        DWORD dwMode;       // the game-mode word's flags after it
        bool bCloseRequest; // the window asked to close
    };
    const SCase aCases[] = {
        {"not agreed: nothing changes", {Cancel}, {"new game"}, 3, gmStartupFlag, false},
        {"played: a new game from a clear mode word", {Ok, Ok}, {"new game", "start"}, 0, 0, false},
        {"left on the start screen: the mode word kept", {Ok, Cancel}, {"new game", "start"}, 0, gmStartupFlag, true},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        CStartedFrame frame;
        ASSERT_TRUE(frame.Started());
        frame.Frame().GetGameFlow().Player1().SetGames(3);
        g_nGameMode = modeAim | gmStartupFlag;
        frame.Answer(c.aAnswers);
        frame.Command(ID_NEW_GAME);
        EXPECT_EQ(c.aAsked, frame.m_aAsked);
        EXPECT_EQ(c.nGames, frame.Frame().GetGameFlow().Player1().GetGames());
        // Only the start-up flag is compared; the rest of the mode word differs between cases.
        EXPECT_EQ(c.dwMode, g_nGameMode & gmStartupFlag);
        MSG msg;
        // PM_REMOVE takes the request out of the queue, so it is not left for the frame's
        // teardown.
        EXPECT_EQ(c.bCloseRequest, PeekMessage(&msg, frame.Window(), WM_CLOSENOW, WM_CLOSENOW, PM_REMOVE) != FALSE);
    }
}

TEST(FrameCommandsTest, RulesShowTheCardOfTheGameType)
{
    // Type 0 is included as the case with no card: nothing is asked, but the texts are still
    // expected to be cleared.
    for (const int nGameType : {3, 8, 9, 15, 16, 17, 18, 0})
    {
        SCOPED_TRACE(nGameType);
        CStartedFrame frame;
        ASSERT_TRUE(frame.Started());
        frame.Frame().GetGameFlow().CreateReferee(nGameType);
        g_nGameMode = modeAim;
        // Shown forever, so only the command itself can clear it.
        g_TextMessages.AddText("a text the card hides", nullptr, MESSAGE_FOREVER, 0);
        ClipCursor(nullptr); // as a dialog leaves it
        frame.Answer({EAnswer::Cancel});
        frame.Command(ID_SHOW_RULES);
        EXPECT_EQ(nGameType == 0 ? std::vector<std::string>{} : std::vector<std::string>{"card"}, frame.m_aAsked);
        EXPECT_TRUE(g_TextMessages.IsEmpty()) << "the card clears the texts";
        RECT rcClip{};
        GetClipCursor(&rcClip);
        // The command is expected to confine the cursor again, so the clip no longer matches the
        // free desktop rectangle.
        EXPECT_NE(GetDesktopWindowRect(), rcClip) << "aiming takes the cursor back into the view";
        // The cursor is freed for the next game type and for the tests that follow.
        ClipCursor(nullptr);
    }
}

// The developer level commands are ID_DEVELOPER_LEVEL_0 plus the level. Without developer mode the
// level stays 0 and the mode stays modeAim. With it, a non-zero level starts the computer's turn
// flight and sets g_bComputerPlays, while level 0 starts nothing.
TEST(FrameCommandsTest, DeveloperLevelsNeedTheDeveloperMode)
{
    struct SCase
    {
        const char* szName;
        BOOL bDeveloper;
        UINT nID;
        int nLevel;
        DWORD dwMode;
    };
    const SCase aCases[] = {
        {"no developer mode", FALSE, ID_DEVELOPER_LEVEL_0 + 3, 0, modeAim},
        {"level 3 starts the computer's turn", TRUE, ID_DEVELOPER_LEVEL_0 + 3, 3, modeCameraFlight},
        {"level 0 starts nothing", TRUE, ID_DEVELOPER_LEVEL_0, 0, modeAim},
        {"level 9", TRUE, ID_DEVELOPER_LEVEL_9, 9, modeCameraFlight},
    };
    // Held outside the loop, so they span every case's frame.
    const CGlobalRestore<BOOL> developerMode(g_bDeveloperMode);
    const CGlobalRestore<BOOL> computerPlays(g_bComputerPlays);
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        CStartedFrame frame;
        ASSERT_TRUE(frame.Started());
        g_bDeveloperMode = c.bDeveloper;
        g_nGameMode = modeAim;
        // The level is set on the current player, so the first player is made current to make the
        // Player1 check below meaningful.
        frame.Frame().GetGameFlow().SetCurrent(true); // the level is the current player's
        frame.Command(c.nID);
        EXPECT_EQ(c.nLevel, frame.Frame().GetGameFlow().Player1().GetRobotLevel());
        // The turn's flight itself starts only with a cue ball on the table to aim from.
        EXPECT_EQ(c.dwMode, g_nGameMode & MODE_FIELD);
        // The computer plays exactly when the chosen level is non-zero.
        EXPECT_EQ(c.nLevel != 0, g_bComputerPlays != FALSE);
    }
}

// A hook stands in for rebuilding the environment: it counts each request and answers with the
// case's success. Successful window changes write FullScreen (0 restored, 1 maximised, unchanged
// when minimised). Each failure posts WM_QUIT with its own code, from 9 to 13. An advertising
// setting that did not change asks for no rebuild at all.
TEST(FrameCommandsTest, WindowChangesRebuildTheEnvironmentOrQuitWithTheirCode)
{
    struct SCase
    {
        const char* szName;
        std::function<void(const CStartedFrame&)> act;
        BOOL bChangeWorks;
        int nChanges;    // environment changes asked for
        int nFullScreen; // "FullScreen" in the file afterwards (it starts at 5)
        int nQuitCode;   // -1: none posted
    };
    // Returns a sender for one WM_SIZE type, always with a 640x480 client size.
    const auto size = [](WPARAM nType)
    { return [nType](const CStartedFrame& f) { SendMessage(f.Window(), WM_SIZE, nType, MAKELPARAM(640, 480)); }; };
    const auto displayChange = [](const CStartedFrame& f)
    { SendMessage(f.Window(), WM_DISPLAYCHANGE, 16, MAKELPARAM(1024, 768)); };
    const auto fullScreen = [](const CStartedFrame& f) { f.Command(ID_TOGGLE_FULL_SCREEN); };
    // The enable is flipped and the old settings are passed, so the frame sees a real difference
    // to act on.
    const auto adSwitch = [](const CStartedFrame& f)
    {
        const CSettings old = g_Settings;
        g_Settings.m_nAdDisplayEnable = old.m_nAdDisplayEnable != 0 ? 0 : 1;
        f.Frame().ApplyAdSetting(old);
    };
    const auto adUnchanged = [](const CStartedFrame& f) { f.Frame().ApplyAdSetting(g_Settings); };
    // A different device name with DLGOK_DISPLAY marks the display dialog as ended with OK, so
    // BeginNewGame treats the device as newly chosen. The mask is cleared again so later cases do
    // not see it.
    const auto newDevice = [](const CStartedFrame& f)
    {
        const CSettings old = g_Settings;
        g_Settings.m_strDevice = "another device";
        g_nDialogOkMask = DLGOK_DISPLAY;
        f.Frame().BeginNewGame(old, g_nGameMode);
        g_nDialogOkMask = 0;
    };
    const SCase aCases[] = {
        {"restored", size(SIZE_RESTORED), TRUE, 1, 0, -1},
        {"maximised", size(SIZE_MAXIMIZED), TRUE, 1, 1, -1},
        {"minimised", size(SIZE_MINIMIZED), TRUE, 1, 5, -1},
        {"resizing fails: 13", size(SIZE_RESTORED), FALSE, 1, 0, 13},
        {"a new display mode", displayChange, TRUE, 1, 5, -1},
        {"a new display mode fails: 9", displayChange, FALSE, 1, 5, 9},
        {"full screen switched", fullScreen, TRUE, 1, 0, -1},
        {"full screen fails: 10", fullScreen, FALSE, 1, 5, 10},
        {"the advertising switch fails: 11", adSwitch, FALSE, 1, 5, 11},
        {"the advertising switch unchanged", adUnchanged, FALSE, 0, 5, -1},
        {"a new device from the dialogs fails: 12", newDevice, FALSE, 1, 5, 12},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        CStartedFrame frame;
        ASSERT_TRUE(frame.Started());
        // 5 is a value no case writes, so an unchanged key reads back as 5.
        g_Settings.m_nFullScreen = 5;
        g_Settings.Save();
        int nChanges = 0;
        // The lambda captures nChanges and c by reference. nChanges is destroyed before the frame
        // at the end of the iteration, which is why CStartedFrame's destructor clears this hook
        // before the frame closes.
        CMainFrame::SetEnvironmentChangeForTests(
            [&]
            {
                ++nChanges;
                return c.bChangeWorks;
            });
        c.act(frame);
        EXPECT_EQ(c.nChanges, nChanges);
        EXPECT_EQ(c.nFullScreen, CStartedFrame::Saved("FullScreen"));
        MSG msg;
        // Looks for WM_QUIT on any window; its wParam carries the exit code, and -1 stands for
        // none posted.
        const bool bQuit = PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
        EXPECT_EQ(c.nQuitCode, bQuit ? static_cast<int>(msg.wParam) : -1);
    }
}

// WM_MOVE is expected to store the window's actual rectangle, not the 10,20 in lParam, and to save
// it to the file at once. Activation then gates the tick and the cursor clip, and the start screen
// leaves the cursor unclipped.
TEST(FrameCommandsTest, MovingKeepsThePlacementAndActivationGatesTheTick)
{
    CStartedFrame frame;
    ASSERT_TRUE(frame.Started());
    // A marker rectangle that only the handler can overwrite.
    g_Settings.m_WindowPlacement.rcNormalPosition = RECT{1, 2, 3, 4};
    SendMessage(frame.Window(), WM_MOVE, 0, MAKELPARAM(10, 20));
    RECT rc{};
    GetWindowRect(frame.Window(), &rc);
    EXPECT_EQ(rc.left, g_Settings.m_WindowPlacement.rcNormalPosition.left);
    EXPECT_EQ(rc.bottom, g_Settings.m_WindowPlacement.rcNormalPosition.bottom);
    // Loaded into a separate object from the file, so the right edge proves the placement was
    // saved, not merely held in g_Settings.
    CSettings saved;
    saved.SetDefaults();
    saved.Load();
    EXPECT_EQ(rc.right, saved.m_WindowPlacement.rcNormalPosition.right) << "saved at once";
    // The game is presented where the window's client area now is.
    MoveWindow(frame.Window(), rc.left + 37, rc.top + 41, rc.right - rc.left, rc.bottom - rc.top, FALSE);
    POINT ptClient{};
    ClientToScreen(frame.Window(), &ptClient);
    ASSERT_NE(nullptr, frame.Frame().GetFramework());
    const RECT& rcScreen = frame.Frame().GetFramework()->GetScreenRect();
    EXPECT_EQ(ptClient.x, rcScreen.left);
    EXPECT_EQ(ptClient.y, rcScreen.top);
    EXPECT_EQ(rc.left + 37, g_Settings.m_WindowPlacement.rcNormalPosition.left);

    // Switching away frees the cursor and nothing is drawn; coming back confines it to the view.
    const RECT rcDesktop = GetDesktopWindowRect();
    const auto clip = []
    {
        RECT rcClip{};
        GetClipCursor(&rcClip);
        return rcClip;
    };
    g_nGameMode = modeAim;
    // While the game is inactive, no frame is drawn and the cursor clip is released to the whole
    // desktop.
    SendMessage(frame.Window(), WM_ACTIVATEAPP, FALSE, 0);
    EXPECT_FALSE(frame.Frame().OnFrame()) << "inactive: nothing drawn";
    EXPECT_TRUE(SameRect(rcDesktop, clip()));
    SendMessage(frame.Window(), WM_ACTIVATEAPP, TRUE, 0);
    EXPECT_TRUE(frame.Frame().OnFrame());
    EXPECT_FALSE(SameRect(rcDesktop, clip()));

    // On the start screen the cursor is left as it is.
    RECT rcOnTheScreen{};
    // The first step says OK to the new-game question. The second runs while the start screen is
    // open: it widens the clip, reactivates, records the clip and then leaves the start screen.
    CDialogDriver::Play({[&]
                         {
                             if (CMessageDlg* pQuestion = CMessageDlg::GetOpen())
                                 CDialogDriver::ClickControl(*pQuestion, IDOK);
                             CDialogDriver::Next();
                         },
                         [&]
                         {
                             // The clip is widened first, so any confining done by the activation
                             // would show in the recorded rectangle.
                             ClipCursor(&rcDesktop);
                             SendMessage(frame.Window(), WM_ACTIVATEAPP, TRUE, 0);
                             rcOnTheScreen = clip();
                             if (CDialog* pStart = OpenDialog())
                                 CDialogDriver::Key(*pStart, VK_ESCAPE);
                         }});
    frame.Command(ID_NEW_GAME);
    EXPECT_TRUE(SameRect(rcDesktop, rcOnTheScreen));
}

// The options screen opens over the game and closes with OK after the chosen clicks. The overhead
// option writes 1 and starts the top-view flight. The second player, set to 3, ends at the chosen
// level, or at the default level of 2 when nothing was chosen.
TEST(FrameCommandsTest, SetupIsFollowedByTheViewAndTheLevelItChose)
{
    struct SCase
    {
        const char* szName;
        std::vector<int> aClicks; // on the options screen, before its OK
        int nOverhead;            // in the file afterwards
        bool bTopViewFlight;      // the flight to the top view started
        int nLevel2;              // the computer's level afterwards
    };
    const SCase aCases[] = {
        {"nothing chosen", {}, 0, false, 2},
        {"the overhead view", {IDC_SETUP_OVERHEAD_ON}, 1, true, 2},
        {"the computer's level", {IDC_SETUP_LEVEL9}, 0, false, 9},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        CStartedFrame frame;
        ASSERT_TRUE(frame.Started());
        g_Settings.m_nOverHeadView = 0;
        g_Settings.m_nAIDefaultLevel = 2;
        g_Settings.Save();
        frame.Frame().GetGameFlow().Player2().SetLevel(3);
        g_TextMessages.AddText("Use the mouse to aim, and click to shoot.", nullptr, MESSAGE_FOREVER, 1);
        bool bShown = false;
        bool bTextsCleared = false;
        // The step records whether a dialog opened and whether the texts were already gone at that
        // moment. It then raises both side bars, so the later check shows that closing the options
        // hides them.
        CDialogDriver::Play({[&]
                             {
                                 CDialog* pDlg = OpenDialog();
                                 bShown = pDlg != nullptr;
                                 bTextsCleared = g_TextMessages.IsEmpty();
                                 // The cursor mode's side bars, brought up over the screen.
                                 g_leftBar.Show();
                                 g_rightBar.Show();
                                 if (pDlg == nullptr)
                                     return;
                                 for (const int nID : c.aClicks)
                                     CDialogDriver::ClickControl(*pDlg, nID);
                                 // OK is clicked last, after any choices, so the dialog ends with
                                 // the choices applied.
                                 CDialogDriver::ClickControl(*pDlg, IDOK);
                             }});
        frame.Command(ID_SETUP_DIALOG);
        EXPECT_TRUE(bShown);
        EXPECT_TRUE(bTextsCleared) << "no text message is left over the options";
        EXPECT_FALSE(g_leftBar.IsVisible() || g_rightBar.IsVisible()) << "the side bars go";
        EXPECT_EQ(c.nOverhead, CStartedFrame::Saved("OverHead View"));
        EXPECT_EQ(c.bTopViewFlight,
                  dynamic_cast<const CCameraFlightG*>(frame.Frame().GetGameFlow().GetFlight()) != nullptr);
        EXPECT_EQ(c.nLevel2, frame.Frame().GetGameFlow().Player2().GetRobotLevel());
    }
}

// The dialogs are walked in turn: new-game question, start screen, options screen, start screen
// again. The options screen's loudest step gives a volume of 40000. The test expects the sound
// system to use it before Play is pressed on the start screen.
TEST(FrameCommandsTest, TheStartScreensOptionsOverARunningGameTakeEffectBeforeItIsLeft)
{
    CStartedFrame frame;
    ASSERT_TRUE(frame.Started());
    // Volume starts at 0, so the attenuation read on the start screen can only match 40000's if
    // the options took effect.
    g_Settings.m_nVolume = 0;
    frame.Frame().GetSoundSystem().SetVolume(0);
    int nVolumeOnTheStartScreen = -1;
    // The driver is advanced before acting because the action opens the next dialog modally, and
    // that dialog's step must already be armed when it appears.
    const auto step = [](auto fnAct)
    {
        return [fnAct]
        {
            CDialog* pDlg = OpenDialog();
            ASSERT_NE(nullptr, pDlg);
            CDialogDriver::Next(); // the next step runs in the dialog this one opens, or in this one
            fnAct(*pDlg);
        };
    };
    // Control IDs on the start screen, used as they are by the steps below.
    constexpr int START_OPTIONS = 1020;
    constexpr int START_PLAY = 1056;
    constexpr POINT LOUD{350, 239}; // the options screen's loudest volume step
    CDialogDriver::Play({
        step([](CDialog& question) { CDialogDriver::ClickControl(question, IDOK); }),
        step([](CDialog& start) { CDialogDriver::ClickControl(start, START_OPTIONS); }),
        step(
            [](CDialog& options)
            {
                CDialogDriver::Click(options, LOUD);
                CDialogDriver::ClickControl(options, IDOK);
            }),
        step(
            [&](CDialog& start)
            {
                nVolumeOnTheStartScreen = frame.Frame().GetSoundSystem().GetVolume();
                CDialogDriver::ClickControl(start, START_PLAY);
            }),
    });
    frame.Command(ID_NEW_GAME);
    EXPECT_EQ(40000, g_Settings.m_nVolume) << "the options screen chose it";
    EXPECT_EQ(CSoundSystem::VolumeToAttenuation(40000), nVolumeOnTheStartScreen)
        << "the effects took it while the start screen was still up";
    EXPECT_EQ(CSoundSystem::VolumeToAttenuation(40000), frame.Frame().GetSoundSystem().GetVolume());
}

// PreTranslateMessage returns TRUE for messages it takes. Shift and Control are always taken.
// Characters pass through in play. While typing, characters, Enter and Escape are taken, and
// Escape clears gmInputOff. A letter key-down is not taken, so its character can still follow.
TEST(FrameCommandsTest, KeyFilterDropsShiftAndControlAndServesTheInputLine)
{
    struct SCase
    {
        const char* szName;
        DWORD dwMode;
        UINT uMsg;
        WPARAM wParam;
        BOOL bTaken;       // the filter's answer: the message goes no further
        DWORD dwModeAfter; // once what was posted has run
    };
    const SCase aCases[] = {
        {"Shift down", 0, WM_KEYDOWN, VK_SHIFT, TRUE, 0},
        {"Control up", 0, WM_KEYUP, VK_CONTROL, TRUE, 0},
        {"a character in play goes on", 0, WM_CHAR, 'a', FALSE, 0},
        {"a character while typing", gmInputOff, WM_CHAR, 'a', TRUE, gmInputOff},
        {"Enter while typing", gmInputOff, WM_CHAR, VK_RETURN, TRUE, gmInputOff},
        {"Escape ends the typing", gmInputOff, WM_CHAR, VK_ESCAPE, TRUE, 0},
        {"a letter key while typing is left for its character", gmInputOff, WM_KEYDOWN, 'A', FALSE, gmInputOff},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        CStartedFrame frame;
        ASSERT_TRUE(frame.Started());
        g_nGameMode = c.dwMode;
        // Only hwnd, message and wParam are filled in; everything else is zero.
        MSG msg{};
        msg.hwnd = frame.Window();
        msg.message = c.uMsg;
        msg.wParam = c.wParam;
        EXPECT_EQ(c.bTaken, frame.Frame().PreTranslateMessage(&msg));
        // Escape's mode change arrives through a posted message, so the queue is pumped before the
        // mode word is read.
        Pump();
        EXPECT_EQ(c.dwModeAfter, g_nGameMode);
    }
}

// The first player's points start at 3. A new rack racks once and clears them. Restarting racks
// once, keeps them, and starts the CCameraFlightE tour with the mode word set to gmPresentation
// alone. During a presentation, restarting racks nothing.
TEST(FrameCommandsTest, NewRacksClearOrKeepTheScores)
{
    struct SCase
    {
        const char* szName;
        UINT nID;
        DWORD dwMode;
        int nRacks;   // racks set up by the command
        LONG nPoints; // the first player's points afterwards (3 before)
        bool bTour;   // a tour round the table presents the rack, the game held behind it
    };
    const SCase aCases[] = {
        {"a new rack clears the scores", ID_FILE_NEW, modeAim, 1, 0, false},
        {"restarting the rack keeps them", ID_RESTART_RACK, modeAim, 1, 3, true},
        {"restarting refused in a presentation", ID_RESTART_RACK, modeAim | gmPresentation, 0, 3, false},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        CStartedFrame frame;
        ASSERT_TRUE(frame.Started());
        g_Settings.m_nCompetitionType = 1;
        frame.Frame().GetGameFlow().Player1().SetPoints(3);
        g_nGameMode = c.dwMode;
        // g_nRackCount is a global running total, so only the change made by this command is
        // counted.
        const int nRacksBefore = g_nRackCount;
        frame.Command(c.nID);
        EXPECT_EQ(c.nRacks, g_nRackCount - nRacksBefore);
        EXPECT_EQ(c.nPoints, frame.Frame().GetGameFlow().Player1().GetPoints());
        EXPECT_EQ(c.bTour, dynamic_cast<const CCameraFlightE*>(frame.Frame().GetGameFlow().GetFlight()) != nullptr);
        if (c.bTour)
        {
            EXPECT_EQ(gmPresentation, g_nGameMode) << "the presentation runs alone";
        }
    }
}

// The clock is pinned so each OnFrame is exactly 20 ms apart, which makes the timing text read
// 50.0 frames a second. Pressing G during the tour drops the draw level to 0. When the tour ends,
// 255 is back in g_Settings and in the file, and the frame-rate statistic is disabled and reset.
TEST(FrameCommandsTest, TheRestartedRacksTourIsTimedAndGivesBackTheSettingsItFound)
{
    CStartedFrame frame;
    ASSERT_TRUE(frame.Started());
    g_Settings.m_nDrawLevel = 255;
    g_Settings.Save();
    g_nGameMode = modeAim;
    CTestClockScope clock(timeGetTime());
    frame.Command(ID_RESTART_RACK);
    ASSERT_EQ(gmPresentation, g_nGameMode);

    // Frames drawn 20 ms apart: the timing text carries their rate.
    for (int i = 0; i < 12; ++i)
    {
        clock.Advance(20);
        ASSERT_TRUE(frame.Frame().OnFrame());
    }
    ASSERT_EQ(gmPresentation, g_nGameMode) << "the tour runs on";
    // 12 frames at 20 ms each give 1000/20 = 50, so both the average and the minimum are exactly
    // 50.
    EXPECT_DOUBLE_EQ(50.0, g_FrameRateStat.GetAverage());
    EXPECT_DOUBLE_EQ(50.0, g_FrameRateStat.GetMin());
    EXPECT_NE(-1, g_FrameRateStat.GetName().Find("50.0")) << g_FrameRateStat.GetName().Str();

    // G during the tour takes the room's details away; the tour's end gives the settings back.
    frame.Frame().ToggleDrawLevel();
    EXPECT_EQ(0, g_Settings.m_nDrawLevel);
    // Capped at 400 frames of 20 ms, which is 8 seconds, so a tour that never ends fails the
    // ASSERT below instead of hanging.
    for (int i = 0; i < 400 && (g_nGameMode & gmPresentation) != 0; ++i)
    {
        clock.Advance(20);
        frame.Frame().OnFrame();
    }
    ASSERT_EQ(0u, g_nGameMode & gmPresentation) << "the tour has ended";
    EXPECT_EQ(255, g_Settings.m_nDrawLevel);
    EXPECT_EQ(255, CStartedFrame::Saved("DrawLevel"));
    EXPECT_EQ(0, g_FrameRateStat.IsEnabled()) << "no frame of the game is timed";
    EXPECT_DOUBLE_EQ(0.0, g_FrameRateStat.GetAverage());
}

// A struck cue ball sets the table rolling. Stop and stop-playback are expected to run the shot to
// its end so every ball rests, but stop-playback during a call of the shot leaves the balls
// moving.
TEST(FrameCommandsTest, StoppingARunningShotRunsItToItsEnd)
{
    struct SCase
    {
        const char* szName;
        UINT nID;
        DWORD dwMode;
        bool bStopped; // every ball rests afterwards
    };
    const SCase aCases[] = {
        {"stop playback", ID_STOP_PLAYBACK, modeAim | gmShotRunning, true},
        {"stop", ID_STOP_ACTION, modeAim | gmShotRunning, true},
        {"stop playback refused while calling the shot", ID_STOP_PLAYBACK, modeCallShot | gmShotRunning, false},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        CStartedFrame frame;
        ASSERT_TRUE(frame.Started());
        g_Settings.m_nCompetitionType = 1;
        CBallEngine& engine = frame.Frame().GetGameFlow().Engine();
        ASSERT_NE(nullptr, engine.FindBall(0)) << "a racked table";
        // The cue ball is made ball 0 so that StrikeBall moves the ball FindBall just confirmed.
        engine.SetCueBallNumber(0);
        engine.StrikeBall(3.0f, 90.0f, 0.0f, 0.0f, 0.0f);
        ASSERT_FALSE(engine.AllBallsStopped());
        g_nGameMode = c.dwMode;
        frame.Command(c.nID);
        EXPECT_EQ(c.bStopped, engine.AllBallsStopped() != FALSE);
        // The table is brought to rest before the frame closes, whichever way the case went.
        engine.StopAllBalls();
    }
}

// The decay is expected to be the same whether the dialog ends with Enter or Escape. OK writes
// back the shown value, which was read from the live coefficients. If it were taken from the
// settings text instead, the decay would become 0.123.
TEST(FrameCommandsTest, PhysicsDialogEditsTheLiveCoefficients)
{
    for (const bool bOk : {true, false})
    {
        SCOPED_TRACE(bOk);
        CStartedFrame frame;
        ASSERT_TRUE(frame.Started());
        const float fDecay = g_PhysicsCoefficients.Decay;
        g_Settings.m_strDecay = "0.123"; // the settings' text is not what the dialog edits
        bool bShown = false;
        CDialogDriver::Play({[&]
                             {
                                 CDialog* pDlg = OpenDialog();
                                 bShown = pDlg != nullptr;
                                 if (pDlg != nullptr)
                                     CDialogDriver::Key(*pDlg, bOk ? VK_RETURN : VK_ESCAPE);
                             }});
        frame.Command(ID_PHYSICS_DIALOG);
        EXPECT_TRUE(bShown);
        EXPECT_FLOAT_EQ(fDecay, g_PhysicsCoefficients.Decay) << "written back as shown, or left";
    }
}

/// Whether two angles in degrees name the same direction.
bool SameAngle(float a, float b) { return std::abs(std::remainder(a - b, 360.0f)) < 0.01f; }

// The first toggle writes 1 and starts a CCameraFlightG to the view at 90 and 270 degrees and
// distance 100. gmKeepView is set only when that flight finishes. The second toggle writes 0,
// clears the flag, and flies a plain flight back to the view recorded beforehand.
TEST(FrameCommandsTest, TheOverheadViewFliesThereAndBackToThePlayersView)
{
    CStartedFrame frame;
    ASSERT_TRUE(frame.Started());
    g_Settings.m_nCompetitionType = 1;
    g_nGameMode = modeAim;
    CGameFlow& flow = frame.Frame().GetGameFlow();
    // Taken before any toggle, as the view the return flight must reach.
    const CViewRecord players = flow.GetCurrentView();

    frame.Command(ID_TOGGLE_OVERHEAD);
    EXPECT_EQ(modeCameraFlight, g_nGameMode & MODE_FIELD);
    EXPECT_EQ(1, CStartedFrame::Saved("OverHead View"));
    auto* pUp = dynamic_cast<CCameraFlightG*>(flow.GetFlight());
    ASSERT_NE(nullptr, pUp);
    const CViewRecord top = pUp->GetViewRecord();
    EXPECT_TRUE(SameAngle(90.0f, top.m_vCamera.x));
    EXPECT_TRUE(SameAngle(270.0f, top.m_vCamera.y));
    EXPECT_FLOAT_EQ(100.0f, top.m_vCamera.z);
    EXPECT_FALSE(HasGameFlag(gmKeepView)) << "kept only once the camera is there";
    // Finish is called directly instead of running frames until the flight lands.
    pUp->Finish(&flow);
    EXPECT_TRUE(HasGameFlag(gmKeepView));

    // Sent with gmKeepView set by Finish, so this is the way back rather than a second flight up.
    frame.Command(ID_TOGGLE_OVERHEAD);
    EXPECT_EQ(0, CStartedFrame::Saved("OverHead View"));
    EXPECT_FALSE(HasGameFlag(gmKeepView));
    const auto* pDown = dynamic_cast<const CCameraFlight*>(flow.GetFlight());
    ASSERT_NE(nullptr, pDown);
    EXPECT_EQ(nullptr, dynamic_cast<const CCameraFlightG*>(pDown));
    const CViewRecord back = pDown->GetViewRecord();
    EXPECT_TRUE(SameAngle(players.m_vCamera.x, back.m_vCamera.x));
    EXPECT_TRUE(SameAngle(players.m_vCamera.y, back.m_vCamera.y));
    EXPECT_NEAR(players.m_vCamera.z, back.m_vCamera.z, 1e-3f);
    EXPECT_NEAR(players.m_vViewPoint.x, back.m_vViewPoint.x, 1e-3f);
    EXPECT_NEAR(players.m_vViewPoint.z, back.m_vViewPoint.z, 1e-3f);
}

// Reset camera keeps the yaw of 95 and the point looked at (10, -20). It puts pitch and distance
// back to their defaults, zeroes both shifts, and places the camera on the new orbit at the
// default distance. It also clears gmKeepView.
TEST(FrameCommandsTest, ResetCameraBringsBackTheZoomAndTiltAndLooksWhereThePlayerLooked)
{
    CStartedFrame frame;
    ASSERT_TRUE(frame.Started());
    g_nGameMode = modeAim;
    SetGameFlag(gmKeepView);
    SFlowCamera& camera = frame.Frame().GetGameFlow().Camera();
    camera.fYaw = 95.0f;
    // SetPitch is used here while the check reads fPitch, so the reset is tested against the same
    // field the setter writes.
    camera.SetPitch(310.0f);
    camera.fDistance = 60.0f;
    camera.fShift1 = 4.0f;
    camera.fShift2 = 3.0f;
    camera.vLookAt = CVector3(10.0f, SCENE_BED_HEIGHT, -20.0f);

    frame.Command(ID_RESET_CAMERA);
    EXPECT_FLOAT_EQ(95.0f, camera.fYaw);
    EXPECT_FLOAT_EQ(SFlowCamera::DEFAULT_PITCH, camera.fPitch);
    EXPECT_FLOAT_EQ(SFlowCamera::DEFAULT_DISTANCE, camera.fDistance);
    EXPECT_FLOAT_EQ(0.0f, camera.fShift1);
    EXPECT_FLOAT_EQ(0.0f, camera.fShift2);
    EXPECT_FLOAT_EQ(10.0f, camera.vLookAt.x);
    EXPECT_FLOAT_EQ(-20.0f, camera.vLookAt.z);
    // The camera stands on its new orbit, where the next frame views the table from.
    EXPECT_NEAR(SFlowCamera::DEFAULT_DISTANCE, (camera.vPosition - camera.vLookAt).Length(), 1e-2f);
    EXPECT_FALSE(HasGameFlag(gmKeepView));
}

// FLOW_MSG_MATCH_END, with wParam 1, asks for a new game. Declined in the normal view, the table
// is racked again and the start-up flag cleared. Declined in the top view, or with the start
// screen left there, nothing is racked and the flag stays. Played, one rack follows and the flag
// is cleared.
TEST(FrameCommandsTest, TheMatchEndAsksForANewGameWithEachAnswer)
{
    using enum EAnswer;
    struct SCase
    {
        const char* szName;
        std::vector<EAnswer> aAnswers;
        int nOverhead;
        std::vector<std::string> aAsked;
        int nRacks;        // racks set up by the question and what follows it
        bool bStartupFlag; // the mode word's start-up flag afterwards (set before)
    };
    const SCase aCases[] = {
        {"declined: the table is racked again from a clear mode word", {Cancel}, 0, {"new game"}, 1, false},
        {"declined in the top view: the table stays", {Cancel}, 1, {"new game"}, 0, true},
        {"the start screen left in the top view: the mode word kept", {Ok, Cancel}, 1, {"new game", "start"}, 0, true},
        {"played: one new game from the settings", {Ok, Ok}, 0, {"new game", "start"}, 1, false},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        CStartedFrame frame;
        ASSERT_TRUE(frame.Started());
        g_Settings.m_nOverHeadView = c.nOverhead;
        g_nGameMode = modeAim | gmStartupFlag;
        // Counted as a difference, since the rack count is a running global.
        const int nRacksBefore = g_nRackCount;
        frame.Answer(c.aAnswers);
        SendMessage(frame.Window(), FLOW_MSG_MATCH_END, 1, 0);
        EXPECT_EQ(c.aAsked, frame.m_aAsked);
        EXPECT_EQ(c.nRacks, g_nRackCount - nRacksBefore);
        EXPECT_EQ(c.bStartupFlag, HasGameFlag(gmStartupFlag));
        MSG msg;
        PeekMessage(&msg, frame.Window(), WM_CLOSENOW, WM_CLOSENOW, PM_REMOVE); // the start screen's leave
    }
}

// The snapshot in old holds the settings from before the dialogs. g_nDialogOkMask says which
// dialogs ended with OK. Only those changes are applied, and the mode word is rebuilt from the
// saved one.
TEST(FrameCommandsTest, BeginningAGameAppliesTheDialogsThatEndedWithOk)
{
    struct SCase
    {
        const char* szName;
        DWORD dwMask;      // the dialogs that ended with OK
        DWORD dwSavedMode; // the game's mode word when the dialogs opened
        int nLevel2;       // the opponent's level the dialogs chose (2 before)
        int nGameType;     // the game type they chose (9 before)
        int nRacks;        // racks set up
        DWORD dwMode;      // the mode word afterwards
        int nLevel2After;  // the second player's level afterwards
        DWORD dwOptions;   // the option word's aiming-aid bit afterwards (the aid chosen on)
        bool bSecondPlays; // the second player (the computer before) is to play
    };
    // Traced outcomes: DLGOK_START racks once, starts a camera flight and clears the start-up
    // flag. DLGOK_OPPONENT on the computer's turn flight hands the stroke to a person and returns
    // to modeAim. DLGOK_GRAPHICS applies BallPath1=1 as option bit 0x80.
    const SCase aCases[] = {
        {"nothing chosen: the game goes on", 0, modeAim | gmStartupFlag, 2, 9, 0, modeAim | gmStartupFlag, 2, 0, false},
        {"played: a new game", DLGOK_START, modeAim | gmStartupFlag, 2, 9, 1, modeCameraFlight, 2, 0x80, false},
        {"a new opponent plays on", DLGOK_OPPONENT, modeAim, 5, 9, 0, modeAim, 5, 0, false},
        {"the computer's turn handed to a person", DLGOK_OPPONENT, modeCameraFlight | gmRobotStroke, 0, 9, 0, modeAim,
         0, 0, true},
        {"a new game type racks its table", DLGOK_GAME_TYPE, modeAim, 2, 3, 1, modeAim, 2, 0, false},
        {"the graphics dialog applies the aid", DLGOK_GRAPHICS, modeAim, 2, 9, 0, modeAim, 2, 0x80, false},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        CStartedFrame frame;
        ASSERT_TRUE(frame.Started());
        CGameFlow& flow = frame.Frame().GetGameFlow();
        g_Settings.m_nCompetitionType = 1;
        g_Settings.m_nGameType = 9;
        g_Settings.m_nPlayerLevel2 = 2;
        g_Settings.m_nBallPath1 = 0;
        flow.CreateReferee(9);
        flow.Player2().SetLevel(2);
        // The first player plays unless the case has the second player to play.
        flow.SetCurrent(!c.bSecondPlays);
        // Applied while BallPath1 is 0, so bit 0x80 starts clear and only BeginNewGame can set it.
        frame.Frame().ApplyAimingAid();
        const CSettings old = g_Settings;
        g_Settings.m_nPlayerLevel2 = c.nLevel2;
        g_Settings.m_nGameType = c.nGameType;
        g_Settings.m_nBallPath1 = 1;
        g_nDialogOkMask = c.dwMask;
        // Zero, as the start screen leaves it. The mode the game had is passed separately as
        // dwSavedMode.
        g_nGameMode = 0; // as the start screen leaves it
        const int nRacksBefore = g_nRackCount;
        frame.Frame().BeginNewGame(old, c.dwSavedMode);
        EXPECT_EQ(c.nRacks, g_nRackCount - nRacksBefore);
        EXPECT_EQ(c.nGameType, flow.GetGameType());
        // Compares only the mode field, the start-up flag and the robot-stroke flag.
        EXPECT_EQ(c.dwMode, g_nGameMode & (MODE_FIELD | gmStartupFlag | gmRobotStroke));
        EXPECT_EQ(c.nLevel2After, flow.Player2().GetRobotLevel());
        EXPECT_EQ(c.dwOptions, frame.Frame().GetOptionWord() & 0x80);
        g_nDialogOkMask = 0;
    }
}

// Code 57 moves the tip across and 58 moves it down, by the pixel offset in lParam. From (3,4),
// across 5 gives x = -14.7 and down -4 gives y = 11.76, so each pixel is -2.94. Across 30 would be
// -88.2 and is held at -50. The computer's turn, a stroke or rolling balls leave the tip alone.
TEST(FrameCommandsTest, TheEnglishMarkerSetsTheCueTip)
{
    struct SCase
    {
        const char* szName;
        int nCode;
        LONG nOffset;       // the marker's offset in pixels
        DWORD dwMode;       // the game-mode word
        bool bHuman;        // a person is to play
        float fTipX, fTipY; // afterwards (3, 4 before)
    };
    const SCase aCases[] = {
        {"across", 57, 5, modeAim, true, -14.7f, 4.0f},
        {"down", 58, -4, modeAim, true, 3.0f, 11.76f},
        {"held to the ball's edge", 57, 30, modeAim, true, -50.0f, 4.0f},
        {"the centre", 58, 0, modeEnglish, true, 3.0f, 0.0f},
        {"the computer's turn", 57, 5, modeAim, false, 3.0f, 4.0f},
        {"while the cue strokes", 57, 5, modeNone | gmStroking, true, 3.0f, 4.0f},
        {"while the balls roll", 58, 5, modeAim | gmShotRunning, true, 3.0f, 4.0f},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        CStartedFrame frame;
        ASSERT_TRUE(frame.Started());
        CGameFlow& flow = frame.Frame().GetGameFlow();
        ASSERT_TRUE(flow.HasCueBall());
        // Level 0 makes the current player a person; 3 makes it the computer.
        flow.Current().SetLevel(c.bHuman ? 0 : 3);
        flow.Cue().fTipX = 3.0f;
        flow.Cue().fTipY = 4.0f;
        // The marker starts at (2,2), so clearing it on the computer's turn shows as 0.
        g_controlBar.m_ptEnglish = POINT{2, 2};
        g_nGameMode = c.dwMode;
        // Sent directly rather than through Panel, because the offset must go in lParam.
        SendMessage(frame.Window(), WM_PANELCOMMAND, static_cast<WPARAM>(c.nCode), static_cast<LPARAM>(c.nOffset));
        EXPECT_NEAR(c.fTipX, flow.Cue().fTipX, 1e-4f);
        EXPECT_NEAR(c.fTipY, flow.Cue().fTipY, 1e-4f);
        EXPECT_EQ(c.bHuman ? 2 : 0, g_controlBar.m_ptEnglish.x) << "the computer's turn clears the marker";
    }
}

/// The cue ball and a point along the cue from it, on the screen, for the mouse area's tests.
struct SCueOnScreen
{
    CVector3 vBall;      // the cue ball's centre
    CVector3 vAlong;     // the unit step from the ball towards the cue's butt
    CVector3 vAcross;    // the unit step across the cue
    float fBallSize = 0; // the ball's size on the screen
};

// Projects the cue ball and a point 40 units back along the cue to the screen. From them it builds
// unit steps along and across the cue in screen pixels, so tests can place the cursor relative to
// the cue.
SCueOnScreen CueOnScreen(CMainFrame& frame)
{
    CGameFlow& flow = frame.GetGameFlow();
    // The view as the next frame draws it, from the camera as the game has it now.
    const SFlowCamera& camera = flow.Camera();
    // Rebuilds the global view matrix from the flow's camera. ProjectToScreen reads that matrix,
    // and the drawing has not yet updated it.
    MatrixLookAt(g_matView, camera.vPosition, camera.vDirection, camera.vUp);
    const int nCueBall = flow.GetReferee()->GetCueBall();
    SCueOnScreen cue;
    CVector3 vBall;
    flow.GetBallScenePosition(nCueBall, vBall);
    // Minus the cue's direction points from the ball towards the butt.
    const CVector3 vButt = vBall - frame.GetCueScene()->GetCuePose().vDirection * 40.0f;
    CVector3 vScreenButt;
    ProjectToScreen(&cue.vBall, &vBall);
    ProjectToScreen(&vScreenButt, &vButt);
    const float dx = vScreenButt.x - cue.vBall.x, dy = vScreenButt.y - cue.vBall.y;
    const float fLength = std::hypot(dx, dy);
    cue.vAlong = CVector3(dx / fLength, dy / fLength, 0.0f);
    // The along step turned a quarter turn, (-y, x), which keeps it a unit vector.
    cue.vAcross = CVector3(-cue.vAlong.y, cue.vAlong.x, 0.0f);
    cue.fBallSize = flow.GetBallScreenScale(nCueBall);
    return cue;
}

// A right press on the cue takes the power control, and a press 60 pixels across from it takes
// nothing. Dragging draws the cue back by the cursor's distance in quarters of the ball's size,
// and release strikes. For example, a ratio of 0.6 gives a pull-back of 0.3 fMax, unless that is
// below fMin, and a bar power of 0.6.
TEST(FrameCommandsTest, InTheOverheadViewTheMouseAimsDrawsTheCueBackAndStrikes)
{
    CStartedFrame frame;
    ASSERT_TRUE(frame.Started());
    CGameFlow& flow = frame.Frame().GetGameFlow();
    ASSERT_TRUE(flow.HasCueBall());
    g_Settings.m_nOverHeadView = 1;
    flow.SetGameMode(modeAim);
    // Without this, the flow's screen scale would stay unset until a tick's input supplied it.
    flow.SetScreenScale(g_fBallPixelSize); // as each tick's input hands it over
    // Aligned before CueOnScreen, which reads the cue's pose.
    frame.Frame().AlignCue();
    const SCueOnScreen cue = CueOnScreen(frame.Frame());
    ASSERT_GT(cue.fBallSize, 0.0f);
    // The mouse area's codes read the cursor where the display last saw it.
    const auto at = [&](float fAlong, float fAcross)
    {
        // Rounded to whole pixels. The point is also recorded in screen coordinates because the
        // mouse area reads the last recorded cursor.
        const POINT pt{static_cast<LONG>(std::lround(cue.vBall.x + cue.vAlong.x * fAlong + cue.vAcross.x * fAcross)),
                       static_cast<LONG>(std::lround(cue.vBall.y + cue.vAlong.y * fAlong + cue.vAcross.y * fAcross))};
        POINT ptScreen = pt;
        ClientToScreen(frame.Window(), &ptScreen);
        RecordCursorPos(ptScreen.x, ptScreen.y);
        return pt;
    };
    g_mouseArea.SetArmed(0);
    g_mouseArea.m_nRightDragActive = 0;

    at(0.0f, 60.0f);
    frame.Panel(CMD_AREA_RIGHT_DOWN);
    EXPECT_EQ(0, g_mouseArea.m_nRightDragActive) << "a press away from the cue takes nothing";
    at(10.0f, 5.0f);
    frame.Panel(CMD_AREA_RIGHT_DOWN);
    EXPECT_EQ(1, g_mouseArea.m_nRightDragActive) << "a press on the cue takes the power control";
    EXPECT_EQ(1, g_controlBar.m_nInputLocked) << "the bar takes nothing while the frame runs the drag";

    // Drawn back by the cursor's distance from the ball in quarters of the ball's size.
    const SCueStroke& stroke = flow.Cue();
    const POINT pt = at(cue.fBallSize / 4.0f * 0.6f, 0.0f);
    frame.Panel(CMD_AREA_RIGHT_DRAG);
    // The ratio is taken from the rounded point rather than 0.6, so the expectation matches what
    // the frame saw.
    const float fRatio = std::hypot(pt.x - cue.vBall.x, pt.y - cue.vBall.y) / (cue.fBallSize / 4.0f);
    const float fExpected = std::clamp(fRatio * stroke.fMax / 2.0f, stroke.fMin, stroke.fMax / 2.0f);
    EXPECT_NEAR(fExpected, stroke.fPullBack, 1e-3f);
    EXPECT_GT(stroke.fPullBack, stroke.fMin);
    // The bar's power is only brought up to date by this sync, so it is called before the power is
    // read.
    frame.Frame().SyncControlBar(); // as the next frame's drawing does
    EXPECT_NEAR(stroke.fPullBack / (stroke.fMax / 2.0f), g_controlBar.m_dPower, 1e-3);

    frame.Panel(CMD_AREA_RIGHT_UP);
    EXPECT_TRUE(HasGameFlag(gmShotRunning)) << "the release strikes";
    EXPECT_EQ(0, g_controlBar.m_nInputLocked);
    // The release struck the ball, so the table is stopped before the frame closes.
    flow.Engine().StopAllBalls();
}

// In the overhead view a press on the control bar's menu button, or on a row of its open menu, is
// the bar's: it never takes the power control, even where the cue lies under the bar.
TEST(FrameCommandsTest, InTheOverheadViewAPressOnTheBarsMenuNeverTakesThePowerControl)
{
    // The bar is moved so that the given place on it lies under a point on the cue. A press on the
    // menu button, or on a row of the open menu, goes to the bar. With the menu closed, the same
    // row position lets the press take the power control.
    CStartedFrame frame;
    ASSERT_TRUE(frame.Started());
    CGameFlow& flow = frame.Frame().GetGameFlow();
    g_Settings.m_nOverHeadView = 1;
    flow.SetGameMode(modeAim);
    flow.SetScreenScale(g_fBallPixelSize);
    frame.Frame().AlignCue();
    const SCueOnScreen cue = CueOnScreen(frame.Frame());
    // A point on the cue, where a press takes the power control unless the bar has it.
    const POINT pt{static_cast<LONG>(std::lround(cue.vBall.x + cue.vAlong.x * 10.0f)),
                   static_cast<LONG>(std::lround(cue.vBall.y + cue.vAlong.y * 10.0f))};
    POINT ptScreen = pt;
    ClientToScreen(frame.Window(), &ptScreen);
    RecordCursorPos(ptScreen.x, ptScreen.y);
    // The bar's placement is saved here and restored at the end, because g_controlBar is global.
    const RECT rcPlaced = g_controlBar.m_rcScreen;
    const RECT& button = BAR_ELEMENTS[BAR_ELEMENT_MENU_BUTTON];
    const RECT& row = BAR_ELEMENTS[BAR_ELEMENT_FIRST_ROW + 1];
    const struct
    {
        const char* szName;
        POINT on; // the place of the bar moved under the point
        BOOL bMenuOpen;
        bool bTaken;
    } aCases[] = {
        {"the menu button", {button.left + 20, button.top + 10}, FALSE, false},
        {"a row of the open menu", {row.left + 20, row.top + 10}, TRUE, false},
        {"where a row would be, the menu closed", {row.left + 20, row.top + 10}, FALSE, true},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        g_mouseArea.SetArmed(0);
        g_mouseArea.m_nRightDragActive = 0;
        CWidget::SetMenuOpen(c.bMenuOpen);
        // The offset moves the bar so that its element at c.on lands on pt.
        g_controlBar.MoveTo(static_cast<float>(pt.x - c.on.x), static_cast<float>(pt.y - c.on.y));
        frame.Panel(CMD_AREA_RIGHT_DOWN);
        EXPECT_EQ(c.bTaken ? 1 : 0, g_mouseArea.m_nRightDragActive);
        frame.Panel(CMD_AREA_RIGHT_UP);
        flow.Engine().StopAllBalls();
        // A case that took the control may have struck on release, so the shot flag is cleared and
        // the next press starts from aiming.
        ClearGameFlag(gmShotRunning);
    }
    // The menu state and bar position are global, so both are put back for later tests.
    CWidget::ClearMenuOpen();
    g_controlBar.MoveTo(static_cast<float>(rcPlaced.left), static_cast<float>(rcPlaced.top));
}

// A left press on the cue arms the mouse area only in the overhead view. A drag to 30 right and 40
// down then turns the cue to atan2(40, 30), about 53.13 degrees, when aiming. While calling the
// shot the aim is left alone and the bar's mode becomes 2.
TEST(FrameCommandsTest, InTheOverheadViewALeftDragTurnsTheCueTowardsTheCursor)
{
    struct SCase
    {
        const char* szName;
        int nOverhead;
        DWORD dwMode;
        bool bTurned;
    };
    const SCase aCases[] = {
        {"aiming", 1, modeAim, true},
        {"not in the overhead view", 0, modeAim, false},
        {"calling the shot: the bar's tip only", 1, modeCallShot, false},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        CStartedFrame frame;
        ASSERT_TRUE(frame.Started());
        CGameFlow& flow = frame.Frame().GetGameFlow();
        ASSERT_TRUE(flow.HasCueBall());
        g_Settings.m_nOverHeadView = c.nOverhead;
        g_nGameMode = modeAim;
        flow.SetScreenScale(g_fBallPixelSize);
        frame.Frame().AlignCue();
        const SCueOnScreen cue = CueOnScreen(frame.Frame());
        g_mouseArea.SetArmed(0);
        POINT pt{static_cast<LONG>(std::lround(cue.vBall.x + cue.vAlong.x * 8.0f)),
                 static_cast<LONG>(std::lround(cue.vBall.y + cue.vAlong.y * 8.0f))};
        POINT ptScreen = pt;
        ClientToScreen(frame.Window(), &ptScreen);
        RecordCursorPos(ptScreen.x, ptScreen.y);
        frame.Panel(CMD_AREA_LEFT_DOWN);
        EXPECT_EQ(c.nOverhead, g_mouseArea.IsArmed()) << "armed by a press on the cue";
        g_controlBar.SetMode(0);
        // The press above ran in modeAim. The case's mode is set only now, so it affects just the
        // drag.
        g_nGameMode = c.dwMode;
        // Dragged to a point below and right of the ball.
        pt = POINT{static_cast<LONG>(std::lround(cue.vBall.x)) + 30, static_cast<LONG>(std::lround(cue.vBall.y)) + 40};
        ptScreen = pt;
        ClientToScreen(frame.Window(), &ptScreen);
        RecordCursorPos(ptScreen.x, ptScreen.y);
        const float fAimBefore = flow.Cue().fAim;
        frame.Panel(CMD_AREA_LEFT_DRAG);
        // Screen y grows downward, so the angle is measured in the same screen frame the cue's aim
        // is compared in.
        const float fToward =
            static_cast<float>(std::atan2(pt.y - cue.vBall.y, pt.x - cue.vBall.x) * 180.0 / 3.14159265358979);
        if (c.bTurned)
        {
            EXPECT_TRUE(SameAngle(fToward, flow.Cue().fAim)) << flow.Cue().fAim;
        }
        else
        {
            EXPECT_FLOAT_EQ(fAimBefore, flow.Cue().fAim);
        }
        // Reset to 0 before the drag, so 2 can only come from the drag while calling.
        EXPECT_EQ(c.dwMode == modeCallShot ? 2 : 0, g_controlBar.GetMode());
        frame.Panel(CMD_AREA_LEFT_UP);
    }
}

// The dummy SDL audio driver lets the sound system run without a device. The refusal sound's slot
// plays only when a command is refused, whether through the panel or through CanAcceptCommand.
TEST(FrameCommandsTest, ARefusedCommandSoundsTheRefusal)
{
    const CEnvScope driver{"SDL_AUDIODRIVER", "dummy"};
    CStartedFrame frame(true);
    ASSERT_TRUE(frame.Started());
    const int nSlot = frame.Frame().GetGameSoundSlot(3020);
    ASSERT_GE(nSlot, 0);
    CSoundSystem& sound = frame.Frame().GetSoundSystem();
    // Stopped first so a sound still playing from start-up cannot pass the check.
    sound.StopAll();
    g_nGameMode = modeAim;
    frame.Panel(15); // the head line, allowed
    EXPECT_FALSE(sound.IsSlotPlaying(nSlot));
    g_nGameMode = modeAim | gmInputOff;
    frame.Panel(15); // refused during text input
    EXPECT_TRUE(sound.IsSlotPlaying(nSlot));

    // Key M's permission: the ball can be placed while a person plays; after the game's end it
    // is refused with the same sound.
    sound.StopAll();
    g_nGameMode = modeAim;
    EXPECT_TRUE(frame.Frame().CanAcceptCommand());
    EXPECT_FALSE(sound.IsSlotPlaying(nSlot));
    g_nGameMode = modeAim | gmGameOver;
    EXPECT_FALSE(frame.Frame().CanAcceptCommand());
    EXPECT_TRUE(sound.IsSlotPlaying(nSlot));
}

TEST(FrameCommandsTest, TheWindowKeepsItsLeastSizeAndTheGamesCursor)
{
    CStartedFrame frame;
    ASSERT_TRUE(frame.Started());
    MINMAXINFO info{};
    // The least tracking size the frame reports is 640 by 480.
    SendMessage(frame.Window(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(640, info.ptMinTrackSize.x);
    EXPECT_EQ(480, info.ptMinTrackSize.y);
    // WM_SETCURSOR returns FALSE while aiming or with the ball in hand, and TRUE when placing the
    // cue ball, calling the shot or waiting.
    const std::pair<DWORD, LRESULT> aModes[] = {
        {modeAim, FALSE}, {modeBallInHand, FALSE}, {modePlaceCueBall, TRUE}, {modeCallShot, TRUE}, {modeWaiting, TRUE}};
    for (const auto& [dwMode, lExpected] : aModes)
    {
        SCOPED_TRACE(dwMode);
        g_nGameMode = dwMode;
        EXPECT_EQ(lExpected, SendMessage(frame.Window(), WM_SETCURSOR, reinterpret_cast<WPARAM>(frame.Window()),
                                         MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
    }
}

// Each case sets up a fresh frame at game type 15 and saves zeroed keys with an audible music
// volume. It then runs the case's preparation, sends one panel code with every dialog it opens
// cancelled, and runs the case's own check.
TEST(FrameCommandsTest, PanelCodesRunTheirCommandsUnderTheirRules)
{
    using enum EAnswer;
    struct SCase
    {
        const char* szName;
        int nCode;
        DWORD dwMode;
        std::vector<std::string> aAsked; // the dialogs the code opened, each cancelled
        std::function<void(const CStartedFrame&)> check;
        std::function<void(const CStartedFrame&)> prepare = [](const CStartedFrame&) {};
    };
    // Returns a check on one key in the file.
    const auto saved = [](const char* szKey, int nValue)
    { return [=](const CStartedFrame&) { EXPECT_EQ(nValue, CStartedFrame::Saved(szKey)) << szKey; }; };
    // Returns a check on the mode field plus the running-shot flag.
    const auto mode = [](DWORD dwMode)
    { return [=](const CStartedFrame&) { EXPECT_EQ(dwMode, g_nGameMode & (MODE_FIELD | gmShotRunning)); }; };
    const auto competition2 = [](const CStartedFrame&)
    {
        g_Settings.m_nCompetitionType = 2;
        g_Settings.Save();
    };
    // Starts a real call of the shot through the frame, then marks ball 3 as called and the
    // previous mode as calling. Code 22 then has a call to end.
    const auto callBeingMade = [](const CStartedFrame& f)
    {
        SendMessage(f.Window(), FLOW_MSG_CALL_SHOT, 15, static_cast<LPARAM>(modeAim));
        g_CallRecord.nBall = 3;
        g_nPrevGameMode = modeCallShot;
    };
    // The ended call is still held in g_pCallShotState, reported done, and the record's ball is
    // reset to -1.
    const auto callEnded = [](const CStartedFrame&)
    {
        ASSERT_NE(nullptr, g_pCallShotState);
        EXPECT_TRUE(g_pCallShotState->IsDone());
        EXPECT_EQ(-1, g_CallRecord.nBall);
    };
    const SCase aCases[] = {
        {"10: the screen mode switches",
         10,
         modeAim,
         {},
         saved("FullScreen", 1),
         // The window really goes full screen, and the setting follows it.
         [](const CStartedFrame&) { CMainFrame::SetEnvironmentChangeForTests(nullptr); }},
        {"13: music on at an audible volume",
         13,
         modeAim,
         {},
         [](const CStartedFrame& f)
         {
             EXPECT_EQ(1, CStartedFrame::Saved("Music enable"));
             EXPECT_EQ(0x2u, f.Frame().GetMusicWord() & 0x2);
         }},
        {"13: music stays off too quiet to hear",
         13,
         modeAim,
         {},
         saved("Music enable", 0),
         [](const CStartedFrame&) { g_Settings.m_nMusicVolume = MUSIC_MIN_VOLUME - 1; }},
        {"14: the aiming aid", 14, modeAim, {}, saved("BallPath1", 1)},
        {"14: the aiming aid refused in competition 2", 14, modeAim, {}, saved("BallPath1", 0), competition2},
        {"15: the head line", 15, modeAim, {}, saved("HeadLine", 1)},
        {"18: calling the shot in straight pool", 18, modeAim, {}, mode(modeCallShot)},
        {"18: refused while a shot runs", 18, modeAim | gmShotRunning, {}, mode(modeAim | gmShotRunning)},
        {"19: the overhead view", 19, modeAim, {}, saved("OverHead View", 1)},
        {"21: stop runs the shot to its end, which the next tick judges",
         21,
         modeAim | gmShotRunning,
         {},
         mode(modeAim | gmShotRunning)},
        {"21: refused in competition 2", 21, modeAim | gmShotRunning, {}, mode(modeAim | gmShotRunning), competition2},
        {"22 while calling ends the call", 22, modeCallShot, {}, callEnded, callBeingMade},
        {"29: the new-game question", 29, modeAim, {"new game"}, mode(modeAim)},
        {"29: nothing under bit 28", 29, modeAim | 0x10000000, {}, mode(modeAim)},
        {"30: the recommended shot", 30, modeAim, {}, mode(modeCameraFlight)},
        {"30: refused with the ball in hand", 30, modeBallInHand, {}, mode(modeBallInHand)},
        {"31: the options", 31, modeAim, {"options"}, mode(modeAim)},
        {"32: the rules' card", 32, modeAim, {"card"}, mode(modeAim)},
        {"33: exit asks if sure", 33, modeAim, {"sure"}, mode(modeAim)},
        {"34: the control bar's tip is put away",
         34,
         modeAim,
         {},
         [](const CStartedFrame&)
         {
             EXPECT_EQ(0, g_controlBar.GetMode());
             g_controlBar.m_nLastTipMode = 0;
         },
         [](const CStartedFrame&)
         {
             // The call-the-shot tip shows; another was shown and cleared before it.
             g_controlBar.m_nLastTipMode = 1;
             g_controlBar.m_nTipMode = 2;
         }},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        CStartedFrame frame;
        ASSERT_TRUE(frame.Started());
        // A hook that succeeds without rebuilding anything. Case 10's preparation removes it so
        // the real switch runs.
        CMainFrame::SetEnvironmentChangeForTests([] { return TRUE; });
        frame.Frame().GetGameFlow().CreateReferee(15);
        g_Settings.m_nGameType = 15;
        g_Settings.m_nCompetitionType = 1;
        g_Settings.m_nFullScreen = g_Settings.m_nBallPath1 = g_Settings.m_nHeadLine = 0;
        g_Settings.m_nOverHeadView = g_Settings.m_nMusicEnable = 0;
        // 1000 is a volume that counts as audible; the quiet case lowers it below
        // MUSIC_MIN_VOLUME.
        g_Settings.m_nMusicVolume = 1000;
        g_Settings.Save();
        c.prepare(frame);
        // The calling case's mode comes from the call message in its preparation, so it is not
        // overwritten here.
        if ((c.dwMode & modeCallShot) == 0)
        {
            g_nGameMode = c.dwMode;
        }
        // One Cancel per dialog the case expects, and Answer adds two more for any dialog not
        // expected.
        frame.Answer(std::vector<EAnswer>(c.aAsked.size(), Cancel));
        frame.Panel(c.nCode);
        Pump();
        EXPECT_EQ(c.aAsked, frame.m_aAsked);
        c.check(frame);
        // Clears any call a case made before the next frame starts.
        EndCall();
    }
}

// Stop from the menu ends a call in progress. The state reports done, the called ball is reset to
// -1, and neither the running-shot flag nor the robot-stroke flag is left set.
TEST(FrameCommandsTest, StopFromTheMenuEndsACallOfTheShotAndTheCueBallIsTheBallAgain)
{
    CStartedFrame frame;
    ASSERT_TRUE(frame.Started());
    CGameFlow& flow = frame.Frame().GetGameFlow();
    flow.CreateReferee(15);
    g_Settings.m_nGameType = 15;
    g_Settings.m_nCompetitionType = 1;
    g_Settings.Save();
    SendMessage(frame.Window(), FLOW_MSG_CALL_SHOT, 15, static_cast<LPARAM>(modeAim));
    g_CallRecord.nBall = 3;
    g_nPrevGameMode = modeCallShot;
    ASSERT_NE(nullptr, g_pCallShotState);
    ASSERT_FALSE(g_pCallShotState->IsDone());
    frame.Command(ID_STOP_ACTION);
    Pump();
    EXPECT_TRUE(g_pCallShotState->IsDone());
    EXPECT_EQ(-1, g_CallRecord.nBall);
    EXPECT_EQ(0u, g_nGameMode & (gmShotRunning | gmRobotStroke));
    EndCall();
}

// The recommended shot always sets option bit 0x200. With the rack unbroken, games that call their
// shots wait in modeAim and the others follow the flight. With one ball before a pocket, the
// planner's shot becomes the call, with its pocket and a finished call state, and the pocket arrow
// shows.
TEST(FrameCommandsTest, TheRecommendedShotFliesToTheAimAndShowsThePlannersShotAsTheCall)
{
    struct SCase
    {
        const char* szName;
        int nGameType;
        bool bFinalBall;   // eight-ball's referee lets the player call
        int nBall;         // the one ball before a pocket once the break is made; -1: the rack, unbroken
        DWORD dwModeAfter; // the mode field afterwards
    };
    const SCase aCases[] = {
        {"three-ball follows the flight", 3, false, -1, modeCameraFlight},
        {"straight pool waits for the call", 18, false, -1, modeAim},
        {"pyramid waits for the call", 16, false, -1, modeAim},
        {"eight-ball before the final ball follows the flight", 8, false, -1, modeCameraFlight},
        {"eight-ball on the final ball waits for the call", 8, true, -1, modeAim},
        {"a planned shot in straight pool is the call made", 18, false, 5, modeCameraFlight},
        {"a planned shot in nine-ball is shown as the call", 9, false, 9, modeCameraFlight},
        {"a planned shot in eight-ball is the call made", 8, true, 8, modeCameraFlight},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        CStartedFrame frame;
        ASSERT_TRUE(frame.Started());
        CGameFlow& flow = frame.Frame().GetGameFlow();
        flow.CreateReferee(c.nGameType);
        ASSERT_EQ(c.nGameType, flow.GetGameType());
        if (c.nBall >= 0)
        {
            // The cue ball and one ball a short straight shot from the corner pocket at the foot.
            CBallEngine& engine = flow.Engine();
            // All sixteen balls, 0 to 15, are taken off, leaving only the two added below.
            for (int n = 0; n < 16; ++n)
                engine.RemoveBall(n);
            for (const auto& [n, x, y] : {std::tuple{0, 0.43, 1.79}, std::tuple{c.nBall, 0.15, 2.08}})
            {
                engine.AddBall(n);
                engine.SetBallPosition(n, x, y);
            }
            // Bit 0 is the cue ball and bit nBall the object ball; for ball 5 that gives 0x21, and
            // every other ball counts as off the table.
            const WORD wOnTable = static_cast<WORD>(1u | 1u << c.nBall);
            flow.SetBallLists(wOnTable, static_cast<WORD>(~wOnTable));
            flow.GetReferee()->SetFlags(REF_BREAK_MADE);
            flow.GetReferee()->SetTarget(c.nBall);
        }
        // Only eight-ball's final ball lets a player call the shot.
        flow.GetReferee()->SetFinalBallFlag(c.bFinalBall ? TRUE : FALSE);
        g_Settings.m_nCompetitionType = 1;
        g_nGameMode = modeAim;
        frame.Command(ID_CALL_SHOT);
        EXPECT_EQ(c.dwModeAfter, g_nGameMode & MODE_FIELD);
        EXPECT_EQ(0x200u, frame.Frame().GetOptionWord() & 0x200);
        // The planner's shot is the game's shot record, and the call shows it at its pocket.
        const CShotInfo& plan = flow.ShotRecord();
        EXPECT_EQ(c.nBall >= 0, plan.HoldsShot()) << "the break is no shot into a pocket";
        EXPECT_EQ(c.nBall, g_CallRecord.nBall);
        EXPECT_EQ(c.nBall >= 0 ? plan.m_nPocket : -1, g_CallRecord.nPocket);
        EXPECT_EQ(c.nBall >= 0, g_pCallShotState != nullptr && g_pCallShotState->IsDone());
        const CSceneObject* pArrow = frame.Frame().GetPocketArrow();
        EXPECT_EQ(c.nBall >= 0, pArrow != nullptr && pArrow->IsEnabled()) << "the pocket arrow";
        EndCall();
    }
}

// Only in teacher mode does the tutorial command open a file chooser. An empty name with OK beeps
// and keeps it open. A chosen lesson leaves the tutorial folder as the current one. The current
// folder is put back after each case.
TEST(FrameCommandsTest, TheTutorialChooserOpensForTheTeacherAndKeepsTheFolderOfAChoice)
{
    struct SCase
    {
        const char* szName;
        BOOL bTeacher;
        const char* szTyped; // then OK; null: Escape
        bool bShown;
        bool bStayedOpen; // OK left the chooser open (a beep)
        bool bInTutorial; // the tutorial folder is the current one afterwards
    };
    const SCase aCases[] = {
        {"not a teacher: nothing", FALSE, nullptr, false, false, false},
        {"cancelled: the folder from before", TRUE, nullptr, true, false, false},
        {"no name typed: it stays open", TRUE, "", true, true, false},
        {"a lesson chosen: the tutorial folder stays current", TRUE, "lesson1", true, false, true},
    };
    const std::filesystem::path before = std::filesystem::current_path();
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        CStartedFrame frame;
        ASSERT_TRUE(frame.Started());
        const std::filesystem::path tutorial = ResolvePath(GetTutorialFolder().GetString());
        // create_directories returns true only when it made the folder, so only a folder this case
        // made is removed afterwards.
        const bool bMadeFolder = std::filesystem::create_directories(tutorial);
        g_bTeacherMode = c.bTeacher;
        bool bShown = false;
        bool bStayedOpen = false;
        const int nBeeps = GetMessageBeepCount();
        CDialogDriver::Play({[&]
                             {
                                 auto* pChooser = dynamic_cast<CFileDialog*>(OpenDialog());
                                 bShown = pChooser != nullptr;
                                 if (pChooser == nullptr)
                                     return;
                                 if (c.szTyped == nullptr)
                                 {
                                     CDialogDriver::Key(*pChooser, VK_ESCAPE);
                                     return;
                                 }
                                 // Each character is posted to the name box before OK is clicked.
                                 for (const char* p = c.szTyped; *p != '\0'; ++p)
                                     ::PostMessage(pChooser->GetDlgItem(IDC_FILE_DIALOG_NAME), WM_CHAR,
                                                   static_cast<WPARAM>(*p), 0);
                                 CDialogDriver::ClickControl(*pChooser, IDOK);
                                 CDialogDriver::Next();
                             },
                             [&]
                             {
                                 // Runs only if the chooser is still open after OK, which is what
                                 // the empty name leads to.
                                 if (auto* pChooser = dynamic_cast<CFileDialog*>(OpenDialog()))
                                 {
                                     bStayedOpen = true;
                                     CDialogDriver::Key(*pChooser, VK_ESCAPE);
                                 }
                             }});
        frame.Command(ID_OPEN_TUTORIAL);
        g_bTeacherMode = FALSE;
        EXPECT_EQ(c.bShown, bShown);
        EXPECT_EQ(c.bStayedOpen, bStayedOpen);
        // The beep count grows exactly in the case where the chooser stayed open.
        EXPECT_EQ(c.bStayedOpen, GetMessageBeepCount() > nBeeps);
        EXPECT_EQ(c.bInTutorial, std::filesystem::equivalent(std::filesystem::current_path(), tutorial));
        std::filesystem::current_path(before);
        if (bMadeFolder)
            std::filesystem::remove_all(tutorial);
    }
}

TEST(FrameCommandsTest, EachRuleEnablesItsCommandsOnTheFrameExactlyWhereItHolds)
{
    using enum ECommandRule;
    // A command of each rule as the frame's own update path answers for it; R1 is asked through
    // the panel's cue-ball placement, which runs under it.
    const std::pair<ECommandRule, UINT> aRuled[] = {
        {R3, ID_SHOW_RULES},       {R4, ID_STOP_ACTION},     {R5, ID_UNMAPPED_32140},    {R6, ID_RESTART_RACK},
        {R7, ID_TOGGLE_HEAD_LINE}, {R8, ID_TOGGLE_OVERHEAD}, {R9, ID_SYNC_VIEW_RECORD},  {R10, ID_CALL_SHOT},
        {R11, ID_STOP_PLAYBACK},   {R12, ID_PASS_TURN},      {R13, ID_TOGGLE_BALL_PATH}, {R14, ID_CALL_SHOT_MODE},
        {R15, ID_REPLAY},          {R16, ID_EMPTY_32162},    {R17, ID_EMPTY_32181}};
    struct SState
    {
        const char* szName;
        DWORD dwMode;
        int nCompetition = 1;
        int nGameType = 15;
        bool bCurrentComputer = false;
        bool bSecondComputer = false;
        std::set<ECommandRule> failing;
        bool bFinalBall = false; // the referee has the final ball on
    };
    const SState aStates[] = {
        {"nothing going on", 0, 1, 15, false, false, {R11}},
        {"competition type 2", 0, 2, 15, false, false, {R1, R4, R6, R10, R11, R12, R13}},
        {"the window is closing",
         gmSettingsPreview,
         1,
         15,
         false,
         false,
         {R1, R3, R4, R5, R6, R8, R9, R10, R11, R12, R14, R15, R16}},
        {"text input", gmInputOff, 1, 15, false, false, {R3, R4, R7, R8, R11, R13, R15}},
        {"bit 23", gmGameOver, 1, 15, false, false, {R1, R4, R5, R10, R11, R12, R14, R15, R16}},
        {"bit 24", gmPresentation, 1, 15, false, false, {R6, R11, R16}},
        {"calling the shot", modeCallShot, 1, 15, false, false, {R9, R11, R12, R13, R14}},
        {"ball in hand", modeBallInHand, 1, 15, false, false, {R10, R11, R13}},
        {"placing the cue ball", modePlaceCueBall, 1, 15, false, false, {R10, R11, R13, R15, R16}},
        {"a shot runs", gmShotRunning, 1, 15, false, false, {R14, R15, R16}},
        {"a camera flight", modeCameraFlight, 1, 15, false, false, {R11, R15, R16}},
        {"the replay runs", gmReplay, 1, 15, false, false, {R4, R11, R16}},
        {"the start-up flag", gmStartupFlag, 1, 15, false, false, {R11, R16, R17}},
        {"the computer's turn", 0, 1, 15, true, true, {R1, R10, R11, R14, R15}},
        {"the computer waits", 0, 1, 15, false, true, {R11, R15}},
        {"nine-ball calls no shot", 0, 1, 3, false, false, {R11, R14}},
        {"eight-ball before the final ball", 0, 1, 8, false, false, {R11, R14}},
        {"eight-ball on the final ball calls it", 0, 1, 8, false, false, {R11}, true},
    };
    // One frame is used for every state, so enter() rebuilds the settings, players, referee flag
    // and mode words before each check.
    CStartedFrame frame;
    ASSERT_TRUE(frame.Started());
    CGameFlow& flow = frame.Frame().GetGameFlow();
    // Asks the frame's own update handler for the command's enabled state, as a menu would.
    const auto enabled = [&](UINT nID)
    {
        CCmdUI ui;
        ui.m_nID = nID;
        frame.Frame().OnUpdateCmdMsg(&ui);
        return ui.m_bEnabled != FALSE;
    };
    // The turn flight's item is checked while the computer's turn flight runs.
    for (const DWORD dwMode : {modeAim, modeAim | gmRobotStroke})
    {
        g_nGameMode = dwMode;
        CCmdUI ui;
        ui.m_nID = ID_TURN_FLIGHT;
        frame.Frame().OnUpdateCmdMsg(&ui);
        EXPECT_EQ((dwMode & gmRobotStroke) != 0 ? 1 : 0, ui.m_nCheck);
    }
    for (const SState& s : aStates)
    {
        SCOPED_TRACE(s.szName);
        const auto enter = [&]
        {
            g_Settings.m_nCompetitionType = s.nCompetition;
            g_Settings.m_nGameType = s.nGameType;
            flow.Settings().nCompetitionType = s.nCompetition;
            flow.Player2().SetLocal(); // a match: the turn can pass
            flow.SetCurrent(!s.bCurrentComputer);
            flow.Player1().SetLevel(0);
            flow.Player2().SetLevel(s.bSecondComputer ? 4 : 0);
            flow.GetReferee()->SetFinalBallFlag(s.bFinalBall ? TRUE : FALSE);
            g_nGameMode = s.dwMode;
            g_nPrevGameMode = 0;
        };
        enter();
        // A rule's command is expected to be disabled exactly when the state lists that rule as
        // failing.
        for (const auto& [eRule, nID] : aRuled)
        {
            SCOPED_TRACE(nID);
            EXPECT_EQ(!s.failing.contains(eRule), enabled(nID));
        }
        // The computer-stroke command is disabled in every state, while short path, exit and turn
        // flight stay enabled.
        EXPECT_FALSE(enabled(ID_COMPUTER_STROKE)) << "never";
        EXPECT_TRUE(enabled(ID_TOGGLE_SHORT_PATH));
        EXPECT_TRUE(enabled(ID_EXIT_GAME));
        EXPECT_TRUE(enabled(ID_TURN_FLIGHT));
        // Through the real dispatch: a disabled command does nothing.
        const int nHeadLine = g_Settings.m_nHeadLine;
        frame.Command(ID_TOGGLE_HEAD_LINE);
        EXPECT_EQ(!s.failing.contains(R7), g_Settings.m_nHeadLine != nHeadLine) << "the head line";
        // Re-entered because the head-line command may have changed the settings just read.
        enter();
        const bool bFirstToPlay = flow.IsPlayer1Current();
        frame.Command(ID_PASS_TURN);
        EXPECT_EQ(!s.failing.contains(R12), flow.IsPlayer1Current() != bFirstToPlay) << "passing the turn";
        enter();
        // Panel code 20 places the cue ball, which is how rule R1 is checked.
        frame.Panel(20);
        EXPECT_EQ(!s.failing.contains(R1), (g_nGameMode & MODE_FIELD) == modePlaceCueBall) << "placing the cue ball";
        // Drops any flight that passing the turn started, so the next state begins without one.
        flow.SetFlight(nullptr);
    }
}

// Private messages go to their handlers. Escape ends text input while Enter keeps it, the
// call-shot message enters the calling mode, and WM_CLOSENOW closes the window. Afterwards, the
// music's end restarts the play list's current entry.
TEST(FrameCommandsTest, PrivateMessagesReachTheirHandlers)
{
    struct SCase
    {
        const char* szName;
        DWORD dwMode;
        UINT uMsg;
        WPARAM wParam;
        DWORD dwModeAfter; // the game-mode word once the message ran
        bool bClosed;      // the window is gone
    };
    const SCase aCases[] = {
        {"text input's Escape ends it", gmInputOff, WM_TEXTINPUTKEY, VK_ESCAPE, 0, false},
        {"text input's Enter keeps it", gmInputOff, WM_TEXTINPUTKEY, VK_RETURN, gmInputOff, false},
        {"the outcome's end does nothing", modeAim, WM_OUTCOMEDONE, 0, modeAim, false},
        {"a block handed over is not taken", modeAim, 0x39, 0, modeAim, false},
        {"the call of the shot after a set-up", modeAim, FLOW_MSG_CALL_SHOT, 8, modeCallShot, false},
        {"close now", modeAim, WM_CLOSENOW, 0, modeAim, true},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        CStartedFrame frame;
        ASSERT_TRUE(frame.Started());
        g_nGameMode = c.dwMode;
        // The same lParam of modeAim is sent with every message.
        SendMessage(frame.Window(), c.uMsg, c.wParam, static_cast<LPARAM>(modeAim));
        Pump();
        EXPECT_EQ(c.bClosed, !IsWindow(frame.Window()));
        if (!c.bClosed)
        {
            // Compares only the mode field and the text-input flag.
            EXPECT_EQ(c.dwModeAfter, g_nGameMode & (MODE_FIELD | gmInputOff));
        }
    }

    // The music's end plays the play list's current track again.
    CStartedFrame frame;
    ASSERT_TRUE(frame.Started());
    // Index 1 is the second entry, so the restarted track is expected to be "Two.mp3".
    g_Settings.m_PlayList.RemoveAll();
    g_Settings.m_PlayList.Add("One.mp3");
    g_Settings.m_PlayList.Add("Two.mp3");
    g_Settings.m_nPlayListIndex = 1;
    g_MusicPlayer.strPath = "";
    SendMessage(frame.Window(), WM_MUSICNOTIFY, 0, 0);
    EXPECT_STREQ("Two.mp3", g_MusicPlayer.strPath.GetString());
    // The player's path is global, so it is cleared for later tests.
    g_MusicPlayer.strPath = "";
}
} // namespace
