// Every incident the town's parameter file enables can start on the town itself: the town
// is started as a player starts it and left to fill with walkers and traffic, then each
// enabled event is started through the scheduler's own start (the one the console's
// "fpevent" takes), in the weather its gate asks for, and the game runs on with all of them
// for a few game minutes.
#include "tests/app/freeplay_session.h"

#include "Game/effects/Emitter.h"
#include "Game/freeplay/events/EFPContaminationEvents.h"
#include "Game/freeplay/events/EFPCrimeEvents.h"
#include "Game/freeplay/events/EFPDisasterEvents.h"
#include "Game/freeplay/events/EFPDogEvents.h"
#include "Game/freeplay/events/EFPEventStub.h"
#include "Game/freeplay/events/EFPInstallationEvents.h"
#include "Game/freeplay/events/EFPSeasonalEvents.h"
#include "Game/freeplay/events/EFPSuicideEvents.h"
#include "Game/freeplay/observers/EFPObserverHostages.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleLayer.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleCivilian.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/routefinder/collisionshapes.h"
#include "Game/routefinder/routerobject.h"
#include "Game/shapes/path.h"
#include "Game/world/weatherstatemachine.h"
#include "platform/os/time.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

class FreeplayIncidents : public freeplaytest::FreeplayGame {
protected:
    // The houses the lightning strikes follow the seed. With the one before the flat came to
    // block 6 it struck that block's house: its fire reached the gas installation, drove the
    // flat's residents out and left the short circuit no inner house to start in.
    FreeplayIncidents() : FreeplayGame("incidents_", 0.5f, 171, true) {}

    EPerson* NegotiatorAt(GameApp& app, const VisVector_cl& place);
};

// The weather an event's frequency or start waits for, or null for any.
const char16_t* IncidentsWeatherFor(const BLWString& className) {
    static const std::pair<const char16_t*, const char16_t*> kGated[] = {
        {u"EFPHail", u"heavy rain"},
        {u"EFPEventFlashStrike", u"thunderstorm"},
        {u"EFPInjuredPersonAfterStorm", u"storm"},
        {u"EFPStormDisaster", u"storm"},
        {u"EFPMeteorShower", u"fair"},
        {u"EFPSnowChaos", u"snowstorm"},
        {u"EFPSnowStormMP", u"snowstorm"},
        {u"EFPBrokenPowerLine", u"storm"},
        {u"EFPOverflowAfterRain", u"heavy rain"},
    };
    for (const auto& [name, weather] : kGated)
        if (className == name) return weather;
    return nullptr;
}

// The local date an event of the seasons waits for, or null for any day.
const os::SYSTEMTIME* IncidentsDateFor(const BLWString& className) {
    static const auto day = [](int month, int d, int hour) {
        os::SYSTEMTIME t;
        t.wYear = 2027;
        t.wMonth = uint16_t(month);
        t.wDay = uint16_t(d);
        t.wHour = uint16_t(hour);
        return t;
    };
    static const std::pair<const char16_t*, os::SYSTEMTIME> kDated[] = {
        {u"EFPHalloweenZombie", day(10, 20, 21)},
        {u"EFPZombie", day(10, 31, 22)},
        {u"EFPChristmastreeBurn", day(12, 20, 18)},
        {u"EFPSylvester", day(1, 1, 0)},
    };
    for (const auto& [name, date] : kDated)
        if (className == name) return &date;
    return nullptr;
}
os::SYSTEMTIME sIncidentsDate;

// The console's lines now, with their channel character.
std::vector<std::string> IncidentsConsoleLines() {
    std::vector<std::string> lines;
    for (int i = 0; i < BLConsole::kLines; ++i)
        if (const BLString* line = GetConsole()->GetLines()[i]; line && !line->IsEmpty())
            lines.emplace_back(line->GetText());
    return lines;
}

// Incidents the town's own parameter overlay switches off, each with the place it lacks: the
// scheduler would draw them again and again, each draw looking for a place that is not
// there. The maps that have the place keep them on (the media's own tests check which).
const std::pair<const char*, const char*> kIncidentsOffOnTheTown[] = {
    {"EFPEventSuicideTrack", "a railway with its suicide path"},
    {"EFPEventRailwayCrossingFailure", "a railway crossing with its train"},
};

// Incidents that may find their place taken by one started before them in this run (the
// pile-up by the two accidents' sets, the rabid dog by the dogs' outbreaks): said, not
// failed, when they do not start here.
// The bomb explosion and the forest fire have one place each in the town, which their own
// start by the scheduler may have burnt out before their turn here.
// The snow chaos and the multiplayer snow storm share the town's one snow-chaos street; the
// avalanche comes down only on a slope no one sees and no other incident holds anything on,
// which the incidents started before it in this run may do; the smog stages its accidents on
// the accident sets the car accident takes. The ice skater needs an unhurt skater out on the
// pond, whom the many casualties of the incidents before it in this run may have hurt.
// The car theft waits for one of the town's few rough-looking walkers to pass its parked
// car, whom the crimes before it in this run may have taken or scared off (the crimes
// test plays it through from the start). The traffic jam waits for the middle crossing's
// red, which the traffic-light failure before it in this run leaves blinking (the town
// test has the jam start at the working lights on every map).
const char* const kIncidentsSharingPlace[] = {
    "EFPEventMassCarambolage", "EFPRabidDog",      "EFPBombExplosion", "EFPForestFire",
    "EFPForestFireMP",         "EFPSnowChaos",     "EFPSnowStormMP",   "EFPAvalancheMP",
    "EFPCarAccidentNoWater",   "EFPCaveIceSkater", "EFPEventCarTheft", "EFPTrafficJam"};

// The particle object an incident has just started plays its effect where it stands: the
// broken hydrant's fountain at the hydrant, the radioactive cloud on its way.
void IncidentsExpectEmitterAt(const char* what, EGenericObject* object, const VisVector_cl& at) {
    ASSERT_NE(object, nullptr) << what;
    ParticleEffect* effect = object->GetEmitterEffect();
    ASSERT_NE(effect, nullptr) << what << ": its prototype loads an emitter";
    EXPECT_FALSE(effect->IsFinished()) << what << " runs";
    EXPECT_GT(effect->GetLayerCount(), 0) << what << ": the effect file was read";
    const VisVector_cl d = effect->GetPosition() - at;
    EXPECT_LT(d.x * d.x + d.y * d.y, 1.0f) << what << " plays where it stands";
}

void IncidentsExpectEmitters(EFPEvent* event) {
    EScene* scene = GetScene();
    ASSERT_NE(scene, nullptr);
    if (auto* hydrant = dynamic_cast<EFPHydrantDamaged*>(event)) {
        EGenericObject* broken = scene->FindObject(hydrant->mHydrantId);
        ASSERT_NE(broken, nullptr) << "the broken hydrant";
        IncidentsExpectEmitterAt("the fountain", scene->FindObject(hydrant->mFountainId), broken->mPosition);
    } else if (auto* cloud = dynamic_cast<EFPRadioactiveCloud*>(event)) {
        EGenericObject* object = scene->FindObject(cloud->mCloudId);
        ASSERT_NE(object, nullptr) << "the cloud";
        IncidentsExpectEmitterAt("the cloud", object, object->mPosition);
    } else if (auto* avalanche = dynamic_cast<EFPAvalancheMP*>(event)) {
        // The snow dust of the slope that came down is shown and blows.
        int shown = 0;
        for (const auto& [number, area] : avalanche->mAreas)
            for (int32_t id : area.mSnowDust)
                if (EGenericObject* dust = scene->FindObject(id); dust && !dust->mHidden) {
                    ++shown;
                    IncidentsExpectEmitterAt("the snow dust", dust, dust->mPosition);
                }
        EXPECT_GT(shown, 0) << "the avalanche's snow dust";
    } else if (auto* fireworks = dynamic_cast<EFPSylvester*>(event)) {
        // Each battery fires where it stands, one salvo at a time: a salvo that never ended
        // would never be lit again.
        EXPECT_EQ(fireworks->mFireworks.size(), 3u) << "the town's three batteries";
        for (int32_t id : fireworks->mFireworks) {
            EGenericObject* battery = scene->FindObject(id);
            ASSERT_NE(battery, nullptr) << "a battery";
            IncidentsExpectEmitterAt("a battery", battery, battery->mPosition);
            const ParticleEffect* salvo = battery->GetEmitterEffect();
            if (!salvo) continue;
            for (int l = 0; l < salvo->GetLayerCount(); ++l) {
                const ParticleLayerSettings& s = salvo->GetLayer(l)->GetSettings();
                EXPECT_TRUE(s.mEmissionType == 0 && !s.mRestart) << "layer " << l << " ends";
            }
        }
    }
}

// The window incident's person stands at the window place, inside its open house, waving
// for help; him, for a look (null for another incident).
EPerson* IncidentsExpectAtWindow(EFPEvent* event) {
    auto* window = dynamic_cast<EFPEventSuicideWindow*>(event);
    EScene* scene = GetScene();
    if (!window || !scene) return nullptr;
    EPerson* person = Actor::AsPerson(scene->FindPerson(window->mPersonId));
    EXPECT_NE(person, nullptr) << "the person at the window";
    if (!person) return nullptr;
    EXPECT_FALSE(person->mHidden);
    EXPECT_NE(person->GetContainingHouse(), nullptr) << "in the house";
    EXPECT_STREQ(person->mAnimationName.GetText(), "wavehelp_window");
    return person;
}

// The window incident started on the town as the scheduler starts it, its person at the
// window; the house he stands in (null, with the failure said, when something is missing).
EOpenHouse* IncidentsStartWindow(EFreeplay* freeplay, EFPEventSuicideWindow*& window) {
    window = dynamic_cast<EFPEventSuicideWindow*>(
        freeplaytest::FindEventOfClass(freeplay, u"EFPEventSuicideWindow"));
    EXPECT_NE(window, nullptr);
    if (!window) return nullptr;
    EXPECT_GE(freeplay->ForceStartEvent(window->GetClassName()), 1) << "no window place on the town";
    EPerson* person = IncidentsExpectAtWindow(window);
    return person ? person->GetContainingHouse() : nullptr;
}

// A meteor that struck smokes: its "smoke" child is an emitter playing where the child
// sits on it. None when the shower found no car or person to strike.
void IncidentsExpectMeteorSmoke() {
    EScene* scene = GetScene();
    ASSERT_NE(scene, nullptr);
    int meteors = 0;
    for (auto* n = scene->mActors.First(); n; n = scene->mActors.Next(n)) {
        EGenericObject* object = n->GetValue() ? n->GetValue()->AsGameObject() : nullptr;
        if (!object || !object->mPrototype ||
            object->mPrototype->GetFilePath().FindNoCase(u"meteor01.q4p") < 0)
            continue;
        for (const auto& child : object->mPrototype->mChildren) {
            if (!child || !(child->mName == u"smoke")) continue;
            ++meteors;
            EXPECT_TRUE(object->IsChildEnabled(child.get())) << "the smoke is on";
            auto state = object->mChildModels.find(child->mId);
            ASSERT_NE(state, object->mChildModels.end());
            ParticleEffect* smoke = Emitter_cl::GetEffectOf(state->second.mEntity);
            ASSERT_NE(smoke, nullptr) << "the smoke child is an emitter";
            EXPECT_GT(smoke->GetLayerCount(), 0);
            const VisVector_cl d = smoke->GetPosition() - object->mPosition;
            EXPECT_LT(d.x * d.x + d.y * d.y, 1.0f) << "the smoke rises from the meteor";
        }
    }
    std::printf("incidents: %d meteors smoking\n", meteors);
}

// The hostage taker stands in the flat by the flat's own walls and holds its two people
// there.
void IncidentsExpectHostagesHeld() {
    EScene* scene = GetScene();
    int gangsters = 0, hostages = 0;
    for (auto* n = scene->mOpenHouses.First(); n; n = scene->mOpenHouses.Next(n)) {
        EOpenHouse* flat = Actor::AsOpenHouse(n->GetValue());
        if (!flat || !(flat->GetName() == u"hostages")) continue;
        for (int32_t id : flat->mOtherPersons) {
            EPerson* p = Actor::AsPerson(scene->FindPerson(id));
            if (!p || FindOpenHouseAt(p->mPosition, false) != flat) continue;
            auto* civilian = dynamic_cast<PersonRoleCivilian*>(p->GetRole());
            gangsters += p->GetRoleType() == EPerson::kRoleGangster;
            hostages += civilian && civilian->GetFirstValue() == PersonRoleCivilian::kHostage;
        }
    }
    EXPECT_EQ(gangsters, 1) << "the hostage taker inside the flat";
    EXPECT_EQ(hostages, 2) << "the flat's two people held inside";
}

bool IncidentsSharesPlace(const std::string& name) {
    for (const char* event : kIncidentsSharingPlace)
        if (name == event) return true;
    return false;
}

TEST_F(FreeplayIncidents, EveryEnabledIncidentStartsOnTheTown) {
    GameApp app;
    ASSERT_NO_FATAL_FAILURE(StartTown(app));
    EFreeplay* freeplay = EFreeplay::GetRunning();
    ASSERT_NE(freeplay, nullptr);
    for (const std::string& line : IncidentsConsoleLines())
        EXPECT_EQ(line.find("LoadParameters() failed for event"), std::string::npos)
            << line << ": every section has the keys its event needs";

    // Walkers and cars out on the town's paths.
    ASSERT_TRUE(RunFor(app, 90.0f));

    // The hostage taking first, before the incidents started below can scare its taker off
    // his way: he walks to the flat and in, and the event is announced once he holds its
    // people there.
    {
        EFPEvent* hostageTaking = freeplaytest::FindEventOfClass(freeplay, u"EFPHostageTaking");
        ASSERT_NE(hostageTaking, nullptr);
        int taken = hostageTaking->IsRunning() ? 1 : 0;
        for (int attempt = 0; attempt < 60 && taken < 1; ++attempt) {
            taken = freeplay->ForceStartEvent(hostageTaking->GetClassName());
            for (int f = 0; f < 4; ++f) ASSERT_TRUE(app.RunFrame());
        }
        ASSERT_GE(taken, 1) << "no walker near the flat";
        EXPECT_TRUE(RunUntil(app, 90.0f, [&] { return hostageTaking->mAnnouncedStarts > 0; }))
            << "the hostage taker took the flat";
        IncidentsExpectHostagesHeld();
    }

    std::vector<std::string> enabled, started, refused;
    size_t built = 0;
    for (int i = 0; i < freeplay->GetEventCount(); ++i) {
        EFPEvent* event = freeplay->GetEvent(i);
        const std::string name = event->GetClassName().ToNarrow().GetText();
        if (dynamic_cast<EFPEventStub*>(event)) {
            EXPECT_FALSE(event->IsEnabled()) << name << ": enabled but not built";
            continue;
        }
        ++built;
        // The homicide is never drawn: only an examined body of a missing person starts it.
        if (name == "EFPHomicide") {
            EXPECT_FALSE(event->IsEnabled()) << name << ": stays disabled whatever its file says";
            continue;
        }
        if (std::any_of(std::begin(kIncidentsOffOnTheTown), std::end(kIncidentsOffOnTheTown),
                        [&](const auto& off) { return name == off.first; })) {
            EXPECT_FALSE(event->IsEnabled()) << name << ": the town lacks its place";
            continue;
        }
        EXPECT_TRUE(event->IsEnabled()) << name << ": built but not enabled";
        if (!event->IsEnabled()) continue;
        enabled.push_back(name);
        if (const char16_t* weather = IncidentsWeatherFor(event->GetClassName())) {
            EWeatherStateMachine* machine = EWeatherStateMachine::Get();
            ASSERT_NE(machine, nullptr);
            machine->SetStateByName(weather, -1.0f);
            EXPECT_EQ(machine->GetCurrentStateName(), BLWString(weather)) << name << ": the climate has it";
            // The weather's values blend in over a few clock minutes (the lightning's too).
            EXPECT_TRUE(RunUntil(app, 60.0f, [&] { return event->GetFrequency() > 0.0f; }))
                << name << " may be drawn in " << BLString(weather).GetText();
        }
        // A seasonal event on a day of its season by the local clock.
        if (const os::SYSTEMTIME* date = IncidentsDateFor(event->GetClassName())) {
            sIncidentsDate = *date;
            os::SetLocalTimeSource([] { return sIncidentsDate; });
        } else {
            os::SetLocalTimeSource(&freeplaytest::OrdinaryDay);
        }
        // As the scheduler draws it again and again: tries two game seconds apart for up
        // to two minutes, for a passer-by of the right kind to come by (the scheduler's own
        // starts meanwhile take some of them).
        int result = 0;
        bool forced = false;
        for (int attempt = 0; attempt < 60 && result < 1; ++attempt) {
            // Running already: the scheduler itself started it meanwhile. So too a crime
            // the scheduler started quietly, whose culprit has yet to strike (or never
            // will, kept from it by another incident): it starts no second time meanwhile.
            auto* crime = dynamic_cast<EFPCrimeEvent*>(event);
            forced = !event->IsRunning() && !(crime && crime->mCulpritId >= 0);
            result = forced ? freeplay->ForceStartEvent(event->GetClassName()) : 1;
            if (forced && result >= 1) IncidentsExpectEmitters(event);
            if (forced && result >= 1)
                if (EPerson* atWindow = IncidentsExpectAtWindow(event))
                    Shot(app, "incidents-window", &atWindow->mPosition, 900.0f);
            if (forced && result >= 1)
                // The rabid pack comes out: each dog finds a free spot around the pattern's
                // place on the town's own route finder and a passer-by of its own to bite; a
                // dog with nobody near to bite stays home (asked at once: a pack the
                // scheduler let loose earlier may have lost dogs to the police since).
                if (auto* pack = dynamic_cast<EFPHydrophobia*>(event)) {
                    EXPECT_GE(pack->mDogs.size(), 1u) << "dogs let loose";
                    EXPECT_LE(int(pack->mDogs.size()), pack->mCountSpawnDogs) << "dogs let loose";
                    EXPECT_EQ(pack->mVictims.size(), pack->mDogs.size()) << "a victim for each dog";
                }
            for (int f = 0; f < 4; ++f) ASSERT_TRUE(app.RunFrame());
        }
        (result >= 1 ? started : refused).push_back(name);
    }
    os::SetLocalTimeSource(&freeplaytest::OrdinaryDay);
    for (const std::string& name : refused) {
        if (IncidentsSharesPlace(name))
            std::printf("incidents: %s did not start, its place taken by an earlier one\n", name.c_str());
        else
            ADD_FAILURE() << name << " could not start on the town";
    }
    std::printf("incidents: %zu enabled, %zu started\n", enabled.size(), started.size());
    for (const std::string& name : started) std::printf("incidents: started %s\n", name.c_str());

    // The game runs on with all of them.
    for (float t = 0.0f; t < 180.0f; t += 0.5f) ASSERT_TRUE(app.RunFrame());
    IncidentsExpectMeteorSmoke();
    for (const std::string& line : IncidentsConsoleLines())
        if (line[0] == '?' || line[0] == '!') std::printf("incidents: console %s\n", line.c_str());
}

// The window incident on the town, started as the scheduler starts it: the player sends
// an equipment truck, one of its crew fetches the jump pad and lays it below the window;
// the person at the window no longer jumps and comes out onto the pad alive.
TEST_F(FreeplayIncidents, AJumpPadBelowTheWindowSavesThePersonThere) {
    GameApp app;
    ASSERT_NO_FATAL_FAILURE(StartTown(app));
    EFreeplay* freeplay = EFreeplay::GetRunning();
    EScene* scene = GetScene();
    ASSERT_NE(freeplay, nullptr);
    EFPEventSuicideWindow* window = nullptr;
    EOpenHouse* house = IncidentsStartWindow(freeplay, window);
    ASSERT_NE(house, nullptr);
    const int32_t id = window->mPersonId;
    auto person = [&] { return Actor::AsPerson(scene->FindPerson(id)); };
    const VisVector_cl pad = house->GetJumppadTargetPosition();

    const VisVector_cl to = freeplaytest::StreetBy(pad);
    ASSERT_GT(BuyAndCallIn(app, u"Fire Dept", u"rw", to), 0);
    EVehicle* truck = nullptr;
    ASSERT_TRUE(
        RunUntil(app, 10.0f, [&] { return (truck = freeplaytest::FindSquadVehicleOf(scene, u"rw")); }));
    ASSERT_TRUE(RunUntil(app, 120.0f,
                         [&] {
                             return truck->IsIdle() &&
                                    std::hypot(truck->mPosition.x - to.x, truck->mPosition.y - to.y) < 300.0f;
                         }))
        << "the truck at " << truck->mPosition.x << " " << truck->mPosition.y;
    std::vector<int32_t> crew;
    for (int32_t passenger : truck->mPassengers)
        if (passenger > 0) crew.push_back(passenger);
    ASSERT_TRUE(freeplaytest::Order("EmptyCar", truck, truck));
    ASSERT_TRUE(RunUntil(app, 20.0f, [&] { return truck->GetPassengerCount() == 0; }));
    EPerson* firefighter = nullptr;
    for (int32_t member : crew)
        if (EPerson* p = Actor::AsPerson(scene->FindPerson(member)); p && p->HasCommand("UseJumppad"))
            firefighter = p;
    ASSERT_NE(firefighter, nullptr) << "nobody of the crew lays the pad";
    ASSERT_TRUE(RunUntil(app, 30.0f, [&] { return firefighter->IsIdle(); }));
    ASSERT_TRUE(freeplaytest::Order("GetJumppad", firefighter, truck));
    ASSERT_TRUE(RunUntil(app, 60.0f, [&] { return firefighter->mEquipment == 8 && firefighter->IsIdle(); }))
        << "the pad fetched";
    ASSERT_NE(person(), nullptr);
    EXPECT_EQ(person()->GetContainingHouse(), house) << "he waits at the window meanwhile";
    // The pointer over the house offers going into it; the pad's button, shown once the
    // pointer passed over the house, lays the pad at the click on it.
    ASSERT_TRUE(freeplaytest::Order("UseJumppad", firefighter, house));
    ASSERT_TRUE(RunUntil(app, 120.0f, [&] { return !person() || !person()->GetContainingHouse(); }))
        << "still at the window";
    ASSERT_NE(person(), nullptr);
    EXPECT_NE(person()->mLifeState, EPerson::kDead) << "he jumped to his death";
    EXPECT_LT(std::hypot(person()->mPosition.x - pad.x, person()->mPosition.y - pad.y), 250.0f)
        << "he came down away from the pad";
    Shot(app, "incidents-window-pad", &pad, 900.0f);
}

// A negotiator bought in the police browser, driven to the street by the place and out of
// his car, standing ready; null (with the failure recorded) when he never got there.
EPerson* FreeplayIncidents::NegotiatorAt(GameApp& app, const VisVector_cl& place) {
    EScene* scene = GetScene();
    const VisVector_cl to = freeplaytest::StreetBy(place);
    EXPECT_GT(BuyAndCallIn(app, u"Police", u"PoliceNegotiator", to), 0);
    EVehicle* car = nullptr;
    if (!RunUntil(app, 10.0f,
                  [&] { return (car = freeplaytest::FindSquadVehicleOf(scene, u"negotiatorcar")); })) {
        ADD_FAILURE() << "the negotiator's car never came";
        return nullptr;
    }
    if (!RunUntil(app, 120.0f, [&] {
            return car->IsIdle() && std::hypot(car->mPosition.x - to.x, car->mPosition.y - to.y) < 300.0f;
        })) {
        ADD_FAILURE() << "the car at " << car->mPosition.x << " " << car->mPosition.y;
        return nullptr;
    }
    std::vector<int32_t> crew;
    for (int32_t passenger : car->mPassengers)
        if (passenger > 0) crew.push_back(passenger);
    EXPECT_TRUE(freeplaytest::Order("EmptyCar", car, car));
    EXPECT_TRUE(RunUntil(app, 20.0f, [&] { return car->GetPassengerCount() == 0; }));
    EPerson* negotiator = nullptr;
    for (int32_t member : crew)
        if (EPerson* p = Actor::AsPerson(scene->FindPerson(member)); p && p->HasCommand("Negotiate"))
            negotiator = p;
    if (!negotiator) {
        ADD_FAILURE() << "nobody of the crew negotiates";
        return nullptr;
    }
    EXPECT_TRUE(negotiator->CanNegotiate());
    EXPECT_TRUE(RunUntil(app, 30.0f, [&] { return negotiator->IsIdle(); }));
    return negotiator;
}

// The person at the window is talked down: each talk that fails gives him more time, and
// the negotiator talks on until he changes his mind, goes back inside and leaves.
TEST_F(FreeplayIncidents, ANegotiatorTalksThePersonAtTheWindowDown) {
    GameApp app;
    ASSERT_NO_FATAL_FAILURE(StartTown(app));
    EFreeplay* freeplay = EFreeplay::GetRunning();
    EScene* scene = GetScene();
    ASSERT_NE(freeplay, nullptr);
    EFPEventSuicideWindow* window = nullptr;
    EOpenHouse* house = IncidentsStartWindow(freeplay, window);
    ASSERT_NE(house, nullptr);
    const int32_t id = window->mPersonId;
    auto person = [&] { return Actor::AsPerson(scene->FindPerson(id)); };
    EPerson* negotiator = NegotiatorAt(app, house->mPosition);
    ASSERT_NE(negotiator, nullptr);
    int talks = 0;
    bool talking = false;
    while (person() && talks < 12) {
        ASSERT_EQ(person()->GetContainingHouse(), house) << "he left the window some other way";
        ASSERT_NE(person()->mLifeState, EPerson::kDead) << "he jumped while the negotiator was there";
        ASSERT_TRUE(freeplaytest::Order("Negotiate", negotiator, house)) << "the house takes no talk";
        ++talks;
        ASSERT_TRUE(RunUntil(app, 60.0f, [&] {
            talking = talking || std::strcmp(negotiator->mAnimationName.GetText(), "talkmegaphone") == 0;
            return !negotiator->HasActions();
        }));
        // A talk that got through: he is gone ten seconds later.
        RunUntil(app, 12.0f, [&] { return !person(); });
    }
    EXPECT_TRUE(talking) << "he talked through his megaphone";
    EXPECT_EQ(person(), nullptr) << "still at the window after " << talks << " talks";
    std::printf("incidents: the person at the window came down after %d talks\n", talks);
}

// Talking to the hostage taker through the flat's door makes him demand a getaway car and
// wait for it: the ticker tells the player, and his deadline starts again. The getaway car
// bought in the police browser is driven to the flat's street and left there empty: the
// taker walks out to it, boards it and drives off along the getaway path, out of the town.
TEST_F(FreeplayIncidents, ANegotiatorGetsTheHostageTakerAGetawayCarHeDrivesOffIn) {
    GameApp app;
    ASSERT_NO_FATAL_FAILURE(StartTown(app));
    EFreeplay* freeplay = EFreeplay::GetRunning();
    EScene* scene = GetScene();
    ASSERT_NE(freeplay, nullptr);
    ASSERT_TRUE(RunFor(app, 90.0f));
    EFPEvent* hostageTaking = freeplaytest::FindEventOfClass(freeplay, u"EFPHostageTaking");
    ASSERT_NE(hostageTaking, nullptr);
    int taken = hostageTaking->IsRunning() ? 1 : 0;
    for (int attempt = 0; attempt < 60 && taken < 1; ++attempt) {
        taken = freeplay->ForceStartEvent(hostageTaking->GetClassName());
        for (int f = 0; f < 4; ++f) ASSERT_TRUE(app.RunFrame());
    }
    ASSERT_GE(taken, 1) << "no walker near the flat";
    ASSERT_TRUE(RunUntil(app, 90.0f, [&] { return hostageTaking->mAnnouncedStarts > 0; }));
    IncidentsExpectHostagesHeld();
    EOpenHouse* flat = nullptr;
    for (auto* n = scene->mOpenHouses.First(); n; n = scene->mOpenHouses.Next(n))
        if (EOpenHouse* h = Actor::AsOpenHouse(n->GetValue()); h && h->GetName() == u"hostages") flat = h;
    ASSERT_NE(flat, nullptr);
    auto observer = [&]() -> EFPObserverHostageTaking* {
        for (int i = 0; i < freeplay->GetObserverCount(); ++i)
            if (auto* o = dynamic_cast<EFPObserverHostageTaking*>(freeplay->GetObserver(i))) return o;
        return nullptr;
    };
    ASSERT_NE(observer(), nullptr);

    EPerson* negotiator = NegotiatorAt(app, flat->mPosition);
    ASSERT_NE(negotiator, nullptr);
    ASSERT_NE(observer(), nullptr) << "the taking ended before the negotiator came";
    const float before = observer()->mTimer;
    ASSERT_LT(before, 299.0f);
    auto demands = [] {
        int n = 0;
        for (const auto& line : SW3Interface::GetTickerMessages())
            n += line.text == u"The hostage taker demands a getaway car.";
        return n;
    };
    const int demandsBefore = demands();
    ASSERT_TRUE(freeplaytest::Order("Negotiate", negotiator, flat)) << "the flat takes no talk";
    bool talking = false;
    ASSERT_TRUE(RunUntil(app, 60.0f, [&] {
        talking = talking || std::strcmp(negotiator->mAnimationName.GetText(), "talkmegaphone") == 0;
        return !negotiator->HasActions();
    }));
    EXPECT_TRUE(talking) << "he talked through his megaphone";
    ASSERT_NE(observer(), nullptr) << "the taking ended at the talk";
    EXPECT_GT(observer()->mTimer, before + 1.0f) << "the deadline did not start again";
    EXPECT_GT(observer()->mTimer, 290.0f);
    EXPECT_EQ(demands(), demandsBefore + 1) << "the ticker tells of the demand once";
    EXPECT_NE(negotiator->mLifeState, EPerson::kDead) << "the taker shot the negotiator";
    IncidentsExpectHostagesHeld();

    // The negotiator drives home: the taker, once he makes for his car, fires at any police
    // vehicle left in his reach.
    EVehicle* negotiatorCar = freeplaytest::FindSquadVehicleOf(scene, u"negotiatorcar");
    ASSERT_NE(negotiatorCar, nullptr);
    const int32_t negotiatorCarId = negotiatorCar->GetID();
    ASSERT_TRUE(freeplaytest::Order("EnterCar", negotiator, negotiatorCar));
    ASSERT_TRUE(RunUntil(app, 30.0f, [&] { return negotiatorCar->GetPassengerCount() == 1; }));
    ASSERT_TRUE(freeplaytest::Order("GoHomeButton", negotiatorCar, negotiatorCar));
    ASSERT_TRUE(RunUntil(app, 90.0f, [&] {
        EVehicle* leaving = Actor::AsVehicle(scene->FindVehicle(negotiatorCarId));
        return !leaving || std::hypot(leaving->mPosition.x - flat->mPosition.x,
                                      leaving->mPosition.y - flat->mPosition.y) > 2500.0f;
    })) << "the negotiator's car stays by the flat";

    const int32_t takerId = observer()->GetWatchedId();
    auto taker = [&] { return Actor::AsPerson(scene->FindPerson(takerId)); };
    const VisVector_cl street = freeplaytest::StreetBy(flat->mPosition);
    ASSERT_GT(BuyAndCallIn(app, u"Police", u"PoliceGetawayCar", street), 0);
    EVehicle* car = nullptr;
    ASSERT_TRUE(RunUntil(app, 10.0f, [&] {
        return (car = freeplaytest::FindSquadVehicleOf(scene, u"getawaycar"));
    })) << "the getaway car never came";
    const int32_t carId = car->GetID();
    ASSERT_TRUE(RunUntil(app, 120.0f,
                         [&] {
                             return car->IsIdle() && std::hypot(car->mPosition.x - street.x,
                                                                car->mPosition.y - street.y) < 300.0f;
                         }))
        << "the car at " << car->mPosition.x << " " << car->mPosition.y;
    EXPECT_EQ(car->GetVehicleType(), EFPObserverHostageTaking::kFlightCarType)
        << "taken with its driver aboard";
    ASSERT_TRUE(freeplaytest::Order("EmptyCar", car, car));
    const bool boarded = RunUntil(app, 60.0f, [&] {
        EVehicle* c = Actor::AsVehicle(scene->FindVehicle(carId));
        return c && taker() && c->GetPassengerSeat(taker()) >= 0;
    });
    ASSERT_TRUE(boarded) << "the taker never boarded the car";
    car = Actor::AsVehicle(scene->FindVehicle(carId));
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->GetVehicleType(), 28) << "not a getaway car";
    EXPECT_EQ(car->GetPassengerSeat(taker()), 0) << "the taker is not in the getaway car";
    ASSERT_NE(car->mPath, nullptr) << "the car does not drive off";
    EXPECT_EQ(static_cast<Actor*>(car->mPath), scene->FindPathByNameA("carescapepath_01"));
    // Off south along the street and out past the town's edge, where it goes.
    float southmost = car->mPosition.y;
    EXPECT_TRUE(RunUntil(app, 120.0f,
                         [&] {
                             EVehicle* driving = Actor::AsVehicle(scene->FindVehicle(carId));
                             if (!driving) return true;
                             southmost = std::min(southmost, driving->mPosition.y);
                             return false;
                         }))
        << "the car still in the town at " << southmost;
    // The towns' inner boundary lies 3700 south of the middle.
    EXPECT_LT(southmost, -3700.0f) << "the car went before it left the town";
}

// A forest fire's casualties lie where the map puts them, among the trees; a paramedic
// must get beside each one to treat him. A casualty lying inside an obstacle (a box of the
// whole crown, as trees once had) leaves the paramedic standing at its edge for good. Each
// town's places are checked: around each casualty's place, a person's width on every side,
// the router's obstacles are persons only.
class FreeplayForestCasualties : public FreeplayIncidents, public ::testing::WithParamInterface<int> {};

TEST_P(FreeplayForestCasualties, LieWhereAParamedicCanStandBesideThem) {
    GameApp app;
    ASSERT_NO_FATAL_FAILURE(StartTown(app, GetParam()));
    EScene* scene = GetScene();
    int casualties = 0;
    for (auto* n = scene->mActors.First(); n; n = scene->mActors.Next(n)) {
        EPerson* person = Actor::AsPerson(n->GetValue());
        if (!person || !person->GetName().StartsWith(u"mp_forestfire")) continue;
        ++casualties;
        const VisVector_cl at = fpcommon::GetTemplatePosition(person);
        // The casualty's half width and a paramedic's width beside it.
        const float reach = person->GetRadius() + 30.0f;
        std::vector<Actor*> owners;
        ERouteFinder::Get().QueryObstacles(VisVector_cl(at.x - reach, at.y - reach, at.z, 1),
                                           VisVector_cl(at.x + reach, at.y + reach, at.z, 1), owners);
        for (Actor* owner : owners) {
            if (Actor::AsPerson(owner)) continue;
            // The query answers by the router's cells: each box itself decides.
            bool overlaps = false;
            for (int i = 0; i < ERouteFinder::Get().GetObjectShapeCount(owner); ++i) {
                ECollisionObject* shape = ERouteFinder::Get().GetObjectShapeAt(owner, i);
                const VisVector_cl lo = shape->GetBoundsMin(), hi = shape->GetBoundsMax();
                overlaps |=
                    lo.x < at.x + reach && hi.x > at.x - reach && lo.y < at.y + reach && hi.y > at.y - reach;
            }
            if (!overlaps) continue;
            VisVector_cl where;
            owner->GetPosition(where);
            ADD_FAILURE() << "map " << GetParam() << ": the casualty " << person->GetID() << " at " << at.x
                          << " " << at.y << " lies within " << owner->GetName().ToNarrow().GetText() << " at "
                          << where.x << " " << where.y;
        }
    }
    EXPECT_GT(casualties, 0) << "the town's forest has its casualties";
    app.DeInit();
}

INSTANTIATE_TEST_SUITE_P(Towns, FreeplayForestCasualties, ::testing::Values(1, 2, 3, 4, 5, 6));

// A game merges the map's neighbouring boxes after the load, and takes a box with another
// under it for one standing on the ground: were a tree's crown the route finder's, it would
// be merged with the trunk under it into one box down to the ground. A walker's box fits
// beside every tree's trunk, on all four sides, in each town.
class FreeplayTreeTrunks : public FreeplayIncidents, public ::testing::WithParamInterface<int> {};

TEST_P(FreeplayTreeTrunks, LeaveTheGroundUnderTheCrownsFree) {
    GameApp app;
    ASSERT_NO_FATAL_FAILURE(StartTown(app, GetParam()));
    EScene* scene = GetScene();
    ERouteFinder& router = ERouteFinder::Get();
    int trees = 0, spots = 0;
    for (auto* n = scene->mObjects.First(); n; n = scene->mObjects.Next(n)) {
        auto* tree = dynamic_cast<EGenericObject*>(n->GetValue());
        if (!tree || !tree->mPrototype || tree->mHidden) continue;
        const BLString file = tree->mPrototype->mFilePath.ToNarrow();
        if (!std::strstr(file.GetText(), "Trees/tree0")) continue;
        ++trees;
        for (const auto& [dx, dy] : {std::pair{75.0f, 0.0f}, {-75.0f, 0.0f}, {0.0f, 75.0f}, {0.0f, -75.0f}}) {
            const VisVector_cl at(tree->mPosition.x + dx, tree->mPosition.y + dy, tree->mPosition.z, 1);
            // What else stands there (a house's wall, a car) is the town's, not the tree's.
            std::vector<Actor*> owners;
            router.QueryObstacles(at, at, owners);
            if (std::any_of(owners.begin(), owners.end(), [&](Actor* o) { return o != tree; })) continue;
            ++spots;
            ECollisionBox walker(VisVector_cl(14, 14, 55), VisVector_cl(at.x, at.y, at.z + 55, 1),
                                 VisMatrix3x3_cl(), VisVector_cl(0, 0, 55), VisMatrix3x3_cl(), nullptr,
                                 false);
            EXPECT_FALSE(router.TestShape(nullptr, walker, 0, true, 10))
                << "map " << GetParam() << ": " << file.GetText() << " at " << tree->mPosition.x << " "
                << tree->mPosition.y << " blocks " << dx << " " << dy << " off its trunk";
        }
    }
    EXPECT_GT(trees, 10);
    EXPECT_GT(spots, trees);
    app.DeInit();
}

INSTANTIATE_TEST_SUITE_P(Towns, FreeplayTreeTrunks, ::testing::Values(1, 2, 3, 4, 5, 6));

} // namespace
