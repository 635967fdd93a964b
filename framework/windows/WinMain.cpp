// The program's entry point: runs the application object's InitInstance, Run and ExitInstance.
#include "afxwin.h"

// Starts the application by filling in its object before any of its hooks run, so InitApplication
// and InitInstance can already read the instance, command line and show state.
int AFXAPI AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    (void)hPrevInstance;
    CWinApp* pApp = AfxGetApp();
    if (pApp == NULL)
        return -1;   // the program defines no application object
    pApp->m_hInstance = hInstance;
    pApp->m_lpCmdLine = lpCmdLine;
    pApp->m_nCmdShow = nCmdShow;
    AfxSetInstanceHandle(hInstance);
    AfxSetResourceHandle(hInstance);

    int nReturnCode = -1;
    try {
        if (!pApp->InitApplication())
            return -1;
        if (!pApp->InitInstance()) {
            if (pApp->m_pMainWnd != NULL && pApp->m_pMainWnd->m_hWnd != NULL)
                pApp->m_pMainWnd->DestroyWindow();
            // A failed InitInstance skips Run but not ExitInstance, whose result becomes the exit
            // code.
            return pApp->ExitInstance();
        }
        nReturnCode = pApp->Run();
    } catch (CException* e) {
        // The handler owns the caught exception and must free it through Delete.
        e->Delete();
        nReturnCode = -1;
    }
    return nReturnCode;
}

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    return AfxWinMain(hInstance, hPrevInstance, lpCmdLine, nCmdShow);
}
