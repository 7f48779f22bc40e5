// The UI manager's pointer, keyboard and focus routing and its tooltip: the pointer picks
// the focus element by hit-testing the tree and hovers sensitive areas, its buttons go to
// the focus, the UI actions move and click the focus without the pointer, a capturing
// element takes the typed keys, and a tooltip box follows the pointer.

#include "platform/engine/vinput.h"
#include "platform/engine/vtimer.h"
#include "re_dodeziz/stringtable.h"
#include "re_dodeziz/variable.h"
#include "ui/BitmapManager.h"
#include "ui/TextManager.h"
#include "ui/TimeManager.h"
#include "ui/core/UIDialog.h"
#include "ui/core/UIElement.h"
#include "ui/core/UIEvent.h"
#include "ui/core/UIManager.h"
#include "ui/core/UIScreen.h"
#include "ui/core/UISelectable.h"
#include "ui/cursor/UIMouseCursor.h"
#include "ui/elements/UIBox.h"
#include "ui/input/InputDevices.h"
#include "ui/input/InputManager.h"
#include "ui/widgets/UIButton.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace {

// Compared with the gap between two left presses in ProcessPointer. The test is strict, so a gap
// of exactly this length is not a double click.
constexpr float kDoubleClickSeconds = 0.3f;

// The ranges are half open: 0 is inside, while x equal to kVirtualWidth or y equal to
// kVirtualHeight is outside.
bool Inside(float x, float y) {
    return x >= 0.0f && x < ui::kVirtualWidth && y >= 0.0f && y < ui::kVirtualHeight;
}

// The variable is looked up by name on each call, so a changed value counts from the next read.
// The fallback stands in when no such variable is found.
bool ReadBool(const char* name, bool fallback) {
    BLVariable* v = GetVariableManager()->Find(name);
    return v ? v->GetBool() : fallback;
}

float ReadFloat(const char* name, float fallback) {
    BLVariable* v = GetVariableManager()->Find(name);
    return v ? v->GetFloat() : fallback;
}

// In the restricted mode only general buttons that blink or are exempt take the pointer.
bool TakesRestrictedPointer(UISelectable* selectable) {
    const UIGeneralButton* button = selectable->AsGeneralButton();
    return button && button->TakesRestrictedPointer();
}

} // namespace

// --- focus ---

UISelectable* UIManager::GetFocusSelectable() const {
    return mFocus ? mFocus->AsSelectable() : nullptr;
}

// Null drops the focus. Setting the present focus again does nothing, so Highlight is not repeated
// when the pointer picks the same control frame after frame.
void UIManager::SetFocus(UISelectable* selectable) {
    if (static_cast<UIElement*>(selectable) == mFocus) return;
    // The new focus is set before the old one lets go: a pressed one clicks, and whatever
    // its click moves the focus to wins, so no second control stays lit.
    UISelectable* old = GetFocusSelectable();
    mFocus = selectable;
    if (old) old->Unhighlight();
    // The old focus's Unhighlight may have called back into SetFocus. Only the address is compared
    // here, and a selectable that has lost the focus by then is not called.
    if (!selectable || static_cast<UIElement*>(selectable) != mFocus) return;
    selectable->Highlight();
    float x = 0.0f, y = 0.0f;
    selectable->GetScreenPosition(x, y);
    // The hover goes to the new focus's own position, so a sensitive area there reacts to the keys
    // as well. When the pointer moved, OnPointerMoved later sets the hover back to the pointer's
    // place.
    UpdateHover(x, y);
}

void UIManager::ClearFocus() {
    UISelectable* old = GetFocusSelectable();
    // Emptied before Unhighlight, so that a focus set by the click of a pressed old control is not
    // wiped out afterwards.
    mFocus = nullptr;
    if (old) old->Unhighlight();
    // Forgetting the last position makes the next PointerMovedSinceLast report a move even for a
    // resting mouse, unless the cursor really stands at -1, -1. ProcessPointer then hands the
    // focus back to the pointer and picks again.
    mLastPointerX = mLastPointerY = -1.0f;
}

// Whatever is hit becomes mUnderPointer, even if it can't take the focus. A hit on something that
// is not selectable, or a point outside the virtual screen, passes null to SetFocus, so pointing
// at empty space drops the focus.
void UIManager::PickElement(float x, float y) {
    UISelectable* candidate = nullptr;
    if (!Inside(x, y)) {
        mUnderPointer = nullptr;
    } else {
        UIElement* found = nullptr;
        mRoot->HitTest(x, y, *mRootTransform, &found);
        mUnderPointer = found;
        candidate = found ? found->AsSelectable() : nullptr;
        // This turns away general buttons alone: a selectable of another kind can still be picked
        // in the restricted mode. mUnderPointer keeps the refused button.
        if (mRestricted && candidate && candidate->IsGeneralButton() && !TakesRestrictedPointer(candidate))
            candidate = nullptr;
    }
    SetFocus(candidate);
}

void UIManager::FocusNext() {
    UISelectable* focus = GetFocusSelectable();
    // With no focus the search starts below every priority, so the first key lands on the lowest.
    // With priorities 10, 20 and 30 and the focus on 30, the first search is meant to find nothing
    // and the second to give 10.
    const int start = focus ? focus->GetSelectionPriority() : INT_MIN;
    int bestPriority = INT_MAX;
    UIElement* best = nullptr;
    mRoot->FindNextFocus(start, bestPriority, best);
    // Nothing after the focus: round to the lowest.
    if (!best) mRoot->FindNextFocus(INT_MIN, bestPriority, best);
    FinishFocusMove(best);
}

void UIManager::FocusPrev() {
    UISelectable* focus = GetFocusSelectable();
    // The mirror of FocusNext: without a focus the search starts from the top, and when nothing
    // lies before the focus it goes round to the highest.
    const int start = focus ? focus->GetSelectionPriority() : INT_MAX;
    int bestPriority = INT_MIN;
    UIElement* best = nullptr;
    mRoot->FindPrevFocus(start, bestPriority, best);
    if (!best) mRoot->FindPrevFocus(INT_MAX, bestPriority, best);
    FinishFocusMove(best);
}

namespace {

// Selectables shown on the screen below an element, in layout order.
void CollectKeyStops(UIElement* element, std::vector<UISelectable*>& out) {
    // A hidden or faded out element cuts off its whole subtree, so the children need not be hidden
    // themselves.
    if (!element || element->IsHidden() || element->IsFadedOut()) return;
    const UITransform& t = element->GetTransform();
    if (UISelectable* selectable = element->AsSelectable()) {
        if (selectable->GetState() != UISelectable::kDisabled && t.width > 0.0f && t.height > 0.0f)
            out.push_back(selectable);
        // The walk does not go below a selectable, even one just refused for being disabled or
        // having no size. Parts nested in a control are therefore not stops of their own.
        return;
    }
    if (UIContainer* container = element->AsContainer())
        for (auto* node = container->GetChildren().GetHead(); node; node = node->next)
            CollectKeyStops(node->value, out);
}

bool ShownModalDialog(UIElement* element) {
    auto* dialog = dynamic_cast<UIDialog*>(element);
    return dialog && dialog->IsModal() && !dialog->IsHidden() && !dialog->IsFadedOut();
}

// The list is built afresh from the tree on each call and holds plain pointers. Use it before
// anything that may change the tree, such as a click.
std::vector<UISelectable*> KeyStops(UIContainer* root) {
    std::vector<UISelectable*> stops;
    // The front-most screen (the root's first child) with anything to focus: a question
    // in front of a menu keeps the keys to itself, and so does a modal dialog with nothing
    // to focus.
    for (auto* node = root->GetChildren().GetHead(); node && stops.empty(); node = node->next) {
        CollectKeyStops(node->value, stops);
        if (ShownModalDialog(node->value)) break;
    }
    struct Stop {
        UISelectable* selectable;
        int rank;
        float x, y;
    };
    std::vector<Stop> ranked;
    for (UISelectable* s : stops) {
        const int p = s->GetSelectionPriority();
        // INT_MAX marks a control without a place in the focus order, so it sorts behind those
        // that have one.
        Stop stop{s, p == UISelectable::kNotInFocusOrder ? INT_MAX : p, 0.0f, 0.0f};
        s->GetScreenPosition(stop.x, stop.y);
        ranked.push_back(stop);
    }
    // Those the layout gives no place follow its own, as a reader meets them: top to
    // bottom, left to right.
    std::stable_sort(ranked.begin(), ranked.end(), [](const Stop& a, const Stop& b) {
        if (a.rank != b.rank) return a.rank < b.rank;
        // Equal placed ranks count as equal, and the stable sort then keeps them in tree order.
        // That decides which of a pair comes first and so survives the step below.
        if (a.rank != INT_MAX) return false;
        if (a.y != b.y) return a.y < b.y;
        return a.x < b.x;
    });
    // A pair sharing a priority is one stop: its first.
    std::vector<UISelectable*> unique;
    // Only placed ranks are merged. Ranks 10, 10, 20, INT_MAX, INT_MAX give four stops: the first
    // 10, the 20 and both unplaced controls.
    for (size_t i = 0; i < ranked.size(); ++i)
        if (i == 0 || ranked[i].rank == INT_MAX || ranked[i].rank != ranked[i - 1].rank)
            unique.push_back(ranked[i].selectable);
    return unique;
}

// Gives -1 when there is no focus or it is not among the stops, for instance because it is
// disabled or lies on a screen behind the front one.
int StopIndex(const std::vector<UISelectable*>& stops, const UISelectable* focus) {
    if (!focus) return -1;
    for (size_t i = 0; i < stops.size(); ++i) {
        if (stops[i] == focus) return int(i);
        const int p = focus->GetSelectionPriority();
        // The focus may be the twin that KeyStops dropped from a pair, picked by the pointer for
        // example. It then counts as standing at its twin's index, provided both have the same
        // parent.
        if (p != UISelectable::kNotInFocusOrder && stops[i]->GetSelectionPriority() == p &&
            stops[i]->GetParent() == focus->GetParent())
            return int(i);
    }
    return -1;
}

} // namespace

UISelectable* UIManager::GetKeyFocus() const {
    // A focus the pointer chose is not the keys' (Return must not click what the pointer
    // happens to rest on in the running game).
    if (mPointerDecidesFocus != 0) return nullptr;
    const std::vector<UISelectable*> stops = KeyStops(mRoot);
    const int i = StopIndex(stops, GetFocusSelectable());
    // The result is the stop, not mFocus itself: if the focus is the dropped twin of a pair, the
    // caller gets the first one.
    return i < 0 ? nullptr : stops[size_t(i)];
}

// Only direct children of the root are looked at, front to back, so the front-most shown modal
// dialog is the answer.
UIDialog* UIManager::GetModalDialog() const {
    if (!mRoot) return nullptr;
    for (auto* node = mRoot->GetChildren().GetHead(); node; node = node->next)
        if (ShownModalDialog(node->value)) return static_cast<UIDialog*>(node->value);
    return nullptr;
}

namespace {

// Turns a missing, disabled or not shown button into null, so callers need a single test. The
// check includes the parents, since a button can be visible itself inside a hidden panel.
UISelectable* UsableButton(const UIManager& manager, UISelectable* button) {
    if (!button || button->GetState() == UISelectable::kDisabled || !manager.IsShownOnScreen(button))
        return nullptr;
    return button;
}

} // namespace

// Finds what Return should act on. The keys' own focus comes first, then the default button of the
// shown modal dialog, and without a modal one the first shown dialog that has a usable default
// button. A modal dialog without one ends the search, so nothing behind it is reached.
UISelectable* UIManager::TakeReturnTarget() {
    if (!mInitialised || !mRoot) return nullptr;
    if (UISelectable* focus = GetKeyFocus()) return focus;
    UISelectable* target = nullptr;
    if (UIDialog* modal = GetModalDialog()) {
        target = UsableButton(*this, modal->GetDefaultButton());
    } else {
        for (auto* node = mRoot->GetChildren().GetHead(); node && !target; node = node->next) {
            auto* dialog = dynamic_cast<UIDialog*>(node->value);
            if (dialog && !dialog->IsHidden() && !dialog->IsFadedOut())
                target = UsableButton(*this, dialog->GetDefaultButton());
        }
    }
    if (!target) return nullptr;
    // Lit as the keys' choice: the release of Return clicks it, as the keys' focus does.
    mPointerDecidesFocus = 0;
    SetFocus(target);
    // The click of a pressed old focus may have moved the focus elsewhere. The target is then not
    // reported, so the caller won't press a control that isn't lit.
    return GetFocusSelectable() == target ? target : nullptr;
}

// True means that the cancel button was pressed and Escape is used up. Without a modal dialog or a
// usable cancel button nothing happens and the result is false.
bool UIManager::EscapeModalDialog() {
    UIDialog* modal = mInitialised ? GetModalDialog() : nullptr;
    UISelectable* cancel = modal ? UsableButton(*this, modal->GetCancelButton()) : nullptr;
    if (!cancel) return false;
    UIDialog::PressButton(cancel);
    return true;
}

bool UIManager::MoveFocusByKey(bool forward) {
    if (!mInitialised) return false;
    // The keys take over even if no stop is found below and the result is false.
    mPointerDecidesFocus = 0;
    const std::vector<UISelectable*> stops = KeyStops(mRoot);
    if (stops.empty()) return false;
    const int n = int(stops.size());
    int at = StopIndex(stops, GetFocusSelectable());
    // Nothing chosen yet: a blinking control is the one that looks lit, and the first key
    // moves on from it (onto it, it would seem to do nothing).
    for (int i = 0; i < n && at < 0; ++i) {
        const UIGeneralButton* button = stops[size_t(i)]->AsGeneralButton();
        if (button && button->IsBlinking() && button->GetState() == UISelectable::kNormal &&
            !button->IsBlinkPaused())
            at = i;
    }
    // Going back adds n - 1 rather than subtracting 1, because the remainder of a negative number
    // is negative in C++. With four stops, back from 0 is (0 + 3) % 4 = 3 and forward from 3 is 4
    // % 4 = 0. With nothing chosen, forward starts at 0 and back at 3.
    const int next = at < 0 ? (forward ? 0 : n - 1) : (at + (forward ? 1 : n - 1)) % n;
    FinishFocusMove(stops[size_t(next)]);
    return true;
}

// The common end of FocusNext, FocusPrev and MoveFocusByKey. Null drops the focus.
void UIManager::FinishFocusMove(UIElement* best) {
    UISelectable* selectable = best ? best->AsSelectable() : nullptr;
    SetFocus(selectable);
    // A text edit reached by the keyboard starts editing at once, if it is still the focus:
    // the click of a pressed old focus may have moved the focus on or deleted the edit.
    if (selectable && GetFocusSelectable() == selectable && selectable->IsTextEdit()) {
        // The qualified calls run UISelectable's own Press and Release, even where the edit's
        // class overrides them.
        selectable->UISelectable::Press(0);
        selectable->UISelectable::Release(0);
    }
}

// Tells the capturing element and the focus that another control was pressed. The pressed control
// is not told about itself, and an element that is both capture and focus hears it twice.
void UIManager::NotifyPress(UISelectable* pressed) {
    if (mCapture && mCapture != pressed)
        if (UISelectable* capture = mCapture->AsSelectable()) capture->OnOtherPressed(pressed);
    if (mFocus && mFocus != pressed)
        if (UISelectable* focus = GetFocusSelectable()) focus->OnOtherPressed(pressed);
}

// --- hover ---

void UIManager::UpdateHover(float x, float y) {
    UIElement* candidate = nullptr;
    if (Inside(x, y)) mRoot->HoverTest(x, y, *mRootTransform, false, &candidate);
    if (candidate == mHover) {
        if (UISensitiveArea* area = mHover ? mHover->AsSensitiveArea() : nullptr) area->OnPointerMove(x, y);
        return;
    }
    if (UISensitiveArea* old = mHover ? mHover->AsSensitiveArea() : nullptr) old->OnPointerLeave();
    mHover = candidate;
    if (UISensitiveArea* area = mHover ? mHover->AsSensitiveArea() : nullptr) area->OnPointerEnter(x, y);
}

void UIManager::ClearHover() {
    if (UISensitiveArea* old = mHover ? mHover->AsSensitiveArea() : nullptr) old->OnPointerLeave();
    mHover = nullptr;
}

// --- pointer ---

bool UIManager::PointerMovedSinceLast() {
    if (!mCursor) return false;
    int px = 0, py = 0;
    mCursor->GetPosition(px, py);
    if (float(px) == mLastPointerX && float(py) == mLastPointerY) return false;
    mLastPointerX = float(px);
    mLastPointerY = float(py);
    return true;
}

void UIManager::OnPointerMoved() {
    float x, y;
    GetPointerPosition(x, y);
    // Only a pressed focus is dragged, and it gets the position even when the pointer has left it.
    if (UISelectable* focus = GetFocusSelectable(); focus && focus->GetState() == UISelectable::kPressed)
        focus->OnDrag(x, y);
    UpdateHover(x, y);
}

// Picks from scratch at the pointer's present place. As ClearFocus forgets the last position, the
// next ProcessPointer also treats the pointer as moved.
void UIManager::ResetPointerState() {
    ClearFocus();
    float x, y;
    GetPointerPosition(x, y);
    PickElement(x, y);
}

// Walks up through the parents. An element taken out of the tree runs out of parents before
// meeting mRoot and counts as not shown, as does null.
bool UIManager::IsShownOnScreen(const UIElement* element) const {
    for (const UIElement* e = element; e; e = e->GetParent()) {
        if (e == mRoot) return true;
        if (e->IsHidden() || e->IsFadedOut()) return false;
    }
    return false;
}

bool UIManager::IsPointerInWindow() const {
    return VInputDeviceManagerPC::GetMouse().IsInWindow();
}

// The steps depend on their order: stale focus and hover go first, then button changes, then the
// pick, then drag and hover, and last the tooltip, which reads the focus left by all of these.
void UIManager::ProcessPointer() {
    // A control hidden, faded out or taken off the screen is lit no longer, whoever chose it.
    if (mFocus && !IsShownOnScreen(mFocus)) ClearFocus();
    if (mHover && mHover != UIModalBlocker::Get() && !IsShownOnScreen(mHover)) ClearHover();
    float x, y;
    GetPointerPosition(x, y);
    InputManager* input = InputManager::GetInstance();
    MouseDevice* mouse = input ? input->GetMouse() : nullptr;
    bool changed = false;
    // Device indices: 0 left, 1 right, 2 middle; handled left, middle, right.
    for (int button : {0, 2, 1}) {
        // mButtons keeps the state of the last call, so only changes are acted on. Without a mouse
        // the buttons read as up, and one that was held is released to the focus.
        const bool down = mouse && mouse->IsButtonDown(button) != 0;
        if (down == mButtons[button]) continue;
        mButtons[button] = down;
        changed = true;
        // Only a press picks. The release goes to whatever has the focus, so a control hears the
        // end of its press even if the pointer has slid off it.
        if (down) PickElement(x, y);
        UISelectable* focus = GetFocusSelectable();
        if (!focus) continue;
        if (button == 0) {
            if (down) {
                focus->OnLeftButtonDown(x, y);
                // The press may have dropped or moved the focus, so it is read again, and the
                // double click goes to the present one. Presses at 10.0, 10.2 and 10.4 give double
                // clicks at the second and the third, since the stored time moves on with each.
                if (GetFocusSelectable()) {
                    const float t = Vision::Timer.GetTickCount();
                    if (t - mLastLeftPress < kDoubleClickSeconds) GetFocusSelectable()->OnDoubleClick(x, y);
                    mLastLeftPress = t;
                }
            } else {
                focus->OnLeftButtonUp(x, y);
            }
        } else if (button == 2) {
            if (down)
                focus->OnMiddleButtonDown(x, y);
            else
                focus->OnMiddleButtonUp(x, y);
        } else {
            if (down)
                focus->OnRightButtonDown(x, y);
            else
                focus->OnRightButtonUp(x, y);
        }
    }
    const bool moved = PointerMovedSinceLast();
    // A resting mouse leaves the choice with the keys; any move or button change gives it back to
    // the pointer.
    if (moved || changed) mPointerDecidesFocus = 1;
    // While the pointer decides and no button is held, the pick is repeated without a move, so a
    // control that appears under a resting pointer gets lit. A held button keeps the focus where
    // it is, as a drag needs.
    if (mPointerDecidesFocus == 1 && !mButtons[0] && !mButtons[1] && !mButtons[2]) {
        UISelectable* focus = GetFocusSelectable();
        // A focus can be pressed with no mouse button down, through the press action. It is not
        // taken away until it is released.
        if (!focus || focus->GetState() != UISelectable::kPressed) PickElement(x, y);
    }
    if (moved) OnPointerMoved();
    UpdateTooltip(x, y);
}

// --- keyboard ---

void UIManager::CaptureKeyboard(UIElement* element) {
    // A later capture replaces an earlier one. With a null element the keyboard is still captured,
    // and the keys go to the focus.
    mKeyboardCaptured = true;
    mCapture = element;
    InputManager* input = InputManager::GetInstance();
    if (KeyboardDevice* keyboard = input ? input->GetKeyboard() : nullptr) {
        // Events queued before the capture are dropped, so keys typed earlier don't end up in the
        // new element.
        keyboard->FlushEvents();
        keyboard->SetMode(1);
    }
}

void UIManager::ReleaseKeyboard(UIElement* element) {
    // A release from an element that has since been replaced is ignored and does not end the newer
    // capture.
    if (mCapture && mCapture != element) return;
    mKeyboardCaptured = false;
    mCapture = nullptr;
    InputManager* input = InputManager::GetInstance();
    if (KeyboardDevice* keyboard = input ? input->GetKeyboard() : nullptr) keyboard->SetMode(2);
}

void UIManager::ProcessKeyboard() {
    if (!mInitialised || !mKeyboardCaptured) return;
    InputManager* input = InputManager::GetInstance();
    KeyboardDevice* keyboard = input ? input->GetKeyboard() : nullptr;
    if (!keyboard) return;
    while (keyboard->GetEventCount() > 0) {
        // The event is taken off the queue before a receiver is looked for, so keys that nobody
        // wants are dropped and the loop still ends.
        const KeyboardEvent event = keyboard->PopEvent();
        // Chosen anew for each event, because handling one key may release the capture or move the
        // focus.
        UIElement* receiverElement = mCapture ? mCapture : mFocus;
        UISelectable* receiver = receiverElement ? receiverElement->AsSelectable() : nullptr;
        if (!receiver) continue;
        if (event.kind == 0) {
            if (event.keyCode == 0) continue;
            if (event.pressed)
                receiver->OnKeyDown(event.keyCode);
            else
                receiver->OnKeyUp(event.keyCode);
        } else if (event.character != 0 && event.pressed) {
            receiver->OnChar(char16_t(event.character));
        }
    }
}

// --- actions ---

void UIManager::HandleAction(int actionId, float value) {
    // The focus is offered the action first and can use it up. Otherwise 4000 and 4002 move the
    // focus forward and back, 4001 presses or releases it, and other actions are broadcast. A
    // value above 0 is the press; for the two moves the release changes nothing but who decides
    // the focus.
    if (!mInitialised) return;
    if (mFocus) {
        UIActionEvent offered(0, mFocus, actionId, value);
        if (mFocus->HandleEvent(&offered)) return;
    }
    switch (actionId) {
        case 4000:
            mPointerDecidesFocus = 0;
            if (value > 0.0f) FocusNext();
            return;
        case 4001:
            mPointerDecidesFocus = 0;
            if (UISelectable* focus = GetFocusSelectable()) {
                if (value > 0.0f)
                    focus->UISelectable::Press(0);
                else
                    focus->UISelectable::Release(0);
            }
            return;
        case 4002:
            mPointerDecidesFocus = 0;
            if (value > 0.0f) FocusPrev();
            return;
        default: {
            UIActionEvent event(13, nullptr, actionId, value);
            BroadcastEvent(&event);
            return;
        }
    }
}

// --- tooltip ---

void UIManager::SetTooltipStyle(const BLWString& font, const BLColor& textColour, float textSize,
                                float spacing, float offsetX, float offsetY, const BLWString& background,
                                const BLColor& backgroundColour, float margin, float lineSpacing) {
    mTooltip.font = font;
    mTooltip.textColour = textColour;
    mTooltip.textSize = textSize;
    mTooltip.spacing = spacing;
    mTooltip.lineSpacing = lineSpacing;
    mTooltip.offsetX = offsetX;
    mTooltip.offsetY = offsetY;
    BitmapManager* bitmaps = BitmapManager::GetInstance();
    if (mTooltip.background && bitmaps) bitmaps->ReleaseBitmap(mTooltip.background);
    // Without a bitmap manager or a bitmap the background stays null, and UpdateTooltip then draws
    // no tooltip at all.
    mTooltip.background = bitmaps ? bitmaps->GetBitmap(background, 1, 2) : nullptr;
    if (mTooltip.background) {
        mTooltip.background->SetColour(backgroundColour.r, backgroundColour.g, backgroundColour.b);
        mTooltip.background->SetVisible(false);
    }
    // From 0 to 255 down to 0 to 1; UpdateTooltip multiplies it by the fade.
    mTooltip.backgroundAlpha = float(backgroundColour.a) / 255.0f;
    mTooltip.margin = margin;
    mTooltip.fade = 0.0f;
}

void UIManager::ReleaseTooltip() {
    if (!mTooltip.background) return;
    if (BitmapManager* bitmaps = BitmapManager::GetInstance()) bitmaps->ReleaseBitmap(mTooltip.background);
    // Cleared so that a second call does nothing and UpdateTooltip leaves at once.
    mTooltip.background = nullptr;
}

void UIManager::UpdateTooltip(float x, float y) {
    Tooltip& tip = mTooltip;
    if (!tip.background) return;
    TextManager* text = TextManager::GetInstance();
    if (!mCursor || !mCursor->IsVisible()) {
        // A missing or hidden cursor removes the tooltip at once, without fading out.
        tip.fade = 0.0f;
    } else {
        float target = 0.0f;
        UISelectable* focus = GetFocusSelectable();
        BLStringTable* table = GetStringTable();
        auto lookup = [table](const char16_t* id) {
            return table ? BLWString(table->Lookup(id)) : BLWString(id);
        };
        // The focus's tooltip goes before a link in the text under the pointer. Switching
        // ui_tooltips off silences the first only. When neither is found, tip.text keeps its old
        // value, so the box fades out with its words still in it.
        if (ReadBool("ui_tooltips", true) && focus && !focus->GetTooltip().IsEmpty()) {
            target = 1.0f;
            tip.text = lookup(focus->GetTooltip().GetText());
        } else if (const char16_t* link =
                       text ? text->FindLink(UIToScreenX(x), UIToScreenY(y), 0) : nullptr) {
            target = 1.0f;
            tip.text = lookup(link);
        }
        if (tip.text.IsEmpty()) target = 0.0f;
        // With a fade time of 0.8 and a frame time of 0.016 the step is 0.02, so a full fade takes
        // about 50 frames. The lower bound of 0.01 prevents a division by zero.
        const float step = GetSmoothedFrameTime() / std::max(ReadFloat("ui_tooltipfadetime", 0.8f), 0.01f);
        if (tip.fade < target)
            tip.fade = std::min(target, tip.fade + step);
        else if (tip.fade > target)
            tip.fade = std::max(target, tip.fade - step);
    }
    if (tip.fade < 0.001f || !text) {
        tip.background->SetVisible(false);
        return;
    }
    const float m = UIToScreenX(tip.margin);
    // The margin is taken off here and added again when the text is drawn, so the text rather than
    // the box edge starts at the pointer plus the offset. The offsets are added unscaled, in
    // screen units.
    float x0 = std::max(0.0f, UIToScreenX(x) + tip.offsetX - m);
    float y0 = std::max(0.0f, UIToScreenY(y) + tip.offsetY - m);
    text->SetFont(tip.font);
    // Adding 0.5 before the floor rounds to the nearest: an alpha of 255 at half fade is 127.5 and
    // becomes 128.
    const unsigned char rgba[4] = {tip.textColour.r, tip.textColour.g, tip.textColour.b,
                                   (unsigned char)std::floor(float(tip.textColour.a) * tip.fade + 0.5f)};
    text->SetColour(rgba);
    text->SetSize(text->GetSize());
    text->SetSpacing(tip.spacing);
    text->SetLineSpacing(tip.lineSpacing);
    // Measuring is done only when the text changes; in other frames the stored box size and
    // wrapping are used.
    if (tip.text.Compare(tip.shownText.GetText()) != 0 || tip.text.GetLength() != tip.shownText.GetLength()) {
        tip.shownText = tip.text;
        const float maxWidth = UIToScreenX(450.0f);
        // The width includes both margins. With a scale of 1 and a margin of 5, a text 300 wide
        // gives a box of 310 on one line. One 500 wide would need 510, more than 450, so it is
        // wrapped to 440 inside a box of 450.
        const float width = text->MeasureText(tip.text) + 2.0f * m;
        if (width > maxWidth) {
            tip.wrapped = true;
            tip.boxWidth = maxWidth;
            float h = 0.0f;
            int lines = 0;
            text->MeasureTextBox(tip.text.GetText(), maxWidth - 2.0f * m, h, lines);
            tip.boxHeight = h + 2.0f * m;
        } else {
            tip.wrapped = false;
            tip.boxWidth = width;
            tip.boxHeight = text->GetSize() + 2.0f * m;
        }
        ++tip.measured;
    }
    const float screenW = ui::GetScreenWidth(), screenH = ui::GetScreenHeight();
    // Pushes the box back inside the right and bottom edges. On a screen 1280 wide, a box of 310
    // starting at 1200 moves to 970.
    if (x0 + tip.boxWidth >= screenW) x0 = screenW - tip.boxWidth;
    if (y0 + tip.boxHeight >= screenH) y0 = screenH - tip.boxHeight;
    if (tip.wrapped)
        text->DrawTextBox(tip.text.GetText(), -31000, x0 + m, y0 + m, tip.boxWidth - 2.0f * m, -1e12f, -1e12f,
                          2e12f, 2e12f, 0.0f);
    else
        text->DrawTextAt(x0 + m, y0 + m, -31000, tip.text.GetText());
    tip.background->SetPosition(x0, y0);
    tip.background->SetSize(tip.boxWidth, tip.boxHeight);
    tip.background->SetTransparency(2, tip.backgroundAlpha * tip.fade);
    tip.background->SetDrawOrder(-30999);
    tip.background->SetVisible(true);
}
