/*
 * Checks the rules for the wizard's input as plain functions, without opening a window. The timing
 * check returns a problem code that GetTimingProblemMessage turns into a message key, while the
 * interval and name checks return the key directly, with NULL for accepted input. Values that a
 * message quotes come back in a placeholder map, and the cases lie mostly on the edges of the
 * accepted ranges.
 */
#include <gtest/gtest.h>
#include "ScheduleDialogTestSupport.h"
#include "ScheduleWizardChecks.h"

TEST(ScheduleWizardChecks, DateRangeIncludesBothEndsAndOrdersSwappedEnds)
{
    const DateInfoClass low = Date(1970, 1, 1);
    const DateInfoClass high = Date(2099, 12, 31, 23, 59, 59);
    EXPECT_TRUE(IsDateInRange(low, low, high));
    EXPECT_TRUE(IsDateInRange(high, low, high));
    // The ends are passed the wrong way round here and in the last check; the range must come out
    // the same.
    EXPECT_TRUE(IsDateInRange(high, high, low));
    // One second before the lower end; the next check is one second after the upper end.
    EXPECT_FALSE(IsDateInRange(Date(1969, 12, 31, 23, 59, 59), low, high));
    EXPECT_FALSE(IsDateInRange(Date(2100, 1, 1), high, low));
}

TEST(ScheduleWizardChecks, TimingChecksRunInTheirOrder)
{
    struct Case
    {
        DateInfoClass start;
        BOOL hasEnd;
        DateInfoClass end;
        ScheduleTimingProblem expected;
    };
    // The first four rows lie on both ends of the range and one second outside each of them.
    const Case cases[] = {
        {Date(1970, 1, 1), FALSE, DateInfoClass(), kTimingOk},
        {Date(2099, 12, 31, 23, 59, 59), FALSE, DateInfoClass(), kTimingOk},
        {Date(1969, 12, 31, 23, 59, 59), FALSE, DateInfoClass(), kTimingStartOutOfRange},
        {Date(2100, 1, 1), FALSE, DateInfoClass(), kTimingStartOutOfRange},
        // The start is checked before the end, whatever the end holds.
        {Date(1960, 1, 1), TRUE, Date(1950, 1, 1), kTimingStartOutOfRange},
        // Same day: the end lies at 23:59:59.
        {Date(2026, 5, 4, 22, 30), TRUE, Date(2026, 5, 4, 23, 59, 59), kTimingOk},
        {Date(2026, 5, 4, 10, 30), TRUE, Date(2026, 5, 3, 23, 59, 59), kTimingStartAfterEnd},
        {Date(2099, 12, 31, 12, 0), TRUE, Date(2100, 1, 2, 23, 59, 59), kTimingEndOutOfRange},
        // An unchecked end is not looked at.
        {Date(2026, 5, 4), FALSE, Date(1900, 1, 1), kTimingOk},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, CheckTimingStartEnd(c.start, c.hasEnd, c.end)) << DateText(c.start);
}

TEST(ScheduleWizardChecks, TimingMessagesNameTheAcceptedRange)
{
    CMapStringToString placeholders;
    EXPECT_STREQ("IDS_MESSAGEBOX_SCHEDULE_WIZARD_ILLEGAL_START_DATE",
                 GetTimingProblemMessage(kTimingStartOutOfRange, placeholders));
    EXPECT_EQ(4, placeholders.GetCount());
    CString value;
    EXPECT_TRUE(placeholders.Lookup("--START DATE--", value));
    // Only the year is looked for, so the check does not depend on how the date is written. Find
    // returns -1 when the text is absent.
    EXPECT_NE(-1, value.Find("1970"));
    EXPECT_TRUE(placeholders.Lookup("--END DATE--", value));
    EXPECT_NE(-1, value.Find("2099"));
    EXPECT_TRUE(placeholders.Lookup("--END TIME--", value));
    EXPECT_NE(-1, value.Find("59"));

    EXPECT_STREQ("IDS_MESSAGEBOX_SCHEDULE_WIZARD_ILLEGAL_START_END_DATE",
                 GetTimingProblemMessage(kTimingStartAfterEnd, placeholders));
    // The same map still held four entries from the call before, so a message without placeholders
    // has to empty it.
    EXPECT_EQ(0, placeholders.GetCount());
    EXPECT_STREQ("IDS_MESSAGEBOX_SCHEDULE_WIZARD_ILLEGAL_END_DATE",
                 GetTimingProblemMessage(kTimingEndOutOfRange, placeholders));
    EXPECT_EQ(2, placeholders.GetCount());
    EXPECT_EQ(NULL, GetTimingProblemMessage(kTimingOk, placeholders));
}

TEST(ScheduleWizardChecks, IntervalTextIsCheckedAndCorrected)
{
    struct Case
    {
        const char* text;
        bool ok;
        int corrected;
    };
    // Text made of digits only is judged by its value, so 007 is 7. Too large a number is
    // corrected to 999, even one that does not fit an int; everything else that is refused, such
    // as a leading space, a sign or a trailing letter, becomes 1.
    const Case cases[] = {
        {"1", true, 1},     {"999", true, 999},  {"7", true, 7},       {"007", true, 7},
        {"0", false, 1},    {"1000", false, 999}, {"", false, 1},      {" 5", false, 1},
        {"5x", false, 1},   {"-3", false, 1},    {"99999999999", false, 999},
    };
    for (const Case& c : cases)
    {
        CMapStringToString placeholders;
        // Starts outside the range, so a result that was never written would show up in the
        // comparison.
        int corrected = -1;
        const char* key = CheckIntervalText(c.text, placeholders, corrected);
        EXPECT_EQ(c.ok, key == NULL) << "'" << c.text << "'";
        EXPECT_EQ(c.corrected, corrected) << "'" << c.text << "'";
        if (!c.ok)
        {
            EXPECT_STREQ("IDS_MESSAGEBOX_SCHEDULE_WIZARD_ILLEGAL_INTERVAL", key);
            CString low;
            CString high;
            EXPECT_TRUE(placeholders.Lookup("--MIN--", low));
            EXPECT_TRUE(placeholders.Lookup("--MAX--", high));
            EXPECT_STREQ("1", low);
            EXPECT_STREQ("999", high);
        }
    }
}

// Unlike the check above, stepping uses the leading digits, so 7days minus 1 is 6. Text without
// digits counts as 0: one step up gives 1, one step down would give -1 and is held at 1.
TEST(ScheduleWizardChecks, SpinStepsStayWithinOneTo999)
{
    EXPECT_EQ(999, StepIntervalText("999", 1));
    EXPECT_EQ(1, StepIntervalText("1", -1));
    EXPECT_EQ(1, StepIntervalText("abc", -1));
    EXPECT_EQ(1, StepIntervalText("abc", 1));
    EXPECT_EQ(8, StepIntervalText("7", 1));
    EXPECT_EQ(6, StepIntervalText("7days", -1));
}

// The bare name is tried first, then numbers from 1 upwards. Here the bare name and number 1 are
// both taken in other letter case, so number 2 is proposed.
TEST(ScheduleWizardChecks, ProposedNameSkipsNamesTakenInAnyCase)
{
    CStringArray names;
    EXPECT_STREQ("New schedule", ProposeScheduleName("New schedule", names));
    names.Add("new SCHEDULE");
    names.Add("New Schedule 1");
    EXPECT_STREQ("New schedule 2", ProposeScheduleName("New schedule", names));
}

// Only an empty text counts as not given; a name of three spaces is accepted.
TEST(ScheduleWizardChecks, NameMustBeGivenAndUniqueIgnoringCase)
{
    CStringArray names;
    names.Add("Nightly");
    EXPECT_STREQ("IDS_MESSAGEBOX_SCHEDULE_WIZARD_SCHEDULE_NAME_NOT_SPECIFIED", CheckScheduleName("", names));
    EXPECT_STREQ("IDS_MESSAGEBOX_SCHEDULE_WIZARD_SCHEDULE_NAME_DUPLICATES", CheckScheduleName("NIGHTLY", names));
    EXPECT_EQ(NULL, CheckScheduleName("   ", names));
    EXPECT_EQ(NULL, CheckScheduleName("Nightly 2", names));
}

// The empty line ends the list, so third is dropped. Each call replaces the former items, and a
// line break at the very end adds no empty item.
TEST(ScheduleWizardChecks, ListItemsStopAtTheFirstEmptyLine)
{
    CStringArray items;
    SplitListItems("first\nsecond\n\nthird", items);
    ASSERT_EQ(2, items.GetSize());
    EXPECT_STREQ("first", items[0]);
    EXPECT_STREQ("second", items[1]);
    SplitListItems("", items);
    EXPECT_EQ(0, items.GetSize());
    SplitListItems("one\n", items);
    EXPECT_EQ(1, items.GetSize());
}
