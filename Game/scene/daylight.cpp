#include "Game/scene/daylight.h"

#include "Game/scene/sceneclock.h"
#include "Game/state/AppView.h"
#include "Game/state/GameTimeOfDay.h"
#include "re_dodeziz/command.h"
#include "re_dodeziz/variable.h"
#include "re_dodeziz/variablerange.h"

#include <algorithm>
#include <cmath>

namespace {

// Multiplies both brightness values.
BLVariable gLightFactor("q4_lightfactor", 1.0f, BLVariable::kPersistent);
// The sun's arc: the hours of its day arc, its radii along x and z, how far south it stands
// and the height of the arc's centre.
BLVariable gSunrise("q4_sunrise", 5.0f, BLVariable::kPersistent);
BLVariable gSunset("q4_sunset", 21.0f, BLVariable::kPersistent);
BLVariable gSunX("q4_sunx", 32000.0f, BLVariable::kPersistent);
BLVariable gSunY("q4_suny", 16000.0f, BLVariable::kPersistent);
BLVariable gSunZ("q4_sunz", 4000.0f, BLVariable::kPersistent);
BLVariable gSunHeight("q4_sunheight", 32000, BLVariable::kPersistent);

// Switches kept for the settings files and the console; every value is accepted and
// nothing else happens.
bool AcceptAnyValue(BLVariable*, bool, const BLWString&) {
    return true;
}
BLVariable gSunSwitch("q4_sun", true, BLVariable::kPersistent, AcceptAnyValue);
BLVariable gShadowSwitch("q4_shadow", true, BLVariable::kPersistent, AcceptAnyValue);
// Sunrise and sunset are hours of the day; the light factor scales the brightness.
[[maybe_unused]] const bool kDaylightChecks =
    (SetVariableRange(gLightFactor, 0, 100), SetVariableRange(gSunrise, 0, 24),
     SetVariableRange(gSunset, 0, 24), SetVariableTyped(gSunX), SetVariableTyped(gSunY),
     SetVariableTyped(gSunZ), SetVariableTyped(gSunHeight), true);

// Shader commands the console knows; the shaders are managed by the renderer, so they
// succeed without doing anything.
bool NoShaderWork(const BLCommand&) {
    return true;
}
BLCommand gUnloadShaders("unload_shaders", NoShaderWork);
BLCommand gLoadShaders("load_shaders", NoShaderWork);
BLCommand gReloadShaders("reload_shaders", NoShaderWork);
BLCommand gShaderInfo("shader_info", NoShaderWork);
// Known to the console once (the particles and the quad batches have nothing to report).
BLCommand gMeshBufferInfo("meshbufferinfo", NoShaderWork);

// Brightness share per hour 0..23.
constexpr float kNightTable[24] = {1.0f,  1.0f,  1.0f,  1.0f, 1.0f,  1.0f, 0.84f, 0.55f,
                                   0.32f, 0.2f,  0.2f,  0.2f, 0.2f,  0.2f, 0.2f,  0.21f,
                                   0.32f, 0.49f, 0.63f, 0.8f, 0.96f, 1.0f, 1.0f,  1.0f};
constexpr float kDayTable[24] = {0.32f, 0.32f, 0.32f, 0.32f, 0.32f, 0.32f, 0.45f, 0.6f,
                                 0.85f, 1.0f,  1.0f,  1.0f,  1.0f,  1.0f,  1.0f,  0.96f,
                                 0.8f,  0.63f, 0.5f,  0.4f,  0.32f, 0.32f, 0.32f, 0.32f};

int32_t Brightness(const float (&table)[24], int hour, int next, float fraction, float factor) {
    // Written as a step from the hour's value so that equal neighbours give that value
    // exactly (0.2 x 255 stays 51).
    const float share = table[hour] + (table[next] - table[hour]) * fraction;
    return int32_t(std::min(share * factor * 255.0f, 255.0f));
}

} // namespace

EDaylight::EDaylight() {
    UpdateHourValues();
}

void EDaylight::SetTime(int hours, int minutes, int seconds) {
    mHours = hours;
    mMinutes = minutes;
    mSeconds = seconds;
    // Fields from a saved form may be anything: the clock folds them onto the dial. Seconds
    // do not move the day.
    const float t = float(ETimeOfDay{hours, minutes, 0}.ToSeconds()) / 86400.0f;
    mDayTime = t;
    // The day arc runs from sunrise to sunset (angle 0 to pi), the night arc on to the
    // next sunrise (pi to 2 pi).
    const float rise = gSunrise.GetFloat() / 24.0f, set = gSunset.GetFloat() / 24.0f;
    const float pi = 3.14159265f;
    float angle;
    if (t >= rise && t <= set)
        angle = (t - rise) / (set - rise) * pi;
    else
        angle = ((t < rise ? t + 1.0f : t) - set) / (rise + 1.0f - set) * pi + pi;
    mSunPosition.x = std::cos(angle) * gSunX.GetFloat();
    mSunPosition.y = -gSunY.GetFloat();
    mSunPosition.z = std::sin(angle) * gSunZ.GetFloat() + float(gSunHeight.GetInt());
    mSunDirection = VisVector_cl(-mSunPosition.x, -mSunPosition.y, -mSunPosition.z);
    mSunDirection.w = 1.0f;
    mSunDirection.Normalize();
    UpdateHourValues();
    if (EAppView* app = EAppView::Current())
        if (GameTimeOfDay* tod = app->GetTimeOfDay())
            tod->SetSunState(mDayTime, mSunPosition, mSunDirection, hours, minutes, seconds);
}

void EDaylight::GetTime(int& hours, int& minutes, int& seconds) const {
    hours = mHours;
    minutes = mMinutes;
    seconds = mSeconds;
}

void EDaylight::UpdateHourValues() {
    // Half a minute ahead, so that a whole minute samples its own middle.
    const float x = mDayTime * 24.0f + 0.00833f;
    int hour = int(x);
    if (hour > 23 || hour < 0) hour = 0;
    const int next = hour == 23 ? 0 : hour + 1;
    const float fraction = x - float(int(x));
    const float factor = gLightFactor.GetFloat();
    mNightBrightness = Brightness(kNightTable, hour, next, fraction, factor);
    mDayBrightness = Brightness(kDayTable, hour, next, fraction, factor);
}

bool EDaylight::SerializeTo(EArchive& archive) {
    archive.WriteVector(mSunDirection);
    archive.WriteVector(mSunPosition);
    archive.WriteVector(mReserved[0]);
    archive.WriteVector(mReserved[1]);
    archive.WriteFloat(mReservedDistance);
    archive.Write(mReservedMatrix);
    archive.WriteFloat(mDayTime);
    archive.WriteInt(mNightBrightness);
    archive.WriteInt(mDayBrightness);
    return true;
}

bool EDaylight::SerializeFrom(EArchive& archive) {
    VisVector_cl direction = mSunDirection, position = mSunPosition, reserved0 = mReserved[0],
                 reserved1 = mReserved[1];
    float distance = 0.0f, dayTime = 0.0f;
    VisMatrix3x3_cl matrix;
    int32_t night = 0, day = 0;
    if (archive.ReadVector(direction) == 0 || archive.ReadVector(position) == 0 ||
        archive.ReadVector(reserved0) == 0 || archive.ReadVector(reserved1) == 0 ||
        archive.ReadFloat(distance) == 0 || archive.Read(matrix) == 0 || archive.ReadFloat(dayTime) == 0 ||
        archive.ReadInt(night) == 0 || archive.ReadInt(day) == 0)
        return false;
    mSunDirection = direction;
    mSunPosition = position;
    mReserved[0] = reserved0;
    mReserved[1] = reserved1;
    mReservedDistance = distance;
    mReservedMatrix = matrix;
    mDayTime = dayTime;
    mNightBrightness = night;
    mDayBrightness = day;
    return true;
}
