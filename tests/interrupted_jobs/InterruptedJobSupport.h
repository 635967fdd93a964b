#pragma once
#include <afxwin.h>
#include <map>
#include <string>
#include <vector>
#include "BackupJobTestSupport.h"
#include "ProgramProcess.h"

// The set, the jobs and the processes of the tests of interrupted and failing jobs.

const char kDocumentName[] = "Test Set.fcd";
const char kDataFolderName[] = "Test Set Data";
const char kSetPassword[] = "Interrupt-9";

// An application that runs its jobs with messages off and nobody to answer, as a scheduled run
// does; the restore's overwrite mode comes from the test.
class UnattendedHost : public TestJobHost
{
public:
    UnattendedHost()
    {
        showMessages = FALSE;
        askQuestions = FALSE;
    }
    int GetProfileInt(const char* section, const char* key, int defaultValue) override;

    int restoreMode = 0;   // always overwrite
};

// The folder the jobs of this process make their working folders in; empty: the preference.
void UseWorkingDirectory(const CString& folder);

// Opens the set's document file as the application does, with its history; FALSE when it cannot.
BOOL OpenSet(CMarlowenDocData& document, const CString& documentPath);

// A restore of the set's newest backup into the folder by an unattended job; the job's result and
// the log it saved in the user's documents.
struct RestoreRun
{
    int jobResult;
    std::string log;
    std::vector<std::string> seen;
};
RestoreRun RestoreNewest(CMarlowenDocData& document, BackupJobHost& host, const CString& target,
                         const char* password);

// The log saved in the user's documents by the last job that saved one; the folder is emptied first
// by ForgetSavedLogs.
void ForgetSavedLogs();
std::string TakeSavedLog();

// The entries of a folder (names), sorted.
std::vector<std::string> ListNames(const CString& folder, const char* pattern = "*");

// A copy of this test program that runs one job and is killed by the test.
class ChildJob
{
public:
    ChildJob();
    ~ChildJob();
    // Starts the child with the arguments after the program name.
    BOOL Start(const CString& arguments);
    // Waits until the child's job stopped at its point (the child signals it); FALSE when the child
    // ended first or the wait ran out.
    BOOL WaitForPoint(DWORD ms);
    // Ends the child at once, the way a crash or a power-off ends a program, and waits until it is gone.
    void Kill();
    int WaitForExit(DWORD ms);
    const CString& EventName() const { return m_eventName; }

private:
    ProgramProcess m_process;
    HANDLE m_event;
    CString m_eventName;
};

// In a child started by ChildJob: runs the job its arguments name and returns the exit code; -1
// when the arguments name no child job.
int RunChildJob(int argc, char** argv);
