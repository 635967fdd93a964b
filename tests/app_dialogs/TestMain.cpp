#include "../support/TestProgram.h"

CTestProgramApp theTestApp("App Dialogs Tests");

namespace
{
// Texts are their keys, apart from the lists the dialogs split into items (the pictures of
// ScreenshotTests.cpp load the program's own texts).
void SetUpTexts(CMapStringToString& strings)
{
    // Edit boxes whose text key holds only a tooltip.
    const char* const tooltipOnly[] = {"IDS_BW_EDIT_EXT_GROUP_NAME_EDITBOX", "IDS_BW_EDIT_EXT_EXTENSION_EDITBOX",
                                       "IDS_NEW_DOCUMENT_NAME_EDIT", "IDS_NEW_DOCUMENT_COMMENT_EDIT",
                                       "IDS_PREF_WORKING_DIRECTORY_EDIT", "IDS_PREF_BACKUP_MODE_COMBOBOX",
                                       "IDS_PREF_RESTORE_MODE_COMBOBOX", "IDS_PREF_ERROR_POLICY_COMBOBOX",
                                       "IDS_PREF_DEFAULT_COMPRESSION_MODE_COMBOBOX",
                                       "IDS_PREF_DEFAULT_ENCODE_MODE_COMBOBOX", "IDS_PREF_VOLUME_NAME_EDIT",
                                       "IDS_PREF_CACHE_SIZE_SLIDER", "IDS_PREF_VERIFY_DATA_COMBOBOX"};
    for (const char* key : tooltipOnly)
        strings.SetAt(key, CString("\n") + key);
    strings.SetAt("IDS_BW_2_FILTER_EXTENSION_COMBOBOX", "only\nexcept");
    strings.SetAt("IDS_BW_2_FILTER_SIZE_CONDITION", "at most\nat least");
    strings.SetAt("IDS_BW_2_FILTER_SIZE_UNIT", "B\nKB\nMB\nGB");
    strings.SetAt("IDR_MAINFRAME", "App\nSet\nSet\nSets (*.kfb)\n.kfb\nApp.Set\nApp Set");
}
}

int main(int argc, char** argv)
{
    return theTestApp.RunTests(argc, argv, SetUpTexts);
}
