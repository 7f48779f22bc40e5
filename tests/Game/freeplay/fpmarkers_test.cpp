/*
 * Checks how free play's destruction markers fall due, are held back, act and get saved, first
 * with a logging test kind and then with the kind for killed persons. Time comes from a clock the
 * tests move by hand: a test adds a marker, advances the clock, runs UpdateMarkers and then reads
 * the log, the marker list or the scene. The fixture resets and installs that clock, so each test
 * counts from 1000 s. The killed-person tests build on the same fixture and add dead persons; one
 * also replaces the route finder's obstacle queries to decide who stands nearby.
 */
#include "Game/freeplay/events/EFPEvent.h"
#include "Game/freeplay/markers/EFPDestructionMarker.h"
#include "Game/freeplay/markers/EFPDestructionMarkerKilledPerson.h"
#include "Game/persons/EPerson.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "tests/Game/freeplay/freeplayfixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using freeplaytest::FreeplayTest;

namespace {

// In seconds. It lives outside the fixture because MarkersTestClock is a plain function and has no
// fixture object to read it from.
float g_markersTestNow = 0.0f;
float MarkersTestClock() {
    return g_markersTestNow;
}

// A kind whose spot is seen as the test says and whose surroundings answer as told; it
// writes what happens to it into a shared log.
class MarkersTestKind : public EFPDestructionMarker {
public:
    // The place, 7 and 4 are the same for each marker of this kind, so only the name tells them
    // apart in the log.
    MarkersTestKind(std::vector<std::string>* log, const char* name)
        : EFPDestructionMarker(VisVector_cl(1, 2, 3), 7, 4), mLog(log), mName(name) {}
    int CheckSurroundings() override {
        mLog->push_back(std::string("surroundings ") + mName);
        return mSurroundings;
    }
    void Execute() override { mLog->push_back(std::string("execute ") + mName); }
    bool IsVisible() const override { return mSeen; }

    // Borrowed, not owned: the log must still be readable after a marker has executed and been
    // destroyed.
    std::vector<std::string>* mLog;
    const char* mName;
    // What the cycle is told: 0 lets the marker execute, 1 keeps it in its place to be asked again
    // later, 2 starts its wait over at the end of the list.
    int mSurroundings = 0;
    bool mSeen = false;
};

class MarkersTest : public FreeplayTest {
protected:
    // The clock is set before any marker exists, because a marker takes its creation time from it:
    // one added at once carries 1000.
    MarkersTest() {
        g_markersTestNow = 1000.0f;
        Game::SetTimeSource(MarkersTestClock);
        freeplay.AfterLoad(); // markers are kept
    }
    // Takes the test clock out again, so that tests of other fixtures do not run on a time that
    // stands still.
    ~MarkersTest() override { Game::SetTimeSource(nullptr); }
    // The free play owns the marker from here on. The returned pointer is for setting the marker's
    // answers and goes stale once the marker has executed or the list is cleared.
    MarkersTestKind* Add(const char* name) {
        auto* marker = new MarkersTestKind(&log, name);
        freeplay.AddDestructionMarker(marker);
        return marker;
    }
    // The unchecked cast holds only while each marker in the list came from Add. Do not call this
    // in a test that adds killed-person markers.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& m : freeplay.mMarkers)
            names.push_back(static_cast<MarkersTestKind*>(m.get())->mName);
        return names;
    }
    // Declared before the log and so destroyed after it: markers still listed at the end of a test
    // die when the log is already gone, so their destruction must not write to it.
    EFreeplay freeplay;
    std::vector<std::string> log;
};

// A is made at 1000 and B at 1100. At 1299.9 neither has waited 300 s; at 1300 A is done while B,
// 200 s old, stays; at 1400 B is due as well and the list is empty.
TEST_F(MarkersTest, AMarkerIsDueAfterTheMinimumWaitAndTheCycleStopsAtTheFirstNotDue) {
    Add("A");
    g_markersTestNow += 100.0f;
    Add("B");
    g_markersTestNow += 199.9f;
    freeplay.UpdateMarkers();
    EXPECT_TRUE(log.empty()) << "299.9 s is not yet due";
    g_markersTestNow += 0.1f;
    freeplay.UpdateMarkers();
    EXPECT_EQ(log, (std::vector<std::string>{"surroundings A", "execute A"}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"B"})) << "B is 100 s younger";
    g_markersTestNow += 100.0f;
    freeplay.UpdateMarkers();
    EXPECT_EQ(freeplay.GetMarkerCount(), 0);
}

// The answers 2, 1 and 0 are given to three markers due in the same cycle. A moves behind the
// others, B stays where it is and C still gets its turn and executes, which leaves B, A.
TEST_F(MarkersTest, ARestartGoesToTheEndAndTheDueMarkersBehindItAreStillDone) {
    MarkersTestKind* a = Add("A");
    MarkersTestKind* b = Add("B");
    Add("C");
    a->mSurroundings = 2;
    b->mSurroundings = 1;
    g_markersTestNow += 300.0f;
    freeplay.UpdateMarkers();
    EXPECT_EQ(log,
              (std::vector<std::string>{"surroundings A", "surroundings B", "surroundings C", "execute C"}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"B", "A"}));
    EXPECT_FLOAT_EQ(a->mCreationTime, g_markersTestNow) << "waits the minimum wait again";
    // The restart also clears the time of the last check, so the 10 s pause between two checks
    // does not carry over into the new wait.
    EXPECT_FLOAT_EQ(a->mLastCheck, 0.0f);

    // B waiting is asked about its surroundings again only after 10 s.
    log.clear();
    // B was asked at 1300, so 1309.9 is too early and 1310 is right. A is silent in both cycles
    // because its new wait began at 1300.
    g_markersTestNow += 9.9f;
    freeplay.UpdateMarkers();
    EXPECT_TRUE(log.empty());
    g_markersTestNow += 0.1f;
    freeplay.UpdateMarkers();
    EXPECT_EQ(log, (std::vector<std::string>{"surroundings B"}));
}

// A spot in view blocks the marker at 300 s and at 479.9 s. At 480 s the limit since it was last
// unseen is reached and it executes although it is still seen.
TEST_F(MarkersTest, ASpotInViewHoldsTheMarkerButNotBeyondTheMaximumWaitSinceLastUnseen) {
    MarkersTestKind* m = Add("A");
    m->mSeen = true;
    g_markersTestNow += 300.0f;
    freeplay.UpdateMarkers();
    EXPECT_TRUE(log.empty()) << "seen: it waits";
    g_markersTestNow += 179.9f;
    freeplay.UpdateMarkers();
    EXPECT_TRUE(log.empty());
    g_markersTestNow += 0.1f; // 480 s since it was made, the last moment it was unseen
    freeplay.UpdateMarkers();
    EXPECT_EQ(log, (std::vector<std::string>{"surroundings A", "execute A"}));

    // A spot seen again counts its wait from the last time it was out of view.
    log.clear();
    // The first marker is destroyed by now, so the pointer is set anew before it is used again.
    m = Add("B");
    g_markersTestNow += 400.0f;
    m->mSeen = false;
    freeplay.UpdateMarkers();
    ASSERT_EQ(log, (std::vector<std::string>{"surroundings B", "execute B"}));
}

// The 36 bytes match nine four-byte values: three for the position and one each for creation time,
// radius, object id, last unseen, last check and type id.
TEST_F(MarkersTest, TheBaseSavedFormIsThirtySixBytesAndACutFormChangesNothing) {
    EFPDestructionMarker marker(VisVector_cl(10, 20, 30), 5, 3);
    marker.mRadius = 2.5f;
    marker.mLastCheck = 12.0f;
    const std::vector<uint8_t> body = SaveWith([&](EArchive& a) { return marker.SerializeTo(a); });
    ASSERT_EQ(body.size(), 36u);
    EFPDestructionMarker read(0);
    ASSERT_TRUE(LoadWith(body, [&](EArchive& a) { return read.SerializeFrom(a); }));
    EXPECT_FLOAT_EQ(read.mCreationTime, 1000.0f);
    EXPECT_FLOAT_EQ(read.mPosition.y, 20.0f);
    EXPECT_FLOAT_EQ(read.mRadius, 2.5f);
    EXPECT_EQ(read.GetObjectId(), 5);
    EXPECT_FLOAT_EQ(read.mLastUnseen, 1000.0f);
    EXPECT_FLOAT_EQ(read.mLastCheck, 12.0f);
    EXPECT_EQ(read.GetTypeId(), 3);

    // Starts with other values than the saved ones (9 and 2 against 5 and 3), so a partly applied
    // read would show. Thirty of the 36 bytes are kept.
    EFPDestructionMarker untouched(VisVector_cl(1, 1, 1), 9, 2);
    const std::vector<uint8_t> cut(body.begin(), body.begin() + 30);
    EXPECT_FALSE(LoadWith(cut, [&](EArchive& a) { return untouched.SerializeFrom(a); }));
    EXPECT_EQ(untouched.GetObjectId(), 9);
    EXPECT_EQ(untouched.GetTypeId(), 2);
}

TEST_F(MarkersTest, ARadiusAsksOnlyThatOneOfItsFourPointsProjects) {
    // The headless view looks away from this spot: on its own it is outside the widened
    // screen, but with a radius any point that projects at all counts as seen.
    EFPDestructionMarker marker(VisVector_cl(1, 2, 3), 1, 1);
    EXPECT_FALSE(marker.IsVisible());
    marker.mRadius = 10.0f;
    EXPECT_TRUE(marker.IsVisible());
}

} // namespace

namespace {

// The route finder's obstacle owners as the test sets them.
class MarkersObstacleDouble : public ERouteFinder::ObstacleQueries {
public:
    // Registers itself for its own lifetime. Keep only one alive at a time: the destructor sets
    // the queries to null, whichever double was installed last.
    MarkersObstacleDouble() { ERouteFinder::Get().SetObstacleQueries(this); }
    ~MarkersObstacleDouble() override { ERouteFinder::Get().SetObstacleQueries(nullptr); }
    bool FindFirstHit(const VisVector_cl&, const VisVector_cl&, int, int, uint32_t, Actor**, VisVector_cl*,
                      Actor*, Actor*) override {
        return false;
    }
    void QueryObstacles(const VisVector_cl& min, const VisVector_cl& max, std::vector<Actor*>& out) override {
        // The box is recorded so that a test can check the searched area; the answer is the preset
        // list, whatever the box.
        queried.push_back({min, max});
        out = owners;
    }
    bool FindContainmentFootprint(const VisVector_cl&) override { return false; }
    bool FindContainmentVolume(const VisVector_cl&) override { return false; }
    std::vector<Actor*> owners;
    std::vector<std::pair<VisVector_cl, VisVector_cl>> queried;
};

// The kind with its spot out of view (the fixture's camera sees the test town).
class UnseenKilledPerson : public EFPDestructionMarkerKilledPerson {
public:
    using EFPDestructionMarkerKilledPerson::EFPDestructionMarkerKilledPerson;
    bool IsVisible() const override { return false; }
};

class KilledPersonMarkerTest : public MarkersTest {
protected:
    // Writes the life state directly, so a marker appears only when the test calls OnPersonDied or
    // adds one itself. The fixed place (500, 600) is what the position and search box checks count
    // on.
    EPerson* AddDead(int32_t role = EPerson::kRoleCivilian) {
        auto* person = static_cast<EPerson*>(scene->AddActor(new EPerson(), false));
        person->SetRole(role, false);
        person->mLifeState = EPerson::kDead;
        person->mPosition = VisVector_cl(500, 600, 10);
        return person;
    }
    // The cycle once the marker is due again.
    void NextCycle() {
        // One step of 300 s is enough after a restart too, since a restart sets the creation time
        // to the current time.
        g_markersTestNow += 300.0f;
        freeplay.UpdateMarkers();
    }
};

// The countdown starts at 3 for a civilian. Three cycles restart the marker and leave the person
// in the scene, the fourth removes it; an animal starts at 0 and goes in the first cycle.
TEST_F(KilledPersonMarkerTest, ADeadPersonIsRestartedThreeTimesThenTakenAwayAndAnAnimalAtOnce) {
    EPerson* person = AddDead();
    const int32_t id = person->GetID();
    freeplay.OnPersonDied(person);
    ASSERT_EQ(freeplay.GetMarkerCount(), 1);
    auto* marker = dynamic_cast<EFPDestructionMarkerKilledPerson*>(freeplay.mMarkers.front().get());
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->GetTypeId(), 1);
    EXPECT_EQ(marker->GetObjectId(), id);
    EXPECT_FLOAT_EQ(marker->mPosition.x, 500.0f);
    EXPECT_TRUE(marker->RemovesObject());
    EXPECT_EQ(marker->mCountdown, 3);
    // The marker made by OnPersonDied is only inspected. It is swapped for the unseen kind, as the
    // camera could otherwise hold it back; the marker pointer is invalid after this.
    freeplay.mMarkers.clear();
    freeplay.AddDestructionMarker(new UnseenKilledPerson(person));
    for (int restart = 0; restart < 3; ++restart) {
        NextCycle();
        ASSERT_EQ(freeplay.GetMarkerCount(), 1) << restart;
        EXPECT_NE(scene->FindPerson(id), nullptr) << restart;
    }
    NextCycle();
    EXPECT_EQ(freeplay.GetMarkerCount(), 0);
    // Looked up by the id saved earlier, because the person pointer must not be used once the
    // person is removed.
    EXPECT_EQ(scene->FindPerson(id), nullptr) << "the dead person is gone";

    EPerson* animal = AddDead(EPerson::kRoleAnimal);
    const int32_t animalId = animal->GetID();
    freeplay.OnPersonDied(animal);
    EXPECT_EQ(static_cast<EFPDestructionMarkerKilledPerson*>(freeplay.mMarkers.front().get())->mCountdown, 0);
    freeplay.mMarkers.clear();
    freeplay.AddDestructionMarker(new UnseenKilledPerson(animal));
    NextCycle();
    EXPECT_EQ(scene->FindPerson(animalId), nullptr) << "an animal needs no restart";
}

// Five checks are more than the countdown of 3, so a hold that used it up would show both in the
// answer and in the value left.
TEST_F(KilledPersonMarkerTest, ACarriedHiddenAttachedOrSelectedPersonWaitsWithoutUsingItsCountdown) {
    struct Row {
        const char* what;
        std::function<void(EPerson*)> hold;
    };
    EPerson* carrier = AddDead();
    const Row rows[] = {
        {"held", [](EPerson* p) { p->mHolderId = 77; }},
        {"hidden", [](EPerson* p) { p->Hide(); }},
        {"attached", [&](EPerson* p) { p->mAttachedToId = carrier->GetID(); }},
        {"selected",
         [&](EPerson* p) {
             // The assertion sits in a lambda, so a failure leaves only the lambda and the checks
             // for this row still run.
             p->mIsSquadUnit = true;
             ASSERT_TRUE(scene->Select(p, false));
         }},
    };
    for (const Row& row : rows) {
        EPerson* person = AddDead();
        row.hold(person);
        UnseenKilledPerson marker(person);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(marker.CheckObject(), 2) << row.what;
        EXPECT_EQ(marker.mCountdown, 3) << row.what;
    }
    UnseenKilledPerson gone(AddDead());
    // Points the marker at an id no person has. Both checks must answer 0, or a marker whose
    // person has vanished would wait for nothing.
    gone.mObjectId = 123456;
    EXPECT_EQ(gone.CheckObject(), 0) << "a person no longer there";
    EXPECT_EQ(gone.CheckSurroundings(), 0);
}

// Animals are used because their countdown starts at 0: an answer of 2 can then come only from the
// incident, not from a restart still to be used.
TEST_F(KilledPersonMarkerTest, TheRunningCadaverIncidentKeepsItsAnimalButNotAnAnimalOutsideIt) {
    freeplay.StartSession(0, u"2012_fp1.q4m");
    freeplay.AfterLoad();
    EFPEvent* cadaver = freeplay.GetEventMember(EFPEventSlot::EFPAnimalCadaver);
    ASSERT_NE(cadaver, nullptr);
    EPerson* loose = AddDead(EPerson::kRoleAnimal);
    UnseenKilledPerson idle(loose);
    EXPECT_EQ(idle.CheckObject(), 0) << "no cadaver incident runs: -1 is no incident's number";
    cadaver->SetRunning();
    EPerson* kept = AddDead(EPerson::kRoleAnimal);
    // The tag in the first saved integer ties the animal to the incident. The last animal is left
    // untagged and is not held, although the incident runs.
    kept->mSavedInts[0] = cadaver->GetSequenceNumber();
    UnseenKilledPerson held(kept);
    EXPECT_EQ(held.CheckObject(), 2);
    UnseenKilledPerson other(AddDead(EPerson::kRoleAnimal));
    EXPECT_EQ(other.CheckObject(), 0);
}

TEST_F(KilledPersonMarkerTest, AUnitOfThePlayerWithinTenMetresHoldsTheCleanup) {
    MarkersObstacleDouble finder;
    EPerson* person = AddDead();
    EFPDestructionMarkerKilledPerson marker(person);
    auto* medic = static_cast<EPerson*>(scene->AddActor(new EPerson(), false));
    auto* bystander = static_cast<EPerson*>(scene->AddActor(new EPerson(), false));
    medic->mCommandsEnabled = true;
    finder.owners = {bystander};
    EXPECT_EQ(marker.CheckSurroundings(), 0) << "nobody the player controls";
    ASSERT_EQ(finder.queried.size(), 1u);
    // The box reaches 500 units each way from (500, 600): 500 - 500 = 0 for the lower x and 600 +
    // 500 = 1100 for the upper y.
    EXPECT_FLOAT_EQ(finder.queried[0].first.x, 0.0f);
    EXPECT_FLOAT_EQ(finder.queried[0].second.y, 1100.0f) << "10 m around the person";
    finder.owners = {bystander, medic};
    EXPECT_EQ(marker.CheckSurroundings(), 1);
}

// The countdown adds four bytes to the base form, 36 + 4 = 40. Create(1) must give the
// killed-person kind, as 1 is the type id such a marker reports.
TEST_F(KilledPersonMarkerTest, TheSavedFormAddsTheCountdownAndReadsBackAsItsKind) {
    EFPDestructionMarkerKilledPerson marker(AddDead());
    marker.mCountdown = 2;
    const std::vector<uint8_t> body = SaveWith([&](EArchive& a) { return marker.SerializeTo(a); });
    ASSERT_EQ(body.size(), 40u);
    std::unique_ptr<EFPDestructionMarker> read(fpmarkers::Create(1));
    ASSERT_NE(dynamic_cast<EFPDestructionMarkerKilledPerson*>(read.get()), nullptr);
    ASSERT_TRUE(LoadWith(body, [&](EArchive& a) { return read->SerializeFrom(a); }));
    EXPECT_EQ(static_cast<EFPDestructionMarkerKilledPerson*>(read.get())->mCountdown, 2);
    EXPECT_EQ(read->GetObjectId(), marker.GetObjectId());
    // Two bytes short, the base part is whole and only the countdown is cut. The read must fail
    // and leave the countdown at 9.
    const std::vector<uint8_t> cut(body.begin(), body.end() - 2);
    EFPDestructionMarkerKilledPerson untouched;
    untouched.mCountdown = 9;
    EXPECT_FALSE(LoadWith(cut, [&](EArchive& a) { return untouched.SerializeFrom(a); }));
    EXPECT_EQ(untouched.mCountdown, 9);
}

} // namespace
