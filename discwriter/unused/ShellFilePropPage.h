// Property page of one file or folder: name, folder, type text, attributes (display only),
// short name, times, icon and size. A folder's size and contents are counted by a worker
// thread that reports to the page by posted messages.
#pragma once

#include <afxwin.h>
#include <afxdlgs.h>

#include <memory>

struct FolderTally;

class CShellFilePropPage : public CPropertyPage
{
public:
    CShellFilePropPage();
    virtual ~CShellFilePropPage();

    // Set by the creator before the page is shown; an empty path leaves the page unfilled.
    void SetItem(LPCTSTR pszName, LPCTSTR pszPath, LPCTSTR pszType);

    // "%dMB (%I64d bytes)" above 1 GB, "%.1fMB (%d bytes)" above 1 MB, else "%.1fKB (%d bytes)".
    static CString FormatSizeText(ULONGLONG nBytes);
    // "%d files, %d folders".
    static CString FormatContentsText(int nFiles, int nFolders);
    // Ends the folder count: clears its run flag and waits up to 5000 ms.
    void StopCounting();

protected:
    virtual BOOL OnInitDialog() override;
    virtual void OnOK() override;
    virtual void OnCancel() override;
    afx_msg void OnPaint();
    afx_msg void OnAttributeClicked(UINT nId);
    afx_msg LRESULT OnTallyChanged(WPARAM wParam, LPARAM lParam);
    afx_msg void OnDestroy();

    void WriteAttributes();
    void StartCounting();

    CString m_strName;
    CString m_strPath;
    CString m_strType;
    DWORD m_dwAttributes;
    HICON m_hIcon;
    std::shared_ptr<FolderTally> m_tally;
    HANDLE m_hThread;

    DECLARE_MESSAGE_MAP()
};
