#pragma once

#include <afxwin.h>

#include "TemporaryMemoryClass.h"

class DocumentHeaderClass;

// The key material of a password the user typed (empty when no key can be made of it); the
// password's UTF-8 form is wiped at once.
TemporaryMemoryClass<char*> DeriveKeyOfPassword(const CString& password);
// TRUE when the key fits a set's password check block and value; an empty key never fits.
BOOL KeyFitsPasswordCheck(const TemporaryMemoryClass<char*>& key, int encryptionKind,
                          const TemporaryMemoryClass<char*>& block, const TemporaryMemoryClass<char*>& value);
// The same for the check stored in a set's header.
BOOL KeyFitsPasswordCheck(const TemporaryMemoryClass<char*>& key, const DocumentHeaderClass& header);
