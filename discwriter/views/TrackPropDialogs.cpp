/*
 * Property dialogs for a disc's CD-TEXT, an audio track and a track image, which show values from
 * a text block or a raw track header and write them back on OK. The text base class handles four
 * text fields in two pairs, the track base adds pauses, ISRC and flags, and the dialogs combine
 * these in OnInitDialog and OnOK. Input is checked before the member copies change, so a refused
 * field leaves the dialog open and the data as it was. What is shown and enabled depends on the
 * recorder, write mode and options in m_pState.
 */
#include <afxwin.h>

#include "TrackPropDialogs.h"

#include "LayoutAppState.h"
#include "LayoutHost.h"
#include "OvRecordField.h"

namespace {

// Byte offsets into a track header. The control byte holds flags: 1 pre-emphasis, 2 copy, 4 data
// track, 8 four-channel. The pauses are DWORD sector counts, and the ISRC takes the 12 bytes from
// 36 to 47 without a terminator.
const size_t kTrackControl = 8;
const size_t kTrackPause2 = 24;
const size_t kTrackPause = 28;
const size_t kTrackIsrc = 36;
const int kTextBuffer = 1024;

// Decimal digits only; FALSE for an empty text or anything else.
BOOL ParseNumber(const CString& strText, int* pnValue)
{
    // Blanks around the number are allowed: " 07 " gives 7. The result is written only on success.
    CString strTrimmed = strText;
    strTrimmed.Trim();
    // At most four digits, so the value stays within 9999 and cannot overflow.
    if (strTrimmed.IsEmpty() || strTrimmed.GetLength() > 4)
        return FALSE;
    int nValue = 0;
    for (int i = 0; i < strTrimmed.GetLength(); ++i) {
        if (strTrimmed[i] < '0' || strTrimmed[i] > '9')
            return FALSE;
        nValue = nValue * 10 + (strTrimmed[i] - '0');
    }
    *pnValue = nValue;
    return TRUE;
}

} // namespace

// The index is the same as in CCdTextBlock: 0 and 1 are the single-byte pair, 2 and 3 the
// double-byte pair. kLabels must keep this order, as the loops use one index for both.
const UINT CCdTextFields::kEdits[4] = {IDC_CDTEXT_TITLE, IDC_CDTEXT_PERFORMER, IDC_CDTEXT_TITLE2,
                                       IDC_CDTEXT_PERFORMER2};
const UINT CCdTextFields::kLabels[4] = {IDC_CDTEXT_TITLE_LABEL, IDC_CDTEXT_PERFORMER_LABEL,
                                        IDC_CDTEXT_TITLE2_LABEL, IDC_CDTEXT_PERFORMER2_LABEL};

// Returns the message to show, or 0 when the text may be stored; an empty text passes. Length and
// characters are judged before the kind of block, so their messages win.
UINT CCdTextFields::CheckText(const CString& strText, BOOL bDoubleByte, BOOL bJapanese)
{
    if (strText.IsEmpty())
        return 0;
    switch (CdTextCheckText(strText, strText.GetLength(), bDoubleByte)) {
    case OV_CDTEXT_TOO_LONG:
        return kCdtxTooLong;
    case OV_CDTEXT_BAD_CHARACTER:
        return kCdtxBadCharacter;
    default:
        break;
    }
    // With Japanese CD-TEXT each block takes its own kind of characters.
    if (bJapanese) {
        // Text that counts as wide is refused in the first block, and text that does not is
        // refused in the second.
        const BOOL bWide = CdTextIsSjisorHan(strText) != 0;
        if (!bDoubleByte && bWide)
            return kCdtxFirstBlockRefused;
        if (bDoubleByte && !bWide)
            return kCdtxSecondBlockRefused;
    }
    return 0;
}

CCdTextDialogBase::CCdTextDialogBase(UINT nTemplate, CWnd* pParent)
    : CDialog(nTemplate, pParent), m_pState(NULL), m_pHost(NULL)
{
}

BOOL CCdTextDialogBase::Japanese() const
{
    // Without a state the getters fall back to no Japanese CD-TEXT, no recorder and write mode 0,
    // so the dialogs can open without one.
    return m_pState != NULL && m_pState->m_bJapaneseCdText;
}

int CCdTextDialogBase::Recorder() const
{
    return m_pState != NULL ? m_pState->m_nRecorder : OV_NO_RECORDER;
}

int CCdTextDialogBase::WriteMode() const
{
    return m_pState != NULL ? m_pState->m_nWriteMode : 0;
}

BOOL CCdTextDialogBase::CdTextCapable() const
{
    // The recorder is asked only when there is one, and only the answer 1 counts as capable.
    return Recorder() != OV_NO_RECORDER && CdrGetCdTextCap(Recorder()) == 1;
}

CString CCdTextDialogBase::ItemText(UINT nControl) const
{
    // The buffer size includes the terminator, so at most 1023 characters come back. ReleaseBuffer
    // then sets the length from the terminator.
    CString strText;
    ::GetDlgItemTextA(m_hWnd, nControl, strText.GetBuffer(kTextBuffer), kTextBuffer);
    strText.ReleaseBuffer();
    return strText;
}

void CCdTextDialogBase::ShowItem(UINT nControl, BOOL bShow)
{
    HWND hItem = ::GetDlgItem(m_hWnd, nControl);
    // A control that the dialog's template lacks is skipped, so the shared code can serve
    // different templates.
    if (hItem != NULL)
        ::ShowWindow(hItem, bShow ? SW_SHOW : SW_HIDE);
}

void CCdTextDialogBase::EnableItem(UINT nControl, BOOL bEnable)
{
    HWND hItem = ::GetDlgItem(m_hWnd, nControl);
    if (hItem != NULL)
        ::EnableWindow(hItem, bEnable);
}

// Shows the message, then moves to the field and selects its text for retyping. Message 0 means no
// box, only the selection. The caller must still return FALSE to keep the dialog open.
void CCdTextDialogBase::Refuse(UINT nControl, UINT nMessage, LPCTSTR pszExtra)
{
    if (nMessage != 0 && m_pHost != NULL)
        m_pHost->ShowMessage(nMessage, MB_OK | MB_ICONEXCLAMATION, pszExtra);
    CWnd* pItem = GetDlgItem(nControl);
    if (pItem != NULL) {
        GotoDlgCtrl(pItem);
        pItem->SendMessage(EM_SETSEL, 0, -1);
    }
}

// Call it once per opened dialog: without Japanese CD-TEXT each call would shrink the window
// again.
void CCdTextDialogBase::ApplyCdTextType()
{
    // Without Japanese CD-TEXT only the single-byte pair exists.
    const BOOL bJapanese = Japanese();
    for (int i = 2; i < 4; ++i) {
        ShowItem(CCdTextFields::kEdits[i], bJapanese);
        ShowItem(CCdTextFields::kLabels[i], bJapanese);
        EnableItem(CCdTextFields::kEdits[i], bJapanese);
        EnableItem(CCdTextFields::kLabels[i], bJapanese);
    }
    if (!bJapanese) {
        CloseUpSecondPair();
        return;
    }
    if (m_pState == NULL)
        return;
    const int nType = m_pState->m_nCdTextType;
    // Type 1 leaves only the first pair open and type 2 only the second; with other values both
    // stay open. A closed pair is skipped by CheckCdText and StoreCdText, so its stored texts
    // stay.
    if (nType == 1) {
        for (int i = 2; i < 4; ++i) {
            EnableItem(CCdTextFields::kEdits[i], FALSE);
            EnableItem(CCdTextFields::kLabels[i], FALSE);
        }
        GotoDlgCtrl(GetDlgItem(IDC_CDTEXT_TITLE));
    } else if (nType == 2) {
        for (int i = 0; i < 2; ++i) {
            EnableItem(CCdTextFields::kEdits[i], FALSE);
            EnableItem(CCdTextFields::kLabels[i], FALSE);
        }
        GotoDlgCtrl(GetDlgItem(IDC_CDTEXT_TITLE2));
    }
}

void CCdTextDialogBase::CloseUpSecondPair()
{
    // The frame ends and the buttons stand where the hidden pair began.
    CWnd* pFirst = GetDlgItem(IDC_CDTEXT_TITLE);
    CWnd* pSecond = GetDlgItem(IDC_CDTEXT_TITLE2);
    if (pFirst == NULL || pSecond == NULL)
        return;
    CRect first, second;
    pFirst->GetWindowRect(&first);
    pSecond->GetWindowRect(&second);
    // The distance between the two title fields is the height one pair takes: tops at 100 and 160
    // move everything below up by 60.
    const int nShift = second.top - first.top;
    // Pairs side by side, or in the other order, leave no height to take away.
    if (nShift <= 0)
        return;
    CWnd* pFrame = GetDlgItem(IDC_CDTEXT_FRAME);
    if (pFrame != NULL) {
        CRect frame;
        pFrame->GetWindowRect(&frame);
        pFrame->SetWindowPos(NULL, 0, 0, frame.Width(), frame.Height() - nShift, SWP_NOMOVE | SWP_NOZORDER);
    }
    static const UINT kButtons[] = {IDOK, IDCANCEL};
    for (UINT nId : kButtons) {
        CWnd* pButton = GetDlgItem(nId);
        if (pButton == NULL)
            continue;
        CRect rect;
        pButton->GetWindowRect(&rect);
        // SetWindowPos places a child in its parent's client coordinates, while GetWindowRect
        // gives screen ones. The frame above only changes size, so it needs no conversion.
        ScreenToClient(&rect);
        pButton->SetWindowPos(NULL, rect.left, rect.top - nShift, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    CRect dialog;
    GetWindowRect(&dialog);
    SetWindowPos(NULL, 0, 0, dialog.Width(), dialog.Height() - nShift, SWP_NOMOVE | SWP_NOZORDER);
}

void CCdTextDialogBase::ShowCdText(const CCdTextBlock& texts)
{
    // Without Japanese CD-TEXT the second pair's texts are not shown; the hidden fields are not
    // stored either, so those texts survive an OK.
    const int nCount = Japanese() ? CCdTextBlock::kTextCount : 2;
    for (int i = 0; i < nCount; ++i)
        ::SetDlgItemTextA(m_hWnd, CCdTextFields::kEdits[i], texts.GetText(i));
}

// Looks only at fields the user can edit and stops at the first fault. StoreCdText skips fields by
// the same test, so what it stores has been checked here.
BOOL CCdTextDialogBase::CheckCdText()
{
    for (int i = 0; i < 4; ++i) {
        HWND hEdit = ::GetDlgItem(m_hWnd, CCdTextFields::kEdits[i]);
        if (hEdit == NULL || !::IsWindowEnabled(hEdit) || !::IsWindowVisible(hEdit))
            continue;
        CString strText = ItemText(CCdTextFields::kEdits[i]);
        UINT nMessage = CCdTextFields::CheckText(strText, i >= 2, Japanese());
        if (nMessage != 0) {
            // The refused text is added to the message only for a length or character fault. The
            // joined string is a temporary that lives until Refuse returns.
            Refuse(CCdTextFields::kEdits[i], nMessage,
                   nMessage == kCdtxTooLong || nMessage == kCdtxBadCharacter ? (LPCTSTR)(" (" + strText + ")") : NULL);
            return FALSE;
        }
    }
    return TRUE;
}

void CCdTextDialogBase::StoreCdText(CCdTextBlock& texts)
{
    for (int i = 0; i < CCdTextBlock::kTextCount; ++i) {
        HWND hEdit = ::GetDlgItem(m_hWnd, CCdTextFields::kEdits[i]);
        if (hEdit == NULL || !::IsWindowEnabled(hEdit) || !::IsWindowVisible(hEdit))
            continue;
        // Checked before: the text and its terminator fit.
        texts.SetText(i, ItemText(CCdTextFields::kEdits[i]));
    }
}

// ---------------------------------------------------------------------------------------------

CCdTextDiscDlg::CCdTextDiscDlg(CWnd* pParent) : CCdTextDialogBase(IDD_CDTEXT_DISC, pParent) {}

// With write mode 0 the dialog stays as the template has it. Otherwise the texts are filled in
// only for a recorder that can write CD-TEXT, and the pairs are arranged in either case.
BOOL CCdTextDiscDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (WriteMode() == 0)
        return TRUE;
    if (CdTextCapable())
        ShowCdText(m_texts);
    ApplyCdTextType();
    return TRUE;
}

void CCdTextDiscDlg::OnOK()
{
    // Nothing is stored until all open fields pass, so m_texts never holds a half-accepted set.
    if (!CheckCdText())
        return;
    StoreCdText(m_texts);
    CDialog::OnOK();
}

// ---------------------------------------------------------------------------------------------

CTrackPropDialogBase::CTrackPropDialogBase(UINT nTemplate, CWnd* pParent)
    : CCdTextDialogBase(nTemplate, pParent)
{
    // A zeroed header shows as no pause, no flags and an empty ISRC.
    memset(m_header, 0, sizeof(m_header));
}

// The minute, second and frame fields must have consecutive control IDs starting at nFirst;
// ReadTime expects the same.
void CTrackPropDialogBase::ShowTime(UINT nFirst, DWORD dwSectors)
{
    CString strValue;
    // A second has 75 sectors and a minute 4500. 10000 sectors give 2 minutes, 133 % 60 = 13
    // seconds and 25 frames, shown as 02, 13, 25.
    const DWORD dwParts[3] = {dwSectors / 4500, (dwSectors / 75) % 60, dwSectors % 75};
    for (int i = 0; i < 3; ++i) {
        strValue.Format("%02d", (int)dwParts[i]);
        ::SetDlgItemTextA(m_hWnd, nFirst + i, strValue);
    }
}

BOOL CTrackPropDialogBase::ReadTime(UINT nFirst, DWORD* pdwSectors)
{
    // Minutes up to 80 (a disc holds no more), seconds 0-59, frames 0-74. Minutes 81-99 get
    // their message; any other fault only selects the field.
    static const int kLimits[3] = {80, 59, 74};
    int nParts[3] = {};
    for (int i = 0; i < 3; ++i) {
        const BOOL bNumber = ParseNumber(ItemText(nFirst + i), &nParts[i]);
        // An entry of 85 minutes gets the message, while 120 minutes, 60 seconds or an empty field
        // is only selected. *pdwSectors is written after all three parts pass, so a refusal leaves
        // it alone.
        if (!bNumber || nParts[i] > kLimits[i]) {
            Refuse(nFirst + i, bNumber && i == 0 && nParts[i] <= 99 ? kCdtxTimeRange : 0);
            return FALSE;
        }
    }
    *pdwSectors = (DWORD)nParts[0] * 4500 + (DWORD)nParts[1] * 75 + (DWORD)nParts[2];
    return TRUE;
}

// Later steps override earlier ones: the write mode may enable a control that the recorder's
// capabilities or the detail option then disable. Keep this order.
void CTrackPropDialogBase::InitTrackFields(const BYTE* pHeader, BOOL bDetail)
{
    CheckDlgButton(IDC_PROP_COPY, (pHeader[kTrackControl] & 2) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_PROP_PREEMPHASIS, (pHeader[kTrackControl] & 1) ? BST_CHECKED : BST_UNCHECKED);
    ShowTime(IDC_PROP_PAUSE_MIN, GetRecordDword(pHeader, kTrackPause));
    static const UINT kPause2[] = {IDC_PROP_PAUSE2_LABEL, IDC_PROP_PAUSE2_SEC_LABEL, IDC_PROP_PAUSE2_FRAME_LABEL,
                                   IDC_PROP_PAUSE2_MIN,   IDC_PROP_PAUSE2_SEC,       IDC_PROP_PAUSE2_FRAME};
    if (WriteMode() != 0) {
        // One byte more than the ISRC, all zero, so the copied 12 characters are terminated.
        char szIsrc[13] = {};
        memcpy(szIsrc, pHeader + kTrackIsrc, 12);
        ::SetDlgItemTextA(m_hWnd, IDC_PROP_ISRC, szIsrc);
        SendDlgItemMessage(IDC_PROP_ISRC, EM_LIMITTEXT, 12);
        ShowTime(IDC_PROP_PAUSE2_MIN, GetRecordDword(pHeader, kTrackPause2));
        for (UINT nId : kPause2)
            EnableItem(nId, TRUE);
        EnableItem(IDC_PROP_PREEMPHASIS, TRUE);
    } else {
        for (UINT nId : kPause2)
            ShowItem(nId, FALSE);
        EnableItem(IDC_PROP_ISRC_LABEL, FALSE);
        ::SetDlgItemTextA(m_hWnd, IDC_PROP_ISRC, "");
        EnableItem(IDC_PROP_ISRC, FALSE);
    }
    const int nRecorder = Recorder();
    // Turned off and unchecked, so ReadTrackFields clears the bit in the header on OK. The copy
    // box below works the same way.
    if (nRecorder == OV_NO_RECORDER || !CdrPreEmphasisCap(nRecorder, WriteMode())) {
        CheckDlgButton(IDC_PROP_PREEMPHASIS, BST_UNCHECKED);
        EnableItem(IDC_PROP_PREEMPHASIS, FALSE);
    }
    if (nRecorder == OV_NO_RECORDER || !CdrCopyPermitCap(nRecorder, WriteMode())) {
        CheckDlgButton(IDC_PROP_COPY, BST_UNCHECKED);
        EnableItem(IDC_PROP_COPY, FALSE);
    }
    // Without details the flags are cleared, but the ISRC field keeps its text and ReadTrackFields
    // still reads it, so a valid ISRC is kept.
    if (!bDetail) {
        CheckDlgButton(IDC_PROP_COPY, BST_UNCHECKED);
        CheckDlgButton(IDC_PROP_PREEMPHASIS, BST_UNCHECKED);
        EnableItem(IDC_PROP_COPY, FALSE);
        EnableItem(IDC_PROP_PREEMPHASIS, FALSE);
        EnableItem(IDC_PROP_ISRC_LABEL, FALSE);
        EnableItem(IDC_PROP_ISRC, FALSE);
    }
}

// Reads and checks everything before the first write to pHeader, so on FALSE the header is
// unchanged.
BOOL CTrackPropDialogBase::ReadTrackFields(BYTE* pHeader)
{
    DWORD dwPause = 0;
    if (!ReadTime(IDC_PROP_PAUSE_MIN, &dwPause))
        return FALSE;
    // Stays all zero, and so clears the ISRC, when the field is empty or the write mode is 0. The
    // second pause below starts from the header's value instead, so write mode 0 keeps it.
    BYTE isrc[12] = {};
    DWORD dwPause2 = GetRecordDword(pHeader, kTrackPause2);
    if (WriteMode() != 0) {
        CString strIsrc = ItemText(IDC_PROP_ISRC);
        if (!strIsrc.IsEmpty()) {
            BOOL bValid = strIsrc.GetLength() == 12;
            for (int i = 0; bValid && i < 12; ++i) {
                const char c = strIsrc[i];
                // Five letters or digits, then seven digits: abcde1234567 passes and is stored in
                // capitals, abcdef123456 fails at the sixth character.
                bValid = i < 5 ? ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
                               : (c >= '0' && c <= '9');
            }
            if (!bValid) {
                Refuse(IDC_PROP_ISRC, kCdtxIsrcFault);
                return FALSE;
            }
            strIsrc.MakeUpper();
            memcpy(isrc, (LPCSTR)strIsrc, 12);
        }
        if (!ReadTime(IDC_PROP_PAUSE2_MIN, &dwPause2))
            return FALSE;
    }
    memcpy(pHeader + kTrackIsrc, isrc, sizeof(isrc));
    PutRecordDword(pHeader, kTrackPause2, dwPause2);
    PutRecordDword(pHeader, kTrackPause, dwPause);
    BYTE& control = pHeader[kTrackControl];
    // Only the two lowest bits are replaced. A control byte of 0x0D with just the copy box checked
    // becomes 0x0C | 2 = 0x0E, so the data and four-channel bits survive.
    control = (BYTE)((control & ~3) | (IsDlgButtonChecked(IDC_PROP_COPY) ? 2 : 0) |
                     (IsDlgButtonChecked(IDC_PROP_PREEMPHASIS) ? 1 : 0));
    return TRUE;
}

// ---------------------------------------------------------------------------------------------

CAudioTrackPropDlg::CAudioTrackPropDlg(CWnd* pParent) : CTrackPropDialogBase(IDD_TRACK_AUDIO_PROP, pParent) {}

BOOL CAudioTrackPropDlg::CdTextEditable() const
{
    // CdTextCapable comes first, so the write mode question is not asked without a recorder.
    return CdTextCapable() && DiscMgrGetbCdTextEditable(Recorder(), WriteMode()) == 1;
}

BOOL CAudioTrackPropDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Without a state the details count as on.
    InitTrackFields(m_header, m_pState == NULL || m_pState->m_nDetailOption != 0);
    if (CdTextEditable()) {
        ShowCdText(CCdTextBlock::FromTrackHeader(m_header));
        ApplyCdTextType();
        return TRUE;
    }
    // No CD-TEXT: its controls go and the buttons move up to the frame's place.
    for (int i = 0; i < 4; ++i) {
        EnableItem(CCdTextFields::kEdits[i], FALSE);
        ShowItem(CCdTextFields::kEdits[i], FALSE);
        EnableItem(CCdTextFields::kLabels[i], FALSE);
        ShowItem(CCdTextFields::kLabels[i], FALSE);
    }
    CWnd* pFrame = GetDlgItem(IDC_CDTEXT_FRAME);
    CWnd* pOk = GetDlgItem(IDOK);
    CWnd* pCancel = GetDlgItem(IDCANCEL);
    if (pFrame != NULL && pOk != NULL && pCancel != NULL) {
        CRect frame, ok, cancel, dialog;
        pFrame->GetWindowRect(&frame);
        pOk->GetWindowRect(&ok);
        pCancel->GetWindowRect(&cancel);
        ScreenToClient(&frame);
        ScreenToClient(&ok);
        ScreenToClient(&cancel);
        // The buttons take the frame's top: with OK at 210 and the frame at 90, both buttons rise
        // and the dialog shrinks by 120.
        const int nShift = ok.top - frame.top;
        pFrame->ShowWindow(SW_HIDE);
        if (nShift > 0) {
            pOk->SetWindowPos(NULL, ok.left, ok.top - nShift, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
            pCancel->SetWindowPos(NULL, cancel.left, cancel.top - nShift, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
            GetWindowRect(&dialog);
            SetWindowPos(NULL, 0, 0, dialog.Width(), dialog.Height() - nShift, SWP_NOMOVE | SWP_NOZORDER);
        }
    }
    return TRUE;
}

void CAudioTrackPropDlg::OnOK()
{
    // Edits go into a local copy, so a fault in the CD-TEXT also discards the track fields already
    // read. m_header must be as large as this array, since the copies run both ways.
    BYTE header[OV_TRACK_HEADER_SIZE];
    memcpy(header, m_header, sizeof(header));
    if (!ReadTrackFields(header))
        return;
    if (CdTextEditable()) {
        if (!CheckCdText())
            return;
        // Starts from the header's own texts, so fields that StoreCdText skips keep what they had.
        CCdTextBlock texts = CCdTextBlock::FromTrackHeader(header);
        StoreCdText(texts);
        texts.StoreInTrackHeader(header);
    }
    memcpy(m_header, header, sizeof(m_header));
    CDialog::OnOK();
}

// ---------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CTrackImagePropDlg, CDialog)
    ON_CBN_SELENDOK(IDC_PROP_IMAGE_KIND, OnKindChosen)
END_MESSAGE_MAP()

CTrackImagePropDlg::CTrackImagePropDlg(CWnd* pParent) : CTrackPropDialogBase(IDD_TRACK_IMAGE_PROP, pParent)
{
    memset(m_element, 0, sizeof(m_element));
}

BOOL CTrackImagePropDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const BYTE* header = m_header;
    if (m_pHost != NULL) {
        // Added in the order of their numbers, so that a text's position in the box is the kind
        // stored in the element's first DWORD.
        for (UINT nText = 0; nText < kImageKindCount; ++nText)
            SendDlgItemMessage(IDC_PROP_IMAGE_KIND, CB_ADDSTRING, 0,
                               (LPARAM)(LPCSTR)m_pHost->LoadText(kCdtxImageKinds + nText));
    }
    const DWORD dwKind = GetRecordDword(m_element, 0);
    // A stored kind beyond the list is shown as kind 0.
    SendDlgItemMessage(IDC_PROP_IMAGE_KIND, CB_SETCURSEL, dwKind < kImageKindCount ? dwKind : 0);
    CheckDlgButton(IDC_PROP_FOUR_CHANNEL, (header[kTrackControl] & 8) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_PROP_DATA_TRACK, (header[kTrackControl] & 4) ? BST_CHECKED : BST_UNCHECKED);
    const BOOL bDetail = m_pState == NULL || m_pState->m_nDetailOption != 0;
    // Sets the copy and pre-emphasis boxes; the other two flags exist only in this dialog and are
    // handled here.
    InitTrackFields(header, bDetail);
    if (!bDetail) {
        CheckDlgButton(IDC_PROP_FOUR_CHANNEL, BST_UNCHECKED);
        EnableItem(IDC_PROP_FOUR_CHANNEL, FALSE);
    }
    return TRUE;
}

void CTrackImagePropDlg::OnKindChosen()
{
    const LRESULT nKind = SendDlgItemMessage(IDC_PROP_IMAGE_KIND, CB_GETCURSEL);
    // Kind 1 clears the data track box and every other choice checks it. Setting the selection
    // from code sends no notice, so opening the dialog keeps the header's own flag.
    CheckDlgButton(IDC_PROP_DATA_TRACK, nKind != 1 ? BST_CHECKED : BST_UNCHECKED);
}

void CTrackImagePropDlg::OnOK()
{
    BYTE header[OV_TRACK_HEADER_SIZE];
    memcpy(header, m_header, sizeof(header));
    if (!ReadTrackFields(header))
        return;
    LRESULT nKind = SendDlgItemMessage(IDC_PROP_IMAGE_KIND, CB_GETCURSEL);
    // CB_GETCURSEL gives -1 when nothing is selected, which is stored as kind 0.
    if (nKind < 0 || nKind >= (LRESULT)kImageKindCount)
        nKind = 0;
    // Written only after ReadTrackFields has passed, so a refused field leaves the element
    // unchanged too.
    PutRecordDword(m_element, 0, (DWORD)nKind);
    BYTE& control = header[kTrackControl];
    // Replaces only bits 4 and 8 and keeps the two that ReadTrackFields has just set: 0x02 with
    // the data box checked becomes 0x06.
    control = (BYTE)((control & ~0x0C) | (IsDlgButtonChecked(IDC_PROP_FOUR_CHANNEL) ? 8 : 0) |
                     (IsDlgButtonChecked(IDC_PROP_DATA_TRACK) ? 4 : 0));
    memcpy(m_header, header, sizeof(m_header));
    CDialog::OnOK();
}
