// Copy complete: the twin of the write-complete dialog. Each opening counts one more copy;
// the check box asks for another copy and is offered only for a blank disc.
#pragma once

#include <afxwin.h>

class CToolsHost;

class CCopyDoneDlg : public CDialog
{
public:
    enum { IDAGAIN = 1171 };
    CCopyDoneDlg(CToolsHost* pHost, CWnd* pParent = NULL);

protected:
    virtual void DoDataExchange(CDataExchange* pDX) override;
    virtual BOOL OnInitDialog() override;
    virtual void OnOK() override;
    afx_msg void OnAgainChanged();

    void UpdateOkText();

    CToolsHost* m_pHost;
    CButton m_again;

    DECLARE_MESSAGE_MAP()
};
