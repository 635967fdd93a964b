/*
 * Paints the launcher's caption in two styles and switches its picture with the active and compact
 * states. SetActive and SetCompact store the state first; the concrete classes then compare the id
 * from GetImageId with the loaded one and reload when they differ. The banner fills a band with
 * colours sampled from its picture and draws that picture on top. The bitmap caption is the
 * picture itself, and its holder caches one mask region per image id, so changing states does not
 * rescan a known mask.
 */
#include "SkinCaptionClass.h"

#include <vector>

#include "resource.h"

namespace
{
// Distance of the banner's title picture from the caption's left end (room for the icon).
const int kBannerPictureIndent = 24;
}

// SkinCaptionClass

SkinCaptionClass::SkinCaptionClass(CWnd* pOwner, BOOL bShaped)
    : SkinClickableElementClass(pOwner, bShaped), m_bActive(FALSE), m_bCompact(FALSE)
{
}

// Maps the two state flags to one of four pictures. The flags must be up to date before anyone
// compares this id with the loaded one.
int SkinCaptionClass::GetImageId() const
{
    if (m_bActive)
        return m_bCompact ? IDB_CAPTION_COMPACT_ACTIVE : IDB_CAPTION_WIDE_ACTIVE;
    return m_bCompact ? IDB_CAPTION_COMPACT_INACTIVE : IDB_CAPTION_WIDE_INACTIVE;
}

void SkinCaptionClass::SetActive(UINT state)
{
    // WA_ACTIVE and WA_CLICKACTIVE both count as active.
    m_bActive = state != WA_INACTIVE;
    Invalidate();
}

// SkinBannerCaptionClass

SkinBannerCaptionClass::SkinBannerCaptionClass(int hitCode, CWnd* pOwner, const CRect* pRect)
    : SkinCaptionClass(pOwner, FALSE), m_activeBrush(NULL), m_inactiveBrush(NULL), m_pPicture(NULL),
      m_topColour(0), m_bottomColour(0)
{
    // Set before Initialize, which keeps the left, top and right edges and derives the bottom from
    // the picture's height.
    if (pRect != NULL)
        m_rect = *pRect;
    // A virtual call from a constructor runs this class's version, even when an object of a
    // derived class is being built.
    Initialize(hitCode);
}

SkinBannerCaptionClass::~SkinBannerCaptionClass()
{
    delete m_pPicture;
    if (m_activeBrush != NULL)
        ::DeleteObject(m_activeBrush);
    if (m_inactiveBrush != NULL)
        ::DeleteObject(m_inactiveBrush);
}

// Row 0 supplies the border colour, so the fill colour is taken from row 1. When the pixel cannot
// be read the brush is NULL and Draw leaves out the fill.
HBRUSH SkinBannerCaptionClass::MakeBrushFromPicture()
{
    const COLORREF colour = m_pPicture->GetImage().GetPixel(0, 1);
    return colour == (COLORREF)-1 ? NULL : ::CreateSolidBrush(colour);
}

// Loads the inactive picture, then the active one, to sample a fill colour from each; the caption
// ends up active with the active picture loaded.
void SkinBannerCaptionClass::Initialize(int hitCode)
{
    SkinCaptionClass::Initialize(hitCode);
    m_pPicture = new SkinImageElementClass(m_pOwner, FALSE, 0);
    // m_bActive is still FALSE during construction, so this asks for the inactive picture. If it
    // is missing, the brushes stay NULL and Draw returns FALSE for want of an image.
    if (!m_pPicture->LoadImage(GetImageId()))
        return;
    SkinBitmapHolderClass& image = m_pPicture->GetImage();
    m_pPicture->MoveTo(CRect(0, 0, image.GetWidth(), image.GetHeight()), FALSE);
    m_rect.bottom = m_rect.top + image.GetHeight();
    m_inactiveBrush = MakeBrushFromPicture();

    m_bActive = TRUE;
    if (m_pPicture->LoadImage(GetImageId()))
        m_pPicture->PlaceInRect(m_pPicture->GetRect(), image.GetWidth(), image.GetHeight(), kAlignLeftTop, FALSE);
    m_activeBrush = MakeBrushFromPicture();
    // image refers to the holder, which has the active picture by now; the border colours are its
    // first and last pixels in column 0.
    m_topColour = image.GetPixel(0, 0);
    m_bottomColour = image.GetPixel(0, image.GetHeight() - 1);
}

void SkinBannerCaptionClass::MoveTo(const CRect& rect, BOOL bRedraw)
{
    SkinCaptionClass::MoveTo(rect, bRedraw);
    // The picture does not exist until Initialize has created it.
    if (m_pPicture != NULL) {
        CRect inner = m_rect;
        // With the caption's left edge at 10, the picture is aligned in the space that starts at
        // 34.
        inner.left += kBannerPictureIndent;
        m_pPicture->AlignTo(inner, kAlignLeftCentre, bRedraw);
    }
}

BOOL SkinBannerCaptionClass::Draw(CDC* pDC)
{
    if (m_pPicture == NULL || !m_pPicture->GetImage().HasImage())
        return FALSE;
    if (!m_bVisible)
        return TRUE;
    HDC dc = pDC->GetSafeHdc();
    if (m_bActive) {
        if (m_activeBrush != NULL)
            ::FillRect(dc, &m_rect, m_activeBrush);
        // LineTo leaves out its end point. For a band from (0, 0) to (100, 20), the top pen draws
        // column 0 and row 0 up to x = 99; the bottom pen draws row 19 from x = 1 and column 99 up
        // to y = 1, so the corner (99, 0) keeps the top colour.
        HPEN top = ::CreatePen(PS_SOLID, 1, m_topColour);
        HPEN bottom = ::CreatePen(PS_SOLID, 1, m_bottomColour);
        HGDIOBJ old = ::SelectObject(dc, top);
        ::MoveToEx(dc, m_rect.left, m_rect.bottom - 1, NULL);
        ::LineTo(dc, m_rect.left, m_rect.top);
        ::LineTo(dc, m_rect.right, m_rect.top);
        ::SelectObject(dc, bottom);
        ::MoveToEx(dc, m_rect.left + 1, m_rect.bottom - 1, NULL);
        ::LineTo(dc, m_rect.right - 1, m_rect.bottom - 1);
        ::LineTo(dc, m_rect.right - 1, m_rect.top);
        ::SelectObject(dc, old);
        ::DeleteObject(top);
        ::DeleteObject(bottom);
    } else if (m_inactiveBrush != NULL) {
        ::FillRect(dc, &m_rect, m_inactiveBrush);
    }
    return m_pPicture->Draw(pDC);
}

BOOL SkinBannerCaptionClass::GetBorderColours(COLORREF& top, COLORREF& bottom) const
{
    top = m_topColour;
    bottom = m_bottomColour;
    return TRUE;
}

// Swaps the picture at its present top-left corner. The band's rectangle, brushes and border
// colours remain those found by Initialize.
void SkinBannerCaptionClass::UpdatePicture()
{
    if (m_pPicture == NULL || m_pPicture->GetImage().GetImageId() == GetImageId())
        return;
    if (m_pPicture->LoadImage(GetImageId())) {
        SkinBitmapHolderClass& image = m_pPicture->GetImage();
        m_pPicture->PlaceInRect(m_pPicture->GetRect(), image.GetWidth(), image.GetHeight(), kAlignLeftTop, TRUE);
    }
}

void SkinBannerCaptionClass::SetActive(UINT state)
{
    // The state comes first, because UpdatePicture derives the wanted id from it.
    SkinCaptionClass::SetActive(state);
    UpdatePicture();
}

void SkinBannerCaptionClass::SetCompact(BOOL bCompact)
{
    SkinCaptionClass::SetCompact(bCompact);
    UpdatePicture();
}

// SkinBitmapCaptionBaseClass

SkinBitmapCaptionBaseClass::SkinBitmapCaptionBaseClass(CWnd* pOwner, BOOL bShaped, COLORREF keyColour)
    : SkinCaptionClass(pOwner, bShaped), m_image(keyColour, TRUE)
{
}

BOOL SkinBitmapCaptionBaseClass::Draw(CDC* pDC)
{
    if (!m_bVisible)
        return TRUE;
    return m_image.Draw(pDC, m_rect, m_bShaped ? m_region : NULL);
}

// SkinBitmapCaptionClass

SkinBitmapCaptionClass::SkinBitmapCaptionClass(int hitCode, CWnd* pOwner, BOOL bShaped, COLORREF keyColour)
    : SkinBitmapCaptionBaseClass(pOwner, bShaped, keyColour)
{
    // Starts with the active picture although m_bActive is FALSE, so a first SetActive with
    // WA_INACTIVE swaps it and one with an active state keeps it.
    m_image.LoadImage(IDB_CAPTION_WIDE_ACTIVE);
    if (bShaped) {
        CRect bounds;
        HRGN region = m_image.RegionFromMask(&bounds);
        if (region != NULL)
            SetRegion(region, bounds, TRUE);
    } else {
        MoveTo(CRect(0, 0, m_image.GetWidth(), m_image.GetHeight()), FALSE);
    }
    SetHitCode(hitCode);
}

BOOL SkinBitmapCaptionClass::GetBorderColours(COLORREF& top, COLORREF& bottom) const
{
    (void)top;
    (void)bottom;
    // FALSE tells the caller that the colours were not filled in.
    return FALSE;
}

// Does nothing when the wanted picture is already loaded. Otherwise the new picture takes the
// place of the old one, with the same top-left corner.
void SkinBitmapCaptionClass::UpdateImage()
{
    if (m_image.GetImageId() == GetImageId() || !m_image.LoadImage(GetImageId()))
        return;
    if (m_bShaped) {
        CRect bounds;
        HRGN region = m_image.RegionFromMask(&bounds);
        AlignRegion(m_rect, region, bounds, kAlignLeftTop, TRUE);
    } else {
        PlaceInRect(m_rect, m_image.GetWidth(), m_image.GetHeight(), kAlignLeftTop, TRUE);
    }
}

void SkinBitmapCaptionClass::SetActive(UINT state)
{
    SkinCaptionClass::SetActive(state);
    UpdateImage();
}

void SkinBitmapCaptionClass::SetCompact(BOOL bCompact)
{
    SkinCaptionClass::SetCompact(bCompact);
    UpdateImage();
}

// Finds the region rectangles that reach furthest right and returns the lowest bottom among them,
// relative to the caption's top. With rectangles (0, 0)-(300, 20) and (0, 20)-(80, 40) and a top
// of 0, the height is 20, although the whole shape is 40 high.
int SkinBitmapCaptionClass::GetCaptionHeight() const
{
    if (!m_bShaped || m_region == NULL)
        return m_rect.Height();
    // The caption row is measured at the caption's right end.
    const DWORD bytes = ::GetRegionData(m_region, 0, NULL);
    // The first call asks just for the size needed; 0 means failure, and the full height is used
    // instead.
    if (bytes == 0)
        return m_rect.Height();
    std::vector<BYTE> buffer(bytes);
    RGNDATA* data = (RGNDATA*)buffer.data();
    if (::GetRegionData(m_region, bytes, data) == 0)
        return m_rect.Height();
    const RECT* rects = (const RECT*)data->Buffer;
    LONG right = LONG_MIN;
    LONG bottom = LONG_MIN;
    for (DWORD n = 0; n < data->rdh.nCount; ++n) {
        if (rects[n].right > right) {
            // A new rightmost edge discards the bottom found so far, since that belonged to a
            // shorter rectangle.
            right = rects[n].right;
            bottom = rects[n].bottom;
        } else if (rects[n].right == right && rects[n].bottom > bottom) {
            bottom = rects[n].bottom;
        }
    }
    // An empty region has no rectangles and leaves right at its start value.
    return right == LONG_MIN ? m_rect.Height() : bottom - m_rect.top;
}
