/*
 * Runs three random disasters of the freeplay mode, a meteor shower, a forest fire and an
 * avalanche, and registers their factories together with those of several related events. Each of
 * the three collects specially named map objects in Prepare, picks usable ones in Start, spawns
 * and tags victims there or at a later impact, and lets Update poll the freeplay counters until it
 * can finish as won or lost. The link between an event and its consequences is mSequenceNumber:
 * Start takes it, it is written into persons, wrecks and fires, and the counters are queried with
 * it. Prepare must therefore run before Start, and the number must exist before anything is
 * tagged. Saved state consists of actor ids and names, which are looked up again in the scene on
 * use.
 */
#include "Game/freeplay/events/EFPDisasterEvents.h"

#include "Game/effects/EFireObject.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPBlackout.h"
#include "Game/freeplay/events/EFPContaminationEvents.h"
#include "Game/freeplay/events/EFPEventTable.h"
#include "Game/freeplay/events/EFPFireObjectEvents.h"
#include "Game/freeplay/events/EFPInstallationEvents.h"
#include "Game/freeplay/events/EFPSmog.h"
#include "Game/freeplay/events/FPEventCommon.h"
#include "Game/freeplay/markers/EFPDestructionMarkerKilledPerson.h"
#include "Game/freeplay/markers/EFPDestructionMarkerKinds.h"
#include "Game/freeplay/observers/EFPInstallationObservers.h"
#include "Game/mission/EAchievements.h"
#include "Game/mission/ECutscene.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EObject.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/material.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/virtualobject.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/Game.h"
#include "Game/state/GameState.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/world/weatherstatemachine.h"
#include "platform/engine/vcontext.h"
#include "platform/os/random.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/xml.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

namespace {

// The score is looked up by class name in the running freeplay, so an event asked outside freeplay
// scores 0.
int32_t DisasterScore(const EFPEvent& event) {
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    return freeplay ? freeplay->GetEventScore(event.GetClassName()) : 0;
}

// A number is drawn only while the event has none (below 0) and a freeplay is running. Calling
// this again during the same run keeps the number, so the tags already written to victims and
// fires stay valid.
void DisasterTakeNumber(EFPEvent& event) {
    EFreeplay* freeplay = EFreeplay::GetRunning();
    if (event.mSequenceNumber < 0 && freeplay) event.mSequenceNumber = freeplay->TakeEventNumber();
}

// Turns a stored id back into an object. Callers must expect null: it comes back for a negative
// id, for a missing scene, when no actor has the id any more, and when the actor is not a game
// object.
EGenericObject* DisasterObject(int32_t id) {
    EScene* scene = GetScene();
    Actor* actor = scene && id >= 0 ? scene->FindActor(id) : nullptr;
    return actor ? actor->AsGameObject() : nullptr;
}

// Same contract as DisasterObject, but through the scene's person lookup; a negative id or a
// missing scene gives null.
EPerson* DisasterPerson(int32_t id) {
    EScene* scene = GetScene();
    return scene && id >= 0 ? Actor::AsPerson(scene->FindPerson(id)) : nullptr;
}

// Virtual objects have their own lookup in the scene. The cast yields null for another type as
// well as for an id that is not found.
EVirtualObject* DisasterVirtualObject(int32_t id) {
    EScene* scene = GetScene();
    return scene && id >= 0 ? dynamic_cast<EVirtualObject*>(scene->FindVirtualObject(id)) : nullptr;
}

// The place shows on the local screen widened by a fifth on every side.
bool DisasterOnScreen(const VisVector_cl& position) {
    // Without a render context, or when the point does not project, the place counts as not on
    // screen. On a picture 1000 wide, x from -200 to 1200 is accepted, so a place just outside the
    // border still counts as seen.
    const VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
    if (!main) return false;
    float x = 0.0f, y = 0.0f;
    if (!main->Project2D(position, x, y)) return false;
    const float width = float(main->GetWidth()), height = float(main->GetHeight());
    return x >= -0.2f * width && x <= 1.2f * width && y >= -0.2f * height && y <= 1.2f * height;
}

// The rest of a name after a prefix, read as a decimal number (nothing readable: 0).
int32_t DisasterNumberAfter(const BLWString& name, int prefixLength) {
    // Skips blanks, takes one optional sign and stops at the first character that is not a digit.
    // With prefix length 13, "mp_forestfire07" gives 7; "12b" after a prefix gives 12, and a name
    // that ends with the prefix gives 0. The callers use the result as a group or area number, so
    // unnumbered names share group 0.
    const BLWString rest = name.Mid(prefixLength);
    int32_t value = 0;
    bool negative = false;
    const char16_t* p = rest.GetText();
    if (!p) return 0;
    while (*p == u' ' || *p == u'\t') ++p;
    // The sign is consumed in either case; only a minus makes the result negative.
    if (*p == u'-' || *p == u'+') negative = *p++ == u'-';
    for (; *p >= u'0' && *p <= u'9'; ++p) value = value * 10 + (*p - u'0');
    return negative ? -value : value;
}

// The special weather's durations are given in game hours; the clock rate says how many
// seconds one lasts (as for the hail).
float DisasterHourStep() {
    EScene* scene = GetScene();
    // Rates of 1 or less, and a missing scene, fall back to 24, which also keeps the division
    // below away from zero. At 24 the result is 3600 / 24 / 60 = 2.5.
    const int32_t rate = scene ? scene->GetTimeSpeed() : 0;
    const float r = float(rate > 1 ? rate : 24);
    return 3600.0f / r / 60.0f;
}

// Finds the first child record with this name in the object's prototype. The pointer belongs to
// the prototype, so callers must not delete it. Null means no object, no prototype or no such
// child, and callers then simply leave the effect off.
const EPrototypeChild* DisasterChildNamed(const EGenericObject* object, const char16_t* name) {
    if (!object || !object->mPrototype) return nullptr;
    for (const auto& child : object->mPrototype->mChildren)
        if (child && child->mName == name) return child.get();
    return nullptr;
}

} // namespace

// --- Meteor shower ---------------------------------------------------------------------------

const char16_t* const EFPMeteorShower::kWreckPrototypes[8] = {
    u"mod:Prototypes/Vehicles/Wrecks_sliceable/carwreck13.q4p",
    u"mod:Prototypes/Vehicles/Wrecks_sliceable/carwreck00.q4p",
    u"mod:Prototypes/Vehicles/Wrecks_sliceable/carwreck10.q4p",
    u"mod:Prototypes/Vehicles/Wrecks_sliceable/carwreck05.q4p",
    u"mod:Prototypes/Vehicles/Wrecks_sliceable/carwreck07.q4p",
    u"mod:Prototypes/Vehicles/Wrecks_sliceable/carwreck08.q4p",
    u"mod:Prototypes/Vehicles/Wrecks_sliceable/carwreck15.q4p",
    u"mod:Prototypes/Vehicles/Wrecks_sliceable/carwreck11.q4p",
};

// Occupants for wrecks whose own prototype brings none. HitCar draws the index with rand() % 6, so
// the length of this table and that divisor must change together; the same goes for the wreck
// table and its % 8.
const char16_t* const EFPMeteorShower::kVictimPrototypes[6] = {
    u"mod:Prototypes/Persons/Civil/civilpizza01.q4p",
    u"mod:Prototypes/Persons/Civil/civilwoman03_blue.q4p",
    u"mod:Prototypes/Persons/Civil/civilwoman06_red.q4p",
    u"mod:Prototypes/Persons/Civil/civilmother01_green.q4p",
    u"mod:Prototypes/Persons/Civil/civilman01_white.q4p",
    u"mod:Prototypes/Persons/Civil/civilman01_red.q4p",
};

EFPMeteorShower::EFPMeteorShower() : EFPEvent(BLWString(u"EFPMeteorShower")) {
    mDisplayName = u"ID_MP_EVENT_METEOR_HAIL";
}

// The order of the writes is the file format: SerializeFrom reads the six counters, the three
// flags and the lists back by position. A new field has to be added at the same place in both
// methods.
bool EFPMeteorShower::SerializeTo(EArchive& archive) {
    if (!EFPEvent::SerializeTo(archive)) return false;
    archive.Write(mElapsed);
    archive.Write(mImpactTime);
    archive.Write(mNumHitPersons);
    archive.Write(mPersonsLeft);
    archive.Write(mNumHitCars);
    archive.Write(mCarsLeft);
    archive.Write(mNumMeteorTargetAreas);
    archive.Write(mAreasLeft);
    archive.Write(mMeteorBurnRadius);
    archive.Write(mChanceBlockedByMeteor);
    archive.Write(mStarted);
    archive.Write(mImpactPending);
    archive.Write(mImpacted);
    archive.Write(mImpactPosition);
    archive.Write(int32_t(mMeteorPrototypes.size()));
    for (const BLWString& name : mMeteorPrototypes) archive.Write(name);
    fpcommon::WriteIdPairs(archive, mImpactSites);
    archive.Write(int32_t(mMeteorObjects.size()));
    for (const auto& [id, name] : mMeteorObjects) {
        archive.Write(id);
        archive.Write(name);
    }
    return true;
}

// Everything is read into locals first and moved into the members only at the end. A damaged
// archive thus returns false without leaving this class's own members half filled, though the base
// part has been read by then.
bool EFPMeteorShower::SerializeFrom(EArchive& archive) {
    if (!EFPEvent::SerializeFrom(archive)) return false;
    float elapsed = 0.0f, impactTime = 0.0f, radius = 0.0f, chance = 0.0f;
    // Filled in the order of writing: persons, persons left, cars, cars left, areas, areas left.
    // The flags below follow the same scheme: started, impact pending, impacted.
    int32_t counts[6] = {};
    uint8_t flags[3] = {};
    VisVector_cl impact(0, 0, 0, 1);
    archive.Read(elapsed);
    archive.Read(impactTime);
    for (int32_t& c : counts) archive.Read(c);
    archive.Read(radius);
    archive.Read(chance);
    for (uint8_t& f : flags) archive.Read(f);
    archive.Read(impact);
    int32_t prototypeCount = 0;
    archive.Read(prototypeCount);
    // Each name takes at least its length.
    if (archive.IsDamaged() || prototypeCount < 0 ||
        int64_t(prototypeCount) * 4 > archive.GetRemainingBytes())
        return false;
    // The vector is sized from a number in the archive, which is why the count is checked against
    // the remaining bytes first. With 40 bytes left, at most 10 names are accepted.
    std::vector<BLWString> prototypes(static_cast<size_t>(prototypeCount));
    for (BLWString& name : prototypes) archive.Read(name);
    std::vector<std::pair<int32_t, int32_t>> sites;
    if (archive.IsDamaged() || !fpcommon::ReadIdPairs(archive, sites)) return false;
    int32_t objectCount = 0;
    archive.Read(objectCount);
    // An entry takes at least 8 bytes, 4 for the id and 4 for the length of its name, so a count
    // that cannot fit is refused before memory is allocated.
    if (archive.IsDamaged() || objectCount < 0 || int64_t(objectCount) * 8 > archive.GetRemainingBytes())
        return false;
    std::vector<std::pair<int32_t, BLString>> objects(static_cast<size_t>(objectCount));
    for (auto& [id, name] : objects) {
        archive.Read(id);
        archive.Read(name);
    }
    if (archive.IsDamaged()) return false;
    mElapsed = elapsed;
    mImpactTime = impactTime;
    mNumHitPersons = counts[0];
    mPersonsLeft = counts[1];
    mNumHitCars = counts[2];
    mCarsLeft = counts[3];
    mNumMeteorTargetAreas = counts[4];
    mAreasLeft = counts[5];
    mMeteorBurnRadius = radius;
    mChanceBlockedByMeteor = chance;
    mStarted = flags[0];
    mImpactPending = flags[1];
    mImpacted = flags[2];
    mImpactPosition = impact;
    mMeteorPrototypes = std::move(prototypes);
    mImpactSites = std::move(sites);
    mMeteorObjects = std::move(objects);
    return true;
}

// Collects the burn sites of the map and hides them together with their debris, so that nothing of
// the impact shows beforehand. HitTargetArea relies on this: it accepts only hidden sites and
// finds the debris by name.
void EFPMeteorShower::Prepare() {
    EFPEvent::Prepare();
    mImpactSites.clear();
    EScene* scene = GetScene();
    if (!scene) return;
    static constexpr int kBurnLength = 10, kDebrisLength = 12;
    for (auto* n = scene->mActors.First(); n; n = scene->mActors.Next(n)) {
        Actor* actor = n->GetValue();
        if (!actor) continue;
        const BLWString& name = actor->GetName();
        if (name.StartsWith(u"meteorburn")) {
            // The number follows the 10 characters of "meteorburn"; a site without a positive
            // number is neither listed nor hidden. The digits matter later, because they name the
            // debris that belongs to the site.
            const int32_t number = fpcommon::ReadTwoCharacterNumber(name, kBurnLength);
            if (number <= 0) continue;
            mImpactSites.emplace_back(number, actor->GetID());
            actor->Hide();
        } else if (name.StartsWith(u"meteordebris")) {
            if (fpcommon::ReadTwoCharacterNumber(name, kDebrisLength) > 0) actor->Hide();
        }
    }
}

float EFPMeteorShower::GetFrequency() {
    const EWeatherStateMachine* weather = EWeatherStateMachine::Get();
    if (!weather || !(weather->GetCurrentStateName() == u"fair")) return 0.0f;
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    const float factor =
        freeplay ? freeplay->GetCurrentTimeZone().GetFactor(EFreeplayTimeZone::kMeteor) : 1.0f;
    return mAverageFrequency * factor;
}

// Only begins the weather, the sound and the countdown; the strikes follow in Update. Returns 1
// and leaves the position untouched, since the place is known only at impact, where Update
// announces it. Returns 0 while the event still holds a number or another special weather is
// active.
int EFPMeteorShower::Start(VisVector_cl& /*position*/, EGenericObject*& /*focus*/, bool /*overLimit*/) {
    EWeatherStateMachine* weather = EWeatherStateMachine::Get();
    if (mSequenceNumber >= 0 || (weather && weather->IsSpecialStateActive())) return 0;
    DisasterTakeNumber(*this);
    mElapsed = EAction::GetTickLength();
    // The impact time is measured on the event's own clock, which restarts with one tick here and
    // advances by one tick per Update.
    mImpactTime = mElapsed + kImpactDelay;
    mImpactPending = 0;
    mImpacted = 0;
    if (weather) {
        // The special state must be filled in before EnterSpecialState is called. Its length lies
        // between two and three hour steps, so 5.0 to 7.5 at the fallback rate of 24. Without a
        // weather machine the shower still runs, just without the change of weather.
        EWeatherValues* values = weather->PrepareSpecialState();
        values->meteor = 1.0f;
        if (EWeatherState* special = weather->GetStates().GetSpecialState()) {
            special->minDuration = 2.0f * DisasterHourStep();
            special->maxDuration = 3.0f * DisasterHourStep();
        }
        weather->EnterSpecialState();
    }
    ESoundPlayer::PlaySample2d(BLWString(u"mod:Audio/FX/misc/meteorshower.wav"), false);
    mStarted = 1;
    if (fpcommon::IsMapFile(u"2014_fp.q4m"))
        if (EAchievements* table = GetAchievements()) table->mRunFlag = true;
    SetRunning();
    return 1;
}

void EFPMeteorShower::Update() {
    if (!IsRunning()) return;
    EFreeplay* freeplay = EFreeplay::GetRunning();
    mElapsed += EAction::GetTickLength();
    // mImpacted keeps the countdown from firing again, so the strikes below happen once per run.
    if (mElapsed > mImpactTime && !mImpacted) mImpactPending = 1;
    if (mImpactPending) {
        mImpactPending = 0;
        mImpacted = 1;
        // The counters run on over the runs: a strike missed once is reported every time.
        for (int32_t i = 0; i < mNumHitCars; ++i)
            if (HitCar()) --mCarsLeft;
        // Too few targets do not stop the event. It only logs the shortfall and goes on with
        // whatever was hit.
        if (mCarsLeft != 0)
            ConPrintAndLog("EFPMeteorShower: CheckStatus: Couldn\xb4t find enough cars to hit.");
        for (int32_t i = 0; i < mNumHitPersons; ++i)
            if (HitPerson()) --mPersonsLeft;
        if (mPersonsLeft != 0)
            ConPrintAndLog("EFPMeteorShower: CheckStatus: Couldn\xb4t find enough persons to hit.");
        for (int32_t i = 0; i < mNumMeteorTargetAreas; ++i)
            if (HitTargetArea()) --mAreasLeft;
        if (mAreasLeft != 0)
            ConPrintAndLog(
                "EFPMeteorShower: CheckStatus: Couldn\xb4t find enough meteor target areas to hit.");
        EWeatherStateMachine* weather = EWeatherStateMachine::Get();
        // The special weather may have ended by itself before the impact, so it is left only if it
        // is still active.
        if (weather && weather->IsSpecialStateActive()) weather->LeaveSpecialState();
        // Announced after the strikes, because HitCar sets mImpactPosition. When several cars are
        // hit, the place of the last one is used.
        if (freeplay) freeplay->AnnounceEvent(this, mImpactPosition, nullptr);
    }
    // Before the impact nothing is tagged yet and the counters below would read as an instant
    // success, so the outcome is judged only afterwards.
    if (!mImpacted || !freeplay) return;
    const int32_t number = mSequenceNumber;
    // Success needs three zeros at once: no hurt persons, no burning fires and no burning vehicles
    // with this number. The dead are asked about only when one of these is not zero. If no strike
    // left anything behind, the shower succeeds in the very tick of the impact.
    if (freeplay->CountHurtPersons(number) == 0 && freeplay->GetBurningFireCount(number) == 0 &&
        freeplay->CountBurningVehicles(number) == 0)
        Conclude(true);
    else if (freeplay->CountDeadPersons(number) > 0)
        Conclude(false);
}

void EFPMeteorShower::Conclude(bool success) {
    // The number is gone once the event is back to idle.
    const int32_t number = mSequenceNumber;
    // The list of meteors survives Finish and is worked off below. Only a failed event hands its
    // meteors and wrecks over to destruction markers; after a success the list is just dropped.
    Finish(success, true);
    EFreeplay* freeplay = EFreeplay::GetRunning();
    EScene* scene = GetScene();
    if (!success && freeplay && scene) {
        // The name stored with an object is the debris that goes with it; it is empty for meteors
        // from CreateMeteor. Objects that have left the scene in the meantime are skipped.
        for (const auto& [id, name] : mMeteorObjects)
            if (EGenericObject* object = DisasterObject(id))
                freeplay->AddDestructionMarker(new EFPDestructionMarkerDeleteNamed(object, name));
        // Wrecks are not kept in a list. They are recognised by the number that HitCar wrote into
        // mSavedInts[0], which is why the saved copy of the number is needed here.
        for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n))
            if (EVehicle* vehicle = Actor::AsVehicle(n->GetValue());
                vehicle && vehicle->mSavedInts[0] == number)
                freeplay->AddDestructionMarker(new EFPDestructionMarkerDeleteWreck(vehicle, false));
    }
    mMeteorObjects.clear();
}

// Adds a randomly chosen meteor with a random heading from 0 to 359 degrees; the caller still has
// to position it. Null comes back when no prototype is configured or loadable, so callers must
// check.
EGenericObject* EFPMeteorShower::CreateMeteor(bool usePrototypePlacement) {
    EScene* scene = GetScene();
    EPrototypeManager* prototypes = GetPrototypeManager();
    if (mMeteorPrototypes.empty() || !scene || !prototypes) return nullptr;
    const BLWString& file = mMeteorPrototypes[size_t(os::rand()) % mMeteorPrototypes.size()];
    EPrototype* prototype = prototypes->GetPrototype(file);
    if (!prototype) return nullptr;
    const VisMatrix3x3_cl rotation = VisMath_cl::EulerToMatrix(float(os::rand() % 360), 0.0f, 0.0f);
    auto* meteor = static_cast<EGenericObject*>(scene->AddActor(new EObject(prototype, false), false));
    if (!meteor) return nullptr;
    meteor->SetPlacementMode(usePrototypePlacement ? prototype->mPlacement : 0);
    meteor->SetRotation(rotation);
    meteor->AddFlags(32);
    // Recorded right at creation, so Conclude can clear the meteor away even if the caller gives
    // up afterwards. The empty name says that no debris belongs to it.
    mMeteorObjects.emplace_back(meteor->GetID(), BLString());
    return meteor;
}

// Decides whether a vehicle may be swapped for a wreck without the player noticing. It has to be
// an intact, empty civil car that nobody controls, holds or tows along, and it must not be
// visible. A null vehicle is refused, so HitCar can pass the result of its cast directly.
bool EFPMeteorShower::IsCarCandidate(EVehicle* vehicle) {
    if (!vehicle || vehicle->IsControllable() || !vehicle->IsCivilVehicle() || vehicle->mDefective)
        return false;
    if (vehicle->mBurning || vehicle->mBurnState == EGenericObject::kBurnFull || vehicle->mHolderId != -1)
        return false;
    if (vehicle->mHidden || vehicle->mAttachedToId != 0 || vehicle->GetPassengerCount() > 0) return false;
    if (vehicle->mTerrainClass == 5 || vehicle->mTerrainClass == 6) return false;
    // A value of 0 or more in mSavedInts[0] means that an event already owns the vehicle. This
    // also rules out the wrecks of this shower when the next car is chosen.
    if (vehicle->GetName().StartsWith(u"train") || vehicle->mSavedInts[0] >= 0) return false;
    return IsPositionUsable(vehicle->mPosition, false) && !EFreeplay::IsObjectVisible(vehicle);
}

// Replaces a random parked car with a wreck holding an injured person and hangs a meteor above it.
// Update calls this once per configured car, and a false result leaves the counter of outstanding
// cars unchanged.
bool EFPMeteorShower::HitCar() {
    EScene* scene = GetScene();
    EPrototypeManager* prototypes = GetPrototypeManager();
    if (!scene || !prototypes) return false;
    EVehicle* car = nullptr;
    fpcommon::CandidatePicker picker;
    // The filter runs before Offer, so only usable cars take part in the draw. The last candidate
    // for which Offer says yes is the one that gets hit.
    for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n))
        if (EVehicle* vehicle = Actor::AsVehicle(n->GetValue()); IsCarCandidate(vehicle) && picker.Offer())
            car = vehicle;
    if (!car) return false;
    // Copied because the car is removed from the scene further down, while the position is still
    // needed for the meteor.
    const VisVector_cl position = car->mPosition;
    const VisMatrix3x3_cl rotation = car->mRotation;
    EPrototype* wreckPrototype = prototypes->GetPrototype(BLWString(kWreckPrototypes[os::rand() % 8]));
    if (!wreckPrototype) return false;
    auto* wreck = Actor::AsVehicle(scene->AddActor(new EVehicle(wreckPrototype, false), false));
    if (!wreck) return false;
    wreck->SetPositionVector(position);
    wreck->SetRotation(rotation);
    // The tag makes the wreck count for this event and lets Conclude find it again.
    wreck->mSavedInts[0] = mSequenceNumber;
    wreck->RemoveFlags(16);
    wreck->RemoveFlags(2048);
    wreck->RemoveFlags(128);
    wreck->AddFlags(EGenericObject::kFlagEnclosed);
    wreck->SetDefective(true);
    // The car goes only after the wreck stands in its place, so a failure to load or add the wreck
    // leaves the original car untouched.
    scene->RemoveActor(car);

    // Some wrecks may already carry an occupant, shown by flag 1 together with a name. A new
    // victim is created only when one of the two is missing.
    if (!((wreck->mObjectFlags & 1u) && !wreck->mEnclosedPersonName.IsEmpty())) {
        EPrototype* victimPrototype = prototypes->GetPrototype(BLWString(kVictimPrototypes[os::rand() % 6]));
        if (!victimPrototype) return false;
        auto* victim = Actor::AsPerson(scene->AddActor(new EPerson(victimPrototype, false), false));
        if (!victim) return false;
        victim->mSavedInts[0] = mSequenceNumber;
        // Leaves 35 of 100 life points, for example, so that the victim enters the scene badly
        // hurt.
        victim->mLife = 0.35f * victim->mMaxLife;
        BLWString name;
        // The wreck refers to its occupant by name, so the name must be unique. The id of the
        // wreck provides that: wreck 512 holds "meteorEnclosed512".
        name.Format(u"meteorEnclosed%d", int(wreck->GetID()));
        victim->SetName(name);
        victim->Hide();
        victim->Kill(2, true, mSequenceNumber);
        wreck->AddFlags(1);
        wreck->mHasEnclosedPerson = true;
        wreck->mEnclosedPersonName = name;
        // Links the victim back to the wreck. IsPersonCandidate refuses anyone with a holder, so
        // HitPerson, which runs after the cars, cannot pick this person.
        victim->mHolderId = wreck->GetID();
    }

    EGenericObject* meteor = CreateMeteor(false);
    if (!meteor) return false;
    meteor->SetFlags(2048);
    // The observer is given both the meteor and the wreck, so it is created only once both exist.
    if (EFreeplay* freeplay = EFreeplay::GetRunning())
        freeplay->AddObserver(new EFPObserverMeteorShower(meteor, wreck));
    meteor->mHasEnclosedPerson = true;
    if (const EPrototypeChild* smoke = DisasterChildNamed(meteor, u"smoke"))
        meteor->SetChildEnabledByRecord(smoke, true);
    // The meteor is placed 50 units above the car's position, and the height offset is set to the
    // same value: a car at z = 120 gets 170 for both.
    meteor->mHeightOffset = position.z + 50.0f;
    const VisVector_cl at(position.x, position.y, position.z + 50.0f, 1.0f);
    meteor->SetPositionVector(at);
    mImpactPosition = at;
    return true;
}

// Accepts healthy civilians in the open: not held, not in a vehicle, not in a house, not hidden
// and not visible to the player. Persons already injured or dead are refused, so the strike does
// not fall on somebody who needs help anyway.
bool EFPMeteorShower::IsPersonCandidate(EPerson* person) {
    if (!person || person->mLifeState > EPerson::kHealthy || person->GetRoleType() != EPerson::kRoleCivilian)
        return false;
    if (person->CanDive() || person->mHolderId != -1 || person->mInVehicle || person->mHidden ||
        person->GetContainingHouse())
        return false;
    return IsPositionUsable(person->mPosition, false) && !EFreeplay::IsObjectVisible(person);
}

// Injures a random civilian and puts a meteor on or beside the person. Unlike HitCar it adds no
// actor besides the meteor, as the victim is already in the scene.
bool EFPMeteorShower::HitPerson() {
    EScene* scene = GetScene();
    if (!scene) return false;
    EPerson* chosen = nullptr;
    fpcommon::CandidatePicker picker;
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
        if (EPerson* person = Actor::AsPerson(n->GetValue()); IsPersonCandidate(person) && picker.Offer())
            chosen = person;
    if (!chosen) return false;
    // The meteor is made before the person is touched; if that fails, nobody gets hurt.
    EGenericObject* meteor = CreateMeteor(true);
    if (!meteor) return false;
    meteor->AddFlags(2048);
    if (const EPrototypeChild* smoke = DisasterChildNamed(meteor, u"smoke"))
        meteor->SetChildEnabledByRecord(smoke, true);
    // The event number goes along with the injury, so that the counters in Update can attribute
    // the victim to this shower.
    chosen->Kill(0, true, mSequenceNumber);
    chosen->mLife = 0.25f * chosen->mMaxLife;
    VisVector_cl at = chosen->mPosition;
    // A draw below the chance pins the person beneath the meteor.
    const float draw = float(os::rand()) / float(os::RAND_MAX_MS + 1);
    if (draw < mChanceBlockedByMeteor) {
        // The meteor keeps the person's name as its link to the one trapped beneath. Without a hit
        // the meteor is moved 50 units sideways instead, so that it lies next to the victim.
        meteor->mEnclosedPersonName = chosen->GetName();
        meteor->mHasEnclosedPerson = true;
    } else {
        at.x += 50.0f;
    }
    at.z = chosen->mPosition.z + 50.0f;
    meteor->Show();
    meteor->SetPositionVector(at);
    return true;
}

// Makes a prepared burn site appear and lights the fire objects around it. The map's own site
// stays hidden as a pattern; what shows is a new object with the same prototype, name and place.
bool EFPMeteorShower::HitTargetArea() {
    EScene* scene = GetScene();
    if (!scene) return false;
    EGenericObject* site = nullptr;
    fpcommon::CandidatePicker picker;
    for (const auto& [number, id] : mImpactSites) {
        EGenericObject* object = DisasterObject(id);
        // A site that is already showing is in use, or was never hidden by Prepare, and is passed
        // over. The template position is asked for because the site is hidden.
        if (!object || !object->mHidden) continue;
        const VisVector_cl at = fpcommon::GetTemplatePosition(object);
        // The site must also be off the local screen, including the widened border, so that the
        // burnt ground does not pop up in view.
        if (!IsPositionUsable(at, false) || DisasterOnScreen(at)) continue;
        if (picker.Offer()) site = object;
    }
    if (!site) return false;
    const VisVector_cl at = fpcommon::GetTemplatePosition(site);
    auto* burning =
        static_cast<EGenericObject*>(scene->AddActor(new EObject(site->mPrototype, false), false));
    if (!burning) return false;
    burning->SetPositionVector(at);
    burning->SetName(site->GetName());
    burning->SetFlags(0x810);
    // The characters after "meteorburn" select the debris: "meteorburn03" leads to
    // "meteordebris03". The name is stored with the object so that Conclude can pass both to one
    // marker. A map without matching debris is fine; the site then appears alone.
    BLString companion("meteordebris");
    companion += site->GetName().Mid(10).ToNarrow();
    mMeteorObjects.emplace_back(burning->GetID(), companion);
    if (Actor* debris = scene->FindPlainObjectByName(companion.GetText())) debris->Show();
    burning->Show();
    ESceneGrid& grid = scene->GetGrid();
    // The fires are copied out of the grid's result list before any is lit, so igniting them
    // cannot disturb the loop over the results.
    std::vector<EFireObject*> fires;
    if (grid.FindActorsInSquare(at.x, at.y, at.z, mMeteorBurnRadius, kActorFireObject))
        for (int i = 0; i < grid.GetResultCount(); ++i)
            if (auto* fire = dynamic_cast<EFireObject*>(grid.GetResult(i))) fires.push_back(fire);
    for (EFireObject* fire : fires) {
        // The grid answers by whole cells: the square itself decides.
        if (std::fabs(fire->mPosition.x - at.x) > mMeteorBurnRadius ||
            std::fabs(fire->mPosition.y - at.y) > mMeteorBurnRadius)
            continue;
        fire->Ignite();
        // Tagged, so that the shower waits for these fires to be put out.
        fire->mIncidentTag = mSequenceNumber;
    }
    // Fires were lit and tagged behind the back of the tally, so it has to be counted anew before
    // Update asks for the burning fires.
    if (EFreeplay* freeplay = EFreeplay::GetRunning()) freeplay->MarkFireTallyStale();
    return true;
}

// With reset the defaults are set first and the prototype list is emptied; without it, values
// missing from the element keep their state and further prototypes are appended to the list.
bool EFPMeteorShower::LoadParameters(const BLXmlElement* element, bool reset) {
    const bool base = LoadBaseParameters(element, reset);
    if (reset) {
        mNumHitPersons = 1;
        mChanceBlockedByMeteor = 0.5f;
        mNumHitCars = 1;
        mNumMeteorTargetAreas = 1;
        mMeteorBurnRadius = 500.0f;
        mMeteorPrototypes.clear();
    }
    // The results are kept in separate variables rather than chained with &&, so one failed value
    // does not stop the following ones from being read.
    const bool persons = ReadIntValue(element, "NumHitPersons", mNumHitPersons);
    const bool chance = fpcommon::ReadPercentValue(element, "ChanceBlockedByMeteor", mChanceBlockedByMeteor);
    const bool cars = ReadIntValue(element, "NumHitCars", mNumHitCars);
    const bool areas = ReadIntValue(element, "NumMeteorTargetAreas", mNumMeteorTargetAreas);
    const bool radius = fpcommon::ReadMetreValue(element, "MeteorBurnRadius", mMeteorBurnRadius);
    // An element without a prototype adds nothing.
    for (const BLXmlElement* meteor = element ? element->FirstChildElement("meteorpt") : nullptr; meteor;
         meteor = meteor->NextSiblingElement("meteorpt"))
        if (const char16_t* file = meteor->Attribute("prototype")) mMeteorPrototypes.emplace_back(file);
    // The counters of outstanding strikes start out equal to the configured numbers; Update
    // reduces them with each successful strike.
    mPersonsLeft = mNumHitPersons;
    mCarsLeft = mNumHitCars;
    mAreasLeft = mNumMeteorTargetAreas;
    return base && persons && chance && cars && areas && radius;
}

int32_t EFPMeteorShower::GetScore() {
    return DisasterScore(*this);
}

// --- Multiplayer forest fire -----------------------------------------------------------------

EFPForestFireMP::EFPForestFireMP() : EFPEvent(BLWString(u"EFPForestFireMP")) {
    mDisplayName = u"ID_MP_EVENT_FOREST_FIRE";
}

// The tree and victim lists are stored as pairs of actor id and group number. Materials are
// pointers into the scene and are not written.
bool EFPForestFireMP::SerializeTo(EArchive& archive) {
    if (!EFPEvent::SerializeTo(archive)) return false;
    archive.Write(mBurnRange);
    archive.Write(mNumPersonsInjuredOnStart);
    fpcommon::WriteIdPairs(archive, mFireTrees);
    fpcommon::WriteIdPairs(archive, mVictims);
    archive.Write(mMapType);
    return true;
}

// Reads into locals and commits at the end, so damaged data leaves this class's own members as
// they were.
bool EFPForestFireMP::SerializeFrom(EArchive& archive) {
    if (!EFPEvent::SerializeFrom(archive)) return false;
    float range = 0.0f;
    int32_t injured = 0, mapType = 1;
    archive.Read(range);
    archive.Read(injured);
    if (archive.IsDamaged()) return false;
    std::vector<std::pair<int32_t, int32_t>> trees, victims;
    if (!fpcommon::ReadIdPairs(archive, trees) || !fpcommon::ReadIdPairs(archive, victims)) return false;
    archive.Read(mapType);
    if (archive.IsDamaged()) return false;
    mBurnRange = range;
    mNumPersonsInjuredOnStart = injured;
    mFireTrees = std::move(trees);
    mVictims = std::move(victims);
    mMapType = mapType;
    // The material pointers are not part of the saved data, so they are looked up again in the
    // current scene.
    RebuildMaterials();
    return true;
}

// Looks the materials up by name. One that the map does not have is left out, so the list may hold
// fewer than the names asked for and never a null pointer.
void EFPForestFireMP::RebuildMaterials() {
    mTreeMaterials.clear();
    EScene* scene = GetScene();
    if (!scene) return;
    for (const char* name : {"treeLarge", "treeSmall", "forest", "forest2"})
        if (EMaterial* material = scene->FindMaterial(name)) mTreeMaterials.push_back(material);
}

// Sorts the map's "mp_forestfire" actors into trees and victim patterns. The number in the name
// ties them together: a tree with number 2 burns with the victims numbered 2. Actors with this
// name that are neither plain objects nor persons are ignored.
void EFPForestFireMP::Prepare() {
    EFPEvent::Prepare();
    mFireTrees.clear();
    mVictims.clear();
    static constexpr int kPrefixLength = 13;
    if (EScene* scene = GetScene()) {
        std::vector<EPerson*> victims;
        for (auto* n = scene->mActors.First(); n; n = scene->mActors.Next(n)) {
            Actor* actor = n->GetValue();
            if (!actor || !actor->GetName().StartsWith(u"mp_forestfire")) continue;
            const int32_t group = DisasterNumberAfter(actor->GetName(), kPrefixLength);
            if (actor->GetType() == kActorObject) {
                mFireTrees.emplace_back(actor->GetID(), group);
            } else if (EPerson* person = Actor::AsPerson(actor)) {
                mVictims.emplace_back(actor->GetID(), group);
                victims.push_back(person);
            }
        }
        // Hidden after the walk: hiding parks a person elsewhere in the scene's lists.
        for (EPerson* person : victims) {
            person->AddFlags(EGenericObject::kFlagHidden);
            person->Hide();
        }
    }
    RebuildMaterials();
}

// Lights one random tree and its surroundings, then injures copies of the persons in the same
// group. It gives up with 0 before taking a number when no tree is intact and usable, so such an
// attempt leaves the event unchanged.
int EFPForestFireMP::Start(VisVector_cl& position, EGenericObject*& /*focus*/, bool /*overLimit*/) {
    if (mFireTrees.empty()) return 0;
    EScene* scene = GetScene();
    if (!scene) return 0;
    EGenericObject* tree = nullptr;
    int32_t group = 0;
    fpcommon::CandidatePicker picker;
    for (const auto& [id, number] : mFireTrees) {
        EGenericObject* object = DisasterObject(id);
        // The intactness test comes first, and its object is used only after it has passed; the
        // position is read from it right afterwards.
        if (!fpcommon::IsIntactFireSource(object) || !IsPositionUsable(object->mPosition, false)) continue;
        if (picker.Offer()) {
            tree = object;
            group = number;
        }
    }
    if (!tree) return 0;
    DisasterTakeNumber(*this);
    // Works on a copy of the list, so relighting may change the tree's own list without upsetting
    // the loop.
    const std::vector<EFireObject*> own = tree->mFireChildren;
    for (EFireObject* fire : own) fpcommon::RelightFireObject(*this, fire);
    // The tree's place goes back to the caller and is also the centre of the square that catches
    // fire.
    position = tree->mPosition;

    // Collected before anything is lit, because the grid's results are shared state that igniting
    // might replace.
    std::vector<EGenericObject*> around;
    ESceneGrid& grid = scene->GetGrid();
    if (grid.FindActorsInSquare(position.x, position.y, position.z, mBurnRange, kActorObject))
        for (int i = 0; i < grid.GetResultCount(); ++i)
            if (auto* object = dynamic_cast<EGenericObject*>(grid.GetResult(i))) around.push_back(object);
    for (EGenericObject* object : around) {
        // The grid answers by whole cells: the square itself decides.
        if (object == tree || std::fabs(object->mPosition.x - position.x) > mBurnRange ||
            std::fabs(object->mPosition.y - position.y) > mBurnRange)
            continue;
        // A fire object is tagged below only if it really burns after this call; a neighbour whose
        // fires do not catch has no part in the outcome.
        object->IgniteFireChildren();
        // The watch counts the forest's fires by the event's tag.
        for (EFireObject* fire : object->mFireChildren)
            if (fire && fire->mBurning) fire->mIncidentTag = mSequenceNumber;
    }
    // The tags were set directly on the fires, so the tally Update relies on has to be refreshed.
    if (EFreeplay* freeplay = EFreeplay::GetRunning()) freeplay->MarkFireTallyStale();

    // The setting is used as a switch here: with any value above 0, each pattern of the chosen
    // tree's group yields one victim.
    if (mNumPersonsInjuredOnStart > 0) {
        for (const auto& [id, number] : mVictims) {
            if (number != group) continue;
            EPerson* pattern = DisasterPerson(id);
            if (!pattern) return 0;
            // The pattern stays hidden in the map and can serve again; only the copy made from its
            // prototype gets hurt. The copy is placed at the pattern's template position and
            // tagged with the event number.
            auto* victim = Actor::AsPerson(scene->AddActor(new EPerson(pattern->mPrototype, false), false));
            if (!victim) return 0;
            victim->Show();
            victim->SetPositionVector(fpcommon::GetTemplatePosition(pattern));
            victim->mSavedInts[0] = mSequenceNumber;
            victim->Kill(0, true, mSequenceNumber);
        }
    }
    SetRunning();
    return 2;
}

// While the forest burns, only a death decides the event, and it means failure. Once no fire is
// left, fires that do not count as saved also mean failure. Otherwise the event is won as soon as
// nobody is hurt any more; until then it keeps running without fires.
void EFPForestFireMP::Update() {
    if (!IsRunning()) return;
    EFreeplay* freeplay = EFreeplay::GetRunning();
    if (!freeplay) return;
    // Finish may take the number away, so it is fetched once at the top, and each call of Finish
    // is the last step of its path.
    const int32_t number = mSequenceNumber;
    if (freeplay->GetBurningFireCount(number) == 0) {
        if (!freeplay->AreFiresSaved(number)) {
            Finish(false, true);
            return;
        }
        if (freeplay->CountHurtPersons(number) == 0) {
            Finish(true, true);
            return;
        }
    }
    if (freeplay->CountDeadPersons(number) > 0) Finish(false, true);
}

bool EFPForestFireMP::LoadParameters(const BLXmlElement* element, bool reset) {
    const bool base = LoadBaseParameters(element, reset);
    if (reset) {
        mNumPersonsInjuredOnStart = 2;
        mBurnRange = 500.0f;
    }
    const bool injured = ReadIntValue(element, "NumPersonsInjuredOnStart", mNumPersonsInjuredOnStart);
    const bool range = fpcommon::ReadMetreValue(element, "BurnRange", mBurnRange);
    const bool mapType = ReadIntValue(element, "MapType", mMapType);
    // The texts depend on the map type and are replaced only if the value was read without error.
    // Types other than 2 and 3 keep the texts that are already set.
    if (mapType && mMapType == 2) {
        mSupervisorStart = u"ID_SUPERV_EVENT_111";
    } else if (mapType && mMapType == 3) {
        mDisplayName = u"ID_FREEPLAY_EVENT_FORESTFIRE_MAP_OBSERVATORIUM";
        mSupervisorStart = u"ID_SUPERV_EVENT_121";
    }
    return base && injured && range && mapType;
}

int32_t EFPForestFireMP::GetScore() {
    return DisasterScore(*this);
}

// --- Avalanche -------------------------------------------------------------------------------

EFPAvalancheMP::EFPAvalancheMP() : EFPEvent(BLWString(u"EFPAvalancheMP")) {
    mDisplayName = u"ID_MP_EVENT_AVALANCHE";
}

// The areas are written in ascending order of their number, as the map keeps them. The four id
// lists of an area have to be read back in exactly this order.
bool EFPAvalancheMP::SerializeTo(EArchive& archive) {
    if (!EFPEvent::SerializeTo(archive)) return false;
    archive.Write(mCurrentArea);
    archive.Write(mAreaCount);
    archive.Write(mNumOfAvalanches);
    archive.Write(int32_t(mAreas.size()));
    for (const auto& [number, area] : mAreas) {
        archive.Write(number);
        archive.Write(area.mAreaObject);
        archive.Write(area.mBlockObject);
        archive.Write(area.mBlockTerrain);
        fpcommon::WriteIdList(archive, area.mVictimTemplates);
        fpcommon::WriteIdList(archive, area.mBuried);
        fpcommon::WriteIdList(archive, area.mSnowDust);
        fpcommon::WriteIdList(archive, area.mSnowMasses);
    }
    fpcommon::WriteIdList(archive, mTriggeredAreas);
    return true;
}

bool EFPAvalancheMP::SerializeFrom(EArchive& archive) {
    if (!EFPEvent::SerializeFrom(archive)) return false;
    int32_t current = -1, count = 0, avalanches = 0, areaCount = 0;
    archive.Read(current);
    archive.Read(count);
    archive.Read(avalanches);
    archive.Read(areaCount);
    // Every area takes at least its number, two objects, a name's length and four counts.
    if (archive.IsDamaged() || areaCount < 0 || int64_t(areaCount) * 32 > archive.GetRemainingBytes())
        return false;
    // Built up separately and swapped in at the end, so an error in the middle of the list does
    // not leave a mixture of old and new areas. If a number occurs twice, the later entry wins.
    std::map<int32_t, Area> areas;
    for (int32_t i = 0; i < areaCount; ++i) {
        int32_t number = 0;
        Area area;
        archive.Read(number);
        archive.Read(area.mAreaObject);
        archive.Read(area.mBlockObject);
        archive.Read(area.mBlockTerrain);
        if (archive.IsDamaged()) return false;
        if (!fpcommon::ReadIdList(archive, area.mVictimTemplates) ||
            !fpcommon::ReadIdList(archive, area.mBuried) || !fpcommon::ReadIdList(archive, area.mSnowDust) ||
            !fpcommon::ReadIdList(archive, area.mSnowMasses))
            return false;
        areas[number] = std::move(area);
    }
    std::vector<int32_t> triggered;
    if (!fpcommon::ReadIdList(archive, triggered)) return false;
    mCurrentArea = current;
    mAreaCount = count;
    mNumOfAvalanches = avalanches;
    mAreas = std::move(areas);
    mTriggeredAreas = std::move(triggered);
    return true;
}

// Tells which avalanche area an actor stands in, or -1. The search goes by ascending number, so
// where areas overlap the lowest one wins. It stops with -1 if it comes to an area whose virtual
// object cannot be found.
int32_t EFPAvalancheMP::FindArea(const Actor* actor) const {
    if (!actor) return -1;
    const auto* object = dynamic_cast<const EGenericObject*>(actor);
    // Game objects are located by their template position, other actors by the lower corner of
    // their box.
    const VisVector_cl at = object ? fpcommon::GetTemplatePosition(object) : actor->mBoxMin;
    for (const auto& [number, area] : mAreas) {
        const EVirtualObject* polygon = DisasterVirtualObject(area.mAreaObject);
        if (!polygon) return -1;
        if (polygon->mPolygon.ContainsPoint(at.x, at.y)) return number;
    }
    return -1;
}

// Tests four points around the centre, 40 units beyond the radius: a radius of 100 puts them 140
// units to the west, east, north and south in map axes. One point in view is enough. An object
// that cannot be found counts as not in view, so callers must check for it themselves.
bool EFPAvalancheMP::IsAreaInView(int32_t virtualObjectId) {
    EVirtualObject* object = DisasterVirtualObject(virtualObjectId);
    if (!object) return false;
    VisVector_cl centre(0, 0, 0, 1);
    object->GetPosition(centre);
    const float d = object->GetRadius() + 40.0f;
    const VisVector_cl points[4] = {VisVector_cl(centre.x - d, centre.y, centre.z, 1.0f),
                                    VisVector_cl(centre.x + d, centre.y, centre.z, 1.0f),
                                    VisVector_cl(centre.x, centre.y + d, centre.z, 1.0f),
                                    VisVector_cl(centre.x, centre.y - d, centre.z, 1.0f)};
    const Game* game = Game::Current();
    const VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
    for (const VisVector_cl& point : points) {
        // In multiplayer the views of the other players count too, so an area is not buried before
        // the eyes of a partner.
        if (GameState::IsMultiplayer() && game && game->IsNearAnyPlayerView(point.x, point.y)) return true;
        // Our projection answers for every point in front of the camera: the screen's own
        // range decides.
        float x = 0.0f, y = 0.0f;
        if (main && main->Project2D(point, x, y) && x >= 0.0f && y >= 0.0f && x <= float(main->GetWidth()) &&
            y <= float(main->GetHeight()))
            return true;
    }
    return false;
}

// Works in two passes that cannot be swapped: the virtual objects must be known first, because
// FindArea assigns snow, dust and persons by the polygons collected there.
void EFPAvalancheMP::Prepare() {
    EFPEvent::Prepare();
    mAreas.clear();
    EScene* scene = GetScene();
    if (!scene) return;
    for (auto* n = scene->mVirtualObjects.First(); n; n = scene->mVirtualObjects.Next(n)) {
        auto* object = dynamic_cast<EVirtualObject*>(n->GetValue());
        if (!object) continue;
        const BLWString& name = object->GetName();
        if (name.StartsWith(u"aval_virtual")) {
            // The brackets create the area on first use, so "aval_virtual3" and "aval_block3" fill
            // the same entry whichever comes first.
            mAreas[DisasterNumberAfter(name, 12)].mAreaObject = object->GetID();
        } else if (name.StartsWith(u"aval_block")) {
            Area& area = mAreas[DisasterNumberAfter(name, 10)];
            area.mBlockObject = object->GetID();
            // The map's own terrain type is remembered before it is overwritten; Start puts it
            // back to close the ground under the snow.
            area.mBlockTerrain = object->mTerrainType.GetName();
            // Open while no avalanche lies there.
            object->SetTerrainType("Freely accessible");
            // The route finder keeps its own view of the terrain and has to be told about each
            // change, or persons and vehicles would go on using the old state.
            ERouteFinder::Get().UpdateObjectAreas(object);
        }
    }
    mAreaCount = int32_t(mAreas.size());
    std::vector<Actor*> toHide;
    for (auto* n = scene->mActors.First(); n; n = scene->mActors.Next(n)) {
        Actor* actor = n->GetValue();
        EGenericObject* object = actor ? actor->AsGameObject() : nullptr;
        if (!object || !object->GetName().StartsWith(u"aval")) continue;
        const int32_t number = FindArea(object);
        // Objects outside the known areas are left visible and unused.
        if (number < 0) continue;
        Area& area = mAreas[number];
        if (object->GetName() == u"aval_particle" && object->mPrototype && object->mPrototype->mIsParticle) {
            area.mSnowDust.push_back(object->GetID());
            // The dust is stopped as well as hidden; Start shows it again and restarts the effect.
            object->StopParticleEffect();
            toHide.push_back(object);
        } else if (object->GetName() == u"aval_obj") {
            area.mSnowMasses.push_back(object->GetID());
            toHide.push_back(object);
        } else if (object->GetName() == u"aval" && object->GetType() == kActorPerson) {
            area.mVictimTemplates.push_back(object->GetID());
            object->AddFlags(EGenericObject::kFlagHidden);
            toHide.push_back(object);
        }
    }
    // Hidden only after the walk, since hiding can move actors within the lists being walked.
    for (Actor* actor : toHide) actor->Hide();
}

// Chooses areas that are out of view and free of other events, clears them, and then covers them
// with snow, buried victims and a closed block. Returns 2 with the position of the last area
// triggered, or 0 if it could not be carried out.
int EFPAvalancheMP::Start(VisVector_cl& position, EGenericObject*& /*focus*/, bool /*overLimit*/) {
    DisasterTakeNumber(*this);
    if (mAreas.empty()) return 0;
    EScene* scene = GetScene();
    EFreeplay* freeplay = EFreeplay::GetRunning();
    if (!scene) return 0;
    std::vector<int32_t> candidates;
    for (const auto& [number, area] : mAreas) {
        EVirtualObject* object = DisasterVirtualObject(area.mAreaObject);
        if (!object || IsAreaInView(area.mAreaObject)) continue;
        object->Refresh(26);
        // An area is claimed when a fire in it has an incident tag or another object in it has an
        // event number. The fire test comes first because fires keep their tag in a different
        // field. Such areas are left alone, as everything found inside would be removed below.
        const bool claimed = std::any_of(object->mInside.begin(), object->mInside.end(), [](Actor* actor) {
            const EGenericObject* inside = actor ? actor->AsGameObject() : nullptr;
            if (auto* fire = dynamic_cast<const EFireObject*>(actor)) return fire->mIncidentTag >= 0;
            return inside && inside->mSavedInts[0] >= 0;
        });
        if (!claimed) candidates.push_back(number);
    }
    // A setting of -1 asks for all areas. With five areas of which one is in view, five are wanted
    // and four available, so the event does not start.
    const int32_t wanted = mNumOfAvalanches == -1 ? mAreaCount : mNumOfAvalanches;
    if (wanted > int32_t(candidates.size())) return 0;
    for (int32_t i = 0; i < wanted; ++i) {
        // The candidates stand in ascending order of area number and are taken from the front.
        mCurrentArea = candidates[size_t(i)];
        Area& area = mAreas[mCurrentArea];
        EVirtualObject* object = DisasterVirtualObject(area.mAreaObject);
        if (!object) return 0;
        object->Refresh(24);
        // Removing an actor can change the object's own list of contents, so the loop runs over a
        // copy.
        const std::vector<Actor*> inside = object->mInside;
        for (Actor* actor : inside) scene->RemoveActor(actor);
        for (int32_t id : area.mSnowMasses) {
            EGenericObject* mass = DisasterObject(id);
            if (!mass) return 0;
            mass->Show();
        }
        // Four different templates; an area with fewer buries all it has.
        std::vector<int32_t> drawn;
        const size_t templates = area.mVictimTemplates.size();
        if (templates <= size_t(kVictimsPerAvalanche)) {
            drawn = area.mVictimTemplates;
        } else {
            // Draws until enough different ids are found. This ends because the area has more
            // templates than are needed; the branch above handles the other case.
            while (drawn.size() < size_t(kVictimsPerAvalanche)) {
                const int32_t id = area.mVictimTemplates[size_t(os::rand()) % templates];
                if (std::find(drawn.begin(), drawn.end(), id) == drawn.end()) drawn.push_back(id);
            }
        }
        for (int32_t id : drawn) {
            EPerson* pattern = DisasterPerson(id);
            if (!pattern) return 0;
            // The buried person is a copy of the hidden template, which remains available for a
            // later run. Life, position, placement and rotation are taken over from the template.
            auto* victim = Actor::AsPerson(scene->AddActor(new EPerson(pattern->mPrototype, false), false));
            if (!victim) return 0;
            victim->mLife = pattern->mLife;
            victim->SetPositionVector(fpcommon::GetTemplatePosition(pattern));
            victim->SetBleeding(false);
            victim->Kill(3, true, mSequenceNumber);
            victim->mSavedInts[0] = mSequenceNumber;
            // A drain of 0 or less becomes 0, so the buried person loses no life through this
            // value; only a positive drain is passed on.
            victim->mInjuredLifeDrain = pattern->mInjuredLifeDrain > 0.0f ? pattern->mInjuredLifeDrain : 0.0f;
            victim->SetPlacementMode(pattern->GetPlacementMode());
            victim->SetRotation(pattern->mRotation);
            victim->SetFlags(pattern->mObjectFlags & ~EGenericObject::kFlagHidden);
            victim->AddFlags(EGenericObject::kFlagHidden);
            // Kept so that Conclude can find the dead of this run again by their ids.
            area.mBuried.push_back(victim->GetID());
        }
        for (int32_t id : area.mSnowDust) {
            EGenericObject* dust = DisasterObject(id);
            if (!dust) return 0;
            dust->Show();
            dust->StartParticleEffect(false);
        }
        EVirtualObject* block = DisasterVirtualObject(area.mBlockObject);
        if (!block) return 0;
        // Gives the block the terrain type saved in Prepare, which ends the free access across the
        // slope. The route finder must be updated straight after.
        block->SetTerrainType(area.mBlockTerrain.GetText());
        ERouteFinder::Get().UpdateObjectAreas(block);
        // Conclude works through this list to undo the avalanche, so an area has to be entered
        // here for its snow and block to be cleared again.
        mTriggeredAreas.push_back(mCurrentArea);
    }
    if (EVirtualObject* current = DisasterVirtualObject(mAreas[mCurrentArea].mAreaObject))
        current->GetPosition(position);
    ESoundPlayer::PlaySample2d(BLWString(u"mod:Audio/FX/destruction/avalanche.wav"), false);
    if (EMission* mission = GetRunningMission())
        if (ECutscene* cutscene = mission->GetCutscene()) cutscene->StartCameraShake(6.0f, 15.0f, false);
    (void)freeplay;
    SetRunning();
    return 2;
}

// The avalanche is won as soon as nobody with its number is hurt. A death ends it as a failure
// only while others are still counted as hurt.
void EFPAvalancheMP::Update() {
    if (!IsRunning()) return;
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    if (!freeplay) return;
    if (freeplay->CountHurtPersons(mSequenceNumber) == 0)
        Conclude(true);
    else if (freeplay->CountDeadPersons(mSequenceNumber) > 0)
        Conclude(false);
}

// Hands the traces of the run over to destruction markers and empties the lists for the next
// start. Snow and block are treated alike in success and failure; the dead are added only after a
// failure.
void EFPAvalancheMP::Conclude(bool success) {
    Finish(success, true);
    EFreeplay* freeplay = EFreeplay::GetRunning();
    for (int32_t number : mTriggeredAreas) {
        // Looked up with find rather than brackets, so a number without an area is skipped instead
        // of creating an empty one.
        auto it = mAreas.find(number);
        if (it == mAreas.end()) continue;
        Area& area = it->second;
        if (freeplay) {
            for (int32_t id : area.mSnowMasses)
                if (EGenericObject* mass = DisasterObject(id))
                    freeplay->AddDestructionMarker(new EFPDestructionMarkerHideObject(mass));
            if (EVirtualObject* block = DisasterVirtualObject(area.mBlockObject))
                freeplay->AddDestructionMarker(new EFPDestructionMarkerFreeArea(block));
            if (!success)
                for (int32_t id : area.mBuried)
                    if (EPerson* person = DisasterPerson(id); person && person->mLifeState == EPerson::kDead)
                        freeplay->AddDestructionMarker(new EFPDestructionMarkerKilledPerson(person));
        }
        // Emptied even without a running freeplay, otherwise the victims of this run would be
        // treated as those of the next.
        area.mBuried.clear();
    }
    mTriggeredAreas.clear();
    mCurrentArea = -1;
}

// The default is a single avalanche; -1 in NumOfAvalanches makes Start trigger every area of the
// map or none.
bool EFPAvalancheMP::LoadParameters(const BLXmlElement* element, bool reset) {
    const bool base = LoadBaseParameters(element, reset);
    if (reset) mNumOfAvalanches = 1;
    const bool count = ReadIntValue(element, "NumOfAvalanches", mNumOfAvalanches);
    return base && count;
}

int32_t EFPAvalancheMP::GetScore() {
    return DisasterScore(*this);
}

namespace fpcommon {

// Connects rows of the event table with the functions that create the events. The rows are found
// by name, so a string here must match the table exactly. The blackout registers itself through
// its own function.
void RegisterDisasterEvents() {
    fpevents::SetFactory(fpevents::FindRow(u"EFPSmog"), &fpevents::MakeEvent<EFPSmog>);
    fpevents::SetFactory(fpevents::FindRow(u"EFPFreezingRain"), &fpevents::MakeEvent<EFPFreezingRain>);
    fpevents::SetFactory(fpevents::FindRow(u"EFPHydrantDamagedIcing"),
                         &fpevents::MakeEvent<EFPHydrantDamagedIcing>);
    fpevents::SetFactory(fpevents::FindRow(u"EFPMeteorShower"), &fpevents::MakeEvent<EFPMeteorShower>);
    fpevents::SetFactory(fpevents::FindRow(u"EFPForestFireMP"), &fpevents::MakeEvent<EFPForestFireMP>);
    fpevents::SetFactory(fpevents::FindRow(u"EFPAvalancheMP"), &fpevents::MakeEvent<EFPAvalancheMP>);
    RegisterBlackoutEvent();
}

} // namespace fpcommon
