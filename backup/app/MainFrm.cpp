#include "MainFrm.h"

#include "AppFunctions.h"
#include "DestinationClass.h"
#include "FilePath.h"
#include "MarlowenApp.h"
#include "MarlowenDoc.h"
#include "UIString.h"

namespace
{
// Longest text a second instance may hand over.
const DWORD kMaximumHandOverBytes = 32768;
}

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
    ON_WM_COPYDATA()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CMainFrame::CMainFrame()
{
}

CMainFrame::~CMainFrame()
{
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CFrameWnd::PreCreateWindow(cs))
        return FALSE;
    cs.style &= ~(LONG)FWS_ADDTOTITLE;
    cs.cx = 640;
    cs.cy = 480;
    return TRUE;
}

BOOL CMainFrame::OnCopyData(CWnd* /*pWnd*/, COPYDATASTRUCT* data)
{
    CMarlowenApp* app = CMarlowenApp::Get();
    if (app == NULL || data == NULL || data->lpData == NULL || data->cbData == 0 ||
        data->cbData > kMaximumHandOverBytes)
        return FALSE;
    const char* bytes = static_cast<const char*>(data->lpData);

    if (data->dwData == kCopyDataDocumentPath) {
        if (app->m_scheduledJob != 0 || !app->m_idle || !IsWindowEnabled())
            return FALSE;
        // The path must end within the bytes sent.
        if (memchr(bytes, 0, data->cbData) == NULL)
            return FALSE;
        const CString path(bytes);
        const CString root = GetPathRoot(path);
        if (!root.IsEmpty() && ::GetDriveTypeA(root) == DRIVE_CDROM) {
            MessageBoxByKey("IDS_MESSAGEBOX_DOC_DONT_OPEN_DOCUMENT_IN_DISC", NULL, MB_OK, (UINT)-1);
            return FALSE;
        }
        CMarlowenDoc* doc = dynamic_cast<CMarlowenDoc*>(app->OpenDocumentFile(path));
        if (doc != NULL && doc->destination != NULL && doc->destination->kind == 2)
            AddOpenedFile(CombinePath(doc->destination->hardDiskPath, doc->fileName, kTrailingAsIs));
    } else if (data->dwData == kCopyDataMappingName) {
        if (app->m_scheduledJob != 0)
            return FALSE;
        CString name(bytes, (int)data->cbData);
        // A name with an embedded terminator is cut there; an empty one is no job.
        name = CString((LPCTSTR)name);
        if (!name.IsEmpty())
            app->AcceptMappingName(name);
    }
    return FALSE;
}

void CMainFrame::OnDestroy()
{
    ::RemovePropA(m_hWnd, kApplicationWindowPropertyName);
    CFrameWnd::OnDestroy();
}
