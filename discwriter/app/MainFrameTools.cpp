// Main frame: the device and disc tools (device list, disc information, drive capabilities,
// recorder selection, erase), the log window and the engine's speed and erase questions.
#include "MainFrame.h"

#include "resource.h"
#include "DiscTools.h"
#include "DiscMgrBuilder.h"
#include "EngineCallbacks.h"
#include "EraseDiscDlg.h"
#include "MediumChecks.h"
#include "OvTools.h"
#include "PacketDriver.h"
#include "PlenarApp.h"
#include "PlenarDoc.h"
#include "PromptBox.h"
#include "ReportDlg.h"
#include "VolumInfoDlg.h"
#include "SpeedSelectDlg.h"

namespace
{
// Write-medium bits that can be erased.
const int kErasableMedia = 0x2 | 0x8 | 0x40 | 0x10;
// Holds the not-writable bit 0x80 as well as 0x40, so a medium with either problem is refused for
// erasing. When OnEraseDisc clears 0x80 for a DVD-RAM, 0x40 is the one bit left that still refuses
// it.
const DWORD kProblemNotErasable = 0x40 | 0x80;
const DWORD kProblemNotWritable = 0x80;
// The battery check of a job shorter than a write.
const int kBatteryShortJob = 1;
// The engine's text of a failed erase.
const uint32_t kDiscManagerTexts = ((uint32_t)'D' << 24) | ((uint32_t)'M' << 16) | ((uint32_t)'G' << 8) | 'R';
// Packs four letters into one number with the first in the high byte: B, L, A, N gives 0x424C414E.
const uint32_t kEraseTexts = ((uint32_t)'B' << 24) | ((uint32_t)'L' << 16) | ((uint32_t)'A' << 8) | 'N';
const int kEraseFailed = -4;

CPlenarApp& App()
{
    // The cast is unchecked: it holds as long as the process's application object is a CPlenarApp.
    return *static_cast<CPlenarApp*>(AfxGetApp());
}
}

void CMainFrame::OnDeviceList()
{
    CPlenarApp& app = App();
    ResumeUpdateTimer(FALSE);
    app.SetDialogActive(TRUE);
    ShowDeviceList();
    app.SetDialogActive(FALSE);
    ResumeUpdateTimer(TRUE);
}

void CMainFrame::OnDiscInformation()
{
    int nRecorder = GetRecorder();
    // The order matters: CdrIsMount is not called with OV_NO_RECORDER, because the first test
    // already ends the condition.
    if (nRecorder == OV_NO_RECORDER || !CdrIsMount(nRecorder)) {
        ShowMessage(IDS_NO_DISC, MB_ICONINFORMATION);
        return;
    }
    ResumeUpdateTimer(FALSE);
    ShowDiscInfo(nRecorder, this);
    ResumeUpdateTimer(TRUE);
}

void CMainFrame::OnDriveCapabilities()
{
    if (GetRecorder() == OV_NO_RECORDER)
        return;
    ResumeUpdateTimer(FALSE);
    ShowDriveCaps(m_toolsHost, this);
    ResumeUpdateTimer(TRUE);
}

void CMainFrame::OnSelectRecorder()
{
    CPlenarApp& app = App();
    // Taken before the dialog, which can change the selection; AfterRecorderSelected needs the
    // recorder that was current until then.
    const int nPrevious = GetRecorder();
    app.SetDialogActive(TRUE);
    ResumeUpdateTimer(FALSE);
    if (SelectRecorder(m_toolsHost, this) == IDOK)
        app.AfterRecorderSelected(nPrevious);
    ResumeUpdateTimer(TRUE);
    app.SetDialogActive(FALSE);
}

void CMainFrame::OnUpdateNeedsRecorder(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!IsBusy() && GetRecorder() != OV_NO_RECORDER);
}

// A command handler returns nothing, so the outcome goes into m_bEraseResult, which OnQueryErase
// reads. It is cleared first, so each early return counts as not erased.
void CMainFrame::OnEraseDisc()
{
    m_bEraseResult = FALSE;
    CPlenarDoc* pDoc = GetLayoutDocument();
    if (pDoc != NULL)
        pDoc->StopThumbnail();
    int nRecorder = GetRecorder();
    // This asks what the drive can write, not what disc is in it: one of the bits in 0x5A is
    // enough to go on. The disc itself is judged in the loop below.
    if (nRecorder == OV_NO_RECORDER || !(CdrGetWriteMediumCap(nRecorder) & kErasableMedia))
        return;
    if (!CheckBattery(kBatteryShortJob))
        return;

    // Until a disc that can be erased is in the drive. A DVD-RAM is always erasable; its
    // erase is the full one.
    _tagCdrDiscInfo info;
    BOOL bDvdRam = FALSE;
    for (;;) {
        UINT nPrompt = 0;
        // Cleared in each round, because the user may have changed the disc since the last one;
        // bDvdRam is reset for the same reason.
        memset(&info, 0, sizeof(info));
        bDvdRam = FALSE;
        if (!CdrIsMount(nRecorder)) {
            nPrompt = IDS_ERASE_INSERT_DISC;
        } else {
            // A first read may fail while the drive settles: one more try.
            if (!CdrGetDiscInfo(nRecorder, &info) && !CdrGetDiscInfo(nRecorder, &info)) {
                nPrompt = IDS_ERASE_INSERT_DISC;
            } else {
                DWORD dwProblems = 0;
                // The return value is not used. The bits in dwProblems decide, since they can be
                // weighed differently for a DVD-RAM.
                CheckMediumWritable(nRecorder, info, &dwProblems);
                WORD wProfile = 0;
                if (QueryCurrentProfile(nRecorder, &wProfile, NULL) && wProfile == (WORD)kProfileDvdRam) {
                    // With 0x80 set alone the result is 0 and the disc passes; with 0xC0 the bit
                    // 0x40 stays and the disc is still refused.
                    dwProblems &= ~kProblemNotWritable;
                    bDvdRam = TRUE;
                }
                if (!info.dwErasable || (dwProblems & kProblemNotErasable)) {
                    App().EjectDisc();
                    nPrompt = IDS_ERASE_NOT_ERASABLE;
                }
            }
        }
        if (nPrompt == 0)
            break;
        ResumeUpdateTimer(FALSE);
        int nResult = PromptInsertDiscId(nPrompt, 0, 0, NULL, TRUE, TRUE);
        ResumeUpdateTimer(TRUE);
        // Another answer than 1 gives up. The timer call just above has already run, so the pair
        // around the prompt stays balanced.
        if (nResult != 1)
            return;
    }

    // A blank disc needs no erase, unless Shift asks for one anyway, the disc is a DVD-RW in
    // restricted overwrite, or a DVD-RAM.
    BOOL bShift = (::GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0;
    if (!bShift && !CdrCheckDVDRWRo(nRecorder) && info.dwDiscState == OV_DISC_BLANK &&
        !(bDvdRam && CdrCheckDVDRAM(nRecorder))) {
        LibBeep();
        ShowMessage(IDS_ERASE_DISC_BLANK, MB_ICONINFORMATION);
        return;
    }
    // Several sessions or an unusable state: only the full erase is offered.
    BOOL bQuickDisabled = bDvdRam || (info.dwDiscState & 0x10) != 0 ||
                          (info.dwSessionCount > 1 && (info.dwDiscState == 3 || info.dwDiscState == 5 ||
                                                       info.dwDiscState == 6)) ||
                          (info.dwSessionCount > 2 && info.dwDiscState == 4);
    // Shift lifts the restriction, for a DVD-RAM too. Without Shift, state 4 keeps the quick erase
    // with two sessions and loses it with three, while states 3, 5 and 6 lose it from two sessions
    // on.
    if (bShift)
        bQuickDisabled = FALSE;
    ResumeUpdateTimer(FALSE);
    // -1 means that no drive was released. RunEraseDisc gets the address, and a drive number found
    // here at the end is handed back to the UDF driver.
    int nReleasedDrive = -1;
    int nResult = RunEraseDisc(nRecorder, info, bQuickDisabled, this, &nReleasedDrive);
    ResumeUpdateTimer(TRUE);
    // Three outcomes: -1 leaves without a message, 0 is a failed erase, and another value is a
    // finished one.
    if (nResult == -1)
        return;
    if (nResult != 0) {
        LibBeep();
        ShowMessage(IDS_ERASE_DONE, MB_ICONINFORMATION);
        m_bEraseResult = TRUE;
    } else {
        // The engine's question callback tells the user that the erase failed.
        Query(1, kDiscManagerTexts, kEraseTexts, kEraseFailed);
    }
    UpdateMediaButtons(TRUE);
    if (pDoc != NULL)
        pDoc->AfterEraseDisc();
    if (nReleasedDrive != -1 && !UdfDriverReattachDrive(nReleasedDrive))
        ShowMessage(IDS_ERASE_DRIVER_NOT_BACK, MB_ICONEXCLAMATION);
}

void CMainFrame::OnUpdateNoOperation(CCmdUI* pCmdUI)
{
    const int nRecorder = GetRecorder();
    // The DVD test uses the disc information stored in the application state, so it does not read
    // the disc each time the menu is updated.
    pCmdUI->Enable(!IsBusy() && nRecorder != OV_NO_RECORDER && !App().m_state.m_discInfo.bDvd &&
                   (CdrGetWriteMediumCap(nRecorder) & OV_MEDIUM_CDR) != 0);
}

void CMainFrame::OnUpdateEraseDisc(CCmdUI* pCmdUI)
{
    int nRecorder = GetRecorder();
    pCmdUI->Enable(!IsBusy() && nRecorder != OV_NO_RECORDER && (CdrGetWriteMediumCap(nRecorder) & kErasableMedia));
}

LRESULT CMainFrame::OnEngineReport(WPARAM, LPARAM lParam)
{
    // Created with the first report and kept in m_pReportDlg, so later reports go to the same
    // window.
    if (m_pReportDlg == NULL)
        m_pReportDlg = new CReportDlg(this, &m_toolsHost);
    m_pReportDlg->Open();
    // lParam is taken as a pointer to a TCHAR string that must stay valid during this call; zero
    // just opens the window.
    if (lParam != 0)
        m_pReportDlg->PrintMessage((LPCTSTR)lParam);
    return 0;
}

LRESULT CMainFrame::OnQuerySpeed(WPARAM wParam, LPARAM)
{
    EngineQueryRecord* pRecord = reinterpret_cast<EngineQueryRecord*>(wParam);
    if (pRecord == NULL)
        return 0;
    // A local copy, so the engine's record keeps its speed unless the dialog ends with IDSELECT.
    // The return value 1 tells the caller that dwSpeed was set.
    int nSpeed = (int)pRecord->dwSpeed;
    ResumeUpdateTimer(FALSE);
    int nResult = ChooseWriteSpeed(GetRecorder(), nSpeed, this);
    ResumeUpdateTimer(TRUE);
    if (nResult != CSpeedSelectDlg::IDSELECT)
        return 0;
    pRecord->dwSpeed = (uint32_t)nSpeed;
    return 1;
}

// Yes runs the whole erase command and returns the result it left behind. No releases and ejects
// the disc and returns 0.
LRESULT CMainFrame::OnQueryErase(WPARAM, LPARAM)
{
    if (ShowMessage(IDS_ERASE_QUERY, MB_YESNO | MB_ICONQUESTION) == IDYES) {
        OnEraseDisc();
        return m_bEraseResult;
    }
    int nRecorder = GetRecorder();
    if (nRecorder != OV_NO_RECORDER) {
        // Removal must be allowed before the eject, because a drive does not open its tray while
        // removal is prevented.
        CdrPreventAllow(nRecorder, 0, 0);
        CdrLoadEject(nRecorder, 0);
    }
    return 0;
}

void CMainFrame::OnVolumeInformation()
{
    CPlenarApp& app = App();
    CPlenarDoc* pDoc = GetLayoutDocument();
    if (pDoc == NULL || pDoc->GetLayout() == NULL)
        return;
    // The sheet edits a local copy of the header of the first ISO 9660 element. The copy goes back
    // to the element after IDOK alone, so a cancelled sheet leaves the layout unchanged.
    int nIndex = DiscMgrGetNthFirst(pDoc->GetLayout(), DMNODE_ISO9660);
    OvElement element = nIndex == -1 ? NULL : DiscMgrGetNthElement(pDoc->GetLayout(), nIndex);
    BYTE header[kIsoHeaderSize];
    memset(header, 0, sizeof(header));
    if (element == NULL || !Iso9660GetHeader(element, header))
        return;
    ResumeUpdateTimer(FALSE);
    int nResult = RunVolumeInfoSheet(this, header, app.GetFileSystemType(), FALSE, app.m_optionsHost);
    ResumeUpdateTimer(TRUE);
    if (nResult != IDOK)
        return;
    Iso9660SetHeader(element, header);
    CString strVolume((LPCSTR)header + kIsoVolumeId, kIsoVolumeIdSize - 1);
    // The string was built with a fixed length and can hold null characters; lstrlen stops at the
    // first, so the label ends there.
    strVolume = strVolume.Left(lstrlen(strVolume));
    // A single character is left alone, even a lone blank, which trimming would turn into an empty
    // label. Longer labels lose their trailing blanks: "DATA  " becomes "DATA".
    if (strVolume.GetLength() > 1)
        strVolume.TrimRight(_T(' '));
    pDoc->SetDataVolumeLabel(strVolume);
    pDoc->SetModifiedFlag(TRUE);
}

void CMainFrame::OnUpdateVolumeInformation(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GetMediumCommands().bVolumeInfo);
}
