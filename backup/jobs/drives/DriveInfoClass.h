#pragma once

#include <afx.h>

#include "ExtHeapString.h"
#include "SettingsSection.h"

// Profile integers of section "Settings": the application reads and writes them through its
// profile; tests give a map.
class ProfileIntStore
{
public:
    virtual ~ProfileIntStore() {}
    virtual int GetProfileInt(const char* section, const char* entry, int defaultValue) = 0;
    virtual BOOL WriteProfileInt(const char* section, const char* entry, int value) = 0;
};

// The recorder chosen for recording and erasing, with its write settings, kept for the whole
// run by the application and stored in the profile.
class DriveInfoClass
{
public:
    DriveInfoClass();
    virtual ~DriveInfoClass();

    void LoadFromProfile(ProfileIntStore& profile);
    // Writes recorder number, test write, write speed and protection, in this order.
    void SaveToProfile(ProfileIntStore& profile) const;
    // Fits speed, protection and test write to the recorder with the stored number.
    BOOL ApplyToRecorder(ProfileIntStore& profile);

    int m_nDriveNumber;          // -1 none
    CExtHeapString* m_pName;     // the recorder's display name
    int m_nWriteSpeed;           // tenths; kMaximumSpeedTenths is the maximum
    int m_nTestWrite;            // 1 off, 2 on
    BOOL m_bBufferUnderrun;

private:
    DriveInfoClass(const DriveInfoClass&);
    DriveInfoClass& operator=(const DriveInfoClass&);
};

