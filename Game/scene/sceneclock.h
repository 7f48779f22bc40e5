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
    int ToSeconds() const { return (mHours * 60 + mMinutes) * 60 + mSeconds; }
    bool operator==(const ETimeOfDay& o) const {
        return mHours == o.mHours && mMinutes == o.mMinutes && mSeconds == o.mSeconds;
    }
};
