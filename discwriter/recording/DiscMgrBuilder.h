// The process-wide engine layout handle, and the parse-tree callbacks through which the
// engine learns the data track's directory tree while it records or writes an image: they
// walk the layout document from its data node and fill the engine's ISO 9660 directory
// database or its UDF 1.02 element tree. The callbacks run on the thread inside the engine
// (the recording thread during a write); the document must not change meanwhile.
#pragma once

#include <windows.h>

#include "OvEngine.h"

class CPlenarDoc;
class CTreeData;

// Address of the current layout handle (NULL when none).
OvDiscLayout* GetDiscMgrHandlePtr();
void SetDiscMgrHandle(OvDiscLayout hLayout);
// DiscMgrClose on the current handle, when one is set, and forgets it.
void CloseDiscMgrHandle();
void NewDiscMgrHandle();

// The layout document the callbacks and AddDiscMgrElements read (NULL: none).
void SetBuilderDocument(CPlenarDoc* pDoc);
CPlenarDoc* GetBuilderDocument();

// Adds one engine element per layout track, in layout order, to the current handle.
void AddDiscMgrElements();
// Registers the ISO 9660 and the UDF parse-tree callbacks; once, at start-up.
void SetParseTreeCallbacks();

int __cdecl IsoParseTreeCallback();
int __cdecl UdfParseTreeCallback();

// Folder entries below the node, counted through every level.
int CountSubfolders(const CTreeData* pNode);

// Blocks of 2048 bytes a new file of the size reserves (one for an empty file).
DWORD FileBlocksOf(DWORD nSize);
