/*
 * Keeps a player's statistics as a grid of keys by columns, and moves the first six columns to and
 * from one ini file per player. Load derives the file stem from the name, clears the grid when the
 * stem changes, then reads each section's keys over the values in memory. Save needs that stem
 * first, folds the current streak into the longest, and writes every key through one profile edit
 * that is committed at the end.
 */
#include "foundation/ErrorBox.h"
#include "foundation/Folders.h"
#include "platform/win32/DebugLog.h"
#include "platform/win32/Paths.h"
#include "platform/win32/Profile.h"
#include "simulation/Player.h"

#include <limits>
#include <string>

// Indexed by EStatsKey, so this order is both the grid's row order and the key names written in
// each section.
const std::array<const char*, STATS_KEY_COUNT> g_aszStatsKeys = {
    "m_nRoundsWon", "m_nRoundsLost",    "m_nMatchesWon",    "m_nMatchesLost",
    "m_nScratches", "m_nLongestStreak", "m_nCurrentStreak",
};

namespace
{
// Accepts the seventh column too, so Get can read it while Set and Count leave it at 0.
bool IsValidColumn(int nColumn) { return nColumn >= 0 && nColumn < STATS_COLUMN_COUNT; }

// Characters that may not stand in a file name: both path separators, what Windows forbids in
// names, and the control characters.
bool IsForbiddenInStem(char ch)
{
    const auto uch = static_cast<unsigned char>(ch);
    // The byte is compared unsigned, so characters above 0x7F stay as typed and only ASCII
    // controls and the listed signs are replaced.
    return uch < 0x20 || uch == 0x7F || std::string_view("\\/:*?\"<>|").find(ch) != std::string_view::npos;
}

// The ini files of the program itself live in the same folder; a player's file must never be one.
bool IsReservedStem(const std::string& strStem)
{
    // The title is checked only when it is known, and names are compared without case, as Windows
    // file names are.
    const CString strTitle = GetProgramTitle();
    return EqualNoCase(strStem, "Gralbeck") || EqualNoCase(strStem, "Tessaview") ||
           (!strTitle.IsEmpty() && EqualNoCase(strStem, strTitle.Str()));
}

std::string SectionName(int nColumn) { return std::to_string(nColumn); }
} // namespace

CPlayerStats::CPlayerStats() = default;

CPlayerStats& CPlayerStats::Assign(const CPlayerStats& other)
{
    m_anValues = other.m_anValues;
    m_strStem = other.m_strStem;
    return *this;
}

LONG CPlayerStats::Get(EStatsKey eKey, int nColumn) const
{
    ASSERT(eKey >= 0 && eKey < STATS_KEY_COUNT && "statistics key out of range");
    if (eKey < 0 || eKey >= STATS_KEY_COUNT || !IsValidColumn(nColumn))
        return 0;
    return m_anValues[static_cast<std::size_t>(eKey)][static_cast<std::size_t>(nColumn)];
}

void CPlayerStats::Set(EStatsKey eKey, int nColumn, LONG nValue)
{
    ASSERT(eKey >= 0 && eKey < STATS_KEY_COUNT && "statistics key out of range");
    if (eKey < 0 || eKey >= STATS_KEY_COUNT || nColumn < 0 || nColumn >= STATS_SECTION_COUNT)
        return;
    m_anValues[static_cast<std::size_t>(eKey)][static_cast<std::size_t>(nColumn)] = nValue;
}

void CPlayerStats::Count(EStatsKey eKey, int nColumn)
{
    const LONG nValue = Get(eKey, nColumn);
    // At the largest LONG the count stays put instead of overflowing: 2147483647 remains
    // 2147483647.
    if (nValue < std::numeric_limits<LONG>::max())
        Set(eKey, nColumn, nValue + 1);
}

CString CPlayerStats::MakeFileStem(LPCSTR szName)
{
    std::string strStem = szName != nullptr ? szName : "";
    // The name is cut first, so a 250-character name gives a 200-character stem, and a reserved
    // one can grow to 201 with the appended "_".
    if (strStem.size() > static_cast<std::size_t>(STATS_MAX_STEM))
        strStem.resize(static_cast<std::size_t>(STATS_MAX_STEM));
    for (char& ch : strStem)
    {
        if (IsForbiddenInStem(ch))
            ch = '_';
    }
    // Leading dots would hide the file or, as "..", name the folder above.
    for (std::size_t i = 0; i < strStem.size() && strStem[i] == '.'; ++i)
        strStem[i] = '_';
    // An empty name becomes "_", and a stem equal to the program title becomes the title plus "_".
    if (strStem.empty() || IsReservedStem(strStem))
        strStem += '_';
    return CString(strStem);
}

CString CPlayerStats::GetFilePath() const { return GetDataFolder() + m_strStem + ".ini"; }

void CPlayerStats::Load(LPCSTR szName)
{
    // Another player's numbers are never read as this one's: a player without a file starts at 0.
    const CString strStem = MakeFileStem(szName);
    // When the stem is the same, the numbers in memory are kept, so reloading the same player
    // without a file keeps them.
    if (strStem != m_strStem)
        m_anValues = {};
    m_strStem = strStem;
    const CString strPath = GetFilePath();
    for (int nColumn = 0; nColumn < STATS_SECTION_COUNT; ++nColumn)
    {
        const std::string strSection = SectionName(nColumn);
        for (std::size_t nKey = 0; nKey < g_aszStatsKeys.size(); ++nKey)
        {
            LONG& nValue = m_anValues[nKey][static_cast<std::size_t>(nColumn)];
            nValue = static_cast<LONG>(
                GetPrivateProfileInt(strSection.c_str(), g_aszStatsKeys[nKey], static_cast<INT>(nValue), strPath));
        }
    }
}

BOOL CPlayerStats::Save()
{
    // Without a stem the path would be only the data folder plus ".ini", so nothing is written.
    if (m_strStem.IsEmpty())
    {
        OutputDebugString("CPlayerStats::Save: no player file loaded, nothing written\n");
        return FALSE;
    }
    const CString strPath = GetFilePath();
    CProfileEdit edit(strPath);
    for (int nColumn = 0; nColumn < STATS_SECTION_COUNT; ++nColumn)
    {
        const auto nCol = static_cast<std::size_t>(nColumn);
        LONG& nLongest = m_anValues[STATS_LONGEST_STREAK][nCol];
        // This is done before writing, so the file never shows a current streak above the longest:
        // longest 4 with current 6 saves longest 6.
        nLongest = std::max(nLongest, m_anValues[STATS_CURRENT_STREAK][nCol]);
        const std::string strSection = SectionName(nColumn);
        for (std::size_t nKey = 0; nKey < g_aszStatsKeys.size(); ++nKey)
            edit.WriteString(strSection.c_str(), g_aszStatsKeys[nKey], std::to_string(m_anValues[nKey][nCol]).c_str());
    }
    // All 42 values go in one commit. On failure the path is reported and FALSE returned, and the
    // raised longest streaks stay in memory.
    if (!edit.Commit())
    {
        ReportSaveFailure("statistics", strPath);
        return FALSE;
    }
    return TRUE;
}
