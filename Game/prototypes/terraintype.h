#pragma once
// A terrain type: how well each kind of mover gets along on a kind of ground, as one
// factor per terrain class (above 0: passable at that speed factor; 0 or below: blocked).
// Areas and prototypes name a type; only the name is ever stored.

#include "re_dodeziz/string.h"

class ETerrainType {
public:
    // Terrain classes: indices into the factors.
    enum Class {
        kAnything = 0,
        kCar = 1,
        kTruck = 2,
        kOffroad = 3,
        kTrack = 4,
        kBoat = 5,
        kShip = 6,
        kDiver = 7,
        kAirplane = 8,
        kCivilian = 9,
        kSquad = 10,
        kHeliLanding = 12,
        kAnimal = 13,
        kVirtualFloor = 14,
        kTraffic = 15,
        kShootable = 16,
        kSeeThrough = 17,
        kForceStreet = 18,
        kClassCount = 19,
    };

    ETerrainType() = default;
    explicit ETerrainType(const char* name) : mName(name) {}
    virtual ~ETerrainType() = default;
    ETerrainType(const ETerrainType&) = default;
    ETerrainType& operator=(const ETerrainType&) = default;

    const BLString& GetName() const { return mName; }
    // 0 for an index outside the classes.
    float GetFactor(int terrainClass) const {
        return terrainClass >= 0 && terrainClass < kClassCount ? mFactors[terrainClass] : 0.0f;
    }
    void SetFactor(int terrainClass, float factor) {
        if (terrainClass >= 0 && terrainClass < kClassCount && terrainClass != 11)
            mFactors[terrainClass] = factor;
    }

    BLString mName{"Unnamed"};
    float mFactors[kClassCount] = {};
};
