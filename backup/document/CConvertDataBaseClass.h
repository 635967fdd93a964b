#pragma once

#include <windows.h>

#include "TemporaryMemoryClass.h"

class CFile;
class CFileEx;

// Interface of every data converter (copy, compress, encipher). A converter turns one byte
// stream into another in one direction and is driven one step at a time:
//   Initialize (once) -> per stream: Reset, set the input and output ends, call ConvertData
//   until it answers kFinished or kFailed, giving a new input end on kNeedInput and a new
//   output end on kOutputFull -> Uninitialize or delete.
// An encoder's caller reads GetEncodeInfo after the stream; a decoder's caller gives the stored
// value through SetDecodeInfo after Reset. A converter belongs to the thread that built it.
class CConvertDataBaseClass
{
public:
    enum Result
    {
        kFinished = 0,
        kFailed = 1,
        kNeedInput = 2,
        kOutputFull = 3,
        kProgress = 4
    };

    enum { kBufferSize = 65536 };

    // Parameter of Initialize: non-zero direction encodes, 0 decodes.
    class InitParam
    {
    public:
        explicit InitParam(DWORD direction = 0) : m_nDirection(direction), m_bCarriesKey(FALSE) {}

        DWORD m_nDirection;
        BOOL m_bCarriesKey;   // set by EncodeInitParam, so a keyed converter can refuse a plain one
    };

    // Parameter of the converters that need key material; the key is wiped when it goes.
    class EncodeInitParam : public InitParam
    {
    public:
        explicit EncodeInitParam(DWORD direction = 0) : InitParam(direction) { m_bCarriesKey = TRUE; }
        virtual ~EncodeInitParam() { m_keyMaterial.ZeroFill(); }

        // Copies the key bytes; FALSE when memory is short (the holder is then empty).
        BOOL SetKeyMaterial(const void* key, unsigned int length);

        TemporaryMemoryClass<void*> m_keyMaterial;

    private:
        EncodeInitParam(const EncodeInitParam&);
        EncodeInitParam& operator=(const EncodeInitParam&);
    };

    CConvertDataBaseClass();

    // Shared by all converters. ReadInput: on entry *count is the room, on return the bytes
    // placed; 0 more input left, 1 the end is used up, 2 the end failed to deliver.
    // WriteOutput: on entry *count is the bytes offered, on return the bytes taken; 0 room
    // left, 1 the end is full (or absent), 2 the end failed to take them.
    virtual int ReadInput(void* buffer, int* count);
    virtual int WriteOutput(const void* buffer, int* count);

    virtual ~CConvertDataBaseClass();

    virtual BOOL Initialize(InitParam* param);
    virtual void Uninitialize();
    virtual BOOL Reset(void* context);
    virtual BOOL GetEncodeInfo(DWORD* info);
    virtual BOOL SetDecodeInfo(const DWORD* info);
    virtual BOOL Reserved(DWORD value);

    virtual BOOL SetInputMemory(const void* data, LONGLONG size, BOOL continues);
    virtual BOOL SetOutputMemory(void* buffer, LONGLONG room, ULONGLONG* written);
    virtual BOOL SetInputFile(CFileEx* file, LONGLONG start, LONGLONG end, BOOL continues);
    virtual BOOL SetOutputFile(CFile* file, LONGLONG room, ULONGLONG* written);
    virtual BOOL ClearInput();
    virtual BOOL ClearOutput();

    virtual int ConvertData() = 0;

    BOOL IsInitialized() const { return m_bInitialized; }
    BOOL IsReady() const { return m_bReady; }
    BOOL IsEncoder() const { return m_nDirection != 0; }

protected:
    enum EndMode { kEndNone = -1, kEndFile = 0, kEndMemory = 1 };

    // One ReadInput into a working buffer of kBufferSize bytes that holds filled bytes already;
    // adds the bytes read to filled. FALSE when the input end failed to deliver.
    BOOL FillFromInput(unsigned char* buffer, LONGLONG& filled);
    // One WriteOutput of the bytes from position up to length; advances position by the bytes
    // the output end took. FALSE when it failed to take them.
    BOOL DeliverToOutput(const unsigned char* buffer, LONGLONG& position, LONGLONG length);

    BOOL m_bInitialized;
    DWORD m_nDirection;

    int m_nInputMode;
    LONGLONG m_nInputRemaining;
    BOOL m_bInputContinues;
    void* m_pInput;              // CFileEx* or the next unread byte

    int m_nOutputMode;
    LONGLONG m_nOutputRoom;
    ULONGLONG* m_pWritten;
    void* m_pOutput;             // CFile* or the next free byte

    BOOL m_bReady;

private:
    CConvertDataBaseClass(const CConvertDataBaseClass&);
    CConvertDataBaseClass& operator=(const CConvertDataBaseClass&);
};
