#pragma once
#include <afx.h>
#include <vector>

class BackupRestoreFunctionClass;

// What interrupted backups of a set left in its destination, found through the destination back-end
// and removed when asked: backup folders and catalogs that no committed history entry names and
// that are newer than the set's committed document, history entries later than that document, and
// files under pending names. The committed backups are never touched: they are checked to be there
// first, and everything found is newer than the newest of them.
class UnfinishedBackupCleaner
{
public:
    enum LeftoverKind { kLeftoverFile, kLeftoverFolder, kLeftoverHistoryEntries };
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
    // holds no readable committed document and history of the set, or a committed backup's catalog
    // is missing: nothing is then judged or removed.
    // Called on the worker thread.
    BOOL Run(int setId, BOOL remove);

    std::vector<Leftover> leftovers;

private:
    BOOL ReadCommittedState(int setId);
    void FindLeftovers();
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
};
