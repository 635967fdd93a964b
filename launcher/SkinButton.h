// Owner-drawn button painted from a bitmap strip of three equal pictures side by side:
// normal, pressed and hot. It tells its parent when the pointer enters (posted) and leaves
// (sent) it, with its control id as wParam.
#pragma once

#include <afxwin.h>

class CSkinButton : public CButton
{
public:
    CSkinButton(int notifyLParam = 0, UINT notifyMessage = 0);
    virtual ~CSkinButton();

    BOOL LoadStrip(UINT nIDBitmap);
    // The strip's pixel; (COLORREF)-1 without a strip.
    COLORREF GetPixelAt(int x, int y) const;
    int GetStripWidth() const { return m_stripWidth; }
    int GetStripHeight() const { return m_stripHeight; }
    void SetNotify(UINT message, int lParam) { m_notifyMessage = message; m_notifyLParam = lParam; }
    BOOL IsHot() const { return m_bHot; }
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

protected:
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnDestroy();
    afx_msg LRESULT OnMouseHover(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void DeleteStrip();

    BOOL m_bHot;
    BOOL m_bTracking;
    HBITMAP m_strip;
    int m_notifyLParam;
    int m_stripWidth;
    int m_stripHeight;
    UINT m_notifyMessage;
};
