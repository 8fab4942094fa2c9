// What showing a frame costs the process, every thread counted (the drawing thread's present: the back buffer
// copied to the primary, its rows compared with the frame before and converted on every core; the display thread's
// upload, scaling and present), per frame, on a screen of 1280 x 1024 and of 1920 x 1080: the 812 x 570 window,
// the full screen in the mode 800 x 600 scaled onto the screen (32 and 16 bits), and the window over the whole
// screen; each frame changed, and each frame the same as the one before (a game at rest). And the conversion
// alone on one core, 1:1 from XRGB and 5-6-5 surfaces and scaled from 800 x 600 to 1280 x 1024 and 1920 x 1080.
// Runs on SDL's dummy video driver unless another is set; on a real screen (SDL_VIDEODRIVER=x11 and DISPLAY of an
// Xvfb of the size named) the presents are paced to the screen's refreshes and only the screen's own size runs.
#include "platform/dx/DirectDraw.h"
#include "platform/dx/FrameConvert.h"
#include "platform/win32/Desktop.h"
#include "platform/window/Window.h"
#include "render/D3DEnum.h"
#include "render/D3DFramework.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace
{
/// What the frame is shown in.
enum EShownIn
{
    WINDOW,      // the game's 812 x 570 window
    MODE,        // the full screen in the mode 800 x 600, scaled onto the screen
    OVER_SCREEN, // a window over the whole screen, the frame at the screen's size
};

/// Waits until the display has drawn as many frames (a frame handed on no screen may be replaced before it).
void WaitForDrawn(HWND hWnd, int nDrawn)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (GetScreenDrawCount(hWnd) < nDrawn && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(50));
}

/// Arguments: where it shows (EShownIn), the frame's bits per pixel (a window has the desktop's 32), the screen's
/// width and height, and whether each frame changes.
void BM_ShowFrame(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    const auto eIn = static_cast<EShownIn>(state.range(0));
    const int nScreenWidth = static_cast<int>(state.range(2)), nScreenHeight = static_cast<int>(state.range(3));
    const bool bChanging = state.range(4) != 0;
    SDesktopInfo screen;
    if (!GetDesktopInfo(screen))
    {
        state.SkipWithError("no display");
        return;
    }
    if (!IsDisplayHeadless() && (screen.nWidth != nScreenWidth || screen.nHeight != nScreenHeight))
    {
        state.SkipWithError("another screen size");
        return;
    }
    const RECT rcOldDesktop = GetDesktopWindowRect();
    SetDesktopWindowRect(RECT{0, 0, nScreenWidth, nScreenHeight});
    CDisplayAdapter adapter = CDisplayAdapter::MakeSoftware(static_cast<DWORD>(nScreenWidth),
                                                            static_cast<DWORD>(nScreenHeight), 32, {SIZE{800, 600}});
    adapter.pfnWindowOutput = &GetWindowOutput;
    adapter.pfnSetWindowFullScreen = &SetWindowFullScreen;
    adapter.pfnSetDisplayMode = &SetWindowDisplayMode;
    const CDisplayAdapterScope scope(&adapter);
    SWindowDesc desc;
    desc.nClientWidth = eIn == WINDOW ? 812 : nScreenWidth;
    desc.nClientHeight = eIn == WINDOW ? 570 : nScreenHeight;
    desc.bFullScreen = eIn != WINDOW;
    HWND hWnd = CreateGameWindow(desc);
    if (hWnd == nullptr)
    {
        state.SkipWithError("no window");
        SetDesktopWindowRect(rcOldDesktop);
        return;
    }
    {
        CD3DFramework framework;
        DDSURFACEDESC2 mode;
        mode.dwWidth = 800;
        mode.dwHeight = 600;
        mode.ddpfPixelFormat = MakeRgbPixelFormat(static_cast<DWORD>(state.range(1)));
        const DWORD dwFlags = D3DFW_BACKBUFFER | D3DFW_ZBUFFER | (eIn == MODE ? D3DFW_FULLSCREEN : 0);
        if (framework.Initialize(hWnd, nullptr, &IID_IDirect3DRGBDevice, eIn == MODE ? &mode : nullptr, dwFlags) !=
            S_OK)
            state.SkipWithError("no framework");
        else
        {
            DDBLTFX fx;
            fx.dwSize = sizeof(fx);
            const RECT rcRow{0, 0, 64, 1};
            int nFrames = 0;
            const std::clock_t start = std::clock();
            for (auto _ : state)
            {
                // The first row in another colour: the comparison with the frame before stops at once.
                fx.dwFillColor = bChanging ? static_cast<DWORD>(nFrames) : 0u;
                framework.GetBackBuffer()->Blt(&rcRow, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
                benchmark::DoNotOptimize(framework.ShowFrame());
                ++nFrames;
                if (bChanging)
                    WaitForDrawn(hWnd, nFrames);
            }
            state.counters["all_threads_ms"] =
                1000.0 * static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC / static_cast<double>(nFrames);
        }
    }
    DestroyGameWindow(hWnd);
    SetDesktopWindowRect(rcOldDesktop);
}
void ShowFrameCases(benchmark::internal::Benchmark* pBenchmark)
{
    for (const auto& [nWidth, nHeight] : {std::pair{1280, 1024}, std::pair{1920, 1080}})
        for (const int nChanging : {1, 0})
        {
            pBenchmark->Args({WINDOW, 32, nWidth, nHeight, nChanging});
            pBenchmark->Args({MODE, 32, nWidth, nHeight, nChanging});
            pBenchmark->Args({MODE, 16, nWidth, nHeight, nChanging});
            pBenchmark->Args({OVER_SCREEN, 32, nWidth, nHeight, nChanging});
        }
}
BENCHMARK(BM_ShowFrame)
    ->ArgNames({"in", "bits", "screen_w", "screen_h", "changing"})
    ->Apply(ShowFrameCases)
    ->Unit(benchmark::kMillisecond);

/// Arguments: surface bits per pixel, output width and height.
void BM_ConvertFrame(benchmark::State& state)
{
    const SurfacePtr pSurface = CDirectDrawSurface::Create(
        800, 600, MakeRgbPixelFormat(static_cast<DWORD>(state.range(0))), DDSCAPS_OFFSCREENPLAIN);
    const int w = static_cast<int>(state.range(1)), h = static_cast<int>(state.range(2));
    std::vector<DWORD> aOut(static_cast<size_t>(w) * static_cast<size_t>(h));
    const RECT rcDest = FitFrame(800, 600, w, h);
    for (auto _ : state)
    {
        ConvertFrame(*pSurface, RECT{0, 0, 800, 600}, aOut.data(), w, h, rcDest);
        benchmark::DoNotOptimize(aOut.data());
    }
}
BENCHMARK(BM_ConvertFrame)
    ->ArgNames({"bits", "width", "height"})
    ->Args({32, 800, 600})
    ->Args({16, 800, 600})
    ->Args({32, 1280, 1024})
    ->Args({32, 1920, 1080})
    ->Unit(benchmark::kMillisecond);
} // namespace
