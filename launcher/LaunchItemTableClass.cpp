/*
 * Builds the launcher's items from the resource texts and keeps the order in which they are shown.
 * Build must succeed first; ReadOrderFile can then narrow and reorder its result, and refuses an
 * empty table. Both leave the shown items packed in slots 0 to m_visibleCount - 1 of m_order, with
 * each one's m_displayPosition equal to its slot, and FindSlotOfItem relies on that packing.
 * Hidden items stay in m_items, so FindSetupProgram examines them too.
 */
#include "LaunchItemTableClass.h"

#include <string.h>
#include <vector>

#include "LauncherPaths.h"
#include "LauncherTexts.h"
#include "resource.h"

namespace
{
// Longest line the order file may hold per item.
const int kOrderLineBytes = 32;
}

LaunchItemTableClass::LaunchItemTableClass() : m_items(NULL), m_order(NULL), m_count(0), m_visibleCount(0)
{
}

LaunchItemTableClass::~LaunchItemTableClass()
{
    Free();
}

void LaunchItemTableClass::Free()
{
    delete[] m_items;
    delete[] m_order;
    m_items = NULL;
    m_order = NULL;
    m_count = 0;
    m_visibleCount = 0;
}

int LaunchItemTableClass::FindSlotOfItem(int i) const
{
    for (int p = 0; p < m_visibleCount; ++p) {
        if (m_order[p] == i)
            return p;
    }
    return -1;
}

BOOL LaunchItemTableClass::Build(const LauncherTextSourceClass& texts)
{
    Free();
    const int count = texts.GetResourceInt(IDS_ITEM_COUNT, 0);
    // Item ids leave room for 100 items (command ids 5500 to 5599).
    if (count <= 0 || count > IDC_ITEM_BUTTON_LAST - IDC_ITEM_BUTTON_BASE + 1)
        return FALSE;
    m_count = count;
    m_items = new LaunchItemClass[count];
    m_order = new int[count];
    // Slots start at -1 so that the loop below can tell a free place from a taken one; 0 is a
    // valid item index.
    for (int p = 0; p < count; ++p)
        m_order[p] = -1;

    for (int i = 0; i < count; ++i) {
        LaunchItemClass& item = m_items[i];
        if (!item.LoadDefinition(i, texts) || item.m_displayPosition < 0 || item.m_displayPosition >= count ||
            m_order[item.m_displayPosition] != -1) {
            Free();
            return FALSE;
        }
        if (item.m_visible != 0) {
            m_order[item.m_displayPosition] = i;
            ++m_visibleCount;
        }
    }
    if (m_visibleCount < 2) {
        Free();
        return FALSE;
    }

    // Close the gaps: the visible items keep the order of their positions.
    for (int p = 0; p < count; ++p) {
        // Slot p takes the first shown item at or after it. Positions 0, 2 and 5 of six become 0,
        // 1 and 2: for p = 1 the search passes the empty slot 1, finds the item in slot 2 and
        // moves it down.
        for (int q = p; q < count; ++q) {
            const int i = m_order[q];
            if (i >= 0 && m_items[i].m_visible != 0 && m_items[i].m_displayPosition == q) {
                // Emptying q has to come before filling p, because both are the same slot when
                // there is no gap.
                m_order[q] = -1;
                m_order[p] = i;
                m_items[i].m_displayPosition = p;
                break;
            }
        }
    }
    return TRUE;
}

BOOL LaunchItemTableClass::ReadOrderFile(const char* path)
{
    if (m_count == 0)
        return FALSE;
    HANDLE file = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return FALSE;
    const DWORD toRead = (DWORD)(m_count * kOrderLineBytes + 1);
    // The buffer is zero-filled and one byte longer than the read, so the text always ends in a
    // zero: ten items give 321 bytes read into 322.
    std::vector<char> text(toRead + 1, 0);
    DWORD read = 0;
    const BOOL ok = ::ReadFile(file, text.data(), toRead, &read, NULL);
    ::CloseHandle(file);
    if (!ok)
        return FALSE;

    // Accepted lines in file order: the item each one names.
    std::vector<int> named;
    const char* p = text.data();
    while (*p != 0 && (int)named.size() < m_visibleCount) {
        const char* cr = strchr(p, '\r');
        const size_t length = cr != NULL ? (size_t)(cr - p) : strlen(p);
        CString line(p, (int)length);
        for (int i = 0; i < m_count; ++i) {
            if (m_items[i].m_visible != 0 && line.CompareNoCase(m_items[i].m_keyName) == 0) {
                named.push_back(i);
                break;
            }
        }
        // A last line without a carriage return has been matched already; it just ends the loop.
        if (cr == NULL)
            break;
        p = cr + 1;
        if (*p == '\n')
            ++p;
    }

    // Every item may be named once; at least two lines must be accepted.
    std::vector<bool> seen(m_count, false);
    for (int i : named) {
        if (seen[i])
            return FALSE;
        seen[i] = true;
    }
    if (named.size() < 2)
        return FALSE;

    // The table is changed only from here on, so every FALSE above leaves the existing order in
    // force.
    for (int slot = 0; slot < m_count; ++slot)
        m_order[slot] = -1;
    for (int i = 0; i < m_count; ++i) {
        if (!seen[i])
            m_items[i].m_visible = 0;
    }
    for (size_t slot = 0; slot < named.size(); ++slot) {
        m_order[slot] = named[slot];
        m_items[named[slot]].m_displayPosition = (int)slot;
    }
    m_visibleCount = (int)named.size();
    return TRUE;
}

void LaunchItemTableClass::FindSetupProgram(char* path, int size) const
{
    // The result starts empty, so each way out that finds no setup program returns an empty text.
    CopyText(path, size, "");
    for (int i = 0; i < m_count; ++i) {
        if (m_items[i].m_installerArguments == NULL)
            continue;
        char folder[kLauncherPathSize];
        if (!ResolveItemLocation(m_items[i], folder, sizeof(folder), NULL, 0))
            continue;
        char candidate[kLauncherPathSize];
        JoinFolderAndName(folder, "Archive\\setup.exe", candidate, sizeof(candidate));
        BOOL isFolder = FALSE;
        if (PathExists(candidate, &isFolder) && !isFolder)
            CopyText(path, size, candidate);
        return;   // only the first installed item with installer arguments is examined
    }
}
