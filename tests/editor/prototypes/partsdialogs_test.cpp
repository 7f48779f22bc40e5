// The committed dialogs of the object properties, physics and animation set windows hold
// every control their classes look up, of the kind each class uses it as, and each fits
// on the smallest screen the editor runs on (800 x 600).

#include "editor/prototypes/animationseteditor.h"
#include "editor/prototypes/childactivator.h"
#include "editor/prototypes/physicseditor.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "tests/editor/framework/editor_scene_fixture.h"

#include <string>
#include <vector>

namespace {

using editortest::EditorSceneTest;
using PartsDialogsTest = EditorSceneTest;

// One expected control: the name it is looked up by and the kind it must have. A plain aggregate,
// so the braces in ControlsOf fill it in field order, name first and type second.
struct PartsControl {
    // Not owned. The tests pass string literals, which live for the whole run, so copying the
    // struct between vectors is fine.
    const char* name;
    // One of the XCT_ constants, compared with what XControlTypeOf returns for the control found.
    int type;
};

// Checks one loaded dialog against its list, in list order. The holder must already have its
// dialog, because the window rectangle is read before any lookup. The file name serves only to
// label failures; nothing is opened here. The function has to return void, since ASSERT_NE leaves
// it with a plain return.
void ExpectControls(const XDialogHolder& holder, const char* file,
                    const std::vector<PartsControl>& controls) {
    const XRect window = holder.GetDialog()->GetRect();
    EXPECT_GE(window.x, 0) << file;
    EXPECT_GE(window.y, 0) << file;
    for (const PartsControl& c : controls) {
        XElement* e = holder.FindControl(c.name);
        // A missing control ends this call, because the lines below dereference the pointer. Later
        // entries in the list then go unchecked, but the calling test carries on with its title
        // and visibility checks. The other checks here are EXPECT, so one run can report several
        // wrong kinds or positions.
        ASSERT_NE(e, nullptr) << file << " " << c.name;
        EXPECT_EQ(XControlTypeOf(e), c.type) << file << " " << c.name;
        const XRect r = e->GetRect();
        // Right edge against right edge, touching allowed: in a window at x 100 with width 400, a
        // control at x 450 may be up to 50 wide.
        EXPECT_LE(r.x + r.width, window.x + window.width) << file << " " << c.name << " inside the window";
        EXPECT_LE(r.y + r.height, window.y + window.height) << file << " " << c.name << " inside the window";
    }
}

// Gives every name in the list the same kind and keeps their order. For example, XCT_RADIOGROUP
// with "Placement" and "BurnStatus" yields two entries, both of kind XCT_RADIOGROUP.
std::vector<PartsControl> ControlsOf(int type, std::initializer_list<const char*> names) {
    std::vector<PartsControl> controls;
    for (const char* name : names) controls.push_back({name, type});
    return controls;
}

// Copies the entries of more to the end of to, leaving more unchanged. The two must be different
// vectors, since a vector's range insert may not read from itself.
void AppendControls(std::vector<PartsControl>& to, const std::vector<PartsControl>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

TEST_F(PartsDialogsTest, ThePropertiesDialogHoldsItsControls) {
    std::vector<PartsControl> controls =
        ControlsOf(XCT_BUTTON, {"ChildEnableAll", "ChildDisableAll", "Ok", "Cancel", "AddCommand",
                                "RemoveCommand", "CommandUp", "CommandDown", "TraitsEditor", "StartDelayM",
                                "StartDelayP", "ReturnDelayM", "ReturnDelayP"});
    AppendControls(controls, ControlsOf(XCT_CHECKBOX, {"HideCeiling", "EnablePhysics",
                                                       "PhysicsFreezedAtStartup", "IsSupplieUnit"}));
    AppendControls(controls, ControlsOf(XCT_COLUMNLIST, {"ChildList", "LightsList", "FireList"}));
    AppendControls(controls, ControlsOf(XCT_RADIOGROUP, {"Placement", "BurnStatus"}));
    AppendControls(controls, ControlsOf(XCT_LISTBOX, {"Animations", "CommandList"}));
    AppendControls(controls, ControlsOf(XCT_EDITBOX, {"Objname", "StartDelay", "ReturnDelay"}));
    AppendControls(controls, ControlsOf(XCT_LABEL, {"ViewLabel", "TerrainClassLabel", "StartDelayLabel",
                                                    "ReturnDelayLabel"}));
    AppendControls(controls, ControlsOf(XCT_DROPLIST,
                                        {"AvailCommands", "dropShader", "TerrainClass", "StartEntryPoint"}));
    // The dialog comes from the fixture's editor, so the test looks at the instance the editor
    // holds and does not build its own.
    EChildActivator* dialog = editor->GetChildActivator();
    ExpectControls(*dialog->GetHolder(), "childactivator.xml", controls);
    EXPECT_EQ(dialog->GetHolder()->GetDialog()->GetText(), BLString("Object Properties"));
    EXPECT_FALSE(dialog->IsVisible()) << "hidden until the editor opens it";
}

TEST_F(PartsDialogsTest, ThePhysicsEditorHoldsItsControls) {
    std::vector<PartsControl> controls;
    // The minus and plus names pair up with the edit boxes below, which end in E: "GXP-" and
    // "GXP+" go with "GXPE".
    static const char* const kButtons[] = {
        "GXP-",     "GXP+",      "GYP-",          "GYP+",        "GZP-",    "GZP+",    "GXR-",
        "GXR+",     "GYR-",      "GYR+",          "GZR-",        "GZR+",    "Mass-",   "Mass+",
        "Density-", "Density+",  "Friction-",     "Friction+",   "Bounce-", "Bounce+", "Width-",
        "Width+",   "Height-",   "Height+",       "Length-",     "Length+", "GeomAdd", "GeomClone",
        "GeomDel",  "Button_Ok", "Button_Cancel", "Button_Reset"};
    for (const char* name : kButtons) controls.push_back({name, XCT_BUTTON});
    AppendControls(controls, ControlsOf(XCT_EDITBOX,
                                        {"GXPE", "GYPE", "GZPE", "GXRE", "GYRE", "GZRE", "MassE", "DensityE",
                                         "FrictionE", "BounceE", "WidthE", "HeightE", "LengthE"}));
    AppendControls(controls,
                   ControlsOf(XCT_LABEL, {"Label_Mass", "Label_Density", "Label_Friction", "Label_Bounce",
                                          "Label_Width", "Label_Length", "Label_Height"}));
    AppendControls(controls, ControlsOf(XCT_RADIOGROUP, {"TypeGroup", "ReferenceFile"}));
    // "HideCeiling" is also expected in the properties dialog. The names do not clash, because
    // each lookup goes through its own dialog's holder.
    AppendControls(controls, ControlsOf(XCT_CHECKBOX, {"RouterCollision", "CheckboxPhysicsGeometry",
                                                       "CheckboxFreezeAtStartup", "CheckboxStatic",
                                                       "HideCeiling", "HideChildren"}));
    AppendControls(controls, ControlsOf(XCT_LISTBOX, {"BodyBox", "GeomBox", "PhysicsObjectSelectionList"}));
    AppendControls(controls, ControlsOf(XCT_DROPLIST, {"ShowModel"}));
    EPhysicsEditor* physics = editor->GetPhysicsEditor();
    ExpectControls(*physics->GetHolder(), "PhysicsEditor.xml", controls);
    EXPECT_EQ(physics->GetHolder()->GetDialog()->GetText(), BLString("Physics-Editor"));
    EXPECT_FALSE(physics->IsVisible());
    // Both previews draw into one shared picture.
    EXPECT_EQ(physics->GetView()->GetColourTexture(),
              editor->GetChildActivator()->GetView()->GetColourTexture());
}

TEST_F(PartsDialogsTest, TheAnimationSetWindowHoldsItsControls) {
    // The list starts with the buttons and the other kinds are appended, so a missing button is
    // reported before any list box or label is looked up.
    std::vector<PartsControl> controls = ControlsOf(XCT_BUTTON, {"SpeedM", "SpeedP", "Save", "ResetProtos"});
    AppendControls(controls, ControlsOf(XCT_LISTBOX, {"AnimationList"}));
    AppendControls(controls, ControlsOf(XCT_RADIOGROUP, {"AnimMode"}));
    AppendControls(controls, ControlsOf(XCT_LABEL, {"AnimSpeed"}));
    AppendControls(controls, ControlsOf(XCT_CHECKBOX, {"AnimateAlways", "UniqueAnim"}));
    EAnimationSetEditor* sets = editor->GetAnimationSetEditor();
    ExpectControls(*sets->GetHolder(), "animationseteditor.xml", controls);
    EXPECT_EQ(sets->GetHolder()->GetDialog()->GetText(), BLString("AnimationSet Editor"));
    EXPECT_FALSE(sets->IsVisible());
}

} // namespace
