#include "../support/TestProgram.h"

CTestProgramApp theTestApp("Disc Screens Tests");

namespace
{
// Texts are their keys (the pictures load the program's own texts).
void SetUpTexts(CMapStringToString& strings)
{
    // Status lines the engine's progress texts fill.
    strings.SetAt("IDS_STATUS_MESSAGE_WHO_REPLACE_STRING", "--REPLACE WHO--");
    strings.SetAt("IDS_STATUS_MESSAGE_WHAT_REPLACE_STRING", "--REPLACE WHAT--");
    strings.SetAt("IDS_STATUS_MESSAGE_WHERE_REPLACE_STRING", "--REPLACE WHERE--");
    strings.SetAt("IDR_MAINFRAME", "App\nSet\nSet\nSets (*.kfb)\n.kfb\nApp.Set\nApp Set");
}
}

int main(int argc, char** argv)
{
    return theTestApp.RunTests(argc, argv, SetUpTexts);
}
