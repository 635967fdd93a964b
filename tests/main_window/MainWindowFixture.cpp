#include "MainWindowFixture.h"

#include "DialogDriver.h"
#include "FileFindEx.h"
#include "FilePath.h"
#include "FileSystem.h"
#include "PageHost.h"
#include "ScheduledBackupRun.h"
#include "StatusDialog.h"
#include "resource.h"

CMainWindowTestApp theTestApp;
TestHost g_host;
DriveInfoClass* g_selectedDrive = NULL;
std::vector<BOOL> g_idleCalls;

namespace
{
// Runs the pages' jobs here, with the test's job host, recorder and idle record.
class TestPageHost : public PageHost
{
public:
    virtual int RunJob(StatusThreadProc procedure, void* parameter)
    {
        CStatusDialog dialog(procedure, parameter, NULL, 1);
        return (int)dialog.DoModal();
    }
    virtual BackupJobHost* JobHost() { return &g_host; }
    virtual DriveInfoClass* SelectedDrive() { return g_selectedDrive; }
    virtual void SetIdle(BOOL idle) { g_idleCalls.push_back(idle); }
};

TestPageHost g_testPageHost;

void Snapshot(const CString& root, const CString& relative, std::map<std::string, std::string>& out)
{
    CFileFindEx finder;
    BOOL more = finder.FindFile(CombinePath(CombinePath(root, relative, 0), "*.*", 0));
    while (more) {
        more = finder.FindNextFile();
        if (finder.IsDots())
            continue;
        const CString name = relative.IsEmpty() ? finder.GetFileName() : relative + "\\" + finder.GetFileName();
        if (finder.IsDirectory()) {
            out[std::string((LPCTSTR)name) + "\\"] = "";
            Snapshot(root, name, out);
        } else {
            CFile file(CombinePath(root, name, 0), CFile::modeRead | CFile::shareDenyNone);
            std::string data((size_t)file.GetLength(), '\0');
            if (!data.empty())
                file.Read(&data[0], (UINT)data.size());
            out[(LPCTSTR)name] = data;
        }
    }
}
}

void Pump()
{
    // What the windows posted, then the idle update of the command states, again until a round
    // finds nothing more to do: the windows are then as the program's message loop leaves them.
    for (int round = 0; round < 1000; ++round) {
        bool handled = false;
        MSG msg;
        while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
            handled = true;
            if (!AfxGetApp()->PreTranslateMessage(&msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageA(&msg);
            }
        }
        AfxGetApp()->OnIdle(0);
        if (!handled && ::GetQueueStatus(QS_ALLINPUT) == 0)
            return;
    }
}

CString MakeTempFolder(const char* stem)
{
    // Outside the temporary folder, where the backup keeps its working folder.
    CString path;
    path.Format("C:\\fc main window %s %lu", stem, ::GetTickCount());
    RemoveDirectoryTree(path);
    CreateDirectoryTree(path);
    return path;
}

std::map<std::string, std::string> Snapshot(const CString& root)
{
    std::map<std::string, std::string> out;
    Snapshot(root, "", out);
    return out;
}

void Shoot(CWnd* window, const char* name)
{
    ::RedrawWindow(window->m_hWnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump();
    Screenshot(window->m_hWnd, name);
}

MainWindow::MainWindow()
{
    docTemplate = new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CMarlowenDoc), RUNTIME_CLASS(CMainFrame),
                                         RUNTIME_CLASS(CMarlowenView));
    theTestApp.AddDocTemplate(docTemplate);
    document = dynamic_cast<CMarlowenDoc*>(docTemplate->OpenDocumentFile(NULL));
    frame = dynamic_cast<CMainFrame*>(theTestApp.m_pMainWnd);
    if (frame == NULL && document != NULL) {
        POSITION pos = document->GetFirstViewPosition();
        CView* v = document->GetNextView(pos);
        frame = v != NULL ? dynamic_cast<CMainFrame*>(v->GetParentFrame()) : NULL;
        theTestApp.m_pMainWnd = frame;
    }
    if (frame != NULL) {
        view = dynamic_cast<CMarlowenView*>(frame->GetActiveView());
        frame->ShowWindow(SW_SHOW);
        frame->UpdateWindow();
    }
    if (view != NULL) {
        view->m_backupPage.SetPageHost(&g_testPageHost);
        view->m_restorePage.SetPageHost(&g_testPageHost);
        view->m_erasePage.SetPageHost(&g_testPageHost);
    }
    Pump();
    // Only the process's first main window opens on the backup page by itself.
    if (view != NULL && view->GetCurrentPage() == 0)
        view->OnBackupTab();
    // The splash window closes itself after its time; a test does not wait for it.
    if (frame != NULL && frame->m_splash.GetSafeHwnd() != NULL)
        frame->m_splash.DestroyWindow();
}

MainWindow::~MainWindow()
{
    if (frame != NULL && frame->GetSafeHwnd() != NULL) {
        if (document != NULL)
            document->SetModifiedFlag(FALSE);
        frame->DestroyWindow();
    }
    // The main window's end posts the quit message; the next test's modal loops must not see it.
    MSG quit;
    ::PeekMessageA(&quit, NULL, WM_QUIT, WM_QUIT, PM_REMOVE);
    theTestApp.m_pMainWnd = NULL;
    // The next window's template is the only one, so opening a file goes to its document.
    if (theTestApp.m_pDocManager != NULL) {
        CPtrList& templates = theTestApp.m_pDocManager->m_templateList;
        // Left undeleted: the framework may still refer to it while the frame goes away.
        if (POSITION pos = templates.Find(docTemplate))
            templates.RemoveAt(pos);
    }
}

void MainWindow::Command(UINT id)
{
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
    Pump();
}

UINT MenuState(CMainFrame* frame, UINT id)
{
    return frame->GetMenu() != NULL ? frame->GetMenu()->GetMenuState(id, MF_BYCOMMAND) : (UINT)-1;
}
