/*
 * Supplies a plain byte copy as the convert step of the inherited step machine.
 */
#include <afx.h>

#include "CNoConvertDataClass.h"

CNoConvertDataClass::CNoConvertDataClass()
{
}

CNoConvertDataClass::~CNoConvertDataClass()
{
    CNoConvertDataClass::Uninitialize();
}

void CNoConvertDataClass::Uninitialize()
{
    m_bReady = FALSE;
}

void CNoConvertDataClass::StepConvert()
{
    if (m_nInputCount <= 0) {
        m_nInputCount = 0;
        m_nState = kStateRead;
        return;
    }
    memcpy(m_outputBuffer.m_buffer, m_inputBuffer.m_buffer, (size_t)m_nInputCount);
    m_nOutputLength = m_nInputCount;
    // A count left above 0 would make StepWrite convert the same piece again.
    m_nInputCount = 0;
    StartWrite();
}
