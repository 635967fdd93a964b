#pragma once

#include <afxwin.h>

class DriveClass;

// The tray button of the pages and the insert-medium boxes: closes an open tray and locks the
// medium, or releases the medium and opens a closed tray. The recorder must be selected.
void ToggleRecorderTray(DriveClass& drive);
// The same, then the medium lock back as it was before.
void ToggleRecorderTrayKeepingLock(DriveClass& drive);
// A usable medium is in the recorder: the engine answers and the disc is not unusable.
BOOL HasUsableMedium(DriveClass& drive);
