/*
 * Sends a train along its map path again and again and works the level crossings on the way. The
 * constructor finds cars, gates, lights, areas and triggers by name; Update counts ticks and calls
 * Step, which launches the train after a wait and then lowers the gates. OnPathEnd carries the
 * lead on past the last node, and OnActionFinished ends the run, opens the crossings and starts
 * the next wait. These calls share mRunning, mClosing and the flags kept per side in mCrossings.
 * Objects are held as ids and looked up when needed, so one that is gone is simply skipped.
 */
#include "Game/freeplay/observers/EFPObserverTrain.h"

#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPEvent.h"
#include "Game/freeplay/observers/EFPTrafficObservers.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/routefinder/collisionshapes.h"
#include "Game/routefinder/routergeometry.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/shapes/areatest.h"
#include "Game/shapes/path.h"
#include "Game/shapes/trigger.h"
#include "Game/shapes/virtualobject.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/GameVariables.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/os/random.h"
#include "re_dodeziz/console/console.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

// Names from the map are compared in lower case. Letters outside A to Z stay as they are, and a
// null text gives an empty string.
std::u16string TrainLower(const BLWString& name) {
    std::u16string text = name.GetText() ? name.GetText() : u"";
    for (char16_t& c : text)
        if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
    return text;
}

// A name shorter than the prefix does not match, because compare then sees a shorter string and
// returns non-zero.
bool TrainBegins(const std::u16string& name, const char16_t* prefix) {
    const std::u16string p = prefix;
    return name.compare(0, p.size(), p) == 0;
}

// The slot index of a name's rest (after prefix and side letter): the suffix must end it
// (an empty suffix takes the leading digits); -1 for another railway or outside 0-9.
int TrainSlot(const std::u16string& rest, const std::u16string& suffix) {
    std::u16string number = rest;
    if (!suffix.empty()) {
        if (rest.size() < suffix.size() ||
            rest.compare(rest.size() - suffix.size(), suffix.size(), suffix) != 0)
            return -1;
        // With the suffix "x", "3x" leaves "3" and so slot 3, while "3" or "3y" has already been
        // turned away as another railway's.
        number = rest.substr(0, rest.size() - suffix.size());
    }
    size_t digits = 0;
    while (digits < number.size() && number[digits] >= u'0' && number[digits] <= u'9') ++digits;
    // With a suffix, what is left must be digits throughout; without one, text may follow the
    // digits, so "3 old" still gives slot 3.
    if (digits == 0 || (!suffix.empty() && digits != number.size())) return -1;
    long value = 0;
    // Stopping once the value reaches 100 keeps a long run of digits from overflowing. "007" gives
    // 7, "12" gives -1.
    for (size_t i = 0; i < digits && value < 100; ++i) value = value * 10 + (number[i] - u'0');
    return value <= 9 ? int(value) : -1;
}

// Callers pass a looked-up gate straight in, so null is expected here and means there is no place
// to play the sound.
void TrainPlay(const char16_t* file, const EGenericObject* at) {
    if (at)
        ESoundPlayer::PlaySample3d(BLWString(file), at->mPosition.x, at->mPosition.y, at->mPosition.z, false);
}

// The ground between a crossing's two gate areas and the areas themselves: the hull of
// their outlines (of their boxes' corners where the outlines have more points than the
// hull takes).
bool TrainCrossingGround(const EVirtualObject& a, const EVirtualObject& b, EPolygon& ground) {
    // Eight places are enough either way: outlines are used up to eight points together, and two
    // boxes give 2 x 4 corners.
    VisVector_cl points[8];
    int count = 0;
    const bool outlines = a.mPolygon.GetPointCount() + b.mPolygon.GetPointCount() <= 8;
    for (const EVirtualObject* area : {&a, &b}) {
        if (outlines) {
            for (auto* node = area->mPolygon.mPointList.GetHead(); node; node = node->next)
                points[count++] = VisVector_cl(node->value->x, node->value->y, 0.0f);
            continue;
        }
        // Bit 0 of corner picks the x side and bit 1 the y side, so corner 1 is the largest x with
        // the smallest y.
        for (int corner = 0; corner < 4; ++corner)
            points[count++] = VisVector_cl(corner & 1 ? area->mBoxMax.x : area->mBoxMin.x,
                                           corner & 2 ? area->mBoxMax.y : area->mBoxMin.y, 0.0f);
    }
    VisVector_cl hull[8];
    const int corners = router::ConvexHull2D(points, count, hull);
    // Fewer than three corners enclose no ground; the polygon is then left without points and the
    // caller must not use it.
    if (corners < 3) return false;
    for (int i = 0; i < corners; ++i) ground.AddPoint(hull[i].x, hull[i].y, 0.0f, false);
    ground.SetClosed(true);
    return true;
}

// The fallback of 20 keeps the waiting time in Step from becoming zero ticks.
int TrainTicksPerSecond() {
    const int tps = GetTicksPerSecond();
    return tps > 0 ? tps : 20;
}

} // namespace

EFPObserverTrain::EFPObserverTrain() : EFPObserver(kType, 0) {}

// The order matters: CheckPath needs the suffix and sets the track direction, AddCar needs that
// direction, and adding the lead first makes it car 0 before the others are collected.
EFPObserverTrain::EFPObserverTrain(EVehicle* lead, const BLWString& suffix, float cycle)
    : EFPObserver(kType, lead ? lead->GetID() : 0), mTrainCycle(cycle) {
    mSuffix = BLWString(TrainLower(suffix).c_str());
    Reset();
    CheckPath();
    if (lead) AddCar(lead);
    CollectRailwayObjects();
}

// An id of 0 marks an empty place in the car and crossing arrays and gives nullptr without a
// search.
EGenericObject* EFPObserverTrain::Object(int32_t id) const {
    EScene* scene = GetScene();
    return scene && id != 0 ? scene->FindObject(id) : nullptr;
}

// Hands back the side 0 area along with the ground, as IsActorInArea takes both. The area may be
// set although the result is false, so use it only after true.
bool EFPObserverTrain::CrossingGround(const Crossing& crossing, EPolygon& ground,
                                      EVirtualObject*& area) const {
    EScene* scene = GetScene();
    auto* a = scene ? static_cast<EVirtualObject*>(scene->FindVirtualObject(crossing.mArea[0])) : nullptr;
    auto* b = scene ? static_cast<EVirtualObject*>(scene->FindVirtualObject(crossing.mArea[1])) : nullptr;
    area = a;
    return a && b && TrainCrossingGround(*a, *b, ground);
}

// The train's own cars are left out, or a train standing across the road would hold up its own
// gates. A crossing whose areas cannot be found counts as free.
bool EFPObserverTrain::IsCrossingTaken(const Crossing& crossing) const {
    EScene* scene = GetScene();
    EPolygon ground;
    EVirtualObject* area = nullptr;
    if (!scene || !CrossingGround(crossing, ground, area)) return false;
    for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n)) {
        EVehicle* vehicle = Actor::AsVehicle(n->GetValue());
        if (vehicle && !vehicle->mHidden && !IsCar(vehicle) && IsActorInArea(ground, *area, *vehicle))
            return true;
    }
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
        EPerson* person = Actor::AsPerson(n->GetValue());
        if (person && IsWalkingOver(*person) && IsActorInArea(ground, *area, *person)) return true;
    }
    return false;
}

// Hidden, riding, physics-driven or unhealthy persons do not count: they will not walk off by
// themselves, and waiting for them would keep the gates up.
bool EFPObserverTrain::IsWalkingOver(const EPerson& person) {
    return !person.mHidden && !person.mInVehicle && !person.mPhysicsActive &&
           person.mLifeState == EPerson::kHealthy;
}

// Looks at every complete crossing, so OnTrigger need not know which one its trigger belongs to.
bool EFPObserverTrain::IsOnACrossing(const EPerson& person) const {
    for (const Crossing& c : mCrossings) {
        EPolygon ground;
        EVirtualObject* area = nullptr;
        if (c.IsComplete() && CrossingGround(c, ground, area) && IsActorInArea(ground, *area, person))
            return true;
    }
    return false;
}

// The member pointer picks which pair of ids is read, so one lookup serves gates, lights, areas
// and triggers alike.
EGenericObject* EFPObserverTrain::Find(int slot, int32_t (Crossing::*member)[2], int side) const {
    return InSlot(slot) ? Object((mCrossings[slot].*member)[side]) : nullptr;
}

bool EFPObserverTrain::IsCar(const EGenericObject* object) const {
    if (!object) return false;
    for (int i = 0; i < mCarCount && i < kMaxCars; ++i)
        if (mCars[i] == object->GetID()) return true;
    return false;
}

// The zeroed ids matter to CollectRailwayObjects, which tells by them whether a gate is the first
// of its crossing and which trigger place is free.
void EFPObserverTrain::Reset() {
    mRunning = false;
    mClosing = false;
    mCrossingCount = 0;
    for (Crossing& c : mCrossings) c = Crossing();
    for (int32_t& car : mCars) car = 0;
}

// Faults in the map's path are logged and do not stop the observer. On an early return
// mTrackDirection keeps the value it had.
void EFPObserverTrain::CheckPath() {
    EScene* scene = GetScene();
    const std::u16string name = u"train" + TrainLower(mSuffix);
    auto* path = scene ? static_cast<EPath*>(scene->FindPathByNameW(name.c_str())) : nullptr;
    if (!path) {
        ConPrintAndLog("?Freeplay: Train path is missing!");
        return;
    }
    if (path->mCollisionMode == EPath::kCollisionUseRouter) {
        ConPrintAndLog("?Freeplay: Train path has collision mode USE-RF, that's wrong!");
        // This changes the path object itself, so it holds for anything else that follows the path
        // too.
        path->mCollisionMode = 1;
    }
    EPolygon& nodes = path->GetNodeSet();
    if (nodes.GetPointCount() < 2) {
        ConPrintAndLog("?Freeplay: Train path has got only one node!");
        return;
    }
    // The direction runs from the second node back to the first, against the way of travel: nodes
    // at x 0 and x 100 give (-1, 0, 0).
    VisVector_cl d = nodes.GetPoint(0)->GetPosition() - nodes.GetPoint(1)->GetPosition();
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    mTrackDirection =
        length > 0.0f ? VisVector_cl(d.x / length, d.y / length, d.z / length) : VisVector_cl(0, 0, 0);
}

void EFPObserverTrain::AddCar(EVehicle* vehicle) {
    if (!vehicle || mCarCount >= kMaxCars) return;
    mCars[mCarCount] = vehicle->GetID();
    vehicle->SetPlacementMode(6);
    const VisVector_cl& p = vehicle->mPosition;
    // The start point lies 8000 units back along the track from where the car stands on the map.
    // For a train heading towards larger x, a car at x 1000 starts at -7000. All cars shift by the
    // same vector, so their spacing is kept.
    mCarStart[mCarCount] = VisVector_cl(p.x + 8000.0f * mTrackDirection.x, p.y + 8000.0f * mTrackDirection.y,
                                        p.z + 8000.0f * mTrackDirection.z);
    EScene* scene = GetScene();
    // While the map is being read the car stays where it is. Its start point is stored all the
    // same, and Step moves it there before a run.
    if (!(scene && scene->mReadingMap)) vehicle->SetPositionVector(mCarStart[mCarCount]);
    vehicle->AddFlags(EGenericObject::kFlagNotSelectable);
    ++mCarCount;
}

// Sorts the scene's actors by name into cars and crossing slots. On the railway "x",
// "railgate_a3x" is the side 0 gate of slot 3; triggers carry no side letter, as in
// "railtrigger_3x". A name of the wrong actor type or of another railway is passed over.
void EFPObserverTrain::CollectRailwayObjects() {
    mWaitStart = mTickCounter;
    EScene* scene = GetScene();
    if (!scene) return;
    const std::u16string suffix = TrainLower(mSuffix);
    const std::u16string carName = u"train" + suffix;
    std::vector<Actor*> actors;
    // The list is copied first, so the work done on the actors below does not depend on the
    // scene's list staying unchanged.
    for (auto* n = scene->mActors.First(); n; n = scene->mActors.Next(n)) actors.push_back(n->GetValue());
    for (Actor* actor : actors) {
        const std::u16string name = TrainLower(actor->GetName());
        const int type = actor->GetType();
        if (type == kActorVehicle && name == carName) {
            // The lead was added by the constructor and may bear the same name; without the id
            // test it would be entered twice.
            if (actor->GetID() != mWatchedId && mCarCount < kMaxCars) AddCar(static_cast<EVehicle*>(actor));
            continue;
        }
        struct Rule {
            const char16_t* prefix;
            int kind; // 0 area, 1 gate, 2 light, 3 trigger
        };
        // The underscore closes each prefix, so "railgatearea_a1" does not match "railgate_" and
        // the order of the rules does not matter.
        static const Rule kRules[] = {
            {u"railgatearea_", 0}, {u"railgate_", 1}, {u"railgatelight_", 2}, {u"railtrigger_", 3}};
        for (const Rule& rule : kRules) {
            if (!TrainBegins(name, rule.prefix)) continue;
            const size_t at = std::u16string(rule.prefix).size();
            if (rule.kind == 0 && type != kActorVirtualObject) break;
            if ((rule.kind == 1 || rule.kind == 2) && type != kActorObject) break;
            if (rule.kind == 3 && type != kActorTrigger) break;
            int side = 0;
            std::u16string rest;
            if (rule.kind == 3) {
                rest = name.substr(at);
            } else {
                if (name.size() <= at) break;
                // Any letter other than "a" counts as side 1.
                side = name[at] == u'a' ? 0 : 1;
                rest = name.substr(at + 1);
            }
            const int slot = TrainSlot(rest, suffix);
            if (slot < 0) break;
            Crossing& c = mCrossings[slot];
            if (rule.kind == 0) {
                c.mArea[side] = actor->GetID();
            } else if (rule.kind == 1) {
                // A crossing is counted at its first side 0 gate, so neither its other gate nor a
                // duplicate name raises the count.
                if (side == 0 && c.mGate[0] == 0) ++mCrossingCount;
                c.mGate[side] = actor->GetID();
                static_cast<EGenericObject*>(actor)->PlayAnimation(BLString("Opened"), false, true, false);
            } else if (rule.kind == 2) {
                c.mLight[side] = actor->GetID();
            } else {
                (c.mTrigger[0] == 0 ? c.mTrigger[0] : c.mTrigger[1]) = actor->GetID();
                // Triggers stay off until Step turns them on for a train; until then OnTrigger is
                // not meant to halt walkers.
                static_cast<ETrigger*>(actor)->mActive = false;
            }
            break;
        }
    }
}

int EFPObserverTrain::Update() {
    if (mFinished) return 1;
    // The tick is counted before Step, which measures both the waiting time and its ten-tick
    // rhythm by it.
    ++mTickCounter;
    if (!GetWatchedObject()) return 1;
    Step();
    return 0;
}

// Has three stages: keep the cars still during the wait, launch the train and arm the crossings
// once the wait is over, then lower gates until both sides of a crossing are shut. The last stage
// runs on over many ticks while the train is already moving.
void EFPObserverTrain::Step() {
    EScene* scene = GetScene();
    auto* lead = Actor::AsVehicle(GetWatchedObject());
    if (!scene || !lead) return;
    // The cycle is in seconds: 120 at 20 ticks per second makes a limit of 2400 ticks.
    const uint32_t limit = uint32_t(mTrainCycle * float(TrainTicksPerSecond()));
    // Actions the lead picks up during the wait are cleared for all cars, since the launch below
    // needs a lead without actions.
    if (!mRunning && lead->HasActions())
        for (int i = 0; i < mCarCount; ++i)
            if (EGenericObject* car = Object(mCars[i])) car->ClearActions();
    // Entered on each tick after the limit until the launch has set mRunning. The crossings are
    // armed even if the lead is still busy and the launch has to wait for a later tick.
    if (!mRunning && uint32_t(mTickCounter - mWaitStart) > limit) {
        if (!lead->HasActions()) {
            // The lead pulls the other cars as its wagons; one it pulls already is not
            // coupled twice (a wrecked car leaves the count short for good).
            if (mCarCount >= 2 && lead->GetWagonCount() < mCarCount - 1)
                for (int i = 1; i < mCarCount; ++i) {
                    EGenericObject* car = Object(mCars[i]);
                    if (car && car != lead && car->GetParentObject() != lead) lead->AttachWagon(car);
                }
            // Each run begins with the cars back at their start points and with full, very high
            // health, whatever happened to them on the last one.
            for (int i = 0; i < mCarCount; ++i)
                if (auto* car = Actor::AsVehicle(Object(mCars[i]))) {
                    car->SetPositionVector(mCarStart[i]);
                    car->mHealth = car->mMaxHealth = 10000000.0f;
                }
            const std::string path = BLWString((u"train" + TrainLower(mSuffix)).c_str()).ToNarrow().GetText();
            lead->SetPathByName(path.c_str(), true, 0.0f);
            mRunning = true;
        }
        for (Crossing& c : mCrossings) {
            if (!c.IsComplete()) continue;
            mClosing = true;
            for (int32_t id : c.mTrigger)
                if (auto* trigger = static_cast<ETrigger*>(scene->FindTrigger(id))) trigger->mActive = true;
        }
    }
    // Gates are looked at on every tenth tick, twice a second at 20 ticks, which spares the area
    // scans in between.
    if (!mClosing || mTickCounter % 10 != 0) return;
    for (Crossing& c : mCrossings) {
        if (!c.IsComplete()) continue;
        // The two gates go down together, once nobody stands under either and no vehicle
        // or walker is between them: either goes on over the rails, and a gate lowered
        // ahead of it would leave it standing by the rails, its own gate held open (a
        // walker shut in on the rails), and the train waiting for it.
        bool held = false;
        EVirtualObject* areas[2] = {nullptr, nullptr};
        for (int side = 0; side < 2; ++side) {
            // A side skipped here leaves its entry in areas null, which the second loop takes as
            // nothing to lower. That is how a failed gate stays up while its working partner still
            // closes.
            if (c.mClosed[side]) continue;
            EGenericObject* light = Object(c.mLight[side]);
            if (c.mFailed[side]) {
                if (light) light->SetTrafficLightsEnabled(2);
                continue;
            }
            if (light) light->SetTrafficLightsEnabled(3);
            auto* area = static_cast<EVirtualObject*>(scene->FindVirtualObject(c.mArea[side]));
            if (!area) continue;
            areas[side] = area;
            // The list of those inside is brought up to date before it is read, as an old one
            // could lower the gate onto somebody.
            area->Refresh(kActorObject | kActorVehicle | kActorPerson);
            for (Actor* inside : area->mInside)
                if (inside && (inside->GetType() == kActorVehicle || inside->GetType() == kActorPerson))
                    held = true;
        }
        // The search of all vehicles and persons is made only if a gate is left to lower and both
        // areas were empty. A held crossing is tried again ten ticks later.
        if (held || ((areas[0] || areas[1]) && IsCrossingTaken(c))) continue;
        for (int side = 0; side < 2; ++side) {
            EVirtualObject* area = areas[side];
            if (!area) continue;
            EGenericObject* gate = Object(c.mGate[side]);
            if (gate) gate->PlayAnimation(BLString("Close"), false, true, false);
            // The terrain must change before UpdateObjectAreas is called, so that the route finder
            // takes in the barricade and not the open road.
            area->SetTerrainType("Barricade");
            // Tied to one side, so a crossing sounds once and not once per gate.
            if (side == 0) {
                TrainPlay(u"mod:/Audio/FX/misc/railcrossing01.wav", gate);
                TrainPlay(u"mod:/Audio/FX/misc/gate01.wav", gate);
            }
            ERouteFinder::Get().UpdateObjectAreas(area);
            c.mClosed[side] = true;
        }
    }
}

// Sends the lead beyond the end of its path, so the train clears the last stretch instead of
// stopping on the final node. A lead under physics or in an action that cannot be interrupted gets
// no such move.
int EFPObserverTrain::OnPathEnd(EPath* path, EGenericObject* object) {
    if (!object || object->GetID() != mWatchedId) return 0;
    EPolygon* nodes = path ? &path->GetNodeSet() : nullptr;
    const int count = nodes ? nodes->GetPointCount() : 0;
    if (count < 2) {
        ConPrintAndLog("?Freeplay: Train path has got only one node!");
        return 3;
    }
    const VisVector_cl last = nodes->GetPoint(count - 1)->GetPosition();
    const VisVector_cl d = last - nodes->GetPoint(count - 2)->GetPosition();
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (object->mPhysicsActive) return 3;
    EAction* running = object->mActions ? object->mActions->GetFirst() : nullptr;
    if (running && !running->mInterruptible) return 3;
    // Stretches the last segment to 5000 units: one 200 long gives k = 25. If the last two nodes
    // coincide, k is 0 and the target is the last node itself.
    const float k = length > 0.0f ? 5000.0f / length : 0.0f;
    object->PushActionMoveToCoords(4, last.x + d.x * k, last.y + d.y * k, last.z + d.z * k);
    return 3;
}

int EFPObserverTrain::OnActionFinished(const char* action, EActionInfo* info) {
    if (!action || std::strcmp(action, "EActionMove") != 0 || !info || !info->Owner) return 0;
    // The run is over only when the lead's move ends and it no longer has a path; moves ending on
    // the path, or those of other objects, change nothing.
    if (info->Owner->GetID() != mWatchedId || !mRunning || info->Owner->mPath) return 0;
    mRunning = false;
    // The next wait counts from the end of the run, so the time between two departures is the
    // cycle plus the length of the run.
    mWaitStart = mTickCounter;
    for (int slot = 0; slot < kSlots; ++slot)
        if (mCrossings[slot].IsComplete()) OpenCrossing(slot);
    return 0;
}

// Undoes the closing for the sides that were shut. A side that was not, a failed one among them,
// keeps its gate and light as they are.
void EFPObserverTrain::OpenCrossing(int slot) {
    EScene* scene = GetScene();
    if (!scene || !InSlot(slot)) return;
    Crossing& c = mCrossings[slot];
    for (int side = 0; side < 2; ++side) {
        if (!c.mClosed[side]) continue;
        EGenericObject* gate = Object(c.mGate[side]);
        if (gate) gate->PlayAnimation(BLString("Open"), false, true, false);
        if (EGenericObject* light = Object(c.mLight[side])) light->SetTrafficLightsEnabled(0);
        if (Actor* area = scene->FindVirtualObject(c.mArea[side])) {
            static_cast<EVirtualObject*>(area)->SetTerrainType("Road");
            if (side == 0) {
                TrainPlay(u"mod:/Audio/FX/misc/railcrossing01.wav", gate);
                TrainPlay(u"mod:/Audio/FX/misc/gate01.wav", gate);
            }
            ERouteFinder::Get().UpdateObjectAreas(area);
        }
        c.mClosed[side] = false;
    }
    // Without this, Step would lower the gates again at its next look.
    mClosing = false;
    for (int32_t id : c.mTrigger) {
        auto* trigger = static_cast<ETrigger*>(scene->FindTrigger(id));
        if (!trigger) continue;
        trigger->Evaluate(kActorObject | kActorVehicle | kActorPerson);
        // A copy is walked, because the actions given to the persons could change the trigger's
        // own list.
        const std::vector<Actor*> inside = trigger->mInside;
        for (Actor* actor : inside) {
            EPerson* person = Actor::AsPerson(actor);
            if (!person || person->mLifeState != EPerson::kHealthy || !person->HasActions()) continue;
            EAction* running = person->mActions->GetFirst();
            // The short wait is pushed over the idle action from OnTrigger so that walkers held
            // there can go on, and the move animation replaces the idle one.
            if (!running || running->mInterruptible) person->PushActionWait(5, 0.1f);
            person->PlayMoveAnimation(false, false);
        }
        trigger->mActive = false;
    }
}

// Measures how far the object is from the path's centre line and compares it with the lead's box
// extent across the track plus the object's radius: with 80 and 20, an object 100 off still
// counts. Without a path or a box shape the answer is false.
bool EFPObserverTrain::IsOnTheRails(const EGenericObject& object) const {
    EScene* scene = GetScene();
    const std::u16string name = u"train" + TrainLower(mSuffix);
    auto* path = scene ? static_cast<EPath*>(scene->FindPathByNameW(name.c_str())) : nullptr;
    const auto* shape =
        dynamic_cast<const ECollisionBox*>(ERouteFinder::Get().GetObjectShape(GetWatchedObject()));
    if (!path || !shape) return false;
    VisVector_cl along;
    int node = 0;
    const VisVector_cl& at = object.mPosition;
    const float off =
        path->FindNearestPoint(VisVector_cl(at.x, at.y, at.z, 1.0f), EPath::kCentreLine, along, node);
    return off <= shape->mBox.GetExtents().y + object.mRadius;
}

// Halts walkers who reach an armed crossing trigger; OpenCrossing later sets them going again.
// Persons under the player's control are left to the player.
void EFPObserverTrain::OnTrigger(const char* triggerName, EGenericObject* object) {
    if (!triggerName || std::strncmp(triggerName, "railtrigger_", 12) != 0) return;
    EPerson* person = Actor::AsPerson(object);
    if (!person || person->IsControllable() || person->mLifeState != EPerson::kHealthy) return;
    // One already on the rails, or on the road between the gates, walks on off them: held
    // there, he would hold the train, and the train him, or the gates up.
    if (IsOnTheRails(*person) || IsOnACrossing(*person)) return;
    EAction* running = person->mActions ? person->mActions->GetFirst() : nullptr;
    // Someone without an action is standing already, and one in EActionNOP has been held before; a
    // second one would only pile up.
    if (!running || std::strcmp(running->GetName(), "EActionNOP") == 0) return;
    person->PushActionNOP(1);
    person->PlayIdleAnimation();
}

// Handles hits by the lead alone; its own wagons are spared. Whatever it runs into, the answer is
// 1, while for other movers it is 0.
int EFPObserverTrain::OnMoveCollision(EGenericObject* moving, EGenericObject* obstacle, int info) {
    if (!moving || moving->GetID() != mWatchedId) return 0;
    if (!obstacle || info != 0) return 1;
    if (auto* vehicle = Actor::AsVehicle(obstacle)) {
        if (!IsCar(vehicle)) vehicle->Explode();
    } else if (EPerson* person = Actor::AsPerson(obstacle)) {
        // A person already under physics has been hit before, so further contacts do not kill him
        // again.
        if (!person->mPhysicsActive) {
            person->Kill(3, false, -1);
            person->mLife = 100.0f;
            person->mInjuredLifeDrain = 5.0f;
            person->EnablePhysics();
        }
    }
    return 1;
}

// Puts one crossing out of order, both sides at once, and returns its side 0 gate. It returns
// nullptr if there is no crossing or if the chosen one is closed or about to close, so callers
// must be ready to try again.
EGenericObject* EFPObserverTrain::BreakRandomCrossing() {
    if (mCrossingCount <= 0) return nullptr;
    const int k = os::rand() % mCrossingCount;
    int complete = 0;
    for (Crossing& c : mCrossings) {
        if (!c.IsComplete()) continue;
        // Counts complete crossings until the k-th: with k = 1 the first compares 0 and is passed,
        // the second compares 1 and is taken.
        if (complete++ != k) continue;
        if (mClosing || c.mClosed[0] || c.mClosed[1]) return nullptr;
        for (int side = 0; side < 2; ++side) {
            if (EGenericObject* gate = Object(c.mGate[side])) gate->AddFlags(4);
            c.mFailed[side] = true;
            if (EGenericObject* light = Object(c.mLight[side])) light->SetTrafficLightsEnabled(2);
        }
        return Object(c.mGate[0]);
    }
    return nullptr;
}

// Sets the time for using a crossing gate to 10 by writing through the pointer in the action's
// data, before the action runs. The test for target 0 keeps empty gate places from matching.
int EFPObserverTrain::OnActionStarting(const char* action, EActionInfo* info) {
    if (!action || std::strcmp(action, "EActionUse") != 0 || !info) return 0;
    const int32_t target = info->Data0.GetInt();
    for (const Crossing& c : mCrossings) {
        if (c.mGate[0] == 0 || c.mLight[0] == 0 || c.mLight[1] == 0) continue;
        if (target != 0 && (target == c.mGate[0] || target == c.mGate[1]))
            if (float* duration = info->Data2.GetPointerAs<float>()) *duration = 10.0f;
    }
    return 0;
}

// Working on either gate repairs both sides, clearing what BreakRandomCrossing set, and ends the
// crossing failure event if one is there.
void EFPObserverTrain::OnObjectUsed(EGenericObject* /*user*/, EGenericObject* object) {
    if (!object) return;
    for (Crossing& c : mCrossings) {
        if (c.mGate[0] == 0 || c.mLight[0] == 0 || c.mLight[1] == 0) continue;
        if (object->GetID() != c.mGate[0] && object->GetID() != c.mGate[1]) continue;
        for (int side = 0; side < 2; ++side) {
            c.mFailed[side] = false;
            if (EGenericObject* gate = Object(c.mGate[side])) gate->RemoveFlags(4);
            if (EGenericObject* light = Object(c.mLight[side])) light->SetTrafficLightsEnabled(0);
        }
        if (EFreeplay* freeplay = EFreeplay::GetRunning())
            if (EFPEvent* event = freeplay->GetEventMember(EFPEventSlot::EFPEventRailwayCrossingFailure))
                event->Finish(true, true);
    }
}

// The order of the writes is the saved format, and SerializeFrom must read in the same order. The
// count of records is fixed, so empty slots are written too.
bool EFPObserverTrain::SerializeTo(EArchive& archive) {
    if (!EFPObserver::SerializeTo(archive)) return false;
    archive.Write(mFinished);
    archive.Write(mSuffix);
    archive.Write(mTrainCycle);
    archive.Write(mRunning);
    archive.Write(mTickCounter);
    archive.Write(mWaitStart);
    archive.Write(mCarCount);
    archive.Write(mCrossingCount);
    archive.Write(mTrackDirection);
    for (int32_t car : mCars) archive.Write(car);
    for (int i = 0; i < kSlots; ++i) {
        const Crossing& c = mCrossings[i];
        archive.Write(mCarStart[i]);
        archive.Write(c.mLight[0]);
        archive.Write(c.mLight[1]);
        archive.Write(c.mGate[0]);
        archive.Write(c.mGate[1]);
        for (int side = 0; side < 2; ++side) {
            EGenericObject* gate = Object(c.mGate[side]);
            // A missing gate still writes a time of 0, so the fields after it keep their places.
            archive.Write(gate ? gate->GetAnimationTime() : 0.0f);
        }
        archive.Write(c.mTrigger[0]);
        archive.Write(c.mTrigger[1]);
        archive.Write(c.mArea[0]);
        archive.Write(c.mArea[1]);
        archive.Write(c.mClosed[0]);
        archive.Write(c.mClosed[1]);
        archive.Write(c.mFailed[0]);
        archive.Write(c.mFailed[1]);
    }
    archive.Write(mClosing);
    return true;
}

bool EFPObserverTrain::SerializeFrom(EArchive& archive) {
    if (!EFPObserver::SerializeFrom(archive)) return false;
    // Everything is read into a scratch observer first, so damaged data leaves this class's own
    // fields as they were.
    EFPObserverTrain read{Scratch{}};
    archive.Read(read.mFinished);
    archive.Read(read.mSuffix);
    archive.Read(read.mTrainCycle);
    archive.Read(read.mRunning);
    archive.Read(read.mTickCounter);
    archive.Read(read.mWaitStart);
    archive.Read(read.mCarCount);
    archive.Read(read.mCrossingCount);
    archive.Read(read.mTrackDirection);
    for (int32_t& car : read.mCars) archive.Read(car);
    float times[kSlots][2] = {};
    for (int i = 0; i < kSlots; ++i) {
        Crossing& c = read.mCrossings[i];
        archive.Read(read.mCarStart[i]);
        archive.Read(c.mLight[0]);
        archive.Read(c.mLight[1]);
        archive.Read(c.mGate[0]);
        archive.Read(c.mGate[1]);
        archive.Read(times[i][0]);
        archive.Read(times[i][1]);
        archive.Read(c.mTrigger[0]);
        archive.Read(c.mTrigger[1]);
        archive.Read(c.mArea[0]);
        archive.Read(c.mArea[1]);
        archive.Read(c.mClosed[0]);
        archive.Read(c.mClosed[1]);
        archive.Read(c.mFailed[0]);
        archive.Read(c.mFailed[1]);
    }
    archive.Read(read.mClosing);
    // The car count bounds loops over the car arrays and the crossing count is the divisor in
    // BreakRandomCrossing, so values out of range reject the load.
    if (archive.IsDamaged() || read.mCarCount < 0 || read.mCarCount > kMaxCars || read.mCrossingCount < 0 ||
        read.mCrossingCount > kSlots)
        return false;
    mFinished = read.mFinished;
    mSuffix = read.mSuffix;
    mTrainCycle = read.mTrainCycle;
    mRunning = read.mRunning;
    mTickCounter = read.mTickCounter;
    mWaitStart = read.mWaitStart;
    mCarCount = read.mCarCount;
    mCrossingCount = read.mCrossingCount;
    mTrackDirection = read.mTrackDirection;
    for (int i = 0; i < kMaxCars; ++i) mCars[i] = read.mCars[i];
    for (int i = 0; i < kSlots; ++i) {
        mCarStart[i] = read.mCarStart[i];
        mCrossings[i] = read.mCrossings[i];
        for (int side = 0; side < 2; ++side)
            if (EGenericObject* gate = Object(mCrossings[i].mGate[side])) {
                // The animation is chosen first and its time set after, so a gate saved halfway
                // through its movement resumes from there. The gates must already be in the scene
                // for this to work.
                gate->PlayAnimation(BLString(mCrossings[i].mClosed[side] ? "Closed" : "Opened"), false, true,
                                    false);
                gate->SetAnimationTime(times[i][side], false);
            }
    }
    mClosing = read.mClosing;
    return true;
}

namespace fpobservers {

namespace {
// Gives an empty observer, whose fields SerializeFrom then fills.
EFPObserver* TrainMake() {
    return new EFPObserverTrain();
}
} // namespace

// Must run before observers are made by type number, or this type has no maker.
void RegisterTrainObserver() {
    SetFactory(EFPObserverTrain::kType, &TrainMake);
}

} // namespace fpobservers
