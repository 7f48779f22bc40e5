// The command list of a prototype: adding without doubles, removing, moving, Cancel
// giving back the opening's list, and pushing the list onto the placed objects.

#include "editor/prototypes/commandeditor.h"

#include "Game/objects/ECommand.h"
#include "Game/objects/ECommandManager.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XListBox.h"
#include "tests/editor/framework/editor_scene_fixture.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using editortest::EditorSceneTest;

// The fixture works the dialog through its controls and then reads the result twice: from the
// prototype's mCommands with Of, and from the rows on screen with Assigned. Tests compare both,
// because an edit must reach the prototype and the list together. Edits land in the prototype at
// once, before "Ok", which is why Of can be read while the dialog is open.
class CommandEditorTest : public EditorSceneTest {
protected:
    void SetUp() override {
        EditorSceneTest::SetUp();
        // The registry has to exist before the commands are made and initialised. These four names
        // are its whole content, and the tests count on that.
        ECommandManager::CreateInstance();
        for (const char* name : {"Heal", "MoveTo", "Extinguish", "cut"}) (new ECommand(name))->Init();
        crate = Prototype(u"mod:Prototypes/Objects/Misc/crate.q4p");
        commands = std::make_unique<ECommandEditor>();
    }
    // The dialog goes first, while the scene still stands. The registry goes last, so the base
    // class takes the scene down while the commands still exist.
    void TearDown() override {
        commands.reset();
        EditorSceneTest::TearDown();
        ECommandManager::DestroyInstance();
    }
    // Gives null when the control is not a list box, so callers pass only the names of lists.
    XListBox* ListOf(const char* name) const { return dynamic_cast<XListBox*>(commands->Control(name)); }
    // Clicks the centre of the button, cut to whole pixels: x 100 and width 45 give 122. A failed
    // ASSERT leaves only this helper, and the test itself runs on.
    void Press(const char* name) {
        XElement* button = commands->Control(name);
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(button->IsShown()) << name;
        const XRect r = button->GetRect();
        const int x = int(r.x + r.width / 2), y = int(r.y + r.height / 2);
        Frame(x, y);
        Click(x, y);
    }
    // Selects by text through the list box itself, without a click. FindItem gives a negative
    // index for a text that is not there.
    void Pick(const char* list, const char* text) {
        XListBox* box = ListOf(list);
        ASSERT_GE(box->FindItem(text), 0) << text;
        box->Select(box->FindItem(text), 0);
    }
    std::vector<std::string> Assigned() const {
        std::vector<std::string> rows;
        XListBox* box = ListOf("AssignedList");
        for (int i = 0; i < box->GetCount(); ++i) rows.emplace_back(box->GetItemTextAt(i));
        return rows;
    }
    static std::vector<std::string> Of(const EPrototype& p) {
        std::vector<std::string> names;
        for (const BLString& c : p.mCommands) names.emplace_back(c.GetText());
        return names;
    }
    // Gives an empty string when no row is selected, so a test can compare the result without
    // looking at the index.
    std::string SelectedAssigned() const {
        XListBox* box = ListOf("AssignedList");
        const char* text = box->GetSelected() >= 0 ? box->GetItemText(box->GetSelected()) : nullptr;
        return text ? text : "";
    }

    EPrototype* crate = nullptr;
    std::unique_ptr<ECommandEditor> commands;
};

using Names = std::vector<std::string>;

TEST_F(CommandEditorTest, OpenListsTheRegistryByNameAndThePrototypesCommandsInOrder) {
    // This order is neither that of the alphabet nor that of registration, so a sorted
    // "AssignedList" would fail the check below.
    crate->mCommands = {BLString("MoveTo"), BLString("Heal")};
    commands->Open(crate);
    ASSERT_TRUE(commands->IsOpen());
    EXPECT_EQ(g_pXDesktop->GetTopModal(), commands->GetHolder()->GetDialog());
    XListBox* all = ListOf("CommandList");
    ASSERT_EQ(all->GetCount(), 4);
    // Comparing by character code would put "cut" last, since small letters come after capitals
    // there.
    EXPECT_STREQ(all->GetItemTextAt(0), "cut") << "by name without regard to case";
    EXPECT_STREQ(all->GetItemTextAt(1), "Extinguish");
    EXPECT_EQ(Assigned(), (Names{"MoveTo", "Heal"}));
    Press("Ok");
    EXPECT_FALSE(commands->IsOpen());
    EXPECT_EQ(g_pXDesktop->GetModalCount(), 0);
    EXPECT_EQ(Of(*crate), (Names{"MoveTo", "Heal"}));
}

TEST_F(CommandEditorTest, AddingACommandThePrototypeHasInAnyCaseChangesNothing) {
    // The stored spelling differs from the registry's "Heal". Both ways of adding must find the
    // double and leave "heal" as it was written.
    crate->mCommands = {BLString("heal")};
    commands->Open(crate);
    Pick("CommandList", "Heal");
    Press("Add");
    EXPECT_EQ(Of(*crate), (Names{"heal"}));
    commands->Control("NewCommand")->SetText("HEAL");
    Press("AssignNew");
    EXPECT_EQ(Of(*crate), (Names{"heal"}));
    // A command that is really new goes in, which shows that "Add" works and that the unchanged
    // lists above come from the check for doubles.
    Pick("CommandList", "cut");
    Press("Add");
    commands->Control("NewCommand")->SetText("");
    Press("AssignNew");
    EXPECT_EQ(Of(*crate), (Names{"heal", "cut"})) << "an empty box adds nothing";
    EXPECT_EQ(Assigned(), (Names{"heal", "cut"}));
}

TEST_F(CommandEditorTest, UpOnTheFirstAndDownOnTheLastChangeNothingAndAMovedCommandStaysSelected) {
    crate->mCommands = {BLString("Heal"), BLString("MoveTo"), BLString("cut")};
    commands->Open(crate);
    struct Step {
        const char* pick;
        const char* button;
        Names after;
    };
    // Each step starts from the list the step before left. "cut" goes up to the middle, up again
    // to the front, then down to the middle. The steps with a null pick rely on the selection
    // having followed the moved command.
    const Step steps[] = {
        {"Heal", "Up", {"Heal", "MoveTo", "cut"}},    {"cut", "Down", {"Heal", "MoveTo", "cut"}},
        {"cut", "Up", {"Heal", "cut", "MoveTo"}},     {nullptr, "Up", {"cut", "Heal", "MoveTo"}},
        {nullptr, "Down", {"Heal", "cut", "MoveTo"}}, {"Heal", "Down", {"cut", "Heal", "MoveTo"}}};
    for (const Step& s : steps) {
        if (s.pick) Pick("AssignedList", s.pick);
        // Taken before the press, since the row index may change with the move while the text must
        // not.
        const std::string selected = SelectedAssigned();
        Press(s.button);
        EXPECT_EQ(Of(*crate), s.after) << s.button << " " << selected;
        EXPECT_EQ(Assigned(), s.after);
        EXPECT_EQ(SelectedAssigned(), selected) << "the moved command stays selected";
    }
    // Nothing selected: the buttons do nothing.
    ListOf("AssignedList")->Select(-1, 0);
    Press("Up");
    Press("Remove");
    EXPECT_EQ(Of(*crate), (Names{"cut", "Heal", "MoveTo"}));
}

TEST_F(CommandEditorTest, CancelAfterAddsRemovesAndMovesGivesBackTheOpeningsList) {
    crate->mCommands = {BLString("MoveTo"), BLString("Heal"), BLString("cut")};
    commands->Open(crate);
    Pick("AssignedList", "Heal");
    Press("Remove");
    Pick("CommandList", "Extinguish");
    Press("Add");
    // "Whistle" is not in the registry, yet the prototype takes it.
    commands->Control("NewCommand")->SetText("Whistle");
    Press("AssignNew");
    Pick("AssignedList", "Whistle");
    Press("Up");
    Press("Up");
    // Removing "Heal" leaves MoveTo, cut. The two additions go to the end, and two moves bring
    // "Whistle" from the fourth place to the second.
    EXPECT_EQ(Of(*crate), (Names{"MoveTo", "Whistle", "cut", "Extinguish"}));
    Press("Cancel");
    EXPECT_FALSE(commands->IsOpen());
    EXPECT_EQ(Of(*crate), (Names{"MoveTo", "Heal", "cut"}));
    // The backup is the list of the latest opening.
    crate->mCommands = {BLString("Heal")};
    // A backup kept from the first opening would bring back three commands here instead of one.
    commands->Open(crate);
    Press("Cancel");
    EXPECT_EQ(Of(*crate), (Names{"Heal"}));
}

TEST_F(CommandEditorTest, AssignToAllReplacesTheCommandsOfEveryPlacedObjectOfThePrototype) {
    EGenericObject* first = Place(u"mod:Prototypes/Objects/Misc/crate.q4p", 100);
    EGenericObject* second = Place(u"mod:Prototypes/Objects/Misc/crate.q4p", 300);
    // The bench has another prototype and must come through "assigntoall" untouched.
    EGenericObject* other = Place(u"mod:Prototypes/Objects/Misc/bench.q4p", 500);
    // Given to the object alone and not to the prototype, so it tells replacing the commands from
    // merging them.
    first->AssignCommand("Extinguish", true);
    other->AssignCommand("Extinguish", true);
    crate->mCommands = {BLString("Heal")};
    commands->Open(crate);
    commands->Control("NewCommand")->SetText("Whistle");
    Press("AssignNew");
    EXPECT_FALSE(prototest::ConsoleHas("Tried to assign unknown command 'Whistle'")) << "stored quietly";
    EXPECT_EQ(Of(*crate), (Names{"Heal", "Whistle"}));
    Press("assigntoall");
    EXPECT_TRUE(commands->IsOpen()) << "the dialog stays open";
    for (EGenericObject* object : {first, second}) {
        EXPECT_TRUE(object->HasCommand("Heal"));
        EXPECT_FALSE(object->HasCommand("Extinguish")) << "a single object's own command goes too";
        EXPECT_FALSE(object->HasCommand("Whistle"));
    }
    // One message for each of the two placed crates: the name is looked up when it is assigned to
    // an object, not when the prototype stores it.
    EXPECT_EQ(prototest::ConsoleCount("Tried to assign unknown command 'Whistle'"), 2);
    EXPECT_TRUE(other->HasCommand("Extinguish"));
    EXPECT_FALSE(other->HasCommand("Heal"));
    // Cancel gives the prototype its list back, not the placed objects.
    Press("Cancel");
    EXPECT_EQ(Of(*crate), (Names{"Heal"}));
    EXPECT_TRUE(first->HasCommand("Heal"));
}

TEST_F(CommandEditorTest, ALongListIsShownWhole) {
    for (int i = 0; i < 500; ++i) crate->mCommands.emplace_back(("cmd" + std::to_string(i)).c_str());
    commands->Open(crate);
    EXPECT_EQ(ListOf("AssignedList")->GetCount(), 500);
    // The last of 500 rows moves from index 499 to 498, and Cancel must put "cmd498" back there.
    // The size check shows that no entry was lost or doubled.
    Pick("AssignedList", "cmd499");
    Press("Up");
    EXPECT_EQ(std::string(crate->mCommands[498].GetText()), "cmd499");
    Press("Cancel");
    EXPECT_EQ(std::string(crate->mCommands[498].GetText()), "cmd498");
    EXPECT_EQ(crate->mCommands.size(), 500u);
}

} // namespace
