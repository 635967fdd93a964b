// The new audio disc command of the window's panes: a blank CD is waited for and checked, then
// an audio project starts, written at once (with its CD-TEXT) when the recorder can.
#include <afxwin.h>

#include "PlenarApp.h"

#include "../../resources/plenar/resource.h"
#include "MainFrame.h"
#include "MediumChecks.h"
#include "OvTools.h"
#include "PlenarDoc.h"
#include "PromptBox.h"

namespace {

const UINT kTxtInsertAudioDisc = 349;
const UINT kTxtAudioOnRewritable = 374;
const UINT kTxtDiscNotWritable = 3521;
const DWORD kMediumProblemMask = 511;

} // namespace

void CPlenarApp::OnNewAudioDisc()
{
    CMainFrame* pFrame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    CPlenarDoc* pDoc = pFrame != NULL ? pFrame->GetLayoutDocument() : NULL;
    const int nRecorder = m_state.m_nRecorder;
    const int nCaps = nRecorder != OV_NO_RECORDER ? CdrGetWriteModeCap(nRecorder) : 0;
    if ((nCaps & 6) != 0) {
        m_state.SetWriteMode(1, pDoc != NULL ? pDoc->m_hLayout : NULL);
    } else {
        m_state.SetWriteMode(0, pDoc != NULL ? pDoc->m_hLayout : NULL);
        m_state.m_nMultiSession1 = 1;
        m_state.m_nMultiSession2 = 1;
    }
    for (;;) {
        m_state.ResetMediumState();
        m_state.ResetDiscInfo();
        m_state.ClearTrackInfo();
        // Without a drive that can hold a disc there is nothing to wait for.
        const BOOL bDrive = nRecorder != OV_NO_RECORDER && !m_state.m_bVirtualRecorder;
        if (bDrive) {
            CdrWaitBusy(nRecorder, 60);
            if (CdrIsMount(nRecorder) && pFrame != NULL && pFrame->CheckDisc(FALSE) != 0)
                CdrPreventAllow(nRecorder, 1, 0);
        }
        UINT nPrompt = kTxtInsertAudioDisc;
        CString strDetails;
        if (m_state.IsMediumLoaded()) {
            if (m_state.m_discInfo.bDvd) {
                nPrompt = IDS_DVD_NOT_FOR_AUDIO;
                EjectDisc();
            } else if (m_state.GetDiscStatus() != OV_DISC_BLANK && m_state.m_bMediumWritable) {
                nPrompt = kTxtDiscNotWritable;
                EjectDisc();
            } else if (!m_state.m_bMediumWritable) {
                nPrompt = kTxtDiscNotWritable;
                FormatMediumProblems(strDetails, m_state.m_dwMediumProblems & kMediumProblemMask, 0, NULL);
                EjectDisc();
            } else if (m_state.m_discInfo.bRewritableCd &&
                       ShowMessage(kTxtAudioOnRewritable, MB_YESNO | MB_ICONQUESTION) == IDYES) {
                EjectDisc();
            }
        }
        if (m_state.IsMediumLoaded() || !bDrive)
            break;
        if (PromptInsertDiscId(nPrompt, 0, 0, strDetails, TRUE, TRUE) != 1)
            return;
    }
    if (pDoc != NULL) {
        pDoc->SaveModified();
        pDoc->SetModifiedFlag(FALSE);
    }
    m_state.SetProjectType(kProjectAudio);
    strncpy(m_state.m_szVolumeLabel, m_state.m_strDefaultVolumeId, kVolumeLabelSize - 1);
    m_state.m_szVolumeLabel[kVolumeLabelSize - 1] = 0;
    DoFileNew();
}
