/*
 * Drives a converter as a state machine over two buffers: StepRead gathers a piece, StepConvert
 * turns it into output and StepWrite delivers it, each leaving the next state in m_nState for
 * ConvertData to dispatch on. Initialize readies the buffers and Reset puts the machine into the
 * read state, so both must succeed before a stream can run. The need-input and output-full states
 * are also resume points: the next call repeats the read or the write with the counts kept in the
 * members.
 */
#include <afx.h>

#include "CSteppedConvertDataClass.h"

CSteppedConvertDataClass::CSteppedConvertDataClass(BOOL runsToAnswer)
    : m_nState(kStateFailed), m_bMore(FALSE), m_nInputCount(0), m_nOutputPosition(0), m_nOutputLength(0),
      m_bRunsToAnswer(runsToAnswer)
{
}

BOOL CSteppedConvertDataClass::AcceptsParam(const InitParam& /*param*/)
{
    return TRUE;
}

BOOL CSteppedConvertDataClass::Prepare(InitParam& /*param*/)
{
    return TRUE;
}

BOOL CSteppedConvertDataClass::Initialize(InitParam* param)
{
    try {
        if (param == NULL || !AcceptsParam(*param))
            return FALSE;
        // Goes before the base call, while m_nDirection still tells how the last set-up was made;
        // the zlib converter picks deflateEnd or inflateEnd by it.
        Uninitialize();
        CConvertDataBaseClass::Initialize(param);
        if (m_inputBuffer.Resize(kBufferSize) == NULL || m_outputBuffer.Resize(kBufferSize) == NULL)
            return FALSE;
        if (!Prepare(*param))
            return FALSE;
        m_bReady = TRUE;
        return TRUE;
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
    return FALSE;
}

BOOL CSteppedConvertDataClass::Reset(void* context)
{
    if (!m_bReady || context == NULL)
        return FALSE;
    m_nInputCount = 0;
    m_nOutputPosition = 0;
    m_nOutputLength = 0;
    m_nState = kStateRead;
    m_bMore = TRUE;
    return TRUE;
}

BOOL CSteppedConvertDataClass::GetEncodeInfo(DWORD* info)
{
    return m_bReady && IsEncoder() && info != NULL;
}

BOOL CSteppedConvertDataClass::SetDecodeInfo(const DWORD* info)
{
    return m_bReady && !IsEncoder() && info != NULL;
}

void CSteppedConvertDataClass::StartWrite()
{
    m_nOutputPosition = 0;
    m_nState = kStateWrite;
}

void CSteppedConvertDataClass::OnFullPiece()
{
    m_nState = kStateConvert;
}

void CSteppedConvertDataClass::OnFinalPiece()
{
    // An empty last read ends the stream: 65536 input bytes give one full piece, then a read of 0
    // bytes and kStateFinished.
    m_nState = m_nInputCount > 0 ? kStateConvert : kStateFinished;
}

void CSteppedConvertDataClass::StepRead()
{
    if (!FillFromInput(m_inputBuffer.m_buffer, m_nInputCount)) {
        m_nState = kStateFailed;
        return;
    }
    if (m_nInputCount == kBufferSize) {
        OnFullPiece();
        return;
    }
    if (m_bInputContinues) {
        m_nState = kStateNeedInput;   // a partial buffer is filled further from the next end
        return;
    }
    m_bMore = FALSE;
    OnFinalPiece();
}

void CSteppedConvertDataClass::StepWrite()
{
    if (!DeliverToOutput(m_outputBuffer.m_buffer, m_nOutputPosition, m_nOutputLength)) {
        m_nState = kStateFailed;
        return;
    }
    // With 65536 bytes to deliver and an end that takes 40000, the position stays at 40000 and the
    // next call offers the other 25536.
    if (m_nOutputPosition < m_nOutputLength)
        m_nState = kStateOutputFull;
    else if (m_nInputCount > 0)
        m_nState = kStateConvert;   // a piece read while the output waited
    else if (m_bMore)
        m_nState = kStateRead;
    else
        m_nState = kStateFinished;
}

int CSteppedConvertDataClass::ConvertData()
{
    if (!m_bReady)
        m_nState = kStateFailed;
    for (;;) {
        switch (m_nState) {
        case kStateNeedInput:
        case kStateRead:
            StepRead();
            break;
        case kStateConvert:
            StepConvert();
            break;
        case kStateOutputFull:
        case kStateWrite:
            StepWrite();
            break;
        // Finished and failed do no more work, so further calls repeat the answer until Reset.
        default:
            break;
        }
        if (m_nState <= kStateOutputFull || !m_bRunsToAnswer)
            break;
    }
    return m_nState <= kStateOutputFull ? m_nState : kProgress;
}
