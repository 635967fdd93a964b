#pragma once

#include <zlib.h>

#include "CConvertDataBaseClass.h"

// Compression converter: an encoder turns the stream into one zlib stream (deflate data in the
// zlib wrapper), a decoder expands such a stream. One ConvertData call runs until the stream
// finishes, needs input or fills the output end; it never answers kProgress.
class CZlibCompressionClass : public CConvertDataBaseClass
{
public:
    CZlibCompressionClass();
    virtual ~CZlibCompressionClass();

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
        kStateRunning = 2,
        kStateOutputPending = 3
    };

    int Fail();
    int RunCodec();

    z_stream m_stream;
    TemporaryMemoryClass<unsigned char*> m_inputBuffer;
    TemporaryMemoryClass<unsigned char*> m_outputBuffer;
    int m_nState;
    BOOL m_bMore;                   // the final piece of input has not been read yet
    unsigned char* m_pPending;      // produced bytes the output end has not taken yet
    LONGLONG m_nPendingCount;
    BOOL m_bStreamEnd;              // the codec reported the end of the stream
};
