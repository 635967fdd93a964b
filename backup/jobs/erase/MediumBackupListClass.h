#pragma once
#include <afx.h>
#include <afxcoll.h>

#include "DateInfoClass.h"

class DriveClass;

// One listed backup set document: from a disc in a recorder (drive letter set) or from the hard
// disk (drive letter 0).
class CBriskOpenListInfoClass
{
public:
    CBriskOpenListInfoClass();
    virtual ~CBriskOpenListInfoClass();
    CBriskOpenListInfoClass& operator=(const CBriskOpenListInfoClass& other);

    char driveLetter;              // upper-case letter or '-' on a disc; 0 on the hard disk
    CString documentPath;          // on a disc: the letter, ":\" and the file name
    CString comment;               // the set's comment, or a message text
    BOOL unreadable;
    BOOL newerDiscMark;            // the header's mark that a newer disc holds the set
    CString localDocumentCopy;     // copy of a disc document in a working folder
    CString localHistoryCopy;
    CString localDatedDocumentCopy;
    CString localLogCopy;
    int setId;
    BOOL deletable;

private:
    CBriskOpenListInfoClass(const CBriskOpenListInfoClass&);
};

// Owns the entries of a list, in order.
class CBriskOpenListInfoHolder
{
public:
    CBriskOpenListInfoHolder() {}
    virtual ~CBriskOpenListInfoHolder();

    void RemoveAll();
    int GetCount() const { return static_cast<int>(m_entries.GetSize()); }
    CBriskOpenListInfoClass* GetAt(int index) const { return static_cast<CBriskOpenListInfoClass*>(m_entries[index]); }
    // Takes the entry; inserted before the first entry that does not compare below it.
    int Insert(CBriskOpenListInfoClass* entry, BOOL comparePaths);
    void InsertAt(int index, CBriskOpenListInfoClass* entry) { m_entries.InsertAt(index, entry); }
    int FindInsertIndex(const CBriskOpenListInfoClass& entry, BOOL comparePaths) const;

    CPtrArray m_entries;

private:
    CBriskOpenListInfoHolder(const CBriskOpenListInfoHolder&);
    CBriskOpenListInfoHolder& operator=(const CBriskOpenListInfoHolder&);
};

void RemoveBriskOpenEntry(CBriskOpenListInfoHolder& holder, int index);

// Order of list entries: -1 when a's drive letter is lower or paths are not compared, else the
// case-insensitive, double-byte-aware order of the document paths.
int CompareBriskOpenEntries(const CBriskOpenListInfoClass& a, const CBriskOpenListInfoClass& b, BOOL comparePaths);

// Finds the backup set documents in the root of the disc in a recorder: what to look for and
// copy, and the sorted entries found. ReadFromMedium runs on the user-interface thread and reads
// the disc on a worker behind the status dialog (ReadMediumBackupsProc); the worker writes this
// record only while the caller waits in that dialog.
class MediumBackupListClass
{
public:
    enum Result
    {
        kListed = 0, kReadFailed = 1000, kCopyFailed = 1001, kNothingFound = 1002, kOtherSet = 1003,
        kOtherBackupNumber = 1004, kNoBackupFolder = 1005, kNoDatedDocument = 1006, kNoLog = 1007
    };

    MediumBackupListClass();
    ~MediumBackupListClass();

    // mediumRead: kept by the caller between calls; a medium read once is not read again until a
    // call has found no usable medium.
    void ReadFromMedium(BOOL& mediumRead);

    // Worker side (ReadMediumBackupsProc): reads the names in the root of the disc.
    void ReadDocuments(class CommonThreadClass& thread, class BackupRestoreFunctionClass& backEnd,
                       const CString& workingFolder);

    DriveClass* m_pDrive;
    CBriskOpenListInfoHolder m_entries;
    BOOL m_bIdentifierFilter;
    int m_nSetId;
    CString m_strTitleFilter;
    BOOL m_bNumberFilter;
    int m_nBackupNumber;
    int m_nDocumentCopyMode;     // 2 keeps the local copy of each listed document
    int m_nHistoryMode;          // 2 also copies the history file
    int m_nDatedDocumentMode;    // nonzero: the dated document of the backup date must exist; 2 copies it
    int m_nLogMode;              // nonzero: the log of the backup date must exist; 2 copies it
    CString m_strWorkingFolder;  // empty: a folder of the reader's own, emptied per document
    DateInfoClass m_backupDate;
    BOOL m_bCancelled;
    int m_nResult;

private:
    int ReadDocument(BackupRestoreFunctionClass& backEnd, const CString& name, const CString& workingFolder);

    MediumBackupListClass(const MediumBackupListClass&);
    MediumBackupListClass& operator=(const MediumBackupListClass&);
};

// The drive letter of a recorder: "A" plus its drive number below 26, else '-'.
char GetRecorderDriveLetter(const DriveClass& drive);

UINT ReadMediumBackupsProc(LPVOID record);
