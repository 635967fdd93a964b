#pragma once
#include <afx.h>
#include <set>
#include <string>

class CFileEx;

// The temporary files a restore writes beside its targets; a file takes its target's name only
// when it is whole. Their names carry a tag of the restore, and a journal in the working directory
// lists the folders that hold them before the first one is made there, so that a restore that
// starts removes what an interrupted one left, and nothing else. Used on the restore worker's
// thread.
class RestoreTemporaryFiles
{
public:
    // Without a journal path nothing is recorded.
    explicit RestoreTemporaryFiles(const CString& journalPath);
    // A restore that ended leaves no temporary file: its lines leave the journal.
    ~RestoreTemporaryFiles();

    // Removes the temporary files of the interrupted restores the journal names; the paths removed
    // and those that could not be (they stay in the journal).
    void RemoveLeftovers(CStringArray& removed, CStringArray& kept);
    // Creates a new temporary file beside the target, its folder recorded first, and opens it for
    // writing; its path, or empty with the Win32 error left when none can be made.
    CString Create(const CString& target, CFileEx& file);

    const CString& GetTag() const { return m_tag; }
    // TRUE for the name of a temporary file of the tag.
    static BOOL IsTemporaryName(const CString& name, const CString& tag);

private:
    void RecordFolder(const CString& folder);
    // The journal's lines, without those of the tag when one is given.
    void ReadJournal(CStringArray& lines, const CString& withoutTag);
    void RewriteJournal(const CStringArray& lines);

    CString m_journalPath;
    CString m_tag;
    DWORD m_counter;
    std::set<std::string> m_folders;   // upper case
    CFile* m_journal;                  // open for appending once the first folder is recorded
};
