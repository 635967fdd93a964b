/*
 * Supplies the parts from which backup job tests are built: temporary folders and generated files,
 * a scripted user, a host and back end that can inject faults, and a reader that decodes backups
 * independently of the restore job. RunBackup ties them together: it shows the status dialog on
 * the calling thread, the dialog's worker runs the job, and a ScriptedAnswerer on a third thread
 * answers the questions that appear. The worker reaches the disk through TestBackEnd, which notes
 * its operations in the TestJobHost and fails or cancels where the host says so. Afterwards
 * ReadNewestCatalog rebuilds the files from catalog and volumes for comparison with the source.
 */
#include <afxwin.h>
#include "BackupJobTestSupport.h"
#include "TestFiles.h"

#include <gtest/gtest.h>
#include <memory>
#include <random>
#include "BackupFileCollectionClass.h"
#include "SettingsSection.h"
#include "BackupInfoClass.h"
#include "CConvertDataBaseClass.h"
#include "CConvertDataInstanceArrayClass.h"
#include "CConvertDataInstanceEntryClass.h"
#include "CatalogFiles.h"
#include "CatalogHeaderClass.h"
#include "ChainDriver.h"
#include "ConvertChainFunctions.h"
#include "DataBlockInfoClass.h"
#include "DirectoryInfoClass.h"
#include "DocumentFilePathConverter.h"
#include "FileInfoClass.h"
#include "FilePath.h"
#include "FileSetArrayClass.h"
#include "FileSetInfoClass.h"
#include "FileSystem.h"
#include "ObjectInfoClass.h"
#include "ObjectSetArrayClass.h"
#include "ObjectSetInfoClass.h"
#include "StateWait.h"
#include "StatusDialog.h"
#include "StoredWindowText.h"
#include "CommonThreadClass.h"

namespace
{
CString TempRoot()
{
    char buffer[MAX_PATH] = "";
    ::GetTempPathA(MAX_PATH, buffer);
    return buffer;
}

// Adds the relative path of each file below root, hidden ones included. Folders are walked but not
// listed, so an empty one does not show, and a missing root adds nothing.
void ListFiles(const CString& root, const CString& relative, std::vector<std::string>& files)
{
    WIN32_FIND_DATAA data;
    HANDLE find = ::FindFirstFileA(CombinePath(CombinePath(root, relative, 0), "*", 0), &data);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do
    {
        const CString name = data.cFileName;
        if (name == "." || name == "..")
            continue;
        const CString child = relative.IsEmpty() ? name : CombinePath(relative, name, 0);
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            ListFiles(root, child, files);
        else
            files.push_back(child.GetString());
    } while (::FindNextFileA(find, &data));
    ::FindClose(find);
}

// Turns a password into key material, or into an empty block when there is none. MakeDocument,
// RunBackup and CatalogReader all derive their keys here, so the same password gives them the same
// key.
TemporaryMemoryClass<char*> KeyOf(const char* password)
{
    if (password == NULL)
        return TemporaryMemoryClass<char*>();
    return DeriveConvertKey(password, static_cast<int>(strlen(password)), 0, FALSE);
}

// Appends one control's text and a line break. Returning TRUE keeps the enumeration going to the
// next control.
BOOL CALLBACK CollectBoxText(HWND window, LPARAM argument)
{
    std::string* all = reinterpret_cast<std::string*>(argument);
    *all += StoredWindowText(window);
    *all += "\n";
    return TRUE;
}

// Stores the first visible check box and ends the enumeration by returning FALSE.
BOOL CALLBACK FindCheckBox(HWND window, LPARAM argument)
{
    char className[32] = "";
    ::GetClassNameA(window, className, sizeof(className));
    // The low four bits of a button's style hold its type, so they are compared as a number and
    // not tested as single flags.
    const LONG style = ::GetWindowLongA(window, GWL_STYLE) & 0x0F;
    if (lstrcmpiA(className, "Button") == 0 && (style == BS_AUTOCHECKBOX || style == BS_CHECKBOX)
        && ::IsWindowVisible(window))
    {
        *reinterpret_cast<HWND*>(argument) = window;
        return FALSE;
    }
    return TRUE;
}

// Looks for a visible window of class #32770, the class of standard dialogs and message boxes. The
// status dialog has that class too and is told apart by its cancel button.
BOOL CALLBACK FindQuestion(HWND window, LPARAM argument)
{
    char className[32] = "";
    ::GetClassNameA(window, className, sizeof(className));
    if (strcmp(className, "#32770") != 0 || !::IsWindowVisible(window))
        return TRUE;
    if (::GetDlgItem(window, CStatusDialog::kCancelButton) != NULL)
        return TRUE;   // the status dialog itself
    *reinterpret_cast<HWND*>(argument) = window;
    return FALSE;
}
}

// Returns NULL when the thread shows no question at the moment, so callers can poll it.
HWND FindQuestionBox(DWORD uiThread)
{
    HWND found = NULL;
    ::EnumThreadWindows(uiThread, FindQuestion, reinterpret_cast<LPARAM>(&found));
    return found;
}

// Gathers the texts of all controls, one per line, so a script can match any part of a question,
// including its button labels.
std::string CollectControlTexts(HWND dialog)
{
    std::string text;
    ::EnumChildWindows(dialog, CollectBoxText, reinterpret_cast<LPARAM>(&text));
    return text;
}

// Starts with an empty folder even if an earlier run left files behind. The path depends only on
// the name, so two live objects with the same name would delete each other's files.
TempFolder::TempFolder(const char* name)
{
    m_path = CombinePath(TempRoot(), name, 0);
    RemoveDirectoryTree(m_path);
    CreateDirectoryTree(m_path);
}

TempFolder::~TempFolder()
{
    RemoveDirectoryTree(m_path);
}

CString TempFolder::Path(const char* relative) const
{
    return relative == NULL ? m_path : CombinePath(m_path, relative, 0);
}

// Writes a file whose contents depend only on size, seed and kind, since the output of mt19937 is
// fixed by the C++ standard. Compressible data repeats a 12-character text in which about one
// character in four is raised by one.
void WriteBytes(const CString& path, ULONGLONG size, unsigned seed, bool compressible)
{
    CreateDirectoryTree(GetParentFolder(path));
    FILE* file = fopen(path, "wb");
    ASSERT_TRUE(file != NULL) << path.GetString();
    std::mt19937 random(seed);
    std::vector<unsigned char> block(1 << 16);
    // Data goes out in blocks of 65536 bytes: 90000 bytes take one full block and one of 24464.
    // Size 0 skips the loop and leaves an empty file.
    for (ULONGLONG written = 0; written < size;)
    {
        const size_t count = static_cast<size_t>(std::min<ULONGLONG>(block.size(), size - written));
        for (size_t i = 0; i < count; ++i)
            block[i] = compressible ? static_cast<unsigned char>("backup data "[(written + i) % 12] + (random() % 4 == 0))
                                    : static_cast<unsigned char>(random());
        fwrite(block.data(), 1, count, file);
        written += count;
    }
    fclose(file);
}

void WriteText(const CString& path, const char* text)
{
    CreateDirectoryTree(GetParentFolder(path));
    ASSERT_TRUE(WriteFileBytes(path, text)) << path.GetString();
}

// Starts this same program again with kHoldFileSwitch, passing it the path, the share mode and the
// names of two events. The constructor returns once the child signals that it is ready, once it
// ends, or after 60 seconds; m_holding tells whether the signal came.
OtherProcessHolder::OtherProcessHolder(const CString& path, DWORD share)
    : m_process(NULL), m_ready(NULL), m_release(NULL), m_holding(false)
{
    static int number = 0;
    CString ready, release;
    // The process id and a running number keep the names apart between test processes and between
    // holders. Both names use the same number, as only the first line raises it.
    ready.Format("FcHoldReady-%lu-%d", ::GetCurrentProcessId(), ++number);
    release.Format("FcHoldRelease-%lu-%d", ::GetCurrentProcessId(), number);
    // The events exist before the child starts, so it can open them by name. They are manual-reset
    // and stay set once signalled.
    m_ready = ::CreateEventA(NULL, TRUE, FALSE, ready);
    m_release = ::CreateEventA(NULL, TRUE, FALSE, release);
    char program[MAX_PATH] = {};
    ::GetModuleFileNameA(NULL, program, MAX_PATH);
    CString line;
    line.Format("\"%s\" %s \"%s\" %lu %s %s", program, kHoldFileSwitch, (const char*)path, share,
                (const char*)ready, (const char*)release);
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    // The command line is passed in a buffer the call may write to. If the start fails, m_process
    // stays NULL and m_holding false, and the destructor has just the events to close.
    if (!::CreateProcessA(NULL, line.GetBuffer(line.GetLength() + 1), NULL, NULL, FALSE, 0, NULL, NULL, &startup,
                          &process))
        return;
    line.ReleaseBuffer();
    ::CloseHandle(process.hThread);
    m_process = process.hProcess;
    // Ready, or the process ended without the file.
    HANDLE both[] = {m_ready, m_process};
    // WAIT_OBJECT_0 stands for the first handle, the ready event. A child that ended early gives
    // the next value and a timeout another one, so both count as not holding.
    m_holding = ::WaitForMultipleObjects(2, both, FALSE, 60000) == WAIT_OBJECT_0;
}

// The release event has to be set before the wait, or the child would go on holding the file until
// the wait ran out. Waiting for its end ensures that the file is free again when the destructor
// returns.
OtherProcessHolder::~OtherProcessHolder()
{
    if (m_release != NULL)
        ::SetEvent(m_release);
    if (m_process != NULL)
    {
        ::WaitForSingleObject(m_process, 60000);
        ::CloseHandle(m_process);
    }
    if (m_ready != NULL)
        ::CloseHandle(m_ready);
    if (m_release != NULL)
        ::CloseHandle(m_release);
}

// Reads a file that others may have open, for instance a log still being written, by allowing them
// to read, write and delete. A file that cannot be opened gives an empty text, just like an empty
// file.
std::string ReadShared(const CString& path)
{
    std::string data;
    HANDLE file = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                                OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return data;
    char buffer[65536];
    DWORD read = 0;
    // At the end of the file ReadFile succeeds with zero bytes, so both conditions are needed to
    // end the loop.
    while (::ReadFile(file, buffer, sizeof(buffer), &read, NULL) && read != 0)
        data.append(buffer, read);
    ::CloseHandle(file);
    return data;
}

std::string ReadAll(const CString& path)
{
    return FileBytes(path);
}

// Sets the creation and the last write time to the same UTC hour and leaves the access time alone.
// The attributes are reset for the change and then restored, so read-only and hidden files keep
// their flags.
void SetWriteTime(const CString& path, int year, int month, int day, int hour)
{
    const DWORD attributes = ::GetFileAttributesA(path);
    ::SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
    HANDLE file = ::CreateFileA(path, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, file) << path.GetString();
    SYSTEMTIME time = {};
    time.wYear = static_cast<WORD>(year);
    time.wMonth = static_cast<WORD>(month);
    time.wDay = static_cast<WORD>(day);
    time.wHour = static_cast<WORD>(hour);
    FILETIME stamp;
    ::SystemTimeToFileTime(&time, &stamp);
    ::SetFileTime(file, &stamp, NULL, &stamp);
    ::CloseHandle(file);
    ::SetFileAttributesA(path, attributes);
}

// "表示" (its first character's trail byte is a backslash) and "テスト" in code page 932.
const char kDoubleByteName[] = "\x95\x5C\x8E\xA6 \x83\x65\x83\x58\x83\x67.txt";

// Builds a tree of awkward cases for backup and restore: empty files and folders, deep nesting,
// odd names, attributes and a file of many megabytes. Contents and file times are the same on each
// call.
void GenerateTree(const CString& root)
{
    WriteText(CombinePath(root, "top.txt", 0), "top level");
    WriteBytes(CombinePath(root, "docs\\report one.doc", 0), 300000, 1, true);
    WriteBytes(CombinePath(root, "docs\\notes.txt", 0), 5000, 2, true);
    WriteText(CombinePath(root, "docs\\empty.txt", 0), "");
    WriteBytes(CombinePath(root, "docs\\deep\\deeper\\deepest\\leaf.bin", 0), 70000, 3, false);
    // 42,991,739 bytes of random data, which compression cannot reduce.
    WriteBytes(CombinePath(root, "media\\big video.bin", 0), 41 * 1024 * 1024 + 123, 4, false);
    WriteBytes(CombinePath(root, "media\\picture.jpg", 0), 200000, 5, false);
    // Code that searches such a name byte by byte for a backslash would split it in the middle of
    // a character.
    WriteText(CombinePath(root, CString("names\\") + kDoubleByteName, 0), "double-byte name");
    WriteText(CombinePath(root, "names\\with  two spaces .txt", 0), "spaces");
    CreateDirectoryTree(CombinePath(root, "empty folder", 0));
    const CString readOnly = CombinePath(root, "flags\\read only.txt", 0);
    WriteText(readOnly, "read-only");
    ::SetFileAttributesA(readOnly, FILE_ATTRIBUTE_READONLY);
    const CString hidden = CombinePath(root, "flags\\hidden.txt", 0);
    WriteText(hidden, "hidden");
    ::SetFileAttributesA(hidden, FILE_ATTRIBUTE_HIDDEN);
    // Times are set last, after all writing is done. Only files are stamped; folders keep the time
    // of their creation.
    std::vector<std::string> files;
    ListFiles(root, "", files);
    for (const std::string& file : files)
        SetWriteTime(CombinePath(root, file.c_str(), 0), 2024, 3, 1, 10);
}

// Loads every file into memory under its relative path, so two trees can be compared with a plain
// map comparison. Empty folders do not take part.
std::map<std::string, std::string> ReadTree(const CString& root)
{
    std::map<std::string, std::string> tree;
    std::vector<std::string> files;
    ListFiles(root, "", files);
    for (const std::string& file : files)
        tree[file] = ReadAll(CombinePath(root, file.c_str(), 0));
    return tree;
}

// Like ReadTree, but asks for the sizes alone and does not load the contents.
std::map<std::string, ULONGLONG> ListSizes(const CString& root)
{
    std::map<std::string, ULONGLONG> sizes;
    std::vector<std::string> files;
    ListFiles(root, "", files);
    for (const std::string& file : files)
        sizes[file] = GetFileSizeByPath(CombinePath(root, file.c_str(), 0));
    return sizes;
}

std::map<std::string, std::string> Snapshot(const CString& root)
{
    return ReadTree(root);
}

// The thread starts last, because Loop uses the lock, the table and the stop flag as soon as it
// runs.
ScriptedAnswerer::ScriptedAnswerer(DWORD uiThread, const std::vector<ScriptedAnswer>& table)
    : m_uiThread(uiThread), m_table(table), m_stop(false)
{
    ::InitializeCriticalSection(&m_lock);
    m_thread = std::thread([this] { Loop(); });
}

ScriptedAnswerer::~ScriptedAnswerer()
{
    // The thread must have ended before the lock it uses is deleted.
    Stop();
    ::DeleteCriticalSection(&m_lock);
}

// May be called twice, as in RunBackup, where the destructor calls it again: after the first join
// the thread is no longer joinable.
void ScriptedAnswerer::Stop()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

// Returns a copy made under the lock, because Loop may be adding to the list at the same time.
std::vector<std::string> ScriptedAnswerer::Seen()
{
    ::EnterCriticalSection(&m_lock);
    std::vector<std::string> seen = m_seen;
    ::LeaveCriticalSection(&m_lock);
    return seen;
}

// Waits for a question box on the UI thread, answers it from the table, and repeats until Stop is
// called.
void ScriptedAnswerer::Loop()
{
    while (!m_stop)
    {
        HWND found = NULL;
        // Has no time limit, so the stop flag is part of the condition. When stopping ends the
        // wait, found may still be NULL and the outer loop sees the flag.
        WaitUntil("a question", [&] { return m_stop || (found = FindQuestionBox(m_uiThread)) != NULL; }, INFINITE);
        if (found == NULL)
            continue;
        // Drawn once the dialog has finished its set-up (the UI thread paints when nothing else is
        // left to do).
        WaitForPainted(found, 2000);
        const std::string text = CollectControlTexts(found);
        // A question that no entry matches is cancelled, so the job does not hang, and it is
        // marked UNEXPECTED in the list for the test to notice.
        int command = IDCANCEL;
        bool tick = false;
        bool matched = false;
        // The first entry whose text occurs in the question wins, so a narrower text has to stand
        // before a wider one.
        for (const ScriptedAnswer& answer : m_table)
        {
            if (text.find(answer.text) != std::string::npos)
            {
                command = answer.command;
                tick = answer.tick;
                matched = true;
                break;
            }
        }
        ::EnterCriticalSection(&m_lock);
        // Recorded before the answer is posted, so the text is in the list by the time the dialog
        // closes and the job goes on.
        m_seen.push_back(matched ? text : "UNEXPECTED: " + text);
        ::LeaveCriticalSection(&m_lock);
        // The box is ticked with SendMessage, which returns only when the tick is set. The button
        // press is posted after it, so the dialog reads the ticked state.
        if (tick)
        {
            HWND box = NULL;
            ::EnumChildWindows(found, FindCheckBox, reinterpret_cast<LPARAM>(&box));
            if (box != NULL)
                ::SendMessageA(box, BM_SETCHECK, BST_CHECKED, 0);
        }
        ::PostMessageA(found, WM_COMMAND, MAKEWPARAM(command, BN_CLICKED), 0);
        // Without this wait the next pass could find the same box again, record it twice and
        // answer it a second time.
        WaitForGone(found, 5000);
    }
}

// Supplies the three settings a test can choose through the host's fields. Any other key gets the
// caller's default, so the machine's stored settings play no part.
int TestJobHost::GetProfileInt(const char*, const char* key, int defaultValue)
{
    if (strcmp(key, "PreferenceBackupMode") == 0)
        return backupMode;
    if (strcmp(key, "PreferenceErrorPolicy") == 0)
        return errorPolicy;
    if (strcmp(key, kThreadCountEntry) == 0)
        return threads;
    return defaultValue;
}

// Kind 2 gets the back end that records and injects faults; any other kind gets none.
BackupRestoreFunctionClass* TestJobHost::CreateBackEnd(int kind)
{
    if (kind != 2)
        return NULL;
    return new TestBackEnd(this);
}

// Runs on the worker thread, in the middle of a file operation, and acts as a user pressing
// Cancel. It returns when the dialog has marked the job as cancelled, or after the time limits.
void TestBackEnd::PressCancelAndWait()
{
    StatusThreadRecord* record = callbackContext->thread->GetRecord();
    // The press is posted and not sent, so the worker does not wait inside the dialog's handler.
    const HWND dialog = record->dialog->GetSafeHwnd();
    ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(CStatusDialog::kCancelButton, BN_CLICKED), 0);
    WaitUntil("the cancel confirmed", [&] { return record->cancelled != FALSE; }, 5000);
    // The dialog posts the stop to this worker before it takes its next message: once it has
    // answered this one, the stop is on its way.
    DWORD_PTR result = 0;
    ::SendMessageTimeoutA(dialog, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result);
}

// Runs ahead of both ways of writing a file. It notes the target, then cancels the job if asked,
// then decides whether the write may go on; FALSE makes the caller report a failed write.
BOOL TestBackEnd::BeforeWrite(const CString& target)
{
    m_host->operations.push_back("write " + std::string(target.GetString()));
    // The emptiness check is needed because strstr finds an empty text in every path.
    if (!m_host->cancelOnWriteContaining.empty() && strstr(target, m_host->cancelOnWriteContaining.c_str()))
    {
        // Cleared before the press, so only the first matching write cancels the job. That write
        // itself still goes ahead.
        m_host->cancelOnWriteContaining.clear();
        PressCancelAndWait();
    }
    // Not cleared, unlike the cancel text, so retries of the same target fail too. The error code
    // is set after the partial file is written, because those file calls may change it.
    if (!m_host->failWriteContaining.empty() && strstr(target, m_host->failWriteContaining.c_str()))
    {
        // A partial copy is left behind, as a full disk would.
        WriteText(GetFullPath(target), "partial");
        ::SetLastError(m_host->failWriteError);
        return FALSE;
    }
    return TRUE;
}

BOOL TestBackEnd::WriteFile(const CString& localSource, const CString& target)
{
    // When BeforeWrite refuses, the real write is not attempted and the partial file stays as it
    // is.
    return BeforeWrite(target) && HDDFunctionClass::WriteFile(localSource, target);
}

BOOL TestBackEnd::OpenFileForWrite(const CString& path, CFile& file)
{
    return BeforeWrite(path) && HDDFunctionClass::OpenFileForWrite(path, file);
}

BOOL TestBackEnd::MoveFile(const CString& source, const CString& target)
{
    // The move is noted before its outcome is known, so refused moves appear in the list as well.
    m_host->operations.push_back("move " + std::string(target.GetString()));
    if (!m_host->failMoveContaining.empty() && strstr(target, m_host->failMoveContaining.c_str()))
        return FALSE;
    return HDDFunctionClass::MoveFile(source, target);
}

BOOL TestBackEnd::CreateFolder(const CString& path)
{
    m_host->operations.push_back("folder " + std::string(path.GetString()));
    // The cancel comes before the folder is made, and the folder is then created all the same.
    if (!m_host->cancelOnCreateFolder.empty() && strstr(path, m_host->cancelOnCreateFolder.c_str()))
    {
        m_host->cancelOnCreateFolder.clear();
        PressCancelAndWait();
    }
    return HDDFunctionClass::CreateFolder(path);
}

// A negative value in the host means the real free space of the disk. Zero is a valid setting and
// stands for a full disk.
__int64 TestBackEnd::GetFreeSpace()
{
    return m_host->freeSpace >= 0 ? m_host->freeSpace : HDDFunctionClass::GetFreeSpace();
}

// Resets the document and fills it for a hard disk backup with one enabled file set that holds all
// the sources. With a password it also stores the check data computed from the derived key.
void MakeDocument(CMarlowenDocData& document, const CString& destination, const std::vector<CString>& sources,
                  int compressionKind, int encryptionKind, const char* password)
{
    document.ResetForNewSet();
    document.fileName = "Test Set.fcd";
    document.header.compressionKind = compressionKind;
    document.header.encryptionKind = encryptionKind;
    document.backupInfo->destination.kind = CDestinationClass::kHardDisk;
    document.backupInfo->destination.hardDiskPath = destination;
    if (password != NULL)
    {
        TemporaryMemoryClass<char*> block, value;
        // A failed check returns from here at once, so the document is then left without its file
        // set.
        ASSERT_TRUE(RunConvertChainCheck(KeyOf(password), encryptionKind, block, value));
        document.header.passwordCheck.Resize(block.m_size);
        memcpy(document.header.passwordCheck.m_buffer, block.m_buffer, block.m_size);
        document.header.passwordCheckInfo.Resize(value.m_size);
        memcpy(document.header.passwordCheckInfo.m_buffer, value.m_buffer, value.m_size);
    }
    CFileSetInfoClass* set = new CFileSetInfoClass;
    set->name = "Everything";
    set->enabled = TRUE;
    for (const CString& source : sources)
        set->sourcePaths.Add(source);
    document.fileSets->sets.Add(set);
}

// Runs one backup to its end and blocks until the status dialog closes. It must be called on the
// thread that is to own the dialogs, since the answerer searches that thread's windows.
BackupRun RunBackup(CMarlowenDocData& document, TestJobHost& host, const std::vector<ScriptedAnswer>& table,
                    const char* password)
{
    // Declared outside the inner block because the worker writes its result here; it has to
    // outlive the dialog.
    BackupJobParam param;
    param.document = &document;
    param.host = &host;
    param.keyMaterial = KeyOf(password);
    BackupRun run;
    {
        CStatusDialog dialog(BackupThreadProc, &param, NULL, 1);
        ScriptedAnswerer answerer(::GetCurrentThreadId(), table);
        run.dialogResult = dialog.DoModal();
        // Stopping first means that no question can be added once the list is copied.
        answerer.Stop();
        run.seen = answerer.Seen();
    }
    // Read only after the dialog and the answerer are gone.
    run.jobResult = param.jobResult;
    return run;
}

namespace
{
// Walks a catalog's object tree and fills the contents that ReadNewestCatalog returns, which it
// reaches through a pointer and does not own.
struct CatalogReader
{
    CString dataFolder;
    const char* password;
    CatalogContents* contents;

    // Rebuilds one file's data from its pieces in the volumes. Problems come back as short texts
    // such as <bad piece> in place of the data, so a comparison with the source fails and shows
    // the reason.
    std::string Restore(CFileInfoClass* file)
    {
        std::vector<std::string> blocks;
        for (int i = 0; i < file->dataBlocks.GetCount(); ++i)
        {
            CDataBlockInfoClass* block = file->dataBlocks.GetAt(i);
            // Each piece names the date of its own backup, so the folder is worked out per piece
            // and not once per file.
            const CString volume = CombinePath(CombinePath(dataFolder, FormatDateInfoAsTimestamp(block->backupDate, TRUE), 0),
                                               MakeDataFileName(block->volumeNumber), 0);
            const std::string bytes = ReadAll(volume);
            // Requires start <= end <= volume size. Otherwise substr would throw or quietly return
            // too few bytes.
            if (block->endOffset > bytes.size() || block->startOffset > block->endOffset)
                return "<bad piece>";
            blocks.push_back(bytes.substr(block->startOffset, block->endOffset - block->startOffset));
        }
        // An empty file has no pieces and needs no decoder.
        if (blocks.empty())
            return std::string();
        CConvertDataInstanceArrayClass chain;
        CConvertDataBaseClass* compression = chain.FindOrAddKind(file->compressionKind)->m_pConverter;
        CConvertDataBaseClass* encryption = chain.FindOrAddKind(file->encryptionKind)->m_pConverter;
        CConvertDataBaseClass::InitParam plain(0);
        CConvertDataBaseClass::EncodeInitParam keyed(0);
        // The cipher converter is given a key even when there is no password; any text will do for
        // that case.
        const TemporaryMemoryClass<char*> key = KeyOf(password != NULL ? password : "unused");
        keyed.SetKeyMaterial(key.m_buffer, key.m_size);
        if (!compression->Initialize(&plain) || !encryption->Initialize(&keyed))
            return "<no decoder>";
        DWORD encryptionInfo = 0, compressionInfo = 0;
        // The four bytes are stored with the highest first: 00 00 01 02 gives 258. With any other
        // size the value stays 0.
        if (file->encryptionInfo.m_size == 4)
        {
            const unsigned char* b = file->encryptionInfo.m_buffer;
            encryptionInfo = (DWORD(b[0]) << 24) | (DWORD(b[1]) << 16) | (DWORD(b[2]) << 8) | b[3];
        }
        int context = 0;
        if (!compression->Reset(&context) || !encryption->Reset(&context) || !encryption->SetDecodeInfo(&encryptionInfo)
            || !compression->SetDecodeInfo(&compressionInfo))
            return "<decoder reset>";
        // The pieces point into the strings in blocks, so that list must not change until PumpPair
        // has returned. They are decoded as one continuous stream, not one by one.
        std::vector<ChainPiece> pieces;
        for (const std::string& block : blocks)
            pieces.push_back(ChainPiece{reinterpret_cast<const unsigned char*>(block.data()), block.size()});
        std::vector<unsigned char> out;
        // Decoding undoes the backup's steps in reverse: first decrypt, then decompress.
        if (!PumpPair(*encryption, *compression, pieces, 1 << 20, out))
            return "<decode failed>";
        return std::string(out.begin(), out.end());
    }

    // Visits an object and everything below it. For a folder, relative is its own path; for a
    // file, it is the path of the folder that holds it.
    void Walk(CObjectInfoClass* object, const CString& relative)
    {
        if (object->file != NULL && object->IsFile())
        {
            const CString path = relative.IsEmpty() ? object->file->name : CombinePath(relative, object->file->name, 0);
            CatalogFile entry;
            entry.size = object->file->fileSize;
            entry.flags = object->flags;
            entry.attributes = object->file->attributes;
            entry.pieces = object->file->dataBlocks.GetCount();
            // A file marked as failed gets empty data, and no attempt is made to read its pieces.
            entry.data = (object->flags & CObjectInfoClass::OBJECT_INFO_FAILED) ? std::string() : Restore(object->file);
            contents->files[path.GetString()] = entry;
            return;
        }
        if (object->directory != NULL)
        {
            // The top object has an empty path and is left out of the list of folders.
            if (!relative.IsEmpty())
                contents->folders.push_back(relative.GetString());
            for (int i = 0; i < object->directory->children.GetCount(); ++i)
            {
                CObjectInfoClass* child = object->directory->children.GetAt(i);
                CString name = child->file != NULL ? child->file->name
                                                   : (child->directory != NULL ? child->directory->name : CString());
                // Only a folder's name is added here, because the file branch adds its own. For
                // notes.txt inside docs the call passes docs, and the entry becomes
                // docs\notes.txt.
                Walk(child, child->directory != NULL && !child->IsFile()
                                ? (relative.IsEmpty() ? name : CombinePath(relative, name, 0))
                                : relative);
            }
        }
    }
};
}

// Returns the catalog names in sorted order, since FindNextFile promises none. A missing folder
// gives an empty list.
std::vector<std::string> ListCatalogs(const CString& dataFolder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE find = ::FindFirstFileA(CombinePath(dataFolder, "*.fcb", 0), &data);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do
        names.push_back(data.cFileName);
    while (::FindNextFileA(find, &data));
    ::FindClose(find);
    std::sort(names.begin(), names.end());
    return names;
}

// Reads the catalog whose name sorts last, which is the newest as long as the names sort by time.
// A fileSetCount of -1 in the result means that no catalog could be read.
CatalogContents ReadNewestCatalog(const CString& dataFolder, const CString&, const char* password)
{
    CatalogContents contents;
    contents.fileSetCount = -1;
    const std::vector<std::string> catalogs = ListCatalogs(dataFolder);
    if (catalogs.empty())
        return contents;
    CFile file;
    if (!file.Open(CombinePath(dataFolder, catalogs.back().c_str(), 0), CFile::modeRead | CFile::shareDenyWrite))
        return contents;
    CatalogHeaderClass header;
    // 2 is the only result accepted here; with any other the chunks are not read.
    if (ReadCatalogHeader(file, header) != 2)
        return contents;
    CBackupInfoClass info;
    CFileSetArrayClass fileSets;
    CObjectSetArrayClass objectSets;
    if (!ReadCatalogChunks(file, &info, &fileSets, &objectSets))
        return contents;
    contents.fileSetCount = fileSets.GetCount();
    CatalogReader reader = {dataFolder, password, &contents};
    // The trees of all object sets go into one map, so when two of them hold the same relative
    // path, the later one replaces the earlier.
    for (int i = 0; i < objectSets.GetCount(); ++i)
        for (int j = 0; j < objectSets.GetAt(i)->GetCount(); ++j)
            reader.Walk(objectSets.GetAt(i)->GetAt(j), CString());
    return contents;
}

// Formats a list for failure messages, each text in brackets on its own line: a and b give [a] and
// [b] below each other. An empty list gives an empty text.
std::string Join(const std::vector<std::string>& texts)
{
    std::string all;
    for (const std::string& text : texts)
        all += "\n[" + text + "]";
    return all;
}
