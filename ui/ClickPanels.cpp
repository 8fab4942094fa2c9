/*
 * Two kinds of widget that turn mouse input into posted commands. A CTextWidget is a click panel
 * with two loaded pictures: the first shows normally and the second while the cursor is over it.
 * Build loads both and sizes the screen rectangle from the first, LoadImages picks between them by
 * the hover flag, and a press posts the panel's command once until the button is released. A
 * CPanelWidget loads and draws nothing: its rectangle is AREA_EVERYWHERE, and each button press,
 * release and drag posts an area command carrying the client point packed by PackPoint.
 */
#include "ui/ClickPanels.h"

#include "ui/SoftSpot.h"

namespace
{
/// The area's rectangle: far past any screen, so that every point hits it.
constexpr RECT AREA_EVERYWHERE{-3000, -3000, 6000, 6000};

/// A client point as the commands carry it: x in the low word, y in the high word, 16 bits each.
LPARAM PackPoint(LONG x, LONG y)
{
    // Each coordinate is cut to 16 bits, so a negative one wraps: x = 100, y = 200 gives
    // 0x00C80064, and x = -5 fills the low word with 0xFFFB.
    return static_cast<LPARAM>(static_cast<DWORD>(static_cast<WORD>(x)) |
                               (static_cast<DWORD>(static_cast<WORD>(y)) << 16));
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Click panels

CTextWidget::CTextWidget(int nCommand) : CWidget(2, 0), m_nCommand(nCommand) {}

BOOL CTextWidget::LoadImages(const CString& /*strName*/, const RECT* /*pRect*/, int /*nFlag*/)
{
    // The parameters are ignored and the picture depends only on the hover flag, so the mouse
    // handlers call this to switch pictures after changing that flag.
    m_pCurrentImage = m_nHovered ? m_pSurface2.get() : m_pSurface1.get();
    return TRUE;
}

void CTextWidget::ReleaseSurfaces()
{
    ReleaseSoftSpotTexture();
    m_pCurrentImage = nullptr;
    CWidget::ReleaseSurfaces();
}

BOOL CTextWidget::CreateFromNames(const CStringArray& names, const RECT* pRect)
{
    return Build(names.GetSize() > 0 ? names[0] : CString(), names.GetSize() > 1 ? names[1] : CString(), pRect);
}

BOOL CTextWidget::Create(const RECT* pRect)
{
    // Cleared first, so a failed Build leaves Draw with nothing to blit.
    m_pCurrentImage = nullptr;
    if (!Build(m_strImageName, m_strSecondImageName, pRect))
        return FALSE;
    return LoadImages(m_strImageName, &m_rcLayout, 0);
}

BOOL CTextWidget::Build(const CString& strName, const CString& strSecondName, const RECT* pRect)
{
    m_strImageName = strName;
    m_strSecondImageName = strSecondName;
    if (pRect != nullptr)
        m_rcLayout = *pRect;
    // The names and layout are stored before this check, so an empty first name fails before any
    // surface loads but a later Create can retry with what was stored.
    if (strName.IsEmpty())
        return FALSE;
    m_pSurface1 = LoadTextureSurface(strName, 0, 0);
    if (m_pSurface1 == nullptr)
        return FALSE;
    m_pSurface2 = LoadTextureSurface(strSecondName, 0, 0);
    if (m_pSurface2 == nullptr)
        return FALSE;
    // The hit rectangle starts at the origin with the first picture's size until PlaceInRect moves
    // it; the hovered picture is drawn from the same corner.
    m_rcScreen = RECT{0, 0, static_cast<LONG>(m_pSurface1->GetWidth()), static_cast<LONG>(m_pSurface1->GetHeight())};
    m_pCurrentImage = m_pSurface1.get();
    m_nLoaded = 1;
    return TRUE;
}

void CTextWidget::Draw(int /*nFlag*/)
{
    if (m_pCurrentImage == nullptr)
        return;
    LONG nShift = 0;
    // A panel placed at the left edge is drawn CLICK_PANEL_EDGE_SHIFT to the right, and one at the
    // right edge as far to the left; the hit rectangle does not move with it.
    if (m_nPlacement & PLACE_LEFT)
        nShift = CLICK_PANEL_EDGE_SHIFT;
    else if (m_nPlacement & PLACE_RIGHT)
        nShift = -CLICK_PANEL_EDGE_SHIFT;
    BlitToFrame(m_pCurrentImage, m_rcScreen.left + nShift, m_rcScreen.top);
}

void CTextWidget::Show()
{
    m_bPressed = 0;
    CWidget::Show();
    LoadImages(m_strImageName, &m_rcLayout, 0);
    PlaceInRect(m_nPlacement, m_rcLayout);
    m_nFadeState = FADE_SHOWING;
    m_nIdle = 1;
    m_nVisible = 1;
}

void CTextWidget::Hide()
{
    m_bPressed = 0;
    CWidget::Hide();
    m_nFadeState = FADE_HIDING;
    m_nIdle = 0;
    m_nVisible = 0;
}

void CTextWidget::OnLButtonDown(LONG /*x*/, LONG /*y*/)
{
    // m_bPressed makes a held button post its command once; a release, Show or Hide clears it.
    if (!m_nVisible || m_bPressed)
        return;
    PostPanelCommand(m_nCommand, 0);
    m_bPressed = 1;
}

void CTextWidget::OnLButtonUp(LONG /*x*/, LONG /*y*/) { m_bPressed = 0; }

void CTextWidget::OnMouseMove(LONG x, LONG y)
{
    // A half-open test: a point on the right or bottom edge counts as outside the panel.
    m_nHovered = x >= m_rcScreen.left && x < m_rcScreen.right && y >= m_rcScreen.top && y < m_rcScreen.bottom;
    LoadImages(m_strImageName, nullptr, 0);
}

void CTextWidget::OnMouseLeave()
{
    m_nHovered = 0;
    LoadImages(m_strImageName, nullptr, 0);
}

// ---------------------------------------------------------------------------------------------
// The mouse area

CPanelWidget::CPanelWidget(int nParameter) : CWidget(2, 0), m_nParameter(nParameter) {}

BOOL CPanelWidget::LoadImages(const CString& /*strName*/, const RECT* /*pRect*/, int /*nFlag*/)
{
    m_rcScreen = AREA_EVERYWHERE;
    m_nVisible = 1;
    return TRUE;
}

BOOL CPanelWidget::CreateFromNames(const CStringArray& names, const RECT* pRect)
{
    return Build(names.GetSize() > 0 ? names[0] : CString(), names.GetSize() > 1 ? names[1] : CString(), pRect);
}

BOOL CPanelWidget::Create(const RECT* pRect) { return LoadImages(m_strImageName, pRect, 0); }

BOOL CPanelWidget::Build(const CString& strName, const CString& strSecondName, const RECT* pRect)
{
    m_strImageName = strName;
    m_strName = strSecondName;
    if (pRect != nullptr)
        m_rcLayout = *pRect;
    // No surface is loaded, so the area always succeeds and covers every point.
    m_rcScreen = AREA_EVERYWHERE;
    m_nFadeState = FADE_SHOWING;
    m_bPressed = 0;
    m_nIdle = 1;
    m_nVisible = 1;
    return TRUE;
}

// Nothing is drawn; the area only takes input.
void CPanelWidget::Draw(int /*nFlag*/) { m_nVisible = 1; }

void CPanelWidget::Show()
{
    CWidget::Show();
    // The area keeps the rectangle that reaches past every screen: a smaller one would lose the
    // clicks of a full screen wider or taller than 1000 pixels.
    m_rcScreen = AREA_EVERYWHERE;
    m_nFadeState = FADE_SHOWING;
    m_bPressed = 0;
    m_nIdle = 1;
    m_nVisible = 1;
}

void CPanelWidget::Hide()
{
    CWidget::Hide();
    m_bPressed = 0;
    m_nRightDragActive = 0;
    m_nFadeState = FADE_HIDING;
    m_nIdle = 1;
    m_nVisible = 1;
}

// Placement and moves are ignored, so the rectangle stays AREA_EVERYWHERE.
void CPanelWidget::PlaceInRect(int /*nFlags*/, RECT /*rc*/) {}

void CPanelWidget::MoveTo(float /*x*/, float /*y*/) {}

void CPanelWidget::OnLButtonDown(LONG x, LONG y)
{
    if (!m_nVisible || m_bPressed || m_nArmed)
        return;
    PostPanelCommand(CMD_AREA_LEFT_DOWN, PackPoint(x, y));
    m_bPressed = 1;
}

// The release is posted whenever the area is visible, whether or not it was pressed, and it clears
// both press flags.
void CPanelWidget::OnLButtonUp(LONG x, LONG y)
{
    if (!m_nVisible)
        return;
    m_bPressed = 0;
    m_nArmed = 0;
    PostPanelCommand(CMD_AREA_LEFT_UP, PackPoint(x, y));
}

void CPanelWidget::OnRButtonDown(LONG x, LONG y)
{
    if (!m_nVisible || m_bPressed || m_nRightDragActive)
        return;
    PostPanelCommand(CMD_AREA_RIGHT_DOWN, PackPoint(x, y));
}

void CPanelWidget::OnRButtonUp(LONG x, LONG y)
{
    if (!m_nVisible)
        return;
    m_nRightDragActive = 0;
    m_nRightDragState = 0;
    PostPanelCommand(CMD_AREA_RIGHT_UP, PackPoint(x, y));
}

void CPanelWidget::OnMouseMove(LONG x, LONG y)
{
    if (!m_nVisible)
        return;
    if (m_bPressed && m_nArmed)
        PostPanelCommand(CMD_AREA_LEFT_DRAG, PackPoint(x, y));
    if (m_nRightDragActive)
        PostPanelCommand(CMD_AREA_RIGHT_DRAG, PackPoint(x, y));
}

void CPanelWidget::OnMouseLeave()
{
    m_nLeaveWord = 0;
    LoadImages(m_strImageName, nullptr, 0);
}
