/*
 * Holds the chosen drive, write speed, test write and buffer-under-run setting, keeps them as
 * profile integers and fits them to the recorder that is present. ApplyToRecorder works on the
 * values loaded before it and looks the drive up in the process-wide list, so SearchRecorders must
 * have run. Choices the recorder cannot honour are replaced in the members, and reach the profile
 * only through SaveToProfile.
 */
#include "DriveInfoClass.h"

#include "DriveClass.h"
#include "OvEngineClass.h"

namespace
{

const char kDriveNumberEntry[] = "SelectDriveDriveNo";
const char kTestWriteEntry[] = "SelectDriveTestWrite";
const char kWriteSpeedEntry[] = "SelectDriveWriteSpeed";
const char kBufferUnderrunEntry[] = "SelectDriveBurf";
const char kLimitUsbSpeedEntry[] = "PreferenceLimitUsbSpeed";

// Rows 0, 1 and 3 to 8: every row except DVD-RAM's.
const DWORD kNonDvdRamRows = 0x1FB;
const DWORD kDvdRamRow = 1u << 9;

BOOL SpeedCounts(const SpeedClass& entry)
{
    // False for a speed offered on DVD-RAM alone: mask 0x200 fails, while 0x210, rows 4 and 9,
    // counts.
    return (entry.m_dwMediaRows & kNonDvdRamRows) != 0 || (entry.m_dwMediaRows & kDvdRamRow) == 0;
}

}

DriveInfoClass::DriveInfoClass()
    : m_nDriveNumber(-1), m_pName(new CExtHeapString), m_nWriteSpeed(0), m_nTestWrite(1),
      m_bBufferUnderrun(TRUE)
{
}

DriveInfoClass::~DriveInfoClass()
{
    delete m_pName;
}

void DriveInfoClass::LoadFromProfile(ProfileIntStore& profile)
{
    // The current member serves as the default, so an absent entry changes nothing.
    m_nDriveNumber = profile.GetProfileInt(kSettingsSection, kDriveNumberEntry, m_nDriveNumber);
    m_nTestWrite = profile.GetProfileInt(kSettingsSection, kTestWriteEntry, m_nTestWrite);
    m_nWriteSpeed = profile.GetProfileInt(kSettingsSection, kWriteSpeedEntry, m_nWriteSpeed);
    m_bBufferUnderrun = profile.GetProfileInt(kSettingsSection, kBufferUnderrunEntry, m_bBufferUnderrun);
}

void DriveInfoClass::SaveToProfile(ProfileIntStore& profile) const
{
    profile.WriteProfileInt(kSettingsSection, kDriveNumberEntry, m_nDriveNumber);
    profile.WriteProfileInt(kSettingsSection, kTestWriteEntry, m_nTestWrite);
    profile.WriteProfileInt(kSettingsSection, kWriteSpeedEntry, m_nWriteSpeed);
    profile.WriteProfileInt(kSettingsSection, kBufferUnderrunEntry, m_bBufferUnderrun);
}

BOOL DriveInfoClass::ApplyToRecorder(ProfileIntStore& profile)
{
    DriveClass* drive = DriveClass::FindDriveById(m_nDriveNumber);
    if (drive == NULL)
        return FALSE;
    // The queries below need the handle, but a recorder that was already selected must stay so
    // afterwards.
    BOOL selectedHere = FALSE;
    if (!drive->IsSelected()) {
        if (!drive->SelectRecorder())
            return FALSE;
        selectedHere = TRUE;
    }

    CString name;
    drive->GetDisplayName(name);
    *m_pName = name;

    BOOL limitUsbSpeed = profile.GetProfileInt(kSettingsSection, kLimitUsbSpeedEntry, 0) != 0;
    // The preference is inverted for the engine and must be set before GetWriteSpeeds, which is
    // told here to respect the limit.
    OV_ENGINE(CdrSetNoUsbLimit)(limitUsbSpeed ? FALSE : TRUE);

    SpeedArray speeds;
    drive->GetWriteSpeeds(speeds, FALSE);
    const SpeedClass* first = NULL;
    BOOL speedListed = FALSE;
    for (int i = 0; i < speeds.GetSize() && !speedListed; ++i) {
        if (!SpeedCounts(speeds[i]))
            continue;
        if (first == NULL)
            first = &speeds[i];
        speedListed = speeds[i].m_nTenths == m_nWriteSpeed;
    }
    BOOL hasProtection = drive->HasBufferUnderrunProtection(NULL);
    // With 160 stored and 40 and 80 listed, a recorder without protection gets 40, the slowest,
    // and one with protection gets the maximum.
    if (!speedListed)
        m_nWriteSpeed = (!hasProtection && first != NULL) ? first->m_nTenths : kMaximumSpeedTenths;
    if (!hasProtection)
        m_bBufferUnderrun = FALSE;

    if (m_nTestWrite == 2) {
        // Speed and protection are settled by now, because both decide whether a test write is
        // possible.
        int writeMode = drive->CanWriteIncrementally() ? 0 : 1;
        if (!drive->CanTestWrite(&m_bBufferUnderrun, writeMode, m_nWriteSpeed))
            m_nTestWrite = 1;
    } else {
        m_nTestWrite = 1;
    }

    if (selectedHere)
        drive->DeselectRecorder();
    return TRUE;
}
