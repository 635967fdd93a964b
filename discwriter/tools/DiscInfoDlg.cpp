/*
 * Queries the engine about one recorder's disc and shows the answers in a dialog, which can also
 * be saved as text. Initialisation stores the read capabilities and the disc record first, because
 * the later steps test them to decide which fields apply and which queries to send. The disc
 * fields are filled next, and the track list last. Showing a track and saving the report both go
 * through LookupTrack, which shares one cache between them. The report takes the disc values from
 * the controls rather than from the engine, so it matches what the dialog displays.
 */
#include "DiscInfoDlg.h"

#include <string.h>

#include "BusyDlg.h"
#include "MediumChecks.h"
#include "OvTools.h"
#include "ToolTexts.h"
#include "ToolsIds.h"

namespace {

// Compared with the dwSize field of a track reply: a call can return nonzero and still carry this
// value, and the reply is then not used.
const int kNoSuchTrack = -8;
const int kDvdAddressOffset = 150;
// Bytes requested per sub-channel query. The callers' buffers hold 32, so the reply fits.
const int kSubchannelReply = 28;

// Value fields of the disc part with their labels, in report order.
const int kDiscFields[][2] = {
    {IDC_DISC_INFO_TYPE_LABEL, IDC_DISC_INFO_TYPE},
    {IDC_DISC_INFO_STATUS_LABEL, IDC_DISC_INFO_STATUS},
    {IDC_DISC_INFO_REWRITABLE_LABEL, IDC_DISC_INFO_REWRITABLE},
    {IDC_DISC_INFO_FREE_LABEL, IDC_DISC_INFO_FREE},
    {IDC_DISC_INFO_RW_SPEEDS_LABEL, IDC_DISC_INFO_RW_SPEEDS},
    {IDC_DISC_INFO_CATALOG_LABEL, IDC_DISC_INFO_CATALOG}};

// Returns 0 for a state without a text; FillDiscFields then shows an empty status instead of
// loading a string.
UINT StatusTextId(int nStatus)
{
    switch (nStatus) {
    case 0: return IDS_DISC_INFO_STATUS_NONE;
    case 2: return IDS_DISC_INFO_STATUS_BLANK;
    case 3: return IDS_DISC_INFO_STATUS_OPEN;
    case 4: return IDS_DISC_INFO_STATUS_APPENDABLE;
    case 5: return IDS_DISC_INFO_STATUS_CLOSED;
    case 6: return IDS_DISC_INFO_STATUS_NOT_WRITABLE;
    case 23: return IDS_DISC_INFO_STATUS_23;
    case 24: case 25: case 26: return IDS_DISC_INFO_STATUS_24;
    case 27: case 28: case 29: return IDS_DISC_INFO_STATUS_27;
    default: return 0;
    }
}

// The number text of a valid sub-channel reply, else empty.
CString SubchannelNumber(const BYTE* pReply)
{
    // Bit 7 of byte 8 says whether the drive found a number; without it the bytes that follow are
    // not used.
    if (!(pReply[8] & 0x80))
        return CString();
    // The number occupies bytes 9 to 27, which is 19 characters, and the twentieth is for the
    // terminator added below, as the reply itself need not contain one.
    char szNumber[kSubchannelReply - 9 + 1];
    memcpy(szNumber, pReply + 9, kSubchannelReply - 9);
    szNumber[kSubchannelReply - 9] = '\0';
    CString text;
    text.Format("[%s]", szNumber);
    return text;
}

CString Rule() { return CString('-', 76) + "\n"; }

} // namespace

CDiscInfoDlg::CDiscInfoDlg(int nRecorder, CWnd* pParent)
    : CToolDialog(IDD_DISC_INFO, pParent), m_nRecorder(nRecorder), m_dwReadCaps(0)
{
    memset(m_tracks, 0, sizeof(m_tracks));
    // With the record zeroed, IsDvd and IsDoubleDensity answer FALSE until a disc has been read.
    memset(&m_disc, 0, sizeof(m_disc));
}

BEGIN_MESSAGE_MAP(CDiscInfoDlg, CToolDialog)
    ON_BN_CLICKED(IDC_DISC_INFO_SHOW_TRACK, OnShowTrack)
    ON_BN_CLICKED(IDC_DISC_INFO_SAVE, OnSave)
END_MESSAGE_MAP()

int CDiscInfoDlg::Word(int nOffset) const
{
    // Copying four bytes avoids an unaligned or wrongly typed read. The offset must leave four
    // bytes inside m_disc; nothing checks it.
    int32_t value;
    memcpy(&value, reinterpret_cast<const BYTE*>(&m_disc) + nOffset, 4);
    return value;
}

BOOL CDiscInfoDlg::OnInitDialog()
{
    CToolDialog::OnInitDialog();
    CWaitCursor wait;
    for (TrackEntry& entry : m_tracks) {
        entry.bInfo = FALSE;
        entry.bIsrc = FALSE;
    }
    const _tagOvRecStatus* pStatus = CdrGetRecHandle(m_nRecorder);
    // Without a status record or capability block no capability bit is set, so neither catalog
    // number nor ISRC is ever requested.
    m_dwReadCaps = pStatus != NULL && pStatus->pCaps != NULL ? pStatus->pCaps->dwReadCaps : 0;
    if (!(m_dwReadCaps & OV_READCAP_MCN))
        GetDlgItem(IDC_DISC_INFO_CATALOG_LABEL)->EnableWindow(FALSE);
    if (!(m_dwReadCaps & OV_READCAP_ISRC))
        GetDlgItem(IDC_DISC_INFO_ISRC_LABEL)->EnableWindow(FALSE);
    // Without disc information only the type field gets a text, and the track list stays empty.
    if (!CdrGetDiscInfo(m_nRecorder, &m_disc)) {
        SetDlgItemText(IDC_DISC_INFO_TYPE, LoadToolText(IDS_DISC_INFO_NO_DISC));
        return TRUE;
    }
    FillDiscFields();
    return TRUE;
}

void CDiscInfoDlg::FillDiscFields()
{
    CString strType;
    if (IsDvd()) {
        strType = CdrCheckDVDRWRo(m_nRecorder) ? "DVD (Restricted Overwrite)" : "DVD";
    } else {
        // An unlisted value leaves the type empty, and the double density text can then stand
        // alone. With 32 and double density the result is "CD-ROM XA / " followed by that text.
        switch (Byte(9)) {
        case 0: strType = "CD-DA/CD-ROM"; break;
        case 16: strType = "CD-I"; break;
        case 32: strType = "CD-ROM XA"; break;
        default: break;
        }
        if (IsDoubleDensity())
            strType += (strType.IsEmpty() ? "" : " / ") + LoadToolText(IDS_DISC_INFO_DOUBLE_DENSITY);
    }
    SetDlgItemText(IDC_DISC_INFO_TYPE, strType);

    // A recorder that cannot write DVD media sees every DVD as closed. This changes the stored
    // record, so it has to come before the status is read below and before FillTrackList passes
    // the record on.
    if (IsDvd() && !(CdrGetWriteMediumCap(m_nRecorder) & OV_MEDIUM_DVD_MASK))
        m_disc.dwDiscState = OV_DISC_CLOSED;
    // Leaves the remaining disc fields and the track list unfilled when the recorder has no DVD
    // write mode.
    if (IsDvd() && !(CdrGetWriteModeCap(m_nRecorder) & OV_MEDIUM_DVD_MASK))
        return;

    int nStatus = Word(20);
    UINT nStatusId = StatusTextId(nStatus);
    SetDlgItemText(IDC_DISC_INFO_STATUS, nStatusId != 0 ? LoadToolText(nStatusId) : CString());

    // Separates DVD+RW from DVD-RW, both for the label and for the way free space is found below.
    BOOL bDvdPlusRw = IsDvd() && Word(80) != 0;
    if (Byte(66)) {
        CString strKind = bDvdPlusRw ? "(DVD+RW)" : IsDvd() ? "(DVD-RW)" : IsDoubleDensity() ? "(DD-RW)" : "(CD-RW)";
        SetDlgItemText(IDC_DISC_INFO_REWRITABLE, LoadToolText(IDS_DISC_INFO_REWRITABLE) + strKind);
    } else {
        SetDlgItemText(IDC_DISC_INFO_REWRITABLE, LoadToolText(IDS_DISC_INFO_NOT_REWRITABLE));
    }

    // -1 stands for unknown and is shown as "-". Closed and unwritable discs get a real 0, and a
    // negative result of the subtractions below is shown as "-" too.
    int nFree = -1;
    int nCapacity = Word(32);
    if (nStatus == OV_DISC_BLANK || nStatus == OV_DISC_APPENDABLE) {
        _tagCdrTrackInfo track;
        memset(&track, 0, sizeof(track));
        BOOL bRestricted = !bDvdPlusRw && CdrCheckDVDRWRo(m_nRecorder);
        // These overwritable DVDs are measured by the size of an existing track: track 1 for
        // DVD+RW, the disc's last track for restricted overwrite. Other discs are measured by
        // where the next track would start.
        if (bDvdPlusRw || bRestricted) {
            track.dwTrackNumber = bDvdPlusRw ? 1 : static_cast<uint32_t>(Word(16));
            if (CdrGetTrackInfo(m_nRecorder, &track) && (int)track.dwSize != kNoSuchTrack)
                nFree = (nCapacity - (int)track.dwTrackSize) * 2;
        } else {
            track.dwDataMode = 0xFFFFFFFFu;
            // Sectors of 2 KB make the factor 2: a capacity of 300000 with the next track at
            // 100000 leaves 200000 sectors, or 400000 KB.
            if (CdrGetNextTrackInfo(m_nRecorder, &track) && (int)track.dwSize != kNoSuchTrack)
                nFree = (nCapacity - (int)track.dwStartSector) * 2;
        }
    } else if (nStatus == OV_DISC_CLOSED || nStatus == OV_DISC_NOT_WRITABLE) {
        nFree = 0;
    }
    CString strFree = "-";
    if (nFree >= 0) {
        CString strNumber;
        strNumber.Format("%d", nFree);
        strFree.Format(LoadToolText(IDS_DISC_INFO_FREE_KB), (LPCTSTR)strNumber);
    }
    SetDlgItemText(IDC_DISC_INFO_FREE, strFree);

    CString strSpeeds = "-";
    int nLowest = 0, nHighest = 0;
    // The speed range is queried for rewritable CDs only; everything else keeps the "-".
    if (Byte(66) && !IsDvd() && CdrGetRWInfo(m_nRecorder, &nLowest, &nHighest)) {
        if (nLowest == nHighest)
            strSpeeds.Format("x %d", nHighest);
        else
            strSpeeds.Format("x %d - x %d", nLowest, nHighest);
    }
    SetDlgItemText(IDC_DISC_INFO_RW_SPEEDS, strSpeeds);

    CString strCatalog;
    if (!IsDvd() && !IsDoubleDensity() && (m_dwReadCaps & OV_READCAP_MCN)) {
        BYTE reply[32] = {0};
        // Format 2 requests the media catalog number, which belongs to the whole disc, hence track
        // 0. A failed read leaves the field empty.
        if (CdrReadSUBCHANNEL(m_nRecorder, 1, 2, reply, kSubchannelReply, 0))
            strCatalog = SubchannelNumber(reply);
    }
    SetDlgItemText(IDC_DISC_INFO_CATALOG, strCatalog);

    FillTrackList();
}

void CDiscInfoDlg::FillTrackList()
{
    CListBox* pList = static_cast<CListBox*>(GetDlgItem(IDC_DISC_INFO_TRACKS));
    pList->ResetContent();
    DWORD dwFlags = 0;
    // Only the flags matter here; they start at 0 so that the test below has a defined value.
    CheckMediumWritable(m_nRecorder, m_disc, &dwFlags);
    int nFirst = Word(12), nLast = Word(16);
    // A blank disc reports the empty track that writing goes into as its track 1; it has no
    // track to show.
    const BOOL bBlank = Word(20) == OV_DISC_BLANK;
    if ((dwFlags & kMediumUnusable) != 0 || nFirst == -1 || nLast == -1 || bBlank) {
        GetDlgItem(IDC_DISC_INFO_SHOW_TRACK)->EnableWindow(FALSE);
        pList->EnableWindow(FALSE);
        // Walks the control IDs numerically, so the IDs from the first label to the second must be
        // consecutive and each must exist in the dialog.
        for (int nId = IDC_DISC_INFO_TRACK_LABEL; nId <= IDC_DISC_INFO_TRACK_LABEL2; ++nId)
            GetDlgItem(nId)->EnableWindow(FALSE);
        if (bBlank) {
            SetDlgItemText(IDC_DISC_INFO_TRACK_LABEL2, LoadToolText(IDS_DISC_INFO_BLANK));
            // The loop above has just disabled this label, so it is enabled again to make the
            // blank-disc notice readable.
            GetDlgItem(IDC_DISC_INFO_TRACK_LABEL2)->EnableWindow(TRUE);
        }
        return;
    }
    // Each entry is the plain track number, because OnShowTrack converts the selected text back
    // with atoi.
    for (int n = nFirst; n <= nLast; ++n) {
        CString strNumber;
        strNumber.Format("%d", n);
        pList->AddString(strNumber);
    }
}

BOOL CDiscInfoDlg::LookupTrack(int nTrack, _tagCdrTrackInfo& info, CString& strIsrc)
{
    strIsrc.Empty();
    // Tracks past the cache are read every time.
    TrackEntry scratch;
    memset(&scratch, 0, sizeof(scratch));
    BOOL bCached = nTrack >= 1 && nTrack <= kTrackCacheSize;
    // Track 1 uses slot 0 and track 512 slot 511. Working through a reference lets the code below
    // fill the cache or the scratch entry in the same way.
    TrackEntry& entry = bCached ? m_tracks[nTrack - 1] : scratch;
    // Remembered before bInfo changes, as the ISRC step below must know whether this call did the
    // reading.
    BOOL bFromCache = entry.bInfo;
    if (!bFromCache) {
        memset(&entry.info, 0, sizeof(entry.info));
        entry.info.dwTrackNumber = static_cast<uint32_t>(nTrack);
        // On failure bInfo stays FALSE, so a later call for this track asks the engine again.
        if (!CdrGetTrackInfo(m_nRecorder, &entry.info))
            return FALSE;
        entry.bInfo = TRUE;
    }
    info = entry.info;
    if (IsDvd())
        return TRUE;
    // The ISRC is requested only in the call that first reads the track. If that attempt fails it
    // is not repeated for a cached track, and the text stays empty.
    if (!entry.bIsrc && !bFromCache && !IsDoubleDensity() && (m_dwReadCaps & OV_READCAP_ISRC)) {
        BYTE reply[32] = {0};
        if (CdrReadSUBCHANNEL(m_nRecorder, 1, 3, reply, kSubchannelReply, nTrack)) {
            // The raw reply is cached, and SubchannelNumber checks its valid bit each time the
            // text is built.
            memcpy(entry.isrc, reply, sizeof(entry.isrc));
            entry.bIsrc = TRUE;
        }
    }
    if (entry.bIsrc)
        strIsrc = SubchannelNumber(entry.isrc);
    return TRUE;
}

CString CDiscInfoDlg::ModeText(const _tagCdrTrackInfo& info) const
{
    switch ((int)info.dwDataMode) {
    case -1: return LoadToolText(IDS_DISC_INFO_AUDIO);
    case 0: return "CD-ROM Mode 0";
    case 1: return "CD-ROM Mode 1";
    case 2: return "ISO Mode 2";
    default: return CString();
    }
}

CString CDiscInfoDlg::ControlText(const _tagCdrTrackInfo& info, int nBit) const
{
    // The control flags are the word at byte 16.
    return LoadToolText((info.dwBlank & (1u << nBit)) ? IDS_DISC_INFO_YES : IDS_DISC_INFO_NO);
}

int CDiscInfoDlg::StartAddress(const _tagCdrTrackInfo& info) const
{
    // DVD start sectors are shown 150 lower than the engine gives them, so a start of 150 appears
    // as 0. CD values pass unchanged.
    return (int)info.dwStartSector - (IsDvd() ? kDvdAddressOffset : 0);
}

CString CDiscInfoDlg::LengthText(const _tagCdrTrackInfo& info) const
{
    CString strNumber, text;
    strNumber.Format("%d", (int)info.dwTrackSize);
    text.Format(LoadToolText(IDS_DISC_INFO_BLOCKS), (LPCTSTR)strNumber);
    return text;
}

void CDiscInfoDlg::OnShowTrack()
{
    CWaitCursor wait;
    CListBox* pList = static_cast<CListBox*>(GetDlgItem(IDC_DISC_INFO_TRACKS));
    int nSel = pList->GetCurSel();
    // Nothing is selected, for instance because the list is empty.
    if (nSel == LB_ERR)
        return;
    CString strNumber;
    pList->GetText(nSel, strNumber);
    _tagCdrTrackInfo info;
    CString strIsrc;
    // If the lookup fails, the fields keep the texts they had before the click.
    if (!LookupTrack(atoi(strNumber), info, strIsrc))
        return;
    CString text;
    text.Format("%d", (int)info.dwSessionNumber);
    SetDlgItemText(IDC_DISC_INFO_SESSION, text);
    SetDlgItemText(IDC_DISC_INFO_MODE, IsDvd() ? CString("-") : ModeText(info));
    SetDlgItemText(IDC_DISC_INFO_CONTROL0, IsDvd() ? CString("-") : ControlText(info, 0));
    SetDlgItemText(IDC_DISC_INFO_CONTROL1, IsDvd() ? CString("-") : ControlText(info, 1));
    text.Format("%d", StartAddress(info));
    SetDlgItemText(IDC_DISC_INFO_START, text);
    SetDlgItemText(IDC_DISC_INFO_LENGTH, LengthText(info));
    SetDlgItemText(IDC_DISC_INFO_ISRC, IsDvd() ? CString("-") : strIsrc);
}

CString CDiscInfoDlg::ItemText(int nId) const
{
    CString text;
    GetDlgItemText(nId, text);
    return text;
}

CString CDiscInfoDlg::BuildTrackSections()
{
    // The order must match the values array below, since one index selects both the label and its
    // value.
    static const int kTrackLabels[7] = {IDC_DISC_INFO_SESSION_LABEL, IDC_DISC_INFO_MODE_LABEL,
                                        IDC_DISC_INFO_CONTROL0_LABEL, IDC_DISC_INFO_CONTROL1_LABEL,
                                        IDC_DISC_INFO_ISRC_LABEL, IDC_DISC_INFO_START_LABEL,
                                        IDC_DISC_INFO_LENGTH_LABEL};
    CString text;
    BOOL bFirst = TRUE;
    CListBox* pList = static_cast<CListBox*>(GetDlgItem(IDC_DISC_INFO_TRACKS));
    int nCount = pList->GetCount();
    for (int n = 1; n <= nCount; ++n) {
        MSG msg;
        // Handles waiting messages between tracks so that windows repaint during the slow reads.
        // BuildReport has disabled this dialog by then, so its buttons cannot start a second
        // operation from here.
        while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE)) {
            if (!::IsDialogMessage(m_hWnd, &msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessage(&msg);
            }
        }
        _tagCdrTrackInfo info;
        CString strIsrc;
        // Tracks without information get no section. The blank line is tied to bFirst rather than
        // to n, so a skipped track leaves no stray gap.
        if (!LookupTrack(n, info, strIsrc))
            continue;
        if (!bFirst)
            text += "\n";
        bFirst = FALSE;
        CString line;
        line.Format("%s %d\n", (LPCTSTR)LoadToolText(IDS_TOOLS_TRACK), n);
        text += line;
        CString values[7];
        values[0].Format("%d", (int)info.dwSessionNumber);
        values[1] = IsDvd() ? CString() : ModeText(info);
        values[2] = IsDvd() ? CString() : ControlText(info, 0);
        values[3] = IsDvd() ? CString() : ControlText(info, 1);
        values[4] = strIsrc;
        values[5].Format("%d", StartAddress(info));
        values[6] = LengthText(info);
        for (int i = 0; i < 7; ++i) {
            // Pads the label to 18 columns so that the colons line up; a longer label is not cut
            // and pushes its colon to the right.
            line.Format("  %-18s : ", (LPCTSTR)LabelStem(ItemText(kTrackLabels[i])));
            text += line + values[i] + "\n";
        }
    }
    return text;
}

CString CDiscInfoDlg::BuildReport()
{
    CString strCaption;
    GetWindowText(strCaption);
    CString text = FormatReportDate() + "\n\n" + Rule() + strCaption + "\n" + Rule();
    for (const int* pField : kDiscFields) {
        CString line;
        line.Format("%-18s : ", (LPCTSTR)LabelStem(ItemText(pField[0])));
        text += line + ItemText(pField[1]) + "\n";
    }
    text += Rule() + "\n\n";
    CListBox* pList = static_cast<CListBox*>(GetDlgItem(IDC_DISC_INFO_TRACKS));
    // The list is empty for blank, unusable and unread discs, and the report then ends after the
    // disc fields.
    if (pList->GetCount() > 0) {
        text += Rule() + ItemText(IDC_DISC_INFO_TRACK_HEADING) + "\n" + Rule();
        CBusyDlg busy;
        busy.Create(IDD_BUSY, this);
        busy.SetDlgItemText(IDC_BUSY_TEXT, LoadToolText(IDS_DISC_INFO_SAVING_TRACKS));
        EnableWindow(FALSE);
        text += BuildTrackSections();
        // Enabled before the busy window goes away; otherwise Windows could find this dialog still
        // disabled and activate another window.
        EnableWindow(TRUE);
        busy.DestroyWindow();
        text += Rule();
    }
    return text;
}

void CDiscInfoDlg::OnSave()
{
    CString strPath;
    if (!PromptSaveName("DiscInfo.txt", strPath))
        return;
    // The inner block ends the wait cursor before a message box appears.
    BOOL bWritten = FALSE;
    {
        CWaitCursor wait;
        // The report is complete before the file is opened, so an existing file is not truncated
        // until there is text to replace it.
        CString text = BuildReport();
        try {
            CStdioFile file(strPath, CFile::modeCreate | CFile::modeWrite | CFile::typeText);
            file.WriteString(text);
            // Closing inside the try block matters: a flush that fails here throws, and bWritten
            // stays FALSE.
            file.Close();
            bWritten = TRUE;
        } catch (CFileException* e) {
            // MFC throws file exceptions by pointer, and the handler has to release them.
            e->Delete();
        }
    }
    if (bWritten) {
        ShowMessage(IDS_TOOLS_SAVED, MB_ICONINFORMATION);
    } else {
        LibBeep();
        ShowMessage(IDS_TOOLS_SAVE_FAILED, MB_ICONEXCLAMATION);
    }
}
