#pragma once
#include <afxext.h>

// An owner-drawn bitmap button with an extra image while the mouse rests over it and a sticky selected
// state (m_checked) that its owner sets, as the main view's page tab buttons use it.
class CExtMultiBitmapButton : public CBitmapButton
{
public:
    CExtMultiBitmapButton();
    virtual ~CExtMultiBitmapButton();

    BOOL LoadBitmaps(LPCTSTR normal, LPCTSTR selected, LPCTSTR focus, LPCTSTR disabled, LPCTSTR hover);
    BOOL LoadBitmaps(UINT normal, UINT selected, UINT focus, UINT disabled, UINT hover);
    virtual void DrawItem(LPDRAWITEMSTRUCT item);

    // The image DrawItem shows for an item state (ODS_ bits), NULL when no bitmap applies.
    CBitmap* ChooseImage(UINT itemState);

    BOOL m_hasFocus;
    int m_focusInset;
    BOOL m_mouseOver;
    BOOL m_buttonDown;
    BOOL m_checked;
    CBitmap m_hoverBitmap;

protected:
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg LRESULT OnMouseHover(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnSetFocus(CWnd* oldWindow);
    afx_msg void OnKillFocus(CWnd* newWindow);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    DECLARE_MESSAGE_MAP()
};
