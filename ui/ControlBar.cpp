/*
 * The bottom control bar is a base picture with a power fill, an English marker over the cue ball,
 * a player lamp, the opponent's skill plate, timed tips and a five-row pop-up menu, each drawn
 * from its own item surface over the base. BuildBar loads the base pictures through Build, then
 * one surface for each item from name 4 onward. A press inside the English circle, and drags
 * there, post the offset from the cue ball's centre. A release opens the menu from its button,
 * runs a row's command while the menu is open, and posts any lamp command the press left pending
 * in CHotSpot::s_nPendingCommand. The main frame sets the tip mode and the power.
 */
#include "ui/ControlBar.h"

#include "platform/win32/Clock.h"
#include "platform/win32/DebugLog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// The two player lamps, mask indices 1 and 2.
constexpr SHotSpotDesc BAR_TABLE[] = {{0, 0, 0, 0, 0}, {1, CMD_LAMPS, 0, 0, 0}, {2, CMD_LAMPS, 0, 1, 0}};

bool InRect(const RECT& rc, LONG x, LONG y) { return x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom; }

// Normal and hover pictures of the pop-up rows, top to bottom.
constexpr EBarItem ROW_ITEMS[5][2] = {{BAR_MENU_NORMAL, BAR_MENU_HOVER},
                                      {BAR_NEW_GAME_NORMAL, BAR_NEW_GAME_HOVER},
                                      {BAR_OPTIONS_NORMAL, BAR_OPTIONS_HOVER},
                                      {BAR_RULES_NORMAL, BAR_RULES_HOVER},
                                      {BAR_EXIT_NORMAL, BAR_EXIT_HOVER}};
// What a release on a pop-up row posts while the menu is open; row 1 only closes it.
constexpr int ROW_COMMANDS[5] = {-1, CMD_MENU_NEW_GAME, CMD_MENU_OPTIONS, CMD_MENU_RULES, CMD_MENU_EXIT};
} // namespace

// Level 5 gives BAR_NAME_SCHMOE; 0, a negative level or anything past 9 gives -1, and Draw then
// shows no plate.
int SkillPlate(int nLevel)
{
    if (nLevel >= 1 && nLevel <= 3)
        return BAR_NAME_SCRUB;
    if (nLevel >= 4 && nLevel <= 6)
        return BAR_NAME_SCHMOE;
    if (nLevel >= 7 && nLevel <= 9)
        return BAR_NAME_SHARK;
    return -1;
}

CListWidget::CListWidget() = default;

std::span<const SHotSpotDesc> CListWidget::Table() const { return BAR_TABLE; }

void CListWidget::ReleaseSurfaces()
{
    for (SurfacePtr& p : m_apItems)
        p.reset();
    CWidgetType3::ReleaseSurfaces();
}

BOOL CListWidget::CreateFromNames(const CStringArray& names, const RECT* pRect) { return BuildBar(names, pRect); }

BOOL CListWidget::Create(const RECT* pRect)
{
    CStringArray names;
    // Rebuilds the name list in the order BuildBar reads it: the four base pictures at 0 to 3,
    // then the items from 4.
    for (const CString& str : {m_strImageName, m_strPressedImage, m_strMaskImage, m_strTooltipImage})
        names.Add(str);
    for (const CString& str : m_astrItems)
        names.Add(str);
    if (!BuildBar(names, pRect))
        return FALSE;
    return LoadImages(m_strImageName, &m_rcLayout, 0);
}

BOOL CListWidget::BuildBar(const CStringArray& names, const RECT* pRect)
{
    // The counter starts at 3 so that, with the step in OnMouseMove, the fifth move inside the
    // circle during a press is the first to post.
    m_nMoveCounter = 3;
    ClearMenuOpen();
    m_nInputLocked = 0;
    m_nTipShown = 1;
    m_nFurther = 0;
    m_nTipMode = 0;
    m_dwTipModeTime = 0;
    m_nLamp = 1;
    m_ptEnglish = POINT{0, 0};
    m_dPower = 0.5;
    m_nHoveredElement = -1;
    // A name past the list's end reads as an empty string.
    const auto name = [&names](int i) { return i < names.GetSize() ? names[i] : CString(); };
    for (int i = 0; i < BAR_ITEM_COUNT; ++i)
        m_astrItems[static_cast<std::size_t>(i)] = name(4 + i);
    if (!Build(name(0), name(1), name(2), name(3), pRect, Table()))
        return FALSE;
    for (int i = 0; i < BAR_ITEM_COUNT; ++i)
    {
        SurfacePtr& p = m_apItems[static_cast<std::size_t>(i)];
        p = LoadTextureSurface(m_astrItems[static_cast<std::size_t>(i)], 0, 0);
        if (p == nullptr)
            return FALSE;
    }
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// State the main frame sets

void CListWidget::SetMode(int nMode)
{
    // A mode equal to the one saved when the menu opened or a tip timed out is ignored, so that
    // tip does not come back.
    if (nMode == m_nLastTipMode)
        return;
    // The tip's clock restarts only when the mode changes; setting the same mode again keeps its
    // start time.
    if (nMode != m_nTipMode)
        m_dwTipModeTime = timeGetTime();
    if (nMode == 0)
        m_nTipShown = 0;
    m_nTipMode = nMode;
}

double CListWidget::SetValue(double dPower)
{
    // NaN becomes 0 and any other value is held to 0..1: 1.7 gives 1.0, and -0.2 gives 0.0.
    m_dPower = std::isnan(dPower) ? 0.0 : std::clamp(dPower, 0.0, 1.0);
    return m_dPower;
}

// Takes coordinates relative to the bar, as its callers pass them, and returns the first element
// whose rectangle holds the point, or -1.
int CListWidget::ElementAt(LONG x, LONG y)
{
    // While the menu is open its rows lie over the elements 0 and 2: the rows a player sees win.
    if (IsMenuOpen())
    {
        for (int i = BAR_ELEMENT_FIRST_ROW; i < BAR_ELEMENT_COUNT; ++i)
        {
            if (InRect(BAR_ELEMENTS[i], x, y))
                return i;
        }
    }
    for (int i = 0; i < BAR_ELEMENT_COUNT; ++i)
    {
        if (InRect(BAR_ELEMENTS[i], x, y))
            return i;
    }
    return -1;
}

int CListWidget::HitElement(LONG x, LONG y) const
{
    // Takes screen coordinates and returns the index counted from the menu button, so the button
    // itself gives 0; -1 when no element holds the point.
    for (int i = BAR_ELEMENT_MENU_BUTTON; i < BAR_ELEMENT_COUNT; ++i)
    {
        if (InRect(BAR_ELEMENTS[i], x - m_rcScreen.left, y - m_rcScreen.top))
            return i - BAR_ELEMENT_MENU_BUTTON;
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Mouse

void CListWidget::MoveEnglish(LONG dx, LONG dy)
{
    m_ptEnglish = POINT{dx, dy};
    PostPanelCommand(CMD_ENGLISH_X, dx);
    PostPanelCommand(CMD_ENGLISH_Y, dy);
}

void CListWidget::OnLButtonDown(LONG x, LONG y)
{
    if (!m_nVisible || m_nInputLocked || m_bPressed)
        return;
    // The offset from the cue ball's centre, in screen coordinates; only a press within
    // BAR_ENGLISH_RADIUS moves the marker.
    const LONG dx = x - (m_rcScreen.left + BAR_CUE_BALL_CENTRE.x);
    const LONG dy = y - (m_rcScreen.top + BAR_CUE_BALL_CENTRE.y);
    if (std::hypot(static_cast<double>(dx), static_cast<double>(dy)) < BAR_ENGLISH_RADIUS)
        MoveEnglish(dx, dy);
    // The lamps are push buttons: their command goes on release; the press takes the lamp under it.
    HoverHotSpots(x - m_rcScreen.left, y - m_rcScreen.top);
    CHotSpot* pActive = CHotSpot::GetActive();
    if (pActive != nullptr && pActive->m_pOwner == this)
    {
        // Clearing first leaves only the lamp just pressed in its pushed state.
        ClearPushStates();
        pActive->m_nState = 1;
        // The command waits here until OnLButtonUp posts it and resets this to -1.
        CHotSpot::s_nPendingCommand = pActive->m_desc.nCommand;
    }
    Recompose();
    m_bPressed = 1;
}

void CListWidget::OnMouseMove(LONG x, LONG y)
{
    if (!m_nVisible || m_nInputLocked)
        return;
    const LONG rx = x - m_rcScreen.left, ry = y - m_rcScreen.top;
    const LONG dx = rx - BAR_CUE_BALL_CENTRE.x, dy = ry - BAR_CUE_BALL_CENTRE.y;
    if (m_bPressed && std::hypot(static_cast<double>(dx), static_cast<double>(dy)) < BAR_ENGLISH_RADIUS)
    {
        // A drag follows every fifth move inside the circle.
        if (m_nMoveCounter < 0)
        {
            // Reset to one less than the stride because the decrement below also runs on this
            // move, so the next post comes BAR_MOVE_STRIDE moves later.
            m_nMoveCounter = BAR_MOVE_STRIDE - 1;
            MoveEnglish(dx, dy);
        }
        --m_nMoveCounter;
    }
    // The log names each element the cursor comes onto, once the bar has taken it as hovered.
    if (const int nElement = ElementAt(rx, ry); nElement != m_nHoveredElement)
    {
        m_nHoveredElement = nElement;
        if (nElement >= 0)
        {
            char szLine[64];
            std::snprintf(szLine, sizeof szLine, "Widgets: bar element %d under the cursor\n", nElement);
            OutputDebugString(szLine);
        }
    }
    HoverHotSpots(rx, ry);
}

void CListWidget::OnLButtonUp(LONG x, LONG y)
{
    if (!m_nVisible)
        return;
    m_bPressed = 0;
    m_nInputLocked = 0;
    const LONG rx = x - m_rcScreen.left, ry = y - m_rcScreen.top;
    const int nElement = ElementAt(rx, ry);
    if (nElement == BAR_ELEMENT_MENU_BUTTON && !IsMenuOpen())
    {
        PostPanelCommand(CMD_MENU_OPENED, 0);
        SetMenuOpen(TRUE);
        // The tip mode is saved and cleared while the menu is open, and SetMode then ignores that
        // saved mode.
        m_nLastTipMode = m_nTipMode;
        m_nTipMode = 0;
        m_nTipShown = 0;
    }
    else if (nElement >= BAR_ELEMENT_FIRST_ROW && IsMenuOpen())
    {
        ClearMenuOpen();
        // Row elements map into ROW_COMMANDS from BAR_ELEMENT_FIRST_ROW: the first row's -1 only
        // closes the menu, and the second row posts CMD_MENU_NEW_GAME.
        if (const int nCommand = ROW_COMMANDS[nElement - BAR_ELEMENT_FIRST_ROW]; nCommand >= 0)
            PostPanelCommand(nCommand, 0);
    }
    if (CHotSpot::s_nPendingCommand != -1)
    {
        PostPanelCommand(CHotSpot::s_nPendingCommand, 0);
        CHotSpot::s_nPendingCommand = -1;
        ClearPushStates();
        Recompose();
    }
}

// ---------------------------------------------------------------------------------------------
// Drawing

void CListWidget::DrawItem(int nItem, LONG x, LONG y, const RECT* pSource)
{
    BlitToFrame(m_apItems[static_cast<std::size_t>(nItem)].get(), m_rcScreen.left + x, m_rcScreen.top + y, pSource);
}

void CListWidget::Draw(int /*nFlag*/)
{
    // A tip clears at the first frame after its time, however late that frame comes.
    if (m_nTipMode != 0 && timeGetTime() - m_dwTipModeTime > BAR_TIP_MS)
    {
        m_nLastTipMode = m_nTipMode;
        m_nTipMode = 0;
    }
    if (!m_nVisible)
        return;
    BlitToFrame(m_pSurface1.get(), m_rcScreen.left, m_rcScreen.top);
    // The fill is cut from the item's left side: power 0.5 draws half of BAR_POWER_WIDTH, and
    // power 0 draws nothing.
    const auto nFill = static_cast<LONG>(m_dPower * BAR_POWER_WIDTH);
    if (nFill > 0)
    {
        const RECT rcFill{0, 0, nFill, BAR_POWER_HEIGHT};
        DrawItem(BAR_POWER, BAR_POWER_AT.x, BAR_POWER_AT.y, &rcFill);
    }
    // The marker's corner sits BAR_ENGLISH_MARKER_OFFSET up and to the left of the cue ball's
    // centre, moved by the stored English offset.
    DrawItem(BAR_ENGLISH, BAR_CUE_BALL_CENTRE.x - BAR_ENGLISH_MARKER_OFFSET + m_ptEnglish.x,
             BAR_CUE_BALL_CENTRE.y - BAR_ENGLISH_MARKER_OFFSET + m_ptEnglish.y);
    DrawItem(m_nLamp == 2 ? BAR_LAMP2 : BAR_LAMP1, BAR_LAMP_AT.x, BAR_LAMP_AT.y);
    if (const int nPlate = SkillPlate(m_nOpponentLevel); nPlate >= 0)
        DrawItem(nPlate, BAR_NAME_AT.x, BAR_NAME_AT.y);
    if (m_nHoveredElement == BAR_ELEMENT_MENU_BUTTON && !IsMenuOpen())
        DrawItem(BAR_MENU_HOVER, BAR_ELEMENTS[BAR_ELEMENT_MENU_BUTTON].left, BAR_ELEMENTS[BAR_ELEMENT_MENU_BUTTON].top);
    static constexpr int TIP_ITEMS[] = {-1, BAR_TIP, BAR_TIP_CALL, BAR_TIP_3D, BAR_TIP_HAND};
    // Tip modes 1 to 4 each pick a picture; 0 and any other value draw none.
    if (m_nTipMode > 0 && m_nTipMode < 5)
        DrawItem(TIP_ITEMS[m_nTipMode], BAR_TIP_AT.x, BAR_TIP_AT.y);
    if (IsMenuOpen())
    {
        for (int i = 0; i < 5; ++i)
        {
            const RECT& rc = BAR_ELEMENTS[BAR_ELEMENT_FIRST_ROW + i];
            // Each row shows its hover picture only while the cursor is on that row's element.
            DrawItem(ROW_ITEMS[i][m_nHoveredElement == BAR_ELEMENT_FIRST_ROW + i ? 1 : 0], rc.left, rc.top);
        }
    }
    DrawTooltip(false); // the lamps' tooltips, hovered or not
}
