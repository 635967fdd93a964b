// Windows and controls found below a window, and the texts of controls.
#include "WindowSearch.h"

#include "StateWait.h"
#include "StoredWindowText.h"

namespace
{

// Carries the settings and the growing result through the LPARAM of the enumeration.
struct CollectedTexts {
    std::string texts;
    const char* separator;
    int longest;
};

BOOL CALLBACK CollectText(HWND child, LPARAM param)
{
    CollectedTexts* collected = reinterpret_cast<CollectedTexts*>(param);
    // WM_GETTEXT, not GetWindowText: an edit control of another process keeps its own text.
    std::string text(collected->longest + 1, '\0');
    DWORD_PTR copied = 0;
    // A window whose thread does not answer in time (a busy machine) gives the text it keeps itself.
    if (::SendMessageTimeoutA(child, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]), SMTO_ABORTIFHUNG,
                              kStateWaitMs, &copied) == 0)
        text = StoredWindowText(child);
    // c_str() ends at the first null, so the unused rest of the buffer is not added.
    collected->texts += text.c_str();
    // Added after an empty text too, so each child window keeps its place in the result.
    collected->texts += collected->separator;
    return TRUE;
}

struct ProcessWindowSearch {
    DWORD processId;
    // Points at the caller's function, which lives long enough because EnumWindows returns after
    // its last callback.
    const std::function<bool(HWND)>* wanted;
    HWND found;
};

BOOL CALLBACK FindWanted(HWND window, LPARAM param)
{
    ProcessWindowSearch* search = reinterpret_cast<ProcessWindowSearch*>(param);
    DWORD processId = 0;
    ::GetWindowThreadProcessId(window, &processId);
    // The caller's function runs last and sees only visible windows of the process.
    if (processId != search->processId || !::IsWindowVisible(window) || !(*search->wanted)(window))
        return TRUE;
    search->found = window;
    // FALSE ends the enumeration, so the first match wins.
    return FALSE;
}

} // namespace

HWND FindProcessWindow(DWORD processId, const std::function<bool(HWND)>& wanted)
{
    ProcessWindowSearch search = {processId, &wanted, NULL};
    ::EnumWindows(FindWanted, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

bool HasClass(HWND window, const char* className)
{
    // Starts empty, so a failed call compares as no name; class names are compared without regard
    // to case.
    char name[64] = "";
    ::GetClassNameA(window, name, sizeof(name));
    return lstrcmpiA(name, className) == 0;
}

// Depth first: a child is tested, then everything below it, then its next sibling.
HWND FindDescendant(HWND parent, const char* className)
{
    for (HWND child = ::GetWindow(parent, GW_CHILD); child != NULL; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (HasClass(child, className))
            return child;
        if (HWND found = FindDescendant(child, className))
            return found;
    }
    return NULL;
}

HWND FindDescendantById(HWND parent, int id)
{
    for (HWND child = ::GetWindow(parent, GW_CHILD); child != NULL; child = ::GetWindow(child, GW_HWNDNEXT)) {
        // The style is tested because the id slot of a window without WS_CHILD can hold a menu
        // handle instead.
        if (::GetDlgCtrlID(child) == id && (::GetWindowLongA(child, GWL_STYLE) & WS_CHILD))
            return child;
        if (HWND found = FindDescendantById(child, id))
            return found;
    }
    return NULL;
}

std::string ControlText(HWND dialog, int id)
{
    // GetDlgItem looks at direct children only, unlike FindDescendantById.
    HWND control = ::GetDlgItem(dialog, id);
    return control != NULL ? WindowText(control) : std::string();
}

std::string ChildTexts(HWND window, const char* separator, int longest)
{
    CollectedTexts collected = {std::string(), separator, longest};
    // With a NULL parent EnumChildWindows would go through the top-level windows of the desktop.
    if (window != NULL)
        ::EnumChildWindows(window, CollectText, reinterpret_cast<LPARAM>(&collected));
    return collected.texts;
}
