// The dialog in which the user types another name for a file or folder whose name clashes
// with an entry of the same folder. The caller sets the file flag and the proposed name
// and reads the name after OK.
#pragma once

#include <afxwin.h>

const UINT IDD_NAME_ENTRY = 246;
const UINT IDC_NAME_ENTRY_EDIT = 1122;

class CNameEntryDlg : public CDialog
{
public:
    explicit CNameEntryDlg(CWnd* pParent = NULL);

    // Editor limit and upper-case rule of a file-system type.
    static int GetNameLimit(int nFileSystemType, BOOL bWindowsNaming31, BOOL bFile, BOOL* pbUpperCase);
    // Runs the dialog for a clashing name with the application's naming values: IDOK with the
    // typed name in strName, or IDCANCEL (what a layout host's name question answers).
    static int AskName(CString& strName, BOOL bFile, int nFileSystemType, BOOL bWindowsNaming31,
                       CWnd* pParent = NULL);
    // The fault text of a name by the file-system type's rule (0 when it may be used).
    static UINT CheckName(LPCSTR pszName, int nFileSystemType, BOOL bWindowsNaming31, BOOL bFile);

    int m_bFile;
    CString m_strName;
    // The application's naming values, given by the caller.
    int m_nFileSystemType;
    int m_bWindowsNaming31;

protected:
    virtual void DoDataExchange(CDataExchange* pDX) override;
    virtual BOOL OnInitDialog() override;
    virtual void OnOK() override;
};
