#include <afx.h>

#include "CZlibCompressionClass.h"

CZlibCompressionClass::CZlibCompressionClass()
    : m_nState(kStateFailed), m_bMore(FALSE), m_pPending(NULL), m_nPendingCount(0), m_bStreamEnd(FALSE)
{
    memset(&m_stream, 0, sizeof(m_stream));
}

CZlibCompressionClass::~CZlibCompressionClass()
{
    Uninitialize();
}

// deflateInit/inflateInit hand zlib the version and record size of the library we link, so
// the check inside zlib holds on every platform we build for.
BOOL CZlibCompressionClass::Initialize(InitParam* param)
{
    try {
        if (param == NULL)
            return FALSE;
        Uninitialize();
        CConvertDataBaseClass::Initialize(param);
        if (m_inputBuffer.Resize(kBufferSize) == NULL || m_outputBuffer.Resize(kBufferSize) == NULL)
            return FALSE;
        memset(&m_stream, 0, sizeof(m_stream));
        const int result = IsEncoder() ? deflateInit(&m_stream, Z_DEFAULT_COMPRESSION)
                                       : inflateInit(&m_stream);
        if (result != Z_OK)
            return FALSE;
        m_bReady = TRUE;
        return TRUE;
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
    return FALSE;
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
    if (!m_bReady || context == NULL)
        return FALSE;
    m_stream.next_in = NULL;
    m_stream.avail_in = 0;
    m_stream.next_out = m_outputBuffer.m_buffer;
    m_stream.avail_out = kBufferSize;
    m_nState = kStateRunning;
    m_bMore = TRUE;
    m_pPending = NULL;
    m_nPendingCount = 0;
    m_bStreamEnd = FALSE;
    const int result = IsEncoder() ? deflateReset(&m_stream) : inflateReset(&m_stream);
    return result == Z_OK;
}

BOOL CZlibCompressionClass::GetEncodeInfo(DWORD* info)
{
    return m_bReady && IsEncoder() && info != NULL;
}

BOOL CZlibCompressionClass::SetDecodeInfo(const DWORD* info)
{
    return m_bReady && !IsEncoder() && info != NULL;
}

int CZlibCompressionClass::Fail()
{
    m_nState = kStateFailed;
    return kFailed;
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

int CZlibCompressionClass::ConvertData()
{
    if (!m_bReady)
        return Fail();
    if (m_nState == kStateFinished)
        return kFinished;
    if (m_nState != kStateRunning && m_nState != kStateOutputPending)
        return Fail();

    if (m_nState == kStateOutputPending) {
        LONGLONG taken = 0;
        if (!DeliverToOutput(m_pPending, taken, m_nPendingCount))
            return Fail();
        m_pPending += taken;
        m_nPendingCount -= taken;
        if (m_nPendingCount > 0)
            return kOutputFull;
        m_pPending = NULL;
        m_stream.next_out = m_outputBuffer.m_buffer;
        m_stream.avail_out = kBufferSize;
        m_nState = kStateRunning;
        if (m_bStreamEnd) {
            m_nState = kStateFinished;
            return kFinished;
        }
    }

    for (;;) {
        while (m_bMore && m_stream.avail_in == 0) {
            LONGLONG n = 0;
            if (!FillFromInput(m_inputBuffer.m_buffer, n))
                return Fail();
            m_stream.next_in = m_inputBuffer.m_buffer;
            m_stream.avail_in = (uInt)n;
            if (n == 0) {
                if (m_bInputContinues)
                    return kNeedInput;
                m_bMore = FALSE;
            }
        }

        const int result = RunCodec();
        if (result == Z_STREAM_END)
            m_bStreamEnd = TRUE;
        else if (result != Z_OK)
            return Fail();
        else if (m_stream.avail_out != 0)
            continue;   // the codec needs more input

        const LONGLONG produced = kBufferSize - (LONGLONG)m_stream.avail_out;
        if (produced > 0) {
            LONGLONG taken = 0;
            if (!DeliverToOutput(m_outputBuffer.m_buffer, taken, produced))
                return Fail();
            if (taken < produced) {
                m_pPending = m_outputBuffer.m_buffer + taken;
                m_nPendingCount = produced - taken;
                m_nState = kStateOutputPending;
                return kOutputFull;
            }
        }
        m_stream.next_out = m_outputBuffer.m_buffer;
        m_stream.avail_out = kBufferSize;
        if (m_bStreamEnd) {
            m_nState = kStateFinished;
            return kFinished;
        }
    }
}
