// What a game leaves in the program's globals from one test to the next in one process.
#pragma once

#include "app/MainFrame.h"
#include "foundation/Folders.h"
#include "foundation/LibraryLists.h"
#include "foundation/Settings.h"
#include "gameflow/TableSets.h"
#include "platform/win32/Files.h"
#include "platform/win32/Version.h"
#include "render/D3DEnum.h"
#include "render/TextureManager.h"
#include "render/TextureSet.h"
#include "ui/GameWidgets.h"
#include "ui/HotSpot.h"

/// The game's widgets outlive each frame: puts their input state back as at the program's start
/// (the control bar's memory of its last tip, the open menu, the mouse area's drags, pressed
/// buttons, the hot spot last entered, whose tooltip the bar draws until another is entered, and
/// the command a press left pending), and hides them at once as they were then (a panel a frame
/// left up, such as the overhead view's, would lie over the next frame's table).
inline void ResetWidgetInputState()
{
    g_controlBar.m_nLastTipMode = 0;
    CWidget::ClearMenuOpen();
    CWidget::SetHoveredWidget(nullptr);
    g_mouseArea.SetArmed(0);
    g_mouseArea.m_nRightDragActive = 0;
    if (CHotSpot* pActive = CHotSpot::GetActive(); pActive != nullptr)
        pActive->m_nHovered = 0;
    CHotSpot::ClearActive();
    CHotSpot::s_nPendingCommand = -1;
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

/// Puts a global back, when it goes, as it was when it was made.
template <class T> class CGlobalRestore
{
public:
    explicit CGlobalRestore(T& global) : m_global(global), m_saved(global) {}
    ~CGlobalRestore() { m_global = m_saved; }
    CGlobalRestore(const CGlobalRestore&) = delete;
    CGlobalRestore& operator=(const CGlobalRestore&) = delete;

private:
    T& m_global;
    const T m_saved;
};

/// Puts the live settings back, when it goes, as they were when it was made.
class CLiveSettingsRestore : public CGlobalRestore<CSettings>
{
public:
    CLiveSettingsRestore() : CGlobalRestore(g_Settings) {}
};

/// What the program's start in this process sets beyond its window, put back when it goes: the live
/// settings it loads, the felt's colour taken from them, the table sets and ball sets read from its
/// program folder's libraries (a frame made afterwards would draw with the start's cloth and sets),
/// the library lists it fills, the display's drivers it lists and the DirectDraw module it takes,
/// and the program file's path and version with the folders found from them.
class CProgramStartRestore
{
public:
    CProgramStartRestore() = default;
    ~CProgramStartRestore()
    {
        FreeDriverList();
        SetProgramFileVersion(0, 0);
        OverrideProgramFilePath("");
        FindDataFolder();
        InitIniFilePath();
    }
    CProgramStartRestore(const CProgramStartRestore&) = delete;
    CProgramStartRestore& operator=(const CProgramStartRestore&) = delete;

private:
    const CLiveSettingsRestore m_settings;
    const CGlobalRestore<COLORREF> m_clothColor{g_crClothColor};
    const CGlobalRestore<CTableSetList> m_tableSets{g_tableSets};
    const CGlobalRestore<CTextureSet> m_ballSets{g_textureSet};
    const CGlobalRestore<CStringArray> m_artworkLibraries{g_astrArtworkLibraries};
    const CGlobalRestore<CStringArray> m_ballSetLibraries{g_astrBallSetLibraries};
    const CGlobalRestore<CDisplayAdapter*> m_ddrawModule{g_hDDrawModule};
    const CGlobalRestore<DirectDrawCreateFn> m_ddrawCreate{g_pfnDirectDrawCreate};
};
