// The civil traffic's controllers: taxis and buses serving their stops, the delivery van
// with its driver and the gang's getaway car with its rifle and its shot tyres.

#include "Game/vehicles/kinds/EVehicleKindCivilCars.h"

#include "Game/mission/EMission.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EObject.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleManager.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleCivilian.h"
#include "Game/persons/PersonRoleGangster.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/path.h"
#include "Game/shapes/stoppingpoint.h"
#include "Game/shapes/waitingpoint.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/GameState.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/vehicleshare.h"
#include "platform/engine/ventity.h"
#include "platform/os/random.h"
#include "platform/os/text.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The scene's loading flag: raised while it reads a save game (and while it copies an
// actor for the network).
bool CarSceneLoading() {
    // With no scene at all the answer is false, so a car set up then counts as a fresh one.
    EScene* scene = GetScene();
    return scene && scene->mMakingNetCopy;
}

// One limit serves both ends of a stop's visit: the last stop is forgotten beyond 500 and a new
// one is taken below 500, so at exactly 500 neither happens.
constexpr float kStopReach = 500.0f;

float CarRandomFraction() {
    return float(os::rand()) / float(os::RAND_MAX_MS);
}

// Height counts too, so a stop on another level lies further off than its place on the map
// suggests. The w parts are left out.
float CarDistance(const VisVector_cl& a, const VisVector_cl& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Without a game state the step is zero, and the tyre timer fed from it stands still.
float CarStepTime() {
    GameState* game = GameState::Current();
    return game ? game->GetStepTime() : 0.0f;
}

// A negative id means nobody and is answered without asking the scene. Zero does get looked up
// here, which is why the loops over seats test for id > 0 themselves.
EPerson* CarFindPerson(int32_t id) {
    EScene* scene = GetScene();
    return id >= 0 && scene ? Actor::AsPerson(scene->FindPerson(id)) : nullptr;
}

EStoppingPoint* CarFindStop(int32_t id) {
    EScene* scene = GetScene();
    return id >= 0 && scene ? static_cast<EStoppingPoint*>(scene->FindStoppingPoint(id)) : nullptr;
}

// The counterpart of CarFindStop for save games: no stop is written as -1, and -1 is read back as
// no stop.
int32_t CarStopId(const EStoppingPoint* stop) {
    return stop ? stop->mID : -1;
}

// The cast rests on the role type test, so it must stay behind it. Callers get null for a gangster
// as well as for a missing person.
PersonRoleCivilian* CarCivilianRole(EPerson* person) {
    return person && person->GetRoleType() == EPerson::kRoleCivilian
               ? static_cast<PersonRoleCivilian*>(person->GetRole())
               : nullptr;
}

// A person's binding to the stop it waited at is dropped once a vehicle takes it.
void CarClearWaitingPoint(EPerson* person) {
    if (PersonRoleCivilian* role = CarCivilianRole(person)) {
        role->mWaitingPointLink = -1;
        role->mWaitingPointId = -1;
        role->mAtWaitingPoint = false;
    }
}

// The list may take an interrupting action: empty, or its running action may be broken off.
bool CarMayInterrupt(EGenericObject* object) {
    // A locked object refuses even when its list is empty, so this test comes before the list is
    // looked at. An object without a list counts as idle.
    if (!object || object->mLocked) return false;
    EActionList* list = object->GetActionList();
    if (!list || list->IsEmpty()) return true;
    EAction* first = list->GetFirst();
    return !first || first->mInterruptible;
}

// The scan every stop user shares: the last stop is forgotten beyond 500 (a bus frees it)
// and skipped within; the first stop of the kind within 500 whose area holds the vehicle
// becomes the current one.
EStoppingPoint* CarScanStops(EVehicle* vehicle, int32_t kind, bool bus, EStoppingPoint*& current,
                             EStoppingPoint*& last) {
    // Cleared before anything else, so a scan that finds nothing leaves the caller with no current
    // stop. Update relies on that to tell looking for a stop from serving one.
    current = nullptr;
    EScene* scene = GetScene();
    if (!scene || !vehicle) return nullptr;
    const VisVector_cl at = vehicle->mPosition;
    for (auto* n = scene->mStoppingPoints.First(); n; n = scene->mStoppingPoints.Next(n)) {
        auto* stop = static_cast<EStoppingPoint*>(n->GetValue());
        if (!stop) continue;
        const float d = CarDistance(stop->mPosition, at);
        // This test comes before those of kind and area. A vehicle that has just been served still
        // stands inside the stop's area and would otherwise be caught by it again. At 499 the stop
        // is skipped, at 501 it is forgotten.
        if (stop == last) {
            if (d > kStopReach) {
                // The stop stays taken until its bus is well away, which keeps the scans of other
                // buses from choosing it in the meantime.
                if (bus) stop->mVacant = true;
                last = nullptr;
            }
            continue;
        }
        // Vacancy matters to buses alone; taxis and vans neither check it nor claim it, so several
        // of them can head for one stop.
        if (stop->mKind != kind || (bus && !stop->mVacant)) continue;
        // Being near is not enough, the vehicle must also be inside the stop's area. The first
        // match in the scene's list wins, which need not be the nearest stop.
        if (d >= kStopReach || !stop->IsInArea(at)) continue;
        current = stop;
        if (bus) stop->mVacant = false;
        return stop;
    }
    return nullptr;
}

// The stop's facing: its rotation applied to (-1, 0, 0).
VisVector_cl CarStopDirection(const EStoppingPoint* stop) {
    // Elements 0, 3 and 6 are the matrix's first column, the turned x axis. TyreStep reads a car's
    // forward direction from the same column without the minus sign.
    const VisMatrix3x3_cl& r = stop->mRotation;
    return VisVector_cl(-r[0], -r[3], -r[6], 1.0f);
}

// Measured along the box's x axis. The entity's box is preferred, the vehicle's stored one fills
// in when that is missing or invalid, and zero comes back if neither is valid.
float CarBoxLength(const EVehicle* vehicle) {
    VisBoundingBox_cl box;
    if (vehicle->mEntity) box = vehicle->mEntity->GetLocalBoundingBox();
    if (!box.IsValid()) box = VisBoundingBox_cl(vehicle->mBoxMin, vehicle->mBoxMax);
    return box.IsValid() ? box.m_vMax.x - box.m_vMin.x : 0.0f;
}

// Chooses its box as CarBoxLength does, but measures along y.
float CarBoxWidth(const EVehicle* vehicle) {
    VisBoundingBox_cl box;
    if (vehicle->mEntity) box = vehicle->mEntity->GetLocalBoundingBox();
    if (!box.IsValid()) box = VisBoundingBox_cl(vehicle->mBoxMin, vehicle->mBoxMax);
    return box.IsValid() ? box.m_vMax.y - box.m_vMin.y : 0.0f;
}

// Drives to the stop's halt, arriving along its facing, off its traffic path.
void CarDriveInto(EVehicle* vehicle, const EStoppingPoint* stop, bool bus) {
    const VisVector_cl dir = CarStopDirection(stop);
    VisVector_cl target = stop->mPosition;
    if (bus) {
        // A bus halts further along the facing than the stop's own point: a box 1000 long moves
        // the target by 300. With no valid box the shift is zero and the bus aims at the point
        // itself.
        const float shift = 0.3f * CarBoxLength(vehicle);
        target.x += dir.x * shift, target.y += dir.y * shift, target.z += dir.z * shift;
    }
    // The heading is in radians and uses only the flat part of the direction. An unrotated stop
    // faces along -x, which is half a turn.
    const float heading = std::atan2(dir.y, dir.x);
    // The street it leaves is the one it comes back to: a vehicle sent along a path
    // without a stored name keeps that path's.
    if (vehicle->mStandardPath.IsEmpty() && vehicle->mPath)
        vehicle->mStandardPath = vehicle->mPath->GetName();
    if (CarMayInterrupt(vehicle))
        vehicle->PushActionFindPathToPointWithHeading(4, target.x, target.y, target.z, heading);
    // The path goes last because its name had to be read from it above. The direction flag is
    // handed on unchanged, so CarLeaveAndGoOn can rejoin the street the same way round.
    vehicle->SetPath(nullptr, vehicle->mPathForward, 0.0f, false);
}

// Back onto the traffic path: the vehicle waits, lets the stop clear and rejoins its street.
void CarLeaveAndGoOn(EVehicle* vehicle, EStoppingPoint* stop, float wait) {
    // The street is found again by the name that CarDriveInto kept. Without a stored name no path
    // is set, and the vehicle only gets the actions below.
    if (!vehicle->mStandardPath.IsEmpty())
        vehicle->SetPathByNameW(vehicle->mStandardPath.GetText(), vehicle->mPathForward, vehicle->mPathSpeed);
    if (CarMayInterrupt(vehicle)) vehicle->PushActionWait(4, wait);
    vehicle->PushActionBusWait(0, stop);
    vehicle->PushActionRedirectCar(0, true, false);
}

// A person that may not come any more: injured, or led by someone.
bool CarCannotCome(const EPerson* person) {
    // The two links mark "none" differently. A linked person counts from 1 upwards, while a holder
    // counts for any id other than -1, zero included.
    return person->mLifeState > EPerson::kHealthy || person->mLinkedPersonId > 0 || person->mHolderId != -1;
}

// Queues the whole boarding: walk to the approach point, get in, then wait. The closing wait is a
// signal as well, since the taxi's and bus's Update take a person whose current action is
// EActionWait as having finished. Without it they could only go by an empty action list.
void CarWalkIn(EPerson* person, EVehicle* vehicle, float wait) {
    VisVector_cl approach;
    vehicle->GetApproachPosition(approach, person, 4, nullptr);
    person->MoveTo(0, vehicle, approach, false);
    person->PushActionEnterCar(0, vehicle);
    person->PushActionWait(0, wait);
    CarClearWaitingPoint(person);
}

// A customer still on its way is told to stand and wait a moment.
void CarReleaseCustomer(int32_t& personId) {
    // The id is dropped in every case, also when the person is gone or busy with something that
    // may not be broken off. In the latter case its actions are left as they are.
    if (EPerson* person = CarFindPerson(personId); person && CarMayInterrupt(person))
        person->PushActionWait(4, 1.0f);
    personId = -1;
}

// Reads the ids in the order the SerializeTo methods write them, current stop first. Both are read
// before either pointer is set, so a short archive leaves the pointers alone. The stops must
// already be in the scene, or their ids resolve to null.
bool CarReadStops(EArchive& archive, EStoppingPoint*& current, EStoppingPoint*& last) {
    int32_t currentId = -1, lastId = -1;
    if (archive.Read(currentId) <= 0 || archive.Read(lastId) <= 0) return false;
    current = CarFindStop(currentId);
    last = CarFindStop(lastId);
    return true;
}

EWaitingPoint* CarStopQueue(const EStoppingPoint* stop) {
    return stop ? stop->mWaitingPoint : nullptr;
}

} // namespace

// ---- taxi --------------------------------------------------------------------------------

bool EVehicleKindTaxi::SerializeTo(EArchive& archive) {
    // Stops are written as ids because their pointers mean nothing in another run. SerializeFrom
    // must read the fields in this same order.
    archive.Write(mBoarding);
    archive.Write(CarStopId(mCurrentStop));
    archive.Write(CarStopId(mLastStop));
    archive.Write(mBoardingPerson);
    return true;
}

bool EVehicleKindTaxi::SerializeFrom(EArchive& archive) {
    // The customer's id is taken as it stands. If it names nobody after loading, Update finds no
    // person and ends the boarding.
    return archive.Read(mBoarding) > 0 && CarReadStops(archive, mCurrentStop, mLastStop) &&
           archive.Read(mBoardingPerson) > 0;
}

bool EVehicleKindTaxi::Init() {
    // A car read from a save game keeps the seats and passengers read with it.
    if (mVehicle && !CarSceneLoading()) mVehicle->SetPassengerCapacity(1, true);
    return true;
}

// More than a lookup: the scan sets or clears mCurrentStop and may clear mLastStop, so each call
// moves the taxi's state on.
EStoppingPoint* EVehicleKindTaxi::FindStop() {
    return CarScanStops(mVehicle, EStoppingPoint::kTaxiStand, false, mCurrentStop, mLastStop);
}

// The taxi keeps no state number. No current stop means it is looking for one, a current stop with
// actions pending means it is driving in, and mBoarding means a customer has been called. With
// none of these it has arrived and sets down or picks up.
bool EVehicleKindTaxi::Update() {
    EVehicle* taxi = mVehicle;
    if (!taxi || taxi->mWreck) return true;
    if (!mCurrentStop) {
        if (EStoppingPoint* stop = FindStop()) {
            EWaitingPoint* queue = CarStopQueue(stop);
            // A stand is worth the detour only if there is someone to set down or someone waiting.
            // Otherwise it is noted as the last stop, so the next scans pass over it until the
            // taxi is beyond reach.
            if (taxi->GetPassengerCount() > 0 || (queue && !queue->mWaitingUnits.empty())) {
                CarDriveInto(taxi, stop, false);
            } else {
                mLastStop = stop;
                mCurrentStop = nullptr;
            }
        }
        return true;
    }
    // The drive to the stand was queued as an action, so pending actions mean the taxi has not
    // arrived or is still busy.
    if (taxi->HasActions()) return true;
    EWaitingPoint* queue = CarStopQueue(mCurrentStop);
    if (mBoarding) {
        bool came = false;
        // Three outcomes: the customer can no longer come and is struck from the queue, is still
        // walking and the taxi waits, or has finished. If the person no longer exists, the taxi
        // simply leaves.
        if (EPerson* person = CarFindPerson(mBoardingPerson)) {
            if (CarCannotCome(person)) {
                if (queue) queue->RemoveWaitingUnit(person);
            } else if (!person->IsCurrentAction("EActionWait") && person->HasActions()) {
                return true; // still walking over
            } else {
                came = true;
            }
            CarClearWaitingPoint(person);
        }
        mBoarding = false;
        EStoppingPoint* stop = mCurrentStop;
        // With a customer the taxi waits 2 before rejoining its street, without one it does not
        // linger.
        CarLeaveAndGoOn(taxi, stop, came ? 2.0f : 0.0f);
        // Remembering the stand keeps the next scan from sending the taxi straight back into it,
        // since it is still within the area at this point.
        mLastStop = stop;
        mCurrentStop = nullptr;
        return true;
    }
    // Picking up happens only with an empty taxi, so a taxi that arrives with a passenger first
    // goes through the loop below until the seat is free.
    if (taxi->GetPassengerCount() == 0) {
        EPerson* person = queue ? Actor::AsPerson(queue->TakeFirstWaitingUnit()) : nullptr;
        if (person) {
            // An injured customer is taken from the queue but not sent walking. The id is stored
            // all the same, and the next update sorts the person out through CarCannotCome.
            if (person->mLifeState == EPerson::kHealthy) CarWalkIn(person, taxi, 1.0f);
            mBoardingPerson = person->mID;
        }
        // Set even if nobody was taken from the queue. This is what lets a later update send the
        // taxi on instead of keeping it at an empty stand.
        mBoarding = true;
        return true;
    }
    // The loop runs over a copy, so it stays valid should leaving change mPassengers. Passengers
    // already getting out are skipped, because this code runs again on later updates until the
    // count is zero.
    for (int32_t id : std::vector<int32_t>(taxi->mPassengers)) {
        EPerson* passenger = id > 0 ? CarFindPerson(id) : nullptr;
        if (!passenger || passenger->IsCurrentAction("EActionLeaveCar")) continue;
        if (CarMayInterrupt(passenger)) passenger->PushActionLeaveCar(4, taxi, -1, -1);
    }
    return true;
}

// Only the customer on its way in needs releasing, so that it does not go on walking to a wreck.
void EVehicleKindTaxi::OnDestroyed() {
    CarReleaseCustomer(mBoardingPerson);
}

// ---- bus ---------------------------------------------------------------------------------

bool EVehicleKindBus::SerializeTo(EArchive& archive) {
    // The order here is the order SerializeFrom reads in; a field added to one must go to the same
    // place in the other.
    archive.Write(mBoarding);
    archive.Write(mTargetCount);
    archive.Write(mState);
    archive.Write(CarStopId(mCurrentStop));
    archive.Write(CarStopId(mLastStop));
    archive.Write(mPerson);
    return true;
}

bool EVehicleKindBus::SerializeFrom(EArchive& archive) {
    // The chain stops at the first read that fails, and the fields after it keep their old values.
    return archive.Read(mBoarding) > 0 && archive.Read(mTargetCount) > 0 && archive.Read(mState) > 0 &&
           CarReadStops(archive, mCurrentStop, mLastStop) && archive.Read(mPerson) > 0;
}

bool EVehicleKindBus::Init() {
    // A car read from a save game keeps the seats and passengers read with it.
    if (mVehicle && !CarSceneLoading()) mVehicle->SetPassengerCapacity(8, true);
    return true;
}

// For a bus the scan also claims the stop it finds, so a call that returns a stop must end in
// serving it or in noting it as mLastStop.
EStoppingPoint* EVehicleKindBus::FindStop() {
    return CarScanStops(mVehicle, EStoppingPoint::kBusStop, true, mCurrentStop, mLastStop);
}

// The bus runs through four states: 0 looks for a stop, 1 drives in, 2 lets passengers off one at
// a time, 3 takes waiting ones in one at a time and then returns to 0. mPerson is whoever is
// getting out or in, and mTargetCount is how many should be aboard when the running state ends.
bool EVehicleKindBus::Update() {
    EVehicle* bus = mVehicle;
    if (!bus || bus->mWreck) return true;
    switch (mState) {
        case 0: {
            EStoppingPoint* stop = FindStop();
            if (!stop) return true;
            EWaitingPoint* queue = CarStopQueue(stop);
            if (bus->GetPassengerCount() == 0 && (!queue || queue->mWaitingUnits.empty())) {
                // The scan has already marked this stop as taken. Noting it as the last stop lets
                // a later scan free it once the bus is more than 500 away.
                mLastStop = stop;
                mCurrentStop = nullptr;
                return true;
            }
            CarDriveInto(bus, stop, true);
            mState = 1;
            mPerson = -1;
            // Draws how many stay aboard. With 5 passengers the result lies between 0 and 5, and a
            // 2 means three get off. The added 1 also keeps the modulo from dividing by zero on an
            // empty bus.
            mTargetCount = os::rand() % (bus->GetPassengerCount() + 1);
            return true;
        }
        case 1:
            // An empty action list is the sign that the bus has reached its halt.
            if (!bus->HasActions()) mState = 2;
            return true;
        case 2: {
            // The next passenger is not chosen until the previous one has finished getting out.
            if (EPerson* leaving = CarFindPerson(mPerson);
                leaving && leaving->IsCurrentAction("EActionLeaveCar"))
                return true;
            if (bus->GetPassengerCount() > mTargetCount) {
                // A free seat holds 0, so the taken ones are gathered before drawing: seats of 12,
                // 0 and 31 leave 12 and 31 to choose from.
                std::vector<int32_t> taken;
                for (int32_t id : bus->mPassengers)
                    if (id > 0) taken.push_back(id);
                if (taken.empty()) return true;
                const int32_t id = taken[size_t(os::rand() % int(taken.size()))];
                if (EPerson* passenger = CarFindPerson(id)) {
                    passenger->PushActionLeaveCar(4, bus, -1, -1);
                    mPerson = id;
                } else {
                    // A seat naming nobody any more is freed so the count can fall.
                    std::replace(bus->mPassengers.begin(), bus->mPassengers.end(), id, 0);
                }
                return true;
            }
            mState = 3;
            // Draws 0 to 8, matching the eight seats set in Init. A number at or below the present
            // count means that nobody gets in at this stop.
            mTargetCount = os::rand() % 9;
            mPerson = -1;
            return true;
        }
        case 3: {
            EWaitingPoint* queue = CarStopQueue(mCurrentStop);
            if (EPerson* person = CarFindPerson(mPerson)) {
                if (CarCannotCome(person)) {
                    if (queue) queue->RemoveWaitingUnit(person);
                    // A customer who drops out is not replaced. With 2 aboard and a target of 4,
                    // one falling out lowers the target to 3, and just one more is called.
                    --mTargetCount;
                    CarClearWaitingPoint(person);
                    mPerson = -1;
                } else if (!person->IsCurrentAction("EActionWait") && person->HasActions()) {
                    return true;
                } else {
                    // The customer is aboard or has run out of actions. Clearing mPerson lets the
                    // code below call the next one in this same update.
                    CarClearWaitingPoint(person);
                    mPerson = -1;
                }
            } else {
                mPerson = -1;
            }
            // Calls one customer per pass and comes back on later updates. Once the target is met
            // or the queue is empty, the bus falls through to leaving.
            if (bus->GetPassengerCount() < mTargetCount && queue && !queue->mWaitingUnits.empty()) {
                if (EPerson* person = Actor::AsPerson(queue->TakeFirstWaitingUnit())) {
                    // The id is stored even for an injured person who is not sent walking, so the
                    // next update drops that person and lowers the target.
                    mPerson = person->mID;
                    if (person->mLifeState == EPerson::kHealthy) CarWalkIn(person, bus, 5.0f);
                }
                return true;
            }
            EStoppingPoint* stop = mCurrentStop;
            CarLeaveAndGoOn(bus, stop, 2.0f);
            mLastStop = stop;
            mCurrentStop = nullptr;
            mState = 0;
            return true;
        }
        // A number outside the four states, as an archive could hold, starts the bus over at
        // looking for a stop.
        default: mState = 0; return true;
    }
}

void EVehicleKindBus::OnDestroyed() {
    CarReleaseCustomer(mPerson);
}

// ---- delivery van ------------------------------------------------------------------------

bool EVehicleKindDriverCar::SerializeTo(EArchive& archive) {
    archive.Write(mState);
    archive.Write(CarStopId(mCurrentStop));
    archive.Write(CarStopId(mLastStop));
    archive.Write(mDriverId);
    return true;
}

bool EVehicleKindDriverCar::SerializeFrom(EArchive& archive) {
    // The id goes through a local so that it is kept only if the scene already holds that person.
    // Otherwise the van is left without a driver instead of with an id naming nobody.
    int32_t driver = -1;
    if (archive.Read(mState) <= 0 || !CarReadStops(archive, mCurrentStop, mLastStop) ||
        archive.Read(driver) <= 0)
        return false;
    mDriverId = CarFindPerson(driver) ? driver : -1;
    return true;
}

EPerson* EVehicleKindDriverCar::GetDriver() const {
    // Looked up by id on every call instead of holding a pointer, so a driver who has left the
    // scene is seen as null.
    return CarFindPerson(mDriverId);
}

bool EVehicleKindDriverCar::Init() {
    // A client makes no driver of its own and does not set the seat count here either.
    if (IsGameClientType(GameState::GetGameType())) return true;
    EVehicle* van = mVehicle;
    if (!van) return true;
    van->SetPassengerCapacity(1, false);
    EScene* scene = GetScene();
    if (!scene || CarSceneLoading()) return true; // the driver comes with the save game
    BLWString path(u"mod:Prototypes/Persons/Civil/civildeliveryman.q4p");
    // A vehicle prototype's entry replaces the default outright. If that entry is empty no
    // prototype is fetched, and the van is left without a driver.
    if (van->mPrototype && van->mPrototype->GetClassCode() == EPrototype::kVehicle)
        path = static_cast<EPrototypeVehicle*>(van->mPrototype)->mDriver;
    EPrototypeManager* manager = EPrototypeManager::GetInstance();
    EPrototype* prototype = manager && !path.IsEmpty() ? manager->GetPrototype(path) : nullptr;
    if (!prototype) return true;
    // The scene takes the new person in first, and only then is he seated, given his role and
    // remembered by id.
    EPerson* driver = Actor::AsPerson(scene->AddActor(new EPerson(prototype, false), true));
    if (!driver) return true;
    van->AddPassenger(driver);
    driver->SetCommandsEnabled(false);
    if (PersonRoleCivilian* role = CarCivilianRole(driver)) {
        // The van may not have its number yet, in which case this stores a negative id. LinkDriver
        // fills in the real one on a later update.
        role->mVehicleId = van->mID;
        role->SetBehaviour(PersonRoleCivilian::kDriver);
    }
    mDriverId = driver->mID;
    return true;
}

EStoppingPoint* EVehicleKindDriverCar::FindStop() {
    return CarScanStops(mVehicle, EStoppingPoint::kCarHalt, false, mCurrentStop, mLastStop);
}

void EVehicleKindDriverCar::LinkDriver(EPerson* driver) {
    // The driver is made with the van, before the scene numbers it (a spawn point's van is
    // numbered as it is added): until then his role and his seat name no van, and out at
    // the halt he would never walk or get back in, the van waiting for him for good.
    EVehicle* van = mVehicle;
    // Called on every update. It does nothing until the van is numbered, and once both ids are set
    // it changes nothing more.
    if (!driver || !van || van->mID < 0) return;
    PersonRoleCivilian* role = CarCivilianRole(driver);
    // Only a role that still has the driver's behaviour and names no vehicle is bound, so a person
    // turned back into a normal civilian is not claimed again.
    if (role && role->GetBehaviour() == PersonRoleCivilian::kDriver && role->mVehicleId < 0)
        role->mVehicleId = van->mID;
    // The seat is checked first, so a driver who is out of the van is not marked as riding in it.
    if (driver->mTransportVehicleId < 0 && van->GetPassengerSeat(driver) >= 0)
        driver->mTransportVehicleId = van->mID;
}

// The van's states are 0 looking for a halt, 1 setting off towards it, 2 waiting to arrive and
// sending the driver out, 3 waiting until he is out, and 4 waiting until he is back aboard before
// rejoining the street.
bool EVehicleKindDriverCar::Update() {
    EVehicle* van = mVehicle;
    if (!van || van->mWreck) return true;
    EPerson* driver = GetDriver();
    LinkDriver(driver);
    switch (mState) {
        case 0: {
            EStoppingPoint* stop = FindStop();
            if (!stop) return true;
            // A stop without an animation record for the driver is passed, and so is one
            // without his walk (he would leave and never come back); an optional one half
            // the time.
            if (!stop->GetAnimation() || !stop->mPath ||
                (stop->mRandomHalt && os::rand() > os::RAND_MAX_MS / 2)) {
                mLastStop = stop;
                mCurrentStop = nullptr;
                return true;
            }
            mState = 1;
            return true;
        }
        case 1:
            if (mCurrentStop) CarDriveInto(van, mCurrentStop, false);
            mState = 2;
            return true;
        case 2:
            if (van->HasActions() || !driver) return true;
            driver->PushActionLeaveCar(4, van, -1, -1);
            if (const EAnimationInfo* record = mCurrentStop ? mCurrentStop->GetAnimation() : nullptr)
                driver->PlayAnimation(record->mName, true, true, false);
            mState = 3;
            return true;
        case 3:
            // State 4 waits for a passenger, so it must not begin while the driver still counts as
            // one. Moving on too early would send the van off without his round.
            if (!driver || !driver->IsCurrentAction("EActionLeaveCar")) mState = 4;
            return true;
        case 4:
            // The van has a single seat, so a count of zero means that the driver is still out on
            // his walk.
            if (van->GetPassengerCount() <= 0) return true;
            if (CarMayInterrupt(van)) van->PushActionWait(4, 2.0f);
            if (!van->mStandardPath.IsEmpty())
                van->SetPathByNameW(van->mStandardPath.GetText(), van->mPathForward, van->mPathSpeed);
            // As with the taxi, the halt just served is remembered, so the scan in state 0 does
            // not pick it again at once.
            mLastStop = mCurrentStop;
            mCurrentStop = nullptr;
            mState = 0;
            return true;
        default: mState = 0; return true;
    }
}

void EVehicleKindDriverCar::OnDestroyed() {
    // The driver outlives his job: his role lets go of the van and he goes back to being an
    // ordinary civilian. Without a driver nothing is done.
    if (PersonRoleCivilian* role = CarCivilianRole(GetDriver())) {
        role->mVehicleId = -1;
        role->SetBehaviour(PersonRoleCivilian::kNormal);
    }
}

// ---- getaway car -------------------------------------------------------------------------

namespace {

// Null is a normal answer, given when there is no effect system or the effect cannot be made.
// Whoever keeps the result must test it before use.
ParticleEffect* CarCreateEffect(const char* name, const VisVector_cl& at, const VisMatrix3x3_cl& rotation) {
    if (!ParticleManager::Exists()) return nullptr;
    ParticleEffect* effect = ParticleManager::Instance().CreateEffect(BLString(name));
    if (!effect) return nullptr;
    effect->SetPosition(at);
    effect->SetOrientation(rotation);
    return effect;
}

void CarDestroyEffect(ParticleEffect*& effect) {
    // Destroyed only if the manager still holds it, because a pointer kept here can outlast its
    // effect. The caller's pointer is nulled in every case.
    if (effect && ParticleManager::Exists() && ParticleManager::Instance().HoldsEffect(effect))
        ParticleManager::Instance().DestroyEffect(effect);
    effect = nullptr;
}

VisMatrix3x3_cl CarTurnZ(float degrees) {
    VisMatrix3x3_cl r;
    // Degrees in, radians for the functions. A turn of 90 gives a cosine of 0 and a sine of 1,
    // which takes the x axis to the y axis.
    const float a = degrees * 3.14159265f / 180.0f;
    const float c = std::cos(a), s = std::sin(a);
    r = VisMatrix3x3_cl(c, -s, 0.0f, s, c, 0.0f, 0.0f, 0.0f, 1.0f);
    return r;
}

VisVector_cl CarTurnVector(const VisMatrix3x3_cl& r, const VisVector_cl& v) {
    VisVector_cl out = r * v;
    // The product's w is overwritten with 1, the value the other vectors in this code carry.
    out.w = 1.0f;
    return out;
}

// The effect's state after its presence flag; a present one is made again by name first.
bool CarReadEffect(EArchive& archive, ParticleEffect*& effect, const char* name) {
    bool present = false;
    // The old effect is dropped only after the flag has been read, so a failed read leaves it in
    // place.
    if (archive.Read(present) <= 0) return false;
    CarDestroyEffect(effect);
    if (!present) return true;
    effect = CarCreateEffect(name, VisVector_cl(0, 0, 0, 1), VisMatrix3x3_cl());
    if (effect) return archive.Read(*effect) > 0;
    // Without the effect system the stored state is read and dropped.
    ParticleEffect dropped;
    return archive.Read(dropped) > 0;
}

} // namespace

EVehicleKindGetawayCar::~EVehicleKindGetawayCar() {
    // The rifle and the effects belong to this object and would be left behind without this call.
    ReleaseResources();
}

void EVehicleKindGetawayCar::ReleaseResources() {
    DeleteRifle();
    CarDestroyEffect(mTyreEffects[0]);
    CarDestroyEffect(mTyreEffects[1]);
    CarDestroyEffect(mMuzzleEffect);
}

// The grid and the attached list hold bare pointers to the rifle, so both must forget it before it
// is deleted.
void EVehicleKindGetawayCar::DeleteRifle() {
    if (!mRifle) return;
    if (EScene* scene = GetScene()) scene->GetGrid().RemoveActor(mRifle, false);
    mAttachedObjects.erase(std::remove(mAttachedObjects.begin(), mAttachedObjects.end(), mRifle),
                           mAttachedObjects.end());
    delete mRifle;
    mRifle = nullptr;
}

bool EVehicleKindGetawayCar::CreateRifle(EPrototype* prototype, const VisVector_cl& offset,
                                         const VisMatrix3x3_cl& rotation) {
    // The old rifle goes first, even if the checks below then refuse the new one, so a failed call
    // leaves the car unarmed.
    DeleteRifle();
    if (!prototype || !mVehicle) return false;
    auto* rifle = new EObject(prototype, false);
    // The rifle is not added to the scene as an actor: it has no id and is marked as outside the
    // grid. That is why OnAddedToScene is called by hand here and why DeleteRifle has to free it.
    rifle->mID = -1;
    rifle->mInSceneGrid = false;
    rifle->mPosition = mVehicle->mPosition;
    rifle->OnAddedToScene();
    if (rifle->mEntity) {
        // The rifle's entity carries the car's pointer and type, so code that goes from an entity
        // to its owner arrives at the car.
        rifle->mEntity->SetUserData(mVehicle);
        rifle->mEntity->SetUserType(mVehicle->mType);
    }
    rifle->SetPlacementMode(0);
    mRifle = rifle;
    mRifleOffset = VisVector_cl(offset.x, offset.y, offset.z, 1.0f);
    mRifleRotation = rotation;
    mAttachedObjects.push_back(rifle);
    return true;
}

bool EVehicleKindGetawayCar::AddRifle() {
    if (!mVehicle) return false;
    // A host reports the rifle before trying to mount it, so the hook runs even if the prototype
    // turns out to have none.
    GameState* game = GameState::Current();
    if (game && game->IsHosting() && GetVehicleShareHooks().rifleAdded)
        GetVehicleShareHooks().rifleAdded(*game, mVehicle->mID);
    DeleteRifle();
    if (!mVehicle->mPrototype) return false;
    for (const auto& child : mVehicle->mPrototype->mChildren) {
        // The name is compared without regard to case. The first child called rifle decides: if
        // its prototype does not resolve, the search ends without a rifle.
        if (!child || os::stricmp(child->mName.ToNarrow().GetText(), "rifle") != 0) continue;
        if (!child->ResolvePrototype() || !child->mPrototype) return false;
        return CreateRifle(child->mPrototype, child->mPosition, child->mRotation);
    }
    return false;
}

bool EVehicleKindGetawayCar::StartShooting(EGenericObject* target, float damage) {
    // A shot is refused while the last one is still running through its states, so a second call
    // cannot change the target or the damage halfway.
    if (!mRifle || mRifleState != 0 || GameState::IsMultiplayer()) return false;
    mRifle->PlayAnimation(BLString("take out"), false, true, false);
    mRifleState = 1;
    mDamage = damage;
    // The target is kept as an id because the shot lands several steps later, when the object may
    // be gone.
    mTargetId = target ? target->mID : -1;
    return true;
}

// Starts the sequence that TyreStep carries out. The path speed is copied now, since TyreStep
// takes the car off its path, and further hits are ignored until the sequence has ended.
void EVehicleKindGetawayCar::HitTyres() {
    if (!mVehicle || mVehicle->mDefective || mTyresHit) return;
    mTyresHit = true;
    mSpeed = mVehicle->mPathSpeed;
    mTyreTimer = 0.0f;
}

// Not a plain getter: once the tyres have burst, each call takes off 0.03, so the car slows by how
// often it is asked. A speed of 3 lasts for about 100 calls. Comparing with -1 exactly works
// because TyreStep assigns that very value.
float EVehicleKindGetawayCar::GetSpeed() {
    if (mTyresHit && mTyreTimer == -1.0f) mSpeed -= 0.03f;
    if (mSpeed < 0.0f) mSpeed = 0.0f;
    return mSpeed;
}

// Puts the rifle back in its place on the moving car, then moves the shot along. State 0 is idle,
// 1 taking out, 2 shooting and 3 taking in, and each waits for its animation to finish before
// starting the next.
void EVehicleKindGetawayCar::RifleStep() {
    if (!mRifle || !mVehicle) return;
    const VisMatrix3x3_cl& carRotation = mVehicle->mRotation;
    // The rifle's own rotation applies first and the car's after it; swapping the factors would
    // turn the rifle about the wrong axes.
    const VisMatrix3x3_cl rotation = carRotation * mRifleRotation;
    VisVector_cl at = mVehicle->mPosition + CarTurnVector(rotation, mRifleOffset);
    at.w = 1.0f;
    mRifle->SetTransform(at, rotation);
    if (mMuzzleEffect && mMuzzleEffect->IsFinished()) CarDestroyEffect(mMuzzleEffect);
    switch (mRifleState) {
        case 1: {
            if (!mRifle->IsAnimationFinished()) return;
            mRifle->PlayAnimation(BLString("shoot"), false, true, false);
            // The muzzle's place is given in the rifle's own frame, so it is turned by the
            // combined rotation before being added to the rifle's position.
            VisVector_cl muzzle = at + CarTurnVector(rotation, VisVector_cl(37.0f, -80.0f, 30.0f, 1.0f));
            muzzle.w = 1.0f;
            CarDestroyEffect(mMuzzleEffect);
            mMuzzleEffect = CarCreateEffect("muzzleflash02", muzzle, rotation * CarTurnZ(-62.0f));
            ESoundPlayer::PlaySample3dAt(BLWString(u"mod:Audio/FX/equipment/Shot02.wav"), muzzle);
            mRifleState = 2;
            return;
        }
        case 2: {
            if (!mRifle->IsAnimationFinished()) return;
            mRifle->PlayAnimation(BLString("take in"), false, true, false);
            EScene* scene = GetScene();
            // The hit is applied once the shooting animation is over, and the target is looked up
            // only now. One that has vanished since StartShooting is skipped, and the rifle is
            // still taken in.
            Actor* target = scene && mTargetId >= 0 ? scene->FindObject(mTargetId) : nullptr;
            if (EGenericObject* object = target ? target->AsGameObject() : nullptr)
                object->ApplyEffect(mCrewLeaves ? 10 : 2, mDamage, mVehicle);
            mRifleState = 3;
            return;
        }
        case 3:
            if (!mRifle->IsAnimationFinished()) return;
            mRifle->PlayAnimation(BLString("none"), false, true, false);
            mRifleState = 0;
            return;
        default: return;
    }
}

// Runs in three parts: a short delay after the hit, the burst that throws the car off its path,
// and the roll until it stands. mTyreTimer counts up from 0 in the first and is -1 from the burst
// on.
void EVehicleKindGetawayCar::TyreStep() {
    EVehicle* car = mVehicle;
    if (!mTyresHit || !car) return;
    if (mTyreTimer >= 0.0f) mTyreTimer += CarStepTime();
    if (car->mPath && mTyreTimer > 0.5f) {
        const VisMatrix3x3_cl& r = car->mRotation;
        // The first and second columns of the rotation are the car's forward and side axes.
        const VisVector_cl forward(r[0], r[3], r[6], 1.0f);
        const VisVector_cl side(r[1], r[4], r[7], 1.0f);
        // Two random legs make the car swerve, each up to 15 degrees off its forward direction.
        // With every draw at one half there is no turn: the first point lies 50 + 150 = 200 ahead
        // and the second 175 further, 375 in all.
        const float turn1 = -15.0f + 30.0f * CarRandomFraction();
        const float r1 = 100.0f + 100.0f * CarRandomFraction();
        const VisVector_cl f1 = CarTurnVector(CarTurnZ(turn1), forward);
        VisVector_cl p1 = car->mPosition;
        p1.x += 50.0f * forward.x + r1 * f1.x, p1.y += 50.0f * forward.y + r1 * f1.y,
            p1.z += 50.0f * forward.z + r1 * f1.z;
        const float turn2 = -15.0f + 30.0f * CarRandomFraction();
        const float r2 = 100.0f + 150.0f * CarRandomFraction();
        const VisVector_cl f2 = CarTurnVector(CarTurnZ(turn2), forward);
        VisVector_cl p2 = p1;
        p2.x += r2 * f2.x, p2.y += r2 * f2.y, p2.z += r2 * f2.z;
        car->SetPath(nullptr, car->mPathForward, 0.0f, false);
        if (CarMayInterrupt(car)) car->PushActionMoveToCoords(4, p1.x, p1.y, p1.z);
        car->PushActionMoveToCoords(0, p1.x, p1.y, p1.z);
        car->PushActionMoveToCoords(0, p2.x, p2.y, p2.z);
        // Ends the counting, keeps this block from running again and switches on the slowing down
        // in GetSpeed.
        mTyreTimer = -1.0f;
        CarDestroyEffect(mTyreEffects[0]);
        CarDestroyEffect(mTyreEffects[1]);
        mTyreEffects[0] = CarCreateEffect("wheelburst01", car->mPosition, r);
        const float reach = car->GetRadius();
        const float halfWidth = CarBoxWidth(car) * 0.5f;
        VisVector_cl back = car->mPosition;
        // The second effect sits one radius along the forward axis and half the car's width
        // against the side axis, and is turned round by 180 degrees.
        back.x += reach * forward.x - halfWidth * side.x, back.y += reach * forward.y - halfWidth * side.y,
            back.z += reach * forward.z - halfWidth * side.z;
        mTyreEffects[1] = CarCreateEffect("wheelburst01", back, r * CarTurnZ(180.0f));
        ESoundPlayer::PlaySample3dAt(BLWString(u"mod:/Audio/FX/destruction/tiredamage01.wav"),
                                     car->mPosition);
        ESoundPlayer::PlaySample3dAt(BLWString(u"mod:/Audio/FX/vehicles/tyresqueal02.wav"), car->mPosition);
    }
    // The roll ends when both legs have been driven or when GetSpeed has brought the speed to
    // zero, whichever comes first.
    if (!car->HasActions() || mSpeed <= 0.0f) {
        if (CarMayInterrupt(car)) car->PushActionWait(4, 0.0f);
        car->SetPath(nullptr, car->mPathForward, 0.0f, false);
        mStopped = true;
        // Clearing the flag makes the next TyreStep return at once, so the stop is handled a
        // single time.
        mTyresHit = false;
        if (mCrewLeaves || mSecondCrewFlag) LetGangstersOut();
        return;
    }
    // Taken by reference, so that destroying a finished effect also nulls the stored pointer.
    for (ParticleEffect*& effect : mTyreEffects)
        if (effect && effect->IsFinished()) CarDestroyEffect(effect);
}

bool EVehicleKindGetawayCar::Update() {
    RifleStep();
    TyreStep();
    if (mRamCooldown > 0.0f) mRamCooldown -= EAction::GetTickLength();
    return true;
}

void EVehicleKindGetawayCar::RamVehicle(EVehicle* other) {
    if (!other || other == mVehicle || other->mWreck) return;
    // Contact can last over many steps, so the same vehicle is hurt again only after the interval.
    // Only the last one is remembered: another vehicle is hurt at once and takes its place.
    if (other->mID == mRammedId && mRamCooldown > 0.0f) return;
    mRammedId = other->mID;
    mRamCooldown = kRamInterval;
    // The amount is a share of the other vehicle's maximum health, so it does not shrink as that
    // vehicle gets weaker.
    other->ChangeHealth(kRamDamageShare * other->mMaxHealth, 0);
}

bool EVehicleKindGetawayCar::UpdateOnClient() {
    // The client keeps the rifle in place on the car but steps neither the tyres nor the ram
    // cooldown.
    RifleStep();
    return true;
}

void EVehicleKindGetawayCar::LetGangstersOut() {
    EVehicle* car = mVehicle;
    if (!car || !mCrewLeaves || car->GetPassengerCount() <= 0) return;
    EMission* mission = GetRunningMission();
    // A copy again, as the mission's call and the leaving may alter the seats while the loop runs.
    for (int32_t id : std::vector<int32_t>(car->mPassengers)) {
        EPerson* gangster = id > 0 ? CarFindPerson(id) : nullptr;
        if (!gangster || gangster->GetRoleType() != EPerson::kRoleGangster) continue;
        if (mission) mission->OnGangsterLeaveGetwayCar(gangster, car);
        // A gangster under physics gets no leave action but is still given the one that follows.
        if (!gangster->mPhysicsActive && CarMayInterrupt(gangster))
            gangster->PushActionLeaveCar(4, car, -1, -1);
        gangster->PushActionBecomeGangster(0, gangster->GetRole()->GetFirstValue(), true);
    }
    car->SetLightsOff(true);
    car->ClearActions();
    car->SetPath(nullptr, car->mPathForward, 0.0f, false);
    // With both names emptied, nothing that rejoins a street by its stored name can send the
    // abandoned car off again.
    car->mStandardPath = BLWString();
    car->mEscapePath = BLWString();
}

bool EVehicleKindGetawayCar::SerializeTo(EArchive& archive) {
    archive.Write(mStopped);
    archive.Write(mTyresHit);
    archive.Write(mRifleState);
    archive.Write(VisVector_cl(mRifleOffset.x, mRifleOffset.y, mRifleOffset.z));
    archive.Write(mRifleRotation);
    archive.Write(mSpeed);
    archive.Write(mTyreTimer);
    // Each effect is preceded by a flag saying whether its state follows. The order of tyre, tyre
    // and muzzle is the one SerializeFrom expects.
    for (ParticleEffect* effect : {mTyreEffects[0], mTyreEffects[1], mMuzzleEffect}) {
        archive.Write(effect != nullptr);
        if (effect) archive.Write(*effect);
    }
    // The flag covers both rifle and prototype, because the path after it can only be written when
    // both exist. The rifle itself is not stored, it is built again from that path.
    archive.Write(mRifle != nullptr && mRifle->mPrototype != nullptr);
    if (mRifle && mRifle->mPrototype) archive.Write(mRifle->mPrototype->GetFilePath());
    archive.Write(mTargetId);
    archive.Write(mCrewLeaves);
    archive.Write(mSecondCrewFlag);
    return true;
}

bool EVehicleKindGetawayCar::SerializeFrom(EArchive& archive) {
    // The offset and rotation wait in locals until the rifle flag has been read, and CreateRifle
    // takes them from there.
    VisVector_cl offset;
    VisMatrix3x3_cl rotation;
    if (archive.Read(mStopped) <= 0 || archive.Read(mTyresHit) <= 0 || archive.Read(mRifleState) <= 0 ||
        archive.Read(offset) <= 0 || archive.Read(rotation) <= 0 || archive.Read(mSpeed) <= 0 ||
        archive.Read(mTyreTimer) <= 0)
        return false;
    if (!CarReadEffect(archive, mTyreEffects[0], "wheelburst01") ||
        !CarReadEffect(archive, mTyreEffects[1], "wheelburst01") ||
        !CarReadEffect(archive, mMuzzleEffect, "muzzleflash02"))
        return false;
    bool rifle = false;
    if (archive.Read(rifle) <= 0) return false;
    DeleteRifle();
    mRifleOffset = VisVector_cl(offset.x, offset.y, offset.z, 1.0f);
    mRifleRotation = rotation;
    if (rifle) {
        BLWString path;
        if (archive.Read(path) <= 0) return false;
        EPrototypeManager* manager = EPrototypeManager::GetInstance();
        // A rifle whose prototype no longer loads is left out.
        if (EPrototype* prototype = manager && !path.IsEmpty() ? manager->GetPrototype(path) : nullptr)
            CreateRifle(prototype, offset, rotation);
    }
    int32_t target = -1;
    if (archive.Read(target) <= 0 || archive.Read(mCrewLeaves) <= 0 || archive.Read(mSecondCrewFlag) <= 0)
        return false;
    EScene* scene = GetScene();
    // A target the scene does not know is dropped, so the objects have to be loaded before this
    // runs for the id to survive.
    mTargetId = scene && target >= 0 && scene->FindObject(target) ? target : -1;
    // RifleStep does nothing without a rifle, so a state other than 0 would never run out, and
    // StartShooting would refuse every shot from a rifle added later.
    if (!mRifle && mRifleState != 0) mRifleState = 0;
    return true;
}
