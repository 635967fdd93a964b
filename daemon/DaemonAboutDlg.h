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

    // The picture shown while Shift is held: one of the numbered pictures of the two
    // series, picked by the C runtime's random value; empty when there is none.
    static CString ChooseShiftPicture(int randomValue);

    CBitmap m_defaultBitmap;
    CBitmap m_pictureBitmap;
    CExtHeapString m_linkText;

protected:
    afx_msg void OnPictureClicked();
    afx_msg void OnLinkClicked();
    DECLARE_MESSAGE_MAP()
};
