// How animals live: their speeds, which kinds act, roaming pauses and moves, the shy
// dove, the polar bear's prey and the hurt cries.

#include "Game/actions/pendingpush.h"
#include "Game/actions/person/Attacks.h"
#include "Game/objects/EActionList.h"
#include "Game/persons/PersonRoleAnimal.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/path.h"
#include "Game/state/GameVariables.h"
#include "audio/helper.h"
#include "tests/Game/persons/persontestutil.h"
#include "tests/support/audio/recordedsounds.h"

using persontest::PersonTest;

namespace {

// Builds animals and passers-by for tests that step them by hand. Each helper sets the position
// before the grid entry, so the grid is handed a person who already stands in the right place.
class PersonAnimalTest : public PersonTest {
protected:
    // The kind is written into the role after the person exists, so the prototype needs only the
    // role and the animations a test wants to matter.
    EPerson* Animal(int32_t id, int32_t kind, float x, float y,
                    std::initializer_list<const char*> animations = {}) {
        EPerson* p = Add(Proto(EPerson::kRoleAnimal, {}, animations), id);
        Role(p).mAnimalKind = kind;
        p->SetPosition(x, y, 0);
        scene->get()->GetGrid().AddActor(p);
        return p;
    }
    EPerson* Civilian(int32_t id, float x, float y) {
        EPerson* p = Add(Proto(EPerson::kRoleCivilian), id);
        p->SetPosition(x, y, 0);
        scene->get()->GetGrid().AddActor(p);
        return p;
    }
    // The cast is unchecked, so it may only be used on persons made by Animal(); on a civilian it
    // would read a role object of another class.
    PersonRoleAnimal& Role(EPerson* p) { return *static_cast<PersonRoleAnimal*>(p->GetRole()); }
    // Copies the names in the order they were requested, so the list stays usable after the
    // recorder has gone out of scope.
    static std::vector<std::string> Files(const audiotest::RecordedSounds& sounds) {
        std::vector<std::string> files;
        for (const auto& r : sounds.Requests()) files.push_back(r.file.ToNarrow().GetText());
        return files;
    }
};

} // namespace

TEST_F(PersonAnimalTest, SpeedsByKindWalkingAndRunning) {
    struct Case {
        int32_t kind;
        // The flag only swaps the prototype's animation from "walk" to "bark", the mark by which
        // these tests make a dog.
        bool dog;
        // Kinds 13 and 14 have the same figure twice, so for them running must change nothing.
        float walking, running;
    } cases[] = {
        {1, false, 1.4f, 2.8f},  {5, false, 3.0f, 6.0f}, {10, false, 6.0f, 12.0f}, {14, false, 7.0f, 7.0f},
        {15, false, 2.5f, 7.5f}, {13, true, 4.0f, 4.0f}, {0, false, 2.0f, 4.0f},
    };
    int32_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EPerson* p = Animal(id++, c.kind, 0, 0, {c.dog ? "bark" : "walk"});
        // ShouldRun() picks the column, so the check ties GetSpeed() to that answer: kind 5 must
        // give 6 if it says run and 3 if not. Setting mFleeing below repeats the same question in
        // the fleeing state.
        EXPECT_FLOAT_EQ(Role(p).GetSpeed(), p->ShouldRun() ? c.running : c.walking);
        p->mFleeDirection = VisVector_cl(0, 0, 0, 1);
        Role(p).mFleeing = true; // fleeing animals run
        EXPECT_FLOAT_EQ(Role(p).GetSpeed(), p->ShouldRun() ? c.running : c.walking);
    }
}

TEST_F(PersonAnimalTest, KindsWithoutAStepDoNothing) {
    StartGame();
    // One recorder spans the whole loop, so the final check covers all four kinds and their 200
    // updates.
    audiotest::RecordedSounds sounds;
    int32_t id = 1;
    for (int32_t kind : {0, 4, 14, 15}) {
        SCOPED_TRACE(kind);
        EPerson* p = Animal(id++, kind, 0, 0);
        // Fifty updates give a step that starts only on some random draws many chances to show
        // itself.
        for (int i = 0; i < 50; ++i) Role(p).Update();
        EXPECT_FALSE(p->HasActions());
    }
    EXPECT_TRUE(sounds.Requests().empty());
}

TEST_F(PersonAnimalTest, RoamingPausesHalfTheTimeForUpToFourteenSeconds) {
    StartGame();
    EPerson* p = Animal(1, 2, 0, 0);
    int pauses = 0;
    for (int i = 0; i < 200; ++i) {
        p->ClearActions();
        // Roam() turns away a busy animal, so the actions are cleared before every try. The state
        // starts at -1 because Roam() leaves 0 for a pause and 1 for a move, which lets the result
        // be read from it.
        Role(p).mAnimalState = -1;
        const bool started = Role(p).Roam();
        if (Role(p).mAnimalState == 0) {
            ++pauses;
            EXPECT_TRUE(started);
            ASSERT_TRUE(p->HasAction("EActionWait"));
        } else if (started) {
            EXPECT_EQ(Role(p).mAnimalState, 1);
        }
    }
    // With an even chance, 200 tries give 100 pauses on average with a standard deviation of about
    // 7. The limits 70 and 130 lie more than four deviations away, so chance alone hardly ever
    // fails the test.
    EXPECT_GT(pauses, 70);
    EXPECT_LT(pauses, 130);
    // An animal that is busy does not roam.
    p->PushActionWait(0, 5.0f);
    Role(p).mAnimalState = -1;
    EXPECT_FALSE(Role(p).Roam());
    // The refusal must come before the state is written, or the animal would seem to pause or move
    // while doing something else.
    EXPECT_EQ(Role(p).mAnimalState, -1);
}

TEST_F(PersonAnimalTest, AWalkingDoveTakesFrightAtAPersonNearby) {
    StartGame();
    EPerson* dove = Animal(1, 11, 0, 0);
    Civilian(2, 20, 0);
    Role(dove).Update();
    // The danger is filed under the civilian's id 2, which shows that this person and nothing else
    // caused the fright.
    EXPECT_TRUE(dove->HasDangerFromSource(2));
    // Other animals do not frighten it.
    EPerson* calm = Animal(3, 11, 5000, 0);
    Animal(4, 1, 5010, 0);
    Role(calm).Update();
    EXPECT_FALSE(calm->HasDangerFromSource(4));
}

TEST_F(PersonAnimalTest, AShooterWinsTheBearsAttentionOverANearerPrey) {
    StartGame();
    EPerson* bear = Animal(1, 12, 0, 0);
    // The bear gets its extent by hand, 100 by 100 and 150 high, instead of taking it from a
    // model.
    bear->mBoxMin = VisVector_cl(-50, -50, 0);
    bear->mBoxMax = VisVector_cl(50, 50, 150);
    EPerson* near = Civilian(2, 300, 0);
    // This helper code does not enter the shooter in the grid as Civilian() does; the bear is led
    // to it by the danger record that names it as source. At 2000 it is also much farther off than
    // the prey at 300.
    EPerson* shooter = Add(Proto(EPerson::kRoleSquad), 3);
    shooter->SetPosition(2000, 0, 0);
    // Without a shot the nearest prey is hunted.
    audiotest::RecordedSounds sounds;
    Role(bear).Update();
    EXPECT_EQ(Role(bear).mAnimalTargetId, near->mID);
    // While the bear is busy it keeps its prey, even with nobody in reach any more.
    bear->PushActionWait(0, 10.0f);
    near->SetPosition(300, 0, 0);
    Role(bear).Update();
    EXPECT_EQ(Role(bear).mAnimalTargetId, near->mID);
    // A shot (danger kind 2 with a source) turns it to the shooter.
    bear->PushActionWait(0, 10.0f);
    bear->ReactToDanger(2, 10.0f, shooter);
    // Without this record the target check below would say nothing about shots, so the test stops
    // here if it is absent.
    ASSERT_TRUE(bear->HasDangerFromSource(3));
    Role(bear).Update();
    EXPECT_EQ(Role(bear).mAnimalTargetId, 3);
    const std::vector<std::string> files = Files(sounds);
    // The recorder has run since the first hunt and through three updates, so the roar is looked
    // for anywhere in the list and not at a fixed place.
    EXPECT_NE(std::find(files.begin(), files.end(), "mod:Audio/FX/Animals/Polarbear02.wav"), files.end());
    // Within 20 of its prey the bear fights and roars.
    bear->ClearDangerReaction();
    // Both the reaction and the stored records go, so the shot can no longer steer the bear. That
    // it still aims at 3 shows the target is kept in the role.
    bear->mDangerRecords.clear();
    shooter->SetPosition(10, 0, 0);
    // A fresh recorder starts empty, which allows an exact comparison: this one update makes a
    // single sound, and it is the fighting roar.
    audiotest::RecordedSounds close;
    Role(bear).Update();
    EXPECT_EQ(Role(bear).mAnimalTargetId, 3);
    EXPECT_EQ(Files(close), (std::vector<std::string>{"mod:Audio/FX/Animals/Polarbear03.wav"}));
}

TEST_F(PersonAnimalTest, HurtCriesByKind) {
    StartGame();
    struct Case {
        int32_t kind;
        // A null file means that the kind must stay silent, as for 6 and 0. Kinds 4, 10, 14 and 15
        // share one cry.
        const char* file;
    } cases[] = {
        {1, "Catty03.wav"},      {2, "Sheepisch03.wav"}, {3, "Cowish03.wav"}, {4, "wolf03.wav"},
        {10, "wolf03.wav"},      {14, "wolf03.wav"},     {15, "wolf03.wav"},  {5, "Horsey04.wav"},
        {12, "Polarbear04.wav"}, {13, "Dog03.wav"},      {6, nullptr},        {0, nullptr},
    };
    int32_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        audiotest::RecordedSounds sounds;
        EPerson* p = Animal(id++, c.kind, 0, 0);
        p->PlayAnimalHurtSound();
        const std::vector<std::string> files = Files(sounds);
        if (c.file) {
            // The count is asserted first, because reading files[0] of an empty list would be
            // undefined.
            ASSERT_EQ(files.size(), 1u);
            EXPECT_EQ(files[0], std::string("mod:Audio/FX/Animals/") + c.file);
        } else {
            EXPECT_TRUE(files.empty());
        }
    }
}

TEST_F(PersonAnimalTest, AnAttackingWolfOnItsPathLeavesItForTheFirstHealthyPersonNearby) {
    StartGame();
    EPerson* wolf = Animal(1, 10, 0, 0);
    // The path lives on the test's stack and the wolf only points to it. Its address doubles as
    // the marker: as long as mPath equals it, the wolf has not left its path.
    EPath path;
    wolf->mPath = &path;
    // This dog has the civilian role and is told apart by its "bark" animation alone, so the role
    // by itself must not make it prey.
    EPerson* dog = Add(Proto(EPerson::kRoleCivilian, {}, {"bark"}), 2);
    dog->SetPosition(100, 0, 0);
    scene->get()->GetGrid().AddActor(dog);
    EPerson* injured = Civilian(3, 120, 0);
    injured->mLifeState = EPerson::kInjured;
    PendingPushes().clear();
    Role(wolf).Update();
    EXPECT_EQ(wolf->mPath, &path) << "neither a dog nor an injured person is prey";
    // The walker at 150 is farther away than the dog at 100 and the injured person at 120, so
    // picking simply the nearest would choose wrongly.
    EPerson* walker = Civilian(4, 150, 0);
    Role(wolf).Update();
    EXPECT_EQ(wolf->mPath, nullptr);
    bool attacked = false;
    // The bite need not be at the head of the list, since a wait is queued too. The whole list is
    // walked, and the victim is compared by id.
    for (const EActionList::Node* n = wolf->GetActionList()->GetHead(); n; n = n->next)
        if (auto* bite = dynamic_cast<EActionWolfAttack*>(n->value)) attacked = bite->mVictim == walker->mID;
    EXPECT_TRUE(attacked);
    EXPECT_TRUE(wolf->HasAction("EActionWait"));
    // While it waits nothing more happens.
    PendingPushes().clear();
    Role(wolf).Update();
    EXPECT_TRUE(PendingPushes().empty());
}

namespace {

// The watcher is a plain function without a place for captured data, so the goals go into a
// function-local static. It outlives each test, so whoever uses it must clear it first.
std::vector<VisVector_cl>& PersonAnimalMoves() {
    static std::vector<VisVector_cl> moves;
    return moves;
}

// The two numbers are dropped; only the goal matters, since a single animal is being watched.
void PersonAnimalWatchMove(int32_t, int32_t, const VisVector_cl& point) {
    PersonAnimalMoves().push_back(point);
}

} // namespace

TEST_F(PersonAnimalTest, RoamingMovesStayWithinFiveHundredAndInsideTheOuterBoundary) {
    StartGame();
    EPolygon& outer = *scene->get()->mMapOuterBoundaries;
    // The corners form a square reaching 250 to each side of the cow. That is tighter than the 500
    // in the test's name, so a goal at x = 300 would be near enough but outside, and must be
    // refused.
    for (auto [x, y] : {std::pair{-250.0f, -250.0f}, {250.0f, -250.0f}, {250.0f, 250.0f}, {-250.0f, 250.0f}})
        outer.AddPoint(x, y, 0.0f, false);
    EPerson* cow = Animal(1, 3, 0, 0);
    PersonAnimalMoves().clear();
    SetMoveOrderWatcher(PersonAnimalWatchMove);
    int moves = 0, refused = 0;
    for (int i = 0; i < 300; ++i) {
        cow->ClearActions();
        // The count before the call tells whether this very call ordered a move. A call that
        // started something without an order was a pause and enters neither tally.
        const size_t before = PersonAnimalMoves().size();
        Role(cow).mAnimalState = -1;
        const bool started = Role(cow).Roam();
        if (PersonAnimalMoves().size() > before) {
            ++moves;
            EXPECT_TRUE(started);
            EXPECT_EQ(Role(cow).mAnimalState, 1);
            const VisVector_cl& goal = PersonAnimalMoves().back();
            EXPECT_LE(std::fabs(goal.x), 250.0f);
            EXPECT_LE(std::fabs(goal.y), 250.0f);
        } else if (!started) {
            ++refused;
            // A refused draw must leave -1 behind, since a state of 1 would claim a move that was
            // never ordered.
            EXPECT_EQ(Role(cow).mAnimalState, -1);
        }
    }
    // The watcher is set globally, so it is taken off again to keep later tests from filling the
    // list.
    SetMoveOrderWatcher(nullptr);
    EXPECT_GT(moves, 10);
    EXPECT_GT(refused, 10) << "draws outside the boundary are refused";
}

TEST_F(PersonAnimalTest, BirdsFlapAndGlideNowAndThen) {
    StartGame();
    EPerson* crow = Animal(1, 7, 0, 0, {"flying", "gliding"});
    int flying = 0, gliding = 0;
    for (int i = 0; i < 5000; ++i) {
        // The name is wiped before every step. Otherwise one "flying" would be counted again on
        // each following step until another look replaced it.
        crow->mAnimationName = "";
        Role(crow).Update();
        if (crow->mAnimationName.Compare("flying") == 0) ++flying;
        if (crow->mAnimationName.Compare("gliding") == 0) ++gliding;
    }
    // Each look is one value of rand() % (9 x ticks per second).
    const float expected = 5000.0f / (9.0f * float(GetTicksPerSecond()));
    EXPECT_GT(flying, int(expected * 0.4f));
    EXPECT_LT(flying, int(expected * 2.0f) + 2);
    EXPECT_GT(gliding, int(expected * 0.4f));
    EXPECT_LT(gliding, int(expected * 2.0f) + 2);
}

TEST_F(PersonAnimalTest, WithTheAudioMutedAnimalsCallNoMoreButTheSeagullAndTheHurtCryOut) {
    StartGame();
    std::unique_ptr<AHelper> own;
    // A helper is made only when none exists yet; the local pointer then keeps it alive to the end
    // of the test.
    if (!AHelper::GetInstance()) own = std::make_unique<AHelper>();
    AHelper::GetInstance()->SetMute(true);
    // One path serves all the cases and the cow at the end. It must outlive every mPath that
    // points to it, which is why each user resets its pointer to null.
    auto path = std::make_unique<EPath>();
    struct Case {
        const char* what;
        int32_t kind;
        bool onPath;
        bool calls;
    } cases[] = {
        {"cow on its path", 3, true, false},
        {"crow", 7, false, false},
        {"seagull", 9, false, true},
        {"bear without prey", 12, true, false},
    };
    int32_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EPerson* p = Animal(id++, c.kind, 0, 0);
        if (c.onPath) p->mPath = path.get();
        Role(p).mIdleTime = -1.0f; // the call is due
        audiotest::RecordedSounds sounds;
        Role(p).Update();
        EXPECT_EQ(!Files(sounds).empty(), c.calls);
        p->mPath = nullptr;
        // Hiding the animal and taking it out of the grid keeps it from being a neighbour to the
        // animals of the later cases.
        p->mHidden = true;
        scene->get()->GetGrid().RemoveActor(p, true);
    }
    // A cow keeps its call due, and calls as soon as the audio is on again.
    EPerson* cow = Animal(id++, 3, 0, 0);
    cow->mPath = path.get();
    Role(cow).mIdleTime = -1.0f;
    Role(cow).Update();
    // A timer below zero means the call is due. If the muted update restarted it, the call would
    // be lost instead of postponed, and the next check would hear nothing.
    EXPECT_LT(Role(cow).mIdleTime, 0.0f);
    AHelper::GetInstance()->SetMute(false);
    {
        audiotest::RecordedSounds sounds;
        Role(cow).Update();
        EXPECT_EQ(Files(sounds).size(), 1u);
    }
    AHelper::GetInstance()->SetMute(true);
    {
        audiotest::RecordedSounds sounds;
        cow->PlayAnimalHurtSound();
        EXPECT_EQ(Files(sounds), (std::vector<std::string>{"mod:Audio/FX/Animals/Cowish03.wav"}));
    }
    cow->mPath = nullptr;
    // Muting belongs to the shared helper, so it is switched off again for the tests that follow.
    AHelper::GetInstance()->SetMute(false);
}
