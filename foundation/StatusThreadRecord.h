#pragma once
#include <afx.h>
#include <atomic>

class CStatusDialog;
class CWinApp;

typedef UINT (*StatusThreadProc)(LPVOID record);

// Lives inside the CStatusDialog; the worker procedure receives its address as its only argument.
// CStatusDialog::DoModal does not return before the worker thread has ended, so the record outlives
// every use the worker makes of it.
struct StatusThreadRecord
{
    CStatusDialog* dialog;
    CWinApp* application;       // the application object current when the dialog was built
    StatusThreadProc procedure;
    void* parameter;            // the job's parameter, chosen and owned by the job's starter
    std::atomic<BOOL> cancelled;    // the user confirmed the cancel question; never cleared
};
