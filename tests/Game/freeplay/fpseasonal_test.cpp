// The Halloween zombies: the season's dates, the decorations hidden out of season and the
// template always, the zombie made from the template, the limit on bitten civilians
// turning (asked by the bite through the running freeplay), the end by hurt persons or
// none left, and the saved form.

#include "Game/actions/person/Attacks.h"
#include "Game/freeplay/events/EFPSeasonalEvents.h"
#include "Game/freeplay/events/FPEventCommon.h"
#include "Game/freeplay/observers/EFPObserver.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleCivilian.h"
#include "Game/persons/PersonRoleInfo.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/routefinder/ERouteFinder.h"
#include "platform/os/time.h"
#include "tests/Game/actions/routefake.h"
#include "tests/Game/freeplay/freeplayfixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using freeplaytest::FreeplayTest;

namespace {

// Tests the Halloween event against a scene built by hand, with a faked movement router and a
// replaceable local clock. The fixture makes its freeplay the running mission and works on the
// event that freeplay holds, so the event under test is also the one the bite action asks. The
// tests place named objects and persons, let Prepare find them by name, then drive Start and
// Update and read back hidden flags, roles and event numbers. Clock, running mission and router
// are global state, so the fixture's destructor has to put them back.
os::SYSTEMTIME SeasonalDay(int month, int day) {
    os::SYSTEMTIME t;
    t.wYear = 2026;
    t.wMonth = uint16_t(month);
    t.wDay = uint16_t(day);
    return t;
}
os::SYSTEMTIME SeasonalOctober20() {
    return SeasonalDay(10, 20);
}
os::SYSTEMTIME SeasonalDecember1() {
    return SeasonalDay(12, 1);
}

class HalloweenTest : public FreeplayTest {
protected:
    // The event classes are registered before the freeplay registers its events, and only then is
    // the event looked up in its slot. The clock starts at 1 December, so a test is out of season
    // until it changes the date or sets mIgnoreDate.
    HalloweenTest() {
        RegisterActionClasses();
        ERouteFinder::Get().SetMovementQueries(&router);
        fpcommon::RegisterBuiltEventClasses();
        SetRunningMission(&freeplay);
        freeplay.RegisterEvents();
        // The cast gives null when the slot is empty or holds another class, which is why the
        // tests assert the pointer before using it.
        zombies =
            dynamic_cast<EFPHalloweenZombie*>(freeplay.GetEventMember(EFPEventSlot::EFPHalloweenZombie));
        os::SetLocalTimeSource(&SeasonalDecember1);
    }
    // The body runs before the members are destroyed, so router and freeplay still exist while the
    // global pointers to them are cleared. Without this the next test would start with pointers
    // into a dead fixture.
    ~HalloweenTest() override {
        os::SetLocalTimeSource(nullptr);
        EActionZombieBite::SetMayAddZombie(nullptr);
        freeplay.mObservers.clear();
        SetRunningMission(nullptr);
        ERouteFinder::Get().SetMovementQueries(nullptr);
        ERouteFinder::Get().Clear();
    }
    // Builds a civilian with a prototype of its own. The person is made from a raw pointer, so the
    // prototype moves into the fixture's list; moving the unique_ptr leaves the object at the same
    // address. The bounds shrink to a point at the person's place.
    EPerson* Person(float x, const char16_t* name = u"", bool zombie = false) {
        auto proto =
            std::make_unique<EPrototypePerson>(BLWString(u""), BLWString(u"Civil Man 01"),
                                               BLWString(u"mod:Prototypes/Persons/p.q4p"), EPrototype::New{});
        proto->mRole = EPerson::kRoleCivilian;
        auto* person = new EPerson(proto.get(), false);
        prototypes.push_back(std::move(proto));
        // Persons and objects draw from one counter, so no two actors made here share an
        // identifier.
        person->mID = nextId++;
        person->SetName(BLWString(name));
        scene->AddActor(person, false);
        person->SetPosition(x, 0.0f, 0.0f);
        person->mBoundsCentre = person->mPosition;
        person->mRadius = 0.0f;
        person->SetRole(EPerson::kRoleCivilian, false);
        if (zombie) person->SetBehaviour(PersonRoleCivilian::kZombie);
        return person;
    }
    EGenericObject* Object(const char16_t* name) {
        auto* o = new EGenericObject(kActorObject);
        o->mID = nextId++;
        o->SetName(BLWString(name));
        scene->AddActor(o, false);
        return o;
    }

    actiontest::FakeRouter router;
    EFreeplay freeplay;
    // Not owned: it points at the event inside freeplay and is valid only as long as that is.
    EFPHalloweenZombie* zombies = nullptr;
    std::vector<std::unique_ptr<EPrototypePerson>> prototypes;
    int32_t nextId = 100;
};

// The rows stand on both sides of each edge: 15 October is out and 16 October in, 14 November is
// in and 15 November out.
TEST_F(HalloweenTest, TheSeasonRunsFromTheSixteenthOfOctoberToTheFourteenthOfNovember) {
    struct Row {
        int month, day;
        bool inSeason;
    } rows[] = {{10, 15, false}, {10, 16, true},  {10, 31, true},
                {11, 14, true},  {11, 15, false}, {12, 1, false}};
    for (const Row& row : rows)
        EXPECT_EQ(EFPHalloweenZombie::IsHalloweenDate(row.month, row.day), row.inSeason)
            << row.month << "/" << row.day;
    ASSERT_NE(zombies, nullptr) << "the freeplay keeps the built event as its member";
    EXPECT_FALSE(zombies->IsInSeason()) << "1 December";
    // The clock still says 1 December, so only the flag can make the answer true.
    zombies->mIgnoreDate = true;
    EXPECT_TRUE(zombies->IsInSeason());
}

TEST_F(HalloweenTest, OutOfSeasonTheDecorationsHideAndTheTemplateAlways) {
    ASSERT_NE(zombies, nullptr);
    EGenericObject* pumpkin = Object(u"Pumpkins");
    EGenericObject* particles = Object(u"zombie_particles");
    EGenericObject* other = Object(u"pumpkins2");
    EPerson* pattern = Person(500.0f, u"Zombie");
    // The clock is out of season here, so Prepare both records the decorations and hides them.
    zombies->Prepare();
    EXPECT_EQ(zombies->mPumpkins, std::vector<int32_t>{pumpkin->GetID()});
    EXPECT_EQ(zombies->mZombieParticles, std::vector<int32_t>{particles->GetID()});
    EXPECT_TRUE(pumpkin->mHidden && particles->mHidden);
    // Hiding shows in two places, the mHidden member and the object flag, and both have to change
    // together in either direction.
    EXPECT_TRUE(pumpkin->mObjectFlags & EGenericObject::kFlagHidden);
    EXPECT_FALSE(other->mHidden) << "only that name";
    EXPECT_EQ(zombies->mTemplateId, pattern->GetID());
    EXPECT_TRUE(pattern->mHidden);
    zombies->RestoreDecorations();
    EXPECT_FALSE(pumpkin->mHidden);
    EXPECT_FALSE(pumpkin->mObjectFlags & EGenericObject::kFlagHidden);

    os::SetLocalTimeSource(&SeasonalOctober20);
    // A second Prepare in season must leave the list empty and the pumpkin visible, yet still find
    // the template.
    zombies->Prepare();
    EXPECT_TRUE(zombies->mPumpkins.empty()) << "in season they stay";
    EXPECT_FALSE(pumpkin->mHidden);
    EXPECT_EQ(zombies->mTemplateId, pattern->GetID());
}

TEST_F(HalloweenTest, InSeasonAZombieWalksOutOfTheTemplateAndBittenCiviliansTurnUpToTheLimit) {
    ASSERT_NE(zombies, nullptr);
    VisVector_cl at;
    EGenericObject* focus = nullptr;
    EPerson* pattern = Person(500.0f, u"Zombie");
    zombies->Prepare();
    EXPECT_EQ(zombies->Start(at, focus, false), 0) << "out of season";
    // Only the clock changes between the two calls to Start, with no new Prepare, so Start must
    // check the date itself.
    os::SetLocalTimeSource(&SeasonalOctober20);
    ASSERT_EQ(zombies->Start(at, focus, false), 2);
    auto* first = Actor::AsPerson(focus);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, pattern) << "a new person of the template's prototype";
    EXPECT_EQ(first->mPrototype, pattern->mPrototype);
    EXPECT_NEAR(at.x, 500.0f, 0.5f);
    ASSERT_NE(first->GetRole(), nullptr);
    EXPECT_TRUE(first->GetRole()->IsZombie());
    EXPECT_TRUE(first->mObjectFlags & 0x100);
    EXPECT_TRUE(zombies->IsRunning());
    // The first saved integer carries the event's number, which ties a person to the event.
    EXPECT_EQ(first->mSavedInts[0], zombies->GetSequenceNumber());

    // The bite asks the running freeplay's event: one zombie walks, the limit is two.
    first->mBoundsCentre = first->mPosition;
    first->mRadius = 0.0f;
    // One zombie already walks, so a limit of two leaves room for exactly one bitten civilian to
    // turn.
    zombies->mMaxZombiesInMap = 2;
    // Queues the bite and steps the zombie's actions until none is left. The bound of 200 steps
    // turns a stuck action into a failed expectation instead of an endless loop.
    auto bite = [&](EPerson* victim) {
        EXPECT_NE(first->PushActionZombieBite(kPushAppend, victim), nullptr);
        for (int i = 0; i < 200 && first->HasActions(); ++i) first->GetActionList()->Update();
        EXPECT_FALSE(first->HasActions());
    };
    EPerson* a = Person(560.0f);
    bite(a);
    ASSERT_NE(a->GetRole(), nullptr);
    EXPECT_TRUE(a->GetRole()->IsZombie()) << "the second zombie";
    EXPECT_EQ(a->mSavedInts[0], zombies->GetSequenceNumber());
    EXPECT_FALSE(zombies->CanAddZombie()) << "two walk now";
    EPerson* b = Person(440.0f);
    bite(b);
    EXPECT_EQ(b->mLifeState, EPerson::kInjured) << "the limit is reached";
    a->AddFlags(EGenericObject::kFlagHidden);
    EXPECT_TRUE(zombies->CanAddZombie()) << "a hidden zombie does not count";

    // One hurt person is below the limit of two; the second fails the event and the
    // zombies left run off.
    zombies->mMaxInjuredPersons = 2;
    // The number is written by hand, so b counts as a person of the event whatever the bite left
    // there. One hurt of two allowed keeps the event running.
    b->mSavedInts[0] = zombies->GetSequenceNumber();
    zombies->Update();
    EXPECT_TRUE(zombies->IsRunning());
    a->RemoveFlags(EGenericObject::kFlagHidden);
    // With b this makes two hurt persons, which reaches the limit of two.
    a->mLifeState = EPerson::kInjured;
    zombies->Update();
    EXPECT_FALSE(zombies->IsRunning());
    EXPECT_EQ(CountFinished(false), 1);
    EXPECT_FALSE(freeplayDisplay.Has("achievement 42")) << "a failure unlocks nothing";
    EXPECT_TRUE(first->GetRole()->mFleeing) << "the zombies left run off";
}

TEST_F(HalloweenTest, TheEventIsWonWhenNoneOfItsPersonsIsLeft) {
    ASSERT_NE(zombies, nullptr);
    zombies->mIgnoreDate = true;
    EPerson* pattern = Person(500.0f, u"Zombie");
    zombies->Prepare();
    VisVector_cl at;
    EGenericObject* focus = nullptr;
    ASSERT_EQ(zombies->Start(at, focus, false), 2);
    zombies->Update();
    EXPECT_TRUE(zombies->IsRunning());
    // The template is still in the scene, so the win also shows that it does not count as a person
    // of the event.
    scene->RemoveActor(focus);
    zombies->Update();
    EXPECT_FALSE(zombies->IsRunning());
    EXPECT_EQ(CountFinished(true), 1);
    EXPECT_TRUE(freeplayDisplay.Has("achievement 42"));
    (void)pattern;
}

TEST_F(HalloweenTest, TheSavedFormRoundTripsAndRefusesAListLongerThanTheRest) {
    ASSERT_NE(zombies, nullptr);
    // The values all differ, so two fields swapped between writing and reading would show.
    zombies->mPumpkins = {7, 8};
    zombies->mZombieParticles = {9};
    zombies->mIgnoreDate = true;
    zombies->mMaxZombiesInMap = 11;
    zombies->mTemplateId = 12;
    zombies->mMaxInjuredPersons = 13;
    const std::vector<uint8_t> body = SaveWith([&](EArchive& a) { return zombies->SerializeTo(a); });
    EFPHalloweenZombie read;
    ASSERT_TRUE(LoadWith(body, [&](EArchive& a) { return read.SerializeFrom(a); }));
    EXPECT_EQ(read.mPumpkins, zombies->mPumpkins);
    EXPECT_EQ(read.mZombieParticles, zombies->mZombieParticles);
    EXPECT_TRUE(read.mIgnoreDate);
    EXPECT_EQ(read.mMaxZombiesInMap, 11);
    EXPECT_EQ(read.mTemplateId, 12);
    EXPECT_EQ(read.mMaxInjuredPersons, 13);
    // Writing the loaded event again and comparing bytes also catches stored fields that have no
    // expectation above.
    EXPECT_EQ(SaveWith([&](EArchive& a) { return read.SerializeTo(a); }), body);

    // A pumpkin count beyond what the form still holds, and a form cut short.
    const size_t base = SaveWith([&](EArchive& a) { return zombies->EFPEvent::SerializeTo(a); }).size();
    std::vector<uint8_t> broken = body;
    // Sets the top byte of the count, taken as a little-endian 32-bit number: 2 becomes
    // 0x10000002, or 268435458 entries.
    broken[base + 3] = 0x10;
    EFPHalloweenZombie untouched;
    EXPECT_FALSE(LoadWith(broken, [&](EArchive& a) { return untouched.SerializeFrom(a); }));
    EXPECT_TRUE(untouched.mPumpkins.empty());
    std::vector<uint8_t> cut(body.begin(), body.end() - 2);
    EXPECT_FALSE(LoadWith(cut, [&](EArchive& a) { return untouched.SerializeFrom(a); }));
    // The default of 6 is still there although the stored form says 11, so a failed read keeps
    // nothing of what it had already read.
    EXPECT_EQ(untouched.mMaxZombiesInMap, 6);
}

} // namespace
