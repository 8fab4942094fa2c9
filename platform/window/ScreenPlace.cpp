/*
 * Asks the X server where a window's client area lies on the root window. It uses SDL's
 * window-manager info to get the X display and window. Windows that are not on X are refused.
 * XTranslateCoordinates is looked up in the X library that is already loaded, rather than being
 * linked in.
 */
#include "platform/window/ScreenPlace.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

namespace
{
using TranslateFunction = decltype(&XTranslateCoordinates);

/// The X library's coordinate translation, from the copy SDL opened for its own use (none on a
/// driver without X).
TranslateFunction LoadTranslate()
{
    // RTLD_NOLOAD gives back a handle only when the library is already in the process, so no new
    // copy is ever loaded here.
    void* pLibrary = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    return pLibrary != nullptr ? reinterpret_cast<TranslateFunction>(dlsym(pLibrary, "XTranslateCoordinates"))
                               : nullptr;
}
} // namespace

bool ReadScreenPosition(SDL_Window* pWindow, int& x, int& y)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (pWindow == nullptr || SDL_GetWindowWMInfo(pWindow, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return false;
    // The lookup runs once, on the first call, and its result, null included, serves every later
    // call.
    static const TranslateFunction s_pfnTranslate = LoadTranslate();
    Display* pDisplay = info.info.x11.display;
    int nLeft = 0, nTop = 0;
    ::Window child = 0;
    if (s_pfnTranslate == nullptr ||
        s_pfnTranslate(pDisplay, info.info.x11.window, DefaultRootWindow(pDisplay), 0, 0, &nLeft, &nTop, &child) == 0)
        return false;
    x = nLeft;
    y = nTop;
    return true;
}
