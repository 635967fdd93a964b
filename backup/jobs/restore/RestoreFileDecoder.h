#pragma once
#include <afx.h>
#include "CConvertDataInstanceArrayClass.h"
#include "TemporaryMemoryClass.h"

class CConvertDataBaseClass;
class CDataBlockInfoClass;
class CFileEx;
class CFileInfoClass;

// Rebuilds one restored file from its data pieces through the decryption and decompression
// stages into an open file. Each thread that decodes has a decoder of its own (the stages keep
// their state between calls); failures throw RestoreEntryFailure.
class CRestoreFileDecoder
{
public:
    // What the decoder asks of its caller while it works.
    class Host
    {
    public:
        // The open volume that holds piece index of the file.
        virtual CFileEx* GetVolume(int index, const CDataBlockInfoClass& block) = 0;
        // Between steps, with the stored bytes decoded so far: the caller may wait on a hold, throw
        // to stop, or show the progress.
        virtual void Step(ULONGLONG done) = 0;

    protected:
        ~Host() {}
    };

    // The key material, when given, must stay until the decoder goes.
    explicit CRestoreFileDecoder(const TemporaryMemoryClass<char*>* keyMaterial);

    // The stored bytes of the file's pieces; a piece that ends before it starts fails the entry.
    static ULONGLONG GetStoredBytes(const CFileInfoClass* record);
    // Decodes every piece of the record into the target; a cut-off or damaged stream fails the entry.
    void Decode(const CFileInfoClass* record, CFileEx& target, Host& host);

private:
    void PrepareDecoders(const CFileInfoClass* record, CConvertDataBaseClass*& decrypt,
                         CConvertDataBaseClass*& decompress);

    const TemporaryMemoryClass<char*>* m_keyMaterial;
    CConvertDataInstanceArrayClass m_chain;
    TemporaryMemoryClass<unsigned char*> m_buffer;

    CRestoreFileDecoder(const CRestoreFileDecoder&);
    CRestoreFileDecoder& operator=(const CRestoreFileDecoder&);
};
