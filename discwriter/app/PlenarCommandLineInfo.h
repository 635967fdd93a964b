// Command line of the disc writer: the framework's switches plus "backup" with two names,
// "AppName" with a name, the add-on requests and "fileload" with a path. A lone project
// file (".pfl") starts an empty project instead of opening it.
#pragma once

#include <afxwin.h>

class CPlenarCommandLineInfo : public CCommandLineInfo
{
public:
    CPlenarCommandLineInfo();

    virtual void ParseParam(const TCHAR* pszParam, BOOL bFlag, BOOL bLast) override;
    // TRUE when the switch is one of the program's own.
    BOOL ParseSwitch(LPCTSTR pszSwitch);
    // TRUE when one of the program's own switches took the value.
    BOOL ParseValue(LPCTSTR pszValue);

    CString m_strAppName;
    BOOL m_bAppName;
    CString m_strBackupName2;
    CString m_strBackupName1;
    BOOL m_bBackup;
    BOOL m_bAddOn;
    BOOL m_bFileLoad;
    CString m_strAddOn1;
    CString m_strAddOn2;
    CString m_strFileLoad;
};
