#pragma once
// The start of the window test programs over the common foundation: the application object, the
// common controls, the application context with the texts a program chooses, and the test run.
// Header only, so that every program that compiles a test main of another folder gets it too.
#include <afxwin.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include "SingletonClass.h"
#include "StringMapFile.h"

// The application object gives the dialogs their resources, profile and message boxes. Each program
// names its own: the name keys its profile under "Orven Tests".
class CTestProgramApp : public CWinApp
{
public:
    typedef void (*SetUpTextsProc)(CMapStringToString& strings);

    explicit CTestProgramApp(const char* name) : CWinApp(name) {}

    // Runs every test; setUpTexts, when given, fills the context's string map first. Without a
    // string map every text is its key, so tests read which message was shown.
    int RunTests(int argc, char** argv, SetUpTextsProc setUpTexts)
    {
        testing::InitGoogleTest(&argc, argv);
        SetRegistryKey("Orven Tests");
        AfxInitCommonControls();
        SingletonClass* context = SingletonClass::GetInstance();
        if (setUpTexts != NULL)
            setUpTexts(context->m_stringMap);
        const int result = RUN_ALL_TESTS();
        SingletonClass::DestroyInstance();
        return result;
    }
};

// Loads the string map fragments of the backup application (or of another folder of
// resources/strings, "shared" for those of both programs) that match the pattern ("*.txt" for
// all), read straight from the source tree that FC_SOURCE_DIR names.
inline void LoadSourceTexts(CMapStringToString& strings, const char* pattern, const char* program = "backup")
{
    const char* source = getenv("FC_SOURCE_DIR");
    if (source == NULL)
        return;
    CString folder = CString("Z:") + source + "\\resources\\strings\\" + program + "\\";
    folder.Replace('/', '\\');
    WIN32_FIND_DATAA data;
    HANDLE find = ::FindFirstFileA(folder + pattern, &data);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do
        LoadStringMapFile(folder + data.cFileName, strings);
    while (::FindNextFileA(find, &data));
    ::FindClose(find);
}

// Loads the string map file that the environment variable names (a program's whole map, for
// screenshots); FALSE when it names none.
inline BOOL LoadNamedStringMap(CMapStringToString& strings, const char* variable)
{
    const char* path = getenv(variable);
    if (path == NULL || *path == 0)
        return FALSE;
    LoadStringMapFile(path, strings);
    return TRUE;
}
