// The scene's time of day: it runs with the game's time scaled by an integer speed; a
// multiplayer client never runs it backwards but holds it until the server catches up.

#include "Game/scene/sceneclock.h"

#include "Game/scene/daylight.h"
#include "Game/scene/scene.h"

#include <cmath>

namespace {

constexpr int kDay = 86400;
constexpr int kHalfDay = 43200;

int FoldHalfDay(int d) {
    if (d > kHalfDay) d -= kDay;
    if (d < -kHalfDay) d += kDay;
    return d;
}

} // namespace

void ETimeOfDay::AddSeconds(int seconds) {
    int total = (ToSeconds() + seconds % kDay) % kDay;
    if (total < 0) total += kDay;
    mHours = total / 3600;
    mMinutes = total / 60 % 60;
    mSeconds = total % 60;
}

int ETimeOfDay::SecondsSince(const ETimeOfDay& other) const {
    return FoldHalfDay(ToSeconds() - other.ToSeconds());
}

void EScene::SetTimeOfDay(int hours, int minutes, int seconds) {
    mTimeOfDay = ETimeOfDay{hours, minutes, seconds};
    mTimeFraction = 0.0f;
    mTimeHeld = false;
    UpdateSunFromTime();
}

void EScene::SetTimeOfDayTarget(int hours, int minutes, int seconds) {
    const ETimeOfDay target{hours, minutes, seconds};
    mCatchUpTime = target;
    mTimeHeld = false;
    if (mTimeOfDay.SecondsSince(target) > 0) {
        // The server is behind us: wait for it rather than turning the clock back.
        mTimeHeld = true;
        return;
    }
    mTimeOfDay = target;
    mTimeFraction = 0.0f;
    UpdateSunFromTime();
}

void EScene::AdvanceTimeOfDay(float frameTime) {
    mTimeFraction += float(mTimeSpeed) * frameTime;
    const float whole = std::floor(mTimeFraction);
    if (whole == 0.0f) return;
    mTimeFraction -= whole;
    int s = int(std::fmod(double(whole), double(kDay)));
    if (s < 0) s += kDay;
    if (mTimeHeld) {
        const int ahead = mTimeOfDay.SecondsSince(mCatchUpTime);
        if (s < ahead) {
            mCatchUpTime.AddSeconds(s);
            s = 0;
        } else {
            mTimeHeld = false;
            s -= ahead;
        }
    }
    mTimeOfDay.AddSeconds(s);
    UpdateSunFromTime();
}

void EScene::UpdateSunFromTime() {
    // The editor's map properties take the time here as well once the editor exists.
    if (mSun) mSun->SetTime(mTimeOfDay.mHours, mTimeOfDay.mMinutes, mTimeOfDay.mSeconds);
}
