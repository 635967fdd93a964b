#pragma once

#include <afx.h>
#include <afxcoll.h>

#include "ResourceFiles.h"
#include "SizeText.h"

class CExtensionInfoClass;

// Functions the application's parts share: resource files of the UI language, size texts,
// the extension filter groups in the profile, program paths, machine-wide flags, the shell
// file type of backup set documents and the list of opened documents.


// The preferred UI language name (the first of the context's list); empty without one.
CString GetPreferredLanguageName();

// Extension filter groups of the preferred language in section "Settings".
CString GetFilterCountValueName();
CString GetFilterEntryValueName(int number);
CExtensionInfoClass* MakeExtensionGroup(const CString& text);
CString MakeExtensionGroupText(const CExtensionInfoClass& group);
void DeleteExtensionGroups(CObArray& groups);
void LoadFilterGroups(CObArray& groups);
void SaveFilterGroups(const CObArray& groups);
void LoadDefaultFilterGroups(CObArray& groups);
// Puts the default groups into the profile when it has none for the preferred language.
void EnsureFilterGroupsInProfile();

// Program paths.
CString GetProductName();   // resource string 500
CString GetDaemonProgramPath();

// Machine-wide DWORD flags under root\sub1\sub2\sub3\sub4 (null or empty names are skipped).
BOOL ReadMachineFlag(HKEY root, const char* sub1, const char* sub2, const char* sub3, const char* sub4,
                     const char* valueName, DWORD defaultValue, DWORD& value);
BOOL WriteMachineFlag(HKEY root, const char* sub1, const char* sub2, const char* sub3, const char* sub4,
                      const char* valueName, DWORD value);

// Shell registration of the document type.
BOOL WriteClassesRootValue(HKEY root, const char* sub1, const char* sub2, const char* sub3, const char* sub4,
                           const char* valueName, const char* text);
// Fields 4 (extension), 5 (type id) and 6 (type name) of the document strings; the program
// path. The classes root is given for tests.
BOOL RegisterDocumentFileType(const CString& docStrings, const CString& programPath, HKEY classesRoot);

// Opened-file list, profile section "OpenedFiles", newest last in the profile.
void LoadOpenedFiles(CStringArray& paths);   // newest first
void AddOpenedFile(const CString& path);
void RemoveOpenedFile(const CString& path);

// TRUE when the scheduler daemon runs (its single-instance mutex exists).
BOOL IsDaemonRunning();
