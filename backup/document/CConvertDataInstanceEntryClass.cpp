/*
 * Maps a stored kind number to a newly built converter and owns it for the entry's life; the two
 * kinds without conversion share the pass-through class.
 */
#include <afx.h>

#include "CConvertDataInstanceEntryClass.h"

#include <new>

#include "CBlowfishEncodeClass.h"
#include "CNoConvertDataClass.h"
#include "CZlibCompressionClass.h"
#include "StatusError.h"

CConvertDataInstanceEntryClass::CConvertDataInstanceEntryClass(int kind)
    : m_nKind(kind), m_pConverter(NULL)
{
    try {
        switch (kind) {
        case kConvertKindNoCompression:
        case kConvertKindNoEncryption:
            m_pConverter = new CNoConvertDataClass;
            break;
        case kConvertKindZlib:
            m_pConverter = new CZlibCompressionClass;
            break;
        case kConvertKindBlowfish:
            m_pConverter = new CBlowfishEncodeClass;
            break;
        default:
            break;
        }
    } catch (CException* e) {
        e->Delete();
        m_pConverter = NULL;
    } catch (...) {
        m_pConverter = NULL;
    }
    // Unknown kinds and failed constructions both arrive here with NULL. The destructor does not
    // run when a constructor throws, but nothing is owned at this point.
    if (m_pConverter == NULL)
        throw StatusError::Failure;
}

CConvertDataInstanceEntryClass::~CConvertDataInstanceEntryClass()
{
    delete m_pConverter;
}
