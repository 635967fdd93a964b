/*
 * Keeps the one process-wide list of recorders and the engine handle of each. SearchRecorders
 * discards the old list, asks the engine for its recorder records and wraps each in a DriveClass
 * that holds its own copy. Callers then look a recorder up by number or index and select it before
 * asking questions that need the handle. The list owns its recorders, so pointers taken from it
 * die when the list is freed or replaced.
 */
#include "DriveClass.h"

#include <new>
#include <string.h>

#include "OvEngineClass.h"

namespace
{

DriveClass::DriveListClass* s_pDriveList = NULL;

// A fixed-width text of the recorder record, without trailing blanks and other white space.
void GetRecordText(const char* field, size_t width, CString& text)
{
    // At most 31 characters fit before the terminator, so a 40-character field would be cut. The
    // width check allows for a field without a terminating zero.
    char buffer[32];
    size_t length = 0;
    while (length < width && length < sizeof(buffer) - 1 && field[length] != 0) {
        buffer[length] = field[length];
        ++length;
    }
    buffer[length] = 0;
    text = buffer;
    text.TrimRight();
}

}

// Deleting a recorder also gives back its engine handle through ~DriveClass.
DriveClass::DriveListClass::~DriveListClass()
{
    int count = GetCount();
    for (int i = 0; i < count; ++i)
        delete m_buffer[i];
}

DriveClass* DriveClass::DriveListClass::GetAt(int index) const
{
    if (index < 0 || index >= GetCount())
        return NULL;
    return m_buffer[index];
}

BOOL DriveClass::DriveListClass::Append(DriveClass* drive)
{
    int count = GetCount();
    // GetCount is derived from m_size, so a successful Resize already counts the new slot and it
    // must be filled at once. On failure the caller still owns the drive.
    if (Resize((count + 1) * sizeof(DriveClass*)) == NULL)
        return FALSE;
    m_buffer[count] = drive;
    return TRUE;
}

DriveClass::DriveClass(const _tagOVERECORDERINFO& record)
    : m_hRecorder(OV_NO_RECORDER), m_recorderInfo(record), m_bMediumLocked(0)
{
}

DriveClass::~DriveClass()
{
    DeselectRecorder();
}

void DriveClass::FreeDriveList()
{
    delete s_pDriveList;
    s_pDriveList = NULL;
}

int DriveClass::GetDriveCount()
{
    return s_pDriveList != NULL ? s_pDriveList->GetCount() : 0;
}

DriveClass* DriveClass::FindDriveById(int driveNumber)
{
    int count = GetDriveCount();
    for (int i = 0; i < count; ++i) {
        DriveClass* drive = s_pDriveList->GetAt(i);
        if (drive->GetDriveNumber() == driveNumber)
            return drive;
    }
    return NULL;
}

DriveClass* DriveClass::GetDriveAt(int index)
{
    return s_pDriveList != NULL ? s_pDriveList->GetAt(index) : NULL;
}

DriveClass::DriveListClass* DriveClass::GetDriveList()
{
    return s_pDriveList;
}

void DriveClass::SetDriveList(DriveListClass* list)
{
    // Takes ownership of the list; setting the current list again must not delete it.
    if (list != s_pDriveList) {
        delete s_pDriveList;
        s_pDriveList = list;
    }
}

void DriveClass::GetVendorText(CString& text) const
{
    GetRecordText(m_recorderInfo.szVendor, sizeof(m_recorderInfo.szVendor), text);
}

void DriveClass::GetProductText(CString& text) const
{
    GetRecordText(m_recorderInfo.szProduct, sizeof(m_recorderInfo.szProduct), text);
}

void DriveClass::GetRevisionText(CString& text) const
{
    GetRecordText(m_recorderInfo.szRevision, sizeof(m_recorderInfo.szRevision), text);
}

void DriveClass::GetDisplayName(CString& name) const
{
    CString vendor;
    CString product;
    GetVendorText(vendor);
    GetProductText(product);
    // A vendor of 4 characters gets 6 blanks; one of 10 or more runs straight into the product.
    name.Format("%-10s%s", (LPCTSTR)vendor, (LPCTSTR)product);
}

BOOL DriveClass::SelectRecorder()
{
    // Selections are not counted: a second call keeps the handle, and a single DeselectRecorder
    // ends it for all users.
    if (m_hRecorder == OV_NO_RECORDER)
        m_hRecorder = OvEngineClass::SelectRecorder(&m_recorderInfo);
    return m_hRecorder != OV_NO_RECORDER;
}

void DriveClass::DeselectRecorder()
{
    if (m_hRecorder != OV_NO_RECORDER) {
        OV_ENGINE(OveDeselectRecorder)(m_hRecorder);
        m_hRecorder = OV_NO_RECORDER;
    }
}

void DriveClass::Release()
{
    DeselectRecorder();
}

int DriveClass::PreventMediumRemoval(int lock, int value)
{
    int result = OvEngineClass::PreventAllow(m_hRecorder, lock, value);
    // A zero result leaves the remembered lock state as it was.
    if (result != 0)
        m_bMediumLocked = lock;
    return result;
}

int SearchRecorders(int flag)
{
    DriveClass::FreeDriveList();
    DriveClass::DriveListClass* list = new (std::nothrow) DriveClass::DriveListClass;
    if (list == NULL)
        return 0;
    // Installed while still empty, so the list has an owner whatever fails below.
    DriveClass::SetDriveList(list);

    TemporaryMemoryClass<_tagOVERECORDERINFO*> records;
    if (records.Resize(sizeof(_tagOVERECORDERINFO) * OV_MAX_RECORDERS) == NULL)
        return 1;
    memset(records.m_buffer, 0, records.m_size);
    int count = 0;
    if (OV_ENGINE(OveSearchRecorder)(&count, records.m_buffer, 0, flag) != 0) {
        // The buffer has room for OV_MAX_RECORDERS; a larger count is not believed.
        if (count > OV_MAX_RECORDERS)
            count = OV_MAX_RECORDERS;
        for (int i = 0; i < count; ++i) {
            DriveClass* drive = new (std::nothrow) DriveClass(records.m_buffer[i]);
            if (drive == NULL)
                break;
            if (!list->Append(drive)) {
                // The list did not take this recorder; those added before it stay listed.
                delete drive;
                break;
            }
        }
    }
    return 1;
}
