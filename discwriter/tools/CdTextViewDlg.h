// CD-TEXT viewer of the disc copy: lets the engine write the source's CD-TEXT into
// "cdtext.txt" of the high-speed root and lists album and tracks from that file. The copy
// dialog takes the copy flag and the options back when the viewer ends with Cancel.
#pragma once

#include <afxcmn.h>
#include <afxwin.h>

class CCdTextViewDlg : public CDialog
{
public:
    explicit CCdTextViewDlg(CWnd* pParent = NULL);

    // Set by the copy dialog before DoModal.
    int m_nCdTextCopy;
    int m_nCdTextOptions;          // bit 1 check box 1050, bit 2 1051, bit 4 1052
    CString* m_pCdTextFile;        // edited in place
    void* m_pCopySource;           // from OvCopyStartSrc
    int m_nSourceRecorder;         // the drive of the copy source
    CString* m_pGeneratedFile;
    BOOL m_bJapanese;              // a "ja" block is shown only on a Japanese interface

    // Fills the list from the text file; FALSE when it ended on a damaged block (the engine
    // showed why).
    BOOL ReadTextFile(const CString& strPath);

protected:
    virtual BOOL OnInitDialog() override;
    virtual void OnOK() override;
    afx_msg void OnCopyFlag();
    afx_msg void OnOption2();
    afx_msg void OnOption4();
    afx_msg void OnFileChanged();
    afx_msg void OnBrowse();
    afx_msg void OnReadAgain();
    afx_msg void OnPaint();
    afx_msg LRESULT OnLoad(WPARAM wParam, LPARAM lParam);

    void ShowLoading();
    void SetStatusColumn(LPCTSTR pszText);

    CListCtrl m_list;
    int m_nColumns;

    DECLARE_MESSAGE_MAP()
};
