/*
 * A file chooser of its own, run as a dialog built from an in-memory template: a kind label, a
 * list of the files that match the filter's patterns in the starting folder, a name line, and OK
 * and Cancel buttons. The constructor splits the filter into its first kind and that kind's
 * patterns, and DoModal builds the template from them. OnInitDialog fills the list and keeps the
 * names so that OnCommand can map a chosen row back to its name. OnOK accepts only a name that is
 * not blank, and GetPathName joins that name to the initial folder and the default extension.
 */
#include "platform/mfc/FileDialog.h"

#include "platform/win32/DebugLog.h"
#include "platform/win32/DialogTemplate.h"
#include "platform/win32/Files.h"
#include "platform/win32/MessageBox.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <sstream>

namespace
{
// Dialog units.
constexpr LONG WIDTH = 220;
constexpr LONG MARGIN = 8;
constexpr LONG LINE_HEIGHT = 10;
constexpr LONG EDIT_HEIGHT = 12;
constexpr LONG LIST_HEIGHT = 76;
constexpr LONG BUTTON_WIDTH = 50;
constexpr LONG BUTTON_HEIGHT = 14;
constexpr LONG BUTTON_GAP = 6;

SDialogControlTemplate Control(EDialogControl eKind, int nId, RECT rcUnits, const char* szText, bool bTabStop)
{
    SDialogControlTemplate control;
    control.eKind = eKind;
    control.nId = nId;
    control.rcUnits = rcUnits;
    control.strText = szText;
    control.bTabStop = bTabStop;
    return control;
}

SDialogTemplate MakeTemplate(bool bOpen, const CString& strKind)
{
    SDialogTemplate dialog;
    dialog.strCaption = bOpen ? "Open" : "Save As";
    dialog.bTitleBar = true;
    dialog.nPointSize = 8;
    dialog.strFace = "MS Sans Serif";
    // With the units above, the list starts at 18, the name line at 98 and the buttons at 118,
    // which makes the dialog 140 units tall.
    const LONG nListTop = MARGIN + LINE_HEIGHT;
    const LONG nEditTop = nListTop + LIST_HEIGHT + MARGIN / 2;
    const LONG nButtonTop = nEditTop + EDIT_HEIGHT + MARGIN;
    dialog.rcUnits = RECT{0, 0, WIDTH, nButtonTop + BUTTON_HEIGHT + MARGIN};
    // The two buttons sit at the right edge: OK spans x 106 to 156, then a 6-unit gap, then Cancel
    // from 162 to 212.
    dialog.aControls = {
        Control(EDialogControl::Static, IDC_FILE_DIALOG_KIND, RECT{MARGIN, MARGIN, WIDTH - MARGIN, nListTop},
                strKind.GetString(), false),
        Control(EDialogControl::Edit, IDC_FILE_DIALOG_NAME,
                RECT{MARGIN, nEditTop, WIDTH - MARGIN, nEditTop + EDIT_HEIGHT}, "", true),
        Control(EDialogControl::ListBox, IDC_FILE_DIALOG_LIST,
                RECT{MARGIN, nListTop, WIDTH - MARGIN, nListTop + LIST_HEIGHT}, "", true),
        Control(EDialogControl::DefaultButton, IDOK,
                RECT{WIDTH - MARGIN - 2 * BUTTON_WIDTH - BUTTON_GAP, nButtonTop,
                     WIDTH - MARGIN - BUTTON_WIDTH - BUTTON_GAP, nButtonTop + BUTTON_HEIGHT},
                bOpen ? "Open" : "Save", true),
        Control(EDialogControl::PushButton, IDCANCEL,
                RECT{WIDTH - MARGIN - BUTTON_WIDTH, nButtonTop, WIDTH - MARGIN, nButtonTop + BUTTON_HEIGHT}, "Cancel",
                true),
    };
    return dialog;
}

/// The folder a search starts in: the caller's, else the current one.
CString SearchFolder(LPCSTR szFolder)
{
    // A null or empty folder becomes ".", and a trailing separator is added so that a pattern can
    // be appended directly: "C:\docs" becomes "C:\docs\".
    CString strFolder = szFolder != nullptr && *szFolder != '\0' ? CString(szFolder) : CString(".");
    if (strFolder.Right(1) != "\\" && strFolder.Right(1) != "/")
        strFolder += "\\";
    return strFolder;
}
} // namespace

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCSTR szDefExt, LPCSTR szFileName, DWORD dwFlags, LPCSTR szFilter,
                         CWnd* pParentWnd)
    : CDialog(0, pParentWnd), m_bOpen(bOpenFileDialog), m_strDefExt(szDefExt != nullptr ? szDefExt : ""),
      m_strFileName(szFileName != nullptr ? szFileName : "")
{
    m_ofn.Flags = dwFlags;
    const CString strFilter(szFilter != nullptr ? szFilter : "");
    // For "Text (*.txt)|*.txt;*.log||", the kind is "Text (*.txt)" and the patterns are
    // "*.txt;*.log". Only the first pair is read. A filter with no bar is all kind and has no
    // patterns.
    const int nBar = strFilter.Find('|');
    m_strKind = nBar >= 0 ? strFilter.Left(nBar) : strFilter;
    if (nBar >= 0)
    {
        m_strPatterns = strFilter.Mid(nBar + 1);
        if (const int nEnd = m_strPatterns.Find('|'); nEnd >= 0)
            m_strPatterns = m_strPatterns.Left(nEnd);
    }
}

std::vector<CString> CFileDialog::ListFiles() const
{
    // Each pattern's files once, in name order; a filter without patterns lists every file.
    const CString strFolder = SearchFolder(m_ofn.lpstrInitialDir);
    // The set drops a file that two patterns both match and sorts the names. Empty entries, as in
    // "*.a;;*.b", are skipped.
    std::set<std::string> names;
    std::istringstream patterns(m_strPatterns.IsEmpty() ? std::string("*") : m_strPatterns.Str());
    for (std::string strPattern; std::getline(patterns, strPattern, ';');)
        if (!strPattern.empty())
            for (const std::string& strFile : FindFiles((strFolder + CString(strPattern)).GetString()))
                names.insert(strFile);
    return std::vector<CString>(names.begin(), names.end());
}

INT_PTR CFileDialog::DoModal() { return DoModalIndirect(MakeTemplate(m_bOpen != FALSE, m_strKind)); }

BOOL CFileDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_FILE_DIALOG_NAME, m_strFileName.GetString());
    // Kept in the same order the rows are added, so OnCommand can turn a row index back into a
    // name.
    m_astrFiles = ListFiles();
    const HWND hList = GetDlgItem(IDC_FILE_DIALOG_LIST);
    RECT rcList{};
    ::GetWindowRect(hList, &rcList); // in the dialog's client coordinates
    for (const CString& strFile : m_astrFiles)
    {
        const auto nRow =
            static_cast<WPARAM>(::SendMessage(hList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(strFile.GetString())));
        // The log names where each row is, for a script that clicks one.
        RECT rcRow{};
        ::SendMessage(hList, LB_GETITEMRECT, nRow, reinterpret_cast<LPARAM>(&rcRow));
        char szLine[MAX_PATH + 64];
        // Each row's centre is reported relative to the list's rectangle: a row spanning 0 to 200
        // in a list whose left edge is 20 is logged at x 120.
        std::snprintf(szLine, sizeof szLine, "File chooser: %s at %d %d\n", strFile.GetString(),
                      rcList.left + (rcRow.left + rcRow.right) / 2, rcList.top + (rcRow.top + rcRow.bottom) / 2);
        OutputDebugString(szLine);
    }
    ::SetFocus(GetDlgItem(IDC_FILE_DIALOG_NAME));
    // FALSE because the focus was already placed on the name line above; TRUE would let the dialog
    // choose the focus itself.
    return FALSE;
}

BOOL CFileDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Only list notifications are handled here. OK and Cancel go to the base class, which leads to
    // OnOK for OK.
    if (LOWORD(static_cast<DWORD>(wParam)) != IDC_FILE_DIALOG_LIST)
        return CDialog::OnCommand(wParam, lParam);
    // A row chosen puts its name in the name line; a double click opens it at once.
    const LRESULT nRow = ::SendMessage(GetDlgItem(IDC_FILE_DIALOG_LIST), LB_GETCURSEL, 0, 0);
    // With no row selected, LB_GETCURSEL returns a negative value, so the name line is left as it
    // is.
    if (nRow >= 0 && static_cast<std::size_t>(nRow) < m_astrFiles.size())
    {
        const CString& strFile = m_astrFiles[static_cast<std::size_t>(nRow)];
        SetDlgItemText(IDC_FILE_DIALOG_NAME, strFile.GetString());
        OutputDebugString(("File chooser: " + strFile + " selected\n").GetString());
    }
    if (HIWORD(static_cast<DWORD>(wParam)) == LBN_DBLCLK)
        OnOK();
    return TRUE;
}

void CFileDialog::OnOK()
{
    CString strName = GetDlgItemText(IDC_FILE_DIALOG_NAME);
    strName.Trim();
    // A blank or all-space name keeps the dialog open with a beep instead of closing it.
    if (strName.IsEmpty())
    {
        MessageBeep(0xFFFFFFFF);
        return;
    }
    m_strFileName = strName;
    CDialog::OnOK();
}

CString CFileDialog::GetPathName() const
{
    CString strPath;
    if (m_ofn.lpstrInitialDir != nullptr && *m_ofn.lpstrInitialDir != '\0')
    {
        strPath = m_ofn.lpstrInitialDir;
        if (strPath.Right(1) != "\\" && strPath.Right(1) != "/")
            strPath += "\\";
    }
    strPath += m_strFileName;
    // Both lookups give -1 when the name has no separator. An extension counts only if its dot
    // comes after the last separator: "v1.0\notes" has its dot at 2 and its separator at 4, so
    // "txt" is still added.
    const int nSlash = std::max(m_strFileName.ReverseFind('\\'), m_strFileName.ReverseFind('/'));
    if (!m_strDefExt.IsEmpty() && m_strFileName.ReverseFind('.') <= nSlash)
    {
        // A default extension given as ".txt" is not doubled, and "txt" gets its dot here.
        if (m_strDefExt.Left(1) != ".")
            strPath += ".";
        strPath += m_strDefExt;
    }
    return strPath;
}
