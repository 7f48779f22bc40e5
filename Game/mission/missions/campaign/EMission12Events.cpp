/*
 * Turns engine events of one campaign mission into story steps: gangsters sent to rooms, hidden
 * gunmen brought out, gates and lights switched, reserves called in and the leader's flight.
 * Persons and objects are kept as ids and looked up again with Resolve at each use, so the
 * handlers cope with a lookup that finds nothing. Mission flags such as mEscapeStarted carry the
 * progress between handlers and stop steps from repeating. The flight is a relay: a trigger starts
 * the first path, each path end chooses what follows, and UpdateDoorWaits carries on after the two
 * house doors. The list mHiddenShooters is shared by the trigger, arrest, injury, death and drone
 * handling.
 */
#include "Game/mission/EAchievements.h"
#include "Game/mission/EObjectiveList.h"
#include "Game/mission/missions/campaign/EMission12.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleGangster.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scene.h"
#include "Game/shapes/path.h"
#include "Game/shapes/virtualobject.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/os/random.h"

#include <algorithm>
#include <string>

using missionkit::NameBegins;
using missionkit::NameIs;
using missionkit::Resolve;

namespace m12e {

// A null text matches nothing, so action and command names can be passed in unchecked.
bool Is12(const char* text, const char* name) {
    return text && BLString(text).Compare(name) == 0;
}

// The text begins with the prefix (ignoring case).
bool NameBegins12(const char* text, const char* prefix) {
    // Neither pointer may be null, because a std::string cannot be built from one.
    // OnObjectInTrigger tests its trigger name before it calls.
    const std::string t = text, p = prefix;
    // The length is tested first, so a text shorter than the prefix fails. For "Room07" and
    // "Room", 6 >= 4 holds and just the first four characters are compared.
    return t.size() >= p.size() && BLString(t.substr(0, p.size()).c_str()).Compare(prefix) == 0;
}

// Null counts as not healthy, so the result of a failed lookup can be passed straight in.
bool Healthy12(const EPerson* person) {
    return person && person->mLifeState == EPerson::kHealthy;
}

// A gangster let loose: his escape marker may show again.
void FreeEscapeIcon(EPerson* person) {
    person->SetEscapeIconHidden(false);
    person->ShowEscapeIcon(true);
}

// A switch used: it cannot be used again.
void SwitchUsed(EGenericObject* object) {
    object->RemoveFlags(EMission12::kFlagUsable);
}

} // namespace m12e

using namespace m12e;

// --- Triggers ----------------------------------------------------------------------------------

void EMission12::OnObjectInTrigger(const char* triggerName, EGenericObject* object) {
    if (!object || !triggerName) return;
    const BLString name(triggerName);
    EScene* scene = GetScene();
    if (name.Compare("dogattack") == 0) {
        auto* keeper = Resolve<EPerson>(mDogKeeperId);
        auto* dogSwitch = Resolve<EGenericObject>(mDogDoorSwitchId);
        // The keeper gets three orders in turn: walk to the switch, use it, walk back. The flag is
        // set only when both he and the switch were found and he is healthy, so until then a later
        // entry tries again.
        if (!mDogDoorOrdered && keeper && dogSwitch && Healthy12(keeper)) {
            mDogDoorOrdered = true;
            // His position is copied before the first order, so that the last one leads back to
            // where he stood.
            const VisVector_cl home = keeper->mPosition;
            keeper->MoveToObject(4, dogSwitch, 37, 0.0f, 50.0f, 200.0f);
            keeper->PushActionUse(0, dogSwitch, mOpenDogPoundDoorDuration);
            keeper->MoveToPosition(0, home, false);
        }
        // RevealHiddenShooters empties this list, so this return also ends the counting below once
        // the gunmen are out.
        if (mHiddenShooters.empty()) return;
        const int32_t id = object->GetID();
        // Each id is counted once, so an actor that leaves and comes back does not raise the
        // number. With mSquadsToRevealShooters at 3, the third different actor brings the gunmen
        // out.
        if (std::find(mDogAttackActorIds.begin(), mDogAttackActorIds.end(), id) == mDogAttackActorIds.end())
            mDogAttackActorIds.push_back(id);
        // Exactly: once past the number the gunmen stay in hiding (0 never brings them out).
        if (int32_t(mDogAttackActorIds.size()) == mSquadsToRevealShooters) RevealHiddenShooters();
        return;
    }
    if (NameBegins12(triggerName, "Room")) {
        auto* person = dynamic_cast<EPerson*>(object);
        if (!person || person->GetRoleType() != EPerson::kRoleSquad) return;
        // The loop goes on after a match, so several covers that share one trigger name are all
        // hidden by a single entry.
        for (Room& room : mRooms)
            if (room.mTrigger && NameIs(room.mTrigger, triggerName) && room.mCover && !room.mCover->mHidden)
                room.mCover->Hide();
        return;
    }
    if (name.Compare("estate_storeroom") == 0) {
        // The flag is set before anyone is sent, so later entries send nobody, even if SendToRoom
        // found no target point. The guardroom works the same way.
        if (mStoreroomEntered) return;
        mStoreroomEntered = true;
        SendToRoom("WP_lagerraum", mStoreroomGangsterIds);
        return;
    }
    if (name.Compare("estate_guardroom") == 0) {
        if (mGuardroomEntered) return;
        mGuardroomEntered = true;
        SendToRoom("WP_wachraum", mGuardroomGangsterIds);
        return;
    }
    // The flag is set ahead of the remaining tests, so StartEscape runs at most once. Those tests
    // also guarantee the scene, which StartEscape uses without checking it.
    if (name.Compare("estate_escape") == 0 && !mEscapeStarted) {
        mEscapeStarted = true;
        if (scene && scene->FindTriggerByName("estate_escape") && Resolve<EPerson>(mLeaderId)) StartEscape();
    }
}

// Brings out each recorded gunman who still resolves, then forgets them all. Without the
// destination object they are still shown and given their new behaviour, but stay where they are.
void EMission12::RevealHiddenShooters() {
    EScene* scene = GetScene();
    Actor* destination = scene ? scene->FindVirtualObjectByName("hiddenGangsterDestination") : nullptr;
    for (const HiddenShooter& record : mHiddenShooters) {
        auto* person = Resolve<EPerson>(record.mPersonId);
        if (!person) continue;
        if (person->mHidden) person->Show();
        person->SetBehaviour(1);
        if (!destination) continue;
        VisVector_cl spot;
        destination->GetPosition(spot);
        // Scatters the gunmen so that they do not all head for one point. With a non-negative
        // rand, x moves by -300 to 299 and y by -249 to 250, since the y offset of -250 to 249 is
        // subtracted.
        spot.x += float((os::rand() % 600) - 300);
        spot.y -= float((os::rand() % 500) - 250);
        // The scattered point is put on the floor before the search for a free position starts
        // from it, and only then is the gunman sent there.
        Game::PutOnFloor(spot);
        ERouteFinder::Get().FindFreePosition(person, spot, 200.0f, 1.0f, 0x2000);
        person->MoveToPosition(4, spot, false);
    }
    // With the records gone, an arrest no longer finds a shooter here and a later "CallDrone" has
    // nobody to hide.
    mHiddenShooters.clear();
}

// Sends the healthy ones among the given gangsters to a named point in the scene. If that point
// does not exist, nobody is changed, not even the escape markers.
void EMission12::SendToRoom(const char* virtualName, const std::vector<int32_t>& gangsters) {
    EScene* scene = GetScene();
    Actor* room = scene ? scene->FindVirtualObjectByName(virtualName) : nullptr;
    if (!room) return;
    VisVector_cl at;
    room->GetPosition(at);
    for (EPerson* person : missionkit::ResolveAll<EPerson>(gangsters)) {
        if (!Healthy12(person)) continue;
        FreeEscapeIcon(person);
        person->MoveToPosition(4, at, false);
        // Queued after the walk, so the order of these two calls matters.
        person->PushActionTag(0, "becomeBehaviourAttackSquad");
    }
}

// Needs a valid scene, which the "estate_escape" trigger has checked. The members become
// civilians, while the leader is set fleeing on the first path.
void EMission12::StartEscape() {
    EScene* scene = GetScene();
    int index = 0;
    for (EPerson* member : missionkit::ResolveAll<EPerson>(mMemberIds)) {
        // The waits are staggered so that the members do not all react at once: 0.2 for the first,
        // 0.4 for the second, 0.6 for the third. The index counts only members who were found.
        member->PushActionWait(4, float(index + 1) / 5.0f);
        member->PushActionTag(0, "switchAnim");
        member->SetRole(EPerson::kRoleCivilian, false);
        member->SetBehaviour(0);
        ++index;
    }
    // Goes through the whole scene by name, so every person bearing one of the two names is
    // handled. The lookup further down acts on a single "WP_zentral" only.
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
        auto* person = dynamic_cast<EPerson*>(n->value);
        if (!person) continue;
        if (NameIs(person, "leader")) FreeEscapeIcon(person);
        if (NameIs(person, "WP_zentral")) {
            FreeEscapeIcon(person);
            person->PushActionWait(0, 2.0f);
        }
    }
    PlayHintVoice(u"HINT_M12_16");
    GetMissionScriptDisplay()->SetMusicLevel(0.4f);
    if (auto* leader = Resolve<EPerson>(mLeaderId)) {
        // The path name is set before SetFleeing, in the same order as on each later leg of the
        // route.
        leader->mEscapePathName = BLWString(u"escapeway01a");
        leader->SetFleeing(true, true, true);
    }
    if (auto* central = dynamic_cast<EPerson*>(scene->FindPersonByName("WP_zentral")))
        central->SetBehaviour(1);
}

// --- The leader's escape route -----------------------------------------------------------------

int EMission12::OnPathEndReached(EPath* path, EGenericObject* object) {
    EMission::OnPathEndReached(path, object);
    if (!path) return 0;
    auto* leader = Resolve<EPerson>(mLeaderId);
    EOpenHouse* house = GangsterHouse();
    // Uses the leader without testing him, so each branch must check him before calling it.
    const auto flee = [&](const char16_t* next) {
        leader->mEscapePathName = BLWString(next);
        leader->SetFleeing(true, true, true);
    };
    if (NameIs(path, "escapeway01a")) {
        if (!leader || !house) return 0;
        // The next leg is not started here. UpdateDoorWaits sees this flag and sends him on along
        // "escapeway01b" once the door is idle.
        mLeaderWaitsForDoor1 = true;
        house->OpenDoor(house->FindDoorByGroup(1));
    } else if (NameIs(path, "escapeway01b")) {
        if (leader && house) flee(u"escapeway01c");
    } else if (NameIs(path, "escapeway01c")) {
        if (!house) return 0;
        // The leader is not needed for opening the door; UpdateDoorWaits tests him before it
        // starts "escapeway01d".
        mLeaderWaitsForDoor2 = true;
        house->OpenDoor(house->FindDoorByGroup(2));
    } else if (NameIs(path, "escapeway01d")) {
        if (!leader || !house) return 0;
        // His tie to the house is cut before he sets off on "escapeway02".
        leader->SetContainingHouse(nullptr);
        flee(u"escapeway02");
    } else if (NameIs(path, "escapeway02")) {
        auto* limousine = Resolve<EVehicle>(mLimousineId);
        if (!leader || !limousine) return 0;
        // He already carries the name of the last path when he is told to enter the car. The
        // limousine gets the same path in OnActionFinished, once he is inside.
        flee(u"escapeway03");
        leader->PushActionEnterCar(4, limousine);
    } else if (NameIs(path, "escapeway03")) {
        mLeaderEscaped = true;
    }
    return 0;
}

// Meant to be called repeatedly while a door is opening. If the leader or house is missing, or the
// door is not idle, the flag stays set and the next call tries again.
void EMission12::UpdateDoorWaits() {
    for (int group = 1; group <= 2; ++group) {
        // A reference, so that clearing it below resets the mission's own flag. A copy would start
        // the same leg again on each call.
        bool& waits = group == 1 ? mLeaderWaitsForDoor1 : mLeaderWaitsForDoor2;
        if (!waits) continue;
        auto* leader = Resolve<EPerson>(mLeaderId);
        EOpenHouse* house = GangsterHouse();
        if (!leader || !house || !house->IsDoorIdle(house->FindDoorByGroup(group))) continue;
        waits = false;
        leader->mEscapePathName = BLWString(group == 1 ? u"escapeway01b" : u"escapeway01d");
        leader->SetFleeing(true, true, true);
    }
}

// --- Actions -----------------------------------------------------------------------------------

int EMission12::OnActionStart(const char* action, EActionInfo* info) {
    if (!info) return 0;
    if (Is12(action, "EActionShoot")) {
        auto* target = Resolve<EPerson>(info->Data0.GetInt());
        auto* shooter = dynamic_cast<EPerson*>(info->Owner);
        // Until the hint has been given, a shot at the leader ends here whoever fired it, but only
        // a squad member's shot gives the hint.
        if (!mHint18Given && target && target->GetID() == mLeaderId) {
            if (shooter && shooter->GetRoleType() == EPerson::kRoleSquad) Hint(mHint18Given, u"HINT_M12_18");
            return 0;
        }
        // The first shot at a person named "Members", by any shooter, scatters the whole group.
        // The timer then starts once, with 8.0f.
        if (!mMembersScattered && target && NameIs(target, "Members")) {
            mMembersScattered = true;
            for (EPerson* member : missionkit::ResolveAll<EPerson>(mMemberIds)) {
                member->SetRole(EPerson::kRoleCivilian, false);
                member->SetBehaviour(6);
            }
            missionkit::StartTimer(*this, "PersonBecomeNormal", 8.0f);
        }
    } else if (Is12(action, "EActionUse")) {
        // Data2 holds a pointer to the duration, so writing through it changes how long this use
        // takes. The dog door switch is not among the cases; the keeper's order brings its own
        // duration.
        auto* duration = info->Data2.GetPointerAs<float>();
        const int32_t target = info->Data0.GetInt();
        // A negative target is turned away before the comparisons, so it cannot match a switch id
        // that is itself negative.
        if (!duration || target < 0) return 0;
        if (target == mSwitchboxId)
            *duration = mUseSwitchboxDuration;
        else if (target == mGenerator1SwitchId)
            *duration = mUseGenerator1Duration;
        else if (target == mGenerator2SwitchId)
            *duration = mUseGenerator2Duration;
    } else if (Is12(action, "EActionPutInCar")) {
        auto* unit = info->Owner;
        auto* led = unit ? Resolve<EPerson>(unit->mLedObjectId) : nullptr;
        if (!led || !NameIs(led, "leader") || !Healthy12(led)) return 0;
        EAchievements* achievements = GetAchievements();
        // The award depends on catching him before he has entered the limousine. The car returns
        // to base in either case, as long as the led leader is healthy.
        if (!mLeaderInLimousine && achievements && !achievements->IsAchieved(kAchievement))
            missionkit::AwardOnce(kAchievement);
        if (auto* car = Resolve<EVehicle>(info->Data0.GetInt())) car->ReturnToBase();
    }
    return 0;
}

int EMission12::OnActionFinished(const char* action, EActionInfo* info) {
    if (!info) return 0;
    auto* owner = info->Owner;
    if (Is12(action, "EActionSetStunned")) {
        if (owner && NameBegins(owner, "WW")) owner->PushActionTag(4, "WWbecomeHidden");
    } else if (Is12(action, "EActionArrestPerson")) {
        const int32_t target = info->Data0.GetInt();
        // Only persons with a shooter record are touched. The record goes after the arrest, so
        // RevealHiddenShooters will not send this person off later.
        if (FindShooter(target)) {
            if (auto* person = Resolve<EPerson>(target)) person->SetBehaviour(1);
            RemoveShooter(target);
        }
    } else if (Is12(action, "EActionEnterCar")) {
        // Lets through only the leader entering his own limousine, and only the first time. The
        // flag is set after the limousine was found, so a failed lookup does not use it up.
        if (mLeaderInLimousine || !owner || owner->GetID() != mLeaderId ||
            info->Data0.GetInt() != mLimousineId)
            return 0;
        auto* limousine = Resolve<EVehicle>(mLimousineId);
        if (!limousine) return 0;
        limousine->SetPathByName("escapeway03", true, 10.0f);
        mLeaderInLimousine = true;
        PlayHintVoice(u"HINT_M12_17");
    } else if (Is12(action, "EActionLeaveCar")) {
        if (!owner || owner->GetID() != mLeaderId || info->Data0.GetInt() != mLimousineId) return 0;
        EScene* scene = GetScene();
        // The speed is changed on the path itself, not on the leader. mLeaderInLimousine stays
        // set, so getting back in does not restart the drive or its voice line.
        if (auto* path = scene ? dynamic_cast<EPath*>(scene->FindPathByNameA("escapeway03")) : nullptr)
            path->mTravelSpeed = 3.0f;
    }
    return 0;
}

void EMission12::OnTransportAdded(EVehicle* vehicle, EGenericObject* object) {
    if (vehicle && object && object->GetID() == mLeaderId) vehicle->ReturnToBase();
}

void EMission12::OnPersonDelivered(EVehicle* /*vehicle*/, EPerson* person) {
    if (!person || !NameIs(person, "leader")) return;
    // The delivery counts in whatever state he arrives, but the supervisor's message needs him
    // healthy.
    mLeaderDelivered = true;
    if (Healthy12(person)) PlaySupervisorMessage(u"HINT_M12_OBJ_01");
}

void EMission12::OnCrewMemberAdded(EPerson* person, EVehicle* /*vehicle*/) {
    // Only persons who have "EnterHouse" are given this mission's room command; the others keep
    // their commands as they are.
    if (person && person->HasCommand("EnterHouse")) person->AssignCommand("M12EnterRoom", true);
}

// --- Switches ----------------------------------------------------------------------------------

void EMission12::OnEquipmentUsed(EGenericObject* /*user*/, EGenericObject* object) {
    if (!object) return;
    const int32_t id = object->GetID();
    EMissionScriptDisplay* display = GetMissionScriptDisplay();
    if (id == mSwitchboxId) {
        SwitchUsed(object);
        if (auto* gate = Resolve<EGenericObject>(mMainGateId)) {
            mMainGateOpen = true;
            // The gate is taken out of the route finder as well as animated. With the animation
            // alone, routes would still be planned around a closed gate.
            ERouteFinder::Get().RemoveObject(gate);
            gate->PlayAnimation(BLString("open"), true, false, false);
            display->PlaySample3d(u"mod:Audio/FX/misc/gate01.wav", gate->mPosition);
        }
        // Started even if the gate was not found.
        missionkit::StartTimer(*this, "Timer_Hint09", mHint09Time);
    } else if (!mGenerator1Off && id == mGenerator1SwitchId) {
        SwitchUsed(object);
        mGenerator1Off = true;
        PlayHintVoice(u"HINT_M12_11");
        display->StopSample(mGenerator1SoundId);
        display->PlaySample3d(u"mod:Audio/FX/misc/Lighton01.wav", object->mPosition);
        // The first generator darkens the street lamps and the gangsters' house, the second only
        // the tower lights.
        for (EGenericObject* lamp : missionkit::ResolveAll<EGenericObject>(mStreetlampIds))
            lamp->SetAllLightsOff();
        if (EOpenHouse* house = GangsterHouse()) house->SetAllLightsOff();
    } else if (!mGenerator2Off && id == mGenerator2SwitchId) {
        SwitchUsed(object);
        mGenerator2Off = true;
        PlayHintVoice(u"HINT_M12_12");
        display->StopSample(mGenerator2SoundId);
        display->PlaySample3d(u"mod:Audio/FX/misc/Lighton01.wav", object->mPosition);
        for (EGenericObject* light : missionkit::ResolveAll<EGenericObject>(mTowerLightIds))
            light->SetAllLightsOff();
    } else if (!mDogDoorOpened && id == mDogDoorSwitchId) {
        SwitchUsed(object);
        auto* area = Resolve<EVirtualObject>(mDogDoorAreaId);
        auto* door = Resolve<EGenericObject>(mDogDoorId);
        if (!area || !door) return;
        mDogDoorOpened = true;
        // The terrain type has to change before UpdateObjectAreas is called, so that the route
        // finder takes over the new state. The door itself is then removed as an obstacle.
        area->SetTerrainType("Freely accessible");
        ERouteFinder::Get().UpdateObjectAreas(area);
        ERouteFinder::Get().RemoveObject(door);
        door->PlayAnimation(BLString("open"), true, false, false);
        PlayHintVoice(u"HINT_M12_14");
    }
}

// --- Commands, selection, vehicles -------------------------------------------------------------

void EMission12::AfterPlayerCommand(const char* command, EGenericObject* /*unit*/,
                                    EGenericObject* /*target*/) {
    if (Is12(command, "SendDrone")) {
        mDroneSent = true;
    } else if (Is12(command, "CallDrone")) {
        // The ids are first gathered from the records because ResolveAll works on a list of ids.
        // The list it returns lives until the loop ends, and the records themselves are kept.
        for (EPerson* person : [&] {
                 std::vector<int32_t> ids;
                 for (const HiddenShooter& r : mHiddenShooters) ids.push_back(r.mPersonId);
                 return missionkit::ResolveAll<EPerson>(ids);
             }())
            person->PushActionTag(0, "WWbecomeHidden");
    }
}

// The base is called, but its answer is not used; the tests below alone decide. What they do not
// refuse is allowed.
bool EMission12::MayUnitRunCommand(const char* command, EGenericObject* unit, EGenericObject* target) {
    EMission::MayUnitRunCommand(command, unit, target);
    if (Is12(command, "CallDrone")) {
        // Forgets the person found before, so that a new flight starts with no find.
        mDroneFoundPersonId = -1;
        return true;
    }
    const bool towerTarget = dynamic_cast<EPerson*>(target) && NameIs(target, "pOnTower");
    if (towerTarget && Is12(command, "Arrest")) return false;
    // A person on the tower cannot be shot by anyone able to get flash grenades. Other shooters
    // are allowed, and a unit that is not a person is not stopped here.
    if (towerTarget && Is12(command, "Shoot")) {
        auto* shooter = dynamic_cast<EPerson*>(unit);
        if (shooter && shooter->CanGetFlashgrenade()) return false;
    }
    return true;
}

// The hint never affects the selection: only a null object is refused.
bool EMission12::OnSelect(EGenericObject* object) {
    if (!object) return false;
    auto* vehicle = dynamic_cast<EVehicle*>(object);
    if (!mHint06Given && vehicle && vehicle->GetVehicleType() == kSpecialHelicopterType)
        Hint(mHint06Given, u"HINT_M12_06");
    return true;
}

void EMission12::OnVehicleArrived(EVehicle* vehicle) {
    // The base's handling is left out on purpose: this mission greets no arrivals.
    if (vehicle && (vehicle->mWaitForMission || vehicle->mBroughtIn)) PlayHintVoice(u"HINT_M12_SUPPLY_02");
}

// --- Persons -----------------------------------------------------------------------------------

void EMission12::OnPersonInjuredBy(EPerson* person, int reason) {
    // Only a squad member's injury with reason 2 gives the hint; other injuries leave it available
    // for later.
    if (!person || reason != 2 || mHint00Given || person->GetRoleType() != EPerson::kRoleSquad) return;
    Hint(mHint00Given, u"HINT_M12_00");
    GetMissionScriptDisplay()->SetMusicLevel(0.2f);
}

void EMission12::OnPersonInjured(EPerson* person) {
    if (!person) return;
    mSkipInjuredRecount = true;
    if (person->GetID() == mLeaderId) mLeaderHarmed = true;
    // A hidden gunman who is hurt is made visible and loses his record, so that a later reveal
    // does not order him to walk. OnPersonDied does the same.
    if (NameBegins(person, "WW")) {
        if (person->mHidden) person->Show();
        RemoveShooter(person->GetID());
    }
    const int32_t role = person->GetRoleType();
    // Needs two squad injuries in the statistics and 15 on the timer, which then restarts. A third
    // injury at 14.9 stays silent; one at 15.0 plays the hint.
    if (role == EPerson::kRoleSquad && GetStatistic("Squad injuries") >= 2 &&
        mTimeSinceSquadInjuryHint >= 15.0f) {
        mTimeSinceSquadInjuryHint = 0.0f;
        PlayHintVoice(u"HINT_M12_02");
    }
    // The first injured squad member or gangster adds the objective. It starts from the totals so
    // far: one squad member and two gangsters give 3.
    if (!mSecondObjectiveAdded && (role == EPerson::kRoleSquad || role == EPerson::kRoleGangster)) {
        mSecondObjectiveAdded = true;
        GetObjectives().AddWithCounts(BLString("M12_OBJECTIVE_02"), 0,
                                      GetStatistic("Injured Squads") + GetStatistic("Injured Gangsters"));
        PlaySupervisorMessage(u"HINT_M12_OBJ_02");
        GetMissionScriptDisplay()->SetMusicLevel(0.1f);
    }
    if (role == EPerson::kRoleGangster) {
        if (mHint01Given && mHint03Given) return;
        const int injuries = GetStatistic("Gangster injuries");
        // At most one hint is given per injury. If the count is already 3 and the first hint is
        // still due, that one plays now and the other waits for the next gangster injury.
        if (!mHint01Given && injuries >= 2)
            Hint(mHint01Given, u"HINT_M12_01");
        else if (!mHint03Given && injuries >= 3)
            Hint(mHint03Given, u"HINT_M12_03");
        return;
    }
    // Gangsters have returned above; anyone else is sorted by ability, not by role.
    Reserves(person);
}

void EMission12::SupplyHint() {
    if (mSupplyHintGiven) return;
    Hint(mSupplyHintGiven, u"HINT_M12_SUPPLY_01");
    if (!mSupplyMusicSet) {
        mSupplyMusicSet = true;
        GetMissionScriptDisplay()->SetMusicLevel(0.3f);
    }
}

// Counts down the stock for the injured person's ability and calls a replacement when it runs out.
// With a doctor count of 2, the first injury leaves 1 and the second brings the vehicle. At 0 the
// test fails, so a person with several abilities falls through to the next group.
void EMission12::Reserves(EPerson* person) {
    if (person->CanHeal() && mSupplyCountDoctor > 0) {
        if (--mSupplyCountDoctor == 0) {
            BringInVehicleOfType(kDoctorType);
            SupplyHint();
        }
        return;
    }
    if (person->IsStretcherBearer() && mSupplyCountParamedicTeam > 0) {
        if (--mSupplyCountParamedicTeam == 0) {
            BringInVehicleOfType(kAmbulanceType);
            SupplyHint();
        }
        return;
    }
    if (person->CanRepair() && mSupplyCountEngineer > 0) {
        if (--mSupplyCountEngineer == 0) BringInVehicleOfType(kEngineerType);
        return;
    }
    const bool flash = person->CanGetFlashgrenade();
    const bool aimed = person->CanAimedShot();
    // Leaves only when both police counts are used up. While one remains, the other can go on
    // falling below zero, which is why the tests use <= and not ==.
    if (!(flash || aimed) || (mSupplyCountShooter <= 0 && mSupplyCountSharpshooter <= 0)) return;
    // Someone with both abilities lowers both counts. The hint comes early for the first group, at
    // 2 left, but only at 0 for the second.
    if (flash) {
        --mSupplyCountShooter;
        if (!mSupplyHintGiven && mSupplyCountShooter <= 2) SupplyHint();
    }
    if (aimed) {
        --mSupplyCountSharpshooter;
        if (!mSupplyHintGiven && mSupplyCountSharpshooter <= 0) SupplyHint();
    }
    // Both groups must be used up: with counts of 0 and 1 the reserve still waits.
    if (!mPoliceReserveCalled && mSupplyCountShooter <= 0 && mSupplyCountSharpshooter <= 0) {
        mPoliceReserveCalled = true;
        BringInVehicleOfType(kPoliceReserveType);
    }
}

void EMission12::OnPersonDied(EPerson* person) {
    if (!person) return;
    if (NameBegins(person, "WW")) {
        if (person->mHidden) person->Show();
        RemoveShooter(person->GetID());
    }
    // An animal that cannot bark is treated as one of the guard dogs, and its record is removed
    // from mDogs.
    if (person->GetRoleType() == EPerson::kRoleAnimal && !person->CanBark()) {
        PlayHintVoice(u"HINT_M12_15");
        const int32_t id = person->GetID();
        mDogs.erase(
            std::remove_if(mDogs.begin(), mDogs.end(), [&](const GuardDog& d) { return d.mPersonId == id; }),
            mDogs.end());
    }
    const bool first = NameIs(person, "GateGuard01");
    if (first || NameIs(person, "GateGuard02")) {
        EScene* scene = GetScene();
        auto* other =
            scene ? dynamic_cast<EPerson*>(scene->FindPersonByName(first ? "GateGuard02" : "GateGuard01"))
                  : nullptr;
        // The death of one gate guard alerts the other, provided he is still a healthy gangster.
        // The ranges belong to the gangster role, hence the cast.
        if (other && other->GetRoleType() == EPerson::kRoleGangster && Healthy12(other)) {
            if (auto* role = dynamic_cast<PersonRoleGangster*>(other->GetRole())) {
                role->SetBehaviour(1);
                role->mReactionRange = 10000.0f;
                role->mShootRange = 75.0f;
            }
        }
    }
    if (NameIs(person, "leader")) mLeaderHarmed = true;
}
