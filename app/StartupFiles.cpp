/*
 * Finds the program's libraries and data files at start-up and writes first-run defaults. The two
 * scan functions refill the artwork and ball-set name lists from the program folder.
 * PrepareTablesData points g_strTablesDatPath at a usable tables.dat, building one through the
 * caller's builder when none is found. WriteArtworkDefaults writes the ini keys and settings only
 * when the ini file does not exist yet, then makes the music folder.
 */
#include "app/StartupFiles.h"

#include "foundation/Folders.h"
#include "foundation/GlobalOrder.h"
#include "foundation/LibraryLists.h"
#include "foundation/Settings.h"
#include "platform/mfc/CFile.h"
#include "platform/win32/DebugLog.h"
#include "platform/win32/Files.h"
#include "platform/win32/Paths.h"
#include "platform/win32/Profile.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

VORN_GLOBAL_ROW(GLOBAL_ROW_FOLDER_PATHS, 2) CString g_strTablesDatPath;
VORN_GLOBAL_ROW_BUILT(GLOBAL_ROW_FOLDER_PATHS);

namespace
{
/// Inserts each name before the first entry that compares lower without regard to case.
BOOL ScanInto(CStringArray& aList, const char* szPattern)
{
    aList.RemoveAll();
    for (const std::string& strName : FindFiles(GetProgramFolder() + szPattern))
    {
        int nAt = 0;
        // Equal names stay behind earlier ones, so the list ends in descending case-free order:
        // scanning "b", "a", "c" gives b, then b a, then c b a.
        while (nAt < aList.GetSize() && aList[nAt].CompareNoCase(strName.c_str()) >= 0)
            ++nAt;
        aList.InsertAt(nAt, CString(strName));
    }
    // An empty list, from no match or a failed search, is reported as FALSE.
    return aList.GetSize() > 0 ? TRUE : FALSE;
}

CString TempFolder()
{
    std::vector<char> aBuffer(MAX_PATH);
    DWORD nLength = GetTempPath(static_cast<DWORD>(aBuffer.size()), aBuffer.data());
    // A result at least the buffer's size is the length needed, so the buffer is grown and asked
    // once more.
    if (nLength >= aBuffer.size())
    {
        aBuffer.resize(nLength);
        nLength = GetTempPath(static_cast<DWORD>(aBuffer.size()), aBuffer.data());
    }
    // Failure gives an empty folder, which PrepareTablesData skips.
    return nLength == 0 || nLength >= aBuffer.size() ? CString() : CString(aBuffer.data(), static_cast<int>(nLength));
}

/// The music folder the settings name by default, for the player's tracks. Where an install's
/// program folder cannot take them, it is the player's own, with the game's tracks copied in.
void MakeMusicFolder()
{
    const CString strMusic = CSettings::GetDefaultMusicDirectory();
    const CString strGameMusic = GetProgramFolder() + "Music";
    // Tracks are copied only into a folder this call created; an existing folder, or one that is
    // the game's own, is left as it is.
    if (!CreateDirectory(strMusic, nullptr) || strMusic == strGameMusic)
        return;
    for (const std::string& strName : FindFiles(strGameMusic + "\\*"))
    {
        std::error_code error;
        std::filesystem::copy_file(ResolvePath((strGameMusic + "\\" + strName.c_str()).Str()),
                                   ResolvePath((strMusic + "\\" + strName.c_str()).Str()), error);
        // A failed copy is logged and the remaining tracks are still copied.
        if (error)
            OutputDebugString(
                ("Music: the game's track " + strName + " was not copied: " + error.message() + "\n").c_str());
    }
}
} // namespace

BOOL ScanArtworkLibraries() { return ScanInto(g_astrArtworkLibraries, "Imagery*.dll"); }

BOOL ScanBallDataFiles() { return ScanInto(g_astrBallSetLibraries, "VornBall*.dat"); }

BOOL PrepareTablesData(const TablesDatBuilder& build)
{
    // An existing file is looked for in the artwork folder, then the program folder, then the
    // temporary folder.
    const CString aFolders[] = {GetDefaultArtworkFolder(), GetProgramFolder(), TempFolder()};
    for (const CString& strFolder : aFolders)
    {
        CFileStatus status;
        // A folder of that name is no table.
        if (!strFolder.IsEmpty() && CFile::GetStatus(strFolder + "tables.dat", status) && status.m_size > 0 &&
            (status.m_attribute & 0x10) == 0)
        {
            g_strTablesDatPath = strFolder + "tables.dat";
            return TRUE;
        }
    }
    // Building tries the program folder first, then artwork, then temporary; the builder's 0 means
    // the file was written.
    for (const CString& strFolder : {aFolders[1], aFolders[0], aFolders[2]})
        if (!strFolder.IsEmpty() && build(std::string(strFolder.GetString()) + "tables.dat") == 0)
        {
            g_strTablesDatPath = strFolder + "tables.dat";
            return TRUE;
        }
    return FALSE;
}

void WriteArtworkDefaults()
{
    CFileStatus status;
    // Only a first run, with no ini file yet, gets these defaults.
    if (CFile::GetStatus(GetIniFilePath(), status))
        return;
    const CString strProgram = GetProgramFolder();
    WriteArtworkIniString("ArtFile", strProgram + "Artwork\\3-DVorn.art");
    WriteArtworkIniString("Splash AVI", strProgram + "Artwork\\Flame.AVI");
    WriteArtworkIniString("Main AVI", strProgram + "Artwork\\Flame.AVI");
    WriteArtworkIniString("Help", strProgram + "Help\\Help.htm");
    WriteArtworkIniString("Tutorial", GetTutorialFolder());
    // Writes empty keys "Link 1" through "Link 4".
    for (int i = 1; i <= 4; ++i)
    {
        CString strKey;
        strKey.Format("Link %d", i);
        WriteArtworkIniString(strKey, "");
    }
    CSettings defaults;
    // The settings' defaults are saved before the intro keys are added to the same ini file.
    defaults.SetDefaults();
    defaults.Save();
    const CString strIni = GetIniFilePath();
    WritePrivateProfileString("Intro", "Blink lamp", "500, 300, 300, 150, 150, 150, 500, 100;", strIni);
    WritePrivateProfileString("Intro", "Start light", "20", strIni);
    WritePrivateProfileString("Intro", "Increase time", "2500", strIni);
    WritePrivateProfileString("Intro", "Decrease time", "2500", strIni);
    MakeMusicFolder();
}
