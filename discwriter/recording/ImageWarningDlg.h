// Image-file warning: a choice of two, each explained below it.
#pragma once

#include "ToolDialog.h"

class CImageWarningDlg : public CToolDialog
{
public:
    explicit CImageWarningDlg(CWnd* pParent = NULL);

    int m_nChoice;

protected:
    virtual void DoDataExchange(CDataExchange* pDX) override;
    virtual BOOL OnInitDialog() override;
    afx_msg void OnFirstChoice();
    afx_msg void OnSecondChoice();

    DECLARE_MESSAGE_MAP()
};

// The choice or -1 when cancelled.
int AskImageWarning(CWnd* pParent);
