#pragma once
#include <afx.h>
#include <deque>
#include <memory>
#include <set>
#include <string>

class CFileEx;
class CFolderHandle;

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
    // A target's folder as the files of a restore are made in it: its temporary folder, and both
    // open where the system allows, so that a file is made and renamed by its name alone.
    struct Folder
    {
        CString temporaryPath;
        std::shared_ptr<CFolderHandle> temporary;
        std::shared_ptr<CFolderHandle> target;

        BOOL IsEmpty() const { return temporaryPath.IsEmpty(); }
    };

    // The target's temporary folder, recorded and made when it is not there yet (empty, with the
    // Win32 error, when it cannot be made); on the restore worker's thread.
    Folder PrepareFolder(const CString& target);
    // A new temporary file in the prepared folder, open for writing and renaming; its path, or empty
    // with the Win32 error. On any thread.
    CString CreateIn(const Folder& folder, CFileEx& file);
    // Removes the temporary folders made so far: before the folders' own times are set.
    void RemoveFolders();
    // TRUE for a folder that PrepareFolder made because it was not there.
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
    std::set<std::string> m_madeFolders;     // made by PrepareFolder; upper case
    std::set<std::string> m_temporaryFolders; // this restore's temporary folders; as made
    std::deque<Folder> m_openFolders;        // the last prepared, the most recent first
    CFile* m_journal;                        // open for appending once the first folder is recorded
};
