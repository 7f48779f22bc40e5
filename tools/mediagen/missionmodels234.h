#pragma once
// Bodies of their own for what the missions used to borrow: the wolf of the winter rescue
// (a four-legged animal on the persons' skeleton, with its own walk, run, howl, attack and
// fall), the snowbanks the wheel loader levels, the police's prisoner transport and the
// fire service's equipment truck.

#include "tools/mediagen/glbwriter.h"
#include "tools/mediagen/persons.h"

#include <vector>

namespace mediagen {

class MediaOut;

// The files the missions place.
inline constexpr const char* kConvoyStruckPrototype = "Prototypes/Objects/Misc/convoytruck01_struck.q4p";
inline constexpr const char* kConvoyWreckPrototype = "Prototypes/Objects/Wrecks/convoytruck01_wreck.q4p";
inline constexpr const char* kWolfPrototype = "Prototypes/Persons/Animals/wolf01.q4p";
inline constexpr const char* kWolfModel = "Models/Persons/Animals/wolf01.MODEL";
inline constexpr const char* kSnowbankPrototype = "Prototypes/Objects/Nature/snowbank01.q4p";
inline constexpr const char* kSnowbankModel = "Models/Objects/Nature/snowbank01.MODEL";
// The 2013 pack's rocket attack: the great wheel that crashes onto the road (standing with
// "none" and "action", the fall), the wheel lying where it fell, the shooter's launcher,
// the rocket, the debris it leaves, and the shooter with "rocketlauncher_idle" and
// "rocketlauncher_aming".
inline constexpr const char* kBigWheelPrototype = "Prototypes/Objects/Misc/bigwheel01.q4p";
inline constexpr const char* kBigWheelDownPrototype = "Prototypes/Objects/Misc/bigwheel01_down.q4p";
inline constexpr const char* kLauncherPrototype = "Prototypes/Objects/Misc/rocketlauncher01.q4p";
inline constexpr const char* kRocketPrototype = "Prototypes/Objects/Misc/rocket01.q4p";
inline constexpr const char* kRocketDebrisPrototype = "Prototypes/Objects/Misc/rocketdebris01.q4p";
inline constexpr const char* kRocketShooterPrototype = "Prototypes/Persons/Civil/rocketshooter01.q4p";
// Below Prototypes/, without ".q4p".
inline constexpr const char* kFireHelicopterRelative = "Vehicles/Fire Department/lfkf_heli";

// The wolf: the persons' bones (so that every shared move still fits) laid out as a
// four-legged animal, grey with a pale belly; its own moves override the shared ones.
GlbModel MissionWolf();
// The snowbank: a white heap whose crown sinks flat in its one-shot "idle", the move the
// wheel loader's push plays.
GlbModel MissionSnowbank();
// The prisoner transport: a tall navy van with barred windows on its hold and a back
// door, on the wheel measures its vehicle record gives (19 radius, 95 and 44 from the
// middle).
GlbModel MissionPrisonerTransport();
// The equipment truck: a red box truck with roller shutters along its sides, a winch in
// its front bumper and a clear roof at the back for the light mast; the fire truck's wheel
// measures.
GlbModel MissionEquipmentTruck();

// The oil field's convoy: an eight-metre truck with a white cab, either a flat bed of drill
// pipes or a tank on its cradles; head and brake lights at its ends, amber beacons on the
// cab. Its record's wheels stand 124 from the middle.
inline constexpr float kConvoyTruckHalfLength = 200;
GlbModel MissionConvoyTruck(bool tanker);
// The lead truck as the rocket strikes it, thrown over in its "idle".
GlbModel MissionConvoyTruckStruck();
// The lead truck burnt out where the rocket struck it, its pipes strewn beside it.
GlbModel MissionConvoyTruckWreck();

// The third extra mission's cable car: a blue and white cabin under its hanger and grip,
// its sliding door shut (or, cut open, pushed back with the cut's edge showing), with the
// moves the mission plays: "doorclosedsway" and "dooropensway" on the rope,
// "doorclosedfall" and "dooropenfall" down into the water.
GlbModel MissionCableCar(bool cutOpen);

// A stretcher team carrying its patient: the bearer of the look, with the stretcher before
// him at his hands' height and the patient lying on it under a blanket, all moving with his
// hips; his own moves (the stretcher's "paramedicget" and "paramedicput") as given.
GlbModel MissionStretcherCarrying(const PersonLook& look, const std::vector<PersonAnimation>& moves);

// The great wheel: a steel ring with spokes on its stand; with the fall, the ring's bone
// tips over about its foot onto the road.
GlbModel MissionBigWheel(bool fallen);

// The rocket attack's models and prototypes above, the struck truck's among them (the shooter from the town's
// walker in red, which must be written already).
bool WriteWheelScene2013Media(MediaOut& out);

// The carrying prototypes ("<team>injured.q4p", which a team takes while a patient lies on
// its stretcher) of the stretcher teams the missions and the units bring; needs the teams'
// own prototypes written.
bool WriteStretcherCarryingMedia(MediaOut& out);

// The wolf's and the snowbank's models and prototypes, and the fire-fighting helicopter
// unit of type 202 (from the air command car, which must be written already) (the wolf from the street dog's
// prototype, so the dog's prototype must be written already).
bool WriteMissionModels234(MediaOut& out);

} // namespace mediagen
