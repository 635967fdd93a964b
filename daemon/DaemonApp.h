#pragma once

#include <afxwin.h>

#include "ExtHeapString.h"
#include "ApplicationMutexClass.h"
#include "ScheduleOwners.h"
#include "ScheduleHolderClass.h"

extern const char kDaemonWindowPropName[];  // "marlowen daemon application setprop unique name"

// The daemon's command line: only the parameter right after the flag "r" counts, as the
// schedule key to watch; every other parameter is ignored.
class CDaemonCommandLineInfo : public CCommandLineInfo
{
public:
    CDaemonCommandLineInfo();
    virtual void ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast);

    int m_bExpectKey;
    CExtHeapString m_strScheduleKey;
};

// Reads "BackupPath" and "DaemonPath" from the key under HKEY_CURRENT_USER. FALSE (both
// outputs empty) when the key does not open or a value is missing, unreadable or empty.
BOOL ReadApplicationPaths(const char* keyPath, CString* backupPath, CString* daemonPath);

// The scheduler daemon: one instance per user session; runs the hidden dialog that does
// the scheduling, and ends with it.
class CDaemonApp : public CWinApp
{
public:
    CDaemonApp();
    virtual ~CDaemonApp();
    virtual BOOL InitInstance();

    static CDaemonApp* Get();

    ApplicationMutexClass m_instanceMutex;
    CExtHeapString m_strScheduleKey;
    CExtHeapString m_strBackupPath;
    CExtHeapString m_strDaemonPath;
    ScheduleHolderClass m_schedules;

protected:
    DECLARE_MESSAGE_MAP()

private:
    void BringRunningDaemonForward();
    BOOL LoadUserInterfaceTexts();
};
