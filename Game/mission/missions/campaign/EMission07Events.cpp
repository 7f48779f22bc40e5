/*
 * Reacts to game events during the mission: fires igniting, commands, selections, arrivals,
 * injuries and wrecks. Flags in mHintFlags keep one-time hints from repeating and also link the
 * tutorial steps, since one hook sets a flag that another waits for. Ignitions also start the
 * melting animation on pieces belonging to the burning part. Injuries and ambulance wrecks run
 * down supply counters that call in replacement vehicles. MayUnitRunCommand is the one hook here
 * that can refuse something.
 */
#include "Game/effects/EFireObject.h"
#include "Game/mission/missions/campaign/EMission07.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "Game/mission/missions/common/MissionKit.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/vehicles/EVehicle.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/variable.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <strings.h>

using missionkit::Resolve;

namespace m07e {

bool Is07(const char* text, const char* name) {
    return text && strcasecmp(text, name) == 0;
}

// Lowered here because MeltPieces compares this result directly with its own lowered character.
char LastOf07(Actor* actor) {
    const char* name = actor->GetNarrowName().GetText();
    const size_t length = std::strlen(name);
    return length ? char(std::tolower(static_cast<unsigned char>(name[length - 1]))) : '\0';
}

// The vehicle's type code; -1 for anything that is no vehicle.
int32_t TypeOf07(EGenericObject* object) {
    auto* vehicle = dynamic_cast<EVehicle*>(object);
    return vehicle ? vehicle->GetVehicleType() : -1;
}

bool IsUnitVehicle07(EVehicle* vehicle) {
    return vehicle && !vehicle->IsCivilVehicle();
}

} // namespace m07e

using namespace m07e;

// --- Object look-ups --------------------------------------------------------------------

bool EMission07::IsTowerOrBridgePart(EGenericObject* object) const {
    if (!object) return false;
    for (const int32_t* ids : {mTowerOnePartIds, mTowerTwoPartIds})
        for (int i = 0; i < 3; ++i)
            if (ids[i] >= 0 && Resolve<EGenericObject>(ids[i]) == object) return true;
    for (int32_t id : mBridgeIds)
        if (id >= 0 && Resolve<EGenericObject>(id) == object) return true;
    return false;
}

// Pairs the first two parts of each tower and both bridges with their pieces. The third tower
// parts have no list, so a fire on one of them melts nothing.
const std::vector<int32_t>* EMission07::PiecesOfOwner(EGenericObject* owner) const {
    if (!owner) return nullptr;
    const std::pair<int32_t, const std::vector<int32_t>*> parts[] = {
        {mTowerOnePartIds[0], &mMeltT1P1Ids}, {mTowerOnePartIds[1], &mMeltT1P2Ids},
        {mTowerTwoPartIds[0], &mMeltT2P1Ids}, {mTowerTwoPartIds[1], &mMeltT2P2Ids},
        {mBridgeIds[0], &mMeltB1Ids},         {mBridgeIds[1], &mMeltB2Ids}};
    for (const auto& [id, list] : parts)
        if (id >= 0 && Resolve<EGenericObject>(id) == owner) return list;
    return nullptr;
}

// --- Melting pieces ---------------------------------------------------------------------

void EMission07::MeltPieces(const std::vector<int32_t>& list, char last) {
    last = char(std::tolower(static_cast<unsigned char>(last)));
    for (int32_t id : list) {
        EGenericObject* piece = Resolve<EGenericObject>(id);
        if (piece && LastOf07(piece) == last) piece->PlayAnimation(BLString("melt"), true, false, false);
    }
}

// Does for fires that already burn what OnPartFireIgnited does for a new one. The table must stay
// in step with the one in PiecesOfOwner.
void EMission07::MeltBurningParts() {
    const std::pair<int32_t, const std::vector<int32_t>*> parts[] = {
        {mTowerOnePartIds[0], &mMeltT1P1Ids}, {mTowerOnePartIds[1], &mMeltT1P2Ids},
        {mTowerTwoPartIds[0], &mMeltT2P1Ids}, {mTowerTwoPartIds[1], &mMeltT2P2Ids},
        {mBridgeIds[0], &mMeltB1Ids},         {mBridgeIds[1], &mMeltB2Ids}};
    for (const auto& [id, list] : parts) {
        EGenericObject* part = Resolve<EGenericObject>(id);
        if (!part) continue;
        for (EFireObject* fire : part->mFireChildren)
            if (fire && fire->IsBurning()) MeltPieces(*list, LastOf07(fire));
    }
}

void EMission07::OnPartFireIgnited(EFireObject* fire) {
    if (!fire) return;
    if (const std::vector<int32_t>* list = PiecesOfOwner(fire->mParent)) MeltPieces(*list, LastOf07(fire));
}

// Every path returns true, so no fire is prevented here; the hook just watches. Melting comes
// first because the hints below can return early.
bool EMission07::MayIgnite(EGenericObject* owner, EFireObject* fire) {
    OnPartFireIgnited(fire);
    // A fire standing alone on the map has no owner: the steps that look at the owner
    // are skipped.
    if (owner && !mHintFlags[kTutorial12]) {
        const int32_t id = owner->GetID();
        // The hint is for an owner that catches fire a second time. Its first ignition stores the
        // id and the next one finds it. Once the hint has played, the list stops growing.
        if (std::find(mIgnitedObjectIds.begin(), mIgnitedObjectIds.end(), id) != mIgnitedObjectIds.end()) {
            PlayHintVoice(u"HINT_M07_TUTORIAL_12");
            mHintFlags[kTutorial12] = true;
        } else {
            mIgnitedObjectIds.push_back(id);
        }
    }
    auto isPart = [&](int32_t partId) {
        return owner && partId >= 0 && Resolve<EGenericObject>(partId) == owner;
    };
    // The return means one ignition plays at most one of the hints from here on. If the third part
    // of tower two is the first to burn, this hint plays and HINT_M07_05 waits for a later
    // ignition there.
    if (!mHintFlags[kTutorial03] && (isPart(mTowerOnePartIds[2]) || isPart(mTowerTwoPartIds[2]))) {
        PlayHintVoice(u"HINT_M07_TUTORIAL_03");
        mHintFlags[kTutorial03] = true;
        GetMissionScriptDisplay()->SetMusicLevel(0.1f);
        return true;
    }
    const int32_t fireId = fire ? fire->GetID() : -1;
    // Unfilled walk slots hold -1, and so does fireId without a fire, so the test for 0 or more
    // keeps those from matching. Slots 0 and 3 belong to names ending in "walk1" and "walk4".
    if (!mHintFlags[kHint04] && fireId >= 0 && (fireId == mWalkFireIds[0] || fireId == mWalkFireIds[3])) {
        PlayHintVoice(u"HINT_M07_04");
        mHintFlags[kHint04] = true;
        return true;
    }
    if (!mHintFlags[kHint05] && isPart(mTowerTwoPartIds[2])) {
        PlayHintVoice(u"HINT_M07_05");
        mHintFlags[kHint05] = true;
    }
    return true;
}

// --- The tutorial's commands and selections ---------------------------------------------

void EMission07::AfterPlayerCommand(const char* command, EGenericObject* unit, EGenericObject* target) {
    const bool extinguish = Is07(command, "Extinguish");
    const int32_t type = TypeOf07(unit);
    // Must come before the skip below, which sets the same flag and would silence this message.
    if (!mHintFlags[kTutorial05] && target && IsTowerOrBridgePart(target) && extinguish &&
        type == kFireEngineType) {
        PlayHintVoice(u"HINT_M07_TUTORIAL_05");
        mHintFlags[kTutorial05] = true;
    }
    // Using the cannon early skips the cannon lesson, unless that lesson is under way.
    const bool lessonRunning =
        mHintFlags[kTutorial03] && !mHintFlags[kTutorial04] && !mHintFlags[kTutorial05];
    // If the first use of the cannon is on a tower part, the step above has just set kTutorial05.
    // The lesson then does not count as running, and the two earlier hints are dropped as well.
    if (!lessonRunning && type == kFireEngineType && extinguish)
        mHintFlags[kTutorial03] = mHintFlags[kTutorial04] = mHintFlags[kTutorial05] = true;
    if (!mHintFlags[kTutorial01] && Is07(command, "EmptyCar") && type == kPatrolCarType)
        mHintFlags[kTutorial01] = true;
    auto* person = dynamic_cast<EPerson*>(unit);
    // Ordering an arrest marks the megaphone step as done, so OnActionFinished will not play its
    // hint afterwards.
    if (!mHintFlags[kTutorial02] && person && Is07(command, "CatchPerson") && person->CanUseRoadBlock())
        mHintFlags[kTutorial02] = true;
}

int EMission07::OnActionFinished(const char* action, EActionInfo* info) {
    if (!info || !Is07(action, "EActionGetEquipment")) return 0;
    auto* owner = dynamic_cast<EPerson*>(info->Owner);
    if (!owner || !owner->CanUseRoadBlock()) return 0;
    EScene* scene = GetScene();
    // The person is looked up again in the scene by id, and the hint is skipped if the scene no
    // longer has them.
    auto* person = scene ? dynamic_cast<EPerson*>(scene->FindPerson(owner->GetID())) : nullptr;
    if (person && !mHintFlags[kTutorial02] && person->mEquipment == kMegaphone) {
        mHintFlags[kTutorial02] = true;
        PlayHintVoice(u"HINT_M07_TUTORIAL_02");
    }
    return 0;
}

bool EMission07::OnSelect(EGenericObject* object) {
    auto* vehicle = dynamic_cast<EVehicle*>(object);
    if (!vehicle) return true;
    const int32_t type = vehicle->GetVehicleType();
    if (type == kPatrolCarType) return true;
    if (type == kFireEngineType) {
        // The fire engine hint needs kTutorial03, so selecting an engine before a third tower part
        // has burned plays nothing. The ladder hint below has no such condition.
        if (mHintFlags[kTutorial03] && !mHintFlags[kTutorial04]) {
            PlayHintVoice(u"HINT_M07_TUTORIAL_04");
            mHintFlags[kTutorial04] = true;
        }
    } else if (!mHintFlags[kTutorial06] && type == kLadderType) {
        PlayHintVoice(u"HINT_M07_TUTORIAL_06");
        mHintFlags[kTutorial06] = true;
    }
    return true;
}

// The command name is ignored, so the rule covers every command aimed at the first tower. Fire
// engines may act on its first part but not on the other two, and persons on none of the three.
// The second tower is not restricted.
bool EMission07::MayUnitRunCommand(const char* /*command*/, EGenericObject* unit, EGenericObject* target) {
    if (!target) return true;
    auto isPart = [&](int part) {
        return mTowerOnePartIds[part] >= 0 && Resolve<EGenericObject>(mTowerOnePartIds[part]) == target;
    };
    if ((isPart(1) || isPart(2)) && TypeOf07(unit) == kFireEngineType) return false;
    if ((isPart(0) || isPart(1) || isPart(2)) && dynamic_cast<EPerson*>(unit)) return false;
    return true;
}

// --- Arrivals, injuries and wrecks ------------------------------------------------------

void EMission07::OnVehicleArrived(EVehicle* vehicle) {
    if (!vehicle) return;
    // A reserve the mission brought in, each time one arrives.
    if (vehicle->mBroughtIn) PlayHintVoice(u"HINT_M07_SUPPLY_06");
    // Testing for equality after the increment makes the announcement play once: with 4 starting
    // vehicles, on the fourth arrival and not on the fifth. Vehicles brought in as reserves count
    // as arrivals too.
    if (++mArrivedVehicleCount != mStartVehicleCount) return;
    // Only the German voice set speaks the one long message; the test is exact.
    if (std::strcmp(s_language.GetString().GetText(), "de") == 0) {
        PlaySupervisorMessage(u"HINT_M07_NEW_UNIT_01");
    } else {
        PlayHintVoice(u"HINT_M07_NEW_UNIT_01");
        PlayHintVoice(u"HINT_M07_NEW_UNIT_02");
    }
}

// A count of 2 goes to 1 and gives false, then to 0 and gives true, and after that stays at 0 with
// false. Each counter therefore brings at most one reserve, and one that starts at 0 brings none.
bool EMission07::CountDown(int32_t& count) {
    if (count <= 0) return false;
    return --count == 0;
}

void EMission07::OnPersonInjured(EPerson* person) {
    if (!person) return;
    const int32_t role = person->GetRoleType();
    if (!mHintFlags[kHint02] && role == EPerson::kRoleSquad) {
        mHintFlags[kHint02] = true;
        PlayHintVoice(u"HINT_M07_02");
    }
    if (role == EPerson::kRoleCivilian) {
        if (!mHintFlags[kHint10]) {
            mHintFlags[kHint10] = true;
            PlayHintVoice(u"HINT_M07_10");
        } else {
            PlayHintVoice(u"HINT_M07_11");
        }
        // Civilians leave here, so their injuries never use up a supply counter.
        return;
    }
    // Every kind the person belongs to counts down; the first to run out brings its
    // reserve.
    struct Reserve {
        // A reference, so the countdown changes the mission's own member and lasts beyond this
        // call.
        int32_t& count;
        bool belongs;
        const char16_t* hint;
        int32_t type;
    };
    Reserve reserves[] = {
        {mSupplyCountDoctor, person->CanHeal(), u"HINT_M07_SUPPLY_01", kDoctorCarType},
        {mSupplyCountParamedicTeam, person->IsStretcherBearer(), u"HINT_M07_SUPPLY_02", kAmbulanceType},
        {mSupplyCountPolicemen, person->CanUseRoadBlock(), u"HINT_M07_SUPPLY_03", kPatrolCarType},
        {mSupplyCountFirefighter, person->IsFirefighter(), u"HINT_M07_SUPPLY_04", kEquipmentTruckType},
    };
    // The table order decides for a person of several kinds. Once a counter runs out the method
    // returns, and kinds further down are not counted for this injury. With a policemen count of
    // 2, the second injured officer brings a patrol car.
    for (Reserve& r : reserves) {
        if (!r.belongs || !CountDown(r.count)) continue;
        PlayHintVoice(r.hint);
        BringInVehicleOfType(r.type);
        return;
    }
}

// The branches exclude each other, so one injury plays at most one hint. A squad member who can
// heal and is first hurt by fire gets HINT_M07_00, and HINT_M07_00b has to wait for another
// injury.
void EMission07::OnPersonInjuredBy(EPerson* person, int reason) {
    if (!person) return;
    const int32_t role = person->GetRoleType();
    const bool byFire = reason == 0 || reason == 1;
    if (!mHintFlags[kHint00] && role == EPerson::kRoleSquad && byFire) {
        mHintFlags[kHint00] = true;
        PlayHintVoice(u"HINT_M07_00");
    } else if (!mHintFlags[kHint09] && role == EPerson::kRoleCivilian && byFire) {
        mHintFlags[kHint09] = true;
        PlayHintVoice(u"HINT_M07_09");
    } else if (!mHintFlags[kHint00b] && person->CanHeal()) {
        mHintFlags[kHint00b] = true;
        PlayHintVoice(u"HINT_M07_00b");
    }
}

void EMission07::OnPersonLifeBelow15(EPerson* /*person*/) {
    if (mHintFlags[kHint12]) return;
    mHintFlags[kHint12] = true;
    PlayHintVoice(u"HINT_M07_12");
    GetMissionScriptDisplay()->SetMusicLevel(0.1f);
}

void EMission07::OnVehicleDamaged(EVehicle* vehicle) {
    // Damage to a civil vehicle returns before the flag is set, so it does not use up the hint.
    if (mHintFlags[kHint01] || !IsUnitVehicle07(vehicle)) return;
    mHintFlags[kHint01] = true;
    PlayHintVoice(u"HINT_M07_01");
    GetMissionScriptDisplay()->SetMusicLevel(0.1f);
}

void EMission07::OnVehicleWrecked(EVehicle* vehicle) {
    if (!vehicle) return;
    if (!mHintFlags[kHint03] && IsUnitVehicle07(vehicle)) {
        mHintFlags[kHint03] = true;
        PlayHintVoice(u"HINT_M07_03");
    }
    // The type is tested first, so wrecks of other vehicles leave the counter alone. With the
    // default count of 1, the first wrecked ambulance is replaced and later ones are not.
    if (vehicle->GetVehicleType() == kAmbulanceType && CountDown(mSupplyCountRTW)) {
        PlayHintVoice(u"HINT_M07_SUPPLY_05");
        BringInVehicleOfType(kAmbulanceType);
    }
}
