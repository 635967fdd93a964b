/*
 * Splits a medium's capacity into numbered volume files and opens them one at a time as the writer
 * fills them. Init fixes the volume count and the size of the last one; GetCurrentFile compares
 * the open file's position with that limit, and closes it and moves to the next number when no
 * room is left. The writer must therefore ask again before writing more than the room it was
 * given, since nothing here cuts a write short.
 */
#include "BackupFileCollectionClass.h"

#include "BackupRestoreFunctionClass.h"
#include "FileEx.h"
#include "FilePath.h"
#include "PendingFileName.h"
#include "ResourceText.h"
#include "UIString.h"

namespace
{
const UINT kDataFileNameId = 504;

// A volume knows its write position: the copy asks for it around every file, and each ask of the
// system moves the file pointer in a round trip.
class CVolumeFile : public CFileEx
{
public:
    CVolumeFile() : m_position(0), m_known(FALSE) {}

    BOOL Open(LPCTSTR fileName, UINT openFlags, CFileException* error = NULL) override
    {
        m_known = FALSE;
        if (!CFileEx::Open(fileName, openFlags, error))
            return FALSE;
        m_position = 0;
        m_known = TRUE;
        return TRUE;
    }
    void Write(const void* buffer, UINT count) override
    {
        m_known = FALSE;
        CFileEx::Write(buffer, count);
        m_position += count;
        m_known = TRUE;
    }
    unsigned __int64 GetPosition64() override
    {
        if (!m_known)
        {
            m_position = CFileEx::GetPosition64();
            m_known = TRUE;
        }
        return m_position;
    }
    unsigned __int64 Seek64(DWORD offsetLow, LONG offsetHigh, DWORD origin) override
    {
        // The flag is down during the base call, so if the seek throws, the next GetPosition64
        // asks the file.
        m_known = FALSE;
        m_position = CFileEx::Seek64(offsetLow, offsetHigh, origin);
        m_known = TRUE;
        return m_position;
    }
    ULONGLONG Seek(LONGLONG offset, UINT from) override
    {
        m_known = FALSE;
        m_position = CFileEx::Seek(offset, from);
        m_known = TRUE;
        return m_position;
    }
    ULONGLONG GetPosition() const override
    {
        // Being const, this cannot store the answer, so it asks the system each time while the
        // position is unknown.
        return m_known ? m_position : CFileEx::GetPosition();
    }
    void SetLength(ULONGLONG length) override
    {
        m_known = FALSE;
        CFileEx::SetLength(length);
    }
    UINT Read(void* buffer, UINT count) override
    {
        // A read moves the file pointer by a count that is not tracked here.
        m_known = FALSE;
        return CFileEx::Read(buffer, count);
    }

private:
    unsigned __int64 m_position;
    BOOL m_known;
};
}

CString MakeDataFileName(int number)
{
    // Read once, on whichever job thread asks first.
    static const CString nameTemplate = LoadResourceText(kDataFileNameId, "BUP--NUMBER--.DAT");
    // The replacement works on a copy, so the shared template keeps its placeholder. Number 26
    // gives the digits 0001A, hence BUP0001A.DAT.
    CString name = nameTemplate;
    CString digits;
    digits.Format("%05X", number);
    ReplacePlaceholder(name, "--NUMBER--", digits, TRUE);
    return name;
}

CBackupFileCollectionClass::CBackupFileCollectionClass(const char* folder, __int64 capacity, ULONGLONG size)
    : currentFile(NULL), folderPath(folder), volumeSize(size), lastVolumeSize(0), volumeCount(0), currentNumber(1),
      m_backEnd(NULL), madeCount(0), openError(0)
{
    Init(capacity);
}

CBackupFileCollectionClass::CBackupFileCollectionClass(BackupRestoreFunctionClass* backEnd, const char* folder,
                                                       __int64 capacity, ULONGLONG size)
    : currentFile(NULL), folderPath(folder), volumeSize(size), lastVolumeSize(0), volumeCount(0), currentNumber(1),
      m_backEnd(backEnd), madeCount(0), openError(0)
{
    Init(capacity);
}

void CBackupFileCollectionClass::Init(__int64 capacity)
{
    if (volumeSize == 0)
        volumeSize = kBackupVolumeSize;
    // A capacity of 0x2800000 with volumes of 0x1000000 leaves a remainder of 0x800000 and rounds
    // up to 3 volumes: two full ones and a half.
    lastVolumeSize = static_cast<ULONGLONG>(capacity) % volumeSize;
    const __int64 count = (capacity + static_cast<__int64>(volumeSize) - 1) / static_cast<__int64>(volumeSize);
    volumeCount = count > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(count);
    // Without capacity no volume exists, and GetCurrentFile returns NULL at its first test.
    if (capacity <= 0)
        volumeCount = 0;
}

CBackupFileCollectionClass::~CBackupFileCollectionClass()
{
    CloseCurrent();
}

ULONGLONG CBackupFileCollectionClass::GetLimit() const
{
    // A remainder of 0 means the capacity is a whole number of volumes, so the last one is
    // full-sized too.
    if (currentNumber < volumeCount || lastVolumeSize == 0)
        return volumeSize;
    return lastVolumeSize;
}

void CBackupFileCollectionClass::CloseCurrent()
{
    if (currentFile == NULL)
        return;
    try
    {
        currentFile->Close();
    }
    catch (CException* e)
    {
        e->Delete();
    }
    delete currentFile;
    currentFile = NULL;
}

CFileEx* CBackupFileCollectionClass::GetCurrentFile(ULONGLONG& room)
{
    room = 0;
    try
    {
        // Once the number has passed the count it stays there, so later calls keep returning NULL.
        if (currentNumber > volumeCount)
        {
            CloseCurrent();
            return NULL;
        }
        if (currentFile != NULL)
        {
            const ULONGLONG position = currentFile->GetPosition64();
            const ULONGLONG limit = GetLimit();
            // A position at or past the limit gives 0; the plain unsigned difference would wrap to
            // a huge room.
            room = position < limit ? limit - position : 0;
            if (room != 0)
                return currentFile;
            CloseCurrent();
            ++currentNumber;
            if (currentNumber > volumeCount)
                return NULL;
        }
        CFileEx* file = new CVolumeFile;
        const CString path = CombinePath(folderPath, MakeDataFileName(currentNumber), 0);
        // A destination back-end opens the file under its pending name; a local folder gets the
        // final name at once.
        const BOOL opened =
            m_backEnd != NULL
                ? m_backEnd->OpenFileForWrite(MakePendingPath(path), *file)
                : file->Open(path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | CFile::shareExclusive);
        if (!opened)
        {
            // Taken before the file object is deleted, as its cleanup may change the thread's last
            // error. Zero is replaced because callers read it as capacity used up. The number is
            // not advanced, so the next call tries the same volume again.
            openError = ::GetLastError();
            if (openError == 0)
                openError = ERROR_ACCESS_DENIED;
            delete file;
            return NULL;
        }
        openError = 0;
        madeCount = currentNumber;
        currentFile = file;
        // Writing starts at the beginning of the volume, so its whole limit is free.
        room = GetLimit();
        return currentFile;
    }
    catch (CException* e)
    {
        e->Delete();
    }
    catch (...)
    {
    }
    CloseCurrent();
    room = 0;
    return NULL;
}
