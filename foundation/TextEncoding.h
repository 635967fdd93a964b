#pragma once

#include <afx.h>
#include "TemporaryMemoryClass.h"

// Conversions between the context's ANSI code page, UTF-16 and UTF-8. Results are
// owned buffers holding the terminated text; their byte size includes the terminator.
TemporaryMemoryClass<unsigned short*> AnsiToUnicode(const char* text);
TemporaryMemoryClass<char*> UnicodeToAnsi(const unsigned short* text);
TemporaryMemoryClass<char*> AnsiToUtf8(const char* text);
TemporaryMemoryClass<char*> Utf8ToAnsi(const char* text);
TemporaryMemoryClass<unsigned short*> Utf8ToUnicode(const char* text);
TemporaryMemoryClass<char*> UnicodeToUtf8(const unsigned short* text);

// The program's own UTF-8 / UTF-16 codec. Failures are reported by zero counts.
int GetUtf8SequenceLength(unsigned char leadByte);
unsigned long DecodeUtf8Char(const unsigned char* bytes, int available, int& used);
BOOL EncodeUtf8Char(unsigned long codePoint, unsigned char* output, int room, int& written);
unsigned long DecodeUtf16Char(const unsigned short* units, int availableBytes, int& usedBytes, BOOL swap);
BOOL EncodeUtf16Char(unsigned long codePoint, unsigned short* output, int roomBytes, int& writtenBytes,
                     BOOL swap);
BOOL Utf8CharToUtf16(const unsigned char* bytes, int available, int& used, unsigned short* output,
                     int roomBytes, int& writtenBytes);
BOOL Utf16CharToUtf8(const unsigned short* units, int availableBytes, int& usedBytes, BOOL swap,
                     unsigned char* output, int room, int& written);

// The replacement character a damaged sequence becomes.
const unsigned long kReplacementCharacter = 0xFFFD;

// Whole-text conversions: return the bytes produced including a terminator (0 for a
// length of 0). A negative length stops after the terminator. A byte or unit that
// cannot be decoded becomes U+FFFD and the conversion steps past it (one byte, or one
// unit), so the conversion always ends within the input.
int ConvertUtf8ToUtf16(const char* text, int byteLength, unsigned short* output, BOOL swap);
int ConvertUtf16ToUtf8(const unsigned short* text, int byteLength, char* output, BOOL swap);

inline unsigned short SwapUnit(unsigned short unit)
{
    return (unsigned short)((unit >> 8) | (unit << 8));
}
