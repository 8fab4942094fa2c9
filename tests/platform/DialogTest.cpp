/*
 * Tests a text dialog template parser, the conversion from dialog units to pixels, and modal
 * dialogs built from that template. The DialogTest fixture writes the template as a dialog
 * resource into a library in a temporary folder, loads it as the resource handle, and creates a
 * popup owner whose procedure counts WM_CANCELMODE. Each test runs a CTestDialog through Run: the
 * callback in m_fnUser runs inside OnInitDialog and posts keys, characters and clicks, which the
 * modal loop delivers in order, so results are checked after DoModal returns. A posted WM_APP
 * calls m_fnShown once everything posted before it has been handled, and the dialog's vectors
 * record the commands and list notes it saw.
 */
#include "platform/mfc/Dialog.h"

#include "tests/fixtures/SolidFrame.h"

#include "platform/EnvScope.h"
#include "platform/GdiFixture.h"
#include "platform/TempFolder.h"
#include "platform/dx/DirectDraw.h"
#include "platform/mfc/AfxResource.h"
#include "platform/mfc/WinApp.h"
#include "platform/win32/Clock.h"
#include "platform/win32/Desktop.h"
#include "platform/win32/KeyState.h"
#include "platform/win32/Modules.h"
#include "platform/win32/ResourceLibrary.h"
#include "platform/win32/WindowOverlay.h"
#include "platform/window/Window.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Posted to a CTestDialog so that its WindowProc calls m_fnShown; because posted messages are
// handled in order, the call comes after every key or click posted before it.
constexpr UINT WM_APP = 0x8000;
constexpr UINT IDD_TEST = 130;
// No resource with this id is written by SetUp, so a dialog asking for it cannot find its
// template.
constexpr UINT IDD_MISSING = 131;
// These ids must match the numbers on the template's control lines; ItemRect looks controls up by
// them.
constexpr int IDC_NUMBER = 1000;
constexpr int IDC_CHECK = 1001;
constexpr int IDC_LIST = 1002;
constexpr int IDC_APPLY = 1003;
constexpr int IDC_NAME = 1004;

// One statement per line, with ';' starting a comment: the dialog's rectangle in dialog units, its
// caption and font, then one line per control with kind, id, x, y, width, height, optional quoted
// text and flags. The tab-stop controls, in line order, give the tab order the tests count on:
// number, check, list, name, Apply, OK, Cancel.
const char* const TEST_TEMPLATE = R"(; the test dialog
dialog 0 0 200 120
caption "Options"
font 8 "MS Sans Serif"
control static 65535 8 8 100 10 "Number of frames:"
control edit 1000 110 6 80 12 tabstop
control check 1001 8 24 120 10 "Show the lamps" tabstop
control listbox 1002 8 40 120 50 tabstop
control edit 1004 130 40 60 12 tabstop
control push 1003 130 60 60 14 "Apply" tabstop
control default 1 40 98 50 14 "OK" tabstop
control push 2 110 98 50 14 "Cancel" tabstop
)";

// Where a control of the test template lies in the dialog's client area, in pixels.
RECT ItemRect(int nID)
{
    // The template is parsed again on every call and its error ignored, since DialogTemplateTest
    // proves it parses; the font passed below must match the template's font line, or the
    // rectangles drift from the ones the dialog lays out.
    SDialogTemplate dialogTemplate;
    std::string strError;
    ParseDialogTemplate(TEST_TEMPLATE, dialogTemplate, strError);
    for (const SDialogControlTemplate& control : dialogTemplate.aControls)
        if (control.nId == nID)
            return DialogUnitsToPixels(control.rcUnits, DialogBaseUnits(8, "MS Sans Serif"));
    // An id not in the template gives an empty rectangle, so a click aimed at it lands at the
    // dialog's top-left corner.
    return RECT{};
}

// The template's bytes go into the resource as they are, with no terminator added.
std::vector<BYTE> Bytes(const std::string& text) { return std::vector<BYTE>(text.begin(), text.end()); }

TEST(DialogTemplateTest, ParsesWhatTheTemplateSays)
{
    SDialogTemplate dialogTemplate;
    std::string strError;
    ASSERT_TRUE(ParseDialogTemplate(TEST_TEMPLATE, dialogTemplate, strError)) << strError;
    // x 0 and y 0 make the dialog's width and height read the same as its right and bottom here.
    EXPECT_EQ((RECT{0, 0, 200, 120}), dialogTemplate.rcUnits);
    EXPECT_EQ("Options", dialogTemplate.strCaption);
    EXPECT_FALSE(dialogTemplate.bTitleBar); // shown only when the template says so
    EXPECT_EQ(8, dialogTemplate.nPointSize);
    ASSERT_EQ(8u, dialogTemplate.aControls.size());
    // The third control line is the check box: static, edit, then check.
    const SDialogControlTemplate& check = dialogTemplate.aControls[2];
    EXPECT_EQ(EDialogControl::CheckBox, check.eKind);
    EXPECT_EQ(IDC_CHECK, check.nId);
    // The line gives x 8, y 24, width 120, height 10; the parser stores right 8 + 120 = 128 and
    // bottom 24 + 10 = 34.
    EXPECT_EQ((RECT{8, 24, 128, 34}), check.rcUnits);
    EXPECT_EQ("Show the lamps", check.strText);
    EXPECT_TRUE(check.bTabStop);
    // Index 6 is the "control default 1" line, the OK button.
    EXPECT_EQ(EDialogControl::DefaultButton, dialogTemplate.aControls[6].eKind);
}

// Each broken text must be refused with an error that begins with the given words, so the end of a
// message may change without breaking the test.
TEST(DialogTemplateTest, RefusesBrokenTemplates)
{
    struct SCase
    {
        const char* szText;
        const char* szError;
    };
    const SCase aCases[] = {
        {"dialog 0 0 10 10\n", "the template has no font"},
        {"font 8 \"Arial\"\n", "line 1: the dialog line comes first"},
        {"", "the template has no dialog line"},
        {"dialog 0 0 10\nfont 8 \"Arial\"\n", "line 1: write the dialog once"},
        {"dialog 0 0 10 10\nfont 0 \"Arial\"\n", "line 2: write the font as"},
        {"dialog 0 0 10 10\nfont 8 \"Arial\ncontrol static 1 0 0 1 1\n", "line 2: a text in quotes is not closed"},
        {"dialog 0 0 10 10\nfont 8 \"Arial\"\ncontrol knob 1 0 0 1 1\n", "line 3: write a control as"},
        {"dialog 0 0 10 10\nfont 8 \"Arial\"\ncontrol push 70000 0 0 1 1\n", "line 3: write a control as"},
        {"dialog 0 0 10 10\nfont 8 \"Arial\"\ncontrol push 1 0 0 1 1 \"Go\" sticky\n", "line 3: unknown control flag"},
        {"dialog 0 0 10 10\nmenu 5\n", "line 2: unknown statement"},
        {"dialog 0 0 10 10\ntitlebar \"Go\"\n", "line 2: unknown statement"},
    };
    for (const SCase& c : aCases)
    {
        // The failing text is printed with any failed expectation, since the cases share one loop.
        SCOPED_TRACE(c.szText);
        SDialogTemplate dialogTemplate;
        std::string strError;
        // A font line is required, the dialog line must come first and only once with four
        // numbers, a zero point size is refused, an unclosed quote ends at its line, control
        // kinds, flags and statements must be known, and an id of 70000 is refused where the
        // static's 65535 is taken.
        EXPECT_FALSE(ParseDialogTemplate(c.szText, dialogTemplate, strError));
        // find returning 0 means the message starts with the expected words; a missing match
        // returns npos and fails.
        EXPECT_EQ(0u, strError.find(c.szError)) << strError;
    }
}

// Points to pixels as a dialog's font takes them: rounded half away from zero.
static_assert(MulDiv(8, 96, 72) == 11);
// -8 × 96 / 72 is -10.67, rounded away from zero to -11, the same size as the positive case.
static_assert(MulDiv(-8, 96, 72) == -11);
// Exact halves go away from zero: 0.5 becomes 1 and -0.5 becomes -1, whichever factor carries the
// sign.
static_assert(MulDiv(1, 1, 2) == 1 && MulDiv(-1, 1, 2) == -1 && MulDiv(1, -1, 2) == -1);
static_assert(MulDiv(100, 6, 4) == 150);
// A zero divisor, or a result beyond the int range such as 0x7FFFFFFF × 4, gives -1 instead of a
// value.
static_assert(MulDiv(5, 5, 0) == -1 && MulDiv(0x7FFFFFFF, 4, 1) == -1);

TEST(DialogTemplateTest, DialogUnitsFollowTheFontsAverageCharacter)
{
    // The bands below leave room for the metrics of whichever font the system picks for this name.
    const SIZE base8 = DialogBaseUnits(8, "MS Sans Serif");
    const SIZE base12 = DialogBaseUnits(12, "MS Sans Serif");
    // Liberation Sans at 8 points (11 pixels high) averages about 6 pixels a letter.
    EXPECT_GE(base8.cx, 5);
    EXPECT_LE(base8.cx, 7);
    EXPECT_GE(base8.cy, 11);
    EXPECT_LE(base8.cy, 15);
    // A larger point size must widen and heighten both base units.
    EXPECT_GT(base12.cx, base8.cx);
    EXPECT_GT(base12.cy, base8.cy);
    // The desktop's own dialog font is the 8-point one.
    const auto dwDesktop = static_cast<DWORD>(GetDialogBaseUnits());
    EXPECT_EQ(base8.cx, LOWORD(dwDesktop));
    EXPECT_EQ(base8.cy, HIWORD(dwDesktop));
    // Horizontal units are quarters and vertical units eighths of the base: 40 × 10 / 4 = 100 wide
    // and 40 × 10 / 8 = 50 high.
    EXPECT_EQ((RECT{0, 0, 100, 50}), DialogUnitsToPixels(RECT{0, 0, 40, 40}, SIZE{10, 10}));
    // Left 2 × 6 / 4 = 3, top 2 × 20 / 8 = 5, right 4 × 6 / 4 = 6, bottom 4 × 20 / 8 = 10.
    EXPECT_EQ((RECT{3, 5, 6, 10}), DialogUnitsToPixels(RECT{2, 2, 4, 4}, SIZE{6, 20}));
}

// A dialog whose OnInitDialog queues what the user does; the exchange reads the number and check box.
class CTestDialog : public CDialog
{
public:
    // The template id picks the resource from the library SetUp loads; a parent is the window the
    // dialog is shown over.
    explicit CTestDialog(UINT nID, CWnd* pParent = nullptr) : CDialog(nID, pParent) {}

    // Runs inside OnInitDialog after the list has its two rows; anything it posts waits until the
    // modal loop starts.
    std::function<void(CTestDialog&)> m_fnUser;
    // Called while OnCommand handles IDOK, before the base class ends the dialog, so the dialog
    // and its controls still exist.
    std::function<void()> m_fnOnOk;
    std::function<void()> m_fnShown; // run by WM_APP, once the dialog is on its surface
    bool m_bRefuseClose = false;     // a question that the close must not answer
    // The exchange puts these starting values into the controls when the dialog opens and reads
    // the controls back only when OK is accepted, so a refused or cancelled dialog leaves them as
    // they are.
    int m_nNumber = 7;
    int m_nCheck = BST_CHECKED;
    float m_fValue = 1.5f;
    // The low word of every WM_COMMAND's wParam, so buttons and list notifications both show up by
    // control id.
    std::vector<int> m_aCommands;
    std::vector<UINT> m_aListNotes; // the list's notification codes
    // Counts WM_DRAWITEM messages for list rows.
    int m_nDrawnRows = 0;

    // Only a key-down is posted; posting queues it behind earlier input, so the keys arrive in
    // call order.
    void Key(int nKey) const { ::PostMessage(m_hWnd, WM_KEYDOWN, static_cast<WPARAM>(nKey), 0); }
    void Type(const std::string& str) const
    {
        for (char c : str)
            ::PostMessage(m_hWnd, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(c)), 0);
    }
    // x and y are client coordinates of the dialog, packed by MAKELPARAM.
    void Click(UINT nMsg, int x, int y) const { ::PostMessage(m_hWnd, nMsg, MK_LBUTTON, MAKELPARAM(x, y)); }
    // A press and release at the middle of the control's rectangle, which counts as one click on
    // it.
    void ClickItem(int nID) const
    {
        const RECT rc = ItemRect(nID);
        Click(WM_LBUTTONDOWN, (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
        Click(WM_LBUTTONUP, (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    }

    BOOL OnInitDialog() override
    {
        // The base class runs first; returning TRUE below leaves the first focus to the dialog,
        // which the tests find on the number field.
        CDialog::OnInitDialog();
        ::SendMessage(GetDlgItem(IDC_LIST), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("First game"));
        ::SendMessage(GetDlgItem(IDC_LIST), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Second game"));
        if (m_fnUser)
            m_fnUser(*this);
        return TRUE;
    }
    void DoDataExchange(CDataExchange* pDX) override
    {
        // The number field is read as an int and the IDC_NAME field as a float; when reading back,
        // a value the exchange refuses keeps the dialog open.
        DDX_Text(pDX, IDC_NUMBER, m_nNumber);
        DDX_Check(pDX, IDC_CHECK, m_nCheck);
        DDX_Text(pDX, IDC_NAME, m_fValue);
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // Every command is recorded before the base class acts on it, including IDOK and IDCANCEL,
        // which end the dialog there.
        m_aCommands.push_back(LOWORD(static_cast<DWORD>(wParam)));
        if (LOWORD(static_cast<DWORD>(wParam)) == IDC_LIST)
            m_aListNotes.push_back(HIWORD(static_cast<DWORD>(wParam)));
        if (LOWORD(static_cast<DWORD>(wParam)) == IDOK && m_fnOnOk)
            m_fnOnOk();
        return CDialog::OnCommand(wParam, lParam);
    }
    void OnClose() override
    {
        // With m_bRefuseClose set, WM_CLOSE is swallowed and the dialog stays open.
        if (!m_bRefuseClose)
            CDialog::OnClose();
    }
    LRESULT WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam) override
    {
        // The message still goes on to the base class after m_fnShown runs.
        if (uMsg == WM_APP && m_fnShown)
            m_fnShown();
        // Only list-box rows are counted and answered here; other owner-drawn items go to the base
        // class.
        if (uMsg == WM_DRAWITEM && reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->CtlType == ODT_LISTBOX)
        {
            ++m_nDrawnRows;
            return FALSE; // the dialog's own row look
        }
        return CDialog::WindowProc(uMsg, wParam, lParam);
    }
};

/// How often the dialogs' owner was told to leave its modes (WM_CANCELMODE).
int s_nOwnerCancelModes = 0;

// Keeps the default handling, only counting each WM_CANCELMODE the owner receives.
LRESULT OwnerProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_CANCELMODE)
        ++s_nOwnerCancelModes;
    return DefWindowProc(hWnd, uMsg, wParam, lParam);
}

class DialogTest : public CGdiFixture
{
protected:
    void SetUp() override
    {
        CGdiFixture::SetUp();
        CResourceLibraryWriter writer;
        std::string strError;
        // The resource type is the dialog type id and the name IDD_TEST, language 0; the data is
        // the template text itself.
        ASSERT_TRUE(
            writer.Add(SResourceKey::Id(RT_DIALOG_ID), SResourceKey::Id(IDD_TEST), 0, Bytes(TEST_TEMPLATE), strError));
        ASSERT_TRUE(writer.WriteFile(m_folder.File("VornRes.dll"), strError)) << strError;
        m_hModule = LoadLibrary(m_folder.File("VornRes.dll").c_str());
        ASSERT_NE(nullptr, m_hModule);
        // CDialog takes its templates from this module, so a dialog created after this finds
        // IDD_TEST there.
        AfxSetResourceHandle(m_hModule);
        WNDCLASS wc;
        wc.lpfnWndProc = &OwnerProc;
        wc.lpszClassName = "DialogTestOwner";
        RegisterClass(&wc);
        m_hOwner =
            CreateWindowEx(0, "DialogTestOwner", "Owner", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
        // The CWnd only wraps the handle for use as a parent; TearDown clears it before the window
        // is destroyed.
        m_owner.m_hWnd = m_hOwner;
    }
    // Undoes SetUp in reverse: the owner is detached and destroyed, then the resource handle is
    // cleared before the library it points into is freed.
    void TearDown() override
    {
        m_owner.m_hWnd = nullptr;
        DestroyWindow(m_hOwner);
        AfxSetResourceHandle(nullptr);
        FreeLibrary(m_hModule);
        CGdiFixture::TearDown();
    }

    // The callback is stored before DoModal because OnInitDialog calls it; the dialog's result is
    // returned as DoModal gives it.
    INT_PTR Run(CTestDialog& dlg, std::function<void(CTestDialog&)> fnUser)
    {
        dlg.m_fnUser = std::move(fnUser);
        return dlg.DoModal();
    }

    // Holds the resource library written in SetUp.
    CTempFolder m_folder;
    HMODULE m_hModule = nullptr;
    HWND m_hOwner = nullptr;
    CWnd m_owner;
};

TEST_F(DialogTest, AMissingTemplateShowsNothing)
{
    CTestDialog dlg(IDD_MISSING, &m_owner);
    bool bInit = false;
    // Without a template DoModal returns -1 and OnInitDialog never runs.
    EXPECT_EQ(-1, Run(dlg, [&](CTestDialog&) { bInit = true; }));
    EXPECT_FALSE(bInit);
    // The owner is never left disabled when the dialog fails to open.
    EXPECT_TRUE(IsWindowEnabled(m_hOwner));
}

TEST_F(DialogTest, TheOwnerIsToldOnceToLeaveItsModesWhenTheDialogTakesOverFromIt)
{
    s_nOwnerCancelModes = 0;
    CTestDialog dlg(IDD_TEST, &m_owner);
    int nToldAtInit = -1;
    BOOL bEnabledAtInit = TRUE;
    Run(dlg,
        [&](CTestDialog& d)
        {
            // Recorded inside OnInitDialog: by then the owner has already been disabled and told
            // once to leave its modes.
            nToldAtInit = s_nOwnerCancelModes;
            bEnabledAtInit = IsWindowEnabled(m_hOwner);
            d.Key(VK_ESCAPE);
        });
    EXPECT_EQ(1, nToldAtInit);
    EXPECT_FALSE(bEnabledAtInit);
    EXPECT_TRUE(IsWindowEnabled(m_hOwner));
    // Enabling the owner again at the end adds no WM_CANCELMODE.
    EXPECT_EQ(1, s_nOwnerCancelModes) << "enabled again, it is told nothing";
    // A window disabled already is not told again.
    EnableWindow(m_hOwner, FALSE);
    EnableWindow(m_hOwner, FALSE);
    EnableWindow(m_hOwner, TRUE);
    // Two disables in a row and an enable add only one notice: only going from enabled to disabled
    // sends one.
    EXPECT_EQ(2, s_nOwnerCancelModes);
}

TEST_F(DialogTest, TypedNumberAndSpaceOnTheCheckBoxComeBackThroughEnter)
{
    CTestDialog dlg(IDD_TEST, &m_owner);
    bool bOwnerDisabled = false;
    const INT_PTR nResult = Run(dlg,
                                [&](CTestDialog& d)
                                {
                                    bOwnerDisabled = !IsWindowEnabled(m_hOwner);
                                    EXPECT_EQ("7", std::string(d.GetDlgItemText(IDC_NUMBER).GetString()));
                                    // The focus starts on the number; clear it and type 12.
                                    d.Key(VK_BACK);
                                    // Posted after the Backspace, so the field reads 12 once the
                                    // loop has handled them.
                                    d.Type("12");
                                    d.Key(VK_TAB);
                                    d.Key(VK_SPACE); // unchecks the check box
                                    // Return presses the default OK, whose exchange reads 12 and
                                    // the unchecked box into the members before the dialog ends.
                                    d.Key(VK_RETURN);
                                });
    EXPECT_TRUE(bOwnerDisabled);
    EXPECT_TRUE(IsWindowEnabled(m_hOwner));
    EXPECT_EQ(IDOK, nResult);
    EXPECT_EQ(12, dlg.m_nNumber);
    EXPECT_EQ(BST_UNCHECKED, dlg.m_nCheck);
    // The dialog's window is gone once DoModal returns.
    EXPECT_FALSE(IsWindow(dlg.m_hWnd));
}

TEST_F(DialogTest, ARefusedValueKeepsTheDialogOpen)
{
    struct SCase
    {
        const char* szNumber;
        const char* szValue;
        bool bTaken;
    };
    // The number must be a whole int, so trailing letters, an empty field and a value beyond int
    // are refused while -4 is taken; the value must be a finite float, so letters, 1e39, nan and
    // inf are refused while -2.25 is taken.
    const SCase aCases[] = {
        {"12x", "1", false}, {"", "1", false},    {"99999999999", "1", false},
        {"-4", "1", true},   {"3", "abc", false}, {"3", "1e39", false},
        {"3", "nan", false}, {"3", "inf", false}, {"3", "-2.25", true},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(std::string(c.szNumber) + " / " + c.szValue);
        CTestDialog dlg(IDD_TEST, &m_owner);
        const INT_PTR nResult = Run(dlg,
                                    [&](CTestDialog& d)
                                    {
                                        // Set directly, so the fields hold exactly the case's text
                                        // when Return asks for the exchange.
                                        d.SetDlgItemText(IDC_NUMBER, c.szNumber);
                                        d.SetDlgItemText(IDC_NAME, c.szValue);
                                        d.Key(VK_RETURN);
                                        ::PostMessage(d.m_hWnd, WM_USER, 0, 0); // seen only if the dialog stayed
                                        // A refused Return leaves the dialog open and this Escape
                                        // ends it with IDCANCEL; a taken Return has already ended
                                        // it with IDOK.
                                        d.Key(VK_ESCAPE);
                                    });
        EXPECT_EQ(c.bTaken ? IDOK : IDCANCEL, nResult);
        if (c.bTaken)
        {
            EXPECT_EQ(std::atoi(c.szNumber), dlg.m_nNumber);
            EXPECT_FLOAT_EQ(static_cast<float>(std::atof(c.szValue)), dlg.m_fValue);
        }
        else
            EXPECT_FLOAT_EQ(1.5f, dlg.m_fValue);
    }
}

TEST_F(DialogTest, KeysAndClicksReachTheRightControl)
{
    CTestDialog dlg(IDD_TEST, &m_owner);
    const INT_PTR nResult =
        Run(dlg,
            [&](CTestDialog& d)
            {
                // The mouse events are all posted, so they reach the dialog in this order after
                // OnInitDialog returns.
                d.ClickItem(IDC_APPLY); // pressed and released on the button: one click
                const RECT rc = ItemRect(IDC_APPLY);
                d.Click(WM_LBUTTONDOWN, rc.left + 2, rc.top + 2);
                d.Click(WM_LBUTTONUP, rc.right + 20, rc.bottom + 20); // released elsewhere: none
                const RECT rcList = ItemRect(IDC_LIST);
                // Only the click on a row sends a list command; the click below the rows and the
                // press released off Apply send none.
                d.Click(WM_LBUTTONDOWN, rcList.left + 4, rcList.bottom - 2); // below the rows: no selection
                d.Click(WM_LBUTTONDOWN, rcList.left + 4, rcList.top + 2);
                d.Key(VK_ESCAPE);
            });
    EXPECT_EQ(IDCANCEL, nResult);
    EXPECT_EQ((std::vector<int>{IDC_APPLY, IDC_LIST, IDCANCEL}), dlg.m_aCommands);
    // Cancel skips the read-back, so the member keeps its starting 7.
    EXPECT_EQ(7, dlg.m_nNumber); // cancelled: nothing read back
}

TEST_F(DialogTest, EnterPressesTheFocusedButtonElseTheDefault)
{
    struct SCase
    {
        int nTabs;
        int nCommand;
    };
    // Tab order: number, check, list, name, Apply, OK, Cancel.
    const SCase aCases[] = {{0, IDOK}, {4, IDC_APPLY}, {6, IDCANCEL}, {7, IDOK}};
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.nTabs);
        CTestDialog dlg(IDD_TEST, &m_owner);
        Run(dlg,
            [&](CTestDialog& d)
            {
                for (int i = 0; i < c.nTabs; ++i)
                    d.Key(VK_TAB);
                d.Key(VK_RETURN);
                // Closes the dialog when Enter pressed a button that leaves it open, such as
                // Apply.
                d.Key(VK_ESCAPE);
            });
        ASSERT_FALSE(dlg.m_aCommands.empty());
        // Only the first command matters: the Escape after it may add IDCANCEL.
        EXPECT_EQ(c.nCommand, dlg.m_aCommands.front());
    }
}

TEST_F(DialogTest, AQuitRequestEndsTheDialogAndReachesTheOuterLoop)
{
    CTestDialog dlg(IDD_TEST, &m_owner);
    // The quit request ends the modal loop with IDCANCEL instead of being consumed.
    EXPECT_EQ(IDCANCEL, Run(dlg, [](CTestDialog&) { PostQuitMessage(3); }));
    MSG msg;
    // The WM_QUIT is posted again for the caller's loop, keeping the exit code 3.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(WM_QUIT, msg.message);
    EXPECT_EQ(3u, msg.wParam);
}

TEST_F(DialogTest, TheOwnersCloseEndsTheDialogFirstAndThenReachesTheOwnerUnlessTheDialogRefusesIt)
{
    struct SCase
    {
        const char* szName;
        bool bOwned;       // shown over the owner, else in a window of its own
        bool bRefuses;     // a question that the close must not answer
        INT_PTR nResult;   // after the close, Enter is pressed
        bool bOwnerClosed; // the owner gets the close once the dialog has gone
    };
    // The close request is posted to the owner before Enter, so with an owned dialog the close
    // reaches the dialog first: it cancels the dialog and then goes on to the owner; a refused
    // close does neither, and Enter gives OK. A dialog with no parent still holds the main window
    // disabled, and the close goes nowhere.
    const SCase aCases[] = {
        {"over its owner: its Cancel, then the owner's close", true, false, IDCANCEL, true},
        {"a question: the close answers nothing", true, true, IDOK, false},
        {"in a window of its own: the main window is held and takes no close", false, false, IDOK, false},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        CWinApp app;
        // The main window is the owner even when the dialog is given no parent.
        app.m_pMainWnd = &m_owner;
        CTestDialog dlg(IDD_TEST, c.bOwned ? &m_owner : nullptr);
        dlg.m_bRefuseClose = c.bRefuses;
        bool bHeld = false;
        // Runs from the WM_APP that OnInitDialog posts, so the dialog is already up and the main
        // window disabled.
        dlg.m_fnShown = [&]
        {
            bHeld = !IsWindowEnabled(m_hOwner);
            PostCloseRequest(m_hOwner);
            dlg.Key(VK_RETURN);
        };
        EXPECT_EQ(c.nResult, Run(dlg, [](CTestDialog& d) { ::PostMessage(d.m_hWnd, WM_APP, 0, 0); }));
        EXPECT_TRUE(bHeld) << "the main window takes no input while the dialog runs";
        EXPECT_TRUE(IsWindowEnabled(m_hOwner));
        MSG msg;
        // Whether the owner's WM_CLOSE was passed on is read from the owner's queue, removing it.
        EXPECT_EQ(c.bOwnerClosed, PeekMessage(&msg, m_hOwner, WM_CLOSE, WM_CLOSE, PM_REMOVE) != FALSE);
        // Cleared so the application object left at the end of the case does not keep pointing at
        // the fixture's owner.
        app.m_pMainWnd = nullptr;
    }
}

TEST_F(DialogTest, TheDialogDrawsItselfOnItsOwnSurface)
{
    CTestDialog dlg(IDD_TEST, &m_owner);
    Run(dlg,
        [](CTestDialog& d)
        {
            ::SendMessage(d.GetDlgItem(IDC_LIST), LB_SETCURSEL, 1, 0);
            d.Key(VK_TAB);
            // Tab moves from the number field to the check box, which is not a button, so Enter
            // presses the default OK.
            d.Key(VK_RETURN);
        });
    int nWidth = 0;
    int nHeight = 0;
    // The dialog keeps its surface after DoModal has returned; each pixel is 0x00RRGGBB.
    const std::vector<DWORD>& aPixels = dlg.GetSurfacePixels(&nWidth, &nHeight);
    const SIZE base = DialogBaseUnits(8, "MS Sans Serif");
    // The width and height follow the template's 200 by 120 units: quarters of the base width and
    // eighths of the base height, as in DialogUnitsToPixels.
    EXPECT_EQ(200 * base.cx / 4, nWidth);
    EXPECT_EQ(120 * base.cy / 8, nHeight);
    ASSERT_EQ(static_cast<std::size_t>(nWidth) * static_cast<std::size_t>(nHeight), aPixels.size());
    // At least one list row went through WM_DRAWITEM while the dialog drew.
    EXPECT_GT(dlg.m_nDrawnRows, 0);
    MakeTarget(static_cast<DWORD>(nWidth), static_cast<DWORD>(nHeight));
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x)
        {
            const DWORD dw = aPixels[static_cast<std::size_t>(y * nWidth + x)];
            // Red is taken from bits 16 to 23, green from bits 8 to 15 and blue from the low byte.
            SetPixel(m_hDC, x, y, RGB((dw >> 16) & 0xFF, (dw >> 8) & 0xFF, dw & 0xFF));
        }
    // The edit fields are light, the background dark, and the Apply button carries text.
    const RECT rcApply = ItemRect(IDC_APPLY);
    EXPECT_FALSE(Ink(Pixel(rcApply.left + 3, rcApply.top + 3), &rcApply).Empty());
    SaveFrame();
}

// The display shows the dialog over its owner's last frame and the input script's keys, clicks and
// wheel on the owner reach the dialog, in the dialog's own coordinates.
TEST_F(DialogTest, TheScriptDrivesADialogShownOverItsOwner)
{
    // Stopped first so that the display started below runs this test's script.
    StopDisplay();
    std::filesystem::create_directories(VORN_TEST_OUTPUT_DIR);
    const SIZE base = DialogBaseUnits(8, "MS Sans Serif");
    // The dialog is centred in the game window, which the checks below find to be 800 by 600.
    const POINT ptDialog{(800 - 200 * base.cx / 4) / 2, (600 - 120 * base.cy / 8) / 2};
    const RECT rcCheck = ItemRect(IDC_CHECK);
    // In the owner's coordinates: 4 pixels into the check box and halfway down it, which unchecks
    // it.
    const std::string strClick = std::to_string(ptDialog.x + rcCheck.left + 4) + " " +
                                 std::to_string(ptDialog.y + (rcCheck.top + rcCheck.bottom) / 2) + "\n";
    // Every entry waits for the first dialog: Backspace and 42 replace the 7 in the focused number
    // field, the click unchecks the box, two wheel notches scroll the list, the screen is saved as
    // a PNG, and Return presses OK.
    m_folder.Write("script.txt", "dialog 1 key press Backspace\n"
                                 "dialog 1 text 42\n"
                                 "dialog 1 mouse down left " +
                                     strClick + "dialog 1 mouse up left " + strClick +
                                     "dialog 1 wheel -2\ndialog 1 png " +
                                     (std::filesystem::path(VORN_TEST_OUTPUT_DIR) / "DialogOverOwner.png").string() +
                                     "\ndialog 1 key press Return\n");
    // Set before StartDisplay and kept until the end of the test.
    const CEnvScope script("VORN_INPUT_SCRIPT", m_folder.File("script.txt").c_str());
    ASSERT_TRUE(StartDisplay());
    const HWND hGame = CreateGameWindow(SWindowDesc{});
    ASSERT_NE(nullptr, hGame);
    CWnd game;
    game.m_hWnd = hGame;
    CTestDialog dlg(IDD_TEST, &game);
    std::vector<DWORD> aShown;
    int nWidth = 0;
    int nHeight = 0;
    dlg.m_fnUser = [](CTestDialog& d)
    {
        // Sixteen more rows after the two OnInitDialog adds, so the list is long enough to scroll.
        for (int i = 0; i < 16; ++i)
            ::SendMessage(d.GetDlgItem(IDC_LIST), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Saved game"));
        ::PostMessage(d.m_hWnd, WM_APP, 0, 0);
    };
    dlg.m_fnShown = [&]
    {
        // The owner's frame comes once the dialog is shown: the dialog counts as shown with it.
        ShowSolidFrame(hGame, 0x00C02020);
    };
    LRESULT nTop = -1;
    dlg.m_fnOnOk = [&]
    {
        // Runs before the base class ends the dialog, so the picture still has the dialog over the
        // owner's frame and the list keeps its scroll position.
        ReadWindowPixels(hGame, aShown, &nWidth, &nHeight);
        nTop = ::SendMessage(dlg.GetDlgItem(IDC_LIST), LB_GETTOPINDEX, 0, 0);
    };
    EXPECT_EQ(IDOK, dlg.DoModal());
    // Two notches of three rows each take the top row from 0 to 6.
    EXPECT_EQ(6, nTop) << "two notches of the wheel, three rows each";
    EXPECT_EQ(42, dlg.m_nNumber);
    EXPECT_EQ(BST_UNCHECKED, dlg.m_nCheck);
    ASSERT_EQ(800, nWidth);
    ASSERT_EQ(600, nHeight);
    // Pixel (10, 0) lies outside the centred dialog.
    EXPECT_EQ(0x00C02020u, aShown[10]); // the owner's frame around the dialog
    const RECT rcApply = ItemRect(IDC_APPLY);
    // One pixel inside Apply's top-left corner, in the window's coordinates, belongs to the
    // dialog, not the owner's colour.
    EXPECT_NE(0x00C02020u,
              aShown[static_cast<std::size_t>((ptDialog.y + rcApply.top + 1) * 800 + ptDialog.x + rcApply.left + 1)]);
    // No overlay is left on the game window once the dialog has ended.
    EXPECT_TRUE(GetWindowOverlays(hGame).empty());
    // Detached before the window is destroyed, as in TearDown.
    game.m_hWnd = nullptr;
    DestroyGameWindow(hGame);
    StopDisplay();
}
} // namespace

namespace
{
// A list longer than its box: LB_SETTOPINDEX, a selection set by the program, the wheel and the
// arrow keys scroll it, never past its first row or its last full page; a click picks the row shown
// under the mouse.
TEST_F(DialogTest, ListsScrollWithTheWheelTheKeysAndTheSelection)
{
    CTestDialog dlg(IDD_TEST, &m_owner);
    const RECT rcList = ItemRect(IDC_LIST);
    std::vector<std::pair<int, int>> aSeen; // top index and selection after each step
    // The list is looked up each time because the dialog's window exists only while DoModal runs.
    const auto list = [&] { return dlg.GetDlgItem(IDC_LIST); };
    const auto note = [&]
    {
        aSeen.emplace_back(static_cast<int>(::SendMessage(list(), LB_GETTOPINDEX, 0, 0)),
                           static_cast<int>(::SendMessage(list(), LB_GETCURSEL, 0, 0)));
    };
    // Each WM_APP posted below records one step once the input before it has been handled.
    dlg.m_fnShown = note;
    const auto wheel = [&](int nNotches)
    {
        ::PostMessage(dlg.m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(static_cast<short>(nNotches * 120))),
                      0);
        ::PostMessage(dlg.m_hWnd, WM_APP, 0, 0);
    };
    Run(dlg,
        [&](CTestDialog& d)
        {
            ::SendMessage(list(), LB_RESETCONTENT, 0, 0);
            for (int i = 0; i < 18; ++i)
                ::SendMessage(list(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Saved game"));
            ::SetFocus(list());
            ::SendMessage(list(), LB_SETTOPINDEX, 100, 0); // out of range: refused
            note();
            ::SendMessage(list(), LB_SETTOPINDEX, 17, 0); // beyond the last page: the last page
            note();
            ::SendMessage(list(), LB_SETCURSEL, 2, 0); // a selection above the top comes into view
            note();
            // From top 2, three rows down gives top 5 while the selection stays on row 2.
            wheel(-1);                                                // three rows down
            d.Click(WM_LBUTTONDOWN, rcList.left + 4, rcList.top + 2); // the first row shown
            ::PostMessage(d.m_hWnd, WM_APP, 0, 0);
            // From row 5 at the top, Up selects row 4, above the top, which scrolls the top to 4.
            d.Key(VK_UP); // above the top: scrolls
            ::PostMessage(d.m_hWnd, WM_APP, 0, 0);
            // Six rows up from top 4 would pass the first row, so the top stops at 0.
            wheel(2); // back to the first row
            d.Click(WM_LBUTTONDOWN, rcList.left + 4, rcList.top + 2);
            ::PostMessage(d.m_hWnd, WM_APP, 0, 0);
            d.Key(VK_ESCAPE);
        });
    // Three direct notes and five through WM_APP.
    ASSERT_EQ(8u, aSeen.size());
    const int nLastTop = aSeen[1].first;
    EXPECT_GT(nLastTop, 10) << "a few rows fit the box";
    EXPECT_LT(nLastTop, 18);
    const std::vector<std::pair<int, int>> aExpected = {{0, -1}, {nLastTop, -1}, {2, 2}, {5, 2},
                                                        {5, 5},  {4, 4},         {0, 4}, {0, 0}};
    EXPECT_EQ(aExpected, aSeen);
    // Only the two clicks and the Up key send list commands; the selection set by the program
    // sends none.
    EXPECT_EQ((std::vector<int>{IDC_LIST, IDC_LIST, IDC_LIST, IDCANCEL}), dlg.m_aCommands);
}

TEST_F(DialogTest, ASecondPressOnTheSameRowSoonAfterIsADoubleClick)
{
    // The presses are timed when they happen, not when the dialog gets to them: all of them are
    // taken only after the last, yet the waits between them decide.
    CTestClockScope clock(1000);
    // The test clock starts at 1000 and only moves when Advance is called.
    CTestDialog dlg(IDD_TEST, &m_owner);
    const RECT rcList = ItemRect(IDC_LIST);
    const int x = rcList.left + 4;
    Run(dlg,
        [&](CTestDialog& d)
        {
            const struct
            {
                DWORD dwWait;
                int y;
            } aPresses[] = {
                {0, rcList.top + 2},                   // selects the first row
                {DOUBLE_CLICK_MS, rcList.top + 2},     // a double click, at the longest wait
                {0, rcList.top + 2},                   // a third press starts anew
                {DOUBLE_CLICK_MS + 1, rcList.top + 2}, // too late for a double click
                {0, rcList.bottom - 2},                // below the rows: no row, no double click
                {0, rcList.bottom - 2},
            };
            for (const auto& press : aPresses)
            {
                clock.Advance(press.dwWait);
                d.Click(WM_LBUTTONDOWN, x, press.y);
                d.Click(WM_LBUTTONUP, x, press.y);
            }
            // Well after every press, to show that the posting times, not the handling time,
            // decide.
            clock.Advance(10 * DOUBLE_CLICK_MS); // the dialog is slow to read them
            d.Key(VK_ESCAPE);
        });
    EXPECT_EQ((std::vector<UINT>{LBN_SELCHANGE, LBN_DBLCLK}), dlg.m_aListNotes);
}
} // namespace
