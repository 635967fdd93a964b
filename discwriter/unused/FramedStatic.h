// A static control painted as a frame of nine bitmaps (background pattern, four edges, four
// corners) with its text in the top band.
#pragma once

#include <afxwin.h>

class CFramedStatic : public CStatic
{
public:
    enum { kBackground, kTop, kLeft, kRight, kBottom, kTopLeft, kTopRight, kBottomLeft, kBottomRight, kParts };

    // Id 0 leaves a slot empty; FALSE at the first bitmap that cannot be loaded.
    BOOL LoadBitmaps(const UINT (&ids)[kParts]);
    BOOL HasBitmap(int nPart) const { return m_parts[nPart].GetSafeHandle() != NULL; }

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);

    CSize PartSize(int nPart) const;
    void DrawPart(HDC hDC, int nPart, int x, int y, int cx, int cy) const;

    CBitmap m_parts[kParts];

    DECLARE_MESSAGE_MAP()
};
