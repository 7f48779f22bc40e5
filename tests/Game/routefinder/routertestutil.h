#pragma once
// Owners for the route finder's shape and grid tests: plain objects, houses, persons,
// vehicles and virtual objects with hand-made prototypes and terrain types, kept alive
// for the test. Identifiers are given in order from 1000 so that ordered sets repeat.

#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/terraintype.h"
#include "Game/shapes/virtualobject.h"
#include "Game/vehicles/EVehicle.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace routertest {

// A budget no search spends: the search runs to its end in one call.
inline constexpr int64_t kWholeSearch = int64_t(1) << 40;

class Owners {
public:
    // A terrain type with every factor f, then the (class, factor) pairs given.
    ETerrainType* Type(const char* name, float f, std::initializer_list<std::pair<int, float>> classes = {}) {
        auto type = std::make_unique<ETerrainType>(name);
        for (int c = 0; c < ETerrainType::kClassCount; ++c) type->SetFactor(c, f);
        for (const auto& [c, v] : classes) type->SetFactor(c, v);
        types.push_back(std::move(type));
        return types.back().get();
    }

    // A prototype whose terrain types by burn state are normal, half and full.
    EPrototype* Prototype(ETerrainType* normal, ETerrainType* half = nullptr, ETerrainType* full = nullptr) {
        prototypes.push_back(std::make_unique<EPrototype>(EPrototype::kObject, u"", u"test",
                                                          u"mod:Prototypes/test.q4p", EPrototype::New{}));
        EPrototype* p = prototypes.back().get();
        p->mTerrainTypes[0] = normal;
        p->mTerrainTypes[1] = half ? half : normal;
        p->mTerrainTypes[2] = full ? full : normal;
        return p;
    }

    template <typename T, typename... Args>
    T* Add(Args&&... args) {
        auto actor = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = actor.get();
        raw->mID = mNextID++;
        actors.push_back(std::move(actor));
        return raw;
    }

    // An object of the type bit, named "unnamed" unless said otherwise, standing at rest.
    EGenericObject* Object(uint32_t type, EPrototype* prototype, const char16_t* name = u"unnamed") {
        EGenericObject* o = Add<EGenericObject>(type);
        o->mPrototype = prototype;
        o->SetName(BLWString(name));
        o->mPhysicsActive = false;
        o->mPhysicsSettled = true;
        return o;
    }
    EPerson* Person(EPrototype* prototype, int terrainClass = ETerrainType::kSquad) {
        EPerson* p = Add<EPerson>();
        p->mPrototype = prototype;
        p->mTerrainClass = terrainClass;
        p->mPhysicsActive = false;
        p->mPhysicsSettled = true;
        return p;
    }
    EVehicle* Vehicle(EPrototype* prototype, int32_t code, int terrainClass = ETerrainType::kCar) {
        EVehicle* v = Add<EVehicle>();
        v->mPrototype = prototype;
        v->SetVehicleType(code);
        v->mTerrainClass = terrainClass;
        v->mPhysicsActive = false;
        v->mPhysicsSettled = true;
        return v;
    }
    // A polygon volume of the points (at their own z), its height and terrain type.
    EVirtualObject* Volume(std::initializer_list<VisVector_cl> points, float height, const ETerrainType& type,
                           const char16_t* name = u"area") {
        EVirtualObject* v = Add<EVirtualObject>();
        for (const VisVector_cl& p : points) v->mPolygon.AddPoint(p, false);
        v->mHeight = height;
        v->mTerrainType = type;
        v->SetName(BLWString(name));
        return v;
    }

    std::vector<std::unique_ptr<ETerrainType>> types;
    std::vector<std::unique_ptr<EPrototype>> prototypes;
    std::vector<std::unique_ptr<Actor>> actors;

private:
    int32_t mNextID = 1000;
};

// Rotation about z by degrees.
inline VisMatrix3x3_cl Yaw(float degrees) {
    const float r = degrees * 3.14159265358979f / 180.0f;
    return VisMatrix3x3_cl(std::cos(r), -std::sin(r), 0, std::sin(r), std::cos(r), 0, 0, 0, 1);
}

} // namespace routertest
