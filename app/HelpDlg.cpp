/*
 * Shows the skinned help dialog and opens the help page from it. RunHelpDialog runs the dialog
 * modally and reports a template it cannot load. OnOpenHelp tries the path kept under the ini's
 * "Help" key, then the program folder's default, then the artwork folder's. It writes back the
 * path it used, may ask to make room in full screen, and hands the path to the shell. Pages that
 * cannot be found or opened are named through ShowHelpNotOpened.
 */
#include "app/HelpDlg.h"

#include "app/MainFrame.h"
#include "app/VornApp.h"
#include "foundation/ErrorBox.h"
#include "foundation/Folders.h"
#include "foundation/ResourceBitmaps.h"
#include "foundation/Settings.h"
#include "platform/mfc/CFile.h"
#include "platform/mfc/WinApp.h"
#include "platform/win32/Cursor.h"
#include "platform/win32/Paths.h"
#include "platform/win32/Shell.h"
#include "ui/MessageDlg.h"

#include <cstdint>
#include <initializer_list>

namespace
{
// The first path that CFile::GetStatus finds, tried in the order given; an empty string when none
// exists.
CString FirstExisting(std::initializer_list<CString> astrPaths)
{
    CFileStatus status;
    for (const CString& strPath : astrPaths)
        if (CFile::GetStatus(strPath, status))
            return strPath;
    return CString();
}

/// In full screen a running game gives the screen up for the page: the player is asked first,
/// and on OK its window is minimised. Whether the page is to be opened.
bool MakeRoomForThePage()
{
    auto* pFrame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    // A windowed game, no main frame, or a game not yet started needs no question.
    if (g_Settings.m_nFullScreen == 0 || pFrame == nullptr || !pFrame->IsGameStarted())
        return true;
    CMsgDlg567 question(pFrame);
    if (question.DoModal() != IDOK)
        return false;
    pFrame->MinimizeWindow();
    return true;
}
} // namespace

void ShowHelpNotOpened(const CString& strPath)
{
    // Named as the player finds it on this system, to be opened by other means.
    ShowErrorBoxWith(IDS_HELP_NOT_OPENED, ResolvePath(strPath.Str()).c_str());
}

INT_PTR RunHelpDialog(CWnd* pParent)
{
    CHelpDlg dlg(pParent);
    const INT_PTR nResult = dlg.DoModal();
    if (nResult == -1)
    {
        CString strText;
        strText.Format("The help dialog (dialog %d) is missing from the program library.", IDD_HELP);
        ShowErrorBoxText(strText);
    }
    return nResult;
}

CHelpDlg::CHelpDlg(CWnd* pParent)
    : CSkinDialog(IDD_HELP, g_strDefaultResourceType.GetString(), IDB_HELP_BACKGROUND, pParent)
{
    SetFitToBackground(TRUE);
    SetButtonImages(1, IDB_CLOSE_PRESSED, IDB_CLOSE_NORMAL);
}

CHelpDlg::~CHelpDlg()
{
    // ShowCursor keeps a display counter; decrementing until it falls below zero hides the cursor
    // however many shows are still pending.
    while (ShowCursor(FALSE) >= 0)
    {
    }
}

BOOL CHelpDlg::OnInitDialog()
{
    CSkinDialog::OnInitDialog();
    m_open.LoadBitmaps(338, 339, 338);
    m_open.SubclassDlgItem(IDC_OPEN_HELP, this);
    return TRUE;
}

void CHelpDlg::OnOpenHelp()
{
    const CString strDefault = GetProgramFolder() + "Help\\Help.htm";
    const CString strKept = GetArtworkIniString("Help", strDefault);
    const CString strPath = FirstExisting({strKept, strDefault, GetDefaultArtworkFolder() + "Help\\Help.htm"});
    if (strPath.IsEmpty())
    {
        ShowHelpNotOpened(strKept);
        // Nothing was found, so the kept value is written back unchanged.
        WriteArtworkIniString("Help", strKept);
        return;
    }
    WriteArtworkIniString("Help", strPath);
    if (!MakeRoomForThePage())
    {
        // A declined question closes the dialog without opening the page.
        EndDialog(IDCANCEL);
        return;
    }
    const auto nOpened =
        reinterpret_cast<std::intptr_t>(ShellExecute(nullptr, "open", strPath, nullptr, nullptr, SW_SHOWNORMAL));
    // ShellExecute returns a value above 32 on success; 32 or less is an error code.
    if (nOpened <= 32)
        ShowHelpNotOpened(strPath);
    EndDialog(IDOK);
}

const SMessageMap* CHelpDlg::GetThisMessageMap()
{
    static const SMessageEntry s_aEntries[] = {MapCommand<&CHelpDlg::OnOpenHelp>(IDC_OPEN_HELP)};
    // Chained to CSkinDialog's map, so messages not listed here reach the base dialog.
    static const SMessageMap s_map{CSkinDialog::GetThisMessageMap(), s_aEntries};
    return &s_map;
}
