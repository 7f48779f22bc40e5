// The fire-child editor: opening, adding, removing, copying and pasting fire points, their
// flames and flags, Ok and Cancel, the preview's rings and flames, the soot scan and bake
// against a model of known faces with the ".smu" round trip, and the mouse in the preview.

#include "editor/tools/firechildeditor.h"

#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleManager.h"
#include "Game/physics/PhysXEntity.h"
#include "Game/prototypes/EFireChild.h"
#include "Game/prototypes/circlebillboard.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/material.h"
#include "editor/framework/editor.h"
#include "editor/tools/firechildview.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XDropList.h"
#include "editor/xgui/XListBox.h"
#include "editor/xgui/XRadioGroup.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vmeshbuffer.h"
#include "platform/engine/vmodel.h"
#include "platform/engine/vstockmedia.h"
#include "re_dodeziz/enginehelpers.h"
#include "tests/editor/framework/editor_scene_fixture.h"

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

using editortest::EditorSceneTest;

// The tests give a prototype some fire points, open the editor on it and then drive the dialog by
// control names, by events or by the mouse. The editor changes the prototype's own fire points at
// once, so results can be read from the prototype while the dialog is open; a backup taken on
// opening lets Cancel undo them. The preview view holds the rings, flames and soot patch made from
// the same fire points. Fields changed directly in a test reach the view only through a later call
// or event. Model size matters for the soot, so the model is scaled after opening and before any
// scan.
class FireChildEditorTest : public EditorSceneTest {
protected:
    void SetUp() override {
        EditorSceneTest::SetUp();
        fires = editor->GetFireChildEditor();
        ASSERT_NE(fires, nullptr);
        crate = Prototype(u"mod:Prototypes/Objects/Misc/crate.q4p");
    }
    // The prototype is set before the dialog is shown. When it has fire points, the first one is
    // chosen on opening; tests rely on that and choose a row only to change or clear it.
    void Edit(EPrototype* p) {
        fires->SetPrototype(p);
        fires->Show(true);
        g_pXDesktop->Draw();
    }
    XElement* C(const char* name) const { return fires->Control(name); }
    // Reports a missing or differently typed control by name. It uses EXPECT because a GoogleTest
    // ASSERT can only leave a function that returns nothing.
    template <class T>
    T* As(const char* name) const {
        auto* control = dynamic_cast<T*>(C(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    // Sends the click event straight to the editor, so it arrives even when the control is
    // switched off or hidden. It does not flip a check box: set the box first, then press it.
    void Press(const char* name) {
        XElement* e = C(name);
        ASSERT_NE(e, nullptr) << name;
        const XEvent click = XEvent::Ints(XN_ACTIVATED, e, 0, 0);
        EXPECT_TRUE(fires->OnEvent(&click));
    }
    // A real click in the middle of the control, through the desktop. The control has to be shown,
    // and the frame before the click moves the mouse there first.
    void ClickOn(const char* name) {
        XElement* e = C(name);
        ASSERT_NE(e, nullptr) << name;
        ASSERT_TRUE(e->IsShown()) << name;
        const XRect r = e->GetRect();
        const int x = int(r.x + r.width / 2), y = int(r.y + r.height / 2);
        Frame(x, y);
        Click(x, y);
    }
    // The index is both the button's place and the edit mode: 0 the fire point itself, 1 small
    // flames, 2 large flames, 3 the soot.
    void Mode(int mode) {
        auto* group = As<XRadioGroup>("EditMode");
        group->Select(group->GetButtons()[size_t(mode)]);
        const XEvent click = XEvent::Ints(XN_ACTIVATED, group, 0, 0);
        EXPECT_TRUE(fires->OnEvent(&click));
    }
    // Tells the editor that the row at the index (-1: none) was chosen in the list.
    void Choose(const char* list, int index) {
        // List rows are addressed by ids, not by places, so the index is turned into an id first.
        // Choosing the row that is already chosen in the editor clears the choice; several tests
        // use this to reach the state with none chosen.
        auto* box = As<XListBox>(list);
        const int id = index >= 0 ? box->GetIdAt(index) : -1;
        box->Select(id, 0);
        const XEvent e = XEvent::Ints(XN_CHANGED, box, id, 0);
        EXPECT_TRUE(fires->OnEvent(&e));
    }
    // A missing list gives no rows instead of a crash, so the comparison with the expected names
    // fails cleanly.
    std::vector<std::string> Rows(const char* list) const {
        std::vector<std::string> rows;
        auto* box = dynamic_cast<XListBox*>(C(list));
        for (int i = 0; box && i < box->GetCount(); ++i) rows.push_back(box->GetItemTextAt(i));
        return rows;
    }
    // The prototype keeps the new object, so tests never delete it and may go on using the
    // returned pointer. Every fire point starts with an inner radius of 10 and an outer one of
    // 100.
    static EFireChild* Give(EPrototype& p, const char16_t* name, VisVector_cl at) {
        auto* f = new EFireChild(BLWString(name), at, 10, 100, BLString());
        p.AddFireChild(f);
        return f;
    }
    // The index must be below the number of fire points; check the size first.
    EFireChild* FireAt(EPrototype& p, size_t i) const { return p.mFireChildren[i]->GetDescription(); }
    // A box 500 on each side standing on z = 0 around the origin: the model of the scans.
    void BigBox(EPrototype* p) {
        // The stock box itself is 100 on a side. It reaches 500 only after Scale(5) on the opened
        // preview, which then puts its front face at y = -250 and its middle at z = 250. The bytes
        // go to both the engine's test files and the mod folder under one name.
        RegisterPhysicsEntityTypes();
        const std::vector<uint8_t> model = VisStockMedia::MakeBoxModel();
        files.Put(VisStockMedia::kBoxModel, model);
        mod.WriteBytes(VisStockMedia::kBoxModel, model);
        p->mModelName = BLWString(VisStockMedia::kBoxModel);
    }
    // Works on the model in the preview, so it must come after Edit; before that there is no
    // entity to scale.
    void Scale(float s) {
        VisBaseEntity_cl* e = fires->GetView()->GetModel().GetModelEntity()->GetEngineEntity();
        ASSERT_NE(e, nullptr);
        e->SetScaling(s);
    }
    // A cell keeps its numbers as raw 4-byte values, and memcpy reads their bits as a float
    // without breaking the aliasing rules. Values 0 to 2 are the position, and 5 is the normal's
    // y.
    static float F(const ESootCell& cell, int i) {
        float f;
        std::memcpy(&f, &cell.mValues[i], 4);
        return f;
    }

    EFireChildEditor* fires = nullptr;
    EPrototype* crate = nullptr;
};

TEST_F(FireChildEditorTest, APrototypeWithoutFirePointsOpensWithEmptyListsAndItsButtonsOff) {
    Edit(crate);
    EXPECT_TRUE(fires->IsVisible());
    // A missing list counts as -1, so the comparison fails instead of dereferencing null.
    EXPECT_EQ(C("FireChildList") ? As<XListBox>("FireChildList")->GetCount() : -1, 0);
    EXPECT_EQ(As<XListBox>("EffectList")->GetCount(), 0);
    for (const char* name : {"EditMode", "CopyAll", "Copy", "Paste", "CopyEffect"})
        EXPECT_FALSE(C(name)->IsActive()) << name;
    EXPECT_STREQ(C("SmutRadius")->GetText().GetText(), "0.0");
    EXPECT_EQ(fires->GetEditMode(), 0);
    EXPECT_FALSE(As<XRadioGroup>("EditMode")->GetButtons()[1]->IsActive())
        << "small flames come from large ones";
    EXPECT_TRUE(fires->GetView()->GetRings().empty());
    EXPECT_NE(fires->GetBackup(), nullptr);
    // One update with no fire point at all must simply run through.
    fires->Update();
}

TEST_F(FireChildEditorTest, AddGivesANamedUnlinkedFirePointWithItsRingAndAClickOnItsRowLetsItGo) {
    Edit(crate);
    ClickOn("AddFireChild");
    ASSERT_EQ(crate->mFireChildren.size(), 1u);
    EFireChild* f = FireAt(*crate, 0);
    EXPECT_EQ(fires->GetSelectedFireChild(), f);
    EXPECT_TRUE(f->mUnlink);
    EXPECT_EQ(f->mInnerRadius, 10.0f);
    EXPECT_EQ(f->mOuterRadius, 100.0f);
    EXPECT_GE(f->mId, 0);
    EXPECT_EQ(Rows("FireChildList"), std::vector<std::string>{"FireObject"});
    EXPECT_STREQ(C("FireChildName")->GetText().GetText(), "FireObject");
    EXPECT_STREQ(C("SmutRadius")->GetText().GetText(), "100.0");
    for (const char* name : {"EditMode", "CopyAll", "Copy"}) EXPECT_TRUE(C(name)->IsActive()) << name;
    // The reference stays good while buttons are switched on and off, since the group keeps the
    // same buttons.
    const auto& modes = As<XRadioGroup>("EditMode")->GetButtons();
    EXPECT_TRUE(modes[2]->IsActive());
    EXPECT_FALSE(modes[1]->IsActive()) << "switching the group on leaves small flames off";
    EXPECT_FALSE(C("InhouseFire")->IsActive()) << "only open houses burn inside";
    EXPECT_EQ(fires->GetView()->GetRings().size(), 1u);
    // The new fire point is already the chosen one, so this counts as a second click on its row
    // and clears the choice in the editor and the list.
    Choose("FireChildList", 0);
    EXPECT_EQ(fires->GetSelectedFireChild(), nullptr);
    EXPECT_EQ(As<XListBox>("FireChildList")->GetSelected(), -1);
    EXPECT_FALSE(C("Copy")->IsActive());
    EXPECT_STREQ(C("FireChildName")->GetText().GetText(), "");
    Choose("FireChildList", 0);
    EXPECT_EQ(fires->GetSelectedFireChild(), f);
    // A new name reaches the fire point and its row.
    auto* name = As<XEditBox>("FireChildName");
    // Setting the text alone changes nothing in the fire point; the event after it carries the
    // name over.
    name->SetText("Roof");
    const XEvent changed = XEvent::Ints(XN_CHANGED, name, 0, 0);
    fires->OnEvent(&changed);
    EXPECT_EQ(FireAt(*crate, 0)->mName.Compare(u"Roof"), 0);
    EXPECT_EQ(Rows("FireChildList"), std::vector<std::string>{"Roof"});
}

// A linked flame is stored relative to its fire point, an unlinked one in the prototype's own
// space. Switching therefore adds or subtracts the fire point's position so that the flame stays
// where it is seen.
TEST_F(FireChildEditorTest, UnlinkSwitchedOnAndOffLeavesEveryFlameWhereItWas) {
    EFireChild* f = Give(*crate, u"a", VisVector_cl(30, -40, 5));
    f->mUnlink = false;
    f->AddSmallFire("s", VisVector_cl(1, 2, 3), VisVector_cl(0, 0, 0));
    f->AddLargeFire("l", VisVector_cl(-7, 0, 9), VisVector_cl(0, 0, 0));
    Edit(crate);
    auto* unlink = As<XCheckBox>("Unlink");
    ASSERT_TRUE(unlink->IsActive());
    // EffectPoint allows for both ways of storing, so its result before and after the switch can
    // be compared directly.
    const VisVector_cl shown = EFireChildPreviewView::EffectPoint(*f, f->mLargeFires[0]);
    unlink->SetChecked(true);
    Press("Unlink");
    EXPECT_TRUE(f->mUnlink);
    // 1 + 30 = 31 along x for the small flame, and 9 + 5 = 14 along z for the large one.
    EXPECT_FLOAT_EQ(f->mSmallFires[0].mPosition.x, 31.0f);
    EXPECT_FLOAT_EQ(f->mLargeFires[0].mPosition.z, 14.0f);
    const VisVector_cl after = EFireChildPreviewView::EffectPoint(*f, f->mLargeFires[0]);
    EXPECT_FLOAT_EQ(after.x, shown.x);
    EXPECT_FLOAT_EQ(after.y, shown.y);
    EXPECT_FLOAT_EQ(after.z, shown.z);
    // The same state again changes nothing.
    Press("Unlink");
    // The box still says on and so does the fire point. Adding the position a second time would
    // give 61.
    EXPECT_FLOAT_EQ(f->mSmallFires[0].mPosition.x, 31.0f);
    unlink->SetChecked(false);
    Press("Unlink");
    EXPECT_FALSE(f->mUnlink);
    EXPECT_FLOAT_EQ(f->mSmallFires[0].mPosition.x, 1.0f);
    EXPECT_FLOAT_EQ(f->mSmallFires[0].mPosition.y, 2.0f);
    EXPECT_FLOAT_EQ(f->mLargeFires[0].mPosition.x, -7.0f);
    EXPECT_FLOAT_EQ(f->mLargeFires[0].mPosition.z, 9.0f);
}

TEST_F(FireChildEditorTest, EffectsAreNamedAfterTheFirstEmitterAndCopiedToSmallOnesEndingInA) {
    mod.WriteXml("Emitters/flame_b.xml", "<x/>");
    mod.WriteXml("Emitters/ember.xml", "<x/>");
    mod.WriteXml("Emitters/b.xml", "<x/>");
    // The lists are read from the folders only when asked, so this has to follow the writing of
    // the files.
    fires->FillFileLists();
    EXPECT_EQ(As<XDropList>("Effects")->GetCount(), 3);
    Give(*crate, u"a", VisVector_cl(0, 0, 0));
    Edit(crate);
    // The fire point was chosen on opening, which is what makes the effect buttons usable in this
    // mode.
    Mode(2);
    EXPECT_TRUE(C("AddEffect")->IsActive());
    EXPECT_TRUE(C("CopyEffect")->IsActive());
    EXPECT_FALSE(C("Unlink")->IsActive());
    auto* effects = As<XDropList>("Effects");
    // Whatever is chosen in the list, a new flame takes its first entry.
    effects->SelectAt(2);
    Press("AddEffect");
    EFireChild* f = FireAt(*crate, 0);
    ASSERT_EQ(f->mLargeFires.size(), 1u);
    EXPECT_STREQ(f->mLargeFires[0].mEffect.GetText(), effects->GetItemTextAt(0));
    EXPECT_STREQ(f->mLargeFires[0].mEffect.GetText(), "b");
    EXPECT_EQ(Rows("EffectList"), std::vector<std::string>{"Large Effect 1"});
    // Name it after the emitter ending in b, then copy both names.
    const int flame = effects->FindItem("flame_b");
    // FindItem's result is an id; a negative one means the entry is not in the list.
    ASSERT_GE(flame, 0);
    effects->Select(flame);
    const XEvent changed = XEvent::Ints(XN_CHANGED, effects, flame, 0);
    fires->OnEvent(&changed);
    EXPECT_STREQ(f->mLargeFires[0].mEffect.GetText(), "flame_b");
    // Set directly on the flame to show that the copy takes position and rotation along, not just
    // the changed name.
    f->mLargeFires[0].mPosition = VisVector_cl(4, 5, 6);
    f->mLargeFires[0].mRotation = VisVector_cl(10, 20, 30);
    Press("CopyEffect");
    ASSERT_EQ(f->mSmallFires.size(), 1u);
    // The copy exchanges the last letter b for a, so flame_b becomes flame_a.
    EXPECT_STREQ(f->mSmallFires[0].mEffect.GetText(), "flame_a");
    EXPECT_FLOAT_EQ(f->mSmallFires[0].mPosition.y, 5.0f);
    EXPECT_FLOAT_EQ(f->mSmallFires[0].mRotation.z, 30.0f);
    // The shortest case: a name that is nothing but the ending becomes "a".
    f->mLargeFires[0].mEffect = "b";
    Press("CopyEffect");
    ASSERT_EQ(f->mSmallFires.size(), 2u);
    EXPECT_STREQ(f->mSmallFires[1].mEffect.GetText(), "a");
    // Copying adds a small flame and leaves the large one where it is.
    EXPECT_EQ(f->mLargeFires.size(), 1u);
    Press("RemoveEffect");
    EXPECT_TRUE(f->mLargeFires.empty());
    EXPECT_EQ(As<XListBox>("EffectList")->GetCount(), 0);
}

// No emitter file is written here, so there is no first entry for a new flame to take its name
// from.
TEST_F(FireChildEditorTest, WithoutEmittersAddEffectDoesNothing) {
    Give(*crate, u"a", VisVector_cl(0, 0, 0));
    Edit(crate);
    Mode(2);
    Press("AddEffect");
    EXPECT_TRUE(FireAt(*crate, 0)->mLargeFires.empty());
}

TEST_F(FireChildEditorTest, PastingOneClipboardTwiceGivesNewIdentifiersAndTheClipboardKeepsItsOwn) {
    EFireChild* f = Give(*crate, u"roof", VisVector_cl(1, 2, 3));
    f->AddLargeFire("flame", VisVector_cl(0, 0, 0), VisVector_cl(0, 0, 0));
    f->mInHouse = true;
    // The identifier is kept as a number to compare with the copies later.
    const int id = f->mId;
    Edit(crate);
    Press("Copy");
    ASSERT_EQ(fires->GetClipboard().size(), 1u);
    EXPECT_TRUE(C("Paste")->IsActive());
    Press("Paste");
    Press("Paste");
    ASSERT_EQ(crate->mFireChildren.size(), 3u);
    // Each paste takes a fresh identifier. If copies kept the clipboard's, the original and both
    // copies would share one.
    const int a = FireAt(*crate, 1)->mId, b = FireAt(*crate, 2)->mId;
    EXPECT_NE(a, id);
    EXPECT_NE(b, id);
    EXPECT_NE(a, b);
    EXPECT_EQ(fires->GetClipboard()[0]->mId, id);
    // The source had it set, but the crate is not an open house, so pasting clears it on the copy.
    EXPECT_FALSE(FireAt(*crate, 2)->mInHouse) << "only an open house keeps it";
    EXPECT_EQ(FireAt(*crate, 2)->mLargeFires.size(), 1u);
    EXPECT_EQ(fires->GetSelectedFireChild(), FireAt(*crate, 2));
    EXPECT_EQ(Rows("FireChildList").size(), 3u);
    EXPECT_EQ(fires->GetView()->GetRings().size(), 3u);
    // The clipboard outlives the dialog and serves another prototype.
    Press("Ok");
    EXPECT_FALSE(fires->IsVisible());
    EPrototype* bench = Prototype(u"mod:Prototypes/Objects/Misc/bench.q4p");
    Edit(bench);
    EXPECT_TRUE(C("Paste")->IsActive());
    // The button is off for an empty prototype, yet Press still delivers the event, so the editor
    // itself has to handle copying nothing.
    Press("CopyAll");
    EXPECT_TRUE(fires->GetClipboard().empty()) << "CopyAll of an empty list empties it";
    EXPECT_FALSE(C("Paste")->IsActive());
}

TEST_F(FireChildEditorTest, DefaultSizeDoublesTheInnerRadiusAndTheRingFollows) {
    EFireChild* f = Give(*crate, u"a", VisVector_cl(0, 0, 0));
    // Twice 30 is 60, which differs from the starting outer radius of 100, so the change can be
    // seen.
    f->SetInnerRadius(30);
    Edit(crate);
    Press("DefaultSize");
    EXPECT_FLOAT_EQ(f->mOuterRadius, 60.0f);
    ASSERT_EQ(fires->GetView()->GetRings().size(), 1u);
    // The ring's mesh is looked at, not just the fire point, since the view draws from values of
    // its own.
    const ECircleMeshObject* ring = fires->GetView()->GetRings()[0]->GetMeshObject();
    ASSERT_NE(ring, nullptr);
    EXPECT_FLOAT_EQ(ring->mOuterRadius, 60.0f);
    EXPECT_FLOAT_EQ(ring->mInnerRadius, 30.0f);
}

TEST_F(FireChildEditorTest, CancelBringsBackRemovedFirePointsAndOkKeepsTheChanges) {
    Give(*crate, u"a", VisVector_cl(0, 0, 0));
    Give(*crate, u"b", VisVector_cl(50, 0, 0));
    const int idB = FireAt(*crate, 1)->mId;
    Edit(crate);
    Press("RemoveFireChild");
    // Together with the later one there are three removals for two fire points, so one of them
    // finds nothing to remove and must do no harm.
    Press("RemoveFireChild");
    Choose("FireChildList", 0);
    Press("RemoveFireChild");
    EXPECT_TRUE(crate->mFireChildren.empty());
    EXPECT_FALSE(C("CopyAll")->IsActive());
    Press("Cancel");
    EXPECT_FALSE(fires->IsVisible());
    EXPECT_EQ(fires->GetPrototype(), nullptr);
    ASSERT_EQ(crate->mFireChildren.size(), 2u);
    // Identifier and position come back with the fire point; a restored one does not get a new
    // number.
    EXPECT_EQ(FireAt(*crate, 1)->mId, idB);
    EXPECT_FLOAT_EQ(FireAt(*crate, 1)->mPosition.x, 50.0f);
    // Cancel let go of the prototype, so it has to be opened again to try the other way of
    // closing.
    Edit(crate);
    Press("RemoveFireChild");
    Press("Ok");
    EXPECT_EQ(crate->mFireChildren.size(), 1u);
}

TEST_F(FireChildEditorTest, AMaterialTheSceneLacksShowsNoneAndIsKeptUntilTheUserPicks) {
    S().AddMaterial("Wood");
    EFireChild* f = Give(*crate, u"a", VisVector_cl(0, 0, 0));
    // The spelling differs from the scene's "Wood" in case only. The list finds it all the same,
    // and showing it does not rewrite the stored name.
    f->mMaterial = "wood";
    EFireChild* g = Give(*crate, u"b", VisVector_cl(0, 0, 0));
    g->mMaterial = "Unobtainium";
    Edit(crate);
    auto* materials = As<XDropList>("Material");
    EXPECT_STREQ(materials->GetItemTextAt(0), "none");
    ASSERT_GE(materials->FindItem("Wood"), 0);
    EXPECT_STREQ(materials->GetItemText(materials->GetSelected()), "Wood");
    EXPECT_STREQ(f->mMaterial.GetText(), "wood");
    Choose("FireChildList", 1);
    EXPECT_STREQ(materials->GetItemText(materials->GetSelected()), "none");
    EXPECT_STREQ(g->mMaterial.GetText(), "Unobtainium");
    // Going away and back fills the controls twice. Filling the list must not count as a pick, or
    // "none" would be stored over the unknown material.
    Choose("FireChildList", 0);
    Choose("FireChildList", 1);
    EXPECT_STREQ(g->mMaterial.GetText(), "Unobtainium") << "looking again changes nothing";
    // Picking a material stores it; "none" empties it.
    materials->Select(materials->FindItem("Wood"));
    XEvent e = XEvent::Ints(XN_CHANGED, materials, materials->GetSelected(), 0);
    fires->OnEvent(&e);
    EXPECT_STREQ(g->mMaterial.GetText(), "Wood");
    // The first entry is "none" and stands for no material, so picking it stores an empty name and
    // not the word.
    materials->SelectAt(0);
    e = XEvent::Ints(XN_CHANGED, materials, materials->GetSelected(), 0);
    fires->OnEvent(&e);
    EXPECT_TRUE(g->mMaterial.IsEmpty());
}

TEST_F(FireChildEditorTest, RingsShowForEveryFirePointUntilOneIsChosenAndFlamesRunOnlyWhereTheyShould) {
    EFireChild* a = Give(*crate, u"a", VisVector_cl(0, 0, 0));
    Give(*crate, u"b", VisVector_cl(80, 0, 0));
    // No emitter has this name; the flame must still count as a running effect.
    a->AddLargeFire("nosuchflame", VisVector_cl(0, 0, 0), VisVector_cl(0, 0, 0));
    BigBox(crate);
    Edit(crate);
    EFireChildPreviewView* view = fires->GetView();
    ASSERT_NE(view->GetModel().GetModelEntity(), nullptr);
    Choose("FireChildList", 0); // none chosen now
    ASSERT_EQ(view->GetSelectedFireChild(), nullptr);
    fires->Update();
    // The view has to have rendered before the rings are checked, or their being hidden would
    // prove nothing.
    EXPECT_GT(view->GetRenderCount(), 0);
    for (const auto& ring : view->GetRings())
        EXPECT_FALSE(ring->IsVisible()) << "only the view's pass shows it";
    // Mode 2 with no fire point chosen: every fire point's large flames run (a missing file
    // runs the stand-in).
    Mode(2);
    EXPECT_EQ(view->GetAllEffects().size(), 1u);
    // With a fire point chosen, the flames shown for all of them go away and only those of the
    // chosen one run.
    Choose("FireChildList", 1);
    EXPECT_TRUE(view->GetAllEffects().empty());
    EXPECT_TRUE(view->GetSelectedEffects().empty()) << "b has no flames";
    Choose("FireChildList", 0);
    EXPECT_EQ(view->GetSelectedEffects().size(), 1u);
    fires->Update();
    // Orbiting takes the chosen fire point's flames away.
    view->OrbitDrag(view->GetRect().x + 40, view->GetRect().y + 10);
    EXPECT_TRUE(view->GetSelectedEffects().empty());
    Press("Cancel");
}

TEST_F(FireChildEditorTest, TheScanFindsTheRangeOfTheModelAlongTheDiagonal) {
    BigBox(crate);
    struct Case {
        float rayRadius;
        VisVector_cl centre, target;
        // The first index that hits and the one after the last. With 10 steps, index 2 is offset 2
        // - 5 = -3 and index 8 is offset 3, so the range is 2 to 9 with seven steps inside. 191 /
        // 64 is just below 3 steps, the smallest count that gives a range.
        int first, end;
    } cases[] = {
        // k = 10: offsets -5..4 forward, 5..-4 backward; the box spans offsets -3..3 here
        // (64 * 3 = 192 < 250 on both axes, 256 beyond).
        {640, {0, -600, 250}, {0, 0, 250}, 2, 9},
        // k < 3: no range at all.
        {191, {0, -600, 250}, {0, 0, 250}, 0, 0},
        // Aimed beside the box: nothing is hit, no range.
        {640, {2000, -600, 250}, {2000, 0, 250}, 0, 0},
        // A huge radius scans 31 steps centred on the axis: offsets -15.5..14.5, of which
        // -3.5..3.5 meet the box.
        {1e6f, {0, -600, 250}, {0, 0, 250}, 12, 20},
        // A radius that is no number scans nothing.
        {std::nanf(""), {0, -600, 250}, {0, 0, 250}, 0, 0},
    };
    // One fire point per case, all added before opening, so a single scan fills one range for each
    // in the same order.
    for (const Case& c : cases) {
        EFireChild* f = Give(*crate, u"a", VisVector_cl(0, 0, 0));
        f->mSootCenter = c.centre, f->mSootTarget = c.target, f->mRayRadius = c.rayRadius;
    }
    Edit(crate);
    // Without the scale the box is only 100 wide and the offsets worked out above would miss it.
    Scale(5.0f);
    fires->GetView()->ScanSmutRanges();
    const auto& firsts = fires->GetView()->GetRangeFirsts();
    const auto& ends = fires->GetView()->GetRangeEnds();
    // The arrays run beside the list of fire points; the loop below would read past the end if one
    // were missing.
    ASSERT_EQ(firsts.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(firsts[i], cases[i].first) << i;
        EXPECT_EQ(ends[i], cases[i].end) << i;
    }
    Press("Cancel");
}

TEST_F(FireChildEditorTest, OkBakesPatchesOnTheModelsFaceAndTheyComeBackFromTheSootFile) {
    BigBox(crate);
    EFireChild* f = Give(*crate, u"a", VisVector_cl(0, 0, 0));
    // The centre stands in front of the face y = -250, at the height of the box's middle, and the
    // line to the target is the axis of the scan.
    f->mSootCenter = VisVector_cl(0, -600, 250), f->mSootTarget = VisVector_cl(0, 0, 250);
    f->mRayRadius = 640;
    EFireChild* small = Give(*crate, u"b", VisVector_cl(0, 0, 0));
    small->mSootCenter = f->mSootCenter, small->mSootTarget = f->mSootTarget, small->mRayRadius = 100;
    // Old cells are put in so that the test shows them being cleared: a radius of 100 is less than
    // 3 * 64 = 192, and Ok leaves this point without a patch.
    small->SetSmutGrid(std::vector<ESootCell>(9), 3, 3);
    Edit(crate);
    Scale(5.0f);
    // Ok does the scan itself before it bakes, so no ScanSmutRanges is needed here.
    Press("Ok");
    // Range 2..9: seven cells a side, every one on the face y = -250 pushed 6 or 18 towards
    // the centre, their normals facing it.
    ASSERT_EQ(f->mSootWidth, 7);
    ASSERT_EQ(f->mSootHeight, 7);
    ASSERT_EQ(f->mSootCells.size(), 49u);
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 7; ++c) {
            const ESootCell& cell = f->mSootCells[size_t(r * 7 + c)];
            const bool border = r == 0 || c == 0 || r == 6 || c == 6;
            // The outer cells are pushed out by 6, -250 - 6 = -256, and the inner ones by 18, -250
            // - 18 = -268.
            EXPECT_NEAR(F(cell, 1), border ? -256.0f : -268.0f, 0.01f) << r << " " << c;
            EXPECT_FLOAT_EQ(F(cell, 3), 1.0f);
            // Flat inside and along the border; where the two push-outs meet, slightly tilted.
            EXPECT_LT(F(cell, 5), -0.95f) << r << " " << c;
            // The fourth numbers of position and normal are 1 and 0; the two after them stay
            // within 0 to 1.
            EXPECT_FLOAT_EQ(F(cell, 7), 0.0f);
            EXPECT_GE(F(cell, 8), 0.0f);
            EXPECT_LE(F(cell, 9), 1.0f);
        }
    // Row 0 column 0 sits at offset (first - k/2) = -3 steps on both axes: x along U, z along -R.
    EXPECT_NEAR(F(f->mSootCells[0], 0), -192.0f, 0.01f);
    EXPECT_NEAR(F(f->mSootCells[0], 2), 250.0f + 192.0f, 0.01f);
    EXPECT_FALSE(small->HasSootCells()) << "a radius below three steps bakes no patch";
    EXPECT_EQ(small->mSootWidth, 0);
    // Written with the prototype and read back the same.
    ASSERT_TRUE(crate->Save());
    EPrototype again(EPrototype::kObject, BLWString(u"Misc"), crate->GetFilePath(), true);
    ASSERT_EQ(again.mFireChildren.size(), 2u);
    const EFireChild* back = again.mFireChildren[0]->GetDescription();
    ASSERT_EQ(back->mSootCells.size(), 49u);
    EXPECT_EQ(back->mSootWidth, 7);
    // The cells are compared bit by bit, stricter than comparing the numbers: nothing may be
    // rounded on the way through the file.
    for (size_t i = 0; i < 49; ++i)
        EXPECT_EQ(std::memcmp(back->mSootCells[i].mValues, f->mSootCells[i].mValues, ESootCell::kBytes), 0)
            << i;
    EXPECT_FALSE(again.mFireChildren[1]->GetDescription()->HasSootCells());
}

TEST_F(FireChildEditorTest, ThePreviewMeshIsOneStripOfTwiceTheSquareLessThreeVertices) {
    BigBox(crate);
    EFireChild* f = Give(*crate, u"a", VisVector_cl(0, 0, 0));
    f->mSootCenter = VisVector_cl(0, -600, 250), f->mSootTarget = VisVector_cl(0, 0, 250);
    Edit(crate);
    Scale(5.0f);
    struct Case {
        float rayRadius;
        int vertices;
    } cases[] = {{640, 2 * 49 - 3}, {100, 0}};
    for (const Case& c : cases) {
        f->mRayRadius = c.rayRadius;
        // The radius was changed directly, and each preview works the range out again. The second
        // case also shows that the first one's patch does not stay behind.
        fires->GetView()->PreviewSmutPatch();
        VisMeshBuffer_cl* mesh = fires->GetView()->GetSmutMesh();
        EXPECT_EQ(mesh ? mesh->GetVertexCount() : 0, c.vertices) << c.rayRadius;
    }
    // A new set of rings takes the preview away.
    f->mRayRadius = 640;
    // The patch is built once more, so there is something for the rebuild below to remove.
    fires->GetView()->PreviewSmutPatch();
    ASSERT_NE(fires->GetView()->GetSmutMesh(), nullptr);
    fires->Update();
    fires->GetView()->RebuildMarkers();
    EXPECT_EQ(fires->GetView()->GetSmutMesh(), nullptr);
    Press("Cancel");
}

TEST_F(FireChildEditorTest, SpaceTypedElsewhereShowsThePatchAndKeysInTheNameStayThere) {
    BigBox(crate);
    EFireChild* f = Give(*crate, u"a", VisVector_cl(0, 0, 0));
    f->mSootCenter = VisVector_cl(0, -600, 250), f->mSootTarget = VisVector_cl(0, 0, 250);
    f->mRayRadius = 640;
    Edit(crate);
    Scale(5.0f);
    // An edit box that is not part of the dialog. The editor decides by the event's sender whether
    // the key is meant for it.
    XEditBox other(XRect{0, 0, 10, 10}, BLString(""));
    const XEvent inName = XEvent::Ints(XN_KEYDOWN, C("FireChildName"), EFireChildPreviewView::kKeySpace, 0);
    // Not taking the event leaves the space to the name box, so names can contain spaces.
    EXPECT_FALSE(fires->OnEvent(&inName));
    EXPECT_EQ(fires->GetView()->GetSmutMesh(), nullptr);
    const XEvent elsewhere = XEvent::Ints(XN_KEYDOWN, &other, EFireChildPreviewView::kKeySpace, 0);
    EXPECT_TRUE(fires->OnEvent(&elsewhere));
    EXPECT_NE(fires->GetView()->GetSmutMesh(), nullptr);
    Press("Cancel");
}

TEST_F(FireChildEditorTest, DragsMoveTheFirePointInThePlaneAndTheSootReachGrowsByHalfTheDrag) {
    BigBox(crate);
    EFireChild* f = Give(*crate, u"a", VisVector_cl(0, 0, 100));
    Edit(crate);
    fires->Update();
    EFireChildPreviewView* view = fires->GetView();
    const XRect r = view->GetRect();
    const int x = int(r.x + r.width / 2), y = int(r.y + r.height / 2);
    // A whole gesture: press in the middle of the view, move in two steps and release. The keys
    // are held from before the press until after the release.
    auto drag = [&](int button, int dx, int dy, std::initializer_list<int> keys) {
        for (int k : keys) input.keysDown.insert(k);
        Frame(x, y);
        // The base's mouse press has to be named in full, because the fixture's own Press with a
        // control name hides it.
        EditorSceneTest::Press(x, y, button);
        Frame(x + dx / 2, y + dy / 2);
        Frame(x + dx, y + dy);
        Release(x + dx, y + dy, button);
        input.keysDown.clear();
    };
    drag(0, 40, 0, {});
    EXPECT_FLOAT_EQ(f->mPosition.z, 100.0f) << "a plain drag never lifts";
    EXPECT_GT(std::hypot(f->mPosition.x, f->mPosition.y), 1.0f);
    // A copy of the position, kept so that the lift below can be shown to leave x and y alone.
    const VisVector_cl moved = f->mPosition;
    // 68 stands for Alt in these key sets and 64, used further down, for Shift.
    drag(0, 0, -40, {68});
    EXPECT_GT(f->mPosition.z, 100.0f) << "Alt lifts only";
    EXPECT_FLOAT_EQ(f->mPosition.x, moved.x);
    EXPECT_FLOAT_EQ(f->mPosition.y, moved.y);
    // A right drag away from the fire point on the screen grows its outer radius by half
    // the way, with Shift its inner one.
    float fx = 0, fy = 0;
    // ProjectToScreen answers relative to the view's corner, so the view's own position is added
    // for the mouse.
    ASSERT_TRUE(view->ProjectToScreen(f->mPosition, fx, fy));
    const int px = int(r.x + fx), py = int(r.y + fy);
    auto dragFrom = [&](int button, int dx, std::initializer_list<int> keys) {
        for (int k : keys) input.keysDown.insert(k);
        Frame(px, py);
        EditorSceneTest::Press(px, py, button);
        Frame(px + dx / 2, py);
        Frame(px + dx, py);
        Release(px + dx, py, button);
        input.keysDown.clear();
    };
    dragFrom(1, 60, {});
    // 100 + 60 / 2 = 130. The unit of tolerance allows for the press landing on a whole pixel next
    // to the exact point.
    EXPECT_NEAR(f->mOuterRadius, 130.0f, 1.0f);
    EXPECT_FLOAT_EQ(f->mInnerRadius, 10.0f);
    dragFrom(1, 40, {64});
    // 10 + 40 / 2 = 30; the ring's mesh has to follow during the same drag.
    EXPECT_NEAR(f->mInnerRadius, 30.0f, 1.0f);
    EXPECT_NEAR(fires->GetView()->GetRings()[0]->GetMeshObject()->mInnerRadius, f->mInnerRadius, 1e-3f);
    // The soot reach: 40 pixels right give 20 more; far left stops at 10.
    Mode(3);
    f->mRayRadius = 100;
    drag(1, 40, 0, {});
    EXPECT_FLOAT_EQ(f->mRayRadius, 120.0f);
    EXPECT_STREQ(C("SmutRadius")->GetText().GetText(), "120.00");
    // 120 - 240 / 2 would be 0, and the lower limit holds it at 10.
    drag(1, -240, 0, {});
    EXPECT_FLOAT_EQ(f->mRayRadius, 10.0f);
    // Mode 3: the left button moves the centre, with Shift the target.
    drag(0, 40, 0, {});
    EXPECT_GT(std::hypot(f->mSootCenter.x, f->mSootCenter.y), 1.0f);
    // The target still has its starting value: moving the centre does not drag it along.
    EXPECT_FLOAT_EQ(f->mSootTarget.x, 0.0f);
    drag(0, 40, 0, {64});
    EXPECT_GT(std::hypot(f->mSootTarget.x, f->mSootTarget.y), 1.0f);
    Press("Cancel");
}

TEST_F(FireChildEditorTest, TurningAFlameSnapsAwayFromZeroAndIgnoresTinySweeps) {
    BigBox(crate);
    EFireChild* f = Give(*crate, u"a", VisVector_cl(0, 0, 0));
    f->AddLargeFire("flame", VisVector_cl(0, 0, 100), VisVector_cl(0, 0, 0));
    Edit(crate);
    Mode(2);
    fires->Update();
    EFireChildPreviewView* view = fires->GetView();
    ASSERT_NE(view->mSelectedEffect, nullptr);
    EFireEffect& e = f->mLargeFires[0];
    const VisVector_cl p = EFireChildPreviewView::EffectPoint(*f, e);
    // The angle about z, seen from the flame, of where the pick ray meets its level.
    auto worldAngle = [&](float sx, float sy) {
        const VisVector_cl r = view->GetPickRay(sx, sy);
        const float t = (p.z - view->mEye.z) / r.z;
        return std::atan2(view->mEye.y + t * r.y - p.y, view->mEye.x + t * r.x - p.x) * 180.0f / 3.1415927f;
    };
    // Screen points on a circle around the view's centre, by the angle they stand for.
    const XRect rect = view->GetRect();
    const float cx = rect.x + rect.width / 2, cy = rect.y + rect.height / 2;
    struct Point {
        float x, y, angle;
    };
    std::vector<Point> ring;
    // 36000 points on a circle of 100 pixels, 0.01 degrees apart. The view looks at the scene at a
    // slant, so equal steps on the screen are not equal angles on the plane, and each point keeps
    // the angle it really stands for.
    for (int i = 0; i < 36000; ++i) {
        const float a = float(i) * 3.1415927f / 18000.0f;
        const float x = cx + 100.0f * std::cos(a), y = cy + 100.0f * std::sin(a);
        ring.push_back({x, y, worldAngle(x, y)});
    }
    // Takes the sample closest to the wanted angle. std::remainder folds the difference into -180
    // to 180, so 359 and -1 count as the same direction.
    auto near = [&](float angle) {
        const Point* best = &ring[0];
        auto gap = [&](const Point& q) { return std::fabs(std::remainder(q.angle - angle, 360.0f)); };
        for (const Point& q : ring)
            if (gap(q) < gap(*best)) best = &q;
        return *best;
    };
    // The view gets the event directly with fractions of a pixel. On a circle of 100 pixels one
    // whole pixel is more than half a degree, too coarse for a sweep of 0.3.
    auto send = [&](int type, const Point& q) {
        XEvent ev;
        ev.mType = type, ev.mSender = view, ev.mA.f = q.x, ev.mB.f = q.y;
        view->OnInput(&ev);
    };
    const Point start = near(0.0f);
    // The sweeps add up: each move goes to the angle reached so far plus the next sweep. The
    // release is sent from the start point, and the expected angles show that it turns nothing
    // back.
    auto turn = [&](std::initializer_list<float> sweeps) {
        send(XI_RDOWN, start);
        float at = start.angle;
        for (float s : sweeps) send(XI_MOVE, near(at += s));
        send(XI_RUP, start);
    };
    // Without snapping a sweep below 0.01 radians changes nothing, a larger one turns.
    turn({0.3f});
    EXPECT_FLOAT_EQ(e.mRotation.x, 0.0f);
    // The first move is ignored and the second is measured from the press, 0.3 + 0.5 = 0.8. Had
    // the first moved the anchor, 0.5 would again be too small and the flame would not turn.
    turn({0.3f, 0.5f});
    EXPECT_NEAR(e.mRotation.x, 0.8f, 0.05f) << "the anchor stayed through the tiny sweep";
    auto* snap = As<XCheckBox>("AngleSnap");
    snap->SetChecked(true);
    Press("AngleSnap");
    // From 90 the sum goes up to the next multiple of 45: 93 gives 135, 50 gives 90 and 40 gives
    // 45. From 0 it differs by direction: 60 stays at 0 and 95 reaches 45, while -3 already gives
    // -45.
    struct Case {
        float from;
        std::vector<float> sweeps;
        float to;
    } cases[] = {
        {0, {-3}, -45},       // the smallest negative sweep jumps
        {0, {60}, 0},         // short of 90 stays
        {0, {60, 35}, 45},    // 95 in all reaches 45
        {90, {3}, 135},       // the smallest positive sweep jumps
        {90, {-40}, 90},      // 40 back stays
        {90, {-40, -10}, 45}, // more than 45 back falls
    };
    for (const Case& c : cases) {
        // The starting angle is written directly before the press, so each case begins a drag of
        // its own and nothing is carried over from the one before.
        e.mRotation = VisVector_cl(c.from, 0, 0);
        send(XI_RDOWN, start);
        float at = start.angle;
        for (float s : c.sweeps) send(XI_MOVE, near(at += s));
        send(XI_RUP, start);
        EXPECT_FLOAT_EQ(e.mRotation.x, c.to) << c.from << " by " << c.sweeps.size();
        EXPECT_FLOAT_EQ(e.mRotation.y, 0.0f) << "a turn about z leaves the other angles";
        EXPECT_FLOAT_EQ(e.mRotation.z, 0.0f);
    }
    Press("Cancel");
}

TEST_F(FireChildEditorTest, CancelKeepsWhatPlacedObjectsPlayWhenTheRestoredPrototypeStillOffersIt) {
    RegisterPhysicsEntityTypes();
    const std::vector<uint8_t> figureBytes = VisStockMedia::MakeFigureModel();
    // The bytes must be in place before the model is loaded under that name.
    files.Put(VisStockMedia::kFigureModel, figureBytes);
    VisModel_cl* figure = Vision::Models.LoadModel(VisStockMedia::kFigureModel);
    ASSERT_NE(figure, nullptr);
    EGenericObject* walker = Place(u"mod:Prototypes/Objects/Misc/crate.q4p", 100);
    // The placed object gets a figure with a skeleton in place of the crate's model, since the
    // animation needs one.
    walker->mEntity = CreateEngineEntity(2, walker->mPosition, VisStockMedia::kFigureModel, nullptr);
    ASSERT_NE(walker->mEntity, nullptr);
    walker->mAnimController.Attach(walker->mEntity, false, true);
    auto info = std::make_unique<EAnimationInfo>();
    info->mName = "walk";
    info->mKind = VIS_MODELANIM_SKELETAL;
    info->mMode = EAnimationInfo::kLooped;
    // The record refers to its sequence by two indexes, so the sets are searched for the name and
    // both are stored.
    for (int set = 0; set < figure->GetSequenceSetCount(); ++set)
        for (int q = 0; q < figure->GetSequenceSet(set)->GetSequenceCount(); ++q)
            if (BLString(figure->GetSequenceSet(set)->GetSequence(q)->GetName()) == "walk")
                info->mSetIndex = set, info->mSequenceIndex = q;
    // Added to the prototype before the editor opens, so that the backup holds it too and Cancel
    // can offer it again.
    crate->mAnimations[BLString("walk")] = std::move(info);
    walker->PlayAnimation(BLString("walk"), true, false, false);
    ASSERT_NE(walker->mCurrentAnimation, nullptr);
    Give(*crate, u"a", VisVector_cl(0, 0, 0));
    Edit(crate);
    Press("RemoveFireChild");
    // Cancel puts the backup's records in place of the prototype's current ones. The placed object
    // points at such a record and has to be moved to the restored one, or it would keep a pointer
    // to a record the prototype no longer holds.
    Press("Cancel");
    EXPECT_EQ(crate->mFireChildren.size(), 1u);
    ASSERT_NE(crate->FindAnimation("walk"), nullptr);
    // Compared by address, because an equal name alone would not show which record is being
    // played.
    EXPECT_EQ(walker->mCurrentAnimation, crate->FindAnimation("walk"))
        << "the restored record, not the old one";
}

TEST_F(FireChildEditorTest, TheSootTextureListShowsTheFirePointsTextureAndAPickStoresIt) {
    mod.WriteBytes("Textures/smut/soot_b.tga", {0});
    mod.WriteBytes("Textures/smut/soot_a.tga", {0});
    mod.MakeDir("Textures/smut/old");
    // The folder is read again after the files are written; the order of writing is reversed to
    // show that the list sorts.
    fires->FillFileLists();
    auto* list = As<XDropList>("Smuttex");
    ASSERT_EQ(list->GetCount(), 2) << "folders are not textures";
    EXPECT_STREQ(list->GetItemTextAt(0), "soot_a.tga");
    EFireChild* f = Give(*crate, u"a", VisVector_cl(0, 0, 0));
    // Written in capitals: the entry is found regardless of case.
    f->mSootTexture = "SOOT_A.TGA";
    EFireChild* g = Give(*crate, u"b", VisVector_cl(0, 0, 0));
    g->mSootTexture = "gone.tga";
    Edit(crate);
    EXPECT_STREQ(list->GetItemText(list->GetSelected()), "soot_a.tga");
    Choose("FireChildList", 1);
    // With no match the list rests on its last entry, but the fire point keeps its own name until
    // something is picked.
    EXPECT_STREQ(list->GetItemText(list->GetSelected()), "soot_b.tga") << "no match ends on the last";
    EXPECT_STREQ(g->mSootTexture.GetText(), "gone.tga");
    const int id = list->IdAt(0);
    list->Select(id);
    const XEvent e = XEvent::Ints(XN_CHANGED, list, id, 0);
    fires->OnEvent(&e);
    EXPECT_STREQ(g->mSootTexture.GetText(), "soot_a.tga");
}

TEST_F(FireChildEditorTest, OnlyAnOpenHouseTakesSootOnItsChildModels) {
    BigBox(crate);
    EPrototype* bench = Prototype(u"mod:Prototypes/Objects/Misc/bench.q4p");
    bench->mModelName = crate->mModelName;
    EPrototypeHouse house(BLWString(u"Town"), BLWString(u"mod:Prototypes/OpenHouses/Town/hut.q4p"));
    house.mModelName = crate->mModelName;
    // The kind follows from how the house is made here. The test depends on it being an open one,
    // so it is checked first.
    ASSERT_EQ(house.GetClassCode(), EPrototype::kOpenHouse);
    struct Case {
        EPrototype* prototype;
        bool onChild;
    } cases[] = {{crate, false}, {&house, true}};
    for (const Case& c : cases) {
        // A 100-unit box in front of the middle of the face at y = -250.
        EPrototypeChild* child = c.prototype->AddChild(bench);
        // The child keeps its size of 100 because Scale touches only the main model. It therefore
        // reaches from y = -500 to -400 and from z = 200 to 300, right across the middle ray.
        child->mPosition = VisVector_cl(0, -450, 200);
        EFireChild* f = Give(*c.prototype, u"a", VisVector_cl(0, 0, 0));
        f->mSootCenter = VisVector_cl(0, -600, 250), f->mSootTarget = VisVector_cl(0, 0, 250);
        f->mRayRadius = 640;
        Edit(c.prototype);
        Scale(5.0f);
        auto* children = As<XCheckBox>("ShowChildren");
        // Children are shown in both cases, so the difference in soot comes from the kind of
        // prototype and not from a hidden child.
        children->SetChecked(true);
        Press("ShowChildren");
        EXPECT_EQ(C("InhouseFire")->IsActive(), c.onChild) << "burning inside is an open house's";
        Press("Ok");
        ASSERT_EQ(f->mSootWidth, 7);
        // The middle cell: every sample meets the child first.
        const ESootCell& middle = f->mSootCells[3 * 7 + 3];
        const ESootCell& before = f->mSootCells[3 * 7 + 2];
        if (c.onChild) {
            // The child's front face at y = -500, pushed out by the 18 of an inner cell.
            EXPECT_NEAR(F(middle, 1), -500.0f - 18.0f, 0.01f);
        } else {
            // A gap repeats the cell before (its normal is worked out afterwards).
            for (int i : {0, 1, 2, 3, 8, 9}) EXPECT_FLOAT_EQ(F(middle, i), F(before, i)) << i;
            EXPECT_NEAR(F(middle, 1), -268.0f, 0.01f);
        }
        // The box belongs to the editor and keeps its state between cases, so it is switched off
        // for the next one.
        children->SetChecked(false);
    }
}

TEST_F(FireChildEditorTest, AFlameFollowsItsFirePointUnlessUnlinked) {
    struct Case {
        bool unlink;
        float x; // where the flame runs after the fire point moved from x 10 to x 60
    } cases[] = {{false, 50}, {true, 0}};
    for (const Case& c : cases) {
        // Cancel brings back the previous case's fire point, so the list is emptied to leave the
        // new one at index 0.
        crate->mFireChildren.clear();
        EFireChild* f = Give(*crate, u"a", VisVector_cl(10, 0, 0));
        f->mUnlink = c.unlink;
        // Both flames start at x = 0: the linked one is stored as -10 from a fire point at 10, the
        // unlinked one as 0 itself.
        f->AddLargeFire("flame", VisVector_cl(c.unlink ? 0.0f : -10.0f, 0, 20), VisVector_cl(0, 0, 0));
        Edit(crate);
        Mode(2);
        EFireChildPreviewView* view = fires->GetView();
        ASSERT_EQ(view->GetSelectedEffects().size(), 1u);
        EXPECT_FLOAT_EQ(view->GetSelectedEffects()[0]->GetPosition().x, 0.0f);
        EXPECT_FLOAT_EQ(view->GetSelectedEffects()[0]->GetPosition().z, 20.0f);
        // Moving the fire point directly does not reach the view; the next call updates its flames
        // and ring. Linked, the flame ends at 60 - 10 = 50, while the unlinked one stays at 0.
        f->SetPosition(VisVector_cl(60, 0, 0));
        view->UpdateFireChildMarkers(f);
        EXPECT_FLOAT_EQ(view->GetSelectedEffects()[0]->GetPosition().x, c.x) << c.unlink;
        // The ring marks the fire point itself and moves in both cases.
        EXPECT_FLOAT_EQ(view->GetRings()[0]->GetMeshObject()->mCentre.x, 60.0f);
        Press("Cancel");
    }
}

TEST_F(FireChildEditorTest, TwoHundredFirePointsCopiedAndPastedKeepEveryIdentifierDistinct) {
    for (int i = 0; i < 200; ++i) Give(*crate, u"f", VisVector_cl(float(i), 0, 0));
    Edit(crate);
    EXPECT_EQ(As<XListBox>("FireChildList")->GetCount(), 200);
    Press("CopyAll");
    EXPECT_EQ(fires->GetClipboard().size(), 200u);
    Press("Paste");
    ASSERT_EQ(crate->mFireChildren.size(), 400u);
    // A set drops duplicates, so 400 entries mean that no identifier was given twice, neither
    // among the copies nor between copies and originals.
    std::set<int> ids;
    for (const auto& holder : crate->mFireChildren) ids.insert(holder->GetDescription()->mId);
    EXPECT_EQ(ids.size(), 400u);
    EXPECT_EQ(fires->GetView()->GetRings().size(), 400u);
    EXPECT_EQ(fires->GetSelectedFireChild(), FireAt(*crate, 399)) << "the last pasted one is chosen";
    Press("Cancel");
    // One Cancel takes back all 200 pasted fire points and leaves those from before the opening.
    EXPECT_EQ(crate->mFireChildren.size(), 200u);
}

} // namespace
