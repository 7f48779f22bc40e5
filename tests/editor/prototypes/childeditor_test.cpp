// The child editor: adding, removing, copying and pasting children, Ok and Cancel, the
// child's name, flags and burn states, the group list across openings, the mouse drags in
// the preview with their undo groups, and the marker of a particle child.

#include "editor/prototypes/childeditor.h"

#include "Game/physics/PhysXEntity.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/scene/undo.h"
#include "editor/framework/editor.h"
#include "editor/prototypes/previewcache.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XDropList.h"
#include "editor/xgui/XListBox.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vstockmedia.h"
#include "tests/editor/framework/editor_scene_fixture.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using editortest::EditorSceneTest;

// Runs the child editor on prototypes, mostly the crate, and checks both the prototype's child
// list and what the dialog shows. Children are made either by Give, which writes to the prototype
// directly and so prepares a starting state, or by Add, which goes through the group list, the
// prototype list and the button. Edit starts a session, and Ok or Cancel ends it. The drag tests
// first ask ViewCentre for a screen position and then move the mouse through whole frames.
class ChildEditorTest : public EditorSceneTest {
protected:
    void SetUp() override {
        EditorSceneTest::SetUp();
        children = editor->GetChildEditor();
        ASSERT_NE(children, nullptr);
        crate = Prototype(u"mod:Prototypes/Objects/Misc/crate.q4p");
        bench = Prototype(u"mod:Prototypes/Objects/Misc/bench.q4p");
        spark = Prototype(u"mod:Prototypes/Objects/Effects/spark.q4p");
    }
    // The prototype is set before the dialog is shown, so the first frame already draws its
    // children.
    void Edit(EPrototype* p) {
        children->SetPrototype(p);
        children->Show(true);
        g_pXDesktop->Draw();
    }
    XElement* C(const char* name) const { return children->Control(name); }
    template <class T>
    T* As(const char* name) const {
        auto* control = dynamic_cast<T*>(C(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    void ClickOn(const char* name) {
        XElement* e = C(name);
        ASSERT_NE(e, nullptr) << name;
        ASSERT_TRUE(e->IsShown()) << name;
        const XRect r = e->GetRect();
        const int x = int(r.x + r.width / 2), y = int(r.y + r.height / 2);
        Frame(x, y);
        Click(x, y);
    }
    // Selects the row of the list box whose text is given (-1 rows: none) and tells the editor.
    void SelectRow(const char* list, const char* text) {
        auto* box = As<XListBox>(list);
        const int index = text ? box->FindItem(text) : -1;
        // Null skips the search and selects place -1, which is no row. SelectAt takes a position,
        // while the event carries what GetSelected returns. The editor is told directly and has to
        // answer that it handled the change.
        if (text) ASSERT_GE(index, 0) << text;
        box->SelectAt(index, 0);
        const XEvent e = XEvent::Ints(XN_CHANGED, box, box->GetSelected(), 0);
        EXPECT_TRUE(children->OnEvent(&e));
    }
    void SelectGroup(const char* name) {
        auto* groups = As<XDropList>("ProtoGroupList");
        const int index = groups->FindItem(name);
        ASSERT_GE(index, 0) << name;
        groups->Select(index);
        const XEvent e = XEvent::Ints(XN_CHANGED, groups, groups->GetSelected(), 0);
        EXPECT_TRUE(children->OnEvent(&e));
    }
    // Adds a child of the named prototype of the group "Misc".
    EPrototypeChild* Add(const char* name) {
        SelectGroup("Misc");
        SelectRow("ProtoList", name);
        ClickOn("AddChild");
        return children->GetSelectedChild();
    }
    std::vector<std::string> Rows(const char* list) const {
        std::vector<std::string> rows;
        auto* box = dynamic_cast<XListBox*>(C(list));
        for (int i = 0; box && i < box->GetCount(); ++i) rows.push_back(box->GetItemTextAt(i));
        return rows;
    }
    // Goes round the dialog and its clipboard. The turn is the first Euler angle in degrees, so 90
    // is a quarter turn about the vertical axis.
    static EPrototypeChild* Give(EPrototype& p, EPrototype* of, VisVector_cl at, float turn = 0) {
        EPrototypeChild* c = p.AddChild(of);
        c->mPosition = at;
        c->mRotation = VisMath_cl::EulerToMatrix(turn, 0, 0);
        return c;
    }
    // The centre of the view on the screen, after a frame has framed the camera.
    void ViewCentre(int& x, int& y) {
        children->UpdatePreview();
        const XRect r = children->GetView()->GetRect();
        x = int(r.x + r.width / 2), y = int(r.y + r.height / 2);
    }
    // The move is made in two frames, so the view sees a drag in progress and not one jump: (30,
    // -20) passes through (15, -10). The keys stay down from before the press until after the
    // release. Button 0 is the left one and button 1 the right one.
    void Drag(int button, int x, int y, int dx, int dy, std::initializer_list<int> keys = {}) {
        for (int k : keys) input.keysDown.insert(k);
        Frame(x, y);
        Press(x, y, button);
        Frame(x + dx / 2, y + dy / 2);
        Frame(x + dx, y + dy);
        Release(x + dx, y + dy, button);
        input.keysDown.clear();
    }
    static float Distance(const VisVector_cl& a, const VisVector_cl& b) {
        return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
    }

    EChildEditor* children = nullptr;
    EPrototype* crate = nullptr;
    EPrototype* bench = nullptr;
    EPrototype* spark = nullptr;
};

TEST_F(ChildEditorTest, TheDialogFileHoldsEveryControlOfTheEditorOfItsKind) {
    struct Control {
        const char* name;
        int type;
    };
    std::vector<Control> controls = {{"ProtoGroupList", XCT_DROPLIST},
                                     {"ShowModel", XCT_DROPLIST},
                                     {"ProtoList", XCT_LISTBOX},
                                     {"ChildList", XCT_LISTBOX},
                                     {"ChildName", XCT_EDITBOX}};
    for (const char* name :
         {"AddChild", "RemoveChild", "CopyChild", "CopyChildAll", "PasteChild", "Ok", "Cancel"})
        controls.push_back({name, XCT_BUTTON});
    for (const char* name : {"InstantiateChild", "WithCollisionBox", "ObjectSnap", "AngleSnap", "BSNormal",
                             "BSHalfburned", "BSFullburned"})
        controls.push_back({name, XCT_CHECKBOX});
    for (const Control& c : controls) {
        XElement* e = C(c.name);
        ASSERT_NE(e, nullptr) << c.name;
        EXPECT_EQ(XControlTypeOf(e), c.type) << c.name;
    }
    // The order of the three items matters, because the place in this list is turned into a burn
    // state bit.
    auto* show = As<XDropList>("ShowModel");
    ASSERT_EQ(show->GetCount(), 3);
    EXPECT_STREQ(show->GetItemTextAt(0), "Normal");
    EXPECT_STREQ(show->GetItemTextAt(2), "Fullburned");
    EXPECT_FALSE(C("PasteChild")->IsActive());
    EXPECT_FALSE(children->IsVisible()) << "made hidden";
}

TEST_F(ChildEditorTest, ShowModelSwitchesThePreviewsBurnStateAndEachClosingGoesBackToNormal) {
    auto* show = As<XDropList>("ShowModel");
    auto choose = [&](int position) {
        show->SelectAt(position);
        const XEvent e = XEvent::Ints(XN_CHANGED, show, show->GetSelected(), 0);
        EXPECT_TRUE(children->OnEvent(&e));
    };
    Edit(crate);
    // Places 0, 1 and 2 become the modes 1, 2 and 4. The list starts at 0, so going 1, 2, 0 makes
    // every step a real change.
    for (int position : {1, 2, 0}) {
        choose(position);
        EXPECT_EQ(children->GetView()->GetModel().GetDisplayMode(), 1 << position) << position;
    }
    // The session is closed with the burned state showing, so both the list and the preview have
    // something to go back from.
    choose(2);
    ClickOn("Ok");
    EXPECT_EQ(show->GetSelected(), show->IdAt(0));
    Edit(crate);
    EXPECT_EQ(children->GetView()->GetModel().GetDisplayMode(), EPreviewEntity::kNormal);
    ClickOn("Cancel");
}

TEST_F(ChildEditorTest, CancelGivesBackTheChildListOfTheOpeningAndOkKeepsItWithoutWritingAFile) {
    Give(*crate, bench, VisVector_cl(10, 0, 0))->mName = u"left";
    Give(*crate, spark, VisVector_cl(0, 5, 0), 30);
    const std::vector<uint8_t> file = mod.Read("Prototypes/Objects/Misc/crate.q4p");
    Edit(crate);
    // The list box is sorted by name, while the prototype keeps the order of adding. After the
    // crate is added it comes first in the list, though it was added last. The crate is accepted
    // here as a child of itself.
    EXPECT_EQ(Rows("ChildList"), (std::vector<std::string>{"bench", "spark"}));
    Add("crate");
    SelectRow("ChildList", "bench");
    ClickOn("RemoveChild");
    EXPECT_EQ(Rows("ChildList"), (std::vector<std::string>{"crate", "spark"}));
    ClickOn("Cancel");
    EXPECT_FALSE(children->IsVisible());
    EXPECT_EQ(children->GetPrototype(), nullptr);
    // The removed child must return in its old place with its name and position, and the added one
    // must go, so a restored count alone would not be enough.
    ASSERT_EQ(crate->mChildren.size(), 2u);
    EXPECT_EQ(crate->mChildren[0]->mPrototype, bench);
    EXPECT_EQ(crate->mChildren[0]->mName, BLWString(u"left"));
    EXPECT_FLOAT_EQ(crate->mChildren[0]->mPosition.x, 10.0f);
    EXPECT_EQ(crate->mChildren[1]->mPrototype, spark);

    Edit(crate);
    Add("crate");
    ClickOn("Ok");
    EXPECT_EQ(crate->mChildren.size(), 3u) << "Ok keeps the new child";
    EXPECT_EQ(mod.Read("Prototypes/Objects/Misc/crate.q4p"), file) << "the opener saves, not the dialog";
    EXPECT_EQ(g_pXDesktop->GetModalCount(), 0);
}

TEST_F(ChildEditorTest, WhatTheDialogSetsIsSavedWithThePrototypeAndReadBack) {
    Edit(crate);
    EPrototypeChild* c = Add("bench");
    ASSERT_NE(c, nullptr);
    auto* name = As<XEditBox>("ChildName");
    // The bytes c3 a4 are the UTF-8 form of one letter, U+00E4. The name read back below must hold
    // that single character and not two.
    name->SetText("lid \xc3\xa4"); // as a UTF-8 keyboard layout leaves it
    const XEvent typed = XEvent::Ints(XN_CHANGED, name, 0, 0);
    children->OnEvent(&typed);
    ClickOn("InstantiateChild");
    // A new child has all three burn bits set, which is 7. Clearing half-burned takes away 2 and
    // leaves 5.
    ClickOn("BSHalfburned");
    c->mPosition = VisVector_cl(4, -3, 12);
    c->mRotation = VisMath_cl::EulerToMatrix(45, 0, 0);
    ClickOn("Ok");
    ASSERT_TRUE(crate->Save());
    // A second prototype object is read from the saved file, so the checks see what was written
    // and not what is still in memory. Its child has to resolve its prototype before the pointer
    // can be compared.
    EPrototype back(EPrototype::kObject, u"Misc", u"mod:Prototypes/Objects/Misc/crate.q4p", true);
    ASSERT_EQ(back.mChildren.size(), 1u);
    EPrototypeChild& b = *back.mChildren[0];
    ASSERT_TRUE(b.ResolvePrototype());
    EXPECT_EQ(b.mPrototype, bench);
    EXPECT_EQ(b.mName, BLWString(u"lid \u00e4"));
    EXPECT_TRUE(b.mInstantiate);
    EXPECT_EQ(b.mBurnStatus, 5) << "half-burned cleared from 7";
    EXPECT_FLOAT_EQ(b.mPosition.z, 12.0f);
    EXPECT_NEAR(VisMath_cl::MatrixToEuler(b.mRotation).x, 45.0f, 1e-3f);
}

TEST_F(ChildEditorTest, RemovingAChildDisablesItAtOnceOnEveryPlacedObjectOfThePrototype) {
    // Children without a model that loads are switched off by the object.
    RegisterPhysicsEntityTypes();
    const std::vector<uint8_t> model = VisStockMedia::MakeBoxModel();
    files.Put(VisStockMedia::kBoxModel, model);
    mod.WriteBytes(VisStockMedia::kBoxModel, model);
    EPrototype* hall = Prototype(u"mod:Prototypes/Houses/Town/hall.q4p");
    for (EPrototype* p : {bench, hall}) p->mModelName = BLWString(VisStockMedia::kBoxModel);
    EPrototypeChild* kept = Give(*crate, bench, VisVector_cl(0, 0, 0));
    EPrototypeChild* gone = Give(*crate, hall, VisVector_cl(0, 0, 0));
    EGenericObject* a = Place(u"mod:Prototypes/Objects/Misc/crate.q4p", 100);
    EGenericObject* b = Place(u"mod:Prototypes/Objects/Misc/crate.q4p", 300);
    EGenericObject* other = Place(u"mod:Prototypes/Objects/Misc/bench.q4p", 500);
    // Both children are switched on for both crates first, and the assertions make sure of it.
    // Otherwise the check after the removal could pass on children that were never on.
    for (EGenericObject* o : {a, b})
        for (EPrototypeChild* c : {kept, gone}) o->SetChildEnabledByRecord(c, true);
    ASSERT_TRUE(a->IsChildEnabled(gone));
    ASSERT_TRUE(b->IsChildEnabled(gone));
    // The identifier is copied before the removal, since the child's record must not be used after
    // it. A blank record with the same identifier is then enough to ask the objects, which look a
    // child up by that number.
    const int goneId = gone->mId;
    Edit(crate);
    SelectRow("ChildList", "hall");
    ClickOn("RemoveChild");
    EPrototypeChild probe;
    probe.mId = goneId;
    EXPECT_FALSE(a->IsChildEnabled(&probe));
    EXPECT_FALSE(b->IsChildEnabled(&probe));
    EXPECT_TRUE(a->IsChildEnabled(kept));
    EXPECT_EQ(other->mPrototype, bench);
    // Removing the selected child leaves nothing selected, so copying one is off, while copying
    // all stays on as long as a child remains. Removing the last one switches that off too.
    EXPECT_EQ(children->GetSelectedChild(), nullptr);
    EXPECT_FALSE(C("CopyChild")->IsActive());
    EXPECT_TRUE(C("CopyChildAll")->IsActive()) << "one child is left";
    SelectRow("ChildList", "bench");
    ClickOn("RemoveChild");
    EXPECT_FALSE(C("CopyChildAll")->IsActive());
    EXPECT_FALSE(C("ChildName")->IsActive());
    ClickOn("Ok");
}

TEST_F(ChildEditorTest, CopiedChildrenPasteWithTheirPlaceButDefaultNamesFlagsAndBurnStates) {
    EPrototypeChild* first = Give(*crate, bench, VisVector_cl(1, 2, 3), 90);
    // The name, both flags and the burn state are all given values other than the defaults, so
    // that a paste which copied any of them would show.
    first->mName = u"seat";
    first->mInstantiate = true;
    first->mWithCollisionBox = true;
    first->mBurnStatus = 2;
    Give(*crate, spark, VisVector_cl(-7, 0, 40), -45);
    Edit(crate);
    EXPECT_FALSE(C("PasteChild")->IsActive()) << "empty clipboard";
    ClickOn("CopyChildAll");
    EXPECT_TRUE(C("PasteChild")->IsActive());
    // The clipboard outlives the session: it is filled on the crate, and after Cancel it is pasted
    // into the bench.
    ClickOn("Cancel");
    Edit(bench);
    ClickOn("PasteChild");
    ClickOn("PasteChild");
    ClickOn("Ok");
    ASSERT_EQ(bench->mChildren.size(), 4u) << "twice pasted, twice added";
    for (size_t i = 0; i < 4; ++i) {
        const EPrototypeChild& pasted = *bench->mChildren[i];
        // Two pastes of two children give the order first, second, first, second, so child 3 of
        // the bench is compared with child 1 of the crate.
        const EPrototypeChild& source = *crate->mChildren[i % 2];
        EXPECT_EQ(pasted.mPrototype, source.mPrototype) << i;
        EXPECT_FLOAT_EQ(Distance(pasted.mPosition, source.mPosition), 0.0f) << i;
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(pasted.mRotation(r, k), source.mRotation(r, k)) << i;
        EXPECT_TRUE(pasted.mName.IsEmpty()) << i;
        EXPECT_FALSE(pasted.mInstantiate) << i;
        EXPECT_FALSE(pasted.mWithCollisionBox) << i;
        // The pasted child has the default 7, all three states, although the first source had only
        // 2.
        EXPECT_EQ(pasted.mBurnStatus, 7) << i;
    }
    // One child copied empties the clipboard first.
    Edit(crate);
    // The clipboard still holds two children from before, so a size of 1 shows that copying one
    // replaces the contents and does not add to them.
    SelectRow("ChildList", "spark");
    ClickOn("CopyChild");
    ASSERT_EQ(children->GetClipboard().size(), 1u);
    EXPECT_EQ(children->GetClipboard()[0]->mPrototype, spark);
    ClickOn("Cancel");
}

TEST_F(ChildEditorTest, InstantiateFixesTheCollisionBoxCheckedAndClearingItShowsTheChildsOwnValue) {
    Give(*crate, bench, VisVector_cl(0, 0, 0))->mWithCollisionBox = false;
    Edit(crate);
    auto* instantiate = As<XCheckBox>("InstantiateChild");
    auto* box = As<XCheckBox>("WithCollisionBox");
    EXPECT_FALSE(instantiate->IsActive()) << "no child selected";
    EXPECT_FALSE(box->IsActive());
    SelectRow("ChildList", "bench");
    EXPECT_TRUE(box->IsActive());
    EXPECT_FALSE(box->IsChecked());
    // An instantiated child is shown with its collision box checked and fixed, but that is display
    // only. The stored flag stays false, so clearing the first box can show the child's own value
    // again.
    ClickOn("InstantiateChild");
    EXPECT_TRUE(crate->mChildren[0]->mInstantiate);
    EXPECT_TRUE(box->IsChecked());
    EXPECT_FALSE(box->IsActive());
    EXPECT_FALSE(crate->mChildren[0]->mWithCollisionBox) << "only shown so";
    ClickOn("InstantiateChild");
    EXPECT_FALSE(box->IsChecked()) << "the child's own value again";
    EXPECT_TRUE(box->IsActive());
    ClickOn("WithCollisionBox");
    EXPECT_TRUE(crate->mChildren[0]->mWithCollisionBox);
    ClickOn("Ok");
}

TEST_F(ChildEditorTest, BurnStateBoxesShowTheBitsAndStayInactiveForPersonsAndVehicles) {
    struct Case {
        int classCode;
        bool active;
    };
    const Case cases[] = {{EPrototype::kObject, true},
                          {EPrototype::kPerson, false},
                          {EPrototype::kHouse, true},
                          {EPrototype::kVehicle, false},
                          {EPrototype::kOpenHouse, true}};
    for (const Case& c : cases) {
        // The prototype lives only for this round of the loop, so the Ok at the end is needed: it
        // makes the editor let go of the pointer before the object is destroyed.
        EPrototype p(c.classCode, u"Misc", u"thing", u"mod:Prototypes/thing.q4p", EPrototype::New{});
        Give(p, bench, VisVector_cl(0, 0, 0))->mBurnStatus = 5;
        Edit(&p);
        for (const char* name : {"BSNormal", "BSHalfburned", "BSFullburned"})
            EXPECT_FALSE(C(name)->IsActive()) << name << " without a child, class " << c.classCode;
        SelectRow("ChildList", "bench");
        for (const char* name : {"BSNormal", "BSHalfburned", "BSFullburned"})
            EXPECT_EQ(C(name)->IsActive(), c.active) << name << " class " << c.classCode;
        if (c.active) {
            EXPECT_TRUE(As<XCheckBox>("BSNormal")->IsChecked());
            EXPECT_FALSE(As<XCheckBox>("BSHalfburned")->IsChecked());
            EXPECT_TRUE(As<XCheckBox>("BSFullburned")->IsChecked());
            // The child starts with 5, normal and burned. Clearing burned leaves 1, and setting
            // half-burned makes it 3.
            ClickOn("BSFullburned");
            ClickOn("BSHalfburned");
            EXPECT_EQ(p.mChildren[0]->mBurnStatus, 3);
        }
        ClickOn("Ok");
    }
}

TEST_F(ChildEditorTest, ReopeningSelectsTheLastGroupWhileItsFolderExistsElseTheFirst) {
    mod.WriteXml("Prototypes/Objects/Extra/barrel.q4p", Proto("barrel"));
    GetPrototypeManager()->Rescan();
    // The prototype is asked for after the rescan, and again after the second one below, so that
    // no pointer from before a rescan is used.
    EPrototype* p = Prototype(u"mod:Prototypes/Objects/Misc/crate.q4p");
    Edit(p);
    SelectGroup("Extra");
    EXPECT_EQ(Rows("ProtoList"), std::vector<std::string>{"barrel"});
    ClickOn("Ok");
    Edit(p);
    auto* groups = As<XDropList>("ProtoGroupList");
    EXPECT_STREQ(groups->GetItemText(groups->GetSelected()), "Extra");
    EXPECT_EQ(Rows("ProtoList"), std::vector<std::string>{"barrel"});
    ClickOn("Ok");
    // The folder goes between two openings.
    std::filesystem::remove_all(mod.Disk("Prototypes/Objects/Extra"));
    GetPrototypeManager()->Rescan();
    p = Prototype(u"mod:Prototypes/Objects/Misc/crate.q4p");
    Edit(p);
    // The remembered group is gone, so the first item has to be selected. A list without a
    // selection gives an empty text here, which fails the comparison instead of reading an item
    // that isn't there.
    EXPECT_EQ(groups->GetSelected() >= 0 ? std::string(groups->GetItemText(groups->GetSelected())) : "",
              std::string(groups->GetItemTextAt(0)));
    EXPECT_NE(BLString(groups->GetItemTextAt(0)).Compare("Extra"), 0);
    EXPECT_EQ(children->GetGroupName().ToNarrow(), BLString(groups->GetItemTextAt(0)));
    ClickOn("Ok");
}

TEST_F(ChildEditorTest, AnAltLeftDragChangesOnlyTheHeightAndAPlainOneOnlyTheGround) {
    // The pass without object snap must come first, because its result is kept for the second pass
    // to compare with.
    for (bool objectSnap : {false, true}) {
        crate->mChildren.clear();
        EPrototypeChild* c = Give(*crate, bench, VisVector_cl(0, 0, 0));
        Edit(crate);
        // The box may still be checked from an earlier opening, so it is clicked only when it
        // differs from what this pass needs.
        if (objectSnap != As<XCheckBox>("ObjectSnap")->IsChecked()) ClickOn("ObjectSnap");
        EXPECT_EQ(children->GetView()->mObjectSnap, objectSnap);
        SelectRow("ChildList", "bench");
        int x = 0, y = 0;
        ViewCentre(x, y);
        Drag(0, x, y, 30, -20);
        EXPECT_FLOAT_EQ(c->mPosition.z, 0.0f) << objectSnap;
        const float groundMoved = std::hypot(c->mPosition.x, c->mPosition.y);
        EXPECT_GT(groundMoved, 1.0f) << objectSnap;
        const VisVector_cl before = c->mPosition;
        // The key 68 is Alt. The mouse goes 40 pixels up the screen, which is a negative y, and
        // the child must rise while its ground position stays exactly the same.
        Drag(0, x, y, 0, -40, {68});
        EXPECT_FLOAT_EQ(c->mPosition.x, before.x) << objectSnap;
        EXPECT_FLOAT_EQ(c->mPosition.y, before.y) << objectSnap;
        EXPECT_GT(c->mPosition.z, 1.0f) << "up the screen is up, " << objectSnap;
        static VisVector_cl unsnapped;
        if (!objectSnap)
            unsnapped = c->mPosition;
        else
            EXPECT_FLOAT_EQ(Distance(c->mPosition, unsnapped), 0.0f) << "object snap moves nothing";
        ClickOn("Ok");
    }
}

TEST_F(ChildEditorTest, ARightDragTurnsAboutXWithShiftYWithCtrlAndZWithout) {
    struct Case {
        int key;
        VisVector_cl axis;
    };
    // Key 64 is Shift, 66 is Ctrl and 0 stands for no key. Each case names the axis the turn must
    // leave alone.
    const Case cases[] = {
        {64, VisVector_cl(1, 0, 0)}, {66, VisVector_cl(0, 1, 0)}, {0, VisVector_cl(0, 0, 1)}};
    for (const Case& c : cases) {
        crate->mChildren.clear();
        EPrototypeChild* child = Give(*crate, bench, VisVector_cl(0, 0, 0));
        Edit(crate);
        SelectRow("ChildList", "bench");
        int x = 0, y = 0;
        ViewCentre(x, y);
        if (c.key)
            Drag(1, x + 60, y + 10, -50, 70, {c.key});
        else
            Drag(1, x + 60, y + 10, -50, 70);
        const VisMatrix3x3_cl& r = child->mRotation;
        // A rotation leaves its own axis unchanged, so multiplying the axis by the matrix shows
        // which one was turned about. That would also hold with no turn at all, hence the trace:
        // it is 1 + 2 cos of the angle, and below 2.99 means more than about 5.7 degrees.
        const VisVector_cl kept = r * c.axis;
        EXPECT_LT(Distance(kept, c.axis), 1e-3f) << "the axis stays, key " << c.key;
        const float trace = r(0, 0) + r(1, 1) + r(2, 2);
        EXPECT_LT(trace, 2.99f) << "turned, key " << c.key;
        EXPECT_FLOAT_EQ(Distance(child->mPosition, VisVector_cl(0, 0, 0)), 0.0f) << c.key;
        ClickOn("Ok");
    }
}

TEST_F(ChildEditorTest, WithAngleSnapEveryEulerAngleEndsOnFortyFiveDegreesAndTinySweepsDoNothing) {
    // The child starts at 10 degrees, off the grid, so the snap has to bring the old angle onto a
    // multiple of 45 too and not just add a snapped step to it.
    EPrototypeChild* child = Give(*crate, bench, VisVector_cl(0, 0, 0), 10);
    Edit(crate);
    ClickOn("AngleSnap");
    EXPECT_TRUE(children->GetView()->mAngleSnap);
    SelectRow("ChildList", "bench");
    int x = 0, y = 0;
    ViewCentre(x, y);
    for (int key : {0, 64, 66}) {
        Drag(1, x + 60, y + 10, -40, 60, {key});
        const VisVector_cl e = VisMath_cl::MatrixToEuler(child->mRotation);
        for (float angle : {e.x, e.y, e.z}) {
            // An angle on the grid divides into a whole number, such as 90 / 45 = 2, so the
            // distance to the nearest whole number is the error.
            const float steps = angle / 45.0f;
            EXPECT_NEAR(steps, std::round(steps), 1e-3f) << "key " << key << " angle " << angle;
        }
    }
    ClickOn("AngleSnap");
    // A sweep of half the least turn about z changes nothing: the move that gives it is
    // found with the view's own pick ray on the plane of the turn (z = 0 through the child).
    ChildEditorView* view = children->GetView();
    const VisVector_cl centre = ChildEditorView::Origin() + child->mPosition;
    // Finds where the ray through a screen point meets the horizontal plane at the child's height,
    // and returns that point relative to the child. With the eye 100 above the plane and a ray
    // falling 0.5 per unit, t is 200.
    auto onPlane = [&](float sx, float sy) {
        const VisVector_cl d = view->GetPickRay(sx, sy);
        const float t = (centre.z - view->mEye.z) / d.z;
        return VisVector_cl(view->mEye.x + d.x * t - centre.x, view->mEye.y + d.y * t - centre.y, 0);
    };
    auto sweep = [&](float dx) {
        const VisVector_cl a = onPlane(float(x + 60), float(y + 10)),
                           b = onPlane(float(x + 60) + dx, float(y + 10));
        // The angle between two directions from their dot product and lengths. For points this
        // close the cosine is almost 1 and rounding can carry it past, where acos gives no number,
        // so it is clamped.
        const float cosine = (a.x * b.x + a.y * b.y) / std::hypot(a.x, a.y) / std::hypot(b.x, b.y);
        return std::acos(std::clamp(cosine, -1.0f, 1.0f));
    };
    // Over such a small distance the angle grows evenly with the move, so one pixel is measured
    // and scaled: if it sweeps 0.01, then 0.5 of a pixel sweeps 0.005. The two assertions below
    // confirm that the scaling held before the result is relied on.
    const float dx = 0.005f / sweep(1.0f);
    ASSERT_GT(sweep(dx), 0.003f);
    ASSERT_LT(sweep(dx), 0.008f);
    const VisMatrix3x3_cl before = child->mRotation;
    Frame(x + 60, y + 10);
    Press(x + 60, y + 10, 1);
    // The move is a fraction of a pixel, and Frame takes whole ones, so the event goes straight to
    // the view.
    const XEvent small = XEvent::Floats(XI_MOVE, view, float(x + 60) + dx, float(y + 10));
    EXPECT_TRUE(view->OnInput(&small));
    Release(x + 60, y + 10, 1);
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(child->mRotation(r, k), before(r, k));
    // Three times as far is a turn.
    Frame(x + 60, y + 10);
    Press(x + 60, y + 10, 1);
    const XEvent larger = XEvent::Floats(XI_MOVE, view, float(x + 60) + 3 * dx, float(y + 10));
    EXPECT_TRUE(view->OnInput(&larger));
    Release(x + 60, y + 10, 1);
    // Three times 0.005 is 0.015 radians. A turn about z changes two rows of the matrix by about
    // that much each, so the sum is at least about 0.03, well over the limit.
    float changed = 0;
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) changed += std::fabs(child->mRotation(r, k) - before(r, k));
    EXPECT_GT(changed, 1e-2f);
    ClickOn("Ok");
}

TEST_F(ChildEditorTest, DragsOpenAndCloseEmptyUndoGroupsNamedForWhatTheyDo) {
    Give(*crate, bench, VisVector_cl(0, 0, 0));
    Edit(crate);
    SelectRow("ChildList", "bench");
    int x = 0, y = 0;
    ViewCentre(x, y);
    // The history is emptied after the setup, so the two entries counted can only come from the
    // two drags.
    ClearUndoHistory();
    Drag(0, x, y, 20, 20);
    Drag(1, x + 60, y, -30, 50);
    ASSERT_EQ(EUndoDialog::GetCount(), 2);
    EXPECT_EQ(std::string(EUndoDialog::GetEntry(0)->GetDescription().GetText()), "Move Child");
    EXPECT_EQ(std::string(EUndoDialog::GetEntry(1)->GetDescription().GetText()), "Rotate Child");
    EXPECT_EQ(EUndoDialog::History().GetOpenGroup(), nullptr) << "closed on release";
    ClickOn("Ok");
}

TEST_F(ChildEditorTest, AParticleChildShowsTheRedMarkerOnlyWhileSelected) {
    Give(*crate, spark, VisVector_cl(10, 20, 30));
    Give(*crate, bench, VisVector_cl(0, 0, 0));
    Edit(crate);
    auto markerLines = [&] {
        // The queue is emptied and one preview frame drawn, so the count covers that frame alone.
        // It can then be called again after each change of selection.
        Vision::Game.ClearDebugQueue();
        children->UpdatePreview();
        int red = 0;
        for (const VisDebugLine_t& line : Vision::Game.GetQueuedLines())
            if (line.color == VColorRef(255, 0, 0, 255)) ++red;
        return red;
    };
    EXPECT_EQ(markerLines(), 0) << "nothing selected";
    SelectRow("ChildList", "bench");
    EXPECT_EQ(markerLines(), 0) << "not a particle";
    SelectRow("ChildList", "spark");
    EXPECT_EQ(markerLines(), 14) << "twelve box edges, the up line and the cross line";
    bool found = false;
    for (const VisDebugLine_t& line : Vision::Game.GetQueuedLines())
        if (line.width == 2.0f) {
            found = true;
            EXPECT_FLOAT_EQ(Distance(line.a, VisVector_cl(50010, 50020, 30)), 0.0f);
            EXPECT_FLOAT_EQ(Distance(line.b, VisVector_cl(50010, 50020, 50)), 0.0f);
        }
    EXPECT_TRUE(found) << "the up line";
    ClickOn("Ok");
    EXPECT_EQ(markerLines(), 0) << "closed";
}

TEST_F(ChildEditorTest, KeysFromTheNameBoxStayThereAndOthersGoToTheView) {
    Edit(crate);
    // The control that sent the key decides. From the name box an arrow key must move the text
    // cursor, so the editor answers false and the view's keys stay clear; the same key from the
    // child list goes to the view.
    const XEvent inName = XEvent::Ints(XN_KEYDOWN, C("ChildName"), EPreviewView::kKeyLeft, 0);
    EXPECT_FALSE(children->OnEvent(&inName));
    EXPECT_EQ(children->GetView()->mArrowKeys, 0u);
    const XEvent elsewhere = XEvent::Ints(XN_KEYDOWN, C("ChildList"), EPreviewView::kKeyLeft, 0);
    EXPECT_TRUE(children->OnEvent(&elsewhere));
    EXPECT_NE(children->GetView()->mArrowKeys, 0u);
    const XEvent up = XEvent::Ints(XN_KEYUP, C("ChildList"), EPreviewView::kKeyLeft, 0);
    EXPECT_TRUE(children->OnEvent(&up));
    EXPECT_EQ(children->GetView()->mArrowKeys, 0u);
    // An event the editor has no use for is answered false, so others can still handle it.
    const XEvent other = XEvent::Ints(XN_DOUBLECLICK, C("ChildList"), 0, 0);
    EXPECT_FALSE(children->OnEvent(&other));
    ClickOn("Ok");
}

TEST_F(ChildEditorTest, APrototypeWithFiveHundredChildrenListsThemAllAndCancelsWhole) {
    // The x position is the index of the child, so after Cancel the last one at 499 shows that the
    // list came back in order and complete.
    for (int i = 0; i < 500; ++i) Give(*crate, i % 2 ? bench : spark, VisVector_cl(float(i), 0, 0));
    Edit(crate);
    EXPECT_EQ(As<XListBox>("ChildList")->GetCount(), 500);
    ClickOn("CopyChildAll");
    ClickOn("PasteChild");
    EXPECT_EQ(crate->mChildren.size(), 1000u);
    ClickOn("Cancel");
    ASSERT_EQ(crate->mChildren.size(), 500u);
    EXPECT_FLOAT_EQ(crate->mChildren[499]->mPosition.x, 499.0f);
}

TEST_F(ChildEditorTest, ButtonsWithoutWhatTheyNeedDoNothingAndStillAnswerHandled) {
    Edit(crate);
    for (const char* name :
         {"AddChild", "RemoveChild", "CopyChild", "CopyChildAll", "PasteChild", "BSNormal"})
        EXPECT_TRUE(Activate(children, C(name))) << name;
    EXPECT_TRUE(crate->mChildren.empty());
    EXPECT_TRUE(children->GetClipboard().empty());
    EXPECT_TRUE(children->IsVisible());
    EXPECT_TRUE(Activate(children, C("GroupLabel"))) << "a click on a label is the dialog's too";
    ClickOn("Ok");
}

} // namespace
