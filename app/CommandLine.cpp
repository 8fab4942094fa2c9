/*
 * Reads the program's command-line parameters. The flag "setup" must match exactly, ignoring case.
 * Any other flag is lowered and searched for each keyword in turn, and the first keyword found
 * sets its global. Whatever is left goes to the framework's parser.
 */
#include "app/CommandLine.h"

#include "foundation/GlobalOrder.h"

VORN_GLOBAL_ROW(GLOBAL_ROW_LIBRARY_LISTS, 0) CString g_strKillFile;
VORN_GLOBAL_ROW_BUILT(GLOBAL_ROW_LIBRARY_LISTS);
BOOL g_bTeacherMode = 0;
BOOL g_bLogFile = 0;
BOOL g_bRegisterDocumentOnly = 0;

void CVornCommandLineInfo::ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast)
{
    // A null parameter becomes an empty string, so the searches below simply find nothing.
    const CString strParam(pszParam != nullptr ? pszParam : "");
    if (bFlag && strParam.CompareNoCase("setup") == 0)
    {
        m_bSetup = 1;
        return;
    }
    CString strLower = strParam;
    strLower.MakeLower();
    if (bFlag)
    {
        static const char* const s_aKeywords[] = {"logfile",     "check_gpf", "web_session",           "kill_it",
                                                  "robot_level", "teacher",   "register_document_only"};
        for (const char* szKeyword : s_aKeywords)
        {
            // This is a substring test, so "-nologfile" also matches "logfile".
            if (strLower.Find(szKeyword) < 0)
                continue;
            const CString strKeyword(szKeyword);
            if (strKeyword == "logfile")
                g_bLogFile = 1;
            else if (strKeyword == "check_gpf")
                g_bDialogFontSize = 0;
            else if (strKeyword == "kill_it")
            {
                // The path is what follows the first colon after the first character, as typed.
                const int nColon = strParam.Find(':', 1);
                // The path is cut from strParam, not strLower, so its case is kept: "kill_it:C:\x"
                // gives "C:\x".
                if (nColon >= 1)
                    g_strKillFile = strParam.Mid(nColon + 1);
            }
            else if (strKeyword == "teacher")
                g_bTeacherMode = 1;
            else if (strKeyword == "register_document_only")
                g_bRegisterDocumentOnly = 1;
            // "web_session" and "robot_level" end here too, setting nothing and skipping the
            // framework's parser.
            return;
        }
    }
    CCommandLineInfo::ParseParam(pszParam, bFlag, bLast);
}
