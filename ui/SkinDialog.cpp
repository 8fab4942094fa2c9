/*
 * Runs the skinned dialogs. DoModal loads the dialog template and can overwrite its point size
 * before running it. OnInitDialog loads the JPEG background and can resize the window to it. It
 * then subclasses IDOK and IDCANCEL as image buttons, but only for the image sets that
 * SetButtonImages has already loaded. SetButtonImages therefore has to be called before the dialog
 * opens. OnEraseBkgnd paints the stored picture, and both OnInitDialog and WindowProc can force
 * the system cursor visible.
 */
#include "ui/SkinDialog.h"

#include "platform/win32/Cursor.h"
#include "platform/win32/DialogTemplate.h"

int g_nDialogFontSize = 8;
BOOL g_bDialogFontSize = 1;

INT_PTR CSkinDialog::DoModal()
{
    SDialogTemplate dialogTemplate;
    // A template that cannot be loaded ends the call with -1 before any window is made.
    if (!LoadTemplate(dialogTemplate))
        return -1;
    // The same template comes out the same size on desktops whose dialog fonts differ.
    if (g_bDialogFontSize != 0)
        dialogTemplate.nPointSize = g_nDialogFontSize;
    return DoModalIndirect(dialogTemplate);
}

CSkinDialog::CSkinDialog(int nIDTemplate, LPCSTR szResourceType, int nResourceId, CWnd* pParent)
    : CDialog(static_cast<UINT>(nIDTemplate) & 0xFFFFu, pParent), m_szResourceType(szResourceType),
      m_nResourceId(nResourceId)
{
}

BOOL CSkinDialog::SetButtonImages(int nSet, UINT nFirst, UINT nSecond, int nThird)
{
    if (nSet != 0 && nSet != 1)
        return FALSE;
    const UINT nFocus = nThird == -1 ? nSecond : static_cast<UINT>(nThird);
    m_abSetLoaded[static_cast<std::size_t>(nSet)] =
        m_aButtons[static_cast<std::size_t>(nSet)].LoadBitmaps(nSecond, nFirst, nFocus, 0);
    return m_abSetLoaded[static_cast<std::size_t>(nSet)];
}

void CSkinDialog::LoadBackgroundResource()
{
    // Drops any earlier picture first. When the load or GetBitmap fails, the width and height keep
    // their last values.
    m_background.DeleteObject();
    m_bBackgroundLoaded =
        LoadJpegBitmapResource(&m_background, static_cast<UINT>(m_nResourceId) & 0xFFFFu, m_szResourceType);
    BITMAP bm{};
    if (m_bBackgroundLoaded && m_background.GetBitmap(&bm) != 0)
    {
        m_nWidth = bm.bmWidth;
        m_nHeight = bm.bmHeight;
    }
}

BOOL CSkinDialog::OnInitDialog()
{
    LoadBackgroundResource();
    if (m_bBackgroundLoaded && m_bFitToBackground)
        SetWindowPos(nullptr, 0, 0, m_nWidth, m_nHeight, SWP_NOMOVE | SWP_NOZORDER);
    CDialog::OnInitDialog();
    for (std::size_t i = 0; i < m_aButtons.size(); ++i)
    {
        const UINT nControl = i == 0 ? IDOK : IDCANCEL;
        // If a set's images failed to load, or the template has no such control, the plain button
        // stays as it is. Otherwise SizeToContent makes the button the size of its image.
        if (m_abSetLoaded[i] && GetDlgItem(static_cast<int>(nControl)) != nullptr &&
            m_aButtons[i].SubclassDlgItem(nControl, this))
            m_aButtons[i].SizeToContent();
    }
    ShowSystemCursorNow();
    return TRUE;
}

LRESULT CSkinDialog::WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_SETCURSOR && m_bShowCursorOnSetCursor)
        ShowSystemCursorNow();
    return CDialog::WindowProc(uMsg, wParam, lParam);
}

void ShowSystemCursorNow()
{
    // ShowCursor returns the new display count, and each call raises it by one. A count of -3
    // takes three calls to reach 0.
    while (ShowCursor(TRUE) < 0)
    {
    }
}

BOOL CSkinDialog::OnEraseBkgnd(HDC hDC)
{
    if (!m_bBackgroundLoaded || hDC == nullptr)
        return TRUE;
    RECT rc;
    GetClientRect(&rc);
    HDC hMemDC = CreateCompatibleDC(hDC);
    HGDIOBJ hOld = SelectObject(hMemDC, m_background.GetSafeHandle());
    // When the picture is shrunk, COLORONCOLOR drops rows and columns instead of blending them.
    // The caller's mode is put back afterwards.
    const int nOldMode = SetStretchBltMode(hDC, COLORONCOLOR);
    StretchBlt(hDC, 0, 0, rc.right - rc.left, rc.bottom - rc.top, hMemDC, 0, 0, m_nWidth, m_nHeight, SRCCOPY);
    SetStretchBltMode(hDC, nOldMode);
    SelectObject(hMemDC, hOld);
    DeleteDC(hMemDC);
    return TRUE;
}

void CSkinDialog::CenterOnOwner()
{
    RECT rcOwner{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (m_pParentWnd != nullptr)
        ::GetWindowRect(m_pParentWnd->m_hWnd, &rcOwner);
    RECT rc;
    GetWindowRect(&rc);
    const LONG nWidth = rc.right - rc.left;
    const LONG nHeight = rc.bottom - rc.top;
    // Example: an owner at (100, 50, 900, 650) and a 400 x 300 window put the corner at (300,
    // 200). A window larger than its owner gets a negative offset.
    SetWindowPos(nullptr, rcOwner.left + (rcOwner.right - rcOwner.left - nWidth) / 2,
                 rcOwner.top + (rcOwner.bottom - rcOwner.top - nHeight) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}
