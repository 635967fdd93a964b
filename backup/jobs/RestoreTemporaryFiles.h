#pragma once
#include <afx.h>
#include <set>
#include <string>

class CFileEx;

// The temporary files a restore writes before each takes its target's name, whole. They lie in a
// folder of the restore beside the targets (its name carries a tag of the restore), so that making
// one does not search through a large folder, and a journal in the working directory lists the
// folders that hold them before the first one is made there: a restore that starts removes what
// an interrupted one left, and nothing else. Used on the restore worker's thread, but for CreateIn.
class RestoreTemporaryFiles
{
public:
    // Without a journal path nothing is recorded.
    explicit RestoreTemporaryFiles(const CString& journalPath);
    // A restore that ended: its temporary folders go, and its lines leave the journal.
    ~RestoreTemporaryFiles();

    // Removes the temporary folders of the interrupted restores the journal names; the paths of the
    // files removed and of those that could not be (their lines stay in the journal).
    void RemoveLeftovers(CStringArray& removed, CStringArray& kept);
    // Creates a new temporary file for the target, its folder recorded first, and opens it for
    // writing and renaming; its path, or empty with the Win32 error left when none can be made.
    CString Create(const CString& target, CFileEx& file);
    // The two halves of Create: the target's temporary folder, recorded and made when it is not
    // there yet (its path, or empty with the Win32 error), on the restore worker's thread; then a
    // new file in it, on any thread.
    CString PrepareFolder(const CString& target);
    CString CreateIn(const CString& temporaryFolder, CFileEx& file);
    // Removes the temporary folders made so far: before the folders' own times are set.
    void RemoveFolders();
    // TRUE for a folder that Create made because it was not there.
    BOOL MadeFolder(const CString& folder) const;

    const CString& GetTag() const { return m_tag; }
    // The name of the temporary folder of a tag.
    static CString MakeFolderName(const CString& tag);

private:
    void RecordFolder(const CString& folder);
    // The journal's lines, without those of the tag when one is given.
    void ReadJournal(CStringArray& lines, const CString& withoutTag);
    void RewriteJournal(const CStringArray& lines);

    CString m_journalPath;
    CString m_tag;
    volatile LONG m_counter;
    std::set<std::string> m_folders;         // recorded in the journal; upper case
    std::set<std::string> m_madeFolders;     // made by Create; upper case
    std::set<std::string> m_temporaryFolders; // this restore's temporary folders; as made
    CFile* m_journal;                        // open for appending once the first folder is recorded
};
