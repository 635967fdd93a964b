#pragma once
#include "TransparentStaticText.h"

// The caption of a radio choice on a painted background: a transparent label that holds the
// keyboard focus and sends its button's command to the parent when clicked or on Space.
// User-interface thread.
class CRadioButtonText : public CTransparentStaticText
{
    DECLARE_DYNCREATE(CRadioButtonText)
public:
    CRadioButtonText();
    virtual ~CRadioButtonText();

    void SetButtonId(int id) { m_buttonId = id; }

    int m_buttonId;   // -1 while not linked

protected:
    void SendButtonCommand();

    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
    DECLARE_MESSAGE_MAP()
};
