// The about and licence dialogs, created without a modal loop so their controls can be read.
#include <gtest/gtest.h>

#include "AboutDlg.h"
#include "AppTestSupport.h"
#include "UILanguage.h"
#include "EulaDialog.h"
#include "SingletonClass.h"
#include "resource.h"

namespace
{
CString ItemText(CWnd& dialog, int id)
{
    CString text;
    dialog.GetDlgItemText(id, text);
    return text;
}

// Language folders of a fresh temporary root.
void UseLanguageFolders(const TempFolder& root)
{
    // The folder exists but is still empty, so a test decides which resource files can be found by
    // writing them there itself.
    CStringArray paths, names;
    paths.Add(root.m_path);
    names.Add("ENU");
    SetContextLanguages(paths, names);
}
}

TEST(AboutDialog, TextsAndLinkButton)
{
    TempFolder root("about");
    UseLanguageFolders(root);
    SetMapEntry("IDS_ABOUTBOX_WINDOW_TITLE", "About Test");
    SetMapEntry("IDS_ABOUTBOX_RESOURCE_INFORMATION_TITLE", "Language: ");
    SetMapEntry("version", "2.5");
    SetMapEntry("IDS_ABOUTBOX_URL", "");
    {
        // The dialog lives in an inner block so that it is gone before the string map is changed
        // for the second one.
        CAboutDlg dialog;
        ASSERT_TRUE(dialog.Create(IDD_ABOUTBOX, NULL));
        CString title;
        dialog.GetWindowText(title);
        EXPECT_STREQ("About Test", title);
        EXPECT_STREQ("Kelto Ferncastle 1.0.0.1", ItemText(dialog, IDC_ABOUT_APPLICATION));
        CString legal;
        legal.LoadString(IDS_LEGAL_LINE2);
        EXPECT_STREQ(legal, ItemText(dialog, IDC_ABOUT_LEGAL2));
        // The bracketed part is the "version" entry of the string map, not the program version
        // checked above.
        EXPECT_STREQ("Language: " + GetLanguageDisplayName("ENU") + " (2.5)", ItemText(dialog, IDC_ABOUT_LANGUAGE));
        EXPECT_FALSE(dialog.GetDlgItem(IDC_ABOUT_LINK)->IsWindowEnabled());
        // The style bit belongs to the button alone. IsWindowVisible would also depend on whether
        // the dialog itself is shown.
        EXPECT_EQ(0u, dialog.GetDlgItem(IDC_ABOUT_LINK)->GetStyle() & WS_VISIBLE);   // no empty box
        // The first focus goes to OK, not into the engine text (which would show it selected).
        EXPECT_EQ(IDOK, ::GetDlgCtrlID(::GetNextDlgTabItem(dialog.GetSafeHwnd(), NULL, FALSE)));
        // A dialog made with Create has no modal loop to end it, so its window is destroyed before
        // the C++ object goes out of scope.
        dialog.DestroyWindow();
    }
    // A map without the entry gives the key itself as the link text.
    SingletonClass* context = SingletonClass::GetInstance();
    context->m_stringMap.RemoveKey("IDS_ABOUTBOX_URL");
    {
        CAboutDlg dialog;
        ASSERT_TRUE(dialog.Create(IDD_ABOUTBOX, NULL));
        EXPECT_TRUE(dialog.GetDlgItem(IDC_ABOUT_LINK)->IsWindowEnabled());
        EXPECT_NE(0u, dialog.GetDlgItem(IDC_ABOUT_LINK)->GetStyle() & WS_VISIBLE);
        EXPECT_STREQ("IDS_ABOUTBOX_URL", ItemText(dialog, IDC_ABOUT_LINK));
        dialog.DestroyWindow();
    }
    // The map belongs to the whole process, so this entry is taken out again for the tests that
    // follow.
    context->m_stringMap.RemoveKey("version");
}

// The argument runs from 0 to 32767 and is spread evenly over the pictures found. With two of them
// the change lies in the middle: 16383 * 2 / 32768 is 0 and gives the first, 16384 * 2 / 32768 is
// 1 and gives the second.
TEST(AboutDialog, ShiftPictureComesFromTheNumberedFiles)
{
    TempFolder root("pictures");
    UseLanguageFolders(root);
    // With no picture file there is nothing to choose from, and the result is an empty path.
    EXPECT_STREQ("", CAboutDlg::ChooseShiftPicture(0));
    WriteTextFile(root.Path("AboutTeamPicture1.jpg"), "x");
    WriteTextFile(root.Path("AboutTeamPicture2.jpg"), "x");
    WriteTextFile(root.Path("AboutTeamPicture4.jpg"), "x");   // after a gap: not counted
    EXPECT_STREQ(root.Path("AboutTeamPicture1.jpg"), CAboutDlg::ChooseShiftPicture(0));
    EXPECT_STREQ(root.Path("AboutTeamPicture1.jpg"), CAboutDlg::ChooseShiftPicture(16383));
    EXPECT_STREQ(root.Path("AboutTeamPicture2.jpg"), CAboutDlg::ChooseShiftPicture(16384));
    EXPECT_STREQ(root.Path("AboutTeamPicture2.jpg"), CAboutDlg::ChooseShiftPicture(32767));
    // This picture is placed before the team pictures: the lowest argument now gives it, while the
    // highest still gives the last team picture.
    WriteTextFile(root.Path("AboutPicture1.jpg"), "x");
    EXPECT_STREQ(root.Path("AboutPicture1.jpg"), CAboutDlg::ChooseShiftPicture(0));
    EXPECT_STREQ(root.Path("AboutTeamPicture2.jpg"), CAboutDlg::ChooseShiftPicture(32767));
}

TEST(LicenceDialog, ShowsTheAgreementAndGrowsWithTheWindow)
{
    TempFolder root("licence");
    WriteTextFile(root.Path("Eula.txt"), "First line\r\nSecond line");
    // The entry has two line-feed fields, and only the first becomes the label of the button.
    SetMapEntry("IDS_EULA_DIALOG_ACCEPT_BUTTON", "I &Accept\nAccept and start");
    CEulaDialog dialog(root.Path("Eula.txt"), NULL);
    ASSERT_TRUE(dialog.Create(IDD_EULA_DIALOG, NULL));
    EXPECT_STREQ("First line\r\nSecond line", ItemText(dialog, IDC_EULA_TEXT));
    EXPECT_STREQ("I &Accept", ItemText(dialog, IDOK));

    CRect text, accept, refuse, client;
    dialog.GetDlgItem(IDC_EULA_TEXT)->GetWindowRect(&text);
    CRect window;
    dialog.GetWindowRect(&window);
    // SWP_NOMOVE makes the two zeros meaningless, so only the size changes. The text box must take
    // up the whole growth, 100 wide and 60 high.
    dialog.SetWindowPos(NULL, 0, 0, window.Width() + 100, window.Height() + 60, SWP_NOMOVE | SWP_NOZORDER);
    CRect grown;
    dialog.GetDlgItem(IDC_EULA_TEXT)->GetWindowRect(&grown);
    EXPECT_EQ(text.Width() + 100, grown.Width());
    EXPECT_EQ(text.Height() + 60, grown.Height());
    dialog.GetClientRect(&client);
    dialog.GetDlgItem(IDOK)->GetWindowRect(&accept);
    dialog.GetDlgItem(IDCANCEL)->GetWindowRect(&refuse);
    // GetWindowRect gives screen coordinates, which have to be converted before they can be
    // compared with the client area.
    dialog.ScreenToClient(&accept);
    dialog.ScreenToClient(&refuse);
    // The two buttons stay centred together and keep their distance to the bottom.
    EXPECT_NEAR(client.Width() / 2, (accept.left + refuse.right) / 2, 2);
    dialog.DestroyWindow();
}
