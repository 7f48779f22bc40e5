#pragma once
// Small numeric helpers shared by the effects and the rest of the game: world units and
// metres, a camera's picture test, angle conventions and box corner order.

#include "platform/engine/vmath.h"

// 50 world units make one metre.
inline constexpr float kUnitsPerMeter = 50.0f;
inline float MetersToUnits(float meters) {
    return meters * kUnitsPerMeter;
}
inline float UnitsToMeters(float units) {
    return units / kUnitsPerMeter;
}

// Three angles as the physics descriptions store them (radians) in the engine's Euler
// convention (radians).
void AnglesToEuler(float a, float b, float c, VisVector_cl& euler);
// The rotation AnglesToEuler starts from.
VisMatrix3x3_cl AnglesToMatrix(float a, float b, float c);
// Swaps minimum and maximum per axis where the minimum is the larger.
void SortBoxCorners(VisBoundingBox_cl& box);

// Whether a point lies in a camera's picture, and where. One instance, made while the
// graphics start.
class ViewHelper {
public:
    virtual ~ViewHelper() = default;

    static ViewHelper* Get() { return s_instance; }
    static ViewHelper* Create();
    static void Destroy();

    // u runs from left (0) to right (1), v from top (0) to bottom (1). False for points
    // behind the camera (u, v untouched) or outside the picture. Fields of view in degrees.
    bool ProjectToView(const VisVector_cl& point, const VisVector_cl& cameraPosition,
                       const VisMatrix3x3_cl& cameraRotation, float fovX, float fovY, float& u,
                       float& v) const;

private:
    static inline ViewHelper* s_instance = nullptr;
};
