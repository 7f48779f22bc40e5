// The crews the campaign's maps bring: every squad vehicle a mission map parks, or keeps
// hidden until its mission calls it in, gets its crew from the unit catalogue's campaign
// entry as the map loads; each of those crew members, once out, must be let back into
// his own vehicle by the boarding rules, else he is stranded for the rest of the mission.
// And since stretcher bearers carry only the treated away, a map with an ambulance brings
// somebody who heals.
#include "Game/commands/ECommandBoarding.h"
#include "Game/commands/ECommandGetEquipment.h"
#include "Game/mission/EUnitCatalogue.h"
#include "Game/objects/ECommandManager.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/scene/scene.h"
#include "Game/vehicles/EVehicle.h"
#include "tests/Game/scene/scenefixture.h"
#include "tests/support/entitytypes.h"
#include "tests/tools/mediadevices.h"
#include "tools/mediagen/extra_d01manifest.h"
#include "tools/mediagen/extra_d02manifest.h"
#include "tools/mediagen/extra_d03manifest.h"
#include "tools/mediagen/k191manifest.h"
#include "tools/mediagen/m192manifest.h"
#include "tools/mediagen/m193manifest.h"
#include "tools/mediagen/m194manifest.h"
#include "tools/mediagen/m195manifest.h"
#include "tools/mediagen/m196manifest.h"
#include "tools/mediagen/m197amanifest.h"
#include "tools/mediagen/m197bmanifest.h"
#include "tools/mediagen/m198manifest.h"
#include "tools/mediagen/m199manifest.h"
#include "tools/mediagen/m200manifest.h"
#include "tools/mediagen/m201manifest.h"
#include "tools/mediagen/pack2013_01manifest.h"
#include "tools/mediagen/pack2013_02manifest.h"
#include "tools/mediagen/pack2013_03manifest.h"
#include "tools/mediagen/pack2013_04manifest.h"
#include "tools/mediagen/pack2014_01manifest.h"
#include "tools/mediagen/pack2014_02manifest.h"
#include "tools/mediagen/pack2014_03manifest.h"
#include "tools/mediagen/pack2014_04manifest.h"
#include "tools/mediagen/sb188.h"
#include "tools/mediagen/t188.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

class CampaignCrews : public ::testing::Test {
protected:
    CampaignCrews() { MountMediaForModels(fs::path(Q4_BUILD_MEDIA), mTypes); }
    ~CampaignCrews() override {
        BLFileSystem::RemoveDevice(u"base");
        BLFileSystem::RemoveDevice(u"mod");
    }
    ScopedEntityTypes mTypes;
};

BLWString Wide(const std::string& text) {
    return BLString(text.c_str()).ToWide();
}

TEST_F(CampaignCrews, EveryCrewAMissionMapBringsCanBoardItsOwnVehicleAgain) {
    SetPrototypeEditorModeQuery([] { return false; });
    EPrototypeManager::DestroyInstance();
    ECommandManager::CreateInstance()->CreateCommands();
    scenetest::ScopedScene scene;
    GetPrototypeManager()->Rescan();
    EUnitCatalogue catalogue;
    catalogue.ScanUnits();
    ECommandEnterCar enter;
    // The crews the boarding rules do not take back yet, as in free play (vehicles of types
    // nobody boards), and two that board elsewhere: the motor boat takes its crew at a
    // landing stage, which this bare scene lacks, and the wheel loader's driver rides its
    // transporter.
    const std::set<std::string> kNotYetMended = {"Crane",
                                                 "BLF",
                                                 "TRL",
                                                 "CommandCar",
                                                 "AirCommandCar",
                                                 "SEKDF",
                                                 "FireDroneVan",
                                                 "SpecialPoliceHelicopter",
                                                 "PoliceGetawayCar",
                                                 "FMB",
                                                 "RL"};
    const std::pair<const char*, const mediagen::MissionManifest*> maps[] = {
        {"01", &mediagen::Mission01Manifest()},
        {"02", &mediagen::Mission02Manifest().kit},
        {"03", &mediagen::Mission03Manifest()},
        {"04", &mediagen::Mission04Manifest()},
        {"05", &mediagen::Mission05Manifest()},
        {"06", &mediagen::Mission06Manifest()},
        {"07", &mediagen::Mission07Manifest().kit},
        {"08", &mediagen::Mission08Manifest()},
        {"09", &mediagen::Mission09Manifest()},
        {"10", &mediagen::Mission10Manifest()},
        {"11", &mediagen::Mission11Manifest()},
        {"12", &mediagen::Mission12Manifest()},
        {"2013_01", &mediagen::Pack2013Mission01Manifest()},
        {"2013_02", &mediagen::Mission2013_02Manifest()},
        {"2013_03", &mediagen::Pack2013Mission03Manifest()},
        {"2013_04", &mediagen::Mission2013_04Manifest()},
        {"2014_01", &mediagen::Mission2014_01Manifest()},
        {"2014_02", &mediagen::Mission2014_02Manifest()},
        {"2014_03", &mediagen::Mission2014_03Manifest()},
        {"2014_04", &mediagen::Mission2014_04Manifest()},
        {"d01", &mediagen::MissionD01Manifest()},
        {"d02", &mediagen::MissionD02Manifest()},
        {"d03", &mediagen::MissionD03Manifest()},
        {"sandbox", &mediagen::SandboxManifest()},
    };
    // Every vehicle by the map it stands on: the missions' and the training's scenery.
    struct Placed {
        std::string map, where;
        const char* file;
    };
    std::vector<Placed> vehicles;
    for (const auto& [mission, manifest] : maps)
        for (const mediagen::ManifestActor& a : manifest->actors)
            if (a.kind == mediagen::ManifestActor::kVehicle)
                vehicles.push_back(
                    {mission, std::string("mission ") + mission + "'s " + a.name, a.prototype});
    for (const mediagen::TutorialSceneryPlacement& p : mediagen::TutorialSceneryPlacements())
        if (std::string(p.prototype).rfind("Prototypes/Vehicles/", 0) == 0)
            vehicles.push_back({"the training", std::string("the training's ") + p.name, p.prototype});
    // The stretcher bearers carry only the treated away: a map with an ambulance has somebody
    // who heals, in a vehicle's crew or waiting on foot.
    std::set<std::string> withAmbulance, withHealer;
    for (const auto& [mission, manifest] : maps)
        for (const mediagen::ManifestActor& a : manifest->actors) {
            if (a.kind != mediagen::ManifestActor::kPerson) continue;
            EPrototype* proto = GetPrototypeManager()->GetPrototype(Wide(std::string("mod:") + a.prototype));
            auto* person = proto ? Actor::AsPerson(scene->AddObjectFromPrototype(proto, -1)) : nullptr;
            if (person && person->CanHeal()) withHealer.insert(mission);
        }
    int checked = 0;
    std::set<std::string> units;
    for (const auto& [map, where, file] : vehicles) {
        EPrototype* vehicleProto = GetPrototypeManager()->GetPrototype(Wide(std::string("mod:") + file));
        ASSERT_NE(vehicleProto, nullptr) << where << ": " << file;
        // The unit is found as the map's loading finds it: by the prototype's name, else
        // by its file.
        BLWString name = vehicleProto->GetName();
        if (const int blank = name.Find(u' '); blank >= 0) name = name.Left(blank);
        const EVehicleUnit* unit = catalogue.FindVehicle(name);
        if (!unit) unit = catalogue.FindVehicleByPrototype(vehicleProto->mFilePath);
        if (!unit) continue;
        const EVehicleUnitEntry* entry = unit->GetMissionEntry(0, false);
        ASSERT_NE(entry, nullptr) << where;
        for (const EUnitCrewSlot& slot : entry->mCrew) {
            ASSERT_NE(slot.mUnit, nullptr) << where;
            const std::string crew = slot.mUnit->mId.ToNarrow().GetText();
            auto* vehicle = Actor::AsVehicle(scene->AddObjectFromPrototype(vehicleProto, -1));
            ASSERT_NE(vehicle, nullptr) << where;
            vehicle->SetPosition(0, 0, 0);
            vehicle->SetPassengerCapacity(entry->mSpace, false);
            const EPersonnelUnitEntry* pe = slot.mUnit->GetMissionEntry(0, false);
            ASSERT_NE(pe, nullptr) << where << " with " << crew;
            EPrototype* personProto = GetPrototypeManager()->GetPrototype(pe->mLevels.at(0).mPrototype);
            ASSERT_NE(personProto, nullptr) << where << " with " << crew;
            auto* person = Actor::AsPerson(scene->AddObjectFromPrototype(personProto, -1));
            ASSERT_NE(person, nullptr) << where << " with " << crew;
            person->SetPosition(400, 0, 0);
            const std::string id = unit->mId.ToNarrow().GetText();
            const bool excused = kNotYetMended.count(id) == 1;
            EXPECT_NE(enter.CheckTarget(person, vehicle, 0), excused)
                << where << ": a " << crew << " let out of it (a " << id << " of type "
                << vehicle->GetVehicleType()
                << (excused ? ") gets back in: take it off the list" : ") cannot get back in");
            units.insert(id);
            if (id == "AmbulanceCar") withAmbulance.insert(map);
            if (person->CanHeal()) withHealer.insert(map);
            ++checked;
        }
    }
    for (const std::string& map : withAmbulance)
        EXPECT_EQ(withHealer.count(map), 1u)
            << "mission " << map
            << ": the ambulance's stretcher bearers wait for a paramedic who heals, and none comes";
    // The ambulance, the doctor's car and the rope helicopter are among the vehicles the
    // maps park.
    for (const char* id : {"AmbulanceCar", "nef", "RopeHelicopter", "FireTruck"})
        EXPECT_EQ(units.count(id), 1u) << id;
    EXPECT_GE(checked, 100);
    EPrototypeManager::DestroyInstance();
    SetPrototypeEditorModeQuery(nullptr);
}

// The first mission's wreck is cut open with the shears of the one fire vehicle its map
// brings: every firefighter of the engine's crew, let out beside it, may fetch them from it.
TEST_F(CampaignCrews, TheFirstMissionsEngineCarriesTheShearsItsCrewCutsTheWreckOpenWith) {
    SetPrototypeEditorModeQuery([] { return false; });
    EPrototypeManager::DestroyInstance();
    ECommandManager::CreateInstance()->CreateCommands();
    scenetest::ScopedScene scene;
    GetPrototypeManager()->Rescan();
    EUnitCatalogue catalogue;
    catalogue.ScanUnits();
    const char* file = nullptr;
    for (const mediagen::ManifestActor& a : mediagen::Mission01Manifest().actors)
        if (std::string(a.name) == "RKLFiredepartment") file = a.prototype;
    ASSERT_NE(file, nullptr);
    EPrototype* engineProto = GetPrototypeManager()->GetPrototype(Wide(std::string("mod:") + file));
    ASSERT_NE(engineProto, nullptr);
    const EVehicleUnit* unit = catalogue.FindVehicleByPrototype(engineProto->mFilePath);
    ASSERT_NE(unit, nullptr);
    const EVehicleUnitEntry* entry = unit->GetMissionEntry(0, false);
    ASSERT_NE(entry, nullptr);
    auto* engine = Actor::AsVehicle(scene->AddObjectFromPrototype(engineProto, -1));
    ASSERT_NE(engine, nullptr);
    engine->SetPosition(0, 0, 0);
    ECommandGetShears shears;
    int cutters = 0;
    for (const EUnitCrewSlot& slot : entry->mCrew) {
        const EPersonnelUnitEntry* pe = slot.mUnit ? slot.mUnit->GetMissionEntry(0, false) : nullptr;
        ASSERT_NE(pe, nullptr);
        EPrototype* personProto = GetPrototypeManager()->GetPrototype(pe->mLevels.at(0).mPrototype);
        auto* person =
            personProto ? Actor::AsPerson(scene->AddObjectFromPrototype(personProto, -1)) : nullptr;
        ASSERT_NE(person, nullptr);
        person->SetPosition(400, 0, 0);
        if (!person->IsFirefighter()) continue;
        EXPECT_TRUE(person->HasCommand("GetShears") && person->HasCommand("UseShears"));
        EXPECT_TRUE(shears.CheckTarget(person, engine, 0)) << "the shears fetched from the engine";
        ++cutters;
    }
    EXPECT_GT(cutters, 0);
    EPrototypeManager::DestroyInstance();
    SetPrototypeEditorModeQuery(nullptr);
}

} // namespace
