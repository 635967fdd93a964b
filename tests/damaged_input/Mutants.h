#pragma once

#include <windows.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>

typedef std::vector<BYTE> Bytes;

// One damaged copy of a seed and what was done to it.
struct Mutant
{
    std::string what;
    Bytes bytes;
};

// Damaged copies of a seed, made in turn by bit flips, cuts, huge lengths, and duplicated and
// removed records. Tagged seeds (tag, 32-bit big-endian size, value) take their huge lengths in
// size fields and their records from one tag to a later one; other seeds take them at random
// places. The same seed value gives the same mutants.
std::vector<Mutant> MakeMutants(const Bytes& seed, int count, unsigned seedValue, bool tagged);

// What a format's readers did with its mutants.
struct MutantReport
{
    std::string format;
    int mutants = 0;
    int accepted = 0;
    DWORD slowestMs = 0;
    SIZE_T peakGrowth = 0;   // growth of the process's resident or address-space peak over the run
};

// The processor time of the calling thread so far, in seconds; it ticks in steps of 10 ms or more.
double ThreadSeconds();

// Runs the reader over every mutant: each must return (TRUE read, FALSE refused) without an
// escaping exception and within the time budget, counted in the thread's processor time (a loaded
// machine adds waiting, not work); the process's resident peak and the peak of its
// address space may grow by at most the allowance over the whole run. Failures are reported to the test; the report is
// printed and returned.
MutantReport RunMutants(const std::string& format, const std::vector<Mutant>& mutants, DWORD budgetMs,
                        SIZE_T memoryAllowance, const std::function<bool(const Bytes&)>& read);

Bytes ReadFileBytes(const char* path);
void WriteFileBytes(const char* path, const Bytes& bytes);

// What a timed read made, kept until the measurement no longer needs it; empty when the reader
// refused its input.
typedef std::shared_ptr<void> ReadRecords;
// Reads one prepared input.
typedef std::function<ReadRecords()> RecordsReader;

// A reader's time at n and 4n records, in CPU seconds of this thread (a loaded machine adds
// waiting, not work), from the round of the least ratio among three or more, each reading 4n
// between two reads of n. The time at n is a quarter of four reads of n
// records whose results are all kept, so that both sides fill as much memory and meet the same
// caches: a linear reader then takes about 4 times as long at 4n, one that grows with the square
// 16 times. prepare(count, copy) makes an input of count records, a distinct one for each copy
// (0 to 3 of n records, 0 of 4n), and returns its reader. n is doubled until the reads take long
// enough to measure; a ratio of 6 or more is a failure. Prints both times.
struct GrowthReport
{
    int n = 0;
    double atN = 0;
    double at4N = 0;
};
GrowthReport ExpectLinearGrowth(const std::string& what, int n,
                                const std::function<RecordsReader(int count, int copy)>& prepare);

// Damage to the entry list of one folder record of a catalog: the list's tag renamed, the list
// moved behind the folder record's end, or its count set to another value. folder counts the
// folder records in file order from 0; empty when the catalog has no such folder.
enum ChildrenDamage
{
    kChildrenTagRenamed,
    kChildrenMoved,
    kChildrenRecounted,
};
Bytes WithDamagedChildren(const Bytes& catalog, int folder, ChildrenDamage damage, DWORD count = 0);
// The count of the entry list of a folder record; 0 when there is no such folder.
DWORD ChildrenCount(const Bytes& catalog, int folder);
