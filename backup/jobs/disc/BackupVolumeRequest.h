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
// request.
// Medium destinations (the back-end is the disc back-end): opens the selected recorder's tray and
// prompts until a fitting medium is in it; specified FALSE takes a blank medium or one that holds
// neither the document nor its data folder, specified TRUE a medium whose document carries the set
// id and backup number.
BOOL RequestBackupVolume(CommonThreadClass& thread, BOOL specified, CMarlowenDocData* document,
                         BackupRestoreFunctionClass* backEnd, CDestinationClass* destination, int setId,
                         int backupNumber, const CString& documentName);

enum VolumeRequestResult
{
    kVolumeReady = 0,
    kVolumeCancelled = 1,   // the user gave up, or the job was stopped
    kVolumeFailed = 2       // a medium could not be looked into, or an unforeseen failure
};

// RequestBackupVolume telling a cancel by the user from a failure.
int RequestBackupVolumeEx(CommonThreadClass& thread, BOOL specified, CMarlowenDocData* document,
                          BackupRestoreFunctionClass* backEnd, CDestinationClass* destination, int setId,
                          int backupNumber, const CString& documentName);

class CCustomMessageBox;
// The insert-medium prompt's callbacks (UI thread); userData is the recorder (DriveClass*).
// The tray button (611) closes an open tray and locks it, or unlocks and opens a closed one; the
// box stays open. The poll ends the box with 617 once a medium is in the drive.
int OnRequestVolumeTrayButton(CCustomMessageBox* box, void* userData, int buttonId);
void OnRequestVolumePoll(CCustomMessageBox* box, void* userData);
