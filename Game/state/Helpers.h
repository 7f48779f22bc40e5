// Small helpers shared by many parts of the game.
#pragma once

#include <string>
#include <vector>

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
// Begins a named section and ends it when the scope is left, on every return path.
class SerializeScope {
public:
    explicit SerializeScope(const char* name) : mName(name) { SerializeScopeBegin(name); }
    ~SerializeScope() { SerializeScopeEnd(mName); }
    SerializeScope(const SerializeScope&) = delete;
    SerializeScope& operator=(const SerializeScope&) = delete;

private:
    const char* mName;
};

// Shows or hides an engine entity together with its shadow: bit 31 of the visible
// bitmask and the cast-shadow flag.
void SetEntityVisibleAndShadows(VisBaseEntity_cl* entity, bool visible);

// The game camera's elevation in degrees for a camera `distance` units from its target,
// with `halfFovDegrees` half the main view's vertical field of view:
// h + asin(min(1, sin(h) * distance / 3000)).
float CameraElevation(float halfFovDegrees, float distance);

// The offset (x, y) that keeps a point at least 1500 units inside every edge of the
// camera boundary polygon (either winding): the sum of each edge's push-back. Zero for
// a polygon of fewer than three points.
VisVector_cl CameraBoundaryPush(const VisVector_cl& point, const std::vector<VisVector_cl>& polygon);
