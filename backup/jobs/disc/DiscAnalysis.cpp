/*
 * Reads a data disc's newest readable session into an image tree and copies single files of such a
 * tree to local disk. Sessions are tried downwards, each with the UDF parser and then the ISO 9660
 * parser; the first that succeeds fills the tree and the volume details kept in the disc. A scope
 * holder owns the tree until it is handed to the caller, so an exception leaves none behind. The
 * copy reads from the entry's location up to its size.
 */
#include "DiscAnalysis.h"

#include "DiscCallbackClass.h"
#include "DiscDirectoryClass.h"
#include "DiscReadMedium.h"
#include "DiscSectorReader.h"
#include "FileEx.h"
#include "FileSystem.h"
#include "IsoParseClass.h"
#include "OvEngineClass.h"
#include "StatusError.h"
#include "UdfParseClass.h"

namespace {

// Thrown values of the analysis besides the readers' own.
const StatusError::Error kStoppedByUser = StatusError::Error(1);
const StatusError::Error kSessionBeyondDisc = StatusError::Error(1004);

const int kMediumKindCd = 1;
const int kMediumKindDvd = 2;
const int kAnalysisMaximumSpeed = 65535;

const int kCopyBufferSectors = 32;
const int kCopyPiece = 8192;

// Parse returning FALSE would otherwise send the loop on to the next parser or session, so a stop
// is turned into an exception that ends the whole analysis.
void CheckStopped(DiscCallbackClass* callback)
{
    if (callback != NULL && callback->WasStopped())
        throw kStoppedByUser;
}

// Deletes the tree at scope end unless it was handed on.
struct TreeHolder
{
    explicit TreeHolder(DiscDirectoryClass* top) : top(top) {}
    ~TreeHolder() { DeleteDiscTree(top); }
    // Gives up ownership: with top set to NULL the destructor no longer reaches the tree that is
    // returned.
    DiscDirectoryClass* Release()
    {
        DiscDirectoryClass* result = top;
        top = NULL;
        return result;
    }
    DiscDirectoryClass* top;
};

} // namespace

void SetMaximumReadSpeed(DiscReadMedium* disc)
{
    OvEngineClass::SetSpeedDirect(disc->GetRecorderHandle(), disc->IsDvd() ? kMediumKindDvd : kMediumKindCd,
                                  kAnalysisMaximumSpeed, kAnalysisMaximumSpeed);
}

DiscDirectoryClass* AnalyseDataDisc(DiscReadMedium* disc, DiscCallbackClass* callback, int session, int depthLimit)
{
    TreeHolder tree(CreateDiscTree());
    if (tree.top == NULL)
        throw StatusError::NoMemory;
    // Tested before the session range, so a blank disc gives its empty tree whatever session was
    // asked for.
    if (disc->IsBlank())
        return tree.Release();
    const int lastSession = disc->GetLastTrackSession();
    if (session > lastSession)
        throw kSessionBeyondDisc;
    // With a last session of 3, a request of 0 tries 3, 2, 1 and a request of 2 tries 2, 1.
    if (session == 0)
        session = lastSession;
    SetMaximumReadSpeed(disc);
    for (; session >= 1; --session) {
        // Clears what an earlier, failed session may have stored, so that the results describe
        // only the session finally read.
        disc->m_volumeIdentifier.Empty();
        disc->m_leftOutNames.RemoveAll();
        disc->m_bOwnUdf = FALSE;
        disc->m_udfRevision = 0;
        {
            UdfParseClass udf(disc, callback);
            if (udf.Parse(session, tree.top, depthLimit)) {
                disc->m_bOwnUdf = udf.IsOwnImplementation();
                disc->m_udfRevision = udf.GetUdfRevision();
                if (udf.GetIdentifier() != NULL)
                    disc->m_volumeIdentifier = *udf.GetIdentifier();
                return tree.Release();
            }
        }
        CheckStopped(callback);
        // Names gathered by the failed UDF attempt must not be reported for the ISO tree.
        disc->m_leftOutNames.RemoveAll();
        {
            IsoParseClass iso(disc, callback);
            if (iso.Parse(session, tree.top, depthLimit)) {
                if (iso.GetIdentifier() != NULL)
                    disc->m_volumeIdentifier = *iso.GetIdentifier();
                return tree.Release();
            }
        }
        CheckStopped(callback);
    }
    return NULL;
}

BOOL CopyFileFromDisc(DiscReadMedium* disc, const DiscDirectoryClass* entry, const CString& destination)
{
    // An empty file may have no place on the disc; any other file needs one.
    if (disc == NULL || entry == NULL || entry->m_pName == NULL || (entry->m_location == 0 && entry->m_size != 0))
        return FALSE;
    SetMaximumReadSpeed(disc);
    CFileEx file;
    if (!file.Open(destination, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive))
        return FALSE;
    const ULONGLONG size = entry->m_size;
    try {
        if (size != 0) {
            // Rounds up: a file one byte longer than a sector counts as two sectors.
            const ULONGLONG sectors = (size + DiscSectorReader::kSectorSize - 1) / DiscSectorReader::kSectorSize;
            DiscSectorReader reader(disc, entry->m_location, size,
                                    sectors < ULONGLONG(kCopyBufferSectors) ? int(sectors) : kCopyBufferSectors, 0);
            // A file of 20000 bytes asks for 8192, 8192 and then 3616 bytes, if each read is
            // filled.
            while (reader.GetPosition() < size) {
                const ULONGLONG left = size - reader.GetPosition();
                TemporaryMemoryClass<unsigned char*> piece = reader.Read(left < ULONGLONG(kCopyPiece) ? int(left) : kCopyPiece);
                // An empty piece would never move the position on, so it ends the copy as a
                // failure.
                if (piece.m_size == 0)
                    throw StatusError::FileError;
                file.Write(piece.m_buffer, UINT(piece.m_size));
            }
        }
        // Closing can still fail and throw, so it belongs inside the try block.
        file.Close();
        return TRUE;
    } catch (StatusError::Error) {
    } catch (CException* e) {
        e->Delete();
    }
    // A part of a file is no copy of it: nothing half-written stays behind.
    const DWORD error = ::GetLastError();
    // The file is open without sharing, so its handle must be closed before the deletion.
    file.Abort();
    ForceDeleteFile(destination);
    ::SetLastError(error != ERROR_SUCCESS ? error : ERROR_READ_FAULT);
    return FALSE;
}
