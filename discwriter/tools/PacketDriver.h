// Requests to the packet-writing file-system driver ("\drivers\PKTUDF.sys", not part of this
// system) around an erase: does it hold the recorder's drive, let go of it, take it back.
// Drive index 0 is A: up to 25 for Z:. Every failure is a FALSE result, never a message.
#pragma once

#include <windows.h>

BOOL IsUdfDriverInstalled();
BOOL UdfDriverOwnsDrive(int nDriveIndex);
// TRUE when the state query, the release mark and the dismount all succeeded.
BOOL UdfDriverReleaseDrive(int nDriveIndex);
// Hands the drive back to the driver; blocks about four seconds. FALSE when the driver did not
// get the drive back (the volume does not open again, or a request failed).
BOOL UdfDriverReattachDrive(int nDriveIndex);

// The volume requests the functions above make; tests give a scripted device in its place.
class CUdfDriverDevice
{
public:
    virtual ~CUdfDriverDevice() {}
    virtual BOOL IsInstalled();
    virtual HANDLE Open(int nDriveIndex);
    virtual BOOL Control(HANDLE hVolume, DWORD dwCode, const void* pIn, DWORD nIn, void* pOut, DWORD nOut);
    virtual void Close(HANDLE hVolume);
    virtual void Wait(DWORD dwMilliseconds);
};

// Control codes and request bodies of the driver.
namespace UdfDriver
{
const DWORD kHandOver = CTL_CODE(0x22, 0xABD, METHOD_BUFFERED, FILE_ANY_ACCESS);
const DWORD kState = CTL_CODE(0x22, 0xABE, METHOD_BUFFERED, FILE_ANY_ACCESS);
const DWORD kOwnership = CTL_CODE(0x09, 0xAB5, METHOD_BUFFERED, FILE_ANY_ACCESS);
const DWORD kDismount = CTL_CODE(0x09, 0xAB6, METHOD_BUFFERED, FILE_ANY_ACCESS);
const DWORD kReleaseBit = 1;
extern const GUID kStateQuery;
extern const GUID kStateSet;
extern const GUID kDismountRequest;
extern const GUID kFirstHandOver;
extern const GUID kFinalHandOver;
extern const GUID kOwnershipMark;

// The same requests through the given device (the free functions use the real volume).
BOOL OwnsDrive(CUdfDriverDevice& device, int nDriveIndex);
BOOL ReleaseDrive(CUdfDriverDevice& device, int nDriveIndex);
BOOL ReattachDrive(CUdfDriverDevice& device, int nDriveIndex);
}
