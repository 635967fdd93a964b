#pragma once

#include "ScheduleWizardPageBase.h"
#include "DateInfoClass.h"

// What the five timing pages of the schedule wizard share: the message on entry, the start
// date and time pickers with their accepted range, the optional end date, the start and end
// checks in their order, and writing start and end back. A kind's page adds its own controls.
class CScheduleTimingPage : public CScheduleWizardPageBase
{
public:
    // Control ids and string-map keys of one timing page; endCheckId 0 means no end date.
    struct Layout
    {
        UINT pageId;
        int messageId;
        int startTitleId;
        int startDateId;
        int startTimeId;
        int endCheckId;
        int endDateId;
        const char* messageKey;
        const char* startTitleKey;
        const char* endCheckKey;
    };

    explicit CScheduleTimingPage(const Layout& layout);
    virtual ~CScheduleTimingPage();

    void UpdateMessageText();
    virtual BOOL ReadAndValidate();
    virtual BOOL Apply();

    BOOL HasEndDate() const { return m_layout.endCheckId != 0; }
    // Start and end as the pickers hold them (the page's values, not the schedule's).
    DateInfoClass ReadStart() const;
    BOOL IsEndChecked() const;
    DateInfoClass ReadEnd() const;
    SYSTEMTIME GetPickerTime(int id) const;
    // Used by the kind page to carry dates over to another timing page.
    void SetStartAndEnd(const SYSTEMTIME& startDate, const SYSTEMTIME& startTime, BOOL endChecked,
                         const SYSTEMTIME& endDate);
    void GetStartAndEnd(SYSTEMTIME& startDate, SYSTEMTIME& startTime, BOOL& endChecked, SYSTEMTIME& endDate) const;

    const Layout m_layout;

protected:
    virtual void InitializeTexts();
    virtual void InitializeControls();
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);

    // Kind-specific steps, run after the shared ones.
    virtual void InitializeKindTexts() {}
    virtual void InitializeKindControls() {}
    virtual BOOL ValidateKind() { return TRUE; }
    virtual void ApplyKind() {}

    void SetPickerTime(int id, const SYSTEMTIME& time);
    void UpdateEndDatePicker();

    // The interval row of the daily and weekly pages.
    void LayoutIntervalRow(int titleId1, int editId, int spinId, int titleId2, const char* key1, const char* key2);
    BOOL ValidateInterval(int editId);
    void StepInterval(int editId, int delta);
    int ReadInterval(int editId) const;
};
