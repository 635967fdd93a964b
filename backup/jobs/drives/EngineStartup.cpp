/*
 * Brings the recording engine up at application start, picks the recorder to work with, and ends
 * the engine at exit. StartRecordingEngine comes first, because it installs the holder on which
 * OV_ENGINE calls find their functions. SelectStartupRecorder then begins with the recorder number
 * from the profile and falls back to another recorder when that one cannot be used. Messages,
 * profile access and library loading go through the host object.
 */
#include "EngineStartup.h"

#include "DriveClass.h"
#include "OvEngineClass.h"
#include "SingletonClass.h"
#include "UILanguage.h"
#include "UIString.h"

HMODULE EngineStartupHost::LoadEngineLibrary(const char* fileName)
{
    CString suffix;
    CString path;
    return LoadLibraryForUiLanguage(fileName, suffix, path);
}

void EngineStartupHost::ShowMessageByKey(const char* key, const char* placeholder, const char* value)
{
    if (placeholder != NULL)
        MessageBoxByKeyReplace(key, placeholder, value, MB_OK, (UINT)-1);
    else
        MessageBoxByKey(key, NULL, MB_OK, (UINT)-1);
}

BOOL StartRecordingEngine(EngineStartupHost& host)
{
    HMODULE hDevice = host.LoadEngineLibrary("OVDEVICE.dll");
    HMODULE hEngine = host.LoadEngineLibrary("OVENGINE.dll");
    if (hDevice == NULL || hEngine == NULL) {
        host.ShowMessageByKey("IDS_MESSAGEBOX_OVENGINE_FILE_NOT_FOUND", NULL, NULL);
        host.ReportToDaemon(kEngineFailureResultCode);
        return FALSE;
    }
    // The holder must be installed before the first OV_ENGINE call, since names are resolved on
    // the holder in SingletonClass. Without it, OveInit would end in OvEngineMissingEntry, whose
    // result 0 reads as success below.
    OvEngineClass::Install(new OvEngineClass(hDevice, hEngine));

    int status = OV_ENGINE(OveInit)();
    if (status != 0) {
        if (status == 2) {
            host.ShowMessageByKey("IDS_MESSAGEBOX_OVENGINE_MESSAGES_DB_NOT_FOUND", NULL, NULL);
        } else if (status == 6) {
            host.ShowMessageByKey("IDS_MESSAGEBOX_OVENGINE_ISO96600_DEF_NOT_FOUND", NULL, NULL);
        } else {
            CString code;
            code.Format("%d", status);
            host.ShowMessageByKey("IDS_MESSAGEBOX_OVENGINE_UNKNOWN_INITIALIZING_ERROR", "--ERROR CODE--",
                                  code);
        }
        host.ReportToDaemon(kEngineFailureResultCode);
        return FALSE;
    }

    // An engine that refuses this interface version, or lacks a function this program binds,
    // is not used.
    typedef decltype(&::CdrCheckVersionCompatibility) CheckVersionProc;
    // Looked up directly and not through OV_ENGINE, so that a missing function shows as NULL. A
    // result of 0 means that the engine refuses the version.
    CheckVersionProc checkVersion = reinterpret_cast<CheckVersionProc>(
        reinterpret_cast<void*>(OvEngineClass::GetEngineProc("CdrCheckVersionCompatibility")));
    if (checkVersion == NULL || checkVersion(kEngineInterfaceVersion, 0) == 0)
        return FALSE;
    if (!OvEngineClass::CanBindAll())
        return FALSE;
    return TRUE;
}

DriveInfoClass* SelectStartupRecorder(EngineStartupHost& host)
{
    SearchRecorders(0);
    DriveInfoClass* info = new DriveInfoClass;
    info->LoadFromProfile(host);
    // Kept apart because the fallback below overwrites m_nDriveNumber; the comparison at the end
    // needs the number as it was stored.
    int loadedNumber = info->m_nDriveNumber;

    int count = DriveClass::GetDriveCount();
    if (count == 0) {
        if (!host.IsScheduledJobPending())
            host.ShowMessageByKey("IDS_MESSAGEBOX_OVENGINE_NO_DRIVE_FOUND", NULL, NULL);
        // Nothing is saved here, so the stored choice survives a run in which no recorder is
        // connected.
        return info;
    }

    // The saved recorder first; else the first recorder that is or can be selected.
    if (DriveClass::FindDriveById(loadedNumber) == NULL || !info->ApplyToRecorder(host)) {
        for (int i = 0; i < count; ++i) {
            DriveClass* drive = DriveClass::GetDriveAt(i);
            BOOL selectedHere = FALSE;
            if (!drive->IsSelected()) {
                if (!drive->SelectRecorder())
                    continue;
                selectedHere = TRUE;
            }
            info->m_nDriveNumber = drive->GetDriveNumber();
            info->ApplyToRecorder(host);
            // A recorder selected only for this step is released again; one that was selected
            // before stays so.
            if (selectedHere)
                drive->DeselectRecorder();
            break;
        }
    }

    // With 2 stored and recorder 0 taken, the user is told and the new number is saved. With -1
    // stored, there was no earlier choice to report, so it is only saved.
    if (info->m_nDriveNumber != loadedNumber) {
        if (loadedNumber >= 0 && !host.IsScheduledJobPending()) {
            host.ShowMessageByKey("IDS_MESSAGEBOX_OVENGINE_DRIVE_CHANGED_AFTER_LAST_LAUNCH",
                                  "--RECORDER NAME--", info->m_pName->GetString());
        }
        info->SaveToProfile(host);
    }
    return info;
}

void EndRecordingEngine()
{
    // Install runs before OveInit, so a holder shows that the libraries were loaded, not that
    // OveInit succeeded.
    if (SingletonClass::GetInstance()->m_pOvEngine != NULL)
        OV_ENGINE(OveEnd)();
}
