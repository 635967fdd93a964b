/*
 * Moves the hand-over record between its fields and a mapped memory view. WriteToView and
 * ReadFromView wrap the view in a memory file and an archive and let Serialize do the work in
 * either direction. The record is a run of tagged fields between a start and an end mark, so both
 * processes must agree on the tags.
 */
#include "DaemonFileMappingClass.h"

#include "HandOverMapping.h"
#include "TaggedRecordEncoding.h"

IMPLEMENT_SERIAL(CDaemonFileMappingClass, CBaseObject, 0)

namespace
{
typedef TaggedRecordEncoding Tre;

const DWORD kTagStart = RecordTag("DFST");
const DWORD kTagTaken = RecordTag("DFLA");
const DWORD kTagFinished = RecordTag("DFFI");
const DWORD kTagResult = RecordTag("DFER");
const DWORD kTagTexts = RecordTag("DFRM");
const DWORD kTagSchedule = RecordTag("DFSI");
const DWORD kTagEnd = RecordTag("DFEN");

const UINT kArchiveBufferSize = 4096;
// This is the map's allocation step, not a limit on its entries.
const int kMapBlockSize = 10;

// Bytes of the view that may be touched: the block, cut to what is committed at the address
// (a mapping of the right name but a smaller size must not be read past its end).
UINT UsableViewSize(const void* view)
{
    MEMORY_BASIC_INFORMATION info;
    if (view == NULL || ::VirtualQuery(view, &info, sizeof(info)) != sizeof(info) || info.State != MEM_COMMIT)
        return 0;
    // VirtualQuery reports the region from the page that holds the address, so the part before the
    // view is subtracted. A region of 8192 bytes with offset 0 gives 8192; one of 65536 gives
    // 16384.
    const SIZE_T offset = (const BYTE*)view - (const BYTE*)info.BaseAddress;
    const SIZE_T available = info.RegionSize - offset;
    return available < kHandOverBlockSize ? (UINT)available : kHandOverBlockSize;
}
}

CDaemonFileMappingClass::CDaemonFileMappingClass()
    : m_resultCode(0), m_taken(FALSE), m_finished(FALSE), m_texts(kMapBlockSize)
{
}

CDaemonFileMappingClass::~CDaemonFileMappingClass()
{
}

void CDaemonFileMappingClass::Serialize(CArchive& ar)
{
    CBaseObject::Serialize(ar);
    if (ar.IsStoring())
    {
        Tre::WriteMarker(ar, kTagStart);
        Tre::WriteBool(ar, kTagTaken, m_taken);
        Tre::WriteBool(ar, kTagFinished, m_finished);
        Tre::WriteInt32(ar, kTagResult, (DWORD)m_resultCode);
        // The returned position must go to the matching EndSizedValue once the map is written.
        ULONGLONG sizePosition = Tre::BeginSizedValue(ar, kTagTexts);
        m_texts.Serialize(ar);
        Tre::EndSizedValue(ar, sizePosition);
        Tre::WriteNested(ar, kTagSchedule, m_schedule);
        Tre::WriteMarker(ar, kTagEnd);
        return;
    }
    // Fields are accepted in any order and unknown tags are skipped, until the end mark. A field
    // missing from the record keeps the value it had before.
    for (;;)
    {
        Tre::FieldHeader field = Tre::ReadFieldHeader(ar);
        if (field.tag == kTagEnd)
            return;
        if (field.tag == kTagStart)
            continue;
        if (field.tag == kTagTaken)
        {
            m_taken = Tre::ReadBool(ar);
        }
        else if (field.tag == kTagFinished)
        {
            m_finished = Tre::ReadBool(ar);
        }
        else if (field.tag == kTagResult)
        {
            Tre::ReadInteger(ar, field.size, m_resultCode);
        }
        else if (field.tag == kTagTexts)
        {
            Tre::ReadFrame frame(ar);
            // Loading a CMapStringToString adds to its entries, so old ones are removed first.
            m_texts.RemoveAll();
            m_texts.Serialize(ar);
            frame.Finish();
        }
        else if (field.tag == kTagSchedule)
        {
            Tre::ReadNested(ar, field.size, m_schedule);
        }
        else
        {
            Tre::SkipValue(ar, field.size);
        }
    }
}

UINT CDaemonFileMappingClass::WriteToView(void* view)
{
    const UINT size = UsableViewSize(view);
    if (size == 0)
        return 0;
    try
    {
        // A growth step of 0 fixes the memory file to the view: a record that does not fit raises
        // an exception, which becomes the result 0. The view may then hold part of a record.
        CMemFile file(static_cast<BYTE*>(view), size, 0);
        CArchive ar(&file, CArchive::store, kArchiveBufferSize);
        Serialize(ar);
        // The archive buffers its output, so the file position is the full count only after Flush.
        ar.Flush();
        UINT written = (UINT)file.GetPosition();
        ar.Close();
        return written;
    }
    catch (CException* e)
    {
        e->Delete();
    }
    catch (...)
    {
    }
    return 0;
}

UINT CDaemonFileMappingClass::ReadFromView(const void* view)
{
    const UINT size = UsableViewSize(view);
    if (size == 0)
        return 0;
    try
    {
        CMemFile file(static_cast<BYTE*>(const_cast<void*>(view)), size, 0);
        CArchive ar(&file, CArchive::load, kArchiveBufferSize);
        // After a failure, fields read so far keep their new values, so a caller must check for 0
        // before using the record.
        Serialize(ar);
        // When loading, Flush moves the file back over bytes buffered but not consumed, so the
        // position is the record's real length.
        ar.Flush();
        UINT read = (UINT)file.GetPosition();
        ar.Close();
        return read;
    }
    catch (CException* e)
    {
        e->Delete();
    }
    catch (...)
    {
    }
    return 0;
}
