/*
 * Shows a borderless-sized start-up picture for a short time. OnInitDialog has InitializeTexts
 * find and load the picture and fit the window to it, then starts the timer; the timer or a click
 * destroys the window. The bitmap stays in m_picture for as long as the dialog object lives.
 */
#include "SplashDialog.h"
#include "FilePath.h"
#include "FileSystem.h"
#include "PictureFiles.h"
#include "SingletonClass.h"
#include "TabBaseDialog.h"

namespace
{
const char kPictureFile[] = "SplashPicture.bmp";

BOOL IsFile(const CString& path)
{
    BOOL isFolder = FALSE;
    return PathExists(path, &isFolder) && !isFolder;
}
}

BEGIN_MESSAGE_MAP(CSplashDialog, CAutosizingDialog)
    ON_WM_ERASEBKGND()
    ON_WM_TIMER()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CSplashDialog::CSplashDialog(CWnd* parent)
    : CAutosizingDialog(152, parent, 128, FALSE, NULL)
{
}

CSplashDialog::~CSplashDialog()
{
    m_picture.DeleteObject();
}

BOOL CSplashDialog::OnInitDialog()
{
    CAutosizingDialog::OnInitDialog();
    // InitializeTexts centres the window again once its final size is known.
    CenterWindow(NULL);
    InitializeTexts();
    InitializeControls();
    SetTimer(kTimerId, kShowTime, NULL);
    return TRUE;
}

CString CSplashDialog::FindSplashPicture()
{
    SingletonClass* context = SingletonClass::GetInstance();
    if (context == NULL)
        return CString();
    const CString title = RemoveFileExtension(kPictureFile);
    const CString extension = GetFileExtension(kPictureFile);
    for (INT_PTR i = 0; i < context->m_languageFolderPaths.GetSize(); ++i)
    {
        const CString& folder = context->m_languageFolderPaths[i];
        CString path = CombinePath(folder, kPictureFile, 0);
        if (IsFile(path))
            return path;
        // The second name tried carries the folder's name: "French" gives
        // "SplashPictureFrench.bmp". Names and paths are matched by index; a path without a name
        // gets the plain title again.
        CString name = title;
        if (i < context->m_languageFolderNames.GetSize())
            name += context->m_languageFolderNames[i];
        if (!extension.IsEmpty())
            name += "." + extension;
        path = CombinePath(folder, name, 0);
        if (IsFile(path))
            return path;
    }
    const CString& base = context->m_baseResourceFolder.GetString();
    if (!base.IsEmpty())
    {
        const CString path = CombinePath(base, kPictureFile, 0);
        if (IsFile(path))
            return path;
    }
    return CString();
}

// Width and height are the outer size of the window, frame included. Resizing keeps the top left
// corner, so centring has to come afterwards.
void CSplashDialog::ResizeAndCenter(int width, int height)
{
    RECT window;
    ::GetWindowRect(m_hWnd, &window);
    ::MoveWindow(m_hWnd, window.left, window.top, width, height, TRUE);
    CenterWindow(NULL);
}

void CSplashDialog::InitializeTexts()
{
    CWnd* pictureControl = GetDlgItem(kPictureControl);
    // Measured before any resizing; it is the window size used when no picture file can be loaded.
    const RECT control = GetWindowRectIn(pictureControl, this);
    const CString path = FindSplashPicture();
    if (!path.IsEmpty())
    {
        ReadBMPFileClass reader(path);
        if (reader.CopyBitmap(&m_picture, 0, 0))
        {
            BITMAP info;
            ::GetObject(m_picture.GetSafeHandle(), sizeof(info), &info);
            // The control shows the bitmap but doesn't take it over, so m_picture must keep the
            // handle while the window exists.
            if (pictureControl != NULL)
                pictureControl->SendMessage(STM_SETIMAGE, IMAGE_BITMAP,
                                            reinterpret_cast<LPARAM>(m_picture.GetSafeHandle()));
            ResizeAndCenter(info.bmWidth, info.bmHeight);
            m_initializing = FALSE;
            return;
        }
    }
    ResizeAndCenter(control.right - control.left, control.bottom - control.top);
    m_initializing = FALSE;
}

BOOL CSplashDialog::OnEraseBkgnd(CDC* dc)
{
    // The value returned here has to go back to EndClippedErase for the same device context, with
    // the base class's erase between the two calls.
    const int saved = CTabBaseDialog::BeginClippedErase(this, dc);
    const BOOL result = CAutosizingDialog::OnEraseBkgnd(dc);
    CTabBaseDialog::EndClippedErase(dc, saved);
    return result;
}

void CSplashDialog::OnTimer(UINT_PTR id)
{
    if (id != kTimerId)
    {
        CAutosizingDialog::OnTimer(id);
        return;
    }
    // The timer would repeat, so it is stopped before the window goes. DestroyWindow, not
    // EndDialog, ends it, as for a modeless dialog.
    KillTimer(kTimerId);
    DestroyWindow();
}

void CSplashDialog::OnLButtonDown(UINT, CPoint)
{
    // Ends the display early in the same way as the timer.
    KillTimer(kTimerId);
    DestroyWindow();
}
