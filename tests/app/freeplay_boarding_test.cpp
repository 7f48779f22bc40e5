// A crew let out of its vehicle takes it home again, by the player's hands alone: the
// ambulance bought in its browser, sent to the street, its crew let out from the command bar,
// and each of them clicked and given the order to board with the ambulance as the target.
// The crew the catalogue gave the ambulance could not board it, and so never came home. Its
// stretcher bearers carry the patient the intensive-care ambulance's paramedic treated
// aboard, and get in with him.
#include "tests/app/freeplay_hands.h"
#include "tests/app/freeplay_session.h"

#include "Game/freeplay/events/EFPMedicalEvents.h"
#include "Game/persons/EPerson.h"
#include "Game/vehicles/EVehicle.h"
#include "tests/support/playerinput.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using freeplaytest::Hands;

class FreeplayBoarding : public freeplaytest::FreeplayGame {
protected:
    FreeplayBoarding() : FreeplayGame("boarding_", 0.1f, 34) {}
};

// The vehicle of the unit chosen in its department's browser, bought with BUY and the
// question's OK, and sent with GO and a click on the street point.
::testing::AssertionResult BuyAndSend(const char16_t* department, const char16_t* unit,
                                      const VisVector_cl& to) {
    playerinput::Player& hands = Hands();
    VehicleListItem* item = nullptr;
    if (::testing::AssertionResult chosen = freeplaytest::ChooseInBrowser(department, unit, item); !chosen)
        return chosen;
    if (!hands.Settle()) return ::testing::AssertionFailure() << "the game ended";
    for (const char* path :
         {"VehicleInfo/btnFreeplayBuy", "FreeplayBuySellDialog/btnOk", "VehicleInfo/btnTargetOk"}) {
        if (::testing::AssertionResult clicked =
                freeplaytest::ClickElement(playerinput::FindElement(path), path);
            !clicked)
            return clicked;
        if (!hands.Settle()) return ::testing::AssertionFailure() << "the game ended";
    }
    return freeplaytest::SendAwaitingTo(to);
}

// The squad vehicle of the type that is not among `before`, or null.
EVehicle* NewVehicleOfType(int type, const std::vector<int32_t>& before) {
    EScene* scene = GetScene();
    for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n))
        if (EVehicle* v = Actor::AsVehicle(n->GetValue());
            v && v->GetVehicleType() == type &&
            std::find(before.begin(), before.end(), v->mID) == before.end())
            return v;
    return nullptr;
}

std::vector<int32_t> VehicleIds() {
    std::vector<int32_t> ids;
    for (auto* n = GetScene()->mVehicles.First(); n; n = GetScene()->mVehicles.Next(n))
        ids.push_back(n->GetValue()->mID);
    return ids;
}

// The persons seated in the vehicle now.
std::vector<EPerson*> Seated(const EVehicle* vehicle) {
    std::vector<EPerson*> crew;
    for (int32_t id : vehicle->mPassengers)
        if (EPerson* p = id ? Actor::AsPerson(GetScene()->FindPerson(id)) : nullptr) crew.push_back(p);
    return crew;
}

bool Aboard(const EVehicle* vehicle, const EGenericObject* person) {
    const auto& in = vehicle->mPassengers;
    return std::find(in.begin(), in.end(), person->mID) != in.end();
}

// Both ambulances bought and sent to the street point, each arrived there with its crew.
class FreeplayBoardingWays : public FreeplayBoarding {
protected:
    // The vehicle of the unit bought and sent to `to`, once it stands there (or, with another
    // parked on the spot, nearby) with its crew aboard; null (with the failure reported) when it never came.
    EVehicle* Called(GameApp& app, const char16_t* unit, int type, const VisVector_cl& to) {
        const std::vector<int32_t> before = VehicleIds();
        EXPECT_TRUE(BuyAndSend(u"Ambulance", unit, to));
        EVehicle* vehicle = nullptr;
        EXPECT_TRUE(RunUntil(app, 10.0f, [&] {
            return (vehicle = NewVehicleOfType(type, before)) != nullptr;
        })) << "the vehicle bought came in";
        if (!vehicle) return nullptr;
        EXPECT_TRUE(RunUntil(app, 120.0f,
                             [&] {
                                 return vehicle->IsIdle() && std::hypot(vehicle->mPosition.x - to.x,
                                                                        vehicle->mPosition.y - to.y) < 600.0f;
                             }))
            << "the vehicle at " << vehicle->mPosition.x << " " << vehicle->mPosition.y;
        EXPECT_EQ(vehicle->GetPassengerCount(), 2) << "it brings its crew";
        return vehicle;
    }
    // The crew let out with the command bar's button, standing idle beside the vehicle.
    std::vector<EPerson*> LetOut(GameApp& app, EVehicle* vehicle) {
        const std::vector<EPerson*> crew = Seated(vehicle);
        EXPECT_TRUE(freeplaytest::OrderAt("EmptyCar", vehicle, vehicle, nullptr))
            << freeplaytest::OfferedText();
        EXPECT_TRUE(RunUntil(app, 20.0f, [&] { return vehicle->GetPassengerCount() == 0; }));
        EXPECT_TRUE(RunUntil(app, 10.0f, [&] {
            return std::all_of(crew.begin(), crew.end(),
                               [](EPerson* p) { return p->IsIdle() && !p->mHidden; });
        }));
        return crew;
    }
};

TEST_F(FreeplayBoardingWays, TheAmbulancesCrewLetOutBoardsItAgain) {
    GameApp app;
    ASSERT_NO_FATAL_FAILURE(StartTown(app));
    EVehicle* ambulance =
        Called(app, u"AmbulanceCar", 24, freeplaytest::StreetBy(VisVector_cl(400, 0, 0, 1)));
    ASSERT_NE(ambulance, nullptr);
    const std::vector<EPerson*> crew = LetOut(app, ambulance);
    ASSERT_EQ(crew.size(), 2u);
    // Each clicked, the boarding order and the ambulance: he gets in.
    int seated = 0;
    for (EPerson* member : crew) {
        SCOPED_TRACE(member->mID);
        ASSERT_TRUE(freeplaytest::OrderAt("EnterCar", member, ambulance, nullptr))
            << "the crew member's orders: " << freeplaytest::OfferedText();
        ++seated;
        EXPECT_TRUE(
            RunUntil(app, 30.0f,
                     [&] { return Aboard(ambulance, member) && ambulance->GetPassengerCount() == seated; }))
            << "the crew member stands at " << member->mPosition.x << " " << member->mPosition.y
            << ", the ambulance seats " << ambulance->GetPassengerCount();
    }
    EXPECT_EQ(ambulance->GetPassengerCount(), 2) << "the whole crew aboard";
}

// The rescue the two ambulances share: the intensive-care ambulance's paramedic treats a
// heart-attack victim, the ambulance's stretcher bearer lifts the treated victim onto his
// stretcher, puts him into the ambulance and, given the order to board, gets in too.
TEST_F(FreeplayBoardingWays, TheStretcherBearerCarriesTheTreatedVictimAboardAndBoards) {
    GameApp app;
    ASSERT_NO_FATAL_FAILURE(StartTown(app));
    EFreeplay* freeplay = EFreeplay::GetRunning();
    EScene* scene = GetScene();
    EFPEvent* event = freeplaytest::FindEventOfClass(freeplay, u"EFPEventHeartAttack");
    ASSERT_NE(event, nullptr);
    // A victim in the street, where the stretcher reaches him.
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
        if (EPerson* p = Actor::AsPerson(n->GetValue());
            p && !p->mIsSquadUnit && p->mSavedInts[0] < 0 && p->GetContainingHouse())
            p->mSavedInts[0] = 999;
    VisVector_cl place(0, 0, 0, 1);
    EGenericObject* focus = nullptr;
    ASSERT_GE(event->Start(place, focus, false), 2);
    ASSERT_TRUE(freeplay->TriggerEvent(event, place, focus));
    EPerson* victim = Actor::AsPerson(scene->FindPerson(static_cast<EFPMedicalEvent*>(event)->mVictimId));
    ASSERT_NE(victim, nullptr);
    const VisVector_cl to = freeplaytest::StreetBy(place);
    EVehicle* care = Called(app, u"IntensiveCare", 20, to);
    ASSERT_NE(care, nullptr);
    EVehicle* ambulance = Called(app, u"AmbulanceCar", 24, to);
    ASSERT_NE(ambulance, nullptr);

    const std::vector<EPerson*> medics = LetOut(app, care);
    ASSERT_FALSE(medics.empty());
    EPerson* medic = medics.front();
    ASSERT_TRUE(medic->HasCommand("Heal"));
    // The player orders the first paramedic to treat him, unless the other one let out
    // beside the victim has seen to him by himself in the meantime.
    const ::testing::AssertionResult healing = freeplaytest::OrderAt("Heal", medic, victim, nullptr);
    ASSERT_TRUE(healing || victim->mBeingTreated || victim->mTreated)
        << healing.message() << "; " << freeplaytest::OfferedText();
    ASSERT_TRUE(RunUntil(app, 90.0f,
                         [&] {
                             return victim->mTreated && std::all_of(medics.begin(), medics.end(),
                                                                    [](EPerson* m) { return m->IsIdle(); });
                         }))
        << "treated " << int(victim->mTreated) << ", life " << victim->mLife;

    const std::vector<EPerson*> bearers = LetOut(app, ambulance);
    ASSERT_FALSE(bearers.empty());
    EPerson* bearer = bearers.front();
    ASSERT_TRUE(bearer->IsStretcherBearer());
    // The stretcher takes a patient the treatment has made stable enough.
    ASSERT_TRUE(RunUntil(app, 120.0f, [&] { return victim->mLife >= 0.75f * victim->mMaxLife; }))
        << "life " << victim->mLife << " of " << victim->mMaxLife;
    ASSERT_TRUE(freeplaytest::OrderAt("Lift", bearer, victim, nullptr)) << freeplaytest::OfferedText();
    ASSERT_TRUE(
        RunUntil(app, 60.0f, [&] { return bearer->mCarriedPersonId == victim->mID && bearer->IsIdle(); }))
        << "carried " << bearer->mCarriedPersonId;
    // The order click on the ambulance puts the patient in; the boarding order then takes
    // the bearer aboard too.
    ASSERT_TRUE(freeplaytest::OrderAt("PutInCar", bearer, ambulance, nullptr)) << freeplaytest::OfferedText();
    EXPECT_TRUE(RunUntil(app, 60.0f, [&] { return ambulance->GetTransportCount() == 1 && bearer->IsIdle(); }))
        << "the bearer at " << bearer->mPosition.x << " " << bearer->mPosition.y << ", carrying "
        << bearer->mCarriedPersonId << "; the ambulance transports " << ambulance->GetTransportCount();
    EXPECT_EQ(bearer->mCarriedPersonId, -1);
    ASSERT_TRUE(freeplaytest::OrderAt("EnterCar", bearer, ambulance, nullptr)) << freeplaytest::OfferedText();
    EXPECT_TRUE(RunUntil(app, 30.0f, [&] { return Aboard(ambulance, bearer); }))
        << "the bearer at " << bearer->mPosition.x << " " << bearer->mPosition.y;
    EXPECT_EQ(ambulance->GetTransportCount(), 1) << "the patient still aboard";
}

} // namespace
