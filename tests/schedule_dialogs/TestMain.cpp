#include <afxwin.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include "SingletonClass.h"
#include "StringMapFile.h"

// The application object gives the dialogs their profile (registry) and resources.
class CScheduleDialogsTestApp : public CWinApp
{
public:
    CScheduleDialogsTestApp() : CWinApp("Schedule Dialogs Tests") {}
    void UseTestRegistry() { SetRegistryKey("Orven Tests"); }
};

CScheduleDialogsTestApp theTestApp;

// Without a string map every text is its key, so the tests read which message was shown.
// FC_SCHEDULE_STRINGS names the program's string map for screenshots.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    theTestApp.UseTestRegistry();
    AfxInitCommonControls();
    SingletonClass* context = SingletonClass::GetInstance();
    const char* strings = getenv("FC_SCHEDULE_STRINGS");
    if (strings != NULL && *strings != 0)
    {
        LoadStringMapFile(strings, context->m_stringMap);
    }
    else
    {
        // The option lists need their two items.
        context->m_stringMap.SetAt("IDS_SW_PAGE_4_SKIP_POLICY_COMBOBOX", "all as one\nskip");
        context->m_stringMap.SetAt("IDS_SW_PAGE_4_FERNCASTLE_BUSY_COMBOBOX", "after exit\nat once");
        context->m_stringMap.SetAt("IDS_SW_PAGE_4_ON_ERROR_COMBOBOX", "stop\ngo on");
        context->m_stringMap.SetAt("IDS_SW_PAGE_4_ENCODED_COMBOBOX", "ask\nsave");
    }
    const int result = RUN_ALL_TESTS();
    SingletonClass::DestroyInstance();
    return result;
}
