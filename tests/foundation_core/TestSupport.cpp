/*
 * Gives the tests a throwaway folder and helpers for UTF-16 data. A ScratchFolder creates its
 * folder on construction, hands out paths inside it and deletes the tree on destruction, so paths
 * taken from it must not be used after the object is gone.
 */
#include "TestSupport.h"
#include "FilePath.h"
#include "FileSystem.h"

ScratchFolder::ScratchFolder()
{
    m_path = CreateUniqueTempFolder(GetSystemTempFolder(), "fct");
}

ScratchFolder::~ScratchFolder()
{
    // An empty path names no folder of this object, so there is nothing to delete.
    if (!m_path.IsEmpty())
        RemoveDirectoryTree(m_path);
}

CString ScratchFolder::Path(const char* name) const
{
    return name == NULL ? m_path : CombinePath(m_path, name, kTrailingAsIs);
}

CString ScratchFolder::WriteFile(const char* name, const std::string& bytes) const
{
    CString path = Path(name);
    HANDLE file = ::CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        ::WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, NULL);
        ::CloseHandle(file);
    }
    return path;
}

std::string Utf16Bytes(const std::wstring& text, bool bigEndian, bool withMark)
{
    std::string bytes;
    auto put = [&](unsigned unit) {
        // For 0x00E9 the big-endian form is 00 E9 and the little-endian form E9 00; the mark
        // 0xFEFF takes the same route and so shows the order.
        if (bigEndian) {
            bytes += (char)(unit >> 8);
            bytes += (char)(unit & 0xFF);
        } else {
            bytes += (char)(unit & 0xFF);
            bytes += (char)(unit >> 8);
        }
    };
    if (withMark)
        put(0xFEFF);
    for (wchar_t ch : text)
        put((unsigned)ch & 0xFFFF);
    return bytes;
}

std::wstring Wide(const unsigned short* text)
{
    std::wstring result;
    if (text == NULL)
        return result;
    while (*text != 0)
        result += (wchar_t)*text++;
    return result;
}
