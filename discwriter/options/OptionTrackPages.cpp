/*
 * Runs the three track pages for data, audio and track images, which share the pause fields and
 * the copy permit and pre-emphasis rules of their common base. OnInitDialog fills the lists and
 * locks what the medium, project or detail options rule out. On the audio and image pages
 * OnShowWindow applies the rules that depend on the write mode each time the page appears. Simple
 * values travel through DoDataExchange, while the CD-Text fields and the data mode are kept
 * current by their handlers. The data mode is written straight into the shared data.
 */
#include <afxwin.h>

#include "OptionTrackPages.h"

#include "OptionsIds.h"
#include "OptionsTexts.h"
#include "OvSettings.h"

#include <stdlib.h>

namespace {

const int kSecondPauseControls[] = {IDC_TRACK_PAUSE2_LABEL, IDC_TRACK_PAUSE2_SEP1, IDC_TRACK_PAUSE2_SEP2,
                                    IDC_TRACK_PAUSE2_MIN,   IDC_TRACK_PAUSE2_SEC,  IDC_TRACK_PAUSE2_FRAME};
const int kCdTextControls[] = {IDC_AUDIO_CDTEXT_GROUP, IDC_AUDIO_CDTEXT_ON, IDC_AUDIO_CDTEXT_FILE_LABEL,
                               IDC_AUDIO_CDTEXT_FILE,  IDC_AUDIO_CDTEXT_BROWSE, IDC_AUDIO_CDTEXT_TYPE};
const int kCdTextTypeFromFile = 4;
// The type list has five entries, 0 to 4, so this value has no entry of its own. It is shown as
// entry 4 and is set in OnKillActive from the file's extension.
const int kCdTextTypeImage = 5;
const int kAudioImageKind = 1;
const int kAudioFormatMp3 = 0x10;

// Takes its texts from consecutive string ids starting at nFirstText, so the order of the ids is
// the order of the entries and of the stored indexes.
void FillCombo(CWnd* pPage, int nId, UINT nFirstText, int nCount)
{
    CComboBox* pCombo = (CComboBox*)pPage->GetDlgItem(nId);
    pCombo->ResetContent();
    for (int i = 0; i < nCount; ++i)
        pCombo->AddString(COptionPage::LoadText(nFirstText + i));
}

} // namespace

// Each range check directly follows the exchange of its field, because MFC puts the focus back on
// the control exchanged last when a check fails. Frames end at 74 because a CD second has 75 of
// them.
void COptionTrackPage::ExchangePause(CDataExchange* pDX, int nMinId, int nSecId, int nFrameId, int& nMin,
                                     int& nSec, int& nFrame)
{
    DDX_Text(pDX, nMinId, nMin);
    DDV_MinMaxInt(pDX, nMin, 0, 80);
    DDX_Text(pDX, nSecId, nSec);
    DDV_MinMaxInt(pDX, nSec, 0, 59);
    DDX_Text(pDX, nFrameId, nFrame);
    DDV_MinMaxInt(pDX, nFrame, 0, 74);
}

void COptionTrackPage::HideSecondPauseForTrackAtOnce()
{
    // Only write mode 0 hides the second pause; in other modes the controls stay as they are.
    if (m_pData->nWriteMode != 0)
        return;
    for (int nId : kSecondPauseControls)
        ShowControl(nId, FALSE);
}

// Switches off what the recorder cannot do in the current write mode. The box and the member are
// cleared together, so the next UpdateData keeps the cleared value in either direction. It never
// enables a control, so callers enable first and call this last.
void COptionTrackPage::ApplyCopyPermitAndPreEmphasisCaps(int* pnCopyPermit, int* pnPreEmphasis)
{
    if (m_pHost->CopyPermitCap(m_pData->nWriteMode) == 0) {
        EnableControl(IDC_TRACK_COPY_PERMIT, FALSE);
        SetCheck(IDC_TRACK_COPY_PERMIT, 0);
        *pnCopyPermit = 0;
    }
    if (m_pHost->PreEmphasisCap(m_pData->nWriteMode) == 0) {
        EnableControl(IDC_TRACK_PRE_EMPHASIS, FALSE);
        SetCheck(IDC_TRACK_PRE_EMPHASIS, 0);
        *pnPreEmphasis = 0;
    }
}

// ---- Data track page ----

COptionPg3::COptionPg3()
    : COptionTrackPage(IDD_OPTION_DATA), m_nCopyPermit(0), m_nIsoOption(0), m_nPauseFrames(0), m_nPauseMinutes(0),
      m_nMaxDepth(0), m_nPauseSeconds(0), m_nDataMode(-1), m_nBootable(0), m_nOnTheFly(0)
{
}

void COptionPg3::DoDataExchange(CDataExchange* pDX)
{
    COptionTrackPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_DATA_VOLUME_ID, m_strDefaultVolumeId);
    DDV_MaxChars(pDX, m_strDefaultVolumeId, 32);
    DDX_Check(pDX, IDC_TRACK_COPY_PERMIT, m_nCopyPermit);
    DDX_Check(pDX, IDC_DATA_ISO_OPTION, m_nIsoOption);
    ExchangePause(pDX, IDC_TRACK_PAUSE1_MIN, IDC_TRACK_PAUSE1_SEC, IDC_TRACK_PAUSE1_FRAME, m_nPauseMinutes,
                  m_nPauseSeconds, m_nPauseFrames);
    DDX_Text(pDX, IDC_DATA_DEPTH, m_nMaxDepth);
    DDV_MinMaxInt(pDX, m_nMaxDepth, 1, 99);
    DDX_Check(pDX, IDC_DATA_BOOTABLE, m_nBootable);
    DDX_Check(pDX, IDC_DATA_ON_THE_FLY, m_nOnTheFly);
}

BEGIN_MESSAGE_MAP(COptionPg3, COptionTrackPage)
    ON_EN_CHANGE(IDC_DATA_DEPTH, OnChangeDepth)
    ON_CBN_SELCHANGE(IDC_DATA_MODE, OnSelchangeDataMode)
    ON_WM_SHOWWINDOW()
    ON_BN_CLICKED(IDC_DATA_BOOTABLE, OnBootable)
    ON_EN_CHANGE(IDC_DATA_VOLUME_ID, OnChangeVolumeId)
END_MESSAGE_MAP()

int COptionPg3::MaxDepthOf(int nFileSystemType, UINT* pnMessage)
{
    // A result of 0 means that there is no fixed limit, so callers must test for it before they
    // compare. The message is set in that case too, for the notice OnChangeDepth gives on deep
    // folders.
    switch (nFileSystemType) {
    case kFsIsoLevel1:
    case kFsIsoLevel2:
        *pnMessage = kOtxDepthIso;
        return 8;
    case kFsMsDos:
    case kFsJoliet:
        *pnMessage = kOtxDepthDosJoliet;
        return 9;
    case kFsUdf:
        *pnMessage = kOtxDepthUdf;
        return 16;
    default:
        *pnMessage = kOtxDepthWindows;
        return 0;
    }
}

BOOL COptionPg3::OnInitDialog()
{
    FillCombo(this, IDC_DATA_MODE, kOtxDataModeFirst, 2);
    COptionTrackPage::OnInitDialog();
    COptionsData& data = *m_pData;
    const COptionsMedium& medium = data.medium;
    const BOOL bDvd = medium.bRegistered && medium.bDvd;
    BOOL bModeLocked = FALSE;
    // Three conditions lock the data mode. A DVD, a medium with bByte68 set and an audio project
    // also reset nMode2 to 0, while a medium that already has data content leaves the mode as it
    // is.
    if (medium.bRegistered && (medium.bDvd || medium.bByte68)) {
        bModeLocked = TRUE;
        data.nMode2 = 0;
    }
    if (medium.bDataContent)
        bModeLocked = TRUE;
    if (data.nProjectType == kProjectAudio) {
        bModeLocked = TRUE;
        data.nMode2 = 0;
    }
    if (bModeLocked) {
        EnableControl(IDC_DATA_MODE_LABEL, FALSE);
        EnableControl(IDC_DATA_MODE, FALSE);
    }
    // A medium with bByte68 set shows entry 1 in the locked list although nMode2 was set to 0
    // above.
    m_nDataMode = (medium.bRegistered && medium.bByte68) ? 1 : data.nMode2;
    ((CComboBox*)GetDlgItem(IDC_DATA_MODE))->SetCurSel(m_nDataMode);

    UINT nMessage = 0;
    int nMaxDepth = MaxDepthOf(data.nFileSystemType, &nMessage);
    // A stored depth can exceed the limit of the file system now chosen: 20 becomes 16 for UDF.
    if (nMaxDepth != 0 && m_nMaxDepth > nMaxDepth) {
        m_nMaxDepth = nMaxDepth;
        SetDlgItemInt(IDC_DATA_DEPTH, nMaxDepth);
    }
    SendDlgItemMessage(IDC_DATA_VOLUME_ID, EM_LIMITTEXT, 32);
    SetDlgItemText(IDC_DATA_VOLUME_ID, m_strDefaultVolumeId);

    // The last rule that applies wins, so their order matters. Mode 2, the raw writing case and
    // high speed turn writing on the fly off, a DVD turns it on, and switched-off detail options
    // turn it off again, so a DVD without detail options ends at 0. Whichever rule applies also
    // locks the box.
    BOOL bForced = FALSE;
    if (data.nMode2) {
        m_nOnTheFly = 0;
        bForced = TRUE;
    }
    if (data.nWriteMode != 0 && m_pHost->RawDaoCap() != 0 && data.nProjectType != kProjectAudio
        && data.nProjectType != kProjectTrackImage) {
        m_nOnTheFly = 0;
        bForced = TRUE;
    }
    // Above speed 12 the option stays open only if the recorder reports the capability and the
    // buffer underrun setting is on. One without the other is not enough.
    if (data.nWriteSpeed > 12) {
        int nBufr = m_pHost->BufrCap(-1);
        if (nBufr == 0 || !data.nBufferUnderRun) {
            m_nOnTheFly = 0;
            bForced = TRUE;
        }
    }
    if (bDvd) {
        m_nOnTheFly = 1;
        bForced = TRUE;
    }
    if (!data.nDetailOption) {
        m_nOnTheFly = 0;
        bForced = TRUE;
    }
    SetCheck(IDC_DATA_ON_THE_FLY, m_nOnTheFly);
    EnableControl(IDC_DATA_ON_THE_FLY, !bForced);

    EnableControl(IDC_TRACK_COPY_PERMIT, !bDvd && data.nDetailOption);

    BOOL bIsoLocked = !data.nDetailOption;
    // ISO levels 1 and 2 force the option on and UDF forces it off. With another file system the
    // stored value stays and the detail options decide whether it can be changed.
    if (data.nFileSystemType == kFsIsoLevel1 || data.nFileSystemType == kFsIsoLevel2) {
        m_nIsoOption = 1;
        bIsoLocked = TRUE;
    } else if (data.nFileSystemType == kFsUdf) {
        m_nIsoOption = 0;
        bIsoLocked = TRUE;
    }
    SetCheck(IDC_DATA_ISO_OPTION, m_nIsoOption);
    EnableControl(IDC_DATA_ISO_OPTION, !bIsoLocked);

    if (bDvd) {
        const int controls[] = {IDC_DATA_BOOTABLE,       IDC_TRACK_PAUSE1_FRAME,   IDC_TRACK_PAUSE1_MIN,
                                IDC_TRACK_PAUSE1_SEC,    IDC_DATA_PAUSE_MIN_LABEL, IDC_DATA_PAUSE_SEC_LABEL,
                                IDC_DATA_PAUSE_FRAME_LABEL};
        for (int nId : controls)
            EnableControl(nId, FALSE);
    }
    return TRUE;
}

BOOL COptionPg3::OnSetActive()
{
    if (CWnd* pDepth = GetDlgItem(IDC_DATA_DEPTH))
        pDepth->SetFocus();
    return COptionTrackPage::OnSetActive();
}

// Reads the box directly, as UpdateData(TRUE) would run the range checks and complain about an
// empty field while the user is still typing. An empty field gives 0 here and passes without a
// message.
void COptionPg3::OnChangeDepth()
{
    char szText[9] = "";
    GetDlgItemText(IDC_DATA_DEPTH, szText, sizeof(szText));
    m_nMaxDepth = atoi(szText);
    UINT nMessage = 0;
    int nMaxDepth = MaxDepthOf(m_pData->nFileSystemType, &nMessage);
    if (nMaxDepth == 0) {
        // Without a fixed limit a depth of 16 or more brings a notice, but the number stays as
        // typed.
        if (m_nMaxDepth > 15)
            ShowMessage(nMessage, MB_ICONINFORMATION);
    } else if (m_nMaxDepth > nMaxDepth) {
        ShowMessage(nMessage, MB_ICONINFORMATION);
        // The member is lowered before the box is rewritten. The rewrite can call this handler
        // again, which then finds a value equal to the limit and stops: 9 typed for ISO ends as 8
        // with one message.
        m_nMaxDepth = nMaxDepth;
        SetDlgItemInt(IDC_DATA_DEPTH, nMaxDepth);
    }
}

void COptionPg3::OnSelchangeDataMode()
{
    m_nDataMode = ((CComboBox*)GetDlgItem(IDC_DATA_MODE))->GetCurSel();
    // Takes effect in the shared data before the sheet is accepted; RunOptionsSheet puts nMode2
    // back on cancel.
    m_pData->nMode2 = m_nDataMode;
    // A click on the box reaches the member only with UpdateData, so the current state is fetched
    // first.
    m_nOnTheFly = GetCheck(IDC_DATA_ON_THE_FLY);
    if (m_nDataMode != 0) {
        m_nOnTheFly = 0;
        m_pData->nVerifyMode = 0;
        EnableControl(IDC_DATA_ON_THE_FLY, FALSE);
    } else {
        EnableControl(IDC_DATA_ON_THE_FLY, TRUE);
    }
    if (!m_nOnTheFly)
        SetCheck(IDC_DATA_ON_THE_FLY, 0);
}

void COptionPg3::OnShowWindow(BOOL bShow, UINT nStatus)
{
    COptionTrackPage::OnShowWindow(bShow, nStatus);
    if (!bShow)
        return;
    const int nMode = m_pData->nWriteMode;
    if ((nMode == 0 && m_pHost->CopyPermitCap(0) == 0) || (nMode == 1 && m_pHost->CopyPermitCap(1) == 0)) {
        EnableControl(IDC_TRACK_COPY_PERMIT, FALSE);
        SetCheck(IDC_TRACK_COPY_PERMIT, 0);
    }
}

void COptionPg3::OnBootable()
{
    if (GetCheck(IDC_DATA_BOOTABLE))
        m_pHost->ShowPrompt(this, 101, kOtxBootPrompt, LoadText(kOtxBootDetail));
}

void COptionPg3::OnChangeVolumeId()
{
    // Keeps the member current without UpdateData(TRUE), which would also validate the pause and
    // depth fields.
    GetDlgItemText(IDC_DATA_VOLUME_ID, m_strDefaultVolumeId);
}

// ---- Audio track page ----

COptionPg4::COptionPg4()
    : COptionTrackPage(IDD_OPTION_AUDIO), m_nCopyPermit(0), m_nPause1Frames(0), m_nPause1Minutes(0),
      m_nPause1Seconds(0), m_nPreEmphasis(0), m_nPause2Frames(0), m_nPause2Minutes(0), m_nPause2Seconds(0),
      m_nMp3OnTheFly(0), m_nCdTextOn(0), m_nCdTextType(0)
{
}

// The CD-Text switch, type and file are missing here on purpose of their handlers: OnShowWindow
// loads these controls and the handlers write changes back to the members.
void COptionPg4::DoDataExchange(CDataExchange* pDX)
{
    COptionTrackPage::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_TRACK_COPY_PERMIT, m_nCopyPermit);
    ExchangePause(pDX, IDC_TRACK_PAUSE1_MIN, IDC_TRACK_PAUSE1_SEC, IDC_TRACK_PAUSE1_FRAME, m_nPause1Minutes,
                  m_nPause1Seconds, m_nPause1Frames);
    DDX_Check(pDX, IDC_TRACK_PRE_EMPHASIS, m_nPreEmphasis);
    ExchangePause(pDX, IDC_TRACK_PAUSE2_MIN, IDC_TRACK_PAUSE2_SEC, IDC_TRACK_PAUSE2_FRAME, m_nPause2Minutes,
                  m_nPause2Seconds, m_nPause2Frames);
    DDX_Check(pDX, IDC_AUDIO_MP3_ON_THE_FLY, m_nMp3OnTheFly);
}

BEGIN_MESSAGE_MAP(COptionPg4, COptionTrackPage)
    ON_WM_SHOWWINDOW()
    ON_BN_CLICKED(IDC_AUDIO_CDTEXT_ON, OnCdTextOn)
    ON_BN_CLICKED(IDC_AUDIO_CDTEXT_BROWSE, OnChooseCdTextFile)
    ON_CBN_SELCHANGE(IDC_AUDIO_CDTEXT_TYPE, OnSelchangeCdTextType)
    ON_EN_CHANGE(IDC_AUDIO_CDTEXT_FILE, OnChangeCdTextFile)
END_MESSAGE_MAP()

BOOL COptionPg4::OnInitDialog()
{
    FillCombo(this, IDC_AUDIO_CDTEXT_TYPE, kOtxCdTextTypeFirst, 5);
    COptionTrackPage::OnInitDialog();
    const BOOL bDetail = m_pData->nDetailOption != 0;
    // Decoding on the fly needs an engine that decodes MP3 at all.
    if (!bDetail || (AudioGetSupportFormat() & kAudioFormatMp3) == 0)
        EnableControl(IDC_AUDIO_MP3_ON_THE_FLY, FALSE);
    EnableControl(IDC_TRACK_COPY_PERMIT, bDetail);
    EnableControl(IDC_TRACK_PRE_EMPHASIS, bDetail);
    return TRUE;
}

BOOL COptionPg4::OnSetActive()
{
    // Undoes the change OnKillActive makes when the page is left with an image file. Back on the
    // page the type is 4 again, which has a list entry, and the extension is checked anew on
    // leaving.
    if (m_nCdTextType == kCdTextTypeImage)
        m_nCdTextType = kCdTextTypeFromFile;
    if (CComboBox* pTypes = (CComboBox*)GetDlgItem(IDC_AUDIO_CDTEXT_TYPE))
        pTypes->SetCurSel(m_nCdTextType);
    return COptionTrackPage::OnSetActive();
}

// CD-Text needs a capability of exactly 1 and a write mode other than 0. OnKillActive asks this
// too, so fields that are hidden cannot hold the user on the page.
BOOL COptionPg4::CdTextShown() const
{
    return m_pHost->GetCdTextCap() == 1 && m_pData->nWriteMode != 0;
}

void COptionPg4::EnableCdTextFile(BOOL bEnable)
{
    EnableControl(IDC_AUDIO_CDTEXT_FILE_LABEL, bEnable);
    EnableControl(IDC_AUDIO_CDTEXT_FILE, bEnable);
    EnableControl(IDC_AUDIO_CDTEXT_BROWSE, bEnable);
}

void COptionPg4::OnShowWindow(BOOL bShow, UINT nStatus)
{
    COptionTrackPage::OnShowWindow(bShow, nStatus);
    if (!bShow)
        return;
    if (CdTextShown()) {
        // The whole group is enabled first; the code below then disables what the switch and the
        // type rule out.
        for (int nId : kCdTextControls) {
            ShowControl(nId, TRUE);
            EnableControl(nId, TRUE);
        }
        SetCheck(IDC_AUDIO_CDTEXT_ON, m_nCdTextOn);
        ((CComboBox*)GetDlgItem(IDC_AUDIO_CDTEXT_TYPE))
            ->SetCurSel(m_nCdTextType == kCdTextTypeImage ? kCdTextTypeFromFile : m_nCdTextType);
        // Setting the box's text can trigger OnChangeCdTextFile, which assigns m_strCdTextFile.
        // The copy keeps the string being passed independent of that.
        CString strPath = m_strCdTextFile;
        SetDlgItemText(IDC_AUDIO_CDTEXT_FILE, strPath);
        if (m_nCdTextOn) {
            EnableControl(IDC_AUDIO_CDTEXT_TYPE, TRUE);
            // Reads the type back from the list, so the selection has to be set before. The old
            // type is then equal to the new one, or 5 where the list gives 4, so showing the page
            // does not bring up the message about the file.
            OnSelchangeCdTextType();
        } else {
            EnableCdTextFile(FALSE);
            EnableControl(IDC_AUDIO_CDTEXT_TYPE, FALSE);
        }
    } else {
        for (int nId : kCdTextControls) {
            ShowControl(nId, FALSE);
            EnableControl(nId, FALSE);
        }
    }
    // Comes before the capability check below, which may disable the control again.
    if (m_pData->nWriteMode != 0)
        EnableControl(IDC_TRACK_PRE_EMPHASIS, m_pData->nDetailOption != 0);
    HideSecondPauseForTrackAtOnce();
    ApplyCopyPermitAndPreEmphasisCaps(&m_nCopyPermit, &m_nPreEmphasis);
}

void COptionPg4::OnCdTextOn()
{
    m_nCdTextOn = GetCheck(IDC_AUDIO_CDTEXT_ON);
    if (m_nCdTextOn) {
        EnableControl(IDC_AUDIO_CDTEXT_TYPE, TRUE);
        OnSelchangeCdTextType();
    } else {
        EnableCdTextFile(FALSE);
        EnableControl(IDC_AUDIO_CDTEXT_TYPE, FALSE);
    }
}

void COptionPg4::OnSelchangeCdTextType()
{
    const int nOld = m_nCdTextType;
    m_nCdTextType = ((CComboBox*)GetDlgItem(IDC_AUDIO_CDTEXT_TYPE))->GetCurSel();
    const BOOL bFromFile = m_nCdTextType == kCdTextTypeFromFile || m_nCdTextType == kCdTextTypeImage;
    EnableCdTextFile(bFromFile);
    // The notice appears on the change from another type to the file type, not when one file type
    // replaces the other.
    if (bFromFile && nOld != kCdTextTypeFromFile && nOld != kCdTextTypeImage)
        ShowMessage(kOtxCdTextFromFile, MB_ICONINFORMATION);
}

void COptionPg4::OnChooseCdTextFile()
{
    CString strPath;
    GetDlgItemText(IDC_AUDIO_CDTEXT_FILE, strPath);
    if (!m_pHost->ChooseFile(this, LoadText(kOtxCdTextFilter), strPath, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                             strPath))
        return;
    SetDlgItemText(IDC_AUDIO_CDTEXT_FILE, strPath);
    m_strCdTextFile = strPath.Left(kMaxOptionPath);
}

void COptionPg4::OnChangeCdTextFile()
{
    CString strPath;
    GetDlgItemText(IDC_AUDIO_CDTEXT_FILE, strPath);
    // With the blanks gone, a path of spaces counts as empty and OnKillActive reports it as
    // missing.
    strPath.TrimLeft();
    strPath.TrimRight();
    m_strCdTextFile = strPath.Left(kMaxOptionPath);
}

// The sheet calls this when the user leaves the page or presses OK, and FALSE keeps the page open.
// That makes it the place to insist on a file name and to settle the final type before Store reads
// it.
BOOL COptionPg4::OnKillActive()
{
    if (CdTextShown() && m_nCdTextOn) {
        const BOOL bFromFile = m_nCdTextType == kCdTextTypeFromFile || m_nCdTextType == kCdTextTypeImage;
        if (bFromFile && m_strCdTextFile.IsEmpty()) {
            ShowMessage(kOtxCdTextFileMissing, MB_ICONINFORMATION);
            return FALSE;
        }
        // A file whose extension the host accepts as a CD-Text image turns type 4 into 5. Paths of
        // three characters or fewer are too short to be tested and stay at 4.
        if (m_nCdTextType == kCdTextTypeFromFile && m_strCdTextFile.GetLength() > 3
            && m_pHost->IsCdTextImageExt(m_strCdTextFile))
            m_nCdTextType = kCdTextTypeImage;
    }
    return COptionTrackPage::OnKillActive();
}

// ---- Track-image page ----

COptionPg5::COptionPg5()
    : COptionTrackPage(IDD_OPTION_IMAGE), m_nFourChannel(0), m_nCopyPermit(0), m_nDataTrack(0), m_nKind(-1),
      m_nPreEmphasis(0), m_nPause1Frames(0), m_nPause1Minutes(0), m_nPause1Seconds(0), m_nPause2Frames(0),
      m_nPause2Minutes(0), m_nPause2Seconds(0)
{
}

void COptionPg5::DoDataExchange(CDataExchange* pDX)
{
    COptionTrackPage::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_IMAGE_FOUR_CHANNEL, m_nFourChannel);
    DDX_Check(pDX, IDC_TRACK_COPY_PERMIT, m_nCopyPermit);
    DDX_Check(pDX, IDC_IMAGE_DATA_TRACK, m_nDataTrack);
    DDX_CBIndex(pDX, IDC_IMAGE_KIND, m_nKind);
    DDX_Check(pDX, IDC_TRACK_PRE_EMPHASIS, m_nPreEmphasis);
    ExchangePause(pDX, IDC_TRACK_PAUSE1_MIN, IDC_TRACK_PAUSE1_SEC, IDC_TRACK_PAUSE1_FRAME, m_nPause1Minutes,
                  m_nPause1Seconds, m_nPause1Frames);
    ExchangePause(pDX, IDC_TRACK_PAUSE2_MIN, IDC_TRACK_PAUSE2_SEC, IDC_TRACK_PAUSE2_FRAME, m_nPause2Minutes,
                  m_nPause2Seconds, m_nPause2Frames);
}

BEGIN_MESSAGE_MAP(COptionPg5, COptionTrackPage)
    ON_WM_SHOWWINDOW()
    ON_CBN_SELENDOK(IDC_IMAGE_KIND, OnSelendokKind)
END_MESSAGE_MAP()

BOOL COptionPg5::OnInitDialog()
{
    // The entries must exist before the base class runs, because its first data exchange selects
    // entry m_nKind through DDX_CBIndex.
    FillCombo(this, IDC_IMAGE_KIND, kOtxImageKindFirst, 5);
    COptionTrackPage::OnInitDialog();
    const BOOL bDetail = m_pData->nDetailOption != 0;
    const int controls[] = {IDC_TRACK_COPY_PERMIT, IDC_TRACK_PRE_EMPHASIS, IDC_IMAGE_FOUR_CHANNEL,
                            IDC_IMAGE_DATA_TRACK};
    for (int nId : controls)
        EnableControl(nId, bDetail);
    return TRUE;
}

void COptionPg5::OnShowWindow(BOOL bShow, UINT nStatus)
{
    COptionTrackPage::OnShowWindow(bShow, nStatus);
    if (!bShow)
        return;
    int nKind = ((CComboBox*)GetDlgItem(IDC_IMAGE_KIND))->GetCurSel();
    // Kind 1 is the audio image and clears the box. The other kinds tick it, and so does an empty
    // selection, where GetCurSel gives -1.
    SetCheck(IDC_IMAGE_DATA_TRACK, nKind != kAudioImageKind);
    HideSecondPauseForTrackAtOnce();
    ApplyCopyPermitAndPreEmphasisCaps(&m_nCopyPermit, &m_nPreEmphasis);
}

void COptionPg5::OnSelendokKind()
{
    int nKind = ((CComboBox*)GetDlgItem(IDC_IMAGE_KIND))->GetCurSel();
    // Choosing a kind sets the box anew, replacing what the user ticked there before.
    SetCheck(IDC_IMAGE_DATA_TRACK, nKind != kAudioImageKind);
}
