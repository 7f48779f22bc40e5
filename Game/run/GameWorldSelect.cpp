// Selecting units with a click on the world: the pick ray through the pixel finds the
// unit's model; persons are slim, so a click on the ground beside one still takes the
// nearest unit standing within a short reach of that ground point.

#include "Game/objects/EGenericObject.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "re_dodeziz/enginehelpers.h"

#include <cmath>

namespace {

// How far beside a unit's own radius a click on the ground still means the unit.
constexpr float kGameWorldSelectReach = 60.0f;

bool GameWorldSelectIsUnit(const EGenericObject* object, int player, bool shared) {
    if (!object || object->mHidden || !object->mIsSquadUnit) return false;
    if (object->GetType() != kActorPerson && object->GetType() != kActorVehicle) return false;
    // In a shared game only the player's own units answer the click.
    return !shared || object->mOwnerPlayer == player;
}

} // namespace

EGenericObject* Game::FindUnitAtScreenPoint(float x, float y) const {
    EScene* scene = GetScene();
    if (!scene) return nullptr;
    const int player = GetCurrentPlayerIndex();
    const bool shared = IsMultiplayerType(mSessionType);
    VisVector_cl start, end;
    ScreenToWorldRay(x, y, start, end);
    TraceHitRecord hit;
    if (TraceRay(start, end, TRACE_ENGINE, hit) && hit.object) {
        EGenericObject* object = scene->FindObjectByEntity(hit.object);
        if (GameWorldSelectIsUnit(object, player, shared)) return object;
    }
    VisVector_cl ground;
    if (!PickGroundPoint(x, y, ground)) return nullptr;
    EGenericObject* best = nullptr;
    float bestGap = kGameWorldSelectReach;
    for (const EScene::ActorMap* kind : {&scene->mPersons, &scene->mVehicles})
        for (auto* node = kind->First(); node; node = kind->Next(node)) {
            auto* object = dynamic_cast<EGenericObject*>(node->GetValue());
            if (!GameWorldSelectIsUnit(object, player, shared)) continue;
            const float dx = object->mPosition.x - ground.x, dy = object->mPosition.y - ground.y;
            const float gap = std::sqrt(dx * dx + dy * dy) - object->GetRadius();
            if (gap < bestGap) {
                bestGap = gap;
                best = object;
            }
        }
    return best;
}

bool Game::SelectAtScreenPoint(float x, float y, bool add) {
    EScene* scene = GetScene();
    if (!scene) return false;
    const int player = GetCurrentPlayerIndex();
    EGenericObject* unit = FindUnitAtScreenPoint(x, y);
    if (!add) scene->DeselectAllForPlayer(player, false);
    bool selected = false;
    if (unit) {
        // A second click with `add` on a selected unit takes it out again.
        if (add && unit->IsSelectedBy(player))
            scene->DeselectForPlayer(player, unit);
        else
            selected = scene->SelectForPlayer(player, unit, true);
    }
    // A client's host learns the new selection with its next order.
    RefreshInterface();
    return selected;
}
