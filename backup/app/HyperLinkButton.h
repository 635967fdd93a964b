#pragma once
#include <afxwin.h>

// An owner-drawn button showing its text as a blue link, underlined while the mouse is over it;
// a click opens the text with the shell.
class CHyperLinkButton : public CButton
{
    DECLARE_DYNCREATE(CHyperLinkButton)
public:
    CHyperLinkButton();
    virtual ~CHyperLinkButton();

    void CreateLinkFonts();
    virtual void DrawItem(LPDRAWITEMSTRUCT item);

    CFont m_plainFont;
    CFont m_underlinedFont;
    BOOL m_hovering;
    BOOL m_linkBehaviour;

protected:
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()
};
