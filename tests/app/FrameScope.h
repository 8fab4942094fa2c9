// A real main frame on the headless display for one test, and the pump that runs what is queued
// for the test's thread as the main loop would.
#pragma once

#include "fixtures/StartScreenAnswer.h"
#include "tests/app/GlobalState.h"

#include "app/MainFrame.h"
#include "platform/dx/DirectDraw.h"
#include "platform/window/Window.h"
#include "render/D3DEnum.h"
#include "render/TextureManager.h"

/// Runs what is queued for this thread, as the main loop would.
inline void Pump()
{
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
}

/// A frame on the display, started or not, for one test.
class CFrameScope
{
public:
    /// bShown puts the frames on the display (so that the input script counts them). Either way a full screen
    /// takes its display mode on the screen, as the program's adapter has it do.
    explicit CFrameScope(bool bStart, bool bShown = false)
    {
        StartDisplay();
        if (bShown)
            InstallSystemDisplayAdapter();
        else if (const CDisplayAdapter* pAdapter = LoadDisplayAdapter();
                 pAdapter != nullptr && pAdapter->pfnSetDisplayMode == nullptr)
        {
            m_withModes = *pAdapter;
            m_withModes.pfnSetWindowFullScreen = &SetWindowFullScreen;
            m_withModes.pfnSetDisplayMode = &SetWindowDisplayMode;
            SetDisplayAdapter(&m_withModes);
        }
        m_pFrame = new CMainFrame;
        m_bCreated = m_pFrame->LoadFrame(128) != FALSE;
        m_hWnd = m_pFrame->m_hWnd;
        if (bStart)
        {
            const CStartScreenAnswer answer(VORN_APP_FIXTURE_DIR "VornRes.dll");
            Pump();
        }
    }
    ~CFrameScope()
    {
        if (IsWindow(m_hWnd))
            m_pFrame->DestroyWindow();
        Pump();
        // The textures' pictures go with the program, as at its end: read from libraries of a
        // test's own folder, which goes too, they would stand for the next frame's pictures.
        DeleteAllTextures();
        FreeDriverList();
        g_hDDrawModule = nullptr;
        g_pfnDirectDrawCreate = nullptr;
        StopDisplay();
        ResetWidgetInputState();
    }
    CFrameScope(const CFrameScope&) = delete;
    CFrameScope& operator=(const CFrameScope&) = delete;

    CDisplayAdapterScope m_adapter{LoadDisplayAdapter()}; // put back when the frame has gone
    CDisplayAdapter m_withModes; // the adapter the test gave, whose full screen takes its mode on the screen
    bool m_bCreated = false;
    CMainFrame* m_pFrame = nullptr;
    HWND m_hWnd = nullptr;
};
