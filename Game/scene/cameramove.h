#pragma once
// Camera moves (from where the camera is to a target within a duration, easing in and
// out, played one after another from a queue) and the state of a camera flight along
// a course through numbered camera locations.

#include "platform/engine/vmath.h"
#include "re_dodeziz/string.h"

#include <vector>

class ESceneCamera;

// A queued move or a named camera location.
struct ECameraMove {
    BLString mName;                     // location name; empty for a plain move
    VisVector_cl mPosition{0, 0, 0, 1}; // target position
    VisVector_cl mRotation{0, 0, 0, 1}; // target yaw, pitch, roll in degrees
    float mDuration = 0.0f;             // seconds
    VisVector_cl mWrap{0, 0, 0, 1};     // +-360 per angle, fixed when the move starts
    float mEaseIn = 0.0f;               // part of the duration spent accelerating
    float mEaseOut = 0.0f;              // part of the duration spent braking
    bool mFractionsGiven = false;
    bool mOwned = false; // the queue deletes the record when the move ends
};

// The move being played.
struct ECameraMoveState {
    float mEaseIn = 0.0f;
    float mEaseOut = 0.0f;
    float mEaseInFactor = 0.0f;
    float mEaseOutFactor = 0.0f;
    float mLinearFactor = 0.0f;
    VisVector_cl mStartPosition{0, 0, 0, 1};
    VisVector_cl mStartRotation{0, 0, 0, 1};
    float mElapsed = 0.0f;

    // Takes the move's ease fractions (each capped at 0.5) and computes the factors
    // that make the progress curve continuous: a parabola while easing in, a straight
    // line, a parabola while braking.
    void SetEases(float easeIn, float easeOut);
    // Progress 0..1 at the time fraction t of the move.
    float GetProgress(float t) const;
};

// The per-angle correction that turns the shorter way: -360 when target - start
// exceeds 180, +360 when it is below -180, else 0.
VisVector_cl ComputeAngleWrap(const VisVector_cl& start, const VisVector_cl& target);

// The flight along the scene's two camera paths.
struct ECameraFlight {
    float mDistance = 0.0f;       // along the camera path
    float mTargetDistance = 0.0f; // along the look-at path
    float mTargetRatio = 0.0f;    // look-at path length / camera path length
    float mSpeed = 0.0f;
    float mTargetSpeed = 0.0f;
    // Each course point's rotation (the camera's own at the start, then each location's)
    // and its distance along the look-at path, ascending; read when the mission flies
    // with the stored rotations.
    std::vector<VisVector_cl> mRotations;
    std::vector<float> mRotationDistances;

    // The stored rotation at distance d along the look-at path: between the two course
    // points that enclose d, linear in distance (the first one's when they lie within
    // 0.01 of each other), turning each angle the shorter way; the first one's before
    // the start, the last one's past the end; (0, 0, 0) when none is stored.
    VisVector_cl GetStoredRotationAt(float d) const;
};

// A new scene camera filed in the camera registry under name unless the name is taken;
// returned either way (an unfiled one belongs to the caller).
ESceneCamera* CreateNamedCamera(const char* name);
