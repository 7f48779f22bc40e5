/*
 * Runs a blackout as a free-play event. Prepare notes the lights with their states and pairs the
 * traffic lights with their triggers; Start switches the lights off, puts the traffic lights out
 * and adds an observer for each pair it can find. Update then starts crimes from a fixed list at
 * drawn intervals until the duration is over, and puts the lights and triggers back. Between these
 * steps objects are held by id and looked up again at each use, so whatever has left the scene is
 * skipped.
 */
#include "Game/freeplay/events/EFPBlackout.h"

#include "Game/freeplay/events/EFPEventTable.h"
#include "Game/freeplay/events/FPEventCommon.h"
#include "Game/freeplay/observers/EFPTrafficObservers.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EGenericObject.h"
#include "Game/scene/scene.h"
#include "Game/shapes/trigger.h"
#include "Game/world/lightsource.h"
#include "platform/os/random.h"

#include <map>
#include <string>
#include <vector>

namespace {

// Lowers A to Z only; other letters stay as they are, and a null text gives an empty name.
std::u16string BlackoutLower(const BLWString& name) {
    std::u16string text = name.GetText() ? name.GetText() : u"";
    for (char16_t& c : text)
        if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
    return text;
}

// Null for a negative id, a missing scene or an object that is gone; callers must check the
// result.
EGenericObject* BlackoutObject(int32_t id) {
    EScene* scene = GetScene();
    Actor* actor = scene && id >= 0 ? scene->FindActor(id) : nullptr;
    return actor ? actor->AsGameObject() : nullptr;
}

ETrigger* BlackoutTrigger(int32_t id) {
    EScene* scene = GetScene();
    Actor* actor = scene && id >= 0 ? scene->FindActor(id) : nullptr;
    // The type is checked before the static_cast, so an id that now belongs to another kind of
    // actor gives null.
    return actor && actor->GetType() == kActorTrigger ? static_cast<ETrigger*>(actor) : nullptr;
}

} // namespace

EFPBlackout::EFPBlackout() : EFPEvent(BLWString(u"EFPBlackout")) {
    mDisplayName = u"ID_MP_EVENT_BLACKOUT";
}

bool EFPBlackout::SerializeTo(EArchive& archive) {
    if (!EFPEvent::SerializeTo(archive)) return false;
    // SerializeFrom reads in exactly this order, so a field added here needs its read at the same
    // place.
    archive.Write(mBlackoutDuration);
    archive.Write(mElapsed);
    archive.Write(mTimeBetweenEvents);
    archive.Write(mTimeVariance);
    fpcommon::WriteIdPairs(archive, mTrafficPairs);
    return true;
}

bool EFPBlackout::SerializeFrom(EArchive& archive) {
    if (!EFPEvent::SerializeFrom(archive)) return false;
    // Everything is read into locals first. A damaged archive returns false before this class's
    // own members change, though the base may already have taken its values.
    float duration = 0.0f, elapsed = 0.0f, between = 0.0f;
    int32_t variance = 0;
    archive.Read(duration);
    archive.Read(elapsed);
    archive.Read(between);
    archive.Read(variance);
    std::vector<std::pair<int32_t, int32_t>> pairs;
    if (archive.IsDamaged() || !fpcommon::ReadIdPairs(archive, pairs)) return false;
    mBlackoutDuration = duration;
    mElapsed = elapsed;
    mTimeBetweenEvents = between;
    mTimeVariance = variance;
    mTrafficPairs = std::move(pairs);
    // The next crime comes at once, from the start of the list.
    mTimeToNextCrime = 0.0f;
    mCrimeIndex = 0;
    return true;
}

void EFPBlackout::Prepare() {
    EFPEvent::Prepare();
    mLightRecords.clear();
    mTrafficPairs.clear();
    EScene* scene = GetScene();
    if (!scene) return;
    for (auto* n = scene->mActors.First(); n; n = scene->mActors.Next(n)) {
        EGenericObject* object = n->GetValue() ? n->GetValue()->AsGameObject() : nullptr;
        // Vehicles are passed over, so their lights stay as they are throughout the blackout.
        if (!object || object->GetType() == kActorVehicle || object->mLights.empty()) continue;
        LightRecord record;
        record.mObjectId = object->GetID();
        for (const ELightSource* light : object->mLights) {
            if (!light) continue;
            // Ids and states grow together, and Update relies on the same index meaning the same
            // light in both.
            record.mLightIds.push_back(light->GetId());
            record.mStates.push_back(light->IsEnabled() ? 1 : 0);
        }
        if (!record.mLightIds.empty()) mLightRecords.push_back(std::move(record));
    }
    // The triggers by their lower-cased names, looked up once per traffic light.
    std::map<std::u16string, std::vector<int32_t>> triggers;
    for (auto* t = scene->mTriggers.First(); t; t = scene->mTriggers.Next(t))
        if (Actor* trigger = t->GetValue())
            triggers[BlackoutLower(trigger->GetName())].push_back(trigger->GetID());
    for (auto* n = scene->mObjects.First(); n; n = scene->mObjects.Next(n)) {
        EGenericObject* light = n->GetValue() ? n->GetValue()->AsGameObject() : nullptr;
        if (!light || light->GetType() != kActorObject || !light->HasTrafficLights()) continue;
        if (!IsPositionUsable(light->mPosition, false)) continue;
        const auto found = triggers.find(u"traffic" + fptraffic::GroupCode(light->GetName()));
        if (found == triggers.end()) continue;
        // Every light is paired with every trigger of its name: two lights of one group and two
        // triggers make four pairs. A light can therefore be switched more than once, by Start and
        // by RestoreTrafficLights.
        for (int32_t trigger : found->second) mTrafficPairs.emplace_back(light->GetID(), trigger);
    }
}

float EFPBlackout::GetFrequency() {
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    const float factor =
        freeplay ? freeplay->GetCurrentTimeZone().GetFactor(EFreeplayTimeZone::kBlackout) : 1.0f;
    return mAverageFrequency * factor;
}

int EFPBlackout::Start(VisVector_cl& position, EGenericObject*& /*focus*/, bool /*overLimit*/) {
    EFreeplay* freeplay = EFreeplay::GetRunning();
    // An event that already holds a number is not started again; 0 leaves the lights, the timers
    // and the caller's position untouched.
    if (mSequenceNumber >= 0 || !freeplay) return 0;
    // The number is taken before the loops because each observer below is given it.
    mSequenceNumber = freeplay->TakeEventNumber();
    for (const LightRecord& record : mLightRecords)
        if (EGenericObject* object = BlackoutObject(record.mObjectId))
            for (int32_t id : record.mLightIds) object->SetLightEnabled(id, false);
    for (const auto& [lightId, triggerId] : mTrafficPairs) {
        EGenericObject* light = BlackoutObject(lightId);
        ETrigger* trigger = BlackoutTrigger(triggerId);
        if (!light || !trigger) continue;
        light->SetTrafficLightGroupOut(true, false);
        trigger->mActive = true;
        freeplay->AddObserver(new EFPObserverBlackout(light, trigger, mSequenceNumber));
    }
    // The event is placed at the trigger of the first pair. Without pairs, or when that trigger is
    // gone, the position stays as the caller passed it.
    if (!mTrafficPairs.empty())
        if (ETrigger* first = BlackoutTrigger(mTrafficPairs.front().second)) first->GetPosition(position);
    mElapsed = 0.0f;
    // With no time left to wait, the first Update tries a crime straight away.
    mTimeToNextCrime = 0.0f;
    mCrimeIndex = 0;
    SetRunning();
    return 2;
}

float EFPBlackout::DrawCrimeInterval() const {
    // This also keeps the remainder below from dividing by zero.
    if (mTimeVariance <= 0) return mTimeBetweenEvents;
    // With a variance of 10 the draw is 0 to 19, so the factor runs from 90 to 109 percent and an
    // interval of 10 becomes 9.0 to 10.9. The 64-bit product keeps the doubling from overflowing.
    const int64_t spread = int64_t(os::rand() % (2 * int64_t(mTimeVariance)));
    return mTimeBetweenEvents * float(100 + spread - mTimeVariance) / 100.0f;
}

void EFPBlackout::Update() {
    if (!IsRunning()) return;
    EFreeplay* freeplay = EFreeplay::GetRunning();
    const float tick = EAction::GetTickLength();
    mElapsed += tick;
    mTimeToNextCrime -= tick;
    if (mTimeToNextCrime <= 0.0f) {
        // The wait is drawn anew before the crime is tried, so a failed start is tried again after
        // a full interval and not on the next tick. Once the index passes the end of the list no
        // further crime comes. If each one starts at the default interval, the ninth comes after
        // about 80, well inside the default duration of 900.
        mTimeToNextCrime = DrawCrimeInterval();
        EFPEvent* crime = freeplay && mCrimeIndex >= 0 && mCrimeIndex < kCrimeCount
                              ? freeplay->GetEventMember(kCrimes[mCrimeIndex])
                              : nullptr;
        if (crime) {
            VisVector_cl at(0, 0, 0, 1);
            EGenericObject* focus = nullptr;
            const int result = crime->Start(at, focus, true);
            // A negative result keeps the index, so the same crime is tried again next time; 0 or
            // 1 moves on without triggering, and only 2 or more hands the crime to TriggerEvent.
            if (result >= 0) ++mCrimeIndex;
            if (result >= 2) freeplay->TriggerEvent(crime, at, focus);
        }
    }
    if (mElapsed < mBlackoutDuration) return;
    // The noted states are put back, not simply switched on: a light that was off when Prepare ran
    // is off again afterwards.
    for (const LightRecord& record : mLightRecords) {
        EGenericObject* object = BlackoutObject(record.mObjectId);
        if (!object) continue;
        for (size_t i = 0; i < record.mLightIds.size(); ++i)
            object->SetLightEnabled(record.mLightIds[i], record.mStates[i] != 0);
    }
    Finish(true, false);
    RestoreTrafficLights();
}

// Light and trigger are looked up separately, so losing one does not keep the other from being put
// back. Start, in contrast, skips a pair unless both are there.
void EFPBlackout::RestoreTrafficLights() {
    for (const auto& [lightId, triggerId] : mTrafficPairs) {
        if (EGenericObject* light = BlackoutObject(lightId)) light->SetTrafficLightGroupOut(false, false);
        if (ETrigger* trigger = BlackoutTrigger(triggerId)) trigger->mActive = false;
    }
}

bool EFPBlackout::LoadParameters(const BLXmlElement* element, bool reset) {
    const bool base = LoadBaseParameters(element, reset);
    // The defaults go in before the reads, so that values from the element can replace them.
    if (reset) {
        mBlackoutDuration = 900.0f;
        mTimeBetweenEvents = 10.0f;
        mTimeVariance = 10;
    }
    // Each result is kept in its own variable so that every read takes place; joined directly with
    // &&, the first failure would skip the rest.
    const bool duration = ReadFloatValue(element, "BlackoutDuration", mBlackoutDuration);
    const bool between = ReadFloatValue(element, "TimeBetweenEvents", mTimeBetweenEvents);
    const bool variance = ReadIntValue(element, "TimeVariance", mTimeVariance);
    const bool mapType = ReadIntValue(element, "MapType", mMapType);
    if (mapType && mMapType == 2) {
        mDisplayName = u"ID_MP_EVENT_BLACKOUT_DESCRIPTION_MAP_OBSERVATORIUM";
        mSupervisorStart = u"ID_SUPERV_EVENT_119";
    }
    // MapType is left out of the result, so an element without it can still load successfully.
    return base && duration && between && variance;
}

int32_t EFPBlackout::GetScore() {
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    return freeplay ? freeplay->GetEventScore(GetClassName()) : 0;
}

namespace fpcommon {

void RegisterBlackoutEvent() {
    // The row is found by the same name the constructor gives the base class, so the two must be
    // changed together.
    fpevents::SetFactory(fpevents::FindRow(u"EFPBlackout"), &fpevents::MakeEvent<EFPBlackout>);
}

} // namespace fpcommon
