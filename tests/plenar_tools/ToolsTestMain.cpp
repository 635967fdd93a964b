/*
 * Starts the test program as an MFC application, preparing GoogleTest, the common controls and its
 * own registry key before the tests run.
 */
#include <afxwin.h>
#include <gtest/gtest.h>

// The application object gives the dialogs their resources.
class CToolsTestApp : public CWinApp
{
public:
    CToolsTestApp() : CWinApp("Plenar Tools Tests") {}
    void UseTestRegistry() { SetRegistryKey("Orven Tests"); }
};

CToolsTestApp theTestApp;

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    AfxInitCommonControls();
    theTestApp.UseTestRegistry();
    return RUN_ALL_TESTS();
}
