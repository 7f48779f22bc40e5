#include "re_dodeziz/crc32.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

namespace {

// The folded CRC gives zlib's number for every length round the folding's steps (one
// lane of 16 bytes, four lanes of 64, the bytes left over), at any start in memory and
// continued from any earlier value, and for the known check value of "123456789".
TEST(Crc32Test, EveryLengthAndStartGivesZlibsNumber) {
    std::vector<uint8_t> bytes(70000);
    uint32_t seed = 7;
    for (uint8_t& b : bytes) {
        seed = seed * 1103515245u + 12345u;
        b = uint8_t(seed >> 16);
    }
    const size_t lengths[] = {0,   1,   15,  16,  17,  63,  64,   65,    79,   80,
                              127, 128, 129, 191, 255, 256, 1000, 65536, 69990};
    for (size_t length : lengths)
        for (size_t start : {size_t(0), size_t(1), size_t(7)})
            for (uint32_t before : {0u, 0xFFFFFFFFu, 0x1234ABCDu}) {
                SCOPED_TRACE(testing::Message() << length << " bytes from " << start << " after " << before);
                const uint32_t want = uint32_t(crc32(before, bytes.data() + start, uInt(length)));
                EXPECT_EQ(BLCrc32(before, bytes.data() + start, length), want);
            }
    // A run cut anywhere and continued gives the whole run's number.
    const uint32_t whole = uint32_t(crc32(0, bytes.data(), uInt(bytes.size())));
    for (size_t cut : {size_t(1), size_t(64), size_t(100), size_t(65537)})
        EXPECT_EQ(BLCrc32(BLCrc32(0, bytes.data(), cut), bytes.data() + cut, bytes.size() - cut), whole)
            << cut;
    EXPECT_EQ(BLCrc32(0, "123456789", 9), 0xCBF43926u);
    EXPECT_EQ(BLCrc32(0x55u, nullptr, 10), 0x55u);
}

} // namespace
