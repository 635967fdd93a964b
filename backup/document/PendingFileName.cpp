/*
 * Builds pending names by appending a suffix and recognises the current suffix regardless of case.
 */
#include "PendingFileName.h"

namespace
{
const char kPendingSuffix[] = ".partial";
const char kEarlierPendingSuffix[] = ".new";

BOOL EndsWithNoCase(const CString& text, const char* suffix)
{
    const int length = static_cast<int>(strlen(suffix));
    // The text must be longer than the suffix: "a.partial" matches, ".partial" alone does not.
    return text.GetLength() > length && text.Right(length).CompareNoCase(suffix) == 0;
}
}

CString MakePendingPath(const CString& path)
{
    return path + kPendingSuffix;
}

BOOL IsPendingPath(const CString& path)
{
    return EndsWithNoCase(path, kPendingSuffix);
}

CString MakeEarlierPendingPath(const CString& path)
{
    return path + kEarlierPendingSuffix;
}
