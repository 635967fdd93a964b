#pragma once
#include <afx.h>
#include <afxcoll.h>

class BackupJobHost;
class DriveClass;

// The recorder of a disc backup while the backup start settles it on the user-interface thread:
// found and selected, its medium looked into for the set's documents, the insert boxes, and the
// medium locked for the job. The recorder is deselected again when the object goes.
class BackupStartMedium
{
public:
    explicit BackupStartMedium(BackupJobHost& host);
    ~BackupStartMedium();

    enum { kSetFound = 0, kNewSet = -1 };

    // The recorder of the selected settings, selected and its medium released: 0, or the pending
    // job result 7 after its message.
    int FindRecorder();
    // The set's last backup on the medium, or the user's choice when it is not there: kSetFound,
    // kNewSet, or the pending job result that ends the start (2 cancelled, 6 no disc in an
    // unattended run).
    int FindSet(int setId, int backupNumber, const CString& fileName);
    // For a new set: waits for a usable medium and adds the names of the documents it holds.
    // 0, or the pending job result 2.
    int CollectNames(const CString& extension, CStringArray& names);
    // Locks the medium for the job, leaving the recorder's flag clear for the disc back-end.
    void LockMedium();

    // The documents of the medium's root with the extension: their file names, and whether one
    // carries the set id and backup number. FALSE when the medium cannot be read.
    BOOL ReadDocuments(const CString& extension, int setId, int backupNumber, CStringArray& names, BOOL& found);

    DriveClass* recorder;

private:
    BackupStartMedium(const BackupStartMedium&);
    BackupStartMedium& operator=(const BackupStartMedium&);

    BOOL HasUsableMedium();
    void OpenTray();

    BackupJobHost& m_host;
};
