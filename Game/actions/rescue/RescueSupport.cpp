/*
 * Helps the rescue actions get from an id or object to the fire, role or vehicle kind behind it,
 * and start, stop or query jets, effects and sounds. A failed lookup gives null, which the helpers
 * taking fires accept, so Burns(FindFire(id)) needs no test in between. No state is kept here: it
 * stays in the roles and vehicles, and in the sample number that a Play function returns and the
 * caller later hands to StopLoop.
 */
#include "Game/actions/rescue/RescueSupport.h"

#include "Game/effects/EFireObject.h"
#include "Game/objects/EGenericObject.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleManager.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleSquad.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/scene/scene.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/GameState.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindWater.h"
#include "platform/os/text.h"

namespace rescue {

namespace {

PersonRoleSquad* RescueSupportSquadRole(EPerson* person) {
    return person ? dynamic_cast<PersonRoleSquad*>(person->GetRole()) : nullptr;
}

} // namespace

EGenericObject* FindObject(int32_t id) {
    EScene* scene = GetScene();
    // A negative id means no object and is answered without a search; zero is looked up like other
    // ids.
    return scene && id >= 0 ? scene->FindObject(id) : nullptr;
}

EFireObject* FindFire(int32_t id) {
    EScene* scene = GetScene();
    // The cast is not checked at run time, so it relies on FindFireObject giving nothing but
    // fires.
    return scene && id >= 0 ? static_cast<EFireObject*>(scene->FindFireObject(id)) : nullptr;
}

bool Burns(const EFireObject* fire) {
    return fire && fire->mActive && fire->mBurning;
}

int CountEffectPoints(const EFireObject* fire) {
    if (!fire) return 0;
    return int(fire->GetPoints(EFireObject::kSmall).size() + fire->GetPoints(EFireObject::kLarge).size());
}

int32_t EquipmentOf(EGenericObject* owner) {
    const EPerson* person = Actor::AsPerson(owner);
    return person ? person->mEquipment : 0;
}

EVehicleKindCannon* CannonOf(EGenericObject* owner) {
    EVehicle* vehicle = Actor::AsVehicle(owner);
    return vehicle ? dynamic_cast<EVehicleKindCannon*>(vehicle->GetKind()) : nullptr;
}

EVehicleKindDLK* LadderOf(EGenericObject* owner) {
    if (EVehicle* vehicle = Actor::AsVehicle(owner))
        return dynamic_cast<EVehicleKindDLK*>(vehicle->GetKind());
    // The person standing in the basket works the ladder's cannon.
    EPerson* person = Actor::AsPerson(owner);
    EScene* scene = GetScene();
    if (!person || person->mTransportVehicleId < 0 || !scene) return nullptr;
    EVehicle* vehicle = Actor::AsVehicle(scene->FindVehicle(person->mTransportVehicleId));
    auto* ladder = vehicle ? dynamic_cast<EVehicleKindDLK*>(vehicle->GetKind()) : nullptr;
    // Riding in the vehicle is not enough: a passenger gets the ladder only if the ladder names
    // that same person as the one in its basket.
    return ladder && ladder->mBasketPersonId == person->mID ? ladder : nullptr;
}

bool IsWaterJetOn(EPerson* person) {
    const PersonRoleSquad* role = RescueSupportSquadRole(person);
    return role && role->mWaterJetActive;
}

void AimWaterJet(EPerson* person, const VisVector_cl& point, int32_t targetId) {
    if (PersonRoleSquad* role = RescueSupportSquadRole(person)) role->StartWaterJet(point, targetId);
}

void StopWaterJet(EPerson* person) {
    if (PersonRoleSquad* role = RescueSupportSquadRole(person)) role->StopWaterJet();
}

bool IsExtinguisherEffectOn(EPerson* person) {
    const PersonRoleSquad* role = RescueSupportSquadRole(person);
    return role && role->mExtinguishEffectActive;
}

void StartExtinguisherEffect(EPerson* person) {
    PersonRoleSquad* role = RescueSupportSquadRole(person);
    // An effect that is already active is left alone, so repeated calls do not start it again.
    if (!role || role->mExtinguishEffectActive) return;
    role->StartExtinguishEffect();
    // The role may have no effect object even after the start. If it has one, it is updated before
    // Start, so that it does not begin with outdated values.
    if (role->mExtinguishEffect) {
        role->UpdateExtinguishEffect();
        role->mExtinguishEffect->Start();
    }
}

void StopExtinguisherEffect(EPerson* person) {
    if (PersonRoleSquad* role = RescueSupportSquadRole(person)) role->StopExtinguishEffect();
}

int32_t PlayLoopAt(EGenericObject* owner, const char16_t* file) {
    if (!owner) return 0;
    const VisVector_cl& p = owner->mPosition;
    return ESoundPlayer::PlaySample3d(BLWString(file), p.x, p.y, p.z, true);
}

// Returns the sample to be stopped later, or 0 without a person. Historic firefighters have a
// single looping sound; for others two files are passed, the second to replace the first.
int32_t PlayExtinguisherLoop(EPerson* person) {
    if (!person) return 0;
    if (person->IsHistoricFirefighter())
        return PlayLoopAt(person, u"mod:Audio/FX/equipment/fireextinguisher03.wav");
    const VisVector_cl& p = person->mPosition;
    return ESoundPlayer::PlaySample3dAndReplace(BLWString(u"mod:Audio/FX/equipment/fireextinguisher01.wav"),
                                                BLWString(u"mod:Audio/FX/equipment/fireextinguisher02.wav"),
                                                p.x, p.y, p.z);
}

// Goes straight to the looping sound, without the first file that PlayExtinguisherLoop begins
// with.
int32_t RestartExtinguisherLoop(EPerson* person) {
    if (!person) return 0;
    return PlayLoopAt(person, person->IsHistoricFirefighter()
                                  ? u"mod:Audio/FX/equipment/fireextinguisher03.wav"
                                  : u"mod:Audio/FX/equipment/fireextinguisher02.wav");
}

int32_t PlayVehicleLoop(EVehicle* vehicle) {
    if (!vehicle) return 0;
    switch (vehicle->GetVehicleType()) {
        case 8: return PlayLoopAt(vehicle, u"mod:Audio/FX/vehicles/extinguish02.wav");
        case 11: return PlayLoopAt(vehicle, u"mod:Audio/FX/vehicles/extinguish03.wav");
        case 30: return PlayLoopAt(vehicle, u"mod:Audio/FX/vehicles/extinguish04.wav");
        default: return PlayLoopAt(vehicle, u"mod:Audio/FX/vehicles/extinguish01.wav");
    }
}

// Only numbers above zero are stopped, which fits the 0 that the Play functions return without an
// owner. Setting the caller's variable to zero makes a second call do nothing.
void StopLoop(int32_t& sample) {
    if (sample > 0) ESoundPlayer::StopSample(sample);
    sample = 0;
}

void CountScore(EGenericObject* owner, int counter) {
    GameState* game = GameState::Current();
    // Counted on the server side only, so that one event is not added again by each client.
    if (!owner || !game || !GameState::IsServerSide()) return;
    game->AddPlayerCounter(owner->mOwnerPlayer, counter);
}

bool IsPlaying(EGenericObject* object, const char* name) {
    // A person keeps the name of what it plays, also before its model shows it.
    if (const EPerson* person = Actor::AsPerson(object))
        return os::stricmp(person->mAnimationName.GetText(), name) == 0;
    // Other objects are judged by the animation they are currently showing; without an object or
    // an animation the answer is false. Upper and lower case make no difference.
    return object && object->mCurrentAnimation &&
           os::stricmp(object->mCurrentAnimation->mName.GetText(), name) == 0;
}

} // namespace rescue
