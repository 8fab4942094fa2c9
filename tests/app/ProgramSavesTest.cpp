// The real program saving a game through the saved-games dialog, by its keys or by clicks on its
// controls after a shot called by clicks, and a second run loading it and saving it again.
#include "fixtures/ProgramRun.h"
#include "tests/app/ProgramScripts.h"
#include "tests/app/SavedRefereeState.h"

#include "gameflow/FlowCamera.h"
#include "gameflow/GameMode.h"
#include "gameflow/SavedGame.h"
#include "platform/win32/DialogTemplate.h"
#include "platform/win32/Profile.h"
#include "simulation/RefereeTypes.h"
#include "ui/SaveGameDialog.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace
{
std::string ReadBytes(const std::filesystem::path& file)
{
    if (!std::filesystem::is_regular_file(file))
        return {};
    std::string strBytes(std::filesystem::file_size(file), '\0');
    std::ifstream(file, std::ios::binary).read(strBytes.data(), static_cast<std::streamsize>(strBytes.size()));
    return strBytes;
}

TEST(ProgramSavesTest, GameSavedByCtrlSLoadsInANewRunAndSavesTheSameFile)
{
    CProgramRun run(VORN_PROGRAM, VORN_APP_FIXTURE_DIR);
    const std::string strIni = (run.Program() / "Vorn.ini").string();
    WritePrivateProfileString("Settings", "GameType", "9", strIni.c_str());
    WritePrivateProfileString("Settings", "Player level 2", "0", strIni.c_str());
    WritePrivateProfileString("Settings", "Competition Type", "1", strIni.c_str());
    const std::filesystem::path saved = run.Program() / "Saved";
    // Once the first flight is over: Ctrl+S, the name line after the list, the name, Enter.
    ASSERT_EQ(0, run.Run(AT_REST + CtrlKeyInDialog("S", "Evening") + CLOSE_ONCE_SAVED)) << run.Log();
    const std::string strFirst = ReadBytes(saved / "Evening.sav");
    ASSERT_FALSE(strFirst.empty()) << run.Log();

    // Ctrl+O takes the first game of the list; once it is resumed, it is saved under another name.
    ASSERT_EQ(0, run.Run(AT_REST + CtrlKeyInDialog("O") + "wait Game: resumed\n" + CtrlKeyInDialog("S", "Again") +
                         CLOSE_ONCE_SAVED))
        << run.Log();
    EXPECT_NE(run.Log().find("Game: resumed"), std::string::npos) << run.Log();
    EXPECT_EQ(strFirst, ReadBytes(saved / "Again.sav"));
}

TEST(ProgramSavesTest, AGameSavedWithoutANameGoesUnderTheDefaultName)
{
    // No game saved yet: Ctrl+S and Enter at once, with the name line left empty.
    CProgramRun run(VORN_PROGRAM, VORN_APP_FIXTURE_DIR);
    const std::string strIni = (run.Program() / "Vorn.ini").string();
    WritePrivateProfileString("Settings", "GameType", "9", strIni.c_str());
    const std::filesystem::path saved = run.Program() / "Saved";
    std::filesystem::remove_all(saved);
    std::filesystem::create_directories(saved);
    ASSERT_EQ(0, run.Run(AT_REST + CtrlKeyInDialog("S") + CLOSE_ONCE_SAVED)) << run.Log();
    EXPECT_NE(std::string::npos, run.Log().find("Velk.sav\n")) << run.Log();
    EXPECT_FALSE(ReadBytes(saved / "Velk.sav").empty()) << run.Log();
}

TEST(ProgramSavesTest, ASaveWhereTheSavedGamesCannotGoSaysWhyAndGoesNowhereElse)
{
    // "Saved" is a file: no game can go into it, and none may go to the temporary folder instead,
    // where the player would never find it again.
    CProgramRun run(VORN_PROGRAM, VORN_APP_FIXTURE_DIR);
    const std::string strIni = (run.Program() / "Vorn.ini").string();
    WritePrivateProfileString("Settings", "GameType", "9", strIni.c_str());
    std::filesystem::remove_all(run.Program() / "Saved");
    std::ofstream(run.Program() / "Saved") << "not a folder";
    // The error box takes the first answer, the quit question the second.
    ASSERT_EQ(0, run.Run(AT_REST + CtrlKeyInDialog("S", "Late") +
                         "wait Game: not saved as \nafter 0 close\nanswer ok\nanswer ok\n"))
        << run.Log();
    const std::string strShown = "Vorn: The game could not be saved as \"Late.sav\": the folder " +
                                 (run.Program() / "Saved").string() + "/ does not exist or is no folder.";
    EXPECT_NE(std::string::npos, run.Log().find(strShown)) << run.Log();
    EXPECT_FALSE(std::filesystem::exists(run.Root() / "tmp" / "Saved")) << run.Log();
    char szSaved[512] = {};
    GetPrivateProfileString("Settings", "SavedDirectory", "", szSaved, sizeof szSaved, strIni.c_str());
    std::string strKept = (run.Program() / "Saved").string() + "\\";
    std::replace(strKept.begin(), strKept.end(), '/', '\\');
    EXPECT_EQ(strKept, std::string(szSaved)) << "the games' folder is kept";
}

/// A 14.1 game after its break as the game's own writer keeps it: the cue ball and balls 1 to 3
/// apart on the table, the rest pocketed, Ann to call her shot against Bob, both people.
void WriteStraightPoolCall(const std::filesystem::path& file)
{
    std::filesystem::create_directories(file.parent_path());
    CSavedGame save(CString(file.string()));
    const CVector3 aPlaces[] = {{0.56f, 1.94f, 0.0f}, {0.30f, 1.55f, 0.0f}, {0.85f, 1.50f, 0.0f}, {0.56f, 1.25f, 0.0f}};
    for (int i = 0; i < 16; ++i)
        save.m_apBalls[static_cast<std::size_t>(i)]->SetPosition(aPlaces[std::min(i, 3)]);
    // Behind the cue ball, looking down the table from above.
    const CVector3 vCue = BallToScene(aPlaces[0]);
    save.m_View.Set(180.0f, 300.0f, 170.0f, vCue.x, vCue.y, vCue.z, 0.0f, 0.0f, 180.0f, 5.0f, 0.0f);
    CReferee14_1 referee;
    referee.Init(GAME_14_1);
    for (int n = 4; n < 16; ++n)
        referee.GetBallTable()->SetPocketedBefore(n, TRUE);
    KeepRefereeAfterBreak(save, referee);
    save.m_Player1.GetNameRef() = "Ann";
    save.m_Player2.GetNameRef() = "Bob";
    for (CPlayer* pPlayer : {&save.m_Player1, &save.m_Player2})
        pPlayer->SetLocal();
    save.m_nCurrentPlayer = 1;
    save.m_nGameMode = modeCallShot;
    save.m_Settings = SSavedSettings{0, 0, 0, GAME_14_1, 1, 1, 0x336633, 0};
    ASSERT_TRUE(save.Write()) << save.GetReason().Str();
}

/// A click at a point of the shown dialog's client area.
std::string ClickInDialog(POINT pt)
{
    const std::string strAt = std::to_string(pt.x) + " " + std::to_string(pt.y) + " in dialog\n";
    return "after 0 mouse down left " + strAt + "after 0 mouse up left " + strAt;
}

/// A click a few pixels inside the top left of where the saved-games dialog lays out the control
/// of its template of the kind.
std::string ClickControl(EDialogControl eKind)
{
    std::ifstream in(VORN_SAVE_DIALOG_TEMPLATE);
    std::ostringstream text;
    text << in.rdbuf();
    SDialogTemplate dialog;
    std::string strError;
    EXPECT_TRUE(ParseDialogTemplate(text.str(), dialog, strError)) << strError;
    for (const SDialogControlTemplate& control : dialog.aControls)
        if (control.eKind == eKind)
        {
            const RECT rc = CSaveGameDialog::ControlPlace(control.nId);
            EXPECT_FALSE(rc.left == 0 && rc.top == 0) << "control " << control.nId << " is laid out";
            return ClickInDialog(POINT{rc.left + 6, rc.top + 6});
        }
    ADD_FAILURE() << "the template has no control of kind " << static_cast<int>(eKind);
    return {};
}

/// Ctrl and a letter; once the saved-games dialog it opens is shown, what the clicks and typing do
/// in it, then a click on OK.
std::string CtrlKeyThenClicks(const char* szKey, const std::string& strInDialog)
{
    return "after 0 key down Left Ctrl\nafter 0 key press " + std::string(szKey) + "\ndialog +1 key up Left Ctrl\n" +
           strInDialog + ClickControl(EDialogControl::DefaultButton);
}

/// The name line clicked and the name typed.
std::string NameByClick(const std::string& strName)
{
    return ClickControl(EDialogControl::Edit) + "after 0 text " + strName + "\n";
}

/// The number after the last line's text in the log, -1 when none.
int LastNamed(const std::string& strLog, const std::string& strText)
{
    const size_t nAt = strLog.rfind(strText);
    return nAt == std::string::npos ? -1 : std::atoi(strLog.c_str() + nAt + strText.size());
}

TEST(ProgramSavesTest, ShotCalledByClicksIsSavedAndLoadedThroughTheDialogByClicks)
{
    CProgramRun run(VORN_PROGRAM, VORN_APP_FIXTURE_DIR);
    const std::string strIni = (run.Program() / "Vorn.ini").string();
    WritePrivateProfileString("Settings", "GameType", "33", strIni.c_str());
    WritePrivateProfileString("Settings", "Player level 2", "0", strIni.c_str());
    const std::filesystem::path saved = run.Program() / "Saved";
    WriteStraightPoolCall(saved / "lastgame");
    // The resumed call names where a click calls a ball and a pocket once its first frame is drawn:
    // a ball, then a pocket, and the cursor leaves the ball only once the game has called it, so
    // that no frame reads the click with the cursor elsewhere. The flight along the called line
    // ends at rest.
    const std::string strCall = "seen Call: pocket\n"
                                "after 0 mouse move @Call: ball\n"
                                "after 0 mouse down left @Call: ball\nafter 0 mouse up left @Call: ball\n"
                                "seen Call: a click calls ball\n"
                                "after 0 mouse move @Call: pocket\n"
                                "after 0 mouse down left @Call: pocket\nafter 0 mouse up left @Call: pocket\n";
    ASSERT_EQ(0, run.Run(strCall + AT_REST + CtrlKeyThenClicks("S", NameByClick("Evening")) + CLOSE_ONCE_SAVED))
        << run.Log();
    const std::string strFirst = ReadBytes(saved / "Evening.sav");
    ASSERT_FALSE(strFirst.empty()) << run.Log();
    CSavedGame called(CString((saved / "Evening.sav").string()));
    ASSERT_TRUE(called.Read()) << called.GetReason().Str();
    EXPECT_EQ(1, called.m_Shot.m_nKind) << "a called shot";
    EXPECT_EQ(LastNamed(run.Log(), "Call: ball "), called.m_Shot.m_nObjectBall) << run.Log();
    EXPECT_EQ(LastNamed(run.Log(), "Call: pocket "), called.m_Shot.m_nPocket) << run.Log();
    EXPECT_EQ(modeAim, called.m_nGameMode & MODE_FIELD) << "aiming after the flight along the call";

    // A new 14.1 game; the game first in the list is clicked and loaded, then saved under another name.
    WritePrivateProfileString("Settings", "GameType", "18", strIni.c_str());
    ASSERT_EQ(0, run.Run(AT_REST + CtrlKeyThenClicks("O", ClickControl(EDialogControl::ListBox)) +
                         "wait Game: resumed\n" + CtrlKeyThenClicks("S", NameByClick("Again")) + CLOSE_ONCE_SAVED))
        << run.Log();
    EXPECT_NE(run.Log().find("Evening.sav: type 18"), std::string::npos) << run.Log();
    const std::string strAgain = ReadBytes(saved / "Again.sav");
    ASSERT_EQ(strFirst.size(), strAgain.size());
    const auto [itFirst, itAgain] = std::mismatch(strFirst.begin(), strFirst.end(), strAgain.begin());
    EXPECT_TRUE(itFirst == strFirst.end()) << "the files differ from offset " << (itFirst - strFirst.begin());
}
/// Where the American game below has its cue ball and the ball it strikes (metres on the table).
constexpr float CUE_X = 0.30f, CUE_Y = 0.90f;
constexpr int STRUCK_BALL = 5;

/// An American game at ball in hand, two people at the machine, Ann to play with ball 5 to strike
/// (a ball chosen as American lets): the cue ball at (CUE_X, CUE_Y), the other balls in rows over
/// the foot half.
void WriteAmericanBallInHand(const std::filesystem::path& file)
{
    std::filesystem::create_directories(file.parent_path());
    CSavedGame save(CString(file.string()));
    for (int i = 1; i < 16; ++i)
        save.m_apBalls[static_cast<std::size_t>(i)]->SetPosition(CVector3(
            0.20f + 0.12f * static_cast<float>((i - 1) % 5), 1.40f + 0.15f * static_cast<float>((i - 1) / 5), 0.0f));
    save.m_apBalls[0]->SetPosition(CVector3(CUE_X, CUE_Y, 0.0f));
    CReferee referee;
    referee.Init(GAME_AMERICAN);
    referee.SetCueBall(STRUCK_BALL);
    KeepRefereeAfterBreak(save, referee);
    ASSERT_TRUE(SeatAnnAndBobAndWrite(save, 0, modeBallInHand, GAME_AMERICAN));
}

TEST(ProgramSavesTest, AGameLoadedWhileTheBallIsInHandCarriesOnWithItsOwnBallToStrike)
{
    // An eight-ball break with the cue ball taken up in hand; the American game loaded over it has
    // ball 5 to strike at ball in hand. The drag goes on with ball 5, taken up where it lies, and
    // the loaded game's cue ball stays where it was saved: set down and saved again, the game
    // holds ball 0 at its place.
    CProgramRun run(VORN_PROGRAM, VORN_APP_FIXTURE_DIR);
    const std::string strIni = (run.Program() / "Vorn.ini").string();
    WritePrivateProfileString("Settings", "GameType", "8", strIni.c_str());
    WritePrivateProfileString("Settings", "Player level 2", "0", strIni.c_str());
    WritePrivateProfileString("Settings", "Competition Type", "1", strIni.c_str());
    const std::filesystem::path saved = run.Program() / "Saved";
    std::filesystem::remove_all(saved);
    WriteAmericanBallInHand(saved / "American.sav");
    // The mouse drags and clicks once the game has handed the drag over to ball 5 and drawn a frame
    // after it.
    const std::string strMoveAndSetDown = "seen Placement: ball 5 lifted in place of ball 0\n"
                                          "frame +1 mouse move 460 330\nafter 0 mouse move 480 340\n"
                                          "after 0 mouse down left 480 340\nafter 0 mouse up left 480 340\n"
                                          "seen set down at\n";
    // The game is at rest as soon as the ball is taken up, and again once it is set down: each time
    // the script may already have passed the line, so it looks back for it.
    const std::string strAtRest = "seen Game: at rest, it can be saved or loaded\n";
    ASSERT_EQ(0, run.Run("seen Placement: ball 0 lifted\n" + strAtRest + CtrlKeyInDialog("O") + "wait Game: resumed\n" +
                         strMoveAndSetDown + strAtRest + CtrlKeyInDialog("S", "Again") + CLOSE_ONCE_SAVED))
        << run.Log();
    const std::string strLog = run.Log();
    EXPECT_NE(std::string::npos, strLog.find("Placement: ball 5 lifted in place of ball 0")) << strLog;
    EXPECT_NE(std::string::npos, strLog.find("Placement: ball 5 set down at")) << strLog;
    CSavedGame again(CString((saved / "Again.sav").string()));
    ASSERT_TRUE(again.Read()) << again.GetReason().Str();
    const CVector3 vCue = *again.m_apBalls[0]->GetPosition();
    EXPECT_NEAR(CUE_X, vCue.x, 1e-4f) << "the loaded game's cue ball is where it was saved";
    EXPECT_NEAR(CUE_Y, vCue.y, 1e-4f);
}
} // namespace
