// Thumbnails in the layout list: the image lists by the setting, the worker's notices and the
// size commands.
#include "CdrListView.h"

#include <shellapi.h>

#include "LayoutViewMessages.h"
#include "ListData.h"
#include "PlenarDoc.h"

namespace
{
const int kKindImages = 5;

// The shell's icons of a folder, a file, a track, an image and a video, large and small.
void GetKindIcons(HICON* pLarge, HICON* pSmall)
{
    static const char* const kSamples[kKindImages] = {"folder", "file.txt", "track.wav", "image.iso", "video.mpg"};
    for (int i = 0; i < kKindImages; ++i) {
        for (int nSize = 0; nSize < 2; ++nSize) {
            SHFILEINFOA info = {};
            UINT nFlags = SHGFI_ICON | SHGFI_USEFILEATTRIBUTES | (nSize == 0 ? SHGFI_LARGEICON : SHGFI_SMALLICON);
            DWORD dwAttributes = i == 0 ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
            HICON hIcon = ::SHGetFileInfoA(kSamples[i], dwAttributes, &info, sizeof(info), nFlags) != 0 ? info.hIcon : NULL;
            if (hIcon == NULL)
                hIcon = ::CopyIcon(::LoadIcon(NULL, IDI_APPLICATION));
            (nSize == 0 ? pLarge : pSmall)[i] = hIcon;
        }
    }
}
const int kThumbnailPixels[4] = {32, 32, 64, 128};
}

void CCdrListView::SetRowImageLists()
{
    CListCtrl& list = GetListCtrl();
    CImageList* pLarge = m_bThumbnails ? m_thumbnails.GetImageList(TRUE) : &m_largeImages;
    CImageList* pSmall = m_bThumbnails ? m_thumbnails.GetImageList(FALSE) : &m_smallImages;
    list.SetImageList(pLarge, LVSIL_NORMAL);
    list.SetImageList(pSmall, LVSIL_SMALL);
}

void CCdrListView::ApplyThumbnails()
{
    m_thumbnails.Reset();
    m_thumbnailEntries.RemoveAll();
    m_bThumbnails = FALSE;
    CPlenarDoc* pDoc = GetDocument();
    int nCode = pDoc != NULL ? pDoc->Host().GetThumbnailSize() : 0;
    if (nCode >= 1 && nCode <= 3) {
        // The kind images come first, then the thumbnails.
        HICON large[kKindImages];
        HICON small[kKindImages];
        GetKindIcons(large, small);
        int nPixels = kThumbnailPixels[nCode];
        m_bThumbnails = m_thumbnails.Create(CSize(nPixels, nPixels), CSize(16, 16), large, small, kKindImages);
        for (int i = 0; i < kKindImages; ++i) {
            ::DestroyIcon(large[i]);
            ::DestroyIcon(small[i]);
        }
    }
    SetRowImageLists();
    // Every row takes its image again.
    CListCtrl& list = GetListCtrl();
    for (int nRow = 0; nRow < list.GetItemCount(); ++nRow) {
        CListData* pEntry = GetRowEntry(nRow);
        if (pEntry != NULL)
            list.SetItem(nRow, 0, LVIF_IMAGE, NULL, GetEntryImage(pEntry), 0, 0, 0);
    }
    if (m_bThumbnails && list.GetItemCount() > 0)
        m_thumbnails.Start(m_hWnd);
}

LRESULT CCdrListView::OnThumbnailReady(WPARAM wParam, LPARAM)
{
    char* pszPath = reinterpret_cast<char*>(wParam);
    if (pszPath == NULL)
        return 0;
    // The row of the entry shown with that path (the list finds it by the entry's address).
    void* pValue = NULL;
    if (m_bThumbnails && m_thumbnailEntries.Lookup(pszPath, pValue)) {
        LVFINDINFOA find = {};
        find.flags = LVFI_PARAM;
        find.lParam = (LPARAM)pValue;
        CListCtrl& list = GetListCtrl();
        int nRow = (int)list.SendMessage(LVM_FINDITEMA, (WPARAM)-1, (LPARAM)&find);
        if (nRow >= 0 && GetRowEntry(nRow) == pValue)
            list.SetItem(nRow, 0, LVIF_IMAGE, NULL, GetEntryImage(static_cast<CListData*>(pValue)), 0, 0, 0);
    }
    free(pszPath);
    return 0;
}

void CCdrListView::OnThumbnailSize(UINT nId)
{
    CPlenarDoc* pDoc = GetDocument();
    if (pDoc == NULL)
        return;
    int nCode = nId == kCmdThumbnailLarge ? 3 : nId == kCmdThumbnailMedium ? 2 : nId == kCmdThumbnailSmall ? 1 : 0;
    if (nCode != 0 && pDoc->Host().GetThumbnailSize() == nCode)
        return;
    pDoc->Host().SetThumbnailSize(nCode);
    ApplyThumbnails();
}

void CCdrListView::OnUpdateThumbnailSize(CCmdUI* pCmdUI)
{
    CPlenarDoc* pDoc = GetDocument();
    int nCode = pDoc != NULL ? pDoc->Host().GetThumbnailSize() : 0;
    int nItem = pCmdUI->m_nID == kCmdThumbnailLarge ? 3 : pCmdUI->m_nID == kCmdThumbnailMedium ? 2
                : pCmdUI->m_nID == kCmdThumbnailSmall ? 1 : 0;
    pCmdUI->SetCheck(nItem == nCode);
}
