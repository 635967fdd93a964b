// An owner-drawn button with a 16 x 16 icon (enabled and disabled forms) and a caption, flat
// until its owner marks it hot. Mouse moves over it are passed to the parent.
#pragma once

#include <afxwin.h>
#include <afxcmn.h>

class CIconTextButton : public CButton
{
public:
    CIconTextButton();
    virtual ~CIconTextButton();

    // Once only: later calls answer FALSE.
    BOOL SetUp(HICON hEnabled, HICON hDisabled, LPCTSTR pszCaption);
    void SetHot(BOOL bHot);
    BOOL IsHot() const { return m_bHot; }

protected:
    virtual void PreSubclassWindow() override;
    virtual void DrawItem(LPDRAWITEMSTRUCT pDraw) override;
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);

    CImageList m_icons;
    CString m_strCaption;
    BOOL m_bHot;
    BOOL m_bSetUp;

    DECLARE_MESSAGE_MAP()
};
