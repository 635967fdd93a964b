#pragma once

#include <afxwin.h>
#include <atomic>
#include <shellapi.h>

#include "DateInfoClass.h"
#include "ExtHeapString.h"
#include "FileEx.h"
#include "ApplicationMutexClass.h"
#include "ScheduleOwners.h"
#include "SchedulingStep.h"

class CCustomMessageBox;
class CDaemonAboutDlg;
class ScheduleHolderClass;
class ScheduleInfoClass;

const UINT kDaemonTimerId = 100;
const UINT kDaemonTickInterval = 2000;
const UINT kTrayCallbackMessage = WM_USER + 1;
const int kTakenWaitAttempts = 3000;
const DWORD kTakenWaitPause = 10;

// Shared between the dialog and the busy message thread through plain fields: the dialog
// fills it before starting the thread and then only sets the close request.
class CDaemonThreadParam
{
public:
    CDaemonThreadParam();
    void Reset();

    CExtHeapString m_strMessageKey;
    CMapStringToString m_placeholders;
    std::atomic<CCustomMessageBox*> m_pMessageBox;
    std::atomic<int> m_bCloseRequest;
};

// The daemon's hidden main window: tray icon and menu, the schedule log and the scheduling
// tick of timer 100.
class CDaemonDlg : public CDialog, private SchedulingEnvironment
{
public:
    CDaemonDlg(ScheduleHolderClass* schedules, CWnd* parent);
    virtual ~CDaemonDlg();

    // Result line of a run; FALSE when the log is not open.
    BOOL CheckBackupResult(int code, const CString& backupName, const CString& scheduleName,
                           const CMapStringToString* texts);
    BOOL WriteLogMessage(const char* key, const CMapStringToString* placeholders, BOOL prefix, BOOL lineEnd);
    BOOL WriteLogLine(const CString& text, BOOL prefix, BOOL lineEnd);
    void UpdateStoredSchedule(const ScheduleInfoClass& schedule);
    // The result line of a run that an earlier daemon handed over and did not see end, from the
    // set's history, once the backup application has ended; TRUE when nothing is left to do.
    BOOL CompleteHandedOverRun();

    BOOL IsBackupApplicationRunning(BOOL* currentUser);
    BOOL IsDiscEngineBusy(BOOL* currentUser);
    void ReportBusy(int index, const DateInfoClass& date, int kind);

    // The log folder below the documents folder.
    static CString BuildLogFolderPath(const CString& daemonPath);

    NOTIFYICONDATAA m_nid;
    int m_bReload;
    ScheduleHolderClass* m_pSchedules;
    int m_bFirstTick;
    int m_nJobState;
    // A run handed over by an earlier daemon may still lack its result line.
    int m_bCheckHandedOverRun;
    HANDLE m_hMapping;
    CFileEx m_logFile;
    std::atomic<int> m_bMessageShown;
    BusyReportRecord m_busyReport;
    ApplicationMutexClass m_schedulerMutex;
    std::atomic<CWinThread*> m_pBusyThread;
    CDaemonThreadParam m_busyParam;
    CDaemonAboutDlg* m_pAboutDlg;
    HICON m_hIcon;

protected:
    virtual void DoDataExchange(CDataExchange* dx);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    afx_msg HCURSOR OnQueryDragIcon();
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnAppAbout();
    afx_msg void OnAppExit();
    afx_msg void OnOpenLogFile();
    afx_msg void OnClearLogFile();
    afx_msg void OnQuitApplication();
    afx_msg void OnDestroy();
    afx_msg void OnSettingChange(UINT flags, LPCTSTR section);
    DECLARE_MESSAGE_MAP()

private:
    // SchedulingEnvironment
    virtual DateInfoClass Now();
    virtual void LogSkippedRun(const ScheduleInfoClass& schedule, const DateInfoClass& run);
    virtual void StoreLastRunDate(const ScheduleInfoClass& schedule);

    // One tick; FALSE when the daemon quits and the timer stays off.
    BOOL RunTick();
    void OpenLogFile();
    void HandOver(ScheduleInfoClass& schedule, const DateInfoClass& due);
    void CheckJobResult();
    void EndJob();
    void ShowTrayMenu();
    void LogRun(const char* key, const ScheduleInfoClass& schedule, const DateInfoClass& run);
    CString GetBackupApplicationName() const;
};

// Runs the busy message box; the parameter is the dialog.
UINT BusyMessageThreadProc(LPVOID param);
