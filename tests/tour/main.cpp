// tour [--display <X display>] [--jobs <n>] <legs folder> <program folder> <out folder>: runs every
// leg of the tour (scripts/tour/) with the program of the folder, headless, or in real windows on the
// X display given, one leg at a time there, since a leg's window must keep the focus. Writes the
// frames into <out>/frames with their list, files.txt, in the legs' order, and each leg's debug log
// into <out>/logs. Exits with 0 when every leg ended soundly and wrote all its frames.
#include "fixtures/TourLegs.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
/// Headless legs run side by side, a few at a time: each draws with threads of its own.
constexpr int HEADLESS_JOBS = 3;

struct SArguments
{
    std::string strDisplay;
    int nJobs = 0;
    std::vector<std::string> aFolders;
};

bool ParseArguments(int argc, char** argv, SArguments& args)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string strArg = argv[i];
        if (strArg == "--display" && i + 1 < argc)
            args.strDisplay = argv[++i];
        else if (strArg == "--jobs" && i + 1 < argc)
            args.nJobs = std::max(1, std::atoi(argv[++i]));
        else
            args.aFolders.push_back(strArg);
    }
    if (args.nJobs == 0)
        args.nJobs = args.strDisplay.empty() ? HEADLESS_JOBS : 1;
    return args.aFolders.size() == 3;
}

/// One leg's run, its log kept and its frames counted; true when it went soundly.
bool RunLeg(const STourLeg& leg, const std::filesystem::path& program, const std::filesystem::path& out,
            const std::string& strDisplay, std::mutex& printing)
{
    STourOptions options;
    options.frames = out / "frames";
    options.strDisplay = strDisplay;
    const STourResult result = RunTourLeg(leg, program, options);
    std::ofstream(out / "logs" / (leg.strName + ".txt")) << result.strLog;
    const auto nWritten = std::count_if(leg.aFrames.begin(), leg.aFrames.end(),
                                        [&](const std::string& strFrame)
                                        { return std::filesystem::is_regular_file(options.frames / strFrame); });
    const std::lock_guard lock(printing);
    std::printf("%s: exit %d, %zd of %zu frames%s%s\n", leg.strName.c_str(), result.nStatus, nWritten,
                leg.aFrames.size(), result.strWhy.empty() ? "" : ", ", result.strWhy.c_str());
    return result.nStatus == 0 && nWritten == static_cast<std::ptrdiff_t>(leg.aFrames.size());
}
} // namespace

int main(int argc, char** argv)
{
    SArguments args;
    if (!ParseArguments(argc, argv, args))
    {
        std::fputs("usage: tour [--display <X display>] [--jobs <n>] <legs folder> <program folder> <out folder>\n",
                   stderr);
        return 2;
    }
    std::string strError;
    const std::vector<STourLeg> legs = LoadTourLegs(args.aFolders[0], strError);
    if (!strError.empty() || legs.empty())
    {
        std::fprintf(stderr, "tour: %s\n", strError.empty() ? "no legs" : strError.c_str());
        return 2;
    }
    const std::filesystem::path program = std::filesystem::absolute(args.aFolders[1]);
    const std::filesystem::path out = std::filesystem::absolute(args.aFolders[2]);
    std::filesystem::create_directories(out / "logs");
    std::atomic<std::size_t> nNext{0};
    std::atomic<bool> bSound{true};
    std::mutex printing;
    std::vector<std::jthread> workers;
    for (int j = 0; j < args.nJobs; ++j)
        workers.emplace_back(
            [&]
            {
                for (std::size_t i = nNext++; i < legs.size(); i = nNext++)
                    if (!RunLeg(legs[i], program, out, args.strDisplay, printing))
                        bSound = false;
            });
    workers.clear();
    std::ofstream list(out / "frames" / "files.txt");
    for (const STourLeg& leg : legs)
        for (const std::string& strFrame : leg.aFrames)
            if (std::filesystem::is_regular_file(out / "frames" / strFrame))
                list << strFrame << "\n";
    return bSound ? 0 : 1;
}
