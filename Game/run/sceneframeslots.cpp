// The per-frame work the scene asks of its game objects between the fixed steps. It
// names objects, persons and vehicles alike, so it stands with the frame, above them.

#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/state/GameDisplay.h"
#include "Game/vehicles/EVehicle.h"

void EScene::RunObjectFrameSlots() {
    for (int i = 0; i < mUpdateList.GetCount(); ++i) {
        auto* object = dynamic_cast<EGenericObject*>(mUpdateList.Get(i));
        if (!object) continue;
        object->AdvanceWaterJets();
        object->DrawDebugOverlay();
    }
    // While the loading page stands in front, nothing of the world is to be seen: the
    // badges, bars and icons over the units are put away rather than placed (a badge's
    // line is drawn over the interface, and would cross the page).
    if (GetGameDisplay()->IsLoadingPageOpen()) {
        for (auto* n = mGameObjects.First(); n; n = mGameObjects.Next(n)) {
            if (auto* vehicle = Actor::AsVehicle(n->GetValue()))
                vehicle->HideOverlay();
            else if (auto* person = Actor::AsPerson(n->GetValue()))
                person->HideOverheadDisplay();
            else if (auto* object = dynamic_cast<EGenericObject*>(n->GetValue()))
                object->HideExtinguishingBar();
        }
        return;
    }
    // The bars over objects being cooled (and their highlighting icons) follow the view;
    // vehicles draw theirs with their badge and health bar, persons with their health bar
    // and icons.
    for (auto* n = mGameObjects.First(); n; n = mGameObjects.Next(n)) {
        if (auto* vehicle = Actor::AsVehicle(n->GetValue()))
            vehicle->DrawOverlay();
        else if (auto* person = Actor::AsPerson(n->GetValue()))
            person->UpdateOverheadDisplay();
        else if (auto* object = dynamic_cast<EGenericObject*>(n->GetValue()))
            object->DrawExtinguishingBar();
    }
}
