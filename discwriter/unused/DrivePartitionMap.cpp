/*
 * Builds a table that gives, for each fixed drive letter, its disk, partition number, starting
 * offset and partition type. BuildMap sets one letter at a time, and the read methods leave their
 * findings in the members, which are copied to the table only after a complete read. A nonzero
 * mode asks the volume for its disk, leaves out dynamic disks and finally renumbers the partitions
 * by offset; mode 0 takes the disk from the DOS device name. The members are working storage for
 * the current letter, so SetDrive must come before any read.
 */
#include "DrivePartitionMap.h"

#include <afxwin.h>
#include <winioctl.h>

#include <stdio.h>
#include <string.h>

namespace {

// Owner of a volume handle.
class CVolumeHandle
{
public:
    explicit CVolumeHandle(HANDLE h) : m_h(h) {}
    ~CVolumeHandle()
    {
        if (m_h != INVALID_HANDLE_VALUE)
            CloseHandle(m_h);
    }
    // A copy would close the same handle a second time.
    CVolumeHandle(const CVolumeHandle&) = delete;
    CVolumeHandle& operator=(const CVolumeHandle&) = delete;
    HANDLE Get() const { return m_h; }
    bool IsValid() const { return m_h != INVALID_HANDLE_VALUE; }

private:
    HANDLE m_h;
};

// The path has the form \\.\C: without a trailing backslash, which opens the volume itself instead
// of its root directory. Sharing read and write is needed because a mounted volume is in use.
// Failure gives INVALID_HANDLE_VALUE, not NULL.
HANDLE OpenVolume(const char* pszDrive)
{
    char szPath[16];
    snprintf(szPath, sizeof(szPath), "\\\\.\\%s:", pszDrive);
    return CreateFileA(szPath, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0,
                       NULL);
}

uint64_t EntryOffset(const DrivePartitionEntry& e)
{
    // The cast comes before the shift, since a 32-bit value cannot be shifted by 32. High 1 and
    // low 0x00100000 give 0x100100000.
    return ((uint64_t)e.nOffsetHigh << 32) | e.nOffsetLow;
}

} // namespace

CDrivePartitionMap::CDrivePartitionMap(uint32_t nMode)
    : m_nMode(nMode), m_nType(0), m_nDisk(0), m_nPartition(0), m_nStartingOffset(0)
{
    memset(m_szDrive, 0, sizeof(m_szDrive));
}

void CDrivePartitionMap::SetDrive(char cLetter)
{
    // Stores the bare letter; each user adds the colon or backslash its call needs.
    m_szDrive[0] = cLetter;
    m_szDrive[1] = '\0';
}

BOOL CDrivePartitionMap::IsFixedDrive() const
{
    char szRoot[8];
    snprintf(szRoot, sizeof(szRoot), "%s:\\", m_szDrive);
    return GetDriveTypeA(szRoot) == DRIVE_FIXED;
}

// Windows keeps an entry for each mounted letter under this key, and the data for a volume on a
// dynamic disk starts with "DMIO". A missing key or value, or data longer than the buffer, answers
// FALSE.
BOOL CDrivePartitionMap::IsDynamicDiskVolume() const
{
    HKEY hKey = NULL;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SYSTEM\\MountedDevices", 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return FALSE;
    char szName[32];
    snprintf(szName, sizeof(szName), "\\DosDevices\\%s:", m_szDrive);
    BYTE data[512];
    DWORD cbData = sizeof(data);
    DWORD dwType = 0;
    LONG nResult = RegQueryValueExA(hKey, szName, NULL, &dwType, data, &cbData);
    RegCloseKey(hKey);
    return nResult == ERROR_SUCCESS && cbData >= 4 && memcmp(data, "DMIO", 4) == 0;
}

// Sets the partition number, type and offset together, or none of them on failure. The disk number
// is left to the callers.
BOOL CDrivePartitionMap::ReadPartitionInfo()
{
    CVolumeHandle volume(OpenVolume(m_szDrive));
    if (!volume.IsValid())
        return FALSE;
    PARTITION_INFORMATION info;
    DWORD cbReturned = 0;
    if (!DeviceIoControl(volume.Get(), IOCTL_DISK_GET_PARTITION_INFO, NULL, 0, &info, sizeof(info), &cbReturned, NULL))
        return FALSE;
    m_nPartition = info.PartitionNumber;
    m_nType = info.PartitionType;
    m_nStartingOffset = info.StartingOffset.QuadPart;
    return TRUE;
}

// ReadPartitionInfo goes first because it supplies the number and type; the offset it stored is
// then replaced by that of the first extent.
BOOL CDrivePartitionMap::ReadPartitionByVolume()
{
    if (!ReadPartitionInfo())
        return FALSE;
    CVolumeHandle volume(OpenVolume(m_szDrive));
    if (!volume.IsValid())
        return FALSE;
    // Has room for exactly one extent.
    VOLUME_DISK_EXTENTS extents;
    DWORD cbReturned = 0;
    // A volume over several disks answers ERROR_MORE_DATA; only the first extent is needed.
    if (!DeviceIoControl(volume.Get(), IOCTL_VOLUME_GET_VOLUME_DISK_EXTENTS, NULL, 0, &extents, sizeof(extents),
                         &cbReturned, NULL) &&
        GetLastError() != ERROR_MORE_DATA)
        return FALSE;
    if (extents.NumberOfDiskExtents == 0)
        return FALSE;
    m_nDisk = extents.Extents[0].DiskNumber;
    m_nStartingOffset = extents.Extents[0].StartingOffset.QuadPart;
    return TRUE;
}

// Accepts names such as "\Device\Harddisk0\Partition1", which gives disk 0 and partition 1. The
// shortest match has 16 + 1 + 10 + 1 = 28 characters, and the length test keeps the indexing below
// inside the string. "\Device\HarddiskVolume1" is refused, and so is "Harddisk10", since
// "\Partition" must follow a single digit. The outputs are written only on success.
BOOL CDrivePartitionMap::ParseDosDeviceName(LPCSTR pszName, uint32_t& nDisk, uint32_t& nPartition)
{
    static const char kHarddisk[] = "\\Device\\Harddisk";
    static const char kPartition[] = "\\Partition";
    size_t nLength = strlen(pszName);
    size_t nPrefix = sizeof(kHarddisk) - 1;
    size_t nMiddle = sizeof(kPartition) - 1;
    if (nLength < nPrefix + 1 + nMiddle + 1 || strncmp(pszName, kHarddisk, nPrefix) != 0)
        return FALSE;
    char cDisk = pszName[nPrefix];
    char cPartition = pszName[nLength - 1];
    if (cDisk < '0' || cDisk > '9' || cPartition < '0' || cPartition > '9')
        return FALSE;
    if (strncmp(pszName + nPrefix + 1, kPartition, nMiddle) != 0)
        return FALSE;
    nDisk = (uint32_t)(cDisk - '0');
    nPartition = (uint32_t)(cPartition - '0');
    return TRUE;
}

BOOL CDrivePartitionMap::ReadPartitionByDosName()
{
    char szDevice[8];
    snprintf(szDevice, sizeof(szDevice), "%s:", m_szDrive);
    char szTarget[1024] = "";
    if (QueryDosDeviceA(szDevice, szTarget, sizeof(szTarget)) == 0)
        return FALSE;
    uint32_t nDisk = 0, nPartition = 0;
    if (!ParseDosDeviceName(szTarget, nDisk, nPartition))
        return FALSE;
    m_nDisk = nDisk;
    m_nPartition = nPartition;
    // Replaces the partition number taken from the name with the one the disk driver reports; the
    // disk number from the name stays.
    if (!ReadPartitionInfo())
        return FALSE;
    return TRUE;
}

// A type that is not listed still gets its map entry, but with bUsable 0, and RenumberPartitions
// passes over it.
BOOL CDrivePartitionMap::IsUsableType(uint32_t nType)
{
    switch (nType) {
    case 1: case 4: case 5: case 6: case 7: case 11: case 12: case 14: case 15: case 192:
        return TRUE;
    default:
        return FALSE;
    }
}

// pMap must have room for kMapEntries entries. Letter A: goes to slot 1 and C: to slot 3; slot 0
// and the slots of letters without a result stay zero.
void CDrivePartitionMap::BuildMap(DrivePartitionEntry* pMap)
{
    CWaitCursor wait;
    memset(pMap, 0, sizeof(DrivePartitionEntry) * kMapEntries);
    for (int i = 0; i < 26; ++i) {
        SetDrive((char)('A' + i));
        BOOL bFound;
        // The drive type is tested first, so volumes that are not fixed drives are never opened.
        if (m_nMode != 0)
            bFound = IsFixedDrive() && !IsDynamicDiskVolume() && ReadPartitionByVolume();
        else
            bFound = IsFixedDrive() && ReadPartitionByDosName();
        if (!bFound)
            continue;
        DrivePartitionEntry& e = pMap[i + 1];
        e.bUsable = IsUsableType(m_nType);
        // Stored one higher, so that disk 0 differs from an empty slot.
        e.nDiskPlusOne = m_nDisk + 1;
        e.nPartition = m_nPartition;
        // Splits the 64-bit offset into halves, which EntryOffset joins again.
        e.nOffsetLow = (uint32_t)((uint64_t)m_nStartingOffset & 0xFFFFFFFFu);
        e.nOffsetHigh = (uint32_t)((uint64_t)m_nStartingOffset >> 32);
        e.nType = m_nType;
    }
    if (m_nMode != 0)
        RenumberPartitions(pMap);
}

// Makes the partition numbers on each disk rise with the starting offset. If C: starts at 500 with
// number 1 and D: at 100 with number 2, C: gets 2 and D: gets 1. Only numbers are exchanged:
// entries stay at their letters, and a disk keeps the same set of numbers. Entries with equal
// offsets are left alone.
void CDrivePartitionMap::RenumberPartitions(DrivePartitionEntry* pMap)
{
    // Each exchange of a pair out of order removes at least one inversion, so this ends.
    bool bExchanged;
    do {
        bExchanged = false;
        for (int a = 1; a < kMapEntries; ++a) {
            for (int b = a + 1; b < kMapEntries; ++b) {
                DrivePartitionEntry& x = pMap[a];
                DrivePartitionEntry& y = pMap[b];
                if (!x.bUsable || !y.bUsable || x.nDiskPlusOne != y.nDiskPlusOne)
                    continue;
                uint64_t nX = EntryOffset(x), nY = EntryOffset(y);
                if ((nX < nY && x.nPartition > y.nPartition) || (nX > nY && x.nPartition < y.nPartition)) {
                    uint32_t n = x.nPartition;
                    x.nPartition = y.nPartition;
                    y.nPartition = n;
                    bExchanged = true;
                }
            }
        }
    } while (bExchanged);
}

// Returns string literals, which the caller must not free. The names of the listed types are
// padded to nine bytes, so they line up in a column; the default text has six and no padding.
const char* PartitionTypeName(uint32_t nType)
{
    switch (nType) {
    case 0: return "\x96\xA2\x8E" "g" "\x97" "p   ";
    case 1: return "12-bitFAT";
    case 2:
    case 3: return "Xenix    ";
    case 4: return "16-bitFAT";
    case 5: return "\x8A" "g" "\x92\xA3\x97\xCC\x88\xE6 ";
    case 6: return "HugeDOS4 ";
    case 7: return "IFS(NTFS)";
    case 11: return "FAT32    ";
    case 12: return "FAT32(\x8A" "g)";
    case 14: return "Win95(13)";
    case 15: return "\x8A" "g" "\x92\xA3" "(13) ";
    case 65: return "PowerPC  ";
    case 66: return "LDM\x97\xCC\x88\xE6  ";
    case 99: return "Unix     ";
    case 192: return "NTFT-HiOr";
    default: return "\x96\xA2\x8E" "g" "\x97" "p";
    }
}
