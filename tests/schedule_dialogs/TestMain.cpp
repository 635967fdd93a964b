#include "../support/TestProgram.h"

CTestProgramApp theTestApp("Schedule Dialogs Tests");

namespace
{
// Texts are their keys, apart from the option lists the pages split into items (the pictures
// load the program's own texts).
void SetUpTexts(CMapStringToString& strings)
{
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
