/*
 * Drives a control through its states from button input and reports to listeners through events
 * that the UI manager broadcasts. The button handlers drop input while disabled and otherwise go
 * to Press or Release, which switch states through ChangeState and its leave and enter hooks.
 * Attributes fill in the initial state, focus priority and mask names first; SetDefaults then
 * turns the names into mask entries, which the destructor deletes.
 */
#include "ui/core/UISelectable.h"

#include "platform/os/text.h"
#include "re_dodeziz/error.h"
#include "ui/UIAlloc.h"
#include "ui/core/UIEvent.h"
#include "ui/core/UIManager.h"
#include "ui/core/UIScreen.h"

#include <cmath>
#include <cstdlib>

namespace {

bool Is(const char16_t* a, const char16_t* b) {
    return os::wcsicmp(a, b) == 0;
}

// Indexed by state value: GetStateName and ParseStateName both rely on this order matching the
// enum.
const char* const kStateNames[4] = {"disabled", "normal", "highlighted", "pressed"};

} // namespace

UISelectable::~UISelectable() {
    for (UIStateMasks& state : mMasks) {
        UIActivationMask* mask = nullptr;
        while (state.masks.PopFront(mask)) delete mask;
    }
}

const char* UISelectable::GetStateName(UISelectableState state) {
    return state >= 0 && state < 4 ? kStateNames[state] : "unknown";
}

int UISelectable::ParseStateName(const char16_t* name) {
    if (!name) return -1;
    for (int i = 0; i < 4; ++i)
        if (Is(name, BLString(kStateNames[i]).ToWide().GetText())) return i;
    return -1;
}

bool UISelectable::SetAttribute(UIParseContext& context, const char16_t* name, const char16_t* value) {
    const char16_t* v = value ? value : u"";
    if (context.IsEmpty()) {
        // The comma stores the value and then returns true, so a stored 0, such as kDisabled from
        // "enable", still counts as handled.
        if (Is(name, u"selectionpriority"))
            return mSelectionPriority = std::atoi(BLWString(v).ToNarrow().GetText()), true;
        if (Is(name, u"hotspot")) return mMasks[kNormal].name = BLWString(v).ToNarrow(), true;
        if (Is(name, u"enable")) return mState = ParseBool(v) ? kNormal : kDisabled, true;
        if (Is(name, u"tooltip")) return mTooltip = BLWString(v), true;
    } else if (context.GetCount() == 1 && Is(name, u"activationMask")) {
        // The one open sub-node picks the state: inside "pressed" the name goes to mMasks[3].
        const int state = ParseStateName(context.Top().GetText());
        // The normal state's mask comes from "hotspot".
        if (state >= 0 && state != kNormal) return mMasks[state].name = BLWString(v).ToNarrow(), true;
    }
    return UIElement::SetAttribute(context, name, value);
}

bool UISelectable::AcceptSubElement(UIParseContext& context) {
    if (context.GetCount() == 1 && ParseStateName(context.Top().GetText()) >= 0) return true;
    return UIElement::AcceptSubElement(context);
}

void UISelectable::AddActivationMask(int state) {
    UIActivationMask* mask = ui::TryNew<UIActivationMask>();
    if (!mask) BLThrow("Out of memory", BLError::kOutOfMemory, "selectable", 202);
    // The size is the element's at this moment; 99.6 wide gives 100 columns while width keeps
    // 99.6.
    mask->columns = int(std::lround(mTransform.width));
    mask->rows = int(std::lround(mTransform.height));
    mask->width = mTransform.width;
    mask->height = mTransform.height;
    mMasks[state].masks.Push(mask);
}

bool UISelectable::SetDefaults() {
    for (int state = 0; state < 4; ++state)
        if (!mMasks[state].name.IsEmpty()) AddActivationMask(state);
    return UIElement::SetDefaults();
}

void UISelectable::ResetState() {
    mState = kNormal;
}

int UISelectable::FindNextFocus(int order, int& bestOrder, UIElement*& best) {
    if (mState == kDisabled || mSelectionPriority == kNotInFocusOrder) return 0;
    // Finds the lowest priority above order: from 2, with 5, 3 and 3 visited in turn, 5 is taken,
    // then the first 3. The strict test against bestOrder keeps the first of equals.
    if (order < mSelectionPriority && mSelectionPriority < bestOrder) {
        bestOrder = mSelectionPriority;
        best = this;
    }
    return 0;
}

int UISelectable::FindPrevFocus(int order, int& bestOrder, UIElement*& best) {
    if (mState == kDisabled || mSelectionPriority == kNotInFocusOrder) return 0;
    // The mirror search, for the highest priority below order. With >= the last visited of equals
    // wins.
    if (mSelectionPriority < order && mSelectionPriority >= bestOrder) {
        bestOrder = mSelectionPriority;
        best = this;
    }
    return 0;
}

bool UISelectable::HitTest(float x, float y, const UITransform& parent, UIElement** out) {
    UITransform t = mTransform;
    t.Combine(parent);
    // Contains compares view pixels, so the virtual point is scaled first: x 512 in a view 2048
    // wide becomes 1024. The base class still gets the unscaled point.
    const float px = x * ui::GetViewWidth() / ui::kVirtualWidth,
                py = y * ui::GetViewHeight() / ui::kVirtualHeight;
    if (!t.Contains(px, py)) return false;
    UIStateMasks& current = mMasks[mState >= 0 && mState < 4 ? mState : kNormal];
    // A state without masks takes those of the normal state on its first hit. The entries are
    // copied, not shared, because the destructor deletes the entries of each state and would
    // delete a shared one twice.
    if (current.masks.IsEmpty() && &current != &mMasks[kNormal]) {
        current.name = mMasks[kNormal].name;
        for (int i = 0; i < mMasks[kNormal].masks.GetCount(); ++i) {
            UIActivationMask* copy = ui::TryNew<UIActivationMask>();
            if (!copy) BLThrow("Out of memory", BLError::kOutOfMemory, "selectable", 202);
            *copy = *mMasks[kNormal].masks[i];
            current.masks.Push(copy);
        }
    }
    // Masks without bit data accept every point: the first one always does.
    return UIElement::HitTest(x, y, parent, out);
}

// The leave hook still sees the old state in mState; the enter hook sees the new one and gets the
// old as its argument.
void UISelectable::ChangeState(UISelectableState state) {
    const UISelectableState old = mState;
    OnLeaveState();
    mState = state;
    OnEnterState(old);
}

void UISelectable::RaiseEvent(int type) {
    UIEvent event(type, this);
    if (UIManager* manager = UIManager::GetInstance()) manager->BroadcastEvent(&event);
}

void UISelectable::OnLeaveState() {}

void UISelectable::OnEnterState(UISelectableState) {
    RaiseEvent(9);
}

void UISelectable::OnDoubleClick(float, float) {
    if (mState != kDisabled) RaiseEvent(1);
}

void UISelectable::OnLeftButtonDown(float, float) {
    if (mState != kDisabled) Press(0);
}

void UISelectable::OnLeftButtonUp(float, float) {
    if (mState != kDisabled) Release(0);
}

// Middle is button 2 and right is button 1, the numbering that Press switches on and event 2
// carries.
void UISelectable::OnMiddleButtonDown(float, float) {
    if (mState != kDisabled) Press(2);
}

void UISelectable::OnMiddleButtonUp(float, float) {
    if (mState != kDisabled) Release(2);
}

void UISelectable::OnRightButtonDown(float, float) {
    if (mState != kDisabled) Press(1);
}

void UISelectable::OnRightButtonUp(float, float) {
    if (mState != kDisabled) Release(1);
}

void UISelectable::Press(int button) {
    switch (button) {
        case 0:
            if (UIManager* manager = UIManager::GetInstance()) manager->NotifyPress(this);
            // A press from normal passes through highlighted, so with the base hooks listeners get
            // event 9 twice before event 0. An element already pressed stops at the next line and
            // raises nothing.
            if (mState == kNormal) Highlight();
            if (mState == kPressed) return;
            ChangeState(kPressed);
            RaiseEvent(0);
            return;
        case 1: RaiseEvent(7); return;
        case 2: RaiseEvent(8); return;
        default: return;
    }
}

void UISelectable::Release(int button) {
    // A state change comes before the click, so listeners of event 2 find the element highlighted,
    // not pressed.
    if (mState != kHighlighted && mState != kDisabled) ChangeState(kHighlighted);
    UIButtonEvent event(2, this, button);
    if (UIManager* manager = UIManager::GetInstance()) manager->BroadcastEvent(&event);
}

void UISelectable::Enable() {
    if (mState == kDisabled) ChangeState(kNormal);
}

void UISelectable::Disable() {
    // A pressed element is disabled directly, without the release and click that Unhighlight
    // makes.
    if (mState != kDisabled) ChangeState(kDisabled);
}

void UISelectable::Highlight() {
    if (mState == kNormal) ChangeState(kHighlighted);
}

void UISelectable::Unhighlight() {
    if (mState == kDisabled || mState == kNormal) return;
    if (mState == kPressed) {
        // The click may close the screen and delete this control with it.
        UIDeletionWatch watch(this);
        // Release leaves the element highlighted, so the step to normal below is a second state
        // change: 9, 2, 9 with the base hooks.
        Release(0);
        if (watch.IsDeleted()) return;
    }
    // The release may have left the state anywhere; only a highlight returns to normal.
    if (mState == kHighlighted || mState == kPressed) ChangeState(kNormal);
}
