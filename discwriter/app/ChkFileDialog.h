// File dialogs of the disc writer: every save and open goes through CChkFileDialog, which
// refuses a chosen path of 254 characters or more and asks again.
#pragma once

#include <afxdlgs.h>

class CChkFileDialog : public CFileDialog
{
    DECLARE_DYNAMIC(CChkFileDialog)
public:
    CChkFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = NULL, LPCTSTR lpszFileName = NULL,
                   DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = NULL,
                   CWnd* pParentWnd = NULL);
    virtual ~CChkFileDialog();
    virtual INT_PTR DoModal() override;

    // The text message 61463 shows for a path that is too long: its first 100 characters
    // and "..".
    static CString ShortenForMessage(LPCTSTR pszPath);
    // The files a chooser returned: one path, or (when it took several names) the folder
    // followed by the names, each ended by a zero and the list by a second zero.
    static void SplitChosenFiles(LPCTSTR pszNames, CStringArray& paths);
    void GetChosenFiles(CStringArray& paths) const { SplitChosenFiles(m_pNames, paths); }

protected:
    // Shows the refusal; the test program records it instead.
    virtual void ShowTooLong(const CString& strShortened);

private:
    char* m_pNames;
};

// A file dialog whose OK button reads "OK"; no command uses it.
class COkFileDialog : public CFileDialog
{
    DECLARE_DYNAMIC(COkFileDialog)
public:
    using CFileDialog::CFileDialog;

protected:
    virtual BOOL OnInitDialog() override;
    virtual void OnInitDone() override;
};
