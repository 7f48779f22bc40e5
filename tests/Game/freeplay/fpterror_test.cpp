// The terror incidents: which bomb sites and templates preparation finds, the attack's
// blast square and hidden terrorists, the bomb threat's bombs, countdown and explosions,
// the end markers and reset, the saved forms without the event base, and the parameters.

#include "Game/freeplay/events/EFPTerrorEvents.h"
#include "Game/freeplay/markers/EFPDestructionMarker.h"
#include "Game/freeplay/observers/EFPOffenderObservers.h"
#include "Game/persons/PersonRoleGangster.h"
#include "platform/os/random.h"
#include "tests/Game/freeplay/placedincidentfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using freeplaytest::PlacedIncidentTest;

namespace {

// Stages bomb sites, bomb places, terrorist templates and bystanders by hand, then drives the two
// terror events through Prepare, Start, Update and their end. Prepare collects ids from the scene
// and hides the templates; Start creates hidden gangsters from them and either strikes at once or
// sets out bombs. Update then moves the countdown and decides between success and failure. The
// event's sequence number ties the parts together: it is written into victims and fires, and a
// dead person carrying it makes the event fail. The attack is running as soon as Start returns,
// whereas the bomb threat needs SetRunning afterwards. Saved forms and parameters are checked
// without playing an incident.
class TerrorTest : public PlacedIncidentTest {
protected:
    // Answers -1 for a person without a gangster role, so a test that expects 1 checks the role as
    // well.
    int GangsterBehaviour(EPerson* p) {
        auto* role = dynamic_cast<PersonRoleGangster*>(p->mRole.get());
        return role ? role->GetBehaviour() : -1;
    }
    // The persons of the scene that are not the given ones.
    std::vector<EPerson*> NewPersons(const std::set<EPerson*>& known) {
        std::vector<EPerson*> found;
        // The known set must be gathered before the start; whoever is missing from it was created
        // by the event.
        for (auto& node : scene->mPersons)
            if (EPerson* p = Actor::AsPerson(node.GetValue()); p && !known.count(p)) found.push_back(p);
        return found;
    }
    std::vector<EPerson*> Templates(int count, float x) {
        std::vector<EPerson*> templates;
        // Names run TerroristSpawnA, TerroristSpawnB and so on, 50 apart from x, so each template
        // can be told by its position. They are civilians, so a gangster role on a created person
        // must come from the event.
        for (int i = 0; i < count; ++i)
            templates.push_back(Person((u"TerroristSpawn" + std::u16string(1, char16_t(u'A' + i))).c_str(),
                                       x + 50.0f * float(i), 3000, EPerson::kRoleCivilian, u"Gangster 01"));
        return templates;
    }
    int CountMarkers(int32_t type) const {
        int n = 0;
        // Entries can be null and are skipped. In these tests type 1 marks a dead terrorist and
        // type 2 a burnt-out bomb.
        for (const auto& m : freeplay.mMarkers)
            if (m && m->GetTypeId() == type) ++n;
        return n;
    }
};

TEST_F(TerrorTest, PreparationFindsSingleBlastFireSitesAndHidesTemplatesButNotTheArea) {
    // Only objects with exactly one matching fire child count. The first two differ in letter case
    // and both match; the others have two such children, a different one, or none.
    EGenericObject* site = Object(u"site", 0, 0, {"bombexplosionterrorattack"});
    EGenericObject* shown = Object(u"s2", 100, 0, {"BombExplosionTerrorAttack"}, u"ExplosionTerrorAttack");
    Object(u"two", 200, 0, {"bombexplosionterrorattack", "bombexplosionterrorattack"});
    Object(u"other", 300, 0, {"bombexplosion"});
    Object(u"bare", 400, 0);
    // Templates are found by the start of their name, again without regard to case. The plain
    // "terrorist" lacks the Spawn part and must stay visible.
    EPerson* spawn = Person(u"terroristSpawn_north", 0, 500);
    EPerson* plain = Person(u"terrorist", 0, 600);
    EFPTerroristAttack attack;
    // A marker value: were the area computed from the sites found, the 1 would be overwritten.
    attack.mAreaMin = VisVector_cl(1, 2, 0, 1);
    attack.Prepare();
    EXPECT_EQ(attack.mBombSites, (std::vector<int32_t>{site->GetID(), shown->GetID()}));
    EXPECT_FALSE(site->mModelHidden);
    EXPECT_TRUE(shown->mModelHidden) << "the blast prototype's own model stays out of sight";
    EXPECT_EQ(attack.mTemplates, std::vector<int32_t>{spawn->GetID()});
    EXPECT_TRUE(spawn->mHidden);
    EXPECT_TRUE(spawn->mObjectFlags & EGenericObject::kFlagHidden);
    EXPECT_FALSE(plain->mHidden);
    EXPECT_FLOAT_EQ(attack.mAreaMin.x, 1.0f) << "the event area is left alone";

    EGenericObject* place = Object(u"TerroristBomb", 700, 0);
    EFPTerrorists threat;
    threat.mAreaMin = VisVector_cl(1, 2, 0, 1);
    threat.Prepare();
    EXPECT_EQ(threat.mBombPlaces, std::vector<int32_t>{place->GetID()});
    EXPECT_TRUE(place->mHidden);
    // The attack has already hidden this template, yet the threat finds it too. Being hidden must
    // not exclude it, since both events draw on the same templates.
    EXPECT_EQ(threat.mTemplates, std::vector<int32_t>{spawn->GetID()});
    EXPECT_FLOAT_EQ(threat.mAreaMin.x, 1.0f);
}

TEST_F(TerrorTest, TheAttackStrikesItsSquareIgnitesFiresAndHidesThreeDistinctTerrorists) {
    // With both radii at 500 the square reaches from 500 to 1500 in x and from -500 to 500 in y.
    // The person at (1400, 300) and the house at y 450 are inside; x 1600 and y 700 are outside.
    EGenericObject* site = Object(u"site", 1000, 0, {"bombexplosionterrorattack"});
    EPerson* near = Person(u"a", 1400, 300);
    EPerson* far = Person(u"b", 1600, 0);
    EGenericObject* house = Object(u"house", 1000, 450, {"house"});
    EGenericObject* farHouse = Object(u"house2", 1000, 700, {"house"});
    std::vector<EPerson*> templates = Templates(5, 5000);
    EFPTerroristAttack attack;
    attack.mRadiusInjuredPersons = 500.0f;
    attack.mRadiusBurningHouses = 500.0f;
    // Sites and templates are collected here, so everything the attack should know must already be
    // in the scene.
    attack.Prepare();
    std::set<EPerson*> known(templates.begin(), templates.end());
    known.insert({near, far});
    // The start takes this number as its own. It must then turn up in the struck person and in the
    // fire of the burning house, while the person out of reach keeps -1.
    freeplay.mNextEventNumber = 12;
    VisVector_cl at;
    ASSERT_EQ(Start(attack, &at), 2);
    EXPECT_TRUE(attack.IsRunning());
    EXPECT_EQ(attack.GetSequenceNumber(), 12);
    EXPECT_FLOAT_EQ(at.x, 1000.0f);
    EXPECT_TRUE(site->mFireChildren[0]->IsBurning());
    EXPECT_EQ(near->mLifeState, EPerson::kInjured);
    EXPECT_EQ(near->mContaminated[0], 1) << "struck and contaminated with kind 0";
    EXPECT_EQ(near->mSavedInts[0], 12);
    EXPECT_EQ(far->mLifeState, EPerson::kHealthy);
    EXPECT_EQ(far->mSavedInts[0], -1);
    EXPECT_TRUE(house->mFireChildren[0]->IsBurning());
    EXPECT_EQ(house->mFireChildren[0]->mIncidentTag, 12);
    EXPECT_FALSE(farHouse->mFireChildren[0]->IsBurning());

    std::vector<EPerson*> created = NewPersons(known);
    ASSERT_EQ(created.size(), 3u);
    std::set<std::u16string> from;
    for (EPerson* t : created) {
        EXPECT_TRUE(t->mHidden);
        EXPECT_EQ(t->GetRoleType(), EPerson::kRoleGangster);
        EXPECT_EQ(GangsterBehaviour(t), 1);
        // A hidden person's current position says nothing about where he was placed, so the
        // position kept from before hiding is compared.
        EXPECT_GE(t->mPositionBeforeHide.x, 5000.0f) << "at a template's place";
        from.insert(std::u16string(t->mPrototype->GetName().GetText()));
        EXPECT_NE(std::find(attack.mTerrorists.begin(), attack.mTerrorists.end(), t->GetID()),
                  attack.mTerrorists.end());
    }
    // The templates stand 50 apart, so three different x values mean that no template was used
    // twice.
    std::set<float> places;
    for (EPerson* t : created) places.insert(t->mPositionBeforeHide.x);
    EXPECT_EQ(places.size(), 3u) << "three distinct templates";
}

TEST_F(TerrorTest, AnAttackWithoutSitesOrWithAVanishedOneDoesNotStartAndTooFewTemplatesGiveAll) {
    EFPTerroristAttack none;
    none.Prepare();
    EXPECT_EQ(Start(none), 0);
    EXPECT_FALSE(none.IsRunning());

    EGenericObject* site = Object(u"site", 0, 0, {"bombexplosionterrorattack"});
    std::vector<EPerson*> templates = Templates(2, 5000);
    EFPTerroristAttack attack;
    attack.Prepare();
    ASSERT_EQ(Start(attack), 2);
    // Normally three are drawn. With only two templates both are used, and the start still
    // succeeds.
    EXPECT_EQ(attack.mTerrorists.size(), 2u) << "two templates serve as the whole pool";
    attack.Finish(true, false);
    // The attack still holds the id of the dropped site. Start must look it up, find nothing and
    // refuse without leaving terrorists behind.
    Drop(site);
    EXPECT_EQ(Start(attack), 0);
    EXPECT_TRUE(attack.mTerrorists.empty());
}

TEST_F(TerrorTest, TheAttackSucceedsOnlyOnceEveryTerroristIsCaughtAndFailsOnADeath) {
    Object(u"site", 0, 0, {"bombexplosionterrorattack"});
    Templates(3, 5000);
    EFPTerroristAttack attack;
    attack.Prepare();
    ASSERT_EQ(Start(attack), 2);
    // The strike set the site on fire. The fires are put out first so that only the terrorists can
    // keep the event from succeeding.
    for (int32_t id : {attack.mBombSites[0]})
        for (EFireObject* f : scene->FindObject(id)->mFireChildren) f->Extinguish();
    // The fires were put out behind the mission's back. Without this call Update could go by the
    // old tally of burning objects.
    freeplay.MarkFireTallyStale();
    std::vector<EPerson*> terrorists;
    for (int32_t id : attack.mTerrorists) terrorists.push_back(Actor::AsPerson(scene->FindPerson(id)));
    ASSERT_EQ(terrorists.size(), 3u);
    attack.Update();
    EXPECT_TRUE(attack.IsRunning()) << "terrorists at large";
    // Three ways to count as caught are tried: sitting in a vehicle, being held by someone, and no
    // longer being in the scene. Two of three are not enough to end the event.
    terrorists[0]->mInVehicle = 1;
    terrorists[1]->mHolderId = 77;
    attack.Update();
    EXPECT_TRUE(attack.IsRunning());
    Drop(terrorists[2]);
    attack.Update();
    EXPECT_FALSE(attack.IsRunning());
    EXPECT_EQ(CountFinished(true), 1);

    // The same event starts again without a new Prepare, since its sites and templates outlast a
    // run.
    ASSERT_EQ(Start(attack), 2);
    EPerson* victim = Person(u"v", 50, 0);
    // Only a dead person carrying the event's number counts as its victim. This one fails the
    // event at once, although the new terrorists are still at large.
    victim->mSavedInts[0] = attack.GetSequenceNumber();
    victim->mLifeState = EPerson::kDead;
    attack.Update();
    EXPECT_FALSE(attack.IsRunning());
    EXPECT_EQ(CountFinished(false), 1);
}

class TerroristsTest : public TerrorTest {
protected:
    // Four bomb places, five templates, a prepared threat with bombs of the given count.
    void Stage(int bombs) {
        // The places lie at x 1000, 2000, 3000 and 4000, and the templates start at 8000, well
        // away from the bombs.
        for (int i = 0; i < 4; ++i) places.push_back(Object(u"terroristbomb", 1000.0f * float(i + 1), 0));
        Templates(5, 8000);
        // Preparation has to follow the placing of objects and persons, because it stores their
        // ids.
        threat.Prepare();
        threat.mNumOfBombs = bombs;
    }
    std::vector<EGenericObject*> Bombs() {
        std::vector<EGenericObject*> bombs;
        // Bombs that have left the scene are skipped, so after an explosion the positions in this
        // list no longer match those in mBombs.
        for (int32_t id : threat.mBombs)
            if (EGenericObject* b = scene->FindObject(id)) bombs.push_back(b);
        return bombs;
    }
    // Steps until the countdown text changes or limit steps passed; answers the steps.
    int StepToNextSecond(int limit = 40) {
        // Counts the log entries and not the text, so a countdown that shows the same text again
        // is noticed too. A result of -1 means that nothing was shown within the limit.
        const size_t before = std::count(display.log.begin(), display.log.end(), "countdown");
        for (int step = 1; step <= limit; ++step) {
            threat.Update();
            if (size_t(std::count(display.log.begin(), display.log.end(), "countdown")) > before) return step;
        }
        return -1;
    }

    EFPTerrorists threat;
    std::vector<EGenericObject*> places;
};

TEST_F(TerroristsTest, MoreBombsThanPlacesNeverStartsAndLeavesNoTerroristBehind) {
    Stage(5);
    // Five bombs are wanted and there are four places. The terrorists are drawn before this is
    // noticed, so only an equal head count proves that they were removed again.
    const size_t persons = scene->mPersons.GetCount();
    EXPECT_EQ(Start(threat), 0);
    EXPECT_EQ(scene->mPersons.GetCount(), persons) << "the drawn terrorists are taken away again";
    EXPECT_TRUE(threat.mTerrorists.empty());
    EXPECT_TRUE(threat.mBombs.empty());
}

TEST_F(TerroristsTest, AStartHidesFourTerroristsAndShowsObservedBombsAtTheirPlaces) {
    Stage(4);
    VisVector_cl at;
    ASSERT_EQ(Start(threat, &at), 2);
    // Unlike the attack, the threat does not run after Start alone, so tests that need the
    // countdown call SetRunning themselves.
    EXPECT_FALSE(threat.IsRunning()) << "the announcement marks it running";
    EXPECT_EQ(threat.mTerrorists.size(), 4u);
    for (int32_t id : threat.mTerrorists) {
        EPerson* t = Actor::AsPerson(scene->FindPerson(id));
        ASSERT_TRUE(t);
        EXPECT_TRUE(t->mHidden);
        EXPECT_EQ(GangsterBehaviour(t), 1);
    }
    std::vector<EGenericObject*> bombs = Bombs();
    ASSERT_EQ(bombs.size(), 4u);
    std::set<float> xs;
    // The place objects themselves stay hidden; what is shown is a new object of the same
    // prototype at each place.
    for (EGenericObject* bomb : bombs) {
        EXPECT_FALSE(bomb->mHidden);
        EXPECT_TRUE(bomb->mObjectFlags & 4u);
        EXPECT_TRUE(std::any_of(places.begin(), places.end(), [&](EGenericObject* p) {
            return p->mPrototype == bomb->mPrototype;
        })) << "a bomb of its place's prototype";
        xs.insert(bomb->mPosition.x);
    }
    // The order of the bombs is left open. Four bombs with these four x values mean that no place
    // was used twice.
    EXPECT_EQ(xs, (std::set<float>{1000, 2000, 3000, 4000})) << "one bomb at each remembered place";
    EXPECT_FLOAT_EQ(at.x, bombs[0]->mPosition.x);
    EXPECT_EQ(CountObservers<EFPObserverBomb>(), 4);
}

TEST_F(TerroristsTest, NoBombsWantedPlacesNoneAndLeavesTheOutPosition) {
    Stage(0);
    VisVector_cl at;
    ASSERT_EQ(Start(threat, &at), 2);
    EXPECT_TRUE(threat.mBombs.empty());
    // With no bomb there is nothing to point at, so the out position keeps the -1 it had before.
    EXPECT_FLOAT_EQ(at.x, -1.0f);
    EXPECT_EQ(CountObservers<EFPObserverBomb>(), 0);
}

TEST_F(TerroristsTest, TheLastSecondRunsOutAndEveryUnhiddenBombExplodes) {
    Stage(3);
    ASSERT_EQ(Start(threat), 2);
    threat.SetRunning();
    std::vector<EGenericObject*> bombs = Bombs();
    ASSERT_EQ(bombs.size(), 3u);
    EPerson* bystander = Person(u"by", bombs[1]->mPosition.x + 300, 0);
    // Hiding a bomb is how these tests defuse it. The event must pass over it when the time is up.
    bombs[0]->Hide(); // defused
    threat.mRemainingTime = 1.0f;
    // A copy, because the event may empty its own list while the loop below still has to look the
    // bombs up.
    std::vector<int32_t> ids = threat.mBombs;
    int steps = 0;
    // The check at the top of each round sees the time before the step that explodes the bombs, so
    // it must not be negative yet. Sixty steps are 3 s, enough for one second to run out and a
    // guard against an endless loop.
    while (scene->FindObject(ids[1]) && steps < 60) {
        EXPECT_GE(threat.mRemainingTime, 0.0f) << "nothing explodes before the time drops below 0";
        threat.Update();
        ++steps;
    }
    EXPECT_LT(threat.mRemainingTime, 0.0f);
    EXPECT_FALSE(scene->FindObject(ids[1]));
    EXPECT_FALSE(scene->FindObject(ids[2]));
    EXPECT_TRUE(scene->FindObject(ids[0])) << "a defused bomb stays";
    // The time itself is below 0 by now, but the display stops at zero.
    EXPECT_EQ(display.countdown, "00:00");
    EXPECT_FALSE(threat.mCountdownRunning);
    EXPECT_EQ(bystander->mLifeState, EPerson::kInjured);
    EXPECT_EQ(bystander->mSavedInts[0], threat.GetSequenceNumber());
}

TEST_F(TerroristsTest, TheCountdownShowsMinutesAndSecondsAndStopsOnceTheLastBombIsDefused) {
    Stage(2);
    ASSERT_EQ(Start(threat), 2);
    threat.SetRunning();
    threat.mRemainingTime = 125.5f;
    // 20 steps of 0.05 s make one second: 125.5 becomes 124.5, whose whole seconds are 2 minutes
    // and 4.
    EXPECT_EQ(StepToNextSecond(), 20) << "one text each whole second (20 steps)";
    EXPECT_EQ(display.countdown, "02:04");
    for (EGenericObject* bomb : Bombs()) bomb->Hide();
    // Half a second is already gathered, so 10 steps of 0.05 s complete it. That the bombs are
    // gone is noticed only then, not on the first step.
    threat.mSecondAccumulator = 0.5f;
    EXPECT_EQ(StepToNextSecond(), 10) << "stops at the accumulator's next whole second";
    EXPECT_EQ(display.countdown, "00:00");
    EXPECT_FALSE(threat.mCountdownRunning);
    // Stopping sets the time to -0.1, just below zero, although two minutes were left. No bomb
    // explodes, as all are hidden.
    EXPECT_FLOAT_EQ(threat.mRemainingTime, -0.1f);
    EXPECT_EQ(StepToNextSecond(30), -1) << "a stopped countdown shows nothing more";
}

TEST_F(TerroristsTest, ABombTimeOfZeroDetonatesAtTheFirstWholeSecondAndShowsZero) {
    Stage(1);
    // The load answers false because the other keys are missing, yet the bomb time of 0 is still
    // taken over.
    EXPECT_FALSE(Load(threat, std::string("<E>") + freeplaytest::kPlacedIncidentBase +
                                  R"(<BombTime value="0"/></E>)"));
    threat.mNumOfBombs = 1;
    ASSERT_EQ(Start(threat), 2);
    threat.SetRunning();
    const int32_t bomb = threat.mBombs[0];
    // The time is tested only when a whole second is complete. With 0 on the clock the bomb
    // therefore goes off at step 20 and not at step 1.
    EXPECT_EQ(StepToNextSecond(), 20);
    EXPECT_FALSE(scene->FindObject(bomb));
    EXPECT_EQ(display.countdown, "00:00") << "never a negative second";
}

TEST_F(TerroristsTest, ConcludeLeavesMarkersRemovesHiddenLeftoversAndResets) {
    Stage(3);
    // Different from the default of 180, so the reset shows that it takes the remaining time from
    // this field.
    threat.mBombTime = 90.0f;
    ASSERT_EQ(Start(threat), 2);
    threat.SetRunning();
    std::vector<EGenericObject*> bombs = Bombs();
    // The ids are noted before the end because some of these objects are removed; afterwards they
    // may be looked up only by id.
    const int32_t burnt = bombs[0]->GetID(), defused = bombs[1]->GetID(), standing = bombs[2]->GetID();
    bombs[0]->mBurnState = EGenericObject::kBurnFull;
    bombs[1]->Hide();
    // Copied because Conclude empties the event's own list.
    std::vector<int32_t> terrorists = threat.mTerrorists;
    // One terrorist is dead and visible, one alive and visible, and the rest remain hidden. The
    // three groups should end as a marker, left alone, and removed.
    EPerson* dead = Actor::AsPerson(scene->FindPerson(terrorists[0]));
    dead->Show();
    dead->mLifeState = EPerson::kDead;
    EPerson* free = Actor::AsPerson(scene->FindPerson(terrorists[1]));
    free->Show();
    // Moves the countdown fields away from their starting values so that the reset can be seen.
    threat.mRemainingTime = 3.0f;
    threat.mCountdownRunning = 0;
    threat.Conclude(false);
    EXPECT_FALSE(threat.IsRunning());
    EXPECT_EQ(CountMarkers(2), 1) << "the burnt-out bomb";
    EXPECT_EQ(CountMarkers(1), 1) << "the dead terrorist";
    EXPECT_TRUE(scene->FindObject(burnt));
    EXPECT_FALSE(scene->FindObject(defused)) << "hidden: cleared away";
    // The event forgets the bomb, yet the object stays in the scene because it was still visible.
    EXPECT_TRUE(scene->FindObject(standing));
    EXPECT_TRUE(scene->FindPerson(terrorists[1])) << "shown: stays";
    EXPECT_FALSE(scene->FindPerson(terrorists[2])) << "still hidden: cleared away";
    EXPECT_TRUE(threat.mBombs.empty());
    EXPECT_TRUE(threat.mTerrorists.empty());
    EXPECT_FLOAT_EQ(threat.mRemainingTime, 90.0f);
    EXPECT_FLOAT_EQ(threat.mSecondAccumulator, 0.0f);
    EXPECT_TRUE(threat.mCountdownRunning);
    EXPECT_FALSE(threat.mBombsDone);
    EXPECT_FALSE(threat.mTerroristsDone);
}

TEST_F(TerroristsTest, BombsAndTerroristsDoneAndNobodyHurtSucceedsADeathFails) {
    Stage(1);
    ASSERT_EQ(Start(threat), 2);
    threat.SetRunning();
    threat.Update();
    EXPECT_TRUE(threat.IsRunning());
    for (EGenericObject* bomb : Bombs()) bomb->Hide();
    threat.Update();
    EXPECT_TRUE(threat.IsRunning()) << "terrorists alive";
    // Dead terrorists count as dealt with and not as victims, so the event ends in success.
    for (int32_t id : threat.mTerrorists) Actor::AsPerson(scene->FindPerson(id))->mLifeState = EPerson::kDead;
    threat.Update();
    EXPECT_FALSE(threat.IsRunning());
    EXPECT_EQ(CountFinished(true), 1);

    // After its end the threat can start again without Prepare; places and templates are kept
    // while bombs and terrorists are new.
    ASSERT_EQ(Start(threat), 2);
    threat.SetRunning();
    EPerson* victim = Person(u"v", 0, 0);
    victim->mSavedInts[0] = threat.GetSequenceNumber();
    victim->mLifeState = EPerson::kDead;
    threat.Update();
    EXPECT_FALSE(threat.IsRunning());
    EXPECT_EQ(CountFinished(false), 1);
}

TEST_F(TerroristsTest, BothSavedFormsLeaveOutTheBaseAndLoadIdle) {
    EFPTerroristAttack attack;
    attack.mBombSites = {5, 6};
    attack.mTemplates = {7};
    attack.mRadiusInjuredPersons = 11.0f;
    attack.mRadiusBurningHouses = 12.0f;
    attack.mSequenceNumber = 4;
    const std::vector<uint8_t> attackBytes = SaveWith([&](EArchive& a) { return attack.SerializeTo(a); });
    // A count of 4 bytes and two ids of 4, a count and one id, then the two radii: 28 bytes. The
    // sequence number set above has no place in this sum and is not saved.
    EXPECT_EQ(attackBytes.size(), size_t(4 + 8 + 4 + 4 + 4 + 4)) << "no base part";
    EFPTerroristAttack attackLoaded;
    // Set on purpose: the running state is not part of the saved form, so loading has to clear it.
    attackLoaded.mRunning = true;
    ASSERT_TRUE(LoadWith(attackBytes, [&](EArchive& a) { return attackLoaded.SerializeFrom(a); }));
    EXPECT_EQ(attackLoaded.mBombSites, attack.mBombSites);
    EXPECT_EQ(attackLoaded.mTemplates, attack.mTemplates);
    EXPECT_FLOAT_EQ(attackLoaded.mRadiusInjuredPersons, 11.0f);
    EXPECT_FLOAT_EQ(attackLoaded.mRadiusBurningHouses, 12.0f);
    EXPECT_FALSE(attackLoaded.IsRunning());

    EFPTerrorists saved;
    // The values differ from one another where possible, so two fields read in the wrong order
    // would show up.
    saved.mBombTime = 61.0f;
    saved.mNumOfBombs = 3;
    saved.mNumOfTerrorists = 9;
    saved.mRemainingTime = 42.5f;
    saved.mSecondAccumulator = 0.25f;
    saved.mCountdownRunning = 0;
    saved.mBombsDone = 1;
    // A 2 and not a 1, so the test notices if the value is reduced to true or false on its way.
    saved.mTerroristsDone = 2;
    saved.mExplosionRadius = 700.0f;
    saved.mTemplates = {1};
    saved.mTerrorists = {2, 3};
    saved.mBombPlaces = {4, 5, 6};
    saved.mBombs = {8};
    const std::vector<uint8_t> bytes = SaveWith([&](EArchive& a) { return saved.SerializeTo(a); });
    EFPTerrorists loaded;
    loaded.mRunning = true;
    ASSERT_TRUE(LoadWith(bytes, [&](EArchive& a) { return loaded.SerializeFrom(a); }));
    EXPECT_FLOAT_EQ(loaded.mBombTime, 61.0f);
    EXPECT_EQ(loaded.mNumOfBombs, 3);
    EXPECT_EQ(loaded.mNumOfTerrorists, 9);
    EXPECT_FLOAT_EQ(loaded.mRemainingTime, 42.5f);
    EXPECT_FLOAT_EQ(loaded.mSecondAccumulator, 0.25f);
    EXPECT_EQ(loaded.mCountdownRunning, 0);
    EXPECT_EQ(loaded.mBombsDone, 1);
    EXPECT_EQ(loaded.mTerroristsDone, 2);
    EXPECT_FLOAT_EQ(loaded.mExplosionRadius, 700.0f);
    EXPECT_EQ(loaded.mTemplates, saved.mTemplates);
    EXPECT_EQ(loaded.mTerrorists, saved.mTerrorists);
    EXPECT_EQ(loaded.mBombPlaces, saved.mBombPlaces);
    EXPECT_EQ(loaded.mBombs, saved.mBombs);
    EXPECT_FALSE(loaded.IsRunning());
    EXPECT_EQ(SaveWith([&](EArchive& a) { return loaded.SerializeTo(a); }), bytes);

    // The cuts fall inside the first 4-byte value, further into the data, and just before the end.
    // In each case the defaults must survive, so nothing may be applied until all of it has been
    // read.
    for (size_t cut : {size_t(3), size_t(20), bytes.size() - 2}) {
        EFPTerrorists damaged;
        EXPECT_FALSE(LoadWith(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)),
                              [&](EArchive& a) { return damaged.SerializeFrom(a); }))
            << cut;
        EXPECT_FLOAT_EQ(damaged.mBombTime, 180.0f) << cut;
        EXPECT_TRUE(damaged.mBombs.empty()) << cut;
    }
    std::vector<uint8_t> huge = attackBytes;
    // Overwriting the first two bytes turns the count of 2 sites into at least 65535, far more
    // than the 28 bytes can hold. The load must refuse it and leave the list empty.
    huge[0] = 0xff;
    huge[1] = 0xff;
    EFPTerroristAttack refused;
    EXPECT_FALSE(LoadWith(huge, [&](EArchive& a) { return refused.SerializeFrom(a); }));
    EXPECT_TRUE(refused.mBombSites.empty());
}

TEST(FPTerror, ParametersNeedEveryKeyAndConvertMetres) {
    struct Case {
        const char* keys;
        bool attackOk, threatOk;
    };
    // Both events read the same element and ignore each other's keys. The second case lacks
    // RadiusBurningHouses for the attack and ExplosionRadius for the threat, so a single missing
    // key is enough for either to answer false.
    const Case cases[] = {
        {R"(<RadiusInjuredPersons value="4"/><RadiusBurningHouses value="6"/><BombTime value="30"/>)"
         R"(<NumOfBombs value="2"/><NumOfTerrorists value="3"/><ExplosionRadius value="2"/>)",
         true, true},
        {R"(<RadiusInjuredPersons value="4"/><BombTime value="30"/><NumOfBombs value="2"/>)"
         R"(<NumOfTerrorists value="3"/>)",
         false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        const std::string xml = std::string("<E>") + freeplaytest::kPlacedIncidentBase + c.keys + "</E>";
        BLXmlDocument document;
        ASSERT_TRUE(document.Parse(xml.data(), xml.size()));
        EFPTerroristAttack attack;
        EFPTerrorists threat;
        EXPECT_EQ(attack.LoadParameters(document.RootElement(), true), c.attackOk) << c.keys;
        EXPECT_EQ(threat.LoadParameters(document.RootElement(), true), c.threatOk) << c.keys;
        if (c.attackOk) {
            // Lengths are multiplied by 50: 4 metres become 200 units, 6 become 300, and the
            // explosion radius of 2 becomes 100. The bomb time stays in seconds.
            EXPECT_FLOAT_EQ(attack.mRadiusInjuredPersons, 200.0f);
            EXPECT_FLOAT_EQ(attack.mRadiusBurningHouses, 300.0f);
            EXPECT_FLOAT_EQ(threat.mBombTime, 30.0f);
            EXPECT_FLOAT_EQ(threat.mRemainingTime, 30.0f) << "the countdown starts from the file's time";
            EXPECT_EQ(threat.mNumOfBombs, 2);
            EXPECT_EQ(threat.mNumOfTerrorists, 3);
            EXPECT_FLOAT_EQ(threat.mExplosionRadius, 100.0f);
        } else if (!*c.keys) {
            // Without any key the values from construction remain: 180 s, 4 bombs and 5
            // terrorists.
            EXPECT_FLOAT_EQ(threat.mBombTime, 180.0f);
            EXPECT_EQ(threat.mNumOfBombs, 4);
            EXPECT_EQ(threat.mNumOfTerrorists, 5);
        }
        // Checked in all three cases: the base settings arrive even when the event's own keys are
        // missing and the load answers false.
        EXPECT_FLOAT_EQ(attack.GetFrequency(), 2.0f);
    }
    EXPECT_EQ(EFPTerroristAttack().GetDisplayName(), u"ID_MP_EVENT_TERRORIST_ATTACK");
    EXPECT_EQ(EFPTerrorists().GetDisplayName(), u"ID_MP_EVENT_TERRORISTS");
}

} // namespace
