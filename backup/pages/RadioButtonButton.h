#pragma once
#include <afxwin.h>

// The round part of a radio choice drawn on a painted background: a caption-less radio button
// whose caption, tooltip and focus live in a separate label (CRadioButtonText). Clicks and Space
// send the button's command to the parent, the focus goes to the label, and enabling the button
// enables the label. The parent's command handler sets the check marks. User-interface thread.
class CRadioButtonButton : public CButton
{
    DECLARE_DYNCREATE(CRadioButtonButton)
public:
    CRadioButtonButton();
    virtual ~CRadioButtonButton();

    void SetLabelId(int id) { m_labelId = id; }

    int m_labelId;   // -1 while not linked

protected:
    CWnd* GetLabel() const;
    void Choose();

    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
    afx_msg void OnSetFocus(CWnd* oldWindow);
    afx_msg void OnKillFocus(CWnd* newWindow);
    afx_msg void OnEnable(BOOL enable);
    DECLARE_MESSAGE_MAP()
};
