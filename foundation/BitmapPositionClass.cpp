/*
 * Draws a frame of up to nine bitmaps around and behind a window area. The bitmaps come from
 * resources, their sizes are read when first needed and then cached, and each drawing computes the
 * nine rectangles afresh from the area's current size. Each non-empty piece is composed off screen
 * together with the texts lying on it and copied to the target in one step. LoadBitmaps has to run
 * first, because a new object has no pieces.
 */
#include "BitmapPositionClass.h"
#include <algorithm>
#include "PictureFiles.h"
#include "TransparentStaticText.h"

CBitmapPositionClass::CBitmapPositionClass()
    : m_loaded(FALSE)
{
    for (int i = 0; i < 9; ++i)
    {
        m_partIds[i] = -1;
        m_partInfoRead[i] = FALSE;
        ::ZeroMemory(&m_partInfo[i], sizeof(BITMAP));
    }
}

CBitmapPositionClass::~CBitmapPositionClass()
{
    for (int i = 0; i < 9; ++i)
        m_parts[i].DeleteObject();
}

// May be called again to change the frame. A negative id, or one that fails to load, marks its
// piece as missing with -1; m_loaded becomes TRUE even then, so it says only that loading was
// attempted.
void CBitmapPositionClass::LoadBitmaps(const int ids[9])
{
    for (int i = 0; i < 9; ++i)
    {
        // LoadBitmap attaches to the CBitmap, so a bitmap from an earlier call has to go first.
        m_parts[i].DeleteObject();
        m_partIds[i] = ids[i];
        // Drops the cached size, which would otherwise still describe the previous bitmap.
        m_partInfoRead[i] = FALSE;
        if (ids[i] < 0 || !m_parts[i].LoadBitmap(static_cast<UINT>(ids[i] & 0xFFFF)))
            m_partIds[i] = -1;
    }
    m_loaded = TRUE;
}

// The pointer refers to this object's own array, so the caller must not delete it. NULL means a
// bad index or a missing piece.
CBitmap* CBitmapPositionClass::GetPart(int index)
{
    if (index < 0 || index > 8 || m_partIds[index] < 0)
        return NULL;
    return &m_parts[index];
}

const BITMAP* CBitmapPositionClass::GetPartInfo(int index)
{
    CBitmap* part = GetPart(index);
    if (part == NULL)
        return NULL;
    if (!m_partInfoRead[index])
    {
        ::GetObject(part->GetSafeHandle(), sizeof(BITMAP), &m_partInfo[index]);
        m_partInfoRead[index] = TRUE;
    }
    return &m_partInfo[index];
}

// Example with outer 0,0,200,100 and all pieces 10 by 10: the top edge spans x 10 to 190 and the
// centre is 10,10,190,90. Without piece 3 both left corners drop out, and with them edges 1, 3 and
// 7, leaving only the right side and the centre.
void CBitmapPositionClass::Layout(const RECT& outer, RECT parts[9])
{
    for (int i = 0; i < 9; ++i)
        ::SetRectEmpty(&parts[i]);
    BOOL have[9];
    int w[9], h[9];
    for (int i = 0; i < 9; ++i)
    {
        const BITMAP* info = GetPartInfo(i);
        have[i] = info != NULL;
        w[i] = info != NULL ? info->bmWidth : 0;
        h[i] = info != NULL ? info->bmHeight : 0;
    }
    const LONG L = outer.left, T = outer.top, R = outer.right, B = outer.bottom;
    // A corner needs its complete row and column.
    const BOOL topLeft = have[0] && have[1] && have[2] && have[3] && have[6];
    const BOOL topRight = have[0] && have[1] && have[2] && have[5] && have[8];
    const BOOL bottomRight = have[2] && have[5] && have[6] && have[7] && have[8];
    const BOOL bottomLeft = have[0] && have[3] && have[6] && have[7] && have[8];
    if (topLeft)
        ::SetRect(&parts[0], L, T, L + w[0], T + h[0]);
    if (topRight)
        ::SetRect(&parts[2], R - w[2], T, R, T + h[2]);
    if (bottomRight)
        ::SetRect(&parts[8], R - w[8], B - h[8], R, B);
    if (bottomLeft)
        ::SetRect(&parts[6], L, B - h[6], L + w[6], B);
    if (topLeft && topRight)
        ::SetRect(&parts[1], parts[0].right, T, parts[2].left, T + h[1]);
    if (topRight && bottomRight)
        ::SetRect(&parts[5], R - w[5], parts[2].bottom, R, parts[8].top);
    if (bottomLeft && bottomRight)
        ::SetRect(&parts[7], parts[6].right, B - h[7], parts[8].left, B);
    if (topLeft && bottomLeft)
        ::SetRect(&parts[3], L, parts[0].bottom, L + w[3], parts[6].top);
    if (have[4])
    {
        auto smallest = [](std::initializer_list<std::pair<BOOL, int>> pieces) {
            int result = -1;
            for (const auto& piece : pieces)
                if (piece.first && (result < 0 || piece.second < result))
                    result = piece.second;
            return result;
        };
        const BOOL topEdge = topLeft && topRight, leftEdge = topLeft && bottomLeft;
        const BOOL rightEdge = topRight && bottomRight, bottomEdge = bottomLeft && bottomRight;
        // The centre starts at the thinnest piece present, so no gap opens there: heights 10, 10
        // and 4 give an inset of 4, and the centre may overlap the thicker pieces.
        const int insetTop = smallest({{topLeft, h[0]}, {topRight, h[2]}, {topEdge, h[1]}});
        const int insetLeft = smallest({{topLeft, w[0]}, {bottomLeft, w[6]}, {leftEdge, w[3]}});
        const int insetRight = smallest({{topRight, w[2]}, {bottomRight, w[8]}, {rightEdge, w[5]}});
        const int insetBottom = smallest({{bottomRight, h[8]}, {bottomLeft, h[6]}, {bottomEdge, h[7]}});
        ::SetRect(&parts[4], L + insetLeft, T + insetTop, R - insetRight, B - insetBottom);
    }
}

void CBitmapPositionClass::Draw(CDC* dc, CWnd* area, CWnd* window, CUIntArray* textIds)
{
    RECT outer;
    ::GetClientRect(area->GetSafeHwnd(), &outer);
    ::MapWindowPoints(area->GetSafeHwnd(), NULL, reinterpret_cast<POINT*>(&outer), 2);
    RECT parts[9];
    Layout(outer, parts);
    for (int i = 0; i < 9; ++i)
    {
        // Besides missing pieces this skips squeezed ones: with 10 pixel corners in an area 15
        // wide, the top edge would run from 10 to 5.
        if (parts[i].right - parts[i].left <= 0 || parts[i].bottom - parts[i].top <= 0)
            continue;
        DrawPart(GetPart(i), parts[i], dc, window, textIds);
    }
}

// Takes the part in screen coordinates and maps it to the client coordinates of the window, which
// the target dc must use too.
void CBitmapPositionClass::DrawPart(CBitmap* bitmap, RECT part, CDC* dc, CWnd* window, CUIntArray* textIds)
{
    HWND hwnd = window->GetSafeHwnd();
    ::MapWindowPoints(NULL, hwnd, reinterpret_cast<POINT*>(&part), 2);
    RECT windowRect;
    ::GetWindowRect(hwnd, &windowRect);
    ::MapWindowPoints(NULL, hwnd, reinterpret_cast<POINT*>(&windowRect), 2);
    const int width = part.right - part.left, height = part.bottom - part.top;

    CDC memory;
    if (!memory.CreateCompatibleDC(dc))
        return;
    CBitmap picture;
    // Made compatible with the target dc, since a fresh memory dc holds a monochrome bitmap and
    // would yield another one.
    if (!picture.CreateCompatibleBitmap(dc, width, height))
        return;
    CBitmap* oldPicture = memory.SelectObject(&picture);
    RECT overlap;
    if (bitmap != NULL && ::IntersectRect(&overlap, &part, &windowRect))
    {
        RECT fill = {0, 0, width, height};
        TileBitmap(&memory, bitmap, fill, SRCCOPY);
    }
    if (textIds != NULL)
    {
        for (INT_PTR i = 0; i < textIds->GetSize(); ++i)
        {
            CWnd* child = window->GetDlgItem(static_cast<int>((*textIds)[i]));
            if (child == NULL)
                continue;
            RECT childRect;
            ::GetWindowRect(child->GetSafeHwnd(), &childRect);
            ::MapWindowPoints(NULL, hwnd, reinterpret_cast<POINT*>(&childRect), 2);
            // A text crossing several pieces is painted into each of them, and the bitmap's edges
            // clip it.
            if (!::IntersectRect(&overlap, &childRect, &part))
                continue;
            ::OffsetRect(&childRect, -part.left, -part.top);
            CTransparentStaticText* text = dynamic_cast<CTransparentStaticText*>(CWnd::FromHandlePermanent(child->GetSafeHwnd()));
            if (text != NULL)
                text->PaintText(&memory, childRect);
        }
    }
    dc->BitBlt(part.left, part.top, width, height, &memory, 0, 0, SRCCOPY);
    // Needed before the destructors run: a bitmap still selected into a dc cannot be deleted.
    memory.SelectObject(oldPicture);
}
