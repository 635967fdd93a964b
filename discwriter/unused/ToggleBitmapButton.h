// A two-state bitmap button: a click toggles its check state; bitmap A shows state 0 and
// bitmap B state 1 (the other one while pressed), recoloured to the system's button colours.
#pragma once

#include <afxwin.h>

class CToggleBitmapButton : public CButton
{
public:
    CToggleBitmapButton();

    // Deletes both bitmaps, then loads B and A; FALSE when either fails.
    BOOL LoadBitmaps(UINT nIdA, UINT nIdB);
    void SizeToContent();
    // Subclasses the dialog's control and sizes it; only when both bitmaps are loaded.
    BOOL BindDlgItem(UINT nId, CWnd* pParent);
    void SetCheckState(int nState);
    int GetCheckState() const { return m_nCheck; }

protected:
    virtual void PreSubclassWindow() override;
    virtual void DrawItem(LPDRAWITEMSTRUCT pDraw) override;
    afx_msg void OnClicked();

    CBitmap m_bitmapA;
    CBitmap m_bitmapB;
    CSize m_sizeB;
    int m_nCheck;

    DECLARE_MESSAGE_MAP()
};

// A copy of a bitmap with light grey, white, dark grey and magenta mapped to the button face,
// highlight, shadow and face colours. The caller deletes it.
HBITMAP MapToSystemColours(HDC hDC, HBITMAP hBitmap);
