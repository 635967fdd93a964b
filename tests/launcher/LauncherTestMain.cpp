// Test program of the launcher. Copies of it under other names play the programs that the
// launcher starts.
#include <gtest/gtest.h>

#include "LauncherTestSupport.h"

TestLauncherApp theTestApp;

TestLauncherApp& GetTestApp()
{
    return theTestApp;
}

int main(int argc, char** argv)
{
    int exitCode = 0;
    if (RunAsStandIn(exitCode))
        return exitCode;
    ::testing::InitGoogleTest(&argc, argv);
    HMODULE library = ::LoadLibraryA(FindResourceLibrary());
    if (library == NULL) {
        fprintf(stderr, "The resource library %s is missing.\n", (const char*)FindResourceLibrary());
        return 2;
    }
    AfxSetResourceHandle(library);
    theTestApp.SetRegistryKey("Orven Tests");
    theTestApp.m_edition = kEditionFirst;
    AfxInitCommonControls();
    return RUN_ALL_TESTS();
}
