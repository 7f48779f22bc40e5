// A free play of the town with every unit its departments' browsers offer bought and
// called in, some of them at work (crews out, a hose coupled to a hydrant, a roof cannon
// turned on a burning house), saved and read back: the save loads, the game read back
// saves and loads and saves again byte for byte, and the units read back are at work as
// they were.
#include "tests/app/freeplay_session.h"

#include "Game/actions/equipment/EquipmentKinds.h"
#include "Game/common/archive.h"
#include "Game/effects/EFireHose.h"
#include "Game/effects/EWaterJet.h"
#include "Game/objects/EObject.h"
#include "Game/persons/EPerson.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/SaveGame.h"
#include "Game/vehicles/kinds/EVehicleKindWater.h"
#include "Game/world/lightsource.h"
#include "platform/engine/ventity.h"
#include "platform/os/text.h"
#include "tests/support/filebytes.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <vector>

namespace {

namespace fs = freeplaytest::fs;

// Where two saves part: the names written last before the byte (the prototype, event or
// class whose part it is) and the bytes around it in each, so that a parting seen once on
// a loaded machine can be traced to the field that did not come back.
std::string DescribeAt(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, size_t at) {
    std::string out;
    const size_t from = at > 4096 ? at - 4096 : 0;
    std::vector<std::string> names;
    std::string run;
    for (size_t i = from; i + 1 < at; i += 2) {
        // Names are written as wide text: printable bytes each followed by a zero.
        const bool printable = a[i] >= 0x20 && a[i] < 0x7f && a[i + 1] == 0;
        if (printable) run += char(a[i]);
        if ((!printable || i + 3 >= at) && run.size() >= 4) names.push_back(run);
        if (!printable) run.clear();
    }
    out += "names before it:";
    for (size_t i = names.size() > 4 ? names.size() - 4 : 0; i < names.size(); ++i)
        out += " \"" + names[i] + "\"";
    auto hex = [&](const std::vector<uint8_t>& v) {
        static const char digits[] = "0123456789abcdef";
        std::string h;
        for (size_t i = at > 32 ? at - 32 : 0; i < std::min(v.size(), at + 32); ++i) {
            if (i == at) h += '|';
            h += digits[v[i] >> 4];
            h += digits[v[i] & 15];
        }
        return h;
    };
    return out + "\nsecond: " + hex(a) + "\nthird:  " + hex(b);
}
using freeplaytest::FindIncidentFire;
using freeplaytest::FindSquadVehicle;
using freeplaytest::FindSquadVehicleOf;
using freeplaytest::Order;
using freeplaytest::StartEventOfClass;
using freeplaytest::StreetBy;

class FreeplaySaveRoundTrip : public freeplaytest::FreeplayGame {
protected:
    // The playthrough's seed; its fire is narrowed to a house at its start.
    FreeplaySaveRoundTrip() : FreeplayGame("fpround_", 0.25f, 34, true) {}

    static constexpr int kEndBlock = 12;

    // The save's body: what follows the flag byte and the header (its picture and time
    // differ from save to save).
    std::vector<uint8_t> SavedBody(const std::u16string& slot) {
        EArchive archive;
        std::vector<uint8_t> header;
        if (!archive.OpenRead(BLWString(slot.c_str()), &header)) return {};
        const int body = archive.GetRemainingBytes();
        std::string name = os::WideToNarrow(slot);
        name = name.substr(name.find_last_of(":/") + 1);
        fs::path file;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.path().filename() == name) file = entry.path();
        std::ifstream in(file, std::ios::binary);
        std::vector<uint8_t> bytes = ReadStreamAs<std::vector<uint8_t>>(in);
        // The closing block ("Q4SV", the count and the checksum of every byte before it)
        // covers the header too, whose comment differs from save to save: the world alone
        // is compared.
        if (body <= kEndBlock || size_t(body) > bytes.size()) return {};
        return std::vector<uint8_t>(bytes.end() - body, bytes.end() - kEndBlock);
    }
};

TEST_F(FreeplaySaveRoundTrip, EveryUnitOnTheMapAtWorkSavesLoadsAndSavesTheSameBytes) {
    GameApp app;
    ASSERT_NO_FATAL_FAILURE(StartTown(app));
    EFreeplay* freeplay = EFreeplay::GetRunning();
    EScene* scene = GetScene();
    // The house the fire will take (the one nearest where the camera starts): the units are
    // called in by it first, as the player's clicks call them in one by one, and the fire is
    // lit once they are there (lit first, it burnt out while they came).
    EFPEvent* fireEvent = freeplaytest::FindEventOfClass(freeplay, u"EFPRandomFire");
    ASSERT_NE(fireEvent, nullptr);
    EGenericObject* house = freeplaytest::HouseNearestTheStart(*fireEvent);
    ASSERT_NE(house, nullptr);
    const VisVector_cl at = house->mPosition;
    const VisVector_cl street = StreetBy(at);
    const bool northSouth = street.x != at.x;

    // The hydrant nearest the street by the house: the fire truck is called in beside it,
    // out of the rows, as a player parks the truck whose hose goes to a hydrant (from the
    // rows the hose would not reach it round the vehicles).
    EGenericObject* truckHydrant = nullptr;
    for (auto* n = scene->mObjects.First(); n; n = scene->mObjects.Next(n)) {
        auto* o = static_cast<EGenericObject*>(n->GetValue());
        if (!o || !o->mIsHydrant) continue;
        const float d = std::hypot(o->mPosition.x - street.x, o->mPosition.y - street.y);
        if (!truckHydrant ||
            d < std::hypot(truckHydrant->mPosition.x - street.x, truckHydrant->mPosition.y - street.y))
            truckHydrant = o;
    }
    ASSERT_NE(truckHydrant, nullptr);

    // Every unit of the four browsers, bought and called in along the street by the fire.
    freeplay->SetMoney(100000000);
    std::vector<std::u16string> refused;
    int bought = 0;
    // The place in the rows by the house of the next unit that stands there.
    int slot = 0;
    for (const char16_t* department : {u"Fire Dept", u"Police", u"Ambulance", u"THW"}) {
        CSw3VehicleBrowser* browser = SW3Interface::FindBrowserFor(department);
        ASSERT_NE(browser, nullptr);
        ASSERT_NE(browser->GetVehicleList(), nullptr);
        std::set<std::u16string> names;
        for (int i = 0; i < browser->GetEntryCount(); ++i)
            if (VehicleListItem* item = browser->GetVehicleList()->GetItem(i))
                names.insert(item->GetUnitName());
        // Either fire aircraft's order locks the fire plane's entry for three minutes: the
        // plane is called in first.
        std::vector<std::u16string> order(names.begin(), names.end());
        std::stable_partition(order.begin(), order.end(),
                              [](const std::u16string& unit) { return unit == u"FirePlane"; });
        for (const std::u16string& unit : order) {
            // Along the street by the house in rows of six; the tank engine and the ladder
            // further down the street and the horse-drawn engine up it (out of the tank
            // engine's way), all out of their cannons' reach, or an idle cannon would turn
            // on the fire by itself and put it out before it is ordered to.
            float along = float(slot % 6) * 150.0f, across = float(slot / 6) * 150.0f;
            bool inRow = true;
            if (unit == u"TankEngine") along = -1900.0f, across = 0.0f;
            if (unit == u"HorseEngine") along = 2300.0f, across = 0.0f;
            // The ladder's idle basket turns on a fire within 15 m of it by itself.
            if (unit == u"Ladder") along = -1300.0f, across = 0.0f;
            // The fire plane drops its water on the point it is called in to, cooling every
            // fire within 750 of where it drops: far down the street, beyond the tank engine.
            if (unit == u"FirePlane") along = -3300.0f, across = 0.0f;
            // The air command car up the street beyond the horse-drawn engine: the rows by
            // the house stay as they were before it was sold (the crews get out between them).
            if (unit == u"AirCommandCar") along = 2700.0f, across = 0.0f, inRow = false;
            VisVector_cl to = northSouth ? VisVector_cl(street.x + across, street.y + along, street.z, 1)
                                         : VisVector_cl(street.x + along, street.y + across, street.z, 1);
            if (unit == u"FireTruck") to = StreetBy(truckHydrant->mPosition), inRow = false;
            int before = 0;
            for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n)) ++before;
            // The start stock is called in as it stands: bought once more, the whole
            // catalogue would not fit the parking places besides it.
            VehicleListItem* item = browser->FindUnit(unit.c_str());
            const bool called = item && item->stock > 0 ? CallInFromStock(app, department, unit.c_str(), to)
                                                        : BuyAndCallIn(app, department, unit.c_str(), to) > 0;
            if (called) {
                // It comes in before the next is called, so that they do not block the entry.
                RunUntil(app, 20.0f, [&] {
                    int now = 0;
                    for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n)) ++now;
                    return now > before;
                });
                for (int i = 0; i < 40; ++i) app.RunFrame();
                ++bought;
                if (inRow) ++slot;
            } else
                refused.push_back(unit);
        }
    }
    for (const std::u16string& unit : refused) ADD_FAILURE() << "not bought: " << os::WideToNarrow(unit);
    ASSERT_GT(bought, 0);
    VisVector_cl lit;
    ASSERT_NO_FATAL_FAILURE(StartEventOfClass(freeplay, u"EFPRandomFire", fireEvent, lit, true, 20));
    EFireObject* fire = FindIncidentFire(scene, fireEvent->GetSequenceNumber());
    ASSERT_NE(fire, nullptr);
    ASSERT_EQ(fire->mParent, house) << "the fire in the house the units came to";

    // The fire truck's crew out, one of them coupling the hose to the nearest hydrant; the
    // ambulance's crew out; the tank engine's roof cannon on the house.
    EVehicle* truck = nullptr;
    EVehicle* engine = nullptr;
    EVehicle* ambulance = nullptr;
    ASSERT_TRUE(RunUntil(app, 60.0f, [&] {
        truck = FindSquadVehicleOf(scene, u"firetruck"), engine = FindSquadVehicleOf(scene, u"tlf");
        ambulance = FindSquadVehicle(scene, 24);
        return truck && engine && ambulance;
    }));
    auto idle = [](EVehicle* v) { return v->IsIdle(); };
    EXPECT_TRUE(RunUntil(app, 120.0f, [&] { return idle(truck) && idle(engine) && idle(ambulance); }));
    // The cannon is turned on a house that burns (its fire took hold while the units came;
    // the point it started at may have cooled meanwhile while others of the house burn).
    auto houseBurns = [&] {
        for (const EFireObject* point : house->mFireChildren)
            if (point && point->IsBurning()) return true;
        return false;
    };
    auto running = [&] {
        std::string names;
        for (int i = 0; i < freeplay->GetEventCount(); ++i)
            if (freeplay->GetEvent(i)->IsRunning())
                names += std::string(" ") + freeplay->GetEvent(i)->GetClassName().ToNarrow().GetText();
        return names;
    };
    ASSERT_TRUE(RunUntil(app, 120.0f, houseBurns))
        << "the house burns, heat " << fire->mHeat << " fuel " << fire->mFuel << " parent burning "
        << house->mBurning << "; running:" << running();
    ASSERT_TRUE(Order("Extinguish", engine, house));
    auto* cannon = dynamic_cast<EVehicleKindTLF*>(engine->GetKind());
    ASSERT_NE(cannon, nullptr);
    EXPECT_TRUE(RunUntil(app, 30.0f, [&] {
        return cannon->GetWaterJet() && cannon->GetWaterJet()->IsActive();
    })) << "the cannon sprays the house";
    // The hydrant nearest the truck.
    float nearest = 0.0f;
    EGenericObject* hydrant = nullptr;
    for (auto* n = scene->mObjects.First(); n; n = scene->mObjects.Next(n)) {
        auto* o = static_cast<EGenericObject*>(n->GetValue());
        if (!o || !o->mIsHydrant) continue;
        const float d = std::hypot(o->mPosition.x - truck->mPosition.x, o->mPosition.y - truck->mPosition.y);
        if (!hydrant || d < nearest) hydrant = o, nearest = d;
    }
    ASSERT_NE(hydrant, nullptr);
    ASSERT_TRUE(Order("EmptyCar", truck, truck));
    ASSERT_TRUE(Order("EmptyCar", ambulance, ambulance));
    EXPECT_TRUE(RunUntil(app, 20.0f, [&] { return truck->GetPassengerCount() == 0; }));
    // One of the truck's crew: the firefighter out of any vehicle nearest to it (the other
    // fire department units keep their crews inside).
    EPerson* hoseman = nullptr;
    float closest = 0.0f;
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
        if (EPerson* p = Actor::AsPerson(n->GetValue());
            p && p->mIsSquadUnit && p->IsFirefighter() && !p->mInVehicle) {
            const float dx = p->mPosition.x - truck->mPosition.x, dy = p->mPosition.y - truck->mPosition.y;
            if (!hoseman || dx * dx + dy * dy < closest) hoseman = p, closest = dx * dx + dy * dy;
        }
    ASSERT_NE(hoseman, nullptr);
    EXPECT_TRUE(RunUntil(app, 10.0f, [&] { return hoseman->IsIdle(); }));
    ASSERT_TRUE(Order("GetFirehose", hoseman, truck));
    EXPECT_TRUE(RunUntil(
        app, 30.0f, [&] { return hoseman->IsIdle() && hoseman->mEquipment == int32_t(equipment::kHose); }));
    ASSERT_TRUE(Order("AttachFireHose", hoseman, hydrant));
    ASSERT_TRUE(RunUntil(app, 90.0f, [&] { return hoseman->mHose != nullptr; }))
        << "the hose coupled: the hydrant " << nearest << " from the truck, the firefighter at "
        << hoseman->mPosition.x << " " << hoseman->mPosition.y << ", the hydrant at " << hydrant->mPosition.x
        << " " << hydrant->mPosition.y << (hoseman->IsIdle() ? ", idle" : ", busy");
    ASSERT_NE(cannon->GetCannon(), nullptr);
    const VisMatrix3x3_cl aimed = cannon->GetCannon()->mRotation;
    float turned = 0.0f;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            turned = std::max(turned, std::abs(aimed(r, c) - engine->mRotation(r, c)));
    EXPECT_GT(turned, 0.01f) << "the cannon turned away from the engine's heading";
    const int32_t engineId = engine->mID, hosemanId = hoseman->mID, savedTag = cannon->mTargetTag;

    // Saved, read back, saved and read back again, and saved a third time.
    const std::u16string slots[3] = {GetSaveSlotName(0), GetSaveSlotName(1), GetSaveSlotName(2)};
    // What a hidden actor is out of the world by: its entity undrawn, its lamps dark, out
    // of the scene grid and of the route finder; and whether it collides once shown.
    struct Hidden {
        bool drawn, lit, inGrid, obstacle, collides;
    };
    auto hiddenActors = [](EScene* in) {
        std::map<int32_t, Hidden> out;
        for (auto* n = in->mGameObjects.First(); n; n = in->mGameObjects.Next(n)) {
            auto* o = dynamic_cast<EGenericObject*>(n->GetValue());
            if (!o || !o->mHidden) continue;
            bool lit = false;
            for (ELightSource* light : o->mLights) lit = lit || (light && light->IsEnabled());
            out[o->mID] = {o->mEntity && o->mEntity->GetVisibleBitmask() != 0, lit, o->mCellMinX >= 0,
                           ERouteFinder::Get().GetObjectShape(o) != nullptr, o->mInSceneGrid};
        }
        return out;
    };
    const std::map<int32_t, Hidden> hiddenLive = hiddenActors(scene);
    ASSERT_FALSE(hiddenLive.empty()) << "the town's parked cars and the crews in the vehicles are hidden";
    for (const auto& [id, state] : hiddenLive) {
        EXPECT_FALSE(state.drawn || state.lit || state.inGrid || state.obstacle)
            << "hidden actor " << id << " out of the world";
    }

    ASSERT_TRUE(SaveGame(slots[0], u"Every unit"));
    ASSERT_TRUE(LoadSaveGame(slots[0])) << "the save of the running game loads";
    scene = GetScene();
    const std::map<int32_t, Hidden> hiddenBack = hiddenActors(scene);
    EXPECT_EQ(hiddenBack.size(), hiddenLive.size());
    for (const auto& [id, state] : hiddenLive) {
        auto back = hiddenBack.find(id);
        if (back == hiddenBack.end()) {
            ADD_FAILURE() << "actor " << id << " is hidden again";
            continue;
        }
        EXPECT_FALSE(back->second.drawn) << "hidden actor " << id << " undrawn";
        EXPECT_FALSE(back->second.lit) << "hidden actor " << id << " dark";
        EXPECT_FALSE(back->second.inGrid) << "hidden actor " << id << " out of the grid";
        EXPECT_FALSE(back->second.obstacle) << "hidden actor " << id << " no obstacle";
        EXPECT_EQ(back->second.collides, state.collides) << "hidden actor " << id << " collides as it did";
    }
    ASSERT_TRUE(SaveGame(slots[1], u"Every unit again"));
    ASSERT_TRUE(LoadSaveGame(slots[1]));
    ASSERT_TRUE(SaveGame(slots[2], u"Every unit a third time"));
    const std::vector<uint8_t> first = SavedBody(slots[0]), second = SavedBody(slots[1]),
                               third = SavedBody(slots[2]);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(second.size(), first.size())
        << "every part of the game read back has the size it was saved with";
    // A game read back writes what it read, byte for byte.
    size_t differs = 0;
    while (differs < std::min(second.size(), third.size()) && second[differs] == third[differs]) ++differs;
    EXPECT_TRUE(second == third) << "the saves part at byte " << differs << " of " << second.size() << "\n"
                                 << DescribeAt(second, third, differs);

    // The units read back are at work as they were.
    scene = GetScene();
    auto* engineBack = dynamic_cast<EVehicle*>(scene->FindVehicle(engineId));
    ASSERT_NE(engineBack, nullptr);
    auto* cannonBack = dynamic_cast<EVehicleKindTLF*>(engineBack->GetKind());
    ASSERT_NE(cannonBack, nullptr);
    ASSERT_NE(cannonBack->GetCannon(), nullptr) << "the roof cannon is there again";
    EXPECT_NE(cannonBack->GetWaterJet(), nullptr) << "and can spray";
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_FLOAT_EQ(cannonBack->GetCannon()->mRotation(r, c), aimed(r, c))
                << "turned as it was aimed";
    EXPECT_EQ(cannonBack->mTargetTag, savedTag);
    EPerson* hosemanBack = Actor::AsPerson(scene->FindPerson(hosemanId));
    ASSERT_NE(hosemanBack, nullptr);
    EXPECT_NE(hosemanBack->mHose, nullptr) << "the hose is coupled still";
    // A hidden person read back, shown again and set down by the street, is in the scene
    // grid and collides.
    EPerson* shown = nullptr;
    for (auto* n = scene->mPersons.First(); n && !shown; n = scene->mPersons.Next(n))
        if (EPerson* p = Actor::AsPerson(n->GetValue());
            p && p->mHidden && hiddenLive.count(p->mID) && hiddenLive.at(p->mID).collides)
            shown = p;
    ASSERT_NE(shown, nullptr);
    shown->Show();
    shown->SetPositionVector(VisVector_cl(street.x, street.y + 300.0f, street.z, 1));
    EXPECT_GE(shown->mCellMinX, 0) << "the person shown is in the scene grid";
    EXPECT_TRUE(shown->mInSceneGrid) << "and collides";
    app.DeInit();
}

} // namespace
