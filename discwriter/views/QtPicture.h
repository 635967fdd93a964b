// A picture file of the formats only the media platform's graphics importer reads (GIF, PNG,
// TIFF and others), drawn like CThumbnailDib: scaled to fit, centred, with the matching mask.
// The platform is not part of this system: no importer is installed, so Load fails and leaves
// the object empty. An importer put in through SetImporterFactory is used as the platform's.
#pragma once

#include <afx.h>
#include <windows.h>

// What the loader asks of the media platform's graphics importer; every call reports success.
class CPictureImporter
{
public:
    virtual ~CPictureImporter() {}
    // The picture file, named by a length-prefixed path (one length byte, at most 255 characters).
    virtual BOOL Open(const unsigned char* pPath) = 0;
    virtual BOOL GetNaturalBounds(RECT& rcBounds) = 0;
    virtual BOOL SetBoundsRect(const RECT& rcBounds) = 0;
    // An off-screen world over the DIB section selected into the DC; NULL on failure.
    virtual void* NewWorld(HBITMAP hBitmap, HDC hDC) = 0;
    // Draws the whole picture into the world.
    virtual BOOL Draw(void* pWorld) = 0;
    virtual void DisposeWorld(void* pWorld) = 0;
    virtual void Close() = 0;
};

class CQtPicture : public CObject
{
public:
    CQtPicture();
    virtual ~CQtPicture();

    // The media platform's importer maker; NULL (no platform) unless one is put in.
    typedef CPictureImporter* (*ImporterFactory)();
    static void SetImporterFactory(ImporterFactory pfnFactory);
    static BOOL IsPlatformPresent();

    // FALSE, with the object empty, when the platform is absent, the path is longer than a
    // length-prefixed path holds, or any step of the platform fails.
    BOOL Load(LPCTSTR pszPath, int nBitsPerPixel);
    void Free();
    // The picture scaled to fit cx x cy and centred on the window colour, drawn from the
    // world's bottom-up rows upside down; the drawn rectangle.
    CRect DrawScaled(HDC hDC, int cx, int cy);
    void DrawMask(HDC hDC, int cx, int cy);
    BOOL IsLoaded() const { return m_hBitmap != NULL; }

    void* m_pWorld;
    HDC m_hdc;
    HBITMAP m_hBitmap;
    BITMAPINFO* m_pInfo;
    void* m_pBits;
    RECT m_rect;

private:
    CQtPicture(const CQtPicture&);
    CQtPicture& operator=(const CQtPicture&);
    CPictureImporter* m_pImporter;
};
