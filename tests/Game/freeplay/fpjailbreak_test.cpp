// The jailbreak and the plunder: the drawn number of prisoners and their behaviours, the
// texts, the time limit and its fleeing, the catch; the plunder's template draws, crowd,
// truck and path, its quiet start, its end and the saved forms.

#include "Game/freeplay/events/EFPJailbreak.h"
#include "Game/freeplay/observers/EFPGangObservers.h"
#include "Game/freeplay/observers/EFPObserverIncidents.h"
#include "Game/persons/PersonRoleGangster.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/state/GameState.h"
#include "Game/state/GameVariables.h"
#include "Game/state/SessionType.h"
#include "platform/os/random.h"
#include "tests/Game/freeplay/placedincidentfixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using freeplaytest::PlacedIncidentTest;

namespace {

// Every test here works on one jailbreak prepared in the constructor. A test that starts it
// repeatedly calls Clear between starts and needs no second Prepare, because the hidden templates
// stay in place.
class JailbreakTest : public PlacedIncidentTest {
protected:
    // The prisoners must be in the scene before Prepare, which collects them by name and hides
    // them. They stand at x = 100, 200, 300 and 400, so a prisoner's x later tells which template
    // it was copied from.
    JailbreakTest() {
        for (int i = 0; i < 4; ++i) templates.push_back(Person(u"Prisoner", 100.0f * float(i + 1), 2000));
        jail.Prepare();
        OpenArea(jail);
    }
    // Gives the behaviour number of the gangster role. A person whose role is not a gangster's
    // gives -1, which matches neither 1 nor 5, so the caller's expectation fails without a null
    // role being read.
    int Behaviour(int32_t id) {
        EPerson* p = Actor::AsPerson(scene->FindPerson(id));
        auto* role = p ? dynamic_cast<PersonRoleGangster*>(p->mRole.get()) : nullptr;
        return role ? role->GetBehaviour() : -1;
    }
    // Takes the last start back. The prisoners are removed by id, the event is finished, and the
    // observers are dropped by hand because the next start's observers are counted from zero.
    void Clear() {
        for (int32_t id : jail.mPrisoners)
            if (Actor* p = scene->FindPerson(id)) scene->RemoveActor(p);
        jail.Finish(true, false);
        freeplay.mObservers.clear();
    }

    EFPJailbreak jail;
    std::vector<EPerson*> templates;
};

TEST_F(JailbreakTest, PreparationHidesThePrisonerTemplates) {
    EXPECT_EQ(jail.mTemplates.size(), 4u);
    for (EPerson* t : templates) {
        // Hiding shows in two places, the member and the bit in the object flags, and both have to
        // be set.
        EXPECT_TRUE(t->mHidden);
        EXPECT_TRUE(t->mObjectFlags & EGenericObject::kFlagHidden);
    }
}

// Runs the draw with many seeds and then with bounds at the edge of what four templates can serve.
TEST_F(JailbreakTest, TheCountIsDrawnWithBothEndsAndDistinctTemplatesWithoutReplacement) {
    jail.mMinCountPrisoner = 2;
    jail.mMaxCountPrisoner = 4;
    std::set<int32_t> counts;
    // Fixed seeds make each draw repeatable, and the seed is printed when a start fails. The 39
    // seeds have to be enough for each possible count to turn up at least once.
    for (unsigned seed = 1; seed < 40; ++seed) {
        os::srand(seed);
        ASSERT_EQ(Start(jail), 2) << seed;
        counts.insert(jail.mPrisonerCount);
        EXPECT_EQ(int32_t(jail.mPrisoners.size()), jail.mPrisonerCount);
        // A set holds equal values once, so two prisoners made from the same template would leave
        // fewer places than prisoners.
        std::set<float> places;
        for (int32_t id : jail.mPrisoners) {
            EPerson* p = Actor::AsPerson(scene->FindPerson(id));
            EXPECT_TRUE(p->mHidden);
            EXPECT_EQ(p->GetRoleType(), EPerson::kRoleGangster);
            // A prisoner starts hidden, so its place is read from mPositionBeforeHide instead of
            // its current position.
            places.insert(p->mPositionBeforeHide.x);
        }
        EXPECT_EQ(places.size(), jail.mPrisoners.size()) << "no template twice";
        // Each prisoner has an observer of its own: a draw of 3 gives three observers. This holds
        // per start because Clear emptied the list after the one before.
        EXPECT_EQ(CountObservers<EFPObserverJailbreak>(), jail.mPrisonerCount);
        Clear();
    }
    // With bounds 2 and 4 both ends must occur. A draw that left out the upper bound would give
    // {2, 3} here.
    EXPECT_EQ(counts, (std::set<int32_t>{2, 3, 4}));

    struct Case {
        int32_t minimum, maximum;
        int started, count;
    };
    // Five prisoners cannot come from four templates, so the start returns 0, yet the drawn count
    // of 5 remains readable. Bounds of 3 and 1 give 3. Exactly four from four templates still
    // starts, so the template count itself is allowed.
    const Case cases[] = {{5, 5, 0, 5}, {3, 1, 2, 3}, {4, 4, 2, 4}};
    for (const Case& c : cases) {
        jail.mMinCountPrisoner = c.minimum;
        jail.mMaxCountPrisoner = c.maximum;
        EXPECT_EQ(Start(jail), c.started) << c.minimum << " " << c.maximum;
        EXPECT_EQ(jail.mPrisonerCount, c.count) << "bounds the wrong way round give the minimum";
        Clear();
    }
}

TEST_F(JailbreakTest, SinglePlayerArmsAtMostTheArmedCountAndMultiplayerArmsEveryone) {
    // Equal bounds take the chance out of the count, so what varies with the seed below is who
    // gets a weapon.
    jail.mMinCountPrisoner = jail.mMaxCountPrisoner = 4;
    jail.mMaxCountArmedPrisoner = 1;
    for (unsigned seed = 1; seed < 20; ++seed) {
        os::srand(seed);
        ASSERT_EQ(Start(jail), 2);
        int armed = 0;
        for (int32_t id : jail.mPrisoners) {
            const int b = Behaviour(id);
            // Behaviour 1 is counted as armed and 5 as unarmed. The -1 of a missing role fails
            // here too.
            EXPECT_TRUE(b == 1 || b == 5) << b;
            armed += b == 1;
        }
        EXPECT_LE(armed, 1) << seed;
        // The allowance is used up as weapons are handed out: with a limit of 1, one armed
        // prisoner leaves 0 and none leaves 1.
        EXPECT_EQ(jail.mArmedLeft, 1 - armed);
        EXPECT_EQ(jail.GetSupervisorStart(), u"ID_SUPERV_EVENT_48");
        EXPECT_EQ(jail.GetDisplayName(), u"ID_FREEPLAY_EVENT_JAILBREAK");
        Clear();
    }
    // Changing the map type alone selects another supervisor text, and the session is still single
    // player at this point.
    jail.mMapType = 2;
    ASSERT_EQ(Start(jail), 2);
    EXPECT_EQ(jail.GetSupervisorStart(), u"ID_SUPERV_EVENT_103");
    Clear();

    jail.mMapType = 1;
    // Confirmed by the assertion below, because the expectations after it mean nothing unless
    // session type 2 really counts as multiplayer.
    game->SetSessionType(2);
    ASSERT_TRUE(IsMultiplayerType(GameState::GetGameType()));
    ASSERT_EQ(Start(jail), 2);
    // mMaxCountArmedPrisoner is still 1 here, yet all four prisoners have behaviour 1, so the
    // limit has no effect in multiplayer.
    for (int32_t id : jail.mPrisoners) EXPECT_EQ(Behaviour(id), 1);
    EXPECT_EQ(jail.GetDisplayName(), u"ID_MP_EVENT_JAILBREAK");
    EXPECT_EQ(jail.GetSupervisorStart(), u"ID_SUPERV_EVENT_84");
    Clear();
    // The game type is read through a static call, so the session is put back to 0 and does not
    // stay at multiplayer after the test.
    game->SetSessionType(0);
}

// The four prisoners are put in four different states before the clock runs out: seated in a
// vehicle, injured, on a path of their own, and untouched. Just the last one may be sent to the
// escape path.
TEST_F(JailbreakTest, AtTheTimeLimitTheFreeUnhurtPrisonersFleeAndTheBreakoutFails) {
    EPath* escape = Path(u"escapepath_east", 2500);
    // Four prisoners are needed because p[0] to p[3] are indexed below, one for each state.
    jail.mMinCountPrisoner = jail.mMaxCountPrisoner = 4;
    jail.mTimeToFail = 600.0f;
    ASSERT_EQ(Start(jail), 2);
    std::vector<EPerson*> p;
    for (int32_t id : jail.mPrisoners) p.push_back(Actor::AsPerson(scene->FindPerson(id)));
    // A prisoner in a vehicle counts as caught, but one of four is not enough to end the event
    // early.
    p[0]->mInVehicle = 1;
    p[1]->mLifeState = EPerson::kInjured;
    EPath* own = Path(u"walk", 0);
    p[2]->Show();
    // This path is already being walked when the limit comes. Its name does not begin like an
    // escape path's, so it cannot be mistaken for the one the fleeing prisoner gets.
    p[2]->SetPath(own, true, 0.0f, false);
    // 600 s are 12000 steps of 1/20 s; the float sum of the steps runs a few steps late.
    int steps = 0;
    // The cap of 13000 ends the loop even if the event never stops. It lies well past the expected
    // 12000, so a late stop shows as a wrong step count and not as a hang.
    while (jail.IsRunning() && steps < 13000) {
        jail.Update();
        ++steps;
    }
    EXPECT_NEAR(steps, 12000, 3);
    EXPECT_FALSE(jail.IsRunning());
    // Running out of time is recorded once, as a failure.
    EXPECT_EQ(CountFinished(false), 1);
    EXPECT_FALSE(p[3]->mHidden) << "shown to flee";
    // The path is handed over by name, so the prisoner keeps the name and not a pointer to the
    // path.
    EXPECT_EQ(p[3]->mEscapePathName, escape->GetName());
    EXPECT_TRUE(p[1]->mHidden) << "a hurt prisoner stays";
    EXPECT_TRUE(p[0]->mHidden) << "a caught one stays";
    EXPECT_TRUE(p[2]->mEscapePathName.IsEmpty()) << "one on its own path keeps it";
}

TEST_F(JailbreakTest, NoEscapePathLeavesTheEscapeNameEmpty) {
    // With a limit of zero the first Update already fails the event, which leads straight to the
    // search for an escape path.
    jail.mTimeToFail = 0.0f;
    ASSERT_EQ(Start(jail), 2);
    EPerson* prisoner = Actor::AsPerson(scene->FindPerson(jail.mPrisoners[0]));
    // The old name has to be overwritten with an empty one. If it were left alone, the prisoner
    // would still refer to a path chosen earlier.
    prisoner->mEscapePathName = u"old";
    jail.Update();
    EXPECT_FALSE(jail.IsRunning());
    EXPECT_TRUE(prisoner->mEscapePathName.IsEmpty());
}

// The bounds are left at their defaults, and they must give exactly two prisoners here, since
// dealing with entries 0 and 1 is enough to end the event.
TEST_F(JailbreakTest, EveryPrisonerInAVehicleOrGoneSucceeds) {
    ASSERT_EQ(Start(jail), 2);
    jail.Update();
    EXPECT_TRUE(jail.IsRunning());
    // One prisoner is seated and the other still free, so the event has to go on. Success needs
    // both dealt with, and the two ways of being dealt with may be mixed.
    Actor::AsPerson(scene->FindPerson(jail.mPrisoners[0]))->mInVehicle = 1;
    jail.Update();
    EXPECT_TRUE(jail.IsRunning());
    // A prisoner whose id no longer finds anyone counts as dealt with. Without that rule a removed
    // prisoner would keep the event open until the time limit.
    scene->RemoveActor(scene->FindPerson(jail.mPrisoners[1]));
    jail.Update();
    EXPECT_FALSE(jail.IsRunning());
    EXPECT_EQ(CountFinished(true), 1);
}

TEST_F(JailbreakTest, TheSavedFormKeepsEveryFieldAndRefusesACutForm) {
    // The fields get distinct, unusual values, so two fields swapped between writing and reading
    // would show up in the comparisons.
    EFPJailbreak saved;
    saved.mMinCountPrisoner = 3;
    saved.mMaxCountPrisoner = 7;
    saved.mMaxCountArmedPrisoner = 2;
    saved.mDroneRadiusMeter = 11.0f;
    saved.mPrisonerCount = 5;
    saved.mTimeToFail = 123.0f;
    saved.mTimePassed = 45.5f;
    saved.mTemplates = {1, 2};
    saved.mPrisoners = {9};
    saved.mMapType = 2;
    const std::vector<uint8_t> bytes = SaveWith([&](EArchive& a) { return saved.SerializeTo(a); });
    EFPJailbreak loaded;
    ASSERT_TRUE(LoadWith(bytes, [&](EArchive& a) { return loaded.SerializeFrom(a); }));
    EXPECT_EQ(loaded.mMinCountPrisoner, 3);
    EXPECT_EQ(loaded.mMaxCountPrisoner, 7);
    EXPECT_EQ(loaded.mMaxCountArmedPrisoner, 2);
    EXPECT_FLOAT_EQ(loaded.mDroneRadiusMeter, 11.0f);
    EXPECT_EQ(loaded.mPrisonerCount, 5);
    EXPECT_FLOAT_EQ(loaded.mTimeToFail, 123.0f);
    EXPECT_FLOAT_EQ(loaded.mTimePassed, 45.5f);
    EXPECT_EQ(loaded.mTemplates, saved.mTemplates);
    EXPECT_EQ(loaded.mPrisoners, saved.mPrisoners);
    EXPECT_EQ(loaded.mMapType, 2);
    // Saving the loaded copy again must give the same bytes, which also notices a field that is
    // written but not read back.
    EXPECT_EQ(SaveWith([&](EArchive& a) { return loaded.SerializeTo(a); }), bytes);
    EFPJailbreak damaged;
    // Two bytes short, the form ends inside its last data, after most fields could already have
    // been read. The load must still report failure.
    EXPECT_FALSE(LoadWith(std::vector<uint8_t>(bytes.begin(), bytes.end() - 2),
                          [&](EArchive& a) { return damaged.SerializeFrom(a); }));
    // After the refusal the template list is empty and the map type is 1, not the saved 2, so no
    // part of the cut form shows in these fields.
    EXPECT_TRUE(damaged.mTemplates.empty());
    EXPECT_EQ(damaged.mMapType, 1);
}

// A plunder needs a lead template, a crowd near it, a ventilation path and a truck prototype. The
// prototype is set up here, and the tests add the rest themselves so that they can leave parts
// out.
class PlunderEventTest : public PlacedIncidentTest {
protected:
    PlunderEventTest() {
        // A start builds its truck from this prototype, so its creation is checked at once. If it
        // failed, the starts below would fail for a reason unrelated to what they test.
        EXPECT_NE(
            GetPrototypeManager()->CreatePrototype(3, u"Civil - Trucks", BLWString(fpcommon::kPlunderTruck)),
            nullptr);
        // Three is both minimum and maximum, so a crowd of three is just enough and a crowd of two
        // is too few.
        plunder.mMinCountPlunderer = plunder.mMaxCountPlunderer = 3;
    }
    // The prototype manager is a single shared instance. Destroying it keeps the truck prototype
    // from lasting into later tests.
    ~PlunderEventTest() override { EPrototypeManager::DestroyInstance(); }
    // Places n civilians 20 apart along x, so Crowd(3, 1200, 1000) gives x = 1200, 1220 and 1240.
    // It appends to the vector, so a caller that wants a fresh crowd clears it first.
    void Crowd(int n, float x, float y) {
        for (int i = 0; i < n; ++i) crowd.push_back(Person(u"Unnamed", x + 20.0f * float(i), y));
    }

    EFPPlunder plunder;
    std::vector<EPerson*> crowd;
};

TEST_F(PlunderEventTest, TheCrowdGathersAtACopyOfThePlundererAndTheTruckTakesItsPath) {
    EPerson* pattern = Person(u"Plunderer", 1000, 1000);
    Crowd(3, 1200, 1000);
    // He stands 11000 from the lead, beyond the reach of 10000 that FindCivilianNear allows, so he
    // cannot join the group.
    Person(u"far", 1000, 1000 + 11000);
    EPath* path = Path(u"VentilationPath", 400);
    plunder.Prepare();
    OpenArea(plunder);
    EXPECT_TRUE(pattern->mHidden);
    // Two leftover observers are planted so that the count after the start can show they were
    // replaced and not added to.
    freeplay.AddObserver(new EFPObserverPlunder());
    freeplay.AddObserver(new EFPObserverPlunder());
    EGenericObject* focus = nullptr;
    // A quiet start returns 1, where an announced one returns 2, and the event does not yet count
    // as running.
    ASSERT_EQ(Start(plunder, nullptr, &focus), 1) << "a quiet start its observer announces";
    EXPECT_FALSE(plunder.mQuietStart) << "the quiet flag stays clear";
    EXPECT_FALSE(plunder.IsRunning());
    ASSERT_EQ(CountObservers<EFPObserverPlunder>(), 1) << "the old plunder observers went first";
    // The focus is a visible copy of the lead. The template itself remains hidden.
    EXPECT_NE(focus, pattern);
    EXPECT_FALSE(focus->mHidden);
    // The first saved integer ties a person to an incident by its sequence number. The lead and
    // the crowd carry the same tag, and the plunder later looks at these tags to decide whether it
    // is over.
    EXPECT_EQ(focus->mSavedInts[0], plunder.GetSequenceNumber());
    auto* truck = Actor::AsVehicle(scene->FindVehicle(plunder.mTruckId));
    ASSERT_NE(truck, nullptr);
    EXPECT_EQ(truck->mPath, path);
    for (EPerson* p : crowd) {
        EXPECT_EQ(p->mSavedInts[0], plunder.GetSequenceNumber());
        EXPECT_TRUE(p->HasActions()) << "walking to the plunderer";
    }
    // The start adds its observer last, so it is the one at the back of the list.
    auto* observer = dynamic_cast<EFPObserverPlunder*>(freeplay.mObservers.back().get());
    EXPECT_EQ(observer->mLeadId, focus->GetID());
    EXPECT_EQ(observer->mTruckId, truck->GetID());
    EXPECT_EQ(observer->mMembers.size(), 3u);
}

// Each case leaves out one requirement and keeps the other two, so the refusal can be put down to
// that one.
TEST_F(PlunderEventTest, AShortCrowdUnusableTemplatesOrAMissingPathStartNothing) {
    struct Case {
        const char* what;
        int crowd;
        bool usable, path;
    };
    const Case cases[] = {
        {"crowd short", 2, true, true},
        {"all twenty draws unusable", 3, false, true},
        {"no ventilation path", 3, true, false},
    };
    for (const Case& c : cases) {
        std::vector<Actor*> made;
        crowd.clear();
        // The lower case name works as well as the Plunderer of the test above, and so does the
        // path's name below: case does not matter in the match.
        made.push_back(Person(u"plunderer", 1000, 1000));
        Crowd(c.crowd, 1100, 1000);
        made.insert(made.end(), crowd.begin(), crowd.end());
        if (c.path) made.push_back(Path(u"ventilationpath", 0));
        // A new event for each case, so a truck id of -1 at the end cannot be left over from the
        // case before.
        EFPPlunder event;
        event.mMinCountPlunderer = event.mMaxCountPlunderer = 3;
        event.Prepare();
        // Without an opened area no drawn place is usable, and the start gives up after its
        // limited number of draws.
        if (c.usable) OpenArea(event);
        // Counted after the set-up and just before the start, so a truck or lead created before
        // the failure was noticed, and not removed again, shows as a difference.
        const size_t vehicles = scene->mVehicles.GetCount(), persons = scene->mPersons.GetCount();
        EXPECT_EQ(Start(event), 0) << c.what;
        EXPECT_EQ(scene->mVehicles.GetCount(), vehicles) << c.what << ": no truck left behind";
        EXPECT_EQ(scene->mPersons.GetCount(), persons) << c.what << ": no plunderer left behind";
        EXPECT_EQ(event.mTruckId, -1) << c.what;
        // The actors of this case must go, or the next one would find a second lead, a larger
        // crowd or the path it is meant to lack.
        for (Actor* actor : made) Drop(actor);
    }
}

TEST_F(PlunderEventTest, FindCivilianNearTakesOnlyFreeCiviliansWithinReach) {
    struct Case {
        const char* what;
        void (*change)(EPerson*);
        bool taken;
    };
    // The two distances mark the limit: 10000 is still within reach and 10001 is not. The other
    // changes each break one condition on a person standing at the searched point.
    const Case cases[] = {
        {"plain", [](EPerson*) {}, true},
        {"hurt", [](EPerson* p) { p->mLifeState = EPerson::kInjured; }, false},
        {"held", [](EPerson* p) { p->mHolderId = 4; }, false},
        {"seated", [](EPerson* p) { p->mInVehicle = 1; }, false},
        {"hidden", [](EPerson* p) { p->Hide(); }, false},
        {"beyond reach", [](EPerson* p) { p->mPosition.x = 10001; }, false},
        {"just within reach", [](EPerson* p) { p->mPosition.x = 10000; }, true},
    };
    for (const Case& c : cases) {
        EPerson* p = Person(u"Unnamed", 0, 0);
        c.change(p);
        EXPECT_EQ(plunder.FindCivilianNear(VisVector_cl(0, 0, 0, 1)), c.taken ? p->GetID() : -1) << c.what;
        // Dropped before the next case, because a free civilian left at the origin would be found
        // in its place.
        Drop(p);
    }
    // Both stand exactly at the searched point, so distance cannot be what rules them out. One
    // fails by his role, the other by his prototype although his role is civilian.
    Person(u"dog", 0, 0, EPerson::kRoleAnimal);
    Person(u"gangster", 0, 0, EPerson::kRoleCivilian, u"Gangster 01");
    EXPECT_EQ(plunder.FindCivilianNear(VisVector_cl(0, 0, 0, 1)), -1) << "no civilian prototype or an animal";
}

// The scheduler's quiet start weighs on the rating until the truck stops and the plunder
// shows. A truck gone before that ends the observer: the plunder is idle again and no longer
// weighs (kept, it would hold back every incident of its worth for the rest of the game).
TEST_F(PlunderEventTest, ATruckGoneBeforeThePlunderShowedLeavesItIdleAndOffTheRating) {
    Person(u"plunderer", 1000, 1000);
    Crowd(3, 1100, 1000);
    Path(u"ventilationpath", 0);
    plunder.Prepare();
    OpenArea(plunder);
    ASSERT_EQ(freeplay.StartChosenEvent(&plunder, false, 0.0f), 1);
    ASSERT_TRUE(plunder.mHiddenWorthCounts) << "started quietly, not yet shown";
    plunder.Update();
    EXPECT_TRUE(plunder.mHiddenWorthCounts) << "its truck is still on the way";
    // The truck goes first and the observers are updated next, since it is the observer that
    // notices the loss and removes itself. The plunder's own Update then finds no observer left
    // and goes idle.
    scene->RemoveActor(scene->FindObject(plunder.mTruckId));
    freeplay.UpdateObservers();
    ASSERT_EQ(CountObservers<EFPObserverPlunder>(), 0);
    plunder.Update();
    EXPECT_FALSE(plunder.IsRunning());
    EXPECT_FALSE(plunder.mHiddenWorthCounts);
    // A sequence number of -1 marks an event with no incident under way.
    EXPECT_EQ(plunder.GetSequenceNumber(), -1);
}

// A truck held on its way in (a hydrant in its lane at the town's edge) never comes to the
// plunderers: after three minutes standing the plunder is called off, truck and lead go,
// the group is nobody's, and the plunder no longer weighs on the rating and may start
// again. Kept, it weighed for the rest of the game and the scheduler started nothing of
// its worth.
TEST_F(PlunderEventTest, ATruckHeldOnItsWayCallsThePlunderOffAndGivesItsWeightBack) {
    // The mission's own plunder, whose weight the level state sums.
    freeplay.RegisterEvents();
    // The cast is to a reference, so a slot holding another type would throw instead of giving a
    // null pointer.
    auto& event = dynamic_cast<EFPPlunder&>(*freeplay.GetEventMember(EFPEventSlot::EFPPlunder));
    event.mMinCountPlunderer = event.mMaxCountPlunderer = 3;
    Person(u"plunderer", 1000, 1000);
    Crowd(3, 1100, 1000);
    Path(u"ventilationpath", 0);
    event.Prepare();
    OpenArea(event);
    // A worth of 25 is half the upper limit, so the weight can be seen in the level state without
    // passing that limit.
    event.mWorth = 25.0f;
    freeplay.mUpperRatingLimit = 50.0f;
    ASSERT_EQ(freeplay.StartChosenEvent(&event, false, 0.0f), 1);
    freeplay.UpdateLevelState();
    EXPECT_FLOAT_EQ(freeplay.mCurrentLevelState, 25.0f) << "started quietly, not yet shown";
    ASSERT_EQ(freeplay.GetObserverCount(), 1);
    auto* observer = dynamic_cast<EFPObserverPlunder*>(freeplay.GetObserver(0));
    ASSERT_NE(observer, nullptr);
    // The ids are copied now because the observer, and the truck and lead it names, will be gone
    // when they are looked up again. The raw pointers may not be used after that.
    const int32_t truckId = event.mTruckId, leadId = observer->mLeadId;
    auto* truck = Actor::AsVehicle(scene->FindVehicle(truckId));
    EPerson* lead = Actor::AsPerson(scene->FindPerson(leadId));
    ASSERT_NE(truck, nullptr);
    ASSERT_NE(lead, nullptr);
    // The lead waits for the truck: his walk is short, the truck's way long at its pace.
    lead->mSpeed = 10.0f;
    truck->mPathSpeed = 0.01f;
    truck->mCurrentSpeed = 0.0f;
    // The limit is turned from seconds into steps: three minutes at 20 steps a second are 3600.
    const int steps = int(EFPObserverPlunder::kTruckHeldLimit * float(GetTicksPerSecond()));
    // Observers run before the event in each step, so when the observer ends itself the event can
    // react in that same step.
    auto hold = [&](int n) {
        for (int i = 0; i < n; ++i) {
            freeplay.UpdateObservers();
            event.Update();
        }
    };
    // Held at a red a while, then on again: that is traffic, and the count starts anew.
    hold(steps - 10);
    // Ten steps before the limit the truck moves for a single step. That alone has to reset the
    // count.
    truck->mCurrentSpeed = 5.0f;
    hold(1);
    truck->mCurrentSpeed = 0.0f;
    // About 7180 steps have passed by now, but no more than 3590 of them standing in a row, so the
    // plunder must still be on.
    hold(steps - 10);
    ASSERT_EQ(CountObservers<EFPObserverPlunder>(), 1) << "a truck under way";
    EXPECT_FALSE(observer->mStopped);
    EXPECT_TRUE(event.mHiddenWorthCounts);
    // Twenty more steps make 3610 in a row, past the 3600.
    hold(20);
    EXPECT_EQ(CountObservers<EFPObserverPlunder>(), 0) << "the plunder called off";
    EXPECT_EQ(scene->FindVehicle(truckId), nullptr) << "the truck taken away";
    EXPECT_EQ(scene->FindPerson(leadId), nullptr) << "the lead taken away";
    // The civilians stay in the scene and lose their tag, which leaves them free for another
    // incident.
    for (EPerson* p : crowd) EXPECT_EQ(p->mSavedInts[0], -1) << "the group is nobody's incident";
    EXPECT_FALSE(event.IsRunning());
    EXPECT_FALSE(event.mHiddenWorthCounts);
    EXPECT_EQ(event.GetSequenceNumber(), -1);
    freeplay.UpdateLevelState();
    EXPECT_FLOAT_EQ(freeplay.mCurrentLevelState, 0.0f) << "its weight given back";
    EXPECT_EQ(freeplay.StartChosenEvent(&event, false, 0.0f), 1) << "and it may start again";
}

TEST_F(PlunderEventTest, OnceNobodyIsTaggedTheTruckClosesAndDrivesOnAndTheSavedFormKeepsAnEmptyList) {
    Person(u"plunderer", 1000, 1000);
    Crowd(3, 1100, 1000);
    Path(u"ventilationpath", 0);
    plunder.Prepare();
    OpenArea(plunder);
    ASSERT_EQ(Start(plunder), 1);
    // Set by hand in place of the observer, which would show the plunder once the truck has
    // stopped.
    plunder.SetRunning();
    plunder.Update();
    EXPECT_TRUE(plunder.IsRunning());
    // Clears the tag of every person in the scene, the lead included. One tag left over would keep
    // the plunder running.
    for (auto& node : scene->mPersons) Actor::AsPerson(node.GetValue())->mSavedInts[0] = -1;
    EGenericObject* truck = scene->FindObject(plunder.mTruckId);
    // Switched on here so that the end of the plunder can be seen to switch it off.
    truck->SetPhysicsDriven(true);
    plunder.Update();
    EXPECT_FALSE(plunder.IsRunning());
    EXPECT_EQ(CountFinished(true), 1);
    EXPECT_FALSE(truck->mPhysicsDriven);

    // An arbitrary id will do, since this part only compares what was written with what is read.
    plunder.mTruckId = 44;
    plunder.mMapType = 2;
    const std::vector<uint8_t> bytes = SaveWith([&](EArchive& a) { return plunder.SerializeTo(a); });
    EFPPlunder loaded;
    ASSERT_TRUE(LoadWith(bytes, [&](EArchive& a) { return loaded.SerializeFrom(a); }));
    EXPECT_EQ(loaded.mTruckId, 44);
    EXPECT_EQ(loaded.mTemplates, plunder.mTemplates);
    EXPECT_EQ(loaded.mMinCountPlunderer, 3);
    EXPECT_EQ(loaded.mMapType, 2);
    EXPECT_EQ(SaveWith([&](EArchive& a) { return loaded.SerializeTo(a); }), bytes);
    EFPPlunder damaged;
    EXPECT_FALSE(LoadWith(std::vector<uint8_t>(bytes.begin(), bytes.end() - 1),
                          [&](EArchive& a) { return damaged.SerializeFrom(a); }));
    // The refused load leaves the truck id at -1, although the form carried 44.
    EXPECT_EQ(damaged.mTruckId, -1);
}

TEST(FPJailbreak, ParametersNeedEveryKey) {
    const std::string base = freeplaytest::kPlacedIncidentBase;
    const std::string jailKeys = R"(<MinCountPrisoner value="2"/><MaxCountPrisoner value="4"/>)"
                                 R"(<droneRadiusMeter value="2"/><maxCountArmedPrisoner value="1"/>)"
                                 R"(<timeToFail value="300"/>)";
    BLXmlDocument full, partial;
    const std::string fullXml = "<E>" + base + jailKeys + R"(<MapType value="2"/></E>)";
    // Differs from the full text in the missing MapType alone, so the refusal below can have no
    // other cause.
    const std::string partXml = "<E>" + base + jailKeys + "</E>";
    ASSERT_TRUE(full.Parse(fullXml.data(), fullXml.size()));
    ASSERT_TRUE(partial.Parse(partXml.data(), partXml.size()));
    EFPJailbreak jail;
    EXPECT_TRUE(jail.LoadParameters(full.RootElement(), true));
    // The file gives metres and the event keeps scene units, 50 to the metre: 2 becomes 100.
    EXPECT_FLOAT_EQ(jail.mDroneRadiusMeter, 100.0f);
    EXPECT_FLOAT_EQ(jail.mTimeToFail, 300.0f);
    EXPECT_EQ(jail.mMaxCountPrisoner, 4);
    EXPECT_FALSE(jail.LoadParameters(partial.RootElement(), true)) << "MapType missing";

    const std::string plunderXml =
        "<E>" + base +
        R"(<minCountPlunderer value="1"/><maxCountPlunderer value="2"/><MapType value="2"/></E>)";
    BLXmlDocument plunderDoc;
    ASSERT_TRUE(plunderDoc.Parse(plunderXml.data(), plunderXml.size()));
    EFPPlunder plunder;
    EXPECT_TRUE(plunder.LoadParameters(plunderDoc.RootElement(), true));
    EXPECT_EQ(plunder.GetSupervisorStart(), u"ID_SUPERV_EVENT_104");
    // The jail's text has no plunderer counts, so this load fails as well.
    EXPECT_FALSE(plunder.LoadParameters(partial.RootElement(), true));
    // The load before had set 1 and 2. A key that is missing therefore puts its default back and
    // does not keep the old value.
    EXPECT_EQ(plunder.mMinCountPlunderer, 5);
    EXPECT_EQ(plunder.mMaxCountPlunderer, 10);
}

} // namespace
