#pragma once
#include <afxwin.h>

// A frame of nine bitmaps (corners, edges, centre; indexed 0-8 row by row) covering a window's client
// area at any size. Texts lying on the frame are drawn into the same off-screen picture.
class CBitmapPositionClass
{
public:
    CBitmapPositionClass();
    virtual ~CBitmapPositionClass();
    CBitmapPositionClass(const CBitmapPositionClass&) = delete;
    CBitmapPositionClass& operator=(const CBitmapPositionClass&) = delete;

    void LoadBitmaps(const int ids[9]);
    CBitmap* GetPart(int index);
    const BITMAP* GetPartInfo(int index);
    void Layout(const RECT& outer, RECT parts[9]);
    void Draw(CDC* dc, CWnd* area, CWnd* window, CUIntArray* textIds);
    void DrawPart(CBitmap* bitmap, RECT part, CDC* dc, CWnd* window, CUIntArray* textIds);

    BOOL m_loaded;
    CBitmap m_parts[9];
    int m_partIds[9];
    BITMAP m_partInfo[9];
    BOOL m_partInfoRead[9];
};
