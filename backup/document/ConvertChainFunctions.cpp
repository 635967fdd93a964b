/*
 * Derives key material from password text, enciphers a fixed check block with it so that a
 * password can be tested later, and protects other key material under a text kept in an
 * installation setting. Both uses end in RunSingleConverter, which drives one converter from
 * memory to memory. The protecting calls take the text from the setting or from the caller and mix
 * a 32-bit value into the key, so decoding must be given the text and value used for encoding.
 * Failures are reported as FALSE or as an empty holder.
 */
#include <afx.h>

#include "ConvertChainFunctions.h"

#include <mbstring.h>

#include "CConvertDataBaseClass.h"
#include "CConvertDataInstanceArrayClass.h"
#include "CConvertDataInstanceEntryClass.h"
#include "StatusError.h"

namespace {

// These tables, the pass step and the check data are part of the stored format: backup sets
// and schedules written by one installation are read by another. Never change them.

// Symbol number of each character code; 0xFF: not in the key alphabet (printable ASCII only).
const unsigned char kKeyTable[256] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0x09, 0x2C, 0x0C, 0x4E, 0x18, 0x1C, 0x4C, 0x44, 0x43, 0x0B, 0x4A, 0x5B, 0x3F, 0x45, 0x53, 0x0E,
    0x2B, 0x13, 0x3A, 0x5E, 0x20, 0x37, 0x0D, 0x24, 0x00, 0x55, 0x01, 0x15, 0x29, 0x08, 0x1E, 0x57,
    0x23, 0x35, 0x27, 0x38, 0x4D, 0x40, 0x14, 0x11, 0x52, 0x51, 0x31, 0x16, 0x1F, 0x12, 0x25, 0x2E,
    0x3D, 0x07, 0x5A, 0x22, 0x04, 0x1A, 0x1B, 0x05, 0x3E, 0x4F, 0x2F, 0x47, 0x56, 0x0F, 0x02, 0x34,
    0x49, 0x17, 0x50, 0x2A, 0x42, 0x48, 0x41, 0x28, 0x32, 0x19, 0x36, 0x46, 0x06, 0x21, 0x33, 0x10,
    0x26, 0x3B, 0x30, 0x3C, 0x5D, 0x54, 0x39, 0x03, 0x59, 0x5C, 0x4B, 0x58, 0x0A, 0x1D, 0x2D, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
};

// Plain data enciphered into every backup set's check block.
const unsigned char kCheckData[256] = {
    0x82, 0xD9, 0xBA, 0x09, 0x26, 0xDB, 0xD8, 0x3D, 0xB3, 0x67, 0x23, 0xE5, 0x16, 0x47, 0x0F, 0x31,
    0x8D, 0xE4, 0xB2, 0xDD, 0xA0, 0x85, 0xBE, 0xB7, 0xA4, 0xEE, 0x57, 0x7C, 0x61, 0x30, 0x00, 0xFA,
    0x02, 0xA3, 0xF4, 0x29, 0xD1, 0x6C, 0x03, 0x8A, 0xAB, 0x16, 0x94, 0x15, 0x17, 0xD8, 0xD4, 0x14,
    0xC5, 0xCE, 0xB0, 0x61, 0x68, 0x53, 0x56, 0x35, 0x48, 0x55, 0xEA, 0x5F, 0xB0, 0x7B, 0x42, 0xFF,
    0x8D, 0x98, 0x63, 0xAC, 0x06, 0x6B, 0x01, 0x1A, 0x22, 0xAD, 0xC4, 0xB3, 0x4D, 0x06, 0x56, 0xBF,
    0x07, 0xCC, 0x8F, 0x2E, 0x49, 0x77, 0x56, 0x80, 0xBE, 0x4B, 0xEA, 0x19, 0xBD, 0x51, 0x27, 0x97,
    0xB7, 0xEE, 0x8D, 0xB6, 0xB4, 0xA7, 0x59, 0x97, 0xC4, 0xBA, 0x2E, 0xA3, 0xC6, 0xAC, 0x58, 0xBE,
    0x15, 0x44, 0x45, 0x25, 0x44, 0xB7, 0x1C, 0x9D, 0xF6, 0xF2, 0x89, 0xB0, 0x9D, 0x86, 0xA8, 0x62,
    0xB0, 0xA3, 0x5D, 0x0D, 0x93, 0x60, 0xBD, 0x81, 0xBD, 0x73, 0x3A, 0xC0, 0x19, 0xF1, 0x14, 0xA6,
    0x47, 0x6D, 0x41, 0x04, 0x3E, 0xA7, 0x4C, 0xE1, 0x2D, 0xF2, 0xBE, 0x8E, 0xE0, 0x2E, 0xF1, 0x39,
    0x7E, 0x12, 0xAB, 0x75, 0xEE, 0x96, 0x1C, 0xB3, 0x6A, 0x52, 0x06, 0x2D, 0x90, 0x73, 0xED, 0xC6,
    0x54, 0x3D, 0x78, 0x1E, 0xAD, 0x03, 0x89, 0x52, 0x5B, 0xC4, 0xCD, 0x0C, 0x51, 0x03, 0xD3, 0xD4,
    0x0F, 0xA3, 0x85, 0x67, 0x40, 0x89, 0x4E, 0xC2, 0x2E, 0xD7, 0x04, 0x58, 0xD7, 0x17, 0x69, 0x05,
    0x40, 0x5C, 0xA5, 0xD4, 0x4D, 0xAB, 0xEB, 0x4B, 0x9A, 0x63, 0xDC, 0x68, 0xFA, 0x84, 0xD3, 0x0E,
    0x80, 0x86, 0xEF, 0x6D, 0x94, 0x3B, 0x9D, 0xFF, 0x22, 0xD4, 0xB5, 0xAE, 0xFD, 0x31, 0x9D, 0x7A,
    0x4F, 0x69, 0x9F, 0x9B, 0xC5, 0x57, 0x19, 0x8E, 0x20, 0x9A, 0x40, 0x74, 0xB8, 0x1E, 0x0E, 0x5B,
};

// Growth of the derivation offset after each pass over the text.
const DWORD kPassStep = 7;

// The protection key text is a setting of the installation, not part of the program: the
// file below beside the program, section [KeyProtection], value Text. Key material stored
// under one text can be read back only with the same text.
const char kProtectionFileName[] = "KeyProtection.ini";
const char kProtectionSection[] = "KeyProtection";
const char kProtectionValue[] = "Text";
// Counts the terminating zero. A full buffer is refused as possibly cut short, so the longest text
// accepted has 254 bytes.
const int kProtectionTextLimit = 256;

// The key alphabet in both directions: symbol turns a character code into its number, character
// turns a number back into a code.
struct KeyTables
{
    unsigned char symbol[256];
    unsigned char character[256];
    // Each number from 0 to count - 1 has a character, so a number reduced modulo count can be
    // looked up directly.
    int count;
};

// Builds the inverse table on the first call and returns the same object afterwards. As a
// function-local static it is initialised once, even when two threads arrive together.
const KeyTables& GetKeyTables()
{
    static const KeyTables tables = [] {
        KeyTables t;
        memcpy(t.symbol, kKeyTable, sizeof(t.symbol));
        for (int s = 0; s < 256; ++s) {
            t.character[s] = 0xFF;
            // The lowest code carrying number s wins, which keeps the inverse unambiguous.
            for (int c = 0; c < 256; ++c) {
                if (t.symbol[c] == s) {
                    t.character[s] = (unsigned char)c;
                    break;
                }
            }
        }
        t.count = 256;
        // Stops at the first number without a character; numbers beyond such a gap are outside the
        // range DeriveConvertKey looks up.
        for (int s = 0; s < 256; ++s) {
            if (t.character[s] == 0xFF) {
                t.count = s;
                break;
            }
        }
        return t;
    }();
    return tables;
}

// Zeroes first: once the size is 0, the old bytes can no longer be reached through the holder.
void WipeAndEmpty(TemporaryMemoryClass<char*>& holder)
{
    holder.ZeroFill();
    holder.Resize(0);
}

// Runs one converter over one memory end into one 64 KB memory end. result gets the written
// bytes; encodeInfo, when given, the encoder's information value.
BOOL RunSingleConverter(CConvertDataBaseClass& converter, CConvertDataBaseClass::InitParam& param,
                        const void* data, unsigned int size, TemporaryMemoryClass<char*>& result,
                        DWORD* encodeInfo)
{
    int context = 0;
    if (!converter.Initialize(&param) || !converter.Reset(&context))
        return FALSE;

    // The output length is known only after the conversion, so the converter writes into a
    // full-size scratch block and result is sized from written.
    TemporaryMemoryClass<char*> work;
    if (work.Resize(CConvertDataBaseClass::kBufferSize) == NULL)
        return FALSE;
    // The converter receives the address of this counter, so it must stay in scope until the loop
    // has ended.
    ULONGLONG written = 0;
    converter.SetInputMemory(data, size, FALSE);
    if (!converter.SetOutputMemory(work.m_buffer, CConvertDataBaseClass::kBufferSize, &written)) {
        work.ZeroFill();
        return FALSE;
    }

    BOOL ok = FALSE;
    // kProgress asks for another call. Whatever other answer ends the loop, only kFinished counts
    // as success.
    for (;;) {
        const int answer = converter.ConvertData();
        if (answer == CConvertDataBaseClass::kProgress)
            continue;
        ok = answer == CConvertDataBaseClass::kFinished;
        break;
    }
    if (ok && encodeInfo != NULL) {
        *encodeInfo = 0;
        ok = converter.GetEncodeInfo(encodeInfo);
    }
    // With no output bytes, result stays as the caller passed it and the call still succeeds. A
    // failure does not clear result here; the callers do that.
    if (ok && written > 0) {
        if (result.Resize((unsigned int)written) == NULL)
            ok = FALSE;
        else
            memcpy(result.m_buffer, work.m_buffer, (size_t)written);
    }
    // The scratch block can hold decoded key material, so it is cleared on success and failure
    // alike.
    work.ZeroFill();
    return ok;
}

// Result holders are filled in place: a holder of key material is never copied and left behind.
void ProtectWithKeyText(const TemporaryMemoryClass<char*>& data, DWORD value, const char* keyText,
                        int keyTextLength, BOOL encode, TemporaryMemoryClass<char*>& result)
{
    // result must arrive empty: the early returns leave it untouched, while a failed conversion or
    // an exception clears it. Exceptions raised in this block end here, so callers test the size
    // of result.
    try {
        // entry is obtained from chain, so chain stays in scope until the conversion is over.
        CConvertDataInstanceArrayClass chain;
        CConvertDataInstanceEntryClass* entry = chain.FindOrAddKind(kConvertKindBlowfish);
        if (entry == NULL || entry->m_pConverter == NULL)
            return;

        CConvertDataBaseClass::EncodeInitParam param(encode ? 1 : 0);
        {
            // The key lives only in this block and is zeroed on both outcomes before the data is
            // converted. An unusable text yields an empty key, which the size test stops before
            // SetKeyMaterial.
            TemporaryMemoryClass<char*> key = DeriveConvertKey(keyText, keyTextLength, value, TRUE);
            const BOOL copied = key.m_size != 0 && param.SetKeyMaterial(key.m_buffer, key.m_size);
            key.ZeroFill();
            if (!copied)
                return;
        }
        DWORD info = 0;
        if (!RunSingleConverter(*entry->m_pConverter, param, data.m_buffer, data.m_size, result,
                                encode ? &info : NULL))
            WipeAndEmpty(result);
    } catch (StatusError::Error) {
        WipeAndEmpty(result);
    } catch (CException* e) {
        // MFC exceptions are caught by pointer, and the handler that ends one has to call Delete.
        e->Delete();
        WipeAndEmpty(result);
    } catch (...) {
        WipeAndEmpty(result);
    }
}

// Wraps ProtectWithKeyText for the stored setting. strlen works because GetProtectionKeyText
// leaves a terminator in the holder; when it returns FALSE, result stays empty.
void ProtectWithSetting(const TemporaryMemoryClass<char*>& data, DWORD value, BOOL encode,
                        TemporaryMemoryClass<char*>& result)
{
    TemporaryMemoryClass<char*> text;
    if (GetProtectionKeyText(text))
        ProtectWithKeyText(data, value, text.m_buffer, (int)strlen(text.m_buffer), encode, result);
    text.ZeroFill();
}

} // namespace

// Both outputs are emptied before key is read, so key must be a different holder from either of
// them.
BOOL RunConvertChainCheck(const TemporaryMemoryClass<char*>& key, int kind,
                          TemporaryMemoryClass<char*>& checkBlock, TemporaryMemoryClass<char*>& checkValue)
{
    WipeAndEmpty(checkBlock);
    WipeAndEmpty(checkValue);
    try {
        CConvertDataInstanceArrayClass chain;
        CConvertDataInstanceEntryClass* entry = chain.FindOrAddKind(kind);
        if (entry == NULL || entry->m_pConverter == NULL)
            return FALSE;

        CConvertDataBaseClass::EncodeInitParam param(1);
        if (!param.SetKeyMaterial(key.m_buffer, key.m_size))
            return FALSE;
        DWORD info = 0;
        if (!RunSingleConverter(*entry->m_pConverter, param, kCheckData, sizeof(kCheckData), checkBlock, &info)) {
            WipeAndEmpty(checkBlock);
            return FALSE;
        }
        unsigned char* bytes = reinterpret_cast<unsigned char*>(checkValue.Resize(4));
        // checkBlock is already filled at this point and has to be emptied again, since the
        // outputs are valid only as a pair.
        if (bytes == NULL) {
            WipeAndEmpty(checkBlock);
            return FALSE;
        }
        // Shifting fixes the byte order independently of the processor: 0x01020304 is stored as 01
        // 02 03 04.
        bytes[0] = (unsigned char)(info >> 24);
        bytes[1] = (unsigned char)(info >> 16);
        bytes[2] = (unsigned char)(info >> 8);
        bytes[3] = (unsigned char)info;
        return TRUE;
    } catch (StatusError::Error) {
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
    // Reached only from the handlers above; an exception may have left either output partly
    // filled.
    WipeAndEmpty(checkBlock);
    WipeAndEmpty(checkValue);
    return FALSE;
}

// Repeats the encoding with the candidate key and compares the outcome, so the stored block is
// never decoded. A failed encoding counts as a mismatch.
BOOL CheckConvertPassword(const TemporaryMemoryClass<char*>& key, int kind,
                          const TemporaryMemoryClass<char*>& expectedBlock,
                          const TemporaryMemoryClass<char*>& expectedValue)
{
    TemporaryMemoryClass<char*> block;
    TemporaryMemoryClass<char*> value;
    if (!RunConvertChainCheck(key, kind, block, value))
        return FALSE;
    // Sizes are compared first so that memcmp stays inside both buffers; a stored value that is
    // not 4 bytes long fails here.
    BOOL same = block.m_size == expectedBlock.m_size && value.m_size == expectedValue.m_size;
    if (same && block.m_size != 0)
        same = memcmp(block.m_buffer, expectedBlock.m_buffer, block.m_size) == 0;
    if (same && value.m_size != 0)
        same = memcmp(value.m_buffer, expectedValue.m_buffer, value.m_size) == 0;
    block.ZeroFill();
    return same;
}

// Walks the text repeatedly until 56 characters are filled, forwards and backwards in turn, and
// shifts each symbol by an offset that grows per pass. The result has no terminating zero. A text
// of 56 bytes or more is walked once, and bytes after the 56th take no part.
TemporaryMemoryClass<char*> DeriveConvertKey(const char* text, int length, DWORD value, BOOL useValue)
{
    TemporaryMemoryClass<char*> result;
    const KeyTables& tables = GetKeyTables();
    // Besides rejecting empty input, this keeps length and count from being zero divisors below.
    if (tables.count == 0 || length <= 0 || text == NULL)
        return result;
    if (result.Resize(kConvertKeyLength) == NULL) {
        result.Resize(0);
        return result;
    }

    // Adds up the low and high halves of the four bytes separately. For 0x12345678 lowSum is
    // 8+6+4+2 = 20 and highSum is 7+5+3+1 = 16.
    unsigned int lowSum = 0;
    unsigned int highSum = 0;
    for (int k = 0; k < 4; ++k) {
        const unsigned int byte = (value >> (8 * k)) & 0xFF;
        lowSum += byte & 0x0F;
        highSum += byte >> 4;
    }

    DWORD offset = 0;
    for (int i = 0; i < kConvertKeyLength; ++i) {
        // For "abc" the characters are taken as a b c, c b a, a b c and so on, with offsets 0, 7
        // and 14 for the first three passes.
        const int p = i % length;
        const int pass = i / length;
        const unsigned char c = (unsigned char)((pass % 2 == 0) ? text[p] : text[length - 1 - p]);
        const unsigned char s = c < 128 ? tables.symbol[c] : 0xFF;
        // One character outside the alphabet voids the whole key, including the part already
        // written.
        if (s == 0xFF) {
            WipeAndEmpty(result);
            return result;
        }
        // The offset can exceed a byte: a one-character text reaches 55 * 7 = 385 at the last
        // position, which counts as 129. These reductions to 8 bits must stay ahead of the modulo
        // below: with a count of 95, a sum of 260 gives 4, not 70.
        unsigned int b = (s + (offset & 0xFF)) & 0xFF;
        if (useValue)
            b = (b + ((i % 2 == 0) ? lowSum : highSum)) & 0xFF;
        result.m_buffer[i] = (char)tables.character[b % (unsigned int)tables.count];
        // Raised after the last character of a pass, so one pass uses a single offset throughout.
        if (p == length - 1)
            offset += kPassStep;
    }
    return result;
}

TemporaryMemoryClass<char*> EncodeWithKeyText(const TemporaryMemoryClass<char*>& data, DWORD value,
                                              const char* keyText, int keyTextLength)
{
    TemporaryMemoryClass<char*> result;
    ProtectWithKeyText(data, value, keyText, keyTextLength, TRUE, result);
    return result;
}

TemporaryMemoryClass<char*> DecodeWithKeyText(const TemporaryMemoryClass<char*>& data, DWORD value,
                                              const char* keyText, int keyTextLength)
{
    TemporaryMemoryClass<char*> result;
    ProtectWithKeyText(data, value, keyText, keyTextLength, FALSE, result);
    return result;
}

// Looks for the setting beside the running program. On success text holds exactly the setting and
// its zero; on failure it is empty.
BOOL GetProtectionKeyText(TemporaryMemoryClass<char*>& text)
{
    WipeAndEmpty(text);
    // The file name's size is added to MAX_PATH, so it fits after the last separator wherever that
    // lies.
    char path[MAX_PATH + sizeof(kProtectionFileName)];
    const DWORD length = GetModuleFileNameA(NULL, path, MAX_PATH);
    // A return equal to the buffer size means that the path was cut off.
    if (length == 0 || length >= MAX_PATH)
        return FALSE;
    // In a multibyte code page the second byte of a character can equal a backslash, which a plain
    // strrchr would mistake for a separator.
    unsigned char* separator = _mbsrchr(reinterpret_cast<unsigned char*>(path), '\\');
    if (separator == NULL)
        return FALSE;
    strcpy(reinterpret_cast<char*>(separator) + 1, kProtectionFileName);

    if (text.Resize(kProtectionTextLimit) == NULL) {
        text.Resize(0);
        return FALSE;
    }
    const DWORD read = GetPrivateProfileStringA(kProtectionSection, kProtectionValue, "", text.m_buffer,
                                                kProtectionTextLimit, path);
    // The API returns the buffer size less one when it truncates. A 255-byte value looks the same
    // as a longer one, so both are refused rather than used in part.
    if (read == 0 || read >= (DWORD)kProtectionTextLimit - 1) {
        WipeAndEmpty(text);
        return FALSE;
    }
    // Keep the text and its terminator only; wipe the rest before shrinking the block.
    memset(text.m_buffer + read + 1, 0, kProtectionTextLimit - read - 1);
    // Sized to the text plus its zero: a 10-character setting gives a holder of 11 bytes.
    TemporaryMemoryClass<char*> exact;
    if (exact.Resize(read + 1) == NULL) {
        WipeAndEmpty(text);
        return FALSE;
    }
    memcpy(exact.m_buffer, text.m_buffer, read + 1);
    text.ZeroFill();
    text = exact;
    exact.ZeroFill();
    return TRUE;
}

// An empty result does not tell a missing setting from a failed derivation or conversion.
TemporaryMemoryClass<char*> EncodeWithBuiltInKey(const TemporaryMemoryClass<char*>& data, DWORD value)
{
    TemporaryMemoryClass<char*> result;
    ProtectWithSetting(data, value, TRUE, result);
    return result;
}

TemporaryMemoryClass<char*> DecodeWithBuiltInKey(const TemporaryMemoryClass<char*>& data, DWORD value)
{
    TemporaryMemoryClass<char*> result;
    ProtectWithSetting(data, value, FALSE, result);
    return result;
}

// Applies the alphabet test of DeriveConvertKey, so a text accepted here is not refused there for
// its characters. The scan ends at the first zero or at m_size, whichever comes first.
BOOL IsValidPasswordText(const TemporaryMemoryClass<char*>& text)
{
    const KeyTables& tables = GetKeyTables();
    for (unsigned int i = 0; i < text.m_size && text.m_buffer[i] != 0; ++i) {
        // The cast matters where char is signed: a byte above 127 would otherwise become a
        // negative index.
        const unsigned char c = (unsigned char)text.m_buffer[i];
        if (c >= 128 || tables.symbol[c] == 0xFF)
            return FALSE;
    }
    return TRUE;
}

// "abc123" fails for want of a third kind, while "abc-1" passes. Bytes above 127 and characters
// outside the key alphabet count as other, so this test does not replace IsValidPasswordText.
BOOL IsStrongPasswordText(const TemporaryMemoryClass<char*>& text)
{
    BOOL letter = FALSE, digit = FALSE, other = FALSE;
    for (unsigned int i = 0; i < text.m_size && text.m_buffer[i] != 0; ++i) {
        const unsigned char c = (unsigned char)text.m_buffer[i];
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            letter = TRUE;
        else if (c >= '0' && c <= '9')
            digit = TRUE;
        else
            other = TRUE;
        if (letter && digit && other)
            return TRUE;
    }
    return FALSE;
}
