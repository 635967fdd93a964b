/*
 * Moves the backup preferences between memory and the application's profile, and judges a working
 * folder or volume name the user enters. The constructor supplies the defaults, Load falls back on
 * them entry by entry, and Save writes the same entries back. Load keeps stored numbers as they
 * are; the conversions to list items and positions bring odd ones into range.
 */
#include "PreferenceSettings.h"

#include <algorithm>

#include "FileSystem.h"
#include "SettingsSection.h"
#include "StringFunctions.h"

namespace
{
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
      limitUsbSpeed(0),
      threadCount(0)
{
}

void CPreferenceSettings::Load()
{
    CWinApp* app = AfxGetApp();
    // A fresh object supplies the fallbacks, so the defaults are written down once, in the
    // constructor. A missing entry takes its default, while a stored 0 stays 0.
    const CPreferenceSettings defaults;
    workingDirectory = app->GetProfileString(kSettingsSection, "PreferenceWorkingDirectory", defaults.workingDirectory);
    backupMode = app->GetProfileInt(kSettingsSection, "PreferenceBackupMode", defaults.backupMode);
    restoreMode = app->GetProfileInt(kSettingsSection, "PreferenceRestoreMode", defaults.restoreMode);
    errorPolicy = app->GetProfileInt(kSettingsSection, "PreferenceErrorPolicy", defaults.errorPolicy);
    compressionKind = app->GetProfileInt(kSettingsSection, "PreferenceDefaultCompressionKind", defaults.compressionKind);
    encodeKind = app->GetProfileInt(kSettingsSection, "PreferenceDefaultEncodeKind", defaults.encodeKind);
    volumeName = app->GetProfileString(kSettingsSection, "PreferenceVolumeName", defaults.volumeName);
    cacheSize = app->GetProfileInt(kSettingsSection, "PreferenceCacheSize", defaults.cacheSize);
    verifyData = app->GetProfileInt(kSettingsSection, "PreferenceVerifyData", defaults.verifyData);
    limitUsbSpeed = app->GetProfileInt(kSettingsSection, "PreferenceLimitUsbSpeed", defaults.limitUsbSpeed);
    threadCount = app->GetProfileInt(kSettingsSection, kThreadCountEntry, defaults.threadCount);
}

// Each entry name and type here must match the one in Load, or a saved preference would come back
// as its default.
void CPreferenceSettings::Save() const
{
    CWinApp* app = AfxGetApp();
    app->WriteProfileString(kSettingsSection, "PreferenceWorkingDirectory", workingDirectory);
    app->WriteProfileInt(kSettingsSection, "PreferenceBackupMode", backupMode);
    app->WriteProfileInt(kSettingsSection, "PreferenceRestoreMode", restoreMode);
    app->WriteProfileInt(kSettingsSection, "PreferenceErrorPolicy", errorPolicy);
    app->WriteProfileInt(kSettingsSection, "PreferenceDefaultCompressionKind", compressionKind);
    app->WriteProfileInt(kSettingsSection, "PreferenceDefaultEncodeKind", encodeKind);
    app->WriteProfileString(kSettingsSection, "PreferenceVolumeName", volumeName);
    app->WriteProfileInt(kSettingsSection, "PreferenceCacheSize", cacheSize);
    app->WriteProfileInt(kSettingsSection, "PreferenceVerifyData", verifyData);
    app->WriteProfileInt(kSettingsSection, "PreferenceLimitUsbSpeed", limitUsbSpeed);
    app->WriteProfileInt(kSettingsSection, kThreadCountEntry, threadCount);
}

int CPreferenceSettings::RestoreModeToItem(int value)
{
    // Item numbers equal the stored values; anything outside 0 to 4, such as 7 or -1, shows as
    // item 3, the default mode.
    return value == 0 || value == 1 || value == 2 || value == 4 ? value : 3;
}

int CPreferenceSettings::CacheSizeToPosition(int value)
{
    // Counts whole units of 524288: 8388608 gives 16, while 1000000 gives 1 and is raised to 2.
    // The casts give std::min and std::max two arguments of one type, without which the template
    // calls do not compile.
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
