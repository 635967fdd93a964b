/*
 * Looks up one named string in a version resource and returns an empty string when a step fails.
 */
#include "VersionResource.h"

#include "FileSystem.h"

CString ReadProgramVersionValue(const char* name)
{
    const CString path = GetModulePath();
    DWORD handle = 0;
    const DWORD size = ::GetFileVersionInfoSizeA(path, &handle);
    if (size == 0)
        return CString();
    CByteArray block;
    block.SetSize(size);
    if (!::GetFileVersionInfoA(path, 0, size, block.GetData()))
        return CString();
    WORD* translation = NULL;
    UINT length = 0;
    if (!::VerQueryValueA(block.GetData(), "\\VarFileInfo\\Translation", (void**)&translation, &length) ||
        translation == NULL || length < 2 * sizeof(WORD))
        return CString();
    CString query;
    // Language and code page form the table name in hexadecimal: 0x0409 and 1252 (0x04E4) give
    // "040904E4".
    query.Format("\\StringFileInfo\\%04X%04X\\%s", translation[0], translation[1], name);
    void* value = NULL;
    if (!::VerQueryValueA(block.GetData(), query, &value, &length) || value == NULL || length == 0)
        return CString();
    // The value points into block, so it is copied before block is destroyed.
    return CString(static_cast<const char*>(value));
}
