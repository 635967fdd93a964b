// Layout document: its commands and command states (view modes, file commands, the new
// project type, the disc's tracks as images, the chain listing) and the rename clash question.
#include <afxwin.h>

#include "PlenarDoc.h"

#include "LayoutTexts.h"

#include <mbstring.h>

namespace {

// The four view mode commands are consecutive numbers, 32779 to 32782. The message map ranges and
// the stepping in OnNextViewMode count on that, so a mode added outside the run would not be
// reached.
const UINT kViewIcons = 32779;
const UINT kViewReport = 32782;
const UINT kCmdNextViewMode = 33303;
const UINT kCmdNewProjectType = 123;
const UINT kCmdDumpLayout = 32824;
const UINT kCmdDiscTracksToImages = 32829;
const UINT kCmdEject = 32796;
const UINT kCmdNaming = 32774;
const UINT kCmdImportSession = 32802;
const UINT kCmdImportSessionMenu = 32825;

} // namespace

// Import Session has two command numbers with one handler but separate state handlers. File Open
// shares the state handler of File New.
BEGIN_MESSAGE_MAP(CPlenarDoc, CDocument)
    ON_COMMAND_RANGE(kViewIcons, kViewReport, OnViewMode)
    ON_UPDATE_COMMAND_UI_RANGE(kViewIcons, kViewReport, OnUpdateViewMode)
    ON_COMMAND(kCmdNextViewMode, OnNextViewMode)
    ON_COMMAND(kCmdNewProjectType, OnNewProjectTypeCommand)
    ON_COMMAND(kCmdDumpLayout, OnDumpLayout)
    ON_COMMAND(kCmdDiscTracksToImages, OnDiscTracksToImagesCommand)
    ON_UPDATE_COMMAND_UI(kCmdDiscTracksToImages, OnUpdateDiscTracksToImages)
    ON_COMMAND(kCmdEject, OnEject)
    ON_COMMAND(kCmdNaming, OnNamingDialog)
    ON_COMMAND(kCmdImportSession, OnImportSessionCommand)
    ON_COMMAND(kCmdImportSessionMenu, OnImportSessionCommand)
    ON_UPDATE_COMMAND_UI(kCmdEject, OnUpdateEject)
    ON_UPDATE_COMMAND_UI(kCmdImportSession, OnUpdateImportSession)
    ON_UPDATE_COMMAND_UI(kCmdImportSessionMenu, OnUpdateImportSessionMenu)
    ON_UPDATE_COMMAND_UI(ID_FILE_NEW, OnUpdateFileNew)
    ON_UPDATE_COMMAND_UI(ID_FILE_OPEN, OnUpdateFileNew)
    ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, OnUpdateFileSave)
    ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_AS, OnUpdateFileSaveAs)
END_MESSAGE_MAP()

void CPlenarDoc::OnViewMode(UINT nCommand)
{
    // While the file browser pane is active, its view is forced to the report mode, whichever mode
    // was asked for. The requested mode still becomes the layout's own below.
    if (m_pHost->IsFileBrowserPaneActive()) {
        m_pState->m_nShellViewMode = kViewReport;
        m_pHost->SetFileBrowserViewMode(kViewReport);
    }
    m_pState->m_nViewMode = (int)nCommand;
    SendHint(kHintViewMode);
}

void CPlenarDoc::OnUpdateViewMode(CCmdUI* pCmdUI)
{
    if (m_pHost->IsFileBrowserPaneActive()) {
        pCmdUI->Enable(FALSE);
        pCmdUI->SetCheck(pCmdUI->m_nID == kViewReport);
        return;
    }
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck((int)pCmdUI->m_nID == m_pState->m_nViewMode);
}

void CPlenarDoc::OnNextViewMode()
{
    int nCurrent = m_pHost->IsFileBrowserPaneActive() ? m_pState->m_nShellViewMode : m_pState->m_nViewMode;
    // Steps to the next mode and wraps round: 32780 gives 32781, while 32782 or a value outside
    // the range gives 32779.
    UINT nNext = nCurrent >= (int)kViewIcons && nCurrent < (int)kViewReport ? (UINT)nCurrent + 1 : kViewIcons;
    if (m_pHost->IsFileBrowserPaneActive()) {
        m_pState->m_nShellViewMode = (int)nNext;
        m_pHost->SetFileBrowserViewMode(nNext);
        return;
    }
    OnViewMode(nNext);
}

void CPlenarDoc::SetViewMode(UINT nCommand)
{
    // Numbers outside the range and the mode already set are ignored, so no view gets a needless
    // hint.
    if (nCommand >= kViewIcons && nCommand <= kViewReport && (int)nCommand != m_pState->m_nViewMode)
        OnViewMode(nCommand);
}

BOOL CPlenarDoc::CanStartLayout()
{
    const CLayoutAppState& app = *m_pState;
    if (app.m_bBusy || app.m_bRecording)
        return FALSE;
    if (app.m_bMediumLoaded && app.m_nRecorder != OV_NO_RECORDER) {
        int nCaps = CdrGetWriteMediumCap(app.m_nRecorder);
        // A DVD needs at least one of the recorder's DVD bits, while another medium needs the CD-R
        // bit. Without a loaded medium or a recorder this test is skipped and the layout may
        // start.
        if (app.m_discInfo.bDvd ? !(nCaps & OV_MEDIUM_DVD_MASK) : !(nCaps & OV_MEDIUM_CDR))
            return FALSE;
    }
    return TRUE;
}

BOOL CPlenarDoc::CanSaveLayout(BOOL bOnlyWhenModified)
{
    if (m_pState->m_bBusy || m_pState->m_bRecording || m_hLayout == NULL)
        return FALSE;
    if (bOnlyWhenModified && !IsModified())
        return FALSE;
    // A layout counts as worth saving once it holds at least one data, audio, track image or video
    // node; a layout handle alone is not enough.
    for (OvDmNode* pNode = DiscMgrGetFirstNode(m_hLayout); pNode != NULL; pNode = pNode->pNext) {
        if (pNode->nType == DMNODE_ISO9660 || pNode->nType == DMNODE_AUDIO || pNode->nType == DMNODE_TRACKIMG ||
            pNode->nType == DMNODE_VIDEO)
            return TRUE;
    }
    return FALSE;
}

void CPlenarDoc::OnUpdateDiscTracksToImages(CCmdUI* pCmdUI)
{
    const CLayoutAppState& app = *m_pState;
    // The tests run left to right, so the recorder is asked for its capabilities only after it is
    // known to be present.
    BOOL bEnable = app.m_bMediumLoaded && !app.m_discInfo.bDvd && !app.m_bBusy && !app.m_bRecording &&
                   (app.m_bDiscHasDataSession || app.m_bDiscHasAudioTracks) && app.m_nRecorder != OV_NO_RECORDER &&
                   (CdrGetWriteMediumCap(app.m_nRecorder) & OV_MEDIUM_CDR) != 0;
    pCmdUI->Enable(bEnable);
}

// Returns 1 if at least one clash was met, even when a new name settled it, and 0 otherwise.
// strName carries the outcome back, so the caller has to use it after the call. pRenamed, the
// entry being renamed, never clashes with itself.
int CPlenarDoc::AskNewNameOnClash(CTreeData* pNode, CString& strName, CListData* pRenamed)
{
    if (pNode == NULL || !pNode->m_bHasEntries)
        return 0;
    int nClashes = 0;
    POSITION pos = pNode->m_entries.GetHeadPosition();
    while (pos != NULL) {
        CListData* pEntry = pNode->m_entries.GetNext(pos);
        if (pEntry == pRenamed ||
            _mbsicmp((const unsigned char*)pEntry->m_szName, (const unsigned char*)(LPCTSTR)strName) != 0)
            continue;
        // Both comparisons must call the names equal before a new name is asked for. If they
        // disagree, the user gets a message and the entry is passed over.
        if (Libmbsicmp(pEntry->m_szName, strName) != 0) {
            m_pHost->ShowMessage(kTxtNameCompareDiffers, MB_ICONEXCLAMATION);
            continue;
        }
        ++nClashes;
        MessageBeep(MB_OK);
        CString strAsked = strName;
        if (m_pHost->AskNewName(strAsked, pEntry->m_nKind) == IDOK && !strAsked.IsEmpty())
            strName = strAsked;
        else
            strName = pRenamed != NULL ? pRenamed->m_szName : "";
        // The walk starts again with the new name.
        pos = pNode->m_entries.GetHeadPosition();
    }
    return nClashes > 0 ? 1 : 0;
}

void CPlenarDoc::OnUpdateEject(CCmdUI* pCmdUI)
{
    const CLayoutAppState& app = *m_pState;
    // With no medium and no media check running, the tray flag enables the command; otherwise
    // routing continues, so another handler can decide its state.
    if (!app.m_bMediumLoaded && !app.m_bMediaCheck) {
        if (app.m_bTrayFlag)
            pCmdUI->Enable(TRUE);
        else
            pCmdUI->ContinueRouting();
        return;
    }
    pCmdUI->Enable((!app.m_bBusy && !app.m_bRecording) || app.m_discInfo.bDvd);
}

void CPlenarDoc::OnUpdateImportSession(CCmdUI* pCmdUI)
{
    const CLayoutAppState& app = *m_pState;
    // One importable session out of the two is enough.
    pCmdUI->Enable(!app.m_bBusy && !app.m_bRecording && (app.m_importableSession[0] || app.m_importableSession[1]));
}

void CPlenarDoc::OnUpdateImportSessionMenu(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_pState->GetProjectType() != kProjectNone);
}
