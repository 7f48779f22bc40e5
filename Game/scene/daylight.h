#pragma once
// The scene's daylight: turns the scene clock into the day time and into the two
// brightness values of the object lights (night brightness for ordinary lights, day
// brightness for bright ones), each 0..255 from hourly tables. The scene owns one and
// hands it its clock through SetTime.
//
// SetTime also places the sun on its arc (q4_sunrise, q4_sunset, q4_sunx, q4_suny,
// q4_sunz, q4_sunheight) and hands day time, sun and clock to the application's
// time-of-day handler.

#include "Game/common/archive.h"
#include "platform/engine/vmath.h"

#include <cstdint>

class EDaylight : public ESerializable {
public:
    // Construction: the defaults below, then UpdateHourValues.
    EDaylight();
    EDaylight(const EDaylight&) = delete;
    EDaylight& operator=(const EDaylight&) = delete;

    // The scene clock; the seconds do not move the day time.
    void SetTime(int hours, int minutes, int seconds);
    // The time last given to SetTime (12:00:00 before the first call).
    void GetTime(int& hours, int& minutes, int& seconds) const;
    int GetHours() const { return mHours; }
    int GetMinutes() const { return mMinutes; }
    int GetSeconds() const { return mSeconds; }

    // Fraction of the day, 0 = midnight.
    float GetDayTime() const { return mDayTime; }
    // Brightness values from the hour tables at the day time, times q4_lightfactor,
    // held to 255.
    void UpdateHourValues();

    // Sun direction, sun position, two reserved vectors (x, y, z each), reserved
    // distance, reserved 3x3 matrix, day time, night and day brightness. Reading
    // restores the values as they are and recomputes nothing; false when the stored
    // form is cut short.
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    // Read directly by light sources and generic objects.
    VisVector_cl mSunDirection;
    VisVector_cl mSunPosition;
    VisVector_cl mReserved[2];
    float mReservedDistance = 1000.0f;
    VisMatrix3x3_cl mReservedMatrix;
    float mDayTime = 0.5f;
    int32_t mNightBrightness = 0;
    int32_t mDayBrightness = 0;

private:
    int mHours = 12;
    int mMinutes = 0;
    int mSeconds = 0;
};
