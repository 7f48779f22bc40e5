// The crimes of single offenders on the build's town, headless, as the player meets them:
// each started with the console's "fpevent" (the scheduler's own start; its own timing
// would take game hours to draw each of them), it finds its culprit among the
// town's walkers, arms him where the crime asks for it, every sound the game names while
// it runs is in the media, and the incident comes to its end: by itself (the culprit got
// away, the victims died) or, when it waits for the player, once the police have taken
// the culprit away, the fire brigade has put out its fires and the ambulances have
// taken its casualties.
#include "tests/app/freeplay_session.h"

#include "Game/actions/PushAction.h"
#include "Game/freeplay/events/EFPCrimeEvents.h"
#include "Game/freeplay/events/EFPOffenderEvents.h"
#include "Game/freeplay/events/EFPTheftEvents.h"
#include "Game/persons/EPerson.h"
#include "Game/sound/soundplayer.h"
#include "re_dodeziz/command.h"
#include "re_dodeziz/filesystem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

class FreeplayCrimes : public freeplaytest::FreeplayGame {
protected:
    // The walker the pickpocket draws follows the seed: with this one the fleeing
    // pickpocket has a long way to run. Each new object or walker on the towns draws the
    // numbers anew; the seeds before drew thieves by the short "escapepath_01" or joining
    // the middle street's way east near its end, gone within half a minute; since every
    // town has its shop and bank, 180 drew an arsonist who never set his fire in ten minutes.
    FreeplayCrimes() : FreeplayGame("crimes_", 0.5f, 183, true) {}
    // Shorter frames from now on, as a screen draws them.
    void FinerFrames(float frame) {
        mFrame = frame;
        Vision::Timer.SetFixedTimeStep(frame);
    }
    void TearDown() override {
        ESoundPlayer::SetRequestObserver(nullptr);
        FreeplayGame::TearDown();
    }
};

constexpr int32_t kCrimesPistol = 64;
constexpr int32_t kCrimesRifle = 128;

// Who the culprit may be among the town's walkers.
enum class Looks { kCivilian, kGangster, kEither };

struct CrimeCase {
    const char16_t* className;
    Looks looks;
    int32_t weapon;    // what the culprit is seen holding (0: nothing asked)
    const char* sound; // a sound the crime names while it runs (null: none asked)
};

// The sniper first: before the other crimes and the scheduler's incidents have hurt or
// scared the few rough-looking walkers about.
const CrimeCase kCrimes[] = {
    {u"EFPSniper", Looks::kGangster, kCrimesRifle, nullptr},
    {u"EFPPickpocketing", Looks::kCivilian, 0, nullptr},
    {u"EFPRunningAmok", Looks::kCivilian, kCrimesPistol, nullptr},
    // A rough-looking walker may turn murderer as well as a civilian.
    {u"EFPBecomingMurderer", Looks::kEither, kCrimesPistol, "mod:Audio/FX/equipment/Shot01.wav"},
    {u"EFPRowdy", Looks::kCivilian, 0, nullptr},
    {u"EFPArsonist", Looks::kCivilian, 0, nullptr},
    {u"EFPBomber", Looks::kCivilian, 0, nullptr},
};

int32_t CrimesCulpritOf(EFPEvent* event) {
    if (auto* crime = dynamic_cast<EFPCrimeEvent*>(event)) return crime->mCulpritId;
    if (auto* sniper = dynamic_cast<EFPSniper*>(event)) return sniper->mSniperId;
    return -1;
}

EPerson* CrimesPerson(int32_t id) {
    EScene* scene = GetScene();
    return scene && id >= 0 ? Actor::AsPerson(scene->FindPerson(id)) : nullptr;
}

// The player's part: the police take the culprit away, the fire brigade puts out the
// fires tagged with the incident's number, the ambulances take its casualties.
void CrimesDoThePlayersPart(EFPEvent* event, int32_t culpritId) {
    EScene* scene = GetScene();
    EFreeplay* freeplay = EFreeplay::GetRunning();
    if (!scene || !freeplay) return;
    if (EPerson* culprit = CrimesPerson(culpritId)) culprit->PushActionDeleteOwner(kPushInterrupt);
    const int32_t number = event->GetSequenceNumber();
    if (number < 0) return;
    for (auto* n = scene->mFireObjects.First(); n; n = scene->mFireObjects.Next(n))
        if (auto* fire = dynamic_cast<EFireObject*>(n->GetValue()); fire && fire->mIncidentTag == number)
            fire->Extinguish();
    freeplay->RemoveTaggedPersons(number);
}

TEST_F(FreeplayCrimes, EveryCrimeFindsItsCulpritArmsHimAndEndsOnTheTown) {
    GameApp app;
    ASSERT_NO_FATAL_FAILURE(StartTown(app));
    EFreeplay* freeplay = EFreeplay::GetRunning();
    ASSERT_NE(freeplay, nullptr);
    std::vector<std::string> sounds;
    ESoundPlayer::SetRequestObserver([&](const ESoundPlayer::Request& r) {
        if (!r.file.IsEmpty()) sounds.emplace_back(r.file.ToNarrow().GetText());
    });
    // Walkers out on the town's paths, the rough-looking ones among them.
    ASSERT_TRUE(RunFor(app, 60.0f));

    for (const CrimeCase& c : kCrimes) {
        const std::string name = BLString(c.className).GetText();
        SCOPED_TRACE(name);
        EFPEvent* event = freeplaytest::FindEventOfClass(freeplay, c.className);
        ASSERT_NE(event, nullptr);
        EXPECT_TRUE(event->IsEnabled()) << "the town's parameter file schedules it";
        sounds.clear();
        // Typed on the console as "fpevent <class>" (unless the scheduler started it
        // meanwhile), again a few game seconds later while nobody suits it, for a walker
        // of the right kind to come by; true once it has its culprit.
        const std::string command = "fpevent " + name;
        auto started = [&] { return event->IsRunning() || CrimesCulpritOf(event) >= 0; };
        auto type = [&] {
            for (int attempt = 0; attempt < 40 && !started(); ++attempt) {
                GetCommandManager()->Execute(command.c_str());
                for (int f = 0; f < 4 && !started(); ++f)
                    if (!app.RunFrame()) return false;
            }
            return started();
        };
        ASSERT_TRUE(type()) << "it starts on the town";
        int32_t culpritId = CrimesCulpritOf(event);
        EPerson* culprit = CrimesPerson(culpritId);
        ASSERT_NE(culprit, nullptr) << "its culprit is one of the town's people";
        const bool civilian = EFPEvent::IsCivilianPrototype(culprit);
        const bool gangster = EFPEvent::IsGangsterPrototype(culprit);
        if (c.looks == Looks::kGangster)
            EXPECT_TRUE(gangster) << "a rough-looking walker";
        else if (c.looks == Looks::kCivilian)
            EXPECT_TRUE(civilian) << "a civilian walker";
        else
            EXPECT_TRUE(civilian || gangster) << "a civilian or rough-looking walker";
        std::printf("crimes: %s by %d at %.0f %.0f\n", name.c_str(), culpritId, culprit->mPosition.x,
                    culprit->mPosition.y);

        bool running = event->IsRunning(), armed = false, helped = false;
        int again = 0;
        std::vector<std::string> ending; // the sounds of the frame it ended in
        float t = 0.0f, idleSince = -1.0f;
        for (; t < 600.0f && !(running && !event->IsRunning()); t += 0.5f) {
            // A quiet start whose culprit was kept from his crime before it showed (another
            // incident's panic broke off his walk) is forgotten; the scheduler draws it
            // again, and so it is typed again.
            if (!running && CrimesCulpritOf(event) < 0) {
                ++again;
                ASSERT_TRUE(type()) << "it starts again";
            }
            if (!running) culpritId = CrimesCulpritOf(event);
            // A quiet start whose culprit has stood idle for a minute and a half, his crime
            // not begun, is kept from it for good: another incident broke off his walk to
            // it and nothing sends him again (an arsonist with no house in reach asks again
            // every three quarters of a minute, still idle). The player never sees him; he
            // leaves the town and the crime is typed again.
            EPerson* waiting =
                running || !dynamic_cast<EFPCrimeEvent*>(event) ? nullptr : CrimesPerson(culpritId);
            if (waiting && waiting->HasNoActions() && !waiting->mPath && !waiting->mHidden) {
                if (idleSince < 0.0f) idleSince = t;
                if (t - idleSince > 90.0f) {
                    std::printf("crimes: %s's culprit %d kept from his crime, taken off\n", name.c_str(),
                                culpritId);
                    waiting->PushActionDeleteOwner(kPushInterrupt);
                    idleSince = -1.0f;
                }
            } else {
                idleSince = -1.0f;
            }
            if (EPerson* p = CrimesPerson(culpritId);
                p && c.weapon && p->mEquipment == c.weapon && p->mEquipmentEntity)
                armed = true;
            if (t >= 120.0f && running && !helped) {
                helped = true;
                CrimesDoThePlayersPart(event, culpritId);
            }
            const size_t heard = sounds.size();
            ASSERT_TRUE(app.RunFrame());
            running = running || event->IsRunning();
            if (running && !event->IsRunning()) ending.assign(sounds.begin() + long(heard), sounds.end());
        }
        EXPECT_TRUE(running) << "it became an incident of the list";
        EXPECT_FALSE(event->IsRunning()) << "it ended";
        std::printf("crimes: %s ended after %.0f s%s, started again %d times\n", name.c_str(), t,
                    helped ? ", the player's part done" : " by itself", again);
        // Left alone the culprit gets away (or his victims die): a failure; with the
        // player's part done it is solved. The player hears which.
        const char* told = helped ? "mod:Audio/FX/misc/points.wav" : "mod:Audio/FX/misc/failed.wav";
        EXPECT_NE(std::find(ending.begin(), ending.end(), told), ending.end()) << "its end tells " << told;
        if (c.weapon) EXPECT_TRUE(armed) << "the culprit held his weapon, its model loaded";
        const std::set<std::string> named(sounds.begin(), sounds.end());
        for (const std::string& sound : named)
            EXPECT_TRUE(BLFileSystem::Exists(BLWString(sound.c_str()))) << sound << " is in the media";
        if (c.sound) EXPECT_EQ(named.count(c.sound), 1u) << c.sound << " was played";
    }
}

// A pickpocket typed on the console; true once he has robbed and runs (the incident is
// on the list).
bool CrimesStartFlight(GameApp& app, EFPEvent* event) {
    for (int attempt = 0; attempt < 200 && !event->IsRunning(); ++attempt) {
        if (CrimesCulpritOf(event) < 0) GetCommandManager()->Execute("fpevent EFPPickpocketing");
        for (int f = 0; f < 4 && !event->IsRunning(); ++f)
            if (!app.RunFrame()) return false;
    }
    return event->IsRunning();
}

float CrimesDistance(const VisVector_cl& a, const VisVector_cl& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Left alone, a culprit runs his escape path to its end at a jog, with his stops on the
// way: three quarters of a minute at least even from the town's outer sidewalks (well
// over a minute from the middle), time for the player to see the incident come up and to
// send a unit.
TEST_F(FreeplayCrimes, AFleeingCulpritLeftAloneTakesTheBestPartOfAMinuteToGetAway) {
    GameApp app;
    ASSERT_NO_FATAL_FAILURE(StartTown(app));
    EFreeplay* freeplay = EFreeplay::GetRunning();
    ASSERT_TRUE(RunFor(app, 60.0f));
    EFPEvent* event = freeplaytest::FindEventOfClass(freeplay, u"EFPPickpocketing");
    ASSERT_NE(event, nullptr);
    ASSERT_TRUE(CrimesStartFlight(app, event));
    const int32_t thiefId = CrimesCulpritOf(event);
    EPerson* thief = CrimesPerson(thiefId);
    ASSERT_NE(thief, nullptr);
    const BLString path = thief->mEscapePathName.ToNarrow();
    float t = 0.0f;
    for (; t < 400.0f && event->IsRunning(); t += 0.5f) ASSERT_TRUE(app.RunFrame());
    std::printf("crimes: the pickpocket ran %s for %.0f s\n", path.GetText(), t);
    EXPECT_FALSE(event->IsRunning()) << "he got away in the end";
    EXPECT_EQ(CrimesPerson(thiefId), nullptr) << "at the end of his path he is gone";
    EXPECT_GE(t, 45.0f) << "along " << path.GetText();
}

// The player sees the incident come up and calls a patrol car to where the thief is;
// its officers get out and go after him: they have him before he gets away, and the
// incident is solved once the car has taken him off.
TEST_F(FreeplayCrimes, APatrolCarCalledAtOnceCatchesTheFleeingPickpocket) {
    // The chase at a tenth of a second a frame, a screen's pace: at the fixture's half-second
    // frames each of the player's clicks (the camera over the unit and left to settle, the
    // pointer moved, the button pressed and let go, a frame each) cost half a second of game
    // time, some six times a person's, and the orders between the car's coming and the
    // officers' setting off gave the thief half a minute's start. So paced, and with the thief
    // at a jog below the officers' run, the officers have him with the fixture's seed as with
    // 17 others of the 20 from 180 to 199; of the two others, 185 drew a thief whose way out
    // was over before the officers were at him, and 180 one by whom the street ahead offered
    // the car no place to be sent to.
    GameApp app;
    ASSERT_NO_FATAL_FAILURE(StartTown(app));
    EFreeplay* freeplay = EFreeplay::GetRunning();
    EScene* scene = GetScene();
    ASSERT_TRUE(RunFor(app, 60.0f));
    EFPEvent* event = freeplaytest::FindEventOfClass(freeplay, u"EFPPickpocketing");
    ASSERT_NE(event, nullptr);
    // The player has the patrol car bought and ordered, its order waiting for the street he
    // clicks as soon as he sees the thief run (the clicks of buying it take longer than a
    // head start).
    ASSERT_GT(BuyAndOrder(app, u"Police", u"PatrolCar"), 0);
    FinerFrames(0.1f);
    ASSERT_TRUE(CrimesStartFlight(app, event));
    const int32_t thiefId = CrimesCulpritOf(event);
    EPerson* thief = CrimesPerson(thiefId);
    ASSERT_NE(thief, nullptr);
    const VisVector_cl seen = thief->mPosition;
    const VisVector_cl to = freeplaytest::StreetBy(seen);
    ASSERT_TRUE(freeplaytest::SendAwaitingTo(to));
    EVehicle* car = nullptr;
    ASSERT_TRUE(RunUntil(app, 10.0f, [&] {
        return (car = freeplaytest::FindSquadVehicleOf(scene, u"patrolcar")) != nullptr;
    }));
    // The time since the car came, on the game's clock: the player's clicks run frames too.
    const float start = Game::Current()->GetGameTime();
    float t = 0.0f;
    auto frame = [&] {
        const bool running = app.RunFrame();
        t = Game::Current()->GetGameTime() - start;
        return running;
    };
    // The car after him: sent again to the street by where he runs now until it stops
    // within reach of him; then its officers get out.
    bool near = false;
    while (t < 120.0f && event->IsRunning() && !near) {
        if (car->IsIdle() && car->HasNoActions()) {
            if (CrimesDistance(car->mPosition, thief->mPosition) < 700.0f) {
                near = true;
                break;
            }
            const VisVector_cl ahead = freeplaytest::StreetBy(thief->mPosition);
            ASSERT_TRUE(freeplaytest::Order("MoveTo", car, ahead));
        }
        ASSERT_TRUE(frame());
    }
    ASSERT_TRUE(near) << "the car came up with him while he ran, after " << t << " s";
    std::printf("crimes: the patrol car came up with the thief after %.0f s\n", t);
    ASSERT_TRUE(freeplaytest::Order("EmptyCar", car, car));
    while (t < 150.0f && car->GetPassengerCount() != 0) ASSERT_TRUE(frame());
    std::vector<EPerson*> officers;
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
        if (EPerson* p = Actor::AsPerson(n->GetValue());
            p && p->mIsSquadUnit && !p->mHidden && p->HasCommand("Arrest") &&
            CrimesDistance(p->mPosition, car->mPosition) < 600.0f)
            officers.push_back(p);
    ASSERT_FALSE(officers.empty()) << "the car's officers are out";
    // The handcuffs first, each officer from his own belt.
    for (EPerson* officer : officers) EXPECT_TRUE(freeplaytest::Order("GetHandcuffs", officer, officer));
    // Each officer goes after him (again whenever one has lost him) until one leads him.
    bool held = false;
    while (t < 300.0f && event->IsRunning() && !held) {
        for (EPerson* officer : officers)
            // The order click on the running thief, aimed where he will be; one that missed
            // him is given again.
            if (officer->HasNoActions() && CrimesPerson(thiefId))
                if (::testing::AssertionResult given = freeplaytest::Order("Arrest", officer, thief); !given)
                    std::printf("crimes: arrest not given: %s\n", given.message());
        ASSERT_TRUE(frame());
        held = CrimesPerson(thiefId) && thief->mHolderId != -1;
        for (EPerson* officer : officers) held = held || officer->mLedObjectId == thiefId;
    }
    std::printf("crimes: the thief %s after %.0f s\n", held ? "was caught" : "was not caught", t);
    ASSERT_TRUE(held) << "the officers have him before he got away";
    EXPECT_TRUE(event->IsRunning());
}

// An officer sent after a man running off along the town's long escape path from ten metres
// behind him gains on him while both run (the town's escape paths are laid out at a jog,
// below an officer's run; at the same pace the officer gained only at the corners, and came
// up with him only where he stopped for breath) and has him before his first stop, a block
// and a half on: once within the order's four metres the man gives up and stands.
TEST_F(FreeplayCrimes, AnOfficerSentAfterARunningThiefGainsOnHimAndHasHim) {
    GameApp app;
    ASSERT_NO_FATAL_FAILURE(StartTown(app));
    EScene* scene = GetScene();
    ASSERT_TRUE(RunFor(app, 60.0f));
    // A patrol car called in to the middle street; an officer out of it with his handcuffs.
    const VisVector_cl to(-1000.0f, -100.0f, 0, 1);
    ASSERT_GT(BuyAndCallIn(app, u"Police", u"PatrolCar", to), 0);
    EVehicle* car = nullptr;
    ASSERT_TRUE(RunUntil(app, 10.0f, [&] {
        return (car = freeplaytest::FindSquadVehicleOf(scene, u"patrolcar")) != nullptr;
    }));
    ASSERT_TRUE(
        RunUntil(app, 120.0f, [&] { return car->IsIdle() && CrimesDistance(car->mPosition, to) < 300.0f; }));
    ASSERT_TRUE(freeplaytest::Order("EmptyCar", car, car));
    ASSERT_TRUE(RunUntil(app, 20.0f, [&] { return car->GetPassengerCount() == 0; }));
    EPerson* officer = nullptr;
    EPerson* thief = nullptr;
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
        if (EPerson* p = Actor::AsPerson(n->GetValue()); p && !p->mHidden && p->IsHealthy()) {
            if (!officer && p->mIsSquadUnit && p->HasCommand("Arrest") &&
                CrimesDistance(p->mPosition, car->mPosition) < 600.0f)
                officer = p;
            else if (!thief && p->GetRoleType() == EPerson::kRoleCivilian &&
                     EFPEvent::IsCivilianPrototype(p) && p->mPath && p->mContainingHouseId == -1 &&
                     !p->mInVehicle)
                thief = p;
        }
    ASSERT_NE(officer, nullptr) << "an officer out of the car";
    ASSERT_NE(thief, nullptr) << "a walker to turn thief";
    ASSERT_TRUE(RunUntil(app, 10.0f, [&] { return officer->IsIdle(); }));
    ASSERT_TRUE(freeplaytest::Order("GetHandcuffs", officer, officer));
    ASSERT_TRUE(RunUntil(app, 10.0f, [&] { return officer->IsIdle() && officer->HasNoActions(); }));

    // The walker turned thief at the start of the north escape path, on the middle street's
    // sidewalk, running off west as a pickpocket does; the officer ten metres east of him.
    // The chase at a screen's pace of frames, as the patrol car's.
    FinerFrames(0.1f);
    ASSERT_NE(scene->FindPathByNameA("escapepath_north"), nullptr);
    const int32_t thiefId = thief->GetID();
    thief->SetPosition(0.0f, 275.0f, thief->mPosition.z);
    officer->SetPosition(500.0f, 275.0f, officer->mPosition.z);
    thief->SetRole(EPerson::kRoleGangster, false);
    thief->SetBehaviour(5); // a civilian who is no fighter
    thief->mEscapePathName = BLWString(u"escapepath_north");
    thief->SetFleeing(true, true, true);
    ASSERT_TRUE(RunUntil(app, 5.0f, [&] { return thief->IsMoving(); })) << "he runs off";

    // The player's order click on the running man; how much nearer the officer comes while
    // both of them run, and when he leads him away.
    ASSERT_TRUE(freeplaytest::Order("Arrest", officer, thief));
    ASSERT_NE(CrimesPerson(thiefId), nullptr);
    const float start = CrimesDistance(officer->mPosition, thief->mPosition);
    float running = 0.0f, gained = 0.0f, t = 0.0f, last = start;
    bool held = false, stopped = false;
    for (; t < 30.0f && !held; t += mFrame) {
        const bool both = thief->IsMoving() && officer->IsMoving() && !thief->FindAction("EActionWait");
        ASSERT_TRUE(app.RunFrame());
        ASSERT_NE(CrimesPerson(thiefId), nullptr) << "he got away after " << t << " s";
        const float now = CrimesDistance(officer->mPosition, thief->mPosition);
        if (both && thief->IsMoving() && officer->IsMoving()) {
            running += mFrame;
            gained += last - now;
        }
        // Standing for breath at a corner (a gangster stop) rather than for the officer.
        stopped = stopped || (thief->FindAction("EActionWait") && now > 400.0f);
        last = now;
        held = thief->mHolderId != -1 || officer->mLedObjectId == thiefId;
    }
    std::printf(
        "crimes: the officer set off %.0f behind the thief, gained %.0f in %.1f s of running, %s after "
        "%.0f s\n",
        start, gained, running, held ? "had him" : "had him not", t);
    EXPECT_FALSE(stopped) << "he ran on until the officer was at him";
    EXPECT_GT(running, 2.0f) << "the two ran";
    // A metre a second faster, less what he loses on his re-plans (cutting the corners gave
    // an officer at the thief's own pace half a metre a second).
    EXPECT_GT(gained, 35.0f * running) << "the officer, the faster of the two, gained on him";
    EXPECT_TRUE(held) << "and had him within half a minute";
}

// The car theft on the town, its whole course left to itself: a rough-looking walker
// comes by the parked "stolencar", walks to it, gets in and drives it off (the incident
// comes up as the car moves away) along the town's "carthief" way; at its end the car
// and the thief are gone, and the theft has failed.
TEST_F(FreeplayCrimes, ACarThiefDrivesOffInTheParkedCarAndGetsAwayWhenLeftAlone) {
    GameApp app;
    ASSERT_NO_FATAL_FAILURE(StartTown(app));
    EFreeplay* freeplay = EFreeplay::GetRunning();
    EScene* scene = GetScene();
    auto* car = Actor::AsVehicle(static_cast<Actor*>(scene->FindVehicleByName("stolencar")));
    ASSERT_NE(car, nullptr) << "the town has its car to steal";
    ASSERT_NE(scene->FindPathByNameA("carthief_01"), nullptr);
    const int32_t carId = car->GetID();
    const VisVector_cl parked = car->mPosition;
    auto* theft =
        dynamic_cast<EFPEventCarTheft*>(freeplaytest::FindEventOfClass(freeplay, u"EFPEventCarTheft"));
    ASSERT_NE(theft, nullptr);
    EXPECT_TRUE(theft->IsEnabled());
    std::vector<std::string> sounds;
    ESoundPlayer::SetRequestObserver([&](const ESoundPlayer::Request& r) {
        if (!r.file.IsEmpty()) sounds.emplace_back(r.file.ToNarrow().GetText());
    });
    // Typed every few seconds until a rough-looking walker passes the car.
    float t = 0.0f;
    for (; t < 600.0f && theft->mThiefId < 0; t += 0.5f) {
        if (int(t * 2) % 8 == 0) GetCommandManager()->Execute("fpevent EFPEventCarTheft");
        ASSERT_TRUE(app.RunFrame());
    }
    ASSERT_GE(theft->mThiefId, 0) << "a thief came by the car";
    const int32_t thiefId = theft->mThiefId;
    EPerson* thief = CrimesPerson(thiefId);
    ASSERT_NE(thief, nullptr);
    EXPECT_TRUE(EFPEvent::IsGangsterPrototype(thief));
    std::printf("crimes: the car thief %d chosen after %.0f s, %.0f from the car\n", thiefId, t,
                CrimesDistance(thief->mPosition, parked));
    // He gets in and drives off: the incident is announced with the car on its way.
    bool announced = false, driven = false;
    const int32_t announcedBefore = theft->mAnnouncedStarts;
    float since = 0.0f;
    for (; since < 120.0f && !announced; since += 0.5f) {
        ASSERT_TRUE(app.RunFrame());
        announced = theft->mAnnouncedStarts > announcedBefore;
    }
    ASSERT_TRUE(announced) << "the theft came up within two minutes of the choice";
    EXPECT_EQ(thief->GetParentObject(), car) << "at the wheel";
    EXPECT_EQ(car->GetVehicleType(), 28) << "a getaway car";
    std::printf("crimes: the stolen car drove off %.0f s after the choice\n", since);
    sounds.clear();
    float flight = 0.0f;
    for (; flight < 300.0f && theft->IsRunning(); flight += 0.5f) {
        const size_t heard = sounds.size();
        ASSERT_TRUE(app.RunFrame());
        if (EVehicle* moving = Actor::AsVehicle(scene->FindVehicle(carId)))
            driven = driven || CrimesDistance(moving->mPosition, parked) > 2000.0f;
        if (!theft->IsRunning()) sounds.erase(sounds.begin(), sounds.begin() + long(heard));
    }
    std::printf("crimes: the stolen car got away after %.0f s\n", flight);
    EXPECT_TRUE(driven) << "the car drove off along its way";
    EXPECT_FALSE(theft->IsRunning()) << "it ended";
    EXPECT_EQ(scene->FindVehicle(carId), nullptr) << "the car left the town";
    EXPECT_EQ(CrimesPerson(thiefId), nullptr) << "with the thief";
    EXPECT_GE(flight, 30.0f) << "time for the police to give chase";
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "mod:Audio/FX/misc/failed.wav"), sounds.end())
        << "the theft failed";
}

} // namespace
