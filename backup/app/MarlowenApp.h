#pragma once

#include <afxwin.h>

#include "ApplicationMutexClass.h"
#include "BackupJobHost.h"
#include "DaemonFileMappingClass.h"
#include "DocumentHost.h"
#include "EngineStartup.h"
#include "ExtHeapString.h"
#include "ScheduleOwners.h"
#include "StatusThreadRecord.h"

class CStatusDialog;
class CDocTemplate;
class MarlowenCommandLineInfo;

// Result codes that start-up writes into a pending hand-over record.
enum StartupJobResult
{
    kStartupShellCommandFailed = 1,
    kStartupEulaRefused = 2,
    kStartupEngineFailed = 13,
    kStartupEngineBusy = 14,
    kStartupInstanceUnavailable = 26,
    kStartupDisplayTooSmall = 28,
    kStartupEulaFlagNotWritable = 29
};

extern const char kApplicationWindowPropertyName[];   // "marlowen application setprop unique name"
extern const char kRegistryRoot[];                    // "Orven"

// The backup application's application object.
class CMarlowenApp : public CWinApp
{
public:
    CMarlowenApp();
    virtual ~CMarlowenApp();

    virtual BOOL InitInstance();
    virtual int ExitInstance();
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszFileName);
    // The framework's own messages show string-map texts, and none while messages are off.
    virtual int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt);

    // The running application object (NULL in programs without one).
    static CMarlowenApp* Get();

    // Writes a start-up result code into the pending hand-over record; FALSE when no
    // mapping name is known or the mapping cannot be reached.
    BOOL ReportToDaemon(int code);
    // Runs a worker behind the modal status dialog; the dialog's result.
    int RunJob(StatusThreadProc procedure, void* parameter);
    // The pending job result of a scheduled run, kept in the hand-over record copy.
    int GetPendingJobResult() const { return m_handOver.m_resultCode; }
    void SetPendingJobResult(int code, const CMapStringToString* placeholders = NULL);
    // Asks the first modified document to save; FALSE when the user cancelled.
    BOOL SaveModifiedDocuments();
    void SetDocManagerAndAddTemplate(CDocTemplate* pTemplate);
    // What a backup job reads of and reports to the application.
    BackupJobHost& GetBackupJobHost();
    // Hand-over from a second instance (WM_COPYDATA of the main frame).
    void AcceptMappingName(const CString& name);

    // Start-up steps that tests run alone. FALSE ends the start-up.
    BOOL CheckDisplayResolution();
    // 0 not yet, 1 accepted earlier or now, otherwise the start-up fails.
    BOOL CheckLicenceAgreement();
    BOOL LoadUserInterfaceTexts();
    void EmptyWorkingFolder();
    void SelectHelpFile();

    // The screen size; tests give another.
    virtual void GetScreenSize(int& width, int& height);
    // The licence dialog's result; tests answer without a window.
    virtual INT_PTR RunLicenceDialog(const CString& path);

    const CString& GetMappingName() const { return m_mappingName.GetString(); }
    const CString& GetDocumentStrings() const { return m_documentStrings; }
    static CString GetDocumentFileExtension();

    ApplicationMutexClass m_ownMutex;
    ApplicationMutexClass m_discWriterMutex;
    ApplicationMutexClass m_formatToolMutex;
    CStatusDialog* m_pStatusDialog;
    DriveInfoClass* m_pDriveInfo;
    BOOL m_askQuestions;
    BOOL m_showMessages;
    BOOL m_idle;
    CString m_productName;
    CString m_documentStrings;
    CDaemonFileMappingClass m_handOver;
    int m_scheduledJob;
    CExtHeapString m_mappingName;
    BOOL m_startFinished;

protected:
    afx_msg void OnAppAbout();
    afx_msg void OnHelpManual();
    afx_msg void OnPreferences();
    afx_msg void OnFileNew();
    afx_msg void OnFileOpen();
    afx_msg void OnOpenFromBackupList();
    DECLARE_MESSAGE_MAP()

private:
    BOOL HandOverToRunningInstance(const MarlowenCommandLineInfo& cmdInfo);
    BOOL HoldEngineMutex(ApplicationMutexClass& mutex, const char* name);
    BOOL StartEngine();
    CDocument* RefuseDocument(const char* key, const char* placeholder, const CString& value);

    class EngineHost;
    class DocumentHost;
    class JobHost;
    EngineHost* m_pEngineHost;
    DocumentHost* m_pDocumentHost;
    JobHost* m_pJobHost;
};
