/*
 * Runs the tests with a CWinApp object in place, as MFC dialogs expect one.
 */
#include <afxwin.h>
#include <gtest/gtest.h>

class COptionsTestApp : public CWinApp
{
public:
    COptionsTestApp() : CWinApp("Options Tests") {}
};

COptionsTestApp theTestApp;

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    AfxInitCommonControls();
    return RUN_ALL_TESTS();
}
