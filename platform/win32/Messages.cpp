/*
 * Emulates per-thread Win32 message queues: each thread's CMessageQueue lives in s_queues keyed by
 * thread id, made on first use through a thread_local holder and ended when the thread exits.
 * Posting pushes a MSG onto the owning thread's queue, while SendMessage to another thread queues
 * an SSentMessage and blocks, serving messages sent to its own thread until the answer arrives.
 * Every Peek first runs pending sent messages, then looks at posted messages, WM_QUIT, WM_PAINT
 * marks and due timers, in that order. Once a queue is ended, posts and sends to it fail and
 * senders still waiting get 0.
 */
#include "platform/win32/Messages.h"

#include "platform/win32/Clock.h"
#include "platform/win32/Sync.h"
#include "platform/win32/WindowRendezvous.h"
#include "platform/win32/WindowTable.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace
{
class CMessageQueue;

/// A message sent from another thread, and where its answer goes.
struct SSentMessage
{
    HWND hWnd = nullptr;
    UINT uMsg = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    std::shared_ptr<CMessageQueue> pReplyTo;
    LRESULT lResult = 0; // guarded by pReplyTo's mutex
    bool bDone = false;  // guarded by pReplyTo's mutex
};

struct STimer
{
    HWND hWnd = nullptr;
    UINT_PTR nId = 0;
    DWORD dwIntervalMs = 0;
    DWORD dwDueMs = 0;
    TIMERPROC pProc = nullptr;
};

// Both bounds 0 means no filter; otherwise the range is inclusive, so (0, 5) passes messages 0
// through 5.
bool InRange(UINT uMsg, UINT uMin, UINT uMax) { return (uMin == 0 && uMax == 0) || (uMsg >= uMin && uMsg <= uMax); }

// A null filter passes every message, and HWND_THREAD_ONLY passes only thread messages that have
// no window.
bool WindowPasses(HWND hMsgWnd, HWND hFilter)
{
    if (hFilter == nullptr)
        return true;
    if (hFilter == HWND_THREAD_ONLY)
        return hMsgWnd == nullptr;
    return hMsgWnd == hFilter;
}

/// Signed distance in the wrapping millisecond clock: positive when a is later than b.
int MsDiff(DWORD a, DWORD b) { return static_cast<int>(a - b); }

class CMessageQueue
{
public:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<MSG> m_aPosted;                         // guarded by m_mutex
    std::deque<std::shared_ptr<SSentMessage>> m_aSent; // guarded by m_mutex
    std::vector<STimer> m_aTimers;                     // guarded by m_mutex
    std::vector<HWND> m_aPaint;                        // guarded by m_mutex
    bool m_bQuit = false;                              // guarded by m_mutex
    int m_nQuitCode = 0;                               // guarded by m_mutex
    bool m_bEnded = false;                             // guarded by m_mutex

    /// Runs every message sent to this thread; the lock is let go while a procedure runs.
    void ServeSent(std::unique_lock<std::mutex>& lock)
    {
        while (!m_aSent.empty())
        {
            // The shared_ptr is copied before the pop so that the entry outlives its removal from
            // the deque.
            const std::shared_ptr<SSentMessage> pSent = m_aSent.front();
            m_aSent.pop_front();
            // Unlocked so the window procedure can post to or send through this same queue, and
            // other threads can add to it, without deadlocking on m_mutex.
            lock.unlock();
            const LRESULT lResult = IsWindow(pSent->hWnd) ? CallWindowProc(GetWindowProc(pSent->hWnd), pSent->hWnd,
                                                                           pSent->uMsg, pSent->wParam, pSent->lParam)
                                                          : 0;
            // Called after this queue's lock is dropped, so two queue mutexes are never held
            // together here.
            Reply(*pSent, lResult);
            lock.lock();
        }
    }

    // Wakes the sender, which waits on its own queue's condition variable inside SendMessage.
    static void Reply(SSentMessage& sent, LRESULT lResult)
    {
        CMessageQueue& replyTo = *sent.pReplyTo;
        std::lock_guard lock(replyTo.m_mutex);
        sent.lResult = lResult;
        sent.bDone = true;
        replyTo.m_cv.notify_all();
    }

    // Scans from the oldest message and drops messages of dead windows along the way even when
    // they would not match; thread messages with a null hwnd are always kept.
    bool TakePosted(MSG* pMsg, HWND hWnd, UINT uMin, UINT uMax, bool bRemove)
    {
        for (auto it = m_aPosted.begin(); it != m_aPosted.end();)
        {
            if (it->hwnd != nullptr && !IsWindow(it->hwnd))
            {
                it = m_aPosted.erase(it); // its window died while it waited
                continue;
            }
            if (WindowPasses(it->hwnd, hWnd) && InRange(it->message, uMin, uMax))
            {
                *pMsg = *it;
                if (bRemove)
                    m_aPosted.erase(it);
                return true;
            }
            ++it;
        }
        return false;
    }

    bool TakeQuit(MSG* pMsg, UINT uMin, UINT uMax, bool bRemove)
    {
        // WM_QUIT is handed out only when no matching posted message is waiting, because Peek
        // tries TakePosted first; wParam carries the exit code.
        if (!m_bQuit || !InRange(WM_QUIT, uMin, uMax))
            return false;
        *pMsg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(m_nQuitCode), 0, timeGetTime(), {}};
        if (bRemove)
            m_bQuit = false;
        return true;
    }

    bool TakePaint(MSG* pMsg, HWND hWnd, UINT uMin, UINT uMax, bool bRemove)
    {
        // InvalidateRect marks each window at most once, so one WM_PAINT with zero parameters
        // stands for all invalidations since the last paint.
        std::erase_if(m_aPaint, [](HWND h) { return !IsWindow(h); });
        for (auto it = m_aPaint.begin(); it != m_aPaint.end(); ++it)
            if (WindowPasses(*it, hWnd) && InRange(WM_PAINT, uMin, uMax))
            {
                *pMsg = MSG{*it, WM_PAINT, 0, 0, timeGetTime(), {}};
                if (bRemove)
                    m_aPaint.erase(it);
                return true;
            }
        return false;
    }

    /// A due timer gives one WM_TIMER however many periods have passed; its next one is a period later.
    bool TakeTimer(MSG* pMsg, HWND hWnd, UINT uMin, UINT uMax, bool bRemove)
    {
        const DWORD dwNow = timeGetTime();
        for (STimer& timer : m_aTimers)
            if (MsDiff(dwNow, timer.dwDueMs) >= 0 && WindowPasses(timer.hWnd, hWnd) && InRange(WM_TIMER, uMin, uMax))
            {
                *pMsg = MSG{timer.hWnd, WM_TIMER, timer.nId, reinterpret_cast<LPARAM>(timer.pProc), dwNow, {}};
                if (bRemove)
                    timer.dwDueMs = dwNow + timer.dwIntervalMs;
                return true;
            }
        return false;
    }

    // Sent messages are served even when nothing is returned, so PeekMessage and
    // WaitMessageTimeout also answer other threads' sends.
    bool Peek(std::unique_lock<std::mutex>& lock, MSG* pMsg, HWND hWnd, UINT uMin, UINT uMax, bool bRemove)
    {
        ServeSent(lock);
        return TakePosted(pMsg, hWnd, uMin, uMax, bRemove) || TakeQuit(pMsg, uMin, uMax, bRemove) ||
               TakePaint(pMsg, hWnd, uMin, uMax, bRemove) || TakeTimer(pMsg, hWnd, uMin, uMax, bRemove);
    }

    /// Waits for anything new, at most until the next timer falls due or the deadline.
    void WaitForChange(std::unique_lock<std::mutex>& lock, std::chrono::steady_clock::time_point deadline)
    {
        // Pending sent messages mean there is work now, so the caller loops back into Peek without
        // sleeping.
        if (!m_aSent.empty())
            return;
        const DWORD dwNow = timeGetTime();
        for (const STimer& timer : m_aTimers)
            deadline = std::min(deadline, std::chrono::steady_clock::now() +
                                              std::chrono::milliseconds(std::max(0, MsDiff(timer.dwDueMs, dwNow))));
        // Spurious or early wakeups do no harm because every caller loops and peeks again.
        m_cv.wait_until(lock, deadline);
    }
};

std::mutex s_registryMutex;
std::unordered_map<DWORD, std::shared_ptr<CMessageQueue>> s_queues; // guarded by s_registryMutex

// Returns null when the thread never made a queue or its queue has ended.
std::shared_ptr<CMessageQueue> FindQueue(DWORD dwThreadId)
{
    std::lock_guard lock(s_registryMutex);
    const auto it = s_queues.find(dwThreadId);
    return it == s_queues.end() ? nullptr : it->second;
}

/// The calling thread's queue, made on first use and ended with the thread.
class CQueueHolder
{
public:
    // Runs at thread exit, ending the queue so waiting senders are answered.
    ~CQueueHolder()
    {
        if (m_pQueue != nullptr)
            EndThreadMessageQueue(m_dwThreadId);
    }
    const std::shared_ptr<CMessageQueue>& Get()
    {
        // Reuses an entry made by PrepareThreadMessageQueue, so messages posted to the thread
        // before it first looked at its queue are kept.
        if (m_pQueue == nullptr)
        {
            m_dwThreadId = GetCurrentThreadId();
            std::lock_guard lock(s_registryMutex);
            auto& pQueue = s_queues[m_dwThreadId];
            if (pQueue == nullptr)
                pQueue = std::make_shared<CMessageQueue>();
            m_pQueue = pQueue;
        }
        return m_pQueue;
    }

private:
    DWORD m_dwThreadId = 0;
    std::shared_ptr<CMessageQueue> m_pQueue;
};
thread_local CQueueHolder t_queue;

const std::shared_ptr<CMessageQueue>& OwnQueue() { return t_queue.Get(); }

BOOL PostTo(CMessageQueue& queue, const MSG& msg)
{
    std::lock_guard lock(queue.m_mutex);
    // An ended queue refuses posts, and the caller gets FALSE.
    if (queue.m_bEnded)
        return FALSE;
    queue.m_aPosted.push_back(msg);
    queue.m_cv.notify_all();
    return TRUE;
}

std::shared_ptr<CMessageQueue> QueueOfWindow(HWND hWnd)
{
    // An owner of 0 means the handle is no window of this process.
    const DWORD dwOwner = GetWindowThreadProcessId(hWnd, nullptr);
    if (dwOwner == 0)
        return nullptr;
    // The caller's own queue is created if needed, while another thread's queue is only looked up.
    return dwOwner == GetCurrentThreadId() ? OwnQueue() : FindQueue(dwOwner);
}
} // namespace

BOOL PostMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // Another process's window takes only a request to close.
    if (IsRemoteWindow(hWnd))
        return uMsg == WM_CLOSE ? CloseRemoteWindow(hWnd) : FALSE;
    const MSG msg{hWnd, uMsg, wParam, lParam, timeGetTime(), {}};
    // A null window posts a thread message to the caller's own queue.
    if (hWnd == nullptr)
        return PostTo(*OwnQueue(), msg);
    const std::shared_ptr<CMessageQueue> pQueue = QueueOfWindow(hWnd);
    return pQueue != nullptr && PostTo(*pQueue, msg);
}

BOOL PostThreadMessage(DWORD dwThreadId, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    const std::shared_ptr<CMessageQueue> pQueue =
        dwThreadId == GetCurrentThreadId() ? OwnQueue() : FindQueue(dwThreadId);
    return pQueue != nullptr && PostTo(*pQueue, MSG{nullptr, uMsg, wParam, lParam, timeGetTime(), {}});
}

// Calls the procedure directly when the window belongs to the calling thread; otherwise the call
// blocks until the owner thread answers. Returns 0 for an unknown window or for an owner whose
// queue is missing or ended.
LRESULT SendMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    const DWORD dwOwner = GetWindowThreadProcessId(hWnd, nullptr);
    if (dwOwner == 0)
        return 0;
    if (dwOwner == GetCurrentThreadId())
        return CallWindowProc(GetWindowProc(hWnd), hWnd, uMsg, wParam, lParam);
    const std::shared_ptr<CMessageQueue> pTarget = FindQueue(dwOwner);
    if (pTarget == nullptr)
        return 0;
    const std::shared_ptr<CMessageQueue>& pOwn = OwnQueue();
    // The reply goes to the caller's queue, which is therefore created here if it did not exist.
    auto pSent = std::make_shared<SSentMessage>(SSentMessage{hWnd, uMsg, wParam, lParam, pOwn, 0, false});
    {
        std::lock_guard lock(pTarget->m_mutex);
        // Checking m_bEnded under the target's lock means EndThreadMessageQueue either finds this
        // message in m_aSent and replies 0, or the send returns 0 here, so the caller never waits
        // forever.
        if (pTarget->m_bEnded)
            return 0;
        pTarget->m_aSent.push_back(pSent);
        pTarget->m_cv.notify_all();
    }
    // While waiting, serve what other threads send here: the target may be sending back to us.
    std::unique_lock lock(pOwn->m_mutex);
    while (!pSent->bDone)
    {
        pOwn->ServeSent(lock);
        if (!pSent->bDone)
            pOwn->m_cv.wait(lock, [&] { return pSent->bDone || !pOwn->m_aSent.empty(); });
    }
    return pSent->lResult;
}

void PostQuitMessage(int nExitCode)
{
    CMessageQueue& queue = *OwnQueue();
    std::lock_guard lock(queue.m_mutex);
    // The first exit code is kept until WM_QUIT is taken: PostQuitMessage(3) followed by
    // PostQuitMessage(7) yields wParam 3.
    if (!queue.m_bQuit)
        queue.m_nQuitCode = nExitCode;
    queue.m_bQuit = true;
    queue.m_cv.notify_all();
}

BOOL PeekMessage(MSG* pMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg)
{
    if (pMsg == nullptr)
        return FALSE;
    CMessageQueue& queue = *OwnQueue();
    std::unique_lock lock(queue.m_mutex);
    return queue.Peek(lock, pMsg, hWnd, wMsgFilterMin, wMsgFilterMax, (wRemoveMsg & PM_REMOVE) != 0) ? TRUE : FALSE;
}

// Blocks without a deadline. Returns -1 for a null pMsg, FALSE when WM_QUIT is taken, TRUE
// otherwise.
BOOL GetMessage(MSG* pMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax)
{
    if (pMsg == nullptr)
        return -1;
    CMessageQueue& queue = *OwnQueue();
    std::unique_lock lock(queue.m_mutex);
    while (!queue.Peek(lock, pMsg, hWnd, wMsgFilterMin, wMsgFilterMax, true))
        queue.WaitForChange(lock, std::chrono::steady_clock::time_point::max());
    return pMsg->message == WM_QUIT ? FALSE : TRUE;
}

// Produces no character messages; it only reports TRUE for WM_KEYDOWN.
BOOL TranslateMessage(const MSG* pMsg) { return pMsg != nullptr && pMsg->message == WM_KEYDOWN ? TRUE : FALSE; }

LRESULT DispatchMessage(const MSG* pMsg)
{
    if (pMsg == nullptr)
        return 0;
    // TakeTimer stores the timer callback in lParam, so such a WM_TIMER goes to that callback with
    // the message time instead of to the window procedure.
    if (pMsg->message == WM_TIMER && pMsg->lParam != 0)
    {
        reinterpret_cast<TIMERPROC>(pMsg->lParam)(pMsg->hwnd, WM_TIMER, pMsg->wParam, pMsg->time);
        return 0;
    }
    if (pMsg->hwnd == nullptr || !IsWindow(pMsg->hwnd))
        return 0;
    return CallWindowProc(GetWindowProc(pMsg->hwnd), pMsg->hwnd, pMsg->message, pMsg->wParam, pMsg->lParam);
}

// Peeks with no filter and without removing, so it returns TRUE as soon as any posted message,
// quit, paint mark or due timer is waiting. INFINITE sets no deadline.
BOOL WaitMessageTimeout(DWORD dwMs)
{
    CMessageQueue& queue = *OwnQueue();
    const auto deadline = dwMs == INFINITE ? std::chrono::steady_clock::time_point::max()
                                           : std::chrono::steady_clock::now() + std::chrono::milliseconds(dwMs);
    std::unique_lock lock(queue.m_mutex);
    for (;;)
    {
        MSG msg;
        if (queue.Peek(lock, &msg, nullptr, 0, 0, false))
            return TRUE;
        if (std::chrono::steady_clock::now() >= deadline)
            return FALSE;
        queue.WaitForChange(lock, deadline);
    }
}

UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIdEvent, UINT uElapse, TIMERPROC pTimerFunc)
{
    static std::atomic<UINT_PTR> s_nNextThreadTimer{0x7F00};
    std::shared_ptr<CMessageQueue> pQueue = hWnd == nullptr ? OwnQueue() : QueueOfWindow(hWnd);
    if (pQueue == nullptr)
        return 0;
    // Thread timers ignore nIdEvent and take the next value of a process-wide counter.
    const UINT_PTR nId = hWnd == nullptr ? s_nNextThreadTimer.fetch_add(1) : nIdEvent;
    std::lock_guard lock(pQueue->m_mutex);
    // Setting an existing id replaces that timer and restarts its period from now.
    std::erase_if(pQueue->m_aTimers, [&](const STimer& t) { return t.hWnd == hWnd && t.nId == nId; });
    pQueue->m_aTimers.push_back(STimer{hWnd, nId, uElapse, timeGetTime() + uElapse, pTimerFunc});
    pQueue->m_cv.notify_all();
    return nId;
}

BOOL KillTimer(HWND hWnd, UINT_PTR uIdEvent)
{
    std::shared_ptr<CMessageQueue> pQueue = hWnd == nullptr ? OwnQueue() : QueueOfWindow(hWnd);
    if (pQueue == nullptr)
        return FALSE;
    std::lock_guard lock(pQueue->m_mutex);
    return std::erase_if(pQueue->m_aTimers, [&](const STimer& t) { return t.hWnd == hWnd && t.nId == uIdEvent; }) > 0
               ? TRUE
               : FALSE;
}

// The rectangle and erase flag are ignored; the whole window is marked.
BOOL InvalidateRect(HWND hWnd, const RECT*, BOOL)
{
    std::shared_ptr<CMessageQueue> pQueue = QueueOfWindow(hWnd);
    if (pQueue == nullptr)
        return FALSE;
    std::lock_guard lock(pQueue->m_mutex);
    if (std::find(pQueue->m_aPaint.begin(), pQueue->m_aPaint.end(), hWnd) == pQueue->m_aPaint.end())
        pQueue->m_aPaint.push_back(hWnd);
    pQueue->m_cv.notify_all();
    return TRUE;
}

BOOL RedrawWindow(HWND hWnd, const RECT* pRect, HRGN, UINT uFlags)
{
    std::shared_ptr<CMessageQueue> pQueue = QueueOfWindow(hWnd);
    if (pQueue == nullptr)
        return FALSE;
    // pRect is passed on, but InvalidateRect ignores it.
    if ((uFlags & RDW_INVALIDATE) != 0)
        InvalidateRect(hWnd, pRect, (uFlags & RDW_ERASE) != 0 ? TRUE : FALSE);
    if ((uFlags & RDW_UPDATENOW) == 0)
        return TRUE;
    bool bMarked = false;
    {
        std::lock_guard lock(pQueue->m_mutex);
        // The mark is removed before painting synchronously, so the queue does not also deliver a
        // WM_PAINT later. Nothing is painted when the window was not marked.
        bMarked = std::erase(pQueue->m_aPaint, hWnd) > 0;
    }
    if (bMarked)
        SendMessage(hWnd, WM_PAINT, 0, 0);
    return TRUE;
}

// Only the calling thread's queue is cleaned.
void ForgetWindowMessages(HWND hWnd)
{
    CMessageQueue& queue = *OwnQueue();
    std::lock_guard lock(queue.m_mutex);
    std::erase_if(queue.m_aPosted, [&](const MSG& msg) { return msg.hwnd == hWnd; });
    std::erase_if(queue.m_aTimers, [&](const STimer& t) { return t.hWnd == hWnd; });
    std::erase(queue.m_aPaint, hWnd);
}

void DispatchWaitingMessages(bool (*pfnPick)(const MSG&))
{
    CMessageQueue& queue = *OwnQueue();
    std::vector<MSG> aPicked;
    {
        // Picked messages are removed under the lock and dispatched only after it is released, so
        // procedures can post again; messages they post wait for the next call. Sent messages are
        // not served here.
        std::lock_guard lock(queue.m_mutex);
        for (auto it = queue.m_aPosted.begin(); it != queue.m_aPosted.end();)
        {
            if (!pfnPick(*it))
            {
                ++it;
                continue;
            }
            aPicked.push_back(*it);
            it = queue.m_aPosted.erase(it);
        }
    }
    for (const MSG& msg : aPicked)
        DispatchMessage(&msg);
}

void EndThreadMessageQueue(DWORD dwThreadId)
{
    std::shared_ptr<CMessageQueue> pQueue;
    {
        // Removed from the registry first, so FindQueue stops returning the queue before it is
        // marked ended.
        std::lock_guard lock(s_registryMutex);
        const auto it = s_queues.find(dwThreadId);
        if (it == s_queues.end())
            return;
        pQueue = it->second;
        s_queues.erase(it);
    }
    std::deque<std::shared_ptr<SSentMessage>> aUnanswered;
    {
        std::lock_guard lock(pQueue->m_mutex);
        pQueue->m_bEnded = true;
        aUnanswered.swap(pQueue->m_aSent);
    }
    for (const auto& pSent : aUnanswered)
        CMessageQueue::Reply(*pSent, 0);
}

// Makes the queue ahead of time, so posts to a thread that has not yet touched its queue succeed.
void PrepareThreadMessageQueue(DWORD dwThreadId)
{
    std::lock_guard lock(s_registryMutex);
    auto& pQueue = s_queues[dwThreadId];
    if (pQueue == nullptr)
        pQueue = std::make_shared<CMessageQueue>();
}

// Creates the calling thread's queue if it has none.
void EnsureThreadMessageQueue() { OwnQueue(); }
