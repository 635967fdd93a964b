/*
 * Runs the tests with an MFC application object alive and with common controls and COM set up
 * first, then returns their result.
 */
#include <afxwin.h>
#include <gtest/gtest.h>
#include <objbase.h>

// The application object gives the controls their resources.
class CShellTestApp : public CWinApp
{
public:
    CShellTestApp() : CWinApp("Plenar Shell Tests") {}
};

CShellTestApp theTestApp;

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    AfxInitCommonControls();
    CoInitialize(NULL);
    int nResult = RUN_ALL_TESTS();
    CoUninitialize();
    return nResult;
}
