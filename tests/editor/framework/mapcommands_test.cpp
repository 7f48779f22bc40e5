// The editor's map and file commands driven as a user does: menu entries clicked, the
// questions answered by their buttons, names typed into the file requester and confirmed.
// What is checked: the questions and requesters shown, the files written, the map in the
// scene afterwards, the undo history and the steps a cancelled or failed save leaves.

#include "editor_scene_fixture.h"

#include "Game/scene/scene.h"
#include "Game/scene/scenecamera.h"
#include "Game/scene/undo.h"
#include "Game/shapes/path.h"
#include "editor/framework/toolbar.h"
#include "editor/prototypes/newmoddialog.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XStdDialogs.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/filesystem.h"
#include "tests/Game/scene/scenetestutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace editortest;

namespace {

// Runs the editor's map and file commands from the menu click to the files on disk. Click sends a
// menu entry to the editor, which puts up the global message box or file requester; Answer, Choose
// and Cancel press their buttons, and the outcome is read from the scene, the editor's state and
// the mod folder. The box and the requester are shared by all commands, so a test has to deal with
// one question before it can expect the next. The object names tell maps apart: "bench" is the
// default map, "crate" the one being edited.
class MapCommandsTest : public EditorSceneTest {
protected:
    // The bench is placed just to be saved as the default map. Scene and undo history are emptied
    // after that, so a bench seen in a test was loaded from a file.
    void SetUp() override {
        EditorSceneTest::SetUp();
        const std::string folder = Q4_SOURCE_MEDIA "/xgui/dialogs/";
        g_pXMessageBox = new XMessageBox((folder + "message_2b.xml").c_str());
        g_pXFileRequester = new XFileRequester(folder.c_str());
        // A fatal failure in SetUp keeps the test body from running, so the helpers can use the
        // buttons and the name field without checks of their own.
        ASSERT_NE(g_pXMessageBox->GetButton1(), nullptr);
        ASSERT_NE(g_pXFileRequester->GetNameField(), nullptr);
        // The default map: one bench.
        Place(u"mod:Prototypes/Objects/Misc/bench.q4p", 500);
        ASSERT_TRUE(editor->SaveMap(BLWString(u"mod:/Maps/default/default.q4m")));
        S().Clear();
        ClearUndoHistory();
    }

    // Returns whether the editor used the click.
    bool Click(XElement* item) { return Activate(editor.get(), item); }
    bool BoxShown() const { return g_pXMessageBox->GetDialogHolder()->GetDialog()->IsShown(); }
    std::string BoxTitle() const {
        return g_pXMessageBox->GetDialogHolder()->GetDialog()->GetText().GetText();
    }
    std::string BoxText() const { return g_pXMessageBox->GetMessage()->GetText().GetText(); }
    // Button 1 is yes and button 2 is no. The assertion leaves just this helper when no box is up;
    // the test is marked failed but goes on.
    void Answer(bool yes) {
        ASSERT_TRUE(BoxShown());
        const XEvent click = XEvent::Ints(
            XN_ACTIVATED, yes ? g_pXMessageBox->GetButton1() : g_pXMessageBox->GetButton2(), 0, 0);
        g_pXMessageBox->OnEvent(&click);
    }
    // Closes a notice with its one button.
    void Dismiss() { Answer(true); }
    bool RequesterShown() const { return g_pXFileRequester->GetDialogHolder()->GetDialog()->IsShown(); }
    std::string RequesterTitle() const {
        return g_pXFileRequester->GetDialogHolder()->GetDialog()->GetText().GetText();
    }
    // Types the name and clicks "Ok".
    void Choose(const char* name) {
        ASSERT_TRUE(RequesterShown());
        // The name is put into the field directly, and the click on "Ok" then makes the requester
        // read it.
        g_pXFileRequester->GetNameField()->SetText(name);
        const XEvent ok = XEvent::Ints(XN_ACTIVATED, g_pXFileRequester->GetOkButton(), 0, 0);
        // The command can run inside this call and put up a box of its own. That is why the title
        // is compared before answering: an error notice has to stay open for the test to read.
        g_pXFileRequester->OnEvent(&ok);
        // The requester's own question before it replaces a file.
        if (BoxShown() && BoxTitle() == "Replace file?") Answer(true);
    }
    void Cancel() {
        const XEvent cancel = XEvent::Ints(XN_ACTIVATED, g_pXFileRequester->GetCancelButton(), 0, 0);
        g_pXFileRequester->OnEvent(&cancel);
    }
    // Walks the scene's list in its order and names the generic objects; other kinds, such as
    // paths, are left out.
    std::vector<std::string> ObjectPrototypes() {
        std::vector<std::string> names;
        for (auto* n = S().mGameObjects.First(); n; n = S().mGameObjects.Next(n))
            if (auto* object = dynamic_cast<EGenericObject*>(n->value))
                names.push_back(object->mPrototype->GetName().ToNarrow().GetText());
        return names;
    }
    // The map being edited: a crate with one undo step behind it.
    void EditSomething() {
        Place(u"mod:Prototypes/Objects/Misc/crate.q4p", 100);
        // An empty entry is enough to make the history count 1, so a later count of 0 shows that
        // it was cleared.
        EUndoDialog::Push(std::make_unique<EUndoEntry>());
    }
    // Reads the file straight from disk, not through BLFileSystem, so a packed file shows its
    // packed bytes.
    std::vector<uint8_t> Bytes(const char* relative) { return scenetest::ReadFileBytes(mod.Disk(relative)); }
};

TEST_F(MapCommandsTest, TheQuestionsAndRequestersOfEachCommand) {
    struct Row {
        XMenuItem* item;
        bool question; // else a requester
        const char* title;
        const char* text;   // the question's text
        int flags;          // the requester's mode and restriction
        const char* filter; // the requester's filter
    };
    // The low four bits of the flags are the mode and 0x20 is the restriction: 0x22 means mode 2,
    // restricted, and 1 means mode 1, unrestricted. Question rows leave the flags 0 and the filter
    // null.
    const Row rows[] = {
        {editor->GetNewMapItem(), true, "New Map?", "Do you want to create a new map?", 0, nullptr},
        {editor->GetLoadMapItem(), true, "Save first?", "Do you want to save the map first?", 0, nullptr},
        {editor->GetSaveMapItem(), false, "Save map", nullptr, 0x22, "*.q4m"},
        {editor->GetUnpackItem(), false, "Unpack File", nullptr, 1, "*.MODEL"},
        {editor->GetPackItem(), false, "Pack File", nullptr, 1, "*.MODEL"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title);
        ASSERT_NE(row.item, nullptr);
        EXPECT_TRUE(Click(row.item));
        if (row.question) {
            EXPECT_TRUE(BoxShown());
            EXPECT_EQ(BoxTitle(), row.title);
            EXPECT_EQ(BoxText(), row.text);
            EXPECT_EQ(g_pXMessageBox->GetAnswerListener(), editor.get());
            // The clicked menu item travels along as the context, which ties the later answer to
            // its command.
            EXPECT_EQ(g_pXMessageBox->mContext, row.item);
            // In the load row a "no" brings up the load requester, which is still there when the
            // next row clicks its item. That row then expects its own title and mode in the same
            // requester.
            Answer(false);
        } else {
            EXPECT_TRUE(RequesterShown());
            EXPECT_EQ(RequesterTitle(), row.title);
            EXPECT_EQ(g_pXFileRequester->GetMode(), row.flags & 0xF);
            EXPECT_EQ(g_pXFileRequester->IsRestricted(), (row.flags & 0x20) != 0);
            ASSERT_EQ(g_pXFileRequester->GetFilters().size(), 1u);
            EXPECT_EQ(g_pXFileRequester->GetFilters()[0].ToNarrow(), BLString(row.filter));
            EXPECT_EQ(g_pXFileRequester->mContext, row.item);
            Cancel();
        }
        // Whatever was refused or cancelled must leave no step waiting, or a later save would set
        // it off.
        EXPECT_FALSE(editor->IsNewMapAsked());
        EXPECT_FALSE(editor->IsLoadAfterSave());
        EXPECT_FALSE(editor->IsNewMapAfterSave());
    }
    // "No" to "Save first?" of a load: the load requester at once.
    Click(editor->GetLoadMapItem());
    Answer(false);
    EXPECT_TRUE(RequesterShown());
    EXPECT_EQ(RequesterTitle(), "Load map");
    EXPECT_EQ(g_pXFileRequester->GetMode(), 1);
    EXPECT_TRUE(g_pXFileRequester->IsRestricted());
    EXPECT_EQ(g_pXFileRequester->mContext, editor->GetLoadMapItem());
    EXPECT_FALSE(editor->IsLoadAfterSave());
}

TEST_F(MapCommandsTest, ANewMapWithoutSavingLoadsTheDefaultMapAndForgetsTheHistory) {
    EditSomething();
    // The name is set without writing such a file, so its absence later shows that nothing was
    // saved on the way.
    editor->SetMapFileName(BLWString(u"base:Maps/old.q4m"));
    Click(editor->GetNewMapItem());
    // This yes confirms the new map itself; the question about saving comes second.
    Answer(true);
    EXPECT_EQ(BoxTitle(), "Save first?");
    EXPECT_EQ(g_pXMessageBox->mContext, editor->GetNewMapItem());
    // The new map is noted as pending while the second question is open. The "no" carries it out
    // at once and clears the note.
    EXPECT_TRUE(editor->IsNewMapAfterSave());
    Answer(false);
    EXPECT_EQ(ObjectPrototypes(), std::vector<std::string>{"bench"});
    EXPECT_EQ(EUndoDialog::GetCount(), 0);
    EXPECT_FALSE(editor->IsNewMapAfterSave());
    EXPECT_FALSE(mod.Exists("Maps/old.q4m"));
    // The new map has no file: a save does not offer the old one.
    EXPECT_TRUE(editor->GetMapFileName().IsEmpty());
}

TEST_F(MapCommandsTest, ANewMapAfterSavingWritesTheMapFirst) {
    EditSomething();
    Click(editor->GetNewMapItem());
    Answer(true);
    // The second yes asks for saving, so the requester comes before the scene is replaced.
    Answer(true);
    EXPECT_EQ(RequesterTitle(), "Save map");
    Choose("base:Maps/kept.q4m");
    ASSERT_TRUE(mod.Exists("Maps/kept.q4m"));
    // The default map is already loaded here. Had it been loaded before the writing, the saved
    // file would hold the bench and not the crate.
    EXPECT_EQ(ObjectPrototypes(), std::vector<std::string>{"bench"});
    // The saved map holds the crate.
    ASSERT_TRUE(editor->LoadMap(BLWString(u"base:Maps/kept.q4m")));
    EXPECT_EQ(ObjectPrototypes(), std::vector<std::string>{"crate"});
}

TEST_F(MapCommandsTest, SavingFirstThenLoadingAndWhatALoadKeepsWhenItFails) {
    EditSomething();
    Click(editor->GetLoadMapItem());
    Answer(true);
    Choose("base:Maps/first.q4m");
    EXPECT_EQ(editor->GetMapFileName().ToNarrow(), BLString("base:Maps/first.q4m"));
    // The load requester follows the save.
    ASSERT_TRUE(RequesterShown());
    EXPECT_EQ(RequesterTitle(), "Load map");
    EXPECT_FALSE(editor->IsLoadAfterSave());
    // Two bytes are too few for a map, so the load has to fail after the file was found.
    mod.WriteBytes("Maps/broken.q4m", {'S', 'W'});
    // Emptied so that the refresh looked for below can come just from the failing load.
    Log().clear();
    Choose("base:Maps/broken.q4m");
    // The replace-prototype lists are refreshed after every load, the failed ones too.
    EXPECT_NE(std::find(Log().begin(), Log().end(), "EReplacePrototypeDialog RefreshLists"), Log().end());
    EXPECT_TRUE(BoxShown());
    EXPECT_EQ(BoxTitle(), "Error");
    EXPECT_EQ(BoxText(), "Could not load map");
    // A plain notice has no listener, so closing it starts no further step.
    EXPECT_EQ(g_pXMessageBox->GetAnswerListener(), nullptr);
    // A failed load keeps both the old file name and the old objects, so a following save still
    // offers the file that belongs to the scene.
    EXPECT_EQ(editor->GetMapFileName().ToNarrow(), BLString("base:Maps/first.q4m"));
    EXPECT_EQ(ObjectPrototypes(), std::vector<std::string>{"crate"});
    Dismiss();
    // A good one.
    Click(editor->GetLoadMapItem());
    Answer(false);
    Choose("base:Maps/default/default.q4m");
    EXPECT_FALSE(BoxShown());
    EXPECT_EQ(ObjectPrototypes(), std::vector<std::string>{"bench"});
    EXPECT_EQ(editor->GetMapFileName().ToNarrow(), BLString("base:Maps/default/default.q4m"));
}

TEST_F(MapCommandsTest, AFailedSaveStopsWhatWaitedForItAndACancelledOneForgetsIt) {
    struct Row {
        const char* name;
        XMenuItem* item;
        // Loading asks one question before the save requester, a new map asks two: "New Map?" and
        // "Save first?".
        int yeses; // answers "yes" before the save requester shows
    };
    for (const Row& row :
         {Row{"load", editor->GetLoadMapItem(), 1}, Row{"new map", editor->GetNewMapItem(), 2}}) {
        SCOPED_TRACE(row.name);
        EditSomething();
        // The failed save comes first and the cancelled one second, on the same scene. The second
        // round also shows that the first left nothing waiting.
        for (bool cancel : {false, true}) {
            Click(row.item);
            for (int i = 0; i < row.yeses; ++i) Answer(true);
            ASSERT_EQ(RequesterTitle(), "Save map");
            if (cancel) {
                Cancel();
            } else {
                // A folder of that name is in the way: the file cannot take its place.
                mod.MakeDir("Maps/blocked.q4m/inside");
                // The save fails at its last step because a folder with content holds the name.
                Choose("base:Maps/blocked.q4m");
                EXPECT_EQ(BoxTitle(), "Error");
                EXPECT_EQ(BoxText(), "Could not save map");
                Dismiss();
            }
            // Had the load gone on after the failure, its requester would be open now.
            EXPECT_FALSE(RequesterShown());
            EXPECT_FALSE(editor->IsLoadAfterSave());
            EXPECT_FALSE(editor->IsNewMapAfterSave());
            // The map being edited is still there.
            EXPECT_EQ(ObjectPrototypes(), std::vector<std::string>{"crate"});
        }
        // A later save loads nothing and starts no new map.
        Click(editor->GetSaveMapItem());
        Choose("base:Maps/later.q4m");
        // A step still waiting would show here: the load requester would open, or the bench would
        // take the crate's place.
        EXPECT_FALSE(RequesterShown());
        EXPECT_EQ(ObjectPrototypes(), std::vector<std::string>{"crate"});
        // Without this the next row would add a second crate, and the list would read "crate",
        // "crate".
        S().Clear();
    }
}

TEST_F(MapCommandsTest, AMapWithTwoPathsOfOneNameOpensThePathMode) {
    EPath* second = nullptr;
    // The names differ in case alone and still count as the same.
    for (const char16_t* name : {u"route", u"ROUTE"}) {
        second = S().CreatePath();
        second->SetName(BLWString(name));
        second->mPoints.AddPoint(VisVector_cl(0, 0, 0), false);
    }
    // Saving accepts the clash; it is found when the map is loaded.
    ASSERT_TRUE(editor->SaveMap(BLWString(u"mod:/Maps/paths.q4m")));
    Click(editor->GetLoadMapItem());
    Answer(false);
    Choose("base:Maps/paths.q4m");
    EXPECT_EQ(editor->GetEditMode(), EEditor::kModePaths);
    EXPECT_EQ(BoxTitle(), "Error");
    EXPECT_EQ(BoxText(),
              "Two paths use the same name!\nYou must change the names before you can close the Path editor");
    // Names that differ stay in the first mode.
    Dismiss();
    // Back to the scene mode by hand, so that the check after the next load can tell whether that
    // load switched the mode.
    editor->SetEditMode(EEditor::kModeScene);
    // The pointer from before belongs to the scene the load replaced, so a path is looked up
    // again. Which of the two is found does not matter, as renaming either ends the clash.
    second = dynamic_cast<EPath*>(S().FindPathByName(BLWString(u"route")));
    ASSERT_NE(second, nullptr);
    second->SetName(BLWString(u"other"));
    ASSERT_TRUE(editor->SaveMap(BLWString(u"mod:/Maps/paths.q4m")));
    Click(editor->GetLoadMapItem());
    Answer(false);
    Choose("base:Maps/paths.q4m");
    EXPECT_EQ(editor->GetEditMode(), EEditor::kModeScene);
    EXPECT_FALSE(BoxShown());
}

TEST_F(MapCommandsTest, PackingAndUnpackingAModelFile) {
    // The zero in the middle checks that the length is taken from the file and not from a
    // terminator.
    const std::vector<uint8_t> plain = {'m', 'o', 'd', 'e', 'l', 0, 1, 2, 3, 'm', 'o', 'd', 'e', 'l'};
    mod.WriteBytes("Models/box.MODEL", plain);
    auto convert = [&](XMenuItem* item, const char* name) {
        Click(item);
        Choose(name);
    };
    convert(editor->GetUnpackItem(), "base:Models/box.MODEL");
    // Nothing to do is reported as "Info", not "Error", and the bytes stay as they are.
    EXPECT_EQ(BoxTitle(), "Info");
    EXPECT_EQ(BoxText(), "The File is already unpacked");
    Dismiss();
    EXPECT_EQ(Bytes("Models/box.MODEL"), plain);
    convert(editor->GetPackItem(), "base:Models/box.MODEL");
    EXPECT_FALSE(BoxShown());
    const std::vector<uint8_t> packed = Bytes("Models/box.MODEL");
    EXPECT_NE(packed, plain);
    BLFile* file = BLFileSystem::Open(BLWString(u"base:Models/box.MODEL"), BLFM_READ);
    ASSERT_NE(file, nullptr);
    // Bytes that merely differ could be anything, so the file system is asked whether it sees a
    // compressed file.
    EXPECT_TRUE(file->IsCompressed());
    BLFileSystem::Close(&file);
    convert(editor->GetPackItem(), "base:Models/box.MODEL");
    EXPECT_EQ(BoxText(), "The File is already packed");
    Dismiss();
    // Packing twice must not wrap the packed data once more, or one unpacking would no longer give
    // back the model.
    EXPECT_EQ(Bytes("Models/box.MODEL"), packed);
    convert(editor->GetUnpackItem(), "base:Models/box.MODEL");
    EXPECT_FALSE(BoxShown());
    // Packing and unpacking have to return the same bytes, the zero included.
    EXPECT_EQ(Bytes("Models/box.MODEL"), plain);

    // An empty file packs and unpacks to nothing.
    mod.WriteBytes("Models/empty.MODEL", {});
    convert(editor->GetPackItem(), "base:Models/empty.MODEL");
    EXPECT_FALSE(BoxShown());
    convert(editor->GetUnpackItem(), "base:Models/empty.MODEL");
    EXPECT_FALSE(BoxShown());
    // With no content there is still a packed form: the unpacking is not refused as already
    // unpacked, and the file ends with 0 bytes.
    EXPECT_TRUE(Bytes("Models/empty.MODEL").empty());
}

TEST_F(MapCommandsTest, AFileThatCannotBeReadKeepsItsBytes) {
    // A compressed file whose stream is cut: the header of a packed file, then half its data.
    mod.WriteBytes("Models/whole.MODEL", std::vector<uint8_t>(4000, 'x'));
    Click(editor->GetPackItem());
    Choose("base:Models/whole.MODEL");
    std::vector<uint8_t> cut = Bytes("Models/whole.MODEL");
    ASSERT_GT(cut.size(), 20u);
    cut.resize(cut.size() / 2);
    // The first 16 bytes stay, and the rest of the shortened file is altered. Of 60 bytes, for
    // example, 30 remain and bytes 16 to 29 are changed, so the damage lies in the data behind the
    // start of the file.
    for (size_t i = 16; i < cut.size(); ++i) cut[i] ^= 0x5A;
    mod.WriteBytes("Models/cut.MODEL", cut);
    // Called directly, without menu and requester; false unpacks and true packs.
    editor->ConvertModelFile(BLWString(u"base:Models/cut.MODEL"), false);
    ASSERT_TRUE(BoxShown());
    EXPECT_EQ(BoxTitle(), "Error");
    // Damage may be noticed on opening or while reading, so either message will do. What counts is
    // that the file is left alone.
    EXPECT_TRUE(BoxText() == "Could not read File" || BoxText() == "Could not open File") << BoxText();
    Dismiss();
    EXPECT_EQ(Bytes("Models/cut.MODEL"), cut);
    // A name on no device.
    editor->ConvertModelFile(BLWString(u"nodevice:Models/x.MODEL"), true);
    EXPECT_EQ(BoxText(), "Could not open File");
    Dismiss();
    // The file written beside it cannot be made (a folder has its name): the model stays.
    const std::vector<uint8_t> plain = {'p', 'l', 'a', 'i', 'n'};
    mod.WriteBytes("Models/stuck.MODEL", plain);
    // The result is first written to the model's name with ".q4tmp" added. A folder of that name
    // blocks it, and as the model is replaced just after that write, its old bytes have to remain.
    mod.MakeDir("Models/stuck.MODEL.q4tmp/inside");
    editor->ConvertModelFile(BLWString(u"base:Models/stuck.MODEL"), true);
    EXPECT_EQ(BoxTitle(), "Error");
    EXPECT_EQ(BoxText(), "Could not write File");
    EXPECT_EQ(Bytes("Models/stuck.MODEL"), plain);
}

TEST_F(MapCommandsTest, TheWheelZoomsWhateverSentIt) {
    ESceneCamera* camera = S().GetCamera();
    ASSERT_NE(camera, nullptr);
    const float before = camera->mDistance;
    // The event names the toolbar's window as its sender instead of the view, and the zoom has to
    // work all the same.
    const XEvent wheel = XEvent::Ints(4, editor->GetToolbar()->GetWindow(), 300, 0);
    EXPECT_TRUE(editor->OnEvent(&wheel));
    // With a time step of 0, the change in distance cannot come from passing time.
    editor->Update(0.0f);
    EXPECT_NE(camera->mDistance, before);
}

TEST_F(MapCommandsTest, CreateANewModOpensItsDialogAndASecondClickClosesIt) {
    ENewModDialog* dialog = editor->GetNewModDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_FALSE(dialog->IsOpen());
    EXPECT_TRUE(Click(editor->GetCreateModItem()));
    EXPECT_TRUE(dialog->IsOpen());
    // The menu entry is a toggle, and the closing click counts as used just like the opening one.
    EXPECT_TRUE(Click(editor->GetCreateModItem()));
    EXPECT_FALSE(dialog->IsOpen());
}

} // namespace
