// The brawl: resistant victims end it, police officers strike back, the brawler turns
// first, a short step out of reach does not end it, and the saved form.

#include "Game/actions/EActionTurnTo.h"
#include "Game/actions/person/Brawl.h"
#include "Game/common/Rotation.h"
#include "re_dodeziz/geometry.h"
#include "tests/Game/actions/person/personactiontest.h"
#include "tests/Game/actions/routefake.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Plays brawls step by step between two persons placed 30 apart and reads the result code of each
// step, the action lists of both sides and the victim's state. The fixture sets up what the fights
// look up by name: the Arrest command and the animations of each brawler. A test pushes the fight
// on the first person, uses one step to set it up, and sees blows from the second step on. The
// last test leaves the scene aside and compares saved bytes.
class BrawlTest : public personactiontest::PersonActionTest {
protected:
    void SetUp() override {
        PersonActionTest::SetUp();
        auto* arrest = new ECommand("Arrest"); // the manager owns it
        arrest->Init();
    }
    EPerson* Brawler(int32_t id, float x, float y, int role = EPerson::kRoleCivilian,
                     std::initializer_list<const char*> commands = {}) {
        EPerson* p = Person(id, role, x, y, 0, commands);
        NameAnimations(p, {"fistfight02", "becomeshot", "idle"});
        return p;
    }
    // Two brawlers 30 apart, the first facing the second.
    EActionFightPerson* Fight(EPerson* a, EPerson* b, bool alwaysStrikeBack) {
        // A refused push gives null, and the cast keeps it null, so callers can check the result
        // before they step.
        return static_cast<EActionFightPerson*>(a->PushActionFightPerson(kPushAppend, b, alwaysStrikeBack));
    }
    // Being a member, the router exists before SetUp runs and is destroyed only after TearDown.
    actiontest::FakeRouter router;
};

TEST_F(BrawlTest, AVictimTooResistantForAnyBlowEndsTheBrawlAfterTheFirst) {
    // The limit lies between 4 and 5 for the standard blow: at 4 the brawl goes on, at 5 and at
    // 100 the first blow is also the last.
    struct Row {
        float resistance;
        int32_t second; // the result of the first blow
    } rows[] = {{5.0f, kActionClearList}, {4.0f, kActionContinue}, {100.0f, kActionClearList}};
    int32_t id = 1;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.resistance);
        EPerson* a = Brawler(id++, 0, 0);
        EPerson* b = Brawler(id++, 30, 0);
        b->mResistance[EPerson::kReasonEnergy] = r.resistance;
        ASSERT_NE(Fight(a, b, false), nullptr);
        EXPECT_EQ(Step(a), kActionContinue) << "sets up";
        EXPECT_STREQ(Playing(a), "fistfight02");
        // The first step only set the fight up, so this second one brings the blow whose result
        // the row names.
        EXPECT_EQ(Step(a), r.second);
        // Still healthy, so the end comes from the resistance and not from a victim that fell.
        EXPECT_EQ(b->mLifeState, EPerson::kHealthy);
        a->GetActionList()->Clear();
        // Ids go on counting and the next pair starts at the same two places, so this victim is
        // moved far out of the way.
        b->SetPosition(5000, 5000, 0);
    }
}

TEST_F(BrawlTest, ABlowFactorOfZeroEndsAtOnceAgainstAnyResistance) {
    EPerson* a = Brawler(1, 0, 0);
    EPerson* b = Brawler(2, 30, 0);
    // Far below the 4 that let a brawl go on in the test above, so only the factor can be what
    // ends this one.
    b->mResistance[EPerson::kReasonEnergy] = 0.5f;
    // Built by hand because PushActionFightPerson has no argument for the blow factor, which is
    // the fourth one of Init.
    auto* fight = new EActionFightPerson();
    a->GetActionList()->Push(kPushAppend, fight);
    ASSERT_TRUE(fight->Init(a, b, false, 0.0f, false));
    Step(a);
    EXPECT_EQ(Step(a), kActionClearList);
}

// The three rows part the two reasons for striking back: a squad member with the Arrest command
// does it unasked, a civilian only when the attacker's fight was pushed with the flag.
TEST_F(BrawlTest, APoliceOfficerStrikesBackACivilianOnlyWhenAlwaysAsked) {
    struct Row {
        int role;
        std::initializer_list<const char*> commands;
        bool always;
        bool strikesBack;
    } rows[] = {
        {EPerson::kRoleSquad, {"Arrest"}, false, true},
        {EPerson::kRoleCivilian, {}, false, false},
        {EPerson::kRoleCivilian, {}, true, true},
    };
    int32_t id = 1;
    for (const Row& r : rows) {
        SCOPED_TRACE(id);
        EPerson* a = Brawler(id++, 0, 0);
        EPerson* b = Brawler(id++, 30, 0, r.role, r.commands);
        ASSERT_NE(Fight(a, b, r.always), nullptr);
        // One step is enough: the answer is pushed while the attacker sets up, before any blow.
        Step(a);
        // The cast gives null both for an empty list and for an action of another kind, so either
        // counts as not striking back.
        auto* back = dynamic_cast<EActionFightPerson*>(b->GetActionList()->GetFirst());
        EXPECT_EQ(back != nullptr, r.strikesBack);
        if (back) {
            EXPECT_EQ(back->mVictim, a->mID);
            // The flag is not handed on: even in the third row, pushed with true, the answering
            // fight carries false.
            EXPECT_FALSE(back->mAlwaysStrikeBack);
            EXPECT_TRUE(back->mStrikeBackIfPolice);
        }
        a->GetActionList()->Clear();
        b->GetActionList()->Clear();
        // The id has already moved on by two, so the pairs are parked on different rows: y is 1500
        // after the first round and 2500 after the second.
        a->SetPosition(-5000, float(id) * 500, 0);
        b->SetPosition(5000, float(id) * 500, 0);
    }
}

TEST_F(BrawlTest, TheBrawlerTurnsFirstAndAShortEscapeDoesNotEndIt) {
    EPerson* a = Brawler(1, 0, 0);
    EPerson* b = Brawler(2, 0, 30); // 90 degrees to the left
    ASSERT_NE(Fight(a, b, false), nullptr);
    EXPECT_EQ(Step(a), kActionContinue);
    EXPECT_NE(dynamic_cast<EActionTurnTo*>(a->GetActionList()->GetFirst()), nullptr)
        << "turns before striking";
    // The turn is taken out and its outcome set by hand, a quarter turn to face +y, so the next
    // step finds the brawler already facing its victim.
    a->GetActionList()->RemoveAction(a->GetActionList()->GetFirst());
    VisMatrix3x3_cl left;
    SetRotationMatrixZ(left, 3.14159265f / 2.0f);
    a->SetRotation(left);
    EXPECT_EQ(Step(a), kActionContinue);
    // With the turn removed the fight is first in the list again, which the static cast relies on.
    auto* fight = static_cast<EActionFightPerson*>(a->GetActionList()->GetFirst());
    EXPECT_FALSE(fight->mStarting);
    EXPECT_EQ(fight->mBlowCount, 0);

    // Out of reach for less than a second: it goes on where it was.
    b->SetPosition(0, 400, 0);
    // A second is about 20 steps here, so 19 steps out of reach stay just below the limit.
    for (int i = 0; i < 19; ++i) ASSERT_EQ(Step(a), kActionContinue) << i;
    b->SetPosition(0, 30, 0);
    EXPECT_EQ(Step(a), kActionContinue);
    EXPECT_EQ(fight->mBlowCount, 1);
    // Coming back clears the time away instead of pausing it; the next escape has a full second
    // again.
    EXPECT_FLOAT_EQ(fight->mAwayTime, 0.0f);
    // A full second away: over.
    b->SetPosition(0, 400, 0);
    // Counts only the steps that went on; the bound of 100 stops the loop should the fight not
    // end.
    int steps = 0;
    while (Step(a) == kActionContinue && steps < 100) ++steps;
    EXPECT_NEAR(steps, 20, 1);
    EXPECT_FALSE(a->HasActions());
}

TEST_F(BrawlTest, TheBrawlEndsWhenTheVictimFallsOrIsGone) {
    EPerson* a = Brawler(1, 0, 0);
    EPerson* b = Brawler(2, 30, 0);
    b->mHealth = 1.0f;
    ASSERT_NE(Fight(a, b, false), nullptr);
    Step(a);
    int steps = 0;
    int32_t result = kActionContinue;
    while ((result = Step(a)) == kActionContinue && steps < 200) ++steps;
    EXPECT_EQ(result, kActionFinished);
    // Injured or any state ordered after it will do, so the order of the life states matters here.
    EXPECT_GE(b->mLifeState, EPerson::kInjured);

    EPerson* c = Brawler(3, 30, 0);
    EPerson* d = Brawler(4, 60, 0);
    ASSERT_NE(Fight(c, d, false), nullptr);
    // The victim leaves before the fight's first step. The fight knows it by id, finds nobody and
    // clears the list, where a victim that fell gives kActionFinished.
    scene->get()->RemoveActor(d);
    EXPECT_EQ(Step(c), kActionClearList);
    EVehicle* car = AddVehicle(VProto(0), 30);
    EXPECT_EQ(a->PushActionFightPerson(kPushAppend, car, false), nullptr) << "persons only";
    EXPECT_EQ(a->PushActionFightPerson(kPushAppend, nullptr, false), nullptr);
}

TEST_F(BrawlTest, TheSavedFormIsItsNineteenBytes) {
    EPerson* a = Brawler(1, 0, 0);
    EPerson* b = Brawler(2, 30, 0);
    EActionFightPerson fight;
    ASSERT_TRUE(fight.Init(a, b, true, 2.5f, false));
    fight.mBlowCount = 7;
    EActionInfo info;
    fight.GetInfo(info);
    EXPECT_EQ(info.Data0.GetInt(), 2);
    const std::vector<uint8_t> bytes = worldtest::StoredBytes([&](EArchive& out) { fight.SerializeTo(out); });
    // Only the base part is written here; taking its size off leaves the 19 bytes the fight adds
    // itself.
    const size_t base =
        worldtest::StoredBytes([&](EArchive& out) { fight.EAction::SerializeTo(out); }).size();
    EXPECT_EQ(bytes.size() - base, 19u);
    EActionFightPerson back;
    ASSERT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) { return back.SerializeFrom(in); }));
    // Writing the copy again and comparing all bytes also covers the fields that are not checked
    // one by one.
    EXPECT_EQ(worldtest::StoredBytes([&](EArchive& out) { back.SerializeTo(out); }), bytes);
    EXPECT_FLOAT_EQ(back.mBlowFactor, 2.5f);
    // One byte too few must make the reading fail rather than leave a half-filled fight that
    // counts as good.
    const std::vector<uint8_t> shorter(bytes.begin(), bytes.end() - 1);
    EActionFightPerson cut;
    EXPECT_FALSE(worldtest::ReadStored(shorter, [&](EArchive& in) { return cut.SerializeFrom(in); }));
}

} // namespace
