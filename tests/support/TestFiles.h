// Whole files and folder trees of the tests, named by Windows paths.
#pragma once

#include <string>

// A file's bytes, read with sharing so that a program writing it is not disturbed; empty when
// the file cannot be opened.
std::string FileBytes(const std::string& path);
// Writes the bytes as the whole file, made or replaced; false when it cannot be written whole.
bool WriteFileBytes(const std::string& path, const std::string& bytes);
// Removes the folder with every file and folder below it, read-only ones too.
void RemoveTree(const std::string& folder);
// Makes the folder and the folders above it that are missing.
void MakeFolderPath(const std::string& folder);
// Copies the folder's files and folders below it into the target folder, made where missing.
void CopyTree(const std::string& from, const std::string& to);
// The path of the name in the temporary folder.
std::string TempPath(const std::string& name);
// An empty folder of that name in the temporary folder (what an earlier run left is removed).
std::string FreshTempFolder(const std::string& name);

// The same for paths held in text buffers (CString and the like).
inline std::string FileBytes(const char* path) { return FileBytes(std::string(path)); }
inline bool WriteFileBytes(const char* path, const std::string& bytes) { return WriteFileBytes(std::string(path), bytes); }
inline void RemoveTree(const char* folder) { RemoveTree(std::string(folder)); }
inline void CopyTree(const char* from, const char* to) { CopyTree(std::string(from), std::string(to)); }
