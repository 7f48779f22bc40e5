/*
 * Runs the training mission: it finds the map's prepared things by name, steps what moves without
 * the player, and ends in the menu. Map loading reads the parameters, then matches vehicles,
 * liquids, persons, houses and objects by name and stores their ids, which are looked up in the
 * scene again at each use. Update starts the intro once and then calls the Step methods, which act
 * on flags the lessons set. CheckResult waits for mFinished and may lead to QuitToMenu, which
 * deletes the mission. SerializeTo and SerializeFrom must keep the same fields in the same order.
 */
#include "Game/mission/missions/EMissionTutorial.h"

#include "Game/common/archive.h"
#include "Game/effects/EFireObject.h"
#include "Game/mission/ECutscene.h"
#include "Game/mission/missions/ETutorialDisplay.h"
#include "Game/objects/EHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenecamera.h"
#include "Game/scene/weatherlayers.h"
#include "Game/shapes/path.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/world/liquid.h"
#include "render/ViewHelper.h"

#include <cstring>
#include <strings.h>

// The direction of the marker pulse belongs to the class, not to one mission, and is not saved;
// the constructor therefore sets it back to rising.
bool EMissionTutorial::s_pulseRising = true;

namespace {

// Names are compared whole, with letter case ignored.
bool Is(Actor* actor, const char* name) {
    return strcasecmp(actor->GetNarrowName().GetText(), name) == 0;
}

// Matches longer names too, so "Heli_Rescue1" finds every actor whose name goes on after it; used
// where several things share a prefix.
bool Begins(Actor* actor, const char* prefix) {
    return strncasecmp(actor->GetNarrowName().GetText(), prefix, strlen(prefix)) == 0;
}

// Follows the named path forwards at the path's own speed; nothing without the path.
void FollowPath(EGenericObject* object, const char* name) {
    EScene* scene = GetScene();
    auto* path = scene ? dynamic_cast<EPath*>(scene->FindPathByNameA(name)) : nullptr;
    if (path) object->SetPath(path, true, path->mTravelSpeed, false);
}

constexpr const char* kPanelButtons[] = {"btnOpen", "btnClose"};

} // namespace

EMissionTutorial::EMissionTutorial() : mIntroCameraSpeed(MetersToUnits(10.0f)) {
    // A slot of -1 means that the map held no such thing. Named and the ById look-ups answer null
    // for it, so a missing object disables its part of the training instead of reaching the scene.
    for (int32_t& id : mNamed) id = -1;
    SetMissionIndex(kMissionIndex);
    s_pulseRising = true;
}

EMissionTutorial::~EMissionTutorial() {
    // The display outlives the mission, so the open and close buttons of these three panels are
    // shown again here, whatever state the training left them in.
    ETutorialDisplay* display = GetTutorialDisplay();
    for (auto panel :
         {ETutorialDisplay::kNavigator, ETutorialDisplay::kUnitInfoBar, ETutorialDisplay::kObjectives})
        for (const char* button : kPanelButtons) display->SetPanelButtonVisible(panel, button, true);
}

// --- Look-ups ---------------------------------------------------------------------------

EGenericObject* EMissionTutorial::Named(int which) const {
    EScene* scene = GetScene();
    // Null without a scene, for an empty slot or when the scene no longer has the object, so the
    // result must be checked at each use and not kept across steps.
    return scene && mNamed[which] >= 0 ? scene->FindObject(mNamed[which]) : nullptr;
}

EPerson* EMissionTutorial::PersonById(int32_t id) const {
    EScene* scene = GetScene();
    // The cast makes this null as well when the id belongs to something that is not an EPerson.
    return scene && id >= 0 ? dynamic_cast<EPerson*>(scene->FindPerson(id)) : nullptr;
}

EVehicle* EMissionTutorial::VehicleById(int32_t id) const {
    EScene* scene = GetScene();
    return scene && id >= 0 ? dynamic_cast<EVehicle*>(scene->FindVehicle(id)) : nullptr;
}

ELiquid* EMissionTutorial::LiquidById(int32_t id) const {
    EScene* scene = GetScene();
    return scene && id >= 0 ? dynamic_cast<ELiquid*>(scene->FindLiquid(id)) : nullptr;
}

// --- Set-up -----------------------------------------------------------------------------

void EMissionTutorial::ReadParameters() {
    EMissionInfo& info = GetInfo();
    // Without the file every member keeps the value it was made with, and the training still runs.
    if (!info.Load("tutorial.xml")) return;
    // A key the file lacks keeps its default: a value of 0 would stop the intro flight or
    // fire the lessons' timers at once.
    auto read = [&info](const char* key, float& value) {
        const float read = info.GetFloat(key);
        // The error must be asked for straight after its own GetFloat, before the next key is
        // read.
        if (!info.HasError()) value = read;
    };
    read("Shooter_MinShootInterval", mShooterMinInterval);
    read("Shooter_ShootIntervalMultiplicationFactor", mShooterIntervalFactor);
    read("ObjectiveMoveCameraXYTime", mMoveCameraXYTime);
    read("ObjectiveRotateCameraTime", mRotateCameraTime);
    read("ObjectiveMoveCameraZTime", mMoveCameraZTime);
    read("StartCutscene02Time", mStartCutscene02Time);
    read("StartCutscene03Time", mStartCutscene03Time);
    read("TimeToPlayHint08AfterFireCarIsStarted", mHint08Time);
    read("BurningHouseExtinguishTime", mBurningHouseExtinguishTime);
    read("CoolableHouseCoolingTime", mCoolableHouseCoolingTime);
    read("FinalCutsceneTime", mFinalCutsceneTime);
    // The file gives this speed in meters but the member holds map units, so it goes through a
    // local. The 10 repeats the constructor's default: a file without the key ends at the same
    // speed as no file at all.
    float meters = 10.0f;
    read("Cutscene_Intro_CameraSpeed", meters);
    mIntroCameraSpeed = MetersToUnits(meters);
    read("Cutscene_FireTrainingAreaPart1_CameraTransitionTime", mFireTransition[0]);
    read("Cutscene_FireTrainingAreaPart2_CameraTransitionTime", mFireTransition[1]);
    read("Cutscene_FireTrainingAreaPart3_CameraTransitionTime", mFireTransition[2]);
    read("Cutscene_AccidentTrainingAreaPart1_CameraTransitionTime", mAccidentTransition[0]);
    read("Cutscene_AccidentTrainingAreaPart2_CameraTransitionTime", mAccidentTransition[1]);
    read("Cutscene_AccidentTrainingAreaPart3_CameraTransitionTime", mAccidentTransition[2]);
}

void EMissionTutorial::OnMapLoaded() {
    EMission::OnMapLoaded();
    ReadParameters();
    if (EScene* scene = GetScene()) {
        // Each list is walked once, and a node whose value is null or of another class is passed
        // over by the cast.
        for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n))
            if (auto* vehicle = dynamic_cast<EVehicle*>(n->value)) SetUpVehicle(vehicle);
        for (auto* n = scene->mLiquids.First(); n; n = scene->mLiquids.Next(n))
            if (auto* liquid = dynamic_cast<ELiquid*>(n->value)) SetUpLiquid(liquid);
        for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
            if (auto* person = dynamic_cast<EPerson*>(n->value)) SetUpPerson(person);
        for (auto* n = scene->mHouses.First(); n; n = scene->mHouses.Next(n))
            if (auto* house = dynamic_cast<EGenericObject*>(n->value)) SetUpObject(house);
        for (auto* n = scene->mObjects.First(); n; n = scene->mObjects.Next(n))
            if (auto* object = dynamic_cast<EGenericObject*>(n->value)) SetUpObject(object);
        // Virtual objects get no set-up of their own; only the four places where the cranes'
        // stones are put down are remembered.
        for (auto* n = scene->mVirtualObjects.First(); n; n = scene->mVirtualObjects.Next(n)) {
            Actor* actor = n->value;
            if (!actor) continue;
            if (Is(actor, "Q4_Stone_Destination1_Left")) mNamed[kStoneDest1Left] = actor->GetID();
            if (Is(actor, "Q4_Stone_Destination1_Right")) mNamed[kStoneDest1Right] = actor->GetID();
            if (Is(actor, "Q4_Stone_Destination2_Left")) mNamed[kStoneDest2Left] = actor->GetID();
            if (Is(actor, "Q4_Stone_Destination2_Right")) mNamed[kStoneDest2Right] = actor->GetID();
        }
    }
    // The player starts behind the letterbox with input locked, because the intro does not begin
    // until the first Update.
    BeginLetterbox(0.0f);
    SetInputLock(true);
}

void EMissionTutorial::SetUpVehicle(EVehicle* v) {
    // Every vehicle starts out unselectable, so a lesson that needs one has to make it selectable
    // itself.
    v->mSelectable = 0;
    if (!Is(v, "Q5_Large_Boat")) v->SetCannonEnabled(false);
    if (v->GetVehicleType() == 9) v->Show();
    const int32_t id = v->GetID();
    // Keeps the helicopter's id together with the position it has on the freshly loaded map. Both
    // go into the saved form, since the position cannot be read back once it has flown off.
    auto record = [&](int heli) {
        mHelis[heli].mId = id;
        v->GetPosition(mHelis[heli].mPosition);
    };
    // The passengers are held as ids, and those that do not lead to an EPerson are skipped. Only
    // the Police_Car branch asks for counting, so mPoliceCarCrew holds the number of passengers
    // found in it.
    auto passengersUnselectable = [&](bool count) {
        for (int32_t passenger : v->mPassengers)
            if (EPerson* p = PersonById(passenger)) {
                p->mSelectable = 0;
                if (count) ++mPoliceCarCrew;
            }
    };
    if (Is(v, "Q4_Crane1"))
        mNamed[kCrane1] = id;
    else if (Is(v, "Q4_Crane2"))
        mNamed[kCrane2] = id;
    else if (Is(v, "Q4_Bulldozer")) {
        mNamed[kBulldozer] = id;
        FollowPath(v, "Q4_Bulldozer_Path1");
    } else if (Is(v, "Fire_Car")) {
        mNamed[kFireCar] = id;
        // The Fire_Car loses these orders so that the player cannot give them; HasCommand is asked
        // first because a prototype need not have all three.
        for (const char* command : {"LightOn", "LightOff", "MoveTo"})
            if (v->HasCommand(command)) v->RemoveCommand(command);
    } else if (Is(v, "Street_Car"))
        mNamed[kStreetCar] = id;
    else if (Is(v, "Street_Fire_Department"))
        mNamed[kFireDepartment] = id;
    else if (Is(v, "Street_Heli")) {
        mNamed[kStreetHeli] = id;
        // Street_Heli is likewise kept from being sent away by the player.
        for (const char* command : {"MoveTo", "FlyTo"})
            if (v->HasCommand(command)) v->RemoveCommand(command);
    } else if (Begins(v, "Heli_Rescue1"))
        record(kHeliRescue1);
    else if (Begins(v, "Heli_Rescue2"))
        record(kHeliRescue2);
    else if (Begins(v, "Heli_SEK")) {
        v->SetPassengerCapacity(8, false);
        record(kHeliSek);
    } else if (Begins(v, "Heli_Tec_Rescue1")) {
        v->SetPassengerCapacity(2, false);
        record(kHeliTecRescue1);
    } else if (Begins(v, "Heli_Tec_Rescue2")) {
        v->SetPassengerCapacity(2, false);
        record(kHeliTecRescue2);
    } else if (Begins(v, "Tec_Rescue1_Car")) {
        passengersUnselectable(false);
        mNamed[kTecRescue1Car] = id;
    } else if (Begins(v, "Tec_Rescue2_Car")) {
        passengersUnselectable(false);
        mNamed[kTecRescue2Car] = id;
    } else if (Begins(v, "Heli_Police")) {
        v->SetPassengerCapacity(6, false);
        record(kHeliPolice);
    } else if (Begins(v, "Police_Car")) {
        passengersUnselectable(true);
        mNamed[kPoliceCar] = id;
    }
}

void EMissionTutorial::SetUpLiquid(ELiquid* liquid) {
    const bool landing = Is(liquid, "Heli_Landemarkierung");
    const bool street = Is(liquid, "Street_Marker");
    // All other liquids on the map are left as they are.
    if (!landing && !street) return;
    mNamed[landing ? kLandingMarker : kStreetMarker] = liquid->GetID();
    // Stays hidden until its blinking flag is set; StepMarkers then makes it visible by itself.
    liquid->SetVisible(false);
    // A liquid has no blink of its own yet: the markings pulse through StepMarkers.
    liquid->SetFactor(0.5f);
}

void EMissionTutorial::SetUpPerson(EPerson* p) {
    p->RemoveFlags(0x40);
    for (const char* command : {"LeadAway", "EnterHouse"})
        if (p->HasCommand(command)) p->RemoveCommand(command);
    p->mPersonFlags = 1;
    // A person with a non-zero attachment id is left alone by this line; SetUpVehicle has already
    // dealt with the passengers of the Tec_Rescue and Police_Car vehicles.
    if (p->mAttachedToId == 0) p->mSelectable = 0;
    // A medic stood idle starts treating whoever lies near by himself: in the training he
    // waits for the player's order, however long the player takes to give it.
    if (p->CanHeal()) p->mIdleTimer = p->mHelpTimer = -999999.0f;
    const int32_t id = p->GetID();
    EScene* scene = GetScene();
    if (Is(p, "Q4_Rescue_Dog_Leader"))
        mNamed[kDogLeader] = id;
    else if (Is(p, "Q4_Rescue_Dog")) {
        mNamed[kDog] = id;
        // Reset together with the first path, so that the record and the dog's actual walk start
        // in agreement.
        mDogLastPath = 0;
        FollowPath(p, "Q4_Rescue_Dog_Path1");
    } else if (Is(p, "Q5_Diver")) {
        mNamed[kDiver] = id;
        FollowPath(p, "Q5_Diver_Path1");
    } else if (Is(p, "Street_Dummy")) {
        mNamed[kDummy] = id;
        p->mInjuredLifeDrain = 0.0f;
    } else if ((Begins(p, "SS") || Begins(p, "SP")) && scene) {
        // The targets are found through the shooter's own name: "SS1" looks for "SS1_Target" and
        // "SS1_Target_Visible". The targets begin with "SS" too and come through here themselves,
        // but "SS1_Target" then looks for "SS1_Target_Target", finds nothing and does not become a
        // shooter.
        const BLString name = p->GetNarrowName();
        auto* hidden =
            dynamic_cast<EPerson*>(scene->FindPersonByName((BLString(name) + "_Target").GetText()));
        auto* visible =
            dynamic_cast<EPerson*>(scene->FindPersonByName((BLString(name) + "_Target_Visible").GetText()));
        // A shooter counts only with both targets present, because Update needs the pair to keep
        // them together.
        if (hidden && visible) {
            hidden->MakeInvisible();
            hidden->mPersonFlags = 1;
            // Adding this flag does not depend on the order of the persons: the visible target's
            // own set-up, before or after, removes only 0x40.
            visible->AddFlags(0x100);
            visible->mPersonFlags = 1;
            mShooters.push_back(Shooter{id, visible->GetID(), hidden->GetID()});
        }
    } else {
        // The number is the index into mPassengers: 0 and 1 for the two Heli_Rescue groups, 2 for
        // Heli_SEK, and -1 for everyone else.
        int list = Begins(p, "Heli_Rescue1")   ? 0
                   : Begins(p, "Heli_Rescue2") ? 1
                   : Begins(p, "Heli_SEK")     ? 2
                                               : -1;
        // Persons outside the three groups are done after the general set-up above; they stay
        // visible and are not listed.
        if (list < 0) return;
        p->mSelectable = 0;
        // Its place is taken before it is hidden: a game puts hidden objects aside.
        Passenger passenger;
        passenger.mId = id;
        p->GetPosition(passenger.mPosition);
        p->Hide();
        mPassengers[list].push_back(passenger);
        if (list == 2) {
            p->PlayAnimation(BLString("run"), true, true, false);
            p->SetFleeing(true, false, false);
        }
    }
}

void EMissionTutorial::SetUpObject(EGenericObject* o) {
    // Done for every house and object before its name is looked at, so the ones used in lessons
    // begin without these flags and get back what they need later.
    o->RemoveFlags(0x80 | 0x40 | 0x20);
    const int32_t id = o->GetID();
    // Pairs each destination's name on the map with its slot in mNamed. The stones are not in the
    // table because several may share a name; they go into lists, and all start on the right side
    // of their crane.
    static const struct {
        const char* name;
        int which;
    } kPoints[] = {{"Intro_Heli_Dest", kIntroHeliDest},
                   {"Heli_Rescue1_Dest", kHeliRescue1Dest},
                   {"Heli_Rescue2_Dest", kHeliRescue2Dest},
                   {"Heli_SEK_Dest", kHeliSekDest},
                   {"Heli_Tec_Rescue1_Dest", kHeliTecRescue1Dest},
                   {"Heli_Tec_Rescue2_Dest", kHeliTecRescue2Dest},
                   {"Heli_Police_Dest", kHeliPoliceDest}};
    if (Is(o, "Fire_House_Burning"))
        mNamed[kBurningHouse] = id;
    else if (Is(o, "Fire_House_Coolable"))
        mNamed[kCoolableHouse] = id; // its Coolable flag went with the others above
    else if (Is(o, "Q4_DogDig_Effect")) {
        mNamed[kDogDigEffect] = id;
        o->StopParticleEffect();
    } else if (Is(o, "Q4_Stone1"))
        mCrane1Right.push_back(id);
    else if (Is(o, "Q4_Stone2"))
        mCrane2Right.push_back(id);
    else
        for (const auto& point : kPoints)
            if (Is(o, point.name)) mNamed[point.which] = id;
}

void EMissionTutorial::GetVehicleCrew(EVehicle* vehicle, BLString& crew) {
    // The crew text is left as the caller passed it for a null vehicle and for any vehicle other
    // than the two named here.
    if (!vehicle) return;
    const char* member = Is(vehicle, "Fire_Car")                 ? "FIREFIGHTERMASK"
                         : Is(vehicle, "Street_Fire_Department") ? "FIREFIGHTER"
                                                                 : nullptr;
    if (!member) return;
    // Names the same member twice, separated by a comma: Fire_Car gives
    // "FIREFIGHTERMASK,FIREFIGHTERMASK".
    crew = BLString(member) + "," + member;
}

void EMissionTutorial::AfterLoad() {
    GetTutorialDisplay()->ResetMessageWindowFlags();
}

// --- The step -----------------------------------------------------------------------------

void EMissionTutorial::Update() {
    EMission::Update();
    // The display is asked on each step until mIntroHintShown is set; that flag is saved, so a
    // loaded game does not go through it again.
    if (!mIntroHintShown && GetTutorialDisplay()->HasPlayerContinued()) IntroContinued();
    StepButtons();
    if (!mIntroStarted) {
        // Set before the intro starts and written to the save, so the intro runs once per training
        // and not again after loading.
        mIntroStarted = true;
        StartIntro();
    }
    EScene* scene = GetScene();
    for (const Shooter& shooter : mShooters) {
        EGenericObject* visible = scene ? scene->FindObject(shooter.mVisibleTarget) : nullptr;
        EGenericObject* hidden = scene ? scene->FindObject(shooter.mHiddenTarget) : nullptr;
        // If either target is gone the pair is skipped, and the other shooters' targets are still
        // moved.
        if (!visible || !hidden) continue;
        VisVector_cl at;
        // The hidden target leads and the visible one is put on its place in every step. This
        // happens before StepShooters, which thus finds both at the same spot.
        visible->SetPositionVector(hidden->GetPosition(at));
    }
    StepShooters();
    StepCameraLessons();
    StepDamping();
    StepMarkers();
}

void EMissionTutorial::StepButtons() {
    // Only one button blinks at a time, and the hose goes before the shears. The call is repeated
    // each step for as long as the flag stands.
    if (mFirehoseButtonBlinks)
        GetTutorialDisplay()->BlinkCommandButton("GetFirehose");
    else if (mShearsAllowed)
        GetTutorialDisplay()->BlinkCommandButton("GetShears");
}

void EMissionTutorial::StepDamping() {
    if (!mBurningHouseDamping) return;
    EGenericObject* house = Named(kBurningHouse);
    // The loop keeps the last child fire that still burns and has fuel, so one fire is cooled per
    // step. With three burning, the third takes the cooling until it is out, then the second, then
    // the first.
    EFireObject* last = nullptr;
    if (house)
        for (EFireObject* fire : house->mFireChildren)
            if (fire && fire->mFuel > 0.0f && fire->IsBurning()) last = fire;
    if (last)
        last->AddHeat(-100.0f, 1.0f, nullptr);
    else
        mBurningHouseDamping = false;
}

void EMissionTutorial::StepMarkers() {
    // The landing marker goes before the street marker when both flags are set, so the shared
    // pulse direction serves one marker at a time.
    ELiquid* marker = nullptr;
    if (mLandingMarkerBlinking)
        marker = LiquidById(mNamed[kLandingMarker]);
    else if (mStreetMarkerBlinking)
        marker = LiquidById(mNamed[kStreetMarker]);
    if (!marker) return;
    if (!marker->IsVisible()) marker->SetVisible(true);
    // The change is scaled by the frame time to keep the pulse even at any step rate. While
    // rising, a frame time of 0.1 takes a factor of 0.50 to 0.53.
    float factor = marker->GetFactor() + (s_pulseRising ? 0.3f : -0.3f) * weather::GetFrameTime();
    if (factor >= kPulseHigh) {
        // Clamped to the limit before turning round, so a long frame cannot carry the factor
        // outside the range.
        factor = kPulseHigh;
        s_pulseRising = false;
    } else if (factor <= kPulseLow) {
        factor = kPulseLow;
        s_pulseRising = true;
    }
    marker->SetFactor(factor);
}

// --- Result and the way back --------------------------------------------------------------

int EMissionTutorial::CheckResult() {
    // Zero means the mission goes on. Once mFinished is set, each call returns 1 until the player
    // confirms the notice.
    if (!mFinished) return 0;
    ETutorialDisplay* display = GetTutorialDisplay();
    // Nothing else ends the game under the input lock: the training asks the player once
    // whether to go back to the menu.
    if (!mFinishNoticeShown) {
        // This flag is not part of the saved form, unlike mFinished.
        mFinishNoticeShown = true;
        display->ShowFinishedNotice(u"ID_TUTORIAL_DONE");
    }
    if (display->WasNoticeConfirmed()) {
        QuitToMenu();
        // The reset has deleted this mission: there is no result left to report, and a
        // success reported now would end the fresh game the menu runs in.
        return 0;
    }
    return 1;
}

BLWString EMissionTutorial::GetSuccessSupervisorId(const EMissionScore& score) {
    return GetSupervisorResultId(score.mScore);
}

void EMissionTutorial::QuitToMenu() {
    ETutorialDisplay* display = GetTutorialDisplay();
    display->StopMusic();
    if (EScene* scene = GetScene()) scene->StopAllSounds();
    display->HideIngameGui(false);
    display->StopMusic();
    if (EScene* scene = GetScene()) scene->StopAllSounds();
    // The reset deletes this mission: nothing of it is touched afterwards.
    EScene* scene = GetScene();
    // The display and the scene are held in locals from here on, because members can no longer be
    // reached after the reset.
    if (Game* game = Game::Current()) game->Reset();
    if (scene) scene->LoadDefaultMap();
    // Without the menu the player would face an empty world with no way on.
    display->OpenMainMenu();
}

// --- Saved form ---------------------------------------------------------------------------

namespace {

void WriteIds(EArchive& a, const std::vector<int32_t>& list) {
    // The count goes first as 32 bits, then the ids; ReadIds expects exactly this form.
    a.Write(uint32_t(list.size()));
    for (int32_t id : list) a.Write(id);
}

// A count of more entries than the rest of the file holds is refused before anything is
// made for it.
bool ReadCount(EArchive& a, uint32_t& count, int entryBytes) {
    count = 0;
    a.Read(count);
    // Multiplied in 64 bits because a 32-bit product could wrap: a count of 1073741824 with 4
    // bytes each would become 0 and pass. A count of 0 is valid.
    return !a.IsDamaged() && uint64_t(count) * uint64_t(entryBytes) <= uint64_t(a.GetRemainingBytes());
}

bool ReadIds(EArchive& a, std::vector<int32_t>& list) {
    uint32_t count = 0;
    if (!ReadCount(a, count, 4)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        int32_t id = -1;
        a.Read(id);
        // Entries are added to what the list already holds, so loading relies on a mission whose
        // lists are still empty.
        list.push_back(id);
    }
    return !a.IsDamaged();
}

// A saved position is three 4-byte floats.
constexpr int kVectorBytes = 12;

} // namespace

bool EMissionTutorial::SerializeTo(EArchive& a) {
    // The base class writes its part first. What follows is a bare sequence without names or tags,
    // so a field added, removed or retyped here needs the same change at the same place in
    // SerializeFrom, and older saves no longer fit.
    if (!EMission::SerializeTo(a)) return false;
    for (bool b : {mFinished, mWatchCameraMove, mWatchCameraRotate, mWatchCameraZoom,
                   mStreetFirefighterChosen, mMedicChosen, mBearerChosen})
        a.Write(b);
    for (float f : {mMoveCameraXYTime, mRotateCameraTime, mMoveCameraZTime, mStartCutscene02Time,
                    mStartCutscene03Time, mHint08Time, mBurningHouseExtinguishTime, mCoolableHouseCoolingTime,
                    mShooterMinInterval, mShooterIntervalFactor, mFinalCutsceneTime})
        a.Write(f);
    for (bool b : {mFireCarArrived, mFirefighterChosen, mFirehoseTaken, mCoolingTaskGiven, mCoolingHoseTaken,
                   mStreetHeliArrived, mStreetHeliChosen, mStreetHeliLanded, mStreetHeliCrewOut, mShearsTaken,
                   mCarCutOpen, mDummyLifted, mDummyAtMarker, mDummyTreatmentStarted, mDummyTreated,
                   mDummyOnStretcher, mDummyInHeli})
        a.Write(b);
    a.Write(mCameraStage);
    a.Write(mIntroCameraSpeed);
    for (float f : mFireTransition) a.Write(f);
    for (float f : mAccidentTransition) a.Write(f);
    a.Write(mDogLastPath);
    // mSpareFlag holds a place in the sequence like the rest; dropping it would shift everything
    // after it.
    for (bool b : {mCrane1Forward, mCrane2Forward, mFireCarChosen, mFireCarEmptied, mAwaitFirefighter,
                   mExtinguishStarted, mCoolingStarted, mStreetHeliChosenOnce, mLandingMarkerBlinking,
                   mStreetMarkerBlinking, mSpareFlag})
        a.Write(b);
    a.Write(mCameraRefPos);
    a.Write(mCameraRefAngles);
    a.Write(mCameraStartPos);
    a.Write(mPoliceCarCrew);
    a.Write(mIntroStarted);
    for (int32_t count : mBoarding) a.Write(count);
    for (bool b : mShuttle) a.Write(b);
    for (bool b :
         {mFirehoseButtonBlinks, mIntroHintShown, mBurningHouseTaskStarted, mFirehoseAllowed, mShearsAllowed})
        a.Write(b);
    // Fixed arrays are written without a count, so their length is part of the format: a new slot
    // in mNamed changes the layout.
    for (int32_t id : mNamed) a.Write(id);
    for (const HeliRecord& heli : mHelis) {
        a.Write(heli.mId);
        a.Write(heli.mPosition);
    }
    // The order of these lists is all that tells them apart in the file, and mUnusedList is
    // written to keep its place.
    for (const std::vector<int32_t>* list :
         {&mCrane1Left, &mCrane1Right, &mCrane2Left, &mCrane2Right, &mFireCarCrew, &mFireDepartmentCrew,
          &mStreetHeliCrew, &mUnusedList})
        WriteIds(a, *list);
    a.Write(uint32_t(mShooters.size()));
    for (const Shooter& s : mShooters) {
        // The hidden target is written before the visible one; swapping them would make the loaded
        // shooters' targets trade roles.
        a.Write(s.mShooter);
        a.Write(s.mHiddenTarget);
        a.Write(s.mVisibleTarget);
    }
    for (const std::vector<Passenger>& list : mPassengers) {
        a.Write(uint32_t(list.size()));
        for (const Passenger& p : list) {
            a.Write(p.mId);
            a.Write(p.mPosition);
        }
    }
    return true;
}

bool EMissionTutorial::SerializeFrom(EArchive& a) {
    if (!EMission::SerializeFrom(a)) return false;
    // Pointers are listed here, where SerializeTo lists values: a list of plain bools would hold
    // copies, and the members would never receive what was read.
    for (bool* b : {&mFinished, &mWatchCameraMove, &mWatchCameraRotate, &mWatchCameraZoom,
                    &mStreetFirefighterChosen, &mMedicChosen, &mBearerChosen})
        a.Read(*b);
    for (float* f :
         {&mMoveCameraXYTime, &mRotateCameraTime, &mMoveCameraZTime, &mStartCutscene02Time,
          &mStartCutscene03Time, &mHint08Time, &mBurningHouseExtinguishTime, &mCoolableHouseCoolingTime,
          &mShooterMinInterval, &mShooterIntervalFactor, &mFinalCutsceneTime})
        a.Read(*f);
    for (bool* b : {&mFireCarArrived, &mFirefighterChosen, &mFirehoseTaken, &mCoolingTaskGiven,
                    &mCoolingHoseTaken, &mStreetHeliArrived, &mStreetHeliChosen, &mStreetHeliLanded,
                    &mStreetHeliCrewOut, &mShearsTaken, &mCarCutOpen, &mDummyLifted, &mDummyAtMarker,
                    &mDummyTreatmentStarted, &mDummyTreated, &mDummyOnStretcher, &mDummyInHeli})
        a.Read(*b);
    a.Read(mCameraStage);
    a.Read(mIntroCameraSpeed);
    for (float& f : mFireTransition) a.Read(f);
    for (float& f : mAccidentTransition) a.Read(f);
    a.Read(mDogLastPath);
    for (bool* b : {&mCrane1Forward, &mCrane2Forward, &mFireCarChosen, &mFireCarEmptied, &mAwaitFirefighter,
                    &mExtinguishStarted, &mCoolingStarted, &mStreetHeliChosenOnce, &mLandingMarkerBlinking,
                    &mStreetMarkerBlinking, &mSpareFlag})
        a.Read(*b);
    a.Read(mCameraRefPos);
    a.Read(mCameraRefAngles);
    a.Read(mCameraStartPos);
    a.Read(mPoliceCarCrew);
    a.Read(mIntroStarted);
    for (int32_t& count : mBoarding) a.Read(count);
    for (bool& b : mShuttle) a.Read(b);
    for (bool* b : {&mFirehoseButtonBlinks, &mIntroHintShown, &mBurningHouseTaskStarted, &mFirehoseAllowed,
                    &mShearsAllowed})
        a.Read(*b);
    for (int32_t& id : mNamed) a.Read(id);
    for (HeliRecord& heli : mHelis) {
        a.Read(heli.mId);
        a.Read(heli.mPosition);
    }
    // The fixed part is checked as a whole before the lists, whose sizes come from the file
    // itself.
    if (a.IsDamaged()) return false;
    for (std::vector<int32_t>* list : {&mCrane1Left, &mCrane1Right, &mCrane2Left, &mCrane2Right,
                                       &mFireCarCrew, &mFireDepartmentCrew, &mStreetHeliCrew, &mUnusedList})
        if (!ReadIds(a, *list)) return false;
    uint32_t count = 0;
    // Twelve bytes are the three 4-byte ids of one shooter.
    if (!ReadCount(a, count, 12)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        Shooter s;
        a.Read(s.mShooter);
        a.Read(s.mHiddenTarget);
        a.Read(s.mVisibleTarget);
        mShooters.push_back(s);
    }
    for (std::vector<Passenger>& list : mPassengers) {
        // Each passenger takes 16 bytes, an id and a position, so a count of 10 needs at least 160
        // bytes left in the file.
        if (!ReadCount(a, count, 4 + kVectorBytes)) return false;
        for (uint32_t i = 0; i < count; ++i) {
            Passenger p;
            a.Read(p.mId);
            a.Read(p.mPosition);
            list.push_back(p);
        }
    }
    // Catches a read that failed inside the shooters or passengers, where the loops do not check
    // each entry.
    if (a.IsDamaged()) return false;
    // Damping is not in the saved form, so a loaded game begins with it off.
    mBurningHouseDamping = false;
    // Puts the input lock on again, just as OnMapLoaded does for a fresh start.
    SetInputLock(true);
    return true;
}
