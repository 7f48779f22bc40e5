// The message editor: pools named on from the program-wide counter, messages added,
// deleted and edited through the scene, the default pool, the menu entry and close box,
// and the lists following the scene's clears and map reads.

#include "editor_scene_fixture.h"

#include "editor/framework/messageeditor.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XListBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace editortest;

namespace {

// Drives the message editor through its own controls and compares three views of the result: the
// scene's pools, the rows of the two lists and the text boxes. Button clicks go through Activate,
// while typing and row choices first change the control and then send XN_CHANGED by hand, because
// the handler works from the control's new state. Pool numbers run on from test to test, so
// expected names are read from the pool or counted from GetPoolCounter(), not written as fixed
// numbers. EditorSceneTest supplies the editor and the scene.
class MessageEditorTest : public EditorSceneTest {
protected:
    EMessageEditor& D() { return *editor->GetMessageEditor(); }
    XElement* C(const char* name) {
        XElement* control = D().Control(name);
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    // The cast gives null for a control of another kind, and the callers use the result unchecked,
    // so pass just the names of list boxes.
    XListBox* List(const char* name) { return dynamic_cast<XListBox*>(C(name)); }
    bool ClickOn(const char* name) { return Activate(&D(), C(name)); }
    // The control itself is named as the sender, since that is how the editor tells which box or
    // list changed.
    bool Changed(const char* name) {
        const XEvent e = XEvent::Ints(XN_CHANGED, C(name), 0, 0);
        return D().OnEvent(&e);
    }
    // The order matters: the text must be in the box before the event arrives, or the editor would
    // read the old text.
    void Type(const char* name, const char* text) {
        C(name)->SetText(text);
        Changed(name);
    }
    // As with typing, the selection is set before the event. Index -1 stands for no selected row.
    void ChooseRow(const char* list, int index) {
        List(list)->SelectAt(index, 0);
        Changed(list);
    }
    std::string Text(const char* name) { return C(name)->GetText().GetText(); }
    // Reads the rows as the list box holds them, not the pool, so a list that lags behind its pool
    // shows up when compared with Texts().
    std::vector<std::string> Rows(const char* name) {
        std::vector<std::string> rows;
        XListBox* list = List(name);
        for (int i = 0; i < list->GetCount(); ++i) rows.push_back(list->GetItemTextAt(i));
        return rows;
    }
    // Gives the messages in the pool's own order, which can differ from the order of the rows
    // after an edit.
    static std::vector<std::string> Texts(const EMessagePool* pool) {
        std::vector<std::string> texts;
        for (const BLWString& text : pool->mMessages) texts.push_back(text.ToNarrow().GetText());
        return texts;
    }
    static std::string Numbered(int n) { return "Unnamed" + std::to_string(n); }
    bool Checked() { return dynamic_cast<XCheckBox*>(C("DefaultPool"))->IsChecked(); }
    // A click on "AddPool" makes the new pool current, so the current pool right after it is the
    // one just added. It is null if nothing was added.
    EMessagePool* AddPoolAndTake() {
        ClickOn("AddPool");
        return D().GetCurrentPool();
    }
};

TEST_F(MessageEditorTest, TheMenuEntryTogglesTheDialogAndTheCloseBoxHidesIt) {
    EXPECT_FALSE(D().IsShown());
    ASSERT_NE(D().GetMenuItem(), nullptr);
    EXPECT_EQ(Shown(*D().GetMenuItem()), Shown("&Messages[Shift+Ctrl+M]"));
    Activate(&D(), D().GetMenuItem());
    EXPECT_TRUE(D().IsShown());
    Activate(&D(), D().GetMenuItem());
    EXPECT_FALSE(D().IsShown());
    Activate(&D(), D().GetMenuItem());
    // The close box is reported with the dialog as sender instead of a named control, so the event
    // is built by hand here.
    const XEvent close = XEvent::Ints(XN_CLOSE, D().GetHolder()->GetDialog(), 0, 0);
    EXPECT_TRUE(D().OnEvent(&close));
    EXPECT_FALSE(D().IsShown());
    Activate(&D(), D().GetMenuItem());
    ClickOn("Close");
    EXPECT_FALSE(D().IsShown());
}

TEST_F(MessageEditorTest, AddPoolSkipsNumbersAMapAlreadyUses) {
    // Read before anything is added, as the base for the names. With c = 4 the map holds Unnamed5
    // and Unnamed6, so the click must pass over both, create Unnamed7 and leave the counter at 7.
    const int c = EMessageEditor::GetPoolCounter();
    S().AddMessagePool(Numbered(c + 1).c_str());
    S().AddMessagePool(Numbered(c + 2).c_str());
    ASSERT_TRUE(editor->SaveMap(BLWString(u"mod:/Maps/pools.q4m")));
    ASSERT_TRUE(editor->LoadMap(BLWString(u"mod:/Maps/pools.q4m")));
    EXPECT_EQ(Rows("Pools"), (std::vector<std::string>{Numbered(c + 1), Numbered(c + 2)}));
    // The last pool read is the current one.
    EXPECT_EQ(Text("Poolname"), Numbered(c + 2));
    ClickOn("AddPool");
    EXPECT_EQ(EMessageEditor::GetPoolCounter(), c + 3);
    ASSERT_NE(S().FindMessagePool(Numbered(c + 3).c_str()), nullptr);
    EXPECT_EQ(D().GetCurrentPool(), S().FindMessagePool(Numbered(c + 3).c_str()));
    EXPECT_EQ(Rows("Pools").back(), Numbered(c + 3));
    // Rows count from 0: the two pools read from the map are rows 0 and 1, and the new one is
    // appended as row 2 and selected.
    EXPECT_EQ(List("Pools")->GetSelectedIndex(), 2);
    EXPECT_EQ(Text("Poolname"), Numbered(c + 3));
    EXPECT_TRUE(Rows("Messages").empty());
}

TEST_F(MessageEditorTest, DeletingTheSecondOfTwoEqualTextsRemovesTheFirstFromThePoolAndTheRowFromTheList) {
    EMessagePool* pool = AddPoolAndTake();
    ASSERT_NE(pool, nullptr);
    ClickOn("AddMsg");
    // A new message starts as "Unnamed" and is selected at once, so typing right after "AddMsg"
    // renames that message.
    Type("Message", "Help me");
    ClickOn("AddMsg");
    ClickOn("AddMsg");
    EXPECT_EQ(Texts(pool), (std::vector<std::string>{"Help me", "Unnamed", "Unnamed"}));
    EXPECT_EQ(Text("Message"), "Unnamed");
    EXPECT_EQ(List("Messages")->GetSelectedIndex(), 2);
    ChooseRow("Messages", 2);
    ClickOn("DeleteMsg");
    // The two last texts are equal, so the pool reads the same whichever of them went. What counts
    // is that one goes, not both, and that the list loses a single row too.
    EXPECT_EQ(Texts(pool), (std::vector<std::string>{"Help me", "Unnamed"}));
    EXPECT_EQ(Rows("Messages"), (std::vector<std::string>{"Help me", "Unnamed"}));
    // Without a selected row nothing goes.
    ClickOn("DeleteMsg");
    EXPECT_EQ(Texts(pool).size(), 2u);
}

TEST_F(MessageEditorTest, AnEditedTextMovesToThePoolsEndWhichTheListShowsWhenThePoolIsChosenAgain) {
    EMessagePool* pool = AddPoolAndTake();
    for (const char* text : {"one", "two", "three"}) {
        ClickOn("AddMsg");
        Type("Message", text);
    }
    ChooseRow("Messages", 0);
    EXPECT_EQ(Text("Message"), "one");
    Type("Message", "first, again!");
    // An edit takes the old text out of the pool and appends the new one: one, two, three becomes
    // two, three, "first, again!". The list just rewrites row 0 in place, so the two orders differ
    // until the list is filled again.
    EXPECT_EQ(Texts(pool), (std::vector<std::string>{"two", "three", "first, again!"}));
    EXPECT_EQ(Rows("Messages"), (std::vector<std::string>{"first, again!", "two", "three"}));
    // Choosing the pool refills the message list from the pool, which brings the rows into the
    // pool's order.
    ChooseRow("Pools", 0);
    EXPECT_EQ(Rows("Messages"), (std::vector<std::string>{"two", "three", "first, again!"}));
    // An empty list selection empties the text box.
    ChooseRow("Messages", -1);
    EXPECT_EQ(Text("Message"), "");
}

TEST_F(MessageEditorTest, TheDefaultPoolFollowsClicksAndKeepsItsNameWhenThePoolIsRenamed) {
    EMessagePool* first = AddPoolAndTake();
    const std::string firstName = first->mName.GetText();
    EMessagePool* second = AddPoolAndTake();
    EXPECT_FALSE(Checked());
    // Every click sets the default, one that unchecks the box as well.
    for (bool boxState : {true, false}) {
        dynamic_cast<XCheckBox*>(C("DefaultPool"))->SetChecked(boxState);
        ClickOn("DefaultPool");
        EXPECT_EQ(std::string(S().mDefaultMessagePool.GetText()), second->mName.GetText());
    }
    // Pools are listed in the order they were added, so row 0 is the first pool. The box is
    // unchecked there because the default names the second.
    ChooseRow("Pools", 0);
    EXPECT_EQ(D().GetCurrentPool(), first);
    EXPECT_FALSE(Checked());
    ChooseRow("Pools", 1);
    EXPECT_TRUE(Checked());
    // The default is kept in the scene as a name of its own, not as a link to the pool, so a
    // rename of the pool does not reach it.
    const std::string defaultName = S().mDefaultMessagePool.GetText();
    Type("Poolname", "Shouts");
    EXPECT_STREQ(second->mName.GetText(), "Shouts");
    // The lookup ignores case: "shouts" finds the pool called "Shouts".
    EXPECT_EQ(S().FindMessagePool("shouts"), second);
    EXPECT_EQ(Rows("Pools"), (std::vector<std::string>{firstName, "Shouts"}));
    EXPECT_EQ(std::string(S().mDefaultMessagePool.GetText()), defaultName);
}

TEST_F(MessageEditorTest, APoolIsNotGivenAnEmptyOrTakenNameAndKeepsItsOwnUntilTheNameIsFree) {
    EMessagePool* first = AddPoolAndTake();
    const std::string firstName = first->mName.GetText();
    EMessagePool* second = AddPoolAndTake();
    const std::string secondName = second->mName.GetText();
    // Three names that must be refused: an empty one, the first pool's name, and that name in
    // capitals. substr(7) drops the seven letters of "Unnamed" and keeps the number, so
    // "Unnamed12" gives "UNNAMED12".
    for (const std::string& typed :
         {std::string(""), firstName, std::string("UNNAMED") + firstName.substr(7)}) {
        Type("Poolname", typed.c_str());
        EXPECT_EQ(std::string(second->mName.GetText()), secondName) << typed;
        EXPECT_EQ(Rows("Pools").back(), secondName) << typed;
        EXPECT_EQ(S().mMessagePools.GetCount(), 2u);
    }
    EXPECT_TRUE(prototest::ConsoleHas("?Message pool name \"\" is empty or taken"));
    // Its own name in another case is free to take.
    const std::string upper = "UNNAMED" + secondName.substr(7);
    // The taken-name check must leave out the pool being renamed, or a change of case alone would
    // be refused.
    Type("Poolname", upper.c_str());
    EXPECT_EQ(std::string(second->mName.GetText()), upper);
    Type("Poolname", "Calls for help");
    EXPECT_EQ(S().FindMessagePool("calls for help"), second);
    EXPECT_EQ(Rows("Pools"), (std::vector<std::string>{firstName, "Calls for help"}));
}

TEST_F(MessageEditorTest, TheSceneActsOnThePoolItIsGivenEvenBesideOneOfTheSameName) {
    // AddMessagePool accepts a name that differs from another just in case. A search by name would
    // stop at the first twin, so a change landing in the second proves that the scene goes by the
    // pointer.
    EMessagePool* first = S().AddMessagePool("twins");
    EMessagePool* second = S().AddMessagePool("Twins");
    S().AddMessage(second, BLWString("only in the second"));
    S().ReplaceMessage(second, BLWString("only in the second"), BLWString("changed"));
    EXPECT_TRUE(first->mMessages.empty());
    EXPECT_EQ(Texts(second), (std::vector<std::string>{"changed"}));
    S().DeleteMessagePool(second);
    EXPECT_EQ(S().mMessagePools.GetCount(), 1u);
    EXPECT_EQ(S().FindMessagePool("twins"), first);
    // A pool the scene no longer holds is left alone.
    EMessagePool gone;
    S().AddMessage(&gone, BLWString("x"));
    S().DeleteMessagePool(&gone);
    EXPECT_TRUE(gone.mMessages.empty());
    EXPECT_EQ(S().mMessagePools.GetCount(), 1u);
}

TEST_F(MessageEditorTest, WithoutACurrentPoolTheButtonsDoNothing) {
    ASSERT_NE(AddPoolAndTake(), nullptr);
    ClickOn("DeletePool");
    EXPECT_EQ(S().mMessagePools.GetCount(), 0u);
    EXPECT_TRUE(Rows("Pools").empty());
    EXPECT_EQ(D().GetCurrentPool(), nullptr);
    // Added straight to the scene, this pool does not become the editor's current one. The clicks
    // that follow thus have a pool they could wrongly touch.
    S().AddMessagePool("kept");
    for (const char* button : {"DeletePool", "AddMsg", "DeleteMsg", "DefaultPool"}) ClickOn(button);
    EXPECT_EQ(S().mMessagePools.GetCount(), 1u);
    EXPECT_TRUE(S().FindMessagePool("kept")->mMessages.empty());
    EXPECT_STRNE(S().mDefaultMessagePool.GetText(), "kept");
    Type("Message", "stray");
    EXPECT_TRUE(S().FindMessagePool("kept")->mMessages.empty());
}

TEST_F(MessageEditorTest, PoolsTextsAndTheDefaultAreSavedWithTheMapAndShownAfterReading) {
    EMessagePool* pool = AddPoolAndTake();
    const std::string name = pool->mName.GetText();
    ClickOn("AddMsg");
    // Long enough to show that neither the text box nor the saved map cuts a message short.
    const std::string longText(10000, 'x');
    Type("Message", longText.c_str());
    ClickOn("AddMsg");
    ClickOn("DefaultPool");
    ASSERT_TRUE(editor->SaveMap(BLWString(u"mod:/Maps/messages.q4m")));
    // Clearing first makes sure that what is found later comes from the file. The pool is then
    // looked up by its copied name, as the pointer from before the clear is no longer used.
    S().Clear();
    EXPECT_TRUE(Rows("Pools").empty());
    EXPECT_EQ(Text("Poolname"), "");
    EXPECT_EQ(D().GetCurrentPool(), nullptr);
    ASSERT_TRUE(editor->LoadMap(BLWString(u"mod:/Maps/messages.q4m")));
    EMessagePool* read = S().FindMessagePool(name.c_str());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(Texts(read), (std::vector<std::string>{longText, "Unnamed"}));
    EXPECT_EQ(std::string(S().mDefaultMessagePool.GetText()), name);
    EXPECT_EQ(Rows("Pools"), (std::vector<std::string>{name}));
    EXPECT_EQ(Rows("Messages"), (std::vector<std::string>{longText, "Unnamed"}));
    EXPECT_TRUE(Checked());
}

} // namespace
