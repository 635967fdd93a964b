/*
 * Converts text between the ANSI code page, UTF-8 and UTF-16, with UTF-16 as the middle step
 * between the other two. Single-character decoders and encoders form the base; the whole-text
 * loops pair a decoder with an encoder and put U+FFFD in place of damaged input. The
 * buffer-returning functions run a conversion twice, first without output to measure and then to
 * fill a block of that size. An empty result buffer means that memory ran out.
 */
#include "TextEncoding.h"
#include "SingletonClass.h"

namespace
{
// The room the whole-text loops claim for one character. It exceeds the longest sequence, so the
// encoders' room check does not limit them there; the caller's buffer must already have the size
// found by a measuring call.
const int kRoomPerCharacter = 1024;

UINT ContextCodePage()
{
    return SingletonClass::GetInstance()->m_ansiCodePage;
}

// TRUE when the bytes after the lead are all continuation bytes.
BOOL HasContinuationBytes(const unsigned char* bytes, int length)
{
    for (int i = 1; i < length; i++) {
        if ((bytes[i] & 0xC0) != 0x80)
            return FALSE;
    }
    return TRUE;
}

int Utf16Length(const unsigned short* text)
{
    int length = 0;
    while (text[length] != 0)
        length++;
    return length;
}
}

// Judges the lead byte alone. Continuation bytes 0x80 to 0xBF, and 0xFE and 0xFF, cannot start a
// sequence and give 0; the long forms of 5 and 6 bytes are accepted.
int GetUtf8SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    if ((lead & 0xFC) == 0xF8)
        return 5;
    if (lead == 0xFC || lead == 0xFD)
        return 6;
    return 0;
}

// Failure shows in used being 0, not in the returned value, because a real NUL also returns 0 but
// with used 1. Continuation bytes are not checked here; ConvertUtf8ToUtf16 does that itself.
unsigned long DecodeUtf8Char(const unsigned char* bytes, int available, int& used)
{
    used = 0;
    if (bytes == NULL || available <= 0)
        return 0;
    int length = GetUtf8SequenceLength(bytes[0]);
    if (length == 0 || length > available)
        return 0;
    static const unsigned char kLeadMask[7] = {0, 0x7F, 0x1F, 0x0F, 0x07, 0x03, 0x01};
    unsigned long value = bytes[0] & kLeadMask[length];
    // Each further byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82 and ends as 0x20AC.
    for (int i = 1; i < length; i++)
        value = (value << 6) | (bytes[i] & 0x3F);
    used = length;
    return value;
}

BOOL EncodeUtf8Char(unsigned long codePoint, unsigned char* output, int room, int& written)
{
    written = 0;
    // Six bytes carry at most 31 bits, so a value with the top bit set has no encoding.
    if (codePoint & 0x80000000UL)
        return FALSE;
    int length;
    if (codePoint < 0x80)
        length = 1;
    else if (codePoint < 0x800)
        length = 2;
    else if (codePoint < 0x10000)
        length = 3;
    else if (codePoint < 0x200000)
        length = 4;
    else if (codePoint < 0x4000000)
        length = 5;
    else
        length = 6;
    // Without an output buffer the call just measures, and room is ignored.
    if (output == NULL) {
        written = length;
        return TRUE;
    }
    if (room < length)
        return FALSE;
    static const unsigned char kLeadBits[7] = {0, 0x00, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};
    // Filled from the back, because the low six bits belong in the last byte. For 0x20AC this
    // stores AC, then 82, and the remaining 0x2 joins the lead bits 0xE0 as E2.
    for (int i = length - 1; i > 0; i--) {
        output[i] = (unsigned char)(0x80 | (codePoint & 0x3F));
        codePoint >>= 6;
    }
    output[0] = (unsigned char)(kLeadBits[length] | codePoint);
    written = length;
    return TRUE;
}

unsigned long DecodeUtf16Char(const unsigned short* units, int availableBytes, int& usedBytes, BOOL swap)
{
    usedBytes = 0;
    if (units == NULL || availableBytes < 2)
        return 0;
    unsigned short first = swap ? SwapUnit(units[0]) : units[0];
    if (first < 0xD800 || first > 0xDFFF) {
        usedBytes = 2;
        return first;
    }
    // Only a high surrogate followed by a low one makes a pair; any other
    // surrogate unit is damaged text.
    if (first > 0xDBFF || availableBytes < 4)
        return 0;
    unsigned short second = swap ? SwapUnit(units[1]) : units[1];
    if (second < 0xDC00 || second > 0xDFFF)
        return 0;
    usedBytes = 4;
    // Each surrogate carries ten bits: D83D DE00 gives 0x3D and 0x200, combined 0xF600, and adding
    // 0x10000 yields 0x1F600.
    return (((unsigned long)(first & 0x3FF) << 10) | (second & 0x3FF)) + 0x10000;
}

BOOL EncodeUtf16Char(unsigned long codePoint, unsigned short* output, int roomBytes, int& writtenBytes, BOOL swap)
{
    writtenBytes = 0;
    int length;
    // Surrogate values, 0xFFFE, 0xFFFF and anything above 0x10FFFF are refused with a count of 0.
    if (codePoint <= 0xD7FF || (codePoint >= 0xE000 && codePoint <= 0xFFFD))
        length = 2;
    else if (codePoint >= 0x10000 && codePoint <= 0x10FFFF)
        length = 4;
    else
        return FALSE;
    if (output == NULL) {
        writtenBytes = length;
        return TRUE;
    }
    if (roomBytes < length)
        return FALSE;
    unsigned short units[2];
    if (length == 2) {
        units[0] = (unsigned short)codePoint;
    } else {
        // The reverse of the decoder's sum: 0x1F600 leaves 0xF600, whose upper bits 0x3D give D83D
        // and whose lower bits 0x200 give DE00.
        unsigned long v = codePoint - 0x10000;
        units[0] = (unsigned short)(0xD800 | (v >> 10));
        units[1] = (unsigned short)(0xDC00 | (v & 0x3FF));
    }
    for (int i = 0; i < length / 2; i++)
        output[i] = swap ? SwapUnit(units[i]) : units[i];
    writtenBytes = length;
    return TRUE;
}

BOOL Utf8CharToUtf16(const unsigned char* bytes, int available, int& used, unsigned short* output, int roomBytes,
                     int& writtenBytes)
{
    // A failed decode yields code point 0, which still encodes as a NUL unit, so callers must look
    // at used as well as the result.
    unsigned long codePoint = DecodeUtf8Char(bytes, available, used);
    return EncodeUtf16Char(codePoint, output, roomBytes, writtenBytes, FALSE);
}

BOOL Utf16CharToUtf8(const unsigned short* units, int availableBytes, int& usedBytes, BOOL swap,
                     unsigned char* output, int room, int& written)
{
    unsigned long codePoint = DecodeUtf16Char(units, availableBytes, usedBytes, swap);
    return EncodeUtf8Char(codePoint, output, room, written);
}

int ConvertUtf8ToUtf16(const char* text, int byteLength, unsigned short* output, BOOL swap)
{
    if (text == NULL || byteLength == 0)
        return 0;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    // A negative length means a terminated text: the decoder never looks past its end.
    int total = byteLength < 0 ? (int)strlen(text) + 1 : byteLength;
    int position = 0;
    int produced = 0;
    BOOL terminated = FALSE;
    while (position < total) {
        int used = 0;
        unsigned long codePoint = DecodeUtf8Char(bytes + position, total - position, used);
        // A broken sequence costs one byte, not its announced length, so the text after it
        // survives: E2 41 42 becomes U+FFFD, A, B.
        if (used > 1 && !HasContinuationBytes(bytes + position, used))
            used = 0;
        if (used == 0) {
            codePoint = kReplacementCharacter;
            used = 1;
        }
        int written = 0;
        // produced counts bytes while output points to two-byte units, hence the division.
        unsigned short* target = output != NULL ? output + produced / 2 : NULL;
        // A well-formed sequence can still hold a value UTF-16 refuses. ED A0 80 decodes to 0xD800
        // and becomes one U+FFFD, with all three bytes consumed.
        if (!EncodeUtf16Char(codePoint, target, kRoomPerCharacter, written, swap))
            EncodeUtf16Char(kReplacementCharacter, target, kRoomPerCharacter, written, swap);
        position += used;
        produced += written;
        if (codePoint == 0) {
            terminated = TRUE;
            break;
        }
    }
    // Input that ended without a NUL gets one added and counted: two ASCII letters with length 2
    // return 6 bytes.
    if (!terminated) {
        if (output != NULL)
            output[produced / 2] = 0;
        produced += 2;
    }
    return produced;
}

int ConvertUtf16ToUtf8(const unsigned short* text, int byteLength, char* output, BOOL swap)
{
    if (text == NULL || byteLength == 0)
        return 0;
    // The search for the zero unit works in either byte order, since swapping zero leaves it zero.
    int total = byteLength < 0 ? (Utf16Length(text) + 1) * 2 : byteLength;
    int position = 0;
    int produced = 0;
    BOOL terminated = FALSE;
    while (position < total) {
        int used = 0;
        unsigned long codePoint = DecodeUtf16Char(text + position / 2, total - position, used, swap);
        if (used == 0) {
            codePoint = kReplacementCharacter;
            // An odd byte at the end is consumed alone, so position reaches total and the loop
            // ends.
            used = total - position >= 2 ? 2 : total - position;
        }
        int written = 0;
        unsigned char* target = output != NULL ? reinterpret_cast<unsigned char*>(output) + produced : NULL;
        EncodeUtf8Char(codePoint, target, kRoomPerCharacter, written);
        position += used;
        produced += written;
        if (codePoint == 0) {
            terminated = TRUE;
            break;
        }
    }
    if (!terminated) {
        if (output != NULL)
            output[produced] = 0;
        produced += 1;
    }
    return produced;
}

TemporaryMemoryClass<unsigned short*> AnsiToUnicode(const char* text)
{
    TemporaryMemoryClass<unsigned short*> result;
    if (text == NULL)
        text = "";
    UINT codePage = ContextCodePage();
    // A length of -1 includes the terminator in the count, so units is at least 1 on success.
    int units = ::MultiByteToWideChar(codePage, 0, text, -1, NULL, 0);
    if (units <= 0) {
        // If the text cannot be converted, the caller gets a terminated empty text instead of a
        // NULL buffer.
        if (result.Resize(2) != NULL)
            result.m_buffer[0] = 0;
        return result;
    }
    if (result.Resize(units * 2) == NULL)
        return result;
    ::MultiByteToWideChar(codePage, 0, text, -1, reinterpret_cast<LPWSTR>(result.m_buffer), units);
    result.m_buffer[units - 1] = 0;
    return result;
}

TemporaryMemoryClass<char*> UnicodeToAnsi(const unsigned short* text)
{
    TemporaryMemoryClass<char*> result;
    static const unsigned short kEmpty[1] = {0};
    if (text == NULL)
        text = kEmpty;
    UINT codePage = ContextCodePage();
    LPCWSTR wide = reinterpret_cast<LPCWSTR>(text);
    // Characters the code page cannot represent become an underscore. The filling call must use
    // the same arguments, or its size could differ from this measurement.
    int bytes = ::WideCharToMultiByte(codePage, 0, wide, -1, NULL, 0, "_", NULL);
    if (bytes <= 0) {
        if (result.Resize(1) != NULL)
            result.m_buffer[0] = 0;
        return result;
    }
    if (result.Resize(bytes) == NULL)
        return result;
    ::WideCharToMultiByte(codePage, 0, wide, -1, result.m_buffer, bytes, "_", NULL);
    result.m_buffer[bytes - 1] = 0;
    return result;
}

TemporaryMemoryClass<unsigned short*> Utf8ToUnicode(const char* text)
{
    TemporaryMemoryClass<unsigned short*> result;
    if (text == NULL)
        text = "";
    int bytes = ConvertUtf8ToUtf16(text, -1, NULL, FALSE);
    if (result.Resize(bytes) == NULL)
        return result;
    ConvertUtf8ToUtf16(text, -1, result.m_buffer, FALSE);
    return result;
}

TemporaryMemoryClass<char*> UnicodeToUtf8(const unsigned short* text)
{
    TemporaryMemoryClass<char*> result;
    static const unsigned short kEmpty[1] = {0};
    if (text == NULL)
        text = kEmpty;
    int bytes = ConvertUtf16ToUtf8(text, -1, NULL, FALSE);
    if (result.Resize(bytes) == NULL)
        return result;
    ConvertUtf16ToUtf8(text, -1, result.m_buffer, FALSE);
    return result;
}

TemporaryMemoryClass<char*> AnsiToUtf8(const char* text)
{
    // If this step runs out of memory its buffer is NULL, which UnicodeToUtf8 treats as an empty
    // text.
    TemporaryMemoryClass<unsigned short*> wide = AnsiToUnicode(text);
    return UnicodeToUtf8(wide.m_buffer);
}

TemporaryMemoryClass<char*> Utf8ToAnsi(const char* text)
{
    TemporaryMemoryClass<unsigned short*> wide = Utf8ToUnicode(text);
    return UnicodeToAnsi(wide.m_buffer);
}
