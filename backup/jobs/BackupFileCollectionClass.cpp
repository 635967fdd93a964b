#include "BackupFileCollectionClass.h"

#include "FileEx.h"
#include "FilePath.h"
#include "UIString.h"

namespace
{
const UINT kDataFileNameId = 504;
}

CString MakeDataFileName(int number)
{
    static CString nameTemplate;
    if (nameTemplate.IsEmpty())
    {
        char buffer[128];
        const int length = ::LoadStringA(::GetModuleHandleA(NULL), kDataFileNameId, buffer, sizeof(buffer));
        nameTemplate = length > 0 ? CString(buffer, length) : CString("BUP--NUMBER--.DAT");
    }
    CString name = nameTemplate;
    CString digits;
    digits.Format("%05X", number);
    ReplacePlaceholder(name, "--NUMBER--", digits, TRUE);
    return name;
}

CBackupFileCollectionClass::CBackupFileCollectionClass(const char* folder, __int64 capacity, ULONGLONG size)
    : currentFile(NULL), folderPath(folder), volumeSize(size), lastVolumeSize(0), volumeCount(0), currentNumber(1)
{
    if (volumeSize == 0)
        volumeSize = kBackupVolumeSize;
    lastVolumeSize = static_cast<ULONGLONG>(capacity) % volumeSize;
    const __int64 count = (capacity + static_cast<__int64>(volumeSize) - 1) / static_cast<__int64>(volumeSize);
    volumeCount = count > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(count);
    if (capacity <= 0)
        volumeCount = 0;
}

CBackupFileCollectionClass::~CBackupFileCollectionClass()
{
    CloseCurrent();
}

ULONGLONG CBackupFileCollectionClass::GetLimit() const
{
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
        if (currentNumber > volumeCount)
        {
            CloseCurrent();
            return NULL;
        }
        if (currentFile != NULL)
        {
            const ULONGLONG position = currentFile->GetPosition64();
            const ULONGLONG limit = GetLimit();
            room = position < limit ? limit - position : 0;
            if (room != 0)
                return currentFile;
            CloseCurrent();
            ++currentNumber;
            if (currentNumber > volumeCount)
                return NULL;
        }
        CFileEx* file = new CFileEx;
        const CString path = CombinePath(folderPath, MakeDataFileName(currentNumber), 0);
        if (!file->Open(path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | CFile::shareExclusive))
        {
            delete file;
            return NULL;
        }
        currentFile = file;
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
