// The evacuation transporter taking the interface's chosen units aboard. It lives with the
// play modes: it pushes the unloading and gives each person the order stack's starting
// equipment, which the vehicles below may not reach.

#include "Game/actions/PushAction.h"
#include "Game/actions/entering/EnteringSupport.h"
#include "Game/actions/rescue/Evacuation.h"
#include "Game/freeplay/EOrderStack.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/mission/EMission.h"
#include "Game/mission/EUnitCatalogue.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/scene/scene.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindTransEvac.h"
#include "Game/vehicles/kinds/TransporterLoadingList.h"
#include "platform/os/random.h"
#include "re_dodeziz/console/console.h"

namespace {

ETransporterLoadingList* g_loadingList = nullptr;

constexpr const char16_t* kLoadingRescueDog = u"mod:Prototypes/Persons/Ambulance/rescuedog.q4p";

EPrototype* LoadingPrototype(const BLWString& path) {
    return path.IsEmpty() ? nullptr : GetPrototypeManager()->GetPrototype(path);
}

// The primary path, or the alternative on an odd draw when there is one.
const BLWString& LoadingDraw(const BLWString& primary, const BLWString& alternative) {
    return !alternative.IsEmpty() && os::rand() % 2 == 1 ? alternative : primary;
}

} // namespace

ETransporterLoadingList* GetTransporterLoadingList() {
    return g_loadingList;
}

void SetTransporterLoadingList(ETransporterLoadingList* list) {
    g_loadingList = list;
}

EVehicle* EVehicleKindTransEvac::BringToLanding(EScene& scene) {
    const ETransporterLoadingList* list = GetTransporterLoadingList();
    if (!list || list->GetVehicleCount() + list->GetPersonCount() <= 0) return nullptr;
    Actor* landing = scene.FindVirtualObjectByName(kLandingName);
    if (!landing) {
        ConPrintAndLog("?The map has no %s: the transported units cannot come", kLandingName);
        return nullptr;
    }
    EPrototype* prototype = LoadingPrototype(BLWString(kPrototypeFile));
    if (!prototype) {
        ConPrintAndLog("?Unknown Prototype %S, the transported units cannot come", kPrototypeFile);
        return nullptr;
    }
    VisVector_cl at;
    landing->GetPosition(at);
    at.z = landing->mBoxMin.z;
    // Made where it lands: its Init takes the list aboard and starts the unloading, which
    // reads the transporter's place in its first step.
    auto* vehicle = dynamic_cast<EVehicle*>(scene.AddObjectFromPrototype(prototype, -1));
    if (!vehicle) return nullptr;
    vehicle->mName = BLWString(u"transevac");
    VisMatrix3x3_cl facing;
    facing.SetIdentity();
    vehicle->SetTransformAndPlace(at, facing);
    return vehicle;
}

void EVehicleKindTransEvac::LoadUnits(const ETransporterLoadingList& list) {
    EScene* scene = GetScene();
    if (!scene || !mVehicle) return;
    EMission* mission = GetRunningMission();
    const int vehicles = std::min(list.GetVehicleCount(), kVehiclePlaces);
    for (int i = 0; i < vehicles; ++i) {
        const EVehicleUnitEntry* entry = list.GetVehicleRecord(i);
        if (!entry) continue;
        const BLWString& path = LoadingDraw(entry->mPrototype, entry->mAlternativePrototype);
        EPrototype* prototype = LoadingPrototype(path);
        // A transport record naming a prototype the game does not have is the modder's to see.
        if (!prototype) ConPrintAndLog("?Unknown Prototype %S, not loaded", path.GetText());
        auto* vehicle =
            prototype ? dynamic_cast<EVehicle*>(scene->AddObjectFromPrototype(prototype, -1)) : nullptr;
        if (!vehicle) continue;
        // The player's unit, numbered as an ordered one is.
        vehicle->mIsSquadUnit = true;
        if (vehicle->mVoiceNumber < 0) scene->AssignVehicleNumber(vehicle);
        vehicle->SetPassengerCapacity(entry->mSpace, false);
        vehicle->SetTransportCapacity(entry->mLoadSpace, false);
        vehicle->SetSpeed(float(entry->mSpeed) / 9.0f);
        // A unit without the order keeps quiet about it (not every prototype has it).
        if (vehicle->HasCommand("GoHome")) vehicle->RemoveCommand("GoHome");
        AddVehicle(vehicle);
        if (mission) mission->OnVehicleArrived(vehicle);
    }
    const int persons = std::min(list.GetPersonCount(), kPersonPlaces);
    for (int i = 0; i < persons; ++i) {
        const BLWString unitId = list.GetPersonUnit(i);
        const EPersonnelUnit* unit = GetUnitCatalogue()->FindPersonnel(unitId);
        if (!unit) {
            ConPrintAndLog("?Unknown Prototype %S, using Upgradelevel 0", unitId.GetText());
            continue;
        }
        const EUnitPrototypeLevel& base = unit->GetCurrentBasePrototype();
        EPrototype* prototype = LoadingPrototype(LoadingDraw(base.mPrototype, base.mAlternativePrototype));
        auto* person =
            prototype ? dynamic_cast<EPerson*>(scene->AddObjectFromPrototype(prototype, -1)) : nullptr;
        if (!person) continue;
        person->mIsSquadUnit = true;
        person->SetUpgradeLevel(GetCampaignProgress()->GetUnitUpgradeLevel(unit->mId));
        if (person->HasCommand("GoHome")) person->RemoveCommand("GoHome");
        if (!AddPerson(person)) {
            // A hold already full: the person would stand about unseen and unled.
            scene->RemoveActor(person);
            continue;
        }
        if (const int32_t equipment = EOrderStack::StartingEquipment(*person))
            person->SetEquipment(equipment);
        if (person->HasCommand("SendDog"))
            if (EPrototype* dogPrototype = LoadingPrototype(BLWString(kLoadingRescueDog)))
                if (auto* dog = dynamic_cast<EPerson*>(scene->AddObjectFromPrototype(dogPrototype, -1))) {
                    dog->mIsSquadUnit = true;
                    entering::SetLedBy(*dog, true, person);
                    person->SetLedObject(dog->mID);
                    dog->Hide();
                }
        if (mission) mission->OnPersonArrived(person);
    }
    PushActionOf<EActionUnloadTransEvac>(*mVehicle, kPushInterrupt, PushPhysics::kRefuse);
    mVehicle->AddFlags(EGenericObject::kFlagNotSelectable);
    mTurbineSound = 0;
}
