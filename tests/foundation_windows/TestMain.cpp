#include <afxwin.h>
#include <gtest/gtest.h>
#include "SingletonClass.h"

// The application object gives the window classes their profile (registry) and resources.
class CFoundationWindowsTestApp : public CWinApp
{
public:
    CFoundationWindowsTestApp() : CWinApp("Foundation Windows Tests") {}
    void UseTestRegistry() { SetRegistryKey("Orven Tests"); }
};

CFoundationWindowsTestApp theTestApp;

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    theTestApp.UseTestRegistry();
    AfxInitCommonControls();
    SingletonClass::GetInstance();
    const int result = RUN_ALL_TESTS();
    SingletonClass::DestroyInstance();
    return result;
}
