/*
 * Copies, stores and loads a catalog node together with the single file or folder record that the
 * node owns. Storing writes the flags and then at most one nested record between a start and an
 * end marker. Loading goes over the same bytes twice, first for the flags and then for the record
 * they name, so the archive must sit on a file that can seek. Copying and loading both drop the
 * held record through DeleteRecord before they take a new one.
 */
#include "ObjectInfoClass.h"

#include "DirectoryInfoClass.h"
#include "FileInfoClass.h"
#include "TaggedRecordEncoding.h"

#include <memory>

IMPLEMENT_SERIAL(CObjectInfoClass, CBaseObject, 0)

using E = TaggedRecordEncoding;

CObjectInfoClass::CObjectInfoClass()
    : flags(0), file(NULL), directory(NULL), strayRecord(FALSE)
{
}

CObjectInfoClass::~CObjectInfoClass()
{
    DeleteRecord();
}

// The pointers are cleared along with the records, so calling this again, as the destructor may,
// deletes nothing twice.
void CObjectInfoClass::DeleteRecord()
{
    delete file;
    file = NULL;
    delete directory;
    directory = NULL;
}

CObjectInfoClass& CObjectInfoClass::operator=(const CObjectInfoClass& other)
{
    // Without this test DeleteRecord would destroy the very record that is about to be copied.
    if (this == &other)
        return *this;
    flags = other.flags;
    strayRecord = other.strayRecord;
    DeleteRecord();
    if (other.IsExcluded())
        return *this;
    if (other.IsFile())
    {
        if (other.file != NULL)
        {
            // If the assignment throws, the unique_ptr frees the new record and the member still
            // holds NULL.
            std::unique_ptr<CFileInfoClass> copy(new CFileInfoClass);
            *copy = *other.file;
            file = copy.release();
        }
    }
    else if (other.directory != NULL)
    {
        std::unique_ptr<CDirectoryInfoClass> copy(new CDirectoryInfoClass);
        *copy = *other.directory;
        directory = copy.release();
    }
    return *this;
}

void CObjectInfoClass::Serialize(CArchive& ar)
{
    CBaseObject::Serialize(ar);
    if (ar.IsStoring())
    {
        E::WriteMarker(ar, RecordTag("OIST"));
        E::WriteInt32(ar, RecordTag("OIFL"), flags);
        if (!IsExcluded())
        {
            if (IsFile() && file != NULL)
                E::WriteNested(ar, RecordTag("OIFI"), *file);
            else if (!IsFile() && directory != NULL)
                E::WriteNested(ar, RecordTag("OIDI"), *directory);
        }
        E::WriteMarker(ar, RecordTag("OIEN"));
        return;
    }

    // The kind of record must be known before its field is read, and "OIFL" may come
    // after it: a first pass reads only the flags, a second pass the record.
    ar.Flush();
    CFile* stream = ar.GetFile();
    // The flush has returned the archive's read-ahead, so this is the reader's real place and not
    // the end of its buffer.
    ULONGLONG start = stream->GetPosition();
    BOOL hasFile = FALSE, hasDirectory = FALSE;
    for (;;)
    {
        E::FieldHeader field = E::ReadFieldHeader(ar);
        if (field.tag == RecordTag("OIEN"))
            break;
        if (field.tag == RecordTag("OIFL"))
            E::ReadInteger(ar, field.size, flags);
        else
        {
            // Records are only noted here. With flags 1, a lone OIDI sets strayRecord, while OIDI
            // next to OIFI does not, because the wanted record is there.
            hasFile = hasFile || field.tag == RecordTag("OIFI");
            hasDirectory = hasDirectory || field.tag == RecordTag("OIDI");
            E::SkipValue(ar, field.size);
        }
    }
    // The buffer must be emptied before the seek, or the second pass would continue with bytes
    // buffered from behind the end field.
    ar.Flush();
    stream->Seek((LONGLONG)start, CFile::begin);
    // The writer stores a record only for an object that is neither excluded nor failed, and
    // only the one its bits name.
    if (IsExcluded() || (flags & OBJECT_INFO_FAILED) != 0)
        strayRecord = hasFile || hasDirectory;
    else
        strayRecord = IsFile() ? hasDirectory && !hasFile : hasFile && !hasDirectory;

    DeleteRecord();
    DWORD wanted = 0;
    if (!IsExcluded())
    {
        if (IsFile())
        {
            file = new CFileInfoClass;
            wanted = RecordTag("OIFI");
        }
        else
        {
            directory = new CDirectoryInfoClass;
            wanted = RecordTag("OIDI");
        }
    }
    for (;;)
    {
        E::FieldHeader field = E::ReadFieldHeader(ar);
        if (field.tag == RecordTag("OIEN"))
            return;
        if (field.tag == RecordTag("OIST"))
            continue;
        if (field.tag == RecordTag("OIFL"))
            E::ReadInteger(ar, field.size, flags);
        else if (wanted != 0 && field.tag == wanted)
        {
            // The pointer created above decides the type, so the value always goes into an object
            // that exists.
            if (file != NULL)
                E::ReadNested(ar, field.size, *file);
            else
                E::ReadNested(ar, field.size, *directory);
        }
        else
            E::SkipValue(ar, field.size);
    }
}
