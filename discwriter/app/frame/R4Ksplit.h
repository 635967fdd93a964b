// Static splitter of the main window's simplified layout: no bars, no gaps, no borders, and no
// mouse handling of its own, so the panes touch and cannot be resized by the user.
#pragma once

#include <afxwin.h>
#include <afxext.h>

class CR4Ksplit : public CSplitterWnd
{
public:
    CR4Ksplit();
    virtual void RecalcLayout() override;
    virtual void OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rect) override;

protected:
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    afx_msg void OnPaint();
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()
};

// Window preparation shared by the splitter and the panes: no border, no client edge, files
// accepted, a class with double clicks and redraw on size, no background brush.
BOOL PreparePaneWindow(CREATESTRUCT& cs);
