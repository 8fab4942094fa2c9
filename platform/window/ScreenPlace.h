// Where a window lies on the screen, asked of the screen itself. SDL reports a window's moves from
// the events the X server sends it, and a reparenting window manager can have those events read
// against the frame it put the window in after the move was made: the window is then reported
// twice as far from the screen's corner as it lies.
#pragma once

struct SDL_Window;

/// The top left of the window's client area on the screen, from the X server; false when the
/// window is not on an X screen (a headless driver), and x and y are left as they were.
bool ReadScreenPosition(SDL_Window* pWindow, int& x, int& y);
