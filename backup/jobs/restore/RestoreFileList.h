#pragma once
#include <afx.h>

class RestoreThreadClass;
class BackupRestoreFunctionClass;
class CBackupHistoryInfoClass;
class CDocumentFilePathConverter;
class CRestoreCopyFileInfoClass;
class DateInfoClass;

// Restores every entry of a restore list: folders are made, existing files decided by the
// overwrite mode, files rebuilt from their data pieces through the decoders into a temporary file
// beside the target that replaces it only when complete; attributes and times are set and one log
// line is written per entry. A failed entry is asked about (or logged) and the list goes on.
// serialNumber is the number of the backup the back-end has open (in and out); the converters
// and basePath follow a change of backup folder. Ends by throwing CommonThreadErrorClass: 1 when
// the user stops, 0 when the back-end cannot be changed over.
void RestoreFileList(RestoreThreadClass* thread, int& serialNumber, BackupRestoreFunctionClass* backEnd,
                     CBackupHistoryInfoClass* history, const CString& workingFolder,
                     CDocumentFilePathConverter* localConverter, CDocumentFilePathConverter* mediumConverter,
                     CString& basePath, CRestoreCopyFileInfoClass* list);

// Decision on an existing file: 0 write, 1 skip, 2 ask.
enum RestoreOverwriteDecision { kRestoreWrite = 0, kRestoreSkip = 1, kRestoreAsk = 2 };
int DecideRestoreOverwrite(int mode, const DateInfoClass& stored, const DateInfoClass& existing);
