/*
 * Loads a template's document strings from the resource library and reads one new-line separated
 * field of them by index.
 */
#include "platform/mfc/DocTemplate.h"

#include "platform/mfc/AfxResource.h"
#include "platform/win32/Modules.h"

CDocTemplate::CDocTemplate(UINT nIDResource, const CRuntimeClass*, const CRuntimeClass*, const CRuntimeClass*)
{
    char szText[512] = {};
    if (LoadString(AfxGetResourceHandle(), nIDResource, szText, sizeof(szText)) > 0)
        m_strDocStrings = szText;
}

BOOL CDocTemplate::GetDocString(CString& strText, DocStringIndex nIndex) const
{
    CString strRest = m_strDocStrings;
    // Each pass drops one leading field: "A\nB" at index 1 leaves "B", while index 2 finds no
    // new-line on its second pass and fails.
    for (int i = 0; i < nIndex; ++i)
    {
        const int nCut = strRest.Find('\n');
        if (nCut < 0)
        {
            strText.Empty();
            return FALSE;
        }
        strRest = strRest.Mid(nCut + 1);
    }
    strText = strRest.SpanExcluding("\n");
    return TRUE;
}
