/*
 * Saves and restores a game on the real frame, each test with its own folder and a started game
 * between two people. CSavesFrame sets the live settings, starts the frame inside a CFrameScope
 * and clears the global game mode once the frame is gone. Snapshot turns the live game into the
 * bytes a save would hold, so comparing two snapshots compares whole games. The tests check
 * several things: that a saved game resumes over another game of another type and saves the same
 * bytes again, and that a file without a view keeps the camera and cue. They check that a refused
 * file leaves game, settings, disk and random sequence untouched, that out-of-range settings are
 * held to the file's range, and in which modes saving and loading may run.
 */
#include "tests/app/AppFolder.h"
#include "tests/app/FrameScope.h"

#include "app/MainFrame.h"
#include "foundation/DialogResultMask.h"
#include "foundation/ErrorBox.h"
#include "foundation/Settings.h"
#include "gameflow/GameFlow.h"
#include "gameflow/SavedGame.h"
#include "platform/win32/CrtRandom.h"
#include "simulation/BallEngine.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
/// A started game of two people in a folder of its own.
class CSavesFrame
{
public:
    // The settings are all written before the scope is made, so the frame is created with them and
    // with the startup flag already in the game mode.
    explicit CSavesFrame(int nGameType)
    {
        m_app.AddArtworkLibrary();
        g_Settings.SetDefaults();
        g_Settings.m_nGameType = nGameType;
        g_Settings.m_nCompetitionType = 1;
        g_Settings.m_strPlayer1 = "Ann";
        g_Settings.m_strPlayer2 = "Bea";
        g_Settings.m_nPlayerLevel2 = 0;
        g_nGameMode = gmStartupFlag;
        m_pScope = std::make_unique<CFrameScope>(true);
    }
    ~CSavesFrame()
    {
        // The frame is destroyed explicitly before the global mode is cleared. The remaining
        // members then go in reverse order of declaration, so the folder goes before m_settings.
        m_pScope.reset();
        g_nGameMode = 0;
    }
    CSavesFrame(const CSavesFrame&) = delete;
    CSavesFrame& operator=(const CSavesFrame&) = delete;

    // The && stops the frame from being dereferenced when the scope failed to create it.
    bool Started() const { return m_pScope->m_bCreated && m_pScope->m_pFrame->IsGameStarted(); }
    CMainFrame& Frame() { return *m_pScope->m_pFrame; }
    CGameFlow& Flow() { return Frame().GetGameFlow(); }
    // A path inside this test's own folder; File("") gives the folder itself, as the load test
    // uses it.
    CString File(const char* szName) const { return CString(m_app.Folder().File(szName)); }

    /// The live game as a saved game would hold it.
    std::vector<BYTE> Snapshot()
    {
        // The file name only constructs CSavedGame. Build gives the bytes that the tests compare
        // whole, so two snapshots of an unchanged game must be equal.
        CSavedGame save(File("probe.sav"));
        Frame().FillSavedGame(save);
        return save.Build();
    }

    /// Ball 3 pocketed for good, ball 1 moved, scores and the second player's turn in aiming.
    void PlaySomeOfTheGame()
    {
        CGameFlow& flow = Flow();
        // Ball 3 is taken out in all three places that record it: the engine, the referee's table
        // and the game's masks. Its bit 0x8 (1 << 3) moves from the on-table mask to the pocketed
        // mask.
        flow.Engine().RemoveBall(3);
        flow.GetReferee()->GetBallTable()->SetPocketedBefore(3, TRUE);
        flow.SetBallLists(static_cast<WORD>(flow.GetOnTableMask() & ~0x8), flow.GetPocketedMask() | 0x8);
        CBall* pBall = flow.Engine().FindBall(1);
        // Ball 1 moves 0.2 along x only, so a restore that dropped positions would show in x.
        pBall->SetPositionXYZ(pBall->GetPosition()->x + 0.2f, pBall->GetPosition()->y, pBall->GetPosition()->z);
        flow.Player1().SetPoints(4);
        flow.Player2().SetPoints(7);
        // With false the second player is current, as IsPlayer1Current later expects.
        flow.SetCurrent(false);
        flow.SetGameMode(modeAim);
    }

private:
    const CLiveSettingsRestore m_settings;
    CAppFolder m_app;
    std::unique_ptr<CFrameScope> m_pScope;
};

/// The first number the shared generator gives after the seed.
int FirstDraw(unsigned int nSeed)
{
    // Seeding and then drawing once gives the value that a fresh CrtSrand with the same seed
    // yields next. The tests reseed and compare their next draw with it to show that a call in
    // between drew nothing.
    CrtSrand(nSeed);
    return CrtRand();
}

std::vector<BYTE> FileBytes(const CString& strPath)
{
    // A file that cannot be opened gives an empty vector, since the iterator range is then empty.
    std::ifstream in(strPath.Str(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Every file under the folder with its bytes: the settings, the players' statistics, the games.
std::map<std::string, std::vector<BYTE>> FolderContents(const std::filesystem::path& folder)
{
    std::map<std::string, std::vector<BYTE>> files;
    // Keyed by full path, so == on two maps compares the folder's file set and every file's bytes.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[entry.path().string()] = FileBytes(CString(entry.path().string()));
    return files;
}

TEST(FrameSavesTest, SavedGameResumesOverAnotherGameAndSavesTheSameBytesAgain)
{
    CSavesFrame frame(GAME_9BALL);
    ASSERT_TRUE(frame.Started());
    frame.PlaySomeOfTheGame();
    // Each value set here differs from the one the game in between sets, so the restore must bring
    // back the saved one.
    g_Settings.m_nBallPath1 = 1;
    g_Settings.m_nRecommendedShot = 0;
    frame.Flow().SetPutBackMask(0x6);
    frame.Flow().ShotRecord().Set(4, 0, 6, -1, 0.5, SHOT_KIND_BANK, 0.01); // the computer's last plan
    frame.Flow().SetMatchGoal(12);
    const CString strFile = frame.File("kept.sav");
    CString strReason;
    const int nFirstDraw = FirstDraw(4242);
    CrtSrand(4242);
    ASSERT_TRUE(frame.Frame().SaveGameTo(strFile, strReason)) << strReason.Str();
    EXPECT_EQ(nFirstDraw, CrtRand()) << "saving leaves the game's random sequence where it was";
    // Taken after the save, so the restored game must reproduce exactly this.
    const std::vector<BYTE> saved = frame.Snapshot();
    const CVector3 vBall1 = *frame.Flow().Engine().FindBall(1)->GetPosition();

    // Another game of another type in between.
    g_Settings.m_nGameType = GAME_8BALL;
    g_Settings.m_nBallPath1 = 0;
    g_Settings.m_nRecommendedShot = 1;
    g_Settings.SetMatchGoal(30);
    // Racks an eight-ball table with its own goal of 30, replacing the saved game in the engine.
    ASSERT_TRUE(frame.Frame().SetupGame());
    ASSERT_EQ(30, frame.Flow().GetMatchGoal());
    ASSERT_EQ(16, g_BallEngineMain.GetBallCount());
    frame.Flow().SetPutBackMask(0x1);
    frame.Flow().ShotRecord().Set(1, 0, 2, -1, 0.0, SHOT_KIND_DIRECT, 0.0);

    // Restoring must replace the game type, ball count, masks, scores, turn, plan and settings
    // that the game in between left.
    ASSERT_TRUE(frame.Frame().RestoreGame(strFile, strReason)) << strReason.Str();
    CGameFlow& flow = frame.Flow();
    EXPECT_EQ(GAME_9BALL, flow.GetGameType());
    EXPECT_EQ(GAME_9BALL, g_Settings.m_nGameType);
    EXPECT_EQ(9, g_BallEngineMain.GetBallCount()) << "ten balls less the pocketed one";
    EXPECT_EQ(nullptr, g_BallEngineMain.FindBall(3));
    // Ten balls give bits 0 to 9 (0x3ff); clearing ball 3's bit 0x8 leaves 0x3f7.
    EXPECT_EQ(0x3f7, flow.GetOnTableMask());
    EXPECT_EQ(0x8, flow.GetPocketedMask());
    EXPECT_TRUE(flow.GetReferee()->WasPocketedBefore(3));
    const CVector3 vBack = *g_BallEngineMain.FindBall(1)->GetPosition();
    EXPECT_FLOAT_EQ(vBall1.x, vBack.x);
    EXPECT_FLOAT_EQ(vBall1.y, vBack.y);
    EXPECT_STREQ("Ann", flow.Player1().GetName());
    EXPECT_STREQ("Bea", flow.Player2().GetName());
    EXPECT_EQ(4, flow.Player1().GetPoints());
    EXPECT_EQ(7, flow.Player2().GetPoints());
    EXPECT_EQ(12, flow.GetMatchGoal()) << "the game is played to its own goal again";
    EXPECT_FALSE(flow.IsPlayer1Current());
    EXPECT_EQ(0x6, flow.GetPutBackMask());
    EXPECT_EQ(SHOT_KIND_BANK, flow.ShotRecord().m_nKind);
    EXPECT_EQ(4, flow.ShotRecord().m_nPocket);
    EXPECT_EQ(6, flow.ShotRecord().m_nObjectBall);
    EXPECT_DOUBLE_EQ(0.01, flow.ShotRecord().m_dDeviation);
    EXPECT_EQ(modeAim, GetModeField());
    // The file brings back the saved 1 and 0 over the 0 and 1 that the game in between set.
    EXPECT_EQ(1, g_Settings.m_nBallPath1);
    EXPECT_EQ(0, g_Settings.m_nRecommendedShot);
    EXPECT_EQ(saved, frame.Snapshot()) << "the resumed game saves as it was saved";
}

TEST(FrameSavesTest, AFileWithoutAViewKeepsTheCameraAndTheCue)
{
    CSavesFrame frame(GAME_9BALL);
    ASSERT_TRUE(frame.Started());
    frame.PlaySomeOfTheGame();
    const CString strFile = frame.File("viewless.sav");
    CSavedGame save(strFile);
    frame.Frame().FillSavedGame(save);
    // A default CViewRecord is written in place of the frame's view.
    save.m_View = CViewRecord();
    ASSERT_TRUE(save.Write()) << save.GetReason().Str();

    CGameFlow& flow = frame.Flow();
    CViewRecord before = flow.GetCurrentView();
    // The camera and cue are moved to values the game never had, so a restore that reset them
    // would show.
    before.m_vCamera = CVector3(200.0f, 330.0f, 90.0f);
    before.m_vCue.x = 33.0f;
    flow.ApplyViewRecord(before);
    const CViewRecord kept = flow.GetCurrentView();
    CString strReason;
    ASSERT_TRUE(frame.Frame().RestoreGame(strFile, strReason)) << strReason.Str();
    const CViewRecord after = flow.GetCurrentView();
    EXPECT_FLOAT_EQ(kept.m_vCamera.x, after.m_vCamera.x);
    EXPECT_FLOAT_EQ(kept.m_vCamera.y, after.m_vCamera.y);
    EXPECT_FLOAT_EQ(kept.m_vCamera.z, after.m_vCamera.z);
    EXPECT_FLOAT_EQ(kept.m_vCue.x, after.m_vCue.x) << "the cue keeps its aim";
    EXPECT_FLOAT_EQ(kept.m_vCue.y, after.m_vCue.y) << "and its elevation";
}

TEST(FrameSavesTest, RefusedFileOrUnplayableGameChangesNothing)
{
    CSavesFrame frame(GAME_8BALL);
    ASSERT_TRUE(frame.Started());
    frame.PlaySomeOfTheGame();
    struct SCase
    {
        const char* szName;
        // Each damage is applied to a correctly filled save, so the file fails only for the reason
        // named.
        std::function<void(CSavedGame&)> damage; ///< null: garbage bytes on disk
    };
    const SCase aCases[] = {
        {"not a saved game", nullptr},
        {"two balls on one place", [](CSavedGame& s) { s.m_apBalls[2]->SetPosition(*s.m_apBalls[1]->GetPosition()); }},
        {"a ball off the bed", [](CSavedGame& s) { s.m_apBalls[5]->SetPositionXYZ(9.0f, 9.0f, 0.0f); }},
        {"the ball to strike is down while aiming", [](CSavedGame& s) { s.m_abRefereeState[10] = 3; }},
        {"a plug-in type not installed",
         [](CSavedGame& s)
         {
             // The unknown type is written both in the settings and in the referee's state.
             s.m_Settings.nGameType = 77;
             s.m_abRefereeState[9] = 77;
         }},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        const CString strFile = frame.File("bad.sav");
        if (c.damage)
        {
            CSavedGame save(strFile);
            frame.Frame().FillSavedGame(save);
            c.damage(save);
            ASSERT_TRUE(save.Write()) << save.GetReason().Str();
        }
        else
        {
            std::ofstream(strFile.Str(), std::ios::binary) << "SAV7 and then nothing a game holds";
        }
        // Taken after the bad file is written, so only what the restore does to the folder is
        // compared.
        const auto folderBefore = FolderContents(std::filesystem::path(strFile.Str()).parent_path());
        const std::vector<BYTE> before = frame.Snapshot();
        // A copy, so the game type can be compared after the refused restore.
        const CSettings settings = g_Settings;
        CString strReason;
        const int nFirstDraw = FirstDraw(4242);
        CrtSrand(4242);
        // Every case must be refused with a reason and leave the game, the random sequence and the
        // folder as they were.
        EXPECT_FALSE(frame.Frame().RestoreGame(strFile, strReason));
        EXPECT_EQ(nFirstDraw, CrtRand()) << "the game's random sequence is where it was";
        EXPECT_FALSE(strReason.IsEmpty());
        EXPECT_EQ(before, frame.Snapshot()) << "the game is as it was";
        EXPECT_EQ(settings.m_nGameType, g_Settings.m_nGameType);
        EXPECT_TRUE(folderBefore == FolderContents(std::filesystem::path(strFile.Str()).parent_path()))
            << "the file, the settings and the statistics on disk are as they were";
    }
}

TEST(FrameSavesTest, SettingsTheFileCannotHoldAreHeldToItsRangeWhenSaved)
{
    CSavesFrame frame(GAME_9BALL);
    ASSERT_TRUE(frame.Started());
    // Each value lies outside what the file can hold. The save replaces them, for example view
    // type 7 becomes 2 and competition type -4 becomes 0, while g_Settings keeps its own values.
    g_Settings.m_nBallPath1 = 3;
    g_Settings.m_nShortPath1 = -1;
    g_Settings.m_nRecommendedShot = 2;
    g_Settings.m_nViewType = 7;
    g_Settings.m_nCompetitionType = -4;
    g_Settings.m_nGameType = 33; // the settings' type resumes; the game played is nine-ball
    CSavedGame save(frame.File("odd.sav"));
    frame.Frame().FillSavedGame(save);
    CString strReason;
    ASSERT_TRUE(save.Write()) << save.GetReason().Str();
    const SSavedSettings& s = save.m_Settings;
    EXPECT_EQ(1, s.nBallPath1);
    EXPECT_EQ(1, s.nShortPath1);
    EXPECT_EQ(1, s.nRecommendedShot);
    EXPECT_EQ(2, s.nViewType);
    EXPECT_EQ(0, s.nCompetitionType);
    EXPECT_EQ(GAME_9BALL, s.nGameType);
    EXPECT_EQ(3, g_Settings.m_nBallPath1) << "the live settings stay";
}
TEST(FrameSavesTest, SaveAndLoadRunOnlyWithTheGameAtRestAndNameARefusedFile)
{
    CSavesFrame frame(GAME_9BALL);
    ASSERT_TRUE(frame.Started());
    struct SState
    {
        DWORD dwMode;
        bool bAllowed;
    };
    // Only plain aiming allows saving or loading; a camera flight, a running shot, a replay or a
    // presentation refuses it.
    const SState aStates[] = {{modeAim, true},
                              {modeCameraFlight, false},
                              {modeAim | gmShotRunning, false},
                              {modeAim | gmReplay, false},
                              {modeAim | gmPresentation, false}};
    for (const SState& s : aStates)
    {
        SCOPED_TRACE(testing::Message() << std::hex << s.dwMode);
        // The mode is written directly, with no transition, so only CanSaveOrLoad's reading of it
        // is tested.
        g_nGameMode = s.dwMode;
        EXPECT_EQ(s.bAllowed, frame.Frame().CanSaveOrLoad());
    }
    // Ball in hand takes the ball up at the head spot as its mode begins, before any tick: the game
    // can be saved at once.
    g_nGameMode = modeAim;
    frame.Frame().GetGameFlow().SetGameMode(modeBallInHand);
    EXPECT_TRUE(frame.Frame().IsBallDragging());
    EXPECT_TRUE(frame.Frame().CanSaveOrLoad()) << "the ball in hand taken up at the head spot";
    // The ball is put down before the mode is reset, so the next steps start with nothing held.
    frame.Frame().CancelBallDrag();
    g_nGameMode = modeAim;

    g_Settings.m_strSavedDirectory = frame.File("");
    std::vector<std::string> astrErrors;
    // Error texts are collected instead of shown, so the failing load can be checked for exactly
    // one message.
    SetErrorBoxHandler([&](const char* szText) { astrErrors.emplace_back(szText); });
    EXPECT_TRUE(frame.Frame().SaveOrLoadNamed(TRUE, "One.sav"));
    EXPECT_TRUE(frame.Frame().SaveOrLoadNamed(FALSE, "One.sav"));
    EXPECT_TRUE(astrErrors.empty());
    // Loading a name absent from the saved-games folder fails and reports it through the error
    // box.
    EXPECT_FALSE(frame.Frame().SaveOrLoadNamed(FALSE, "Missing.sav"));
    SetErrorBoxHandler(nullptr);
    ASSERT_EQ(1u, astrErrors.size());
    EXPECT_NE(std::string::npos, astrErrors[0].find("\"Missing.sav\" could not be loaded: the file does not exist"))
        << astrErrors[0];
}

TEST(FrameSavesTest, AGameResumedWithTheBallInHandHasItTakenUpAndIsSavedAndLoadedWithIt)
{
    CSavesFrame frame(GAME_9BALL);
    ASSERT_TRUE(frame.Started());
    // The start screen opened at a ball in hand; a game type chosen there racks the table again
    // before the game goes on in the mode it was in.
    frame.Flow().SetGameMode(modeBallInHand);
    // The interrupted mode and the old settings are kept, so BeginNewGame can rack the new type
    // and go on in ball in hand.
    const DWORD dwInterrupted = g_nGameMode;
    const CSettings old = g_Settings;
    g_Settings.m_nGameType = GAME_3BALL;
    g_nDialogOkMask = DLGOK_GAME_TYPE;
    frame.Frame().BeginNewGame(old, dwInterrupted);
    // Reset so the dialog result does not carry into later steps.
    g_nDialogOkMask = 0;
    ASSERT_EQ(GAME_3BALL, frame.Flow().GetGameType());
    ASSERT_EQ(modeBallInHand, GetModeField());
    int nBall = -1;
    CVector3 vHeld;
    ASSERT_TRUE(frame.Frame().GetLiftedBall(nBall, vHeld)) << "the cue ball is taken up as the game goes on";
    EXPECT_EQ(0, nBall);
    ASSERT_TRUE(frame.Frame().CanSaveOrLoad());

    const CString strFile = frame.File("in-hand.sav");
    CString strReason;
    ASSERT_TRUE(frame.Frame().SaveGameTo(strFile, strReason)) << strReason.Str();
    const std::vector<BYTE> saved = frame.Snapshot();
    // The ball is put down and the game changed before the restore, so the restore must bring back
    // both the game and the ball taken up at its saved place.
    frame.Frame().CancelBallDrag();
    frame.PlaySomeOfTheGame();
    ASSERT_TRUE(frame.Frame().RestoreGame(strFile, strReason)) << strReason.Str();
    EXPECT_EQ(modeBallInHand, GetModeField());
    CVector3 vBack;
    ASSERT_TRUE(frame.Frame().GetLiftedBall(nBall, vBack)) << "the loaded game has its ball in hand taken up";
    EXPECT_FLOAT_EQ(vHeld.x, vBack.x);
    EXPECT_FLOAT_EQ(vHeld.y, vBack.y);
    EXPECT_FLOAT_EQ(vHeld.z, vBack.z);
    EXPECT_TRUE(frame.Frame().CanSaveOrLoad());
    EXPECT_EQ(saved, frame.Snapshot()) << "the loaded game saves as it was saved";
}
} // namespace
