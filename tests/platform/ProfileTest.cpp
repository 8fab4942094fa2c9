/*
 * Tests a Windows-style profile (INI) reader and writer as it runs on a POSIX system. Each test
 * builds files in a CTempFolder, calls GetPrivateProfileString, GetPrivateProfileInt,
 * WritePrivateProfileString, CProfileReader, CProfileEdit or ReadWholeFileChecked, and compares
 * the returned text or the file's exact bytes. Reads are checked against the Windows rules:
 * case-blind names, trimming, one quote pair stripped, the first duplicate winning, and buffers
 * cut to fit. Writes are checked for changing only the named lines, keeping line ends and a
 * byte-order mark, and replacing the file whole or not at all. Forced faults, special files,
 * read-only files and temporary files left by dead processes cover the failure paths.
 */
#include "platform/win32/Profile.h"

#include "tests/platform/TempFolder.h"

#include "platform/win32/AtomicFile.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
// One file holds every read case: a comment and a key before any section, padded and quoted
// values, a line with no '=', a duplicate key, a value too large for an int, and a second section
// whose name differs only in case.
const char* const s_szSample = "; comment before any section\r\n"
                               "stray=ignored\r\n"
                               "[Settings]\r\n"
                               "  Volume =  21845  \r\n"
                               "Quoted=\"  padded  \"\r\n"
                               "Single='x'\r\n"
                               "HalfQuote=\"open\r\n"
                               "Empty=\r\n"
                               "NoEquals line\r\n"
                               "Neg=-42abc\r\n"
                               "Plus=+7\r\n"
                               "Text=abc\r\n"
                               "Huge=99999999999999\r\n"
                               "Volume=second copy\r\n"
                               "[ artwork ]\r\n"
                               "ArtFile=C:\\x\\3-DVorn.art\r\n"
                               "[settings]\r\n"
                               "Late=from the second section\r\n";

// Reads one value through a buffer of nSize bytes and returns the text up to the first zero byte
// the call wrote.
std::string Read(const std::string& file, const char* szApp, const char* szKey, const char* szDefault,
                 DWORD nSize = 260)
{
    // The buffer is filled with a non-zero byte so that a missing terminator would show up as
    // trailing 0x7f characters instead of passing unseen.
    std::string buffer(nSize, '\x7f');
    const DWORD n = GetPrivateProfileString(szApp, szKey, szDefault, buffer.data(), nSize, file.c_str());
    // The returned count must equal the text's length, so it excludes the terminator.
    EXPECT_EQ(n, std::string(buffer.c_str()).size());
    return buffer.c_str();
}
} // namespace

TEST(ProfileTest, ReadsValuesWithTheSystemsRules)
{
    CTempFolder dir;
    dir.Write("a.ini", s_szSample);
    const std::string file = dir.File("a.ini");
    struct SCase
    {
        const char* szName;
        const char* szApp;
        const char* szKey;
        const char* szDefault;
        DWORD nSize;
        const char* szExpected;
    };
    // With nSize 3 the "Text" value "abc" is cut to "ab": two characters plus the terminator.
    const SCase cases[] = {
        {"trimmed, first duplicate wins", "Settings", "Volume", "d", 260, "21845"},
        {"section and key without case", "SETTINGS", "volume", "d", 260, "21845"},
        {"one quote pair removed, inside kept", "Settings", "Quoted", "d", 260, "  padded  "},
        {"single quotes too", "Settings", "Single", "d", 260, "x"},
        {"unmatched quote kept", "Settings", "HalfQuote", "d", 260, "\"open"},
        {"empty value is a value", "Settings", "Empty", "d", 260, ""},
        {"line without equals is no key", "Settings", "NoEquals line", "d", 260, "d"},
        {"missing key gives default", "Settings", "Nope", "dflt", 260, "dflt"},
        {"default loses trailing blanks", "Settings", "Nope", "dflt  ", 260, "dflt"},
        {"null default is empty", "Settings", "Nope", nullptr, 260, ""},
        {"cut to the buffer", "Settings", "Text", "d", 3, "ab"},
        {"section name trimmed", "Artwork", "ArtFile", "d", 260, "C:\\x\\3-DVorn.art"},
        {"second copy of a section is not read", "Settings", "Late", "d", 260, "d"},
        {"lines before any section are not read", "Settings", "stray", "d", 260, "d"},
        {"missing section gives default", "Sounds", "Volume", "d", 260, "d"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(c.szExpected, Read(file, c.szApp, c.szKey, c.szDefault, c.nSize));
    }
    // A file that does not exist gives the default, just as a missing section does.
    EXPECT_EQ("dflt", Read(dir.File("missing.ini"), "Settings", "Volume", "dflt"));
}

TEST(ProfileTest, IntegersTakeTheLeadingNumber)
{
    CTempFolder dir;
    dir.Write("a.ini", s_szSample);
    const std::string file = dir.File("a.ini");
    struct SCase
    {
        const char* szKey;
        int nExpected;
    };
    // "Neg=-42abc" gives -42 because only the leading number counts, and "Text=abc" gives 0 with
    // no digits. "Huge" is clamped to the largest int, while "Empty" and the missing "Nope" both
    // give the default 99.
    const SCase cases[] = {
        {"Volume", 21845}, {"Neg", -42}, {"Plus", 7}, {"Text", 0}, {"Huge", 2147483647}, {"Empty", 99}, {"Nope", 99},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.szKey);
        // GetPrivateProfileInt returns an unsigned value, so it is cast to int to compare the -42
        // case.
        EXPECT_EQ(c.nExpected, static_cast<int>(GetPrivateProfileInt("Settings", c.szKey, 99, file.c_str())));
    }
    EXPECT_EQ(5, static_cast<int>(GetPrivateProfileInt("Settings", "Volume", 5, dir.File("none.ini").c_str())));
}

TEST(ProfileTest, ListsSectionAndKeyNames)
{
    CTempFolder dir;
    dir.Write("a.ini", "[One]\nk1=1\nk2=2\n[Two]\n");
    const std::string file = dir.File("a.ini");
    char buffer[64];
    // With no section named, the section names are listed, each ended by a zero. The count 8
    // covers "One\0Two\0" and leaves out the final extra zero, which buffer[n] checks.
    DWORD n = GetPrivateProfileString(nullptr, nullptr, nullptr, buffer, sizeof(buffer), file.c_str());
    EXPECT_EQ(std::string("One\0Two\0", 8), std::string(buffer, n));
    EXPECT_EQ('\0', buffer[n]);
    // The section is matched without case even when only its key names are listed.
    n = GetPrivateProfileString("one", nullptr, nullptr, buffer, sizeof(buffer), file.c_str());
    EXPECT_EQ(std::string("k1\0k2\0", 6), std::string(buffer, n));
    n = GetPrivateProfileString("One", nullptr, nullptr, buffer, 5, file.c_str());
    EXPECT_EQ(3u, n); // cut: size - 2, ended by two zeros
    EXPECT_EQ(std::string("k1\0\0\0", 5), std::string(buffer, 5));
}

TEST(ProfileTest, AReaderKeepsTheFileAsItWasWhenMade)
{
    CTempFolder dir;
    dir.Write("a.ini", "[S]\nText=old\nNumber=1\n");
    const std::string file = dir.File("a.ini");
    const CProfileReader before(file.c_str());
    // The writes edit the parse the reader holds: the reader must keep its own version of it.
    EXPECT_TRUE(WritePrivateProfileString("S", "Text", "new", file.c_str()));
    // Edits gathered in a CProfileEdit reach the file only when Commit is called.
    CProfileEdit edit(file.c_str());
    edit.WriteString("S", "Number", "2");
    EXPECT_TRUE(edit.Commit());
    const CProfileReader after(file.c_str());
    const CProfileReader missing(dir.File("missing.ini").c_str());

    char buffer[16];
    const auto text = [&](const CProfileReader& reader)
    {
        // The lambda passes "s" and "TEXT", so the reader's lookups are also case-blind.
        const DWORD n = reader.GetString("s", "TEXT", "none", buffer, sizeof(buffer));
        return std::string(buffer, n);
    };
    EXPECT_EQ("old", text(before));
    EXPECT_EQ(1u, before.GetInt("S", "Number", 9));
    EXPECT_EQ("new", text(after));
    EXPECT_EQ(2u, after.GetInt("S", "Number", 9));
    EXPECT_EQ("none", text(missing));
    EXPECT_EQ(9u, missing.GetInt("S", "Number", 9));
    // A reader made after the writes must agree with the free function reading the same file.
    EXPECT_EQ(Read(file, "S", "Text", "none"), text(after));
}

TEST(ProfileTest, WritesChangeOnlyWhatTheyName)
{
    CTempFolder dir;
    dir.Write("a.ini", "junk line\n[A]\nx=1\n; note\n\n[B]\ny=2\n");
    const std::string file = dir.File("a.ini");
    EXPECT_TRUE(WritePrivateProfileString("a", "X", "one", file.c_str()));   // replaced, key spelling kept
    EXPECT_TRUE(WritePrivateProfileString("A", "z", "new", file.c_str()));   // after the last key
    EXPECT_TRUE(WritePrivateProfileString("C", "k", "v", file.c_str()));     // new section at the end
    EXPECT_TRUE(WritePrivateProfileString("B", "y", nullptr, file.c_str())); // key deleted
    // "z" goes after the last key of [A] but before its comment and blank line, and the line
    // before any section is kept. Deleting y leaves the now-empty [B] header in place.
    EXPECT_EQ("junk line\n[A]\nx=one\nz=new\n; note\n\n[B]\n[C]\nk=v\n", dir.Read("a.ini"));

    // A null key removes the whole section, including the comment and blank line that followed its
    // keys.
    EXPECT_TRUE(WritePrivateProfileString("a", nullptr, nullptr, file.c_str())); // whole section
    EXPECT_EQ("junk line\n[B]\n[C]\nk=v\n", dir.Read("a.ini"));
}

TEST(ProfileTest, MixedLineEndsAreWrittenAsTheFilesOwnAndAWriteAgainChangesNothing)
{
    // The first line's end is the file's: every line is written back with it, however many
    // carriage returns it had, so that writing the same again leaves the file as it is.
    const struct
    {
        const char* szFile;
        const char* szWritten;
    } cases[] = {
        {"[A]\nk=1\r\r\n[B]\r\nx=2\r\r\r\n; note\r\n", "[A]\nk=one\n[B]\nx=2\n; note\n"},
        {"[A]\r\nk=1\n[B]\r\r\nx=2\r\n;\r\r", "[A]\r\nk=one\r\n[B]\r\nx=2\r\n;\r\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.szFile);
        CTempFolder dir;
        dir.Write("a.ini", c.szFile);
        const std::string file = dir.File("a.ini");
        EXPECT_TRUE(WritePrivateProfileString("A", "k", "one", file.c_str()));
        EXPECT_EQ(c.szWritten, dir.Read("a.ini"));
        // Reading between the writes shows that [B] still parses after its line ends were
        // rewritten.
        EXPECT_EQ("2", Read(file, "B", "x", "d"));
        // A second identical write must leave the bytes exactly as the first one did.
        EXPECT_TRUE(WritePrivateProfileString("A", "k", "one", file.c_str()));
        EXPECT_EQ(c.szWritten, dir.Read("a.ini"));
    }
}

TEST(ProfileTest, NewFilesUseWindowsLineEndsAndValuesCannotAddLines)
{
    CTempFolder dir;
    const std::string file = dir.File("new.ini");
    // The value's CR and LF become two spaces, so the text cannot begin a new section; a new file
    // gets CRLF line ends.
    EXPECT_TRUE(WritePrivateProfileString("S", "name", "evil\r\n[Other]\r\nk=v", file.c_str()));
    EXPECT_EQ("[S]\r\nname=evil  [Other]  k=v\r\n", dir.Read("new.ini"));
    // A write without a section name fails.
    EXPECT_FALSE(WritePrivateProfileString(nullptr, "k", "v", file.c_str()));
}

TEST(ProfileTest, DeletingASectionRemovesEveryCopy)
{
    CTempFolder dir;
    dir.Write("a.ini", "[S]\nold=1\n[T]\nt=1\n[s]\nolder=2\n");
    const std::string file = dir.File("a.ini");
    CProfileEdit edit(file.c_str());
    // Deleting "S" removes both [S] and [s]. The key written next then starts a fresh [S] at the
    // end, after [T].
    edit.WriteString("S", nullptr, nullptr);
    edit.WriteString("S", "fresh", "3");
    EXPECT_TRUE(edit.Commit());
    EXPECT_EQ("[T]\nt=1\n[S]\nfresh=3\n", dir.Read("a.ini"));
}

TEST(ProfileTest, AFailedWriteKeepsTheOldFileAndSaysSo)
{
    CTempFolder dir;
    const std::string old = "[S]\r\nk=old\r\n";
    dir.Write("a.ini", old);
    const std::string file = dir.File("a.ini");
    // Each fault in turn stops the write at one step, from creating the temporary file to renaming
    // it. Each time, the write must return false, leave the old bytes, and leave the folder
    // holding only the original file.
    const EFileWriteFault faults[] = {EFileWriteFault::Create, EFileWriteFault::Write, EFileWriteFault::Sync,
                                      EFileWriteFault::Rename};
    for (EFileWriteFault eFault : faults)
    {
        SCOPED_TRACE(static_cast<int>(eFault));
        SetFileWriteFaultForTest(eFault);
        EXPECT_FALSE(WritePrivateProfileString("S", "k", "new", file.c_str()));
        SetFileWriteFaultForTest(EFileWriteFault::None);
        EXPECT_EQ(old, dir.Read("a.ini"));
        EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(dir.Path()),
                                   std::filesystem::directory_iterator())); // no temporary file left
    }
    // A path whose folder does not exist fails instead of creating folders.
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", dir.File("no/such/folder/a.ini").c_str()));
    // Once the fault is cleared, the same write succeeds, so a forced fault lasts only while it is
    // set.
    EXPECT_TRUE(WritePrivateProfileString("S", "k", "new", file.c_str()));
    EXPECT_EQ("[S]\r\nk=new\r\n", dir.Read("a.ini"));
}

TEST(ProfileTest, DamagedFilesReadWithoutHarm)
{
    CTempFolder dir;
    std::string bytes = "[Settings]\n";
    // "Bin=" plus three raw bytes makes 7 bytes, then a zero byte, then "tail" on the same line.
    bytes += std::string("Bin=\x01\x02\xff", 7) + std::string(1, '\0') + "tail\n";
    bytes += "Long=" + std::string(5000, 'L') + "\n";
    bytes += "[Unclosed\nU=1\n";
    dir.Write("d.ini", bytes);
    const std::string file = dir.File("d.ini");
    EXPECT_EQ("\x01\x02\xff", Read(file, "Settings", "Bin", "d")); // a zero byte ends the value
    // The 5000-character value is cut to the default 260-byte buffer: 259 characters plus the
    // terminator.
    EXPECT_EQ(std::string(259, 'L'), Read(file, "Settings", "Long", "d"));
    // A header with no closing bracket still names the section "Unclosed".
    EXPECT_EQ("1", Read(file, "Unclosed", "U", "d"));
}

TEST(ProfileTest, EditorsAndHandWrittenFilesReadAsMeant)
{
    CTempFolder dir;
    const std::string bom = "\xEF\xBB\xBF";
    dir.Write("bom.ini", bom + "[Settings]\r\nVolume=5\r\n");
    // ';' lines, indented or not and with or without a key before '=', are comments. A line
    // starting with '#' is an ordinary key.
    dir.Write("notes.ini", "[S]\n; Volume=comment\n;=x\n  ;k=indented comment\nk=1\n# not a comment=2\n");
    const std::string bomFile = dir.File("bom.ini");
    const std::string notesFile = dir.File("notes.ini");
    EXPECT_EQ("5", Read(bomFile, "Settings", "Volume", "d"));
    char buffer[64];
    const DWORD n = GetPrivateProfileString("S", nullptr, nullptr, buffer, sizeof(buffer), notesFile.c_str());
    // The expected length is 18: "k" and its zero make 2, and "# not a comment" and its zero make
    // 16.
    EXPECT_EQ(std::string("k\0# not a comment\0", 18), std::string(buffer, n));
    EXPECT_EQ("d", Read(notesFile, "S", "; Volume", "d"));

    // The write finds [Settings] after the byte-order mark, matching it without case.
    EXPECT_TRUE(WritePrivateProfileString("settings", "Volume", "6", bomFile.c_str()));
    EXPECT_EQ(bom + "[Settings]\r\nVolume=6\r\n", dir.Read("bom.ini")); // the mark is kept

    // A file changed in place behind the reader's back is read again, even at the same size and
    // within the same tick of the file clock.
    EXPECT_EQ("6", Read(bomFile, "Settings", "Volume", "d"));
    dir.Write("bom.ini", bom + "[Settings]\r\nVolume=7\r\n");
    EXPECT_EQ("7", Read(bomFile, "Settings", "Volume", "d"));
}

TEST(ProfileTest, ValuesReadBackAsTheyWereWritten)
{
    CTempFolder dir;
    const std::string file = dir.File("a.ini");
    // These values have edge blanks, a form feed, quotes or no text, all forms the reader trims or
    // unquotes. Each must still read back exactly as written.
    for (const char* szValue :
         {"plain", "  padded  ", "tail\f", "\tlead", "\"quoted\"", "'single'", "\"open", "", "in \"the\" middle"})
    {
        SCOPED_TRACE(szValue);
        ASSERT_TRUE(WritePrivateProfileString("S", "k", szValue, file.c_str()));
        EXPECT_EQ(szValue, Read(file, "S", "k", "default"));
    }
}

TEST(ProfileTest, DeletingInAMissingFileCreatesNothing)
{
    CTempFolder dir;
    const std::string file = dir.File("none.ini");
    // Deleting a key or a section in a missing file reports success but does not create the file.
    EXPECT_TRUE(WritePrivateProfileString("S", "k", nullptr, file.c_str()));
    EXPECT_TRUE(WritePrivateProfileString("S", nullptr, nullptr, file.c_str()));
    EXPECT_FALSE(std::filesystem::exists(file));
    CProfileEdit edit(file.c_str());
    // Adding an empty section does create the file, with CRLF line ends.
    edit.AddSection("S");
    EXPECT_TRUE(edit.Commit());
    EXPECT_EQ("[S]\r\n", dir.Read("none.ini"));
}

TEST(ProfileTest, SpecialFilesAreRefusedNotWaitedOnOrReadWithoutEnd)
{
    CTempFolder dir;
    // A FIFO, a link to /dev/zero and a folder each take a .ini name. Opening the FIFO could block
    // with no writer, and /dev/zero never ends.
    ASSERT_EQ(0, ::mkfifo(dir.File("fifo.ini").c_str(), 0666));
    std::filesystem::create_symlink("/dev/zero", dir.Path() / "zero.ini");
    std::filesystem::create_directory(dir.Path() / "folder.ini");
    for (const char* szName : {"fifo.ini", "zero.ini", "folder.ini"})
    {
        SCOPED_TRACE(szName);
        const std::string file = dir.File(szName);
        EXPECT_EQ("d", Read(file, "S", "k", "d"));
        EXPECT_EQ(3, static_cast<int>(GetPrivateProfileInt("S", "k", 3, file.c_str())));
        EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", file.c_str()));
        // The failed write must not have replaced the special entry with a regular file.
        EXPECT_FALSE(std::filesystem::is_regular_file(file)); // still what it was
        std::string bytes;
        EXPECT_EQ(EFileRead::Refused, ReadWholeFileChecked(file, bytes));
    }
    dir.Write("big.ini", std::string(100, 'x'));
    std::string bytes;
    // The third argument is a byte limit and includes its bound: the 100-byte file is refused at
    // 99 and read at 100.
    EXPECT_EQ(EFileRead::Refused, ReadWholeFileChecked(dir.File("big.ini"), bytes, 99));
    EXPECT_EQ(EFileRead::Read, ReadWholeFileChecked(dir.File("big.ini"), bytes, 100));
    EXPECT_EQ(EFileRead::Missing, ReadWholeFileChecked(dir.File("none.ini"), bytes));
}

namespace
{
// Runs fn in a child process as the user "nobody" and returns its exit status; -1 when the
// child cannot take that user's identity.
int RunAsUnprivilegedUser(const std::function<int()>& fn)
{
    // A missing "nobody" account gives -1, which the caller treats as a reason to skip.
    const passwd* pUser = ::getpwnam("nobody");
    if (pUser == nullptr)
        return -1;
    const uid_t uid = pUser->pw_uid;
    const gid_t gid = pUser->pw_gid;
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        // Supplementary groups and the group are dropped before the user, because after setuid the
        // process could no longer change them. _exit skips the exit handlers that the child copied
        // from the test process.
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
            ::_exit(255);
        ::_exit(fn());
    }
    int nStatus = 0;
    ::waitpid(pid, &nStatus, 0);
    // 255 marks a failed identity change, so a function that itself returns 255 also gives -1.
    return WIFEXITED(nStatus) && WEXITSTATUS(nStatus) != 255 ? WEXITSTATUS(nStatus) : -1;
}
} // namespace

TEST(ProfileTest, AReadOnlyFileIsNotWritten)
{
    CTempFolder dir;
    dir.Write("ro.ini", "[S]\r\nk=old\r\n");
    dir.Write("rw.ini", "[S]\r\nk=old\r\n");
    namespace fs = std::filesystem;
    // The folder lets anyone rename into it: only the file's own permission may refuse.
    fs::permissions(dir.Path(), fs::perms::all);
    // ro.ini is readable by everyone and writable by no one, while rw.ini allows everything.
    fs::permissions(dir.File("ro.ini"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(dir.File("rw.ini"), fs::perms::all);
    const std::string ro = dir.File("ro.ini");
    const std::string rw = dir.File("rw.ini");
    // Writes as a user without privilege: 1 when the read-only file was refused and the
    // writable one written.
    const auto WriteBoth = [&]
    {
        const bool bRefused = !WritePrivateProfileString("S", "k", "new", ro.c_str());
        const bool bWritten = WritePrivateProfileString("S", "k", "new", rw.c_str());
        return bRefused && bWritten ? 1 : 0;
    };
    int nResult = 0;
    // Root ignores file permissions, so as root the writes run in a child as an unprivileged user.
    if (::geteuid() != 0)
        nResult = WriteBoth();
    else
    {
        nResult = RunAsUnprivilegedUser(WriteBoth);
        if (nResult < 0)
            GTEST_SKIP() << "running as root, and no unprivileged user to run the write as";
    }
    EXPECT_EQ(1, nResult);
    EXPECT_EQ("[S]\r\nk=old\r\n", dir.Read("ro.ini"));
    EXPECT_EQ("[S]\r\nk=new\r\n", dir.Read("rw.ini"));
}

TEST(ProfileTest, TemporaryFilesOfDeadProcessesAreRemovedAtTheNextWrite)
{
    CTempFolder dir;
    // The child exits at once and is waited for, so its process id no longer names a live process.
    const pid_t deadPid = ::fork();
    if (deadPid == 0)
        ::_exit(0);
    ::waitpid(deadPid, nullptr, 0);
    const std::string dead = std::to_string(deadPid);
    // The parent of the test process is alive while the test runs, so its id marks a save still in
    // progress.
    const std::string live = std::to_string(::getppid());
    dir.Write("a.ini.~" + dead + "-0", "half");
    dir.Write("a.ini.~" + dead + "-17", "half");
    dir.Write("a.ini.~" + live + "-0", "someone else's save in progress");
    dir.Write("b.ini.~" + dead + "-0", "another file's");
    dir.Write("a.ini.~x-0", "not ours");
    // Writing a.ini removes a.ini's temporary files whose process id is dead, both the -0 and the
    // -17 one. Files of a live process, of another file, or with no numeric id are kept.
    EXPECT_TRUE(WritePrivateProfileString("S", "k", "v", dir.File("a.ini").c_str()));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    const std::vector<std::string> expected = {"a.ini", "a.ini.~" + live + "-0", "a.ini.~x-0", "b.ini.~" + dead + "-0"};
    EXPECT_EQ(expected, names);
}
