// The scoring dialog: a working copy filled by each Show, typed numbers read as leading
// digits, "Ok" writing every value back and "Cancel" or the map properties dialog's
// button dropping what was typed, and the values kept through a saved and read map.

#include "editor_scene_fixture.h"

#include "editor/framework/mappropertiesdialog.h"
#include "editor/framework/scoringdialog.h"
#include "editor/xgui/XControls.h"

#include <gtest/gtest.h>

#include <string>

using namespace editortest;

namespace {

// Follows scoring values between the scene, the dialog's working copy and the text boxes. SetUp
// fills the scene and opens the dialog through the map properties button, so each test starts with
// it shown and the copy filled. Typing changes just the copy, "Ok" writes the whole copy to the
// scene, and the other ways of closing drop it. The button is a toggle, so a test has to keep
// count of whether a press opens or closes.
class ScoringTest : public EditorSceneTest {
protected:
    void SetUp() override {
        EditorSceneTest::SetUp();
        // Each value tells its index, so a box reading "123" must show value 23 and a mix-up of
        // two boxes is seen at once.
        for (int i = 0; i < EScoringDialog::kValueCount; ++i) S().mScoring[i] = 100 + i;
        editor->SetEditMode(EEditor::kModeMapProperties);
        PressScoring();
    }
    EMapPropertiesDialog& Props() { return *editor->GetMapPropertiesDialog(); }
    EScoringDialog& D() { return *Props().GetScoringDialog(); }
    XElement* C(const char* name) {
        XElement* control = D().Control(name);
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    void PressScoring() { Activate(&Props(), Props().Control("Scoring")); }
    bool ClickOn(const char* name) { return Activate(&D(), C(name)); }
    // Returns what the dialog's handler returned, which is false for a change it took from one of
    // its boxes.
    bool Type(const char* name, const char* text) {
        XElement* box = C(name);
        box->SetText(text);
        const XEvent e = XEvent::Ints(XN_CHANGED, box, 0, 0);
        return D().OnEvent(&e);
    }
    std::string Text(const char* name) { return C(name)->GetText().GetText(); }
};

TEST_F(ScoringTest, TheButtonShowsTheScenesValuesInEveryBox) {
    ASSERT_TRUE(D().IsShown());
    // Names and indices run side by side: box i shows the value at kBoxIndices[i], not value i.
    for (int i = 0; i < EScoringDialog::kBoxCount; ++i)
        EXPECT_EQ(Text(EScoringDialog::kBoxNames[i]), std::to_string(100 + EScoringDialog::kBoxIndices[i]))
            << EScoringDialog::kBoxNames[i];
    EXPECT_EQ(Text("MedalGo"), "123");
    EXPECT_EQ(Text("TimeFac"), "117");
}

TEST_F(ScoringTest, TypedTextReadsAsItsLeadingNumber) {
    struct Case {
        const char* box;
        const char* text;
        int index;
        int stored;
    };
    const Case cases[] = {
        {"InjMax", "12abc", 1, 12},  {"InjMin", "", 0, 0},
        {"DeathFac", "abc", 5, 0},   {"BurntOMax", "99999999999", 13, INT32_MAX},
        {"MedalSi", "0042", 22, 42}, {"TimeMin", "7", 15, 7},
    };
    // Reading stops at the first character that is no digit, so "12abc" gives 12 and "abc" or an
    // empty box gives 0. Leading zeros are skipped, and 99999999999 is held at INT32_MAX instead
    // of wrapping round.
    for (const Case& c : cases) {
        EXPECT_FALSE(Type(c.box, c.text)) << c.box;
        EXPECT_EQ(D().GetValues()[c.index], c.stored) << c.box;
        // The box keeps what was typed.
        EXPECT_EQ(Text(c.box), c.text) << c.box;
    }
    // Nothing reaches the scene before "Ok".
    EXPECT_EQ(S().mScoring[1], 101);
    EXPECT_TRUE(ClickOn("Ok"));
    EXPECT_FALSE(D().IsShown());
    for (const Case& c : cases) EXPECT_EQ(S().mScoring[c.index], c.stored) << c.box;
}

TEST_F(ScoringTest, OkRightAfterShowWritesBackEveryValueTheUnshownOnesIncluded) {
    // Values the dialog never shows, changed behind it after Show, come back as read.
    S().mScoring[18] = -5, S().mScoring[24] = 7;
    ClickOn("Ok");
    for (int i = 0; i < EScoringDialog::kValueCount; ++i) {
        // "Ok" writes the whole copy taken by Show, so the -5 and the 7 set in the scene since
        // then are replaced by 118 and 124.
        const int expected = i == 18 ? 118 : i == 24 ? 124 : 100 + i;
        EXPECT_EQ(S().mScoring[i], expected) << i;
    }
}

TEST_F(ScoringTest, CancelAndTheScoringButtonDropTheTypedValues) {
    Type("MedalGo", "5");
    EXPECT_TRUE(ClickOn("Cancel"));
    EXPECT_FALSE(D().IsShown());
    EXPECT_EQ(S().mScoring[23], 123);

    PressScoring();
    ASSERT_TRUE(D().IsShown());
    EXPECT_EQ(Text("MedalGo"), "123");
    Type("InjFac", "9");
    // The dialog is open, so this press closes it and the typed 9 is lost. The next press fills
    // the copy afresh and finds the 55 set in between.
    PressScoring();
    EXPECT_FALSE(D().IsShown());
    S().mScoring[2] = 55;
    PressScoring();
    EXPECT_EQ(Text("InjFac"), "55");
    EXPECT_EQ(D().GetValues()[2], 55);
}

TEST_F(ScoringTest, ShowOnAShownDialogKeepsTheTypedValues) {
    Type("DeathMin", "3");
    // Show fills the copy just when the dialog was hidden. Filling it again here would wipe out
    // the typed 3.
    D().Show();
    EXPECT_EQ(Text("DeathMin"), "3");
    EXPECT_EQ(D().GetValues()[3], 3);
}

TEST_F(ScoringTest, TheMapPropertiesButtonsLeaveTheDialogOpen) {
    for (const char* button : {"Ok", "Cancel"}) {
        Activate(&Props(), Props().Control(button));
        EXPECT_TRUE(D().IsShown()) << button;
    }
}

TEST_F(ScoringTest, ChangesFromOtherSendersAndOtherEventsAreNotTaken) {
    // The sender is a button, so there is no box whose value could be taken.
    const XEvent change = XEvent::Ints(XN_CHANGED, C("Ok"), 0, 0);
    EXPECT_TRUE(D().OnEvent(&change));
    const XEvent other = XEvent::Ints(XN_HELD, C("InjMin"), 0, 0);
    EXPECT_FALSE(D().OnEvent(&other));
    ClickOn("Ok");
    EXPECT_EQ(S().mScoring[0], 100);
}

TEST_F(ScoringTest, OkValuesAreSavedWithTheMapAndReadBack) {
    Type("BurntHMax", "61");
    Type("MedalBr", "250");
    ClickOn("Ok");
    ASSERT_TRUE(editor->SaveMap(BLWString(u"mod:/Maps/scoring.q4m")));
    // Zeroed so that the values checked below can come just from the file. Values 25 and 19 were
    // never typed and must survive as well.
    for (int32_t& value : S().mScoring) value = 0;
    ASSERT_TRUE(editor->LoadMap(BLWString(u"mod:/Maps/scoring.q4m")));
    EXPECT_EQ(S().mScoring[7], 61);
    EXPECT_EQ(S().mScoring[21], 250);
    EXPECT_EQ(S().mScoring[25], 125);
    EXPECT_EQ(S().mScoring[19], 119);
}

} // namespace
