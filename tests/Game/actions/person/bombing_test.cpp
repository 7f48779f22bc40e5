// Bomb planting, the bomb and pickpocketing: the approach that alternates while the
// target is out of reach, the gangster the bomber or thief becomes, the escape path
// chosen by prefix and distance, the bomb's count-down, the victim's protest and call,
// and the saved forms.

#include "Game/actions/EActionWait.h"
#include "Game/actions/PushAction.h"
#include "Game/actions/person/Bombing.h"
#include "Game/persons/PersonRoleInfo.h"
#include "Game/shapes/path.h"
#include "re_dodeziz/console/console.h"
#include "tests/Game/actions/person/personactiontest.h"
#include "tests/Game/actions/routefake.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Takes bomb planting, the bomb itself and pickpocketing through their states, with positions and
// mState set by hand instead of walking anyone there. Many checks call Update on the action
// directly, which shows a single transition without the list acting on the result; Step is used
// where the list's reaction matters. Planting hands a bomb action to the bomb and, like the theft,
// turns the person into a gangster fleeing along a named path. When no path fits, the only message
// is a console line, which the search here accepts as the whole text or behind one leading
// character.
bool BombingConsoleHas(const std::string& text) {
    BLString** lines = GetConsole()->GetLines();
    for (int i = 0; i < BLConsole::kLines; ++i) {
        // A slot of the console can be empty, so the pointer is checked before its text is read.
        if (!lines[i]) continue;
        const std::string line = lines[i]->GetText();
        // The check for an empty line must come first, because substr(1) throws on an empty
        // string.
        if (line == text || (!line.empty() && line.substr(1) == text)) return true;
    }
    return false;
}

class BombingTest : public personactiontest::PersonActionTest {
protected:
    // A path of that name along y = y0 from x -1000 to 1000.
    EPath* Path(int32_t id, const char16_t* name, float y0) {
        auto* path = new EPath();
        path->mID = id;
        path->SetName(BLWString(name));
        // For someone at x 0 both ends are equally far away, so the paths rank by how far y0 lies
        // from that person's y.
        for (float x : {-1000.0f, 1000.0f}) path->mPoints.AddPoint(x, y0, 0.0f, false);
        return static_cast<EPath*>(scene->get()->AddActor(path, false));
    }
    EGenericObject* Bomb(int32_t id, float x, float y) {
        auto* bomb = new EObject();
        // The ID is set before the scene takes the object, so that a test can look the bomb up
        // again with FindObject.
        bomb->mID = id;
        bomb->SetPosition(x, y, 0);
        return static_cast<EGenericObject*>(scene->get()->AddActor(bomb, false));
    }
    EActionPlantBomb* Plant(EPerson* bomber, EGenericObject* bomb, const char* prefix, float timer,
                            bool armed) {
        // The result is null when Init refuses, as it does without a bomb; otherwise the bomber's
        // list holds the action and the pointer is only borrowed.
        return PushActionWith<EActionPlantBomb>(
            *bomber, kPushAppend, PushPhysics::kRefuse,
            [&](EActionPlantBomb& a) { return a.Init(bomber, bomb, prefix, timer, armed, 77); });
    }
    EActionPickpocketing* Rob(EPerson* thief, EPerson* victim, const char* prefix, bool armed) {
        return PushActionWith<EActionPickpocketing>(
            *thief, kPushAppend, PushPhysics::kRefuse,
            [&](EActionPickpocketing& a) { return a.Init(thief, victim, prefix, armed); });
    }
    actiontest::FakeRouter router;
};

TEST_F(BombingTest, TheBomberClosesInAgainUntilNearAndThenArmsTheBombAndFlees) {
    // From y -50, where the bomb is planted, the three lie 3050, 550 and 150 away. The nearest
    // does not start with the prefix, so the second wins; the match ignores case, as the prefix is
    // given in capitals.
    Path(70, u"Escape_far", 3000);
    Path(71, u"escape_near", 500);
    Path(72, u"MyEscape", 100); // holds the prefix only later
    EPerson* bomber = Person(1, EPerson::kRoleCivilian, 0, -2000);
    EGenericObject* bomb = Bomb(50, 0, 0);
    bomb->Hide();
    EActionPlantBomb* plant = Plant(bomber, bomb, "ESCAPE", 10.0f, true);
    ASSERT_NE(plant, nullptr);
    EXPECT_FALSE(plant->mInterruptible);
    EXPECT_EQ(bomber->PushActionWait(kPushInterrupt, 1.0f), nullptr) << "not to be cut off";

    EXPECT_EQ(plant->Update(), kActionContinue);
    EXPECT_EQ(plant->mState, EActionPlantBomb::kApproaching);
    EXPECT_TRUE(bomber->GetRole()->mFleeing) << "runs";
    EXPECT_FLOAT_EQ(bomber->mPathSpeed, 4.0f);
    EXPECT_EQ(plant->Update(), kActionContinue);
    EXPECT_EQ(plant->mState, EActionPlantBomb::kApproaching) << "still far";
    // The list takes the action with it when cleared, so the pointer is fetched again from a new
    // one, which is then put into the state wanted.
    bomber->GetActionList()->Clear();
    plant = Plant(bomber, bomb, "ESCAPE", 10.0f, true);
    plant->mState = EActionPlantBomb::kApproaching;
    // At 150 the bomber is near enough to close in but not within the 80 needed to plant, so the
    // two states alternate: closing in, approaching, closing in. Only the move to 50 lets the next
    // update plant the bomb.
    bomber->SetPosition(0, -150, 0);
    EXPECT_EQ(plant->Update(), kActionContinue);
    EXPECT_EQ(plant->mState, EActionPlantBomb::kClosingIn);
    EXPECT_EQ(plant->Update(), kActionContinue);
    EXPECT_EQ(plant->mState, EActionPlantBomb::kApproaching) << "not within 80: plans again";
    EXPECT_EQ(plant->Update(), kActionContinue);
    bomber->SetPosition(0, -50, 0);
    EXPECT_EQ(plant->Update(), kActionFinished);
    EXPECT_EQ(plant->mState, EActionPlantBomb::kDone);
    // Showing the bomb is part of arming it: the bomb's action ends without an explosion while its
    // object is hidden.
    EXPECT_FALSE(bomb->mHidden);
    EXPECT_TRUE(bomb->IsCurrentAction("EActionBomb"));
    EXPECT_EQ(bomber->GetRoleType(), EPerson::kRoleGangster);
    // An armed bomber gets 64 here and a first value of 1. The unarmed one in the next test gets 0
    // and 5.
    EXPECT_EQ(bomber->mEquipment, 64);
    EXPECT_EQ(bomber->GetRole()->GetFirstValue(), 1);
    EXPECT_EQ(bomber->mEscapePathName, BLWString(u"escape_near"));
}

TEST_F(BombingTest, OfEquallyNearPathsTheEarlierWinsAndWithoutOneTheBomberStays) {
    Path(70, u"exit_a", 500);
    Path(71, u"exit_b", -500);
    EPerson* bomber = Person(1, EPerson::kRoleCivilian, 0, 0);
    // Both paths lie 500 from the person, one on each side, so a later path has to be strictly
    // nearer to replace an earlier one.
    EXPECT_TRUE(FleeToNearestPath(bomber, BLWString(u"EXIT"), false, "none"));
    EXPECT_EQ(bomber->mEscapePathName, BLWString(u"exit_a"));
    EXPECT_TRUE(FleeToNearestPath(bomber, BLWString(u""), false, "none")) << "the empty prefix takes any";

    EPerson* unarmed = Person(2, EPerson::kRoleCivilian, 0, 0);
    EGenericObject* bomb = Bomb(50, 0, 0);
    EActionPlantBomb* plant = Plant(unarmed, bomb, "nowhere", 0.0f, false);
    ASSERT_NE(plant, nullptr);
    // The person stands on the bomb already, so the approach is skipped and the next update goes
    // straight to planting and flight.
    plant->mState = EActionPlantBomb::kClosingIn;
    EXPECT_EQ(plant->Update(), kActionFinished);
    EXPECT_TRUE(BombingConsoleHas("?Action PlantBomb: No nearest path found."));
    // The missing path does not prevent the change of role: the person ends as a gangster without
    // an escape path, the action finishes, and its state stays short of kDone.
    EXPECT_EQ(plant->mState, EActionPlantBomb::kClosingIn);
    EXPECT_EQ(unarmed->GetRoleType(), EPerson::kRoleGangster);
    EXPECT_EQ(unarmed->GetRole()->GetFirstValue(), 5);
    EXPECT_EQ(unarmed->mEquipment, 0);
    EXPECT_TRUE(unarmed->mEscapePathName.IsEmpty());

    EXPECT_EQ(Plant(unarmed, nullptr, "x", 0.0f, false), nullptr);
    scene->get()->RemoveActor(bomb);
    plant = Plant(unarmed, Bomb(51, 0, 0), "x", 0.0f, false);
    // The bomb existed when Init accepted it and is gone before the update. The action must
    // therefore check again in each update and end quietly if nothing is found.
    scene->get()->RemoveActor(scene->get()->FindObject(51));
    EXPECT_EQ(plant->Update(), kActionFinished) << "the bomb is gone";
}

TEST_F(BombingTest, ABombExplodesInTheFirstStepPastItsTimerAndIsHiddenAfterwards) {
    // With steps of 0.05 s a timer of 0.12 is passed at 0.15, in the third step. Zero and negative
    // timers have already run out in the first.
    struct Row {
        float timer;
        int steps; // until it explodes
    } rows[] = {{0.0f, 1}, {-3.0f, 1}, {0.12f, 3}};
    int32_t id = 50;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.timer);
        EGenericObject* bomb = Bomb(id++, 0, 0);
        ASSERT_NE(PushActionWith<EActionBomb>(*bomb, kPushAppend, PushPhysics::kRefuse,
                                              [&](EActionBomb& a) { return a.Init(bomb, r.timer, 9); }),
                  nullptr);
        // The loop takes any sound for the explosion, so what the previous row left has to go
        // first.
        sounds.clear();
        int steps = 0;
        while (sounds.empty() && steps < 100) {
            ++steps;
            Step(bomb);
        }
        EXPECT_EQ(steps, r.steps);
        ASSERT_EQ(sounds.size(), 1u);
        // rfind with position 0 only tests whether the name starts this way. The end is left open,
        // so any of the numbered explosion sounds will do.
        EXPECT_EQ(sounds[0].rfind("mod:Audio/FX/destruction/explosion0", 0), 0u) << sounds[0];
        EXPECT_TRUE(bomb->IsCurrentAction("EActionWait"));
        // Two actions follow the explosion, a wait and then the hiding, so the object does not
        // vanish in the same step.
        EXPECT_EQ(bomb->GetActionCount(), 2);
        EXPECT_EQ(bomb->GetActionList()->GetLast()->GetName(), std::string("EActionShowHide"));
    }
    // Hidden: not planted yet, no explosion.
    EGenericObject* hidden = Bomb(id++, 0, 0);
    hidden->Hide();
    ASSERT_NE(PushActionWith<EActionBomb>(*hidden, kPushAppend, PushPhysics::kRefuse,
                                          [&](EActionBomb& a) { return a.Init(hidden, 0.0f, 9); }),
              nullptr);
    sounds.clear();
    EXPECT_EQ(Step(hidden), kActionFinished);
    EXPECT_TRUE(sounds.empty());
    EXPECT_FALSE(hidden->HasActions());
}

TEST_F(BombingTest, ThePickpocketRobsFleesAndTheVictimProtestsAndCallsOut) {
    Path(70, u"getaway", 3000);
    // Call and protest are independent. The injured victim calls out but does not demonstrate,
    // while gender 2 has no voice and protests in silence; a null call stands for no sound at all.
    struct Row {
        int gender;
        int lifeState;
        bool armed;
        const char* call;
        bool protests;
    } rows[] = {
        {1, EPerson::kHealthy, true, "mod:Audio/FX/voices/woman/0/flee01.wav", true},
        {0, EPerson::kInjured, false, "mod:Audio/FX/voices/man/0/flee01.wav", false},
        {2, EPerson::kHealthy, false, nullptr, true},
    };
    int32_t id = 1;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.gender);
        EPerson* thief = Person(id++, EPerson::kRoleCivilian, 0, -1000);
        EPerson* victim = Person(id++, EPerson::kRoleCivilian, 0, 0);
        NameAnimations(victim, {"demonstrate"});
        // The gender belongs to the prototype and not to the person, so it is set for each row
        // before the theft takes place.
        static_cast<EPrototypePerson*>(victim->mPrototype)->mGender = r.gender;
        victim->mLifeState = r.lifeState;
        EActionPickpocketing* rob = Rob(thief, victim, "GET", r.armed);
        ASSERT_NE(rob, nullptr);
        EXPECT_FALSE(rob->mInterruptible);
        EXPECT_EQ(rob->Update(), kActionContinue);
        EXPECT_EQ(rob->mState, EActionPickpocketing::kApproaching);
        thief->GetActionList()->Clear();
        rob = Rob(thief, victim, "GET", r.armed);
        // The victim is 1000 away, so closing in falls back to approaching. The second round
        // repeats this from 40 away, where the theft succeeds.
        rob->mState = EActionPickpocketing::kClosingIn;
        EXPECT_EQ(rob->Update(), kActionContinue);
        EXPECT_EQ(rob->mState, EActionPickpocketing::kApproaching) << "the victim is far";
        thief->SetPosition(0, -40, 0);
        thief->GetActionList()->Clear();
        rob = Rob(thief, victim, "GET", r.armed);
        rob->mState = EActionPickpocketing::kClosingIn;
        sounds.clear();
        // Through the list: the flight clears the thief's list, the theft with it.
        Step(thief);
        // The theft has left the list by now, so rob is not read again; the outcome is taken from
        // the thief and the victim.
        EXPECT_FALSE(thief->IsCurrentAction("EActionPickpocketing"));
        EXPECT_EQ(thief->GetRoleType(), EPerson::kRoleGangster);
        EXPECT_EQ(thief->GetRole()->GetFirstValue(), r.armed ? 1 : 5);
        EXPECT_EQ(thief->mEscapePathName, BLWString(u"getaway"));
        EXPECT_EQ(victim->IsCurrentAction("EActionWait"), r.protests);
        if (r.protests) EXPECT_STREQ(Playing(victim), "demonstrate");
        EXPECT_EQ(sounds, r.call ? std::vector<std::string>{r.call} : std::vector<std::string>{});
        thief->GetActionList()->Clear();
        victim->GetActionList()->Clear();
        // Clears the origin for the next row, which places its own pair there. After the first row
        // id is 3, so both go to x 15000.
        thief->SetPosition(5000.0f * float(id), 5000, 0);
        victim->SetPosition(5000.0f * float(id), 9000, 0);
    }
    EPerson* alone = Person(id++, EPerson::kRoleCivilian, 0, 0);
    EXPECT_EQ(Rob(alone, alone, "x", false), nullptr) << "robbing oneself";
}

TEST_F(BombingTest, TheSavedFormsHaveTheirSizes) {
    EPerson* p = Person(1, EPerson::kRoleCivilian, 0, 0);
    EPerson* victim = Person(2, EPerson::kRoleCivilian, 10, 0);
    EGenericObject* bomb = Bomb(50, 0, 0);
    const auto own = [](EAction& a) {
        const size_t all = worldtest::StoredBytes([&](EArchive& out) { a.SerializeTo(out); }).size();
        return all - worldtest::StoredBytes([&](EArchive& out) { a.EAction::SerializeTo(out); }).size();
    };
    EActionPlantBomb plant;
    // The length of the prefix enters the size: "abc" adds 6 bytes to 45 and makes 51, while the
    // four characters given to the theft add 8 to 25 and make 33.
    ASSERT_TRUE(plant.Init(p, bomb, "abc", 3.0f, true, 4));
    EActionBomb armed;
    ASSERT_TRUE(armed.Init(bomb, 3.0f, 4));
    EActionPickpocketing rob;
    ASSERT_TRUE(rob.Init(p, victim, "abcd", false));
    // Wide texts: a 4-byte length and 2 bytes a character.
    EXPECT_EQ(own(plant), 45u + 2u * 3u);
    EXPECT_EQ(own(armed), 12u);
    EXPECT_EQ(own(rob), 25u + 2u * 4u);
    for (EAction* a : std::initializer_list<EAction*>{&plant, &armed, &rob}) {
        SCOPED_TRACE(a->GetName());
        const std::vector<uint8_t> bytes =
            worldtest::StoredBytes([&](EArchive& out) { a->SerializeTo(out); });
        // The object is made from its name alone, as a loader would do it, so this also fails if a
        // class is not known to the factory.
        std::unique_ptr<EAction> back(EActionFactoryMap::CreateByName(a->GetName()));
        ASSERT_NE(back, nullptr);
        ASSERT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) { return back->SerializeFrom(in); }));
        EXPECT_EQ(worldtest::StoredBytes([&](EArchive& out) { back->SerializeTo(out); }), bytes);
        std::unique_ptr<EAction> cut(EActionFactoryMap::CreateByName(a->GetName()));
        // Dropping a single byte is the smallest possible cut, so even a loss in the last field
        // must make loading fail.
        const std::vector<uint8_t> shorter(bytes.begin(), bytes.end() - 1);
        EXPECT_FALSE(worldtest::ReadStored(shorter, [&](EArchive& in) { return cut->SerializeFrom(in); }));
    }
}

} // namespace
