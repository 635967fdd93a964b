#pragma once

#include <afxwin.h>

#include "CustomMessageBox.h"

class DriveClass;

// What the two callbacks of an insert-medium box read: the recorder and the tray button.
struct InsertMediumCallbackContext
{
    InsertMediumCallbackContext()
        : owner(NULL), setId(0), backupNumber(0), drive(NULL), trayButtonId(CCustomMessageBox::kButton2)
    {
    }
    CWnd* owner;
    int setId;
    CString documentFileName;
    int backupNumber;
    DriveClass* drive;
    int trayButtonId;
};

// The tray button opens an open tray's opposite and keeps the box open (TRUE); any other
// button ends the box.
int OnInsertMediumTrayButton(CCustomMessageBox* box, void* context, int buttonId);
// Ends the box with 617 when a usable disc is in the drive; asks the recorder at most once a second.
void OnInsertMediumPoll(CCustomMessageBox* box, void* context);
