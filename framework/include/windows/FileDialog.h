// CFileDialog: the system's Open and Save As dialogs.
#pragma once

#include <commdlg.h>

// Wraps the common Open and Save As dialogs around one OPENFILENAMEA structure. The constructor
// takes the settings, DoModal runs the dialog, and the path getters are meant for use after it
// returns IDOK. The protected virtuals are notification hooks for derived classes, reached through
// the hook procedure.
class CFileDialog : public CDialog
{
    DECLARE_DYNAMIC(CFileDialog)
public:
    explicit CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = NULL, LPCTSTR lpszFileName = NULL,
                         DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = NULL,
                         CWnd* pParentWnd = NULL);
    virtual ~CFileDialog();

    // Returns IDOK or IDCANCEL (also when the dialog failed; CommDlgExtendedError tells why).
    virtual INT_PTR DoModal() override;

    CString GetPathName() const;
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;
    BOOL GetReadOnlyPref() const { return (m_ofn.Flags & OFN_READONLY) != 0; }
    // The POSITION is really a pointer into the result buffer, so it is valid just as long as that
    // buffer and must not be used with a list.
    POSITION GetStartPosition() const { return (POSITION)m_ofn.lpstrFile; }
    // Advances pos through the buffer. An Explorer-style multiple selection holds the folder first
    // and then bare names, so "C:\Docs", "a.txt", "b.txt" gives C:\Docs\a.txt and then
    // C:\Docs\b.txt.
    CString GetNextPathName(POSITION& pos) const;

    // Public so that a caller can adjust fields before DoModal, for example pointing lpstrFile and
    // nMaxFile at a larger buffer for multiple selection.
    OPENFILENAMEA m_ofn;

protected:
    BOOL m_bOpenFileDialog;
    CString m_strFilter;
    CString m_strDefExt;
    TCHAR m_szFileTitle[64];
    TCHAR m_szFileName[MAX_PATH];

    virtual void OnInitDone();
    virtual void OnFileNameChange();
    virtual void OnFolderChange();
    virtual void OnTypeChange();
    virtual BOOL OnFileNameOK();
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    friend UINT_PTR CALLBACK AfxFileDialogHookProc(HWND, UINT, WPARAM, LPARAM);
};
