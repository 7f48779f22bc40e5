// The prototype registry over a generated tree of prototype files.

#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/prototypes/terraintypes.h"
#include "Game/state/ManagerRegistry.h"
#include "prototypetestutil.h"
#include "re_dodeziz/command.h"
#include "re_dodeziz/document.h"

#include <gtest/gtest.h>

using namespace prototest;

namespace {

// Joins its arguments into XML without escaping, so quotes and tags in them must already be well
// formed. Proto("fence", "Placement=\"4\"") gives <Prototype Name="fence"
// Placement="4"></Prototype>; body goes between the tags as it stands.
std::string Proto(const std::string& name, const std::string& extra = "", const std::string& body = "") {
    return "<Prototype Name=\"" + name + "\" " + extra + ">" + body + "</Prototype>";
}

// Gives each test its own file tree and a newly scanned manager. The tests count files and folders
// exactly, so a file added in SetUp changes the expected numbers in several of them.
class PrototypeManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The manager is a singleton that outlives a single test. Destroying it first keeps
        // entries and the keep set of an earlier test out of this one.
        EPrototypeManager::DestroyInstance();
        manager = GetPrototypeManager();
        // Objects.
        mod.WriteXml("Prototypes/Objects/Misc/bench.q4p",
                     Proto("bench", "ModelName=\"mod:Models/Objects/Misc/bench.MODEL\""));
        // One child names a file that exists (ID 5) and one a file that is never written (ID 6),
        // so validation has something to keep and something to drop.
        mod.WriteXml(
            "Prototypes/Objects/Misc/lamp.q4p",
            Proto(
                "lamp", "",
                "<Children><Child Type=\"0\" ID=\"5\" Filename=\"mod:Prototypes/Objects/Misc/bench.q4p\"/>"
                "<Child Type=\"0\" ID=\"6\" Filename=\"mod:Prototypes/Objects/Misc/gone.q4p\"/></Children>"));
        // This file and the next three must not reach the registry: one lies directly in the
        // category folder, two sit in folders the scan passes over, and one has another extension.
        mod.WriteXml("Prototypes/Objects/stray.q4p", Proto("stray"));
        mod.WriteXml("Prototypes/Objects/CVS/cvs.q4p", Proto("cvs"));
        mod.WriteXml("Prototypes/Objects/.hidden/hidden.q4p", Proto("hidden"));
        mod.WriteXml("Prototypes/Objects/Misc/notes.txt", "x");
        // Vehicles and their parts.
        mod.WriteXml(
            "Prototypes/Vehicles/Fire/tlf.q4p",
            Proto(
                "tlf", "",
                "<Doors><Child Type=\"3\" Filename=\"mod:Prototypes/Vehicles/Fire/tlf_door01.q4p\"/></Doors>"
                "<Wheels><Child Type=\"2\" "
                "Filename=\"mod:Prototypes/Vehicles/Fire/tlf_wheel_front.q4p\"/></Wheels>"));
        // The file name, not the Name attribute, decides the part folder: "_door01" puts this
        // under Doors and "_wheel_front" puts the next one under Wheels.
        mod.WriteXml("Prototypes/Vehicles/Fire/tlf_door01.q4p", Proto("door"));
        mod.WriteXml("Prototypes/Vehicles/Fire/tlf_wheel_front.q4p", Proto("wheel"));
        // Open houses.
        mod.WriteXml(
            "Prototypes/OpenHouses/Villa/villa_floor.q4p",
            Proto("villa", "",
                  "<Ceiling><Child Filename=\"mod:Prototypes/OpenHouses/Villa/villa_ceiling.q4p\"/></Ceiling>"
                  "<Walls><Child Filename=\"mod:Prototypes/OpenHouses/Villa/villa_wall1.q4p\"/></Walls>"));
        // The ceiling has a child of its own, which gives the precache test a second level below
        // villa_floor to check.
        mod.WriteXml(
            "Prototypes/OpenHouses/Villa/villa_ceiling.q4p",
            Proto("ceiling", "",
                  "<Children><Child Filename=\"mod:Prototypes/Objects/Misc/lamp.q4p\"/></Children>"));
        mod.WriteXml("Prototypes/OpenHouses/Villa/villa_wall1.q4p", Proto("wall"));
        // The registry is filled from disk, so the scan has to follow all the writes above. The
        // console is cleared afterwards so that messages from the scan cannot satisfy a ConsoleHas
        // check in a test.
        manager->Rescan();
        GetConsole()->Clear();
    }
    // Runs before the members are destroyed, so the manager goes while the file tree of mod still
    // exists.
    void TearDown() override { EPrototypeManager::DestroyInstance(); }

    TempMod mod;
    EPrototypeManager* manager = nullptr;
};

TEST_F(PrototypeManagerTest, StartUpMakesAndShutDownEndsTheRegistries) {
    // Both singletons must be gone before CreateAll, or the checks below could pass on old
    // instances. From here until the last line of the test the fixture's manager pointer is
    // dangling.
    EPrototypeManager::DestroyInstance();
    ETerrainTypes::DestroyInstance();
    mod.WriteXml("Specs/terrain.xml", R"(<t><terrain name="Barricade"/></t>)");
    ManagerRegistry registry;
    InstallPrototypeManagers(registry);
    EXPECT_TRUE(registry.IsInstalled("EPrototypeManager"));
    EXPECT_TRUE(registry.IsInstalled("ETerrainTypes"));
    registry.CreateAll();
    ASSERT_NE(EPrototypeManager::GetInstance(), nullptr);
    EXPECT_EQ(EPrototypeManager::GetInstance()->GetPrototypeCount(0, u"Misc"), 2); // rescanned
    ASSERT_NE(ETerrainTypes::GetInstance(), nullptr);
    EXPECT_NE(ETerrainTypes::GetInstance()->Find("Barricade"), nullptr); // read
    registry.DestroyAll();
    EXPECT_EQ(EPrototypeManager::GetInstance(), nullptr);
    EXPECT_EQ(ETerrainTypes::GetInstance(), nullptr);
    // Makes the fixture's pointer valid again after DestroyAll.
    manager = GetPrototypeManager();
}

TEST_F(PrototypeManagerTest, ScanRegistersByCategoryAndFolder) {
    ScopedLoadBinary binary(2);
    // Misc is the one folder: CVS and .hidden are skipped, and stray.q4p, lying outside any
    // subfolder, adds none.
    EXPECT_EQ(manager->GetFolderCount(0), 1);
    EXPECT_EQ(manager->GetFolderName(0, 0), u"Misc");
    EXPECT_EQ(manager->GetPrototypeCount(0, u"misc"), 2); // bench, lamp; not notes.txt
    EXPECT_EQ(manager->GetPrototypePath(0, u"Misc", 0), u"mod:Prototypes/Objects/Misc/bench.q4p");
    EXPECT_EQ(manager->GetPrototypePath(0, u"Misc", 2), u""); // index == count
    EXPECT_EQ(manager->GetFolderName(0, 1), u"");
    EXPECT_EQ(manager->GetPrototypeCount(0, u"CVS"), 0);
    EXPECT_EQ(manager->GetPrototypeCount(0, u".hidden"), 0);

    // Vehicle parts by file-name pattern, the vehicles by the tail of their names.
    EXPECT_EQ(manager->GetPrototypeCount(4, u"Doors"), 1);
    EXPECT_EQ(manager->GetPrototypeCount(4, u"Wheels"), 1);
    // Asking for a folder that has no entries gives 0 and is not an error.
    EXPECT_EQ(manager->GetPrototypeCount(4, u"Superstructures"), 0);
    // The same wheel file is counted here and under Wheels in category 4, so a path can be
    // registered in two categories. The door file appears in category 4 alone.
    EXPECT_EQ(manager->GetPrototypeCount(3, u"Fire"), 2); // tlf and tlf_wheel_front ("_front")
    EXPECT_EQ(manager->GetPrototypePath(3, u"Fire", 0), u"mod:Prototypes/Vehicles/Fire/tlf.q4p");
    EXPECT_EQ(manager->GetPrototypePath(3, u"Fire", 1), u"mod:Prototypes/Vehicles/Fire/tlf_wheel_front.q4p");

    // Open houses under the empty folder, their parts by kind.
    EXPECT_EQ(manager->GetPrototypeCount(5, u""), 1);
    EXPECT_EQ(manager->GetPrototypeCount(6, u"Ceilings"), 1);
    EXPECT_EQ(manager->GetPrototypeCount(6, u"Walls"), 1);
    EXPECT_EQ(manager->GetPrototypeCount(6, u"Doors"), 0);

    EXPECT_EQ(manager->GetCategoryName(4), u"Vehicles");
    // Categories 3 and 4 share the name "Vehicles", and the search by name returns the lower id.
    // An unknown name gives 0, which is also the id of the category that holds the Objects
    // folders.
    EXPECT_EQ(manager->GetCategoryId(u"vehicles"), 3);
    EXPECT_EQ(manager->GetCategoryId(u"Nothing"), 0);
}

TEST_F(PrototypeManagerTest, LookupLoadsOnceIgnoringCaseAndByCategoryClass) {
    bool loadedNow = false;
    // Rescan has registered the file but not loaded it, so this first lookup does the loading and
    // sets loadedNow.
    EPrototype* bench = manager->FindPrototype(u"MOD:prototypes/objects/misc/BENCH.q4p", loadedNow);
    ASSERT_NE(bench, nullptr);
    EXPECT_TRUE(loadedNow);
    EXPECT_EQ(bench->GetName(), u"bench");
    EXPECT_EQ(bench->GetClassCode(), 0);
    EXPECT_EQ(bench->GetFolderName(), u"Misc");
    // The second lookup returns the same object and resets loadedNow to false, so the flag marks
    // just the call that did the loading.
    EXPECT_EQ(manager->FindPrototype(u"mod:Prototypes/Objects/Misc/bench.q4p", loadedNow), bench);
    EXPECT_FALSE(loadedNow);

    // Found in category 3 first: a vehicle prototype.
    EPrototype* wheel = manager->GetPrototype(u"mod:Prototypes/Vehicles/Fire/tlf_wheel_front.q4p");
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(wheel->GetClassCode(), EPrototype::kVehicle);
    EXPECT_NE(dynamic_cast<EPrototypeVehicle*>(wheel), nullptr);

    // Unlike the wheel, the door is registered in category 4 only, so it gets the part class.
    EPrototype* door = manager->GetPrototype(u"mod:Prototypes/Vehicles/Fire/tlf_door01.q4p");
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->GetClassCode(), EPrototype::kVehiclePart);

    // dynamic_cast of a null pointer is null, so this one check covers both a failed lookup and a
    // wrong class.
    EXPECT_NE(dynamic_cast<EPrototypeHouse*>(
                  manager->GetPrototype(u"mod:Prototypes/OpenHouses/Villa/villa_floor.q4p")),
              nullptr);

    // The file does exist on disk. Lookup goes by the registry, so a file that the scan did not
    // register is not found.
    EXPECT_EQ(manager->GetPrototype(u"mod:Prototypes/Objects/stray.q4p"), nullptr); // not registered
    EXPECT_TRUE(ConsoleHas("?Prototype not found: mod:Prototypes/Objects/stray.q4p"));
}

TEST_F(PrototypeManagerTest, ValidationDropsUnresolvedChildrenInOrder) {
    EPrototype* lamp = manager->GetPrototype(u"mod:Prototypes/Objects/Misc/lamp.q4p");
    ASSERT_NE(lamp, nullptr);
    // lamp.q4p lists two children. The one with ID 6 cannot be resolved and is removed, which
    // leaves the one with ID 5 at index 0.
    ASSERT_EQ(lamp->mChildren.size(), 1u);
    EXPECT_EQ(lamp->mChildren[0]->mId, 5);
    // The child points at the very object the registry hands out, not at a copy, so unloading has
    // to respect such links.
    EXPECT_EQ(lamp->mChildren[0]->mPrototype,
              manager->GetPrototype(u"mod:Prototypes/Objects/Misc/bench.q4p"));
    EXPECT_TRUE(ConsoleHas("?Prototype not found: mod:Prototypes/Objects/Misc/gone.q4p"));
    std::vector<BLWString> deps;
    // Works on the validated children, so the path of the dropped gone.q4p does not appear among
    // the dependencies.
    EXPECT_TRUE(lamp->CollectDependencies(deps));
    ASSERT_EQ(deps.size(), 1u);
    EXPECT_EQ(deps[0], u"mod:Prototypes/Objects/Misc/bench.q4p");
}

TEST_F(PrototypeManagerTest, DamagedFileIsReportedAndSkipped) {
    // A UTF-16 little-endian byte order mark followed by "<Pr": the text breaks off inside the
    // first tag, so parsing fails.
    mod.WriteBytes("Prototypes/Objects/Misc/broken.q4p", {0xFF, 0xFE, '<', 0, 'P', 0, 'r', 0});
    // The file was written after the scan in SetUp. Without a second scan the lookup would fail as
    // "not found" and never reach the damaged content.
    manager->Rescan();
    EXPECT_EQ(manager->GetPrototype(u"mod:Prototypes/Objects/Misc/broken.q4p"), nullptr);
    EXPECT_TRUE(ConsoleHas("broken.q4p cannot be read"));
    EXPECT_TRUE(ConsoleHas("?Prototype not compatible: mod:Prototypes/Objects/Misc/broken.q4p"));
    // The entry stays registered and unloaded; a later call tries again.
    mod.WriteXml("Prototypes/Objects/Misc/broken.q4p", Proto("mended"));
    // There is no Rescan between the repair and this call, so success shows that the failed load
    // did not remove the entry.
    EPrototype* mended = manager->GetPrototype(u"mod:Prototypes/Objects/Misc/broken.q4p");
    ASSERT_NE(mended, nullptr);
    EXPECT_EQ(mended->GetName(), u"mended");
}

TEST_F(PrototypeManagerTest, PrecacheKeepsPrototypesAndWhatTheyUse) {
    // The file paths are relative to mod:Prototypes/. The list mixes usable entries with another
    // element name, an empty path and a missing file; villa_floor comes last to show that a bad
    // entry does not stop the run.
    mod.WriteXml("Specs/protoprecache.xml", R"(<list>
      <prototype filepath="Vehicles/Fire/tlf.q4p"/><other filepath="Objects/Misc/bench.q4p"/>
      <prototype filepath=""/><prototype filepath="Objects/Misc/missing.q4p"/>
      <prototype filepath="OpenHouses/Villa/villa_floor.q4p"/></list>)");
    // The result is true although one listed prototype fails; that failure is reported on the
    // console only.
    EXPECT_TRUE(manager->PrecachePrototypes(u"mod:Specs/protoprecache.xml"));
    EXPECT_TRUE(ConsoleHas("!Precaching prototypes"));
    EXPECT_TRUE(ConsoleHas("Prototype mod:Prototypes/Vehicles/Fire/tlf.q4p precached"));
    EXPECT_TRUE(ConsoleHas("Precaching of prototype mod:Prototypes/Objects/Misc/missing.q4p failed."));
    EXPECT_TRUE(manager->IsKept(u"mod:Prototypes/Vehicles/Fire/tlf.q4p"));
    // The door and the wheel are not in the list. They are kept because tlf names them in its
    // Doors and Wheels.
    EXPECT_TRUE(manager->IsKept(u"mod:Prototypes/Vehicles/Fire/tlf_door01.q4p"));
    EXPECT_TRUE(manager->IsKept(u"mod:Prototypes/Vehicles/Fire/tlf_wheel_front.q4p"));
    EXPECT_TRUE(manager->IsKept(u"mod:Prototypes/OpenHouses/Villa/villa_floor.q4p"));
    EXPECT_TRUE(manager->IsKept(u"mod:Prototypes/OpenHouses/Villa/villa_wall1.q4p"));
    EXPECT_TRUE(manager->IsKept(u"mod:Prototypes/OpenHouses/Villa/villa_ceiling.q4p"));
    // The ceiling's own children are not followed.
    EXPECT_FALSE(manager->IsKept(u"mod:Prototypes/Objects/Misc/lamp.q4p"));
    // bench is in the list, but under the element "other", which is not read as a prototype entry.
    EXPECT_FALSE(manager->IsKept(u"mod:Prototypes/Objects/Misc/bench.q4p"));
    const int kept = manager->GetKeepCount();

    // Already loaded: false and the keep set stays as it was.
    manager->GetPrototype(u"mod:Prototypes/Objects/Misc/bench.q4p");
    EXPECT_FALSE(manager->PrecacheSinglePrototype(u"mod:Prototypes/Objects/Misc/bench.q4p"));
    EXPECT_EQ(manager->GetKeepCount(), kept);
    // A list file that does not exist gives false, unlike a list with a failing entry.
    EXPECT_FALSE(manager->PrecachePrototypes(u"mod:Specs/none.xml"));
}

TEST_F(PrototypeManagerTest, PrototypesNamingEachOtherLoadAndPrecache) {
    // a and b name each other, and each does so twice. This covers a cycle and duplicate children
    // at once; following children without noticing those already visited would never end.
    mod.WriteXml("Prototypes/Objects/Loop/a.q4p",
                 Proto("a", "",
                       "<Child Filename=\"mod:Prototypes/Objects/Loop/b.q4p\"/><Child "
                       "Filename=\"mod:Prototypes/Objects/Loop/b.q4p\"/>"));
    mod.WriteXml("Prototypes/Objects/Loop/b.q4p",
                 Proto("b", "",
                       "<Child Filename=\"mod:Prototypes/Objects/Loop/a.q4p\"/><Child "
                       "Filename=\"mod:Prototypes/Objects/Loop/a.q4p\"/>"));
    manager->Rescan();
    ASSERT_TRUE(manager->PrecacheSinglePrototype(u"mod:Prototypes/Objects/Loop/a.q4p"));
    EXPECT_TRUE(manager->IsKept(u"mod:Prototypes/Objects/Loop/a.q4p"));
    EXPECT_TRUE(manager->IsKept(u"mod:Prototypes/Objects/Loop/b.q4p"));
    EPrototype* a = manager->GetPrototype(u"mod:Prototypes/Objects/Loop/a.q4p");
    // Both references to b remain: duplicate children are not merged.
    ASSERT_EQ(a->mChildren.size(), 2u);
    // Going from a to b and back arrives at the same object, so the cycle is closed by pointers
    // and a is not loaded a second time.
    EXPECT_EQ(a->mChildren[0]->mPrototype->mChildren[0]->mPrototype, a);
}

TEST_F(PrototypeManagerTest, UnloadingKeepsKeptAndUsedPrototypes) {
    // This must come before lamp is loaded. Loading lamp also loads its child bench, and
    // precaching a prototype that is already loaded returns false.
    ASSERT_TRUE(manager->PrecacheSinglePrototype(u"mod:Prototypes/Objects/Misc/bench.q4p"));
    EPrototype* bench = manager->GetPrototype(u"mod:Prototypes/Objects/Misc/bench.q4p");
    EPrototype* lamp = manager->GetPrototype(u"mod:Prototypes/Objects/Misc/lamp.q4p");
    manager->GetPrototype(u"mod:Prototypes/Vehicles/Fire/tlf_door01.q4p");
    ASSERT_NE(lamp, nullptr);

    // Three prototypes are loaded: bench is in the keep set, lamp is in the list (matched without
    // regard to letter case), and the door is in neither, so only the door goes.
    manager->UnloadUnusedPrototypes({u"mod:prototypes/objects/misc/LAMP.q4p"});
    EXPECT_TRUE(manager->IsLoaded(u"mod:Prototypes/Objects/Misc/bench.q4p"));
    EXPECT_TRUE(manager->IsLoaded(u"mod:Prototypes/Objects/Misc/lamp.q4p"));
    EXPECT_FALSE(manager->IsLoaded(u"mod:Prototypes/Vehicles/Fire/tlf_door01.q4p"));
    EXPECT_TRUE(ConsoleHas("ModelManager unloaded"));
    bool loadedNow = false;
    // Unloading frees the prototype but leaves its entry, so the next lookup loads it again and
    // sets loadedNow.
    EXPECT_NE(manager->FindPrototype(u"mod:Prototypes/Vehicles/Fire/tlf_door01.q4p", loadedNow), nullptr);
    EXPECT_TRUE(loadedNow);

    // Takes no list, so the keep set alone decides: lamp, spared a moment ago by the list, is now
    // unloaded too.
    manager->UnloadUnkeptPrototypes();
    EXPECT_EQ(manager->GetPrototype(u"mod:Prototypes/Objects/Misc/bench.q4p"), bench);
    EXPECT_FALSE(manager->IsLoaded(u"mod:Prototypes/Objects/Misc/lamp.q4p"));
    EXPECT_FALSE(manager->IsLoaded(u"mod:Prototypes/Vehicles/Fire/tlf_door01.q4p"));

    // Both are loaded again so that the next call has one to retain and one to drop. The console
    // is cleared so that the message checked belongs to that call.
    manager->GetPrototype(u"mod:Prototypes/Objects/Misc/lamp.q4p");
    manager->GetPrototype(u"mod:Prototypes/Vehicles/Fire/tlf_door01.q4p");
    GetConsole()->Clear();
    manager->ClearPrototypes({u"mod:Prototypes/Vehicles/Fire/tlf_door01.q4p"});
    // Kept: bench (keep set) and the door (list), whether loaded or not.
    EXPECT_TRUE(ConsoleHas("ClearPrototypes: reusing 2 prototypes"));
    EXPECT_TRUE(manager->IsLoaded(u"mod:Prototypes/Vehicles/Fire/tlf_door01.q4p"));
    EXPECT_FALSE(manager->IsLoaded(u"mod:Prototypes/Objects/Misc/lamp.q4p"));
}

TEST_F(PrototypeManagerTest, FoldersAndNewPrototypes) {
    ScopedLoadBinary text(0);
    EXPECT_FALSE(manager->AddFolder(0, u"misc")); // exists, letter case ignored
    EXPECT_TRUE(manager->AddFolder(0, u"Street"));
    EXPECT_TRUE(mod.Exists("Prototypes/Objects/Street"));
    // Folders of category 4 are groups made from file-name patterns. A new one exists in the
    // registry only, while one in category 0 also becomes a directory on disk.
    EXPECT_TRUE(manager->AddFolder(4, u"Ladders"));
    EXPECT_FALSE(mod.Exists("Prototypes/Vehicles/Ladders"));
    // Doors and Wheels come from the scan and Ladders was just added, which makes 3. Part kinds
    // without files are not counted.
    EXPECT_EQ(manager->GetFolderCount(4), 3);

    // The name is taken from the file name, so sign.q4p becomes "sign". The file is written at
    // once with the default values, without a separate save.
    EPrototype* sign = manager->CreatePrototype(0, u"Street", u"mod:Prototypes/Objects/Street/sign.q4p");
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->GetName(), u"sign");
    EXPECT_EQ(sign->mPlacement, 3);
    EXPECT_TRUE(sign->mCollision);
    EXPECT_TRUE(mod.Exists("Prototypes/Objects/Street/sign.q4p"));
    // The path differs only in letter case, so it counts as taken: the result is null, and the
    // next line shows that the first object is still registered.
    EXPECT_EQ(manager->CreatePrototype(0, u"Street", u"mod:Prototypes/Objects/Street/SIGN.q4p"), nullptr);
    EXPECT_EQ(manager->GetPrototype(u"mod:Prototypes/Objects/Street/sign.q4p"), sign);

    // The folder Civil was never added; creating a prototype in it works all the same. Category 3
    // selects the vehicle class with its own defaults.
    EPrototype* car = manager->CreatePrototype(3, u"Civil", u"mod:Prototypes/Vehicles/Civil/car.q4p");
    ASSERT_NE(dynamic_cast<EPrototypeVehicle*>(car), nullptr);
    EXPECT_TRUE(car->mReflection);
    // The static_cast relies on the type established by the ASSERT above.
    EXPECT_FLOAT_EQ(static_cast<EPrototypeVehicle*>(car)->mSmokeLevelDuration, 1.5f);
    // There is no prototype class for category 7, so both factory functions return null.
    EXPECT_EQ(CreatePrototypeObject(7, u"", u"x", u"mod:x.q4p"), nullptr);
    EXPECT_EQ(LoadPrototypeObject(7, u"", u"mod:x.q4p"), nullptr);

    // The second argument asks for the file to be deleted along with the registry entry.
    EXPECT_TRUE(manager->RemovePrototype(sign, true));
    EXPECT_FALSE(mod.Exists("Prototypes/Objects/Street/sign.q4p"));
    EXPECT_EQ(manager->GetPrototypeCount(0, u"Street"), 0);
    // This object lives on the stack and was never registered. Removal has to refuse it and leave
    // it alone, since its owner is this test.
    EPrototype stranger(0, u"Street", u"s", u"mod:elsewhere.q4p", EPrototype::New{});
    EXPECT_FALSE(manager->RemovePrototype(&stranger, false));
    // bench is registered, but nothing in this test has loaded it. The call returns false and its
    // entry stays, so Misc still counts 2.
    EXPECT_FALSE(manager->ForgetPrototype(0, u"mod:Prototypes/Objects/Misc/bench.q4p"));
    EXPECT_EQ(manager->GetPrototypeCount(0, u"Misc"), 2);
}

TEST_F(PrototypeManagerTest, IndexedAccessLoadsAndStopsAtTheEnd) {
    // No lookup comes before this, so access by index loads the prototype itself.
    EPrototype* first = manager->GetPrototypeByIndex(0, u"Misc", 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetName(), u"bench");
    // Misc holds two entries, so 0 and 1 are valid. An index equal to the count, a negative index
    // and an unknown category each give null.
    EXPECT_EQ(manager->GetPrototypeByIndex(0, u"Misc", 2), nullptr);
    EXPECT_EQ(manager->GetPrototypeByIndex(0, u"Misc", -1), nullptr);
    EXPECT_EQ(manager->GetPrototypeByIndex(9, u"Misc", 0), nullptr);
}

TEST_F(PrototypeManagerTest, CompatibilityFollowsTheBinaryVersion) {
    // 258 is the version written on saving and the highest one accepted; 259 is the first to be
    // refused. Older files and files without a version pass.
    const struct {
        int version; // 0: no "Version"
        bool compatible;
    } cases[] = {{258, true}, {259, false}, {256, true}, {0, true}};
    for (const auto& c : cases) {
        BLBinXmlDocument doc(u"mod:Prototypes/v.q4p");
        BLBinXmlElement* root = doc.AddChild("Prototype");
        // For 0 the attribute is left out altogether instead of being written as 0.
        if (c.version) root->SetInt("Version", c.version);
        ASSERT_TRUE(doc.SaveFile());
        // The path asked for ends in .q3p, while the file just saved ends in .q4p. That the answer
        // changes with the saved version shows that the .q4p beside it is examined.
        EXPECT_EQ(IsPrototypeFileCompatible(u"mod:Prototypes/v.q3p"), c.compatible) << c.version;
    }
    // With no file to examine, the answer is true.
    EXPECT_TRUE(IsPrototypeFileCompatible(u"mod:Prototypes/none.q4p"));
    // 300 lies above the limit of 258, yet a text file passes: the version decides for binary
    // files only.
    mod.WriteXml("Prototypes/t.q4p", Proto("text", "Version=\"300\""));
    EXPECT_TRUE(IsPrototypeFileCompatible(u"mod:Prototypes/t.q4p"));
}

TEST_F(PrototypeManagerTest, ConvertCommandWritesBinaryBesideOldFiles) {
    ScopedLoadBinary binary(2);
    // Written after the scan and with the old extension, so the registry does not know this file.
    // The command has to find it by itself.
    mod.WriteXml("Prototypes/Objects/Old/fence.q3p", Proto("fence", "Placement=\"4\""));
    ASSERT_TRUE(GetCommandManager()->Execute("convertprototypes"));
    // Conversion adds the new file and leaves the old one in place.
    EXPECT_TRUE(mod.Exists("Prototypes/Objects/Old/fence.q3p"));
    ASSERT_TRUE(mod.Exists("Prototypes/Objects/Old/fence.q4p"));
    // The command must leave the manager with the normal extension and without loading on
    // registration; otherwise later scans would look for other files or load all they find.
    EXPECT_EQ(manager->GetExtension(), u".q4p");
    EXPECT_FALSE(manager->GetLoadOnRegister());
    BLBinXmlDocument doc(u"mod:Prototypes/Objects/Old/fence.q4p");
    ASSERT_TRUE(doc.LoadFile());
    int placement = 0;
    EXPECT_TRUE(doc.RootElement()->GetInt("Placement", placement));
    EXPECT_EQ(placement, 4);
    // The text files of the first pass were rewritten in the binary form as well.
    BLBinXmlDocument bench(u"mod:Prototypes/Objects/Misc/bench.q4p");
    EXPECT_TRUE(bench.LoadFile());
}

TEST_F(PrototypeManagerTest, LoadSaveAndResetEditNotesCommands) {
    ScopedLoadBinary text(0);
    // Replaces the file from SetUp. The manager has not loaded bench yet, so the command reads
    // this content. The value 5 also makes the later reset to 0 visible.
    mod.WriteXml("Prototypes/Objects/Misc/bench.q4p", Proto("bench", "EditingNotes=\"5\""));
    ASSERT_TRUE(GetCommandManager()->Execute("loadsaveprototypes"));
    EXPECT_NE(mod.ReadUtf16("Prototypes/Objects/Misc/bench.q4p").find("EditingNotes=\"5\""),
              std::string::npos);
    // The source text has no Version, so finding one proves that the file was really written again
    // and not just left alone.
    EXPECT_NE(mod.ReadUtf16("Prototypes/Objects/Misc/bench.q4p").find("Version=\"258\""), std::string::npos);
    ASSERT_TRUE(GetCommandManager()->Execute("reset_editnotes"));
    EXPECT_NE(mod.ReadUtf16("Prototypes/Objects/Misc/bench.q4p").find("EditingNotes=\"0\""),
              std::string::npos);
    EXPECT_FALSE(manager->GetLoadOnRegister());
}

// Callback for CheckPrototypeFolder: true means the command is known and stays. The name is
// wrapped in a BLString so that the text is compared and not the pointers.
bool KnowsHealOnly(const char* name) {
    return BLString(name) == "Heal";
}

TEST_F(PrototypeManagerTest, MaintenanceCheckDropsUnknownCommands) {
    ScopedLoadBinary text(0);
    mod.WriteXml("Prototypes/Objects/Misc/bench.q4p",
                 Proto("bench", "", "<commands><command name=\"Heal\"/><command name=\"Fly\"/></commands>"));
    // Lies one level below the folders that the registry scans, so the check reaches it while a
    // lookup by path fails.
    mod.WriteXml("Prototypes/Objects/Misc/Deep/rock.q4p",
                 Proto("rock", "", "<commands><command name=\"Dig\"/></commands>"));
    mod.WriteXml("Prototypes/Objects/Misc/other.q4p", Proto("u"));
    mod.WriteXml("Prototypes/Objects/Misc/readme.txt", "x");
    // Registers other.q4p, which is new since SetUp. Without this it would fail in the check just
    // as rock.q4p does.
    manager->Rescan();
    CheckPrototypeFolder(u"mod:Prototypes/Objects", u"Misc", KnowsHealOnly);
    const std::string bench = mod.ReadUtf16("Prototypes/Objects/Misc/bench.q4p");
    EXPECT_NE(bench.find("name=\"Heal\""), std::string::npos);
    EXPECT_EQ(bench.find("Fly"), std::string::npos);
    // The command is gone from the loaded prototype as well as from the file: of Heal and Fly, one
    // is left.
    EXPECT_EQ(manager->GetPrototype(u"mod:Prototypes/Objects/Misc/bench.q4p")->mCommands.size(), 1u);
    // Deeper folders are checked too, though the registry does not know their files.
    EXPECT_TRUE(ConsoleHas("?Failed: mod:Prototypes/Objects/Misc/Deep/rock.q4p"));
    // This prototype has no commands to drop, yet it is saved again and gains a Version.
    EXPECT_NE(mod.ReadUtf16("Prototypes/Objects/Misc/other.q4p").find("Version=\"258\""), std::string::npos);
    EXPECT_FALSE(ConsoleHas("readme"));
}

TEST_F(PrototypeManagerTest, GenPrototypesMakesPrototypesForUnusedModels) {
    ScopedLoadBinary text(0);
    // Five models, of which one needs a prototype: bench is already used by bench.q4p, the two
    // "brnd" models are passed over, and loose.MODEL lies outside any subfolder. The files are
    // empty because their content plays no part here.
    mod.WriteBytes("Models/Objects/Misc/bench.MODEL", {});
    mod.WriteBytes("Models/Objects/Misc/fence_long_02.MODEL", {});
    mod.WriteBytes("Models/Objects/Misc/house_hbrnd.MODEL", {});
    mod.WriteBytes("Models/Objects/Misc/house_fbrnd.model", {});
    mod.WriteBytes("Models/Objects/loose.MODEL", {});
    ASSERT_TRUE(GetCommandManager()->Execute("genprototypes"));
    EXPECT_TRUE(ConsoleHas("Created prototype for model mod:Models/Objects/Misc/fence_long_02.MODEL"));
    // The exact count guards against a prototype for any of the other four models, which the check
    // of the message alone would miss.
    EXPECT_EQ(ConsoleCount("Created prototype"), 1);
    EXPECT_FALSE(mod.Exists("Prototypes/Objects/Misc/bench_hbrnd.q4p"));
    EXPECT_FALSE(mod.Exists("Prototypes/Objects/Misc/house_hbrnd.q4p"));
    // Prototypes whose model is missing are named.
    EXPECT_TRUE(ConsoleHas("Scan for new models: Model  used by prototype lamp not found."));
    EPrototype* fence = manager->GetPrototype(u"mod:Prototypes/Objects/Misc/fence_long_02.q4p");
    ASSERT_NE(fence, nullptr);
    // The name is "_new_ " followed by the model's file name without extension and with
    // underscores turned into spaces: fence_long_02 becomes "fence long 02".
    EXPECT_EQ(fence->GetName(), u"_new_ fence long 02");
    EXPECT_EQ(fence->mModelName, u"mod:Models/Objects/Misc/fence_long_02.MODEL");
    // Differs from the 3 that CreatePrototype gives a new object. The check of the file below
    // shows that the value was set before saving, or saved again afterwards.
    EXPECT_EQ(fence->mPlacement, 1);
    EXPECT_NE(mod.ReadUtf16("Prototypes/Objects/Misc/fence_long_02.q4p").find("Placement=\"1\""),
              std::string::npos);
}

} // namespace
