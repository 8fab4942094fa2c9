// Inside the window layer: how a window's output hands a finished frame to the display thread.
#pragma once

#include "platform/win32/WinTypes.h"

#include <vector>

/// A frame as its owner hands it over: the picture converted to 0x00RRGGBB rows at its own size, shown in a
/// nWidth x nHeight frame with the picture in rcDest (scaled by the display thread when the sizes differ).
struct SHandedFrame
{
    std::vector<DWORD> aPixels;
    int nPictureWidth = 0;
    int nPictureHeight = 0;
    int nWidth = 0;
    int nHeight = 0;
    RECT rcDest{};
    bool bUnchanged = false; // the picture is the one handed before it, which aPixels need not hold
};

/// Takes the frame (swapping in an old one whose storage can be reused) for the display thread to show. A present
/// first waits, on a real screen, while the frame handed before it has not been taken by the display (which takes
/// no more than one a refresh of the screen); anything else, and a present on no screen, replaces a frame not yet
/// taken. Any thread but the display's.
void HandFrameToDisplay(HWND hWnd, SHandedFrame& frame, bool bPresent);
/// Whether the window shows its frames full screen.
bool IsWindowFullScreen(HWND hWnd);
