#pragma once

#include "AutosizingDialog.h"
#include "ExtHeapString.h"

// The daemon's About dialog (template 100): picture, product and version, three fixed
// lines, the language of the texts and the product link.
class CDaemonAboutDlg : public CAutosizingDialog
{
public:
    explicit CDaemonAboutDlg(CWnd* parent);
    virtual ~CDaemonAboutDlg();

    virtual BOOL OnInitDialog();
    virtual void InitializeTexts();

    // Product name and version from the program's version resource, one blank apart.
    static CString GetProductLine();

    CBitmap m_defaultBitmap;
    CExtHeapString m_linkText;

protected:
    afx_msg void OnPictureClicked();
    afx_msg void OnLinkClicked();
    DECLARE_MESSAGE_MAP()
};
