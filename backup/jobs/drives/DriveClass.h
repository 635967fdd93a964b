#pragma once

#include <afx.h>

#include "DriveBaseClass.h"
#include "OvEngine.h"
#include "TemporaryMemoryClass.h"

// One recorder the engine found: its record from the search and, while selected, its handle.
// All recorders live in one process-wide drive list built at start-up.
class DriveClass : public DriveBaseClass
{
public:
    // The drive list: an owned array of recorders in the engine's order.
    class DriveListClass : public TemporaryMemoryClass<DriveClass**>
    {
    public:
        DriveListClass() {}
        virtual ~DriveListClass();
        int GetCount() const { return static_cast<int>(m_size / sizeof(DriveClass*)); }
        DriveClass* GetAt(int index) const;
        BOOL Append(DriveClass* drive);

    private:
        // The list owns its recorders; copies would delete them twice.
        DriveListClass(const DriveListClass&);
        DriveListClass& operator=(const DriveListClass&);
    };

    explicit DriveClass(const _tagOVERECORDERINFO& record);
    virtual ~DriveClass();

    // The process-wide list (absent until SearchRecorders).
    static void FreeDriveList();
    static int GetDriveCount();
    static DriveClass* FindDriveById(int driveNumber);
    static DriveClass* GetDriveAt(int index);
    static DriveListClass* GetDriveList();
    static void SetDriveList(DriveListClass* list);

    // Identity.
    int GetDriveNumber() const { return m_recorderInfo.nDriveNumber; }
    void GetVendorText(CString& text) const;
    void GetProductText(CString& text) const;
    void GetRevisionText(CString& text) const;
    void GetDisplayName(CString& name) const;
    BOOL IsDvdReader() const { return m_recorderInfo.dwDvdReader != 0; }

    // Selection and the tray lock.
    BOOL IsSelected() const { return m_hRecorder != OV_NO_RECORDER; }
    BOOL SelectRecorder();
    void DeselectRecorder();
    int PreventMediumRemoval(int lock, int value);

    // DriveBaseClass.
    virtual void Release();
    virtual BOOL CanWriteDiscAtOnce();
    virtual BOOL CanWriteIncrementally();
    virtual BOOL CanReadMultiBorder();
    virtual BOOL CanWriteMultiBorder();
    virtual BOOL CanRestrictedOverwrite();
    virtual BOOL CanWriteDvdRam();
    virtual BOOL CanTestWrite(const BOOL* pBufferUnderrun, int writeMode, int speedTenths);
    virtual BOOL HasBufferUnderrunProtection(const int* pTestWrite);
    virtual BOOL CanSwitchBufferUnderrunProtection(const int* pTestWrite);
    virtual void GetWriteSpeeds(SpeedArray& speeds, BOOL unlimited);

    // Supporting queries, also used for a loaded medium. Masks and bits are OvMediumBits.
    BOOL CanWriteCdMedium(DWORD mask);
    BOOL CanWriteDvdMedium(DWORD mask);
    BOOL CanWriteCdDiscAtOnce();
    BOOL CanWriteCdIncrementally();
    BOOL CanWriteDvdDiscAtOnce(int profile);
    BOOL CanWriteDvdIncrementally(int profile);
    BOOL CanReadMultiBorder(DWORD mediumBit);
    BOOL CanWriteMultiBorder(DWORD mediumBit);
    BOOL CanTestWriteCd(const BOOL* pBufferUnderrun, int speedTenths);
    BOOL CanTestWriteDvd(int writeMode, int profile, int speedTenths);
    BOOL HasCdBufferUnderrunProtection(const int* pTestWrite);
    BOOL CanWriteAnyDvd() { return CanWriteDvdMedium(0); }
    BOOL CanFormat(int formatType);
    int ConvertDvdWriteSpeed(int speed, int row);
    // The speed list of ten filled speed rows (OvSpeedRow[10]), ascending by tenths.
    void BuildSpeedList(const OvSpeedRow* rows, SpeedArray& speeds);
    static const int kSpeedRowCount = 10;

    // Profile tables: medium bit, speed row (-1 none) and write mode of an MMC profile.
    static DWORD GetProfileMediumBit(int profile);
    static int GetProfileSpeedRow(int profile);
    static int GetProfileWriteMode(int profile);

    int m_hRecorder;
    _tagOVERECORDERINFO m_recorderInfo;
    int m_bMediumLocked;

private:
    DWORD GetWriteModeMask();
    BOOL FindSpeed(int speedTenths, SpeedClass& entry);

    DriveClass(const DriveClass&);
    DriveClass& operator=(const DriveClass&);
};

// Builds the drive list from the engine's search; 0 only when the list cannot be made.
int SearchRecorders(int flag);
