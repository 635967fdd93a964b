#pragma once
// Pictures of windows for people, saved when FC_SHOT_DIR names a folder (in Windows form) as
// NAME.bmp. Tests never look at them.
#include <windows.h>

// TRUE when FC_SHOT_DIR asks for pictures.
BOOL PicturesWanted();
// The folder FC_SHOT_DIR names joined with the file name.
BOOL PicturePath(const char* name, char* path, int size);
// Takes the window as it is on the screen once it has painted: windows of other programs of the
// test run that share the display are given a moment to leave its place, it is raised above every
// other window, redrawn whole, and its drawing is left time to reach the screen. Pictures of the
// programs of a run are taken one at a time. Saves it to the path given; FALSE when the window has
// no area or the file cannot be written.
BOOL SaveWindowPictureTo(HWND window, const char* path);
// The same into FC_SHOT_DIR, when pictures are wanted.
void SaveWindowPicture(HWND window, const char* name);
