// Write-speed choice: the recorder's speeds for the loaded disc; "Select" ends the dialog with
// its own id and the chosen speed in m_nSpeed.
#pragma once

#include "ToolDialog.h"

class CSpeedSelectDlg : public CToolDialog
{
public:
    enum { IDSELECT = 1365 };
    CSpeedSelectDlg(int nRecorder, CWnd* pParent = NULL);

    int m_nSpeed;

protected:
    virtual BOOL OnInitDialog() override;
    afx_msg void OnSelect();

    int m_nRecorder;

    DECLARE_MESSAGE_MAP()
};

// The choice returns CSpeedSelectDlg::IDSELECT with nSpeed changed, else leaves it.
int ChooseWriteSpeed(int nRecorder, int& nSpeed, CWnd* pParent);
