// The physics editor: the value buttons and fields, shape changes, adding, cloning and
// deleting shapes, the reference file, the house and its parts, the keys, the message
// without a prototype, and Ok writing the working copy into the prototype.

#include "editor/prototypes/physicseditor.h"

#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypetypes.h"
#include "editor/framework/editor.h"
#include "editor/prototypes/childactivator.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XDropList.h"
#include "editor/xgui/XListBox.h"
#include "editor/xgui/XRadioGroup.h"
#include "editor/xgui/XStdDialogs.h"
#include "re_dodeziz/document.h"
#include "tests/editor/framework/editor_scene_fixture.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using editortest::EditorSceneTest;

// The tests tell two descriptions apart: the one in the prototype, read through
// crate->GetPhysics(), and the editor's working copy, read through Geometry() or
// GetWorkingDescription(). An edit shows up in the second at once and in the first after Ok, so
// many checks here read both.
class PhysicsEditorTest : public EditorSceneTest {
protected:
    // The house file and the message box are made before the base set-up runs. The editor and the
    // prototypes are used after it. The crate then gets a known box, so a test can name sizes of
    // 30, 20 and 10 without depending on what the crate's own file holds.
    void SetUp() override {
        mod.WriteXml("Prototypes/OpenHouses/Town/shop_floor.q4p", Proto("shop"));
        g_pXMessageBox = new XMessageBox(Q4_SOURCE_MEDIA "/xgui/dialogs/message_2b.xml");
        EditorSceneTest::SetUp();
        physics = editor->GetPhysicsEditor();
        ASSERT_NE(physics, nullptr);
        crate = Prototype(u"mod:Prototypes/Objects/Misc/crate.q4p");
        GiveBox(*crate, 30, 20, 10);
    }
    // One body with one box of the size.
    static EPhysicsGeomDesc* GiveBox(EPrototype& p, float w, float h, float l) {
        // The bodies left by an earlier call are dropped first, so the new box is shape 0 of body
        // 0 however often a loop calls this. The body owns the shape; the returned pointer is just
        // a view of it.
        EPhysicsObjectDesc& desc = p.GetPhysics();
        desc.Reset();
        desc.mLoaded = true;
        auto g = std::make_unique<EPhysicsGeomDesc>();
        g->mSize = VisVector_cl(w, h, l, 1);
        return desc.AddBody()->AddGeom(std::move(g));
    }
    // The prototype is opened without a house child, then the window is shown and the desktop
    // drawn once, so the clicks that follow meet a window that is already laid out and visible.
    void Edit(EPrototype* p) {
        physics->Open(p, nullptr);
        physics->Show(true);
        g_pXDesktop->Draw();
    }
    XElement* C(const char* name) const { return physics->Control(name); }
    // A click goes to a place on the screen, not to a control, so a hidden control must be caught
    // here before the click lands on whatever else is there. The extra Frame brings the mouse over
    // the control before the button goes down. A failing ASSERT leaves this helper alone; the
    // calling test goes on.
    void ClickAt(const XElement* e) {
        ASSERT_NE(e, nullptr);
        ASSERT_TRUE(e->IsVisible());
        const XRect r = e->GetRect();
        const int x = int(r.x + r.width / 2), y = int(r.y + r.height / 2);
        Frame(x, y);
        Click(x, y);
    }
    void ClickOn(const char* name) { ClickAt(C(name)); }
    // Imitates typing: the text is set and the change notice is then handed to the field's
    // listener by hand. Tests that call SetText alone just prepare the number from which the next
    // button click steps.
    void Type(const char* field, const char* text) {
        C(field)->SetText(text);
        const XEvent e = XEvent::Ints(XN_CHANGED, C(field), 0, 0);
        C(field)->GetListener()->OnEvent(&e);
    }
    std::string Text(const char* name) const { return C(name)->GetText().GetText(); }
    // Finds a button by its caption, skipping empty places in the group. An unknown caption is
    // recorded as a failure and gives null, which ClickAt then reports as well.
    XRadioButton* Radio(const char* group, const char* caption) {
        auto* g = dynamic_cast<XRadioGroup*>(C(group));
        for (XRadioButton* b : g->GetButtons())
            if (b && b->GetText() == BLString(caption)) return b;
        ADD_FAILURE() << caption;
        return nullptr;
    }
    // Asks the editor again on each call, so the result follows a new selection, a changed shape
    // type or a reopened prototype. A reference kept from before such a step may mean another
    // shape.
    EPhysicsGeomDesc& Geometry() {
        EPhysicsGeomDesc* g = physics->CurrentGeometry();
        EXPECT_NE(g, nullptr);
        return *g;
    }
    // The description's saved (binary) form.
    static std::vector<unsigned char> Written(const EPhysicsObjectDesc& desc) {
        // Two descriptions can be compared as bytes this way, without naming the fields one by
        // one.
        BLBinXmlDocument document;
        desc.WriteBinary(document.AddChild("Prototype"));
        return document.SaveToMemory();
    }

    EPhysicsEditor* physics = nullptr;
    EPrototype* crate = nullptr;
};

TEST_F(PhysicsEditorTest, ValueButtonsStepTheirFieldAndTheShape) {
    struct Case {
        const char* button;
        const char* field;
        const char* before;
        const char* after;
    };
    // The steps are 5 for friction and rotation, 4 for position and size, 0.5 for mass, 0.1 for
    // density and 0.05 for bounce. Friction has no floor on this path: 1.00 - 5 gives -4.00.
    const Case cases[] = {
        {"Friction+", "FrictionE", "1.00", "6.00"}, {"Friction-", "FrictionE", "1.00", "-4.00"},
        {"GXR+", "GXRE", "358.00", "363.00"},       {"GYR-", "GYRE", "0.00", "-5.00"},
        {"GZP+", "GZPE", "10.00", "14.00"},         {"Mass-", "MassE", "10.00", "9.50"},
        {"Density+", "DensityE", "1.00", "1.10"},   {"Bounce+", "BounceE", "0.00", "0.05"},
        {"Width+", "WidthE", "30.00", "34.00"},     {"Length-", "LengthE", "10.00", "6.00"}};
    // Opening and cancelling around each case keeps one step from feeding the next. The button
    // counts from the text in the field, not from the shape: the new box is not turned, yet GXR+
    // with 358.00 in the field must give 363.00.
    for (const Case& c : cases) {
        Edit(crate);
        C(c.field)->SetText(c.before);
        ClickOn(c.button);
        EXPECT_EQ(Text(c.field), c.after) << c.button;
        ClickOn("Button_Cancel");
    }
    Edit(crate);
    // Field and shape part company here: 358 + 5 leaves 363.00 in the field, while the shape is
    // turned by 363 - 360 = 3 degrees.
    C("GXRE")->SetText("358.00");
    ClickOn("GXR+");
    EXPECT_EQ(Text("GXRE"), "363.00") << "the field keeps what it was stepped to";
    EXPECT_NEAR(VisMath_cl::MatrixToEuler(Geometry().mRotation).x, 3.0f, 1e-3f) << "taken modulo 360";
    ClickOn("Friction+");
    EXPECT_FLOAT_EQ(Geometry().mFriction, 6.0f);
    EXPECT_FLOAT_EQ(crate->GetPhysics().GetBody(0)->mGeoms[0]->mFriction, 1.0f)
        << "the prototype waits for Ok";
    ClickOn("Button_Ok");
    EXPECT_FLOAT_EQ(crate->GetPhysics().GetBody(0)->mGeoms[0]->mFriction, 6.0f);
    // Ok also ends the session, so the window is hidden and the editor holds no prototype any
    // more.
    EXPECT_FALSE(physics->IsVisible());
    EXPECT_EQ(physics->GetPrototype(), nullptr);
}

TEST_F(PhysicsEditorTest, TypedSizesNeverGoBelowFourAndTextThatIsNoNumberReadsZero) {
    struct Case {
        const char* field;
        const char* typed;
        // The values expected in the shape after the typing. A negative rotation means that the
        // angle itself is not compared, just that it is finite; 1e30 has no useful remainder to
        // name.
        float width, height, length, x, rotation;
    };
    // The first three rows end at the smallest size: 2 and -50 are raised to 4, and "abc" reads as
    // 0 and is then raised too. A position has no such floor, so "inf" ends as 0. A rotation of
    // 725 is two full turns and 5 degrees.
    const Case cases[] = {{"WidthE", "2", 4, 20, 10, 0, 0},    {"HeightE", "-50", 30, 4, 10, 0, 0},
                          {"LengthE", "abc", 30, 20, 4, 0, 0}, {"GXPE", "12.5", 30, 20, 10, 12.5f, 0},
                          {"GXPE", "inf", 30, 20, 10, 0, 0},   {"GXRE", "1e30", 30, 20, 10, 0, -1},
                          {"GXRE", "725", 30, 20, 10, 0, 5}};
    for (const Case& c : cases) {
        // The box is renewed for each row, so the columns that should stay at 30, 20 and 10 also
        // prove that typing in one field leaves the other sizes alone.
        GiveBox(*crate, 30, 20, 10);
        Edit(crate);
        Type(c.field, c.typed);
        const EPhysicsGeomDesc& g = Geometry();
        EXPECT_FLOAT_EQ(g.mSize.x, c.width) << c.field << " " << c.typed;
        EXPECT_FLOAT_EQ(g.mSize.y, c.height) << c.field << " " << c.typed;
        EXPECT_FLOAT_EQ(g.mSize.z, c.length) << c.field << " " << c.typed;
        EXPECT_FLOAT_EQ(g.mPosition.x, c.x) << c.field << " " << c.typed;
        const VisVector_cl euler = VisMath_cl::MatrixToEuler(g.mRotation);
        EXPECT_TRUE(std::isfinite(euler.x)) << c.typed;
        if (c.rotation >= 0) EXPECT_NEAR(euler.x, c.rotation, 1e-3f) << c.typed;
        // The limit applies to the shape and is not written back while the user types. Otherwise a
        // 2 meant as the start of 25 would turn into 4 under the cursor.
        EXPECT_EQ(Text(c.field), c.typed) << "the field keeps the typing";
        ClickOn("Button_Cancel");
    }
}

TEST_F(PhysicsEditorTest, ShapeChangesCarryTheSizesOver) {
    Edit(crate);
    EXPECT_EQ(dynamic_cast<XRadioGroup*>(C("TypeGroup"))->GetSelected(), Radio("TypeGroup", "Box"));
    EXPECT_EQ(Text("Label_Width"), "Width :");
    // A sphere has one size, so the width row takes the new label and shows the radius, and the
    // other two rows disappear. The radius is the whole largest extent of the 30 by 20 by 10 box,
    // not half of it.
    ClickAt(Radio("TypeGroup", "Sphere"));
    EXPECT_EQ(Geometry().mClass, PHYS_GEOM_SPHERE);
    EXPECT_FLOAT_EQ(Geometry().mRadius, 30.0f) << "the largest extent";
    EXPECT_EQ(Text("Label_Width"), "Radius :");
    EXPECT_EQ(Text("WidthE"), "30.00");
    EXPECT_FALSE(C("HeightE")->IsVisible());
    EXPECT_FALSE(C("Length+")->IsVisible());
    // A capsule has two sizes: the width row stays the radius and the height row comes back as the
    // length. Both start from the sphere's single 30.
    ClickAt(Radio("TypeGroup", "Capsule"));
    EXPECT_EQ(Geometry().mClass, PHYS_GEOM_CAPSULE);
    EXPECT_FLOAT_EQ(Geometry().mLength, 30.0f) << "the sphere's radius";
    EXPECT_EQ(Text("Label_Height"), "Length :");
    EXPECT_TRUE(C("HeightE")->IsVisible());
    EXPECT_FALSE(C("LengthE")->IsVisible());
    ClickAt(Radio("TypeGroup", "Cylinder"));
    EXPECT_EQ(Geometry().mClass, PHYS_GEOM_CYLINDER);
    EXPECT_FLOAT_EQ(Geometry().mLength, 30.0f);
    // Back to a box, the radius becomes the width and the length becomes mSize.z. The original 20
    // and 10 are not restored: each change starts from the sizes of the shape before it.
    ClickAt(Radio("TypeGroup", "Box"));
    EXPECT_FLOAT_EQ(Geometry().mSize.x, 30.0f);
    EXPECT_FLOAT_EQ(Geometry().mSize.z, 30.0f) << "the length of the cylinder";
    ClickOn("Button_Cancel");
    // A box to a capsule: the largest extent is the length, the larger other one the radius.
    struct Case {
        float w, h, l, length, radius;
    };
    // In the first case 40 is the length, and of 10 and 20 the larger is the radius. The third is
    // the tie: width and height are both 30, so neither stands out, and the remaining 8 is
    // expected as the length with 30 as the radius.
    for (const Case& c : {Case{10, 40, 20, 40, 20}, Case{50, 10, 20, 50, 20}, Case{30, 30, 8, 8, 30}}) {
        GiveBox(*crate, c.w, c.h, c.l);
        Edit(crate);
        ClickAt(Radio("TypeGroup", "Capsule"));
        EXPECT_FLOAT_EQ(Geometry().mLength, c.length) << c.w << " " << c.h << " " << c.l;
        EXPECT_FLOAT_EQ(Geometry().mRadius, c.radius) << c.w << " " << c.h << " " << c.l;
        ClickOn("Button_Cancel");
    }
}

TEST_F(PhysicsEditorTest, ShapesAreAddedClonedAndDeletedButNeverTheLastOfABody) {
    Edit(crate);
    EPhysicsObjectDesc& desc = physics->GetWorkingDescription();
    // The crate has a single shape, so this click must change nothing.
    ClickOn("GeomDel");
    EXPECT_EQ(desc.GetBody(0)->mGeoms.size(), 1u) << "the last shape stays";
    const float mass = desc.GetBody(0)->mTotalMass;
    // A new shape is selected at once, is 50 wide and brings a mass of 10, which is added to the
    // body's total.
    ClickOn("GeomAdd");
    ASSERT_EQ(desc.GetBody(0)->mGeoms.size(), 2u);
    EXPECT_EQ(physics->GetGeometryIndex(), 1);
    EXPECT_FLOAT_EQ(desc.GetBody(0)->mTotalMass, mass + 10.0f);
    EXPECT_FLOAT_EQ(Geometry().mSize.x, 50.0f);
    EXPECT_EQ(Text("WidthE"), "50.00");
    EXPECT_EQ(dynamic_cast<XListBox*>(C("GeomBox"))->GetCount(), 2);
    // The field goes from 2.50 to 3.00 and changes the mass of the shape, but not the body's
    // total. That is why the total after cloning is the old one plus 10 for the added shape plus 3
    // for the copy.
    C("MassE")->SetText("2.50");
    ClickOn("Mass+");
    ClickOn("GeomClone");
    ASSERT_EQ(desc.GetBody(0)->mGeoms.size(), 3u);
    EXPECT_FLOAT_EQ(desc.GetBody(0)->mTotalMass, mass + 10.0f + 3.0f) << "grown by the copy's mass";
    EXPECT_FLOAT_EQ(Geometry().mMass, 3.0f);
    // The copy has index 2 and is selected. With two shapes left that index no longer exists, so
    // the selection returns to 0. The total keeps the 3 of the deleted copy.
    ClickOn("GeomDel");
    EXPECT_EQ(desc.GetBody(0)->mGeoms.size(), 2u);
    EXPECT_EQ(physics->GetGeometryIndex(), 0) << "past the end: the first";
    EXPECT_FLOAT_EQ(desc.GetBody(0)->mTotalMass, mass + 13.0f) << "a deletion leaves the mass";
    ClickOn("Button_Cancel");
    EXPECT_EQ(crate->GetPhysics().GetBody(0)->mGeoms.size(), 1u);
    // Without a body, adding makes one.
    crate->GetPhysics().Reset();
    crate->GetPhysics().mLoaded = true;
    Edit(crate);
    // With no body there is nothing to add a shape to, so the same button first has to create one,
    // and the body list must show it.
    ClickOn("GeomAdd");
    EXPECT_EQ(physics->GetWorkingDescription().GetBodyCount(), 1);
    EXPECT_EQ(dynamic_cast<XListBox*>(C("BodyBox"))->GetItemTextAt(0), std::string("Body 0"));
    ClickOn("Button_Cancel");
}

TEST_F(PhysicsEditorTest, TheReferenceFileReplacesTheBodies) {
    Edit(crate);
    EXPECT_EQ(dynamic_cast<XRadioGroup*>(C("ReferenceFile"))->GetSelected(), Radio("ReferenceFile", "None"));
    // Choosing a file puts its path into the description and drops the bodies held there, so the
    // description has either a reference or shapes of its own. Going from Adult to Child just
    // exchanges the path.
    ClickAt(Radio("ReferenceFile", "Adult"));
    EPhysicsObjectDesc& desc = physics->GetWorkingDescription();
    EXPECT_EQ(desc.mFileRef, BLString("mod:Prototypes/Persons/PersonPhysics.q4p"));
    EXPECT_EQ(desc.GetBodyCount(), 0);
    ClickAt(Radio("ReferenceFile", "Child"));
    EXPECT_EQ(desc.mFileRef, BLString("mod:Prototypes/Persons/PersonChildPhysics.q4p"));
    // Choosing None does not bring the crate's 30 by 20 by 10 box back. It clears the path and
    // starts over with one body holding one cube of 100.
    ClickAt(Radio("ReferenceFile", "None"));
    EXPECT_EQ(desc.mFileRef, BLString(""));
    ASSERT_EQ(desc.GetBodyCount(), 1);
    ASSERT_EQ(desc.GetBody(0)->mGeoms.size(), 1u);
    const VisVector_cl size = desc.GetBody(0)->mGeoms[0]->mSize;
    EXPECT_FLOAT_EQ(size.x, 100.0f);
    EXPECT_FLOAT_EQ(size.y, 100.0f);
    EXPECT_FLOAT_EQ(size.z, 100.0f);
    ClickOn("Button_Ok");
    EXPECT_EQ(crate->GetPhysics().GetBodyCount(), 1);
}

TEST_F(PhysicsEditorTest, TheWindowComesOverTheWindowsOpenBeforeIt) {
    // Any other window would do. It is made visible before the editor opens, so the editor has to
    // come to the front by itself.
    XDialog* before = editor->GetChildActivator()->GetHolder()->GetDialog();
    before->SetVisible(true);
    Edit(crate);
    EXPECT_EQ(g_pXDesktop->GetTopWindow(), physics->GetHolder()->GetDialog());
    ClickOn("Button_Cancel");
    before->SetVisible(false);
}

TEST_F(PhysicsEditorTest, ClicksWithoutAPrototypeAskForOneInAMessageBox) {
    // Shown without Open, so the editor holds no prototype. The click must bring up the message
    // and must not create a body, as the same button does for a prototype that has none.
    physics->Show(true);
    g_pXDesktop->Draw();
    ClickOn("GeomAdd");
    XDialog* box = g_pXMessageBox->GetDialogHolder()->GetDialog();
    ASSERT_TRUE(box->IsVisible());
    EXPECT_STREQ(box->GetText().GetText(), "Physics Editor");
    EXPECT_STREQ(g_pXMessageBox->GetMessage()->GetText().GetText(), "Nomodel to edit");
    EXPECT_EQ(physics->GetWorkingDescription().GetBodyCount(), 0);
    // The message box is a global object, so it is hidden again along with the editor window.
    box->SetVisible(false);
    physics->Show(false);
}

TEST_F(PhysicsEditorTest, KeyUpOfEscapeInAFieldIsTypingAndElsewhereCancels) {
    Edit(crate);
    // The second argument is the control that sent the key. From a text field the editor returns
    // false and stays open, leaving the key to the field; from a button the same key cancels.
    const XEvent inField = XEvent::Ints(XN_KEYUP, C("MassE"), EPhysicsEditor::kKeyCancel, 0);
    EXPECT_FALSE(physics->OnEvent(&inField));
    EXPECT_TRUE(physics->IsVisible());
    EXPECT_EQ(physics->GetPrototype(), crate);
    // Friction is raised to 6 before the window closes, so the prototype's value tells the two
    // ways out apart: 1 after a cancel, 6 after an Ok.
    C("FrictionE")->SetText("1.00");
    ClickOn("Friction+");
    const XEvent onButton = XEvent::Ints(XN_KEYUP, C("Friction+"), EPhysicsEditor::kKeyCancel, 0);
    EXPECT_TRUE(physics->OnEvent(&onButton));
    EXPECT_FALSE(physics->IsVisible());
    EXPECT_FLOAT_EQ(crate->GetPhysics().GetBody(0)->mGeoms[0]->mFriction, 1.0f) << "cancelled";
    Edit(crate);
    C("FrictionE")->SetText("1.00");
    ClickOn("Friction+");
    const XEvent enter = XEvent::Ints(XN_KEYUP, C("GeomBox"), EPhysicsEditor::kKeyOk, 0);
    EXPECT_TRUE(physics->OnEvent(&enter));
    EXPECT_FLOAT_EQ(crate->GetPhysics().GetBody(0)->mGeoms[0]->mFriction, 6.0f) << "Ok";
    // Arrow keys from a control reach the view's camera.
    Edit(crate);
    // The camera reacts to the key going down, whereas cancel and Ok react to its release. The
    // mask must be exactly 1, the bit of the left key and no other.
    const XEvent arrow = XEvent::Ints(XN_KEYDOWN, C("GeomBox"), EPreviewView::kKeyLeft, 0);
    EXPECT_TRUE(physics->OnEvent(&arrow));
    EXPECT_EQ(physics->GetView()->mArrowKeys, 1u);
    ClickOn("Button_Cancel");
}

TEST_F(PhysicsEditorTest, AHousePartEditedAndTheHouseChosenAgainLosesThePartsEdits) {
    auto* shop = dynamic_cast<EPrototypeHouse*>(Prototype(u"mod:Prototypes/OpenHouses/Town/shop_floor.q4p"));
    ASSERT_NE(shop, nullptr);
    GiveBox(*shop, 200, 200, 100);
    EPrototype* bench = Prototype(u"mod:Prototypes/Objects/Misc/bench.q4p");
    GiveBox(*bench, 40, 10, 10);
    // The house now has one child and a ceiling, so the list gets three rows: the house itself,
    // the bench and the hall.
    EPrototypeChild* part = shop->AddChild(bench);
    part->SetPosition(VisVector_cl(100, 0, 0));
    shop->SetCeiling(Prototype(u"mod:Prototypes/Houses/Town/hall.q4p"));
    Edit(shop);
    auto* list = dynamic_cast<XListBox*>(C("PhysicsObjectSelectionList"));
    ASSERT_EQ(list->GetCount(), 3);
    EXPECT_STREQ(list->GetItemTextAt(0), "shop");
    EXPECT_STREQ(list->GetItemTextAt(1), "bench");
    EXPECT_STREQ(list->GetItemTextAt(2), "hall");
    EXPECT_TRUE(C("HideCeiling")->IsVisible());
    // Selects a row and hands the editor the notice with that row's id, as a user's click on the
    // list would.
    auto choose = [&](int index) {
        list->SelectAt(index, 0);
        const XEvent e = XEvent::Ints(XN_CHANGED, list, list->GetIdAt(index), 0);
        physics->OnEvent(&e);
    };
    // The editor switches to the bench's own description and remembers the child record it came
    // from. The list still belongs to the house, so the user can go back or on to another part.
    choose(1);
    EXPECT_EQ(physics->GetPrototype(), bench);
    EXPECT_EQ(physics->GetHouseChild(), part);
    EXPECT_EQ(physics->GetListedHouse(), shop);
    EXPECT_EQ(list->GetCount(), 3) << "the list stays";
    C("FrictionE")->SetText("1.00");
    ClickOn("Friction+");
    EXPECT_FLOAT_EQ(Geometry().mFriction, 6.0f);
    // Leaving a part works like Cancel for that part: the friction of 6 existed in the working
    // copy alone and is replaced by the house's description. Ok has to come before choosing
    // another row if the edit is to be kept.
    choose(0);
    EXPECT_EQ(physics->GetPrototype(), shop);
    EXPECT_EQ(physics->GetHouseChild(), nullptr);
    EXPECT_FLOAT_EQ(Geometry().mSize.x, 200.0f) << "the house's own description";
    EXPECT_FLOAT_EQ(bench->GetPhysics().GetBody(0)->mGeoms[0]->mFriction, 1.0f)
        << "the part's edits are gone";
    // Opening the bench a second time reads the prototype again and finds the untouched 1.
    choose(1);
    EXPECT_FLOAT_EQ(Geometry().mFriction, 1.0f);
    ClickOn("Button_Cancel");
    EXPECT_EQ(list->GetCount(), 0);
    EXPECT_EQ(physics->GetListedHouse(), nullptr);
}

TEST_F(PhysicsEditorTest, OkWritesTheCopyWhoseFormReadsBackTheSame) {
    Edit(crate);
    ClickOn("GeomAdd");
    ClickAt(Radio("TypeGroup", "Capsule"));
    // One click on each box. The collision flag for (0, 1) ends up off, and the static flag is
    // compared with the opposite of a new description's value, so the check holds whichever
    // default that is.
    ClickOn("RouterCollision");
    ClickOn("CheckboxStatic");
    Type("GZRE", "45");
    ClickOn("Button_Ok");
    const EPhysicsObjectDesc& saved = crate->GetPhysics();
    ASSERT_EQ(saved.GetBody(0)->mGeoms.size(), 2u);
    EXPECT_EQ(saved.GetBody(0)->mGeoms[1]->mClass, PHYS_GEOM_CAPSULE);
    EXPECT_FALSE(saved.GetRouterCollision(0, 1));
    EXPECT_EQ(saved.mStatic, !EPhysicsObjectDesc().mStatic);
    const std::vector<unsigned char> first = Written(saved);
    // An empty form would also read back the same, so the comparison at the end would prove
    // nothing without this one.
    EXPECT_NE(first, Written(EPhysicsObjectDesc())) << "the form carries the shapes";
    // The round trip goes from bytes to a document, to a new description and to bytes again. Equal
    // bytes at both ends mean that reading loses nothing of what writing puts out.
    BLBinXmlDocument document;
    ASSERT_TRUE(document.Parse(first.data(), first.size()));
    EPhysicsObjectDesc back;
    back.ReadBinary(document.RootElement());
    ASSERT_EQ(back.GetBody(0)->mGeoms.size(), 2u);
    EXPECT_EQ(back.GetBody(0)->mGeoms[1]->mClass, PHYS_GEOM_CAPSULE);
    EXPECT_EQ(Written(back), first);
}

TEST_F(PhysicsEditorTest, ALargeDescriptionOpensAndItsLastShapeIsEdited) {
    EPhysicsObjectDesc& desc = crate->GetPhysics();
    desc.Reset();
    desc.mLoaded = true;
    // 64 bodies of 64 shapes make 4096 in all. The width is the shape's index plus 4, so within a
    // body no two are alike and a wrong index shows up as a wrong number: shape 63 is 67 wide.
    for (int b = 0; b < 64; ++b) {
        EPhysicsBodyDesc* body = desc.AddBody();
        for (int g = 0; g < 64; ++g) {
            auto geom = std::make_unique<EPhysicsGeomDesc>();
            geom->mSize = VisVector_cl(float(g + 4), 8, 8, 1);
            body->AddGeom(std::move(geom));
        }
    }
    Edit(crate);
    auto* bodies = dynamic_cast<XListBox*>(C("BodyBox"));
    auto* geoms = dynamic_cast<XListBox*>(C("GeomBox"));
    ASSERT_EQ(bodies->GetCount(), 64);
    ASSERT_EQ(geoms->GetCount(), 64);
    // Both lists stand on their last row before the single notice from the shape list is sent, and
    // the editor must end up at index 63 in both.
    bodies->SelectAt(63, 0);
    geoms->SelectAt(63, 0);
    const XEvent pick = XEvent::Ints(XN_CHANGED, geoms, geoms->GetIdAt(63), 0);
    physics->OnEvent(&pick);
    physics->UpdatePreview();
    EXPECT_EQ(physics->GetBodyIndex(), 63);
    EXPECT_EQ(physics->GetGeometryIndex(), 63);
    EXPECT_EQ(Text("WidthE"), "67.00");
    ClickOn("Width+");
    // The prototype keeps 67, while the working copy has 67 + 4 = 71.
    EXPECT_FLOAT_EQ(desc.GetBody(63)->mGeoms[63]->mSize.x, 67.0f);
    EXPECT_FLOAT_EQ(physics->GetWorkingDescription().GetBody(63)->mGeoms[63]->mSize.x, 71.0f);
    ClickOn("Button_Cancel");
}

TEST_F(PhysicsEditorTest, ALeftDragInTheViewMovesTheShapeAndWithSpaceStretchesIt) {
    Edit(crate);
    physics->UpdatePreview();
    const XRect r = physics->GetView()->GetRect();
    const int x = int(r.x + r.width / 2), y = int(r.y + r.height / 2);
    struct Case {
        int key; // held during the drag, 0 none
        bool moves, sizesX, sizesZ;
    };
    // Without a key the drag changes the position and no size. With key 94 held just mSize.z may
    // change, with key 64 just mSize.x, and in both cases the shape stays where it is.
    const Case cases[] = {{0, true, false, false}, {94, false, false, true}, {64, false, true, false}};
    for (const Case& c : cases) {
        GiveBox(*crate, 30, 20, 10);
        Edit(crate);
        physics->UpdatePreview();
        // The key has to be down before the mouse button is pressed and is let go after the
        // release, so the whole drag sees it and the next case starts without it.
        if (c.key) input.keysDown.insert(c.key);
        Frame(x, y);
        Press(x, y);
        Frame(x + 40, y + 30);
        Release(x + 40, y + 30);
        input.keysDown.clear();
        const EPhysicsGeomDesc& g = Geometry();
        // Which axes a drag changes depends on the camera, so movement along any of the three
        // counts.
        const bool moved = g.mPosition.x != 0.0f || g.mPosition.y != 0.0f || g.mPosition.z != 0.0f;
        EXPECT_EQ(moved, c.moves) << c.key;
        EXPECT_EQ(g.mSize.x != 30.0f, c.sizesX) << c.key;
        EXPECT_EQ(g.mSize.z != 10.0f, c.sizesZ) << c.key;
        EXPECT_FLOAT_EQ(g.mSize.y, 20.0f) << c.key;
        ClickOn("Button_Cancel");
    }
    // The right button turns the shape about the vertical axis.
    GiveBox(*crate, 30, 20, 10);
    Edit(crate);
    physics->UpdatePreview();
    // The drag starts 60 to the right of the view's centre and ends 60 below it, a quarter of a
    // circle around it. The angle reached is left open; it must not be zero about z, and neither
    // the x angle, the width nor the x position may change.
    Frame(x + 60, y);
    Press(x + 60, y, 1);
    Frame(x, y + 60);
    Release(x, y + 60, 1);
    const VisVector_cl euler = VisMath_cl::MatrixToEuler(Geometry().mRotation);
    EXPECT_NE(euler.z, 0.0f) << "turned about z";
    EXPECT_FLOAT_EQ(euler.x, 0.0f);
    EXPECT_FLOAT_EQ(Geometry().mSize.x, 30.0f);
    EXPECT_FLOAT_EQ(Geometry().mPosition.x, 0.0f);
    ClickOn("Button_Cancel");
}

TEST_F(PhysicsEditorTest, ResetReadsTheDescriptionFromThePrototypeAgain) {
    Edit(crate);
    ClickOn("GeomAdd");
    C("FrictionE")->SetText("1.00");
    ClickOn("Friction+");
    ASSERT_EQ(physics->GetWorkingDescription().GetBody(0)->mGeoms.size(), 2u);
    // Two edits are pending, a second shape and a friction of 6, and both must go. Unlike Cancel,
    // Reset leaves the window open on the same prototype.
    ClickOn("Button_Reset");
    EXPECT_TRUE(physics->IsVisible());
    EXPECT_EQ(physics->GetPrototype(), crate);
    EXPECT_EQ(physics->GetWorkingDescription().GetBody(0)->mGeoms.size(), 1u);
    EXPECT_FLOAT_EQ(Geometry().mFriction, 1.0f);
    EXPECT_EQ(Text("FrictionE"), "1.00");
    // Reading the prototype again must not add it to the drawn ones a second time, hence the
    // comparison with a list of exactly one.
    EXPECT_EQ(physics->GetDrawnPrototypes(), (std::vector<EPrototype*>{crate})) << "drawn anew, once";
    ClickOn("Button_Cancel");
    EXPECT_TRUE(physics->GetDrawnPrototypes().empty());
}

TEST_F(PhysicsEditorTest, ThePreviewShowsTheChosenBurnStateAndHidesChildrenOnRequest) {
    // The child is added before the crate is opened, so the preview builds an entity for it too.
    EPrototypeChild* lid = crate->AddChild(Prototype(u"mod:Prototypes/Objects/Misc/bench.q4p"));
    Edit(crate);
    EPreviewModel& model = physics->GetModel();
    ASSERT_NE(model.FindChildEntity(lid), nullptr);
    EXPECT_EQ(model.FindChildEntity(lid)->mEnabled, 1);
    struct Case {
        const char* shown;
        int mode;
    };
    auto* show = dynamic_cast<XDropList*>(C("ShowModel"));
    // Normal comes last, so it has to undo mode 4 and is not just the state found on opening.
    for (const Case& c : {Case{"Halfburned", 2}, Case{"Fullburned", 4}, Case{"Normal", 1}}) {
        show->Select(show->FindItem(c.shown));
        const XEvent e = XEvent::Ints(XN_CHANGED, show, show->GetSelected(), 0);
        physics->OnEvent(&e);
        EXPECT_EQ(model.GetDisplayMode(), c.mode) << c.shown;
    }
    ClickOn("HideChildren");
    EXPECT_EQ(model.FindChildEntity(lid)->mEnabled, 0);
    ClickOn("HideChildren");
    EXPECT_EQ(model.FindChildEntity(lid)->mEnabled, 1);
    // The choice is changed without a notice to the editor, so what counts afterwards is that Ok
    // itself sets the list back for the next prototype.
    show->Select(show->FindItem("Fullburned"));
    ClickOn("Button_Ok");
    EXPECT_STREQ(show->GetItemText(show->GetSelected()), "Normal") << "Ok puts the choice back";
}

} // namespace
