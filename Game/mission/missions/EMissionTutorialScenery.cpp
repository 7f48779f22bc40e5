// The tutorial's scenery: endless demonstrations around the training areas that the player
// watches but does not control. Each loop is carried on by the mission's hooks (path ends,
// finished actions, tags, shots) and by the step; a missing object ends its loop quietly.

#include "Game/actions/person/Shoot.h"
#include "Game/mission/missions/EMissionTutorial.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/persons/EPerson.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scene.h"
#include "Game/shapes/markermesh.h"
#include "Game/shapes/path.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/os/random.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

// Names are compared without regard to case. A null actor matches nothing, so callers can pass a
// path pointer without testing it first.
bool SceneryNameIs(Actor* actor, const char* name) {
    return actor && strcasecmp(actor->GetNarrowName().GetText(), name) == 0;
}

bool SceneryNameBegins(Actor* actor, const char* prefix) {
    return actor && strncasecmp(actor->GetNarrowName().GetText(), prefix, strlen(prefix)) == 0;
}

bool SceneryIsAction(const char* action, const char* name) {
    return action && strcasecmp(action, name) == 0;
}

// A sequence starts by interrupting what the object does only when it may be interrupted:
// not held by a script and idle or at an interruptible action. Otherwise it queues behind.
int32_t SceneryStartMode(const EGenericObject* object) {
    if (object->mLocked) return kPushAppend;
    const EActionList* list = object->GetActionList();
    const EAction* first = list ? list->GetFirst() : nullptr;
    // The condition groups as (no first action, or an interruptible one). An object without an
    // action list therefore counts as idle and is interrupted.
    return !first || first->mInterruptible ? kPushInterrupt : kPushAppend;
}

// If the scene has no path of that name, the object is left as it is. No new path end then follows
// from here, and the loop that called this stops.
void SceneryFollow(EGenericObject* object, const char* name) {
    EScene* scene = GetScene();
    auto* path = scene ? dynamic_cast<EPath*>(scene->FindPathByNameA(name)) : nullptr;
    if (path) object->SetPath(path, true, path->mTravelSpeed, false);
}

// Flights aim 150 above the floor below their point.
bool SceneryFly(EGenericObject* heli, VisVector_cl at, float turn) {
    // The point arrives by value, so moving it to the floor leaves the caller's copy alone, such
    // as a helicopter's stored home position. With the floor at 20 the flight aims at 170.
    PlaceOnFloor(at);
    return heli->PushActionFlyTo(kPushAppend, at.x, at.y, at.z + 150.0f, true, turn) != nullptr;
}

// Ties a car's slot in mNamed to its two map paths and to the wait it gets when leaving. A
// negative slot marks a helicopter without a car. Its paths are then null, so code that may pass
// any helicopter has to test the slot first.
struct ShuttleCar {
    int named;
    const char* pathIn;
    const char* pathOut;
    float wait;
};
// The car of each technical and police shuttle; the police car's way out is named so on
// the map.
ShuttleCar SceneryCar(int heli) {
    switch (heli) {
        case EMissionTutorial::kHeliTecRescue1:
            return {EMissionTutorial::kTecRescue1Car, "Tec_Rescue1_Path_In", "Tec_Rescue1_Path_Out", 5.0f};
        case EMissionTutorial::kHeliTecRescue2:
            return {EMissionTutorial::kTecRescue2Car, "Tec_Rescue2_Path_In", "Tec_Rescue2_Path_Out", 7.0f};
        case EMissionTutorial::kHeliPolice:
            return {EMissionTutorial::kPoliceCar, "Police_Path_In", "Polcie_Path_Out", 10.0f};
        default: return {-1, nullptr, nullptr, 0.0f};
    }
}

int SceneryDestination(int heli) {
    // Indexed directly by helicopter number, so the entries must stay in the order of the kHeli
    // constants, and a new helicopter needs its entry here. There is no range check.
    static const int kDestinations[EMissionTutorial::kHeliCount] = {
        EMissionTutorial::kHeliRescue1Dest,    EMissionTutorial::kHeliRescue2Dest,
        EMissionTutorial::kHeliSekDest,        EMissionTutorial::kHeliTecRescue1Dest,
        EMissionTutorial::kHeliTecRescue2Dest, EMissionTutorial::kHeliPoliceDest};
    return kDestinations[heli];
}

} // namespace

EVehicle* EMissionTutorial::SceneryHeli(int heli) const {
    return VehicleById(mHelis[heli].mId);
}

int EMissionTutorial::FindSceneryHeli(int32_t id) const {
    // A negative id is turned away before the search, because it would otherwise match a slot
    // whose own mId is negative.
    if (id < 0) return -1;
    for (int h = 0; h < kHeliCount; ++h)
        if (mHelis[h].mId == id) return h;
    return -1;
}

// Gives each loop in this list its first push; after that the loops restart themselves from tags,
// path ends and finished actions. The shuttles begin with their car driving in, since their
// helicopter has nobody to carry until the car's crew has changed over.
void EMissionTutorial::StartScenery() {
    RunCrane(1);
    RunCrane(2);
    RunRescueHeli(kHeliRescue1);
    RunRescueHeli(kHeliRescue2);
    RunSekHeli();
    for (int heli : {kHeliTecRescue1, kHeliTecRescue2, kHeliPolice}) RunShuttleCar(heli, 1);
}

// Queues a flight behind whatever the helicopter already has to do, so a wait pushed beforehand
// runs first. The arrival comes back through SceneryActionFinished, which picks the next leg.
// False means that no flight was queued.
bool EMissionTutorial::FlySceneryHeli(int heli, bool home, float turn) {
    EVehicle* vehicle = SceneryHeli(heli);
    if (!vehicle) return false;
    if (home) return SceneryFly(vehicle, mHelis[heli].mPosition, turn);
    EGenericObject* dest = Named(SceneryDestination(heli));
    if (!dest) return false;
    VisVector_cl at;
    dest->GetPosition(at);
    return SceneryFly(vehicle, at, turn);
}

// --- Cranes -------------------------------------------------------------------------------

void EMissionTutorial::RunCrane(int crane) {
    const bool first = crane == 1;
    bool& forward = first ? mCrane1Forward : mCrane2Forward;
    std::vector<int32_t>& right = first ? mCrane1Right : mCrane2Right;
    std::vector<int32_t>& left = first ? mCrane1Left : mCrane2Left;
    // These references, like the destination, are chosen from the direction as it stands now.
    // Flipping the direction at the end of the method does not rebind them and affects the next
    // run only.
    std::vector<int32_t>& from = forward ? right : left;
    std::vector<int32_t>& to = forward ? left : right;
    const int destination = first ? (forward ? kStoneDest1Left : kStoneDest1Right)
                                  : (forward ? kStoneDest2Left : kStoneDest2Right);
    EScene* scene = GetScene();
    EGenericObject* vehicle = Named(first ? kCrane1 : kCrane2);
    EGenericObject* stone = scene && !from.empty() ? scene->FindObject(from.front()) : nullptr;
    Actor* dest = scene && mNamed[destination] >= 0 ? scene->FindActor(mNamed[destination]) : nullptr;
    if (!vehicle || !stone || !dest) return;

    VisVector_cl drop;
    dest->GetPosition(drop);
    PlaceOnFloor(drop);
    drop.z += 150.0f;
    ERouteFinder::Get().FindFreePosition(stone, drop, 400.0f, 1.0f, 8192);

    const float wait = first ? 1.0f : 2.0f;
    // If the lift is refused, the method leaves before the stone lists change, so they still match
    // where the stones lie. No tag is queued either, and the crane stops.
    if (!vehicle->PushActionLiftWithCrane(SceneryStartMode(vehicle), stone)) return;
    vehicle->PushActionWait(kPushAppend, wait);
    vehicle->PushActionDropWithCrane(kPushAppend, drop.x, drop.y, drop.z);
    vehicle->PushActionWait(kPushAppend, wait);
    // When this tag comes up, SceneryTag calls RunCrane again for the next stone. It has to be
    // last in the queue, or the next run would be planned before this stone is down.
    vehicle->PushActionTag(kPushAppend, "takeNextStone");

    // The stone changes lists as soon as the work is queued, not when it lands. With right {A, B}
    // and left empty, run one gives {B} and {A}, and run two gives {} and {A, B}. The direction
    // then flips, and run three takes A back.
    to.push_back(from.front());
    from.erase(from.begin());
    if (from.empty()) forward = !forward;
}

// --- Dog, bulldozer, diver ----------------------------------------------------------------

bool EMissionTutorial::SceneryPathEnd(EPath* path, EGenericObject* object) {
    const int32_t id = object->GetID();
    // The prefix covers all five dog paths, so the end of whichever one was drawn last leads here.
    if (id == mNamed[kDog] && SceneryNameBegins(path, "Q4_Rescue_Dog_Path")) {
        EGenericObject* leader = Named(kDogLeader);
        if (!leader) return true;
        int next = 0;
        // Draws 0 to 4 again until the result differs from the last path, so the dog never takes
        // the same one twice running. After path index 2, a draw of 7 gives 2 and is repeated,
        // while 8 gives 3 and selects Q4_Rescue_Dog_Path4.
        do next = os::rand() % 5;
        while (next == mDogLastPath);
        VisVector_cl at;
        object->GetPosition(at);
        if (EGenericObject* dig = Named(kDogDigEffect)) {
            dig->SetPositionVector(at);
            dig->StartParticleEffect(true);
        }
        object->PlayAnimation(BLString("findperson"), false, true, false);
        object->PushActionWait(SceneryStartMode(object), 8.0f);
        object->PushActionTag(kPushAppend, "endDogDig");
        VisVector_cl to;
        // The leader's position is read now, while the walk comes after the dig. A leader who
        // moves in the meantime is not followed.
        leader->GetPosition(to);
        object->MoveToPosition(kPushAppend, to, false);
        object->PushActionTag(kPushAppend, "sendDog");
        mDogLastPath = next;
        char name[32];
        std::snprintf(name, sizeof name, "Q4_Rescue_Dog_Path%d", next + 1);
        SceneryFollow(object, name);
        return true;
    }
    if (id == mNamed[kBulldozer]) {
        // The two paths form a cycle: the end of the first plays pickup and leads to the second,
        // whose end plays laydown and leads back. Any other path is reported as not handled.
        const bool pickUp = SceneryNameIs(path, "Q4_Bulldozer_Path1");
        if (!pickUp && !SceneryNameIs(path, "Q4_Bulldozer_Path2")) return false;
        object->PushActionSwitchAnim(SceneryStartMode(object), pickUp ? "pickup" : "laydown");
        object->PushActionWait(kPushAppend, 5.0f);
        SceneryFollow(object, pickUp ? "Q4_Bulldozer_Path2" : "Q4_Bulldozer_Path1");
        return true;
    }
    if (id == mNamed[kDiver]) {
        const bool first = SceneryNameIs(path, "Q5_Diver_Path1");
        if (!first && !SceneryNameIs(path, "Q5_Diver_Path2")) return false;
        // The dive is skipped when the diver cannot be interrupted, but the next path is still
        // set, so the loop does not depend on it.
        if (SceneryStartMode(object) == kPushInterrupt) object->PushActionDive(kPushInterrupt, 6.0f);
        SceneryFollow(object, first ? "Q5_Diver_Path2" : "Q5_Diver_Path1");
        return true;
    }
    for (int heli : {kHeliTecRescue1, kHeliTecRescue2, kHeliPolice}) {
        const ShuttleCar car = SceneryCar(heli);
        // Only the way in is handled. At the end of the way out nothing is started, and the car is
        // called again by RunShuttleCar once its helicopter is back home.
        if (id == mNamed[car.named] && SceneryNameIs(path, car.pathIn)) {
            RunShuttleCar(heli, 0);
            return true;
        }
    }
    return false;
}

void EMissionTutorial::SceneryTag(EGenericObject* owner, const char* tag) {
    if (!owner || !tag) return;
    const int32_t id = owner->GetID();
    if (strcasecmp(tag, "takeNextStone") == 0) {
        if (id == mNamed[kCrane1]) RunCrane(1);
        if (id == mNamed[kCrane2]) RunCrane(2);
    } else if (strcasecmp(tag, "endDogDig") == 0) {
        if (EGenericObject* dig = Named(kDogDigEffect)) dig->StopParticleEffect();
    } else if (strcasecmp(tag, "sendDog") == 0) {
        EGenericObject* leader = Named(kDogLeader);
        EGenericObject* dog = Named(kDog);
        if (!leader || !dog) return;
        leader->PushActionWait(SceneryStartMode(leader), 2.0f);
        // Dog and leader get separate queues. The dog's wait of 3 is one longer than the leader's
        // 2, so if both start at once the senddog gesture comes first.
        dog->PushActionWait(SceneryStartMode(dog), 3.0f);
        leader->PushActionSwitchAnim(kPushAppend, "senddog");
        leader->PushActionWait(kPushAppend, 2.0f);
        leader->PushActionSwitchAnim(kPushAppend, "Idle");
    }
}

// --- Shooters -----------------------------------------------------------------------------

void EMissionTutorial::StepShooters() {
    EScene* scene = GetScene();
    if (!scene) return;
    for (size_t i = 0; i < mShooters.size(); ++i) {
        EGenericObject* shooter = scene->FindObject(mShooters[i].mShooter);
        EGenericObject* visible = scene->FindObject(mShooters[i].mVisibleTarget);
        // A shooter still busy with its last wait and shot is passed over. Without this test,
        // every step would pile another pair onto its queue.
        if (!shooter || !visible || shooter->HasActions()) continue;
        // The pause grows with the shooter's index, which keeps the shots apart. With a minimum of
        // 4 and a factor of 1.5, the third shooter waits 4 + 1.5 * 2 = 7.
        shooter->PushActionWait(kPushInterrupt, mShooterMinInterval + mShooterIntervalFactor * float(i));
        if (auto* shot = dynamic_cast<EActionShoot*>(shooter->PushActionShoot(kPushAppend, visible)))
            shot->mRange = shot->mCurrentRange = 9000.0f;
    }
}

bool EMissionTutorial::OnShot(EGenericObject* shooter, EGenericObject* /*target*/,
                              const VisVector_cl* /*hit*/) {
    EScene* scene = GetScene();
    if (!shooter || !scene) return false;
    // The people to restore come from the shooter's record, not from the target passed in. Both
    // are filled up again after a shot so that the demonstration can go on, and either may be
    // missing.
    for (const Shooter& record : mShooters) {
        if (record.mShooter != shooter->GetID()) continue;
        auto* visible = dynamic_cast<EPerson*>(scene->FindObject(record.mVisibleTarget));
        auto* hidden = dynamic_cast<EPerson*>(scene->FindObject(record.mHiddenTarget));
        for (EPerson* target : {visible, hidden})
            if (target) {
                target->mHealth = target->mMaxHealth;
                target->mLife = target->mMaxLife;
            }
        if (visible && SceneryStartMode(visible) == kPushInterrupt) {
            visible->PushActionSwitchAnim(kPushInterrupt, "hit");
            visible->PushActionWait(kPushAppend, 2.0f);
            visible->PushActionSwitchAnim(kPushAppend, "stand");
        }
        if (hidden) hidden->PushActionWait(kPushRunFirst, 3.0f);
    }
    return false;
}

// --- Helicopters and cars -----------------------------------------------------------------

void EMissionTutorial::RunRescueHeli(int heli) {
    EVehicle* vehicle = SceneryHeli(heli);
    if (!vehicle) return;
    // For the rescue helicopters the flag is true from boarding until arrival at the destination,
    // and false on the way home. The SEK and shuttle helicopters use it the other way round: there
    // true means flying home.
    if (!mShuttle[heli]) {
        mShuttle[heli] = true;
        const float wait = heli == kHeliRescue1 ? 1.0f : 8.0f;
        for (const Passenger& passenger : mPassengers[heli == kHeliRescue1 ? 0 : 1]) {
            EPerson* p = PersonById(passenger.mId);
            if (!p) continue;
            p->PushActionWait(SceneryStartMode(p), wait);
            p->PushActionShowHide(kPushAppend, false);
            p->MoveToObject(kPushAppend, vehicle, 4, 50.0f, 200.0f, 0.0f);
            // This action is caught in SceneryActionStart, which puts the person back at the
            // starting position and counts the boarding. The last one counted sends the helicopter
            // off.
            p->PushActionEnterCar(kPushAppend, vehicle);
            p->PushActionShowHide(kPushAppend, true);
        }
        return;
    }
    mShuttle[heli] = false;
    vehicle->PushActionWait(SceneryStartMode(vehicle), 11.0f);
    FlySceneryHeli(heli, true, heli == kHeliRescue1 ? 0.0f : 1.0f);
}

void EMissionTutorial::RunSekHeli() {
    EVehicle* vehicle = SceneryHeli(kHeliSek);
    if (!vehicle) return;
    const std::vector<Passenger>& list = mPassengers[2];
    if (!mShuttle[kHeliSek]) {
        // The callback holds references to locals, which is fine because SendShuttleHeliOff calls
        // it before returning. It must not be stored for later.
        SendShuttleHeliOff(kHeliSek, vehicle, [&](EPerson* p) {
            for (const Passenger& passenger : list)
                if (passenger.mId == p->GetID()) {
                    p->SetPositionVector(passenger.mPosition);
                    p->Hide();
                }
        });
        return;
    }
    mShuttle[kHeliSek] = false;
    for (const Passenger& passenger : list) {
        EPerson* p = PersonById(passenger.mId);
        if (!p) continue;
        p->PushActionWait(SceneryStartMode(p), 30.0f);
        p->PushActionShowHide(kPushAppend, false);
        p->MoveToObject(kPushAppend, vehicle, 4, 50.0f, 200.0f, 0.0f);
        p->PushActionEnterCar(kPushAppend, vehicle);
    }
}

// An argument of 1 sends the car in, 0 lets the crew change over to the helicopter and sends the
// car out, and anything above 1 does nothing.
void EMissionTutorial::RunShuttleCar(int heli, int argument) {
    const ShuttleCar shuttle = SceneryCar(heli);
    if (shuttle.named < 0 || argument > 1) return;
    EVehicle* car = VehicleById(mNamed[shuttle.named]);
    if (!car) return;
    if (argument == 1) {
        SceneryFollow(car, shuttle.pathIn);
        return;
    }
    EVehicle* vehicle = SceneryHeli(heli);
    if (!vehicle) return;
    // Works on a copy, so the loop does not depend on the car's own list staying unchanged while
    // people are told to leave.
    const std::vector<int32_t> crew = car->mPassengers;
    for (int32_t id : crew) {
        EPerson* p = PersonById(id);
        if (!p) continue;
        p->PushActionLeaveCar(SceneryStartMode(p), car, 0, 0);
        p->MoveToObject(kPushAppend, vehicle, 4, 50.0f, 200.0f, 0.0f);
        p->PushActionEnterCar(kPushAppend, vehicle);
        if (heli == kHeliTecRescue1) p->mSelectable = 0;
    }
    SceneryFollow(car, shuttle.pathOut);
    if (SceneryStartMode(car) == kPushInterrupt) car->PushActionWait(kPushInterrupt, shuttle.wait);
}

void EMissionTutorial::RunShuttleHeli(int heli) {
    EVehicle* vehicle = SceneryHeli(heli);
    const ShuttleCar shuttle = SceneryCar(heli);
    if (!vehicle || shuttle.named < 0) return;
    if (mShuttle[heli]) {
        mShuttle[heli] = false;
        RunShuttleCar(heli, 1);
        return;
    }
    // Its passengers go over into the shuttle car, when the map has it.
    EVehicle* car = VehicleById(mNamed[shuttle.named]);
    // Without a car this stays empty, and SendShuttleHeliOff then unloads nobody. The helicopter
    // still flies home, where RunShuttleCar finds no car and the loop ends.
    std::function<void(EPerson*)> intoCar;
    if (car)
        intoCar = [car](EPerson* p) {
            p->SetParentObject(car);
            car->AddPassenger(p);
        };
    SendShuttleHeliOff(heli, vehicle, intoCar);
}

void EMissionTutorial::SendShuttleHeliOff(int heli, EVehicle* vehicle,
                                          const std::function<void(EPerson*)>& place) {
    // The list is copied because RemovePassenger is called on the same vehicle inside the loop.
    const std::vector<int32_t> aboard = place ? vehicle->mPassengers : std::vector<int32_t>();
    for (int32_t id : aboard) {
        EPerson* p = PersonById(id);
        if (!p) continue;
        vehicle->RemovePassenger(p);
        // The parent must be cleared before place runs, since the shuttle callback sets the car as
        // the new parent and clearing afterwards would undo that.
        p->SetParentObject(nullptr);
        place(p);
    }
    mShuttle[heli] = true;
    vehicle->PushActionWait(SceneryStartMode(vehicle), 11.0f);
    FlySceneryHeli(heli, true, 1.0f);
}

// Returns 1 when the boarding was dealt with here, and -1 for everything this scenery does not
// claim, including people who are not on the helicopter's passenger list.
int EMissionTutorial::SceneryActionStart(const char* action, EActionInfo* info) {
    if (!SceneryIsAction(action, "EActionEnterCar")) return -1;
    const int heli = FindSceneryHeli(info->Data0.GetInt());
    if (heli != kHeliRescue1 && heli != kHeliRescue2) return -1;
    const int32_t id = info->Owner->GetID();
    // The helicopter number is used directly as index for the passenger list and the boarding
    // counter. This relies on the two rescue helicopters being 0 and 1, matching the lists
    // RunRescueHeli picks.
    const std::vector<Passenger>& list = mPassengers[heli];
    const auto passenger =
        std::find_if(list.begin(), list.end(), [id](const Passenger& p) { return p.mId == id; });
    if (passenger == list.end()) return -1;
    info->Owner->SetPositionVector(passenger->mPosition);
    int32_t& boarded = mBoarding[heli];
    // With three passengers, the third boarding makes 3 >= 3. The counter goes back to 0 for the
    // next round and the flight to the destination is queued.
    if (++boarded >= int32_t(list.size())) {
        boarded = 0;
        FlySceneryHeli(heli, false, 0.0f);
    }
    return 1;
}

void EMissionTutorial::SceneryActionFinished(const char* action, EActionInfo* info) {
    // The action's owner is looked up for flights, while for boarding it is the vehicle in Data0
    // that must be a scenery helicopter.
    const int heli = FindSceneryHeli(info->Owner->GetID());
    if (heli >= 0 && SceneryIsAction(action, "EActionFlyTo")) {
        if (heli == kHeliRescue1 || heli == kHeliRescue2)
            RunRescueHeli(heli);
        else if (heli == kHeliSek)
            RunSekHeli();
        else
            RunShuttleHeli(heli);
        return;
    }
    if (!SceneryIsAction(action, "EActionEnterCar")) return;
    const int into = FindSceneryHeli(info->Data0.GetInt());
    if (into == kHeliTecRescue1 || into == kHeliTecRescue2) {
        // The technical helicopters leave on a finished boarding without counting; the police and
        // SEK ones below wait for their full number.
        FlySceneryHeli(into, false, 0.0f);
    } else if (into == kHeliPolice || into == kHeliSek) {
        // Counters 0 and 1 belong to the rescue helicopters in SceneryActionStart, so police and
        // SEK take 2 and 3. These are not helicopter numbers.
        int32_t& boarded = mBoarding[into == kHeliPolice ? 2 : 3];
        const int32_t needed = into == kHeliPolice ? mPoliceCarCrew : int32_t(mPassengers[2].size());
        if (++boarded >= needed) {
            boarded = 0;
            FlySceneryHeli(into, false, 0.0f);
        }
    }
}
