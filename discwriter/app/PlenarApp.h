// Application object of the disc writer: start-up and shut-down, the resource library, the
// settings, the shared state the layout document and the windows read, and the hand-over of
// a second start to the running instance.
#pragma once

#include <afxwin.h>

#include "LayoutAppState.h"
#include "LayoutHost.h"
#include "PlenarAutoPlay.h"
#include "PlenarCommandLineInfo.h"
#include "PlenarHost.h"
#include "PlenarOptionsHost.h"
#include "PlenarSettings.h"

// Language identifiers of the resource libraries and manuals, in the order they are tried.
const int kLanguageCount = 11;
extern const int kLanguageIds[kLanguageCount];

// Title of the product ("Plenar Lite" with a Japanese resource library).
LPCTSTR GetProductTitle();

// What the check before a write does with a registered medium: go on, ask whether a rewritable
// disc is to be replaced (audio), or refuse with the message (0: none) and eject.
struct DiscWriteVerdict {
    BOOL bGo;
    UINT nMessage;
    BOOL bShowProblems; // the message comes with the medium's problems
    BOOL bAskRewritable;
};
DiscWriteVerdict JudgeDiscForWrite(int nStatus, BOOL bWritable, int nProjectType, BOOL bDvd, BOOL bRewritable);
class CDIBView;
class CPlenarDoc;

class CPlenarApp : public CWinApp
{
public:
    CPlenarApp();
    virtual ~CPlenarApp();

    virtual BOOL InitInstance() override;
    virtual BOOL OnIdle(LONG lCount) override;
    virtual int ExitInstance() override;
    virtual void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT) override;
    // The help request shown for a framework one: the prompt box's stored context, the two
    // message prompts' own contexts; FALSE leaves the request as it is.
    static BOOL MapHelpRequest(DWORD_PTR dwData, int nPromptContext, DWORD_PTR& dwContext);

    // Resource library and texts.
    BOOL LoadResourceLibrary();
    // Loads "ResOpal.dll" from the folder, else the first language library in table order.
    static HINSTANCE FindResourceLibrary(const CString& strFolder);
    BOOL IsJapanese();
    static CString FormatLanguageName(LPCTSTR pszFormat, int nIndex);
    CString GetProgramFolder();
    BOOL GetVersionStrings(CString& strVersion, CString& strLegal);
    void SetAppName(LPCTSTR pszName);

    // Settings (read once at start-up, written once at a complete exit).
    void LoadSettings();
    void SaveSettings();
    BOOL IsEjectAfterWriteAllowed() const { return m_settings.m_nProhibitEjectionAfterWrite == 0; }

    // Command line.
    BOOL ProcessStartCommand();
    // Dispatches every message already queued; keeps a WM_QUIT for the main loop.
    int PumpPendingMessages();

    // Shared state.
    int GetProjectType() const { return m_state.GetProjectType(); }
    void SetProjectType(int nType) { m_state.SetProjectType(nType); }
    int GetFileSystemType() const { return m_state.GetFileSystemType(); }
    void SetFileSystemType(int nType) { m_state.SetFileSystemType(nType); }
    static LPCTSTR GetFileSystemName(int nType) { return CLayoutAppState::GetFileSystemName(nType); }
    static int GetBlockSize(int nKind) { return CLayoutAppState::GetBlockSize(nKind); }
    BOOL IsRecording() const { return m_state.m_bRecording; }
    void SetRecording(BOOL bRecording) { m_state.m_bRecording = bRecording; }
    int GetJobKind() const { return m_nJobKind; }
    int SetJobKind(int nKind);
    BOOL IsDialogActive() const { return m_bDialogActive; }
    void SetDialogActive(BOOL bActive) { m_bDialogActive = bActive; }
    BOOL IsMediumLoaded() const { return m_state.IsMediumLoaded(); }
    int GetLayoutSectors() const { return m_state.GetLayoutSectors(); }
    // Sectors the projected tracks take on the medium (the main frame passes FALSE).
    int GetUsedSectors(BOOL bWithFirstGap) const;
    // Decimal text with "," between groups of three digits.
    static LPTSTR FormatThousands(int nNumber, LPTSTR pszBuffer);
    // The same text right-aligned with blanks in front to at least nWidth characters.
    static LPTSTR FormatThousandsRight(int nNumber, int nWidth, LPTSTR pszBuffer);

    // Layout accessors (PlenarAppLayout.cpp), -1 or FALSE without a layout document: the
    // document's walk through the engine's nodes of a type, the engine's next node after an
    // index, insertions that put the tree's selection back afterwards, and the volume
    // identifier of the first ISO 9660 node's header and of the Video CD.
    CPlenarDoc* GetLayoutDocument() const;
    int GetFirstNodeOfType(int nType) const;
    int GetNextNodeOfType(int nType) const;
    int GetNextNode(int nType, int nIndex) const;
    int InsertKeepingSelection(int nKind, LPCTSTR pszPath);
    int AddFilesKeepingSelection(const CStringArray& paths);
    BOOL SetVolumeIdentifier(LPCTSTR pszLabel);
    // The write flow's two busy flags: while either is set the frame's Close command (and the
    // About item beside it) is greyed in its system menu.
    void SetWriteBusy(BOOL bBusy, CFrameWnd* pFrame);
    void SetCloseLock(BOOL bLock, CFrameWnd* pFrame);
    BOOL IsWriteBusy() const { return m_bWriteBusy; }
    BOOL IsCloseLocked() const { return m_bCloseLock; }
    static void EnableCloseCommand(CFrameWnd* pFrame, BOOL bEnable);
    // Picks the recorder at start: the saved one, else the first that can be selected.
    BOOL SelectRecorderAtStart();
    // Hands the application's track and naming defaults to the engine and takes its own.
    void ApplyEngineDefaults();
    // Shows the start-up help once, when a program for it is registered.
    void RunStartupHelp();
    // The options sheet with page set 0 (write), 1 (general) or 2 (tracks); its result.
    int DoOptionsSheet(int nStartPage);
    // Accepted option values into the engine's switches, headers and default tracks.
    void ApplyAcceptedOptions(const struct COptionsData& data);
    // CD-TEXT (PlenarAppCdText.cpp): the settings' type and file handed to the engine, the
    // recorder's capability (start-up and a change of recorder), the options sheet's values.
    void ApplyCdTextSettings();
    // Japanese CD-TEXT (the double-byte block) with a Japanese library or system code page.
    BOOL UsesJapaneseCdText();
    void ApplyCdTextCapability();
    void FillCdTextOptions(struct COptionsData& data) const;
    void ApplyCdTextOptions(const struct COptionsData& data);
    void ApplyBootNaming(const struct COptionsData& data);
    // Closes the instance and edition mutexes (shut-down).
    void CloseInstanceMutexes();
    // Starts the engine (0, or the engine's failure code) and ends it with the recorder.
    int StartEngine();
    // The engine's check of the record sizes the program is built with.
    static BOOL CheckEngineSizes();
    void EndEngine();
    BOOL IsEngineStarted() const { return m_bEngineStarted; }

    // Commands and services of the application.
    void DoFileNew();
    // The paths go to the layout as dropped files; the document's result.
    int AddFilesToLayout(const CStringArray& paths);
    static void DeleteFilesByPattern(LPCTSTR pszFolder, LPCTSTR pszPattern, BOOL bClearReadOnly);
    // Temporary files of the layout (copies of the disc's tracks): deleted when a write is
    // done, when the video tracks go and at the end; the list itself is kept.
    void AddTempFile(LPCTSTR pszPath) { m_tempFiles.AddTail(pszPath); }
    void DeleteTempFiles();
    static void CleanupTempFiles();
    // Starts a program, waits until it takes input and, when asked, until it ends (the main
    // window minimised meanwhile when asked); TRUE when it started.
    BOOL RunProgram(LPCTSTR pszProgram, LPCTSTR pszArguments, BOOL bMinimise, BOOL bWait, BOOL bChangeFolder,
                    LPCTSTR pszFolder);
    void RegisterFileAssociation();
    // The ".pfl" association for a program path; FALSE when a key could not be written.
    static BOOL WriteFileAssociation(LPCTSTR pszProgram);
    static CString FormatOpenCommand(LPCTSTR pszProgram);
    // FALSE when the user declined the licence agreement.
    BOOL ShowLicenceAgreement();
    static CString LicenceKeyName();
    int GetDiscMapFlag() const { return m_nDiscMapFlag; }
    // The audio disc copy of the simplified window (task choice, then extraction or disc copy).
    int RunAudioCopyTutorial();

    // Drive reservation and eject (PlenarAppDrive.cpp).
    BOOL ReserveDrive();
    void ReleaseDriveReservations();
    void EjectDisc();
    int EjectDiscIfNotOpened(int nRecorder, BOOL bForce);
    // The recorder the selection dialog chose: its drive number is saved as "RecDrive".
    void SetSelectedDrive(int nDrive) { m_nSelectedDrive = nDrive; }
    int GetSelectedDrive() const { return m_nSelectedDrive; }
    // What follows a recorder selection that ended with OK.
    void AfterRecorderSelected(int nPreviousRecorder);
    // The inserted medium suits the project before a write (PlenarAppNewDisc.cpp).
    BOOL CheckDiscForWrite();
    // The new-disc commands: wait for a suitable disc, then start the project on it; FALSE
    // when the command ended without a new project.
    BOOL RunNewDiscCommand(const struct CNewDiscKind& kind);

    CLayoutAppState m_state;
    // The picture preview window while it is shown (it sets and clears this itself).
    CWnd* m_pPicturePreview = NULL;
    CPlenarHost m_host;
    CPlenarSettings m_settings;
    CPlenarCommandLineInfo m_cmdInfo;
    CDIBView* m_pDIBView = nullptr;  // the open start-up picture window
    BOOL m_bStartupIncomplete;
    BOOL m_bBackupMode;
    BOOL m_bUpdateTimersStarted;
    BOOL m_bIsoOption;             // its inverse is the engine's special ISO switch 4
    int m_nPromptHelpContext;      // help context of the open prompt box
    int m_nOptionsResult;          // result of the last options sheet (IDCANCEL: cancelled)
    CPlenarOptionsHost m_optionsHost;
    CStringList m_tempFiles;
    CString m_strRecorderVendor;
    CString m_strRecorderProduct;
    CString m_strRecorderRevision;
    CString m_strHighSpeedRoot;
    CString m_strWorkRoot;
    // Hand-over state: the add-on image request, files handed over into the layout, the
    // file-load mark and path.
    BOOL m_bAddOnIso;
    BOOL m_bAddOnHandOver;
    BOOL m_bFileLoadMark;
    CString m_strFileLoadPath;
    // The main window and its first pane when the window closed; saved with the settings.
    CRect m_rcMainWindow;
    int m_nFirstPaneWidth;
    int m_nFirstPaneHeight;

protected:
    // Shows string nId of the resource library as a message box.
    virtual int ShowMessage(UINT nId, UINT nType);
    // The licence dialog's result and whether it had no text to show.
    virtual int RunLicenceDialog(BOOL& bTextMissing);
    // A registered medium whose disc status forbids a new or loaded project.
    BOOL IsMediumRefusingProject() const;
    afx_msg void OnAppAbout();
    afx_msg void OnFileNew();
    afx_msg void OnFileOpen();
    afx_msg void OnDiscMapOff();
    afx_msg void OnDiscMapOn();
    afx_msg void OnOptionsWrite();
    afx_msg void OnOptionsGeneral();
    afx_msg void OnOptionsTracks();
    afx_msg void OnCopyDisc();
    afx_msg void OnNoOperation() {}
    afx_msg void OnNewDataDisc();
    afx_msg void OnNewAudioDisc();
    afx_msg void OnNewVideoCd();
    // Other engine users and other instances: FALSE ends the start (a running instance took
    // the command line, or the recorder is busy).
    BOOL CheckInstances(int nPlatform);
    BOOL CreateAuthoringToolSemaphore(int nPlatform);

    DECLARE_MESSAGE_MAP()

private:
    int m_nJapanese;               // -1 unknown
    CString m_strProgramFolder;
    CString m_strVersion;
    CString m_strLegal;
    int m_nJobKind;
    BOOL m_bFirstFileNew;
    int m_nDiscMapFlag;
    BOOL m_bDialogActive;
    BOOL m_bComInitialised;
    BOOL m_bEngineStarted;
    BOOL m_bRecorderChosen;
    int m_nFoundRecorders;
    int m_nSelectedDrive;          // drive identifier of the selected recorder
    HANDLE m_hInstanceMutex;
    HANDLE m_hEditionMutex;
    HANDLE m_hAuthoringSemaphore;
    DWORD m_dwAutoPlayCookie;
    CAutoPlayGuard* m_pAutoPlayGuard;
    HANDLE m_driveReservations[26];
    BOOL m_bWriteBusy = FALSE;
    BOOL m_bCloseLock = FALSE;
};

// The running program's application object.
CPlenarApp& App();

// About box: version, legal text and the engine's libraries.
class CAppAboutDlg : public CDialog
{
public:
    CAppAboutDlg();
    // One line of name and version per library of the engine.
    static CString FormatEngineLibraries();

protected:
    virtual BOOL OnInitDialog() override;
};

// Licence agreement read from the program folder; ends at once with IDOK when there is none.
class CEulaDialog : public CDialog
{
public:
    explicit CEulaDialog(CWnd* pParent);
    BOOL m_bTextMissing;

protected:
    virtual BOOL OnInitDialog() override;
};
