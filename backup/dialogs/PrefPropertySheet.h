#pragma once

#include <afxwin.h>
#include <afxdlgs.h>
#include <afxcmn.h>

#include "PreferenceSettings.h"

// The preferences sheet: the common and the drive page over one settings object, with a
// Default button beside OK and Cancel. The caller adds the pages. User-interface thread only.
class CPrefPropertySheet : public CPropertySheet
{
public:
    CPrefPropertySheet(LPCTSTR caption, CWnd* parent, UINT firstPage);
    virtual ~CPrefPropertySheet();

    virtual BOOL OnInitDialog();
    virtual void ResetAllToDefault();

    BOOL m_settingUp;
    CButton m_defaultButton;
    CPreferenceSettings m_settings;   // loaded by the constructor, saved by the pages

protected:
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    void SetUpButtonsAndTabs();
    afx_msg void OnDefaultButton();
    DECLARE_MESSAGE_MAP()
};

// The caption of a page's control: its id and string map key.
struct PrefPageText
{
    int id;
    const char* key;
};

// Creates a page's tooltip control and sets the captions of its controls; the part of a text after
// its first line break becomes the control's tooltip.
void SetPrefPageTexts(CPropertyPage* page, CToolTipCtrl& toolTip, const PrefPageText* texts, int count);
template <int N>
void SetPrefPageTexts(CPropertyPage* page, CToolTipCtrl& toolTip, const PrefPageText (&texts)[N])
{
    SetPrefPageTexts(page, toolTip, texts, N);
}

// Hands the mouse messages among a page's messages to its tooltip control.
void RelayPrefPageToolTip(CToolTipCtrl& toolTip, MSG* msg);
