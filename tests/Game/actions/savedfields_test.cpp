// The actions' saved forms field by field: each field read back into itself, and each
// range the reader checks refused.

#include "Game/actions/EAction.h"
#include "Game/actions/rescue/Care.h"
#include "Game/actions/rescue/Loading.h"
#include "Game/scene/archive.h"
#include "re_dodeziz/string.h"
#include "tests/support/roundtrip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// The part every action saves first; the owner goes by its identifier in a scene, which
// these forms have none of.
template <class T>
roundtrip::Form<T>& WithActionBase(roundtrip::Form<T>& form) {
    return form
        .Field(
            "parameter", [](T& a) { a.mParameter = "the parameter"; },
            [](const T& a) { return std::string(a.mParameter.GetText()); })
        .Field("interruptible", &EAction::mInterruptible)
        .Field("started", &EAction::mStarted);
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(ActionSavedFields, TheExaminationKeepsEachFieldAndRefusesAStepOutsideItsSteps) {
    roundtrip::Form<EActionCheckVictim> form;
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
        form.ExpectRefused("a landing height that is no number", [](auto& a) { a.mLandingHeight = kNaN; });
        form.ExpectRefused("a heading that is no number", [](auto& a) { a.mMountHeading = kNaN; });
    }
}

} // namespace
