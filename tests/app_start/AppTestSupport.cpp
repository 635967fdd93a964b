/*
 * Replaces what would need a person or a second program in the application tests. TestApp takes
 * its answers from its fields and records each message and licence path, so no window waits for
 * input. TestHandOver puts a record into named shared memory, which a started program opens by
 * m_name, and reads the outcome from the same memory. SetContextLanguages and SetMapEntry change
 * the one process-wide SingletonClass, so their settings outlast the test that made them.
 */
#include "AppTestSupport.h"

#include "FilePath.h"
#include "FileSystem.h"
#include "HandOverMapping.h"
#include "SingletonClass.h"
#include "TestFiles.h"

namespace
{
TestApp g_app;
}

TestApp& GetTestApp()
{
    return g_app;
}

TestApp::TestApp() : m_screenWidth(1280), m_screenHeight(1024), m_licenceAnswer(IDOK)
{
}

void TestApp::GetScreenSize(int& width, int& height)
{
    width = m_screenWidth;
    height = m_screenHeight;
}

int TestApp::DoMessageBox(LPCTSTR lpszPrompt, UINT, UINT)
{
    m_messages.Add(lpszPrompt);
    return IDOK;
}

INT_PTR TestApp::RunLicenceDialog(const CString& path)
{
    m_licencePaths.Add(path);
    return m_licenceAnswer;
}

TempFolder::TempFolder(const char* stem)
{
    static int counter = 0;
    CString name;
    name.Format("appstart %s %lu-%d", stem, ::GetCurrentProcessId(), ++counter);
    m_path = CombinePath(GetSystemTempFolder(), name, kTrailingRemove);
    // Process ids are reused, so a folder of this name may be left from an earlier run.
    RemoveDirectoryTree(m_path);
    CreateDirectoryTree(m_path);
}

TempFolder::~TempFolder()
{
    RemoveDirectoryTree(m_path);
}

CString TempFolder::Path(const char* name) const
{
    return CombinePath(m_path, name, kTrailingAsIs);
}

void WriteTextFile(const CString& path, const CString& text)
{
    // The explicit length keeps zero bytes inside the text.
    WriteFileBytes(path, std::string((LPCTSTR)text, text.GetLength()));
}

TestHandOver::TestHandOver()
{
    static int counter = 0;
    m_name.Format("appstart test mapping %lu-%d", ::GetCurrentProcessId(), ++counter);
    // No file stands behind the mapping, so it lasts only while some handle or view is open.
    m_mapping = ::CreateFileMappingA(INVALID_HANDLE_VALUE, NULL, PAGE_READWRITE, 0, kHandOverBlockSize, m_name);
    CDaemonFileMappingClass record;
    Write(record);
}

TestHandOver::~TestHandOver()
{
    if (m_mapping != NULL)
        ::CloseHandle(m_mapping);
}

BOOL TestHandOver::ReadRecord(CDaemonFileMappingClass& record)
{
    void* view = ::MapViewOfFile(m_mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0);
    if (view == NULL)
        return FALSE;
    const BOOL ok = record.ReadFromView(view) != 0;
    ::UnmapViewOfFile(view);
    return ok;
}

int TestHandOver::ReadResult()
{
    CDaemonFileMappingClass record;
    // -1 means the record could not be read, unlike any code the tests expect.
    return ReadRecord(record) ? record.m_resultCode : -1;
}

void TestHandOver::Write(CDaemonFileMappingClass& record)
{
    void* view = ::MapViewOfFile(m_mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0);
    if (view == NULL)
        return;
    record.WriteToView(view);
    ::UnmapViewOfFile(view);
}

void SetContextLanguages(const CStringArray& paths, const CStringArray& names)
{
    SingletonClass* context = SingletonClass::GetInstance();
    context->m_languageFolderPaths.RemoveAll();
    context->m_languageFolderPaths.Append(paths);
    context->m_languageFolderNames.RemoveAll();
    context->m_languageFolderNames.Append(names);
}

void SetMapEntry(const char* key, const char* text)
{
    SingletonClass::GetInstance()->m_stringMap.SetAt(key, text);
}
