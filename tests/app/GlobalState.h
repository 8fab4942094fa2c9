// What a game leaves in the program's globals from one test to the next in one process.
#pragma once

#include "app/MainFrame.h"
#include "foundation/Settings.h"
#include "ui/GameWidgets.h"

/// The game's widgets outlive each frame: puts their input state back as at the program's start
/// (the control bar's memory of its last tip, the open menu, the mouse area's drags, pressed
/// buttons), and hides them at once as they were then (a panel a frame left up, such as the
/// overhead view's, would lie over the next frame's table).
inline void ResetWidgetInputState()
{
    g_controlBar.m_nLastTipMode = 0;
    CWidget::ClearMenuOpen();
    CWidget::SetHoveredWidget(nullptr);
    g_mouseArea.SetArmed(0);
    g_mouseArea.m_nRightDragActive = 0;
    for (CWidget* p = CWidget::GetFirst(); p != nullptr; p = p->GetNext())
    {
        p->m_bPressed = 0;
        p->m_nIdle = 1;
        p->m_nVisible = 0;
        p->ResetFadeState();
    }
}

/// What a run owes once at its start, owed again for one test and afterwards as it was found
/// (the hint to use the mouse).
class CRunStart
{
public:
    CRunStart() { CMainFrame::SetUseMouseHintOwed(true); }
    ~CRunStart() { CMainFrame::SetUseMouseHintOwed(m_bHintOwed); }
    CRunStart(const CRunStart&) = delete;
    CRunStart& operator=(const CRunStart&) = delete;

private:
    bool m_bHintOwed{CMainFrame::IsUseMouseHintOwed()};
};

/// Puts the live settings back, when it goes, as they were when it was made.
class CLiveSettingsRestore
{
public:
    CLiveSettingsRestore() = default;
    ~CLiveSettingsRestore() { g_Settings = m_saved; }
    CLiveSettingsRestore(const CLiveSettingsRestore&) = delete;
    CLiveSettingsRestore& operator=(const CLiveSettingsRestore&) = delete;

private:
    CSettings m_saved{g_Settings};
};
