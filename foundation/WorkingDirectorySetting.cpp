#include <afxwin.h>
#include "SettingsSection.h"

// The user's working directory preference; empty when never set or without an application.
CString ReadWorkingDirectorySetting()
{
    CWinApp* app = AfxGetApp();
    if (app == NULL)
        return CString();
    return app->GetProfileString(kSettingsSection, "PreferenceWorkingDirectory", NULL);
}
