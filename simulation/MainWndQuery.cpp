/*
 * Casts the calling thread's main window to the shot clock, or gives null.
 */
#include "simulation/MainWndQuery.h"

#include "platform/mfc/WinApp.h"
#include "platform/mfc/Wnd.h"

IShotStartClock* QueryMainWndObject()
{
    const CWinThread* pThread = AfxGetThread();
    return pThread != nullptr ? dynamic_cast<IShotStartClock*>(pThread->m_pMainWnd) : nullptr;
}
