/*
 * Drives four incidents: a plunder around a truck, a spreading flu, a hunting bee swarm and a snow
 * area to be cleared. The first three advance in Update, where answering 1 ends the observer; the
 * snow one reacts to the start and end of planate work. People and objects are kept as identifiers
 * and resolved again on each use, and one that has vanished is skipped or ends the incident.
 * Loading reads into locals and commits them only when the whole record was intact.
 */
#include "Game/freeplay/observers/EFPObserverIncidents.h"

#include "Game/actions/PushAction.h"
#include "Game/actions/person/Attacks.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPKillerBees.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleGangster.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/path.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/os/random.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>

namespace {

constexpr int32_t kPlunderLootEquipment = 4194304;
// Stands for a travel time that never ends, used when a speed is 0 and a division is impossible.
constexpr float kIncidentsFar = 1e30f;

EScene* IncidentsScene() {
    return GetScene();
}

EPerson* IncidentsPerson(int32_t id) {
    EScene* scene = IncidentsScene();
    return scene ? Actor::AsPerson(scene->FindPerson(id)) : nullptr;
}

float IncidentsDistance(const VisVector_cl& a, const VisVector_cl& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

bool IncidentsHas(const std::vector<int32_t>& ids, int32_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

float IncidentsTick() {
    const Game* game = Game::Current();
    return game ? game->GetStepTime() : 0.05f;
}

EFPEvent* IncidentsEvent(EFPEventSlot slot) {
    EFreeplay* freeplay = EFreeplay::GetRunning();
    return freeplay ? freeplay->GetEventMember(slot) : nullptr;
}

// Lists whose count the archive must still hold; the signed form refuses a negative one.
bool IncidentsReadIds(EArchive& archive, std::vector<int32_t>& out) {
    int32_t count = 0;
    archive.Read(count);
    if (archive.IsDamaged() || count < 0 || count > archive.GetRemainingBytes() / 4) return false;
    out.assign(size_t(count), 0);
    for (int32_t& id : out) archive.Read(id);
    return !archive.IsDamaged();
}

// The remaining size is raised to at least 0 before the conversion, since a negative one would
// turn into a huge unsigned number and let any count through. As in the signed form, the count is
// checked before memory is reserved for it.
bool IncidentsReadIdsUnsigned(EArchive& archive, std::vector<int32_t>& out) {
    uint32_t count = 0;
    archive.Read(count);
    if (archive.IsDamaged() || count > uint32_t(std::max(0, archive.GetRemainingBytes())) / 4u) return false;
    out.assign(size_t(count), 0);
    for (int32_t& id : out) archive.Read(id);
    return !archive.IsDamaged();
}

void IncidentsWriteIds(EArchive& archive, const std::vector<int32_t>& ids) {
    archive.Write(int32_t(ids.size()));
    for (int32_t id : ids) archive.Write(id);
}

void IncidentsWriteIdsUnsigned(EArchive& archive, const std::vector<int32_t>& ids) {
    archive.Write(uint32_t(ids.size()));
    for (int32_t id : ids) archive.Write(id);
}

// Reads the base fields; on failure of the rest the caller puts them back.
struct IncidentsBase {
    // Has to be built before the base class reads the archive, because that read overwrites both
    // values.
    explicit IncidentsBase(EFPObserver& o) : typeId(o.GetTypeId()), watchedId(o.GetWatchedId()) {}
    int32_t typeId;
    int32_t watchedId;
};

} // namespace

// --- Plunder -------------------------------------------------------------------------------

EFPObserverPlunder::EFPObserverPlunder(int32_t leadId, const std::vector<int32_t>& members, int32_t truckId,
                                       int32_t sequenceNumber)
    : EFPObserver(kTypeId, 0), mMembers(members), mLeadId(leadId), mSequenceNumber(sequenceNumber),
      mTruckId(truckId) {
    // The stop point is the place on the path closest to the lead, or to the origin if the lead
    // cannot be found. Without the path there is no meeting place, so the observer is marked
    // finished and the next Update ends it.
    EScene* scene = IncidentsScene();
    auto* path = scene ? dynamic_cast<EPath*>(scene->FindPathByNameA("VentilationPath")) : nullptr;
    if (!path) {
        mFinished = true;
        return;
    }
    EPerson* lead = IncidentsPerson(leadId);
    const VisVector_cl from = lead ? lead->mPosition : VisVector_cl(0, 0, 0, 1);
    mStopPoint = path->GetClosestPoint(from, path->mPathType == EPath::kForward);
}

// The phase before the truck has stopped: it brings lead and truck to the stop point at about the
// same time. Answers 1 when the plunder is over and 0 while it goes on; mStopped moves Update on
// to the next phase.
int EFPObserverPlunder::Approach(EGenericObject* truck) {
    EPerson* lead = IncidentsPerson(mLeadId);
    // Without its lead the group has nobody to follow to the truck.
    if (!lead) return 1;
    // A truck held on its way (something stands in its lane for good) never comes: the
    // plunder that was started quietly would weigh on the rating for the rest of the game.
    mTruckHeld = truck->mCurrentSpeed < 1.0f ? mTruckHeld + IncidentsTick() : 0.0f;
    if (mTruckHeld >= kTruckHeldLimit) {
        CallOff(truck, lead);
        return 1;
    }
    const float leadSpeed = lead->GetSpeed();
    // The lead gets 50 seconds of slack. At 600 units and speed 100 he needs 6 + 50 = 56; a truck
    // 20050 units away at path speed 200 needs 20000 / 200 = 100, so he waits. From 10050 units it
    // needs 50, and he sets off.
    const float leadTime =
        leadSpeed > 0.0f ? IncidentsDistance(mStopPoint, lead->mPosition) / leadSpeed + 50.0f : kIncidentsFar;
    const float truckTime =
        truck->mPathSpeed > 0.0f
            ? (IncidentsDistance(mStopPoint, truck->mPosition) - 50.0f) / truck->mPathSpeed
            : kIncidentsFar;
    // When neither can move both times are 1e30, the comparison is false and the method goes on
    // instead of waiting forever.
    if (leadTime < truckTime) return 0;
    // Only an idle lead gets the order, otherwise each tick would interrupt his walk and start it
    // afresh.
    if (!lead->HasActions()) {
        lead->MoveToPosition(kPushInterrupt, mStopPoint, false);
        lead->MoveToObject(kPushAppend, truck, 7, 0.0f, 50.0f, 200.0f);
    }
    // The truck need not hit the point exactly: standing still or being within 200 units of it is
    // enough.
    if (truck->mCurrentSpeed < 1.0f || IncidentsDistance(truck->mPosition, mStopPoint) < 200.0f) {
        truck->SetPhysicsDriven(true);
        truck->SetKinematic(false);
        mStopped = true;
        if (EVehicle* vehicle = Actor::AsVehicle(truck)) vehicle->PlayAnimOpenDoor(1, 0.6f, nullptr);
        EFreeplay* freeplay = EFreeplay::GetRunning();
        if (EFPEvent* event = IncidentsEvent(EFPEventSlot::EFPPlunder); freeplay && event)
            freeplay->AnnounceEvent(event, lead->mPosition, nullptr);
        // The lead joins the members only now. From here on ScanArrivals counts him like the
        // others, and all of them are sent to the truck together.
        mMembers.push_back(mLeadId);
        for (int32_t id : mMembers)
            if (EPerson* member = IncidentsPerson(id))
                member->MoveToObject(kPushInterrupt, truck, 1, 0.0f, 50.0f, 200.0f);
    }
    return 0;
}

// Ends the plunder before it was announced. Lead and truck are removed from the scene, so the
// caller must not use either pointer afterwards; Approach returns at once.
void EFPObserverPlunder::CallOff(EGenericObject* truck, EPerson* lead) {
    EScene* scene = IncidentsScene();
    // The group walks on to where the lead stood and is nobody's incident any more.
    for (int32_t id : mMembers)
        if (EPerson* member = IncidentsPerson(id)) member->mSavedInts[0] = -1;
    mMembers.clear();
    if (!scene) return;
    scene->RemoveActor(lead);
    scene->RemoveActor(truck);
}

// Moves members from mMembers to mArrived. Arrived means having nothing left to do, or standing
// within reach of the truck even if the walk has not ended, as happens when others block the way.
// Members who no longer exist are dropped without being counted.
void EFPObserverPlunder::ScanArrivals(EGenericObject* truck) {
    std::vector<int32_t> staying;
    for (int32_t id : mMembers) {
        EPerson* member = IncidentsPerson(id);
        if (!member) continue;
        const bool arrived = !member->HasActions() ||
                             (member->mCurrentSpeed < 1.0f && member->GetDistanceTo(truck) < kTruckReach);
        if (!arrived) {
            staying.push_back(id);
            continue;
        }
        mArrived.push_back(id);
        // A running total that is not lowered when people leave mArrived, so the threshold in
        // Update stays passed once it is reached.
        ++mArrivals;
    }
    mMembers = std::move(staying);
}

// Turns those who reached the truck into fleeing looters and lets go of them; all others stay in
// mArrived for the next tick.
void EFPObserverPlunder::Board(EGenericObject* truck) {
    // After a loaded game the number lives on in the plunder event.
    int32_t number = mSequenceNumber;
    if (number < 0)
        if (EFPEvent* event = IncidentsEvent(EFPEventSlot::EFPPlunder)) number = event->GetSequenceNumber();
    std::vector<int32_t> waiting;
    for (int32_t id : mArrived) {
        EPerson* person = IncidentsPerson(id);
        if (!person) continue;
        const bool atTruck = person->mCurrentSpeed < 1.0f && person->GetDistanceTo(truck) < kTruckReach;
        // Someone still busy and not yet standing at the truck is left to finish first.
        if (person->HasActions() && !atTruck) {
            waiting.push_back(id);
            continue;
        }
        EPath* path = FindNearestPath("escapepath", person->mPosition, true);
        if (person->GetDistanceTo(truck) < kTruckReach) {
            // The role is set before the behaviour, which is one of the gangster role's.
            person->SetRole(EPerson::kRoleGangster, false);
            person->SetBehaviour(PersonRoleGangster::kCivilUnarmed);
            if (path) {
                person->mEscapePathName = path->GetName();
                person->SetPath(path, true, 0.0f, false);
            }
            person->SetFleeing(true, true, true);
            // The plunder's number ties the looter to the event; CallOff writes -1 in the same
            // place to undo such a tie.
            person->mSavedInts[0] = number;
            person->SetEquipment(kPlunderLootEquipment);
            // He is not added to the waiting list, so this observer no longer follows him.
            continue;
        }
        person->SetPath(path, true, 0.0f, false);
        waiting.push_back(id);
    }
    mArrived = std::move(waiting);
}

// A truck that is gone ends the incident in any phase. While it has not stopped Approach decides;
// after that the event must still be running, and each tick sorts the arrivals before it boards
// them.
int EFPObserverPlunder::Update() {
    EScene* scene = IncidentsScene();
    auto* truck = scene ? dynamic_cast<EGenericObject*>(scene->FindVehicle(mTruckId)) : nullptr;
    if (!truck) return 1;
    if (mFinished) {
        if (truck->mPhysicsDriven) truck->SetPhysicsDriven(false);
        return 1;
    }
    if (!mStopped) return Approach(truck);
    EFPEvent* event = IncidentsEvent(EFPEventSlot::EFPPlunder);
    if (!event || !event->IsRunning()) return 1;
    ScanArrivals(truck);
    // Boarding starts with the third arrival, so the first two wait at the truck.
    if (mArrivals > 2) Board(truck);
    // Once nobody is on the way or waiting, the door shuts and the two physics switches set at the
    // stop are reversed. The physics flag doubles as the mark that this is still to be done, so it
    // happens once.
    if (truck->mPhysicsDriven && mMembers.empty() && mArrived.empty()) {
        if (EVehicle* vehicle = Actor::AsVehicle(truck)) vehicle->PlayAnimCloseDoor(1, 0.3f, nullptr);
        truck->SetKinematic(true);
        truck->SetPhysicsDriven(false);
    }
    return 0;
}

// The order is the save format. mTruckHeld and mSequenceNumber are not written, so neither is
// carried over by a save.
bool EFPObserverPlunder::SerializeTo(EArchive& archive) {
    if (!EFPObserver::SerializeTo(archive)) return false;
    IncidentsWriteIds(archive, mMembers);
    IncidentsWriteIds(archive, mArrived);
    archive.Write(mLeadId);
    archive.Write(mTruckId);
    archive.Write(mStopPoint.x);
    archive.Write(mStopPoint.y);
    archive.Write(mStopPoint.z);
    archive.Write(mArrivals);
    archive.Write(mStopped);
    archive.Write(mFinished);
    return true;
}

bool EFPObserverPlunder::SerializeFrom(EArchive& archive) {
    const IncidentsBase base(*this);
    std::vector<int32_t> members, arrived;
    int32_t lead = -1, truck = 0, arrivals = 0;
    float x = 0, y = 0, z = 0;
    bool stopped = false, finished = false;
    bool ok = EFPObserver::SerializeFrom(archive) && IncidentsReadIds(archive, members) &&
              IncidentsReadIds(archive, arrived);
    if (ok) {
        archive.Read(lead);
        archive.Read(truck);
        archive.Read(x);
        archive.Read(y);
        archive.Read(z);
        archive.Read(arrivals);
        archive.Read(stopped);
        archive.Read(finished);
        ok = !archive.IsDamaged();
    }
    if (!ok) {
        mTypeId = base.typeId;
        mWatchedId = base.watchedId;
        return false;
    }
    mMembers = std::move(members);
    mArrived = std::move(arrived);
    mLeadId = lead;
    mTruckId = truck;
    mStopPoint = VisVector_cl(x, y, z, 1.0f);
    mArrivals = arrivals;
    mStopped = stopped;
    mFinished = finished;
    // The number is not in the record; -1 makes Board ask the event for it.
    mSequenceNumber = -1;
    return true;
}

// --- Swine flu -----------------------------------------------------------------------------

EFPObserverSwineFlu::EFPObserverSwineFlu(int32_t patientId, int32_t sequenceNumber, float radius,
                                         int32_t chance)
    : EFPObserver(kTypeId, 0), mSequenceNumber(sequenceNumber), mPatientId(patientId), mRadius(radius),
      mChance(chance) {}

// Looks for people near the patient on each tick and ends when the patient is cured or gone. Each
// newly infected person gets an observer with the same settings, so the disease spreads in a
// chain.
int EFPObserverSwineFlu::Update() {
    EPerson* patient = IncidentsPerson(mPatientId);
    if (!patient || !patient->IsContaminated()) return 1;
    // No null check is needed, because the patient was found through this same scene.
    EScene* scene = IncidentsScene();
    ESceneGrid& grid = scene->GetGrid();
    // Written as a negation so that a radius that is not a number is refused along with a negative
    // one.
    if (!(mRadius >= 0.0f) || !grid.FindActorsNearActor(patient, mRadius, kActorPerson)) return 0;
    std::vector<int32_t> found;
    // Identifiers are collected before anyone is infected, and each is resolved again in the loop,
    // so it relies neither on the grid's results nor on old pointers.
    for (int i = 0; i < grid.GetResultCount(); ++i)
        if (Actor* actor = grid.GetResult(i)) found.push_back(actor->GetID());
    const EOpenHouse* patientHouse = patient->GetContainingHouse();
    EFPEvent* event = IncidentsEvent(EFPEventSlot::EFPSwineFlu);
    EFreeplay* freeplay = EFreeplay::GetRunning();
    for (int32_t id : found) {
        EPerson* person = IncidentsPerson(id);
        if (!person || person == patient || person->IsContaminated()) continue;
        // Both must be in the same house or both outdoors, where the two pointers are null and
        // equal; walls stop the spread.
        if (person->GetContainingHouse() != patientHouse) continue;
        if (!(person->mResistance[EPerson::kReasonBiological] < 1.0f)) continue;
        if (person->GetRoleType() == EPerson::kRoleAnimal || person->CanBark()) continue;
        if (event && !event->IsPositionUsable(person->mPosition, false)) continue;
        if (!(person->GetDistanceTo(patient) < mRadius) || IncidentsHas(mTried, id)) continue;
        // Noted before the chance is tested, so a person who escapes is not tried again by this
        // patient on the next tick.
        mTried.push_back(id);
        // The outcome depends on the identifier, not on a random draw. Id 1237 gives 37: with a
        // chance of 40 the person is infected, with 30 spared. For the same chance another patient
        // would get the same result.
        if (id % 100 >= mChance) continue;
        person->Contaminate(2);
        person->mSavedInts[0] = mSequenceNumber;
        if (freeplay) freeplay->AddObserver(new EFPObserverSwineFlu(id, mSequenceNumber, mRadius, mChance));
    }
    return 0;
}

bool EFPObserverSwineFlu::SerializeTo(EArchive& archive) {
    if (!EFPObserver::SerializeTo(archive)) return false;
    archive.Write(mSequenceNumber);
    archive.Write(mPatientId);
    archive.Write(mRadius);
    archive.Write(mChance);
    IncidentsWriteIds(archive, mTried);
    return true;
}

bool EFPObserverSwineFlu::SerializeFrom(EArchive& archive) {
    const IncidentsBase base(*this);
    int32_t number = -1, patient = -1, chance = 0;
    float radius = 0.0f;
    std::vector<int32_t> tried;
    bool ok = EFPObserver::SerializeFrom(archive);
    if (ok) {
        archive.Read(number);
        archive.Read(patient);
        archive.Read(radius);
        archive.Read(chance);
        ok = !archive.IsDamaged() && IncidentsReadIds(archive, tried);
    }
    if (!ok) {
        mTypeId = base.typeId;
        mWatchedId = base.watchedId;
        return false;
    }
    mSequenceNumber = number;
    mPatientId = patient;
    mRadius = radius;
    mChance = chance;
    mTried = std::move(tried);
    return true;
}

// --- Killer bees ---------------------------------------------------------------------------

EFPObserverKillerBees::EFPObserverKillerBees(EPath* path, float attackRadius, int32_t swarmId,
                                             int32_t sequenceNumber, bool singlePlayer)
    : EFPObserver(kTypeId, swarmId), mPath(path), mPathName(path ? path->GetName() : BLWString()),
      mAttackRadius(attackRadius), mSwarmId(swarmId), mSequenceNumber(sequenceNumber),
      mSinglePlayer(singlePlayer) {}

// Picks a random victim near the swarm and starts an attack. While one is running nothing else is
// done; afterwards OnActionFinished puts the swarm back on its path.
int EFPObserverKillerBees::Update() {
    if (mFinished) return 1;
    EScene* scene = IncidentsScene();
    EGenericObject* swarm = scene ? scene->FindObject(mSwarmId) : nullptr;
    if (!swarm) return 1;
    const EAction* current = swarm->GetCurrentAction();
    if (current && strcasecmp(current->GetName(), "EActionBeeAttack") == 0) return 0;
    ESceneGrid& grid = scene->GetGrid();
    const VisVector_cl at = swarm->mPosition;
    // The grid searches a square, so its corners are cut off below. With a radius of 100, a person
    // 80 off in both x and y is in the square, but at a distance of about 113 and therefore out of
    // reach. Height plays no part in that test.
    if (!(mAttackRadius >= 0.0f) || !grid.FindActorsInSquare(at.x, at.y, at.z, mAttackRadius, kActorPerson))
        return 0;
    std::vector<int32_t> found;
    for (int i = 0; i < grid.GetResultCount(); ++i)
        if (Actor* actor = grid.GetResult(i)) found.push_back(actor->GetID());
    EFreeplay* freeplay = EFreeplay::GetRunning();
    EFPEvent* event = freeplay ? freeplay->FindEvent(mSequenceNumber) : nullptr;
    EPerson* victim = nullptr;
    int seen = 0;
    for (int32_t id : found) {
        EPerson* person = IncidentsPerson(id);
        if (!person || person->mLifeState != EPerson::kHealthy || person->mInVehicle) continue;
        if (person->GetContainingHouse() || person->GetRoleType() == EPerson::kRoleAnimal) continue;
        if (IncidentsHas(mIgnored, id)) continue;
        if (event && !event->IsPositionUsable(person->mPosition, false)) continue;
        const float dx = person->mPosition.x - at.x, dy = person->mPosition.y - at.y;
        if (!(std::sqrt(dx * dx + dy * dy) < mAttackRadius)) continue;
        ++seen;
        // Chooses evenly without storing the candidates: the first is taken for sure, the second
        // replaces it with chance 1/2, the third with 1/3. After three candidates each has been
        // kept with about 1/3.
        if (os::rand() % seen == 0) victim = person;
    }
    if (!victim) return 0;
    // Read before the path call below, which may change it; the attack is given this speed.
    const float speed = swarm->mPathSpeed;
    swarm->SetPathByNameA("", true, 0.0f);
    PushActionOf<EActionBeeAttack>(*swarm, kPushInterrupt, PushPhysics::kRefuse, victim, speed,
                                   mSequenceNumber);
    // Such a victim is attacked this once and then passed over by later searches.
    if (victim->IsFirefighterWithoutShears()) mIgnored.push_back(victim->GetID());
    return 0;
}

// Other swarms may end the same action, so the owner's identifier decides. The answer is 0 in
// every case; the swarm is merely set back on its path.
int EFPObserverKillerBees::OnActionFinished(const char* action, EActionInfo* info) {
    if (!action || strcasecmp(action, "EActionBeeAttack") != 0) return 0;
    if (!info || !info->Owner || info->Owner->GetID() != mSwarmId) return 0;
    info->Owner->SetPath(mPath, true, 0.0f, false);
    return 0;
}

// Compares names, not pointers. The event of the matching game mode is told that the swarm has
// gone, and the answer 1 has the object removed; mFinished then ends the observer at its next
// Update.
int EFPObserverKillerBees::OnPathEnd(EPath* path, EGenericObject* object) {
    if (!path || !(path->GetName() == mPathName)) return 0;
    if (mSinglePlayer) {
        if (auto* event = dynamic_cast<EFPKillerBees*>(IncidentsEvent(EFPEventSlot::EFPKillerBees)))
            event->OnSwarmGone();
    } else if (auto* event = dynamic_cast<EMPKillerBees*>(IncidentsEvent(EFPEventSlot::EMPKillerBees))) {
        event->OnSwarmGone(object);
    }
    mFinished = true;
    return 1;
}

// The path is saved by name, as a pointer means nothing in a later session. The attack radius is
// left out and fetched again on loading.
bool EFPObserverKillerBees::SerializeTo(EArchive& archive) {
    if (!EFPObserver::SerializeTo(archive)) return false;
    archive.Write(mFinished);
    archive.Write(mPathName);
    archive.Write(mSwarmId);
    archive.Write(mSequenceNumber);
    IncidentsWriteIdsUnsigned(archive, mIgnored);
    archive.Write(mSinglePlayer);
    return true;
}

bool EFPObserverKillerBees::SerializeFrom(EArchive& archive) {
    const IncidentsBase base(*this);
    bool finished = false, single = true;
    BLWString name;
    int32_t swarm = -1, number = -1;
    std::vector<int32_t> ignored;
    bool ok = EFPObserver::SerializeFrom(archive);
    if (ok) {
        archive.Read(finished);
        archive.Read(name);
        archive.Read(swarm);
        archive.Read(number);
        ok = !archive.IsDamaged() && IncidentsReadIdsUnsigned(archive, ignored);
    }
    if (ok) {
        archive.Read(single);
        ok = !archive.IsDamaged();
    }
    if (!ok) {
        mTypeId = base.typeId;
        mWatchedId = base.watchedId;
        return false;
    }
    mFinished = finished;
    mPathName = name;
    EScene* scene = IncidentsScene();
    // The pointer is found again by the saved name and becomes null if the scene has no such path.
    mPath = scene ? dynamic_cast<EPath*>(scene->FindPathByName(name)) : nullptr;
    mSwarmId = swarm;
    mSequenceNumber = number;
    mIgnored = std::move(ignored);
    mSinglePlayer = single;
    // The radius is the event's parameter.
    mAttackRadius = 100.0f;
    // The game mode decides which event class holds the radius. If that event cannot be found, the
    // 100 set above stays.
    if (single) {
        if (auto* event = dynamic_cast<EFPKillerBees*>(IncidentsEvent(EFPEventSlot::EFPKillerBees)))
            mAttackRadius = event->mAttackRadius;
    } else if (auto* event = dynamic_cast<EMPKillerBees*>(IncidentsEvent(EFPEventSlot::EMPKillerBees))) {
        mAttackRadius = event->mAttackRadius;
    }
    return true;
}

// --- Snow chaos ----------------------------------------------------------------------------

EFPObserverSnowChaos::EFPObserverSnowChaos(const std::vector<int32_t>& areaObjects,
                                           const std::vector<int32_t>& effectObjects)
    : EFPObserver(kTypeId, 0), mAreaObjects(areaObjects), mEffectObjects(effectObjects) {}

// Work on one object of the area starts the effects of the whole area. Objects outside the list
// are ignored, and anything in the effect list that is not a particle prototype is skipped.
int EFPObserverSnowChaos::OnPlanateStart(EGenericObject* object, EGenericObject* /*worker*/) {
    if (!object || !IncidentsHas(mAreaObjects, object->GetID())) return 1;
    object->PlayAnimation(BLString("idle"), true, false, false);
    EScene* scene = IncidentsScene();
    for (int32_t id : mEffectObjects) {
        EGenericObject* effect = scene ? scene->FindObject(id) : nullptr;
        if (!effect || !effect->IsParticlePrototype()) continue;
        effect->Show();
        effect->StartParticleEffect(false);
    }
    return 1;
}

// Finishing one object clears the whole area: every area object is removed, the one just worked on
// included. That is why the answer is 0, which ends the work at once instead of letting it go on
// with an object that is gone.
int EFPObserverSnowChaos::OnPlanateDone(EGenericObject* object, EGenericObject* /*worker*/) {
    if (!object || !IncidentsHas(mAreaObjects, object->GetID())) return 1;
    EScene* scene = IncidentsScene();
    if (!scene) return 1;
    for (int32_t id : mAreaObjects)
        if (EGenericObject* area = scene->FindObject(id)) scene->RemoveActor(area);
    for (int32_t id : mEffectObjects) {
        EGenericObject* effect = scene->FindObject(id);
        if (effect && effect->IsParticlePrototype()) effect->StopParticleEffect();
    }
    return 0;
}

bool EFPObserverSnowChaos::SerializeTo(EArchive& archive) {
    if (!EFPObserver::SerializeTo(archive)) return false;
    IncidentsWriteIdsUnsigned(archive, mAreaObjects);
    IncidentsWriteIdsUnsigned(archive, mEffectObjects);
    archive.Write(mFinished);
    return true;
}

bool EFPObserverSnowChaos::SerializeFrom(EArchive& archive) {
    const IncidentsBase base(*this);
    std::vector<int32_t> area, effects;
    bool finished = false;
    // The && chain stops at the first failed part, so the second list is not read from a position
    // that is already wrong.
    bool ok = EFPObserver::SerializeFrom(archive) && IncidentsReadIdsUnsigned(archive, area) &&
              IncidentsReadIdsUnsigned(archive, effects);
    if (ok) {
        archive.Read(finished);
        ok = !archive.IsDamaged();
    }
    if (!ok) {
        mTypeId = base.typeId;
        mWatchedId = base.watchedId;
        return false;
    }
    mAreaObjects = std::move(area);
    mEffectObjects = std::move(effects);
    mFinished = finished;
    return true;
}

namespace fpobservers {

// Makes these four types available to Create. Setting a factory overwrites the old entry, so a
// second call changes nothing.
void RegisterIncidentObservers() {
    SetFactory(EFPObserverPlunder::kTypeId, &fpobservers::MakeObserver<EFPObserverPlunder>);
    SetFactory(EFPObserverSwineFlu::kTypeId, &fpobservers::MakeObserver<EFPObserverSwineFlu>);
    SetFactory(EFPObserverKillerBees::kTypeId, &fpobservers::MakeObserver<EFPObserverKillerBees>);
    SetFactory(EFPObserverSnowChaos::kTypeId, &fpobservers::MakeObserver<EFPObserverSnowChaos>);
}

} // namespace fpobservers
