// The six callbacks through which the recording engine reports progress, asks questions and
// reports device errors and report lines. They run on whatever thread is inside the engine
// (the recording thread during a write) and reach the user interface only by messages: the
// main window opens and closes the write progress dialog and answers the special queries
// (sent), the progress dialog shows texts, bars and times (texts sent, the rest posted). Only
// the query callback shows a message box itself, on the calling thread.
// The module state is written on the user-interface thread only; the progress window is the
// write's, in its CBuilderScope.
#pragma once

#include <windows.h>

#include <stdint.h>

class CWnd;

// Registers the callbacks with the engine, makes hMainWnd the target of the frame messages
// and clears the progress owner. Called once, while the main frame is created.
void RegisterEngineCallbacks(HWND hMainWnd);
// The write progress dialog just created (by the frame's handler of WM_PROGRESS_OPEN), kept
// in the CBuilderScope that lives now; FALSE (and not kept) when none lives.
BOOL SetProgressWindow(HWND hProgressWnd);
// Owner of the next write progress dialog; NULL means the main frame.
void SetProgressParent(CWnd* pParent);
CWnd* GetProgressParent();

// The message box of the query callback: text and MB_ flags in, the pressed button out.
// Tests put a scripted answerer here; NULL restores the system's message box.
typedef int (*EngineMessageBoxFn)(const char* pszText, UINT nType);
void SetEngineMessageBox(EngineMessageBoxFn pfnBox);

// The callbacks (each takes the engine's record).
int __cdecl EngineProgressCallback(void* pRecord);
int __cdecl EngineQueryCallback(void* pRecord);
int __cdecl EngineErrorReportCallback(void* pRecord);
int __cdecl EngineReportCallback(void* pRecord);
int __cdecl EngineSpecialQueryCallback(void* pRecord);
int __cdecl EngineSpecialQueryCallbackEx(void* pRecord);

// Record the special-query callbacks receive (engine-defined layout).
struct EngineQueryRecord {
    uint32_t dwReserved0;
    uint32_t dwKind;     // 1, 2, 3 special query; 4, 5 special query Ex
    uint32_t dwReserved8;
    uint32_t dwSpeed;    // speed number, read and written by the answers to kinds 1 and 2
    uint32_t dwReserved16[2];
    uint32_t dwAnswer;   // kind 5: 1 when the user agreed
};
static_assert(sizeof(EngineQueryRecord) == 28, "special query record");
