// Questioning, waving, sending people away and scouting: who answers and how, the
// gangster's own reaction, the civilians ahead that are sent, the scan's steps and what
// an abort leaves behind, and the saved forms.

#include "Game/actions/EActionTurnTo.h"
#include "Game/actions/EActionWait.h"
#include "Game/actions/person/Questioning.h"
#include "Game/common/Rotation.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/PersonRoleGangster.h"
#include "Game/scene/scene.h"
#include "Game/state/GameDisplay.h"
#include "tests/Game/actions/person/personactiontest.h"
#include "tests/Game/actions/routefake.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Runs the asking, waving, sending and scouting actions one step at a time and reads their effect
// from outside: animation names, the action lists of the persons addressed, the house's shown
// state and the ticker lines caught here. The fixture puts this display, a fake router and a
// one-line default message pool in place before a test and takes display and router away again
// after it. A test pushes an action on the officer, and Step advances the clock by one tick and
// updates that officer's list once. Refusals come at two points, a null from the push or an early
// end in the first step, and the tests keep the two apart.
class TickerDisplay : public EGameDisplay {
public:
    // Narrows the text character by character, which is enough for plain ASCII messages. The
    // suffix puts the colour into the same string, so one comparison checks both: it appears when
    // all three parts are exactly 1.
    void ShowTickerMessage(const std::u16string& text, float r, float g, float b) override {
        messages.push_back(std::string(text.begin(), text.end()) +
                           (r == 1 && g == 1 && b == 1 ? " white" : ""));
    }
    std::vector<std::string> messages;
};

// A gangster that notes being talked to.
class ListeningGangster : public PersonRoleGangster {
public:
    using PersonRoleGangster::PersonRoleGangster;
    // Notes the speaker's ID, so a test can check both who spoke and how many times the role was
    // told.
    bool OnTalkedTo(EGenericObject* speaker) override {
        speakers.push_back(speaker->mID);
        return true;
    }
    std::vector<int32_t> speakers;
};

class QuestioningTest : public personactiontest::PersonActionTest {
protected:
    // The base goes first because it makes the scene that the message pool is added to.
    void SetUp() override {
        PersonActionTest::SetUp();
        router = std::make_unique<actiontest::FakeRouter>();
        SetGameDisplay(&display);
        EMessagePool* pool = scene->get()->AddMessagePool("witnesses");
        // With a single line in the pool the answer is known in advance, however a line is picked.
        pool->mMessages.push_back(BLWString(u"I saw nothing."));
        // Witness() names no pool, so the expected answer has to come from this default.
        scene->get()->mDefaultMessagePool = BLString("witnesses");
    }
    // The display is a member of the fixture, so the global pointer to it has to be cleared before
    // the fixture dies. The base comes last, in the reverse order of SetUp.
    void TearDown() override {
        SetGameDisplay(nullptr);
        router.reset();
        PersonActionTest::TearDown();
    }
    // Takes the fixed ID 1, so a test makes one officer and numbers its other persons from 2. The
    // animations named here are the ones these actions play beyond those Person already names.
    EPerson* Officer(float x = 0, float y = 0) {
        EPerson* p = Person(1, EPerson::kRoleSquad, x, y);
        NameAnimations(
            p, {"talkto", "wavehelp", "stopperson", "scout_sitdown", "scout_work", "scout_standup", "idle"});
        return p;
    }
    // A civilian with the message flag set or cleared; being askable is separate from distance and
    // role, so a test can vary one of them alone.
    EPerson* Witness(int32_t id, float x, float y, bool askable = true) {
        EPerson* p = Person(id, EPerson::kRoleCivilian, x, y);
        p->mHasMessages = askable ? 1 : 0;
        return p;
    }

    TickerDisplay display;
    std::unique_ptr<actiontest::FakeRouter> router;
};

TEST_F(QuestioningTest, AWitnessTurnsStandsStillAndAnswersInTheTicker) {
    EPerson* officer = Officer();
    // Any equipment in hand will do as a start, so that the 0 after the step shows a change.
    officer->mEquipment = 0x4000;
    EPerson* witness = Witness(2, 40, 0);
    auto* ask = static_cast<EActionAskPerson*>(officer->PushActionAskPerson(kPushAppend, witness));
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(Step(officer), kActionContinue);
    EXPECT_STREQ(Playing(officer), "talkto");
    EXPECT_EQ(officer->mEquipment, 0) << "the megaphone is put away";
    // The order counts: the witness first turns to the asker, then stands still for the five
    // seconds.
    ASSERT_EQ(witness->GetActionCount(), 2);
    EXPECT_NE(dynamic_cast<EActionTurnTo*>(witness->GetActionList()->GetFirst()), nullptr);
    auto* wait = dynamic_cast<EActionWait*>(witness->GetActionList()->GetLast());
    ASSERT_NE(wait, nullptr);
    EXPECT_FLOAT_EQ(wait->mDuration, 5.0f);
    EXPECT_EQ(display.messages, std::vector<std::string>{"I saw nothing. white"});
    EXPECT_EQ(ask->mCounter, 1);
    EXPECT_FALSE(ask->mFirst);
    // The talking has ended (no model plays here): the asker stands idle again.
    EXPECT_EQ(Step(officer), kActionFinished);
    EXPECT_FALSE(officer->HasActions());
}

// Three ways to get no answer: 200 away though askable, 30 away but not askable, and a gangster
// whose role handles the talk itself. The first two are still accepted by the push and end in
// their first step.
TEST_F(QuestioningTest, OnlyAnAskablePersonNearbyAnswersAndAGangsterReactsItsOwnWay) {
    EPerson* officer = Officer();
    struct Row {
        float x;
        bool askable;
    } rows[] = {{200, true}, {30, false}};
    int32_t id = 2;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.x);
        EPerson* p = Witness(id++, r.x, 0, r.askable);
        ASSERT_NE(officer->PushActionAskPerson(kPushAppend, p), nullptr);
        EXPECT_EQ(Step(officer), kActionFinished);
        EXPECT_FALSE(p->HasActions());
    }
    EXPECT_TRUE(display.messages.empty());

    EPerson* gangster = Person(9, EPerson::kRoleGangster, 20, 0);
    // Askable and 20 away, so neither distance nor the flag can explain the missing answer: the
    // role has to be the reason.
    gangster->mHasMessages = 1;
    auto* role = new ListeningGangster(gangster);
    // The person's role pointer takes ownership; the raw pointer stays usable for as long as the
    // gangster keeps this role.
    gangster->mRole.reset(role);
    ASSERT_NE(officer->PushActionAskPerson(kPushAppend, gangster), nullptr);
    EXPECT_EQ(Step(officer), kActionFinished);
    EXPECT_EQ(role->speakers, std::vector<int32_t>{officer->mID});
    EXPECT_FALSE(gangster->HasActions());
    EXPECT_TRUE(display.messages.empty()) << "no answer text";

    // Asking oneself or nobody is refused by the push already, so nothing is left in the list.
    EXPECT_EQ(officer->PushActionAskPerson(kPushAppend, officer), nullptr) << "asking oneself";
    EXPECT_EQ(officer->PushActionAskPerson(kPushAppend, nullptr), nullptr);
    EXPECT_FALSE(officer->HasActions());
}

// The rows differ in one condition at a time: a free witness turns, one moved by physics does not,
// and one with an uninterruptible task does not. All three still answer.
TEST_F(QuestioningTest, AWitnessThrownAboutOrBusyWithWhatItMayNotBreakOffAnswersWithoutTurning) {
    EPerson* officer = Officer();
    struct Row {
        bool physics, busy, turns;
    } rows[] = {{false, false, true}, {true, false, false}, {false, true, false}};
    int32_t id = 2;
    for (const Row& r : rows) {
        SCOPED_TRACE(id);
        EPerson* witness = Witness(id++, 40, 0);
        witness->mPhysicsActive = r.physics;
        if (r.busy) {
            EAction* task = witness->PushActionWait(kPushAppend, 60.0f);
            ASSERT_NE(task, nullptr);
            // Marked after the push, so the 60 second wait is a task the question may not break
            // off.
            task->mInterruptible = false;
        }
        ASSERT_NE(officer->PushActionAskPerson(kPushAppend, witness), nullptr);
        EXPECT_EQ(Step(officer), kActionContinue);
        bool turned = false;
        // Searches the whole list, since a busy witness keeps its own task in front.
        for (auto* n = witness->GetActionList()->GetHead(); n; n = n->next)
            turned |= dynamic_cast<EActionTurnTo*>(n->value) != nullptr;
        EXPECT_EQ(turned, r.turns);
        EXPECT_NE(dynamic_cast<EActionWait*>(witness->GetActionList()->GetLast()), nullptr) << "stands still";
        // The asker is still talking; without clearing, the next row's question would queue behind
        // this one and the step would not reach it.
        officer->GetActionList()->Clear();
        witness->mPhysicsActive = false;
    }
    EXPECT_EQ(display.messages.size(), 3u) << "each answered";
}

TEST_F(QuestioningTest, WavingForZeroSecondsEndsInTheSameStep) {
    EPerson* p = Officer();
    ASSERT_NE(p->PushActionWaveHelp(kPushAppend, 0.0f), nullptr);
    EXPECT_EQ(Step(p), kActionFinished);
    EXPECT_EQ(p->mAnimationName, BLString("idle"));
    ASSERT_NE(p->PushActionWaveHelp(kPushAppend, 1.0f), nullptr);
    // Starts at 1 to count the step that ends the loop, which the body does not count.
    int steps = 1;
    while (Step(p) == kActionContinue && steps < 100) ++steps;
    EXPECT_NEAR(steps, 21, 1) << "20 steps of 0.05 s, then below 0";
    EVehicle* car = AddVehicle(VProto(0), 30);
    // For a vehicle the push succeeds and the first step ends the action, unlike sending people
    // away, which a vehicle is refused at the push.
    ASSERT_NE(car->PushActionWaveHelp(kPushAppend, 5.0f), nullptr);
    EXPECT_EQ(Step(car), kActionFinished) << "only persons wave";
}

// The officer looks along +x. The second person is sqrt(100² + 173.2²) = 200 away, inside the
// radius of 250, and 60 degrees off; the one at exactly 90 degrees is already left alone.
TEST_F(QuestioningTest, OnlyTheCiviliansAheadAreSentAway) {
    EPerson* officer = Officer();
    struct Row {
        float x, y;
        bool sent;
    } rows[] = {
        {100, 0, true},      // straight ahead
        {100, 173.2f, true}, // 60 degrees off the facing
        {-100, 0, false},    // behind
        {0, 100, false},     // beside: 90 degrees
    };
    std::vector<EPerson*> people;
    int32_t id = 2;
    for (const Row& r : rows) people.push_back(Witness(id++, r.x, r.y));
    // The injured civilian and the squad member stand straight ahead and within the radius, so
    // life state and role alone keep them from being sent.
    EPerson* injured = Witness(id++, 120, 0);
    injured->mLifeState = EPerson::kInjured;
    EPerson* squad = Person(id++, EPerson::kRoleSquad, 130, 0);
    const VisVector_cl target(1000, 500, 0, 1);
    ASSERT_NE(officer->PushActionSendPeople(kPushAppend, 250.0f, target), nullptr);
    EXPECT_EQ(Step(officer), kActionContinue);
    EXPECT_STREQ(Playing(officer), "stopperson");
    for (size_t i = 0; i < people.size(); ++i) EXPECT_EQ(people[i]->HasActions(), rows[i].sent) << i;
    EXPECT_FALSE(injured->HasActions());
    EXPECT_FALSE(squad->HasActions());
    // Two seconds after the order it ends.
    int steps = 1;
    while (Step(officer) == kActionContinue && steps < 100) ++steps;
    EXPECT_NEAR(steps, 40, 1);
}

TEST_F(QuestioningTest, ASendOrderWithNobodyAroundEndsAtOnce) {
    EPerson* officer = Officer();
    // 2000 away against a radius of 250, so the order finds nobody.
    Witness(2, 2000, 0);
    ASSERT_NE(officer->PushActionSendPeople(kPushAppend, 250.0f, VisVector_cl(0, 500, 0, 1)), nullptr);
    // Counted after the push and before the step, so an object made by the step would show.
    const int before = scene->get()->mObjects.GetCount();
    EXPECT_EQ(Step(officer), kActionFinished);
    EXPECT_EQ(scene->get()->mObjects.GetCount(), before) << "no flag";
    EVehicle* car = AddVehicle(VProto(0), 30);
    EXPECT_EQ(car->PushActionSendPeople(kPushAppend, 250.0f, VisVector_cl(0, 0, 0, 1)), nullptr);
}

TEST_F(QuestioningTest, AHouseScanShowsTheHouseOpenedAndAnAbortClosesItUnlessSquadIsInside) {
    auto* made = new EOpenHouse();
    // The ID is set before the house is added, because the scene is asked for it by that ID below.
    made->mID = 50;
    auto* house = static_cast<EOpenHouse*>(scene->get()->AddActor(made, false));
    house->SetBoundingSphere(VisVector_cl(0, 0, 0), 50.0f, 50.0f, 100.0f);
    EPerson* scout = Officer();
    ASSERT_EQ(scene->get()->FindOpenHouse(50), house);
    auto* scan = static_cast<EActionScout*>(scout->PushActionScoutObject(kPushAppend, house));
    ASSERT_NE(scan, nullptr);
    std::vector<int32_t> states;
    // At most 120 steps, or 6 seconds, so a scan that gets stuck fails instead of hanging.
    for (int i = 0; i < 120 && scan->mState != 5; ++i) {
        ASSERT_EQ(Step(scout), kActionContinue);
        // Repeats of a state are folded into one entry, so the list shows the order of states and
        // not how long each lasted.
        if (states.empty() || states.back() != scan->mState) states.push_back(scan->mState);
    }
    EXPECT_EQ(states, (std::vector<int32_t>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(house->mShownOpen);
    EXPECT_STREQ(Playing(scout), "scout_work");
    // The scan goes on until it is ended from outside.
    EXPECT_EQ(Step(scout), kActionContinue);

    house->AddSquadPerson(scout);
    // The interrupting push aborts the running scan, which by now has sat down; that is why
    // standing up is expected here and not in the abort further down.
    ASSERT_NE(scout->PushActionWait(kPushInterrupt, 1.0f), nullptr) << "another order";
    EXPECT_TRUE(house->mShownOpen) << "squad inside: left opened";
    EXPECT_EQ(scout->mEquipment, 0x20000);
    EXPECT_STREQ(Playing(scout), "scout_standup");
    house->RemoveSquadPerson(scout);

    // Aborted before its first step: no standing up, and the house is shown closed.
    house->ShowOpen(false);
    scout->mAnimationName = BLString("");
    scout->GetActionList()->Clear();
    EAction* fresh = scout->PushActionScoutObject(kPushAppend, house);
    ASSERT_NE(fresh, nullptr);
    // Aborts the action directly, without a single step before it, so the scan has not begun.
    fresh->Abort(true);
    EXPECT_FALSE(house->mShownOpen);
    EXPECT_STREQ(Playing(scout), "");

    // Too far from the house: the list is cleared.
    scout->GetActionList()->Clear();
    ASSERT_NE(scout->PushActionScoutObject(kPushAppend, house), nullptr);
    // The scout is moved after the push, so it is the step that notices the distance, and it drops
    // the whole list instead of just ending the scan.
    scout->SetPosition(900, 0, 0);
    scout->UpdateBounds();
    EXPECT_EQ(Step(scout), kActionClearList);
    EXPECT_EQ(scout->PushActionScoutObject(kPushAppend, nullptr), nullptr);
}

TEST_F(QuestioningTest, TheSavedFormsHaveTheirSizes) {
    EPerson* p = Officer();
    EPerson* witness = Witness(2, 10, 0);
    // Size of the part an action adds to its base: everything it stores minus what the base part
    // alone stores. The qualified call bypasses the override to get the second number.
    const auto own = [](EAction& a) {
        const size_t all = worldtest::StoredBytes([&](EArchive& out) { a.SerializeTo(out); }).size();
        return all - worldtest::StoredBytes([&](EArchive& out) { a.EAction::SerializeTo(out); }).size();
    };
    // These actions are initialised directly and never pushed, so no list owns them and they can
    // live on the stack.
    EActionAskPerson ask;
    ASSERT_TRUE(ask.Init(p, witness));
    EXPECT_EQ(own(ask), 9u);
    EActionWaveHelp wave;
    ASSERT_TRUE(wave.Init(p, 2.0f));
    EXPECT_EQ(own(wave), 5u);
    EActionSendPeople send;
    ASSERT_TRUE(send.Init(p, 250.0f, VisVector_cl(1, 2, 3, 1)));
    EXPECT_EQ(own(send), 20u);
    EActionScout scout;
    EGenericObject house(kActorOpenHouse);
    ASSERT_TRUE(scout.Init(p, &house));
    EXPECT_EQ(own(scout), 17u);

    // Each action is made anew by its name, read from its bytes and stored again; equal bytes mean
    // that nothing stored is lost or changed on the way.
    for (EAction* a : std::initializer_list<EAction*>{&ask, &wave, &send, &scout}) {
        SCOPED_TRACE(a->GetName());
        const std::vector<uint8_t> bytes =
            worldtest::StoredBytes([&](EArchive& out) { a->SerializeTo(out); });
        std::unique_ptr<EAction> back(EActionFactoryMap::CreateByName(a->GetName()));
        ASSERT_NE(back, nullptr);
        ASSERT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) { return back->SerializeFrom(in); }));
        EXPECT_EQ(worldtest::StoredBytes([&](EArchive& out) { back->SerializeTo(out); }), bytes);
        // A new object, since the one above is already filled. One missing byte at the end must be
        // enough for the reading to fail.
        std::unique_ptr<EAction> cut(EActionFactoryMap::CreateByName(a->GetName()));
        const std::vector<uint8_t> shorter(bytes.begin(), bytes.end() - 1);
        EXPECT_FALSE(worldtest::ReadStored(shorter, [&](EArchive& in) { return cut->SerializeFrom(in); }));
    }
}

} // namespace
