// The start-up picture: a small modeless window that shows bitmap 1999 of the resource library
// in its own size and closes itself after three seconds, at a click or at Esc.
#pragma once

#include <afxwin.h>

#include "Dib.h"

class CDIBView : public CDialog
{
public:
    enum { IDD = 359 };
    explicit CDIBView(CWnd* pParent = NULL);
    virtual ~CDIBView();
    virtual BOOL DestroyWindow() override;
    // Realises the picture's palette; the number of colours that changed.
    UINT RealizePalette(BOOL bForeground);

    CDib m_dib;
    BOOL m_bUseDrawDib;

protected:
    virtual BOOL OnInitDialog() override;
    virtual void DoDataExchange(CDataExchange* pDX) override;
    virtual void OnOK() override;
    virtual void OnCancel() override;
    void Close();
    afx_msg BOOL OnQueryNewPalette();
    afx_msg void OnPaletteChanged(CWnd* pFocusWnd);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnPaint();
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()
};
