#pragma once

#include <afxwin.h>

#include "MarlowenApp.h"

// The application object of the test program: the screen size, message boxes and the
// licence dialog are scripted.
class TestApp : public CMarlowenApp
{
public:
    TestApp();
    virtual void GetScreenSize(int& width, int& height);
    virtual int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt);
    virtual INT_PTR RunLicenceDialog(const CString& path);

    int m_screenWidth;
    int m_screenHeight;
    CStringArray m_messages;
    CStringArray m_licencePaths;
    INT_PTR m_licenceAnswer;
};

TestApp& GetTestApp();

// A fresh folder under the temporary folder, removed by the destructor.
class TempFolder
{
public:
    explicit TempFolder(const char* stem);
    ~TempFolder();
    CString Path(const char* name) const;
    CString m_path;
};

void WriteTextFile(const CString& path, const CString& text);

// A page-file mapping of the hand-over size holding a fresh record, as the daemon makes it.
class TestHandOver
{
public:
    TestHandOver();
    ~TestHandOver();
    int ReadResult();
    BOOL ReadRecord(CDaemonFileMappingClass& record);
    void Write(CDaemonFileMappingClass& record);
    CString m_name;
    HANDLE m_mapping;
};

// The process context with the given language folders and string map entries.
void SetContextLanguages(const CStringArray& paths, const CStringArray& names);
void SetMapEntry(const char* key, const char* text);
