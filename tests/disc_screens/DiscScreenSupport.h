#pragma once
#include <afxwin.h>

#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "EngineStartup.h"

class PageHost;

// The application side of the engine start-up: the profile is a map, libraries come from the
// test's engine folder, messages are recorded.
class TestEngineHost : public EngineStartupHost
{
public:
    HMODULE LoadEngineLibrary(const char* fileName) override;
    void ShowMessageByKey(const char* key, const char* placeholder, const char* value) override;
    void ReportToDaemon(int) override {}
    BOOL IsScheduledJobPending() override { return FALSE; }
    int GetProfileInt(const char* section, const char* entry, int defaultValue) override;
    BOOL WriteProfileInt(const char* section, const char* entry, int value) override;

    std::map<std::string, int> profile;
    std::vector<std::string> messages;
};

// Virtual recorders for one test: the configuration beside the engine, the engine started, the
// recorders searched and the start-up choice made; the pages' host of the bench points at it. Ends the
// engine and removes every medium at the end.
class RecorderBench
{
public:
    explicit RecorderBench(const std::string& config);
    ~RecorderBench();

    // The host to hand a page: runs its jobs here, with the current bench's recorder.
    static PageHost* PageHostOfBench();

    // The medium folder of a recorder named in the configuration ("media\<name>").
    std::string MediumFolder(const std::string& name) const;
    // A command of the person at the drive: open, close, insert <kind> [capacity], remove, ...
    bool Medium(const std::string& name, const std::string& command) const;
    // The medium state file's value.
    std::string MediumValue(const std::string& name, const char* key) const;

    bool started;
    TestEngineHost host;
    DriveInfoClass* driveInfo;
    std::vector<BOOL> idleCalls;
};

// The person at the screen: a thread that answers every dialog of the UI thread except the status
// dialog with the first entry whose text is found in the dialog's texts, and records the texts.
class Person
{
public:
    struct Answer
    {
        std::string text;
        int command;                    // WM_COMMAND id posted; 0: the key below is pressed
        int key;                        // a key sent to the focused control (VK_RETURN, VK_ESCAPE)
        std::function<void()> before;   // run first (for example to insert a disc); may be empty
        bool leaveOpen;                 // after 'before', wait for the dialog to close itself
    };

    Person(DWORD uiThread, const std::vector<Answer>& table);
    ~Person();
    std::vector<std::string> Seen();
    std::string SeenText();

private:
    void Loop();

    DWORD m_uiThread;
    std::vector<Answer> m_table;
    std::vector<std::string> m_seen;
    CRITICAL_SECTION m_lock;
    volatile bool m_stop;
    std::thread m_thread;
};

Person::Answer Press(const std::string& text, int command);
Person::Answer Key(const std::string& text, int key);
Person::Answer DoThenWait(const std::string& text, std::function<void()> action);

// Pumps this thread's messages until the condition holds or the time is up.
bool PumpUntil(std::function<bool()> condition, DWORD milliseconds);
