/*
 * Builds and edits an in-memory tree of folders and files for a disc, keeping each node's size,
 * dates, attributes and path. The path methods peel off or separate path components, and additions
 * end in AddChild, which reuses a child of the same name or creates one and links it to its
 * parent. Paths given to these methods are relative to the node they are called on. A node owns
 * its children, so deleting it frees the whole subtree. CreateDiscTree starts a tree and
 * DeleteDiscTree ends it.
 */
#include "DiscDirectoryClass.h"

#include "FileAttributeInfo.h"
#include "FilePath.h"
#include "FileSystem.h"

namespace {

// Names the folder in CreateDiscTree and is the prefix GetRelativePath strips, so both must use
// the same text.
const char kRootName[] = "Root";

DateInfoClass NowLocal()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    now.wMilliseconds = 0;
    DateInfoClass date = MakeDateInfoFromSystemTime(now);
    NormalizeDateTime(&date);
    return date;
}

// An unset date is copied as it is; only a set one is normalized.
void CopyDate(DateInfoClass& target, const DateInfoClass& source)
{
    target = source;
    if (target.IsSet())
        NormalizeDateTime(&target);
}

} // namespace

// The high half is widened before the shift because a DWORD cannot be shifted by 32: high 1 and
// low 5 give 4294967301. Depth 0 and the empty path stay until AddChild links the node to a
// parent.
DiscDirectoryClass::DiscDirectoryClass(const char* name, int kind, DWORD sizeLow, DWORD sizeHigh, DWORD location)
    : m_pChildren(new CPtrArray), m_kind(kind), m_pName(new CString(name)), m_pPath(new CString),
      m_pSourcePath(NULL), m_attributes(0), m_compression(0),
      m_size((ULONGLONG(sizeHigh) << 32) | sizeLow), m_location(location), m_depth(0)
{
}

// A node with a source is always kind 1 with location 0, which AddToImage takes as data still to
// be written.
DiscDirectoryClass::DiscDirectoryClass(const char* name, const char* sourcePath, DWORD sizeLow, DWORD sizeHigh)
    : m_pChildren(new CPtrArray), m_kind(1), m_pName(new CString(name)), m_pPath(new CString),
      m_pSourcePath(new CString(sourcePath)), m_attributes(0), m_compression(0),
      m_size((ULONGLONG(sizeHigh) << 32) | sizeLow), m_location(0), m_depth(0)
{
}

DiscDirectoryClass::~DiscDirectoryClass()
{
    delete m_pName;
    delete m_pPath;
    delete m_pSourcePath;
    // CPtrArray does not delete what its pointers refer to, so the children have to go before the
    // array does.
    RemoveAllChildren();
    delete m_pChildren;
}

// The comparison is exact, so "Docs" and "docs" are two different children.
DiscDirectoryClass* DiscDirectoryClass::FindChild(const char* name) const
{
    for (INT_PTR i = 0; i < m_pChildren->GetSize(); i++) {
        DiscDirectoryClass* child = static_cast<DiscDirectoryClass*>(m_pChildren->GetAt(i));
        if (strcmp(*child->m_pName, name) == 0)
            return child;
    }
    return NULL;
}

DiscDirectoryClass* DiscDirectoryClass::FindNode(const CString& relativePath) const
{
    CString first, rest;
    SplitFirstPathComponent(relativePath, &first, &rest);
    DiscDirectoryClass* child = FindChild(first);
    // Ends the descent in two cases: a component is missing, which gives NULL, or the last
    // component has been reached.
    if (child == NULL || rest.IsEmpty())
        return child;
    return child->FindNode(rest);
}

// A name that already exists returns the existing node unchanged; the size, source, kind and
// location passed in are then ignored.
DiscDirectoryClass* DiscDirectoryClass::AddChild(const char* name, const char* sourcePath, int kind, DWORD sizeLow,
                                                 DWORD sizeHigh, DWORD location)
{
    DiscDirectoryClass* node = FindChild(name);
    if (node != NULL)
        return node;
    if (sourcePath != NULL) {
        node = new DiscDirectoryClass(name, sourcePath, sizeLow, sizeHigh);
        // Zero in both halves counts as "size not given", so the size is measured from the source;
        // an empty file takes this route too.
        if (sizeLow == 0 && sizeHigh == 0) {
            unsigned __int64 bytes = 0, files = 0;
            GetFolderSize(sourcePath, bytes, files, FALSE, NULL, NULL);
            node->m_size = bytes;
        }
        // When the attributes cannot be read the node is still added, with attributes and
        // compression 0.
        FileAttributeInfo info;
        if (GetFileAttributeInfo(sourcePath, info)) {
            node->m_attributes = info.attributes;
            node->m_compression = info.compression;
            CopyDate(node->m_creationTime, info.creationTime);
            CopyDate(node->m_lastAccessTime, info.lastAccessTime);
            CopyDate(node->m_lastWriteTime, info.lastWriteTime);
        }
    } else {
        node = new DiscDirectoryClass(name, kind, sizeLow, sizeHigh, location);
        node->m_attributes = kind == 0 ? FILE_ATTRIBUTE_DIRECTORY : 0;
        // Taken once so that all three dates of a virtual node are equal.
        DateInfoClass now = NowLocal();
        node->m_creationTime = now;
        node->m_lastAccessTime = now;
        node->m_lastWriteTime = now;
    }
    // Depth and path derive from the parent when the node is added: the top is 0, "Root" 1, and
    // its entries 2. Save and AddToUdfImage recognize "Root" by depth 1.
    node->m_depth = m_depth + 1;
    *node->m_pPath = *m_pPath;
    AppendPath(*node->m_pPath, name, kTrailingAsIs);
    m_pChildren->Add(node);
    return node;
}

DiscDirectoryClass* DiscDirectoryClass::AddVirtualChild(const char* name, int kind, DWORD sizeLow, DWORD sizeHigh,
                                                        DWORD location)
{
    return AddChild(name, NULL, kind, sizeLow, sizeHigh, location);
}

// AddChild ignores the kind when there is a source path, as the constructor it then uses sets 1
// itself.
DiscDirectoryClass* DiscDirectoryClass::AddSourceChild(const char* name, const char* sourcePath, DWORD sizeLow,
                                                       DWORD sizeHigh)
{
    return AddChild(name, sourcePath, 1, sizeLow, sizeHigh, 0);
}

DiscDirectoryClass* DiscDirectoryClass::AddVirtualPath(const CString& path, int kind, DWORD sizeLow, DWORD sizeHigh,
                                                       DWORD location)
{
    CString first, rest;
    SplitFirstPathComponent(path, &first, &rest);
    if (rest.IsEmpty())
        return AddVirtualChild(first, kind, sizeLow, sizeHigh, location);
    // Missing folders on the way are created with kind 0 and existing ones reused, so adding
    // A\B\c.txt and then A\B\d.txt makes A and B once.
    DiscDirectoryClass* folder = AddVirtualChild(first, 0, 0, 0, 0);
    return folder->AddVirtualPath(rest, kind, sizeLow, sizeHigh, location);
}

DiscDirectoryClass* DiscDirectoryClass::AddSourcePath(const CString& path, const char* sourcePath, DWORD sizeLow,
                                                      DWORD sizeHigh)
{
    CString parent = GetParentFolder(path);
    CString name = StripPathPrefix(path, parent);
    if (parent.IsEmpty())
        return AddSourceChild(name, sourcePath, sizeLow, sizeHigh);
    DiscDirectoryClass* folder = AddVirtualPath(parent, 0, 0, 0, 0);
    return folder->AddSourceChild(name, sourcePath, sizeLow, sizeHigh);
}

// Copies this one node to a path below the current node; the children of the source are not
// copied.
DiscDirectoryClass* DiscDirectoryClass::CopyNode(const CString& path, DiscDirectoryClass* source)
{
    DWORD low = DWORD(source->m_size);
    DWORD high = DWORD(source->m_size >> 32);
    DiscDirectoryClass* node;
    if (source->m_pSourcePath == NULL)
        node = AddVirtualPath(path, source->m_kind, low, high, source->m_location);
    else
        node = AddSourcePath(path, *source->m_pSourcePath, low, high);
    // Replaces what AddChild read from the source file or set by default, so the copy carries the
    // recorded values.
    node->m_attributes = source->m_attributes;
    node->m_compression = source->m_compression;
    // The path can lead back to the source itself, since AddChild returns an existing node; its
    // dates then need no copying.
    if (node != source) {
        CopyDate(node->m_creationTime, source->m_creationTime);
        CopyDate(node->m_lastAccessTime, source->m_lastAccessTime);
        CopyDate(node->m_lastWriteTime, source->m_lastWriteTime);
    }
    return node;
}

BOOL DiscDirectoryClass::RemoveChild(const char* name)
{
    for (INT_PTR i = 0; i < m_pChildren->GetSize(); i++) {
        DiscDirectoryClass* child = static_cast<DiscDirectoryClass*>(m_pChildren->GetAt(i));
        if (strcmp(*child->m_pName, name) == 0) {
            // Detached before deletion so that the array never holds a freed pointer. RemoveAt
            // shifts the later entries, and the loop ends here.
            m_pChildren->RemoveAt(i);
            delete child;
            return TRUE;
        }
    }
    return FALSE;
}

// Returns FALSE when the parent folder or the entry is missing. A parent left empty by the removal
// stays in the tree.
BOOL DiscDirectoryClass::RemovePath(const CString& path)
{
    CString parent = GetParentFolder(path);
    CString name = GetFileNameFromPath(path);
    if (parent.IsEmpty())
        return RemoveChild(name);
    DiscDirectoryClass* folder = FindNode(parent);
    if (folder == NULL)
        return FALSE;
    return folder->RemoveChild(name);
}

void DiscDirectoryClass::RemoveAllChildren()
{
    // Works from the end so that no remaining entries have to be shifted.
    while (m_pChildren->GetSize() > 0) {
        INT_PTR last = m_pChildren->GetSize() - 1;
        DiscDirectoryClass* child = static_cast<DiscDirectoryClass*>(m_pChildren->GetAt(last));
        m_pChildren->RemoveAt(last);
        delete child;
    }
}

CString DiscDirectoryClass::GetRelativePath() const
{
    return StripPathPrefix(*m_pPath, kRootName);
}

DiscDirectoryClass* CreateDiscTree()
{
    DiscDirectoryClass* top = new DiscDirectoryClass("Top", 0, 0, 0, 0);
    // Must be the first child, because GetDiscTreeRoot takes index 0 without looking at the name.
    top->AddVirtualChild(kRootName, 0, 0, 0, 0);
    return top;
}

BOOL DeleteDiscTree(DiscDirectoryClass* top)
{
    if (top == NULL)
        return TRUE;
    // A node of another depth is still listed in its parent, which would keep a dangling pointer
    // if the node were deleted here.
    if (top->m_depth != 0)
        return FALSE;
    delete top;
    return TRUE;
}

DiscDirectoryClass* GetDiscTreeRoot(DiscDirectoryClass* top)
{
    if (top == NULL || top->GetChildCount() == 0)
        return NULL;
    return top->GetChild(0);
}
