/*
 * Gives each test process its own copy of the engine DLLs, in a temporary folder where
 * configuration and medium state can be written freely. The first call of Get builds the folder,
 * clears away those of finished runs and loads the DLLs, which then serve every test of the
 * process. Tests write the files first and start the engine afterwards, and Clean puts the folder
 * back between them.
 */
#include "EngineFixture.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

namespace {

// Test programs run side by side; each owns the folder named after its process id.
bool ProcessRuns(unsigned long id)
{
    // SYNCHRONIZE is all the wait below needs. A process that cannot be opened counts as finished.
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, id);
    if (!process)
        return false;
    // A wait of zero milliseconds only looks: a process object is signalled once the process has
    // ended, so a timeout means it still runs.
    bool runs = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return runs;
}

} // namespace

std::string StageFolder()
{
    std::string path = FC_STAGE_DIR;
    for (char& c : path) {
        if (c == '/')
            c = '\\';
    }
    // A path from the root is a Unix path, which Wine shows under drive Z:.
    if (!path.empty() && path[0] == '\\')
        path = "Z:" + path;
    return path;
}

EngineFolder::EngineFolder()
{
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    // Folders of finished runs go; those of programs still running are left alone.
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((std::string(temp) + "engine_tests_*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            // The digits behind the prefix are the owner's process id.
            unsigned long owner = strtoul(data.cFileName + strlen("engine_tests_"), nullptr, 10);
            if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && owner != GetCurrentProcessId() &&
                !ProcessRuns(owner))
                RemoveTree(std::string(temp) + data.cFileName);
        } while (FindNextFileA(find, &data));
        FindClose(find);
    }
    char name[64];
    sprintf(name, "engine_tests_%lu", GetCurrentProcessId());
    m_folder = std::string(temp) + name;
    // Process ids are reused, so an earlier run may have left a folder of this name.
    RemoveTree(m_folder);
    CreateDirectoryA(m_folder.c_str(), nullptr);
    std::string stage = StageFolder();
    for (const char* dll : {"OVDEVICE.dll", "OVENGINE.dll"})
        CopyFileA((stage + "\\" + dll).c_str(), (m_folder + "\\" + dll).c_str(), FALSE);
    m_device = LoadLibraryA((m_folder + "\\OVDEVICE.dll").c_str());
    m_engine = LoadLibraryA((m_folder + "\\OVENGINE.dll").c_str());
}

EngineFolder& EngineFolder::Get()
{
    static EngineFolder folder;
    return folder;
}

void EngineFolder::WriteConfig(const std::string& text) const
{
    std::string path = m_folder + "\\VirtualRecorders.ini";
    if (text.empty())
        DeleteFileA(path.c_str());
    else
        WriteFileBytes(path, text);
}

std::string EngineFolder::MediumFolder(const std::string& name, const std::string& stateText) const
{
    std::string media = m_folder + "\\media";
    CreateDirectoryA(media.c_str(), nullptr);
    std::string folder = media + "\\" + name;
    CreateDirectoryA(folder.c_str(), nullptr);
    // An empty text writes nothing and leaves an existing Medium.ini as it is; only Clean takes it
    // away.
    if (!stateText.empty())
        WriteFileBytes(folder + "\\Medium.ini", stateText);
    return folder;
}

int EngineFolder::Start(const std::string& config, _tagOVERECORDERINFO* records) const
{
    WriteConfig(config);
    if (Proc<decltype(&::OveInit)>("OveInit")() != 0)
        return -1;
    int count = 0;
    return Proc<decltype(&::OveSearchRecorder)>("OveSearchRecorder")(&count, records, 0, 0) ? count : -1;
}

void EngineFolder::Clean() const
{
    WriteConfig("");
    RemoveTree(m_folder + "\\media");
}

bool EngineFolder::MediumCommand(const std::string& folder, const std::string& command) const
{
    typedef int(OVAPI * MediumCommandFn)(const char*, const char*);
    // The command is exported by the device DLL, so it is looked up there and not through Proc,
    // which asks the engine.
    MediumCommandFn fn =
        reinterpret_cast<MediumCommandFn>(reinterpret_cast<void*>(GetProcAddress(m_device, "OvdMediumCommand")));
    return fn && fn(folder.c_str(), command.c_str()) != 0;
}
