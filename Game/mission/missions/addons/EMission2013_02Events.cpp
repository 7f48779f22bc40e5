/*
 * Turns engine callbacks into mission state: igniting and dying fires move the site and camp
 * counters, deaths and losses set flags, and named timers drive the scripted effects. Control
 * passes largely through timer names. A hook starts a timer under a name, and OnTimer later
 * matches that name to a fixed step, a spark tree or a numbered cloud. The phase number gates much
 * of this: dying fires can end phase 0, clouds strike in phase 1, and phase 2 marks lava fires.
 * Cloud victims are kept by id, from the strike until their delivery.
 */
#include "Game/effects/EFireObject.h"
#include "Game/mission/EMissionTimers.h"
#include "Game/mission/EObjectiveList.h"
#include "Game/mission/missions/addons/EMission2013_02.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/path.h"
#include "Game/vehicles/EVehicle.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

using missionkit::NameIs;
using missionkit::Resolve;

namespace m1302e {

// Compares without regard to case; a null on either side counts as no match, so callers can pass a
// name unchecked.
bool Is1302(const char* text, const char* name) {
    return text && name && strcasecmp(text, name) == 0;
}

// Every plain object whose narrow name is the name.
std::vector<EGenericObject*> Named1302(const char* name) {
    // Matches are gathered before the caller acts on them, so showing or igniting objects does not
    // happen while the scene's list is being walked. Without a scene the result is empty.
    std::vector<EGenericObject*> found;
    EScene* scene = GetScene();
    if (!scene) return found;
    for (auto* n = scene->mObjects.First(); n; n = scene->mObjects.Next(n))
        if (auto* object = dynamic_cast<EGenericObject*>(n->value); object && NameIs(object, name))
            found.push_back(object);
    return found;
}

// The cloud number of a release timer ("gasfountain2" releases cloud 2), 0 for any other
// name.
int CloudTimerNumber1302(const char* name) {
    // Must equal the length of "gasfountain": it is both the compared length and the index of the
    // first digit. The bare name, with nothing after the prefix, yields 0.
    constexpr size_t kPrefix = 11; // "gasfountain"
    if (!name || strncasecmp(name, "gasfountain", kPrefix) != 0 || !name[kPrefix]) return 0;
    // One character that is no digit rejects the whole name, so "gasfountain2_cloud" gives 0
    // rather than 2.
    for (const char* c = name + kPrefix; *c; ++c)
        if (!std::isdigit(static_cast<unsigned char>(*c))) return 0;
    const long number = std::strtol(name + kPrefix, nullptr, 10);
    // Numbers start at 2, so "gasfountain1" gives 0 while "gasfountain2" and "gasfountain02" both
    // give 2. The upper bound also catches a digit string too long for strtol, which then returns
    // its largest value, and keeps the number to four digits for the name built in OnTimer.
    return number >= 2 && number < 10000 ? int(number) : 0;
}

bool Lists1302(const std::vector<int32_t>& ids, int32_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace m1302e

using namespace m1302e;

// --- Fires ------------------------------------------------------------------------------

bool EMission2013_02::MayBeDestroyed(EGenericObject* object) {
    // The end of phase 0 is tested here, whenever an object's fire goes out, and ahead of the null
    // test. With mStepOneToTwo at 1, a statistic of 2 changes nothing and a statistic of 1 starts
    // the gas phase.
    if (mPhase == 0 && GetStatistic("Burning Objects") <= mStepOneToTwo) BeginGasPhase();
    if (!object) return true;
    if (NameIs(object, "fire_digging") || NameIs(object, "fire_digging_generator"))
        --mDiggingFiresBurning;
    else if (NameIs(object, "fire_camp"))
        --mCampFiresBurning;
    else if (EMissionSparkEffect* spark = FindSpark(object->GetName()); spark && spark->mActive) {
        // Clearing the flag lets the tree be armed again by a later fire. The timer runs under the
        // tree's own name, so removing it keeps OnTimer from setting the target on fire after the
        // tree was put out.
        spark->mActive = false;
        GetTimers().PauseTimer(spark->mName);
        GetTimers().RemoveTimer(spark->mName);
        spark->Stop();
    }
    return true;
}

// Permits the fire for any object but null; the rest is bookkeeping. The counters raised here are
// the ones MayBeDestroyed lowers, so both must sort the same names into the same group: the
// generator counts as digging in both.
bool EMission2013_02::MayIgnite(EGenericObject* object, EFireObject* /*fire*/) {
    if (!object) return false;
    if (mPhase == 2) mLavaFireSeen = true;
    const bool digging = NameIs(object, "fire_digging") || NameIs(object, "fire_digging_generator");
    const bool camp = NameIs(object, "fire_camp");
    if (!mWorkFireIgnited && (digging || camp)) mWorkFireIgnited = true;
    if (digging) {
        ++mDiggingFiresBurning;
        mDiggingFireIgnited = true;
        HintOnce(mHint03Given, u"M02_sw2013_hint03");
    }
    // While the tree is active, a further fire on it neither restarts the countdown nor the
    // effect. Once it has gone out, a new fire gets the full mSparkTime again.
    if (EMissionSparkEffect* spark = FindSpark(object->GetName()); spark && !spark->mActive) {
        spark->mActive = true;
        missionkit::StartTimer(*this, spark->mName.GetText(), mSparkTime);
        spark->Start();
        HintOnce(mHint02Given, u"M02_sw2013_hint02");
    }
    if (NameIs(object, "fire_02_tree_camp")) HintOnce(mHint06Given, u"M02_sw2013_hint06");
    if (camp) {
        HintOnce(mHint07Given, u"M02_sw2013_hint07");
        ++mCampFiresBurning;
        mCampFireIgnited = true;
    }
    return true;
}

// --- The clouds -------------------------------------------------------------------------

void EMission2013_02::Update() {
    EMission::Update();
    UpdateToxicClouds();
}

void EMission2013_02::UpdateToxicClouds() {
    if (mPhase != 1) return;
    EScene* scene = GetScene();
    if (!scene) return;
    ESceneGrid& grid = scene->GetGrid();
    // An entry whose object cannot be resolved is skipped but stays in the list.
    for (size_t i = 0; i < mClouds.size(); ++i) {
        auto* cloud = Resolve<EGenericObject>(mClouds[i].first);
        if (!cloud) continue;
        const VisVector_cl at = cloud->mPosition;
        if (!grid.FindActorsInSquare(at.x, at.y, at.z, mCloudDistance, kActorPerson)) continue;
        // The hooks a person's injury calls may ask the grid again: its answer is copied.
        const std::vector<Actor*> found(grid.GetResults(), grid.GetResults() + grid.GetResultCount());
        // Persons who are not healthy are passed over, so someone already down is not filed again
        // by a second cloud or in the next frame. Firefighters for whom IsFirefighterWithoutShears
        // answers true are spared as well.
        for (Actor* actor : found) {
            EPerson* person = actor ? Actor::AsPerson(actor) : nullptr;
            if (!person || person->mLifeState != EPerson::kHealthy || person->IsFirefighterWithoutShears())
                continue;
            // The id is filed before Kill, so a hook running during that call, such as
            // OnPersonLifeBelow15, already finds the person among the contaminated.
            mContaminatedIds.push_back(person->GetID());
            // The flag is set when the last victim on the list was delivered. The first new victim
            // after that triggers this message and clears the flag, so others struck in the same
            // pass stay silent.
            if (mAllDeliveredMessageGiven) PlaySupervisorMessage(u"M02_sw2013_superv_obj03");
            mAllDeliveredMessageGiven = false;
            person->Kill(kCloudReason, true, -1);
            // Set after Kill, so this is the life the person is left with: a share of the maximum,
            // for example 0.5 of 80 gives 40.
            person->mLife = mCloudPersonLife * person->mMaxLife;
            ++mContaminatedCount;
        }
    }
}

// Answers 1 when the object was one of the clouds and 0 otherwise. Erasing the entry moves later
// clouds down one position, so an index into mClouds must not be kept across this call.
int EMission2013_02::OnPathEndReached(EPath* /*path*/, EGenericObject* object) {
    if (!object) return 0;
    const int32_t id = object->GetID();
    auto cloud = std::find_if(mClouds.begin(), mClouds.end(), [id](const auto& c) { return c.first == id; });
    if (cloud == mClouds.end()) return 0;
    object->StopParticleEffect();
    object->Hide();
    mClouds.erase(cloud);
    return 1;
}

// --- Timers -----------------------------------------------------------------------------

void EMission2013_02::OnTimer(const char* name, float /*seconds*/) {
    // Fixed names are tried first, then the spark trees, then the cloud numbers. A new timer name
    // must therefore not equal a spark tree's name or have the form of a cloud timer.
    if (!name) return;
    EMissionScriptDisplay* display = GetMissionScriptDisplay();
    if (Is1302(name, "IsFirePlaneReadyTime")) {
        mFirePlaneReady = true;
        PlayHintVoice(u"HINT_FIREFIGHTINGPLANE_ON");
    } else if (Is1302(name, "ShakeGoToGasFountainCutScene")) {
        mShakes[0].mActive = false;
    } else if (Is1302(name, "ShakeGasFountainCutScene")) {
        mShakes[1].mActive = false;
    } else if (Is1302(name, "ShakeStartCamChake")) {
        mShakes[2].mActive = false;
    } else if (Is1302(name, "Shake2Lava")) {
        for (const char* lava : {"fountain01_lava", "fountain02_lava"})
            for (EGenericObject* o : Named1302(lava)) {
                o->Show();
                o->PlayAnimation(BLString("fountain"), true, false, false);
            }
        // Both follow-up timers count from the moment the lava appears: one returns the fountains
        // to "idle", the other plays the eruption sound a second time.
        missionkit::StartTimer(*this, "Shake2LavaStop", mLavaTimes[3]);
        missionkit::StartTimer(*this, "StartSecoundMagmaFountainSFX", mLavaTimes[4]);
        display->PlaySample2d(u"mod:Audio/FX/misc/magmafountain.wav");
    } else if (Is1302(name, "StartSecoundMagmaFountainSFX")) {
        display->PlaySample2d(u"mod:Audio/FX/misc/magmafountain.wav");
    } else if (Is1302(name, "Shake2LavaStop")) {
        for (const char* lava : {"fountain01_lava", "fountain02_lava"})
            for (EGenericObject* o : Named1302(lava)) o->PlayAnimation(BLString("idle"), true, false, false);
    } else if (Is1302(name, "Shake2FireEffect")) {
        for (const char* effect : {"fountain01_pfx", "fountain02_pfx"})
            for (EGenericObject* o : Named1302(effect)) o->StartParticleEffect(false);
    } else if (Is1302(name, "Shake2BurnObj")) {
        for (const char* fountain : {"fountain01", "fountain02"})
            for (EGenericObject* o : Named1302(fountain)) missionkit::IgniteAll(o);
    } else if (Is1302(name, "Start3rdGamePhase")) {
        BeginThirdPhase();
    } else if (Is1302(name, "HintTimer04")) {
        HintOnce(mHint04Done, u"M02_sw2013_hint04");
    } else if (Is1302(name, "HintTimer08")) {
        HintOnce(mHint08Done, u"M02_sw2013_hint08");
    } else if (EMissionSparkEffect* spark = FindSpark(BLWString(name))) {
        EScene* scene = GetScene();
        auto* target =
            scene ? dynamic_cast<EGenericObject*>(scene->FindPlainObjectByName(spark->mTargetName.GetText()))
                  : nullptr;
        // A target that already has a burning fire is left as it is.
        if (target && !target->IsAnyFireChildBurning()) missionkit::SetOnFire(target);
    } else if (const int number = CloudTimerNumber1302(name)) {
        // The cloud is found by its object's name: clouds that reached their path's end
        // have left the list, so a position in it would name another cloud.
        char cloudName[48];
        // The number is padded to two digits, so timer "gasfountain2" looks for
        // "gasfountain02_cloud". The longest result, with 9999, has 21 characters and fits the
        // buffer.
        std::snprintf(cloudName, sizeof cloudName, "gasfountain%02d_cloud", number);
        for (size_t i = 0; i < mClouds.size(); ++i) {
            auto* cloud = Resolve<EGenericObject>(mClouds[i].first);
            if (cloud && NameIs(cloud, cloudName)) {
                ReleaseCloud(i);
                break;
            }
        }
    }
}

// --- Commands and triggers --------------------------------------------------------------

void EMission2013_02::AfterPlayerCommand(const char* command, EGenericObject* /*unit*/,
                                         EGenericObject* /*target*/) {
    if (!command) return;
    const bool plane = Is1302(command, "PickSendFirePlanePosition");
    // The waiting time starts with the command that uses up the ready plane. A command arriving
    // while the plane is not ready does not restart the timer.
    if (plane && mFirePlaneReady) {
        mFirePlaneReady = false;
        missionkit::StartTimer(*this, "IsFirePlaneReadyTime", mFirePlaneReadyTime);
    }
    // Sending the plane or extinguishing shows that the player is fighting the fires, so the
    // pending hints are dropped. Setting the flag as well as removing the timer marks the hint as
    // dealt with.
    if (!plane && !Is1302(command, "Extinguish")) return;
    if (!mHint04Done) {
        mHint04Done = true;
        GetTimers().PauseTimer(BLString("HintTimer04"));
        GetTimers().RemoveTimer(BLString("HintTimer04"));
    }
    // Bound to phase 2, so that extinguishing in an earlier phase does not use up this hint.
    if (mPhase == 2 && !mHint08Done) {
        mHint08Done = true;
        GetTimers().PauseTimer(BLString("HintTimer08"));
        GetTimers().RemoveTimer(BLString("HintTimer08"));
    }
}

void EMission2013_02::OnObjectInTrigger(const char* triggerName, EGenericObject* object) {
    if (Is1302(triggerName, "truck_wait") && object && Actor::AsVehicle(object))
        HandleTruckWait(triggerName, object);
}

// --- Persons and vehicles ---------------------------------------------------------------

void EMission2013_02::OnPersonDelivered(EVehicle* /*vehicle*/, EPerson* person) {
    if (!person) return;
    // A person hurt by anything other than a cloud resets the marker for the last delivery and
    // leaves the victim list untouched.
    if (person->mInjuryReason != kCloudReason) {
        mLastDeliveredWasVictim = false;
        return;
    }
    auto it = std::find(mContaminatedIds.begin(), mContaminatedIds.end(), person->GetID());
    if (it == mContaminatedIds.end()) return;
    mContaminatedIds.erase(it);
    mLastDeliveredWasVictim = true;
    // With two victims, the first delivery leaves one id and stays silent; the second empties the
    // list, gives the message and arms the one for the next new victim.
    if (mContaminatedIds.empty()) {
        mAllDeliveredMessageGiven = true;
        PlaySupervisorMessage(u"M02_sw2013_superv_obj02");
    }
}

BLString EMission2013_02::GetWreckEffectName(EVehicle* vehicle) {
    if (!vehicle) return BLString();
    const int32_t type = vehicle->GetVehicleType();
    // This hook also does the loss count for reserves. The loss is reported before the counters
    // are read, so the current wreck is part of the sum below.
    NotifyReinforcement(type);
    if ((type == kTLF || type == kGTF) && GetReinforcementCounter(kGTF) + GetReinforcementCounter(kTLF) > 1) {
        // Two lost engines of either kind bring one engine in.
        const BLWString hint = GetReinforcementHint(kTLF);
        if (!hint.IsEmpty()) PlayHintVoice(hint.GetText());
        BringInVehicleOfType(kTLF);
        // Both counters are cleared together because the rule adds them up: one kGTF and one kTLF
        // make 2 and bring a single kTLF. Clearing just one would let an already replaced loss
        // count again.
        ResetReinforcementCounter(kGTF);
        ResetReinforcementCounter(kTLF);
    }
    return BLString();
}

void EMission2013_02::OnVehicleArrived(EVehicle* vehicle) {
    EMission::OnVehicleArrived(vehicle);
    if (vehicle && (vehicle->mWaitForMission || vehicle->mBroughtIn)) PlayHintVoice(u"HINT_M11_SUPPLY_06");
}

void EMission2013_02::OnPersonDied(EPerson* person) {
    if (!person) return;
    if (person->GetRoleType() == EPerson::kRoleCivilian) mCivilianDied = true;
    if (person->GetRoleType() == EPerson::kRoleSquad) mSquadMemberDied = true;
}

void EMission2013_02::OnPersonInjured(EPerson* person) {
    if (!person) return;
    mSkipRescueUpdate = true;
    if (person->GetRoleType() == EPerson::kRoleCivilian) ++mInjuredCivilians;
    // Announces that a finished rescue has work again. Clearing the flag keeps further injuries
    // silent until it is set anew.
    if (mRescueDone) {
        PlaySupervisorMessage(u"M02_sw2013_superv_obj09");
        mRescueDone = false;
    }
    // Looks for a healthy replacement other than this person, separately for the two roles. If the
    // sole healer is hurt while three bearers are still fit, mHealersGone is set all the same,
    // since one role cannot stand in for the other.
    if (person->CanHeal() || person->IsStretcherBearer()) {
        bool otherHealer = false, otherBearer = false;
        if (EScene* scene = GetScene())
            for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
                EPerson* other = Actor::AsPerson(n->value);
                if (!other || other == person || other->mLifeState != EPerson::kHealthy) continue;
                otherHealer = otherHealer || other->CanHeal();
                otherBearer = otherBearer || other->IsStretcherBearer();
            }
        if ((person->CanHeal() && !otherHealer) || (person->IsStretcherBearer() && !otherBearer))
            mHealersGone = true;
    }
    if (person->IsFirefighter()) ++mInjuredFirefighterCount;
    if (person->GetRoleType() == EPerson::kRoleSquad) HintOnce(mHint00Given, u"M02_sw2013_hint00");
    // The fifth injured firefighter brings in one kRW. Taking off 5 starts the next group, so the
    // tenth brings another.
    if (mInjuredFirefighterCount >= 5) {
        mInjuredFirefighterCount -= 5;
        BringInVehicleOfType(kRW);
        PlayHintVoice(u"M02_sw2013_hint_nachschub05");
    }
    // The rescue objective may not have been added yet, hence the Find before IsDone. If it was
    // already done, a new injury opens it again.
    const BLString rescue("M2013_02_OBJECTIVE_02");
    if (GetObjectives().Find(rescue) && GetObjectives().IsDone(rescue))
        GetObjectives().SetDone(rescue, false);
}

void EMission2013_02::OnPersonLifeBelow15(EPerson* person) {
    if (person && Lists1302(mContaminatedIds, person->GetID())) HintOnce(mHint05Given, u"M02_sw2013_hint05");
}

void EMission2013_02::OnVehicleWrecked(EVehicle* vehicle) {
    if (!vehicle) return;
    if (!vehicle->IsCivilVehicle()) HintOnce(mHint01Given, u"M02_sw2013_hint01");
    const int32_t type = vehicle->GetVehicleType();
    // The check for lost ambulances concerns these two types, which count as equals: an intact
    // kRHC is enough when a kRTW is wrecked, and the other way round.
    if (type != kRHC && type != kRTW) return;
    EScene* scene = GetScene();
    if (!scene) return;
    for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n)) {
        EVehicle* other = Actor::AsVehicle(n->value);
        if (!other || other == vehicle || other->mWreck) continue;
        const int32_t otherType = other->GetVehicleType();
        if (otherType == kRHC || otherType == kRTW) return;
    }
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
        if (EPerson* p = Actor::AsPerson(n->value); p && p->mLifeState >= EPerson::kInjured) return;
    mRescueVehiclesLost = true;
}
