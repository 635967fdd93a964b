/*
 * Runs a recording engine from a test folder and plays the user who answers its dialogs. A
 * RecorderBench writes the configuration, starts the engine, selects a recorder and publishes
 * itself in g_bench, through which the page host reaches the drive and records idle calls. Jobs
 * run in a modal dialog that blocks the UI thread, so a Person works on a second thread: it looks
 * for a question, matches its text against a table and posts a click or key. The Person therefore
 * has to be created before the blocking call.
 */
#include "DiscScreenSupport.h"

#include "DialogDriver.h"
#include "DriveClass.h"
#include "EngineFixture.h"
#include "OvEngineClass.h"
#include "PageHost.h"
#include "StateWait.h"
#include "StatusDialog.h"
#include "StoredWindowText.h"
#include "UIString.h"

#include <algorithm>

namespace
{
// Not owned. Any bench's destructor clears it, so only one bench may live at a time.
RecorderBench* g_bench = NULL;

// The pages' host on the bench: jobs run here, with the bench's recorder and idle record.
class BenchPageHost : public PageHost
{
public:
    virtual int RunJob(StatusThreadProc procedure, void* parameter)
    {
        CStatusDialog dialog(procedure, parameter, NULL, 1);
        return static_cast<int>(dialog.DoModal());
    }
    virtual BackupJobHost* JobHost() { return NULL; }
    // The bench owns the object, so the pointer is good only during its lifetime; it is NULL if
    // the engine did not start.
    virtual DriveInfoClass* SelectedDrive() { return g_bench != NULL ? g_bench->driveInfo : NULL; }
    virtual void SetIdle(BOOL idle)
    {
        if (g_bench != NULL)
            g_bench->idleCalls.push_back(idle);
    }
};

BenchPageHost g_benchPageHost;

typedef int(OVAPI* MediumCommandFn)(const char*, const char*);

struct DialogSearch
{
    HWND found;
};

// Returning TRUE continues the enumeration and FALSE ends it, so the first fitting window wins.
// "#32770" is the Windows class of dialogs, message boxes included.
BOOL CALLBACK FindQuestion(HWND window, LPARAM argument)
{
    char className[32] = "";
    ::GetClassNameA(window, className, sizeof(className));
    if (strcmp(className, "#32770") != 0 || !::IsWindowVisible(window))
        return TRUE;
    // The status dialog is told apart by this control id alone; a question with a control of the
    // same id would be passed over as well.
    if (::GetDlgItem(window, CStatusDialog::kCancelButton) != NULL)
        return TRUE;   // the status dialog itself
    reinterpret_cast<DialogSearch*>(argument)->found = window;
    return FALSE;
}

// With a string map the dialogs show texts, not keys: the text of a key up to its first
// placeholder or line break.
std::string MapTextStart(const std::string& key)
{
    if (key.compare(0, 4, "IDS_") != 0)
        return key;
    std::string text = (LPCTSTR)LoadMapString(key.c_str());
    // A marker that is absent gives npos, the largest value, so min picks the one that exists, and
    // with neither the whole text stays. "Insert disc --1" is cut at 12 to "Insert disc ".
    const size_t end = std::min(text.find("--"), text.find('\n'));
    text = text.substr(0, end);
    // A very short start would match unrelated boxes, and an empty one would match every box, so
    // below 8 characters the key itself is used.
    return text.size() >= 8 ? text : key;
}

// The separator keeps the texts of neighbouring controls from running together into a false match.
BOOL CALLBACK CollectText(HWND window, LPARAM argument)
{
    const std::string text = StoredWindowText(window);
    std::string* all = reinterpret_cast<std::string*>(argument);
    if (!text.empty())
        *all += text + "|";
    return TRUE;
}
}

HMODULE TestEngineHost::LoadEngineLibrary(const char* fileName)
{
    return LoadLibraryA((EngineFolder::Get().Folder() + "\\" + fileName).c_str());
}

void TestEngineHost::ShowMessageByKey(const char* key, const char*, const char*)
{
    messages.push_back(key);
}

// The default is returned without being stored, so profile holds only what was written or preset.
int TestEngineHost::GetProfileInt(const char* section, const char* entry, int defaultValue)
{
    std::map<std::string, int>::const_iterator it = profile.find(std::string(section) + "\\" + entry);
    return it != profile.end() ? it->second : defaultValue;
}

BOOL TestEngineHost::WriteProfileInt(const char* section, const char* entry, int value)
{
    profile[std::string(section) + "\\" + entry] = value;
    return TRUE;
}

// If the start fails, driveInfo stays NULL but the bench is still published; started tells the two
// cases apart.
RecorderBench::RecorderBench(const std::string& config) : started(false), driveInfo(NULL)
{
    EngineFolder::Get().Clean();
    EngineFolder::Get().WriteConfig(config);
    started = StartRecordingEngine(host) != FALSE;
    if (started)
        driveInfo = SelectStartupRecorder(host);
    g_bench = this;
}

// The bench is withdrawn first, so the page host cannot hand out the deleted driveInfo. The drive
// objects go before the engine ends, and the folder is cleaned last.
RecorderBench::~RecorderBench()
{
    g_bench = NULL;
    DriveClass::FreeDriveList();
    delete driveInfo;
    EndRecordingEngine();
    OvEngineClass::Install(NULL);
    EngineFolder::Get().Clean();
}

PageHost* RecorderBench::PageHostOfBench()
{
    return &g_benchPageHost;
}

std::string RecorderBench::MediumFolder(const std::string& name) const
{
    return EngineFolder::Get().MediumFolder(name, "");
}

bool RecorderBench::Medium(const std::string& name, const std::string& command) const
{
    MediumCommandFn fn = reinterpret_cast<MediumCommandFn>(
        reinterpret_cast<void*>(GetProcAddress(EngineFolder::Get().Device(), "OvdMediumCommand")));
    return fn != NULL && fn(MediumFolder(name).c_str(), command.c_str()) != 0;
}

// A missing file or key gives an empty string, the same as an empty value.
std::string RecorderBench::MediumValue(const std::string& name, const char* key) const
{
    char value[256] = "";
    GetPrivateProfileStringA("Medium", key, "", value, sizeof(value), (MediumFolder(name) + "\\Medium.ini").c_str());
    return value;
}

Person::Answer Press(const std::string& text, int command)
{
    Person::Answer answer = {text, command, 0, nullptr, false};
    return answer;
}

// The zero command is what sends Loop to its key branch.
Person::Answer Key(const std::string& text, int key)
{
    Person::Answer answer = {text, 0, key, nullptr, false};
    return answer;
}

// Loop posts nothing for such an answer; the box has to close by other means. If it is still open
// after the wait, it is found again and the action runs again.
Person::Answer DoThenWait(const std::string& text, std::function<void()> action)
{
    Person::Answer answer = {text, 0, 0, action, true};
    return answer;
}

Person::Person(DWORD uiThread, const std::vector<Answer>& table)
    : m_uiThread(uiThread), m_table(table), m_stop(false)
{
    ::InitializeCriticalSection(&m_lock);
    // Started last, since Loop uses the lock and the other members at once.
    m_thread = std::thread([this] { Loop(); });
}

Person::~Person()
{
    // The flag ends Loop's waits, and the lock may be deleted only after the join, as Loop still
    // enters it until then.
    m_stop = true;
    m_thread.join();
    ::DeleteCriticalSection(&m_lock);
}

std::vector<std::string> Person::Seen()
{
    ::EnterCriticalSection(&m_lock);
    std::vector<std::string> seen = m_seen;
    ::LeaveCriticalSection(&m_lock);
    return seen;
}

std::string Person::SeenText()
{
    std::string all;
    for (const std::string& text : Seen())
        all += text + "\n";
    return all;
}

void Person::Loop()
{
    while (!m_stop) {
        DialogSearch search = {NULL};
        // There is no time limit here; a stop without a question leaves search.found NULL, and the
        // loop condition then ends the thread.
        WaitUntil("a question", [&] {
            ::EnumThreadWindows(m_uiThread, FindQuestion, reinterpret_cast<LPARAM>(&search));
            return m_stop || search.found != NULL;
        }, INFINITE);
        if (search.found == NULL)
            continue;
        // Drawn once the dialog has finished its set-up (the UI thread paints when nothing else is
        // left to do).
        WaitForPainted(search.found, 2000);
        std::string text;
        ::EnumChildWindows(search.found, CollectText, reinterpret_cast<LPARAM>(&text));
        const Answer* chosen = NULL;
        // The first match wins, so a specific text has to stand before a more general one.
        for (const Answer& answer : m_table) {
            if (text.find(answer.text) != std::string::npos || text.find(MapTextStart(answer.text)) != std::string::npos) {
                chosen = &answer;
                break;
            }
        }
        ::EnterCriticalSection(&m_lock);
        // Recorded before the answer is posted, so the text is in the list by the time the box
        // closes. An unexpected box is marked and then cancelled, which keeps the UI thread from
        // waiting on it.
        m_seen.push_back(chosen != NULL ? text : "UNEXPECTED: " + text);
        ::LeaveCriticalSection(&m_lock);
        // Runs on this thread and outside the lock, so a long action does not hold up Seen on
        // another thread.
        if (chosen != NULL && chosen->before)
            chosen->before();
        if (chosen == NULL)
            ::PostMessageA(search.found, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        else if (chosen->leaveOpen)
            ;
        else if (chosen->command != 0)
            ::PostMessageA(search.found, WM_COMMAND, MAKEWPARAM(chosen->command, BN_CLICKED), 0);
        else {
            // The key goes to the box's focused control; until the box has taken the focus (a
            // loaded machine), to the box itself, never to the window behind it.
            GUITHREADINFO info = {sizeof(info)};
            HWND target = search.found;
            if (::GetGUIThreadInfo(m_uiThread, &info) && info.hwndFocus != NULL &&
                (info.hwndFocus == search.found || ::IsChild(search.found, info.hwndFocus)))
                target = info.hwndFocus;
            ::PostMessageA(target, WM_KEYDOWN, chosen->key, 0);
            ::PostMessageA(target, WM_KEYUP, chosen->key, 0xC0000000);
        }
        // Without this wait the next round could find the same box again and answer it twice.
        WaitUntil("the question to close", [&] { return m_stop || !::IsWindowVisible(search.found); }, 15000);
    }
}

bool PumpUntil(std::function<bool()> condition, DWORD milliseconds)
{
    return WaitUntil("the condition", condition, milliseconds);
}
