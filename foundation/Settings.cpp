/*
 * Keeps the game's settings in one ini section and moves them between that file and g_Settings.
 * SetDefaults fills every member first. Load then opens the file once and runs one loader per key
 * in the order of s_aLoadedKeys, and each loader falls back to the member's current value or to
 * empty text. Save deletes the section and writes the eighty keys of s_aSavedKeys in one commit. A
 * few values are forced on both paths, so the file never changes them. The goal, game type and
 * folder helpers keep their values inside the ranges given here.
 */
#include "foundation/Settings.h"

#include "foundation/ErrorBox.h"
#include "foundation/Folders.h"
#include "foundation/GameModeWord.h"
#include "foundation/GlobalOrder.h"
#include "foundation/PlayList.h"
#include "foundation/SkillLevel.h"
#include "platform/mfc/CFile.h"
#include "platform/win32/CNumbers.h"
#include "platform/win32/DebugLog.h"
#include "platform/win32/Desktop.h"
#include "platform/win32/Files.h"
#include "platform/win32/Profile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

// The instance that GetSavedDirectory and GetGlobalSavedDirectory read and change, whatever object
// they are called through.
VORN_GLOBAL_ROW(GLOBAL_ROW_SETTINGS) CSettings g_Settings;

// Written by Save under "Floor src" to "Shadow dst" but never read by Load, so a value edited in
// the file has no effect on the next run.
int g_nFloorSrcBlend = 2;  // one
int g_nFloorDstBlend = 3;  // source colour
int g_nShadowSrcBlend = 1; // zero
int g_nShadowDstBlend = 3; // source colour

namespace
{
// Every key is read from and written to this one section. Save deletes the whole section first, so
// a key that is not in s_aSavedKeys does not survive a save.
const char* const SECTION = "Settings";

// Text limits of the keys (the buffers they are read into, less the terminator).
constexpr int LONG_TEXT = 259;
// Used for Player2, Driver, Device, Mode, "Balls collection" and "Window placement"; the other
// text keys take LONG_TEXT.
constexpr int SHORT_TEXT = 99;

// The smallest normal window, in pixels; a smaller stored one is enlarged and centred.
constexpr int MIN_WINDOW_WIDTH = 640;
constexpr int MIN_WINDOW_HEIGHT = 480;

// The setters clamp a goal to 1..1000, but Load does not, so the getters only raise a stored 0 or
// a negative goal to 1.
constexpr int MIN_GOAL = 1;
constexpr int MAX_GOAL = 1000;

CString Number(int n)
{
    CString str;
    str.Format("%d", n);
    return str;
}

// The size passed is never above LONG_TEXT + 1, the buffer's size, so a larger nMaxChars is cut
// down; SHORT_TEXT gives a size of 100. The text is built from n characters rather than from a
// terminator.
CString ReadText(const CProfileReader& ini, const char* szKey, const char* szDefault, int nMaxChars)
{
    // On the stack: a load reads every key. No key takes more than LONG_TEXT characters.
    char buffer[LONG_TEXT + 1];
    const DWORD n =
        ini.GetString(SECTION, szKey, szDefault, buffer, static_cast<DWORD>(std::min(nMaxChars, LONG_TEXT)) + 1);
    return CString(std::string_view(buffer, n));
}

int ReadInt(const CProfileReader& ini, const char* szKey, int nDefault)
{
    return static_cast<int>(ini.GetInt(SECTION, szKey, nDefault));
}

// Empty text is tested first, so GetAt is never called with index -1.
bool EndsWithBackslash(const CString& str) { return !str.IsEmpty() && str.GetAt(str.GetLength() - 1) == '\\'; }

// The extension is compared without regard to case, so "Tracks.M3U" counts as a play list.
bool IsPlayListFile(const CString& strPath)
{
    CFilePath path(strPath);
    return path.GetExt().CompareNoCase(".m3u") == 0;
}

// "/" becomes "\" first, so a trailing "/" is not followed by a second separator.
CString FixFolderText(CString str, bool bAppendSeparator)
{
    // Example: "C:/Games" becomes "C:\Games\", and "C:/Games/" becomes "C:\Games\" with no second
    // separator. Empty text stays empty even when a separator is asked for.
    str.Replace('/', '\\');
    if (bAppendSeparator && !str.IsEmpty() && !EndsWithBackslash(str))
        str += '\\';
    return str;
}

// The nine numbers of "Window placement" as sscanf's "%d %d %d %d %d %d %d %d %d" reads them;
// false unless all nine are there and fit.
bool ParsePlacement(std::string_view text, int (&anValues)[9])
{
    // anValues may be partly written when this fails, so the caller uses it only on true. Text
    // after the ninth number is ignored, as sscanf ignores it.
    for (int& nValue : anValues)
    {
        // The skipped characters are the space, tab, line feed, vertical tab, form feed and
        // carriage return, which are what %d skips.
        while (!text.empty() && (text.front() == ' ' || (text.front() >= '\t' && text.front() <= '\r')))
            text.remove_prefix(1);
        // from_chars rejects a leading '+' and %d accepts one, so it is dropped. It stays in place
        // before '-' and when it stands alone, so "+-5" and a final "+" fail as they do with
        // sscanf.
        if (text.size() >= 2 && text[0] == '+' && text[1] != '-')
            text.remove_prefix(1);
        const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), nValue);
        // Text that is not a number and a number outside int's range (result_out_of_range) both
        // end the parse.
        if (ec != std::errc())
            return false;
        text.remove_prefix(static_cast<std::size_t>(ptr - text.data()));
    }
    return true;
}

// A normal rectangle narrower or lower than the smallest window is made that size, centred on
// the desktop in that direction.
void EnsureMinimumWindow(RECT& rc)
{
    // A right edge left of the left edge also counts as too narrow. A dimension that is already
    // large enough keeps its position.
    const RECT rcDesk = GetDesktopWindowRect();
    if (rc.right - rc.left < MIN_WINDOW_WIDTH)
    {
        // Example: with a desktop from 0 to 1920, left = (1920 - 640) / 2 = 640 and right = 1280.
        rc.left = rcDesk.left + (rcDesk.right - rcDesk.left - MIN_WINDOW_WIDTH) / 2;
        rc.right = rc.left + MIN_WINDOW_WIDTH;
    }
    if (rc.bottom - rc.top < MIN_WINDOW_HEIGHT)
    {
        rc.top = rcDesk.top + (rcDesk.bottom - rcDesk.top - MIN_WINDOW_HEIGHT) / 2;
        rc.bottom = rc.top + MIN_WINDOW_HEIGHT;
    }
}

// ---- Saving: the value text of every key, in the order the section is written ----

using PFNSaveValue = CString (*)(const CSettings&);
// The name of one key and the function that gives its value text; Save writes the keys in array
// order.
struct SSavedKey
{
    const char* szKey;
    PFNSaveValue pfnValue;
};

// These templates take a member pointer or a global's address as a template argument, so each
// table entry is a plain function pointer with no state.
template <int CSettingsData::*pn> CString SaveInt(const CSettings& s) { return Number(s.*pn); }
template <CString CSettingsData::*pstr> CString SaveText(const CSettings& s) { return s.*pstr; }
template <int* pnGlobal> CString SaveGlobal(const CSettings&) { return Number(*pnGlobal); }
template <int i> CString SaveTrophy(const CSettings& s) { return Number(s.m_anTrophies[i]); }
// Written whatever the member holds: "AdvancedLighting" and "NonPolygonalBalls" as 1 and "Player
// level 1" as 0. Load forces the same values after reading.
CString SaveOne(const CSettings&) { return "1"; }
CString SaveZero(const CSettings&) { return "0"; }
CString SaveTableColor(const CSettings& s) { return Number(s.m_nTableColor); }
// Game types above 100 are stored as 3, and their balls collection as "Standard" (below). A type
// such as 101 therefore lasts only until the program is run again.
CString SaveGameType(const CSettings& s) { return Number(s.m_nGameType > 100 ? 3 : s.m_nGameType); }

CString SaveBallsCollection(const CSettings& s)
{
    return s.m_nGameType > 100 ? CString("Standard") : s.m_strBallsCollection;
}

// The nine numbers are written in the order ParsePlacement reads them. length is not stored; Load
// keeps the length the placement already has.
CString SaveWindowPlacement(const CSettings& s)
{
    const WINDOWPLACEMENT& wp = s.m_WindowPlacement;
    CString str;
    str.Format("%d %d %d %d %d %d %d %d %d", static_cast<int>(wp.showCmd), wp.ptMinPosition.x, wp.ptMinPosition.y,
               wp.ptMaxPosition.x, wp.ptMaxPosition.y, wp.rcNormalPosition.left, wp.rcNormalPosition.top,
               wp.rcNormalPosition.right, wp.rcNormalPosition.bottom);
    return str;
}

// With the play-list flag set, the current play-list entry is stored instead of m_strMusicFile. An
// index outside the list stores empty text, which LoadMusicFile matches to no entry that has a
// name, so playback starts at index 0.
CString SaveMusicFile(const CSettings& s)
{
    if (!s.m_nPlayListFlag)
        return s.m_strMusicFile;
    const int i = s.m_nPlayListIndex;
    return (i >= 0 && i < s.m_PlayList.GetSize()) ? s.m_PlayList[i] : CString();
}

using D = CSettingsData;
// Array order is the order of the keys in the file. Adding a key here needs the count below
// changed and, unless the key is write-only, an entry in s_aLoadedKeys.
const SSavedKey s_aSavedKeys[] = {
    {"ScreenMode", SaveText<&D::m_strScreenMode>},
    {"FullScreen", SaveInt<&D::m_nFullScreen>},
    {"Particles", SaveInt<&D::m_nParticles>},
    {"BallPath1", SaveInt<&D::m_nBallPath1>},
    {"ShortPath1", SaveInt<&D::m_nShortPath1>},
    {"Trophy", SaveInt<&D::m_nTrophy>},
    {"BallPath2", SaveInt<&D::m_nBallPath2>},
    {"ShortPath2", SaveInt<&D::m_nShortPath2>},
    {"Score", SaveInt<&D::m_nScore>},
    {"RecommendedShot", SaveInt<&D::m_nRecommendedShot>},
    {"AdvancedLighting", SaveOne},
    {"DrawLevel", SaveInt<&D::m_nDrawLevel>},
    {"HighBallTexture", SaveInt<&D::m_nHighBallTexture>},
    {"HeadLine", SaveInt<&D::m_nHeadLine>},
    {"FrameRate", SaveInt<&D::m_nFrameRate>},
    {"Links mode", SaveInt<&D::m_nLinksMode>},
    {"Links path", SaveText<&D::m_strLinksPath>},
    {"Camera Motion", SaveInt<&D::m_nCameraMotion>},
    {"Specular", SaveInt<&D::m_nSpecular>},
    {"NonPolygonalBalls", SaveOne},
    {"Triple Buffer", SaveInt<&D::m_nTripleBuffer>},
    {"Wait flip", SaveInt<&D::m_nWaitFlip>},
    {"Table color", SaveTableColor},
    {"Table number", SaveInt<&D::m_nTableNumber>},
    {"Balls collection", SaveBallsCollection},
    {"Window placement", SaveWindowPlacement},
    {"Volume", SaveInt<&D::m_nVolume>},
    {"HitVelocity", SaveInt<&D::m_nHitVelocity>},
    {"Music Volume", SaveInt<&D::m_nMusicVolume>},
    {"Speech Mode", SaveInt<&D::m_nSpeechMode>},
    {"Speech Type", SaveInt<&D::m_nSpeechType>},
    {"AnimTV", SaveInt<&D::m_nAnimTV>},
    {"BallResolution", SaveInt<&D::m_nBallResolution>},
    {"BallDistance", SaveInt<&D::m_nBallDistance>},
    {"GameType", SaveGameType},
    {"Competition Type", SaveInt<&D::m_nCompetitionType>},
    {"Games Goal", SaveInt<&D::m_nGamesGoal>},
    {"Balls Goal", SaveInt<&D::m_nBallsGoal>},
    {"View Type", SaveInt<&D::m_nViewType>},
    {"m_strAccelRollDeceler", SaveText<&D::m_strAccelRollDeceler>},
    {"m_strFrictSlideForce", SaveText<&D::m_strFrictSlideForce>},
    {"m_strSideSpinDeceleration_rads", SaveText<&D::m_strSideSpinDeceleration_rads>},
    {"m_strSideSpinCoeff", SaveText<&D::m_strSideSpinCoeff>},
    {"m_strForwardSpinCoeff", SaveText<&D::m_strForwardSpinCoeff>},
    {"m_strVerticalVelocityCoeff", SaveText<&D::m_strVerticalVelocityCoeff>},
    {"m_strMaxFlightHeightPerR", SaveText<&D::m_strMaxFlightHeightPerR>},
    {"m_strBallBallFriction", SaveText<&D::m_strBallBallFriction>},
    {"m_strDecay", SaveText<&D::m_strDecay>},
    {"m_strSideSpinDecay", SaveText<&D::m_strSideSpinDecay>},
    {"m_strSideSpinInfluence", SaveText<&D::m_strSideSpinInfluence>},
    {"m_straccelNormal", SaveText<&D::m_straccelNormal>},
    {"Player1", SaveText<&D::m_strPlayer1>},
    {"Player level 1", SaveZero},
    {"Player2", SaveText<&D::m_strPlayer2>},
    {"Player level 2", SaveInt<&D::m_nPlayerLevel2>},
    {"AI Default Level", SaveInt<&D::m_nAIDefaultLevel>},
    {"AutoPlaceTime", SaveInt<&D::m_nAutoPlaceTime>},
    {"VoiceChatEnable", SaveInt<&D::m_nVoiceChatEnable>},
    {"VoiceChatVolume", SaveInt<&D::m_nVoiceChatVolume>},
    {"Ad Display enable", SaveInt<&D::m_nAdDisplayEnable>},
    {"Auto update", SaveInt<&D::m_nAutoUpdate>},
    {"SavedDirectory", SaveText<&D::m_strSavedDirectory>},
    {"MusicDirectory", SaveText<&D::m_strMusicDirectory>},
    {"MusicFile", SaveMusicFile},
    {"Driver", SaveText<&D::m_strDriver>},
    {"Device", SaveText<&D::m_strDevice>},
    {"Mode", SaveText<&D::m_strMode>},
    {"Floor src", SaveGlobal<&g_nFloorSrcBlend>},
    {"Floor dst", SaveGlobal<&g_nFloorDstBlend>},
    {"Shadow src", SaveGlobal<&g_nShadowSrcBlend>},
    {"Shadow dst", SaveGlobal<&g_nShadowDstBlend>},
    {"Music enable", SaveInt<&D::m_nMusicEnable>},
    {"Scream probability", SaveInt<&D::m_nScreamProbability>},
    {"OverHead View", SaveInt<&D::m_nOverHeadView>},
    {"Trophy0", SaveTrophy<0>}, // "%s%d" of "Trophy" and the index
    {"Trophy1", SaveTrophy<1>},
    {"Trophy2", SaveTrophy<2>},
    {"Trophy3", SaveTrophy<3>},
    {"Trophy4", SaveTrophy<4>},
    {"Trophy5", SaveTrophy<5>},
};
static_assert(std::size(s_aSavedKeys) == 80, "the section holds eighty keys");

// ---- Loading: each key in the order it is read ----

using PFNLoadKey = void (*)(CSettings&, const CProfileReader&, const char* szKey);
// The name of one key and the loader that reads it into a CSettings through the reader that Load
// opened.
struct SLoadedKey
{
    const char* szKey;
    PFNLoadKey pfnLoad;
};

// An integer key keeps the member's value when absent.
template <int CSettingsData::*pn> void LoadInt(CSettings& s, const CProfileReader& ini, const char* szKey)
{
    // The member's current value is the default, so the values SetDefaults set survive an absent
    // key.
    s.*pn = ReadInt(ini, szKey, s.*pn);
}
// The index is a template argument, so only 0..5 occur and each is checked when compiled.
template <int i> void LoadTrophy(CSettings& s, const CProfileReader& ini, const char* szKey)
{
    s.m_anTrophies[i] = ReadInt(ini, szKey, s.m_anTrophies[i]);
}
// A text key read with the member's value as its default.
template <CString CSettingsData::*pstr, int nMax>
void LoadText(CSettings& s, const CProfileReader& ini, const char* szKey)
{
    s.*pstr = ReadText(ini, szKey, s.*pstr, nMax);
}
// A text key whose default is empty.
template <CString CSettingsData::*pstr, int nMax>
void LoadTextOrEmpty(CSettings& s, const CProfileReader& ini, const char* szKey)
{
    // Unlike LoadText, an absent key empties the member.
    s.*pstr = ReadText(ini, szKey, "", nMax);
}

template <CString CSettingsData::*pstr, int nMax>
void LoadPlayerName(CSettings& s, const CProfileReader& ini, const char* szKey)
{
    // The name is trimmed before the test, so a name of spaces only also gets the default. Which
    // default is chosen is decided by comparing the member pointer, once per instantiation.
    s.*pstr = ReadText(ini, szKey, "", nMax).Trim();
    if ((s.*pstr).IsEmpty())
        s.*pstr = (pstr == &D::m_strPlayer1) ? "Player 1" : "Player 2";
}

// The switch stores 0 or 255. Any other value, which no control writes, would leave part of the
// room undrawn with no way back from the game, so it is read as the switch on, its default.
void LoadDrawLevel(CSettings& s, const CProfileReader& ini, const char* szKey)
{
    const int nLevel = ReadInt(ini, szKey, s.m_nDrawLevel);
    if (nLevel == DRAW_LEVEL_ON || nLevel == DRAW_LEVEL_OFF)
    {
        s.m_nDrawLevel = nLevel;
        return;
    }
    s.m_nDrawLevel = DRAW_LEVEL_ON;
    // The value is only reported to the debugger output; the player sees nothing.
    const std::string strLine =
        "Settings: DrawLevel " + std::to_string(nLevel) + " is neither 0 nor 255; 255 is used\n";
    OutputDebugString(strLine.c_str());
}

void LoadSavedDirectory(CSettings& s, const CProfileReader& ini, const char* szKey)
{
    // The member is the default, so the default "...Saved" from SetDefaultTexts also gets its
    // trailing backslash here.
    s.m_strSavedDirectory = FixFolderText(ReadText(ini, szKey, s.m_strSavedDirectory, LONG_TEXT), true);
}

void LoadMusicDirectory(CSettings& s, const CProfileReader& ini, const char* szKey)
{
    const CString strDir = ReadText(ini, szKey, CSettings::GetDefaultMusicDirectory(), LONG_TEXT);
    // The key may name an .m3u file instead of a folder; then no separator is appended.
    s.m_strMusicDirectory = FixFolderText(strDir, !IsPlayListFile(strDir));
}

// Builds the play list from the music folder and finds the music file in it (0 when absent).
void LoadMusicFile(CSettings& s, const CProfileReader& ini, const char* szKey)
{
    // This depends on "MusicDirectory" being read earlier in s_aLoadedKeys, because
    // m_strMusicDirectory chooses where the play list comes from.
    s.m_strMusicFile = ReadText(ini, szKey, "", LONG_TEXT);
    s.m_nPlayListIndex = 0;
    const CString strSource = s.m_strMusicDirectory;
    if (IsPlayListFile(strSource))
        LoadPlayListFile(s, strSource);
    else
        ScanMusicFolder(s, strSource);
    // Comparison ignores case and the first match wins. With no match, the index stays at the 0
    // set above.
    for (int i = 0; i < s.m_PlayList.GetSize(); ++i)
    {
        if (s.m_PlayList[i].CompareNoCase(s.m_strMusicFile) == 0)
        {
            s.m_nPlayListIndex = i;
            break;
        }
    }
}

void LoadWindowPlacement(CSettings& s, const CProfileReader& ini, const char* szKey)
{
    const CString strText = ReadText(ini, szKey, "", SHORT_TEXT);
    int an[9];
    // Fewer than nine numbers, or a number that does not fit, leaves the placement from
    // SetDefaults. Either way the normal rectangle is enlarged below when it is too small.
    if (ParsePlacement(strText.Str(), an))
    {
        WINDOWPLACEMENT& wp = s.m_WindowPlacement;
        wp.showCmd = static_cast<UINT>(an[0]);
        wp.ptMinPosition = {an[1], an[2]};
        wp.ptMaxPosition = {an[3], an[4]};
        wp.rcNormalPosition = {an[5], an[6], an[7], an[8]};
    }
    EnsureMinimumWindow(s.m_WindowPlacement.rcNormalPosition);
}

// Order matters only for the music keys: "MusicDirectory" must come before "MusicFile". The other
// loaders are independent of one another.
const SLoadedKey s_aLoadedKeys[] = {
    {"ScreenMode", LoadTextOrEmpty<&D::m_strScreenMode, LONG_TEXT>},
    {"Player1", LoadPlayerName<&D::m_strPlayer1, LONG_TEXT>},
    {"m_strSideSpinCoeff", LoadTextOrEmpty<&D::m_strSideSpinCoeff, LONG_TEXT>},
    {"m_strForwardSpinCoeff", LoadTextOrEmpty<&D::m_strForwardSpinCoeff, LONG_TEXT>},
    {"m_strDecay", LoadTextOrEmpty<&D::m_strDecay, LONG_TEXT>},
    {"m_straccelNormal", LoadTextOrEmpty<&D::m_straccelNormal, LONG_TEXT>},
    {"m_strSideSpinDecay", LoadTextOrEmpty<&D::m_strSideSpinDecay, LONG_TEXT>},
    {"m_strSideSpinInfluence", LoadTextOrEmpty<&D::m_strSideSpinInfluence, LONG_TEXT>},
    {"m_strVerticalVelocityCoeff", LoadTextOrEmpty<&D::m_strVerticalVelocityCoeff, LONG_TEXT>},
    {"m_strBallBallFriction", LoadTextOrEmpty<&D::m_strBallBallFriction, LONG_TEXT>},
    {"m_strMaxFlightHeightPerR", LoadTextOrEmpty<&D::m_strMaxFlightHeightPerR, LONG_TEXT>},
    {"m_strAccelRollDeceler", LoadTextOrEmpty<&D::m_strAccelRollDeceler, LONG_TEXT>},
    {"m_strFrictSlideForce", LoadTextOrEmpty<&D::m_strFrictSlideForce, LONG_TEXT>},
    {"m_strSideSpinDeceleration_rads", LoadTextOrEmpty<&D::m_strSideSpinDeceleration_rads, LONG_TEXT>},
    {"Player2", LoadPlayerName<&D::m_strPlayer2, SHORT_TEXT>},
    {"SavedDirectory", LoadSavedDirectory},
    {"MusicDirectory", LoadMusicDirectory},
    {"MusicFile", LoadMusicFile},
    {"Links path", LoadText<&D::m_strLinksPath, LONG_TEXT>},
    {"Driver", LoadText<&D::m_strDriver, SHORT_TEXT>},
    {"Device", LoadText<&D::m_strDevice, SHORT_TEXT>},
    {"Mode", LoadText<&D::m_strMode, SHORT_TEXT>},
    {"Window placement", LoadWindowPlacement},
    {"Links mode", LoadInt<&D::m_nLinksMode>},
    {"Trophy", LoadInt<&D::m_nTrophy>},
    {"FullScreen", LoadInt<&D::m_nFullScreen>},
    {"BallPath1", LoadInt<&D::m_nBallPath1>},
    {"ShortPath1", LoadInt<&D::m_nShortPath1>},
    {"Particles", LoadInt<&D::m_nParticles>},
    {"BallPath2", LoadInt<&D::m_nBallPath2>},
    {"ShortPath2", LoadInt<&D::m_nShortPath2>},
    {"Score", LoadInt<&D::m_nScore>},
    {"RecommendedShot", LoadInt<&D::m_nRecommendedShot>},
    {"AdvancedLighting", LoadInt<&D::m_nAdvancedLighting>},
    {"DrawLevel", LoadDrawLevel},
    {"HighBallTexture", LoadInt<&D::m_nHighBallTexture>},
    {"HeadLine", LoadInt<&D::m_nHeadLine>},
    {"Camera Motion", LoadInt<&D::m_nCameraMotion>},
    {"Specular", LoadInt<&D::m_nSpecular>},
    {"Triple Buffer", LoadInt<&D::m_nTripleBuffer>},
    {"Wait flip", LoadInt<&D::m_nWaitFlip>},
    {"Table color", LoadInt<&D::m_nTableColor>},
    {"Table number", LoadInt<&D::m_nTableNumber>},
    {"Balls collection", LoadText<&D::m_strBallsCollection, SHORT_TEXT>},
    {"HitVelocity", LoadInt<&D::m_nHitVelocity>},
    {"Volume", LoadInt<&D::m_nVolume>},
    {"Music Volume", LoadInt<&D::m_nMusicVolume>},
    {"Speech Mode", LoadInt<&D::m_nSpeechMode>},
    {"Speech Type", LoadInt<&D::m_nSpeechType>},
    {"AnimTV", LoadInt<&D::m_nAnimTV>},
    {"BallResolution", LoadInt<&D::m_nBallResolution>},
    {"BallDistance", LoadInt<&D::m_nBallDistance>},
    {"GameType", LoadInt<&D::m_nGameType>},
    {"Competition Type", LoadInt<&D::m_nCompetitionType>},
    {"Balls Goal", LoadInt<&D::m_nBallsGoal>},
    {"Games Goal", LoadInt<&D::m_nGamesGoal>},
    {"View Type", LoadInt<&D::m_nViewType>},
    {"Player level 1", LoadInt<&D::m_nPlayerLevel1>},
    {"Player level 2", LoadInt<&D::m_nPlayerLevel2>},
    {"AI Default Level", LoadInt<&D::m_nAIDefaultLevel>},
    {"AutoPlaceTime", LoadInt<&D::m_nAutoPlaceTime>},
    {"Music enable", LoadInt<&D::m_nMusicEnable>},
    {"VoiceChatEnable", LoadInt<&D::m_nVoiceChatEnable>},
    {"VoiceChatVolume", LoadInt<&D::m_nVoiceChatVolume>},
    {"Auto update", LoadInt<&D::m_nAutoUpdate>},
    {"Ad Display enable", LoadInt<&D::m_nAdDisplayEnable>},
    {"Scream probability", LoadInt<&D::m_nScreamProbability>},
    {"OverHead View", LoadInt<&D::m_nOverHeadView>},
    {"Trophy0", LoadTrophy<0>},
    {"Trophy1", LoadTrophy<1>},
    {"Trophy2", LoadTrophy<2>},
    {"Trophy3", LoadTrophy<3>},
    {"Trophy4", LoadTrophy<4>},
    {"Trophy5", LoadTrophy<5>},
};
// Not read: "FrameRate" and "NonPolygonalBalls" (forced) and the four blend globals.
static_assert(std::size(s_aLoadedKeys) == 74, "every stored key but six is read");

// ---- Defaults ----

void SetDefaultTexts(CSettings& s)
{
    // Load and Save open the file named by m_strIniFilePath, so SetDefaults has to run before
    // either of them.
    const CString strProgram = GetProgramFolder();
    s.m_strScreenMode.Empty();
    s.m_strPlayer1.Empty();
    s.m_strPlayer2.Empty();
    s.m_strSavedDirectory = strProgram + "Saved";
    s.m_strLinksPath = strProgram + "\\Artwork\\";
    s.m_strMusicDirectory = CSettings::GetDefaultMusicDirectory();
    s.m_strMusicFile.Empty();
    s.m_strDriver.Empty();
    s.m_strDevice.Empty();
    s.m_strMode.Empty();
    s.m_strBallsCollection = "Standard";
    s.m_strIniFilePath = GetIniFilePath();
    for (CString* pstr : {&s.m_strAccelRollDeceler, &s.m_strFrictSlideForce, &s.m_strSideSpinDeceleration_rads,
                          &s.m_strSideSpinCoeff, &s.m_strForwardSpinCoeff, &s.m_strVerticalVelocityCoeff,
                          &s.m_strMaxFlightHeightPerR, &s.m_strBallBallFriction, &s.m_strDecay, &s.m_strSideSpinDecay,
                          &s.m_strSideSpinInfluence, &s.m_straccelNormal})
        pstr->Empty();
}

void SetDefaultDisplayNumbers(CSettings& s)
{
    s.m_nFullScreen = 1;
    s.m_nParticles = 0;
    s.m_nScore = 1;
    s.m_nRecommendedShot = 0;
    s.m_nAdvancedLighting = 1;
    s.m_nDrawLevel = DRAW_LEVEL_ON;
    s.m_nHighBallTexture = 1;
    s.m_nHeadLine = 0;
    // Zero for m_nFrameRate and 1 for m_nNonPolygonalBalls and m_nAdvancedLighting match the
    // values Load forces.
    s.m_nFrameRate = 0;
    s.m_nLinksMode = 0;
    s.m_nCameraMotion = 0;
    s.m_nSpecular = 1;
    s.m_nNonPolygonalBalls = 1;
    s.m_nTripleBuffer = 0;
    s.m_nWaitFlip = 0;
    s.m_nTableColor = 2788898; // 0x2A8E22: RGB(0x22, 0x8E, 0x2A), green cloth
    s.m_nTableNumber = 0;
    s.m_nAnimTV = 2;
    s.m_nBallResolution = 1;
    s.m_nBallDistance = 30;
    s.m_nViewType = 0;
    s.m_nOverHeadView = 0;
    s.m_nAdDisplayEnable = 1;
    s.m_nAutoUpdate = 1;
}

void SetDefaultGameNumbers(CSettings& s)
{
    s.m_nBallPath1 = 1;
    s.m_nShortPath1 = 0;
    s.m_nBallPath2 = 1;
    s.m_nShortPath2 = 0;
    s.m_nTrophy = 0;
    std::fill(std::begin(s.m_anTrophies), std::end(s.m_anTrophies), 0);
    s.m_nVolume = 21845; // a third of 65535
    s.m_nHitVelocity = 7;
    s.m_nMusicVolume = 21845;
    s.m_nSpeechMode = 2;
    s.m_nSpeechType = 11;
    // Type 3 is also what CheckGameType falls back to and what SaveGameType stores for types above
    // 100.
    s.m_nGameType = 3;
    s.m_nCompetitionType = 0;
    // Both goals lie inside MIN_GOAL..MAX_GOAL. Game types 15 and 18 use the balls goal and all
    // other types use the games goal (see GetMatchGoal).
    s.m_nGamesGoal = 7;
    s.m_nBallsGoal = 20;
    s.m_nPlayerLevel1 = 0;
    s.m_nPlayerLevel2 = 0;
    s.m_nAutoPlaceTime = 2;
    s.m_nVoiceChatEnable = 1;
    s.m_nVoiceChatVolume = 65535;
    s.m_nScreamProbability = 50;
    s.m_nMusicEnable = 1;
    s.m_nPlayListIndex = 0;
    s.m_nPlayListFlag = 0;
}

// The desktop's placement, shown normally in a 640 by 480 rectangle centred on the desktop.
void SetDefaultPlacement(CSettings& s)
{
    WINDOWPLACEMENT& wp = s.m_WindowPlacement;
    // length is set before the placement is fetched, as the Win32 WINDOWPLACEMENT calls expect.
    wp.length = sizeof(WINDOWPLACEMENT);
    GetDesktopWindowPlacement(&wp);
    wp.showCmd = SW_SHOWNORMAL;
    const RECT rcDesk = GetDesktopWindowRect();
    RECT& rc = wp.rcNormalPosition;
    // Example: on a 1920 by 1080 desktop at the origin the rectangle is left 640, top 300, right
    // 1280, bottom 780.
    rc.left = rcDesk.left + (rcDesk.right - rcDesk.left - MIN_WINDOW_WIDTH) / 2;
    rc.top = rcDesk.top + (rcDesk.bottom - rcDesk.top - MIN_WINDOW_HEIGHT) / 2;
    rc.right = rc.left + MIN_WINDOW_WIDTH;
    rc.bottom = rc.top + MIN_WINDOW_HEIGHT;
}

// These overloads let ConvertFinite choose the float or the double scanner from T.
bool ScanNumber(std::string_view text, float& value) { return ScanFloat(text, value); }
bool ScanNumber(std::string_view text, double& value) { return ScanDouble(text, value); }

// "nan" and "inf" scan as numbers but would poison the physics: they count as not converted.
template <class T> bool ConvertFinite(const CString& strText, T& value)
{
    // value is written only on success, so a failed conversion keeps the caller's current
    // coefficient.
    T result{};
    if (!ScanNumber(strText.Str(), result) || !std::isfinite(result))
        return false;
    value = result;
    return true;
}

// An existing folder (the text may end in a separator) in which files can be written.
bool IsUsableFolder(const CString& strFolder)
{
    CFileStatus status;
    return CFile::GetStatus(strFolder, status) && IsFolderWritable(strFolder + "\\");
}

// The folder is created only when it does not already exist. In both cases it must then accept
// files.
bool MakeUsableFolder(const CString& strFolder)
{
    CFileStatus status;
    return (CFile::GetStatus(strFolder, status) || CreateDirectory(strFolder, nullptr)) &&
           IsFolderWritable(strFolder + "\\");
}
} // namespace

// m_nAIDefaultLevel is set only here and not by SetDefaults, so Load reads that key with 3 as its
// default.
CSettings::CSettings() { m_nAIDefaultLevel = 3; }

// The base is default-constructed and then assigned, so a copy also goes through the forcing in
// operator=.
CSettings::CSettings(const CSettings& other) : CSettingsData() { *this = other; }

CSettings& CSettings::operator=(const CSettings& other)
{
    if (this != &other)
        CSettingsData::operator=(other);
    // Set after every assignment, self-assignment included.
    m_nNonPolygonalBalls = 1;
    return *this;
}

void CSettings::SetDefaults()
{
    SetDefaultTexts(*this);
    SetDefaultDisplayNumbers(*this);
    SetDefaultGameNumbers(*this);
    SetDefaultPlacement(*this);
}

BOOL CSettings::Load()
{
    // The file is found, read and parsed once for every key.
    const CProfileReader ini(m_strIniFilePath);
    // Keys are read in table order through the one reader opened above.
    for (const SLoadedKey& key : s_aLoadedKeys)
        key.pfnLoad(*this, ini, key.szKey);
    m_nAdvancedLighting = 1;
    m_nFrameRate = 0;
    m_nNonPolygonalBalls = 1;
    // With player 1's level forced to 0, GetPlayerName gives player 1's typed name. Example clamps
    // for player 2: 12 becomes 9 and -1 becomes 0.
    m_nPlayerLevel1 = 0;
    m_nPlayerLevel2 = std::clamp(m_nPlayerLevel2, 0, 9);
    // Player 2's level when the computer plays, where 0 and levels above 9 have no name.
    m_nAIDefaultLevel = std::clamp(m_nAIDefaultLevel, 1, 9);
    return TRUE;
}

BOOL CSettings::Save()
{
    // With saving switched off, nothing is written and the call counts as a success.
    if (IsSettingsSaveOff())
        return TRUE;
    // These clamps change the members in memory. The file receives "0" for player 1 whatever the
    // member holds.
    m_nPlayerLevel1 = std::clamp(m_nPlayerLevel1, 0, 9);
    m_nPlayerLevel2 = std::clamp(m_nPlayerLevel2, 0, 9);
    // The section is deleted and written again in one replacement of the file, so a crash or
    // a full disk can never leave the settings half written.
    CProfileEdit edit(m_strIniFilePath);
    edit.WriteString(SECTION, nullptr, nullptr);
    // Every key is written after the delete above, so keys no longer listed disappear from the
    // file.
    for (const SSavedKey& key : s_aSavedKeys)
        edit.WriteString(SECTION, key.szKey, key.pfnValue(*this));
    if (edit.Commit())
        return TRUE;
    // The clamps made above remain in the members even though the file was not written.
    ReportSaveFailure("settings", m_strIniFilePath);
    return FALSE;
}

int CSettings::GetMatchGoal() const
{
    // Example: with type 15 and a stored balls goal of 0, the goal is 1.
    return std::max(m_nGameType == 15 || m_nGameType == 18 ? m_nBallsGoal : m_nGamesGoal, MIN_GOAL);
}

int CSettings::GetGoal(BOOL bGames) const { return std::max(bGames ? m_nGamesGoal : m_nBallsGoal, MIN_GOAL); }

// A request of 5000 stores 1000 and a request of 0 stores 1, in the goal that the game type
// chooses.
void CSettings::SetMatchGoal(int n)
{
    (m_nGameType == 15 || m_nGameType == 18 ? m_nBallsGoal : m_nGamesGoal) = std::clamp(n, MIN_GOAL, MAX_GOAL);
}

void CSettings::SetGoal(int n, BOOL bGames)
{
    (bGames ? m_nGamesGoal : m_nBallsGoal) = std::clamp(n, MIN_GOAL, MAX_GOAL);
}

// A nonzero level replaces the typed name with that skill level's name. Any i other than 1 means
// player 2.
CString CSettings::GetPlayerName(int i) const
{
    const int nLevel = i == 1 ? m_nPlayerLevel1 : m_nPlayerLevel2;
    if (nLevel != 0)
        return GetSkillLevelName(nLevel);
    return i == 1 ? m_strPlayer1 : m_strPlayer2;
}

void CSettings::CheckGameType()
{
    // Any type not listed here becomes 3; for example, 7 becomes 3, while 101 is kept.
    static const int s_anKnown[] = {0, 3, 8, 9, 15, 16, 17, 18, 32, 33, 101};
    if (std::find(std::begin(s_anKnown), std::end(s_anKnown), m_nGameType) == std::end(s_anKnown))
        m_nGameType = 3;
}

CString CSettings::GetSavedDirectory()
{
    // Reads and may change g_Settings' folder, not that of the object it is called through. When
    // the folder can be used, the stored text is returned unchanged, not the full path.
    CString& strSaved = g_Settings.m_strSavedDirectory;
    CFilePath path(strSaved);
    CString strFull = path.GetFullPath();
    if (!strFull.IsEmpty())
    {
        const char chLast = strFull.GetAt(strFull.GetLength() - 1);
        if (chLast == '/' || chLast == '\\')
            strFull = strFull.Left(strFull.GetLength() - 1);
        // Writable too: a folder that exists but refuses files would make every save fail.
        if (IsUsableFolder(strFull))
            return strSaved;
    }
    // Where the program folder takes no files, the games go with the settings into the data folder,
    // which lasts. An existing "Saved" (from an earlier run) is taken as well as a new one. Where
    // neither takes files (a full disk, a "Saved" that is no folder), nothing changes: a save then
    // fails with its reason instead of going where the player would never look for it again.
    for (const CString& strFolder : {GetProgramFolder(), GetDataFolder()})
    {
        // The program folder is tried before the data folder. The first one whose "Saved" exists
        // or can be created, and then accepts files, becomes the folder with a trailing separator.
        if (!strFolder.IsEmpty() && MakeUsableFolder(strFolder + "Saved"))
        {
            strSaved = strFolder + "Saved\\";
            break;
        }
    }
    return strSaved;
}

// Returns the stored text without any check, unlike GetSavedDirectory.
CString CSettings::GetGlobalSavedDirectory() { return g_Settings.m_strSavedDirectory; }

CString CSettings::GetDefaultMusicDirectory()
{
    // Beside the settings: in the program folder, or where an install keeps them, the player's
    // data folder, where the player can add tracks.
    const CString strData = GetDataFolder();
    // No separator follows "Music"; LoadMusicDirectory appends one when it reads the key.
    return (strData.IsEmpty() ? GetProgramFolder() : strData) + "Music";
}

// For the physics coefficient texts: the value is kept unless the text scans as a finite number.
bool ConvertCoefficient(const CString& strText, float& value) { return ConvertFinite(strText, value); }

bool ConvertCoefficient(const CString& strText, double& value) { return ConvertFinite(strText, value); }
