// Modeless busy dialog with a text the caller sets (control 1203); centred over its parent.
#pragma once

#include <afxwin.h>

class CToolsHost;

class CBusyDlg : public CDialog
{
public:
    explicit CBusyDlg(CToolsHost* pHost = NULL);

    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = NULL) override;
    // Enables the main window when it was the parent, forgets the handle and destroys the window.
    virtual BOOL DestroyWindow() override;

protected:
    virtual BOOL OnInitDialog() override;

    CToolsHost* m_pHost;
};
