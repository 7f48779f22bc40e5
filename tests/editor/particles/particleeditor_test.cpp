/*
 * Drives the particle editor the way a user would, through its menu entry, boxes, buttons, views
 * and file dialogs, then checks the layer's fields, the shown text, the preview and the saved
 * files. The fixture's Menu() toggles the window, so a test body calls it before it touches a
 * control, because the effect and its preview come with showing. L() stands for the selected layer
 * and moves with the selection, so the same expression can mean another layer after NewLayer, Load
 * or a step into a sub-effect. Answer() replies to the file dialog that the action before it
 * opened, and nullptr cancels it. Click, Tick and ClickOn return whether the editor handled the
 * event, which is how refusals are told apart.
 */
#include "tests/editor/particles/particleeditor_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace particletest;

namespace {

// Opened in binary so that line ends are compared byte for byte. A file that cannot be opened
// gives an empty string, so a caller has to check that the file exists before it relies on a
// comparison.
std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

TEST_F(ParticleEditorTest, MenuEntryShowsTheDialogWithOneDefaultLayerAndAPreview) {
    ASSERT_NE(pe->GetMenuEntry(), nullptr);
    EXPECT_STREQ(pe->GetMenuEntry()->GetText().GetText(), "Show Particle Editor");
    EXPECT_FALSE(pe->IsShown());
    // One entry does both jobs, and its text names what the next activation will do, so it changes
    // together with the window's state.
    EXPECT_TRUE(Menu());
    EXPECT_TRUE(pe->IsShown());
    EXPECT_STREQ(pe->GetMenuEntry()->GetText().GetText(), "Hide Particle Editor");
    ASSERT_NE(pe->GetTemplate(), nullptr);
    EXPECT_EQ(pe->GetTemplate()->GetLayerCount(), 1);
    ASSERT_NE(pe->GetPreview(), nullptr);
    // In front of the camera (at the origin here) by the fixed offset.
    EXPECT_FLOAT_EQ(pe->GetPreview()->GetPosition().y, 1000.0f);
    EXPECT_FLOAT_EQ(pe->GetPreview()->GetPosition().z, -1000.0f);
    EXPECT_EQ(Text("BR"), "100.0");
    EXPECT_EQ(List()->GetCount(), 1);
    EXPECT_EQ(std::string(List()->GetItemTextAt(0)), "L00 (default)");
}

TEST_F(ParticleEditorTest, StepButtonsStepByTheirFactorAndKeepTheirLimits) {
    Menu();
    // A row types start into the box, which also sets the field, and then steps once. The MP rows
    // show the order of the work: 5 - 10 = -5 is raised to 1, while 5 + 10 = 15 is within the
    // limits and stays.
    struct Case {
        const char* box;
        const char* start;
        const char* button;
        int heldMs; // -1: a click
        const char* shown;
    } cases[] = {
        {"BR", "0", "BR+", -1, "4.0"},    // 20 x 0.2
        {"BR", "0", "BR+", 1000, "12.0"}, // 20 x (0.2 + 0.4)
        {"MP", "5", "MP-", -1, "1"},      // never below 1
        {"MP", "5", "MP+", -1, "15"},     // trunc(50 x 0.2)
        {"CSA", "255", "CSA+", -1, "0"},  // a colour byte wraps
        {"CSR", "0", "CSR-", -1, "255"},
        {"LT", "0.1", "LT-", -1, "0.1"},        // raised back to its floor
        {"DirX", "0.995", "DirX+", -1, "1.00"}, // -1 to 1
        {"DirZ", "1", "DirZ+", -1, "1"},        // the box agrees with the field: kept
        {"TexUV_U", "16", "TexUV_U_Plus", -1, "16"},
        {"TexUsedFrames", "1", "TexUsedFrames_Minus", -1, "1"},
        {"TexAnimTime", "10", "TexAnimTime_Plus", -1, "11.0"}, // a fixed step
        {"SpeedStart", "0", "SS-", -1, "-0.2"},                // no floor
    };
    // The rows share one layer and run in order. The last MP row leaves 15 and the SpeedStart row
    // leaves -0.2, which the two checks after the loop read, so a new row for either box placed
    // later would change them.
    for (const Case& c : cases) {
        Type(c.box, c.start);
        EXPECT_TRUE(c.heldMs < 0 ? Click(c.button) : Hold(c.button, c.heldMs)) << c.button;
        EXPECT_EQ(Text(c.box), c.shown) << c.button << " from " << c.start;
    }
    EXPECT_EQ(L().mMaxParticles, 15);
    EXPECT_FLOAT_EQ(L().mSpeedStart, -0.2f);
}

TEST_F(ParticleEditorTest, TypedValuesReachTheirFieldAndAreShownWithinLimits) {
    Menu();
    // The limit is applied to the field and then written back to the box, because the typed 0 no
    // longer agrees with the stored 1.
    Type("MP", "0");
    EXPECT_EQ(L().mMaxParticles, 1);
    EXPECT_EQ(Text("MP"), "1");
    // A lone minus holds no number and counts as 0, which the floor of 0.1 then raises. Here the
    // text disagrees with the field, so the box is rewritten.
    Type("LT", "-");
    EXPECT_FLOAT_EQ(L().mLifetime, 0.1f);
    EXPECT_EQ(Text("LT"), "0.1");
    // Kept to show that the V box changes the rows alone and leaves the columns as they were.
    const int columns = L().mColumns;
    Type("TexUV_V", "3");
    EXPECT_EQ(L().mRows, 3);
    EXPECT_EQ(L().mColumns, columns);
    // Only the low byte is stored, so 300 becomes 300 - 256 = 44.
    Type("CEG", "300"); // its low byte
    EXPECT_EQ(L().mEndColor[1], 300 & 255);
    // Unlike the colour byte above, this one stops at 255 instead of wrapping. Red sits at index 2
    // because of the stored order.
    Type("LuminanceRed", "300"); // clamped, kept blue-green-red
    EXPECT_EQ(L().mLuminanceColor[2], 255);
    // A box whose number agrees keeps its text while the user types.
    Type("BR", "4.00");
    // Left to itself the editor writes this number as 4.0, so the second zero surviving means the
    // box was not rewritten.
    EXPECT_EQ(Text("BR"), "4.00");
    Type("BR", "abc"); // no number is 0, which the text already reads as
    EXPECT_FLOAT_EQ(L().mBirthRate, 0.0f);
    EXPECT_EQ(Text("BR"), "abc");
}

TEST_F(ParticleEditorTest, ShowLayerPullsOutOfRangeValuesIntoTheirLimits) {
    Menu();
    // Written straight into the layer, past the boxes and their limits, as a loaded file could do.
    // ShowLayer has to correct the fields themselves and not only the text: 3 comes down to 1, 40
    // to 16, and a frame count of 0 goes up to 1.
    L().mBirthRate = -5, L().mDirection.y = 3, L().mMaxParticles = -2, L().mColumns = 40, L().mFrameCount = 0;
    L().mLifetime = 0.0f;
    pe->ShowLayer();
    EXPECT_FLOAT_EQ(L().mBirthRate, 0.0f);
    EXPECT_FLOAT_EQ(L().mDirection.y, 1.0f);
    EXPECT_EQ(L().mMaxParticles, 1);
    EXPECT_EQ(L().mColumns, 16);
    EXPECT_EQ(L().mFrameCount, 1);
    EXPECT_FLOAT_EQ(L().mLifetime, 0.1f);
    EXPECT_EQ(Text("TexUV_U"), "16");
}

TEST_F(ParticleEditorTest, ChecksAndGroupsStoreAndShowTheirFields) {
    Menu();
    Choose("BM", "Alphablend");
    EXPECT_EQ(L().mBlending, 1);
    Choose("Shape", "Hollow Sphere");
    EXPECT_EQ(L().mShape, 2);
    // The label is not the stored number: the button "2" stores 4. Code that reads mDetail must
    // use the stored value.
    Choose("DetailGroup", "2");
    EXPECT_EQ(L().mDetail, 4);
    Choose("Type", "Single");
    EXPECT_EQ(L().mEmissionType, 0);
    Tick("Rotate", true);
    EXPECT_EQ(L().mRotationEnabled, 1);
    // Values outside a group's buttons: a fallback where one is named, else nothing.
    L().mBlending = 7, L().mLuminanceType = 9, L().mCollision = 8, L().mEnabled = 5;
    pe->ShowLayer();
    // The blending value 7 belongs to no button, so the group shows the one that stands for 1. The
    // collision group has no such fallback and ends with nothing chosen.
    EXPECT_EQ(Chosen("BM"), "Alphablend");
    EXPECT_EQ(Chosen("Luminance"), "None");
    EXPECT_EQ(Chosen("Collision"), "");
    EXPECT_EQ(Chosen("Enabled"), "Enabled");
    EXPECT_TRUE(Active("RotSt"));
    EXPECT_TRUE(Active("delayrestart"));
    // This control depends on the delayrestart check: closed while that is off, open as soon as it
    // is ticked below, without a call to ShowLayer.
    EXPECT_FALSE(Active("rede"));
    Tick("delayrestart", true);
    EXPECT_TRUE(Active("rede"));
}

TEST_F(ParticleEditorTest, TextureAnimationControlsFollowFramesAndMode) {
    Menu();
    // More than one frame opens the frame controls, and the time controls need mode 1 as well. So
    // 4 frames in mode 2 open the first set only, and 1 frame in mode 1 opens neither.
    struct Case {
        int frames, mode;
        bool frameControls, timeControls;
    } cases[] = {{1, 1, false, false}, {4, 1, true, true}, {4, 2, true, false}, {4, 0, true, false}};
    for (const Case& c : cases) {
        // The fields are changed behind the editor's back, so ShowLayer has to run before the
        // controls' state means anything.
        L().mFrameCount = c.frames, L().mAnimationMode = c.mode;
        pe->ShowLayer();
        EXPECT_EQ(Active("TexRandomFrame"), c.frameControls) << c.frames << "/" << c.mode;
        EXPECT_EQ(Active("TexAnimMode"), c.frameControls);
        EXPECT_EQ(Active("TexAnimTime"), c.timeControls);
        EXPECT_EQ(Active("TexAnimTimeVari_Plus"), c.timeControls);
    }
}

TEST_F(ParticleEditorTest, FullInitSetsEveryLayerAndIsLeftUnhandled) {
    Menu();
    Click("NewLayer");
    Click("NewLayer");
    // With three layers the middle one is selected, so the loop below finds a tick that reached
    // only the selected layer, or only those after it.
    pe->SelectLayer(1);
    // False here means that the event is reported as unhandled, not that nothing happened: the
    // layers are changed all the same.
    EXPECT_FALSE(Tick("fullinit", true));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(pe->GetTemplate()->GetLayerSettings(i)->mFullStart, 1) << i;
}

TEST_F(ParticleEditorTest, SubEffectLayerViewsOpenOnlyTheSpeedCurve) {
    Menu();
    // Set directly in the layer, so ShowLayer is needed to close the controls that a sub-effect
    // layer does not use.
    L().mSubEffect = 1;
    pe->ShowLayer();
    EXPECT_FALSE(Active("SizeStart"));
    EXPECT_FALSE(Active("BM"));
    EXPECT_TRUE(Active("LoadEmitter"));
    for (XPicture* view : {pe->GetColourView(), pe->GetAlphaView(), pe->GetSizeView()}) {
        EXPECT_FALSE(ClickOn(view));
        EXPECT_FALSE(pe->GetCurveEditor()->IsShown());
    }
    // Tried last on purpose: once the curve editor is shown, the particle editor's own controls
    // stop responding, and refusals checked after this would prove nothing.
    EXPECT_TRUE(ClickOn(pe->GetSpeedView()));
    EXPECT_TRUE(pe->GetCurveEditor()->IsShown());
}

TEST_F(ParticleEditorTest, CurveEditorOkWritesTheLayerAndRebuildsThePreview) {
    Menu();
    ASSERT_TRUE(ClickOn(pe->GetSizeView()));
    XCurveEditor* ce = pe->GetCurveEditor();
    ASSERT_TRUE(ce->IsShown());
    // While it is shown the particle editor's own controls do nothing.
    Type("BR", "50");
    // Still the default 100, since the typed 50 was ignored while the curve editor was up.
    EXPECT_FLOAT_EQ(L().mBirthRate, 100.0f);
    ASSERT_TRUE(ClickOn(ce->Control("numP")));
    // OK carries the edited points into the layer's size curve and closes the window, so mSize is
    // read only after it.
    EXPECT_TRUE(ClickOn(ce->Control("OK")));
    EXPECT_FALSE(ce->IsShown());
    EXPECT_EQ(L().mSize.mCount, 3);
    EXPECT_NE(pe->GetPreview(), nullptr);
}

TEST_F(ParticleEditorTest, WithoutACameraThereIsNoPreviewAndTheControlsIdle) {
    // Has to come before Menu(), because the effect and the preview are made when the window is
    // shown.
    sCameraOn = false;
    Menu();
    EXPECT_TRUE(pe->IsShown());
    EXPECT_EQ(pe->GetPreview(), nullptr);
    // With no current layer there is nothing for L() to refer to, so this test keeps to calls on
    // the editor. The clicks below must return before they use a layer.
    EXPECT_EQ(pe->GetCurrentLayer(), nullptr);
    EXPECT_FALSE(Click("BR+"));
    EXPECT_FALSE(Click("NewLayer"));
    EXPECT_FALSE(ClickOn(pe->GetSpeedView()));
    EXPECT_EQ(pe->GetTemplate(), nullptr);
}

TEST_F(ParticleEditorTest, LayerOperationsCopyPasteMoveAndTheirRefusals) {
    Menu();
    EXPECT_FALSE(Active("Paste"));
    EXPECT_FALSE(Click("DelLayer")); // the only layer
    EXPECT_FALSE(Click("moveup"));   // the first
    EXPECT_FALSE(Click("movedown")); // the last
    // Marks layer 0 so that its copy can be recognised after the paste.
    L().mBirthRate = 33;
    Click("NewLayer");
    EXPECT_EQ(pe->GetCurrentIndex(), 1);
    // NewLayer selected the layer it added, so layer 0 has to be selected again before Copy, or
    // the unmarked layer would be copied.
    pe->SelectLayer(0);
    Click("Copy");
    EXPECT_TRUE(Active("Paste"));
    Click("Paste");
    // This pointer is used through the move and the delete below, so both must change the template
    // in place. Only a load calls for fetching it again.
    ParticleEffectTemplate* t = pe->GetTemplate();
    ASSERT_EQ(t->GetLayerCount(), 3);
    // Paste adds at the end and selects what it added, which makes index 2 of three layers.
    EXPECT_EQ(pe->GetCurrentIndex(), 2);
    EXPECT_FLOAT_EQ(t->GetLayerSettings(2)->mBirthRate, 33.0f);
    EXPECT_EQ(pe->GetPreview()->GetLayerCount(), 3);
    pe->SelectLayer(1);
    // The mark travels with the settings: after the move the 77 is found at index 0, and the
    // selection has followed it there.
    t->GetLayerSettings(1)->mBirthRate = 77;
    Click("moveup");
    EXPECT_EQ(pe->GetCurrentIndex(), 0);
    EXPECT_FLOAT_EQ(t->GetLayerSettings(0)->mBirthRate, 77.0f);
    // A move also renumbers the priorities as the negated index, 0 and then -1. They follow the
    // new positions and do not travel with the layers.
    EXPECT_EQ(t->GetLayerSettings(0)->mPriority, 0);
    EXPECT_EQ(t->GetLayerSettings(1)->mPriority, -1);
    EXPECT_FALSE(Click("moveup"));
    pe->SelectLayer(2);
    EXPECT_FALSE(Click("movedown"));
    // Layer 2 of three is deleted, leaving indices 0 and 1, so the selection returns to 0 instead
    // of pointing past the end.
    EXPECT_TRUE(Click("DelLayer"));
    EXPECT_EQ(t->GetLayerCount(), 2);
    EXPECT_EQ(pe->GetCurrentIndex(), 0); // the index no longer exists
    // Reset returns the selected layer to its defaults, in place of the 77 and whatever else was
    // set.
    Click("Reset");
    EXPECT_EQ(L().mMaxParticles, 500);
    EXPECT_FLOAT_EQ(L().mSizeVariation, 20.0f);
    EXPECT_EQ(L().mAlpha.mCount, 3);
}

TEST_F(ParticleEditorTest, ClosingAsksToSaveCancelHidesWithoutWritingOkWritesThenHides) {
    Menu();
    EXPECT_TRUE(Send(XEvent::Ints(XN_CLOSE, nullptr, 0, 0)));
    // Closing only opens the question. The window stays until the dialog is answered, whichever
    // way that goes.
    EXPECT_TRUE(pe->IsShown());
    // Cancel declines the save and not the closing: the window and its preview go, and no file
    // appears.
    Answer(nullptr);
    EXPECT_FALSE(pe->IsShown());
    EXPECT_EQ(pe->GetPreview(), nullptr);
    EXPECT_FALSE(mod.Exists("Emitters/closed.xml"));
    EXPECT_STREQ(pe->GetMenuEntry()->GetText().GetText(), "Show Particle Editor");
    // Shown again: the same effect, layer 0 selected.
    Menu();
    // Set on layer 0 before NewLayer moves the selection to layer 1, so the final check on L()
    // shows both that the effect survived and that layer 0 is selected again.
    L().mBirthRate = 61;
    Click("NewLayer");
    EXPECT_EQ(pe->GetCurrentIndex(), 1);
    Menu(); // asks
    Answer("base:Emitters/closed.xml");
    // A successful answer also hides the window, and the file exists by then.
    EXPECT_FALSE(pe->IsShown());
    EXPECT_TRUE(mod.Exists("Emitters/closed.xml"));
    Menu();
    EXPECT_EQ(pe->GetTemplate()->GetLayerCount(), 2);
    EXPECT_EQ(pe->GetCurrentIndex(), 0);
    EXPECT_FLOAT_EQ(L().mBirthRate, 61.0f);
}

TEST_F(ParticleEditorTest, SavedEffectLoadsBackTheSameAndTheGameReadsIt) {
    Menu();
    // These go to layer 0. After NewLayer below, L() is layer 1, so the two layers carry different
    // marks and a swap would show.
    L().mBirthRate = 42, L().mStartColor[2] = 17, L().mRotationEnabled = 1, L().mRotationEndSpeed = 1.5f;
    L().mTexture = "base:Textures/particles/smoke_c.dds";
    Click("NewLayer");
    L().mSubEffect = 0, L().mMaxParticles = 99, L().mSize.Set(150, {0.1f, 0.9f, 0.4f});
    // Softness belongs to the whole effect and is read back further down from the template, not
    // from a layer.
    Tick("checkSoftparticle", true);
    Click("Save");
    Answer("base:Emitters/roundtrip.xml");
    ASSERT_TRUE(mod.Exists("Emitters/roundtrip.xml"));
    const std::string first = FileText(mod.Disk("Emitters/roundtrip.xml"));
    Click("Load");
    Answer("base:Emitters/roundtrip.xml");
    // Fetched after the load, as the effect on show is now the one read from the file.
    ParticleEffectTemplate* t = pe->GetTemplate();
    ASSERT_EQ(t->GetLayerCount(), 2);
    // A loaded effect is the outermost one, so there is nothing to step back to.
    EXPECT_FALSE(Active("BackEmitter"));
    EXPECT_EQ(std::string(List()->GetItemTextAt(0)), "L00 (smoke_c)");
    EXPECT_FLOAT_EQ(t->GetLayerSettings(0)->mBirthRate, 42.0f);
    Click("Save");
    Answer("base:Emitters/roundtrip2.xml");
    // Saving what was loaded has to give the same bytes. This covers fields that no single check
    // here names, since one dropped or changed in reading would alter the second file.
    EXPECT_EQ(FileText(mod.Disk("Emitters/roundtrip2.xml")), first);
    // What the running game reads for that name.
    ParticleEffectTemplate* game = ParticleManager::Instance().LoadParticleEffect("roundtrip");
    // The bare name is enough for the manager: folder and extension are left out, and the file
    // just saved under Emitters is found.
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->GetLayerCount(), 2);
    EXPECT_TRUE(game->IsSoft());
    EXPECT_EQ(game->GetLayerSettings(0)->mStartColor[2], 17);
    EXPECT_FLOAT_EQ(game->GetLayerSettings(0)->mRotationEndSpeed, 1.5f);
    EXPECT_EQ(game->GetLayerSettings(1)->mMaxParticles, 99);
    EXPECT_EQ(game->GetLayerSettings(1)->mSize.mCount, 3);
    EXPECT_FLOAT_EQ(game->GetLayerSettings(1)->mSize.mValues[1], 0.9f);
}

// A new modification has no effect folder yet: the save makes it; a file that cannot be
// written is said and the effect keeps the name it had.
TEST_F(ParticleEditorTest, SavingMakesTheEffectsFolderAndSaysWhenTheFileCannotBeWritten) {
    Menu();
    Click("Save");
    Answer("base:Fresh/Emitters/spark.xml");
    EXPECT_TRUE(mod.Exists("Fresh/Emitters/spark.xml"));
    EXPECT_EQ(pe->GetEffectFileName(), BLWString(u"base:Fresh/Emitters/spark.xml"));
    // The message box is shared, so seeing it hidden here makes certain that the one below comes
    // from the failed save.
    EXPECT_FALSE(g_pXMessageBox->GetDialogHolder()->GetDialog()->IsVisible());
    // A file where the folder would have to be.
    mod.WriteBytes("Blocked", {'x'});
    // "Blocked" is now a plain file, so no folder of that name can be made and the write has to
    // fail.
    Click("Save");
    Answer("base:Blocked/spark.xml");
    ASSERT_TRUE(g_pXMessageBox->GetDialogHolder()->GetDialog()->IsVisible());
    EXPECT_STREQ(g_pXMessageBox->GetMessage()->GetText().GetText(),
                 "The effect could not be saved as base:Blocked/spark.xml");
    EXPECT_EQ(pe->GetEffectFileName(), BLWString(u"base:Fresh/Emitters/spark.xml"));
}

TEST_F(ParticleEditorTest, UnreadableFileLeavesAnEmptyEffectWhereOnlyNewLayerWorks) {
    Menu();
    mod.WriteBytes("Emitters/broken.xml", {'n', 'o', 'p', 'e'});
    Click("Load");
    Answer("base:Emitters/broken.xml");
    // A failed load does not keep the earlier effect. It leaves one with no layers, a state that
    // DelLayer cannot produce because it refuses to remove the last layer.
    EXPECT_EQ(pe->GetTemplate()->GetLayerCount(), 0);
    EXPECT_EQ(pe->GetCurrentLayer(), nullptr);
    EXPECT_EQ(List()->GetCount(), 0);
    EXPECT_FALSE(Click("BR+"));
    EXPECT_FALSE(Click("DelLayer"));
    EXPECT_FALSE(Click("Copy"));
    // The way out of the empty state: it needs no current layer, and it provides one for the other
    // controls.
    EXPECT_TRUE(Click("NewLayer"));
    EXPECT_EQ(pe->GetTemplate()->GetLayerCount(), 1);
    EXPECT_NE(pe->GetCurrentLayer(), nullptr);
}

TEST_F(ParticleEditorTest, TextureChoiceNamesTheLayerInTheList) {
    Menu();
    mod.WriteBytes("Textures/spark_c.dds", {0});
    Click("SelectTexture");
    Answer("base:Textures/spark_c.dds");
    EXPECT_STREQ(L().mTexture.GetText(), "base:Textures/spark_c.dds");
    EXPECT_EQ(std::string(List()->GetItemTextAt(0)), "L00 (spark_c)");
}

TEST_F(ParticleEditorTest, StepsIntoASubEffectAndBackToTheNamingLayer) {
    // Built and saved without the editor, so that a file is ready to be named. Its birth rate of 5
    // differs from the default 100 and tells later which effect is on show.
    ParticleEffectTemplate child;
    child.AddLayer()->mBirthRate = 5;
    ASSERT_TRUE(child.Save("base:Emitters/child.xml"));
    Menu();
    // The sub-effect is named by layer 1, not 0, so that coming back to index 1 cannot be mistaken
    // for the usual return to the first layer.
    Click("NewLayer");
    Click("Save");
    Answer("base:Emitters/parent.xml");
    Tick("EmitEmitter", true);
    EXPECT_TRUE(Active("LoadEmitter"));
    Click("LoadEmitter");
    Answer("base:Emitters/child.xml");
    // The layer keeps the bare name, without folder and extension, although the dialog answered
    // with a full path.
    EXPECT_STREQ(L().mSubEffectName.GetText(), "child");
    EXPECT_TRUE(Active("EditEmitter"));
    Click("EditEmitter");
    Answer("base:Emitters/parent2.xml"); // saved with its sub-effect, then stepped in
    EXPECT_EQ(pe->GetSubEffectDepth(), 1);
    // L() now refers to the child's first layer, while the parent waits one level up.
    EXPECT_FLOAT_EQ(L().mBirthRate, 5.0f);
    EXPECT_TRUE(Active("BackEmitter"));
    // A sub-effect inside the sub-effect would nest two deep: refused silently.
    Tick("EmitEmitter", true);
    Click("LoadEmitter");
    Answer("base:Emitters/parent2.xml");
    // parent2.xml already names the child, so accepting it here would make a chain of two. The
    // name stays empty and the editor goes on.
    EXPECT_STREQ(L().mSubEffectName.GetText(), "");
    Tick("EmitEmitter", false);
    Click("BackEmitter");
    // Cancelling the question skips the save but not the step back.
    Answer(nullptr);
    EXPECT_EQ(pe->GetSubEffectDepth(), 0);
    EXPECT_EQ(pe->GetCurrentIndex(), 1);
    EXPECT_EQ(pe->GetTemplate()->GetLayerCount(), 2);
    EXPECT_STREQ(L().mSubEffectName.GetText(), "child");
}

TEST_F(ParticleEditorTest, HandEditedEffectFileIsShownWithinItsLimits) {
    std::string xml = "<?xml version=\"1.0\"?><effect version=\"0.1\" soft=\"0\">";
    xml += "<layer><maxparticles count=\"1000000000\"/><newsize numValues=\"11\" scale=\"1\"/>"
           "<newspeed numValues=\"0\" scale=\"1\"/><emitter name=\"self\"/></layer>";
    // Starts at 1 because the layer above is number 0, which makes 64 in all. Their birth rate of
    // -3 is out of range and is used at the end.
    for (int i = 1; i < 64; ++i) xml += "<layer><birthrate value=\"-3\"/></layer>";
    xml += "</effect>";
    mod.WriteXml("Emitters/self.xml", xml);
    Menu();
    Click("Load");
    Answer("base:Emitters/self.xml");
    ASSERT_EQ(pe->GetTemplate()->GetLayerCount(), 64);
    EXPECT_EQ(List()->GetCount(), 64);
    EXPECT_EQ(std::string(List()->GetItemTextAt(63)).substr(0, 3), "L63");
    EXPECT_EQ(L().mMaxParticles, ParticleLayerSettings::kMaxParticlesLimit);
    EXPECT_EQ(Text("MP"), std::to_string(ParticleLayerSettings::kMaxParticlesLimit));
    // The file declares 11 values but lists none. Whatever it declares, the count must not pass
    // the size of the curve's own storage.
    EXPECT_LE(L().mSize.mCount, ParticleCurve::kMaxValues);
    // The layer names an effect (itself), so only the speed view opens; its empty curve
    // cannot grow.
    EXPECT_FALSE(ClickOn(pe->GetSizeView()));
    ASSERT_TRUE(ClickOn(pe->GetSpeedView()));
    EXPECT_TRUE(pe->GetCurveEditor()->GetPoints().empty());
    EXPECT_FALSE(ClickOn(pe->GetCurveEditor()->Control("numP")));
    ClickOn(pe->GetCurveEditor()->Control("Cancel"));
    // Selecting a layer also shows it, and showing is what applies the limits: the -3 from the
    // file becomes 0 only now.
    pe->SelectLayer(5);
    EXPECT_FLOAT_EQ(L().mBirthRate, 0.0f); // pulled to its floor when shown
}

TEST_F(ParticleEditorTest, TheFramesToolsMenuOpensTheInstalledEditor) {
    XParticleEditor::SetMaker(
        []() -> XParticleEditor* { return new XParticleEditor(BLString(Q4_SOURCE_MEDIA "/xgui/dialogs/")); });
    g_pXFrame->CreateTools();
    // The maker is static and would outlast this test, so it is cleared as soon as the tools
    // exist, and frames made later do not pick it up.
    XParticleEditor::SetMaker(nullptr);
    XParticleEditor* made = g_pXFrame->GetParticleEditor();
    ASSERT_NE(made, nullptr);
    ASSERT_NE(made->GetMenuEntry(), nullptr);
    EXPECT_TRUE(made->GetMenuEntry()->IsActive());
    EXPECT_EQ(made->GetMenuEntry()->GetParent(), g_pXFrame->GetToolsMenu());
    // Sent by hand to the new editor, because the fixture's Menu() works on its own one.
    const XEvent click = XEvent::Ints(XN_ACTIVATED, made->GetMenuEntry(), 0, 0);
    EXPECT_TRUE(made->OnEvent(&click));
    EXPECT_TRUE(made->IsShown());
    EXPECT_NE(made->GetPreview(), nullptr);
}

TEST_F(ParticleEditorTest, TheEditorTakesItsMenuEntryWithItWhenItGoes) {
    XMenu* tools = g_pXFrame->GetToolsMenu();
    // Counts both texts, since the entry's text depends on whether the window is shown. Slots that
    // hold no menu item give null and are passed over.
    auto entries = [&] {
        int n = 0;
        for (int slot = 0; slot < tools->GetChildSlotCount(); ++slot)
            if (const XMenuItem* item = tools->GetItem(slot))
                n += item->GetText().Compare(XParticleEditor::kShowText) == 0 ||
                     item->GetText().Compare(XParticleEditor::kHideText) == 0;
        return n;
    };
    EXPECT_EQ(entries(), 1);
    Menu(); // shown, with a preview
    // Destroyed while shown, the harder case: the entry bears its hide text and a preview is still
    // alive. The menu belongs to the frame, so it can still be counted afterwards.
    pe.reset();
    EXPECT_EQ(entries(), 0);
}
