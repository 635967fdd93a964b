// Probes which drive letters are fixed-disk partitions: the physical disk, the partition number,
// type and starting offset of each, and a label for every MBR partition type.
#pragma once

#include <windows.h>

#include <stdint.h>

// One drive letter's entry; entry 0 of a map is not used, entries 1-26 are A: to Z:.
struct DrivePartitionEntry
{
    uint32_t bUsable;
    uint32_t nDiskPlusOne;
    uint32_t nPartition;
    uint32_t nOffsetLow;
    uint32_t nOffsetHigh;
    uint32_t nType;
};

class CDrivePartitionMap
{
public:
    enum { kMapEntries = 27 };

    // nMode 0 reads disk and partition numbers from the DOS device name; any other value uses
    // volume requests and renumbers the partitions by their starting offsets.
    explicit CDrivePartitionMap(uint32_t nMode = 1);

    void BuildMap(DrivePartitionEntry* pMap);
    void SetDrive(char cLetter);
    BOOL IsFixedDrive() const;
    BOOL IsDynamicDiskVolume() const;
    BOOL ReadPartitionByVolume();
    BOOL ReadPartitionByDosName();

    // The name check of ReadPartitionByDosName: "\Device\Harddisk<d>\Partition...<p>".
    static BOOL ParseDosDeviceName(LPCSTR pszName, uint32_t& nDisk, uint32_t& nPartition);
    static BOOL IsUsableType(uint32_t nType);
    // Puts the partition numbers of each disk's usable entries in the order of their offsets.
    static void RenumberPartitions(DrivePartitionEntry* pMap);

    uint32_t m_nMode;
    char m_szDrive[4];
    uint32_t m_nType;
    uint32_t m_nDisk;
    uint32_t m_nPartition;
    int64_t m_nStartingOffset;

private:
    BOOL ReadPartitionInfo();
};

// Nine-byte label of an MBR partition type (Japanese ANSI code page), "未使用" for others.
const char* PartitionTypeName(uint32_t nType);
