/*
 * Reads the system clocks and converts between file times, calendar fields and local time. File
 * times are handled as 64-bit counts of 100 ns and split into halves only at the edges. The
 * calendar conversions go through a day number relative to 1970, while time-zone offsets come from
 * the C library. The tick bias and the local time source are the shared state, both atomic, so
 * they can be changed while other threads read the time.
 */
#include "platform/os/time.h"

#include <atomic>
#include <ctime>

namespace os {

namespace {

std::atomic<uint32_t> gTickBias{0};

constexpr int64_t kTicksPerSecond = 10'000'000; // file-time units per second
constexpr int64_t kTicksPerDay = kTicksPerSecond * 86400;
// 369 years of 365 days plus 89 leap days: 92 years divisible by four, less 1700, 1800 and 1900.
constexpr int64_t kDays1601To1970 = 134774;
constexpr int64_t kTimeUnixEpochAsFileTime = kDays1601To1970 * kTicksPerDay;

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, which puts the leap day last and makes month lengths regular.
    // For 1970-01-01, y becomes 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080
    // - 719468 is 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + int64_t(doe) - 719468;
}

// The inverse of DaysFromCivil. Day 0 becomes 719468, which gives era 4, doe 135080, yoe 369, doy
// 306 and mp 10, hence 1970-01-01.
void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    // Takes out the leap days before dividing by 365; the last term keeps the final day of an era
    // in year 399 instead of 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = int64_t(yoe) + era * 400 + (m <= 2);
}

bool IsLeap(unsigned y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// m must be 1 to 12, as it indexes the table; SystemTimeToFileTime tests the month before it calls
// this.
unsigned DaysInMonth(unsigned y, unsigned m) {
    static const unsigned kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

SYSTEMTIME FromTm(const std::tm& tm, long nanoseconds) {
    SYSTEMTIME st;
    st.wYear = uint16_t(tm.tm_year + 1900);
    st.wMonth = uint16_t(tm.tm_mon + 1);
    st.wDayOfWeek = uint16_t(tm.tm_wday);
    st.wDay = uint16_t(tm.tm_mday);
    st.wHour = uint16_t(tm.tm_hour);
    st.wMinute = uint16_t(tm.tm_min);
    st.wSecond = uint16_t(tm.tm_sec > 59 ? 59 : tm.tm_sec); // a leap second reads as :59
    st.wMilliseconds = uint16_t(nanoseconds / 1'000'000);
    return st;
}

} // namespace

uint32_t GetTickCount() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    uint64_t ms = uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1'000'000u;
    // The sum wraps modulo 2^32, and TicksElapsed undoes that: from 0xFFFFFFF0 to 0x10 is 32 ms.
    return uint32_t(ms) + gTickBias.load(std::memory_order_relaxed);
}

void SetTickCountBias(uint32_t bias) {
    gTickBias.store(bias, std::memory_order_relaxed);
}

// Counts nanoseconds, to match the frequency below, and is not shifted by the tick bias.
int64_t QueryPerformanceCounter() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

int64_t QueryPerformanceFrequency() {
    return 1'000'000'000;
}

FILETIME GetSystemTimeAsFileTime() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    int64_t v = int64_t(ts.tv_sec) * kTicksPerSecond + ts.tv_nsec / 100 + kTimeUnixEpochAsFileTime;
    // A clock set before 1601 reads as file time 0 rather than wrapping to a huge value.
    return FileTimeFromU64(uint64_t(v < 0 ? 0 : v));
}

SYSTEMTIME GetSystemTime() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm tm{};
    gmtime_r(&ts.tv_sec, &tm);
    return FromTm(tm, ts.tv_nsec);
}

namespace {
std::atomic<LocalTimeSource> sLocalTimeSource{nullptr};
} // namespace

void SetLocalTimeSource(LocalTimeSource source) {
    sLocalTimeSource.store(source);
}

SYSTEMTIME GetLocalTime() {
    // Loaded once, so a source reset to null by another thread between the test and the call does
    // no harm.
    if (LocalTimeSource source = sLocalTimeSource.load()) return source();
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm tm{};
    localtime_r(&ts.tv_sec, &tm);
    return FromTm(tm, ts.tv_nsec);
}

bool SystemTimeToFileTime(const SYSTEMTIME& st, FILETIME& out) {
    // The year limits keep the day count from going negative and the tick count below 2^63.
    if (st.wYear < 1601 || st.wYear > 30827 || st.wMonth < 1 || st.wMonth > 12 || st.wDay < 1 ||
        st.wDay > DaysInMonth(st.wYear, st.wMonth) || st.wHour > 23 || st.wMinute > 59 || st.wSecond > 59 ||
        st.wMilliseconds > 999)
        return false;
    int64_t days = DaysFromCivil(st.wYear, st.wMonth, st.wDay) + kDays1601To1970;
    int64_t seconds = days * 86400 + st.wHour * 3600 + st.wMinute * 60 + st.wSecond;
    out = FileTimeFromU64(uint64_t(seconds * kTicksPerSecond + st.wMilliseconds * int64_t(10'000)));
    return true;
}

bool FileTimeToSystemTime(const FILETIME& ft, SYSTEMTIME& out) {
    uint64_t v = FileTimeToU64(ft);
    if (v >= (uint64_t(1) << 63)) return false;
    int64_t days = int64_t(v / uint64_t(kTicksPerDay));
    int64_t rest = int64_t(v % uint64_t(kTicksPerDay));
    int64_t y = 0;
    unsigned m = 0, d = 0;
    CivilFromDays(days - kDays1601To1970, y, m, d);
    SYSTEMTIME st;
    st.wYear = uint16_t(y);
    st.wMonth = uint16_t(m);
    st.wDay = uint16_t(d);
    st.wDayOfWeek = uint16_t((days + 1) % 7); // 1601-01-01 was a Monday
    st.wHour = uint16_t(rest / (3600 * kTicksPerSecond));
    st.wMinute = uint16_t(rest / (60 * kTicksPerSecond) % 60);
    st.wSecond = uint16_t(rest / kTicksPerSecond % 60);
    st.wMilliseconds = uint16_t(rest / 10'000 % 1000);
    out = st;
    return true;
}

bool FileTimeToLocalFileTime(const FILETIME& utc, FILETIME& local) {
    int64_t v = int64_t(FileTimeToU64(utc) & ~(uint64_t(1) << 63));
    int64_t unixTicks = v - kTimeUnixEpochAsFileTime;
    // Rounds down for times before 1970 as well: -1 tick belongs to second -1, where plain
    // division would give 0.
    time_t t = time_t(unixTicks >= 0 ? unixTicks / kTicksPerSecond
                                     : -((-unixTicks + kTicksPerSecond - 1) / kTicksPerSecond));
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return false;
    // Shifting the tick count itself keeps the fraction of a second. An offset of 3600 adds
    // 36,000,000,000 ticks.
    int64_t r = v + int64_t(tm.tm_gmtoff) * kTicksPerSecond;
    if (r < 0) return false;
    local = FileTimeFromU64(uint64_t(r));
    return true;
}

bool LocalFileTimeToFileTime(const FILETIME& local, FILETIME& utc) {
    SYSTEMTIME st;
    if (!FileTimeToSystemTime(local, st)) return false;
    std::tm tm{};
    tm.tm_year = st.wYear - 1900;
    tm.tm_mon = st.wMonth - 1;
    tm.tm_mday = st.wDay;
    tm.tm_hour = st.wHour;
    tm.tm_min = st.wMinute;
    tm.tm_sec = st.wSecond;
    // Leaves it to mktime to work out whether daylight saving applies on that date.
    tm.tm_isdst = -1;
    tm.tm_wday = -1; // mktime fills it in only when it succeeds
    time_t t = mktime(&tm);
    // The return value cannot show failure, because -1 is also the valid time one second before
    // 1970.
    if (tm.tm_wday < 0) return false;
    // Taken from the original ticks, since the calendar fields hold nothing finer than a
    // millisecond.
    int64_t subSecond = int64_t(FileTimeToU64(local) % uint64_t(kTicksPerSecond));
    int64_t r = int64_t(t) * kTicksPerSecond + subSecond + kTimeUnixEpochAsFileTime;
    if (r < 0) return false;
    utc = FileTimeFromU64(uint64_t(r));
    return true;
}

FILETIME GetLocalTimeAsFileTime() {
    FILETIME utc = GetSystemTimeAsFileTime(), local;
    if (!FileTimeToLocalFileTime(utc, local)) return utc;
    return local;
}

} // namespace os
