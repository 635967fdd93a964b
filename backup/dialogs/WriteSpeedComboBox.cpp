/*
 * Fills the speed list and maps between a speed in tenths and a list position. FillWriteSpeeds
 * asks the object for its speeds, drops those IsListed refuses, labels the rest and appends the
 * maximum. It keeps the same values in a parallel array, from which ChooseIndex picks the
 * selection without touching the control. GetSelectedSpeed reads the choice back from the item
 * data.
 */
#include "WriteSpeedComboBox.h"

#include "DriveBaseClass.h"
#include "OvEngineClass.h"
#include "UIString.h"

namespace
{
// Speed rows: 0 CD-R, 1 CD-RW, 3 DVD-R, 4 DVD-RW, 5 DVD-R DL, 6 DVD+RW, 7 DVD+R, 8 DVD+R DL, 9 DVD-RAM.
const DWORD kEveryRowButDvdRam = 0x1FB;
const DWORD kDvdRamRow = 1u << 9;

// Joins the names of the set rows with "/".
CString JoinRows(const SpeedClass& entry, int first, const char* const* names, int count)
{
    CString text;
    for (int i = 0; i < count; ++i) {
        if (!entry.TestCapabilityBit(first + i))
            continue;
        if (!text.IsEmpty())
            text += "/";
        text += names[i];
    }
    return text;
}
}

BOOL CWriteSpeedComboBox::IsListed(const SpeedClass& entry)
{
    // An entry with no media rows at all still passes, through the second test.
    return (entry.m_dwMediaRows & kEveryRowButDvdRam) != 0 || (entry.m_dwMediaRows & kDvdRamRow) == 0;
}

CString CWriteSpeedComboBox::FormatSpeedLabel(const SpeedClass& entry)
{
    CString label;
    // 80 tenths become "X 8" and 160 "X16"; 24 is no whole speed and becomes "X 2.4".
    if (entry.m_nTenths % 10 == 0)
        label.Format("X%2d", entry.m_nTenths / 10);
    else
        label.Format("X% 2.1f", entry.m_nTenths * 0.1);
    label += "(";
    static const char* const kCdNames[] = {"R", "RW"};
    const CString cd = JoinRows(entry, 0, kCdNames, 2);
    if (!cd.IsEmpty())
        label += "CD-" + cd;
    static const char* const kDashNames[] = {"R", "RW", "R DL"};
    static const char* const kPlusNames[] = {"+RW", "+R", "+R DL"};
    const CString dash = JoinRows(entry, 3, kDashNames, 3);
    const CString plus = JoinRows(entry, 6, kPlusNames, 3);
    if (!dash.IsEmpty() || !plus.IsEmpty()) {
        if (!cd.IsEmpty())
            label += "/";
        label += "DVD";
        // Without dash kinds the plus names follow directly: rows 6 and 7 give "DVD+RW/+R".
        if (!dash.IsEmpty())
            label += "-" + dash;
        if (!plus.IsEmpty()) {
            if (!dash.IsEmpty())
                label += "/";
            label += plus;
        }
    }
    label += ")";
    return label;
}

int CWriteSpeedComboBox::ChooseIndex(const CArray<int, int>& data, int speedTenths, BOOL protectionChecked)
{
    const int count = static_cast<int>(data.GetSize());
    if (count == 0)
        return -1;
    // A speed of 0 takes the maximum when protection is checked, otherwise the slowest item.
    if (speedTenths == 0)
        return protectionChecked ? count - 1 : 0;
    // Finds the fastest item not above the wanted speed: with 40, 80, 160 and the maximum, 100
    // stops at 160 and gives index 1. As the search starts at 1, a speed below the slowest, such
    // as 20, gives index 0.
    for (int i = 1; i < count; ++i) {
        if (data[i] > speedTenths)
            return i - 1;
    }
    return count - 1;
}

void CWriteSpeedComboBox::FillWriteSpeeds(DriveBaseClass* object, int speedTenths, BOOL protectionChecked,
                                          BOOL limitUsb)
{
    OV_ENGINE(CdrSetNoUsbLimit)(limitUsb ? FALSE : TRUE);
    SpeedArray speeds;
    if (object != NULL)
        object->GetWriteSpeeds(speeds, FALSE);
    ResetContent();
    CArray<int, int> data;
    for (INT_PTR i = 0; i < speeds.GetSize(); ++i) {
        if (!IsListed(speeds[i]))
            continue;
        const int index = AddString(FormatSpeedLabel(speeds[i]));
        SetItemData(index, static_cast<DWORD_PTR>(speeds[i].m_nTenths));
        data.Add(speeds[i].m_nTenths);
    }
    CString maximum;
    GetUIString(maximum, 0, "IDS_SELECT_DRIVE_DIALOG_DRIVE_SELECT_SPEED_MAX");
    // Added even when the object is NULL, so the list has at least this one item to select.
    const int last = AddString(maximum);
    SetItemData(last, static_cast<DWORD_PTR>(kMaximumSpeedTenths));
    data.Add(kMaximumSpeedTenths);
    // The chosen index is valid for the control only while AddString appends; a sorting list would
    // order its items differently from the array.
    SetCurSel(ChooseIndex(data, speedTenths, protectionChecked));
}

int CWriteSpeedComboBox::GetSelectedSpeed() const
{
    const int index = GetCurSel();
    if (index < 0)
        return kMaximumSpeedTenths;
    return static_cast<int>(GetItemData(index));
}
