// The seasons' other events by the local date: the Christmas trees (hidden until a draw of
// them is set on fire together, the achievement at the end once), the zombie of the 31st
// of October, and the fireworks of the first minutes of the year with their looping
// sound; their saved forms.

#include "Game/effects/EFireObject.h"
#include "Game/freeplay/events/EFPSeasonalEvents.h"
#include "Game/freeplay/events/FPEventCommon.h"
#include "Game/mission/EAchievements.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EObject.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleInfo.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/virtualobject.h"
#include "Game/sound/soundplayer.h"
#include "platform/os/random.h"
#include "platform/os/time.h"
#include "tests/Game/freeplay/freeplayfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

using freeplaytest::FreeplayTest;

namespace {

// Runs the three other seasonal events through their life: Prepare collects actors by name, Start
// returns 2 when the event begins and 0 when it does not, and Update carries it to its end. The
// events here are local objects, while the fixture's freeplay is the running mission that supplies
// the tally of fires. The date comes from this one variable, which the installed clock function
// reads at each call, so a test can move the calendar between two starts. Sounds are seen through
// a request observer, and results through the fixture's display and finish counts. The clock, the
// observer and the achievements are global and are reset after each test.
os::SYSTEMTIME sSeasonsNow;
os::SYSTEMTIME SeasonsNow() {
    return sSeasonsNow;
}
// Clears the whole structure first so that nothing of an earlier time stays behind. The default of
// noon keeps a bare date well away from midnight, where the events' edges lie.
void SeasonsSetNow(int month, int day, int hour = 12, int minute = 0, int second = 0) {
    sSeasonsNow = os::SYSTEMTIME{};
    sSeasonsNow.wYear = 2027;
    sSeasonsNow.wMonth = uint16_t(month);
    sSeasonsNow.wDay = uint16_t(day);
    sSeasonsNow.wHour = uint16_t(hour);
    sSeasonsNow.wMinute = uint16_t(minute);
    sSeasonsNow.wSecond = uint16_t(second);
}

// Supplies trees with fire objects, template persons and a settable clock. What it enters into the
// scene's grid by hand it also takes out by hand.
class SeasonsTest : public FreeplayTest {
protected:
    // The material is added before any fire object names it. Achievements start out fresh, since
    // one left over from an earlier test would suppress the pop-up that is counted here. On 1 June
    // none of the three events is in season.
    SeasonsTest() {
        SetRunningMission(&freeplay);
        scene->AddMaterial("treeLarge");
        *GetAchievements() = EAchievements();
        SeasonsSetNow(6, 1);
        os::SetLocalTimeSource(&SeasonsNow);
    }
    // The observer installed by a test captures a vector local to that test, so it must not
    // outlive it.
    ~SeasonsTest() override {
        os::SetLocalTimeSource(nullptr);
        ESoundPlayer::SetRequestObserver(nullptr);
        *GetAchievements() = EAchievements();
        SetRunningMission(nullptr);
    }
    // Runs before the fixture's destructor, while scene and grid are still there to take the
    // actors out.
    void TearDown() override {
        for (Actor* a : gridded) scene->GetGrid().RemoveActor(a, true);
    }
    // A plain object at (x, 0) with fires fire objects.
    EGenericObject* Object(float x, const char16_t* name, int fires) {
        auto* created = new EObject();
        created->mID = nextId++;
        // From here on the pointer that AddActor returns is used, not the one passed in.
        auto* o = static_cast<EGenericObject*>(scene->AddActor(created, false));
        o->SetName(BLWString(name));
        o->mPosition = VisVector_cl(x, 0, 0, 1);
        o->mBoundsCentre = o->mPosition;
        o->mBoxMin = VisVector_cl(x - 10.0f, -10.0f, 0, 1);
        o->mBoxMax = VisVector_cl(x + 10.0f, 10.0f, 100, 1);
        scene->GetGrid().AddActor(o);
        gridded.push_back(o);
        // Each fire object takes its parent's place and box, and the two are linked both ways: the
        // fire through mParent, the parent through mFireChildren. Zero fires gives an object that
        // cannot burn, which is enough for a firework.
        for (int i = 0; i < fires; ++i) {
            auto* fire = new EFireObject();
            fire->mID = nextId++;
            fire->mPosition = o->mPosition;
            fire->mParent = o;
            fire->mBoxMin = o->mBoxMin;
            fire->mBoxMax = o->mBoxMax;
            scene->AddActor(fire, false);
            scene->GetGrid().AddActor(fire);
            gridded.push_back(fire);
            fire->SetMaterial("treeLarge");
            o->mFireChildren.push_back(fire);
        }
        return o;
    }
    EPerson* Person(float x, const char16_t* name) {
        auto proto =
            std::make_unique<EPrototypePerson>(BLWString(u""), BLWString(u"Civil Man 01"),
                                               BLWString(u"mod:Prototypes/Persons/p.q4p"), EPrototype::New{});
        proto->mRole = EPerson::kRoleCivilian;
        auto* person = new EPerson(proto.get(), false);
        // The person was made from a raw pointer to this prototype, so the list keeps it alive for
        // the rest of the test.
        prototypes.push_back(std::move(proto));
        person->mID = nextId++;
        person->SetName(BLWString(name));
        scene->AddActor(person, false);
        person->SetPosition(x, 0.0f, 0.0f);
        person->SetRole(EPerson::kRoleCivilian, false);
        return person;
    }
    // Starts the event with a zero position and no focus, so whatever comes back was set by the
    // event. The outputs are optional and are filled in even when nothing started.
    static int Start(EFPEvent& event, VisVector_cl* at = nullptr, EGenericObject** focus = nullptr) {
        VisVector_cl position(0, 0, 0, 1);
        EGenericObject* object = nullptr;
        const int result = event.Start(position, object, false);
        if (at) *at = position;
        if (focus) *focus = object;
        return result;
    }
    // One burning fire object is enough, and an object without fire objects never burns.
    static bool Burns(const EGenericObject* o) {
        return std::any_of(o->mFireChildren.begin(), o->mFireChildren.end(),
                           [](const EFireObject* f) { return f->IsBurning(); });
    }

    EFreeplay freeplay;
    int32_t nextId = 100;
    // Holds the objects and their fires alike, as both were put into the grid.
    std::vector<Actor*> gridded;
    std::vector<std::unique_ptr<EPrototypePerson>> prototypes;
};

// Each event's days by the local clock, the turn of the year to the second included; with
// IgnoreDate every one starts on any day.
TEST_F(SeasonsTest, EachEventStartsOnlyOnItsDaysUnlessTheDateIsIgnored) {
    // Rows sit close to the edges: on 1 January the fireworks start at 0:03:59 but not at 0:04:00,
    // and the zombie starts at 0:00:00 on 31 October but not one second earlier. The trees pause
    // from 24 to 26 December.
    struct Row {
        int month, day, hour, minute, second;
        bool trees, zombie, fireworks;
    } rows[] = {
        {12, 1, 12, 0, 0, true, false, false},     {12, 23, 12, 0, 0, true, false, false},
        {12, 24, 12, 0, 0, false, false, false},   {12, 26, 23, 59, 0, false, false, false},
        {12, 27, 0, 0, 0, true, false, false},     {12, 31, 23, 59, 59, true, false, false},
        {1, 1, 0, 0, 0, false, false, true},       {1, 1, 0, 3, 59, false, false, true},
        {1, 1, 0, 4, 0, false, false, false},      {1, 2, 0, 1, 0, false, false, false},
        {10, 30, 23, 59, 59, false, false, false}, {10, 31, 0, 0, 0, false, true, false},
        {11, 30, 12, 0, 0, false, false, false},
    };
    EGenericObject* tree = Object(100, u"Christmastree", 1);
    Person(300, u"zombie_walker");
    Object(500, u"firework01", 0);
    for (const Row& row : rows)
        for (bool ignore : {false, true}) {
            SeasonsSetNow(row.month, row.day, row.hour, row.minute, row.second);
            const std::string when = std::to_string(row.month) + "/" + std::to_string(row.day) + " " +
                                     std::to_string(row.hour) + ":" + std::to_string(row.minute) +
                                     (ignore ? " ignoring the date" : "");
            // The pass before may have set the tree alight, and a burning tree cannot be drawn
            // again. The events themselves are made anew in each pass.
            for (EFireObject* f : tree->mFireChildren) f->Extinguish();
            EFPChristmastreeBurn trees;
            trees.Prepare();
            // Set after Prepare, so the preparation ran without the flag and Start alone has to
            // honour it.
            trees.mIgnoreDate = ignore;
            EXPECT_EQ(Start(trees) == 2, row.trees || ignore) << "trees " << when;
            EFPZombie zombie;
            zombie.Prepare();
            zombie.mIgnoreDate = ignore;
            // Each expectation works both ways: an event must start when the row or the flag
            // allows it, and must not start otherwise.
            EXPECT_EQ(Start(zombie) == 2, row.zombie || ignore) << "zombie " << when;
            EFPSylvester fireworks;
            fireworks.Prepare();
            fireworks.mIgnoreDate = ignore;
            EXPECT_EQ(Start(fireworks) == 2, row.fireworks || ignore) << "fireworks " << when;
        }
}

// Every tree of the map waits hidden; a start shows the drawn number of them, each with all
// its fire objects burning under the event's number, and names the first.
TEST_F(SeasonsTest, TheTreesWaitHiddenAndADrawOfThemBurnsTogether) {
    std::vector<EGenericObject*> trees;
    // The odd capitals show that case does not matter, while the extra digit in the name below
    // shows that the whole name has to match.
    for (int i = 0; i < 5; ++i) trees.push_back(Object(100.0f * float(i + 1), u"christmasTREE", 2));
    EGenericObject* other = Object(900, u"Christmastree2", 1);
    EFPChristmastreeBurn event;
    event.mIgnoreDate = true;
    event.Prepare();
    ASSERT_EQ(event.mTrees.size(), 5u);
    for (EGenericObject* t : trees) {
        EXPECT_TRUE(t->mHidden);
        EXPECT_TRUE(t->mObjectFlags & EGenericObject::kFlagHidden);
    }
    EXPECT_FALSE(other->mHidden) << "only that name";

    std::set<int> counts;
    // Twenty seeds give the draw room to reach each allowed number, and seeding keeps the outcome
    // the same from run to run.
    for (unsigned seed = 1; seed <= 20; ++seed) {
        for (EGenericObject* t : trees) {
            for (EFireObject* f : t->mFireChildren) f->Extinguish();
            // Puts the tree back to its state after Prepare, both the flag and mHidden, because
            // the start before uncovered the drawn ones.
            t->AddFlags(EGenericObject::kFlagHidden);
            t->Hide();
        }
        // The same event object is started again without having been run to its end, so its
        // running state and number are reset by hand.
        event.mRunning = false;
        event.mSequenceNumber = -1;
        event.mMinBurnTrees = 2;
        event.mMaxBurnTrees = 4;
        os::srand(seed);
        VisVector_cl at;
        EGenericObject* focus = nullptr;
        ASSERT_EQ(Start(event, &at, &focus), 2) << seed;
        ASSERT_NE(focus, nullptr);
        EXPECT_TRUE(std::find(trees.begin(), trees.end(), focus) != trees.end());
        EXPECT_FLOAT_EQ(at.x, focus->mPosition.x);
        int burning = 0;
        for (EGenericObject* t : trees) {
            // A tree counts as drawn if anything on it burns; the loop further down then demands
            // that all its fire objects do.
            if (!Burns(t)) {
                EXPECT_TRUE(t->mHidden) << "an undrawn tree stays hidden";
                continue;
            }
            ++burning;
            EXPECT_FALSE(t->mHidden);
            EXPECT_FALSE(t->mObjectFlags & EGenericObject::kFlagHidden);
            for (EFireObject* f : t->mFireChildren) {
                EXPECT_TRUE(f->IsBurning()) << "every fire object of a drawn tree";
                // The tag ties each fire to the event that lit it.
                EXPECT_EQ(f->mIncidentTag, event.GetSequenceNumber());
            }
        }
        EXPECT_TRUE(Burns(focus));
        counts.insert(burning);
    }
    // With a range of 2 to 4, comparing the whole set shows that both ends can be drawn and that
    // nothing outside them is.
    EXPECT_EQ(counts, (std::set<int>{2, 3, 4}));
}

// A draw of more trees than stand intact, of none, or out of a range upside down starts
// nothing and lights nothing.
TEST_F(SeasonsTest, TooFewTreesOrNoRangeStartNothing) {
    // Two trees stand here. A draw of 3 is too many, and so is a draw of 2 once one of them burns.
    // The other rows ask for none, for a range from 2 down to 1, and for negative numbers.
    struct Row {
        int32_t min, max;
        bool burntTree;
    } rows[] = {{3, 3, false}, {2, 2, true}, {0, 0, false}, {2, 1, false}, {-3, -1, false}};
    EGenericObject* a = Object(100, u"Christmastree", 1);
    EGenericObject* b = Object(200, u"Christmastree", 1);
    for (const Row& row : rows) {
        for (EGenericObject* t : {a, b})
            for (EFireObject* f : t->mFireChildren) f->Extinguish();
        // Lit before Prepare, so one intact tree remains for a draw of two.
        if (row.burntTree) b->mFireChildren[0]->Ignite(false);
        EFPChristmastreeBurn event;
        event.mIgnoreDate = true;
        event.Prepare();
        event.mMinBurnTrees = row.min;
        event.mMaxBurnTrees = row.max;
        EXPECT_EQ(Start(event), 0) << row.min << ".." << row.max;
        EXPECT_FALSE(event.IsRunning());
        // Only the first tree is checked, as the second may burn because the row set it alight.
        EXPECT_FALSE(Burns(a)) << row.min << ".." << row.max;
    }
}

// The fire watch ends the event; the first end unlocks achievement 34 with its pop-up, a
// second run's end shows nothing more.
TEST_F(SeasonsTest, TheTreesEndWithTheirFiresAndUnlockTheirAchievementOnce) {
    EGenericObject* tree = Object(100, u"Christmastree", 1);
    EFPChristmastreeBurn event;
    event.mIgnoreDate = true;
    event.Prepare();
    // The same event runs twice. The first run ends with the fire put out, so the tree is intact
    // again for the second draw.
    for (int run = 0; run < 2; ++run) {
        ASSERT_EQ(Start(event), 2) << run;
        // Forces a fresh count, so the update sees the fire just lit and not a tally from before
        // the start.
        freeplay.MarkFireTallyStale();
        event.Update();
        EXPECT_TRUE(event.IsRunning()) << "the tree burns";
        // Before the fire goes out the pop-up has shown 0 times in the first run and once in the
        // second, left over from the first.
        EXPECT_EQ(freeplayDisplay.Count("achievement 34"), run);
        // The tree has a single fire object, so this puts out the last fire of the event.
        tree->mFireChildren[0]->Extinguish();
        // The tally of the fires is counted anew now and then in a game.
        freeplay.MarkFireTallyStale();
        event.Update();
        EXPECT_FALSE(event.IsRunning());
        EXPECT_TRUE(GetAchievements()->IsAchieved(34));
        EXPECT_EQ(freeplayDisplay.Count("achievement 34"), 1) << run;
    }
}

// The zombie comes out of one of the hidden "zombie..." persons and the event is won once no
// person of it is left; without templates nothing starts.
TEST_F(SeasonsTest, TheZombieComesFromAHiddenTemplateAndIsWonWhenGone) {
    // Nothing has been placed yet, so the template list stays empty and Start gives 0 although the
    // date is ignored.
    EFPZombie none;
    none.mIgnoreDate = true;
    none.Prepare();
    EXPECT_EQ(Start(none), 0) << "no template";

    // Both names begin with "zombie" whatever the case or ending. The third person's name does
    // not, so it must stay visible and out of the list.
    EPerson* first = Person(100, u"ZombieA");
    EPerson* second = Person(200, u"zombie_b");
    EPerson* walker = Person(300, u"walker");
    EFPZombie event;
    event.mIgnoreDate = true;
    event.Prepare();
    EXPECT_EQ(event.mTemplates.size(), 2u);
    EXPECT_TRUE(first->mHidden && second->mHidden);
    EXPECT_TRUE(second->mObjectFlags & EGenericObject::kFlagHidden);
    EXPECT_FALSE(walker->mHidden);
    VisVector_cl at;
    EGenericObject* focus = nullptr;
    ASSERT_EQ(Start(event, &at, &focus), 2);
    auto* zombie = Actor::AsPerson(focus);
    ASSERT_NE(zombie, nullptr);
    EXPECT_TRUE(zombie != first && zombie != second) << "a new person";
    // Either prototype is accepted, as the test does not fix which template is used.
    EXPECT_TRUE(zombie->mPrototype == first->mPrototype || zombie->mPrototype == second->mPrototype);
    ASSERT_NE(zombie->GetRole(), nullptr);
    EXPECT_TRUE(zombie->GetRole()->IsZombie());
    EXPECT_EQ(zombie->mSavedInts[0], event.GetSequenceNumber());
    EXPECT_FLOAT_EQ(at.x, zombie->mPosition.x);
    event.Update();
    EXPECT_TRUE(event.IsRunning());
    // Both templates remain in the scene, so the win shows that only persons belonging to the
    // event are counted.
    scene->RemoveActor(zombie);
    event.Update();
    EXPECT_FALSE(event.IsRunning());
    EXPECT_EQ(CountFinished(true), 1);
}

// The fireworks play their looping sound at the first "firework..." area for Duration
// seconds, then stop it and win; a fireworks event that goes while it plays stops it too.
TEST_F(SeasonsTest, TheFireworksPlayTheirSoundForTheirDurationAndStopIt) {
    std::vector<ESoundPlayer::Request> requests;
    // Records each request in order. The whole test should give four: play and stop for the full
    // run, then play and stop for the run that is cut off.
    ESoundPlayer::SetRequestObserver([&](const ESoundPlayer::Request& r) { requests.push_back(r); });
    auto* area = new EVirtualObject();
    area->mID = nextId++;
    area->SetName(BLWString(u"Fireworks_place"));
    // The centre of this box is (700, 800), and those are the coordinates expected below after
    // Prepare and Start.
    area->mBoxMin = VisVector_cl(600, 700, 0, 1);
    area->mBoxMax = VisVector_cl(800, 900, 10, 1);
    scene->AddActor(area, false);
    // Two of these three names begin with "firework", so the list holds two entries. The area
    // matches as well but supplies the position and is not counted in the list.
    Object(500, u"FIREWORK_1", 0);
    Object(600, u"fireworks2", 0);
    Object(650, u"rocket", 0);
    {
        EFPSylvester event;
        event.mIgnoreDate = true;
        event.mDuration = 2.0f;
        event.Prepare();
        EXPECT_EQ(event.mFireworks.size(), 2u);
        EXPECT_FLOAT_EQ(event.mFireworksPosition.x, 700.0f);
        VisVector_cl at;
        ASSERT_EQ(Start(event, &at), 2);
        EXPECT_FLOAT_EQ(at.y, 800.0f);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(BLWString(requests[0].file), BLWString(u"mod:Audio/FX/misc/fireworks01.wav"));
        EXPECT_TRUE(requests[0].loop);
        EXPECT_STREQ(requests[0].operation, "PlaySample2d");
        // Kept aside because the event sets its own handle to -1 when it stops the sound.
        const int32_t handle = event.mSoundHandle;
        EXPECT_GE(handle, 0);
        int steps = 0;
        // The bound of 10000 steps ends the loop even if the event never finishes; the expectation
        // after it then fails.
        while (event.IsRunning() && steps < 10000) {
            event.Update();
            ++steps;
        }
        EXPECT_FALSE(event.IsRunning());
        // Steps times the tick length gives the time played, which may differ from the 2 seconds
        // by up to two ticks.
        EXPECT_NEAR(float(steps) * EAction::GetTickLength(), 2.0f, 2.0f * EAction::GetTickLength());
        EXPECT_EQ(CountFinished(true), 1);
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_STREQ(requests[1].operation, "StopSample");
        EXPECT_EQ(requests[1].handle, handle);
        EXPECT_EQ(event.mSoundHandle, -1);

        // Started again and left running on purpose: the block ends here, and the event's
        // destruction must send the fourth request.
        ASSERT_EQ(Start(event), 2);
        EXPECT_EQ(requests.size(), 3u);
    }
    ASSERT_EQ(requests.size(), 4u) << "the event that went stopped its sound";
    EXPECT_STREQ(requests[3].operation, "StopSample");
    EXPECT_EQ(requests[3].handle, requests[2].handle);
}

// The three saved forms read back whole; identifiers the scene no longer holds are dropped
// from the zombie's and the fireworks' lists; a fireworks sound that played is played anew;
// a form cut short or a list longer than the rest is refused and changes nothing.
TEST_F(SeasonsTest, TheSavedFormsRoundTripAndRefuseWhatIsCutOrTooLong) {
    // Declared before the events, so it is destroyed after them and can still take a stop request
    // that an event sends as it goes.
    std::vector<ESoundPlayer::Request> requests;
    ESoundPlayer::SetRequestObserver([&](const ESoundPlayer::Request& r) { requests.push_back(r); });
    const int32_t person = Person(100, u"zombie")->GetID();
    const int32_t firework = Object(200, u"firework", 0)->GetID();

    EFPChristmastreeBurn trees;
    // None of these identifiers belongs to an actor placed here, yet the tree list has to come
    // back unchanged.
    trees.mTrees = {7, 8, 9};
    trees.mIgnoreDate = true;
    trees.mMinBurnTrees = 3;
    trees.mMaxBurnTrees = 5;
    EFPZombie zombie;
    zombie.mIgnoreDate = true;
    // One identifier is in the scene and 4444 is not, so a single entry survives the load. The
    // fireworks list below has its missing one in front, so dropping must work in either position.
    zombie.mTemplates = {person, 4444};
    EFPSylvester fireworks;
    fireworks.mIgnoreDate = true;
    fireworks.mDuration = 42.5f;
    fireworks.mFireworks = {5555, firework};
    // Any handle that is not -1 marks the sound as playing when saved. The number 17 itself is not
    // expected back, since loading starts a new sound with its own handle.
    fireworks.mSoundHandle = 17;
    fireworks.mFireworksPosition = VisVector_cl(1, 2, 3, 4);

    // Pairs a filled event with a way to make an empty one of the same class, so each shortened
    // form is read into a fresh object.
    struct Form {
        EFPEvent* written;
        std::function<std::unique_ptr<EFPEvent>()> make;
    };
    const Form forms[] = {
        {&trees, [] { return std::make_unique<EFPChristmastreeBurn>(); }},
        {&zombie, [] { return std::make_unique<EFPZombie>(); }},
        {&fireworks, [] { return std::make_unique<EFPSylvester>(); }},
    };
    std::vector<std::unique_ptr<EFPEvent>> read;
    for (const Form& form : forms) {
        const std::vector<uint8_t> body = SaveWith([&](EArchive& a) { return form.written->SerializeTo(a); });
        read.push_back(form.make());
        ASSERT_TRUE(LoadWith(body, [&](EArchive& a) { return read.back()->SerializeFrom(a); }))
            << form.written->GetClassName().ToNarrow().GetText();
        // The qualified call bypasses the virtual one and writes only the base class's part, so
        // its size is the offset at which the event's own fields begin.
        const size_t base =
            SaveWith([&](EArchive& a) { return form.written->EFPEvent::SerializeTo(a); }).size();
        // Tries each length from no own fields at all up to one byte short of the whole, and each
        // must be refused.
        for (size_t cut = base; cut < body.size(); ++cut) {
            auto untouched = form.make();
            const std::vector<uint8_t> shorter(body.begin(), body.begin() + std::ptrdiff_t(cut));
            EXPECT_FALSE(LoadWith(shorter, [&](EArchive& a) { return untouched->SerializeFrom(a); })) << cut;
        }
    }
    // The casts are unchecked and rely on the order of the forms above: trees, zombie, fireworks.
    const auto* t = static_cast<EFPChristmastreeBurn*>(read[0].get());
    EXPECT_EQ(t->mTrees, trees.mTrees);
    EXPECT_TRUE(t->mIgnoreDate);
    EXPECT_EQ(t->mMinBurnTrees, 3);
    EXPECT_EQ(t->mMaxBurnTrees, 5);
    const auto* z = static_cast<EFPZombie*>(read[1].get());
    EXPECT_TRUE(z->mIgnoreDate);
    EXPECT_EQ(z->mTemplates, std::vector<int32_t>{person});
    const auto* f = static_cast<EFPSylvester*>(read[2].get());
    EXPECT_TRUE(f->mIgnoreDate);
    EXPECT_FLOAT_EQ(f->mDuration, 42.5f);
    EXPECT_EQ(f->mFireworks, std::vector<int32_t>{firework});
    EXPECT_FLOAT_EQ(f->mFireworksPosition.z, 3.0f);
    EXPECT_FLOAT_EQ(f->mFireworksPosition.w, 4.0f);
    ASSERT_FALSE(requests.empty());
    // The shortened fireworks forms were read after the whole one, so finding its play request
    // still last shows that the refused loads neither started nor stopped a sound.
    EXPECT_STREQ(requests.back().operation, "PlaySample2d");
    EXPECT_TRUE(requests.back().loop);
    EXPECT_EQ(f->mSoundHandle, requests.back().handle) << "the new sound's handle";

    // The tree list's count beyond what remains.
    std::vector<uint8_t> body = SaveWith([&](EArchive& a) { return trees.SerializeTo(a); });
    const size_t base = SaveWith([&](EArchive& a) { return trees.EFPEvent::SerializeTo(a); }).size();
    // Sets the top byte of the count, read as little-endian: 3 becomes 0x10000003, or 268435459
    // entries, far more than the bytes that follow.
    body[base + 3] = 0x10;
    EFPChristmastreeBurn untouched;
    EXPECT_FALSE(LoadWith(body, [&](EArchive& a) { return untouched.SerializeFrom(a); }));
    EXPECT_TRUE(untouched.mTrees.empty());
    // Still the default of 1 and not the stored 5, so the refused load left the event as it was.
    EXPECT_EQ(untouched.mMaxBurnTrees, 1);
}

} // namespace
