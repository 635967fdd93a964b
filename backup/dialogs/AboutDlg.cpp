/*
 * Fills the about dialog and reacts to clicks in it. OnInitDialog lets the base class set up first
 * and then runs InitializeTexts, which in one pass sets the picture, the texts, the legal lines
 * and the link. The static helpers build the product line, the engine's module list and the path
 * of the Shift picture without needing a window. Both click handlers end in OnLinkClicked, which
 * opens the text that InitializeTexts left in m_linkText.
 */
#include "AboutDlg.h"

#include <shellapi.h>

#include "AboutPictures.h"
#include "AppFunctions.h"
#include "FileSystem.h"
#include "PictureFiles.h"
#include "OvEngineClass.h"
#include "SingletonClass.h"
#include "UILanguage.h"
#include "StringFunctions.h"
#include "UIString.h"
#include "VersionResource.h"
#include "EraseAroundChildren.h"
#include "resource.h"

namespace
{
// Both signatures must be kept in step with the engine's exports by hand, since the lookup by name
// yields an untyped pointer. The callers count the index up from 0 and take a return of 0 as the
// end of the list.
typedef int(OVAPI* DllVersionProc)(int index, char* name, char* version);
typedef int(OVAPI* DllCopyrightProc)(int index, char* notice);

// The numbered pictures shown while Shift is held: "<stem><n>.jpg" from 1 upward.
const char* const kShiftPictureStems[2] = {"AboutPicture", "AboutTeamPicture"};
}

BEGIN_MESSAGE_MAP(CAboutDlg, CAutosizingDialog)
    ON_WM_ERASEBKGND()
    ON_STN_CLICKED(IDC_ABOUT_PICTURE, OnPictureClicked)
    ON_BN_CLICKED(IDC_ABOUT_LINK, OnLinkClicked)
END_MESSAGE_MAP()

CAboutDlg::CAboutDlg() : CAutosizingDialog(IDD_ABOUTBOX, NULL, 0, FALSE, NULL)
{
}

CAboutDlg::~CAboutDlg()
{
}

CString CAboutDlg::GetApplicationLine()
{
    return ReadProgramVersionValue("ProductName") + " " + ReadProgramVersionValue("ProductVersion");
}

CString CAboutDlg::GetEngineInformation()
{
    CString text;
    DllVersionProc version = reinterpret_cast<DllVersionProc>(
        reinterpret_cast<void*>(OvEngineClass::GetEngineProc("OveGetDLLVersion2")));
    // An export that is not found leaves the pointer NULL and only its own part of the text empty.
    for (int index = 0; version != NULL; ++index) {
        char name[32] = "";
        char number[32] = "";
        if (version(index, name, number) == 0)
            break;
        // Ends both texts inside their buffers even if all 32 characters were filled.
        name[31] = number[31] = 0;
        text += CString(name) + " " + number + "\r\n";
    }
    DllCopyrightProc copyright = reinterpret_cast<DllCopyrightProc>(
        reinterpret_cast<void*>(OvEngineClass::GetEngineProc("OveGetDLLCopyright")));
    for (int index = 0; copyright != NULL; ++index) {
        char notice[250] = "";
        if (copyright(index, notice) == 0)
            break;
        notice[249] = 0;
        // The last module line already ends in a break, so this one puts a blank line before the
        // first notice.
        text += "\r\n" + NormalizeLineBreaks(notice);
    }
    return text;
}

CString CAboutDlg::ChooseShiftPicture(int randomValue)
{
    const AboutPictureSeries series(kShiftPictureStems[0], kShiftPictureStems[1]);
    // Scales the random value to a picture number counted from 1: with 8 pictures, 0 gives 1, and
    // 16384 gives about 4.0001 + 1, cut to 5.
    return series.PathOf((int)((double)randomValue / 32767.0 * series.Count() + 1));
}

BOOL CAboutDlg::OnInitDialog()
{
    CAutosizingDialog::OnInitDialog();
    InitializeTexts();
    InitializeControls();
    return TRUE;
}

void CAboutDlg::InitializeTexts()
{
    CWnd* picture = GetDlgItem(IDC_ABOUT_PICTURE);
    if (picture != NULL) {
        CRect area;
        picture->GetWindowRect(&area);
        ScreenToClient(&area);
        // The static type is a number in the low style bits, so the old one is cleared before
        // SS_BITMAP is set. The mask does not touch SS_NOTIFY, which the control needs to report
        // clicks to OnPictureClicked.
        picture->ModifyStyle(SS_TYPEMASK, SS_BITMAP);
        // The control does not take over the bitmap, so a member keeps it alive as long as the
        // dialog.
        if (m_fallbackBitmap.LoadBitmap(IDB_ABOUT_PICTURE))
            picture->SendMessage(STM_SETIMAGE, IMAGE_BITMAP, (LPARAM)m_fallbackBitmap.GetSafeHandle());
        // The bitmap style sizes the control to the bitmap: the picture area stays as laid out.
        picture->MoveWindow(&area);
        // The sign bit of the key state is set while the key is down.
        const BOOL shift = ::GetKeyState(VK_SHIFT) < 0;
        ShowAboutPicture(picture, m_pictureBitmap, shift ? ChooseShiftPicture(rand()) : CString());
    }

    SetWindowText(LoadMapString("IDS_ABOUTBOX_WINDOW_TITLE"));
    SetDlgItemText(IDOK, LoadMapString("IDS_ABOUTBOX_OK_BUTTON"));
    SetDlgItemText(IDC_ABOUT_ENGINE_TITLE, LoadMapString("IDS_ABOUTBOX_OVENGINE_INFO_TITLE"));
    SetDlgItemText(IDC_ABOUT_APPLICATION, GetApplicationLine());

    const UINT legalIds[3] = {IDC_ABOUT_LEGAL1, IDC_ABOUT_LEGAL2, IDC_ABOUT_LEGAL3};
    const UINT legalStrings[3] = {IDS_LEGAL_LINE1, IDS_LEGAL_LINE2, IDS_LEGAL_LINE3};
    for (int i = 0; i < 3; ++i) {
        CString line;
        line.LoadString(legalStrings[i]);
        SetDlgItemText(legalIds[i], line);
    }

    CString language = LoadMapString("IDS_ABOUTBOX_RESOURCE_INFORMATION_TITLE");
    SingletonClass* context = SingletonClass::GetInstance();
    if (context != NULL && context->m_languageFolderNames.GetSize() > 0)
        language += GetLanguageDisplayName(context->m_languageFolderNames[0]);
    CString version;
    // The version is optional: a value of 1.2 adds " (1.2)", while a missing or empty one adds no
    // brackets.
    if (context != NULL && context->m_stringMap.Lookup("version", version) && !version.IsEmpty())
        language += " (" + version + ")";
    SetDlgItemText(IDC_ABOUT_LANGUAGE, language);

    SetDlgItemText(IDC_ABOUT_ENGINE_INFO, GetEngineInformation());

    m_linkText = LoadMapString("IDS_ABOUTBOX_URL");
    CWnd* link = GetDlgItem(IDC_ABOUT_LINK);
    if (link != NULL) {
        link->SetWindowText(m_linkText.GetString());
        link->EnableWindow(!m_linkText.GetString().IsEmpty());
        // Without a link the flat button would show as an empty box.
        link->ShowWindow(m_linkText.GetString().IsEmpty() ? SW_HIDE : SW_SHOW);
    }
}

void CAboutDlg::OnPictureClicked()
{
    OnLinkClicked();
}

void CAboutDlg::OnLinkClicked()
{
    // The picture can still be clicked when the link button is hidden, so an empty link has to be
    // caught here.
    if (!m_linkText.GetString().IsEmpty())
        ::ShellExecuteA(m_hWnd, "open", m_linkText.GetString(), NULL, NULL, SW_SHOWNORMAL);
}

BOOL CAboutDlg::OnEraseBkgnd(CDC* pDC)
{
    // Has to be a named local: it lives until the base class has finished erasing.
    CExcludeClipForChildClass clip(this, pDC);
    return CAutosizingDialog::OnEraseBkgnd(pDC);
}
