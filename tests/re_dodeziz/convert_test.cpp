/*
 * Checks turning floating-point numbers into integers through bl::ToInt and bl::ToIntClamped. Both
 * drop the fraction toward zero, and they differ in what they do with a value that does not fit:
 * ToInt returns false and leaves its output alone, while ToIntClamped returns the nearest end of
 * the type, or 0 for NaN.
 */
#include "platform/os/convert.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(ToInt, RangeEndsNaNAndInfinity) {
    struct Case {
        double value;
        bool ok;
        int expected;
    } cases[] = {
        {0.0, true, 0},
        {-0.9, true, 0},
        {12.7, true, 12},
        {-12.7, true, -12},
        {2147483647.0, true, 2147483647},
        {2147483647.9, true, 2147483647},
        {2147483648.0, false, 0},
        {-2147483648.0, true, -2147483647 - 1},
        {-2147483648.9, true, -2147483647 - 1},
        {-2147483649.0, false, 0},
        {1e10, false, 0},
        {double(kNaN), false, 0},
        {double(kInf), false, 0},
        {-double(kInf), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // 77 is none of the expected results, so a refused conversion that wrote to out would
        // show.
        int out = 77;
        EXPECT_EQ(bl::ToInt(c.value, out), c.ok);
        EXPECT_EQ(out, c.ok ? c.expected : 77); // refused: unchanged
    }
}

TEST(ToInt, FloatsAtTheEndsOfNarrowAndUnsignedTypes) {
    int i = 0;
    EXPECT_FALSE(bl::ToInt(2147483648.0f, i)); // the float nearest INT_MAX is past it
    EXPECT_TRUE(bl::ToInt(2147483520.0f, i));
    EXPECT_EQ(i, 2147483520);
    uint8_t b = 0;
    // The range is judged after the fraction is dropped: 255.5 becomes 255 and fits a uint8_t, and
    // -0.5 becomes 0, while 256 and -1 are refused.
    EXPECT_TRUE(bl::ToInt(255.5f, b));
    EXPECT_EQ(b, 255);
    EXPECT_FALSE(bl::ToInt(256.0f, b));
    EXPECT_TRUE(bl::ToInt(-0.5f, b));
    EXPECT_FALSE(bl::ToInt(-1.0f, b));
    uint32_t u = 0;
    EXPECT_TRUE(bl::ToInt(4294967295.0, u));
    EXPECT_FALSE(bl::ToInt(4294967296.0, u));
}

TEST(ToIntClamped, NaNIsZeroAndOutOfRangeTheNearestEnd) {
    EXPECT_EQ(bl::ToIntClamped(kNaN), 0);
    EXPECT_EQ(bl::ToIntClamped(kInf), std::numeric_limits<int>::max());
    EXPECT_EQ(bl::ToIntClamped(-kInf), std::numeric_limits<int>::min());
    EXPECT_EQ(bl::ToIntClamped(1e10f), std::numeric_limits<int>::max());
    EXPECT_EQ(bl::ToIntClamped(-1e10), std::numeric_limits<int>::min());
    EXPECT_EQ(bl::ToIntClamped(-3.9f), -3);
    EXPECT_EQ(bl::ToIntClamped<int16_t>(40000.0f), int16_t(32767));
}

} // namespace
