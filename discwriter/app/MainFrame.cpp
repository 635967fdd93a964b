#include "MainFrame.h"

#include "PlenarInstance.h"

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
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
    WNDCLASS wndcls;
    HINSTANCE hInstance = AfxGetInstanceHandle();
    if (!::GetClassInfo(hInstance, kPlenarWindowClass, &wndcls)) {
        memset(&wndcls, 0, sizeof(wndcls));
        wndcls.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        wndcls.lpfnWndProc = ::DefWindowProc;
        wndcls.hInstance = hInstance;
        wndcls.hIcon = ::LoadIcon(NULL, IDI_APPLICATION);
        wndcls.hCursor = ::LoadCursor(NULL, IDC_ARROW);
        wndcls.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
        wndcls.lpszClassName = kPlenarWindowClass;
        if (!AfxRegisterClass(&wndcls))
            return FALSE;
    }
    cs.lpszClass = kPlenarWindowClass;
    return TRUE;
}
