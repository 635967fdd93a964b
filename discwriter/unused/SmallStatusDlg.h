// A small modeless window with one line of status text and a Cancel button whose press the
// owner reads; it shows itself when made and goes with its object. No command opens it.
#pragma once

#include <afxwin.h>

class CSmallStatusDlg : public CDialog
{
public:
    CSmallStatusDlg(LPCTSTR pszText, CWnd* pParent);
    virtual ~CSmallStatusDlg();

    // Shows a new text at once.
    void SetText(LPCTSTR pszText);
    BOOL IsCancelled() const { return m_bCancel; }

    CString m_strText;

protected:
    virtual void DoDataExchange(CDataExchange* pDX) override;
    virtual BOOL OnInitDialog() override;
    virtual void OnOK() override {}
    // Esc is a press of Cancel: the window stays until its owner deletes it.
    virtual void OnCancel() override { m_bCancel = TRUE; }
    afx_msg void OnStop() { m_bCancel = TRUE; }
    DECLARE_MESSAGE_MAP()

    BOOL m_bCancel;
    CWnd* m_pParentWnd;
};
