#include <afxwin.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include "SingletonClass.h"
#include "StringMapFile.h"

// The status dialog and the custom message box take their templates from this program.
class CBackupJobTestApp : public CWinApp
{
public:
    CBackupJobTestApp() : CWinApp("Backup Job Tests") {}
    void UseTestRegistry() { SetRegistryKey("Orven Tests"); }
};

CBackupJobTestApp theTestApp;

namespace
{
// The texts of the fragments the job shows, read straight from the source tree.
void LoadTexts()
{
    const char* source = getenv("FC_SOURCE_DIR");
    if (source == NULL)
        return;
    CString folder = CString("Z:") + source + "\\resources\\strings\\backup\\";
    folder.Replace('/', '\\');
    const char* fragments[] = {"FoundationWindows.txt", "Document.txt", "BackupJob.txt"};
    for (const char* fragment : fragments)
        LoadStringMapFile(folder + fragment, SingletonClass::GetInstance()->m_stringMap);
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
