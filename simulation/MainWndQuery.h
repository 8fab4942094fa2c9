// What the ball engines may ask of the program's main window, without knowing the window: the
// main window answers through this interface, and the engines find it through the calling
// thread's thread object.
#pragma once

#include "platform/win32/WinTypes.h"

/// The main window's clock for a queued shot.
class IShotStartClock
{
public:
    /// The time (timeGetTime milliseconds) a shot that starts stepping now is timed from.
    virtual DWORD GetShotStartTime() = 0;

protected:
    ~IShotStartClock() = default;
};

/// The main window of the calling thread, asked through its thread object; null on a thread
/// without a thread object, without a main window, or when the main window keeps no shot clock.
IShotStartClock* QueryMainWndObject();
