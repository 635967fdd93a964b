// The parse-tree callbacks through which the engine learns the data track's directory tree
// while it records or writes an image: they walk the document of the CBuilderScope that lives
// from its data node and fill the engine's ISO 9660 directory database or its UDF 1.02 element
// tree. The callbacks run on the thread inside the engine (the recording thread during a
// write); the document must not change meanwhile.
#pragma once

#include <windows.h>

#include "OvEngine.h"

class CTreeData;

// Adds one engine element per layout track, in layout order, to the scope's layout.
void AddDiscMgrElements();
// Registers the ISO 9660 and the UDF parse-tree callbacks; once, at start-up.
void SetParseTreeCallbacks();

int __cdecl IsoParseTreeCallback();
int __cdecl UdfParseTreeCallback();

// Folder entries below the node, counted through every level.
int CountSubfolders(const CTreeData* pNode);

// Blocks of 2048 bytes a new file of the size reserves (one for an empty file).
DWORD FileBlocksOf(DWORD nSize);
