// What the mission's base does with the units on the map, which it reads as persons and
// vehicles: the reports of a trigger's contents with its squad filters, the squad
// vehicles' speeds, crews and home buttons once the map is loaded, and the passengers an
// arriving vehicle brings.
#include "Game/mission/EMission.h"

#include "Game/mission/EUnitCatalogue.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototype.h"
#include "Game/scene/scene.h"
#include "Game/shapes/trigger.h"
#include "Game/state/GameState.h"
#include "Game/vehicles/EVehicle.h"

#include <vector>

void EMission::ReportTriggerObjects(ETrigger* trigger) {
    trigger->Evaluate(trigger->GetActorKindMask());

    // What was found, by identifier: a hook may remove objects (or the trigger itself),
    // so each object is looked up again before it is reported.
    std::vector<int32_t> inside;
    inside.reserve(trigger->mInside.size());
    for (Actor* actor : trigger->mInside)
        if (actor) inside.push_back(actor->mID);
    const BLString triggerName = trigger->GetNarrowName();
    const BLWString ownName = trigger->GetName();
    const BLWString nameFilter = trigger->mNameFilter;
    const int32_t flags = trigger->mFlags;
    EScene* scene = GetScene();
    for (int32_t id : inside) {
        Actor* actor = scene ? scene->FindActor(id) : nullptr;
        if (!actor) continue;
        if (ETrigger::Accepts(flags, ownName, nameFilter, *actor))
            OnObjectInTrigger(triggerName.GetText(), static_cast<EGenericObject*>(actor));
    }
}

void EMission::OnMapLoaded() {
    mStarted = true;
    mReinforcements = MakeDefaultReinforcements();
    if (EScene* scene = GetScene()) {
        const EUnitCatalogue* catalogue = GetUnitCatalogue();
        for (auto* n = scene->mSquadVehicles.First(); n; n = scene->mSquadVehicles.Next(n)) {
            auto* vehicle = static_cast<EVehicle*>(n->value);
            if (!vehicle || vehicle->IsCivilVehicle()) continue;
            const BLWString prototype = vehicle->mPrototype ? vehicle->mPrototype->mFilePath : BLWString();
            vehicle->SetSpeed(catalogue->GetVehicleSpeed(prototype) / 9.0f);
            vehicle->CreateCrew();
        }
        GameState* game = GameState::Current();
        const bool keepHomeButtons =
            game && (game->IsFreeplay() || IsMultiplayerType(game->GetSessionType()));
        if (!keepHomeButtons)
            for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n))
                if (auto* vehicle = static_cast<EVehicle*>(n->value);
                    vehicle && vehicle->HasCommand("GoHomeButton"))
                    vehicle->RemoveCommand("GoHomeButton");
    }
    mWaitingStamps.clear();
}

void EMission::OnVehicleArrived(EVehicle* vehicle) {
    EScene* scene = GetScene();
    if (!vehicle || !scene) return;
    // A hook may change the vehicle's lists; the copies are what it carried.
    for (const std::vector<int32_t>& list : {vehicle->mPassengers, vehicle->mTransports})
        for (int32_t id : list)
            if (Actor* person = scene->FindPerson(id)) OnPersonArrived(static_cast<EPerson*>(person));
}
