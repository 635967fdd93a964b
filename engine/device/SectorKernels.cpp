// The EDC and the P and Q parity of raw CD sectors, in every form the processor may run: by
// tables, and where it has them by carry-less products and by vector byte products.
#include "SectorKernels.h"

#include <string.h>
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <cpuid.h>
#include <immintrin.h>
#endif

#include "ByteOrder.h"

namespace sector_kernels {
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
        uint32_t low = edc ^ GetLe32(data);
        uint32_t high = GetLe32(data + 4);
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

// The constants of a fold by 128 bits.
EDC_FOLDING inline __m128i FoldBy128() { return _mm_set_epi64x(0x1d5934102LL, 0x06c90c100LL); }

// 128 bits of folded remainder down to the 32-bit EDC.
EDC_FOLDING inline uint32_t Reduce(__m128i x1)
{
    const __m128i k3k4 = FoldBy128();
    const __m128i k5 = _mm_set_epi64x(0, 0x1f1030002LL);
    const __m128i polyMu = _mm_set_epi64x(0x17000ffffLL, 0x1b0030003LL);
    const __m128i low32 = _mm_setr_epi32(-1, 0, -1, 0);
    // 128 bits to 64, then to 32.
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), _mm_clmulepi64_si128(x1, k3k4, 0x10));
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 4), _mm_clmulepi64_si128(_mm_and_si128(x1, low32), k5, 0x00));
    __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x1, low32), polyMu, 0x10);
    t = _mm_clmulepi64_si128(_mm_and_si128(t, low32), polyMu, 0x00);
    return static_cast<uint32_t>(_mm_extract_epi32(_mm_xor_si128(x1, t), 1));
}

EDC_FOLDING uint32_t EdcByFolding(uint32_t edc, const uint8_t* data, size_t length)
{
    const __m128i k1k2 = _mm_set_epi64x(0x12e7928a2LL, 0x1f8931102LL);
    const __m128i k3k4 = FoldBy128();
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
    return Reduce(x1);
}

// The same with 256-bit carry-less products: 128 bytes a step in four 256-bit lanes (x^(1024+32)
// and x^(1024-32) for each half), whose eight halves fold into one. length: at least 128, a
// multiple of 16.
#define EDC_WIDE_FOLDING __attribute__((target("avx2,vpclmulqdq,pclmul,sse4.1")))

EDC_WIDE_FOLDING inline __m256i WideLoad(const uint8_t* p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

EDC_WIDE_FOLDING inline __m256i WideFold(__m256i lane, __m256i k, __m256i next)
{
    return _mm256_xor_si256(
        _mm256_xor_si256(_mm256_clmulepi64_epi128(lane, k, 0x00), _mm256_clmulepi64_epi128(lane, k, 0x11)), next);
}

EDC_WIDE_FOLDING uint32_t EdcByWideFolding(uint32_t edc, const uint8_t* data, size_t length)
{
    const __m256i k = _mm256_set_epi64x(0x1fbea69a0LL, 0x06500d000LL, 0x1fbea69a0LL, 0x06500d000LL);
    const __m128i k3k4 = FoldBy128();
    __m256i x1 = _mm256_xor_si256(WideLoad(data), _mm256_setr_epi32(static_cast<int>(edc), 0, 0, 0, 0, 0, 0, 0));
    __m256i x2 = WideLoad(data + 32), x3 = WideLoad(data + 64), x4 = WideLoad(data + 96);
    data += 128;
    length -= 128;
    for (; length >= 128; data += 128, length -= 128) {
        x1 = WideFold(x1, k, WideLoad(data));
        x2 = WideFold(x2, k, WideLoad(data + 32));
        x3 = WideFold(x3, k, WideLoad(data + 64));
        x4 = WideFold(x4, k, WideLoad(data + 96));
    }
    // The halves in the order of the data, each folded into the next.
    __m128i x = _mm256_castsi256_si128(x1);
    x = Fold(x, k3k4, _mm256_extracti128_si256(x1, 1));
    x = Fold(x, k3k4, _mm256_castsi256_si128(x2));
    x = Fold(x, k3k4, _mm256_extracti128_si256(x2, 1));
    x = Fold(x, k3k4, _mm256_castsi256_si128(x3));
    x = Fold(x, k3k4, _mm256_extracti128_si256(x3, 1));
    x = Fold(x, k3k4, _mm256_castsi256_si128(x4));
    x = Fold(x, k3k4, _mm256_extracti128_si256(x4, 1));
    for (; length >= 16; data += 16, length -= 16)
        x = Fold(x, k3k4, Load(data));
    return Reduce(x);
}

// The system saves the 256-bit registers across thread switches.
bool SavesWideRegisters()
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & bit_OSXSAVE) || !(c & bit_AVX))
        return false;
    unsigned low = 0, high = 0;
    __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    return (low & 6) == 6;
}

bool HasFolding()
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    return __get_cpuid(1, &a, &b, &c, &d) && (c & bit_PCLMUL) && (c & bit_SSE4_1);
}

bool HasWideFolding()
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    return HasFolding() && SavesWideRegisters() && __get_cpuid_count(7, 0, &a, &b, &c, &d) && (b & bit_AVX2) &&
           (c & bit_VPCLMULQDQ);
}

const bool g_folding = HasFolding();
const bool g_wideFolding = HasWideFolding();
#else
bool HasFolding() { return false; }
bool HasWideFolding() { return false; }
const bool g_folding = false;
const bool g_wideFolding = false;
uint32_t EdcByFolding(uint32_t edc, const uint8_t*, size_t) { return edc; }
uint32_t EdcByWideFolding(uint32_t edc, const uint8_t*, size_t) { return edc; }
#endif

uint32_t Edc(const uint8_t* data, size_t length)
{
    uint32_t edc = 0;
    if (g_folding && length >= 64) {
        const size_t folded = length & ~size_t(15);
        edc = g_wideFolding && folded >= 128 ? EdcByWideFolding(edc, data, folded) : EdcByFolding(edc, data, folded);
        data += folded;
        length -= folded;
    }
    return EdcByTable(edc, data, length);
}

// The P and Q parity of a data sector: two Reed-Solomon codes over GF(2^8) (polynomial
// x^8 + x^4 + x^3 + x^2 + 1) on the 2340 bytes after the sync, taken as 1170 words whose low
// and high bytes form two planes coded alike. P: 43 columns of 24 words (word 43 * row + column),
// 2 parity words each behind them (bytes 2076-2247). Q: 26 diagonals of 43 words (word
// (44 * m + 43 * n) mod 1118 of diagonal n), 2 parity words each (bytes 2248-2351). A code word
// v_0 .. v_k-1 (parity last) holds sum v_i = 0 and sum a^(k-1-i) v_i = 0.
//
// With s = sum of the data and h = Horner's sum (h = h * a + v over the data), the parity is
// p = s * 0xF4 + h * 0xF7 (that is (s + a^2 h) / (a + 1)) and then s + p.
const uint32_t kParityBlock = 2340;     // bytes from the header on
const uint32_t kPRow = 86;              // bytes of a row of words
const uint32_t kPRows = 24;
const uint32_t kQDiagonals = 26;
const uint32_t kQLength = 43;
const uint32_t kPParity = kPRow * kPRows;               // 2064: P parity, block offset
const uint32_t kQParity = kPParity + 2 * kPRow;         // 2236: Q parity, block offset

struct ParityTables {
    uint8_t times2[256];
    uint8_t timesF4[256];
    uint8_t timesF7[256];
    uint16_t qWord[kQDiagonals][kQLength];
    ParityTables()
    {
        for (uint32_t i = 0; i < 256; ++i) {
            times2[i] = static_cast<uint8_t>((i << 1) ^ ((i & 0x80) ? 0x11D : 0));
            timesF4[i] = Multiply(0xF4, static_cast<uint8_t>(i));
            timesF7[i] = Multiply(0xF7, static_cast<uint8_t>(i));
        }
        for (uint32_t n = 0; n < kQDiagonals; ++n)
            for (uint32_t m = 0; m < kQLength; ++m)
                qWord[n][m] = static_cast<uint16_t>((44 * m + 43 * n) % 1118);
    }
    static uint8_t Multiply(uint8_t a, uint8_t b)
    {
        uint32_t product = 0, x = a;
        for (; b; b >>= 1, x = (x << 1) ^ ((x & 0x80) ? 0x11D : 0))
            if (b & 1)
                product ^= x;
        return static_cast<uint8_t>(product);
    }
};

const ParityTables g_parity;

// block: the sector from its header on.
void ParityByTable(uint8_t* block)
{
    const ParityTables& t = g_parity;
    for (uint32_t column = 0; column < kPRow; ++column) {
        uint8_t s = 0, h = 0;
        for (uint32_t row = 0; row < kPRows; ++row) {
            const uint8_t v = block[row * kPRow + column];
            s ^= v;
            h = t.times2[h] ^ v;
        }
        const uint8_t p = t.timesF4[s] ^ t.timesF7[h];
        block[kPParity + column] = p;
        block[kPParity + kPRow + column] = s ^ p;
    }
    for (uint32_t n = 0; n < kQDiagonals; ++n) {
        for (uint32_t plane = 0; plane < 2; ++plane) {
            uint8_t s = 0, h = 0;
            for (uint32_t m = 0; m < kQLength; ++m) {
                const uint8_t v = block[2 * t.qWord[n][m] + plane];
                s ^= v;
                h = t.times2[h] ^ v;
            }
            const uint8_t q = t.timesF4[s] ^ t.timesF7[h];
            block[kQParity + 2 * n + plane] = q;
            block[kQParity + 2 * kQDiagonals + 2 * n + plane] = s ^ q;
        }
    }
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
// The same eight words (both planes) at a time. P runs down the rows of each block of eight
// columns, whose rows are turned into columns on the way (each column stored twice, so that a
// diagonal's words lie side by side from any row on); Q then runs along the columns.
#define PARITY_VECTORS __attribute__((target("ssse3")))

PARITY_VECTORS inline __m128i Times2(__m128i x)
{
    const __m128i low = _mm_set1_epi8(0x1D);
    return _mm_xor_si128(_mm_add_epi8(x, x), _mm_and_si128(_mm_cmplt_epi8(x, _mm_setzero_si128()), low));
}

// The products by a constant of the low and of the high four bits.
struct NibbleProducts {
    __m128i low, high;
};

PARITY_VECTORS inline NibbleProducts Products(uint8_t factor)
{
    alignas(16) uint8_t low[16], high[16];
    for (int i = 0; i < 16; ++i) {
        low[i] = ParityTables::Multiply(factor, static_cast<uint8_t>(i));
        high[i] = ParityTables::Multiply(factor, static_cast<uint8_t>(i << 4));
    }
    return {_mm_load_si128(reinterpret_cast<const __m128i*>(low)),
            _mm_load_si128(reinterpret_cast<const __m128i*>(high))};
}

PARITY_VECTORS inline __m128i Times(const NibbleProducts& f, __m128i x)
{
    const __m128i mask = _mm_set1_epi8(0x0F);
    return _mm_xor_si128(_mm_shuffle_epi8(f.low, _mm_and_si128(x, mask)),
                         _mm_shuffle_epi8(f.high, _mm_and_si128(_mm_srli_epi16(x, 4), mask)));
}

// The parity word of a code word from its sum s and Horner's sum h.
PARITY_VECTORS inline __m128i Parity(__m128i s, __m128i h)
{
    static const NibbleProducts kF4 = Products(0xF4);
    static const NibbleProducts kF7 = Products(0xF7);
    return _mm_xor_si128(Times(kF4, s), Times(kF7, h));
}

PARITY_VECTORS inline void Step(__m128i v, __m128i& s, __m128i& h)
{
    s = _mm_xor_si128(s, v);
    h = _mm_xor_si128(Times2(h), v);
}

PARITY_VECTORS inline __m128i LoadVector(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
PARITY_VECTORS inline void StoreVector(void* p, __m128i v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }

// Eight rows of eight words into eight columns.
PARITY_VECTORS inline void Transpose8(const __m128i* r, __m128i* c)
{
    const __m128i a0 = _mm_unpacklo_epi16(r[0], r[1]), a1 = _mm_unpackhi_epi16(r[0], r[1]);
    const __m128i a2 = _mm_unpacklo_epi16(r[2], r[3]), a3 = _mm_unpackhi_epi16(r[2], r[3]);
    const __m128i a4 = _mm_unpacklo_epi16(r[4], r[5]), a5 = _mm_unpackhi_epi16(r[4], r[5]);
    const __m128i a6 = _mm_unpacklo_epi16(r[6], r[7]), a7 = _mm_unpackhi_epi16(r[6], r[7]);
    const __m128i b0 = _mm_unpacklo_epi32(a0, a2), b1 = _mm_unpackhi_epi32(a0, a2);
    const __m128i b2 = _mm_unpacklo_epi32(a1, a3), b3 = _mm_unpackhi_epi32(a1, a3);
    const __m128i b4 = _mm_unpacklo_epi32(a4, a6), b5 = _mm_unpackhi_epi32(a4, a6);
    const __m128i b6 = _mm_unpacklo_epi32(a5, a7), b7 = _mm_unpackhi_epi32(a5, a7);
    c[0] = _mm_unpacklo_epi64(b0, b4);
    c[1] = _mm_unpackhi_epi64(b0, b4);
    c[2] = _mm_unpacklo_epi64(b1, b5);
    c[3] = _mm_unpackhi_epi64(b1, b5);
    c[4] = _mm_unpacklo_epi64(b2, b6);
    c[5] = _mm_unpackhi_epi64(b2, b6);
    c[6] = _mm_unpacklo_epi64(b3, b7);
    c[7] = _mm_unpackhi_epi64(b3, b7);
}

PARITY_VECTORS void ParityByVectors(uint8_t* block)
{
    const uint32_t kRows = kPRows + 2;   // Q's rows: the data and P's two
    // Blocks of eight word columns; the last one overlaps the one before it.
    static const uint32_t kFirstColumns[6] = {0, 8, 16, 24, 32, 35};
    // Each word column's 26 rows from position 0 and again from 26; the two words behind them
    // are zero, read by the last step of a diagonal that starts at row 25.
    alignas(16) uint16_t columns[kQLength][56];
    for (uint32_t first : kFirstColumns) {
        const uint8_t* at = block + 2 * first;
        __m128i s = _mm_setzero_si128(), h = s;
        for (uint32_t row = 0; row < kPRows; row += 8) {
            __m128i rows[8], turned[8];
            for (uint32_t i = 0; i < 8; ++i) {
                rows[i] = LoadVector(at + (row + i) * kPRow);
                Step(rows[i], s, h);
            }
            Transpose8(rows, turned);
            for (uint32_t j = 0; j < 8; ++j) {
                StoreVector(columns[first + j] + row, turned[j]);
                StoreVector(columns[first + j] + kRows + row, turned[j]);
            }
        }
        const __m128i p = Parity(s, h), p2 = _mm_xor_si128(s, p);
        StoreVector(block + kPParity + 2 * first, p);
        StoreVector(block + kPParity + kPRow + 2 * first, p2);
        // P's two rows of the eight columns, as pairs of words.
        alignas(16) uint32_t pairs[8];
        _mm_store_si128(reinterpret_cast<__m128i*>(pairs), _mm_unpacklo_epi16(p, p2));
        _mm_store_si128(reinterpret_cast<__m128i*>(pairs + 4), _mm_unpackhi_epi16(p, p2));
        for (uint32_t j = 0; j < 8; ++j) {
            const uint64_t pair = pairs[j];
            memcpy(columns[first + j] + kPRows, &pairs[j], 4);
            memcpy(columns[first + j] + kRows + kPRows, &pair, 8);
        }
    }
    // Q: lane n of step m holds word m of diagonal n, row (m + n) mod 26 of column m.
    __m128i s[4], h[4];
    for (int i = 0; i < 4; ++i)
        s[i] = h[i] = _mm_setzero_si128();
    for (uint32_t m = 0; m < kQLength; ++m) {
        const uint16_t* column = columns[m] + m % kRows;
        Step(LoadVector(column), s[0], h[0]);
        Step(LoadVector(column + 8), s[1], h[1]);
        Step(LoadVector(column + 16), s[2], h[2]);
        Step(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(column + 24)), s[3], h[3]);
    }
    // Diagonals 24 and 25 are the low four bytes of the last vector.
    alignas(16) uint8_t tail[2][16];
    for (int i = 0; i < 4; ++i) {
        const __m128i q = Parity(s[i], h[i]), q2 = _mm_xor_si128(s[i], q);
        if (i < 3) {
            StoreVector(block + kQParity + 16 * i, q);
            StoreVector(block + kQParity + 2 * kQDiagonals + 16 * i, q2);
        } else {
            _mm_store_si128(reinterpret_cast<__m128i*>(tail[0]), q);
            _mm_store_si128(reinterpret_cast<__m128i*>(tail[1]), q2);
            memcpy(block + kQParity + 48, tail[0], 4);
            memcpy(block + kQParity + 2 * kQDiagonals + 48, tail[1], 4);
        }
    }
}

bool HasParityVectors()
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    return __get_cpuid(1, &a, &b, &c, &d) && (c & bit_SSSE3);
}

// The same sixteen words at a time, where the processor multiplies bytes by a constant matrix of
// bits in one step (a product by a field element is linear in the bits). P runs on 256-bit rows;
// the turn of rows into columns and Q stay as above, Q two diagonal vectors of sixteen a step.
#define PARITY_WIDE __attribute__((target("avx2,gfni")))

// The 8 x 8 bit matrix of the product by factor: byte 7 - i of it selects the input bits whose
// products have bit i set.
uint64_t ProductMatrix(uint8_t factor)
{
    uint64_t matrix = 0;
    for (int i = 0; i < 8; ++i) {
        uint64_t row = 0;
        for (int j = 0; j < 8; ++j)
            if (ParityTables::Multiply(factor, static_cast<uint8_t>(1 << j)) & (1 << i))
                row |= uint64_t(1) << j;
        matrix |= row << (8 * (7 - i));
    }
    return matrix;
}

struct WideConstants {
    __m256i times2, timesF4, timesF7;
};

PARITY_WIDE inline WideConstants MakeWideConstants()
{
    return {_mm256_set1_epi64x(static_cast<long long>(ProductMatrix(2))),
            _mm256_set1_epi64x(static_cast<long long>(ProductMatrix(0xF4))),
            _mm256_set1_epi64x(static_cast<long long>(ProductMatrix(0xF7)))};
}

PARITY_WIDE inline __m256i Product(__m256i x, __m256i matrix) { return _mm256_gf2p8affine_epi64_epi8(x, matrix, 0); }

PARITY_WIDE inline void WideStep(const WideConstants& k, __m256i v, __m256i& s, __m256i& h)
{
    s = _mm256_xor_si256(s, v);
    h = _mm256_xor_si256(Product(h, k.times2), v);
}

PARITY_WIDE inline __m256i WideParity(const WideConstants& k, __m256i s, __m256i h)
{
    return _mm256_xor_si256(Product(s, k.timesF4), Product(h, k.timesF7));
}

PARITY_WIDE void ParityByWideVectors(uint8_t* block)
{
    static const WideConstants k = MakeWideConstants();
    const uint32_t kRows = kPRows + 2;
    // P: blocks of sixteen word columns; the last one overlaps the one before it.
    static const uint32_t kFirstWide[3] = {0, 16, 27};
    for (uint32_t first : kFirstWide) {
        const uint8_t* at = block + 2 * first;
        __m256i s = _mm256_setzero_si256(), h = s;
#pragma GCC unroll 24
        for (uint32_t row = 0; row < kPRows; ++row)
            WideStep(k, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + row * kPRow)), s, h);
        const __m256i p = WideParity(k, s, h);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(block + kPParity + 2 * first), p);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(block + kPParity + kPRow + 2 * first), _mm256_xor_si256(s, p));
    }
    // Each word column's 26 rows (data and P) from position 0 and again from 26, then zeros, which
    // the last lanes of a step's second vector read and which count for nothing.
    alignas(16) uint16_t columns[kQLength][64];
    static const uint32_t kFirstColumns[6] = {0, 8, 16, 24, 32, 35};
    for (uint32_t first : kFirstColumns) {
        const uint8_t* at = block + 2 * first;
#pragma GCC unroll 3
        for (uint32_t row = 0; row < kPRows; row += 8) {
            __m128i rows[8], turned[8];
#pragma GCC unroll 8
            for (uint32_t i = 0; i < 8; ++i)
                rows[i] = LoadVector(at + (row + i) * kPRow);
            Transpose8(rows, turned);
#pragma GCC unroll 8
            for (uint32_t j = 0; j < 8; ++j) {
                StoreVector(columns[first + j] + row, turned[j]);
                StoreVector(columns[first + j] + kRows + row, turned[j]);
            }
        }
        // P's two rows of the eight columns, as pairs of words, behind each copy.
        const __m128i p = LoadVector(at + kPParity), p2 = LoadVector(at + kPParity + kPRow);
        alignas(16) uint32_t pairs[8];
        _mm_store_si128(reinterpret_cast<__m128i*>(pairs), _mm_unpacklo_epi16(p, p2));
        _mm_store_si128(reinterpret_cast<__m128i*>(pairs + 4), _mm_unpackhi_epi16(p, p2));
#pragma GCC unroll 8
        for (uint32_t j = 0; j < 8; ++j) {
            memcpy(columns[first + j] + kPRows, &pairs[j], 4);
            const uint64_t pair = pairs[j];
            memcpy(columns[first + j] + kRows + kPRows, &pair, 8);
            StoreVector(columns[first + j] + 2 * kRows + 2, _mm_setzero_si128());
        }
    }
    // Q: lane n of step m holds word m of diagonal n, row (m + n) mod 26 of column m.
    __m256i s0 = _mm256_setzero_si256(), h0 = s0, s1 = s0, h1 = s0;
#pragma GCC unroll 43
    for (uint32_t m = 0; m < kQLength; ++m) {
        const uint16_t* column = columns[m] + m % kRows;
        WideStep(k, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(column)), s0, h0);
        WideStep(k, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(column + 16)), s1, h1);
    }
    alignas(16) uint8_t q[2][64];
    const __m256i q0 = WideParity(k, s0, h0), q1 = WideParity(k, s1, h1);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(q[0]), q0);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(q[0] + 32), q1);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(q[1]), _mm256_xor_si256(s0, q0));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(q[1] + 32), _mm256_xor_si256(s1, q1));
    memcpy(block + kQParity, q[0], 2 * kQDiagonals);
    memcpy(block + kQParity + 2 * kQDiagonals, q[1], 2 * kQDiagonals);
}

bool HasWideParity()
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    return SavesWideRegisters() && __get_cpuid_count(7, 0, &a, &b, &c, &d) && (b & bit_AVX2) && (c & bit_GFNI);
}

const bool g_parityVectors = HasParityVectors();
const bool g_wideParity = HasWideParity();
#else
bool HasParityVectors() { return false; }
bool HasWideParity() { return false; }
const bool g_parityVectors = false;
const bool g_wideParity = false;
void ParityByVectors(uint8_t* block) { ParityByTable(block); }
void ParityByWideVectors(uint8_t* block) { ParityByTable(block); }
#endif

void Parity(uint8_t* block)
{
    if (g_wideParity)
        ParityByWideVectors(block);
    else if (g_parityVectors)
        ParityByVectors(block);
    else
        ParityByTable(block);
}

} // namespace sector_kernels
