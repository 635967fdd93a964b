// Kernel-object names and the hand-over of a second start to the running instance.
#pragma once

#include <afxwin.h>

// Window class of the main window, by which a second start finds the first.
extern const TCHAR kPlenarWindowClass[];
// Platform value from which named objects take the "Global\" prefix.
const int kGlobalNamePlatform = 2600;

// The name as the platform rule wants it: "Global\" + name from 2600 on.
CString PlatformObjectName(LPCTSTR pszName, int nPlatform);
// TRUE when a named mutex of that name exists.
BOOL NamedMutexExists(LPCTSTR pszName);

// The request a second start's command line makes of the first instance: the message to post
// (0 for none) and the profile value that carries the line.
UINT ChooseHandOverRequest(LPCTSTR pszCommandLine, LPCTSTR* ppszValueName);
// Stores the line as "TempCmdLineStr" and, for a request, under its own value; posts the
// request's message to hFirst only when that value was written. Returns the message posted, or 0.
UINT HandOverCommandLine(CWinApp& app, HWND hFirst, LPCTSTR pszCommandLine);
