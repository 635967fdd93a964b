#pragma once
#include <afxwin.h>

// An edit control that handles Tab and the editing shortcuts itself, for edit fields on pages where
// the dialog keyboard handling does not run.
class CExtEdit : public CEdit
{
public:
    CExtEdit() {}
    virtual ~CExtEdit() {}
    virtual BOOL PreTranslateMessage(MSG* msg);

protected:
    afx_msg void OnSetFocus(CWnd* oldWindow);
    DECLARE_MESSAGE_MAP()
};
