/*
 * Turns a typed password into a key and tests that key against a stored check. The header variant
 * copies the check into char buffers and then uses the general one.
 */
#include "PasswordKey.h"

#include <string.h>

#include "ConvertChainFunctions.h"
#include "DocumentHeaderClass.h"
#include "StringFunctions.h"
#include "TextEncoding.h"

namespace
{
// Leaves the target untouched when the source is empty or the memory cannot be had.
void CopyCheck(const TemporaryMemoryClass<unsigned char*>& from, TemporaryMemoryClass<char*>& to)
{
    if (from.m_size != 0 && to.Resize(from.m_size) != NULL)
        memcpy(to.m_buffer, from.m_buffer, from.m_size);
}
}

TemporaryMemoryClass<char*> DeriveKeyOfPassword(const CString& password)
{
    TemporaryMemoryClass<char*> utf8 = AnsiToUtf8(password);
    TemporaryMemoryClass<char*> key = DeriveConvertKey(utf8.m_buffer, SafeStrLen(utf8.m_buffer), 0, FALSE);
    // The wipe has to come before Resize, while the buffer still holds the text.
    utf8.ZeroFill();
    utf8.Resize(0);
    return key;
}

BOOL KeyFitsPasswordCheck(const TemporaryMemoryClass<char*>& key, int encryptionKind,
                          const TemporaryMemoryClass<char*>& block, const TemporaryMemoryClass<char*>& value)
{
    // An empty key is refused here and never reaches CheckConvertPassword.
    return key.m_size != 0 && CheckConvertPassword(key, encryptionKind, block, value);
}

BOOL KeyFitsPasswordCheck(const TemporaryMemoryClass<char*>& key, const DocumentHeaderClass& header)
{
    TemporaryMemoryClass<char*> block, value;
    CopyCheck(header.passwordCheck, block);
    CopyCheck(header.passwordCheckInfo, value);
    return KeyFitsPasswordCheck(key, header.encryptionKind, block, value);
}
