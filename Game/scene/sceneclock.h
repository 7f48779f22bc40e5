#pragma once
// The scene's time of day: hours, minutes and seconds on a 24-hour dial.

struct ETimeOfDay {
    int mHours = 12;
    int mMinutes = 0;
    int mSeconds = 0;

    // Adds seconds (negative ones too), carrying into minutes and hours; hours wrap at 24.
    void AddSeconds(int seconds);
    // (this - other) in seconds, folded into -43200..43200.
    int SecondsSince(const ETimeOfDay& other) const;
    // Seconds since midnight, 0..86399; a stored time may hold any fields, so they are
    // summed wide and folded onto the dial.
    int ToSeconds() const {
        const long long s = ((mHours * 60LL + mMinutes) * 60 + mSeconds) % 86400;
        return int(s < 0 ? s + 86400 : s);
    }
    bool operator==(const ETimeOfDay& o) const {
        return mHours == o.mHours && mMinutes == o.mMinutes && mSeconds == o.mSeconds;
    }
};
