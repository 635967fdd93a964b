#pragma once

#include <zlib.h>

#include "CSteppedConvertDataClass.h"

// Compression converter: an encoder turns the stream into one zlib stream (deflate data in the
// zlib wrapper), a decoder expands such a stream. One ConvertData call runs until the stream
// finishes, needs input or fills the output end; it never answers kProgress.
class CZlibCompressionClass : public CSteppedConvertDataClass
{
public:
    CZlibCompressionClass();
    virtual ~CZlibCompressionClass();

    virtual void Uninitialize();
    virtual BOOL Reset(void* context);

private:
    virtual BOOL Prepare(InitParam& param);
    virtual void StepRead();
    virtual void StepConvert();
    virtual void StepWrite();
    int RunCodec();

    z_stream m_stream;
    BOOL m_bStreamEnd;              // the codec reported the end of the stream
};
