#pragma once

#include <afx.h>
#include <afxcoll.h>

// The UI language preference: the user's language, its primary language, the system's,
// then English; names are the LOCALE_SABBREVLANGNAME abbreviations.
struct LanguageCandidate
{
    LANGID id;
    BOOL twoLetters;
};

// Fills the nine candidates in preference order; the ids can be given for tests.
void GetLanguageCandidates(LANGID userLanguage, LANGID systemLanguage, LanguageCandidate candidates[9]);
CString GetLanguageAbbreviation(LANGID id);
// The name of the language whose abbreviation a language folder bears ("ENU" gives "English
// (United States)" on an English system); the folder name itself when no locale has it.
CString GetLanguageDisplayName(const CString& abbreviation);

// Orders folder names by the candidates; the result is a list of indexes into 'names'.
void OrderByLanguage(const CStringArray& names, const LanguageCandidate candidates[9], CUIntArray& order);

BOOL ListLanguageFolders(const CString& folder, CStringArray& paths, CStringArray& names);
HMODULE LoadLibraryForUiLanguage(const CString& fileName, CString& suffix, CString& path);
CString GetSystemErrorText(DWORD error);
