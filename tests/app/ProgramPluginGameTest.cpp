// The real program playing a rule plug-in's game through the input script: a shot is played and
// judged by the plug-in's referee, and closing the window then ends the program cleanly; a game of
// the model plug-in between two computers is played to its end.
#include "tests/app/LinesInOrder.h"
#include "tests/app/SavedRefereeState.h"
#include "tests/app/TestProgramRun.h"

#include "gameflow/GameMode.h"
#include "gameflow/SavedGame.h"
#include "platform/win32/Profile.h"
#include "simulation/PhysicsConstants.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace
{
TEST(ProgramPluginGameTest, APlugInGameThenClosingExitsCleanly)
{
    CTestProgramRun run;
    std::filesystem::copy_file(std::string(VORN_TEST_PLUGIN_DIR) + "TestGame.gam", run.Program() / "TestGame.gam");
    const std::string strIni = (run.Program() / "Vorn.ini").string();
    WritePrivateProfileString("Settings", "GameType", "42", strIni.c_str());
    WritePrivateProfileString("Settings", "Competition Type", "1", strIni.c_str());
    WritePrivateProfileString("Settings", "Player level 2", "0", strIni.c_str());
    // One turn: a click sets the ball in hand down, the camera flies behind it, and once the aim
    // has been taken up Enter strikes with the cue at rest; once the shot is judged the window is
    // closed and the question answered.
    const std::string strScript = "seen Game: type 42\nseen Game: at rest, it can be saved or loaded\n"
                                  "after 0 mouse down left 400 300\nafter 0 mouse up left 400 300\nseen Mode: aim\n"
                                  "after 0 key press Return\nseen Game: shot 1 judged\nafter 0 close\nanswer ok\n";
    ASSERT_EQ(0, run.Run(strScript)) << run.Log();
    const std::string strLog = run.Log();
    EXPECT_NE(std::string::npos, strLog.find("Game: shot 1 judged")) << strLog;
    EXPECT_EQ(std::string::npos, strLog.find("Unhandled")) << strLog;
}

/// The test plug-in's game as the last game: both seats the computer's at level 9, one rack won by
/// each, Ann to play: the white ball at the head spot and the rack's last object ball a cut of
/// twenty degrees from a far corner pocket.
void WriteComputersPluginGame(const std::filesystem::path& file)
{
    constexpr int TEST_GAME_TYPE = 42;
    std::filesystem::create_directories(file.parent_path());
    CSavedGame save(CString(file.string()));
    for (int i = 0; i < 16; ++i)
        save.m_apBalls[static_cast<std::size_t>(i)]->SetPosition(
            CVector3(0.2f + 0.05f * static_cast<float>(i), 0.3f, 0.0f));
    save.m_apBalls[0]->SetPosition(CVector3(TABLE_WIDTH_M / 2.0f, TABLE_LENGTH_M / 4.0f, 0.0f));
    save.m_apBalls[3]->SetPosition(CVector3(0.19f, 2.0f, 0.0f));
    CReferee referee;
    referee.Init(TEST_GAME_TYPE);
    for (const int n : {1, 2})
        referee.GetBallTable()->SetPocketedBefore(n, TRUE);
    KeepRefereeAfterBreak(save, referee);
    for (CPlayer* pPlayer : {&save.m_Player1, &save.m_Player2})
        pPlayer->SetGames(1);
    ASSERT_TRUE(SeatAnnAndBobAndWrite(save, 9, modeAim, TEST_GAME_TYPE));
}

TEST(ProgramPluginGameTest, TwoComputersPlayTheModelPlugInsGameToTheMatchsEnd)
{
    // The model plug-in's computer aims where its cue ball goes: the one who pots the rack's last
    // ball wins the rack and with it the match; the winner is named and the match's end asked about.
    CTestProgramRun run(VORN_GAME_DIR "/Vorn", VORN_GAME_DIR);
    std::filesystem::copy_file(std::string(VORN_TEST_PLUGIN_DIR) + "TestGame.gam", run.Program() / "TestGame.gam");
    WriteComputersPluginGame(run.Program() / "Saved" / "lastgame");
    const std::string strIni = (run.Program() / "Vorn.ini").string();
    for (const auto& [szKey, szValue] :
         {std::pair{"GameType", "33"}, std::pair{"OverHead View", "0"}, std::pair{"BallPath1", "0"}})
        WritePrivateProfileString("Settings", szKey, szValue, strIni.c_str());
    ASSERT_EQ(0, run.Run("boxes shown\nseen Game: resumed\ndialog +1 key press Escape\ndialog +1 key press Escape\n"
                         "seen Dialog 299: ended with 2\nafter 0 close\ndialog +1 key press Return\n"))
        << run.Log();
    const std::string strLog = run.Log();
    // Ann's first shot pots the ball: a cut of twenty degrees into the corner.
    EXPECT_TRUE(HasLinesInOrder(strLog, {"Game: resumed", "type 42", "Game: shot 1 struck by Ann",
                                         "Game: Ann wins the rack", "Game: Ann has won the match",
                                         "Dialog 585: ended with 2", "Game: the match has ended"}))
        << strLog;
    EXPECT_EQ(std::string::npos, strLog.find("Game: shot 2 struck")) << strLog;
    EXPECT_EQ(std::string::npos, strLog.find("Unhandled")) << strLog;
}
} // namespace
