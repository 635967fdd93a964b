// Machine-wide defaults of the disc writer under HKEY_USERS ".DEFAULT", copied into the
// user's keys, and the work folder handed to the full edition's key.
#pragma once

#include <afx.h>

// The four keys the copies work on; tests point them somewhere harmless.
struct CPlenarSettingsKeys {
    HKEY hMachineRoot;
    CString strMachineLite;   // this edition's machine defaults
    CString strMachineFull;   // the full edition's machine defaults
    HKEY hUserRoot;
    CString strUserLite;      // this edition's user values
    CString strUserFull;      // the full edition's user values

    static CPlenarSettingsKeys System();
};

// Copies every value of hSource into hTarget (same name, type and data); values only in the
// target stay. A name or data too long to copy is skipped; the copy ends at the first value
// that cannot be written.
void CopyRegistryValues(HKEY hSource, HKEY hTarget);
// This edition's machine defaults (or, when it has none, the full edition's, which then also
// become this edition's) into this edition's user key.
BOOL CopyMachineDefaults(const CPlenarSettingsKeys& keys);
// The full edition's machine defaults into the full edition's user key.
BOOL CopyFullEditionDefaults(const CPlenarSettingsKeys& keys);
// TRUE when the full edition's user key lacks "UserID" and its machine defaults exist.
BOOL NeedsFullEditionDefaults(const CPlenarSettingsKeys& keys);
// Writes "WorkDirectory" into the full edition's user key when that key exists and has no
// "HighSpeedDirectory".
void StoreWorkDirectory(const CPlenarSettingsKeys& keys, LPCTSTR pszFolder);
