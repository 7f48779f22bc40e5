// Small helpers shared by many parts of the game.
#pragma once

#include <string>

class VisBaseEntity_cl;
class VisVector_cl;

// "Man", "Woman", "Kid", "Animal", "noGender" for the gender codes 0-4; "noGender" for
// any other code.
const char* GetGenderName(int gender);

// Old model names end in ".v3o": everything from there is replaced with ".MODEL", and a
// warning is printed. Returns true when the name was changed.
bool FixModelFileExtension(std::u16string& name);

// The signed shortest difference b - a of two angles in degrees, in (-180, 180].
float AngleDifference(float a, float b);

// Yaw and pitch of a direction in whole degrees (z up, yaw 0 along +x, counter-clockwise).
struct WholeAngles {
    int yaw = 0;
    int pitch = 0;
};
WholeAngles DirectionToAngles(const VisVector_cl& dir);

// Markers around a named section of a saved or map form; they do nothing.
inline void SerializeScopeBegin(const char*) {}
inline void SerializeScopeEnd(const char*) {}

// Shows or hides an engine entity together with its shadow: bit 31 of the visible
// bitmask and the cast-shadow flag.
void SetEntityVisibleAndShadows(VisBaseEntity_cl* entity, bool visible);
