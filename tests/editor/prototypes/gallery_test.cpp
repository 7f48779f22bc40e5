// The gallery of a prototype group: its scroll range and tile places in both modes, the
// tiles' colours and picture frame, what a press, Shift + press and a double click on a
// tile do, and the prototypes "New" and "Clone" make through the file requester.

#include "browser_fixture.h"

#include "Game/prototypes/prototypetypes.h"
#include "editor/xgui/XScrollBar.h"
#include "platform/engine/vrender2d.h"
#include "re_dodeziz/filesystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace editortest;

namespace {

// Tests here use one of two kinds of view. Gallery builds one by hand with made-up prototypes, for
// layout, order and drawing. The others open a real group of the browser with ClickGroup, wait
// with TickUntilLoaded and take GetCurrentView, for what "New" and "Clone" do with files. Views
// and prototypes made by Gallery are kept in the two vectors, and the tiles hold plain pointers to
// those prototypes.
class GalleryTest : public BrowserTest {
protected:
    // A gallery of n prototypes "P00".. on the browser's window, in the mode asked.
    EGalleryView* Gallery(int n, bool preview) {
        auto* view = new EGalleryView(XRect{3, 190, 300, 426}, "Test", u"mod:Prototypes/Objects/Test");
        browser->GetWindow()->AddChild(view);
        views.push_back(view);
        if (preview) {
            // The box and the mode are set separately, so that they agree as they do after a click
            // on the box.
            view->GetPreviewsBox()->SetChecked(true);
            view->SetPreviewMode(true);
        }
        for (int i = 0; i < n; ++i) {
            char name[8];
            // Two digits make the order by name the order by number: "P02" comes before "P10",
            // while "P2" would not.
            std::snprintf(name, sizeof(name), "P%02d", i);
            // The tile gets the raw pointer. It stays good when the vector grows, because only the
            // unique_ptr moves and not the prototype.
            owned.push_back(std::make_unique<EPrototype>(
                EPrototype::kObject, BLWString(u"Test"), BLWString(name),
                BLWString(u"mod:Prototypes/Objects/Test/x.q4p"), EPrototype::New{}));
            view->AddTile(name, owned.back().get());
        }
        return view;
    }
    // The views are deleted before the base class takes down the browser whose window holds them.
    // The prototypes in owned live until the fixture itself is destroyed, so they outlast the
    // views that point to them.
    void TearDown() override {
        for (EGalleryView* view : views) delete view;
        BrowserTest::TearDown();
    }
    static std::vector<std::string> Order(const EGalleryView* view) {
        std::vector<std::string> names;
        for (int k = 0; k < view->GetTileCount(); ++k) names.push_back(view->GetTile(k)->GetText().GetText());
        return names;
    }
    // Gives the indices of the visible tiles, counted over the whole gallery and not from the top
    // of the screen.
    static std::vector<int> Shown(const EGalleryView* view) {
        std::vector<int> shown;
        for (int k = 0; k < view->GetTileCount(); ++k)
            if (view->GetTile(k)->IsVisible()) shown.push_back(k);
        return shown;
    }
    std::vector<EGalleryView*> views;
    std::vector<std::unique_ptr<EPrototype>> owned;
};

TEST_F(GalleryTest, TheScrollRangeLeavesTheLastScreenfulInView) {
    struct Row {
        bool preview;
        int tiles, maximum;
    };
    // The maximum is the number of tiles less one screenful, which is 3 previews or 15 rows, and
    // not below 0. So 4 previews give 1, 20 rows give 5, and an empty gallery gives 0.
    for (const Row& r : {Row{true, 2, 0}, Row{true, 3, 0}, Row{true, 4, 1}, Row{false, 15, 0},
                         Row{false, 16, 1}, Row{false, 20, 5}, Row{false, 0, 0}}) {
        EGalleryView* view = Gallery(r.tiles, r.preview);
        EXPECT_EQ(view->GetScrollBar()->GetMaximum(), r.maximum)
            << r.tiles << (r.preview ? " previews" : " rows");
        EXPECT_EQ(view->GetScrollBar()->GetPosition(), 0);
    }
}

TEST_F(GalleryTest, AtPositionFiveTheRowsFiveToNineteenAreShownInPlace) {
    EGalleryView* view = Gallery(20, false);
    view->GetScrollBar()->SetPosition(5);
    std::vector<int> want;
    for (int k = 5; k < 20; ++k) want.push_back(k);
    EXPECT_EQ(Shown(view), want);
    const float top = view->GetClientRect().y;
    EXPECT_FLOAT_EQ(view->GetTile(5)->GetRect().y, top + 62);
    // Tile 19 is the fifteenth row shown, so it lies 14 steps of 26 below tile 5, the first one
    // shown.
    EXPECT_FLOAT_EQ(view->GetTile(19)->GetRect().y, top + 62 + 26 * 14);
    EXPECT_FLOAT_EQ(view->GetTile(5)->GetRect().x, view->GetClientRect().x);
    // Three large tiles at a time in preview mode.
    EGalleryView* large = Gallery(6, true);
    // Tile 3 is the second one shown from position 2, hence one step of 122 below the first place.
    large->GetScrollBar()->SetPosition(2);
    EXPECT_EQ(Shown(large), (std::vector<int>{2, 3, 4}));
    EXPECT_FLOAT_EQ(large->GetTile(3)->GetRect().y, large->GetClientRect().y + 63 + 122);
}

TEST_F(GalleryTest, SwitchingPreviewsKeepsTheOrderAndGoesBackToTheTop) {
    EGalleryView* view = Gallery(20, false);
    // Descending order differs from the order of adding, so a switch that built the tiles anew
    // from their source would show. Position 4 is set for the same reason: the return to 0 must be
    // a real change.
    view->Sort(false);
    const std::vector<std::string> order = Order(view);
    ASSERT_EQ(order.front(), "P19");
    view->GetScrollBar()->SetPosition(4);
    for (bool on : {true, false}) {
        ClickOn(view->GetPreviewsBox());
        EXPECT_EQ(view->GetPreviewsBox()->IsChecked(), on);
        EXPECT_EQ(Order(view), order);
        EXPECT_EQ(view->GetScrollBar()->GetPosition(), 0);
        // The range follows the mode: 20 tiles less 3 previews is 17, less 15 rows is 5.
        EXPECT_EQ(view->GetScrollBar()->GetMaximum(), on ? 17 : 5);
        EXPECT_EQ(Shown(view).front(), 0);
        EXPECT_EQ(view->GetTile(0)->IsSmall(), !on);
    }
}

TEST_F(GalleryTest, SortingIgnoresLetterCaseAndKeepsEqualNamesInTheirOrder) {
    EGalleryView* view = Gallery(0, false);
    // "beta" and "BETA" are equal when case is ignored, so only a stable sort leaves them in the
    // order of adding. The tiles carry no prototype, as sorting goes by their text.
    EGalleryTile* first = view->AddTile("beta", nullptr);
    view->AddTile("Alpha", nullptr);
    EGalleryTile* second = view->AddTile("BETA", nullptr);
    view->AddTile("gamma", nullptr);
    view->Sort(true);
    EXPECT_EQ(Order(view), (std::vector<std::string>{"Alpha", "beta", "BETA", "gamma"}));
    EXPECT_EQ(view->GetTile(1), first);
    EXPECT_EQ(view->GetTile(2), second);
    // The name matches both tiles when case is ignored, but only the first in order goes.
    view->RemoveTile("Beta");
    EXPECT_EQ(Order(view), (std::vector<std::string>{"Alpha", "BETA", "gamma"}));
    EXPECT_EQ(view->GetChildCount(), 8) << "the children close up after a removal";
    // With 8 children the last index is 7. One past it must give null and not a pointer left over
    // from the removed tile.
    EXPECT_EQ(view->GetChildAt(8), nullptr);
}

TEST_F(GalleryTest, TileColoursComeFromShadingAndBrighteningItsColour) {
    EGalleryView* view = Gallery(1, true);
    EGalleryTile* tile = view->GetTile(0);
    view->GetScrollBar()->SetPosition(0);
    // Draws the tile afresh and returns the first vertex call by value, so the result survives the
    // next Clear. Without such a call it returns an empty one, which holds no colours and makes
    // the checks for a colour fail. The full recording of the draw stays in Calls() until the next
    // run.
    auto gradient = [&] {
        r2d.Clear();
        tile->Draw();
        for (const auto& call : Calls())
            if (call.kind == VRecording2DInterface::kVertices) return call;
        return VRecording2DInterface::Call{};
    };
    auto colours = [](const VRecording2DInterface::Call& call) {
        std::vector<VColorRef> c;
        // A call may report more vertices than the recording keeps, so the loop stops at the
        // smaller of the two.
        for (int i = 0; i < call.vertexCount && i < VRecording2DInterface::kMaxKeptVertices; ++i)
            c.push_back(call.vertices[i].color);
        return c;
    };
    // Brightening adds the same amount to each channel and cuts it so that the brightest just
    // reaches 255. E8 is 232, which leaves 23 of the 32: D8 becomes EF, E0 becomes F7 and E8
    // becomes FF. Cutting each channel by itself would give F8, FF, FF and shift the hue.
    EXPECT_EQ(BrightenColor(0xFFD8E0E8u, 32), 0xFFEFF7FFu);
    // Shading takes the full 32 off each channel: D8 to B8, E0 to C0, E8 to C8.
    EXPECT_EQ(ShadeColor(0xFFD8E0E8u, 32), 0xFFB8C0C8u);
    auto has = [](const std::vector<VColorRef>& c, uint32_t colour) {
        // The expected colour goes through XPainterColour first, because the recording holds
        // colours as the painter hands them on.
        return std::find(c.begin(), c.end(), XPainterColour(colour)) != c.end();
    };
    const std::vector<VColorRef> normal = colours(gradient());
    EXPECT_TRUE(has(normal, 0xFFEFF7FFu));
    EXPECT_TRUE(has(normal, 0xFFB8C0C8u));
    bool preview = false;
    // Reads the recording the last gradient() left, so it has to run before the next one clears
    // it.
    for (const auto& call : Calls()) preview = preview || call.text == "PREVIEW";
    EXPECT_TRUE(preview);
    tile->SetSelected(true);
    const std::vector<VColorRef> selected = colours(gradient());
    // Selection swaps the bright edge for two darker shades: 64 off gives 98A0A8, and 128 off
    // gives 586068.
    EXPECT_TRUE(has(selected, ShadeColor(0xFFD8E0E8u, 64)));
    EXPECT_TRUE(has(selected, ShadeColor(0xFFD8E0E8u, 128)));
    EXPECT_FALSE(has(selected, 0xFFEFF7FFu));
    // Without a prototype only the ground and the outline.
    tile->SetPrototype(nullptr);
    r2d.Clear();
    tile->Draw();
    for (const auto& call : Calls()) EXPECT_NE(call.kind, VRecording2DInterface::kText);
}

TEST_F(GalleryTest, APressOnThePicturePlacesShiftOnlySelects) {
    EPrototype* crate = Prototype(u"mod:Prototypes/Objects/Misc/crate.q4p");
    EGalleryView* view = Gallery(0, true);
    view->AddTile("crate", crate);
    view->GetScrollBar()->SetPosition(0);
    EGalleryTile* tile = view->GetTile(0);
    const XRect frame = tile->GetPreviewFrame();
    struct Row {
        bool shift;
        bool onPicture;
        bool placing;
    };
    for (const Row& r : {Row{true, true, false}, Row{false, false, false}, Row{false, true, true}}) {
        // Both the placing and the selection are cleared in each round, so that a result cannot
        // come from the row before.
        editor->SetPlacePrototype(nullptr);
        view->SelectPrototype(nullptr);
        if (r.shift) input.keysDown.insert(64);
        // The name strip above the picture is outside the pick area.
        Click(int(frame.x + 20), r.onPicture ? int(frame.y + 40) : int(tile->GetRect().y + 8));
        // The key is let go before the next row, whose click must count as a plain one.
        input.keysDown.clear();
        EXPECT_TRUE(tile->IsSelected()) << r.shift << r.onPicture;
        EXPECT_EQ(view->GetSelectedPrototype(), crate);
        // All three presses select the tile, but only the plain press on the picture also starts
        // placing.
        EXPECT_EQ(editor->GetPlacePrototype(), r.placing ? crate : nullptr) << r.shift << r.onPicture;
    }
    // Leaves the editor without a prototype in hand before the scene is taken down.
    editor->SetPlacePrototype(nullptr);
}

TEST_F(GalleryTest, EditingNeedsAModificationBeingEdited) {
    EPrototype* crate = Prototype(u"mod:Prototypes/Objects/Misc/crate.q4p");
    EGalleryView* view = Gallery(0, false);
    view->AddTile("crate", crate);
    view->GetScrollBar()->SetPosition(0);
    EGalleryTile* tile = view->GetTile(0);
    EPrototypeEditorPanel* objectEditor = browser->GetObjectEditor();
    // A double click and "Edit" without a modification: the message, no editor.
    Click(CentreX(tile), CentreY(tile));
    // The second click on the same spot makes it a double click. The first one also selects the
    // tile, and "Edit" below works on that selection.
    Click(CentreX(tile), CentreY(tile));
    ASSERT_TRUE(BoxShown());
    EXPECT_EQ(BoxTitle(), "Not editing a mod package");
    EXPECT_EQ(BoxText(), "Please select a modification package first.");
    EXPECT_FALSE(objectEditor->IsDialogShown());
    // The box must be closed here, or the check after "Edit" would see this one and not a new one.
    CloseBox();
    ClickOn(view->GetEditButton());
    EXPECT_TRUE(BoxShown());
    EXPECT_FALSE(objectEditor->IsDialogShown());
    CloseBox();
    editor->SetPlacePrototype(nullptr);
    // The selection is still the crate, so the active modification is the only thing that differs
    // from the refused "Edit" above.
    SetActiveModVariable("mymod");
    ClickOn(view->GetEditButton());
    EXPECT_FALSE(BoxShown());
    EXPECT_TRUE(objectEditor->IsDialogShown());
    EXPECT_EQ(objectEditor->GetPrototype(), crate);
    // "Edit" and "Clone" without a selection do nothing.
    objectEditor->HideDialog();
    view->SelectPrototype(nullptr);
    ClickOn(view->GetEditButton());
    ClickOn(view->GetCloneButton());
    EXPECT_FALSE(objectEditor->IsDialogShown());
    // "Clone" asks for a path through the file requester, so a hidden requester means it did not
    // begin. The modification is still set, which leaves the missing selection as the only reason.
    EXPECT_FALSE(g_pXFileRequester->GetDialogHolder()->GetDialog()->IsVisible());
}

TEST_F(GalleryTest, NewPrototypesAreParticlesOnlyInTheParticleFolderItself) {
    mod.WriteXml("Prototypes/Objects/Particles/smoke.q4p", Proto("smoke"));
    mod.MakeDir("Prototypes/Objects/Particles/Fire");
    Rebuild();
    ASSERT_TRUE(ClickGroup("Particles"));
    // The group's tiles are loaded over several ticks, so the view is taken only after that.
    TickUntilLoaded();
    EGalleryView* view = browser->GetCurrentView();
    ASSERT_NE(view, nullptr);
    struct Row {
        const char16_t* path;
        bool particle;
    };
    // Both are made from the same open group. The flag follows the folder of the chosen path:
    // "Fire" lies below the particle folder, and "ember" is not a particle.
    for (const Row& r : {Row{u"mod:Prototypes/Objects/Particles/spark2.q4p", true},
                         Row{u"mod:Prototypes/Objects/Particles/Fire/ember.q4p", false}}) {
        ClickOn(view->GetNewButton());
        AnswerRequester(r.path);
        EPrototype* made = view->GetSelectedPrototype();
        ASSERT_NE(made, nullptr) << BLWString(r.path).ToNarrow().GetText();
        EXPECT_EQ(made->GetFilePath().Compare(r.path), 0);
        EXPECT_EQ(made->mIsParticle, r.particle) << BLWString(r.path).ToNarrow().GetText();
        // The file is there right after the answer, without a save in the editor.
        EXPECT_TRUE(BLFileSystem::Exists(BLWString(r.path), true));
        EXPECT_EQ(browser->GetObjectEditor()->GetPrototype(), made);
    }
    // A name that exists gives nothing and clears the selection.
    const int tiles = view->GetTileCount();
    ClickOn(view->GetNewButton());
    AnswerRequester(u"mod:Prototypes/Objects/Particles/spark2.q4p");
    if (g_pXFileRequester->GetDialogHolder()->GetDialog()->IsVisible()) {
        // The requester asks before replacing: "Yes".
        ClickOn(g_pXMessageBox->GetButton1());
    }
    EXPECT_EQ(view->GetTileCount(), tiles);
    // "ember" was selected at the end of the loop, so null here shows that the failed attempt
    // cleared it.
    EXPECT_EQ(view->GetSelectedPrototype(), nullptr);
}

TEST_F(GalleryTest, ACloneOfTheSameClassIsASavedCopyUnderItsOwnPath) {
    mod.WriteXml("Prototypes/Vehicles/Fire/engine.q4p",
                 "<Prototype Name=\"engine\" ModelName=\"engine.v3o\"></Prototype>");
    Rebuild();
    browser->SelectCategory(EPrototypeBrowser::kVehicles);
    ASSERT_TRUE(ClickGroup("Fire"));
    TickUntilLoaded();
    EGalleryView* view = browser->GetCurrentView();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->GetTileCount(), 1);
    EPrototype* engine = view->GetTile(0)->GetPrototype();
    // The class decides whether the content is copied, so the test makes sure the source really is
    // a vehicle.
    ASSERT_NE(dynamic_cast<EPrototypeVehicle*>(engine), nullptr);
    const BLWString model = engine->mModelName;
    // An empty model name would also match a clone without content, and the comparison below would
    // prove nothing.
    ASSERT_FALSE(model.IsEmpty());
    view->SelectPrototype(engine);
    ClickOn(view->GetCloneButton());
    AnswerRequester(u"mod:Prototypes/Vehicles/Fire/engine2.q4p");
    EPrototype* clone = view->GetSelectedPrototype();
    ASSERT_NE(clone, nullptr);
    ASSERT_NE(clone, engine);
    EXPECT_EQ(clone->GetFilePath().ToNarrow(), BLString("mod:Prototypes/Vehicles/Fire/engine2.q4p"));
    EXPECT_EQ(clone->GetFilePath().Compare(u"mod:Prototypes/Vehicles/Fire/engine2.q4p"), 0);
    EXPECT_EQ(clone->mModelName.Compare(model.GetText()), 0) << "the content is copied";
    // The clone gets its own path, and the copying must not carry that path back to the source.
    EXPECT_EQ(engine->GetFilePath().Compare(u"mod:Prototypes/Vehicles/Fire/engine.q4p"), 0);
    EXPECT_EQ(browser->GetObjectEditor()->GetPrototype(), clone);
    // Saved: read back from its file it is the copy.
    EPrototypeVehicle reread(BLWString(u"Fire"), BLWString(u"mod:Prototypes/Vehicles/Fire/engine2.q4p"));
    // The object is built from the file alone, so a copy that existed only in memory would fail
    // here.
    EXPECT_TRUE(reread.mLoadedFromFile);
    EXPECT_EQ(reread.mModelName.Compare(model.GetText()), 0);
}

TEST_F(GalleryTest, ACloneIntoAnotherClassIsSavedWithoutTheContent) {
    EPrototype* crate = Prototype(u"mod:Prototypes/Objects/Misc/crate.q4p");
    crate->mModelName = "crate.v3o";
    Rebuild();
    // The pointer is fetched again and the model name set again, so that nothing is relied on
    // across Rebuild.
    crate = Prototype(u"mod:Prototypes/Objects/Misc/crate.q4p");
    crate->mModelName = "crate.v3o";
    mod.MakeDir("Prototypes/OpenHouses/Shop");
    // The browser's "_HouseParts_walls" group makes house parts.
    ASSERT_TRUE(ClickGroup("_HouseParts_walls"));
    TickUntilLoaded();
    EGalleryView* view = browser->GetCurrentView();
    ASSERT_NE(view, nullptr);
    // The crate is put by hand into a gallery that makes another class, which gives a source and a
    // clone of different classes.
    EGalleryTile* tile = view->AddTile("crate", crate);
    tile->SetSelected(true);
    ClickOn(view->GetCloneButton());
    AnswerRequester(u"mod:Prototypes/OpenHouses/Shop/shop_wall.q4p");
    EPrototype* clone = view->GetSelectedPrototype();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetClassCode(), EPrototype::kOpenHousePart);
    // The crate's model name was set above, so an empty one here means that the content was not
    // copied. The class comes from the gallery and not from the source.
    EXPECT_TRUE(clone->mModelName.IsEmpty());
    EXPECT_TRUE(mod.Exists("Prototypes/OpenHouses/Shop/shop_wall.q4p"));
}

TEST_F(GalleryTest, TheWheelScrollsOnePositionANotch) {
    EGalleryView* view = Gallery(20, false);
    view->GetScrollBar()->SetPosition(0);
    EGalleryTile* tile = view->GetTile(2);
    const XEvent down = XEvent::Ints(XI_WHEEL, g_pXDesktop, -120, -120);
    // The event goes to a tile and still moves the gallery's scroll bar, so the wheel works with
    // the pointer over a tile. The second event goes to the view directly. With 20 rows the range
    // is 0 to 5, which leaves room for the step.
    EXPECT_TRUE(tile->OnInput(&down));
    EXPECT_EQ(view->GetScrollBar()->GetPosition(), 1);
    const XEvent up = XEvent::Ints(XI_WHEEL, g_pXDesktop, 0, 120);
    EXPECT_TRUE(view->OnInput(&up));
    EXPECT_EQ(view->GetScrollBar()->GetPosition(), 0);
    EXPECT_EQ(Shown(view).front(), 0);
}

} // namespace
