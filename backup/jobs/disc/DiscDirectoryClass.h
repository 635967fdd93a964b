#pragma once

#include <afx.h>
#include <afxcoll.h>

#include "DateInfoClass.h"
#include "OvEngine.h"

class DiscCallbackClass;
class DiscClass;

// One node of the in-memory disc image tree, folder (kind 0) or file. The top node "Top"
// holds the single folder "Root", which stands for the disc's root directory; paths of the
// nodes below begin with "Root" and a backslash.
class DiscDirectoryClass
{
public:
    DiscDirectoryClass(const char* name, int kind, DWORD sizeLow, DWORD sizeHigh, DWORD location);
    DiscDirectoryClass(const char* name, const char* sourcePath, DWORD sizeLow, DWORD sizeHigh);
    virtual ~DiscDirectoryClass();

    // Enters this node into the ISO 9660 file list of engine directory 'directory'.
    virtual void AddToImage(int directory);
    // Builds the file list of engine directory 'directory' from this folder and recurses.
    virtual void Save(int directory);
    // Enters this node (its children for "Root") below the UDF element 'parent'.
    virtual BOOL AddToUdfImage(void* parent);
    // On the "Root" node: records this tree as a new session of the disc through the engine
    // layout, with this tree's parse-tree callbacks installed for the span of the recording.
    BOOL PrepareAppendSession(DiscClass* disc, _tagOvWriteOptions& settings, OvDiscLayout layout,
                              BOOL ejectAfterWrite, DiscCallbackClass* callback);

    DiscDirectoryClass* FindChild(const char* name) const;
    DiscDirectoryClass* FindNode(const CString& relativePath) const;
    DiscDirectoryClass* AddChild(const char* name, const char* sourcePath, int kind, DWORD sizeLow, DWORD sizeHigh,
                                 DWORD location);
    DiscDirectoryClass* AddVirtualChild(const char* name, int kind, DWORD sizeLow, DWORD sizeHigh, DWORD location);
    DiscDirectoryClass* AddSourceChild(const char* name, const char* sourcePath, DWORD sizeLow, DWORD sizeHigh);
    DiscDirectoryClass* AddVirtualPath(const CString& path, int kind, DWORD sizeLow, DWORD sizeHigh, DWORD location);
    DiscDirectoryClass* AddSourcePath(const CString& path, const char* sourcePath, DWORD sizeLow, DWORD sizeHigh);
    DiscDirectoryClass* CopyNode(const CString& path, DiscDirectoryClass* source);
    BOOL RemoveChild(const char* name);
    BOOL RemovePath(const CString& path);
    void RemoveAllChildren();

    int GetChildCount() const { return int(m_pChildren->GetSize()); }
    DiscDirectoryClass* GetChild(int index) const { return static_cast<DiscDirectoryClass*>(m_pChildren->GetAt(index)); }
    BOOL IsFolder() const { return m_kind == 0; }
    ULONGLONG GetSize() const { return m_size; }
    // The path without the leading "Root" and its separator.
    CString GetRelativePath() const;

    CPtrArray* m_pChildren;
    int m_kind;
    CString* m_pName;
    CString* m_pPath;
    CString* m_pSourcePath;
    DWORD m_attributes;
    WORD m_compression;
    DateInfoClass m_creationTime;
    DateInfoClass m_lastAccessTime;
    DateInfoClass m_lastWriteTime;
    ULONGLONG m_size;
    DWORD m_location;
    int m_depth;

private:
    DiscDirectoryClass(const DiscDirectoryClass&);
    DiscDirectoryClass& operator=(const DiscDirectoryClass&);
};

// The node being recorded, read by the parse-tree callbacks; NULL outside a recording.
void SetCurrentDiscTree(DiscDirectoryClass* root);
DiscDirectoryClass* GetCurrentDiscTree();
// Called by the engine while it builds a session's file system.
int OVAPI IsoParseTreeCallback();
int OVAPI UdfParseTreeCallback();

// The top node with its "Root" child.
DiscDirectoryClass* CreateDiscTree();
// TRUE for NULL and after deleting a top node (depth 0) with its tree; FALSE for any other node.
BOOL DeleteDiscTree(DiscDirectoryClass* top);
// The "Root" node of a tree top, NULL when the top has none.
DiscDirectoryClass* GetDiscTreeRoot(DiscDirectoryClass* top);
