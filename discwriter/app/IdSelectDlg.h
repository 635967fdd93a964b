// Recorder identification choice ("UseIDselect"), shown when Ctrl is held down at start-up.
#pragma once

#include <afxwin.h>

class CIdSelectDlg : public CDialog
{
public:
    explicit CIdSelectDlg(CWnd* pParent = NULL);

    // In: the saved choice; after IDOK: the user's (1 identifies by device address).
    BOOL m_bUseIdSelect;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
};
