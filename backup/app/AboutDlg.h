#pragma once

#include "AutosizingDialog.h"
#include "ExtHeapString.h"

// The about dialog (template 130): picture, product version, legal lines, UI language,
// engine modules and the product link.
class CAboutDlg : public CAutosizingDialog
{
public:
    CAboutDlg();
    virtual ~CAboutDlg();

    virtual void InitializeTexts();

    // "Product Version" from the program's version resource.
    static CString GetApplicationLine();
    // The engine modules and notices, one module per line.
    static CString GetEngineInformation();

    CBitmap m_fallbackBitmap;
    CBitmap m_pictureBitmap;
    CExtHeapString m_linkText;

protected:
    afx_msg void OnPictureClicked();
    afx_msg void OnLinkClicked();
    DECLARE_MESSAGE_MAP()
};
