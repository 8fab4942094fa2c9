// The real program on the game's own libraries in its top view of an eight-ball rack: nothing that
// hangs over the table (the lamp on its bar, the fan) stands between the camera and the cloth. The
// room's details switched off ("DrawLevel" 0) leave the table alone in view: with them on, the
// cloth must show as much. The frames are written for a person to look at.
#include "tests/assets/StillGameFrames.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace
{
/// The top view once the person has set the cue ball down, in a run with the draw level given.
SShownFrame TopView(const char* szDrawLevel, const char* szPng)
{
    CProgramRun run(GamePath("Vorn"), VORN_GAME_DIR);
    const std::string strIni = (run.Program() / "Vorn.ini").string();
    for (const auto& [szKey, szValue] :
         {std::pair{"FullScreen", "0"}, std::pair{"GameType", "8"}, std::pair{"Competition Type", "0"},
          std::pair{"OverHead View", "1"}, std::pair{"AutoPlaceTime", "0"}, std::pair{"DrawLevel", szDrawLevel},
          std::pair{"BallPath1", "0"}})
        WritePrivateProfileString("Settings", szKey, szValue, strIni.c_str());
    WritePrivateProfileString("Intro", "Blink lamp", "", strIni.c_str());
    WritePrivateProfileString("Intro", "Increase time", "0", strIni.c_str());
    const std::string strPng = ShownFramePath(run, szPng);
    // The click sets the ball in hand down; the top view's panel then opens for the aim, and the
    // frame is the first drawn after it. The aiming aid is off: its paths, drawn once its worker
    // has worked them out, would cross the cloth in one run's frame and not the other's.
    const std::string strScript = GAME_AT_REST +
                                  "after 0 mouse down left 400 300\nafter 0 mouse up left 400 300\n"
                                  "seen Panels: the pause panel shown\nframe +1 png " +
                                  strPng + "\nafter 0 close\nanswer ok\n";
    EXPECT_EQ(0, run.Run(strScript)) << run.Log();
    return ReadAndKeepShownFrame(run, szPng);
}

bool IsCloth(DWORD dwPixel)
{
    const int r = PixelChannel(dwPixel, 0), g = PixelChannel(dwPixel, 1), b = PixelChannel(dwPixel, 2);
    return g > r + 20 && g > b + 20;
}

bool IsSame(DWORD a, DWORD b)
{
    for (int c = 0; c < 3; ++c)
        if (std::abs(PixelChannel(a, c) - PixelChannel(b, c)) > 12)
            return false;
    return true;
}
} // namespace

TEST(TopViewProgramTest, TheTopViewOfARackShowsTheClothUncoveredByTheRoom)
{
    const SShownFrame room = TopView("255", "TopViewWithTheRoom.png");
    const SShownFrame table = TopView("0", "TopViewTableAlone.png");
    ASSERT_FALSE(room.aPixels.empty());
    ASSERT_EQ(room.aPixels.size(), table.aPixels.size());
    // The cloth of the table alone, and how much of it the room's frame shows as it is.
    std::size_t nCloth = 0, nShown = 0;
    for (std::size_t i = 0; i < table.aPixels.size(); ++i)
        if (IsCloth(table.aPixels[i]))
        {
            ++nCloth;
            nShown += IsSame(table.aPixels[i], room.aPixels[i]) ? 1 : 0;
        }
    ASSERT_GT(nCloth, table.aPixels.size() / 4) << "the top view looks down at the cloth";
    EXPECT_GE(static_cast<double>(nShown), 0.9 * static_cast<double>(nCloth))
        << nShown << " of " << nCloth << " pixels of cloth shown";
}
