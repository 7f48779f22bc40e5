/*
 * Reacts to what units and persons do during the mission and turns it into hints, music levels,
 * replacements and a fail reason. The hooks share their state through the mission's members: flags
 * keep a hint from sounding twice, and the wreck counters decide between a reserve and
 * mFailReason. A player's command can be refused by MayUnitRunCommand, while AfterPlayerCommand
 * records what the player has already tried. The small helpers at the top accept null, so the
 * hooks can hand them the result of a lookup unchecked.
 */
#include "Game/mission/missions/addons/EMissionD02.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "Game/mission/missions/common/MissionKit.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/shapes/virtualobject.h"
#include "Game/shapes/waitingpoint.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "re_dodeziz/baselib.h"

#include <algorithm>

using missionkit::NameIs;
using missionkit::Resolve;

namespace md02e {

// A null command matches no name, so callers need no check of their own.
bool CommandIs(const char* command, const char* name) {
    return command && BLString(command).Compare(name) == 0;
}

// Gives -1 for null and for anything that is not a vehicle, as the cast then yields null. The type
// codes compared with it are positive, so -1 matches none of them.
int32_t TypeOf(const EGenericObject* object) {
    const auto* vehicle = dynamic_cast<const EVehicle*>(object);
    return vehicle ? vehicle->GetVehicleType() : -1;
}

bool Contains(const std::vector<int32_t>& ids, int32_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The borders belong to the box: with x from 10 to 20, both 10 and 20 are inside. A null area
// holds nothing, so a true result also proves that the area exists.
bool BoxHolds(const Actor* area, const VisVector_cl& at) {
    return area && at.x >= area->mBoxMin.x && at.x <= area->mBoxMax.x && at.y >= area->mBoxMin.y &&
           at.y <= area->mBoxMax.y && at.z >= area->mBoxMin.z && at.z <= area->mBoxMax.z;
}

// The virtual objects' refresh lists the actors of these kinds (vehicles among them).
constexpr uint32_t kZoneActorKinds = 26;

} // namespace md02e

// At most one test takes effect per command, so their order matters. The first "Cool" order a
// person gets on "BM1" sets mTargetCoolOrdered alone; the next "Cool" order, on whatever target,
// sets mHint08Done.
void EMissionD02::AfterPlayerCommand(const char* command, EGenericObject* unit, EGenericObject* target) {
    using md02e::CommandIs;
    if (!mHint01Done && target && target->GetID() == mHubId && CommandIs(command, "FlyToLanding")) {
        mHint01Done = true;
        return;
    }
    // Only a person's order counts here. A boat told to cool the same target falls through to the
    // test below.
    if (!mTargetCoolOrdered && dynamic_cast<EPerson*>(unit) && CommandIs(command, "Cool") && target &&
        (NameIs(target, "B") || NameIs(target, "BM2") || NameIs(target, "BM1") || NameIs(target, "BB"))) {
        mTargetCoolOrdered = true;
        return;
    }
    if (!mHint08Done && CommandIs(command, "Cool")) {
        mHint08Done = true;
        return;
    }
    if (!mHint03Done && unit && target && NameIs(target, "S") && CommandIs(command, "PickUp")) {
        mHint03Done = true;
        mPickUpOrdered = true;
        return;
    }
    if (!mHint07Done && CommandIs(command, "Extinguish")) mHint07Done = true;
}

// Refuses only a helicopter's landing in a zone that another helicopter occupies; other units and
// commands pass at once.
bool EMissionD02::MayUnitRunCommand(const char* command, EGenericObject* unit, EGenericObject* /*target*/) {
    if (md02e::TypeOf(unit) != kHelicopterType || !md02e::CommandIs(command, "FlyToLanding")) return true;
    const VisVector_cl at = Game::GetCommandPosition();
    // A map without a landing zone leaves every landing free.
    auto* zone = Resolve<EVirtualObject>(mHeliZone1Id);
    // Zone 2 is looked up only when the point lies outside zone 1. Past both tests the zone cannot
    // be null, because BoxHolds is false for null.
    if (!md02e::BoxHolds(zone, at)) {
        zone = Resolve<EVirtualObject>(mHeliZone2Id);
        if (!md02e::BoxHolds(zone, at)) return true;
    }
    // The list of actors inside is refreshed before it is read, so the answer rests on where the
    // helicopters are now.
    zone->Refresh(md02e::kZoneActorKinds);
    for (Actor* inside : zone->mInside) {
        auto* other = dynamic_cast<EGenericObject*>(inside);
        // The asking helicopter is left out, or one already standing in the zone would block its
        // own landing there.
        if (other && other != unit && md02e::TypeOf(other) == kHelicopterType) return false;
    }
    return true;
}

// Works as a chain: the arrival queues a move and the emptying, and the end of the emptying
// enables the boat's commands. Both steps go by vehicle type, so the second one answers for any
// motor boat that has been emptied.
int EMissionD02::OnActionFinished(const char* action, EActionInfo* info) {
    EGenericObject* boat = info ? info->Owner : nullptr;
    if (!action || md02e::TypeOf(boat) != kMotorBoatType) return 0;
    if (BLString(action).Compare("EActionUnitArrived") == 0) {
        // A reserve boat brings its crew to the landing stage.
        EScene* scene = GetScene();
        auto* stage =
            scene ? dynamic_cast<EWaitingPoint*>(scene->FindWaitingPoint(mLandingStageId)) : nullptr;
        if (!stage) return 0;
        VisVector_cl at = stage->mCenter;
        // With a direction of length 1 the goal lies at 0.7 of the radius: a radius of 10 puts it
        // 7 from the centre, still within the stage.
        const float reach = 0.7f * stage->mRadius;
        at.x += stage->mDirection.x * reach;
        at.y += stage->mDirection.y * reach;
        at.z += stage->mDirection.z * reach;
        boat->PushActionMove(kPushAppend, at);
        boat->PushActionEmptyBoat(kPushAppend);
    } else if (BLString(action).Compare("EActionEmptyBoat") == 0) {
        boat->SetCommandsEnabled(true);
    }
    return 0;
}

void EMissionD02::OnPersonDied(EPerson* person) {
    // Squad and civil deaths use up one common limit: at a limit of 3, two civil deaths and one
    // squad death are enough.
    if (person && GetStatistic("Squad deaths") + GetStatistic("Civil deaths") >= mMaxPersonsKilled)
        mFailReason = kTooManyDied;
}

void EMissionD02::OnVehicleWrecked(EVehicle* vehicle) {
    if (!vehicle) return;
    HintOnce(mHint00Given, u"HINT_M02D_00");
    switch (vehicle->GetVehicleType()) {
        case kMotorBoatType:
            // The number of motor boats on the map plays no part: the first wreck brings the
            // reserve, the second fails the mission.
            if (!mBoatSupplySent) {
                BringInVehicleOfType(kMotorBoatType);
                PlayHintVoice(u"HINT_M02D_SUPPLY_01");
                mBoatSupplySent = true;
            } else {
                mFailReason = kUnitsLost;
            }
            break;
        case kHelicopterType:
            // Wrecks are counted by type, the reserve's included. With mHelicopterCount at 2, the
            // first loss is only counted, the second brings the reserve and the third fails the
            // mission.
            if (++mWreckedHelicopters < mHelicopterCount) break;
            if (!mHeliSupplySent) {
                BringInVehicleOfType(kHelicopterType);
                PlayHintVoice(u"HINT_M02D_SUPPLY_02");
                mHeliSupplySent = true;
            } else {
                mFailReason = kUnitsLost;
            }
            break;
        case kFireBoatType:
            // Two limits apply: mFireBoatsForSupply decides when the reserve comes, mFireBoatCount
            // when the mission fails. With 2 and 3, the second loss brings the reserve, the third
            // only equals the count and changes nothing, and the fourth fails the mission.
            if (++mWreckedFireBoats < mFireBoatsForSupply) break;
            if (!mFireBoatSupplySent) {
                BringInVehicleOfType(kFireBoatType);
                PlayHintVoice(u"HINT_M02D_SUPPLY_03");
                mFireBoatSupplySent = true;
            } else if (mWreckedFireBoats > mFireBoatCount) {
                mFailReason = kUnitsLost;
            }
            break;
        default: break;
    }
}

void EMissionD02::OnVehicleHit(EVehicle* vehicle, EGenericObject* /*source*/, int kind) {
    if (!vehicle || kind != 1) return;
    if (vehicle->GetVehicleType() == kFireBoatType) HintOnce(mHint09Given, u"HINT_M02D_09");
    if (vehicle->GetVehicleType() == kMotorBoatType) HintOnce(mHint10Given, u"HINT_M02D_10");
}

void EMissionD02::OnPersonLifeBelow20(EPerson* person) {
    // The hint's flag is tested here too, so the music level changes only together with the hint
    // and not on later calls.
    if (!person || !person->IsDrowning() || mHint04Given) return;
    HintOnce(mHint04Given, u"HINT_M02D_04");
    GetMissionScriptDisplay()->SetMusicLevel(0.2f);
}

void EMissionD02::OnPersonTreated(EPerson* /*person*/) {
    HintOnce(mHint14Given, u"HINT_M02D_14");
}

void EMissionD02::OnTransportAdded(EVehicle* vehicle, EGenericObject* /*object*/) {
    if (!vehicle || vehicle->GetVehicleType() != kMotorBoatType) return;
    // Asked before the cargo takes its place: one free place means the boat is full now.
    if (vehicle->GetFreeTransportCount() == 1) HintOnce(mHint12Given, u"HINT_M02D_12");
    if (!Game::IsAnyoneDrowning() && !mHint13Given) {
        HintOnce(mHint13Given, u"HINT_M02D_13");
        GetMissionScriptDisplay()->SetMusicLevel(0.0f);
    }
}

bool EMissionD02::MayIgnite(EGenericObject* parent, EFireObject* /*fire*/) {
    const int32_t id = parent ? parent->GetID() : -1;
    // Every fire is allowed; the hook only serves the hints. Once this group's flag is set, its
    // further fires skip this block and leave the music level alone.
    if (!mHint15Given && md02e::Contains(mBm1Ids, id)) {
        HintOnce(mHint15Given, u"HINT_M02D_15");
        GetMissionScriptDisplay()->SetMusicLevel(0.1f);
        return true;
    }
    if (!mHint16Given && md02e::Contains(mBm2Ids, id)) {
        HintOnce(mHint16Given, u"HINT_M02D_16");
        GetMissionScriptDisplay()->SetMusicLevel(0.3f);
    }
    return true;
}

void EMissionD02::GetVehicleCrew(EVehicle* vehicle, BLString& crew) {
    if (!vehicle || vehicle->GetVehicleType() != kMotorBoatType) return;
    // Emptied before the reserve check, so a motor boat never keeps what the caller passed in.
    // Other vehicle types leave the string as it was.
    crew = BLString();
    // A reserve boat comes without the four firefighters of the boats on the map.
    if (vehicle->mWaitForMission || vehicle->mBroughtIn) return;
    crew = BLString("FIREFIGHTER,FIREFIGHTER,FIREFIGHTER,FIREFIGHTER");
}

void EMissionD02::OnCrewMemberAdded(EPerson* person, EVehicle* vehicle) {
    if (person && vehicle && vehicle->GetVehicleType() == kMotorBoatType && person->IsFirefighter())
        person->SetEquipment(kHoseEquipment);
}
