/*
 * Loads pictures from disk, copies them into CBitmap objects and tiles them over a rectangle. The
 * two reader classes load in their constructors and report no error there: a failed load leaves a
 * NULL member, which makes the later copy return FALSE. Each reader keeps its own bitmap or
 * picture until destruction, while the copies belong to the target. TileBitmap takes its column
 * positions from GetTileColumns and steps through the rows itself.
 */
#include "PictureFiles.h"
#include <ole2.h>
#include <olectl.h>
#include <algorithm>

ReadBMPFileClass::ReadBMPFileClass(const char* path)
    : m_hBitmap((HBITMAP)::LoadImageA(NULL, path, IMAGE_BITMAP, 0, 0,
                                      LR_LOADFROMFILE | LR_CREATEDIBSECTION | LR_DEFAULTSIZE))
{
}

ReadBMPFileClass::~ReadBMPFileClass()
{
    if (m_hBitmap != NULL)
        ::DeleteObject(m_hBitmap);
}

BOOL ReadBMPFileClass::CopyBitmap(CBitmap* target, int cx, int cy)
{
    if (m_hBitmap == NULL || target == NULL)
        return FALSE;
    HBITMAP copy = (HBITMAP)::CopyImage(m_hBitmap, IMAGE_BITMAP, cx, cy, 0);
    if (copy == NULL)
        return FALSE;
    // The old bitmap is dropped only once the copy exists, so a failed copy leaves the target as
    // it was.
    target->DeleteObject();
    return target->Attach(copy);
}

ReadPictureFileClass::ReadPictureFileClass(const char* path) : m_pPicture(NULL)
{
    try {
        // The length of -1 makes the count include the terminating zero, so the converted path
        // needs no extra unit.
        int length = ::MultiByteToWideChar(CP_ACP, 0, path, -1, NULL, 0);
        if (length <= 0)
            throw -1;
        WCHAR* wide = new WCHAR[length];
        ::MultiByteToWideChar(CP_ACP, 0, path, -1, wide, length);
        HRESULT result = ::OleLoadPicturePath(wide, NULL, 0, 0, IID_IPicture, reinterpret_cast<void**>(&m_pPicture));
        delete[] wide;
        if (FAILED(result))
            m_pPicture = NULL;
    } catch (...) {
        m_pPicture = NULL;
    }
}

ReadPictureFileClass::~ReadPictureFileClass()
{
    if (m_pPicture != NULL)
        m_pPicture->Release();
}

// The handle still belongs to the picture: callers must not delete it, nor use it after this
// object is gone.
HBITMAP ReadPictureFileClass::GetBitmapHandle()
{
    if (m_pPicture == NULL)
        return NULL;
    SHORT type = PICTYPE_NONE;
    OLE_HANDLE handle = 0;
    if (FAILED(m_pPicture->get_Type(&type)) || type != PICTYPE_BITMAP)
        return NULL;
    if (FAILED(m_pPicture->get_Handle(&handle)) || handle == 0)
        return NULL;
    return (HBITMAP)(UINT_PTR)handle;
}

BOOL ReadPictureFileClass::CopyBitmap(CBitmap* target, int cx, int cy)
{
    HBITMAP handle = GetBitmapHandle();
    if (handle == NULL || target == NULL)
        return FALSE;
    HBITMAP copy = (HBITMAP)::CopyImage(handle, IMAGE_BITMAP, cx, cy, 0);
    if (copy == NULL)
        return FALSE;
    target->DeleteObject();
    return target->Attach(copy);
}

BOOL CopyBitmapImage(CBitmap* source, CBitmap* target, int cx, int cy)
{
    if (source == NULL || target == NULL || source->GetSafeHandle() == NULL)
        return FALSE;
    HBITMAP copy = (HBITMAP)::CopyImage(source->GetSafeHandle(), IMAGE_BITMAP, cx, cy, 0);
    if (copy == NULL)
        return FALSE;
    // Copying before deleting also makes it possible to pass the same object as source and target.
    target->DeleteObject();
    return target->Attach(copy);
}

void GetTileColumns(int bitmapWidth, int rectWidth, CUIntArray& offsets)
{
    offsets.RemoveAll();
    if (bitmapWidth <= 0)
        return;
    // The upper bound pulls the last column back inside the rectangle. Width 40 in 100 gives low 0
    // and high 60, so steps 0, 40, 80 become 0, 40, 60 and the last copy ends at 100, overlapping
    // its neighbour. A bitmap wider than the rectangle gives the single offset 0.
    int low = std::min(0, rectWidth - bitmapWidth);
    int high = std::max(0, rectWidth - bitmapWidth);
    for (int x = 0; x < rectWidth; x += bitmapWidth)
        offsets.Add((UINT)std::min(std::max(x, low), high));
}

BOOL TileBitmap(CDC* dc, CBitmap* bitmap, const RECT& rect, DWORD rop)
{
    if (dc == NULL || bitmap == NULL || bitmap->GetSafeHandle() == NULL)
        return FALSE;
    HDC memory = ::CreateCompatibleDC(dc->GetSafeHdc());
    if (memory == NULL)
        return FALSE;
    BITMAP info;
    if (!::GetObject(bitmap->GetSafeHandle(), sizeof(info), &info) || info.bmWidth <= 0 || info.bmHeight <= 0) {
        ::DeleteDC(memory);
        return FALSE;
    }
    HGDIOBJ previous = ::SelectObject(memory, bitmap->GetSafeHandle());
    int width = rect.right - rect.left;
    int height = rect.bottom - rect.top;
    CUIntArray columns;
    GetTileColumns(info.bmWidth, width, columns);
    // Stays TRUE when the rectangle is empty, as nothing has to be drawn; the first failed BitBlt
    // ends both loops.
    BOOL ok = TRUE;
    for (int y = 0; y < height && ok; y += info.bmHeight) {
        for (INT_PTR i = 0; i < columns.GetSize() && ok; i++) {
            ok = ::BitBlt(dc->GetSafeHdc(), rect.left + (int)columns[i], rect.top + y, info.bmWidth, info.bmHeight,
                          memory, 0, 0, rop);
        }
    }
    ::SelectObject(memory, previous);
    ::DeleteDC(memory);
    return ok;
}
