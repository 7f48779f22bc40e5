#pragma once
// A list of game-object handles; filled from the scene's game objects.

#include "Game/facade/GameObject.h"
#include "Game/facade/HandleList.h"

struct GameObjectListTraits {
    static const EScene::ActorMap* Map(EScene& scene) { return &scene.mGameObjects; }
    static GameObject* Make(Actor* actor);
};

class GameObjectList : public HandleList<GameObject, GameObjectListTraits> {
public:
    using HandleList::HandleList;
    // The game objects the predicate takes, in identifier order (GameObjectLists.cpp).
    template <class Pred>
    void FillWhere(Pred&& take) {
        Fill(take);
    }

    // ---- queries (GameObjectLists.cpp); elements whose handle is invalid are skipped ----
    int CountBurning() const;
    // The burn state (a single bit, 1 unburnt) shares a bit with the mask.
    int CountWithBurnState(int mask) const;
    // A squad person or a vehicle that is not civil.
    bool HasSquadUnit() const;
    bool HasCivilian() const;
    // A squad person with "Arrest", "Aim", "ScoutHouse", "Negotiate" or "Shoot", or a
    // vehicle that is not civil of type code 14 to 18 or 300.
    bool HasPoliceUnit() const;
};
