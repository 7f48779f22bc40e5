// The freeplay events' and observers' saved forms field by field: the part every event
// saves, and the events' and observers' own parts, each field read back into itself.

#include "Game/freeplay/events/EFPDogEvents.h"
#include "Game/freeplay/events/EFPEarthquake.h"
#include "Game/freeplay/events/EFPEvent.h"
#include "Game/freeplay/events/EFPGasExplosion.h"
#include "Game/freeplay/observers/EFPContaminationObservers.h"
#include "Game/persons/EPerson.h"
#include "platform/os/text.h"
#include "tests/support/roundtrip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string VectorText(const VisVector_cl& v) {
    return std::to_string(v.x) + " " + std::to_string(v.y) + " " + std::to_string(v.z);
}

// The part every event saves first.
template <class T>
roundtrip::Form<T>& WithEventBase(roundtrip::Form<T>& form) {
    const auto text = [](BLWString T::*member, const char16_t* value) {
        return std::function<void(T&)>([member, value](T& e) { e.*member = value; });
    };
    const auto show = [](BLWString T::*member) {
        return std::function<std::string(const T&)>(
            [member](const T& e) { return os::WideToNarrow((e.*member).View()); });
    };
    return form.Field("display name", text(&T::mDisplayName, u"shown"), show(&T::mDisplayName))
        .Field("class name", text(&T::mClassName, u"class"), show(&T::mClassName))
        .Field("supervisor start", text(&T::mSupervisorStart, u"start"), show(&T::mSupervisorStart))
        .Field("supervisor finish", text(&T::mSupervisorFinish, u"finish"), show(&T::mSupervisorFinish))
        .Field(
            "area min", [](T& e) { e.mAreaMin = VisVector_cl(-1.25f, -2.5f, -3.75f, 1.0f); },
            [](const T& e) { return VectorText(e.mAreaMin); })
        .Field(
            "area max", [](T& e) { e.mAreaMax = VisVector_cl(4.25f, 5.5f, 6.75f, 1.0f); },
            [](const T& e) { return VectorText(e.mAreaMax); })
        .Field("enabled", &EFPEvent::mEnabled)
        .Field("may come first", &EFPEvent::mMayAppearAsFirstEvent)
        .Field("frequency", &EFPEvent::mAverageFrequency)
        .Field("announced starts", &EFPEvent::mAnnouncedStarts)
        .Field("scheduled starts", &EFPEvent::mScheduledStarts)
        .Field("quiet starts", &EFPEvent::mQuietStarts)
        .Field("quiet start", &EFPEvent::mQuietStart)
        .Field("resolve value", &EFPEvent::mResolveValue)
        .Field("running", &EFPEvent::mRunning)
        .Field("sequence number", &EFPEvent::mSequenceNumber)
        .Field("worth", &EFPEvent::mWorth)
        .Field("hidden worth counts", &EFPEvent::mHiddenWorthCounts)
        .Field("pause offset", &EFPEvent::mPauseOffset)
        .Field("death countdown", &EFPEvent::mDeathCountdown)
        .Field("key includes the display name", &EFPEvent::mKeyIncludesDisplayName);
}

TEST(FPEventSavedFields, TheEarthquakeKeepsEachField) {
    roundtrip::Form<EFPEarthquake> form;
    WithEventBase(form)
        .Field("burning houses", &EFPEarthquake::mAverageNumberOfBurningHouses)
        .Field("injured persons", &EFPEarthquake::mAverageNumberOfInjuredPersons)
        .Field("shake duration", &EFPEarthquake::mCameraShakeDuration)
        .Field("shake strength", &EFPEarthquake::mCameraShakeStrength);
    form.ExpectRoundTrip();
    form.ExpectCutRefused();
}

TEST(FPEventSavedFields, TheRabidDogKeepsEachField) {
    roundtrip::Form<EFPRabidDog> form;
    WithEventBase(form)
        .Field("max distance", &EFPRabidDog::mMaxDistance)
        .Field("resistance", &EFPRabidDog::mResistance)
        .Field("dog", &EFPRabidDog::mDogId)
        .Field("victim", &EFPRabidDog::mVictimId);
    form.ExpectRoundTrip();
    form.ExpectCutRefused();
}

TEST(FPEventSavedFields, TheGasExplosionKeepsItsListOfGasObjects) {
    roundtrip::Form<EFPGasExplosion> form;
    WithEventBase(form).Field(
        "gas objects",
        [](EFPGasExplosion& e) {
            e.mGasObjects = {201, 202, 203};
        },
        [](const EFPGasExplosion& e) {
            std::string text;
            for (int32_t id : e.mGasObjects) text += std::to_string(id) + " ";
            return text;
        });
    form.ExpectRoundTrip();
    form.ExpectCutRefused();
}

// The observers with their watched object's identifier open to the table.
template <class T>
struct Opened : T {
    using EFPObserver::mWatchedId;
};

TEST(FPObserverSavedFields, TheContaminationObserversKeepEachField) {
    {
        SCOPED_TRACE("industry");
        using Industry = Opened<EFPObserverIndustryContamination>;
        roundtrip::Form<Industry> form;
        form.Field("watched", &Industry::mWatchedId)
            .Field("object", &Industry::mObjectId)
            .Field("trigger", &Industry::mTriggerId)
            .Field("kind", &Industry::mKind, 2)
            .Field("active", &Industry::mActive);
        form.ExpectRoundTrip();
        form.ExpectCutRefused();
        form.ExpectRefused("a kind below 0", [](Industry& o) { o.mKind = -1; });
        form.ExpectRefused("a kind past the last",
                           [](Industry& o) { o.mKind = EPerson::kContaminationKinds; });
    }
    {
        SCOPED_TRACE("flu");
        using Flu = Opened<EFPObserverFlu>;
        roundtrip::Form<Flu> form;
        form.Field("watched", &Flu::mWatchedId)
            .Field("event", &Flu::mEventNumber)
            .Field("person", &Flu::mPersonId)
            .Field("radius", &Flu::mRadius)
            .Field("chance", &Flu::mChance);
        form.ExpectRoundTrip();
        form.ExpectCutRefused();
    }
}

} // namespace
