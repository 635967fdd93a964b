#include "FilePath.h"
#include "StatusError.h"
#include <mbstring.h>

namespace
{
BOOL IsSlash(char ch)
{
    return ch == '\\' || ch == '/';
}

// Index of the last separator ("\", "/" and, when withColon, ":") before 'end', or -1.
int FindLastSeparator(const CString& path, int end, BOOL withColon)
{
    const char* text = path;
    int found = -1;
    for (int i = 0; i < end;) {
        unsigned char ch = (unsigned char)text[i];
        if (_ismbblead(ch) && i + 1 < end && text[i + 1] != '\0') {
            i += 2;
            continue;
        }
        if (IsSlash((char)ch) || (withColon && ch == ':'))
            found = i;
        i++;
    }
    return found;
}

BOOL EndsWithSeparator(const CString& path)
{
    int length = path.GetLength();
    return length > 0 && IsPathSeparatorAt(path, length - 1);
}

CString LastComponent(const CString& path)
{
    int separator = FindLastSeparator(path, path.GetLength(), TRUE);
    return path.Mid(separator + 1);
}
}

BOOL IsPathSeparatorAt(const char* text, int index)
{
    if (text == NULL || index < 0 || !IsSlash(text[index]))
        return FALSE;
    const unsigned char* start = reinterpret_cast<const unsigned char*>(text);
    return _ismbstrail(start, start + index) == 0;
}

CString GetFileNameFromPath(const CString& path)
{
    // A bare name has no root of its own: it is its file name.
    if (IsRootPath(path) && FindLastSeparator(path, path.GetLength(), TRUE) >= 0)
        return CString();
    CString name = LastComponent(path);
    if (name.IsEmpty() && EndsWithSeparator(path)) {
        CString trimmed = path.Left(path.GetLength() - 1);
        name = LastComponent(trimmed);
    }
    return name;
}

CString GetFileExtension(const CString& path)
{
    CString name = LastComponent(path);
    int dot = name.ReverseFind('.');
    if (name.IsEmpty() || dot < 0)
        return CString();
    return name.Mid(dot + 1);
}

CString RemoveFileExtension(const CString& path)
{
    int separator = FindLastSeparator(path, path.GetLength(), TRUE);
    CString name = path.Mid(separator + 1);
    int dot = name.ReverseFind('.');
    if (name.IsEmpty() || dot < 0)
        return path;
    return path.Left(separator + 1 + dot);
}

CString GetFileBaseName(const CString& path)
{
    CString name = LastComponent(path);
    int dot = name.ReverseFind('.');
    return dot < 0 ? name : name.Left(dot);
}

void SplitFirstPathComponent(const CString& path, CString* first, CString* rest)
{
    const char* text = path;
    int length = path.GetLength();
    int i = 0;
    while (i < length && (IsSlash(text[i]) || text[i] == ':'))
        i++;
    int start = i;
    while (i < length) {
        unsigned char ch = (unsigned char)text[i];
        if (_ismbblead(ch) && i + 1 < length) {
            i += 2;
            continue;
        }
        if (IsSlash((char)ch) || ch == ':')
            break;
        i++;
    }
    int end = i;
    while (i < length && (IsSlash(text[i]) || text[i] == ':'))
        i++;
    if (first != NULL)
        *first = path.Mid(start, end - start);
    if (rest != NULL)
        *rest = path.Mid(i);
}

void SplitPathComponents(const CString& path, CStringArray& components, BOOL raw)
{
    CString source = raw ? path : ToStoredPath(path);
    const char* text = source;
    int length = source.GetLength();
    int i = 0;
    if (!raw && length > 0 && text[0] == '_')
        i = 1;
    int start = i;
    while (i <= length) {
        if (i == length || IsPathSeparatorAt(text, i)) {
            if (i > start)
                components.Add(source.Mid(start, i - start));
            start = i + 1;
            i++;
            continue;
        }
        unsigned char ch = (unsigned char)text[i];
        i += (_ismbblead(ch) && i + 1 < length) ? 2 : 1;
    }
}

void JoinPathComponents(CString& path, const CStringArray& components, BOOL raw)
{
    CString joined;
    for (int i = 0; i < (int)components.GetSize(); i++) {
        CString part = components[i];
        if (i == 0 && !raw && part.GetLength() > 1)
            part = "_" + part;
        if (i > 0)
            joined += "\\";
        joined += part;
    }
    path = raw ? joined : FromStoredPath(joined);
}

CString GetParentFolder(const CString& path)
{
    if (path.IsEmpty() || IsRootPath(path))
        return CString();
    CString work = path;
    if (EndsWithSeparator(work))
        work = work.Left(work.GetLength() - 1);
    int separator = FindLastSeparator(work, work.GetLength(), FALSE);
    if (separator < 0) {
        // "C:name" keeps its drive.
        if (work.GetLength() >= 2 && work[1] == ':')
            return work.Left(2);
        return CString();
    }
    return work.Left(separator + 1);
}

void AppendPath(CString& path, const CString& name, int trailingMode)
{
    if (!name.IsEmpty()) {
        if (path.IsEmpty()) {
            path = name;
        } else {
            if (EndsWithSeparator(path))
                path = path.Left(path.GetLength() - 1);
            if (!IsSlash(name[0]))
                path += "\\";
            path += name;
        }
    }
    if (trailingMode == kTrailingRemove) {
        if (EndsWithSeparator(path) && !IsRootPath(path))
            path = path.Left(path.GetLength() - 1);
    } else if (trailingMode == kTrailingEnsure) {
        if (!path.IsEmpty() && !EndsWithSeparator(path))
            path += "\\";
    }
}

CString CombinePath(const CString& folder, const CString& name, int trailingMode)
{
    CString path = folder;
    AppendPath(path, name, trailingMode);
    return path;
}

BOOL IsSamePath(const CString& a, const CString& b)
{
    const unsigned char* x = reinterpret_cast<const unsigned char*>((const char*)a);
    const unsigned char* y = reinterpret_cast<const unsigned char*>((const char*)b);
    if (_mbsicmp(x, y) == 0)
        return TRUE;
    int la = a.GetLength(), lb = b.GetLength();
    if (la == lb + 1 && EndsWithSeparator(a)) {
        CString shorter = a.Left(la - 1);
        return _mbsicmp(reinterpret_cast<const unsigned char*>((const char*)shorter), y) == 0;
    }
    if (lb == la + 1 && EndsWithSeparator(b)) {
        CString shorter = b.Left(lb - 1);
        return _mbsicmp(x, reinterpret_cast<const unsigned char*>((const char*)shorter)) == 0;
    }
    return FALSE;
}

CString GetRelativePath(const CString& base, const CString& path)
{
    CStringArray baseParts, pathParts;
    SplitPathComponents(base, baseParts, FALSE);
    SplitPathComponents(path, pathParts, FALSE);
    if (pathParts.GetSize() <= baseParts.GetSize())
        throw StatusError::Failure;
    for (int i = 0; i < (int)baseParts.GetSize(); i++) {
        if (_mbsicmp(reinterpret_cast<const unsigned char*>((const char*)baseParts[i]),
                     reinterpret_cast<const unsigned char*>((const char*)pathParts[i])) != 0)
            throw StatusError::Failure;
    }
    CStringArray rest;
    for (int i = (int)baseParts.GetSize(); i < (int)pathParts.GetSize(); i++)
        rest.Add(pathParts[i]);
    CString relative;
    JoinPathComponents(relative, rest, TRUE);
    return relative;
}

CString GetPathRoot(const CString& path)
{
    const char* text = path;
    int length = path.GetLength();
    if (length >= 2 && IsSlash(text[0]) && IsSlash(text[1])) {
        for (int i = 3; i < length; i++) {
            if (IsPathSeparatorAt(text, i))
                return path.Left(i + 1);
        }
        return path;
    }
    if (length >= 3 && text[1] == ':' && IsSlash(text[2]) && !_ismbblead((unsigned char)text[0]))
        return path.Left(3);
    if (length == 2 && text[1] == ':' && !_ismbblead((unsigned char)text[0]))
        return path;
    for (int i = 0; i < length; i++) {
        if (IsPathSeparatorAt(text, i))
            return path.Left(i + 1);
    }
    return path;
}

BOOL IsRootPath(const CString& path)
{
    if (path.IsEmpty())
        return FALSE;
    return IsSamePath(path, GetPathRoot(path));
}

CString GetPathRootName(const CString& path)
{
    CString root = GetPathRoot(path);
    int length = root.GetLength();
    if (length >= 2 && root[1] == ':' && (length == 2 || (length == 3 && IsSlash(root[2]))))
        return root.Left(1);
    if (length >= 2 && IsSlash(root[0]) && IsSlash(root[1])) {
        CString server = root.Mid(2);
        if (EndsWithSeparator(server))
            server = server.Left(server.GetLength() - 1);
        return server;
    }
    return root;
}

CString StripPathPrefix(const CString& path, const CString& prefix)
{
    int length = prefix.GetLength();
    if (path.GetLength() < length || strncmp(path, prefix, length) != 0)
        return CString();
    int start = length;
    if (start < path.GetLength() && IsPathSeparatorAt(path, start))
        start++;
    return path.Mid(start);
}

int CountPathComponents(const CString& path)
{
    int count = 0;
    CString rest = path;
    while (!rest.IsEmpty()) {
        CString first, remainder;
        SplitFirstPathComponent(rest, &first, &remainder);
        if (first.IsEmpty())
            break;
        count++;
        rest = remainder;
    }
    return count;
}

CString ToStoredPath(const CString& path)
{
    if (path.IsEmpty())
        return CString();
    CString root = GetPathRoot(path);
    CString rest = path.Mid(root.GetLength());
    CString stored;
    int length = root.GetLength();
    if (length >= 2 && IsSlash(root[0]) && IsSlash(root[1])) {
        stored = "_" + root.Mid(2);
    } else if (length >= 2 && root[1] == ':' && (length == 2 || (length == 3 && IsSlash(root[2])))) {
        stored = root.Left(1);
    } else {
        stored = root;
    }
    AppendPath(stored, rest, kTrailingAsIs);
    return stored;
}

CString FromStoredPath(const CString& path)
{
    if (path.IsEmpty())
        return CString();
    if (path[0] != '_') {
        if (_ismbblead((unsigned char)path[0]))
            return path;
        return path.Left(1) + ":\\" + path.Mid(2);
    }
    CString rest = path.Mid(1);
    CString result = "\\\\" + rest;
    if (FindLastSeparator(rest, rest.GetLength(), FALSE) < 0)
        result += "\\";
    return result;
}

BOOL IsPathInside(const CString& folder, const CString& path)
{
    int folderLength = folder.GetLength();
    int pathLength = path.GetLength();
    if (folderLength == 0 || pathLength == 0 || folderLength > pathLength)
        return FALSE;
    if (strncmp(folder, path, folderLength) != 0)
        return FALSE;
    if (folderLength == pathLength)
        return TRUE;
    if (IsPathSeparatorAt(path, folderLength))
        return TRUE;
    return EndsWithSeparator(folder) && IsPathSeparatorAt(path, folderLength - 1);
}

BOOL PathsOverlap(const CString& a, const CString& b)
{
    return IsPathInside(a, b) || IsPathInside(b, a);
}

namespace
{
unsigned short FoldCase(unsigned short ch, BOOL ignoreCase)
{
    if (ignoreCase && ch >= 'a' && ch <= 'z')
        return (unsigned short)(ch - 'a' + 'A');
    return ch;
}
}

BOOL MatchWildcard(const unsigned short* text, const unsigned short* pattern, BOOL ignoreCase)
{
    // Iterative form of the recursive rule, with backtracking to the last "*".
    const unsigned short* starPattern = NULL;
    const unsigned short* starText = NULL;
    for (;;) {
        if (*pattern == '*') {
            starPattern = ++pattern;
            starText = text;
            continue;
        }
        if (*text == 0) {
            if (*pattern == 0)
                return TRUE;
            return FALSE;
        }
        if (*pattern != 0 && (*pattern == '?' || FoldCase(*pattern, ignoreCase) == FoldCase(*text, ignoreCase))) {
            pattern++;
            text++;
            continue;
        }
        if (starPattern == NULL)
            return FALSE;
        pattern = starPattern;
        text = ++starText;
    }
}
