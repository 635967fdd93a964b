// The recorder identification choice of the start-up, run with the staged resource library:
// it shows the saved choice, OK takes the checked button and Cancel keeps the saved value.
#include <gtest/gtest.h>

#include <afxwin.h>

#include "resource.h"
#include "DialogDriver.h"
#include "IdSelectDlg.h"
#include "PlenarAppTestSupport.h"

TEST(IdSelectDlg, ShowsTheSavedChoiceAndOnlyOkChangesIt)
{
    // Mapped as a data file, the library offers its dialog template without running any of its
    // code. The dialog finds the template through the resource handle set below, so the old handle
    // is kept and put back at the end.
    HMODULE hLibrary = ::LoadLibraryEx(StageFolder() + _T("\\ResOpal.dll"), NULL, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(hLibrary != NULL);
    HINSTANCE hOld = AfxGetResourceHandle();
    AfxSetResourceHandle(hLibrary);
    const struct {
        BOOL bSaved;
        int nClick;
        int nButton;
        BOOL bExpected;
    } cases[] = {
        {FALSE, IDC_ID_SELECT_ADDRESS, IDOK, TRUE},
        {TRUE, IDC_ID_SELECT_LETTER, IDOK, FALSE},
        {TRUE, 0, IDOK, TRUE},
        {FALSE, IDC_ID_SELECT_ADDRESS, IDCANCEL, FALSE},
        {TRUE, IDC_ID_SELECT_LETTER, IDCANCEL, TRUE},
    };
    for (const auto& c : cases) {
        CIdSelectDlg dlg;
        dlg.m_bUseIdSelect = c.bSaved;
        // Starts as BST_UNCHECKED, so the check after DoModal also fails when the step that reads
        // the button did not get that far.
        UINT nShownChecked = 0;
        // Both steps are handed over before DoModal, because that call returns only once the click
        // posted by the second step has ended the dialog.
        DialogDriver driver;
        driver.Step([&] { Screenshot(FindThreadDialog("Recorder Identification"), "plenar_id_select"); });
        driver.Step([&] {
            HWND hDialog = FindThreadDialog("Recorder Identification");
            ASSERT_TRUE(hDialog != NULL);
            nShownChecked = ::IsDlgButtonChecked(hDialog, c.bSaved ? IDC_ID_SELECT_ADDRESS : IDC_ID_SELECT_LETTER);
            // A zero click leaves the saved choice checked, so the third case expects OK to store
            // TRUE again.
            if (c.nClick != 0)
                ::CheckRadioButton(hDialog, IDC_ID_SELECT_LETTER, IDC_ID_SELECT_ADDRESS, c.nClick);
            PostClick(hDialog, c.nButton);
        });
        EXPECT_EQ(c.nButton, dlg.DoModal());
        EXPECT_EQ(BST_CHECKED, nShownChecked) << "saved " << c.bSaved;
        EXPECT_EQ(c.bExpected, dlg.m_bUseIdSelect) << "saved " << c.bSaved << " click " << c.nClick << " button " << c.nButton;
    }
    AfxSetResourceHandle(hOld);
    ::FreeLibrary(hLibrary);
}
