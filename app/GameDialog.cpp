#include "app/GameDialog.h"

#include "foundation/ErrorBox.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/WinApp.h"

int RunGameDialog(CDialog& dlg, int nResource)
{
    // The frame leaves its modes as its dialogs disable it; one that is not their owner (a match's
    // result has none) is told so all the same.
    if (CWnd* pMain = AfxGetMainWnd(); pMain != nullptr)
        pMain->SendMessage(WM_CANCELMODE);
    const INT_PTR nResult = dlg.DoModal();
    if (nResult != -1)
        return static_cast<int>(nResult);
    CString strText;
    strText.Format("A dialog could not be shown: its template or picture (%d) is missing from VornRes.dll.", nResource);
    ShowErrorBoxText(strText.GetString());
    return IDCANCEL;
}
