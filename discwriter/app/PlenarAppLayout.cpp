// Layout accessors of the application that no window calls: the grouped number right-aligned,
// the document's node walks, insertions that keep the tree's selection, the volume identifier
// of the layout's ISO 9660 and Video CD parts, and the write flow's two busy flags.
#include "PlenarApp.h"

#include "OvEngine.h"
#include "OvLayout.h"
#include "PlenarDoc.h"

// The buffer must hold the larger of nWidth and the grouped text, plus the terminator. A grouped
// text of 9 characters in a width of 12 gets 3 leading blanks; one longer than the width is
// written in full, not cut.
LPTSTR CPlenarApp::FormatThousandsRight(int nNumber, int nWidth, LPTSTR pszBuffer)
{
    TCHAR szGrouped[32];
    FormatThousands(nNumber, szGrouped);
    const int nLength = lstrlen(szGrouped);
    const int nPad = nWidth > nLength ? nWidth - nLength : 0;
    for (int i = 0; i < nPad; ++i)
        pszBuffer[i] = _T(' ');
    lstrcpy(pszBuffer + nPad, szGrouped);
    return pszBuffer;
}

// NULL if the main window is not a frame, has no active document, or has one of another class. The
// methods below turn that into -1 or FALSE.
CPlenarDoc* CPlenarApp::GetLayoutDocument() const
{
    CFrameWnd* pFrame = dynamic_cast<CFrameWnd*>(m_pMainWnd);
    return pFrame != NULL ? dynamic_cast<CPlenarDoc*>(pFrame->GetActiveDocument()) : NULL;
}

int CPlenarApp::GetFirstNodeOfType(int nType) const
{
    CPlenarDoc* pDoc = GetLayoutDocument();
    return pDoc != NULL ? pDoc->GetFirstNodeIndex(nType) : -1;
}

int CPlenarApp::GetNextNodeOfType(int nType) const
{
    CPlenarDoc* pDoc = GetLayoutDocument();
    return pDoc != NULL ? pDoc->GetNextNodeIndex(nType) : -1;
}

// Unlike the two methods above, this one asks the engine directly from a given index, so it has to
// check for an open layout itself.
int CPlenarApp::GetNextNode(int nType, int nIndex) const
{
    CPlenarDoc* pDoc = GetLayoutDocument();
    return pDoc != NULL && pDoc->GetLayout() != NULL ? DiscMgrGetNthNext(pDoc->GetLayout(), nType, nIndex) : -1;
}

// The selection is restored whatever the insertion returned, so a failed one does not leave the
// tree changed. Without a document the result is -1.
int CPlenarApp::InsertKeepingSelection(int nKind, LPCTSTR pszPath)
{
    CPlenarDoc* pDoc = GetLayoutDocument();
    if (pDoc == NULL)
        return -1;
    pDoc->SaveSelection();
    const int nResult = pDoc->InsertDropIcon(nKind, pszPath);
    pDoc->RestoreSelection();
    return nResult;
}

int CPlenarApp::AddFilesKeepingSelection(const CStringArray& paths)
{
    CPlenarDoc* pDoc = GetLayoutDocument();
    if (pDoc == NULL)
        return -1;
    pDoc->SaveSelection();
    const int nResult = pDoc->OnDropFiles(paths);
    pDoc->RestoreSelection();
    return nResult;
}

BOOL CPlenarApp::SetVolumeIdentifier(LPCTSTR pszLabel)
{
    CPlenarDoc* pDoc = GetLayoutDocument();
    if (pDoc == NULL || pDoc->GetLayout() == NULL || pszLabel == NULL || *pszLabel == 0)
        return FALSE;
    // The descriptor field holds 32 characters; the header keeps a terminator after them.
    char szLabel[33] = {0};
    // Copies at most 32 characters and always ends the text, so a longer label is cut.
    lstrcpynA(szLabel, pszLabel, sizeof(szLabel));
    BOOL bSet = FALSE;
    const int nIso = DiscMgrGetNthFirst(pDoc->GetLayout(), DMNODE_ISO9660);
    OvElement pIso = nIso != -1 ? DiscMgrGetNthElement(pDoc->GetLayout(), nIso) : NULL;
    BYTE header[OV_ISO_HEADER_SIZE];
    if (pIso != NULL && Iso9660GetHeader(pIso, header)) {
        // The whole 32-byte field is cleared first; otherwise a shorter label would keep the tail
        // of the old one. The rest of the header is written back as it was read.
        memset(header + OV_ISO_HEADER_LABEL, 0, sizeof(szLabel) - 1);
        memcpy(header + OV_ISO_HEADER_LABEL, szLabel, strlen(szLabel));
        bSet = Iso9660SetHeader(pIso, header) != 0;
    }
    // The engine call stands on the left of the || so that it runs even if the ISO 9660 part has
    // already been set. The result is TRUE if at least one of the two parts took the label.
    if (pDoc->m_nVideoNodeId != -1)
        bSet = VideoSetVolumeID(szLabel) != 0 || bSet;
    return bSet;
}

void CPlenarApp::SetWriteBusy(BOOL bBusy, CFrameWnd* pFrame)
{
    m_bWriteBusy = bBusy;
    // Close is available only while both flags are clear, so ending one busy state leaves it
    // greyed if the other still holds. SetCloseLock follows the same rule.
    EnableCloseCommand(pFrame, !m_bWriteBusy && !m_bCloseLock);
}

void CPlenarApp::SetCloseLock(BOOL bLock, CFrameWnd* pFrame)
{
    m_bCloseLock = bLock;
    EnableCloseCommand(pFrame, !m_bWriteBusy && !m_bCloseLock);
}

// GetSystemMenu(FALSE) gives the window's own copy of the menu, which may be changed; TRUE would
// bring back the standard one. A frame that is NULL or has no window is passed over.
void CPlenarApp::EnableCloseCommand(CFrameWnd* pFrame, BOOL bEnable)
{
    // Close and the About item (16) of the system menu.
    CMenu* pSystem = pFrame != NULL && pFrame->m_hWnd != NULL ? pFrame->GetSystemMenu(FALSE) : NULL;
    if (pSystem == NULL)
        return;
    const UINT nState = MF_BYCOMMAND | (bEnable ? MF_ENABLED : MF_GRAYED);
    pSystem->EnableMenuItem(SC_CLOSE, nState);
    pSystem->EnableMenuItem(16, nState);
}
