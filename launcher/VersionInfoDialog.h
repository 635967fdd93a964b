// The version dialog, opened from the launcher's system menu: the launcher's own file
// version and legal notice, and the installed programs of the suite with their versions.
#pragma once

#include <afxwin.h>

class LaunchItemTableClass;

// Reads "FileVersion" (and "LegalCopyright" of the same language block) from a file's
// version resource. TRUE only when both exist; the version is set as soon as it is found.
BOOL GetFileVersionTexts(const char* path, CString& version, CString* pLegalNotice);

class CVersionInfoDialog : public CDialog
{
public:
    // items: the launcher's item table; the programs shown are read from it.
    explicit CVersionInfoDialog(const LaunchItemTableClass* pItems);
    virtual BOOL OnInitDialog() override;

    // The program lines of the installed items that start without arguments.
    CString BuildProgramList() const;

private:
    const LaunchItemTableClass* m_pItems;
};
