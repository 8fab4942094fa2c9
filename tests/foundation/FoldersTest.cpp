/*
 * Checks how the program finds its folders and settings file: splitting a path, reading the
 * current directory, and choosing where data is kept when the program folder cannot take it. Each
 * data-folder case sets the program's location and environment variables through scope objects,
 * then asks GetDataFolder and GetIniFilePath. It also checks that no marker file is left behind
 * and that a folder the code makes is open to its owner alone. The full-disk and read-only cases
 * fork a child that mounts a tiny tmpfs over the game folder in its own user and mount namespaces,
 * and skip where the system forbids that.
 */
#include "foundation/Folders.h"

#include "tests/foundation/ProgramFolder.h"
#include "tests/platform/TempFolder.h"

#include "platform/win32/Files.h"
#include "platform/win32/Profile.h"

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// The temporary folder as GetTempPath reports it, which the cases expect when neither a data home
// nor a home can take a folder.
std::string TempFolderText()
{
    char sz[MAX_PATH];
    GetTempPath(MAX_PATH, sz);
    return sz;
}

// folder must end in a separator, since the marker's name is appended to it directly; every folder
// check below expects the marker absent.
bool HasMarker(const std::string& folder) { return fs::exists(folder + "$$3D-Vorn.$$"); }

/// Exit status of a child that could not have a file system of its own.
constexpr int NO_OWN_FILE_SYSTEM = 77;

void WriteText(const char* szFile, const std::string& strText) { std::ofstream(szFile) << strText; }

/// Every byte of the file system of folder taken by one file.
void FillUp(const fs::path& folder)
{
    // Writes 4 KiB blocks until a write returns 0 or fails, which on the 64 KiB tmpfs means no
    // byte is left; if the open fails the loop never runs.
    const int fd = ::open((folder / "filler").c_str(), O_WRONLY | O_CREAT, 0600);
    const std::vector<char> block(4096, 'x');
    while (fd >= 0 && ::write(fd, block.data(), block.size()) > 0)
    {
    }
    ::close(fd);
}

/// Runs check in a child process in which folder is a small file system of its own, mounted in
/// a namespace nobody else sees: full to the last byte, or read-only. The child's verdict, or
/// none where the system lets no process mount one (a container that forbids namespaces).
std::optional<bool> CheckOnOwnFileSystem(const fs::path& folder, bool bFull, const std::function<bool()>& check)
{
    // The ids are read before the fork, since after unshare the new user namespace shows them as
    // unmapped until the maps are written.
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        // The new user namespace is what lets an unprivileged child make a mount namespace and
        // mount in it; if either is refused the child reports status 77.
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            ::_exit(NO_OWN_FILE_SYSTEM);
        // An unprivileged process must deny setgroups before it may write its gid_map; the two
        // maps then make the caller root inside the namespace, one id each.
        WriteText("/proc/self/setgroups", "deny");
        WriteText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
        WriteText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
        // Making the whole tree private first keeps the tmpfs mount from propagating back to the
        // parent; the tmpfs is writable when it is to be filled and read-only otherwise.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("vorn-test", folder.c_str(), "tmpfs", bFull ? 0 : MS_RDONLY, "size=64k") != 0)
            ::_exit(NO_OWN_FILE_SYSTEM);
        // _exit ends the child without the parent's exit handlers or a flush of its copied stdio
        // buffers; the verdict travels only as status 0 or 1.
        if (bFull)
            FillUp(folder);
        ::_exit(check() ? 0 : 1);
    }
    // A failed fork, a failed wait, or a child that did not exit normally counts as a failed
    // check, not a skip.
    int nStatus = 0;
    if (pid < 0 || ::waitpid(pid, &nStatus, 0) != pid || !WIFEXITED(nStatus))
        return false;
    if (WEXITSTATUS(nStatus) == NO_OWN_FILE_SYSTEM)
        return std::nullopt;
    return WEXITSTATUS(nStatus) == 0;
}
} // namespace

TEST(FilePathTest, SplitsAndRebuilds)
{
    // The folder keeps its trailing backslash, the extension keeps its dot, and the name is the
    // file name without its extension.
    CFilePath path("C:\\games\\Vorn.exe");
    EXPECT_EQ("C:\\games\\", path.GetFolder());
    EXPECT_EQ("Vorn.exe", path.GetFileName());
    EXPECT_EQ("Vorn", path.GetName());
    EXPECT_EQ(".exe", path.GetExt());
    EXPECT_EQ("C:\\games\\Vorn.exe", path.GetFullPath());
    EXPECT_FALSE(path.Split(nullptr));
}

TEST(FilePathTest, CurrentDirectoryBecomesAFolder)
{
    CTempFolder dir;
    fs::create_directories(dir.Path() / "work.d");
    // The old directory is restored before the expectation, so a failure does not leave later
    // tests running in the temporary folder.
    const fs::path old = fs::current_path();
    fs::current_path(dir.Path() / "work.d");
    CFilePath path;
    const CString strFolder = path.FromCurrentDirectory();
    fs::current_path(old);
    EXPECT_EQ(CString(dir.Folder()) + "work.d\\", strFolder);
}

TEST(FoldersTest, ProgramFolderTitleAndIniPath)
{
    // The test program's folder is writable, so the data, the ini file, the tutorial and the
    // artwork all hang off it; the shared folder is checked only by its last 17 characters.
    EXPECT_EQ(CString(TestProgramFolder()), GetProgramFolder());
    EXPECT_EQ("Vorn", GetProgramTitle());
    EXPECT_EQ(CString(TestProgramFolder()), GetDataFolder()); // the program folder is writable
    EXPECT_EQ(CString(TestProgramFolder()) + "Vorn.ini", GetIniFilePath());
    EXPECT_FALSE(HasMarker(TestProgramFolder()));
    EXPECT_EQ(CString(TestProgramFolder()) + "Tutorial\\", GetTutorialFolder());
    CString strFolder;
    EXPECT_EQ(CString(TestProgramFolder()) + "Artwork\\3-DVorn.art", GetDefaultArtFilePath(strFolder));
    EXPECT_EQ(CString(TestProgramFolder()) + "Artwork\\", strFolder);
    EXPECT_EQ("Quellmark Shared/", GetSharedFolder().Right(17));
}

TEST(FoldersTest, ReadOnlyProgramFolderPutsTheDataInTheUsersDataFolder)
{
    // Tests run as root, for whom permission bits do not stop a write: /proc/self/ is a real
    // folder in which nobody can create a file, and a missing folder cannot take one either.
    CTempFolder user;
    const std::string strData = user.File("data"), strHome = user.File("home"), strTemp = TempFolderText();
    struct SCase
    {
        const char* szName;
        const char* szProgram;
        std::optional<std::string> strDataHome, strHome; // none: unset
        std::string strFolder;                           // the data folder chosen
        bool bMade;                                      // made for the player alone
    };
    // The first two cases differ only in why the program folder cannot be written. A trailing
    // separator on the data home is not doubled, and a relative data home counts as unset. A data
    // home that cannot take a folder falls to the temporary folder rather than to HOME.
    const SCase aCases[] = {
        {"the data home", "/proc/self/Vorn", strData, {}, strData + "/vorn/", true},
        {"a missing program folder", "/no/such/folder/Vorn", strData, {}, strData + "/vorn/", true},
        {"the data home with its separator", "/proc/self/Vorn", strData + "/", {}, strData + "/vorn/", true},
        {"no data home: the home's", "/proc/self/Vorn", {}, strHome, strHome + "/.local/share/vorn/", true},
        {"a relative data home is none", "/proc/self/Vorn", "data", strHome, strHome + "/.local/share/vorn/", true},
        {"a data home that takes no folder", "/proc/self/Vorn", "/proc/self", strHome, strTemp, false},
        {"neither", "/proc/self/Vorn", {}, {}, strTemp, false},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        {
            const CEnvScope data("XDG_DATA_HOME", c.strDataHome ? c.strDataHome->c_str() : nullptr);
            const CEnvScope home("HOME", c.strHome ? c.strHome->c_str() : nullptr);
            CProgramScope scope(c.szProgram);
            EXPECT_EQ(CString(c.strFolder), GetDataFolder());
            EXPECT_EQ(CString(c.strFolder) + "Vorn.ini", GetIniFilePath());
            EXPECT_FALSE(HasMarker(c.strFolder));
            if (c.bMade)
            {
                // A folder made for the player alone has mode 0700: all rights for the owner, none
                // for the group or others.
                EXPECT_EQ(fs::perms::owner_all, fs::status(c.strFolder).permissions() & fs::perms::all);
            }
        }
        fs::remove_all(strData);
        fs::remove_all(strHome);
    }
    // With every scope ended, the choice is the program folder again, so no case's choice outlives
    // its scopes.
    EXPECT_EQ(CString(TestProgramFolder()), GetDataFolder());
}

TEST(FoldersTest, AFullDiskKeepsTheDataInTheProgramFolderWhereAReadOnlyOneMovesIt)
{
    // A full disk is no install: the player's settings and statistics are where they were, and
    // starting afresh in another folder would hide them.
    CTempFolder tmp;
    fs::create_directories(tmp.Path() / "game");
    const std::string strGame = tmp.Folder() + "game/";
    const CEnvScope data("XDG_DATA_HOME", tmp.File("data").c_str());
    for (const bool bFull : {true, false})
    {
        SCOPED_TRACE(bFull ? "full" : "read-only");
        const std::string strExpected = bFull ? strGame : tmp.Folder() + "data/vorn/";
        // The lambda runs in the forked child, on its copy of the captured strings, so the program
        // scope and the choice both see the mounted file system.
        const auto chosen = [&]
        {
            CProgramScope scope(strGame + "Vorn");
            return GetDataFolder() == CString(strExpected) && !HasMarker(strGame);
        };
        const std::optional<bool> bChosen = CheckOnOwnFileSystem(tmp.Path() / "game", bFull, chosen);
        if (!bChosen.has_value())
            GTEST_SKIP() << "this system lets no test mount a file system of its own";
        EXPECT_TRUE(*bChosen) << "the data folder is " << strExpected;
    }
}

TEST(FoldersTest, AnExistingDataFolderIsTakenAsItIs)
{
    CTempFolder user;
    fs::create_directories(user.Path() / "vorn");
    user.Write("vorn/Vorn.ini", "[Settings]\r\nVolume=5\r\n");
    fs::permissions(user.Path() / "vorn", fs::perms::all);
    const CEnvScope data("XDG_DATA_HOME", user.Folder().c_str());
    CProgramScope scope("/proc/self/Vorn");
    EXPECT_EQ(CString(user.Folder()) + "vorn/", GetDataFolder());
    EXPECT_EQ(5, static_cast<int>(GetPrivateProfileInt("Settings", "Volume", 0, GetIniFilePath())));
    EXPECT_EQ(fs::perms::all, fs::status(user.Path() / "vorn").permissions() & fs::perms::all) << "left as it was";
}

TEST(FoldersTest, WithoutATemporaryFolderTheDataGoesToTheDriveRoot)
{
    const std::string longTmp = "/" + std::string(MAX_PATH, 't');
    CEnvScope env("TMPDIR", longTmp.c_str()); // too long for the folder buffer: the call fails
    // As in the table's case of a data home that takes no folder, /proc/self passes the choice to
    // the temporary folder; with that refused too, only the system drive root remains.
    CEnvScope data("XDG_DATA_HOME", "/proc/self");
    CProgramScope scope("/proc/self/Vorn");
    EXPECT_EQ(CString(GetSystemDriveRoot()), GetDataFolder());
}

TEST(FoldersTest, ArtworkKeysLeaveOtherSectionsAlone)
{
    const CString strIni = GetIniFilePath();
    ASSERT_TRUE(WritePrivateProfileString("Settings", "Volume", "5", strIni));
    EXPECT_EQ("", GetArtworkIniString("Nope"));
    EXPECT_EQ("dflt", GetArtworkIniString("Nope", "dflt"));
    EXPECT_TRUE(WriteArtFile("C:\\art\\3-DVorn.art"));
    // An empty value is written too, and none of these writes may disturb the Settings key written
    // first.
    EXPECT_TRUE(WriteArtworkIniString("Link 1", ""));
    EXPECT_EQ("C:\\art\\3-DVorn.art", GetArtworkIniString("artfile"));
    EXPECT_EQ(5, static_cast<int>(GetPrivateProfileInt("Settings", "Volume", 0, strIni)));
    // The ini file is deleted so later tests start without it.
    std::remove(std::string(strIni).c_str());
}
