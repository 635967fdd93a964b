#include <afxwin.h>
#include <gtest/gtest.h>

// The application object gives the views their resources and profile.
class CLayoutViewsTestApp : public CWinApp
{
public:
    CLayoutViewsTestApp() : CWinApp("Layout Views Tests") {}
    void UseTestRegistry() { SetRegistryKey("Orven Tests"); }
};

CLayoutViewsTestApp theTestApp;

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    AfxInitCommonControls();
    // Clipboard and drag and drop go through OLE.
    ::OleInitialize(NULL);
    theTestApp.UseTestRegistry();
    return RUN_ALL_TESTS();
}
