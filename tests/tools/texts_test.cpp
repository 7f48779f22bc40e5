// Every text the game can show resolves to an English text of the built string table:
// the ids the code and the layouts spell, and the ids it makes while it runs (the orders'
// names on the command bar, the incidents' names and hints, the units' texts).
#include "GUI/hud/CSw3HelpTextWindow.h"
#include "Game/freeplay/events/EFPEvent.h"
#include "Game/freeplay/events/EFPEventTable.h"
#include "Game/freeplay/events/FPEventCommon.h"
#include "Game/mission/EUnitCatalogue.h"
#include "Game/objects/ECommand.h"
#include "Game/objects/ECommandManager.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKind.h"
#include "platform/os/files.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/stringtable.h"
#include "re_dodeziz/xml.h"

#include "tests/Game/scene/scenefixture.h"
#include "tests/support/filebytes.h"
#include "tests/tools/mediadevices.h"
#include "tools/mediagen/sources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kTextsMedia = Q4_BUILD_MEDIA;
const fs::path kTextsSources = fs::path(Q4_MEDIA_SOURCES).parent_path();

std::string TextsRead(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return ReadStreamAs<std::string>(in);
}

// The built media as "base:" and "mod:", and the string table the game reads from them.
class GameTexts : public ::testing::Test {
protected:
    GameTexts() {
        MountMediaDevices(kTextsMedia);
        loaded = table.Load(u"mod:Specs/metastrings.xml");
    }
    ~GameTexts() override {
        BLFileSystem::RemoveDevice(u"base");
        BLFileSystem::RemoveDevice(u"mod");
    }

    // Records an id the game would show as it is (the table's lookup answers the id
    // itself for an unknown one), with where it comes from.
    void Need(const BLWString& id, const std::string& from) {
        if (id.IsEmpty()) return;
        ++asked;
        if (!table.Find(id.GetText()))
            missing.insert(id.ToNarrow().GetText() + std::string("  (") + from + ")");
    }
    void ExpectNoneMissing() {
        std::string list;
        for (const std::string& m : missing) list += "\n  " + m;
        EXPECT_TRUE(missing.empty()) << missing.size() << " of " << asked << " texts missing:" << list;
    }

    BLStringTable table;
    bool loaded = false;
    int asked = 0;
    std::set<std::string> missing;
};

// The list "--target q4_missing_texts" prints: the ids spelt in the code and the layouts.
TEST(TextIds, TheCodeAndTheLayoutsSpellNoIdTheTableLacks) {
    std::string table, error;
    std::vector<mediagen::TextEntry> texts;
    table = TextsRead(kTextsSources / "media-src/strings/en.tsv");
    ASSERT_TRUE(mediagen::ParseTexts("en.tsv", table, texts, error)) << error;
    std::vector<std::string> known;
    for (const mediagen::TextEntry& t : texts) known.push_back(t.id);
    std::vector<std::string> folders;
    for (const char* folder : {"Game", "app", "ui", "GUI", "audio", "net", "editor", "media-src/gui"})
        folders.push_back((kTextsSources / folder).string());
    const auto missing = mediagen::MissingTextIds(known, folders);
    std::string list;
    for (const auto& [id, file] : missing) list += "\n  " + id + "  " + file;
    EXPECT_TRUE(missing.empty()) << missing.size() << " ids missing:" << list;
}

// An incident's name in the events' code needs its hint as well; elsewhere an id is
// only itself.
TEST(TextIds, AnIncidentsNameNeedsItsHint) {
    const fs::path root = fs::temp_directory_path() / ("q4_textids_" + std::to_string(::getpid()));
    fs::create_directories(root / "Game/freeplay/events");
    std::ofstream(root / "Game/freeplay/events/EFPThing.cpp")
        << "x = u\"ID_FREEPLAY_EVENT_THING\"; y = u\"ID_MP_EVENT_OTHER\"; z = u\"ID_SUPERV_EVENT01\";\n";
    std::ofstream(root / "Game/freeplay/EFreeplayShow.cpp") << "w = u\"ID_FREEPLAY_EVENT_FAILED\";\n";
    const auto missing =
        mediagen::MissingTextIds({"ID_FREEPLAY_EVENT_THING", "ID_MP_EVENT_OTHER", "ID_MP_EVENT_OTHER_TOOLTIP",
                                  "ID_SUPERV_EVENT01", "ID_FREEPLAY_EVENT_FAILED"},
                                 {(root / "Game").string()});
    fs::remove_all(root);
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing.begin()->first, "ID_FREEPLAY_EVENT_THING_TOOLTIP");
}

// The command bar's tooltip of an order is the order's name, looked up as a text id.
TEST_F(GameTexts, EveryOrdersNameIsATextOfTheTable) {
    ASSERT_TRUE(loaded);
    ECommandManager* manager = ECommandManager::CreateInstance();
    manager->CreateCommands();
    ASSERT_GT(manager->GetCommandCount(), 90);
    manager->ForEachCommand(
        [&](ECommand* command) { Need(BLWString(command->GetName().GetText()), "order"); });
    ECommandManager::DestroyInstance();
    ExpectNoneMissing();
}

// Each incident as the town's parameters set it up: its name in the objectives list and
// the ticker, and the hint over its row. (The supervisor's lines are films and voices.)
TEST_F(GameTexts, EveryIncidentsNameAndHintAreTexts) {
    ASSERT_TRUE(loaded);
    fpcommon::RegisterBuiltEventClasses();
    BLXmlDocument parameters(u"mod:Specs/freeplayparameters.xml");
    ASSERT_TRUE(parameters.LoadFile());
    const BLXmlElement* sections = parameters.RootElement()->FirstChildElement("events");
    ASSERT_NE(sections, nullptr);
    int named = 0;
    for (int row = 0; row < fpevents::GetRowCount(); ++row) {
        std::unique_ptr<EFPEvent> event(fpevents::Create(row));
        ASSERT_NE(event, nullptr);
        if (const BLXmlElement* section = sections->FirstChildElementW(event->GetClassName().GetText()))
            event->LoadParameters(section, true);
        const std::string from = event->GetClassName().ToNarrow().GetText();
        const BLWString& name = event->GetDisplayName();
        if (!name.IsEmpty()) {
            ++named;
            Need(name, from);
            Need(name + BLWString(u"_TOOLTIP"), from + " hint");
        }
    }
    EXPECT_GT(named, 40);
    ExpectNoneMissing();
}

// The units the ordering screens list: their names, purposes and tooltips.
TEST_F(GameTexts, EveryUnitOfTheCatalogueHasItsTexts) {
    ASSERT_TRUE(loaded);
    EUnitCatalogue catalogue;
    catalogue.ScanUnits();
    ASSERT_FALSE(catalogue.mVehicles.empty());
    ASSERT_FALSE(catalogue.mPersonnel.empty());
    auto entryTexts = [&](const UnitTextSet& texts, const std::string& from) {
        Need(texts.mTexts[UnitTextSet::kPurpose], from + " purpose");
        Need(texts.mTexts[UnitTextSet::kTooltip], from + " tooltip");
    };
    for (const auto& unit : catalogue.mVehicles) {
        const std::string from = unit->mId.ToNarrow().GetText();
        Need(BLWString(u"ID_NAME_") + unit->mId, from + " name");
        for (const auto& entry : unit->mEntries)
            if (!entry->mHidden) entryTexts(entry->mTexts, from);
    }
    for (const auto& unit : catalogue.mPersonnel) {
        const std::string from = unit->mId.ToNarrow().GetText();
        Need(BLWString(u"ID_NAME_") + unit->mId, from + " name");
        for (const auto& entry : unit->mEntries) entryTexts(entry->mTexts, from);
    }
    for (const auto& item : catalogue.mEquipment) entryTexts(item->mTexts, item->mId.ToNarrow().GetText());
    ExpectNoneMissing();
}

// The portraits of the unit panel name their text after "ID_NAME_", and those of a
// catalogue unit show its tooltip.
TEST_F(GameTexts, EveryPortraitsNameIsAText) {
    ASSERT_TRUE(loaded);
    BLXmlDocument portraits(u"mod:Specs/portraits.xml");
    ASSERT_TRUE(portraits.LoadFile());
    int count = 0;
    for (const BLXmlElement* node = portraits.RootElement()->FirstChildElement(); node;
         node = node->NextSiblingElement()) {
        const char16_t* unit = node->Attribute("unit");
        const char16_t* text = node->Attribute("text");
        if (!text) text = unit;
        if (!text) continue;
        ++count;
        Need(BLWString(u"ID_NAME_") + text, "portrait");
        // A portrait of a catalogue unit shows the unit's tooltip.
        if (unit) Need(BLWString(u"ID_TOOLTIP_") + unit, "portrait tooltip");
    }
    EXPECT_GT(count, 0);
    ExpectNoneMissing();
}

// The unit help of each unit the catalogue offers, as the help window makes it from the
// unit's prototype: a vehicle's name, purpose, controls and carried equipment; a person's
// with nothing in hand and with each piece of equipment its orders can take.
TEST_F(GameTexts, TheUnitHelpOfEveryUnitHasItsTexts) {
    ASSERT_TRUE(loaded);
    SetPrototypeEditorModeQuery([] { return false; });
    EPrototypeManager::DestroyInstance();
    ECommandManager::CreateInstance()->CreateCommands();
    scenetest::ScopedScene scene;
    EPrototypeManager* registry = GetPrototypeManager();
    registry->Rescan();
    EUnitCatalogue catalogue;
    catalogue.ScanUnits();
    GetStringTable()->Clear();
    ASSERT_TRUE(GetStringTable()->Load(u"mod:Specs/metastrings.xml"));
    auto needSet = [&](const CSw3HelpTextWindow::HelpTextSet& set, const std::string& from) {
        for (const BLWString* id : {&set.nameId, &set.purposeId, &set.controlsId})
            if (!(*id == BLWString(u" "))) Need(*id, from);
    };
    int vehicles = 0, persons = 0;
    for (const auto& unit : catalogue.mVehicles)
        for (const auto& entry : unit->mEntries) {
            const std::string from = entry->mPrototype.ToNarrow().GetText();
            EPrototype* prototype = registry->GetPrototype(entry->mPrototype);
            ASSERT_NE(prototype, nullptr) << from;
            EVehicle car(prototype, false);
            const EVehicleKind* kind = car.GetKind();
            const auto set =
                CSw3HelpTextWindow::MakeVehicleTexts(kind ? kind->GetTypeCode() : -1, car.mObjectFlags);
            needSet(set, from);
            // The carried equipment is a finished text made through the program's table:
            // no id in it.
            EXPECT_EQ(set.equipment.ToNarrow().Find("ID_"), -1) << from;
            ++vehicles;
        }
    // What a person's orders take in hand, as the person's equipment value.
    const std::pair<const char*, int32_t> kTakes[] = {
        {"GetExtinguisher", 1},    {"GetShears", 2},
        {"GetChainsaw", 4},        {"GetJumppad", 8},
        {"GetRoadBlock", 16},      {"GetFlashgrenade", 32},
        {"DrawWeapon", 64},        {"GetFirehose", 256},
        {"GetAxe", 512},           {"GetRedirectSign", 4096},
        {"GetMegaphone", 16384},   {"GetGloves", 2097152},
        {"GetHandcuffs", 8388608}, {"GetBarrierTape", 16777216}};
    for (const auto& unit : catalogue.mPersonnel)
        for (const auto& entry : unit->mEntries)
            for (const auto& [level, prototypes] : entry->mLevels) {
                const std::string from = prototypes.mPrototype.ToNarrow().GetText();
                EPrototype* prototype = registry->GetPrototype(prototypes.mPrototype);
                ASSERT_NE(prototype, nullptr) << from;
                EPerson person(prototype, false);
                needSet(CSw3HelpTextWindow::MakePersonTexts(CSw3HelpTextWindow::TraitsOf(person)), from);
                for (const auto& [order, equipment] : kTakes) {
                    if (!person.HasCommand(order)) continue;
                    person.mEquipment = equipment;
                    const auto set =
                        CSw3HelpTextWindow::MakePersonTexts(CSw3HelpTextWindow::TraitsOf(person));
                    needSet(set, from + " with " + order);
                    if (!(set.equipment == BLWString(u" "))) Need(set.equipment, from + " holding");
                }
                ++persons;
            }
    EXPECT_GE(vehicles, 5);
    EXPECT_GE(persons, 3);
    GetStringTable()->Clear();
    ECommandManager::DestroyInstance();
    EPrototypeManager::DestroyInstance();
    ExpectNoneMissing();
}

} // namespace
