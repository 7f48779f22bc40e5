#pragma once
// The one scene of the running map. It owns every actor, files each by identifier in
// the all-actors map and in the map of its kind, keeps the fixed lists other parts
// maintain (per-step updates, network sync, active fires), and carries the map-wide
// state saved with a map or a save game: bounds, camera start and camera moves, time
// of day, render settings, the height field and the tables read from the active
// modification's Specs folder. Exactly one exists per process, reached through GetScene.
//
// Ownership: the scene deletes the actors of mActors (on removal outside the editor,
// on Clear and with itself), the records of its name maps, the camera paths and the
// height field. The camera belongs to the camera registry.

#include "Game/common/archive.h"
#include "Game/scene/cameramove.h"
#include "Game/scene/objectindex.h"
#include "Game/scene/sceneclock.h"
#include "platform/engine/vmath.h"
#include "re_dodeziz/list.h"
#include "re_dodeziz/maptree.h"
#include "re_dodeziz/string.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class Actor;
class BLFile;
class EAmbientPolygon;
class EAmbientSounds;
class EAnimationInfo;
class EBridgeInstallPoint;
class ECrosshair;
class EDaylight;
class EDecal;
class EDetailPolygon;
class EArchive;
class EFireHose;
class EPerson;
class EDirtSpot;
class EGameObjectBase;
class DroneScanEffect;
class EFireObject;
class EForceField;
class EForceVolume;
class EGenericObject;
class ELiquid;
class EMaterial;
class EBloodSpot;
class EPrint;
class EPath;
class EPolygon;
class EPrototype;
class EQuadBatcher;
class ERouterPath;
class ESceneCamera;
class ESceneGrid;
class ESpawnPoint;
class EStartEntryPoint;
class EStoppingPoint;
class EStreet;
class ETerrain;
class ETrigger;
class EVehicle;
class EVirtualObject;
class EVoiceGrid;
class EWaitingPoint;
class EWeatherComponent;
class EWeatherDust;
class EWeatherFog;
class EWeatherHail;
class EWeatherLightning;
class EWeatherMeteor;
class EWeatherRain;
class EWeatherSnow;
class EWeatherWind;
class VisBaseEntity_cl;
class VisLightSource_cl;

// A fixed list of actor pointers: 16384 slots and a count; removal moves the last
// entry into the gap and clears the old last slot. Each entry's slot is also kept by
// actor, so that adding, removing and asking cost the same in a full list as in an
// empty one.
class EFixedActorList {
public:
    static constexpr int kCapacity = 16384;

    EFixedActorList();
    ~EFixedActorList();
    // False (and a warning) when the list is full; an actor already in the list is not
    // added twice.
    bool Add(Actor* actor);
    bool Remove(Actor* actor);
    bool Contains(const Actor* actor) const;
    int GetCount() const { return mCount; }
    Actor* Get(int index) const { return index >= 0 && index < mCount ? mActors[index] : nullptr; }
    void Clear();

private:
    std::unique_ptr<Actor*[]> mActors;
    std::unordered_map<const Actor*, int> mSlots;
    int mCount = 0;
};

// A mission place on the campaign map.
struct EMissionPlace {
    int mIndex = 0, mPosX = 0, mPosY = 0, mSizeX = 0, mSizeY = 0, mPointX = 0, mPointY = 0;
};

// A named pool of message texts of the map.
struct EMessagePool {
    BLString mName;
    std::vector<BLWString> mMessages;
};

// A named place that voice commands refer to.
struct EVoiceLocation {
    BLString mName;
    VisVector_cl mPosition{0, 0, 0, 1};
    int mIndex = 0;
};

// An entry (kind 0) or exit (kind 1) point of the map.
struct EEntryExitPoint {
    static constexpr int32_t kMapVersion = 258;
    // Map form: int32 version, kind, category, position, direction, length (from 257),
    // vehicle type (from 258; 500 before). Newer versions are refused.
    bool WriteMapChunk(BLFile* file) const;
    bool ReadMapChunk(BLFile* file);
    // Save form: kind, category, position, direction, length, vehicle type.
    bool SerializeTo(EArchive& archive) const;
    bool SerializeFrom(EArchive& archive);
    // The editor's picture of the point, as debug lines and a label: four rings of 150
    // at the position and 100, 200 and 300 above it, the direction line (140 behind the
    // point to 140 ahead for an exit, the length ahead for an entry) with its head, and
    // "Land, <vehicle type>", "Sea" or "Air" 160 to the south. Entries green, exits red,
    // brighter when selected.
    void Draw(bool selected) const;
    // Gives the display name of a ground vehicle type (the editor's list); null or an
    // unknown type: the type's number is shown.
    using VehicleTypeNamer = const char* (*)(int type);
    static void SetVehicleTypeNamer(VehicleTypeNamer namer);

    int mKind = 0;  // 0 entry, 1 exit
    int mKey = 0;   // category: 0 ground, 1 water, 2 air
    int mValue = 0; // vehicle type code, 500 any vehicle
    float mX = 0.0f, mY = 0.0f, mZ = 0.0f;
    // Where a unit entering here drives: the direction and the distance along it.
    float mDirX = 1.0f, mDirY = 0.0f, mDirZ = 0.0f;
    float mDistance = 0.0f;
};

// The world rectangle of the used terrain tiles.
struct ETerrainBounds {
    float mMaxX = 0.0f, mMaxY = 0.0f, mMinX = 0.0f, mMinY = 0.0f;
};

class EScene : public ESerializable {
public:
    using ActorMap = BLMapTree<int32_t, Actor*>;

    static constexpr int kHeightFieldSize = 513;
    static constexpr uint16_t kDefaultHeight = 20000;
    static constexpr int32_t kRaisedIdBase = 1000000;
    static constexpr int kVehicleNumberLists = 40;
    // The newest map section and save body written; older ones are read.
    static constexpr int32_t kMapVersion = 309;
    static constexpr int32_t kSaveVersion = 299;
    // From this body on a campaign game keeps its running mission.
    static constexpr int32_t kMissionBlockVersion = 295;
    // From this body on the game keeps the units ordered and still on their way.
    static constexpr int32_t kOrderStackVersion = 298;
    // The batched quads of ground marks, lights and highlights (null when it could not be
    // made).
    EQuadBatcher* GetQuadBatcher() const { return mQuadBatcher.get(); }
    static constexpr int32_t kHeightBytes = kHeightFieldSize * kHeightFieldSize * 2;

    EScene();
    ~EScene() override;
    EScene(const EScene&) = delete;
    EScene& operator=(const EScene&) = delete;

    // Save-game body: written and read with the world's save form; until then neither
    // writes anything and reading refuses.
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    // Empties the scene for the next map: every actor removed (and deleted), the
    // fixed lists, camera moves and locations, message pools, entry/exit records, ground
    // marks, unit groups and voice locations emptied. The identifier counter, the clock,
    // the weather, the render settings, the camera start, materials, animation infos and
    // mission places stay.
    void Clear();

    // ---- map section ----
    // Writes the scene's part of a map file in the newest version: the map-wide settings,
    // the height field, every game object grouped by prototype and the markers. False for
    // a null file or when a part fails to write.
    bool WriteMap(BLFile* file);
    // Clears the scene and reads a section of any version up to the newest; false (with
    // the failing part's message) on bad input. A failed read leaves the scene partly
    // filled.
    bool ReadMap(BLFile* file);
    // An empty map: Clear, identifier counter 0, noon and normal clock speed; while the
    // editor runs, then its default map read through the editor's loader.
    void LoadDefaultMap();
    static constexpr const char16_t* kDefaultMapPath = u"mod:/Maps/default/default.q4m";
    // The prototype files the game objects need: each distinct prototype once, each
    // followed by the prototypes it depends on.
    std::vector<BLWString> CollectPrototypeNames() const;
    // Without a running game, saving and loading a game start one through this hook (the
    // application installs it); false when none could be started.
    using GameStarter = bool (*)();
    static void SetGameStarter(GameStarter starter);
    // The music of saved games: the current soundtrack's name, and the start of a
    // soundtrack at a level. Set by the application, which owns the music.
    using SoundtrackNameSource = BLString (*)();
    using SoundtrackStarter = void (*)(const BLString& name, float level);
    static void SetMusicHooks(SoundtrackNameSource name, SoundtrackStarter start);
    // The fires hold their material's record: after the material table lost or replaced
    // records, this hook has each of the scene's fires look its material up again. The
    // fires install it (the scene knows no fire's insides).
    using FireMaterialsRefresher = void (*)(const EScene& scene);
    static void SetFireMaterialsRefresher(FireMaterialsRefresher refresher);

    // ---- frame step ----
    // The scene's step: weather, clock, the objects of mUpdateList, hoses, marks, traffic
    // lights and, on a host, the scene time for the clients. In the session types that
    // only watch (1, 2, 4, 5, 7, 8) nothing is advanced.
    void Update();
    // Milliseconds of the game timer that paces the objects' updates; the application's
    // clock unless a test installs its own.
    using MillisecondSource = uint32_t (*)();
    static void SetGameTimer(MillisecondSource source);
    // The engine timer (seconds) that paces the editor's map autosave.
    using SecondSource = float (*)();
    static void SetEngineTimer(SecondSource source);
    // The editor's part of the update: its autosave switch and its map writer; and its
    // map loader, through which the default map is read while the editor runs.
    struct EditorHooks {
        bool (*isAutosaveOn)() = nullptr;
        bool (*saveMap)(const BLWString& fileName) = nullptr;
        bool (*loadMap)(const BLWString& fileName) = nullptr;
        // The message editor's lists follow the pools; the object overview follows the actors.
        void (*messagePoolsCleared)() = nullptr;
        void (*messagePoolRead)(EMessagePool* pool) = nullptr;
        void (*actorAdded)(Actor* actor) = nullptr;
        void (*actorRemoved)(Actor* actor) = nullptr;
        // The editor's mouse in screen pixels (the cursor information under it).
        bool (*cursorPosition)(int& x, int& y) = nullptr;
    };
    static void SetEditorHooks(const EditorHooks& hooks);
    static const EditorHooks& GetEditorHooks();

    // ---- actor factory ----
    // A new actor of the type bit with the given identifier, not yet in the scene; null
    // for types without a class and, with copy set, for types never copied.
    Actor* CreateActorOfType(uint32_t type, int32_t id, bool copy);
    // The display name of a type bit ("Unknown actor type" for unknown values).
    static const char* GetActorTypeName(uint32_t type);
    // Whether the value is one of the type table's.
    static bool IsKnownActorType(uint32_t type);
    // Whether the type may be made as a network copy.
    static bool IsCopyableType(uint32_t type);
    // A new game object of the prototype's class; an identifier of 0 or more is taken
    // and also becomes mNextActorID.
    EGenericObject* CreateObjectFromPrototype(EPrototype* prototype, int32_t id);
    // The same by class code (0-6), for callers that hold only the code.
    EGenericObject* CreateObjectOfClassCode(int classCode, int32_t id);
    // CreateObjectFromPrototype, then AddActor: returns the object now holding the ID.
    Actor* AddObjectFromPrototype(EPrototype* prototype, int32_t id);
    // On a client, before it adds an actor the host announced under the identifier: the
    // counter stands where the host's stood once it gave that identifier out (a raised one
    // counts by its unraised number), so the fire points the client makes for the host's
    // objects get the host's identifiers. An identifier the host's counter cannot have
    // given out leaves the counter at before.
    void FollowAnnouncedId(int32_t id, int32_t before);
    // The next automatic identifier (raiseId as for AddActor), counted as taken.
    int32_t TakeAutomaticId(bool raiseId);

    // ---- actor registry ----
    // Marker creation: a new actor of the kind with its defaults, added with an
    // automatic identifier.
    EDecal* CreateDecal();
    ELiquid* CreateLiquid();
    EDetailPolygon* CreateDetailPolygon();
    EAmbientPolygon* CreateAmbientPolygon();
    EBridgeInstallPoint* CreateBridgeInstallPoint();
    EStoppingPoint* CreateStoppingPoint();
    EVirtualObject* CreateVirtualObject();
    ETrigger* CreateTrigger();
    EPath* CreatePath();
    EForceVolume* CreateForceVolume();
    EStreet* CreateStreet();
    ESpawnPoint* CreateSpawnPoint();
    EWaitingPoint* CreateWaitingPoint();
    EStartEntryPoint* CreateStartEntryPoint();
    // A new decal with the name and box of the given one.
    EDecal* CreateDecal(const EDecal& original);
    // raiseId as for AddActor.
    EFireObject* CreateFireObject(bool raiseId);
    // The number painted on a squad vehicle: 1..50 in missions (then only returned
    // ones), per vehicle kind in free play and multiplayer. True when it got one.
    bool AssignVehicleNumber(EVehicle* vehicle);
    // Takes the number back: to the kind's list in free play (answering false), else to
    // the common list, or, for the most recently issued one, by lowering the counter.
    // Both defined with the vehicles (Game/vehicles/vehiclenumbers.cpp).
    bool FreeVehicleNumber(EVehicle* vehicle, bool lastIssued);
    // The list of mFreeVehicleNumbers that keeps a vehicle kind's returned numbers in
    // free play; -1 for kinds that carry no number.
    static int VehicleNumberList(int32_t kindCode);
    // Force fields are not supported in play; the call says so and still adds a field
    // (radius 100, force 100) at the position.
    EForceField* AddForceField(const VisVector_cl& position);
    // Files a new actor (identifier -1: the next automatic one; raiseId lifts
    // identifiers below 1000000 by 1000000). An identifier already taken deletes the
    // newcomer and returns the holder.
    Actor* AddActor(Actor* actor, bool raiseId);
    // Takes the actor out of the scene and, outside the editor, deletes it.
    void RemoveActor(Actor* actor);
    void DeleteActor(Actor* actor) { RemoveActor(actor); }
    // Removal by kind. Liquids and detail polygons are switched invisible first.
    void RemoveLiquid(ELiquid* liquid);
    void RemoveDetailPolygon(EDetailPolygon* polygon);
    void RemoveGameObject(EGenericObject* object);
    void RemoveVirtualObject(Actor* actor) { RemoveActor(actor); }
    void RemoveDecal(Actor* actor) { RemoveActor(actor); }
    void RemoveAmbientPolygon(Actor* actor) { RemoveActor(actor); }
    void RemoveBridgeInstallPoint(Actor* actor) { RemoveActor(actor); }
    void RemoveStoppingPoint(Actor* actor) { RemoveActor(actor); }
    void RemoveTrigger(Actor* actor) { RemoveActor(actor); }
    void RemovePath(Actor* actor) { RemoveActor(actor); }
    void RemoveForceField(Actor* actor) { RemoveActor(actor); }
    void RemoveForceVolume(Actor* actor) { RemoveActor(actor); }
    void RemoveStreet(Actor* actor) { RemoveActor(actor); }
    void RemoveSpawnPoint(Actor* actor) { RemoveActor(actor); }
    void RemoveWaitingPoint(Actor* actor) { RemoveActor(actor); }
    void RemoveStartEntryPoint(Actor* actor) { RemoveActor(actor); }
    void RemoveFireObject(Actor* actor) { RemoveActor(actor); }
    Actor* InsertRestoredActor(Actor* actor, bool raiseId);
    bool FinishRestoredActor(Actor* actor);
    void MakeNetCopy(Actor* actor);
    void RemoveNetCopy(Actor* actor);
    void RebuildSyncList();
    void SendCreateEvent(Actor* actor, bool raiseId);

    Actor* FindActor(int32_t id) const { return Lookup(mActors, id); }
    EGenericObject* FindObject(int32_t id) const;
    // The same game object as an actor, for the rooms below the objects.
    Actor* FindObjectActor(int32_t id) const;
    // The same game object as the part of it the rooms below the objects read.
    EGameObjectBase* FindGameObject(int32_t id) const;
    Actor* FindPlainObject(int32_t id) const { return Lookup(mObjects, id); }
    Actor* FindHouse(int32_t id) const { return Lookup(mHouses, id); }
    Actor* FindOpenHouse(int32_t id) const { return Lookup(mOpenHouses, id); }
    Actor* FindPerson(int32_t id) const { return Lookup(mPersons, id); }
    Actor* FindVehicle(int32_t id) const { return Lookup(mVehicles, id); }
    Actor* FindSquadVehicle(int32_t id) const { return Lookup(mSquadVehicles, id); }
    Actor* FindDecal(int32_t id) const { return Lookup(mDecals, id); }
    Actor* FindLiquid(int32_t id) const { return Lookup(mLiquids, id); }
    Actor* FindDetailPolygon(int32_t id) const { return Lookup(mDetailPolygons, id); }
    Actor* FindAmbientPolygon(int32_t id) const { return Lookup(mAmbientPolygons, id); }
    Actor* FindBridgeInstallPoint(int32_t id) const { return Lookup(mBridgeInstallPoints, id); }
    Actor* FindStoppingPoint(int32_t id) const { return Lookup(mStoppingPoints, id); }
    Actor* FindVirtualObject(int32_t id) const { return Lookup(mVirtualObjects, id); }
    Actor* FindTrigger(int32_t id) const { return Lookup(mTriggers, id); }
    Actor* FindFireObject(int32_t id) const { return Lookup(mFireObjects, id); }
    EFireHose* FindHose(int32_t id) const;

    // ---- fire hoses (scenehoses.cpp) ----
    // A new hose from the person (its carrier) to the object it is coupled to; a negative
    // identifier takes the next one of the hose counter. An identifier already filed
    // answers that hose and makes nothing. Hosts tell their clients.
    EFireHose* AddHose(EPerson* person, EGenericObject* object, int32_t id);
    // Takes the hose back; nothing when there is none of that identifier.
    void RemoveHose(int32_t id);
    // Every hose's frame step.
    void UpdateHoses();
    // Hoses let go of an object that leaves.
    void ForgetHoseObject(const EGenericObject* object);
    // The hoses of a save game: a count, then per hose its identifier and its form. A
    // hose whose identifier is taken already is dropped.
    bool WriteHoses(EArchive& archive);
    bool ReadHoses(EArchive& archive);
    Actor* FindPath(int32_t id) const { return Lookup(mPaths, id); }
    Actor* FindForceField(int32_t id) const { return Lookup(mForceFields, id); }
    Actor* FindForceVolume(int32_t id) const { return Lookup(mForceVolumes, id); }
    Actor* FindStreet(int32_t id) const { return Lookup(mStreets, id); }
    Actor* FindSpawnPoint(int32_t id) const { return Lookup(mSpawnPoints, id); }
    Actor* FindWaitingPoint(int32_t id) const { return Lookup(mWaitingPoints, id); }
    Actor* FindStartEntryPoint(int32_t id) const { return Lookup(mStartEntryPoints, id); }

    // First actor of the kind map (key order) whose name matches, case ignored.
    Actor* FindPlainObjectByName(const char* name) { return FindByNarrowName(mObjects, name); }
    Actor* FindPersonByName(const char* name) { return FindByNarrowName(mPersons, name); }
    Actor* FindVehicleByName(const char* name) { return FindByNarrowName(mVehicles, name); }
    Actor* FindHouseByName(const char* name) { return FindByNarrowName(mHouses, name); }
    Actor* FindTriggerByName(const char* name) { return FindByNarrowName(mTriggers, name); }
    Actor* FindLiquidByName(const char* name) { return FindByNarrowName(mLiquids, name); }
    Actor* FindVirtualObjectByName(const char* name) { return FindByNarrowName(mVirtualObjects, name); }
    Actor* FindSpawnPointByName(const char* name) { return FindByNarrowName(mSpawnPoints, name); }
    Actor* FindWaitingPointByName(const char* name) { return FindByNarrowName(mWaitingPoints, name); }
    Actor* FindStartEntryPointByName(const char* name) { return FindByNarrowName(mStartEntryPoints, name); }
    Actor* FindPathByNameA(const char* name);
    Actor* FindPathByNameW(const char16_t* name);
    Actor* FindPathByName(const BLWString& name);
    // The path nearest to the point (by its node set) whose name begins with the prefix,
    // ignoring case; null when no name does.
    EPath* FindNearestPathByPrefix(const char* prefix, const VisVector_cl& point);

    int32_t GetActorID(const Actor* actor) const;
    int32_t GetGameObjectID(const Actor* actor) const;
    bool IsInsideMapBounds(float x, float y) const;
    bool IsInsideMapBounds(const VisVector_cl& p) const { return IsInsideMapBounds(p.x, p.y); }
    // Inside the map's own boundary polygon (the inner one when it has three points, else
    // the outer one; one without points bounds nothing), whatever the restriction switch,
    // which a map read from its file never sets.
    bool IsInsideMapPolygon(float x, float y) const;
    // Whether a unit on its way in or out is on the map: in a mission the map's own
    // polygon; in free play and multiplayer the restriction switch, as the towns' traffic
    // and walkers, which come and go beyond the polygon, rely on.
    bool IsInsideMapForUnits(float x, float y) const;
    // The scripts' camera limit: a switch and the polygon (ground points) it limits the
    // camera to; setting the switch either way empties the polygon.
    void SetCameraLimit(bool on) {
        mCameraLimitEnabled = on;
        mCameraLimitPolygon.clear();
    }
    bool IsCameraLimitEnabled() const { return mCameraLimitEnabled; }
    std::vector<VisVector_cl>& GetCameraLimitPolygon() { return mCameraLimitPolygon; }
    void ShowObjectsById(const std::vector<int32_t>& ids, bool show, bool clearHidden);
    // Start: shows each found game object and starts its particle effect; stop: stops
    // the effect and hides the object.
    void SetParticleEffectsById(const std::vector<int32_t>& ids, bool start);
    void RemoveObjectsById(std::vector<int32_t>& ids);
    // How many game objects were made from the prototype file of that name (case ignored).
    int CountObjectsOfPrototype(const BLWString& prototypeFile) const;
    // Squad vehicles not wrecked, with more than a tenth of their health, made from
    // another prototype file than the one named (case ignored).
    int CountIntactSquadVehiclesNotOf(const BLWString& prototypeFile) const;
    // Persons made from the prototype file of that name (case ignored).
    int CountPersonsWithPrototype(const BLWString& prototypeFile) const;
    // The same for several files in one pass: counts[i] for files[i].
    void CountPersonsWithPrototypes(const BLWString* files, int fileCount, int* counts) const;
    // Vehicles of that prototype file (case ignored) that are not wrecks and keep more
    // than a tenth of their health.
    int CountHealthyVehicles(const BLWString& prototypeFile) const;
    // The game object an engine entity belongs to: the owner the entity records, else
    // the first game object (identifier order) whose entity it is; null when none.
    EGenericObject* FindObjectByEntity(const VisBaseEntity_cl* entity) const;

    // Fixed lists. Add answers the slot used (-1 when refused); Remove the new count
    // (the count unchanged when absent).
    int AddToUpdateList(Actor* actor);
    int RemoveFromUpdateList(Actor* actor);
    // Once per rendered frame: every game object on the update list advances its water
    // jets, then draws its debug overlay.
    void RunObjectFrameSlots();
    // Once per rendered frame while a game runs with "q4_doocclusion" on: each squad unit
    // in view has its box tested against the opaque scene by the application's occlusion
    // queries; four hidden answers in a row give it the see-through occlusion glow, the
    // first seen one after that its own look again. Units that may not be tested (civil,
    // wrecked, nearly destroyed, not of the squad, or all of them during a cut-scene or
    // camera move) lose the glow. Nothing without the application's occlusion table.
    void UpdateUnitVisibility();
    // After the update, in the editor: the persons', vehicles' and open houses' overlays,
    // boxes around particle sources, stopping points and paths (paths also in a game with
    // "q4_showpaths" on).
    void DrawEditorOverlays();
    // Before the frame is drawn: the batched ground quads rebuilt, every game object's
    // render push and every liquid's shader time.
    void PrepareRender();
    // Corona checks: a queued light's corona fades out when the point 8 units in front of
    // it, towards the camera, lands on the screen. Processing checks every queued light
    // once and empties the queue; a light must not go while it is queued.
    void QueueCoronaCheck(VisLightSource_cl* light) { mCoronaChecks.Append(light); }
    int GetCoronaCheckCount() const { return mCoronaChecks.GetCount(); }
    void ProcessCoronaChecks();
    // The engine entities of the game objects in visible grid cells that the engine would
    // draw (a visible mask), appended to the collection; false when no cell is visible.
    bool CollectVisibleEntities(std::vector<VisBaseEntity_cl*>& collection);
    bool IsInUpdateList(const Actor* actor) const { return mUpdateList.Contains(actor); }
    int AddToSyncList(Actor* actor);
    int RemoveFromSyncList(Actor* actor);
    bool IsInSyncList(const Actor* actor) const { return mSyncList.Contains(actor); }
    int AddToActiveFireList(Actor* actor);
    int RemoveFromActiveFireList(Actor* actor);
    bool IsInActiveFireList(const Actor* actor) const { return mActiveFireObjects.Contains(actor); }

    // After a map or save game is read into a game: every decal in the grid takes the
    // decals within 500 units into its visibility box, and they join its visibility object,
    // so that neighbouring decals are culled together.
    void MergeDecalBounds();

    // ---- ambient sound ----
    // Forgets the ambient sounds and the grid's sound masks, then gives every shown
    // ambient polygon its sound (found or added) and marks its cells with the sound's bit.
    void RebuildAmbientSounds();
    // The scene's ambient sound set (null only when it could not be made).
    EAmbientSounds* GetAmbientSounds() const { return mAmbientSounds.get(); }
    // Takes every ambient polygon's cells out of the grid's sound masks, then rebuilds.
    void RefreshAmbientSounds();
    // Silences the world before a load or at the end of a game: the ambient sounds
    // stopped, forgotten and their samples released, the grid's sound masks cleared,
    // every sample of the sound layer released, the music stopped and the listener's
    // settings committed at once.
    void StopAllSounds();

    // Whether the scene runs inside the editor (removal then keeps actors alive).
    static void SetEditorRunning(bool running);
    static bool IsEditorRunning();

    // ---- selection and unit groups ----
    static constexpr int kPlayerCount = 4;
    static constexpr int kGroupCount = 6;
    using Selection = BLList<EGenericObject*>;
    // A player's selected game objects in the order they were selected; GetSelection is
    // the current player's (the game's, 0 without a game). Null for a bad index.
    Selection* GetPlayerSelection(int player);
    Selection* GetSelection();
    // Takes the object out of the player's list and tells it; false when it was not in.
    bool DeselectForPlayer(int player, EGenericObject* object);
    bool Deselect(EGenericObject* object);
    void DeselectForAllPlayers(EGenericObject* object);
    // Deselects every object of the player's list. The editor records the step for undo
    // once it has an undo history.
    void DeselectAllForPlayer(int player, bool withUndo);
    void DeselectAll(bool withUndo);
    // Selects the object for the player and appends it to the player's list. False when
    // the object is null, already selected by the player, in a game not a selectable
    // squad unit (persons and vehicles only; hidden, specially flagged or wrecked units
    // refused), or vetoed by the running mission. withVoice lets the unit acknowledge
    // when the player is the local one.
    bool SelectForPlayer(int player, EGenericObject* object, bool withVoice);
    bool Select(EGenericObject* object, bool withVoice);
    // Selects the shown game objects in front of the main view whose position lies in
    // the screen rectangle (pixels, any corner order) or whose box edges cross its sides.
    // True when one of them was selected already before the call.
    bool SelectInRectangle(float x1, float y1, float x2, float y2);
    // When the current player's selection holds an own squad unit, everything else is
    // deselected.
    void KeepOnlyOwnSquadUnits();
    bool IsOwnSquadUnit(EGenericObject* object);
    // A client tells the host its player's selection once it changed (before a command).
    void SendSelectionIfChanged();
    // True while clicks into the world are to be ignored: a paused game (unless the game
    // keeps input during the pause), a mission cut-scene, or, in the editor, while the
    // editor holds input blocks.
    bool IsWorldInputBlocked() const;
    // The editor's count of open input blocks (dialogs, drags); 0 until the editor sets it.
    static void SetEditorInputBlockCount(int count);
    static int GetEditorInputBlockCount();
    // Unit groups 0..5 of actor identifiers; other numbers do nothing (IsGroupEmpty
    // answers true for them).
    void StoreGroup(int group);
    // Selects the group's units that still exist instead of the current selection; the
    // second recall of the same group in a row (left Alt not held) centres the camera on
    // its first unit inside the map bounds.
    void RecallGroup(int group);
    void ClearGroup(int group);
    void AddToGroup(Actor* actor, int group);
    bool RemoveFromGroup(Actor* actor, int group);
    bool IsInGroup(Actor* actor, int group) const;
    bool IsGroupEmpty(int group) const;
    bool GroupHasMembers(int group) const { return !IsGroupEmpty(group); }
    void RemoveFromAllGroups(int32_t id);
    const std::vector<int32_t>& GetGroup(int group) const { return mGroups[group]; }

    // ---- scene clock ----
    void SetTimeOfDay(int hours, int minutes, int seconds);
    void SetTimeOfDayTarget(int hours, int minutes, int seconds);
    void AdvanceTimeOfDay(float frameTime);
    // Once per game tick: every spawn point in identifier order.
    void UpdateSpawnPoints();
    void UpdateSunFromTime();
    const ETimeOfDay& GetTimeOfDay() const { return mTimeOfDay; }
    // Game-clock seconds per simulated second.
    int32_t GetTimeSpeed() const { return mTimeSpeed; }
    void SetTimeSpeed(int32_t speed) { mTimeSpeed = speed; }

    // The scene's console commands ("sceneinfo", "wipescene", "settime", "idinfo",
    // "liquidfactor", "transto", "serto", "serfrom") live beside it in sceneconsole.cpp;
    // the constructor's call keeps them in every program that has a scene.
    static void LinkConsoleCommands();

    // ---- camera moves and flights ----
    ECameraMove* AddCameraMove(const VisVector_cl& position, const VisVector_cl& rotation, float duration,
                               bool easeOut, bool easeIn);
    void StartNamedCameraMove(const char* name, float duration, bool easeOut, bool easeIn);
    void JumpToCameraLocation(const char* name);
    ECameraMove* AddCameraLocation(const char* name, const VisVector_cl& position,
                                   const VisVector_cl& rotation);
    bool RemoveCameraLocation(const char* name);
    ECameraMove* FindCameraLocation(const char* name) const;
    void ClearCameraMoves();
    // Answers how many locations the course passes through.
    int StartCameraPath(const char* baseName, float targetSpeed, float startSpeed);
    // The per-frame driver; frameTime is the application's frame time.
    void UpdateCameraMoves(float frameTime);
    void MarkCameraChanged();
    bool IsCameraFlightRunning() const;
    // A queued camera move plays or waits.
    bool IsCameraMoveRunning() const { return mCurrentCameraMove != nullptr || !mCameraMoves.IsEmpty(); }
    // After a mission's camera move or flight: the historic fire fighters and historic
    // engines that asked for the camera (their camera and breakdown marks) get their done
    // marks and lose their commands and actions (defined with the vehicles,
    // Game/vehicles/historicflightend.cpp).
    void MarkFinishedPersonsAndVehicles();

    // ---- traffic lights ----
    // A group of traffic lights switching in turn: the member lights by their key
    // (position in the cycle) and the position now on.
    struct TrafficLightGroup {
        int32_t mPosition = 0;
        std::vector<std::pair<int32_t, int32_t>> mMembers; // key, object identifier
    };
    BLMapTree<int32_t, TrafficLightGroup*> mTrafficLightGroups;

    // ---- blood spots ----
    // Takes the spot; the scene keeps every laid spot until it is emptied.
    void AddBloodspot(std::unique_ptr<EBloodSpot> spot);
    std::vector<std::unique_ptr<EBloodSpot>> mBloodSpots;
    // Footprints and skid marks; the scene keeps every laid print until it is emptied.
    void AddPrint(std::unique_ptr<EPrint> print);
    std::vector<std::unique_ptr<EPrint>> mPrints;

    // ---- fire-drone scans ----
    // The scan overlays of the fire drones, run every frame. Their drones' controllers
    // own them and register them here; the scene only lets go of them when emptied.
    // Adding one that is in the list already, or removing one that is not, does nothing.
    void AddDroneScan(DroneScanEffect* scan);
    void RemoveDroneScan(DroneScanEffect* scan);
    std::vector<DroneScanEffect*> mDroneScans;

    // ---- water stream ----
    // The speed factor of the water for a movement direction: the map's current
    // (mCurrentDirection and its two factors, GetCurrentSpeedFactor), which divers and
    // boats feel.
    float GetStreamFactor(const VisVector_cl& direction) const { return GetCurrentSpeedFactor(direction); }

    // ---- tables of the Specs folder ----
    void LoadMaterials();
    bool SaveMaterials();
    EMaterial* AddMaterial(const char* name);
    void RemoveMaterial(const char* name);
    bool InsertMaterial(EMaterial* material);
    void RekeyMaterial(EMaterial* material);
    EMaterial* FindMaterial(const char* name) const;
    void LoadAnimationInfos();
    bool SaveAnimationInfos();
    EAnimationInfo* FindAnimationInfo(const char* name) const;
    void LoadMissionInfos();
    bool SaveMissionInfos();
    const EMissionPlace* FindMissionPlace(int index) const;

    // ---- map settings ----
    void SetTerrainSpecularExponent(float value);
    void SetTerrainSpecularMultiplier(float value);
    void SetSaturation(float value);
    void SetContrast(float value);
    void SetBrightness(float value);
    void SetBloomActive(bool value);
    void SetGlowBias(float value);
    void SetGlowExponent(float value);
    void SetGlowScale(float value);
    void SetGlowBlurOffset(float value);
    void SetSunIntensity(float value);
    // Hands the sun intensity, the glow and the tone mapping to the renderer (after a
    // map or save game is read; the setters do it at once in the editor).
    void ApplyRenderSettings() const;
    void SetAmbientGradient(const char* name);
    void SetSunGradient(const char* name);
    void SetFloorFile(const char16_t* name);
    // The editor's floor file load: the scene keeps the name (written with the map) and
    // the terrain loads it. A file the terrain cannot read leaves the map on the floor
    // it had, under that floor's name, and answers false.
    bool LoadFloor(const BLWString& name);
    void ApplyHeightsToTerrain();
    // The same after the editor changed the grid rectangle (x, y, w, h) alone.
    void RefreshTerrainHeights(int x, int y, int w, int h);
    bool GetTerrainTileBounds(ETerrainBounds& out) const;

    EMessagePool* AddMessagePool(const char* name);
    void RemoveMessagePool(const char* name);
    bool RenameMessagePool(const char* oldName, const char* newName);
    EMessagePool* FindMessagePool(const char* name) const;
    void AddMessageToPool(const char* pool, const BLWString& text);
    void RemoveMessageFromPool(const char* pool, const BLWString& text);
    void ReplaceMessageInPool(const char* pool, const BLWString& oldText, const BLWString& newText);
    // The same on a pool itself (the message editor's, which may hold pools of equal names).
    EMessagePool* CreateMessagePool(const char* name) { return AddMessagePool(name); }
    void DeleteMessagePool(EMessagePool* pool);
    void RenameMessagePool(EMessagePool* pool, const char* name);
    void AddMessage(EMessagePool* pool, const BLWString& text);
    void RemoveMessage(EMessagePool* pool, const BLWString& text);
    void ReplaceMessage(EMessagePool* pool, const BLWString& oldText, const BLWString& newText);
    // Persons on the default pool talk from this one; its name is stored with the map.
    void SetDefaultMessagePool(const EMessagePool* pool);

    // The route of a path type (0 land, 1 sea, 2 air) on the overview picture, replaced.
    void SetMapWaypoints(int type, const std::vector<VisVector_cl>& points) {
        if (type >= 0 && type < 3) mMapWaypoints[type] = points;
    }

    EVoiceLocation* AddVoiceLocation(const char* name, const VisVector_cl& position, int index);
    void RemoveVoiceLocation(const char* name);
    EVoiceLocation* FindVoiceLocation(const char* name) const;
    EVoiceLocation* FindVoiceLocationByIndex(int index) const;
    bool GetVoiceCellCenter(int column, int row, VisVector_cl& out);
    // The voice grid's mesh and cell records made again from the grid's parameters (after a
    // map or save game is read, and by the voice location editor after each change).
    void BuildVoiceGrid();

    EEntryExitPoint* AddEntryExitPoint(const EEntryExitPoint& point);
    EEntryExitPoint* FindEntryExitPoint(int key, int value);
    EEntryExitPoint* FindNearestExitPoint(int key, const VisVector_cl& position);

    float GetCurrentSpeedFactor(const VisVector_cl& direction) const;

    ESceneGrid& GetGrid() { return *mGrid; }
    ETerrain* GetTerrain() const { return mTerrain.get(); }
    ESceneCamera* GetCamera() const { return mCamera; }

    // ---- members ----
    ActorMap mActors;
    ActorMap mDecals;
    ActorMap mGameObjects;
    // The game objects of mGameObjects by identifier, for FindObject; filed and unfiled
    // together with it.
    EObjectIndex mObjectIndex;
    ActorMap mObjects;
    ActorMap mVehicles;
    ActorMap mSquadVehicles;
    ActorMap mPersons;
    ActorMap mHouses;
    ActorMap mOpenHouses;
    ActorMap mLiquids;
    ActorMap mDetailPolygons;
    ActorMap mAmbientPolygons;
    ActorMap mVirtualObjects;
    ActorMap mFireObjects;
    ActorMap mPaths;
    ActorMap mForceFields;
    ActorMap mForceVolumes;
    ActorMap mTriggers;
    ActorMap mStreets;
    ActorMap mSpawnPoints;
    ActorMap mWaitingPoints;
    BLMapTree<int32_t, EFireHose*> mHoses;
    // Scorch marks of burnt-down objects, in the order they were made.
    std::vector<std::unique_ptr<EDirtSpot>> mDirtspots;
    BLMapTree<BLString, EMaterial*> mMaterials;
    std::unique_ptr<ESceneGrid> mGrid;
    Selection mSelections[kPlayerCount];
    bool mSelectionChanged = false;
    BLMapTree<BLString, ECameraMove*> mCameraLocations;
    BLMapTree<BLString, EMessagePool*> mMessagePools;
    // The pool persons that use the default pool talk from.
    BLString mDefaultMessagePool;
    ActorMap mBridgeInstallPoints;
    ActorMap mStoppingPoints;
    int32_t mScoring[26] = {};
    ActorMap mStartEntryPoints;
    ECameraMove* mCurrentCameraMove = nullptr;
    BLList<ECameraMove*> mCameraMoves;
    ECameraMoveState mCameraMoveState;
    BLString mMapName{"Default"};
    BLList<VisLightSource_cl*> mCoronaChecks;
    EFixedActorList mUpdateList;
    ActorMap mNetCopies;
    // Actors whose state the multiplayer server watches.
    EFixedActorList mSyncList;
    EFixedActorList mActiveFireObjects;
    std::unique_ptr<ERouterPath> mCameraPath;
    std::unique_ptr<ERouterPath> mCameraTargetPath;
    float mCameraCurveLimit = 4000.0f;
    ECameraFlight mCameraFlight;
    int32_t mNextActorID = 0;
    std::unique_ptr<EPolygon> mMapOuterBoundaries;
    std::unique_ptr<EPolygon> mMapInnerBoundaries;
    std::vector<EEntryExitPoint> mEntryExitPoints;
    std::vector<VisVector_cl> mMapWaypoints[3];
    float mMapBase[2] = {219.0f, 70.0f};
    float mMapTarget[2] = {0.0f, 0.0f};
    BLString mMapTargetName;
    ESceneCamera* mCamera = nullptr;
    bool mMapBoundsEnabled = false;
    bool mCameraLimitEnabled = false;
    std::vector<VisVector_cl> mCameraLimitPolygon;
    VisVector_cl mCameraStartPos{0, 0, 1800, 1};
    VisVector_cl mCameraStartRot{90, 50, 0, 1};
    BLMapTree<BLString, EAnimationInfo*> mAnimationInfos;
    ETimeOfDay mCatchUpTime;
    bool mTimeHeld = false;
    ETimeOfDay mTimeOfDay;
    float mTimeFraction = 0.0f;
    int32_t mTimeSpeed = 1;
    BLString mFloorFile;
    std::unique_ptr<ETerrain> mTerrain;
    float mTerrainSpecularExponent = 0.0f;
    float mTerrainSpecularMultiplier = 0.1f;
    float mBrightness = 0.0f;
    float mContrast = 1.4f;
    float mSaturation = 0.8f;
    float mSunIntensity = 1.0f;
    bool mBloomActive = false;
    float mGlowBias = 0.05f;
    float mGlowExponent = 1.5f;
    float mGlowScale = 0.333f;
    float mGlowBlurOffset = 0.0f;
    BLString mAmbientGradient;
    BLString mSunGradient;
    int32_t mHeightFieldWidth = kHeightFieldSize;
    int32_t mHeightFieldHeight = kHeightFieldSize;
    std::unique_ptr<uint16_t[]> mHeights;
    bool mMakingNetCopy = false;
    bool mReadingMap = false;
    bool mClearing = false; // Clear is removing every actor
    bool mMakingNetCopyFx = false;
    std::vector<int32_t> mGroups[kGroupCount];
    int32_t mLastRecalledGroup = -1;
    VisVector_cl mCurrentDirection{1, 0, 0, 1};
    float mCurrentMinFactor = 1.0f;
    float mCurrentMaxFactor = 1.0f;
    BLMapTree<int32_t, EMissionPlace*> mMissionInfos;
    int32_t mNextVehicleNumber = 1;
    std::vector<std::vector<int32_t>> mFreeVehicleNumbers;
    VisVector_cl mVoiceGridOrigin{0, 0, 0, 1};
    float mVoiceCellSize = 1200.0f;
    int32_t mVoiceGridWidth = 26;
    int32_t mVoiceGridHeight = 26;
    BLMapTree<BLString, EVoiceLocation*> mVoiceLocations;
    bool mMapMark = false;
    // The voice grid's overlay, hidden until the voice location editor shows it.
    std::unique_ptr<EVoiceGrid> mVoiceGrid;
    // Weather layers, made with the scene in this order and deleted first with it.
    std::unique_ptr<EWeatherRain> mRain;
    std::unique_ptr<EWeatherHail> mHail;
    std::unique_ptr<EWeatherMeteor> mMeteor;
    std::unique_ptr<EWeatherSnow> mSnow;
    std::unique_ptr<EWeatherFog> mFog;
    std::unique_ptr<EWeatherDust> mStorm;
    std::unique_ptr<EWeatherLightning> mFlash;
    std::unique_ptr<EWeatherWind> mWind;
    // Null until a person aims.
    std::unique_ptr<ECrosshair> mCrosshair;
    // Deletes the crosshair and makes a new one, which it answers.
    ECrosshair* CreateCrosshair();
    // The game time at which the historic fire fighters' endangered hint was last shown
    // (0 never): the hint comes once per game-time stamp, whichever person asks.
    float mHistoricHintTime = 0.0f;
    // The sun and the object lights' brightness, set from the clock.
    std::unique_ptr<EDaylight> mSun;
    std::unique_ptr<EQuadBatcher> mQuadBatcher;
    std::unique_ptr<EAmbientSounds> mAmbientSounds;
    // The weather's drawing component, made on renderer node 0 when the scene is built
    // (held by reference, removed from its node with the scene). Null without a node.
    EWeatherComponent* mWeather = nullptr;
    // The engine profiler's elements of the scene's own work, in this order: weather
    // effects, light source updates, depth-buffer readbacks, grid visibility update,
    // ambient sound update, scene effects update.
    static constexpr int kProfilingElementCount = 6;
    static constexpr const char* kProfilingGroup = "Sirenwork 3";
    int mProfilingIds[kProfilingElementCount] = {};

private:
    static Actor* Lookup(const ActorMap& map, int32_t id);
    Actor* FindByNarrowName(ActorMap& map, const char* name);
    // Where the actor's kind is filed; null for type 1 and unknown values (game
    // objects also go to mGameObjects, vehicles to mSquadVehicles).
    ActorMap* GetKindMap(uint32_t type);
    void FileActor(Actor* actor, bool squadVehicles);
    void UnfileGameObject(Actor* actor);
    // Static game objects (no children, lights, name, animations...) leave the update list.
    void ApplyStaticMark(Actor* actor);
    void ApplyIdRules(Actor* actor, bool raiseId);
    void DeleteSpecTables();
    void ReadCameraPose(VisVector_cl& position, VisVector_cl& rotation) const;
    void WriteCameraPose(const VisVector_cl& position, const VisVector_cl& rotation);
    void UpdateCameraFlight(float frameTime);
    void ApplyToneMapping() const;
    void ApplyGlow() const;
    bool mOwnsCamera = false;
    // The update's own clocks: the last autosave (engine seconds), the scene time last
    // sent to the clients, the game timer at the last object update, and whether the
    // first update (which sets the sun) has run.
    bool mAutosaveStarted = false;
    float mAutosaveTime = 0.0f;
    ETimeOfDay mTimeSent{0, 0, 0};
    bool mFrameTimerStarted = false;
    uint32_t mLastFrameMs = 0;
    bool mFirstUpdate = true;
};

// The process-wide scene; null before the game has made it. GameInit makes it once
// (SetScene(new EScene)) and the shut-down deletes it.
EScene* GetScene();
void SetScene(EScene* scene);

// True for the five game-object types (2, 4, 8, 16, 8192).
constexpr bool IsGameObjectType(uint32_t type) {
    return type == 2 || type == 4 || type == 8 || type == 16 || type == 8192;
}
