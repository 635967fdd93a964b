// The list's entry information command: the file information sheet of the selected row.
#include "CdrListView.h"

#include "FileInfoSt.h"
#include "LayoutViewMessages.h"
#include "ListData.h"
#include "PlenarDoc.h"

void CCdrListView::OnEntryInfo()
{
    CListData* pEntry = GetRowEntry(GetListCtrl().GetNextItem(-1, LVNI_SELECTED));
    CPlenarDoc* pDoc = GetDocument();
    if (pEntry == NULL || pDoc == NULL)
        return;
    // The drive of the source, then the entry's folder in the layout.
    char szPath[kTreePathSize] = {0};
    if (pEntry->m_hFolderItem != NULL) {
        CItemPathRequest request = {pEntry->m_hFolderItem, szPath, kTreePathSize};
        pDoc->UpdateAllViews(this, kHintItemPath, reinterpret_cast<CObject*>(&request));
    }
    szPath[kTreePathSize - 1] = 0;
    CString strLocation;
    if (pEntry->m_szSourcePath[0] != 0 && pEntry->m_szSourcePath[1] == ':')
        strLocation = CString(pEntry->m_szSourcePath, 2);
    strLocation += szPath;
    if (!strLocation.IsEmpty() && strLocation.Right(1) == _T(":"))
        strLocation += _T("\\");

    CFileInfoSt sheet(pEntry, strLocation, this);
    sheet.m_page2.m_bDiscTrack = IsDiscTrack(pEntry);
    sheet.m_page2.m_nRecorder = pDoc->State().m_nRecorder;
    sheet.m_page2.m_nDiscStatus = pDoc->State().GetDiscStatus();
    // The audio facts are the engine's analysis of the track's file: the length it writes.
    if (!sheet.m_page2.m_bDiscTrack && GetEntryAudioFacts(*pDoc, *pEntry, sheet.m_page2.m_wave)) {
        sheet.m_page2.m_bWave = TRUE;
        sheet.m_page2.m_dwAudioBytes = sheet.m_page2.m_wave.dwDataBytes;
    }
    // Track-image forms: 0 data sectors of 2048 bytes, 1 raw 2352-byte sectors, 2 and 3 second-mode
    // sectors.
    static const int kForms[] = {1, -1, 2, 2};
    sheet.m_page3.m_nForm = pEntry->m_nImageFormat >= 0 && pEntry->m_nImageFormat <= 3 ? kForms[pEntry->m_nImageFormat] : 0;
    sheet.DoModal();
}

void CCdrListView::OnUpdateEntryInfo(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GetListCtrl().GetSelectedCount() == 1);
}
