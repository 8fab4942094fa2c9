// The program as a player meets it, in a folder of its own with the game's libraries: the time from start to the
// first frame shown (tables.dat already made), the processor time over 5 s while minimised and unfocused, and while
// only unfocused, on SDL's dummy drivers; on a real screen of 1280 x 1024 (an X server of its own, Xvfb, with the
// openbox window manager where it is installed) with the default settings, the processor time a second while
// resting at the aim and while paused, in the window and full screen, and while two computers play a rack in the
// window and full screen, with the frames shown a second; the frames shown per second, the peak resident memory, and
// the resident memory over minutes of play, game after game (two computers playing racks of nine-ball resumed from a
// last game; VORN_BENCH_PLAY_SECONDS sets how long, 600 unless set). A rack between the computers takes two to three
// minutes, each ended by the log line "Game: <name> wins the rack": a run shorter than that counts no game, and the
// growth per game needs two. VORN_BENCH_GAME_DIR names another build's program folder to run instead of this build's,
// to set its figures beside these.
#include "fixtures/LastGameFile.h"
#include "fixtures/ProgramRun.h"
#include "fixtures/XvfbServer.h"

#include "platform/win32/Profile.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <unistd.h>
#include <utility>

namespace
{
using Clock = std::chrono::steady_clock;

/// The log line that ends a rack.
const std::string RACK_WON = " wins the rack";

/// The program folder the runs copy: this build's, or the one VORN_BENCH_GAME_DIR names.
std::string GameDir()
{
    const char* szDir = std::getenv("VORN_BENCH_GAME_DIR");
    return szDir != nullptr && *szDir != '\0' ? std::string(szDir) + "/" : std::string(VORN_GAME_DIR);
}

/// How many times the text occurs in the log.
int CountInLog(const std::string& strLog, const std::string& strText)
{
    int nCount = 0;
    for (std::size_t nAt = strLog.find(strText); nAt != std::string::npos; nAt = strLog.find(strText, nAt + 1))
        ++nCount;
    return nCount;
}

/// A run in a folder prepared with tables.dat from an earlier run.
class CBenchRun : public CProgramRun
{
public:
    CBenchRun() : CProgramRun(GameDir() + "Vorn", GameDir()) {}

    /// Waits until the file exists (the script writes it at a frame); the time it appeared.
    static Clock::time_point WaitForFile(const std::filesystem::path& path)
    {
        const auto deadline = Clock::now() + std::chrono::seconds(60);
        while (!std::filesystem::exists(path) && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        return Clock::now();
    }

    /// Waits until the log holds the text n times, at most nSeconds; the time it did.
    Clock::time_point WaitForLog(const std::string& strText, int n, int nSeconds = 60) const
    {
        const auto deadline = Clock::now() + std::chrono::seconds(nSeconds);
        while (CountInLog(Log(), strText) < n && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return Clock::now();
    }

    /// The program's processor time so far, in seconds.
    double CpuSeconds() const
    {
        std::ifstream in("/proc/" + std::to_string(Pid()) + "/stat");
        std::string strStat;
        std::getline(in, strStat);
        std::istringstream fields(strStat.substr(strStat.rfind(')') + 2));
        std::string strField;
        unsigned long long nUser = 0, nSystem = 0;
        for (int i = 3; i <= 15 && fields >> strField; ++i)
        {
            if (i == 14)
                nUser = std::stoull(strField);
            if (i == 15)
                nSystem = std::stoull(strField);
        }
        return static_cast<double>(nUser + nSystem) / static_cast<double>(::sysconf(_SC_CLK_TCK));
    }

    /// The program's resident memory now, in megabytes (0 once it has ended).
    double ResidentMegabytes() const
    {
        std::ifstream in("/proc/" + std::to_string(Pid()) + "/status");
        for (std::string strLine; std::getline(in, strLine);)
            if (strLine.starts_with("VmRSS:"))
                return std::stod(strLine.substr(6)) / 1024.0;
        return 0.0;
    }
};

void BM_StartToFirstFrame(benchmark::State& state)
{
    CBenchRun run;
    run.Run("frame 1 close\nanswer ok\n"); // makes tables.dat and the ini file
    double dSeconds = 0;
    for (auto _ : state)
    {
        const auto png = run.Root() / "first.png";
        std::filesystem::remove(png);
        const auto start = Clock::now();
        run.Start("frame 1 png " + png.string() + "\nframe 1 close\nanswer ok\n");
        dSeconds = std::chrono::duration<double>(CBenchRun::WaitForFile(png) - start).count();
        run.Wait();
        state.SetIterationTime(dSeconds);
    }
    state.counters["first_frame_s"] = dSeconds;
    state.counters["peak_rss_MB"] = static_cast<double>(run.PeakKilobytes()) / 1024.0;
}
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_FramesPerSecond(benchmark::State& state)
{
    CBenchRun run;
    const auto a = run.Root() / "a.png", b = run.Root() / "b.png";
    constexpr int FRAMES = 300;
    double dFps = 0;
    for (auto _ : state)
    {
        run.Start("frame 10 png " + a.string() + "\nframe " + std::to_string(10 + FRAMES) + " png " + b.string() +
                  "\nframe " + std::to_string(10 + FRAMES) + " close\nanswer ok\n");
        const auto t0 = CBenchRun::WaitForFile(a);
        const auto t1 = CBenchRun::WaitForFile(b);
        run.Wait();
        dFps = FRAMES / std::chrono::duration<double>(t1 - t0).count();
    }
    state.counters["frames_per_s"] = dFps;
    state.counters["peak_rss_MB"] = static_cast<double>(run.PeakKilobytes()) / 1024.0;
}
BENCHMARK(BM_FramesPerSecond)->Iterations(1)->Unit(benchmark::kMillisecond);

/// Ends the run.
void EndRun(CBenchRun& run)
{
    ::kill(run.Pid(), SIGTERM);
    run.Wait(5);
}

/// Once the run's script has written the file, the program's processor time over 5 s, as a share
/// of one core; then the run is ended.
double UnattendedCpuShare(CBenchRun& run, const std::filesystem::path& ready)
{
    CBenchRun::WaitForFile(ready);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const double dCpu0 = run.CpuSeconds();
    const auto t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(5));
    const double dCpu1 = run.CpuSeconds();
    const double dShare = (dCpu1 - dCpu0) / std::chrono::duration<double>(Clock::now() - t0).count();
    EndRun(run);
    return dShare;
}

void BM_IdleMinimisedCpu(benchmark::State& state)
{
    CBenchRun run;
    double dShare = 0;
    for (auto _ : state)
    {
        const auto ready = run.Root() / "ready.png";
        run.Start("frame 2 minimise\nframe 2 unfocus\nframe 2 png " + ready.string() + "\nat 60000 close\nanswer ok\n");
        dShare = UnattendedCpuShare(run, ready);
    }
    state.counters["cpu_share_of_a_core"] = dShare;
}
BENCHMARK(BM_IdleMinimisedCpu)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_UnfocusedCpu(benchmark::State& state)
{
    // The game left in its window while another has the focus: the window shows, the game rests.
    CBenchRun run;
    double dShare = 0;
    for (auto _ : state)
    {
        const auto ready = run.Root() / "ready.png";
        run.Start("frame 2 unfocus\nframe 2 png " + ready.string() + "\nat 60000 close\nanswer ok\n");
        dShare = UnattendedCpuShare(run, ready);
    }
    state.counters["cpu_share_of_a_core"] = dShare;
}
BENCHMARK(BM_UnfocusedCpu)->Iterations(1)->Unit(benchmark::kMillisecond);

/// Shows the run's windows on a screen of 1280 x 1024 of the server's, with a window manager as a desktop has;
/// false (the benchmark skipped) where no X server can be started.
bool ShowOnAScreen(CBenchRun& run, CXvfbServer& server, benchmark::State& state)
{
    if (!CXvfbServer::Installed() || !server.Start("1280x1024x24"))
    {
        state.SkipWithError("no X server (scripts/setup.sh installs Xvfb)");
        return false;
    }
    (void)server.StartWindowManager(); // without one the window is not given the size it asks for
    run.SetVariable("SDL_VIDEODRIVER", "x11");
    run.SetVariable("DISPLAY", server.GetDisplay());
    return true;
}

/// One measure of the game shown on a real screen: the run prepared (false skips the benchmark), started with its
/// script, measured once the script has begun and ended afterwards.
void MeasureOnAScreen(benchmark::State& state, const std::function<bool(CBenchRun&)>& prepare,
                      const std::string& strScript, const std::function<void(CBenchRun&)>& measure)
{
    CBenchRun run;
    CXvfbServer server;
    if (!ShowOnAScreen(run, server, state) || !prepare(run))
        return;
    for (auto _ : state)
    {
        run.Start(strScript);
        measure(run);
        EndRun(run);
    }
}

/// How the game is shown: the benchmarks' argument.
enum EShownAs
{
    IN_A_WINDOW,       // "FullScreen" off
    FULL_SCREEN,       // the default: full screen in the display mode 800 x 600 x 32 (no "Mode" named)
    IN_A_MODE_800_600, // full screen in the display mode 800 x 600 x 32, scaled onto the screen
};

/// The settings of a player who changed nothing but how the game is shown (EShownAs).
bool WriteDefaultSettings(const CBenchRun& run, std::int64_t nShownAs)
{
    if (nShownAs == IN_A_WINDOW)
        std::ofstream(run.Program() / "Vorn.ini") << "[Settings]\nFullScreen=0\n";
    else if (nShownAs == IN_A_MODE_800_600)
        std::ofstream(run.Program() / "Vorn.ini")
            << "[Settings]\nDriver=Primary Videocard\nDevice=RGB Software Renderer\nMode=800 x 600 x 32\n";
    return true;
}

/// A press of a key the game at the aim and paused does nothing with, which the log shows at once: the marks
/// between which processor time is counted (a picture written to mark them would cost the program a time of its
/// own).
const std::string MARK_KEY = "key press Y", MARK = "Input: key 0x15 pressed";

/// The program's processor time between the log's first and second marks, in seconds of processor time a
/// second; and the seconds between them.
std::pair<double, double> CpuShareBetweenMarks(const CBenchRun& run, int nSeconds = 60)
{
    const auto t0 = run.WaitForLog(MARK, 1, nSeconds);
    const double dCpu0 = run.CpuSeconds();
    const auto t1 = run.WaitForLog(MARK, 2, nSeconds);
    const double dSeconds = std::chrono::duration<double>(t1 - t0).count();
    return {(run.CpuSeconds() - dCpu0) / dSeconds, dSeconds};
}

// The camera's flight to the table and its move to the cue ball in hand take their time, not frames: about 8 s
// from the start, however fast frames come, so the game is at rest well after that. Escape ends the intro.
const std::string TO_REST = "frame 5 key press Escape\nat 12000 ";

/// The game resting at the aim with the default settings, in the window, full screen or full screen in the mode
/// 800 x 600 (the argument, EShownAs), on a real screen: the processor time (all threads) a second over 300 frames, as
/// a share of one core, and the frames shown a second meanwhile.
void BM_RestingAtTheAimCpu(benchmark::State& state)
{
    constexpr int FRAMES_COUNTED = 300;
    double dShare = 0, dFps = 0;
    MeasureOnAScreen(
        state, [&](CBenchRun& run) { return WriteDefaultSettings(run, state.range(0)); },
        TO_REST + MARK_KEY + "\nframe +" + std::to_string(FRAMES_COUNTED) + " " + MARK_KEY +
            "\nat 120000 close\nanswer ok\n",
        [&](CBenchRun& run)
        {
            const auto [dCpuShare, dSeconds] = CpuShareBetweenMarks(run);
            dShare = dCpuShare;
            dFps = FRAMES_COUNTED / dSeconds;
        });
    state.counters["cpu_share_of_a_core"] = dShare;
    state.counters["frames_per_s"] = dFps;
}
BENCHMARK(BM_RestingAtTheAimCpu)
    ->ArgName("shown_as")
    ->DenseRange(IN_A_WINDOW, IN_A_MODE_800_600)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

/// The game paused at the aim with the default settings, in the window, full screen or full screen in the mode
/// 800 x 600 (the argument, EShownAs), on a real screen: the processor time (all threads) a second over 5 s, as a share
/// of one core.
void BM_PausedCpu(benchmark::State& state)
{
    double dShare = 0;
    MeasureOnAScreen(
        state, [&](CBenchRun& run) { return WriteDefaultSettings(run, state.range(0)); },
        TO_REST + "key press Space\nseen Panels: the pause panel shown\nafter 1000 " + MARK_KEY + "\nafter 5000 " +
            MARK_KEY + "\nat 120000 close\nanswer ok\n",
        [&](CBenchRun& run)
        {
            dShare = CpuShareBetweenMarks(run).first;
            if (run.Log().find("Panels: the pause panel hidden") != std::string::npos)
                state.SkipWithError("the game played on before the time was counted");
        });
    state.counters["cpu_share_of_a_core"] = dShare;
}
BENCHMARK(BM_PausedCpu)
    ->ArgName("shown_as")
    ->DenseRange(IN_A_WINDOW, IN_A_MODE_800_600)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

/// A resumed game of nine-ball between two computers of the highest level, whose log line "Game: resumed" starts
/// the play; false (the benchmark skipped) when it cannot be written. The settings are the default's but for the
/// players, the game and how it is shown (EShownAs), written into the file a first start made.
bool ResumeAGameOfComputers(CBenchRun& run, benchmark::State& state, std::int64_t nShownAs = FULL_SCREEN)
{
    WriteDefaultSettings(run, nShownAs);
    run.Run("frame 1 close\nanswer ok\n"); // makes tables.dat and the ini file
    SNineBallGame game;
    game.nLevel1 = game.nLevel2 = 9;
    game.nCurrentPlayer = 1;
    std::string strReason;
    if (!WriteNineBallLastGame(run.Program() / "Saved" / "lastgame", game, strReason))
    {
        state.SkipWithError(strReason.c_str());
        return false;
    }
    const std::string strIni = (run.Program() / "Vorn.ini").string();
    for (const auto& [szKey, szValue] :
         {std::pair{"GameType", "33"}, std::pair{"Competition Type", "0"}, std::pair{"Player level 1", "9"},
          std::pair{"Player level 2", "9"}, std::pair{"Games Goal", "99"}})
        WritePrivateProfileString("Settings", szKey, szValue, strIni.c_str());
    return true;
}

/// Two computers play the rest of a rack of nine-ball in the window, full screen or full screen in the mode 800 x 600
/// (the argument, EShownAs), on a real screen: the processor time (all threads) a second of play, from the game's
/// resumption to the rack's end, as a share of one core, and the frames shown a second over 600 frames of it with
/// the processor time each of them took (on a loaded machine the frames a second follow the share of the cores the
/// program is given, the time a frame takes much less).
void BM_RackCpu(benchmark::State& state)
{
    constexpr int FRAMES_COUNTED = 600, LONGEST_RACK_SECONDS = 400;
    double dShare = 0, dFps = 0, dSeconds = 0, dMsPerFrame = 0;
    MeasureOnAScreen(
        state, [&](CBenchRun& run) { return ResumeAGameOfComputers(run, state, state.range(0)); },
        "seen Game: resumed\nafter 1000 " + MARK_KEY + "\nframe +" + std::to_string(FRAMES_COUNTED) + " " + MARK_KEY +
            "\nat " + std::to_string(LONGEST_RACK_SECONDS * 1000) + " close\nanswer ok\nanswer ok\n",
        [&](CBenchRun& run)
        {
            const auto t0 = run.WaitForLog("Game: resumed", 1);
            const double dCpu0 = run.CpuSeconds();
            const auto [dCountedShare, dCountedSeconds] = CpuShareBetweenMarks(run);
            dFps = FRAMES_COUNTED / dCountedSeconds;
            dMsPerFrame = dCountedShare * dCountedSeconds * 1000.0 / FRAMES_COUNTED;
            const auto t1 = run.WaitForLog(RACK_WON, 1, LONGEST_RACK_SECONDS);
            dSeconds = std::chrono::duration<double>(t1 - t0).count();
            dShare = (run.CpuSeconds() - dCpu0) / dSeconds;
            if (run.Log().find(RACK_WON) == std::string::npos)
                state.SkipWithError("the rack did not end");
        });
    state.counters["cpu_share_of_a_core"] = dShare;
    state.counters["frames_per_s"] = dFps;
    state.counters["seconds_of_play"] = dSeconds;
    state.counters["cpu_ms_per_frame"] = dMsPerFrame;
}
BENCHMARK(BM_RackCpu)
    ->ArgName("shown_as")
    ->DenseRange(IN_A_WINDOW, IN_A_MODE_800_600)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_ResidentDuringPlay(benchmark::State& state)
{
    // Both seats the computer's, resumed from the last game, racks without end.
    CBenchRun run;
    if (!ResumeAGameOfComputers(run, state))
        return;
    const char* szSeconds = std::getenv("VORN_BENCH_PLAY_SECONDS");
    const int nSeconds = szSeconds != nullptr ? std::max(10, std::atoi(szSeconds)) : 600;
    double dStart = 0, dFirstGame = 0, dLastGame = 0, dEnd = 0, dPeak = 0;
    int nGames = 0;
    for (auto _ : state)
    {
        std::string strScript;
        for (int i = 0; i < 20; ++i)
            strScript += "answer ok\n"; // any match's end question
        // The window closes a little after the last sample, which is then of the program still playing.
        run.Start(strScript + "at " + std::to_string(nSeconds * 1000 + 5000) + " close\nanswer ok\n");
        const auto deadline = Clock::now() + std::chrono::seconds(nSeconds);
        while (Clock::now() < deadline)
        {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            const double dNow = run.ResidentMegabytes();
            if (dNow == 0)
                break; // the program has ended
            const std::string strLog = run.Log();
            if (dStart == 0 && strLog.find("Game: resumed") != std::string::npos)
                dStart = dNow;
            const int nNow = CountInLog(strLog, RACK_WON);
            if (nNow > nGames)
            {
                if (nGames == 0)
                    dFirstGame = dNow;
                dLastGame = dNow;
                nGames = nNow;
            }
            dEnd = dNow;
            dPeak = std::max(dPeak, dNow);
        }
        run.Wait(60);
    }
    state.counters["resident_at_start_MB"] = dStart;
    state.counters["resident_after_first_game_MB"] = dFirstGame;
    state.counters["resident_at_the_end_MB"] = dEnd;
    state.counters["resident_peak_MB"] = dPeak;
    state.counters["games"] = nGames;
    state.counters["growth_per_game_MB"] = nGames > 1 ? (dLastGame - dFirstGame) / (nGames - 1) : 0.0;
    if (nGames < 2)
        state.SetLabel("fewer than two racks ended: no growth per game; play longer");
}
BENCHMARK(BM_ResidentDuringPlay)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
