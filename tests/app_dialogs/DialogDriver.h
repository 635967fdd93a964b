#pragma once
#include <afxwin.h>
#include <deque>
#include <functional>
#include <vector>

// Drives modal dialogs of this thread from a thread timer: each tick first answers a shown
// message box (recording its text), otherwise runs the next step. Steps post their clicks so
// that a step never blocks in a nested modal loop. When the steps are used up and a dialog
// is still open after the grace ticks, Escape-like cancels are posted so a test never hangs.
class DialogDriver
{
public:
    DialogDriver();
    ~DialogDriver();

    void Step(std::function<void()> step) { m_steps.push_back({std::function<bool()>(), step}); }
    // A step that runs once the state it needs holds (a box the last click opens, say); after
    // the suite's wait limit it runs anyway, so that its checks fail.
    void StepWhen(std::function<bool()> ready, std::function<void()> step) { m_steps.push_back({ready, step}); }
    // The answer to the next message box (IDOK when none is queued).
    void Answer(int button) { m_answers.push_back(button); }

    std::vector<CString> m_boxes;
    bool m_stepsDone;

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
    void OnTick();

    struct Pending
    {
        std::function<bool()> ready;
        std::function<void()> step;
    };
    std::deque<Pending> m_steps;
    ULONGLONG m_waitStart;
    std::deque<int> m_answers;
    UINT_PTR m_timer;
    bool m_busy;
    int m_idleTicks;
};

bool AnyDialogShown();
// The visible, enabled dialog of this thread a person would answer (NULL when none).
HWND FindOpenDialog();
// The texts of the boxes seen, for failure messages.
CString Joined(const std::vector<CString>& texts);
// The visible dialog of this thread with the given caption (NULL when none).
HWND FindThreadDialog(const char* caption);
// A visible message box of this thread (NULL when none).
HWND FindMessageBox();
// Posts BN_CLICKED of a control to its dialog.
void PostClick(HWND dialog, int id);
void SetCheck(HWND dialog, int id, bool checked);
bool IsChecked(HWND dialog, int id);
bool IsEnabled(HWND dialog, int id);
CString ItemText(HWND dialog, int id);
void SetItemText(HWND dialog, int id, const char* text);
void SetPicker(HWND dialog, int id, int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
SYSTEMTIME GetPicker(HWND dialog, int id);
void SelectCombo(HWND dialog, int id, int item);
int ComboSelection(HWND dialog, int id);
int FocusedId(HWND dialog);
// Saves the window as a BMP file into FC_SHOT_DIR when that is set.
void Screenshot(HWND window, const char* name);
