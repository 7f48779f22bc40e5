// The facade's map elements by name: triggers, waiting points and liquids; landing
// stages and the fires.

#include "Game/effects/EFireObject.h"
#include "Game/scene/scene.h"
#include "Game/shapes/trigger.h"
#include "Game/shapes/waitingpoint.h"
#include "Game/state/Game.h"
#include "Game/world/liquid.h"
#include "re_dodeziz/console/console.h"

#include <vector>

namespace {

// The actors of the map with the name (case ignored), in identifier order.
std::vector<Actor*> GameFacadeWorldNamed(EScene::ActorMap& map, const char* name) {
    // A null name leaves the list empty, so the three switching helpers below change nothing and
    // answer false.
    std::vector<Actor*> found;
    if (!name) return found;
    const BLWString wanted(name);
    // The walk does not stop at the first hit: names need not be unique, and a switch by name
    // reaches all actors that share it.
    for (auto* n = map.First(); n; n = map.Next(n))
        if (Actor* actor = n->GetValue(); actor && actor->GetName().Compare(wanted.GetText()) == 0)
            found.push_back(actor);
    return found;
}

// The answer tells whether a trigger of that name exists, not whether its state changed: enabling
// one that is already active still gives true.
bool GameFacadeWorldSwitchTriggers(const char* name, bool on) {
    EScene* scene = GetScene();
    if (!scene) return false;
    const std::vector<Actor*> triggers = GameFacadeWorldNamed(scene->mTriggers, name);
    // The cast has no type test before it, so it relies on this map holding nothing but triggers.
    for (Actor* actor : triggers) static_cast<ETrigger*>(actor)->mActive = on;
    return !triggers.empty();
}

bool GameFacadeWorldSwitchWaitingPoints(const char* name, bool on) {
    EScene* scene = GetScene();
    if (!scene) return false;
    // The points are collected before one is switched, so the map is no longer being walked when
    // SetEnabled runs.
    const std::vector<Actor*> points = GameFacadeWorldNamed(scene->mWaitingPoints, name);
    for (Actor* actor : points) {
        // Switching off lets the units waiting there go.
        static_cast<EWaitingPoint*>(actor)->SetEnabled(on);
        // Printed once per matching point, so three points of one name give three lines. The name
        // cannot be null here, as a null name finds no points.
        ConPrintAndLog(on ? "WaitingPoint %s activated" : "WaitingPoint %s deactivated", name);
    }
    return !points.empty();
}

bool GameFacadeWorldShowLiquids(const char* name, bool shown) {
    EScene* scene = GetScene();
    if (!scene) return false;
    const std::vector<Actor*> liquids = GameFacadeWorldNamed(scene->mLiquids, name);
    for (Actor* actor : liquids) static_cast<ELiquid*>(actor)->SetVisible(shown);
    return !liquids.empty();
}

} // namespace

bool Game::EnableTrigger(const char* name) {
    return GameFacadeWorldSwitchTriggers(name, true);
}

bool Game::DisableTrigger(const char* name) {
    return GameFacadeWorldSwitchTriggers(name, false);
}

bool Game::ActivateWaitingPoint(const char* name) {
    return GameFacadeWorldSwitchWaitingPoints(name, true);
}

bool Game::DeactivateWaitingPoint(const char* name) {
    return GameFacadeWorldSwitchWaitingPoints(name, false);
}

bool Game::HasLandingStage(bool tfmb) {
    EScene* scene = GetScene();
    if (!scene) return false;
    const int kind = tfmb ? EWaitingPoint::kLargeLandingStage : EWaitingPoint::kSmallLandingStage;
    // Searches by kind instead of name and stops at the first match. A disabled point does not
    // count, so DeactivateWaitingPoint on the only stage of a kind turns the answer to false.
    for (auto* n = scene->mWaitingPoints.First(); n; n = scene->mWaitingPoints.Next(n)) {
        auto* point = static_cast<EWaitingPoint*>(n->GetValue());
        if (point && point->mEnabled && point->mKind == kind) return true;
    }
    return false;
}

bool Game::HideLiquid(const char* name) {
    return GameFacadeWorldShowLiquids(name, false);
}

bool Game::ShowLiquid(const char* name) {
    return GameFacadeWorldShowLiquids(name, true);
}

void Game::ExtinguishAllFires() {
    EScene* scene = GetScene();
    if (!scene) return;
    // Putting a fire out may change the lists: the objects first.
    std::vector<EFireObject*> fires;
    // The type is tested before the cast, so an entry that is null or of another type is passed
    // over.
    for (auto* n = scene->mFireObjects.First(); n; n = scene->mFireObjects.Next(n))
        if (Actor* actor = n->GetValue(); actor && actor->GetType() == kActorFireObject)
            fires.push_back(static_cast<EFireObject*>(actor));
    for (EFireObject* fire : fires) fire->Extinguish();
}
