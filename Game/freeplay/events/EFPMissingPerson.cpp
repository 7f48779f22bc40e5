/*
 * Runs two linked incidents: a person lies hidden at a place the map prepared, and if that person
 * is found dead and the body has been treated, a homicide with a murderer drawn from the
 * passers-by follows. EFPMissingPerson builds the person from a template, watches it in Update and
 * hands a treated body to StartHomicide. That sets the victim on EFPHomicide before calling its
 * Start, which refuses to run without one. Both events keep the id of their main person, -1 for
 * none, and refuse a new start while it is set.
 */
#include "Game/freeplay/events/EFPMissingPerson.h"

#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPContaminationEvents.h"
#include "Game/freeplay/events/EFPEventTable.h"
#include "Game/freeplay/events/EFPOffenderEvents.h"
#include "Game/freeplay/events/FPEventCommon.h"
#include "Game/freeplay/observers/EFPGangObservers.h"
#include "Game/freeplay/observers/EFPOffenderObservers.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleGangster.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scene.h"
#include "platform/os/random.h"

namespace {

VisVector_cl MissingPosition(Actor* actor) {
    VisVector_cl position(0, 0, 0, 1);
    return actor->GetPosition(position);
}

// Null for a negative id, without a scene, or when the id no longer leads to a person, so callers
// need one test for all three.
EPerson* MissingPerson(int32_t id) {
    EScene* scene = GetScene();
    return scene && id >= 0 ? Actor::AsPerson(scene->FindPerson(id)) : nullptr;
}

int32_t MissingScore(const EFPEvent& event) {
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    return freeplay ? freeplay->GetEventScore(event.GetClassName()) : 0;
}

// RemoveObserver hands the observer over, so it is deleted here; deleting a null pointer does
// nothing.
void MissingRemoveObserver(int32_t type) {
    if (EFreeplay* freeplay = EFreeplay::GetRunning()) delete freeplay->RemoveObserver(type);
}

// The cast also gives null when the slot is empty or holds another class, and the callers then go
// on without a homicide.
EFPHomicide* MissingHomicide() {
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    return freeplay ? dynamic_cast<EFPHomicide*>(freeplay->GetEventMember(EFPEventSlot::EFPHomicide))
                    : nullptr;
}

} // namespace

// --- Homicide ------------------------------------------------------------------------------

EFPHomicide::EFPHomicide() : EFPEvent(BLWString(u"EFPHomicide")) {
    mDisplayName = u"ID_FREEPLAYGILDRA_EVENT_MURDER_VICTIM";
}

// SerializeFrom depends on this order: murderer, radius, victim, spots.
bool EFPHomicide::SerializeTo(EArchive& archive) {
    if (!EFPEvent::SerializeTo(archive)) return false;
    archive.Write(mMurdererId);
    archive.Write(mAttractorRadius);
    archive.Write(mVictimId);
    fpcommon::WriteIdList(archive, mSpots);
    return true;
}

// Everything is read into locals first, so a damaged archive or a bad list leaves this class's
// members as they were.
bool EFPHomicide::SerializeFrom(EArchive& archive) {
    if (!EFPEvent::SerializeFrom(archive)) return false;
    int32_t murderer = -1, victim = -1;
    float radius = 0.0f;
    archive.Read(murderer);
    archive.Read(radius);
    archive.Read(victim);
    if (archive.IsDamaged()) return false;
    std::vector<int32_t> ids;
    if (!fpcommon::ReadIdList(archive, ids)) return false;
    mMurdererId = murderer;
    mAttractorRadius = radius;
    mVictimId = victim;
    // Spots the scene no longer has are dropped from the list; without a scene it ends up empty.
    mSpots.clear();
    EScene* scene = GetScene();
    for (int32_t id : ids)
        if (scene && scene->FindVirtualObject(id)) mSpots.push_back(id);
    return true;
}

// EFPMissingPerson::Prepare calls this as well, so the list is cleared first and a second run does
// not enter the spots twice.
void EFPHomicide::Prepare() {
    EFPEvent::Prepare();
    mSpots.clear();
    EScene* scene = GetScene();
    if (!scene) return;
    for (auto& node : scene->mVirtualObjects)
        if (Actor* spot = node.GetValue(); spot && spot->GetNarrowName().StartsWith("homicide"))
            mSpots.push_back(spot->GetID());
}

bool EFPHomicide::LoadParameters(const BLXmlElement* element, bool reset) {
    const bool base = LoadBaseParameters(element, reset);
    if (reset) mAttractorRadius = 1000.0f;
    const bool radius = ReadFloatValue(element, "AttractorRadius", mAttractorRadius);
    // Comes after the base read, so nothing read there can leave the event enabled. The homicide
    // is started directly by EFPMissingPerson::StartHomicide.
    mEnabled = false;
    return base && radius;
}

int32_t EFPHomicide::GetScore() {
    return MissingScore(*this);
}

void EFPHomicide::CollectActors(std::vector<int32_t>& ids) const {
    if (mMurdererId >= 0) ids.push_back(mMurdererId);
}

// The caller has to set mVictimId beforehand, since without a living or dead person behind that id
// the start fails. Returns 2 when the murderer is on his way and 0 otherwise.
int EFPHomicide::Start(VisVector_cl& position, EGenericObject*& /*focus*/, bool /*overLimit*/) {
    if (mMurdererId >= 0) return 0;
    EPerson* victim = MissingPerson(mVictimId);
    EScene* scene = GetScene();
    if (!victim || !scene) return 0;
    EPerson* chosen = nullptr;
    fpcommon::CandidatePicker picker;
    for (auto& node : scene->mPersons) {
        EPerson* person = Actor::AsPerson(node.GetValue());
        if (!person || person == victim || !IsCivilianPrototype(person)) continue;
        if (!fpcommon::IsFreePasserBy(*this, person)) continue;
        if (picker.Offer()) chosen = person;
    }
    if (!chosen) return 0;
    Actor* spot = nullptr;
    // The murderer goes to the spot nearest to where he stands now. Spots whose object is gone are
    // passed over, and 1e30 lets the first one found win.
    float best = 1e30f;
    for (int32_t id : mSpots) {
        Actor* candidate = scene->FindVirtualObject(id);
        if (!candidate) continue;
        const float distance = chosen->GetDistanceToPoint(MissingPosition(candidate));
        if (distance < best) {
            best = distance;
            spot = candidate;
        }
    }
    // The last way out with 0: up to here neither the event nor the chosen person has been
    // changed.
    if (!spot) return 0;
    mMurdererId = chosen->GetID();
    SetRunning();
    // His current path and both named paths are taken away before he is sent to the spot.
    chosen->SetPath(nullptr, true, 0.0f, false);
    chosen->mStandardPathName = BLWString();
    chosen->mEscapePathName = BLWString();
    // The role comes first because the behaviour set next is one of the gangster role.
    chosen->SetRole(EPerson::kRoleGangster, false);
    chosen->SetBehaviour(PersonRoleGangster::kAttackActionForce);
    // He looks like any passer-by until the units examine the victim.
    chosen->SetEscapeIconHidden(true);
    chosen->ShowEscapeIcon(false);
    // The walk interrupts whatever he is doing, and the tag is appended behind it, so "homicide"
    // comes up after the walk and not at its start.
    chosen->MoveToPosition(kPushInterrupt, MissingPosition(spot), false);
    chosen->PushActionTag(kPushAppend, "homicide");
    // Update counts the dead and the remaining persons of this incident by this number.
    chosen->mSavedInts[0] = mSequenceNumber;
    // The incident is reported at the victim's body, not at the murderer, whose place is not given
    // away.
    position = victim->mPosition;
    if (EFreeplay* freeplay = EFreeplay::GetRunning())
        freeplay->AddObserver(new EFPObserverHomicide(chosen, mVictimId, mAttractorRadius));
    return 2;
}

// The incident goes on while the murderer's object exists or tagged persons remain. Within that
// time it can only fail, once a tagged person is dead and the death countdown has run out. When
// the murderer and all tagged persons are gone it succeeds.
void EFPHomicide::Update() {
    if (!IsRunning()) return;
    EFreeplay* freeplay = EFreeplay::GetRunning();
    EScene* scene = GetScene();
    const bool murderer = scene && mMurdererId >= 0 && scene->FindObject(mMurdererId);
    bool success = false;
    if (murderer || (freeplay && freeplay->CountTaggedPersons(mSequenceNumber) > 0)) {
        if (!freeplay || freeplay->CountDeadPersons(mSequenceNumber) < 1) return;
        if (!fpcommon::RunDeathCountdown(*this)) return;
        // A failure leaves the murderer or tagged persons in the scene, so the observer and those
        // persons are cleared away here.
        delete freeplay->RemoveObserver(EFPObserverHomicide::kTypeId);
        freeplay->RemoveTaggedPersons(mSequenceNumber);
    } else {
        success = true;
    }
    // Start refuses while mMurdererId is set, so both ids are cleared to allow another homicide
    // later.
    mMurdererId = mVictimId = -1;
    Finish(success, true);
}

// --- Missing person ------------------------------------------------------------------------

EFPMissingPerson::EFPMissingPerson() : EFPEvent(BLWString(u"EFPMissingPerson")) {
    mDisplayName = u"ID_FREEPLAYGILDRA_EVENT_MISSING_PERSON";
}

bool EFPMissingPerson::SerializeTo(EArchive& archive) {
    if (!EFPEvent::SerializeTo(archive)) return false;
    archive.Write(mMissingPersonId);
    archive.Write(mInjureFactor);
    archive.Write(mSupervisorText);
    fpcommon::WriteIdList(archive, mTemplates);
    fpcommon::WriteIdList(archive, mMarkers);
    return true;
}

// Members are assigned after both lists have been read in full. Templates and markers the scene no
// longer has are then dropped.
bool EFPMissingPerson::SerializeFrom(EArchive& archive) {
    if (!EFPEvent::SerializeFrom(archive)) return false;
    int32_t person = -1;
    float factor = 0.0f;
    BLWString text;
    archive.Read(person);
    archive.Read(factor);
    archive.Read(text);
    if (archive.IsDamaged()) return false;
    std::vector<int32_t> templates, markers;
    if (!fpcommon::ReadIdList(archive, templates) || !fpcommon::ReadIdList(archive, markers)) return false;
    mMissingPersonId = person;
    mInjureFactor = factor;
    mSupervisorText = text;
    EScene* scene = GetScene();
    mTemplates.clear();
    mMarkers.clear();
    for (int32_t id : templates)
        if (scene && scene->FindPerson(id)) mTemplates.push_back(id);
    for (int32_t id : markers)
        if (scene && scene->FindVirtualObject(id)) mMarkers.push_back(id);
    return true;
}

// Persons and virtual objects share the prefix "missing": the persons become hidden templates, the
// objects markers for the reported position. Start pairs them by equal full names.
void EFPMissingPerson::Prepare() {
    EFPEvent::Prepare();
    mTemplates.clear();
    mMarkers.clear();
    if (EScene* scene = GetScene()) {
        for (auto& node : scene->mPersons) {
            EPerson* person = Actor::AsPerson(node.GetValue());
            if (!person || !person->GetNarrowName().StartsWith("missing")) continue;
            mTemplates.push_back(person->GetID());
            person->AddFlags(kHiddenFlag);
            person->Hide();
        }
        for (auto& node : scene->mVirtualObjects)
            if (Actor* marker = node.GetValue(); marker && marker->GetNarrowName().StartsWith("missing"))
                mMarkers.push_back(marker->GetID());
    }
    // Keeps the homicide's spots in step with the same scene, ready for StartHomicide.
    if (EFPHomicide* homicide = MissingHomicide()) homicide->Prepare();
}

bool EFPMissingPerson::LoadParameters(const BLXmlElement* element, bool reset) {
    const bool base = LoadBaseParameters(element, reset);
    if (reset) mInjureFactor = 0.5f;
    const bool factor = ReadFloatValue(element, "InjureFactor", mInjureFactor);
    // The text without a place; Start sets it again with the place appended.
    mSupervisorText = mSupervisorStart;
    return base && factor;
}

int32_t EFPMissingPerson::GetScore() {
    return MissingScore(*this);
}

void EFPMissingPerson::CollectActors(std::vector<int32_t>& ids) const {
    if (mMissingPersonId >= 0) ids.push_back(mMissingPersonId);
}

// Returns 0 when a person is still out, no template is usable or the new person could not be
// added, and 2 once the search is on.
int EFPMissingPerson::Start(VisVector_cl& position, EGenericObject*& /*focus*/, bool /*overLimit*/) {
    if (mMissingPersonId >= 0) return 0;
    EScene* scene = GetScene();
    if (!scene) return 0;
    EPerson* pattern = nullptr;
    fpcommon::CandidatePicker picker;
    for (int32_t id : mTemplates) {
        EPerson* candidate = MissingPerson(id);
        if (!candidate) continue;
        const VisVector_cl at = fpcommon::GetTemplatePosition(candidate);
        // A template counts only if its place is usable and a person would collide with nothing
        // there.
        if (!IsPositionUsable(at, false) ||
            ERouteFinder::Get().HasCollision(candidate, at, candidate->mRotation, 0, 0.0f))
            continue;
        if (picker.Offer()) pattern = candidate;
    }
    if (!pattern) return 0;
    // Without a marker of the template's name, position keeps the value the caller passed in.
    for (int32_t id : mMarkers) {
        Actor* marker = scene->FindVirtualObject(id);
        if (marker && marker->GetName() == pattern->GetName()) {
            position = MissingPosition(marker);
            break;
        }
    }
    const std::u16string name(pattern->GetName().GetText());
    // "missing" has seven letters, so the two characters after it name the place: "missing03"
    // gives "03", and a bare "missing" gives nothing. The text is built anew from
    // mSupervisorStart, so repeated starts do not pile up suffixes.
    const std::u16string place = name.size() > 7 ? name.substr(7, 2) : std::u16string();
    mSupervisorText = mSupervisorStart + BLWString(place.c_str());

    auto* person = Actor::AsPerson(scene->AddActor(new EPerson(pattern->mPrototype, false), false));
    if (!person) return 0;
    person->SetTransformAndPlace(fpcommon::GetTemplatePosition(pattern), pattern->mRotation);
    // Draws of 3 to 9, seven in ten, leave the person injured with a share of its maximum: a
    // factor of 0.5 and a maximum of 200 give 100. Draws of 0 to 2 take the other branch, and no
    // share is set.
    if (os::rand() % 10 > 2) {
        person->Kill(0, true, -1);
        person->mLife = mInjureFactor * person->mMaxLife;
    } else {
        person->KillByAttacker(0, nullptr);
    }
    person->AddFlags(kHiddenFlag);
    mMissingPersonId = person->GetID();
    SetRunning();
    if (EFreeplay* freeplay = EFreeplay::GetRunning())
        freeplay->AddObserver(new EFPObserverMissingPerson(mMissingPersonId));
    return 2;
}

// A person who is gone from the scene counts as rescued. One who is still there but not dead keeps
// the incident waiting, so the countdown and the homicide below concern a dead body.
void EFPMissingPerson::Update() {
    if (!IsRunning()) return;
    EPerson* person = MissingPerson(mMissingPersonId);
    if (!person) {
        mMissingPersonId = -1;
        MissingRemoveObserver(EFPObserverMissingPerson::kType);
        Finish(true, true);
        return;
    }
    if (person->mLifeState != EPerson::kDead) return;
    // A negative countdown means it has not been started. It gets nine tenths of the cleanup wait,
    // so 100 gives 90; this method starts and tests it but does not lower it. Were the body
    // removed before it ran out, the branch above would count that as success.
    if (mDeathCountdown < 0.0f) {
        const EFreeplay* freeplay = EFreeplay::GetRunning();
        mDeathCountdown = 0.9f * (freeplay ? freeplay->mCleanup.mWaitMin : EFreeplayCleanup().mWaitMin);
    } else if (mDeathCountdown <= 0.0f) {
        mMissingPersonId = -1;
        MissingRemoveObserver(EFPObserverMissingPerson::kType);
        const EAction* running = person->GetCurrentAction();
        // The body is deleted at once unless it is in an action that must not be interrupted.
        if (!running || running->mInterruptible) person->PushActionDeleteOwner(kPushInterrupt);
        Finish(false, true);
        return;
    }
    // Reached while the countdown still runs, so a body treated in time leads to the homicide
    // instead of a failure.
    if (person->mTreated) StartHomicide(person);
}

// The missing person ends in success first, whether or not a homicide can follow. Clearing the id
// also frees this event for its next start.
void EFPMissingPerson::StartHomicide(EPerson* body) {
    mMissingPersonId = -1;
    MissingRemoveObserver(EFPObserverMissingPerson::kType);
    // Under this name a later Prepare does not take the body for a template, since it no longer
    // begins with "missing".
    body->SetName(BLWString(u"victim"));
    Finish(true, true);
    EFPHomicide* homicide = MissingHomicide();
    if (!homicide) return;
    // Has to be set before Start, which looks the victim up by this id.
    homicide->mVictimId = body->GetID();
    VisVector_cl position(0, 0, 0, 1);
    EGenericObject* focus = nullptr;
    // The homicide is announced only if it really started; a 0, for instance because no passer-by
    // was suitable, ends the chain quietly.
    if (homicide->Start(position, focus, false) == 2)
        if (EFreeplay* freeplay = EFreeplay::GetRunning()) freeplay->TriggerEvent(homicide, position, focus);
}

namespace fpcommon {

// Both classes are registered, as the homicide is looked up in its own event slot even though the
// missing person starts it.
void RegisterMissingPersonEvents() {
    fpevents::SetFactory(fpevents::FindRow(u"EFPMissingPerson"), &fpevents::MakeEvent<EFPMissingPerson>);
    fpevents::SetFactory(fpevents::FindRow(u"EFPHomicide"), &fpevents::MakeEvent<EFPHomicide>);
}

} // namespace fpcommon
