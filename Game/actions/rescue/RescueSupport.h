#pragma once
// What the rescue actions share: looking objects up by identifier, the owner's kind and
// equipment, the squad role's water jet and extinguisher effect, looping sounds at the
// owner and the score counters.

#include "platform/engine/vmath.h"

#include <cstdint>

class Actor;
class EFireObject;
class EGenericObject;
class EPerson;
class EVehicle;
class EVehicleKindCannon;
class EVehicleKindDLK;

namespace rescue {

// The person's equipment codes the rescue actions tell apart.
inline constexpr int32_t kEquipmentExtinguisher = 1;
inline constexpr int32_t kEquipmentHose = 256;

// The scene's object of that identifier; null for none, a negative id or no scene.
EGenericObject* FindObject(int32_t id);
// The fire object of that identifier in the scene, or null.
EFireObject* FindFire(int32_t id);

// A fire object burns while it is active and its burning flag is set.
bool Burns(const EFireObject* fire);
// Entries of its two fire-point lists.
int CountEffectPoints(const EFireObject* fire);

// The owner's equipment when it is a person, else 0.
int32_t EquipmentOf(EGenericObject* owner);
// The water-cannon controller of a vehicle owner (codes 8, 10, 11, 30), or null.
EVehicleKindCannon* CannonOf(EGenericObject* owner);
// The turntable ladder's controller (code 6) of a ladder owner or of the person standing
// in its basket, or null.
EVehicleKindDLK* LadderOf(EGenericObject* owner);

// The squad role's water jet and extinguisher effect; nothing for other roles.
bool IsWaterJetOn(EPerson* person);
void AimWaterJet(EPerson* person, const VisVector_cl& point, int32_t targetId);
void StopWaterJet(EPerson* person);
bool IsExtinguisherEffectOn(EPerson* person);
void StartExtinguisherEffect(EPerson* person);
void StopExtinguisherEffect(EPerson* person);

// A looping 3-D sound at the owner's position; its id (0 or less: nothing plays).
int32_t PlayLoopAt(EGenericObject* owner, const char16_t* file);
// The extinguisher's loop: the historic one, or the starting sound replaced by the loop.
int32_t PlayExtinguisherLoop(EPerson* person);
// After loading: the loop alone (the starting sound is over).
int32_t RestartExtinguisherLoop(EPerson* person);
// A vehicle's cannon sound by its type code.
int32_t PlayVehicleLoop(EVehicle* vehicle);
// Stops a positive sample id and sets it to 0.
void StopLoop(int32_t& sample);

// One score counter for the owner's player; only a server counts.
void CountScore(EGenericObject* owner, int counter);

// The animation the object plays now is name (letter case ignored).
bool IsPlaying(EGenericObject* object, const char* name);

} // namespace rescue
