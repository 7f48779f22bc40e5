/*
 * Turns a civilian of the scene into an offender, in a shop or near a parked car, and follows him
 * by person id until he is caught, lost or gone. Both events search the whole scene first and
 * change a person or car only once offender, target and flight path are all found, so a failed
 * start returns 0 and leaves the scene as it was. After that the queued person actions carry the
 * incident by themselves. The updates merely watch the offender through TheftWatch, which ends the
 * event and clears the stored id. Helpers shared by both events stand in the unnamed namespace at
 * the top.
 */
#include "Game/freeplay/events/EFPTheftEvents.h"

#include "Game/actions/entering/EnteringSupport.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPEventTable.h"
#include "Game/freeplay/events/FPEventCommon.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleGangster.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scene.h"
#include "Game/shapes/path.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/os/random.h"
#include "re_dodeziz/console/console.h"

#include <cctype>
#include <cmath>
#include <vector>

namespace {

// Scales distances given in metres to scene units: a move distance of 4 becomes 200 units.
constexpr float kTheftUnitsPerMetre = 50.0f;

// The events keep ids and look the person up anew each time, so no pointer outlives him.
// TheftWatch reads a null result as the offender being gone.
EPerson* TheftPerson(int32_t id) {
    EScene* scene = GetScene();
    return scene ? Actor::AsPerson(scene->FindPerson(id)) : nullptr;
}

// A text shorter than the prefix fails, a null on either side fails, and an empty prefix matches
// any text.
bool TheftStartsWithNoCase(const char* text, const char* prefix) {
    if (!text || !prefix) return false;
    for (; *prefix; ++prefix, ++text) {
        if (!*text) return false;
        // The cast to unsigned char is needed because std::tower functions such as std::tolower
        // are undefined for negative char values, which non-ASCII names can hold.
        if (std::tolower(static_cast<unsigned char>(*text)) !=
            std::tolower(static_cast<unsigned char>(*prefix)))
            return false;
    }
    return true;
}

// Healthy, in no vehicle, held by nobody: a person an incident may take over.
bool TheftIsFree(const EPerson* person) {
    // Null gives false, so callers can pass the result of a lookup straight in. The holder and the
    // transport vehicle both use -1 for none.
    return person && person->mLifeState <= EPerson::kHealthy && person->mHolderId == -1 &&
           !person->mInVehicle && person->mTransportVehicleId == -1;
}

// The casualty watch with the thief's own outcome when he is gone.
void TheftWatch(EFPEvent& event, int32_t& thiefId, bool goneSuccess) {
    // thiefId refers to the event's own member. When the event has ended by the last line, whether
    // here or inside WatchCasualty, the member goes back to -1, so CollectActors no longer reports
    // him. goneSuccess matters only when the lookup finds nobody; while he is still in the scene
    // WatchCasualty decides.
    if (!event.IsRunning()) return;
    if (!TheftPerson(thiefId)) {
        event.Finish(goneSuccess, true);
    } else {
        fpcommon::WatchCasualty(event, thiefId);
    }
    if (!event.IsRunning()) thiefId = -1;
}

// The car thief in the hands of the units: held or led, or carried off in a squad
// vehicle. Sitting at the wheel of the car he stole is not being caught: a getaway car
// that drives off the map at the end of its way takes him with it, and the theft failed.
bool TheftIsCaught(const EPerson& thief) {
    // The vehicle he rides in (it carries, holds and parents its passengers): only a squad
    // vehicle's ride is an arrest.
    EScene* scene = GetScene();
    // The first of the three ids that names a vehicle settles the answer, and the tests below the
    // loop are not reached. A thief at the wheel of the stolen car therefore counts as free
    // although mInVehicle is set. Asking for id > 0 skips both -1 and 0 as "none".
    for (int32_t id : {thief.mTransportVehicleId, thief.mHolderId, thief.mAttachedToId})
        if (EVehicle* ride = scene && id > 0 ? Actor::AsVehicle(scene->FindObject(id)) : nullptr)
            return ride->mIsSquadUnit;
    // Reached only when none of the ids led to a vehicle: he is then caught if led or held by a
    // person, or if he is marked as riding without the vehicle being found.
    return entering::IsLed(thief) || thief.mHolderId != -1 || thief.mTransportVehicleId >= 0 ||
           thief.mInVehicle != 0;
}

// The score is looked up by the event's class name and is 0 while no freeplay runs.
int32_t TheftScore(const EFPEvent& event) {
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    return freeplay ? freeplay->GetEventScore(event.GetClassName()) : 0;
}

} // namespace

namespace fpcommon {

// Names are compared without regard to case, so "EscapePath_2" matches the prefix "escapepath".
// Every path of the scene is measured, which is acceptable because the starts call this once,
// after choosing their persons.
EPath* FindNearestPrefixedPath(const char* prefix, const VisVector_cl& position) {
    EScene* scene = GetScene();
    if (!scene) return nullptr;
    EPath* best = nullptr;
    float bestDistance = 1e30f;
    for (auto* n = scene->mPaths.First(); n; n = scene->mPaths.Next(n)) {
        auto* path = dynamic_cast<EPath*>(n->GetValue());
        if (!path || !TheftStartsWithNoCase(path->GetNarrowName().GetText(), prefix)) continue;
        VisVector_cl direction;
        int node = 0;
        const float distance = path->FindNearestPoint(position, EPath::kCentreLine, direction, node);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = path;
        }
    }
    return best;
}

} // namespace fpcommon

// --- Shoplifting ---------------------------------------------------------------------------

EFPEventShopLifting::EFPEventShopLifting() : EFPEvent(BLWString(u"EFPEventShopLifting")) {
    mDisplayName = u"ID_FREEPLAY_EVENT_SHOPLIFTING";
}

// The order of the writes is the file format and has to match SerializeFrom, including the version
// test.
bool EFPEventShopLifting::SerializeTo(EArchive& archive) {
    if (!EFPEvent::SerializeTo(archive)) return false;
    archive.Write(mThiefId);
    // Forms of older versions end here; their readers keep the loaded parameters.
    if (archive.GetVersion() <= kFloatsVersion) return true;
    archive.Write(mArmedChance);
    archive.Write(mVictimWaitTime);
    archive.Write(mVictimMoveDistance);
    archive.Write(mVictimWaveTime);
    return true;
}

bool EFPEventShopLifting::SerializeFrom(EArchive& archive) {
    if (!EFPEvent::SerializeFrom(archive)) return false;
    int32_t thief = -1;
    // Seeded with the current parameters, so a form without the floats writes the same values back
    // below. All reads go into locals first: a damaged archive returns false with this class's
    // members untouched, though the base part has been read by then.
    float values[4] = {mArmedChance, mVictimWaitTime, mVictimMoveDistance, mVictimWaveTime};
    archive.Read(thief);
    if (archive.GetVersion() > kFloatsVersion)
        for (float& value : values) archive.Read(value);
    if (archive.IsDamaged()) return false;
    mThiefId = thief;
    mArmedChance = values[0];
    mVictimWaitTime = values[1];
    mVictimMoveDistance = values[2];
    mVictimWaveTime = values[3];
    return true;
}

// The average frequency is weighted by the running freeplay's factor for the time of day; without
// a freeplay it is used as it is.
float EFPEventShopLifting::GetFrequency() {
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    return freeplay ? mAverageFrequency * freeplay->GetTimeOfDayFactor(GetClassName()) : mAverageFrequency;
}

bool EFPEventShopLifting::LoadParameters(const BLXmlElement* element, bool reset) {
    const bool base = LoadBaseParameters(element, reset);
    if (reset) {
        mArmedChance = 0.5f;
        mVictimWaitTime = 5.0f;
        mVictimMoveDistance = 4.0f;
        mVictimWaveTime = 120.0f;
    }
    // Each result is kept in its own variable and joined only at the end. Chaining the reads with
    // && would stop at the first failure and leave the later parameters unread.
    const bool armed = ReadFloatValue(element, "IsArmed", mArmedChance);
    const bool wait = ReadFloatValue(element, "VictimWaitTime", mVictimWaitTime);
    const bool move = ReadFloatValue(element, "VictimMoveDistance", mVictimMoveDistance);
    const bool wave = ReadFloatValue(element, "VictimWaveTime", mVictimWaveTime);
    return base && armed && wait && move && wave;
}

int32_t EFPEventShopLifting::GetScore() {
    return TheftScore(*this);
}

void EFPEventShopLifting::CollectActors(std::vector<int32_t>& ids) const {
    if (mThiefId >= 0) ids.push_back(mThiefId);
}

// Offer decides for each suitable person whether he replaces the one chosen so far, so the loop
// must run to the end. Null comes back when nobody qualifies.
EPerson* EFPEventShopLifting::ChooseShopPerson(EOpenHouse* shop, const EPerson* excluded, bool thief) {
    EPerson* chosen = nullptr;
    fpcommon::CandidatePicker picker;
    for (int32_t id : shop->mOtherPersons) {
        EPerson* person = TheftPerson(id);
        if (!TheftIsFree(person) || person == excluded) continue;
        if (person->GetRoleType() != EPerson::kRoleCivilian) continue;
        if (thief && !IsCivilianPrototype(person)) continue;
        if (picker.Offer()) chosen = person;
    }
    return chosen;
}

int EFPEventShopLifting::Start(VisVector_cl& position, EGenericObject*& /*focus*/, bool /*overLimit*/) {
    EScene* scene = GetScene();
    if (!scene) return 0;
    EOpenHouse* shop = nullptr;
    EPerson* thief = nullptr;
    EPerson* victim = nullptr;
    fpcommon::CandidatePicker shops;
    for (auto* n = scene->mOpenHouses.First(); n; n = scene->mOpenHouses.Next(n)) {
        EOpenHouse* house = Actor::AsOpenHouse(n->GetValue());
        // A shop with a single person cannot supply both a thief and a witness.
        if (!house || !(house->GetName() == u"shop") || house->mOtherPersons.size() <= 1) continue;
        // The thief is chosen first because his rule is stricter; the victim is then drawn from
        // the rest. A shop is offered only if both were found, and the three variables are set
        // together so that they belong to the same shop.
        EPerson* t = ChooseShopPerson(house, nullptr, true);
        EPerson* v = t ? ChooseShopPerson(house, t, false) : nullptr;
        if (!v) continue;
        if (shops.Offer()) {
            shop = house;
            thief = t;
            victim = v;
        }
    }
    if (!shop) return 0;
    // Looked up before anything is changed: from the role change below on there is no way back to
    // a plain "return 0".
    EPath* path = fpcommon::FindNearestPrefixedPath("escapepath", thief->mPosition);
    if (!path) {
        ConPrintAndLog("?EFPEventShopLifting: No nearest path found.");
        return 0;
    }

    thief->SetRole(EPerson::kRoleGangster, false);
    // The chance is taken as a percentage: 25 gives a threshold of 0.25, which is compared with a
    // random number divided by 32768.
    const bool armed = mArmedChance * 0.01f > float(os::rand()) / 32768.0f;
    thief->SetBehaviour(armed ? PersonRoleGangster::kCivilArmed : PersonRoleGangster::kCivilUnarmed);
    thief->mEscapePathName = path->GetName();
    thief->SetFleeing(true, true, true);
    mThiefId = thief->GetID();
    // A number the event already has is kept; a new one is taken only when it is still -1. The
    // thief carries it too, which ties him to this incident.
    if (mSequenceNumber == -1)
        if (EFreeplay* freeplay = EFreeplay::GetRunning()) mSequenceNumber = freeplay->TakeEventNumber();
    thief->mSavedInts[0] = mSequenceNumber;

    // An action that may not be interrupted is left to finish. The wait is then dropped, and the
    // steps appended below follow that action instead.
    const EAction* running = victim->GetCurrentAction();
    if (!running || running->mInterruptible) victim->PushActionWait(kPushInterrupt, mVictimWaitTime);
    const VisVector_cl entrance = shop->GetEntrancePosition(true);
    // The direction from the shop's centre to its entrance points out to the street. With the
    // centre at (0, 0) and the entrance at (300, 400) the length is 500 and the direction (0.6,
    // 0.8); a reach of 200 puts the spot at (420, 560). If both points coincide the direction
    // stays zero and the spot is the entrance itself.
    float dx = entrance.x - shop->mPosition.x, dy = entrance.y - shop->mPosition.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length > 0.0f) {
        dx /= length;
        dy /= length;
    }
    const float reach = mVictimMoveDistance * kTheftUnitsPerMetre;
    const VisVector_cl spot(entrance.x + dx * reach, entrance.y + dy * reach, entrance.z, 1.0f);
    // Taken before the victim moves, so that the last queued step leads back to the old place. The
    // order walk out, wave, walk home comes from appending each step.
    const VisVector_cl home = victim->mPosition;
    victim->MoveToPosition(kPushAppend, spot, false);
    victim->PushActionWaveHelp(kPushAppend, mVictimWaveTime);
    victim->MoveToPosition(kPushAppend, home, false);

    position = victim->mPosition;
    SetRunning();
    return 2;
}

void EFPEventShopLifting::Update() {
    // A shoplifter who is no longer in the scene ends the event as a success, unlike an uncaught
    // car thief.
    TheftWatch(*this, mThiefId, true);
}

// --- Car theft -----------------------------------------------------------------------------

EFPEventCarTheft::EFPEventCarTheft() : EFPEvent(BLWString(u"EFPEventCarTheft")) {
    mDisplayName = u"ID_FREEPLAY_EVENT_CARTHEFT";
}

bool EFPEventCarTheft::SerializeTo(EArchive& archive) {
    if (!EFPEvent::SerializeTo(archive)) return false;
    archive.Write(mThiefId);
    archive.Write(mVehicleOrHeld);
    if (archive.GetVersion() > kFloatsVersion) archive.Write(mMaxRadius);
    return true;
}

// The locals are committed only after the damage check. An older form has no radius, and the
// current one then stays.
bool EFPEventCarTheft::SerializeFrom(EArchive& archive) {
    if (!EFPEvent::SerializeFrom(archive)) return false;
    int32_t thief = -1;
    uint8_t flag = 0;
    float radius = mMaxRadius;
    archive.Read(thief);
    archive.Read(flag);
    if (archive.GetVersion() > kFloatsVersion) archive.Read(radius);
    if (archive.IsDamaged()) return false;
    mThiefId = thief;
    mVehicleOrHeld = flag;
    mMaxRadius = radius;
    return true;
}

bool EFPEventCarTheft::LoadParameters(const BLXmlElement* element, bool reset) {
    const bool base = LoadBaseParameters(element, reset);
    if (reset) mMaxRadius = 50.0f;
    const bool radius = ReadFloatValue(element, "MaxRadius", mMaxRadius);
    return base && radius;
}

int32_t EFPEventCarTheft::GetScore() {
    return TheftScore(*this);
}

void EFPEventCarTheft::CollectActors(std::vector<int32_t>& ids) const {
    if (mThiefId >= 0) ids.push_back(mThiefId);
}

// Returns a generic object, but only vehicles get through the tests, which the cast in Start
// relies on.
EGenericObject* EFPEventCarTheft::FindCar(const EPerson* person) {
    const float r = mMaxRadius;
    // Written as a negated comparison so that NaN is refused along with negative radii.
    if (!(r >= 0.0f)) return nullptr;
    const VisVector_cl p = person->mPosition;
    std::vector<Actor*> owners;
    ERouteFinder::Get().QueryObstacles(VisVector_cl(p.x - r, p.y - r, p.z - r),
                                       VisVector_cl(p.x + r, p.y + r, p.z + r), owners);
    EScene* scene = GetScene();
    for (Actor* owner : owners) {
        // An obstacle set may still name a car the scene has let go.
        EVehicle* car =
            owner && scene && scene->FindVehicle(owner->GetID()) == owner ? Actor::AsVehicle(owner) : nullptr;
        if (!car || car->IsControllable() || !car->AreLightsOff()) continue;
        if (car->mHolderId != -1 || car->mHidden || car->mAttachedToId != 0) continue;
        if (car->GetPassengerCount() != 0 || !(car->GetName() == u"stolencar")) continue;
        // The query covers a box, whose corners lie farther away than r. This test cuts it down to
        // the actual distance and excludes a car at exactly r.
        if (!(car->GetDistanceTo(const_cast<EPerson*>(person)) < r)) continue;
        return car;
    }
    return nullptr;
}

int EFPEventCarTheft::Start(VisVector_cl& /*position*/, EGenericObject*& /*focus*/, bool /*overLimit*/) {
    // While a thief is still on record no second theft begins, since the event can follow just
    // one.
    if (mThiefId >= 0) return 0;
    EScene* scene = GetScene();
    if (!scene) return 0;
    EPerson* thief = nullptr;
    EGenericObject* car = nullptr;
    fpcommon::CandidatePicker picker;
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
        EPerson* person = Actor::AsPerson(n->GetValue());
        if (!TheftIsFree(person) || person->GetContainingHouse() || person->mContainingHouseId != -1)
            continue;
        if (person->GetRoleType() != EPerson::kRoleCivilian || !IsGangsterPrototype(person)) continue;
        if (!IsPositionUsable(person->mPosition, false)) continue;
        // The obstacle query comes after the plain tests on the person, so it runs only for those
        // who could be the thief.
        EGenericObject* found = FindCar(person);
        if (!found) continue;
        if (picker.Offer()) {
            thief = person;
            car = found;
        }
    }
    if (!thief) return 0;
    // Measured from the car, not from the thief, because the flight begins where the car stands.
    // Neither has been altered yet if no path is found.
    EPath* path = fpcommon::FindNearestPrefixedPath("carthief", car->mPosition);
    if (!path) {
        ConPrintAndLog("?EFPCarTheft: No nearest path found.");
        return 0;
    }
    static_cast<EVehicle*>(car)->SetPassengerCapacity(1, false);
    // The first step interrupts what he was doing and the others queue behind it, so their order
    // is the course of the theft: walk to the car, face it, get in, turn gangster, drive off. He
    // remains a civilian until he has entered. The flight step also receives this event.
    thief->MoveToObject(kPushInterrupt, car, 4, 0.0f, 50.0f, 200.0f);
    thief->PushActionTurnToObject(kPushAppend, car, 0.0f);
    thief->PushActionEnterCar(kPushAppend, car);
    // In the car by then: he walks no path (hidden, he has no place on the walkers' paths).
    thief->PushActionBecomeGangster(kPushAppend, PersonRoleGangster::kAttackActionForce, false, false);
    thief->PushActionStartFlightWithCar(kPushAppend, car, path, this);

    mThiefId = thief->GetID();
    mVehicleOrHeld = 0;
    if (mSequenceNumber == -1)
        if (EFreeplay* freeplay = EFreeplay::GetRunning()) mSequenceNumber = freeplay->TakeEventNumber();
    thief->mSavedInts[0] = mSequenceNumber;
    SetRunning();
    return 1;
}

void EFPEventCarTheft::Update() {
    if (!IsRunning()) return;
    // The flag still holds the finding of an earlier update. It has to be remembered because a
    // thief who has left the scene can no longer be examined: if he was seen in a squad vehicle
    // before he vanished, the event succeeds, otherwise it fails.
    const bool caught = mVehicleOrHeld != 0;
    TheftWatch(*this, mThiefId, caught);
    if (!IsRunning()) {
        mThiefId = -1;
        mVehicleOrHeld = 0;
        return;
    }
    EPerson* thief = TheftPerson(mThiefId);
    // The flag is only ever set here and stays set for the rest of the run, even if he gets free
    // again. A dead thief does not set it.
    if (thief && thief->mLifeState != EPerson::kDead && TheftIsCaught(*thief)) mVehicleOrHeld = 1;
}

namespace fpcommon {

void RegisterTheftEvents() {
    // The row names have to equal the class names the constructors pass to the base.
    fpevents::SetFactory(fpevents::FindRow(u"EFPEventShopLifting"),
                         &fpevents::MakeEvent<EFPEventShopLifting>);
    fpevents::SetFactory(fpevents::FindRow(u"EFPEventCarTheft"), &fpevents::MakeEvent<EFPEventCarTheft>);
}

} // namespace fpcommon
