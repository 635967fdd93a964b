#pragma once

#include <afx.h>
#include <string>
#include <vector>

// A folder under the system temporary folder, removed with everything in it.
class ScratchFolder
{
public:
    ScratchFolder();
    ~ScratchFolder();
    CString Path(const char* name = NULL) const;
    // Writes raw bytes to a file in the folder and returns its path.
    CString WriteFile(const char* name, const std::string& bytes) const;

private:
    CString m_path;
};

// UTF-16 text with the given byte order, for string map fixtures.
std::string Utf16Bytes(const std::wstring& text, bool bigEndian, bool withMark);
std::wstring Wide(const unsigned short* text);
