#pragma once

#include <windows.h>

#include "TemporaryMemoryClass.h"

// Check blocks, key material and password texts of the converter chain.
//
// Key material is 56 bytes of key-alphabet characters derived from a password; an empty holder
// means that there is none. Holders of key material are wiped (ZeroFill) before they are freed.

enum { kConvertKeyLength = 56, kConvertCheckDataLength = 256 };

// Enciphers the fixed check data with the kind's converter and the key material: checkBlock
// receives the converted bytes, checkValue the converter's information value as 4 big-endian
// bytes. FALSE (both outputs empty) on any failure.
BOOL RunConvertChainCheck(const TemporaryMemoryClass<char*>& key, int kind,
                          TemporaryMemoryClass<char*>& checkBlock, TemporaryMemoryClass<char*>& checkValue);

// TRUE when the key material reproduces the stored check block and value exactly.
BOOL CheckConvertPassword(const TemporaryMemoryClass<char*>& key, int kind,
                          const TemporaryMemoryClass<char*>& expectedBlock,
                          const TemporaryMemoryClass<char*>& expectedValue);

// 56 bytes of key material from length bytes of text (UTF-8 for passwords); with useValue the
// nibble sums of value take part. Empty for an empty text or a character outside the alphabet.
TemporaryMemoryClass<char*> DeriveConvertKey(const char* text, int length, DWORD value, BOOL useValue);

// Protect and unprotect up to 64 KB (key material of schedules) under the installation's
// protection key text and a 32-bit value. Empty result on failure, also when the setting is
// missing.
TemporaryMemoryClass<char*> EncodeWithBuiltInKey(const TemporaryMemoryClass<char*>& data, DWORD value);
TemporaryMemoryClass<char*> DecodeWithBuiltInKey(const TemporaryMemoryClass<char*>& data, DWORD value);

// The same with the key text given, for callers that read the setting themselves.
TemporaryMemoryClass<char*> EncodeWithKeyText(const TemporaryMemoryClass<char*>& data, DWORD value,
                                              const char* keyText, int keyTextLength);
TemporaryMemoryClass<char*> DecodeWithKeyText(const TemporaryMemoryClass<char*>& data, DWORD value,
                                              const char* keyText, int keyTextLength);

// Reads the protection key text setting into text (with its terminating zero). FALSE when the
// setting is missing or empty.
BOOL GetProtectionKeyText(TemporaryMemoryClass<char*>& text);

// The holder contains a text and its terminating zero; both look at the bytes before it.
// Valid: every byte is in the key alphabet (the empty text too). Strong: at least one letter,
// one digit and one other byte.
BOOL IsValidPasswordText(const TemporaryMemoryClass<char*>& text);
BOOL IsStrongPasswordText(const TemporaryMemoryClass<char*>& text);
