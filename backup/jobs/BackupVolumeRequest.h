#pragma once
#include <afx.h>

class CommonThreadClass;
class CMarlowenDocData;
class BackupRestoreFunctionClass;
class CDestinationClass;

// Asks for the next destination of a job (on the worker thread, through the status protocol).
// Folder destinations: specified TRUE looks for the folder holding the set's document with the given
// set id and backup number (first the folders of the set's history, then the user's choice);
// specified FALSE asks for a folder that holds neither the document nor its data folder. The chosen
// folder goes into the destination's hardDiskPath. FALSE when the user gave up or the kind has no
// request. The medium branch comes with the disc recording.
BOOL RequestBackupVolume(CommonThreadClass& thread, BOOL specified, CMarlowenDocData* document,
                         BackupRestoreFunctionClass* backEnd, CDestinationClass* destination, int setId,
                         int backupNumber, const CString& documentName);
