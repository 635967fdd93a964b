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

// While it lives, the application context's string map is the one the named program reads at its
// start (its file in the build's stage folder beside this program's folder), so that windows made
// meanwhile show the texts a user sees; the map the tests use comes back afterwards. Pictures of
// dialogs are taken inside one.
class ProgramTexts
{
public:
    explicit ProgramTexts(const char* programName = "Kelto Ferncastle") : m_loaded(FALSE)
    {
        SingletonClass* context = SingletonClass::GetInstance();
        Copy(context->m_stringMap, m_saved);
        m_savedLanguages.Copy(context->m_languageFolderNames);
        CMapStringToString texts;
        const CString path = StagedStringMap(programName);
        if (!path.IsEmpty() && LoadStringMapFile(path, texts) == 0 && texts.GetCount() > 0) {
            Copy(texts, context->m_stringMap);
            // The language folder the map came from, as the program names the one it loaded.
            const CString folder = path.Left(path.ReverseFind('\\'));
            context->m_languageFolderNames.RemoveAll();
            context->m_languageFolderNames.Add(folder.Mid(folder.ReverseFind('\\') + 1));
            m_loaded = TRUE;
        }
    }
    ~ProgramTexts()
    {
        SingletonClass* context = SingletonClass::GetInstance();
        Copy(m_saved, context->m_stringMap);
        context->m_languageFolderNames.Copy(m_savedLanguages);
    }
    ProgramTexts(const ProgramTexts&) = delete;
    ProgramTexts& operator=(const ProgramTexts&) = delete;

    BOOL Loaded() const { return m_loaded; }

    // stage\ResourceFiles\<language>\<program>.txt beside the folder of the test programs.
    static CString StagedStringMap(const char* programName)
    {
        char self[MAX_PATH] = "";
        ::GetModuleFileNameA(NULL, self, MAX_PATH);
        CString folder = self;
        folder = folder.Left(folder.ReverseFind('\\'));
        const CString resources = folder.Left(folder.ReverseFind('\\')) + "\\stage\\ResourceFiles\\";
        WIN32_FIND_DATAA data;
        HANDLE find = ::FindFirstFileA(resources + "*", &data);
        CString found;
        if (find == INVALID_HANDLE_VALUE)
            return found;
        do {
            const CString candidate = resources + data.cFileName + "\\" + programName + ".txt";
            if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && data.cFileName[0] != '.' &&
                ::GetFileAttributesA(candidate) != INVALID_FILE_ATTRIBUTES)
                found = candidate;
        } while (found.IsEmpty() && ::FindNextFileA(find, &data));
        ::FindClose(find);
        return found;
    }

private:
    static void Copy(const CMapStringToString& from, CMapStringToString& to)
    {
        to.RemoveAll();
        CString key, value;
        for (POSITION position = from.GetStartPosition(); position != NULL;) {
            from.GetNextAssoc(position, key, value);
            to.SetAt(key, value);
        }
    }

    CMapStringToString m_saved;
    CStringArray m_savedLanguages;
    BOOL m_loaded;
};
