// Helpers shared by the core tests: temporary files and byte views of memory files.
#pragma once

#include <afx.h>

#include <string>
#include <vector>

// Provides throwaway file paths and copies whole files or memory files into byte vectors, which
// tests can compare with the short literals built by B.
typedef std::vector<BYTE> Bytes;

// A file name in a fresh temporary folder, removed with the object.
class CTempFile
{
public:
    explicit CTempFile(LPCTSTR lpszName = "test.bin")
    {
        char szTemp[MAX_PATH];
        ::GetTempPathA(MAX_PATH, szTemp);
        // With 0 as its number GetTempFileNameA creates an empty file to claim the name, so that
        // file must go before a folder can take it.
        char szDir[MAX_PATH];
        ::GetTempFileNameA(szTemp, "fwc", 0, szDir);
        ::DeleteFileA(szDir);
        ::CreateDirectoryA(szDir, NULL);
        m_strDir = szDir;
        m_strPath = m_strDir + "\\" + lpszName;
    }
    ~CTempFile()
    {
        ::DeleteFileA(m_strPath);
        ::RemoveDirectoryA(m_strDir);
    }
    CString m_strDir;
    CString m_strPath;
};

inline Bytes ReadAllBytes(LPCTSTR lpszPath)
{
    CFile file(lpszPath, CFile::modeRead | CFile::shareDenyNone);
    Bytes bytes((size_t)file.GetLength());
    if (!bytes.empty())
        file.Read(bytes.data(), (UINT)bytes.size());
    return bytes;
}

inline Bytes MemFileBytes(CMemFile& file)
{
    ULONGLONG nPos = file.GetPosition();
    Bytes bytes((size_t)file.GetLength());
    file.SeekToBegin();
    if (!bytes.empty())
        file.Read(bytes.data(), (UINT)bytes.size());
    // Restores the position, so a caller can go on reading or writing where it was.
    file.Seek((LONGLONG)nPos, CFile::begin);
    return bytes;
}

inline Bytes B(std::initializer_list<int> values)
{
    Bytes bytes;
    for (int v : values)
        bytes.push_back((BYTE)v);
    return bytes;
}
