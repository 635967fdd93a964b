/*
 * Moves the drive settings between the sheet's m_settings and the controls. Slider positions count
 * units of kCacheUnit: a size is divided by it on loading, and a position is multiplied by it for
 * display. SetTexts must run before LoadSettings, since it supplies the slider range, the list
 * items and the size template. When the sheet is applied, OnApply checks the volume name, and the
 * base OnApply then calls OnOK, which stores and saves the values.
 */
#include "PrefDrivePage.h"

#include "AppFunctions.h"
#include "PrefPropertySheet.h"
#include "UIString.h"
#include "resource.h"

BEGIN_MESSAGE_MAP(CPrefDrivePage, CPropertyPage)
    ON_WM_HSCROLL()
END_MESSAGE_MAP()

CPrefDrivePage::CPrefDrivePage(CPrefPropertySheet* sheet)
    : CPropertyPage(IDD_PREF_DRIVE_PAGE), m_textsNotSet(TRUE), m_sheet(sheet)
{
}

CPrefDrivePage::~CPrefDrivePage()
{
}

void CPrefDrivePage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PREF_VOLUME_NAME, m_volumeName);
    DDX_Control(pDX, IDC_PREF_CACHE_SLIDER, m_cacheSlider);
    DDX_Control(pDX, IDC_PREF_CACHE_SIZE_TEXT, m_cacheSizeText);
    DDX_Control(pDX, IDC_PREF_VERIFY, m_verify);
    DDX_Control(pDX, IDC_PREF_LIMIT_USB, m_limitUsb);
    DDX_Control(pDX, IDC_PREF_COPY_RESTORE_ONLY, m_copyRestoreOnly);
}

BOOL CPrefDrivePage::PreTranslateMessage(MSG* msg)
{
    RelayPrefPageToolTip(m_toolTip, msg);
    return CPropertyPage::PreTranslateMessage(msg);
}

BOOL CPrefDrivePage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    SetTexts();
    LoadSettings();
    return TRUE;
}

void CPrefDrivePage::SetTexts()
{
    const PrefPageText texts[] = {
        {IDC_PREF_VOLUME_NAME_TITLE, "IDS_PREF_VOLUME_NAME_TITLE"},
        {IDC_PREF_CACHE_SIZE_TITLE, "IDS_PREF_CACHE_SIZE_TITLE"},
        {IDC_PREF_VERIFY_TITLE, "IDS_PREF_VERIFY_DATA_TITLE"},
        {IDC_PREF_LIMIT_USB, "IDS_PREF_LIMIT_USB_SPEED_BOTTON"},
        {IDC_PREF_COPY_RESTORE_ONLY, "IDS_PREF_COPY_RESTORE_ONLY_VERSION_BUTTON"},
        {IDC_PREF_VOLUME_NAME, "IDS_PREF_VOLUME_NAME_EDIT"},
        {IDC_PREF_CACHE_SLIDER, "IDS_PREF_CACHE_SIZE_SLIDER"},
        {IDC_PREF_VERIFY, "IDS_PREF_VERIFY_DATA_COMBOBOX"},
    };
    SetPrefPageTexts(this, m_toolTip, texts);
    m_verify.ResetContent();
    m_verify.AddString(LoadMapString("IDS_PREF_VERIFY_DATA_YES"));
    m_verify.AddString(LoadMapString("IDS_PREF_VERIFY_DATA_NO"));
    m_cacheSizeTemplate = LoadMapString("IDS_PREF_CACHE_SIZE_SIZE");
    // The range comes before any SetPos, because a slider clamps positions to its current range,
    // initially 0 to 100.
    m_cacheSlider.SetRange(CPreferenceSettings::kMinCachePosition, CPreferenceSettings::kMaxCachePosition);
    m_cacheSlider.SetLineSize(1);
    m_cacheSlider.SetPageSize(16);
    m_textsNotSet = FALSE;
}

void CPrefDrivePage::LoadSettings()
{
    const CPreferenceSettings& s = m_sheet->m_settings;
    m_volumeName.SetWindowText(s.volumeName);
    // Integer division drops a remainder, so a size between two steps appears as the lower one.
    m_cacheSlider.SetPos(s.cacheSize / CPreferenceSettings::kCacheUnit);
    // SetPos sends no WM_HSCROLL, so the text has to be refreshed explicitly.
    UpdateCacheSizeText();
    m_verify.SetCurSel(CPreferenceSettings::VerifyToItem(s.verifyData));
    m_limitUsb.SetCheck(s.limitUsbSpeed != 0 ? BST_CHECKED : BST_UNCHECKED);
    // Hiding alone would leave the button reachable through a mnemonic; disabling prevents that.
    // OnOK does not read it.
    m_copyRestoreOnly.EnableWindow(FALSE);
    m_copyRestoreOnly.ShowWindow(SW_HIDE);
}

void CPrefDrivePage::UpdateCacheSizeText()
{
    // Filling a copy keeps the placeholder in the template for the next update. The cast widens
    // the position before the multiplication, so a large size cannot overflow an int.
    CString text = m_cacheSizeTemplate;
    ReplacePlaceholder(text, "--CACHE SIZE--",
                       FormatSizeText((__int64)m_cacheSlider.GetPos() * CPreferenceSettings::kCacheUnit, -1), FALSE);
    m_cacheSizeText.SetWindowText(text);
}

void CPrefDrivePage::OnHScroll(UINT, UINT, CScrollBar*)
{
    // The position argument is meaningful just for thumb dragging, while arrow and page steps
    // arrive here too, so the text is built from GetPos.
    UpdateCacheSizeText();
}

void CPrefDrivePage::ResetToDefault()
{
    const CPreferenceSettings defaults;
    m_volumeName.SetWindowText(defaults.volumeName);
    m_cacheSlider.SetPos(CPreferenceSettings::kDefaultCachePosition);
    UpdateCacheSizeText();
    m_verify.SetCurSel(CPreferenceSettings::VerifyToItem(defaults.verifyData));
    m_limitUsb.SetCheck(BST_UNCHECKED);
}

BOOL CPrefDrivePage::ValidateVolumeName()
{
    CString name;
    m_volumeName.GetWindowText(name);
    const char* problem = CPreferenceSettings::CheckVolumeName(name);
    if (problem == NULL)
        return TRUE;
    // The page is brought forward first, because the edit cannot take the focus while its page is
    // hidden.
    m_sheet->SetActivePage(this);
    GotoDlgCtrl(&m_volumeName);
    m_volumeName.SetSel(0, -1);
    MessageBoxByKey(problem, NULL, MB_OK | MB_ICONEXCLAMATION, 0);
    return FALSE;
}

BOOL CPrefDrivePage::OnApply()
{
    if (!ValidateVolumeName())
        return FALSE;
    return CPropertyPage::OnApply();
}

void CPrefDrivePage::OnOK()
{
    CPreferenceSettings& s = m_sheet->m_settings;
    m_volumeName.GetWindowText(s.volumeName);
    s.cacheSize = CPreferenceSettings::PositionToCacheSize(m_cacheSlider.GetPos());
    s.verifyData = CPreferenceSettings::ItemToVerify(m_verify.GetCurSel());
    s.limitUsbSpeed = m_limitUsb.GetCheck() == BST_CHECKED ? 1 : 0;
    s.Save();
    CPropertyPage::OnOK();
}
