// Main window of the disc writer (window class "Plenar", by which a second start finds it):
// the skinned caption and panes around the layout tree and list views, the program's menus in
// the caption's system menu, the frame timers, the disc commands and the write flow with its passes on the recording
// thread. Everything here runs on the user-interface thread; the recording thread and the
// engine callbacks reach the frame only through the private messages.
#pragma once

#include <afxwin.h>
#include <afxext.h>
#include <memory>
#include <vector>

#include "BuilderScope.h"
#include "OvEngine.h"
#include "PlenarToolsHost.h"
#include "CaptionBar.h"
#include "CaptionButton.h"
#include "FrameSkin.h"
#include "R4Ksplit.h"
#include "DIBView.h"

class CCdrTreeView;
class CTreeCtrl;
class CLayoutAppState;
class CTreeData;
class CCdrListView;
class CPlenarDoc;
class CRecordThread;
class CReportDlg;
class CR4KcntVw;
class CR4KmnuVw;
class CR4KbtnVw;
class CWriteProgressDlg;

// Frame timers armed by the start-up (timer 1 is the update timer).
const UINT_PTR kFrameRecorderTimer = 2;
const UINT_PTR kFrameStartTimer = 3;

// Layout modes of the main window.
enum MainFrameMode {
    kModeStart = 0,
    kModeTreeAndList = 1,
    kModeListOnly = 2,
    kModeCollapsed = 3
};

// New Folder, Delete and Rename for the selected tree node (NULL: none) and, with the list
// active, the number of its selected rows; all off when the layout cannot be edited.
struct LayoutEditState {
    BOOL bNewFolder;
    BOOL bDelete;
    BOOL bRename;
};
LayoutEditState GetLayoutEditState(const CTreeData* pNode, int nDataNodeId, BOOL bListActive, int nListSelected,
                                   BOOL bCanEdit);

// Commands that follow the disc in the drive (MainFrameMedium.cpp): the recorder's write-medium
// capabilities, the busy state, whether a project exists and whether its layout has data.
struct MediumCommandState {
    BOOL bInsertData;      // 192
    BOOL bInsertWave;      // 193
    BOOL bVolumeInfo;      // 32775
    BOOL bFileSystem;      // 32774
};
MediumCommandState GetMediumCommandState(const CLayoutAppState& state, DWORD dwWriteCaps, BOOL bBusy,
                                         BOOL bProject, BOOL bLayoutHasData);

// The speed a recorder supports for a requested one: the nearest set bit of the 128-bit speed
// row at or below the request, else the nearest above it; the request when none is set.
int PickSupportedSpeed(const BYTE* pSpeedRow, int nRequested);

// Moves the popups of the program's menu bar, with their texts, behind a separator at the end
// of the window menu; the menu bar is left empty.
void MoveMenusIntoWindowMenu(HMENU hMenuBar, HMENU hWindowMenu);

// What a tick of the frame's start timers 2 and 3 does.
enum StartTimerAction { kStartTimerDone, kStartTimerRearm, kStartTimerSelectRecorder };
StartTimerAction GetStartTimerAction(UINT_PTR nIDEvent, BOOL bPreviewOpen);
const UINT kStartTimerRearmPeriod = 500;

class CMainFrame : public CFrameWnd
{
    DECLARE_DYNCREATE(CMainFrame)
public:
    CMainFrame();
    virtual ~CMainFrame();

    virtual BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    virtual void GetMessageString(UINT nID, CString& rMessage) const override;

    // Frame timer 1 (2000, 1000 or 500 ms by speed 0, 1, 2).
    int StartUpdateTimer(int nSpeed);
    void StopUpdateTimer();
    void RestartUpdateTimer() { StartUpdateTimer(m_nUpdateTimerSpeed); }
    void ResumeUpdateTimer(BOOL bResume);
    BOOL IsUpdateTimerArmed() const { return m_bUpdateTimerArmed; }

    void OnProjectTypeChanged(int nType) { (void)nType; }
    // Adds the tracks saved by the audio extraction ("CD??_??.WAV" in the work folder) to the
    // layout; bConvert first turns the project into the kind that takes them. 1 when done.
    int LoadExtractedAudio(BOOL bConvert);
    void UpdateDiscUsage(int nLayoutSectors, int nCapacitySectors);
    // Shows the medium's capacity and lets the commands follow it (MainFrameMedium.cpp).
    void UpdateMediaButtons(BOOL bFlag);

    // The disc in the drive (MainFrameMedium.cpp): 0 done, -1 failed; RegisterMedium -2 when
    // the medium was registered without a session analysis.
    int CheckDisc(BOOL bAdjustProjectType);
    int CheckDiscQuiet(BOOL bQuiet);
    int ReadDiscInfo(_tagCdrDiscInfo& info);
    int ReadTrackInfo(const _tagCdrDiscInfo& info, _tagCdrTrackInfo* pTable);
    int ReadDiscAndTracks(_tagCdrDiscInfo& info, _tagCdrTrackInfo* pTable, int& nCount, BOOL bQuiet);
    int RegisterMedium(_tagCdrDiscInfo& info, const _tagCdrTrackInfo* pTable, int nCount, BOOL bQuiet);
    int AnalyseSessions(const _tagCdrDiscInfo& info, const _tagCdrTrackInfo* pTable, int nCount, BOOL bQuiet);
    // The project type a disc's tracks make (0 none), with its data-session and audio flags.
    static int ClassifyDisc(const _tagCdrTrackInfo* pTable, int nCount, int nSessions, BOOL& bData, BOOL& bAudio);
    // 0 none, 1 data session, 2 audio tracks, 3 both.
    int OfferSessionImport();
    int SetDefaultIsoHeaders();
    int ResetDefaultIsoHeaders();
    int AdjustProjectType() { return AdjustProjectTypeTo(FALSE); }
    int AdjustProjectTypeWithMessage() { return AdjustProjectTypeTo(TRUE); }
    BOOL IsProjectTypeCompatible(int nKind);
    // Timer 1: reads a disc that came in, forgets one that left.
    void PollMedium();
    void ForgetMedium();
    // What a command found in the drive, so that timer 1 does not read the disc again.
    void NoteMediumInDrive(BOOL bMounted);
    // Timers 2 and 3 wait while the picture preview is open; timer 2 then selects a recorder.
    void OnStartTimer(UINT_PTR nIDEvent);
    // Shows string nId of the resource library as the status text.
    void SetStatusTextId(UINT nId);
    UINT GetStatusTextId() const { return m_nStatusTextId; }
    int GetLayoutMode() const { return m_nLayoutMode; }

    CPlenarDoc* GetLayoutDocument();
    CCdrTreeView* GetTreeView() const { return m_pTreeView; }
    CCdrListView* GetListView() const { return m_pListView; }
    // The three panes of the simplified layout (MainFrameLook.cpp).
    CR4KcntVw* GetContentPane() const { return m_pContentPane; }
    CR4KmnuVw* GetMenuPane() const { return m_pMenuPane; }
    CR4KbtnVw* GetButtonPane() const { return m_pButtonPane; }
    void SetFocusOrigin(CWnd* pControl) { m_pFocusOrigin = pControl; }
    CCaptionBar& GetCaptionBar() { return m_wndCaptionBar; }
    // The invalid-name window, made hidden with the main window (MainFrameEdit.cpp).
    BOOL CreateInvalidNameWindow(CPlenarDoc* pDoc);

    // Write flow.
    void OnWrite();
    // 0 the first pass started, -1 refused or failed, -2 cancelled at a confirmation.
    int DoRecord();
    BOOL CheckLayoutForWrite(BOOL bCheckMedium);
    // CD-TEXT of a write (MainFrameCdText.cpp): the engine's switch for the write mode and
    // project, the completeness check and the check that every text fits its field.
    BOOL PrepareCdTextForWrite(int nWriteMode, BOOL bDvd);
    BOOL CheckCdText(int nWriteMode, BOOL bDvd);
    BOOL CheckCdTextFits();
    int StartRecordThread();
    // The write question with what the write will do as open details: IDYES or IDNO.
    int ConfirmWrite(const CString& strDetails);
    // After "another copy": waits for a blank disc of the same kind and starts the next pass;
    // FALSE when the user ends the copies.
    BOOL StartNextCopy();
    void SaveEngineWriteSettings();
    void RestoreEngineWriteSettings();
    void ClearWriteState();
    // Boot disc and Video CD steps (MainFrameBoot.cpp): 0 go on, -1 abandoned.
    int PrepareBootDisc(const _tagCdrDiscInfo& info);
    int PrepareVideoCd(BOOL bWriteModeZero);
    BOOL AskImageBoot();
    BOOL ReadImageBoot();
    BOOL BootNamingCondition(BOOL bMediumWritable) const;
    BOOL AskBootNaming();
    BOOL ReadBootImage(UINT nFirstType);
    // Write flow steps (MainFrameWriteSteps.cpp). The DVD's write mode, test write and session
    // closing by its profile: 0 go on, -1 refused.
    struct CDvdWriteChoice {
        int nWriteMode;
        BOOL bTestWrite;
        BOOL bCloseSession;
        BOOL bCloseDisc;
    };
    int ChooseDvdWriteMode(const _tagCdrDiscInfo& info, CDvdWriteChoice& choice);
    // FALSE when the battery may not last and the user gives up (job 0 a write, 1 an image).
    BOOL CheckBattery(int nJob);
    // Asks a battery-powered recorder for its battery at most every 5 seconds, not while a
    // recorder dialog is open; enables the item when one is given (may be NULL).
    void UpdateBatteryInfo(CCmdUI* pCmdUI);
    // The engine's write question, unless the recording panel or backup mode leaves it out.
    BOOL AskWriteQuery();
    void SaveCueSheet();
    // The record's cue sheet laid out again and the saved one put back for a further pass.
    void RestoreCueSheet();
    void FreeCueSheet();
    // A CD-Extra written at once goes in the recorder's mode 2 when it has it.
    void SwitchEnhancedMode2(OvDiscLayout hLayout);
    // The two busy flags of a write, kept by the application (SetWriteBusy, SetCloseLock);
    // while either is set the system menu's Close is greyed.
    BOOL IsWriteActive() const;
    BOOL IsPassRunning() const;
    void SetWriteActive(BOOL bActive);
    void SetPassRunning(BOOL bRunning);
    BOOL IsBusy() const;
    // Opens the manual in the PDF viewer found at start-up.
    void OpenManual();

    // Operations no command calls (MainFrameHelpers.cpp). Enables or greys the recent-file
    // items and Exit of a menu.
    static void EnableRecentFileItems(CMenu* pMenu, BOOL bEnable);
    // Pane (0, 0) of the middle splitter; NULL before the panes exist.
    CWnd* GetFirstPane();
    // 'A' plus the index of the lowest set bit of a 26-bit drive mask; 0 without one.
    static TCHAR DriveLetterFromMask(DWORD dwMask);
    // Deletes every file and folder below a full folder path, then the folder; a link is
    // removed itself and never walked through. FALSE when anything is left or the path is a
    // root, relative or no folder.
    static BOOL DeleteFolderTree(LPCTSTR pszFolder);
    // Tree walks: the item texts below two items are the same, in the same shape; the paths
    // (base, then the texts joined by '\') of the items without children below an item; those
    // files added to the layout (the document's result, -1 without a document).
    static BOOL CompareTreeTexts(CTreeCtrl& first, HTREEITEM hFirst, CTreeCtrl& second, HTREEITEM hSecond);
    static void CollectTreeFileNames(CTreeCtrl& tree, HTREEITEM hItem, LPCTSTR pszBase, CStringArray& names);
    int CopyTreeFilesToLayout(CTreeCtrl& tree, HTREEITEM hItem, LPCTSTR pszBase);
    // Two fixed answers.
    static int ReservedTrue() { return 1; }
    static int ReservedFalse() { return 0; }

protected:
    void FindPdfViewer();
    int AdjustProjectTypeTo(BOOL bWithMessage);
    void EstimateCapacity(_tagCdrDiscInfo& info, const _tagCdrTrackInfo* pTable, int nCount);
    void WriteIsoDefaults(BOOL bMode2);
    void EjectMedium();
    // Shows string nId of the resource library; the pressed button.
    int ShowMessage(UINT nId, UINT nType, LPCTSTR pszExtra = NULL);
    void SetLayoutMode(int nMode);
    void OnStartView();
    // The current recorder, or OV_NO_RECORDER.
    int GetRecorder() const;

    // Border, caption bar and caption buttons (MainFrameLook.cpp); FALSE fails the creation.
    BOOL CreateLook();
    // The start-up picture, when the command line asks for it.
    void CreateStartPicture();
    BOOL CreatePanes(CCreateContext* pContext);
    // Row heights, menu column and tree column of a layout mode.
    void ApplyPaneSizes(int nMode);

    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnNcPaint();
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnCaptionClose();
    afx_msg void OnCaptionMinimize();
    afx_msg void OnCaptionManual();
    afx_msg void OnHelpTopics();
    afx_msg void OnLayoutAdd();
    afx_msg LRESULT OnPaneTab(WPARAM wParam, LPARAM lParam);
    afx_msg void OnClose();
    afx_msg void OnDestroy();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnInitMenuPopup(CMenu* pMenu, UINT nIndex, BOOL bSysMenu);
    afx_msg void OnLayoutMode(UINT nId);
    afx_msg void OnWriteCommand() { OnWrite(); }
    afx_msg void OnUpdateWrite(CCmdUI* pCmdUI);
    afx_msg void OnInsertDataFiles();
    afx_msg void OnUpdateInsertDataFiles(CCmdUI* pCmdUI);
    afx_msg void OnUpdateNotBusy(CCmdUI* pCmdUI);
    afx_msg void OnUpdateFileNew(CCmdUI* pCmdUI);
    afx_msg void OnUpdateFileOpen(CCmdUI* pCmdUI);
    afx_msg void OnDeviceList();
    afx_msg void OnDiscInformation();
    afx_msg void OnDriveCapabilities();
    afx_msg void OnSelectRecorder();
    afx_msg void OnUpdateNeedsRecorder(CCmdUI* pCmdUI);
    afx_msg void OnEraseDisc();
    afx_msg void OnVolumeInformation();
    afx_msg void OnUpdateVolumeInformation(CCmdUI* pCmdUI);
    afx_msg void OnUpdateEraseDisc(CCmdUI* pCmdUI);
    afx_msg void OnUpdateCopyDisc(CCmdUI* pCmdUI);
    // Command 32772, which does nothing: off on a DVD, for a recorder without CD writing and
    // while busy.
    afx_msg void OnUpdateNoOperation(CCmdUI* pCmdUI);
    afx_msg LRESULT OnEngineReport(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnQuerySpeed(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnQueryErase(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnQuerySupportedSpeed(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnProgressOpen(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnProgressClose(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRecordEnd(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRecordingRestart(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnNothing(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnUpdateBatteryInfoMessage(WPARAM wParam, LPARAM lParam);
    // Hand-over from a second start or an outside program, disc image, system version.
    afx_msg LRESULT OnCallAddOnDataMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCallAddOnIsoMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCallFileLoadMessage(WPARAM wParam, LPARAM lParam);
    afx_msg void OnCallAddOnData();
    afx_msg void OnCallFileLoad();
    afx_msg void OnMakeImage();
    afx_msg void OnUpdateMakeImage(CCmdUI* pCmdUI);
    afx_msg void OnSystemVersion();
    afx_msg void OnInsertWaveFiles();
    afx_msg void OnInsertTrackImage();
    afx_msg void OnInsertVideoFile();
    // The open dialog's path, empty when cancelled.
    CString AskFileToInsert(LPCTSTR pszFileName, const CString& strFilter);
    afx_msg void OnUpdateInsertWaveFiles(CCmdUI* pCmdUI);
    afx_msg void OnUpdateFileSystem(CCmdUI* pCmdUI);
    MediumCommandState GetMediumCommands();
    afx_msg void OnUpdateNewFolder(CCmdUI* pCmdUI);
    afx_msg void OnUpdateDelete(CCmdUI* pCmdUI);
    afx_msg void OnUpdateRename(CCmdUI* pCmdUI);
    LayoutEditState GetEditState();
    DECLARE_MESSAGE_MAP()

public:
    // The path of a "CallFileLoad" value: the switch, blanks and the quotes taken away.
    static CString ParseFileLoadPath(const CString& strValue);

protected:
    BOOL m_bAddOnRequest;
    BOOL m_bFileLoadRequest;
    CString m_strAddOnList;
    CStringArray m_addOnFiles;

    CFrameBitmaps m_frameBitmaps;
    CFrameSkin m_frameSkin;
    CCaptionBar m_wndCaptionBar;
    CButtonBitmaps m_captionBitmaps[3];
    CCaptionButton m_captionButtons[3];
    CR4Ksplit m_wndOuterSplit;
    CR4Ksplit m_wndMiddleSplit;
    CSplitterWnd m_wndInnerSplit;
    CR4KcntVw* m_pContentPane;
    CR4KmnuVw* m_pMenuPane;
    CR4KbtnVw* m_pButtonPane;
    CWnd* m_pFocusOrigin;
    CRect m_rcPlacement;
    CString m_strManualPath;
    // The program that opens PDF files, looked up when the frame is made.
    BOOL m_bPdfViewer;
    CString m_strPdfViewer;
    CCdrTreeView* m_pTreeView;
    CCdrListView* m_pListView;
    CDIBView m_dibView;
    int m_nLayoutMode;
    UINT m_nStatusTextId;
    CWriteProgressDlg* m_pProgressDlg;
    CPlenarToolsHost m_toolsHost;
    // The log window, made at the engine's first report.
    CReportDlg* m_pReportDlg;
    // Set by an erase that succeeded (the answer to the engine's erase question).
    BOOL m_bEraseResult;
    CRecordThread* m_pRecordThread;
    BOOL m_bVerifyPending;
    // GetTickCount of the last battery query.
    DWORD m_dwBatteryQueryTime = 0;
    int m_nUpdateTimerSpeed;
    BOOL m_bUpdateTimerArmed;
    BOOL m_bUpdateTimerPaused;
    // The engine's write-option record of the running write.
    _tagOvWriteOptions m_writeOptions;
    // Engine settings saved at the start of a write and put back at its end.
    BYTE m_savedDiscHeader[OV_DISC_HEADER_SIZE];
    // The document and layout the engine builds from while a write runs.
    std::unique_ptr<CBuilderScope> m_pBuilderScope;
    // The scope of an engine run outside a write (erase, extraction, copy) while its progress
    // dialog is open: it holds the dialog's window for the engine's progress callback.
    std::unique_ptr<CBuilderScope> m_pProgressScope;
    BOOL m_bDiscHeaderSaved;
    int m_nSavedEnhancedCd = 0;
    int m_nSavedPrintCueSheet = 0;
    int m_nSavedOnTheFly = 0;
    // The cue sheet of the first pass, for every further pass; empty when none.
    std::vector<BYTE> m_savedCueSheet;
    // The write mode was switched from 1 to 2 for a CD-Extra layout.
    BOOL m_bEnhancedMode2 = FALSE;
    // What timer 1 saw in the drive last, and the project type before the disc changed it.
    BOOL m_bMediumSeen;
    BOOL m_bMediumPolled;
    int m_nTypeBeforeMedium;
};

// Pauses the main frame's update timer (when there is one) for its own life: while a modal
// dialog is up or a command talks to the drive and the user.
class CPausedUpdateTimer
{
public:
    CPausedUpdateTimer() : m_pFrame(dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
    {
        if (m_pFrame != NULL)
            m_pFrame->ResumeUpdateTimer(FALSE);
    }
    ~CPausedUpdateTimer()
    {
        if (m_pFrame != NULL)
            m_pFrame->ResumeUpdateTimer(TRUE);
    }

private:
    CMainFrame* m_pFrame;
};
