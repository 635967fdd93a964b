#pragma once

#include <afxwin.h>

struct IPicture;

// A BMP file loaded as a DIB section; no bitmap when loading failed.
class ReadBMPFileClass
{
public:
    explicit ReadBMPFileClass(const char* path);
    virtual ~ReadBMPFileClass();
    // A copy of cx by cy pixels (0 keeps that side) attached to the target.
    BOOL CopyBitmap(CBitmap* target, int cx, int cy);

    HBITMAP m_hBitmap;

private:
    ReadBMPFileClass(const ReadBMPFileClass&);
    ReadBMPFileClass& operator=(const ReadBMPFileClass&);
};

// Any picture the system's picture loader accepts; only bitmap pictures can be copied.
class ReadPictureFileClass
{
public:
    explicit ReadPictureFileClass(const char* path);
    virtual ~ReadPictureFileClass();
    HBITMAP GetBitmapHandle();
    BOOL CopyBitmap(CBitmap* target, int cx, int cy);

    IPicture* m_pPicture;

private:
    ReadPictureFileClass(const ReadPictureFileClass&);
    ReadPictureFileClass& operator=(const ReadPictureFileClass&);
};

BOOL CopyBitmapImage(CBitmap* source, CBitmap* target, int cx, int cy);
// Fills the rectangle with copies of the bitmap; the last column ends flush right.
BOOL TileBitmap(CDC* dc, CBitmap* bitmap, const RECT& rect, DWORD rop);
// Column offsets TileBitmap uses for a bitmap width inside a rectangle width.
void GetTileColumns(int bitmapWidth, int rectWidth, CUIntArray& offsets);
