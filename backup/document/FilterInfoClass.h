#pragma once

#include "BaseObject.h"
#include "DateInfoClass.h"

class CExtensionInfoClass;

// The file filter of a file set: up to five conditions (name pattern, creation and
// modification date ranges, extension groups, size limit), each with its own switch.
class CFilterInfoClass : public CBaseObject
{
    DECLARE_SERIAL(CFilterInfoClass)
public:
    enum SizeComparison { kAtMost = 0, kAtLeast = 1 };
    enum SizeUnit { kBytes = 0, kKilobytes = 1, kMegabytes = 2, kGigabytes = 3 };

    // Fills a new filter's extension groups (the application installs the reader of
    // the groups kept in the profile); the array is owned by the filter.
    typedef void (*GroupLoader)(CObArray& groups);
    static void SetDefaultGroupLoader(GroupLoader loader);

    CFilterInfoClass();
    virtual ~CFilterInfoClass();
    CFilterInfoClass& operator=(const CFilterInfoClass& other);
    virtual void Serialize(CArchive& ar);

    // TRUE when the file passes every condition that is switched on; never throws.
    BOOL MatchFile(const char* name, const DateInfoClass& created, const DateInfoClass& modified,
                   ULONGLONG size) const;

    int GetGroupCount() const { return (int)extensionGroups.GetSize(); }
    CExtensionInfoClass* GetGroup(int index) const;
    void AddGroup(CExtensionInfoClass* group);   // takes ownership
    void RemoveAllGroups();

    BOOL nameEnabled;
    CString namePattern;
    BOOL createdEnabled;
    BOOL createdFromEnabled;
    DateInfoClass createdFrom;
    BOOL createdToEnabled;
    DateInfoClass createdTo;
    BOOL modifiedEnabled;
    BOOL modifiedFromEnabled;
    DateInfoClass modifiedFrom;
    BOOL modifiedToEnabled;
    DateInfoClass modifiedTo;
    BOOL extensionEnabled;
    BOOL extensionInclude;
    CObArray extensionGroups;   // of CExtensionInfoClass, owned
    BOOL sizeEnabled;
    WORD sizeComparison;
    ULONGLONG sizeValue;
    WORD sizeUnit;

private:
    BOOL MatchUnchecked(const char* name, const DateInfoClass& created, const DateInfoClass& modified,
                        ULONGLONG size) const;
};
