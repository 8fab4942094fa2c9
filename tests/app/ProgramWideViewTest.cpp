// The real program through the input script: holding X while the window is brought back from the
// task bar (an environment change) gives the wider view of field 0.7; without X the stored one. The
// game runs in a window, whose environment is made again when it is restored (a full screen keeps its own).
#include "fixtures/ProgramRun.h"

#include "platform/win32/Profile.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
constexpr const char* MINIMISED = "Window: size changed (minimised)";
constexpr const char* RESTORED = "Window: size changed (restored)";

TEST(ProgramWideViewTest, HoldingXThroughAnEnvironmentChangeGivesTheWiderView)
{
    struct SCase
    {
        const char* szName;
        bool bHoldX;
        const char* szKeyRead; // the line that tells the game has read the key held
        const char* szAfterChange;
    };
    // The game reads the keys held once a frame: the window goes to the task bar only once a frame
    // has drawn the wider view, or the game has taken the other key's press.
    const SCase aCases[] = {
        {"X held", true, "View: field of view", "Environment: field of view 0.70"},
        {"nothing held", false, "Input: key 0x15 pressed", "Environment: field of view 0.40"},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        CProgramRun run(VORN_PROGRAM, VORN_APP_FIXTURE_DIR);
        WritePrivateProfileString("Settings", "FullScreen", "0", (run.Program() / "Vorn.ini").string().c_str());
        // The window is minimised and restored once the game has read the key, and closes once the
        // environment made for the restored window has named its view.
        std::string strScript = "seen Game started\n";
        strScript += c.bHoldX ? "after 0 key down X\n" : "after 0 key down Y\n";
        strScript += std::string("seen ") + c.szKeyRead + "\n";
        strScript += "after 0 minimise\nseen " + std::string(MINIMISED) + "\nafter 0 restore\nseen " + RESTORED +
                     "\nseen Environment: field of view\nafter 0 focus\nafter 0 close\nanswer ok\n";
        ASSERT_EQ(0, run.Run(strScript, {})) << run.Log();
        const std::string strLog = run.Log();
        // The first environment is made with the stored view; the one made for the restored window
        // as asked.
        const size_t nFirst = strLog.find("Environment: field of view 0.40");
        ASSERT_NE(std::string::npos, nFirst) << strLog;
        const size_t nStarted = strLog.find("Game started", nFirst);
        ASSERT_NE(std::string::npos, nStarted) << strLog;
        const size_t nRestored = strLog.find(RESTORED, strLog.find(MINIMISED, nStarted));
        ASSERT_NE(std::string::npos, nRestored) << strLog;
        const size_t nAfter = strLog.find("Environment: field of view", nRestored);
        ASSERT_NE(std::string::npos, nAfter) << strLog;
        EXPECT_EQ(nAfter, strLog.find(c.szAfterChange, nRestored)) << strLog;
    }
}
} // namespace
