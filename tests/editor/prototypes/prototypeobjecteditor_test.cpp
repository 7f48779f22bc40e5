// The prototype dialog: filling by class, settings written at once and put back by
// Cancel and Escape, the Ok sequence and its file, the rename notice to the browser,
// the group-wide specular copy and the doors into the parts editors.

#include "editor/prototypes/prototypeobjecteditor.h"

#include "Game/physics/PhysicsObjectDesc.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/prototypes/terraintypes.h"
#include "editor/prototypes/bridgeeditor.h"
#include "editor/prototypes/childeditor.h"
#include "editor/prototypes/commandeditor.h"
#include "editor/prototypes/houseeditor.h"
#include "editor/prototypes/lightseditor.h"
#include "editor/prototypes/physicseditor.h"
#include "editor/prototypes/prototypebrowser.h"
#include "editor/prototypes/prototypetraitseditor.h"
#include "editor/prototypes/vehicleeditor.h"
#include "editor/tools/firechildeditor.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDropList.h"
#include "editor/xgui/XListBox.h"
#include "editor/xgui/XRadioGroup.h"
#include "platform/engine/vmodel.h"
#include "platform/engine/vstockmedia.h"
#include "re_dodeziz/enginehelpers.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/xml.h"
#include "tests/editor/framework/editor_scene_fixture.h"

#include <algorithm>
#include <memory>
#include <string>

namespace {

using editortest::EditorSceneTest;

// Runs the dialog on the crate prototype of the test scene. Most helpers send real mouse and key
// input through the desktop, so a control that is hidden or covered does not react as it would if
// its handler were called directly.
class ObjectEditorTest : public EditorSceneTest {
protected:
    void SetUp() override {
        EditorSceneTest::SetUp();
        // The message box and file requester are globals that the dialog's buttons open, so they
        // are in place before the dialog is created.
        g_pXFileRequester = new XFileRequester(Q4_SOURCE_MEDIA "/xgui/dialogs/");
        g_pXMessageBox = new XMessageBox(Q4_SOURCE_MEDIA "/xgui/dialogs/message_2b.xml");
        objects = std::make_unique<EPrototypeObjectEditor>();
        crate = Prototype(u"mod:Prototypes/Objects/Misc/crate.q4p");
    }
    void TearDown() override {
        // The dialog goes first, while the desktop and scene that the base class tears down still
        // exist.
        objects.reset();
        EditorSceneTest::TearDown();
    }

    XElement* C(const char* name) const { return objects->Control(name); }
    // Set and shown, as the browser does.
    void Edit(EPrototype* p) {
        // The prototype is set before the dialog is shown, so it appears already filled from it.
        objects->SetPrototype(p);
        objects->ShowDialog();
        g_pXDesktop->Draw();
    }
    // Clicks the middle of the named control. The rectangle is read after a draw, and one frame
    // passes with the mouse at that place before the button goes down. A missing or hidden control
    // fails the test, but the assertion leaves just this helper.
    void ClickOn(const char* name) {
        XElement* control = C(name);
        ASSERT_NE(control, nullptr) << name;
        ASSERT_TRUE(control->IsShown()) << name;
        g_pXDesktop->Draw();
        const XRect r = control->GetRect();
        const int x = int(r.x + r.width / 2), y = int(r.y + r.height / 2);
        Frame(x, y);
        Click(x, y);
    }
    // A radio group's button by its text, clicked where it stands.
    void ClickButton(const char* group, const char* text) {
        auto* radio = dynamic_cast<XRadioGroup*>(C(group));
        ASSERT_NE(radio, nullptr) << group;
        g_pXDesktop->Draw();
        for (XRadioButton* button : radio->GetButtons())
            if (button && button->GetText() == BLString(text)) {
                const XRect r = button->GetRect();
                // The click lands six pixels in from the button's left edge, at half its height,
                // and not in the middle as for other controls.
                const int x = int(r.x + 6), y = int(r.y + r.height / 2);
                Frame(x, y);
                Click(x, y);
                return;
            }
        // Reached when no button of the group has the text. The null check in the loop is needed
        // because a group may have empty places.
        FAIL() << text;
    }
    // Typed into an edit box: click into it, clear it, one character per key event.
    void Type(const char* name, const std::string& text) {
        ClickOn(name);
        ASSERT_EQ(g_pXDesktop->GetFocus(), C(name));
        // The box is emptied after it has the focus, so the typed characters replace the old text.
        // The dialog therefore sees each intermediate text too, such as "2", "20" and "200" before
        // "2000".
        C(name)->SetText("");
        for (char ch : text) {
            input.Char(ch);
            Frame();
        }
    }
    // Presses and releases the key before any frame runs, then runs two frames so that both events
    // are handled.
    void KeyUp(int code) {
        input.KeyDown(code);
        input.KeyUp(code);
        Frame();
        Frame();
    }
    void ChooseAnimation(const char* name) {
        auto* list = dynamic_cast<XListBox*>(C("Animations"));
        ASSERT_GE(list->FindItem(name), 0) << name;
        list->Select(list->FindItem(name), 0);
        // Selects the entry in code and then sends the change notice by hand, as the dialog reacts
        // to the event and fills its speed, mode and check boxes from it.
        const XEvent e = XEvent::Ints(XN_CHANGED, list, list->GetSelected(), 0);
        objects->OnEvent(&e);
    }
    // Puts a record straight into the prototype's map, which owns it from then on. A second record
    // of the same name would replace the first. Call it before Edit, because the list is filled
    // when the prototype is set.
    static void AddAnimation(EPrototype& p, const char* name, float speed, int mode = 0) {
        auto info = std::make_unique<EAnimationInfo>();
        info->mName = name;
        info->mSpeed = speed;
        info->mMode = mode;
        p.mAnimations[BLString(name)] = std::move(info);
    }
    // The text of the selected entry, or an empty string if the control is no drop list, nothing
    // is selected or the entry has no text. The null test matters, since a std::string must not be
    // made from a null pointer.
    std::string Selected(const char* name) const {
        auto* list = dynamic_cast<XDropList*>(C(name));
        const char* text =
            list && list->GetSelected() >= 0 ? list->GetItemText(list->GetSelected()) : nullptr;
        return text ? text : "";
    }
    // The prototype as the game reads its file.
    static std::unique_ptr<EPrototype> Reload(const char16_t* path) {
        return std::make_unique<EPrototype>(EPrototype::kObject, u"Misc", BLWString(path), true);
    }
    // For elements without a name in the object dialog, such as the message box's buttons. It
    // clicks the middle like ClickOn but does not check that the element is shown.
    void ClickElement(XElement* element) {
        ASSERT_NE(element, nullptr);
        g_pXDesktop->Draw();
        const XRect r = element->GetRect();
        const int x = int(r.x + r.width / 2), y = int(r.y + r.height / 2);
        Frame(x, y);
        Click(x, y);
    }

    std::unique_ptr<EPrototypeObjectEditor> objects;
    // Not owned by the fixture: the pointer comes from the scene's Prototype lookup and is not
    // deleted here.
    EPrototype* crate = nullptr;
};

TEST_F(ObjectEditorTest, ShadowEnablesCancelAndEscapeRestoresItWithoutWritingTheFile) {
    // The bytes are kept to show that Escape restores the prototype in memory without saving,
    // whereas Cancel does save.
    const std::vector<uint8_t> before = mod.Read("Prototypes/Objects/Misc/crate.q4p");
    crate->mCastShadow = true;
    Edit(crate);
    EXPECT_FALSE(C("Cancel")->IsActive()) << "nothing changed yet";
    ClickOn("Shadow");
    EXPECT_TRUE(C("Cancel")->IsActive());
    EXPECT_FALSE(crate->mCastShadow) << "written at once";
    // 89 is the code of the Escape key in this input layer.
    KeyUp(89);
    EXPECT_FALSE(objects->IsDialogShown());
    EXPECT_TRUE(crate->mCastShadow) << "put back from the copy";
    EXPECT_EQ(mod.Read("Prototypes/Objects/Misc/crate.q4p"), before);
}

TEST_F(ObjectEditorTest, TheCloseButtonRevertsLikeEscape) {
    // Both settings start with known values, so one click on each is sure to change them.
    crate->mCollision = true;
    crate->mShadowCull = 0;
    Edit(crate);
    ClickOn("Collision");
    ClickButton("cullmode", "front");
    EXPECT_EQ(crate->mShadowCull, 1);
    EXPECT_FALSE(crate->mCollision);
    // The close notice goes straight to the dialog with no sender, so the revert must not depend
    // on which element sent it.
    const XEvent close = XEvent::Ints(XN_CLOSE, nullptr, 0, 0);
    EXPECT_TRUE(objects->OnEvent(&close));
    EXPECT_FALSE(objects->IsDialogShown());
    EXPECT_TRUE(crate->mCollision);
    EXPECT_EQ(crate->mShadowCull, 0);
}

TEST_F(ObjectEditorTest, TypedSpecularValuesAreHeldToTheirRanges) {
    struct Case {
        const char* box;
        const char* typed;
        float exponent, multiplier, threshold;
    };
    // Each row starts from exponent 10, multiplier 1 and threshold 0, and the three numbers are
    // what the prototype must hold after typing. The exponent is kept within 0 .. 1024, the
    // multiplier stops at 10 and the threshold at 1. Text that is no number counts as 0, as "abc"
    // shows.
    const Case cases[] = {{"editboxSpecExp", "2000", 1024.0f, 1.0f, 0.0f},
                          {"editboxSpecExp", "-3", 0.0f, 1.0f, 0.0f},
                          {"editboxSpecExp", "abc", 0.0f, 1.0f, 0.0f},
                          {"editboxSpecExp", "12.5", 12.5f, 1.0f, 0.0f},
                          {"editboxSpecMul", "11", 10.0f, 10.0f, 0.0f},
                          {"editboxCustomThreshold", "0.25", 10.0f, 1.0f, 0.25f},
                          {"editboxCustomThreshold", "2", 10.0f, 1.0f, 1.0f}};
    for (const Case& c : cases) {
        // Reset for every row, so that no row depends on the one before it.
        crate->mSpecExp = 10.0f, crate->mSpecMul = 1.0f, crate->mCustomThreshold = 0.0f;
        crate->mUseCustomThreshold = true;
        Edit(crate);
        EXPECT_EQ(C("editboxSpecExp")->GetText(), BLString("10.0000"));
        // The value reaches the prototype while it is typed, without Ok, which is why the checks
        // follow at once.
        Type(c.box, c.typed);
        EXPECT_FLOAT_EQ(crate->mSpecExp, c.exponent) << c.box << " " << c.typed;
        EXPECT_FLOAT_EQ(crate->mSpecMul, c.multiplier) << c.box << " " << c.typed;
        EXPECT_FLOAT_EQ(crate->mCustomThreshold, c.threshold) << c.box << " " << c.typed;
        EXPECT_TRUE(C("Cancel")->IsActive());
        // Closes the dialog for the next row and shows that the typed value was held in the live
        // prototype with the old one kept aside.
        KeyUp(89);
        EXPECT_FLOAT_EQ(crate->mSpecExp, 10.0f) << "Escape puts the value back";
    }
}

TEST_F(ObjectEditorTest, SpeedStepsStopAtTheirBounds) {
    AddAnimation(*crate, "spin", 1.95f);
    AddAnimation(*crate, "wobble", 0.15f);
    Edit(crate);
    ChooseAnimation("spin");
    EXPECT_EQ(C("Speed")->GetText(), BLString("2.0")) << "1.95 shown with one decimal";
    ClickOn("SP+");
    EXPECT_NEAR(crate->GetAnimationSpeed("spin"), 2.05f, 1e-5f);
    // The float nearest to 2.05 lies just below it, so with one decimal it reads 2.0, the same
    // text as for 1.95.
    EXPECT_EQ(C("Speed")->GetText(), BLString("2.0"));
    ClickOn("SP+");
    EXPECT_NEAR(crate->GetAnimationSpeed("spin"), 2.05f, 1e-5f);
    ChooseAnimation("wobble");
    ClickOn("SP-");
    EXPECT_FLOAT_EQ(crate->GetAnimationSpeed("wobble"), 0.15f);
    ClickOn("SP+");
    EXPECT_NEAR(crate->GetAnimationSpeed("wobble"), 0.25f, 1e-5f);
    // "none" selected: the buttons are inactive and do nothing.
    ChooseAnimation("none");
    EXPECT_FALSE(C("SP+")->IsActive());
    // The notice is sent by hand because an inactive button would not send one. The handler itself
    // has to ignore it when no animation is selected.
    const XEvent held = XEvent::Ints(XN_HELD, C("SP+"), 0, 0);
    objects->OnEvent(&held);
    EXPECT_NEAR(crate->GetAnimationSpeed("wobble"), 0.25f, 1e-5f);
    // Cancel puts the speeds back and saves.
    ClickOn("Cancel");
    // Both speeds come back, not just that of the animation selected last.
    EXPECT_FLOAT_EQ(crate->GetAnimationSpeed("spin"), 1.95f);
    EXPECT_FLOAT_EQ(crate->GetAnimationSpeed("wobble"), 0.15f);
}

// Mode, default animation and the per-animation flag are written while the dialog is open. Cancel
// takes back the mode and the default.
TEST_F(ObjectEditorTest, AnimationSettingsAndTheDefaultAreWrittenAtOnceAndRevertedByCancel) {
    AddAnimation(*crate, "spin", 1.0f, 0);
    AddAnimation(*crate, "wobble", 1.0f, 2);
    crate->mDefaultAnimation = "wobble";
    Edit(crate);
    auto* list = dynamic_cast<XListBox*>(C("Animations"));
    // The list holds "none" before the prototype's own two animations.
    ASSERT_EQ(list->GetCount(), 3);
    EXPECT_STREQ(list->GetItemTextAt(0), "none");
    EXPECT_STREQ(list->GetItemText(list->GetSelected()), "wobble") << "the default selected";
    EXPECT_TRUE(dynamic_cast<XCheckBox*>(C("DefaultAnim"))->IsChecked());
    // The radio button follows the stored mode: 2 is "Looped ping-pong" and 1, set further down,
    // is "Looped".
    EXPECT_EQ(dynamic_cast<XRadioGroup*>(C("Mode"))->GetSelected()->GetText(), BLString("Looped ping-pong"));
    ChooseAnimation("spin");
    // Selecting another animation leaves the default alone; the box merely shows whether the
    // selected one is the default.
    EXPECT_FALSE(dynamic_cast<XCheckBox*>(C("DefaultAnim"))->IsChecked());
    ClickButton("Mode", "Looped");
    EXPECT_EQ(crate->GetAnimationMode("spin"), 1);
    ClickOn("AnimateAlways");
    EXPECT_TRUE(crate->GetAnimateAlways("spin"));
    ClickOn("DefaultAnim");
    EXPECT_EQ(crate->mDefaultAnimation, BLString("spin"));
    ClickOn("Cancel");
    EXPECT_EQ(crate->GetAnimationMode("spin"), 0);
    EXPECT_EQ(crate->mDefaultAnimation, BLString("wobble"));
    // Kept as the dialog leaves them: Cancel does not cover the two per-animation flags.
    EXPECT_TRUE(crate->GetAnimateAlways("spin"));
}

TEST_F(ObjectEditorTest, OkStoresTheStateBoxesAsEditingNotes) {
    // Each box uses two bits: box i in state 2 sets bit i - 1, and in state 1 it sets bit i + 15.
    // So bit 0 is box 1 in state 2, and bit 17 is box 2 in state 1.
    crate->mEditingNotes = (1 << 17) | 1;
    Edit(crate);
    auto box = [&](int i) { return dynamic_cast<XStateBox*>(C(("Completed" + std::to_string(i)).c_str())); };
    EXPECT_EQ(box(1)->GetState(), 2);
    EXPECT_EQ(box(2)->GetState(), 1);
    EXPECT_EQ(box(3)->GetState(), 0);
    box(1)->SetState(0);
    box(2)->SetState(0);
    box(3)->SetState(1);
    box(5)->SetState(2);
    ClickOn("Ok");
    // Box 3 in state 1 gives bit 18, 0x40000, and box 5 in state 2 gives bit 4, 0x10. The bits of
    // boxes 1 and 2 must be gone, so Ok builds the value anew and does not add to the old one.
    EXPECT_EQ(crate->mEditingNotes, 0x40010);
    EXPECT_FALSE(objects->IsDialogShown());
    EXPECT_EQ(Reload(u"mod:Prototypes/Objects/Misc/crate.q4p")->mEditingNotes, 0x40010) << "saved by Ok";
}

TEST_F(ObjectEditorTest, AVehicleOfAnUnlistedTerrainClassShowsCarAndOkStoresOne) {
    // The folder must exist for the save that Ok makes.
    mod.MakeDir("Prototypes/Vehicles/Cars");
    // Codes 0, 11, 12 and 13 are not offered for a vehicle, so the list falls back to "Car". Since
    // Ok stores what the list shows, opening such a vehicle and pressing Ok changes its class to
    // 1. Code 5 is listed as "Boat" and passes through unchanged.
    for (int code : {0, 11, 12, 13, 5}) {
        EPrototypeVehicle car(u"Cars", u"car", u"mod:Prototypes/Vehicles/Cars/car.q4p", EPrototype::New{});
        car.mTerrainClass = code;
        Edit(&car);
        ASSERT_TRUE(C("TerrainClass")->IsVisible());
        EXPECT_EQ(Selected("TerrainClass"), code == 5 ? "Boat" : "Car") << code;
        ClickOn("Ok");
        EXPECT_EQ(car.mTerrainClass, code == 5 ? 5 : 1) << code;
    }
    EXPECT_EQ(EPrototypeObjectEditor::TerrainClassFromName("squad"), 10);
    // The two conversions are not inverses of each other: 13 gives "Animal", but "Animal" gives 0.
    EXPECT_EQ(EPrototypeObjectEditor::TerrainClassFromName("Animal"), 0);
    EXPECT_EQ(EPrototypeObjectEditor::TerrainClassName(13), BLString("Animal"));
    EXPECT_EQ(EPrototypeObjectEditor::TerrainClassName(11), BLString("none"));
}

TEST_F(ObjectEditorTest, FileControlsAndTerrainControlsFollowTheClass) {
    struct Case {
        int classCode;
        bool fields;     // HB/FB labels and edit boxes active
        bool buttons;    // HBBrowse, FBBrowse, EditHBModel, EditFBModel active
        bool properties; // terrain-property controls visible
        bool terrainClass;
    };
    // One row per class code. The burn-state fields and their buttons are switched separately, as
    // codes 4 and 6 have the buttons active with the fields inactive. The terrain-property lists
    // belong to code 0 and the terrain class to code 3.
    const Case cases[] = {{0, true, true, true, false},   {1, false, false, false, false},
                          {2, true, true, false, false},  {3, false, false, false, true},
                          {4, false, true, false, false}, {5, true, true, false, false},
                          {6, false, true, false, false}};
    for (const Case& c : cases) {
        std::unique_ptr<EPrototype> p;
        // Codes 1 and 3 are built as their own types, the others as the base class with the code
        // passed in.
        if (c.classCode == 1)
            p = std::make_unique<EPrototypePerson>(u"Civil", u"x", u"mod:x.q4p", EPrototype::New{});
        else if (c.classCode == 3)
            p = std::make_unique<EPrototypeVehicle>(u"Cars", u"x", u"mod:x.q4p", EPrototype::New{});
        else
            p = std::make_unique<EPrototype>(c.classCode, u"Misc", u"x", u"mod:x.q4p", EPrototype::New{});
        Edit(p.get());
        // These controls stay in place and are greyed, so IsActive is tested, whereas the terrain
        // controls below are hidden, so IsVisible is.
        for (const char* name : {"LabelHBModelFile", "LabelFBModelFile", "HBModelFile", "FBModelFile"})
            EXPECT_EQ(C(name)->IsActive(), c.fields) << c.classCode << " " << name;
        for (const char* name : {"HBBrowse", "FBBrowse", "EditHBModel", "EditFBModel"})
            EXPECT_EQ(C(name)->IsActive(), c.buttons) << c.classCode << " " << name;
        for (const char* name : {"TerrainPropertyLabel", "TerrainPropertyNormal", "TerrainPropertyHalfBurned",
                                 "TerrainPropertyFullBurned"})
            EXPECT_EQ(C(name)->IsVisible(), c.properties) << c.classCode << " " << name;
        EXPECT_EQ(C("TerrainClass")->IsVisible(), c.terrainClass) << c.classCode;
        EXPECT_EQ(C("TerrainClassLabel")->IsVisible(), c.terrainClass) << c.classCode;
        // The prototype dies at the end of each pass, so the dialog is hidden while it still
        // exists.
        objects->HideDialog();
    }
}

TEST_F(ObjectEditorTest, AParticleEffectChosenInASubFolderLeavesItsBareName) {
    mod.WriteBytes("Emitters/Fire/Big/blaze01.xml", {'<', 'e', '/', '>'});
    EPrototype* spark = Prototype(u"mod:Prototypes/Objects/Effects/spark.q4p");
    spark->mModelName = u"sparks";
    Edit(spark);
    ClickOn("Browse");
    // The requester is shared by all browse buttons, and its context records which of them opened
    // it, so that the answer goes to the right edit box.
    ASSERT_EQ(g_pXFileRequester->mContext, C("Browse"));
    EXPECT_EQ(g_pXFileRequester->GetMode(), XFileRequester::kOpen);
    g_pXFileRequester->SetPath(u"mod:Emitters/Fire/Big/blaze01.xml");
    g_pXFileRequester->Finish(true, true);
    // Folder and extension are both dropped: "mod:Emitters/Fire/Big/blaze01.xml" becomes
    // "blaze01".
    EXPECT_EQ(C("ModelFile")->GetText(), BLString("blaze01"));
    EXPECT_TRUE(objects->IsModelChanged());
    // The burn-state buttons choose nothing for an effect.
    ClickOn("HBBrowse");
    // The context still names the earlier button, which shows that the click did not open the
    // requester.
    EXPECT_NE(g_pXFileRequester->mContext, C("HBBrowse"));
    ClickOn("Ok");
    EXPECT_EQ(spark->mModelName, BLWString(u"blaze01"));
    // Ok takes the change over and clears the mark, so a later Ok does not treat the model as new.
    EXPECT_FALSE(objects->IsModelChanged());
}

TEST_F(ObjectEditorTest, ARenameTellsTheBrowserUnlessOnlyTheLetterCaseChanged) {
    xguitest::RecordingListener browser;
    XDialog* browserWindow = editor->GetPrototypeBrowser()->GetWindow();
    ASSERT_NE(browserWindow, nullptr);
    ASSERT_EQ(browserWindow->GetText(), BLString("Prototypes"));
    // The recorder takes the browser's place as the window's listener, so the notice is caught and
    // the real browser does not act on it.
    browserWindow->SetListener(&browser);
    Edit(crate);
    Type("Name", "CRATE");
    ClickOn("Ok");
    EXPECT_EQ(crate->mName, BLWString(u"CRATE"));
    // The new spelling is stored, but names that differ in letter case alone count as equal for
    // the notice.
    EXPECT_TRUE(browser.events.empty());
    Edit(crate);
    Type("Name", "Crate box");
    ClickOn("Ok");
    ASSERT_EQ(browser.events.size(), 1u);
    // The notice has type 10 and no sender, and carries the renamed prototype as its data.
    EXPECT_EQ(browser.events[0].mType, 10);
    EXPECT_EQ(browser.events[0].mSender, nullptr);
    EXPECT_EQ(browser.events[0].mData, crate);
    EXPECT_EQ(Reload(u"mod:Prototypes/Objects/Misc/crate.q4p")->mName, BLWString(u"Crate box"));
    // The recorder is a local object, so the window must not keep a pointer to it after the test.
    browserWindow->SetListener(editor->GetPrototypeBrowser());
}

TEST_F(ObjectEditorTest, OkAndCancelSaveAndSayWhenTheyCannot) {
    // The path names a device that does not exist, so each save of this prototype fails.
    EPrototype lost(EPrototype::kObject, u"Misc", u"lost", u"nodevice:/nowhere/lost.q4p", EPrototype::New{});
    Edit(&lost);
    ClickOn("Ok");
    EXPECT_TRUE(prototest::ConsoleHas("?ProtoObjEditor: Could not save Prototype in Ok."));
    EXPECT_FALSE(objects->IsDialogShown()) << "hidden all the same";
    Edit(&lost);
    // Cancel is inactive until something changes, so a setting is switched first.
    ClickOn("Shadow");
    ClickOn("Cancel");
    EXPECT_TRUE(prototest::ConsoleHas("?ProtoObjEditor: Could not save Prototype in Cancel."));

    // Cancel saves the reverted prototype.
    crate->mCastShadow = true;
    crate->mPlacement = 6;
    Edit(crate);
    ClickOn("Shadow");
    // Placement is not written at once like the check boxes: Ok reads it from the radio group. The
    // clicked "None" therefore never reaches the prototype, and the saved value stays 6.
    ClickButton("Placement", "None");
    ClickOn("Cancel");
    EXPECT_TRUE(crate->mCastShadow);
    EXPECT_EQ(crate->mPlacement, 6) << "Cancel does not take what only Ok reads";
    const auto saved = Reload(u"mod:Prototypes/Objects/Misc/crate.q4p");
    EXPECT_TRUE(saved->mCastShadow);
    EXPECT_EQ(saved->mPlacement, 6) << "written by Cancel";
}

TEST_F(ObjectEditorTest, AnOkWhoseWriteFailsLeavesThePreviousFileWhole) {
    const std::vector<uint8_t> before = mod.Read("Prototypes/Objects/Misc/crate.q4p");
    ASSERT_FALSE(before.empty());
    // Nothing can be written beside the file: a folder stands where the new bytes would go.
    mod.MakeDir(std::string("Prototypes/Objects/Misc/crate.q4p") + kWriteSuffix);
    Edit(crate);
    Type("Name", "renamed");
    ClickOn("Ok");
    EXPECT_TRUE(prototest::ConsoleHas("?ProtoObjEditor: Could not save Prototype in Ok."));
    EXPECT_EQ(mod.Read("Prototypes/Objects/Misc/crate.q4p"), before);
    // A failed save does not undo the edit, so the prototype and its file differ from here on.
    EXPECT_EQ(crate->mName, BLWString(u"renamed")) << "kept in memory";
}

TEST_F(ObjectEditorTest, TheGroupSpecularCopyAsksFirstAndSavesEveryMember) {
    // The bench shares the crate's group and the hall does not, so the two show how far the copy
    // reaches.
    EPrototype* bench = Prototype(u"mod:Prototypes/Objects/Misc/bench.q4p");
    EPrototype* hall = Prototype(u"mod:Prototypes/Houses/Town/hall.q4p");
    Edit(crate);
    // The copy takes the values now held by the edited prototype, so they are typed before the
    // button is pressed.
    Type("editboxSpecExp", "64");
    Type("editboxSpecMul", "2");
    ClickOn("buttonResetGroup");
    ASSERT_TRUE(g_pXMessageBox->GetDialogHolder()->GetDialog()->IsVisible());
    EXPECT_EQ(g_pXMessageBox->GetMessage()->GetText(),
              BLString("all prototypes in this group will be modified and saved. continue?"));
    // Button 2 answers No and button 1 answers Yes. The copy runs on the answer, not on the first
    // click.
    ClickElement(g_pXMessageBox->GetButton2());
    EXPECT_FLOAT_EQ(bench->mSpecExp, 10.0f) << "No changes nothing";
    ClickOn("buttonResetGroup");
    ClickElement(g_pXMessageBox->GetButton1());
    EXPECT_FLOAT_EQ(bench->mSpecExp, 64.0f);
    EXPECT_FLOAT_EQ(bench->mSpecMul, 2.0f);
    EXPECT_FLOAT_EQ(hall->mSpecExp, 10.0f) << "another group";
    // The group's members are written to their files at once, without Ok in the dialog.
    EXPECT_FLOAT_EQ(Reload(u"mod:Prototypes/Objects/Misc/bench.q4p")->mSpecExp, 64.0f) << "saved";
    // The class-wide copy is not there yet: it says so and changes nothing.
    ClickOn("buttonResetClass");
    ClickElement(g_pXMessageBox->GetButton1());
    // The box is visible again after its button was clicked, because the answer opened a second
    // message in it.
    EXPECT_TRUE(g_pXMessageBox->GetDialogHolder()->GetDialog()->IsVisible());
    EXPECT_EQ(g_pXMessageBox->GetMessage()->GetText(), BLString("not yet implemented"));
    EXPECT_FLOAT_EQ(hall->mSpecExp, 10.0f);
}

TEST_F(ObjectEditorTest, TheEditorButtonsOpenThePartsEditorsOnTheSamePrototype) {
    // One button on one kind of prototype, the editor expected to answer, and the first call that
    // editor must log. A second entry, "Show", must follow it.
    struct Case {
        const char* button;
        int classCode;
        const char* seam;
        const char* first;
    };
    // The "ChildEditor" button chooses by class code: 3 leads to the vehicle editor, 5 to the
    // house editor, and 0 and 2 to the plain child editor.
    const Case cases[] = {{"PhysicsEditor", 0, "EPhysicsEditor", "Open"},
                          {"ChildEditor", 0, "EChildEditor", "SetPrototype"},
                          {"ChildEditor", 3, "EVehicleEditor", "SetPrototype"},
                          {"ChildEditor", 5, "EHouseEditor", "SetPrototype"},
                          {"ChildEditor", 2, "EChildEditor", "SetPrototype"},
                          {"FireChildEditor", 0, "EFireChildEditor", "SetPrototype"},
                          {"Lights", 0, "ELightsEditor", "Open"},
                          {"BridgeEditor", 0, "EBridgeEditor", "Open"}};
    // Keeps the prototypes alive after their pass, since the editors still hold pointers that are
    // compared after the loop.
    std::vector<std::unique_ptr<EPrototype>> kept;
    for (const Case& c : cases) {
        std::unique_ptr<EPrototype> p;
        if (c.classCode == 3)
            p = std::make_unique<EPrototypeVehicle>(u"Cars", u"x", u"mod:x.q4p", EPrototype::New{});
        else if (c.classCode == 5)
            p = std::make_unique<EPrototypeHouse>(u"Shops", u"mod:x.q4p");
        else
            p = std::make_unique<EPrototype>(c.classCode, u"Bridges", u"x", u"mod:x.q4p", EPrototype::New{});
        Edit(p.get());
        // Moving the owner leaves the object at its address, so the pointer given to the dialog
        // stays valid.
        kept.push_back(std::move(p));
        // Emptied after Edit, so that the log holds just the calls the button causes.
        Log().clear();
        ClickOn(c.button);
        const std::vector<std::string> want = {std::string(c.seam) + " " + c.first,
                                               std::string(c.seam) + " Show"};
        EXPECT_EQ(Log(), want) << c.button << " " << c.classCode;
        // The child and house editors open as modal windows over the object editor.
        while (XElement* modal = g_pXDesktop->GetTopModal()) modal->SetVisible(false);
        objects->HideDialog();
    }
    // The indices are rows of the table: 2 is the vehicle, 3 the house and 7 the bridge.
    EXPECT_EQ(editor->GetVehicleEditor()->GetPrototype(), kept[2].get());
    EXPECT_EQ(editor->GetHouseEditor()->GetPrototype(), kept[3].get());
    EXPECT_EQ(editor->GetBridgeEditor()->GetPrototype(), kept[7].get());
    // The P key opens the physics editor too.
    Edit(crate);
    Log().clear();
    // 142 is the code of the P key in this input layer.
    KeyUp(142);
    EXPECT_EQ(editor->GetPhysicsEditor()->GetPrototype(), crate);
    EXPECT_EQ(Log(), (std::vector<std::string>{"EPhysicsEditor Open", "EPhysicsEditor Show"}));
    // The bridge editor is offered only in the "Bridges" group.
    EXPECT_FALSE(C("BridgeEditor")->IsVisible());
}

TEST_F(ObjectEditorTest, TheCommandAndTraitsButtonsOpenTheEditorsOwnDialogs) {
    Edit(crate);
    ClickOn("CommandEditor");
    EXPECT_TRUE(objects->GetCommandEditor()->IsOpen());
    EXPECT_EQ(g_pXDesktop->GetTopModal(), objects->GetCommandEditor()->GetHolder()->GetDialog());
    // The command dialog is modal and lies over the object editor, so it is hidden before the next
    // button can be clicked.
    objects->GetCommandEditor()->GetHolder()->GetDialog()->SetVisible(false);
    ClickOn("TraitsEditor");
    EXPECT_TRUE(objects->GetTraitsEditor()->IsOpen());
    // The traits editor works on the same prototype and not on a copy.
    EXPECT_EQ(objects->GetTraitsEditor()->GetPrototype(), crate);
}

TEST_F(ObjectEditorTest, OkWritesTheFieldsAndTheFileReadsBackTheSameInBothForms) {
    // The whole round is made once for each of the two load settings, on the same crate, so the
    // second pass starts from what the first one saved.
    for (int binary : {0, 2}) {
        prototest::ScopedLoadBinary form(binary);
        Edit(crate);
        // Set as a UTF-8 keyboard layout would leave them.
        C("Name")->SetText("Crate \xc3\xa4");
        // The literal is split because a hex escape takes every hex digit that follows it:
        // "\xb6crate" would read the c as part of the number.
        C("ModelFile")
            ->SetText("Models/Misc/\xd0\xb6"
                      "crate.model");
        ClickButton("Placement", "Sampled");
        // The click switches the flag over, so the two passes save it once in each state.
        ClickOn("Collision");
        ClickOn("Ok");
        EXPECT_EQ(crate->mName, BLWString(u"Crate \u00e4")) << binary;
        EXPECT_EQ(crate->mModelName, BLWString(u"Models/Misc/\u0436crate.model")) << "kept wide";
        EXPECT_EQ(crate->mPlacement, 4);
        // Writes a prototype into an XML document in memory and returns its text, which compares
        // every field that WriteXML writes without listing them here.
        auto written = [](const EPrototype& p) {
            BLXmlDocument doc(u"x");
            auto* root = static_cast<BLXmlElement*>(doc.LinkEndChild(new BLXmlElement("Prototype")));
            p.WriteXML(root);
            const std::vector<unsigned char> bytes = doc.SaveToMemory();
            return std::string(bytes.begin(), bytes.end());
        };
        EPrototype back(EPrototype::kObject, u"Misc", u"mod:Prototypes/Objects/Misc/crate.q4p", true);
        EXPECT_EQ(written(back), written(*crate)) << binary;
        const std::vector<uint8_t> first = mod.Read("Prototypes/Objects/Misc/crate.q4p");
        ASSERT_TRUE(back.Save());
        // Comparing bytes after a second save also catches a field that changes a little on each
        // trip through the file.
        EXPECT_EQ(mod.Read("Prototypes/Objects/Misc/crate.q4p"), first) << "save, load, save: same bytes";
        // Shown again as UTF-8.
        Edit(crate);
        // The wide path is turned back into the same UTF-8 bytes that were entered.
        EXPECT_EQ(C("ModelFile")->GetText(), BLString("Models/Misc/\xd0\xb6"
                                                      "crate.model"));
        objects->HideDialog();
    }
}

TEST_F(ObjectEditorTest, AnObjectsTerrainTypesAreChosenFromTheRegistryAndOkSetsThem) {
    mod.WriteXml("Specs/terrain.xml", R"(<terrains><terrain name="Water"/><terrain name="asphalt"/>
        <terrain name="Freely accessible"/></terrains>)");
    GetTerrainTypes()->Load();
    // The dialog is made anew after the registry is loaded, so its terrain lists hold the new
    // names.
    objects = std::make_unique<EPrototypeObjectEditor>();
    auto* normal = dynamic_cast<XDropList*>(C("TerrainPropertyNormal"));
    ASSERT_EQ(normal->GetCount(), 3);
    EXPECT_STREQ(normal->GetItemTextAt(0), "asphalt") << "registry order";
    // Given in lower case and shown below as "Water", so the name is matched without regard to
    // case.
    crate->SetTerrainType(0, "water");
    crate->SetTerrainType(1, nullptr);
    crate->SetTerrainType(2, "Freely accessible");
    Edit(crate);
    EXPECT_EQ(Selected("TerrainPropertyNormal"), "Water");
    EXPECT_EQ(Selected("TerrainPropertyHalfBurned"), "asphalt") << "none: the first";
    EXPECT_EQ(Selected("TerrainPropertyFullBurned"), "Freely accessible");
    auto* burned = dynamic_cast<XDropList*>(C("TerrainPropertyFullBurned"));
    burned->Select(burned->FindItem("Water"));
    ClickOn("Ok");
    EXPECT_EQ(crate->GetTerrainPropertyName(0), BLString("Water"));
    // The second type was unset and its list was not touched, yet Ok stores the entry that was
    // showing. Opening and confirming is thus enough to set it.
    EXPECT_EQ(crate->GetTerrainPropertyName(1), BLString("asphalt"));
    EXPECT_EQ(crate->GetTerrainPropertyName(2), BLString("Water"));
    // There are three states, 0 to 2; an index past them gives an empty name.
    EXPECT_EQ(crate->GetTerrainPropertyName(3), BLString(""));
    // The dialog is removed before the registry it was filled from is emptied. The registry is
    // global, so it is cleared for the tests that follow.
    objects.reset();
    GetTerrainTypes()->Clear();
}

TEST_F(ObjectEditorTest, PhysicsCanBeSwitchedOnlyForMovableGeometryOutsidePersonsAndHouses) {
    // The crate has no physics geometry here, which switches off both the check box and the
    // placement that relies on it.
    crate->mPlacement = 2;
    Edit(crate);
    EXPECT_FALSE(C("EnablePhysics")->IsActive()) << "no physics geometry";
    EXPECT_FALSE(dynamic_cast<XCheckBox*>(C("EnablePhysics"))->IsChecked());
    auto* placement = dynamic_cast<XRadioGroup*>(C("Placement"));
    EXPECT_FALSE(placement->GetButtons()[5]->IsActive()) << "\"Use physics\" needs geometry";
    // The buttons stand in the order of the placement values, so placement 2 selects the button at
    // index 2.
    EXPECT_EQ(placement->GetSelected(), placement->GetButtons()[2]);
}

TEST_F(ObjectEditorTest, AfterANewModelPlacedObjectsReplayOnlyAnimationsTheNewSetStillHas) {
    const std::vector<uint8_t> figureBytes = VisStockMedia::MakeFigureModel();
    // The model is supplied twice, for the engine's own loading and for the path under "mod:" that
    // the prototype names.
    files.Put(VisStockMedia::kFigureModel, figureBytes);
    mod.WriteBytes(VisStockMedia::kFigureModel, figureBytes);
    VisModel_cl* figure = Vision::Models.LoadModel(VisStockMedia::kFigureModel);
    ASSERT_NE(figure, nullptr);
    crate->mModelName = BLWString(u"mod:") + BLWString(VisStockMedia::kFigureModel);
    EGenericObject* walker = Place(u"mod:Prototypes/Objects/Misc/crate.q4p", 100);
    EGenericObject* waver = Place(u"mod:Prototypes/Objects/Misc/crate.q4p", 300);
    // The placed objects get their entities by hand, and the animation controller is attached to
    // each, as PlayAnimation needs something to act on.
    for (EGenericObject* o : {walker, waver}) {
        o->mEntity = CreateEngineEntity(2, o->mPosition, VisStockMedia::kFigureModel, nullptr);
        ASSERT_NE(o->mEntity, nullptr);
        ASSERT_EQ(o->mEntity->GetMesh(), figure);
        o->mAnimController.Attach(o->mEntity, false, true);
    }
    crate->LoadAnimations(nullptr, true);
    // The records the prototype has now: "walk" is a sequence of the new model, "wave" not.
    for (const char* name : {"walk", "wave"}) {
        auto info = std::make_unique<EAnimationInfo>();
        info->mName = name;
        info->mKind = VIS_MODELANIM_SKELETAL;
        info->mMode = EAnimationInfo::kLooped;
        for (int set = 0; set < figure->GetSequenceSetCount(); ++set)
            for (int q = 0; q < figure->GetSequenceSet(set)->GetSequenceCount(); ++q)
                if (BLString(figure->GetSequenceSet(set)->GetSequence(q)->GetName()) == "walk")
                    info->mSetIndex = set, info->mSequenceIndex = q;
        crate->mAnimations[BLString(name)] = std::move(info);
    }
    // Each object now points at a record owned by the prototype's map. These pointers must be
    // renewed or cleared when Ok replaces the set.
    walker->PlayAnimation(BLString("walk"), true, false, false);
    waver->PlayAnimation(BLString("wave"), true, false, false);
    ASSERT_NE(walker->mCurrentAnimation, nullptr);
    ASSERT_NE(waver->mCurrentAnimation, nullptr);

    Edit(crate);
    ClickOn("Browse");
    // The same model is chosen again; picking it in the requester is enough to mark the model as
    // changed, and Ok then rebuilds the animations.
    g_pXFileRequester->SetPath(BLWString(u"mod:") + BLWString(VisStockMedia::kFigureModel));
    g_pXFileRequester->Finish(true, true);
    ASSERT_TRUE(objects->IsModelChanged());
    ClickOn("Ok");
    EXPECT_EQ(crate->FindAnimation("wave"), nullptr) << "the new model has no such sequence";
    ASSERT_NE(crate->FindAnimation("walk"), nullptr);
    // Compared with the record found after Ok, so a pointer left over from the old set would fail.
    // The object whose animation is gone must hold null instead.
    EXPECT_EQ(walker->mCurrentAnimation, crate->FindAnimation("walk")) << "the new set's record";
    EXPECT_EQ(waver->mCurrentAnimation, nullptr);
}

} // namespace
