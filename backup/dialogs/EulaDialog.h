/*
 * Declares the dialog that shows an agreement file; the constructor stores only the path, and the
 * file is read when the dialog opens.
 */
#pragma once

#include "AutosizingDialog.h"
#include "ExtHeapString.h"

// The licence agreement (template 151): IDOK accepts, IDCANCEL refuses.
class CEulaDialog : public CAutosizingDialog
{
public:
    CEulaDialog(const CString& agreementPath, CWnd* parent);
    virtual ~CEulaDialog();

    virtual BOOL OnInitDialog();
    virtual void InitializeTexts();

    CExtHeapString m_agreementPath;

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()
};
