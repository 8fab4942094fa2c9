// A started frame of the game's own art on a headless screen of a given size, the window filling
// it as the full-screen command leaves it, or placed for the display the settings ask for: what a
// player sees on that screen, read pixel by pixel.
#pragma once

#include "tests/app/AppFolder.h"
#include "tests/app/FrameScope.h"
#include "tests/app/GameArtLibraries.h"

#include "app/MainFrame.h"
#include "foundation/Settings.h"
#include "gameflow/GameFlow.h"
#include "platform/dx/DirectDraw.h"
#include "platform/win32/CrtRandom.h"
#include "platform/win32/Desktop.h"
#include "platform/window/Window.h"
#include "render/D3DFramework.h"
#include "ui/IntroSequence.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

/// The screen the frames of FrameWholeTest are drawn on.
inline constexpr SIZE WHOLE_FRAME_SCREEN{800, 600};

/// A frame of the game's art on a screen of the size at nBits, an eight-ball game, started at once
/// or, with bStart false, once the test has prepared the folder or the display adapter.
class CWholeFrame
{
public:
    explicit CWholeFrame(DWORD dwBits, SIZE screen = WHOLE_FRAME_SCREEN, bool bStart = true)
        : m_screen(screen), m_dwBits(dwBits)
    {
        // The sprites' pictures lie in the data folder.
        for (const char* szFile : {"star.tga", "bubble.tga"})
            std::filesystem::copy_file(std::string(VORN_GAME_DIR) + "/" + szFile, m_app.Folder().File(szFile));
        g_Settings.SetDefaults();
        g_Settings.m_nGameType = 8;
        OfferModes({screen});
        if (bStart)
            Start();
    }
    ~CWholeFrame()
    {
        Close();
        g_nGameMode = 0;
    }
    CWholeFrame(const CWholeFrame&) = delete;
    CWholeFrame& operator=(const CWholeFrame&) = delete;

    /// A new frame over the same folder, the art listed anew, the frame before gone; whether its game started.
    bool Start()
    {
        Close();
        // The display the frame before stopped starts again, over a screen of this size.
        EXPECT_TRUE(StartDisplay());
        SetDesktopWindowRect(RECT{0, 0, m_screen.cx, m_screen.cy});
        m_art.emplace();
        m_pAdapterScope = std::make_unique<CDisplayAdapterScope>(&m_adapter);
        m_pScope = std::make_unique<CFrameScope>(true);
        return m_pScope->m_bCreated && Frame().IsGameStarted();
    }
    /// The frame goes, and the art it drew with.
    void Close()
    {
        m_pScope.reset();
        m_pAdapterScope.reset();
        m_art.reset();
    }
    /// The display the next start takes.
    CDisplayAdapter& Adapter() { return m_adapter; }
    /// The display the next start takes offers display modes of these sizes, at 16 and 32 bits.
    void OfferModes(const std::vector<SIZE>& aSizes)
    {
        m_adapter = CDisplayAdapter::MakeSoftware(m_screen.cx, m_screen.cy, m_dwBits, aSizes);
        m_adapter.pfnWindowOutput = &GetWindowOutput;
    }
    const CTempFolder& Folder() const { return m_app.Folder(); }

    /// The window over the whole screen, the game at rest, seen from the default camera.
    bool FillTheScreen()
    {
        g_Settings.m_nFullScreen = 1;
        if (!ChangeToTheSettingsDisplay())
            return false;
        SFlowCamera& camera = Frame().GetGameFlow().Camera();
        camera.vPosition = camera.vLookAt; // the flow's camera not placed: the default one
        return true;
    }
    /// The environment made again for the display the settings ask for, with the window placed
    /// for it, the game at rest past the intro.
    bool ChangeToTheSettingsDisplay()
    {
        if (!m_pScope->m_bCreated || !Frame().IsGameStarted())
            return false;
        // As the full-screen command does it: no second change while the window is placed.
        g_b3DReady = FALSE;
        const HRESULT hr = Frame().Change3DEnvironment(m_pScope->m_hWnd);
        g_b3DReady = TRUE;
        g_IntroSequence.Finish(); // the game rests past the intro
        g_nGameMode = 0;
        return hr == S_OK;
    }
    CMainFrame& Frame() { return *m_pScope->m_pFrame; }
    HWND Window() const { return m_pScope->m_hWnd; }

    /// The pixels of the frame a tick draws; bSameFlicker: the lamps flicker the same way each time.
    std::vector<DWORD> Tick(bool bSameFlicker = true)
    {
        if (bSameFlicker)
            CrtSrand(11);
        EXPECT_TRUE(Frame().OnFrame());
        std::vector<DWORD> aPixels;
        int nWidth = 0, nHeight = 0;
        EXPECT_TRUE(ReadWindowPixels(m_pScope->m_hWnd, aPixels, &nWidth, &nHeight));
        EXPECT_EQ(m_screen.cx, nWidth);
        EXPECT_EQ(m_screen.cy, nHeight);
        return aPixels;
    }
    bool SavePng(const std::string& strName) const
    {
        const std::filesystem::path dir = VORN_TEST_OUTPUT_DIR;
        std::filesystem::create_directories(dir);
        return SaveWindowPng(m_pScope->m_hWnd, (dir / strName).string());
    }

private:
    const CLiveSettingsRestore m_settings;
    const CAppFolder m_app;
    std::optional<CGameArtLibraries> m_art;
    SIZE m_screen;
    DWORD m_dwBits;
    CDisplayAdapter m_adapter;
    std::unique_ptr<CDisplayAdapterScope> m_pAdapterScope;
    std::unique_ptr<CFrameScope> m_pScope;
};
