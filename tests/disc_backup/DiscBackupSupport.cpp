/*
 * Runs real backup jobs against a virtual disc recorder and reads the recorded discs back for
 * comparison. A bench installs the engine and its one recorder, then runs the job behind a modal
 * status dialog on the calling thread. A second thread meanwhile finds the question boxes, answers
 * them from a table and may change the disc before it answers. Afterwards a session's files are
 * copied to a local folder, and the catalog found there tells how to join the volume pieces into
 * whole files. Start has to come before the other bench calls and End after them, because they
 * work through the installed engine.
 */
#include <afxwin.h>
#include "DiscBackupSupport.h"

#include <string.h>

#include "BackupFileCollectionClass.h"
#include "BackupInfoClass.h"
#include "CatalogFiles.h"
#include "CatalogHeaderClass.h"
#include "ConvertChainFunctions.h"
#include "DocumentFilePathConverter.h"
#include "DataBlockInfoClass.h"
#include "DestinationClass.h"
#include "DirectoryInfoClass.h"
#include "DiscAnalysis.h"
#include "DiscDirectoryClass.h"
#include "DiscReadMedium.h"
#include "DriveClass.h"
#include "FileInfoClass.h"
#include "FilePath.h"
#include "FileSetArrayClass.h"
#include "FileSystem.h"
#include "ObjectInfoClass.h"
#include "ObjectSetArrayClass.h"
#include "ObjectSetInfoClass.h"
#include "OVEngineFunctionClass.h"
#include "OvEngineClass.h"
#include "StateWait.h"
#include "StatusDialog.h"
#include "SystemTimeText.h"

// A namespace-scope const is local to its source file by default; the extern declaration in the
// included header is what lets other sources link to it.
const int kDriveNumber = 5;

namespace
{
typedef int(OVAPI* MediumCommandFn)(const char*, const char*);

// Walks the disc tree depth first, creating each folder before descending into it. A file that
// fails to copy is merely left out of the list, so callers notice it as a missing path.
void CopyNode(DiscReadMedium& medium, DiscDirectoryClass* node, const CString& folder, const CString& relative,
              std::vector<std::string>& copied)
{
    for (int i = 0; i < node->GetChildCount(); ++i)
    {
        DiscDirectoryClass* child = node->GetChild(i);
        const CString path = relative.IsEmpty() ? *child->m_pName : CombinePath(relative, *child->m_pName, 0);
        const CString local = CombinePath(folder, path, 0);
        if (child->IsFolder())
        {
            CreateDirectoryTree(local);
            CopyNode(medium, child, folder, path, copied);
        }
        else if (CopyFileFromDisc(&medium, child, local))
            copied.push_back(path.GetString());
    }
}

// Rebuilds a file by appending its blocks in catalog order, each cut from the volume file under
// its own disc's folder and its own backup's timestamp. One file can therefore draw on several
// discs and several backups.
void WalkPieces(CObjectInfoClass* object, const CString& relative, const std::map<int, CString>& folders,
                std::map<std::string, std::string>& files)
{
    if (object->file != NULL && object->IsFile())
    {
        const CString path = relative.IsEmpty() ? object->file->name : CombinePath(relative, object->file->name, 0);
        std::string data;
        for (int i = 0; i < object->file->dataBlocks.GetCount(); ++i)
        {
            CDataBlockInfoClass* block = object->file->dataBlocks.GetAt(i);
            std::map<int, CString>::const_iterator folder = folders.find(block->backupNumber);
            if (folder == folders.end())
            {
                // A marker takes the place of the bytes, so the join carries on and the comparison
                // with the source file shows the gap.
                data += "<no disc>";
                continue;
            }
            const CString volume = CombinePath(
                CombinePath(folder->second, FormatDateInfoAsTimestamp(block->backupDate, TRUE), 0),
                MakeDataFileName(block->volumeNumber), 0);
            const std::string bytes = ReadAll(volume);
            // The end offset is exclusive: a block from 100 to 250 gives 150 bytes, and an end
            // equal to the file size is still valid. Together the two tests keep the start within
            // the data, where substr would otherwise throw.
            if (block->endOffset > bytes.size() || block->startOffset > block->endOffset)
                data += "<bad piece>";
            else
                data += bytes.substr(block->startOffset, block->endOffset - block->startOffset);
        }
        // The key is the relative path alone, so a later object with the same path replaces the
        // earlier one, even from another object set.
        files[path.GetString()] = data;
        return;
    }
    if (object->directory != NULL)
    {
        for (int i = 0; i < object->directory->children.GetCount(); ++i)
        {
            CObjectInfoClass* child = object->directory->children.GetAt(i);
            // Only folders extend the path here; a file adds its own name in its own call. The top
            // directory's name is never added, which keeps the keys relative to the source root.
            const BOOL folder = child->directory != NULL && !child->IsFile();
            const CString name = folder ? child->directory->name : CString();
            WalkPieces(child, folder ? (relative.IsEmpty() ? name : CombinePath(relative, name, 0)) : relative,
                       folders, files);
        }
    }
}
}

DiscAnswerer::DiscAnswerer(DWORD uiThread, const std::vector<DiscAnswer>& table)
    : m_uiThread(uiThread), m_table(table), m_stop(false)
{
    ::InitializeCriticalSection(&m_lock);
    // Started last, since the loop uses the lock, the table and the stop flag at once.
    m_thread = std::thread([this] { Loop(); });
}

DiscAnswerer::~DiscAnswerer()
{
    // The loop enters the lock, so its thread must have ended before the lock is deleted.
    Stop();
    ::DeleteCriticalSection(&m_lock);
}

void DiscAnswerer::Stop()
{
    m_stop = true;
    // Run stops the answerer and the destructor stops it again; the second call finds nothing to
    // join.
    if (m_thread.joinable())
        m_thread.join();
}

std::vector<std::string> DiscAnswerer::Seen()
{
    ::EnterCriticalSection(&m_lock);
    std::vector<std::string> seen = m_seen;
    ::LeaveCriticalSection(&m_lock);
    return seen;
}

void DiscAnswerer::Loop()
{
    while (!m_stop)
    {
        HWND found = NULL;
        // The wait has no time limit, so the stop flag must be part of its condition. On a stop
        // the box stays NULL and the loop ends at its next test.
        WaitUntil("a question", [&] { return m_stop || (found = FindQuestionBox(m_uiThread)) != NULL; }, INFINITE);
        if (found == NULL)
            continue;
        // Drawn once the dialog has finished its set-up.
        WaitForPainted(found, 2000);
        const std::string text = CollectControlTexts(found);
        const DiscAnswer* answer = NULL;
        for (const DiscAnswer& candidate : m_table)
        {
            // The first entry in table order wins, so a specific text must stand before a general
            // one, such as "Insert disc" before "Insert".
            if (text.find(candidate.text) != std::string::npos)
            {
                answer = &candidate;
                break;
            }
        }
        ::EnterCriticalSection(&m_lock);
        m_seen.push_back(answer != NULL ? text : "UNEXPECTED: " + text);
        ::LeaveCriticalSection(&m_lock);
        if (answer != NULL && answer->action)
            answer->action();
        // A box without an answer is cancelled so that the job is not left waiting on it. Command
        // 0 posts nothing and leaves the box to close by itself.
        const int command = answer == NULL ? IDCANCEL : (answer->choose ? answer->choose() : answer->command);
        if (command != 0)
            ::PostMessageA(found, WM_COMMAND, MAKEWPARAM(command, BN_CLICKED), 0);
        // Without this wait the next round could find the same box and answer it twice.
        WaitForGone(found, 10000);
    }
}

DiscJobHost::DiscJobHost() : verifyData(0), volumeName("BACKUP"), scheduled(FALSE)
{
    drive.m_nDriveNumber = kDriveNumber;
    // Test write 1 records for real; IsSelectedDriveTestWrite reports a test write only for 2.
    drive.m_nWriteSpeed = kMaximumSpeedTenths;
    drive.m_nTestWrite = 1;
    drive.m_bBufferUnderrun = TRUE;
    if (drive.m_pName == NULL)
        drive.m_pName = new CExtHeapString;
    *drive.m_pName = "KELTO     VIRTUAL RW";
}

int DiscJobHost::GetProfileInt(const char* section, const char* key, int defaultValue)
{
    if (strcmp(key, "PreferenceVerifyData") == 0)
        return verifyData;
    return TestJobHost::GetProfileInt(section, key, defaultValue);
}

CString DiscJobHost::GetProfileString(const char*, const char* key, const char* defaultValue)
{
    if (strcmp(key, "PreferenceVolumeName") == 0)
        return volumeName;
    // Unlike the integer settings, other strings do not reach the base host; they get the caller's
    // default.
    return defaultValue;
}

namespace
{
// The disc back-end whose file writes fail for the targets the host names.
class FailingDiscBackEnd : public OVEngineFunctionClass
{
public:
    // The text is copied here, so a later change in the host does not affect a back-end that
    // already exists.
    explicit FailingDiscBackEnd(DiscJobHost* host) : OVEngineFunctionClass(host), m_failing(host->failDiscWriteContaining) {}
    BOOL WriteFile(const CString& localSource, const CString& target) override
    {
        if (strstr(target, m_failing.c_str()) != NULL)
            return FALSE;
        return OVEngineFunctionClass::WriteFile(localSource, target);
    }

private:
    std::string m_failing;
};
}

BackupRestoreFunctionClass* DiscJobHost::CreateBackEnd(int kind)
{
    // An empty text is found in every target and would fail all writes, so it selects the ordinary
    // back-end.
    if (kind == CDestinationClass::kOpticalDisc && !failDiscWriteContaining.empty())
        return new FailingDiscBackEnd(this);
    if (kind == CDestinationClass::kOpticalDisc)
        return new OVEngineFunctionClass(this);
    return TestJobHost::CreateBackEnd(kind);
}

std::string DiscRecorderConfig(int driveNumber, const std::string& mediumFolder)
{
    char number[16];
    sprintf(number, "%d", driveNumber);
    return std::string("[Recorders]\r\nCount=1\r\n[Recorder1]\r\nId=1\r\nDriveNumber=") + number +
           "\r\nDriveLetter=R\r\nVendor=KELTO\r\nProduct=VIRTUAL RW\r\n"
           "Media=CD-R, CD-RW, DVD-R, DVD-RW, DVD+RW, DVD+R\r\nWriteModes=Incremental, DiscAtOnce\r\n"
           "ReadsDvd=1\r\nBufferUnderrun=1\r\n"
           "CD-R Speeds=8,16,24\r\nCD-RW Speeds=4,10\r\nDVD+R Speeds=2.4,4,8\r\nDVD-R Speeds=4,8\r\n"
           "MediumFolder=" + mediumFolder + "\r\n";
}

DiscBench::DiscBench(int driveNumber) : m_driveNumber(driveNumber)
{
    // The job looks for the drive number its host names, so this must match the number written to
    // the recorder list.
    m_host.drive.m_nDriveNumber = driveNumber;
}

void DiscBench::Start()
{
    ASSERT_TRUE(EngineFolder::Get().Loaded()) << "engine DLLs not loaded from " << StageFolder();
    EngineFolder::Get().Clean();
    m_driveFolder = EngineFolder::Get().MediumFolder("drive", "");
    // The list is written before the engine starts and the search runs. Its relative medium folder
    // is meant to be the one obtained above as the drive's folder.
    EngineFolder::Get().WriteConfig(DiscRecorderConfig(m_driveNumber, "media\\drive"));
    const std::string folder = EngineFolder::Get().Folder();
    OvEngineClass::Install(new OvEngineClass(::LoadLibraryA((folder + "\\OVDEVICE.dll").c_str()),
                                             ::LoadLibraryA((folder + "\\OVENGINE.dll").c_str())));
    ASSERT_EQ(0, OV_ENGINE(OveInit)());
    ASSERT_EQ(1, SearchRecorders(0));
    ASSERT_EQ(1, DriveClass::GetDriveCount());
}

// Undoes Start in reverse: OveEnd is called through the installed engine, so it must run before
// that engine is removed.
void DiscBench::End()
{
    DriveClass::FreeDriveList();
    OV_ENGINE(OveEnd)();
    OvEngineClass::Install(NULL);
    EngineFolder::Get().Clean();
}

bool DiscBench::Medium(const std::string& folder, const std::string& command)
{
    MediumCommandFn fn = reinterpret_cast<MediumCommandFn>(
        reinterpret_cast<void*>(::GetProcAddress(EngineFolder::Get().Device(), "OvdMediumCommand")));
    // A missing export and a refused command both give false.
    return fn != NULL && fn(folder.c_str(), command.c_str()) != 0;
}

std::string DiscBench::SpareMedium(const std::string& name, const std::string& insert)
{
    const std::string folder = EngineFolder::Get().MediumFolder(name, "");
    EXPECT_TRUE(Medium(folder, insert)) << insert;
    return folder;
}

// The media trade places, so a second call with the same folder brings the first disc back.
void DiscBench::SwapIn(const std::string& spare)
{
    EXPECT_TRUE(Medium(m_driveFolder, "swap " + spare));
    EXPECT_TRUE(Medium(m_driveFolder, "close"));
}

int DiscBench::MediumValue(const char* key, int defaultValue)
{
    // The default also comes back when the key or file is missing, so pass a value the check would
    // reject, as in expecting 0 from "Locked" with default 1.
    return static_cast<int>(
        ::GetPrivateProfileIntA("Medium", key, defaultValue, (m_driveFolder + "\\Medium.ini").c_str()));
}

DriveClass* DiscBench::Recorder()
{
    return DriveClass::FindDriveById(m_driveNumber);
}

// Selects the recorder if need be and leaves it selected for the caller.
int DiscBench::Handle()
{
    DriveClass* recorder = Recorder();
    if (recorder == NULL || !recorder->SelectRecorder())
        return OV_NO_RECORDER;
    return recorder->m_hRecorder;
}

void DiscBench::MakeDiscDocument(CMarlowenDocData& document, const std::vector<CString>& sources, int compressionKind,
                                int encryptionKind, const char* password)
{
    MakeDocument(document, "", sources, compressionKind, encryptionKind, password);
    document.backupInfo->destination.kind = CDestinationClass::kOpticalDisc;
    document.backupInfo->destination.hardDiskPath.Empty();
}

BackupRun DiscBench::Run(CMarlowenDocData& document, const std::vector<DiscAnswer>& table, const char* password)
{
    BackupJobParam param;
    param.document = &document;
    param.host = &m_host;
    if (password != NULL)
        param.keyMaterial = DeriveConvertKey(password, static_cast<int>(strlen(password)), 0, FALSE);
    BackupRun run;
    {
        CStatusDialog dialog(BackupThreadProc, &param, NULL, 1);
        // Must exist before DoModal, which blocks this thread until the dialog ends; the answerer
        // looks for boxes of this same thread.
        DiscAnswerer answerer(::GetCurrentThreadId(), table);
        run.dialogResult = dialog.DoModal();
        // Stopped before the texts are fetched, so that the last one is included.
        answerer.Stop();
        run.seen = answerer.Seen();
    }
    run.jobResult = param.jobResult;
    return run;
}

std::vector<std::string> DiscBench::CopyDisc(int session, const CString& folder)
{
    std::vector<std::string> copied;
    // An interactive backup leaves the tray open, and the disc is to be read next.
    Medium(m_driveFolder, "close");
    const int handle = Handle();
    if (handle == OV_NO_RECORDER)
        return copied;
    DiscReadMedium medium(handle);
    DiscDirectoryClass* top = NULL;
    try
    {
        top = AnalyseDataDisc(&medium, NULL, session, -1);
    }
    catch (...)
    {
        // A disc that cannot be analysed gives an empty list, just like a missing recorder,
        // instead of an exception in the test.
        top = NULL;
    }
    if (top == NULL)
        return copied;
    CreateDirectoryTree(folder);
    CopyNode(medium, GetDiscTreeRoot(top), folder, CString(), copied);
    // The tree is freed through the pointer the analysis returned, not through the root used for
    // the walk.
    DeleteDiscTree(top);
    return copied;
}

// Gives an empty map when the catalog cannot be opened or its header or chunks are not accepted,
// so callers should compare the number of files first.
std::map<std::string, std::string> JoinPieces(const CString& catalog, const std::map<int, CString>& volumeFolders)
{
    std::map<std::string, std::string> files;
    CFile file;
    if (!file.Open(catalog, CFile::modeRead | CFile::shareDenyWrite))
        return files;
    CatalogHeaderClass header;
    if (ReadCatalogHeader(file, header) != 2)
        return files;
    CBackupInfoClass info;
    CFileSetArrayClass fileSets;
    CObjectSetArrayClass objectSets;
    if (!ReadCatalogChunks(file, &info, &fileSets, &objectSets))
        return files;
    for (int i = 0; i < objectSets.GetCount(); ++i)
        for (int j = 0; j < objectSets.GetAt(i)->GetCount(); ++j)
            WalkPieces(objectSets.GetAt(i)->GetAt(j), CString(), volumeFolders, files);
    return files;
}

// Case matters, and texts recorded as unexpected match too, so a hit does not show that the box
// had an answer.
bool SawText(const std::vector<std::string>& seen, const char* part)
{
    for (const std::string& text : seen)
    {
        if (text.find(part) != std::string::npos)
            return true;
    }
    return false;
}
