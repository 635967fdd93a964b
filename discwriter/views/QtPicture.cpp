/*
 * Loads a picture through an installed importer into a DIB section and paints it, or its mask,
 * scaled into a caller's device context. Load sizes the section from the picture's bounds, has the
 * importer draw into it and closes the importer. Importer object, world, DC and bitmap then live
 * together until Free, which Load also runs first and after a failed step. The factory is one
 * pointer shared by all objects and must be set before Load.
 */
#include "QtPicture.h"

#include "ThumbnailDib.h"

namespace
{
CQtPicture::ImporterFactory g_pfnImporterFactory = NULL;
}

void CQtPicture::SetImporterFactory(ImporterFactory pfnFactory)
{
    g_pfnImporterFactory = pfnFactory;
}

BOOL CQtPicture::IsPlatformPresent()
{
    return g_pfnImporterFactory != NULL;
}

CQtPicture::CQtPicture() : m_pWorld(NULL), m_hdc(NULL), m_hBitmap(NULL), m_pInfo(NULL), m_pBits(NULL), m_pImporter(NULL)
{
    ::SetRectEmpty(&m_rect);
}

CQtPicture::~CQtPicture()
{
    Free();
}

BOOL CQtPicture::Load(LPCTSTR pszPath, int nBitsPerPixel)
{
    Free();
    if (g_pfnImporterFactory == NULL || pszPath == NULL)
        return FALSE;
    // A longer path would be cut to another file's name; it is refused instead.
    const size_t nLength = strlen(pszPath);
    if (nLength == 0 || nLength > 255)
        return FALSE;
    unsigned char path[260];
    // The length byte goes first and no terminator is written: an 8-character path gives path[0] =
    // 8 and the text in path[1] to path[8].
    path[0] = (unsigned char)nLength;
    memcpy(path + 1, pszPath, nLength);
    m_pImporter = g_pfnImporterFactory();
    if (m_pImporter == NULL)
        return FALSE;
    RECT rcBounds;
    BOOL bOk = m_pImporter->Open(path) && m_pImporter->GetNaturalBounds(rcBounds);
    const LONG nWidth = bOk ? rcBounds.right - rcBounds.left : 0, nHeight = bOk ? rcBounds.bottom - rcBounds.top : 0;
    bOk = bOk && nWidth > 0 && nHeight > 0 && nWidth <= kMaxPictureSide && nHeight <= kMaxPictureSide &&
          m_pImporter->SetBoundsRect(rcBounds);
    if (bOk) {
        m_rect = rcBounds;
        m_pInfo = static_cast<BITMAPINFO*>(calloc(1, sizeof(BITMAPINFOHEADER)));
        bOk = m_pInfo != NULL;
    }
    if (bOk) {
        BITMAPINFOHEADER& header = m_pInfo->bmiHeader;
        header.biSize = sizeof(BITMAPINFOHEADER);
        header.biWidth = nWidth;
        header.biHeight = nHeight;
        header.biPlanes = 1;
        header.biBitCount = (WORD)nBitsPerPixel;
        header.biCompression = BI_RGB;
        m_hdc = ::CreateCompatibleDC(NULL);
        m_hBitmap = m_hdc != NULL ? ::CreateDIBSection(m_hdc, m_pInfo, DIB_RGB_COLORS, &m_pBits, NULL, 0) : NULL;
        bOk = m_hBitmap != NULL && m_pBits != NULL;
    }
    if (bOk) {
        ::SelectObject(m_hdc, m_hBitmap);
        // The world draws into the bits of m_hBitmap, which stays selected in m_hdc because
        // DrawScaled later copies from that DC.
        m_pWorld = m_pImporter->NewWorld(m_hBitmap, m_hdc);
        bOk = m_pWorld != NULL && m_pImporter->Draw(m_pWorld);
    }
    // The importer is closed once the picture is drawn; the world stays with the bits.
    m_pImporter->Close();
    if (!bOk) {
        Free();
        return FALSE;
    }
    return TRUE;
}

void CQtPicture::Free()
{
    if (m_pImporter != NULL) {
        // The world can only be disposed of through the importer, so it goes first. The DC follows
        // before the bitmap, because GDI does not delete a bitmap that is still selected into a
        // DC.
        if (m_pWorld != NULL)
            m_pImporter->DisposeWorld(m_pWorld);
        delete m_pImporter;
        m_pImporter = NULL;
    }
    m_pWorld = NULL;
    if (m_hdc != NULL) {
        ::DeleteDC(m_hdc);
        m_hdc = NULL;
    }
    if (m_hBitmap != NULL) {
        ::DeleteObject(m_hBitmap);
        m_hBitmap = NULL;
    }
    free(m_pInfo);
    m_pInfo = NULL;
    m_pBits = NULL;
    ::SetRectEmpty(&m_rect);
}

CRect CQtPicture::DrawScaled(HDC hDC, int cx, int cy)
{
    RECT rcAll = {0, 0, cx, cy};
    ::FillRect(hDC, &rcAll, ::GetSysColorBrush(COLOR_WINDOW));
    if (!IsLoaded())
        return CRect(0, 0, 0, 0);
    const int nWidth = m_rect.right - m_rect.left, nHeight = m_rect.bottom - m_rect.top;
    // A 128 x 64 picture in 64 x 64 gets rows 16 to 47; the stretch below starts at row 64 - 16 -
    // 1 = 47, and its height of -32 runs up to row 16.
    CRect rc = CThumbnailDib::FitRect(nWidth, nHeight, cx, cy);
    ::SetStretchBltMode(hDC, HALFTONE);
    ::SetStretchBltMode(m_hdc, HALFTONE);
    // Upside down: the last row drawn at the top of the fitted rectangle.
    ::StretchBlt(hDC, rc.left, cy - rc.top - 1, rc.Width(), -rc.Height(), m_hdc, 0, 0, nWidth, nHeight, SRCCOPY);
    return rc;
}

void CQtPicture::DrawMask(HDC hDC, int cx, int cy)
{
    ::PatBlt(hDC, 0, 0, cx, cy, WHITENESS);
    // An empty object has an empty m_rect, so the fitted rectangle is empty too and the mask stays
    // white.
    CRect rc = CThumbnailDib::FitRect(m_rect.right - m_rect.left, m_rect.bottom - m_rect.top, cx, cy);
    ::PatBlt(hDC, rc.left, rc.top, rc.Width(), rc.Height(), BLACKNESS);
}
