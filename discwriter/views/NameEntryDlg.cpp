/*
 * Asks for a file or folder name until it passes the rules of one file-system type or the user
 * cancels. AskName fills the members, runs the dialog modally and copies the name back only on OK.
 * While it runs, OnInitDialog shapes the edit control by GetNameLimit, and OnOK passes the typed
 * text through CheckName, which turns the engine's fault bits into a string number. The members
 * must be set before DoModal, since both steps read them.
 */
#include <afxwin.h>

#include "NameEntryDlg.h"

#include "LayoutAppState.h"
#include "LayoutViewTexts.h"
#include "OvLayout.h"

namespace {

const int kMaxTypedName = 300;

// Fault bits of the engine's name checks, in the order their texts are chosen.
UINT FaultText(int nResult)
{
    // Only one text is shown, so the order decides: a result of 0x9 has bits 0x8 and 0x1 set and
    // gives kVtxNameExtraDots, not kVtxNameBadCharacters.
    if (nResult & 0x2)
        return kVtxNameTooLong;
    if (nResult & 0x8)
        return kVtxNameExtraDots;
    if (nResult & 0x1)
        return kVtxNameBadCharacters;
    if (nResult & 0x4)
        return kVtxNameBlanks;
    return 0;
}

} // namespace

CNameEntryDlg::CNameEntryDlg(CWnd* pParent)
    : CDialog(IDD_NAME_ENTRY, pParent), m_bFile(1), m_nFileSystemType(kFsJoliet), m_bWindowsNaming31(0)
{
}

void CNameEntryDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_NAME_ENTRY_EDIT, m_strName);
}

int CNameEntryDlg::GetNameLimit(int nFileSystemType, BOOL bWindowsNaming31, BOOL bFile, BOOL* pbUpperCase)
{
    BOOL bUpper = TRUE;
    int nLimit = 200;
    switch (nFileSystemType) {
    case kFsIsoLevel1:
        nLimit = bFile ? 12 : 8;
        break;
    case kFsIsoLevel2:
        nLimit = bFile ? 27 : 31;
        break;
    case kFsMsDos:
        nLimit = 12;
        break;
    case kFsWinNt35:
        // The Windows naming flag wins over the file flag: with it set both kinds get 31, without
        // it a file gets 200 and a folder 37.
        nLimit = bWindowsNaming31 ? 31 : (bFile ? 200 : 37);
        break;
    case kFsWindows:
        nLimit = bWindowsNaming31 ? 31 : 200;
        bUpper = FALSE;
        break;
    case kFsJoliet:
        nLimit = 128;
        bUpper = FALSE;
        break;
    case kFsUdf:
        nLimit = 200;
        bUpper = FALSE;
        break;
    default:
        break;
    }
    if (pbUpperCase != NULL)
        *pbUpperCase = bUpper;
    return nLimit;
}

UINT CNameEntryDlg::CheckName(LPCSTR pszName, int nFileSystemType, BOOL bWindowsNaming31, BOOL bFile)
{
    const int bFolder = bFile ? 0 : 1;
    int nResult = 0;
    switch (nFileSystemType) {
    case kFsIsoLevel1:
        nResult = IsoCheckNameISO(pszName, 1, bFolder);
        break;
    case kFsIsoLevel2:
        nResult = IsoCheckNameISO(pszName, 2, bFolder);
        break;
    case kFsMsDos:
        nResult = IsoCheckNameDos(pszName);
        break;
    case kFsWinNt35:
        nResult = IsoCheckNameNT351(pszName, bFolder, bWindowsNaming31);
        break;
    case kFsWindows:
        nResult = IsoCheckName95NT4(pszName, bWindowsNaming31);
        break;
    case kFsJoliet:
        nResult = IsoCheckNameJoliet(pszName);
        break;
    case kFsUdf:
        nResult = IsoCheckName95NT4(pszName, 0);
        break;
    // An unlisted type runs no check, so nResult stays 0 and the name is accepted.
    default:
        break;
    }
    return FaultText(nResult);
}

BOOL CNameEntryDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CWnd* pEdit = GetDlgItem(IDC_NAME_ENTRY_EDIT);
    SetWindowPos(&CWnd::wndNoTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    if (pEdit != NULL) {
        BOOL bUpper = TRUE;
        pEdit->SendMessage(EM_LIMITTEXT, GetNameLimit(m_nFileSystemType, m_bWindowsNaming31, m_bFile, &bUpper));
        if (bUpper)
            pEdit->ModifyStyle(0, ES_UPPERCASE);
        pEdit->SetFocus();
    }
    // FALSE keeps the focus set above; TRUE would let the dialog manager choose the control.
    return FALSE;
}

void CNameEntryDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // EM_LIMITTEXT holds back typing but does not shorten a proposed name that is already longer,
    // so the length is bounded here before the check.
    if (m_strName.GetLength() > kMaxTypedName)
        m_strName = m_strName.Left(kMaxTypedName);
    UINT nText = CheckName(m_strName, m_nFileSystemType, m_bWindowsNaming31, m_bFile);
    if (nText != 0) {
        CString strText;
        if (!strText.LoadString(nText))
            strText.Format("#%u", nText);
        AfxMessageBox(strText, MB_ICONEXCLAMATION);
        return;
    }
    // EndDialog is called directly because CDialog::OnOK would read the edit control again and
    // undo the cut above.
    EndDialog(IDOK);
}

int CNameEntryDlg::AskName(CString& strName, BOOL bFile, int nFileSystemType, BOOL bWindowsNaming31, CWnd* pParent)
{
    CNameEntryDlg dlg(pParent);
    dlg.m_bFile = bFile ? 1 : 0;
    dlg.m_nFileSystemType = nFileSystemType;
    dlg.m_bWindowsNaming31 = bWindowsNaming31;
    dlg.m_strName = strName;
    if (dlg.DoModal() != IDOK)
        return IDCANCEL;
    strName = dlg.m_strName;
    return IDOK;
}
