/*
 * Takes a drive away from the packet-writing driver and hands it back, by device control requests
 * on the drive's volume. The public functions pass one shared real device to the UdfDriver
 * versions, which accept any CUdfDriverDevice. Each sequence opens the volume, gives up at the
 * first request that fails and closes the handle on the way out.
 */
#include "PacketDriver.h"

#include <string.h>

#include "SystemFunctions.h"

namespace UdfDriver
{
const GUID kStateQuery = {0x9336BB06, 0xBCDA, 0x4A64, {0xB7, 0xF3, 0x98, 0xD3, 0x1D, 0xE7, 0x25, 0x19}};
const GUID kStateSet = {0xAA72C2AE, 0xBCF4, 0x4212, {0x92, 0x9B, 0x29, 0x09, 0x2C, 0xF6, 0x7D, 0x2F}};
const GUID kDismountRequest = {0xFD3E0CFD, 0x8745, 0x48D1, {0xB9, 0xD4, 0x70, 0x21, 0x0C, 0xA9, 0x18, 0x85}};
const GUID kFirstHandOver = {0x8E395901, 0xC6BA, 0x4825, {0xA2, 0x35, 0xDC, 0x8E, 0x1D, 0x0D, 0xA1, 0xB6}};
const GUID kFinalHandOver = {0x6F679832, 0x0099, 0x44DE, {0x8E, 0x6D, 0x56, 0x38, 0xFB, 0x72, 0x1D, 0x9C}};
const GUID kOwnershipMark = {0x21C980A2, 0x5F9C, 0x42FA, {0x95, 0xD0, 0x10, 0xA9, 0xA3, 0xE3, 0xF9, 0xF9}};
}

namespace
{
// Presence of the driver file: -1 not looked at yet.
LONG g_nDriverPresent = -1;

#pragma pack(push, 1)
// The 16-byte GUID is followed directly by the 4-byte state: 20 bytes, the length SetState passes
// on.
struct StateSetBody {
    GUID id;
    DWORD dwState;
};
#pragma pack(pop)
static_assert(sizeof(StateSetBody) == 20, "state-set body");

BOOL QueryState(CUdfDriverDevice& device, HANDLE hVolume, DWORD& dwState)
{
    return device.Control(hVolume, UdfDriver::kState, &UdfDriver::kStateQuery, sizeof(GUID), &dwState, sizeof(dwState));
}

BOOL SetState(CUdfDriverDevice& device, HANDLE hVolume, DWORD dwState)
{
    StateSetBody body = {UdfDriver::kStateSet, dwState};
    return device.Control(hVolume, UdfDriver::kState, &body, sizeof(body), NULL, 0);
}

BOOL HandOver(CUdfDriverDevice& device, HANDLE hVolume, const GUID& id)
{
    return device.Control(hVolume, UdfDriver::kHandOver, &id, sizeof(GUID), NULL, 0);
}

// The volume of the drive, or NULL when the driver is absent, the index is no drive or the
// volume cannot be opened.
HANDLE OpenDriverVolume(CUdfDriverDevice& device, int nDriveIndex)
{
    // The range test keeps 'A' + index within A to Z, and comes before IsInstalled so that a bad
    // index costs no file lookup.
    if (nDriveIndex < 0 || nDriveIndex > 25 || !device.IsInstalled())
        return NULL;
    return device.Open(nDriveIndex);
}

CUdfDriverDevice& RealDevice()
{
    // Built on first use and shared by the three public functions.
    static CUdfDriverDevice device;
    return device;
}
}

BOOL CUdfDriverDevice::IsInstalled()
{
    return IsUdfDriverInstalled();
}

HANDLE CUdfDriverDevice::Open(int nDriveIndex)
{
    char szVolume[] = "\\\\.\\A:";
    // Position 4 is the letter in \\.\A: so index 2 opens \\.\C:.
    szVolume[4] = (char)('A' + nDriveIndex);
    HANDLE hVolume = ::CreateFileA(szVolume, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    // CreateFile reports failure as INVALID_HANDLE_VALUE, but the callers here test for NULL.
    return hVolume == INVALID_HANDLE_VALUE ? NULL : hVolume;
}

BOOL CUdfDriverDevice::Control(HANDLE hVolume, DWORD dwCode, const void* pIn, DWORD nIn, void* pOut, DWORD nOut)
{
    // DeviceIoControl needs this variable because no OVERLAPPED structure is given.
    DWORD dwReturned = 0;
    return ::DeviceIoControl(hVolume, dwCode, const_cast<void*>(pIn), nIn, pOut, nOut, &dwReturned, NULL);
}

void CUdfDriverDevice::Close(HANDLE hVolume)
{
    ::CloseHandle(hVolume);
}

void CUdfDriverDevice::Wait(DWORD dwMilliseconds)
{
    ::Sleep(dwMilliseconds);
}

BOOL IsUdfDriverInstalled()
{
    // The file is looked for once per process; a driver installed or removed later is not noticed
    // until the next start.
    if (g_nDriverPresent == -1) {
        char szPath[MAX_PATH + 32] = "";
        ::GetSystemDirectoryA(szPath, MAX_PATH);
        // The appended path has 19 characters, so the 32 extra bytes hold it and the terminator
        // even after a full MAX_PATH directory.
        strcat(szPath, "\\drivers\\PKTUDF.sys");
        ::InterlockedExchange(&g_nDriverPresent, FindPathExists(szPath) ? 1 : 0);
    }
    return g_nDriverPresent == 1;
}

BOOL UdfDriver::OwnsDrive(CUdfDriverDevice& device, int nDriveIndex)
{
    HANDLE hVolume = OpenDriverVolume(device, nDriveIndex);
    if (hVolume == NULL)
        return FALSE;
    BYTE reply[128] = {};
    // A failed request counts as not held. The reply starts zeroed, so a short answer is not
    // compared with leftover stack bytes.
    const BOOL bHeld = device.Control(hVolume, kOwnership, NULL, 0, reply, sizeof(reply)) &&
                       memcmp(reply, &kOwnershipMark, sizeof(GUID)) == 0;
    device.Close(hVolume);
    return bHeld;
}

BOOL UdfDriver::ReleaseDrive(CUdfDriverDevice& device, int nDriveIndex)
{
    HANDLE hVolume = OpenDriverVolume(device, nDriveIndex);
    if (hVolume == NULL)
        return FALSE;
    DWORD dwState = 0;
    BOOL bResult = QueryState(device, hVolume, dwState);
    // Adds the release bit to the state just read and keeps the others: 4 becomes 5. The dismount
    // follows only when the mark was accepted.
    if (bResult)
        bResult = SetState(device, hVolume, dwState | kReleaseBit);
    if (bResult)
        bResult = device.Control(hVolume, kDismount, &kDismountRequest, sizeof(GUID), NULL, 0);
    device.Close(hVolume);
    return bResult;
}

BOOL UdfDriver::ReattachDrive(CUdfDriverDevice& device, int nDriveIndex)
{
    HANDLE hVolume = OpenDriverVolume(device, nDriveIndex);
    if (hVolume == NULL)
        return FALSE;
    if (!HandOver(device, hVolume, kFirstHandOver)) {
        device.Close(hVolume);
        return FALSE;
    }
    device.Close(hVolume);
    // The volume is closed during this second; the three-second wait further down comes after it
    // is open again, before the driver is queried.
    device.Wait(1000);
    // A volume that does not open again has not been taken back by the driver.
    hVolume = device.Open(nDriveIndex);
    if (hVolume == NULL)
        return FALSE;
    device.Wait(3000);
    DWORD dwState = 0;
    BOOL bResult = QueryState(device, hVolume, dwState);
    // The query only has to succeed: its value is not used, and writing 0 clears the release bit
    // together with all other state bits.
    if (bResult)
        bResult = SetState(device, hVolume, 0);
    if (bResult)
        bResult = HandOver(device, hVolume, kFinalHandOver);
    device.Close(hVolume);
    return bResult;
}

BOOL UdfDriverOwnsDrive(int nDriveIndex)
{
    return UdfDriver::OwnsDrive(RealDevice(), nDriveIndex);
}

BOOL UdfDriverReleaseDrive(int nDriveIndex)
{
    return UdfDriver::ReleaseDrive(RealDevice(), nDriveIndex);
}

BOOL UdfDriverReattachDrive(int nDriveIndex)
{
    return UdfDriver::ReattachDrive(RealDevice(), nDriveIndex);
}
