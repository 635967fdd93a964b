// Raw 2352-byte CD sectors, as the virtual recorders keep every sector of a CD.
#pragma once

#include <stdint.h>

// Submode bits of a mode 2 sub-header.
enum : uint8_t {
    kSubEndOfRecord = 0x01,
    kSubVideo = 0x02,
    kSubAudio = 0x04,
    kSubData = 0x08,
    kSubForm2 = 0x20,
    kSubRealTime = 0x40,
    kSubEndOfFile = 0x80,
};

// Raw 2352-byte CD sector of the given form (OVD_FORM_*) at the sector address: audio is
// copied; data sectors get sync, header, the sub-header of mode 2 (data, or form 2), the EDC
// and, in mode 1 and mode 2 form 1, the P and Q parity; a mode 2 sector of OVD_FORM_MODE2 takes
// its 2336 bytes behind the header as they are. Data holds 2048 bytes (mode 1, mode 2 form 1),
// 2324 bytes (mode 2 form 2), 2336 bytes (mode 2) or 2352 bytes (audio).
void MakeRawSector(int form, uint32_t sector, const uint8_t* data, uint8_t* raw);
// A mode 2 sector with the given sub-header (file, channel, submode, coding); its form is the
// submode's form 2 bit.
void MakeMode2Sector(uint32_t sector, const uint8_t* subHeader, const uint8_t* data, uint8_t* raw);
// User bytes per sector of a form.
uint32_t FormUserBytes(int form);
// Where the 2048 user bytes of a raw sector start: 16 in a mode 1 sector, 24 in a mode 2
// form 1 sector, as its sync and header say; 0 for any other sector (audio, mode 2 form 2,
// never written).
uint32_t RawUserDataOffset(const uint8_t* raw);
// Where the bytes after the header start that a damaged sector changes: 16 in a mode 1
// sector, 24 in a mode 2 sector (the subheader is kept), 0 in a sector without a sync.
uint32_t RawPayloadOffset(const uint8_t* raw);
