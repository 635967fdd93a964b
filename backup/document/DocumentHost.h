#pragma once

#include <afx.h>

// What the backup set document needs of the application it lives in: the pending job
// result of a scheduled run, whether messages may be shown, message boxes by key, the
// profile settings and the number of recorders. The application installs its own host;
// without one nothing is shown, no result is kept and every setting has its default.
class CDocumentHost
{
public:
    virtual ~CDocumentHost() {}

    virtual BOOL ShowsMessages() { return FALSE; }
    // Sets the application's pending job result while it is still 0.
    virtual void SetPendingJobResult(int /*result*/) {}
    // A message box of the key with one placeholder filled; returns the button pressed.
    virtual int ShowMessage(const char* key, const char* placeholder, const char* value, UINT type);
    virtual int GetProfileInt(const char* /*section*/, const char* /*entry*/, int defaultValue)
    {
        return defaultValue;
    }
    virtual int GetRecorderCount() { return 0; }

    // The installed host (a silent default when none is installed); never NULL.
    static CDocumentHost& Get();
    // The caller keeps ownership; NULL goes back to the silent default.
    static void Install(CDocumentHost* host);
};

// Result codes the document reports to a pending scheduled run.
enum DocumentJobResult
{
    kJobResultStartFailed = 1,
    kJobResultCancelled = 2,
    kJobResultDocumentNotOpened = 9,
};
