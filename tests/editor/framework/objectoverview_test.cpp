// The object overview: the tree by prototype and by name, the counts of each kind (a
// house's active children counted as objects), the scene's add and remove calls while it
// is shown, picking an object, and the prototype info file.

#include "editor_scene_fixture.h"

#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/scenecamera.h"
#include "Game/shapes/spawnpoint.h"
#include "editor/framework/objectoverview.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XTreeView.h"
#include "platform/os/text.h"
#include "re_dodeziz/baselib.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace editortest;

namespace {

// Fills a scene, shows the object overview and compares its tree and count labels with what was
// placed. The tree has three levels: a group, an item for a prototype or an object, and its
// leaves. Showing the dialog builds the tree from the scene, after which the scene's add and
// remove calls keep it up to date, so whether a test places its objects before or after Open()
// decides which of the two ways it exercises. The last two tests check the info file, which is
// written to fs_execdir.
class ObjectOverviewTest : public EditorSceneTest {
protected:
    void TearDown() override {
        // The info file tests point this global path at folders of their own, so it is reset for
        // whatever runs next.
        fs_execdir.ResetToDefault();
        EditorSceneTest::TearDown();
    }
    EObjectOverview& D() { return *editor->GetObjectOverview(); }
    // The menu entry is a toggle, so it is activated just when the dialog is hidden. A second
    // activation would close it again.
    void Open() {
        if (!D().IsShown()) Activate(&D(), D().GetMenuItem());
        ASSERT_TRUE(D().IsShown());
    }
    std::string Label(const char* name) {
        XElement* label = D().Control(name);
        EXPECT_NE(label, nullptr) << name;
        return label ? label->GetText().GetText() : "";
    }
    // "key: leaf, leaf" per second-level item of a group.
    std::vector<std::string> Items(int group) {
        std::vector<std::string> items;
        for (const XTreeNode* key : D().GetGroupItem(group)->GetChildren()) {
            std::string line = std::string(key->GetText().GetText()) + ":";
            for (const XTreeNode* leaf : key->GetChildren())
                line += std::string(" ") + leaf->GetText().GetText();
            items.push_back(line);
        }
        return items;
    }
    EGenericObject* Named(EGenericObject* object, const char16_t* name) {
        object->mName = BLWString(name);
        return object;
    }
    // A hall whose prototype has that many children, of which the first `active` are on
    // (as the child activator leaves them once the house is in the scene).
    EGenericObject* House(int children, int active) {
        EPrototype* hall = Prototype(u"mod:Prototypes/Houses/Town/hall.q4p");
        // The right side of the assignment is evaluated before AddChild runs, so each child's id
        // is the count before it was added: 0, 1, 2 and 3 for four children. Children the
        // prototype already has are kept and counted.
        while (int(hall->mChildren.size()) < children)
            hall->AddChild(Prototype(u"mod:Prototypes/Objects/Misc/bench.q4p"))->mId =
                int(hall->mChildren.size());
        EGenericObject* house = S().CreateObjectFromPrototype(hall, -1);
        house->mName = BLWString(u"hall");
        house->LoadModel(nullptr);
        S().AddActor(house, false);
        for (int i = 0; i < children; ++i) {
            // The state is looked up by the child's id, not by its place in the list. It is
            // written after AddActor, so an overview that is already shown needs a Refresh() to
            // count these children.
            EChildState& state = house->mChildModels[hall->mChildren[size_t(i)]->mId];
            state.mChildId = hall->mChildren[size_t(i)]->mId;
            state.mEnabled = i < active;
        }
        return house;
    }
    // A label that is empty or does not start with a number counts as 0.
    std::vector<int> Counts() {
        std::vector<int> counts;
        for (const char* name : {"Objects", "Persons", "Vehicles", "Houses", "Overall"})
            counts.push_back(std::atoi(Label(name).c_str()));
        return counts;
    }
    // Opened in binary mode so that the "\r\n" line ends reach the comparison unchanged.
    static std::string ReadAll(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static std::string PathOf(const char16_t* path) {
        return Prototype(path)->GetFilePath().ToNarrow().GetText();
    }
};

TEST_F(ObjectOverviewTest, ObjectsOfOnePrototypeShareAnItemByPrototypeAndHaveOneEachByName) {
    // The ids are given out by the scene, so the expected leaf texts are built from them. Both
    // crates are placed before the overview is shown, so they reach the tree when it is built.
    const int a = Named(Place(u"mod:Prototypes/Objects/Misc/crate.q4p", 0), u"box")->mID;
    const int b = Named(Place(u"mod:Prototypes/Objects/Misc/crate.q4p", 500), u"case")->mID;
    Open();
    const std::string boxLeaf = "box (" + std::to_string(a) + ")",
                      caseLeaf = "case (" + std::to_string(b) + ")";
    EXPECT_EQ(Items(EObjectOverview::kObjects),
              (std::vector<std::string>{"crate: " + boxLeaf + " " + caseLeaf}));
    XElement* toggle = D().Control("ToggleView");
    // The button names the view it leads to, not the current one: "By Name" is shown while the
    // tree is sorted by prototype.
    EXPECT_STREQ(toggle->GetText().GetText(), "By Name");
    Activate(&D(), toggle);
    EXPECT_FALSE(D().IsByPrototype());
    EXPECT_STREQ(toggle->GetText().GetText(), "By Prototype");
    EXPECT_EQ(Items(EObjectOverview::kObjects),
              (std::vector<std::string>{boxLeaf + ": crate", caseLeaf + ": crate"}));
    Activate(&D(), toggle);
    EXPECT_STREQ(toggle->GetText().GetText(), "By Name");
    EXPECT_EQ(Items(EObjectOverview::kObjects).size(), 1u);
    // The five groups stay in the order they were added.
    std::vector<std::string> roots;
    for (const XTreeNode* root : D().GetTree()->GetRoots()) roots.push_back(root->GetText().GetText());
    EXPECT_EQ(roots, (std::vector<std::string>{"Objects", "Persons", "Vehicles", "Houses", "OpenHouses"}));
}

TEST_F(ObjectOverviewTest, AHouseCountsItsActiveChildrenAsObjectsAndRemovingItTakesThemBack) {
    Place(u"mod:Prototypes/Objects/Misc/bench.q4p", 0);
    Open();
    EXPECT_EQ(Counts(), (std::vector<int>{1, 0, 0, 0, 1}));
    EGenericObject* house = House(4, 3);
    ASSERT_EQ(house->GetType(), uint32_t(kActorHouse));
    // The child activator has the overview refresh after it changed a house's children.
    D().Refresh();
    // The placed bench and three of the four children make 4 objects. With the house itself the
    // overall count is 5.
    EXPECT_EQ(Counts(), (std::vector<int>{4, 0, 0, 1, 5}));
    EXPECT_EQ(Items(EObjectOverview::kHouses).size(), 1u);
    // The scene gives up the house without deleting it, so the test does that afterwards. The
    // house and its three active children go from the counts together: 5 - 1 - 3 leaves the one
    // bench.
    S().RemoveActor(house);
    delete house;
    EXPECT_EQ(Counts(), (std::vector<int>{1, 0, 0, 0, 1}));
    // The prototype's item stays without leaves.
    EXPECT_EQ(Items(EObjectOverview::kHouses), (std::vector<std::string>{"hall:"}));
}

TEST_F(ObjectOverviewTest, ActorsThatAreNotGameObjectsChangeNothing) {
    Open();
    for (uint32_t type : {uint32_t(kActorPath), uint32_t(kActorTrigger)}) {
        Actor* actor = S().CreateActorOfType(type, -1, false);
        ASSERT_NE(actor, nullptr) << type;
        S().AddActor(actor, false);
        EXPECT_EQ(Counts(), (std::vector<int>{0, 0, 0, 0, 0})) << type;
        // The actor is taken out of the scene before it is deleted, so that the scene never holds
        // a dead pointer.
        S().RemoveActor(actor);
        delete actor;
    }
    for (int group = 0; group < EObjectOverview::kGroupCount; ++group) EXPECT_TRUE(Items(group).empty());
}

TEST_F(ObjectOverviewTest, AHiddenOverviewIgnoresTheSceneAndIsRebuiltWhenShown) {
    Open();
    Activate(&D(), D().GetMenuItem());
    ASSERT_FALSE(D().IsShown());
    Place(u"mod:Prototypes/Objects/Misc/crate.q4p", 0);
    // The add call came while the dialog was hidden, so the tree still shows the empty state it
    // had when it was closed.
    EXPECT_TRUE(Items(EObjectOverview::kObjects).empty());
    Open();
    EXPECT_EQ(Items(EObjectOverview::kObjects).size(), 1u);
    EXPECT_EQ(Label("Objects"), "1");
    // Checks the form of the text without knowing the amount. For "1234 byte, count: 5" both
    // searches give 4, so just digits stand before the words.
    EXPECT_EQ(Label("TexMem").find(" byte, count: "), Label("TexMem").find_first_not_of("0123456789"));
}

TEST_F(ObjectOverviewTest, ClearingTheSceneEmptiesTheShownTree) {
    Place(u"mod:Prototypes/Objects/Misc/crate.q4p", 0);
    House(3, 3);
    Open();
    S().Clear();
    EXPECT_EQ(Counts(), (std::vector<int>{0, 0, 0, 0, 0}));
    // Clearing takes the leaves and the counts away but keeps the prototype's item, as removing a
    // single object does.
    EXPECT_EQ(Items(EObjectOverview::kObjects), (std::vector<std::string>{"crate:"}));
}

TEST_F(ObjectOverviewTest, PickingALeafPutsTheCameraBehindTheObjectAndTheCloseBoxReleasesIt) {
    EGenericObject* crate = Place(u"mod:Prototypes/Objects/Misc/crate.q4p", 1000, 2000);
    Open();
    ESceneCamera* camera = S().GetCamera();
    ASSERT_NE(camera, nullptr);
    camera->SetOrientation(VisVector_cl(90, 30, 0));
    VisMatrix3x3_cl rotation;
    camera->GetRotationMatrix(rotation);
    // The first column of the rotation is the direction in which the camera looks. It is read
    // before the pick, because the expected position depends on it.
    const VisVector_cl direction = rotation.GetColumn(0);
    XTreeNode* leaf = D().GetGroupItem(EObjectOverview::kObjects)->GetChildren()[0]->GetChildren()[0];
    XEvent pick = XEvent::Ints(XN_CHANGED, D().GetTree(), 0, 0);
    // The tree passes the picked node in mData. This one is the first leaf of the first prototype,
    // which is the crate.
    pick.mData = leaf;
    EXPECT_TRUE(D().OnEvent(&pick));
    const VisVector_cl& p = camera->GetPosition();
    // The camera is set 3000 units back from the object against its viewing direction, so the
    // object lies straight ahead. A direction with x = 0.2 would give 1000 - 600 = 400.
    EXPECT_NEAR(p.x, 1000 - 3000 * direction.x, 0.5f);
    EXPECT_NEAR(p.y, 2000 - 3000 * direction.y, 0.5f);
    EXPECT_NEAR(p.z, crate->mPosition.z - 3000 * direction.z, 0.5f);
    EXPECT_EQ(D().GetHighlighted(), crate->mID);
    // A second-level item has no object: nothing moves.
    camera->SetPosition(0, 0, 500);
    pick.mData = D().GetGroupItem(EObjectOverview::kObjects)->GetChildren()[0];
    D().OnEvent(&pick);
    EXPECT_EQ(camera->GetPosition().z, 500);
    const XEvent close = XEvent::Ints(XN_CLOSE, D().GetHolder()->GetDialog(), 0, 0);
    EXPECT_TRUE(D().OnEvent(&close));
    EXPECT_FALSE(D().IsShown());
    // Object id 0 means that nothing is highlighted.
    EXPECT_EQ(D().GetHighlighted(), 0);
}

TEST_F(ObjectOverviewTest, TheInfoFileListsEachUsedPrototypeOnceWithItsModels) {
    const auto dir = std::filesystem::path(mod.Disk("run"));
    std::filesystem::create_directories(dir);
    fs_execdir.SetWString(os::Utf8ToWide(dir.string() + "/").c_str());
    EPrototype* crate = Prototype(u"mod:Prototypes/Objects/Misc/crate.q4p");
    crate->mModelName = u"models/crate.model";
    crate->mHalfBurnedModelName = u"models/crate_half.model";
    Prototype(u"mod:Prototypes/Objects/Effects/spark.q4p")->mModelName = u"models/spark.model";
    Place(u"mod:Prototypes/Objects/Misc/crate.q4p", 0);
    Place(u"mod:Prototypes/Objects/Misc/crate.q4p", 300);
    Place(u"mod:Prototypes/Objects/Effects/spark.q4p", 600);
    // The bench is never placed. It counts as used because the spawn point can produce it, so the
    // file must list it too.
    auto* spawn = dynamic_cast<ESpawnPoint*>(S().CreateActorOfType(kActorSpawnPoint, -1, false));
    ASSERT_NE(spawn, nullptr);
    spawn->mSpawnObjects.push_back({Prototype(u"mod:Prototypes/Objects/Misc/bench.q4p"), 1.0f});
    S().AddActor(spawn, false);
    // The overview was not opened here, so the file is written from the scene and does not need
    // the tree.
    EXPECT_TRUE(D().DumpInfo());
    // In path order; the particle prototype gives only its path, the bench its empty model.
    const std::string expected = PathOf(u"mod:Prototypes/Objects/Effects/spark.q4p") + "\r\n" +
                                 PathOf(u"mod:Prototypes/Objects/Misc/bench.q4p") + "\r\n\r\n" +
                                 PathOf(u"mod:Prototypes/Objects/Misc/crate.q4p") +
                                 "\r\nmodels/crate.model\r\nmodels/crate_half.model\r\n";
    // The two crates give one entry. The bench's empty model name still takes a line, which makes
    // the blank line after its path, while its missing half-burned model adds none.
    EXPECT_EQ(ReadAll((dir / "infodump.txt").string()), expected);
    EXPECT_TRUE(prototest::ConsoleHas("...Writing info to file " + dir.string() + "/infodump.txt"));
    EXPECT_TRUE(prototest::ConsoleHas("Dumping info finished!"));
}

TEST_F(ObjectOverviewTest, AnInfoFileThatCannotBeOpenedWritesNothingAndSaysSo) {
    // The folder is never created, so opening the file for writing must fail.
    const std::string missing = mod.Disk("no/such/folder") + "/";
    fs_execdir.SetWString(os::Utf8ToWide(missing).c_str());
    Place(u"mod:Prototypes/Objects/Misc/crate.q4p", 0);
    Open();
    EXPECT_FALSE(D().DumpInfo());
    EXPECT_FALSE(std::filesystem::exists(missing + "infodump.txt"));
    EXPECT_TRUE(prototest::ConsoleHas("?Could not write info file " + missing + "infodump.txt"));
    // The closing message comes after a failure too, so the return value and the "?" line are what
    // tell the two outcomes apart.
    EXPECT_TRUE(prototest::ConsoleHas("Dumping info finished!"));
}

} // namespace
