// Loads the stand-in engine from a private copy in a temporary folder, so each test can write
// the recorder configuration beside it and start the engine afresh.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "OvEngine.h"
#include "TestFiles.h"

class EngineFolder {
public:
    // Copies OVDEVICE.dll and OVENGINE.dll once per process and loads them (device first).
    static EngineFolder& Get();

    const std::string& Folder() const { return m_folder; }
    HMODULE Device() const { return m_device; }
    HMODULE Engine() const { return m_engine; }
    bool Loaded() const { return m_device && m_engine; }

    // Writes VirtualRecorders.ini beside the DLLs ("" removes it).
    void WriteConfig(const std::string& text) const;
    // A medium folder below the engine folder with the given Medium.ini text ("" for none).
    std::string MediumFolder(const std::string& name, const std::string& stateText) const;
    // Writes the configuration, starts the engine and lists its recorders into records (room for
    // OV_MAX_RECORDERS); their count, -1 when the engine does not start or find them.
    int Start(const std::string& config, _tagOVERECORDERINFO* records) const;
    // Removes the configuration and every medium folder.
    void Clean() const;
    // A medium command of the device layer on a medium folder ("insert CD-RW 15360"); false when
    // it fails.
    bool MediumCommand(const std::string& folder, const std::string& command) const;

    template <typename F> F Proc(const char* name) const
    {
        return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(m_engine, name)));
    }

private:
    EngineFolder();
    std::string m_folder;
    HMODULE m_device = nullptr;
    HMODULE m_engine = nullptr;
};

// The stage folder of the build as a Windows path.
std::string StageFolder();

// An engine function of the loaded engine, by its declaration.
#define OV(name) (EngineFolder::Get().Proc<decltype(&::name)>(#name))

// A test of the loaded engine: it starts with no configuration and no media; the engine is ended
// and both are removed after it.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(EngineFolder::Get().Loaded()) << "engine DLLs not loaded from " << StageFolder();
        EngineFolder::Get().Clean();
    }
    void TearDown() override
    {
        OV(OveEnd)();
        EngineFolder::Get().Clean();
    }

    // SetUp with the media folders "one" (holding the state text; "" leaves its tray empty) and
    // "two" (empty), the engine started with the configuration's two recorders and the first one
    // selected.
    void SetUpWithMedia(const char* config, const char* oneState)
    {
        EngineTest::SetUp();
        if (HasFatalFailure())
            return;
        m_one = EngineFolder::Get().MediumFolder("one", oneState);
        EngineFolder::Get().MediumFolder("two", "");
        ASSERT_EQ(2, EngineFolder::Get().Start(config, m_records));
        m_handle = OV(OveSelectRecorder)(&m_records[0]);
        ASSERT_NE(OV_NO_RECORDER, m_handle);
    }

    _tagOVERECORDERINFO m_records[OV_MAX_RECORDERS];
    int m_handle = OV_NO_RECORDER;
    std::string m_one;
};
