/*
 * Lists drives in an extended combo box whose items hold only a pointer to a heap record. AddDrive
 * creates the record and hands it to the control, OnGetDispInfo reads it when text or image is
 * needed, and OnDeleteItem frees it. The control handles its own notifications by reflection and
 * tells its parent of a selection change with a message of its own.
 */
#include "DriveComboBox.h"

#include <shellapi.h>

CDriveComboBox::~CDriveComboBox()
{
    m_images.DeleteImageList();
}

BEGIN_MESSAGE_MAP(CDriveComboBox, CWnd)
    ON_NOTIFY_REFLECT(CBEN_GETDISPINFOA, OnGetDispInfo)
    ON_NOTIFY_REFLECT(CBEN_DELETEITEM, OnDeleteItem)
    ON_CONTROL_REFLECT(CBN_SELCHANGE, OnSelChange)
END_MESSAGE_MAP()

CString CDriveComboBox::DriveText(int nDrive)
{
    if (nDrive < 1 || nDrive > 26)
        return CString();
    CString text;
    // 64 is the code before 'A', so 1 gives "A:\" and 26 gives "Z:\".
    text.Format("%c:\\", (char)(64 + nDrive));
    return text;
}

void CDriveComboBox::PreSubclassWindow()
{
    CWnd::PreSubclassWindow();
    // Creates the list only once, even if the object is attached to a window again. The control
    // merely refers to it; this object deletes it.
    if (m_images.GetSafeHandle() == NULL)
        m_images.Create(16, 16, ILC_MASK | ILC_COLORDDB, 0, 4);
    SendMessage(CBEM_SETIMAGELIST, 0, (LPARAM)m_images.GetSafeHandle());
}

int CDriveComboBox::AddDrive(int nDrive)
{
    if (nDrive < 1 || nDrive > 26)
        return -1;
    SHFILEINFOA info = {};
    if (SHGetFileInfoA(DriveText(nDrive), 0, &info, sizeof(info), SHGFI_ICON | SHGFI_SMALLICON) == 0)
        return -1;
    // The image list keeps its own copy of the icon, so the icon received from the shell must be
    // destroyed here.
    int nImage = info.hIcon != NULL ? m_images.Add(info.hIcon) : -1;
    if (info.hIcon != NULL)
        DestroyIcon(info.hIcon);
    DriveItem* pItem = new (std::nothrow) DriveItem{nDrive, nImage};
    if (pItem == NULL)
        return -1;
    COMBOBOXEXITEMA item = {};
    item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_LPARAM;
    // -1 appends the item at the end.
    item.iItem = -1;
    item.pszText = LPSTR_TEXTCALLBACKA;
    item.iImage = I_IMAGECALLBACK;
    item.iSelectedImage = I_IMAGECALLBACK;
    item.lParam = (LPARAM)pItem;
    int nIndex = (int)SendMessage(CBEM_INSERTITEMA, 0, (LPARAM)&item);
    // The control did not take the record over, so no delete notification will free it.
    if (nIndex < 0)
        delete pItem;
    return nIndex;
}

CDriveComboBox::DriveItem* CDriveComboBox::ItemData(int nIndex) const
{
    COMBOBOXEXITEMA item = {};
    item.mask = CBEIF_LPARAM;
    item.iItem = nIndex;
    if (!SendMessage(CBEM_GETITEMA, 0, (LPARAM)&item))
        return NULL;
    return (DriveItem*)item.lParam;
}

int CDriveComboBox::FindDrive(int nDrive) const
{
    int nCount = (int)SendMessage(CB_GETCOUNT);
    for (int i = 0; i < nCount; ++i) {
        DriveItem* pItem = ItemData(i);
        if (pItem != NULL && pItem->nDrive == nDrive)
            return i;
    }
    return -1;
}

// CB_SETCURSEL raises no CBN_SELCHANGE, so the parent is not told of a selection made here.
BOOL CDriveComboBox::SelectDrive(int nDrive)
{
    int nIndex = FindDrive(nDrive);
    if (nIndex < 0)
        return FALSE;
    SendMessage(CB_SETCURSEL, nIndex);
    return TRUE;
}

int CDriveComboBox::GetSelectedDrive() const
{
    int nIndex = (int)SendMessage(CB_GETCURSEL);
    DriveItem* pItem = nIndex >= 0 ? ItemData(nIndex) : NULL;
    return pItem != NULL ? pItem->nDrive : 0;
}

void CDriveComboBox::OnGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult)
{
    NMCOMBOBOXEXA* pInfo = (NMCOMBOBOXEXA*)pNMHDR;
    const DriveItem* pItem = (const DriveItem*)pInfo->ceItem.lParam;
    if (pItem != NULL) {
        // The mask says which fields are wanted; lstrcpynA cuts the text to the buffer and ends it
        // with a zero.
        if ((pInfo->ceItem.mask & CBEIF_TEXT) && pInfo->ceItem.pszText != NULL && pInfo->ceItem.cchTextMax > 0)
            lstrcpynA(pInfo->ceItem.pszText, DriveText(pItem->nDrive), pInfo->ceItem.cchTextMax);
        if (pInfo->ceItem.mask & CBEIF_IMAGE)
            pInfo->ceItem.iImage = pItem->nImage;
        if (pInfo->ceItem.mask & CBEIF_SELECTEDIMAGE)
            pInfo->ceItem.iSelectedImage = pItem->nImage;
    }
    *pResult = 0;
}

void CDriveComboBox::OnDeleteItem(NMHDR* pNMHDR, LRESULT* pResult)
{
    NMCOMBOBOXEXA* pInfo = (NMCOMBOBOXEXA*)pNMHDR;
    // Releases the record that AddDrive allocated for this item.
    delete (DriveItem*)pInfo->ceItem.lParam;
    *pResult = 0;
}

void CDriveComboBox::OnSelChange()
{
    CWnd* pParent = GetParent();
    if (pParent != NULL)
        pParent->SendMessage(WM_DRIVE_CHANGED, 1, 0);
}
