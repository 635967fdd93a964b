#pragma once

#include <afxwin.h>

// The pictures an about box shows while Shift is held: "<stem><n>.jpg" among the resource files,
// n from 1 upward, for two stems one after the other. Counted once, at construction.
class AboutPictureSeries
{
public:
    AboutPictureSeries(const char* firstStem, const char* secondStem);

    int Count() const { return m_counts[0] + m_counts[1]; }
    // The path of picture pick, 1-based over both stems and held to 1..Count(); empty without any.
    CString PathOf(int pick) const;

private:
    CString NameOf(int stem, int number) const;

    const char* m_stems[2];
    int m_counts[2];
};

// Shows in an about box's picture control, scaled to it through bitmap, shiftPicture (any picture
// kind) or, without one or when it cannot be read, the plain "AboutPicture.bmp" of the resource files.
void ShowAboutPicture(CWnd* picture, CBitmap& bitmap, const CString& shiftPicture);
