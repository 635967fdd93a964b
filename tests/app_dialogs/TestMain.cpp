#include <afxwin.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include "SingletonClass.h"
#include "StringMapFile.h"

// The application object gives the dialogs their resources and message boxes.
class CAppDialogsTestApp : public CWinApp
{
public:
    CAppDialogsTestApp() : CWinApp("App Dialogs Tests") {}
    void UseTestRegistry() { SetRegistryKey("Orven Tests"); }
};

CAppDialogsTestApp theTestApp;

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
    else {
        // Edit boxes whose text key holds only a tooltip.
        const char* const tooltipOnly[] = {"IDS_BW_EDIT_EXT_GROUP_NAME_EDITBOX", "IDS_BW_EDIT_EXT_EXTENSION_EDITBOX",
                                           "IDS_NEW_DOCUMENT_NAME_EDIT", "IDS_NEW_DOCUMENT_COMMENT_EDIT"};
        for (const char* key : tooltipOnly)
            context->m_stringMap.SetAt(key, CString("\n") + key);
        context->m_stringMap.SetAt("IDS_BW_2_FILTER_EXTENSION_COMBOBOX", "only\nexcept");
        context->m_stringMap.SetAt("IDS_BW_2_FILTER_SIZE_CONDITION", "at most\nat least");
        context->m_stringMap.SetAt("IDS_BW_2_FILTER_SIZE_UNIT", "B\nKB\nMB\nGB");
    }
    context->m_stringMap.SetAt("IDR_MAINFRAME", "App\nSet\nSet\nSets (*.kfb)\n.kfb\nApp.Set\nApp Set");
    const int result = RUN_ALL_TESTS();
    SingletonClass::DestroyInstance();
    return result;
}
