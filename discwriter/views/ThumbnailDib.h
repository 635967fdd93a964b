// A picture file as a device-independent bitmap for the thumbnail worker: BMP files read here,
// JPEG files through libjpeg, drawn scaled to fit and centred, with the matching mask.
#pragma once

#include <afx.h>
#include <windows.h>

// Pictures larger than this in either direction, or with more pixel bytes, are refused so that
// a damaged or hostile header cannot make the worker allocate without bound.
const LONG kMaxPictureSide = 16384;
const DWORD kMaxPictureBytes = 64 * 1024 * 1024;

class CThumbnailDib : public CObject
{
public:
    CThumbnailDib();
    virtual ~CThumbnailDib();
    BOOL LoadBmp(LPCTSTR pszPath);
    BOOL LoadJpeg(LPCTSTR pszPath);
    BOOL CreateEmpty(int nWidth, int nHeight, int nBits, const RGBQUAD* pPalette, int nPaletteEntries);
    void Free();
    // The picture scaled to fit cx x cy, centred on the window colour; the drawn rectangle.
    CRect DrawScaled(HDC hDC, int cx, int cy);
    // White where the picture does not cover cx x cy, black where it does.
    void DrawMask(HDC hDC, int cx, int cy);
    // The rectangle a picture of this size takes, scaled to fit and centred in cx x cy.
    static CRect FitRect(int nWidth, int nHeight, int cx, int cy);
    BOOL IsLoaded() const { return m_hBitmap != NULL; }
    int GetWidth() const { return m_pInfo != NULL ? m_pInfo->bmiHeader.biWidth : 0; }
    int GetHeight() const { return m_pInfo != NULL ? m_pInfo->bmiHeader.biHeight : 0; }
    BYTE* GetBits() const { return (BYTE*)m_pBits; }

    HBITMAP m_hBitmap;
    BITMAPINFO* m_pInfo;
    void* m_pBits;
};

class CFile;

// Decodes the JPEG image that starts at the file's position into the target and leaves the file
// after its end-of-image marker. Failures arrive as CUserException, with the file back at the start.
void LoadJpegFile(CThumbnailDib& target, CFile& file);

// Stretches the source in blocks of at most 256 x 256 pixels (for drivers that refuse one large
// stretch); each block goes to its proportional place in the destination.
BOOL StretchBltBanded(HDC hDest, int x, int y, int cx, int cy, HDC hSource, int xSrc, int ySrc, int cxSrc, int cySrc,
                      DWORD dwRop);
