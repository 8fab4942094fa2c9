/*
 * Keeps a down flag and a sticky pressed flag for each of 256 virtual keys, written by
 * ReportRawInput on the display side and read by GetAsyncKeyState from any thread through atomics.
 * ReportRawInput updates the key state first and then, under s_listenerMutex, either hands the
 * event straight to the listener or, while any CRawInputBatch lives, appends it to a batch that
 * the outermost batch's destructor delivers in one call. The cursor position sits in one atomic
 * 64-bit word, so a reader never gets x from one move and y from another.
 */
#include "platform/win32/KeyState.h"

#include "platform/win32/SystemParameters.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace
{
std::array<std::atomic<bool>, 256> s_abDown{};
std::array<std::atomic<bool>, 256> s_abPressed{}; // pressed since the key's last query
std::mutex s_listenerMutex;
std::function<void(std::span<const SRawInputEvent>)> s_listener; // guarded by s_listenerMutex
int s_nBatches = 0;                                              // guarded by s_listenerMutex
std::vector<SRawInputEvent> s_aBatched;                          // guarded by s_listenerMutex
std::atomic<std::int64_t> s_nCursor{0};                          // x in the low and y in the high 32 bits

void SetDown(int nVirtKey, bool bDown)
{
    // Key 0 and anything outside 1..255 is ignored.
    if (nVirtKey <= 0 || nVirtKey >= static_cast<int>(s_abDown.size()))
        return;
    s_abDown[static_cast<size_t>(nVirtKey)] = bDown;
    // Pressed is set only here and cleared only by a query or ReleaseAllKeys, so a press and
    // release between two queries still reads as 1.
    if (bDown)
        s_abPressed[static_cast<size_t>(nVirtKey)] = true;
}

/// The left and right keys of a pair also count as the generic key.
void SetDownWithGeneric(int nVirtKey, bool bDown)
{
    SetDown(nVirtKey, bDown);
    const int nGeneric = nVirtKey == VK_LSHIFT || nVirtKey == VK_RSHIFT       ? VK_SHIFT
                         : nVirtKey == VK_LCONTROL || nVirtKey == VK_RCONTROL ? VK_CONTROL
                         : nVirtKey == VK_LMENU || nVirtKey == VK_RMENU       ? VK_MENU
                                                                              : 0;
    if (nGeneric != 0)
    {
        // nLeft + 1 is the right-hand key because each pair is consecutive (VK_LSHIFT 0xA0,
        // VK_RSHIFT 0xA1). For example, releasing left shift while right shift is held leaves
        // VK_SHIFT down.
        const int nLeft = nGeneric == VK_SHIFT ? VK_LSHIFT : nGeneric == VK_CONTROL ? VK_LCONTROL : VK_LMENU;
        SetDown(nGeneric, s_abDown[static_cast<size_t>(nLeft)] || s_abDown[static_cast<size_t>(nLeft + 1)]);
    }
}
} // namespace

short GetAsyncKeyState(int nVirtKey)
{
    if (nVirtKey <= 0 || nVirtKey >= static_cast<int>(s_abDown.size()))
        return 0;
    const auto i = static_cast<size_t>(nVirtKey);
    // The exchange reads and clears in one step, so two threads querying the same key cannot both
    // report one press.
    const short nPressed = s_abPressed[i].exchange(false) ? 1 : 0;
    return static_cast<short>((s_abDown[i] ? 0x8000 : 0) | nPressed);
}

void SetRawInputListener(std::function<void(std::span<const SRawInputEvent>)> listener)
{
    std::lock_guard lock(s_listenerMutex);
    s_listener = std::move(listener);
}

void ReportRawInput(const SRawInputEvent& event)
{
    if (event.eKind == SRawInputEvent::Key || event.eKind == SRawInputEvent::MouseButton)
        SetDownWithGeneric(event.nVirtKey, event.bDown);
    // The listener runs with s_listenerMutex held, so it must not call SetRawInputListener,
    // ReportRawInput or make a CRawInputBatch, which would block on the same mutex.
    std::lock_guard lock(s_listenerMutex);
    if (s_nBatches > 0)
        s_aBatched.push_back(event);
    else if (s_listener)
        s_listener(std::span(&event, 1));
}

CRawInputBatch::CRawInputBatch()
{
    std::lock_guard lock(s_listenerMutex);
    ++s_nBatches;
}

CRawInputBatch::~CRawInputBatch()
{
    std::lock_guard lock(s_listenerMutex);
    // With nested batches, only the last one to end delivers.
    if (--s_nBatches > 0)
        return;
    if (s_listener && !s_aBatched.empty())
        s_listener(s_aBatched);
    // Events collected while no listener is set are dropped here.
    s_aBatched.clear();
}

void RecordCursorPos(LONG x, LONG y)
{
    // Example: x = -5 and y = 2 pack to 0x00000002FFFFFFFB, and GetCursorPos turns the low word
    // back into -5 through int32.
    s_nCursor = static_cast<std::int64_t>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(y)) << 32) |
                                          static_cast<std::uint32_t>(x));
}

BOOL GetCursorPos(POINT* pPoint)
{
    if (pPoint == nullptr)
        return FALSE;
    const auto n = static_cast<std::uint64_t>(s_nCursor.load());
    pPoint->x = static_cast<LONG>(static_cast<std::int32_t>(n & 0xFFFFFFFFu));
    pPoint->y = static_cast<LONG>(static_cast<std::int32_t>(n >> 32));
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    // Recorded before the request, so a GetCursorPos right after returns the new point even before
    // the display moves the pointer.
    RecordCursorPos(x, y);
    RequestCursor(SCursorRequest{SCursorRequest::Place, POINT{x, y}, {}});
    return TRUE;
}

void ReleaseAllKeys()
{
    for (auto& bDown : s_abDown)
        bDown = false;
    // Pressed flags are cleared too, so the next query of any key returns 0.
    for (auto& bPressed : s_abPressed)
        bPressed = false;
}
