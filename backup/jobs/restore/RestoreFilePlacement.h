#pragma once
#include <afx.h>

class CFileEx;
class CFileInfoClass;
class CFolderHandle;

// The last steps of a restored file, from its whole temporary file to the file under the target's
// name. The functions that throw throw RestoreEntryFailure; callable on any thread.

// The decoded data must have the size the catalog gives, or they are not the file; the times go
// with the open file.
void SealRestoredFile(CFileEx& temporary, const CFileInfoClass* record);
// Gives the whole temporary file, still open, the target's name, by the name alone when the
// target's folder is open; FALSE with the Win32 error.
BOOL PutRestoredFileInPlace(CFileEx& temporary, const CString& path, BOOL replace, const CFolderHandle* folder);
// Writes the whole temporary file (closed) into the file at path that another program holds open,
// through an open that shares everything, with the record's times. The old bytes go first into the
// undo file (an empty temporary file, closed) and are written back when the write fails, so the
// file is never left half-written. FALSE with the Win32 error of the first failure.
BOOL WriteIntoHeldFile(const CString& temporaryPath, const CString& path, const CString& undoPath,
                       const CFileInfoClass* record);
// The attributes of the file record, set on the file put in place.
void ApplyRestoredAttributes(const CString& path, const CFileInfoClass* record);
