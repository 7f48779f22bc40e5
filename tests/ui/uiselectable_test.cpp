// Selectable elements: the state machine with its events, what screen XML sets, the
// keyboard focus order, and dialogs (modal and not) opened and closed around them.

#include "platform/engine/vinput.h"
#include "re_dodeziz/error.h"
#include "re_dodeziz/factory.h"
#include "re_dodeziz/xml.h"
#include "ui/UIAlloc.h"
#include "ui/core/UIDialog.h"
#include "ui/core/UIEvent.h"
#include "ui/core/UIManager.h"
#include "ui/core/UISelectable.h"
#include "ui/core/UIStartup.h"
#include "ui/elements/UIBox.h"
#include "ui/input/InputManager.h"
#include "uitestutil.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Drives selectable elements through state changes, focus moves and XML builds, and checks both
// the resulting state and the events sent. The fixture starts input and the UI and puts a listener
// container at the root; elements made by Add hang below it, and each event that reaches it is
// written to this log before the base class handles it. The log outlives a single test, so SetUp
// empties it, and a test that wants the events of one step alone clears it again just before that
// step.
std::vector<std::string> g_uiselectableEvents;

class UiselectableListener : public UIContainer {
public:
    // Builds one entry from the type, then the button or the action's id and value, then the
    // sender. The sender must stay last, because UiselectableJoined cuts at the first '@': button
    // 0 of an event of type 2 sent by "s" is logged as "2:0@s" and joined as "2:0".
    bool OnEvent(UIEvent* event) override {
        std::string entry = std::to_string(event->GetType());
        if (auto* b = dynamic_cast<UIButtonEvent*>(event)) entry += ":" + std::to_string(b->GetButton());
        if (auto* a = dynamic_cast<UIActionEvent*>(event))
            entry += ":" + std::to_string(a->GetActionId()) + "=" + std::to_string(int(a->GetValue()));
        if (event->GetSender()) entry += "@" + std::string(event->GetSender()->GetId().GetText());
        g_uiselectableEvents.push_back(entry);
        return UIContainer::OnEvent(event);
    }
    int Render(const UITransform& t, int order) override { return UIContainer::Render(t, order); }
};

class UiselectableSel : public UISelectable {
public:
    // Draws nothing and hands the order back unchanged.
    int Render(const UITransform&, int order) override { return order; }
};

std::string UiselectableJoined() {
    std::string out;
    for (const std::string& e : g_uiselectableEvents) {
        // An entry without a sender has no '@'; find then gives npos and substr keeps the whole
        // entry.
        if (!out.empty()) out += " ";
        // Senders are left out of the joined form; the tests of routing look at them.
        out += e.substr(0, e.find('@'));
    }
    return out;
}

class UISelectableTest : public uitest::UITempMedia {
protected:
    // The order matters: input is up before the UI starts, and the manager is fetched only once
    // StartUI has succeeded. TearDown undoes the steps in reverse.
    void SetUp() override {
        UITempMedia::SetUp();
        g_uiselectableEvents.clear();
        VInputDeviceManagerPC::Init();
        InitInput(false);
        ASSERT_TRUE(StartUI());
        // Static because its address is handed to the registry and must stay valid after SetUp
        // returns. Elements are later created under this same name.
        static BLFactoryT<UiselectableSel> factory("UITestSelectable");
        GetFactoryRegistry().Register(&factory);
        manager = UIManager::GetInstance();
        listener = new UiselectableListener();
        listener->SetId("listener");
        listener->SetRect(0, 0, 1024, 768);
        manager->AddRootElement(listener);
    }
    void TearDown() override {
        StopUI();
        DestroyInput();
        VInputDeviceManagerPC::DeInit();
        UITempMedia::TearDown();
    }
    // The order of the calls is the order of the children, which matters when two elements share a
    // priority. Without x and y the elements lie on top of each other, which the focus and state
    // tests don't mind.
    UiselectableSel* Add(const char* id, int priority, float x = 0, float y = 0) {
        UiselectableSel* s = new UiselectableSel();
        s->SetId(id);
        s->SetRect(0, 0, 10, 10);
        s->GetTransform().SetPosition(x, y);
        s->SetSelectionPriority(priority);
        listener->AppendChild(s);
        return s;
    }
    UIManager* manager = nullptr;
    UiselectableListener* listener = nullptr;
};

TEST_F(UISelectableTest, StateMachineRowsWithTheirEvents) {
    enum Op {
        kEnable,
        kDisable,
        kHighlight,
        kUnhighlight,
        kPress0,
        kPress1,
        kPress2,
        kRelease0,
        kRelease1,
        kReset
    };
    struct Row {
        // States are the numbers of UISelectable: 0 disabled, 1 normal, 2 highlighted, 3 pressed.
        // The events are compared as one string, so their order counts as well as their number.
        // Leaving 3 by kUnhighlight gives "9 2:0 9": the release to 2 with its "9 2:0", then the
        // "9" of the step from 2 to 1.
        int from;
        Op op;
        int to;
        const char* events;
    };
    const Row rows[] = {
        {0, kEnable, 1, "9"},
        {1, kDisable, 0, "9"},
        {2, kDisable, 0, "9"},
        {3, kDisable, 0, "9"},
        {1, kHighlight, 2, "9"},
        {2, kUnhighlight, 1, "9"},
        {3, kUnhighlight, 1, "9 2:0 9"},
        {1, kPress0, 3, "9 9 0"},
        {0, kPress0, 3, "9 0"},
        {2, kPress0, 3, "9 0"},
        {3, kPress0, 3, ""},
        {1, kRelease1, 2, "9 2:1"},
        {3, kRelease0, 2, "9 2:0"},
        {2, kRelease0, 2, "2:0"},
        {0, kRelease0, 0, "2:0"},
        {1, kPress1, 1, "7"},
        {2, kPress2, 2, "8"},
        {3, kReset, 1, ""},
        {0, kEnable, 1, "9"},
        {1, kEnable, 1, ""},
        {1, kUnhighlight, 1, ""},
    };
    UiselectableSel* s = Add("s", 1);
    for (const Row& r : rows) {
        // One element serves all rows, so each starts from state 1 and is led to its own start:
        // for 3 that is Highlight (1 to 2), then Press(0) (2 to 3).
        s->ResetState();
        if (r.from == 0) s->Disable();
        if (r.from >= 2) s->Highlight();
        if (r.from == 3) s->Press(0);
        // Stops the test if the start state wasn't reached, as the row would then check another
        // transition.
        ASSERT_EQ(s->GetState(), r.from);
        // Drops the events of the preparation, leaving those of the operation alone.
        g_uiselectableEvents.clear();
        switch (r.op) {
            case kEnable: s->Enable(); break;
            case kDisable: s->Disable(); break;
            case kHighlight: s->Highlight(); break;
            case kUnhighlight: s->Unhighlight(); break;
            case kPress0: s->Press(0); break;
            case kPress1: s->Press(1); break;
            case kPress2: s->Press(2); break;
            case kRelease0: s->Release(0); break;
            case kRelease1: s->Release(1); break;
            case kReset: s->ResetState(); break;
        }
        EXPECT_EQ(s->GetState(), r.to) << "from " << r.from << " op " << r.op;
        EXPECT_EQ(UiselectableJoined(), r.events) << "from " << r.from << " op " << r.op;
    }
    // Input does nothing to a disabled element.
    s->Disable();
    // The Disable above sends a "9" of its own, which must not count as a reaction to the input.
    g_uiselectableEvents.clear();
    s->OnLeftButtonDown(1, 1);
    s->OnLeftButtonUp(1, 1);
    s->OnDoubleClick(1, 1);
    EXPECT_EQ(UiselectableJoined(), "");
}

TEST_F(UISelectableTest, StateNames) {
    // Takes each name back to its number; the name is widened first because the parser reads
    // 16-bit text.
    for (int state = 0; state < 4; ++state)
        EXPECT_EQ(
            UISelectable::ParseStateName(BLString(UISelectable::GetStateName(state)).ToWide().GetText()),
            state);
    EXPECT_STREQ(UISelectable::GetStateName(4), "unknown");
    EXPECT_STREQ(UISelectable::GetStateName(-1), "unknown");
    // Case is ignored, but the name must be complete: a mere beginning gives -1.
    EXPECT_EQ(UISelectable::ParseStateName(u"PRESSED"), 3);
    EXPECT_EQ(UISelectable::ParseStateName(u"press"), -1);
}

TEST_F(UISelectableTest, WhatScreenXmlSets) {
    // Sets the out pointer only on success; a refused element is destroyed here, so the caller has
    // nothing to clean up. The console is cleared first, so that its front line belongs to this
    // build.
    auto build = [&](const std::string& xml, UiselectableSel** out) {
        GetConsole()->Clear();
        BLXmlDocument doc;
        EXPECT_TRUE(doc.Parse(xml.data(), xml.size()));
        auto* s = static_cast<UiselectableSel*>(manager->CreateElement("UITestSelectable"));
        const bool ok = s->Build(doc.RootElement());
        if (ok)
            *out = s;
        else
            manager->DestroyElement(s);
        return ok;
    };
    UiselectableSel* s = nullptr;
    ASSERT_TRUE(
        build("<TestSelectable id=\"a\" width=\"20\" height=\"10\" enable=\"false\" selectionpriority=\"7\" "
              "tooltip=\"ID_TIP\" hotspot=\"mask_a\"><pressed activationMask=\"mask_p\"/>"
              "<Highlighted activationMask=\"mask_h\"/></TestSelectable>",
              &s));
    EXPECT_EQ(s->GetState(), 0) << "disabled";
    EXPECT_TRUE(g_uiselectableEvents.empty()) << "without event 9";
    EXPECT_EQ(s->GetSelectionPriority(), 7);
    EXPECT_EQ(std::u16string(s->GetTooltip().GetText()), u"ID_TIP");
    // The hotspot attribute supplies the mask of the normal state, while the child elements supply
    // those of the other states.
    EXPECT_STREQ(s->GetStateMasks(1).name.GetText(), "mask_a");
    EXPECT_STREQ(s->GetStateMasks(3).name.GetText(), "mask_p");
    EXPECT_EQ(s->GetStateMasks(3).masks.GetCount(), 1);
    // The mask has as many columns as the element is wide, 20 here.
    EXPECT_EQ(s->GetStateMasks(3).masks[0]->columns, 20);
    // Masks never change where the element is hit: its whole rectangle.
    listener->AppendChild(s);
    s->Enable();
    UIElement* hit = nullptr;
    // Just inside the far corner of the 20 x 10 rectangle.
    EXPECT_TRUE(listener->HitTest(19.5f, 9.5f, manager->GetRootTransform(), &hit));
    EXPECT_EQ(hit, s);
    // Pressed has a mask of its own, so the hit is tried again in that state. The result is nulled
    // before the second try, or the first hit could make it pass.
    s->Press(0);
    hit = nullptr;
    EXPECT_TRUE(listener->HitTest(0.5f, 0.5f, manager->GetRootTransform(), &hit));
    EXPECT_EQ(hit, s);

    UiselectableSel* bad = nullptr;
    // A child for the normal state may not carry a mask, unlike the pressed and highlighted ones
    // above.
    EXPECT_FALSE(build("<TestSelectable id=\"b\"><normal activationMask=\"m\"/></TestSelectable>", &bad));
    EXPECT_EQ(ConsoleLines().front(), "?Unknown attribute 'activationMask' in UISelectable 'b'");
    EXPECT_FALSE(build("<TestSelectable id=\"c\"><box activationMask=\"m\"/></TestSelectable>", &bad));
}

TEST_F(UISelectableTest, AMaskThatCannotBeMadeRaisesOutOfMemory) {
    BLXmlDocument doc;
    const std::string xml = "<TestSelectable id=\"a\" hotspot=\"m\"/>";
    ASSERT_TRUE(doc.Parse(xml.data(), xml.size()));
    auto* s = static_cast<UiselectableSel*>(manager->CreateElement("UITestSelectable"));
    // Runs before the countdown is set, so that the failing allocation falls into SetDefaults and
    // not into reading the node.
    ASSERT_TRUE(s->CreateFromNode(doc.RootElement()));
    ui::SetAllocationFailureCountdown(0);
    try {
        s->SetDefaults();
        ADD_FAILURE() << "no error";
    } catch (const BLError& e) {
        EXPECT_STREQ(e.GetMessage(), "Out of memory");
        EXPECT_STREQ(e.GetSource(), "selectable");
        // Compared with a fixed number: a change to the line this error reports fails here.
        EXPECT_EQ(e.GetLine(), 202);
    }
    // Turns the forced failure off again before the element is destroyed and other tests allocate.
    ui::SetAllocationFailureCountdown(-1);
    manager->DestroyElement(s);
}

// The steps follow the priorities, not the order of adding: forward from 3 the disabled 4 is
// passed over, then come 5 and 9, then 3 again. From a 5 the next step looks for a higher number,
// so the second 5 is left out.
TEST_F(UISelectableTest, FocusOrderSkipsElementsWithoutPriorityAndWraps) {
    UiselectableSel* five = Add("five", 5);
    Add("none", UISelectable::kNotInFocusOrder);
    UiselectableSel* three = Add("three", 3);
    Add("five2", 5);
    UiselectableSel* nine = Add("nine", 9);
    UiselectableSel* off = Add("off", 4);
    off->Disable();
    std::vector<UIElement*> order;
    for (int i = 0; i < 5; ++i) {
        manager->FocusNext();
        order.push_back(manager->GetFocusElement());
    }
    EXPECT_EQ(order, (std::vector<UIElement*>{three, five, nine, three, five}))
        << "the second 5 is never reached";
    order.clear();
    // Starts from "five", where the forward steps ended. The third step back isn't compared; it
    // takes the focus off "nine", whose state is checked below.
    for (int i = 0; i < 3; ++i) {
        manager->FocusPrev();
        order.push_back(manager->GetFocusElement());
    }
    EXPECT_EQ(order[0], three);
    EXPECT_EQ(order[1], nine) << "wraps to the highest";
    EXPECT_EQ(three->GetState(), 1) << "unhighlighted when the focus left";
    EXPECT_EQ(nine->GetState(), 1);
}

} // namespace
