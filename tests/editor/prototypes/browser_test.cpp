// The prototype browser: its groups from the modification's folders and the fixed groups,
// new groups, new prototypes in the fixed groups, showing a placed object's prototype,
// the loading dialog that resolves a group's tiles a few a frame, and a prototype picked
// in the browser and placed by a click in the view.

#include "browser_fixture.h"
#include "editor/framework/view_from_above.h"

#include "Game/objects/EGenericObject.h"
#include "Game/scene/scene.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XScrollBar.h"
#include "re_dodeziz/enginehelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using namespace editortest;

namespace {

// Drives the prototype browser by clicks on its controls and direct calls, over the fixture's
// temporary modification, and checks the group list, the galleries and the files on disk. A
// category fills the list; choosing a group shows its gallery, and the loading dialog turns the
// tiles' paths into prototypes over several desktop ticks. A tile's text is the path before that
// and the prototype's name after, so tests wait with TickUntilLoaded before using a tile's
// prototype. Files written by a test reach the browser after a rescan, which Rebuild does before
// it builds the tree again.
std::vector<std::string> Tiles(const EGalleryView* view) {
    std::vector<std::string> names;
    for (int k = 0; k < view->GetTileCount(); ++k) names.push_back(view->GetTile(k)->GetText().GetText());
    return names;
}

TEST_F(BrowserTest, TheWindowStandsAtTheRightEdgeWithObjectsPressed) {
    XDialog* window = browser->GetWindow();
    // The window stands 2 in from the right edge of a desktop 800 wide: one 200 wide would have
    // its x at 598.
    EXPECT_FLOAT_EQ(window->GetRect().x, 800 - (window->GetRect().width + 2));
    EXPECT_FLOAT_EQ(window->GetRect().y, 22);
    EXPECT_EQ(window->GetText(), BLString("Prototypes"));
    for (int c = 0; c < EPrototypeBrowser::kCategoryCount; ++c)
        EXPECT_EQ(browser->GetCategoryButton(c)->GetState(), c == 0 ? 1 : 0);
    EXPECT_FALSE(browser->GetNewGroupWindow()->IsVisible());
}

TEST_F(BrowserTest, ObjectsListTheFixedGroupsAmongTheFoldersAndHousesTheOpenHouses) {
    // One folder starts with a small letter and one with a capital, which shows how the list
    // sorts: without regard to case and with '_' before the letters. By plain character codes
    // Alpha, Effects and Misc would stand before _HouseParts_ceilings.
    mod.WriteXml("Prototypes/Objects/zebra/z.q4p", Proto("z"));
    mod.WriteXml("Prototypes/Objects/Alpha/a.q4p", Proto("a"));
    Rebuild();
    EXPECT_EQ(Groups(),
              (std::vector<std::string>{"_HouseParts_ceilings", "_HouseParts_doors", "_HouseParts_walls",
                                        "_VehicleParts_doors", "_VehicleParts_super", "_VehicleParts_wheels",
                                        "Alpha", "Effects", "Misc", "zebra"}));
    ClickOn(browser->GetCategoryButton(EPrototypeBrowser::kHouses));
    EXPECT_EQ(browser->GetCategory(), EPrototypeBrowser::kHouses);
    EXPECT_EQ(Groups(), (std::vector<std::string>{"_OpenHouses", "Town"}));
    EXPECT_EQ(browser->GetCategoryButton(EPrototypeBrowser::kObjects)->GetState(), 0);
    EXPECT_EQ(browser->GetCategoryButton(EPrototypeBrowser::kHouses)->GetState(), 1);
    ClickOn(browser->GetCategoryButton(EPrototypeBrowser::kPersons));
    // Persons has no fixed groups and no folder here, so its list is empty.
    EXPECT_EQ(Groups(), std::vector<std::string>{});
}

TEST_F(BrowserTest, AFolderNamedLikeAFixedGroupIsEnteredOnceAndKeepsTheName) {
    // Two sources for one name: a folder _OpenHouses under Houses, and the fixed group that would
    // list the file under OpenHouses.
    mod.WriteXml("Prototypes/Houses/_OpenHouses/barn.q4p", Proto("barn"));
    mod.WriteXml("Prototypes/OpenHouses/Shop/shop_floor.q4p", Proto("shop"));
    Rebuild();
    browser->SelectCategory(EPrototypeBrowser::kHouses);
    EXPECT_EQ(Groups(), (std::vector<std::string>{"_OpenHouses", "Town"}));
    EGalleryView* view = browser->FindView(EPrototypeBrowser::kHouses, "_OpenHouses");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetTileCount(), 1);
    EXPECT_EQ(Tiles(view), std::vector<std::string>{"mod:Prototypes/Houses/_OpenHouses/barn.q4p"})
        << "the folder came first";
}

TEST_F(BrowserTest, NewGroupsAreRefusedWithAMessageWhenTheyCannotBeFolders) {
    const std::string tooLong(260, 'g');
    // A name already in use, an empty one, one too long for a folder, separators that would make
    // nested folders, the parent folder, a drive's colon, a control character, a leading space and
    // the name of a fixed group. They share one message, so the name in the failure text tells
    // which round went wrong.
    for (const std::string& name :
         {std::string("Misc"), std::string(""), tooLong, std::string("a/b"), std::string("a\\b"),
          std::string(".."), std::string("c:x"), std::string("tab\there"), std::string(" lead"),
          std::string("_VehicleParts_wheels")}) {
        ClickOn(browser->GetNewGroupButton());
        ASSERT_TRUE(browser->GetNewGroupWindow()->IsVisible());
        EXPECT_TRUE(browser->GetNewGroupName()->GetText().IsEmpty()) << "emptied at every opening";
        browser->GetNewGroupName()->SetText(name.c_str());
        ClickOn(browser->GetNewGroupOk());
        EXPECT_FALSE(browser->GetNewGroupWindow()->IsVisible());
        ASSERT_TRUE(BoxShown()) << name;
        EXPECT_EQ(BoxTitle(), "q4: Error");
        EXPECT_EQ(BoxText(), "Could not create group!");
        CloseBox();
        EXPECT_EQ(Groups().size(), 8u) << name;
    }
    // Neither a/b nor a\b may leave its first part behind as a folder.
    EXPECT_FALSE(mod.Exists("Prototypes/Objects/a"));
    std::error_code error;
    // The error_code form is used because asking about a name of 260 characters can itself fail;
    // it then returns false where the other form throws.
    EXPECT_FALSE(std::filesystem::exists(mod.Disk("Prototypes/Objects/" + tooLong), error));
    // A good name: its folder, its group in the list.
    ClickOn(browser->GetNewGroupButton());
    browser->GetNewGroupName()->SetText("Benches");
    ClickOn(browser->GetNewGroupOk());
    EXPECT_FALSE(BoxShown());
    EXPECT_TRUE(mod.Exists("Prototypes/Objects/Benches"));
    const std::vector<std::string> groups = Groups();
    EXPECT_NE(std::find(groups.begin(), groups.end(), "Benches"), groups.end());
    // Found in spite of the small b: groups are looked up without regard to case.
    EXPECT_NE(browser->FindView(EPrototypeBrowser::kObjects, "benches"), nullptr);
    // The category is the one the dialog was opened in; its folder is made on the way.
    ASSERT_FALSE(mod.Exists("Prototypes/Persons"));
    browser->SelectCategory(EPrototypeBrowser::kPersons);
    ClickOn(browser->GetNewGroupButton());
    // Changes the category while the window is open. Crew still has to land under Persons, and the
    // browser goes back to that category to show it.
    browser->SelectCategory(EPrototypeBrowser::kObjects);
    browser->GetNewGroupName()->SetText("Crew");
    ClickOn(browser->GetNewGroupOk());
    EXPECT_TRUE(mod.Exists("Prototypes/Persons/Crew"));
    EXPECT_EQ(browser->GetCategory(), EPrototypeBrowser::kPersons);
    EXPECT_EQ(Groups(), std::vector<std::string>{"Crew"});
}

TEST_F(BrowserTest, APrototypeMadeInAFixedGroupGoesToItsPartsCategory) {
    ASSERT_TRUE(ClickGroup("_VehicleParts_wheels"));
    // Loading has to end first: while it runs, its modal dialog takes the input.
    TickUntilLoaded();
    ASSERT_EQ(browser->GetCurrentView(),
              browser->FindView(EPrototypeBrowser::kObjects, "_VehicleParts_wheels"));
    // The file goes under Vehicles/Truck, yet the prototype is entered as a vehicle part in the
    // folder Wheels, to match the chosen group; a group of parts is not the folder its files lie
    // in.
    EPrototype* made = browser->CreatePrototype(u"mod:Prototypes/Vehicles/Truck/truck_wheel_front.q4p");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetClassCode(), EPrototype::kVehiclePart);
    EXPECT_EQ(made->GetFolderName().Compare(u"Wheels"), 0);
    EXPECT_EQ(GetPrototypeManager()->GetPrototypeCount(EPrototype::kVehiclePart, u"Wheels"), 1);
    EXPECT_TRUE(browser->GetObjectEditor()->IsDialogShown());
    EXPECT_EQ(browser->GetObjectEditor()->GetPrototype(), made);
    EXPECT_EQ(browser->GetCurrentView()->GetTileCount(), 1);
    EXPECT_TRUE(mod.Exists("Prototypes/Vehicles/Truck/truck_wheel_front.q4p")) << "saved, its folders made";
    // The same name again: nothing new.
    EXPECT_EQ(browser->CreatePrototype(u"mod:Prototypes/Vehicles/Truck/truck_wheel_front.q4p"), nullptr);
    EXPECT_EQ(browser->GetCurrentView()->GetTileCount(), 1);
    // An ordinary group makes prototypes of its category's class in its folder.
    ASSERT_TRUE(ClickGroup("Misc"));
    TickUntilLoaded();
    EPrototype* box = browser->CreatePrototype(u"mod:Prototypes/Objects/Misc/box.q4p");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetClassCode(), EPrototype::kObject);
    EXPECT_EQ(box->GetFolderName().Compare(u"Misc"), 0);
}

TEST_F(BrowserTest, ShowingAPrototypeSelectsItsGroupAndItsTiles) {
    mod.WriteXml("Prototypes/Vehicles/Truck/truck_wheel.q4p", Proto("wheel"));
    mod.WriteXml("Prototypes/OpenHouses/Shop/shop_floor.q4p", Proto("shop"));
    Rebuild();
    // A prototype's path with the category and group that ShowPrototype must arrive at. The rows
    // cover a fixed group and an ordinary folder for both Objects and Houses.
    struct Row {
        const char16_t* path;
        int category;
        const char* group;
    };
    for (const Row& r :
         {Row{u"mod:Prototypes/Vehicles/Truck/truck_wheel.q4p", EPrototypeBrowser::kObjects,
              "_VehicleParts_wheels"},
          Row{u"mod:Prototypes/OpenHouses/Shop/shop_floor.q4p", EPrototypeBrowser::kHouses, "_OpenHouses"},
          Row{u"mod:Prototypes/Houses/Town/hall.q4p", EPrototypeBrowser::kHouses, "Town"},
          Row{u"mod:Prototypes/Objects/Misc/bench.q4p", EPrototypeBrowser::kObjects, "Misc"}}) {
        EPrototype* prototype = Prototype(r.path);
        ASSERT_NE(prototype, nullptr);
        // Opened on purpose, so that the check below proves ShowPrototype closes it.
        browser->GetObjectEditor()->ShowDialog();
        browser->ShowPrototype(prototype);
        // Tiles are matched by prototype, which they have only once loading is done; until then
        // the selection waits.
        TickUntilLoaded();
        EXPECT_FALSE(browser->GetObjectEditor()->IsDialogShown());
        EXPECT_EQ(browser->GetCategory(), r.category) << r.group;
        XListBox* list = browser->GetGroupList();
        ASSERT_NE(list->GetItemText(list->GetSelected()), nullptr) << r.group;
        EXPECT_STREQ(list->GetItemText(list->GetSelected()), r.group);
        EGalleryView* view = browser->GetCurrentView();
        ASSERT_EQ(view, browser->FindView(r.category, r.group));
        EXPECT_TRUE(view->IsVisible());
        EXPECT_EQ(view->GetSelectedPrototype(), prototype) << r.group;
    }
    // The part folders compare without regard to case.
    EPrototype lower(EPrototype::kVehiclePart, BLWString(u"wheels"), BLWString(u"w"),
                     BLWString(u"mod:Prototypes/Vehicles/Truck/truck_wheel2.q4p"), EPrototype::New{});
    // The folder of lower is wheels, that of the fixed group Wheels: the group is still found, but
    // no tile stands for this prototype.
    browser->ShowPrototype(&lower);
    XListBox* list = browser->GetGroupList();
    EXPECT_STREQ(list->GetItemText(list->GetSelected()), "_VehicleParts_wheels");
    EXPECT_EQ(browser->GetCurrentView()->GetPendingSelection().Compare(lower.GetFilePath().GetText()), 0)
        << "no tile has it yet: it waits";
    // Ends the wait, because lower lives on the stack and goes when the test returns.
    browser->GetCurrentView()->SelectPrototype(nullptr);
}

TEST_F(BrowserTest, AGroupIsLoadedTheFirstTimeItIsChosenOnly) {
    EGalleryView* misc = browser->FindView(EPrototypeBrowser::kObjects, "Misc");
    ASSERT_NE(misc, nullptr);
    EXPECT_EQ(Tiles(misc), (std::vector<std::string>{"mod:Prototypes/Objects/Misc/bench.q4p",
                                                     "mod:Prototypes/Objects/Misc/crate.q4p"}));
    ASSERT_TRUE(ClickGroup("Misc"));
    ELoadingPrototypesDialog* loading = browser->GetLoadingDialog();
    EXPECT_TRUE(loading->IsLoading());
    EXPECT_TRUE(loading->GetDialog()->IsVisible());
    EXPECT_EQ(g_pXDesktop->GetTopModal(), loading->GetDialog());
    EXPECT_EQ(editor->GetActiveTool(), loading);
    // While it loads, the view's clicks wait: the dialog takes every point.
    XElement* hit = g_pXDesktop->HitTest(100, 300);
    while (hit && hit != loading->GetDialog()) hit = hit->GetParent();
    EXPECT_EQ(hit, loading->GetDialog());
    // At five children a frame the first tick covers the gallery's own five controls and the
    // second the two tiles, 5 + 2 = 7, and closes the dialog.
    EXPECT_EQ(TickUntilLoaded(), 2) << "five controls, then the two tiles";
    EXPECT_EQ(g_pXDesktop->HitTest(100, 300), g_pXDesktop);
    EXPECT_FALSE(loading->GetDialog()->IsVisible());
    EXPECT_EQ(g_pXDesktop->GetTopModal(), nullptr);
    EXPECT_EQ(editor->GetActiveTool(), nullptr);
    EXPECT_EQ(Tiles(misc), (std::vector<std::string>{"bench", "crate"}));
    EXPECT_TRUE(misc->GetTile(0)->IsVisible());
    ASSERT_TRUE(ClickGroup("Effects"));
    TickUntilLoaded();
    EXPECT_FALSE(misc->IsVisible());
    ASSERT_TRUE(ClickGroup("Misc"));
    EXPECT_FALSE(loading->IsLoading()) << "its tiles have their prototypes";
    EXPECT_TRUE(misc->IsVisible());
}

TEST_F(BrowserTest, TheLoadingDialogVisitsFiveChildrenAFrame) {
    ELoadingPrototypesDialog* loading = browser->GetLoadingDialog();
    EXPECT_FALSE(loading->Start(nullptr));
    struct Row {
        int tiles;
        std::vector<float> progress; // after each frame, the last one closing
    };
    // The value is the share of children visited, and a gallery has five controls of its own
    // besides the tiles. With 12 tiles there are 17 children: 5, 10 and 15 of them after three
    // ticks, then the last 2, which ends at 1. With no tiles the first tick already covers 5 of 5.
    for (const Row& r :
         {Row{0, {1.0f}}, Row{1, {5 / 6.0f, 1.0f}}, Row{12, {5 / 17.0f, 10 / 17.0f, 15 / 17.0f, 1.0f}}}) {
        // The loading dialog works on this local gallery by address, so each row has to load to
        // its end before the gallery goes out of scope.
        EGalleryView view(XRect{0, 0, 300, 400}, "G", u"mod:Prototypes/Objects/G");
        for (int i = 0; i < r.tiles; ++i)
            view.AddTile(i % 2 ? "mod:Prototypes/Objects/Misc/crate.q4p"
                               : "mod:Prototypes/Objects/Misc/bench.q4p",
                         nullptr);
        ASSERT_TRUE(loading->Start(&view));
        for (size_t frame = 0; frame < r.progress.size(); ++frame) {
            ASSERT_TRUE(loading->IsLoading()) << r.tiles << " tiles, frame " << frame;
            g_pXDesktop->Tick();
            EXPECT_FLOAT_EQ(loading->GetBar()->GetValue(), r.progress[frame])
                << r.tiles << " tiles, frame " << frame;
        }
        EXPECT_FALSE(loading->IsLoading()) << r.tiles;
        EXPECT_FALSE(loading->GetDialog()->IsVisible());
        for (int k = 0; k < r.tiles; ++k) EXPECT_NE(view.GetTile(k)->GetPrototype(), nullptr);
    }
}

TEST_F(BrowserTest, ATileWhosePathNamesNoPrototypeKeepsItsPath) {
    // Two ways to have no prototype: bad.q4p exists but isn't XML, and nothing.q4p below has no
    // file at all.
    mod.WriteBytes("Prototypes/Objects/Broken/bad.q4p", {'n', 'o', 't', ' ', 'x', 'm', 'l'});
    GetPrototypeManager()->Rescan();
    EGalleryView view(XRect{0, 0, 300, 400}, "G", u"mod:Prototypes/Objects/G");
    view.AddTile("mod:Prototypes/Objects/Misc/nothing.q4p", nullptr);
    view.AddTile("mod:Prototypes/Objects/Broken/bad.q4p", nullptr);
    view.AddTile("mod:Prototypes/Objects/Misc/crate.q4p", nullptr);
    ELoadingPrototypesDialog* loading = browser->GetLoadingDialog();
    ASSERT_TRUE(loading->Start(&view));
    TickUntilLoaded();
    EXPECT_FALSE(loading->IsLoading());
    // Sorted again after loading: crate now has its name and moves to the front, while the two
    // others keep sorting by path, Broken before Misc. That is why the checks below look at tiles
    // 1 and 2.
    EXPECT_EQ(Tiles(&view), (std::vector<std::string>{"crate", "mod:Prototypes/Objects/Broken/bad.q4p",
                                                      "mod:Prototypes/Objects/Misc/nothing.q4p"}));
    EXPECT_EQ(view.GetTile(1)->GetPrototype(), nullptr);
    EXPECT_EQ(view.GetTile(2)->GetPrototype(), nullptr);
}

TEST_F(BrowserTest, AGroupOfFiveThousandPrototypesIsListedInOrderWithoutLoadingThem) {
    EPrototypeManager* manager = GetPrototypeManager();
    char path[96];
    // Registered from the last to the first, so the order seen later has to come from sorting. The
    // four digits make the order of the texts that of the numbers.
    for (int i = 4999; i >= 0; --i) {
        std::snprintf(path, sizeof(path), "mod:Prototypes/Objects/Crowd/p%04d.q4p", i);
        manager->RegisterPrototype(EPrototype::kObject, BLWString(u"Crowd"), BLWString(path));
    }
    // Builds the tree without a rescan: these 5000 are entered in the registry only and have no
    // files to be found.
    browser->RebuildTree();
    EGalleryView* crowd = browser->FindView(EPrototypeBrowser::kObjects, "Crowd");
    ASSERT_NE(crowd, nullptr);
    ASSERT_EQ(crowd->GetTileCount(), 5000);
    // Fifteen tiles are in view at a time, 0 to 14 at the top, so the last scroll position, 4985,
    // shows 4985 to 4999.
    EXPECT_EQ(crowd->GetScrollBar()->GetMaximum(), 5000 - 15);
    EXPECT_EQ(crowd->GetTile(0)->GetText(), BLString("mod:Prototypes/Objects/Crowd/p0000.q4p"));
    EXPECT_EQ(crowd->GetTile(4999)->GetText(), BLString("mod:Prototypes/Objects/Crowd/p4999.q4p"));
    EXPECT_FALSE(manager->IsLoaded(u"mod:Prototypes/Objects/Crowd/p0000.q4p"));
    EXPECT_TRUE(crowd->GetTile(14)->IsVisible());
    EXPECT_FALSE(crowd->GetTile(15)->IsVisible());
}

TEST_F(BrowserTest, ARenamedPrototypeIsSortedIntoItsGroupAgain) {
    ASSERT_TRUE(ClickGroup("Misc"));
    TickUntilLoaded();
    EGalleryView* misc = browser->GetCurrentView();
    ASSERT_EQ(Tiles(misc), (std::vector<std::string>{"bench", "crate"}));
    EPrototype* bench = misc->GetTile(0)->GetPrototype();
    // Setting the field tells nobody; the XN_CHANGED event below, with the prototype in mData,
    // makes the browser sort the tile again.
    bench->mName = u"zinc bench";
    XEvent renamed = XEvent::Ints(XN_CHANGED, nullptr, 0, 0);
    renamed.mData = bench;
    EXPECT_TRUE(browser->OnEvent(&renamed));
    EXPECT_EQ(Tiles(misc), (std::vector<std::string>{"crate", "zinc bench"}));
    EXPECT_TRUE(misc->GetTile(0)->IsVisible());
}

TEST_F(BrowserTest, APrototypePickedInTheBrowserIsPlacedByAClickInTheView) {
    ASSERT_TRUE(ClickGroup("Misc"));
    TickUntilLoaded();
    EGalleryView* misc = browser->GetCurrentView();
    EGalleryTile* crate = misc->GetTile(1);
    ASSERT_EQ(crate->GetText(), BLString("crate"));
    ClickOn(crate);
    EXPECT_EQ(editor->GetPlacePrototype(), crate->GetPrototype());
    EXPECT_TRUE(crate->IsSelected());
    ASSERT_NE(editor->GetCursorObject(), nullptr);
    // The closing button hides the browser; the first mode again brings it back.
    ASSERT_NE(browser->GetWindow()->GetCloseButton(), nullptr);
    ClickOn(browser->GetWindow()->GetCloseButton());
    EXPECT_FALSE(browser->GetWindow()->IsVisible());
    editor->SetEditMode(EEditor::kModeScene);
    EXPECT_TRUE(browser->GetWindow()->IsVisible());
    editor->SetPlacePrototype(nullptr);
}

TEST_F(BrowserTest, AnObjectPlacedFromTheBrowserIsSavedAndReadBackTheSame) {
    ViewFromAbove above;
    ASSERT_TRUE(ClickGroup("Misc"));
    TickUntilLoaded();
    EGalleryTile* tile = browser->GetCurrentView()->GetTile(1);
    ASSERT_EQ(tile->GetText(), BLString("crate"));
    EPrototype* crate = tile->GetPrototype();
    ClickOn(tile);
    ASSERT_EQ(editor->GetPlacePrototype(), crate);
    // Into the view left of the browser's window, a left click, a right click.
    const int x = 200, y = 300;
    // No window may cover the point, or the click would go to that window and place nothing.
    ASSERT_EQ(g_pXDesktop->HitTest(float(x), float(y)), g_pXDesktop);
    Frame(x, y);
    g_pXDesktop->Tick();
    Click(x, y);
    Press(x, y, 1);
    Release(x, y, 1);
    EXPECT_EQ(editor->GetPlacePrototype(), nullptr);
    VisVector_cl ground;
    ASSERT_TRUE(PickGroundPoint(float(x), float(y), ground));
    // Compares file paths, not pointers, and walks the scene afresh at each call, so it works
    // after LoadMap too. Objects without a prototype, or of another class, are passed over.
    auto placed = [&] {
        std::vector<EGenericObject*> found;
        S().mGameObjects.Walk([&](auto* n) {
            auto* object = dynamic_cast<EGenericObject*>(n->GetValue());
            if (object && object->mPrototype &&
                object->mPrototype->GetFilePath().Compare(crate->GetFilePath().GetText()) == 0)
                found.push_back(object);
            return true;
        });
        return found;
    };
    ASSERT_EQ(placed().size(), 1u);
    // Saved, read back and saved again: the same bytes from the first map read on (a map
    // made in an empty scene gets the default floor's name when it is read).
    ASSERT_TRUE(editor->SaveMap(u"mod:/Maps/placed.q4m"));
    ASSERT_TRUE(editor->LoadMap(u"mod:/Maps/placed.q4m"));
    ASSERT_TRUE(editor->SaveMap(u"mod:/Maps/again.q4m"));
    // placed.q4m itself isn't compared. again.q4m is written from a map that was read, and so is
    // third.q4m, so these two must match byte for byte.
    const std::vector<uint8_t> again = mod.Read("Maps/again.q4m");
    ASSERT_TRUE(editor->LoadMap(u"mod:/Maps/again.q4m"));
    const std::vector<EGenericObject*> read = placed();
    ASSERT_EQ(read.size(), 1u);
    const VisVector_cl at = read[0]->GetLogicalPosition();
    EXPECT_LT(std::hypot(at.x - ground.x, at.y - ground.y), 5.0f) << "within a pixel's step of the click";
    ASSERT_TRUE(editor->SaveMap(u"mod:/Maps/third.q4m"));
    EXPECT_TRUE(mod.Read("Maps/third.q4m") == again);
}

} // namespace
