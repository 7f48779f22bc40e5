// The unit catalogue over a small unit tree: scan order and messages, the entries per
// mission index and their fallbacks, availability, prototypes by upgrade level, texts.

#include "Game/mission/ECampaignProgress.h"
#include "Game/mission/EUnitCatalogue.h"
#include "re_dodeziz/console/console.h"
#include "tests/Game/mission/missionfixture.h"

#include <filesystem>
#include <fstream>

namespace {

using missiontest::MissionTest;

std::string Narrow(const BLWString& text) {
    return text.ToNarrow().GetText();
}

// Slots that are still null are skipped, so the result holds the printed lines in slot order, and
// comparing it with a list checks the order as well as the wording.
std::vector<std::string> ConsoleLines() {
    std::vector<std::string> out;
    BLString** lines = GetConsole()->GetLines();
    for (int i = 0; i < BLConsole::kLines; ++i)
        if (lines[i]) out.emplace_back(lines[i]->GetText());
    return out;
}

// Searching backwards from position 0 allows a match at the very start and nowhere else, so the
// rest of the line is not scanned.
bool StartsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

// The catalogue's own lines (the XML reader and the prototype registry add theirs).
std::vector<std::string> CatalogueLines() {
    // A line is kept when one of these patterns fits, so a catalogue message with new wording
    // stays unseen by the scan test until a pattern here matches it. The spelling "errorneous" has
    // to follow the message.
    std::vector<std::string> out;
    for (const std::string& line : ConsoleLines())
        if (StartsWith(line, "Scanning") || StartsWith(line, "Loading") || StartsWith(line, "?Scan") ||
            StartsWith(line, "?Load") || StartsWith(line, "Deleting") ||
            line.find("errorneous") != std::string::npos ||
            line.find("missing unit id") != std::string::npos ||
            line.find("refers to unknown") != std::string::npos)
            out.push_back(line);
    return out;
}

// The mission list mixes commas and blanks, 5 stands in both campaign blocks, and the 0 of the
// second block makes it the fallback for unlisted missions. No unit in the tree has the id Ghost
// or Nope, while "medic" and "axe" differ from the real ids in case alone and must still be found.
const char* kLF = R"(<unit id="LF">
  <campaign>
    <missions value="3, 5 7">
      <prototype name="mod:Prototypes/Vehicles/lf.q4p" alternative="mod:Prototypes/Vehicles/lf_b.q4p"/>
      <price value="900"/><space value="6"/><loadspace value="2"/><speed value="90"/>
      <sendmode value="1"/>
      <personnel>
        <unit id="FF"><defaultcount value="4"/></unit>
        <unit id="Ghost"/>
        <unit id="medic"/>
      </personnel>
      <equipment><unit id="axe"/><unit id="Nope"/></equipment>
    </missions>
    <missions value="5 0">
      <prototype name="mod:Prototypes/Vehicles/lf2.q4p"/>
      <speed value="45"/><tag name="night"/>
    </missions>
  </campaign>
  <freeplay>
    <missions value="0"><prototype name="mod:Prototypes/Vehicles/lf_fp.q4p"/><speed/></missions>
  </freeplay>
</unit>)";

// No block names 0, so an unlisted mission such as 5 or 8 leaves RW without an entry. The hidden
// block gives no speed, so its entry reads 0, which the tests can tell from the -1 they use for a
// missing entry.
const char* kRW = R"(<unit id="RW"><campaign>
    <missions value="3 9"><prototype name="mod:Prototypes/Vehicles/rw.q4p"/><speed value="9"/></missions>
    <missions value="4"><prototype name="mod:Prototypes/Vehicles/rw_hidden.q4p"/><hidden value="1"/></missions>
</campaign></unit>)";

// Levels 0 and 2 are given and level 1 is not. There is no freeplay block either, so the unit
// drops out as soon as a freeplay game runs.
const char* kFF = R"(<unit id="FF"><campaign><missions value="0">
    <price value="100"/>
    <prototype name="ff_plain.q4p"/>
    <prototypes>
      <prototype name="ff0.q4p" alternative="ff0_b.q4p"/>
      <prototype name="ff2.q4p" level="2"/>
    </prototypes>
</missions></campaign></unit>)";

// The same text is also written below a ".svn" folder; a scan that went in there would log one
// more "Loading personnel" line and break the expected list.
const char* kMedic = R"(<unit id="Medic"><campaign><missions value="0">
    <prototype name="medic.q4p"/>
</missions></campaign>
<freeplay><missions value="0"><prototype name="medic_fp.q4p"/></missions></freeplay></unit>)";

// The constructor writes the unit tree but does not scan it, so a test has to call ScanUnits
// before it asks the catalogue for units. The mission is declared last and is therefore destroyed
// first, ahead of the catalogue and of the game held by the base class.
class UnitCatalogueTest : public MissionTest {
protected:
    UnitCatalogueTest() {
        Write("Units/Equipment/Axe/unit.xml",
              R"(<unit id="Axe" prototype="mod:Prototypes/Objects/axe.q4p"/>)");
        // Equipment without an id is kept in the list, whereas the vehicle without an id further
        // down is refused.
        Write("Units/Equipment/NoId/unit.xml", "<unit/>");
        Write("Units/Personnel/Fire Department/FF/unit.xml", kFF);
        Write("Units/Personnel/Ambulance/Medic/unit.xml", kMedic);
        Write("Units/Personnel/Police/.svn/unit.xml", kMedic);
        Write("Units/Vehicles/Fire Department/LF/unit.xml", kLF);
        Write("Units/Vehicles/Fire Department/RW/unit.xml", kRW);
        // The file is readable XML, but its root is "units" and not "unit", which is what the
        // "errorneous unit definition" message stands for.
        Write("Units/Vehicles/Fire Department/Wrong/unit.xml", "<units id=\"W\"/>");
        Write("Units/Vehicles/Police/NoId/unit.xml", "<unit/>");
        // A folder without a unit.xml in it leads to the "not found or error in file" message.
        std::filesystem::create_directories(mod.Path("Units/Vehicles/TEC/Broken"));
        // Upgrade levels outlive a single test, so they are cleared here and again in the
        // destructor. A level 2 left over for FF would make the lookups for ff0.q4p fail.
        GetCampaignProgress()->ClearUpgrades();
        // This has to come before the scan, because the tests compare console output from its
        // first line on.
        GetConsole()->Clear();
    }
    ~UnitCatalogueTest() override { GetCampaignProgress()->ClearUpgrades(); }

    void Write(const std::string& relative, const char* text) {
        std::filesystem::create_directories(mod.Path(relative).parent_path());
        mod.Write(relative, text);
    }
    // A mission with that index as the running one.
    EMission& Mission(int32_t index) {
        // The assignment destroys the previous mission after the new one has been constructed, so
        // for a moment both exist. A reference returned earlier is dangling after the next call.
        mission = std::make_unique<EMission>();
        mission->SetMissionIndex(index);
        return *mission;
    }

    EUnitCatalogue catalogue;
    std::unique_ptr<EMission> mission;
};

TEST_F(UnitCatalogueTest, ScansTheFoldersInOrderAndReportsBadFiles) {
    catalogue.ScanUnits();
    // Equipment and personnel come before vehicles because a vehicle's crew and equipment names
    // are resolved while it loads, which is why the Ghost and Nope warnings follow directly on LF.
    // Personnel prints its "Scanning" line four times, vehicles once. Ambulance is read before
    // Police although their department numbers are 2 and 1.
    const std::vector<std::string> expected = {
        "Scanning units...",
        "Scanning equipment...",
        "Loading equipment mod:Units/Equipment/Axe/...",
        "Loading equipment mod:Units/Equipment/NoId/...",
        "Scanning personnel...",
        "Loading personnel mod:Units/Personnel/Fire Department/FF/...",
        "Scanning personnel...",
        "Loading personnel mod:Units/Personnel/Ambulance/Medic/...",
        "Scanning personnel...", // Police: only a ".svn" folder
        "Scanning personnel...",
        "Scanning vehicles...",
        "Loading vehicle mod:Units/Vehicles/Fire Department/LF/...",
        "LF refers to unknown personnel unit Ghost",
        "LF refers to unknown equipment item Nope",
        "Loading vehicle mod:Units/Vehicles/Fire Department/RW/...",
        "mod:Units/Vehicles/Fire Department/Wrong/unit.xml: errorneous unit definition",
        "?LoadVehicle: error loading mod:Units/Vehicles/Fire Department/Wrong/unit.xml",
        "Loading vehicle mod:Units/Vehicles/Police/NoId/...",
        "mod:Units/Vehicles/Police/NoId/unit.xml: missing unit id",
        "?LoadVehicle: error loading mod:Units/Vehicles/Police/NoId/unit.xml",
        "?ScanVehicles: mod:Units/Vehicles/TEC/Broken/unit.xml not found or error in file",
    };
    EXPECT_EQ(CatalogueLines(), expected);
    // Axe and the item without an id; the ASSERT matters for tests that index this list.
    ASSERT_EQ(catalogue.mEquipment.size(), 2u);
    EXPECT_EQ(catalogue.mPersonnel.size(), 2u);
    // LF and RW remain. The wrong root, the missing id and the missing file each cost that vehicle
    // its place without stopping the scan.
    ASSERT_EQ(catalogue.mVehicles.size(), 2u);
    // Every prototype a unit names is precached (none exists here); the plain
    // "prototype" replaced by level 0 of "prototypes" is not.
    std::vector<std::string> precached;
    // The prefix "Precaching of prototype " is 24 characters long, so what is left is the file
    // name and the outcome.
    for (const std::string& line : ConsoleLines())
        if (StartsWith(line, "Precaching of prototype ")) precached.push_back(line.substr(24));
    // An alternative follows directly on its main prototype. Each block asks once: lf.q4p appears
    // a single time although its block serves missions 3, 5 and 7. Hidden entries are precached as
    // well, as rw_hidden.q4p shows.
    const std::vector<std::string> expectPrecached = {"ff0.q4p failed.",
                                                      "ff0_b.q4p failed.",
                                                      "ff2.q4p failed.",
                                                      "medic.q4p failed.",
                                                      "medic_fp.q4p failed.",
                                                      "mod:Prototypes/Vehicles/lf.q4p failed.",
                                                      "mod:Prototypes/Vehicles/lf_b.q4p failed.",
                                                      "mod:Prototypes/Vehicles/lf2.q4p failed.",
                                                      "mod:Prototypes/Vehicles/lf_fp.q4p failed.",
                                                      "mod:Prototypes/Vehicles/rw.q4p failed.",
                                                      "mod:Prototypes/Vehicles/rw_hidden.q4p failed."};
    EXPECT_EQ(precached, expectPrecached);

    // Departments come from the folders; crew and equipment keep the units they name.
    EXPECT_EQ(catalogue.FindPersonnel(u"ff")->mDepartment, 0);
    EXPECT_EQ(catalogue.FindPersonnel(u"Medic")->mDepartment, 2);
    // With false the campaign blocks are searched. Mission 3 selects the first block of LF, on
    // which the checks below rest.
    const EVehicleUnitEntry* lf = catalogue.FindVehicle(u"lf")->GetMissionEntry(3, false);
    ASSERT_NE(lf, nullptr);
    // Three crew units are named and Ghost is dropped, so Medic moves up to position 1.
    ASSERT_EQ(lf->mCrew.size(), 2u);
    // The pointers are equal because the crew refers to the catalogue's own unit and holds no copy
    // of it.
    EXPECT_EQ(lf->mCrew[0].mUnit, catalogue.FindPersonnel(u"FF"));
    EXPECT_EQ(lf->mCrew[0].mDefaultCount, 4);
    // Medic is named without a "defaultcount", which reads as 0.
    EXPECT_EQ(lf->mCrew[1].mDefaultCount, 0);
    ASSERT_EQ(lf->mEquipment.size(), 1u);
    EXPECT_EQ(lf->mEquipment[0], catalogue.FindEquipment(u"AXE"));
    EXPECT_EQ(lf->mPrice, 900);
    EXPECT_EQ(lf->mLoadSpace, 2);
    EXPECT_EQ(lf->mSendMode, 1);
    // The block for index 0 has no "sendmode", so this is the default, 3.
    EXPECT_EQ(catalogue.FindVehicle(u"lf")->GetMissionEntry(0, false)->mSendMode, 3);
}

TEST_F(UnitCatalogueTest, RescanDeletesAndReadsAgain) {
    catalogue.ScanUnits();
    GetConsole()->Clear();
    catalogue.Rescan();
    const std::vector<std::string> lines = CatalogueLines();
    // Guards the two index accesses that follow.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Deleting units...");
    EXPECT_EQ(lines[1], "Scanning units...");
    // The counts equal those of the first scan; without the deletion the second one would have
    // added to them.
    EXPECT_EQ(catalogue.mVehicles.size(), 2u);
    EXPECT_EQ(catalogue.mEquipment.size(), 2u);
}

TEST_F(UnitCatalogueTest, EntriesFollowTheRunningMission) {
    catalogue.ScanUnits();
    const EVehicleUnit* lf = catalogue.FindVehicle(u"LF");
    const EVehicleUnit* rw = catalogue.FindVehicle(u"RW");
    ASSERT_TRUE(lf && rw);
    // Without a mission the key is 0.
    ASSERT_NE(lf->GetCurrentEntry(), nullptr);
    // Index 0 is listed in the second campaign block, whose speed is 45.
    EXPECT_EQ(lf->GetCurrentEntry()->mSpeed, 45);
    // RW traced: 3 gives 9, 4 gives its hidden entry with speed 0, and 5, 7 and 8 find neither
    // themselves nor an index 0, hence -1. For mission index -1 the lowest key is 3, so 9 again.
    // GetCurrentEntry thus returns hidden entries too, and callers must check visibility
    // themselves.
    struct Case {
        int32_t index;
        int32_t lfSpeed; // -1: no entry
        int32_t rwSpeed;
    };
    // "3, 5 7" keeps 3, 5 and 7 (the second block names 5 too, but later); others fall
    // back to index 0; -1 takes the lowest index of the map.
    for (const Case& c : {Case{3, 90, 9}, Case{5, 90, -1}, Case{7, 90, -1}, Case{4, 45, 0}, Case{8, 45, -1},
                          Case{-1, 45, 9}}) {
        SCOPED_TRACE(c.index);
        Mission(c.index);
        const EVehicleUnitEntry* a = lf->GetCurrentEntry();
        const EVehicleUnitEntry* b = rw->GetCurrentEntry();
        EXPECT_EQ(a ? a->mSpeed : -1, c.lfSpeed);
        EXPECT_EQ(b ? b->mSpeed : -1, c.rwSpeed);
    }
    // The freeplay map: its block's "speed" without "value" is 0.
    game->SetFreeplay(0, 1);
    // The mission left over from the loop has index -1, which takes the lowest index of the
    // freeplay map, 0.
    ASSERT_NE(lf->GetCurrentEntry(), nullptr);
    EXPECT_EQ(Narrow(lf->GetCurrentEntry()->mPrototype), "mod:Prototypes/Vehicles/lf_fp.q4p");
    EXPECT_EQ(lf->GetCurrentEntry()->mSpeed, 0);
    // RW has no freeplay block, and the lookup does not turn to the campaign map instead.
    EXPECT_EQ(rw->GetCurrentEntry(), nullptr);
    // The static campaign looks the next mission up: none without campaign records,
    // then index 0.
    game->SetFreeplay(2, 1);
    EXPECT_EQ(Narrow(lf->GetCurrentEntry()->mPrototype), "mod:Prototypes/Vehicles/lf_fp.q4p");
}

TEST_F(UnitCatalogueTest, SpeedsAvailabilityAndNewUnits) {
    catalogue.ScanUnits();
    const EVehicleUnit* lf = catalogue.FindVehicle(u"LF");
    const EVehicleUnit* rw = catalogue.FindVehicle(u"RW");
    Mission(3);
    // The name is compared without regard to case, and the entry's speed is divided by 0.9: 90
    // becomes 100.
    EXPECT_FLOAT_EQ(catalogue.GetVehicleSpeed(u"MOD:Prototypes/Vehicles/LF.q4p"), 90.0f / 0.9f);
    // In mission 3 the current entry of LF names lf.q4p, so lf2.q4p belongs to no current entry
    // and the default of 15 is returned.
    EXPECT_FLOAT_EQ(catalogue.GetVehicleSpeed(u"mod:Prototypes/Vehicles/lf2.q4p"), 15.0f);
    EXPECT_EQ(catalogue.FindVehicleByPrototype(u"mod:Prototypes/Vehicles/rw.q4p"), rw);
    Mission(4);
    // Mission 4 is not listed for LF, so the block for 0 applies and the same name now matches: 45
    // / 0.9 = 50.
    EXPECT_FLOAT_EQ(catalogue.GetVehicleSpeed(u"mod:Prototypes/Vehicles/lf2.q4p"), 45.0f / 0.9f);
    EXPECT_EQ(catalogue.FindVehicleByEntryId(u"lf"), lf);

    // New is stricter than available: in mission 9 LF is available through its fallback but not
    // new, while RW lists 9 itself and is both.
    struct Case {
        int32_t index;
        bool lfAvailable, rwAvailable, lfNew, rwNew;
    };
    // RW in 4 is hidden, in 5 it has no entry; LF's fallback block lists 0, so it is
    // available everywhere; -1 makes every visible unit available and none new.
    for (const Case& c : {Case{3, true, true, true, true}, Case{4, true, false, false, false},
                          Case{5, true, false, true, false}, Case{9, true, true, false, true},
                          Case{-1, true, true, false, false}}) {
        SCOPED_TRACE(c.index);
        Mission(c.index);
        EXPECT_EQ(catalogue.IsUnitAvailable(lf), c.lfAvailable);
        EXPECT_EQ(catalogue.IsUnitAvailable(rw), c.rwAvailable);
        EXPECT_EQ(catalogue.IsVehicleNew(lf), c.lfNew);
        EXPECT_EQ(catalogue.IsVehicleNew(rw), c.rwNew);
        // A visible current entry is enough here, which RW has for 3, 9 and -1.
        EXPECT_EQ(catalogue.IsVehicleShown(rw), c.index != 4 && c.index != 5);
    }
    // By mission, without a running one: shown needs a visible entry; listed and new
    // need the index itself in the list and a game.
    mission.reset();
    // Mission 8 is in neither list of LF, so the visible fallback entry makes it shown but not
    // listed; 7 stands in the first list and gives both.
    EXPECT_TRUE(catalogue.IsVehicleShownForMission(lf, 8));
    EXPECT_FALSE(catalogue.IsVehicleListedForMission(lf, 8));
    EXPECT_TRUE(catalogue.IsVehicleListedForMission(lf, 7));
    EXPECT_TRUE(catalogue.IsVehicleNewForMission(lf, 7));
    EXPECT_FALSE(catalogue.IsVehicleShownForMission(rw, 4));
    EXPECT_FALSE(catalogue.IsVehicleNewForMission(rw, 4));
    // The single block of FF lists 0, so mission 12 reaches it as a fallback, while only 0 itself
    // counts as listed.
    EXPECT_TRUE(catalogue.IsPersonnelShownForMission(catalogue.FindPersonnel(u"FF"), 12));
    EXPECT_TRUE(catalogue.IsPersonnelListedForMission(catalogue.FindPersonnel(u"FF"), 0));
    // The same query for mission 7 was true above; without a game it turns false although the
    // catalogue is unchanged.
    game.reset();
    EXPECT_FALSE(catalogue.IsVehicleListedForMission(lf, 7));
    EXPECT_FALSE(catalogue.IsUnitAvailable(lf));
}

TEST_F(UnitCatalogueTest, PersonnelPrototypesByUpgradeLevel) {
    catalogue.ScanUnits();
    const EPersonnelUnit* ff = catalogue.FindPersonnel(u"FF");
    const EPersonnelUnit* medic = catalogue.FindPersonnel(u"Medic");
    // "prototypes" level 0 overrides the plain "prototype".
    EXPECT_EQ(Narrow(ff->GetCurrentBasePrototype().mPrototype), "ff0.q4p");
    EXPECT_EQ(catalogue.FindPersonnelByPrototype(u"ff0.q4p"), ff);
    EXPECT_EQ(catalogue.FindPersonnelByPrototype(u"FF0_B.q4p"), ff);
    EXPECT_EQ(catalogue.FindPersonnelByPrototype(u"ff_plain.q4p"), nullptr);
    // The current level is 0, so a prototype of level 2 does not lead back to the unit yet.
    EXPECT_EQ(catalogue.FindPersonnelByPrototype(u"ff2.q4p"), nullptr);
    // The level is stored under "ff" and read for the unit FF, so the key ignores case too.
    GetCampaignProgress()->SetUnitUpgradeLevel(u"ff", 2);
    GetCampaignProgress()->SetUnitUpgradeLevel(u"ff", 1); // never goes down
    EXPECT_EQ(catalogue.FindPersonnelByPrototype(u"ff2.q4p"), ff);
    // A lookup considers the prototypes of the current level alone, so after the upgrade the old
    // name no longer finds the unit.
    EXPECT_EQ(catalogue.FindPersonnelByPrototype(u"ff0.q4p"), nullptr);
    // A level the entry lacks falls back to level 0.
    GetCampaignProgress()->SetUnitUpgradeLevel(u"Medic", 3);
    EXPECT_EQ(catalogue.FindPersonnelByPrototype(u"medic.q4p"), medic);

    // The argument is a department name and not the folder name: "fire dept" stands for the units
    // below "Fire Department".
    const std::vector<EPersonnelUnit*> fire = catalogue.GetPersonnelOfDepartment(u"fire dept");
    ASSERT_EQ(fire.size(), 1u);
    EXPECT_EQ(fire[0], ff);
    // "TEC" is a folder name that no department goes by, so the result is an empty list and not an
    // error.
    EXPECT_TRUE(catalogue.GetPersonnelOfDepartment(u"TEC").empty());
    // Mission 2 is not listed by either unit; both are available through their block for 0.
    Mission(2);
    EXPECT_TRUE(catalogue.IsPersonnelAvailable(ff));
    EXPECT_TRUE(catalogue.IsPersonnelAvailable(medic));
    // Outside the static campaign every visible freeplay unit is available; FF has no
    // freeplay block.
    game->SetFreeplay(0, 1);
    EXPECT_FALSE(catalogue.IsPersonnelAvailable(ff));
    EXPECT_TRUE(catalogue.IsPersonnelAvailable(medic));
    const std::vector<BLWString> crew = catalogue.FindVehicle(u"LF")->GetDefaultCrewIds();
    EXPECT_TRUE(crew.empty()); // the freeplay block has no crew
}

// The names are matched without regard to case, and two strings that are folder names in the unit
// tree, "TEC" and "Fire Department", give -1 like the empty string. The function is static, so no
// scan is needed.
TEST(UnitCatalogue, DepartmentNames) {
    struct Case {
        const char16_t* name;
        int32_t department;
    };
    for (const Case& c : {Case{u"Fire Dept", 0}, Case{u"police", 1}, Case{u"AMBULANCE", 2}, Case{u"THW", 3},
                          Case{u"TEC", -1}, Case{u"Fire Department", -1}, Case{u"", -1}})
        EXPECT_EQ(EUnitCatalogue::GetDepartmentFromName(c.name), c.department)
            << BLWString(c.name).ToNarrow().GetText();
}

TEST_F(UnitCatalogueTest, TextsOfEntriesAndEquipment) {
    catalogue.ScanUnits();
    const EVehicleUnit* lf = catalogue.FindVehicle(u"LF");
    const UnitTextSet& plain = lf->GetMissionEntry(3, false)->mTexts;
    // Index 0 selects the block with the tag "night". The tag is appended after an underscore to
    // both paths and to the purpose, tooltip and database ids, but not to the name.
    const UnitTextSet& tagged = lf->GetMissionEntry(0, false)->mTexts;
    const std::vector<std::string> expectPlain = {"ID_DEFAULT",
                                                  "mod:/Units/Vehicles/Fire Department/LF/icon",
                                                  "mod:/Units/Vehicles/Fire Department/LF/unit",
                                                  "ID_PURPOSE_LF",
                                                  "ID_TOOLTIP_LF",
                                                  "ID_DATABASE_LF",
                                                  ""};
    const std::vector<std::string> expectTagged = {"ID_DEFAULT",
                                                   "mod:/Units/Vehicles/Fire Department/LF/icon_night",
                                                   "mod:/Units/Vehicles/Fire Department/LF/unit_night",
                                                   "ID_PURPOSE_LF_night",
                                                   "ID_TOOLTIP_LF_night",
                                                   "ID_DATABASE_LF_night",
                                                   ""};
    // Both expected lists are in the index order of UnitTextSet and hold seven strings, so a
    // larger kCount needs longer lists or the loop reads past their end.
    for (int i = 0; i < UnitTextSet::kCount; ++i) {
        EXPECT_EQ(Narrow(plain.mTexts[i]), expectPlain[size_t(i)]);
        EXPECT_EQ(Narrow(tagged.mTexts[i]), expectTagged[size_t(i)]);
    }
    const EEquipmentUnit* axe = catalogue.FindEquipment(u"Axe");
    // Equipment paths have no slash after "mod:", unlike the vehicle paths above.
    EXPECT_EQ(Narrow(axe->mTexts.mTexts[UnitTextSet::kIcon]), "mod:Units/Equipment/Axe/icon");
    EXPECT_EQ(Narrow(axe->mTexts.mTexts[UnitTextSet::kPurpose]), "ID_PURPOSE_Axe");
    EXPECT_EQ(Narrow(axe->mTexts.mTexts[UnitTextSet::kPrototype]), "mod:Prototypes/Objects/axe.q4p");
    // An item without an id is kept with empty texts.
    const EEquipmentUnit* noId = catalogue.mEquipment[1].get();
    EXPECT_TRUE(noId->mId.IsEmpty());
    EXPECT_TRUE(noId->mTexts.mTexts[UnitTextSet::kName].IsEmpty());
}

} // namespace
