// The tour of every view and screen a player meets (scripts/tour/, as scripts/tour.sh runs it):
// each leg runs the real program to its end and writes every frame it names, which the tests leave
// in build/tests/app/frames/tour/ for a person to look at; in none of its frames does a text of the
// heads-up display cover another (the display logs where it drew its texts whenever they change).
#include "fixtures/TourLegs.h"

#include "platform/win32/WinTypes.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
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

/// A text the display drew, as its log line names it: "<kind> <left> <top> <right> <bottom>".
struct SLoggedText
{
    std::string strKind;
    RECT rc;
};

std::vector<SLoggedText> ParseTexts(const std::string& strList)
{
    std::vector<SLoggedText> texts;
    std::istringstream in(strList);
    for (std::string strItem; std::getline(in, strItem, ';');)
    {
        std::istringstream words(strItem);
        std::vector<std::string> aWords;
        for (std::string strWord; words >> strWord;)
            aWords.push_back(strWord);
        if (aWords.size() < 5)
            continue;
        const std::size_t n = aWords.size();
        std::string strKind = aWords[0];
        for (std::size_t i = 1; i + 4 < n; ++i)
            strKind += " " + aWords[i];
        texts.push_back({strKind, RECT{std::stoi(aWords[n - 4]), std::stoi(aWords[n - 3]), std::stoi(aWords[n - 2]),
                                       std::stoi(aWords[n - 1])}});
    }
    return texts;
}

bool Overlap(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

/// Every pair of texts that overlap in a frame of the log, one line each; and how many frames' lists
/// the log holds.
std::vector<std::string> OverlappingTexts(const std::string& strLog, int& nLists)
{
    constexpr std::string_view PREFIX = "Hud: texts ";
    std::vector<std::string> aFound;
    std::istringstream in(strLog);
    nLists = 0;
    for (std::string strLine; std::getline(in, strLine);)
    {
        if (!strLine.starts_with(PREFIX))
            continue;
        ++nLists;
        const std::vector<SLoggedText> texts = ParseTexts(strLine.substr(PREFIX.size()));
        for (std::size_t i = 0; i < texts.size(); ++i)
            for (std::size_t j = i + 1; j < texts.size(); ++j)
                if (Overlap(texts[i].rc, texts[j].rc))
                    aFound.push_back(texts[i].strKind + " over " + texts[j].strKind + " in: " + strLine);
    }
    return aFound;
}

/// One leg a run; ctest runs the legs side by side as its load allows.
class ProgramTourTest : public ::testing::TestWithParam<STourLeg>
{
};

TEST_P(ProgramTourTest, RunsToItsEndAndNoTextOfTheDisplayCoversAnotherInAnyFrame)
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
    int nLists = 0;
    for (const std::string& strOverlap : OverlappingTexts(result.strLog, nLists))
        ADD_FAILURE() << strOverlap;
    EXPECT_GT(nLists, 0) << "the display names the texts it draws";
}

INSTANTIATE_TEST_SUITE_P(Legs, ProgramTourTest, ::testing::ValuesIn(Legs()),
                         [](const ::testing::TestParamInfo<STourLeg>& leg)
                         {
                             std::string strName = leg.param.strName;
                             std::replace(strName.begin(), strName.end(), '-', '_');
                             return "Leg" + strName;
                         });
} // namespace
