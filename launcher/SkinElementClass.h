// Skin elements: light objects (not windows) that own a place in the main window's client
// area (a rectangle, or a region for shaped elements), draw themselves into the window's
// device context and, when clickable, answer hit tests, capture the mouse and post a message
// when clicked. This header holds the base and the clickable element.
#pragma once

#include <afxwin.h>

// Alignment flags of AlignBox: horizontal in bits 0-1, vertical in bits 2-3.
enum
{
    kAlignLeft = 1, kAlignRight = 2, kAlignCentreX = 3,
    kAlignTop = 4, kAlignBottom = 8, kAlignCentreY = 12,
    kAlignLeftTop = kAlignLeft | kAlignTop,               // 5
    kAlignCentreBottom = kAlignCentreX | kAlignBottom,    // 11
    kAlignLeftCentre = kAlignLeft | kAlignCentreY,        // 13
    kAlignCentre = kAlignCentreX | kAlignCentreY,         // 15
};

class SkinElementClass
{
public:
    SkinElementClass(CWnd* pOwner, BOOL bShaped);
    virtual ~SkinElementClass();
    SkinElementClass(const SkinElementClass&) = delete;
    SkinElementClass& operator=(const SkinElementClass&) = delete;

    virtual void MoveTo(const CRect& rect, BOOL bRedraw);
    // Takes the region (it is deleted when refused). Only shaped elements take regions; an
    // element that has one refuses a region whose box leaves the bounds.
    virtual BOOL SetRegion(HRGN region, const CRect& bounds, BOOL bRedraw);
    virtual BOOL ReplaceRegion(HRGN region, BOOL bRedraw);
    virtual BOOL Draw(CDC* pDC);
    virtual BOOL IsVisible() const { return m_bVisible; }
    virtual void SetVisible(BOOL bVisible);

    void GetRect(CRect& rect) const { rect = m_rect; }
    const CRect& GetRect() const { return m_rect; }
    HRGN GetRegion() const { return m_region; }
    BOOL IsShaped() const { return m_bShaped; }
    void Invalidate();
    BOOL ContainsPoint(CPoint point) const;
    static CPoint AlignBox(const CRect& rect, int w, int h, int flags);
    void PlaceInRect(const CRect& rect, int w, int h, int flags, BOOL bRedraw);
    void PlaceRegionInRect(const CRect& rect, HRGN region, int flags, BOOL bRedraw);
    void AlignRegion(const CRect& rect, HRGN region, CRect bounds, int flags, BOOL bRedraw);
    virtual void AlignTo(const CRect& rect, int flags, BOOL bRedraw);
    void MoveOrigin(int x, int y, BOOL bRedraw);

protected:
    CWnd* m_pOwner;
    BOOL m_bShaped;
    CRect m_rect;
    HRGN m_region;
    BOOL m_bVisible;
};

// How a clickable element packs the release point into its click message's lParam.
enum SkinLParamMode
{
    kLParamFixed = 0,
    kLParamClientPoint = 1,
    kLParamScreenPoint = 2,
};

class SkinClickableElementClass : public SkinElementClass
{
public:
    SkinClickableElementClass(CWnd* pOwner, BOOL bShaped);

    virtual BOOL HitTest(int x, int y, int* pHitCode) const;
    virtual BOOL OnButtonDown(int hitCode, int x, int y);
    virtual BOOL OnButtonUp(int x, int y);
    virtual BOOL OnMouseMove(UINT flags, int x, int y);
    virtual void OnHotChanged(BOOL bHot) { (void)bHot; }

    void SetHitCode(int code) { m_hitCode = code; m_bEnabled = TRUE; }
    int GetHitCode() const { return m_hitCode; }
    void SetClickMessage(UINT message, WPARAM wParam, LPARAM lParam, int lParamMode)
    {
        m_clickMessage = message;
        m_clickWParam = wParam;
        m_clickLParam = lParam;
        m_lParamMode = lParamMode;
    }
    BOOL IsPressed() const { return m_bPressed; }
    BOOL IsHot() const { return m_bHot; }

protected:
    int m_hitCode;
    BOOL m_bEnabled;
    BOOL m_bPressed;
    BOOL m_bHot;
    UINT m_clickMessage;
    WPARAM m_clickWParam;
    LPARAM m_clickLParam;
    int m_lParamMode;
};
