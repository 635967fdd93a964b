#include <afxwin.h>
#include <gtest/gtest.h>

// The application object gives the views their resources and message loop.
class CLayoutViewsTestApp : public CWinApp
{
public:
    CLayoutViewsTestApp() : CWinApp("Layout Views Tests") {}
};

CLayoutViewsTestApp theTestApp;

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    AfxInitCommonControls();
    return RUN_ALL_TESTS();
}
