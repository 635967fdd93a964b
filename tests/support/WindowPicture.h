#pragma once
// Pictures of windows for people, saved when FC_SHOT_DIR names a folder (in Windows form) as
// NAME.bmp. Tests never look at them.
#include <windows.h>

// TRUE when FC_SHOT_DIR asks for pictures.
BOOL PicturesWanted();
// The folder FC_SHOT_DIR names joined with the file name.
BOOL PicturePath(const char* name, char* path, int size);
// Takes the window as it is on the screen once it has painted: it is first raised above every
// other window (a window of another program on the shared display then hides nothing of it),
// redrawn whole, and its drawing is left time to reach the screen. Saves it to the path given;
// FALSE when the window has no area or the file cannot be written.
BOOL SaveWindowPictureTo(HWND window, const char* path);
// The same into FC_SHOT_DIR, when pictures are wanted.
void SaveWindowPicture(HWND window, const char* name);
