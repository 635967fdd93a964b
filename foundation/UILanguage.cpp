/*
 * Picks UI languages by the user's and the system's settings and translates language abbreviations
 * and system error codes into readable text. Nine candidate language ids, best first, become
 * abbreviations that are compared with folder names or with the suffixes of DLL names. The folder
 * listing returns all folders found, in order of preference, while the DLL loader settles on one
 * file and loads it. Both swallow exceptions and report failure through their return value.
 */
#include "UILanguage.h"
#include "FileFindEx.h"
#include "FilePath.h"
#include "FileSystem.h"
#include "StatusError.h"
#include <mbstring.h>
#include <stdlib.h>

namespace
{
BOOL NamesEqual(const CString& a, const CString& b)
{
    return _mbsicmp(reinterpret_cast<const unsigned char*>((const char*)a),
                    reinterpret_cast<const unsigned char*>((const char*)b)) == 0;
}

BOOL FirstTwoEqual(const CString& a, const CString& b)
{
    if (a.GetLength() < 2 || b.GetLength() < 2)
        return FALSE;
    // Compares two characters regardless of case, so "ENU" and "ENG" count as equal here.
    return _mbsnicmp(reinterpret_cast<const unsigned char*>((const char*)a),
                     reinterpret_cast<const unsigned char*>((const char*)b), 2) == 0;
}

// The search of GetLanguageDisplayName: the abbreviation looked for and the locale found.
struct LocaleSearch
{
    CString abbreviation;
    LCID found;
};
// EnumSystemLocalesA hands its callback no user argument, so the search travels through this
// pointer; being thread_local, it keeps searches on different threads apart.
thread_local LocaleSearch* t_localeSearch = NULL;

BOOL CALLBACK MatchLocale(LPSTR localeText)
{
    LocaleSearch* search = t_localeSearch;
    // The locale arrives as hexadecimal text: "00000409" becomes 0x409.
    const LCID locale = static_cast<LCID>(strtoul(localeText, NULL, 16));
    char name[16] = "";
    if (search == NULL || ::GetLocaleInfoA(locale, LOCALE_SABBREVLANGNAME, name, sizeof(name)) <= 0)
        return TRUE;
    if (!NamesEqual(name, search->abbreviation))
        return TRUE;
    // FALSE ends the enumeration, so the first locale bearing the abbreviation wins.
    search->found = locale;
    return FALSE;
}

void CurrentCandidates(LanguageCandidate candidates[9])
{
    GetLanguageCandidates(::GetUserDefaultLangID(), ::GetSystemDefaultLangID(), candidates);
}
}

void GetLanguageCandidates(LANGID user, LANGID system, LanguageCandidate candidates[9])
{
    // The mask 0x3FF keeps the primary language and drops the sublanguage: 0x0C07 (German,
    // Austria) becomes 7. Each language is tried exactly, then as its primary language, then by
    // the first two letters of the primary language's abbreviation.
    const LanguageCandidate list[9] = {
        {user, FALSE},
        {(LANGID)(user & 0x3FF), FALSE},
        {(LANGID)(user & 0x3FF), TRUE},
        {system, FALSE},
        {(LANGID)(system & 0x3FF), FALSE},
        {(LANGID)(system & 0x3FF), TRUE},
        {0x409, FALSE},
        {9, FALSE},
        {9, TRUE},
    };
    for (int i = 0; i < 9; i++)
        candidates[i] = list[i];
}

CString GetLanguageAbbreviation(LANGID id)
{
    int size = ::GetLocaleInfoA(MAKELCID(id, SORT_DEFAULT), LOCALE_SABBREVLANGNAME, NULL, 0);
    if (size <= 0)
        return CString();
    CString name;
    int written = ::GetLocaleInfoA(MAKELCID(id, SORT_DEFAULT), LOCALE_SABBREVLANGNAME, name.GetBuffer(size), size);
    // The count returned includes the terminating null, so "ENU" gives 4 and a length of 3; a
    // failed call leaves an empty string.
    name.ReleaseBuffer(written > 0 ? written - 1 : 0);
    return name;
}

CString GetLanguageDisplayName(const CString& abbreviation)
{
    LocaleSearch search = {abbreviation, 0};
    // The search lives on this stack frame, so the pointer is reset as soon as the enumeration
    // ends.
    t_localeSearch = &search;
    ::EnumSystemLocalesA(MatchLocale, LCID_SUPPORTED);
    t_localeSearch = NULL;
    char name[128] = "";
    if (search.found == 0 || ::GetLocaleInfoA(search.found, LOCALE_SLANGUAGE, name, sizeof(name)) <= 0)
        return abbreviation;
    return name;
}

void OrderByLanguage(const CStringArray& names, const LanguageCandidate candidates[9], CUIntArray& order)
{
    order.RemoveAll();
    int count = (int)names.GetSize();
    CStringArray listed;
    for (int c = 0; c < 9; c++) {
        CString candidate = GetLanguageAbbreviation(candidates[c].id);
        if (candidate.IsEmpty())
            continue;
        for (int i = 0; i < count; i++) {
            BOOL match = candidates[c].twoLetters ? FirstTwoEqual(names[i], candidate) : NamesEqual(names[i], candidate);
            if (!match)
                continue;
            // One name can match several candidates, for example first exactly and later by two
            // letters; it keeps its earliest, best place.
            BOOL already = FALSE;
            for (int j = 0; j < (int)listed.GetSize() && !already; j++)
                already = NamesEqual(listed[j], names[i]);
            if (!already) {
                order.Add((UINT)i);
                listed.Add(names[i]);
            }
            // An exact candidate stops at its first match, while a two-letter one collects all of
            // them: English takes both "ENU" and "ENG".
            if (!candidates[c].twoLetters)
                break;
        }
    }
    // Names that no candidate matched follow in their original order, so the result holds each
    // index exactly once.
    for (int i = 0; i < count; i++) {
        BOOL already = FALSE;
        for (int j = 0; j < (int)order.GetSize() && !already; j++)
            already = order[j] == (UINT)i;
        if (!already)
            order.Add((UINT)i);
    }
}

BOOL ListLanguageFolders(const CString& folder, CStringArray& paths, CStringArray& names)
{
    paths.RemoveAll();
    names.RemoveAll();
    try {
        CFileFindEx finder;
        if (!finder.FindFile(CombinePath(folder, "*.*", kTrailingAsIs)))
            throw StatusError::NotFound;
        CStringArray foundNames, foundPaths;
        BOOL more = TRUE;
        while (more) {
            // As with CFileFind, the call fetches an entry and its result tells whether another
            // follows. The entry must therefore be handled even when more has just become FALSE.
            more = finder.FindNextFile();
            if (!finder.IsDirectory() || finder.IsDots())
                continue;
            foundNames.Add(finder.GetFileName());
            foundPaths.Add(CombinePath(folder, finder.GetFileName(), kTrailingAsIs));
        }
        if (foundNames.GetSize() == 0)
            throw StatusError::NotFound;
        LanguageCandidate candidates[9];
        CurrentCandidates(candidates);
        CUIntArray order;
        if (foundNames.GetSize() == 1)
            order.Add(0);
        else
            OrderByLanguage(foundNames, candidates, order);
        for (int i = 0; i < (int)order.GetSize(); i++) {
            paths.Add(foundPaths[order[i]]);
            names.Add(foundNames[order[i]]);
        }
        return TRUE;
    } catch (StatusError::Error) {
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
    // Reached only after an exception; a partly filled list must not stay with the caller.
    paths.RemoveAll();
    names.RemoveAll();
    return FALSE;
}

HMODULE LoadLibraryForUiLanguage(const CString& fileName, CString& suffix, CString& path)
{
    try {
        int dot = fileName.ReverseFind('.');
        CString base = dot < 0 ? fileName : fileName.Left(dot);
        CString folder = GetModuleFolder();
        CFileFindEx finder;
        if (!finder.FindFile(CombinePath(folder, base + "*.DLL", kTrailingAsIs)))
            return NULL;
        CStringArray suffixes, paths;
        BOOL more = TRUE;
        while (more) {
            more = finder.FindNextFile();
            if (finder.IsDirectory())
                continue;
            CString name = finder.GetFileName();
            int last = name.ReverseFind('.');
            // A last dot inside the base name would give a negative suffix length, so the suffix
            // becomes empty instead. With base "App", "AppDEU.dll" has its dot at 6 and yields
            // "DEU".
            if (last < base.GetLength())
                last = base.GetLength();
            suffixes.Add(name.Mid(base.GetLength(), last - base.GetLength()));
            paths.Add(CombinePath(folder, name, kTrailingAsIs));
        }
        int chosen = -1;
        // A lone DLL is taken whatever its suffix. Among several, the best-ranked candidate with a
        // match decides, and without a match nothing is loaded.
        if (suffixes.GetSize() == 1) {
            chosen = 0;
        } else if (suffixes.GetSize() > 1) {
            LanguageCandidate candidates[9];
            CurrentCandidates(candidates);
            for (int c = 0; c < 9 && chosen < 0; c++) {
                CString candidate = GetLanguageAbbreviation(candidates[c].id);
                if (candidate.IsEmpty())
                    continue;
                for (int i = 0; i < (int)suffixes.GetSize() && chosen < 0; i++) {
                    if (NamesEqual(suffixes[i], candidate) ||
                        (candidates[c].twoLetters && FirstTwoEqual(suffixes[i], candidate)))
                        chosen = i;
                }
            }
        }
        if (chosen < 0)
            return NULL;
        HMODULE module = ::LoadLibraryA(paths[chosen]);
        if (module == NULL)
            return NULL;
        // The outputs are set only once the DLL has loaded; a failed load leaves them as they
        // were.
        suffix = suffixes[chosen];
        path = paths[chosen];
        return module;
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
    return NULL;
}

CString GetSystemErrorText(DWORD error)
{
    CString code;
    code.Format("0x%08X", (unsigned int)error);
    char* text = NULL;
    // The system allocates the buffer and stores its address in text, which is why a pointer to
    // the pointer is passed and LocalFree has to release it. Inserts are ignored because no
    // arguments are supplied for them.
    DWORD length = ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                        FORMAT_MESSAGE_IGNORE_INSERTS,
                                    NULL, error, 0x400, reinterpret_cast<char*>(&text), 0, NULL);
    if (length == 0 || text == NULL)
        return code;
    CString result = CString(text) + " (" + code + ")";
    ::LocalFree(text);
    return result;
}
