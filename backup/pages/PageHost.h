#pragma once
#include <afxwin.h>
#include "StatusThreadRecord.h"

class BackupJobHost;
class CMarlowenDoc;
class CCustomMessageBox;
class DriveInfoClass;

// What the job pages ask of the main window they live in. The pages send the two messages to their
// parent view; the application installs the job runner and the job host.
enum
{
    WM_PAGE_UPDATE_COMMAND_BUTTONS = WM_APP + 0x210,   // the view updates its command buttons
    WM_PAGE_UPDATE_STATUS_TEXT = WM_APP + 0x211        // the view refreshes the frame's status text
};

struct PageHost
{
    int (*runJob)(StatusThreadProc procedure, void* parameter);
    BackupJobHost* (*jobHost)();
    BOOL (*scheduledJobPending)();
    // The application's selected recorder and its idle flag (either may be NULL).
    DriveInfoClass* (*selectedDrive)();
    void (*setIdle)(BOOL idle);
    // The application's two callbacks of the insert-medium box (tray button, disc poll).
    int (*insertMediumTrayButton)(CCustomMessageBox* box, void* context, int buttonId);
    void (*insertMediumPoll)(CCustomMessageBox* box, void* context);
};

void SetPageHost(const PageHost* host);
const PageHost* GetPageHost();
// Sends a page message to the parent view of a page (nothing without a parent window).
void NotifyPageParent(CWnd* page, UINT message);
// The view a page lives on, the view's frame and, when the document is not known yet, the view's.
void FindPageOwners(CWnd* page, CWnd*& view, CFrameWnd*& frame, CMarlowenDoc*& document);
