/*
 * Declares a property page that works on settings held by its sheet and keeps the user's changes
 * in the controls until OnOK copies them back.
 */
#pragma once

#include <afxwin.h>
#include <afxdlgs.h>
#include <afxcmn.h>

class CPrefPropertySheet;

// The drive preferences (template 145): disc volume name, write cache size, verification and
// the USB speed limit. User-interface thread only.
class CPrefDrivePage : public CPropertyPage
{
public:
    explicit CPrefDrivePage(CPrefPropertySheet* sheet);
    virtual ~CPrefDrivePage();

    void ResetToDefault();

    BOOL m_textsNotSet;
    CToolTipCtrl m_toolTip;
    // Not owned; it must stay valid while the page is in use, since loading, validating and saving
    // go through it.
    CPrefPropertySheet* m_sheet;
    // Text with the --CACHE SIZE-- placeholder, loaded by SetTexts and kept unfilled.
    CString m_cacheSizeTemplate;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL PreTranslateMessage(MSG* msg);
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual BOOL OnApply();
    void SetTexts();
    void LoadSettings();
    void UpdateCacheSizeText();
    BOOL ValidateVolumeName();

    afx_msg void OnHScroll(UINT code, UINT position, CScrollBar* bar);
    DECLARE_MESSAGE_MAP()

    CEdit m_volumeName;
    CSliderCtrl m_cacheSlider;
    CStatic m_cacheSizeText;
    CComboBox m_verify;
    CButton m_limitUsb;
    CButton m_copyRestoreOnly;
};
