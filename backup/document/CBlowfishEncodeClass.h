#pragma once

#include "BlowfishCipherClass.h"
#include "CSteppedConvertDataClass.h"

// Encryption converter: enciphers or deciphers the stream with Blowfish in 64 KB pieces. The
// encoder completes the stream's last block with zero bytes and reports their number (0-7) as
// its information value; the decoder is given that value and removes them again.
class CBlowfishEncodeClass : public CSteppedConvertDataClass
{
public:
    CBlowfishEncodeClass();
    virtual ~CBlowfishEncodeClass();

    // Needs an EncodeInitParam with 1 or more key bytes; only the first 56 take part.
    virtual void Uninitialize();
    virtual BOOL Reset(void* context);
    virtual BOOL GetEncodeInfo(DWORD* info);
    virtual BOOL SetDecodeInfo(const DWORD* info);

private:
    virtual BOOL AcceptsParam(const InitParam& param);
    virtual BOOL Prepare(InitParam& param);
    virtual void OnFullPiece();
    virtual void OnFinalPiece();
    virtual void StepConvert();
    BOOL RemoveFill();
    void StartWrite();

    BlowfishCipherClass m_cipher;
    DWORD m_nFillCount;           // zero bytes after the plain data in the last block
    // Decoder only: the output buffer holds a deciphered full piece that is not delivered
    // until a read shows whether it is the last one (its fill bytes must then go).
    BOOL m_bHeld;
};
