/*
 * Condenses a drone's action list into the small state its controller works with, leaving the
 * defaults where no list or matching action exists.
 */
#include "Game/actions/units/DroneActions.h"

#include "Game/actions/rescue/Loading.h"
#include "Game/actions/units/FindGangster.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"

DroneActionState ReadDroneActions(const EGenericObject& drone) {
    DroneActionState state;
    const EActionList* list = drone.GetActionList();
    if (!list) return state;
    for (const EActionList::Node* n = list->GetHead(); n; n = n->next) {
        if (auto* search = dynamic_cast<const EActionFindGangster*>(n->value)) {
            state.searchState = int32_t(search->mState);
            state.searchTime = search->mRunningTime;
            // Load-ups queued behind the search are ignored; of two ahead of it, the second's
            // phase overwrites the first's.
            break;
        }
        if (auto* load = dynamic_cast<const EActionLoadUpIntoVehicle*>(n->value))
            state.loadUpPhase = load->mState;
    }
    return state;
}
