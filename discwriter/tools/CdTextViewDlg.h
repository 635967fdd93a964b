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

    // Operations no feature calls. CD-TEXT records of 644 bytes: the title at byte 0 and the
    // performer at byte 161, each ended within its 161 bytes; record 0 is the album.
    enum { kRecordSize = 644, kPerformerOffset = 161, kTextField = 161 };
    // The album into its two controls and a row per further record, in the three columns.
    void FillFromRecords(const BYTE* pRecords, int nCount);
    void SetAlbumTexts(LPCTSTR pszTitle, LPCTSTR pszPerformer);
    // Button 3, which has no effect, becomes usable.
    void EnableNoEffectButton();
    // "cddbtext.txt" in the high-speed root: "en", then "n<TAB>title<TAB>performer" per record.
    // On success the generated file becomes its path; FALSE when it cannot be written.
    BOOL WriteCddbTextFile(const BYTE* pRecords, int nCount);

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
    void ShowTrackColumns();
    void SetStatusColumn(LPCTSTR pszText);

    CListCtrl m_list;
    int m_nColumns;

    DECLARE_MESSAGE_MAP()
};
