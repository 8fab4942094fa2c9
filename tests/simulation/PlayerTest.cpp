/*
 * Tests the per-player statistics file and the player record of a saved game. CPlayerStats takes
 * its file name from a cleaned form of the player's name and keeps a key-by-section table in
 * memory. Load fills that table from an INI file in the data folder, and Save writes the table
 * back to the same file. CPlayer holds a name, score, fouls, robot level, group, view record and
 * statistics, and it writes and reads a versioned binary record. The statistics fixture moves the
 * program path into a temporary folder so FindDataFolder resolves there. The player fixture
 * restores the globals that CPlayer reads and changes.
 */
#include "simulation/Player.h"

#include "tests/platform/EnvScope.h"
#include "tests/platform/TempFolder.h"

#include "foundation/ErrorBox.h"
#include "foundation/Flags.h"
#include "foundation/Folders.h"
#include "platform/mfc/AfxResource.h"
#include "platform/win32/Clock.h"
#include "platform/win32/CrtRandom.h"
#include "platform/win32/DebugLog.h"
#include "platform/win32/Files.h"
#include "platform/win32/Modules.h"
#include "platform/win32/Profile.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// Every test runs with its own program folder, which is writable and so the data folder.
class PlayerStatsTest : public ::testing::Test
{
protected:
    // The game folder is created first, so that the program path placed inside it points at an
    // existing folder. The assertion then checks that FindDataFolder chose that folder, with a
    // trailing slash. Every later path check in these tests depends on that choice.
    void SetUp() override
    {
        fs::create_directories(m_DataFolder);
        OverrideProgramFilePath((m_DataFolder / "Vorn").string());
        ASSERT_EQ(m_DataFolder.string() + "/", FindDataFolder().Str());
    }
    void TearDown() override
    {
        // An empty path removes the override. FindDataFolder is then called again, so the data
        // folder is no longer this test's temporary one when the next test starts.
        OverrideProgramFilePath("");
        FindDataFolder();
    }

    // Returns every file and folder below the given folder, searched recursively, as sorted
    // relative paths. A test can then compare the whole set with an exact list, so a stray backup
    // or temporary file makes the test fail.
    std::vector<std::string> FilesIn(const fs::path& folder) const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            names.push_back(fs::relative(entry.path(), folder).string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Reads one key straight from the INI file with the Win32 profile API, without going through
    // CPlayerStats. The section name is the section number as text. The result -999 marks a key or
    // section that the file lacks.
    int ReadKey(const std::string& strFile, int nSection, EStatsKey eKey) const
    {
        return static_cast<int>(GetPrivateProfileInt(std::to_string(nSection).c_str(), g_aszStatsKeys[eKey], -999,
                                                     (m_DataFolder / strFile).c_str()));
    }

    // m_Temp is declared before m_DataFolder, so it is built first and m_DataFolder's initializer
    // can call m_Temp.Path().
    CTempFolder m_Temp;
    fs::path m_DataFolder = m_Temp.Path() / "game";
};

// A distinct value for every key and section, so that a mix-up shows; the longest streak stays
// above the current one, so saving keeps it.
LONG ValueOf(int nKey, int nSection) { return 100 * (STATS_KEY_COUNT - nKey) + nSection; }
} // namespace

// Stores a different value in every key of every saved section. The test then checks those values
// directly in the file, and checks that a separate object loads the same values back.
TEST_F(PlayerStatsTest, RoundTripThroughTheSixSectionsOfThePlayersFile)
{
    CPlayerStats stats;
    // Load comes before any Set or Save, because it chooses the file that Save writes. Without a
    // Load, Save writes nothing, as SaveWithoutALoadedFileWritesNothing shows.
    stats.Load("Ann");
    for (int nKey = 0; nKey < STATS_KEY_COUNT; ++nKey)
        for (int nSection = 0; nSection < STATS_SECTION_COUNT; ++nSection)
            stats.Set(static_cast<EStatsKey>(nKey), nSection, ValueOf(nKey, nSection));
    ASSERT_EQ(TRUE, stats.Save());

    // The player's own file is the only entry in the folder, so Save leaves no other file beside
    // it.
    EXPECT_EQ(std::vector<std::string>({"Ann.ini"}), FilesIn(m_DataFolder));
    for (int nKey = 0; nKey < STATS_KEY_COUNT; ++nKey)
        for (int nSection = 0; nSection < STATS_SECTION_COUNT; ++nSection)
            EXPECT_EQ(ValueOf(nKey, nSection), ReadKey("Ann.ini", nSection, static_cast<EStatsKey>(nKey)))
                << g_aszStatsKeys[static_cast<std::size_t>(nKey)] << " in section " << nSection;
    EXPECT_EQ(-999, ReadKey("Ann.ini", 6, STATS_ROUNDS_WON)) << "the seventh column is never saved";

    CPlayerStats loaded;
    loaded.Load("Ann");
    for (int nKey = 0; nKey < STATS_KEY_COUNT; ++nKey)
    {
        for (int nSection = 0; nSection < STATS_SECTION_COUNT; ++nSection)
            EXPECT_EQ(ValueOf(nKey, nSection), loaded.Get(static_cast<EStatsKey>(nKey), nSection));
        // Column 6 is never written to the file, so a fresh load leaves it at zero.
        EXPECT_EQ(0, loaded.Get(static_cast<EStatsKey>(nKey), 6));
    }
}

// The program path is pointed into /proc/self, where no file can be written. The data folder then
// falls back to a folder below XDG_DATA_HOME, which this test points into the temporary folder.
TEST_F(PlayerStatsTest, AnInstalledGameKeepsThemInThePlayersDataFolder)
{
    // /proc/self/ takes no file, even from root, as an installed game's folder takes none.
    const CEnvScope data("XDG_DATA_HOME", (m_Temp.Path() / "data").c_str());
    OverrideProgramFilePath("/proc/self/Vorn");
    // Called after the override, so the data folder is chosen again from the new program path.
    FindDataFolder();
    CPlayerStats stats;
    stats.Load("Ann");
    stats.Set(STATS_ROUNDS_WON, 3, 12);
    ASSERT_EQ(TRUE, stats.Save());
    EXPECT_EQ(std::vector<std::string>({"Ann.ini"}), FilesIn(m_Temp.Path() / "data" / "vorn"));

    CPlayerStats next; // at the next start
    // The folder is searched again, as at program start. It resolves to the same folder below
    // XDG_DATA_HOME, so the value saved there loads back.
    FindDataFolder();
    next.Load("Ann");
    EXPECT_EQ(12, next.Get(STATS_ROUNDS_WON, 3));
}

// On Save, the longest streak is raised to the current streak when the current one is higher, and
// both values are written. The three cases cover current above, below and equal to the longest.
TEST_F(PlayerStatsTest, SaveRaisesTheLongestStreakAndAlwaysWritesIt)
{
    struct SCase
    {
        const char* szName;
        LONG nCurrent, nLongest, nExpectedLongest;
    };
    const SCase cases[] = {
        {"current above longest", 5, 3, 5},
        {"current below longest", 2, 3, 3},
        {"equal", 4, 4, 4},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        CPlayerStats stats;
        // The case name also serves as the player name, so each case writes and checks its own
        // file.
        stats.Load(c.szName);
        stats.Set(STATS_CURRENT_STREAK, 2, c.nCurrent);
        stats.Set(STATS_LONGEST_STREAK, 2, c.nLongest);
        ASSERT_EQ(TRUE, stats.Save());
        EXPECT_EQ(c.nExpectedLongest, stats.Get(STATS_LONGEST_STREAK, 2));
        const std::string strFile = std::string(c.szName) + ".ini";
        EXPECT_EQ(c.nExpectedLongest, ReadKey(strFile, 2, STATS_LONGEST_STREAK));
        EXPECT_EQ(c.nCurrent, ReadKey(strFile, 2, STATS_CURRENT_STREAK));
    }
}

// Count adds one to a key but stops at LONG's maximum instead of wrapping. For example, MAX - 1
// becomes MAX, and MAX stays MAX. Both the value in memory and the saved value show this limit.
TEST_F(PlayerStatsTest, ACountGoesUpByOneAndHoldsAtTheLargestAKeyKeeps)
{
    // A damaged file may hold the largest value already: the next count stays there and is saved.
    struct SCase
    {
        LONG nBefore, nAfter;
    };
    constexpr LONG MAX = std::numeric_limits<LONG>::max();
    for (const SCase& c : {SCase{0, 1}, SCase{41, 42}, SCase{MAX - 1, MAX}, SCase{MAX, MAX}})
    {
        SCOPED_TRACE(c.nBefore);
        CPlayerStats stats;
        // Every case shares the file Counted.ini. Set gives the key its starting value before each
        // Count, and each Save replaces what the previous case wrote.
        stats.Load("Counted");
        stats.Set(STATS_SCRATCHES, 4, c.nBefore);
        stats.Count(STATS_SCRATCHES, 4);
        EXPECT_EQ(c.nAfter, stats.Get(STATS_SCRATCHES, 4));
        ASSERT_EQ(TRUE, stats.Save());
        EXPECT_EQ(c.nAfter, ReadKey("Counted.ini", 4, STATS_SCRATCHES));
    }
}

// Load changes only the keys that the file holds. When the same player is loaded again, keys
// missing from the file keep their values in memory. When a different player is loaded, those keys
// come back as zero.
TEST_F(PlayerStatsTest, MissingKeysKeepThePlayersValuesInMemoryButNeverAnotherPlayers)
{
    struct SCase
    {
        const char* szName;
        const char* szBefore; ///< the player whose numbers are in memory before Bob is loaded
        LONG nScratches;      ///< Bob's scratches after the load: his file has none
    };
    const SCase cases[] = {
        {"Bob loaded again", "Bob", 4},
        {"Bob after Ann: her numbers are not his", "Ann", 0},
    };
    // Bob's file holds only the rounds-won key, in section 1. His scratches value therefore
    // depends on what memory held before the load.
    m_Temp.Write("game/Bob.ini", "[1]\nm_nRoundsWon=7\n");
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        CPlayerStats stats;
        stats.Load(c.szBefore);
        stats.Set(STATS_ROUNDS_WON, 1, 3);
        stats.Set(STATS_SCRATCHES, 1, 4);
        stats.Load("Bob");
        EXPECT_EQ(7, stats.Get(STATS_ROUNDS_WON, 1));
        EXPECT_EQ(c.nScratches, stats.Get(STATS_SCRATCHES, 1));
    }
}

// Whatever form the broken content takes, every key in every column loads as zero, including the
// column that is never saved.
TEST_F(PlayerStatsTest, CorruptFilesLoadAsZeros)
{
    struct SCase
    {
        const char* szName;
        std::string strContent;
    };
    // The binary case builds its string with an explicit length of 14, so the embedded zero bytes
    // stay in the content. Without the length, the string would end at its first byte.
    const SCase cases[] = {
        {"binary", std::string("\x00\xff\x7f[\x01]\n=\x00\x00zz\x80\n", 14)},
        {"words for numbers", "[0]\nm_nRoundsWon=many\nm_nScratches=\n[3]\nm_nCurrentStreak=--5x\n"},
        {"cut off", "[0]\nm_nRoundsWon"},
        {"sections without end", "[0\n[[1]]\n]\nm_nMatchesWon=9\n"},
        {"empty", ""},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        // Each case overwrites the same Cat.ini before a fresh object loads it, so no case sees
        // another case's file.
        m_Temp.Write("game/Cat.ini", c.strContent);
        CPlayerStats stats;
        stats.Load("Cat");
        for (int nKey = 0; nKey < STATS_KEY_COUNT; ++nKey)
            for (int nSection = 0; nSection < STATS_COLUMN_COUNT; ++nSection)
                EXPECT_EQ(0, stats.Get(static_cast<EStatsKey>(nKey), nSection));
    }
}

// The file stem is made from the name. Path separators, drive colons, wildcards, quotes, control
// characters and dots at the start become underscores, an empty name becomes one underscore, and
// three listed names gain a trailing underscore. Spaces are kept. For example, "..\\..\\escape"
// gives "___.._escape", because only the leading dots are replaced.
TEST_F(PlayerStatsTest, HostileNamesStayInsideTheDataFolder)
{
    struct SCase
    {
        const char* szName;
        const char* szStem;
    };
    const SCase cases[] = {
        {"../escape", "___escape"},
        {"..\\..\\escape", "___.._escape"},
        {"/etc/passwd", "_etc_passwd"},
        {"..", "__"},
        {".hidden", "_hidden"},
        {"", "_"},
        {"C:\\Temp\\x", "C__Temp_x"},
        {"a*b?c\"d<e>f|g:h", "a_b_c_d_e_f_g_h"},
        {"tab\there\nline", "tab_here_line"},
        {"Vorn", "Vorn_"},
        {"gralbeck", "gralbeck_"},
        {"TESSAVIEW", "TESSAVIEW_"},
        {"Ann Lee", "Ann Lee"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        // The data folder is emptied before each case, so FilesIn lists only the file that this
        // case wrote.
        fs::remove_all(m_DataFolder);
        fs::create_directories(m_DataFolder);
        CPlayerStats stats;
        stats.Load(c.szName);
        EXPECT_EQ(c.szStem, stats.GetStem().Str());
        stats.Set(STATS_ROUNDS_WON, 0, 1);
        ASSERT_EQ(TRUE, stats.Save());
        EXPECT_EQ(std::vector<std::string>({std::string(c.szStem) + ".ini"}), FilesIn(m_DataFolder));
    }
    // Nothing was ever written beside the data folder.
    for (const auto& entry : fs::directory_iterator(m_Temp.Path()))
        EXPECT_EQ(m_DataFolder, entry.path());
    // This is where the first name would have written its file if it had been used as a path
    // without cleaning.
    EXPECT_FALSE(fs::exists(m_Temp.Path() / "escape.ini"));

    // A very long name still gives a file name the file system takes.
    CPlayerStats stats;
    // A 1000-character name is cut to STATS_MAX_STEM characters, and Save still succeeds with that
    // stem.
    stats.Load(std::string(1000, 'x').c_str());
    EXPECT_EQ(CPlayerStats::STATS_MAX_STEM, stats.GetStem().GetLength());
    EXPECT_EQ(TRUE, stats.Save());
}

// A failed save is reported in two ways. The error box appears once over the two failed saves,
// while the debug log gets the same text, ending in a newline, on each failure.
TEST_F(PlayerStatsTest, StatisticsThatCannotBeSavedAreLoggedEachTimeAndShownOnce)
{
    std::vector<std::string> aBoxes, aLog;
    SetErrorBoxHandler([&](const char* szText) { aBoxes.emplace_back(szText); });
    SetDebugLogSink([&](const std::string& strLine) { aLog.push_back(strLine); });
    CPlayerStats stats;
    stats.Load("Dan");
    fs::create_directory(m_DataFolder / "Dan.ini"); // in the file's place: the save cannot replace it
    EXPECT_EQ(FALSE, stats.Save());
    EXPECT_EQ(FALSE, stats.Save());
    // Both hooks are removed before the vectors they write into go out of scope.
    SetDebugLogSink(nullptr);
    SetErrorBoxHandler({});
    const std::string strText = "The statistics could not be saved to " + (m_DataFolder / "Dan.ini").string() + ".";
    EXPECT_EQ(std::vector<std::string>{strText}, aBoxes);
    EXPECT_EQ(2, std::count(aLog.begin(), aLog.end(), strText + "\n"));
    // The failed save left the directory in the file's place as it was.
    EXPECT_TRUE(fs::is_directory(m_DataFolder / "Dan.ini"));
}

// Save on an object that was never loaded has no file to write. It returns FALSE and creates
// nothing.
TEST_F(PlayerStatsTest, SaveWithoutALoadedFileWritesNothing)
{
    CPlayerStats stats;
    EXPECT_EQ(FALSE, stats.Save());
    EXPECT_TRUE(FilesIn(m_DataFolder).empty());
}

// ---------------------------------------------------------------------------------------------
// CPlayer

namespace
{
class PlayerTest : public ::testing::Test
{
protected:
    // Restores the goal, the counter for new player names and the default-name number. These are
    // globals that CPlayer reads and the tests below change.
    void TearDown() override
    {
        g_nGoal = 50;
        g_nPlayerCounter = -1;
        g_nDefaultNameNumber = 0;
    }

    // A player with every field set to something other than a fresh player's.
    static void Fill(CPlayer& player)
    {
        player.SetId(17);
        player.GetNameRef() = "Zoe";
        player.SetGames(3);
        player.SetPoints(42);
        player.SetFouls(2);
        player.SetLocal();
        player.SetLevel(7);
        player.SetGroup(1);
        CViewRecord view;
        // Eleven view values. The last one, 7.75, is the cue's z, of which the record keeps only
        // its lowest byte.
        view.Set(10.5f, 20.25f, 3.0f, 0.5f, 0.25f, -1.0f, 0.125f, -0.5f, 45.0f, 90.0f, 7.75f);
        player.SetViewRecord(view);
        // A statistics value that Reset must keep and Assign must copy.
        player.GetStats().Set(STATS_SCRATCHES, 4, 9);
    }
};
} // namespace

// The first player's number is the first CRT random value modulo 10. After that, the global
// counter sets the number.
TEST_F(PlayerTest, NewPlayersAreNumberedFromARandomStartThatWrapsFrom9To1)
{
    // The test clock and the CRT seed are both set to 123456, so the test's own CrtRand call gives
    // nFirst, the number the first player's name carries.
    CTestClockScope clock(123456);
    CrtSrand(123456);
    const int nFirst = CrtRand() % 10;
    CPlayer first;
    EXPECT_EQ("Player " + std::to_string(nFirst), first.GetNameRef().Str());
    EXPECT_EQ(-1, first.GetId());
    EXPECT_TRUE(first.IsDead());
    EXPECT_TRUE(first.HasNoGroup());
    EXPECT_EQ(0, first.GetRobotLevel());

    // With the counter at 7, the next four names run 7, 8, 1, 2. The number wraps before 9 and
    // restarts at 1, not 0.
    g_nPlayerCounter = 7;
    const char* aszExpected[] = {"Player 7", "Player 8", "Player 1", "Player 2"};
    for (const char* szExpected : aszExpected)
    {
        CPlayer player;
        EXPECT_EQ(szExpected, player.GetNameRef().Str());
    }
}

TEST_F(PlayerTest, DefaultNamesAlternateAndTheComputerIsNamedAfterItsLevel)
{
    CTempFolder folder;
    const std::string strLibrary = folder.File("VornRes.dll");
    {
        CResourceLibraryWriter writer;
        std::string strError;
        const std::string strText = "Guest";
        // The library holds one string resource whose text is "Guest". While the library is the
        // resource handle, SetDefaultName uses that text as its prefix.
        ASSERT_TRUE(writer.Add(SResourceKey::Id(RT_STRING_ID), SResourceKey::Id(21534), 0,
                               std::vector<BYTE>(strText.begin(), strText.end()), strError));
        ASSERT_TRUE(writer.WriteFile(strLibrary, strError)) << strError;
    }
    const HMODULE hLibrary = LoadLibrary(strLibrary.c_str());
    ASSERT_NE(nullptr, hLibrary);
    AfxSetResourceHandle(hLibrary);

    CPlayer player;
    struct SStep
    {
        const char* szText;
        int nLevel;
        const char* szExpected;
    };
    // With no text, or empty text, at level 0, the name is the prefix plus a number that goes 1,
    // 2, 1, 2 across such calls, even with a real name in between. Any other text is used as
    // given. At a robot level above 0 the text is ignored, and the name comes from the level.
    const SStep steps[] = {
        {nullptr, 0, "Guest 1"}, {"", 0, "Guest 2"},    {"Ann", 0, "Ann"},     {nullptr, 0, "Guest 1"},
        {"Ann", 5, "Schmoe"},    {nullptr, 1, "Scrub"}, {nullptr, 9, "Shark"}, {nullptr, 0, "Guest 2"},
    };
    for (const SStep& step : steps)
    {
        SCOPED_TRACE(step.szExpected);
        player.SetLevel(step.nLevel);
        player.SetDefaultName(step.szText);
        EXPECT_EQ(step.szExpected, player.GetNameRef().Str());
    }
    // The handle is cleared before the library is freed, so no string is read from an unloaded
    // module.
    AfxSetResourceHandle(nullptr);
    FreeLibrary(hLibrary);

    // Without the resource library the default name still reads as a name.
    player.SetLevel(0);
    // Without a resource handle the prefix becomes "Player". The number continues its alternation
    // and gives 1 after the earlier 2.
    player.SetDefaultName(nullptr);
    EXPECT_EQ("Player 1", player.GetNameRef().Str());
}

TEST_F(PlayerTest, ResetKeepsNameGamesStatisticsAndViewAssignCopiesEverything)
{
    CPlayer player;
    Fill(player);
    CPlayer copy;
    // Assign returns the object it was called on.
    EXPECT_EQ(&copy, &copy.Assign(player));

    // The copy is taken before Reset. Reset clears the per-game state (points, fouls, dead, level,
    // group) but keeps the name, games, statistics and view.
    player.Reset();
    EXPECT_EQ(0, player.GetPoints());
    EXPECT_EQ(0, player.GetFouls());
    EXPECT_TRUE(player.IsDead());
    EXPECT_EQ(0, player.GetRobotLevel());
    EXPECT_TRUE(player.HasNoGroup());
    EXPECT_EQ("Zoe", player.GetNameRef().Str());
    EXPECT_EQ(3, player.GetGames());
    EXPECT_EQ(9, player.GetStats().Get(STATS_SCRATCHES, 4));
    EXPECT_TRUE(player.GetViewRecord().IsValid());

    EXPECT_EQ(17, copy.GetId());
    EXPECT_EQ("Zoe", copy.GetNameRef().Str());
    EXPECT_EQ(3, copy.GetGames());
    EXPECT_EQ(42, copy.GetPoints());
    EXPECT_EQ(2, copy.GetFouls());
    EXPECT_TRUE(copy.IsLocal());
    EXPECT_EQ(7, copy.GetRobotLevel());
    EXPECT_TRUE(copy.IsGroupOne());
    EXPECT_EQ(player.GetViewRecord(), copy.GetViewRecord());
    EXPECT_EQ(9, copy.GetStats().Get(STATS_SCRATCHES, 4));
}

// Pairs of game type and the statistics column it counts in. Types 15 and 18 share column 3. The
// other values tried, including negative and large ones, fall to column 0.
TEST_F(PlayerTest, StatsColumnOfEachGameType)
{
    const std::pair<int, int> cases[] = {{3, 0},  {8, 1}, {9, 2}, {15, 3}, {18, 3},  {16, 4},
                                         {17, 5}, {0, 0}, {1, 0}, {42, 0}, {101, 0}, {-1, 0}};
    for (const auto& [nType, nColumn] : cases)
        EXPECT_EQ(nColumn, CPlayer::GetStatsColumn(nType)) << "game type " << nType;
}

// ---------------------------------------------------------------------------------------------
// The player record of a saved game

namespace
{
// The newest record as the writer makes it, cut down to the form of an older version.
std::vector<BYTE> RecordOfVersion(const CPlayer& player, int nVersion)
{
    // Writes the newest record, then erases the fields that older versions lack.
    CByteWriter writer;
    player.Write(writer);
    std::vector<BYTE> bytes = writer.Take();
    // Newest layout: id at 0, seven more words, the robot level at 28.
    if (nVersion < PLAYER_RECORD_VERSION_LEVEL)
        bytes.erase(bytes.begin() + 28, bytes.begin() + 32);
    // The id is erased after the level, so the level's offset of 28, counted in the newest layout,
    // is still correct when the level is removed first.
    if (nVersion < PLAYER_RECORD_VERSION_ID)
        bytes.erase(bytes.begin(), bytes.begin() + 4);
    return bytes;
}
} // namespace

// HasReachedGoal is true once the points are at least g_nGoal. LogicalXor treats any non-zero
// value as true and returns 0 or 1, the index of the winner. For example, with player 2 current
// and 12 of 12 points: false xor true gives 1.
TEST_F(PlayerTest, TheGoalIsReachedAtItsPointsAndTheOneWhoReachedItWins)
{
    // The winner of a points game: player 2 (1) exactly when "player 1 is current" and "the
    // current player reached the goal" differ, whoever shot last.
    const struct
    {
        const char* szName;
        LONG nGoal, nCurrentPoints;
        bool bPlayer1Current;
        BOOL bReached;
        int nWinner;
    } aCases[] = {
        {"one short", 50, 49, true, FALSE, 1},       {"at the goal", 50, 50, true, TRUE, 0},
        {"past it", 50, 63, true, TRUE, 0},          {"player 2 at the goal", 12, 12, false, TRUE, 1},
        {"player 2 short", 12, 11, false, FALSE, 0}, {"a goal of 0", 0, 0, false, TRUE, 1},
        {"negative points", 1, -15, true, FALSE, 1},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        g_nGoal = c.nGoal;
        CPlayer current;
        current.SetPoints(c.nCurrentPoints);
        EXPECT_EQ(c.bReached, current.HasReachedGoal());
        EXPECT_EQ(c.nWinner, LogicalXor(c.bPlayer1Current, current.HasReachedGoal()));
    }
    EXPECT_EQ(0, LogicalXor(2, 3)) << "any non-zero value is one flag";
    EXPECT_EQ(1, LogicalXor(0, 5));
    EXPECT_EQ(0, LogicalXor(0, 0));
}

TEST_F(PlayerTest, RecordGoldenBytes)
{
    CPlayer player;
    Fill(player);
    // The goal's four bytes are all different, so the expected bytes show that it is written
    // lowest byte first.
    g_nGoal = 0x0A0B0C0D;
    CByteWriter writer;
    player.Write(writer);
    const std::vector<BYTE> expected = {
        17,   0,    0,    0,    // id
        1,    0,    0,    0,    // group
        0x0D, 0x0C, 0x0B, 0x0A, // goal
        3,    0,    0,    0,    // games
        42,   0,    0,    0,    // points
        2,    0,    0,    0,    // fouls
        0,    0,    0,    0,    // location
        7,    0,    0,    0,    // robot level
        1,    0,    0,    0,    // view: valid flag and three zero bytes
        0x00, 0x00, 0x28, 0x41, // camera 10.5
        0x00, 0x00, 0xA2, 0x41, // 20.25
        0x00, 0x00, 0x40, 0x40, // 3.0
        0x00, 0x00, 0x00, 0x3F, // view point 0.5
        0x00, 0x00, 0x80, 0x3E, // 0.25
        0x00, 0x00, 0x80, 0xBF, // -1.0
        0x00, 0x00, 0x00, 0x3E, // shift 0.125
        0x00, 0x00, 0x00, 0xBF, // -0.5
        0x00, 0x00, 0x34, 0x42, // cue 45
        0x00, 0x00, 0xB4, 0x42, // 90
        0x00,                   // the lowest byte of the cue's z (7.75 = 0x40F80000)
        'Z',  'o',  'e',  0,
    };
    EXPECT_EQ(expected, writer.Bytes());
}

// Read returns the number of bytes it used. That is 4 per int (6 always, plus the id and the level
// by version), plus 45 bytes of view and 4 for "Zoe" and its terminator. Version 55 therefore
// gives 4 × 8 + 45 + 4 = 81.
TEST_F(PlayerTest, RecordRoundTripsForEachVersion)
{
    struct SCase
    {
        int nVersion;
        bool bHasId, bHasLevel;
    };
    const SCase cases[] = {{53, false, false}, {54, true, false}, {55, true, true}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.nVersion);
        CPlayer written;
        Fill(written);
        // g_nGoal is written as 77 and then set back to 50, so the later check shows that Read set
        // it from the record.
        g_nGoal = 77;
        const std::vector<BYTE> bytes = RecordOfVersion(written, c.nVersion);
        g_nGoal = 50;

        CPlayer read;
        // The id 5 and level 2 set here show that older records, which lack those fields, leave
        // them as they were.
        read.SetId(5);
        read.SetLevel(2);
        const int nInts = 6 + (c.bHasId ? 1 : 0) + (c.bHasLevel ? 1 : 0);
        EXPECT_EQ(4 * nInts + 45 + 3 + 1, read.Read(bytes.data(), bytes.size(), c.nVersion));
        EXPECT_EQ(77, g_nGoal);
        EXPECT_EQ(c.bHasId ? 17 : 5, read.GetId());
        EXPECT_EQ(c.bHasLevel ? 7 : 2, read.GetRobotLevel());
        EXPECT_EQ(1, read.GetGroup());
        EXPECT_EQ(3, read.GetGames());
        EXPECT_EQ(42, read.GetPoints());
        EXPECT_EQ(2, read.GetFouls());
        EXPECT_TRUE(read.IsLocal());
        EXPECT_EQ("Zoe", read.GetNameRef().Str());
        // The view comes back whole except the cue's z, of which the record holds one byte.
        CViewRecord expected = written.GetViewRecord();
        expected.m_vCue.z = 0.0f;
        EXPECT_EQ(expected, read.GetViewRecord());
    }
}

// For every version, every length shorter than the whole record makes Read return 0 and change
// nothing, so a partial record is never half applied.
TEST_F(PlayerTest, TruncatedRecordsFailAndChangeNothing)
{
    CPlayer written;
    Fill(written);
    g_nGoal = 77;
    for (int nVersion : {53, 54, 55})
    {
        const std::vector<BYTE> bytes = RecordOfVersion(written, nVersion);
        for (std::size_t nSize = 0; nSize < bytes.size(); ++nSize)
        {
            // Reset on each pass, so a change made during a failed read would show.
            g_nGoal = 50;
            CPlayer read;
            // A new player's name carries a number that depends on the counter, so it is saved
            // before the read and compared afterwards.
            const std::string strName = read.GetNameRef().Str();
            EXPECT_EQ(0, read.Read(bytes.data(), nSize, nVersion)) << "version " << nVersion << ", " << nSize;
            EXPECT_EQ(50, g_nGoal);
            EXPECT_EQ(strName, read.GetNameRef().Str());
            EXPECT_EQ(0, read.GetGames());
            EXPECT_FALSE(read.GetViewRecord().IsValid());
        }
    }
    CPlayer read;
    // A null buffer is refused even when the size given is large enough.
    EXPECT_EQ(0, read.Read(nullptr, 100, 55));
}

// Each case overwrites one 32-bit word of a valid newest record. One value outside its range makes
// Read return 0 and leaves the goal, games and view untouched.
TEST_F(PlayerTest, RecordsOutOfRangeAreRefusedWhole)
{
    CPlayer written;
    Fill(written);
    const std::vector<BYTE> good = RecordOfVersion(written, 55);
    // Newest layout: id, group, goal, games, points, fouls, location, level, then the view
    // block (valid flag, three zeros, ten floats).
    const auto WithWord = [&](std::size_t nOffset, DWORD dw)
    {
        // Stores the word lowest byte first, as the record is laid out.
        std::vector<BYTE> bytes = good;
        for (std::size_t i = 0; i < 4; ++i)
            bytes[nOffset + i] = static_cast<BYTE>(dw >> (8 * i));
        return bytes;
    };
    constexpr DWORD NAN_BITS = 0x7FC00000u;
    constexpr DWORD INF_BITS = 0x7F800000u;
    struct SCase
    {
        const char* szName;
        std::size_t nOffset;
        DWORD dwValue;
    };
    const SCase cases[] = {
        {"robot level 10", 28, 10},
        {"robot level -1", 28, 0xFFFFFFFFu},
        {"group 2", 4, 2},
        {"group -2", 4, 0xFFFFFFFEu},
        {"negative goal", 8, 0xFFFFFFFFu},
        {"negative games", 12, 0x80000000u},
        {"negative points", 16, 0xFFFFFFFFu},
        {"negative fouls", 20, 0xFFFFFFFFu},
        {"camera yaw not a number", 36, NAN_BITS},
        {"view point infinite", 48, INF_BITS},
        {"shift not a number", 60, NAN_BITS},
        {"cue angle infinite", 68, INF_BITS},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        g_nGoal = 50;
        CPlayer read;
        const std::vector<BYTE> bytes = WithWord(c.nOffset, c.dwValue);
        EXPECT_EQ(0, read.Read(bytes.data(), bytes.size(), 55));
        EXPECT_EQ(50, g_nGoal);
        EXPECT_EQ(0, read.GetGames());
        EXPECT_FALSE(read.GetViewRecord().IsValid());
    }
    // The edges of each range are still read.
    for (const SCase& c : {SCase{"human", 28, 0}, SCase{"level 9", 28, 9}, SCase{"no group", 4, 0xFFFFFFFFu},
                           SCase{"any location", 24, 7}})
    {
        SCOPED_TRACE(c.szName);
        CPlayer read;
        const std::vector<BYTE> bytes = WithWord(c.nOffset, c.dwValue);
        // Level 0, level 9, group -1 (all bits set) and any location are accepted, so Read uses
        // the whole record.
        EXPECT_EQ(static_cast<int>(bytes.size()), read.Read(bytes.data(), bytes.size(), 55));
    }
}
