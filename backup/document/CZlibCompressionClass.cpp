#include <afx.h>

#include "CZlibCompressionClass.h"

CZlibCompressionClass::CZlibCompressionClass() : CSteppedConvertDataClass(TRUE), m_bStreamEnd(FALSE)
{
    memset(&m_stream, 0, sizeof(m_stream));
}

CZlibCompressionClass::~CZlibCompressionClass()
{
    Uninitialize();
}

// deflateInit/inflateInit hand zlib the version and record size of the library we link, so
// the check inside zlib holds on every platform we build for.
BOOL CZlibCompressionClass::Prepare(InitParam& /*param*/)
{
    memset(&m_stream, 0, sizeof(m_stream));
    const int result = IsEncoder() ? deflateInit(&m_stream, Z_DEFAULT_COMPRESSION) : inflateInit(&m_stream);
    return result == Z_OK;
}

void CZlibCompressionClass::Uninitialize()
{
    if (m_bReady) {
        if (IsEncoder())
            deflateEnd(&m_stream);
        else
            inflateEnd(&m_stream);
        m_bReady = FALSE;
    }
}

BOOL CZlibCompressionClass::Reset(void* context)
{
    if (!CSteppedConvertDataClass::Reset(context))
        return FALSE;
    m_stream.next_in = NULL;
    m_stream.avail_in = 0;
    m_stream.next_out = m_outputBuffer.m_buffer;
    m_stream.avail_out = kBufferSize;
    m_bStreamEnd = FALSE;
    const int result = IsEncoder() ? deflateReset(&m_stream) : inflateReset(&m_stream);
    return result == Z_OK;
}

// Runs the codec once. The decoder never passes Z_FINISH: inflate answers Z_BUF_ERROR to
// Z_FINISH whenever the output room runs out before the stream ends, which would fail every
// stream whose last input piece expands past one buffer. It judges the end itself instead: a
// stream that has not ended when the input is used up makes no progress and fails.
int CZlibCompressionClass::RunCodec()
{
    if (IsEncoder())
        return deflate(&m_stream, m_bMore ? Z_NO_FLUSH : Z_FINISH);
    return inflate(&m_stream, Z_NO_FLUSH);
}

// The codec takes the input a piece at a time, as it has used up the last one.
void CZlibCompressionClass::StepRead()
{
    while (m_bMore && m_stream.avail_in == 0) {
        LONGLONG n = 0;
        if (!FillFromInput(m_inputBuffer.m_buffer, n)) {
            m_nState = kStateFailed;
            return;
        }
        m_stream.next_in = m_inputBuffer.m_buffer;
        m_stream.avail_in = (uInt)n;
        if (n == 0) {
            if (m_bInputContinues) {
                m_nState = kStateNeedInput;
                return;
            }
            m_bMore = FALSE;
        }
    }
    m_nState = kStateConvert;
}

void CZlibCompressionClass::StepConvert()
{
    const int result = RunCodec();
    if (result == Z_STREAM_END) {
        m_bStreamEnd = TRUE;
    } else if (result != Z_OK) {
        m_nState = kStateFailed;
        return;
    } else if (m_stream.avail_out != 0) {
        m_nState = kStateRead;   // the codec needs more input
        return;
    }
    m_nOutputLength = kBufferSize - (LONGLONG)m_stream.avail_out;
    StartWrite();
}

void CZlibCompressionClass::StepWrite()
{
    if (!DeliverToOutput(m_outputBuffer.m_buffer, m_nOutputPosition, m_nOutputLength)) {
        m_nState = kStateFailed;
        return;
    }
    if (m_nOutputPosition < m_nOutputLength) {
        m_nState = kStateOutputFull;
        return;
    }
    m_stream.next_out = m_outputBuffer.m_buffer;
    m_stream.avail_out = kBufferSize;
    m_nState = m_bStreamEnd ? kStateFinished : kStateRead;
}
