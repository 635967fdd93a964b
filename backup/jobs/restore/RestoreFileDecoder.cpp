/*
 * Rebuilds a file by pumping its stored pieces through two converters: decrypt reads from a volume
 * into m_buffer, and decompress empties that buffer into the target file. Decode first has
 * PrepareDecoders fetch, initialise and reset both converters, then hands over one buffer at a
 * time until decrypt reports the end of the stream. The converters and the buffer stay with the
 * decoder from one file to the next, so one decoder must not serve two files at the same time.
 */
#include "RestoreFileDecoder.h"
#include "CConvertDataBaseClass.h"
#include "CConvertDataInstanceEntryClass.h"
#include "DataBlockInfoClass.h"
#include "FileEx.h"
#include "FileInfoClass.h"
#include "RestoreEntryFailure.h"
#include "StatusError.h"

namespace
{
// The first byte is the highest: 00 01 02 03 gives 0x00010203, or 66051.
DWORD ReadBigEndian(const unsigned char* bytes)
{
    return (static_cast<DWORD>(bytes[0]) << 24) | (static_cast<DWORD>(bytes[1]) << 16) |
           (static_cast<DWORD>(bytes[2]) << 8) | static_cast<DWORD>(bytes[3]);
}
}

CRestoreFileDecoder::CRestoreFileDecoder(const TemporaryMemoryClass<char*>* keyMaterial) : m_keyMaterial(keyMaterial)
{
}

// The end offset is exclusive: pieces 100 to 300 and 0 to 50 make 250 bytes. A record without
// pieces gives 0.
ULONGLONG CRestoreFileDecoder::GetStoredBytes(const CFileInfoClass* record)
{
    ULONGLONG stored = 0;
    for (int k = 0; k < record->dataBlocks.GetCount(); ++k)
    {
        const CDataBlockInfoClass* block = record->dataBlocks.GetAt(k);
        if (block->endOffset < block->startOffset)
            FailRestoreEntry(ERROR_INVALID_DATA);
        stored += block->endOffset - block->startOffset;
    }
    return stored;
}

void CRestoreFileDecoder::PrepareDecoders(const CFileInfoClass* record, CConvertDataBaseClass*& decrypt,
                                          CConvertDataBaseClass*& decompress)
{
    if (m_buffer.m_buffer == NULL && m_buffer.Resize(CConvertDataBaseClass::kBufferSize) == NULL)
        AfxThrowMemoryException();
    try
    {
        decompress = m_chain.FindOrAddKind(record->compressionKind)->m_pConverter;
        decrypt = m_chain.FindOrAddKind(record->encryptionKind)->m_pConverter;
    }
    catch (StatusError::Error)
    {
        FailRestoreEntry(ERROR_INVALID_DATA);
    }
    // The two stages run interleaved with separate state, so one converter cannot serve as both.
    if (decompress == NULL || decrypt == NULL || decompress == decrypt)
        FailRestoreEntry(ERROR_INVALID_DATA);
    // Initialising is done once per converter, while the reset further down runs for each file, so
    // that the previous file's stream does not carry over.
    if (!decompress->IsInitialized())
    {
        CConvertDataBaseClass::InitParam param(0);
        if (!decompress->Initialize(&param))
            FailRestoreEntryPlain();
    }
    if (!decrypt->IsInitialized())
    {
        // The key copy goes with the parameter, which wipes it.
        CConvertDataBaseClass::EncodeInitParam param(0);
        const TemporaryMemoryClass<char*>* key = m_keyMaterial;
        if (key != NULL && key->m_size != 0 && !param.SetKeyMaterial(key->m_buffer, key->m_size))
            AfxThrowMemoryException();
        if (!decrypt->Initialize(&param))
            FailRestoreEntryPlain();
    }
    int streamContext = 0;
    if (!decompress->Reset(&streamContext) || !decrypt->Reset(&streamContext))
        FailRestoreEntryPlain();
    // Shorter info is passed over, and the converter is then given no value.
    if (record->compressionInfo.m_size >= 4)
    {
        const DWORD value = ReadBigEndian(record->compressionInfo.m_buffer);
        if (!decompress->SetDecodeInfo(&value))
            FailRestoreEntryPlain();
    }
    if (record->encryptionInfo.m_size >= 4)
    {
        const DWORD value = ReadBigEndian(record->encryptionInfo.m_buffer);
        if (!decrypt->SetDecodeInfo(&value))
            FailRestoreEntryPlain();
    }
}

void CRestoreFileDecoder::Decode(const CFileInfoClass* record, CFileEx& target, Host& host)
{
    const int count = record->dataBlocks.GetCount();
    // Without pieces there is nothing to decode: the target stays as it is and no converter is
    // needed.
    if (count == 0)
        return;
    CConvertDataBaseClass* decrypt = NULL;
    CConvertDataBaseClass* decompress = NULL;
    PrepareDecoders(record, decrypt, decompress);
    typedef CConvertDataBaseClass C;
    ULONGLONG middleWritten = 0;
    ULONGLONG fileWritten = 0;
    ULONGLONG done = 0;
    BOOL finished = FALSE;
    for (int k = 0; k < count && !finished; ++k)
    {
        const CDataBlockInfoClass* block = record->dataBlocks.GetAt(k);
        CFileEx* volume = host.GetVolume(k, *block);
        // A piece that runs past the end of its volume is damage, not data.
        if (static_cast<ULONGLONG>(block->endOffset) > volume->GetLength64())
            FailRestoreEntry(ERROR_HANDLE_EOF);
        if (!decrypt->SetInputFile(volume, block->startOffset, block->endOffset, k + 1 < count))
            FailRestoreEntryPlain();
        // The outputs are connected only for the first piece, because the stream runs on across
        // pieces: a half-filled buffer is filled further from the next volume.
        if (k == 0)
        {
            if (!decrypt->SetOutputMemory(m_buffer.m_buffer, C::kBufferSize, &middleWritten) ||
                !decompress->SetOutputFile(&target, _I64_MAX, &fileWritten))
                FailRestoreEntryPlain();
        }
        for (;;)
        {
            host.Step(done);
            const int step = decrypt->ConvertData();
            if (step == C::kProgress)
                continue;
            if (step == C::kNeedInput)
            {
                // Running dry is normal between pieces, but after the last one the stream has been
                // cut off.
                if (k + 1 == count)
                    FailRestoreEntry(ERROR_HANDLE_EOF);
                break;
            }
            if (step != C::kOutputFull && step != C::kFinished)
                FailRestoreEntryPlain();
            const BOOL more = step == C::kOutputFull;
            if (!decompress->SetInputMemory(m_buffer.m_buffer, static_cast<LONGLONG>(middleWritten), more))
                FailRestoreEntryPlain();
            // With more to come, kNeedInput means the buffer is used up and may be refilled.
            // kOutputFull counts as failure, as the target file's limit is _I64_MAX.
            int result;
            do
                result = decompress->ConvertData();
            while (result == C::kProgress);
            // The last hand-over must end the stream: a cut-off stream is damage.
            if (result == C::kFailed || result == C::kOutputFull || (!more && result != C::kFinished))
            {
                if (::GetLastError() == ERROR_SUCCESS)
                    ::SetLastError(ERROR_INVALID_DATA);
                FailRestoreEntryPlain();
            }
            done += middleWritten;
            if (!more)
            {
                finished = TRUE;
                break;
            }
            // decrypt starts at the front of the buffer again, which is free now that decompress
            // has used it up.
            if (!decrypt->SetOutputMemory(m_buffer.m_buffer, C::kBufferSize, &middleWritten))
                FailRestoreEntryPlain();
        }
    }
    if (!finished)
        FailRestoreEntry(ERROR_HANDLE_EOF);
}
