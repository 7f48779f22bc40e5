/*
 * Reacts to what happens during play: it plays the hints, brings in reserves, keeps track of who
 * is inside the big houses and lets fire jump between houses of the same name. The hooks rarely
 * call each other and work together through shared state: the hint flags, the house records, the
 * reserve counters and the unit counters that CheckResult reads. A fire jump runs from
 * OnBurningStarted, which starts sparks and a timer, to OnTimer, which spreads the fire if the
 * sparks still run. OnBurningStopped breaks that chain by stopping the sparks.
 */
#include "Game/actions/equipment/EquipmentKinds.h"
#include "Game/effects/EFireObject.h"
#include "Game/mission/missions/campaign/EMission08.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/os/random.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/variable.h"

#include <cstring>
#include <string>

using missionkit::NameBegins;
using missionkit::NameIs;
using missionkit::Resolve;

namespace m08e {

bool Is08(const char* text, const char* name) {
    return text && BLString(text).Compare(name) == 0;
}

bool IsAnyHouse08(const EGenericObject* object) {
    return object && (object->mType == kActorHouse || object->mType == kActorOpenHouse);
}

// The fire-jump sparks of a house: the plain object named after it with "_sparks".
EGenericObject* Sparks08(const char* houseName) {
    // A missing scene, name or object gives null, and the callers then skip the sparks.
    EScene* scene = GetScene();
    if (!scene || !houseName) return nullptr;
    const std::string name = std::string(houseName) + "_sparks";
    return dynamic_cast<EGenericObject*>(scene->FindPlainObjectByName(name.c_str()));
}

} // namespace m08e

using namespace m08e;

void EMission08::Hint(int flag, const char16_t* id) {
    // The flag is set without being tested here, so a hint stays once-only because the callers
    // check its flag first. Some flags are also set without a hint, once the player has shown the
    // skill.
    mHintFlags[flag] = true;
    PlayHintVoice(id);
}

// --- Action hooks ----------------------------------------------------------------------------

int EMission08::OnActionStart(const char* action, EActionInfo* info) {
    if (!info) return 0;
    auto* person = dynamic_cast<EPerson*>(info->Owner);
    const bool civilian = person && person->GetRoleType() == EPerson::kRoleCivilian;
    if (Is08(action, "EActionLeaveHouse") && civilian) {
        for (EMission08HouseRecord& record : mHouses)
            if (record.mPersonId == person->GetID()) {
                // A civilian who has left is no longer in the record, so OnBurntOut won't kill
                // them along with the house.
                record.mPersonId = -1;
                break;
            }
    } else if (Is08(action, "EActionEnterHouse") && civilian) {
        EScene* scene = GetScene();
        Actor* house = scene ? scene->FindActor(info->Data0.GetInt()) : nullptr;
        if (house)
            for (EMission08HouseRecord& record : mHouses)
                if (record.mHouseId == house->GetID() && record.mPersonId == -1) {
                    record.mPersonId = person->GetID();
                    break;
                }
    } else if (Is08(action, "EActionJumpOnPad")) {
        // A jump shows that the player knows the rescue, so the Hint04Time timer will run out
        // silently.
        mHintFlags[kRescueLessonDone] = true;
    }
    return 0;
}

int EMission08::OnActionFinished(const char* action, EActionInfo* info) {
    if (!info) return 0;
    const int32_t targetId = info->Data0.GetInt();
    auto* person = dynamic_cast<EPerson*>(info->Owner);
    if (Is08(action, "EActionUseEquipment")) {
        auto* target = Resolve<EGenericObject>(targetId);
        // Cutting something with the chainsaw keeps HINT_M08_07 from being played when the
        // "fire_hint01" object burns.
        if (person && uint32_t(person->mEquipment) == equipment::kChainsaw && target &&
            (target->mObjectFlags & kFlagCuttable))
            mChainsawUsed = true;
    } else if (Is08(action, "EActionLiftWithRope")) {
        auto* helicopter = dynamic_cast<EVehicle*>(info->Owner);
        auto* victim = Resolve<EPerson>(targetId);
        // Here the owner of the action is the helicopter and the target is the person lifted. Once
        // this is set, the Hint13Time timer stays silent.
        if (!mRopeRescueDone && helicopter && helicopter->GetVehicleType() == kRopeHelicopterType && victim &&
            victim->mLifeState >= EPerson::kInjured)
            mRopeRescueDone = true;
    } else if (Is08(action, "EActionLinkPerson")) {
        auto* target = Resolve<EPerson>(targetId);
        // The tourist counts as led only when a firefighter links to them while they are healthy;
        // this silences the Hint14Time timer.
        if (!mTouristLed && person && person->IsFirefighter() && target &&
            target->GetRoleType() == EPerson::kRoleCivilian && target->mLifeState == EPerson::kHealthy &&
            NameIs(target, "tourist"))
            mTouristLed = true;
    } else if (Is08(action, "EActionEnterBasket")) {
        // Entering the basket counts as a rescue only if the person is leading somebody, which an
        // id of 0 or more shows.
        if (!mHintFlags[kRescueLessonDone] && person && person->mLedObjectId >= 0)
            mHintFlags[kRescueLessonDone] = true;
    }
    return 0;
}

void EMission08::AfterPlayerCommand(const char* command, EGenericObject* /*unit*/,
                                    EGenericObject* /*target*/) {
    if (Is08(command, "Cool")) {
        mCoolUsed = true;
    } else if (Is08(command, "PickSendFirePlanePosition") && mFirePlaneReady) {
        // A call made while the plane is ready uses it up: MaySendFirePlane answers no until the
        // timer started here runs out and OnTimer sets the flag again. It also makes the plane
        // hint needless.
        mHintFlags[kPlaneLessonDone] = true;
        mFirePlaneReady = false;
        GetTimers().StartTimer(BLString("IsFirePlaneReadyTime"));
    }
}

// --- Timers ----------------------------------------------------------------------------------

void EMission08::OnTimer(const char* name, float /*seconds*/) {
    if (Is08(name, "Hint13Time")) {
        if (!mRopeRescueDone) PlayHintVoice(u"HINT_M08_13");
    } else if (Is08(name, "Hint14Time")) {
        if (!mTouristLed) PlayHintVoice(u"HINT_M08_14");
    } else if (Is08(name, "Hint17Time")) {
        // The flag may already have been set by a player who called the plane unprompted; then
        // nothing is played.
        if (!mHintFlags[kPlaneLessonDone]) Hint(kPlaneLessonDone, u"HINT_M08_17");
    } else if (Is08(name, "IsFirePlaneReadyTime")) {
        mFirePlaneReady = true;
        PlayHintVoice(u"HINT_FIREFIGHTINGPLANE_ON");
    } else if (Is08(name, "Hint04Time")) {
        if (!mHintFlags[kRescueLessonDone]) Hint(kRescueLessonDone, u"HINT_M08_04");
    } else if (name && std::strlen(name) >= 8 &&
               BLString(std::string(name, 8).c_str()).Compare("firejump") == 0) {
        // The fire jumps only while the house that started the timer still burns.
        EGenericObject* sparks = Sparks08(name);
        // The effect stands for the fire: OnBurningStarted starts it and OnBurningStopped stops
        // it, so a fire put out in time doesn't jump.
        if (sparks && !sparks->IsParticleEffectFinished()) IgniteSameNamed(name);
    }
}

void EMission08::IgniteSameNamed(const char* name) {
    EScene* scene = GetScene();
    if (!scene) return;
    for (EScene::ActorMap* list : {&scene->mOpenHouses, &scene->mHouses})
        for (auto* n = list->First(); n; n = list->Next(n)) {
            auto* house = dynamic_cast<EGenericObject*>(n->value);
            // Houses that are burning already, the source among them, are passed over, and so are
            // those whose burn state is no longer normal, so a ruin isn't lit again.
            if (!house || !NameIs(house, name) || house->IsAnyFireChildBurning() ||
                house->mBurnState != EGenericObject::kBurnNormal)
                continue;
            // The house is lit through its fire children, the empty entries skipped; a house
            // without any does not catch fire here.
            for (EFireObject* fire : house->mFireChildren)
                if (fire) fire->Ignite();
        }
}

// --- Vehicles ------------------------------------------------------------------------------

void EMission08::OnVehicleArrived(EVehicle* vehicle) {
    EMission::OnVehicleArrived(vehicle);
    if (!vehicle) return;
    if (vehicle->mWaitForMission || vehicle->mBroughtIn) PlayHintVoice(u"HINT_M08_SUPPLY_13");
    // The test for equality lets the message come only once: with 6 vehicles at the start the
    // sixth arrival plays it, and the seventh makes the count 7, which no longer matches.
    if (++mArrivedVehicleCount != mStartVehicleCount) return;
    // Only the German voice set speaks the one long message; the test is exact.
    if (std::strcmp(s_language.GetString().GetText(), "de") == 0) {
        PlaySupervisorMessage(u"HINT_M08_NEW_UNIT_01");
    } else {
        PlayHintVoice(u"HINT_M08_NEW_UNIT_01");
        PlayHintVoice(u"HINT_M08_NEW_UNIT_02");
    }
}

void EMission08::Reserve(bool& sentFlag, const char16_t* hint, int32_t type) {
    if (hint) PlayHintVoice(hint);
    BringInVehicleOfType(type);
    // For doctors, ambulances and equipment trucks this flag is shared between OnVehicleWrecked
    // and OnPersonInjured, so whichever of the two runs its counter down first brings in the
    // vehicle and the other then sends none.
    sentFlag = true;
}

void EMission08::OnVehicleWrecked(EVehicle* vehicle) {
    if (!vehicle) return;
    if (!mHintFlags[kFirstVehicleWrecked] && !vehicle->IsCivilVehicle())
        Hint(kFirstVehicleWrecked, u"HINT_M08_01");
    // Reserve needs a flag to write to; rows without one of their own get this throwaway.
    bool unused = false;
    struct Row {
        int32_t type;
        int32_t* count;
        const char16_t* hint;
        bool* sent;
    };
    // Each row joins a vehicle type to its counter, its hint and, where injured persons can call
    // for the same type, the shared flag. A null hint brings the vehicle in silently.
    const Row rows[] = {
        {21, &mSupplyCountNEF, u"HINT_M08_SUPPLY_01", &mDoctorReserveSent},
        {24, &mSupplyCountRTW, u"HINT_M08_SUPPLY_02", &mAmbulanceReserveSent},
        {6, &mSupplyCountDLK, u"HINT_M08_SUPPLY_03", nullptr},
        {201, &mSupplyCountLFKF, u"HINT_M08_SUPPLY_04", nullptr},
        {7, &mSupplyCountRW, u"HINT_M08_SUPPLY_05", &mEquipmentTruckReserveSent},
        {8, &mSupplyCountTLF, u"HINT_M08_SUPPLY_06", nullptr},
        {300, &mSupplyCountGTW, nullptr, nullptr},
        {200, &mSupplyCountGTF, u"HINT_M08_SUPPLY_07", nullptr},
        {102, &mSupplyCountBH, u"HINT_M08_SUPPLY_08", nullptr},
    };
    const int32_t type = vehicle->GetVehicleType();
    for (const Row& row : rows) {
        // A counter that has reached 0 is not touched again, so each row sends at most one
        // reserve. With a count of 2, the first wreck leaves 1 and sends nothing, the second
        // leaves 0 and brings the vehicle in, and a third is ignored.
        if (row.type != type || *row.count <= 0 || (row.sent && *row.sent)) continue;
        if (--*row.count > 0) continue;
        Reserve(row.sent ? *row.sent : unused, row.hint, type);
        return;
    }
}

// --- Fire --------------------------------------------------------------------------------------

void EMission08::OnBurningStarted(EGenericObject* object) {
    if (!object) return;
    // The two hint objects are handled before the house tests and end the call the first time they
    // burn; once their flag is set they go on like other objects.
    if (!mHintFlags[kFireHint01] && NameIs(object, "fire_hint01")) {
        Hint(kFireHint01, u"HINT_M08_06");
        if (!mChainsawUsed) PlayHintVoice(u"HINT_M08_07");
        return;
    }
    if (!mHintFlags[kFireHint02] && NameIs(object, "fire_hint02")) {
        Hint(kFireHint02, u"HINT_M08_08");
        // The events of this mission pass their own music levels: 0.1 here, 0.2 for burnt houses,
        // 0.3 for the first hint house, 0.4 for a person near death and 0.5 for the deaths hint,
        // while CheckResult uses 0, 0.6 and 0.7.
        GetMissionScriptDisplay()->SetMusicLevel(0.1f);
        if (!mCoolUsed) PlayHintVoice(u"HINT_M08_09");
        return;
    }
    if (!IsAnyHouse08(object)) return;
    if (NameBegins(object, "firejump")) {
        const BLString name = object->GetNarrowName();
        if (EGenericObject* sparks = Sparks08(name.GetText())) sparks->StartParticleEffect(false);
        // The timer is named after the house because OnTimer gets only that name and finds both
        // the sparks and the houses to ignite by it.
        missionkit::StartTimer(*this, name.GetText(), mFireJumpTime);
    }
    for (EMission08HouseRecord& record : mHouses) {
        if (record.mHouseId != object->GetID()) continue;
        // The civilian is shown only now, when there is a fire to be rescued from; one who is
        // already visible is left as they are.
        if (auto* person = Resolve<EPerson>(record.mPersonId); person && person->mHidden) person->Show();
        if (auto* house = Resolve<EOpenHouse>(record.mHouseId);
            house && house->mJumppadObject == kPlaceholderPad) {
            house->mJumppadState = EOpenHouse::kJumppadNone;
            house->mJumppadObject = 0;
        }
        // The flag also guards the timer, so a second hint house catching fire does not start
        // Hint04Time again.
        if (record.mHintHouse && !mHintFlags[kFirstBigHouseBurning]) {
            Hint(kFirstBigHouseBurning, u"HINT_M08_02");
            GetMissionScriptDisplay()->SetMusicLevel(0.3f);
            missionkit::StartTimer(*this, "Hint04Time", mHint04Time);
        }
        // A big house ends here and so never sets off the hint for other houses below.
        return;
    }
    if (!mHintFlags[kFirstOtherHouseBurning]) Hint(kFirstOtherHouseBurning, u"HINT_M08_10");
}

void EMission08::OnBurningStopped(EGenericObject* object) {
    // The null test lies in IsAnyHouse08, so it has to stay in front of the name test.
    if (!IsAnyHouse08(object) || !NameBegins(object, "firejump")) return;
    if (EGenericObject* sparks = Sparks08(object->GetNarrowName().GetText())) sparks->StopParticleEffect();
}

void EMission08::OnBurntOut(EGenericObject* object) {
    if (!object) return;
    for (EMission08HouseRecord& record : mHouses) {
        // Only a big house with someone recorded inside goes on. The record is kept current by the
        // enter and leave actions, so a civilian who got out in time is spared.
        if (record.mHouseId != object->GetID() || record.mPersonId == -1) continue;
        auto* person = Resolve<EPerson>(record.mPersonId);
        if (!person || person->mLifeState == EPerson::kDead) continue;
        person->KillByAttacker(EPerson::kReasonFire, nullptr);
        // The death is added to the statistic by hand, then the person is removed from the scene.
        // The count in mLostInHouses is later taken off the injuries total, so CheckResult doesn't
        // list them among those to be treated.
        AddStatistic("Person deaths", 1);
        if (EScene* scene = GetScene()) scene->DeleteActor(person);
        ++mLostInHouses;
        PlayHintVoice(u"HINT_M08_05");
    }
    // This runs for whatever object has burnt out, not just for the five big houses, since the
    // hints go by the statistic for burnt houses.
    CheckBurntHouseHints();
}

void EMission08::CheckBurntHouseHints() {
    const int burnt = GetStatistic("Burnt Houses");
    // Reaching or passing the number is enough, so a jump from 2 to 4 burnt houses still plays a
    // hint set at 3. Both hints can come in the same call.
    if (!mHintFlags[kBurntHousesHint11] && burnt >= mHint11BurntHouses) {
        Hint(kBurntHousesHint11, u"HINT_M08_11");
        GetMissionScriptDisplay()->SetMusicLevel(0.2f);
    }
    if (!mHintFlags[kBurntHousesHint12] && burnt >= mHint12BurntHouses)
        Hint(kBurntHousesHint12, u"HINT_M08_12");
}

// --- Persons -----------------------------------------------------------------------------------

void EMission08::OnPersonInjured(EPerson* person) {
    if (!person) return;
    // The counters filled by FileActors go down here and are not raised again in this hook, so
    // treating a unit doesn't undo the loss; the last one of a kind to be hurt makes CheckResult
    // end the mission.
    if (person->IsFirefighter())
        --mFirefighterCount;
    else if (person->CanHeal())
        --mDoctorCount;
    else if (person->IsStretcherBearer())
        --mStretcherBearerCount;
    else if (person->CanUseRoadBlock())
        --mPoliceCount;
    if (!mHintFlags[kFirstSquadInjured] && person->GetRoleType() == EPerson::kRoleSquad)
        Hint(kFirstSquadInjured, u"HINT_M08_00");
    bool unused = false;
    struct Row {
        bool applies;
        int32_t* count;
        const char16_t* hint;
        int32_t type;
        bool* sent;
    };
    // The conditions are worked out once, before the loop. A reserve that has already been sent
    // for a wrecked vehicle makes its row not apply, and its counter then stands still.
    const Row rows[] = {
        {!mDoctorReserveSent && person->CanHeal(), &mSupplyCountDoctor, u"HINT_M08_SUPPLY_09", kDoctorType,
         &mDoctorReserveSent},
        {!mAmbulanceReserveSent && person->IsStretcherBearer(), &mSupplyCountParamedicTeam,
         u"HINT_M08_SUPPLY_10", kAmbulanceType, &mAmbulanceReserveSent},
        {!mEquipmentTruckReserveSent && person->IsFirefighter(), &mSupplyCountFirefighter,
         u"HINT_M08_SUPPLY_11", kEquipmentTruckType, &mEquipmentTruckReserveSent},
        {person->CanUseRoadBlock(), &mSupplyCountPolice, u"HINT_M08_SUPPLY_12", kPoliceReserveType, nullptr},
    };
    for (const Row& row : rows) {
        if (!row.applies || *row.count <= 0) continue;
        // With a count of 6, five injured firefighters bring nothing and the sixth calls the
        // truck. After that the counter is 0 and the row is skipped.
        if (--*row.count > 0) continue;
        Reserve(row.sent ? *row.sent : unused, row.hint, row.type);
        return;
    }
}

void EMission08::OnPersonDied(EPerson* /*person*/) {
    // The hint goes by the total in the statistic, whoever died, so the person passed in is not
    // used.
    if (!mHintFlags[kDeathsHint16] && GetStatistic("Person deaths") == mHint16Deaths) {
        Hint(kDeathsHint16, u"HINT_M08_16");
        GetMissionScriptDisplay()->SetMusicLevel(0.5f);
    }
}

void EMission08::OnPersonLifeBelow10(EPerson* /*person*/) {
    // Only the first such person plays the hint and changes the music; later ones do nothing.
    if (mHintFlags[kFirstLowLife]) return;
    Hint(kFirstLowLife, u"HINT_M08_15");
    GetMissionScriptDisplay()->SetMusicLevel(0.4f);
}

void EMission08::OnPersonFleeing(EPerson* person, int value) {
    if (!person) return;
    // An odd state becomes 2, which is even, so later changes of leader leave it alone. The
    // tourist, set to 5 at set-up, goes this way.
    if (person->mEvacuationState & 1) person->mEvacuationState = 2;
    if (!mTouristLed && NameIs(person, "tourist") && value != person->GetID()) mTouristLed = true;
}

// --- Jump pads ---------------------------------------------------------------------------------

bool EMission08::IsJumpPadOptionSet(EPerson* /*person*/, EGenericObject* /*pad*/) {
    // Both numbers are turned into float before the division; whole-number division would give 0
    // for nearly every draw and make those jumps fatal.
    const float r = float(os::rand()) / float(os::RAND_MAX_MS);
    // A draw of 0.29 kills and one of 0.31 does not. Each call draws anew, so asking twice about
    // the same jump can give two different answers.
    if (r >= kFatalJumpShare) return false;
    if (!mHintFlags[kFirstFatalJump]) Hint(kFirstFatalJump, u"HINT_M08_03");
    return true;
}
