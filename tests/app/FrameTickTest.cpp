/*
 * Tests what the main frame does on each tick and around it: when a frame is drawn, when closing
 * asks first, when a paused game stands still, how the artwork ini's links are taken, and when
 * text messages step. Each test builds its own app folder with the artwork library and gets its
 * frame from a CFrameScope, or by hand in the first test. The game mode, settings, key states,
 * link list and text queue are globals that every frame shares, so each test puts back what it
 * changed before it ends.
 */
#include "tests/app/AppFolder.h"
#include "tests/app/FrameScope.h"

#include "app/MainFrame.h"
#include "foundation/Folders.h"
#include "foundation/Settings.h"
#include "gameflow/GameFlow.h"
#include "gameflow/GameMode.h"
#include "platform/dx/DirectDraw.h"
#include "platform/win32/KeyState.h"
#include "platform/win32/MessageBox.h"
#include "platform/window/Window.h"
#include "render/D3DEnum.h"
#include "render/SceneRecords.h"
#include "ui/IntroSequence.h"
#include "ui/TextMessages.h"

#include <gtest/gtest.h>
#include <optional>

namespace
{
// With no frame scope here, the display, the adapter and the frame are set up by hand in that
// order, and taken down in reverse at the end.
TEST(FrameTickTest, TickDrawsOnlyForAStartedFocusedActiveWindowOutOfModalMode)
{
    const CAppFolder app;
    app.AddArtworkLibrary();
    ASSERT_TRUE(StartDisplay());
    const CDisplayAdapterScope restoreAdapter(LoadDisplayAdapter());
    ASSERT_NE(nullptr, InstallSystemDisplayAdapter());
    auto* pFrame = new CMainFrame;
    ASSERT_TRUE(pFrame->LoadFrame(128));
    const HWND hWnd = pFrame->m_hWnd;
    // Before the start screen is answered, a tick draws nothing.
    EXPECT_FALSE(pFrame->OnFrame()) << "the game has not started";
    {
        // The start screen is answered only while this scope lives, so the pump that starts the
        // game must run inside it.
        const CStartScreenAnswer answer(VORN_APP_FIXTURE_DIR "VornRes.dll");
        Pump(); // the game starts, the window is active and has the focus
    }
    ASSERT_TRUE(pFrame->IsGameStarted());
    EXPECT_TRUE(pFrame->OnFrame());
    EXPECT_GT(GetPresentCount(hWnd), 0);

    pFrame->SetModalMode(TRUE);
    EXPECT_FALSE(pFrame->OnFrame()) << "modal";
    pFrame->SetModalMode(FALSE);
    ShowWindow(hWnd, SW_MINIMIZE);
    Pump();
    // The count is taken after the pump, so only the minimised tick itself could add a present.
    const int nPresents = GetPresentCount(hWnd);
    EXPECT_FALSE(pFrame->OnFrame()) << "minimised";
    EXPECT_EQ(nPresents, GetPresentCount(hWnd));
    ShowWindow(hWnd, SW_RESTORE);
    // Restoring brings the window back, and ticks draw again.
    EXPECT_TRUE(pFrame->OnFrame());
    SetFocus(nullptr);
    EXPECT_FALSE(pFrame->OnFrame()) << "another window has the focus";

    // After this, pFrame points at freed memory; only the saved handle is used.
    pFrame->DestroyWindow(); // deletes the frame
    EXPECT_FALSE(IsWindow(hWnd));
    Pump();
    // The driver list and the DirectDraw globals are cleared, so a later test loads them afresh.
    FreeDriverList();
    g_hDDrawModule = nullptr;
    g_pfnDirectDrawCreate = nullptr;
    StopDisplay();
}
TEST(FrameTickTest, CloseAsksOnlyInARunningGame)
{
    struct SCase
    {
        const char* szName;
        bool bStarted;
        DWORD dwMode;
        int nAnswer;
        bool bAsked, bClosed;
    };
    // Only a started game that is neither over nor previewing settings asks; a running preview
    // swallows the close.
    const SCase aCases[] = {
        {"before the game starts: closes at once", false, 0, IDOK, false, true},
        {"game over: closes at once", true, gmGameOver, IDOK, false, true},
        {"a settings preview runs: ignored", true, gmSettingsPreview, IDOK, false, false},
        {"playing, the player agrees", true, 0, IDOK, true, true},
        {"playing, the player declines", true, 0, IDCANCEL, true, false},
    };
    const CAppFolder app;
    app.AddArtworkLibrary();
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        CFrameScope frame(c.bStarted);
        ASSERT_TRUE(frame.m_bCreated);
        ASSERT_EQ(c.bStarted, frame.m_pFrame->IsGameStarted() != FALSE);
        // The question is answered unseen here, as the input script answers it; the game stands
        // paused behind it and, declined, goes on.
        bool bAsked = false;
        bool bPausedBehind = false;
        // The box is answered without being shown; the answer records that it was asked and
        // whether the game was paused at that moment.
        SetMessageBoxAnswerSource(
            [&](UINT)
            {
                bAsked = true;
                bPausedBehind = frame.m_pFrame->GetGameFlow().IsPaused();
                return std::optional<int>(c.nAnswer);
            });
        // The mode holds only for the close, so the next case starts from mode 0.
        g_nGameMode = c.dwMode;
        SendMessage(frame.m_hWnd, WM_CLOSE, 0, 0);
        g_nGameMode = 0;
        EXPECT_EQ(c.bAsked, bAsked);
        // The game is paused behind the question exactly when there is a question.
        EXPECT_EQ(c.bAsked, bPausedBehind);
        EXPECT_EQ(c.bClosed, !IsWindow(frame.m_hWnd));
        // A window that survives was declined, and it must be playing again.
        if (IsWindow(frame.m_hWnd))
        {
            EXPECT_FALSE(frame.m_pFrame->GetGameFlow().IsPaused());
        }
    }
}
TEST(FrameTickTest, APausedGameStandsStillOnceItsFrameRepeatsAndAPlayingOneNever)
{
    const CAppFolder app;
    app.AddArtworkLibrary();
    const CFrameScope frame(true, true);
    ASSERT_TRUE(frame.m_bCreated);
    CMainFrame& main = *frame.m_pFrame;
    ASSERT_TRUE(main.IsGameStarted());
    g_IntroSequence.Finish();
    // Draws until a frame repeats the one before it (bounded: a screen that never settles fails).
    const auto settle = [&]
    {
        // 200 ticks bound the wait, so a screen that never settles fails rather than hangs.
        for (int i = 0; i < 200 && !IsLastFrameRepeated(frame.m_hWnd); ++i)
            main.OnFrame();
        return IsLastFrameRepeated(frame.m_hWnd);
    };
    ASSERT_TRUE(settle());
    EXPECT_FALSE(main.StandsStill()) << "at rest the game keeps to the screen's refreshes";
    main.GetGameFlow().TogglePause();
    ASSERT_TRUE(main.GetGameFlow().IsPaused());
    ASSERT_TRUE(main.OnFrame());
    // The panel's first frame differs from the one before, so the game cannot stand still yet.
    EXPECT_FALSE(main.StandsStill()) << "the pause's panel has just come";
    ASSERT_TRUE(settle());
    EXPECT_TRUE(main.StandsStill());
    main.GetGameFlow().TogglePause();
    main.OnFrame();
    // One tick after unpausing, the game no longer stands still, although it has not had time to
    // settle.
    EXPECT_FALSE(main.StandsStill());
}

TEST(FrameTickTest, IniLinksTakeTheScenesLinkPlacesWhenTheirPictureExists)
{
    const CAppFolder app;
    app.AddArtworkLibrary();
    app.Folder().Write("Mine.bmp", "x");
    const std::string strMine = app.Folder().File("Mine.bmp");
    WriteArtworkIniString("Link 1", (strMine + ", First, One;").c_str());
    // Links 2 and 3 add nothing: one names a picture that does not exist and the other is empty.
    WriteArtworkIniString("Link 2", "Missing.bmp, Second, Two;");
    WriteArtworkIniString("Link 3", "");
    WriteArtworkIniString("Link 4", (strMine + ", Fourth, Four;").c_str());
    const CFrameScope frame(false);
    ASSERT_TRUE(frame.m_bCreated);
    // The scene's one link is replaced by the first; the fourth, beyond the scene's list, is appended.
    ASSERT_EQ(2, g_linkList.GetSize());
    EXPECT_STREQ("First", g_linkList.GetAt(0).m_strTarget.GetString());
    EXPECT_STREQ("Fourth", g_linkList.GetAt(1).m_strTarget.GetString());
    // The link list is global; clearing it keeps it out of later tests.
    g_linkList.RemoveAll();
}

TEST(FrameTickTest, MessagesStepOnlyOnTicksThatFollowARunningShot)
{
    struct SCase
    {
        const char* szName;
        DWORD dwMode;
        int nCameraMotion;
        bool bTab, bAlt;
        int nTabHeld;
        bool bFollows;
    };
    // A tick follows the flight only in aim mode with a shot running and no replay, with "Camera
    // Motion" not 2, and with Tab not held except together with Alt.
    const SCase aCases[] = {
        {"a running shot", modeAim | gmShotRunning, 0, false, false, 0, true},
        {"no shot running", modeAim, 0, false, false, 0, false},
        {"\"Camera Motion\" 2", modeAim | gmShotRunning, 2, false, false, 0, false},
        {"\"Camera Motion\" 1", modeAim | gmShotRunning, 1, false, false, 0, true},
        {"a replay runs", modeAim | gmShotRunning | gmReplay, 0, false, false, 0, false},
        {"waiting", modeWaiting | gmShotRunning, 0, false, false, 0, false},
        {"Tab held", modeAim | gmShotRunning, 0, true, false, 1, false},
        {"Tab with Alt counts as not held", modeAim | gmShotRunning, 0, true, true, 0, true},
        {"Alt alone", modeAim | gmShotRunning, 0, false, true, 0, true},
    };
    // Saved so the setting can be put back after the cases.
    const int nCameraMotion = g_Settings.m_nCameraMotion;
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        g_nGameMode = c.dwMode;
        g_Settings.m_nCameraMotion = c.nCameraMotion;
        // Both keys are reported up or down in every case, so a key held in one case does not
        // carry into the next.
        for (const auto& [nKey, bDown] : {std::pair{VK_TAB, c.bTab}, std::pair{VK_MENU, c.bAlt}})
        {
            SRawInputEvent key;
            key.nVirtKey = nKey;
            key.bDown = bDown;
            ReportRawInput(key);
        }
        // Sampled before the flight check, which the Tab cases show depends on the sampled state.
        CMainFrame::SampleTabHeld();
        EXPECT_EQ(c.nTabHeld, g_bTabHeld);
        EXPECT_EQ(c.bFollows, CMainFrame::IsFlightViewTick());
    }
    // Keys, the Tab flag and the mode are reset for the tests that follow.
    ReleaseAllKeys();
    g_bTabHeld = 0;
    g_nGameMode = 0;
    g_Settings.m_nCameraMotion = nCameraMotion;

    // A step starts the head message; the next one ends it at its time and starts the one after.
    g_TextMessages.Clear();
    // The first message has time 0, so the second step ends it; the second, at 60000, outlasts the
    // test.
    g_TextMessages.AddText("first", nullptr, 0, 0);
    g_TextMessages.AddText("second", nullptr, 60000, 0);
    // A frame with no window is enough, since only the global queue is stepped.
    CMainFrame frame;
    frame.TickTextMessages();
    EXPECT_STREQ("first", g_TextMessages.GetHeadText());
    frame.TickTextMessages();
    EXPECT_STREQ("second", g_TextMessages.GetHeadText());
    g_TextMessages.Clear();
}
} // namespace
