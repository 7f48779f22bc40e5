// The replace-missing-prototype walk: objects whose prototype was found pass, each missing
// prototype is asked about until an answer for all is given, the six answers, a replaced
// object keeps where and how it stood, bad replacements are refused, and what the walk did
// comes back from the saved map.

#include "editor/prototypes/replaceprototypedialog.h"

#include "Game/objects/EGenericObject.h"
#include "Game/scene/scenecamera.h"
#include "Game/scene/undo.h"
#include "editor/prototypes/previewcache.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XDropList.h"
#include "editor/xgui/XListBox.h"
#include "editor/xgui/XRadioGroup.h"
#include "editor/xgui/XStdDialogs.h"
#include "tests/editor/framework/editor_scene_fixture.h"

#include <filesystem>
#include <string>
#include <vector>

namespace replacetest {

using editortest::EditorSceneTest;

// Plays the walk the way a user would: objects are put on the dummy prototype with a missing path
// noted on them, Start looks for the first one to ask about, and each answer picks a radio button,
// types a path and presses "execute". That press either moves the walk on to the next question,
// closes the window when nothing is left, or is refused and leaves the question standing. The
// tests read the outcome from the scene, from the object being asked about, from the remembered
// answers and from the message box. Objects are placed before Start, and identifiers are noted
// before an answer that may delete their object.
constexpr const char16_t* kCrate = u"mod:Prototypes/Objects/Misc/crate.q4p";
constexpr const char16_t* kBench = u"mod:Prototypes/Objects/Misc/bench.q4p";
// Exists on disk, since SetUp writes it. It is the prototype an object really stands on while its
// own is missing.
constexpr const char16_t* kDummy = u"mod:Prototypes/Objects/Dummy/missing.q4p";
// Has no file behind it, except in the load test, which writes it for a while and then removes it.
constexpr const char16_t* kGone = u"mod:Prototypes/Objects/Misc/gone.q4p";
constexpr const char16_t* kLost = u"mod:Prototypes/Objects/Misc/lost.q4p";

// Gives the tests a dialog taken from the running editor, a way to place objects that miss a
// prototype, and a way to answer the question through the window's own controls.
class ReplacePrototypeTest : public EditorSceneTest {
protected:
    // The dummy prototype is written before the base class sets up, so the file is already there
    // when the editor and its prototypes come up.
    void SetUp() override {
        mod.WriteXml("Prototypes/Objects/Dummy/missing.q4p", Proto("missing"));
        EditorSceneTest::SetUp();
        // A refused replacement reports through this global box, and BoxShown reads it without a
        // null check, so it has to exist before the first answer.
        g_pXMessageBox =
            new XMessageBox((std::string(Q4_SOURCE_MEDIA "/xgui/dialogs/") + "message_2b.xml").c_str());
        dialog = editor->GetReplacePrototypeDialog();
        ASSERT_NE(dialog, nullptr);
    }
    EReplacePrototypeDialog& D() { return *dialog; }
    // An object as the map reader leaves one whose prototype was missing.
    EGenericObject* Missing(const char16_t* path, float x) {
        // The object gets a real prototype, the dummy, so it can stand in the scene. Only the path
        // noted on it afterwards marks it as missing one.
        EGenericObject* object = Place(kDummy, x);
        object->mMissingPrototype = BLWString(path);
        return object;
    }
    // Buttons go in pairs, the even one for this object and the odd one for every object missing
    // the same prototype: 0 and 1 replace, 2 and 3 delete, 4 and 5 keep the dummy. The path is
    // typed for every button but only matters for 0 and 1. A failed ASSERT in here leaves only
    // this helper, and the calling test goes on.
    void Answer(int button, const char16_t* path = kCrate) {
        auto* group = dynamic_cast<XRadioGroup*>(D().Control("actions"));
        ASSERT_NE(group, nullptr);
        group->Select(D().GetActionButton(button));
        if (auto* box = dynamic_cast<XEditBox*>(D().Control("protreplace"))) {
            // Emptied before the path is written, so nothing is left over from an earlier answer
            // and an empty path really gives an empty box.
            box->SetText("");
            box->TextRef() = BLWString(path).ToNarrow();
        }
        ASSERT_TRUE(Activate(&D(), D().Control("execute")));
    }
    bool BoxShown() const { return g_pXMessageBox->GetDialogHolder()->GetDialog()->IsShown(); }
    // Counts by walking the whole object list, so objects of any kind are included.
    int Count() const {
        int n = 0;
        for (auto* node = scene->get()->mGameObjects.First(); node;
             node = scene->get()->mGameObjects.Next(node))
            ++n;
        return n;
    }
    // By identifier: a removed object is deleted, and a new one may take its address.
    bool InScene(int32_t id) const {
        // The node's key is compared as well, so a node that belongs to another identifier is not
        // taken for the object.
        return scene->get()->mGameObjects.Find(id) != nullptr &&
               scene->get()->mGameObjects.Find(id)->key == id;
    }
    // Finds replaced objects, which keep their name but not their identifier. With a duplicate
    // name the first in list order is returned, and with no match null, so callers check before
    // they use it.
    EGenericObject* Named(const char* name) {
        for (auto* n = S().mGameObjects.First(); n; n = S().mGameObjects.Next(n))
            if (auto* object = dynamic_cast<EGenericObject*>(n->GetValue());
                object && object->GetName().ToNarrow() == BLString(name))
                return object;
        return nullptr;
    }

    EReplacePrototypeDialog* dialog = nullptr;
};

// The committed layout holds every control the dialog looks up, of its kind, inside the
// window, and the window fits on the smallest screen the editor runs on (800 x 600).
TEST_F(ReplacePrototypeTest, TheLayoutHoldsItsControlsInsideTheWindow) {
    const XDialog* window = D().GetHolder()->GetDialog();
    ASSERT_NE(window, nullptr);
    EXPECT_STREQ(window->GetText().GetText(), "Replace missing prototype");
    const XRect frame = window->GetRect();
    EXPECT_LE(frame.width, 800.0f);
    EXPECT_LE(frame.height, 600.0f);
    const struct {
        const char* name;
        int type;
    } controls[] = {{"classlist", XCT_DROPLIST},  {"grouplist", XCT_DROPLIST}, {"protlist", XCT_LISTBOX},
                    {"protreplace", XCT_EDITBOX}, {"missing", XCT_LABEL},      {"execute", XCT_BUTTON},
                    {"actions", XCT_RADIOGROUP}};
    for (const auto& c : controls) {
        XElement* e = D().Control(c.name);
        ASSERT_NE(e, nullptr) << c.name;
        EXPECT_EQ(XControlTypeOf(e), c.type) << c.name;
        const XRect r = e->GetRect();
        // Right and bottom edges are compared with the window's own, x plus width and y plus
        // height, so the position counts as well as the size.
        EXPECT_LE(r.x + r.width, frame.x + frame.width) << c.name;
        EXPECT_LE(r.y + r.height, frame.y + frame.height) << c.name;
    }
    const XRect tile = D().GetTile()->GetRect();
    EXPECT_LE(tile.x + tile.width, frame.x + frame.width);
    const XRect group = D().Control("actions")->GetRect();
    // Each radio button has to end above the lower edge of its group, otherwise the last answers
    // would be cut off.
    for (int i = 0; i < EReplacePrototypeDialog::kActionCount; ++i) {
        XRadioButton* button = D().GetActionButton(i);
        ASSERT_NE(button, nullptr) << i;
        EXPECT_LE(button->GetRect().y + button->GetRect().height, group.y + group.height) << i;
    }
    EXPECT_EQ(dynamic_cast<XRadioGroup*>(D().Control("actions"))->GetSelected(), D().GetActionButton(1))
        << "for all objects of the prototype, at first";
}

TEST_F(ReplacePrototypeTest, AMapWithoutMissingPrototypesNeverShowsTheDialog) {
    for (int i = 0; i < 3; ++i) Place(kCrate, 100.0f * float(i));
    // A path that is part of "Dummy/missing" passes like the empty one.
    Missing(u"Dummy/missing", 400);
    D().Start();
    EXPECT_FALSE(D().IsVisible());
    EXPECT_EQ(D().GetAsked(), nullptr);
    EXPECT_EQ(g_pXDesktop->GetModalCount(), 0);
    // Three crates and the one object with the partial path: passing an object neither removes nor
    // replaces it.
    EXPECT_EQ(Count(), 4);
}

// Two objects miss the same prototype and a third misses another. The second shows whether an
// answer reached beyond the object asked about, and the third keeps the walk open, so the window
// is still visible after every answer.
TEST_F(ReplacePrototypeTest, SixAnswersActOnThisObjectOrOnEveryObjectMissingThePrototype) {
    const struct {
        int button;
        bool firstStays;    // the dummy object is still there
        bool firstReplaced; // a crate stands in its place
        bool secondAsked;   // the next object missing the same prototype is asked about
        bool secondStays;
    } cases[] = {
        {0, false, true, true, true},    {1, false, true, false, false}, {2, false, false, true, true},
        {3, false, false, false, false}, {4, true, false, true, true},   {5, true, false, false, true},
    };
    for (const auto& c : cases) {
        // The previous case ends with its question still open, so every round clears the scene and
        // starts the walk afresh.
        S().Clear();
        EGenericObject* first = Missing(kGone, 100);
        first->SetName(BLWString(u"first"));
        EGenericObject* second = Missing(kGone, 200);
        second->SetName(BLWString(u"second"));
        EGenericObject* other = Missing(kLost, 300);
        // Noted now because the answer may delete both objects, after which their pointers must
        // not be read.
        const int32_t firstId = first->mID, secondId = second->mID;
        D().Start();
        ASSERT_EQ(D().GetAsked(), first) << c.button;
        Answer(c.button);
        EXPECT_EQ(InScene(firstId), c.firstStays) << c.button;
        EGenericObject* replaced = Named("first");
        // Both the name and the prototype have to fit. With button 4 the object called "first" is
        // still found, but it stands on the dummy, so it does not count as replaced.
        EXPECT_EQ(replaced && replaced->mPrototype == Prototype(kCrate), c.firstReplaced) << c.button;
        // Only addresses are compared here. Where the second object was deleted, the third one is
        // expected.
        EXPECT_EQ(D().GetAsked(), c.secondAsked ? second : other) << c.button;
        EXPECT_EQ(InScene(secondId), c.secondStays) << c.button;
        // Button 3 also removes the second object, but leaves nothing in its place to look for, so
        // only button 1 is followed up.
        if (!c.secondStays && c.button == 1) {
            EGenericObject* again = Named("second");
            ASSERT_NE(again, nullptr) << "replaced without a question";
            EXPECT_EQ(again->mPrototype, Prototype(kCrate));
        }
        EXPECT_TRUE(D().IsVisible());
        // Odd buttons leave one remembered answer, even ones none. As case 2 follows case 1 and
        // expects 0, this also shows that Start forgets the answers of the walk before.
        EXPECT_EQ(D().GetRemembered().size(), c.button % 2 == 1 ? 1u : 0u) << c.button;
    }
}

TEST_F(ReplacePrototypeTest, DeleteAllRemovesTheSecondWithoutAQuestionAndTheWalkEnds) {
    Missing(kGone, 100);
    EGenericObject* keep = Place(kBench, 150);
    Missing(kGone, 200);
    // Empties the history after placing, so that the count at the end can only come from the walk.
    ClearUndoHistory();
    D().Start();
    ASSERT_TRUE(D().IsVisible());
    EXPECT_EQ(g_pXDesktop->GetTopModal(), D().GetHolder()->GetDialog()) << "the question is modal";
    Answer(3);
    EXPECT_FALSE(D().IsVisible());
    EXPECT_EQ(g_pXDesktop->GetModalCount(), 0);
    // Of three objects only the bench is left. The second missing one was removed by the
    // remembered answer, without a second call to Answer.
    EXPECT_EQ(Count(), 1);
    EXPECT_TRUE(InScene(keep->mID));
    EXPECT_EQ(EUndoDialog::GetCount(), 0) << "the walk records nothing for undo";
}

// A kept object still carries its missing path, so the walk has to step past it instead of
// starting over, or it would ask about the same object forever.
TEST_F(ReplacePrototypeTest, KeepingTheDummyLeavesTheObjectAndAsksAgainForTheNext) {
    EGenericObject* first = Missing(kGone, 100);
    EGenericObject* second = Missing(kGone, 200);
    D().Start();
    Answer(4);
    EXPECT_TRUE(InScene(first->mID));
    EXPECT_EQ(first->mPrototype, Prototype(kDummy));
    EXPECT_EQ(first->mMissingPrototype.ToNarrow(), BLWString(kGone).ToNarrow());
    EXPECT_EQ(D().GetAsked(), second);
    Answer(4);
    EXPECT_FALSE(D().IsVisible());
    EXPECT_EQ(Count(), 2);
}

TEST_F(ReplacePrototypeTest, AReplacedObjectKeepsWhereAndHowItStoodAndGetsANewIdentifier) {
    EGenericObject* old = Missing(kGone, 100);
    old->SetName(BLWString(u"fountain"));
    old->SetPositionVector(VisVector_cl(120, 340, 15, 1));
    old->SetPlacementMode(1);
    old->SetHeightOffset(35.0f);
    VisMatrix3x3_cl turned;
    // These are the cosine and sine of 0.5 radians. Set as columns they turn x towards y and leave
    // z alone.
    const float c = 0.8775826f, sn = 0.4794255f; // a turn of 0.5 about the up axis
    turned.SetColumns(VisVector_cl(c, sn, 0), VisVector_cl(-sn, c, 0), VisVector_cl(0, 0, 1));
    old->SetRotation(turned);
    const int32_t oldId = old->mID;
    // Checks the starting point: the height offset must have survived the rotation set after it,
    // or the comparison at the end would mean nothing.
    ASSERT_FLOAT_EQ(old->mHeightOffset, 35.0f);
    D().Start();
    Answer(0, kBench);
    EGenericObject* made = Named("fountain");
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made->mID, oldId);
    EXPECT_EQ(made->mPrototype, Prototype(kBench));
    // With the path empty, a later walk passes the new object without a question.
    EXPECT_TRUE(made->mMissingPrototype.GetLength() == 0);
    // Only x and y are compared directly. The height is covered by the offset below.
    EXPECT_FLOAT_EQ(made->mPosition.x, 120);
    EXPECT_FLOAT_EQ(made->mPosition.y, 340);
    EXPECT_FLOAT_EQ(made->mHeightOffset, 35.0f);
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col)
            EXPECT_NEAR(made->GetRotation()(r, col), turned(r, col), 1e-5f) << r << col;
    EXPECT_EQ(made->GetPlacementMode(), 1);
    EXPECT_FALSE(InScene(oldId));
}

// The camera keeps its direction and is moved so that the object lies 3000 units straight ahead:
// its position is the object's minus 3000 times the forward vector, which is the first column of
// the rotation.
TEST_F(ReplacePrototypeTest, TheMissingPathWrapsAfterEverySlashAndTheCameraLooksAtTheObject) {
    EGenericObject* object = Missing(kGone, 100);
    object->SetPositionVector(VisVector_cl(2500, -1200, 40, 1));
    D().Start();
    ESceneCamera* camera = S().GetCamera();
    ASSERT_NE(camera, nullptr);
    VisMatrix3x3_cl rotation;
    camera->GetRotationMatrix(rotation);
    const VisVector_cl forward = rotation.GetColumn(0);
    VisVector_cl at;
    camera->GetPosition(at);
    EXPECT_NEAR(at.x, 2500 - 3000 * forward.x, 0.5f);
    EXPECT_NEAR(at.y, -1200 - 3000 * forward.y, 0.5f);
    // The height is read from the object rather than taken as the 40 that was passed in, so the
    // test holds even if placement changes it.
    EXPECT_NEAR(at.z, object->mPosition.z - 3000 * forward.z, 0.5f);
    EXPECT_STREQ(D().Control("missing")->GetText().GetText(),
                 "Missing: mod:Prototypes/ Objects/ Misc/ gone.q4p");
}

TEST_F(ReplacePrototypeTest, InvalidReplacementsAreRefusedAndTheQuestionStays) {
    EGenericObject* object = Missing(kGone, 100);
    // A prototype file that does exist but lies outside the Prototypes folder, so its refusal
    // cannot be put down to a missing file.
    mod.WriteXml("Other/crate.q4p", Proto("outside"));
    D().Start();
    // Four ways to be invalid: nothing typed, a path without a file, a file in the wrong folder,
    // and a bare name instead of a path.
    for (const char16_t* path :
         {u"", u"mod:Prototypes/Objects/Misc/none.q4p", u"mod:Other/crate.q4p", u"crate"}) {
        // Both replacing answers are tried. A refused "for all" must not be remembered either, or
        // the bad path would be used for later objects without a question.
        for (int button : {0, 1}) {
            Answer(button, path);
            EXPECT_TRUE(BoxShown()) << BLWString(path).ToNarrow().GetText();
            EXPECT_STREQ(g_pXMessageBox->GetDialogHolder()->GetDialog()->GetText().GetText(), "Error");
            EXPECT_STREQ(g_pXMessageBox->GetMessage()->GetText().GetText(),
                         "Invalid replace prototype chosen");
            EXPECT_EQ(D().GetAsked(), object);
            EXPECT_TRUE(InScene(object->mID));
            EXPECT_TRUE(D().GetRemembered().empty());
            // Hidden again so that the next round sees its own message and not this one.
            g_pXMessageBox->GetDialogHolder()->GetDialog()->SetVisible(false);
        }
    }
}

TEST_F(ReplacePrototypeTest, TheListsBrowseTheCategoriesAndTheChosenPrototypeFillsThePath) {
    Missing(kGone, 100)->SetName(BLWString(u"gone1"));
    D().Start();
    auto* classes = dynamic_cast<XDropList*>(D().Control("classlist"));
    auto* groups = dynamic_cast<XDropList*>(D().Control("grouplist"));
    auto* prototypes = dynamic_cast<XListBox*>(D().Control("protlist"));
    ASSERT_TRUE(classes && groups && prototypes);
    ASSERT_EQ(classes->GetCount(), 5);
    EXPECT_EQ(D().GetCategory(), 2) << "houses first";
    ASSERT_GE(groups->GetCount(), 1);
    EXPECT_STREQ(groups->GetItemTextAt(0), "Town");
    ASSERT_EQ(prototypes->GetCount(), 1);
    EXPECT_STREQ(prototypes->GetItemTextAt(0), "hall");
    // The position in the list is not the category number: position 1 is category 0. The change
    // event is sent by hand after each selection, and the dialog fills the next list from it.
    classes->SelectAt(1);
    const XEvent changed = XEvent::Ints(XN_CHANGED, classes, classes->GetSelected(), 0);
    D().OnEvent(&changed);
    EXPECT_EQ(D().GetCategory(), 0);
    const int misc = groups->FindItem("Misc");
    ASSERT_GE(misc, 0);
    groups->Select(misc);
    const XEvent folder = XEvent::Ints(XN_CHANGED, groups, misc, 0);
    D().OnEvent(&folder);
    const int crate = prototypes->FindItem("crate");
    ASSERT_GE(crate, 0);
    prototypes->Select(crate, 0);
    const XEvent chosen = XEvent::Ints(XN_CHANGED, prototypes, crate, 0);
    D().OnEvent(&chosen);
    EXPECT_EQ(BLWString(D().Control("protreplace")->GetText().GetText()).Compare(kCrate), 0)
        << D().Control("protreplace")->GetText().GetText();
    EXPECT_EQ(D().GetTile()->GetPrototype(), Prototype(kCrate));
    // The default answer, "for all objects", takes the path as shown.
    ASSERT_TRUE(Activate(&D(), D().Control("execute")));
    // The path came from the lists alone, with no call to Answer. The only missing object is
    // replaced, so the walk ends.
    EXPECT_FALSE(D().IsVisible());
    ASSERT_NE(Named("gone1"), nullptr);
    EXPECT_EQ(Named("gone1")->mPrototype, Prototype(kCrate));
}

TEST_F(ReplacePrototypeTest, ManyObjectsMissingManyPrototypesAskOncePerPrototype) {
    constexpr int kPrototypes = 30, kEach = 10;
    std::vector<std::u16string> paths;
    for (int p = 0; p < kPrototypes; ++p) {
        // Two letters keep the 30 paths apart: the first counts through the alphabet and the
        // second goes up after 26, so 0 gives "paa" and 27 gives "pbb".
        std::u16string path = u"mod:Prototypes/Objects/Gone/p";
        path += char16_t(u'a' + p % 26);
        path += char16_t(u'a' + p / 26);
        paths.push_back(path + u".q4p");
    }
    // Objects are spread by remainder, so those missing the same prototype stand 30 places apart
    // and a remembered answer has to reach across all the others.
    for (int i = 0; i < kPrototypes * kEach; ++i) Missing(paths[size_t(i % kPrototypes)].c_str(), float(i));
    D().Start();
    int asked = 0;
    // The bound stops the loop at 31 questions if the window never closes, and the count below
    // then fails instead of the test hanging.
    while (D().IsVisible() && asked <= kPrototypes) {
        ++asked;
        Answer(asked % 2 == 0 ? 3 : 5);
    }
    EXPECT_EQ(asked, kPrototypes);
    // Odd questions keep and even ones delete, so 15 of the 30 prototypes lose their 10 objects
    // each and 150 of 300 remain.
    EXPECT_EQ(Count(), kPrototypes / 2 * kEach);
}

TEST_F(ReplacePrototypeTest, AMapLoadedWithAMissingPrototypeIsAskedAboutAndTheReplacementIsSaved) {
    // The prototype has to exist while the object is placed and saved. Only afterwards is it taken
    // away, so the map on disk names a path that is no longer there.
    mod.WriteXml("Prototypes/Objects/Misc/gone.q4p", Proto("gone"));
    GetPrototypeManager()->Rescan();
    EGenericObject* placed = Place(kGone, 100);
    placed->SetName(BLWString(u"statue"));
    placed->SetPlacementMode(2);
    Place(kCrate, 200);
    ASSERT_TRUE(editor->SaveMap(BLWString(u"mod:/Maps/missing.q4m")));
    // The scene is emptied before the prototype manager is destroyed, because the objects point to
    // its prototypes.
    S().Clear();
    std::filesystem::remove(mod.Disk("Prototypes/Objects/Misc/gone.q4p"));
    // Removing the file is not enough while the manager still knows the prototype, so a new one
    // scans the folder without it.
    EPrototypeManager::DestroyInstance();
    GetPrototypeManager()->Rescan();
    ASSERT_TRUE(editor->LoadMap(BLWString(u"mod:/Maps/missing.q4m")));
    D().Start();
    EGenericObject* asked = D().GetAsked();
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(asked->GetName().ToNarrow(), BLString("statue"));
    Answer(1, kBench);
    EXPECT_FALSE(D().IsVisible());
    ASSERT_TRUE(editor->SaveMap(BLWString(u"mod:/Maps/missing.q4m")));
    ASSERT_TRUE(editor->LoadMap(BLWString(u"mod:/Maps/missing.q4m")));
    // The second walk runs on what was read from disk, so it stays closed only if the replacement
    // went into the file in place of the missing path.
    D().Start();
    EXPECT_FALSE(D().IsVisible()) << "nothing is missing any more";
    EGenericObject* statue = Named("statue");
    ASSERT_NE(statue, nullptr);
    EXPECT_EQ(statue->mPrototype, Prototype(kBench));
    EXPECT_EQ(statue->GetPlacementMode(), 2);
    EXPECT_EQ(Count(), 2);
}

} // namespace replacetest
