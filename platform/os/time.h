#pragma once
// Clocks and calendar times in the shapes the program uses: a 32-bit millisecond
// tick that wraps, a high-resolution counter, and Windows file times (100 ns units
// since 1601-01-01) with their calendar fields.

#include <cstdint>

namespace os {

// Milliseconds since an arbitrary start (the system's monotonic clock), as 32 bits:
// it wraps to 0 after about 49.7 days, so compare readings with TicksElapsed.
uint32_t GetTickCount();
// Milliseconds from one reading to a later one, correct across one wrap.
inline uint32_t TicksElapsed(uint32_t from, uint32_t to) {
    return to - from;
}
// Adds a fixed amount to every GetTickCount reading, so that a run can start just
// before the wrap (tests, and long-run checks of the callers). 0 by default.
void SetTickCountBias(uint32_t bias);

// High-resolution monotonic counter and its counts per second.
int64_t QueryPerformanceCounter();
int64_t QueryPerformanceFrequency();

// A Windows file time: 100-nanosecond intervals since 1601-01-01 00:00:00, kept as
// two 32-bit halves (the saved form of the program's time stamps).
struct FILETIME {
    uint32_t dwLowDateTime = 0;
    uint32_t dwHighDateTime = 0;
};

inline uint64_t FileTimeToU64(const FILETIME& ft) {
    return (uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}
inline FILETIME FileTimeFromU64(uint64_t v) {
    return FILETIME{uint32_t(v & 0xFFFFFFFFu), uint32_t(v >> 32)};
}
// -1, 0 or 1, as CompareFileTime.
inline int CompareFileTime(const FILETIME& a, const FILETIME& b) {
    uint64_t x = FileTimeToU64(a), y = FileTimeToU64(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

// Calendar fields of a time (Windows SYSTEMTIME): month 1-12, day of week 0 = Sunday.
struct SYSTEMTIME {
    uint16_t wYear = 0;
    uint16_t wMonth = 0;
    uint16_t wDayOfWeek = 0;
    uint16_t wDay = 0;
    uint16_t wHour = 0;
    uint16_t wMinute = 0;
    uint16_t wSecond = 0;
    uint16_t wMilliseconds = 0;
};

// The current time in UTC as a file time.
FILETIME GetSystemTimeAsFileTime();
// The current time in UTC / in the local time zone as calendar fields.
SYSTEMTIME GetSystemTime();
SYSTEMTIME GetLocalTime();
// What GetLocalTime reads: the computer's clock, or a source of the caller's (a test that
// needs a date of the calendar); null puts the clock back. The file-time reads keep the
// computer's clock.
using LocalTimeSource = SYSTEMTIME (*)();
void SetLocalTimeSource(LocalTimeSource source);

// Calendar fields <-> file time, with no time-zone conversion. SystemTimeToFileTime
// ignores wDayOfWeek and fails (leaving `out` untouched) on a field out of range
// (year 1601-30827, a day that the month does not have, hour 24 and the like).
// FileTimeToSystemTime fails for values of 2^63 and above.
bool SystemTimeToFileTime(const SYSTEMTIME& st, FILETIME& out);
bool FileTimeToSystemTime(const FILETIME& ft, SYSTEMTIME& out);

// UTC <-> local file time, with the time zone's offset (daylight saving included)
// that applies at that moment.
bool FileTimeToLocalFileTime(const FILETIME& utc, FILETIME& local);
bool LocalFileTimeToFileTime(const FILETIME& local, FILETIME& utc);

// The current local time as a file time (what save games stamp themselves with).
FILETIME GetLocalTimeAsFileTime();

} // namespace os
