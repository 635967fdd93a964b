#pragma once

#include "AutosizingDialog.h"

// The dialog in which the user names a new backup set and fixes its comment, compression,
// encryption, password and hint (template 146). The caller fills the data before DoModal
// and reads name, comment, kinds, password and hint after IDOK. User-interface thread only.
class CNewDocumentDialog : public CAutosizingDialog
{
public:
    enum
    {
        kMaxNameLength = 60,
        kMaxDerivedPathLength = 247,
        kMinPasswordLength = 8,
        kMaxPasswordLength = 56
    };

    // What the input check looks at.
    struct Input
    {
        CString name;
        BOOL encrypt;
        CString password;
        CString repeated;
        CString hint;
        CString documentFolder;         // empty: no path-length rule
        CString extension;              // document extension without the dot
        const CStringArray* namesInUse; // may be NULL
    };

    // Outcome of the input check: key NULL means valid. A question may be overridden by the user.
    struct Problem
    {
        const char* key;
        int controlId;
        BOOL question;
    };

    CNewDocumentDialog(const CString& proposedName, CStringArray* namesInUse, int compressionKind,
                       int encryptionKind, const CString& documentFolder, CWnd* parent);
    virtual ~CNewDocumentDialog();

    // The rules in order; 'now' is the local time of the log path. The weak-password question
    // is the last rule and comes only when all others pass.
    static Problem CheckInput(const Input& input, const SYSTEMTIME& now);
    // The name with "." and the extension appended when its extension differs (any case).
    static CString AppendExtension(const CString& name, const CString& extension);

    BOOL ValidateInput();

    CString m_name;
    CString m_comment;
    CStringArray* m_namesInUse;
    int m_compressionKind;
    int m_encryptionKind;
    CString m_password;
    CString m_repeatedPassword;
    CString m_documentFolder;
    CString m_hint;
    CString m_extension;   // set by the constructor from the document type string

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void InitializeTexts();
    virtual void InitializeControls();
    void UpdateControls();
    void FocusControl(int id);

    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnEncodeKindChanged();
    DECLARE_MESSAGE_MAP()

    int m_compressionIndex;
    int m_encryptionIndex;
};
