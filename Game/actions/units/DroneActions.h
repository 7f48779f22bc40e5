#pragma once
// What the police drone's controller reads of its action list: the first search and the
// last load-up before it. The action registry installs it with the controller.

#include "Game/vehicles/kinds/EVehicleKindDrone.h"

class EGenericObject;

DroneActionState ReadDroneActions(const EGenericObject& drone);
