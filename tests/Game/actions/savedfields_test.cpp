// The actions' saved forms field by field: each field read back into itself, and each
// range the reader checks refused.

#include "Game/actions/rescue/Boats.h"
#include "Game/actions/rescue/Care.h"
#include "Game/actions/rescue/Crane.h"
#include "Game/actions/rescue/Evacuation.h"
#include "Game/actions/rescue/Lift.h"
#include "Game/actions/rescue/Loading.h"
#include "Game/actions/rescue/Unload.h"
#include "Game/common/archive.h"
#include "Game/objects/EAction.h"
#include "re_dodeziz/string.h"
#include "tests/support/roundtrip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace {

// The part every action saves first; the owner goes by its identifier in a scene, which
// these forms have none of.
template <class T>
roundtrip::Form<T>& WithActionBase(roundtrip::Form<T>& form) {
    // The parameter is not a std::string, so it gets its own setter and is compared by its text.
    // The form is returned so that a test can chain the action's own fields behind these.
    return form
        .Field(
            "parameter", [](T& a) { a.mParameter = "the parameter"; },
            [](const T& a) { return std::string(a.mParameter.GetText()); })
        .Field("interruptible", &EAction::mInterruptible)
        .Field("started", &EAction::mStarted);
}

// NaN compares false with every number, so a plain check against a lower or upper limit would let
// it through. The readers need a check of their own for it, which the tests below call for.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The steps run from kStart to kStandingUp, and both outer neighbours must be refused.
TEST(ActionSavedFields, TheExaminationKeepsEachFieldAndRefusesAStepOutsideItsSteps) {
    roundtrip::Form<EActionCheckVictim> form;
    // The state is given a value by hand because the reader accepts only real steps. An arbitrary
    // filler value could make the round trip fail for a reason that has nothing to do with keeping
    // the field.
    WithActionBase(form)
        .Field("victim", &EActionCheckVictim::mVictimId)
        .Field("duration", &EActionCheckVictim::mDuration)
        .Field("state", &EActionCheckVictim::mState, int32_t(EActionCheckVictim::kExamining))
        .Field("elapsed", &EActionCheckVictim::mElapsed);
    form.ExpectRoundTrip();
    form.ExpectCutRefused();
    form.ExpectRefused("a step before the start", [](auto& a) { a.mState = EActionCheckVictim::kStart - 1; });
    form.ExpectRefused("a step past standing up",
                       [](auto& a) { a.mState = EActionCheckVictim::kStandingUp + 1; });
}

// Same pattern as the examination, but the range ends at kFinished, so a treatment saved in its
// finished state is still a valid one. Whoever adds a step behind it has to move the reader's
// limit and the last check here together.
TEST(ActionSavedFields, TheTreatmentKeepsEachFieldAndRefusesAStepOutsideItsSteps) {
    roundtrip::Form<EActionTreatPerson> form;
    WithActionBase(form)
        .Field("victim", &EActionTreatPerson::mVictimId)
        .Field("state", &EActionTreatPerson::mState, int32_t(EActionTreatPerson::kDefibrillating))
        .Field("case", &EActionTreatPerson::mCaseId)
        .Field("defibrillation time", &EActionTreatPerson::mDefibrillationTime)
        .Field("first aid only", &EActionTreatPerson::mFirstAidOnly)
        .Field("chain", &EActionTreatPerson::mChain)
        .Field("reported", &EActionTreatPerson::mReported);
    form.ExpectRoundTrip();
    form.ExpectCutRefused();
    form.ExpectRefused("a step before the start", [](auto& a) { a.mState = EActionTreatPerson::kStart - 1; });
    form.ExpectRefused("a step past the end", [](auto& a) { a.mState = EActionTreatPerson::kFinished + 1; });
}

// Three actions share one test, each in its own block with its own form. The trace names the block
// in a failure message, since the expectations read alike in all three.
TEST(ActionSavedFields, TheLoadingActionsKeepEachFieldAndRefuseATimeThatIsNoNumber) {
    {
        SCOPED_TRACE("load up");
        roundtrip::Form<EActionLoadUp> form;
        WithActionBase(form)
            .Field("target", &EActionLoadUp::mTargetId)
            .Field("state", &EActionLoadUp::mState, 2)
            .Field("timer", &EActionLoadUp::mTimer)
            .Field("transporter started", &EActionLoadUp::mTransporterStarted);
        form.ExpectRoundTrip();
        form.ExpectCutRefused();
        // The timer is the value under test here; no refusal of a state is asked for in this
        // block.
        form.ExpectRefused("a timer that is no number", [](auto& a) { a.mTimer = kNaN; });
    }
    {
        SCOPED_TRACE("unload");
        roundtrip::Form<EActionUnload> form;
        WithActionBase(form)
            .Field("state", &EActionUnload::mState, 1)
            .Field("timer", &EActionUnload::mTimer)
            .Field("boat argument", &EActionUnload::mBoatArgument);
        form.ExpectRoundTrip();
        form.ExpectCutRefused();
        form.ExpectRefused("a timer that is no number", [](auto& a) { a.mTimer = kNaN; });
    }
    {
        SCOPED_TRACE("load up into a vehicle");
        roundtrip::Form<EActionLoadUpIntoVehicle> form;
        WithActionBase(form)
            .Field("carrier", &EActionLoadUpIntoVehicle::mCarrierId)
            .Field("state", &EActionLoadUpIntoVehicle::mState, 1)
            .Field("landing height", &EActionLoadUpIntoVehicle::mLandingHeight)
            .Field("mount heading", &EActionLoadUpIntoVehicle::mMountHeading);
        form.ExpectRoundTrip();
        form.ExpectCutRefused();
        // The two numbers are spoiled one at a time. A reader that checks only the height would
        // pass this line and fail the next.
        form.ExpectRefused("a landing height that is no number", [](auto& a) { a.mLandingHeight = kNaN; });
        form.ExpectRefused("a heading that is no number", [](auto& a) { a.mMountHeading = kNaN; });
    }
}

// A point of the action as a field: three coordinates, each distinct.
template <class T>
void PointField(roundtrip::Form<T>& form, const char* name, VisVector_cl T::*member, float base) {
    form.Field(
        name,
        [member, base](T& a) { a.*member = VisVector_cl(base + 0.25f, -base - 0.5f, base + 0.75f, 1.0f); },
        [member](const T& a) {
            const VisVector_cl& v = a.*member;
            // Only x, y and z go into the compared text; the fourth component is set but not
            // checked.
            return std::to_string(v.x) + " " + std::to_string(v.y) + " " + std::to_string(v.z);
        });
}

TEST(ActionSavedFields, TheCranesLiftKeepsEachFieldAndRefusesAStepNoLiftHas) {
    roundtrip::Form<EActionLiftWithCrane> form;
    // The step is set to kRest, the last one, so the round trip also proves that the upper end of
    // the range is accepted. One further is refused below.
    WithActionBase(form)
        .Field("load", &EActionLiftWithCrane::mLoadId)
        .Field("step", &EActionLiftWithCrane::mStep, int32_t(EActionLiftWithCrane::kRest))
        .Field("buoy", &EActionLiftWithCrane::mBuoyId)
        .Field("buoy marked", &EActionLiftWithCrane::mBuoyMarked)
        .Field("splashed", &EActionLiftWithCrane::mSplashed)
        .Field("water level", &EActionLiftWithCrane::mWaterLevel)
        .Field("release request", &EActionLiftWithCrane::mReleaseRequest);
    // The point is added outside the chain because PointField is a free function and not a method
    // of the form. It has to come before the expectations, or they would run without it.
    PointField(form, "lift point", &EActionLiftWithCrane::mLiftPoint, 300.0f);
    form.ExpectRoundTrip();
    form.ExpectCutRefused();
    form.ExpectRefused("a step before the start",
                       [](auto& a) { a.mStep = EActionLiftWithCrane::kStart - 1; });
    form.ExpectRefused("a step past the rest", [](auto& a) { a.mStep = EActionLiftWithCrane::kRest + 1; });
}

// The drop has the steps 0 to 5, written as plain numbers here: 5 is taken in the round trip, -1
// and 6 are refused.
TEST(ActionSavedFields, TheCranesDropKeepsEachFieldAndRefusesAStepNoDropHas) {
    roundtrip::Form<EActionDropWithCrane> form;
    WithActionBase(form).Field("step", &EActionDropWithCrane::mStep, int32_t(5));
    // The base differs from the one of the lift point, which gives 400.25, -400.5 and 400.75.
    PointField(form, "drop point", &EActionDropWithCrane::mDropPoint, 400.0f);
    form.ExpectRoundTrip();
    form.ExpectCutRefused();
    form.ExpectRefused("a step below 0", [](auto& a) { a.mStep = -1; });
    form.ExpectRefused("a step past the last", [](auto& a) { a.mStep = 6; });
}

// No refusal is asked for besides the cut form, so this test says nothing about which phases the
// reader accepts.
TEST(ActionSavedFields, TheDropKeepsEachField) {
    roundtrip::Form<EActionDrop> form;
    WithActionBase(form)
        .Field("dropped", &EActionDrop::mDropped)
        .Field("phase", &EActionDrop::mPhase)
        .Field("phase start", &EActionDrop::mPhaseStart);
    form.ExpectRoundTrip();
    form.ExpectCutRefused();
}

// The steps run from the first to the last named in each table row; one past either end
// is refused, the last itself taken (the round trip sets it).
TEST(ActionSavedFields, TheRescueActionsKeepEachFieldAndRefuseAStepOutsideTheirSteps) {
    {
        SCOPED_TRACE("unloading the rescue transporter");
        using A = EActionUnloadTransEvac;
        // The door goes by an object of the scene, which this form has none of.
        roundtrip::Form<A> form;
        // The lowest state is kPlaceAtOnce and not a start state, so the lower check is made one
        // below that.
        WithActionBase(form).Field("state", &A::mState, int32_t(A::kDoorClosing)).Field("timer", &A::mTimer);
        form.ExpectRoundTrip();
        form.ExpectCutRefused();
        form.ExpectRefused("a state before placing at once", [](A& a) { a.mState = A::kPlaceAtOnce - 1; });
        form.ExpectRefused("a state past the door closing", [](A& a) { a.mState = A::kDoorClosing + 1; });
    }
    {
        SCOPED_TRACE("lifting a person");
        using A = EActionLiftPerson;
        // The range covers the diver's steps as well as those of the others, with kDiverLast as
        // its upper end. A step added after it would be refused on loading until the reader's
        // limit follows.
        roundtrip::Form<A> form;
        WithActionBase(form)
            .Field("person", &A::mPersonId)
            .Field("step", &A::mStep, int32_t(A::kDiverLast))
            .Field("picked up", &A::mPickedUp);
        form.ExpectRoundTrip();
        form.ExpectCutRefused();
        form.ExpectRefused("a step before the start", [](A& a) { a.mStep = A::kStart - 1; });
        form.ExpectRefused("a step past the diver's last", [](A& a) { a.mStep = A::kDiverLast + 1; });
    }
    {
        SCOPED_TRACE("setting a person down");
        using A = EActionUnloadPerson;
        roundtrip::Form<A> form;
        // The range ends at kGettingUp: a game saved while the person is still getting up must
        // load again.
        WithActionBase(form)
            .Field("person", &A::mPersonId)
            .Field("state", &A::mState, int32_t(A::kGettingUp));
        form.ExpectRoundTrip();
        form.ExpectCutRefused();
        form.ExpectRefused("a state before the start", [](A& a) { a.mState = A::kStart - 1; });
        form.ExpectRefused("a state past getting up", [](A& a) { a.mState = A::kGettingUp + 1; });
    }
    {
        SCOPED_TRACE("diving");
        using A = EActionDive;
        roundtrip::Form<A> form;
        // The duration and the timer are separate fields and both must survive, as must the flag
        // for the commands; a value lost here would change how a loaded dive goes on.
        WithActionBase(form)
            .Field("duration", &A::mDuration)
            .Field("step", &A::mStep, int32_t(A::kComingUp))
            .Field("found", &A::mFoundId)
            .Field("buoy", &A::mBuoyId)
            .Field("timer", &A::mTimer)
            .Field("commands given back", &A::mGiveBackCommands);
        form.ExpectRoundTrip();
        form.ExpectCutRefused();
        form.ExpectRefused("a step before the dive", [](A& a) { a.mStep = A::kDive - 1; });
        form.ExpectRefused("a step past coming up", [](A& a) { a.mStep = A::kComingUp + 1; });
    }
    {
        SCOPED_TRACE("the lift going down");
        using A = EActionLiftDown;
        roundtrip::Form<A> form;
        // This action has no step field, its saved progress being a speed, a target height and a
        // direction. That leaves only the round trip and the cut form to check.
        WithActionBase(form)
            .Field("speed", &A::mSpeed)
            .Field("target height", &A::mTargetHeight)
            .Field("downwards", &A::mDownwards);
        form.ExpectRoundTrip();
        form.ExpectCutRefused();
    }
    {
        SCOPED_TRACE("the winch lifting a person");
        using A = EActionEvacuatePerson;
        roundtrip::Form<A> form;
        // The names mislead about the order: kDone is the lowest state and kFinish the highest.
        // The round trip uses kFinish, and the refused values are one below kDone and one above
        // kFinish.
        WithActionBase(form)
            .Field("person", &A::mPersonId)
            .Field("state", &A::mState, int32_t(A::kFinish))
            .Field("timer", &A::mTimer);
        form.ExpectRoundTrip();
        form.ExpectCutRefused();
        form.ExpectRefused("a state before done", [](A& a) { a.mState = A::kDone - 1; });
        form.ExpectRefused("a state past the finish", [](A& a) { a.mState = A::kFinish + 1; });
    }
}

} // namespace
