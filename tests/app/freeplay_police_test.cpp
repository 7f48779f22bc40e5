// The police in free play on the build's town, headless, as the player has them: an officer
// out of the patrol car bought and called in is offered "AskPerson" on a passer-by the map
// placed, and, ordered, walks up to him; the passer-by turns to him, stands still and his
// answer, a text of the string table, runs through the message ticker. On the harbour town
// the drone van's drone finds a terrorist hiding after an attack and comes back when called.
#include "tests/app/freeplay_session.h"

#include "GUI/hud/CSw3MessageTicker.h"
#include "Game/objects/EActionList.h"
#include "Game/persons/EPerson.h"
#include "re_dodeziz/stringtable.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using freeplaytest::FindSquadVehicleOf;
using freeplaytest::Order;
using freeplaytest::StreetBy;

class FreeplayPolice : public freeplaytest::FreeplayGame {
protected:
    FreeplayPolice() : FreeplayGame("police_", 0.25f, 167, true) {}
};

float PoliceDistance2D(const VisVector_cl& a, const VisVector_cl& b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// Whether the ticker holds or shows one of the texts.
bool TickerHasOneOf(const std::vector<std::u16string>& texts) {
    CSw3MessageTicker* ticker = SW3Interface::MessageTicker;
    if (!ticker) return false;
    auto holds = [&](const std::u16string& line) {
        return std::any_of(texts.begin(), texts.end(),
                           [&](const std::u16string& t) { return line.find(t) != std::u16string::npos; });
    };
    if (holds(ticker->GetDisplayed())) return true;
    return std::any_of(ticker->GetQueue().begin(), ticker->GetQueue().end(),
                       [&](const CSw3MessageTicker::Message& m) { return holds(m.text); });
}

TEST_F(FreeplayPolice, AnOfficerQuestionsAPasserByWhoAnswersInTheTicker) {
    GameApp app;
    ASSERT_NO_FATAL_FAILURE(StartTown(app));
    EScene* scene = GetScene();

    // A passer-by the map placed, standing still and answering; the one nearest the
    // middle of the town.
    EPerson* witness = nullptr;
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
        EPerson* p = Actor::AsPerson(n->GetValue());
        if (!p || p->GetRoleType() != EPerson::kRoleCivilian || !p->IsAskable() || p->mInVehicle ||
            p->mHidden || p->mLifeState != EPerson::kHealthy || p->HasActions())
            continue;
        const VisVector_cl middle(0, 0, 0, 1);
        if (!witness || PoliceDistance2D(p->mPosition, middle) < PoliceDistance2D(witness->mPosition, middle))
            witness = p;
    }
    ASSERT_NE(witness, nullptr) << "nobody in the town answers";
    const VisVector_cl stood = witness->mPosition;

    const VisVector_cl carTo = StreetBy(stood);
    ASSERT_GT(BuyAndCallIn(app, u"Police", u"PatrolCar", carTo, "police-01-buying-patrol-car"), 0);
    EVehicle* car = nullptr;
    ASSERT_TRUE(
        RunUntil(app, 10.0f, [&] { return (car = FindSquadVehicleOf(scene, u"patrolcar")) != nullptr; }));
    EXPECT_TRUE(
        RunUntil(app, 120.0f, [&] { return car->IsIdle() && PoliceDistance2D(car->mPosition, carTo) < 200; }))
        << "the patrol car at " << car->mPosition.x << " " << car->mPosition.y;
    ASSERT_TRUE(Order("EmptyCar", car, car));
    EXPECT_TRUE(RunUntil(app, 20.0f, [&] { return car->GetPassengerCount() == 0; }));
    EPerson* officer = nullptr;
    for (auto* n = scene->mPersons.First(); n && !officer; n = scene->mPersons.Next(n))
        if (EPerson* p = Actor::AsPerson(n->GetValue());
            p && p->mIsSquadUnit && p->HasCommand("AskPerson") && !p->mInVehicle)
            officer = p;
    ASSERT_NE(officer, nullptr);
    EXPECT_TRUE(RunUntil(app, 10.0f, [&] { return officer->IsIdle(); }));

    // The command bar offers the order on the passer-by.
    CSw3Actions* bar = SW3Interface::Actions;
    ECommand* ask = ECommandManager::GetInstance()->FindCommand("AskPerson");
    ASSERT_TRUE(bar && ask);
    scene->DeselectAll(false);
    ASSERT_TRUE(scene->SelectForPlayer(0, officer, false));
    const std::vector<ECommand*>& offered = bar->UpdateCommands(-1, -1, 0, false);
    EXPECT_NE(std::find(offered.begin(), offered.end(), ask), offered.end()) << "AskPerson on the bar";
    EXPECT_TRUE(bar->CanSelectionExecute(ask, witness, 0));

    std::vector<std::u16string> answers;
    for (int i = 1; i <= 8; ++i) {
        char id[32];
        std::snprintf(id, sizeof id, "TOWN_ANSWER_%02d", i);
        const BLWString text = GetStringTable()->Lookup(id);
        EXPECT_NE(text, BLWString(id)) << id << " has a text";
        answers.emplace_back(text.View());
    }
    ASSERT_TRUE(Order("AskPerson", officer, witness));
    EXPECT_TRUE(RunUntil(app, 60.0f, [&] { return TickerHasOneOf(answers); }))
        << "the officer " << PoliceDistance2D(officer->mPosition, witness->mPosition)
        << " from the passer-by";
    EXPECT_LE(PoliceDistance2D(officer->mPosition, witness->mPosition), 100.0f) << "asked from close by";
    EXPECT_TRUE(witness->IsCurrentAction("EActionTurnTo") || witness->IsCurrentAction("EActionWait"))
        << "the passer-by turns to the officer and stands still";
    Shot(app, "police-02-questioning", &witness->mPosition, 700.0f);
}

// The terrorists of a terror attack lurk hidden by their site, out of every unit's sight:
// the police's drone, sent up from its van, flies to the nearest of them and shows him
// where he hides.
TEST_F(FreeplayPolice, ThePoliceDroneFindsAHiddenTerroristOfAnAttack) {
    GameApp app;
    ASSERT_NO_FATAL_FAILURE(StartTown(app, 2));
    EScene* scene = GetScene();
    EFPEvent* attack = nullptr;
    VisVector_cl at;
    ASSERT_NO_FATAL_FAILURE(
        freeplaytest::StartEventOfClass(EFreeplay::GetRunning(), u"EFPTerroristAttack", attack, at));
    std::vector<int32_t> terrorists;
    attack->CollectActors(terrorists);
    ASSERT_EQ(terrorists.size(), 3u);
    const auto shown = [&]() -> EPerson* {
        for (int32_t id : terrorists)
            if (EPerson* t = Actor::AsPerson(scene->FindPerson(id)); t && !t->mHidden) return t;
        return nullptr;
    };
    ASSERT_EQ(shown(), nullptr) << "they hide from the start";
    const VisVector_cl to = StreetBy(VisVector_cl(1500.0f, -2000.0f, 0.0f));
    ASSERT_GT(BuyAndCallIn(app, u"Police", u"SEKDF", to), 0);
    EVehicle* van = nullptr;
    ASSERT_TRUE(
        RunUntil(app, 10.0f, [&] { return (van = freeplaytest::FindSquadVehicle(scene, 302)) != nullptr; }));
    EXPECT_TRUE(RunUntil(app, 150.0f, [&] { return van->IsIdle() && !van->IsMoving(); }));
    ASSERT_TRUE(Order("SendDrone", van, van));
    ASSERT_TRUE(RunUntil(app, 300.0f, [&] { return shown() != nullptr; })) << "no terrorist was found";
    EPerson* found = shown();
    EXPECT_LT(PoliceDistance2D(found->mPosition, found->mPositionBeforeHide), 50.0f) << "where he hid";
    EXPECT_EQ(found->GetRoleType(), EPerson::kRoleGangster);
    // Called back, the drone flies round the house between them onto its van, which can send
    // it up again for the next.
    ASSERT_TRUE(Order("CallDrone", van, van));
    EXPECT_TRUE(RunUntil(app, 120.0f, [&] { return !van->mAttachedIds.empty(); })) << "the drone came back";
    EXPECT_TRUE(van->IsCommandEnabled("SendDrone"));
}

} // namespace
