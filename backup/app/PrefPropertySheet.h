#pragma once

#include <afxwin.h>
#include <afxdlgs.h>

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
