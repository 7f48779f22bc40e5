// The scripts' small unit actions: calling civilians out of a house, drawing the pistol,
// turning an object over a time, a queued player command, the vehicle check and
// negotiation, with their saved forms.

#include "Game/actions/pendingpush.h"
#include "Game/actions/units/Scripted.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/ECommand.h"
#include "Game/objects/ECommandManager.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/PersonRoleCivilian.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypetypes.h"
#include "platform/os/random.h"
#include "support/consolemark.h"
#include "tests/Game/actions/person/personactiontest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

struct ScriptedMove {
    int32_t object;
    int32_t mode;
    VisVector_cl point;
};
// Lies outside the fixture so that the watcher, a lambda that captures nothing, can reach it.
// SetUp empties it, so no test sees the orders of another.
std::vector<ScriptedMove> gScriptedMoves;

// A command that says yes to targets of one identifier and logs what it is asked.
class LoggingCommand : public ECommand {
public:
    explicit LoggingCommand(const char* name) : ECommand(name) {}
    bool CheckTarget(EGenericObject*, Actor* target, int part) override {
        // A missing target is logged as -1. Target 62 with part 7 gives "check 62 7".
        log.push_back("check " + std::to_string(target ? target->mID : -1) + " " + std::to_string(part));
        return target && target->mID == accepted;
    }
    void Execute(EGenericObject*, Actor* target, int part) override {
        log.push_back("execute " + std::to_string(target ? target->mID : -1) + " " + std::to_string(part));
    }
    void ExecuteAtPoint(EGenericObject*, const VisVector_cl& p) override {
        log.push_back("point " + std::to_string(int(p.x)) + " " + std::to_string(int(p.y)));
    }
    std::vector<std::string> log;
    // Matches no identifier used here, so a test that wants a yes has to set it first.
    int32_t accepted = -2;
};

// Adds three things to the person fixture: a record of the move orders, a command that logs its
// calls, and an open house with people inside.
class ScriptedTest : public personactiontest::PersonActionTest {
protected:
    void SetUp() override {
        PersonActionTest::SetUp();
        gScriptedMoves.clear();
        // Move orders are caught here as they are given, so a test can check them without letting
        // anybody walk.
        SetMoveOrderWatcher([](int32_t object, int32_t mode, const VisVector_cl& point) {
            gScriptedMoves.push_back({object, mode, point});
        });
        command = new LoggingCommand("ScriptTestCommand");
        command->Init();
    }
    void TearDown() override {
        // Taken out first, so that nothing done during the teardown is recorded any more.
        SetMoveOrderWatcher(nullptr);
        // The house holds a plain pointer to its prototype, so the scene with the house in it has
        // to go before the prototype does.
        scene.reset();
        houseProto.reset();
        PersonActionTest::TearDown();
    }
    // Names the animations for talking and standing, so that Playing can tell afterwards which of
    // them was chosen.
    EPerson* Talker(int32_t id, int role, float x) {
        EPerson* p = Person(id, role, x, 0);
        NameAnimations(p, {"talkto", "talkmegaphone", "idle", "idlegun"});
        return p;
    }
    // An open house at (1000, 0) whose entrance door lies at the given height, 200 in front.
    EOpenHouse* House(float doorHeight = 0.0f) {
        houseProto = std::make_unique<EPrototypeHouse>(u"", u"");
        auto door = std::make_unique<EPrototypeDoor>();
        door->mId = 4;
        door->mPosition = VisVector_cl(200, 0, doorHeight);
        door->mEntrance = true;
        houseProto->mDoors.push_back(std::move(door));
        auto* h = new EOpenHouse();
        h->mPrototype = houseProto.get();
        h->mID = 500;
        scene->get()->AddActor(h, false);
        h->SetTransform(VisVector_cl(1000, 0, 0, 1.0f), VisMatrix3x3_cl());
        // Comes after the prototype and the transform are set, since the door's place follows from
        // both.
        h->RefreshChildStates();
        return h;
    }
    EGenericObject* AddObject(int32_t id) {
        auto* o = new EGenericObject(kActorObject);
        o->mID = id;
        return static_cast<EGenericObject*>(scene->get()->AddActor(o, false));
    }
    EPerson* Inside(EOpenHouse* house, int32_t id, int role = EPerson::kRoleCivilian) {
        EPerson* p = Add(Proto(role), id);
        p->SetContainingHouse(house);
        return p;
    }

    LoggingCommand* command = nullptr; // the command manager's
    std::unique_ptr<EPrototypeHouse> houseProto;
};

// Checks a saved form in three ways: the action's own part has the given size, loading and saving
// again gives the same bytes, and a form cut short is refused. The action type needs a default
// constructor, because the copies are loaded into fresh objects.
template <class T>
void ScriptedRoundTrip(T& action, size_t ownBytes) {
    const auto bytesOf = [](T& a, bool baseOnly) {
        return worldtest::StoredBytes([&](EArchive& out) {
            // The qualified call writes the base part alone; the difference between the two
            // lengths is what the action adds itself.
            if (baseOnly)
                a.EAction::SerializeTo(out);
            else
                a.SerializeTo(out);
        });
    };
    const std::vector<uint8_t> bytes = bytesOf(action, false);
    EXPECT_EQ(bytes.size() - bytesOf(action, true).size(), ownBytes);
    T back;
    ASSERT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) { return back.SerializeFrom(in); }));
    EXPECT_EQ(bytesOf(back, false), bytes);
    T damaged;
    // One missing byte at the end is the smallest damage possible, so the loader has to notice a
    // failed read even in its very last field.
    const std::vector<uint8_t> shorter(bytes.begin(), bytes.end() - 1);
    EXPECT_FALSE(worldtest::ReadStored(shorter, [&](EArchive& in) { return damaged.SerializeFrom(in); }));
}

// ---- evacuation ----

TEST_F(ScriptedTest, EvacuationWithoutAHouseEndsAtOnceAndSilently) {
    EVehicle* car = AddVehicle(VProto(2), 10);
    // A null house is accepted by the push. The action then shows -1 as its identifier and ends in
    // its first update without playing the call.
    EAction* a = car->PushActionEvacuate(kPushAppend, nullptr);
    ASSERT_NE(a, nullptr);
    EActionInfo info;
    EXPECT_EQ(a->GetInfo(info).Data0.GetInt(), -1);
    EXPECT_EQ(Step(car), kActionFinished);
    EXPECT_TRUE(sounds.empty());
}

// All three refusals and acceptances are decided when the action is pushed, so no step is needed.
TEST_F(ScriptedTest, EvacuationIsGivenByAVehicleToAnOpenHouse) {
    EOpenHouse* house = House();
    EVehicle* car = AddVehicle(VProto(2), 10);
    EPerson* officer = Person(11, EPerson::kRoleSquad, 0, 0);
    // Has the actor type of a house but isn't an EOpenHouse, so the type number alone doesn't get
    // it accepted.
    auto* plain = new EGenericObject(kActorHouse);
    plain->mID = 12;
    scene->get()->AddActor(plain, false);
    EXPECT_EQ(officer->PushActionEvacuate(kPushAppend, house), nullptr) << "a person has no loudspeaker";
    EXPECT_EQ(car->PushActionEvacuate(kPushAppend, plain), nullptr) << "a plain house outside MISSION02";
    EXPECT_NE(car->PushActionEvacuate(kPushAppend, house), nullptr);
}

// The door lies 100 up and a civilian is inside who could otherwise leave. The call is still
// played once, but no move order follows.
TEST_F(ScriptedTest, AHighEntranceIsCalledOnButNobodyLeaves) {
    EOpenHouse* house = House(100.0f);
    Inside(house, 20);
    EVehicle* car = AddVehicle(VProto(2), 10);
    ASSERT_NE(car->PushActionEvacuate(kPushAppend, house), nullptr);
    EXPECT_EQ(Step(car), kActionFinished);
    EXPECT_EQ(sounds, std::vector<std::string>{"lang:Audio/FX/Voices/evacuate.wav"});
    EXPECT_TRUE(gScriptedMoves.empty());
}

// Eight free civilians are put in beside one hostage, one injured civilian and one gangster. The
// directions and distances vary, so the test checks ranges and not exact points.
TEST_F(ScriptedTest, CiviliansWalkOutWithinAQuarterTurnEitherSideWhileHostagesAndTheHurtStay) {
    EOpenHouse* house = House();
    std::vector<EPerson*> walkers;
    for (int32_t id = 20; id < 28; ++id) walkers.push_back(Inside(house, id));
    EPerson* hostage = Inside(house, 30);
    static_cast<PersonRoleCivilian*>(hostage->GetRole())->SetBehaviour(PersonRoleCivilian::kHostage);
    ASSERT_TRUE(hostage->IsHostage());
    EPerson* hurt = Inside(house, 31);
    hurt->mLifeState = EPerson::kInjured;
    EPerson* gangster = Inside(house, 32, EPerson::kRoleGangster);
    EVehicle* car = AddVehicle(VProto(2), 10);
    ASSERT_NE(car->PushActionEvacuate(kPushAppend, house), nullptr);
    testsupport::ConsoleMark mark;
    EXPECT_EQ(Step(car), kActionFinished);
    const std::vector<std::string> lines = mark.Since();
    // The hostage is passed over without this line, which is why the count is two although three
    // people stay.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Evacuate: Person not civilian"), 2) << "hurt, gangster";

    const VisVector_cl entrance = house->GetEntrancePosition(true);
    ASSERT_EQ(gScriptedMoves.size(), walkers.size()) << "only the free civilians";
    for (size_t i = 0; i < walkers.size(); ++i) {
        const ScriptedMove& m = gScriptedMoves[i];
        // The orders come in the sequence in which the people were put into the house.
        EXPECT_EQ(m.object, walkers[i]->mID);
        EXPECT_EQ(m.mode, kPushInterrupt);
        const float dx = m.point.x - entrance.x, dy = m.point.y - entrance.y;
        const float d = std::sqrt(dx * dx + dy * dy);
        // Distances run from 200 to 399; the odd hundredths only allow for rounding.
        EXPECT_GE(d, 199.99f);
        EXPECT_LT(d, 399.01f);
        // Outward (+x from the house) within -90..89 degrees.
        EXPECT_GE(dx / d, std::cos(90.5f * 0.01745329f)) << i;
    }
    (void)gangster;
}

// ---- the pistol ----

TEST_F(ScriptedTest, DrawingPutsThePistolInTheHandAndHolsteringTakesItAway) {
    EPerson* officer = Talker(40, EPerson::kRoleSquad, 0);
    ASSERT_NE(officer->PushActionEquipWeapon(kPushAppend, true), nullptr);
    EXPECT_EQ(Step(officer), kActionFinished);
    EXPECT_EQ(officer->mEquipment, 64);
    EXPECT_STREQ(Playing(officer), "idlegun") << "the idle look of the new equipment";
    // Run without the action list: Init and one Update are enough, since putting the pistol away
    // takes no time.
    EActionEquipWeapon holster;
    ASSERT_TRUE(holster.Init(officer, false));
    EXPECT_EQ(holster.Update(), kActionFinished);
    EXPECT_EQ(officer->mEquipment, 0);
    ScriptedRoundTrip(holster, 1);
}

// ---- rotation ----

TEST_F(ScriptedTest, ARotationOverOneSecondTurnsByTheWholeAnglesInStepParts) {
    EGenericObject* target = AddObject(50);
    EPerson* owner = Person(51, EPerson::kRoleCivilian, 0, 0);
    // A rotation needs a target and a duration above zero; Init refuses the rest before anything
    // is turned.
    EActionRotateTarget refused;
    EXPECT_FALSE(refused.Init(owner, target, 10, 20, 30, 0.0f)) << "no duration";
    EXPECT_FALSE(refused.Init(owner, target, 10, 20, 30, -1.0f));
    EXPECT_FALSE(refused.Init(owner, nullptr, 10, 20, 30, 1.0f));
    // About z only (b is the first Euler angle): the parts add up exactly.
    ASSERT_NE(owner->PushActionRotateTarget(kPushAppend, target, 0.0f, 90.0f, 0.0f, 1.0f), nullptr);
    int steps = 0;
    int32_t result = kActionContinue;
    // The limit of 100 keeps an action that doesn't end from hanging the test.
    while (result == kActionContinue && steps < 100) {
        result = Step(owner);
        ++steps;
    }
    EXPECT_EQ(result, kActionFinished);
    // 1.0 / 0.05 gives 20 turning updates. The 21st finds no time left and reports the end.
    EXPECT_EQ(steps, 21) << "20 steps of 0.05 s, then the end";
    const VisMatrix3x3_cl expected = VisMath_cl::EulerToMatrix(90.0f, 0.0f, 0.0f);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(target->GetRotation()(r, c), expected(r, c), 1e-4f);

    // The last part is what was left.
    EActionRotateTarget odd;
    // 0.12 isn't a multiple of the step of 0.05: two updates leave 0.07 and then 0.02, and the
    // third turns by that rest.
    ASSERT_TRUE(odd.Init(owner, target, 0.0f, 0.0f, 0.0f, 0.12f));
    odd.Update();
    odd.Update();
    EXPECT_NEAR(odd.mRemainingTime, 0.02f, 1e-5f);
    odd.Update();
    // Not 0.02 - 0.05 = -0.03 but a fixed value, set once the last part is done. The next update
    // sees it and finishes.
    EXPECT_FLOAT_EQ(odd.mRemainingTime, -0.1f);
    EXPECT_EQ(odd.Update(), kActionFinished);
    ScriptedRoundTrip(odd, 24);

    EActionRotateTarget gone;
    ASSERT_TRUE(gone.Init(owner, target, 1, 2, 3, 1.0f));
    // The target is looked up by its identifier in each update. When no actor has it, the whole
    // list is cleared and the action doesn't simply finish.
    gone.mTargetId = 999;
    EXPECT_EQ(gone.Update(), kActionClearList);
}

// ---- a queued command ----

TEST_F(ScriptedTest, AnUnknownCommandIsReportedAndClearsTheUnitsList) {
    int32_t id = 60;
    for (const char* name : {"NoSuchCommand", ""}) {
        EPerson* unit = Person(id++, EPerson::kRoleSquad, 0, 0);
        // The name isn't checked here: the push succeeds, and the lookup fails in the update.
        ASSERT_NE(unit->PushActionExecuteCommand(kPushAppend, name, nullptr, 0, true), nullptr);
        // Something to follow the command, so that the last check can tell clearing the list from
        // ending one action.
        ASSERT_NE(unit->PushActionWait(kPushAppend, 5.0f), nullptr);
        testsupport::ConsoleMark mark;
        EXPECT_EQ(Step(unit), kActionClearList);
        EXPECT_TRUE(mark.Has(std::string("?Unknown command '") + name + "'")) << name;
        EXPECT_FALSE(unit->HasActions()) << "the whole list is gone";
    }
}

// The rows cover a target the command accepts, one it refuses, and one it would refuse if it were
// asked. In the last row the log holds no check at all, so the command isn't even called for it.
TEST_F(ScriptedTest, TheTargetCheckDecidesUnlessItIsSwitchedOff) {
    EPerson* unit = Person(63, EPerson::kRoleSquad, 0, 0);
    EPerson* target = Person(62, EPerson::kRoleCivilian, 100, 0);
    struct Row {
        bool check;
        int32_t accepted;
        int32_t result;
        std::vector<std::string> log;
    } rows[] = {
        {true, 62, kActionFinished, {"check 62 7", "execute 62 7"}},
        {true, 1, kActionClearList, {"check 62 7"}},
        {false, 1, kActionFinished, {"execute 62 7"}},
    };
    for (const Row& row : rows) {
        command->log.clear();
        command->accepted = row.accepted;
        // The name is in lower case here while the command was created with capitals, so the
        // lookup goes by the letters and not their case.
        auto* a = static_cast<EActionExecuteCommand*>(
            unit->PushActionExecuteCommand(kPushAppend, "scripttestcommand", target, 7, row.check));
        ASSERT_NE(a, nullptr);
        EActionInfo info;
        a->GetInfo(info);
        EXPECT_EQ(info.Data0.GetInt(), row.check ? 1 : 0);
        EXPECT_EQ(info.Data1.GetInt(), 7);
        EXPECT_EQ(info.Data2.GetInt(), 62);
        EXPECT_EQ(Step(unit), row.result);
        EXPECT_EQ(command->log, row.log);
        // Leaves an empty list for the next row, whatever the result was.
        unit->GetActionList()->Clear();
    }
    command->log.clear();
    ASSERT_NE(
        unit->PushActionExecuteCommandAtPoint(kPushAppend, "ScriptTestCommand", VisVector_cl(300, 400, 0)),
        nullptr);
    EXPECT_EQ(Step(unit), kActionFinished);
    // The form with a point goes straight to ExecuteAtPoint; no target check is logged.
    EXPECT_EQ(command->log, std::vector<std::string>{"point 300 400"});

    EActionExecuteCommand saved;
    ASSERT_TRUE(saved.Init(unit, BLString("ScriptTestCommand"), target, 3, false));
    // The 17 is the length of "ScriptTestCommand", so another name changes the expected size.
    // Together the parts make 43 bytes.
    ScriptedRoundTrip(saved, 4 + 17 + 1 + 4 + 4 + 12 + 1);
    const std::vector<uint8_t> bytes = worldtest::StoredBytes([&](EArchive& out) { saved.SerializeTo(out); });
    EActionExecuteCommand back;
    ASSERT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) { return back.SerializeFrom(in); }));
    // The loaded action points to the very same actor, which is still in the scene.
    EXPECT_EQ(back.mTarget, target);
    EXPECT_STREQ(back.mCommand.GetText(), "ScriptTestCommand");
}

// ---- the vehicle check ----

TEST_F(ScriptedTest, TheVehicleCheckHoldsOnlyNextToAnIntactVehicle) {
    // The limit is 50 and belongs to the allowed range: 50 passes and 50.5 doesn't. The wreck is
    // placed well within reach at 10, so that only its state can refuse it.
    EPerson* unit = Person(70, EPerson::kRoleSquad, 0, 0);
    EVehicle* car = AddVehicle(VProto(2), 71);
    struct Row {
        float gap;
        bool wreck;
        int32_t result;
    } rows[] = {
        {50.0f, false, kActionFinished}, {50.5f, false, kActionClearList}, {10.0f, true, kActionClearList}};
    for (const Row& row : rows) {
        car->mWreck = row.wreck;
        // The distance is measured between the edges. With radii of 20 and 100 and the unit at x
        // 0, a car at x 170 has a gap of 50.
        Place(car, 120.0f + row.gap, 0);
        unit->mRadius = 20.0f;
        car->mRadius = 100.0f;
        ASSERT_NEAR(unit->GetDistanceTo(car), row.gap, 1e-3f);
        ASSERT_NE(unit->PushActionExamineVehicle(kPushAppend, car), nullptr);
        EXPECT_EQ(Step(unit), row.result) << row.gap;
        unit->GetActionList()->Clear();
    }
    EActionExamineVehicle gone;
    EXPECT_FALSE(gone.Init(unit, nullptr));
    ASSERT_TRUE(gone.Init(unit, car));
    // The last row left the car a wreck. It is made whole again, so that the missing identifier is
    // the only reason for the result below.
    car->mWreck = false;
    gone.mVehicleId = 999;
    EXPECT_EQ(gone.Update(), kActionClearList);
    ScriptedRoundTrip(gone, 4);
}

// ---- negotiation ----

TEST_F(ScriptedTest, TalkingToAPersonTakesThreeSecondsAndToAHouseFiveByMegaphone) {
    EOpenHouse* house = House();
    // With steps of 0.05 s, three seconds make 60 updates and five make 100. A person may be up to
    // 100 away; a house is reached at 220 but no longer at 230.
    struct Row {
        const char* what;
        bool toHouse;
        float gap;
        int32_t updates; // 0: cleared at once
        const char* animation;
        int32_t equipment;
    } rows[] = {
        {"a person at 100", false, 100.0f, 60, "talkto", 0},
        {"a person at 101", false, 101.0f, 0, nullptr, 0},
        {"a house at 220", true, 220.0f, 100, "talkmegaphone", 0x4000},
        {"a house at 230", true, 230.0f, 0, nullptr, 0},
    };
    int32_t id = 80;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EPerson* negotiator = Talker(id++, EPerson::kRoleSquad, 0);
        // Starts with the pistol in hand, so the expected equipment shows that talking puts it
        // away: 0 for a person, 0x4000 with the megaphone.
        negotiator->mEquipment = 64;
        EGenericObject* target = house;
        if (row.toHouse) {
            // Stands on the low x side of the house, with both radii added so that the gap between
            // the edges is the one in the row.
            Place(negotiator, house->mPosition.x - house->mRadius - negotiator->mRadius - row.gap, 0);
        } else {
            // Takes a number of its own from the same counter, since the people of earlier rows
            // stay in the scene.
            EPerson* partner = Talker(id++, EPerson::kRoleGangster, 0);
            Place(partner, negotiator->mRadius + partner->mRadius + row.gap, 0);
            target = partner;
        }
        ASSERT_NEAR(negotiator->GetDistanceTo(target), row.gap, 1e-2f);
        ASSERT_NE(negotiator->PushActionNegotiate(kPushAppend, target), nullptr);
        int32_t result = Step(negotiator);
        // Out of reach, the action clears the list in its first update. The row ends here because
        // it has no animation to compare.
        if (row.updates == 0) {
            EXPECT_EQ(result, kActionClearList);
            continue;
        }
        EXPECT_STREQ(Playing(negotiator), row.animation);
        EXPECT_EQ(negotiator->mEquipment, row.equipment);
        // The step above already counts, since the first update both starts the talk and takes its
        // share of the time.
        int updates = 1;
        while (result == kActionContinue && updates < 500) {
            result = Step(negotiator);
            ++updates;
        }
        EXPECT_EQ(result, kActionFinished);
        EXPECT_EQ(updates, row.updates);
        EXPECT_EQ(negotiator->mIdleAnimationPlaying, 1) << "idle again";
    }
}

// Covers a talk broken off halfway and one saved halfway, the two cases in which it doesn't simply
// run out.
TEST_F(ScriptedTest, AnInterruptedNegotiationStandsIdleAndALoadedOneTalksOn) {
    EPerson* negotiator = Talker(90, EPerson::kRoleSquad, 0);
    EPerson* partner = Talker(91, EPerson::kRoleGangster, 0);
    Place(partner, negotiator->mRadius + partner->mRadius + 50.0f, 0);
    auto* talk = static_cast<EActionNegotiate*>(negotiator->PushActionNegotiate(kPushAppend, partner));
    ASSERT_NE(talk, nullptr);
    EXPECT_EQ(Step(negotiator), kActionContinue);
    EXPECT_EQ(negotiator->mIdleAnimationPlaying, 0);
    ScriptedRoundTrip(*talk, 9);
    // Loaded while talking: the countdown goes on, no second start.
    const std::vector<uint8_t> bytes = worldtest::StoredBytes([&](EArchive& out) { talk->SerializeTo(out); });
    EActionNegotiate back;
    ASSERT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) { return back.SerializeFrom(in); }));
    // This saved flag is what keeps the loaded action from going through its start again.
    EXPECT_FALSE(back.mFirstStep);
    // Put on by hand as a marker: a second start would play "talkto" over it.
    negotiator->PlayAnimation(BLString("idlegun"), true, false, false);
    back.Update();
    EXPECT_STREQ(Playing(negotiator), "idlegun") << "the animation is not played again";
    // The original isn't updated in between, so the loaded copy must be exactly one step of 0.05 s
    // ahead of it.
    EXPECT_NEAR(back.mTalkTimer, talk->mTalkTimer - 0.05f, 1e-5f);

    // The push alone ends the talk and restores the idle look; no step is taken before the check.
    ASSERT_NE(negotiator->PushActionWait(kPushInterrupt, 1.0f), nullptr);
    EXPECT_EQ(negotiator->mIdleAnimationPlaying, 1) << "the interrupted talk ends standing idle";

    EActionNegotiate nobody;
    EXPECT_FALSE(nobody.Init(negotiator, nullptr));
    EVehicle* car = AddVehicle(VProto(2), 92);
    EActionNegotiate byCar;
    // A missing partner is refused by Init, but a vehicle as negotiator gets past it and is turned
    // down in the first update.
    ASSERT_TRUE(byCar.Init(car, partner));
    EXPECT_EQ(byCar.Update(), kActionClearList) << "only persons negotiate";
}

} // namespace
