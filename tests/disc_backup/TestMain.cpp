#include <afxwin.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include "SingletonClass.h"
#include "StringMapFile.h"

// The status dialog and the custom message box take their templates from this program.
class CDiscBackupTestApp : public CWinApp
{
public:
    CDiscBackupTestApp() : CWinApp("Disc Backup Tests") {}
    void UseTestRegistry() { SetRegistryKey("Orven Tests"); }
};

CDiscBackupTestApp theTestApp;

namespace
{
// Every text fragment of the backup application, read straight from the source tree.
void LoadTexts()
{
    const char* source = getenv("FC_SOURCE_DIR");
    if (source == NULL)
        return;
    CString folder = CString("Z:") + source + "\\resources\\strings\\backup\\";
    folder.Replace('/', '\\');
    WIN32_FIND_DATAA data;
    HANDLE find = ::FindFirstFileA(folder + "*.txt", &data);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do
        LoadStringMapFile(folder + data.cFileName, SingletonClass::GetInstance()->m_stringMap);
    while (::FindNextFileA(find, &data));
    ::FindClose(find);
}
}

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    theTestApp.UseTestRegistry();
    AfxInitCommonControls();
    SingletonClass::GetInstance();
    LoadTexts();
    const int result = RUN_ALL_TESTS();
    SingletonClass::DestroyInstance();
    return result;
}
