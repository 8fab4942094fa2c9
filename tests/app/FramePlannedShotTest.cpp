// The planner's shot on the real frame, driven by the input script: in straight pool the plan made
// for the next turn, the computer's own or the shot recommended to a person, becomes the call made,
// and the pocket arrow stands over its pocket; the computer's shot is judged by that call. After the
// computer's shot the camera comes to the person's turn as "View Type" has it. A turn passed to the
// computer by the menu is played on its call just the same.
#include "tests/app/ScriptedFrame.h"

#include "app/MainFrame.h"
#include "foundation/Settings.h"
#include "gameflow/CallShotState.h"
#include "gameflow/GameFlow.h"
#include "gameflow/GameMode.h"
#include "platform/win32/DebugLog.h"
#include "render/SceneObject.h"
#include "simulation/Ball.h"
#include "simulation/BallEngine.h"
#include "simulation/CallRecord.h"
#include "simulation/Referee.h"
#include "simulation/RefereeTypes.h"
#include "simulation/ShotInfo.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace
{
using CFramePlannedShotTest = CScriptedFrameTest;

/// The cue ball in the middle of the table's foot half; balls 1 and 2 well off its line along the
/// table, so that a soft stroke along the table touches neither.
constexpr SPlacedBall PLANNED_BALLS[] = {{0, 0.56f, 1.60f}, {1, 0.20f, 1.95f}, {2, 0.90f, 1.30f}};

/// The first player's soft stroke along the table, which touches no ball: the cursor brought into
/// the view, then Enter.
std::vector<SFrameStep> SoftStrokeAlongTheTable()
{
    CCursor cursor;
    return {{"the cursor brought into the view", nullptr, cursor.MoveBy(0, 0), nullptr},
            {"Enter strikes", nullptr, "key press Return",
             [](CMainFrame&) { EXPECT_TRUE(HasGameFlag(gmShotRunning)) << "the shot runs"; }}};
}

/// Ticks of the frame on the test clock until the shot struck has been judged and the turn passed.
void PlayOnUntilTheMissPassesTheTurn(CMainFrame& frame)
{
    for (int i = 0; i < 3000 && HasGameFlag(gmShotRunning); ++i)
    {
        AdvanceTestClock(LIVE_FRAME_MS);
        ASSERT_TRUE(frame.OnFrame());
    }
    ASSERT_FALSE(HasGameFlag(gmShotRunning)) << "the shot was judged";
    ASSERT_FALSE(frame.GetGameFlow().IsPlayer1Current()) << "the miss passed the turn";
}

TEST_F(CFramePlannedShotTest, InStraightPoolTheNextTurnsPlanIsTheCallShownByThePocketArrow)
{
    struct SCase
    {
        const char* szName;
        int nLevel2;      // the second player's skill level, 0 for a person
        int nRecommended; // "RecommendedShot"
    };
    const SCase aCases[] = {
        {"a person with the recommended shot on is shown it", 0, 1},
        {"the computer calls the shot it planned", 5, 0},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        g_Settings.m_nGameType = GAME_14_1;
        g_Settings.m_nPlayerLevel2 = 0;
        g_Settings.m_nRecommendedShot = c.nRecommended;
        // The first player strikes softly along the table and misses: the turn passes.
        RunFrameSteps(m_app.Folder().Path(), SoftStrokeAlongTheTable(), AfterTheBreak(PLANNED_BALLS, 2, c.nLevel2),
                      [&c](CMainFrame& f)
                      {
                          ASSERT_NO_FATAL_FAILURE(PlayOnUntilTheMissPassesTheTurn(f));
                          CGameFlow& flow = f.GetGameFlow();
                          const CShotInfo plan = flow.ShotRecord();
                          ASSERT_TRUE(plan.HoldsShot()) << "the next turn's plan is the game's shot record";
                          EXPECT_EQ(plan.GetCalledValue(), g_CallRecord.nBall) << "the planned ball is called";
                          EXPECT_EQ(plan.m_nPocket, g_CallRecord.nPocket) << "into the planned pocket";
                          EXPECT_TRUE(g_pCallShotState != nullptr && g_pCallShotState->IsDone()) << "the call is made";
                          ASSERT_NE(nullptr, f.GetPocketArrow());
                          EXPECT_TRUE(f.GetPocketArrow()->IsEnabled()) << "the arrow over the pocket";
                          if (c.nLevel2 == 0)
                          {
                              // The person's cue flies along the shot the planner recommends.
                              float fRecommended = 0.0f;
                              ASSERT_TRUE(flow.PlanAim(0, fRecommended));
                              EXPECT_NEAR(NormalizeYaw(fRecommended), flow.Cue().fAim, 1e-3f);
                          }
                          else
                          {
                              EXPECT_TRUE(HasGameFlag(gmRobotStroke)) << "the computer's turn runs";
                          }
                      });
    }
}

/// The computer to shoot from the middle of the table at ball 1, which lies along a long cushion,
/// with ball 9 along the other: a shot it does not pot, so the turn passes.
constexpr SPlacedBall SAFE_BALLS[] = {{0, 0.56f, 1.40f}, {1, 0.04f, 0.70f}, {9, 1.07f, 1.55f}};

TEST_F(CFramePlannedShotTest, AfterTheComputersShotThePersonsCameraComesAsTheViewTypeSays)
{
    // In both view types the camera keeps the turn, tilt and distance the shot left it with, and
    // the cue comes round to where the camera looks. "View Type" 1 flies the camera's eye from
    // where the shot left it to the cue ball; 2 holds it there while the cue turns, until the person aims.
    for (const int nViewType : {1, 2})
    {
        SCOPED_TRACE(nViewType);
        g_Settings.m_nGameType = GAME_9BALL;
        g_Settings.m_nViewType = nViewType;
        RunFrameSteps(m_app.Folder().Path(), std::span<const SFrameStep>(), AfterTheBreak(SAFE_BALLS, 1, 9),
                      [nViewType](CMainFrame& f)
                      {
                          // The computer's turn plays until its shot has passed the turn to the person.
                          CGameFlow& flow = f.GetGameFlow();
                          CViewRecord shotEnd;
                          bool bShot = false;
                          for (int i = 0; i < 20000 && (flow.IsPlayer1Current() || !bShot); ++i)
                          {
                              shotEnd = flow.GetCurrentView();
                              AdvanceTestClock(LIVE_FRAME_MS);
                              ASSERT_TRUE(f.OnFrame());
                              bShot = bShot || HasGameFlag(gmShotRunning);
                          }
                          ASSERT_FALSE(flow.IsPlayer1Current()) << "the computer's shot passed the turn";
                          ASSERT_FALSE(HasGameFlag(gmShotRunning));
                          CVector3 vBall;
                          ASSERT_TRUE(flow.GetBallScenePosition(0, vBall));
                          ASSERT_GT((vBall - shotEnd.m_vViewPoint).Length(), 10.0f)
                              << "the shot left the camera elsewhere";

                          float fLastToBall = (vBall - shotEnd.m_vViewPoint).Length();
                          int nFrames = 0;
                          for (; nFrames < 2000 && GetModeField() != modeAim && !HasFailure(); ++nFrames)
                          {
                              AdvanceTestClock(LIVE_FRAME_MS);
                              ASSERT_TRUE(f.OnFrame());
                              const CViewRecord view = flow.GetCurrentView();
                              EXPECT_NEAR((view.m_vCamera - shotEnd.m_vCamera).Length(), 0.0f, 1e-3f) << nFrames;
                              const float fToBall = (vBall - view.m_vViewPoint).Length();
                              if (nViewType == 2 && GetModeField() != modeAim)
                                  EXPECT_NEAR((view.m_vViewPoint - shotEnd.m_vViewPoint).Length(), 0.0f, 1e-3f)
                                      << nFrames;
                              else
                                  EXPECT_LE(fToBall, fLastToBall + 1e-3f) << "towards the cue ball, frame " << nFrames;
                              fLastToBall = fToBall;
                          }
                          EXPECT_GT(nFrames, 10) << "a flight";
                          ASSERT_EQ(modeAim, GetModeField()) << "the person aims";
                          const CViewRecord aim = flow.GetCurrentView();
                          EXPECT_NEAR((aim.m_vCamera - shotEnd.m_vCamera).Length(), 0.0f, 1e-3f);
                          EXPECT_NEAR((aim.m_vViewPoint - vBall).Length(), 0.0f, 1e-3f) << "behind the cue ball";
                          EXPECT_NEAR(shotEnd.m_vCamera.x, flow.Cue().fAim, 1e-3f) << "the cue along the camera's look";
                      });
    }
}
/// The person's cue ball in the middle of the table's foot half, with nothing on its line along
/// the table; three object balls near three corners, each an easy shot for the computer.
constexpr SPlacedBall CALLED_BALLS[] = {{0, 0.56f, 1.60f}, {5, 0.12f, 2.10f}, {9, 1.00f, 0.14f}, {12, 0.12f, 0.14f}};

/// What the computer's first shot of the test below did.
struct SComputersShot
{
    int nPlanned = -1; ///< the ball its plan called
    int nPocket = -1;  ///< and the pocket
    int nDropped = -1; ///< the ball that dropped in that pocket, -1 when none did
    LONG nScored = 0;  ///< its points for the shot
    WORD wOnTable = 0; ///< the balls on the table once the shot was judged
};

/// The computer's turn, its plan made: its plan must be its call. With bSwapped the planned ball's
/// number is first swapped with another ball's, so that the ball lying where the plan aims is not
/// the ball called. Plays until the computer's shot is judged.
void PlayComputersCalledShot(CMainFrame& f, bool bSwapped, SComputersShot& shot)
{
    CGameFlow& flow = f.GetGameFlow();
    const CShotInfo plan = flow.ShotRecord();
    ASSERT_TRUE(plan.HoldsShot()) << "the computer planned a shot";
    shot.nPlanned = plan.GetCalledValue();
    shot.nPocket = plan.m_nPocket;
    ASSERT_EQ(shot.nPlanned, g_CallRecord.nBall) << "its plan is its call";
    ASSERT_EQ(shot.nPocket, g_CallRecord.nPocket);
    ASSERT_NE(nullptr, f.GetPocketArrow());
    EXPECT_TRUE(f.GetPocketArrow()->IsEnabled()) << "the arrow over the called pocket";
    CBallEngine& engine = flow.Engine();
    if (bSwapped)
    {
        const int nOther = shot.nPlanned == 9 ? 12 : 9;
        CVector3 vPlanned, vOther;
        ASSERT_TRUE(engine.GetBallPosition(shot.nPlanned, vPlanned, nullptr));
        ASSERT_TRUE(engine.GetBallPosition(nOther, vOther, nullptr));
        engine.SetBallPosition(shot.nPlanned, vOther.x, vOther.y);
        engine.SetBallPosition(nOther, vPlanned.x, vPlanned.y);
    }
    // The computer's turn plays until its shot is judged; the log names each ball that drops.
    std::mutex lock;
    const struct SSinkScope
    {
        ~SSinkScope() { SetDebugLogSink(nullptr); }
    } sinkScope;
    SetDebugLogSink(
        [&lock, &shot](const std::string& strLine)
        {
            int nBall = -1, nPocket = -1;
            const std::lock_guard guard(lock);
            if (shot.nDropped < 0 &&
                std::sscanf(strLine.c_str(), "Game: ball %d dropped into pocket %d", &nBall, &nPocket) == 2 &&
                nPocket == shot.nPocket)
                shot.nDropped = nBall;
        });
    // Pyramid counts its score where the other games count fouls.
    const auto score = [&flow]
    { return flow.GetGameType() == GAME_PYRAMID ? flow.Player2().GetFouls() : flow.Player2().GetPoints(); };
    const LONG nBefore = score();
    bool bStruck = false;
    for (int i = 0; i < 20000 && !(bStruck && !HasGameFlag(gmShotRunning)); ++i)
    {
        AdvanceTestClock(LIVE_FRAME_MS);
        ASSERT_TRUE(f.OnFrame());
        bStruck = bStruck || HasGameFlag(gmShotRunning);
    }
    ASSERT_TRUE(bStruck && !HasGameFlag(gmShotRunning)) << "the computer's shot was judged";
    shot.nScored = score() - nBefore;
    shot.wOnTable = flow.GetOnTableMask();
}

/// The same plan played as planned and with the planned ball's number swapped: the first scores
/// with the called ball, which stays down; the second drops another ball in the called pocket,
/// which scores nothing and is put back. A ball scores 1 in straight pool, its number in pyramid.
void ExpectOnlyTheCalledBallScores(int nGameType, const SComputersShot& played, const SComputersShot& swapped)
{
    EXPECT_EQ(played.nPlanned, played.nDropped) << "the planned ball dropped in the planned pocket";
    EXPECT_EQ(nGameType == GAME_14_1 ? 1 : played.nPlanned, played.nScored);
    EXPECT_EQ(0, played.wOnTable & (1u << played.nPlanned)) << "and stays down";
    EXPECT_EQ(played.nPlanned, swapped.nPlanned) << "the same plan";
    EXPECT_EQ(played.nPocket, swapped.nPocket);
    ASSERT_GE(swapped.nDropped, 0) << "a ball dropped in the planned pocket";
    EXPECT_NE(swapped.nPlanned, swapped.nDropped) << "not the ball called";
    EXPECT_EQ(0, swapped.nScored);
    EXPECT_NE(0, swapped.wOnTable & (1u << swapped.nDropped)) << "put back";
}

/// The computer's turn after the break in the game given, come to it from the person's by the
/// steps and handOver, played on its plan twice: as planned, and with the planned ball's number
/// swapped. Only the called ball scores.
void ExpectOnlyTheCalledBallScoresOfTheComputersTurn(const std::filesystem::path& folder, int nGameType,
                                                     std::span<const SFrameStep> steps,
                                                     const std::function<void(CMainFrame&)>& handOver)
{
    g_Settings.m_nGameType = nGameType;
    g_Settings.m_nRecommendedShot = 0;
    std::vector<SComputersShot> shots;
    for (const bool bSwapped : {false, true})
    {
        SCOPED_TRACE(bSwapped ? "the planned ball's number swapped" : "as planned");
        SComputersShot shot;
        RunFrameSteps(folder, steps, AfterTheBreak(CALLED_BALLS, 2, 9),
                      [&handOver, bSwapped, &shot](CMainFrame& f)
                      {
                          ASSERT_NO_FATAL_FAILURE(handOver(f));
                          PlayComputersCalledShot(f, bSwapped, shot);
                      });
        shots.push_back(shot);
    }
    ASSERT_EQ(2u, shots.size());
    ExpectOnlyTheCalledBallScores(nGameType, shots[0], shots[1]);
}

TEST_F(CFramePlannedShotTest, InStraightPoolTheComputersShotScoresOnlyWithTheBallItPlannedInThePocketItPlanned)
{
    // The person misses; the computer's plan for its turn is its call, and binds it.
    ExpectOnlyTheCalledBallScoresOfTheComputersTurn(m_app.Folder().Path(), GAME_14_1, SoftStrokeAlongTheTable(),
                                                    &PlayOnUntilTheMissPassesTheTurn);
}

TEST_F(CFramePlannedShotTest, ATurnPassedToTheComputerInTheGamesOfCalledShotsIsPlayedOnItsCall)
{
    // Game > Pass turn hands the person's turn to the computer: its plan is its call, as after a
    // shot, and the ball it did not call scores nothing.
    for (const int nGameType : {GAME_14_1, GAME_PYRAMID})
    {
        SCOPED_TRACE(nGameType);
        ExpectOnlyTheCalledBallScoresOfTheComputersTurn(m_app.Folder().Path(), nGameType, {},
                                                        [](CMainFrame& f)
                                                        {
                                                            SendMessage(f.m_hWnd, WM_COMMAND, ID_PASS_TURN, 0);
                                                            ASSERT_FALSE(f.GetGameFlow().IsPlayer1Current())
                                                                << "the turn passed";
                                                        });
    }
}
} // namespace
