/*
 * Runs modal dialogs built from dialog resources, without native controls. CDialog creates a popup
 * window and one plain child window per template control, while each control's check state, list
 * rows, selection and scroll top live in its SItem, reached through ItemProc and OnItemMessage.
 * DoModalIndirect disables the held window and sends WM_INITDIALOG. It then runs RunModalLoop,
 * where IsDialogMessage turns keys and mouse input into presses, focus moves and list changes, and
 * every message is followed by a redraw. Drawing goes into a pixel buffer through a memory DC and
 * is handed to the window overlay, with a painted title bar when the dialog sits over another
 * window. The DDX and DDV functions move values between controls and variables, and a bad value
 * throws an internal exception that UpdateData turns into FALSE.
 */
#include "platform/mfc/Dialog.h"

#include "platform/mfc/AfxResource.h"
#include "platform/mfc/WinApp.h"
#include "platform/win32/Clock.h"
#include "platform/win32/Cursor.h"
#include "platform/win32/DebugLog.h"
#include "platform/win32/KeyState.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Modules.h"
#include "platform/win32/WindowOverlay.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string_view>

namespace
{
// Registered by RegisterDialogClasses: the dialog window uses the framework's window procedure,
// and its controls use ItemProc.
constexpr LPCSTR DIALOG_CLASS = "VornDialog";
constexpr LPCSTR ITEM_CLASS = "VornDialogItem";

// The dialogs' look: the felt green of the game's panels, cream text, brass frames.
constexpr COLORREF BACKGROUND = RGB(24, 64, 40);
constexpr COLORREF FACE = RGB(44, 92, 62);
constexpr COLORREF FACE_PRESSED = RGB(20, 44, 30);
constexpr COLORREF TEXT = RGB(238, 232, 210);
constexpr COLORREF TEXT_DISABLED = RGB(120, 140, 124);
constexpr COLORREF FRAME = RGB(196, 170, 104);
constexpr COLORREF FIELD = RGB(250, 248, 240);
constexpr COLORREF FIELD_TEXT = RGB(16, 16, 16);
constexpr int LIST_ROW_PADDING = 2; // pixels above and below a list row's text
// A system dialog's title bar: its caption on brass, above the client area.
constexpr COLORREF TITLE_BAR = FRAME;
constexpr COLORREF TITLE_TEXT = BACKGROUND;
constexpr int TITLE_BAR_HEIGHT = 20; // pixels
constexpr int TITLE_INDENT = 8;      // pixels before the caption

// Thrown only by CDataExchange::Fail and caught only in UpdateData, so the exchange stops at the
// first bad field.
struct SDataExchangeFailed
{
};

// Hands every control message to the CDialog that owns the parent window, because control state is
// kept in that dialog's SItem; a parent that is not a CDialog gets default handling.
LRESULT ItemProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (auto* pDlg = dynamic_cast<CDialog*>(CWnd::FromHandle(GetParent(hWnd))); pDlg != nullptr)
        return pDlg->OnItemMessage(hWnd, uMsg, wParam, lParam);
    return DefWindowProc(hWnd, uMsg, wParam, lParam);
}

void RegisterDialogClasses()
{
    // A function-local static runs the registration once per process, even when first calls come
    // from several threads.
    static const bool s_bRegistered = []
    {
        WNDCLASS wc;
        wc.lpfnWndProc = &AfxWndProc;
        wc.lpszClassName = DIALOG_CLASS;
        RegisterClass(&wc);
        wc.lpfnWndProc = &ItemProc;
        wc.lpszClassName = ITEM_CLASS;
        RegisterClass(&wc);
        return true;
    }();
    (void)s_bRegistered;
}

bool IsButton(EDialogControl eKind)
{
    return eKind == EDialogControl::PushButton || eKind == EDialogControl::DefaultButton ||
           eKind == EDialogControl::CheckBox || eKind == EDialogControl::OwnerDrawButton;
}

bool Contains(const RECT& rc, POINT pt)
{
    return pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom;
}

void Fill(HDC hDC, const RECT& rc, COLORREF cr)
{
    HBRUSH hBrush = CreateSolidBrush(cr);
    FillRect(hDC, &rc, hBrush);
    DeleteObject(hBrush);
}

void Frame(HDC hDC, const RECT& rc, COLORREF cr)
{
    HBRUSH hBrush = CreateSolidBrush(cr);
    FrameRect(hDC, &rc, hBrush);
    DeleteObject(hBrush);
}

void Text(HDC hDC, const CString& str, RECT rc, COLORREF cr, UINT nFormat)
{
    SetTextColor(hDC, cr);
    DrawText(hDC, str.GetString(), str.GetLength(), &rc, nFormat);
}

int ListRowHeight(HDC hDC)
{
    TEXTMETRIC metrics;
    GetTextMetrics(hDC, &metrics);
    // Font height plus padding above and below; the floor of 1 keeps the divisions by row height
    // in ScrollList, SelectListRow and OnMouse away from zero.
    return std::max<int>(1, metrics.tmHeight + 2 * LIST_ROW_PADDING);
}

CString WindowText(HWND hWnd)
{
    // Text longer than the buffer is cut to fit its 1024 bytes.
    char sz[1024] = {};
    GetWindowText(hWnd, sz, static_cast<int>(sizeof sz));
    return CString(sz);
}

/// A device context drawing on nWidth x nHeight pixels held in aPixels.
HDC PixelsDC(std::vector<DWORD>& aPixels, int nWidth, int nHeight)
{
    SGdiPixels pixels;
    pixels.pBits = reinterpret_cast<BYTE*>(aPixels.data());
    pixels.nWidth = nWidth;
    pixels.nHeight = nHeight;
    // Four bytes per DWORD pixel. aPixels must hold nWidth*nHeight entries and stay alive,
    // unresized, while the DC is used.
    pixels.nPitch = nWidth * 4;
    return CreatePixelsDC(pixels);
}

/// The main window of the calling thread (of the application, on a thread without one), null while
/// it has no window.
HWND HeldMainWindow()
{
    const CWnd* pMain = AfxGetMainWnd();
    // IsWindow rejects a main window object whose handle has already been destroyed.
    return pMain != nullptr && IsWindow(pMain->m_hWnd) ? pMain->m_hWnd : nullptr;
}
} // namespace

void CDataExchange::Fail(LPCSTR szMessage)
{
    ::MessageBox(m_pDlgWnd->m_hWnd, szMessage, "Vorn", MB_OK | MB_ICONEXCLAMATION);
    // Focus goes back to the control last named by PrepareCtrl, which is the field that failed.
    if (m_hLastControl != nullptr)
        ::SetFocus(m_hLastControl);
    // Unwinds out of DoDataExchange, so no later field is exchanged and UpdateData returns FALSE.
    throw SDataExchangeFailed{};
}

HWND CDataExchange::PrepareCtrl(int nIDC)
{
    m_hLastControl = m_pDlgWnd->GetDlgItem(nIDC);
    return m_hLastControl;
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = pDX->m_pDlgWnd->GetDlgItemText(nIDC);
    else
        pDX->m_pDlgWnd->SetDlgItemText(nIDC, value.GetString());
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value)
{
    pDX->PrepareCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate)
    {
        pDX->m_pDlgWnd->SetDlgItemText(nIDC, std::to_string(value).c_str());
        return;
    }
    const CString str = pDX->m_pDlgWnd->GetDlgItemText(nIDC);
    char* pEnd = nullptr;
    // Cleared so that an ERANGE seen below can only come from this strtol.
    errno = 0;
    const long nValue = std::strtol(str.GetString(), &pEnd, 10);
    // Trailing spaces are accepted; any other character after the number fails the check below.
    while (pEnd != nullptr && *pEnd == ' ')
        ++pEnd;
    // Example: " 12 " passes because strtol skips leading spaces, "12a" fails on the a, and an
    // empty field fails. A value outside int fails on ERANGE or on the range test.
    if (str.GetLength() == 0 || pEnd == str.GetString() || *pEnd != '\0' || errno == ERANGE ||
        nValue < std::numeric_limits<int>::min() || nValue > std::numeric_limits<int>::max())
        pDX->Fail("Please enter an integer.");
    value = static_cast<int>(nValue);
}

void DDX_Text(CDataExchange* pDX, int nIDC, float& value)
{
    pDX->PrepareCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate)
    {
        char sz[32];
        // Prints digits10 significant digits, and %g drops trailing zeros, so 0.5f shows as 0.5.
        std::snprintf(sz, sizeof sz, "%.*g", std::numeric_limits<float>::digits10, static_cast<double>(value));
        pDX->m_pDlgWnd->SetDlgItemText(nIDC, sz);
        return;
    }
    const CString str = pDX->m_pDlgWnd->GetDlgItemText(nIDC);
    char* pEnd = nullptr;
    const double dValue = std::strtod(str.GetString(), &pEnd);
    while (pEnd != nullptr && *pEnd == ' ')
        ++pEnd;
    // On overflow strtod returns an infinity, which isfinite rejects. The magnitude test refuses
    // values that the float cast below could not hold.
    if (str.GetLength() == 0 || pEnd == str.GetString() || *pEnd != '\0' || !std::isfinite(dValue) ||
        std::fabs(dValue) > std::numeric_limits<float>::max())
        pDX->Fail("Please enter a number.");
    value = static_cast<float>(dValue);
}

void DDV_MinMaxFloat(CDataExchange* pDX, float value, float minVal, float maxVal)
{
    // Checks the range only when saving; filling the controls never fails here.
    if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal))
        return;
    char sz[96];
    std::snprintf(sz, sizeof sz, "Please enter a number between %g and %g.", static_cast<double>(minVal),
                  static_cast<double>(maxVal));
    pDX->Fail(sz);
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = pDX->m_pDlgWnd->IsDlgButtonChecked(nIDC);
    else
        pDX->m_pDlgWnd->CheckDlgButton(nIDC, value);
}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

CDialog::~CDialog()
{
    if (m_hFont != nullptr)
        DeleteObject(m_hFont);
}

bool CDialog::LoadTemplate(SDialogTemplate& dialogTemplate) const
{
    HMODULE hModule = AfxGetResourceHandle();
    // The template ID is cut to 16 bits, as MAKEINTRESOURCE takes a WORD.
    HRSRC hInfo = FindResource(hModule, MAKEINTRESOURCE(static_cast<WORD>(m_nIDTemplate)), RT_DIALOG);
    const auto* pData =
        hInfo != nullptr ? static_cast<const char*>(LockResource(LoadResource(hModule, hInfo))) : nullptr;
    std::string strError;
    // A missing resource and a template that fails to parse both give false, and the parser's
    // error text is dropped.
    return pData != nullptr &&
           ParseDialogTemplate(std::string_view(pData, SizeofResource(hModule, hInfo)), dialogTemplate, strError);
}

INT_PTR CDialog::DoModal()
{
    SDialogTemplate dialogTemplate;
    // Returns -1 for a missing template, the same as DoModalIndirect returns when the window
    // cannot be created.
    return LoadTemplate(dialogTemplate) ? DoModalIndirect(dialogTemplate) : -1;
}

INT_PTR CDialog::DoModalIndirect(const SDialogTemplate& dialogTemplate)
{
    const HWND hOwner = m_pParentWnd != nullptr ? m_pParentWnd->m_hWnd : nullptr;
    // A dialog without a parent still holds the thread's main window, as the framework's dialogs
    // do: that window takes no input, and no close, while the dialog runs over it in a window of
    // its own.
    const HWND hHeld = hOwner != nullptr ? hOwner : HeldMainWindow();
    // EnableWindow returns nonzero when the window was already disabled. Only a window this call
    // disabled is enabled again at the end, so one that was already disabled stays that way. With
    // nothing held, TRUE skips the re-enable.
    const BOOL bHeldWasDisabled = hHeld != nullptr ? EnableWindow(hHeld, FALSE) : TRUE;
    const HWND hFocusBefore = ::GetFocus();
    m_bEnded = false;
    m_bClosedByOwner = false;
    // The result stays IDCANCEL unless EndDialog sets another, and RunModalLoop sets IDCANCEL when
    // it sees WM_QUIT.
    m_nResult = IDCANCEL;
    const bool bCreated = CreateFromTemplate(dialogTemplate);
    if (bCreated)
    {
        // Chooses the window the overlay is drawn into: the dialog itself when it has no owner,
        // otherwise the owner's overlay host if it has one, or else the owner.
        m_hOverlayOwner = hOwner == nullptr ? m_hWnd : OverlayOwner(hOwner) != nullptr ? OverlayOwner(hOwner) : hOwner;
        // A nonzero reply asks for focus on a tab stop. With nothing focused, MoveFocus(false)
        // takes the first stop.
        if (SendMessage(WM_INITDIALOG, 0, 0) != 0)
            MoveFocus(false);
        // Set before the first Redraw, so WM_PAINT received during the loop redraws, while
        // PaintNow ignores the ones received earlier.
        m_bShown = true;
        Redraw();
        // A test driving the program through the screen's own input waits for the dialog to show.
        char szShown[48];
        std::snprintf(szShown, sizeof szShown, "Dialog %u: shown\n", m_nIDTemplate);
        OutputDebugString(szShown);
        RunModalLoop();
        m_bShown = false;
        // The overlay is removed before DestroyWindow, while m_hWnd still names the window.
        RemoveWindowOverlay(m_hOverlayOwner, m_hWnd);
        DestroyWindow();
    }
    else
        m_nResult = -1;
    if (hHeld != nullptr && !bHeldWasDisabled)
        EnableWindow(hHeld, TRUE);
    // The window that had the keyboard before the dialog has it again, as after a modal dialog on
    // Windows; when that window is gone (another thread's, closed meanwhile), the owner has it.
    const HWND hFocusAfter = hFocusBefore != nullptr && IsWindow(hFocusBefore) ? hFocusBefore : hOwner;
    if (hFocusAfter != nullptr && IsWindow(hFocusAfter) && ::GetFocus() != hFocusAfter)
        ::SetFocus(hFocusAfter);
    // A close that ended the dialog was the owner's: it goes on to the owner now that it takes input.
    if (m_bClosedByOwner && hOwner != nullptr && IsWindow(hOwner))
        PostCloseRequest(hOwner);
    // The log tells a script driving the dialog when it has gone and how it ended; it comes once the
    // owner takes input again, so that the script's next click or close reaches the owner.
    if (bCreated)
    {
        char szLine[64];
        std::snprintf(szLine, sizeof szLine, "Dialog %u: ended with %d\n", m_nIDTemplate, static_cast<int>(m_nResult));
        OutputDebugString(szLine);
    }
    // Views bound with BindItem are unbound and the items dropped, so nothing points at the
    // destroyed control windows. The next run creates fresh items.
    for (const SItem& item : m_aItems)
        if (item.pView != nullptr)
            item.pView->Unbind();
    m_aItems.clear();
    return m_nResult;
}

bool CDialog::CreateFromTemplate(const SDialogTemplate& dialogTemplate)
{
    RegisterDialogClasses();
    if (m_hFont != nullptr)
        DeleteObject(m_hFont);
    // Converts points to pixels at 96 per inch, rounded: 9 pt gives (864+36)/72 = 12, and the
    // height is passed negated.
    m_hFont = CreateFont(-((dialogTemplate.nPointSize * 96 + 36) / 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0,
                         0, 0, 0, dialogTemplate.strFace.c_str());
    m_baseUnits = DialogBaseUnits(dialogTemplate.nPointSize, dialogTemplate.strFace);
    m_strTitle = dialogTemplate.bTitleBar ? CString(dialogTemplate.strCaption.c_str()) : CString();
    m_bTitleBar = dialogTemplate.bTitleBar;
    m_strFace = dialogTemplate.strFace.c_str();
    // Template units scale by the font's base units, so the layout follows the template's font and
    // size.
    const RECT rc = DialogUnitsToPixels(dialogTemplate.rcUnits, m_baseUnits);
    m_nWidth = rc.right - rc.left;
    m_nHeight = rc.bottom - rc.top;
    // Placed in the middle of its owner, or of the desktop without one.
    RECT rcOwner{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (m_pParentWnd != nullptr)
        ::GetWindowRect(m_pParentWnd->m_hWnd, &rcOwner);
    // Centres the dialog on the owner's window rectangle or on the screen. Example: screen 1920
    // wide, dialog 400 wide, x = (1920-400)/2 = 760; a dialog wider than its owner gets an offset
    // left of it.
    const int x = rcOwner.left + (rcOwner.right - rcOwner.left - m_nWidth) / 2;
    const int y = rcOwner.top + (rcOwner.bottom - rcOwner.top - m_nHeight) / 2;
    if (!CreateEx(WS_EX_DLGMODALFRAME, DIALOG_CLASS, dialogTemplate.strCaption.c_str(), WS_POPUP | WS_VISIBLE, x, y,
                  m_nWidth, m_nHeight, m_pParentWnd != nullptr ? m_pParentWnd->m_hWnd : nullptr, nullptr))
        return false;
    // Items are rebuilt on each creation, and each control's ID goes in the menu argument, as
    // Win32 passes child IDs.
    m_aItems.clear();
    m_aItems.reserve(dialogTemplate.aControls.size());
    for (const SDialogControlTemplate& control : dialogTemplate.aControls)
    {
        SItem item;
        item.control = control;
        const RECT rcItem = DialogUnitsToPixels(control.rcUnits, m_baseUnits);
        DWORD dwStyle = WS_CHILD | (control.bHidden ? 0 : WS_VISIBLE) | (control.bDisabled ? WS_DISABLED : 0);
        item.hWnd = CreateWindowEx(0, ITEM_CLASS, control.strText.c_str(), dwStyle, rcItem.left, rcItem.top,
                                   rcItem.right - rcItem.left, rcItem.bottom - rcItem.top, m_hWnd,
                                   reinterpret_cast<void*>(static_cast<std::uintptr_t>(control.nId)), nullptr, nullptr);
        m_aItems.push_back(std::move(item));
    }
    return true;
}

void CDialog::RunModalLoop()
{
    // Ends on EndDialog or when the window has been destroyed by some handler.
    while (!m_bEnded && IsWindow(m_hWnd))
    {
        MSG msg;
        // GetMessage returns 0 for WM_QUIT; posting it again lets the application's own loop end
        // too.
        if (GetMessage(&msg, nullptr, 0, 0) == 0)
        {
            PostQuitMessage(static_cast<int>(msg.wParam)); // the outer loop ends too
            m_nResult = IDCANCEL;
            return;
        }
        // PreTranslateMessage sees each message first, then IsDialogMessage; only a message
        // neither of them takes is dispatched.
        if (!PreTranslateMessage(&msg) && !IsDialogMessage(&msg))
            DispatchMessage(&msg);
        // A handler may have destroyed the dialog; then nothing is drawn, and the loop condition
        // ends the run.
        if (!IsWindow(m_hWnd))
            continue;
        // Redraws after every message, so a change made outside painting shows at once.
        Redraw();
        // A script that clicks in the dialog takes its picture once the click has been drawn.
        if (msg.message == WM_LBUTTONUP)
        {
            char szDrawn[64];
            std::snprintf(szDrawn, sizeof szDrawn, "Dialog %u: drawn after a click\n", m_nIDTemplate);
            OutputDebugString(szDrawn);
        }
    }
}

void CDialog::EndDialog(int nResult)
{
    // Only records the result. The loop sees m_bEnded on its next pass, so the code after
    // EndDialog in a handler still runs.
    m_nResult = nResult;
    m_bEnded = true;
}

BOOL CDialog::OnInitDialog()
{
    // Fills the controls from the member variables when the dialog opens.
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    // A failed exchange keeps the dialog open, with focus on the field that failed.
    if (UpdateData(TRUE))
        EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::OnClose()
{
    OnCancel();
    // Counts the close as the owner's only when OnCancel really ended the dialog. An override that
    // keeps the dialog open leaves the flag false, so DoModalIndirect does not pass the close on.
    m_bClosedByOwner = m_bEnded;
}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate)
{
    // TRUE reads the controls into variables and validates them; FALSE writes the variables into
    // the controls.
    CDataExchange dx(this, bSaveAndValidate);
    try
    {
        DoDataExchange(&dx);
    }
    catch (const SDataExchangeFailed&)
    {
        return FALSE;
    }
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

HWND CDialog::GetDlgItem(int nID) const
{
    const SItem* pItem = FindItemById(nID);
    return pItem != nullptr ? pItem->hWnd : nullptr;
}

void CDialog::SetDlgItemText(int nID, LPCSTR szText) { ::SetWindowText(GetDlgItem(nID), szText); }

CString CDialog::GetDlgItemText(int nID) const { return WindowText(GetDlgItem(nID)); }

void CDialog::CheckDlgButton(int nID, int nCheck) { ::SendMessage(GetDlgItem(nID), BM_SETCHECK, nCheck, 0); }

int CDialog::IsDlgButtonChecked(int nID) const
{
    return static_cast<int>(::SendMessage(GetDlgItem(nID), BM_GETCHECK, 0, 0));
}

LRESULT CDialog::WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // The value OnInitDialog returns decides whether DoModalIndirect moves focus.
    if (uMsg == WM_INITDIALOG)
        return OnInitDialog();
    if (uMsg == WM_ERASEBKGND)
        return OnEraseBkgnd(reinterpret_cast<HDC>(wParam));
    if (uMsg == WM_PAINT)
    {
        PaintNow();
        return 0;
    }
    if (uMsg == WM_CLOSE)
    {
        OnClose();
        return 0;
    }
    return CWnd::WindowProc(uMsg, wParam, lParam);
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The message map is tried first; only unhandled IDOK and IDCANCEL fall back to OnOK and
    // OnCancel.
    if (CWnd::OnCommand(wParam, lParam))
        return TRUE;
    const UINT nID = LOWORD(static_cast<DWORD>(wParam));
    if (nID == IDOK)
        OnOK();
    else if (nID == IDCANCEL)
        OnCancel();
    else
        return FALSE;
    return TRUE;
}

CDialog::SItem* CDialog::FindItem(HWND hWnd)
{
    for (SItem& item : m_aItems)
        if (item.hWnd == hWnd)
            return &item;
    return nullptr;
}

const CDialog::SItem* CDialog::FindItemById(int nID) const
{
    for (const SItem& item : m_aItems)
        if (item.control.nId == nID)
            return &item;
    return nullptr;
}

CDialog::SItem* CDialog::ItemAt(POINT pt)
{
    // Hidden, disabled and static controls are passed over, so clicks go through labels. Where
    // controls overlap, the first in template order wins.
    for (SItem& item : m_aItems)
        if (::IsWindowVisible(item.hWnd) && IsWindowEnabled(item.hWnd) && Contains(ItemClientRect(item), pt) &&
            item.control.eKind != EDialogControl::Static)
            return &item;
    return nullptr;
}

LRESULT CDialog::OnItemMessage(HWND hItem, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    SItem* pItem = FindItem(hItem);
    if (pItem == nullptr)
        return DefWindowProc(uMsg, wParam, lParam);
    SItem& item = *pItem;
    switch (uMsg)
    {
    case BM_GETCHECK:
        // Check and list state live in the SItem. These cases answer the usual Win32 messages so
        // framework code can use SendMessage on the control.
        return item.nCheck;
    case BM_SETCHECK:
        item.nCheck = static_cast<int>(wParam);
        return 0;
    case BM_CLICK:
        Press(item);
        return 0;
    case LB_ADDSTRING:
        item.aRows.emplace_back(reinterpret_cast<LPCSTR>(lParam));
        // Rows are appended without sorting, and the reply is the new row's index.
        return static_cast<LRESULT>(item.aRows.size()) - 1;
    case LB_RESETCONTENT:
        item.aRows.clear();
        item.nCurSel = LB_ERR;
        item.nTopIndex = 0;
        return 0;
    case LB_SETCURSEL:
        // An index past the last row leaves no selection and returns LB_ERR.
        item.nCurSel =
            static_cast<int>(wParam) < static_cast<int>(item.aRows.size()) ? static_cast<int>(wParam) : LB_ERR;
        if (item.nCurSel != LB_ERR)
            ScrollList(item, std::min(item.nTopIndex, item.nCurSel));
        return item.nCurSel;
    case LB_GETTOPINDEX:
        return item.nTopIndex;
    case LB_SETTOPINDEX:
        if (static_cast<int>(wParam) >= static_cast<int>(item.aRows.size()))
            return LB_ERR;
        ScrollList(item, static_cast<int>(wParam));
        return 0;
    case LB_GETITEMRECT:
    {
        // lParam must point to a RECT. A row out of range or a null pointer gives LB_ERR.
        if (static_cast<int>(wParam) >= static_cast<int>(item.aRows.size()) || lParam == 0)
            return LB_ERR;
        const RECT rc = ItemClientRect(item);
        const int nRowHeight = ListRowPixels();
        // Rows above the top index get negative tops. Example: row 5, top 3, 16-pixel rows: top 32
        // and bottom 48, in the list's own coordinates and one pixel inside its frame.
        const LONG nTop = static_cast<LONG>((static_cast<int>(wParam) - item.nTopIndex) * nRowHeight);
        *reinterpret_cast<RECT*>(lParam) = RECT{1, nTop, rc.right - rc.left - 1, nTop + nRowHeight};
        return 0;
    }
    case LB_GETCURSEL:
        return item.nCurSel;
    case LB_GETCOUNT:
        return static_cast<LRESULT>(item.aRows.size());
    case WM_PAINT: // the dialog draws its controls
        PaintNow();
        return 0;
    case WM_CHAR:
        // Typing reaches only Edit controls. The text is rebuilt and EN_CHANGE is sent after every
        // key, including a backspace on empty text.
        if (item.control.eKind == EDialogControl::Edit)
        {
            CString str = WindowText(hItem);
            // Backspace removes the last byte; control characters below space, and DEL, are
            // dropped.
            if (wParam == VK_BACK)
                str = CString(
                    std::string_view(str.GetString(), static_cast<std::size_t>(std::max(0, str.GetLength() - 1))));
            else if (wParam >= 0x20 && wParam != 0x7F)
                str += CString(static_cast<char>(wParam));
            ::SetWindowText(hItem, str.GetString());
            ::SendMessage(m_hWnd, WM_COMMAND, MAKEWPARAM(item.control.nId, EN_CHANGE), reinterpret_cast<LPARAM>(hItem));
        }
        return 0;
    default:
        return ::DefWindowProc(hItem, uMsg, wParam, lParam);
    }
}

void CDialog::Press(SItem& item)
{
    // Presses on controls that are not buttons, or on disabled buttons, are ignored, whether they
    // come from the mouse or the keyboard.
    if (!IsButton(item.control.eKind) || !IsWindowEnabled(item.hWnd))
        return;
    // The check box toggles before BN_CLICKED, so its handler reads the new state.
    if (item.control.eKind == EDialogControl::CheckBox)
        item.nCheck = item.nCheck == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
    // BN_CLICKED goes through OnCommand, where an unhandled IDOK or IDCANCEL ends up in OnOK or
    // OnCancel.
    SendMessage(WM_COMMAND, MAKEWPARAM(item.control.nId, BN_CLICKED), reinterpret_cast<LPARAM>(item.hWnd));
}

int CDialog::ListRowPixels() const
{
    // Measures on a memory DC holding the dialog font, so it works outside painting and matches
    // the row height DrawItem uses.
    HDC hDC = CreateCompatibleDC(nullptr);
    HGDIOBJ hOld = SelectObject(hDC, m_hFont);
    const int nHeight = ListRowHeight(hDC);
    SelectObject(hDC, hOld);
    DeleteDC(hDC);
    return nHeight;
}

void CDialog::ScrollList(SItem& item, int nTop)
{
    const RECT rc = ItemClientRect(item);
    // A page is the number of whole rows that fit, at least 1, and the last top leaves a full page
    // showing. Example: 10 rows, 40-pixel list, 16-pixel rows: page 2, last top 8.
    const int nPage = std::max<int>(1, static_cast<int>(rc.bottom - rc.top) / ListRowPixels());
    const int nLastTop = std::max(0, static_cast<int>(item.aRows.size()) - nPage);
    item.nTopIndex = std::clamp(nTop, 0, nLastTop);
}

void CDialog::SelectListRow(SItem& item, int nRow)
{
    if (nRow < 0 || nRow >= static_cast<int>(item.aRows.size()))
        return;
    const RECT rc = ItemClientRect(item);
    const int nPage = std::max<int>(1, static_cast<int>(rc.bottom - rc.top) / ListRowPixels());
    // Scrolls as little as needed: a row above the view becomes the top row, and a row below it
    // becomes the bottom row.
    if (nRow < item.nTopIndex)
        ScrollList(item, nRow);
    else if (nRow >= item.nTopIndex + nPage)
        ScrollList(item, nRow - nPage + 1);
    // Selecting the row that is already selected sends no LBN_SELCHANGE.
    if (nRow == item.nCurSel)
        return;
    item.nCurSel = nRow;
    SendMessage(WM_COMMAND, MAKEWPARAM(item.control.nId, LBN_SELCHANGE), reinterpret_cast<LPARAM>(item.hWnd));
}

void CDialog::PressListRow(SItem& item, int nRow, DWORD dwTime)
{
    SelectListRow(item, nRow);
    // A press below the last row changes neither the selection nor the double-click record.
    if (nRow < 0 || nRow >= static_cast<int>(item.aRows.size()))
        return;
    // Timed when the user pressed, so that a busy dialog that reads the presses late still tells
    // a double click.
    const bool bDouble =
        item.hWnd == m_hListPressed && nRow == m_nListRowPressed && dwTime - m_dwListPressed <= DOUBLE_CLICK_MS;
    // A third press starts a new double click, as it does on the desktop.
    m_hListPressed = bDouble ? nullptr : item.hWnd;
    m_nListRowPressed = nRow;
    m_dwListPressed = dwTime;
    if (bDouble)
        SendMessage(WM_COMMAND, MAKEWPARAM(item.control.nId, LBN_DBLCLK), reinterpret_cast<LPARAM>(item.hWnd));
}

void CDialog::MoveFocus(bool bBackward)
{
    std::vector<SItem*> aStops;
    for (SItem& item : m_aItems)
        if (item.control.bTabStop && ::IsWindowVisible(item.hWnd) && IsWindowEnabled(item.hWnd))
            aStops.push_back(&item);
    if (aStops.empty())
        return;
    const HWND hFocus = ::GetFocus();
    std::size_t nAt = aStops.size(); // none focused: the first (or last) stop
    for (std::size_t i = 0; i < aStops.size(); ++i)
        if (aStops[i]->hWnd == hFocus)
            nAt = i;
    // Wraps in both directions. Example: 3 stops, focus on stop 0, backward: (0+3-1)%3 = 2, the
    // last stop.
    std::size_t nNext = 0;
    if (nAt == aStops.size())
        nNext = bBackward ? aStops.size() - 1 : 0;
    else
        nNext = bBackward ? (nAt + aStops.size() - 1) % aStops.size() : (nAt + 1) % aStops.size();
    ::SetFocus(aStops[nNext]->hWnd);
}

BOOL CDialog::IsDialogMessage(const MSG* pMsg)
{
    // Only messages for the dialog or one of its direct children are handled; all others are
    // dispatched as usual.
    if (pMsg->hwnd != m_hWnd && GetParent(pMsg->hwnd) != m_hWnd)
        return FALSE;
    SItem* pFocus = FindItem(::GetFocus());
    if (pMsg->message == WM_KEYDOWN)
    {
        switch (static_cast<int>(pMsg->wParam))
        {
        case VK_TAB:
            // Reads Shift as it is when the message is handled, not when the key went down.
            MoveFocus((GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0);
            return TRUE;
        case VK_ESCAPE:
            // Escape acts as a Cancel button even when the template has no such control.
            SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            return TRUE;
        case VK_F1:
            SendMessage(WM_HELP, 0, 0);
            return TRUE;
        case VK_BACK:
            if (pFocus == nullptr || pFocus->control.eKind != EDialogControl::Edit)
                return FALSE;
            OnItemMessage(pFocus->hWnd, WM_CHAR, VK_BACK, 0);
            return TRUE;
        case VK_UP:
        case VK_DOWN:
            if (pFocus == nullptr || pFocus->control.eKind != EDialogControl::ListBox)
                return FALSE;
            // With no selection, the top visible row is chosen; otherwise the selection moves one
            // row, and SelectListRow ignores a move past either end.
            SelectListRow(*pFocus, pFocus->nCurSel == LB_ERR                 ? pFocus->nTopIndex
                                   : static_cast<int>(pMsg->wParam) == VK_UP ? pFocus->nCurSel - 1
                                                                             : pFocus->nCurSel + 1);
            return TRUE;
        case VK_SPACE:
            if (pFocus != nullptr && IsButton(pFocus->control.eKind))
                Press(*pFocus);
            // Space is swallowed, except in an edit, where the WM_CHAR that follows types it.
            return pFocus == nullptr || pFocus->control.eKind != EDialogControl::Edit ? TRUE : FALSE;
        case VK_RETURN:
        {
            // Enter on a focused push or owner-drawn button presses that button; on a check box,
            // an edit or nothing, it goes to the default button.
            if (pFocus != nullptr && pFocus->control.eKind != EDialogControl::Edit && IsButton(pFocus->control.eKind) &&
                pFocus->control.eKind != EDialogControl::CheckBox)
            {
                Press(*pFocus);
                return TRUE;
            }
            // The first enabled, visible default button in template order takes Enter.
            for (SItem& item : m_aItems)
                if (item.control.eKind == EDialogControl::DefaultButton && IsWindowEnabled(item.hWnd) &&
                    ::IsWindowVisible(item.hWnd))
                {
                    Press(item);
                    return TRUE;
                }
            // A hidden or disabled OK button cannot be pressed from the keyboard either.
            if (const SItem* pOk = FindItemById(IDOK);
                pOk == nullptr || (IsWindowEnabled(pOk->hWnd) && ::IsWindowVisible(pOk->hWnd)))
                SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            return TRUE;
        }
        default:
            return FALSE;
        }
    }
    if (pMsg->message == WM_CHAR)
    {
        if (pFocus != nullptr && pFocus->control.eKind == EDialogControl::Edit)
            OnItemMessage(pFocus->hWnd, WM_CHAR, pMsg->wParam, pMsg->lParam);
        // Characters are swallowed even with no edit focused, so they never reach other windows.
        return TRUE;
    }
    if (pMsg->message == WM_MOUSEWHEEL)
    {
        // Three rows a notch, away from the user scrolling down.
        SItem* pList = pFocus != nullptr && pFocus->control.eKind == EDialogControl::ListBox ? pFocus : nullptr;
        // With no list focused, the wheel scrolls the first list box in template order.
        for (SItem& item : m_aItems)
            if (pList == nullptr && item.control.eKind == EDialogControl::ListBox)
                pList = &item;
        // A notch is a delta of 120. Example: delta 240 moves the top up by 6 rows and delta -120
        // moves it down by 3, clamped by ScrollList.
        if (pList != nullptr)
            ScrollList(*pList,
                       pList->nTopIndex - 3 * static_cast<short>(HIWORD(static_cast<DWORD>(pMsg->wParam))) / 120);
        return TRUE;
    }
    if (pMsg->message == WM_MOUSEMOVE && pMsg->hwnd == m_hWnd)
    {
        // A control under the mouse that sets its own cursor is asked first; else the dialog
        // chooses, as on each move over a window, and the arrow is the cursor otherwise.
        const POINT pt{GET_X_LPARAM(pMsg->lParam), GET_Y_LPARAM(pMsg->lParam)};
        // ItemAt skips hidden, disabled and static controls, so the cursor is never set by those.
        const SItem* pUnder = ItemAt(pt);
        const bool bSetByControl = pUnder != nullptr && pUnder->pView != nullptr && pUnder->pView->OnDialogSetCursor();
        if (!bSetByControl &&
            SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(m_hWnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)) == FALSE)
            ::SetCursor(LoadCursor(nullptr, IDC_ARROW));
        // Every bound view hears each move in its own coordinates, whether or not the mouse is
        // over it.
        for (const SItem& item : m_aItems)
            if (item.pView != nullptr)
                item.pView->OnDialogMouseMove(POINT{pt.x - ItemClientRect(item).left, pt.y - ItemClientRect(item).top});
        return TRUE;
    }
    if (pMsg->message == WM_LBUTTONDOWN || pMsg->message == WM_LBUTTONUP)
    {
        POINT pt{GET_X_LPARAM(pMsg->lParam), GET_Y_LPARAM(pMsg->lParam)};
        // A child's coordinates are shifted into the dialog's client space, so OnMouse hit-tests
        // in one space.
        if (pMsg->hwnd != m_hWnd)
            if (const SItem* pFrom = FindItem(pMsg->hwnd); pFrom != nullptr)
                pt = POINT{pt.x + ItemClientRect(*pFrom).left, pt.y + ItemClientRect(*pFrom).top};
        // Worked out before OnMouse, which may change the controls' state.
        const bool bOnSurface = pMsg->hwnd == m_hWnd && ItemAt(pt) == nullptr;
        OnMouse(pMsg->message, pt, pMsg->time);
        // A release on the dialog's own surface, over no control, also reaches the dialog's handlers.
        return bOnSurface && pMsg->message == WM_LBUTTONUP ? FALSE : TRUE;
    }
    return FALSE;
}

void CDialog::OnMouse(UINT uMsg, POINT pt, DWORD dwTime)
{
    SItem* pItem = ItemAt(pt);
    if (uMsg == WM_LBUTTONDOWN)
    {
        // Remembers the control under the press; the release presses only that same control.
        m_hPressed = pItem != nullptr ? pItem->hWnd : nullptr;
        if (pItem != nullptr && pItem->control.bTabStop)
            ::SetFocus(pItem->hWnd);
        if (pItem != nullptr && pItem->control.eKind == EDialogControl::ListBox)
            PressListRow(*pItem, pItem->nTopIndex + (pt.y - ItemClientRect(*pItem).top) / ListRowPixels(), dwTime);
        return;
    }
    const HWND hPressed = m_hPressed;
    // Cleared on every release, so a release after a press elsewhere presses nothing.
    m_hPressed = nullptr;
    if (pItem != nullptr && pItem->hWnd == hPressed) // released over the control it was pressed on
        Press(*pItem);
}

void CDialog::DrawItem(HDC hDC, const SItem& item)
{
    if (!::IsWindowVisible(item.hWnd))
        return;
    const bool bEnabled = IsWindowEnabled(item.hWnd) != FALSE;
    const bool bFocus = ::GetFocus() == item.hWnd;
    const CString strText = WindowText(item.hWnd);
    COLORREF crText = bEnabled ? TEXT : TEXT_DISABLED;
    // The parent may recolour enabled static and check-box text through WM_CTLCOLORSTATIC; a
    // nonzero reply means it has set the DC's text colour.
    if (bEnabled && (item.control.eKind == EDialogControl::Static || item.control.eKind == EDialogControl::CheckBox) &&
        SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(hDC), reinterpret_cast<LPARAM>(item.hWnd)) != 0)
        crText = GetTextColor(hDC);
    RECT rc = ItemClientRect(item);
    // A bound view draws the whole control, and drawing by kind is skipped.
    if (item.pView != nullptr)
    {
        const DRAWITEMSTRUCT dis = ButtonDrawItem(hDC, item);
        item.pView->DrawItem(&dis);
        return;
    }
    switch (item.control.eKind)
    {
    case EDialogControl::Static:
        Text(hDC, strText, rc, crText, DT_LEFT | DT_WORDBREAK);
        break;
    case EDialogControl::PushButton:
    case EDialogControl::DefaultButton:
        Fill(hDC, rc, m_hPressed == item.hWnd ? FACE_PRESSED : FACE);
        Frame(hDC, rc, FRAME);
        if (item.control.eKind == EDialogControl::DefaultButton || bFocus)
            Frame(hDC, RECT{rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1}, FRAME);
        Text(hDC, strText, rc, crText, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        break;
    case EDialogControl::CheckBox:
    {
        // The box is at most 13 pixels square and is centred on the control's height, with the
        // label 4 pixels to its right.
        const int nBox = std::min<int>(rc.bottom - rc.top, 13);
        const RECT rcBox{rc.left, rc.top + (rc.bottom - rc.top - nBox) / 2, rc.left + nBox,
                         rc.top + (rc.bottom - rc.top + nBox) / 2};
        Fill(hDC, rcBox, FIELD);
        Frame(hDC, rcBox, FRAME);
        if (item.nCheck == BST_CHECKED)
            Fill(hDC, RECT{rcBox.left + 3, rcBox.top + 3, rcBox.right - 3, rcBox.bottom - 3}, FIELD_TEXT);
        Text(hDC, strText, RECT{rc.left + nBox + 4, rc.top, rc.right, rc.bottom}, crText,
             DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        break;
    }
    case EDialogControl::OwnerDrawButton:
    {
        DRAWITEMSTRUCT dis = ButtonDrawItem(hDC, item);
        SendMessage(WM_DRAWITEM, static_cast<WPARAM>(item.control.nId), reinterpret_cast<LPARAM>(&dis));
        break;
    }
    case EDialogControl::Edit:
        Fill(hDC, rc, FIELD);
        Frame(hDC, rc, bFocus ? FRAME : TEXT_DISABLED);
        // A trailing bar stands for the caret while the edit has focus.
        Text(hDC, strText + (bFocus ? CString("|") : CString()), RECT{rc.left + 3, rc.top, rc.right - 2, rc.bottom},
             FIELD_TEXT, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        break;
    case EDialogControl::ListBox:
    {
        // The parent may supply a brush through WM_CTLCOLORLISTBOX; a null reply keeps the field
        // colour.
        if (const auto hBrush = reinterpret_cast<HBRUSH>(
                SendMessage(WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(hDC), reinterpret_cast<LPARAM>(item.hWnd)));
            hBrush != nullptr)
            FillRect(hDC, &rc, hBrush);
        else
            Fill(hDC, rc, FIELD);
        Frame(hDC, rc, FRAME);
        // Measured on the paint DC, which DrawDialog has set to the dialog font, so it matches
        // ListRowPixels.
        const int nRowHeight = ListRowHeight(hDC);
        for (auto i = static_cast<std::size_t>(item.nTopIndex); i < item.aRows.size(); ++i)
        {
            const LONG nTop = rc.top + static_cast<LONG>(i - static_cast<std::size_t>(item.nTopIndex)) * nRowHeight;
            // Stops at the first row starting below the list, and the last row drawn is cut at the
            // list's bottom.
            if (nTop >= rc.bottom)
                break;
            DRAWITEMSTRUCT dis;
            dis.CtlType = ODT_LISTBOX;
            dis.CtlID = static_cast<UINT>(item.control.nId);
            dis.itemID = static_cast<UINT>(i);
            dis.itemState = static_cast<int>(i) == item.nCurSel ? ODS_SELECTED : 0;
            dis.hwndItem = item.hWnd;
            dis.hDC = hDC;
            dis.rcItem = RECT{rc.left + 1, nTop, rc.right - 1, std::min<LONG>(nTop + nRowHeight, rc.bottom)};
            // A WM_DRAWITEM handler that drew the row replies nonzero; a zero reply gets the
            // default text drawing.
            if (SendMessage(WM_DRAWITEM, static_cast<WPARAM>(item.control.nId), reinterpret_cast<LPARAM>(&dis)) == 0)
            {
                if (dis.itemState == ODS_SELECTED)
                    Fill(hDC, dis.rcItem, FACE);
                Text(hDC, item.aRows[i], RECT{dis.rcItem.left + 2, dis.rcItem.top, dis.rcItem.right, dis.rcItem.bottom},
                     dis.itemState == ODS_SELECTED ? TEXT : FIELD_TEXT, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
            }
        }
        break;
    }
    }
}

void CDialog::DrawDialog(HDC hDC)
{
    HGDIOBJ hOldFont = SelectObject(hDC, m_hFont);
    SetBkMode(hDC, TRANSPARENT);
    // The background goes first, then the controls in template order, so later controls paint over
    // earlier ones.
    OnEraseBkgnd(hDC);
    for (const SItem& item : m_aItems)
        DrawItem(hDC, item);
    SelectObject(hDC, hOldFont);
}

BOOL CDialog::OnEraseBkgnd(HDC hDC)
{
    // Fills and frames the whole client area; TRUE tells the caller the background is erased.
    Fill(hDC, RECT{0, 0, m_nWidth, m_nHeight}, BACKGROUND);
    Frame(hDC, RECT{0, 0, m_nWidth, m_nHeight}, FRAME);
    return TRUE;
}

RECT CDialog::ItemClientRect(const SItem& item)
{
    RECT rc; // the window table keeps a child's rectangle in its parent's client coordinates
    ::GetWindowRect(item.hWnd, &rc);
    return rc;
}

DRAWITEMSTRUCT CDialog::ButtonDrawItem(HDC hDC, const SItem& item) const
{
    // Drawn as pushed while the mouse holds it down, or when a bound view says it is pushed.
    const bool bPushed = m_hPressed == item.hWnd || (item.pView != nullptr && item.pView->IsPushed());
    DRAWITEMSTRUCT dis;
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = static_cast<UINT>(item.control.nId);
    dis.itemState = (bPushed ? ODS_SELECTED : 0) | (IsWindowEnabled(item.hWnd) ? 0 : ODS_DISABLED) |
                    (::GetFocus() == item.hWnd ? ODS_FOCUS : 0);
    dis.hwndItem = item.hWnd;
    dis.hDC = hDC;
    dis.rcItem = ItemClientRect(item);
    return dis;
}

bool CDialog::BindItem(int nID, IDialogItemView* pView)
{
    for (SItem& item : m_aItems)
        if (item.control.nId == nID)
        {
            // Only the first item with that ID is bound, and binding again replaces the view.
            item.pView = pView;
            return true;
        }
    return false;
}

void CDialog::PaintNow()
{
    // Before the run shows the dialog there is nothing on screen to bring up to date.
    if (m_bShown)
        Redraw();
}

void CDialog::Redraw()
{
    RECT rcClient;
    ::GetClientRect(m_hWnd, &rcClient);
    // The size is read from the client area on each redraw. An empty area skips both drawing and
    // the overlay update.
    m_nWidth = rcClient.right - rcClient.left;
    m_nHeight = rcClient.bottom - rcClient.top;
    m_aPixels.assign(static_cast<std::size_t>(m_nWidth) * static_cast<std::size_t>(m_nHeight), 0);
    if (m_aPixels.empty())
        return;
    HDC hDC = PixelsDC(m_aPixels, m_nWidth, m_nHeight);
    DrawDialog(hDC);
    DeleteDC(hDC);
    const int nBar = TitleBarHeight();
    // With a title bar, the image is nBar rows taller and holds the bar above the dialog's pixels.
    ShowWindowOverlay(m_hOverlayOwner, SWindowOverlay{m_hWnd, nBar > 0 ? TitledPixels(nBar) : m_aPixels, m_nWidth,
                                                      m_nHeight + nBar, OverlayPosition(nBar), nBar});
}

int CDialog::TitleBarHeight() const
{
    // A dialog shown in a window of its own has the window manager's title bar.
    return m_bTitleBar && m_hOverlayOwner != m_hWnd ? TITLE_BAR_HEIGHT : 0;
}

std::vector<DWORD> CDialog::TitledPixels(int nBar) const
{
    std::vector<DWORD> aPixels(static_cast<std::size_t>(m_nWidth) * static_cast<std::size_t>(nBar));
    HDC hDC = PixelsDC(aPixels, m_nWidth, nBar);
    // The caption font is three fifths of the bar: -20*3/5 = -12.
    HFONT hFont = CreateFont(-TITLE_BAR_HEIGHT * 3 / 5, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                             m_strFace.GetString());
    HGDIOBJ hOldFont = SelectObject(hDC, hFont);
    SetBkMode(hDC, TRANSPARENT);
    Fill(hDC, RECT{0, 0, m_nWidth, nBar}, TITLE_BAR);
    Text(hDC, m_strTitle, RECT{TITLE_INDENT, 0, m_nWidth - TITLE_INDENT, nBar}, TITLE_TEXT,
         DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    SelectObject(hDC, hOldFont);
    DeleteObject(hFont);
    DeleteDC(hDC);
    // Appends the client pixels under the bar rows; both are m_nWidth wide, so the rows line up.
    aPixels.insert(aPixels.end(), m_aPixels.begin(), m_aPixels.end());
    return aPixels;
}

POINT CDialog::OverlayPosition(int nBar) const
{
    if (m_hOverlayOwner == m_hWnd)
        return POINT{};
    RECT rcOwner;
    RECT rcDialog;
    ::GetWindowRect(m_hOverlayOwner, &rcOwner);
    ::GetWindowRect(m_hWnd, &rcDialog);
    // Places the image relative to the owner, raised by the bar so the bar sits above the client
    // area, and clamped to stay inside the owner. Example: owner 800 wide, dialog 300 wide at
    // offset 600: min(600, 500) = 500.
    const auto clamp = [](LONG n, LONG nSpace) { return std::max<LONG>(0, std::min(n, nSpace)); };
    return POINT{clamp(rcDialog.left - rcOwner.left, rcOwner.right - rcOwner.left - m_nWidth),
                 clamp(rcDialog.top - rcOwner.top - nBar, rcOwner.bottom - rcOwner.top - m_nHeight - nBar)};
}

const std::vector<DWORD>& CDialog::GetSurfacePixels(int* pWidth, int* pHeight) const
{
    *pWidth = m_nWidth;
    *pHeight = m_nHeight;
    // The pixels from the last Redraw, without the title bar; the next Redraw replaces them.
    return m_aPixels;
}

BOOL CBoundControl::SubclassDlgItem(UINT nID, CDialog* pParent)
{
    // Fails when no control has this ID; the handle is copied only after the view is bound.
    if (pParent == nullptr || !pParent->BindItem(static_cast<int>(nID), this))
        return FALSE;
    m_hWnd = pParent->GetDlgItem(static_cast<int>(nID));
    return TRUE;
}

CString CBoundControl::GetWindowText() const { return WindowText(m_hWnd); }
