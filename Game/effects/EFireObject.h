#pragma once
// The scene actor through which anything in the world burns (actor type 128): a zone of
// a position, an inner and an outer radius with a heat, a fuel and a burning flag, ruled
// by a fire material. Burning, it heats the fire objects around it, uses up its fuel and
// shows its small and large fire effects; water cools it and puts it out.
//
// Four kinds share the class: free fire objects placed in the map, fire children of
// objects and houses, and the own fires of persons and vehicles (the linked unit).
// Listed fire objects are updated in slices: each one every `q4_firesteps` simulation
// steps, by the time those steps take.

#include "Game/scene/actor.h"
#include "platform/engine/vmath.h"
#include "re_dodeziz/string.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class ECircleBillboard;
class EFireChild;
class EGameObjectBase;
class EGenericObject;
class EMaterial;
class ParticleEffect;
class VCompiledTechnique;
class VTextureObject;
class VisMeshBuffer_cl;
class VisMeshBufferObject_cl;
class VisMeshBufferObjectCollection_cl;
struct ESootCell;

// One effect of a fire object's small-fire or large-fire list. Deleting the point
// destroys its effect.
struct FireEffectPoint {
    BLString mEffectName;
    VisVector_cl mOffset{0, 0, 0, 1};
    VisVector_cl mAngles{0, 0, 0, 1}; // Euler angles in degrees
    ParticleEffect* mEffect = nullptr;

    FireEffectPoint() = default;
    FireEffectPoint(const FireEffectPoint& other);
    FireEffectPoint& operator=(const FireEffectPoint&) = delete;
    ~FireEffectPoint();
    void DestroyEffect();
};

class EFireObject : public Actor {
public:
    // The newest map chunk version; newer ones are refused.
    static constexpr int32_t kMapChunkVersion = 260;
    // Effect list states.
    enum ListState : int32_t { kStopped = 0, kStopping = 1, kRunning = 2 };
    enum FireList { kSmall = 0, kLarge = 1 };

    EFireObject();
    EFireObject(const VisVector_cl& position, float innerRadius, float outerRadius, const char* material);
    // A copy of the set-up (no running effects, heat 0, fuel 1, not burning).
    EFireObject(const EFireObject& other);
    EFireObject& operator=(const EFireObject&) = delete;
    ~EFireObject() override;
    void OnLeftActiveFireList() final { mInActiveFireList = false; }
    // The copy of the set-up onto this object, also taking over heat, pending heat,
    // fuel and the burning flag.
    void Assign(const EFireObject& other);

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    bool WriteMapChunk(BLFile* file) override;
    bool ReadMapChunk(BLFile* file) override;
    // The replicated state after the actor's part: heat, fuel, burning, active, soot and
    // material, each a change bit and, when set, its value. Mode 0 only checks: 2 for a
    // change clients must see at once, 1 for one that may wait, else 0.
    int WriteNetState(EArchive& archive, int mode) override;
    void ReadNetState(EArchive& archive) override;

    void SetMaterial(const char* name);
    // Takes a prototype fire child's set-up: radii, material, inside and unlink flags,
    // effect points, id and name.
    void SetFromRecord(const EFireChild* record);
    EMaterial* GetMaterial() const { return mMaterial; }
    const BLString& GetMaterialName() const { return mMaterialName; }
    // Ignored in a running game while the object is inactive.
    void SetTransform(const VisVector_cl& position, const VisMatrix3x3_cl& rotation);
    void SetInnerRadius(float radius);
    void SetOuterRadius(float radius);
    // Outer radius = 2 x inner radius.
    void DefaultSize();

    // Heat per second (negative: cooling) over factor seconds, from source (or none).
    void AddHeat(float amount, float factor, EFireObject* source);
    // A running mission may refuse; askMission false (a stored burning state coming
    // back) ignites without asking.
    void Ignite(bool askMission = true);
    void Extinguish();
    void Activate();
    void Reset();
    float GetHeatRatio() const;
    // The soot target (clamped to 0..1); shown once it differs from the shown soot by
    // 0.02 or more.
    void SetSmut(float value);

    // ---- soot patch ----
    // The grid of width x height cells the patch is laid over (owned by the prototype's
    // fire child, or by this object when it is a copy).
    void SetSmutPatch(const ESootCell* grid, int width, int height);
    void SetSmutPosition(const VisVector_cl& position);
    void SetSmutRotation(const VisMatrix3x3_cl& rotation);
    // Loads "mod:/Textures/Smut/" + name.
    void SetSmutTexture(const char* name);
    void BuildSmutMesh();
    void RefreshSmutMesh();
    // Render order and visibility; pushed into the render collection when its box is in
    // view. True when pushed.
    bool SubmitSmutMesh();
    VisMeshBuffer_cl* GetSmutMesh() const { return mSootMesh; }
    VisMeshBufferObject_cl* GetSmutMeshObject() const { return mSootMeshObject; }
    const VisBoundingBox_cl& GetSmutBounds() const { return mSootBounds; }
    int GetSmutWidth() const { return mSootWidth; }
    int GetSmutHeight() const { return mSootHeight; }
    // Vertices of a soot mesh over a grid of that size (0 when there is no mesh).
    static int SmutVertexCount(int width, int height);
    // Points of the owner's surface around the fire, sampled by the owner's debug tool.
    void SetSurfaceSamples(std::vector<VisVector_cl> samples) { mSurfaceSamples = std::move(samples); }
    const std::vector<VisVector_cl>& GetSurfaceSamples() const { return mSurfaceSamples; }
    static constexpr int kSmutVertexBytes = 48;
    // The collection soot meshes in view are pushed into (none: nothing is pushed). The
    // render pipeline installs its own.
    static void SetSmutRenderCollection(VisMeshBufferObjectCollection_cl* collection);
    bool IsBurning() const { return mBurning; }
    bool IsInHouse() const { return mInHouse; }
    VisVector_cl& GetPosition(VisVector_cl& out) override;
    // Where an approaching object goes to fight this fire (kind 28: at its nearest
    // running effect).
    VisVector_cl GetTargetPoint(EGenericObject* approaching, int kind, VisVector_cl* direction = nullptr);
    int GetParticleCount() const;
    // One fire update.
    void Update();
    void UpdateBounds();

    // ---- effect lists ----
    void AddSmallFire(const char* effect, const VisVector_cl& offset, const VisVector_cl& angles);
    void AddLargeFire(const char* effect, const VisVector_cl& offset, const VisVector_cl& angles);
    void RemoveSmallFire(int index) { RemovePoint(kSmall, index); }
    void RemoveLargeFire(int index) { RemovePoint(kLarge, index); }
    void StartSmallFireEffects() { StartEffects(kSmall); }
    void StartLargeFireEffects() { StartEffects(kLarge); }
    void StopSmallFireEffects() { StopEffects(kSmall); }
    void StopLargeFireEffects() { StopEffects(kLarge); }
    void DestroySmallFireEffects() { DestroyEffects(kSmall); }
    void DestroyLargeFireEffects() { DestroyEffects(kLarge); }
    void UpdateEffects();
    const std::vector<FireEffectPoint*>& GetPoints(FireList list) const { return mPoints[list]; }
    int32_t GetListState(FireList list) const { return mListState[list]; }

    // The scene's update list (16384 at most); false when it is full.
    bool EnterUpdateList();
    void LeaveUpdateList();

    // Heat that is given to a fire that has been put out (`q4_minfiretemp`).
    static float GetMinFireTemp();

    // ---- editor ----
    // The editor's view flag that hides the lines along which heat would spread.
    static constexpr uint32_t kHideFireChains = 0x20000000u;
    // The radius circle: made when first shown (only while the editor runs), then hidden
    // or shown; it follows every change of position and radii.
    void SetCircleVisible(bool visible);
    void UpdateCircle();
    ECircleBillboard* GetCircle() const { return mCircle.get(); }
    // Shows or hides the circle together with the soot mesh.
    void SetShown(bool shown);
    // Lines of 30 units to each side along x, y and z through the position (z at the
    // floor below it) and two ground circles of 20 segments with the radii.
    void DrawMarker(VColorRef colour = VColorRef(255, 255, 0, 255));
    // The marker in white and the outline of the radius circle.
    void DrawEditorHelpers();
    // A line to every fire object this one would heat (width 1) and one to the midpoint
    // (width 3).
    void DrawSpreadLines();
    // Editing steps; each records an undo step first.
    void Move(const VisVector_cl& offset);
    void MoveToFloor();
    void MoveCenterToFloor();
    // Exchanges position, radii and material with the stored ones (undo and redo are the
    // same exchange).
    void SwapEditorValues(VisVector_cl& position, float& inner, float& outer, BLString& material);
    // The material looked up again by name (the table changed: the record may be gone).
    void RefreshMaterial() { ResolveMaterial(); }
    // A material of the table was renamed: a fire of the old name takes the new one, so
    // that its map keeps the material it burns with (no step of the history: the rename
    // itself is none).
    void FollowMaterialRename(const BLString& from, const BLString& to) {
        if (mMaterialName.Compare(from.GetText()) == 0) ApplyMaterialName(to.GetText());
    }
    // The editor's list hears of every placed fire a map read makes while the editor runs.
    using EditorListSink = void (*)(EFireObject* fire);
    static void SetEditorListSink(EditorListSink sink);

    // ---- fields, in their declared order ----
    VisVector_cl mPosition{0, 0, 0, 1};
    VisMatrix3x3_cl mRotation;
    float mInnerRadius = 50.0f;
    float mOuterRadius = 100.0f;
    std::vector<VisVector_cl> mSurfaceSamples; // not saved: a debugging aid
    BLString mMaterialName;
    EMaterial* mMaterial = nullptr;
    bool mCircleShown = false, mCircleWanted = false;
    float mHeat = 0.0f;
    float mPendingHeat = 0.0f;
    float mFuel = 1.0f;
    float mSootShown = 0.0f;
    float mSootTarget = 0.0f;
    VisVector_cl mSootPosition{0, 0, 0, 1};
    VisMatrix3x3_cl mSootRotation;
    bool mInHouse = false;
    EGenericObject* mParent = nullptr;
    std::vector<FireEffectPoint*> mPoints[2];
    int32_t mListState[2] = {kStopped, kStopped};
    EGameObjectBase* mLinkedUnit = nullptr;
    BLString mSootTexture{"black.dds"};
    bool mExploded = false;
    int32_t mFireChildId = -1;
    bool mActive = true;
    // Listed in the scene's update list.
    bool mInActiveFireList = false;
    bool mUnlink = false;
    bool mEffectsDone = false;
    int32_t mIncidentTag = -1;
    // The prototype fire child this object was made from (owned by the prototype).
    const EFireChild* mRecord = nullptr;

private:
    struct NetChanges;
    NetChanges CompareNetState() const;
    void ReleaseSmutMesh();
    void ReleaseSmutTexture();
    void ApplySmutTextures();
    const ESootCell* mSootGrid = nullptr;
    int32_t mSootWidth = 0, mSootHeight = 0;
    std::vector<ESootCell> mOwnSootGrid; // a copy's own grid
    VisMeshBuffer_cl* mSootMesh = nullptr;
    VisMeshBufferObject_cl* mSootMeshObject = nullptr;
    VCompiledTechnique* mSootTechnique = nullptr;
    VTextureObject* mSootTextureObject = nullptr;
    VisBoundingBox_cl mSootBounds;

    std::unique_ptr<ECircleBillboard> mCircle;
    bool mUndoing = false;

    void CopySetUp(const EFireObject& other);
    void ResolveMaterial();
    void ApplyMaterialName(const char* name);
    void RecordUndo(const char* step);
    bool RecordsUndo() const;
    void SetInnerRadiusValue(float radius);
    void SetOuterRadiusValue(float radius);
    void AddPoint(FireList list, const char* effect, const VisVector_cl& offset, const VisVector_cl& angles);
    void RemovePoint(FireList list, int index);
    void StartEffects(FireList list);
    void StopEffects(FireList list);
    void DestroyEffects(FireList list);
    void PlaceEffect(FireEffectPoint& point) const;
    void PlaceEffects();
    bool FinishCheck();
    void ClientUpdate();
    void Simulate(float dt);
    void SpreadHeat(float dt);
    bool MayHeat(EFireObject& other) const;
    void ParentUpdateBurning();
    void GiveUnitHeat(float amount);
    void LeaveGrid();
    void EnterGrid();
};
