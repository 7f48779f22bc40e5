/*
 * Stages three incidents with one person each: a civilian sent along a map path to the water or
 * the track, and a new civilian placed at a house window. Start finds or creates the person, adds
 * a freeplay observer for it and keeps its id in mPersonId, which blocks a further Start while it
 * is set. Update follows that id until the person is gone or lies dead too long, then frees it.
 * Prepare has to hide the window markers before the window event can start, because Start picks
 * among hidden ones.
 */
#include "Game/freeplay/events/EFPSuicideEvents.h"

#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPEventTable.h"
#include "Game/freeplay/events/FPEventCommon.h"
#include "Game/freeplay/observers/EFPSuicideObservers.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/scene/scene.h"
#include "Game/shapes/path.h"
#include "platform/os/random.h"

namespace {

int32_t SuicideScore(const BLWString& className) {
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    return freeplay ? freeplay->GetEventScore(className) : 1;
}

// The person's casualty watch: gone is a success, a body left lying too long a failure.
// Answers whether the event ended (its result through success).
bool SuicideWatch(EFPEvent& event, int32_t personId) {
    // Ids from 1 up are persons, -1 is none. An idle event answers false, so Update does not clear
    // the id of a person whose event has yet to be announced.
    if (!event.IsRunning() || personId < 1) return false;
    fpcommon::WatchCasualty(event, personId);
    return !event.IsRunning();
}

// A person that was set up but whose event never became visible (the observer ended
// before announcing) is let go, so that the event may start again.
void SuicideForgetLost(const EFPEvent& event, int32_t& personId) {
    if (event.IsRunning() || personId < 1) return;
    EScene* scene = GetScene();
    if (!scene || !scene->FindPerson(personId)) personId = -1;
}

} // namespace

// --- The walks -------------------------------------------------------------------------------

EFPPathSuicideEvent::EFPPathSuicideEvent(const char16_t* className, const char16_t* textId,
                                         const char* pathPrefix)
    : EFPEvent(BLWString(className)), mMaxDistance(50.0f), mPathPrefix(pathPrefix) {
    mDisplayName = textId;
}

// The chance is written only for a class with HasChance, so the track's record is one float longer
// than the drowning's. SerializeFrom asks the same question, and both must answer alike or the
// distance would be read from the wrong place.
bool EFPPathSuicideEvent::SerializeTo(EArchive& archive) {
    if (!EFPEvent::SerializeTo(archive)) return false;
    archive.Write(mPersonId);
    if (HasChance()) archive.Write(mChanceChangeMind);
    archive.Write(mMaxDistance);
    return true;
}

// Reads into locals and commits them once the archive proves undamaged, so a broken record leaves
// these three fields as they were; the base has already been read by then.
bool EFPPathSuicideEvent::SerializeFrom(EArchive& archive) {
    if (!EFPEvent::SerializeFrom(archive)) return false;
    int32_t person = -1;
    float chance = mChanceChangeMind, distance = mMaxDistance;
    archive.Read(person);
    if (HasChance()) archive.Read(chance);
    archive.Read(distance);
    if (archive.IsDamaged()) return false;
    mPersonId = person;
    mChanceChangeMind = chance;
    mMaxDistance = distance;
    return true;
}

void EFPPathSuicideEvent::Prepare() {
    EFPEvent::Prepare();
    // The drowning event begins without a person. The track event keeps its id here, and an idle
    // Update drops it once that person cannot be found.
    if (!HasChance()) mPersonId = -1;
}

bool EFPPathSuicideEvent::LoadParameters(const BLXmlElement* element, bool reset) {
    // The distance to the path has no default worth guessing: a main file without it is
    // refused. A map's overlay keeps the main file's and may change other keys alone (switch
    // the walk off on a map without its path).
    const bool distance = fpcommon::ReadMetreValue(element, "MaxDistance", mMaxDistance);
    // This refusal comes before LoadBaseParameters, so a rejected main file changes no base value.
    // An overlay without the key goes on and has its other keys read, yet the answer is false
    // through the distance term below.
    if (!distance && reset) return false;
    const bool base = LoadBaseParameters(element, reset);
    if (!HasChance()) return base && distance;
    if (reset) mChanceChangeMind = 25.0f;
    const bool chance = ReadFloatValue(element, "ChanceChangeMind", mChanceChangeMind);
    return base && chance && distance;
}

int32_t EFPPathSuicideEvent::GetScore() {
    return SuicideScore(GetClassName());
}

bool EFPPathSuicideEvent::IsCandidate(const EPerson* person) {
    if (!person || person->mLifeState > EPerson::kHealthy || person->mIsSquadUnit) return false;
    if (person->GetRoleType() != EPerson::kRoleCivilian) return false;
    if (person->mContainingHouseId != -1 || person->mAttachedToId > 0 || person->mHolderId != -1)
        return false;
    if (person->mInVehicle || person->mHidden) return false;
    return IsPositionUsable(person->mPosition, false);
}

// Picks one candidate, finds the nearest path of the prefix and starts the walk if that path is
// close enough. The person and the event are changed after the last check, so a refusal needs no
// undoing.
int EFPPathSuicideEvent::Start(VisVector_cl& position, EGenericObject*& /*focus*/, bool overLimit) {
    if (mPersonId > 0 || overLimit) return 0;
    EScene* scene = GetScene();
    if (!scene) return 0;
    EPerson* chosen = nullptr;
    fpcommon::CandidatePicker picker;
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
        EPerson* person = Actor::AsPerson(n->GetValue());
        // The picker is offered real candidates only, as && skips Offer for the others. Each
        // accepted offer replaces the earlier choice, so the last one accepted is kept.
        if (IsCandidate(person) && picker.Offer()) chosen = person;
    }
    if (!chosen) return 0;
    position = chosen->mPosition;
    // The person is chosen first; a far path refuses the start even when another person
    // stands nearer to one.
    EPath* path = FindNearestPath(mPathPrefix, chosen->mPosition, true);
    if (!path) return 0;
    VisVector_cl direction;
    int node = 0;
    // The limit itself still passes: with mMaxDistance 50, a person 50 away walks and one 50.5
    // away does not.
    if (path->FindNearestPoint(chosen->mPosition, EPath::kCentreLine, direction, node) > mMaxDistance)
        return 0;
    chosen->SetPath(path, true, 0.0f, false);
    AddObserverFor(chosen);
    mPersonId = chosen->GetID();
    SetQuietStart();
    return 1;
}

// The two calls split the cases: the first acts while the event is idle, the second while it runs.
// Clearing the id after the end lets Start choose a person again.
void EFPPathSuicideEvent::Update() {
    SuicideForgetLost(*this, mPersonId);
    if (SuicideWatch(*this, mPersonId)) mPersonId = -1;
}

void EFPPathSuicideEvent::CollectActors(std::vector<int32_t>& ids) const {
    if (mPersonId >= 0) ids.push_back(mPersonId);
}

EFPEventSuicideDrowning::EFPEventSuicideDrowning()
    : EFPPathSuicideEvent(u"EFPEventSuicideDrowning", u"ID_FREEPLAY_EVENT_SUICIDE", "drowning") {}

void EFPEventSuicideDrowning::AddObserverFor(EPerson* person) {
    if (EFreeplay* freeplay = EFreeplay::GetRunning())
        freeplay->AddObserver(new EFPObserverSuicideDrowning(person->GetID()));
}

EFPEventSuicideTrack::EFPEventSuicideTrack()
    : EFPPathSuicideEvent(u"EFPEventSuicideTrack", u"ID_FREEPLAY_EVENT_SUICIDE_TRACK", "path_suicide_track") {
}

void EFPEventSuicideTrack::AddObserverFor(EPerson* person) {
    if (EFreeplay* freeplay = EFreeplay::GetRunning())
        freeplay->AddObserver(new EFPObserverSuicideTrack(person->GetID()));
}

// --- The window ------------------------------------------------------------------------------

const char* const EFPEventSuicideWindow::kPrototypes[kPrototypeCount] = {
    "civildocker01.q4p",       "civilman01.q4p",       "civiliman01_red.q4p",    "civiliman01_white.q4p",
    "civiliman01_white2.q4p",  "civiliman02_blue.q4p", "civiliman02_silver.q4p", "civiliman03_green.q4p",
    "civiliman03_grey.q4p",    "civiliman03_red.q4p",  "civiliman04.q4p",        "civilwoman03_blue.q4p",
    "civilwoman03_grey.q4p",   "civilwoman03_red.q4p", "civilwoman03_white.q4p", "civilwoman06_red.q4p",
    "civilwoman06_yellow.q4p", "civilworker01.q4p",    "streetracer02.q4p",      "streetracer03.q4p",
    "civilminister01.q4p",     "civilwoman02_red.q4p",
};

EFPEventSuicideWindow::EFPEventSuicideWindow() : EFPEvent(BLWString(u"EFPEventSuicideWindow")) {
    mDisplayName = u"ID_FREEPLAY_EVENT_SUICIDE_WINDOW";
}

bool EFPEventSuicideWindow::SerializeTo(EArchive& archive) {
    if (!EFPEvent::SerializeTo(archive)) return false;
    archive.Write(mPersonId);
    archive.Write(mChanceChangeMind);
    archive.Write(mWaitingTime);
    archive.Write(mWaitingTimeIncrease);
    return true;
}

bool EFPEventSuicideWindow::SerializeFrom(EArchive& archive) {
    if (!EFPEvent::SerializeFrom(archive)) return false;
    int32_t person = -1;
    float chance = 0.0f, waiting = 0.0f, increase = 0.0f;
    archive.Read(person);
    archive.Read(chance);
    archive.Read(waiting);
    archive.Read(increase);
    if (archive.IsDamaged()) return false;
    mPersonId = person;
    mChanceChangeMind = chance;
    mWaitingTime = waiting;
    mWaitingTimeIncrease = increase;
    return true;
}

void EFPEventSuicideWindow::Prepare() {
    EFPEvent::Prepare();
    mDisplayName = u"ID_FREEPLAY_EVENT_SUICIDE_WINDOW";
    EScene* scene = GetScene();
    if (!scene) return;
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
        EPerson* person = Actor::AsPerson(n->GetValue());
        if (!person || !(person->GetName() == u"person_suicide_window")) continue;
        // Start looks for markers by this name and by mHidden, so a marker left visible here could
        // not be chosen.
        person->AddFlags(EGenericObject::kFlagHidden);
        person->Hide();
    }
}

bool EFPEventSuicideWindow::LoadParameters(const BLXmlElement* element, bool reset) {
    const bool base = LoadBaseParameters(element, reset);
    if (reset) {
        mChanceChangeMind = 25.0f;
        mWaitingTime = 120.0f;
        mWaitingTimeIncrease = 300.0f;
    }
    // The reads go into separate flags so that a missing key does not stop the later ones from
    // being read, as a chain of && would.
    const bool chance = ReadFloatValue(element, "ChanceChangeMind", mChanceChangeMind);
    const bool waiting = ReadFloatValue(element, "WaitingTime", mWaitingTime);
    const bool increase = ReadFloatValue(element, "WaitingTimeIncrease", mWaitingTimeIncrease);
    return base && chance && waiting && increase;
}

int32_t EFPEventSuicideWindow::GetScore() {
    return SuicideScore(GetClassName());
}

// Shows a marker to learn where the window is, puts a new civilian there and hides the marker
// again. A refusal after Show has to pass through hideMarker, or the next start would skip the
// marker as visible.
int EFPEventSuicideWindow::Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) {
    if (mPersonId > 0 || overLimit) return 0;
    EScene* scene = GetScene();
    if (!scene) return 0;
    EPerson* marker = nullptr;
    fpcommon::CandidatePicker picker;
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
        EPerson* person = Actor::AsPerson(n->GetValue());
        if (!person || !person->mHidden || !(person->GetName() == u"person_suicide_window")) continue;
        if (picker.Offer()) marker = person;
    }
    if (!marker) return 0;
    // A hidden person is parked away from its place, so the marker is shown before its position is
    // read or tested for a collision.
    marker->Show();
    position = marker->mPosition;
    auto* house = dynamic_cast<EOpenHouse*>(scene->FindObject(marker->mContainingHouseId));
    const auto hideMarker = [marker] {
        marker->AddFlags(EGenericObject::kFlagHidden);
        marker->Hide();
    };
    // A burning or damaged house has no one at its window.
    if (marker->CollidesAt(marker->mPosition) || !house || house->HasBurningFireObject() ||
        house->mBurnState != 1) {
        hideMarker();
        return 0;
    }
    // The remainder lies between 0 and 21: a draw of 45 gives 1, civilman01.q4p. kPrototypeCount
    // must match the entries given, as a larger count would leave null pointers at the end of the
    // table.
    const int pick = os::rand() % kPrototypeCount;
    BLWString path(u"mod:Prototypes/Persons/Civil/");
    path += BLWString(kPrototypes[pick]);
    EPrototypeManager* prototypes = GetPrototypeManager();
    EPrototype* prototype = prototypes ? prototypes->GetPrototype(path) : nullptr;
    if (!prototype) {
        hideMarker();
        return 0;
    }
    auto* person = Actor::AsPerson(scene->AddActor(new EPerson(prototype, false), false));
    if (!person) {
        hideMarker();
        return 0;
    }
    // The name differs from the marker's, so neither Prepare nor the search above takes this
    // person for a marker.
    person->SetName(BLWString(u"person_comitts_suicide"));
    person->SetTransform(marker->mPosition, marker->mRotation);
    person->SetContainingHouse(house);
    person->mStandardPathName = marker->mStandardPathName;
    person->SetPath(nullptr, true, 0.0f, false);
    person->SetRole(EPerson::kRoleCivilian, false);
    hideMarker();
    // A marker without a house fails the house test above, so this window serves once unless a
    // house is set again.
    marker->SetContainingHouse(nullptr);
    person->PlayAnimation(BLString("wavehelp_window"), true, true, false);
    person->mInformationState = 16;
    if (EFreeplay* freeplay = EFreeplay::GetRunning())
        freeplay->AddObserver(new EFPObserverSuicideWindow(person->GetID()));
    mPersonId = person->GetID();
    focus = person;
    return 2;
}

// Three cases while running: a person no longer found ends the event as a success, a living one
// leaves it waiting, and a dead one goes to the casualty watch. The id is cleared when the watch
// ends the event.
void EFPEventSuicideWindow::Update() {
    if (!IsRunning() || mPersonId < 1) return;
    EScene* scene = GetScene();
    EPerson* person = scene ? Actor::AsPerson(scene->FindPerson(mPersonId)) : nullptr;
    if (!person) {
        Conclude(true);
        return;
    }
    if (person->mLifeState != EPerson::kDead) return;
    // The dead-person countdown of a single victim; a failure removes the body.
    fpcommon::WatchCasualty(*this, mPersonId);
    if (!IsRunning()) mPersonId = -1;
}

void EFPEventSuicideWindow::Conclude(bool success) {
    // Clearing the id opens Start's guard for the next person.
    mPersonId = -1;
    Finish(success, true);
}

void EFPEventSuicideWindow::CollectActors(std::vector<int32_t>& ids) const {
    if (mPersonId >= 0) ids.push_back(mPersonId);
}

namespace fpcommon {

// FindRow is given the same names the constructors pass to EFPEvent; a renamed class must change
// in both places.
void RegisterSuicideEvents() {
    fpevents::SetFactory(fpevents::FindRow(u"EFPEventSuicideDrowning"),
                         &fpevents::MakeEvent<EFPEventSuicideDrowning>);
    fpevents::SetFactory(fpevents::FindRow(u"EFPEventSuicideTrack"),
                         &fpevents::MakeEvent<EFPEventSuicideTrack>);
    fpevents::SetFactory(fpevents::FindRow(u"EFPEventSuicideWindow"),
                         &fpevents::MakeEvent<EFPEventSuicideWindow>);
}

} // namespace fpcommon
