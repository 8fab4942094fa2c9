// The main window's menu loop and the banner's text list.
#include "tests/app/AppFolder.h"
#include "tests/app/FrameScope.h"

#include "app/MainFrame.h"
#include "gameflow/GameMode.h"
#include "platform/win32/Cursor.h"
#include "render/CursorManager.h"
#include "render/Environment3D.h"
#include "ui/GameWidgets.h"
#include "ui/WindowPlacement.h"

#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace
{
/// A started game's main frame on the system's display adapter.
class FrameInterfaceTest : public ::testing::Test
{
protected:
    // The order matters: the settings go back to their in-window defaults before anything reads
    // them, and the display adapter is installed before the frame is built on it. The frame comes
    // last and is built with true. Each ASSERT ends the test here, so no test body runs without an
    // adapter or a started game.
    void SetUp() override
    {
        g_Settings = CSettings(); // as the program holds them before it reads its file: in a window
        m_app.AddArtworkLibrary();
        ASSERT_NE(nullptr, InstallSystemDisplayAdapter());
        m_frame.emplace(true);
        ASSERT_TRUE(m_frame->m_pFrame->IsGameStarted());
    }

    // Members are built in this order and destroyed in reverse, so the frame in m_frame goes
    // before the adapter scope, the folder and the settings restore. It is optional so that SetUp
    // can build it only after the adapter is in place.
    const CLiveSettingsRestore m_settings;
    const CAppFolder m_app;
    const CDisplayAdapterScope m_restoreAdapter{LoadDisplayAdapter()};
    std::optional<CFrameScope> m_frame;
};

TEST_F(FrameInterfaceTest, TheMenuLoopShowsTheSystemCursorAndHoldsTheGame)
{
    CFrameScope& frame = *m_frame;
    // ShowCursor returns the new display count. Lowering it until it is negative starts the test
    // with the cursor hidden, so the menu step's shown cursor can only come from the frame.
    while (ShowCursor(FALSE) >= 0)
    {
    }
    struct SStep
    {
        UINT uMsg;
        BOOL bMenu, bModal;
        bool bCursorShown;
        BYTE bBarPressed; // the control bar's press, set as the menu opens
    };
    // Once the menu is closed the cursor is confined again as the game's mode asks: hidden while
    // a person aims.
    g_nGameMode = modeAim;
    // The steps run in order, open then close. Each row holds what the frame must report right
    // after that message is sent.
    const SStep aSteps[] = {{WM_ENTERMENULOOP, TRUE, TRUE, true, 1}, {WM_EXITMENULOOP, FALSE, FALSE, false, 0}};
    // The bar is pressed before the menu opens, so the first step's 1 shows the press outlasting
    // the menu's opening and the second step's 0 shows its release.
    g_controlBar.m_bPressed = 1;
    for (const SStep& step : aSteps)
    {
        SCOPED_TRACE(step.uMsg);
        SendMessage(frame.m_hWnd, step.uMsg, 0, 0);
        EXPECT_EQ(step.bMenu, g_CursorManager.IsMenuLoop());
        EXPECT_EQ(step.bModal, g_bModalMode);
        EXPECT_EQ(step.bCursorShown, GetCursorShowCount() >= 0);
        EXPECT_EQ(step.bBarPressed, g_controlBar.m_bPressed) << "released once the menu is closed";
        // OnFrame's result is compared with the modal flag, so the tick must report work only when
        // no menu holds the game.
        EXPECT_EQ(step.bModal == FALSE, frame.m_pFrame->OnFrame() != FALSE) << "the tick rests while a menu is open";
    }
}

TEST_F(FrameInterfaceTest, EachDeviceSetUpLaysTheTextListOutEmptyInTheBanner)
{
    CFrameScope& frame = *m_frame;
    CSkinList& list = frame.m_pFrame->GetSkinList();
    // Pass 0 checks the first device, then the environment change at the end of the pass rebuilds
    // it. Pass 1 repeats every check, so the line added in pass 0 must be gone.
    for (int nPass = 0; nPass < 2; ++nPass)
    {
        SCOPED_TRACE(nPass == 0 ? "the first device" : "after an environment change");
        RECT rcArea;
        frame.m_pFrame->GetPanelRect(rcArea);
        // The banner is worked out again from the panel each pass, so a panel that moves after the
        // change is still matched.
        const RECT rcBanner = CalcBannerRectTopRight(rcArea);
        EXPECT_EQ(rcBanner, list.m_rect);
        EXPECT_EQ(0, list.GetCount());
        EXPECT_EQ(-1, list.GetSelection());
        EXPECT_STREQ("Arial", list.m_logFont.lfFaceName);
        EXPECT_TRUE(list.m_logFont.lfItalic);
        EXPECT_EQ(RGB(240, 240, 240), list.m_crText);
        HDC hDC = CreateCompatibleDC(nullptr);
        // A non-negative index means the line was stored. It proves the list takes text, and the
        // next pass's empty count proves the line was dropped.
        EXPECT_GE(list.AddString(hDC, "A line for the banner"), 0) << "the list has room for text";
        DeleteDC(hDC);
        ASSERT_EQ(S_OK, frame.m_pFrame->Change3DEnvironment(frame.m_hWnd));
    }
}

TEST_F(FrameInterfaceTest, AfterAnEnvironmentChangeTheTextListHoldsTheBannersTextsScrolledToItsEnd)
{
    CFrameScope& frame = *m_frame;
    CSkinList& list = frame.m_pFrame->GetSkinList();
    CStringArray& texts = frame.m_pFrame->GetBannerTexts();
    const std::string strLong = "A text far too long for one line of the banner, which the list breaks at its spaces "
                                "into as many lines as it takes to show every word of it";
    texts.Add(strLong.c_str());
    for (const char* sz : {"one", "two", "three", "four", "five", "six", "seven", "eight"})
        texts.Add(sz);
    HDC hDC = CreateCompatibleDC(nullptr);
    // This line belongs to the device before the change; the joined text below must not contain
    // it.
    list.AddString(hDC, "a line of the old device");
    DeleteDC(hDC);
    for (int nPass = 0; nPass < 2; ++nPass)
    {
        SCOPED_TRACE(nPass == 0 ? "the first change" : "the second change");
        ASSERT_EQ(S_OK, frame.m_pFrame->Change3DEnvironment(frame.m_hWnd));
        // There are nine texts. So with one text broken over several lines the count must be at
        // least ten.
        ASSERT_GT(list.GetCount(), texts.GetSize()) << "the long text takes more than one line";
        // The lines, in order, are the texts broken at spaces and nothing else.
        std::string strJoined;
        for (int i = 0; i < list.GetCount(); ++i)
            strJoined += (i == 0 ? "" : " ") + std::string(list.GetLine(i).GetString());
        // Joining with single spaces and comparing with the texts proves they were broken only at
        // spaces, kept in order, not doubled by the second change and free of the old device's
        // line.
        EXPECT_EQ(strLong + " one two three four five six seven eight", strJoined);
        const int nVisible = list.GetVisibleLines(nullptr);
        ASSERT_GT(nVisible, 0);
        ASSERT_LT(nVisible, list.GetCount()) << "the texts fill more than the banner";
        EXPECT_EQ(list.GetCount() - nVisible, list.GetTopIndex()) << "the last lines show";
        EXPECT_STREQ("eight", list.GetLine(list.GetCount() - 1).GetString());
    }
}
} // namespace
