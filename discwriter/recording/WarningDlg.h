// Video CD warning: a choice of two; preset by the write flow and read after IDOK.
#pragma once

#include "ToolDialog.h"

class CWarningDlg : public CToolDialog
{
public:
    explicit CWarningDlg(CWnd* pParent = NULL);

    int m_nChoice;

protected:
    virtual void DoDataExchange(CDataExchange* pDX) override;
    virtual BOOL OnInitDialog() override;
    afx_msg void OnDoubleClickChoice();

    DECLARE_MESSAGE_MAP()
};

// Preset from the engine's Video CD mode; the choice or -1 when cancelled.
int AskVideoCdWarning(int nVideoCdMode, CWnd* pParent);
