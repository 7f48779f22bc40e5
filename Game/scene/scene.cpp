#include "Game/scene/scene.h"

#include "re_dodeziz/console/console.h"

namespace {
EScene* gScene = nullptr;
} // namespace

EScene* GetScene() {
    return gScene;
}

void SetScene(EScene* scene) {
    gScene = scene;
}

EFixedActorList::EFixedActorList() : mActors(std::make_unique<Actor*[]>(kCapacity)) {}

EFixedActorList::~EFixedActorList() = default;

bool EFixedActorList::Add(Actor* actor) {
    if (!actor || Contains(actor)) return false;
    if (mCount >= kCapacity) {
        ConPrintAndLog("!Actor list full (%i entries)", kCapacity);
        return false;
    }
    mActors[mCount++] = actor;
    return true;
}

bool EFixedActorList::Remove(Actor* actor) {
    for (int i = 0; i < mCount; ++i) {
        if (mActors[i] == actor) {
            mActors[i] = mActors[--mCount];
            return true;
        }
    }
    return false;
}

bool EFixedActorList::Contains(const Actor* actor) const {
    for (int i = 0; i < mCount; ++i)
        if (mActors[i] == actor) return true;
    return false;
}
