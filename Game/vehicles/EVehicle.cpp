#include "Game/vehicles/EVehicle.h"

#include "Game/mission/EMission.h"

void EVehicle::CreateCrew() {
    BLString crew;
    if (EMission* mission = GetRunningMission()) mission->GetVehicleCrew(this, crew);
    mCrewCreated = true;
}
