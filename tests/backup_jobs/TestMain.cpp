#include "../support/TestProgram.h"
#include "BackupJobTestSupport.h"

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


// Another program that holds a file open: --hold-file PATH SHARE READY RELEASE opens the file for
// reading and writing with the share mode given, sets the named event READY and keeps the file
// open until the named event RELEASE is set (or for two minutes at most).
int HoldFile(char** argv)
{
    HANDLE file = ::CreateFileA(argv[0], GENERIC_READ | GENERIC_WRITE, static_cast<DWORD>(atoi(argv[1])), NULL,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return 2;
    HANDLE ready = ::OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[2]);
    HANDLE release = ::OpenEventA(SYNCHRONIZE, FALSE, argv[3]);
    if (ready == NULL || release == NULL)
        return 3;
    ::SetEvent(ready);
    ::WaitForSingleObject(release, 120000);
    ::CloseHandle(file);
    return 0;
}
}

int main(int argc, char** argv)
{
    if (argc >= 6 && strcmp(argv[1], kHoldFileSwitch) == 0)
        return HoldFile(argv + 2);
    return theTestApp.RunTests(argc, argv, LoadTexts);
}
