#include "Game/freeplay/observers/EFPAreaObservers.h"

#include "Game/common/archive.h"
#include "Game/effects/EFireObject.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPEvent.h"
#include "Game/freeplay/events/EFPSmog.h"
#include "Game/freeplay/events/FPEventCommon.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/world/weatherstatemachine.h"
#include "platform/os/random.h"
#include "re_dodeziz/console/console.h"

namespace {

// Any event of the list under that number, running or not (a quiet start runs only once
// its observer announces it).
EFPEvent* AreaObserversFindEvent(int32_t number) {
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    if (!freeplay || number < 0) return nullptr;
    for (int i = 0; i < freeplay->GetEventCount(); ++i) {
        EFPEvent* event = freeplay->GetEvent(i);
        if (event && event->GetSequenceNumber() == number) return event;
    }
    return nullptr;
}

void AreaObserversAnnounce(EFPEvent* event, const VisVector_cl& position) {
    EFreeplay* freeplay = EFreeplay::GetRunning();
    if (freeplay && event) freeplay->AnnounceEvent(event, position, nullptr);
}

// The position is usable for the event (its area); without the event anywhere will do.
bool AreaObserversUsable(EFPEvent* event, const VisVector_cl& position) {
    return !event || event->IsPositionUsable(position, false);
}

// The scene's game-hour length in real seconds, over 60.
float AreaObserversHourStep() {
    EScene* scene = GetScene();
    const int32_t rate = scene ? scene->GetTimeSpeed() : 0;
    const float r = float(rate > 1 ? rate : 24);
    return 3600.0f / r / 60.0f;
}

void AreaObserversLeaveSpecial() {
    EWeatherStateMachine* weather = EWeatherStateMachine::Get();
    if (weather && weather->IsSpecialStateActive()) weather->LeaveSpecialState();
}

// Next time of a kind: the end when none remain, else the rest of the span shared out.
float AreaObserversNext(float elapsed, float end, int32_t remaining) {
    return remaining < 1 ? end : elapsed + (end - elapsed) / float(remaining);
}

bool AreaObserversIsCivilCandidate(EFPEvent* event, const EPerson* person) {
    if (!person || person->mLifeState != EPerson::kHealthy || person->CanDive()) return false;
    if (person->mHolderId != -1 || person->mInVehicle || person->mHidden) return false;
    return AreaObserversUsable(event, person->mPosition);
}

} // namespace

// --- Hail ------------------------------------------------------------------------------------

EFPObserverHail::EFPObserverHail() : EFPObserver(kTypeId, -1) {}

EFPObserverHail::EFPObserverHail(int32_t victims, int32_t vehicles, const VisVector_cl& centre, float factor,
                                 int32_t eventNumber)
    : EFPObserver(kTypeId, -1), mVehiclesLeft(vehicles), mPersonsLeft(victims), mReportPosition(centre),
      mEventNumber(eventNumber), mFactor(factor) {
    mElapsed = EAction::GetTickLength();
    mEnd = mElapsed + kSpan;
    mNextVehicleTime = vehicles < 1 ? mEnd : mElapsed + kSpan / float(vehicles);
    mNextPersonTime = victims < 1 ? mEnd : mElapsed + kSpan / float(victims);
    EWeatherStateMachine* weather = EWeatherStateMachine::Get();
    if (!weather) return;
    if (weather->IsSpecialStateActive()) {
        ConLog("!EFPObserverHail: special weather state already used!");
        return;
    }
    EWeatherValues* values = weather->PrepareSpecialState();
    const float h = AreaObserversHourStep();
    if (EWeatherState* special = weather->GetStates().GetSpecialState()) {
        special->minDuration = h;
        special->maxDuration = 3.0f * h;
    }
    // The hail look: hail falls, the rain stops.
    values->hail = 1.0f;
    values->rain = 0.0f;
    weather->EnterSpecialState();
}

bool EFPObserverHail::SerializeTo(EArchive& archive) {
    if (!EFPObserver::SerializeTo(archive)) return false;
    archive.Write(mElapsed);
    archive.Write(mEnd);
    archive.Write(mNextVehicleTime);
    archive.Write(mNextPersonTime);
    archive.Write(mVehiclesLeft);
    archive.Write(mPersonsLeft);
    archive.Write(mReportPosition);
    archive.Write(mReportPending);
    archive.Write(mEventNumber);
    return true;
}

bool EFPObserverHail::SerializeFrom(EArchive& archive) {
    if (!EFPObserver::SerializeFrom(archive)) return false;
    float times[4] = {};
    int32_t vehicles = 0, persons = 0, number = -1;
    VisVector_cl report(0, 0, 0, 1);
    bool pending = true;
    for (float& t : times) archive.Read(t);
    archive.Read(vehicles);
    archive.Read(persons);
    archive.Read(report);
    archive.Read(pending);
    archive.Read(number);
    if (archive.IsDamaged() || vehicles < 0 || persons < 0) return false;
    mElapsed = times[0];
    mEnd = times[1];
    mNextVehicleTime = times[2];
    mNextPersonTime = times[3];
    mVehiclesLeft = vehicles;
    mPersonsLeft = persons;
    mReportPosition = report;
    mReportPending = pending;
    mEventNumber = number;
    return true;
}

bool EFPObserverHail::DamageVehicle() {
    EScene* scene = GetScene();
    if (!scene) return false;
    EFPEvent* event = AreaObserversFindEvent(mEventNumber);
    EVehicle* chosen = nullptr;
    fpcommon::CandidatePicker picker;
    for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n)) {
        auto* vehicle = dynamic_cast<EVehicle*>(n->GetValue());
        if (!vehicle || vehicle->IsControllable() || !vehicle->IsCivilVehicle() || vehicle->mDefective ||
            vehicle->mIgnoreDamage)
            continue;
        if (vehicle->mBurnState == EGenericObject::kBurnFull || vehicle->mHolderId != -1 || vehicle->mHidden)
            continue;
        if (vehicle->mAttachedToId != 0 || vehicle->GetPassengerCount() > 0) continue;
        if (vehicle->mTerrainClass == 5 || vehicle->mTerrainClass == 6) continue;
        if (vehicle->GetName().StartsWith(u"train") || vehicle->mSavedInts[0] >= 0) continue;
        if (!AreaObserversUsable(event, vehicle->mPosition) || EFreeplay::IsObjectVisible(vehicle)) continue;
        if (picker.Offer()) chosen = vehicle;
    }
    if (!chosen) return false;
    chosen->SetDefective(true);
    chosen->mSavedInts[0] = mEventNumber;
    if (mReportPending) {
        mReportPosition = chosen->mPosition;
        mReportPending = false;
        AreaObserversAnnounce(event, mReportPosition);
    }
    return true;
}

bool EFPObserverHail::InjurePerson() {
    EScene* scene = GetScene();
    if (!scene) return false;
    EFPEvent* event = AreaObserversFindEvent(mEventNumber);
    EPerson* chosen = nullptr;
    fpcommon::CandidatePicker picker;
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
        EPerson* person = Actor::AsPerson(n->GetValue());
        if (!person || person->GetRoleType() != EPerson::kRoleCivilian || person->GetContainingHouse())
            continue;
        if (AreaObserversIsCivilCandidate(event, person) && picker.Offer()) chosen = person;
    }
    if (!chosen) return false;
    mReportPosition = chosen->mPosition;
    chosen->Kill(EPerson::kReasonUnknown, false, mEventNumber);
    return true;
}

void EFPObserverHail::Close() {
    if (mReportPending) {
        mReportPending = false;
        AreaObserversAnnounce(AreaObserversFindEvent(mEventNumber), mReportPosition);
    }
    AreaObserversLeaveSpecial();
}

int EFPObserverHail::Update() {
    mElapsed += EAction::GetTickLength();
    if (mElapsed > mEnd) {
        // The rest now, one try each.
        for (; mVehiclesLeft > 0; --mVehiclesLeft) DamageVehicle();
        for (; mPersonsLeft > 0; --mPersonsLeft) InjurePerson();
        Close();
        return 1;
    }
    if (mElapsed > mNextVehicleTime && mVehiclesLeft > 0) {
        if (DamageVehicle()) --mVehiclesLeft;
        mNextVehicleTime = AreaObserversNext(mElapsed, mEnd, mVehiclesLeft);
    }
    if (mElapsed > mNextPersonTime && mPersonsLeft > 0) {
        if (InjurePerson()) --mPersonsLeft;
        mNextPersonTime = AreaObserversNext(mElapsed, mEnd, mPersonsLeft);
    }
    return 0;
}

// --- Earthquake ----------------------------------------------------------------------------

namespace {

EFPEvent* AreaObserversEarthquakeEvent() {
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    return freeplay ? freeplay->GetEventMember(EFPEventSlot::EFPEarthquake) : nullptr;
}

int32_t AreaObserversEarthquakeNumber() {
    const EFPEvent* event = AreaObserversEarthquakeEvent();
    return event ? event->GetSequenceNumber() : -1;
}

} // namespace

EFPObserverEarthquake::EFPObserverEarthquake() : EFPObserver(kTypeId, -1) {}

EFPObserverEarthquake::EFPObserverEarthquake(float span, int32_t houses, int32_t persons,
                                             const VisVector_cl& centre)
    : EFPObserver(kTypeId, -1), mFiresLeft(houses), mPersonsLeft(persons), mReportPosition(centre) {
    mElapsed = EAction::GetTickLength();
    mEnd = mElapsed + span;
    mNextFireTime = houses < 1 ? mEnd : mElapsed + span / float(houses);
    mNextInjuryTime = persons < 1 ? mEnd : mElapsed + span / float(persons);
}

bool EFPObserverEarthquake::SerializeTo(EArchive& archive) {
    if (!EFPObserver::SerializeTo(archive)) return false;
    archive.Write(mElapsed);
    archive.Write(mEnd);
    archive.Write(mNextFireTime);
    archive.Write(mNextInjuryTime);
    archive.Write(mFiresLeft);
    archive.Write(mPersonsLeft);
    archive.Write(mReportPosition);
    archive.Write(mAnnounced);
    return true;
}

bool EFPObserverEarthquake::SerializeFrom(EArchive& archive) {
    if (!EFPObserver::SerializeFrom(archive)) return false;
    float times[4] = {};
    int32_t fires = 0, persons = 0;
    VisVector_cl report(0, 0, 0, 1);
    bool announced = false;
    for (float& t : times) archive.Read(t);
    archive.Read(fires);
    archive.Read(persons);
    archive.Read(report);
    archive.Read(announced);
    if (archive.IsDamaged() || fires < 0 || persons < 0) return false;
    mElapsed = times[0];
    mEnd = times[1];
    mNextFireTime = times[2];
    mNextInjuryTime = times[3];
    mFiresLeft = fires;
    mPersonsLeft = persons;
    mReportPosition = report;
    mAnnounced = announced;
    return true;
}

bool EFPObserverEarthquake::StartFire() {
    EScene* scene = GetScene();
    if (!scene) return false;
    const bool plainHouse = os::rand() % 5 != 0;
    const EScene::ActorMap& houses = plainHouse ? scene->mHouses : scene->mOpenHouses;
    EGenericObject* house = nullptr;
    fpcommon::CandidatePicker housePicker;
    for (auto* n = houses.First(); n; n = houses.Next(n)) {
        auto* candidate = dynamic_cast<EGenericObject*>(n->GetValue());
        if (candidate && housePicker.Offer()) house = candidate;
    }
    if (!house) return false;
    EFireObject* fire = nullptr;
    fpcommon::CandidatePicker firePicker;
    for (EFireObject* candidate : house->mFireChildren)
        if (candidate && candidate->mActive && !candidate->IsBurning() && candidate->mFuel > 0.0f &&
            firePicker.Offer())
            fire = candidate;
    if (!fire) return false;
    fire->Ignite();
    fire->mIncidentTag = AreaObserversEarthquakeNumber();
    if (EFreeplay* freeplay = EFreeplay::GetRunning()) freeplay->MarkFireTallyStale();
    if (!mAnnounced) {
        mAnnounced = true;
        VisVector_cl at(0, 0, 0, 1);
        AreaObserversAnnounce(AreaObserversEarthquakeEvent(), fire->GetPosition(at));
    }
    return true;
}

bool EFPObserverEarthquake::InjurePerson() {
    EScene* scene = GetScene();
    if (!scene) return false;
    EFPEvent* event = AreaObserversEarthquakeEvent();
    EPerson* chosen = nullptr;
    fpcommon::CandidatePicker picker;
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
        EPerson* person = Actor::AsPerson(n->GetValue());
        if (!person || person->IsAnimal() || person->IsDrowning()) continue;
        if (AreaObserversIsCivilCandidate(event, person) && picker.Offer()) chosen = person;
    }
    if (!chosen) return false;
    chosen->Kill(EPerson::kReasonUnknown, false, AreaObserversEarthquakeNumber());
    return true;
}

int EFPObserverEarthquake::Update() {
    mElapsed += EAction::GetTickLength();
    if (mElapsed > mEnd) {
        for (; mFiresLeft > 0; --mFiresLeft) StartFire();
        for (; mPersonsLeft > 0; --mPersonsLeft) InjurePerson();
        if (!mAnnounced) {
            mAnnounced = true;
            AreaObserversAnnounce(AreaObserversEarthquakeEvent(), mReportPosition);
        }
        return 1;
    }
    if (mElapsed > mNextFireTime && mFiresLeft > 0) {
        if (StartFire()) --mFiresLeft;
        mNextFireTime = AreaObserversNext(mElapsed, mEnd, mFiresLeft);
    }
    if (mElapsed > mNextInjuryTime && mPersonsLeft > 0) {
        if (InjurePerson()) --mPersonsLeft;
        mNextInjuryTime = AreaObserversNext(mElapsed, mEnd, mPersonsLeft);
    }
    return 0;
}

// --- Smog --------------------------------------------------------------------------------------

EFPObserverSmog::EFPObserverSmog() : EFPObserver(kTypeId, -1) {}

EFPObserverSmog::EFPObserverSmog(float fadeTime, float fogDuration, float intensity, uint8_t red,
                                 uint8_t green, uint8_t blue, bool victimsEnabled)
    : EFPObserver(kTypeId, -1), mFadeTime(fadeTime), mFogDuration(fogDuration), mFogIntensity(intensity),
      mVictimsEnabled(victimsEnabled), mColor{red, green, blue, 255} {
    EWeatherStateMachine* weather = EWeatherStateMachine::Get();
    if (!weather) return;
    if (weather->IsSpecialStateActive()) {
        ConLog("!EFPObserverSmog: special weather state already used!");
        return;
    }
    EWeatherValues* values = weather->PrepareSpecialState();
    values->fog = intensity;
    values->color = BLColor::FromBytes(red, green, blue, 255);
    if (EWeatherState* special = weather->GetStates().GetSpecialState()) {
        special->minDuration = AreaObserversHourStep() * fadeTime;
        special->maxDuration = special->minDuration;
    }
    weather->EnterSpecialState();
}

bool EFPObserverSmog::SerializeTo(EArchive& archive) {
    if (!EFPObserver::SerializeTo(archive)) return false;
    archive.Write(mStartPending);
    archive.Write(mAnnouncePending);
    archive.Write(uint8_t(0));
    archive.Write(mFirstTick);
    archive.Write(mFadeTime);
    archive.Write(mFogDuration);
    archive.Write(mVictimCountdown);
    archive.Write(mElapsed);
    archive.Write(mFogIntensity);
    return true;
}

bool EFPObserverSmog::SerializeFrom(EArchive& archive) {
    if (!EFPObserver::SerializeFrom(archive)) return false;
    bool start = true, announce = false, first = true;
    uint8_t reserved = 0;
    float values[5] = {};
    archive.Read(start);
    archive.Read(announce);
    archive.Read(reserved);
    archive.Read(first);
    for (float& v : values) archive.Read(v);
    if (archive.IsDamaged()) return false;
    mStartPending = start;
    mAnnouncePending = announce;
    mFirstTick = first;
    mFadeTime = values[0];
    mFogDuration = values[1];
    mVictimCountdown = values[2];
    mElapsed = values[3];
    mFogIntensity = values[4];
    return true;
}

int EFPObserverSmog::Update() {
    mFirstTick = false;
    const float tick = EAction::GetTickLength();
    mElapsed += tick;
    const float t = mElapsed, fade = mFadeTime, fog = mFogDuration;
    if (t < fade) return 0;
    if (t < fade + fog) {
        EFreeplay* freeplay = EFreeplay::GetRunning();
        EFPEvent* event = freeplay ? freeplay->GetEventMember(EFPEventSlot::EFPSmog) : nullptr;
        auto* smog = dynamic_cast<EFPSmog*>(event);
        if (mStartPending) {
            mStartPending = false;
            if (smog) {
                smog->CauseAccidents();
                smog->InjurePersons();
            }
            mAnnouncePending = true;
        }
        if (mAnnouncePending) {
            mAnnouncePending = false;
            if (event) {
                event->SetRunning();
                AreaObserversAnnounce(event, smog ? smog->mLastStruckPosition : event->mAreaMin);
            }
        }
        if (mVictimsEnabled && smog && smog->HasRoomForInjured()) {
            mVictimCountdown -= tick;
            if (mVictimCountdown < 0.0f) {
                smog->InjureOnePerson();
                mVictimCountdown = float(5 + os::rand() % 3);
            }
        }
        return 0;
    }
    if (t < fog + 2.0f * fade) {
        AreaObserversLeaveSpecial();
        return 0;
    }
    return 1;
}

namespace fpobservers {

void RegisterAreaObservers() {
    SetFactory(EFPObserverHail::kTypeId, &fpobservers::MakeObserver<EFPObserverHail>);
    SetFactory(EFPObserverEarthquake::kTypeId, &fpobservers::MakeObserver<EFPObserverEarthquake>);
    SetFactory(EFPObserverSmog::kTypeId, &fpobservers::MakeObserver<EFPObserverSmog>);
}

} // namespace fpobservers
