// The end of a mission's camera flight over the historic scenes: the firefighter the camera
// followed is ready to go down, and the old engine that broke down is lost; both drop
// their orders. Defined with the units it marks.

#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/vehicles/EVehicle.h"

void EScene::MarkFinishedPersonsAndVehicles() {
    mPersons.Walk([](auto* node) {
        EPerson* person = Actor::AsPerson(node->GetValue());
        if (person && person->IsHistoricFirefighter() && person->mCameraFocused) {
            person->mHistoricDownReady = 1;
            person->RemoveAllCommands();
            person->ClearActions();
        }
        return true;
    });
    mVehicles.Walk([](auto* node) {
        EVehicle* vehicle = Actor::AsVehicle(node->GetValue());
        if (vehicle && vehicle->IsHistoricTLF() && vehicle->mHistoricBreakdown) {
            vehicle->mHistoricLost = true;
            vehicle->RemoveAllCommands();
            vehicle->ClearActions();
        }
        return true;
    });
}
