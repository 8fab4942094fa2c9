/*
 * Checks the start-up steps one by one: command-line words parsed into process-wide flags, the
 * document type registered, the artwork and ball-set libraries scanned, the tables data found or
 * built, first-start defaults written, required files checked, and the queue pruned before the
 * main loop. The steps keep their results in globals, so each test puts back whatever it set, and
 * later tests in the same process start from the defaults. Folders come from CAppFolder, so every
 * run sees only the files it writes there.
 */
#include "tests/app/AppFolder.h"
#include "tests/platform/EnvScope.h"

#include "app/CommandLine.h"
#include "app/RequiredFiles.h"
#include "app/StartupFiles.h"
#include "app/VornApp.h"
#include "app/VornDoc.h"
#include "foundation/LibraryLists.h"
#include "platform/win32/KeyState.h"
#include "platform/win32/Profile.h"
#include "platform/win32/Registry.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <type_traits>
#include <vector>

namespace
{
// The flag passed in decides whether a word is a keyword at all; the same "setup" is an option
// with it and a file name without it.
TEST(CommandLineTest, KeywordsAreFoundAsSubstringsAndTheFirstInTheTableWins)
{
    struct SCase
    {
        const char* szParam;
        BOOL bFlag;
        const char* szKillFile;
        BOOL bDialogFontSize, bTeacher, bRegisterOnly, bSetup;
        const char* szFileName;
    };
    // Columns follow SCase: word, flag, expected kill file, then the dialog-font, teacher,
    // register-only and setup results, then the file name. "check_GPF" is the only case that
    // clears the dialog-font flag, and "web_session=3" changes none of the checked results.
    const SCase aCases[] = {
        {"KILL_IT:C:\\Temp\\X.TXT", TRUE, "C:\\Temp\\X.TXT", 1, 0, 0, 0, ""},
        {"kill_it", TRUE, "", 1, 0, 0, 0, ""},
        {"kill_it:c:\\logfile.txt", TRUE, "", 1, 0, 0, 0, ""}, // "logfile" comes first in the table
        {"check_GPF", TRUE, "", 0, 0, 0, 0, ""},
        {"CHECK_GPF", TRUE, "", 0, 0, 0, 0, ""},
        {"Teacher", TRUE, "", 1, 1, 0, 0, ""},
        {"register_document_only", TRUE, "", 1, 0, 1, 0, ""},
        {"SETUP", TRUE, "", 1, 0, 0, 1, ""},
        {"setup", FALSE, "", 1, 0, 0, 0, "setup"}, // without a dash it is a file name
        {"web_session=3", TRUE, "", 1, 0, 0, 0, ""},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.szParam);
        // Each case starts from the defaults, so a flag set by one case cannot pass for the next
        // one's result.
        g_strKillFile.Empty();
        g_bDialogFontSize = 1;
        g_bTeacherMode = 0;
        g_bRegisterDocumentOnly = 0;
        CVornCommandLineInfo info;
        info.ParseParam(c.szParam, c.bFlag, TRUE);
        EXPECT_EQ(CString(c.szKillFile), g_strKillFile);
        EXPECT_EQ(c.bDialogFontSize, g_bDialogFontSize);
        EXPECT_EQ(c.bTeacher, g_bTeacherMode);
        EXPECT_EQ(c.bRegisterOnly, g_bRegisterDocumentOnly);
        EXPECT_EQ(c.bSetup, info.m_bSetup);
        EXPECT_EQ(CString(c.szFileName), info.m_strFileName);
    }
    // The loop leaves the last case's values in the globals; these are reset for the tests after
    // this one.
    g_strKillFile.Empty();
    g_bDialogFontSize = 1;
    g_bTeacherMode = 0;
    g_bRegisterDocumentOnly = 0;
}

static_assert(std::is_base_of_v<CDocument, CVornDoc>, "the program's document class is a document");

TEST(StartupTest, TheDocumentTemplateGivesTheFileTypeItsEditFlags)
{
    const CAppFolder app;
    app.AddLibrary("VornRes.dll");
    const CEnvScope config("XDG_CONFIG_HOME", app.Folder().File("config").c_str());
    // Its own run-time folder: no other test's window counts as a first instance.
    const CEnvScope run("XDG_RUNTIME_DIR", app.Folder().File("run").c_str());
    std::filesystem::create_directories(app.Folder().File("run"));
    const char* const aArgs[] = {"Vorn", "/register_document_only"};
    // With "/register_document_only", InitInstance registers the type and then returns FALSE, so
    // no window or document is made.
    CWinApp::SetCommandLine(2, aArgs);
    CVornApp vorn;
    EXPECT_FALSE(vorn.InitInstance()) << "the document type is registered and the start ends";
    vorn.ExitInstance();
    // The command line and the flag are reset before any ASSERT below, so a failing check cannot
    // leave them set for later tests.
    CWinApp::SetCommandLine(0, nullptr);
    g_bRegisterDocumentOnly = 0;

    ASSERT_EQ(1u, vorn.GetDocTemplates().size());
    const CDocTemplate& docTemplate = *vorn.GetDocTemplates().front();
    CString strText;
    EXPECT_TRUE(docTemplate.GetDocString(strText, CDocTemplate::filterExt));
    EXPECT_EQ(CString(".vsg"), strText);
    EXPECT_TRUE(docTemplate.GetDocString(strText, CDocTemplate::regFileTypeId));
    EXPECT_EQ(CString("Vorn.SavedGame"), strText);
    // Index 7 is past the strings the template holds, so the lookup fails rather than returning an
    // empty string.
    EXPECT_FALSE(docTemplate.GetDocString(strText, static_cast<CDocTemplate::DocStringIndex>(7)));

    HKEY hKey = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CLASSES_ROOT, "Vorn.SavedGame", 0, KEY_QUERY_VALUE, &hKey));
    BYTE abFlags[8] = {};
    DWORD cb = sizeof(abFlags);
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueEx(hKey, "EditFlags", nullptr, nullptr, abFlags, &cb));
    RegCloseKey(hKey);
    // EditFlags is a four-byte value; only its third byte is checked, which must be 1.
    EXPECT_EQ(4u, cb);
    EXPECT_EQ(1, abFlags[2]);
}

TEST(StartupFilesTest, LibrariesAreListedLaterNameFirst)
{
    const CAppFolder app;
    // "other.dll" does not match the artwork names and "VornBall.dat" belongs to the ball-set
    // scan, so three of the five files are listed.
    for (const char* szName : {"Imagery.dll", "imagery2.dll", "Imagery1.dll", "VornBall.dat", "other.dll"})
        app.Folder().Write(szName, "x");
    ASSERT_TRUE(ScanArtworkLibraries());
    ASSERT_EQ(3, g_astrArtworkLibraries.GetSize());
    // Descending by name: "imagery2.dll" before "Imagery1.dll" before "Imagery.dll".
    EXPECT_EQ("imagery2.dll", g_astrArtworkLibraries[0]);
    EXPECT_EQ("Imagery1.dll", g_astrArtworkLibraries[1]);
    EXPECT_EQ("Imagery.dll", g_astrArtworkLibraries[2]);
    EXPECT_TRUE(ScanBallDataFiles());
    EXPECT_EQ(1, g_astrBallSetLibraries.GetSize());
    for (const char* szName : {"Imagery.dll", "imagery2.dll", "Imagery1.dll"})
        std::filesystem::remove(app.Folder().Path() / szName);
    // With no artwork library left the scan fails, and it clears the list rather than keeping the
    // earlier three.
    EXPECT_FALSE(ScanArtworkLibraries());
    EXPECT_EQ(0, g_astrArtworkLibraries.GetSize()) << "a scan starts from an empty list";
    // The ball-set list is a global that the scan above filled; it is emptied for the tests after
    // this one.
    g_astrBallSetLibraries.RemoveAll();
}

TEST(StartupFilesTest, TablesDataTakesTheFirstNonEmptyFileElseBuildsInOrder)
{
    const CAppFolder app;
    const std::string strProgram = app.Folder().Folder();
    std::filesystem::create_directories(app.Folder().Path() / "Artwork");
    std::filesystem::create_directories(app.Folder().Path() / "tmp");
    // TMPDIR points into the test's folder, so the third place a build is tried is known and is
    // removed with the folder.
    const CEnvScope tmp("TMPDIR", app.Folder().File("tmp").c_str());
    std::vector<std::string> aTried;
    // Records each path a build is tried at; returning 1 makes every build fail, so only the order
    // of attempts is seen.
    const auto failingBuilder = [&](std::string_view path)
    {
        aTried.emplace_back(path);
        return 1;
    };
    app.Folder().Write("Artwork/tables.dat", ""); // empty: ignored
    app.Folder().Write("tables.dat", "discs");
    // A non-empty file in the program folder is taken as it is, and nothing is built.
    ASSERT_TRUE(PrepareTablesData(failingBuilder));
    EXPECT_EQ(CString(strProgram + "tables.dat"), g_strTablesDatPath);
    EXPECT_TRUE(aTried.empty());

    std::filesystem::remove(app.Folder().Path() / "tables.dat");
    EXPECT_FALSE(PrepareTablesData(failingBuilder));
    // With no file to use, a build is tried in each folder in turn, and the call fails once all
    // three have failed; the artwork path is joined with a backslash.
    EXPECT_EQ((std::vector<std::string>{strProgram + "tables.dat", strProgram + "Artwork\\tables.dat",
                                        strProgram + "tmp/tables.dat"}),
              aTried)
        << "built in the program, artwork and temporary folders in turn";
    g_strTablesDatPath.Empty();
}

TEST(StartupFilesTest, FirstStartDefaultsNeverOverwriteAnIniFile)
{
    const CAppFolder app;
    WriteArtworkDefaults();
    const std::string strIni = app.Folder().Read("Vorn.ini");
    EXPECT_NE(std::string::npos, strIni.find("Blink lamp=500, 300, 300, 150, 150, 150, 500, 100;"));
    EXPECT_NE(std::string::npos, strIni.find("[Settings]"));
    EXPECT_NE(std::string::npos, strIni.find("Link 4="));
    app.Folder().Write("Vorn.ini", "[Artwork]\nArtFile=mine\n");
    // A second call finds the file already there and leaves it byte for byte as it was.
    WriteArtworkDefaults();
    EXPECT_EQ("[Artwork]\nArtFile=mine\n", app.Folder().Read("Vorn.ini"));
}

TEST(RequiredFilesTest, FoldersVersionsAndTheMessage)
{
    const CAppFolder app;
    app.AddLibrary("Imagery.dll");
    app.AddLibrary("ddraw.dll");
    const CString strProgram = app.Folder().Folder().c_str();
    // The major number 1 goes in the high word and 7 in the low word.
    constexpr DWORD V17 = (1u << 16) | 7u;
    const SRequiredFile aRows[] = {
        {0, V17, "imagery.dll", FALSE, TRUE, TRUE},             // found without regard to case
        {1, V17, "Imagery.dll", FALSE, TRUE, TRUE},             // 1.7.0.1 wanted: old
        {1, V17, "Imagery.dll", FALSE, FALSE, TRUE},            // low word not compared: passes
        {0, (1u << 16) | 6u, "Imagery.dll", FALSE, TRUE, TRUE}, // older wanted: passes
        {0, V17, "Missing.dll", FALSE, TRUE, TRUE},             // missing
        {0, V17, "Nothing.dat", FALSE, FALSE, FALSE},           // existence only: missing
        {518, (4u << 16) | 6u, "dsound.dll", TRUE, TRUE, TRUE}, // the system folder's: passes
        {518, (4u << 16) | 6u, "ddraw.dll", TRUE, TRUE, TRUE},  // the program folder's copy wins: old
    };
    CString strText = "stale";
    // A single failing row makes the result 0; the text lists missing files first, then old ones.
    EXPECT_EQ(0, CheckRequiredFiles(&strText, aRows));
    EXPECT_EQ("File(s):\n" + strProgram + "Missing.dll,\n" + strProgram +
                  "Nothing.dat\nnot found or corrupt.\n\n"
                  "You must have DirectX 6.1 or higher\n\nFile(s):\n" +
                  strProgram + "Imagery.dll,\n" + strProgram + "ddraw.dll\nhas(have) old version\n",
              strText);
    // A null text pointer is accepted: only the result is returned.
    EXPECT_EQ(0, CheckRequiredFiles(nullptr, aRows));
    // The first row alone passes, returning 1 and emptying the text, which had held the earlier
    // message.
    EXPECT_EQ(1, CheckRequiredFiles(&strText, std::span(aRows).first(1)));
    EXPECT_TRUE(strText.IsEmpty());
}

TEST(MainLoopTest, LeadingShiftAndControlKeysAndEveryMouseMoveAreDropped)
{
    // Messages go to this thread's own queue, in this order, ahead of the mouse moves and WM_USER
    // below.
    const UINT aKeys[][2] = {{WM_KEYDOWN, VK_SHIFT}, {WM_KEYUP, VK_CONTROL}, {WM_KEYDOWN, 'A'}, {WM_KEYDOWN, VK_SHIFT}};
    for (const auto& key : aKeys)
        PostThreadMessage(GetCurrentThreadId(), key[0], key[1], 0);
    PostThreadMessage(GetCurrentThreadId(), WM_MOUSEMOVE, 0, 0);
    PostThreadMessage(GetCurrentThreadId(), WM_USER, 0, 0);
    PostThreadMessage(GetCurrentThreadId(), WM_MOUSEMOVE, 0, 0);
    // Shift and control keys before the first other key are removed; the shift after 'A' stays.
    // Each mouse move goes, whatever lies between them.
    CoalesceMouseMoves();
    std::vector<std::pair<UINT, WPARAM>> aLeft;
    MSG msg;
    // Draining the queue also leaves it empty for later tests.
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        aLeft.emplace_back(msg.message, msg.wParam);
    EXPECT_EQ((std::vector<std::pair<UINT, WPARAM>>{{WM_KEYDOWN, 'A'}, {WM_KEYDOWN, VK_SHIFT}, {WM_USER, 0}}), aLeft);
}
} // namespace
