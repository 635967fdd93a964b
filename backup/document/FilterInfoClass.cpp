/*
 * Decides whether a file belongs to a selection by its name, dates, extension and size, and
 * copies, stores and loads the settings for this. Each criterion has its own switch, and a file
 * must pass all that are switched on. The extension groups are owned through raw pointers in an
 * MFC object array, so adding, clearing, copying and loading them go through AddGroup and
 * RemoveAllGroups. A loader installed beforehand gives new filters their initial groups.
 */
#include "FilterInfoClass.h"

#include "ArrayGrowth.h"
#include "ExtensionInfoClass.h"
#include "FilePath.h"
#include "TaggedRecordEncoding.h"
#include "TextEncoding.h"

#include <memory>

IMPLEMENT_SERIAL(CFilterInfoClass, CBaseObject, 0)

using E = TaggedRecordEncoding;

namespace
{
// Shared by all filters and read by the constructor, so a change reaches only filters constructed
// later.
CFilterInfoClass::GroupLoader g_groupLoader = NULL;

DateInfoClass TodayAtMidnight()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    return CombineDateAndTime(MakeDateInfoFromSystemTime(now), 0, 0, 0);
}
}

void CFilterInfoClass::SetDefaultGroupLoader(GroupLoader loader)
{
    g_groupLoader = loader;
}

// The clock is read once and the other three dates copy createdFrom, so all four agree even if
// midnight passes meanwhile. This needs createdFrom to be declared before them, because members
// are initialized in declaration order.
CFilterInfoClass::CFilterInfoClass()
    : nameEnabled(FALSE),
      namePattern("*.*"),
      createdEnabled(FALSE),
      createdFromEnabled(FALSE),
      createdFrom(TodayAtMidnight()),
      createdToEnabled(FALSE),
      createdTo(createdFrom),
      modifiedEnabled(FALSE),
      modifiedFromEnabled(FALSE),
      modifiedFrom(createdFrom),
      modifiedToEnabled(FALSE),
      modifiedTo(createdFrom),
      extensionEnabled(FALSE),
      extensionInclude(TRUE),
      sizeEnabled(FALSE),
      sizeComparison(kAtMost),
      sizeValue(0),
      sizeUnit(kKilobytes)
{
    // What the loader adds becomes the filter's property: the objects must come from new and be
    // CExtensionInfoClass, since they are deleted and cast here.
    if (g_groupLoader != NULL)
        g_groupLoader(extensionGroups);
}

CFilterInfoClass::~CFilterInfoClass()
{
    RemoveAllGroups();
}

CExtensionInfoClass* CFilterInfoClass::GetGroup(int index) const
{
    // The cast is unchecked and relies on the array holding no other type.
    return static_cast<CExtensionInfoClass*>(extensionGroups[index]);
}

void CFilterInfoClass::AddGroup(CExtensionInfoClass* group)
{
    // Ownership passes on entry: if growing the array or adding throws, the group is deleted here
    // and the caller must not free it. The pointer must not be NULL, because matching dereferences
    // every group.
    std::unique_ptr<CExtensionInfoClass> held(group);
    GrowByHalfBeforeAppend(extensionGroups);
    extensionGroups.Add(group);
    held.release();
}

void CFilterInfoClass::RemoveAllGroups()
{
    // The pointers move to a local array and the member is emptied before anything is deleted, so
    // extensionGroups never holds a pointer to a deleted group. RemoveAll itself frees only the
    // array, not the objects.
    CObArray held;
    held.Append(extensionGroups);
    extensionGroups.RemoveAll();
    for (INT_PTR i = 0; i < held.GetSize(); ++i)
        delete held[i];
}

CFilterInfoClass& CFilterInfoClass::operator=(const CFilterInfoClass& other)
{
    // Essential here: for a self-assignment RemoveAllGroups would delete the very groups about to
    // be copied.
    if (this == &other)
        return *this;
    nameEnabled = other.nameEnabled;
    namePattern = other.namePattern;
    createdEnabled = other.createdEnabled;
    createdFromEnabled = other.createdFromEnabled;
    createdFrom = other.createdFrom;
    createdToEnabled = other.createdToEnabled;
    createdTo = other.createdTo;
    modifiedEnabled = other.modifiedEnabled;
    modifiedFromEnabled = other.modifiedFromEnabled;
    modifiedFrom = other.modifiedFrom;
    modifiedToEnabled = other.modifiedToEnabled;
    modifiedTo = other.modifiedTo;
    extensionEnabled = other.extensionEnabled;
    extensionInclude = other.extensionInclude;
    RemoveAllGroups();
    for (int i = 0; i < other.GetGroupCount(); ++i)
    {
        // Each group is duplicated, because both filters delete their own. The smart pointer frees
        // the copy if filling it throws.
        std::unique_ptr<CExtensionInfoClass> copy(new CExtensionInfoClass);
        *copy = *other.GetGroup(i);
        AddGroup(copy.release());
    }
    sizeEnabled = other.sizeEnabled;
    sizeComparison = other.sizeComparison;
    sizeValue = other.sizeValue;
    sizeUnit = other.sizeUnit;
    return *this;
}

void CFilterInfoClass::Serialize(CArchive& ar)
{
    CBaseObject::Serialize(ar);
    if (ar.IsStoring())
    {
        E::WriteMarker(ar, RecordTag("FLST"));
        // Values are written even when their switch is off, so a pattern or date survives being
        // disabled.
        E::WriteBool(ar, RecordTag("FLNF"), nameEnabled);
        E::WriteText(ar, RecordTag("FLNN"), namePattern);
        E::WriteBool(ar, RecordTag("FLCF"), createdEnabled);
        E::WriteBool(ar, RecordTag("FLCA"), createdFromEnabled);
        E::WriteDate(ar, RecordTag("FLCS"), createdFrom);
        E::WriteBool(ar, RecordTag("FLCB"), createdToEnabled);
        E::WriteDate(ar, RecordTag("FLCE"), createdTo);
        E::WriteBool(ar, RecordTag("FLMF"), modifiedEnabled);
        E::WriteBool(ar, RecordTag("FLMA"), modifiedFromEnabled);
        E::WriteDate(ar, RecordTag("FLMS"), modifiedFrom);
        E::WriteBool(ar, RecordTag("FLMB"), modifiedToEnabled);
        E::WriteDate(ar, RecordTag("FLME"), modifiedTo);
        E::WriteBool(ar, RecordTag("FLEF"), extensionEnabled);
        E::WriteBool(ar, RecordTag("FLED"), extensionInclude);
        E::WriteRecordArray(ar, RecordTag("FLEA"), extensionGroups);
        E::WriteBool(ar, RecordTag("FLSF"), sizeEnabled);
        E::WriteInt16(ar, RecordTag("FLSC"), sizeComparison);
        E::WriteInt64(ar, RecordTag("FLSS"), sizeValue);
        E::WriteInt16(ar, RecordTag("FLSU"), sizeUnit);
        E::WriteMarker(ar, RecordTag("FLEN"));
        return;
    }
    // A record without FLED thus reads as an including filter. The other settings keep their
    // earlier values when their tags are absent.
    extensionInclude = TRUE;
    for (;;)
    {
        E::FieldHeader field = E::ReadFieldHeader(ar);
        switch (field.tag)
        {
        case RecordTag("FLST"): break;
        case RecordTag("FLEN"): return;
        case RecordTag("FLNF"): nameEnabled = E::ReadBool(ar); break;
        case RecordTag("FLNN"): namePattern = E::ReadText(ar, field.size); break;
        case RecordTag("FLCF"): createdEnabled = E::ReadBool(ar); break;
        case RecordTag("FLCA"): createdFromEnabled = E::ReadBool(ar); break;
        case RecordTag("FLCS"): E::ReadDate(ar, field.size, createdFrom); break;
        case RecordTag("FLCB"): createdToEnabled = E::ReadBool(ar); break;
        case RecordTag("FLCE"): E::ReadDate(ar, field.size, createdTo); break;
        case RecordTag("FLMF"): modifiedEnabled = E::ReadBool(ar); break;
        case RecordTag("FLMA"): modifiedFromEnabled = E::ReadBool(ar); break;
        case RecordTag("FLMS"): E::ReadDate(ar, field.size, modifiedFrom); break;
        case RecordTag("FLMB"): modifiedToEnabled = E::ReadBool(ar); break;
        case RecordTag("FLME"): E::ReadDate(ar, field.size, modifiedTo); break;
        case RecordTag("FLEF"): extensionEnabled = E::ReadBool(ar); break;
        case RecordTag("FLED"): extensionInclude = E::ReadBool(ar); break;
        case RecordTag("FLEA"):
        {
            // Stored groups replace those the constructor's loader supplied instead of joining
            // them. Without an FLEA field, the existing groups stay.
            RemoveAllGroups();
            E::ReadFrame frame(ar);
            DWORD count = E::ReadArrayCount(ar, field.size);
            for (DWORD i = 0; i < count; ++i)
            {
                // Held until AddGroup takes over, so a group whose reading throws halfway is freed
                // and never enters the list.
                std::unique_ptr<CExtensionInfoClass> group(new CExtensionInfoClass);
                group->Serialize(ar);
                AddGroup(group.release());
            }
            frame.Finish();
            break;
        }
        case RecordTag("FLSF"): sizeEnabled = E::ReadBool(ar); break;
        case RecordTag("FLSC"): E::ReadInteger(ar, field.size, sizeComparison); break;
        case RecordTag("FLSS"): E::ReadInteger(ar, field.size, sizeValue); break;
        case RecordTag("FLSU"): E::ReadInteger(ar, field.size, sizeUnit); break;
        default: E::SkipValue(ar, field.size); break;
        }
    }
}

BOOL CFilterInfoClass::MatchFile(const char* name, const DateInfoClass& created,
                                 const DateInfoClass& modified, ULONGLONG size) const
{
    // An exception counts as no match and does not reach the caller. MFC exceptions are caught by
    // pointer and must be released with Delete, hence the separate handler.
    try
    {
        return MatchUnchecked(name, created, modified, size);
    }
    catch (CException* e)
    {
        e->Delete();
    }
    catch (...)
    {
    }
    return FALSE;
}

// Tests run one after another and the first failure ends them; with no criterion switched on,
// every file matches.
BOOL CFilterInfoClass::MatchUnchecked(const char* name, const DateInfoClass& created,
                                      const DateInfoClass& modified, ULONGLONG size) const
{
    if (name == NULL)
        name = "";
    if (nameEnabled)
    {
        TemporaryMemoryClass<unsigned short*> text = AnsiToUnicode(name);
        TemporaryMemoryClass<unsigned short*> pattern = AnsiToUnicode(namePattern);
        // A NULL buffer from either conversion is treated as a failed match.
        if (text.m_buffer == NULL || pattern.m_buffer == NULL
            || !MatchWildcard(text.m_buffer, pattern.m_buffer, TRUE))
            return FALSE;
    }
    if (createdEnabled)
    {
        // Both bounds are inclusive. The lower one is used with the time it holds, which is
        // midnight by default.
        if (createdFromEnabled && !(createdFrom <= created))
            return FALSE;
        // The upper bound is widened to the end of its day: a file created at 15:30 on that day
        // passes, one created at 00:00:00 on the next does not.
        if (createdToEnabled && !(created <= CombineDateAndTime(createdTo, 23, 59, 59)))
            return FALSE;
    }
    if (modifiedEnabled)
    {
        if (modifiedFromEnabled && !(modifiedFrom <= modified))
            return FALSE;
        if (modifiedToEnabled && !(modified <= CombineDateAndTime(modifiedTo, 23, 59, 59)))
            return FALSE;
    }
    if (extensionEnabled)
    {
        // A name without an extension is rejected in both modes, before any group is looked at.
        CString extension = GetFileExtension(name);
        if (extension.IsEmpty())
            return FALSE;
        extension.MakeLower();
        BOOL hit = FALSE;
        for (int g = 0; g < GetGroupCount() && !hit; ++g)
        {
            const CExtensionInfoClass* group = GetGroup(g);
            // Groups that are not selected play no part. If none is selected there is no hit, so
            // including rejects the file and excluding lets it through.
            if (!group->selected)
                continue;
            for (INT_PTR i = 0; i < group->extensions.GetSize(); ++i)
            {
                if (extension.CompareNoCase(group->extensions[i]) == 0)
                {
                    hit = TRUE;
                    break;
                }
            }
        }
        // Including demands a hit, excluding demands none.
        if (extensionInclude ? !hit : hit)
            return FALSE;
    }
    if (sizeEnabled)
    {
        // Stays in bytes for a unit not listed below. A value of 2 with kMegabytes gives 2097152.
        ULONGLONG limit = sizeValue;
        switch (sizeUnit)
        {
        case kKilobytes: limit = sizeValue * 1024ull; break;
        case kMegabytes: limit = sizeValue * 1048576ull; break;
        case kGigabytes: limit = sizeValue * 1073741824ull; break;
        default: break;
        }
        // Both comparisons accept equality: with that limit, a file of exactly 2097152 bytes
        // passes as kAtMost and as kAtLeast. Any other comparison value lets every size through.
        if (sizeComparison == kAtMost && size > limit)
            return FALSE;
        if (sizeComparison == kAtLeast && size < limit)
            return FALSE;
    }
    return TRUE;
}
