// The launcher's application object: binds the resource library, checks the system and the
// running instances, decides the edition, sets the registry root and runs the main window
// as a modal dialog. The program ends when that dialog ends.
#pragma once

#include <afxwin.h>

// Editions the resource library can describe (string 211).
enum LauncherEdition
{
    kEditionNone = 0,
    kEditionFirst = 1,    // honours the order file
    kEditionSecond = 2,   // shows two extra pictures
};

class CLauncherApp : public CWinApp
{
public:
    CLauncherApp();

    virtual BOOL InitInstance() override;
    virtual int ExitInstance() override;

    BOOL LoadResourceLibrary();
    // The file of that name in the program's own folder; empty when the folder is unknown.
    static CString ProgramFolderFile(const char* name);
    BOOL CheckEnvironment();
    BOOL CheckOsVersion();
    // TRUE when this instance may run; bCreateFailed tells that the mutex could not be made.
    BOOL CheckSingleInstance(BOOL& bCreateFailed);
    // Shows string nID of the resource library in a message box captioned with the title;
    // owned by the main window once it exists.
    virtual int ShowMessage(UINT nID, UINT nType);
    BOOL LoadWindowState(int& x, int& y, BOOL& bExtended);
    BOOL SaveWindowState(int x, int y, BOOL bExtended);
    // Edition of an edition word (case-sensitive); kEditionNone for any other text.
    static int EditionFromWord(const char* word);
    void CloseInstanceMutex();

    HANDLE m_hInstanceMutex;
    OSVERSIONINFOA m_osVersion;
    CString m_strTitle;
    int m_edition;
};

// The launcher's application object.
CLauncherApp* GetLauncherApp();
