// The launcher's painted caption: an abstract caption element with active and compact
// states, the banner caption (a filled band with a title picture) and the bitmap caption
// (the caption as a picture, shaped by its mask).
#pragma once

#include "SkinBitmapElements.h"

// Keeps the two states that select the caption's picture. Derived classes supply the border
// colours and height, and extend the setters to reload their picture.
class SkinCaptionClass : public SkinClickableElementClass
{
public:
    SkinCaptionClass(CWnd* pOwner, BOOL bShaped);

    virtual void Initialize(int hitCode) { SetHitCode(hitCode); }
    // 1090/1091 active compact/extended, 1092/1093 inactive compact/extended.
    virtual int GetImageId() const;
    // TRUE when both colours were filled in; on FALSE the arguments are untouched.
    virtual BOOL GetBorderColours(COLORREF& top, COLORREF& bottom) const = 0;
    virtual void SetActive(UINT state);
    // Stores the flag without repainting; the derived classes' overrides exchange the picture.
    virtual void SetCompact(BOOL bCompact) { m_bCompact = bCompact; }
    virtual int GetCaptionHeight() const = 0;

    BOOL IsActive() const { return m_bActive; }
    BOOL IsCompact() const { return m_bCompact; }

protected:
    BOOL m_bActive;
    BOOL m_bCompact;
};

// Owns its brushes and its picture element, which is painted through this class's Draw and not
// shaped.
class SkinBannerCaptionClass : public SkinCaptionClass
{
public:
    // pRect may be NULL for an empty start rectangle; its bottom is replaced by the picture's
    // height.
    SkinBannerCaptionClass(int hitCode, CWnd* pOwner, const CRect* pRect);
    virtual ~SkinBannerCaptionClass();

    virtual void Initialize(int hitCode) override;
    // Moves the title picture along with the band.
    virtual void MoveTo(const CRect& rect, BOOL bRedraw) override;
    virtual BOOL Draw(CDC* pDC) override;
    virtual BOOL GetBorderColours(COLORREF& top, COLORREF& bottom) const override;
    virtual void SetActive(UINT state) override;
    virtual void SetCompact(BOOL bCompact) override;
    virtual int GetCaptionHeight() const override { return m_rect.Height(); }

private:
    void UpdatePicture();
    HBRUSH MakeBrushFromPicture();

    // Either brush is NULL when its picture's colour could not be read.
    HBRUSH m_activeBrush;
    HBRUSH m_inactiveBrush;
    SkinImageElementClass* m_pPicture;
    // Sampled from the active picture; 0 until then.
    COLORREF m_topColour;
    COLORREF m_bottomColour;
};

// Holds the caption picture with region caching switched on, and paints it clipped to the
// element's region when shaped.
class SkinBitmapCaptionBaseClass : public SkinCaptionClass
{
public:
    SkinBitmapCaptionBaseClass(CWnd* pOwner, BOOL bShaped, COLORREF keyColour);
    virtual BOOL Draw(CDC* pDC) override;
    int GetImageWidth() const { return m_image.GetWidth(); }

protected:
    SkinBitmapHolderClass m_image;
};

class SkinBitmapCaptionClass : public SkinBitmapCaptionBaseClass
{
public:
    SkinBitmapCaptionClass(int hitCode, CWnd* pOwner, BOOL bShaped, COLORREF keyColour);

    virtual BOOL GetBorderColours(COLORREF& top, COLORREF& bottom) const override;
    virtual void SetActive(UINT state) override;
    virtual void SetCompact(BOOL bCompact) override;
    // For a shaped caption, the height at its right end, which can be less than the rectangle's.
    virtual int GetCaptionHeight() const override;

private:
    void UpdateImage();
};
