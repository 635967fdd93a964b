#pragma once

#include <afxwin.h>

#include "ExtHeapString.h"

// The backup application's command line: "/fm" followed by the daemon's mapping name, else
// the framework's parameters (a plain path opens that document).
class MarlowenCommandLineInfo : public CCommandLineInfo
{
public:
    MarlowenCommandLineInfo();
    virtual ~MarlowenCommandLineInfo();

    virtual void ParseParam(const TCHAR* pszParam, BOOL bFlag, BOOL bLast);

    CExtHeapString m_mappingName;
    BOOL m_nextIsMappingName;
};
