// The launcher's item table: the items of the resource library, their display order (slot p
// holds the index of the item shown at place p, -1 for an empty slot) and how many are shown.
#pragma once

#include <windows.h>

#include "LaunchItemClass.h"

class LauncherTextSourceClass;

class LaunchItemTableClass
{
public:
    LaunchItemTableClass();
    ~LaunchItemTableClass();
    LaunchItemTableClass(const LaunchItemTableClass&) = delete;
    LaunchItemTableClass& operator=(const LaunchItemTableClass&) = delete;

    // Reads every item and builds the display order. FALSE (and an empty table) when no item
    // is defined, an item's definition is incomplete, a visible item's position is out of
    // range or taken, or fewer than two items are visible.
    BOOL Build(const LauncherTextSourceClass& texts);
    // Applies the order file when it names at least two distinct visible items; the items it
    // does not name are hidden for this run. TRUE when the file's order was applied.
    BOOL ReadOrderFile(const char* path);
    // The suite's setup program: "Archive\setup.exe" in the folder of the first item (index
    // order) that has installer arguments and is installed, when the file exists.
    void FindSetupProgram(char* path, int size) const;
    void Free();

    int GetCount() const { return m_count; }
    int GetVisibleCount() const { return m_visibleCount; }
    LaunchItemClass& GetItem(int i) { return m_items[i]; }
    const LaunchItemClass& GetItem(int i) const { return m_items[i]; }
    // Item index shown at place slot, or -1.
    int GetSlotItem(int slot) const { return slot >= 0 && slot < m_count ? m_order[slot] : -1; }
    // Place of item i, or -1 when it is not shown.
    int FindSlotOfItem(int i) const;

private:
    LaunchItemClass* m_items;
    int* m_order;
    int m_count;
    int m_visibleCount;
};
