// Main frame: steps of the write flow around the passes: the write mode of a DVD by its
// profile, the recorder's battery, the engine's write question, the cue sheet kept for further
// passes, and the switch of a CD-Extra write to the recorder's mode 2.
#include "MainFrame.h"

#include "resource.h"
#include "MediumChecks.h"
#include "OvRecording.h"
#include "OvTools.h"
#include "PlenarApp.h"
#include "PlenarDoc.h"
#include "PromptBox.h"

namespace
{
const int kDvdFormatRestricted = 21;
// The engine's write question: 'QSTD' / 'WRIT' number 1.
const uint32_t kQuestionTable = ((uint32_t)'Q' << 24) | ((uint32_t)'S' << 16) | ((uint32_t)'T' << 8) | 'D';
// Packed first letter highest, so 'WRIT' gives 0x57524954 whatever the machine's byte order.
const uint32_t kQuestionWrite = ((uint32_t)'W' << 24) | ((uint32_t)'R' << 16) | ((uint32_t)'I' << 8) | 'T';
const DWORD kWriteModeCapMode2 = 4;
// The recorder's battery is asked at most this often (ms).
const DWORD kBatteryQueryPeriod = 5000;

CPlenarApp& App()
{
    return *static_cast<CPlenarApp*>(AfxGetApp());
}

BOOL IsPlusOrDashR(int nProfile)
{
    return nProfile == kProfileDvdR || nProfile == kProfileDvdPlusR || nProfile == kProfileDvdPlusRDualLayer;
}
}

// Returns 0 with the choice filled, or -1 to stop the write, which leaves the choice untouched.
// The settings propose a mode first and the medium's profile has the last word, so the switch must
// stay below them.
int CMainFrame::ChooseDvdWriteMode(const _tagCdrDiscInfo& info, CDvdWriteChoice& choice)
{
    CPlenarApp& app = App();
    const int nRecorder = GetRecorder();
    const BOOL bBlank = info.dwDiscState == OV_DISC_BLANK;
    int nMode = 1;
    WORD wProfile = 0;
    QueryCurrentProfile(nRecorder, &wProfile, NULL);
    const int nProfile = wProfile;
    if (app.m_settings.m_nDvdrwAppendable) {
        if (app.m_settings.m_nRestrictedOverwrite && nProfile == kProfileDvdRwSequential) {
            // A sequential DVD-RW that is not blank gets mode 5. A blank one gets mode 4 if the
            // format capacity call succeeds; if not, Yes keeps mode 1 and any other answer stops
            // the write.
            if (!bBlank)
                nMode = 5;
            else if (CdrReadFormatCapacityEx(nRecorder, kDvdFormatRestricted, 0, 0))
                nMode = 4;
            else if (ShowMessage(IDS_DVD_NO_RESTRICTED_FORMAT, MB_YESNO | MB_ICONQUESTION) != IDYES)
                return -1;
        } else if (nProfile == kProfileDvdRwSequential) {
            nMode = 5;
        }
    }
    if (app.m_settings.m_nDvdrAppendable && IsPlusOrDashR(nProfile) && CanAppendSession(nRecorder, nProfile, 2))
        nMode = 5;
    switch (nProfile) {
    case kProfileDvdRwRestricted:
        nMode = 4;
        break;
    case kProfileDvdRam:
        nMode = 6;
        break;
    case kProfileDvdRDualLayer:
        // A dual-layer DVD-R is only written whole.
        if (!bBlank)
            return -1;
        nMode = 1;
        break;
    case kProfileDvdRDualLayerJump:
        return -1;
    default:
        // Even with both appendable settings off, a DVD+R that is not blank goes from mode 1 to
        // mode 5 here.
        if (!bBlank && (IsPlusOrDashR(nProfile) || nProfile == kProfileDvdRwSequential))
            nMode = 5;
        break;
    }
    // The test write is only ever switched off in this method, so the caller must set bTestWrite
    // beforehand.
    if (nMode == 4 || (nProfile == kProfileDvdPlusRw && !CdrDVDpRWTestWriteCap(nRecorder)) ||
        ((nProfile == kProfileDvdPlusR || nProfile == kProfileDvdPlusRDualLayer) && !CdrDVDpRTestWriteCap(nRecorder)))
        choice.bTestWrite = FALSE;
    choice.nWriteMode = nMode;
    choice.bCloseSession = TRUE;
    choice.bCloseDisc = FALSE;
    // Must follow the defaults above, because it takes back the session closing set there.
    if (nMode == 6) {
        choice.bTestWrite = FALSE;
        choice.bCloseSession = FALSE;
    }
    return 0;
}

// TRUE lets the write go on, also when there is no recorder. The prompt only warns: any answer but
// Cancel continues.
BOOL CMainFrame::CheckBattery(int nJob)
{
    const int nRecorder = GetRecorder();
    if (nRecorder == OV_NO_RECORDER || OvRecChkBatteryInfo(nRecorder, nJob))
        return TRUE;
    CPromptBox prompt(this);
    prompt.m_bTwoButtons = TRUE;
    prompt.m_strMessage.LoadString(IDS_WRITE_BATTERY_LOW);
    prompt.m_strDetails.LoadString(IDS_WRITE_BATTERY_LOW_DETAILS);
    // The two timer calls bracket the modal prompt; an exit added between them would skip the one
    // with TRUE.
    ResumeUpdateTimer(FALSE);
    const int nResult = (int)prompt.DoModal();
    ResumeUpdateTimer(TRUE);
    return nResult != IDCANCEL;
}

void CMainFrame::UpdateBatteryInfo(CCmdUI* pCmdUI)
{
    if (pCmdUI != NULL)
        pCmdUI->Enable(TRUE);
    if (App().IsDialogActive())
        return;
    const int nRecorder = GetRecorder();
    if (nRecorder == OV_NO_RECORDER || !CdrBatteryInfoCap(nRecorder))
        return;
    const DWORD dwNow = ::GetTickCount();
    // The unsigned difference survives the wrap of the tick count: from 0xFFFFFF00 to 0x00000100
    // is 512 ms, so no query yet.
    if (dwNow - m_dwBatteryQueryTime <= kBatteryQueryPeriod)
        return;
    m_dwBatteryQueryTime = dwNow;
    _tagOvBatteryInfo battery;
    memset(&battery, 0, sizeof(battery));
    CdrGetBatteryInfo(nRecorder, &battery);
}

LRESULT CMainFrame::OnUpdateBatteryInfoMessage(WPARAM, LPARAM)
{
    UpdateBatteryInfo(NULL);
    return 0;
}

BOOL CMainFrame::AskWriteQuery()
{
    CPlenarApp& app = App();
    if (app.m_bBackupMode || app.m_state.m_nRecordingPanel == 1)
        return TRUE;
    return Query(2, kQuestionTable, kQuestionWrite, 1) != 0;
}

// The old copy is dropped first, so a size of 0 or a failed save leaves the buffer empty, which
// RestoreCueSheet takes as nothing to restore.
void CMainFrame::SaveCueSheet()
{
    FreeCueSheet();
    const int nSize = DiscMgrCueSheetGetSize() & 0xFFFF;
    if (nSize == 0)
        return;
    m_savedCueSheet.assign((size_t)nSize, 0);
    if (!DiscMgrCueSheetSave(m_savedCueSheet.data()))
        FreeCueSheet();
}

void CMainFrame::RestoreCueSheet()
{
    DiscMgrCueSheetInit(&m_writeOptions);
    if (!m_savedCueSheet.empty())
        DiscMgrCueSheetRestore(m_savedCueSheet.data());
}

void CMainFrame::FreeCueSheet()
{
    // Swapping with a temporary gives the memory back; clear() would keep the capacity.
    std::vector<BYTE>().swap(m_savedCueSheet);
}

void CMainFrame::SwitchEnhancedMode2(OvDiscLayout hLayout)
{
    m_bEnhancedMode2 = FALSE;
    // A layout without an audio node (-1), or no layout at all, cannot be enhanced. Clearing the
    // flag here also makes the test below fail, so the order matters.
    if (DiscMgrGetbEnhancedCD() == 1 && (hLayout == NULL || DiscMgrGetNthFirst(hLayout, DMNODE_AUDIO) == -1))
        DiscMgrSetbEnhancedCD(0);
    // Only write mode 1 is switched, and only if the recorder reports the mode 2 bit;
    // m_bEnhancedMode2 records that the options were changed.
    if (DiscMgrGetbEnhancedCD() == 1 && InfoGetWriteMode(&m_writeOptions) == 1 &&
        (CdrGetWriteModeCap(GetRecorder()) & kWriteModeCapMode2)) {
        InfoSetWriteMode(&m_writeOptions, 2);
        m_bEnhancedMode2 = TRUE;
    }
}
