/*
 * Holds a picture as a DIB section with its header and colour table, and paints it or its mask
 * scaled into a device context. LoadBmp fills the object from a file after checking the header's
 * sizes against fixed bounds and the file's length; CreateEmpty makes a blank picture to be filled
 * through GetBits. Both start with Free and call it again when a step fails after the info block
 * is allocated, so a failed call leaves the object empty. DrawScaled and DrawMask place the
 * picture by the same FitRect, so both cover the same pixels. StretchBltBanded steps in when one
 * large stretch fails.
 */
#include "ThumbnailDib.h"

namespace
{
const int kBandSize = 256;

// Reads exactly cb bytes; FALSE on a short read.
BOOL ReadExactly(HANDLE hFile, void* pBuffer, DWORD cb)
{
    DWORD dwRead = 0;
    // ReadFile also succeeds at the end of the file with fewer bytes than asked for, so the count
    // is what shows a truncated file.
    return ::ReadFile(hFile, pBuffer, cb, &dwRead, NULL) && dwRead == cb;
}

// Closes the file on each return path of LoadBmp. Sharing for reading only keeps others from
// opening it for writing meanwhile, so the length checked there still holds when the pixels are
// read.
class CFileHandle
{
public:
    explicit CFileHandle(LPCTSTR pszPath)
        : m_hFile(::CreateFile(pszPath, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN,
                               NULL))
    {
    }
    ~CFileHandle()
    {
        if (m_hFile != INVALID_HANDLE_VALUE)
            ::CloseHandle(m_hFile);
    }
    HANDLE m_hFile;
};
}

CThumbnailDib::CThumbnailDib() : m_hBitmap(NULL), m_pInfo(NULL), m_pBits(NULL)
{
}

CThumbnailDib::~CThumbnailDib()
{
    Free();
}

void CThumbnailDib::Free()
{
    // The bits belong to the DIB section and go with the bitmap, so m_pBits is only cleared; the
    // info block came from calloc and is freed on its own.
    if (m_hBitmap != NULL)
        ::DeleteObject(m_hBitmap);
    m_hBitmap = NULL;
    m_pBits = NULL;
    free(m_pInfo);
    m_pInfo = NULL;
}

BOOL CThumbnailDib::LoadBmp(LPCTSTR pszPath)
{
    Free();
    CFileHandle file(pszPath);
    if (file.m_hFile == INVALID_HANDLE_VALUE)
        return FALSE;
    BITMAPFILEHEADER bfh;
    BITMAPINFOHEADER bih;
    if (!ReadExactly(file.m_hFile, &bfh, sizeof(bfh)) || bfh.bfType != 0x4D42 ||
        !ReadExactly(file.m_hFile, &bih, sizeof(bih)) || bih.biSize != sizeof(BITMAPINFOHEADER))
        return FALSE;
    // Run-length compressed files are refused, because the byte count below is worked out for
    // uncompressed rows.
    if (bih.biCompression == BI_RGB)
        bih.biSizeImage = 0;
    else if (bih.biCompression != BI_BITFIELDS)
        return FALSE;
    // Top-down files do not load; sizes beyond the bounds are refused before anything is allocated.
    if (bih.biWidth <= 0 || bih.biHeight <= 0 || bih.biWidth > kMaxPictureSide || bih.biHeight > kMaxPictureSide ||
        bih.biPlanes != 1)
        return FALSE;
    int nBits = bih.biBitCount;
    if (nBits != 1 && nBits != 4 && nBits != 8 && nBits != 16 && nBits != 24 && nBits != 32)
        return FALSE;
    DWORD dwColors = 0;
    // The remainder keeps the shift below the width of the type: 8 bits give 256 and 24 bits give
    // 16777216, while 32 bits give 1 << 0 = 1, where a shift by 32 would be undefined.
    DWORD dwMaxColors = (DWORD)1 << (nBits % 32);
    if (nBits <= 8)
        dwColors = bih.biClrUsed != 0 && bih.biClrUsed <= dwMaxColors ? bih.biClrUsed : dwMaxColors;
    else if (bih.biClrUsed != 0 && bih.biClrUsed <= dwMaxColors)
        dwColors = bih.biClrUsed;
    // With BI_BITFIELDS three colour masks follow the header, so at least three entries must be
    // read.
    if (bih.biCompression == BI_BITFIELDS && dwColors < 3)
        dwColors = 3;
    // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4 units, so
    // 16 bytes.
    ULONGLONG nStride = ((ULONGLONG)nBits * (ULONGLONG)bih.biWidth + 31) / 32 * 4;
    ULONGLONG nPixelBytes = nStride * (ULONGLONG)bih.biHeight;
    if (nPixelBytes > kMaxPictureBytes)
        return FALSE;
    // The file must hold the table and every pixel before anything is allocated.
    LARGE_INTEGER size;
    if (!::GetFileSizeEx(file.m_hFile, &size) ||
        (ULONGLONG)size.QuadPart < sizeof(bfh) + sizeof(bih) + dwColors * 4 + nPixelBytes)
        return FALSE;
    m_pInfo = (BITMAPINFO*)calloc(1, sizeof(BITMAPINFOHEADER) + dwColors * 4);
    if (m_pInfo == NULL)
        return FALSE;
    m_pInfo->bmiHeader = bih;
    if (dwColors != 0 && !ReadExactly(file.m_hFile, m_pInfo->bmiColors, dwColors * 4)) {
        Free();
        return FALSE;
    }
    HDC hInfo = ::CreateICA("DISPLAY", NULL, NULL, NULL);
    m_hBitmap = ::CreateDIBSection(hInfo, m_pInfo, DIB_RGB_COLORS, &m_pBits, NULL, 0);
    if (hInfo != NULL)
        ::DeleteDC(hInfo);
    if (m_hBitmap == NULL || m_pBits == NULL || !ReadExactly(file.m_hFile, m_pBits, (DWORD)nPixelBytes)) {
        Free();
        return FALSE;
    }
    return TRUE;
}

BOOL CThumbnailDib::CreateEmpty(int nWidth, int nHeight, int nBits, const RGBQUAD* pPalette, int nPaletteEntries)
{
    Free();
    if (nWidth <= 0 || nHeight <= 0 || nWidth > kMaxPictureSide || nHeight > kMaxPictureSide ||
        ((ULONGLONG)nWidth * nBits + 31) / 32 * 4 * (ULONGLONG)nHeight > kMaxPictureBytes)
        return FALSE;
    int nEntries = pPalette != NULL ? nPaletteEntries : 0;
    m_pInfo = (BITMAPINFO*)calloc(1, sizeof(BITMAPINFOHEADER) + nEntries * 4);
    if (m_pInfo == NULL)
        return FALSE;
    BITMAPINFOHEADER& h = m_pInfo->bmiHeader;
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = nWidth;
    // The positive height makes the section bottom-up, so GetBits points at the bottom row.
    h.biHeight = nHeight;
    h.biPlanes = 1;
    h.biBitCount = (WORD)nBits;
    h.biCompression = BI_RGB;
    h.biClrUsed = (DWORD)nEntries;
    for (int i = 0; i < nEntries; ++i) {
        m_pInfo->bmiColors[i] = pPalette[i];
        m_pInfo->bmiColors[i].rgbReserved = 0;
    }
    HDC hInfo = ::CreateICA("DISPLAY", NULL, NULL, NULL);
    m_hBitmap = ::CreateDIBSection(hInfo, m_pInfo, DIB_RGB_COLORS, &m_pBits, NULL, 0);
    if (hInfo != NULL)
        ::DeleteDC(hInfo);
    if (m_hBitmap == NULL || m_pBits == NULL) {
        Free();
        return FALSE;
    }
    return TRUE;
}

CRect CThumbnailDib::FitRect(int nWidth, int nHeight, int cx, int cy)
{
    if (nWidth <= 0 || nHeight <= 0)
        return CRect(0, 0, 0, 0);
    // The smaller scale wins so that both sides fit, and small pictures are enlarged. For 256 x
    // 128 in 64 x 64 the scales are 0.25 and 0.5; 0.25 gives 64 x 32, placed at y = (64 - 32) / 2
    // = 16.
    double s = (double)cx / nWidth;
    float sy = (float)cy / (float)nHeight;
    if (sy < s)
        s = sy;
    int w = (int)(nWidth * s);
    int h = (int)(nHeight * s);
    int x = (cx - w) / 2;
    int y = (cy - h) / 2;
    return CRect(x, y, x + w, y + h);
}

CRect CThumbnailDib::DrawScaled(HDC hDC, int cx, int cy)
{
    RECT rcAll = {0, 0, cx, cy};
    ::FillRect(hDC, &rcAll, ::GetSysColorBrush(COLOR_WINDOW));
    if (m_hBitmap == NULL)
        return CRect(0, 0, 0, 0);
    int nWidth = GetWidth();
    int nHeight = GetHeight();
    CRect rc = FitRect(nWidth, nHeight, cx, cy);
    HDC hMem = ::CreateCompatibleDC(hDC);
    HGDIOBJ hOld = ::SelectObject(hMem, m_hBitmap);
    ::SetStretchBltMode(hDC, HALFTONE);
    ::SetStretchBltMode(hMem, HALFTONE);
    if (!::StretchBlt(hDC, rc.left, rc.top, rc.Width(), rc.Height(), hMem, 0, 0, nWidth, nHeight, SRCCOPY))
        StretchBltBanded(hDC, rc.left, rc.top, rc.Width(), rc.Height(), hMem, 0, 0, nWidth, nHeight, SRCCOPY);
    ::SelectObject(hMem, hOld);
    ::DeleteDC(hMem);
    return rc;
}

void CThumbnailDib::DrawMask(HDC hDC, int cx, int cy)
{
    ::PatBlt(hDC, 0, 0, cx, cy, WHITENESS);
    CRect rc = FitRect(GetWidth(), GetHeight(), cx, cy);
    ::PatBlt(hDC, rc.left, rc.top, rc.Width(), rc.Height(), BLACKNESS);
}

BOOL StretchBltBanded(HDC hDest, int x, int y, int cx, int cy, HDC hSource, int xSrc, int ySrc, int cxSrc, int cySrc,
                      DWORD dwRop)
{
    if (cx == 0 || cy == 0 || cxSrc == 0 || cySrc == 0)
        return FALSE;
    // Rounded up so that a partial block counts: 600 source rows give (600 + 255) / 256 = 3, read
    // as blocks of 256, 256 and 88 rows.
    int nRows = (cySrc + kBandSize - 1) / kBandSize;
    int nCols = (cxSrc + kBandSize - 1) / kBandSize;
    ::SetStretchBltMode(hDest, HALFTONE);
    BOOL bAll = TRUE;
    for (int r = 0; r < nRows; ++r) {
        for (int c = 0; c < nCols; ++c) {
            // Source block and its proportional share of the destination.
            int sx = c * kBandSize;
            int sy = r * kBandSize;
            int scx = cxSrc - sx < kBandSize ? cxSrc - sx : kBandSize;
            int scy = cySrc - sy < kBandSize ? cySrc - sy : kBandSize;
            int dx0 = x + c * cx / nCols;
            int dy0 = y + r * cy / nRows;
            int dx1 = x + (c + 1) * cx / nCols;
            int dy1 = y + (r + 1) * cy / nRows;
            // The stretch stands left of && so that it runs for each block even after an earlier
            // one failed; bAll stays TRUE only when all succeed.
            bAll = ::StretchBlt(hDest, dx0, dy0, dx1 - dx0, dy1 - dy0, hSource, xSrc + sx, ySrc + sy, scx, scy, dwRop) &&
                   bAll;
        }
    }
    return bAll;
}
