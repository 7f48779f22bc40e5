/*
 * Checks what a caller can observe of a message box loaded from message_2b.xml: button texts and
 * places for each kind, the height of the box, the modal state and the answer event sent to the
 * listener. The fixture builds a fresh box on the desktop that DesktopTest sets up, and deletes it
 * before that desktop is torn down. Some tests hand events straight to the box's OnEvent; two go
 * through the desktop's own input, where focus and the order of key and character events matter.
 * The final test loads the standard dialog files and looks up their controls by name.
 */
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XListBox.h"
#include "editor/xgui/XStdDialogs.h"
#include "tests/editor/xgui/xgui_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace xguitest;

namespace {

// The macro has to expand to a string literal, because it is joined to the path by literal
// concatenation. The closing slash lets tests append a bare file name.
const std::string kDialogs = Q4_SOURCE_MEDIA "/xgui/dialogs/";

class MessageBoxTest : public DesktopTest {
protected:
    XMessageBox* box = nullptr;
    RecordingListener answers;

    void SetUp() override {
        DesktopTest::SetUp();
        box = new XMessageBox((kDialogs + "message_2b.xml").c_str());
        // A failed assertion here skips the test body, so the tests use the label and both buttons
        // without checking for null. TearDown still runs.
        ASSERT_NE(box->GetMessage(), nullptr);
        ASSERT_NE(box->GetButton1(), nullptr);
        ASSERT_NE(box->GetButton2(), nullptr);
    }
    void TearDown() override {
        delete box;
        DesktopTest::TearDown();
    }
    XDialog* Dialog() const { return box->GetDialogHolder()->GetDialog(); }
    // A control's position in its dialog's client coordinates.
    float ClientX(XElement* e) const { return e->GetRect().x - Dialog()->GetClientRect().x; }
    float ClientY(XElement* e) const { return e->GetRect().y - Dialog()->GetClientRect().y; }
    // Hands a key press directly to the box, past the desktop's focus handling, and returns
    // whether the box used it.
    bool Key(int code) {
        const XEvent key = XEvent::Ints(XN_KEYDOWN, Dialog(), code, 0);
        return box->OnEvent(&key);
    }
};

TEST_F(MessageBoxTest, LoadsHiddenAndCentred) {
    EXPECT_FALSE(Dialog()->IsVisible());
    EXPECT_EQ(Dialog()->GetFlags(), XDialog::kTitle | XDialog::kMovable);
    const XRect r = Dialog()->GetRect();
    // The halving is done on integers: a box 301 wide belongs at 400 - 150 = 250.
    EXPECT_EQ(int(r.x), 400 - int(r.width) / 2);
    EXPECT_EQ(int(r.y), 300 - int(r.height) / 2);
    // Wide enough for the second button at 232.
    EXPECT_LE(XMessageBox::kSecondX + box->GetButton2()->GetRect().width, Dialog()->GetClientRect().width);
}

TEST_F(MessageBoxTest, KindsSetTextsPlacesAndVisibility) {
    struct Row {
        int kind;
        const char* first;
        const char* second; // null: hidden
    };
    const Row rows[] = {{0, "Ok", nullptr}, {1, "Yes", "No"}, {2, "Ok", "Cancel"}};
    for (const Row& r : rows) {
        EXPECT_TRUE(box->Show(&answers, "Question", "Title", r.kind, nullptr));
        // Read again after each Show, because Show fits the height to the message and the buttons
        // hang from the bottom edge.
        const float y = Dialog()->GetRect().height - XMessageBox::kButtonRise;
        EXPECT_STREQ(box->GetButton1()->GetText().GetText(), r.first) << r.kind;
        EXPECT_EQ(ClientY(box->GetButton1()), y) << r.kind;
        EXPECT_EQ(box->GetButton2()->IsVisible(), r.second != nullptr) << r.kind;
        if (r.second) {
            EXPECT_STREQ(box->GetButton2()->GetText().GetText(), r.second) << r.kind;
            EXPECT_EQ(ClientX(box->GetButton1()), 5.0f) << r.kind;
            EXPECT_EQ(ClientX(box->GetButton2()), 232.0f) << r.kind;
            EXPECT_EQ(ClientY(box->GetButton2()), y) << r.kind;
        } else {
            // A lone button is centred on the full width of the dialog: a button 100 wide in a box
            // of 400 would stand at 150.
            const float w = box->GetButton1()->GetRect().width;
            EXPECT_EQ(ClientX(box->GetButton1()), (Dialog()->GetRect().width - w) / 2.0f);
        }
    }
    // Another kind leaves the buttons as the last one set them.
    box->Show(&answers, "Again", "Title", 1, nullptr);
    // Kind 1 puts this button at 5, so it now stands at 8. If the unknown kind 7 placed the
    // buttons again, the comparison below would catch it.
    box->GetButton1()->MoveBy(3, 0);
    const XRect before = box->GetButton1()->GetRect();
    box->Show(&answers, "Again", "Title", 7, nullptr);
    EXPECT_STREQ(box->GetButton1()->GetText().GetText(), "Yes");
    EXPECT_STREQ(box->GetButton2()->GetText().GetText(), "No");
    EXPECT_TRUE(box->GetButton2()->IsVisible());
    EXPECT_EQ(box->GetButton1()->GetRect(), before);
}

TEST_F(MessageBoxTest, TheBoxGrowsDownwardWithTheWrappedMessage) {
    const float top = Dialog()->GetRect().y;
    box->Show(&answers, "Short", "T", 0, nullptr);
    const float oneLine = box->GetMessage()->GetWrappedHeight();
    EXPECT_EQ(box->GetMessage()->GetRect().height, oneLine + 4);
    // The label gets 4 more than the wrapped text and the box 95 more than the label: text 15 high
    // gives a label of 19 and a box of 114.
    EXPECT_EQ(Dialog()->GetRect().height, oneLine + 4 + 95);
    box->Show(&answers, "A message long enough to wrap over several lines of the label in the box.", "T", 0,
              nullptr);
    const float lines = box->GetMessage()->GetWrappedHeight();
    EXPECT_GT(lines, oneLine);
    EXPECT_EQ(Dialog()->GetRect().height, lines + 4 + 95);
    // Only the bottom edge moves. The box is not centred again for the longer message, though it
    // was centred when loaded.
    EXPECT_EQ(Dialog()->GetRect().y, top);
    EXPECT_EQ(ClientY(box->GetButton1()), Dialog()->GetRect().height - 60);
}

TEST_F(MessageBoxTest, ShowingPutsTheBoxOnTopAsTheModalWindow) {
    box->Show(&answers, "Message", "The title", 2, nullptr);
    EXPECT_TRUE(Dialog()->IsShown());
    EXPECT_STREQ(Dialog()->GetText().GetText(), "The title");
    EXPECT_STREQ(box->GetMessage()->GetText().GetText(), "Message");
    EXPECT_EQ(g_pXDesktop->GetTopModal(), Dialog());
    EXPECT_EQ(g_pXDesktop->GetModalCount(), 1);
}

TEST_F(MessageBoxTest, ButtonsAndKeysAnswer) {
    struct Row {
        const char* name;
        int kind;
        int button; // 1 or 2: a click; 0: the key
        int key;
        int answer; // 0: not used
    };
    // Answer 23 stands for the first button and 24 for the second, whether it came from a click or
    // a key. Y and Escape answer with kind 0 too, where neither a Yes nor a Cancel button is
    // shown.
    const Row rows[] = {
        {"first button", 1, 1, 0, 23}, {"second button", 1, 2, 0, 24},
        {"Return", 1, 0, 75, 23},      {"keypad Enter", 2, 0, 157, 23},
        {"Y", 0, 0, 151, 23},          {"Escape", 2, 0, 89, 24},
        {"N", 1, 0, 140, 24},          {"Escape with Ok alone", 0, 0, 89, 24},
        {"Space", 1, 0, 76, 0},
    };
    int context = 0;
    for (const Row& r : rows) {
        // One listener serves all rows, so the events of the row before must go or the count of
        // one below would fail.
        answers.events.clear();
        box->Show(&answers, "Sure?", "Q", r.kind, &context);
        bool used = false;
        if (r.button) {
            XElement* b = r.button == 1 ? box->GetButton1() : box->GetButton2();
            const XEvent click = XEvent::Ints(XN_ACTIVATED, b, 0, 0);
            used = box->OnEvent(&click);
        } else {
            used = Key(r.key);
        }
        EXPECT_EQ(used, r.answer != 0) << r.name;
        if (!r.answer) {
            EXPECT_TRUE(answers.events.empty()) << r.name;
            // An unused key must leave the box open and waiting, so the checks on closing are
            // skipped for this row.
            EXPECT_TRUE(Dialog()->IsShown()) << r.name;
            continue;
        }
        ASSERT_EQ(answers.events.size(), 1u) << r.name;
        const XEvent& e = answers.events[0];
        EXPECT_EQ(e.mType, r.answer) << r.name;
        // The hidden second button still stands for the second answer.
        EXPECT_EQ(e.mSender, r.answer == 23 ? box->GetButton1() : box->GetButton2()) << r.name;
        EXPECT_EQ(e.mA.i, 0) << r.name;
        EXPECT_EQ(e.mB.i, 0) << r.name;
        EXPECT_FALSE(Dialog()->IsShown()) << r.name;
        EXPECT_EQ(g_pXDesktop->GetModalCount(), 0) << r.name;
        // Listener and context stay for the listener to read.
        EXPECT_EQ(box->mContext, &context) << r.name;
        EXPECT_EQ(box->GetAnswerListener(), &answers) << r.name;
    }
}

// The answer opens a name field: the "n" that answered is not typed into it.
TEST_F(MessageBoxTest, TheLetterThatAnswersIsNotTypedWhereTheFocusGoesNext) {
    RecordingWindow* window = AddWindow(XRect{0, 0, 300, 100});
    auto* field = new XEditBox(XRect{10, 10, 200, 20}, "base:");
    window->AddChild(field);
    // Moves the focus from inside the answer callback, while the key press that caused the answer
    // is still being handled.
    struct Opener : XListener {
        XElement* field = nullptr;
        bool OnEvent(const XEvent* e) override {
            if (e->mType == 24) g_pXDesktop->SetFocus(field);
            return true;
        }
    } opener;
    opener.field = field;
    box->Show(&opener, "Save first?", "Q", 1, nullptr);
    // With the focus in the dialog the key reaches the box and not the edit field.
    g_pXDesktop->SetFocus(box->GetButton2());
    input.KeyDown(140);
    // The character follows its key press as separate input. By the time it is handled the focus
    // may already be in the field, which is the case under test.
    input.Char('n');
    input.KeyUp(140);
    // Several frames give all of the queued input time to be handled before the text is checked.
    for (int i = 0; i < 4; ++i) Frame();
    EXPECT_FALSE(Dialog()->IsShown());
    ASSERT_EQ(g_pXDesktop->GetFocus(), field);
    EXPECT_STREQ(field->GetText().GetText(), "base:");
    // The next letter is typed.
    input.KeyDown(140);
    input.Char('n');
    input.KeyUp(140);
    for (int i = 0; i < 4; ++i) Frame();
    // "base:" holds no n, so finding one proves that the second press was typed, wherever the
    // caret stood.
    EXPECT_EQ(std::string(field->GetText().GetText()).find('n') != std::string::npos, true)
        << field->GetText().GetText();
}

TEST_F(MessageBoxTest, AClickThroughTheDesktopAnswers) {
    box->Show(&answers, "Go on?", "Q", 1, nullptr);
    // The rectangle is in desktop coordinates, as the click expects, so it is not converted with
    // ClientX; the click aims at the middle of the button.
    const XRect b = box->GetButton1()->GetRect();
    Click(int(b.x + b.width / 2), int(b.y + b.height / 2));
    ASSERT_EQ(answers.events.size(), 1u);
    EXPECT_EQ(answers.events[0].mType, 23);
    EXPECT_FALSE(Dialog()->IsShown());
}

TEST_F(MessageBoxTest, WithoutAListenerTheBoxClosesSilently) {
    box->Show(nullptr, "Note", "N", 0, nullptr);
    EXPECT_TRUE(Key(75));
    EXPECT_FALSE(Dialog()->IsShown());
    EXPECT_EQ(g_pXDesktop->GetModalCount(), 0);
}

TEST_F(MessageBoxTest, ReopeningReplacesListenerAndContext) {
    RecordingListener first;
    int a = 0, b = 0;
    box->Show(&first, "One", "1", 1, &a);
    // Shown again while still open: the dialog must not be entered a second time as a modal
    // window, so the count stays 1.
    box->Show(&answers, "Two", "2", 2, &b);
    EXPECT_EQ(g_pXDesktop->GetModalCount(), 1);
    EXPECT_STREQ(box->GetMessage()->GetText().GetText(), "Two");
    EXPECT_TRUE(Key(89));
    EXPECT_TRUE(first.events.empty());
    ASSERT_EQ(answers.events.size(), 1u);
    EXPECT_EQ(box->mContext, &b);
}

TEST_F(MessageBoxTest, AForgottenListenerHearsNothing) {
    RecordingListener other;
    box->Show(&answers, "Q", "T", 1, nullptr);
    // Forgetting a listener that is not the current one changes nothing, so an object can do this
    // without knowing whether it is the one being answered.
    box->ForgetListener(&other);
    EXPECT_EQ(box->GetAnswerListener(), &answers);
    box->ForgetListener(&answers);
    // The key is still used after the listener is gone; only the event is dropped.
    EXPECT_TRUE(Key(151));
    EXPECT_TRUE(answers.events.empty());
}

TEST_F(MessageBoxTest, AMissingDialogFileGivesABoxThatShowsNothing) {
    XMessageBox missing((kDialogs + "no_such_box.xml").c_str());
    EXPECT_EQ(missing.GetButton1(), nullptr);
    EXPECT_TRUE(missing.Show(&answers, "Q", "T", 1, nullptr));
    // Built by hand because Key() would send it to the fixture's own box. There is no dialog to
    // name as the sender.
    const XEvent key = XEvent::Ints(XN_KEYDOWN, nullptr, 75, 0);
    EXPECT_TRUE(missing.OnEvent(&key));
    ASSERT_EQ(answers.events.size(), 1u);
    // The answer still arrives, so a caller waiting for it is not left hanging, but with no button
    // loaded its sender is null. A listener must allow for that.
    EXPECT_EQ(answers.events[0].mSender, nullptr);
}

// The committed standard dialogs hold every control their owners look up.
TEST_F(MessageBoxTest, TheStandardDialogFilesHoldTheirControls) {
    struct Control {
        const char* name;
        int type;
    };
    struct Row {
        const char* file;
        std::vector<Control> controls;
    };
    const Row rows[] = {
        {"message_2b.xml", {{"Message", XCT_LABEL}, {"Button1", XCT_BUTTON}, {"Button2", XCT_BUTTON}}},
        {"filereq.xml",
         {{"FileList", XCT_LISTBOX},
          {"DirList", XCT_LISTBOX},
          {"Ok", XCT_BUTTON},
          {"Cancel", XCT_BUTTON},
          {"CreateDir", XCT_BUTTON},
          {"IncName", XCT_BUTTON},
          {"EditName", XCT_EDITBOX}}},
        {"filereq_crd.xml", {{"DirName", XCT_EDITBOX}, {"Ok", XCT_BUTTON}, {"Cancel", XCT_BUTTON}}},
    };
    for (const Row& r : rows) {
        XDialogHolder holder;
        holder.Load((kDialogs + r.file).c_str(), "", nullptr, 3, -1, -1);
        for (const Control& c : r.controls) {
            XElement* e = holder.FindControl(c.name);
            // Stops before the type and active checks, which use the pointer.
            ASSERT_NE(e, nullptr) << r.file << " " << c.name;
            EXPECT_EQ(XControlTypeOf(e), c.type) << r.file << " " << c.name;
            EXPECT_TRUE(e->IsActive()) << r.file << " " << c.name;
        }
        holder.Free();
    }
}

} // namespace
