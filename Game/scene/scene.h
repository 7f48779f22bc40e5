#pragma once
// The one scene of the running map. For now only the list of actors that a
// multiplayer server watches for changes; the scene's own work completes the class.

#include <cstdint>
#include <memory>

class Actor;

// A fixed list of actor pointers: 16384 slots and a count; removal moves the last
// entry into the gap.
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
    void Clear() { mCount = 0; }

private:
    std::unique_ptr<Actor*[]> mActors;
    int mCount = 0;
};

class EScene {
public:
    // Actors whose state the multiplayer server watches.
    EFixedActorList mSyncList;
};

// The process-wide scene; null before the game has made it.
EScene* GetScene();
void SetScene(EScene* scene);
