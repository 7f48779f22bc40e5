#pragma once
// The route finder: path searches over open ground and streets. For now only the
// registration of the scene's routable actors (game objects, streets, virtual objects),
// which it remembers; searches, obstacles and street graphs come with the route finder.

#include <set>

class Actor;

class ERouteFinder {
public:
    // The one route finder, made on first use.
    static ERouteFinder& Get();

    // Game objects are marked as registered (EGenericObject::mInRouteFinder) while they
    // are; a save game keeps the mark, and the scene registers restored objects by it.
    void AddObject(Actor* object);
    void RemoveObject(Actor* object);
    // A registered object moved or turned: its obstacle shapes follow. Without obstacle
    // shapes there is nothing to move yet.
    void UpdateObject(Actor* /*object*/) {}
    void AddStreet(Actor* street, int /*mode*/) { mStreets.insert(street); }
    void RemoveStreet(Actor* street, int /*mode*/) { mStreets.erase(street); }
    void AddVirtualObject(Actor* object) { mVirtualObjects.insert(object); }
    void RemoveVirtualObject(Actor* object) { mVirtualObjects.erase(object); }

    bool IsObjectRegistered(const Actor* object) const {
        return mObjects.count(const_cast<Actor*>(object)) != 0;
    }
    bool IsStreetRegistered(const Actor* street) const {
        return mStreets.count(const_cast<Actor*>(street)) != 0;
    }
    bool IsVirtualObjectRegistered(const Actor* object) const {
        return mVirtualObjects.count(const_cast<Actor*>(object)) != 0;
    }
    void Reset() {
        mObjects.clear();
        mStreets.clear();
        mVirtualObjects.clear();
    }

private:
    std::set<Actor*> mObjects;
    std::set<Actor*> mStreets;
    std::set<Actor*> mVirtualObjects;
};
