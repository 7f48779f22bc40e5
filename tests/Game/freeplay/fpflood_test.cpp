// The flooding after rain: what the preparation finds by name, which areas a start may
// flood, the three variants of the diver spots, what the water does to those standing in
// it, the end with its markers, and the saved form.

#include "Game/freeplay/events/EFPOverflowAfterRain.h"
#include "Game/freeplay/markers/EFPDestructionMarker.h"
#include "Game/freeplay/observers/EFPTrafficObservers.h"
#include "platform/os/random.h"
#include "tests/Game/freeplay/stormdamagefixture.h"

#include <gtest/gtest.h>

#include <string>

using stormtest::StormDamageTest;

namespace {

// Builds named map objects in the fixture's scene, runs an EFPOverflowAfterRain over them and
// checks the event's fields and the objects after each step. The names are the link between the
// two sides: FloodSet composes them from an area number and a spot number, Prepare finds the
// objects by them, Start floods from what Prepare stored, and Update or Finish ends the incident.
// The objects therefore have to exist before Prepare, and a seed that is to fix the variant has to
// be set right before Start. Tests that repeat in a loop clear the observers and take their set
// out through Remove, so that the next round can reuse the same names and places.
std::string FloodTestNarrow(const BLWString& text) {
    return text.ToNarrow().GetText();
}

class FloodTest : public StormDamageTest {
protected:
    // What one FloodSet call put into the scene. In persons, cars and divers the index is the spot
    // number less one. stages lacks the spot named by noStage, so the entries behind it move up by
    // one. effect stays null for an area made without its effect point.
    struct Made {
        ELiquid* liquid = nullptr;
        EVirtualObject* ground = nullptr;
        EWaitingPoint* effect = nullptr;
        std::vector<EPerson*> persons;
        std::vector<EVehicle*> cars;
        std::vector<EGenericObject*> stages;
        std::vector<EVirtualObject*> divers;
    };
    // Area n around (x, 0) with its spots "1".."spots" (a spot's landing stage left out when
    // it is the one named by noStage).
    Made FloodSet(int n, float x, int spots, bool effect = true, int noStage = 0) {
        Made m;
        const std::u16string number = Wide(std::to_string(n));
        m.liquid = scene->CreateLiquid();
        m.liquid->SetName(BLWString((u"OverAfterRain_Liquid" + number).c_str()));
        m.ground = Area((u"OverAfterRain_VirtualObj" + number).c_str(), x, 0.0f, 400.0f);
        if (effect) {
            m.effect = scene->CreateWaitingPoint();
            // Written in lower case, unlike the other names of the set; the first test expects the
            // preparation to find the point under this spelling.
            m.effect->SetName(BLWString((u"overafterrain_effect" + number).c_str()));
        }
        for (int s = 1; s <= spots; ++s) {
            // Area 1, spot 2 gives the suffix "1_2" and so "OverAfterRain_Diver1_2",
            // "OverAfterRain_Person1_2" and so on. The separator keeps area and spot apart.
            const std::u16string suffix = number + u"_" + Wide(std::to_string(s));
            // The spots stand 100 apart, starting beside the area's middle: with x = -3000, spot 1
            // is at -2900 and spot 2 at -2800. Person and wreck share the middle of the diver
            // spot.
            const float sx = x + 100.0f * float(s);
            m.divers.push_back(Area((u"OverAfterRain_Diver" + suffix).c_str(), sx, 300.0f, 50.0f));
            EPerson* person = NamedPerson((u"OverAfterRain_Person" + suffix).c_str(), sx, 300.0f);
            // A flag of the template that the copies have to keep; the variant test looks for
            // exactly this bit on the drifting persons.
            person->AddFlags(0x4);
            m.persons.push_back(person);
            m.cars.push_back(NamedCar((u"OverAfterRain_CarWreck" + suffix).c_str(), sx, 300.0f));
            if (s != noStage) {
                EGenericObject* stage = Named((u"OverAfterRain_LandingStage" + suffix).c_str(), sx, 500.0f);
                stage->mPrototype = &particle;
                m.stages.push_back(stage);
            }
        }
        return m;
    }
    // Takes the set and the copies the incident made of it out of the scene.
    void Remove(Made& m, EFPOverflowAfterRain& event) {
        // The copies are known only by the ids in the event, so they are looked up there. An id of
        // -1 means no copy was made, and a copy that has already left the scene is not found; both
        // are skipped.
        for (auto& [number, area] : event.mFloodAreas)
            for (const auto& spot : area.spots)
                for (int32_t id : {spot.personCopy, spot.carCopy})
                    if (EGenericObject* copy = id >= 0 ? scene->FindObject(id) : nullptr)
                        scene->RemoveActor(copy);
        // These are the plain pointers from FloodSet, so every object of the set must still exist
        // when Remove is called.
        std::vector<Actor*> all = {m.liquid, m.ground};
        if (m.effect) all.push_back(m.effect);
        all.insert(all.end(), m.persons.begin(), m.persons.end());
        all.insert(all.end(), m.cars.begin(), m.cars.end());
        all.insert(all.end(), m.stages.begin(), m.stages.end());
        all.insert(all.end(), m.divers.begin(), m.divers.end());
        for (Actor* a : all) scene->RemoveActor(a);
    }
    static std::u16string Wide(const std::string& text) { return BLWString(text.c_str()).GetText(); }
    // Puts an actor into the scene's grid and notes it in the fixture's list. An actor that the
    // event is going to delete does not belong here, since the list would keep its pointer; the
    // drowning test adds its civil car to the grid directly.
    template <class T>
    T* InGrid(T* actor) {
        scene->GetGrid().AddActor(actor);
        gridded.push_back(actor);
        return actor;
    }
    // The seed whose first draw gives the variant.
    static unsigned SeedFor(int variant) {
        // Tries 1, 2, 3 and so on until the first draw modulo 3 is the wanted variant, which must
        // be 0, 1 or 2 or the loop does not end. The trial uses up that draw, so the caller has to
        // seed again with the result. It fixes the variant only as long as Start draws it before
        // anything else.
        for (unsigned seed = 1;; ++seed) {
            os::srand(seed);
            if (os::rand() % 3 == variant) return seed;
        }
    }
    EPerson* PersonNamed(const std::string& name) {
        for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
            if (FloodTestNarrow(n->GetValue()->GetName()) == name) return Actor::AsPerson(n->GetValue());
        return nullptr;
    }
};

// The numbers 1 and 10 are chosen because one is the beginning of the other: a search for names
// that merely start with "OverAfterRain_Person1" would also take "OverAfterRain_Person10_1".
TEST_F(FloodTest, ThePreparationHidesTheWaterFreesTheGroundAndFindsOnlyItsOwnAreasSpots) {
    Made one = FloodSet(1, -3000.0f, 1);
    Made ten = FloodSet(10, -6000.0f, 1, false);
    EFPOverflowAfterRain event;
    event.Prepare();
    EXPECT_EQ(event.mAreaCount, 2);
    ASSERT_EQ(event.mFloodAreas.count(1), 1u);
    ASSERT_EQ(event.mFloodAreas.count(10), 1u);
    const EFPOverflowAfterRain::FloodArea& area = event.mFloodAreas[1];
    EXPECT_TRUE(one.liquid->mHidden);
    EXPECT_EQ(area.waitingPoint, one.effect->GetID());
    EXPECT_FALSE(one.effect->mEnabled);
    // The effect point is optional: the area is counted and prepared without it, and -1 stands for
    // none.
    EXPECT_EQ(event.mFloodAreas[10].waitingPoint, -1) << "an area without its effect point";
    // The ground's own type is stored in the area while the ground object itself is made
    // accessible. Start needs the stored name to turn the ground back into water.
    EXPECT_EQ(FloodTestNarrow(BLWString(area.terrain.GetText())), "Water");
    EXPECT_EQ(Ground(one.ground), "Freely accessible");
    ASSERT_EQ(area.spots.size(), 1u) << "area 1 does not take area 10's spot";
    EXPECT_EQ(area.spots[0].number, 1);
    EXPECT_EQ(area.spots[0].personTemplate, one.persons[0]->GetID());
    EXPECT_EQ(area.spots[0].carTemplate, one.cars[0]->GetID());
    EXPECT_EQ(area.spots[0].landingStage, one.stages[0]->GetID());
    EXPECT_EQ(Ground(one.divers[0]), "Freely accessible");
    EXPECT_TRUE(one.persons[0]->mHidden);
    // The preparation sets this bit on the hidden template. The variant test checks that a shown
    // copy does not inherit it.
    EXPECT_TRUE(one.persons[0]->mObjectFlags & 0x2000u);
    EXPECT_TRUE(one.cars[0]->mHidden);
    EXPECT_EQ(event.mFloodAreas[10].spots.size(), 1u);
    EXPECT_TRUE(ten.liquid->mHidden);
    event.Prepare();
    EXPECT_EQ(event.mFloodAreas[1].spots.size(), 1u) << "prepared again, the spots are not doubled";
}

TEST_F(FloodTest, AMissingPartnerStopsThePreparationThere) {
    // The second spot has no landing stage. Area 1 stays in the event with its first spot, but the
    // search ends there as a whole, so area 2 is not reached although nothing is missing from it.
    FloodSet(1, -3000.0f, 2, true, 2);
    Made later = FloodSet(2, -6000.0f, 1);
    EFPOverflowAfterRain event;
    event.Prepare();
    EXPECT_EQ(event.mAreaCount, 1);
    EXPECT_EQ(event.mFloodAreas[1].spots.size(), 1u);
    EXPECT_EQ(event.mFloodAreas.count(2), 0u);
    EXPECT_FALSE(later.liquid->mHidden) << "left out of the event";

    // Without its ground an area never floods, nor do those after it.
    EFPOverflowAfterRain bare;
    ELiquid* water = scene->CreateLiquid();
    // A liquid name without a number counts as area 0. There is no ground of that number, so no
    // entry is made for it.
    water->SetName(BLWString(u"OverAfterRain_Liquid"));
    EFPOverflowAfterRain unnumbered;
    unnumbered.Prepare();
    EXPECT_EQ(unnumbered.mFloodAreas.count(0), 0u) << "area 0's ground is missing";
}

TEST_F(FloodTest, EachVariantFillsTheDiverSpotsItsWay) {
    // car[s] says whether spot s + 1 gets a sunk wreck with the person inside; otherwise the
    // person drifts in the water. Variant 0 has no wrecks, variant 1 one at each of the two spots,
    // variant 2 one at the first spot only.
    struct Case {
        int variant;
        bool car[2];
    };
    const Case cases[] = {{0, {false, false}}, {1, {true, true}}, {2, {true, false}}};
    for (const Case& c : cases) {
        Made m = FloodSet(1, -3000.0f, 2);
        EFPOverflowAfterRain event;
        event.Prepare();
        event.mNumberOfFloodedAreas = 1;
        // The started incident takes this number and writes it into its persons. It differs per
        // round, 20 to 22, so a tag left from an earlier round would not pass.
        freeplay.mNextEventNumber = 20 + c.variant;
        // Seeded after the preparation, so that the variant is the first number drawn in Start.
        os::srand(SeedFor(c.variant));
        // Start answers 2 when the incident runs and 0 when it declines.
        ASSERT_EQ(Start(event), 2) << c.variant;
        EXPECT_EQ(event.mVariant, c.variant);
        EXPECT_FALSE(m.liquid->mHidden);
        EXPECT_TRUE(m.effect->mEnabled);
        EXPECT_EQ(Ground(m.ground), "Water") << "the map's own ground is back";
        int sunk = 0;
        for (int s = 0; s < 2; ++s) {
            const EFPOverflowAfterRain::DiverSpot& spot = event.mFloodAreas[1].spots[size_t(s)];
            EPerson* person = Actor::AsPerson(scene->FindPerson(spot.personCopy));
            ASSERT_NE(person, nullptr);
            // A copy is named after its template with "copy" behind it, such as
            // "OverAfterRain_Person1_1copy", which keeps it apart from the hidden template that is
            // still in the scene.
            EXPECT_EQ(FloodTestNarrow(person->GetName()),
                      "OverAfterRain_Person1_" + std::to_string(s + 1) + "copy");
            EXPECT_EQ(person->mSavedInts[0], 20 + c.variant);
            EGenericObject* car = scene->FindObject(spot.carCopy);
            if (c.car[s]) {
                ++sunk;
                ASSERT_NE(car, nullptr) << c.variant << " " << s;
                EXPECT_FALSE(car->mHidden);
                EXPECT_TRUE(car->mObjectFlags & 1u);
                // The wreck knows its occupant by name, not by id, so renaming the copy on one
                // side only would break the link.
                EXPECT_EQ(car->mEnclosedPersonName, person->GetName());
                EXPECT_TRUE(person->mHidden) << "inside the car";
                EXPECT_EQ(person->mLifeState, EPerson::kInjured);
                // The ground of a diver spot turns to water only where a wreck was sunk; at a spot
                // with a drifting person it stays as the preparation left it.
                EXPECT_EQ(Ground(m.divers[size_t(s)]), "Water");
            } else {
                EXPECT_EQ(car, nullptr) << c.variant << " " << s;
                EXPECT_FALSE(person->mHidden);
                EXPECT_EQ(person->GetRoleType(), EPerson::kRoleDrowning);
                EXPECT_EQ(person->mObjectFlags & (0x2000u | 0x4u), 0x4u) << "the template's flags, shown";
                EXPECT_EQ(Ground(m.divers[size_t(s)]), "Freely accessible");
            }
        }
        // One accident observer per sunk wreck: none, two and one for the variants 0, 1 and 2.
        EXPECT_EQ(CountObservers(EFPObserverCarAccident::kType), sunk) << c.variant;
        // Observers left over would be counted in the next round: the two of variant 1 would make
        // variant 2 find three instead of one.
        freeplay.mObservers.clear();
        event.Finish(true, false);
        Remove(m, event);
    }
}

TEST_F(FloodTest, OnlyUnseenAreasWithoutClaimedOccupantsFloodAndTheCountMustBeMet) {
    Made seen = FloodSet(1, 3000.0f, 0);
    Made claimed = FloodSet(2, -3000.0f, 0);
    Made free = FloodSet(3, -6000.0f, 0);
    EPerson* tagged = Person(-3000.0f, 0.0f, EPerson::kRoleCivilian, true);
    // A number in the first saved integer marks the person as belonging to an incident, here
    // number 4. Its presence is enough to keep area 2 dry.
    tagged->mSavedInts[0] = 4;
    EFPOverflowAfterRain event;
    event.Prepare();
    // Only area 3 qualifies. The wanted number is met in full or not at all, so asking for two
    // floods none, and the one free area stays hidden.
    event.mNumberOfFloodedAreas = 2;
    EXPECT_EQ(Start(event), 0) << "one free area for two";
    EXPECT_TRUE(free.liquid->mHidden);
    event.mNumberOfFloodedAreas = -1;
    EXPECT_EQ(Start(event), 0) << "-1 asks for all three";
    event.mNumberOfFloodedAreas = 1;
    VisVector_cl at;
    ASSERT_EQ(Start(event, &at), 2);
    EXPECT_EQ(event.mCurrentArea, 3);
    EXPECT_FALSE(free.liquid->mHidden);
    EXPECT_TRUE(seen.liquid->mHidden) << "on the screen";
    EXPECT_TRUE(claimed.liquid->mHidden) << "another incident's person stands in it";
}

TEST_F(FloodTest, TheWaterDrownsPersonsWashesCivilCarsAwayAndPushesOtherVehiclesOut) {
    Made m = FloodSet(1, -3000.0f, 0);
    EPerson* walker = Person(-3000.0f, 0.0f, EPerson::kRoleCivilian, true);
    EVehicle* civil = NamedCar(u"parked", -2900.0f, 0.0f, 0);
    scene->GetGrid().AddActor(civil); // removes itself from the grid when deleted
    // Kept because the pointer is no longer usable once the water has taken the car; the scene is
    // asked by id instead.
    const int32_t civilId = civil->GetID();
    EVehicle* squad = InGrid(NamedCar(u"engine", -3100.0f, 0.0f, 1));
    squad->mIsSquadUnit = true;
    ASSERT_FALSE(squad->IsCivilVehicle());
    // No free place near: each radius is tried in turn.
    router.freePosition = [](Actor*, VisVector_cl& p) {
        p.x = -9000.0f;
        return false;
    };
    EFPOverflowAfterRain event;
    event.Prepare();
    event.mNumberOfFloodedAreas = 1;
    ASSERT_EQ(Start(event), 2);
    EXPECT_EQ(scene->FindVehicle(civilId), nullptr);
    EXPECT_EQ(walker->GetRoleType(), EPerson::kRoleDrowning);
    EXPECT_EQ(walker->mSavedInts[0], event.GetSequenceNumber());
    const float radius = m.ground->GetRadius();
    // The search widens from 400 over 800 and 1400 to twice the ground's radius, and gives up
    // after the fourth failure.
    EXPECT_EQ(router.freeSteps, (std::vector<float>{400.0f, 800.0f, 1400.0f, 2.0f * radius}));
    EXPECT_FLOAT_EQ(squad->mPosition.x, -3100.0f) << "stays where no place was found";
    router.freeSteps.clear();
    router.freePosition = [](Actor*, VisVector_cl& p) {
        p.x = -9000.0f;
        return true;
    };
    // The first start has shown the water. Hidden again, the set is as Prepare left it, and the
    // same event can start once more without a new preparation.
    m.liquid->Hide();
    event.Finish(true, false);
    walker->mSavedInts[0] = -1; // else the area counts as claimed by the last run
    ASSERT_EQ(Start(event), 2);
    // The first radius succeeds, so the wider ones are not tried.
    EXPECT_EQ(router.freeSteps, (std::vector<float>{400.0f}));
    EXPECT_FLOAT_EQ(squad->mPosition.x, -9000.0f);
}

TEST_F(FloodTest, TheEndWaitsForTheHurtAndMarksEveryFloodedAreaAndItsSpots) {
    for (bool dies : {false, true}) {
        Made m = FloodSet(1, -3000.0f, 2);
        EFPOverflowAfterRain event;
        event.Prepare();
        event.mNumberOfFloodedAreas = 1;
        // Variant 2 gives one person of each kind: the first trapped in a wreck, the second
        // drifting.
        os::srand(SeedFor(2));
        ASSERT_EQ(Start(event), 2);
        EPerson* trapped = Actor::AsPerson(scene->FindPerson(event.mFloodAreas[1].spots[0].personCopy));
        ASSERT_NE(trapped, nullptr);
        event.Update();
        EXPECT_TRUE(event.IsRunning()) << "the trapped person is hurt";
        // Taken before the end, so that only the markers the end itself adds are measured.
        const int markers = freeplay.GetMarkerCount();
        EPerson* drifting = Actor::AsPerson(scene->FindPerson(event.mFloodAreas[1].spots[1].personCopy));
        ASSERT_NE(drifting, nullptr);
        drifting->mLifeState = EPerson::kHealthy; // the divers brought it ashore
        // One dead person turns the result into a failure, but the incident still ends in the same
        // update and sets the same four markers.
        trapped->mLifeState = dies ? EPerson::kDead : EPerson::kHealthy;
        freeplayDisplay.log.clear();
        event.Update();
        EXPECT_FALSE(event.IsRunning());
        EXPECT_EQ(CountFinished(!dies), 1);
        // The area, the sunk car, both person copies.
        EXPECT_EQ(freeplay.GetMarkerCount(), markers + 4) << dies;
        for (const auto& spot : event.mFloodAreas[1].spots) {
            EXPECT_EQ(spot.carCopy, -1);
            EXPECT_EQ(spot.personCopy, -1);
        }
        // This spot had become water because of its wreck; the end makes it accessible again.
        EXPECT_EQ(Ground(m.divers[0]), "Freely accessible");
        freeplay.mMarkers.clear();
        freeplay.mObservers.clear();
        Remove(m, event);
    }
}

TEST_F(FloodTest, TheSavedFormKeepsTheAreasAndACutOrOversizedFormChangesNothing) {
    FloodSet(1, -3000.0f, 2);
    // Area 4 follows area 1 with nothing between: a gap in the numbers does not end the search, as
    // a missing partner does.
    FloodSet(4, -6000.0f, 1);
    EFPOverflowAfterRain saved;
    saved.Prepare();
    saved.mNumberOfFloodedAreas = 2;
    saved.mVariant = 1;
    saved.mCurrentArea = 4;
    // Differs from the -1 of a spot without a copy, so the check after loading shows that the id
    // was really carried over.
    saved.mFloodAreas[1].spots[1].carCopy = 77;
    const std::vector<uint8_t> body = SaveWith([&](EArchive& a) { return saved.SerializeTo(a); });
    EFPOverflowAfterRain loaded;
    ASSERT_TRUE(LoadWith(body, [&](EArchive& a) { return loaded.SerializeFrom(a); }));
    EXPECT_EQ(loaded.mAreaCount, 2);
    EXPECT_EQ(loaded.mCurrentArea, 4);
    EXPECT_EQ(loaded.mVariant, 1);
    EXPECT_EQ(loaded.mNumberOfFloodedAreas, 2);
    ASSERT_EQ(loaded.mFloodAreas.size(), 2u);
    const auto& a = loaded.mFloodAreas[1];
    const auto& b = saved.mFloodAreas[1];
    EXPECT_EQ(a.liquid, b.liquid);
    EXPECT_EQ(a.area, b.area);
    EXPECT_EQ(FloodTestNarrow(BLWString(a.terrain.GetText())), "Water");
    EXPECT_EQ(a.waitingPoint, b.waitingPoint);
    ASSERT_EQ(a.spots.size(), 2u);
    EXPECT_EQ(a.spots[1].carCopy, 77);
    EXPECT_EQ(a.spots[1].landingStage, b.spots[1].landingStage);
    EXPECT_EQ(a.spots[1].number, 2);
    EXPECT_EQ(FloodTestNarrow(BLWString(a.spots[1].diverTerrain.GetText())), "Water");
    // One cut falls early, the other takes only the last three bytes. Even then nothing may be
    // taken over, so the loading has to read the whole form before it changes the event.
    for (size_t cut : {size_t(30), body.size() - 3}) {
        EFPOverflowAfterRain damaged;
        // A value that the saved form does not hold, since its count is 2; if it is still there
        // after the failed load, the field was not touched.
        damaged.mAreaCount = 9;
        EXPECT_FALSE(LoadWith(std::vector<uint8_t>(body.begin(), body.begin() + std::ptrdiff_t(cut)),
                              [&](EArchive& ar) { return damaged.SerializeFrom(ar); }))
            << cut;
        EXPECT_EQ(damaged.mAreaCount, 9);
        EXPECT_TRUE(damaged.mFloodAreas.empty());
    }
}

} // namespace
