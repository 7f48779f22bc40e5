#pragma once
// Small shared steps of the incidents that find their parts on the map by name: the
// lower-cased narrow name, a prefix followed by a number, the event number taken when the
// event has none, the class's score, and whether a point lies on or near the screen.

#include "re_dodeziz/string.h"

#include <cstdint>
#include <string>

class EFPEvent;
class VisVector_cl;

namespace fpnamed {

// The actor's name in lower case (narrow; characters beyond 8 bits become '?').
std::string LowerName(const BLWString& name);
// The lower-cased name begins with prefix; out is the number after it as strtol reads it
// with the base (0 for automatic: decimal, octal after 0, hexadecimal after 0x), 0 when no
// digit follows. False when the prefix does not match.
bool ReadPrefixedNumber(const std::string& lowerName, const char* prefix, int base, long& out);
// The event's number, taken from the running freeplay mission when it has none.
int32_t TakeNumber(EFPEvent& event);
// The score the freeplay parameters give the event's class (0 without a running freeplay).
int32_t ClassScore(const EFPEvent& event);
// Near a player's view in a multiplayer game; otherwise projected onto the screen inside
// the view widened by a fifth of its width and height on each side.
bool IsPointInWidenedView(const VisVector_cl& point);

// Installs the factories of the storm, flood, winter and outbreak incidents.
void RegisterStormAndWinterEvents();

} // namespace fpnamed
