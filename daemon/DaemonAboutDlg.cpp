/*
 * Fills the daemon's About dialog and opens the product link. Opening the dialog sets the picture,
 * the version line, the legal lines, the language line and the link text in one pass. The link
 * text is kept in a member that both click handlers use, so an empty one hides the link button and
 * also makes a click on the picture do nothing. Holding Shift while the dialog opens selects a
 * picture from two numbered series instead of the default.
 */
#include "DaemonAboutDlg.h"

#include <shellapi.h>

#include "AboutPictures.h"
#include "DaemonApp.h"
#include "FileSystem.h"
#include "PictureFiles.h"
#include "ResourceFiles.h"
#include "SingletonClass.h"
#include "UILanguage.h"
#include "UIString.h"
#include "VersionResource.h"
#include "resource.h"

BEGIN_MESSAGE_MAP(CDaemonAboutDlg, CAutosizingDialog)
    ON_BN_CLICKED(IDC_DAEMON_ABOUT_PICTURE, OnPictureClicked)
    ON_BN_CLICKED(IDC_DAEMON_ABOUT_LINK, OnLinkClicked)
END_MESSAGE_MAP()

namespace
{
const char* const kShiftPictureStems[2] = { "Vandrel", "Ostrick" };
}

CString CDaemonAboutDlg::ChooseShiftPicture(int randomValue)
{
    const AboutPictureSeries series(kShiftPictureStems[0], kShiftPictureStems[1]);
    const int total = series.Count();
    const float factor = 32769.0f / 1073741824.0f;  // nearest single to 1/32767
    // Scales a random value of 0 to 32767 to a picture number that starts at 1. With 10 pictures,
    // 0 gives 1, and 20000 gives 0.6104 * 10 + 1 = 7.1, cut to 7.
    return series.PathOf((int)(randomValue * factor * total + 1));
}

CDaemonAboutDlg::CDaemonAboutDlg(CWnd* parent)
    : CAutosizingDialog(IDD_DAEMON_ABOUTBOX, parent, 0, FALSE, NULL)
{
}

CDaemonAboutDlg::~CDaemonAboutDlg()
{
}

BOOL CDaemonAboutDlg::OnInitDialog()
{
    CAutosizingDialog::OnInitDialog();
    InitializeTexts();
    InitializeControls();
    return TRUE;
}

CString CDaemonAboutDlg::GetProductLine()
{
    CString line;
    const char* names[] = { "ProductName", "ProductVersion" };
    for (const char* name : names) {
        const CString value = ReadProgramVersionValue(name);
        // An absent value is left out together with its blank, so a lone name or version has no
        // stray space.
        if (value.IsEmpty())
            continue;
        if (!line.IsEmpty())
            line += " ";
        line += value;
    }
    return line;
}

void CDaemonAboutDlg::InitializeTexts()
{
    CWnd* picture = GetDlgItem(IDC_DAEMON_ABOUT_PICTURE);
    if (picture != NULL) {
        CRect area;
        picture->GetWindowRect(&area);
        // MoveWindow takes a child's position in the parent's client coordinates, while
        // GetWindowRect gives screen coordinates.
        ScreenToClient(&area);
        picture->ModifyStyle(SS_TYPEMASK, SS_BITMAP);
        // The control only borrows the bitmap handle, so the bitmap lives in a member that lasts
        // as long as the dialog.
        if (m_defaultBitmap.LoadBitmap(IDB_DAEMON_ABOUT_PICTURE))
            picture->SendMessage(STM_SETIMAGE, IMAGE_BITMAP, (LPARAM)(HBITMAP)m_defaultBitmap.GetSafeHandle());
        // The bitmap style sizes the control to the bitmap: the picture area stays as laid out.
        picture->MoveWindow(&area);
        // GetKeyState sets the high bit while the key is down, which makes the SHORT negative.
        // Without Shift an empty path is passed on.
        const BOOL shift = ::GetKeyState(VK_SHIFT) < 0;
        ShowAboutPicture(picture, m_pictureBitmap, shift ? ChooseShiftPicture(rand()) : CString());
    }
    SetWindowText(LoadMapString("IDS_ABOUTBOX_WINDOW_TITLE"));
    SetDlgItemText(IDOK, LoadMapString("IDS_ABOUTBOX_OK_BUTTON"));
    SetDlgItemText(IDC_DAEMON_ABOUT_APPLICATION, GetProductLine());
    const UINT lines[] = { IDS_DAEMON_LEGAL_LINE1, IDS_DAEMON_LEGAL_LINE2, IDS_DAEMON_LEGAL_LINE3 };
    const UINT items[] = { IDC_DAEMON_ABOUT_LEGAL1, IDC_DAEMON_ABOUT_LEGAL2, IDC_DAEMON_ABOUT_LEGAL3 };
    // The two arrays are paired by index, so a line added to one needs its control at the same
    // place in the other, and a new loop limit.
    for (int i = 0; i < 3; ++i) {
        CString text;
        text.LoadString(lines[i]);
        SetDlgItemText(items[i], text);
    }
    SingletonClass* context = SingletonClass::GetInstance();
    CString language;
    if (context != NULL && context->m_languageFolderNames.GetSize() > 0)
        language = GetLanguageDisplayName(context->m_languageFolderNames[0]);
    SetDlgItemText(IDC_DAEMON_ABOUT_RESOURCE,
                   LoadMapString("IDS_ABOUTBOX_RESOURCE_INFORMATION_TITLE") + language + " (" + LoadMapString("version") + ")");
    m_linkText = LoadMapString("IDS_ABOUTBOX_URL");
    if (m_linkText.GetString().IsEmpty()) {
        if (CWnd* link = GetDlgItem(IDC_DAEMON_ABOUT_LINK)) {
            link->EnableWindow(FALSE);
            link->ShowWindow(SW_HIDE);   // an empty flat button would show as an empty box
        }
    } else {
        SetDlgItemText(IDC_DAEMON_ABOUT_LINK, m_linkText.GetString());
    }
}

void CDaemonAboutDlg::OnPictureClicked()
{
    OnLinkClicked();
}

void CDaemonAboutDlg::OnLinkClicked()
{
    const CString link = m_linkText.GetString();
    if (!link.IsEmpty())
        ::ShellExecuteA(m_hWnd, "open", link, NULL, NULL, SW_SHOWNORMAL);
}
