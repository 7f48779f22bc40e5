#pragma once
// A spawn point (actor type 0x4000) brings the map to life: at random intervals it
// creates a person, vehicle or object from a weighted list of prototypes, at its own
// position or at the nearest node of its path, and sends the new object along that path.
// Missions switch spawn points on and off and hear of every object spawned; in freeplay
// the population limits throttle them.
//
// Map chunk (after the actor's): i32 version 259 | i32 kind | f32 interval | f32
// variation | u8 enabled | u8 on path | target and escape path names (wide; narrow up to
// 258) | position x, y, z | f32 radius | i32 count, per entry prototype path (wide;
// narrow up to 258) and f32 probability | from 257: f32 initial speed | from 258: i32
// civilian behaviour. Any version is read.

#include "Game/scene/actor.h"

#include <utility>
#include <vector>

class EPath;
class EPrototype;
class ESpawnPoint;

// What a spawn asks of the rooms above the map: the running mission's limits and terrain
// class, and the making of the new object, which persons and vehicles set up by their
// kind. The start-up installs them (Game/run/gamerooms.cpp); without a maker a spawn
// point makes nothing.
struct SpawnHooks {
    // The running free play's population limit holds spawns of the kind back.
    bool (*spawnLimited)(int kind) = nullptr;
    // The running mission's terrain class for the new object; false keeps the prototype's.
    bool (*spawnValue)(ESpawnPoint& point, EPrototype* prototype, int& terrainClass) = nullptr;
    // The running free play counts a spawn its point found blocked.
    void (*spawnBlocked)() = nullptr;
    // Makes the object of the prototype at the position, turned by the heading (raised
    // into its house when it spawns in one), sets it up for the point's paths and tells
    // the running mission. False when nothing was made.
    bool (*spawn)(ESpawnPoint& point, EPrototype* prototype, VisVector_cl position, float heading,
                  bool inHouse, bool classGiven, int terrainClass) = nullptr;
};
SpawnHooks& GetSpawnHooks();

class ESpawnPoint : public Actor {
public:
    static constexpr uint32_t kMapChunkVersion = 259;
    // The editor's names; the kind selects the freeplay population limit.
    enum SpawnType : int32_t { kPerson = 0, kVehicle = 1, kObject = 2 };

    ESpawnPoint();
    ~ESpawnPoint() override;

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    bool WriteMapChunk(BLFile* file) override;
    bool ReadMapChunk(BLFile* file) override;

    // Stores the switch; switching a disabled point on with restart makes the next tick
    // attempt a spawn. Returns the switch.
    bool SetActive(bool active, bool restart);
    // Placed on the floor.
    void SetPosition(const VisVector_cl& position);
    // Once per game tick: a spawn attempt unless the game is a passive one.
    void Update();
    void TrySpawn();
    // Finds the open house the point stands in, or the house a "firecheck" point watches;
    // once, and only in freeplay.
    void ResolveBuildingLinks();

    int32_t mSpawnType = kVehicle;
    float mInterval = 10.0f;
    float mIntervalVariation = 5.0f;
    float mTimer = 5.0f;
    std::vector<std::pair<EPrototype*, float>> mSpawnObjects;
    bool mEnabled = true;
    bool mSpawnOnPath = true;
    EPath* mTargetPath = nullptr;
    EPath* mEscapePath = nullptr;
    VisVector_cl mPosition{0, 0, 0, 1};
    float mRadius = 100.0f;
    float mInitialSpeed = 5.0f;
    int32_t mCivilianBehaviour = 0;
    bool mLinksResolved = false;
    int32_t mLinkedHouseId = 0;
    int32_t mFireCheckHouseId = 0;
    EPrototype* mLastSpawned = nullptr;

private:
    EPrototype* PickPrototype() const;
    // The prototype of that path, fetched and its model loaded; null (with the console
    // line) when it does not exist.
    EPrototype* FetchPrototype(const BLWString& path);
    bool ReadSpawnObjects(BLFile* file, uint32_t version);
    bool IsBlocked(EPrototype* prototype, VisVector_cl& position, float& heading, int terrainClass,
                   const VisVector_cl* nextPoint);
};
