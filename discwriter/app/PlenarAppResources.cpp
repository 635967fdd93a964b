/*
 * Finds the resource library beside the program, makes it the source of dialogs and strings, and
 * reads the texts of the version resource. LoadResourceLibrary has to succeed before IsJapanese is
 * first asked, because that answer comes from a string resource and is then kept. The program
 * folder and the version texts are likewise worked out on demand and held in members for later
 * calls.
 */
#include "PlenarApp.h"

// The order is also the search order of FindResourceLibrary: 1033 is tried first and 2070 last.
const int kLanguageIds[kLanguageCount] = {1033, 1041, 2052, 1028, 1031, 1034, 1036, 1040, 1042, 1043, 2070};

namespace
{
const TCHAR kPlainLibrary[] = _T("ResOpal.dll");
const TCHAR kLanguageLibrary[] = _T("ResOpal%04d.dll");
const TCHAR kDeveloperLine[] = _T("Developed by Orven.");
const TCHAR kPublisherLine[] = _T("Published by Orven under its end-user licence agreement.");

// Reads the product version and copyright of the module's version resource.
BOOL ReadVersionTexts(HMODULE hModule, CString& strVersion, CString& strLegal)
{
    TCHAR szPath[MAX_PATH] = {0};
    if (::GetModuleFileName(hModule, szPath, MAX_PATH) == 0)
        return FALSE;
    DWORD dwHandle = 0;
    DWORD cbInfo = ::GetFileVersionInfoSize(szPath, &dwHandle);
    if (cbInfo == 0)
        return FALSE;
    CByteArray info;
    info.SetSize(cbInfo);
    if (!::GetFileVersionInfo(szPath, 0, cbInfo, info.GetData()))
        return FALSE;
    // The first language and code page pair names the text block: 0x0409 and 0x04B0 give
    // "\StringFileInfo\040904B0\".
    WORD* pTranslation = NULL;
    UINT cbTranslation = 0;
    if (!::VerQueryValue(info.GetData(), _T("\\VarFileInfo\\Translation"), (LPVOID*)&pTranslation,
                         &cbTranslation) ||
        cbTranslation < 2 * sizeof(WORD))
        return FALSE;
    CString strBlock;
    strBlock.Format(_T("\\StringFileInfo\\%04X%04X\\"), pTranslation[0], pTranslation[1]);
    // Both pointers lead into the info buffer, so the texts are formatted into the caller's
    // strings before it goes. A failure on the way leaves those strings untouched.
    LPTSTR pszProduct = NULL;
    LPTSTR pszCopyright = NULL;
    UINT cch = 0;
    if (!::VerQueryValue(info.GetData(), (LPTSTR)(LPCTSTR)(strBlock + _T("ProductVersion")), (LPVOID*)&pszProduct,
                         &cch))
        return FALSE;
    if (!::VerQueryValue(info.GetData(), (LPTSTR)(LPCTSTR)(strBlock + _T("LegalCopyright")),
                         (LPVOID*)&pszCopyright, &cch))
        return FALSE;
    strVersion.Format(_T("%s %s"), GetProductTitle(), pszProduct);
    strLegal.Format(_T("%s\n%s\n%s"), kDeveloperLine, pszCopyright, kPublisherLine);
    return TRUE;
}
}

HINSTANCE CPlenarApp::FindResourceLibrary(const CString& strFolder)
{
    // The plain name wins; the numbered ones, such as "ResOpal1033.dll", are tried until one
    // loads. The folder must end in a backslash.
    HINSTANCE hLibrary = ::LoadLibrary(strFolder + kPlainLibrary);
    for (int i = 0; hLibrary == NULL && i < kLanguageCount; ++i)
        hLibrary = ::LoadLibrary(strFolder + FormatLanguageName(kLanguageLibrary, i));
    return hLibrary;
}

BOOL CPlenarApp::LoadResourceLibrary()
{
    HINSTANCE hLibrary = FindResourceLibrary(GetProgramFolder());
    if (hLibrary == NULL) {
        // No library, so no translated text either.
        ::MessageBox(NULL, _T("ResOpal.dll not found !!!"), GetProductTitle(), MB_OK | MB_ICONSTOP);
        return FALSE;
    }
    AfxSetResourceHandle(hLibrary);
    return TRUE;
}

BOOL CPlenarApp::IsJapanese()
{
    // A negative value means not asked yet.
    if (m_nJapanese < 0) {
        CString strLanguage;
        strLanguage.LoadString(10);
        m_nJapanese = strLanguage == _T("Japanese") ? 1 : 0;
    }
    return m_nJapanese;
}

CString CPlenarApp::FormatLanguageName(LPCTSTR pszFormat, int nIndex)
{
    CString strName;
    if (nIndex >= 0 && nIndex < kLanguageCount)
        strName.Format(pszFormat, kLanguageIds[nIndex]);
    return strName;
}

CString CPlenarApp::GetProgramFolder()
{
    if (m_strProgramFolder.IsEmpty()) {
        TCHAR szPath[MAX_PATH] = {0};
        ::GetModuleFileName(m_hInstance, szPath, MAX_PATH);
        // Cut behind the last backslash, which stays because callers append a file name directly:
        // "C:\Apps\Disc.exe" gives "C:\Apps\".
        char* pszSlash = strrchr(szPath, '\\');
        if (pszSlash != NULL) {
            pszSlash[1] = 0;
            m_strProgramFolder = szPath;
        }
    }
    return m_strProgramFolder;
}

BOOL CPlenarApp::GetVersionStrings(CString& strVersion, CString& strLegal)
{
    // A failed read leaves a member empty, so the next call tries again.
    if (m_strVersion.IsEmpty() || m_strLegal.IsEmpty())
        ReadVersionTexts(m_hInstance, m_strVersion, m_strLegal);
    strVersion = m_strVersion;
    strLegal = m_strLegal;
    return TRUE;
}

void CPlenarApp::SetAppName(LPCTSTR pszName)
{
    // The name must be heap memory from _tcsdup to match this free, and pszName must not point
    // into the old name.
    free((void*)m_pszAppName);
    m_pszAppName = _tcsdup(pszName);
}
