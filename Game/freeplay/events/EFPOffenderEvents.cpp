/*
 * Starts three kinds of event, watches them and ends them. A start picks one candidate from the
 * scene, keeps only its identifier, takes a sequence number and sets the event running. From then
 * on Update looks the identifiers up afresh, takes a failed lookup as the offender being gone, and
 * weighs that against the freeplay's tallies for the number. The saboteur and the sniper get an
 * observer, which a losing end may have to remove, while the amok drive is followed by Update
 * alone. The identifier has to be back at -1 before the same event can start again.
 */
#include "Game/freeplay/events/EFPOffenderEvents.h"

#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPEventTable.h"
#include "Game/freeplay/events/FPEventCommon.h"
#include "Game/freeplay/observers/EFPOffenderObservers.h"
#include "Game/objects/EActionList.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleGangster.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/scene.h"
#include "Game/shapes/path.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKind.h"
#include "platform/os/random.h"

namespace {

VisVector_cl OffenderEventsPosition(Actor* actor) {
    VisVector_cl position(0, 0, 0, 1);
    return actor->GetPosition(position);
}

const char16_t kOffenderAmokDriverPrototype[] = u"mod:Prototypes/Persons/Civil/streetracer03.q4p";

// Minus one stands for nobody, so a negative identifier gives null without asking the scene.
// Callers read null as "no longer there", which is why they look the person up again on each
// update instead of keeping a pointer.
EPerson* OffenderEventsPerson(int32_t id) {
    EScene* scene = GetScene();
    return scene && id >= 0 ? Actor::AsPerson(scene->FindPerson(id)) : nullptr;
}

int32_t OffenderEventsScore(const EFPEvent& event) {
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    return freeplay ? freeplay->GetEventScore(event.GetClassName()) : 0;
}

// A number once taken is kept, so the tallies made under it go on counting. Without a running
// freeplay it stays -1.
void OffenderEventsTakeNumber(EFPEvent& event) {
    if (event.mSequenceNumber != -1) return;
    if (EFreeplay* freeplay = EFreeplay::GetRunning()) event.mSequenceNumber = freeplay->TakeEventNumber();
}

// Among the paths whose name begins with prefix the one nearest to the point by its centre
// line, counted only when strictly nearer than limit (the first of equal ones wins).
EPath* OffenderEventsNearestPath(const char* prefix, const VisVector_cl& point, float limit) {
    EScene* scene = GetScene();
    if (!scene) return nullptr;
    EPath* best = nullptr;
    // The limit serves as the first distance to beat: with a limit of 1000 a path at 1000 is
    // passed over, one at 900 is taken, and the next must then be nearer than 900.
    float bestDistance = limit;
    for (auto* n = scene->mPaths.First(); n; n = scene->mPaths.Next(n)) {
        auto* path = dynamic_cast<EPath*>(n->GetValue());
        if (!path || !path->GetNarrowName().StartsWith(prefix)) continue;
        // The search fills in a direction and a node as well; only the distance matters here.
        VisVector_cl direction;
        int node = 0;
        const float distance = path->FindNearestPoint(point, EPath::kCentreLine, direction, node);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = path;
        }
    }
    return best;
}

// Without a person, or with a prototype of another kind, the answer is -1, which cannot pass for
// the 0 the saboteur's start asks for.
int32_t OffenderEventsGender(const EPerson* person) {
    const auto* prototype = person ? dynamic_cast<const EPrototypePerson*>(person->mPrototype) : nullptr;
    return prototype ? prototype->mGender : -1;
}

EFreeplay* OffenderEventsFreeplay() {
    return EFreeplay::GetRunning();
}

// Taking the observer off the freeplay hands it back to the caller, so it is deleted here.
// Deleting a null pointer does nothing.
void OffenderEventsRemoveObserver(int32_t type) {
    if (EFreeplay* freeplay = OffenderEventsFreeplay()) delete freeplay->RemoveObserver(type);
}

} // namespace

namespace fpcommon {

bool IsFreePasserBy(EFPEvent& event, const EPerson* person) {
    // The life states are compared by order, so kInjured and whatever ranks above it are turned
    // away.
    if (!person || person->mLifeState >= EPerson::kInjured) return false;
    if (person->GetRoleType() != EPerson::kRoleCivilian) return false;
    // Both the house found and the stored house identifier must be empty; one of them alone is
    // enough to refuse the person.
    if (person->GetContainingHouse() || person->mContainingHouseId != -1) return false;
    if (person->mInVehicle || person->mTransportVehicleId != -1 || person->mHolderId != -1) return false;
    return event.IsPositionUsable(person->mPosition, false);
}

// This function only arms and reads the countdown and does not count it down. A cleanup wait of
// 100 arms it at 90 on the first call, which returns false.
bool RunDeathCountdown(EFPEvent& event) {
    // Below zero means "off", so past this test only exactly 0 counts as run out. Whatever lowers
    // the value must stop at 0, as a negative one would arm it again.
    if (event.mDeathCountdown < 0.0f) {
        const EFreeplay* freeplay = EFreeplay::GetRunning();
        // With no freeplay running, the wait comes from a cleanup object with its default values.
        const float wait = freeplay ? freeplay->mCleanup.mWaitMin : EFreeplayCleanup().mWaitMin;
        event.mDeathCountdown = 0.9f * wait;
        return false;
    }
    return event.mDeathCountdown <= 0.0f;
}

} // namespace fpcommon

// --- Amok drive ----------------------------------------------------------------------------

EFPAmokDrive::EFPAmokDrive() : EFPEvent(BLWString(u"EFPAmokDrive")) {
    mDisplayName = u"ID_FREEPLAYGILDRA_EVENT_AMOKDRIVER";
}

// The order of the writes is the saved form; SerializeFrom must read the same fields in the same
// order.
bool EFPAmokDrive::SerializeTo(EArchive& archive) {
    if (!EFPEvent::SerializeTo(archive)) return false;
    archive.Write(mMaxPathDistance);
    archive.Write(mCarId);
    archive.Write(mDriverId);
    archive.Write(mVehicleOrHeld);
    return true;
}

bool EFPAmokDrive::SerializeFrom(EArchive& archive) {
    if (!EFPEvent::SerializeFrom(archive)) return false;
    // The values go into locals first and reach the fields only once the archive has proved
    // undamaged, so a failed read leaves this class's own fields as they were.
    float distance = 0.0f;
    int32_t car = -1, driver = -1;
    uint8_t flag = 0;
    archive.Read(distance);
    archive.Read(car);
    archive.Read(driver);
    archive.Read(flag);
    if (archive.IsDamaged()) return false;
    mMaxPathDistance = distance;
    mCarId = car;
    mDriverId = driver;
    mVehicleOrHeld = flag;
    return true;
}

bool EFPAmokDrive::LoadParameters(const BLXmlElement* element, bool reset) {
    const bool base = LoadBaseParameters(element, reset);
    // Both reads are done before their results are joined, so a failure in the base values does
    // not keep the distance from being read.
    const bool distance = fpcommon::ReadMetreValue(element, "MaxPathDistance", mMaxPathDistance);
    return base && distance;
}

int32_t EFPAmokDrive::GetScore() {
    return OffenderEventsScore(*this);
}

void EFPAmokDrive::CollectActors(std::vector<int32_t>& ids) const {
    if (mDriverId >= 0) ids.push_back(mDriverId);
    if (mCarId >= 0) ids.push_back(mCarId);
}

// Returns 0 when no drive could be set up and 2 when it runs. The car, both paths and the driver's
// prototype are found first, so a map that lacks one of them is left with its car unchanged.
int EFPAmokDrive::Start(VisVector_cl& position, EGenericObject*& focus, bool /*overLimit*/) {
    // A driver still on record belongs to a drive that has not been concluded.
    if (mDriverId >= 0) return 0;
    EScene* scene = GetScene();
    if (!scene) return 0;
    EVehicle* car = nullptr;
    fpcommon::CandidatePicker picker;
    for (auto& node : scene->mVehicles) {
        EVehicle* vehicle = Actor::AsVehicle(node.GetValue());
        if (!vehicle || !vehicle->IsCivilVehicle()) continue;
        const int32_t type = vehicle->GetVehicleType();
        // Type 28 is also what this start gives its own car below, so a car turned once is not
        // chosen again while it keeps that type.
        if (type >= 25 && type <= 28) continue;
        // A vehicle with a path is under way, not parked.
        if (vehicle->mPath || !IsPositionUsable(vehicle->mPosition, false)) continue;
        if (!(vehicle->GetName() == u"amok")) continue;
        // An accepted offer replaces the earlier choice, so the car left at the end is the last
        // one the picker accepted.
        if (picker.Offer()) car = vehicle;
    }
    if (!car) return 0;
    EPath* race = OffenderEventsNearestPath("amokdrivepath", car->mPosition, mMaxPathDistance);
    // The race path must lie within the configured distance, whereas 1e30 puts practically no
    // limit on the escape path.
    EPath* escape = OffenderEventsNearestPath("escapepath", car->mPosition, 1e30f);
    EPrototypeManager* prototypes = GetPrototypeManager();
    EPrototype* prototype =
        prototypes ? prototypes->GetPrototype(BLWString(kOffenderAmokDriverPrototype)) : nullptr;
    if (!race || !escape || !prototype) return 0;
    // Work goes on with the person the scene returns, and a null there ends the start before the
    // car is touched.
    auto* driver = Actor::AsPerson(scene->AddActor(new EPerson(prototype, false), false));
    if (!driver) return 0;

    OffenderEventsTakeNumber(*this);
    car->ClearActions();
    car->mSavedInts[0] = mSequenceNumber;
    // The capacity is set before the driver gets in further down, and leaves room for him alone.
    car->SetPassengerCapacity(1, false);
    car->SetVehicleType(28);
    if (EVehicleKind* kind = car->GetKind()) kind->SetGangstersArmed(true);

    // The role comes first, because the behaviour set next is one of the gangster role.
    driver->SetRole(EPerson::kRoleGangster, false);
    driver->SetBehaviour(PersonRoleGangster::kCivilUnarmed);
    driver->ShowEscapeIcon(true);
    // The driver remembers the escape path by name, not by pointer.
    driver->mEscapePathName = escape->GetName();
    car->AddPassenger(driver);

    car->SetPath(race, true, 0.0f, false);
    // The collision mode belongs to the path and not to the car, so it holds for the path as a
    // whole.
    race->mCollisionMode = EPath::kCollisionUseRouter;
    mDriverId = driver->GetID();
    mCarId = car->GetID();
    // A flag left from an earlier drive would decide the outcome of this one.
    mVehicleOrHeld = 0;
    position = car->mPosition;
    focus = car;
    SetRunning();
    return 2;
}

// There are three situations: the car without its driver is waited out, both gone means the
// outcome can be judged, and a driver still in the scene is watched for injury or death.
void EFPAmokDrive::Update() {
    if (!IsRunning()) return;
    EScene* scene = GetScene();
    EGenericObject* car = scene && mCarId >= 0 ? scene->FindObject(mCarId) : nullptr;
    EPerson* driver = OffenderEventsPerson(mDriverId);
    if (car && !driver) return;
    if (!car && !driver) {
        const EFreeplay* freeplay = OffenderEventsFreeplay();
        // Hurt persons under this number keep the event open even after car and driver have gone.
        if (freeplay && freeplay->CountHurtPersons(mSequenceNumber) > 0) return;
        // A driver who has vanished can no longer be asked, so the flag recorded while he was
        // there tells success from failure. It is read before the fields are cleared.
        const bool caught = mVehicleOrHeld != 0;
        mCarId = mDriverId = -1;
        mVehicleOrHeld = 0;
        Finish(caught, true);
        return;
    }
    fpcommon::WatchCasualty(*this, mDriverId);
    // The casualty watch may itself have ended the event. The identifiers are then forgotten, or
    // the next start would be refused.
    if (!IsRunning()) {
        mCarId = mDriverId = -1;
        mVehicleOrHeld = 0;
        return;
    }
    // The flag sticks: once he was seen not dead and in a vehicle or held, it stays 1 until the
    // event ends, even if he gets free again.
    if (driver->mLifeState != EPerson::kDead && (driver->mInVehicle || driver->mHolderId != -1))
        mVehicleOrHeld = 1;
}

// --- Saboteur ------------------------------------------------------------------------------

EFPSaboteur::EFPSaboteur() : EFPEvent(BLWString(u"EFPSaboteur")) {
    mDisplayName = u"ID_FREEPLAYGILDRA_EVENT_SABOTEUR";
}

bool EFPSaboteur::SerializeTo(EArchive& archive) {
    if (!EFPEvent::SerializeTo(archive)) return false;
    archive.Write(mSaboteurId);
    archive.Write(mSaboteurTime);
    archive.Write(mWaitTime);
    archive.Write(mAverageTimeTillExplode);
    return true;
}

bool EFPSaboteur::SerializeFrom(EArchive& archive) {
    if (!EFPEvent::SerializeFrom(archive)) return false;
    int32_t saboteur = -1;
    float values[3] = {};
    archive.Read(saboteur);
    for (float& value : values) archive.Read(value);
    if (archive.IsDamaged()) return false;
    mSaboteurId = saboteur;
    mSaboteurTime = values[0];
    mWaitTime = values[1];
    mAverageTimeTillExplode = values[2];
    return true;
}

bool EFPSaboteur::LoadParameters(const BLXmlElement* element, bool reset) {
    const bool base = LoadBaseParameters(element, reset);
    // The defaults go in before the reads, so values read from the element win over them.
    if (reset) {
        mSaboteurTime = 15.0f;
        mWaitTime = 20.0f;
        mAverageTimeTillExplode = 60.0f;
    }
    // Each result has its own variable; chaining the calls with && would skip the later reads
    // after a first failure.
    const bool saboteur = ReadFloatValue(element, "SaboteurTime", mSaboteurTime);
    const bool wait = ReadFloatValue(element, "WaitTime", mWaitTime);
    const bool average = ReadFloatValue(element, "AverageTimeTillExplode", mAverageTimeTillExplode);
    return base && saboteur && wait && average;
}

int32_t EFPSaboteur::GetScore() {
    return OffenderEventsScore(*this);
}

void EFPSaboteur::CollectActors(std::vector<int32_t>& ids) const {
    if (mSaboteurId >= 0) ids.push_back(mSaboteurId);
}

// The identifier is dropped before the event finishes, so nothing still points to the saboteur and
// a later start is accepted.
void EFPSaboteur::Conclude(bool success) {
    mSaboteurId = -1;
    Finish(success, true);
}

// Unlike Conclude this does not go through Finish: the running flag is cleared directly and no
// success or failure is reported.
void EFPSaboteur::Withdraw() {
    mSaboteurId = -1;
    mRunning = false;
    DropQuietStart();
}

// The person has to be looked up before Conclude drops his identifier. With no escape path on the
// map he only loses his actions, and the event fails all the same.
void EFPSaboteur::MakeOff() {
    if (EPerson* saboteur = OffenderEventsPerson(mSaboteurId)) {
        saboteur->ClearActions();
        if (EPath* escape = OffenderEventsNearestPath("escapepath", saboteur->mPosition, 1e30f))
            saboteur->SetPath(escape, true, 0.0f, false);
    }
    Conclude(false);
}

int EFPSaboteur::Start(VisVector_cl& position, EGenericObject*& focus, bool /*overLimit*/) {
    if (mSaboteurId >= 0) return 0;
    EScene* scene = GetScene();
    if (!scene) return 0;
    EPerson* chosen = nullptr;
    fpcommon::CandidatePicker picker;
    for (auto& node : scene->mPersons) {
        EPerson* person = Actor::AsPerson(node.GetValue());
        // Gender 0 is required, and a civilian prototype as well as the civilian role that
        // IsFreePasserBy checks.
        if (!person || !IsCivilianPrototype(person) || OffenderEventsGender(person) != 0) continue;
        if (!fpcommon::IsFreePasserBy(*this, person)) continue;
        if (picker.Offer()) chosen = person;
    }
    if (!chosen) return 0;
    position = chosen->mPosition;
    focus = chosen;
    mSaboteurId = chosen->GetID();
    // A null path takes him off the one he was walking, so that it does not compete with what the
    // observer has him do.
    chosen->SetPath(nullptr, true, 0.0f, false);
    OffenderEventsTakeNumber(*this);
    chosen->mSavedInts[0] = mSequenceNumber;
    // The average is varied by a quarter either way: with 60, a draw of 0 gives 60 x 0.75 = 45 and
    // a draw of 16384 gives 60 x 1.0 = 60.
    const float time = mAverageTimeTillExplode * (0.75f + 0.5f * float(os::rand()) / 32768.0f);
    SetRunning();
    if (EFreeplay* freeplay = OffenderEventsFreeplay())
        freeplay->AddObserver(new EFPObserverSaboteur(mSaboteurId, mSaboteurTime, mWaitTime, time));
    return 1;
}

void EFPSaboteur::Update() {
    if (!IsRunning()) return;
    const EFreeplay* freeplay = OffenderEventsFreeplay();
    const int32_t burning = freeplay ? freeplay->CountBurningVehicles(mSequenceNumber) : 0;
    const int32_t damaged = freeplay ? freeplay->CountDamagedVehicles(mSequenceNumber) : 0;
    EPerson* saboteur = OffenderEventsPerson(mSaboteurId);
    // Success needs the saboteur gone and no vehicle under this number burning or damaged. If he
    // is gone but a vehicle is still damaged, the event goes on.
    if (!saboteur && burning == 0 && damaged == 0) {
        Conclude(true);
        return;
    }
    // The third burning vehicle ends it. The observer is removed first, since MakeOff gives the
    // saboteur a new path and leaves ending the watch to its caller.
    if (burning > 2) {
        OffenderEventsRemoveObserver(EFPObserverSaboteur::kType);
        MakeOff();
        return;
    }
    if (saboteur && saboteur->mLifeState == EPerson::kDead) Conclude(false);
}

// --- Sniper --------------------------------------------------------------------------------

EFPSniper::EFPSniper() : EFPEvent(BLWString(u"EFPSniper")) {
    mDisplayName = u"ID_FREEPLAYGILDRA_EVENT_SNIPER";
}

bool EFPSniper::SerializeTo(EArchive& archive) {
    if (!EFPEvent::SerializeTo(archive)) return false;
    archive.Write(mSniperId);
    fpcommon::WriteIdList(archive, mPositions);
    archive.Write(mActionRange);
    archive.Write(mShootRange);
    archive.Write(mCivilsFleeRange);
    return true;
}

bool EFPSniper::SerializeFrom(EArchive& archive) {
    if (!EFPEvent::SerializeFrom(archive)) return false;
    int32_t sniper = -1;
    archive.Read(sniper);
    if (archive.IsDamaged()) return false;
    std::vector<int32_t> ids;
    // The list checks itself and the ranges are checked after it, so no field of this class is set
    // until the whole record has been read.
    if (!fpcommon::ReadIdList(archive, ids)) return false;
    float ranges[3] = {};
    for (float& value : ranges) archive.Read(value);
    if (archive.IsDamaged()) return false;
    mSniperId = sniper;
    mPositions.clear();
    EScene* scene = GetScene();
    // A position is kept only if the scene still has an object with that identifier; without a
    // scene the list ends up empty.
    for (int32_t id : ids)
        if (scene && scene->FindVirtualObject(id)) mPositions.push_back(id);
    mActionRange = ranges[0];
    mShootRange = ranges[1];
    mCivilsFleeRange = ranges[2];
    return true;
}

void EFPSniper::Prepare() {
    EFPEvent::Prepare();
    // Preparing twice must not list the same spots twice.
    mPositions.clear();
    EScene* scene = GetScene();
    if (!scene) return;
    for (auto& node : scene->mVirtualObjects) {
        Actor* spot = node.GetValue();
        if (spot && spot->GetNarrowName().StartsWith("sniper")) mPositions.push_back(spot->GetID());
    }
}

bool EFPSniper::LoadParameters(const BLXmlElement* element, bool reset) {
    const bool base = LoadBaseParameters(element, reset);
    if (reset) {
        mActionRange = 30.0f;
        mShootRange = 35.0f;
        mCivilsFleeRange = 12.0f;
    }
    const bool action = ReadFloatValue(element, "ActionRange", mActionRange);
    const bool shoot = ReadFloatValue(element, "ShootRange", mShootRange);
    const bool flee = ReadFloatValue(element, "CivilsFleeRange", mCivilsFleeRange);
    return base && action && shoot && flee;
}

int32_t EFPSniper::GetScore() {
    return OffenderEventsScore(*this);
}

void EFPSniper::CollectActors(std::vector<int32_t>& ids) const {
    if (mSniperId >= 0) ids.push_back(mSniperId);
}

// The person chosen has a gangster's prototype but still the civilian role, as IsFreePasserBy
// demands. The focus is left as the caller passed it, and the position reported is the spot, not
// the person.
int EFPSniper::Start(VisVector_cl& position, EGenericObject*& /*focus*/, bool /*overLimit*/) {
    if (mSniperId >= 0) return 0;
    EScene* scene = GetScene();
    if (!scene) return 0;
    EPerson* chosen = nullptr;
    fpcommon::CandidatePicker picker;
    for (auto& node : scene->mPersons) {
        EPerson* person = Actor::AsPerson(node.GetValue());
        if (!person || !IsGangsterPrototype(person) || !fpcommon::IsFreePasserBy(*this, person)) continue;
        if (picker.Offer()) chosen = person;
    }
    if (!chosen) return 0;
    Actor* spot = nullptr;
    float best = 1e30f;
    for (int32_t id : mPositions) {
        Actor* candidate = scene->FindVirtualObject(id);
        if (!candidate) continue;
        const float distance = chosen->GetDistanceToPoint(OffenderEventsPosition(candidate));
        // Only a strictly nearer spot replaces the best, so the first of two equally near ones
        // wins.
        if (distance < best) {
            best = distance;
            spot = candidate;
        }
    }
    // Up to here nothing has been changed, so a map without a usable spot leaves the chosen person
    // as he was.
    if (!spot) return 0;
    position = OffenderEventsPosition(spot);
    mSniperId = chosen->GetID();
    OffenderEventsTakeNumber(*this);
    // The remembered path names go along with the current path; clearing only the path would leave
    // his old routes on record.
    chosen->mStandardPathName = BLWString();
    chosen->mEscapePathName = BLWString();
    chosen->SetPath(nullptr, true, 0.0f, false);
    chosen->SetFleeing(true, true, false);
    // The walk interrupts what he is doing and the change of role is appended behind it, so he
    // reaches the spot as a civilian and turns gangster there.
    chosen->MoveToPosition(kPushInterrupt, position, false);
    // Behaviour 11 is the one the sniper's observer expects (persons but no gangsters).
    chosen->PushActionBecomeGangster(kPushAppend, PersonRoleGangster::kAttackAllPersons, false, false);
    SetRunning();
    if (EFreeplay* freeplay = OffenderEventsFreeplay())
        freeplay->AddObserver(new EFPObserverSniper(mSniperId, mActionRange, mShootRange, mCivilsFleeRange));
    return 1;
}

void EFPSniper::Update() {
    if (!IsRunning()) return;
    const EFreeplay* freeplay = OffenderEventsFreeplay();
    bool success = false;
    // Success needs the sniper gone and nobody hurt under this number; if no freeplay runs, his
    // absence alone is enough.
    if (!OffenderEventsPerson(mSniperId) && (!freeplay || freeplay->CountHurtPersons(mSequenceNumber) == 0)) {
        success = true;
    } else {
        // The other way out needs a dead person. Until there is one, the update leaves the event
        // running.
        if (!freeplay || freeplay->CountDeadPersons(mSequenceNumber) <= 0) return;
        // The first call arms the countdown and returns false, so the failure comes some updates
        // after the death is noticed.
        if (!fpcommon::RunDeathCountdown(*this)) return;
        // The observer goes before the persons under this number are removed, so it does not keep
        // watching people who are being taken away.
        OffenderEventsRemoveObserver(EFPObserverSniper::kType);
        if (EFreeplay* running = OffenderEventsFreeplay()) running->RemoveTaggedPersons(mSequenceNumber);
    }
    mSniperId = -1;
    Finish(success, true);
}

namespace fpcommon {

// The row names must equal the class names the constructors pass to EFPEvent, as the scores are
// looked up by those too.
void RegisterOffenderEvents() {
    fpevents::SetFactory(fpevents::FindRow(u"EFPAmokDrive"), &fpevents::MakeEvent<EFPAmokDrive>);
    fpevents::SetFactory(fpevents::FindRow(u"EFPSaboteur"), &fpevents::MakeEvent<EFPSaboteur>);
    fpevents::SetFactory(fpevents::FindRow(u"EFPSniper"), &fpevents::MakeEvent<EFPSniper>);
}

} // namespace fpcommon
