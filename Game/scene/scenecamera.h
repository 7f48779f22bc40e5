#pragma once
// The camera of the running map: the program's camera plus the viewing distance and the
// limits within which the player may move it (lowest and highest height, smallest and
// largest pitch). The scene makes one, filed in the camera registry as "SceneCamera".
//
// Save form: narrow name | bool flag | float 0 | vector position | vector orientation |
// floats distance, min height, max height, min pitch, max pitch.
//
// The limits start from q4_mincamz, q4_maxcamz, q4_mincampitch and q4_maxcampitch; a
// change of either height variable reaches the scene's camera at once, the pitches only
// cameras made afterwards.

#include "Game/state/camera.h"

class EArchive;

class ESceneCamera : public ECamera {
public:
    static constexpr const char* kRegistryName = "SceneCamera";

    explicit ESceneCamera(const char* name = kRegistryName);
    ~ESceneCamera() override;

    using ECamera::GetPosition;
    // Copy of the position.
    VisVector_cl& GetPosition(VisVector_cl& out) const;
    VisVector_cl& CopyPosition(VisVector_cl& out) const { return GetPosition(out); }
    // The point mDistance ahead along the viewing direction.
    VisVector_cl& GetTargetPoint(VisVector_cl& out) const;
    // Moves the camera (orientation kept) so that it looks at p from mDistance.
    void LookAt(const VisVector_cl& p);
    // Moves by (dx, dy, dz) turned about z by the yaw.
    virtual void MoveRelative(const VisVector_cl& delta);
    virtual void MoveRelative(float dx, float dy, float dz);
    virtual void SetOrientationFromMatrix(const VisMatrix3x3_cl& m);
    virtual bool SerializeTo(EArchive& archive);
    // False when the archive ends early; the position and orientation read are applied.
    virtual bool SerializeFrom(EArchive& archive);

    // Reports whether the camera changed since the last call, and clears the mark.
    bool TakeChanged();
    void MarkChanged() { mChanged = true; }

    float mDistance = 2500.0f;
    float mMinHeight;
    float mMaxHeight;
    float mMinPitch;
    float mMaxPitch;
    bool mChanged = true;
};

// The scene's camera: the camera filed as "SceneCamera" while a scene exists; else null.
ESceneCamera* GetSceneCamera();
