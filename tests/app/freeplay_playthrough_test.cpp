// A free play on the build's town, played the way a player plays it, headless: the game
// started as the program starts it, the town loaded through the freeplay menu's start,
// a house fire and a heart attack started by the freeplay's own event start, a fire
// truck and an intensive-care ambulance (whose paramedics heal) bought and called in
// through the vehicle panels to the streets by the incidents, the game stepped at a fixed
// frame length until they are there, the
// truck's crew sent to put the fire out and the ambulance's crew to bring the victim away
// through the order dispatch; then saved and read back.
#include "tests/app/freeplay_session.h"

#include "Game/actions/equipment/EquipmentKinds.h"
#include "Game/effects/EFireHose.h"
#include "Game/freeplay/events/EFPMedicalEvents.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/SaveGame.h"
#include "Game/shapes/path.h"
#include "Game/state/GameVariables.h"
#include "Game/vehicles/kinds/EVehicleKindCivilCars.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using freeplaytest::FindEventOfClass;
using freeplaytest::FindIncidentFire;
using freeplaytest::FindSquadVehicle;
using freeplaytest::FindSquadVehicleOf;
using freeplaytest::Order;
using freeplaytest::StreetBy;

// Every frame is a quarter second of game time.
class FreeplayPlaythrough : public freeplaytest::FreeplayGame {
protected:
    // The fire is narrowed to a house at its start; the seed picks the rest (35: with 34 the
    // heart-attack victim now falls behind a house that hides him from every view the
    // player's hands turn to).
    FreeplayPlaythrough() : FreeplayGame("playthrough_", 0.25f, 35, true) {}
};

// What the checks compare before and after the save, found anew in the world read back.
struct PlaythroughState {
    int32_t money = -1, points = -1;
    bool fireRunning = false, heartAttackRunning = false, fireBurning = false;
    float fuel = -1.0f;
    int32_t victimLife = -1;
    int truckCrew = -1, ambulanceCrew = -1;
    float truckX = 0.0f, ambulanceX = 0.0f;
};

PlaythroughState PlaythroughRead(int32_t fireTag, int32_t victimId) {
    PlaythroughState state;
    if (EFreeplay* freeplay = EFreeplay::GetRunning()) {
        state.money = freeplay->GetMoney();
        state.points = freeplay->GetPoints();
        // The fire of this run: the scheduler may light another house with the same
        // event later on, which carries a new number.
        if (EFPEvent* e = FindEventOfClass(freeplay, u"EFPRandomFire"))
            state.fireRunning = e->IsRunning() && e->GetSequenceNumber() == fireTag;
        if (EFPEvent* e = FindEventOfClass(freeplay, u"EFPEventHeartAttack"))
            state.heartAttackRunning = e->IsRunning();
    }
    EScene* scene = GetScene();
    if (!scene) return state;
    if (EFireObject* fire = FindIncidentFire(scene, fireTag)) {
        state.fireBurning = fire->IsBurning();
        state.fuel = fire->mFuel;
    }
    if (EPerson* victim = Actor::AsPerson(scene->FindPerson(victimId))) state.victimLife = victim->mLifeState;
    if (EVehicle* v = FindSquadVehicleOf(scene, u"firetruck"))
        state.truckCrew = v->GetPassengerCount(), state.truckX = v->mPosition.x;
    if (EVehicle* v = FindSquadVehicle(scene, 20))
        state.ambulanceCrew = v->GetPassengerCount(), state.ambulanceX = v->mPosition.x;
    return state;
}

TEST_F(FreeplayPlaythrough, TheTownStartsBuysCallsInAndKeepsItsIncidentsOverASave) {
    GameApp app;
    ASSERT_NO_FATAL_FAILURE(StartTown(app));
    Game* game = Game::Current();
    EFreeplay* freeplay = EFreeplay::GetRunning();
    EScene* scene = GetScene();

    // The northern street's delivery van sets off on its round, its driver aboard, as the
    // town's traffic starts.
    EVehicle* deliveryVan = nullptr;
    auto vanOnItsRound = [&] {
        for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n)) {
            auto* v = dynamic_cast<EVehicle*>(n->GetValue());
            auto* van = v ? dynamic_cast<EVehicleKindDriverCar*>(v->GetKind()) : nullptr;
            if (van && van->GetDriver() && v->mPath && v->mPath->GetName() == BLWString(u"delivery_round_01"))
                deliveryVan = v;
        }
        return deliveryVan != nullptr;
    };
    EXPECT_TRUE(RunUntil(app, 5.0f, vanOnItsRound));
    if (deliveryVan) Shot(app, "00-delivery-van", &deliveryVan->mPosition, 900.0f);

    // The house fire and the heart attack, started as the scheduler starts an event: the
    // event's own start, then the announcing trigger.
    struct Start {
        const char16_t* className;
        EFPEvent* event;
        VisVector_cl position;
    } starts[] = {{u"EFPRandomFire", nullptr, {}}, {u"EFPEventHeartAttack", nullptr, {}}};
    for (Start& s : starts) {
        ASSERT_NO_FATAL_FAILURE(freeplaytest::StartEventOfClass(freeplay, s.className, s.event, s.position,
                                                                s.className == starts[0].className));
        EXPECT_TRUE(s.event->IsRunning());
    }
    const int32_t fireTag = starts[0].event->GetSequenceNumber();
    EFireObject* fire = FindIncidentFire(scene, fireTag);
    ASSERT_NE(fire, nullptr);
    EXPECT_TRUE(fire->IsBurning());
    ASSERT_NE(fire->mParent, nullptr);
    EXPECT_EQ(fire->mParent->GetType(), kActorHouse)
        << "the fire lights a house, not " << fire->mParent->GetName().ToNarrow().GetText();
    const int32_t victimId = static_cast<EFPMedicalEvent*>(starts[1].event)->mVictimId;
    EPerson* victim = Actor::AsPerson(scene->FindPerson(victimId));
    ASSERT_NE(victim, nullptr);
    EXPECT_EQ(victim->mLifeState, EPerson::kInjured);
    // The camera on the flames: where the fire's first effect burns.
    VisVector_cl flames = fire->mPosition;
    for (const FireEffectPoint* p : fire->GetPoints(EFireObject::kSmall))
        if (p->mEffect) flames = p->mEffect->GetPosition();
    Shot(app, "05-house-fire", &flames, 900.0f);
    Shot(app, "06-heart-attack", &victim->mPosition, 700.0f);

    // The fire truck and the ambulance: each chosen in its department's browser, bought
    // with the info panel's buy button (the budget goes down by its price) and called in
    // with the order button to the street by its incident; each arrives at the map's
    // entry with its crew aboard and drives in along the entry.
    struct Buy {
        const char16_t* department;
        const char16_t* unit;
        const char16_t* prototype;
        int crew;
        VisVector_cl to;
        const char* buyShot;
        const char* driveShot;
    } buys[] = {{u"Fire Dept", u"FireTruck", u"firetruck", 4, StreetBy(starts[0].position),
                 "07-buying-fire-truck", "08-fire-truck-driving-in"},
                {u"Ambulance", u"IntensiveCare", u"itw", 2, StreetBy(starts[1].position),
                 "09-buying-ambulance", "10-ambulance-driving-in"}};
    for (const Buy& b : buys) {
        SCOPED_TRACE(BLWString(b.unit).ToNarrow().GetText());
        // The buy takes the price off the budget (checked inside).
        ASSERT_GT(BuyAndCallIn(app, b.department, b.unit, b.to, b.buyShot), 0);
        EVehicle* vehicle = nullptr;
        ASSERT_TRUE(RunUntil(app, 10.0f,
                             [&] { return (vehicle = FindSquadVehicleOf(scene, b.prototype)) != nullptr; }));
        EXPECT_EQ(vehicle->GetPassengerCount(), b.crew);
        const float entryX = vehicle->mPosition.x;
        EXPECT_LT(entryX, -3500.0f) << "at the west entry";
        EXPECT_TRUE(RunUntil(app, 30.0f, [&] { return vehicle->mPosition.x > entryX + 1000.0f; }))
            << "drove in from " << entryX << " to " << vehicle->mPosition.x;
        Shot(app, b.driveShot, &vehicle->mPosition);
    }

    // Both drive on over the streets to the places they were called to and stop there.
    EVehicle* truck = FindSquadVehicleOf(scene, u"firetruck");
    EVehicle* ambulance = FindSquadVehicle(scene, 20);
    ASSERT_NE(truck, nullptr);
    auto arrived = [](EVehicle* v, const VisVector_cl& to) {
        const float dx = v->mPosition.x - to.x, dy = v->mPosition.y - to.y;
        return v->IsIdle() && dx * dx + dy * dy < 150.0f * 150.0f;
    };
    EXPECT_TRUE(
        RunUntil(app, 90.0f, [&] { return arrived(truck, buys[0].to) && arrived(ambulance, buys[1].to); }))
        << "the truck at " << truck->mPosition.x << " " << truck->mPosition.y << ", the ambulance at "
        << ambulance->mPosition.x << " " << ambulance->mPosition.y;

    // The fire truck's crew: the truck emptied, the first firefighter fetches an
    // extinguisher from it and puts the house out, each order given through the order
    // dispatch a click on the target uses, on the selected unit. The fire goes out with
    // fuel left, so the event ends saved and the freeplay scores it.
    ASSERT_TRUE(Order("EmptyCar", truck, truck));
    std::vector<EPerson*> crew;
    EXPECT_TRUE(RunUntil(app, 20.0f, [&] { return truck->GetPassengerCount() == 0; }));
    Shot(app, "11-crew-out", &truck->mPosition, 900.0f);
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
        if (EPerson* p = Actor::AsPerson(n->GetValue()); p && p->mIsSquadUnit && p->IsFirefighter())
            crew.push_back(p);
    ASSERT_EQ(crew.size(), 4u) << "the crew stands beside the truck";
    EPerson* firefighter = crew[0];
    EXPECT_TRUE(RunUntil(app, 10.0f, [&] { return firefighter->IsIdle(); }));
    ASSERT_TRUE(Order("GetExtinguisher", firefighter, truck));
    EXPECT_TRUE(RunUntil(app, 30.0f,
                         [&] {
                             return firefighter->IsIdle() &&
                                    (firefighter->mEquipment & int32_t(equipment::kExtinguisher));
                         }))
        << "equipment " << firefighter->mEquipment;
    const int32_t pointsBefore = freeplay->GetPoints();
    const int32_t fireScore = starts[0].event->GetScore();
    EXPECT_GT(fireScore, 0);
    ASSERT_TRUE(Order("Extinguish", firefighter, fire->mParent));
    if (!shotFolder.empty()) {
        RunUntil(app, 10.0f, [&] { return !starts[0].event->IsRunning(); });
        Shot(app, "12-extinguishing", &firefighter->mPosition, 900.0f);
    }
    EXPECT_TRUE(RunUntil(app, 120.0f, [&] { return !starts[0].event->IsRunning(); }))
        << "fuel " << fire->mFuel;
    EXPECT_FALSE(fire->IsBurning());
    EXPECT_GT(fire->mFuel, 0.5f) << "put out long before it burnt down";
    EXPECT_NE(fire->mParent->mBurnState, EGenericObject::kBurnFull);
    EXPECT_EQ(freeplay->GetPoints(), pointsBefore + fireScore) << "rated a success with the fire's score";
    EXPECT_TRUE(starts[1].event->IsRunning()) << "the heart attack waits for its ambulance";
    Shot(app, "13-fire-out-rated", &flames, 900.0f);

    // A second firefighter takes the hose from the truck and couples it to the hydrant
    // nearest the truck: the hose is laid between the two and the hydrant is taken.
    EPerson* hoseman = crew[1];
    EGenericObject* hydrant = nullptr;
    float nearest = 0.0f;
    for (auto* n = scene->mObjects.First(); n; n = scene->mObjects.Next(n)) {
        auto* o = static_cast<EGenericObject*>(n->GetValue());
        if (!o || !o->mIsHydrant) continue;
        const float dx = o->mPosition.x - truck->mPosition.x, dy = o->mPosition.y - truck->mPosition.y;
        if (!hydrant || dx * dx + dy * dy < nearest) hydrant = o, nearest = dx * dx + dy * dy;
    }
    ASSERT_NE(hydrant, nullptr) << "the town has hydrants";
    EXPECT_TRUE(RunUntil(app, 10.0f, [&] { return hoseman->IsIdle(); }));
    ASSERT_TRUE(Order("GetFirehose", hoseman, truck));
    EXPECT_TRUE(RunUntil(
        app, 30.0f, [&] { return hoseman->IsIdle() && hoseman->mEquipment == int32_t(equipment::kHose); }))
        << "equipment " << hoseman->mEquipment;
    ASSERT_TRUE(Order("AttachFireHose", hoseman, hydrant));
    EXPECT_TRUE(RunUntil(app, 90.0f, [&] { return hoseman->mHose != nullptr; }))
        << "the hose man at " << hoseman->mPosition.x << " " << hoseman->mPosition.y << ", the hydrant at "
        << hydrant->mPosition.x << " " << hydrant->mPosition.y;
    if (hoseman->mHose) {
        EXPECT_EQ(hoseman->mHose->GetEndObject(), hydrant);
        EXPECT_EQ(hydrant->mHoseConnected, 1);
    }
    Shot(app, "13b-hose-coupled", &hydrant->mPosition, 700.0f);

    // The heart attack: the ambulance's crew gets out, a paramedic treats the victim,
    // lifts and carries the victim to the ambulance and puts the victim in; the ambulance
    // is sent home with its button and leaves the town with its patient, which ends the
    // event saved and scores it.
    ASSERT_TRUE(Order("EmptyCar", ambulance, ambulance));
    EXPECT_TRUE(RunUntil(app, 20.0f, [&] { return ambulance->GetPassengerCount() == 0; }));
    EPerson* medic = nullptr;
    for (auto* n = scene->mPersons.First(); n && !medic; n = scene->mPersons.Next(n))
        if (EPerson* p = Actor::AsPerson(n->GetValue()); p && p->mIsSquadUnit && p->HasCommand("Heal"))
            medic = p;
    ASSERT_NE(medic, nullptr) << "a paramedic beside the ambulance";
    EXPECT_TRUE(RunUntil(app, 10.0f, [&] { return medic->IsIdle(); }));
    // A paramedic let out beside the victim may have begun treating him on his own: the
    // pointer over a patient under treatment offers no second treatment, and the one who
    // treats him (the nearest) carries him off then.
    if (!victim->mBeingTreated && !victim->mTreated) {
        ASSERT_TRUE(Order("Heal", medic, victim));
    } else {
        float nearest = 0.0f;
        EPerson* treating = nullptr;
        for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
            if (EPerson* p = Actor::AsPerson(n->GetValue());
                p && p->mIsSquadUnit && !p->mHidden && p->HasCommand("Heal")) {
                const float d =
                    std::hypot(p->mPosition.x - victim->mPosition.x, p->mPosition.y - victim->mPosition.y);
                if (!treating || d < nearest) treating = p, nearest = d;
            }
        medic = treating;
    }
    if (!shotFolder.empty()) {
        RunUntil(app, 4.0f, [&] { return victim->mTreated && medic->IsIdle(); });
        Shot(app, "14-treating", &victim->mPosition, 700.0f);
    }
    EXPECT_TRUE(RunUntil(app, 60.0f, [&] { return victim->mTreated && medic->IsIdle(); }))
        << "treated " << int(victim->mTreated) << ", life " << victim->mLife;
    ASSERT_TRUE(Order("Lift", medic, victim));
    EXPECT_TRUE(RunUntil(app, 30.0f, [&] { return medic->mCarriedPersonId == victimId && medic->IsIdle(); }));
    Shot(app, "15-carried", &medic->mPosition, 700.0f);
    ASSERT_TRUE(Order("PutInCar", medic, ambulance));
    EXPECT_TRUE(RunUntil(app, 30.0f, [&] { return ambulance->GetTransportCount() == 1 && medic->IsIdle(); }));
    EXPECT_EQ(medic->mCarriedPersonId, -1);
    Shot(app, "16-in-ambulance", &ambulance->mPosition, 900.0f);
    const int32_t heartPoints = freeplay->GetPoints(), heartMoney = freeplay->GetMoney();
    const int32_t heartScore = starts[1].event->GetScore();
    EXPECT_GT(heartScore, 0);
    ASSERT_TRUE(Order("GoHomeButton", ambulance, ambulance));
    if (!shotFolder.empty()) {
        RunUntil(app, 8.0f, [&] { return !starts[1].event->IsRunning(); });
        Shot(app, "17-ambulance-leaving", &ambulance->mPosition);
    }
    EXPECT_TRUE(RunUntil(app, 120.0f, [&] { return !starts[1].event->IsRunning(); }))
        << "the ambulance at " << ambulance->mPosition.x << " " << ambulance->mPosition.y;
    EXPECT_EQ(scene->FindPerson(victimId), nullptr) << "gone with the ambulance";
    EXPECT_EQ(FindSquadVehicle(scene, 20), nullptr) << "the ambulance left the town";
    EXPECT_EQ(freeplay->GetPoints(), heartPoints + heartScore) << "rated a success with the event's score";
    EXPECT_EQ(freeplay->GetMoney(), heartMoney) << "a never-ending free play pays in points, not money";
    Shot(app, "18-heart-attack-rated");
    if (!shotFolder.empty()) {
        // Escape in a free play: the quit dialog, and back to work.
        CSw3FreeplayQuit::Instance().ShowForGame();
        Shot(app, "19-escape-quit-dialog");
        CSw3FreeplayQuit::Instance().ContinueGame();
        Shot(app, "19b-back-to-work");
    }

    // Saved in the first slot and read back, as the in-game load and save dialog does:
    // the fire and its fuel, the victim, the units, their places and their crews, the
    // freeplay's budget, score and its ended and running incidents are those of the game
    // saved, and the game goes on from there.
    const PlaythroughState saved = PlaythroughRead(fireTag, victimId);
    EXPECT_FALSE(saved.fireRunning);
    EXPECT_FALSE(saved.heartAttackRunning);
    EXPECT_EQ(saved.victimLife, -1) << "the victim left with the ambulance";
    EXPECT_FALSE(saved.fireBurning);
    EXPECT_GT(saved.fuel, 0.0f);
    // The two incidents' scores are in it; the scheduler's own incidents may have ended
    // meanwhile and added theirs.
    EXPECT_GE(saved.points, pointsBefore + fireScore + heartScore);
    EXPECT_EQ(saved.points, freeplay->GetPoints()) << "the score as the game has it";
    const std::u16string slot = GetSaveSlotName(0);
    ASSERT_TRUE(SaveGame(slot, u"Playthrough"));
    ASSERT_TRUE(LoadSaveGame(slot));
    Shot(app, "20-loaded");
    const PlaythroughState loaded = PlaythroughRead(fireTag, victimId);
    ASSERT_NE(EFreeplay::GetRunning(), nullptr) << "the loaded game is a free play again";
    EXPECT_EQ(loaded.money, saved.money);
    EXPECT_EQ(loaded.points, saved.points);
    EXPECT_EQ(loaded.fireRunning, saved.fireRunning);
    EXPECT_EQ(loaded.heartAttackRunning, saved.heartAttackRunning);
    if (auto* heart =
            static_cast<EFPMedicalEvent*>(FindEventOfClass(EFreeplay::GetRunning(), u"EFPEventHeartAttack")))
        EXPECT_EQ(heart->mVictimId, victimId) << "the heart attack keeps its victim";
    EXPECT_EQ(loaded.fireBurning, saved.fireBurning);
    EXPECT_FLOAT_EQ(loaded.fuel, saved.fuel);
    EXPECT_EQ(loaded.victimLife, saved.victimLife);
    EXPECT_EQ(loaded.truckCrew, saved.truckCrew);
    EXPECT_EQ(loaded.ambulanceCrew, saved.ambulanceCrew);
    EXPECT_FLOAT_EQ(loaded.truckX, saved.truckX);
    EXPECT_FLOAT_EQ(loaded.ambulanceX, saved.ambulanceX);
    SW3Interface::LoadingPage->StartIfEnabled();
    EXPECT_FALSE(SW3Interface::LoadingPage->IsAttached()) << "the loading page's start";
    const int tick = game->GetTick();
    ASSERT_TRUE(app.RunFrame());
    EXPECT_GT(game->GetTick(), tick) << "the loaded game goes on";
    if (!shotFolder.empty()) {
        // The world read back holds new objects: the fire is found anew.
        EFireObject* again = GetScene() ? FindIncidentFire(GetScene(), fireTag) : nullptr;
        Shot(app, "21-loaded-running", again && again->mParent ? &again->mParent->mPosition : nullptr);
    }
    for (int i = 0; i < BLConsole::kLines; ++i) {
        const BLString* line = GetConsole()->GetLines()[i];
        if (!line || line->IsEmpty()) continue;
        // The pictures' run opens a real sound device, which a display server alone lacks.
        if (!shotFolder.empty() && std::strstr(line->GetText(), "AMixer::Initialize()")) continue;
        // A walker passing a spawn point when its time comes blocks it for a moment (it
        // tries again after its interval): the town's own course, as the soak knows.
        if (std::strncmp(line->GetText(), "?SpawnPoint \"", 13) == 0 &&
            std::strstr(line->GetText(), "\" is blocked."))
            continue;
        EXPECT_NE(line->GetAt(0), '?') << line->GetText();
    }
    app.DeInit();
    // The free game ends with the game: nothing of it steers a later scene.
    EXPECT_EQ(EFreeplay::GetRunning(), nullptr);
    EXPECT_EQ(GetRunningMission(), nullptr);
}

} // namespace
