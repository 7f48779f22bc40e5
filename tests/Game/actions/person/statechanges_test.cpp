// Scripted state changes and appearing: nothing happens to what is not a person, the
// injured life's factor, the gangster's flight without walking, the follow-path flag of
// older archives, and the rise that ends exactly at the floor.

#include "Game/actions/PushAction.h"
#include "Game/actions/person/StateChanges.h"
#include "Game/persons/PersonRoleGangster.h"
#include "Game/persons/PersonRoleInfo.h"
#include "tests/Game/actions/person/personactiontest.h"
#include "tests/Game/actions/routefake.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class StateChangesTest : public personactiontest::PersonActionTest {
protected:
    actiontest::FakeRouter router;
};

TEST_F(StateChangesTest, TheStateChangesLeaveVehiclesAndObjectsAlone) {
    EVehicle* car = AddVehicle(VProto(0), 30);
    auto* thing = static_cast<EGenericObject*>(scene->get()->AddActor(new EObject(), false));
    // The car needs its cast because a braced list must deduce one element type, and an EVehicle
    // pointer beside an EGenericObject pointer would not compile.
    for (EGenericObject* o : {static_cast<EGenericObject*>(car), thing}) {
        SCOPED_TRACE(o->GetType());
        ASSERT_NE(o->PushActionBecomeInjured(kPushAppend, 1, 0.5f), nullptr);
        ASSERT_NE(o->PushActionBecomeDead(kPushAppend, 2), nullptr);
        ASSERT_NE(o->PushActionBecomeGangster(kPushAppend, 1, true), nullptr);
        // The pushes themselves must be accepted; the actions turn the object down only when
        // stepped. Each step finishes one of them, so three steps empty the list.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(Step(o), kActionFinished);
        EXPECT_FALSE(o->HasActions());
    }
}

TEST_F(StateChangesTest, AnInjuredPersonKeepsTheFactorOfItsInjuredLife) {
    struct Row {
        float factor;
        float share; // of the injured life right after the fall
    } rows[] = {{1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}};
    int32_t id = 2;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.factor);
        // The expected life is taken from a second person struck down directly by Kill, so the
        // test holds whatever life that leaves. A factor of 0.5 must then give half of the
        // reference's life. The two take ids in turn, 2 and 3 in the first row.
        EPerson* reference = Person(id++, EPerson::kRoleCivilian, 0, 0);
        reference->Kill(EPerson::kReasonFire, true, -1);
        EPerson* p = Person(id++, EPerson::kRoleCivilian, 0, 0);
        ASSERT_NE(p->PushActionBecomeInjured(kPushAppend, EPerson::kReasonFire, r.factor), nullptr);
        EXPECT_EQ(Step(p), kActionFinished);
        EXPECT_EQ(p->mLifeState, EPerson::kInjured);
        EXPECT_EQ(p->mInjuryReason, EPerson::kReasonFire);
        EXPECT_FLOAT_EQ(p->mLife, reference->mLife * r.share);
    }
    EPerson* p = Person(id++, EPerson::kRoleCivilian, 0, 0);
    ASSERT_NE(p->PushActionBecomeDead(kPushAppend, EPerson::kReasonShot), nullptr);
    Step(p);
    EXPECT_GE(p->mLifeState, EPerson::kInjured);
    EXPECT_EQ(p->mLife, EPerson::kDeadLife) << "dead: its own update lets it die";
}

TEST_F(StateChangesTest, AGangsterWhoFleesWithoutFollowingItsPathStaysPut) {
    EPerson* p = Person(2, EPerson::kRoleCivilian, 0, 0);
    // A path name is set so that an empty name cannot be what keeps the person from walking; the
    // last argument of Init, false, has to do that.
    p->mEscapePathName = BLWString(u"escape");
    auto* a = PushActionWith<EActionBecomeGangster>(
        *p, kPushAppend, PushPhysics::kRefuse,
        [&](EActionBecomeGangster& g) { return g.Init(p, 4, true, false); });
    ASSERT_NE(a, nullptr);
    EActionInfo info;
    a->GetInfo(info);
    EXPECT_EQ(info.Data0.GetInt(), 4);
    EXPECT_EQ(info.Data1.GetInt(), 1);
    EXPECT_EQ(Step(p), kActionFinished);
    EXPECT_EQ(p->GetRoleType(), EPerson::kRoleGangster);
    EXPECT_EQ(p->GetRole()->GetFirstValue(), 4);
    EXPECT_TRUE(p->GetRole()->mFleeing);
    EXPECT_FALSE(p->HasActions()) << "no walk started";
    EXPECT_EQ(p->mPath, nullptr);
}

TEST_F(StateChangesTest, TheFollowPathFlagIsReadOnlyFromVersion280On) {
    EPerson* p = Person(2, EPerson::kRoleCivilian, 0, 0);
    EActionBecomeGangster written;
    ASSERT_TRUE(written.Init(p, 3, true, false));
    const std::vector<uint8_t> bytes =
        worldtest::StoredBytes([&](EArchive& out) { written.SerializeTo(out); });
    // The qualified call skips virtual dispatch and writes just the base part, so the difference
    // in size is what the class adds: four bytes of behaviour and one for each of the two flags.
    const size_t base =
        worldtest::StoredBytes([&](EArchive& out) { written.EAction::SerializeTo(out); }).size();
    EXPECT_EQ(bytes.size() - base, 6u);
    EActionBecomeGangster back;
    ASSERT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) {
        // The version has to be on the archive before SerializeFrom runs, since it decides whether
        // the last byte is read.
        in.SetVersion(280);
        return back.SerializeFrom(in);
    }));
    EXPECT_FALSE(back.mFollowPath);
    EXPECT_EQ(back.mBehaviour, 3);
    // A save of version 279 ends after the flee flag: the default holds.
    const std::vector<uint8_t> older(bytes.begin(), bytes.end() - 1);
    // A new object, because reading into the previous one could leave its false in mFollowPath and
    // hide whether the default holds.
    EActionBecomeGangster old;
    ASSERT_TRUE(worldtest::ReadStored(older, [&](EArchive& in) {
        in.SetVersion(279);
        return old.SerializeFrom(in);
    }));
    EXPECT_TRUE(old.mFollowPath);
    EXPECT_TRUE(old.mFlee);
    // The same shortened bytes under version 280 must fail, which shows that the version and not
    // the amount of data left decides about the flag.
    EActionBecomeGangster cut;
    EXPECT_FALSE(worldtest::ReadStored(older, [&](EArchive& in) {
        in.SetVersion(280);
        return cut.SerializeFrom(in);
    }));
}

TEST_F(StateChangesTest, AnAppearingObjectRisesToTheFloorAndNeverAboveIt) {
    // The floor here is the grid's surface (no ground traced in this scene).
    const float floor = scene->get()->GetGrid().GetFloorHeight(VisVector_cl(0, 0, 32000.0f));
    EPerson* p = Person(2, EPerson::kRoleCivilian, 0, 0);
    p->SetPlacementMode(EGenericObject::kPlaceNone);
    p->SetHeightOffset(floor - 100.0f);
    // A step lasts 0.05 seconds, so 500 units a second are 25 a step: from 100 below the floor the
    // offset goes to 75, 50 and 25 below and reaches the floor in the fourth step.
    ASSERT_NE(p->PushActionAppear(kPushAppend, 500.0f), nullptr);
    EXPECT_EQ(Step(p), kActionContinue);
    EXPECT_NEAR(p->mHeightOffset, floor - 75.0f, 0.01f);
    EXPECT_NEAR(p->mVerticalSpeed, 10.0f, 0.01f) << "500 units a second are 10 metres";
    // Counts the steps that return kActionContinue, the one above included; the finishing fourth
    // step ends the loop uncounted, hence 3.
    int steps = 1;
    while (Step(p) == kActionContinue && steps < 100) ++steps;
    EXPECT_EQ(steps, 3) << "four steps of 25 in all";
    EXPECT_FLOAT_EQ(p->mHeightOffset, floor);
    EXPECT_EQ(p->mPlacementMode, EGenericObject::kPlaceCustom);
    EXPECT_EQ(p->mVerticalSpeed, 0.0f);

    // At or above the floor: done in the first step, at the floor; a plain object keeps
    // its placement.
    auto* thing = static_cast<EGenericObject*>(scene->get()->AddActor(new EObject(), false));
    thing->SetPlacementMode(EGenericObject::kPlaceNone);
    thing->SetPosition(3000, 3000, 0);
    thing->SetHeightOffset(2000.0f);
    // At 10 units a second a step covers half a unit, so the change from 2000 to the floor in one
    // step is an assignment and not a movement.
    ASSERT_NE(thing->PushActionAppear(kPushAppend, 10.0f), nullptr);
    EXPECT_EQ(Step(thing), kActionFinished);
    EXPECT_FLOAT_EQ(thing->mHeightOffset,
                    scene->get()->GetGrid().GetFloorHeight(VisVector_cl(3000, 3000, 32000.0f)));
    EXPECT_EQ(thing->mPlacementMode, EGenericObject::kPlaceNone);
}

TEST_F(StateChangesTest, TheSavedFormsHaveTheirSizes) {
    EPerson* p = Person(2, EPerson::kRoleCivilian, 0, 0);
    const auto own = [](EAction& a) {
        const size_t all = worldtest::StoredBytes([&](EArchive& out) { a.SerializeTo(out); }).size();
        return all - worldtest::StoredBytes([&](EArchive& out) { a.EAction::SerializeTo(out); }).size();
    };
    EActionBecomeInjured injured;
    ASSERT_TRUE(injured.Init(p, 2, 0.25f));
    EActionBecomeDead dead;
    ASSERT_TRUE(dead.Init(p, 4));
    EActionAppear appear;
    ASSERT_TRUE(appear.Init(p, 3.0f));
    // The 8 bytes are a four-byte reason and a four-byte factor.
    EXPECT_EQ(own(injured), 8u);
    EXPECT_EQ(own(dead), 4u);
    EXPECT_EQ(own(appear), 4u);
    for (EAction* a : std::initializer_list<EAction*>{&injured, &dead, &appear}) {
        SCOPED_TRACE(a->GetName());
        const std::vector<uint8_t> bytes =
            worldtest::StoredBytes([&](EArchive& out) { a->SerializeTo(out); });
        std::unique_ptr<EAction> back(EActionFactoryMap::CreateByName(a->GetName()));
        ASSERT_NE(back, nullptr);
        ASSERT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) { return back->SerializeFrom(in); }));
        // Writing the loaded action again and comparing bytes covers every saved field without
        // naming one; the factory makes the object from its class name, as nothing but the bytes
        // and that name is carried over.
        EXPECT_EQ(worldtest::StoredBytes([&](EArchive& out) { back->SerializeTo(out); }), bytes);
    }
}

} // namespace
