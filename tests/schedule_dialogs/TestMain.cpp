#include "../support/TestProgram.h"

CTestProgramApp theTestApp("Schedule Dialogs Tests");

namespace
{
// FC_SCHEDULE_STRINGS names the program's string map for screenshots.
void SetUpTexts(CMapStringToString& strings)
{
    if (LoadNamedStringMap(strings, "FC_SCHEDULE_STRINGS"))
        return;
    // The option lists need their two items.
    strings.SetAt("IDS_SW_PAGE_4_SKIP_POLICY_COMBOBOX", "all as one\nskip");
    strings.SetAt("IDS_SW_PAGE_4_FERNCASTLE_BUSY_COMBOBOX", "after exit\nat once");
    strings.SetAt("IDS_SW_PAGE_4_ON_ERROR_COMBOBOX", "stop\ngo on");
    strings.SetAt("IDS_SW_PAGE_4_ENCODED_COMBOBOX", "ask\nsave");
}
}

int main(int argc, char** argv)
{
    return theTestApp.RunTests(argc, argv, SetUpTexts);
}
