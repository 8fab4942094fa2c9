// The display the settings ask for, on the real frame with the game's own art on a 1024 x 768
// screen: "FullScreen" takes the screen in a display mode: the one "Mode" names when the device
// offers it and it is at least the game's least screen of 800 x 600, else 800 x 600 at 32 bits
// (the default names none); the game's screen and window are the mode's size, the frame is drawn
// at it and the display scales it onto the whole screen; leaving the mode gives the desktop its
// size back. A device without such a mode, or "FullScreen" off, gives a window; "Triple Buffer" is
// switched off where the device cannot have it.
#include "tests/app/WholeFrame.h"

#include "app/MainFrame.h"
#include "foundation/Settings.h"
#include "platform/dx/DirectDraw.h"
#include "platform/win32/Clock.h"
#include "platform/win32/CrtRandom.h"
#include "platform/win32/Desktop.h"
#include "render/D3DFramework.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
constexpr int SCREEN_WIDTH = 1024, SCREEN_HEIGHT = 768;

class FrameDisplayModeTest : public ::testing::Test
{
protected:
    void SetUp() override { m_whole.OfferModes({SIZE{640, 480}, SIZE{800, 600}, SIZE{1024, 768}}); }

    /// The frame started with these display settings, resting past the intro.
    bool Start(int nFullScreen, const char* szMode)
    {
        const int nTripleBuffer = g_Settings.m_nTripleBuffer;
        g_Settings.SetDefaults();
        g_Settings.m_nTripleBuffer = nTripleBuffer;
        // The names the enumeration gives the screen's driver and its device, as the settings keep them.
        g_Settings.m_strDriver = "Primary Videocard";
        g_Settings.m_strDevice = "RGB Software Renderer";
        g_Settings.m_nFullScreen = nFullScreen;
        g_Settings.m_strMode = szMode;
        return m_whole.Start() && m_whole.ChangeToTheSettingsDisplay();
    }
    CD3DFramework& Framework() { return *m_whole.Frame().GetFramework(); }

    const CTestClockScope m_clock{5000};
    CWholeFrame m_whole{32, SIZE{SCREEN_WIDTH, SCREEN_HEIGHT}, false};
};

/// Whether the screen shows the frame scaled onto it: at the middle of every 7th pixel of the frame, the
/// screen's pixel is the frame's or one of its neighbours'.
bool ShowsScaled(const std::vector<DWORD>& aFrame, int nFrameWidth, int nFrameHeight, const std::vector<DWORD>& aScreen)
{
    const auto at = [](const std::vector<DWORD>& a, int nWidth, int x, int y) {
        return a[static_cast<std::size_t>(y) * static_cast<std::size_t>(nWidth) + static_cast<std::size_t>(x)] &
               0xFFFFFF;
    };
    for (int y = 1; y + 1 < nFrameHeight; y += 7)
        for (int x = 1; x + 1 < nFrameWidth; x += 7)
        {
            const DWORD dwShown = at(aScreen, SCREEN_WIDTH, (2 * x + 1) * SCREEN_WIDTH / (2 * nFrameWidth),
                                     (2 * y + 1) * SCREEN_HEIGHT / (2 * nFrameHeight));
            bool bFound = false;
            for (int dy = -1; dy <= 1 && !bFound; ++dy)
                for (int dx = -1; dx <= 1 && !bFound; ++dx)
                    bFound = at(aFrame, nFrameWidth, x + dx, y + dy) == dwShown;
            if (!bFound)
                return false;
        }
    return true;
}

TEST_F(FrameDisplayModeTest, FullScreenIsDrawnInTheModeAndScaledOntoTheScreen)
{
    struct SCase
    {
        const char* szName;
        int nFullScreen;
        const char* szMode;
        bool bExclusive;
        DWORD dwWidth = 0, dwHeight = 0, dwBits = 0; // what the frame is drawn at, in the exclusive full screen
        std::vector<SIZE> aSizes = {SIZE{640, 480}, SIZE{800, 600}, SIZE{1024, 768}}; // the display's modes
    };
    const SCase aCases[] = {
        {"800 by 600", 1, "800 x 600 x 32", true, 800, 600, 32},
        {"800 by 600 in 16 bits", 1, "800 x 600 x 16", true, 800, 600, 16},
        {"1024 by 768", 1, "1024 x 768 x 32", true, 1024, 768, 32},
        {"no mode, the default: 800 by 600 at 32 bits", 1, "", true, 800, 600, 32},
        {"640 by 480, smaller than the game's least screen: 800 by 600 at 32 bits", 1, "640 x 480 x 16", true, 800, 600,
         32},
        {"a mode the device does not offer: 800 by 600 at 32 bits", 1, "1280 x 1024 x 32", true, 800, 600, 32},
        {.szName = "no mode and no 800 by 600: a window over the screen",
         .nFullScreen = 1,
         .szMode = "",
         .bExclusive = false,
         .aSizes = {SIZE{640, 480}, SIZE{1024, 768}}},
        {"a mode, but in a window", 0, "800 x 600 x 32", false},
    };
    const RECT rcScreen{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        m_whole.OfferModes(c.aSizes);
        ASSERT_TRUE(Start(c.nFullScreen, c.szMode));
        EXPECT_EQ(c.bExclusive, Framework().IsFullscreen() != FALSE);
        if (c.bExclusive)
        {
            EXPECT_EQ(c.dwWidth, Framework().GetRenderWidth());
            EXPECT_EQ(c.dwHeight, Framework().GetRenderHeight());
            EXPECT_EQ(c.dwBits, Framework().GetBackBuffer()->GetBitsPerPixel());
            // The game's screen is the mode, and its window covers it.
            const RECT rcMode{0, 0, static_cast<LONG>(c.dwWidth), static_cast<LONG>(c.dwHeight)};
            EXPECT_EQ(rcMode, GetDesktopWindowRect());
            RECT rcWindow{};
            ASSERT_TRUE(GetWindowRect(m_whole.Window(), &rcWindow));
            EXPECT_EQ(rcMode, rcWindow);
            // The window's frame is the mode's size; the screen shows it scaled over the whole of it.
            CrtSrand(3);
            ASSERT_TRUE(m_whole.Frame().OnFrame());
            std::vector<DWORD> aFrame, aScreen;
            int nWidth = 0, nHeight = 0, nScreenWidth = 0, nScreenHeight = 0;
            ASSERT_TRUE(ReadWindowPixels(m_whole.Window(), aFrame, &nWidth, &nHeight));
            EXPECT_EQ(static_cast<int>(c.dwWidth), nWidth);
            EXPECT_EQ(static_cast<int>(c.dwHeight), nHeight);
            ASSERT_TRUE(ReadScreenPixels(m_whole.Window(), aScreen, &nScreenWidth, &nScreenHeight));
            ASSERT_EQ(SCREEN_WIDTH, nScreenWidth);
            ASSERT_EQ(SCREEN_HEIGHT, nScreenHeight);
            int nBlack = 0;
            for (const DWORD dw : aScreen)
                nBlack += (dw & 0xFFFFFF) == 0 ? 1 : 0;
            EXPECT_LT(nBlack, nScreenWidth * nScreenHeight / 20) << "the scene covers the screen";
            EXPECT_TRUE(ShowsScaled(aFrame, nWidth, nHeight, aScreen));
            const std::filesystem::path dir = VORN_TEST_OUTPUT_DIR;
            std::filesystem::create_directories(dir);
            EXPECT_TRUE(
                SaveWindowPng(m_whole.Window(), (dir / ("FullScreen" + std::to_string(c.dwWidth) + ".png")).string()));
        }
        m_whole.Close();
        // Out of the mode, the desktop is the screen's own size again.
        EXPECT_EQ(rcScreen, GetDesktopWindowRect());
    }
}

TEST_F(FrameDisplayModeTest, TripleBufferingIsSwitchedOffWhereTheDeviceCannotHaveIt)
{
    // A driver whose device cannot draw into a window runs full screen, and has no third buffer.
    for (SAdapterDriver& driver : m_whole.Adapter().aDrivers)
        driver.ddHwCaps.dwCaps2 &= ~DDCAPS2_CANRENDERWINDOWED;
    g_Settings.m_nTripleBuffer = 1;
    ASSERT_TRUE(Start(0, "800 x 600 x 32"));
    EXPECT_TRUE(Framework().IsFullscreen());
    EXPECT_EQ(0, g_Settings.m_nTripleBuffer);
}
} // namespace
