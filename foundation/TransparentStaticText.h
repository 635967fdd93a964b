#pragma once
#include <afxwin.h>

// A static text drawn without a background, in the text or grey system colour, with a focus rectangle
// of the text's size while it has the focus. With m_paintsItself FALSE the parent draws it (PaintText).
class CTransparentStaticText : public CStatic
{
    DECLARE_DYNCREATE(CTransparentStaticText)
public:
    CTransparentStaticText();
    virtual ~CTransparentStaticText();

    void PaintText(CDC* dc, RECT rect);

    UINT m_textFormat;
    BOOL m_focusDrawn;
    BOOL m_hasFocus;
    BOOL m_paintsItself;

protected:
    afx_msg void OnPaint();
    afx_msg void OnSetFocus(CWnd* oldWindow);
    afx_msg void OnKillFocus(CWnd* newWindow);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

    void InvalidateForFocus();
};
