// Paints a framed panel window: its client area filled with a patterned bitmap, a frame of
// eight bitmaps stretched along the edges and into the corners (the edges as thick as their
// bitmaps), and the window's text in black in its font, all drawn off-screen and copied at
// once. No window of the launcher uses it.
#pragma once

#include <afxwin.h>

class CFramedPanelPainter
{
public:
    enum Piece {
        kFill,
        kTop,
        kBottom,
        kLeft,
        kRight,
        kTopLeft,
        kTopRight,
        kBottomLeft,
        kBottomRight,
        kPieceCount
    };

    CFramedPanelPainter();
    ~CFramedPanelPainter();
    CFramedPanelPainter(const CFramedPanelPainter&) = delete;
    CFramedPanelPainter& operator=(const CFramedPanelPainter&) = delete;

    // Takes the bitmap (deleted with the painter); NULL leaves the piece out.
    void SetBitmap(Piece piece, HBITMAP hBitmap);
    // Loads every piece from the module by its bitmap id; FALSE when one is missing.
    BOOL LoadBitmaps(HINSTANCE hModule, const UINT (&ids)[kPieceCount]);

    // Handles the window's WM_PAINT.
    void OnPaint(HWND hWnd) const;
    // Draws the whole client area of the window into the device context.
    void Paint(HWND hWnd, HDC hdc) const;

private:
    CSize PieceSize(Piece piece) const;
    void Stretch(HDC hTarget, HDC hSource, Piece piece, int x, int y, int cx, int cy) const;

    HBITMAP m_bitmaps[kPieceCount];
};
