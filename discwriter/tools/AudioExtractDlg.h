// Audio track extraction: lists the audio tracks of the disc in the recorder with their lengths
// and sizes; the ticked tracks are saved as WAV files in the target folder, named
// "CD<disc>_<track>.WAV" unless a row holds another name. A name must stay a plain file name of
// that folder. The engine asks before it replaces a file and leaves no partial file behind.
#pragma once

#include <afxcmn.h>
#include <afxwin.h>

#include <vector>

#include "OvEngine.h"

class CAudioExtractDlg : public CDialog
{
public:
    explicit CAudioExtractDlg(CWnd* pParent = NULL);

    // Runs the dialog for the disc number of the default names.
    virtual INT_PTR DoModalForDisc(int nDiscNumber);

    // Set by the caller before DoModalForDisc.
    int m_nRecorder;
    BOOL m_bCopyRefused;
    BOOL m_bVirtualRecorder;
    CString m_strTargetFolder;
    HWND m_hMainFrame;               // opens and closes the engine's progress display

    // Default file name of a track.
    static CString DefaultName(int nDiscNumber, int nTrack);
    // A plain file name: no folder part, no drive, no device or parent reference.
    static BOOL IsPlainFileName(const CString& strName);
    // "1,234" style thousands.
    static CString Thousands(int nNumber);
    // Message nId of the resource library; tests answer it.
    virtual int ShowMessage(UINT nId, UINT nType);

protected:
    virtual BOOL OnInitDialog() override;
    virtual void OnOK() override;
    virtual void OnCancel() override;
    afx_msg void OnTickAll();
    afx_msg void OnTickSelected();
    afx_msg void OnClearSelected();
    afx_msg void OnClearAll();
    afx_msg void OnListClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnListRightClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnListKeyDown(NMHDR* pNMHDR, LRESULT* pResult);

    BOOL ReadDisc();
    void AddTrackItem(int nTrack);
    void CheckTrack(int nRow);
    void UncheckTrack(int nRow);
    BOOL IsTicked(int nRow) const;
    int UpdateTotals();
    BOOL CheckFreeSpace();
    BOOL CheckNames();
    const BYTE* Entry(int nTrack) const { return &m_table[(size_t)nTrack * 96]; }
    int EntryField(int nTrack, int nOffset) const;
    void EndWith(int nResult);

    int m_nDiscNumber;
    int m_nSpeed;
    int m_nSelectedRow;
    int m_nRowCount;
    CImageList m_images;
    int m_nAnalysis;
    std::vector<BYTE> m_table;
    CListCtrl m_list;

    DECLARE_MESSAGE_MAP()
};
