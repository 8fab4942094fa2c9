// The tour of every view and screen a player meets (scripts/tour/, as scripts/tour.sh runs it):
// each leg runs the real program to its end and writes every frame it names, which the tests leave
// in build/tests/app/frames/tour/ for a person to look at.
#include "fixtures/TourLegs.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

/// A leg is named by its file in the tests' output.
void PrintTo(const STourLeg& leg, std::ostream* pOut) { *pOut << leg.strName; }

namespace
{
std::vector<STourLeg> Legs()
{
    std::string strError;
    std::vector<STourLeg> legs = LoadTourLegs(VORN_TOUR_LEGS_DIR, strError);
    EXPECT_TRUE(strError.empty()) << strError;
    return legs;
}

/// One leg a run; ctest runs the legs side by side as its load allows.
class ProgramTourTest : public ::testing::TestWithParam<STourLeg>
{
};

TEST_P(ProgramTourTest, RunsToItsEndAndWritesEveryFrame)
{
    const STourLeg& leg = GetParam();
    STourOptions options;
    options.frames = std::filesystem::path(VORN_TEST_OUTPUT_DIR) / "tour";
    for (const std::string& strFrame : leg.aFrames)
        std::filesystem::remove(options.frames / strFrame);
    const STourResult result = RunTourLeg(leg, VORN_GAME_DIR, options);
    ASSERT_EQ(0, result.nStatus) << result.strWhy << result.strLog;
    ASSERT_FALSE(leg.aFrames.empty());
    for (const std::string& strFrame : leg.aFrames)
    {
        EXPECT_TRUE(std::filesystem::is_regular_file(options.frames / strFrame)) << strFrame;
    }
}

INSTANTIATE_TEST_SUITE_P(Legs, ProgramTourTest, ::testing::ValuesIn(Legs()),
                         [](const ::testing::TestParamInfo<STourLeg>& leg)
                         {
                             std::string strName = leg.param.strName;
                             std::replace(strName.begin(), strName.end(), '-', '_');
                             return "Leg" + strName;
                         });
} // namespace
