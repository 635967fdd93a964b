// Raw CD sectors: formatting user bytes as 2352-byte sectors and finding them again.
#include "RawSector.h"

#include <string.h>

#include "ByteOrder.h"
#include "OvDevice.h"
#include "SectorKernels.h"

namespace {

const uint32_t kRawBytes = OVD_RAW_SECTOR;

// P and Q parity of a data sector; a mode 2 sector's header counts as zeros.
void PutParity(uint8_t* raw, bool zeroHeader)
{
    uint8_t header[4] = {};
    if (zeroHeader) {
        memcpy(header, raw + 12, 4);
        memset(raw + 12, 0, 4);
    }
    sector_kernels::Parity(raw + 12);
    if (zeroHeader)
        memcpy(raw + 12, header, 4);
}

// Sync, then the header: the address as minutes, seconds and frames from the start of the
// program area (sector 0 is 00:02:00) and the mode.
void PutSyncAndHeader(uint8_t* raw, uint32_t sector, uint8_t mode)
{
    raw[0] = raw[11] = 0;
    memset(raw + 1, 0xFF, 10);
    const uint32_t address = sector + 150;
    raw[12] = Bcd(address / (75 * 60));
    raw[13] = Bcd((address / 75) % 60);
    raw[14] = Bcd(address % 75);
    raw[15] = mode;
}

} // namespace

uint32_t FormUserBytes(int form)
{
    switch (form) {
    case OVD_FORM_AUDIO: return kRawBytes;
    case OVD_FORM_MODE2_FORM2: return 2324;
    case OVD_FORM_MODE2: return 2336;
    default: return 2048;
    }
}

void MakeRawSector(int form, uint32_t sector, const uint8_t* data, uint8_t* raw)
{
    if (form == OVD_FORM_AUDIO) {
        memcpy(raw, data, kRawBytes);
        return;
    }
    if (form == OVD_FORM_MODE2) {
        PutSyncAndHeader(raw, sector, 2);
        memcpy(raw + 16, data, 2336);
        return;
    }
    if (form != OVD_FORM_MODE1) {
        const uint8_t subHeader[4] = {0, 0, static_cast<uint8_t>(form == OVD_FORM_MODE2_FORM2 ? kSubForm2 : kSubData),
                                      0};
        MakeMode2Sector(sector, subHeader, data, raw);
        return;
    }
    // Each byte is set once: sync, header, data, EDC, the zeros and the parity.
    PutSyncAndHeader(raw, sector, 1);
    memcpy(raw + 16, data, 2048);
    PutLe32(raw + 2064, sector_kernels::Edc(raw, 2064));
    memset(raw + 2068, 0, 8);
    PutParity(raw, false);
}

void MakeMode2Sector(uint32_t sector, const uint8_t* subHeader, const uint8_t* data, uint8_t* raw)
{
    PutSyncAndHeader(raw, sector, 2);
    // The sub-header, twice.
    memcpy(raw + 16, subHeader, 4);
    memcpy(raw + 20, subHeader, 4);
    if (subHeader[2] & kSubForm2) {
        memcpy(raw + 24, data, 2324);
        PutLe32(raw + 2348, sector_kernels::Edc(raw + 16, 2332));
    } else {
        memcpy(raw + 24, data, 2048);
        PutLe32(raw + 2072, sector_kernels::Edc(raw + 16, 2056));
        PutParity(raw, true);
    }
}

namespace {

bool HasSync(const uint8_t* raw)
{
    static const uint8_t kSync[12] = {0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0};
    return memcmp(raw, kSync, sizeof(kSync)) == 0;
}

} // namespace

uint32_t RawUserDataOffset(const uint8_t* raw)
{
    if (!HasSync(raw))
        return 0;
    if (raw[15] == 1)
        return 16;
    // Submode bit 0x20 marks form 2.
    return raw[15] == 2 && (raw[18] & 0x20) == 0 ? 24 : 0;
}

uint32_t RawPayloadOffset(const uint8_t* raw)
{
    if (!HasSync(raw))
        return 0;
    return raw[15] == 2 ? 24 : 16;
}
