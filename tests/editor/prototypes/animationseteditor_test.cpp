// The animation set window: its "&Edit" entry, the speed steps and their limits, the mode
// radios, the table written and read back, and the table pushed into person prototypes.

#include "editor/prototypes/animationseteditor.h"

#include "Game/prototypes/prototypeanimation.h"
#include "Game/scene/scene.h"
#include "editor/framework/editor.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XListBox.h"
#include "editor/xgui/XMenu.h"
#include "editor/xgui/XRadioGroup.h"
#include "editor/xgui/XStdDialogs.h"
#include "tests/editor/framework/editor_scene_fixture.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using editortest::EditorSceneTest;

// Gives each test a scene with three person prototypes and, through Make(), a window of its own.
// That window is separate from the one the editor creates at its start.
class AnimationSetEditorTest : public EditorSceneTest {
protected:
    void SetUp() override {
        // Written before the base sets up, so that the files are already there when the scene and
        // the editor start.
        mod.WriteXml("Prototypes/Persons/Civil/walker.q4p", Proto("walker"));
        mod.WriteXml("Prototypes/Persons/Civil/runner.q4p", Proto("runner"));
        mod.WriteXml("Prototypes/Persons/Squad/medic.q4p", Proto("medic"));
        EditorSceneTest::SetUp();
    }
    void TearDown() override {
        // The window goes first, since it works on the scene and the desktop that the base is
        // about to take down.
        sets.reset();
        EditorSceneTest::TearDown();
    }
    // The table holds the very object returned here, so a test can change or read an entry while
    // the window works on it. The pointer is of no use after the table has been loaded again.
    EAnimationInfo* Entry(const char* name, int mode, float speed) {
        auto* info = new EAnimationInfo;
        info->mName = name;
        info->mMode = mode;
        info->mSpeed = speed;
        S().mAnimationInfos.Insert(info->mName, info);
        return info;
    }
    // A window made after the table is filled (the editor's own lists the table at start).
    EAnimationSetEditor& Make() {
        sets = std::make_unique<EAnimationSetEditor>();
        sets->Show();
        g_pXDesktop->Draw();
        return *sets;
    }
    // Looks into the window held by sets, so Make() must have run before this or any helper built
    // on it.
    XElement* C(const char* name) const { return sets->Control(name); }
    // Aims at the middle of the element, with one frame at that point before the click. A failed
    // ASSERT leaves only this helper and not the test, so the checks that follow still run.
    void ClickAt(const XElement* e) {
        ASSERT_NE(e, nullptr);
        ASSERT_TRUE(e->IsVisible());
        const XRect r = e->GetRect();
        const int x = int(r.x + r.width / 2), y = int(r.y + r.height / 2);
        Frame(x, y);
        Click(x, y);
    }
    void ClickOn(const char* name) { ClickAt(C(name)); }
    // Selects by code and then sends the change event itself, so that the window reacts as it
    // would to a user's choice. The first check stops a missing name from being used as an index.
    void Pick(const char* name) {
        auto* list = dynamic_cast<XListBox*>(C("AnimationList"));
        ASSERT_GE(list->FindItem(name), 0) << name;
        list->Select(list->FindItem(name), 0);
        const XEvent e = XEvent::Ints(XN_CHANGED, list, list->GetSelected(), 0);
        sets->OnEvent(&e);
    }
    // The index is also the mode number: button 0 stands for mode 0, up to 2.
    XRadioButton* Radio(int index) {
        return dynamic_cast<XRadioGroup*>(C("AnimMode"))->GetButtons()[size_t(index)];
    }
    std::string Text(const char* name) const { return C(name)->GetText().GetText(); }

    std::unique_ptr<EAnimationSetEditor> sets;
};

TEST_F(AnimationSetEditorTest, TheEditMenuEntryOpensTheWindowAndAnEmptyTableKeepsSaveOff) {
    EAnimationSetEditor* own = editor->GetAnimationSetEditor();
    ASSERT_NE(own, nullptr);
    ASSERT_NE(own->GetMenuItem(), nullptr);
    EXPECT_EQ(Shown(*own->GetMenuItem()), Shown("Edit AnimationSet[Ctrl+Shift+S]"));
    // The entry follows a separator in "&Edit".
    const std::vector<std::string> items = Items(editor->GetEditMenu());
    const auto at = std::find(items.begin(), items.end(), Shown("Edit AnimationSet[Ctrl+Shift+S]"));
    ASSERT_NE(at, items.end());
    EXPECT_EQ(*(at - 1), Shown("-"));
    EXPECT_FALSE(own->IsVisible());
    // The activation below goes through the listener, so this makes sure that it really ends up at
    // the window.
    ASSERT_EQ(own->GetMenuItem()->GetListener(), own) << "the entry reports to the window";
    Activate(own->GetMenuItem()->GetListener(), own->GetMenuItem());
    ASSERT_TRUE(own->IsVisible());
    EXPECT_STREQ(own->GetHolder()->GetDialog()->GetText().GetText(), "AnimationSet Editor");
    EXPECT_FALSE(own->Control("Save")->IsActive()) << "the table was empty at the start";
    EXPECT_FALSE(own->Control("ResetProtos")->IsActive());
    EXPECT_FALSE(own->Control("SpeedM")->IsActive()) << "nothing selected";
    // Used twice: here, and again after the key passes, where the window has been opened once
    // more.
    const XEvent close = XEvent::Ints(XN_CLOSE, own->GetHolder()->GetDialog(), 0, 0);
    EXPECT_TRUE(own->OnEvent(&close));
    EXPECT_FALSE(own->IsVisible());
    // The entry's keys, Ctrl+Shift+S, open it again; Ctrl+S alone does not.
    for (bool shift : {false, true}) {
        // The first pass holds one key and must leave the window hidden; the second adds another
        // and must show it. The order matters, because a window opened in the first pass would
        // hide a failure in the second.
        input.keysDown = {66};
        if (shift) input.keysDown.insert(64);
        input.KeyDown(145);
        input.KeyUp(145);
        Frame(700, 300);
        Frame(700, 300);
        // Released and followed by a frame, so that no held key carries over into the next pass.
        input.keysDown.clear();
        Frame(700, 300);
        EXPECT_EQ(own->IsVisible(), shift) << (shift ? "Ctrl+Shift+S" : "Ctrl+S");
        // The shorter key combination can bring up the file requester, which is hidden so that it
        // does not stand in the way of the next pass. It may not have been created at all, hence
        // the null check.
        if (XDialog* requester =
                g_pXFileRequester ? g_pXFileRequester->GetDialogHolder()->GetDialog() : nullptr)
            requester->SetVisible(false);
    }
    EXPECT_TRUE(own->OnEvent(&close));
    // Entries added later are not listed by a window made before them.
    Entry("walk", 1, 1.0f);
    EXPECT_EQ(dynamic_cast<XListBox*>(own->Control("AnimationList"))->GetCount(), 0);
}

TEST_F(AnimationSetEditorTest, SpeedStepsStopAtTheirLimits) {
    // once and twice are the speeds after the first and the second click, and shown is the text
    // after the second.
    struct Case {
        float start;
        const char* button;
        float once, twice;
        const char* shown;
    };
    // The limit is tested on the speed before the step and the result is not clamped. From 1.95
    // one step gives 2.05, past 2.0, and the next is refused; 0.15 is refused at once, while 0.2
    // still goes down to 0.1. A speed far above the limit can be lowered, 5.0 to 4.9 and 4.8. The
    // text has one decimal, and 2.05 reads "2.0" because the nearest float lies just below it.
    const Case cases[] = {{0.15f, "SpeedM", 0.15f, 0.15f, "0.2"}, {0.2f, "SpeedM", 0.1f, 0.1f, "0.1"},
                          {2.0f, "SpeedP", 2.0f, 2.0f, "2.0"},    {1.95f, "SpeedP", 2.05f, 2.05f, "2.0"},
                          {5.0f, "SpeedM", 4.9f, 4.8f, "4.8"},    {0.01f, "SpeedP", 0.11f, 0.21f, "0.2"}};
    EAnimationInfo* walk = Entry("walk", 0, 1.0f);
    Make();
    Pick("walk");
    for (const Case& c : cases) {
        // Changed in the entry without picking it again, so the buttons must read the speed from
        // the entry and not from the text on show.
        walk->mSpeed = c.start;
        ClickOn(c.button);
        EXPECT_NEAR(walk->mSpeed, c.once, 1e-5f) << c.start << " " << c.button;
        ClickOn(c.button);
        EXPECT_NEAR(walk->mSpeed, c.twice, 1e-5f) << c.start << " " << c.button << " twice";
        EXPECT_EQ(Text("AnimSpeed"), c.shown) << c.start;
    }
}

TEST_F(AnimationSetEditorTest, ModesFollowTheEntryButAModeOutsideTheThreeLeavesTheRadios) {
    EAnimationInfo* walk = Entry("walk", 1, 1.0f);
    EAnimationInfo* odd = Entry("odd", 3, 1.0f);
    EAnimationInfo* wave = Entry("wave", 2, 1.0f);
    wave->mAnimateAlways = true;
    Make();
    auto* group = dynamic_cast<XRadioGroup*>(C("AnimMode"));
    EXPECT_FALSE(group->IsActive()) << "nothing selected";
    // Clicked while the group is inactive, so neither the entry nor the window may change.
    ClickAt(Radio(2));
    EXPECT_EQ(walk->mMode, 1) << "without a selection the radios change nothing";
    Pick("walk");
    EXPECT_TRUE(group->IsActive());
    EXPECT_EQ(group->GetSelected(), Radio(1));
    Pick("odd");
    // An entry without a matching button leaves the earlier choice standing, here the 1 from
    // "walk". Showing it must not write that choice back, which is why the entry is checked to
    // still hold 3.
    EXPECT_EQ(group->GetSelected(), Radio(1)) << "mode 3 has no radio";
    EXPECT_EQ(odd->mMode, 3);
    Pick("wave");
    EXPECT_EQ(group->GetSelected(), Radio(2));
    EXPECT_TRUE(dynamic_cast<XCheckBox*>(C("AnimateAlways"))->IsChecked());
    ClickAt(Radio(0));
    EXPECT_EQ(wave->mMode, 0);
    // The two checks start in opposite states, so one click each turns the first off and the
    // second on.
    ClickOn("AnimateAlways");
    ClickOn("UniqueAnim");
    EXPECT_FALSE(wave->mAnimateAlways);
    EXPECT_TRUE(wave->mForceUnique);
    EXPECT_EQ(walk->mMode, 1);
    EXPECT_EQ(odd->mMode, 3);
}

TEST_F(AnimationSetEditorTest, SaveWritesTheTableThatReadsBackEqual) {
    Entry("walk", 1, 0.5f)->mAnimateAlways = true;
    Entry("Wave", 2, 1.5f)->mForceUnique = true;
    Make();
    EXPECT_TRUE(C("Save")->IsActive());
    Pick("walk");
    // Raises 0.5 to 0.6, so the file can be told apart from one written with the starting values.
    ClickOn("SpeedP");
    ASSERT_FALSE(mod.Exists("Specs")) << "a modification without the folder";
    ClickOn("Save");
    ASSERT_TRUE(mod.Exists("Specs/animationinfo.xml"));
    const std::vector<uint8_t> written = mod.Read("Specs/animationinfo.xml");
    // Reads the file over the table in memory. The entries are replaced and not added to, so the
    // count stays at 2, and they are looked up afresh below.
    S().LoadAnimationInfos();
    ASSERT_EQ(S().mAnimationInfos.GetCount(), 2);
    // The lookup ignores case: "WALK" finds "walk", and "wave" further down finds "Wave".
    const EAnimationInfo* walk = S().FindAnimationInfo("WALK");
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->mMode, 1);
    EXPECT_NEAR(walk->mSpeed, 0.6f, 1e-5f);
    EXPECT_TRUE(walk->mAnimateAlways);
    const EAnimationInfo* wave = S().FindAnimationInfo("wave");
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(wave->mMode, 2);
    EXPECT_TRUE(wave->mForceUnique);
    ASSERT_TRUE(S().SaveAnimationInfos());
    EXPECT_EQ(mod.Read("Specs/animationinfo.xml"), written) << "saved again, the same bytes";
}

TEST_F(AnimationSetEditorTest, ResetProtosSavesEveryPersonTakingTheTableAndNoOtherPrototype) {
    Entry("walk", 1, 0.7f);
    // takes goes into the prototype's animation, while saved is whether the reset is expected to
    // write the file.
    struct Case {
        const char16_t* path;
        const char* file;
        const char* animation;
        bool takes;
        bool saved;
    };
    // One row meets all the conditions and each other row misses one: runner does not take the
    // table, medic's "run" is not in it, and crate is no person.
    const Case cases[] = {
        {u"mod:Prototypes/Persons/Civil/walker.q4p", "Prototypes/Persons/Civil/walker.q4p", "walk", true,
         true},
        {u"mod:Prototypes/Persons/Civil/runner.q4p", "Prototypes/Persons/Civil/runner.q4p", "walk", false,
         false},
        {u"mod:Prototypes/Persons/Squad/medic.q4p", "Prototypes/Persons/Squad/medic.q4p", "run", true, false},
        {u"mod:Prototypes/Objects/Misc/crate.q4p", "Prototypes/Objects/Misc/crate.q4p", "walk", true, false}};
    const std::vector<uint8_t> marker = {'o', 'l', 'd'};
    for (const Case& c : cases) {
        // Loaded before its file is overwritten by the marker below; the other order would leave
        // nothing readable to load.
        EPrototype* p = Prototype(c.path);
        ASSERT_NE(p, nullptr);
        // Its model (and the animations it brings) made first, as the reset does.
        p->CreatePersistentModel();
        auto info = std::make_unique<EAnimationInfo>();
        info->mName = c.animation;
        info->mTakesDefaults = c.takes;
        // Already equal to the table's mode 1 and speed 0.7, so walker's save shows that taking
        // the table is what counts, and not a difference from it.
        info->mMode = 1;
        info->mSpeed = 0.7f;
        p->mAnimations[BLString(c.animation)] = std::move(info);
        // The file on disk is replaced by a marker: a save writes over it.
        mod.WriteBytes(c.file, marker);
    }
    // A person file that does not load is skipped.
    mod.WriteBytes("Prototypes/Persons/Squad/broken.q4p", {0x01, 0x02});
    // Registered by hand, as the file was written after the start had gone through the prototypes.
    GetPrototypeManager()->RegisterPrototype(EPrototype::kPerson, u"Squad",
                                             u"mod:Prototypes/Persons/Squad/broken.q4p");
    Make();
    ClickOn("ResetProtos");
    for (const Case& c : cases) EXPECT_EQ(mod.Read(c.file) != marker, c.saved) << c.file;
    EPrototype* walker = Prototype(u"mod:Prototypes/Persons/Civil/walker.q4p");
    EXPECT_FLOAT_EQ(walker->GetAnimationSpeed("walk"), 0.7f);
    EXPECT_EQ(mod.Read("Prototypes/Persons/Squad/broken.q4p"), (std::vector<uint8_t>{0x01, 0x02}));
}

TEST_F(AnimationSetEditorTest, ATableOfTwoThousandEntriesIsListedInNameOrder) {
    for (int i = 0; i < 2000; ++i) {
        char name[16];
        // Names go in backwards, anim1999 first, so a list that merely kept the order of insertion
        // would fail. The modes run from 0 to 3 and include the one without a radio.
        std::snprintf(name, sizeof name, "anim%04d", 1999 - i);
        Entry(name, i % 4, 1.0f);
    }
    Make();
    auto* list = dynamic_cast<XListBox*>(C("AnimationList"));
    ASSERT_EQ(list->GetCount(), 2000);
    EXPECT_STREQ(list->GetItemTextAt(0), "anim0000");
    EXPECT_STREQ(list->GetItemTextAt(1999), "anim1999");
    // Found by name deep in the list, to show that rows and entries still match after sorting: the
    // step from 1.0 to 1.1 has to reach this very entry.
    Pick("anim1234");
    ClickOn("SpeedP");
    EXPECT_NEAR(S().FindAnimationInfo("anim1234")->mSpeed, 1.1f, 1e-5f);
}

} // namespace
