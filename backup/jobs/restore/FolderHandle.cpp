#include "FolderHandle.h"
#include <winternl.h>
#include <string.h>
#include <algorithm>
#include <vector>

namespace
{
const ULONG kFileRenameInformationClass = 10;
const NTSTATUS kStatusObjectNameCollision = static_cast<NTSTATUS>(0xC0000035L);

// The name in UTF-16 as the system takes it; empty when it is not one component or does not convert.
std::vector<WCHAR> WideName(const CString& name)
{
    const int characters = ::MultiByteToWideChar(CP_ACP, 0, name, name.GetLength(), NULL, 0);
    std::vector<WCHAR> wide(characters > 0 ? characters : 0);
    if (characters > 0)
        ::MultiByteToWideChar(CP_ACP, 0, name, name.GetLength(), wide.data(), characters);
    // Separators are looked for in the converted text, where no byte of a character is one.
    if (name == "." || name == ".." || std::find(wide.begin(), wide.end(), L'\\') != wide.end() ||
        std::find(wide.begin(), wide.end(), L'/') != wide.end())
        wide.clear();
    return wide;
}
}

std::shared_ptr<CFolderHandle> CFolderHandle::Open(const CString& path)
{
    HANDLE handle = ::CreateFileA(path, FILE_TRAVERSE | FILE_LIST_DIRECTORY | SYNCHRONIZE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, NULL);
    if (handle == INVALID_HANDLE_VALUE)
        return std::shared_ptr<CFolderHandle>();
    return std::shared_ptr<CFolderHandle>(new CFolderHandle(handle));
}

CFolderHandle::~CFolderHandle()
{
    ::CloseHandle(m_handle);
}

HANDLE CFolderHandle::CreateNewFile(const CString& name) const
{
    std::vector<WCHAR> wide = WideName(name);
    if (wide.empty() || wide.size() * sizeof(WCHAR) > 0xFFFE)
    {
        ::SetLastError(ERROR_INVALID_NAME);
        return INVALID_HANDLE_VALUE;
    }
    UNICODE_STRING text;
    text.Buffer = wide.data();
    text.Length = static_cast<USHORT>(wide.size() * sizeof(WCHAR));
    text.MaximumLength = text.Length;
    OBJECT_ATTRIBUTES attributes;
    InitializeObjectAttributes(&attributes, &text, OBJ_CASE_INSENSITIVE, m_handle, NULL);
    IO_STATUS_BLOCK io;
    HANDLE file = INVALID_HANDLE_VALUE;
    // As CreateFile with CREATE_NEW and no sharing makes it: synchronous, reading its attributes.
    const NTSTATUS status = ::NtCreateFile(&file, GENERIC_WRITE | DELETE | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                           &attributes, &io, NULL, FILE_ATTRIBUTE_NORMAL, 0, FILE_CREATE,
                                           FILE_NON_DIRECTORY_FILE | FILE_SYNCHRONOUS_IO_NONALERT, NULL, 0);
    if (!NT_SUCCESS(status))
    {
        // A taken name reads as CreateFile reports it.
        ::SetLastError(status == kStatusObjectNameCollision ? ERROR_FILE_EXISTS : ::RtlNtStatusToDosError(status));
        return INVALID_HANDLE_VALUE;
    }
    return file;
}

BOOL CFolderHandle::RenameInto(HANDLE file, const CString& name, BOOL replace) const
{
    std::vector<WCHAR> wide = WideName(name);
    if (wide.empty())
    {
        ::SetLastError(ERROR_INVALID_NAME);
        return FALSE;
    }
    // The system's own rename call: the Win32 one makes every name a full path.
    std::vector<BYTE> buffer(sizeof(FILE_RENAME_INFO) + wide.size() * sizeof(WCHAR));
    FILE_RENAME_INFO* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->ReplaceIfExists = replace ? TRUE : FALSE;
    info->RootDirectory = m_handle;
    info->FileNameLength = static_cast<DWORD>(wide.size() * sizeof(WCHAR));
    memcpy(info->FileName, wide.data(), info->FileNameLength);
    IO_STATUS_BLOCK io;
    const NTSTATUS status = ::NtSetInformationFile(file, &io, info, static_cast<ULONG>(buffer.size()),
                                                   static_cast<FILE_INFORMATION_CLASS>(kFileRenameInformationClass));
    if (NT_SUCCESS(status))
        return TRUE;
    ::SetLastError(::RtlNtStatusToDosError(status));
    return FALSE;
}
