/*
 * Runs thread objects and keeps the application's globals: each thread's object in a thread-local
 * pointer, the one application in an atomic pointer, and the command line that main hands over.
 * AfxBeginThread makes an object from a runtime class and starts a suspended system thread in
 * RunThread. RunThread runs InitInstance, then Run or ExitInstance, and deletes the object if
 * asked. AfxEndThread cuts that run short by throwing to RunThread. Run alternates idle passes
 * with message dispatch.
 */
#include "platform/mfc/WinApp.h"

#include "platform/mfc/DocTemplate.h"
#include "platform/mfc/Wnd.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Priority.h"
#include "platform/win32/Thread.h"

#include <atomic>
#include <string>
#include <vector>

namespace
{
// Set by RunThread for the length of its run, and by the CWinApp constructor on the thread that
// builds it.
thread_local CWinThread* t_pThread = nullptr;
std::atomic<CWinApp*> s_pApp{nullptr};
std::vector<std::string> s_astrArgs; // set once by main before the application starts

/// Unwinds a user-interface thread to its entry with the code of AfxEndThread.
struct SThreadEnd
{
    UINT nExitCode = 0;
    BOOL bDelete = TRUE;
};

DWORD UiThreadEntry(void* pParam) { return CWinThread::RunThread(static_cast<CWinThread*>(pParam)); }
} // namespace

CWinThread::~CWinThread()
{
    if (m_hThread != nullptr)
        CloseHandle(m_hThread);
}

DWORD CWinThread::RunThread(CWinThread* pThread)
{
    t_pThread = pThread;
    DWORD dwCode = 0;
    // The flag is read before the run, so a change made to it inside InitInstance or Run is not
    // seen.
    BOOL bDelete = pThread->m_bAutoDelete;
    try
    {
        dwCode = static_cast<DWORD>(pThread->InitInstance() ? pThread->Run() : pThread->ExitInstance());
    }
    catch (const SThreadEnd& end)
    {
        dwCode = end.nExitCode;
        // The object is deleted only if both the object and AfxEndThread ask for it.
        bDelete = bDelete && end.bDelete;
    }
    // Cleared before the delete, so the pointer never outlives the object.
    t_pThread = nullptr;
    if (bDelete)
        delete pThread;
    return dwCode;
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg)
{
    // Offers the message to its window and then to each parent in turn, stopping at the first one
    // that takes it or at the first ancestor for which FromHandle gives null.
    for (CWnd* pWnd = CWnd::FromHandle(pMsg->hwnd); pWnd != nullptr; pWnd = CWnd::FromHandle(GetParent(pWnd->m_hWnd)))
        if (pWnd->PreTranslateMessage(pMsg))
            return TRUE;
    return FALSE;
}

BOOL CWinThread::PumpMessage()
{
    // GetMessage returns zero for WM_QUIT, which ends the loop.
    if (!GetMessage(&m_msgCur, nullptr, 0, 0))
        return FALSE;
    if (!PreTranslateMessage(&m_msgCur))
    {
        TranslateMessage(&m_msgCur);
        DispatchMessage(&m_msgCur);
    }
    return TRUE;
}

int CWinThread::Run()
{
    LONG lIdleCount = 0;
    for (;;)
    {
        MSG msg;
        // Calls OnIdle with 0, 1, 2 and so on until it returns FALSE or a message arrives. The
        // default OnIdle stops after the call with 1.
        while (!PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE) && OnIdle(lIdleCount++))
        {
        }
        do
        {
            if (!PumpMessage())
                return ExitInstance();
            // Timer and paint messages do not restart idle work. Otherwise every periodic tick
            // would run it again.
            if (m_msgCur.message != WM_TIMER && m_msgCur.message != WM_PAINT)
                lIdleCount = 0;
        } while (PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    }
}

CWinThread* AfxBeginThread(CRuntimeClass* pThreadClass, int nPriority, UINT, DWORD dwCreateFlags, void*)
{
    if (pThreadClass == nullptr || pThreadClass->m_pfnCreateObject == nullptr)
        return nullptr;
    CWinThread* pThread = pThreadClass->m_pfnCreateObject();
    // Started suspended so that the handle, the id and the priority are all set before RunThread
    // can end and delete the object.
    pThread->m_hThread = CreateThread(nullptr, 0, &UiThreadEntry, pThread, CREATE_SUSPENDED, &pThread->m_nThreadID);
    if (pThread->m_hThread == nullptr)
    {
        delete pThread;
        return nullptr;
    }
    SetThreadPriority(pThread->m_hThread, nPriority);
    // A caller passing CREATE_SUSPENDED gets the thread back still suspended and must resume it.
    if ((dwCreateFlags & CREATE_SUSPENDED) == 0)
        ResumeThread(pThread->m_hThread);
    return pThread;
}

void AfxEndThread(UINT nExitCode, BOOL bDelete) { throw SThreadEnd{nExitCode, bDelete}; }

CWinThread* AfxGetThread()
{
    if (t_pThread != nullptr)
        return t_pThread;
    return nullptr;
}

void CCommandLineInfo::ParseParam(const char* pszParam, BOOL bFlag, BOOL)
{
    // Only the first plain parameter is kept. For "-x a.txt b.txt", the file is "a.txt" and the
    // flag and "b.txt" are ignored.
    if (!bFlag && m_strFileName.IsEmpty())
    {
        m_strFileName = pszParam;
        m_nShellCommand = FileOpen;
    }
}

CWinApp::CWinApp(const char* szAppName) : m_pszAppName(szAppName)
{
    // The last application constructed becomes the global one.
    s_pApp = this;
    t_pThread = this;
}

CWinApp::~CWinApp()
{
    s_pApp = nullptr;
    // Cleared only if no RunThread on this thread has replaced it.
    if (t_pThread == this)
        t_pThread = nullptr;
}

void CWinApp::AddDocTemplate(std::unique_ptr<CDocTemplate> pTemplate)
{
    m_apDocTemplates.push_back(std::move(pTemplate));
}

void CWinApp::SetCommandLine(int argc, const char* const* argv)
{
    // Skips the program name, and an argc of 0 leaves no parameters.
    s_astrArgs.assign(argv + (argc > 0 ? 1 : 0), argv + argc);
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info)
{
    for (size_t i = 0; i < s_astrArgs.size(); ++i)
    {
        const std::string& strArg = s_astrArgs[i];
        // "/p" and "-p" both pass "p" as a flag. An empty argument counts as plain.
        const bool bFlag = !strArg.empty() && (strArg[0] == '/' || strArg[0] == '-');
        info.ParseParam(strArg.c_str() + (bFlag ? 1 : 0), bFlag ? TRUE : FALSE,
                        i + 1 == s_astrArgs.size() ? TRUE : FALSE);
    }
}

CWinApp* AfxGetApp() { return s_pApp; }

CWnd* AfxGetMainWnd()
{
    // The calling thread's own main window comes first, then the application's.
    CWinThread* pThread = AfxGetThread();
    if (pThread != nullptr && pThread->m_pMainWnd != nullptr)
        return pThread->m_pMainWnd;
    CWinApp* pApp = AfxGetApp();
    return pApp != nullptr ? pApp->m_pMainWnd : nullptr;
}

int AfxMessageBox(LPCSTR szText, UINT nType, UINT)
{
    CWinApp* pApp = AfxGetApp();
    CWnd* pMain = AfxGetMainWnd();
    return MessageBox(pMain != nullptr ? pMain->m_hWnd : nullptr, szText,
                      pApp != nullptr && pApp->m_pszAppName != nullptr ? pApp->m_pszAppName : "Vorn", nType);
}
