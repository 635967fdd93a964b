#include "RestoreTemporaryFiles.h"

#include <memory>
#include <time.h>

#include "FileEx.h"
#include "FilePath.h"
#include "FileSystem.h"
#include "FolderHandle.h"

namespace
{
const char kFolderPrefix[] = "~FR";
const char kFolderExtension[] = ".TMP";
// Folders kept open: a restore list holds the files of a folder together.
const size_t kOpenFolders = 8;

std::string Key(const CString& folder)
{
    CString upper = folder;
    upper.MakeUpper();
    return std::string(upper);
}

// The files below a folder, for the log.
void ListFiles(const CString& folder, CStringArray& files)
{
    WIN32_FIND_DATAA entry;
    HANDLE find = ::FindFirstFileA(CombinePath(folder, "*", 0), &entry);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do
    {
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            files.Add(CombinePath(folder, entry.cFileName, 0));
    } while (::FindNextFileA(find, &entry));
    ::FindClose(find);
}
}

RestoreTemporaryFiles::RestoreTemporaryFiles(const CString& journalPath)
    : m_journalPath(journalPath), m_counter(0), m_journal(NULL)
{
    const DWORD mixed = ::GetTickCount() ^ (::GetCurrentProcessId() << 16) ^ static_cast<DWORD>(time(NULL));
    m_tag.Format("%08lX", mixed);
}

RestoreTemporaryFiles::~RestoreTemporaryFiles()
{
    RemoveFolders();
    if (m_journal == NULL)
        return;
    try
    {
        m_journal->Close();
    }
    catch (CException* e)
    {
        e->Delete();
    }
    delete m_journal;
    CStringArray others;
    ReadJournal(others, m_tag);
    RewriteJournal(others);
}

CString RestoreTemporaryFiles::MakeFolderName(const CString& tag)
{
    return CString(kFolderPrefix) + tag + kFolderExtension;
}

void RestoreTemporaryFiles::ReadJournal(CStringArray& lines, const CString& withoutTag)
{
    lines.RemoveAll();
    if (m_journalPath.IsEmpty())
        return;
    try
    {
        CFile file;
        if (!file.Open(m_journalPath, CFile::modeRead | CFile::shareDenyNone))
            return;
        const ULONGLONG length = file.GetLength();
        if (length == 0 || length > 16 * 1024 * 1024)
            return;
        CString text;
        const UINT size = static_cast<UINT>(length);
        file.Read(text.GetBuffer(size), size);
        text.ReleaseBuffer(size);
        for (int start = 0; start < text.GetLength();)
        {
            int end = text.Find('\n', start);
            if (end < 0)
                end = text.GetLength();
            CString line = text.Mid(start, end - start);
            line.TrimRight("\r");
            start = end + 1;
            const int tab = line.Find('\t');
            if (tab <= 0 || (!withoutTag.IsEmpty() && line.Left(tab) == withoutTag))
                continue;
            lines.Add(line);
        }
    }
    catch (CException* e)
    {
        e->Delete();
    }
}

void RestoreTemporaryFiles::RewriteJournal(const CStringArray& lines)
{
    if (m_journalPath.IsEmpty())
        return;
    if (lines.GetSize() == 0)
    {
        ForceDeleteFile(m_journalPath);
        return;
    }
    try
    {
        CFile file(m_journalPath, CFile::modeCreate | CFile::modeWrite | CFile::shareDenyWrite);
        for (INT_PTR i = 0; i < lines.GetSize(); ++i)
        {
            const CString line = lines[i] + "\r\n";
            file.Write(static_cast<const char*>(line), static_cast<UINT>(line.GetLength()));
        }
        file.Close();
    }
    catch (CException* e)
    {
        e->Delete();
    }
}

void RestoreTemporaryFiles::RemoveLeftovers(CStringArray& removed, CStringArray& kept)
{
    CStringArray lines, left;
    ReadJournal(lines, CString());
    for (INT_PTR i = 0; i < lines.GetSize(); ++i)
    {
        const int tab = lines[i].Find('\t');
        const CString folder = CombinePath(lines[i].Mid(tab + 1), MakeFolderName(lines[i].Left(tab)), 0);
        BOOL isFolder = FALSE;
        if (!PathExists(folder, &isFolder) || !isFolder)
            continue;
        CStringArray files;
        ListFiles(folder, files);
        if (RemoveDirectoryTree(folder))
        {
            removed.Append(files);
        }
        else
        {
            kept.Append(files);
            left.Add(lines[i]);
        }
    }
    RewriteJournal(left);
}

void RestoreTemporaryFiles::RecordFolder(const CString& folder)
{
    if (m_journalPath.IsEmpty() || !m_folders.insert(Key(folder)).second)
        return;
    try
    {
        if (m_journal == NULL)
        {
            std::unique_ptr<CFile> journal(new CFile);
            if (!journal->Open(m_journalPath, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite |
                                                  CFile::shareDenyWrite))
                return;
            journal->SeekToEnd();
            m_journal = journal.release();
        }
        // Written through at once: an interruption right after the folder is made finds it listed.
        const CString line = m_tag + "\t" + folder + "\r\n";
        m_journal->Write(static_cast<const char*>(line), static_cast<UINT>(line.GetLength()));
    }
    catch (CException* e)
    {
        e->Delete();
    }
}

RestoreTemporaryFiles::Folder RestoreTemporaryFiles::PrepareFolder(const CString& target)
{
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
        RecordFolder(folder);
        BOOL made = ::CreateDirectoryA(temporaryFolder, NULL);
        if (!made && ::GetLastError() == ERROR_PATH_NOT_FOUND && CreateDirectoryTree(folder))
        {
            m_madeFolders.insert(Key(folder));
            made = ::CreateDirectoryA(temporaryFolder, NULL);
        }
        if (!made && ::GetLastError() != ERROR_ALREADY_EXISTS)
            return Folder();
        m_temporaryFolders.insert(std::string(temporaryFolder));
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
        name.Format("%lX%s", static_cast<unsigned long>(::InterlockedIncrement(&m_counter)), kFolderExtension);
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
    for (const std::string& folder : m_temporaryFolders)
        RemoveDirectoryTree(folder.c_str());
    m_temporaryFolders.clear();
}

BOOL RestoreTemporaryFiles::MadeFolder(const CString& folder) const
{
    return m_madeFolders.count(Key(folder)) != 0;
}
