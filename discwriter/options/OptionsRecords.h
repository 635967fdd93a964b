// How accepted options change the engine's records: the disc header, the ISO 9660 header of
// the data track, and the default track headers of data, audio and track-image tracks. The
// application reads each record from the engine, changes it here and writes it back. Pause
// times are passed as sector counts (the engine's binmsf2sbn of the three option bytes).
#pragma once

#include <windows.h>

#include "OptionsData.h"

// The first three 32-bit fields of a disc header.
void ApplyDiscHeaderOptions(BYTE* pDiscHeader, const COptionsData& data);
// The ISO 9660 header of the default or (bElement) of the layout's data track.
void ApplyIsoHeaderOptions(BYTE* pIsoHeader, const COptionsData& data, BOOL bElement);
void ApplyDataTrackHeaderOptions(BYTE* pTrackHeader, const COptionsData& data, DWORD nPauseSectors);
void ApplyAudioTrackHeaderOptions(BYTE* pTrackHeader, const COptionsData& data, DWORD nPause2Sectors,
                                  DWORD nPause1Sectors);
void ApplyImageTrackOptions(BYTE* pTrackHeader, BYTE* pElement, const COptionsData& data, DWORD nPause2Sectors,
                            DWORD nPause1Sectors);
// Whether a bootable layout must switch to MS-DOS names after acceptance: the file-system type
// is neither MS-DOS nor ISO9660 Level1 and no Joliet session of the disc is kept.
BOOL NeedsBootNaming(const COptionsData& data, BOOL bMediumWritable, BOOL bImportedJoliet);
