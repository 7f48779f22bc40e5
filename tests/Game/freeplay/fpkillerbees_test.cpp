// The killer bee incidents: which paths serve which of the two events, the swarm's launch
// (prototype, path, buzzing, observer), the multiplayer slots that are never freed, the
// ends that wait for the swarms, and the saved forms with their path names and buzzing.

#include "Game/freeplay/events/EFPKillerBees.h"
#include "Game/freeplay/observers/EFPObserverIncidents.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/sound/soundplayer.h"
#include "platform/os/random.h"
#include "tests/Game/freeplay/placedincidentfixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using freeplaytest::PlacedIncidentTest;

namespace {

// The fixture records each sound request as a line of text, so the tests can count how often the
// buzzing was started without playing anything.
class KillerBeesTest : public PlacedIncidentTest {
protected:
    KillerBeesTest() {
        EXPECT_NE(GetPrototypeManager()->CreatePrototype(0, u"Misc", BLWString(fpcommon::kKillerBeesSwarm)),
                  nullptr);
        // An entry is the operation, a space and the file, with " loop" added for a looping sound.
        // The lambda keeps a pointer to this fixture.
        ESoundPlayer::SetRequestObserver([this](const ESoundPlayer::Request& r) {
            sounds.push_back(std::string(r.operation) + " " + r.file.ToNarrow().GetText() +
                             (r.loop ? " loop" : ""));
        });
    }
    ~KillerBeesTest() override {
        // The sound player outlives the fixture, so the observer must be taken off. A later
        // request would otherwise write into a destroyed vector.
        ESoundPlayer::SetRequestObserver(nullptr);
        EPrototypeManager::DestroyInstance();
    }
    // Compares whole entries, so the same file played without the loop is not counted as buzzing.
    int CountSounds(const std::string& entry) const {
        return int(std::count(sounds.begin(), sounds.end(), entry));
    }
    // The index counts bee observers and passes over other kinds: the counter rises only after the
    // cast has succeeded. With too few of them the result is null.
    EFPObserverKillerBees* BeeObserver(size_t index = 0) {
        size_t seen = 0;
        for (auto& o : freeplay.mObservers)
            if (auto* bees = dynamic_cast<EFPObserverKillerBees*>(o.get()); bees && seen++ == index)
                return bees;
        return nullptr;
    }

    std::vector<std::string> sounds;
    // Built from the event's own constant in the form the recorder writes, so it has to change
    // together with that form.
    const std::string kBuzz =
        "PlaySample3d " + std::string(BLWString(fpcommon::kKillerBeesSound).ToNarrow().GetText()) + " loop";
};

TEST_F(KillerBeesTest, EachEventServesOnlyItsOwnPathNumbersMatchedByTheWholeName) {
    struct Case {
        const char16_t* path;
        bool single, multi;
    };
    // The single player event takes the numbers 1 to 4 and the multiplayer one 0 to 3. So path 4
    // serves just the first, path 0 just the second, and 10 neither, although it begins with a
    // valid number.
    const Case cases[] = {
        {u"killerbeepath1", true, true},  {u"KillerBeePath4", true, false},
        {u"killerbeepath0", false, true}, {u"killerbeepath10", false, false},
        {u"killerbeepath", false, false},
    };
    for (const Case& c : cases) {
        EPath* path = Path(c.path, 500);
        EFPKillerBees single;
        EMPKillerBees multi;
        // One path exists at a time, and by default this event wants two swarms, so it would
        // refuse the start in each case.
        multi.mNumOfSwarms = 1;
        single.Prepare();
        multi.Prepare();
        EXPECT_EQ(Start(single), c.single ? 2 : 0) << BLWString(c.path).ToNarrow().GetText();
        EXPECT_EQ(Start(multi), c.multi ? 2 : 0) << BLWString(c.path).ToNarrow().GetText();
        // The name before the number has 13 letters, so index 13 is the digit. Slots begin at
        // number 1: '4' - '1' gives slot 3.
        if (c.single) EXPECT_EQ(single.mPathSlots[size_t(c.path[13] - u'1')], path->GetID());
        scene->RemoveActor(path);
    }
}

TEST_F(KillerBeesTest, AFurtherPreparationAppendsEmptySlots) {
    EPath* path = Path(u"killerbeepath2", 0);
    EFPKillerBees event;
    event.Prepare();
    event.Prepare();
    // Each call adds four entries. The first call puts path 2 into slot 1, and the second does not
    // enter it again, so its four stay at -1.
    EXPECT_EQ(event.mPathSlots, (std::vector<int32_t>{-1, path->GetID(), -1, -1, -1, -1, -1, -1}));
}

TEST_F(KillerBeesTest, TheSwarmStartsOnItsPathWithAnAttachedBuzzingAndAnObserver) {
    EPath* path = Path(u"killerbeepath3", 700);
    EFPKillerBees event;
    event.mAttackRadius = 250.0f;
    event.Prepare();
    // An unusual number, so that finding it in the observer below shows it was passed on from this
    // start.
    freeplay.mNextEventNumber = 31;
    VisVector_cl at;
    EGenericObject* focus = nullptr;
    ASSERT_EQ(Start(event, &at, &focus), 2);
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus->mPrototype->GetFilePath(), BLWString(fpcommon::kKillerBeesSwarm));
    EXPECT_EQ(focus->GetType(), uint32_t(kActorObject));
    EXPECT_EQ(focus->mPath, path);
    // The position returned to the caller is the path's start, the same point the swarm itself is
    // put at.
    EXPECT_FLOAT_EQ(at.y, path->GetStartPoint().y) << "at the path's start";
    EXPECT_FLOAT_EQ(focus->mPosition.x, path->GetStartPoint().x);
    EXPECT_EQ(focus->GetPlacementMode(), 0);
    EXPECT_EQ(event.mSwarmId, focus->GetID());
    EXPECT_TRUE(event.IsRunning());
    EXPECT_FALSE(event.mSwarmGone);
    EXPECT_EQ(CountSounds(kBuzz), 1);
    // The id kept by the event and the one attached to the swarm must agree, so that either can be
    // used to reach the same sound.
    EXPECT_EQ(focus->mAttachedSounds, std::vector<int32_t>{event.mSwarmSound});
    EFPObserverKillerBees* observer = BeeObserver();
    ASSERT_NE(observer, nullptr);
    EXPECT_EQ(observer->mPath, path);
    EXPECT_FLOAT_EQ(observer->mAttackRadius, 250.0f);
    EXPECT_EQ(observer->mSwarmId, focus->GetID());
    EXPECT_EQ(observer->mSequenceNumber, 31);
    EXPECT_TRUE(observer->mSinglePlayer);

    // Without the manager the prototype is gone, while the path is still there. The start has to
    // be refused for the missing prototype.
    EPrototypeManager::DestroyInstance();
    EFPKillerBees without;
    without.Prepare();
    EXPECT_EQ(Start(without), 0) << "no swarm prototype";
}

TEST_F(KillerBeesTest, MultiplayerSwarmsTakeDistinctPathsThatNoLaterStartGetsBack) {
    for (const char16_t* name : {u"killerbeepath0", u"killerbeepath1", u"killerbeepath2", u"killerbeepath3"})
        Path(name, 100);
    EMPKillerBees event;
    event.Prepare();
    // Two swarms is the default and four paths exist, so two starts use them up and a third finds
    // none. The used slots grow from 2 to 4 and are not given back.
    ASSERT_EQ(Start(event), 2);
    EXPECT_EQ(event.mLiveSwarms, 2);
    ASSERT_EQ(event.mUsedSlots.size(), 2u);
    EXPECT_NE(event.mUsedSlots[0], event.mUsedSlots[1]);
    ASSERT_NE(BeeObserver(1), nullptr);
    EXPECT_FALSE(BeeObserver(0)->mSinglePlayer);
    EXPECT_NE(BeeObserver(0)->mPath, BeeObserver(1)->mPath);
    EXPECT_EQ(Start(event), 2);
    EXPECT_EQ(event.mUsedSlots.size(), 4u);
    EXPECT_EQ(Start(event), 0) << "every path served a swarm already";
    EXPECT_TRUE(event.IsPathUsed(0) && event.IsPathUsed(3));
}

TEST_F(KillerBeesTest, NeitherEventEndsWhileASwarmFliesAndAHurtPersonHoldsTheEnd) {
    Path(u"killerbeepath1", 100);
    EFPKillerBees single;
    single.Prepare();
    ASSERT_EQ(Start(single), 2);
    single.Update();
    EXPECT_TRUE(single.IsRunning()) << "nobody hurt, but the swarm flies";
    EPerson* stung = Person(u"p", 0, 0);
    // The tag ties this person to the event. Without it his state would have no bearing on the
    // end.
    stung->mSavedInts[0] = single.GetSequenceNumber();
    stung->mLifeState = EPerson::kInjured;
    // Replaces the real sound id, so the event can be seen to forget it and return to -1 when the
    // swarm goes.
    single.mSwarmSound = 8;
    single.OnSwarmGone();
    EXPECT_EQ(single.mSwarmSound, -1);
    EXPECT_EQ(CountSounds("StopSample  "), 0);
    single.Update();
    EXPECT_TRUE(single.IsRunning()) << "a stung person is still hurt";
    // With the swarm gone and the person healthy, nothing holds the event any more and it ends as
    // a success.
    stung->mLifeState = EPerson::kHealthy;
    single.Update();
    EXPECT_FALSE(single.IsRunning());
    EXPECT_EQ(CountFinished(true), 1);

    EMPKillerBees multi;
    multi.mNumOfSwarms = 1;
    multi.Prepare();
    EGenericObject* swarm = nullptr;
    ASSERT_EQ(Start(multi, nullptr, &swarm), 2);
    multi.Update();
    EXPECT_TRUE(multi.IsRunning());
    stung->mSavedInts[0] = multi.GetSequenceNumber();
    // A dead person does not hold the event open as an injured one does. He turns its end into a
    // failure.
    stung->mLifeState = EPerson::kDead;
    // Several swarms may fly at once here, so the caller says which one went. The event lowers its
    // count by one and stops the sound of that swarm.
    multi.OnSwarmGone(swarm);
    EXPECT_EQ(multi.mLiveSwarms, 0);
    EXPECT_TRUE(swarm->mAttachedSounds.empty()) << "its buzzing stopped";
    multi.Update();
    EXPECT_FALSE(multi.IsRunning());
    EXPECT_EQ(CountFinished(false), 1);
}

TEST_F(KillerBeesTest, TheSavedFormsKeepTheFoundPathsByNameAndTheBuzzingStartsAgain) {
    EPath* one = Path(u"killerbeepath1", 100);
    EPath* three = Path(u"killerbeepath3", 200);
    EFPKillerBees saved;
    saved.mAttackRadius = 321.0f;
    saved.Prepare();
    ASSERT_EQ(Start(saved), 2);
    const int32_t swarm = saved.mSwarmId;
    // Any id other than -1 tells the saved form that the swarm was buzzing. The loaded event gets
    // a new id of its own.
    saved.mSwarmSound = 6;
    const std::vector<uint8_t> bytes = SaveWith([&](EArchive& a) { return saved.SerializeTo(a); });
    // Forgets the request from the original start, so the count below covers the load alone.
    sounds.clear();
    EFPKillerBees loaded;
    ASSERT_TRUE(LoadWith(bytes, [&](EArchive& a) { return loaded.SerializeFrom(a); }));
    EXPECT_FLOAT_EQ(loaded.mAttackRadius, 321.0f);
    // Slots 1 and 3 were empty when saved and come back as -1. If they were left out, path 3 would
    // move to slot 1.
    EXPECT_EQ(loaded.mPathSlots, (std::vector<int32_t>{one->GetID(), -1, three->GetID(), -1}))
        << "empty slots keep their place";
    EXPECT_EQ(loaded.mSwarmId, swarm);
    EXPECT_TRUE(loaded.IsRunning());
    EXPECT_EQ(CountSounds(kBuzz), 1) << "heard again at the swarm";
    // The swarm still carries the sound of the original start, so the new one is looked for at the
    // end of the list.
    EXPECT_EQ(scene->FindObject(swarm)->mAttachedSounds.back(), loaded.mSwarmSound);

    saved.mSwarmSound = -1;
    const std::vector<uint8_t> quiet = SaveWith([&](EArchive& a) { return saved.SerializeTo(a); });
    sounds.clear();
    EFPKillerBees silent;
    ASSERT_TRUE(LoadWith(quiet, [&](EArchive& a) { return silent.SerializeFrom(a); }));
    EXPECT_EQ(CountSounds(kBuzz), 0) << "a swarm gone quiet stays quiet";

    EMPKillerBees multi;
    multi.mNumOfSwarms = 3;
    multi.mLiveSwarms = 2;
    multi.mAttackRadius = 77.0f;
    multi.Prepare();
    const std::vector<uint8_t> mpBytes = SaveWith([&](EArchive& a) { return multi.SerializeTo(a); });
    EMPKillerBees mpLoaded;
    ASSERT_TRUE(LoadWith(mpBytes, [&](EArchive& a) { return mpLoaded.SerializeFrom(a); }));
    EXPECT_EQ(mpLoaded.mNumOfSwarms, 3);
    EXPECT_EQ(mpLoaded.mLiveSwarms, 2);
    EXPECT_FLOAT_EQ(mpLoaded.mAttackRadius, 77.0f);
    // The multiplayer numbering begins at 0, so the same two paths lie one slot further on than in
    // the single player event.
    EXPECT_EQ(mpLoaded.mPathSlots, (std::vector<int32_t>{-1, one->GetID(), -1, three->GetID()}));
    scene->RemoveActor(three);
    EMPKillerBees lost;
    ASSERT_TRUE(LoadWith(mpBytes, [&](EArchive& a) { return lost.SerializeFrom(a); }));
    // An entry that was saved with a name but no longer finds its path is left out, unlike an
    // empty slot. The list shrinks from four entries to three.
    EXPECT_EQ(lost.mPathSlots, (std::vector<int32_t>{-1, one->GetID(), -1})) << "a lost path drops out";

    // The two cuts end the form at different points, so the refusal does not depend on one
    // particular field being short.
    for (size_t cut : {bytes.size() - 3, bytes.size() - 9}) {
        EFPKillerBees damaged;
        EXPECT_FALSE(LoadWith(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)),
                              [&](EArchive& a) { return damaged.SerializeFrom(a); }))
            << cut;
        EXPECT_TRUE(damaged.mPathSlots.empty());
        EXPECT_EQ(damaged.mSwarmId, -1);
    }
}

TEST(FPKillerBees, TheAttackRadiusIsNeededAndGivenInMetres) {
    const std::string base = freeplaytest::kPlacedIncidentBase;
    struct Case {
        std::string keys;
        bool single, multi;
        float radius;
        int swarms;
    };
    // Three metres are 150 units. Without NumOfSwarms the multiplayer load fails with the radius
    // already taken and the swarm number at its default of 2. Without AttackRadius both fail and
    // the radius stays at 100, yet the 4 swarms are still taken.
    const Case cases[] = {
        {R"(<AttackRadius value="3"/><NumOfSwarms value="4"/>)", true, true, 150.0f, 4},
        {R"(<AttackRadius value="3"/>)", true, false, 150.0f, 2},
        {R"(<NumOfSwarms value="4"/>)", false, false, 100.0f, 4},
    };
    for (const Case& c : cases) {
        const std::string xml = "<E>" + base + c.keys + "</E>";
        BLXmlDocument document;
        ASSERT_TRUE(document.Parse(xml.data(), xml.size()));
        EFPKillerBees single;
        EMPKillerBees multi;
        EXPECT_EQ(single.LoadParameters(document.RootElement(), true), c.single) << c.keys;
        EXPECT_EQ(multi.LoadParameters(document.RootElement(), true), c.multi) << c.keys;
        EXPECT_FLOAT_EQ(single.mAttackRadius, c.radius) << c.keys;
        EXPECT_FLOAT_EQ(multi.mAttackRadius, c.radius) << c.keys;
        EXPECT_EQ(multi.mNumOfSwarms, c.swarms) << c.keys;
    }
    EXPECT_EQ(EFPKillerBees().GetDisplayName(), u"ID_FREEPLAY_EVENT_KILLERBEES");
    EXPECT_EQ(EMPKillerBees().GetDisplayName(), u"ID_MP_EVENT_KILLERBEES");
}

} // namespace
