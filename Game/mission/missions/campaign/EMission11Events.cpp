/*
 * Turns game events into mission state: finished actions, player orders, wrecks, fires and
 * injuries raise one-shot flags, lower supply counts, play voice hints and bring in replacement
 * vehicles. A drop is handled in two halves: its start notes the load under the vehicle's id, and
 * its finish uses that note to mark barricades and to test whether the check area is free. The
 * person at the window leaves by basket, by fleeing or by jumping, and mWindowPersonGone keeps
 * these from following one another. Actors are held by id and resolved when needed, so a lookup
 * can come back null and is tested.
 */
#include "Game/actions/EActionTurnTo.h"
#include "Game/mission/EAchievements.h"
#include "Game/mission/missions/campaign/EMission11.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/path.h"
#include "Game/state/GameState.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindCrane.h"
#include "Game/vehicles/kinds/EVehicleKindTransporter.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

using missionkit::Resolve;

namespace m11e {

// Action classes compare exactly; command names ignore case.
bool IsAction11(const char* action, const char* name) {
    return action && std::strcmp(action, name) == 0;
}

bool IsCommand11(const char* command, const char* name) {
    return command && strcasecmp(command, name) == 0;
}

bool Lists11(const std::vector<int32_t>& ids, const EGenericObject* object) {
    return object && std::find(ids.begin(), ids.end(), object->GetID()) != ids.end();
}

// A null object counts as not burning, so callers can pass an unresolved id's result straight in.
// An object whose own flag is clear still counts while one of its fire children burns.
bool Burns11(EGenericObject* object) {
    return object && (object->mBurning || object->IsAnyFireChildBurning());
}

// The type code of the vehicle's kind controller; -1 without one.
int32_t KindCode11(EVehicle* vehicle) {
    return vehicle && vehicle->GetKind() ? vehicle->GetKind()->GetTypeCode() : -1;
}

// A vehicle without a kind, or with another kind, gives null from the cast and so counts as not
// loaded.
bool IsLoadedTransporter11(EVehicle* vehicle) {
    auto* transporter = vehicle ? dynamic_cast<EVehicleKindTRL*>(vehicle->GetKind()) : nullptr;
    return transporter && transporter->IsLoaded();
}

} // namespace m11e

using namespace m11e;

void EMission11::HintOnce(bool& flag, const char16_t* id) {
    if (flag) return;
    flag = true;
    PlayHintVoice(id);
}

// The flag is tested here as well because the other overload does not report whether it played
// anything; without the test the music level would be set again on every call.
void EMission11::HintOnce(bool& flag, const char16_t* id, float musicLevel) {
    if (flag) return;
    HintOnce(flag, id);
    GetMissionScriptDisplay()->SetMusicLevel(musicLevel);
}

// --- Actions and commands ------------------------------------------------------------------

void EMission11::MarkDropped(const std::vector<int32_t>& ids, std::vector<bool>& flags, int32_t id) {
    // The flags run parallel to the ids by position, and the loop stops at the shorter list. With
    // ids {40, 41, 42} and two flags, id 41 sets flag 1 while id 42 sets nothing. An id not in the
    // list changes nothing.
    for (size_t i = 0; i < ids.size() && i < flags.size(); ++i)
        if (ids[i] == id) {
            flags[i] = true;
            return;
        }
}

int EMission11::OnActionStart(const char* action, EActionInfo* info) {
    if (!info) return 0;
    if (IsAction11(action, "EActionDrop")) {
        // What the bucket holds is noted now, since the finish needs it to tell which ids have
        // come off the loader in between.
        if (auto* loader = dynamic_cast<EVehicle*>(info->Owner))
            mLoaderDropLoads[loader->GetID()] = loader->mAttachedIds;
        return 0;
    }
    if (!IsAction11(action, "EActionDropWithCrane")) return 0;
    auto* truck = dynamic_cast<EVehicle*>(info->Owner);
    auto* crane = truck ? dynamic_cast<EVehicleKindBKF*>(truck->GetKind()) : nullptr;
    // Only a vehicle with this crane kind leaves a note; for another owner the finish falls back
    // on the id carried by the action itself.
    if (crane) mCraneDropLoads[truck->GetID()] = crane->mHookedLoadId;
    return 0;
}

int EMission11::OnActionFinished(const char* action, EActionInfo* info) {
    if (!info) return 0;
    int32_t targetId = info->Data0.GetInt();
    // The crane's drop tells where it set its load down; which load it held its start told.
    if (IsAction11(action, "EActionDropWithCrane") && info->Owner) {
        // The noted load replaces the action's own id before any branch below reads targetId. The
        // note is erased once used, so it cannot be taken for the load of a later drop.
        auto found = mCraneDropLoads.find(info->Owner->GetID());
        if (found != mCraneDropLoads.end()) {
            targetId = found->second;
            mCraneDropLoads.erase(found);
        }
    }
    if (IsAction11(action, "EActionExtinguish")) {
        // Putting out the window house frees the person only while he has not yet left some other
        // way. A house id below 0 matches nothing, even if the action carries the same negative
        // number.
        if (!mWindowPersonGone && mWindowHouseId >= 0 && targetId == mWindowHouseId) {
            LetWindowPersonFlee();
            PlayHintVoice(u"HINT_M11_07");
            mHouseExtinguishedDone = true;
        }
        return 0;
    }
    if (IsAction11(action, "EActionUnlinkPerson")) {
        auto* person = dynamic_cast<EPerson*>(info->Owner);
        if (!mDogHandlerUnlinked && person && person->CanCallDog()) mDogHandlerUnlinked = true;
        return 0;
    }
    if (IsAction11(action, "EActionBasketDown")) {
        if (mWindowPersonGone) return 0;
        auto* person = Resolve<EPerson>(mWindowPersonId);
        auto* path = Resolve<EPath>(mEscapePathId);
        // The basket rescue needs a person who is no longer inside a house and a path to send him
        // along. If either is missing nothing is marked, and a later basket can still do it.
        if (person && !person->GetContainingHouse() && path) {
            person->SetPath(path, true, 0.0f, false);
            PlayHintVoice(u"HINT_M11_04");
            mBasketRescueDone = true;
            mWindowPersonGone = true;
        }
        return 0;
    }
    // Once the barricades are cleared, later drops change nothing, so the area is not tested again
    // and its areas are not removed twice.
    if (mBarricadesCleared) return 0;
    if (IsAction11(action, "EActionDrop")) {
        // A loader's drop lays down what its bucket held as the drop began.
        auto held = info->Owner ? mLoaderDropLoads.find(info->Owner->GetID()) : mLoaderDropLoads.end();
        // Only ids that were held at the start and are no longer attached count as dropped. Held
        // {7, 8} with 8 still attached marks 7 alone.
        if (held != mLoaderDropLoads.end()) {
            for (int32_t id : held->second)
                if (std::find(info->Owner->mAttachedIds.begin(), info->Owner->mAttachedIds.end(), id) ==
                    info->Owner->mAttachedIds.end())
                    MarkDropped(mLoaderBarricadeIds, mLoaderBarricadesDropped, id);
            mLoaderDropLoads.erase(held);
        } else {
            // Without a note from the start, the id in the action's data is the only hint at what
            // was laid down.
            MarkDropped(mLoaderBarricadeIds, mLoaderBarricadesDropped, targetId);
        }
    } else if (IsAction11(action, "EActionDropWithCrane"))
        MarkDropped(mCraneBarricadeIds, mCraneBarricadesDropped, targetId);
    else
        return 0;
    // The area is tested only after a loader's or crane's drop has been recorded. The first drop
    // that leaves it free lifts the lock and removes the areas; until then each drop just tests
    // again.
    if (!IsBarricadeInCheckArea()) {
        SetBarricadeLock(false);
        mBarricadesCleared = true;
        RemoveBarricadeAreas();
    }
    return 0;
}

// Records that the player has given certain orders. An order that raises one of the first two
// flags returns at once, so it is not also weighed as a barricade order.
void EMission11::AfterPlayerCommand(const char* command, EGenericObject* /*unit*/, EGenericObject* target) {
    if (!mPuddleExtinguishOrdered && IsCommand11(command, "Extinguish") &&
        Lists11(mPuddleFireObjectIDs, target)) {
        mPuddleExtinguishOrdered = true;
        return;
    }
    // Only the first crane lift of a target with a person enclosed in it stops here. A second such
    // lift falls through and may still count for the barricades.
    if (!mEnclosedLiftOrdered && IsCommand11(command, "LiftWithCrane") && target &&
        target->GetEnclosedPerson()) {
        mEnclosedLiftOrdered = true;
        return;
    }
    if (mBarricadeHint15Done && mBarricadeHint16Done) return;
    // Each barricade list goes with its own command: a crane lift of a loader barricade does not
    // count. Either fitting order closes both hints at once, without playing them.
    if ((IsCommand11(command, "Pickup") && Lists11(mLoaderBarricadeIds, target)) ||
        (IsCommand11(command, "LiftWithCrane") && Lists11(mCraneBarricadeIds, target))) {
        mBarricadeHint15Done = true;
        mBarricadeHint16Done = true;
    }
}

// --- The window person ---------------------------------------------------------------------

void EMission11::LetWindowPersonFlee() {
    // Fleeing needs the person, the path and the house, and the person must still be inside one.
    // Otherwise nothing is touched and mWindowPersonGone stays false, so another way out remains
    // open.
    auto* person = Resolve<EPerson>(mWindowPersonId);
    auto* path = Resolve<EPath>(mEscapePathId);
    auto* house = Resolve<EOpenHouse>(mWindowHouseId);
    if (!person || !path || !house || !person->GetContainingHouse()) return;
    // He is set at the entrance before the house link is cut, and the path's name is stored before
    // Flee is called, so he starts from the door with his route already given.
    person->SetPositionVector(house->GetEntrancePosition(true));
    person->SetContainingHouse(nullptr);
    person->SetPlacementMode(6);
    person->mEscapePathName = path->GetName();
    person->Flee();
    mWindowPersonGone = true;
}

void EMission11::LetWindowPersonJump() {
    if (mWindowPersonGone) return;
    auto* person = Resolve<EPerson>(mWindowPersonId);
    if (!person) return;
    // The counter goes down by one but not below zero: 2 becomes 1, and 0 stays 0.
    person->mHoldCounter = std::max(0, person->mHoldCounter - 1);
    person->mScriptValueA = 1;
    person->SetContainingHouse(nullptr);
    person->SetPlacementMode(6);
    // He jumps a metre forward from the window he faces and lands on the street below.
    const VisVector_cl facing = person->GetDirection();
    // The height here is only a starting point for the floor lookup. Facing (1, 0) from (0, 0,
    // 300) gives (100, 0, 450); the next line then replaces 450 with the floor height, or leaves
    // it when there is no scene.
    VisVector_cl spot(person->mPosition.x + 100.0f * facing.x, person->mPosition.y + 100.0f * facing.y,
                      person->mPosition.z + 150.0f, 1.0f);
    if (EScene* scene = GetScene()) spot.z = scene->GetGrid().GetFloorHeight(spot);
    ERouteFinder::Get().FindFreePositionNear(person, spot, 100.0f, 0x2000);
    // The first push interrupts what he was doing and the other two append, so he turns, jumps and
    // dies in that order. An interrupting push further down would cut off the steps before it.
    person->PushActionTurnToPoint(kPushInterrupt, spot.x, spot.y, spot.z, 0.5f);
    person->PushActionJump(kPushAppend, spot.x, spot.y, spot.z + 50.0f);
    person->PushActionBecomeDead(kPushAppend, 0);
    mWindowPersonGone = true;
}

// --- Vehicles ------------------------------------------------------------------------------

void EMission11::OnVehicleArrived(EVehicle* vehicle) {
    EMission::OnVehicleArrived(vehicle);
    if (vehicle && (vehicle->mWaitForMission || vehicle->mBroughtIn)) PlayHintVoice(u"HINT_M11_SUPPLY_06");
}

// Does not veto an explosion: the result is true on each path. The first listed car to ask starts
// the cutscene, and mTvCarExploded keeps later ones from starting it again.
bool EMission11::MayExplode(EGenericObject* object) {
    if (!mTvCarExploded && Lists11(mTvCarIds, object)) {
        HintOnce(mTvCarExplosionHintGiven, u"HINT_M11_11");
        StartExplosionCutscene();
        mTvCarExploded = true;
    }
    return true;
}

// Serves here as a signal rather than a lookup: each path returns a default string, and the work
// is the hint and the crew's walk, done for the first listed car only.
BLString EMission11::GetWreckEffectName(EVehicle* vehicle) {
    if (mTvCarDefectHintGiven || !Lists11(mTvCarIds, vehicle)) return BLString();
    HintOnce(mTvCarDefectHintGiven, u"HINT_M11_10");
    // The spot is an area, not a game object: each walks to where the area lets it in.
    EScene* scene = GetScene();
    if (Actor* target = scene ? scene->FindVirtualObject(mTvTargetId) : nullptr)
        for (int32_t id : mTvCrewIds)
            if (auto* crew = Resolve<EPerson>(id)) {
                VisVector_cl spot;
                target->GetApproachPosition(spot, crew, 0, nullptr);
                spot.w = 1.0f;
                crew->MoveTo(kPushInterrupt, nullptr, spot, false);
            }
    return BLString();
}

// A supply count above 0 is the number of losses left until a replacement comes, 0 means no
// further one will come, and a negative count takes part in neither. With mSupplyCountBKF at 2,
// the first wreck leaves 1, the second brings a new truck, and the third sets mCraneTruckLost.
void EMission11::OnVehicleWrecked(EVehicle* vehicle) {
    if (!vehicle) return;
    if (!vehicle->IsCivilVehicle()) HintOnce(mWreckHintGiven, u"HINT_M11_01");
    const int32_t kind = KindCode11(vehicle);
    if (kind == kCraneTruck) {
        if (mSupplyCountBKF > 0) {
            if (--mSupplyCountBKF == 0) {
                // Returning here keeps the crane hint below silent for a loss that is being
                // replaced.
                BringInVehicleOfType(kCraneTruck);
                return;
            }
        } else if (mSupplyCountBKF == 0) {
            mCraneTruckLost = true;
        }
    }
    // A transporter counts as a lost loader only when it is loaded. Both cases share one count,
    // and the replacement is a loader transporter either way.
    const bool loader =
        kind == kWheelLoader || (kind == kLoaderTransporter && IsLoadedTransporter11(vehicle));
    if (loader && mSupplyCountRL > 0) {
        if (--mSupplyCountRL == 0) {
            BringInVehicleOfType(kLoaderTransporter);
            return;
        }
    }
    if (!mCraneWreckHintGiven && kind == kCraneTruck) {
        HintOnce(mCraneWreckHintGiven, u"HINT_M11_SUPPLY_02", 0.3f);
        return;
    }
    // A count of 0 here was already 0 on entry, because the step from 1 to 0 has returned above.
    if (loader && mSupplyCountRL == 0) mLoaderLost = true;
    if (!mHoseTruckHintGiven && kind == kHoseTruck) {
        HintOnce(mHoseTruckHintGiven, u"HINT_M11_SUPPLY_04", 0.3f);
        return;
    }
    if (kind == kFireEngine) {
        if (mSupplyCountTLF > 0) {
            // Unlike the crane's, this hint comes before the countdown, so it plays even when this
            // same loss brings the replacement.
            HintOnce(mFireEngineHintGiven, u"HINT_M11_SUPPLY_05", 0.3f);
            if (--mSupplyCountTLF == 0) {
                BringInVehicleOfType(kFireEngine);
                return;
            }
        } else if (mSupplyCountTLF == 0) {
            // The vehicle being wrecked still counts: its wreck state is set after this.
            int intact = 0;
            if (EScene* scene = GetScene())
                for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n))
                    if (auto* v = dynamic_cast<EVehicle*>(n->value);
                        v && KindCode11(v) == kFireEngine && !v->mWreck)
                        ++intact;
            // One intact engine means the one now being wrecked is the last. With two engines, the
            // first wreck counts 2 and changes nothing, the second counts 1 and sets the flag.
            if (intact == 1) mLastFireEngineLost = true;
        }
    }
    if (kind == kEquipmentTruck) {
        if (mSupplyCountRW > 0) {
            if (--mSupplyCountRW == 0) BringInVehicleOfType(kEquipmentTruck);
        } else if (mSupplyCountRW == 0) {
            mEquipmentTruckLost = true;
        }
    }
}

// --- Fire ----------------------------------------------------------------------------------

bool EMission11::MayIgnite(EGenericObject* object, EFireObject* /*fire*/) {
    if (!object) return true;
    const int32_t id = object->GetID();
    // The branches exclude each other. If one house were both the warning and the end house, its
    // first ignition would give only the warning and the second would set the fail reason.
    if (mHouseWarningId >= 0 && id == mHouseWarningId && !mHouseWarningHintGiven) {
        HintOnce(mHouseWarningHintGiven, u"HINT_M11_08", 0.1f);
    } else if (mHouseEndId >= 0 && id == mHouseEndId) {
        mFailReason = kEndHouseBurning;
    } else if (!mTreeWarningHintGiven && Lists11(mTreeWarningIds, object)) {
        HintOnce(mTreeWarningHintGiven, u"HINT_M11_09", 0.1f);
    }
    return true;
}

// Uses any object's destruction as the moment to look at the puddle fires, and does not refuse the
// destruction. When none of them burns any more, the rain fades in once; an empty or unresolved
// list also counts as not burning.
bool EMission11::MayBeDestroyed(EGenericObject* /*object*/) {
    if (mRainRestarted) return true;
    for (int32_t id : mPuddleFireObjectIDs)
        if (Burns11(Resolve<EGenericObject>(id))) return true;
    mWeatherState = kRainFadingIn;
    mWeatherStateStart = GameTime();
    mRainRestarted = true;
    missionkit::StartTimer(*this, "Timer_RainStopsAfterRainingRestart",
                           mTimeStopRainAfterPuddleFireExtinguished);
    return true;
}

void EMission11::OnBurntOut(EGenericObject* object) {
    if (mJumpHintGiven || !object || mWindowHouseId < 0 || object->GetID() != mWindowHouseId) return;
    LetWindowPersonJump();
    HintOnce(mJumpHintGiven, u"HINT_M11_06");
}

// --- Persons -------------------------------------------------------------------------------

void EMission11::OnPersonDied(EPerson* /*person*/) {
    if (!mCivilDeathsHintGiven && GetStatistic("Civil deaths") >= mDeadCivilsForHint18)
        HintOnce(mCivilDeathsHintGiven, u"HINT_M11_18", 0.4f);
}

// The three counts of people left fall with each injury, whatever the supply state. The supply
// counts fall only until both the medic hint has played and the helicopter has been called, and a
// person who is both healer and bearer lowers only the doctors' pair.
void EMission11::OnPersonInjured(EPerson* person) {
    if (!person) return;
    const bool healer = person->CanHeal(), bearer = person->IsStretcherBearer();
    const bool firefighter = person->IsFirefighter();
    if (healer) --mDoctorsLeft;
    if (bearer) --mStretcherBearersLeft;
    if (firefighter) --mFirefightersLeft;
    if (person->GetRoleType() == EPerson::kRoleSquad) HintOnce(mSquadInjuryHintGiven, u"HINT_M11_02");
    if (!(mMedicSupplyHintGiven && mRescueHeliCalled)) {
        if (healer) {
            --mSupplyCountDoctorsPart1;
            --mSupplyCountDoctorsPart2;
        } else if (bearer) {
            --mSupplyCountParamedicTeamsPart1;
            --mSupplyCountParamedicTeamsPart2;
        }
        // Part 1 decides the hint and part 2 the helicopter. With enough bearers and doctors at 1
        // and 2, the first injured doctor gives 0 and 1 and plays the hint; the second gives -1
        // and 0 and calls the helicopter.
        if (!mMedicSupplyHintGiven && (mSupplyCountDoctorsPart1 <= 0 || mSupplyCountParamedicTeamsPart1 <= 0))
            HintOnce(mMedicSupplyHintGiven, u"HINT_M11_SUPPLY_01", 0.3f);
        if (mSupplyCountDoctorsPart2 <= 0 || mSupplyCountParamedicTeamsPart2 <= 0) {
            mSupplyCountDoctorsPart2 = 0;
            mSupplyCountParamedicTeamsPart2 = 0;
            mRescueHeliCalled = true;
            BringInVehicleOfType(kRescueHelicopter);
            return;
        }
    }
    if (mSupplyCountFirefighterToCallSupply > 0 && firefighter) {
        // The hint plays only on reaching exactly 0, so counting on below 0 does not repeat it.
        // With counts 2 and 4, the second injured firefighter plays the hint and the fourth brings
        // the truck, after which this block stays shut.
        if (--mSupplyCountFirefighterToPlayHint == 0) {
            PlayHintVoice(u"HINT_M11_SUPPLY_03");
            GetMissionScriptDisplay()->SetMusicLevel(0.3f);
        }
        if (--mSupplyCountFirefighterToCallSupply == 0) BringInVehicleOfType(kEquipmentTruck);
    }
}

void EMission11::OnPersonInjuredBy(EPerson* person, int reason) {
    if (person && person->GetRoleType() == EPerson::kRoleSquad && reason == 1)
        HintOnce(mSquadFireInjuryHintGiven, u"HINT_M11_00");
}

void EMission11::OnPersonLifeBelow10(EPerson* person) {
    if (person && person->GetRoleType() == EPerson::kRoleCivilian)
        HintOnce(mDyingCivilHintGiven, u"HINT_M11_17");
}

void EMission11::MarkPersonFound(EPerson* person) {
    if (!person) return;
    MarkDropped(mPersonIds, mPersonsFound, person->GetID());
}

void EMission11::OnRoleEvent(int /*dog*/, EGenericObject* object) {
    auto* person = dynamic_cast<EPerson*>(object);
    // A person the dog has already found is not counted again, so mDogFoundCount is a number of
    // different persons.
    if (!person || std::find(mDogFoundIds.begin(), mDogFoundIds.end(), person->GetID()) != mDogFoundIds.end())
        return;
    mDogFoundIds.push_back(person->GetID());
    ++mDogFoundCount;
    // The time limit is inclusive, and it is checked only when a new person is found.
    if (mDogFoundCount >= int32_t(mPersonIds.size()) && GameTime() <= mTimeToFindPersons)
        missionkit::AwardOnce(kDogAchievement);
}
