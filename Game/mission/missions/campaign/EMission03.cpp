/*
 * Runs the EMission03 campaign mission: it finds its actors by name in the loaded map, drives
 * hints and cutscenes with named timers, and decides whether the mission is won or lost.
 * OnMapLoaded reads the parameters, files the scene's actors into identifiers and counters, and
 * starts the first timers. OnTimer is handed a timer's name and often starts the next one, so
 * hints and scenes form chains. CreateObjectives turns the filed counts into objectives and opens
 * the gate for CheckResult. Actors are remembered by identifier and resolved on use, so a missing
 * one has to be expected.
 */
#include "Game/mission/missions/campaign/EMission03.h"

#include "Game/mission/ECutscene.h"
#include "Game/mission/EMissionInfo.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/shapes/virtualobject.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/os/random.h"
#include "render/ViewHelper.h"

#include <cstring>
#include <string>
#include <strings.h>

using missionkit::NameBegins;
using missionkit::NameIs;
using missionkit::Resolve;

namespace {

constexpr const char* kFarSidePrefix = "rechts_";
// The contents of the closed street: objects, vehicles and persons.
constexpr uint32_t kBlockedAreaMask = 26;
constexpr int32_t kFireEngineType = 8;

// Timer names are compared without regard to case, and a null on either side counts as no match,
// which keeps null away from strcasecmp.
bool TimerIs(const char* a, const char* b) {
    return a && b && strcasecmp(a, b) == 0;
}

} // namespace

EMission03::EMission03() {
    SetMissionIndex(kMissionIndex);
}

EMission03::~EMission03() = default;

// --- Set-up -----------------------------------------------------------------------------

void EMission03::ReadParameters() {
    // If the file cannot be loaded, all the members set below keep the values they already had.
    EMissionInfo& info = GetInfo();
    if (!info.Load(kParameterFile)) return;
    using missionkit::ReadFloat;
    ReadFloat(info, "UseTimeEngineerDeactivateGas", mUseTimeGas);
    ReadFloat(info, "UseTimeEngineerShutdownPowerline", mUseTimePower);
    const char* hints[] = {"Hint02Time",  "Hint03Time", "Hint04Time", "Hint05Time",
                           "Hint07Time",  "Hint08Time", "Hint09Time", "Hint10Time",
                           "Hint11Time",  "Hint12Time", "Hint13Time", "Hint17Time",
                           "Hint17bTime", "Hint19Time", "Hint20Time", "Hint21Time"};
    // Paired with the names above by index alone: entry i of one list belongs to entry i of the
    // other. A new hint time has to go into the same place in both, as the loop takes its length
    // from the names.
    float* hintFields[] = {&mHint02Time,  &mHint03Time, &mHint04Time, &mHint05Time,
                           &mHint07Time,  &mHint08Time, &mHint09Time, &mHint10Time,
                           &mHint11Time,  &mHint12Time, &mHint13Time, &mHint17Time,
                           &mHint17bTime, &mHint19Time, &mHint20Time, &mHint21Time};
    for (size_t i = 0; i < std::size(hints); ++i) ReadFloat(info, hints[i], *hintFields[i]);
    for (int i = 0; i < kSupplyCount; ++i) mSupply[i] = info.GetInt(kSupplyKeys[i]);
    mFailedNumDeadPersons = info.GetInt("FailedNumDeadPersons");
    ReadFloat(info, "CountdownCabinPerson", mCountdownCabinPerson);
    ReadFloat(info, "HotelMinDustRestart", mHotelMinDustRestart);
    ReadFloat(info, "HotelMaxDustRestart", mHotelMaxDustRestart);
    ReadFloat(info, "CabinPersonInjureEnergy", mCabinPersonInjureEnergy);
    ReadFloat(info, "CutSceneMissionStartWaitOnStart", mOpeningWait);
    ReadFloat(info, "CutSceneMissionStartCamSpeed", mOpeningCameraSpeed);
    ReadFloat(info, "CutSceneCabinStartCameraTransitionTime", mCabinTransitionTime);
    ReadFloat(info, "CutSceneCabinStartDropTime", mCabinDropTime);
    ReadFloat(info, "CutSceneCabinDuration", mCabinDuration);
    ReadFloat(info, "CutSceneHotelStartCameraTransitionTime", mHotelTransitionTime);
    ReadFloat(info, "CutSceneHotelEndBlackTime", mHotelEndBlackTime);
    // Keys count from 1 and the array from 0, so "CutSceneHotelPhase1Time" fills
    // mHotelPhaseTime[0] and "CutSceneHotelPhase5Time" fills mHotelPhaseTime[4].
    for (int i = 0; i < 5; ++i)
        ReadFloat(info, ("CutSceneHotelPhase" + std::to_string(i + 1) + "Time").c_str(), mHotelPhaseTime[i]);
}

void EMission03::OnMapLoaded() {
    EMission::OnMapLoaded();
    GetMissionScriptDisplay()->PlaySoundtrack("3", 0.0f);
    ReadParameters();
    if (EScene* scene = GetScene()) {
        for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n))
            if (auto* vehicle = dynamic_cast<EVehicle*>(n->value)) FileVehicle(vehicle);
        for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
            if (auto* person = dynamic_cast<EPerson*>(n->value)) FilePerson(person);
        for (auto* n = scene->mOpenHouses.First(); n; n = scene->mOpenHouses.Next(n))
            if (auto* house = dynamic_cast<EGenericObject*>(n->value)) FileOpenHouse(house);
        for (auto* n = scene->mHouses.First(); n; n = scene->mHouses.Next(n))
            if (auto* house = dynamic_cast<EGenericObject*>(n->value)) FileHouse(house);
        for (auto* n = scene->mObjects.First(); n; n = scene->mObjects.Next(n))
            if (auto* object = dynamic_cast<EGenericObject*>(n->value)) FileObject(object);
        // Both calls depend on the loops above. The blocked area has to know mBlockingCar from
        // FileObject to leave that car out, and the cabin step needs the person and the house that
        // FilePerson and FileOpenHouse recorded.
        FileBlockedArea();
        PutCabinPersonInCabin();
    }
    // Only the timers that open a chain are started here, with times taken from ReadParameters,
    // which must have run by now. Follow-ups such as "Timer_Hint03" are started by OnTimer.
    const std::pair<const char*, float> timers[] = {
        {"Timer_Hint02", mHint02Time},  {"Timer_Hint04", mHint04Time},
        {"Timer_Hint07", mHint07Time},  {"Timer_Hint09", mHint09Time},
        {"Timer_Hint10", mHint10Time},  {"Timer_Hint12", mHint12Time},
        {"Timer_Hint17a", mHint17Time}, {"Timer_Hint19", mHint19Time},
        {"Timer_Hint21", mHint21Time},  {"Timer_CabinCountdown", mCountdownCabinPerson}};
    for (const auto& [name, seconds] : timers) missionkit::StartTimer(*this, name, seconds);
    StartDustTimer();
    StartOpeningCutscene();
}

// Does nothing for names without the prefix, so the filing methods can call it for each actor they
// get. Matches are flagged and also remembered in mFarSide.
void EMission03::MarkFarSide(EGenericObject* object) {
    if (!NameBegins(object, kFarSidePrefix)) return;
    object->AddFlags(kHelicoptersOnly);
    mFarSide.push_back(object->GetID());
}

void EMission03::FileVehicle(EVehicle* v) {
    MarkFarSide(v);
    // A replacement waiting at the edge is no fire engine of the squad yet.
    if (v->GetVehicleType() == kFireEngineType && !missionkit::WaitsToBeBroughtIn(v)) ++mFireEngines;
}

void EMission03::FilePerson(EPerson* p) {
    if (NameIs(p, "g1")) mCabinPerson = p->GetID();
    MarkFarSide(p);
    // The crew of a replacement waiting at the edge counts once it is called in.
    if (!missionkit::WaitsToBeBroughtIn(p)) CountAbilities(p, 1);
}

// The step is signed: 1 adds a person to the counters and -1 would take the same person off again.
// CheckResult fails the mission when certain counters reach zero, so additions and removals must
// balance.
void EMission03::CountAbilities(EPerson* p, int step) {
    // One person may count for several abilities.
    if (p->CanHeal()) mHealers += step;
    if (p->IsStretcherBearer()) mStretcherBearers += step;
    if (p->CanCallDog()) mDogLeaders += step;
    if (p->IsFirefighter()) mFirefighters += step;
    if (p->CanRepair()) mEngineers += step;
}

// The two hotel names also begin with the far-side prefix, so after being recorded here both are
// flagged by MarkFarSide as well.
void EMission03::FileOpenHouse(EGenericObject* h) {
    if (NameIs(h, "gondelhouse")) {
        mCabin = h->GetID();
        h->HideModel();
    } else if (NameIs(h, "rechts_hotel")) {
        mHiddenHotel = h->GetID();
        // Hiding the house hides its child models with it.
        h->Hide();
    } else if (NameIs(h, "rechts_hotel_burning")) {
        mBurningHotel = h->GetID();
    }
    MarkFarSide(h);
}

void EMission03::FileHouse(EGenericObject* h) {
    if (NameIs(h, "crash_ruin")) {
        mRuin = h->GetID();
        h->Hide();
    }
    MarkFarSide(h);
}

void EMission03::FileObject(EGenericObject* o) {
    const int32_t id = o->GetID();
    // Counts objects that name an enclosed person, still hold one and are recoverable; all three
    // must be true. The sum becomes the total of the first objective, so an object that fails one
    // test is not part of that goal.
    if (!o->mEnclosedPersonName.IsEmpty() && o->mHasEnclosedPerson && (o->mObjectFlags & kRecoverable))
        ++mTrappedTotal;
    if (NameIs(o, "blockingcar01")) mBlockingCar = id;
    if (NameIs(o, "gas_elektroswitch")) mGasSwitch = id;
    if (NameIs(o, "gaspipe")) {
        mGasPipe = id;
        o->AddFlags(kRefuseCommands);
        // The returned value is kept in mGasSound because the sample loops and does not end by
        // itself.
        mGasSound = GetMissionScriptDisplay()->PlayLoopingSample3d(kGasSample, o->mPosition);
    }
    if (NameIs(o, "rechts_elektroswitch")) mPowerSwitch = id;
    if (NameIs(o, "rechts_electrosparks")) mSparks = id;
    MarkFarSide(o);
    if (NameIs(o, "cs1_dust")) {
        o->StopParticleEffect();
        mStartDust.push_back(id);
    } else if (NameIs(o, "dust")) {
        mDust.push_back(id);
    } else if (NameIs(o, "debris")) {
        o->StopParticleEffect();
        o->Hide();
        mDebris.push_back(id);
    }
    // The number in the name is one higher than the index: "piece1" goes to mPieces[0]. Several
    // objects may share a name, hence a list for each number. The waves below work alike and are
    // also stopped, to stay quiet until they are started.
    for (int i = 0; i < 3; ++i)
        if (NameIs(o, ("piece" + std::to_string(i + 1)).c_str())) mPieces[i].push_back(id);
    for (int i = 0; i < 5; ++i)
        if (NameIs(o, ("particle_wave" + std::to_string(i + 1)).c_str())) {
            o->StopParticleEffect();
            mWaves[i].push_back(id);
        }
}

// Expects a scene, which OnMapLoaded has tested before calling. Several areas may carry the name,
// and the contents of each are added to the same list.
void EMission03::FileBlockedArea() {
    EScene* scene = GetScene();
    for (auto* n = scene->mVirtualObjects.First(); n; n = scene->mVirtualObjects.Next(n)) {
        auto* area = dynamic_cast<EVirtualObject*>(n->value);
        if (!area || !NameIs(area, "ign_area_block")) continue;
        area->Refresh(kBlockedAreaMask);
        for (Actor* actor : area->mInside) {
            auto* object = dynamic_cast<EGenericObject*>(actor);
            // The blocking car stays out of the list and does not get the flag, unlike everything
            // else found in the area.
            if (!object || object->GetID() == mBlockingCar) continue;
            object->AddFlags(kHelicoptersOnly);
            mBlockedArea.push_back(object->GetID());
        }
    }
}

// Needs both the person and the cabin; if either is missing from the map, nothing is changed.
void EMission03::PutCabinPersonInCabin() {
    EPerson* person = Resolve<EPerson>(mCabinPerson);
    auto* cabin = dynamic_cast<EOpenHouse*>(Resolve<EGenericObject>(mCabin));
    if (!person || !cabin) return;
    person->SetContainingHouse(cabin);
    // Held inside: no wind or crowd moves him, and the scripts see him as in the cabin.
    ++person->mHoldCounter;
    person->mSaveValue = kInCabinMode;
    cabin->ReleasePhysicsActors();
}

// Maps a random draw onto the range between the two limits. With limits of 10 and 20 and a draw of
// 16384, r is about 0.5 and the result about 15 seconds.
float EMission03::DrawDustInterval() const {
    const float r = float(os::rand()) / 32767.0f;
    return mHotelMinDustRestart + (mHotelMaxDustRestart - mHotelMinDustRestart) * r;
}

// Called once at map load and again whenever "Timer_UpdateDust" fires, so each pause is drawn
// afresh and the dust does not settle into a steady beat.
void EMission03::StartDustTimer() {
    missionkit::StartTimer(*this, "Timer_UpdateDust", DrawDustInterval());
}

// Must run after the map's objects have been filed, because mTrappedTotal is counted there. The
// injured are noted now as the base to which CheckResult adds later injuries. The ready flag comes
// last, so no check sees a half-built list.
void EMission03::CreateObjectives() {
    mTrappedLeft = mTrappedTotal;
    mInjuredAtStart = GetStatistic("Injured Persons");
    EObjectiveList& objectives = GetObjectives();
    objectives.AddWithCounts(BLString("M03_OBJECTIVE_01"), 0, mTrappedTotal);
    objectives.Add(BLString("M03_OBJECTIVE_02"));
    objectives.AddWithCounts(BLString("M03_OBJECTIVE_03"), 0, mInjuredAtStart);
    mObjectivesReady = true;
}

// --- The step and the result ---------------------------------------------------------------

void EMission03::Update() {
    EMission::Update();
}

// Returns 0 while the mission goes on, 1 when it is won and 2 when it is lost. Failure is tested
// before success, so a mission that meets both conditions in one check is lost.
int EMission03::CheckResult() {
    if (!mObjectivesReady) return 0;
    EObjectiveList& objectives = GetObjectives();
    EMissionScriptDisplay* display = GetMissionScriptDisplay();
    const BLString trapped("M03_OBJECTIVE_01"), fires("M03_OBJECTIVE_02"), casualties("M03_OBJECTIVE_03");
    // The numbers are set at every check: a loaded game's objectives come without them.
    objectives.SetTotal(trapped, mTrappedTotal);
    if (objectives.IsDone(trapped)) {
        objectives.SetCount(trapped, mTrappedTotal);
    } else {
        objectives.SetCount(trapped, mTrappedTotal - mTrappedLeft);
        // Once done, this objective is not taken back, unlike the two below. On a map with nobody
        // trapped the counter starts at 0, and the objective is completed at the first check.
        if (mTrappedLeft == 0) {
            PlaySupervisorMessage(u"HINT_M03_OBJ_01");
            objectives.SetDone(trapped, true);
        }
    }
    // Fire can break out again, so this objective switches both ways. The done state also serves
    // as memory of the last check, so each message plays on a change and not on every call.
    const bool burning = GetStatistic("Burning Houses") + GetStatistic("Burning Objects") > 0;
    if (!objectives.IsDone(fires) && !burning) {
        PlaySupervisorMessage(u"HINT_M03_OBJ_02");
        objectives.SetDone(fires, true);
    } else if (objectives.IsDone(fires) && burning) {
        PlaySupervisorMessage(u"HINT_M03_OBJ_03");
        objectives.SetDone(fires, false);
    }
    // The total grows with each new injury, and the count is whoever is no longer injured. With 4
    // injured at the start, 3 injuries since and 2 people still injured, the display shows 5 of 7.
    const int total = GetStatistic("Person injuries") + mInjuredAtStart;
    const int injured = GetStatistic("Injured Persons");
    objectives.SetCount(casualties, total - injured);
    objectives.SetTotal(casualties, total);
    if (!objectives.IsDone(casualties) && injured == 0) {
        PlaySupervisorMessage(u"HINT_M03_OBJ_04");
        objectives.SetDone(casualties, true);
    } else if (objectives.IsDone(casualties) && injured > 0) {
        PlaySupervisorMessage(u"HINT_M03_OBJ_05");
        objectives.SetDone(casualties, false);
    }

    const bool hazardOn = !mGasOff || !mPowerOff;
    // Healers and stretcher bearers are needed at all times, the others only while there is work
    // for them: dog leaders while injured people are blocked, engineers while gas or power is
    // still on. For fires, either a firefighter or a fire engine is enough, so both must be gone
    // to fail.
    if (mHealers <= 0 || mStretcherBearers <= 0 ||
        (mDogLeaders <= 0 && GetStatistic("Injured Persons Blocked") > 0) ||
        (mFirefighters <= 0 && mFireEngines <= 0 && burning) || (mEngineers <= 0 && hazardOn))
        mFailReason = kUnitsLost;
    else if (GetStatistic("Person deaths") >= mFailedNumDeadPersons)
        mFailReason = kTooManyDied;
    // Nothing in this method clears the reason, so once it is set later checks go on returning 2,
    // even if the units are replaced.
    if (mFailReason != kNotFailed) {
        display->SetMusicLevel(0.6f);
        return 2;
    }
    if (objectives.AreAllDone()) {
        display->SetMusicLevel(0.7f);
        return 1;
    }
    return 0;
}

BLWString EMission03::GetFailureTextId() {
    switch (mFailReason) {
        case kUnitsLost: return BLWString(u"TOO_MANY_UNITS_INJURED");
        case kTooManyDied: return BLWString(u"TOO_MANY_DIED");
    }
    return BLWString(u"UNKNOWN");
}

BLWString EMission03::GetFailureSupervisorId() {
    switch (mFailReason) {
        case kUnitsLost: return BLWString(u"SUPERV_M03_FAIL01");
        case kTooManyDied: return BLWString(u"SUPERV_M01_FAIL02");
    }
    return BLWString(u"UNKNOWN");
}

BLWString EMission03::GetSuccessSupervisorId(const EMissionScore& score) {
    if (score.mScore >= 0.9f) return BLWString(u"SUPERV_M03_RES01");
    if (GetStatistic("Person deaths") >= 5) return BLWString(u"SUPERV_M03_RES02");
    return GetSupervisorResultId(score.mScore);
}

// --- Timers ---------------------------------------------------------------------------------

bool EMission03::HintOnce(Guard guard, const char16_t* hint) {
    if (mGuards[guard]) return false;
    mGuards[guard] = true;
    PlayHintVoice(hint);
    return true;
}

// Handles one timer by name: first the table of plain hints, then the cases that need more than a
// hint. Names that match neither are ignored.
void EMission03::OnTimer(const char* name, float /*seconds*/) {
    EMissionScriptDisplay* display = GetMissionScriptDisplay();
    // A hint and, when it plays, the timer of its follow-up.
    struct Step {
        const char* timer;
        Guard guard;
        const char16_t* hint;
        const char* next;
        // A pointer to the member and not its value, because the table is built at compile time
        // while the times are read from the parameter file later.
        float EMission03::*nextTime;
    };
    static constexpr Step kSteps[] = {
        {"Timer_Hint02", kGuard02, u"HINT_M03_02", "Timer_Hint03", &EMission03::mHint03Time},
        {"Timer_Hint03", kGuard03, u"HINT_M03_03", nullptr, nullptr},
        {"Timer_Hint04", kGuard04, u"HINT_M03_04", "Timer_Hint05", &EMission03::mHint05Time},
        {"Timer_Hint05", kGuard05, u"HINT_M03_05", nullptr, nullptr},
        {"Timer_Hint07", kGuard07, u"HINT_M03_07", "Timer_Hint08", &EMission03::mHint08Time},
        {"Timer_Hint08", kGuard08, u"HINT_M03_08", nullptr, nullptr},
        {"Timer_Hint09", kGuard09, u"HINT_M03_09", nullptr, nullptr},
        {"Timer_Hint10", kGuard10, u"HINT_M03_10", "Timer_Hint11", &EMission03::mHint11Time},
        {"Timer_Hint11", kGuard11, u"HINT_M03_11", nullptr, nullptr},
        {"Timer_Hint13", kGuard13, u"HINT_M03_13", nullptr, nullptr},
        {"Timer_Hint19", kGuard19, u"HINT_M03_19", "Timer_Hint20", &EMission03::mHint20Time},
        {"Timer_Hint20", kGuard20, u"HINT_M03_20", nullptr, nullptr},
    };
    for (const Step& step : kSteps) {
        if (!TimerIs(name, step.timer)) continue;
        // If the guard was already set, the follow-up is not started either, so the chain ends
        // here. With kGuard02 set, for instance, "Timer_Hint02" leads to neither hint 02 nor hint
        // 03.
        if (HintOnce(step.guard, step.hint) && step.next)
            missionkit::StartTimer(*this, step.next, this->*step.nextTime);
        return;
    }
    if (TimerIs(name, "Timer_Hint12")) {
        // The jump pad's second reminder comes even when the first was not needed.
        HintOnce(kGuard12, u"HINT_M03_12");
        missionkit::StartTimer(*this, "Timer_Hint13", mHint13Time);
    } else if (TimerIs(name, "Timer_Hint17a") || TimerIs(name, "Timer_Hint17b")) {
        // Played twice unless the bridge is being laid; only the bridge sets the guard.
        if (mGuards[kGuard17]) return;
        PlayHintVoice(u"HINT_M03_17");
        if (TimerIs(name, "Timer_Hint17a")) {
            display->SetMusicLevel(0.2f);
            missionkit::StartTimer(*this, "Timer_Hint17b", mHint17bTime);
        }
    } else if (TimerIs(name, "Timer_Hint21")) {
        if (mGuards[kGuard21]) return;
        // The guard is set before the hotel is examined. If the hotel is not burning at this
        // moment, the hint is used up and will not come later.
        mGuards[kGuard21] = true;
        auto* hotel = Resolve<EGenericObject>(mBurningHotel);
        if (hotel && hotel->HasBurningFireObject()) {
            PlayHintVoice(u"HINT_M03_21");
            display->SetMusicLevel(0.3f);
        }
    } else if (TimerIs(name, "Timer_UpdateDust")) {
        for (auto* dust : missionkit::ResolveAll<EGenericObject>(mDust)) dust->StartParticleEffect(true);
        if (auto* hotel = Resolve<EGenericObject>(mBurningHotel))
            display->PlaySample3d(u"mod:Audio/FX/destruction/mission_building_before_breakdown.wav",
                                  hotel->mPosition);
        // Starts the next round even when the hotel could not be resolved and no sound was played.
        StartDustTimer();
    } else if (TimerIs(name, "Timer_CutSceneMissionStartStart")) {
        if (EScene* scene = GetScene()) {
            const float speed = MetersToUnits(mOpeningCameraSpeed);
            scene->StartCameraPath("cutscene", speed, speed);
        }
        // Set even without a scene, so the cutscene moves on to its next state when no camera path
        // could be started.
        mCutsceneState = kOpeningFlight;
    } else if (TimerIs(name, "Timer_CabinCountdown")) {
        // Once the person counts as safe the countdown runs out without effect; the timer itself
        // need not be cancelled.
        if (!mCabinPersonSafe) StartCabinCutscene();
    } else if (TimerIs(name, "Timer_CutSceneCabinDrop")) {
        // A timer may still fire after the scene has ended. Without this test the cabin would drop
        // outside its cutscene and start the closing timer.
        if (!mCabinRunning) return;
        DropCabin();
        missionkit::StartTimer(*this, "Timer_CutSceneCabin", mCabinDuration);
    } else if (TimerIs(name, "Timer_CutSceneCabin")) {
        if (!mCabinRunning) return;
        EndLetterbox(0.0f);
        if (ECutscene* cutscene = GetCutscene()) cutscene->End(true, mCabinTransitionTime);
        // Cleared so that a late drop or end timer finds nothing to do.
        mCabinRunning = false;
        mCutsceneState = kCabinReturn;
    } else {
        // The digit in the name is the phase handed to HotelPhase, so "Timer_CSPhase3" runs phase
        // 3. The names differ in that digit, so at most one phase runs per call.
        for (int phase = 1; phase <= 5; ++phase)
            if (TimerIs(name, ("Timer_CSPhase" + std::to_string(phase)).c_str())) HotelPhase(phase);
    }
}
