/*
 * Turns one good input into repeatable damaged copies, runs a reader over them under time and
 * memory limits, and measures how a reader's time grows with its input. MakeMutants looks for
 * tags, builds record ranges from them and then applies one kind of damage per copy; its result is
 * what RunMutants hands to the reader. Both RunMutants and ExpectLinearGrowth time with
 * ThreadSeconds and report failures to the running test instead of throwing. The functions at the
 * end stand apart: they find one folder's entry list in a catalog by its tag and damage just that
 * list.
 */
#include "Mutants.h"

#include <gtest/gtest.h>
#include "TestFiles.h"
#include <stdio.h>
#include <algorithm>
#include <exception>
#include <string>

namespace
{
// A linear congruential generator whose whole state is one 32-bit number. Each draw depends on
// those before it, so adding, dropping or reordering a draw changes the later mutants of the same
// seed value.
class Random
{
public:
    // The multiplication spreads neighbouring seed values, such as 21 and 22, far apart; the 1
    // gives seed value 0 a state other than zero.
    explicit Random(unsigned seed) : m_state(seed * 2654435761u + 1) {}
    unsigned Next()
    {
        m_state = m_state * 1103515245u + 12345u;
        // The low bits of such a generator repeat after short periods, so they are dropped. 24
        // bits remain: a draw is below 16777216 whatever the bound.
        return m_state >> 8;
    }
    // A bound of 0 gives 0 without a draw, leaving the sequence where it was.
    size_t Below(size_t bound) { return bound == 0 ? 0 : (size_t)Next() % bound; }

private:
    unsigned m_state;
};

bool IsTagByte(BYTE b)
{
    return b >= 'A' && b <= 'Z';
}

// Offsets of the four-letter tags of a tagged seed.
std::vector<size_t> FindSeedTags(const Bytes& seed)
{
    std::vector<size_t> tags;
    // A tag counts only when the four bytes behind it exist too, so users of these offsets may
    // touch at + 4 to at + 7 unchecked. The scan moves by single bytes: five capitals in a row at
    // 10 give tags at 10 and 11.
    for (size_t i = 0; i + 8 <= seed.size(); ++i)
    {
        if (IsTagByte(seed[i]) && IsTagByte(seed[i + 1]) && IsTagByte(seed[i + 2]) && IsTagByte(seed[i + 3]))
            tags.push_back(i);
    }
    return tags;
}

// Whole records: from a start marker (..ST) to the end marker of the same prefix (..EN), both
// included; and runs of fields from one tag to a later one.
std::vector<std::pair<size_t, size_t>> FindRecords(const Bytes& seed, const std::vector<size_t>& tags, Random& random)
{
    std::vector<std::pair<size_t, size_t>> ranges;
    for (size_t k = 0; k < tags.size(); ++k)
    {
        const size_t at = tags[k];
        if (seed[at + 2] != 'S' || seed[at + 3] != 'T')
            continue;
        // The nearest end marker of the prefix closes the record, so with nested records of one
        // prefix the outer start pairs with the inner end. A start without an end gives no range.
        for (size_t m = k + 1; m < tags.size(); ++m)
        {
            const size_t end = tags[m];
            if (seed[end] == seed[at] && seed[end + 1] == seed[at + 1] && seed[end + 2] == 'E' && seed[end + 3] == 'N')
            {
                // The 8 takes in the end marker's tag and size, which FindSeedTags has made sure
                // lie inside the seed.
                ranges.push_back(std::make_pair(at, end + 8));
                break;
            }
        }
    }
    // From each third tag a run reaches one to four tags on. With 10 tags and k = 6, a draw of 3
    // makes last 10, past the final tag, so the run goes to the end of the seed.
    for (size_t k = 0; k + 1 < tags.size(); k += 3)
    {
        const size_t last = k + 1 + random.Below(4);
        ranges.push_back(std::make_pair(tags[k], last < tags.size() ? tags[last] : seed.size()));
    }
    return ranges;
}

// Values that upset size arithmetic: 0xFFFFFFF0 plus 16 wraps to 0 in 32 bits, and 0x80000000 is
// negative when taken as signed.
const DWORD kHugeValues[] = {0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 0x00FFFFFFu, 0xFFFFFFF0u, 0x10000000u};

// Overwrites in place and never lengthens the bytes: at offset 8 of 10 bytes, only the first two
// bytes of the value are written.
void PutValue(Bytes& bytes, size_t at, DWORD value, bool bigEndian)
{
    for (int i = 0; i < 4 && at + i < bytes.size(); ++i)
        bytes[at + i] = (BYTE)(bigEndian ? value >> (8 * (3 - i)) : value >> (8 * i));
}

// The process's memory counters: peaks of its resident bytes and of its address space (which
// also catches an allocation that is never touched).
struct MemoryPeaks
{
    SIZE_T resident = 0;
    SIZE_T address = 0;
};

// The peaks belong to the whole process and do not fall when memory is freed, so only the
// difference between two calls says something about a run. Both stay 0 when the query is
// unavailable or fails.
MemoryPeaks ReadPeaks()
{
    // The system call fills this by position, so the order and widths of the fields must stay as
    // they are, including those not read here.
    struct Counters
    {
        SIZE_T peakVirtualSize;
        SIZE_T virtualSize;
        ULONG pageFaultCount;
        SIZE_T peakWorkingSetSize;
        SIZE_T workingSetSize;
        SIZE_T pool[4];
        SIZE_T pagefileUsage;
        SIZE_T peakPagefileUsage;
    };
    typedef LONG(WINAPI * QueryProcess)(HANDLE, int, void*, ULONG, ULONG*);
    static const QueryProcess query = reinterpret_cast<QueryProcess>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleA("ntdll.dll"), "NtQueryInformationProcess")));
    MemoryPeaks peaks;
    Counters counters;
    memset(&counters, 0, sizeof(counters));
    const int kProcessVmCounters = 3;
    // The call returns a status, in which negative values are errors.
    if (query != NULL && query(::GetCurrentProcess(), kProcessVmCounters, &counters, sizeof(counters), NULL) >= 0)
    {
        peaks.resident = counters.peakWorkingSetSize;
        peaks.address = counters.peakVirtualSize;
    }
    return peaks;
}
}

// The kinds of damage take turns by n % 5, so 150 mutants hold 30 of each. Every mutant starts
// from the whole seed; damage does not add up from one to the next.
std::vector<Mutant> MakeMutants(const Bytes& seed, int count, unsigned seedValue, bool tagged)
{
    Random random(seedValue);
    const std::vector<size_t> tags = tagged ? FindSeedTags(seed) : std::vector<size_t>();
    std::vector<std::pair<size_t, size_t>> records = tagged ? FindRecords(seed, tags, random)
                                                            : std::vector<std::pair<size_t, size_t>>();
    std::vector<Mutant> mutants;
    // Without this, Below(0) would give offset 0 and the bit flip would touch a byte that does not
    // exist.
    if (seed.empty())
        return mutants;
    char what[96];
    for (int n = 0; n < count; ++n)
    {
        Mutant mutant;
        mutant.bytes = seed;
        Bytes& bytes = mutant.bytes;
        switch (n % 5)
        {
        case 0:
        {
            // Two flips can hit the same bit and cancel out, so a mutant may equal its seed. The
            // description gives only the first offset.
            const int flips = 1 + (int)random.Below(3);
            size_t first = 0;
            for (int f = 0; f < flips; ++f)
            {
                const size_t at = random.Below(bytes.size());
                if (f == 0)
                    first = at;
                bytes[at] ^= (BYTE)(1u << random.Below(8));
            }
            sprintf(what, "%d bit flips from %u", flips, (unsigned)first);
            break;
        }
        case 1:
        {
            // The length runs from 0 to one less than the seed's, so a reader must also cope with
            // an empty input.
            const size_t length = random.Below(bytes.size());
            bytes.resize(length);
            sprintf(what, "cut at %u", (unsigned)length);
            break;
        }
        case 2:
        {
            const DWORD value = kHugeValues[random.Below(sizeof(kHugeValues) / sizeof(kHugeValues[0]))];
            size_t at;
            bool bigEndian = true;
            if (!tags.empty())
            {
                // Skips the tag's four letters to reach its size field, which is big-endian.
                at = tags[random.Below(tags.size())] + 4;
            }
            else
            {
                // Rounds down to a multiple of four, 4103 to 4100 for example, where binary
                // formats often keep their 32-bit fields. The byte order is drawn because an
                // untagged format may use either.
                at = random.Below(bytes.size()) & ~(size_t)3;
                bigEndian = (random.Next() & 1) != 0;
            }
            PutValue(bytes, at, value, bigEndian);
            sprintf(what, "length %08lX at %u", (unsigned long)value, (unsigned)at);
            break;
        }
        // Kinds 3 and 4 choose their range alike; one repeats it, the other removes it.
        default:
        {
            size_t from, to;
            if (!records.empty())
            {
                const std::pair<size_t, size_t>& range = records[random.Below(records.size())];
                from = range.first;
                to = range.second;
            }
            else
            {
                from = random.Below(bytes.size());
                // The range holds 1 to 512 bytes before clipping and is never empty, as from lies
                // inside the seed. From 990 in 1000 bytes, a draw of 99 gives 1090, clipped to
                // 1000.
                to = from + 1 + random.Below(512);
                if (to > bytes.size())
                    to = bytes.size();
            }
            // A separate copy is needed because inserting can move the vector's storage and make
            // iterators into it invalid.
            const Bytes piece(seed.begin() + from, seed.begin() + to);
            if (n % 5 == 3)
            {
                const int copies = 1 + (int)random.Below(3);
                for (int c = 0; c < copies; ++c)
                    bytes.insert(bytes.begin() + to, piece.begin(), piece.end());
                sprintf(what, "bytes %u-%u duplicated %d times", (unsigned)from, (unsigned)to, copies);
            }
            else
            {
                bytes.erase(bytes.begin() + from, bytes.begin() + to);
                sprintf(what, "bytes %u-%u removed", (unsigned)from, (unsigned)to);
            }
            break;
        }
        }
        mutant.what = what;
        mutants.push_back(mutant);
    }
    return mutants;
}

double ThreadSeconds()
{
    FILETIME created, exited, kernel, user;
    if (!::GetThreadTimes(::GetCurrentThread(), &created, &exited, &kernel, &user))
        return 0;
    // The times come as two 32-bit halves in units of 100 ns, hence the division by 1e7.
    const ULONGLONG k = ((ULONGLONG)kernel.dwHighDateTime << 32) | kernel.dwLowDateTime;
    const ULONGLONG u = ((ULONGLONG)user.dwHighDateTime << 32) | user.dwLowDateTime;
    return (k + u) / 1e7;
}

// A reader that blocks shows in the wall time only: it may take this many times its budget there,
// which a loaded machine's waiting stays well within.
const DWORD kWaitingFactor = 10;

// Reads run one after another on the calling thread, and the limits are checked after each
// returns; a read that never returns is not interrupted.
MutantReport RunMutants(const std::string& format, const std::vector<Mutant>& mutants, DWORD budgetMs,
                        SIZE_T memoryAllowance, const std::function<bool(const Bytes&)>& read)
{
    MutantReport report;
    report.format = format;
    const MemoryPeaks before = ReadPeaks();
    const DWORD begun = ::GetTickCount();
    for (const Mutant& mutant : mutants)
    {
        const DWORD start = ::GetTickCount();
        const double startCpu = ThreadSeconds();
        bool accepted = false;
        // An escaped exception fails the test but not the loop: that mutant counts as refused and
        // the next is still read.
        try
        {
            accepted = read(mutant.bytes);
        }
        catch (const std::exception& e)
        {
            ADD_FAILURE() << format << ", " << mutant.what << ": escaped " << e.what();
        }
        catch (...)
        {
            ADD_FAILURE() << format << ", " << mutant.what << ": an exception escaped the reader";
        }
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is
        // 32 ms.
        const DWORD elapsed = ::GetTickCount() - start;
        const DWORD worked = (DWORD)((ThreadSeconds() - startCpu) * 1000);
        // At most one time failure per mutant. With a budget of 3000 ms, the wall time may reach
        // 30000 ms.
        if (worked > budgetMs)
            ADD_FAILURE() << format << ", " << mutant.what << ": took " << worked << " ms of processor time";
        else if (elapsed > kWaitingFactor * budgetMs)
            ADD_FAILURE() << format << ", " << mutant.what << ": took " << elapsed << " ms";
        if (elapsed > report.slowestMs)
            report.slowestMs = elapsed;
        ++report.mutants;
        if (accepted)
            ++report.accepted;
    }
    const MemoryPeaks after = ReadPeaks();
    // Memory counts only where it exceeds what the process had already reached before the run. The
    // comparison keeps the unsigned difference from wrapping.
    const SIZE_T resident = after.resident > before.resident ? after.resident - before.resident : 0;
    const SIZE_T address = after.address > before.address ? after.address - before.address : 0;
    report.peakGrowth = resident > address ? resident : address;
    EXPECT_LE(resident, memoryAllowance) << format << ": the resident peak grew too much";
    EXPECT_LE(address, memoryAllowance) << format << ": the address space's peak grew too much";
    printf("[ mutants  ] %-22s %5d mutants, %5d read, %5d refused, slowest %4lu ms, all %6lu ms, peak growth %6lu KiB\n",
           format.c_str(), report.mutants, report.accepted, report.mutants - report.accepted,
           (unsigned long)report.slowestMs, (unsigned long)(::GetTickCount() - begun),
           (unsigned long)(report.peakGrowth / 1024));
    fflush(stdout);
    return report;
}

Bytes ReadFileBytes(const char* path)
{
    const std::string bytes = FileBytes(path);
    return Bytes(bytes.begin(), bytes.end());
}

// ASSERT_TRUE needs a function returning void, and on failure leaves only this one; the caller
// goes on. The string argument selects the other overload, so this is no recursion.
void WriteFileBytes(const char* path, const Bytes& bytes)
{
    ASSERT_TRUE(WriteFileBytes(path, std::string(bytes.begin(), bytes.end()))) << path;
}

namespace
{
// The thread's times tick in steps of 10 ms or more: reads shorter than this are not measured.
const double kMeasurableSeconds = 0.1;
// Four times the records may take at most this many times as long.
const double kLinearRatio = 6.0;
}

GrowthReport ExpectLinearGrowth(const std::string& what, int n,
                                const std::function<RecordsReader(int count, int copy)>& prepare)
{
    GrowthReport report;
    // Starting from 1000, the sizes go up to 64000 at most, seven in all. Round 0 overwrites the
    // times of the previous size.
    for (report.n = n;; report.n *= 2)
    {
        RecordsReader readN[4];
        for (int copy = 0; copy < 4; ++copy)
            readN[copy] = prepare(report.n, copy);
        const RecordsReader read4N = prepare(4 * report.n, 0);
        if (!readN[0] || !readN[1] || !readN[2] || !readN[3] || !read4N)
        {
            ADD_FAILURE() << what << ": no input of " << report.n << " records";
            return report;
        }
        // A first read, not timed, grows the heap to what either side needs; each side then
        // reads into memory the other side has just given back.
        EXPECT_TRUE(read4N() != nullptr) << what << ": the input of " << 4 * report.n << " records was refused";
        // Each round reads 4n between two reads of n, so that a core shared with other work for a
        // while slows both sides alike; the round of the least ratio counts. At least three rounds;
        // on a busy machine more, up to twenty, until the ratio is met: a reader that grows with the
        // square stays far above it in every round.
        auto readsOfN = [&] {
            std::vector<ReadRecords> kept;
            const double start = ThreadSeconds();
            for (int copy = 0; copy < 4; ++copy)
                kept.push_back(readN[copy]());
            // Taken while the results are still held, so freeing them is not timed.
            const double seconds = (ThreadSeconds() - start) / 4;
            for (const ReadRecords& records : kept)
                EXPECT_TRUE(records != nullptr) << what << ": an input of " << report.n << " records was refused";
            return seconds;
        };
        double before = readsOfN();
        for (int round = 0; round < 20; ++round)
        {
            // Here report holds the best round so far.
            if (round >= 3 && report.at4N < kLinearRatio * report.atN)
                break;
            std::vector<ReadRecords> kept;
            const double start = ThreadSeconds();
            kept.push_back(read4N());
            const double at4N = ThreadSeconds() - start;
            EXPECT_TRUE(kept.back() != nullptr) << what << ": the input of " << 4 * report.n << " records was refused";
            // Gives the memory back before the reads of n, which can then reuse it.
            kept.clear();
            const double after = readsOfN();
            const double atN = (before + after) / 2;
            // The closing reads of one round open the next, which saves a set of reads per round.
            before = after;
            // Compares the two ratios without dividing: 44 ms to 11 against a best of 50 to 10
            // gives 440 < 550, so the new round wins. A round whose atN is 0 cannot replace
            // another, but is itself replaced by a later measurable one.
            if (round == 0 || (atN > 0 && at4N * report.atN < report.at4N * atN))
            {
                report.atN = atN;
                report.at4N = at4N;
            }
        }
        if (4 * report.atN >= kMeasurableSeconds || report.n >= 64 * n)
            break;
    }
    EXPECT_GE(4 * report.atN, kMeasurableSeconds) << what << ": too fast to measure at " << report.n << " records";
    // A time of 0 gives ratio 0, which passes the next check; the one above has failed by then.
    const double ratio = report.atN > 0 ? report.at4N / report.atN : 0;
    EXPECT_LT(ratio, kLinearRatio) << what << ": " << report.n << " records in " << report.atN * 1000 << " ms, "
                          << 4 * report.n << " in " << report.at4N * 1000 << " ms";
    printf("[ growth   ] %-40s %7d: %7.1f ms, %7d: %7.1f ms, ratio %.1f\n", what.c_str(), report.n,
           report.atN * 1000, 4 * report.n, report.at4N * 1000, ratio);
    fflush(stdout);
    return report;
}

namespace
{
// The array also holds a terminating zero, so searches must use its first four bytes only.
const char kChildrenTag[] = "DIOI";

// Offset of the entry list field of the folder record; npos when there is none.
size_t FindChildren(const Bytes& catalog, int folder)
{
    auto at = catalog.begin();
    for (int i = 0;; ++i)
    {
        at = std::search(at, catalog.end(), kChildrenTag, kChildrenTag + 4);
        if (at == catalog.end())
            return std::string::npos;
        if (i == folder)
            return (size_t)(at - catalog.begin());
        // Steps past this tag, or the next search would find it again.
        at += 4;
    }
}

DWORD GetBigEndian(const Bytes& bytes, size_t at)
{
    return ((DWORD)bytes[at] << 24) | ((DWORD)bytes[at + 1] << 16) | ((DWORD)bytes[at + 2] << 8) | bytes[at + 3];
}
}

// The count is the first four bytes of the field's value, behind tag and size, so 12 bytes must be
// there.
DWORD ChildrenCount(const Bytes& catalog, int folder)
{
    const size_t at = FindChildren(catalog, folder);
    return at == std::string::npos || at + 12 > catalog.size() ? 0 : GetBigEndian(catalog, at + 8);
}

// Works on a copy; the catalog passed in stays as it is.
Bytes WithDamagedChildren(const Bytes& catalog, int folder, ChildrenDamage damage, DWORD count)
{
    const size_t at = FindChildren(catalog, folder);
    if (at == std::string::npos || at + 12 > catalog.size())
        return Bytes();
    Bytes bytes = catalog;
    switch (damage)
    {
    case kChildrenTagRenamed:
        // Flips one bit, 'I' (0x49) to 'Y' (0x59), so lengths and offsets stay the same.
        bytes[at + 3] ^= 0x10;   // "DIOY"
        break;
    case kChildrenRecounted:
        // Only the number changes, not the entries: a count of 258 is stored as 00 00 01 02.
        for (int i = 0; i < 4; ++i)
            bytes[at + 8 + i] = (BYTE)(count >> (8 * (3 - i)));
        break;
    case kChildrenMoved:
    {
        // Behind the folder record's end field, still inside the record that holds the folder.
        const size_t length = 8 + (size_t)GetBigEndian(bytes, at + 4);
        // The length comes from the catalog itself and must be checked before it bounds a copy.
        if (at + length > bytes.size())
            return Bytes();
        const Bytes field(bytes.begin() + at, bytes.begin() + at + length);
        bytes.erase(bytes.begin() + at, bytes.begin() + at + length);
        const char end[] = "DIEN";
        // After the erase, at is the first byte behind the list, so this finds the next end field
        // from there.
        auto after = std::search(bytes.begin() + at, bytes.end(), end, end + 4);
        if (after == bytes.end())
            return Bytes();
        // Goes behind the end field's tag and size. The same bytes are removed and put back, so
        // the total length is unchanged.
        bytes.insert(after + 8, field.begin(), field.end());
        break;
    }
    }
    return bytes;
}
