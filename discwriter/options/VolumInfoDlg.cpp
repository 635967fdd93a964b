/*
 * Edits the identifiers, dates and file references of an ISO 9660 volume header, held in the
 * caller's buffer, through a property sheet of five pages. RunVolumeInfoSheet attaches buffer and
 * host to the pages, runs the sheet and writes the dates after OK. The pages share the one buffer
 * and write their text fields into it as soon as a field or page is left or a file is chosen, so
 * those edits are there before the sheet closes. Date values alone wait in the date page's array.
 * Attach has to come before DoModal, because the pages use the buffer and host without testing
 * them.
 */
#include <afxwin.h>
#include <afxdlgs.h>

#include "VolumInfoDlg.h"

#include "OptionPage.h"
#include "OptionsIds.h"
#include "OptionsTexts.h"

#include <mbstring.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <algorithm>

namespace {

// The four arrays of a page run in parallel: one index gives the control, buffer offset, field
// size and identifier class of the same field. A reordering must be made in all four.
const int kPg1Ids[3] = {IDC_VOLUME_ID, IDC_VOLUME_SYSTEM_ID, IDC_VOLUME_SET_ID};
const int kPg1Offsets[3] = {kIsoVolumeId, kIsoSystemId, kIsoVolumeSetId};
const int kPg1Sizes[3] = {kIsoVolumeIdSize, kIsoSystemIdSize, kIsoVolumeSetIdSize};
const int kPg1Classes[3] = {1, 0, 1};
const int kPg2Ids[3] = {IDC_VOLUME_PUBLISHER, IDC_VOLUME_PREPARER, IDC_VOLUME_APPLICATION};
const int kPg2Offsets[3] = {kIsoPublisher, kIsoPreparer, kIsoApplication};
const int kPg2Sizes[3] = {kIsoLongIdSize, kIsoLongIdSize, kIsoLongIdSize};
const int kPg2Classes[3] = {0, 0, 0};
const int kPg3Ids[3] = {IDC_VOLUME_COPYRIGHT, IDC_VOLUME_ABSTRACT, IDC_VOLUME_BIBLIO};
const int kPg3Offsets[3] = {kIsoCopyright, kIsoAbstract, kIsoBiblio};
const int kPg3Sizes[3] = {kIsoFileIdSize, kIsoFileIdSize, kIsoFileIdSize};
const int kPg3Classes[3] = {2, 2, 2};

// Date controls by date (creation, modification, effective, expiration) and part.
const int kDateIds[4][6] = {{1013, 1014, 1021, 1022, 1023, 1024},
                            {1026, 1027, 1028, 1029, 1030, 1031},
                            {1032, 1033, 1034, 1035, 1036, 1037},
                            {1038, 1039, 1040, 1041, 1042, 1043}};
const int kDateOffsets[4] = {kIsoCreationDate, kIsoModificationDate, kIsoEffectiveDate, kIsoExpirationDate};
// Upper limits for year, month, day, hour, minute and second, in the order of the columns of
// kDateIds.
const int kDateMaximum[6] = {9999, 12, 31, 23, 59, 59};

// Builds an MFC filter string from the button's own caption, so the text follows the language of
// the dialog resource: a caption "File" gives "File (*.*) |*.* ||".
CString FileFilterOf(CWnd* pButton)
{
    CString strCaption;
    if (pButton != NULL)
        pButton->GetWindowText(strCaption);
    return strCaption + " (*.*) |*.* ||";
}

} // namespace

// ---- Page ground ----

CVolumInfoPage::CVolumInfoPage(UINT nIDTemplate)
    : CPropertyPage(nIDTemplate), m_pHeader(NULL), m_pHost(NULL), m_nFileSystemType(0), m_bJapanese(FALSE)
{
}

// nSize includes a terminator, so at most nSize - 1 characters are read, and fewer if a zero byte
// comes earlier. A completely filled field without a zero is therefore still read within its
// bounds.
CString CVolumInfoPage::GetField(int nOffset, int nSize) const
{
    const char* pField = (const char*)m_pHeader + nOffset;
    return CString(pField, (int)strnlen(pField, nSize - 1));
}

// The field is zeroed first so that a shorter text leaves no tail of the old one. At most nSize -
// 1 bytes are copied, which keeps a terminating zero in the last byte. The character count serves
// as a byte count, which holds for a build with char strings.
void CVolumInfoPage::SetField(int nOffset, int nSize, const CString& strText)
{
    char* pField = (char*)m_pHeader + nOffset;
    memset(pField, 0, nSize);
    memcpy(pField, (LPCTSTR)strText, std::min(strText.GetLength(), nSize - 1));
}

void CVolumInfoPage::SelectField(int nId)
{
    if (CWnd* pEdit = GetDlgItem(nId)) {
        pEdit->SendMessage(EM_SETSEL, 0, -1);
        pEdit->SetFocus();
    }
}

// The Japanese hint is put together from several texts in the given order; other languages have
// one complete text.
void CVolumInfoPage::ShowHint(std::initializer_list<UINT> japanese, UINT nOther)
{
    CString strHint;
    if (m_bJapanese) {
        for (UINT nId : japanese)
            strHint += COptionPage::LoadText(nId);
    } else {
        strHint = COptionPage::LoadText(nOther);
    }
    SetDlgItemText(IDC_VOLUME_HINT, strHint);
}

void CVolumInfoPage::ClearHint()
{
    SetDlgItemText(IDC_VOLUME_HINT, "");
}

// The message box takes the focus while it is open, so the field is selected after it has closed,
// ready for retyping.
void CVolumInfoPage::Refuse(int nId, UINT nMessage)
{
    COptionPage::ShowMessage(nMessage, MB_ICONEXCLAMATION);
    SelectField(nId);
}

// ---- Identifier pages ----

CVolumInfoIdPage::CVolumInfoIdPage(UINT nIDTemplate, const int* pIds, const int* pOffsets, const int* pSizes,
                                   const int* pClasses)
    : CVolumInfoPage(nIDTemplate)
{
    for (int i = 0; i < 3; ++i) {
        m_ids[i] = pIds[i];
        m_offsets[i] = pOffsets[i];
        m_sizes[i] = pSizes[i];
        m_classes[i] = pClasses[i];
    }
}

BOOL CVolumInfoIdPage::OnInitDialog()
{
    CVolumInfoPage::OnInitDialog();
    for (int i = 0; i < 3; ++i) {
        CString strText = GetField(m_offsets[i], m_sizes[i]);
        // ISO 9660 identifiers are padded with spaces; the padding is removed so that the user can
        // type at the end of the text.
        strText.TrimRight(' ');
        SetDlgItemText(m_ids[i], strText);
        SendDlgItemMessage(m_ids[i], EM_LIMITTEXT, m_sizes[i] - 1);
    }
    if (CWnd* pFirst = GetDlgItem(m_ids[0]))
        pFirst->SetFocus();
    // FALSE tells the dialog manager that the focus was set here; with TRUE it would move it to
    // its own default control.
    return FALSE;
}

// Returns 0 for an accepted text or the ID of the message to show. The text is stored before it is
// checked, so a refused identifier is already in the buffer while the user corrects it.
// File-system types that are not ISO skip the identifier check.
UINT CVolumInfoIdPage::StoreAndCheck(int nIndex)
{
    CString strText;
    GetDlgItemText(m_ids[nIndex], strText);
    // EM_LIMITTEXT restricts typing only, and OnChooseFile can put a longer name into the control,
    // so the text is cut here as well.
    strText = strText.Left(m_sizes[nIndex] - 1);
    SetField(m_offsets[nIndex], m_sizes[nIndex], strText);
    if (IsIsoType() && !m_pHost->CheckPvdId(strText, m_sizes[nIndex] - 1, m_classes[nIndex]))
        return kOtxIdentifierInvalid;
    return 0;
}

// The framework calls this when the page is left or OK is pressed, and FALSE keeps the page open.
// The loop ends at the first refused field, so the fields after it are not stored in that pass.
BOOL CVolumInfoIdPage::OnKillActive()
{
    for (int i = 0; i < 3; ++i) {
        if (UINT nMessage = StoreAndCheck(i)) {
            Refuse(m_ids[i], nMessage);
            return FALSE;
        }
    }
    return CVolumInfoPage::OnKillActive();
}

CVolumInfoPg1::CVolumInfoPg1()
    : CVolumInfoIdPage(IDD_VOLUME_PAGE_IDS, kPg1Ids, kPg1Offsets, kPg1Sizes, kPg1Classes)
{
}

// The handlers reach the system ID field only if its control ID lies between the two IDs that
// bound the range.
BEGIN_MESSAGE_MAP(CVolumInfoPg1, CVolumInfoIdPage)
    ON_CONTROL_RANGE(EN_SETFOCUS, IDC_VOLUME_ID, IDC_VOLUME_SET_ID, OnSetFocusField)
    ON_CONTROL_RANGE(EN_KILLFOCUS, IDC_VOLUME_ID, IDC_VOLUME_SET_ID, OnKillFocusField)
END_MESSAGE_MAP()

BOOL CVolumInfoPg1::OnKillActive()
{
    // The volume ID has rules of its own, so it is stored and checked here and not through
    // StoreAndCheck.
    CString strVolume;
    GetDlgItemText(IDC_VOLUME_ID, strVolume);
    strVolume = strVolume.Left(kIsoVolumeIdSize - 1);
    SetField(kIsoVolumeId, kIsoVolumeIdSize, strVolume);
    UINT nMessage = 0;
    // An empty name is refused for every file-system type. ISO types then get the identifier
    // check, the others the label check, and type 5 also a length limit. That limit counts
    // characters, not bytes: 16 double-byte characters (32 bytes) pass it, while 17 single-byte
    // ones are refused.
    if (strVolume.IsEmpty())
        nMessage = kOtxVolumeIdEmpty;
    else if (IsIsoType())
        nMessage = m_pHost->CheckPvdId(strVolume, 32, 1) ? 0 : kOtxIdentifierInvalid;
    else if (!m_pHost->IsValidVolumeLabel(strVolume))
        nMessage = kOtxVolumeLabelInvalid;
    else if (m_nFileSystemType == 5 && _mbslen((const unsigned char*)(LPCTSTR)strVolume) > 16)
        nMessage = kOtxJolietLabelTooLong;
    if (nMessage != 0) {
        Refuse(IDC_VOLUME_ID, nMessage);
        return FALSE;
    }
    // Starts at 1 because index 0, the volume ID, was handled above.
    for (int i = 1; i < 3; ++i) {
        if (UINT nFault = StoreAndCheck(i)) {
            Refuse(m_ids[i], nFault);
            return FALSE;
        }
    }
    // Skips the override in CVolumInfoIdPage, which would store and check all three fields a
    // second time.
    return CVolumInfoPage::OnKillActive();
}

void CVolumInfoPg1::OnSetFocusField(UINT nId)
{
    if (nId == IDC_VOLUME_SYSTEM_ID)
        ShowHint({kOtxHintDCharsJa, kOtxHintLengthJa, kOtxHintSystemJa}, kOtxHintSystem);
    else if (nId == IDC_VOLUME_ID)
        ShowHint({kOtxHintDCharsJa, kOtxHintLengthJa, kOtxHintVolumeJa}, kOtxHintVolume);
    else
        ShowHint({kOtxHintACharsJa, kOtxHintLengthJa, kOtxHintVolumeJa}, kOtxHintVolumeSet);
}

void CVolumInfoPg1::OnKillFocusField(UINT)
{
    ClearHint();
}

CVolumInfoPg2::CVolumInfoPg2()
    : CVolumInfoIdPage(IDD_VOLUME_PAGE_PREPARER, kPg2Ids, kPg2Offsets, kPg2Sizes, kPg2Classes)
{
}

BEGIN_MESSAGE_MAP(CVolumInfoPg2, CVolumInfoIdPage)
    ON_CONTROL_RANGE(EN_SETFOCUS, IDC_VOLUME_PUBLISHER, IDC_VOLUME_APPLICATION, OnSetFocusField)
    ON_CONTROL_RANGE(EN_KILLFOCUS, IDC_VOLUME_PUBLISHER, IDC_VOLUME_APPLICATION, OnKillFocusField)
END_MESSAGE_MAP()

void CVolumInfoPg2::OnSetFocusField(UINT)
{
    ShowHint({kOtxHintACharsJa, kOtxHintLengthJa, kOtxHintSystemJa}, kOtxHintPreparer);
}

void CVolumInfoPg2::OnKillFocusField(UINT)
{
    ClearHint();
}

CVolumInfoPg3::CVolumInfoPg3()
    : CVolumInfoIdPage(IDD_VOLUME_PAGE_FILES, kPg3Ids, kPg3Offsets, kPg3Sizes, kPg3Classes)
{
}

BEGIN_MESSAGE_MAP(CVolumInfoPg3, CVolumInfoIdPage)
    ON_CONTROL_RANGE(EN_SETFOCUS, IDC_VOLUME_COPYRIGHT, IDC_VOLUME_BIBLIO, OnSetFocusField)
    ON_CONTROL_RANGE(EN_KILLFOCUS, IDC_VOLUME_COPYRIGHT, IDC_VOLUME_BIBLIO, OnKillFocusField)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_VOLUME_COPYRIGHT_BROWSE, IDC_VOLUME_BIBLIO_BROWSE, OnChooseFile)
END_MESSAGE_MAP()

void CVolumInfoPg3::OnSetFocusField(UINT)
{
    ShowHint({kOtxHintFileJa, kOtxHintLengthJa, kOtxHintFileNameJa}, kOtxHintFiles);
}

void CVolumInfoPg3::OnKillFocusField(UINT)
{
    ClearHint();
}

void CVolumInfoPg3::OnChooseFile(UINT nId)
{
    // The button's distance from the first browse button serves as the field index, so the browse
    // buttons need consecutive IDs in the order of kPg3Ids.
    const int nIndex = nId - IDC_VOLUME_COPYRIGHT_BROWSE;
    CString strPath;
    if (!m_pHost->ChooseFile(this, FileFilterOf(GetDlgItem(nId)), "*.*", OFN_HIDEREADONLY, strPath))
        return;
    // Only name and extension are kept, since these identifiers name a file without its folder:
    // "C:\docs\copy.txt" becomes "copy.txt".
    char szName[_MAX_FNAME] = "";
    char szExt[_MAX_EXT] = "";
    _splitpath(strPath, NULL, NULL, szName, szExt);
    CString strName = CString(szName) + szExt;
    SetDlgItemText(m_ids[nIndex], strName);
    // The buffer gets the cut name at once, but the identifier check runs only when the page is
    // left.
    SetField(m_offsets[nIndex], m_sizes[nIndex], strName.Left(m_sizes[nIndex] - 1));
}

// ---- Dates ----

CVolumInfoPg4::CVolumInfoPg4()
    : CVolumInfoPage(IDD_VOLUME_PAGE_DATES)
{
    // Gives the array defined values from the start, as LoadDates needs a header that is attached
    // later.
    SetDatesToNow();
}

void CVolumInfoPg4::DoDataExchange(CDataExchange* pDX)
{
    CVolumInfoPage::DoDataExchange(pDX);
    for (int nDate = 0; nDate < 4; ++nDate) {
        for (int nPart = 0; nPart < 6; ++nPart) {
            DDX_Text(pDX, kDateIds[nDate][nPart], m_dates[nDate][nPart]);
            // The minimum is 0 for month and day too, because a date that is not specified
            // consists of zeros and must pass.
            DDV_MinMaxInt(pDX, m_dates[nDate][nPart], 0, kDateMaximum[nPart]);
        }
    }
}

BEGIN_MESSAGE_MAP(CVolumInfoPg4, CVolumInfoPage)
    ON_BN_CLICKED(IDC_VOLUME_AUTO_DATES, OnAutoDates)
END_MESSAGE_MAP()

void CVolumInfoPg4::SetDatesToNow()
{
    // Creation and modification get the current local time. Effective and expiration dates become
    // all zeros, which WriteDates stores as a date that is not specified.
    SYSTEMTIME now;
    GetLocalTime(&now);
    const int parts[6] = {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
    for (int nPart = 0; nPart < 6; ++nPart) {
        m_dates[0][nPart] = parts[nPart];
        m_dates[1][nPart] = parts[nPart];
        m_dates[2][nPart] = 0;
        m_dates[3][nPart] = 0;
    }
}

void CVolumInfoPg4::EnableDateControls(BOOL bEnable)
{
    for (int nDate = 0; nDate < 4; ++nDate) {
        for (int nPart = 0; nPart < 6; ++nPart) {
            if (CWnd* pItem = GetDlgItem(kDateIds[nDate][nPart]))
                pItem->EnableWindow(bEnable);
        }
    }
    // The labels are found by walking an ID range; numbers without a control are passed over.
    for (int nId = IDC_VOLUME_DATE_LABEL_FIRST; nId <= IDC_VOLUME_DATE_LABEL_LAST; ++nId) {
        if (CWnd* pItem = GetDlgItem(nId))
            pItem->EnableWindow(bEnable);
    }
}

// Works on the buffer and m_dates only, not on controls, so Attach can call it before the page has
// a window.
void CVolumInfoPg4::LoadDates()
{
    if (*(const int*)(m_pHeader + kIsoAutoDates) != 0) {
        SetDatesToNow();
        return;
    }
    for (int nDate = 0; nDate < 4; ++nDate) {
        CString strDigits = GetField(kDateOffsets[nDate], kIsoDateSize);
        int* d = m_dates[nDate];
        // sscanf leaves the parts it cannot convert untouched. Clearing them first turns an empty
        // or short field into zeros instead of keeping earlier values.
        d[0] = d[1] = d[2] = d[3] = d[4] = d[5] = 0;
        // The first 14 digits hold the date and time: "2024031509304500" gives 2024, 3, 15, 9, 30,
        // 45. The hundredths and the zone byte are not read.
        sscanf(strDigits.Left(14), "%04d%02d%02d%02d%02d%02d", &d[0], &d[1], &d[2], &d[3], &d[4], &d[5]);
    }
}

BOOL CVolumInfoPg4::OnInitDialog()
{
    // Must come before the base call, which transfers m_dates into the controls.
    LoadDates();
    CVolumInfoPage::OnInitDialog();
    const BOOL bAuto = *(const int*)(m_pHeader + kIsoAutoDates) != 0;
    CheckDlgButton(IDC_VOLUME_AUTO_DATES, bAuto ? BST_CHECKED : BST_UNCHECKED);
    EnableDateControls(!bAuto);
    return TRUE;
}

void CVolumInfoPg4::OnAutoDates()
{
    // The flag goes straight into the buffer, unlike the date values, which are written after OK.
    int* pFlag = (int*)(m_pHeader + kIsoAutoDates);
    if (IsDlgButtonChecked(IDC_VOLUME_AUTO_DATES) == BST_CHECKED) {
        *pFlag = 1;
        // The array is refreshed before UpdateData(FALSE), which copies it to the controls. When
        // the box is cleared again, the values shown stay as the starting point for editing.
        SetDatesToNow();
        UpdateData(FALSE);
        EnableDateControls(FALSE);
    } else {
        *pFlag = 0;
        EnableDateControls(TRUE);
    }
}

void CVolumInfoPg4::WriteDates()
{
    _tzset();
    // _timezone counts seconds west of UTC, while the record wants quarter hours with east
    // positive. UTC+9 has -32400 and gives 36; UTC-5 has 18000 and gives -20.
    const int nZoneOffset = (int)(-_timezone / 900);
    for (int nDate = 0; nDate < 4; ++nDate) {
        const int* d = m_dates[nDate];
        char szDigits[32];
        // Four year digits, five pairs and the fixed "00" for hundredths make 16 characters, for
        // example "2024031509304500".
        snprintf(szDigits, sizeof(szDigits), "%04d%02d%02d%02d%02d%02d00", d[0], d[1], d[2], d[3], d[4], d[5]);
        BYTE* pField = m_pHeader + kDateOffsets[nDate];
        // Copies the digits without the terminator, because byte 16 of the field holds the time
        // zone.
        memcpy(pField, szDigits, 16);
        // A date that is not specified needs a zero zone byte beside its zero digits. Negative
        // offsets are stored as a signed byte, so -20 becomes 0xEC.
        pField[16] = strcmp(szDigits, "0000000000000000") == 0 ? 0 : (BYTE)(signed char)nZoneOffset;
    }
}

// ---- Data file and application use ----

CVolumInfoPg5::CVolumInfoPg5()
    : CVolumInfoPage(IDD_VOLUME_PAGE_APPUSE)
{
}

BEGIN_MESSAGE_MAP(CVolumInfoPg5, CVolumInfoPage)
    ON_BN_CLICKED(IDC_VOLUME_APPUSE_TEXT_SOURCE, OnTextSource)
    ON_BN_CLICKED(IDC_VOLUME_APPUSE_FILE_SOURCE, OnFileSource)
    ON_EN_SETFOCUS(IDC_VOLUME_DATA_FILE, OnSetFocusDataFile)
    ON_EN_KILLFOCUS(IDC_VOLUME_DATA_FILE, OnKillFocusDataFile)
    ON_EN_SETFOCUS(IDC_VOLUME_APPUSE, OnSetFocusAppUse)
    ON_EN_KILLFOCUS(IDC_VOLUME_APPUSE, OnKillFocusAppUse)
    ON_BN_CLICKED(IDC_VOLUME_DATA_BROWSE, OnChooseDataFile)
    ON_BN_CLICKED(IDC_VOLUME_APPUSE_BROWSE, OnChooseAppUseFile)
END_MESSAGE_MAP()

int CVolumInfoPg5::Source() const
{
    // 1 means that the application-use data comes from a file; the page treats any other value as
    // text.
    return *(const int*)(m_pHeader + kIsoAppUseSource);
}

CString CVolumInfoPg5::JoinedPath(int nFolder, int nFolderSize, int nName, int nNameSize) const
{
    // Needs no separator, because StorePath leaves the trailing backslash on the folder part.
    return GetField(nFolder, nFolderSize) + GetField(nName, nNameSize);
}

void CVolumInfoPg5::StorePath(const CString& strPath, int nFolder, int nFolderSize, int nName, int nNameSize)
{
    char szDrive[_MAX_DRIVE] = "";
    char szDir[_MAX_DIR] = "";
    char szName[_MAX_FNAME] = "";
    char szExt[_MAX_EXT] = "";
    // "D:\data\list.txt" is stored as "D:\data\" and "list.txt". An empty path empties both
    // fields, so clearing the control also removes the stored reference.
    _splitpath(strPath, szDrive, szDir, szName, szExt);
    SetField(nFolder, nFolderSize, CString(szDrive) + szDir);
    SetField(nName, nNameSize, CString(szName) + szExt);
}

BOOL CVolumInfoPg5::OnInitDialog()
{
    CVolumInfoPage::OnInitDialog();
    // The same edit control shows either a path or the text itself, depending on the source stored
    // in the header.
    if (Source() == 1) {
        GetDlgItem(IDC_VOLUME_APPUSE_BROWSE)->EnableWindow(TRUE);
        CheckDlgButton(IDC_VOLUME_APPUSE_FILE_SOURCE, BST_CHECKED);
        SetDlgItemText(IDC_VOLUME_APPUSE,
                       JoinedPath(kIsoAppUseFolder, kIsoAppUseFolderSize, kIsoAppUseName, kIsoAppUseNameSize));
    } else {
        GetDlgItem(IDC_VOLUME_APPUSE_BROWSE)->EnableWindow(FALSE);
        CheckDlgButton(IDC_VOLUME_APPUSE_TEXT_SOURCE, BST_CHECKED);
        CString strText = GetField(kIsoAppUseText, kIsoAppUseTextSize);
        strText.TrimRight(' ');
        SetDlgItemText(IDC_VOLUME_APPUSE, strText);
    }
    // The limit is that of the text field and stays in force when the control holds a path.
    SendDlgItemMessage(IDC_VOLUME_APPUSE, EM_LIMITTEXT, kIsoAppUseTextSize - 1);
    SetDlgItemText(IDC_VOLUME_DATA_FILE, JoinedPath(kIsoDataFolder, kIsoDataFolderSize, kIsoDataName, kIsoDataNameSize));
    return TRUE;
}

void CVolumInfoPg5::OnTextSource()
{
    // If the edit control had the focus, its kill-focus handler has already stored its content
    // under the previous source. Emptying the text, folder and name fields removes that too, so
    // nothing of the other source remains.
    GetDlgItem(IDC_VOLUME_APPUSE_BROWSE)->EnableWindow(FALSE);
    CheckDlgButton(IDC_VOLUME_APPUSE_TEXT_SOURCE, BST_CHECKED);
    CheckDlgButton(IDC_VOLUME_APPUSE_FILE_SOURCE, BST_UNCHECKED);
    *(int*)(m_pHeader + kIsoAppUseSource) = 0;
    SetDlgItemText(IDC_VOLUME_APPUSE, "");
    SetField(kIsoAppUseText, kIsoAppUseTextSize, "");
    SetField(kIsoAppUseFolder, kIsoAppUseFolderSize, "");
    SetField(kIsoAppUseName, kIsoAppUseNameSize, "");
    // Setting the focus triggers OnSetFocusAppUse, which picks its hint by the source, so the flag
    // has to be changed before.
    GetDlgItem(IDC_VOLUME_APPUSE)->SetFocus();
}

void CVolumInfoPg5::OnFileSource()
{
    // Mirror of OnTextSource: the stored text is dropped, and the control stays empty until a path
    // is typed or chosen.
    GetDlgItem(IDC_VOLUME_APPUSE_BROWSE)->EnableWindow(TRUE);
    CheckDlgButton(IDC_VOLUME_APPUSE_FILE_SOURCE, BST_CHECKED);
    CheckDlgButton(IDC_VOLUME_APPUSE_TEXT_SOURCE, BST_UNCHECKED);
    *(int*)(m_pHeader + kIsoAppUseSource) = 1;
    SetDlgItemText(IDC_VOLUME_APPUSE, "");
    SetField(kIsoAppUseText, kIsoAppUseTextSize, "");
    SetField(kIsoAppUseFolder, kIsoAppUseFolderSize, "");
    SetField(kIsoAppUseName, kIsoAppUseNameSize, "");
}

void CVolumInfoPg5::OnSetFocusDataFile()
{
    ShowHint({kOtxHintDataJa, kOtxHintDataFileJa}, kOtxHintDataFile);
}

void CVolumInfoPg5::OnKillFocusDataFile()
{
    ClearHint();
    CString strPath;
    GetDlgItemText(IDC_VOLUME_DATA_FILE, strPath);
    // The typed path is split and stored without a test whether the file exists.
    StorePath(strPath, kIsoDataFolder, kIsoDataFolderSize, kIsoDataName, kIsoDataNameSize);
}

void CVolumInfoPg5::OnSetFocusAppUse()
{
    if (Source() == 1)
        ShowHint({kOtxHintAppUseJa, kOtxHintDataFileJa}, kOtxHintAppUseFile);
    else
        ShowHint({kOtxHintAppUseJa, kOtxHintAppUseTextJa}, kOtxHintAppUseText);
}

void CVolumInfoPg5::OnKillFocusAppUse()
{
    ClearHint();
    CString strText;
    GetDlgItemText(IDC_VOLUME_APPUSE, strText);
    // The source decides where the content goes: a path is split into folder and name, a text is
    // stored whole and cut to the field size.
    if (Source() == 1)
        StorePath(strText, kIsoAppUseFolder, kIsoAppUseFolderSize, kIsoAppUseName, kIsoAppUseNameSize);
    else
        SetField(kIsoAppUseText, kIsoAppUseTextSize, strText);
}

void CVolumInfoPg5::OnChooseDataFile()
{
    CString strPath;
    if (!m_pHost->ChooseFile(this, FileFilterOf(GetDlgItem(IDC_VOLUME_DATA_BROWSE)), "*.*", OFN_HIDEREADONLY, strPath))
        return;
    SetDlgItemText(IDC_VOLUME_DATA_FILE, strPath);
    // Filling the control from code does not give it the focus, so no kill-focus event would store
    // the path; it is stored here.
    StorePath(strPath, kIsoDataFolder, kIsoDataFolderSize, kIsoDataName, kIsoDataNameSize);
}

void CVolumInfoPg5::OnChooseAppUseFile()
{
    CString strPath;
    if (!m_pHost->ChooseFile(this, FileFilterOf(GetDlgItem(IDC_VOLUME_APPUSE_BROWSE)), "*.*", OFN_HIDEREADONLY,
                             strPath))
        return;
    SetDlgItemText(IDC_VOLUME_APPUSE, strPath);
    // The source need not be tested, because the browse button is enabled only while the file
    // source is selected.
    StorePath(strPath, kIsoAppUseFolder, kIsoAppUseFolderSize, kIsoAppUseName, kIsoAppUseNameSize);
}

// ---- Sheet ----

CVolumInfoDlg::CVolumInfoDlg(CWnd* pParentWnd)
    : CPropertySheet(kOtxVolumeCaption, pParentWnd), m_pHeader(NULL)
{
    // The pages are members of the sheet, so they live as long as it does; the order of the calls
    // is the order of the tabs.
    AddPage(&m_page1);
    AddPage(&m_page2);
    AddPage(&m_page3);
    AddPage(&m_page4);
    AddPage(&m_page5);
    m_page4.SetDatesToNow();
}

// The buffer is not copied. It must stay valid until the sheet has closed and WriteDates has run.
void CVolumInfoDlg::Attach(BYTE* pHeader, COptionsHost* pHost, int nFileSystemType, BOOL bJapanese)
{
    m_pHeader = pHeader;
    CVolumInfoPage* pages[] = {&m_page1, &m_page2, &m_page3, &m_page4, &m_page5};
    for (CVolumInfoPage* pPage : pages) {
        pPage->m_pHeader = pHeader;
        pPage->m_pHost = pHost;
        pPage->m_nFileSystemType = nFileSystemType;
        pPage->m_bJapanese = bJapanese;
    }
    // The dates come from the buffer even when the date page is never opened, so that OK
    // does not replace stored dates with the current time.
    m_page4.LoadDates();
}

BOOL CVolumInfoDlg::OnInitDialog()
{
    BOOL bResult = CPropertySheet::OnInitDialog();
    // The identifier check on opening applies to file-system types 0 and 1 only.
    if (m_page1.m_nFileSystemType != 0 && m_page1.m_nFileSystemType != 1)
        return bResult;
    // Lengths here exclude the terminator, which is why GetField below gets nLength + 1.
    struct {
        int nOffset, nLength, nClass;
        CVolumInfoPage* pPage;
        int nId;
    } const checks[] = {
        {kIsoVolumeId, 32, 1, &m_page1, IDC_VOLUME_ID},        {kIsoSystemId, 32, 0, &m_page1, IDC_VOLUME_SYSTEM_ID},
        {kIsoVolumeSetId, 128, 1, &m_page1, IDC_VOLUME_SET_ID}, {kIsoPublisher, 128, 0, &m_page2, IDC_VOLUME_PUBLISHER},
        {kIsoPreparer, 128, 0, &m_page2, IDC_VOLUME_PREPARER},  {kIsoApplication, 128, 0, &m_page2, IDC_VOLUME_APPLICATION},
        {kIsoCopyright, 37, 2, &m_page3, IDC_VOLUME_COPYRIGHT}, {kIsoAbstract, 37, 2, &m_page3, IDC_VOLUME_ABSTRACT},
        {kIsoBiblio, 37, 2, &m_page3, IDC_VOLUME_BIBLIO},
    };
    // Tests the stored values on opening, so that an identifier refused by the host is shown at
    // once and not only when its page is left. Any page's GetField would do, since all read the
    // same buffer.
    for (const auto& check : checks) {
        CString strField = m_page1.GetField(check.nOffset, check.nLength + 1);
        if (!m_page1.m_pHost->CheckPvdId(strField, check.nLength, check.nClass)) {
            // A property page gets its window when it is first shown, so it is activated before
            // its control is selected. The loop stops at the first refused field.
            SetActivePage(check.pPage);
            check.pPage->SelectField(check.nId);
            break;
        }
    }
    return bResult;
}

int RunVolumeInfoSheet(CWnd* pParent, BYTE* pHeader, int nFileSystemType, BOOL bJapanese, COptionsHost& host)
{
    CVolumInfoDlg sheet(pParent);
    sheet.Attach(pHeader, &host, nFileSystemType, bJapanese);
    int nResult = (int)sheet.DoModal();
    // Without OK the date fields in the buffer keep their old digits. The date page need not have
    // been opened, as Attach has already loaded its array.
    if (nResult == IDOK)
        sheet.m_page4.WriteDates();
    return nResult;
}
