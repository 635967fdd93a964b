/*
 * Makes uniquely named temporary files beside restore targets and keeps a journal of the folders
 * that received them, so a later run can find what an interrupted one left. Create records the
 * folder first and makes the file after that. RemoveLeftovers takes tag and folder pairs from the
 * journal, deletes the matching files and writes back the lines it could not finish. The
 * destructor drops the lines of its own tag. m_tag ties file names to journal lines, and a
 * CException from journal work is swallowed so that it does not stop the restore.
 */
#include "RestoreTemporaryFiles.h"

#include <memory>
#include <time.h>

#include "FileEx.h"
#include "FilePath.h"
#include "FileSystem.h"

namespace
{
const char kNamePrefix[] = "~FR";
const char kNameExtension[] = ".TMP";

// Number 31 under tag 0012ABCD gives "~FR0012ABCD_1F.TMP". IsTemporaryName and the search pattern
// in RemoveLeftovers rely on this layout and must change with it.
CString MakeName(const CString& tag, DWORD number)
{
    CString name;
    name.Format("%s%s_%lX%s", kNamePrefix, static_cast<const char*>(tag), number, kNameExtension);
    return name;
}

// Upper case makes two spellings of one folder a single member of m_folders.
std::string Key(const CString& folder)
{
    CString upper = folder;
    upper.MakeUpper();
    return std::string(upper);
}
}

RestoreTemporaryFiles::RestoreTemporaryFiles(const CString& journalPath)
    : m_journalPath(journalPath), m_counter(0), m_journal(NULL)
{
    const DWORD mixed = ::GetTickCount() ^ (::GetCurrentProcessId() << 16) ^ static_cast<DWORD>(time(NULL));
    // Eight padded hex digits keep the tag free of tabs and underscores, which end it in a journal
    // line and in a file name.
    m_tag.Format("%08lX", mixed);
}

RestoreTemporaryFiles::~RestoreTemporaryFiles()
{
    // m_journal stays NULL until RecordFolder has opened the journal, so an object that recorded
    // nothing leaves the file alone.
    if (m_journal == NULL)
        return;
    // Closed before the rewrite: this handle denies other writers, so RewriteJournal could not
    // open the file while it is held.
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

BOOL RestoreTemporaryFiles::IsTemporaryName(const CString& name, const CString& tag)
{
    const CString start = CString(kNamePrefix) + tag + "_";
    // The 4 is the length of the extension, and the strict comparison asks for at least one
    // character of number. With an eight-digit tag the start has 12 characters, so the shortest
    // accepted name has 17.
    return name.GetLength() > start.GetLength() + 4 && name.Left(start.GetLength()).CompareNoCase(start) == 0
           && name.Right(4).CompareNoCase(kNameExtension) == 0;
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
            // A last line without a line break runs to the end of the text.
            if (end < 0)
                end = text.GetLength();
            CString line = text.Mid(start, end - start);
            line.TrimRight("\r");
            start = end + 1;
            const int tab = line.Find('\t');
            // A usable line has a tag before its tab, so a tab at 0 or none at all drops the line.
            // An empty withoutTag keeps the lines of every tag.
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

// Call this before the first Create: afterwards the journal holds this restore's own lines too,
// and the open m_journal keeps RewriteJournal from writing.
void RestoreTemporaryFiles::RemoveLeftovers(CStringArray& removed, CStringArray& kept)
{
    CStringArray lines, left;
    ReadJournal(lines, CString());
    for (INT_PTR i = 0; i < lines.GetSize(); ++i)
    {
        const int tab = lines[i].Find('\t');
        const CString tag = lines[i].Left(tab);
        const CString folder = lines[i].Mid(tab + 1);
        BOOL keepLine = FALSE;
        WIN32_FIND_DATAA entry;
        HANDLE find = ::FindFirstFileA(CombinePath(folder, CString(kNamePrefix) + tag + "_*" + kNameExtension, 0), &entry);
        if (find == INVALID_HANDLE_VALUE)
            continue;
        do
        {
            // Windows also matches the pattern against short 8.3 names, so the long name is
            // checked again before anything is deleted. In a do loop, continue still runs
            // FindNextFileA, so the search moves on.
            if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || !IsTemporaryName(entry.cFileName, tag))
                continue;
            const CString path = CombinePath(folder, entry.cFileName, 0);
            if (ForceDeleteFile(path))
            {
                removed.Add(path);
            }
            else
            {
                kept.Add(path);
                keepLine = TRUE;
            }
        } while (::FindNextFileA(find, &entry));
        ::FindClose(find);
        // One file that could not be deleted keeps the whole line, and the next run tries that
        // folder again.
        if (keepLine)
            left.Add(lines[i]);
    }
    RewriteJournal(left);
}

void RestoreTemporaryFiles::RecordFolder(const CString& folder)
{
    // The second member of insert's result is FALSE for a folder already in the set, so each
    // folder is written once per object.
    if (m_journalPath.IsEmpty() || !m_folders.insert(Key(folder)).second)
        return;
    try
    {
        if (m_journal == NULL)
        {
            std::unique_ptr<CFile> journal(new CFile);
            // modeNoTruncate keeps the lines of earlier restores, and SeekToEnd puts new ones
            // after them. The unique_ptr frees the CFile if opening or seeking fails.
            if (!journal->Open(m_journalPath, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite |
                                                  CFile::shareDenyWrite))
                return;
            journal->SeekToEnd();
            m_journal = journal.release();
        }
        // Written through at once: an interruption right after the file is made finds it listed.
        const CString line = m_tag + "\t" + folder + "\r\n";
        m_journal->Write(static_cast<const char*>(line), static_cast<UINT>(line.GetLength()));
    }
    catch (CException* e)
    {
        e->Delete();
    }
}

CString RestoreTemporaryFiles::Create(const CString& target, CFileEx& file)
{
    const CString folder = GetParentFolder(target);
    RecordFolder(folder);
    for (int attempt = 0; attempt < 1000; ++attempt)
    {
        // The counter is not reset between calls, so one object does not offer the same name
        // twice.
        const CString path = CombinePath(folder, MakeName(m_tag, ++m_counter), 0);
        HANDLE handle = ::CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL);
        // A missing target folder is made on demand, then the same name is tried once more.
        if (handle == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_PATH_NOT_FOUND && CreateDirectoryTree(folder))
            handle = ::CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL);
        if (handle != INVALID_HANDLE_VALUE)
        {
            file.m_hFile = handle;
            file.SetFilePath(path);
            return path;
        }
        // Only a name already taken is worth another number; other errors would repeat, so they
        // end the loop and give an empty path.
        if (::GetLastError() != ERROR_FILE_EXISTS)
            break;
    }
    return CString();
}
