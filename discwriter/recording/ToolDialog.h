// Base of the tool dialogs: the file name prompt of the text exports and the message boxes go
// through two overridable calls, so tests can answer them.
#pragma once

#include <afxwin.h>

class CToolDialog : public CDialog
{
public:
    CToolDialog(UINT nIDTemplate, CWnd* pParent) : CDialog(nIDTemplate, pParent) {}

    // Save-mode file dialog for a ".txt" report proposed under pszName, with m_strFilter (the
    // text files filter of the resource library when empty); FALSE unless OK.
    virtual BOOL PromptSaveName(LPCTSTR pszName, CString& strPath);
    // Message box with string nId of the resource library.
    virtual int ShowMessage(UINT nId, UINT nType);

protected:
    CString m_strFilter;
};
