#pragma once
#include "BackupRestoreFunctionClass.h"
#include "OvEngine.h"
#include "TemporaryFolders.h"
#include "TemporaryMemoryClass.h"

class BackupJobHost;
class DiscClass;
class DiscDirectoryClass;
class DiscReadMedium;
class DriveClass;
class DriveInfoClass;

// Listing state of one folder of the disc image tree.
class OVEngineFunctionIterator
{
public:
    OVEngineFunctionIterator() : folderNode(NULL), nextIndex(0) {}
    virtual ~OVEngineFunctionIterator() {}

    DiscDirectoryClass* folderNode;
    CString folderPath;
    int nextIndex;
};

// The destination back-end for an optical disc. Opening locks the medium of the selected recorder
// and reads the file system it carries into an in-memory image tree; every later operation only
// changes that tree (files added stay on the local disk until recorded). Commit records the tree
// as a new session appended to the disc. Everything runs on the job's worker thread; the engine
// callbacks of a recording run on the engine's thread and reach the job only through its status
// protocol.
class OVEngineFunctionClass : public BackupRestoreFunctionClass
{
public:
    explicit OVEngineFunctionClass(BackupJobHost* host);
    virtual ~OVEngineFunctionClass();

    virtual int ResetCounters();
    virtual void Close();
    virtual BOOL OpenForWrite(CDestinationClass* destination, int analysis);
    virtual BOOL OpenForRead(CDestinationClass* destination, int analysis);
    virtual BOOL CreateFolder(const CString& path);
    virtual BOOL RemoveFolder(const CString& path);
    virtual BOOL WriteFile(const CString& localSource, const CString& target);
    virtual BOOL ReadFile(const CString& source, const CString& localTarget);
    virtual BOOL MoveFile(const CString& source, const CString& target);
    virtual BOOL DuplicateEntry(const CString& source, const CString& target);
    virtual BOOL DeleteFile(const CString& path);
    virtual BOOL GetEntryInfo(const CString& path, FileAttributeInfo* info);
    virtual BOOL SetEntryInfo(const CString& path, const FileAttributeInfo* info, const FileAttributeInfo* selector);
    virtual BOOL GetEntryInfo2(const CString& path, FileAttributeInfo* info);
    virtual BOOL SetEntryInfo2(const CString& path, const FileAttributeInfo* info, const FileAttributeInfo* selector);
    virtual BOOL Exists(const CString& path, BOOL* isFolder);
    virtual void* CreateIterator(const CString& folder);
    virtual void ReleaseIterator(void* iterator);
    virtual CString& NextEntry(CString& entry, void* iterator);
    virtual BOOL Commit(const char* logPath, BOOL record);
    virtual __int64 GetFreeSpace();
    virtual DWORD GetAllocationUnit();
    virtual ULONGLONG GetReservedBytes();

    // TRUE when the open settings ask for a test pass only: nothing reaches the disc.
    BOOL IsTestWriteOnly() const;
    // The recorder of the selected recorder settings; NULL when none is chosen or found.
    DriveClass* FindSelectedRecorder() const;
    // Registers the engine callbacks for the job of the context (NULL: removes them).
    void RegisterEngineCallbacks(BackupRestoreCallbackClass* context);

    // The volume label as the disc's volume descriptor takes it: the characters a label may
    // hold (upper-case letters, digits, underscore), cut to 32; "MYDATA" when nothing is left.
    static CString MakeVolumeLabel(const CString& preference);

    enum { kVolumeLabelCapacity = 32, kSectorSize = 2048 };

    DiscClass* disc;
    DiscDirectoryClass* imageRoot;
    DiscDirectoryClass* discAnalysis;
    _tagOvWriteOptions writeOptions;
    BOOL recorderWasSelected;
    TemporaryMemoryClass<unsigned char*> workingFolderText;
    TemporaryMemoryClass<unsigned char*> volumeLabel;
    int cacheSize;
    BOOL verifyData;
    int fileSystemKind;
    CreateWorkingDirectoryClass workingFolder;
    // The message of a medium that an unattended open refused instead of asking for another one
    // (NULL when none); the job logs it.
    const char* refusedMediumKey;

private:
    BOOL Open(CDestinationClass* destination, int analysis, BOOL writing);
    BOOL CheckDriveAndMedium(BOOL forWrite);
    BOOL ReadExistingDisc(int analysis);
    void ReadDiscPreferences();
    BOOL AskWriteSettings(const DriveInfoClass* settings);
    DiscDirectoryClass* FindPath(const CString& path) const;
    BOOL ReplaceTarget(DiscDirectoryClass* source, const CString& target);
    BOOL ShowsMessages() const;
    void SetPendingResult(int result);
    int ShowAlert(const char* key, UINT type);
    int ShowAlertReplace(const char* key, const char* placeholder, const char* value, UINT type);
    void ReleaseDisc();
    BOOL RecordImage(const char* logPath, OvDiscLayout& layout);
    void AppendLogLine(const char* logPath, const char* key);

    BackupJobHost* m_host;
    DiscReadMedium* m_reader;
    DriveClass* m_recorder;
};
