/*
 * Checks the tick counter, the performance counter, the calendar conversions and the local clock.
 * A FILETIME counts units of 100 ns from the start of 1601, split into two 32-bit halves, and the
 * tests join the halves into 64 bits for arithmetic. The tick bias, the TZ variable and the local
 * time source belong to the whole process, so each test that changes one puts it back before it
 * ends.
 */
#include "platform/os/threads.h"
#include "platform/os/time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// Builds a date for the tables below. The weekday is not filled in, so a conversion from these
// fields cannot depend on it.
os::SYSTEMTIME Fields(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    os::SYSTEMTIME st;
    st.wYear = uint16_t(y);
    st.wMonth = uint16_t(mo);
    st.wDay = uint16_t(d);
    st.wHour = uint16_t(h);
    st.wMinute = uint16_t(mi);
    st.wSecond = uint16_t(s);
    st.wMilliseconds = uint16_t(ms);
    return st;
}

// Sets the process's time zone for one test and puts the old one back.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* tz) {
        const char* old = std::getenv("TZ");
        mHad = old != nullptr;
        // The old value is copied, because setenv may invalidate the pointer that getenv returned.
        if (old) mOld = old;
        setenv("TZ", tz, 1);
        // The C library takes up a changed TZ for certain only after tzset, here and again in the
        // destructor.
        tzset();
    }
    ~ScopedTimeZone() {
        if (mHad)
            setenv("TZ", mOld.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool mHad = false;
    std::string mOld;
};

TEST(Time, TicksElapsedAcrossTheWrap) {
    struct Case {
        uint32_t from, to, elapsed;
    } cases[] = {
        {100, 250, 150},
        {7, 7, 0},
        {0xFFFFFFF0u, 0x10u, 0x20u},
        {0xFFFFFFFFu, 0u, 1u},
        {0x80000000u, 0x7FFFFFFFu, 0xFFFFFFFFu},
    };
    // Unsigned subtraction carries over the wrap: from 0xFFFFFFF0 to 0x10 is 0x10 steps up to zero
    // and 0x10 beyond it, so 0x20.
    for (const auto& c : cases) EXPECT_EQ(os::TicksElapsed(c.from, c.to), c.elapsed) << c.from << " " << c.to;
}

TEST(Time, TickCountWrapsToZero) {
    // Put the counter 10 ms before the wrap and let it run over.
    os::SetTickCountBias(0);
    // The bias is added to the reading. Were the unbiased count 1000, the next reading would be
    // 1000 + (0xFFFFFFFF - 1000 - 10) = 0xFFFFFFF5, and the 40 ms sleep carries it past zero. An
    // older bias must be cleared first, or it would be counted twice.
    os::SetTickCountBias(0xFFFFFFFFu - os::GetTickCount() - 10u);
    uint32_t before = os::GetTickCount();
    os::Sleep(40);
    uint32_t after = os::GetTickCount();
    // Cleared before the checks, so a failure cannot leave other tests with a shifted counter.
    os::SetTickCountBias(0);
    EXPECT_GE(before, 0xFFFFFFF0u);
    EXPECT_LT(after, before) << "the counter did not wrap";
    uint32_t elapsed = os::TicksElapsed(before, after);
    EXPECT_GE(elapsed, 39u);
    EXPECT_LT(elapsed, 2000u);
}

TEST(Time, PerformanceCounterMeasuresSleep) {
    ASSERT_GT(os::QueryPerformanceFrequency(), 0);
    int64_t a = os::QueryPerformanceCounter();
    os::Sleep(20);
    int64_t b = os::QueryPerformanceCounter();
    // The counter has no fixed unit; dividing by the frequency gives seconds.
    double seconds = double(b - a) / double(os::QueryPerformanceFrequency());
    EXPECT_GE(seconds, 0.019);
    EXPECT_LT(seconds, 2.0);
}

TEST(Time, FileTimeOfKnownDates) {
    struct Case {
        os::SYSTEMTIME st;
        uint64_t value;
        uint16_t dayOfWeek;
    } cases[] = {
        {Fields(1601, 1, 1), 0, 1},
        {Fields(1970, 1, 1), 116444736000000000ull, 4},
        {Fields(2000, 1, 1), 0x01BF53EB256D4000ull, 6},
        {Fields(1999, 12, 31, 23, 59, 59, 999), 125911583999990000ull, 5},
        {Fields(2024, 2, 29, 12, 34, 56, 789), 133536836967890000ull, 4},
        {Fields(9999, 12, 31, 23, 59, 59, 999), 2650467743999990000ull, 5},
    };
    for (const auto& c : cases) {
        os::FILETIME ft;
        ASSERT_TRUE(os::SystemTimeToFileTime(c.st, ft)) << c.st.wYear;
        EXPECT_EQ(os::FileTimeToU64(ft), c.value) << c.st.wYear;
        EXPECT_EQ(ft.dwHighDateTime, uint32_t(c.value >> 32));
        EXPECT_EQ(ft.dwLowDateTime, uint32_t(c.value));

        // The way back must restore all fields to the millisecond and work out the weekday,
        // counted from Sunday as 0: the first day of 1601 was a Monday, so 1.
        os::SYSTEMTIME back;
        ASSERT_TRUE(os::FileTimeToSystemTime(os::FileTimeFromU64(c.value), back));
        EXPECT_EQ(back.wYear, c.st.wYear);
        EXPECT_EQ(back.wMonth, c.st.wMonth);
        EXPECT_EQ(back.wDay, c.st.wDay);
        EXPECT_EQ(back.wHour, c.st.wHour);
        EXPECT_EQ(back.wMinute, c.st.wMinute);
        EXPECT_EQ(back.wSecond, c.st.wSecond);
        EXPECT_EQ(back.wMilliseconds, c.st.wMilliseconds);
        EXPECT_EQ(back.wDayOfWeek, c.dayOfWeek) << c.st.wYear;
    }
}

TEST(Time, FieldsOutOfRangeAreRefused) {
    os::SYSTEMTIME bad[] = {
        Fields(1600, 12, 31),         Fields(30828, 1, 1),
        Fields(2000, 0, 1),           Fields(2000, 13, 1),
        Fields(2000, 1, 0),           Fields(2000, 1, 32),
        Fields(1900, 2, 29),          Fields(2001, 2, 29),
        Fields(2000, 2, 30),          Fields(2000, 4, 31),
        Fields(2000, 1, 1, 24),       Fields(2000, 1, 1, 0, 60),
        Fields(2000, 1, 1, 0, 0, 60), Fields(2000, 1, 1, 0, 0, 0, 1000),
    };
    for (const auto& st : bad) {
        // Filled with marker values to show that a refused conversion leaves its output untouched.
        os::FILETIME ft{0x1234, 0x5678};
        EXPECT_FALSE(os::SystemTimeToFileTime(st, ft))
            << st.wYear << "-" << st.wMonth << "-" << st.wDay << " " << st.wHour << ":" << st.wMinute;
        EXPECT_EQ(ft.dwLowDateTime, 0x1234u);
        EXPECT_EQ(ft.dwHighDateTime, 0x5678u);
    }
    os::FILETIME ft;
    // 2000 is a leap year because it divides by 400, while 1900 in the table above is not.
    EXPECT_TRUE(os::SystemTimeToFileTime(Fields(2000, 2, 29), ft));
    // 30827 is the last year accepted as fields, although the largest file time below reads back
    // as a day in 30828.
    EXPECT_TRUE(os::SystemTimeToFileTime(Fields(30827, 12, 31, 23, 59, 59, 999), ft));

    os::SYSTEMTIME st;
    // A value with the top bit set is refused, so the usable range is that of a positive signed
    // 64-bit number.
    EXPECT_FALSE(os::FileTimeToSystemTime(os::FileTimeFromU64(0x8000000000000000ull), st));
    EXPECT_TRUE(os::FileTimeToSystemTime(os::FileTimeFromU64(0x7FFFFFFFFFFFFFFFull), st));
    EXPECT_EQ(st.wYear, 30828);
}

TEST(Time, CalendarRoundTripKeepsMilliseconds) {
    // Steps of a prime number of 100 ns units cover odd days, months and leap years.
    const uint64_t step = 9'876'543'210'987'653ull;
    for (uint64_t v = 0; v < 0x7FFF000000000000ull; v += step) {
        os::SYSTEMTIME st;
        ASSERT_TRUE(os::FileTimeToSystemTime(os::FileTimeFromU64(v), st));
        os::FILETIME back;
        ASSERT_TRUE(os::SystemTimeToFileTime(st, back)) << v;
        // Fields stop at milliseconds, which are 10000 units each, so the remainder below that is
        // lost: 25000 would come back as 20000.
        ASSERT_EQ(os::FileTimeToU64(back), v - v % 10000) << v;
    }
}

TEST(Time, CompareFileTimeUsesBothHalves) {
    // The larger low half must not win: the high half decides, and the low half counts only when
    // the high halves are equal.
    EXPECT_EQ(os::CompareFileTime({0xFFFFFFFFu, 1}, {0, 2}), -1);
    EXPECT_EQ(os::CompareFileTime({0, 2}, {0xFFFFFFFFu, 1}), 1);
    EXPECT_EQ(os::CompareFileTime({5, 5}, {5, 5}), 0);
}

TEST(Time, ClockReadingsAgree) {
    os::FILETIME now = os::GetSystemTimeAsFileTime();
    os::SYSTEMTIME utc = os::GetSystemTime();
    os::FILETIME fromFields;
    ASSERT_TRUE(os::SystemTimeToFileTime(utc, fromFields));
    // Subtracted as signed numbers, since either reading may be the later one. The limit of
    // 20,000,000 units of 100 ns is 2 seconds.
    int64_t diff = int64_t(os::FileTimeToU64(fromFields)) - int64_t(os::FileTimeToU64(now));
    EXPECT_LT(diff < 0 ? -diff : diff, 20'000'000) << "more than 2 s apart";
    EXPECT_GE(utc.wYear, 2020);
}

TEST(Time, LocalTimeFollowsTheTimeZone) {
    os::FILETIME noonUtc;
    ASSERT_TRUE(os::SystemTimeToFileTime(Fields(2000, 1, 1, 12, 0, 0, 250), noonUtc));
    os::FILETIME julyNoonUtc;
    ASSERT_TRUE(os::SystemTimeToFileTime(Fields(2020, 7, 1, 12), julyNoonUtc));
    struct Case {
        const char* tz;
        os::FILETIME utc;
        int localHour;
        int localDay;
    } cases[] = {
        {"UTC0", noonUtc, 12, 1},
        {"EST5", noonUtc, 7, 1},
        {"JST-9", noonUtc, 21, 1},
        {"XXX-13", noonUtc, 1, 2},
        {"CET-1CEST,M3.5.0,M10.5.0/3", noonUtc, 13, 1},
        {"CET-1CEST,M3.5.0,M10.5.0/3", julyNoonUtc, 14, 1},
    };
    // POSIX zone strings count hours west of Greenwich as positive, so EST5 turns noon into 7 and
    // XXX-13 turns it into 1 o'clock on the 2nd. The last rule adds a summer hour from March to
    // October: noon gives 13 in January and 14 in July.
    for (const auto& c : cases) {
        ScopedTimeZone zone(c.tz);
        os::FILETIME local, back;
        ASSERT_TRUE(os::FileTimeToLocalFileTime(c.utc, local)) << c.tz;
        os::SYSTEMTIME st;
        ASSERT_TRUE(os::FileTimeToSystemTime(local, st));
        EXPECT_EQ(st.wHour, c.localHour) << c.tz;
        EXPECT_EQ(st.wDay, c.localDay) << c.tz;
        ASSERT_TRUE(os::LocalFileTimeToFileTime(local, back)) << c.tz;
        EXPECT_EQ(os::FileTimeToU64(back), os::FileTimeToU64(c.utc)) << c.tz;
    }
}

TEST(Time, LocalClockIsUtcShiftedByTheZone) {
    ScopedTimeZone zone("EST5");
    os::SYSTEMTIME local = os::GetLocalTime();
    os::SYSTEMTIME utc = os::GetSystemTime();
    os::FILETIME a, b;
    ASSERT_TRUE(os::SystemTimeToFileTime(local, a));
    ASSERT_TRUE(os::SystemTimeToFileTime(utc, b));
    // One hour is 3600 * 10,000,000 = 36e9 units. UTC minus local is positive west of Greenwich,
    // hence 5 for EST5.
    double hours = double(int64_t(os::FileTimeToU64(b)) - int64_t(os::FileTimeToU64(a))) / 36e9;
    EXPECT_NEAR(hours, 5.0, 0.01);
    double stampHours =
        double(int64_t(os::FileTimeToU64(b)) - int64_t(os::FileTimeToU64(os::GetLocalTimeAsFileTime()))) /
        36e9;
    EXPECT_NEAR(stampHours, 5.0, 0.01);
}

// A source given to the local clock answers its calendar reads until it is taken back; the
// UTC clock and the save stamps keep the computer's time meanwhile.
TEST(Time, LocalTimeSourceReplacesTheCalendarUntilTakenBack) {
    os::SetLocalTimeSource([] { return Fields(2031, 10, 31, 23, 59, 59); });
    const os::SYSTEMTIME given = os::GetLocalTime();
    const os::SYSTEMTIME utc = os::GetSystemTime();
    const os::FILETIME stamp = os::GetLocalTimeAsFileTime();
    // Taken back before any check, so a failing one cannot leave the invented date in place for
    // later tests.
    os::SetLocalTimeSource(nullptr);
    EXPECT_EQ(given.wYear, 2031);
    EXPECT_EQ(given.wMonth, 10);
    EXPECT_EQ(given.wDay, 31);
    EXPECT_EQ(given.wSecond, 59);
    EXPECT_LT(utc.wYear, 2031);
    os::SYSTEMTIME stampFields;
    ASSERT_TRUE(os::FileTimeToSystemTime(stamp, stampFields));
    EXPECT_LT(stampFields.wYear, 2031);
    EXPECT_LT(os::GetLocalTime().wYear, 2031) << "the clock is back";
}

} // namespace
