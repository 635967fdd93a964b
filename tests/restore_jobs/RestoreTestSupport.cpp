/*
 * Gives the restore tests their scratch folders, repeatable bytes, small object trees and volume
 * files made without running a backup. VolumeWriter sends a file through a compressing and an
 * encrypting converter and cuts the result into volumes, noting in the record where each piece
 * lies. The last volume stays in memory until Finish or the destructor, so a test has to finish
 * the writer before it reads the volumes.
 */
#include "RestoreTestSupport.h"
#include "TestFiles.h"
#include <stdio.h>
#include "BackupFileCollectionClass.h"
#include "CConvertDataBaseClass.h"
#include "CConvertDataInstanceArrayClass.h"
#include "CConvertDataInstanceEntryClass.h"
#include "DataBlockInfoClass.h"
#include "DirectoryInfoClass.h"
#include "FileInfoClass.h"
#include "FilePath.h"
#include "FileSystem.h"
#include "ObjectInfoClass.h"

ScratchFolder::ScratchFolder(const char* stem)
{
    m_path = CreateUniqueTempFolder(GetSystemTempFolder(), stem);
}

ScratchFolder::~ScratchFolder()
{
    // An empty path names no folder made here, and nothing may be removed for it.
    if (!m_path.IsEmpty())
        RemoveDirectoryTree(m_path);
}

CString ScratchFolder::Path(const char* relative) const
{
    return relative == NULL ? m_path : CombinePath(m_path, relative, kTrailingRemove);
}

std::vector<unsigned char> MakeBytes(size_t size, unsigned seed)
{
    // Half text-like runs (compressible), half noise.
    std::vector<unsigned char> bytes(size);
    unsigned state = seed * 2654435761u + 1;
    for (size_t i = 0; i < size; ++i)
    {
        // The state moves on in the text runs too, so a noise byte depends on seed and position
        // alone. Up to 4096 bytes there is no noise yet and the seed makes no difference: size 3
        // gives "abc".
        state = state * 1103515245u + 12345u;
        bytes[i] = (i / 4096) % 2 == 0 ? static_cast<unsigned char>('a' + (i % 23)) : static_cast<unsigned char>(state >> 16);
    }
    return bytes;
}

bool WriteBytes(const CString& path, const std::vector<unsigned char>& bytes)
{
    CreateDirectoryTree(GetParentFolder(path));
    return WriteFileBytes(path, std::string(bytes.begin(), bytes.end()));
}

std::vector<unsigned char> ReadBytes(const CString& path)
{
    const std::string bytes = FileBytes(path);
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

DateInfoClass MakeDate(int year, int month, int day, int hour, int minute, int second)
{
    return DateInfoClass(year, month, day, hour, minute, second);
}

VolumeWriter::VolumeWriter(const CString& backupFolder, int serialNumber, const DateInfoClass& backupDate,
                           size_t volumeSize, const std::string& key)
    : m_folder(backupFolder), m_serial(serialNumber), m_date(backupDate), m_volumeSize(volumeSize), m_key(key),
      m_number(1)
{
    CreateDirectoryTree(m_folder);
}

VolumeWriter::~VolumeWriter()
{
    Finish();
}

CString VolumeWriter::VolumePath(int number) const
{
    return CombinePath(m_folder, MakeDataFileName(number), kTrailingRemove);
}

// Cuts the bytes at volume ends and adds one data block per piece. With volumes of 100 bytes and
// 70 in the current one, 150 bytes give 70 to 100 in volume 1, 0 to 100 in volume 2 and 0 to 20 in
// volume 3, the end offset being exclusive. The volume size must be above zero, or no byte is
// taken and the loop does not end.
void VolumeWriter::Append(CFileInfoClass& record, const unsigned char* data, size_t size)
{
    while (size > 0)
    {
        // A full volume is written out when more bytes arrive, not before, so data that ends
        // exactly at the limit leaves no empty volume behind.
        if (m_current.size() >= m_volumeSize)
        {
            WriteBytes(VolumePath(m_number), m_current);
            m_current.clear();
            ++m_number;
        }
        const size_t room = m_volumeSize - m_current.size();
        const size_t take = size < room ? size : room;
        CDataBlockInfoClass* block = new CDataBlockInfoClass;
        block->volumeNumber = m_number;
        block->startOffset = static_cast<DWORD>(m_current.size());
        block->endOffset = static_cast<DWORD>(m_current.size() + take);
        block->backupNumber = m_serial;
        block->backupDate = m_date;
        record.dataBlocks.Add(block, TRUE);
        m_current.insert(m_current.end(), data, data + take);
        data += take;
        size -= take;
    }
}

void VolumeWriter::Finish()
{
    if (!m_current.empty())
    {
        WriteBytes(VolumePath(m_number), m_current);
        m_current.clear();
        // Moving the number on keeps a later AddFile from overwriting this volume.
        ++m_number;
    }
}

namespace
{
void StoreBigEndian(TemporaryMemoryClass<unsigned char*>& holder, DWORD value)
{
    holder.Resize(4);
    holder.m_buffer[0] = static_cast<unsigned char>(value >> 24);
    holder.m_buffer[1] = static_cast<unsigned char>(value >> 16);
    holder.m_buffer[2] = static_cast<unsigned char>(value >> 8);
    holder.m_buffer[3] = static_cast<unsigned char>(value);
}
}

bool VolumeWriter::AddFile(CFileInfoClass& record, const std::vector<unsigned char>& data, int compressionKind,
                           int encryptionKind)
{
    typedef CConvertDataBaseClass C;
    record.compressionKind = compressionKind;
    record.encryptionKind = encryptionKind;
    record.fileSize = record.realSize = data.size();
    // An empty file gets its kinds and sizes but no data block.
    if (data.empty())
        return true;
    CConvertDataInstanceArrayClass chain;
    C* compress = chain.FindOrAddKind(compressionKind)->m_pConverter;
    C* encrypt = chain.FindOrAddKind(encryptionKind)->m_pConverter;
    C::InitParam plain(1);
    C::EncodeInitParam keyed(1);
    keyed.SetKeyMaterial(m_key.data(), static_cast<unsigned int>(m_key.size()));
    int context = 0;
    if (!compress->Initialize(&plain) || !encrypt->Initialize(&keyed) || !compress->Reset(&context) ||
        !encrypt->Reset(&context))
        return false;
    std::vector<unsigned char> middle(C::kBufferSize), out(C::kBufferSize);
    ULONGLONG middleWritten = 0, outWritten = 0;
    compress->SetInputMemory(data.data(), static_cast<LONGLONG>(data.size()), FALSE);
    compress->SetOutputMemory(middle.data(), C::kBufferSize, &middleWritten);
    encrypt->SetOutputMemory(out.data(), C::kBufferSize, &outWritten);
    for (;;)
    {
        int a;
        do
            a = compress->ConvertData();
        while (a == C::kProgress);
        if (a != C::kFinished && a != C::kOutputFull)
            return false;
        // Each round fills middle with compressed bytes and lets the encrypting converter use them
        // up. The last argument announces more input: as long as the compressor stopped for lack
        // of room, further bytes follow, and once it has finished this is the end.
        encrypt->SetInputMemory(middle.data(), static_cast<LONGLONG>(middleWritten), a == C::kOutputFull);
        for (;;)
        {
            const int b = encrypt->ConvertData();
            if (b == C::kProgress)
                continue;
            if (b == C::kOutputFull || b == C::kFinished)
            {
                Append(record, out.data(), static_cast<size_t>(outWritten));
                encrypt->SetOutputMemory(out.data(), C::kBufferSize, &outWritten);
                if (b == C::kFinished)
                    break;
                continue;
            }
            // The encrypting converter wants the next round. What it has put into out is not
            // appended yet; it stays there and is added to until out is full or the data ends.
            if (b == C::kNeedInput)
                break;
            return false;
        }
        if (a == C::kFinished)
            break;
        // Only now may middle be filled again, since its bytes have been used up.
        compress->SetOutputMemory(middle.data(), C::kBufferSize, &middleWritten);
    }
    DWORD info = 0;
    if (compress->GetEncodeInfo(&info))
        StoreBigEndian(record.compressionInfo, info);
    if (encrypt->GetEncodeInfo(&info))
        StoreBigEndian(record.encryptionInfo, info);
    return true;
}

CObjectInfoClass* MakeFileObject(const char* name, CFileInfoClass** record)
{
    CObjectInfoClass* object = new CObjectInfoClass;
    object->flags = CObjectInfoClass::OBJECT_IS_FILE;
    object->file = new CFileInfoClass;
    object->file->name = name;
    // The caller gets the object's own record, not a copy, so filling it fills the tree.
    if (record != NULL)
        *record = object->file;
    return object;
}

CObjectInfoClass* MakeFolderObject(const char* name, BOOL root)
{
    CObjectInfoClass* object = new CObjectInfoClass;
    object->flags = root ? CObjectInfoClass::OBJECT_IS_ROOT : 0;
    object->directory = new CDirectoryInfoClass;
    object->directory->name = name;
    object->directory->attributes = FILE_ATTRIBUTE_DIRECTORY;
    return object;
}

// folder must be an object with a directory, as MakeFolderObject makes it; MakeFileObject sets
// none.
void AddChild(CObjectInfoClass* folder, CObjectInfoClass* child)
{
    folder->directory->children.Add(child, TRUE);
}
