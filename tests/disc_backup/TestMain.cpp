#include "../support/TestProgram.h"

// The status dialog and the custom message box take their templates from this program.
CTestProgramApp theTestApp("Disc Backup Tests");

namespace
{
// Every text fragment of the backup application.
void LoadTexts(CMapStringToString& strings)
{
    LoadSourceTexts(strings, "*.txt");
}
}

int main(int argc, char** argv)
{
    return theTestApp.RunTests(argc, argv, LoadTexts);
}
