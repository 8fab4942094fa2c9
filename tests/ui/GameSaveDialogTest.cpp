// The saved-games dialog over the game window, on a saved-games folder of the test's own.
#include "GameDialogFixture.h"

#include "foundation/DialogResultMask.h"
#include "foundation/ErrorBox.h"
#include "foundation/Settings.h"
#include "platform/TempFolder.h"
#include "platform/win32/WindowOverlay.h"
#include "ui/SaveGameDialog.h"
#include "ui/SkinList.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using Driver = CDialogDriver;
// Control id of the dialog's name field; the save test types its names into it with
// SetDlgItemText.
constexpr int IDC_NAME = 1102;

// Opens the saved-games dialog over the fixture's game window, with the settings pointed at a
// temporary folder and error boxes collected instead of shown.
class GameSaveDialogTest : public CGameDialogFixture
{
protected:
    void SetUp() override
    {
        CGameDialogFixture::SetUp();
        // SetUp changes the global settings, so a copy is kept for TearDown to put back.
        m_saved = g_Settings;
        g_Settings.m_strSavedDirectory = CString(m_folder.Folder() + "/");
        // Three files end in ".sav" in differing case; "notes.txt" and "x.sav.bak" are there so
        // the list test can check they are left out.
        for (const char* szFile : {"Zeta.sav", "alpha.SAV", "Mid.Sav", "notes.txt", "x.sav.bak"})
            std::ofstream(m_folder.File(szFile)) << "x";
        // Each error box's text lands in m_astrErrors, which lets the tests check the refusal's
        // reason without a window blocking the run.
        SetErrorBoxHandler([this](const char* szText) { m_astrErrors.emplace_back(szText); });
    }
    void TearDown() override
    {
        // The handler captures this, so it is dropped before the fixture's members go away.
        SetErrorBoxHandler(nullptr);
        g_Settings = m_saved;
        CGameDialogFixture::TearDown();
    }

    CTempFolder m_folder;
    CSettings m_saved;
    std::vector<std::string> m_astrErrors;
};

// CheckName returns the name without its extension, or an empty name together with a non-empty
// reason.
TEST(SaveGameDialogNames, NamesThatCannotBeAFileOfTheFolderAreRefusedWithAReason)
{
    struct SCase
    {
        const char* szTyped;
        const char* szName; ///< "" when refused
    };
    // The longest allowed name passes and one character more is refused, fixing the bound at
    // exactly SAVE_GAME_MAX_NAME.
    const std::string strLongest(SAVE_GAME_MAX_NAME, 'a');
    const std::string strTooLong(SAVE_GAME_MAX_NAME + 1, 'a');
    const SCase aCases[] = {
        {"Game", "Game"},
        {"Game.sav", "Game"},
        {"Game.SAV", "Game"},
        {"My game 2", "My game 2"},
        {"", ""},
        {".sav", ""},
        {"a/b", ""},
        {"a\\b", ""},
        {"..", ""},
        {"x..y", ""},
        {".hidden", ""},
        {"tab\there", ""},
        {strLongest.c_str(), strLongest.c_str()},
        {strTooLong.c_str(), ""},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.szTyped);
        CString strReason;
        const CString strName = CSaveGameDialog::CheckName(CString(c.szTyped), strReason);
        EXPECT_STREQ(c.szName, strName.GetString());
        // A reason is given exactly when the name is refused.
        EXPECT_EQ(*c.szName == '\0', !strReason.IsEmpty()) << strReason.Str();
    }
}

TEST_F(GameSaveDialogTest, ListHoldsTheFoldersSavedGamesInAnyCaseSortedWithoutTheirExtension)
{
    const std::vector<CString> astrNames = CSaveGameDialog::ListSavedGames(g_Settings.m_strSavedDirectory);
    std::vector<std::string> aNames;
    for (const CString& strName : astrNames)
        aNames.push_back(strName.Str());
    // The order is case-sensitive: the capitals of "Mid" and "Zeta" sort before the lower-case
    // "alpha", and each extension is stripped whatever its case.
    EXPECT_EQ((std::vector<std::string>{"Mid", "Zeta", "alpha"}), aNames);
}

TEST_F(GameSaveDialogTest, BadNameKeepsTheDialogOpenWithTheReasonAndAGoodOneIsTaken)
{
    CSaveGameDialog dlg(TRUE, &m_game);
    // The bit is set beforehand so that the first step can see the dialog clear it on opening, and
    // the end can see it set again once a name is taken.
    g_nDialogOkMask = DLGOK_GAME_CHOSEN;
    bool bMaskCleared = false;
    Driver::Play({[&]
                  {
                      bMaskCleared = (g_nDialogOkMask & DLGOK_GAME_CHOSEN) == 0;
                      Shot("SaveGameDialog");
                      // "../up" is refused, its reason goes to the error handler and the dialog
                      // stays open, so the second step still runs.
                      dlg.SetDlgItemText(IDC_NAME, "../up");
                      Driver::ClickControl(dlg, IDOK);
                  },
                  [&]
                  {
                      dlg.SetDlgItemText(IDC_NAME, "Evening.sav");
                      Driver::ClickControl(dlg, IDOK);
                  }},
                 true);
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_TRUE(bMaskCleared);
    ASSERT_EQ(1u, m_astrErrors.size());
    EXPECT_NE(std::string::npos, m_astrErrors[0].find("..")) << m_astrErrors[0];
    // The file name keeps the text as typed, extension included, although CheckName strips it.
    EXPECT_STREQ("Evening.sav", dlg.m_strFileName.GetString());
    EXPECT_NE(0u, g_nDialogOkMask & DLGOK_GAME_CHOSEN);
}

TEST_F(GameSaveDialogTest, LoadTakesTheSelectedGameAndCancelTakesNone)
{
    for (const bool bOk : {true, false})
    {
        SCOPED_TRACE(bOk);
        CSaveGameDialog dlg(FALSE, &m_game);
        Driver::Play({[&] { Driver::Key(dlg, bOk ? VK_RETURN : VK_ESCAPE); }});
        EXPECT_EQ(bOk ? IDOK : IDCANCEL, dlg.DoModal());
        // Load mode with Escape leaves the file name empty.
        EXPECT_STREQ(bOk ? "Mid.sav" : "", dlg.m_strFileName.GetString()) << "the first of the list is selected";
    }
}

TEST_F(GameSaveDialogTest, ADoubleClickOnAGameChoosesItOverThePicturesOfEachMode)
{
    for (const bool bSave : {true, false})
    {
        SCOPED_TRACE(bSave);
        CSaveGameDialog dlg(bSave, &m_game);
        RECT rcTitle{}, rcOk{};
        bool bBackground = false;
        Driver::Play({[&]
                      {
                          bBackground = dlg.IsBackgroundLoaded();
                          rcTitle = Driver::ControlRect(dlg, 1165);
                          rcOk = Driver::ControlRect(dlg, IDOK);
                          Shot(bSave ? "SaveGameDialogSave" : "SaveGameDialogLoad");
                          // The name's label only redraws the name line; the dialog stays.
                          if (bSave)
                              Driver::ClickControl(dlg, 1164);
                          Driver::Key(dlg, VK_DOWN);
                          const RECT rcList = Driver::ControlRect(dlg, 1156);
                          // A point 8 pixels in and 3 pixels down lies in the first row; two
                          // clicks there make the double click that chooses "Mid.sav", whatever
                          // VK_DOWN selected.
                          const POINT ptFirst{rcList.left + 8, rcList.top + 3};
                          Driver::Click(dlg, ptFirst);
                          Driver::Click(dlg, ptFirst);
                      }});
        EXPECT_EQ(IDOK, dlg.DoModal());
        EXPECT_STREQ("Mid.sav", dlg.m_strFileName.GetString());
        EXPECT_TRUE(m_astrErrors.empty());
        EXPECT_TRUE(bBackground);
        EXPECT_EQ(260, rcTitle.right - rcTitle.left) << "the title picture's width";
        EXPECT_EQ(120, rcOk.right - rcOk.left) << "the OK picture's width";
    }
}

/// 0x00RRGGBB of a COLORREF.
DWORD Rgb(COLORREF cr) { return (DWORD{GetRValue(cr)} << 16) | (DWORD{GetGValue(cr)} << 8) | GetBValue(cr); }

TEST_F(GameSaveDialogTest, TheListIsPaintedWithTheSkinnedListsBrushAndItsTextColours)
{
    CSaveGameDialog dlg(FALSE, &m_game);
    RECT rcList{};
    POINT ptAt{};
    std::vector<DWORD> aPixels;
    int nWidth = 0, nHeight = 0;
    Driver::Play({[&]
                  {
                      rcList = Driver::ControlRect(dlg, 1156);
                      // The last overlay's ptAt offsets dialog coordinates into the game window's
                      // pixel buffer read just below.
                      const std::vector<SWindowOverlay> aOverlays = GetWindowOverlays(m_hGame);
                      ASSERT_FALSE(aOverlays.empty());
                      ptAt = aOverlays.back().ptAt;
                      ReadWindowPixels(m_hGame, aPixels, &nWidth, &nHeight);
                      Driver::Key(dlg, VK_ESCAPE);
                  }});
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    ASSERT_GT(nWidth, 0);
    // Inside the list's frame: the brush everywhere but on the names and the selected row, the
    // first, in the highlight colour on the highlight's field; the others in the text colour;
    // nothing of the toolkit's own field.
    const CSkinList colours;
    const DWORD dwBrush = Rgb(GetSysColor(COLOR_BTNFACE));
    const DWORD dwSelected = Rgb(GetSysColor(COLOR_HIGHLIGHT));
    int nBrush = 0, nInside = 0, nHighlight = 0, nText = 0, nField = 0, nSelected = 0;
    // Colours count as near when each of the three channels differs by at most 24, so 0x808080 and
    // 0x989898 are near but 0x808080 and 0x999999 are not.
    const auto near = [](DWORD a, DWORD b)
    {
        for (int nShift : {0, 8, 16})
            if (std::abs(static_cast<int>((a >> nShift) & 0xFF) - static_cast<int>((b >> nShift) & 0xFF)) > 24)
                return false;
        return true;
    };
    const auto at = [&](LONG x, LONG y)
    {
        // Row-major index: for a 640-pixel-wide buffer and ptAt (100, 50), the point (10, 20)
        // reads element 70 * 640 + 110 = 44910.
        return aPixels[static_cast<std::size_t>(y + ptAt.y) * static_cast<std::size_t>(nWidth) +
                       static_cast<std::size_t>(x + ptAt.x)];
    };
    // A pixel of the selected name: light, beside the selected row's field.
    const auto lightOnTheField = [&](LONG x, LONG y)
    { return ((at(x, y) >> 16) & 0xFF) > 128 && (at(x - 1, y) == dwSelected || at(x + 1, y) == dwSelected); };
    // Starting one pixel in from each side skips the list's frame.
    for (LONG y = rcList.top + 1; y < rcList.bottom - 1; ++y)
        for (LONG x = rcList.left + 1; x < rcList.right - 1; ++x)
        {
            // This keeps at() within the buffer, whatever the list's position in the game window.
            ASSERT_TRUE(x + ptAt.x >= 0 && y + ptAt.y >= 0 && x + ptAt.x < nWidth && y + ptAt.y < nHeight);
            const DWORD dw = at(x, y);
            ++nInside;
            nBrush += dw == dwBrush ? 1 : 0;
            nSelected += dw == dwSelected ? 1 : 0;
            nHighlight += lightOnTheField(x, y) ? 1 : 0;
            nText += near(dw, Rgb(colours.m_crText)) ? 1 : 0;
            nField += dw == 0x00FAF8F0 ? 1 : 0;
        }
    // More than nine tenths of the inside must be the brush or the selected row's field; for a 198
    // by 98 inside, that is more than 17463 of 19404 pixels.
    EXPECT_GT(nBrush + nSelected, nInside * 9 / 10);
    // A full row of the list is taken to be at least eight pixels high, so for a list 200 wide
    // this needs more than 1600 selected pixels.
    EXPECT_GT(nSelected, (rcList.right - rcList.left) * 8) << "the selected row's field, a row high";
    EXPECT_LT(nSelected, nInside / 3) << "one row of the list";
    EXPECT_GT(nHighlight, 5) << "the selected name";
    EXPECT_GT(nText, 8) << "the other names";
    // Not one pixel may carry that exact colour.
    EXPECT_EQ(0, nField);
}
} // namespace
