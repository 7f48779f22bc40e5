/*
 * Runs three incidents that spread contamination and are judged by polling. The cloud and the
 * cadaver events gather their paths or hidden template persons in Prepare, while the flu looks for
 * its victims only in Start. Each Start puts the event's sequence number into mSavedInts[0] of
 * what it creates or infects and adds an observer. Each Update asks the running freeplay for
 * counts under that number and finishes the event as won or lost, so anything without the number
 * is not counted.
 */
#include "Game/freeplay/events/EFPContaminationEvents.h"

#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPEventTable.h"
#include "Game/freeplay/events/FPEventCommon.h"
#include "Game/freeplay/observers/EFPContaminationObservers.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scene.h"
#include "Game/shapes/path.h"
#include "Game/state/Game.h"
#include "Game/state/GameState.h"
#include "platform/engine/vcontext.h"
#include "platform/os/random.h"

#include <cmath>

namespace {

constexpr int32_t kContaminationCloudObserver = 27;
constexpr int32_t kContaminationCloudTerrain = 8;
constexpr int32_t kContaminationCarcassFlag = 0x20;
constexpr int32_t kContaminationHiddenFlag = 0x2000;
constexpr int32_t kContaminationChemical = 1;

int32_t ContaminationEventsScore(const EFPEvent& event) {
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    return freeplay ? freeplay->GetEventScore(event.GetClassName()) : 0;
}

EPerson* ContaminationEventsPerson(int32_t id) {
    EScene* scene = GetScene();
    return scene && id >= 0 ? Actor::AsPerson(scene->FindPerson(id)) : nullptr;
}

// A missing person counts as blocked, so callers need no null test of their own. The place tested
// is the one the template will be copied to, not the spot where it is parked while hidden.
bool ContaminationEventsBlocked(EFPEvent& event, EPerson* person) {
    if (!person) return true;
    const VisVector_cl at = fpcommon::GetTemplatePosition(person);
    return !event.IsPositionUsable(at, false) ||
           ERouteFinder::Get().HasCollision(person, at, person->mRotation, 0, 0.0f);
}

} // namespace

namespace fpcommon {

// Only x and y are compared, each with a tolerance of 0.01, and both must match for the object to
// count as parked. An object that was never hidden therefore yields its plain position.
VisVector_cl GetTemplatePosition(const EGenericObject* object) {
    const bool parked = std::fabs(object->mPosition.x - kUnsetPosition.x) <= 0.01f &&
                        std::fabs(object->mPosition.y - kUnsetPosition.y) <= 0.01f;
    return parked ? object->mPositionBeforeHide : object->mPosition;
}

// With a prefix length of 7, "cadaver12b" gives 12, "cadaver7" gives 7, "cadaver123" gives 12 and
// "cadaver-3" gives -3. A name shorter than the prefix gives 0, the same as one without digits.
// The third array element stays 0 and stops the scan after two blanks.
int32_t ReadTwoCharacterNumber(const BLWString& name, int prefixLength) {
    const char16_t* text = name.GetText();
    if (!text || name.GetLength() < prefixLength) return 0;
    char16_t digits[3] = {0, 0, 0};
    for (int i = 0; i < 2 && prefixLength + i < name.GetLength(); ++i) digits[i] = text[prefixLength + i];
    int i = 0;
    while (digits[i] == u' ' || digits[i] == u'\t') ++i;
    bool negative = false;
    if (digits[i] == u'-' || digits[i] == u'+') negative = digits[i++] == u'-';
    int32_t value = 0;
    for (; i < 2 && digits[i] >= u'0' && digits[i] <= u'9'; ++i) value = value * 10 + (digits[i] - u'0');
    return negative ? -value : value;
}

} // namespace fpcommon

// --- Radioactive cloud ---------------------------------------------------------------------

EFPRadioactiveCloud::EFPRadioactiveCloud() : EFPEvent(BLWString(u"EFPRadioactiveCloud")) {
    mDisplayName = u"ID_FREEPLAYGILDRA_EVENT_RADIOACTIVE_CLOUD";
}

bool EFPRadioactiveCloud::SerializeTo(EArchive& archive) {
    if (!EFPEvent::SerializeTo(archive)) return false;
    archive.Write(mPathId);
    archive.Write(mCloudId);
    archive.Write(mContaminationRadius);
    fpcommon::WriteIdList(archive, mPaths);
    archive.Write(mMapType);
    return true;
}

bool EFPRadioactiveCloud::SerializeFrom(EArchive& archive) {
    if (!EFPEvent::SerializeFrom(archive)) return false;
    int32_t path = -1, cloud = -1, mapType = 1;
    float radius = 0.0f;
    archive.Read(path);
    archive.Read(cloud);
    archive.Read(radius);
    if (archive.IsDamaged()) return false;
    std::vector<int32_t> ids;
    if (!fpcommon::ReadIdList(archive, ids)) return false;
    archive.Read(mapType);
    if (archive.IsDamaged()) return false;
    mPathId = path;
    mCloudId = cloud;
    mContaminationRadius = radius;
    // Paths the scene does not know are dropped, so the scene's paths must be loaded before this
    // event. Without a scene the list ends up empty.
    mPaths.clear();
    EScene* scene = GetScene();
    for (int32_t id : ids)
        if (scene && scene->FindPath(id)) mPaths.push_back(id);
    mMapType = mapType;
    return true;
}

void EFPRadioactiveCloud::Prepare() {
    EFPEvent::Prepare();
    mPaths.clear();
    EScene* scene = GetScene();
    if (!scene) return;
    for (auto* n = scene->mPaths.First(); n; n = scene->mPaths.Next(n))
        if (Actor* path = n->GetValue(); path && path->GetNarrowName().StartsWith("radioactive"))
            mPaths.push_back(path->GetID());
}

// A path id of 0 or more means a cloud is still under way, and Update sets it back to -1 at the
// end. Both ids are stored only once the cloud exists, so a start that fails earlier can be tried
// again.
int EFPRadioactiveCloud::Start(VisVector_cl& position, EGenericObject*& focus, bool /*overLimit*/) {
    if (mPathId >= 0 || mPaths.empty()) return 0;
    EScene* scene = GetScene();
    if (!scene) return 0;
    EPath* path = nullptr;
    // Chooses evenly in one pass: the k-th offer is taken with a chance of 1 in k and replaces the
    // one before. With three paths the first survives with 1 x 1/2 x 2/3 = 1/3, like the others.
    // An id without a path is not offered and does not shift the odds.
    fpcommon::CandidatePicker picker;
    for (int32_t id : mPaths)
        if (auto* candidate = dynamic_cast<EPath*>(scene->FindPath(id)); candidate && picker.Offer())
            path = candidate;
    if (!path) return 0;
    EPrototypeManager* prototypes = GetPrototypeManager();
    EPrototype* prototype = prototypes ? prototypes->GetPrototype(BLWString(kCloudPrototype)) : nullptr;
    auto* cloud =
        prototype ? dynamic_cast<EGenericObject*>(scene->AddObjectFromPrototype(prototype, -1)) : nullptr;
    if (!cloud) return 0;
    mPathId = path->GetID();
    mCloudId = cloud->GetID();
    cloud->SetContaminationSource(mMapType == 2 ? 2 : 0, mContaminationRadius, -1);
    cloud->SetPositionVector(path->GetStartPoint());
    cloud->SetPath(path, true, 0.0f, false);
    cloud->mTerrainClass = kContaminationCloudTerrain;
    SetRunning();
    cloud->mSavedInts[0] = mSequenceNumber;
    position = path->GetPointAt(2);
    // A path of one point builds no lane: its only point is the one announced.
    if (path->mPoints.GetPointCount() == 1) position = path->mPoints.GetPoint(0)->GetPosition();
    focus = cloud;
    if (EFreeplay* freeplay = EFreeplay::GetRunning())
        freeplay->AddObserver(new EFPObserverRadioactiveCloud(mCloudId));
    return 2;
}

// The event stays open while the cloud exists or a tagged person is left; once both are gone it is
// won. If somebody has died in the meantime, a countdown delays the loss. A negative countdown
// means not started: the first pass sets it to 0.9 times mWaitMin, so 10 becomes 9, later passes
// wait while it is above 0, and the loss comes at exactly 0. Whatever lowers the countdown must
// stop at 0, because a value below it would start the wait again.
void EFPRadioactiveCloud::Update() {
    if (!IsRunning()) return;
    EFreeplay* freeplay = EFreeplay::GetRunning();
    EScene* scene = GetScene();
    const bool cloudThere = scene && mCloudId >= 0 && scene->FindObject(mCloudId);
    bool success = false;
    if (cloudThere || (freeplay && freeplay->CountTaggedPersons(mSequenceNumber) > 0)) {
        if (!freeplay || freeplay->CountDeadPersons(mSequenceNumber) < 1) return;
        if (mDeathCountdown < 0.0f) {
            mDeathCountdown = 0.9f * freeplay->mCleanup.mWaitMin;
            return;
        }
        if (mDeathCountdown > 0.0f) return;
        // RemoveObserver hands the observer over to the caller, which must delete it. Deleting
        // null does nothing, so an observer that is already gone needs no test.
        delete freeplay->RemoveObserver(kContaminationCloudObserver);
        freeplay->RemoveTaggedPersons(mSequenceNumber);
    } else {
        if (freeplay) delete freeplay->RemoveObserver(kContaminationCloudObserver);
        success = true;
    }
    mPathId = mCloudId = -1;
    Finish(success, true);
}

bool EFPRadioactiveCloud::LoadParameters(const BLXmlElement* element, bool reset) {
    const bool base = LoadBaseParameters(element, reset);
    if (reset) {
        // Defaults are in world units, while the file's value is converted from metres. By the 500
        // units for 10 m at kDefaultContamRange, 1000 is 20 m.
        mContaminationRadius = 1000.0f;
        mMapType = 1;
    }
    const bool radius = fpcommon::ReadMetreValue(element, "ContaminationRadius", mContaminationRadius);
    const bool mapType = ReadIntValue(element, "MapType", mMapType);
    if (mapType && mMapType == 2) {
        mDisplayName = u"ID_FREEPLAY_EVENT_RADIOACTIVE_CLOUD_MAP_DRILL";
        mSupervisorStart = u"ID_SUPERV_EVENT_105";
    } else if (mapType && mMapType == 3) {
        mDisplayName = u"ID_FREEPLAY_EVENT_RADIOACTIVE_CLOUD_MAP_OBSERVATORIUM";
        mSupervisorStart = u"ID_SUPERV_EVENT_120";
    }
    return base && radius && mapType;
}

int32_t EFPRadioactiveCloud::GetScore() {
    return ContaminationEventsScore(*this);
}

// No running test is needed, as the id is -1 until Start has made a cloud and again after Update
// has ended the event.
void EFPRadioactiveCloud::CollectActors(std::vector<int32_t>& ids) const {
    if (mCloudId >= 0) ids.push_back(mCloudId);
}

// --- Flu epidemic --------------------------------------------------------------------------

EFPFluEpidemic::EFPFluEpidemic() : EFPEvent(BLWString(u"EFPFluEpidemic")) {
    mDisplayName = u"ID_FREEPLAY_EVENT_FLUEPIDEMIC";
}

bool EFPFluEpidemic::SerializeTo(EArchive& archive) {
    if (!EFPEvent::SerializeTo(archive)) return false;
    archive.Write(mNumPersonsInfectedOnStart);
    archive.Write(mInfectionRadius);
    archive.Write(mInfectionChance);
    archive.Write(mLifeDrain);
    return true;
}

bool EFPFluEpidemic::SerializeFrom(EArchive& archive) {
    if (!EFPEvent::SerializeFrom(archive)) return false;
    int32_t count = 0, chance = 0;
    float radius = 0.0f, drain = 0.0f;
    archive.Read(count);
    archive.Read(radius);
    archive.Read(chance);
    archive.Read(drain);
    if (archive.IsDamaged()) return false;
    mNumPersonsInfectedOnStart = count;
    mInfectionRadius = radius;
    mInfectionChance = chance;
    mLifeDrain = drain;
    return true;
}

// Null is refused first, so Start can pass the result of AsPerson straight in. The place is tested
// last, after the checks on the person alone.
bool EFPFluEpidemic::IsInfectionCandidate(const EPerson* person) {
    if (!person || person->mLifeState > EPerson::kHealthy || person->IsContaminated()) return false;
    if (person->GetContainingHouse() || person->CanDive()) return false;
    const int32_t role = person->GetRoleType();
    if (role == EPerson::kRoleSquad || role == EPerson::kRoleDrowning || role == EPerson::kRoleAnimal)
        return false;
    if (person->mHolderId != -1 || person->mInVehicle || person->mHidden) return false;
    // Persons the map maker named play their own part.
    if (!person->GetName().IsEmpty() && person->GetName() != u"Unnamed") return false;
    return IsPositionUsable(person->mPosition, false);
}

int EFPFluEpidemic::Start(VisVector_cl& position, EGenericObject*& /*focus*/, bool /*overLimit*/) {
    EFreeplay* freeplay = EFreeplay::GetRunning();
    EScene* scene = GetScene();
    if (!freeplay || !scene) return 0;
    if (mSequenceNumber < 0) mSequenceNumber = freeplay->TakeEventNumber();
    // A random selection of the passers-by: the k-th one joins when rand() % k is 0.
    std::vector<int32_t> candidates;
    // The picker thins the list heavily: the first passer-by joins for certain, the second with 1
    // in 2, the third with 1 in 3. Four passers-by give about 1 + 0.5 + 0.33 + 0.25 = 2.08
    // candidates on average, and an average of 5 takes about 83 of them.
    fpcommon::CandidatePicker picker;
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
        const EPerson* person = Actor::AsPerson(n->GetValue());
        if (IsInfectionCandidate(person) && picker.Offer()) candidates.push_back(person->GetID());
    }
    // There must be more candidates than persons to infect: for 4, a list of 4 is refused and one
    // of 5 is enough. Nobody has been infected yet at this point, so a refusal changes no person.
    if (mNumPersonsInfectedOnStart >= int32_t(candidates.size())) return 0;
    int32_t infected = 0;
    VisVector_cl last = position;
    // Draws with repetition and skips those already infected. The spare candidate demanded above
    // means a clean one is left for each draw, provided Contaminate marks the person at once. The
    // place announced is that of the last person infected.
    while (infected < mNumPersonsInfectedOnStart) {
        EPerson* person = ContaminationEventsPerson(candidates[size_t(os::rand()) % candidates.size()]);
        if (!person) return 0;
        if (person->IsContaminated()) continue; // drawn before
        person->Contaminate(2);
        person->mSavedInts[0] = mSequenceNumber;
        freeplay->AddObserver(
            new EFPObserverFlu(mSequenceNumber, person->GetID(), mInfectionRadius, mInfectionChance));
        last = person->mPosition;
        ++infected;
    }
    position = last;
    SetRunning();
    return 2;
}

// Deaths are tested first, so a death loses even if everybody else is already well. Persons who
// are clean but still hurt keep the event open, and it can still be lost through them.
void EFPFluEpidemic::Update() {
    if (!IsRunning()) return;
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    if (!freeplay) return;
    if (freeplay->CountDeadPersons(mSequenceNumber) > 0) {
        Finish(false, true);
        return;
    }
    if (freeplay->CountContaminatedPersons(mSequenceNumber) > 0) return;
    if (freeplay->CountHurtPersons(mSequenceNumber) == 0) Finish(true, true);
}

bool EFPFluEpidemic::LoadParameters(const BLXmlElement* element, bool reset) {
    const bool base = LoadBaseParameters(element, reset);
    if (reset) {
        mNumPersonsInfectedOnStart = 4;
        mInfectionRadius = 250.0f;
        mInfectionChance = 30;
        mLifeDrain = 0.0f;
    }
    const bool count = ReadIntValue(element, "NumPersonsInfectedOnStart", mNumPersonsInfectedOnStart);
    const bool radius = fpcommon::ReadMetreValue(element, "InfectionRadius", mInfectionRadius);
    const bool chance = ReadIntValue(element, "InfectionChance", mInfectionChance);
    const bool drain = ReadFloatValue(element, "LifeDrain", mLifeDrain);
    return base && count && radius && chance && drain;
}

int32_t EFPFluEpidemic::GetScore() {
    return ContaminationEventsScore(*this);
}

// --- Animal cadaver ------------------------------------------------------------------------

EFPAnimalCadaver::EFPAnimalCadaver() : EFPEvent(BLWString(u"EFPAnimalCadaver")) {
    mDisplayName = u"ID_FREEPLAY_EVENT_ANIMALCADAVER";
}

bool EFPAnimalCadaver::SerializeTo(EArchive& archive) {
    if (!EFPEvent::SerializeTo(archive)) return false;
    archive.Write(mChosenGroup);
    archive.Write(mContamRange);
    archive.Write(int32_t(mGroups.size()));
    for (const auto& [number, ids] : mGroups) {
        archive.Write(number);
        fpcommon::WriteIdList(archive, ids);
    }
    archive.Write(mMapType);
    return true;
}

bool EFPAnimalCadaver::SerializeFrom(EArchive& archive) {
    if (!EFPEvent::SerializeFrom(archive)) return false;
    int32_t chosen = -1, count = 0;
    float range = 0.0f;
    archive.Read(chosen);
    archive.Read(range);
    archive.Read(count);
    // Every group takes at least its number and its count.
    if (archive.IsDamaged() || count < 0 || int64_t(count) * 8 > archive.GetRemainingBytes()) return false;
    std::map<int32_t, std::vector<int32_t>> groups;
    for (int32_t i = 0; i < count; ++i) {
        int32_t number = 0;
        archive.Read(number);
        if (archive.IsDamaged()) return false;
        std::vector<int32_t> ids;
        if (!fpcommon::ReadIdList(archive, ids)) return false;
        // If a number occurs twice in the archive, the later group replaces the earlier one; the
        // lists are not joined.
        groups[number] = std::move(ids);
    }
    int32_t mapType = 1;
    archive.Read(mapType);
    if (archive.IsDamaged()) return false;
    mChosenGroup = chosen;
    mContamRange = range;
    mGroups = std::move(groups);
    mMapType = mapType;
    return true;
}

void EFPAnimalCadaver::Prepare() {
    EFPEvent::Prepare();
    mGroups.clear();
    EScene* scene = GetScene();
    if (!scene) return;
    for (auto& node : scene->mPersons) {
        EPerson* person = Actor::AsPerson(node.GetValue());
        if (!person || !person->GetNarrowName().StartsWith("cadaver")) continue;
        // The 7 is the length of "cadaver" and must change with that prefix. A bare "cadaver"
        // falls into group 0, and negative numbers are skipped, which keeps -1 free to mean no
        // chosen group. Within a group the scene's order decides who comes first, and Start tests
        // the view for that person alone.
        const int32_t number = fpcommon::ReadTwoCharacterNumber(person->GetName(), 7);
        if (number < 0) continue;
        mGroups[number].push_back(person->GetID());
        person->AddFlags(kContaminationHiddenFlag);
        person->Hide();
    }
}

// The margin is a fifth of the screen on each side: at 1920 x 1080, x from -384 to 2304 and y from
// -216 to 1296 count as seen. A point that does not project, or a missing render context, counts
// as unseen, so a start is then allowed.
bool EFPAnimalCadaver::IsPositionSeen(const VisVector_cl& position) {
    if (GameState::IsMultiplayer()) {
        const Game* game = Game::Current();
        return game && game->IsNearAnyPlayerView(position.x, position.y);
    }
    const VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
    if (!main) return false;
    float x = 0.0f, y = 0.0f;
    if (!main->Project2D(position, x, y)) return false;
    const float width = float(main->GetWidth()), height = float(main->GetHeight());
    return x >= -0.2f * width && x <= 1.2f * width && y >= -0.2f * height && y <= 1.2f * height;
}

int EFPAnimalCadaver::Start(VisVector_cl& position, EGenericObject*& /*focus*/, bool /*overLimit*/) {
    EFreeplay* freeplay = EFreeplay::GetRunning();
    if (mSequenceNumber == -1 && freeplay) mSequenceNumber = freeplay->TakeEventNumber();
    std::vector<int32_t> unseen;
    for (const auto& [number, ids] : mGroups) {
        EPerson* first = ids.empty() ? nullptr : ContaminationEventsPerson(ids.front());
        if (first && !IsPositionSeen(fpcommon::GetTemplatePosition(first))) unseen.push_back(number);
    }
    if (unseen.empty()) return 0;
    mChosenGroup = unseen[size_t(os::rand()) % unseen.size()];
    const std::vector<int32_t>& group = mGroups[mChosenGroup];
    // Every template of the group is checked before the first carcass is made, so one blocked
    // place refuses the start without leaving half a group on the map.
    std::vector<EPerson*> templates;
    for (int32_t id : group) {
        EPerson* person = ContaminationEventsPerson(id);
        if (ContaminationEventsBlocked(*this, person)) return 0;
        templates.push_back(person);
    }
    // Not null here: without a scene no template would have been found and the list of unseen
    // groups would be empty.
    EScene* scene = GetScene();
    bool first = true;
    // The carcasses are new persons made from the templates' prototypes. The templates themselves
    // stay hidden where they are, so the same group can be laid out again by a later start.
    for (EPerson* pattern : templates) {
        auto* carcass = Actor::AsPerson(scene->AddActor(new EPerson(pattern->mPrototype, false), false));
        if (!carcass) continue;
        carcass->SetTransformAndPlace(fpcommon::GetTemplatePosition(pattern), pattern->mRotation);
        carcass->GetOrCreateWaitingPoint();
        carcass->SetContaminationSource(kContaminationChemical, mContamRange, -1);
        carcass->KillByAttacker(0, nullptr);
        carcass->Contaminate(kContaminationChemical);
        carcass->AddFlags(kContaminationCarcassFlag);
        carcass->mSavedInts[0] = mSequenceNumber;
        // The place announced is that of the first carcass that could be added; one that failed
        // was skipped above and leaves first set.
        if (first) position = carcass->mPosition;
        first = false;
    }
    if (freeplay) freeplay->AddObserver(new EFPObserverAnimalCadaver(mSequenceNumber));
    SetRunning();
    return 2;
}

// Deaths matter only while somebody is still contaminated: with 1 contaminated and 1 dead the
// event is lost, with 0 contaminated and 1 dead it is won. With contamination and no death it goes
// on.
void EFPAnimalCadaver::Update() {
    if (!IsRunning()) return;
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    if (freeplay && freeplay->CountContaminatedPersons(mSequenceNumber) > 0) {
        if (freeplay->CountDeadPersons(mSequenceNumber) > 0) Finish(false, true);
        return;
    }
    Finish(true, true);
}

bool EFPAnimalCadaver::LoadParameters(const BLXmlElement* element, bool reset) {
    const bool base = LoadBaseParameters(element, reset);
    const bool range = fpcommon::ReadMetreValue(element, "ContamRange", mContamRange);
    const bool mapType = ReadIntValue(element, "MapType", mMapType);
    if (mapType && mMapType == 2) mSupervisorStart = u"ID_SUPERV_EVENT_101";
    return base && range && mapType;
}

int32_t EFPAnimalCadaver::GetScore() {
    return ContaminationEventsScore(*this);
}

namespace fpcommon {

// Each row is looked up by the same name that the class's constructor gives to EFPEvent. Rename
// both together, since GetScore also asks for the score by class name.
void RegisterContaminationEvents() {
    fpevents::SetFactory(fpevents::FindRow(u"EFPRadioactiveCloud"),
                         &fpevents::MakeEvent<EFPRadioactiveCloud>);
    fpevents::SetFactory(fpevents::FindRow(u"EFPAnimalCadaver"), &fpevents::MakeEvent<EFPAnimalCadaver>);
    fpevents::SetFactory(fpevents::FindRow(u"EFPFluEpidemic"), &fpevents::MakeEvent<EFPFluEpidemic>);
}

} // namespace fpcommon
