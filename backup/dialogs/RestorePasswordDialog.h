#pragma once

#include "AutosizingDialog.h"
#include "ExtHeapString.h"

// Asks for the password of an encrypted backup set before a restore (template 149), showing the
// hint stored with the set. The caller checks the password; an empty one is refused here.
// User-interface thread only.
class CRestorePasswordDialog : public CAutosizingDialog
{
public:
    CRestorePasswordDialog(const CString& hint, CWnd* parent);
    virtual ~CRestorePasswordDialog();

    // The key of the refusal for an entered password, NULL when it is accepted.
    static const char* CheckPassword(const CString& password);
    CString GetPassword() const { return m_password.GetString(); }

    CExtHeapString m_password;
    CExtHeapString m_hint;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void InitializeTexts();
    virtual void InitializeControls();

    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

    CEdit m_hintText;
    CEdit m_passwordEdit;
};
