#pragma once
// A laid fire hose between the fire fighter who carries its nozzle and the object it is
// coupled to (a hydrant or a fire engine's connector). It is drawn as up to three curved
// tube segments that follow the carrier: within 600 units of the coupling it is one
// curve; farther away it is laid down on the ground at a corner and a further segment
// begins, at most two corners. The scene owns the hoses and updates them every frame.

#include "Game/scene/gameobjectbase.h"
#include "platform/engine/vmath.h"

#include <cstdint>

class EArchive;
class EGenericObject;
class VCompiledTechnique;
class VisBaseEntity_cl;
class VisMeshBuffer_cl;
class VisMeshBufferObject_cl;

class EFireHose {
public:
    static constexpr int kSegments = 3;
    static constexpr int kSegmentPoints = 20;
    static constexpr int kMaxCorners = 2;
    static constexpr int kVertexBytes = 24;
    // Beyond this distance from the last control point a corner is laid.
    static constexpr float kCornerDistance = 600.0f;

    // A negative identifier takes the next value of the program-wide hose counter.
    explicit EFireHose(int32_t id);
    EFireHose(const EFireHose&) = delete;
    EFireHose& operator=(const EFireHose&) = delete;
    // Removes the connectors, releases the meshes and clears both ends' back-references.
    virtual ~EFireHose();
    virtual bool SerializeTo(EArchive& archive);
    // False for a damaged form (a corner count outside 0..2 among them). Ends whose
    // identifiers the scene does not know stay empty.
    virtual bool SerializeFrom(EArchive& archive);

    // The carrier (a person) and the coupling object; each gets its back-reference.
    void SetStartObject(EGameObjectBase* object);
    void SetEndObject(EGameObjectBase* object);
    EGenericObject* GetStartObject() const { return mStart ? mStart->AsGameObject() : nullptr; }
    EGenericObject* GetEndObject() const { return mEnd ? mEnd->AsGameObject() : nullptr; }
    // Called when an end object goes away before the hose.
    void ForgetObject(const EGameObjectBase* object);

    // Once per frame.
    virtual void Update();
    // True when the hose has a corner and the point lies more than 600 units from the
    // third control point.
    bool IsTooFar(const VisVector_cl& point) const;
    // Which segment a ground point lies along: 1 before the first corner, 2 before the
    // second, else 0.
    int GetSegmentAt(float x, float y) const;
    // The two guide points of corner k (1 or 2); false for another k.
    bool GetCornerData(int k, VisVector_cl& behind, VisVector_cl& ahead) const;
    // Lays count corners (0 to 2; false for another count) as given: the control points
    // from the coupling to the last corner (count + 1 of them) and each corner's two
    // guide points. The next update keeps them.
    bool SetCorners(int count, const VisVector_cl* control, const VisVector_cl* guides);

    int32_t GetID() const { return mID; }
    int32_t GetCornerCount() const { return mCornerCount; }
    const VisVector_cl& GetControlPoint(int i) const { return mControl[i]; }
    const VisVector_cl& GetControlDirection(int i) const { return mControlDir[i]; }
    const VisVector_cl& GetSegmentPoint(int segment, int j) const { return mSegmentPoints[segment][j]; }
    const VisVector_cl& GetAnchor() const { return mAnchor; }
    VisMeshBuffer_cl* GetMesh(int segment) const { return mMeshes[segment]; }
    VisMeshBufferObject_cl* GetMeshObject(int segment) const { return mMeshObjects[segment]; }
    VisBaseEntity_cl* GetCouplingConnector() const { return mCouplingConnector; }
    VisBaseEntity_cl* GetCornerConnector(int k) const { return mCornerConnectors[k]; }
    // How many segments the last updates rebuilt (their curve sampled again).
    int GetRebuildCount() const { return mRebuilds; }
    // Forgets the corners at the next update.
    void ResetCorners() { mReset = 1; }
    // The next update rebuilds every segment (after the floor under the hose changed).
    void MarkSegmentsChanged() {
        for (bool& built : mBuilt) built = false;
    }

    // The program-wide counter of hose identifiers.
    static int32_t GetCounter();
    static void SetCounter(int32_t value);
    // The texture offset that travels along every hose.
    static float GetTextureCounter();

    int32_t mID = -1;
    // Kept in the save form; every update clears it.
    uint8_t mSpare = 1;
    // Set when the hose is about to be removed.
    bool mFinished = false;
    // Anchored in the middle of the coupling object instead of near its front.
    bool mCentreAnchor = false;

private:
    float FloorAt(const VisVector_cl& p) const;
    void HideAll();
    void LayCorner(int index, const VisVector_cl& carrier, const VisVector_cl& carrierDir);
    void BuildSegment(int i);
    void WriteSegmentMesh(int i, const VisVector_cl& camera);
    void PlaceEntities(const VisVector_cl& forward, bool atHeavyEngine);

    EGameObjectBase* mStart = nullptr;
    EGameObjectBase* mEnd = nullptr;
    VisBaseEntity_cl* mCornerConnectors[kMaxCorners] = {};
    VisBaseEntity_cl* mCouplingConnector = nullptr;
    VisMeshBuffer_cl* mMeshes[kSegments] = {};
    VisMeshBufferObject_cl* mMeshObjects[kSegments] = {};
    VCompiledTechnique* mTechnique = nullptr;
    VisVector_cl mAnchor{0, 0, 0, 1};
    VisVector_cl mSegmentPoints[kSegments][kSegmentPoints];
    VisVector_cl mCarrierPoint{0, 0, 0, 1};
    VisVector_cl mControl[4];
    VisVector_cl mControlDir[4];
    VisVector_cl mGuides[4];
    int32_t mCornerCount = 0;
    uint8_t mReset = 1;
    // Ends and directions each segment was last built with.
    VisVector_cl mBuiltWith[kSegments][4];
    bool mBuilt[kSegments] = {};
    int mRebuilds = 0;
};
