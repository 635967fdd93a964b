#include "RestorePathChecks.h"
#include <afxcoll.h>
#include "FilePath.h"

namespace
{
const char* const kDeviceNames[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$", "CLOCK$"};

BOOL IsDeviceName(const CString& name)
{
    // The device part ends at the first dot: "nul.txt" opens the device as well.
    CString stem = name;
    const int dot = stem.Find('.');
    if (dot >= 0)
        stem = stem.Left(dot);
    stem.TrimRight(" ");
    stem.MakeUpper();
    for (size_t i = 0; i < sizeof(kDeviceNames) / sizeof(kDeviceNames[0]); ++i)
    {
        if (stem == kDeviceNames[i])
            return TRUE;
    }
    if (stem.GetLength() == 4 && (stem.Left(3) == "COM" || stem.Left(3) == "LPT"))
    {
        const char digit = stem[3];
        return digit >= '0' && digit <= '9';
    }
    return FALSE;
}

// TRUE when the name holds a control character or one of the characters.
BOOL HoldsCharacterOf(const CString& name, const char* characters)
{
    const int length = name.GetLength();
    for (int i = 0; i < length; ++i)
    {
        const unsigned char ch = static_cast<unsigned char>(name[i]);
        if (::IsDBCSLeadByte(ch) && i + 1 < length)
        {
            ++i;   // the trail byte of a double-byte character is never a separator
            continue;
        }
        if (ch < 32 || ch == 127 || strchr(characters, ch) != NULL)
            return TRUE;
    }
    return FALSE;
}

// The full path of a path with no trailing separator; empty when it cannot be had.
CString FullPath(const CString& path)
{
    char buffer[MAX_PATH * 4];
    char* filePart = NULL;
    const DWORD length = ::GetFullPathNameA(path, sizeof(buffer), buffer, &filePart);
    if (length == 0 || length >= sizeof(buffer))
        return CString();
    CString full(buffer);
    while (full.GetLength() > 3 && (full.Right(1) == "\\" || full.Right(1) == "/"))
        full = full.Left(full.GetLength() - 1);
    return full;
}
}

BOOL IsPlainItemName(const CString& name)
{
    if (name.IsEmpty() || name == "." || name == ".." || HoldsCharacterOf(name, "\\/"))
        return FALSE;
    return !IsDeviceName(name);
}

BOOL IsSafeRestoreName(const CString& name)
{
    const int length = name.GetLength();
    if (!IsPlainItemName(name) || length >= MAX_PATH || HoldsCharacterOf(name, ":*?\"<>|"))
        return FALSE;
    const char last = name[length - 1];
    return last != '.' && last != ' ';
}

BOOL IsSafeStoredPath(const CString& storedPath)
{
    // A leading or trailing separator would hide a rooted path behind the dropped empty part.
    const int length = storedPath.GetLength();
    if (length == 0 || IsPathSeparatorAt(storedPath, 0) || IsPathSeparatorAt(storedPath, length - 1))
        return FALSE;
    CStringArray components;
    SplitPathComponents(storedPath, components, TRUE);
    if (components.GetSize() == 0)
        return FALSE;
    for (int i = 0; i < components.GetSize(); ++i)
    {
        if (!IsSafeRestoreName(components[i]))
            return FALSE;
    }
    return TRUE;
}

BOOL JoinRestoreName(const CString& folder, const CString& name, CString& path)
{
    path.Empty();
    if (!IsSafeRestoreName(name))
        return FALSE;
    path = CombinePath(folder, name, kTrailingRemove);
    return TRUE;
}

BOOL IsRestorePathWithin(const CString& folder, const CString& path)
{
    const CString fullFolder = FullPath(folder);
    const CString fullPath = FullPath(path);
    if (fullFolder.IsEmpty() || fullPath.IsEmpty() || fullPath.GetLength() < fullFolder.GetLength())
        return FALSE;
    if (fullPath.Left(fullFolder.GetLength()).CompareNoCase(fullFolder) != 0)
        return FALSE;
    if (fullPath.GetLength() == fullFolder.GetLength())
        return TRUE;
    const char next = fullPath[fullFolder.GetLength()];
    const char end = fullFolder[fullFolder.GetLength() - 1];
    return next == '\\' || next == '/' || end == '\\' || end == '/';
}
