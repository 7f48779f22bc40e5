#pragma once
// Force fields (actor type 512: a sphere with a centre, a radius and a force that falls
// off toward the edge) and force volumes (actor type 1024: a prism over a ground outline
// with a direction and a force). Blasts build short-lived fields and ask them for the
// force at each body in range; fields and volumes in a map are only stored, edited and,
// in the editor, shown as see-through meshes (no game code applies their force).
//
// Field map chunk (after the actor's): u32 version 257 | position | radius | i32 type |
// direction | direction variation | force | force variation | i32 force type | force
// factor | u32 duration | force volume name (wide; narrow in 256).
// Volume map chunk: u32 version 256 | position | outline | height | direction | force.
// Newer versions are refused without a message. Neither carries the visualised flag.

#include "Game/scene/actor.h"
#include "Game/scene/polygon.h"
#include "re_dodeziz/string.h"

#include <cstdint>
#include <memory>
#include <vector>

class EMarkerMesh;

class EForceField : public Actor {
public:
    static constexpr uint32_t kMapChunkVersion = 257;
    // Falloff toward the edge.
    enum ForceType : int32_t { kFalloffNone = 0, kFalloffLinear = 1, kFalloffQuadratic = 2 };

    // Everything zero but the force factor (1); not visualised.
    EForceField();
    // A directional field straight up with the full force everywhere inside.
    EForceField(const VisVector_cl& position, float radius, float force);
    ~EForceField() override;

    // The force a body at the point feels: zero beyond the radius (and for a radius that
    // is not a positive number); a radial field pushes away from the centre (nothing at
    // the centre itself), a directional one along the direction, whose length scales
    // the force.
    VisVector_cl GetForceAt(const VisVector_cl& point) const;

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    bool WriteMapChunk(BLFile* file) override;
    bool ReadMapChunk(BLFile* file) override;

    // Editing steps: each is undoable while the editor runs. Position, radius, direction
    // and force rebuild the meshes; the others only store.
    void SetPosition(const VisVector_cl& position);
    void SetRadius(float radius);
    void SetType(int32_t type);
    void SetDirection(const VisVector_cl& direction);
    void SetDirectionVariation(float variation);
    void SetForce(float force);
    void SetForceVariation(float variation);
    void SetForceType(int32_t forceType);
    void SetForceFactor(float factor);
    void SetDuration(uint32_t duration);
    void SetForceVolumeName(const BLWString& name);

    // Outside a game and when visualised: the arrow (directional fields only) and the
    // sphere. Always: the box (position ± radius) and the scene-grid entry.
    void Update();

    const EMarkerMesh& GetSphere() const { return *mSphere; }
    const EMarkerMesh& GetArrow() const { return *mArrow; }

    // The values an undo step swaps.
    struct Parameters {
        VisVector_cl position{0, 0, 0};
        float radius = 0.0f;
        int32_t type = 0;
        VisVector_cl direction{0, 0, 0};
        float directionVariation = 0.0f;
        float force = 0.0f;
        float forceVariation = 0.0f;
        int32_t forceType = kFalloffNone;
        float forceFactor = 1.0f;
        uint32_t duration = 0;
        BLWString forceVolumeName;
    };
    Parameters GetParameters() const;
    // Takes the values and rebuilds.
    void SetParameters(const Parameters& p);

    VisVector_cl mPosition{0, 0, 0};
    float mRadius = 0.0f;
    // 0 directional, anything else radial.
    int32_t mType = 0;
    VisVector_cl mDirection{0, 0, 0};
    float mDirectionVariation = 0.0f;
    // The force at the centre.
    float mForce = 0.0f;
    float mForceVariation = 0.0f;
    int32_t mForceType = kFalloffNone;
    // The share of the force left at the edge before the falloff term.
    float mForceFactor = 1.0f;
    uint32_t mDuration = 0;
    BLWString mForceVolumeName;
    bool mVisualised = false;
    // Only kept in save games.
    uint32_t mSpareCount = 0;

private:
    void RecordUndo(const char* label);
    void UpdateGridEntry();

    std::unique_ptr<EMarkerMesh> mSphere, mArrow;
};

class EForceVolume : public Actor {
public:
    static constexpr uint32_t kMapChunkVersion = 256;

    EForceVolume();
    ~EForceVolume() override;

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    bool WriteMapChunk(BLFile* file) override;
    bool ReadMapChunk(BLFile* file) override;

    // Editing steps, each undoable while the editor runs. Position moves the prism;
    // Polygon copies the outline's points; Height and Force rebuild; Direction is
    // normalised and rebuilt at the next update.
    void SetPosition(const VisVector_cl& position);
    void SetPolygon(const EPolygon& outline);
    void SetHeight(float height);
    void SetDirection(const VisVector_cl& direction);
    void SetForce(float force);

    // Outside a game, when the outline changed since the last build: with three points
    // or more and visualised, the arrow at the outline's centre and the prism; else no
    // meshes and no scene-grid entry. The box covers the outline from each point's z to
    // z + height.
    void Update();

    const EMarkerMesh& GetPrism() const { return *mPrism; }
    const EMarkerMesh& GetArrow() const { return *mArrow; }

    struct Parameters {
        VisVector_cl position{0, 0, 0};
        std::vector<VisVector_cl> outline;
        float height = 50.0f;
        VisVector_cl direction{0, 0, 1};
        float force = 0.0f;
    };
    Parameters GetParameters() const;
    void SetParameters(const Parameters& p);

    VisVector_cl mPosition{0, 0, 0};
    EPolygon mOutline;
    float mHeight = 50.0f;
    VisVector_cl mDirection{0, 0, 1};
    float mForce = 0.0f;
    // The outline's change count the meshes were built for.
    int32_t mBuiltChangeCount = 0;
    bool mVisualised = true;

private:
    void RecordUndo(const char* label);
    void ReleaseMeshes();

    std::unique_ptr<EMarkerMesh> mPrism, mArrow;
};
