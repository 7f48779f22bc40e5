// Squad units seen through houses: each drawn frame every person and vehicle takes its
// step of the occlusion test (the game object tests its own box and picks the glow by
// its counter), as long as the test is switched on and the application has its
// occlusion queries.

#include "Game/scene/gameobjectbase.h"
#include "Game/scene/scene.h"
#include "Game/state/AppView.h"
#include "Game/state/GameState.h"
#include "Game/state/SessionType.h"
#include "re_dodeziz/variable.h"

namespace {

BLVariable gDoOcclusion("q4_doocclusion", true, 2);

// Set while some unit may carry the glow, so that switching the test off takes it away
// once instead of walking the units every frame.
bool gUnitsTested = false;

} // namespace

void EScene::UpdateUnitVisibility() {
    const GameState* game = GameState::Current();
    EAppView* app = EAppView::Current();
    const bool on = gDoOcclusion.GetBool() && game && IsPlayingType(game->GetSessionType()) && app &&
                    app->GetOcclusionTable();
    if (!on && !gUnitsTested) return;
    gUnitsTested = on;
    // A camera move being played hides every unit's glow (as a mission's cut-scene does,
    // which the game object asks its mission about).
    const bool unitsHidden = IsCameraMoveRunning();
    for (ActorMap* map : {&mVehicles, &mPersons})
        for (auto* n = map->First(); n; n = map->Next(n)) {
            Actor* actor = n->GetValue();
            if (!actor || (actor->GetType() != kActorVehicle && actor->GetType() != kActorPerson)) continue;
            // Every person and vehicle is a game object.
            auto* unit = static_cast<EGameObjectBase*>(actor);
            if (on)
                unit->UpdateOcclusion(*app, unitsHidden);
            else
                unit->ClearOcclusion();
        }
}
