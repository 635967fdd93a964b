// The ISO 9660 volume of a session: its file database (filled by the ISO parse-tree callback,
// or from a UDF tree for the ISO 9660 part of a UDF disc) and the layout of its primary and
// Joliet trees with their volume descriptors.
#pragma once

#include "EngineInternal.h"

#include <memory>

struct IsoFileEntry {
    std::string name;            // long name, code page of the system
    std::string primary;         // name asked for the primary tree ("" when none was given)
    uint32_t location = 0;       // file: first sector; folder: its directory number
    uint32_t size = 0;
    uint32_t time = 0;
    uint32_t mode = 0;
    bool newData = false;
    std::string source;
};

struct IsoDirectory {
    int parent = 0;
    std::string name;
    std::string primary;
    uint32_t time = 0;
    uint32_t mode = OV_MODE_DIRECTORY;
    std::vector<IsoFileEntry> entries;
};

// How the primary tree names its entries.
enum IsoPrimaryNames {
    kPrimaryAsGiven = 0,   // the long names as they are (the relaxed naming of the 95/NT types)
    kPrimaryLevel1 = 1,    // 8.3 names of d-characters
    kPrimaryLevel2 = 2,    // names of up to 31 d-characters
};

// The trees of a volume over a file database: identifiers, path tables and directories.
// Folders of the database are numbered by their place in it, 0 being the root.
class IsoVolumeLayout {
public:
    // versions: the primary tree's file identifiers end in ";1" (relaxed names go without).
    IsoVolumeLayout(const std::vector<IsoDirectory>& dirs, bool joliet, IsoPrimaryNames names, bool versions = true);
    ~IsoVolumeLayout();
    IsoVolumeLayout(const IsoVolumeLayout&) = delete;
    IsoVolumeLayout& operator=(const IsoVolumeLayout&) = delete;

    // Places the path tables and directories of every tree from sector first; returns the
    // sector after them.
    uint32_t Place(uint32_t first);
    // The volume descriptors from start + 16: primary, the boot record when given, Joliet,
    // terminator. Returns the sector after the terminator.
    uint32_t PutDescriptors(SessionImage& image, uint32_t start, uint32_t volumeEnd, const std::string& label,
                            const std::vector<uint8_t>* bootRecord, uint32_t now) const;
    // Path tables and directories, with the file locations the database holds now.
    void PutTrees(SessionImage& image) const;

private:
    struct Tree;
    void BuildTree(Tree& tree) const;
    const std::vector<IsoDirectory>& m_dirs;
    IsoPrimaryNames m_names;
    bool m_versions;
    std::vector<std::unique_ptr<Tree>> m_trees;
};
