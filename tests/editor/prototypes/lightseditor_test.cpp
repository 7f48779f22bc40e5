// The lights editor: its dialog, the rows of the lights, adding, removing, copying and
// pasting, the value buttons and boxes with their limits, the texture lists, Cancel, and
// the preview's drags of positions, corners and polygon points.

#include "editor/prototypes/lightseditor.h"

#include "Game/objects/EGenericObject.h"
#include "Game/prototypes/lightdefinition.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/world/lightsource.h"
#include "editor/framework/editor.h"
#include "editor/prototypes/prototypeobjecteditor.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XDropList.h"
#include "editor/xgui/XListBox.h"
#include "editor/xgui/XRadioGroup.h"
#include "editor/xgui/XStdDialogs.h"
#include "platform/engine/vcollision.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vmodel.h"
#include "platform/engine/vstockmedia.h"
#include "re_dodeziz/enginehelpers.h"
#include "tests/editor/framework/editor_scene_fixture.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using editortest::EditorSceneTest;

// Key codes that a test puts into input.keysDown to stand for a held modifier. The set stays as it
// is until someone clears it, so a test clears it right after the event that needs the key, or the
// next step would run with the modifier still down.
constexpr int kLightsShiftKey = 64, kLightsControlKey = 66, kLightsAltKey = 68;

// Drives the dialog by handing events directly to the editor's OnEvent, with no mouse position or
// hit test in between. The helpers therefore have to do what a control does for itself in use:
// change its own state first, then report the change.
class LightsEditorTest : public EditorSceneTest {
protected:
    // The base class comes first because the editor asked for here belongs to it. A failed ASSERT
    // in SetUp makes the test framework skip the test body, so the tests use lights without
    // checking it again.
    void SetUp() override {
        EditorSceneTest::SetUp();
        lights = editor->GetLightsEditor();
        ASSERT_NE(lights, nullptr);
        crate = Prototype(u"mod:Prototypes/Objects/Misc/crate.q4p");
        bench = Prototype(u"mod:Prototypes/Objects/Misc/bench.q4p");
    }
    // The collision geometry is global to the engine, and the view tests add ground without taking
    // it away at their end. Left in place, it would let a later test hit ground it never laid.
    void TearDown() override {
        Vision::CollisionToolkit.RemoveAllStaticGeometry();
        input.keysDown.clear();
        EditorSceneTest::TearDown();
    }
    // Opens the dialog on the prototype and draws the desktop once before any event is sent. Open
    // fills the list afresh but chooses no row, so a test that needs a current light calls
    // SelectRow next.
    void Edit(EPrototype* p) {
        lights->Open(p);
        lights->Show(true);
        g_pXDesktop->Draw();
    }
    XElement* C(const char* name) const { return lights->Control(name); }
    // A missing name or a control of another type is reported with its name and gives null. EXPECT
    // does not end the test, so the caller still receives that null.
    template <class T>
    T* As(const char* name) const {
        auto* control = dynamic_cast<T*>(C(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    bool Send(const XEvent& e) { return lights->OnEvent(&e); }
    // Expects OnEvent to return true, which means the dialog has consumed the click. Events that
    // should travel on are sent with Send instead, and their false result is checked there.
    void ClickOn(const char* name) { EXPECT_TRUE(Send(XEvent::Ints(XN_ACTIVATED, C(name), 0, 0))) << name; }
    // Sends the repeat event of a button kept down, without a click before it. The dialog uses
    // larger steps for it: one repeat takes a colour channel down by 5, where a click takes 1.
    void Hold(const char* name, int repeats) {
        for (int i = 0; i < repeats; ++i) EXPECT_TRUE(Send(XEvent::Ints(XN_HELD, C(name), 0, 0))) << name;
    }
    // Replaces the whole text first and then reports the change, because the handler reads the
    // value from the box. The handler may write a corrected text back, which Text shows
    // afterwards.
    void Type(const char* name, const char* text) {
        C(name)->SetText(text);
        Send(XEvent::Ints(XN_CHANGED, C(name), 0, 0));
    }
    std::string Text(const char* name) const { return C(name)->GetText().GetText(); }
    // A control that is missing or is no list box gives an empty vector, so a wrong name shows up
    // as a failed comparison of rows and not as a crash.
    std::vector<std::string> Rows(const char* name) const {
        std::vector<std::string> rows;
        auto* list = dynamic_cast<XListBox*>(C(name));
        for (int i = 0; list && i < list->GetCount(); ++i) rows.push_back(list->GetItemTextAt(i));
        return rows;
    }
    // Selecting a row from code is followed by the event the dialog acts on. The event carries
    // GetSelected() and not the index, since lists tell the position of an entry apart from the
    // value that identifies it.
    void SelectRow(const char* name, int index) {
        auto* list = As<XListBox>(name);
        list->SelectAt(index, 0);
        Send(XEvent::Ints(XN_CHANGED, list, list->GetSelected(), 0));
    }
    // Mode 0 edits the light and mode 1 its current polygon. The radio button is selected before
    // the group reports its activation, so the handler finds the new choice when it looks.
    void Mode(int mode) {
        auto* group = As<XRadioGroup>("EditMode");
        group->Select(group->GetButtons()[size_t(mode)]);
        ClickOn("EditMode");
    }
    // The prototype keeps ownership; the pointer dies with its light, for example on Remove. The
    // index is not checked, so tests assert the number of lights first.
    ELightDefinition* Light(EPrototype* p, size_t i) const { return p->mLights[i].get(); }
    // Sets nothing but the points; the colour and the rest keep the defaults of a new polygon.
    static ELightPolygon Polygon(std::initializer_list<VisVector_cl> points) {
        ELightPolygon polygon;
        polygon.mPoints = points;
        return polygon;
    }

    ELightsEditor* lights = nullptr;
    EPrototype *crate = nullptr, *bench = nullptr;
};

TEST_F(LightsEditorTest, TheDialogHoldsItsControlsAndStartsWithPasteAndTheSceneLightInactive) {
    struct Kind {
        int type;
        std::vector<const char*> names;
    };
    // One row for each control type, so that a name bound to the wrong kind of control fails as
    // well as a missing one. The names are those the dialog's code looks up, so a renamed control
    // has to be changed here too.
    const Kind kinds[] = {
        {XCT_BUTTON, {"Add",    "Remove", "CopyLight", "CopyLightAll", "PasteLight", "Ok",
                      "Cancel", "R-",     "R+",        "G-",           "G+",         "B-",
                      "B+",     "S-",     "S+",        "ILimit-",      "ILimit+",    "FFreq-",
                      "FFreq+", "FOffs-", "FOffs+",    "AddPoly",      "RemovePoly", "ClonePolyLight",
                      "VL-",    "VL+",    "VLOff-",    "VLOff+"}},
        {XCT_EDITBOX, {"ColorR", "ColorG", "ColorB", "FFreq", "FOffs", "CSize", "ILimit", "VLB", "VLOff"}},
        {XCT_CHECKBOX,
         {"Radiation", "Corona", "Billboarded", "BrightLight", "LitPolyTextured", "Darken", "IsVisionLight",
          "CapIntensity", "HideCeiling", "HideChildren", "BSNormal", "BSHalfburned", "BSFullburned"}},
        {XCT_LISTBOX, {"List", "PolyList"}},
        {XCT_DROPLIST, {"ShowModel", "LightmapList", "CoronaList", "Lighttype"}},
        {XCT_RADIOGROUP, {"Visibility", "EditMode"}},
        {XCT_LABEL,
         {"FlashFreq", "FlashOffset", "CoronaSize", "CoronaLabel", "LightmapLabel", "Limit", "VisibleLabel"}},
    };
    // The window has to fit a screen of 800 by 600, and further down the right and bottom edges of
    // each listed control have to lie within the window.
    const XRect window = lights->GetHolder()->GetDialog()->GetRect();
    EXPECT_GE(window.x, 0);
    EXPECT_GE(window.y, 0);
    EXPECT_LE(window.x + window.width, 800.0f);
    EXPECT_LE(window.y + window.height, 600.0f);
    for (const Kind& k : kinds)
        for (const char* name : k.names) {
            XElement* e = C(name);
            // This has to be an ASSERT, as the lines after it read the control's type and
            // rectangle through the pointer.
            ASSERT_NE(e, nullptr) << name;
            EXPECT_EQ(XControlTypeOf(e), k.type) << name;
            const XRect r = e->GetRect();
            EXPECT_LE(r.x + r.width, window.x + window.width) << name;
            EXPECT_LE(r.y + r.height, window.y + window.height) << name;
        }
    EXPECT_EQ(lights->GetHolder()->GetDialog()->GetText(), BLString("Lights"));
    EXPECT_FALSE(lights->IsVisible());
    // At the start the clipboard is empty and no row is chosen, so there is nothing to paste and
    // no light whose scene values could be changed.
    for (const char* name : {"PasteLight", "IsVisionLight", "VL-", "VL+", "VLB", "VLOff-", "VLOff+", "VLOff"})
        EXPECT_FALSE(C(name)->IsActive()) << name;
    EXPECT_FALSE(C("HideCeiling")->IsVisible());
    EXPECT_EQ(As<XDropList>("Lighttype")->GetCount(), 10);
    EXPECT_EQ(std::string(As<XDropList>("Lighttype")->GetItemTextAt(9)), "Blinker Right");
    EXPECT_EQ(As<XRadioGroup>("Visibility")->GetButtons()[2]->GetText(), BLString("random at night"));
    ASSERT_NE(lights->GetView(), nullptr);
    EXPECT_EQ(lights->GetView()->GetText(), BLString("View"));
}

TEST_F(LightsEditorTest, RowsAreNumberedByARunningNumberThatStartsAgainAtEachOpening) {
    for (int i = 0; i < 3; ++i) crate->AddLight(nullptr);
    Edit(crate);
    EXPECT_EQ(Rows("List"), (std::vector<std::string>{"Light 0", "Light 1", "Light 2"}));
    // The prototype holds its lights through owning pointers, so removing the middle one does not
    // move the others in memory. Comparing addresses afterwards proves that the very same two
    // objects survived, in their order.
    ELightDefinition* first = Light(crate, 0);
    ELightDefinition* last = Light(crate, 2);
    SelectRow("List", 1);
    ClickOn("Remove");
    EXPECT_EQ(lights->GetLight(), nullptr);
    ASSERT_EQ(crate->mLights.size(), 2u);
    EXPECT_EQ(Light(crate, 0), first);
    EXPECT_EQ(Light(crate, 1), last);
    ClickOn("Add");
    // The number of a removed row is not used again: with 0, 1 and 2 given out and 1 removed, the
    // next light becomes 3. The following opening counts from 0 again, so a row's number is no
    // lasting name for a light.
    EXPECT_EQ(Rows("List"), (std::vector<std::string>{"Light 0", "Light 2", "Light 3"}));
    ClickOn("Ok");
    Edit(crate);
    EXPECT_EQ(Rows("List"), (std::vector<std::string>{"Light 0", "Light 1", "Light 2"}));
    ClickOn("Ok");
}

TEST_F(LightsEditorTest, AddMakesADefaultLightOrACopyOfTheChosenOneWithPolygonsInTheAddedColour) {
    // The corona size of 77 and the two polygons of three points and one mark this light, so a
    // copy can be told from a default light, whose corona size is 128.
    ELightDefinition* source = crate->AddLight(nullptr);
    source->mCoronaSize = 77.0f;
    source->AddPolygon(Polygon({VisVector_cl(0, 0, 0), VisVector_cl(10, 0, 0), VisVector_cl(0, 10, 0)}));
    source->AddPolygon(Polygon({VisVector_cl(5, 5, 5)}));
    Edit(crate);
    ClickOn("Add");
    ASSERT_EQ(crate->mLights.size(), 2u);
    const ELightDefinition& fresh = *Light(crate, 1);
    // An added light is grey whatever it is made from: 0x64 is 100, the value the red box shows
    // just below. A light made by AddLight in code starts white instead.
    EXPECT_EQ(fresh.mColor, 0xFF646464u);
    EXPECT_FLOAT_EQ(fresh.mCoronaSize, 128.0f) << "nothing chosen: a default light";
    EXPECT_EQ(Text("ColorR"), "100");
    SelectRow("List", 0);
    ClickOn("Add");
    ASSERT_EQ(crate->mLights.size(), 3u);
    const ELightDefinition& copy = *Light(crate, 2);
    EXPECT_EQ(copy.mColor, 0xFF646464u);
    EXPECT_FLOAT_EQ(copy.mCoronaSize, 77.0f);
    ASSERT_EQ(copy.mPolygons.GetCount(), 2);
    EXPECT_EQ(copy.mPolygons.front().mPoints.GetCount(), 3);
    // The copy must own its polygons. If both lights shared them, an edit of one would change the
    // other, and removing one would leave the other with freed points.
    EXPECT_NE(&copy.mPolygons.front(), &source->mPolygons.front());
    EXPECT_NE(copy.mId, source->mId);
    EXPECT_EQ(lights->GetLight(), &copy);
    EXPECT_EQ(lights->GetPolygon(), &copy.mPolygons.front()) << "its first polygon is current";
    ClickOn("Ok");
}

TEST_F(LightsEditorTest, ChannelButtonsStepByOneOrHeldByFiveWithinTheByteAndBoxesClampTypedValues) {
    ELightDefinition* light = crate->AddLight(nullptr);
    Edit(crate);
    SelectRow("List", 0);
    ClickOn("R+");
    EXPECT_EQ(light->mColor, 0xFFFFFFFFu) << "255 stays";
    // The colour is stored as alpha, red, green and blue from the highest byte down, so this sets
    // red to 3. One held step of 5 would give -2 and has to stop at 0 without borrowing from the
    // alpha byte above.
    light->mColor = 0xFF03FFFFu;
    Hold("R-", 1);
    EXPECT_EQ((light->mColor >> 16) & 0xFF, 0u);
    Hold("R-", 2);
    EXPECT_EQ((light->mColor >> 16) & 0xFF, 0u) << "and stays there";
    ClickOn("B-");
    EXPECT_EQ(light->mColor & 0xFF, 254u);
    EXPECT_EQ(Text("ColorB"), "254");
    struct Typed {
        const char* text;
        uint32_t green;
        const char* shown;
    };
    // A number outside 0 to 255 is limited and the box rewritten, so 300 becomes 255. Text that is
    // no number counts as 0. An empty box also sets 0 but stays empty, so that the user can clear
    // it and type on.
    const Typed typed[] = {{"300", 255, "255"}, {"", 0, ""},      {"-1", 0, "0"},
                           {"999", 255, "255"}, {"12", 12, "12"}, {"abc", 0, "0"}};
    for (const Typed& t : typed) {
        Type("ColorG", t.text);
        EXPECT_EQ((light->mColor >> 8) & 0xFF, t.green) << t.text;
        EXPECT_EQ(Text("ColorG"), t.shown) << t.text;
    }
    // In Polygon mode the buttons colour the current polygon and count as a polygon edit.
    ClickOn("AddPoly");
    Mode(1);
    ASSERT_NE(lights->GetPolygon(), nullptr);
    const int revision = light->mRevision;
    const uint32_t lightColour = light->mColor;
    ClickOn("G-");
    // A new polygon starts white and not in the light's colour, so one step down in green turns FF
    // into FE in that byte alone. The light's own colour, compared next, must not follow.
    EXPECT_EQ(lights->GetPolygon()->mColor, 0xFFFFFEFFu);
    EXPECT_EQ(light->mColor, lightColour);
    EXPECT_EQ(light->mRevision, revision + 1);
    ClickOn("Ok");
}

TEST_F(LightsEditorTest, CoronaSizeAndIntensityLimitStepWithinTheirBounds) {
    ELightDefinition* light = crate->AddLight(nullptr);
    light->mCapIntensity = true;
    Edit(crate);
    SelectRow("List", 0);
    struct Case {
        const char* button;
        bool shift, held;
        float* value;
        float from, to;
    };
    // References to the live fields, so that a table row can point at the value it sets and
    // checks. The start value is written past the dialog, which means the step has to be computed
    // from the light and not from the text in its box.
    float& size = light->mCoronaSize;
    float& limit = light->mIntensityLimit;
    // A step of the corona size that would pass a bound is refused, not shortened: with Shift a
    // click adds 5, so 251 becomes 256 but 252 stays. The limit's held step of 0.05 likewise turns
    // 0.5 into 0.55 and leaves 0.97 alone. Keep the last row last, as the box is compared with
    // 0.55 after the loop.
    const Case cases[] = {
        {"S+", true, false, &size, 252.0f, 252.0f},       {"S+", true, false, &size, 251.0f, 256.0f},
        {"S+", false, false, &size, 10.0f, 10.5f},        {"S-", false, false, &size, 0.4f, 0.4f},
        {"S-", false, true, &size, 20.0f, 15.0f},         {"S+", true, true, &size, 241.0f, 256.0f},
        {"ILimit-", false, false, &limit, 0.015f, 0.01f}, {"ILimit+", false, true, &limit, 0.97f, 0.97f},
        {"ILimit+", false, false, &limit, 0.985f, 0.99f}, {"ILimit-", true, true, &limit, 0.5f, 0.4f},
        {"ILimit+", false, true, &limit, 0.5f, 0.55f},
    };
    for (const Case& c : cases) {
        *c.value = c.from;
        if (c.shift) input.keysDown.insert(kLightsShiftKey);
        if (c.held)
            Hold(c.button, 1);
        else
            ClickOn(c.button);
        input.keysDown.clear();
        EXPECT_NEAR(*c.value, c.to, 1e-5f)
            << c.button << " from " << c.from << (c.shift ? " with Shift" : "") << (c.held ? " held" : "");
    }
    EXPECT_EQ(Text("ILimit"), "0.55");
    ClickOn("Ok");
}

TEST_F(LightsEditorTest, CopiedLightsArePastedIntoAnotherPrototypeWithItsOwnIds) {
    // The sizes 10 and 20 mark the two lights, so the test can see that they arrive in the order
    // they had.
    crate->AddLight(nullptr)->mCoronaSize = 10.0f;
    crate->AddLight(nullptr)->mCoronaSize = 20.0f;
    bench->AddLight(nullptr);
    Edit(crate);
    // No row is chosen here; copying all lights does not depend on a current one. The clipboard
    // belongs to the editor and not to the opened prototype, so it outlives Ok and the change to
    // the other prototype.
    ClickOn("CopyLightAll");
    EXPECT_TRUE(C("PasteLight")->IsActive());
    ClickOn("Ok");
    Edit(bench);
    ClickOn("PasteLight");
    ASSERT_EQ(bench->mLights.size(), 3u);
    EXPECT_FLOAT_EQ(Light(bench, 1)->mCoronaSize, 10.0f);
    EXPECT_FLOAT_EQ(Light(bench, 2)->mCoronaSize, 20.0f);
    EXPECT_NE(Light(bench, 1)->mId, Light(bench, 0)->mId);
    EXPECT_NE(Light(bench, 2)->mId, Light(bench, 1)->mId);
    EXPECT_EQ(Rows("List"), (std::vector<std::string>{"Light 0", "Light 1", "Light 2"}));
    // The pasted lights go behind those already there, and the last one becomes current, so
    // further edits apply to it.
    EXPECT_EQ(lights->GetLight(), Light(bench, 2));
    EXPECT_EQ(lights->GetClipboard().size(), 2u) << "the clipboard keeps its lights";
    ClickOn("Ok");
}

TEST_F(LightsEditorTest, CancelAfterRemovalsPutsTheLightsBackAndPlacedObjectsRebuildTheirs) {
    crate->AddLight(nullptr)->mCoronaSize = 10.0f;
    crate->AddLight(nullptr)->mCoronaSize = 20.0f;
    EGenericObject* placed = Place(u"mod:Prototypes/Objects/Misc/crate.q4p", 100);
    // A figure walking its loop, to see it walk again after Cancel.
    const std::vector<uint8_t> figureBytes = VisStockMedia::MakeFigureModel();
    // The model's bytes have to be in the file store before LoadModel asks for them under that
    // name.
    files.Put(VisStockMedia::kFigureModel, figureBytes);
    VisModel_cl* figure = Vision::Models.LoadModel(VisStockMedia::kFigureModel);
    ASSERT_NE(figure, nullptr);
    placed->mEntity = CreateEngineEntity(2, placed->mPosition, VisStockMedia::kFigureModel, nullptr);
    ASSERT_NE(placed->mEntity, nullptr);
    placed->mAnimController.Attach(placed->mEntity, false, true);
    auto walk = std::make_unique<EAnimationInfo>();
    walk->mName = "walk";
    walk->mKind = VIS_MODELANIM_SKELETAL;
    walk->mMode = EAnimationInfo::kLooped;
    // The animation refers to its sequence by two indices, so the model's sets are searched for
    // the name and the position stored. That keeps the test independent of where the figure model
    // puts its walk.
    for (int set = 0; set < figure->GetSequenceSetCount(); ++set)
        for (int q = 0; q < figure->GetSequenceSet(set)->GetSequenceCount(); ++q)
            if (BLString(figure->GetSequenceSet(set)->GetSequence(q)->GetName()) == "walk")
                walk->mSetIndex = set, walk->mSequenceIndex = q;
    // The map takes ownership here and walk is null afterwards, so its fields have to be complete
    // before this line.
    crate->mAnimations[BLString("walk")] = std::move(walk);
    placed->PlayAnimation(BLString("walk"), true, false, false);
    ASSERT_NE(placed->mCurrentAnimation, nullptr);
    // Gives the placed object its light sources from the two definitions. Their number is kept as
    // the measure for what has to shine again after Cancel.
    placed->RebuildLights();
    const size_t shining = placed->mLights.size();
    Edit(crate);
    for (int i = 0; i < 2; ++i) {
        // Row 0 both times: once the first light is gone, the second has moved up into its place.
        SelectRow("List", 0);
        ClickOn("Remove");
    }
    EXPECT_TRUE(crate->mLights.empty());
    // A light source points to its definition, so the sources must be gone from placed objects
    // when the definition is removed, or they would go on reading a deleted light.
    EXPECT_TRUE(placed->mLights.empty()) << "no placed light is left on a removed definition";
    ClickOn("Cancel");
    EXPECT_FALSE(lights->IsVisible());
    EXPECT_EQ(lights->GetPrototype(), nullptr);
    ASSERT_EQ(crate->mLights.size(), 2u);
    EXPECT_FLOAT_EQ(Light(crate, 1)->mCoronaSize, 20.0f);
    EXPECT_EQ(placed->mLights.size(), shining);
    // Compares with the lights the prototype holds now, not with pointers taken before. Restored
    // lights may be new objects, so a source still tied to an old address would fail here.
    for (ELightSource* source : placed->mLights) {
        const ELightDefinition* d = source->GetDefinition();
        EXPECT_TRUE(d == Light(crate, 0) || d == Light(crate, 1))
            << "the object shines by the restored lights";
    }
}

TEST_F(LightsEditorTest, BurnStateBoxesAreInactiveForPersonsAndVehicles) {
    EPrototypePerson person(u"Civilians", u"walker", u"mod:walker.q4p", EPrototype::New{});
    EPrototypeVehicle car(u"Cars", u"car", u"mod:car.q4p", EPrototype::New{});
    struct Case {
        EPrototype* prototype;
        bool active;
    };
    EPrototypeHouse shop(u"Shops", u"mod:shop.q4p");
    // One editor serves four kinds of prototype in turn, so the loop also shows that the state is
    // set anew at each opening: the boxes come back for the crate after the car had them switched
    // off.
    for (const Case& c : {Case{&person, false}, Case{&car, false}, Case{crate, true}, Case{&shop, true}}) {
        c.prototype->AddLight(nullptr);
        Edit(c.prototype);
        SelectRow("List", 0);
        for (const char* name : {"BSNormal", "BSHalfburned", "BSFullburned"})
            EXPECT_EQ(C(name)->IsActive(), c.active) << name << " " << c.prototype->GetClassCode();
        EXPECT_EQ(C("HideCeiling")->IsVisible(), c.prototype == &shop) << "only an open house has a ceiling";
        // Closes the window before the next round. The person, the car and the shop are locals of
        // this test, so the dialog must not stay open on one of them when the test returns.
        ClickOn("Ok");
    }
}

TEST_F(LightsEditorTest, TextureListsHoldTheFilesOfBothFoldersSortedAndWithoutFolders) {
    // The files are made in the wrong order, star before dot, so the expected list shows that it
    // is sorted. Their content is no image; listing them needs the names alone.
    mod.WriteXml("Textures/coronas/star.tga", "x");
    mod.WriteXml("Textures/coronas/dot.tga", "x");
    mod.MakeDir("Textures/coronas/old");
    // The numbers run from 1000 to 1999 and so have the same length, which makes the order by text
    // equal to the order by number and glow1999.tga the last of the thousand.
    for (int i = 0; i < 1000; ++i)
        mod.WriteXml("Textures/lightmaps/glow" + std::to_string(1000 + i) + ".tga", "x");
    // Drops what earlier steps logged, so that the comparison below sees nothing but the entries
    // of this one call.
    Log().clear();
    lights->FillTextureLists();
    EXPECT_EQ(Log(), std::vector<std::string>{"ELightsEditor FillTextureLists"});
    auto* coronas = As<XDropList>("CoronaList");
    ASSERT_EQ(coronas->GetCount(), 2);
    EXPECT_EQ(std::string(coronas->GetItemTextAt(0)), "dot.tga");
    EXPECT_EQ(std::string(coronas->GetItemTextAt(1)), "star.tga");
    auto* maps = As<XDropList>("LightmapList");
    ASSERT_EQ(maps->GetCount(), 1000);
    EXPECT_EQ(std::string(maps->GetItemTextAt(999)), "glow1999.tga");
    // A light names a texture: its entry is selected; choosing another stores it.
    ELightDefinition* light = crate->AddLight(nullptr);
    // Written in capitals although the file is star.tga: the entry has to be found without regard
    // to case. Choosing another entry then stores the name as the list shows it.
    light->mCoronaTexture = "STAR.TGA";
    Edit(crate);
    SelectRow("List", 0);
    EXPECT_EQ(std::string(coronas->GetItemText(coronas->GetSelected())), "star.tga");
    coronas->SelectAt(0);
    EXPECT_FALSE(Send(XEvent::Ints(XN_CHANGED, coronas, coronas->GetSelected(), 0)))
        << "the list goes on with it";
    EXPECT_EQ(light->mCoronaTexture, "dot.tga");
    ClickOn("Ok");
}

TEST_F(LightsEditorTest, ALightWithTwoHundredPolygonsOfAHundredPointsOpensCopiesAndCancels) {
    ELightDefinition* light = crate->AddLight(nullptr);
    light->mPolygonsOn = true;
    // A load test: 200 polygons of 100 points make 20000 points that Open, the copy and Cancel all
    // have to carry.
    ELightPolygon big;
    for (int i = 0; i < 100; ++i) big.mPoints.push_back(VisVector_cl(float(i), float(i % 7), 0));
    for (int i = 0; i < 200; ++i) light->AddPolygon(big);
    Edit(crate);
    SelectRow("List", 0);
    Mode(1);
    EXPECT_EQ(Rows("PolyList").size(), 200u);
    EXPECT_EQ(Rows("PolyList")[199], "polygon199");
    SelectRow("PolyList", 5);
    EXPECT_EQ(lights->GetPolygon(), &light->mPolygons[5]);
    // The copy is taken before a polygon is removed, and Cancel then has to bring the removed one
    // back, so the count goes from 200 to 199 and to 200 again.
    ClickOn("CopyLight");
    ASSERT_EQ(lights->GetClipboard().size(), 1u);
    EXPECT_EQ(lights->GetClipboard()[0]->mPolygons.GetCount(), 200);
    ClickOn("RemovePoly");
    EXPECT_EQ(light->mPolygons.GetCount(), 199);
    ClickOn("Cancel");
    ASSERT_EQ(crate->mLights.size(), 1u);
    EXPECT_EQ(Light(crate, 0)->mPolygons.GetCount(), 200);
}

TEST_F(LightsEditorTest,
       FlashAndSceneLightValuesStepWithinTheirBoundsAndTheSceneLightBoxSwitchesItsControls) {
    ELightDefinition* light = crate->AddLight(nullptr);
    Edit(crate);
    SelectRow("List", 0);
    EXPECT_TRUE(C("IsVisionLight")->IsActive()) << "a row is chosen";
    EXPECT_FALSE(C("VL+")->IsActive());
    // Setting the box from code does not tell the dialog, hence the click event after it. The
    // handler reads the new state from the box, stores it in the light and switches the intensity
    // and height controls.
    As<XCheckBox>("IsVisionLight")->SetChecked(true);
    ClickOn("IsVisionLight");
    EXPECT_TRUE(light->mVisionLight);
    for (const char* name : {"VL-", "VL+", "VLB", "VLOff-", "VLOff+", "VLOff"})
        EXPECT_TRUE(C(name)->IsActive()) << name;
    struct Case {
        const char* control;
        bool shift, held;
        float* value;
        float from, to;
    };
    float& freq = light->mFlashFrequency;
    float& offs = light->mFlashOffset;
    float& intensity = light->mVisionLightIntensity;
    float& height = light->mVisionLightZOffset;
    // The ends differ by control. The frequency may pass 50 by its last step: 49.95 held becomes
    // 50.05, while exactly 50 stays. Downwards 0.049 ends at 0, but 0.03 does not move. Intensity
    // is cut to its bound, so 3 less 5 gives 0.
    const Case cases[] = {
        {"FFreq-", false, false, &freq, 0.03f, 0.03f},
        {"FFreq-", false, false, &freq, 0.049f, 0.0f},
        {"FFreq-", false, true, &freq, 0.09f, 0.09f},
        {"FFreq+", false, true, &freq, 49.95f, 50.05f},
        {"FFreq+", false, false, &freq, 50.0f, 50.0f},
        {"FOffs+", false, false, &offs, 9.99f, 10.04f},
        {"FOffs+", false, false, &offs, 10.0f, 10.0f},
        {"VL-", false, false, &intensity, 3.0f, 0.0f},
        {"VL+", true, true, &intensity, 9990.0f, 10000.0f},
        {"VL+", false, false, &intensity, 100.0f, 105.0f},
        {"VLOff-", true, false, &height, -99990.0f, -100000.0f},
        {"VLOff+", false, true, &height, 0.0f, 5.0f},
    };
    for (const Case& c : cases) {
        *c.value = c.from;
        if (c.shift) input.keysDown.insert(kLightsShiftKey);
        if (c.held)
            Hold(c.control, 1);
        else
            ClickOn(c.control);
        input.keysDown.clear();
        EXPECT_NEAR(*c.value, c.to, 1e-4f) << c.control << " from " << c.from;
    }
    Type("VLB", "20000");
    EXPECT_FLOAT_EQ(intensity, 10000.0f);
    EXPECT_EQ(Text("VLB"), "10000");
    // The height accepts values below zero, unlike the intensity, as the light may sit under its
    // object's origin.
    Type("VLOff", "-7");
    EXPECT_FLOAT_EQ(height, -7.0f);
    EXPECT_EQ(Text("FFreq"), "50.00") << "shown with two decimals";
    As<XCheckBox>("IsVisionLight")->SetChecked(false);
    ClickOn("IsVisionLight");
    EXPECT_FALSE(C("VLOff")->IsActive());
    ClickOn("Ok");
}

TEST_F(LightsEditorTest, KeysFromTheControlsMoveThePreviewCameraAndOtherKeysGoOn) {
    crate->AddLight(nullptr);
    Edit(crate);
    // The sender is the list and not the preview, because the keyboard focus is usually on a
    // control. The arrow stays noted in mArrowKeys until its release arrives, so a lost XN_KEYUP
    // would keep the camera moving.
    EXPECT_TRUE(Send(XEvent::Ints(XN_KEYDOWN, C("List"), EPreviewView::kKeyLeft, 0)));
    EXPECT_NE(lights->GetView()->mArrowKeys, 0u);
    EXPECT_TRUE(Send(XEvent::Ints(XN_KEYUP, C("List"), EPreviewView::kKeyLeft, 0)));
    EXPECT_EQ(lights->GetView()->mArrowKeys, 0u);
    EXPECT_FALSE(Send(XEvent::Ints(XN_KEYDOWN, C("ColorR"), 75, 0))) << "Enter stays with the box";
    // The dialog does not consume the close event, so its result is false and the window can still
    // be closed with Ok afterwards.
    EXPECT_FALSE(Send(XEvent::Ints(XN_CLOSE, lights->GetHolder()->GetDialog(), 0, 0)));
    ClickOn("Ok");
}

TEST_F(LightsEditorTest, WhatTheDialogSetsIsSavedWithThePrototypeAndReadBack) {
    Edit(crate);
    ClickOn("Add");
    ELightDefinition* light = Light(crate, 0);
    Type("ColorB", "7");
    As<XCheckBox>("BSFullburned")->SetChecked(true);
    ClickOn("BSFullburned");
    As<XCheckBox>("BSNormal")->SetChecked(false);
    ClickOn("BSNormal");
    auto* type = As<XDropList>("Lighttype");
    type->SelectAt(2);
    Send(XEvent::Ints(XN_CHANGED, type, type->GetSelected(), 0));
    auto* shines = As<XRadioGroup>("Visibility");
    shines->Select(shines->GetButtons()[1]);
    ClickOn("Visibility");
    ClickOn("AddPoly");
    // The points are written straight into the light, since a new polygon has none and placing
    // them with the mouse is tested with the view. Three different points show that order and
    // coordinates survive the file.
    lights->GetPolygon()->mPoints = {VisVector_cl(1, 2, 3), VisVector_cl(4, 5, 6), VisVector_cl(7, 8, 9)};
    light->mPolygonsOn = true;
    ClickOn("Ok");
    ASSERT_TRUE(crate->Save());
    // A second prototype built from the same file, so the values compared below come from what
    // Save wrote and not from the crate in memory.
    EPrototype back(EPrototype::kObject, u"Misc", u"mod:Prototypes/Objects/Misc/crate.q4p", true);
    ASSERT_EQ(back.mLights.size(), 1u);
    const ELightDefinition& b = *back.mLights[0];
    EXPECT_EQ(b.mColor, 0xFF646407u);
    // 6 is 4 + 2, so of the three burn states two are set. The test ticks one box and clears
    // another; the half burned state is never touched and keeps the value a new light has.
    EXPECT_EQ(b.mBurnStatus, 6) << "normal cleared, fully burned set";
    EXPECT_EQ(b.mLightType, ELightDefinition::kBlueLight);
    EXPECT_EQ(b.mVisibility, 1);
    ASSERT_EQ(b.mPolygons.GetCount(), 1);
    ASSERT_EQ(b.mPolygons[0].mPoints.GetCount(), 3);
    EXPECT_FLOAT_EQ(b.mPolygons[0].mPoints[2].z, 9.0f);
}

TEST_F(LightsEditorTest, LightsReplacedUnderTheOpenWindowAreListedAfreshAndNoneStaysCurrent) {
    crate->AddLight(nullptr);
    crate->AddLight(nullptr);
    Edit(crate);
    SelectRow("List", 1);
    ASSERT_NE(lights->GetLight(), nullptr);
    // The prototype editor's Cancel copies its own backup back meanwhile.
    EPrototype earlier(*crate);
    earlier.mLights.pop_back();
    // Replaces the lights behind the dialog's back, so the light it holds as current may no longer
    // exist. UpdatePreview has to notice this and drop the pointer before anything uses it; the
    // next choice of a row then finds the new light.
    crate->CopyFrom(earlier);
    lights->UpdatePreview();
    EXPECT_EQ(lights->GetLight(), nullptr);
    EXPECT_EQ(Rows("List"), std::vector<std::string>{"Light 0"});
    SelectRow("List", 0);
    EXPECT_EQ(lights->GetLight(), Light(crate, 0));
    ClickOn("R-");
    EXPECT_EQ(Light(crate, 0)->mColor, 0xFFFEFFFFu);
    ClickOn("Ok");
}

TEST_F(LightsEditorTest, HideChildrenTakesTheChildrenOutOfThePreviewAndCancelKeepsThem) {
    crate->AddChild(bench);
    crate->AddLight(nullptr);
    Edit(crate);
    // The pointer is fetched once and used through both rounds of the loop, so hiding has to
    // switch the existing preview entity off and on. Building the preview anew would leave this
    // pointer dangling.
    EPreviewEntity* child = lights->GetModel().FindChildEntity(crate->mChildren[0].get());
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->mEnabled, 1);
    for (bool hide : {true, false}) {
        As<XCheckBox>("HideChildren")->SetChecked(hide);
        ClickOn("HideChildren");
        EXPECT_EQ(child->mEnabled, hide ? 0 : 1) << hide;
    }
    SelectRow("List", 0);
    // Gives Cancel something to restore, so that the check of the children covers a real return to
    // the backup and not an unchanged prototype.
    ClickOn("Remove");
    ClickOn("Cancel");
    EXPECT_EQ(crate->mChildren.size(), 1u);
    EXPECT_EQ(crate->mLights.size(), 1u);
    EXPECT_EQ(lights->GetModel().GetPrototype(), nullptr) << "closed, the preview holds nothing";
}

// ---- the view -------------------------------------------------------------------------

class LightsViewTest : public LightsEditorTest {
protected:
    // Sets view, which Screen, Input and Drag use, so it has to run before them. The light passed
    // in must be the crate's first, as row 0 is chosen. An ASSERT in a helper leaves the helper
    // alone, and view would then still be null.
    void Open(ELightDefinition* light) {
        Edit(crate);
        SelectRow("List", 0);
        ASSERT_EQ(lights->GetLight(), light);
        // A row makes its light current without a polygon: the first is chosen.
        if (!light->mPolygons.IsEmpty()) SelectRow("PolyList", 0);
        lights->UpdatePreview();
        view = lights->GetView();
    }
    // Where the light-relative point shows, in screen coordinates.
    bool Screen(const VisVector_cl& p, float& x, float& y) const {
        // Lights keep their points relative to the object, while the preview places that object at
        // Origin(). The projection yields coordinates within the view, so the view's corner is
        // added to get those that input events use.
        const VisVector_cl o = LightsEditorView::Origin();
        if (!view->ProjectToScreen(VisVector_cl(p.x + o.x, p.y + o.y, p.z + o.z), x, y)) return false;
        x += view->GetRect().x, y += view->GetRect().y;
        return true;
    }
    // Goes straight to the view and past the dialog, so the result tells whether the view itself
    // consumed the input.
    bool Input(int type, float x, float y) {
        const XEvent e = XEvent::Floats(type, view, x, y);
        return view->OnInput(&e);
    }
    // The whole way is made in a single move event, so the shift measured afterwards belongs to
    // exactly dx and dy. Screen y grows downwards, which makes a negative dy an upward drag.
    void Drag(float x, float y, float dx, float dy) {
        Input(XI_LDOWN, x, y);
        Input(XI_MOVE, x + dx, y + dy);
        Input(XI_LUP, x + dx, y + dy);
    }
    // Two triangles that share a diagonal form a level square of 10000 by 10000 at the height of
    // the light's origin. Polygon points are placed where the pointer meets such geometry, so a
    // test without it cannot add any.
    void Ground() {
        auto ground = std::make_shared<VisTraceMesh_cl>();
        const VisVector_cl o = LightsEditorView::Origin();
        ground->AddTriangle({o.x - 5000, o.y - 5000, o.z}, {o.x + 5000, o.y - 5000, o.z},
                            {o.x + 5000, o.y + 5000, o.z});
        ground->AddTriangle({o.x - 5000, o.y - 5000, o.z}, {o.x + 5000, o.y + 5000, o.z},
                            {o.x - 5000, o.y + 5000, o.z});
        Vision::CollisionToolkit.AddStaticGeometry(ground, VisMatrix3x3_cl(), {0, 0, 0});
    }
    LightsEditorView* view = nullptr;
};

TEST_F(LightsViewTest,
       WithoutQuadOrBillboardAPressNearACornerGrabsThePositionAndWithoutCoronaADragDoesNothing) {
    ELightDefinition* light = crate->AddLight(nullptr);
    light->mRadiate = light->mBillboard = false;
    light->mCorona = false;
    Open(light);
    float x = 0, y = 0;
    ASSERT_TRUE(Screen(light->mCorners[1], x, y));
    // Three pixels beside the corner, which is still within reach of a grab. The same press is
    // repeated further down with the quad on, so the light's state alone decides between corner
    // and position.
    EXPECT_TRUE(Input(XI_LDOWN, x + 3, y));
    EXPECT_EQ(view->mGrabbed, -1);
    EXPECT_TRUE(LightsEditorView::sDragging) << "the position is taken instead";
    EXPECT_TRUE(Input(XI_MOVE, x + 40, y + 25));
    EXPECT_FLOAT_EQ(light->mOffset.x, 0.0f);
    EXPECT_FLOAT_EQ(light->mOffset.y, 0.0f);
    EXPECT_FLOAT_EQ(light->mOffset.z, 0.0f);
    EXPECT_TRUE(Input(XI_LUP, x + 40, y + 25));
    EXPECT_FALSE(LightsEditorView::sDragging);
    // With the quad the same press takes the corner.
    light->mRadiate = true;
    // mGrabbed holds the index of the taken corner, or -1 for none, while sDragging stands for a
    // drag of the position. A press sets one of the two and never both.
    Input(XI_LDOWN, x + 3, y);
    EXPECT_EQ(view->mGrabbed, 1);
    EXPECT_FALSE(LightsEditorView::sDragging);
    Input(XI_LUP, x + 3, y);
    ClickOn("Ok");
}

TEST_F(LightsViewTest, ACornerDragMovesByThePointersWayAcrossTheViewDividedByOnePointSixSix) {
    ELightDefinition* light = crate->AddLight(nullptr);
    light->mRadiate = light->mBillboard = false;
    // At the point looked at, where the plane facing the eye is the view's own plane.
    light->mCorners[0] = VisVector_cl(0, 0, 0);
    light->mOffset = light->mCorners[0];
    Open(light);
    float x = 0, y = 0;
    ASSERT_TRUE(Screen(light->mCorners[0], x, y));
    // The position follows the pointer itself.
    Drag(x, y, 30, 20);
    // Measures how far the position goes for 30 by 20 pixels and uses that as the yardstick for
    // the corner. A way of 16.6 units for the position means 10 for the corner under the same
    // drag.
    const VisVector_cl way = light->mOffset - light->mCorners[0];
    ASSERT_GT(way.GetLength(), 1.0f);
    light->mRadiate = true;
    const VisVector_cl before = light->mCorners[0], second = light->mCorners[1];
    Drag(x, y, 30, 20);
    const VisVector_cl moved = light->mCorners[0] - before;
    EXPECT_NEAR(moved.x, way.x / 1.66f, 0.05f);
    EXPECT_NEAR(moved.y, way.y / 1.66f, 0.05f);
    EXPECT_NEAR(moved.z, way.z / 1.66f, 0.05f);
    EXPECT_FLOAT_EQ(light->mCorners[1].x, second.x) << "without Shift only the grabbed corner";
    // Shift moves all four; Alt only their height.
    input.keysDown.insert(kLightsShiftKey);
    Drag(x + moved.x, y, 0, 15);
    input.keysDown.clear();
    EXPECT_NE(light->mCorners[1].x, second.x);
    const VisVector_cl lifted = light->mCorners[2];
    ASSERT_TRUE(Screen(light->mCorners[2], x, y));
    input.keysDown.insert(kLightsAltKey);
    // An upward drag, so the height has to grow while x and y stay exactly as they were.
    Drag(x, y, 0, -20);
    input.keysDown.clear();
    EXPECT_FLOAT_EQ(light->mCorners[2].x, lifted.x);
    EXPECT_FLOAT_EQ(light->mCorners[2].y, lifted.y);
    EXPECT_GT(light->mCorners[2].z, lifted.z);
    ClickOn("Ok");
}

TEST_F(LightsViewTest, ShiftAndControlMovePositionCornersAndTheCurrentPolygonByOneVector) {
    ELightDefinition* light = crate->AddLight(nullptr);
    light->mPolygonsOn = true;
    // The position is put well above the polygon's points, which lie at a height of 50, so that
    // the press at its place on the screen takes the position.
    light->mOffset = VisVector_cl(0, 0, 150);
    light->AddPolygon(Polygon({VisVector_cl(0, 0, 50), VisVector_cl(40, 0, 50), VisVector_cl(0, 40, 50)}));
    Open(light);
    // A full copy of the light, polygon included, since position, corners and points are all
    // compared with their places before the drag.
    const ELightDefinition before = *light;
    float x = 0, y = 0;
    ASSERT_TRUE(Screen(light->mOffset, x, y));
    Input(XI_LDOWN, x, y);
    ASSERT_TRUE(LightsEditorView::sDragging);
    // The keys go down after the press, so it is the move that reads them. The position shows the
    // vector of the drag, and the four corners and three points must have moved by the same one,
    // up to float rounding.
    input.keysDown = {kLightsShiftKey, kLightsControlKey};
    Input(XI_MOVE, x + 25, y - 10);
    input.keysDown.clear();
    Input(XI_LUP, x + 25, y - 10);
    const VisVector_cl v = light->mOffset - before.mOffset;
    ASSERT_GT(v.GetLength(), 1.0f);
    for (int i = 0; i < 4; ++i)
        EXPECT_LT((light->mCorners[i] - before.mCorners[i] - v).GetLength(), 1e-3f) << i;
    for (int i = 0; i < 3; ++i)
        EXPECT_LT(
            (light->mPolygons[0].mPoints[size_t(i)] - before.mPolygons[0].mPoints[size_t(i)] - v).GetLength(),
            1e-3f)
            << i;
    ClickOn("Ok");
}

TEST_F(LightsViewTest, InPolygonModeControlClickRemovesAPointAndShiftClickOnEmptySpaceAddsNone) {
    ELightDefinition* light = crate->AddLight(nullptr);
    light->mPolygonsOn = true;
    light->AddPolygon(Polygon({VisVector_cl(-60, -60, 0), VisVector_cl(60, -60, 0), VisVector_cl(0, 60, 0)}));
    Open(light);
    Mode(1);
    ASSERT_NE(view->mPolygon, nullptr);
    Ground();
    float x = 0, y = 0;
    // Shift: a click on the ground beside the points adds nothing.
    ASSERT_TRUE(Screen(VisVector_cl(0, -20, 0), x, y));
    input.keysDown.insert(kLightsShiftKey);
    Input(XI_LDOWN, x, y);
    Input(XI_LUP, x, y);
    input.keysDown.clear();
    EXPECT_EQ(view->mPolygon->mPoints.GetCount(), 3);
    // Read after the Shift click, so the later comparison counts the removal alone.
    const int revision = light->mRevision;
    ASSERT_TRUE(Screen(VisVector_cl(0, 60, 0), x, y));
    input.keysDown.insert(kLightsControlKey);
    Input(XI_LDOWN, x + 2, y + 2);
    Input(XI_LUP, x + 2, y + 2);
    input.keysDown.clear();
    ASSERT_EQ(view->mPolygon->mPoints.GetCount(), 2);
    // The point at (0, 60) was the last, so the first two remain and index 1 is still (60, -60).
    EXPECT_FLOAT_EQ(view->mPolygon->mPoints[1].x, 60.0f);
    EXPECT_FALSE(light->mPolygonsOn) << "fewer than three points of the only polygon";
    EXPECT_EQ(light->mRevision, revision + 1) << "the release counts the edit";
    ClickOn("Ok");
}

TEST_F(LightsViewTest, AFourthPointNearTheClosingEdgeGoesAfterTheLastAndAThirdTurnsThePolygonOn) {
    ELightDefinition* light = crate->AddLight(nullptr);
    // Two points do not make an area yet, so the light starts with its polygons off and the third
    // point has to turn them on.
    light->AddPolygon(Polygon({VisVector_cl(-60, -60, 0), VisVector_cl(60, -60, 0)}));
    Open(light);
    Mode(1);
    Ground();
    float x = 0, y = 0;
    // Without ground under the pointer nothing is added.
    Vision::CollisionToolkit.RemoveAllStaticGeometry();
    ASSERT_TRUE(Screen(VisVector_cl(60, 60, 0), x, y));
    Input(XI_LDOWN, x, y);
    Input(XI_LUP, x, y);
    EXPECT_EQ(view->mPolygon->mPoints.GetCount(), 2);
    Ground();
    Input(XI_LDOWN, x, y);
    Input(XI_LUP, x, y);
    ASSERT_EQ(view->mPolygon->mPoints.GetCount(), 3);
    EXPECT_TRUE(light->mPolygonsOn);
    // Both edges of two points are one segment: the first wins, the point goes second.
    EXPECT_NEAR(view->mPolygon->mPoints[1].x, 60.0f, 3.0f);
    EXPECT_NEAR(view->mPolygon->mPoints[1].y, 60.0f, 3.0f);
    EXPECT_GT(view->mPolygon->mPoints[1].z, 0.0f) << "lifted towards the camera";
    EXPECT_FLOAT_EQ(view->mPolygon->mPoints[2].y, -60.0f);
    // Near the edge from the last point (60, -60) back to the first (-60, -60).
    ASSERT_TRUE(Screen(VisVector_cl(0, -50, 0), x, y));
    // The polygon now runs (-60, -60), (60, 60), (60, -60). The click at (0, -50) is 10 units from
    // the closing edge at y = -60, about 35 from the diagonal and 60 from the edge at x = 60, so
    // the point belongs behind the last one.
    Input(XI_LDOWN, x, y);
    Input(XI_LUP, x, y);
    ASSERT_EQ(view->mPolygon->mPoints.GetCount(), 4);
    EXPECT_NEAR(view->mPolygon->mPoints[3].x, 0.0f, 3.0f);
    EXPECT_NEAR(view->mPolygon->mPoints[3].y, -50.0f, 3.0f);
    // The points can be reached by index and as a linked list. Inserting at the end has to move
    // the tail as well, or the two ways would disagree about the last point.
    EXPECT_EQ(&view->mPolygon->mPoints.GetTail()->value, &view->mPolygon->mPoints[3]);
    ClickOn("Ok");
}

TEST_F(LightsViewTest, TurningWithShiftChangesOnlyTheThirdAngleAndKeepsTheCentre) {
    ELightDefinition* light = crate->AddLight(nullptr);
    light->mPolygonsOn = true;
    light->AddPolygon(Polygon({VisVector_cl(0, 0, 0), VisVector_cl(90, 0, 0), VisVector_cl(0, 30, 60)}));
    Open(light);
    Mode(1);
    const ELightPolygon before = *view->mPolygon;
    float x = 0, y = 0;
    ASSERT_TRUE(Screen(VisVector_cl(200, 200, 0), x, y));
    EXPECT_TRUE(Input(XI_RDOWN, x, y));
    input.keysDown.insert(kLightsShiftKey);
    // With Shift the 20 pixels to the left become an angle of 20 about the third axis, and the 7
    // pixels downwards must have no effect.
    EXPECT_TRUE(Input(XI_MOVE, x - 20, y + 7));
    input.keysDown.clear();
    // Taken after the move and before the release: turning alone does not count as an edit yet,
    // the release adds the one.
    const int revision = light->mRevision;
    EXPECT_TRUE(Input(XI_RUP, x - 20, y + 7));
    EXPECT_EQ(light->mRevision, revision + 1);
    const VisMatrix3x3_cl m = VisMath_cl::EulerToMatrix(0, 0, 20);
    // The mean of the three points: (0 + 90 + 0) / 3 = 30, (0 + 0 + 30) / 3 = 10 and (0 + 0 + 60)
    // / 3 = 20. The expected points are turned about it, so the mean of the result must be the
    // same again.
    VisVector_cl centre(30, 10, 20);
    for (int i = 0; i < 3; ++i) {
        const VisVector_cl want = m * (before.mPoints[size_t(i)] - centre) + centre;
        EXPECT_LT((view->mPolygon->mPoints[size_t(i)] - want).GetLength(), 1e-3f) << i;
    }
    VisVector_cl after(0, 0, 0);
    for (const VisVector_cl& p : view->mPolygon->mPoints) after += p;
    EXPECT_LT((after * (1.0f / 3.0f) - centre).GetLength(), 1e-3f);
    // In Light mode the right button is the caller's.
    Mode(0);
    EXPECT_FALSE(Input(XI_RDOWN, x, y));
    ClickOn("Ok");
}

TEST_F(LightsViewTest, TheOverlayDrawsTheQuadTheCrossAndGreenCornerCubes) {
    ELightDefinition* light = crate->AddLight(nullptr);
    Open(light);
    // Other drawing may have queued debug lines before, so the queue is emptied to leave the
    // overlay's own lines to count.
    Vision::Game.ClearDebugQueue();
    view->DrawOverlay();
    const auto& lines = Vision::Game.GetQueuedLines();
    int outline = 0, cross = 0, green = 0;
    // The parts are told apart by colour and width: four sides of the quad, three axes of the
    // cross and 4 * 12 = 48 cube edges. Changing a colour or width in the overlay changes these
    // counts.
    for (const VisDebugLine_t& l : lines) {
        if (l.color == VColorRef(255, 0, 255, 255) && l.width == 3.0f) ++outline;
        if (l.color == VColorRef(220, 255, 255, 255) && l.width == 2.0f) ++cross;
        if (l.color == VColorRef(0, 255, 0, 255)) ++green;
    }
    EXPECT_EQ(outline, 4);
    EXPECT_EQ(cross, 3);
    EXPECT_EQ(green, 4 * 12) << "a cube of twelve edges at each corner";
    ClickOn("Ok");
}

// ---- the designer's way ---------------------------------------------------------------

TEST_F(LightsEditorTest, TheObjectEditorsLightsButtonOpensItAndTheMouseAddsAndCancelsALight) {
    g_pXMessageBox = new XMessageBox(Q4_SOURCE_MEDIA "/xgui/dialogs/message_2b.xml");
    auto objects = std::make_unique<EPrototypeObjectEditor>();
    objects->SetPrototype(crate);
    objects->ShowDialog();
    // Unlike ClickOn this goes through the desktop: the control must be shown, its rectangle is
    // read after a draw, and the mouse is first moved to its centre for a frame and then clicked.
    // An ASSERT in here ends the lambda and not the test.
    auto click = [&](XElement* control) {
        ASSERT_NE(control, nullptr);
        ASSERT_TRUE(control->IsShown());
        g_pXDesktop->Draw();
        const XRect r = control->GetRect();
        const int x = int(r.x + r.width / 2), y = int(r.y + r.height / 2);
        Frame(x, y);
        Click(x, y);
    };
    click(objects->Control("Lights"));
    ASSERT_TRUE(lights->IsVisible());
    EXPECT_EQ(lights->GetPrototype(), crate);
    click(C("Add"));
    ASSERT_EQ(crate->mLights.size(), 1u);
    EXPECT_EQ(Rows("List"), std::vector<std::string>{"Light 0"});
    // The new light's position dragged in the preview.
    lights->UpdatePreview();
    float x = 0, y = 0;
    const VisVector_cl o = LightsEditorView::Origin();
    // A new light has no offset, so its position shows exactly where the preview's origin is
    // projected.
    ASSERT_TRUE(lights->GetView()->ProjectToScreen(o, x, y));
    const int px = int(x + lights->GetView()->GetRect().x), py = int(y + lights->GetView()->GetRect().y);
    Frame(px, py);
    Press(px, py);
    // The frame between press and release carries the pointer to its new place while the button is
    // down, which is what makes this a drag.
    Frame(px + 20, py + 10);
    Release(px + 20, py + 10);
    EXPECT_GT(crate->mLights[0]->mOffset.GetLength(), 1.0f) << "the position followed the mouse";
    click(C("Cancel"));
    EXPECT_FALSE(lights->IsVisible());
    EXPECT_TRUE(crate->mLights.empty()) << "Cancel takes the added light back";
    objects.reset();
}

} // namespace
