// Raw CD sectors: formatting user bytes as 2352-byte sectors and finding them again.
#include "RawSector.h"

#include <string.h>
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <cpuid.h>
#include <immintrin.h>
#endif

#include "OvDevice.h"

namespace {

const uint32_t kRawBytes = OVD_RAW_SECTOR;

uint32_t U32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// EDC tables, eight bytes a step: table[k][b] is the remainder of byte b followed by k zero bytes.
struct EdcTables {
    uint32_t table[8][256];
    EdcTables()
    {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t value = i;
            for (int bit = 0; bit < 8; ++bit)
                value = (value >> 1) ^ ((value & 1) ? 0xD8018001u : 0);
            table[0][i] = value;
        }
        for (int k = 1; k < 8; ++k) {
            for (uint32_t i = 0; i < 256; ++i)
                table[k][i] = (table[k - 1][i] >> 8) ^ table[0][table[k - 1][i] & 0xFF];
        }
    }
};

const EdcTables g_edc;

uint32_t EdcByTable(uint32_t edc, const uint8_t* data, size_t length)
{
    const uint32_t(*t)[256] = g_edc.table;
    for (; length >= 8; data += 8, length -= 8) {
        uint32_t low = edc ^ U32(data);
        uint32_t high = U32(data + 4);
        edc = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^ t[4][low >> 24] ^
              t[3][high & 0xFF] ^ t[2][(high >> 8) & 0xFF] ^ t[1][(high >> 16) & 0xFF] ^ t[0][high >> 24];
    }
    for (; length; ++data, --length)
        edc = (edc >> 8) ^ t[0][(edc ^ *data) & 0xFF];
    return edc;
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
// The EDC by carry-less multiplication: 64 bytes are folded a step into four 128-bit lanes,
// which fold into one, then reduce to 32 bits (Barrett). The constants are the reflected
// remainders of x^(512+32), x^(512-32), x^(128+32), x^(128-32) and x^64 modulo the EDC
// polynomial x^32 + x^31 + x^16 + x^15 + x^4 + x^3 + x + 1, each shifted left by one, then the
// reflected polynomial and the reflected quotient of x^64 by it. length: at least 64, a
// multiple of 16.
#define EDC_FOLDING __attribute__((target("pclmul,sse4.1")))

EDC_FOLDING inline __m128i Load(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// A lane times its constants, added to the next lane.
EDC_FOLDING inline __m128i Fold(__m128i lane, __m128i k, __m128i next)
{
    return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(lane, k, 0x00), _mm_clmulepi64_si128(lane, k, 0x11)),
                         next);
}

EDC_FOLDING uint32_t EdcByFolding(uint32_t edc, const uint8_t* data, size_t length)
{
    const __m128i k1k2 = _mm_set_epi64x(0x12e7928a2LL, 0x1f8931102LL);
    const __m128i k3k4 = _mm_set_epi64x(0x1d5934102LL, 0x06c90c100LL);
    const __m128i k5 = _mm_set_epi64x(0, 0x1f1030002LL);
    const __m128i polyMu = _mm_set_epi64x(0x17000ffffLL, 0x1b0030003LL);
    const __m128i low32 = _mm_setr_epi32(-1, 0, -1, 0);
    __m128i x1 = _mm_xor_si128(Load(data), _mm_cvtsi32_si128(static_cast<int>(edc)));
    __m128i x2 = Load(data + 16), x3 = Load(data + 32), x4 = Load(data + 48);
    data += 64;
    length -= 64;
    for (; length >= 64; data += 64, length -= 64) {
        x1 = Fold(x1, k1k2, Load(data));
        x2 = Fold(x2, k1k2, Load(data + 16));
        x3 = Fold(x3, k1k2, Load(data + 32));
        x4 = Fold(x4, k1k2, Load(data + 48));
    }
    x1 = Fold(x1, k3k4, x2);
    x1 = Fold(x1, k3k4, x3);
    x1 = Fold(x1, k3k4, x4);
    for (; length >= 16; data += 16, length -= 16)
        x1 = Fold(x1, k3k4, Load(data));
    // 128 bits to 64, then to 32.
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), _mm_clmulepi64_si128(x1, k3k4, 0x10));
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 4), _mm_clmulepi64_si128(_mm_and_si128(x1, low32), k5, 0x00));
    __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x1, low32), polyMu, 0x10);
    t = _mm_clmulepi64_si128(_mm_and_si128(t, low32), polyMu, 0x00);
    return static_cast<uint32_t>(_mm_extract_epi32(_mm_xor_si128(x1, t), 1));
}

bool HasFolding()
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    return __get_cpuid(1, &a, &b, &c, &d) && (c & bit_PCLMUL) && (c & bit_SSE4_1);
}

const bool g_folding = HasFolding();
#else
const bool g_folding = false;
uint32_t EdcByFolding(uint32_t edc, const uint8_t*, size_t) { return edc; }
#endif

uint32_t Edc(const uint8_t* data, size_t length)
{
    uint32_t edc = 0;
    if (g_folding && length >= 64) {
        const size_t folded = length & ~size_t(15);
        edc = EdcByFolding(edc, data, folded);
        data += folded;
        length -= folded;
    }
    return EdcByTable(edc, data, length);
}

void PutU32(uint8_t* p, uint32_t value)
{
    p[0] = uint8_t(value);
    p[1] = uint8_t(value >> 8);
    p[2] = uint8_t(value >> 16);
    p[3] = uint8_t(value >> 24);
}

uint8_t Bcd(uint32_t value) { return static_cast<uint8_t>(((value / 10) << 4) | (value % 10)); }

} // namespace

uint32_t FormUserBytes(int form)
{
    switch (form) {
    case OVD_FORM_AUDIO: return kRawBytes;
    case OVD_FORM_MODE2_FORM2: return 2324;
    default: return 2048;
    }
}

void MakeRawSector(int form, uint32_t sector, const uint8_t* data, uint8_t* raw)
{
    if (form == OVD_FORM_AUDIO) {
        memcpy(raw, data, kRawBytes);
        return;
    }
    // Each byte is set once: sync, header, data, EDC, and zeros for the rest.
    raw[0] = raw[11] = 0;
    memset(raw + 1, 0xFF, 10);
    uint32_t address = sector + 150;
    raw[12] = Bcd(address / (75 * 60));
    raw[13] = Bcd((address / 75) % 60);
    raw[14] = Bcd(address % 75);
    if (form == OVD_FORM_MODE1) {
        raw[15] = 1;
        memcpy(raw + 16, data, 2048);
        PutU32(raw + 2064, Edc(raw, 2064));
        memset(raw + 2068, 0, kRawBytes - 2068);
        return;
    }
    raw[15] = 2;
    // Subheader, twice: file, channel, submode (8 data, 0x20 form 2), coding.
    uint8_t submode = form == OVD_FORM_MODE2_FORM2 ? 0x20 : 0x08;
    memset(raw + 16, 0, 8);
    raw[18] = raw[22] = submode;
    if (form == OVD_FORM_MODE2_FORM2) {
        memcpy(raw + 24, data, 2324);
        PutU32(raw + 2348, Edc(raw + 16, 2332));
    } else {
        memcpy(raw + 24, data, 2048);
        PutU32(raw + 2072, Edc(raw + 16, 2056));
        memset(raw + 2076, 0, kRawBytes - 2076);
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
