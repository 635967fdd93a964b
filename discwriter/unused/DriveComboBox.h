// A drive list with the drives' small system icons, on the extended combo box. Each item
// carries its drive's record; the text and image are supplied when the control asks.
// A selection change sends WM_USER + 1 (wParam 1) to the parent.
#pragma once

#include <afxwin.h>
#include <afxcmn.h>

class CDriveComboBox : public CWnd
{
public:
    enum { WM_DRIVE_CHANGED = WM_USER + 1 };

    CDriveComboBox() {}
    virtual ~CDriveComboBox();

    // nDrive 1 is A: to 26 Z:; the new item's index, or -1.
    int AddDrive(int nDrive);
    BOOL SelectDrive(int nDrive);
    // The selected item's drive, 0 when none.
    int GetSelectedDrive() const;
    // "A:\" for 1, "" outside 1-26.
    static CString DriveText(int nDrive);

protected:
    struct DriveItem
    {
        int nDrive;
        int nImage;
    };

    virtual void PreSubclassWindow() override;
    afx_msg void OnGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnDeleteItem(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnSelChange();

    int FindDrive(int nDrive) const;
    DriveItem* ItemData(int nIndex) const;

    CImageList m_images;

    DECLARE_MESSAGE_MAP()
};
