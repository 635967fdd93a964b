/*
 * Patches single fields of raw engine records from the accepted option values. The records are
 * plain byte arrays addressed by offset; only the named bytes or bits change and the rest stays as
 * the caller read it. No length is passed, so each buffer must reach past the highest offset its
 * function writes.
 */
#include "OptionsRecords.h"

#include <string.h>

namespace {

// Byte offsets: the first four index a track header, the kIso ones the ISO header.
const int kControlFlags = 8;
const int kSectorKind = 16;
const int kPause2Time = 24;
const int kPause1Time = 28;
const int kIsoMode2 = 2400;
const int kIsoDepth = 2408;
const int kIsoOption = 2412;
const int kIsoElementMode = 2424;
const int kIsoSectorKind = 2428;
const int kIsoMode = 2432;
const DWORD kSectorKindMode1 = 17;
const DWORD kSectorKindMode2 = 35;

// Stores the low byte first and byte by byte, so the offset needs no alignment: 0x01020304 becomes
// 04 03 02 01.
void Put32(BYTE* p, int nOffset, DWORD dwValue)
{
    p[nOffset] = (BYTE)dwValue;
    p[nOffset + 1] = (BYTE)(dwValue >> 8);
    p[nOffset + 2] = (BYTE)(dwValue >> 16);
    p[nOffset + 3] = (BYTE)(dwValue >> 24);
}

void SetBit(BYTE* p, int nOffset, BYTE nBit, int bSet)
{
    if (bSet)
        p[nOffset] |= nBit;
    else
        p[nOffset] &= (BYTE)~nBit;
}

DWORD SectorKind(const COptionsData& data)
{
    return data.nMode2 ? kSectorKindMode2 : kSectorKindMode1;
}

} // namespace

void ApplyDiscHeaderOptions(BYTE* pDiscHeader, const COptionsData& data)
{
    // Any nonzero write mode forces both close fields to 1, whatever nSessionClose and nDiscClose
    // hold.
    const BOOL bDiscAtOnce = data.nWriteMode != 0;
    Put32(pDiscHeader, 0, bDiscAtOnce ? 1 : (DWORD)data.nSessionClose);
    // The option counts one higher than the record: 1 is stored as 0, and 0 wraps to 0xFFFFFFFF.
    Put32(pDiscHeader, 4, (DWORD)(data.nDiscHeader - 1));
    Put32(pDiscHeader, 8, bDiscAtOnce ? 1 : (DWORD)data.nDiscClose);
}

void ApplyIsoHeaderOptions(BYTE* pIsoHeader, const COptionsData& data, BOOL bElement)
{
    const DWORD dwMode = data.nMode2 ? 2 : 1;
    Put32(pIsoHeader, kIsoOption, (DWORD)data.nIsoOption);
    // The depth is a single byte in the record, so only the low eight bits of nMaxDepth are kept.
    pIsoHeader[kIsoDepth] = (BYTE)data.nMaxDepth;
    Put32(pIsoHeader, kIsoMode2, (DWORD)data.nMode2);
    Put32(pIsoHeader, kIsoMode, dwMode);
    Put32(pIsoHeader, kIsoSectorKind, SectorKind(data));
    if (bElement)
        Put32(pIsoHeader, kIsoElementMode, dwMode);
}

void ApplyDataTrackHeaderOptions(BYTE* pTrackHeader, const COptionsData& data, DWORD nPauseSectors)
{
    SetBit(pTrackHeader, kControlFlags, 2, data.nDataCopyPermit);
    Put32(pTrackHeader, kPause1Time, nPauseSectors);
    Put32(pTrackHeader, kSectorKind, SectorKind(data));
}

// The second pause comes before the first in the parameters. Both are DWORDs, so the compiler does
// not notice swapped arguments.
void ApplyAudioTrackHeaderOptions(BYTE* pTrackHeader, const COptionsData& data, DWORD nPause2Sectors,
                                  DWORD nPause1Sectors)
{
    SetBit(pTrackHeader, kControlFlags, 2, data.nAudioCopyPermit);
    SetBit(pTrackHeader, kControlFlags, 1, data.nPreEmphasis);
    Put32(pTrackHeader, kPause2Time, nPause2Sectors);
    Put32(pTrackHeader, kPause1Time, nPause1Sectors);
}

void ApplyImageTrackOptions(BYTE* pTrackHeader, BYTE* pElement, const COptionsData& data, DWORD nPause2Sectors,
                            DWORD nPause1Sectors)
{
    Put32(pElement, 0, (DWORD)data.nImageKind);
    // Index i of imageFlags belongs to bits[i]: flags {1, 0, 0, 1} set 8 and 1 and clear 4 and 2,
    // while the upper four bits of the byte stay as they were.
    const BYTE bits[4] = {8, 4, 2, 1};
    for (int i = 0; i < 4; ++i)
        SetBit(pTrackHeader, kControlFlags, bits[i], data.imageFlags[i]);
    Put32(pTrackHeader, kPause2Time, nPause2Sectors);
    Put32(pTrackHeader, kPause1Time, nPause1Sectors);
}

BOOL NeedsBootNaming(const COptionsData& data, BOOL bMediumWritable, BOOL bImportedJoliet)
{
    if (!data.nBootable || data.nFileSystemType == kFsMsDos || data.nFileSystemType == kFsIsoLevel1)
        return FALSE;
    const BOOL bImported = data.medium.bSessionImported;
    // With an imported session the answer is TRUE only if the medium is writable and that session
    // is not Joliet; without one the medium does not matter.
    return !bImported || (bMediumWritable && !bImportedJoliet);
}
