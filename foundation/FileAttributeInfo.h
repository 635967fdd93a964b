#pragma once

#include <afx.h>
#include "DateInfoClass.h"

// A file's attributes, compression state and three local time stamps, carried from a
// source to the backup and back. Also serves as a selector of which fields to apply.
struct FileAttributeInfo
{
    FileAttributeInfo() : attributes(0), compression(0) {}

    DWORD attributes;
    WORD compression;
    DateInfoClass creationTime;
    DateInfoClass lastAccessTime;
    DateInfoClass lastWriteTime;
};

BOOL GetFileTimes(const CString& path, DateInfoClass& creation, DateInfoClass& lastWrite, DateInfoClass& lastAccess);
BOOL SetFileTimes(const CString& path, const DateInfoClass& creation, const DateInfoClass& lastWrite,
                  const DateInfoClass& lastAccess);
// The same on a file open for writing; an unset time leaves that stamp as it is.
BOOL SetOpenFileTimes(HANDLE file, const DateInfoClass& creation, const DateInfoClass& lastWrite,
                      const DateInfoClass& lastAccess);
BOOL GetFileCompression(const CString& path, WORD& state);
BOOL SetFileCompression(const CString& path, WORD state);
BOOL GetFileAttributeInfo(const CString& path, FileAttributeInfo& info);
BOOL SetFileAttributeInfo(const CString& path, const FileAttributeInfo& info, const FileAttributeInfo* selector);
// The selector that applies nothing.
FileAttributeInfo& GetEmptyFileAttributeInfo();
BOOL CopyFileWithInfo(const CString& source, const CString& target, const FileAttributeInfo* info,
                      const FileAttributeInfo* selector);
// Copies the file into the folder under its own name, or "name (2).ext" and so on when that
// name is taken, so that no file there is replaced; the path of the copy, empty on failure.
CString CopyFileBesideOthers(const CString& source, const CString& folder);
BOOL MoveFileWithInfo(const CString& source, const CString& target, const FileAttributeInfo* info,
                      const FileAttributeInfo* selector);
