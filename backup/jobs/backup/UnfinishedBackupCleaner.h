#pragma once
#include <afx.h>
#include <vector>

class BackupRestoreFunctionClass;

// What interrupted backups of a set left in its destination, found through the destination back-end
// and removed when asked: backup folders and catalogs that no committed history entry names and
// that are newer than the set's committed document, history entries later than that document, and
// files under the set's own pending names. The committed backups are never touched: they are
// checked to be there first, and everything found is newer than the newest of them.
// A backup writes a pending list ("<data folder>\<stamp>.partial", naming its set and time stamp)
// before it makes its backup folder and removes it after its commit: a backup folder or catalog is
// taken only when such a list names it; one of a backup's name that no list names is only named.
// Without a document of the set in the destination, only what no commit finished is taken: files
// under pending names, and what the lists name, with the history too when it names nothing else;
// the whole data folder when it holds nothing else.
class UnfinishedBackupCleaner
{
public:
    // A cataloged folder is only named, never removed: it may be a backup whose document was removed.
    // An unproven folder or file has a backup's name, but no pending list names it: only named.
    enum LeftoverKind
    {
        kLeftoverFile,
        kLeftoverFolder,
        kLeftoverHistoryEntries,
        kCatalogedFolder,
        kUnproven,
        kPendingList
    };
    struct Leftover
    {
        CString path;   // relative to the destination's base path
        int kind;
        BOOL removed;
        DWORD error;    // why it was not removed; 0 when removal was not asked for
    };

    // The document's file name as it lies in the destination; local copies go to the working folder.
    UnfinishedBackupCleaner(BackupRestoreFunctionClass& backEnd, const CString& documentName,
                            const CString& workingFolder);

    // Looks for the leftovers of the set and, with remove, removes them. FALSE when the destination
    // holds a document or history that cannot be read as the set's, or a committed backup's catalog
    // is missing: nothing is then judged or removed.
    // Called on the worker thread.
    BOOL Run(int setId, BOOL remove);

    // TRUE when the destination holds neither the document nor the history of a set of this name
    // and its data folder, if any, holds nothing but what unfinished first backups left: the name
    // is free for a new set, whose first backup removes those.
    BOOL LeavesNameFree();

    std::vector<Leftover> leftovers;

    // The pending list of a backup of the set at the time stamp: its path in the destination and
    // its text.
    static CString MakePendingListPath(const CString& documentName, const CString& stamp);
    static CString MakePendingListText(int setId, const CString& stamp);

private:
    BOOL HoldsNoDocument();
    // Reads the pending lists of the data folder (of the set, when setId is not 0).
    void ReadPendingLists(int setId, BOOL anySet);
    BOOL ReadsAsPendingList(const CString& path, const CString& stamp, int setId);
    // TRUE when the history names nothing but backups that pending lists name.
    BOOL HistoryIsPending();
    BOOL IsPendingStamp(const CString& stamp) const;
    BOOL ReadCommittedState(int setId);
    void FindLeftovers();
    void FindFirstRunLeftovers();
    void AddPendingDocuments();
    struct DataFolderEntry
    {
        CString path;
        BOOL isFolder;
    };
    // The entries of the data folder; those under pending names are added as leftovers instead.
    BOOL ListDataFolder(std::vector<DataFolderEntry>& entries);
    BOOL IsPendingEntry(const CString& entry) const;
    void Remove(Leftover& leftover);
    BOOL RewriteHistory();
    void Add(const CString& path, int kind);
    CString LocalCopy(const CString& path, const char* prefix);

    BackupRestoreFunctionClass& m_backEnd;
    CString m_documentName;
    CString m_workingFolder;
    CString m_dataFolder;
    CString m_historyPath;
    CString m_localHistory;
    CString m_committedStamp;            // empty when the committed document has no date
    std::vector<CString> m_committedStamps;
    int m_committedEntries;
    int m_historyEntries;
    BOOL m_dataFolderUnfinished;
    std::vector<CString> m_pendingStamps;   // of the valid pending lists
    std::vector<CString> m_pendingLists;    // their paths
};
