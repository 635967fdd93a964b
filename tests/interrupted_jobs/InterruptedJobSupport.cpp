/*
 * Runs backup and restore jobs in child processes that a test can kill at a chosen point. ChildJob
 * creates a named event and starts this same program with the job's arguments and the event's
 * name; in the child, RunChildJob picks the job, and a backup gets a back end that signals the
 * event at its point and then sleeps until it is killed. OpenSet, RestoreNewest and the log
 * functions serve the test's own process too. The working directory is one string per process, so
 * parent and child each set their own.
 */
#include "InterruptedJobSupport.h"

#include <algorithm>
#include <stdlib.h>
#include "BackupHistoryArrayClass.h"
#include "CConvertDataInstanceEntryClass.h"
#include "ConvertChainFunctions.h"
#include "FilePath.h"
#include "FileSystem.h"
#include "MarlowenDocData.h"
#include "RestoreWorker.h"
#include "StatusDialog.h"
#include "TemporaryFolders.h"

namespace
{
// ForgetSavedLogs removes this folder with everything in it.
CString LogFolder()
{
    return CombinePath(GetMyDocumentsFolderPath(), "Kelto Ferncastle Logs", 0);
}

TemporaryMemoryClass<char*> KeyOfPassword(const char* password)
{
    if (password == NULL)
        return TemporaryMemoryClass<char*>();
    return DeriveConvertKey(password, static_cast<int>(strlen(password)), 0, FALSE);
}

// The working directory of the jobs.
CString g_workingDirectory;

// The provider is a plain function without a context argument, which is why the folder is kept in
// a global string.
CString WorkingDirectory()
{
    return g_workingDirectory;
}

// Stops a backup at one point of its writes to the destination and waits there to be killed.
// Points: "write:TEXT" (a file whose target holds TEXT: a copied one half written, as a copy cut
// off leaves it; a volume written in place just made, its predecessors written whole), "move:N"
// (before the N-th move of the set's files in the destination), "moved:N" (after it), "volume:N"
// (before the N-th volume is given its name).
class PausingBackEnd : public HDDFunctionClass
{
public:
    // The point is split at its colon: "move:3" gives the kind "move" and the number 3. For
    // "write:BUP00002.DAT" the number is 0 and is not used.
    PausingBackEnd(const CString& point, HANDLE event) : m_event(event), m_moves(0), m_volumeMoves(0), m_number(0)
    {
        const int colon = point.Find(':');
        m_kind = point.Left(colon);
        m_text = point.Mid(colon + 1);
        m_number = atoi(m_text);
    }

    BOOL WriteFile(const CString& localSource, const CString& target) override
    {
        if (m_kind == "write" && target.Find(m_text) >= 0)
        {
            const std::string bytes = ReadAll(localSource);
            const CString full = GetFullPath(target);
            // This branch does not reach the base class, so it has to make the target's folder
            // itself.
            CreateDirectoryTree(GetParentFolder(full));
            CFile file(full, CFile::modeCreate | CFile::modeWrite);
            // Half of the bytes, rounded down: of 40000 the target gets 20000. The file is closed
            // before the pause, so they outlast the killed process.
            file.Write(bytes.data(), static_cast<UINT>(bytes.size() / 2));
            file.Close();
            Pause();
        }
        return HDDFunctionClass::WriteFile(localSource, target);
    }

    BOOL OpenFileForWrite(const CString& path, CFile& file) override
    {
        // The file is opened before the pause, so the kill finds it made but without data.
        const BOOL opened = HDDFunctionClass::OpenFileForWrite(path, file);
        if (m_kind == "write" && path.Find(m_text) >= 0)
            Pause();
        return opened;
    }

    BOOL MoveFile(const CString& source, const CString& target) override
    {
        // Volumes are counted apart from the other files, so the N of "move:N" does not depend on
        // how many volumes a backup has.
        if (target.Right(4).CompareNoCase(".DAT") == 0)
        {
            if (m_kind == "volume" && ++m_volumeMoves == m_number)
                Pause();
            return HDDFunctionClass::MoveFile(source, target);
        }
        ++m_moves;
        if (m_kind == "move" && m_moves == m_number)
            Pause();
        // "move:2" stops with one file moved, "moved:2" with two.
        const BOOL moved = HDDFunctionClass::MoveFile(source, target);
        if (m_kind == "moved" && m_moves == m_number)
            Pause();
        return moved;
    }

private:
    // Does not return. The event is set only once the wanted state is reached, and the parent's
    // Kill ends the sleep.
    void Pause()
    {
        ::SetEvent(m_event);
        ::Sleep(INFINITE);
    }

    HANDLE m_event;
    CString m_kind;
    CString m_text;
    int m_moves;
    int m_volumeMoves;
    int m_number;
};

class PausingHost : public UnattendedHost
{
public:
    PausingHost(const CString& point, HANDLE event) : m_point(point), m_event(event) {}
    BackupRestoreFunctionClass* CreateBackEnd(int kind) override
    {
        return kind == 2 ? new PausingBackEnd(m_point, m_event) : NULL;
    }

private:
    CString m_point;
    HANDLE m_event;
};

// A child's job works in the working directory it is given, on the set it opens.
BOOL OpenChildSet(char** argv, CMarlowenDocData& document)
{
    UseWorkingDirectory(argv[3]);
    return OpenSet(document, argv[2]);
}

// --child-backup DOCUMENT WORKDIR MODE POINT PASSWORD EVENT; DOCUMENT "new:DESTINATION|SOURCE" makes a
// new set of the source for its first backup into the destination.
int RunChildBackup(char** argv)
{
    CMarlowenDocData document;
    const CString set = argv[2];
    // The bar must come after at least one character of destination. In "new:C:\d|C:\s" it is at
    // 8, which gives "C:\d" and "C:\s".
    if (set.Left(4) == "new:" && set.Find('|') > 4)
    {
        UseWorkingDirectory(argv[3]);
        const int bar = set.Find('|');
        MakeDocument(document, set.Mid(4, bar - 4), {set.Mid(bar + 1)}, kConvertKindZlib, kConvertKindNoEncryption,
                     NULL);
    }
    else if (!OpenChildSet(argv, document))
        return 3;
    HANDLE event = ::OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[7]);
    PausingHost host(argv[5], event);
    host.backupMode = atoi(argv[4]);
    // "-" stands for no password, so the number of arguments stays the one RunChildJob checks.
    const char* password = strcmp(argv[6], "-") == 0 ? NULL : argv[6];
    const BackupRun run = RunBackup(document, host, {}, password);
    // Reached only when the job ended without stopping at its point; WaitForPoint then sees the
    // process end and returns FALSE.
    return run.jobResult;
}

// --child-restore DOCUMENT WORKDIR TARGET PASSWORD EVENT
int RunChildRestore(char** argv)
{
    CMarlowenDocData document;
    if (!OpenChildSet(argv, document))
        return 3;
    // A restore has no stopping point: the event is signalled once the set is open, just before
    // the job starts.
    HANDLE event = ::OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[6]);
    ::SetEvent(event);
    UnattendedHost host;
    const char* password = strcmp(argv[5], "-") == 0 ? NULL : argv[5];
    return RestoreNewest(document, host, argv[4], password).jobResult;
}
}

void UseWorkingDirectory(const CString& folder)
{
    g_workingDirectory = folder;
    SetWorkingDirectoryProvider(folder.IsEmpty() ? NULL : WorkingDirectory);
}

int UnattendedHost::GetProfileInt(const char* section, const char* key, int defaultValue)
{
    if (strcmp(key, "PreferenceRestoreMode") == 0)
        return restoreMode;
    return TestJobHost::GetProfileInt(section, key, defaultValue);
}

BOOL OpenSet(CMarlowenDocData& document, const CString& documentPath)
{
    try
    {
        CFile file;
        if (!file.Open(documentPath, CFile::modeRead | CFile::shareDenyWrite))
            return FALSE;
        CArchive ar(&file, CArchive::load);
        document.SerializeDocument(ar);
        ar.Close();
        file.Close();
    }
    catch (CException* e)
    {
        // MFC exceptions thrown by the archive are caught by pointer and must be deleted. The
        // document may be partly filled by then, so a caller should not use it after FALSE.
        e->Delete();
        return FALSE;
    }
    return document.CompleteOpen(documentPath);
}

RestoreRun RestoreNewest(CMarlowenDocData& document, BackupJobHost& host, const CString& target,
                         const char* password)
{
    RestoreJobParam param;
    param.document = &document;
    param.host = &host;
    // The newest backup is the last in the history, so the set needs at least one.
    param.historyIndex = document.history->GetCount() - 1;
    param.scope = 0;
    param.destinationFolder = target;
    param.keyMaterial = KeyOfPassword(password);
    RestoreRun run;
    // Old logs go first, so that the log taken below is the one of this job.
    ForgetSavedLogs();
    {
        CStatusDialog dialog(RestoreThreadProc, &param, NULL, 1);
        // The answerer has to run before DoModal, which blocks until the dialog closes. Its script
        // is empty; it only reports what it saw.
        ScriptedAnswerer answerer(::GetCurrentThreadId(), {});
        dialog.DoModal();
        answerer.Stop();
        run.seen = answerer.Seen();
    }
    run.jobResult = param.jobResult;
    run.log = TakeSavedLog();
    return run;
}

void ForgetSavedLogs()
{
    RemoveDirectoryTree(LogFolder());
}

std::string TakeSavedLog()
{
    std::string newest;
    FILETIME newestTime = {};
    WIN32_FIND_DATAA data;
    HANDLE find = ::FindFirstFileA(CombinePath(LogFolder(), "Log *.txt", 0), &data);
    if (find == INVALID_HANDLE_VALUE)
        return newest;
    do
    {
        // On equal times the file found later wins.
        if (newest.empty() || ::CompareFileTime(&data.ftLastWriteTime, &newestTime) >= 0)
        {
            newest = ReadAll(CombinePath(LogFolder(), data.cFileName, 0));
            newestTime = data.ftLastWriteTime;
        }
    } while (::FindNextFileA(find, &data));
    ::FindClose(find);
    ForgetSavedLogs();
    return newest;
}

std::vector<std::string> ListNames(const CString& folder, const char* pattern)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE find = ::FindFirstFileA(CombinePath(folder, pattern, 0), &data);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do
    {
        if (strcmp(data.cFileName, ".") != 0 && strcmp(data.cFileName, "..") != 0)
            names.push_back(data.cFileName);
    } while (::FindNextFileA(find, &data));
    ::FindClose(find);
    // The order of FindNextFile depends on the file system. Callers rely on the sorting to find
    // the newest backup last.
    std::sort(names.begin(), names.end());
    return names;
}

ChildJob::ChildJob() : m_event(NULL)
{
    static int counter = 0;
    // Process id and counter, as in "fc-interrupted-job-4312-1", keep jobs of one run and of
    // parallel runs apart.
    m_eventName.Format("fc-interrupted-job-%lu-%d", ::GetCurrentProcessId(), ++counter);
    // A manual-reset event stays set, so the signal is not lost if it comes before the wait.
    m_event = ::CreateEventA(NULL, TRUE, FALSE, m_eventName);
}

ChildJob::~ChildJob()
{
    Kill();
    if (m_event != NULL)
        ::CloseHandle(m_event);
}

BOOL ChildJob::Start(const CString& arguments)
{
    // The event name goes last, where both child jobs expect it.
    return m_process.Start(GetModulePath(), arguments + " \"" + m_eventName + "\"");
}

BOOL ChildJob::WaitForPoint(DWORD ms)
{
    if (m_process.info.hProcess == NULL)
        return FALSE;
    // The event has to stand first: only index 0 counts as success. If both are signalled the
    // lower index is reported, so a point that was reached wins over an ended process.
    HANDLE handles[] = {m_event, m_process.info.hProcess};
    return ::WaitForMultipleObjects(2, handles, FALSE, ms) == WAIT_OBJECT_0;
}

// TerminateProcess returns before the process is gone. The wait lets its files be closed before
// the test looks at them.
void ChildJob::Kill()
{
    if (m_process.info.hProcess == NULL || !m_process.Running())
        return;
    ::TerminateProcess(m_process.info.hProcess, 9);
    ::WaitForSingleObject(m_process.info.hProcess, 30000);
}

int ChildJob::WaitForExit(DWORD ms)
{
    return m_process.WaitForExit(ms);
}

int RunChildJob(int argc, char** argv)
{
    // The count includes the program name and the event name that Start adds.
    if (argc == 8 && strcmp(argv[1], "--child-backup") == 0)
        return RunChildBackup(argv);
    if (argc == 7 && strcmp(argv[1], "--child-restore") == 0)
        return RunChildRestore(argv);
    return -1;
}
