#include "SchedulePasswordProtection.h"

#include <wincrypt.h>

#include "ConvertChainFunctions.h"
#include "ScheduleInfoClass.h"

namespace
{
// Names the purpose of the sealed bytes so that other data of the same user does not open
// as a schedule password; not a secret.
const char kEntropyText[] = "Kelto Ferncastle schedule password";

DATA_BLOB EntropyBlob()
{
    DATA_BLOB blob;
    blob.pbData = reinterpret_cast<BYTE*>(const_cast<char*>(kEntropyText));
    blob.cbData = sizeof(kEntropyText) - 1;
    return blob;
}

// Reads a 32-bit little-endian value at the offset, or fails when fewer than 4 bytes are left.
BOOL TakeDword(const BYTE* bytes, DWORD size, DWORD& offset, DWORD& value)
{
    if (size - offset < 4)
        return FALSE;
    value = (DWORD)bytes[offset] | ((DWORD)bytes[offset + 1] << 8) | ((DWORD)bytes[offset + 2] << 16) |
            ((DWORD)bytes[offset + 3] << 24);
    offset += 4;
    return TRUE;
}

// Steps over count bytes, or fails when fewer are left.
BOOL Skip(DWORD size, DWORD& offset, DWORD count)
{
    if (size - offset < count)
        return FALSE;
    offset += count;
    return TRUE;
}

// A length and the bytes it counts.
BOOL SkipCounted(const BYTE* bytes, DWORD size, DWORD& offset)
{
    DWORD length = 0;
    return TakeDword(bytes, size, offset, length) && Skip(size, offset, length);
}

BOOL CopyOut(const DATA_BLOB& blob, TemporaryMemoryClass<char*>& target)
{
    if (blob.cbData == 0 || target.Resize(blob.cbData) == NULL)
    {
        target.Resize(0);
        return FALSE;
    }
    memcpy(target.m_buffer, blob.pbData, blob.cbData);
    return TRUE;
}
}

BOOL ProtectScheduleKeyMaterial(const char* data, DWORD size, TemporaryMemoryClass<char*>& sealed)
{
    sealed.Resize(0);
    if (data == NULL || size == 0)
        return FALSE;
    DATA_BLOB in;
    in.pbData = reinterpret_cast<BYTE*>(const_cast<char*>(data));
    in.cbData = size;
    DATA_BLOB entropy = EntropyBlob();
    DATA_BLOB out = { 0, NULL };
    if (!::CryptProtectData(&in, NULL, &entropy, NULL, NULL, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return FALSE;
    BOOL copied = CopyOut(out, sealed);
    ::LocalFree(out.pbData);
    return copied;
}

BOOL IsWellFormedSealedKeyMaterial(const char* data, DWORD size)
{
    if (data == NULL || size == 0)
        return FALSE;
    const BYTE* bytes = reinterpret_cast<const BYTE*>(data);
    DWORD offset = 0;
    DWORD value = 0;
    // Version, provider, key version, key id, flags.
    if (!Skip(size, offset, 4 + 16 + 4 + 16 + 4))
        return FALSE;
    // Description; cipher and its key length; salt; key of the check; hash and its length;
    // second check key; the sealed data; the signature.
    if (!SkipCounted(bytes, size, offset) || !TakeDword(bytes, size, offset, value) ||
        !TakeDword(bytes, size, offset, value) || !SkipCounted(bytes, size, offset) ||
        !SkipCounted(bytes, size, offset) || !TakeDword(bytes, size, offset, value) ||
        !TakeDword(bytes, size, offset, value) || !SkipCounted(bytes, size, offset) ||
        !SkipCounted(bytes, size, offset) || !SkipCounted(bytes, size, offset))
        return FALSE;
    return offset == size;
}

BOOL UnprotectScheduleKeyMaterial(const char* data, DWORD size, TemporaryMemoryClass<char*>& plain)
{
    plain.Resize(0);
    if (!IsWellFormedSealedKeyMaterial(data, size))
        return FALSE;
    DATA_BLOB in;
    in.pbData = reinterpret_cast<BYTE*>(const_cast<char*>(data));
    in.cbData = size;
    DATA_BLOB entropy = EntropyBlob();
    DATA_BLOB out = { 0, NULL };
    if (!::CryptUnprotectData(&in, NULL, &entropy, NULL, NULL, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return FALSE;
    BOOL copied = CopyOut(out, plain);
    ::SecureZeroMemory(out.pbData, out.cbData);
    ::LocalFree(out.pbData);
    return copied;
}

BOOL SetScheduleKeyMaterial(ScheduleInfoClass& schedule, const TemporaryMemoryClass<char*>& keyMaterial)
{
    TemporaryMemoryClass<char*> enciphered = EncodeWithBuiltInKey(keyMaterial, (DWORD)schedule.m_backupSetUniqueId);
    schedule.m_password.ZeroFill();
    schedule.m_password = enciphered;
    return schedule.m_password.m_size != 0 && schedule.m_password.m_buffer != NULL;
}

TemporaryMemoryClass<char*> GetScheduleKeyMaterial(const ScheduleInfoClass& schedule)
{
    if (schedule.m_savePassword != 1 || schedule.m_password.m_size == 0 || schedule.m_password.m_buffer == NULL)
        return TemporaryMemoryClass<char*>();
    return DecodeWithBuiltInKey(schedule.m_password, (DWORD)schedule.m_backupSetUniqueId);
}
