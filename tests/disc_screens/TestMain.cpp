#include <afxwin.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include "SingletonClass.h"
#include "StringMapFile.h"

// The application object gives the screens their resources, profile and message boxes.
class CDiscScreensTestApp : public CWinApp
{
public:
    CDiscScreensTestApp() : CWinApp("Disc Screens Tests") {}
    void UseTestRegistry() { SetRegistryKey("Orven Tests"); }
};

CDiscScreensTestApp theTestApp;

// Without a string map every text is its key, so the tests read which message was shown.
// FC_APP_STRINGS names the program's string map for screenshots.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    AfxInitCommonControls();
    theTestApp.UseTestRegistry();
    SingletonClass* context = SingletonClass::GetInstance();
    const char* strings = getenv("FC_APP_STRINGS");
    if (strings != NULL && *strings != 0)
        LoadStringMapFile(strings, context->m_stringMap);
    // Status lines the engine's progress texts fill.
    context->m_stringMap.SetAt("IDS_STATUS_MESSAGE_WHO_REPLACE_STRING", "--REPLACE WHO--");
    context->m_stringMap.SetAt("IDS_STATUS_MESSAGE_WHAT_REPLACE_STRING", "--REPLACE WHAT--");
    context->m_stringMap.SetAt("IDS_STATUS_MESSAGE_WHERE_REPLACE_STRING", "--REPLACE WHERE--");
    context->m_stringMap.SetAt("IDR_MAINFRAME", "App\nSet\nSet\nSets (*.kfb)\n.kfb\nApp.Set\nApp Set");
    const int result = RUN_ALL_TESTS();
    SingletonClass::DestroyInstance();
    return result;
}
