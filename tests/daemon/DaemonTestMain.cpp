// Started by the daemon with "/fm <name>", the test program plays the backup application.
#include <gtest/gtest.h>

#include <afx.h>
#include <stdlib.h>
#include <string.h>

#include "DaemonFileMappingClass.h"
#include "DaemonTestSupport.h"
#include "HandOverMapping.h"

const char kStandInRecordVariable[] = "FC_DAEMON_STANDIN_RECORD";
const char kStandInResultVariable[] = "FC_DAEMON_STANDIN_RESULT";
const char kStandInModeVariable[] = "FC_DAEMON_STANDIN_MODE";
const char kStandInTextVariable[] = "FC_DAEMON_STANDIN_TEXT";
const char kStandInHoldVariable[] = "FC_DAEMON_STANDIN_HOLD";

namespace
{
CString GetVariable(const char* name)
{
    // An unset variable and one that doesn't fit the buffer both give an empty string: for a long
    // value the call returns the size needed, which is not below 1024.
    char buffer[1024] = { 0 };
    const DWORD length = ::GetEnvironmentVariableA(name, buffer, sizeof(buffer));
    return length > 0 && length < sizeof(buffer) ? CString(buffer) : CString();
}
}

int RunStandIn(int argc, char** argv)
{
    // The command line is recorded before the arguments are checked, so a test can read it even
    // when the run ends with 10.
    const CString recordPath = GetVariable(kStandInRecordVariable);
    if (!recordPath.IsEmpty()) {
        HANDLE file = ::CreateFileA(recordPath, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
        if (file != INVALID_HANDLE_VALUE) {
            const char* line = ::GetCommandLineA();
            DWORD written = 0;
            ::WriteFile(file, line, (DWORD)strlen(line), &written, NULL);
            ::CloseHandle(file);
        }
    }
    if (argc < 3)
        return 10;
    HANDLE mapping = OpenHandOverMapping(argv[2]);
    if (mapping == NULL)
        return 11;
    void* view = ::MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0);
    if (view == NULL)
        return 12;
    CDaemonFileMappingClass record;
    if (record.ReadFromView(view) == 0)
        return 13;
    record.m_taken = TRUE;
    const CString holdEvent = GetVariable(kStandInHoldVariable);
    if (!holdEvent.IsEmpty()) {
        // Shows the job as taken, then keeps it running until the test lets it go.
        if (record.WriteToView(view) == 0)
            return 14;
        // The event must exist already, as it is only opened here; otherwise the exit code is 15.
        // The wait ends after two minutes with 16, so a test that never sets the event doesn't
        // leave the process hanging.
        HANDLE hold = ::OpenEventA(SYNCHRONIZE, FALSE, holdEvent);
        if (hold == NULL)
            return 15;
        const DWORD waited = ::WaitForSingleObject(hold, 120000);
        ::CloseHandle(hold);
        if (waited != WAIT_OBJECT_0)
            return 16;
    }
    if (GetVariable(kStandInModeVariable) != "vanish") {
        record.m_finished = TRUE;
        record.m_resultCode = atoi(GetVariable(kStandInResultVariable));
        const CString text = GetVariable(kStandInTextVariable);
        const int equals = text.Find('=');
        // Splits at the first equals sign, so "--A--=x=y" stores "x=y" under "--A--". Text without
        // a name before the sign is ignored.
        if (equals > 0)
            record.m_texts.SetAt(text.Left(equals), text.Mid(equals + 1));
    }
    // Also reached in "vanish" mode, where the record goes back taken but without a finished mark
    // or result from here.
    const int result = record.WriteToView(view) != 0 ? 0 : 14;
    ::UnmapViewOfFile(view);
    ::CloseHandle(mapping);
    return result;
}

int main(int argc, char** argv)
{
    // Must come before InitGoogleTest, as the daemon's arguments are not meant for the test
    // framework.
    if (argc >= 2 && strcmp(argv[1], "/fm") == 0)
        return RunStandIn(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
