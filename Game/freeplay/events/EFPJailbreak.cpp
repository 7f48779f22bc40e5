/*
 * Stages two freeplay crimes, a jailbreak and a plunder, from persons whom the scene holds under a
 * fixed name. Prepare hides those persons and keeps their ids; Start draws from the ids, adds new
 * persons and hands observers to the running freeplay; Update decides when the event ends. The
 * jailbreak checks its prisoners itself in each update, against a clock. The plunder also recruits
 * bystanders, and ends when the freeplay counts nobody under its sequence number. Persons and the
 * truck are kept as ids and looked up at each use.
 */
#include "Game/freeplay/events/EFPJailbreak.h"

#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPEventTable.h"
#include "Game/freeplay/events/FPEventCommon.h"
#include "Game/freeplay/observers/EFPGangObservers.h"
#include "Game/freeplay/observers/EFPObserverIncidents.h"
#include "Game/objects/EActionList.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/scene/scene.h"
#include "Game/shapes/path.h"
#include "Game/state/Game.h"
#include "Game/state/GameState.h"
#include "Game/state/SessionType.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/os/random.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kJailTemplateDraws = 20;
// Counts only failed picks, so finding a recruit uses up none of the allowance.
constexpr int kJailCrowdFailures = 30;

float JailStepTime() {
    const Game* game = Game::Current();
    return game ? game->GetStepTime() : 0.05f;
}

int32_t JailScore(const EFPEvent& event) {
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    return freeplay ? freeplay->GetEventScore(event.GetClassName()) : 0;
}

// Takes an id instead of a pointer because a person can leave the scene between two updates. A
// negative id or an absent scene gives null.
EPerson* JailPerson(int32_t id) {
    EScene* scene = GetScene();
    return scene && id >= 0 ? Actor::AsPerson(scene->FindPerson(id)) : nullptr;
}

// Hiding parks a person out of the way: a hidden template stands where it was hidden.
VisVector_cl JailTemplatePosition(const EPerson* person) {
    return person->mHidden ? person->mPositionBeforeHide : person->mPosition;
}

// A person is carried off once it sits in a vehicle or a vehicle transports it.
bool JailHasCarrier(const EPerson* person) {
    return person->mInVehicle || person->mTransportVehicleId >= 0;
}

// The persons of that name: flagged, hidden and listed.
void JailCollectTemplates(const char16_t* name, std::vector<int32_t>& templates) {
    EScene* scene = GetScene();
    if (!scene) return;
    for (auto& node : scene->mPersons) {
        EPerson* person = Actor::AsPerson(node.GetValue());
        if (!person || !(person->GetName() == name)) continue;
        person->AddFlags(EGenericObject::kFlagHidden);
        person->Hide();
        templates.push_back(person->GetID());
    }
}

// min + rand() % (max - min + 1); bounds the wrong way round give the minimum.
int32_t JailDrawCount(int32_t minimum, int32_t maximum) {
    // With 5 and 10 the span is 6, so a random 17 gives 5 + 17 % 6 = 10. The guard also keeps the
    // divisor from being zero, which bounds of 2 and 1 would make it.
    if (maximum <= minimum) return minimum;
    return minimum + os::rand() % (maximum - minimum + 1);
}

} // namespace

// --- Jailbreak -------------------------------------------------------------------------------

EFPJailbreak::EFPJailbreak() : EFPEvent(BLWString(u"EFPJailbreak")) {
    mDisplayName = u"ID_FREEPLAY_EVENT_JAILBREAK";
}

bool EFPJailbreak::SerializeTo(EArchive& archive) {
    if (!EFPEvent::SerializeTo(archive)) return false;
    archive.Write(mMinCountPrisoner);
    archive.Write(mMaxCountPrisoner);
    archive.Write(mMaxCountArmedPrisoner);
    archive.Write(mDroneRadiusMeter);
    archive.Write(mPrisonerCount);
    archive.Write(mTimeToFail);
    archive.Write(mTimePassed);
    fpcommon::WriteIdList(archive, mTemplates);
    fpcommon::WriteIdList(archive, mPrisoners);
    archive.Write(mMapType);
    return true;
}

// Reads into locals and assigns them only after the last check, so damaged data leaves this
// class's own fields as they were. The order of the reads must match SerializeTo, since the values
// are written without names.
bool EFPJailbreak::SerializeFrom(EArchive& archive) {
    if (!EFPEvent::SerializeFrom(archive)) return false;
    int32_t minimum = 0, maximum = 0, armed = 0, count = 0, mapType = 1;
    float drone = 0.0f, timeToFail = 0.0f, passed = 0.0f;
    archive.Read(minimum);
    archive.Read(maximum);
    archive.Read(armed);
    archive.Read(drone);
    archive.Read(count);
    archive.Read(timeToFail);
    archive.Read(passed);
    if (archive.IsDamaged()) return false;
    std::vector<int32_t> templates, prisoners;
    if (!fpcommon::ReadIdList(archive, templates) || !fpcommon::ReadIdList(archive, prisoners)) return false;
    archive.Read(mapType);
    if (archive.IsDamaged()) return false;
    mMinCountPrisoner = minimum;
    mMaxCountPrisoner = maximum;
    mMaxCountArmedPrisoner = armed;
    mDroneRadiusMeter = drone;
    mPrisonerCount = count;
    mTimeToFail = timeToFail;
    mTimePassed = passed;
    mTemplates = std::move(templates);
    mPrisoners = std::move(prisoners);
    mMapType = mapType;
    return true;
}

void EFPJailbreak::Prepare() {
    EFPEvent::Prepare();
    JailCollectTemplates(u"prisoner", mTemplates);
}

float EFPJailbreak::GetFrequency() {
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    return freeplay ? mAverageFrequency * freeplay->GetTimeOfDayFactor(GetClassName()) : mAverageFrequency;
}

bool EFPJailbreak::LoadParameters(const BLXmlElement* element, bool reset) {
    const bool base = LoadBaseParameters(element, reset);
    if (reset) {
        mMinCountPrisoner = 2;
        mMaxCountPrisoner = 2;
        mDroneRadiusMeter = 5.0f;
        mTimeToFail = 600.0f;
        mMapType = 1;
    }
    // Every value is read before the results are combined. Chaining the calls with && would stop
    // at the first failure and leave the later values unread.
    const bool minimum = ReadIntValue(element, "MinCountPrisoner", mMinCountPrisoner);
    const bool maximum = ReadIntValue(element, "MaxCountPrisoner", mMaxCountPrisoner);
    const bool drone = fpcommon::ReadMetreValue(element, "droneRadiusMeter", mDroneRadiusMeter);
    const bool armed = ReadIntValue(element, "maxCountArmedPrisoner", mMaxCountArmedPrisoner);
    const bool time = ReadFloatValue(element, "timeToFail", mTimeToFail);
    const bool mapType = ReadIntValue(element, "MapType", mMapType);
    return base && minimum && maximum && drone && armed && time && mapType;
}

int32_t EFPJailbreak::GetScore() {
    return JailScore(*this);
}

int EFPJailbreak::Start(VisVector_cl& position, EGenericObject*& /*focus*/, bool /*overLimit*/) {
    EScene* scene = GetScene();
    if (!scene) return 0;
    mPrisoners.clear();
    mArmedLeft = mMaxCountArmedPrisoner;
    mPrisonerCount = JailDrawCount(mMinCountPrisoner, mMaxCountPrisoner);
    // Draws without repeats by erasing each pick from a copy, so mTemplates stays whole for
    // another start. With four ids a random 10 takes index 2, and the next draw is taken modulo 3.
    std::vector<int32_t> pool = mTemplates, drawn;
    while (int32_t(drawn.size()) < mPrisonerCount && !pool.empty()) {
        const size_t pick = size_t(os::rand()) % pool.size();
        drawn.push_back(pool[pick]);
        pool.erase(pool.begin() + long(pick));
    }
    // All or nothing: too few templates end the start here, before any person has been added to
    // the scene.
    if (int32_t(drawn.size()) < mPrisonerCount) return 0;
    const bool multiplayer = IsMultiplayerType(GameState::GetGameType());
    EFreeplay* freeplay = EFreeplay::GetRunning();
    for (int32_t id : drawn) {
        EPerson* pattern = JailPerson(id);
        if (!pattern || !pattern->mPrototype) continue;
        // Overwritten in each round, so the caller ends up with the place of the last prisoner
        // staged.
        position = JailTemplatePosition(pattern);
        auto* prisoner = Actor::AsPerson(scene->AddActor(new EPerson(pattern->mPrototype, false), false));
        if (!prisoner) continue;
        // Placed before being hidden, since hiding parks a person away from its real place.
        prisoner->SetTransform(position, pattern->mRotation);
        prisoner->Hide();
        prisoner->SetRole(EPerson::kRoleGangster, false);
        // Value 1 is the one that uses up the armed quota. Single player gives it by a coin toss
        // while the quota lasts: with a quota of 1, the first even draw takes it and all later
        // prisoners get 5. In multiplayer each prisoner gets 1 and the quota is not touched.
        int32_t behaviour = 5;
        if (multiplayer) {
            behaviour = 1;
        } else if (mArmedLeft > 0 && os::rand() % 2 == 0) {
            behaviour = 1;
            --mArmedLeft;
        }
        prisoner->SetBehaviour(behaviour);
        mPrisoners.push_back(prisoner->GetID());
        if (freeplay) freeplay->AddObserver(new EFPObserverJailbreak(prisoner));
    }
    if (multiplayer) {
        mDisplayName = u"ID_MP_EVENT_JAILBREAK";
        mSupervisorStart = u"ID_SUPERV_EVENT_84";
    } else {
        mSupervisorStart = u"ID_SUPERV_EVENT_48";
    }
    // Comes last because map type 2 overrides the text of both game types.
    if (mMapType == 2) mSupervisorStart = u"ID_SUPERV_EVENT_103";
    mTimePassed = 0.0f;
    SetRunning();
    return 2;
}

// Success is tested before the clock, so a last prisoner loaded in the very step in which time
// runs out still counts as success.
void EFPJailbreak::Update() {
    if (!IsRunning()) return;
    // Prisoners who no longer exist are passed over: with one gone and two in vehicles the result
    // is success. With none left anyExists stays false, which is success too.
    bool anyExists = false, allCarried = true;
    for (int32_t id : mPrisoners)
        if (EPerson* prisoner = JailPerson(id)) {
            anyExists = true;
            if (!JailHasCarrier(prisoner)) allCarried = false;
        }
    if (mPrisonerCount < 1 || !anyExists || allCarried) {
        Finish(true, true);
        return;
    }
    mTimePassed += JailStepTime();
    if (mTimePassed < mTimeToFail) return;
    for (int32_t id : mPrisoners) {
        EPerson* prisoner = JailPerson(id);
        // Only those free to run go on; prisoners who are carried, held or injured stay as they
        // are.
        if (!prisoner || JailHasCarrier(prisoner) || prisoner->mHolderId != -1 ||
            prisoner->mLifeState >= EPerson::kInjured)
            continue;
        if (prisoner->mHidden) prisoner->Show();
        if (prisoner->mPath) continue;
        // If no path is found the name becomes empty, and the prisoner is set fleeing all the
        // same.
        EPath* path = FindNearestPath("escapepath", prisoner->mPosition, true);
        prisoner->mEscapePathName = path ? path->GetName() : BLWString();
        prisoner->SetFleeing(true, true, true);
    }
    Finish(false, true);
}

void EFPJailbreak::CollectActors(std::vector<int32_t>& ids) const {
    for (size_t i = 0; i < mPrisoners.size() && i < 10; ++i) ids.push_back(mPrisoners[i]);
}

// --- Plunder --------------------------------------------------------------------------------

EFPPlunder::EFPPlunder() : EFPEvent(BLWString(u"EFPPlunder")) {
    mDisplayName = u"ID_FREEPLAY_EVENT_PLUNDER";
}

bool EFPPlunder::SerializeTo(EArchive& archive) {
    if (!EFPEvent::SerializeTo(archive)) return false;
    archive.Write(mTruckId);
    archive.Write(mMinCountPlunderer);
    archive.Write(mMaxCountPlunderer);
    fpcommon::WriteIdList(archive, mTemplates);
    fpcommon::WriteIdList(archive, {});
    archive.Write(mMapType);
    return true;
}

bool EFPPlunder::SerializeFrom(EArchive& archive) {
    if (!EFPEvent::SerializeFrom(archive)) return false;
    int32_t truck = -1, minimum = 0, maximum = 0, mapType = 1;
    archive.Read(truck);
    archive.Read(minimum);
    archive.Read(maximum);
    if (archive.IsDamaged()) return false;
    std::vector<int32_t> templates, discarded;
    // The second list has to be read although its ids are dropped, because the map type follows it
    // in the stream.
    if (!fpcommon::ReadIdList(archive, templates) || !fpcommon::ReadIdList(archive, discarded)) return false;
    archive.Read(mapType);
    if (archive.IsDamaged()) return false;
    mTruckId = truck;
    mMinCountPlunderer = minimum;
    mMaxCountPlunderer = maximum;
    mTemplates = std::move(templates);
    mMapType = mapType;
    return true;
}

void EFPPlunder::Prepare() {
    EFPEvent::Prepare();
    mTruckId = -1;
    JailCollectTemplates(u"plunderer", mTemplates);
}

bool EFPPlunder::LoadParameters(const BLXmlElement* element, bool reset) {
    const bool base = LoadBaseParameters(element, reset);
    if (reset) {
        mMinCountPlunderer = 5;
        mMaxCountPlunderer = 10;
        mMapType = 1;
    }
    const bool minimum = ReadIntValue(element, "minCountPlunderer", mMinCountPlunderer);
    const bool maximum = ReadIntValue(element, "maxCountPlunderer", mMaxCountPlunderer);
    const bool mapType = ReadIntValue(element, "MapType", mMapType);
    if (mapType && mMapType == 2) mSupervisorStart = u"ID_SUPERV_EVENT_104";
    return base && minimum && maximum && mapType;
}

int32_t EFPPlunder::GetScore() {
    return JailScore(*this);
}

// Walks all persons of the scene and lets the picker decide at each suitable one whether it
// replaces the choice so far, so no list of candidates is built. Two calls may return the same
// person.
int32_t EFPPlunder::FindCivilianNear(const VisVector_cl& point) {
    EScene* scene = GetScene();
    if (!scene) return -1;
    EPerson* chosen = nullptr;
    fpcommon::CandidatePicker picker;
    for (auto& node : scene->mPersons) {
        EPerson* person = Actor::AsPerson(node.GetValue());
        if (!person || !IsCivilianPrototype(person) || person->mLifeState > EPerson::kHealthy) continue;
        const int32_t role = person->GetRoleType();
        if (person->CanDive() || role == EPerson::kRoleAnimal || role == EPerson::kRoleDrowning) continue;
        if (person->mHolderId != -1 || JailHasCarrier(person) || person->mHidden) continue;
        const VisVector_cl& at = person->mPosition;
        if (std::hypot(at.x - point.x, at.y - point.y, at.z - point.z) > kCrowdReach) continue;
        if (picker.Offer()) chosen = person;
    }
    return chosen ? chosen->GetID() : -1;
}

// Finds the place and the crowd first, then adds truck and plunderer. Returns 1 and, unlike the
// jailbreak, does not mark the event as running here.
int EFPPlunder::Start(VisVector_cl& position, EGenericObject*& focus, bool /*overLimit*/) {
    EScene* scene = GetScene();
    EFreeplay* freeplay = EFreeplay::GetRunning();
    if (!scene) return 0;
    // Taken once and kept: a start that fails after this point uses the same number when tried
    // again.
    if (mSequenceNumber == -1 && freeplay) mSequenceNumber = freeplay->TakeEventNumber();
    const int32_t wanted = JailDrawCount(mMinCountPlunderer, mMaxCountPlunderer);
    // RemoveObserver hands over one observer at a time, to be deleted here. This comes before the
    // templates are checked, so old observers go even if the start fails.
    if (freeplay)
        while (freeplay->HasObserver(EFPObserverPlunder::kTypeId))
            delete freeplay->RemoveObserver(EFPObserverPlunder::kTypeId);
    if (mTemplates.empty()) return 0;
    EPerson* pattern = nullptr;
    std::vector<int32_t> crowd;
    for (int attempt = 0; attempt < kJailTemplateDraws; ++attempt) {
        EPerson* candidate = JailPerson(mTemplates[size_t(os::rand()) % mTemplates.size()]);
        if (!candidate) continue;
        const VisVector_cl at = JailTemplatePosition(candidate);
        if (!IsPositionUsable(at, false)) continue;
        pattern = candidate;
        // Each round either adds a person or uses up one of the 30 failures, so the loop ends. A
        // repeated pick is a failure too: with four suitable civilians and five wanted, the crowd
        // stops at four and the failures run out.
        for (int failures = 0; int32_t(crowd.size()) < wanted && failures < kJailCrowdFailures;) {
            const int32_t id = FindCivilianNear(at);
            if (id < 0 || !JailPerson(id) || std::find(crowd.begin(), crowd.end(), id) != crowd.end())
                ++failures;
            else
                crowd.push_back(id);
        }
        // The first usable template settles the place; if the crowd around it is too small, no
        // other template is tried.
        break;
    }
    if (!pattern || int32_t(crowd.size()) < wanted) return 0;
    EPrototypeManager* prototypes = GetPrototypeManager();
    EPrototype* prototype =
        prototypes ? prototypes->GetPrototype(BLWString(fpcommon::kPlunderTruck)) : nullptr;
    if (!prototype) return 0;
    auto* truck = Actor::AsVehicle(scene->AddActor(new EVehicle(prototype, false), false));
    if (!truck) return 0;
    truck->SetPlacementMode(prototype->mPlacement);
    mTruckId = truck->GetID();
    EGenericObject* plunderer = fpcommon::CreateObjectCopy(pattern);
    auto* path = dynamic_cast<EPath*>(scene->FindPathByName(BLWString(u"ventilationpath")));
    // The truck is already in the scene, and perhaps the plunderer too, so giving up here means
    // removing what was made and forgetting the truck's id.
    if (!path || !plunderer) {
        if (plunderer) scene->RemoveActor(plunderer);
        scene->RemoveActor(truck);
        mTruckId = -1;
        return 0;
    }
    truck->SetPositionVector(path->GetStartPoint());
    truck->SetPath(path, true, 0.0f, false);
    // Comes before mPosition is used below, since the real place of a hidden person is in
    // mPositionBeforeHide.
    plunderer->Show();
    // The sequence number ties the group together: plunderer and crowd carry it, the observer
    // receives it, and Update asks for the count under it.
    plunderer->mSavedInts[0] = mSequenceNumber;
    for (int32_t id : crowd) {
        // There is no null test because an id enters the crowd only after JailPerson has found it,
        // and nobody of the crowd is removed in between.
        EPerson* person = JailPerson(id);
        person->mSavedInts[0] = mSequenceNumber;
        person->SetPath(nullptr, true, 0.0f, false);
        // The walk to the spot interrupts what the person was doing, and the move to the plunderer
        // himself is queued behind it, so the order of the two calls matters.
        person->MoveToPosition(kPushInterrupt, plunderer->mPosition, false);
        person->MoveToObject(kPushAppend, plunderer, 36, 1.0f, 50.0f, 200.0f);
    }
    position = plunderer->mPosition;
    focus = plunderer;
    if (freeplay)
        freeplay->AddObserver(new EFPObserverPlunder(plunderer->GetID(), crowd, mTruckId, mSequenceNumber));
    return 1;
}

void EFPPlunder::Update() {
    EFreeplay* freeplay = EFreeplay::GetRunning();
    // Start does not set this state, so updates pass through here until the event is marked as
    // running.
    if (!IsRunning()) {
        // The truck gone before the plunderers showed: nothing was ever under way.
        if (mHiddenWorthCounts && freeplay && !freeplay->HasObserver(EFPObserverPlunder::kTypeId))
            DropQuietStart();
        return;
    }
    if (!freeplay || freeplay->CountTaggedPersons(mSequenceNumber) > 0) return;
    EScene* scene = GetScene();
    // The truck may have left the scene by now; the event then ends without this step.
    if (EVehicle* truck = scene && mTruckId >= 0 ? Actor::AsVehicle(scene->FindVehicle(mTruckId)) : nullptr) {
        truck->PlayAnimCloseDoor(1, 0.3f, nullptr);
        truck->EnablePhysics();
        truck->SetPhysicsDriven(false);
    }
    Finish(true, true);
}

namespace fpcommon {

void RegisterJailbreakAndPlunder() {
    // These texts are the class names that the constructors pass on, so a renamed event needs both
    // places changed.
    fpevents::SetFactory(fpevents::FindRow(u"EFPJailbreak"), &fpevents::MakeEvent<EFPJailbreak>);
    fpevents::SetFactory(fpevents::FindRow(u"EFPPlunder"), &fpevents::MakeEvent<EFPPlunder>);
}

} // namespace fpcommon
