#include "../support/TestProgram.h"
#include "InterruptedJobSupport.h"

// The status dialog and the custom message box take their templates from this program.
CTestProgramApp theTestApp("Interrupted Job Tests");

namespace
{
// The texts of the jobs and of the reasons they give.
void LoadTexts(CMapStringToString& strings)
{
    for (const char* fragment : {"FoundationWindows.txt", "Document.txt", "BackupJob.txt", "RestoreJob.txt",
                                 "Common.txt"})
        LoadSourceTexts(strings, fragment);
    LoadSourceTexts(strings, "JobResults.txt", "shared");
}
}

int main(int argc, char** argv)
{
    // A copy of this program started by a test runs one job, to be killed.
    if (argc > 1 && strncmp(argv[1], "--child-", 8) == 0)
    {
        theTestApp.SetRegistryKey("Orven Tests");
        AfxInitCommonControls();
        LoadTexts(SingletonClass::GetInstance()->m_stringMap);
        const int code = RunChildJob(argc, argv);
        SingletonClass::DestroyInstance();
        return code;
    }
    return theTestApp.RunTests(argc, argv, LoadTexts);
}
