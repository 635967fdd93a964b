#pragma once

#include "CConvertDataBaseClass.h"

// Pass-through converter: copies the stream unchanged in 64 KB pieces (no compression, no
// encryption).
class CNoConvertDataClass : public CConvertDataBaseClass
{
public:
    CNoConvertDataClass();
    virtual ~CNoConvertDataClass();

    virtual BOOL Initialize(InitParam* param);
    virtual void Uninitialize();
    virtual BOOL Reset(void* context);
    virtual BOOL GetEncodeInfo(DWORD* info);
    virtual BOOL SetDecodeInfo(const DWORD* info);
    virtual int ConvertData();

protected:
    // Step states; 0 to 3 are also the answers of ConvertData, the others answer kProgress.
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
    void StepWrite();
    int Answer() const;

    TemporaryMemoryClass<unsigned char*> m_inputBuffer;
    TemporaryMemoryClass<unsigned char*> m_outputBuffer;
    int m_nState;
    BOOL m_bMore;                 // the final piece has not been read yet
    LONGLONG m_nInputCount;
    LONGLONG m_nOutputPosition;
    LONGLONG m_nOutputLength;
};
