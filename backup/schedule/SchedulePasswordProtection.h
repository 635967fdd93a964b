#pragma once

#include <afx.h>
#include "TemporaryMemoryClass.h"

// A schedule's saved password is key material enciphered with the program's protection key
// (EncodeWithBuiltInKey). Before those bytes leave the process (registry store, hand-over
// record) they are also sealed for the current user with the system's data protection, so
// that a copied hive or another account cannot use them. The archive image does this; the
// record in memory holds the enciphered key material only.

// Seals the bytes for the current user; FALSE (and an empty result) on failure.
BOOL ProtectScheduleKeyMaterial(const char* data, DWORD size, TemporaryMemoryClass<char*>& sealed);

// Opens sealed bytes; FALSE (and an empty result) when they were not sealed by this user on
// this system or are damaged.
BOOL UnprotectScheduleKeyMaterial(const char* data, DWORD size, TemporaryMemoryClass<char*>& plain);
