// Images of the layout list: the fixed images, every row's own icon and, while the setting is on,
// thumbnails of picture files; the worker's notices and the size commands.
#include "CdrListView.h"

#include <shellapi.h>

#include "LayoutViewMessages.h"
#include "ListData.h"
#include "PlenarDoc.h"

namespace
{
// Icons of the resource library: an audio track, a track image, a video track, and a folder
// where the shell gives none.
const UINT kIconAudioTrack = 183;
const UINT kIconTrackImage = 180;
const UINT kIconVideoTrack = 437;
const UINT kThumbIconFolder = 176;
const int kThumbnailPixels[4] = {32, 32, 64, 128};
const int kSmallPixels = 16;

HICON LibraryIcon(UINT nId, int nPixels)
{
    return (HICON)::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nId), IMAGE_ICON, nPixels, nPixels, 0);
}

// The shell's icon of the system's temporary folder or of a plain file, large or small; the
// library's folder icon when the shell gives none.
HICON ShellIcon(BOOL bFolder, BOOL bLarge)
{
    char szTemp[MAX_PATH] = "";
    ::GetTempPathA(MAX_PATH, szTemp);
    SHFILEINFOA info = {};
    const UINT nSize = bLarge ? SHGFI_LARGEICON : SHGFI_SMALLICON;
    BOOL bGot = bFolder ? ::SHGetFileInfoA(szTemp, 0, &info, sizeof(info), SHGFI_ICON | nSize) != 0
                        : ::SHGetFileInfoA("dummyfile", FILE_ATTRIBUTE_NORMAL, &info, sizeof(info),
                                           SHGFI_ICON | nSize | SHGFI_USEFILEATTRIBUTES) != 0;
    if (bGot && info.hIcon != NULL)
        return info.hIcon;
    return LibraryIcon(kThumbIconFolder, bLarge ? 32 : kSmallPixels);
}

// The five fixed images in the order of ThumbnailFixedImage.
void GetFixedIcons(HICON* pLarge, HICON* pSmall)
{
    static const UINT kIcons[3] = {kIconAudioTrack, kIconTrackImage, kIconVideoTrack};
    for (int nSize = 0; nSize < 2; ++nSize) {
        HICON* pIcons = nSize == 0 ? pLarge : pSmall;
        pIcons[kImageFolder] = ShellIcon(TRUE, nSize == 0);
        pIcons[kImageFile] = ShellIcon(FALSE, nSize == 0);
        for (int i = 0; i < 3; ++i)
            pIcons[kImageFile + 1 + i] = LibraryIcon(kIcons[i], nSize == 0 ? 32 : kSmallPixels);
    }
}
}

void CCdrListView::SetRowImageLists()
{
    CListCtrl& list = GetListCtrl();
    list.SetImageList(m_thumbnails.GetImageList(TRUE), LVSIL_NORMAL);
    list.SetImageList(m_thumbnails.GetImageList(FALSE), LVSIL_SMALL);
}

void CCdrListView::ApplyThumbnails()
{
    m_thumbnails.Reset();
    m_thumbnailEntries.RemoveAll();
    CPlenarDoc* pDoc = GetDocument();
    int nCode = pDoc != NULL ? pDoc->Host().GetThumbnailSize() : 0;
    m_bThumbnails = nCode >= 1 && nCode <= 3;
    // Without thumbnails the large images are icons of 32 pixels.
    const int nPixels = kThumbnailPixels[m_bThumbnails ? nCode : 0];
    HICON large[kFixedImageCount] = {};
    HICON small[kFixedImageCount] = {};
    GetFixedIcons(large, small);
    m_thumbnails.Create(CSize(nPixels, nPixels), CSize(kSmallPixels, kSmallPixels), large, small, kFixedImageCount);
    for (int i = 0; i < kFixedImageCount; ++i) {
        if (large[i] != NULL)
            ::DestroyIcon(large[i]);
        if (small[i] != NULL)
            ::DestroyIcon(small[i]);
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

int CCdrListView::GetEntryImage(const CListData* pEntry) const
{
    // Tracks show the image of their kind; files and folders their own icon or thumbnail.
    if (pEntry->m_nKind >= kEntryAudio && pEntry->m_nKind <= kEntryVideo)
        return pEntry->m_nKind;
    CListData* pWritable = const_cast<CListData*>(pEntry);
    pWritable->ResolveLocalPath(*GetDocument());
    CThumbnailSource source;
    source.strLocalPath = pWritable->m_szLocalPath;
    source.dwAttributes = pEntry->m_findData.dwFileAttributes;
    source.nSize = pEntry->GetSize();
    source.dwDiscSector = pEntry->m_dwDiscSector;
    source.nRecorder = GetDocument()->State().m_nRecorder;
    if (source.strLocalPath.IsEmpty())
        return pEntry->IsFolder() ? kImageFolder : kImageFile;
    m_thumbnailEntries.SetAt(pWritable->m_szLocalPath, pWritable);
    return m_thumbnails.GetImage(source);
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
