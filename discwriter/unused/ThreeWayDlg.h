// A question with three answers: OK, the other answer (button 3) and Cancel.
#pragma once

#include <afxwin.h>

class CThreeWayDlg : public CDialog
{
public:
    CThreeWayDlg(LPCTSTR pszText, CWnd* pParent = NULL);

    CString m_strText;
    // 1 OK, 0 the other answer (the dialog still ends with IDOK), -1 Cancel.
    int m_nResult;

protected:
    virtual void DoDataExchange(CDataExchange* pDX) override;
    virtual void OnOK() override;
    virtual void OnCancel() override;
    afx_msg void OnOther();

    DECLARE_MESSAGE_MAP()
};
