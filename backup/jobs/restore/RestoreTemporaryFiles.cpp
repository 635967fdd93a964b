#include "RestoreTemporaryFiles.h"

#include <ctype.h>
#include <functional>
#include <memory>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "FileEx.h"
#include "FilePath.h"
#include "FileSystem.h"
#include "FolderHandle.h"

namespace
{
const char kFolderPrefix[] = "~FR";
const char kFolderExtension[] = ".TMP";
const char kMarkExtension[] = ".MRK";
const char kJournalExtension[] = ".txt";
const int kTagLength = 8;
// Folders kept open: a restore list holds the files of a folder together.
const size_t kOpenFolders = 8;
// What a journal is read for: longer lines are dropped unread, and lines or bytes past the bounds
// are not acted on.
const size_t kMaxLine = kTagLength + 1 + MAX_PATH;
const int kMaxLines = 100000;
const ULONGLONG kMaxJournalBytes = 64 * 1024 * 1024;
const int kShownDroppedLines = 10;
// Folders whose temporary folders are listed once for all their lines, and the names kept of each.
const size_t kListedFolders = 64;
const size_t kListedNames = 1024;
const DWORD kMaxMark = 2 * MAX_PATH;
// Room kept in a folder's path for its temporary folder and a file in it.
const int kTemporaryRoom = 3 + kTagLength + 4 + 1 + 8;

std::string Key(const CString& folder)
{
    CString upper = folder;
    upper.MakeUpper();
    return std::string(upper);
}

BOOL IsPlainFolder(const CString& path)
{
    const DWORD attributes = ::GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

// The files in a temporary folder but its mark, for the log.
void ListFiles(const CString& folder, const CString& mark, CStringArray& files)
{
    WIN32_FIND_DATAA entry;
    HANDLE find = ::FindFirstFileA(CombinePath(folder, "*", 0), &entry);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do
    {
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && mark.CompareNoCase(entry.cFileName) != 0)
            files.Add(CombinePath(folder, entry.cFileName, 0));
    } while (::FindNextFileA(find, &entry));
    ::FindClose(find);
}

BOOL IsDeviceName(const CString& component)
{
    CString base = component;
    const int dot = base.Find('.');
    if (dot >= 0)
        base = base.Left(dot);
    base.TrimRight(' ');
    base.MakeUpper();
    static const char* const devices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$", "CLOCK$"};
    for (const char* device : devices)
    {
        if (base == device)
            return TRUE;
    }
    return base.GetLength() == 4 && (base.Left(3) == "COM" || base.Left(3) == "LPT") && base[3] >= '0' &&
           base[3] <= '9';
}

BOOL IsHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// A journal line as it may be shown in the log: no control characters, not too long.
CString Shown(const std::string& line)
{
    CString shown;
    for (size_t i = 0; i < line.size() && i < 120; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        shown += c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c);
    }
    if (line.size() > 120)
        shown += "...";
    return shown;
}

// Removes a temporary folder, its mark last: one that cannot be removed whole keeps its proof.
BOOL RemoveMarkedFolder(const CString& folder, const CString& markName)
{
    BOOL removed = TRUE;
    WIN32_FIND_DATAA entry;
    HANDLE find = ::FindFirstFileA(CombinePath(folder, "*", 0), &entry);
    if (find != INVALID_HANDLE_VALUE)
    {
        CStringArray paths;
        do
        {
            const CString name = entry.cFileName;
            if (name != "." && name != ".." && markName.CompareNoCase(name) != 0)
                paths.Add(CombinePath(folder, name, 0));
        } while (::FindNextFileA(find, &entry));
        ::FindClose(find);
        // Through the one delete that removes a link, never what it points to.
        for (INT_PTR i = 0; i < paths.GetSize(); ++i)
        {
            BOOL isFolder = FALSE;
            if (PathExists(paths[i], &isFolder) && !(isFolder ? RemoveDirectoryTree(paths[i]) : ForceDeleteFile(paths[i])))
                removed = FALSE;
        }
    }
    return removed && RemoveDirectoryTree(folder);
}

// The upper-case names of the temporary folders in a folder; FALSE when they cannot all be known.
BOOL ListTemporaryNames(const CString& folder, std::set<std::string>& names)
{
    WIN32_FIND_DATAA entry;
    HANDLE find = ::FindFirstFileA(CombinePath(folder, CString(kFolderPrefix) + "*" + kFolderExtension, 0), &entry);
    if (find == INVALID_HANDLE_VALUE)
    {
        const DWORD error = ::GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    }
    BOOL complete = TRUE;
    do
    {
        if (names.size() >= kListedNames)
            complete = FALSE;
        else
            names.insert(Key(entry.cFileName));
    } while (complete && ::FindNextFileA(find, &entry));
    ::FindClose(find);
    return complete;
}

BOOL WriteAll(HANDLE file, const CString& text)
{
    DWORD written = 0;
    return ::WriteFile(file, static_cast<const char*>(text), static_cast<DWORD>(text.GetLength()), &written, NULL) &&
           written == static_cast<DWORD>(text.GetLength());
}

// TRUE when the folder is a plain folder holding a plain mark file of exactly the text.
BOOL CarriesMark(const CString& temporaryFolder, const CString& markName, const CString& text)
{
    if (!IsPlainFolder(temporaryFolder))
        return FALSE;
    const CString mark = CombinePath(temporaryFolder, markName, 0);
    const DWORD attributes = ::GetFileAttributesA(mark);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
        return FALSE;
    HANDLE file = ::CreateFileA(mark, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return FALSE;
    char buffer[kMaxMark + 1];
    DWORD read = 0;
    const BOOL ok = ::ReadFile(file, buffer, kMaxMark + 1, &read, NULL);
    ::CloseHandle(file);
    return ok && read == static_cast<DWORD>(text.GetLength()) && memcmp(buffer, static_cast<const char*>(text), read) == 0;
}
}

RestoreTemporaryFiles::RestoreTemporaryFiles(const CString& journalBase)
    : m_journalBase(journalBase), m_counter(0), m_journal(INVALID_HANDLE_VALUE), m_journalError(0)
{
    LARGE_INTEGER counter = {};
    ::QueryPerformanceCounter(&counter);
    const DWORD mixed = ::GetTickCount() ^ (::GetCurrentProcessId() << 16) ^ static_cast<DWORD>(time(NULL)) ^
                        counter.LowPart;
    m_tag.Format("%08lX", static_cast<unsigned long>(mixed));
}

RestoreTemporaryFiles::~RestoreTemporaryFiles()
{
    RemoveFolders();
    CloseJournal(m_notRemoved);
}

CString RestoreTemporaryFiles::MakeFolderName(const CString& tag)
{
    return CString(kFolderPrefix) + tag + kFolderExtension;
}

CString RestoreTemporaryFiles::MakeMarkName(const CString& tag)
{
    return CString(kFolderPrefix) + tag + kMarkExtension;
}

BOOL RestoreTemporaryFiles::IsOwnTag(const CString& tag)
{
    if (tag.GetLength() != kTagLength)
        return FALSE;
    for (int i = 0; i < kTagLength; ++i)
    {
        if (!IsHex(tag[i]))
            return FALSE;
    }
    return TRUE;
}

BOOL RestoreTemporaryFiles::IsJournalFolder(const CString& folder)
{
    const int length = folder.GetLength();
    if (length < 3 || length + kTemporaryRoom >= MAX_PATH)
        return FALSE;
    for (int i = 0; i < length; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(folder[i]);
        if (c < 0x20 || c == 0x7F || strchr("<>\"/|?*", c) != NULL || (c == ':' && i != 1))
            return FALSE;
    }
    CString rest;
    if (isalpha(static_cast<unsigned char>(folder[0])) && folder[1] == ':' && folder[2] == '\\')
        rest = folder.Mid(3);
    else if (folder[0] == '\\' && folder[1] == '\\' && folder[2] != '.')
        rest = folder.Mid(2);
    else
        return FALSE;
    if (!rest.IsEmpty() && rest[rest.GetLength() - 1] == '\\')
        rest = rest.Left(rest.GetLength() - 1);
    int components = 0;
    for (int start = 0; start < rest.GetLength();)
    {
        int end = rest.Find('\\', start);
        if (end < 0)
            end = rest.GetLength();
        const CString component = rest.Mid(start, end - start);
        if (component.IsEmpty() || component == "." || component == ".." ||
            component[component.GetLength() - 1] == ' ' || component[component.GetLength() - 1] == '.' ||
            IsDeviceName(component))
            return FALSE;
        ++components;
        start = end + 1;
    }
    // A share needs its server and share; a drive may be its root alone.
    if (folder[0] == '\\' && components < 2)
        return FALSE;
    if (rest.IsEmpty() && folder.GetLength() != 3)
        return FALSE;
    // The system reads it as it stands.
    char full[MAX_PATH];
    const DWORD fullLength = ::GetFullPathNameA(folder, MAX_PATH, full, NULL);
    return fullLength == static_cast<DWORD>(length) && memcmp(full, static_cast<const char*>(folder), length) == 0;
}

BOOL RestoreTemporaryFiles::OpenJournal()
{
    if (m_journalBase.IsEmpty() || m_journal != INVALID_HANDLE_VALUE)
        return TRUE;
    if (m_journalError != 0)
    {
        ::SetLastError(m_journalError);
        return FALSE;
    }
    DWORD error = ERROR_FILE_EXISTS;
    // A journal of the tag left by another restore: the tag changes, while no folder carries it yet.
    for (int attempt = 0; attempt < 8 && error == ERROR_FILE_EXISTS && m_temporaryFolders.empty(); ++attempt)
    {
        if (attempt > 0)
            m_tag.Format("%08lX", static_cast<unsigned long>(strtoul(m_tag, NULL, 16) * 2654435761UL + attempt));
        const CString path = m_journalBase + " " + m_tag + kJournalExtension;
        // Readable by others, but neither written nor removed while this restore runs.
        m_journal = ::CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL);
        if (m_journal != INVALID_HANDLE_VALUE)
        {
            m_journalPath = path;
            return TRUE;
        }
        error = ::GetLastError();
    }
    m_journalError = error == ERROR_SUCCESS ? ERROR_WRITE_FAULT : error;
    m_journalPath = m_journalBase + " " + m_tag + kJournalExtension;
    ::SetLastError(m_journalError);
    return FALSE;
}

void RestoreTemporaryFiles::CloseJournal(const CStringArray& keptLines)
{
    if (m_journal == INVALID_HANDLE_VALUE)
        return;
    BOOL written = keptLines.GetSize() != 0 && ::SetFilePointer(m_journal, 0, NULL, FILE_BEGIN) == 0;
    for (INT_PTR i = 0; written && i < keptLines.GetSize(); ++i)
        written = WriteAll(m_journal, keptLines[i] + "\r\n");
    if (written)
        ::SetEndOfFile(m_journal);
    ::CloseHandle(m_journal);
    m_journal = INVALID_HANDLE_VALUE;
    // A journal that names nothing left goes; one cut short by a failed write stays whole.
    if (keptLines.GetSize() == 0)
        ForceDeleteFile(m_journalPath);
}

void RestoreTemporaryFiles::RemoveLeftovers(Leftovers& result)
{
    if (m_journalBase.IsEmpty())
        return;
    const CString folder = GetParentFolder(m_journalBase);
    const CString stem = GetFileNameFromPath(m_journalBase);
    CStringArray journals;
    WIN32_FIND_DATAA entry;
    HANDLE find = ::FindFirstFileA(m_journalBase + "*" + kJournalExtension, &entry);
    if (find != INVALID_HANDLE_VALUE)
    {
        do
        {
            if (entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
                continue;
            // Only the journals' own names: the shared one of earlier versions, and "<base> <tag>.txt".
            const CString name = entry.cFileName;
            const int extension = static_cast<int>(strlen(kJournalExtension));
            BOOL own = name.CompareNoCase(stem + kJournalExtension) == 0;
            if (!own && name.GetLength() == stem.GetLength() + 1 + kTagLength + extension &&
                name.Left(stem.GetLength() + 1).CompareNoCase(stem + " ") == 0 &&
                name.Right(extension).CompareNoCase(kJournalExtension) == 0)
                own = IsOwnTag(name.Mid(stem.GetLength() + 1, kTagLength));
            const CString path = CombinePath(folder, name, 0);
            if (own && path.CompareNoCase(m_journalPath) != 0)
                journals.Add(path);
        } while (::FindNextFileA(find, &entry));
        ::FindClose(find);
    }
    for (INT_PTR i = 0; i < journals.GetSize(); ++i)
        CleanJournal(journals[i], result);
}

void RestoreTemporaryFiles::CleanJournal(const CString& path, Leftovers& result)
{
    // Taken whole: the journal of a restore that still runs cannot be, and stays as it is.
    HANDLE file = ::CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN,
                                NULL);
    if (file == INVALID_HANDLE_VALUE)
        return;
    CStringArray keptLines;
    std::set<size_t> seen;   // the lines acted on, by their hash: a bound on what is kept
    std::map<std::string, std::set<std::string>> listed;
    std::set<std::string> validFolders;   // the first folders found valid, as written
    std::string line;
    BOOL tooLong = FALSE;
    int lines = 0;
    ULONGLONG total = 0;
    auto drop = [&](const std::string& text) {
        if (result.droppedCount++ < kShownDroppedLines)
            result.dropped.Add(GetFileNameFromPath(path) + ": " + Shown(text));
    };
    auto take = [&]() {
        if (!line.empty() && line[line.size() - 1] == '\r')
            line.erase(line.size() - 1);
        if (line.empty() && !tooLong)
            return;
        if (++lines > kMaxLines || tooLong)
        {
            drop(line);
            return;
        }
        const size_t tab = line.find('\t');
        const CString tag = tab == std::string::npos ? CString() : CString(line.substr(0, tab).c_str());
        const std::string folderText = tab == std::string::npos ? std::string() : line.substr(tab + 1);
        // A NUL anywhere, and anything but one tag and one folder, makes the line no journal line.
        const CString folder(folderText.c_str());
        if (tab == std::string::npos || tab != static_cast<size_t>(kTagLength) || !IsOwnTag(tag) ||
            folderText.find('\0') != std::string::npos || static_cast<size_t>(folder.GetLength()) != folderText.size() ||
            (validFolders.count(folderText) == 0 && !IsJournalFolder(folder)))
        {
            drop(line);
            return;
        }
        if (validFolders.size() < kListedFolders)
            validFolders.insert(folderText);
        if (!seen.insert(std::hash<std::string>()(line)).second)
            return;
        // A line whose temporary folder is not there costs no look at the disk of its own.
        const std::string folderKey = Key(folder);
        auto names = listed.find(folderKey);
        if (names == listed.end() && listed.size() < kListedFolders)
        {
            std::set<std::string> found;
            if (ListTemporaryNames(folder, found))
                names = listed.emplace(folderKey, std::move(found)).first;
        }
        if (names != listed.end() && names->second.count(Key(MakeFolderName(tag))) == 0)
            return;
        const CString text(line.c_str());
        if (!RemoveLeftover(text, result))
            keptLines.Add(text);
    };
    char buffer[64 * 1024];
    DWORD read = 0;
    while (total < kMaxJournalBytes && ::ReadFile(file, buffer, sizeof(buffer), &read, NULL) && read > 0)
    {
        total += read;
        for (DWORD i = 0; i < read; ++i)
        {
            if (buffer[i] == '\n')
            {
                take();
                line.clear();
                tooLong = FALSE;
            }
            else if (line.size() < kMaxLine)
                line += buffer[i];
            else
                tooLong = TRUE;
        }
    }
    if (!line.empty() || tooLong)
        take();
    if (total >= kMaxJournalBytes)
        drop("...");
    BOOL written = keptLines.GetSize() != 0 && ::SetFilePointer(file, 0, NULL, FILE_BEGIN) == 0;
    for (INT_PTR i = 0; written && i < keptLines.GetSize(); ++i)
        written = WriteAll(file, keptLines[i] + "\r\n");
    if (written)
        ::SetEndOfFile(file);
    ::CloseHandle(file);
    if (keptLines.GetSize() == 0)
        ForceDeleteFile(path);
}

BOOL RestoreTemporaryFiles::RemoveLeftover(const CString& line, Leftovers& result)
{
    const int tab = line.Find('\t');
    const CString tag = line.Left(tab);
    const CString folder = CombinePath(line.Mid(tab + 1), MakeFolderName(tag), 0);
    const DWORD attributes = ::GetFileAttributesA(folder);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return TRUE;
    // Only a plain folder that carries the mark of the restore the line names is the restore's.
    const CString markName = MakeMarkName(tag);
    if (!CarriesMark(folder, markName, line + "\r\n"))
    {
        // Made, but not yet marked: an empty folder alone may go.
        if (IsPlainFolder(folder) && !DirectoryHasEntries(folder) && ForceRemoveDirectory(folder))
            return TRUE;
        result.refused.Add(folder);
        return TRUE;
    }
    CStringArray files;
    ListFiles(folder, markName, files);
    if (RemoveMarkedFolder(folder, markName))
    {
        result.removed.Append(files);
        return TRUE;
    }
    if (!PathExists(folder, NULL))
        return TRUE;
    files.RemoveAll();
    ListFiles(folder, markName, files);
    result.kept.Append(files);
    if (files.GetSize() == 0)
        result.kept.Add(folder);
    return FALSE;
}

BOOL RestoreTemporaryFiles::RecordFolder(const CString& folder)
{
    if (m_journalBase.IsEmpty() || m_folders.count(Key(folder)) != 0)
        return TRUE;
    // A line a later restore could not read back is not written, and its folder not made.
    if (!IsJournalFolder(folder))
    {
        ::SetLastError(ERROR_BAD_PATHNAME);
        return FALSE;
    }
    if (!OpenJournal())
        return FALSE;
    // Written through the system at once: an interruption right after the folder is made finds it.
    if (!WriteAll(m_journal, m_tag + "\t" + folder + "\r\n"))
    {
        const DWORD error = ::GetLastError();
        ::SetLastError(error == ERROR_SUCCESS ? ERROR_WRITE_FAULT : error);
        return FALSE;
    }
    m_folders.insert(Key(folder));
    return TRUE;
}

BOOL RestoreTemporaryFiles::MakeMarkedFolder(const CString& folder, const CString& temporaryFolder)
{
    const CString markText = m_tag + "\t" + folder + "\r\n";
    const CString markName = MakeMarkName(m_tag);
    BOOL made = ::CreateDirectoryA(temporaryFolder, NULL);
    if (!made && ::GetLastError() == ERROR_PATH_NOT_FOUND && CreateDirectoryTree(folder))
    {
        m_madeFolders.insert(Key(folder));
        made = ::CreateDirectoryA(temporaryFolder, NULL);
    }
    if (!made)
    {
        // Made earlier by this restore, which left it: it carries the mark. Anything else of the
        // name is not used.
        if (::GetLastError() != ERROR_ALREADY_EXISTS)
            return FALSE;
        if (CarriesMark(temporaryFolder, markName, markText))
            return TRUE;
        ::SetLastError(ERROR_ALREADY_EXISTS);
        return FALSE;
    }
    HANDLE mark = ::CreateFileA(CombinePath(temporaryFolder, markName, 0), GENERIC_WRITE, 0, NULL, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, NULL);
    BOOL marked = mark != INVALID_HANDLE_VALUE && WriteAll(mark, markText);
    DWORD error = ::GetLastError();
    if (mark != INVALID_HANDLE_VALUE)
        ::CloseHandle(mark);
    if (marked)
        return TRUE;
    RemoveDirectoryTree(temporaryFolder);
    ::SetLastError(error == ERROR_SUCCESS ? ERROR_WRITE_FAULT : error);
    return FALSE;
}

RestoreTemporaryFiles::Folder RestoreTemporaryFiles::PrepareFolder(const CString& target)
{
    // The journal, and with it the tag, before any temporary folder's name.
    if (!OpenJournal())
        return Folder();
    const CString folder = GetParentFolder(target);
    const CString temporaryFolder = CombinePath(folder, MakeFolderName(m_tag), 0);
    for (auto it = m_openFolders.begin(); it != m_openFolders.end(); ++it)
    {
        if (it->temporaryPath == temporaryFolder)
        {
            const Folder prepared = *it;
            m_openFolders.erase(it);
            m_openFolders.push_front(prepared);
            return prepared;
        }
    }
    if (m_temporaryFolders.count(std::string(temporaryFolder)) == 0)
    {
        if (!RecordFolder(folder) || !MakeMarkedFolder(folder, temporaryFolder))
            return Folder();
        m_temporaryFolders[std::string(temporaryFolder)] = folder;
    }
    // Without a handle the files are made and renamed by their full paths.
    Folder prepared;
    prepared.temporaryPath = temporaryFolder;
    prepared.temporary = CFolderHandle::Open(temporaryFolder);
    prepared.target = CFolderHandle::Open(folder);
    m_openFolders.push_front(prepared);
    if (m_openFolders.size() > kOpenFolders)
        m_openFolders.pop_back();
    return prepared;
}

CString RestoreTemporaryFiles::CreateIn(const Folder& folder, CFileEx& file)
{
    for (int attempt = 0; attempt < 1000; ++attempt)
    {
        CString name;
        name.Format("%lX%s", static_cast<unsigned long>(++m_counter), kFolderExtension);
        const CString path = CombinePath(folder.temporaryPath, name, 0);
        // Delete access: the file is renamed into place while it is still open. What the open
        // folder refuses for another reason than a taken name is tried by the full path.
        HANDLE handle = folder.temporary ? folder.temporary->CreateNewFile(name) : INVALID_HANDLE_VALUE;
        if (handle == INVALID_HANDLE_VALUE && (!folder.temporary || ::GetLastError() != ERROR_FILE_EXISTS))
            handle = ::CreateFileA(path, GENERIC_WRITE | DELETE, 0, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL);
        if (handle != INVALID_HANDLE_VALUE)
        {
            file.m_hFile = handle;
            file.SetFilePath(path);
            return path;
        }
        if (::GetLastError() != ERROR_FILE_EXISTS)
            break;
    }
    return CString();
}

void RestoreTemporaryFiles::RemoveFolders()
{
    m_openFolders.clear();
    for (const auto& made : m_temporaryFolders)
    {
        if (!RemoveMarkedFolder(made.first.c_str(), MakeMarkName(m_tag)) && PathExists(made.first.c_str(), NULL))
            m_notRemoved.Add(m_tag + "\t" + made.second);
    }
    m_temporaryFolders.clear();
}

BOOL RestoreTemporaryFiles::MadeFolder(const CString& folder) const
{
    return m_madeFolders.count(Key(folder)) != 0;
}
