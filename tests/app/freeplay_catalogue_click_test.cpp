// Every vehicle a player can buy in free play is selected by a click on it: each unit of
// each department's browser bought and called in to a street of the town as a player does
// it, and, once it stands there, picked with a left click where the camera shows it. A
// unit whose model the pointer's ray passes through, or whose pick the game refuses, could
// be bought but never given an order.
#include "tests/app/freeplay_session.h"

#include "Game/freeplay/EFreeplay.h"
#include "Game/vehicles/EVehicle.h"

#include <cctype>
#include <set>
#include <string>
#include <vector>

namespace {

class FreeplayCatalogueClick : public freeplaytest::FreeplayGame,
                               public ::testing::WithParamInterface<const char16_t*> {
protected:
    FreeplayCatalogueClick() : FreeplayGame("catalogueclick_", 0.25f, 169, true) {}
};

std::set<int32_t> SquadVehicleIds(EScene* scene) {
    std::set<int32_t> ids;
    for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n))
        if (auto* v = dynamic_cast<EVehicle*>(n->GetValue()); v && v->mIsSquadUnit) ids.insert(v->GetID());
    return ids;
}

// The squad vehicle that was not there before.
EVehicle* NewSquadVehicle(EScene* scene, const std::set<int32_t>& before) {
    for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n))
        if (auto* v = dynamic_cast<EVehicle*>(n->GetValue());
            v && v->mIsSquadUnit && !before.count(v->GetID()))
            return v;
    return nullptr;
}

// The units that never stand on the town's streets, and where their clicks are tried: the
// fire aircraft fly one run over the point they are sent to and leave (nobody gives them an
// order; FreeplayFireAircraft follows their run), and the fire boat comes in on water, which
// the town has none of (FreeplayTransporter clicks it on the harbour).
bool StandsNowhereInTheTown(const VehicleListItem* item) {
    static const char16_t* const kElsewhere[] = {u"FirePlane", u"FireHelicopter", u"FLB"};
    const std::u16string name = item->GetUnitName();
    for (const char16_t* other : kElsewhere)
        if (name == other) return true;
    return false;
}

TEST_P(FreeplayCatalogueClick, EveryUnitBoughtAndCalledInIsSelectedByAClickOnIt) {
    GameApp app;
    ASSERT_NO_FATAL_FAILURE(StartTown(app));
    EScene* scene = GetScene();
    EFreeplay* freeplay = EFreeplay::GetRunning();
    ASSERT_NE(freeplay, nullptr);
    CSw3VehicleBrowser* browser = SW3Interface::FindBrowserFor(GetParam());
    ASSERT_NE(browser, nullptr);
    UISw3VehicleList* list = browser->GetVehicleList();
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->GetItemCount(), 0) << "the department offers units";
    std::vector<std::u16string> units;
    for (int i = 0; i < list->GetItemCount(); ++i)
        if (VehicleListItem* item = list->GetItem(i);
            item && !item->disabled && !StandsNowhereInTheTown(item))
            units.push_back(item->GetUnitName());
    // The streets' stretches between the crossings, each unit to a place of its own.
    std::vector<VisVector_cl> places;
    for (float along : {-1500.0f, -900.0f, -300.0f, 300.0f, 900.0f, 1500.0f})
        for (float street : {2000.0f, -2000.0f}) places.emplace_back(along, street, 0.0f, 1.0f);
    for (float along : {-1000.0f, 1000.0f})
        for (float street : {2000.0f, -2000.0f}) places.emplace_back(street, along, 0.0f, 1.0f);
    ASSERT_LE(units.size(), places.size()) << "a place for each unit";

    for (size_t i = 0; i < units.size(); ++i) {
        const std::string name = BLWString(units[i].c_str()).ToNarrow().GetText();
        SCOPED_TRACE(name);
        // Money enough for every unit of the list.
        freeplay->SetMoney(10000000);
        const std::set<int32_t> before = SquadVehicleIds(scene);
        const VisVector_cl to = places[i];
        if (BuyAndCallIn(app, GetParam(), units[i].c_str(), to) < 0) {
            ADD_FAILURE() << name << " could not be bought and called in";
            continue;
        }
        EVehicle* unit = nullptr;
        if (!RunUntil(app, 20.0f, [&] { return (unit = NewSquadVehicle(scene, before)) != nullptr; })) {
            ADD_FAILURE() << name << " never came";
            continue;
        }
        const int32_t id = unit->GetID();
        // Standing: no order left and still for two seconds.
        int still = 0;
        const bool stands = RunUntil(app, 120.0f, [&] {
            EGenericObject* v = scene->FindObject(id);
            still = v && !v->IsMoving() && !v->HasActions() ? still + 1 : 0;
            return !v || still >= 8;
        });
        EGenericObject* there = scene->FindObject(id);
        if (!there) {
            ADD_FAILURE() << name << " left the map";
            continue;
        }
        EXPECT_TRUE(stands) << name << " never came to a stop, at " << there->mPosition.x << " "
                            << there->mPosition.y;
        EXPECT_TRUE(freeplaytest::Select(there)) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Departments, FreeplayCatalogueClick,
                         ::testing::Values(u"Fire Dept", u"Ambulance", u"Police", u"THW"),
                         [](const ::testing::TestParamInfo<const char16_t*>& info) {
                             std::string name = BLWString(info.param).ToNarrow().GetText();
                             std::string out;
                             for (char c : name)
                                 if (std::isalnum(static_cast<unsigned char>(c))) out += c;
                             return out;
                         });

} // namespace
