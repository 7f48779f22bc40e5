// Every piece of equipment a unit of the free play's catalogue can fetch, taken with its
// button on the command bar as the player takes it, headless on the build's town: the
// crews of a fire truck, of the equipment truck and of a patrol car are let out, and for
// each of their persons every fetching order he has shows its button, enabled, and its
// press has him fetch the piece from the nearest source.
#include "tests/app/freeplay_session.h"

#include "Game/persons/EPerson.h"

#include <string>
#include <vector>

namespace {

using freeplaytest::Order;

class FreeplayEquipment : public freeplaytest::FreeplayGame {
protected:
    FreeplayEquipment() : FreeplayGame("equipment_", 0.25f, 167, true) {}
};

float EquipmentDistance2D(const VisVector_cl& a, const VisVector_cl& b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// The fetching orders and the piece each puts in the hands.
struct EquipmentFetch {
    const char* order;
    int32_t piece;
};
const EquipmentFetch kEquipmentFetches[] = {
    {"GetExtinguisher", 1}, {"GetShears", 2},     {"GetChainsaw", 4}, {"GetJumppad", 8},
    {"GetRoadBlock", 16},   {"GetFirehose", 256}, {"GetAxe", 512},    {"GetFlashgrenade", 32},
};

struct EquipmentUnit {
    const char16_t* department;
    const char16_t* unit;
    const char16_t* prototype;
    float x;
};

TEST_F(FreeplayEquipment, EveryCrewMemberFetchesEachPieceHeMayTakeWithItsButton) {
    GameApp app;
    ASSERT_NO_FATAL_FAILURE(StartTown(app));
    EScene* scene = GetScene();
    CSw3Actions* bar = SW3Interface::Actions;
    ASSERT_NE(bar, nullptr);
    const EquipmentUnit units[] = {
        {u"Fire Dept", u"FireTruck", u"firetruck", -1000.0f},
        {u"Fire Dept", u"rw", u"rw", 0.0f},
        {u"Police", u"PatrolCar", u"patrolcar", 1000.0f},
    };
    // All of them there first: a crew takes each piece from whichever vehicle carries it
    // (the jump pad from the equipment truck, the extinguisher from the fire truck).
    std::vector<int32_t> crew;
    for (const EquipmentUnit& u : units) {
        SCOPED_TRACE(BLWString(u.unit).ToNarrow().GetText());
        const VisVector_cl to(u.x, -100.0f, 0, 1);
        ASSERT_GT(BuyAndCallIn(app, u.department, u.unit, to), 0);
        EVehicle* car = nullptr;
        ASSERT_TRUE(RunUntil(app, 10.0f, [&] {
            for (auto* n = scene->mVehicles.First(); n && !car; n = scene->mVehicles.Next(n))
                if (auto* v = dynamic_cast<EVehicle*>(n->GetValue());
                    v && v->mIsSquadUnit && freeplaytest::IsUnitOf(v, u.prototype) &&
                    EquipmentDistance2D(v->mPosition, to) > 1.0f && !v->IsSelectedBy(0) &&
                    v->GetPassengerCount() > 0)
                    car = v;
            return car != nullptr;
        }));
        ASSERT_TRUE(RunUntil(
            app, 120.0f, [&] { return car->IsIdle() && EquipmentDistance2D(car->mPosition, to) < 200.0f; }))
            << "the vehicle at " << car->mPosition.x << " " << car->mPosition.y;
        for (int32_t id : car->mPassengers)
            if (id > 0) crew.push_back(id);
        ASSERT_TRUE(Order("EmptyCar", car, car));
        ASSERT_TRUE(RunUntil(app, 20.0f, [&] { return car->GetPassengerCount() == 0; }));
    }

    int fetched = 0;
    for (int32_t id : crew) {
        EPerson* person = Actor::AsPerson(scene->FindPerson(id));
        if (!person) continue;
        SCOPED_TRACE(person->mPrototype ? person->mPrototype->GetFilePath().ToNarrow().GetText() : "");
        for (const EquipmentFetch& f : kEquipmentFetches) {
            if (!person->HasCommand(f.order)) continue;
            SCOPED_TRACE(f.order);
            ASSERT_TRUE(RunUntil(app, 30.0f, [&] { return person->IsIdle(); }));
            ASSERT_TRUE(freeplaytest::Select(person));
            bar->UpdateCommands(-1, -1, 0, false);
            const std::vector<ECommand*>& offered = bar->GetOffered();
            int at = -1;
            for (size_t i = 0; i < offered.size(); ++i)
                if (offered[i]->GetName() == f.order) at = int(i);
            ASSERT_GE(at, 0) << "offered on the bar";
            EXPECT_EQ(bar->GetButtonState(at), CSw3Actions::kAvailable) << "its button shown and enabled";
            ASSERT_TRUE(freeplaytest::Order(f.order, person, person));
            EXPECT_TRUE(RunUntil(app, 40.0f, [&] { return person->mEquipment == f.piece; }))
                << "fetched; the hands hold " << person->mEquipment;
            ++fetched;
        }
    }
    EXPECT_GE(fetched, 5) << "the extinguisher, hose, axe, jump pad and road block at least";
}

} // namespace
