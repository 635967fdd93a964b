#include <afx.h>

#include "CBlowfishEncodeClass.h"

CBlowfishEncodeClass::CBlowfishEncodeClass() : m_nFillCount(0), m_bHeld(FALSE)
{
}

CBlowfishEncodeClass::~CBlowfishEncodeClass()
{
    Uninitialize();
    // The buffers held plain data; clear them before they go.
    m_inputBuffer.ZeroFill();
    m_outputBuffer.ZeroFill();
}

BOOL CBlowfishEncodeClass::AcceptsParam(const InitParam& param)
{
    return param.m_bCarriesKey;
}

BOOL CBlowfishEncodeClass::Prepare(InitParam& param)
{
    const EncodeInitParam& keyed = static_cast<const EncodeInitParam&>(param);
    const unsigned int length = keyed.m_keyMaterial.m_size;
    if (length == 0 || keyed.m_keyMaterial.m_buffer == NULL)
        return FALSE;
    m_cipher.Initialize(static_cast<const unsigned char*>(keyed.m_keyMaterial.m_buffer),
                        length > BlowfishCipherClass::kMaxKeyLength ? (int)BlowfishCipherClass::kMaxKeyLength
                                                                    : (int)length);
    return TRUE;
}

void CBlowfishEncodeClass::Uninitialize()
{
    m_bReady = FALSE;
}

BOOL CBlowfishEncodeClass::Reset(void* context)
{
    if (!CSteppedConvertDataClass::Reset(context))
        return FALSE;
    m_nFillCount = 0;
    m_bHeld = FALSE;
    return TRUE;
}

BOOL CBlowfishEncodeClass::GetEncodeInfo(DWORD* info)
{
    if (!m_bReady || !IsEncoder() || info == NULL)
        return FALSE;
    *info = m_nFillCount;
    return TRUE;
}

BOOL CBlowfishEncodeClass::SetDecodeInfo(const DWORD* info)
{
    if (!m_bReady || IsEncoder() || info == NULL)
        return FALSE;
    m_nFillCount = *info;
    return TRUE;
}

// A fill count that does not fit the final piece comes from damaged data: the stream fails.
BOOL CBlowfishEncodeClass::RemoveFill()
{
    if (m_nFillCount > 7 || (LONGLONG)m_nFillCount > m_nOutputLength)
        return FALSE;
    m_nOutputLength -= m_nFillCount;
    return TRUE;
}

void CBlowfishEncodeClass::StartWrite()
{
    m_bHeld = FALSE;
    CSteppedConvertDataClass::StartWrite();
}

// More data follows a held piece, so it was not the last: deliver it as it is.
void CBlowfishEncodeClass::OnFullPiece()
{
    if (m_bHeld)
        StartWrite();
    else
        m_nState = kStateConvert;
}

// The input has ended: this is the final piece (possibly empty).
void CBlowfishEncodeClass::OnFinalPiece()
{
    if (IsEncoder()) {
        const LONGLONG rounded = BlowfishCipherClass::GetOutputLength((unsigned int)m_nInputCount);
        m_nFillCount = (DWORD)(rounded - m_nInputCount);
        memset(m_inputBuffer.m_buffer + m_nInputCount, 0, m_nFillCount);
        m_nInputCount = rounded;
    }
    if (m_nInputCount > 0) {
        OnFullPiece();
    } else if (m_bHeld) {
        // The held piece is the last one after all.
        if (!RemoveFill()) {
            m_nState = kStateFailed;
            return;
        }
        StartWrite();
    } else if (!IsEncoder() && m_nFillCount != 0) {
        m_nState = kStateFailed;   // fill bytes announced for an empty stream
    } else {
        m_nState = kStateFinished;
    }
}

void CBlowfishEncodeClass::StepConvert()
{
    if (m_nInputCount <= 0) {
        m_nInputCount = 0;
        m_nState = kStateRead;
        return;
    }
    const unsigned int length = (unsigned int)m_nInputCount;
    m_nInputCount = 0;
    if (IsEncoder()) {
        m_nOutputLength = m_cipher.Encode(m_inputBuffer.m_buffer, m_outputBuffer.m_buffer, length);
        StartWrite();
        return;
    }
    m_cipher.Decode(m_inputBuffer.m_buffer, m_outputBuffer.m_buffer, length);
    m_nOutputLength = length;
    if (m_bMore) {
        m_bHeld = TRUE;
        m_nOutputPosition = 0;
        m_nState = kStateRead;
        return;
    }
    if (!RemoveFill()) {
        m_nState = kStateFailed;
        return;
    }
    StartWrite();
}
