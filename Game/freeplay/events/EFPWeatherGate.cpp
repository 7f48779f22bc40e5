#include "Game/freeplay/events/EFPWeatherGate.h"

#include "Game/world/weatherstatemachine.h"

namespace {

struct WeatherGateRow {
    const char16_t* mClassName;
    // The states named; with mExcept the gate is shut in them and open in every other.
    const char16_t* mStates[3];
    int mStateCount;
    bool mExcept;
};

// The classes not listed (storm disaster, tumbled trees, traffic chaos, the ice skater,
// swine flu, the winter and storm medical cases) have no gate.
const WeatherGateRow kWeatherGateRows[] = {
    {u"EFPInjuredPersonAfterStorm", {u"storm"}, 1, false},
    {u"EFPBrokenPowerLine", {u"storm", u"thunderstorm"}, 2, false},
    {u"EFPOverflowAfterRain", {u"light rain", u"heavy rain", u"thunderstorm"}, 3, false},
    {u"EFPMissedPersonAfterStorm", {u"snowstorm"}, 1, false},
    {u"EFPSnowChaos", {u"snowstorm"}, 1, false},
    {u"EFPSnowStormMP", {u"snowstorm"}, 1, false},
    {u"EFPChopperCrash", {u"snowstorm"}, 1, true},
};

} // namespace

namespace fpcommon {

bool IsWeatherStateOneOf(const char16_t* const* names, int count) {
    const EWeatherStateMachine* weather = EWeatherStateMachine::Get();
    if (!weather || !weather->GetCurrentState()) return false;
    const BLWString current = weather->GetCurrentStateName();
    for (int i = 0; i < count; ++i)
        if (current == names[i]) return true;
    return false;
}

float GetWeatherGatedFrequency(const BLWString& className, float averageFrequency) {
    for (const WeatherGateRow& row : kWeatherGateRows) {
        if (!(className == row.mClassName)) continue;
        const bool inState = IsWeatherStateOneOf(row.mStates, row.mStateCount);
        return inState != row.mExcept ? averageFrequency : 0.0f;
    }
    return averageFrequency;
}

} // namespace fpcommon
