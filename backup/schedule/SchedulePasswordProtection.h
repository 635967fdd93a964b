#pragma once

#include <afx.h>
#include "TemporaryMemoryClass.h"

class ScheduleInfoClass;

// A schedule's saved password is key material enciphered with the program's protection key
// (EncodeWithBuiltInKey). Before those bytes leave the process (registry store, hand-over
// record) they are also sealed for the current user with the system's data protection, so
// that a copied hive or another account cannot use them. The archive image does this; the
// record in memory holds the enciphered key material only.

// Seals the bytes for the current user; FALSE (and an empty result) on failure.
BOOL ProtectScheduleKeyMaterial(const char* data, DWORD size, TemporaryMemoryClass<char*>& sealed);

// TRUE when the sealed bytes are laid out as the system's data protection lays them out: every
// length inside them fits in what follows it and together they end at the end of the bytes.
// The system call must not see bytes whose own lengths point past their end.
BOOL IsWellFormedSealedKeyMaterial(const char* data, DWORD size);

// Opens sealed bytes (checked with IsWellFormedSealedKeyMaterial first); FALSE (and an empty result) when they were not sealed by this user on
// this system or are damaged.
BOOL UnprotectScheduleKeyMaterial(const char* data, DWORD size, TemporaryMemoryClass<char*>& plain);

// The saved password of a schedule, written by the wizard and read by the scheduled run:
// the key material enciphered with the program's protection key and the backup set's
// identifier (which an edit keeps, unlike the schedule id). FALSE, with no saved bytes,
// when enciphering fails.
BOOL SetScheduleKeyMaterial(ScheduleInfoClass& schedule, const TemporaryMemoryClass<char*>& keyMaterial);

// The key material back; empty when the schedule saves no password or its bytes do not
// decipher.
TemporaryMemoryClass<char*> GetScheduleKeyMaterial(const ScheduleInfoClass& schedule);
