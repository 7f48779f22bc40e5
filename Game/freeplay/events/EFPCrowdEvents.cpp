/*
 * Starts, judges and ends three kinds of crowd incident, which differ mainly in their meeting
 * place and in what has to be over before they count as solved. Prepare gathers the places from
 * the scene, so it has to run before Start can find one. Start picks a person, takes him off his
 * path, sends him to the place and registers an observer, and it refuses while an observer of the
 * same type exists. Update then polls the running freeplay mission, whose counts are looked up by
 * the event's sequence number, and calls Finish. RegisterCrowdEvents ties the three classes to
 * their rows in the event table.
 */
#include "Game/freeplay/events/EFPCrowdEvents.h"

#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPEventTable.h"
#include "Game/freeplay/events/FPEventCommon.h"
#include "Game/freeplay/observers/EFPCrowdObservers.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/shapes/path.h"
#include "Game/shapes/virtualobject.h"
#include "re_dodeziz/console/console.h"

#include <cmath>

namespace {

// A person that stands free: in no house, carried or held by nobody, in no vehicle.
bool CrowdEventsIsFree(const EPerson* person) {
    // The two identifiers are tested differently: only -1 means that nobody holds the person, so a
    // holder with identifier 0 counts as holding him, while for mAttachedToId both 0 and -1 mean
    // unattached.
    return !person->GetContainingHouse() && person->mHolderId == -1 && !person->mInVehicle &&
           person->mAttachedToId <= 0;
}

// Without a running freeplay mission there is no score table to ask, and the event is worth 1.
int32_t CrowdEventsScore(const EFPEvent& event) {
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    return freeplay ? freeplay->GetEventScore(event.GetClassName()) : 1;
}

// The scene's virtual objects of that name (case ignored), in map order.
void CrowdEventsCollectMarkers(const char* name, std::vector<int32_t>& out) {
    // Emptying the list first lets Prepare run repeatedly without entering a marker twice. It also
    // means that a missing scene leaves an empty list, not the identifiers of an earlier map.
    out.clear();
    EScene* scene = GetScene();
    if (!scene) return;
    for (auto* n = scene->mVirtualObjects.First(); n; n = scene->mVirtualObjects.Next(n))
        if (n->GetValue()->GetNarrowName().Compare(name) == 0) out.push_back(n->GetValue()->GetID());
}

// The first person passing the test, by the candidate rule.
template <class Test>
EPerson* CrowdEventsPickPerson(Test test) {
    // The loop does not stop at the first match: each person who passes is offered to the picker,
    // and the last accepted offer wins. Offer comes last in the condition so that persons who fail
    // the test never reach the picker and cannot influence its choice. The result is null when
    // nobody passes.
    EScene* scene = GetScene();
    if (!scene) return nullptr;
    EPerson* chosen = nullptr;
    fpcommon::CandidatePicker picker;
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
        EPerson* person = Actor::AsPerson(n->GetValue());
        if (person && test(person) && picker.Offer()) chosen = person;
    }
    return chosen;
}

// The marker nearest to the person (the first of equally near ones).
EVirtualObject* CrowdEventsNearestMarker(const std::vector<int32_t>& markers, EPerson* person) {
    EScene* scene = GetScene();
    EVirtualObject* best = nullptr;
    float bestDistance = 0.0f;
    // Identifiers that no longer lead to a virtual object are skipped. With distances 30, 12 and
    // 12 the first marker is taken because there is no best yet, the second replaces it, and the
    // third loses because 12 is not less than 12. An empty list, or one whose markers are all
    // gone, gives null.
    for (int32_t id : markers) {
        auto* marker = scene ? dynamic_cast<EVirtualObject*>(scene->FindVirtualObject(id)) : nullptr;
        if (!marker) continue;
        VisVector_cl at;
        const float d = person->GetDistanceToPoint(marker->GetPosition(at));
        if (!best || d < bestDistance) {
            best = marker;
            bestDistance = d;
        }
    }
    return best;
}

// Takes the person off its path and sends it to the gathering place.
void CrowdEventsSendTo(EPerson* person, Actor* area) {
    person->mStandardPathName = BLWString();
    person->SetPath(nullptr, true, 0.0f, false);
    FPCrowdMoveToArea(person, area);
}

} // namespace

void FPCrowdMoveToArea(EGenericObject* person, Actor* area) {
    if (!person || !area) return;
    // A gathering area is a virtual object, not a game object: the walk goes to a random
    // point inside it, as the walk to the object itself would.
    if (auto* object = dynamic_cast<EGenericObject*>(area)) {
        person->MoveToObject(4, object, EVirtualObject::kApproachInside, 0.0f, 50.0f, 200.0f);
        return;
    }
    VisVector_cl point;
    area->GetApproachPosition(point, person, EVirtualObject::kApproachInside, nullptr);
    // A w of 1 marks the vector as a point, not a direction, whatever the approach calculation
    // left there.
    point.w = 1.0f;
    person->MoveToPosition(4, point, false);
}

// A person whose mObserverType is not -1 is turned down, which keeps someone already scripted by
// an observer out of the crowd. The null test has to stay first, since everything after it reads
// the person. Start uses this same test for the first person of a riot mob or punch fest, so
// changing it affects both the start and the joining.
bool FPCrowdMayJoin(EFPEvent& event, const EPerson* person) {
    if (!person || person->mLifeState > EPerson::kHealthy) return false;
    if (person->mObserverType != -1 || !CrowdEventsIsFree(person)) return false;
    if (person->GetRoleType() != EPerson::kRoleCivilian || !fpcommon::HasPlainGender(person)) return false;
    if (!EFPEvent::IsCivilianPrototype(person)) return false;
    return event.IsPositionUsable(person->mPosition, false);
}

// --- Demonstration ---------------------------------------------------------------------

EFPDemonstration::EFPDemonstration() : EFPEvent(BLWString(u"EFPDemonstration")) {
    mDisplayName = u"ID_FREEPLAY_EVENT_DEMONSTRATION";
    mMaxDistance = 50.0f;
    mMaxAttractRadius = 100.0f;
    // -1 lies outside the valid range of 1 to 3, and LoadParameters turns it into 1 unless the
    // element supplies a valid type. Until then Start treats it like type 1.
    mMapType = -1;
}

bool EFPDemonstration::SerializeTo(EArchive& archive) {
    if (!EFPEvent::SerializeTo(archive)) return false;
    // The values are written without names or tags, so SerializeFrom must read them in exactly
    // this order and with the same types. The sites are not part of the record.
    archive.Write(mMaxDistance);
    archive.Write(mMaxAttractRadius);
    archive.Write(mMaxDemonstrants);
    archive.Write(mMaxMolCockTime);
    archive.Write(mMolCockBurnChance);
    archive.Write(mCalmDownTime);
    archive.Write(mLeader);
    archive.Write(mCurrentTarget);
    archive.Write(mMapType);
    return true;
}

bool EFPDemonstration::SerializeFrom(EArchive& archive) {
    if (!EFPEvent::SerializeFrom(archive)) return false;
    // Reading goes into locals, and the members are assigned only once the archive proves
    // undamaged. A broken record therefore leaves all nine values of this class as they were,
    // although the base class has by then already read its own part.
    float distance = mMaxDistance, radius = mMaxAttractRadius, time = mMaxMolCockTime;
    float chance = mMolCockBurnChance, calm = mCalmDownTime;
    int32_t count = mMaxDemonstrants, leader = mLeader, target = mCurrentTarget, mapType = mMapType;
    archive.Read(distance);
    archive.Read(radius);
    archive.Read(count);
    archive.Read(time);
    archive.Read(chance);
    archive.Read(calm);
    archive.Read(leader);
    archive.Read(target);
    archive.Read(mapType);
    if (archive.IsDamaged()) return false;
    mMaxDistance = distance;
    mMaxAttractRadius = radius;
    mMaxDemonstrants = count;
    mMaxMolCockTime = time;
    mMolCockBurnChance = chance;
    mCalmDownTime = calm;
    mLeader = leader;
    mCurrentTarget = target;
    mMapType = mapType;
    return true;
}

void EFPDemonstration::Prepare() {
    EFPEvent::Prepare();
    EScene* scene = GetScene();
    // Sites are collected only while the list is empty, so a later Prepare keeps the inUse marks.
    if (mSites.empty() && scene) {
        for (auto* n = scene->mGameObjects.First(); n; n = scene->mGameObjects.Next(n)) {
            const BLString name = n->GetValue()->GetNarrowName();
            // The name is split at its last underscore. For "demotarget_3" cut is 10, the left 11
            // characters are "demotarget_" and the rest is "3", so the area sought is
            // "demoarea_3". A name such as "demotarget_a_3" fails, because its left part is
            // "demotarget_a_". A target without a matching area yields no site, and of several
            // areas with the same name the first is used.
            const int cut = name.ReverseFind('_');
            if (cut < 0 || name.Left(cut + 1).Compare("demotarget_") != 0) continue;
            const BLString areaName = BLString("demoarea_") + name.Mid(cut + 1);
            for (auto* v = scene->mVirtualObjects.First(); v; v = scene->mVirtualObjects.Next(v)) {
                if (v->GetValue()->GetNarrowName().Compare(areaName.GetText()) != 0) continue;
                mSites.push_back(Site{n->GetValue()->GetID(), v->GetValue()->GetID(), false});
                break;
            }
        }
    }
    mLeader = -1;
    mCurrentTarget = -1;
}

float EFPDemonstration::GetFrequency() {
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    // The factor of the current time zone scales the average: an average of 4 with a factor of 0.5
    // gives 2. Without a mission the average stands unscaled.
    const float factor =
        freeplay ? freeplay->GetCurrentTimeZone().GetFactor(EFreeplayTimeZone::kDemonstration) : 1.0f;
    return mAverageFrequency * factor;
}

bool EFPDemonstration::LoadParameters(const BLXmlElement* element, bool reset) {
    const bool base = LoadBaseParameters(element, reset);
    if (reset) {
        mMaxDistance = 2500.0f;
        mMaxAttractRadius = 5000.0f;
        mMaxDemonstrants = 20;
        mMaxMolCockTime = 30.0f;
        mMolCockBurnChance = 0.25f;
        mCalmDownTime = 60.0f;
    }
    // Each result goes into its own variable before they are combined. Chaining the calls with &&
    // would stop at the first failure and leave the later values unread.
    const bool distance = fpcommon::ReadMetreValue(element, "MaxDistance", mMaxDistance);
    const bool radius = fpcommon::ReadMetreValue(element, "MaxAttractRadius", mMaxAttractRadius);
    const bool count = ReadIntValue(element, "MaxDemonstrants", mMaxDemonstrants);
    const bool time = ReadFloatValue(element, "MaxMolCockTime", mMaxMolCockTime);
    const bool chance = fpcommon::ReadPercentValue(element, "MolCockBurnChance", mMolCockBurnChance);
    const bool calm = ReadFloatValue(element, "CalmDownTime", mCalmDownTime);
    const bool mapType = ReadIntValue(element, "MapType", mMapType);
    // An out-of-range type, for instance 0 or 4, silently becomes 1 and does not make the load
    // fail.
    if (mMapType < 1 || mMapType > 3) mMapType = 1;
    return base && distance && radius && count && time && chance && calm && mapType;
}

int32_t EFPDemonstration::GetScore() {
    return CrowdEventsScore(*this);
}

EPerson* EFPDemonstration::FindDemonstrant(const Site& site) {
    EScene* scene = GetScene();
    auto* target = scene ? dynamic_cast<EGenericObject*>(scene->FindActor(site.target)) : nullptr;
    if (!target) return nullptr;
    // The distance is measured to the target, not to the area where the crowd will gather. Persons
    // on a path whose name begins with "escapepath" are left out, as are those with a two-handed
    // model.
    return CrowdEventsPickPerson([&](EPerson* person) {
        if (person->mLifeState >= 1 || person->GetRoleType() != EPerson::kRoleCivilian) return false;
        if (!IsCivilianPrototype(person)) return false;
        if (person->mPath && person->mPath->GetNarrowName().FindNoCase("escapepath") == 0) return false;
        if (!IsPositionUsable(person->mPosition, false) || !CrowdEventsIsFree(person)) return false;
        if (person->GetDistanceToPoint(target->mPosition) > mMaxDistance) return false;
        return person->mTwoHandedModelName.IsEmpty();
    });
}

// The match is made through mCurrentTarget, so this has to run before Prepare sets that to -1;
// otherwise the site stays in use. Update clears only mLeader when it ends the event, which leaves
// the target available here.
void EFPDemonstration::ReleaseTarget() {
    for (Site& site : mSites)
        if (site.target == mCurrentTarget) site.inUse = false;
}

int EFPDemonstration::Start(VisVector_cl& position, EGenericObject*& /*focus*/, bool /*overLimit*/) {
    EFreeplay* freeplay = EFreeplay::GetRunning();
    if (freeplay && freeplay->HasObserver(EFPObserverDemonstration::kTypeId)) return 0;
    ConLog("EFPDemonstration triggered");
    EScene* scene = GetScene();
    if (!scene) return 0;
    Site* chosen = nullptr;
    EPerson* leader = nullptr;
    fpcommon::CandidatePicker picker;
    for (Site& site : mSites) {
        EPerson* candidate = FindDemonstrant(site);
        if (site.inUse || !candidate) continue;
        Actor* area = scene->FindVirtualObject(site.area);
        if (!area) continue;
        // Observatorium areas are open to map type 3 alone. That type may still draw an ordinary
        // site, which then gets the default texts.
        const bool observatorium = area->GetNarrowName().Find("observatorium") >= 0;
        if (mMapType != 3 && observatorium) continue;
        if (!picker.Offer()) continue;
        chosen = &site;
        leader = candidate;
        // The texts are set on every accepted offer, so after the loop they belong to the site
        // that was accepted last, which is the chosen one.
        if (mMapType == 2) {
            mSupervisorStart = u"ID_SUPERV_EVENT_91";
            mDisplayName = u"ID_FREEPLAY_EVENT_DEMONSTRATION";
        } else if (mMapType == 3 && observatorium) {
            mSupervisorStart = u"ID_SUPERV_EVENT_113";
            mDisplayName = u"ID_FREEPLAY_EVENT_DEMONSTRATION_MAP_OBSERVATORIUM";
        } else {
            mSupervisorStart = u"ID_SUPERV_EVENT11";
            mDisplayName = u"ID_FREEPLAY_EVENT_DEMONSTRATION";
        }
    }
    if (!chosen) return 0;
    auto* target = dynamic_cast<EGenericObject*>(scene->FindActor(chosen->target));
    Actor* area = scene->FindVirtualObject(chosen->area);
    if (!target) return 0;
    // Every refusal lies above this point, so a failed start neither marks a site as used nor
    // leaves the event running without a leader.
    SetRunning();
    position = target->mPosition;
    chosen->inUse = true;
    CrowdEventsSendTo(leader, area);
    leader->mName = u"person_demonstrant";
    leader->mSavedInts[0] = GetSequenceNumber();
    mLeader = leader->GetID();
    mCurrentTarget = chosen->target;
    SetQuietStart();
    if (freeplay) freeplay->AddObserver(new EFPObserverDemonstration(leader, chosen->target, chosen->area));
    return 1;
}

void EFPDemonstration::Update() {
    if (!IsRunning()) return;
    EScene* scene = GetScene();
    EPerson* leader = scene ? Actor::AsPerson(scene->FindPerson(mLeader)) : nullptr;
    // A leader who is gone from the scene does not end the event while hurt persons are still
    // counted: with two hurt it waits, and at zero it finishes as a success. A leader who is
    // present and not dead keeps the event running.
    if (!leader) {
        const EFreeplay* freeplay = EFreeplay::GetRunning();
        if (freeplay && freeplay->CountHurtPersons(GetSequenceNumber()) > 0) return;
        mLeader = -1;
        Finish(true, true);
        return;
    }
    if (leader->mLifeState != EPerson::kDead) return;
    fpcommon::WatchCasualty(*this, mLeader);
    // WatchCasualty may or may not end the event on this call, so the leader is forgotten only
    // once it has. Until then the next Update needs his identifier again.
    if (!IsRunning()) mLeader = -1;
}

void EFPDemonstration::CollectActors(std::vector<int32_t>& ids) const {
    // After the event has let go of its leader the identifier is -1, which must not be reported as
    // an actor.
    if (mLeader >= 0) ids.push_back(mLeader);
}

// --- Riot mob ----------------------------------------------------------------------------

EFPRiotMob::EFPRiotMob() : EFPEvent(BLWString(u"EFPRiotMob")) {
    mDisplayName = u"ID_FREEPLAY_EVENT_RIOT_MOB";
}

bool EFPRiotMob::SerializeTo(EArchive& archive) {
    if (!EFPEvent::SerializeTo(archive)) return false;
    // These six values follow the base record in the order SerializeFrom expects. The markers are
    // left out because Prepare collects them from the scene.
    archive.Write(mInfectRadius);
    archive.Write(mChanceMolotovFire);
    archive.Write(mMolotovPause);
    archive.Write(mMinMobSize);
    archive.Write(mMaxMobSize);
    archive.Write(mMapType);
    return true;
}

bool EFPRiotMob::SerializeFrom(EArchive& archive) {
    if (!EFPEvent::SerializeFrom(archive)) return false;
    float radius = mInfectRadius, chance = mChanceMolotovFire;
    int32_t pause = mMolotovPause, minSize = mMinMobSize, maxSize = mMaxMobSize, mapType = mMapType;
    archive.Read(radius);
    archive.Read(chance);
    archive.Read(pause);
    archive.Read(minSize);
    archive.Read(maxSize);
    archive.Read(mapType);
    if (archive.IsDamaged()) return false;
    mInfectRadius = radius;
    mChanceMolotovFire = chance;
    mMolotovPause = pause;
    mMinMobSize = minSize;
    mMaxMobSize = maxSize;
    mMapType = mapType;
    return true;
}

void EFPRiotMob::Prepare() {
    EFPEvent::Prepare();
    CrowdEventsCollectMarkers("MOB", mMarkers);
}

bool EFPRiotMob::LoadParameters(const BLXmlElement* element, bool reset) {
    const bool base = LoadBaseParameters(element, reset);
    if (reset) {
        mInfectRadius = 200.0f;
        mChanceMolotovFire = 25.0f;
        mMolotovPause = 30;
        mMinMobSize = 3;
        mMaxMobSize = 15;
    }
    const bool radius = fpcommon::ReadMetreValue(element, "InfectRadius", mInfectRadius);
    const bool chance = ReadFloatValue(element, "ChanceMolotovFire", mChanceMolotovFire);
    const bool pause = ReadIntValue(element, "MolotovPause", mMolotovPause);
    const bool minSize = ReadIntValue(element, "MinMobSize", mMinMobSize);
    const bool maxSize = ReadIntValue(element, "MaxMobSize", mMaxMobSize);
    const bool mapType = ReadIntValue(element, "MapType", mMapType);
    // The drill texts are set at load time, whereas the demonstration chooses its texts in Start,
    // where they depend on the drawn site.
    if (mapType && mMapType == 2) {
        mDisplayName = u"ID_FREEPLAY_EVENT_RIOT_MOB_MAP_DRILL";
        mSupervisorStart = u"ID_SUPERV_EVENT_107";
    }
    return base && radius && chance && pause && minSize && maxSize && mapType;
}

int32_t EFPRiotMob::GetScore() {
    return CrowdEventsScore(*this);
}

int EFPRiotMob::Start(VisVector_cl& /*position*/, EGenericObject*& /*focus*/, bool /*overLimit*/) {
    EFreeplay* freeplay = EFreeplay::GetRunning();
    if (freeplay && freeplay->HasObserver(EFPObserverRiotMob::kTypeId)) return 0;
    EPerson* person = CrowdEventsPickPerson([&](EPerson* p) { return CanJoinMob(p); });
    if (!person) return 0;
    // The person is drawn first and the marker follows from where he stands, so he walks to the
    // closest one. Without a marker the start is refused before any state changes.
    EVirtualObject* marker = CrowdEventsNearestMarker(mMarkers, person);
    if (!marker) return 0;
    SetRunning();
    SetQuietStart();
    CrowdEventsSendTo(person, marker);
    if (freeplay) freeplay->AddObserver(new EFPObserverRiotMob(person, marker->GetID()));
    return 1;
}

void EFPRiotMob::Update() {
    if (!IsRunning()) return;
    EFreeplay* freeplay = EFreeplay::GetRunning();
    if (!freeplay) return;
    const int32_t number = GetSequenceNumber();
    // A death fails the event at once, even while the observer is still active. The method then
    // runs on, which is why the last line asks IsRunning again: it keeps a failed event from also
    // being finished as a success.
    if (freeplay->CountDeadPersons(number) > 0) Finish(false, true);
    if (freeplay->HasObserver(EFPObserverRiotMob::kTypeId)) return;
    // With the observer gone, success still waits for the aftermath. Two hurt persons and one
    // burning fire hold the event open until both counts are zero.
    if (freeplay->CountHurtPersons(number) > 0 || freeplay->GetBurningFireCount(number) > 0) return;
    if (IsRunning()) Finish(true, true);
}

// --- Punch fest ---------------------------------------------------------------------------

EFPPunchFest::EFPPunchFest() : EFPEvent(BLWString(u"EFPPunchFest")) {
    mDisplayName = u"ID_FREEPLAY_EVENT_PUNCHFEST";
}

void EFPPunchFest::Prepare() {
    EFPEvent::Prepare();
    CrowdEventsCollectMarkers("PUNCHFEST", mMarkers);
}

bool EFPPunchFest::LoadParameters(const BLXmlElement* element, bool reset) {
    const bool base = LoadBaseParameters(element, reset);
    if (reset) {
        mInfectRadius = 200.0f;
        mMinPunchFestSize = 3;
        mMaxPunchFestSize = 12;
    }
    const bool radius = fpcommon::ReadMetreValue(element, "InfectRadius", mInfectRadius);
    const bool minSize = ReadIntValue(element, "MinPunchFestSize", mMinPunchFestSize);
    const bool maxSize = ReadIntValue(element, "MaxPunchFestSize", mMaxPunchFestSize);
    return base && radius && minSize && maxSize;
}

int32_t EFPPunchFest::GetScore() {
    return CrowdEventsScore(*this);
}

// This is looser than FPCrowdMayJoin: role, prototype and mObserverType are not checked. Someone
// who could not be drawn into the punch fest as a member can therefore still take part in a fight.
bool EFPPunchFest::CanJoinBrawl(const EPerson* person) {
    if (!person || person->mLifeState > EPerson::kHealthy || !CrowdEventsIsFree(person)) return false;
    return fpcommon::HasPlainGender(person) && IsPositionUsable(person->mPosition, false);
}

int EFPPunchFest::Start(VisVector_cl& position, EGenericObject*& /*focus*/, bool /*overLimit*/) {
    EFreeplay* freeplay = EFreeplay::GetRunning();
    if (freeplay && freeplay->HasObserver(EFPObserverPunchFest::kTypeId)) return 0;
    EPerson* person = CrowdEventsPickPerson([&](EPerson* p) { return CanJoinPunchFest(p); });
    if (!person) return 0;
    EVirtualObject* marker = CrowdEventsNearestMarker(mMarkers, person);
    if (!marker) {
        ConLog("?MP: EFPPunchFest - no target (PUNCHFEST) is defined");
        return 0;
    }
    // The caller receives the marker's position, not that of the person, who may still be far away
    // from it.
    marker->GetPosition(position);
    SetRunning();
    SetQuietStart();
    CrowdEventsSendTo(person, marker);
    if (freeplay) freeplay->AddObserver(new EFPObserverPunchFest(person, marker->GetID()));
    return 1;
}

void EFPPunchFest::Update() {
    if (!IsRunning()) return;
    EFreeplay* freeplay = EFreeplay::GetRunning();
    if (!freeplay) return;
    const int32_t number = GetSequenceNumber();
    if (freeplay->CountDeadPersons(number) > 0) Finish(false, true);
    if (freeplay->HasObserver(EFPObserverPunchFest::kTypeId)) return;
    // Unlike the riot mob, burning fires play no part here; only hurt persons delay the success.
    if (IsRunning() && freeplay->CountHurtPersons(number) == 0) Finish(true, true);
}

namespace fpcommon {

void RegisterCrowdEvents() {
    // Each row name repeats the class name that the constructor hands to EFPEvent, so renaming an
    // event means changing both strings together.
    fpevents::SetFactory(fpevents::FindRow(u"EFPDemonstration"), &fpevents::MakeEvent<EFPDemonstration>);
    fpevents::SetFactory(fpevents::FindRow(u"EFPRiotMob"), &fpevents::MakeEvent<EFPRiotMob>);
    fpevents::SetFactory(fpevents::FindRow(u"EFPPunchFest"), &fpevents::MakeEvent<EFPPunchFest>);
}

} // namespace fpcommon
