#include "platform/win32/Shell.h"

#include "platform/win32/ExceptionFilter.h"
#include "platform/win32/Paths.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <spawn.h>
#include <string>
#include <strings.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace
{
std::atomic<int> s_nStarted{0};
/// ShellExecute's result for a target handed to its program.
constexpr std::intptr_t OPENER_STARTED = 42;

bool HasDisplay()
{
    const char* szDriver = std::getenv("SDL_VIDEODRIVER");
    if (szDriver != nullptr && std::strcmp(szDriver, "dummy") == 0)
        return false;
    const char* szX = std::getenv("DISPLAY");
    const char* szWayland = std::getenv("WAYLAND_DISPLAY");
    return (szX != nullptr && *szX != '\0') || (szWayland != nullptr && *szWayland != '\0');
}

/// Whether the text names the browser program, in any folder and any case.
bool IsBrowserProgram(const std::string& strFile)
{
    const size_t nCut = strFile.find_last_of("\\/");
    const std::string strName = nCut == std::string::npos ? strFile : strFile.substr(nCut + 1);
    return strcasecmp(strName.c_str(), "iexplore.exe") == 0;
}

/// An address goes to the opener as it is; a Windows path becomes the Linux path of its file.
std::string OpenerArgument(const std::string& strTarget)
{
    const bool bAddress =
        strTarget.find("://") != std::string::npos || strncasecmp(strTarget.c_str(), "mailto:", 7) == 0;
    return bAddress ? strTarget : ResolvePath(strTarget);
}

/// How the opener ended, told by the thread that reaps it.
struct SOpenerEnd
{
    std::mutex mutex;
    std::condition_variable ended;
    bool bEnded = false; // guarded by mutex
    int nStatus = 0;     // waitpid's status once ended
};

/// How long the opener is given to say that it cannot open the target. An opener that finds no
/// program for it ends at once with its failure; one that handed the target on ends at once with
/// success, or runs on for as long as the program it started (a browser) stays open.
constexpr std::chrono::milliseconds OPENER_VERDICT_TIME{3000};

/// Starts the opener with its one argument and waits for its verdict: a value above 32 when it
/// handed the target on or runs on, else why not. A thread of its own reaps it, so that an opener
/// that runs on leaves no zombie when it ends.
std::intptr_t RunOpener(const char* szOpener, const std::string& strArgument)
{
    std::string strProgram(szOpener);
    std::string strArg(strArgument);
    char* aArgv[] = {strProgram.data(), strArg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, szOpener, nullptr, nullptr, aArgv, environ) != 0)
        return SE_ERR_NOASSOC;
    ++s_nStarted;
    auto pEnd = std::make_shared<SOpenerEnd>();
    StartGuardedThread(
        [pid, pEnd]
        {
            int nStatus = 0;
            waitpid(pid, &nStatus, 0);
            const std::lock_guard lock(pEnd->mutex);
            pEnd->bEnded = true;
            pEnd->nStatus = nStatus;
            pEnd->ended.notify_all();
        })
        .detach();
    std::unique_lock lock(pEnd->mutex);
    if (!pEnd->ended.wait_for(lock, OPENER_VERDICT_TIME, [&] { return pEnd->bEnded; }))
        return OPENER_STARTED;
    if (WIFEXITED(pEnd->nStatus) && WEXITSTATUS(pEnd->nStatus) == 0)
        return OPENER_STARTED;
    // The desktop's opener ends with 2 for a file that is not there, with other codes when it
    // found nothing to open the target with or what it started failed.
    return WIFEXITED(pEnd->nStatus) && WEXITSTATUS(pEnd->nStatus) == 2 ? SE_ERR_FNF : SE_ERR_NOASSOC;
}
} // namespace

HINSTANCE ShellExecute(HWND, LPCSTR, LPCSTR szFile, LPCSTR szParameters, LPCSTR, int)
{
    const auto Result = [](std::intptr_t n) { return reinterpret_cast<HINSTANCE>(n); };
    const std::string strFile = szFile != nullptr ? szFile : "";
    const std::string strTarget = IsBrowserProgram(strFile) ? (szParameters != nullptr ? szParameters : "") : strFile;
    if (strTarget.empty())
        return Result(SE_ERR_FNF);
    const char* szOpener = std::getenv("VORN_OPENER");
    if (szOpener == nullptr || *szOpener == '\0')
    {
        if (!HasDisplay())
            return Result(SE_ERR_NOASSOC);
        szOpener = "xdg-open";
    }
    return Result(RunOpener(szOpener, OpenerArgument(strTarget)));
}

int GetOpenerStartCount() { return s_nStarted.load(); }
