// Every form of the sector parity and EDC (table, SSSE3, 256-bit) gives the same bytes on random
// sectors: the engine uses the widest form the processor has, so the disc tests reach only that
// one.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "OvDevice.h"
#include "SectorKernels.h"

using namespace sector_kernels;

namespace {

std::vector<uint8_t> RandomBytes(std::mt19937& random, size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (uint8_t& b : bytes)
        b = static_cast<uint8_t>(random());
    return bytes;
}

} // namespace

TEST(SectorForms, ParityOfEveryFormIsTheTables)
{
    std::mt19937 random(46);
    for (int round = 0; round < 2000; ++round) {
        const std::vector<uint8_t> sector = RandomBytes(random, OVD_RAW_SECTOR);
        std::vector<uint8_t> table = sector;
        ParityByTable(table.data() + 12);
        if (HasParityVectors()) {
            std::vector<uint8_t> vectors = sector;
            ParityByVectors(vectors.data() + 12);
            ASSERT_EQ(table, vectors) << "round " << round;
        }
        if (HasWideParity()) {
            std::vector<uint8_t> wide = sector;
            ParityByWideVectors(wide.data() + 12);
            ASSERT_EQ(table, wide) << "round " << round;
        }
    }
}

// The lengths the sectors use (mode 1, mode 2 form 1 and form 2) and others, from any remainder.
TEST(SectorForms, EdcOfEveryFormIsTheTables)
{
    std::mt19937 random(2332);
    const size_t lengths[] = {2064, 2056, 2332, 128, 144, 1024, 4096};
    for (size_t length : lengths) {
        for (int round = 0; round < 200; ++round) {
            const std::vector<uint8_t> data = RandomBytes(random, length);
            const uint32_t start = round == 0 ? 0 : static_cast<uint32_t>(random());
            const uint32_t table = EdcByTable(start, data.data(), length);
            const size_t folded = length & ~size_t(15);
            if (HasFolding()) {
                const uint32_t folding = EdcByFolding(start, data.data(), folded);
                ASSERT_EQ(table, EdcByTable(folding, data.data() + folded, length - folded)) << length;
            }
            if (HasWideFolding()) {
                const uint32_t wide = EdcByWideFolding(start, data.data(), folded);
                ASSERT_EQ(table, EdcByTable(wide, data.data() + folded, length - folded)) << length;
            }
        }
    }
}
