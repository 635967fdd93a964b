#include "../support/TestProgram.h"

// The status dialog and the custom message box take their templates from this program.
CTestProgramApp theTestApp("Backup Job Tests");

namespace
{
// The texts of the fragments the job shows.
void LoadTexts(CMapStringToString& strings)
{
    const char* fragments[] = {"FoundationWindows.txt", "Document.txt", "BackupJob.txt"};
    for (const char* fragment : fragments)
        LoadSourceTexts(strings, fragment);
    LoadSourceTexts(strings, "JobResults.txt", "shared");
}
}

int main(int argc, char** argv)
{
    return theTestApp.RunTests(argc, argv, LoadTexts);
}
