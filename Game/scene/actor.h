#pragma once
// The root of everything the scene holds: identity (type bit, identifier, name), an
// axis-aligned bounding box from which position and radii follow, hidden and burning
// flags, the place in the scene grid, and the three stored forms every derived class
// extends: the save-game form (archive), the map chunk (file) and the multiplayer
// state (memory archive + serial string table). A derived class's stored forms always
// begin with this part.

#include "Game/common/archive.h"
#include "platform/engine/vmath.h"
#include "re_dodeziz/string.h"

#include <cstdint>

class BLFile;
class EGenericObject;
class EVehicle;
class EPerson;
class EOpenHouse;

// Actor type bits: mType holds exactly one; sets of kinds are masks of them.
enum EActorType : uint32_t {
    kActorUnknown = 1,
    kActorObject = 2,
    kActorHouse = 4,
    kActorVehicle = 8,
    kActorPerson = 16,
    kActorLiquid = 32,
    kActorVirtualObject = 64,
    kActorFireObject = 128,
    kActorPath = 256,
    kActorForceField = 512,
    kActorForceVolume = 1024,
    kActorTrigger = 2048,
    kActorStreet = 4096,
    kActorOpenHouse = 8192,
    kActorSpawnPoint = 0x4000,
    kActorDetailPolygon = 0x8000,
    kActorWaitingPoint = 0x10000,
    kActorAmbientPolygon = 0x20000,
    kActorBridgeInstallPoint = 0x40000,
    kActorStoppingPoint = 0x80000,
    kActorDecal = 0x100000,
    kActorStartEntryPoint = 0x200000,
};

class Actor : public ESerializable {
public:
    // The newest version of the map chunk; newer ones are refused.
    static constexpr uint32_t kMapChunkVersion = 259;
    // From this archive version on the save form carries mSaveValue and mNetWaitCount.
    static constexpr int kSaveValueArchiveVersion = 260;

    // Network synchronisation classes (kept on a multiplayer server only).
    enum NetSyncClass : int32_t {
        kSyncNever = 0,       // never sent after creation
        kSyncDormant = 1,     // dormant
        kSyncAwake = 2,       // woken from 1
        kSyncFireDormant = 3, // dormant fire object
        kSyncFireAwake = 4,   // woken from 3 or 5
        kSyncLastSend = 5,    // leaves the list with its next sent state
        kSyncAlways = 6,      // always watched
    };

    explicit Actor(uint32_t type);
    ~Actor() override;

    // ---- the operations every actor class shares, in their fixed order ----
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    // Called by the scene for every actor it accepts.
    virtual void OnAddedToScene() {}
    virtual float GetBoundingRadius();
    virtual float GetRadius();
    virtual VisVector_cl& GetPosition(VisVector_cl& out);
    virtual bool WriteMapChunk(BLFile* file);
    virtual bool ReadMapChunk(BLFile* file);
    virtual void Hide() { mHidden = true; }
    virtual void Show() { mHidden = false; }
    // The point beside this actor toward other (kind and hint are for derived classes).
    virtual VisVector_cl& GetApproachPosition(VisVector_cl& out, Actor* other, int kind, VisVector_cl* hint);
    // Debug box in colour 0xFF000000 | c1 << 16 | c2 << 8 | c3; nothing for an empty box.
    virtual void DrawBoundingBox(int c1, int c2, int c3);
    virtual void SetBurning(bool burning) { mBurning = burning; }
    virtual void UpdateBurning() {}
    // Called for every actor after a save game has been read completely.
    virtual void OnSaveGameLoaded() {}
    virtual void ClearNameChanged() { mNameChanged = false; }
    // Mode 0: change test, writes nothing (2 for a name change or a hidden/burning flag
    // that differs from mNetCopy's, else 0). Other modes write the state (1 when
    // anything changed, else 0).
    virtual int WriteNetState(EArchive& archive, int mode);
    virtual void ReadNetState(EArchive& archive);
    // Clients move toward a received state here, frame by frame.
    virtual void InterpolateNetState() {}
    // The game object this actor is, without a cast's walk of the class tree: the scene's
    // step asks it of every entry of its update list.
    virtual EGenericObject* AsGameObject() { return nullptr; }
    // A vehicle that is not civil, or a person of the squad role.
    virtual bool IsSquadUnit() { return false; }
    // Settles a game object on what lies under it after the ground changed; nothing for
    // the other kinds.
    virtual void UpdatePlacement() {}
    // What the script's actor handles set and ask: the terrain class the route finder
    // files a game object under, and an area's terrain type and outline. The kinds
    // without them ignore the setters and hold no point.
    virtual void SetRouteTerrainClass(int32_t /*terrainClass*/) {}
    virtual void SetAreaTerrainType(const char* /*name*/) {}
    virtual bool AreaContainsPoint(float /*x*/, float /*y*/) const { return false; }
    // The editor's display of the marker kinds its view flags and mode switch (virtual
    // objects, decals); the scene's editor pass calls it. Nothing for the others.
    virtual void SetEditorDisplay(bool /*shown*/) {}

    // ---- name, box, distances ----
    void SetName(const BLWString& name);
    const BLWString& GetName() const { return mName; }
    // mName in Windows-1252, refreshed on every call.
    BLString& GetNarrowName();
    uint32_t GetType() const { return mType; }
    int32_t GetID() const { return mID; }

    void ExtendBoundingBox(float x, float y, float z);
    void ExtendBoundingBox(const VisVector_cl& point);
    void ExtendBoundingBox(const VisVector_cl& boxMin, const VisVector_cl& boxMax);
    void ResetBoundingBox();
    // Ground-plane distance between the positions less both radii (negative when the
    // actors overlap); a null other is infinitely far.
    float GetDistanceTo(Actor* other);
    // Ground-plane distance from the position to p less the radius.
    float GetDistanceToPoint(VisVector_cl p);
    // Bit player of mNearPlayers: set while the box lies inside square in x and y.
    void UpdateNearPlayer(int player, const VisBoundingBox_cl& square);

    // The actor typed as its kind when it is not null and its type matches exactly
    // (each defined with the class it names).
    static EVehicle* AsVehicle(Actor* actor);
    static EPerson* AsPerson(Actor* actor);
    static EOpenHouse* AsOpenHouse(Actor* actor);

    // ---- multiplayer synchronisation class (server side) ----
    void ClassifyNetSync();
    bool IsNetSyncIdle() const;
    void WakeNetSync();
    void ActivateNetSync();
    void ReleaseNetSync();
    void OnNetStateSent();

    // ---- members, in their declared order ----
    // Read by every step, however idle the actor is: kept in the first cache line.
    uint32_t mType;
    int32_t mQueryStamp = 0;
    VisVector_cl mBoxMin{0, 0, 0};
    VisVector_cl mBoxMax{0, 0, 0};
    bool mBoxEmpty = true;
    bool mHidden = false;

    BLWString mName;
    BLString mNarrowName;
    bool mNameChanged = false;
    int32_t mID = -1;
    int32_t mCellMinX = -1;
    int32_t mCellMinY = -1;
    int32_t mCellMaxX = -1;
    int32_t mCellMaxY = -1;
    // Editor only: the object's engine entity is being replaced.
    bool mEntityMissing = false;
    bool mBurning = false;
    // Travels with the save form; no further meaning here. On a person it is the mode
    // value mission scripts set (a cabin passenger held or jumped, one let down on a rope).
    int32_t mSaveValue = 0;
    // The copy as last sent or received; made and owned by the scene.
    Actor* mNetCopy = nullptr;
    bool mIsNetCopy = false;
    // Made by another actor for the running game (a bus stop's waiting point): the map does
    // not hold it, as its maker makes it again when the map is read.
    bool mMadeForGame = false;
    int32_t mNetSyncClass = kSyncAlways;
    // Synchronisation passes a pending change has waited.
    int32_t mNetWaitCount = 0;
    uint32_t mNearPlayers = 0;
    // Told apart from every other actor made in this run, even one made at the address of
    // a freed one with the same identifier (references test it).
    uint64_t mSerial = NextSerial();

protected:
    // The object rules of the synchronisation class (plain objects outside a
    // networked game): a game object answers by its own state, anything else is never
    // sent.
    virtual int32_t ClassifyObject() const { return kSyncNever; }

private:
    static uint64_t NextSerial();
};
