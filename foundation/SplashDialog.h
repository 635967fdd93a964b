#pragma once
#include "AutosizingDialog.h"

// The start-up picture window (template 152): shows "SplashPicture.bmp" from the language resource
// folders, or the built-in picture, and destroys its window after three seconds or at a click.
class CSplashDialog : public CAutosizingDialog
{
public:
    enum { kPictureControl = 1344, kTimerId = 100, kShowTime = 3000 };

    explicit CSplashDialog(CWnd* parent);
    virtual ~CSplashDialog();

    virtual BOOL OnInitDialog();
    virtual void InitializeTexts();

    // The picture file: the first existing "SplashPicture.bmp" among the language folders (the name,
    // then title + folder name + extension), else in the base resource folder; empty when none.
    static CString FindSplashPicture();

    CBitmap m_picture;

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

    void ResizeAndCenter(int width, int height);
};
