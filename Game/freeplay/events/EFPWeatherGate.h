#pragma once
// The weather gate: some incidents only belong to a weather (the follow-ups of a storm, the
// snow chaos) and may be drawn only while the weather state machine stands in one of their
// states. The gate is a table by class name, so that a class joins it by its name alone;
// the gate never changes the weather.

#include "re_dodeziz/string.h"

namespace fpcommon {

// The current weather state's name is one of names (count of them), compared without
// regard to case; false without a weather machine or a current state.
bool IsWeatherStateOneOf(const char16_t* const* names, int count);
// AverageFrequency while the class's gate lets it through, else 0; a class the table does
// not name has no gate.
float GetWeatherGatedFrequency(const BLWString& className, float averageFrequency);

} // namespace fpcommon
