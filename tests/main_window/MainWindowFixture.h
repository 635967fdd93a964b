#pragma once
#include <afxwin.h>
#include <afxcmn.h>
#include <map>
#include <string>
#include <vector>

#include "BackupJobHost.h"
#include "MainFrm.h"
#include "MarlowenDoc.h"
#include "MarlowenView.h"
#include "TestFiles.h"

// Shared pieces of the main window tests: the test application, the job side of the application,
// message pumping, scratch folders, tree snapshots, pictures and the main window itself.
class CMainWindowTestApp : public CWinApp
{
public:
    CMainWindowTestApp() : CWinApp("Main Window Tests") {}
    void UseTestRegistry() { SetRegistryKey("Orven Tests"); }
};

extern CMainWindowTestApp theTestApp;

// The application's side of a job without the application object: messages shown, questions asked.
class TestHost : public BackupJobHost
{
public:
    int GetPendingJobResult() override { return pending; }
    void SetPendingJobResult(int result) override
    {
        if (pending == 0)
            pending = result;
    }
    BOOL ShowsMessages() override { return TRUE; }
    BOOL AsksQuestions() override { return TRUE; }
    BOOL IsScheduledJob() override { return FALSE; }
    int GetProfileInt(const char*, const char*, int defaultValue) override { return defaultValue; }
    void AddOpenedFile(const char*) override {}
    int pending = 0;
};

extern TestHost g_host;
// The recorder the pages take as the application's selection (NULL: none), and every change of
// the application's idle flag the pages made.
class DriveInfoClass;
extern DriveInfoClass* g_selectedDrive;
extern std::vector<BOOL> g_idleCalls;

// Handles what the windows of this thread have left to do, as the program's message loop would.
void Pump();
CString MakeTempFolder(const char* stem);
// Every file below a folder: relative path -> content (folders end with a backslash).
std::map<std::string, std::string> Snapshot(const CString& root);
// Saves a picture of a window as a bitmap file in FC_SHOT_DIR.
void Shoot(CWnd* window, const char* name);

// The main window: template, document, frame and view, made visible as the program shows them.
struct MainWindow
{
    MainWindow();
    ~MainWindow();
    void Command(UINT id);
    CWnd* Item(int id) { return view->GetDlgItem(id); }

    CSingleDocTemplate* docTemplate = NULL;
    CMarlowenDoc* document = NULL;
    CMainFrame* frame = NULL;
    CMarlowenView* view = NULL;
};

UINT MenuState(CMainFrame* frame, UINT id);
