/*
 * Tests how the game flow turns the cue's state into a stroke, and what the per-tick ball step
 * reports about the shot. A fixture starts a 9-ball game with a cue range of 2 to 40 and the cue
 * ball selected. Each table-driven case calls StartNewRackHere first, so no mode, flag or ball
 * position carries over from an earlier case. Strikes go through StrikeCueBall, or through
 * RunShotPhase for the computer's timed stroke. ReplaceBalls and StepBalls stand in for the tick
 * step, and their effects are read back from the recording host, the referee's ball table and
 * globals such as g_CallRecord and g_RespotNotice.
 */
#include "tests/gameflow/FlowTestSupport.h"

#include "foundation/Stopwatch.h"
#include "gameflow/RespotNotice.h"
#include "platform/win32/Clock.h"
#include "simulation/Ball.h"
#include "simulation/CallRecord.h"

#include <utility>
#include <vector>

namespace
{
class CStrokeTest : public CFlowTest
{
protected:
    void SetUp() override
    {
        CFlowTest::SetUp();
        Start(GAME_9BALL);
        // The whole stroke is reset first, so only the range set below applies. A maximum of 40
        // gives the half-range of 20 that the speed cases divide by.
        m_Flow.Cue() = SCueStroke{};
        m_Flow.Cue().fMin = 2.0f;
        m_Flow.Cue().fMax = 40.0f;
        m_Flow.SelectCueBall(0);
    }
    /// A fresh rack with the cue ball selected and no shot running.
    void StartNewRackHere()
    {
        // Assigning the whole mode also drops any flag an earlier case left set, such as
        // gmShotRunning or gmGameOver.
        g_nGameMode = modeAim;
        m_Flow.StartNewRack(0);
        m_Flow.SelectCueBall(0);
    }
};

TEST_F(CStrokeTest, HumanStrikeSpeedFollowsThePullBackAndPicksTheCueSound)
{
    // The cases fit speed = pull-back / (maximum / 2) × hit velocity, so 8 / 20 × 1 = 0.4. They
    // also fit a sound of 0 below 0.5, 1 from 0.5 up to and including 1.0, and 2 above, as 20 / 20
    // × 7 = 7.0 shows.
    struct SCase
    {
        float fPullBack;
        int nHitVelocity;
        float fSpeed;
        int nSound;
    };
    const SCase aCases[] = {
        {2.0f, 7, 0.7f, 1},  // the cue at rest: minimum / (maximum / 2)
        {10.0f, 1, 0.5f, 1}, // exactly 0.5 is medium
        {20.0f, 1, 1.0f, 1}, // exactly 1.0 too
        {8.0f, 1, 0.4f, 0},  {20.0f, 7, 7.0f, 2},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.fSpeed);
        StartNewRackHere();
        m_Flow.Settings().nHitVelocity = c.nHitVelocity;
        m_Flow.Cue().fPullBack = c.fPullBack;
        m_Flow.Cue().fTipX = 0.3f;
        // The recorders are emptied for each case, so the checks count only this strike's sound
        // and aid copy.
        m_Host.m_CueSounds.clear();
        m_Host.m_nAidCopies = 0;
        m_Flow.StrikeCueBall();
        EXPECT_EQ(m_Host.m_nAidCopies, 1) << "the aiming aid keeps the table before the shot";
        EXPECT_FLOAT_EQ(m_Flow.GetLastStroke().fSpeed, c.fSpeed);
        EXPECT_FLOAT_EQ(m_Flow.GetLastStroke().fTipX, 0.3f);
        ASSERT_EQ(m_Host.m_CueSounds.size(), 1u);
        EXPECT_EQ(m_Host.m_CueSounds[0], c.nSound);
        // After the strike the shot runs, and the cue is put back with no tip offset and its
        // pull-back at the minimum.
        EXPECT_TRUE(HasGameFlag(gmShotRunning));
        EXPECT_EQ(m_Flow.Cue().fTipX, 0.0f);
        EXPECT_EQ(m_Flow.Cue().fPullBack, m_Flow.Cue().fMin);
    }
}

TEST_F(CStrokeTest, ComputerSpeedIsRaisedAndCapped)
{
    // With a level set the strike is the computer's, and twenty strikes let any spread between
    // them meet both bounds.
    m_Flow.Current().SetLevel(5);
    for (int i = 0; i < 20; ++i)
    {
        SCOPED_TRACE(i);
        StartNewRackHere();
        m_Flow.Settings().nHitVelocity = 1;
        m_Flow.Cue().fPullBack = 2.0f;
        m_Flow.StrikeCueBall();
        // The human formula gives 2 / 20 × 1 = 0.1 for this pull-back, and the computer's speed
        // must be at least 3.0 above that and at most 7.0.
        EXPECT_GE(m_Flow.GetLastStroke().fSpeed, 0.1f + 3.0f);
        EXPECT_LE(m_Flow.GetLastStroke().fSpeed, 7.0f);
    }
}

TEST_F(CStrokeTest, NoStrikeWithoutARangeOrACueBallOrAfterTheGame)
{
    struct SCase
    {
        const char* szName;
        float fMax;
        DWORD dwFlags;
        bool bRemoveCueBall;
    };
    // Each case takes away one condition: a zero maximum leaves no stroke range, gmGameOver ends
    // the game, and removing ball 0 leaves no cue ball.
    const SCase aCases[] = {
        {"no stroke range", 0.0f, 0, false},
        {"game over", 40.0f, gmGameOver, false},
        {"no cue ball", 40.0f, 0, true},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        StartNewRackHere();
        m_Flow.Cue().fMax = c.fMax;
        g_nGameMode = modeAim | c.dwFlags;
        if (c.bRemoveCueBall)
            m_Engine.RemoveBall(0);
        m_Flow.StrikeCueBall();
        EXPECT_FALSE(HasGameFlag(gmShotRunning));
        EXPECT_EQ(m_Flow.GetShotCount(), 0);
        EXPECT_EQ(m_Host.m_nAidCopies, 0);
    }
}

TEST_F(CStrokeTest, ComputerStrokeWaitsOverASecondAndLandsOnTheMinimum)
{
    CTestClockScope clock(5000);
    m_Flow.Current().SetLevel(5);
    // The computer's stroke is entered directly, during a camera flight.
    g_nGameMode = modeCameraFlight | gmRobotStroke | gmStroking;
    // One frame: the clock moves on, the frame stopwatch ticks, the stroke takes its step.
    const auto frame = [this](DWORD dwMs)
    {
        AdvanceTestClock(dwMs);
        g_FrameStopwatch.Tick();
        return m_Flow.RunShotPhase(1.0f);
    };
    // After 16 ms and then 1000 ms the cue still rests at zero, and only the next 1 ms and 16 ms
    // frames move it.
    EXPECT_EQ(frame(16), 1);
    EXPECT_EQ(frame(1000), 1);
    EXPECT_EQ(m_Flow.Cue().fPullBack, 0.0f) << "the cue has not moved within the second";
    EXPECT_EQ(frame(1), 1);
    EXPECT_EQ(frame(16), 1);
    const float fMoved = m_Flow.Cue().fPullBack;
    EXPECT_GT(fMoved, 0.0f);
    EXPECT_EQ(frame(0), 1);
    EXPECT_EQ(m_Flow.Cue().fPullBack, fMoved) << "a frame without elapsed time moves nothing";
    bool bSawMinimumInPreshot = false;
    int nTicks = 0;
    // RunShotPhase returns 0 once the stroke ends, and the 1000-frame cap stops a stroke that
    // never ends from hanging the test. The pull-back may never go below the minimum, and in some
    // frame of the final swing it must equal it.
    while (frame(16) != 0 && ++nTicks < 1000)
    {
        EXPECT_GE(m_Flow.Cue().fPullBack, m_Flow.Cue().fMin);
        bSawMinimumInPreshot = bSawMinimumInPreshot || (m_Flow.GetStrokePhase() == phaseFinalSwing &&
                                                        m_Flow.Cue().fPullBack == m_Flow.Cue().fMin);
    }
    EXPECT_TRUE(bSawMinimumInPreshot);
    EXPECT_FALSE(HasGameFlag(gmStroking));
    EXPECT_TRUE(HasGameFlag(gmShotRunning));
    EXPECT_EQ(m_Flow.GetShotCount(), 1);
}

TEST_F(CStrokeTest, TheStrikeKeepsTheShootersViewUnlessTheTopViewHoldsTheCamera)
{
    // Each case says whether the strike stores the current view in the shooter's view record. With
    // the top view held, or during a replay, the record stays empty.
    struct SCase
    {
        const char* szName;
        int nCameraMotion;
        DWORD dwFlags;
        bool bKept;
    };
    const SCase aCases[] = {
        {"the follow flight", 0, 0, true},
        {"the camera that stays while the balls roll", 2, 0, true},
        {"the top view held", 0, gmKeepView, false},
        {"a replay", 0, gmReplay, false},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        StartNewRackHere();
        g_nGameMode = modeAim | c.dwFlags;
        m_Flow.Settings().nCameraMotion = c.nCameraMotion;
        // Player 2 becomes current and both records are emptied, so a valid record afterwards can
        // only come from this strike.
        m_Flow.SetCurrent(false);
        m_Flow.Player1().SetViewRecord(CViewRecord());
        m_Flow.Player2().SetViewRecord(CViewRecord());
        const CViewRecord view = m_Flow.GetCurrentView();
        m_Flow.Cue().fPullBack = 20.0f;
        m_Flow.StrikeCueBall();
        EXPECT_EQ(m_Flow.Player2().GetViewRecord().IsValid(), c.bKept);
        if (c.bKept)
        {
            EXPECT_TRUE(m_Flow.Player2().GetViewRecord() == view);
        }
        EXPECT_FALSE(m_Flow.Player1().GetViewRecord().IsValid()) << "the other player's view stays";
        m_Engine.StopAllBalls();
    }
    m_Flow.Settings().nCameraMotion = 0;
}

// Every collision of the shot sounds once, in the engine's order; of its pocket drops only the
// first sounds.
TEST_F(CStrokeTest, EachCollisionSoundsOnceAndThePocketOncePerShot)
{
    // One real shot runs until gmShotRunning clears, for at most 2000 steps of 16 ms.
    m_Flow.Cue().fPullBack = 20.0f;
    m_Flow.StrikeCueBall();
    for (int i = 0; i < 2000 && HasGameFlag(gmShotRunning); ++i)
    {
        m_Engine.Advance(16);
        m_Flow.ReplaceBalls(0);
    }
    std::vector<int> expected;
    bool bPocket = false;
    // The expected list is rebuilt from the engine's log as kind × 100 + level. std::exchange
    // returns the old bPocket and sets it to true, so only the first pocket event passes. A log of
    // collision, pocket, pocket therefore yields two entries.
    for (int i = 0; i < m_Engine.GetEvents().GetCount(); ++i)
    {
        int nLevel = 0;
        CVector3 vAt;
        const int nKind = m_Engine.GetEvents().GetRecord(i, &nLevel, &vAt);
        if (nKind != BALL_EVENT_POCKET || !std::exchange(bPocket, true))
            expected.push_back(nKind * 100 + nLevel);
    }
    // More than one sound shows the shot collided, and a further ReplaceBalls after the shot must
    // add nothing.
    EXPECT_GT(m_Host.m_Events.size(), 1u);
    EXPECT_EQ(expected, m_Host.m_Events);
    m_Flow.ReplaceBalls(0);
    EXPECT_EQ(expected, m_Host.m_Events);
}

TEST_F(CStrokeTest, ADroppedBallStartsItsPocketsEffectOnce)
{
    struct SCase
    {
        const char* szName;
        int nBall, nPocket; // -1: the ball left the table through no pocket
        std::vector<std::pair<int, int>> expected;
    };
    const SCase aCases[] = {
        {"into a corner pocket", 3, 0, {{3, 0}}},
        {"the cue ball into a side pocket", 0, 4, {{0, 4}}},
        {"through no pocket", 5, -1, {}},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        StartNewRackHere();
        m_Host.m_PocketEffects.clear();
        CBall* pBall = m_Engine.FindBall(c.nBall);
        ASSERT_NE(nullptr, pBall);
        pBall->SetPocketed(TRUE, FALSE, c.nPocket);
        m_Flow.ReplaceBalls(0);
        m_Flow.ReplaceBalls(0); // the ball is gone: nothing more starts
        EXPECT_EQ(c.expected, m_Host.m_PocketEffects);
    }
}
TEST_F(CStrokeTest, TheCallHoldsOnlyWhenTheCalledBallDropsIntoTheCalledPocket)
{
    // Each tick's drops (ball, pocket); ball 3 into pocket 0 is called unless no call is made.
    using FTicks = std::vector<std::vector<std::pair<int, int>>>;
    // Drops are scripted tick by tick, and the flag is read after the last tick. It holds whenever
    // ball 3 reaches pocket 0, even if another ball drops earlier or in the same tick. With no
    // call made it reads 1 regardless.
    struct SCase
    {
        const char* szName;
        bool bCalled;
        FTicks ticks;
        int nFlag; ///< the call flag once the balls rest
    };
    const SCase aCases[] = {
        {"the called ball into the called pocket", true, {{{3, 0}}}, 1},
        {"the called ball into another pocket", true, {{{3, 5}}}, 0},
        {"another ball into the called pocket", true, {{{4, 0}}}, 0},
        {"another ball first, the called one after it", true, {{{4, 0}}, {{3, 0}}}, 1},
        {"both in one tick, the other ball numbered after it", true, {{{3, 0}, {4, 5}}}, 1},
        {"nothing called: the flag stays", false, {{{3, 0}}}, 1},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        StartNewRackHere();
        g_CallRecord = c.bCalled ? SCallRecord{3, 0, 0} : SCallRecord{};
        for (const auto& tick : c.ticks)
        {
            for (const auto& [nBall, nPocket] : tick)
                m_Engine.FindBall(nBall)->SetPocketed(TRUE, FALSE, nPocket);
            m_Flow.ReplaceBalls(1);
        }
        EXPECT_EQ(c.nFlag, GetCallFlag());
    }
    // The global call record is cleared so that no call outlives this test.
    ResetCallRecords();
}

TEST_F(CStrokeTest, TheShotsRecordKeepsTheFirstContactAndCountsTheContactOfABallThatDropsInTheSameTick)
{
    // Each tick: the contacts the engine reports (struck ball, ball it touched) and the balls that
    // drop; the record is read after the last tick.
    struct STick
    {
        std::vector<std::pair<int, int>> contacts;
        std::vector<int> dropped;
    };
    struct SCase
    {
        const char* szName;
        std::vector<STick> ticks;
        int nFirstHit;                    ///< the first ball the cue ball touched
        std::vector<int> aContactsOfBall; ///< ball-contact counts of balls 0 to 4
        WORD wPocketed;
    };
    // In the first case the cue ball touches 3 and then 4: 3 stays the first hit, ball 0 counts
    // two contacts, and 3 and 4 count one each. In the third case, 1 touching 2 is no first hit,
    // so the later 0–1 contact sets it to 1 and ball 1 counts two.
    const SCase aCases[] = {
        {"the first contact is kept", {{{{0, 3}}, {}}, {{{0, 4}}, {}}}, 3, {2, 0, 0, 1, 1}, 0},
        {"a ball that touches and drops in one tick counts the contact",
         {{{{0, 2}}, {2}}},
         2,
         {1, 0, 1, 0, 0},
         1u << 2},
        {"a contact of two object balls is no first contact", {{{{1, 2}}, {}}, {{{0, 1}}, {}}}, 1, {1, 2, 1, 0, 0}, 0},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        StartNewRackHere();
        CRefereeBallTable& table = *m_Flow.GetReferee()->GetBallTable();
        for (const STick& tick : c.ticks)
        {
            for (const auto& [nStruck, nTouched] : tick.contacts)
                m_Engine.FindBall(nStruck)->Collide(*m_Engine.FindBall(nTouched));
            for (const int n : tick.dropped)
                m_Engine.FindBall(n)->SetPocketed(TRUE, FALSE, 0);
            m_Flow.ReplaceBalls(1);
        }
        EXPECT_EQ(table.m_nFirstHit, c.nFirstHit);
        for (int n = 0; n < static_cast<int>(c.aContactsOfBall.size()); ++n)
            EXPECT_EQ(table.GetBallCountLow(n), c.aContactsOfBall[static_cast<std::size_t>(n)]) << "ball " << n;
        // All sixteen bits are compared, so a ball wrongly marked pocketed also fails.
        for (int n = 0; n < 16; ++n)
            EXPECT_EQ(table.IsPocketedNow(n) != FALSE, ((c.wPocketed >> n) & 1u) != 0) << "ball " << n;
    }
}

TEST_F(CStrokeTest, AReplayedShotEndsInAimingUnjudgedWithNoGroupGiven)
{
    Start(GAME_8BALL);
    m_Flow.SelectCueBall(0);
    // The setup is a replay already running: the cue ball touched 3, ball 3 dropped and every ball
    // rests. Messages are cleared so that any posted message must come from the single step below.
    g_nGameMode = modeCameraFlight | gmShotRunning | gmReplay;
    m_Engine.FindBall(0)->Collide(*m_Engine.FindBall(3));
    m_Engine.FindBall(3)->SetPocketed(TRUE, FALSE, 0); // a clean pot of a solid
    m_Engine.StopAllBalls();
    m_Host.PostedMessages().clear();
    m_Flow.StepBalls(1);
    EXPECT_EQ(GetModeField(), modeAim);
    EXPECT_FALSE(HasGameFlag(gmShotRunning));
    EXPECT_TRUE(m_Flow.IsPlayer1Current()) << "the turn stays";
    EXPECT_TRUE(m_Flow.Player1().HasNoGroup());
    EXPECT_TRUE(m_Flow.Player2().HasNoGroup());
    EXPECT_TRUE(m_Host.PostedMessages().empty());
    g_nGameMode = 0;
}

TEST_F(CStrokeTest, AReplayedStrokeSwingsTheCueAsTheShotWasStruck)
{
    // The first strike records an aim of 30 and an elevation of 12, and the cue is then moved.
    // Only in a replay does the stroke phase swing the cue back to the stroke's values.
    StartNewRackHere();
    m_Flow.Cue().fAim = 30.0f;
    m_Flow.Cue().fElevation = 12.0f;
    m_Flow.Cue().fPullBack = 10.0f;
    m_Flow.StrikeCueBall();
    for (const bool bReplay : {false, true})
    {
        SCOPED_TRACE(bReplay);
        m_Flow.Cue().fAim = 100.0f;
        m_Flow.Cue().fElevation = 5.0f;
        g_nGameMode = gmStroking | (bReplay ? gmReplay : 0);
        m_Flow.RunShotPhase(1.0f);
        EXPECT_EQ(bReplay ? 30.0f : 100.0f, m_Flow.Cue().fAim);
        EXPECT_EQ(bReplay ? 12.0f : 5.0f, m_Flow.Cue().fElevation);
    }
    g_nGameMode = 0;
}

TEST_F(CStrokeTest, AReplayFramesBallsAreShownWithoutEndingTheShot)
{
    // The replay has placed a frame's balls, every one at rest: they are shown, and the shot
    // plays on; once the frame is taken, resting balls end the replayed shot as ever.
    g_nGameMode = modeCameraFlight | gmShotRunning | gmReplay;
    m_Engine.StopAllBalls();
    // Ball 3 is placed while all balls rest, and SetReplaying marks a frame for StepBalls to take.
    m_Engine.SetBallPosition(3, 0.40, 0.90);
    m_Engine.SetReplaying(TRUE);
    m_Flow.StepBalls(1);
    EXPECT_FALSE(m_Engine.IsReplaying()) << "the frame is taken";
    EXPECT_TRUE(HasGameFlag(gmShotRunning));
    EXPECT_EQ(GetModeField(), modeCameraFlight);
    CVector3 vShown;
    ASSERT_TRUE(m_Flow.GetBallScenePosition(3, vShown));
    const CVector3 vPlaced = BallToScene(CVector3(0.40f, 0.90f, 0.0f));
    EXPECT_NEAR(vShown.x, vPlaced.x, 1e-3f);
    EXPECT_NEAR(vShown.z, vPlaced.z, 1e-3f);
    // With no frame waiting, the next step ends the shot.
    m_Flow.StepBalls(1);
    EXPECT_FALSE(HasGameFlag(gmShotRunning));
    EXPECT_EQ(GetModeField(), modeAim);
    g_nGameMode = 0;
}

TEST_F(CStrokeTest, RespotNoticeNamesDroppedAndOffTableBallsOnceAndTheStrikeClearsIt)
{
    struct SCase
    {
        const char* szName;
        std::vector<int> aDropped;  // in the order they drop, one a tick
        std::vector<int> aOffTable; // lying below the table over two ticks
        const char* szPocketed;
        const char* szText;
        DWORD dwMask;
    };
    const SCase aCases[] = {
        {"one ball dropped", {3}, {}, "Pocketed: 3", "", 0},
        {"two balls dropped", {3, 5}, {}, "Pocketed: 3,5", "", 0},
        {"one ball off the table, seen twice", {}, {5}, "", "Off the table: 5", 1u << 5},
        {"two balls off the table", {}, {5, 6}, "", "Off the table: 5,6", (1u << 5) | (1u << 6)},
        {"one of each", {2}, {7}, "Pocketed: 2", "Off the table: 7", 1u << 7},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        StartNewRackHere();
        g_RespotNotice = SRespotNotice{};
        g_RespotNotice.dwShownTime = 1234; // a notice shown before this shot
        for (int n : c.aOffTable)
            m_Engine.FindBall(n)->SetPositionXYZ(0.5f, 0.5f, -0.5f);
        for (int n : c.aDropped)
        {
            m_Engine.FindBall(n)->SetPocketed(TRUE, FALSE, 0);
            m_Flow.ReplaceBalls(1);
        }
        m_Flow.ReplaceBalls(1);
        m_Flow.ReplaceBalls(1);
        EXPECT_STREQ(c.szPocketed, g_RespotNotice.strPocketed.GetString());
        EXPECT_STREQ(c.szText, g_RespotNotice.strText.GetString());
        EXPECT_EQ(c.dwMask, g_RespotNotice.dwBallMask);
        EXPECT_EQ(RESPOT_PENDING, g_RespotNotice.nState);

        // The strike clears the whole notice, the earlier shown time included.
        m_Flow.Cue().fPullBack = 20.0f;
        m_Flow.StrikeCueBall();
        EXPECT_EQ(0u, g_RespotNotice.dwShownTime);
        EXPECT_TRUE(g_RespotNotice.strText.IsEmpty());
        EXPECT_EQ(RESPOT_NONE, g_RespotNotice.nState);
        EXPECT_EQ(0u, g_RespotNotice.dwBallMask);
    }
}
} // namespace
