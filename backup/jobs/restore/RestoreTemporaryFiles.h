#pragma once
#include <afx.h>
#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>

class CFileEx;
class CFolderHandle;

// The temporary files a restore writes before each takes its target's name, whole. They lie in a
// folder of the restore beside the targets (its name carries a tag of the restore, and a mark file
// inside names the restore and the folder), so that making one does not search through a large
// folder. Each restore keeps a journal of its own in the working directory, open while it runs, that
// lists the folders that hold them before any is made there: a restore that starts removes what an
// interrupted one left, proven by the journal line and the mark, and nothing else. Used on the
// restore worker's thread, but for CreateIn.
class RestoreTemporaryFiles
{
public:
    // The journals' path without its ending ("<folder>\<program> Restore Files"); this restore's
    // journal is "<base> <tag>.txt", and "<base>.txt" the one all restores of earlier versions
    // shared. Without a base nothing is recorded.
    explicit RestoreTemporaryFiles(const CString& journalBase);
    // A restore that ended: its temporary folders go, and so does its journal, but for the lines of
    // folders that could not be removed.
    ~RestoreTemporaryFiles();

    struct Leftovers
    {
        CStringArray removed;   // files removed
        CStringArray kept;      // files that could not be removed (their lines stay)
        CStringArray refused;   // folders of the temporary name left alone: a link, or without the mark
        CStringArray dropped;   // journal lines that name no temporary folder, the first few, as shown
        int droppedCount;       // all such lines
        Leftovers() : droppedCount(0) {}
    };
    // Removes the temporary folders of the interrupted restores the journals name; the journal of
    // a restore that still runs is not touched.
    void RemoveLeftovers(Leftovers& result);
    // Makes this restore's journal and keeps it open; FALSE with the Win32 error when it cannot be
    // written, and then no temporary folder is made.
    BOOL OpenJournal();
    const CString& GetJournalPath() const { return m_journalPath; }

    // A target's folder as the files of a restore are made in it: its temporary folder, and both
    // open where the system allows, so that a file is made and renamed by its name alone.
    struct Folder
    {
        CString temporaryPath;
        std::shared_ptr<CFolderHandle> temporary;
        std::shared_ptr<CFolderHandle> target;

        BOOL IsEmpty() const { return temporaryPath.IsEmpty(); }
    };

    // The target's temporary folder, recorded, made and marked when it is not there yet (empty, with
    // the Win32 error, when it cannot be recorded or made); on the restore worker's thread.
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
    // The name of the mark file in the temporary folder of a tag.
    static CString MakeMarkName(const CString& tag);
    // TRUE for a tag of the form this program writes.
    static BOOL IsOwnTag(const CString& tag);
    // TRUE for a folder as a journal line may name it: a full, plain path of a drive or a share,
    // with no relative, device or wildcard part, short enough for a temporary folder inside.
    static BOOL IsJournalFolder(const CString& folder);

private:
    BOOL RecordFolder(const CString& folder);
    BOOL MakeMarkedFolder(const CString& folder, const CString& temporaryFolder);
    void CleanJournal(const CString& path, Leftovers& result);
    // Acts on one journal line; FALSE when it is to stay in the journal.
    BOOL RemoveLeftover(const CString& line, Leftovers& result);
    void CloseJournal(const CStringArray& keptLines);

    CString m_journalBase;
    CString m_journalPath;
    CString m_tag;
    std::atomic<LONG> m_counter;
    std::set<std::string> m_folders;         // recorded in the journal; upper case
    std::set<std::string> m_madeFolders;     // made by PrepareFolder; upper case
    std::map<std::string, CString> m_temporaryFolders; // this restore's temporary folders, as made: their folders
    std::deque<Folder> m_openFolders;        // the last prepared, the most recent first
    CStringArray m_notRemoved;               // journal lines of folders RemoveFolders left
    HANDLE m_journal;                        // this restore's journal, open while it runs
    DWORD m_journalError;                    // why it could not be made
};
