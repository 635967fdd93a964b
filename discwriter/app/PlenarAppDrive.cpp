// The application and the recorder's drive: reservation of its drive letter against other
// authoring tools, eject with the system's volume eject as a fallback, and what follows a
// recorder selection.
#include "PlenarApp.h"

#include "resource.h"
#include "DriveCapsDlg.h"
#include "MainFrame.h"
#include "OvRecording.h"
#include "OvSettings.h"
#include "OvTools.h"
#include "PlenarDoc.h"

#include <winioctl.h>

namespace
{
const int kDriveLetters = 26;
const int kEjectPlatform = 2500;
const int kWaitSeconds = 10;
// Write-mode capability bit of the recorder's third mode (value 4).
const int kWriteModeThird = 4;

// The drive letter index (0 = A) of the recorder, -1 when it has none.
int DriveIndexOf(int nRecorder)
{
    // No recorder and no usable letter both come back as -1. Any other result lies in 0 to 25, so
    // callers can add it to 'A' and use it as a slot of m_driveReservations without a further
    // range check.
    if (nRecorder == OV_NO_RECORDER)
        return -1;
    int nIndex = GasGetDriveIndexFromHandle(CdrGetGasHandle(nRecorder));
    return (nIndex >= 0 && nIndex < kDriveLetters) ? nIndex : -1;
}

// Ejects the removable volume of a drive letter through the system.
BOOL EjectRemovableVolume(int nIndex)
{
    CString strDevice;
    // Index 3 gives \\.\D: here. The path has no closing backslash, because with one it would name
    // the root folder and not the volume device that the control codes below need.
    strDevice.Format(_T("\\\\.\\%c:"), (TCHAR)('A' + nIndex));
    HANDLE hVolume = ::CreateFile(strDevice, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                                  OPEN_EXISTING, 0, NULL);
    if (hVolume == INVALID_HANDLE_VALUE)
        return FALSE;
    DWORD dwBytes = 0;
    // Removal is allowed again first, since a locked drive refuses the eject request. The result
    // of that call is not looked at; only the eject itself decides what is returned.
    PREVENT_MEDIA_REMOVAL prevent = {FALSE};
    ::DeviceIoControl(hVolume, IOCTL_STORAGE_MEDIA_REMOVAL, &prevent, sizeof(prevent), NULL, 0, &dwBytes, NULL);
    BOOL bEjected = ::DeviceIoControl(hVolume, IOCTL_STORAGE_EJECT_MEDIA, NULL, 0, NULL, 0, &dwBytes, NULL);
    ::CloseHandle(hVolume);
    return bEjected;
}
}

void CPlenarApp::ReleaseDriveReservations()
{
    // The loop variable is a reference, so each slot is really set to NULL after its handle is
    // closed. A second call then finds nothing to close.
    for (HANDLE& hReservation : m_driveReservations) {
        if (hReservation != NULL)
            ::CloseHandle(hReservation);
        hReservation = NULL;
    }
}

// Claims the recorder's drive letter through a named mutex that cooperating programs look for.
// TRUE also covers the cases with nothing to claim: the image recorder, a recorder without a
// letter, and a letter that is not a CD-ROM drive. FALSE means that the letter is taken or that no
// mutex could be made, and the user has been told.
BOOL CPlenarApp::ReserveDrive()
{
    // Earlier handles are closed before the name is tested. A mutex this process still held for
    // the same letter would otherwise be found by OpenMutex and reported as another program's.
    ReleaseDriveReservations();
    if (m_state.m_bVirtualRecorder)
        return TRUE;
    int nIndex = DriveIndexOf(m_state.m_nRecorder);
    if (nIndex < 0)
        return TRUE;
    const TCHAR cLetter = (TCHAR)('A' + nIndex);
    CString strRoot;
    strRoot.Format(_T("%c:\\"), cLetter);
    if (::GetDriveType(strRoot) != DRIVE_CDROM)
        return TRUE;
    CString strName;
    strName.Format(_T("DriveReservation%c"), cLetter);
    HANDLE hOther = ::OpenMutex(MUTEX_ALL_ACCESS, FALSE, strName);
    if (hOther != NULL) {
        // The handle of the existing mutex goes into the same slot as an own one would, so the
        // next ReleaseDriveReservations closes it too.
        m_driveReservations[nIndex] = hOther;
        CString strFormat, strText;
        strFormat.LoadString(IDS_DRIVE_RESERVED);
        strText.Format(strFormat, cLetter, (LPCTSTR)CString(m_pszAppName));
        AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    HANDLE hOwn = ::CreateMutex(NULL, TRUE, strName);
    if (hOwn == NULL) {
        AfxMessageBox(_T("Can not create a mutex."), MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    m_driveReservations[nIndex] = hOwn;
    return TRUE;
}

// Returns 0 when nothing was tried (platform number below the limit, or no recorder) and 1 in
// every other case, so 1 does not prove that the tray is open. The system's volume eject is tried
// first, and with bForce the engine's own eject follows if the tray stayed closed.
int CPlenarApp::EjectDiscIfNotOpened(int nRecorder, BOOL bForce)
{
    if (LibGetplatform() < kEjectPlatform || nRecorder == OV_NO_RECORDER)
        return 0;
    CdrWaitBusy(nRecorder, kWaitSeconds);
    if (CdrIsTrayOpen(nRecorder))
        return 1;
    int nIndex = DriveIndexOf(nRecorder);
    BOOL bOpen = FALSE;
    if (nIndex >= 0) {
        CWaitCursor wait;
        CdrPreventAllow(nRecorder, 0, 0);
        EjectRemovableVolume(nIndex);
        CdrWaitBusy(nRecorder, kWaitSeconds);
        // The tray is looked at again only for bForce. Without a drive letter this block is
        // skipped and bOpen stays FALSE, so a forced call goes straight to the engine's eject
        // below.
        if (bForce)
            bOpen = CdrIsTrayOpen(nRecorder) != 0;
    }
    if (!bForce || bOpen)
        return 1;
    CWaitCursor wait;
    CdrPreventAllow(nRecorder, 0, 0);
    CdrLoadEject(nRecorder, 0);
    CdrWaitBusy(nRecorder, kWaitSeconds);
    return 1;
}

void CPlenarApp::EjectDisc()
{
    const int nRecorder = m_state.m_nRecorder;
    if (nRecorder == OV_NO_RECORDER)
        return;
    CdrPreventAllow(nRecorder, 0, 0);
    CdrLoadEject(nRecorder, 0);
    // The engine's eject has already been sent, so bForce is FALSE: the system's volume eject may
    // still follow, but the engine's is not repeated.
    EjectDiscIfNotOpened(nRecorder, FALSE);
    m_state.ResetMediumState();
}

// Runs after m_state.m_nRecorder has been changed; the parameter is the handle used before. The
// reservation and the drive letter are refreshed even if the recorder is the same, while the
// layout, speeds, write mode and CD-TEXT are touched only on a real change to an existing
// recorder.
void CPlenarApp::AfterRecorderSelected(int nPreviousRecorder)
{
    const int nRecorder = m_state.m_nRecorder;
    ReserveDrive();
    int nIndex = DriveIndexOf(nRecorder);
    m_state.m_cRecorderDrive = nIndex >= 0 ? (char)('A' + nIndex) : 0;
    CMainFrame* pFrame = dynamic_cast<CMainFrame*>(m_pMainWnd);
    CPlenarDoc* pDoc = pFrame != NULL ? pFrame->GetLayoutDocument() : NULL;
    // The image recorder always takes a layout.
    if (m_state.m_bVirtualRecorder) {
        m_state.m_bMediumLoaded = FALSE;
        m_state.m_bMediumWritable = TRUE;
    }
    if (nRecorder == nPreviousRecorder || nRecorder == OV_NO_RECORDER)
        return;
    // The disc of the other recorder is forgotten; a layout made for it goes too.
    if (pDoc != NULL && (!m_state.IsMediumLoaded() || m_state.GetDiscStatus() == OV_DISC_BLANK)) {
        pDoc->ConfirmDiscardLayout(FALSE, FALSE);
        SetProjectType(kProjectNone);
        pDoc->ResetToNew();
    }
    if (pFrame != NULL)
        pFrame->ForgetMedium();
    // Speeds: the saved one must be one the new recorder offers.
    OvSpeedRow cdSpeeds, dvdSpeeds;
    // Both rows start empty, because each is filled only if the recorder writes that kind of
    // medium. A row left out then offers no speed.
    memset(cdSpeeds, 0, sizeof(cdSpeeds));
    memset(dvdSpeeds, 0, sizeof(dvdSpeeds));
    const int nMediumCaps = CdrGetWriteMediumCap(nRecorder);
    if (nMediumCaps & OV_MEDIUM_CDR) {
        OvRecBasicSetup(nRecorder, 1, 0, 0, 0xFFFF, 0xFFFF);
        GetCdWriteSpeeds(nRecorder, cdSpeeds);
    }
    if (nMediumCaps & OV_MEDIUM_DVD_MASK) {
        OvRecBasicSetup(nRecorder, 2, 1, 0, 0xFFFF, 0xFFFF);
        GetDvdWriteSpeeds(nRecorder, dvdSpeeds);
    }
    // Each speed is one bit: byte n / 8, bit n % 8. Speed 52 is bit 4 of byte 6. A speed counts as
    // offered if either the CD or the DVD row has it.
    auto offered = [&](int n) { return ((cdSpeeds[n / 8] | dvdSpeeds[n / 8]) >> (n % 8)) & 1; };
    const int nSpeed = m_state.m_nWriteSpeed;
    // The range test comes first, so that offered() never reads past the end of a row. A saved
    // speed that is not offered gives way to the lowest one that is: with 8, 16 and 24 on offer,
    // 48 becomes 8.
    if (nSpeed > 0 && (nSpeed >= (int)sizeof(OvSpeedRow) * 8 || !offered(nSpeed))) {
        int nLowest = (int)sizeof(OvSpeedRow) * 8;
        for (int n = 1; n < (int)sizeof(OvSpeedRow) * 8; ++n) {
            if (offered(n)) {
                nLowest = n;
                break;
            }
        }
        m_state.m_nWriteSpeed = nLowest;
    }
    // Write mode: without disc-at-once the recorder writes incrementally; without the third
    // mode it writes disc at once, without the engine's CD+ mode.
    const int nModeCaps = CdrGetWriteModeCap(nRecorder);
    OvDiscLayout hLayout = pDoc != NULL ? pDoc->m_hLayout : NULL;
    if ((nModeCaps & OV_WRITEMODE_DISC_AT_ONCE) == 0) {
        m_state.SetWriteMode(0, hLayout);
    } else if ((nModeCaps & kWriteModeThird) == 0) {
        m_state.SetWriteMode(1, hLayout);
        DiscMgrSetCdPlus(0);
    }
    // The cue sheet is switched off in write mode 0, and this must happen before the value goes to
    // the engine below.
    if (m_state.m_nWriteMode == 0)
        m_state.m_nCueSheet = 0;
    if (m_state.m_nTestWrite)
        m_state.m_nVerifyMode = 0;
    DiscMgrSetPrintCueSheet(m_state.m_nCueSheet);
    // Has to follow the choice of write mode above, because it turns CD-TEXT off in the engine
    // when the mode is 0.
    ApplyCdTextCapability();
    if (pDoc != NULL && m_state.m_nCdTextCap == 1 && m_state.m_nWriteMode != 0)
        pDoc->UpdateAllViews(NULL, kHintTrackData);
    if (pFrame != NULL)
        pFrame->StartUpdateTimer(1);
}
