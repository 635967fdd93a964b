#pragma once
#include <afxwin.h>

#include "SpeedClass.h"

class DriveBaseClass;

// The write-speed list of the recorder selection dialog: one item per speed the recorder (or its
// loaded medium) offers, with the kinds of media it is offered for, and the maximum last. Each
// item's data is the speed in tenths; the maximum's is kMaximumSpeedTenths.
class CWriteSpeedComboBox : public CComboBox
{
public:
    CWriteSpeedComboBox() {}
    virtual ~CWriteSpeedComboBox() {}

    // Refills the list from the object's speeds and selects the entry for 'speedTenths'.
    void FillWriteSpeeds(DriveBaseClass* object, int speedTenths, BOOL protectionChecked, BOOL limitUsb);
    // The selected item's speed in tenths (the maximum when nothing is selected).
    int GetSelectedSpeed() const;

    // Speeds offered only for DVD-RAM are not listed.
    static BOOL IsListed(const SpeedClass& entry);
    // "X 8(CD-R/RW/DVD-R/+R)": the speed and the media kinds of its rows.
    static CString FormatSpeedLabel(const SpeedClass& entry);
    // The index to select among items with the given data, ascending, maximum last.
    static int ChooseIndex(const CArray<int, int>& data, int speedTenths, BOOL protectionChecked);
};
