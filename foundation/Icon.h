#pragma once
#include <afxwin.h>

// Owner of one icon handle; the handle is destroyed with the object.
class CIcon
{
public:
    CIcon() : m_hIcon(NULL) {}
    virtual ~CIcon() { Destroy(); }
    CIcon(const CIcon&) = delete;
    CIcon& operator=(const CIcon&) = delete;

    void Attach(HICON icon) { Destroy(); m_hIcon = icon; }
    HICON Detach() { HICON icon = m_hIcon; m_hIcon = NULL; return icon; }
    void Destroy()
    {
        if (m_hIcon != NULL)
            ::DestroyIcon(m_hIcon);
        m_hIcon = NULL;
    }
    HICON GetSafeHandle() const { return m_hIcon; }
    operator HICON() const { return m_hIcon; }

    HICON m_hIcon;
};
