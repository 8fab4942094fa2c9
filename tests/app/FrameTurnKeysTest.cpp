// Keys outside the aim on the real frame, driven by the input script: Tab held over the computer's
// stroke, the tour that presents a restarted rack, and Escape in the pause after a call. Stop and
// Pass turn before the computer strikes.
#include "tests/app/ScriptedFrame.h"

#include "app/CommandRules.h"
#include "app/MainFrame.h"
#include "foundation/Settings.h"
#include "gameflow/CallShotState.h"
#include "gameflow/GameFlow.h"
#include "gameflow/GameMode.h"
#include "render/SceneObject.h"
#include "simulation/CallRecord.h"
#include "simulation/Referee.h"
#include "simulation/RefereeTypes.h"
#include "simulation/ShotInfo.h"

#include <gtest/gtest.h>
#include <memory>

namespace
{
constexpr SPlacedBall TURN_BALLS[] = {{0, 0.56f, 0.60f}, {1, 0.30f, 1.50f}, {2, 0.85f, 1.55f}};

using CFrameTurnKeysTest = CScriptedFrameTest;

/// Ticks of the frame on the test clock until the shot is struck; false when it never is.
bool TickUntilStruck(CMainFrame& frame, int nTicks)
{
    for (int i = 0; i < nTicks && !HasGameFlag(gmShotRunning); ++i)
    {
        AdvanceTestClock(LIVE_FRAME_MS);
        EXPECT_TRUE(frame.OnFrame());
    }
    return HasGameFlag(gmShotRunning);
}

TEST_F(CFrameTurnKeysTest, HoldingTabHoldsTheComputersStrokeUntilItIsLetGo)
{
    // Each step spans more than the second the computer's cue rests before it moves.
    const auto later = [](CMainFrame&) { AdvanceTestClock(700); };
    auto pPullBack = std::make_shared<float>(0.0f);
    const auto cueStill = [pPullBack](CMainFrame& f)
    {
        EXPECT_FLOAT_EQ(*pPullBack, f.GetGameFlow().Cue().fPullBack) << "the cue has not moved";
        EXPECT_TRUE(HasGameFlag(gmStroking));
        EXPECT_FALSE(HasGameFlag(gmShotRunning));
    };
    const SFrameStep steps[] = {
        {"Tab held", later, "key down Tab", cueStill},
        {"still held", later, "", cueStill},
        {"and still", later, "", cueStill},
        {"long past the cue's rest", later, "", cueStill},
        {"and longer", later, "", cueStill},
        {"Tab let go", later, "key up Tab", nullptr},
    };
    RunFrameSteps(
        m_app.Folder().Path(), steps,
        [pPullBack](CMainFrame& f)
        {
            LayTable(f, TURN_BALLS, true, modeAim);
            CGameFlow& flow = f.GetGameFlow();
            flow.Player1().SetLevel(5);
            // The computer's flight has ended: its cue strokes by itself from here.
            SetGameFlag(gmRobotStroke);
            flow.PrepareAutoStroke();
            SetGameFlag(gmStroking);
            flow.SetGameMode(modeNone);
            *pPullBack = flow.Cue().fPullBack;
        },
        [](CMainFrame& f) { EXPECT_TRUE(TickUntilStruck(f, 600)) << "the computer strikes once Tab is let go"; });
}

/// Ticks of the frame on the test clock while bWhile holds, at most nTicks; the game modes of the
/// ticks are gathered in pModes.
template <class F> void TickWhile(CMainFrame& frame, int nTicks, F bWhile, DWORD* pModes = nullptr)
{
    for (int i = 0; i < nTicks && bWhile(); ++i)
    {
        AdvanceTestClock(LIVE_FRAME_MS);
        ASSERT_TRUE(frame.OnFrame());
        if (pModes != nullptr)
            *pModes |= GetModeField();
    }
}

TEST_F(CFrameTurnKeysTest, StopOrPassTurnBeforeTheComputerStrikesCancelsItsStrokeAndTheTurnGoesOn)
{
    // In straight pool after the break, where the computer's plan is its call. While its camera
    // flies to its aim, or once its cue swings, Stop (the menu's and the panel's command) cancels
    // the stroke: the turn is still the computer's, which flies to its aim again and strikes on its
    // call, and its shot is judged. Pass turn cancels it just the same and hands the turn to the
    // person, who aims with no call left standing and nothing struck for them.
    struct SCase
    {
        const char* szName;
        UINT nCommand;
        bool bSwinging; // the command comes once the cue swings, else in the flight
    };
    const SCase aCases[] = {
        {"Stop in the flight", ID_STOP_ACTION, false},
        {"Stop in the swing", ID_STOP_ACTION, true},
        {"Pass turn in the flight", ID_PASS_TURN, false},
        {"Pass turn in the swing", ID_PASS_TURN, true},
    };
    g_Settings.m_nGameType = GAME_14_1;
    g_Settings.m_nRecommendedShot = 0;
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        RunFrameSteps(
            m_app.Folder().Path(), std::span<const SFrameStep>(), AfterTheBreak(TURN_BALLS, 1, 5),
            [&c](CMainFrame& f)
            {
                CGameFlow& flow = f.GetGameFlow();
                ASSERT_TRUE(HasMode(modeCameraFlight) && HasGameFlag(gmRobotStroke)) << "the computer's flight";
                ASSERT_GE(g_CallRecord.nBall, 0) << "its plan is its call";
                const float fRest = flow.Cue().fPullBack;
                const CVector3 vStart = flow.Camera().vPosition;
                const auto swings = [&flow, fRest] { return HasGameFlag(gmStroking) && flow.Cue().fPullBack != fRest; };
                const auto flies = [&flow, vStart]
                { return HasMode(modeCameraFlight) && (flow.Camera().vPosition - vStart).Length() > 1e-3f; };
                TickWhile(f, 2000, [&] { return !(c.bSwinging ? swings() : flies()); });
                ASSERT_TRUE(c.bSwinging ? swings() : flies() && !HasGameFlag(gmStroking)) << "the moment came";
                ASSERT_FALSE(HasGameFlag(gmShotRunning));
                SendMessage(f.m_hWnd, WM_COMMAND, c.nCommand, 0);
                EXPECT_FALSE(HasGameFlag(gmShotRunning)) << "nothing struck";
                EXPECT_FALSE(HasGameFlag(gmStroking)) << "no swing";
                if (c.nCommand == ID_PASS_TURN)
                {
                    EXPECT_FALSE(flow.IsPlayer1Current()) << "the person's turn";
                    TickWhile(f, 2000, [] { return GetModeField() != modeAim; });
                    EXPECT_EQ(modeAim, GetModeField()) << "the person aims";
                    EXPECT_LT(g_CallRecord.nBall, 0) << "the computer's call went with its turn";
                    EXPECT_FALSE(f.GetPocketArrow() != nullptr && f.GetPocketArrow()->IsEnabled()) << "no arrow";
                    // Longer than the computer's flight and the rest before its swing: nothing comes of them.
                    DWORD dwModes = 0;
                    TickWhile(
                        f, 200, [] { return !HasGameFlag(gmShotRunning | gmStroking | gmRobotStroke); }, &dwModes);
                    EXPECT_FALSE(HasGameFlag(gmShotRunning | gmStroking | gmRobotStroke)) << "nothing strikes";
                    EXPECT_EQ(modeAim, dwModes) << "the person aims on";
                    flow.StrikeCueBall();
                    EXPECT_FALSE(g_bCallTheShot) << "the person's shot is judged by no call";
                    return;
                }
                EXPECT_TRUE(flow.IsPlayer1Current()) << "still the computer's turn";
                DWORD dwModes = 0;
                TickWhile(
                    f, 3000, [] { return !HasGameFlag(gmShotRunning); }, &dwModes);
                EXPECT_NE(0u, dwModes & modeCameraFlight) << "the computer's flight to its aim again";
                ASSERT_TRUE(HasGameFlag(gmShotRunning)) << "the computer strikes";
                const CShotInfo plan = flow.ShotRecord();
                EXPECT_TRUE(plan.HoldsShot() && plan.GetCalledValue() == g_CallRecord.nBall &&
                            plan.m_nPocket == g_CallRecord.nPocket)
                    << "on the call of its plan";
                TickWhile(f, 3000, [] { return HasGameFlag(gmShotRunning); });
                EXPECT_FALSE(HasGameFlag(gmShotRunning)) << "its shot is judged";
            });
    }
}

TEST_F(CFrameTurnKeysTest, ARestartedRackIsPresentedByATourThatSpaceEndsIntoTheTurn)
{
    g_Settings.m_nDrawLevel = 0;
    auto pYaws = std::make_shared<std::vector<float>>();
    const auto tick = [](CMainFrame&) { AdvanceTestClock(400); };
    const auto touring = [pYaws](CMainFrame& f)
    {
        EXPECT_EQ(gmPresentation, g_nGameMode) << "the tour runs alone";
        pYaws->push_back(f.GetGameFlow().Camera().fYaw);
    };
    const SFrameStep steps[] = {
        {"the tour", tick, "", touring},
        {"the tour goes round", tick, "", touring},
        {"G flips the switch the tour shows", tick, "key press G",
         [touring](CMainFrame& f)
         {
             touring(f);
             EXPECT_NE(0, g_Settings.m_nDrawLevel);
         }},
        {"Space gives the table to the turn", tick, "key press Space",
         [](CMainFrame&)
         {
             EXPECT_FALSE(HasGameFlag(gmPresentation));
             EXPECT_EQ(modeAim, GetModeField()) << "a person aims";
         }},
    };
    RunFrameSteps(m_app.Folder().Path(), steps,
                  [](CMainFrame& f)
                  {
                      LayTable(f, TURN_BALLS, true, modeAim);
                      SendMessage(f.m_hWnd, WM_COMMAND, ID_RESTART_RACK, 0);
                      ASSERT_TRUE(HasGameFlag(gmPresentation)) << "restarting the rack presents it";
                  });
    ASSERT_EQ(3u, pYaws->size());
    EXPECT_NE((*pYaws)[0], (*pYaws)[1]) << "the camera turns round the table";
    EXPECT_NE((*pYaws)[1], (*pYaws)[2]);
}

TEST_F(CFrameTurnKeysTest, EscapeInThePauseAfterACallCallsTheShotAgain)
{
    const SFrameStep steps[] = {
        {"Space pauses", nullptr, "key press Space", [](CMainFrame&) { EXPECT_EQ(modeWaiting, GetModeField()); }},
        {"Escape calls the shot again", nullptr, "key press Escape",
         [](CMainFrame& f)
         {
             EXPECT_EQ(modeCallShot, GetModeField());
             EXPECT_FALSE(f.GetGameFlow().IsPaused()) << "the pause ends into the call";
             ASSERT_NE(nullptr, g_pCallShotState);
             EXPECT_FALSE(g_pCallShotState->IsDone()) << "a new call is being made";
         }},
    };
    RunFrameSteps(m_app.Folder().Path(), steps,
                  [](CMainFrame& f)
                  {
                      LayTable(f, TURN_BALLS, true, modeAim);
                      // The call was made and the player went on aiming.
                      f.EnterCallShotMode(GAME_8BALL, modeAim);
                      g_pCallShotState->Finish();
                      g_pCallShotState->Leave();
                      ASSERT_EQ(modeAim, GetModeField());
                  });
}
} // namespace
