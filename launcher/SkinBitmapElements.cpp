/*
 * Loads pictures from the resource library, turns their key colour into window regions and paints
 * them as skin elements. SkinBitmapHolderClass owns the picture and its region cache; the element
 * classes hold one each, created with caching off, and pass it their rectangle and region when
 * drawing. ShowImage first loads the picture, then asks RegionFromMask for a region at (0, 0) and
 * hands that region to the base class's placing methods, which take it over. The push button swaps
 * its two pictures through the same path as the base class reports presses, releases and hot
 * changes.
 */
#include "SkinBitmapElements.h"

#include <string.h>

// SkinBitmapHolderClass

SkinBitmapHolderClass::SkinBitmapHolderClass(COLORREF keyColour, BOOL bCache)
    : m_bitmap(NULL), m_keyColour(keyColour), m_icon(NULL), m_bCache(bCache), m_imageId(0), m_pRegionCache(NULL)
{
    // A width of 0 stands for "no image"; LoadImage tests it to decide success.
    memset(&m_description, 0, sizeof(m_description));
}

// Deletes the cached regions too. Regions handed out by RegionFromMask are copies, so they outlive
// the holder.
SkinBitmapHolderClass::~SkinBitmapHolderClass()
{
    Free();
    if (m_pRegionCache != NULL) {
        for (auto& entry : *m_pRegionCache)
            ::DeleteObject(entry.second);
        delete m_pRegionCache;
    }
}

// Leaves m_imageId and the region cache alone: the cache is keyed by image id and stays valid
// while pictures come and go. Handles are nulled so that a second call does nothing.
void SkinBitmapHolderClass::Free()
{
    if (m_icon != NULL)
        ::DestroyIcon(m_icon);
    if (m_bitmap != NULL)
        ::DeleteObject(m_bitmap);
    m_icon = NULL;
    m_bitmap = NULL;
    memset(&m_description, 0, sizeof(m_description));
}

BOOL SkinBitmapHolderClass::LoadImage(int id)
{
    // The old picture goes first, so a failed load leaves the holder empty and not with the
    // previous picture.
    Free();
    HINSTANCE resources = AfxGetResourceHandle();
    m_bitmap = ::LoadBitmapA(resources, MAKEINTRESOURCE(id));
    if (m_bitmap == NULL) {
        // The id is tried as an icon once no bitmap has it. At most one of m_bitmap and m_icon is
        // set, and Draw relies on that to choose its way of painting.
        m_icon = (HICON)::LoadImageA(resources, MAKEINTRESOURCE(id), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR);
        if (m_icon == NULL)
            return FALSE;
        ICONINFO info;
        // GetIconInfo creates new bitmaps that the caller must delete. The size is taken from the
        // colour bitmap; an icon without one leaves the width at 0 and is refused below.
        if (::GetIconInfo(m_icon, &info)) {
            if (info.hbmMask != NULL)
                ::DeleteObject(info.hbmMask);
            if (info.hbmColor != NULL) {
                ::GetObjectA(info.hbmColor, sizeof(m_description), &m_description);
                ::DeleteObject(info.hbmColor);
            }
        }
    } else if (::GetObjectA(m_bitmap, sizeof(m_description), &m_description) == 0) {
        ::DeleteObject(m_bitmap);
        // Nulled because the width test below calls Free, which would otherwise delete the same
        // bitmap again.
        m_bitmap = NULL;
    }
    m_imageId = id;
    if (m_description.bmWidth == 0) {
        Free();
        return FALSE;
    }
    return TRUE;
}

// Reads through a temporary memory DC. An icon yields (COLORREF)-1, as there is no m_bitmap to
// select.
COLORREF SkinBitmapHolderClass::GetPixel(int x, int y) const
{
    if (m_bitmap == NULL)
        return (COLORREF)-1;
    HDC dc = ::CreateCompatibleDC(NULL);
    if (dc == NULL)
        return (COLORREF)-1;
    HGDIOBJ old = ::SelectObject(dc, m_bitmap);
    const COLORREF colour = ::GetPixel(dc, x, y);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    return colour == CLR_INVALID ? (COLORREF)-1 : colour;
}

// Scans the bitmap row by row, joins each run of non-key pixels to the region as a rectangle one
// row high, and keeps a copy when caching is on. An icon has no bitmap to scan and gives NULL.
HRGN SkinBitmapHolderClass::RegionFromMask(CRect* pBounds)
{
    if (m_pRegionCache != NULL) {
        auto cached = m_pRegionCache->find(m_imageId);
        if (cached != m_pRegionCache->end()) {
            // The caller owns, moves and deletes what it gets, so it receives a copy; the cached
            // region must stay at (0, 0) for the next request. The id alone is enough as a key
            // because the key colour is fixed for the holder's lifetime.
            HRGN copy = ::CreateRectRgn(0, 0, 0, 0);
            ::CombineRgn(copy, cached->second, NULL, RGN_COPY);
            if (pBounds != NULL)
                pBounds->SetRect(0, 0, m_description.bmWidth, m_description.bmHeight);
            return copy;
        }
    }
    if (m_bitmap == NULL)
        return NULL;
    HDC dc = ::CreateCompatibleDC(NULL);
    if (dc == NULL)
        return NULL;
    HGDIOBJ old = ::SelectObject(dc, m_bitmap);
    // The key is read back as the display renders it, so a colour the display cannot show
    // exactly still matches the bitmap's pixels.
    const COLORREF first = ::GetPixel(dc, 0, 0);
    ::SetPixel(dc, 0, 0, m_keyColour);
    // Pixel (0, 0) served as scratch space for the key colour. Its own colour has to be put back
    // before the scan, or that pixel would count as key and the bitmap would stay altered.
    const COLORREF key = ::GetPixel(dc, 0, 0);
    ::SetPixel(dc, 0, 0, first);

    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    const int width = m_description.bmWidth;
    const int height = m_description.bmHeight;
    for (int y = 0; y < height; ++y) {
        int x = 0;
        while (x < width) {
            // Skips key pixels, then takes the run up to the next key pixel. With K for key and A
            // for another colour, the row K K A A K A gives the runs 2 to 4 and 5 to 6, right ends
            // excluded.
            while (x < width && ::GetPixel(dc, x, y) == key)
                ++x;
            const int x0 = x;
            while (x < width && ::GetPixel(dc, x, y) != key)
                ++x;
            // Key pixels at the end of a row bring both x0 and x to the width, which leaves no run
            // to add.
            if (x > x0) {
                HRGN run = ::CreateRectRgn(x0, y, x, y + 1);
                ::CombineRgn(region, region, run, RGN_OR);
                ::DeleteObject(run);
            }
        }
    }
    ::SelectObject(dc, old);
    ::DeleteDC(dc);

    if (m_bCache) {
        if (m_pRegionCache == NULL)
            m_pRegionCache = new std::map<int, HRGN>;
        HRGN copy = ::CreateRectRgn(0, 0, 0, 0);
        ::CombineRgn(copy, region, NULL, RGN_COPY);
        auto previous = m_pRegionCache->find(m_imageId);
        if (previous != m_pRegionCache->end())
            ::DeleteObject(previous->second);
        (*m_pRegionCache)[m_imageId] = copy;
    }
    if (pBounds != NULL)
        pBounds->SetRect(0, 0, width, height);
    return region;
}

// The rectangle's size limits how much of a bitmap is copied; nothing is stretched. An icon uses
// just the top-left corner and ignores the clip region.
BOOL SkinBitmapHolderClass::Draw(CDC* pDC, const CRect& rect, HRGN clip) const
{
    if (m_icon != NULL)
        return ::DrawIconEx(pDC->GetSafeHdc(), rect.left, rect.top, m_icon, 0, 0, 0, NULL, DI_NORMAL);
    if (m_bitmap == NULL)
        return FALSE;
    HDC target = pDC->GetSafeHdc();
    HDC source = ::CreateCompatibleDC(target);
    if (source == NULL)
        return FALSE;
    HGDIOBJ old = ::SelectObject(source, m_bitmap);
    int saved = 0;
    if (clip != NULL) {
        // The clip is intersected with the one already in the target. Saving and restoring the DC
        // keeps it from cutting off whatever is painted there next.
        saved = ::SaveDC(target);
        ::ExtSelectClipRgn(target, clip, RGN_AND);
    }
    const BOOL copied = ::BitBlt(target, rect.left, rect.top, rect.Width(), rect.Height(), source, 0, 0, SRCCOPY);
    if (clip != NULL)
        ::RestoreDC(target, saved);
    ::SelectObject(source, old);
    ::DeleteDC(source);
    return copied;
}

// SkinImageElementClass

SkinImageElementClass::SkinImageElementClass(CWnd* pOwner, BOOL bShaped, COLORREF keyColour)
    : SkinElementClass(pOwner, bShaped), m_image(keyColour, FALSE)
{
}

BOOL SkinImageElementClass::Draw(CDC* pDC)
{
    // A hidden element reports success, as there is nothing to paint.
    if (!m_bVisible)
        return TRUE;
    return m_image.Draw(pDC, m_rect, m_bShaped ? m_region : NULL);
}

BOOL SkinImageElementClass::ShowImage(int id, const CRect& rect, int flags, BOOL bRedraw)
{
    if (!m_image.LoadImage(id))
        return FALSE;
    if (m_bShaped) {
        CRect bounds;
        HRGN region = m_image.RegionFromMask(&bounds);
        if (m_region == NULL) {
            // The region still lies at (0, 0), so the aligned origin is also the distance to move
            // region and bounds.
            const CPoint origin = AlignBox(rect, bounds.Width(), bounds.Height(), flags);
            ::OffsetRgn(region, origin.x, origin.y);
            bounds.OffsetRect(origin);
            SetRegion(region, bounds, bRedraw);
        } else {
            // The region is handed over here as well and must not be used afterwards.
            PlaceRegionInRect(rect, region, flags, bRedraw);
        }
    } else {
        PlaceInRect(rect, m_image.GetWidth(), m_image.GetHeight(), flags, bRedraw);
    }
    return TRUE;
}

// SkinBitmapElementClass

SkinBitmapElementClass::SkinBitmapElementClass(CWnd* pOwner, BOOL bShaped, COLORREF keyColour)
    : SkinClickableElementClass(pOwner, bShaped), m_image(keyColour, FALSE), m_normalImageId(0), m_pressedImageId(0)
{
}

BOOL SkinBitmapElementClass::Draw(CDC* pDC)
{
    if (!m_bVisible)
        return TRUE;
    return m_image.Draw(pDC, m_rect, m_bShaped ? m_region : NULL);
}

void SkinBitmapElementClass::ShowImage(int id)
{
    if (!m_image.LoadImage(id))
        return;
    if (m_bShaped) {
        CRect bounds;
        HRGN region = m_image.RegionFromMask(&bounds);
        // Aligning to the element's own rectangle keeps its top-left corner while the new
        // picture's size and shape take over.
        AlignRegion(m_rect, region, bounds, kAlignLeftTop, TRUE);
    } else {
        PlaceInRect(m_rect, m_image.GetWidth(), m_image.GetHeight(), kAlignLeftTop, TRUE);
    }
}

// SkinPushButtonElementClass

SkinPushButtonElementClass::SkinPushButtonElementClass(int hitCode, CWnd* pOwner, int normalImageId,
                                                       int pressedImageId, int x, int y, BOOL bShaped,
                                                       COLORREF keyColour)
    : SkinBitmapElementClass(pOwner, bShaped, keyColour)
{
    m_normalImageId = normalImageId;
    m_pressedImageId = pressedImageId;
    m_image.LoadImage(normalImageId);
    if (bShaped) {
        CRect bounds;
        HRGN region = m_image.RegionFromMask(&bounds);
        // Without a bitmap there is no region; the element then keeps its empty rectangle.
        if (region != NULL) {
            ::OffsetRgn(region, x, y);
            bounds.OffsetRect(x, y);
            SetRegion(region, bounds, FALSE);
        }
    } else {
        MoveTo(CRect(x, y, x + m_image.GetWidth(), y + m_image.GetHeight()), FALSE);
    }
    SetHitCode(hitCode);
}

BOOL SkinPushButtonElementClass::OnButtonDown(int hitCode, int x, int y)
{
    // The base class checks the hit code and enabled state and captures the mouse; the picture
    // changes after it has accepted the press.
    if (!SkinBitmapElementClass::OnButtonDown(hitCode, x, y))
        return FALSE;
    if (m_pressedImageId != 0 && m_image.GetImageId() != m_pressedImageId)
        ShowImage(m_pressedImageId);
    return TRUE;
}

BOOL SkinPushButtonElementClass::OnButtonUp(int x, int y)
{
    // Must come before the base call, which clears m_bPressed and m_bHot. If the pointer was
    // outside, m_bHot is already FALSE and OnHotChanged has restored the normal picture.
    if (m_bPressed && m_bHot && m_pressedImageId != 0) {
        ShowImage(m_normalImageId);
        // Paints the normal picture at once, before the base class posts the click message.
        m_pOwner->UpdateWindow();
    }
    return SkinBitmapElementClass::OnButtonUp(x, y);
}

// Reached from the base class's OnMouseMove while the button is held: dragging off shows the
// normal picture, dragging back the pressed one.
void SkinPushButtonElementClass::OnHotChanged(BOOL bHot)
{
    if (m_pressedImageId != 0) {
        ShowImage(bHot ? m_pressedImageId : m_normalImageId);
        m_pOwner->UpdateWindow();
    }
}
