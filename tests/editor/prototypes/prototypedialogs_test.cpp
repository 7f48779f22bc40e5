// The committed prototype dialogs hold every control their classes look up, of the kind
// each class uses it as; names of 300 characters and a prototype read back unchanged.

#include "editor/prototypes/commandeditor.h"
#include "editor/prototypes/prototypeobjecteditor.h"
#include "editor/prototypes/prototypetraitseditor.h"
#include "editor/xgui/XDialogFile.h"
#include "tests/editor/framework/editor_scene_fixture.h"

#include <string>
#include <vector>

namespace {

using editortest::EditorSceneTest;
using PrototypeDialogsTest = EditorSceneTest;

// One expected control: the name the class looks it up by and the XCT_ kind it must have.
struct Control {
    const char* name;
    int type;
};

// Looks each name up in the holder and compares its kind. A missing control ends the check of this
// dialog, because the fatal assertion returns from this helper, but the caller goes on to its next
// dialog. The file name in the messages tells which dialog failed. A wrong kind is reported
// without stopping.
void Expect(const XDialogHolder& holder, const char* file, const std::vector<Control>& controls) {
    for (const Control& c : controls) {
        XElement* e = holder.FindControl(c.name);
        ASSERT_NE(e, nullptr) << file << " " << c.name;
        EXPECT_EQ(XControlTypeOf(e), c.type) << file << " " << c.name;
    }
}

TEST_F(PrototypeDialogsTest, EachDialogFileHoldsTheControlsOfItsClass) {
    // The list starts with controls written out by kind, and the loops below add the long runs of
    // buttons, check boxes, edit boxes and state boxes. Names are matched as the dialog file
    // spells them, so "cullmode" and "Mode" differ in case on purpose of the lookup, not by
    // convention.
    std::vector<Control> object = {{"Name", XCT_EDITBOX},
                                   {"Placement", XCT_RADIOGROUP},
                                   {"Animations", XCT_LISTBOX},
                                   {"Mode", XCT_RADIOGROUP},
                                   {"cullmode", XCT_RADIOGROUP},
                                   {"Speed", XCT_LABEL},
                                   {"FileLabel", XCT_LABEL},
                                   {"TerrainPropertyLabel", XCT_LABEL},
                                   {"TerrainClassLabel", XCT_LABEL},
                                   {"LabelModelFile", XCT_LABEL},
                                   {"LabelHBModelFile", XCT_LABEL},
                                   {"LabelFBModelFile", XCT_LABEL},
                                   {"TerrainClass", XCT_DROPLIST},
                                   {"TerrainPropertyNormal", XCT_DROPLIST},
                                   {"TerrainPropertyHalfBurned", XCT_DROPLIST},
                                   {"TerrainPropertyFullBurned", XCT_DROPLIST},
                                   {"dropSpecialShader", XCT_DROPLIST}};
    for (const char* name :
         {"Ok", "Cancel", "PhysicsEditor", "ChildEditor", "FireChildEditor", "Lights", "CommandEditor",
          "BridgeEditor", "TraitsEditor", "SP-", "SP+", "Browse", "HBBrowse", "FBBrowse", "EditModel",
          "EditHBModel", "EditFBModel", "buttonResetGroup", "buttonResetClass"})
        object.push_back({name, XCT_BUTTON});
    for (const char* name : {"DefaultAnim", "AnimateAlways", "UniqueAnim", "Shadow", "RecvShadow", "Lit",
                             "Ambient", "pureAmbient", "FakeShadow", "Reflection", "AlphaReflections",
                             "Collision", "EnablePhysics", "checkCustomThreshold"})
        object.push_back({name, XCT_CHECKBOX});
    for (const char* name : {"ModelFile", "HBModelFile", "FBModelFile", "editboxSpecExp", "editboxSpecMul",
                             "editboxCustomThreshold"})
        object.push_back({name, XCT_EDITBOX});
    for (const char* name :
         {"Completed1", "Completed2", "Completed3", "Completed4", "Completed5", "Completed6"})
        object.push_back({name, XCT_STATEBOX});
    // Constructing the object editor is enough to load its dialog. The traits and command editors
    // are reached through it, so this one object supplies all three holders checked here.
    EPrototypeObjectEditor objects;
    Expect(*objects.GetHolder(), "proto_obj.xml", object);

    // The traits list is built in the same way. Its many labels are listed too, since a label
    // missing from the file would fail the lookup just as a button would.
    std::vector<Control> traits = {{"UseFlags", XCT_COLUMNLIST},   {"Equipment", XCT_COLUMNLIST},
                                   {"Resistance", XCT_COLUMNLIST}, {"SquadType", XCT_RADIOGROUP},
                                   {"DirtSpot", XCT_CHECKBOX},     {"ProtoFile", XCT_EDITBOX},
                                   {"ResistanceShot", XCT_EDITBOX}};
    for (const char* name : {"Ok", "Cancel", "Browse", "PassengersM", "PassengersP", "TransportsM",
                             "TransportsP", "SmokeM", "SmokeP"})
        traits.push_back({name, XCT_BUTTON});
    for (const char* name : {"Voice", "Gender", "Emitter", "VehicleType", "DirtSpotTexture", "CarMaterial",
                             "PersonMaterial", "Driver", "PersonRole", "AnimalRole"})
        traits.push_back({name, XCT_DROPLIST});
    for (const char* name : {"VoiceLabel",       "GenderLabel",         "ExplosionLabel",  "ProtoFileLabel",
                             "EmitterLabel",     "TaskTypeLabel",       "EquipmentLabel",  "DirtSpotTexLabel",
                             "CarMaterialLabel", "PersonMaterialLabel", "DriverLabel",     "PersonRoleLabel",
                             "ResistanceLabel",  "ResistanceShotLabel", "AnimalRoleLabel", "Passengers",
                             "PLabel",           "Transports",          "TLabel",          "SmokeD",
                             "SmokeLabel"})
        traits.push_back({name, XCT_LABEL});
    Expect(*objects.GetTraitsEditor()->GetHolder(), "proto_traits.xml", traits);

    // The command dialog has two list boxes, the known commands and the assigned ones, with the
    // buttons that work on them.
    std::vector<Control> commands = {
        {"NewCommand", XCT_EDITBOX}, {"CommandList", XCT_LISTBOX}, {"AssignedList", XCT_LISTBOX}};
    for (const char* name : {"Ok", "Cancel", "Add", "Remove", "AssignNew", "Up", "Down", "assigntoall"})
        commands.push_back({name, XCT_BUTTON});
    Expect(*objects.GetCommandEditor()->GetHolder(), "proto_cmd.xml", commands);

    // The titles tell the three holders apart, so a dialog loaded from the wrong file shows up
    // even where control names overlap.
    EXPECT_EQ(objects.GetHolder()->GetDialog()->GetText(), BLString("Prototype"));
    EXPECT_EQ(objects.GetTraitsEditor()->GetHolder()->GetDialog()->GetText(), BLString("Traits Editor"));
    EXPECT_EQ(objects.GetCommandEditor()->GetHolder()->GetDialog()->GetText(), BLString("Command Editor"));
    EXPECT_FALSE(objects.IsDialogShown()) << "hidden until the browser shows it";
}

// Follows a long name along its whole way: from the edit box through Ok into the prototype, then
// from the saved file into a second prototype. A fixed-size buffer anywhere on that way would cut
// it short.
TEST_F(PrototypeDialogsTest, ANameOf300CharactersIsKeptWholeThroughOkAndTheFile) {
    EPrototype* crate = Prototype(u"mod:Prototypes/Objects/Misc/crate.q4p");
    EPrototypeObjectEditor objects;
    objects.SetPrototype(crate);
    objects.ShowDialog();
    const std::string name(300, 'n');
    // The text is set directly instead of being typed, and Ok is then activated through its event,
    // so no mouse position is involved.
    objects.Control("Name")->SetText(name.c_str());
    Activate(&objects, objects.Control("Ok"));
    EXPECT_EQ(crate->mName.GetLength(), 300);
    // A second prototype is read from the same path, so the comparison covers the file and not
    // just the object in memory.
    EPrototype back(EPrototype::kObject, u"Misc", u"mod:Prototypes/Objects/Misc/crate.q4p", true);
    EXPECT_EQ(back.mName, crate->mName);
}

// Brackets at the end of a text must stay part of it and not be taken off as a hotkey. The name is
// checked in the control and again after Ok, the model path after Ok.
TEST_F(PrototypeDialogsTest, NamesAndPathsEndingInBracketsAreKeptAsTheyAre) {
    EPrototype* crate = Prototype(u"mod:Prototypes/Objects/Misc/crate.q4p");
    crate->mName = u"Crate [old]";
    crate->mModelName = u"Models/crate[2].model";
    EPrototypeObjectEditor objects;
    objects.SetPrototype(crate);
    objects.ShowDialog();
    EXPECT_EQ(objects.Control("Name")->GetText(), BLString("Crate [old]"));
    // A hotkey of 0 means that none was taken from "[old]".
    EXPECT_EQ(objects.Control("Name")->GetHotkey(), 0);
    Activate(&objects, objects.Control("Ok"));
    // Ok writes the edit boxes back into the prototype, so anything lost when the dialog was
    // filled would be lost here for good.
    EXPECT_EQ(crate->mName, BLWString(u"Crate [old]"));
    EXPECT_EQ(crate->mModelName, BLWString(u"Models/crate[2].model"));
}

} // namespace
