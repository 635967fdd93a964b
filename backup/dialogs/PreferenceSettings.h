#pragma once

#include <afxwin.h>

#include "CConvertDataInstanceEntryClass.h"

// The preferences kept in the profile section "Settings": their defaults, how they are read
// and written, how the preference pages show them as list items, and their checks.
// User-interface thread only (the profile belongs to the application object).
class CPreferenceSettings
{
public:
    enum
    {
        kCacheUnit = 524288,
        kMinCachePosition = 2,
        kMaxCachePosition = 1981,
        kDefaultCachePosition = 16,
        kMaxWorkingFolderLength = 200
    };
    static const unsigned __int64 kMinimumFreeSpace = 104857600;

    CPreferenceSettings();   // the defaults

    void Load();
    void Save() const;

    // List items of the pages and the stored values they stand for.
    static int BackupModeToItem(int value) { return value != 0 ? 1 : 0; }
    static int RestoreModeToItem(int value);
    static int ItemToRestoreMode(int item) { return item >= 0 && item <= 4 ? item : 3; }
    static int ErrorPolicyToItem(int value) { return value == 1 ? 1 : 0; }
    static int ItemToErrorPolicy(int item) { return item == 1 ? 1 : 0; }
    static int CompressionToItem(int value) { return value == kConvertKindNoCompression ? 0 : 1; }
    static int ItemToCompression(int item) { return item == 0 ? kConvertKindNoCompression : kConvertKindZlib; }
    static int EncodeToItem(int value) { return value == kConvertKindBlowfish ? 1 : 0; }
    static int ItemToEncode(int item) { return item == 1 ? kConvertKindBlowfish : kConvertKindNoEncryption; }
    static int VerifyToItem(int value) { return value == 1 ? 0 : 1; }
    static int ItemToVerify(int item) { return item == 0 ? 1 : 0; }
    static int CacheSizeToPosition(int value);
    static int PositionToCacheSize(int position) { return position << 19; }

    // The refusal key of a working folder (NULL when it may be used). An empty text means the
    // system temporary folder; 'minimumFree' is the space the jobs need there.
    static const char* CheckWorkingFolder(const CString& folder, unsigned __int64 minimumFree = kMinimumFreeSpace);
    static const char* CheckVolumeName(const CString& name);

    CString workingDirectory;
    int backupMode;
    int restoreMode;
    int errorPolicy;
    int compressionKind;
    int encodeKind;
    CString volumeName;
    int cacheSize;
    int verifyData;
    int limitUsbSpeed;
    int threadCount;   // threads a job converts files on; 0: one for each processor
};
