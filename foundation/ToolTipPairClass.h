#pragma once
#include <afx.h>

// A tooltip remembered by its control, so that a page can carry it into its parent.
class CToolTipPairClass
{
public:
    CToolTipPairClass(int parentId, int controlId, const CString& text)
        : m_parentId(parentId), m_controlId(controlId), m_text(text) {}
    virtual ~CToolTipPairClass() {}

    int m_parentId;     // id of the window holding the control; -1 for the dialog itself
    int m_controlId;
    CString m_text;
};
