#pragma once

#include "BlowfishCipherClass.h"
#include "CConvertDataBaseClass.h"

// Encryption converter: enciphers or deciphers the stream with Blowfish in 64 KB pieces. The
// encoder completes the stream's last block with zero bytes and reports their number (0-7) as
// its information value; the decoder is given that value and removes them again.
class CBlowfishEncodeClass : public CConvertDataBaseClass
{
public:
    CBlowfishEncodeClass();
    virtual ~CBlowfishEncodeClass();

    // Needs an EncodeInitParam with 1 or more key bytes; only the first 56 take part.
    virtual BOOL Initialize(InitParam* param);
    virtual void Uninitialize();
    virtual BOOL Reset(void* context);
    virtual BOOL GetEncodeInfo(DWORD* info);
    virtual BOOL SetDecodeInfo(const DWORD* info);
    virtual int ConvertData();

private:
    enum State
    {
        kStateFinished = 0,
        kStateFailed = 1,
        kStateNeedInput = 2,
        kStateOutputFull = 3,
        kStateConvert = 4,
        kStateRead = 5,
        kStateWrite = 6
    };

    void StepRead();
    void StepConvert();
    void StepWrite();
    BOOL RemoveFill();
    void StartWrite();

    BlowfishCipherClass m_cipher;
    TemporaryMemoryClass<unsigned char*> m_inputBuffer;
    TemporaryMemoryClass<unsigned char*> m_outputBuffer;
    int m_nState;
    BOOL m_bMore;                 // the final piece has not been read yet
    DWORD m_nFillCount;           // zero bytes after the plain data in the last block
    LONGLONG m_nInputCount;       // bytes in the input buffer not converted yet
    LONGLONG m_nOutputPosition;
    LONGLONG m_nOutputLength;
    // Decoder only: the output buffer holds a deciphered full piece that is not delivered
    // until a read shows whether it is the last one (its fill bytes must then go).
    BOOL m_bHeld;
};
