#pragma once

#include <afx.h>

class CFileFindEx;

// Files and folders on disk. BOOL results leave the Win32 error as the thread's last
// error when they are FALSE.
BOOL PathExists(const CString& path, BOOL* isFolder);
BOOL GetPathAttributes(const CString& path, DWORD& attributes);
BOOL SetPathAttributes(const CString& path, DWORD attributes);
BOOL DirectoryHasEntries(const CString& path);
unsigned __int64 GetFileSizeByPath(const CString& path);
CString GetLongPath(const CString& path);
CString GetExactPathName(const CString& path);
BOOL IsVolumeReady(const CString& root);
BOOL VolumeSupportsCompression(const CString& root);
// Probe 0: no test; 1: a temporary file can be made; 2: a temporary folder can be made.
BOOL IsFolderWritable(const CString& path, int probeKind);

CString GetSystemTempFolder();
CString MakeTempName(const CString& folder, const CString& prefix, int number, BOOL withExtension);
CString CreateUniqueTempFile(const CString& folder, const CString& prefix);
CString CreateUniqueTempFolder(const CString& folder, const CString& prefix);
BOOL CreateDirectoryTree(const CString& folder);
// Neither goes through a link: a link is removed itself or, where the system cannot, left with a
// FALSE result, as is a file that opens as another than the one of its name in its folder.
BOOL ForceDeleteFile(const CString& path);
BOOL ForceRemoveDirectory(const CString& folder);
// The one recursive delete: a link met on the way, or given, is removed itself and never followed;
// where the system cannot remove a link without its target, the link stays and the result is FALSE.
BOOL RemoveDirectoryTree(const CString& folder);
BOOL DeleteDirectoryContents(const CString& folder);
// Removes a link (reparse point) itself; FALSE, leaving everything, when the path is no link.
BOOL RemoveLinkOnly(const CString& path);

// Asked for every entry of a size walk; FALSE leaves the entry out.
typedef BOOL (*FolderSizeFilterProc)(void* context, const CString& folder, CFileFindEx& finder);
void GetFolderSize(const CString& path, unsigned __int64& bytes, unsigned __int64& files, BOOL recurse,
                   FolderSizeFilterProc filter, void* context);

CString GetModulePath();
CString GetModuleFolder();
CString GetMyDocumentsFolderPath();
CString GetMyDocumentsDisplayName();
CString GetDesktopFolderPath();
CString GetDesktopDisplayName();
CString GetWindowsFolderPath();
