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

    virtual BOOL OnInitDialog();
    virtual void InitializeTexts();

    // "Product Version" from the program's version resource.
    static CString GetApplicationLine();
    // The engine modules and notices, one module per line.
    static CString GetEngineInformation();
    // The picture file shown while Shift is held: a random one of the numbered pictures of
    // the two stems; empty when there is none. The random value is rand()'s.
    static CString ChooseShiftPicture(int randomValue);

    CBitmap m_fallbackBitmap;
    CBitmap m_pictureBitmap;
    CExtHeapString m_linkText;

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPictureClicked();
    afx_msg void OnLinkClicked();
    DECLARE_MESSAGE_MAP()
};
