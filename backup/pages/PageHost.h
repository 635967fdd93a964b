#pragma once
#include <afxwin.h>
#include "StatusThreadRecord.h"

class BackupJobHost;
class CMarlowenDoc;
class DriveInfoClass;

// The two messages the pages send to their parent view.
enum
{
    WM_PAGE_UPDATE_COMMAND_BUTTONS = WM_APP + 0x210,   // the view updates its command buttons
    WM_PAGE_UPDATE_STATUS_TEXT = WM_APP + 0x211        // the view refreshes the frame's status text
};

// What the pages ask of the application they live in. The view hands it to each of its pages.
class PageHost
{
public:
    // Runs a job's thread procedure behind the status dialog; the dialog's result.
    virtual int RunJob(StatusThreadProc procedure, void* parameter) = 0;
    // The application's job host (may be NULL).
    virtual BackupJobHost* JobHost() = 0;
    // The application's selected recorder (may be NULL).
    virtual DriveInfoClass* SelectedDrive() = 0;
    // The application's idle flag: a scheduled job waits while it is FALSE.
    virtual void SetIdle(BOOL idle) = 0;

protected:
    ~PageHost() {}
};

// The host a page was handed (none until then).
class HostedPage
{
public:
    HostedPage() : m_pageHost(NULL) {}
    void SetPageHost(PageHost* host) { m_pageHost = host; }
    PageHost* GetPageHost() const { return m_pageHost; }

private:
    PageHost* m_pageHost;
};

// Sends a page message to the parent view of a page (nothing without a parent window).
void NotifyPageParent(CWnd* page, UINT message);
// The view a page lives on, the view's frame and, when the document is not known yet, the view's.
void FindPageOwners(CWnd* page, CWnd*& view, CFrameWnd*& frame, CMarlowenDoc*& document);
