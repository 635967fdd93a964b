// Disc copy dialog: copies the disc of a chosen drive (another recorder, a reading drive, or
// the application's recorder itself through an image in the work folder) onto the blank disc of
// the application's recorder. The copy runs on the recording thread; the engine's progress
// dialog is owned by this dialog while it is open. Each opening makes at most one copy.
#pragma once

#include <afxwin.h>
#include <afxcoll.h>

#include "PictureButtons.h"
#include "OvEngine.h"
#include "RecordThread.h"

class CDiscCopyDlg : public CDialog
{
public:
    explicit CDiscCopyDlg(CWnd* pParent);
    virtual ~CDiscCopyDlg();

    virtual INT_PTR DoModal() override;

    // Set by the caller before DoModal.
    int m_nRecorder;                 // the application's recorder: the destination
    BOOL m_bCopyRefused;             // the application's copy-refusal flag
    int m_nAppTestWrite;             // the application's test-write setting
    int m_nAppWriteMode;
    _tagOvWriteOptions m_appWriteOptions;
    CString m_strWorkFolder;         // temporary images ("*.$*") are removed after the copy
    HWND m_hMainFrame;               // receiver of the progress display's open and close
    BOOL m_bJapanese;                // the user interface is Japanese (CD-TEXT blocks shown)

    // The CD-TEXT choices (kept by the caller).
    int m_nCdTextCopy;
    int m_nCdTextOptions;
    CString m_strCdTextFile;
    CString m_strGeneratedCdTextFile;

    // The result of the copy (1 copied), -1 when none ran.
    int m_nCopyResult;

    // The copy parameter record for a copy from nSource onto nRecorder.
    static void PrepareCopyParams(BYTE* pParams, int nSource, int nRecorder, int nReadSpeed, int nWriteSpeed,
                                  int nAppTestWrite, int nCdTextCopy, int nCdTextOptions, LPCTSTR pszCdTextFile);
    // Write options of a copy: the application's, with the dialog's choices.
    static _tagOvWriteOptions MakeWriteOptions(const _tagOvWriteOptions& app, int nWriteMode, int nWriteSpeed,
                                               int nReadSpeed, int nTestWriteChoice, BOOL bCloseSession,
                                               BOOL bCloseDisc);
    // The write-speed list from the recorder's speed rows (CD-R, CD-RW; DVD-R, DVD-RW, DVD+RW)
    // and its logical DVD speeds in tenths: each entry's text and speed.
    typedef int (*LogicalSpeedFn)(int nRecorder, int nSpeed, int nKind);
    static void ListWriteSpeeds(int nRecorder, const OvSpeedRow* pCdRows, const OvSpeedRow* pDvdRows,
                                LogicalSpeedFn pfnLogical, CStringArray& texts, CDWordArray& speeds);
    // Message nId of the resource library; tests answer it.
    virtual int ShowMessage(UINT nId, UINT nType);
    // Asks whether to copy on a low battery (texts 3958 and 3959): the program's own message
    // box when the caller set one, else a plain one. TRUE goes on.
    typedef BOOL (*BatteryPromptFn)(CWnd* pParent);
    BatteryPromptFn m_pfnBatteryPrompt;
    // The recorder's battery allows the copy; without the engine's check it does.
    static BOOL BatteryAllowsCopy(int nRecorder);

protected:
    virtual BOOL OnInitDialog() override;
    virtual void OnCancel() override;
    virtual void OnOK() override {}
    afx_msg void OnSourceChanged();
    afx_msg void OnWriteModeTao();
    afx_msg void OnWriteModeDao();
    afx_msg void OnCloseDisc();
    afx_msg void OnWriteSpeed();
    afx_msg void OnReadSpeed();
    afx_msg void OnTestWrite();
    afx_msg void OnFixedSettings();
    afx_msg void OnReadSourceSpeed();
    afx_msg void OnViewCdText();
    afx_msg void OnStartCopy();
    afx_msg void OnEject();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    afx_msg LRESULT OnCopyFinished(WPARAM wParam, LPARAM lParam);
    afx_msg void OnManual();
    afx_msg void OnMinimize();
    afx_msg void OnCloseApp();
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnMove(int x, int y);
    afx_msg void OnPaint();
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

    void PlacePictureButtons();

    void FillRecorderList();
    void FillReadSpeeds();
    void FillWriteSpeeds();
    void UpdateDependencies();
    BOOL CheckDestinationDisc();
    void ReleaseSource();
    void EjectOrCloseTray(BOOL bQuiet);
    int SelectedSourceIndex() const;

    CRecordThread* m_pCopyThread;
    // Back (2), eject, start, manual, minimise and close.
    CHoverButton m_buttons[6];
    CBitmap m_background;
    CSize m_backgroundSize;
    CBrush m_panelBrush;
    BOOL m_bDragging;
    BOOL m_bCloseSession;
    BOOL m_bCloseDisc;
    int m_nWriteMode;
    int m_nWriteSpeed;
    int m_nReadSpeed;
    int m_nTestWriteChoice;
    BOOL m_bFixedSettings;
    BOOL m_bReaderSpeedsMeasured;
    int m_nRecorderCount;
    _tagOVERECORDERINFO m_recorders[OV_MAX_RECORDERS];
    int m_nSource;                   // the drive read from
    BOOL m_bReaderSource;
    int m_nSourceKind;               // 0 the destination itself, 1 another recorder, 2 a reading drive
    int m_nModeRestriction;          // 0 both modes, 1 only mode 0, 2 only mode 1
    BYTE m_copyParams[kCopyParamBlockSize];

    DECLARE_MESSAGE_MAP()
};
