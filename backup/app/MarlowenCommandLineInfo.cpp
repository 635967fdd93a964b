/*
 * Takes the parameter that follows an "fm" flag as the mapping name, even if it looks like a flag
 * itself, and passes the rest to the framework.
 */
#include "MarlowenCommandLineInfo.h"

MarlowenCommandLineInfo::MarlowenCommandLineInfo() : m_nextIsMappingName(FALSE)
{
}

MarlowenCommandLineInfo::~MarlowenCommandLineInfo()
{
}

void MarlowenCommandLineInfo::ParseParam(const TCHAR* pszParam, BOOL bFlag, BOOL bLast)
{
    if (m_nextIsMappingName) {
        m_nextIsMappingName = FALSE;
        m_mappingName = pszParam;
    } else if (bFlag && _stricmp(pszParam, "fm") == 0) {
        m_nextIsMappingName = TRUE;
    } else {
        CCommandLineInfo::ParseParam(pszParam, bFlag, bLast);
    }
}
