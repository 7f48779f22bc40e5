// The police officer's pistol in free play on the build's town, headless, as the player has
// it: two patrol cars bought and called in to either end of the middle street, where the
// town's offenders run off along its sidewalks; an officer of each draws his pistol with
// the order's button on the command bar; the running-amok crime is started from the
// console, the officers are ordered to shoot the amok runner once he is in sight down the
// street, and one goes after him, brings him down with pistol shots and holsters the
// pistol again.
#include "tests/app/freeplay_session.h"

#include "Game/freeplay/events/EFPCrimeEvents.h"
#include "Game/persons/EPerson.h"
#include "Game/sound/soundplayer.h"
#include "re_dodeziz/command.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using freeplaytest::Order;

class FreeplayWeapon : public freeplaytest::FreeplayGame {
protected:
    // The walker the crime draws, and so the escape path he runs, follow the seed. Ordered
    // only once he came within 24 metres of where they stood, the officers had him on 3 of
    // the 10 seeds from 180 to 189; sent after him from fifty metres, on all of them but 188,
    // whose runner is off the map as they are given the order.
    FreeplayWeapon() : FreeplayGame("weapon_", 0.25f, 181, true) {}
    void TearDown() override {
        ESoundPlayer::SetRequestObserver(nullptr);
        FreeplayGame::TearDown();
    }
};

constexpr int32_t kWeaponTestPistol = 64;
constexpr int32_t kWeaponTestSign = 0x1000;

float WeaponDistance2D(const VisVector_cl& a, const VisVector_cl& b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// The squad persons that sat in the vehicle, once it has let them out.
std::vector<EPerson*> WeaponCrewOf(EScene* scene, const std::vector<int32_t>& ids) {
    std::vector<EPerson*> crew;
    for (int32_t id : ids)
        if (EPerson* p = Actor::AsPerson(scene->FindPerson(id))) crew.push_back(p);
    return crew;
}

TEST_F(FreeplayWeapon, AnOfficerDrawsShootsTheAmokRunnerAndHolsters) {
    GameApp app;
    ASSERT_NO_FATAL_FAILURE(StartTown(app));
    EScene* scene = GetScene();
    EFreeplay* freeplay = EFreeplay::GetRunning();
    ASSERT_NE(freeplay, nullptr);
    CSw3Actions* bar = SW3Interface::Actions;
    ASSERT_NE(bar, nullptr);
    std::vector<std::string> sounds;
    ESoundPlayer::SetRequestObserver([&](const ESoundPlayer::Request& r) {
        if (!r.file.IsEmpty()) sounds.emplace_back(r.file.ToNarrow().GetText());
    });

    // A patrol car at each end of the middle street, an armed officer out of each.
    std::vector<EPerson*> officers;
    for (float x : {-3000.0f, 3000.0f}) {
        SCOPED_TRACE(x);
        std::vector<int32_t> before;
        for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n))
            before.push_back(n->GetValue()->GetID());
        const VisVector_cl to(x, x < 0 ? -100.0f : 100.0f, 0, 1);
        ASSERT_GT(BuyAndCallIn(app, u"Police", u"PatrolCar", to), 0);
        EVehicle* car = nullptr;
        ASSERT_TRUE(RunUntil(app, 10.0f, [&] {
            for (auto* n = scene->mVehicles.First(); n && !car; n = scene->mVehicles.Next(n))
                if (auto* v = dynamic_cast<EVehicle*>(n->GetValue());
                    v && v->mIsSquadUnit && freeplaytest::IsUnitOf(v, u"patrolcar") &&
                    std::find(before.begin(), before.end(), v->GetID()) == before.end())
                    car = v;
            return car != nullptr;
        }));
        ASSERT_TRUE(RunUntil(app, 120.0f,
                             [&] { return car->IsIdle() && WeaponDistance2D(car->mPosition, to) < 200.0f; }))
            << "the car at " << car->mPosition.x << " " << car->mPosition.y;
        std::vector<int32_t> crewIds;
        for (int32_t id : car->mPassengers)
            if (id > 0) crewIds.push_back(id);
        ASSERT_TRUE(Order("EmptyCar", car, car));
        ASSERT_TRUE(RunUntil(app, 20.0f, [&] { return car->GetPassengerCount() == 0; }));
        int armed = 0;
        for (EPerson* officer : WeaponCrewOf(scene, crewIds)) {
            if (!officer->HasCommand("DrawWeapon")) continue;
            ASSERT_TRUE(RunUntil(app, 10.0f, [&] { return officer->IsIdle(); }));
            // Nothing but the sign for directing traffic in his hands.
            EXPECT_EQ(officer->mEquipment, kWeaponTestSign);

            // The button of the order on the bar, for him alone selected.
            ASSERT_TRUE(Order("DrawWeapon", officer, officer)) << "the bar offers DrawWeapon";
            ASSERT_TRUE(RunUntil(app, 5.0f, [&] { return officer->mEquipment == kWeaponTestPistol; }))
                << "the pistol drawn";
            EXPECT_NE(officer->mEquipmentEntity, nullptr) << "the pistol's model in his hand";
            if (officers.empty()) Shot(app, "weapon-01-drawn", &officer->mPosition, 500.0f);
            bar->UpdateCommands(-1, -1, 0, false);
            const std::vector<ECommand*>& offered = bar->GetOffered();
            auto shown = [&](const char* name) {
                for (size_t i = 0; i < offered.size(); ++i)
                    if (offered[i]->GetName() == name)
                        return bar->GetButtonState(int(i)) != CSw3Actions::kHidden;
                return false;
            };
            EXPECT_FALSE(shown("DrawWeapon")) << "drawn, no second draw";
            EXPECT_TRUE(shown("HolsterWeapon"));
            officers.push_back(officer);
            ++armed;
        }
        ASSERT_GT(armed, 0) << "the crew has officers who carry a pistol";
    }

    // The crime, typed on the console until a walker suits it.
    auto* crime = dynamic_cast<EFPCrimeEvent*>(freeplaytest::FindEventOfClass(freeplay, u"EFPRunningAmok"));
    ASSERT_NE(crime, nullptr);
    for (int attempt = 0; attempt < 40 && crime->mCulpritId < 0; ++attempt) {
        GetCommandManager()->Execute("fpevent EFPRunningAmok");
        for (int f = 0; f < 4 && crime->mCulpritId < 0; ++f) ASSERT_TRUE(app.RunFrame());
    }
    const int32_t culpritId = crime->mCulpritId;
    auto culprit = [&] { return Actor::AsPerson(scene->FindPerson(culpritId)); };
    ASSERT_NE(culprit(), nullptr) << "the amok runner is one of the town's walkers";
    ASSERT_TRUE(RunUntil(app, 10.0f, [&] { return culprit() && culprit()->mEquipment == kWeaponTestPistol; }))
        << "he is armed";

    // Each officer ordered to shoot him once he is in sight down the street, fifty metres
    // off: the officer goes after him until he has him within his pistol's reach.
    std::vector<EPerson*> shooting;
    ASSERT_TRUE(RunUntil(app, 60.0f, [&] {
        for (EPerson* o : officers) {
            if (!culprit()) return true;
            if (std::find(shooting.begin(), shooting.end(), o) == shooting.end() &&
                WeaponDistance2D(o->mPosition, culprit()->mPosition) < 2500.0f) {
                // The order click on the running man, aimed where he will be.
                EXPECT_TRUE(Order("Shoot", o, culprit())) << "the order is accepted on the armed culprit";
                shooting.push_back(o);
            }
        }
        return !culprit() || culprit()->mLifeState != EPerson::kHealthy;
    }));
    ASSERT_FALSE(shooting.empty()) << "he came in sight of the officers";
    ASSERT_NE(culprit(), nullptr) << "brought down, not got away";
    Shot(app, "weapon-02-down", &culprit()->mPosition, 700.0f);
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "mod:Audio/FX/equipment/Shot01.wav"), sounds.end())
        << "the pistol is heard";

    // And put away again with the bar's button.
    EPerson* officer = shooting.front();
    ASSERT_TRUE(RunUntil(app, 10.0f, [&] { return officer->IsIdle(); }));
    ASSERT_TRUE(Order("HolsterWeapon", officer, officer));
    EXPECT_TRUE(RunUntil(app, 5.0f, [&] { return officer->mEquipment == kWeaponTestSign; }))
        << "the sign back";
}

} // namespace
