/*
 * Defines the game's widget objects in the widget list's order, plus three helpers over them. One
 * places every widget after a rebuild, one hides the corner panels and side bars, and one also
 * closes the control bar's pop-up menu before a dialog.
 */
#include "ui/GameWidgets.h"

#include "foundation/GlobalOrder.h"

#include <initializer_list>

// Built in this order, which is the widget list's.
VORN_GLOBAL_ROW(GLOBAL_ROW_WIDGETS) CWidgetType2 g_mainPanel;
VORN_GLOBAL_ROW(GLOBAL_ROW_WIDGETS) CWidgetType3 g_secondPanel;
VORN_GLOBAL_ROW(GLOBAL_ROW_WIDGETS) CSliderWidget g_leftBar;
VORN_GLOBAL_ROW(GLOBAL_ROW_WIDGETS) CSliderWidget2 g_rightBar;
VORN_GLOBAL_ROW(GLOBAL_ROW_WIDGETS) CPanelWidget g_mouseArea(60);
VORN_GLOBAL_ROW(GLOBAL_ROW_WIDGETS) CTextWidget g_webPanel(42);
VORN_GLOBAL_ROW(GLOBAL_ROW_WIDGETS) CTextWidget g_creditsPanel(44);
VORN_GLOBAL_ROW(GLOBAL_ROW_WIDGETS) CTextWidget g_commentsPanel(43);
VORN_GLOBAL_ROW(GLOBAL_ROW_WIDGETS) CTextWidget g_topPanel(59);
VORN_GLOBAL_ROW(GLOBAL_ROW_WIDGETS) CTextWidget g_pausedPanel(60);
VORN_GLOBAL_ROW(GLOBAL_ROW_WIDGETS) CListWidget g_controlBar;
VORN_GLOBAL_ROW_BUILT(GLOBAL_ROW_WIDGETS);

void PlaceGameWidgets(const RECT& rcClient)
{
    // The second panel is not placed by a rebuild; the mouse area's placement does nothing.
    const struct
    {
        CWidget* pWidget;
        int nFlags;
    } places[] = {{&g_mainPanel, PLACE_BOTTOM | PLACE_HCENTRE},    {&g_leftBar, PLACE_VCENTRE | PLACE_LEFT},
                  {&g_rightBar, PLACE_VCENTRE | PLACE_RIGHT},      {&g_mouseArea, 0},
                  {&g_webPanel, PLACE_TOP | PLACE_LEFT},           {&g_creditsPanel, PLACE_TOP | PLACE_HCENTRE},
                  {&g_commentsPanel, PLACE_TOP | PLACE_RIGHT},     {&g_topPanel, PLACE_TOP | PLACE_HCENTRE},
                  {&g_pausedPanel, PLACE_VCENTRE | PLACE_HCENTRE}, {&g_controlBar, PLACE_BOTTOM | PLACE_HCENTRE}};
    // The control bar and the main panel share PLACE_BOTTOM | PLACE_HCENTRE, so both are placed at
    // the bottom centre of the same rectangle.
    for (const auto& place : places)
        place.pWidget->PlaceInRect(place.nFlags, rcClient);
}

void HideCornerPanelsAndBars()
{
    // Only visible widgets are hidden, so Hide never runs on a widget that is already away.
    for (CWidget* pWidget :
         std::initializer_list<CWidget*>{&g_webPanel, &g_creditsPanel, &g_commentsPanel, &g_leftBar, &g_rightBar})
        if (pWidget->IsVisible())
            pWidget->Hide();
}

bool PutWidgetsAwayForDialog()
{
    // The menu state is read before it is cleared, so the result tells the caller whether the menu
    // was open.
    const bool bMenuWasOpen = CWidget::IsMenuOpen() != FALSE;
    CWidget::ClearMenuOpen();
    HideCornerPanelsAndBars();
    return bMenuWasOpen;
}
