#pragma once
#include <afxdlgs.h>
#include "ExtHeapString.h"

// The file dialog with replaceable texts for the file-name label and the OK button, and an option to
// hide the file-type list.
class CFileDialogEx : public CFileDialog
{
    DECLARE_DYNAMIC(CFileDialogEx)
public:
    CFileDialogEx(BOOL open, LPCTSTR defaultExtension, LPCTSTR fileName, DWORD flags, LPCTSTR filter,
                  CWnd* parent);
    virtual ~CFileDialogEx();
    virtual BOOL OnInitDialog();

    CExtHeapString m_unusedText1;
    CExtHeapString m_unusedText2;
    CExtHeapString m_fileNameLabelText;
    CExtHeapString m_okButtonText;
    CExtHeapString m_okButtonText2;
    int m_hideFileTypes;
};
