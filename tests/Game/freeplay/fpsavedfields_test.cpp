// The freeplay events' and observers' saved forms field by field: the part every event
// saves, and the events' and observers' own parts, each field read back into itself.

#include "Game/freeplay/events/EFPDogEvents.h"
#include "Game/freeplay/events/EFPEarthquake.h"
#include "Game/freeplay/events/EFPEvent.h"
#include "Game/freeplay/events/EFPGasExplosion.h"
#include "Game/freeplay/observers/EFPAreaObservers.h"
#include "Game/freeplay/observers/EFPContaminationObservers.h"
#include "Game/freeplay/observers/EFPDogObservers.h"
#include "Game/freeplay/observers/EFPInstallationObservers.h"
#include "Game/freeplay/observers/EFPOffenderObservers.h"
#include "Game/persons/EPerson.h"
#include "platform/os/text.h"
#include "tests/support/roundtrip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Leaves out the fourth component, so a difference in w alone goes unnoticed. std::to_string
// prints six decimals: -1.25 becomes "-1.250000". The vectors used below have fractions of a
// quarter, a half or three quarters, which a float holds exactly.
std::string VectorText(const VisVector_cl& v) {
    return std::to_string(v.x) + " " + std::to_string(v.y) + " " + std::to_string(v.z);
}

// The part every event saves first.
template <class T>
roundtrip::Form<T>& WithEventBase(roundtrip::Form<T>& form) {
    // Builds a setter for one string member. The member pointer and the value are captured by
    // copy, because the returned function runs after this call has ended. The parameter has type
    // BLWString T::*, so a pointer to a member of the base EFPEvent converts to it by itself.
    const auto text = [](BLWString T::*member, const char16_t* value) {
        return std::function<void(T&)>([member, value](T& e) { e.*member = value; });
    };
    // The counterpart of text: it turns the wide string into a narrow one, the common text form in
    // which the fields without a plain value are compared.
    const auto show = [](BLWString T::*member) {
        return std::function<std::string(const T&)>(
            [member](const T& e) { return os::WideToNarrow((e.*member).View()); });
    };
    // The four strings differ from each other, and so do the two corners of the area, so a value
    // read back into its neighbour's place shows up. What comes back is the caller's own form, so
    // the event's own fields can be chained on behind the shared ones.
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

// The pattern for the event tests: shared part first, then the class's own fields, then the
// checks. A field added to the event's saved form needs a row here, or nothing compares it.
TEST(FPEventSavedFields, TheEarthquakeKeepsEachField) {
    roundtrip::Form<EFPEarthquake> form;
    // The returned reference may be dropped at the end of the chain, since the rows went into the
    // form declared above.
    WithEventBase(form)
        .Field("burning houses", &EFPEarthquake::mAverageNumberOfBurningHouses)
        .Field("injured persons", &EFPEarthquake::mAverageNumberOfInjuredPersons)
        .Field("shake duration", &EFPEarthquake::mCameraShakeDuration)
        .Field("shake strength", &EFPEarthquake::mCameraShakeStrength);
    // Called once the table is complete, so that the shared rows and the event's own are checked
    // together.
    form.ExpectRoundTrip();
    form.ExpectCutRefused();
}

TEST(FPEventSavedFields, TheRabidDogKeepsEachField) {
    roundtrip::Form<EFPRabidDog> form;
    // The dog and the victim are held as identifiers, so plain numbers will do here and no persons
    // have to exist.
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
    // A list has no single plain value, so it comes with its own setter and its own text instead
    // of a member pointer.
    WithEventBase(form).Field(
        "gas objects",
        [](EFPGasExplosion& e) {
            // Three different identifiers, so that a wrong length as well as a wrong order changes
            // the text.
            e.mGasObjects = {201, 202, 203};
        },
        [](const EFPGasExplosion& e) {
            std::string text;
            // Gives "201 202 203 ". The space after each number keeps lists such as {20, 1} and
            // {201} apart.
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
        // The form is made for the opened type, because the pointer to mWatchedId can be named
        // from here only through the using declaration in Opened. That declaration changes access
        // and adds no data.
        roundtrip::Form<Industry> form;
        // The kind gets its value by hand because the reader takes a limited range, 0 up to
        // kContaminationKinds - 1. The 2 must stay inside that range, or the round trip itself
        // would be refused.
        form.Field("watched", &Industry::mWatchedId)
            .Field("object", &Industry::mObjectId)
            .Field("trigger", &Industry::mTriggerId)
            .Field("kind", &Industry::mKind, 2)
            .Field("active", &Industry::mActive);
        form.ExpectRoundTrip();
        form.ExpectCutRefused();
        // The nearest values outside the range on both sides: -1, and kContaminationKinds, which
        // is a count and therefore one more than the last kind.
        form.ExpectRefused("a kind below 0", [](Industry& o) { o.mKind = -1; });
        form.ExpectRefused("a kind past the last",
                           [](Industry& o) { o.mKind = EPerson::kContaminationKinds; });
    }
    {
        SCOPED_TRACE("flu");
        using Flu = Opened<EFPObserverFlu>;
        roundtrip::Form<Flu> form;
        // None of these fields has a range tested here, so they go without chosen values and
        // without a refusal check.
        form.Field("watched", &Flu::mWatchedId)
            .Field("event", &Flu::mEventNumber)
            .Field("person", &Flu::mPersonId)
            .Field("radius", &Flu::mRadius)
            .Field("chance", &Flu::mChance);
        form.ExpectRoundTrip();
        form.ExpectCutRefused();
    }
}

TEST(FPEventSavedFields, TheShortCircuitKeepsEachFieldAndRefusesAKindOutsideItsKinds) {
    using E = EFPEventShortCircuit;
    roundtrip::Form<E> form;
    // The kind is set to the last one allowed, which also proves that the upper end belongs to the
    // range. The cast gives the enumerator the integer type of the field.
    WithEventBase(form)
        .Field("injure in-house persons", &E::mInjureInhousePersons)
        .Field("burn house", &E::mBurnHouse)
        .Field("kind", &E::mKind, int32_t(E::kFireAndPerson))
        .Field("injured person", &E::mInjuredPerson)
        .Field("map type", &E::mMapType);
    form.ExpectRoundTrip();
    form.ExpectCutRefused();
    // The accepted kinds run from kNone to kFireAndPerson, both included. One step beyond either
    // end has to be refused, so a new kind added after the last one moves this limit too.
    form.ExpectRefused("a kind below none", [](E& e) { e.mKind = E::kNone - 1; });
    form.ExpectRefused("a kind past fire and person", [](E& e) { e.mKind = E::kFireAndPerson + 1; });
}

TEST(FPObserverSavedFields, TheChopperCrashKeepsEachFieldAndRefusesAPhaseOutsideItsPhases) {
    using Crash = Opened<EFPObserverChopperCrash>;
    roundtrip::Form<Crash> form;
    // kImpact is the last phase, so the round trip covers the upper end of the range that the two
    // refusals below enclose.
    form.Field("watched", &Crash::mWatchedId)
        .Field("phase", &Crash::mPhase, int32_t(Crash::kImpact))
        .Field("radius", &Crash::mDestructionRadius)
        .Field("helicopter", &Crash::mHelicopterId)
        .Field("crash point", &Crash::mCrashPointId)
        .Field("number", &Crash::mNumber)
        .Field("started", &Crash::mCrashStarted)
        .Field(
            "rotation", [](Crash& o) { o.mMatrix = VisMath_cl::EulerToMatrix(30.0f, 15.0f, 5.0f); },
            [](const Crash& o) {
                std::string text;
                // Goes over the whole matrix, so one wrong element is enough to change the text.
                // The three angles it is built from differ and none is 0, which keeps the rotation
                // from being the identity.
                for (float f : o.mMatrix.m) text += std::to_string(f) + " ";
                return text;
            });
    // Elements of an array have no member pointer of their own, so each is reached through a
    // function. It must return a reference, as the form writes through it, and it copies i,
    // because the loop variable is gone by the time it is called. The rows are named "site 0" to
    // "site 2".
    for (int i = 0; i < 3; ++i)
        form.Field<int32_t>("site " + std::to_string(i),
                            [i](Crash& o) -> int32_t& { return o.mSiteIds[size_t(i)]; });
    form.ExpectRoundTrip();
    form.ExpectCutRefused();
    // One step outside either end, kApproach - 1 and kImpact + 1, must be refused.
    form.ExpectRefused("a phase before the approach", [](Crash& o) { o.mPhase = Crash::kApproach - 1; });
    form.ExpectRefused("a phase past the impact", [](Crash& o) { o.mPhase = Crash::kImpact + 1; });
}

// The counts of the hail's and the quake's victims still to come, of the dogs' waits and
// of the saboteur's vehicles are never below 0 in a form the reader takes.
TEST(FPObserverSavedFields, TheCountingObserversKeepEachFieldAndRefuseACountBelowZero) {
    {
        SCOPED_TRACE("hail");
        using O = Opened<EFPObserverHail>;
        roundtrip::Form<O> form;
        // The times are plain rows, while the two "left" counts carry the lower limit checked
        // below.
        form.Field("watched", &O::mWatchedId)
            .Field("elapsed", &O::mElapsed)
            .Field("end", &O::mEnd)
            .Field("next vehicle", &O::mNextVehicleTime)
            .Field("next person", &O::mNextPersonTime)
            .Field("vehicles left", &O::mVehiclesLeft)
            .Field("persons left", &O::mPersonsLeft)
            .Field(
                "report position", [](O& o) { o.mReportPosition = VisVector_cl(1.25f, -2.5f, 3.75f, 1.0f); },
                [](const O& o) { return VectorText(o.mReportPosition); })
            .Field("report pending", &O::mReportPending)
            .Field("event", &O::mEventNumber);
        form.ExpectRoundTrip();
        form.ExpectCutRefused();
        // Each count is spoiled on its own with the other left valid, so a reader that checks just
        // one of them fails here.
        form.ExpectRefused("vehicles below 0", [](O& o) { o.mVehiclesLeft = -1; });
        form.ExpectRefused("persons below 0", [](O& o) { o.mPersonsLeft = -1; });
    }
    {
        SCOPED_TRACE("earthquake");
        using O = Opened<EFPObserverEarthquake>;
        roundtrip::Form<O> form;
        // The report position differs from the hail's in sign and size, and its w is again not
        // compared.
        form.Field("watched", &O::mWatchedId)
            .Field("elapsed", &O::mElapsed)
            .Field("end", &O::mEnd)
            .Field("next fire", &O::mNextFireTime)
            .Field("next injury", &O::mNextInjuryTime)
            .Field("fires left", &O::mFiresLeft)
            .Field("persons left", &O::mPersonsLeft)
            .Field(
                "report position", [](O& o) { o.mReportPosition = VisVector_cl(-4.25f, 5.5f, 6.75f, 1.0f); },
                [](const O& o) { return VectorText(o.mReportPosition); })
            .Field("announced", &O::mAnnounced);
        form.ExpectRoundTrip();
        form.ExpectCutRefused();
        // Fires and persons are separate counts with separate limits, so both need their own
        // refusal.
        form.ExpectRefused("fires below 0", [](O& o) { o.mFiresLeft = -1; });
        form.ExpectRefused("persons below 0", [](O& o) { o.mPersonsLeft = -1; });
    }
    {
        SCOPED_TRACE("savage dogs");
        using O = Opened<EFPObserverSavageDogs>;
        roundtrip::Form<O> form;
        // The target is an identifier and the removal countdown a time; neither is held to a lower
        // limit here, unlike the two counts.
        form.Field("watched", &O::mWatchedId)
            .Field("finished", &O::mFinished)
            .Field("leaving", &O::mLeaving)
            .Field("retarget", &O::mRetarget)
            .Field("removal countdown", &O::mRemovalCountdown)
            .Field("waits", &O::mWaitCount)
            .Field("stuck", &O::mStuckCount)
            .Field("target", &O::mTargetId);
        form.ExpectRoundTrip();
        form.ExpectCutRefused();
        // The lower limit applies to both the waits and the stuck count.
        form.ExpectRefused("waits below 0", [](O& o) { o.mWaitCount = -1; });
        form.ExpectRefused("stuck below 0", [](O& o) { o.mStuckCount = -1; });
    }
    {
        SCOPED_TRACE("saboteur");
        using O = Opened<EFPObserverSaboteur>;
        roundtrip::Form<O> form;
        form.Field("watched", &O::mWatchedId)
            .Field("finished", &O::mFinished)
            .Field("saboteur time", &O::mSaboteurTime)
            .Field("wait time", &O::mWaitTime)
            .Field("countdown", &O::mCountdown)
            .Field("target vehicle", &O::mTargetVehicleId)
            .Field("time till explosion", &O::mTimeTillExplosion)
            .Field("report pending", &O::mReportPending)
            .Field("sabotaged", &O::mSabotaged);
        form.ExpectRoundTrip();
        form.ExpectCutRefused();
        // mSabotaged is a number of vehicles and not a flag, which is why -1 is a meaningful bad
        // value for it.
        form.ExpectRefused("sabotaged below 0", [](O& o) { o.mSabotaged = -1; });
    }
}

} // namespace
