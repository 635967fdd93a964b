#include <afx.h>

#include "CNoConvertDataClass.h"

CNoConvertDataClass::CNoConvertDataClass()
    : m_nState(kStateFailed), m_bMore(FALSE), m_nInputCount(0), m_nOutputPosition(0), m_nOutputLength(0)
{
}

CNoConvertDataClass::~CNoConvertDataClass()
{
    CNoConvertDataClass::Uninitialize();
}

BOOL CNoConvertDataClass::Initialize(InitParam* param)
{
    try {
        if (param == NULL)
            return FALSE;
        CConvertDataBaseClass::Initialize(param);
        if (m_inputBuffer.Resize(kBufferSize) == NULL || m_outputBuffer.Resize(kBufferSize) == NULL)
            return FALSE;
        m_bReady = TRUE;
        return TRUE;
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
    return FALSE;
}

void CNoConvertDataClass::Uninitialize()
{
    m_bReady = FALSE;
}

BOOL CNoConvertDataClass::Reset(void* context)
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

BOOL CNoConvertDataClass::GetEncodeInfo(DWORD* info)
{
    return m_bReady && IsEncoder() && info != NULL;
}

BOOL CNoConvertDataClass::SetDecodeInfo(const DWORD* info)
{
    return m_bReady && !IsEncoder() && info != NULL;
}

void CNoConvertDataClass::StepRead()
{
    if (!FillFromInput(m_inputBuffer.m_buffer, m_nInputCount)) {
        m_nState = kStateFailed;
        return;
    }
    if (m_nInputCount == kBufferSize) {
        m_nState = kStateConvert;
    } else if (m_nInputCount > 0) {
        if (m_bInputContinues) {
            m_nState = kStateNeedInput;   // the partial buffer is filled further from the next end
        } else {
            m_bMore = FALSE;
            m_nState = kStateConvert;
        }
    } else {
        m_nState = m_bInputContinues ? kStateNeedInput : kStateFinished;
    }
}

void CNoConvertDataClass::StepWrite()
{
    if (!DeliverToOutput(m_outputBuffer.m_buffer, m_nOutputPosition, m_nOutputLength)) {
        m_nState = kStateFailed;
        return;
    }
    if (m_nOutputPosition >= m_nOutputLength) {
        if (m_bMore) {
            m_nInputCount = 0;
            m_nState = kStateRead;
        } else {
            m_nState = kStateFinished;
        }
    } else {
        m_nState = kStateOutputFull;
    }
}

int CNoConvertDataClass::Answer() const
{
    return m_nState <= kStateOutputFull ? m_nState : kProgress;
}

int CNoConvertDataClass::ConvertData()
{
    if (!m_bReady)
        m_nState = kStateFailed;

    switch (m_nState) {
    case kStateNeedInput:
    case kStateRead:
        StepRead();
        break;
    case kStateConvert:
        if (m_nInputCount <= 0) {
            m_nInputCount = 0;
            m_nState = kStateRead;
        } else {
            memcpy(m_outputBuffer.m_buffer, m_inputBuffer.m_buffer, (size_t)m_nInputCount);
            m_nOutputLength = m_nInputCount;
            m_nOutputPosition = 0;
            m_nState = kStateWrite;
        }
        break;
    case kStateOutputFull:
    case kStateWrite:
        StepWrite();
        break;
    default:
        break;
    }
    return Answer();
}
