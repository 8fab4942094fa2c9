// The real program keeping a player's statistics in the file of the player's name.
#include "fixtures/ProgramRun.h"
#include "tests/app/LinesInOrder.h"
#include "tests/app/SavedRefereeState.h"

#include "gameflow/GameMode.h"
#include "gameflow/SavedGame.h"
#include "platform/win32/Profile.h"
#include "render/TableSpace.h"
#include "simulation/PhysicsConstants.h"
#include "simulation/Player.h"
#include "simulation/RefereeTypes.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace
{
/// Eight-ball keeps its statistics in the file's section "1", American in "5".
constexpr const char* EIGHT_BALL_SECTION = "1";
constexpr const char* AMERICAN_SECTION = "5";

int StatsKey(const std::filesystem::path& file, const char* szKey, const char* szSection = EIGHT_BALL_SECTION)
{
    return static_cast<int>(GetPrivateProfileInt(szSection, szKey, -99, file.string().c_str()));
}

/// Ann practises the game type (eight-ball unless another is given), her statistics file holding
/// what is given; she breaks once and the program closes. The program's log.
std::string BreakOnceAsAnn(CProgramRun& run, const std::string& strFile, const char* szGameType = "8")
{
    const std::string strIni = (run.Program() / "Vorn.ini").string();
    WritePrivateProfileString("Settings", "Player1", "Ann", strIni.c_str());
    WritePrivateProfileString("Settings", "GameType", szGameType, strIni.c_str());
    WritePrivateProfileString("Settings", "Competition Type", "0", strIni.c_str());
    std::ofstream(run.Program() / "Ann.ini") << strFile;
    // The ball in hand set down, the camera flies behind it; once it is there Enter breaks.
    EXPECT_EQ(0, run.Run("seen Game: at rest, it can be saved or loaded\nafter 0 mouse down left 400 300\n"
                         "after 0 mouse up left 400 300\nseen Game: at rest, it can be saved or loaded\n"
                         "after 0 key press Return\nseen Game: shot 1 judged\nafter 0 close\nanswer ok\n"))
        << run.Log();
    return run.Log();
}

TEST(ProgramStatisticsTest, AJudgedShotIsKeptInTheShootersFileBesideWhatItHeldBefore)
{
    CProgramRun run(VORN_PROGRAM, VORN_APP_FIXTURE_DIR);
    // Ann has played before: four racks won and a streak of nine behind her, two shots into this one.
    const std::string strLog = BreakOnceAsAnn(run, "[1]\nm_nRoundsWon=4\nm_nLongestStreak=9\nm_nCurrentStreak=2\n");
    const std::filesystem::path annFile = run.Program() / "Ann.ini";
    EXPECT_EQ(strLog.find("no player file loaded"), std::string::npos) << strLog;
    ASSERT_TRUE(std::filesystem::exists(annFile)) << strLog;
    for (const char* szKey : g_aszStatsKeys)
        EXPECT_NE(-99, StatsKey(annFile, szKey)) << szKey << " is in the file";
    EXPECT_EQ(4, StatsKey(annFile, "m_nRoundsWon")) << "what the file held is kept";
    EXPECT_EQ(9, StatsKey(annFile, "m_nLongestStreak"));
    // A clean break goes on with the streak, a foul ends it.
    const int nStreak = StatsKey(annFile, "m_nCurrentStreak");
    EXPECT_TRUE(nStreak == 3 || nStreak == 0) << nStreak;
}

TEST(ProgramStatisticsTest, AStreakBeyondTheLongestStaysInTheFileAsTheLongestWhenAFoulEndsIt)
{
    // Twelve shots into her streak, three beyond her longest. A foul (the next shot from the ball
    // in hand) ends it and the file keeps the twelve as the longest; a clean break goes on to
    // thirteen, the longest with it.
    CProgramRun run(VORN_PROGRAM, VORN_APP_FIXTURE_DIR);
    const std::string strLog = BreakOnceAsAnn(run, "[1]\nm_nLongestStreak=9\nm_nCurrentStreak=12\n");
    const std::filesystem::path annFile = run.Program() / "Ann.ini";
    const bool bFoul = strLog.find("Game: Ann to play with the ball in hand") != std::string::npos;
    EXPECT_EQ(bFoul ? 0 : 13, StatsKey(annFile, "m_nCurrentStreak")) << strLog;
    EXPECT_EQ(bFoul ? 12 : 13, StatsKey(annFile, "m_nLongestStreak")) << strLog;
}
TEST(ProgramStatisticsTest, ACleanShotAddsOneToTheStreakWhichStopsAtTheLargestCountAFileCanHold)
{
    // American's soft break from the ball in hand is clean. A damaged file can hold the largest
    // count: one more would turn it negative.
    const struct
    {
        const char* szName;
        int nBefore, nAfter;
    } aCases[] = {{"twelve shots into it", 12, 13}, {"at the largest count", 2147483647, 2147483647}};
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        CProgramRun run(VORN_PROGRAM, VORN_APP_FIXTURE_DIR);
        const std::string strLog = BreakOnceAsAnn(run,
                                                  "[5]\nm_nLongestStreak=" + std::to_string(c.nBefore) +
                                                      "\nm_nCurrentStreak=" + std::to_string(c.nBefore) + "\n",
                                                  "17");
        ASSERT_EQ(std::string::npos, strLog.find("Game: Ann to play with the ball in hand")) << "the break is clean\n"
                                                                                             << strLog;
        const std::filesystem::path annFile = run.Program() / "Ann.ini";
        EXPECT_EQ(c.nAfter, StatsKey(annFile, "m_nCurrentStreak", AMERICAN_SECTION)) << strLog;
        EXPECT_EQ(c.nAfter, StatsKey(annFile, "m_nLongestStreak", AMERICAN_SECTION)) << strLog;
    }
}

/// Nine-ball's statistics section.
constexpr const char* NINE_BALL_SECTION = "2";

/// A nine-ball game against Bob, the computer at level 9, one game to win: only the nine is left,
/// at the lip of the side pocket on the x = 0 side; Ann's cue ball lies before the other side
/// pocket with the cue aimed into it.
void WriteNineBallScratch(const std::filesystem::path& file)
{
    std::filesystem::create_directories(file.parent_path());
    CSavedGame save(CString(file.string()));
    const CVector3 vNine(0.12f, TABLE_LENGTH_M - 0.12f, 0.0f);
    const CVector3 vCue(TABLE_WIDTH_M - 0.25f, TABLE_LENGTH_M / 2.0f, 0.0f);
    for (int i = 0; i < 16; ++i)
        save.m_apBalls[static_cast<std::size_t>(i)]->SetPosition(
            CVector3(0.2f + 0.05f * static_cast<float>(i), 0.3f, 0.0f));
    save.m_apBalls[0]->SetPosition(vCue);
    save.m_apBalls[9]->SetPosition(vNine);
    CReferee9Ball referee;
    referee.Init(GAME_9BALL);
    for (int n = 1; n <= 8; ++n)
        referee.GetBallTable()->SetPocketedBefore(n, TRUE);
    referee.SetTarget(9);
    KeepRefereeAfterBreak(save, referee);
    save.m_Player1.GetNameRef() = "Ann";
    save.m_Player2.GetNameRef() = "Bob";
    save.m_Player2.SetLevel(9);
    for (CPlayer* pPlayer : {&save.m_Player1, &save.m_Player2})
        pPlayer->SetLocal();
    save.m_nCurrentPlayer = 1;
    save.m_nGameMode = modeAim;
    // The cue looks along +x, at the side pocket of the x = W side.
    constexpr float AIM_ALONG_PLUS_X = 270.0f;
    const CVector3 vLookAt = TableToScene(vCue);
    save.m_View.Set(AIM_ALONG_PLUS_X, 345.0f, 136.0f, vLookAt.x, vLookAt.y, vLookAt.z, 0.0f, 0.0f, AIM_ALONG_PLUS_X,
                    5.0f, 0.0f);
    save.m_Settings = SSavedSettings{0, 0, 0, GAME_9BALL, 1, 0, 0x336633, 0};
    ASSERT_TRUE(save.Write()) << save.GetReason().Str();
}

TEST(ProgramStatisticsTest, ALostMatchItsRackAndAScratchAreCountedInBothPlayersFiles)
{
    // Ann sends the cue ball into a side pocket; Bob, with the ball in hand, pots the nine and
    // wins the one-game match. The match's winner is named, then the question; the files keep the
    // rack, the match and Ann's scratch.
    CProgramRun run(VORN_GAME_DIR "/Vorn", VORN_GAME_DIR);
    WriteNineBallScratch(run.Program() / "Saved" / "lastgame");
    const std::string strIni = (run.Program() / "Vorn.ini").string();
    for (const auto& [szKey, szValue] : {std::pair{"GameType", "33"}, std::pair{"Games Goal", "1"},
                                         std::pair{"OverHead View", "0"}, std::pair{"BallPath1", "0"}})
        WritePrivateProfileString("Settings", szKey, szValue, strIni.c_str());
    const std::filesystem::path frames(VORN_TEST_OUTPUT_DIR);
    std::filesystem::create_directories(frames);
    const std::string strWon = (frames / "ProgramNineBallMatchWon.png").string();
    const std::string strQuestion = (frames / "ProgramNineBallMatchEndQuestion.png").string();
    // Ann strikes with the cue drawn to the end of its swing, once the resumed game is at rest.
    ASSERT_EQ(0, run.Run("boxes shown\nseen Game: resumed\nseen Game: at rest, it can be saved or loaded\n"
                         "after 0 key down Up\nseen Aim: power step 5\nafter 0 key up Up\n"
                         "after 0 key press Return\ndialog +1 png " +
                         strWon + "\nafter 0 key press Return\ndialog +1 png " + strQuestion +
                         "\nafter 0 key press Escape\nseen Dialog 299: ended with 2\n"
                         "after 0 close\ndialog +1 key press Return\n"))
        << run.Log();
    const std::string strLog = run.Log();
    EXPECT_TRUE(HasLinesInOrder(strLog, {"Game: shot 1 struck by Ann", "Game: shot 1 judged, Bob to play",
                                         "Game: shot 2 struck by Bob", "Game: Bob wins the rack",
                                         "Game: Bob has won the match", "Dialog 585: ended with 1",
                                         "Game: the match has ended; The match is over.", "Dialog 299: ended with 2"}))
        << strLog;
    const auto stat = [&run](const char* szFile, const char* szKey)
    {
        return static_cast<int>(
            GetPrivateProfileInt(NINE_BALL_SECTION, szKey, -99, (run.Program() / szFile).string().c_str()));
    };
    struct SExpected
    {
        const char* szKey;
        int nAnn;
        int nBob;
    };
    for (const SExpected& e :
         {SExpected{"m_nRoundsWon", 0, 1}, SExpected{"m_nRoundsLost", 1, 0}, SExpected{"m_nMatchesWon", 0, 1},
          SExpected{"m_nMatchesLost", 1, 0}, SExpected{"m_nScratches", 1, 0}})
    {
        SCOPED_TRACE(e.szKey);
        EXPECT_EQ(e.nAnn, stat("Ann.ini", e.szKey));
        EXPECT_EQ(e.nBob, stat("Bob.ini", e.szKey));
    }
}
} // namespace
