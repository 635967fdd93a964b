// Thumbnails in the layout list: the image lists by the setting, the worker's notices and the
// size commands.
#include "CdrListView.h"

#include "LayoutViewMessages.h"
#include "ListData.h"
#include "PlenarDoc.h"

namespace
{
const int kKindImages = 5;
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
    m_bThumbnails = FALSE;
    CPlenarDoc* pDoc = GetDocument();
    int nCode = pDoc != NULL ? pDoc->Host().GetThumbnailSize() : 0;
    if (nCode >= 1 && nCode <= 3) {
        // The kind images come first, then the thumbnails.
        HICON large[kKindImages];
        HICON small[kKindImages];
        for (int i = 0; i < kKindImages; ++i) {
            large[i] = ImageList_GetIcon(m_largeImages.m_hImageList, i, ILD_NORMAL);
            small[i] = ImageList_GetIcon(m_smallImages.m_hImageList, i, ILD_NORMAL);
        }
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
    if (m_bThumbnails) {
        CListCtrl& list = GetListCtrl();
        for (int nRow = 0; nRow < list.GetItemCount(); ++nRow) {
            CListData* pEntry = GetRowEntry(nRow);
            if (pEntry != NULL && lstrcmpiA(pEntry->m_szLocalPath, pszPath) == 0)
                list.SetItem(nRow, 0, LVIF_IMAGE, NULL, GetEntryImage(pEntry), 0, 0, 0);
        }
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
