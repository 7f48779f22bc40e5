// Lists and sliders: which rows show which items, the slider and buttons that scroll, the
// selection rules, what screen XML refuses, and the knob's value, grab and drag.

#include "platform/engine/vinput.h"
#include "re_dodeziz/factory.h"
#include "re_dodeziz/xml.h"
#include "ui/core/UIEvent.h"
#include "ui/core/UIManager.h"
#include "ui/core/UIStartup.h"
#include "ui/elements/UIBox.h"
#include "ui/input/InputManager.h"
#include "ui/widgets/UIButton.h"
#include "ui/widgets/UIList.h"
#include "ui/widgets/UISlider.h"
#include "uitestutil.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// These tests build lists and sliders from XML below a root box that records the events reaching
// it, then drive the widgets by direct calls. The list and row classes are registered with the
// factory, and they read the item count and row class from these globals and log each content
// update. Many changes reach the rows only at the next Draw, so the usual order is change, draw,
// check. SetUp resets the globals because they outlive a test, and Build empties both logs so that
// only what follows it is compared.
std::vector<std::string> g_uilistEvents;
// One entry for each SetContent call, holding the item index. An empty log after a draw therefore
// proves that no row was told anything.
std::vector<int> g_contents;
// The list asks for this count through GetItemCount, so a test can change the length of a list
// that is already built.
int g_items = 3;
// Changed to an unregistered name by one test to make the creation of rows fail.
const char* g_rowClass = "UITestRow";

class UilistListener : public UIBox {
public:
    // An entry is the event type and the sender's id, so "4@s" comes from the slider with id "s".
    // An event without a sender leaves nothing after the "@". The event still goes on to the base
    // class.
    bool OnEvent(UIEvent* event) override {
        g_uilistEvents.push_back(std::to_string(event->GetType()) + "@" +
                                 (event->GetSender() ? event->GetSender()->GetId().GetText() : ""));
        return UIBox::OnEvent(event);
    }
};

// Logs the item and then lets the base class do the work, so rows keep their index and selected
// state as usual.
class TestRow : public UIListElement {
public:
    void SetContent(UIList* list, int item, int row, bool selected) override {
        g_contents.push_back(item);
        UIListElement::SetContent(list, item, row, selected);
    }
};

class TestList : public UIList {
public:
    const char* GetElementClassName(int) override { return g_rowClass; }
    int GetItemCount() override { return g_items; }
};

class UIListTest : public uitest::UITempMedia {
protected:
    void SetUp() override {
        UITempMedia::SetUp();
        g_uilistEvents.clear();
        g_contents.clear();
        g_items = 3;
        g_rowClass = "UITestRow";
        // Input is set up before the UI, and TearDown takes things down in the reverse order: the
        // UI, then input, then the devices.
        VInputDeviceManagerPC::Init();
        InitInput(false);
        ASSERT_TRUE(StartUI());
        // The registry is given the addresses of these factories, so they must outlive SetUp;
        // being static, they are constructed once and registered again for each test. The tag
        // "TestList" in the XML stands for the class name "UITestList", as "Box" does for "UIBox".
        static BLFactoryT<TestRow> row("UITestRow");
        static BLFactoryT<TestList> list("UITestList");
        GetFactoryRegistry().Register(&row);
        GetFactoryRegistry().Register(&list);
        manager = UIManager::GetInstance();
        Write("gui/knob.dds", uitest::MakeDds(12, 6));
    }
    void TearDown() override {
        // The root was added to the manager by Build, so it is taken out there before it is
        // destroyed. Null if a test built nothing.
        if (root) {
            manager->RemoveElement(root);
            manager->DestroyElement(root);
        }
        StopUI();
        DestroyInput();
        VInputDeviceManagerPC::DeInit();
        UITempMedia::TearDown();
    }
    // Replaces the previous tree, so lists, rows and sliders from an earlier call are no longer
    // valid. The result of the build is not returned: a refused widget shows up as a null lookup
    // and a console line.
    void Build(const std::string& inner) {
        if (root) {
            manager->RemoveElement(root);
            manager->DestroyElement(root);
        }
        GetConsole()->Clear();
        const std::string xml = "<Box id=\"r\">" + inner + "</Box>";
        doc = std::make_unique<BLXmlDocument>();
        EXPECT_TRUE(doc->Parse(xml.data(), xml.size())) << xml;
        root = new UilistListener();
        root->SetRect(0, 0, 1024, 768);
        root->Build(doc->RootElement());
        manager->AddRootElement(root);
        doc.reset(); // the list must not need its document after the build
        // Events and contents caused by building are dropped here, so the logs begin with the
        // test's own actions.
        g_uilistEvents.clear();
        g_contents.clear();
    }
    // A list of five rows 20 high with a vertical slider.
    TestList* SliderList(const std::string& attributes = "") {
        // Caller's attributes go on the list itself. The result is null when the list was refused.
        Build("<TestList id=\"l\" width=\"200\" height=\"100\" " + attributes +
              "><slider id=\"s\" width=\"10\" height=\"100\" orientation=\"v\" knobHeight=\"10\"/>"
              "<element id=\"row\" height=\"20\"/></TestList>");
        return dynamic_cast<TestList*>(root->FindById("l"));
    }
    void Draw() { root->Render(manager->GetRootTransform(), 0); }
    // The rows are a fixed set that is reused, so hidden ones are left out here to get the items
    // on display, from top to bottom.
    std::vector<int> Shown(TestList* list) {
        std::vector<int> items;
        for (UIListElement* row : list->GetRows())
            if (!row->IsHidden()) items.push_back(row->GetItemIndex());
        return items;
    }
    // For an image that is not found the engine writes its own "!Texture" line first. Leaving
    // those out makes the first line the widget's own message.
    std::vector<std::string> Reports() {
        std::vector<std::string> out;
        for (const std::string& line : ConsoleLines())
            if (line.rfind("!Texture", 0) != 0) out.push_back(line);
        return out;
    }
    // The pointer tests depend on this place and size: local x is the pointer's x minus 100, and a
    // knob 10 wide leaves 110 - 10 = 100 pixels of travel.
    UISlider* Slider(const std::string& attributes, const std::string& inner = "") {
        Build("<Slider id=\"s\" x=\"100\" y=\"50\" width=\"110\" height=\"10\" " + attributes + ">" + inner +
              "</Slider>");
        return dynamic_cast<UISlider*>(root->FindById("s"));
    }

    UIManager* manager = nullptr;
    UilistListener* root = nullptr;
    std::unique_ptr<BLXmlDocument> doc;
};

TEST_F(UIListTest, FewItemsLeaveRowsAndTheSliderHidden) {
    TestList* list = SliderList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetDisplayCount(), 5) << "floor(100 / 20)";
    EXPECT_EQ(list->GetContentTopEdge(), 0.0f);
    // Row 3 is 3 x 20 = 60 below the first. All five rows exist even though only three items fill
    // them.
    EXPECT_EQ(list->GetRows()[3]->GetTransform().offsetY, 60.0f) << "one element height apart";
    EXPECT_STREQ(list->GetRows()[0]->GetId().GetText(), "row") << "every row from the one node";
    Draw();
    EXPECT_EQ(Shown(list), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(list->GetSlider()->IsHidden());
    EXPECT_EQ(list->GetSlider()->GetKnobHeight(), 100.0f) << "the whole length";
    g_items = -4;
    Draw();
    EXPECT_TRUE(Shown(list).empty()) << "a negative count counts as none";
}

TEST_F(UIListTest, TheSliderAndTheButtonsScrollAndRowsHearOnlyOfChanges) {
    g_items = 20;
    TestList* list = SliderList();
    Draw();
    EXPECT_EQ(g_contents, (std::vector<int>{0, 1, 2, 3, 4}));
    g_contents.clear();
    Draw();
    EXPECT_TRUE(g_contents.empty()) << "nothing changed";
    list->Refresh(1);
    EXPECT_EQ(g_contents.size(), 5u) << "forced";
    // The last possible first row is 20 - 5 = 15, so the slider stands at its end with value 1.
    list->SetFirstShown(15);
    UISlider* slider = list->GetSlider();
    EXPECT_FALSE(slider->IsHidden());
    EXPECT_EQ(slider->GetValue(), 1.0f);
    // The knob shows the visible share of the items: 100 x 5 / 20 = 25.
    EXPECT_EQ(slider->GetKnobHeight(), 25.0f) << "5 of 20 rows";
    slider->SetValue(0.5f, true);
    Draw();
    EXPECT_EQ(list->GetFirstShown(), 8) << "floor(0.5 x 15 + 0.5)";
    EXPECT_EQ(Shown(list), (std::vector<int>{8, 9, 10, 11, 12}));
    const float at = slider->GetValue(); // 8 of 15 after the list's refresh
    // The value has to be kept, not just survive the call: a NaN that got through would fail each
    // later comparison and spoil the row worked out from it.
    slider->SetValue(std::nanf(""), true);
    Draw();
    EXPECT_EQ(slider->GetValue(), at) << "no number leaves the slider where it is";
    EXPECT_EQ(list->GetFirstShown(), 8);

    // This list scrolls by buttons instead of a slider, and takes its row count and height from
    // its own attributes. Four rows of 20 fill 80 of the 100 pixels, which leaves 10 above and 10
    // below.
    Build("<TestList id=\"l\" width=\"200\" height=\"100\" numDisplayElements=\"4\" elementHeight=\"20\">"
          "<prev id=\"p\" width=\"9\" height=\"9\"/><next id=\"n\" x=\"20\" width=\"9\" height=\"9\"/>"
          "<element id=\"row\"/></TestList>");
    list = dynamic_cast<TestList*>(root->FindById("l"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetContentTopEdge(), 10.0f) << "the rows centred";
    // With four rows shown, 20 - 4 = 16 is the last position, so pressing next has nowhere to go.
    list->SetFirstShown(16);
    // Emptied so that the check after the draw sees only updates caused by the press.
    g_contents.clear();
    list->GetNextButton()->Press(0);
    Draw();
    EXPECT_EQ(list->GetFirstShown(), 16) << "next at the end is clamped back";
    EXPECT_TRUE(g_contents.empty());
    list->GetPrevButton()->Press(0);
    Draw();
    EXPECT_EQ(list->GetFirstShown(), 15);
}

TEST_F(UIListTest, SelectionIsClampedOrDroppedByTheRules) {
    g_items = 20;
    // Enforcing a selection also makes the list selectable, without "canselect" being given.
    TestList* list = SliderList("enforceselection=\"true\"");
    EXPECT_TRUE(list->CanSelect());
    Draw();
    EXPECT_EQ(list->GetSelected(), 0) << "the first allowed item at the next draw";
    EXPECT_TRUE(list->GetRows()[0]->IsSelected());
    list->ClearSelection();
    EXPECT_EQ(list->GetSelected(), 0) << "enforced";

    list = SliderList("enforceselection=\"true\" enforceSelectionInDisplay=\"true\"");
    Draw();
    list->SetSelected(2);
    // The shown items become 10 to 14, so the selection 2 moves to the nearest of them, 10.
    list->SetFirstShown(10);
    EXPECT_EQ(list->GetSelected(), 10) << "dragged along into the shown items";
    // The other direction: the selection is kept and the list scrolls just far enough to show 17
    // in the last of its five rows, 17 - 5 + 1 = 13.
    EXPECT_EQ(list->SetSelected(17), 17);
    EXPECT_EQ(list->GetFirstShown(), 13) << "scrolled to show the selection";

    list = SliderList("canselect=\"true\"");
    // The index is not checked against the 20 items until the draw, which then resets the
    // selection to -1. Nothing is enforced here, so no other item takes its place.
    list->SetSelected(30);
    Draw();
    EXPECT_EQ(list->GetSelected(), -1) << "outside the items: dropped";
    list = SliderList();
    // Without "canselect" the call is refused: it returns 0 and the selection stays at -1. The 0
    // is not an item index.
    EXPECT_EQ(list->SetSelected(3), 0);
    EXPECT_EQ(list->GetSelected(), -1);
}

TEST_F(UIListTest, WhatScreenXmlRefuses) {
    const std::string slider =
        "<slider id=\"s\" width=\"10\" height=\"100\" orientation=\"v\" knobHeight=\"10\"/>";
    // A list needs an element tag and, if it has no slider, both buttons. The duplicate element is
    // the one case that reports something and still builds.
    const struct {
        std::string inner;
        bool builds;
        const char* line;
    } cases[] = {
        {slider, false, "?UIList::SetDefaults(): missing tag 'element'"},
        {"<element height=\"20\"/>", false, "?UIList::SetDefaults(): missing tag 'prev'"},
        {"<prev id=\"p\"/><element height=\"20\"/>", false, "?UIList::SetDefaults(): missing tag 'next'"},
        {slider + "<element height=\"200\"/>", false,
         "UIList::SetDefaults(): Not enough space for elements."},
        {slider + "<element height=\"20\"/><element id=\"x\" height=\"50\"/>", true,
         "!UIList::ProcessSubElement(): duplicate tag 'element'"},
        {slider + "<element/>", false,
         "?UIList::ProcessSubElement(): missing attribute 'height' for tag 'element'"},
        {slider + "<element height=\"0.5\"/>", false,
         "?UIList::ProcessSubElement(): invalid element height '0.5'"},
        {"<slider id=\"s\" orientation=\"diagonal\"/><element height=\"20\"/>", false,
         "?UISlider 's': Invalid orientation 'diagonal'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.inner);
        Build("<TestList id=\"l\" width=\"200\" height=\"100\">" + c.inner + "</TestList>");
        auto* list = dynamic_cast<TestList*>(root->FindById("l"));
        EXPECT_EQ(list != nullptr, c.builds);
        // This is an ASSERT because front() on an empty vector is undefined; it ends the test
        // instead of going on.
        ASSERT_FALSE(Reports().empty());
        EXPECT_EQ(Reports().front(), c.line);
        if (list) {
            EXPECT_EQ(list->GetElementHeight(), 20.0f) << "the first height stays";
        }
    }
    // The XML is valid here, but no factory has this name. One row that cannot be created is
    // enough to refuse the whole list.
    g_rowClass = "UINoSuchRow";
    Build("<TestList id=\"l\" width=\"200\" height=\"100\">" + slider +
          "<element height=\"20\"/></TestList>");
    EXPECT_EQ(root->FindById("l"), nullptr);
    EXPECT_EQ(Reports().front(), "?UIManager::CreateElement(): Could not create 'UINoSuchRow'");
}

TEST_F(UIListTest, SliderXmlAndItsKnobSize) {
    // A slider without a knob image needs its knob size along the track given: width when
    // horizontal, height when vertical. The capital "V" is accepted, since the complaint is about
    // the knob's height and not the orientation.
    const struct {
        std::string attributes, inner;
        const char* line; // null: builds
    } cases[] = {
        {"", "", "?UISlider 's': Explicit knob width required"},
        {"orientation=\"V\" knobWidth=\"4\"", "", "?UISlider 's': Explicit knob height required"},
        {"extent=\"0\"", "", "?UISlider 's': Invalid extent 0.000000"},
        {"minknobsize=\"0.5\"", "", "?UISlider 's': Invalid minKnobSize 0.500000"},
        {"knobWidth=\"0\"", "", "?UISlider 's': Invalid knob width 0.000000"},
        {"knobHeight=\"-2\"", "", "?UISlider 's': Invalid knob height -2.000000"},
        {"knobWidth=\"4\"", "<normal><left width=\"0.5\"/></normal>",
         "?UISlider 's': Invalid image width '0.5'"},
        {"knobWidth=\"4\"", "<normal><bottom image=\"base:gui/none.dds\"/></normal>",
         "?UISlider 's': Could not create bitmap 'base:gui/none.dds'"},
        {"knobWidth=\"4\"", "<blinking image=\"base:gui/knob.dds\"/>", "(silent)"},
        {"", "<normal image=\"base:gui/knob.dds\"><top image=\"base:gui/knob.dds\"/></normal>", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes + c.inner);
        UISlider* s = Slider(c.attributes, c.inner);
        EXPECT_EQ(s != nullptr, c.line == nullptr);
        // The marker "(silent)" is not a console line; it stands for a slider that is refused with
        // no report at all.
        if (c.line && std::string(c.line) == "(silent)") {
            EXPECT_TRUE(Reports().empty()) << "refused without a message";
        } else if (c.line) {
            ASSERT_FALSE(Reports().empty());
            EXPECT_EQ(Reports().front(), c.line);
        }
        if (!c.line) {
            EXPECT_EQ(s->GetKnobWidth(), 12.0f) << "the knob image's width";
            EXPECT_EQ(s->GetKnobHeight(), 6.0f);
            EXPECT_EQ(s->GetExtent(), 110.0f) << "the width";
            // The argument is a share of the track's length: 0.01 of 110 is about 1 pixel, which
            // is raised to the minimum of 8.
            s->SetKnobSize(0.01f);
            EXPECT_EQ(s->GetKnobWidth(), 8.0f) << "the minimum knob size";
        }
    }
}

TEST_F(UIListTest, TheKnobKeepsItsGrabPointAndJumpsToTrackClicks) {
    UISlider* s = Slider("knobWidth=\"10\"");
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->GetTrackRange(), 100.0f);
    s->SetValue(1.5f, true);
    EXPECT_EQ(s->GetValue(), 1.0f);
    // 1.5 was already cut to 1, so setting 1 again changes nothing and must not send a second
    // event.
    s->SetValue(1.0f, true);
    EXPECT_EQ(g_uilistEvents, (std::vector<std::string>{"4@s"})) << "once";
    s->SetValue(0.0f, false);
    g_uilistEvents.clear();
    // The knob's centre is at local x 5 (pixel 105); grabbed 3 pixels right of it.
    s->OnLeftButtonDown(108, 55);
    EXPECT_EQ(s->GetValue(), 0.0f) << "the grab point stays under the pointer";
    EXPECT_EQ(s->GetState(), UISelectable::kPressed);
    // The pointer moves 50 of the 100 pixels of travel, so the value rises by 0.5 and the knob's
    // centre goes from 5 to 55.
    s->OnDrag(158, 55);
    EXPECT_FLOAT_EQ(s->GetValue(), 0.5f);
    float cx, cy;
    s->GetKnobCenter(cx, cy);
    EXPECT_FLOAT_EQ(cx, 55.0f) << "3 pixels left of the pointer, as grabbed";
    s->Release(0);
    // Local x 80 lies outside the knob, which covers 50 to 60, so there is no grab point to keep.
    // The centre goes to 80, and (80 - 5) / 100 = 0.75.
    s->OnLeftButtonDown(180, 55);
    EXPECT_FLOAT_EQ(s->GetValue(), 0.75f) << "a click on the track centres the knob there";
    s->GetKnobCenter(cx, cy);
    EXPECT_FLOAT_EQ(cx, 80.0f);

    s->Release(0);
    s->Disable();
    g_uilistEvents.clear();
    // Local x 30 is on the free track again, so the value is (30 - 5) / 100 = 0.25, and the change
    // is reported as for an enabled slider.
    s->OnLeftButtonDown(130, 55);
    EXPECT_FLOAT_EQ(s->GetValue(), 0.25f) << "a disabled slider still moves";
    EXPECT_EQ(g_uilistEvents, (std::vector<std::string>{"4@s"}));
    EXPECT_EQ(s->GetState(), UISelectable::kDisabled) << "without being pressed";
}

} // namespace
