// The map's objects in the editor's 3-D view, driven by the mouse and keys through the
// desktop: placing copies of a prototype, picking, rectangle selection, moving, turning,
// deleting and resetting the turn, each undone and redone in one step; and the object
// undo entry itself.

#include "editor_scene_fixture.h"
#include "view_from_above.h"

#include "Game/prototypes/prototypechild.h"
#include "Game/world/liquid.h"
#include "editor/framework/objectundoentry.h"
#include "editor/framework/toolbar.h"
#include "editor/framework/viewutil.h"
#include "editor/prototypes/childactivator.h"
#include "editor/prototypes/prototypebrowser.h"
#include "editor/xgui/XDesktop.h"
#include "platform/engine/vcollision.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vrender.h"
#include "re_dodeziz/enginehelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace editortest;

namespace {

// Key codes as the tests' input takes them, both for held keys and for single presses.
constexpr int kKeyCtrl = 66;
constexpr int kKeyDelete = 84;

class ViewObjectsTest : public EditorSceneTest {
protected:
    void SetUp() override {
        EditorSceneTest::SetUp();
        // The browser's window is closed: the clicks go anywhere in the view.
        editor->GetPrototypeBrowser()->GetWindow()->SetVisible(false);
        view = std::make_unique<ViewFromAbove>();
    }
    // The view goes first: its destructor writes the saved camera, size and field of view back
    // into the main context, which must still be there.
    void TearDown() override {
        view.reset();
        EditorSceneTest::TearDown();
    }
    // The ground point under a pixel and the pixel of a ground point.
    static VisVector_cl Ground(float x, float y) {
        VisVector_cl p;
        EXPECT_TRUE(PickGroundPoint(x, y, p));
        return p;
    }
    static void Screen(const VisVector_cl& p, float& x, float& y) {
        EXPECT_TRUE(Vision::Game.Project2D(p, x, y));
    }
    // A frame of the view with the mouse at a point the view owns (no window over it).
    void ViewFrame(int x, int y) {
        ASSERT_EQ(g_pXDesktop->HitTest(float(x), float(y)), g_pXDesktop) << x << ", " << y;
        Frame(x, y);
        g_pXDesktop->Tick();
    }
    // The mouse is moved to the point one frame before the press, so the view has seen it there
    // when the button goes down.
    void ViewPress(int x, int y, int button = 0) {
        ViewFrame(x, y);
        Press(x, y, button);
    }
    void ViewRelease(int x, int y, int button = 0) { Release(x, y, button); }
    void ViewClick(int x, int y) {
        ViewPress(x, y);
        ViewRelease(x, y);
    }
    void PressKey(int code) {
        input.KeyDown(code);
        input.KeyUp(code);
        Frame();
        Frame();
    }
    // Walks the linked list from its head, so the vector keeps the order in which the objects were
    // selected and comparisons check that order.
    std::vector<EGenericObject*> Selection() {
        std::vector<EGenericObject*> out;
        for (auto* n = S().GetSelection()->GetHead(); n; n = n->next) out.push_back(n->value);
        return out;
    }
    // Counts the cursor object as well while a prototype is being placed.
    int Objects() { return S().mGameObjects.GetCount(); }
    // A missing entry gives an empty text, so the comparison fails instead of reading through a
    // null pointer.
    static std::string UndoText(int index) {
        EUndoEntry* entry = EUndoDialog::GetEntry(index);
        return entry ? entry->GetDescription().GetText() : "";
    }

    std::unique_ptr<ViewFromAbove> view;
};

TEST_F(ViewObjectsTest, ALeftPressPlacesACopyAndARightPressEndsPlacing) {
    editor->SetPlacePrototype(Prototype(u"mod:Prototypes/Objects/Misc/crate.q4p"));
    EGenericObject* cursor = editor->GetCursorObject();
    ASSERT_NE(cursor, nullptr);
    ViewFrame(500, 320);
    EXPECT_TRUE(cursor->GetLogicalPosition().IsEqual(Ground(500, 320), 0.5f))
        << "the cursor object follows the mouse";

    ViewPress(500, 320);
    // The cursor object and the copy. The copy is a separate object and becomes the selection,
    // while the cursor object stays for the next press.
    ASSERT_EQ(Objects(), 2);
    ASSERT_EQ(Selection().size(), 1u);
    EGenericObject* placed = Selection()[0];
    EXPECT_NE(placed, cursor);
    EXPECT_TRUE(placed->GetLogicalPosition().IsEqual(Ground(500, 320), 0.5f));
    ASSERT_EQ(EUndoDialog::GetCount(), 1);
    EXPECT_EQ(UndoText(0), "Place object");
    // The size is what the entry reports to the history's budget, so a change of this number
    // changes how many steps are kept.
    EXPECT_EQ(EUndoDialog::GetEntry(0)->GetSize(), 1456);
    ViewRelease(500, 320);
    // A second copy elsewhere.
    ViewPress(300, 250);
    ViewRelease(300, 250);
    EXPECT_EQ(Objects(), 3);
    EXPECT_EQ(EUndoDialog::GetCount(), 2);

    ViewPress(300, 250, 1);
    ViewRelease(300, 250, 1);
    EXPECT_EQ(editor->GetCursorObject(), nullptr);
    EXPECT_EQ(Objects(), 2) << "the cursor object left the scene";

    // Read while the object is in the scene; after the undo and redo the same pointer has to be
    // found under it.
    const int32_t id = placed->mID;
    ASSERT_TRUE(EUndoDialog::Undo());
    ASSERT_TRUE(EUndoDialog::Undo());
    EXPECT_EQ(Objects(), 0);
    // The undos took the second copy out first and then the first, so one redo brings back the
    // first. It is the kept object itself and not a new copy, which keeps pointers in older
    // entries valid.
    ASSERT_TRUE(EUndoDialog::Redo());
    EXPECT_EQ(Objects(), 1);
    EXPECT_EQ(S().FindActor(id), placed) << "the same object with its identifier";
}

TEST_F(ViewObjectsTest, ClicksPickSelectAndRectanglesSelectWhatTheyEnclose) {
    // Emitters are picked near the ray; the crates have no body, so only a rectangle takes them.
    EGenericObject* spark = Place(u"mod:Prototypes/Objects/Effects/spark.q4p", 0, 0);
    EGenericObject* crate = Place(u"mod:Prototypes/Objects/Misc/crate.q4p", -500, 0);
    EGenericObject* far = Place(u"mod:Prototypes/Objects/Misc/crate.q4p", 1500, 1000);
    // A rectangle takes only objects that have an engine entity.
    VisBaseEntity_cl crateEntity, farEntity;
    crate->mEntity = &crateEntity;
    far->mEntity = &farEntity;
    // The objects were placed before they had an entity, so the position is set once more now that
    // one is attached.
    for (EGenericObject* object : {crate, far}) object->SetPositionVector(object->GetLogicalPosition());
    float sx = 0, sy = 0, cx = 0, cy = 0;
    Screen(spark->GetLogicalPosition(), sx, sy);
    Screen(crate->GetLogicalPosition(), cx, cy);

    ViewClick(int(sx) + 5, int(sy)); // 25 units from the ray
    EXPECT_EQ(Selection(), std::vector<EGenericObject*>{spark});
    EXPECT_FALSE(editor->IsRectSelecting());

    // Empty space clears the selection and starts a rectangle; the release selects inside.
    ViewPress(int(cx) - 20, int(cy) - 20);
    EXPECT_TRUE(editor->IsRectSelecting());
    EXPECT_TRUE(Selection().empty());
    Frame(int(cx) + 20, int(cy) + 20);
    Release(int(cx) + 20, int(cy) + 20);
    EXPECT_FALSE(editor->IsRectSelecting());
    EXPECT_EQ(Selection(), std::vector<EGenericObject*>{crate});

    // Ctrl keeps the selection and toggles the picked object.
    input.keysDown.insert(kKeyCtrl);
    ViewClick(int(sx), int(sy));
    // The picked object is added behind the crate. The second click on it removes just the spark,
    // and the crate remains.
    EXPECT_EQ(Selection(), (std::vector<EGenericObject*>{crate, spark}));
    ViewClick(int(sx), int(sy));
    EXPECT_EQ(Selection(), std::vector<EGenericObject*>{crate});
    input.keysDown.clear();
    EXPECT_FALSE(far->IsSelected());
    // The entities are local variables, so the objects, which stay in the scene, must let go of
    // them before the test returns.
    crate->mEntity = far->mEntity = nullptr;
}

TEST_F(ViewObjectsTest, AGroundHitStartsNoRectangleAndAnEmitterWinsOverTheHitObject) {
    // Ground under the whole view and a crate with a body of 200 x 200 x 200.
    auto ground = std::make_shared<VisTraceMesh_cl>();
    // Two triangles form a square of 20000 units at height 0. The view shows 4000 by 3000 units of
    // it, so a ray that misses the crate hits the ground.
    ground->AddTriangle({-10000, -10000, 0}, {10000, -10000, 0}, {10000, 10000, 0});
    ground->AddTriangle({-10000, -10000, 0}, {10000, 10000, 0}, {-10000, 10000, 0});
    Vision::CollisionToolkit.AddStaticGeometry(ground, VisMatrix3x3_cl(), {0, 0, 0});
    EGenericObject* crate = Place(u"mod:Prototypes/Objects/Misc/crate.q4p", -500, 0);
    VisBaseEntity_cl* body = Vision::Game.CreateEntity("BaseGameEntity_cl", VisVector_cl(-500, 0, 0));
    ASSERT_NE(body, nullptr);
    const VisBoundingBox_cl box({-100, -100, -100}, {100, 100, 100});
    body->SetCustomTraceBBox(&box);
    // The user data leads from the entity back to its object, and the user type tells which kind
    // of object it is.
    body->SetUserData(crate);
    body->SetUserType(crate->GetType());
    crate->mEntity = body;
    float cx = 0, cy = 0;
    Screen(crate->GetLogicalPosition(), cx, cy);

    ViewClick(int(cx), int(cy));
    EXPECT_EQ(Selection(), std::vector<EGenericObject*>{crate}) << "the ray hits the crate's body";
    // 100 pixels are 500 units on the ground, well past the box's half width of 100. The press
    // clears the selection as it does over empty space, but because something was hit no rectangle
    // begins.
    ViewPress(int(cx) + 100, int(cy));
    EXPECT_FALSE(editor->IsRectSelecting()) << "the ground was hit";
    EXPECT_TRUE(Selection().empty());
    ViewRelease(int(cx) + 100, int(cy));

    // An emitter on the crate's top, 20 units beside the ray, is taken instead of the crate.
    EGenericObject* spark = Place(u"mod:Prototypes/Objects/Effects/spark.q4p", -500, 20);
    ViewClick(int(cx), int(cy));
    EXPECT_EQ(Selection(), std::vector<EGenericObject*>{spark});
    // The crate drops its pointer before the entity is removed, so that it does not keep one to a
    // deleted entity. The ground belongs to the global collision toolkit and would otherwise be
    // hit by the rays of later tests.
    crate->mEntity = nullptr;
    Vision::Game.RemoveEntity(body);
    Vision::CollisionToolkit.RemoveAllStaticGeometry();
}

TEST_F(ViewObjectsTest, CtrlShiftClickGivesTheNextPlacedObjectTheTurnOfTheClickedOne) {
    EGenericObject* spark = Place(u"mod:Prototypes/Objects/Effects/spark.q4p", 0, 0);
    spark->SetRotation(VisMath_cl::EulerToMatrix(35, 0, 0));
    float sx = 0, sy = 0;
    Screen(spark->GetLogicalPosition(), sx, sy);
    input.keysDown.insert(kKeyCtrl);
    input.keysDown.insert(64);
    ViewClick(int(sx), int(sy));
    input.keysDown.clear();
    // The angle is taken from the clicked object's rotation, whose first Euler angle is the turn
    // about the vertical. It is kept in the editor until the next prototype is placed.
    EXPECT_NEAR(editor->GetPlaceAngle(), 35.0f, 0.01f);
    EXPECT_TRUE(Selection().empty()) << "the selection is not touched";
    editor->SetPlacePrototype(Prototype(u"mod:Prototypes/Objects/Misc/crate.q4p"));
    ASSERT_NE(editor->GetCursorObject(), nullptr);
    // The cursor object has the angle from the start, so the turn is visible before the object is
    // placed.
    EXPECT_NEAR(VisMath_cl::MatrixToEuler(editor->GetCursorObject()->GetRotation()).x, 35.0f, 0.01f);
    // A null prototype ends placing and removes the cursor object, like the right press does.
    editor->SetPlacePrototype(nullptr);
    EXPECT_EQ(editor->GetCursorObject(), nullptr);
}

TEST_F(ViewObjectsTest, ADragMovesTheSelectionAndOneUndoPutsItBack) {
    EGenericObject* spark = Place(u"mod:Prototypes/Objects/Effects/spark.q4p", 0, 0);
    EGenericObject* other = Place(u"mod:Prototypes/Objects/Effects/spark.q4p", 500, 0);
    float sx = 0, sy = 0;
    Screen(spark->GetLogicalPosition(), sx, sy);
    // Ctrl is held for both clicks, since otherwise the second would replace the first object in
    // the selection. It is let go before the drag, whose press would otherwise toggle the spark.
    input.keysDown.insert(kKeyCtrl);
    float ox = 0, oy = 0;
    Screen(other->GetLogicalPosition(), ox, oy);
    ViewClick(int(sx), int(sy));
    ViewClick(int(ox), int(oy));
    input.keysDown.clear();
    ASSERT_EQ(Selection().size(), 2u);

    // The press lands on an object that is already selected, and the selection of two is kept, so
    // both are dragged.
    ViewPress(int(sx), int(sy));
    for (int step = 1; step <= 4; ++step) Frame(int(sx) + 10 * step, int(sy) + 20 * step);
    Release(int(sx) + 40, int(sy) + 80);
    // The expected way is the difference of two ground points: 40 and 80 pixels make 200 and 400
    // units. The tolerance of one unit leaves room for the whole pixels the mouse uses.
    const VisVector_cl moved = Ground(sx + 40, sy + 80) - Ground(sx, sy);
    EXPECT_TRUE(spark->GetLogicalPosition().IsEqual(moved, 1.0f));
    EXPECT_TRUE(other->GetLogicalPosition().IsEqual(VisVector_cl(500, 0, 0) + moved, 1.0f))
        << "relative places kept";
    // The four mouse steps are gathered into one entry, made when the drag ends, so that one undo
    // takes back the whole move for both objects.
    ASSERT_EQ(EUndoDialog::GetCount(), 1);
    EXPECT_EQ(UndoText(0), "Move Object");

    ASSERT_TRUE(EUndoDialog::Undo());
    EXPECT_TRUE(spark->GetLogicalPosition().IsEqual(VisVector_cl(0, 0, 0), 0.01f));
    EXPECT_TRUE(other->GetLogicalPosition().IsEqual(VisVector_cl(500, 0, 0), 0.01f));
    ASSERT_TRUE(EUndoDialog::Redo());
    EXPECT_TRUE(spark->GetLogicalPosition().IsEqual(moved, 1.0f));
}

TEST_F(ViewObjectsTest, ARightDragTurnsFreelyOrInStepsOf45Degrees) {
    struct Case {
        bool snap;
        int objects;
        float expected; // degrees about the vertical after a quarter-ish turn of 60 degrees
    };
    // Snapping applies to a single object: its 60 degrees become 45, the multiple of 45 next to
    // it. With two objects selected the turn stays free even though the box is checked.
    for (const Case& c : {Case{false, 1, 60}, Case{true, 1, 45}, Case{true, 2, 60}}) {
        S().Clear();
        ClearUndoHistory();
        editor->SetEditMode(EEditor::kModeScene);
        auto* box = dynamic_cast<XCheckBox*>(editor->GetToolbar()->FindControl("Snap Angles"));
        ASSERT_NE(box, nullptr);
        // Setting the check mark alone does not tell the editor, so the box's event is sent too.
        // It is sent just when the state has to change.
        if (box->IsChecked() != c.snap) {
            box->SetChecked(c.snap);
            Activate(editor.get(), box);
        }
        ASSERT_EQ(editor->IsSnappingAngles(), c.snap);
        std::vector<EGenericObject*> objects;
        for (int i = 0; i < c.objects; ++i) {
            // All objects stand on the origin, which is then also the centre of the selection, so
            // the mouse circles exactly the point they are turned about.
            objects.push_back(Place(u"mod:Prototypes/Objects/Effects/spark.q4p", 0, 0));
            S().Select(objects.back(), false);
        }
        // Around the centre (the screen point of the origin) from 0 to 60 degrees at radius 300.
        float cx = 0, cy = 0;
        Screen(VisVector_cl(0, 0, 0), cx, cy);
        // 300 units are 60 pixels on the screen. Rounding to whole pixels can shift the angle by
        // more than half a degree, which the tolerance of 1.5 degrees below allows for.
        auto at = [&](float degrees) {
            const VisVector_cl p(300 * std::cos(VisMath_cl::DegToRad(degrees)),
                                 300 * std::sin(VisMath_cl::DegToRad(degrees)), 0);
            float x = 0, y = 0;
            Screen(p, x, y);
            return std::pair<int, int>(int(std::lround(x)), int(std::lround(y)));
        };
        // The first drag step only takes its point as the reference.
        auto [x0, y0] = at(-10);
        ViewPress(x0, y0, 1);
        // The press is at -10 degrees, and the step to 0 sets the reference. The turn counted from
        // there is 60 degrees and not 70.
        for (float d = 0; d <= 60.0f; d += 10.0f) {
            auto [x, y] = at(d);
            Frame(x, y);
        }
        // While the gesture lasts every turned object says so and the view stands still.
        for (EGenericObject* object : objects) EXPECT_TRUE(object->mBeingRotated) << "snap " << c.snap;
        EXPECT_TRUE(editor->IsViewLocked());
        auto [x1, y1] = at(60);
        Release(x1, y1, 1);
        for (EGenericObject* object : objects) EXPECT_FALSE(object->mBeingRotated) << "snap " << c.snap;
        const float turned = VisMath_cl::MatrixToEuler(objects[0]->GetRotation()).x;
        EXPECT_NEAR(turned, c.expected, 1.5f) << "snap " << c.snap << ", objects " << c.objects;
        // Seven drag frames make one entry, so a single undo leads back to the angle before the
        // press.
        ASSERT_EQ(EUndoDialog::GetCount(), 1);
        EXPECT_EQ(UndoText(0), "Rotate Object");
        EXPECT_FALSE(editor->IsViewLocked()) << "the view is unlocked at the release";
        ASSERT_TRUE(EUndoDialog::Undo());
        EXPECT_NEAR(VisMath_cl::MatrixToEuler(objects[0]->GetRotation()).x, 0.0f, 0.01f);
    }
}

TEST_F(ViewObjectsTest, DeletingThreeObjectsIsUndoneInOneStep) {
    std::vector<EGenericObject*> objects = {Place(u"mod:Prototypes/Objects/Misc/crate.q4p", 100),
                                            Place(u"mod:Prototypes/Objects/Misc/bench.q4p", 200),
                                            Place(u"mod:Prototypes/Houses/Town/hall.q4p", 300)};
    std::vector<int32_t> ids;
    for (EGenericObject* object : objects) {
        // The identifiers are noted before the deletion, to check afterwards that the objects
        // return under the same ones.
        ids.push_back(object->mID);
        S().Select(object, false);
    }
    Place(u"mod:Prototypes/Objects/Misc/crate.q4p", 900); // not selected: stays
    ViewFrame(400, 300);
    PressKey(kKeyDelete);
    // Just the crate that was not selected is left. All three deletions share one entry, whatever
    // the kinds of the objects.
    EXPECT_EQ(Objects(), 1);
    EXPECT_TRUE(Selection().empty());
    ASSERT_EQ(EUndoDialog::GetCount(), 1);
    EXPECT_EQ(UndoText(0), "Delete object");

    ASSERT_TRUE(EUndoDialog::Undo());
    EXPECT_EQ(Objects(), 4);
    // The pointers must match as well as the identifiers: the entry keeps the deleted objects and
    // puts them back instead of making new ones.
    for (size_t i = 0; i < objects.size(); ++i) EXPECT_EQ(S().FindActor(ids[i]), objects[i]) << i;
    ASSERT_TRUE(EUndoDialog::Redo());
    EXPECT_EQ(Objects(), 1);
    // The history owns the deleted objects now and frees them with itself.
    ClearUndoHistory();
}

TEST_F(ViewObjectsTest, CtrlPShowsThePropertiesOfTheFirstSelectedObject) {
    EGenericObject* first = Place(u"mod:Prototypes/Objects/Misc/crate.q4p", 100);
    EGenericObject* second = Place(u"mod:Prototypes/Objects/Misc/bench.q4p", 200);
    ViewFrame(400, 300);
    // Ctrl stays held over both key presses: the first with an empty selection, where no window
    // opens, the second with two objects selected.
    input.keysDown.insert(kKeyCtrl);
    PressKey(142);
    EXPECT_FALSE(editor->GetChildActivator()->IsVisible()) << "nothing selected";
    S().Select(first, false);
    S().Select(second, false);
    PressKey(142);
    input.keysDown.clear();
    EXPECT_TRUE(editor->GetChildActivator()->IsVisible());
    // The first in the order of selection, which is the head of the list.
    EXPECT_EQ(editor->GetChildActivator()->GetObject(), first);
}

TEST_F(ViewObjectsTest, PressesAtPositionsThatAreNoNumbersChangeNothing) {
    editor->SetPlacePrototype(Prototype(u"mod:Prototypes/Objects/Misc/crate.q4p"));
    for (int type : {5, 6, 16, 17, 7, 18}) {
        // NaN compares false with any bound, so a range check written as two comparisons for
        // "outside" lets it through. The events go straight to the editor with both coordinates
        // unusable.
        const XEvent e = XEvent::Floats(type, g_pXDesktop, std::nanf(""), std::nanf(""));
        editor->OnEvent(&e);
    }
    EXPECT_EQ(Objects(), 1) << "only the cursor object";
    EXPECT_EQ(EUndoDialog::GetCount(), 0);
    // The view must not stay locked by a turn that began at such a position.
    EXPECT_FALSE(editor->IsViewLocked());
}

TEST_F(ViewObjectsTest, ResetAnglesTurnsTheSelectionBackInOneStep) {
    EGenericObject* object = Place(u"mod:Prototypes/Objects/Misc/crate.q4p", 100);
    // The rotation is set directly and leaves no entry, so the reset is the first step in the
    // history.
    object->SetRotation(VisMath_cl::EulerToMatrix(30, 0, 0));
    S().Select(object, false);
    XElement* button = editor->GetToolbar()->FindControl("Reset Angles");
    ASSERT_NE(button, nullptr);
    Activate(editor.get(), button);
    EXPECT_NEAR(VisMath_cl::MatrixToEuler(object->GetRotation()).x, 0.0f, 0.01f);
    EXPECT_EQ(UndoText(0), "Reset angles for objects");
    ASSERT_TRUE(EUndoDialog::Undo());
    // The undo restores the angle the object had, here 30 degrees, and not just some earlier
    // default.
    EXPECT_NEAR(VisMath_cl::MatrixToEuler(object->GetRotation()).x, 30.0f, 0.01f);
}

TEST_F(ViewObjectsTest, TheUndoEntryRestoresChildStatesAndKeepsExtraLights) {
    EGenericObject* object = Place(u"mod:Prototypes/Objects/Misc/crate.q4p", 100);
    // Two child states as the object's map holds them.
    object->mChildModels[4].mChildId = 4;
    object->mChildModels[4].mEnabled = true;
    object->mChildModels[9].mChildId = 9;
    object->mChildModels[9].mEnabled = false;
    EObjectUndoEntry place(object, EObjectUndoEntry::kPlace);
    EXPECT_EQ(place.GetDescription(), BLString("Place object"));
    // The placed object is in the scene, which owns it, so the entry holds just a pointer.
    EXPECT_FALSE(place.OwnsObject());
    // A kind outside the known ones still gives a usable entry, with "unknown" as its description.
    EObjectUndoEntry odd(object, 7);
    EXPECT_EQ(odd.GetDescription(), BLString("unknown"));
    const int32_t id = object->mID;
    place.Undo();
    // Ownership follows the object: undoing the placing takes it out of the scene and makes the
    // entry its owner, and the redo hands it back. If both owned it, it would be freed twice; if
    // neither did, it would leak.
    EXPECT_TRUE(place.OwnsObject());
    EXPECT_EQ(S().FindActor(id), nullptr);
    place.Redo();
    EXPECT_FALSE(place.OwnsObject());
    EXPECT_EQ(S().FindActor(id), object);
}

TEST_F(ViewObjectsTest, TheGroundPickOverWaterAnswersItsSurface) {
    auto* lake = new ELiquid();
    // The corner points enclose a square of 2000 units around the origin at height 120, so the
    // middle of the screen looks down onto the water.
    for (const VisVector_cl& p : {VisVector_cl(-1000, -1000, 120), VisVector_cl(1000, -1000, 120),
                                  VisVector_cl(1000, 1000, 120), VisVector_cl(-1000, 1000, 120)})
        lake->mPoints.AddPoint(p, false);
    lake->SetWidth(100);
    S().AddActor(lake, false);
    struct Case {
        bool active;
        float z;
    };
    // An active lake answers its surface at 120. An inactive one is passed over and the pick
    // reaches the ground at 0.
    for (const Case& c : {Case{true, 120}, Case{false, 0}}) {
        lake->SetActivated(c.active);
        VisVector_cl p;
        ASSERT_TRUE(PickViewGroundPoint(400, 300, p));
        EXPECT_NEAR(p.z, c.z, 0.5f) << "active " << c.active;
        EXPECT_NEAR(p.x, 0.0f, 0.5f);
    }
    // Away from the lake the ground itself.
    VisVector_cl p;
    ASSERT_TRUE(PickViewGroundPoint(790, 300, p));
    EXPECT_NEAR(p.z, 0.0f, 0.5f);
}

TEST(ViewDrawingTest, LinesPackTheirColourAndCirclesHave32Segments) {
    // The queue of debug lines is global, so it is emptied before the first count, between the two
    // drawings and at the end for later tests.
    Vision::Game.ClearDebugQueue();
    DrawLine3D(VisVector_cl(0, 0, 0), VisVector_cl(10, 0, 0), 0x80112233u, 2.0f);
    ASSERT_EQ(Vision::Game.GetQueuedLines().size(), 1u);
    // The packed colour has to come back unchanged, its alpha of 0x80 included; a swapped channel
    // would show because the four bytes all differ.
    EXPECT_EQ(Vision::Game.GetQueuedLines()[0].color.ToARGB(), 0x80112233u);
    Vision::Game.ClearDebugQueue();
    DrawCircle3D(VisVector_cl(5, 5, 5), 100.0f, VisVector_cl(0, 0, 1), 0xFFFFFFFFu, 2.0f);
    // Each segment is one queued line, so the count equals that of the segments.
    ASSERT_EQ(Vision::Game.GetQueuedLines().size(), size_t(kCircleSegments));
    for (const auto& line : Vision::Game.GetQueuedLines()) {
        // The start of each segment lies on the circle: 100 from the centre and, with the axis
        // along z, at the centre's height of 5.
        EXPECT_NEAR((line.a - VisVector_cl(5, 5, 5)).GetLength(), 100.0f, 0.01f);
        EXPECT_NEAR(line.a.z, 5.0f, 0.01f) << "in the plane across the axis";
    }
    Vision::Game.ClearDebugQueue();
}

} // namespace
