/*
 * Checks the thread message queue and window table of a Win32 layer: message filtering, quit
 * ordering, cross-thread sends, timers, window destruction, focus and activation. One window class
 * routes every window to TestWindowProc, which appends each call to a shared log under a mutex.
 * Tests compare the tail of that log with the message order they expect. SetUp registers the class
 * and clears the log and the send-back target, and TearDown drains the calling thread's queue.
 * Tests that run several cases call TearDown and SetUp themselves between cases.
 */
#include "platform/win32/Messages.h"
#include "platform/win32/Thread.h"
#include "platform/win32/WindowTable.h"

#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
// One logged window-procedure call. The defaulted == lets whole logs be compared with EXPECT_EQ.
struct SLogged
{
    HWND hWnd;
    UINT uMsg;
    WPARAM wParam;
    friend bool operator==(const SLogged&, const SLogged&) = default;
};

// The log is shared with window procedures running on other threads, so every access holds this
// mutex.
std::mutex s_logMutex;
std::vector<SLogged> s_aLog;
/// What the test window answers to WM_USER + 1 (sent back from another thread).
HWND s_hSendBackTo = nullptr;

// Answers WM_USER by sending WM_USER + 1 on to s_hSendBackTo and adding 1. WM_USER + 1 itself is
// answered with wParam * 10. Example: WM_USER with wParam 4 gives 4 * 10 + 1 = 41.
LRESULT TestWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    {
        std::lock_guard lock(s_logMutex);
        s_aLog.push_back(SLogged{hWnd, uMsg, wParam});
    }
    if (uMsg == WM_USER)
        return s_hSendBackTo != nullptr ? SendMessage(s_hSendBackTo, WM_USER + 1, wParam, 0) + 1 : 0;
    if (uMsg == WM_USER + 1)
        return static_cast<LRESULT>(wParam) * 10;
    return DefWindowProc(hWnd, uMsg, wParam, lParam);
}

class MessageQueueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WNDCLASS wc;
        wc.lpfnWndProc = &TestWindowProc;
        wc.lpszClassName = "Queue test";
        // The class is registered again for every test, and the result is not checked.
        RegisterClass(&wc);
        std::lock_guard lock(s_logMutex);
        s_aLog.clear();
        s_hSendBackTo = nullptr;
    }
    void TearDown() override
    {
        MSG msg;
        // Empties whatever the test left queued for this thread, so the next case or test starts
        // with an empty queue.
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        {
        }
    }
    static HWND MakeWindow(DWORD dwStyle = WS_CHILD)
    {
        return CreateWindowEx(0, "Queue test", "test", dwStyle, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    }
    static std::vector<SLogged> Log()
    {
        std::lock_guard lock(s_logMutex);
        return s_aLog;
    }
};

TEST_F(MessageQueueTest, FiltersPickTheFirstMatchingMessage)
{
    struct SCase
    {
        const char* szName;
        // Chooses the hwnd filter: nullptr, one of the windows, or HWND_THREAD_ONLY for messages
        // posted with no window.
        int nWindowFilter; // 0 none, 1 window A, 2 window B, 3 thread only
        UINT uMin, uMax;
        UINT uExpected; // 0: nothing passes
    };
    // All cases see the same four messages in the same order: A user, B key, A mouse, then a
    // thread message. Only A's mouse move falls in the mouse range, and B has nothing in it.
    const SCase aCases[] = {
        {"no filter: the oldest", 0, 0, 0, WM_USER + 1},
        {"window A", 1, 0, 0, WM_USER + 1},
        {"window B", 2, 0, 0, WM_KEYDOWN},
        {"thread messages only", 3, 0, 0, WM_USER + 3},
        {"key range", 0, WM_KEYFIRST, WM_KEYLAST, WM_KEYDOWN},
        {"mouse range", 0, WM_MOUSEFIRST, WM_MOUSELAST, WM_MOUSEMOVE},
        {"range on window A", 1, WM_MOUSEFIRST, WM_MOUSELAST, WM_MOUSEMOVE},
        {"range nobody matches", 2, WM_MOUSEFIRST, WM_MOUSELAST, 0},
    };
    const HWND hA = MakeWindow(), hB = MakeWindow();
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        ASSERT_TRUE(PostMessage(hA, WM_USER + 1, 0, 0));
        ASSERT_TRUE(PostMessage(hB, WM_KEYDOWN, 0, 0));
        ASSERT_TRUE(PostMessage(hA, WM_MOUSEMOVE, 0, 0));
        ASSERT_TRUE(PostThreadMessage(GetCurrentThreadId(), WM_USER + 3, 0, 0));
        const HWND hFilter = c.nWindowFilter == 1   ? hA
                             : c.nWindowFilter == 2 ? hB
                             : c.nWindowFilter == 3 ? HWND_THREAD_ONLY
                                                    : nullptr;
        MSG msg;
        const BOOL bFound = PeekMessage(&msg, hFilter, c.uMin, c.uMax, PM_NOREMOVE);
        ASSERT_EQ(c.uExpected != 0, bFound != FALSE);
        if (bFound)
        {
            EXPECT_EQ(c.uExpected, msg.message);
            MSG again;
            ASSERT_TRUE(PeekMessage(&again, hFilter, c.uMin, c.uMax, PM_REMOVE));
            // PM_NOREMOVE must leave the message at the front, so a removing peek with the same
            // filter gets the same one.
            EXPECT_EQ(msg.message, again.message) << "no-remove left it at the front";
            MSG next;
            EXPECT_FALSE(PeekMessage(&next, hFilter, c.uMin, c.uMax, PM_NOREMOVE) && next.message == msg.message &&
                         next.hwnd == msg.hwnd)
                << "removed";
        }
        // Drains the remaining messages, so the next case sees only its own four posts.
        TearDown();
    }
}

TEST_F(MessageQueueTest, QuitComesAfterPostedMessagesAndTheFirstCodeWins)
{
    PostThreadMessage(GetCurrentThreadId(), WM_USER, 1, 0);
    // The quit comes after the message posted before it. Of the two quit requests only the first
    // code, 7, is kept.
    PostQuitMessage(7);
    PostQuitMessage(0);
    MSG msg;
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(WM_USER, msg.message);
    // GetMessage returns FALSE for WM_QUIT but still fills msg.
    EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(WM_QUIT, msg.message);
    EXPECT_EQ(7u, msg.wParam);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) << "the quit request is handed out once";
}

TEST_F(MessageQueueTest, SendAcrossThreadsServesSendsBackWithoutDeadlock)
{
    const HWND hMain = MakeWindow();
    HWND hOther = nullptr;
    std::mutex mutex;
    std::condition_variable cv;
    // The window is made on the other thread, so it belongs to that thread's queue. The thread
    // then runs its own loop until WM_QUIT.
    std::thread other(
        [&]
        {
            {
                std::lock_guard lock(mutex);
                hOther = MakeWindow();
            }
            cv.notify_all();
            MSG msg;
            while (GetMessage(&msg, nullptr, 0, 0))
                DispatchMessage(&msg);
            DestroyWindow(hOther);
        });
    {
        std::unique_lock lock(mutex);
        // Waits for the window handle before sending, because hOther is written under the mutex on
        // the other thread.
        cv.wait(lock, [&] { return hOther != nullptr; });
    }
    s_hSendBackTo = hMain;
    // The other thread sends WM_USER + 1 back here while this thread waits for its answer.
    EXPECT_EQ(41, SendMessage(hOther, WM_USER, 4, 0));
    const DWORD dwOther = GetWindowThreadProcessId(hOther, nullptr);
    EXPECT_NE(GetCurrentThreadId(), dwOther);
    // The other procedure logs WM_USER before sending back, so the last entry is hMain's WM_USER +
    // 1.
    EXPECT_EQ(SLogged({hMain, WM_USER + 1, 4}), Log().back()) << "run on this thread while it waited";
    // Ends the other thread's GetMessage loop, after which it destroys its window.
    PostThreadMessage(dwOther, WM_QUIT, 0, 0);
    other.join();
    EXPECT_FALSE(IsWindow(hOther));
    EXPECT_EQ(0, SendMessage(hOther, WM_USER + 1, 1, 0)) << "a dead window answers nothing";
    EXPECT_FALSE(PostThreadMessage(dwOther, WM_USER, 0, 0)) << "the thread's queue ended with it";
    DestroyWindow(hMain);
}

TEST_F(MessageQueueTest, TimerGivesOneMessageHoweverLateItIsServed)
{
    const HWND hWnd = MakeWindow();
    // The return value is the timer id given. The 60 ms sleep covers six 10 ms periods.
    ASSERT_EQ(5u, SetTimer(hWnd, 5, 10, nullptr));
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(WM_TIMER, msg.message);
    EXPECT_EQ(5u, msg.wParam);
    // Elapsed periods do not pile up: one WM_TIMER stands for all six.
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) << "six periods gave one message";
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0)) << "the next period wakes a waiting thread";
    EXPECT_EQ(WM_TIMER, msg.message);
    EXPECT_TRUE(KillTimer(hWnd, 5));
    // With the timer killed, nothing arrives within 30 ms, so the wait returns FALSE.
    EXPECT_FALSE(WaitMessageTimeout(30));
    DestroyWindow(hWnd);
}

TEST_F(MessageQueueTest, DestroyedWindowStaysDeadAndItsMessagesAreDropped)
{
    const HWND hWnd = MakeWindow();
    PostMessage(hWnd, WM_USER + 2, 0, 0);
    // A 0 ms timer and a posted message are both pending when the window is destroyed. Neither may
    // be delivered afterwards.
    SetTimer(hWnd, 1, 0, nullptr);
    ASSERT_TRUE(DestroyWindow(hWnd));
    const std::vector<SLogged> aLog = Log();
    ASSERT_GE(aLog.size(), 2u);
    // The last two calls the window got are WM_DESTROY followed by WM_NCDESTROY.
    EXPECT_EQ(WM_DESTROY, aLog[aLog.size() - 2].uMsg);
    EXPECT_EQ(WM_NCDESTROY, aLog.back().uMsg);
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_FALSE(IsWindow(hWnd));
    EXPECT_FALSE(PostMessage(hWnd, WM_USER, 0, 0));
    EXPECT_FALSE(DestroyWindow(hWnd));
    const HWND hNext = MakeWindow();
    // Even if a new window reuses the same slot, the old handle stays invalid.
    EXPECT_NE(hWnd, hNext) << "a reused slot has a new generation";
    EXPECT_FALSE(IsWindow(hWnd));
    DestroyWindow(hNext);
}

TEST_F(MessageQueueTest, CreateFailsWhenTheWindowRefusesAndOnlyTheOwnerDestroys)
{
    // An unregistered class gives nullptr.
    EXPECT_EQ(nullptr, CreateWindowEx(0, "no such class", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr));
    const HWND hWnd = MakeWindow();
    BOOL bDestroyedElsewhere = TRUE;
    // DestroyWindow from a thread other than the window's own must fail and leave the window
    // alive.
    std::thread([&] { bDestroyedElsewhere = DestroyWindow(hWnd); }).join();
    EXPECT_FALSE(bDestroyedElsewhere);
    EXPECT_TRUE(IsWindow(hWnd));
    // No destroy messages follow WM_CREATE in the log, so the failed call reached no window
    // procedure.
    EXPECT_EQ(SLogged({hWnd, WM_CREATE, 0}), Log().back());
    DestroyWindow(hWnd);
}

// Thread body that waits for one message and writes its id into the UINT that pParam points to.
DWORD ReadOneThreadMessage(void* pParam)
{
    MSG msg;
    GetMessage(&msg, nullptr, 0, 0);
    *static_cast<UINT*>(pParam) = msg.message;
    return 0;
}

TEST_F(MessageQueueTest, MessagesPostedToASuspendedThreadWaitForIt)
{
    UINT uReceived = 0;
    DWORD dwId = 0;
    HANDLE hThread = CreateThread(nullptr, 0, &ReadOneThreadMessage, &uReceived, CREATE_SUSPENDED, &dwId);
    // The thread's queue exists from creation, so posting succeeds while it is still suspended.
    EXPECT_TRUE(PostThreadMessage(dwId, WM_USER + 9, 0, 0));
    ResumeThread(hThread);
    WaitForSingleObject(hThread, INFINITE);
    CloseHandle(hThread);
    EXPECT_EQ(WM_USER + 9, uReceived);
    // Once the thread has returned, its id no longer accepts posts.
    EXPECT_FALSE(PostThreadMessage(dwId, WM_USER, 0, 0));
}

TEST_F(MessageQueueTest, ShownTopLevelWindowTakesTheFocusAndFocusMovesWithMessages)
{
    const HWND hTop = MakeWindow(WS_POPUP | WS_VISIBLE);
    EXPECT_EQ(hTop, GetActiveWindow());
    EXPECT_EQ(hTop, GetFocus());
    const std::vector<SLogged> aShown = Log();
    ASSERT_GE(aShown.size(), 3u);
    // Showing the popup sent WM_ACTIVATEAPP, WM_ACTIVATE and WM_SETFOCUS straight to the
    // procedure, in that order.
    EXPECT_EQ(
        (std::vector<SLogged>{{hTop, WM_ACTIVATEAPP, TRUE}, {hTop, WM_ACTIVATE, WA_ACTIVE}, {hTop, WM_SETFOCUS, 0}}),
        std::vector<SLogged>(aShown.end() - 3, aShown.end()))
        << "shown, it was told it is active before the call returned";
    const HWND hChild = MakeWindow();
    // SetFocus returns the previous focus window.
    EXPECT_EQ(hTop, SetFocus(hChild));
    const std::vector<SLogged> aLog = Log();
    ASSERT_GE(aLog.size(), 2u);
    // WM_KILLFOCUS carries the window gaining focus, and WM_SETFOCUS the one losing it.
    EXPECT_EQ(SLogged({hTop, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hChild)}), aLog[aLog.size() - 2]);
    EXPECT_EQ(SLogged({hChild, WM_SETFOCUS, reinterpret_cast<WPARAM>(hTop)}), aLog.back());
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, hTop, 0, 0, PM_REMOVE)) << "nothing of the activation waits in the queue";
    DestroyWindow(hChild);
    DestroyWindow(hTop);
    EXPECT_EQ(nullptr, GetActiveWindow());
    // With both windows destroyed, a lookup by class and title returns nullptr.
    EXPECT_EQ(nullptr, FindWindow("QUEUE TEST", "Test")) << "dead windows are not found";
}

// The activation of a window of the calling thread is handled before the call that made it returns, so that
// what the window does on being activated (forgetting the keys pressed elsewhere) comes before the frames and
// keys that follow; the display's news of the user's doing, from its own thread, waits in the window's queue,
// and is heard before a change the window's thread makes after it.
TEST_F(MessageQueueTest, ActivationIsHandledAtOnceOnTheWindowsThreadAndQueuedFromAnother)
{
    const HWND hA = MakeWindow(WS_POPUP | WS_VISIBLE);
    const HWND hB = MakeWindow(WS_POPUP | WS_VISIBLE);
    struct SCase
    {
        const char* szName;
        // Each case's action starts with hA active. aHandled is the exact log after the action,
        // and aQueuedForB is what remains queued for hB.
        std::function<void()> activateB; // hA is active before
        std::vector<SLogged> aHandled;   // at once, in this order
        std::vector<UINT> aQueuedForB;
    };
    // If the thread activates a window it owns, everything is handled at once. If the display
    // reports it, messages wait in B's queue. When the thread acts while such news is still
    // waiting, the two are merged into one handled sequence and nothing stays queued.
    const SCase aCases[] = {
        {"brought to the front by its thread",
         [&] { SetForegroundWindow(hB); },
         {{hA, WM_ACTIVATE, WA_INACTIVE},
          {hA, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hB)},
          {hB, WM_ACTIVATE, WA_ACTIVE},
          {hB, WM_SETFOCUS, reinterpret_cast<WPARAM>(hA)}},
         {}},
        {"the user's doing, from the display's thread",
         [&] { std::thread([&] { SetActiveFromDisplay(hB, true); }).join(); },
         {},
         {WM_ACTIVATE, WM_SETFOCUS}},
        {"the display's news still waiting when its thread brings it to the front",
         [&]
         {
             std::thread([&] { SetActiveFromDisplay(hA, false); }).join();
             SetForegroundWindow(hB);
         },
         {{hA, WM_ACTIVATE, WA_INACTIVE},
          {hA, WM_ACTIVATEAPP, FALSE},
          {hA, WM_KILLFOCUS, 0},
          {hB, WM_ACTIVATEAPP, TRUE},
          {hB, WM_ACTIVATE, WA_ACTIVE},
          {hB, WM_SETFOCUS, 0}},
         {}},
        {"activated by the display, and brought to the front by its thread before it heard",
         [&]
         {
             std::thread([&] { SetActiveFromDisplay(hB, true); }).join();
             SetForegroundWindow(hB);
         },
         {{hA, WM_ACTIVATE, WA_INACTIVE},
          {hA, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hB)},
          {hB, WM_ACTIVATE, WA_ACTIVE},
          {hB, WM_SETFOCUS, reinterpret_cast<WPARAM>(hA)}},
         {}},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        // Makes hA active again and drains and clears everything that produced, so the log holds
        // only what activateB causes.
        SetForegroundWindow(hA);
        TearDown();
        SetUp();
        c.activateB();
        EXPECT_EQ(hB, GetActiveWindow());
        EXPECT_EQ(hB, GetFocus());
        EXPECT_EQ(c.aHandled, Log());
        std::vector<UINT> aQueued;
        MSG msg;
        // Removes only hB's messages. These are the display's queued news that the thread has not
        // yet handled.
        while (PeekMessage(&msg, hB, 0, 0, PM_REMOVE))
            aQueued.push_back(msg.message);
        EXPECT_EQ(c.aQueuedForB, aQueued);
    }
    DestroyWindow(hB);
    DestroyWindow(hA);
}
} // namespace
