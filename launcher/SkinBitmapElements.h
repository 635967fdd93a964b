// Skin elements that show a bitmap (or a 16 x 16 icon) of the resource library: the picture,
// the clickable bitmap and the push button with a pressed picture. A bitmap may be shaped by
// its key colour: every pixel of another colour belongs to the element's region.
#pragma once

#include <map>

#include "SkinElementClass.h"

// The image of a bitmap-holding element and its cache of mask regions per image id.
class SkinBitmapHolderClass
{
public:
    SkinBitmapHolderClass(COLORREF keyColour, BOOL bCache);
    ~SkinBitmapHolderClass();
    SkinBitmapHolderClass(const SkinBitmapHolderClass&) = delete;
    SkinBitmapHolderClass& operator=(const SkinBitmapHolderClass&) = delete;

    // Bitmap id of the resource library, else icon id as a 16 x 16 icon. FALSE when neither
    // exists or its size cannot be read.
    BOOL LoadImage(int id);
    // The region of the pixels that differ from the key colour, at (0, 0); the bounds are the
    // image's rectangle. NULL without an image. The caller owns the region.
    HRGN RegionFromMask(CRect* pBounds);
    // Copies the image to rect's top-left (an icon at its natural size); clipped to region
    // when one is given.
    BOOL Draw(CDC* pDC, const CRect& rect, HRGN clip) const;
    void Free();

    int GetWidth() const { return m_description.bmWidth; }
    int GetHeight() const { return m_description.bmHeight; }
    int GetImageId() const { return m_imageId; }
    BOOL HasImage() const { return m_bitmap != NULL || m_icon != NULL; }
    // The image's pixel; (COLORREF)-1 when it cannot be read.
    COLORREF GetPixel(int x, int y) const;

private:
    HBITMAP m_bitmap;
    BITMAP m_description;
    COLORREF m_keyColour;
    HICON m_icon;
    BOOL m_bCache;
    int m_imageId;
    std::map<int, HRGN>* m_pRegionCache;
};

class SkinImageElementClass : public SkinElementClass
{
public:
    SkinImageElementClass(CWnd* pOwner, BOOL bShaped, COLORREF keyColour);
    BOOL LoadImage(int id) { return m_image.LoadImage(id); }
    virtual BOOL Draw(CDC* pDC) override;
    SkinBitmapHolderClass& GetImage() { return m_image; }
    // Loads the image and places the element (its size, or its mask region) by the flags
    // inside rect. FALSE when the image is missing (the element stays as it was).
    BOOL ShowImage(int id, const CRect& rect, int flags, BOOL bRedraw);

protected:
    SkinBitmapHolderClass m_image;
};

class SkinBitmapElementClass : public SkinClickableElementClass
{
public:
    SkinBitmapElementClass(CWnd* pOwner, BOOL bShaped, COLORREF keyColour);
    BOOL LoadImage(int id) { return m_image.LoadImage(id); }
    virtual BOOL Draw(CDC* pDC) override;
    SkinBitmapHolderClass& GetImage() { return m_image; }

protected:
    // Loads image id and re-places the element at its current top-left.
    void ShowImage(int id);

    SkinBitmapHolderClass m_image;
    int m_normalImageId;
    int m_pressedImageId;   // 0 = none
};

class SkinPushButtonElementClass : public SkinBitmapElementClass
{
public:
    SkinPushButtonElementClass(int hitCode, CWnd* pOwner, int normalImageId, int pressedImageId, int x, int y,
                               BOOL bShaped, COLORREF keyColour);

    virtual BOOL OnButtonDown(int hitCode, int x, int y) override;
    virtual BOOL OnButtonUp(int x, int y) override;
    virtual void OnHotChanged(BOOL bHot) override;
};
