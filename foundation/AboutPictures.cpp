/*
 * Counts the numbered pictures of two stems, turns a pick into a file path and loads a picture
 * into a static control. The counts fixed by the constructor decide which stem PathOf uses.
 * ShowAboutPicture tries the given path first and falls back to the plain bitmap when that path is
 * empty or its loading throws or reports failure.
 */
#include "AboutPictures.h"

#include "PictureFiles.h"
#include "ResourceFiles.h"

namespace
{
const char kAboutPictureFile[] = "AboutPicture.bmp";

BOOL ShowPictureFile(CWnd* picture, CBitmap& bitmap, const CString& path, BOOL anyPicture)
{
    if (picture == NULL || path.IsEmpty())
        return FALSE;
    CRect area;
    picture->GetClientRect(&area);
    bitmap.DeleteObject();
    BOOL copied = FALSE;
    try {
        if (anyPicture) {
            ReadPictureFileClass file(path);
            copied = file.CopyBitmap(&bitmap, area.Width(), area.Height());
        } else {
            ReadBMPFileClass file(path);
            copied = file.CopyBitmap(&bitmap, area.Width(), area.Height());
        }
    } catch (CException* e) {
        e->Delete();
        copied = FALSE;
    } catch (...) {
        copied = FALSE;   // the picture loader raises its own codes
    }
    if (!copied)
        return FALSE;
    // The control draws from the caller's bitmap object, so that object has to outlive its
    // display.
    picture->SendMessage(STM_SETIMAGE, IMAGE_BITMAP, (LPARAM)bitmap.GetSafeHandle());
    return TRUE;
}
}

AboutPictureSeries::AboutPictureSeries(const char* firstStem, const char* secondStem)
{
    m_stems[0] = firstStem;
    m_stems[1] = secondStem;
    for (int stem = 0; stem < 2; ++stem) {
        m_counts[stem] = 0;
        // Counting ends at the first missing number: with 1, 2 and 4 present the count is 2.
        while (!FindResourceFile(NameOf(stem, m_counts[stem] + 1), kResourceAllLanguages).IsEmpty())
            ++m_counts[stem];
    }
}

CString AboutPictureSeries::NameOf(int stem, int number) const
{
    CString name;
    name.Format("%s%d.jpg", m_stems[stem], number);
    return name;
}

CString AboutPictureSeries::PathOf(int pick) const
{
    const int total = Count();
    if (total == 0)
        return CString();
    if (pick < 1)
        pick = 1;
    if (pick > total)
        pick = total;
    // With counts 3 and 2, pick 4 becomes number 1 of the second stem.
    const CString name = pick <= m_counts[0] ? NameOf(0, pick) : NameOf(1, pick - m_counts[0]);
    return FindResourceFile(name, kResourceAllLanguages);
}


void ShowAboutPicture(CWnd* picture, CBitmap& bitmap, const CString& shiftPicture)
{
    if (!ShowPictureFile(picture, bitmap, shiftPicture, TRUE))
        ShowPictureFile(picture, bitmap, FindResourceFile(kAboutPictureFile, kResourceAllLanguages), FALSE);
}
