#pragma once
#include <afx.h>

#include "CommonThreadClass.h"
#include "OvEngine.h"

class CCustomMessageBox;
class DriveInfoClass;

// Erase modes of the erase page: minimum blanking ("erase high speed") and full blanking
// ("erase low speed"); 0 before the page has set its controls up.
enum { kEraseMinimumBlanking = 1270, kEraseFullBlanking = 1271 };

// What the erase page hands to EraseThreadProc: the mode, which the questions of the job may
// switch for this job only (it is put back at the end), and the application's selected
// recorder. The page owns it; the worker reads and writes it only while the page waits in the
// job runner.
struct EraseJobParam
{
    EraseJobParam() : eraseMode(0), driveInfo(NULL), isShiftDown(NULL) {}
    int eraseMode;
    DriveInfoClass* driveInfo;
    // Whether Shift is held as the job starts (it skips the medium questions); NULL asks the
    // keyboard. Tests answer without one.
    BOOL (*isShiftDown)();
};

// The worker state of an erase job; its destructor tells the status dialog that the job ended.
class EraseThreadClass : public CommonThreadClass
{
public:
    explicit EraseThreadClass(StatusThreadRecord* record) : CommonThreadClass(record) {}
};

// The erase worker: blanks the rewritable disc in the selected recorder behind the status
// dialog (worker thread; parameter EraseJobParam*). Always returns 0; the tray is left open.
UINT EraseThreadProc(LPVOID record);

// Callbacks of the insert-disc box (user-interface thread; context: the DriveClass).
BOOL OnEraseTrayButton(CCustomMessageBox* box, void* context, int buttonId);
void OnEraseInsertDiscPoll(CCustomMessageBox* box, void* context);
// The engine's progress callback while OveBlank runs (any thread); always 1.
int OVAPI OnEraseProgress(void* record);
