#pragma once

#include <afx.h>

#include "DriveBaseClass.h"
#include "OvEngine.h"
#include "TemporaryMemoryClass.h"

class DiscCallbackClass;
class DriveClass;

// The medium loaded in a selected recorder while a job or dialog works with it. Opening one
// locks the tray and reads the disc record once; track records and the profile are read once
// and kept, so a medium change needs a new object. Closing it unlocks the tray.
class DiscClass : public DriveBaseClass
{
public:
    // NULL unless the recorder is selected, its medium not yet locked and a medium mounted,
    // and the disc record can be read.
    static DiscClass* OpenDisc(DriveClass* recorder);
    // OpenDisc without reading the track records and the profile.
    static DiscClass* OpenDiscQuick(DriveClass* recorder);
    // Unlocks and destroys the disc; returns the recorder the unlock gave (NULL for NULL).
    static DriveClass* CloseDisc(DiscClass* disc);

    virtual ~DiscClass();

    // Detaches the recorder and unlocks its tray when this disc locked it; returns the
    // recorder, or NULL when there was nothing to unlock.
    DriveClass* UnlockMedium();
    DriveClass* GetRecorder() const { return m_pRecorder; }
    int GetRecorderHandle() const;

    // Queries.
    const _tagCdrDiscInfo* GetDiscInfo();
    int GetCurrentProfile();
    int GetLastTrackNumber();
    int ReadAllTrackInfos();
    const _tagCdrTrackInfo* GetTrackInfo(int track);
    const _tagCdrTrackInfo* FindFirstTrackOfSession(int session);
    ULONGLONG GetFreeSectors();
    DWORD GetDiscState();
    BOOL IsDvd();
    BOOL IsBlank() { return GetDiscState() == OV_DISC_BLANK; }
    // Writable at all: state, write protection, the recorder writes this medium.
    BOOL IsWritable();

    // DriveBaseClass, answered for this medium.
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

    // Write settings a recording will use.
    int ChooseWriteMode(int requested);
    int GetWriteModeForMedium(int requested);
    // Whole multiples in and out; 65535 and above mean the maximum.
    int ChooseWriteSpeed(int requested, BOOL testWrite, BOOL bufferUnderrun);
    void AdjustWriteSettings(_tagOvWriteOptions& options);

    // Records the engine layout as a new session: stand-by, the test and write passes that the
    // test-write field asks for (bit 1 test, bit 0 write), the verify pass, stand-down, then
    // ejects (ejectAfterWrite and a write pass) or unlocks the medium. Worker thread.
    BOOL RecordSession(_tagOvWriteOptions& settings, OvDiscLayout layout, BOOL ejectAfterWrite,
                       DiscCallbackClass* callback);

    // Set by the data-disc analysis.
    CString m_strVolumeIdentifier;
    int m_bOwnUdf;
    WORD m_wUdfRevision;

private:
    explicit DiscClass(DriveClass* recorder);
    static DiscClass* Open(DriveClass* recorder, BOOL readTracks);

    DiscClass(const DiscClass&);
    DiscClass& operator=(const DiscClass&);

    _tagCdrDiscInfo* m_pDiscInfo;
    TemporaryMemoryClass<_tagCdrTrackInfo*> m_tracks;
    int m_nFirstTrack;
    int m_nTrackCount;
    int* m_pProfile;
    DriveClass* m_pRecorder;
};
