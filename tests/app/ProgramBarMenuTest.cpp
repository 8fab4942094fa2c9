// The control bar's pop-up menu in the real program with the game's own art: opened in the pause by
// a click on the bar's Menu button, it closes under every dialog the frame opens (the question of
// the window's close, saving, loading, the new game question) and stays closed after it. The rows
// are looked for in the frames the input script writes, where no dialog covers them.
#include "fixtures/ProgramRun.h"
#include "tests/app/LinesInOrder.h"

#include "foundation/PngLoader.h"
#include "platform/TempFolder.h"
#include "platform/win32/Profile.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
/// A part of a frame, in the window's pixels (its menu bar included), right and bottom excluded.
struct SArea
{
    int nLeft, nTop, nRight, nBottom;
};

/// The menu's first three rows, which the leave question leaves uncovered, and their left strip,
/// which the saved-games dialog leaves uncovered; the two lower rows lie over the bar's tip, which
/// comes and goes by itself.
constexpr SArea ROWS{178, 406, 300, 496};
constexpr SArea ROWS_LEFT_STRIP{178, 406, 196, 496};

/// The mean difference of the frames' colour samples over the area; -1 when either cannot be read.
double MeanDifference(const std::string& strA, const std::string& strB, const SArea& area)
{
    std::vector<DWORD> a, b;
    UINT nWidthA = 0, nHeightA = 0, nWidthB = 0, nHeightB = 0;
    BYTE bAlpha = 0;
    if (!LoadPngImage(strA.c_str(), 0, a, nWidthA, nHeightA, bAlpha) ||
        !LoadPngImage(strB.c_str(), 0, b, nWidthB, nHeightB, bAlpha) || nWidthA != nWidthB || nHeightA != nHeightB ||
        nHeightA < static_cast<UINT>(area.nBottom) || nWidthA < static_cast<UINT>(area.nRight))
        return -1.0;
    long long nSum = 0;
    for (int y = area.nTop; y < area.nBottom; ++y)
        for (int x = area.nLeft; x < area.nRight; ++x)
            for (int nShift : {24, 16, 8})
            {
                const std::size_t i = static_cast<std::size_t>(y) * nWidthA + static_cast<std::size_t>(x);
                nSum += std::abs(static_cast<int>((a[i] >> nShift) & 0xFF) - static_cast<int>((b[i] >> nShift) & 0xFF));
            }
    return static_cast<double>(nSum) / (3.0 * (area.nRight - area.nLeft) * (area.nBottom - area.nTop));
}

/// A dialog the frame opens over the pause: how the script opens it and writes the frame under
/// it, at "PNG"; its template, which Escape closes; the area of the rows it leaves uncovered.
struct SDialogCase
{
    const char* szName;
    std::string strOpen;
    int nTemplate;
    SArea area;
};

/// Ctrl and a letter; Ctrl goes up once the dialog it opens is shown.
std::string CtrlKey(const char* szLetter)
{
    return std::string("after 0 key down Left Ctrl\nafter 0 key press ") + szLetter +
           "\ndialog +1 key up Left Ctrl\nafter 0 png PNG\n";
}

/// The bar's Menu button clicked once the bar has taken the cursor onto it, the mouse then moved
/// off the rows.
constexpr const char* OPEN_THE_MENU = "after 0 mouse move 235 538\n"
                                      "seen Widgets: bar element 2 under the cursor\n"
                                      "after 0 mouse down left 235 538\n"
                                      "after 0 mouse up left 235 538\n"
                                      "seen Widgets: panel command 34,\n"
                                      "after 0 mouse move 600 200\n";
} // namespace

TEST(ProgramBarMenuTest, ThePopUpMenuClosesUnderEveryDialogTheFrameOpensAndStaysClosedAfterIt)
{
    const SDialogCase aCases[] = {
        {"Close", "after 0 close\ndialog +1 png PNG\n", 299, ROWS},
        {"Save", CtrlKey("S"), 580, ROWS_LEFT_STRIP},
        {"Load", CtrlKey("O"), 580, ROWS_LEFT_STRIP},
        {"NewGame", "after 0 key press F2\ndialog +1 png PNG\n", 299, ROWS},
    };
    // The frames go to a folder of the test's own: copies run side by side never read each other's.
    const CTempFolder frames;
    const auto png = [&frames](const std::string& strName) { return frames.File("ProgramBarMenu" + strName + ".png"); };
    CProgramRun run(VORN_GAME_DIR "/Vorn", VORN_GAME_DIR);
    const std::string strIni = (run.Program() / "Vorn.ini").string();
    for (const auto& [szKey, szValue] : {std::pair{"FullScreen", "0"}, std::pair{"GameType", "9"},
                                         std::pair{"Competition Type", "0"}, std::pair{"BallPath1", "1"}})
        WritePrivateProfileString("Settings", szKey, szValue, strIni.c_str());
    WritePrivateProfileString("Intro", "Blink lamp", "", strIni.c_str());
    WritePrivateProfileString("Intro", "Increase time", "0", strIni.c_str());
    // The ball in hand set down, the game paused, its frame taken with the menu closed. Each frame
    // is the first drawn after the pause, the menu's opening or a dialog's end.
    std::string strScript = "boxes shown\n"
                            "seen Game: at rest, it can be saved or loaded\n"
                            "after 0 mouse down left 400 300\n"
                            "after 0 mouse up left 400 300\n"
                            "seen Game: at rest, it can be saved or loaded\n"
                            "after 0 key press Space\n"
                            "seen Panels: the pause panel shown\n"
                            "after 0 mouse move 600 200\n"
                            "frame +1 png " +
                            png("Closed") + "\n";
    std::vector<std::string> aLogged;
    for (const SDialogCase& c : aCases)
    {
        const std::string strEnded = "Dialog " + std::to_string(c.nTemplate) + ": ended with 2";
        std::string strOpen = c.strOpen;
        strOpen.replace(strOpen.find("PNG"), 3, png(std::string("Under") + c.szName));
        strScript += OPEN_THE_MENU + ("frame +1 png " + png(std::string("Open") + c.szName) + "\n") + strOpen +
                     "after 0 key press Escape\nseen " + strEnded + "\nframe +1 png " +
                     png(std::string("After") + c.szName) + "\n";
        aLogged.insert(aLogged.end(), {"Widgets: panel command 34,", strEnded});
    }
    strScript += "after 0 close\ndialog +1 key press Return\n";
    ASSERT_EQ(0, run.Run(strScript)) << run.Log();
    EXPECT_TRUE(HasLinesInOrder(run.Log(), aLogged)) << run.Log();
    const std::string strClosed = png("Closed");
    for (const SDialogCase& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        // The rows differ from the closed menu's frame by far more than a blink of the scene.
        EXPECT_GT(MeanDifference(strClosed, png(std::string("Open") + c.szName), c.area), 20.0);
        for (const char* szWhen : {"Under", "After"})
        {
            const double dDifference = MeanDifference(strClosed, png(szWhen + std::string(c.szName)), c.area);
            EXPECT_TRUE(dDifference >= 0.0 && dDifference < 2.0)
                << szWhen << ": the rows are still drawn, " << dDifference;
        }
    }
}
