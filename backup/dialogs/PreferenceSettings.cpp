#include "PreferenceSettings.h"

#include <algorithm>

#include "FileSystem.h"
#include "StringFunctions.h"

namespace
{
const char kSection[] = "Settings";
const int kProbeByFile = 1;
}

CPreferenceSettings::CPreferenceSettings()
    : backupMode(1),
      restoreMode(3),
      errorPolicy(0),
      compressionKind(1001),
      encodeKind(2000),
      volumeName("MYDATA"),
      cacheSize(8388608),
      verifyData(0),
      limitUsbSpeed(0)
{
}

void CPreferenceSettings::Load()
{
    CWinApp* app = AfxGetApp();
    const CPreferenceSettings defaults;
    workingDirectory = app->GetProfileString(kSection, "PreferenceWorkingDirectory", defaults.workingDirectory);
    backupMode = app->GetProfileInt(kSection, "PreferenceBackupMode", defaults.backupMode);
    restoreMode = app->GetProfileInt(kSection, "PreferenceRestoreMode", defaults.restoreMode);
    errorPolicy = app->GetProfileInt(kSection, "PreferenceErrorPolicy", defaults.errorPolicy);
    compressionKind = app->GetProfileInt(kSection, "PreferenceDefaultCompressionKind", defaults.compressionKind);
    encodeKind = app->GetProfileInt(kSection, "PreferenceDefaultEncodeKind", defaults.encodeKind);
    volumeName = app->GetProfileString(kSection, "PreferenceVolumeName", defaults.volumeName);
    cacheSize = app->GetProfileInt(kSection, "PreferenceCacheSize", defaults.cacheSize);
    verifyData = app->GetProfileInt(kSection, "PreferenceVerifyData", defaults.verifyData);
    limitUsbSpeed = app->GetProfileInt(kSection, "PreferenceLimitUsbSpeed", defaults.limitUsbSpeed);
}

void CPreferenceSettings::Save() const
{
    CWinApp* app = AfxGetApp();
    app->WriteProfileString(kSection, "PreferenceWorkingDirectory", workingDirectory);
    app->WriteProfileInt(kSection, "PreferenceBackupMode", backupMode);
    app->WriteProfileInt(kSection, "PreferenceRestoreMode", restoreMode);
    app->WriteProfileInt(kSection, "PreferenceErrorPolicy", errorPolicy);
    app->WriteProfileInt(kSection, "PreferenceDefaultCompressionKind", compressionKind);
    app->WriteProfileInt(kSection, "PreferenceDefaultEncodeKind", encodeKind);
    app->WriteProfileString(kSection, "PreferenceVolumeName", volumeName);
    app->WriteProfileInt(kSection, "PreferenceCacheSize", cacheSize);
    app->WriteProfileInt(kSection, "PreferenceVerifyData", verifyData);
    app->WriteProfileInt(kSection, "PreferenceLimitUsbSpeed", limitUsbSpeed);
}

int CPreferenceSettings::RestoreModeToItem(int value)
{
    return value == 0 || value == 1 || value == 2 || value == 4 ? value : 3;
}

int CPreferenceSettings::CacheSizeToPosition(int value)
{
    return std::min(std::max(value / kCacheUnit, (int)kMinCachePosition), (int)kMaxCachePosition);
}

const char* CPreferenceSettings::CheckWorkingFolder(const CString& folder, unsigned __int64 minimumFree)
{
    if (folder.GetLength() > kMaxWorkingFolderLength)
        return "IDS_MESSAGEBOX_PREFERENCE_WORKING_DIRECTORY_PATH_TOO_LONG";
    if (!folder.IsEmpty() && !IsFolderWritable(folder, kProbeByFile))
        return "IDS_MESSAGEBOX_PREFERENCE_WORKING_DIRECTORY_NOT_WRITABLE";
    ULARGE_INTEGER available = {}, total = {}, free = {};
    const CString probed = folder.IsEmpty() ? GetSystemTempFolder() : folder;
    if (::GetDiskFreeSpaceExA(probed, &available, &total, &free) && available.QuadPart < minimumFree)
        return "IDS_MESSAGEBOX_PREFERENCE_WORKING_DIRECTORY_NOT_ENOUGH_FREE_SPACE";
    return NULL;
}

const char* CPreferenceSettings::CheckVolumeName(const CString& name)
{
    if (!IsValidVolumeNameLength(name))
        return "IDS_MESSAGEBOX_PREFERENCE_VOLUME_NAME_TOO_LONG";
    if (!IsValidVolumeNameText(name))
        return "IDS_MESSAGEBOX_PREFERENCE_INVALID_CHARACTER_IN_VOLUME_NAME";
    return NULL;
}
