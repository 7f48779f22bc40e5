/*
 * Turns the plain records of a manifest into live actors in a scene. Build walks the manifest's
 * lists in a fixed order, and the actors it makes pass through File, which gives them an id, a
 * name, a place in the scene and an entry in the name table. The settings of each kind are added
 * after that, and Get later finds an actor by its manifest name. Cameras and weather go straight
 * to the scene and get no entry. Tests can also call File, Vehicle or Person directly to add
 * single actors.
 */
#pragma once
// Builds a mission's map content from its manifest in code, as the media generator's map
// would hold it, without models: vehicles of their type codes, civilians (the injured
// lying at half their life), paths, named areas, camera locations and the start weather.

#include "Game/objects/EHouse.h"
#include "Game/objects/EObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleInfo.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/scene/weatherlayers.h"
#include "Game/shapes/path.h"
#include "Game/shapes/startentrypoint.h"
#include "Game/shapes/trigger.h"
#include "Game/shapes/virtualobject.h"
#include "Game/shapes/waitingpoint.h"
#include "Game/vehicles/EVehicle.h"
#include "tools/mediagen/missionmanifest.h"

#include <map>
#include <memory>
#include <string>

namespace missiontest {

class ManifestScene {
public:
    explicit ManifestScene(EScene& scene) : mScene(scene) {}

    // Takes a newly created actor and returns the same pointer, so callers can go on setting
    // fields of the concrete type. The actor is handed to the scene and is not deleted here.
    template <class T>
    T* File(T* actor, const std::string& name, float x = 0.0f, float y = 0.0f) {
        actor->mID = mNextId++;
        actor->SetName(BLWString(name.c_str()));
        mScene.AddActor(actor, false);
        // Going through Actor first lets one template test any type at run time, including those
        // that are not generic objects.
        if (auto* object = dynamic_cast<EGenericObject*>(static_cast<Actor*>(actor))) {
            object->SetPosition(x, y, 0.0f);
            object->mBoundsCentre = object->mPosition;
            // A small box on the ground, listed in the scene's grid, so that areas find it.
            object->mBoxMin = VisVector_cl(x - 20, y - 20, 0, 1);
            // At (100, 50) the box runs from (80, 30, 0) to (120, 70, 180). It is set before the
            // grid receives the object.
            object->mBoxMax = VisVector_cl(x + 20, y + 20, 180, 1);
            mScene.GetGrid().AddActor(object);
        } else {
            // Other actors get a box without extent at their point and are not put in the grid
            // here.
            actor->mBoxMin = actor->mBoxMax = VisVector_cl(x, y, 0, 1);
        }
        // Paths may share a person's name (a person's flight path): the person keeps it.
        mByName.emplace(name, actor);
        return actor;
    }
    EVehicle* Vehicle(const std::string& name, int type, float x = 0.0f, float y = 0.0f) {
        auto* v = File(new EVehicle(), name, x, y);
        v->SetVehicleType(type);
        v->SetPassengerCapacity(4, true);
        return v;
    }
    // Role 1 is a civilian, 2 a squad member.
    EPerson* Person(const std::string& name, int role, float x = 0.0f, float y = 0.0f) {
        auto* p = File(new EPerson(), name, x, y);
        p->mRole = std::make_unique<PersonRoleInfo>(p, role);
        return p;
    }

    void Build(const mediagen::MissionManifest& m) {
        for (const mediagen::ManifestActor& a : m.actors) {
            if (a.kind == mediagen::ManifestActor::kVehicle) {
                EVehicle* v = Vehicle(a.name, a.type, a.x, a.y);
                // The vehicle itself is filed at its target position; the start point lies where
                // it comes from and is linked by id. The direction is the whole way, not a unit
                // vector: from (100, 0) to (400, 0) gives (300, 0).
                if (a.entering) {
                    auto* point =
                        File(new EStartEntryPoint(), std::string(a.name) + " start", a.fromX, a.fromY);
                    point->mPosition = VisVector_cl(a.fromX, a.fromY, 0, 1);
                    point->mDirection = VisVector_cl(a.x - a.fromX, a.y - a.fromY, 0, 1);
                    v->mStartEntryPointId = point->GetID();
                }
                // A vehicle with a person inside (flag 0x1 names him).
                if (a.encloses) {
                    v->mEnclosedPersonName = BLWString(a.encloses);
                    v->AddFlags(0x1);
                }
                if (a.waiting) {
                    v->mWaitForMission = true;
                    v->Hide();
                }
                if (a.standardPath) v->mStandardPath = BLWString(a.standardPath);
            } else if (a.kind == mediagen::ManifestActor::kPerson) {
                EPerson* p = Person(a.name, 1, a.x, a.y);
                // Buried persons count as injured too: with a maximum life of 100 they have 50.
                // Only the buried ones are hidden as well.
                if (a.injured || a.buried) {
                    p->mLifeState = EPerson::kInjured;
                    p->mLife = 0.5f * p->mMaxLife;
                }
                if (a.buried) p->AddFlags(EGenericObject::kFlagHidden);
            } else {
                // Any kind other than vehicle, person, house or open house becomes a plain
                // EObject.
                EGenericObject* o = nullptr;
                if (a.kind == mediagen::ManifestActor::kHouse)
                    o = File(new EHouse(), a.name, a.x, a.y);
                else if (a.kind == mediagen::ManifestActor::kOpenHouse)
                    o = File(new EOpenHouse(), a.name, a.x, a.y);
                else
                    o = File(new EObject(), a.name, a.x, a.y);
                // Here an enclosed person is marked by flag 0x800 and a separate bool, whereas
                // vehicles use flag 0x1 alone.
                if (a.encloses) {
                    o->mEnclosedPersonName = BLWString(a.encloses);
                    o->mHasEnclosedPerson = true;
                    o->AddFlags(0x800);
                }
            }
        }
        // Paths must follow the actors, because the name table keeps the first holder of a name.
        // Filed earlier, a path would take a person's name, and Get<EPerson> would return null for
        // it.
        for (const mediagen::ManifestPath& p : m.paths) {
            auto* path = File(new EPath(), p.name);
            EPolygon points;
            for (const auto& [x, y] : p.points) points.AddPoint(x, y, 0, false);
            path->SetPoints(points);
            // Refresh runs once the points are in place, so it works on the new course.
            path->Refresh(true);
            path->mTravelSpeed = p.speed;
        }
        for (const mediagen::ManifestArea& a : m.areas) {
            auto* area = File(new EVirtualObject(), a.name, a.x, a.y);
            EPolygon square;
            // The corners go round the square in order: centre (100, 50) with half 20 gives (80,
            // 30), (120, 30), (120, 70), (80, 70).
            for (auto [dx, dy] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}})
                square.AddPoint(a.x + dx * a.half, a.y + dy * a.half, 0, false);
            area->SetPoints(square);
            // Replaces the box File set with one that covers the whole square.
            area->mBoxMin = VisVector_cl(a.x - a.half, a.y - a.half, 0, 1);
            area->mBoxMax = VisVector_cl(a.x + a.half, a.y + a.half, 0, 1);
        }
        for (const mediagen::ManifestArea& t : m.triggers) {
            auto* trigger = File(new ETrigger(), t.name, t.x, t.y);
            EPolygon square;
            for (auto [dx, dy] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}})
                square.AddPoint(t.x + dx * t.half, t.y + dy * t.half, 0, false);
            trigger->SetPoints(square);
            // Objects, vehicles and persons are all enabled for the trigger.
            trigger->mFlags = ETrigger::kObjects | ETrigger::kVehicles | ETrigger::kPersons;
            trigger->mTriggerMode = ETrigger::kAlways;
        }
        for (const mediagen::ManifestWaitingPoint& w : m.waitingPoints) {
            auto* point = File(new EWaitingPoint(), w.name, w.x, w.y);
            point->mCenter = VisVector_cl(w.x, w.y, 0, 1);
            point->mRadius = w.radius;
            point->mDirection = VisVector_cl(w.dirX, w.dirY, 0, 1);
        }
        // The second vector carries angles, yaw in x and pitch in y, not a direction.
        for (const mediagen::ManifestCamera& c : m.cameras)
            mScene.AddCameraLocation(c.name, VisVector_cl(c.x, c.y, c.z, 1),
                                     VisVector_cl(c.yaw, c.pitch, 0, 1));
        // A scene may lack any of these layers; the manifest's value for a missing one is then
        // dropped.
        if (mScene.mRain) mScene.mRain->SetIntensity(m.rain);
        if (mScene.mStorm) mScene.mStorm->SetIntensity(m.dust);
        if (mScene.mFlash) mScene.mFlash->SetFrequency(m.lightning);
    }

    // Null means either that the name is unknown or that its actor is not a T. The table holds
    // plain pointers and is not told when an actor is deleted, so ask only for actors that still
    // exist.
    template <class T = EGenericObject>
    T* Get(const std::string& name) const {
        auto found = mByName.find(name);
        return found == mByName.end() ? nullptr : dynamic_cast<T*>(found->second);
    }
    // The id the next filed actor will get: 103 after three calls of File.
    int32_t NextId() const { return mNextId; }

private:
    // Held by reference, so the scene must outlive this object.
    EScene& mScene;
    int32_t mNextId = 100;
    std::map<std::string, Actor*> mByName;
};

} // namespace missiontest
