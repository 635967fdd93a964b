/*
 * Keeps a bitmap, the palette derived from its colour table and a DrawDib handle together as one
 * unit. Both loaders end in Attach, which records the bitmap's description and rebuilds the
 * palette, and DeleteObject clears all of it. Draw selects a palette into the target first and
 * then paints through DrawDib or through DrawBitmap, which is static and also serves plain CBitmap
 * objects.
 */
#include "Dib.h"

IMPLEMENT_DYNAMIC(CDib, CBitmap)

CDib::CDib() : m_hDrawDib(NULL)
{
    memset(&m_bm, 0, sizeof(m_bm));
}

CDib::~CDib()
{
    DeleteObject();
}

// Hides the non-virtual CGdiObject version, so a call through a CBitmap pointer would free the
// bitmap alone. The result speaks for the bitmap only and is FALSE when none was attached.
BOOL CDib::DeleteObject()
{
    m_palette.DeleteObject();
    if (m_hDrawDib != NULL) {
        ::DrawDibClose(m_hDrawDib);
        m_hDrawDib = NULL;
    }
    memset(&m_bm, 0, sizeof(m_bm));
    return CBitmap::DeleteObject();
}

BOOL CDib::LoadFromFile(LPCTSTR pszPath)
{
    // LR_CREATEDIBSECTION keeps the file's own colour format, which the colour table and
    // DIBSECTION queries elsewhere in this class depend on.
    HBITMAP hBitmap = (HBITMAP)::LoadImage(NULL, pszPath, IMAGE_BITMAP, 0, 0,
                                           LR_CREATEDIBSECTION | LR_DEFAULTSIZE | LR_LOADFROMFILE);
    if (hBitmap == NULL)
        return FALSE;
    // The old picture is released only after the new one has loaded, so a failed load leaves it
    // usable.
    DeleteObject();
    return Attach(hBitmap);
}

BOOL CDib::LoadFromResource(HINSTANCE hModule, LPCTSTR pszResource)
{
    HBITMAP hBitmap = (HBITMAP)::LoadImage(hModule, pszResource, IMAGE_BITMAP, 0, 0,
                                           LR_CREATEDIBSECTION | LR_DEFAULTSIZE);
    if (hBitmap == NULL)
        return FALSE;
    DeleteObject();
    return Attach(hBitmap);
}

// Takes ownership of the handle. A FALSE from the later steps still leaves the bitmap attached,
// and it is deleted with this object.
BOOL CDib::Attach(HBITMAP hBitmap)
{
    if (hBitmap == NULL)
        return FALSE;
    if (m_hObject != NULL && m_hObject != hBitmap)
        CBitmap::DeleteObject();
    CGdiObject::Attach(hBitmap);
    if (::GetObject(hBitmap, sizeof(m_bm), &m_bm) == 0)
        return FALSE;
    m_palette.DeleteObject();
    return CreatePaletteFromBitmap();
}

// GetDIBColorTable reads from a device context, so the bitmap is selected into a temporary one. An
// 8-bit bitmap yields up to 256 colours; a 24-bit one yields 0 and gets the halftone palette
// instead.
BOOL CDib::CreatePaletteFromBitmap()
{
    RGBQUAD colors[256];
    HDC hScreen = ::GetDC(NULL);
    HDC hMem = ::CreateCompatibleDC(hScreen);
    HGDIOBJ hOld = ::SelectObject(hMem, m_hObject);
    UINT nColors = ::GetDIBColorTable(hMem, 0, 256, colors);
    ::SelectObject(hMem, hOld);
    ::DeleteDC(hMem);
    BOOL bResult;
    if (nColors > 0) {
        // LOGPALETTE ends in a single entry; the 255 after it make room for the full 256, and the
        // loop below indexes on into them.
        struct {
            LOGPALETTE header;
            PALETTEENTRY more[255];
        } pal;
        pal.header.palVersion = 0x300;
        pal.header.palNumEntries = (WORD)nColors;
        for (UINT i = 0; i < nColors; ++i) {
            // RGBQUAD and PALETTEENTRY order their colour bytes differently, so a block copy would
            // swap red and blue.
            pal.header.palPalEntry[i].peRed = colors[i].rgbRed;
            pal.header.palPalEntry[i].peGreen = colors[i].rgbGreen;
            pal.header.palPalEntry[i].peBlue = colors[i].rgbBlue;
            pal.header.palPalEntry[i].peFlags = 0;
        }
        bResult = m_palette.CreatePalette(&pal.header);
    } else {
        HPALETTE hHalftone = ::CreateHalftonePalette(hScreen);
        bResult = hHalftone != NULL && m_palette.Attach(hHalftone);
    }
    ::ReleaseDC(NULL, hScreen);
    return bResult;
}

BOOL CDib::Draw(CDC& dc, const CRect* pDest, const CRect* pSource, BOOL bUseDrawDib, CPalette* pPalette,
                BOOL bForeground)
{
    if (m_hObject == NULL)
        return FALSE;
    CPalette* pUse = pPalette != NULL ? pPalette : &m_palette;
    HPALETTE hOldPalette = NULL;
    if (pUse->m_hObject != NULL) {
        hOldPalette = ::SelectPalette(dc.m_hDC, (HPALETTE)pUse->m_hObject, !bForeground);
        ::RealizePalette(dc.m_hDC);
    }
    BOOL bResult;
    if (bUseDrawDib) {
        // Without a source rectangle both extents become -1, which DrawDib takes as the full
        // bitmap size.
        CRect rcSource = pSource != NULL ? *pSource : CRect(0, 0, -1, -1);
        CRect rcDest = pDest != NULL ? *pDest : rcSource;
        // Opened at the first DrawDib draw and kept for later ones until DeleteObject closes it.
        if (m_hDrawDib == NULL)
            m_hDrawDib = ::DrawDibOpen();
        DIBSECTION ds;
        struct {
            BITMAPINFOHEADER header;
            RGBQUAD colors[256];
        } info = {};
        // GetObject fills a whole DIBSECTION only for a DIB section. A failure here still runs on
        // to the palette restore below.
        if (::GetObject(m_hObject, sizeof(ds), &ds) != sizeof(ds) || m_hDrawDib == NULL) {
            bResult = FALSE;
        } else {
            // DrawDib expects the header with the colour table right behind it, and DIBSECTION
            // carries no table, so both are put together here.
            info.header = ds.dsBmih;
            HDC hMem = ::CreateCompatibleDC(dc.m_hDC);
            HGDIOBJ hOld = ::SelectObject(hMem, m_hObject);
            ::GetDIBColorTable(hMem, 0, 256, info.colors);
            ::SelectObject(hMem, hOld);
            ::DeleteDC(hMem);
            bResult = ::DrawDibDraw(m_hDrawDib, dc.m_hDC, rcDest.left, rcDest.top, rcDest.Width(), rcDest.Height(),
                                    &info.header, ds.dsBm.bmBits, rcSource.left, rcSource.top, rcSource.Width(),
                                    rcSource.Height(), bForeground ? 0 : DDF_BACKGROUNDPAL);
        }
    } else {
        bResult = DrawBitmap(dc, this, pDest, pSource);
    }
    if (hOldPalette != NULL)
        ::SelectPalette(dc.m_hDC, hOldPalette, TRUE);
    return bResult;
}

CSize CDib::GetBitmapSize(CBitmap* pBitmap)
{
    BITMAP bm = {};
    if (pBitmap == NULL || pBitmap->m_hObject == NULL || pBitmap->GetObject(sizeof(bm), &bm) == 0)
        return CSize(0, 0);
    return CSize(bm.bmWidth, bm.bmHeight);
}

BOOL CDib::DrawBitmap(CDC& dc, CBitmap* pBitmap, const CRect* pDest, const CRect* pSource)
{
    CSize size = GetBitmapSize(pBitmap);
    CRect rcSource = pSource != NULL ? *pSource : CRect(CPoint(0, 0), size);
    CRect rcDest = pDest != NULL ? *pDest : rcSource;
    HDC hMem = ::CreateCompatibleDC(dc.m_hDC);
    HGDIOBJ hOld = ::SelectObject(hMem, pBitmap->m_hObject);
    BOOL bResult;
    // Equal sizes need no scaling: 32x32 into 32x32 is copied, 32x32 into 64x32 is stretched.
    // COLORONCOLOR drops surplus lines instead of merging their colours.
    if (rcDest.Size() == rcSource.Size()) {
        bResult = ::BitBlt(dc.m_hDC, rcDest.left, rcDest.top, rcDest.Width(), rcDest.Height(), hMem, rcSource.left,
                           rcSource.top, SRCCOPY);
    } else {
        ::SetStretchBltMode(dc.m_hDC, COLORONCOLOR);
        bResult = ::StretchBlt(dc.m_hDC, rcDest.left, rcDest.top, rcDest.Width(), rcDest.Height(), hMem,
                               rcSource.left, rcSource.top, rcSource.Width(), rcSource.Height(), SRCCOPY);
    }
    ::SelectObject(hMem, hOld);
    ::DeleteDC(hMem);
    return bResult;
}
