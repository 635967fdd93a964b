/*
 * Draws a window's frame, fill and caption from nine owned bitmaps, any of which may be absent.
 * SetBitmap or LoadBitmaps fills the slots first, then OnPaint wraps Paint for WM_PAINT. Paint
 * composes everything on a memory bitmap and copies it over in one step, which avoids flicker. An
 * absent piece measures 0 by 0, so the layout arithmetic needs no special cases and Stretch skips
 * it.
 */
#include "FramedPanelPainter.h"

namespace
{
// Where the text stands: below the top, indented by the top edge's height less this.
const int kTextTop = 4;
// A top edge 24 pixels high puts the text at x = 17.
const int kTextIndentLess = 7;
}

CFramedPanelPainter::CFramedPanelPainter()
{
    // SetBitmap and the destructor delete whatever is not NULL, so the slots must start out empty.
    for (HBITMAP& hBitmap : m_bitmaps)
        hBitmap = NULL;
}

CFramedPanelPainter::~CFramedPanelPainter()
{
    for (HBITMAP hBitmap : m_bitmaps) {
        if (hBitmap != NULL)
            ::DeleteObject(hBitmap);
    }
}

// The old bitmap is deleted before the new one is stored, so the new handle must differ from the
// one held.
void CFramedPanelPainter::SetBitmap(Piece piece, HBITMAP hBitmap)
{
    if (m_bitmaps[piece] != NULL)
        ::DeleteObject(m_bitmaps[piece]);
    m_bitmaps[piece] = hBitmap;
}

BOOL CFramedPanelPainter::LoadBitmaps(HINSTANCE hModule, const UINT (&ids)[kPieceCount])
{
    BOOL bAll = TRUE;
    for (int i = 0; i < kPieceCount; ++i) {
        HBITMAP hBitmap = ::LoadBitmap(hModule, MAKEINTRESOURCE(ids[i]));
        // The load comes before this test, so one missing piece does not stop the rest from
        // loading.
        bAll = bAll && hBitmap != NULL;
        SetBitmap(static_cast<Piece>(i), hBitmap);
    }
    return bAll;
}

CSize CFramedPanelPainter::PieceSize(Piece piece) const
{
    BITMAP info;
    if (m_bitmaps[piece] == NULL || ::GetObject(m_bitmaps[piece], sizeof(info), &info) == 0)
        return CSize(0, 0);
    return CSize(info.bmWidth, info.bmHeight);
}

void CFramedPanelPainter::Stretch(HDC hTarget, HDC hSource, Piece piece, int x, int y, int cx, int cy) const
{
    const CSize size = PieceSize(piece);
    if (size.cx <= 0 || size.cy <= 0 || cx <= 0 || cy <= 0)
        return;
    // The source device context is shared by all pieces. Putting the old object back frees the
    // bitmap, which GDI can neither delete nor select elsewhere while it is selected.
    HGDIOBJ hOld = ::SelectObject(hSource, m_bitmaps[piece]);
    ::StretchBlt(hTarget, x, y, cx, cy, hSource, 0, 0, size.cx, size.cy, SRCCOPY);
    ::SelectObject(hSource, hOld);
}

void CFramedPanelPainter::OnPaint(HWND hWnd) const
{
    PAINTSTRUCT ps;
    // BeginPaint also validates the update region; without it Windows would keep sending WM_PAINT.
    HDC hdc = ::BeginPaint(hWnd, &ps);
    if (hdc != NULL)
        Paint(hWnd, hdc);
    ::EndPaint(hWnd, &ps);
}

void CFramedPanelPainter::Paint(HWND hWnd, HDC hdc) const
{
    RECT rcClient;
    ::GetClientRect(hWnd, &rcClient);
    const int cx = rcClient.right;
    const int cy = rcClient.bottom;
    if (cx <= 0 || cy <= 0)
        return;
    HDC hMemory = ::CreateCompatibleDC(hdc);
    HDC hPiece = ::CreateCompatibleDC(hdc);
    HBITMAP hCanvas = ::CreateCompatibleBitmap(hdc, cx, cy);
    HGDIOBJ hOldCanvas = ::SelectObject(hMemory, hCanvas);

    // The brush tiles the bitmap from the canvas origin rather than stretching it. Deleting the
    // brush leaves the bitmap alive.
    if (m_bitmaps[kFill] != NULL) {
        HBRUSH hPattern = ::CreatePatternBrush(m_bitmaps[kFill]);
        ::FillRect(hMemory, &rcClient, hPattern);
        ::DeleteObject(hPattern);
    }
    const CSize top = PieceSize(kTop), bottom = PieceSize(kBottom);
    const CSize left = PieceSize(kLeft), right = PieceSize(kRight);
    const CSize topLeft = PieceSize(kTopLeft), topRight = PieceSize(kTopRight);
    const CSize bottomLeft = PieceSize(kBottomLeft), bottomRight = PieceSize(kBottomRight);
    // Edges span the gap between their corners: at width 200 with corners 10 and 12 wide, the top
    // edge starts at 10 and is 178 long. A window too small for both corners gives a negative
    // length, which Stretch ignores.
    Stretch(hMemory, hPiece, kTop, topLeft.cx, 0, cx - topLeft.cx - topRight.cx, top.cy);
    Stretch(hMemory, hPiece, kBottom, bottomLeft.cx, cy - bottom.cy, cx - bottomLeft.cx - bottomRight.cx, bottom.cy);
    Stretch(hMemory, hPiece, kLeft, 0, topLeft.cy, left.cx, cy - topLeft.cy - bottomLeft.cy);
    Stretch(hMemory, hPiece, kRight, cx - right.cx, topRight.cy, right.cx, cy - topRight.cy - bottomRight.cy);
    Stretch(hMemory, hPiece, kTopLeft, 0, 0, topLeft.cx, topLeft.cy);
    Stretch(hMemory, hPiece, kTopRight, cx - topRight.cx, 0, topRight.cx, topRight.cy);
    Stretch(hMemory, hPiece, kBottomLeft, 0, cy - bottomLeft.cy, bottomLeft.cx, bottomLeft.cy);
    Stretch(hMemory, hPiece, kBottomRight, cx - bottomRight.cx, cy - bottomRight.cy, bottomRight.cx, bottomRight.cy);

    const int nLength = ::GetWindowTextLength(hWnd);
    if (nLength > 0) {
        CString strText;
        ::GetWindowText(hWnd, strText.GetBuffer(nLength + 1), nLength + 1);
        // Sets the string's length from the terminator, as GetWindowTextLength may report more
        // than is copied.
        strText.ReleaseBuffer();
        HFONT hFont = reinterpret_cast<HFONT>(::SendMessage(hWnd, WM_GETFONT, 0, 0));
        // A NULL answer means the window uses the system font, so the memory context keeps its
        // default.
        HGDIOBJ hOldFont = hFont != NULL ? ::SelectObject(hMemory, hFont) : NULL;
        ::SetBkMode(hMemory, TRANSPARENT);
        ::SetTextColor(hMemory, RGB(0, 0, 0));
        ::TextOut(hMemory, top.cy - kTextIndentLess, kTextTop, strText, strText.GetLength());
        if (hOldFont != NULL)
            ::SelectObject(hMemory, hOldFont);
    }
    ::BitBlt(hdc, 0, 0, cx, cy, hMemory, 0, 0, SRCCOPY);
    ::SelectObject(hMemory, hOldCanvas);
    ::DeleteObject(hCanvas);
    ::DeleteDC(hPiece);
    ::DeleteDC(hMemory);
}
