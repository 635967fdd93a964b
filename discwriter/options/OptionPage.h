// Common ground of the option pages: the application values they read, the host they ask and
// the one-page wizard look of the pages that are shown alone.
#pragma once

#include <afxwin.h>
#include <afxdlgs.h>

#include "OptionsData.h"
#include "OptionsHost.h"

class COptionPage : public CPropertyPage
{
public:
    explicit COptionPage(UINT nIDTemplate);

    // Set by the sheet before it opens.
    COptionsData* m_pData;
    COptionsHost* m_pHost;

    // "<free MiB>" of the drive of a folder, formatted with a string of the library.
    static CString FormatFreeSpace(COptionsHost& host, LPCTSTR pszFolder, UINT nFormat);
    // Loads a string of the resource library ("#<id>" when it is missing).
    static CString LoadText(UINT nId);
    // Shows a string of the resource library with the id as help context.
    static void ShowMessage(UINT nId, UINT nType);

protected:
    // Finish alone, reading "OK", when the sheet is a one-page wizard.
    void SetOnePageWizardButtons();
    void ShowControl(int nId, BOOL bShow);
    void EnableControl(int nId, BOOL bEnable);
    void SetCheck(int nId, int nCheck);
    int GetCheck(int nId);
};
