/*
 * Draws radio buttons and keeps a single selection among them. A press enters through the group,
 * which finds the button under the pointer, lets it switch itself on, moves the selection and then
 * tells its listener. The button's own handler leaves the others alone, so the group's pass over
 * the states is what turns the former one off. Slots may be null, and code that calls into the
 * buttons has to check for that.
 */
#include "editor/xgui/XRadioGroup.h"

#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XPaint.h"

#include <algorithm>

namespace {

// Keeps the colour and replaces the alpha by half: 0xFF7090B0 becomes 0x807090B0.
uint32_t RadioFaded(uint32_t colour) {
    return (colour & 0x00FFFFFFu) | 0x80000000u;
}

} // namespace

// ---- XRadioButton ----

XRadioButton::XRadioButton() = default;

XRadioButton::XRadioButton(const XRect& rect, const BLString& text) : XCheckBox(rect, text) {}

XRadioButton::~XRadioButton() = default;

void XRadioButton::Draw() {
    const uint32_t colour = mActive ? mColour : RadioFaded(mColour);
    if (g_pXSkin) g_pXSkin->DrawRadio(mRect.x, mRect.y, GetState() == 1, colour);
    if (XFont* font = g_pXDesktop ? g_pXDesktop->GetFont(0) : nullptr) {
        font->SetColor(mActive ? mTextColour : RadioFaded(mTextColour));
        font->DrawText(mRect.x + 18.0f, mRect.y - 1.0f, mText);
    }
}

bool XRadioButton::OnInput(const XEvent* event) {
    if (!event) return false;
    if (event->mType == XI_LDOWN) {
        SetState(1);
        return true;
    }
    // The simulated click lands two units inside the client area's top left corner, so that it
    // hits this button.
    if (event->mType == XI_HOTKEY && IsShown()) {
        // Whatever the key: the group hears the simulated click as a mouse selection.
        if (g_pXDesktop) g_pXDesktop->SimulateClick(int(mClientRect.x + 2.0f), int(mClientRect.y + 2.0f));
        return true;
    }
    return false;
}

// ---- XRadioGroup ----

XRadioGroup::XRadioGroup() = default;

XRadioGroup::XRadioGroup(const XRect& rect, const BLString& caption) : XWindow(rect, caption) {}

XRadioGroup::~XRadioGroup() {
    for (XRadioButton*& slot : mButtons) {
        XRadioButton* button = slot;
        // The slot is emptied before the delete, so that anything walking the slots meanwhile,
        // RemoveChild included, no longer meets the dying button.
        slot = nullptr;
        delete button;
    }
    mSelected = nullptr;
}

void XRadioGroup::SetActive(bool active) {
    XWindow::SetActive(active);
    for (XRadioButton* b : mButtons)
        if (b) b->SetActive(active);
}

void XRadioGroup::MoveBy(float dx, float dy) {
    XWindow::MoveBy(dx, dy);
    for (XRadioButton* b : mButtons)
        if (b) b->MoveBy(dx, dy);
}

void XRadioGroup::Draw() {
    if (XFont* font = g_pXDesktop ? g_pXDesktop->GetFont(1) : nullptr) {
        font->SetColor(mActive ? 0xFF000000u : 0x80000000u);
        font->DrawText(mRect.x, mRect.y, mText);
    }
    for (XRadioButton* b : mButtons)
        if (b && b->IsVisible()) b->Draw();
}

bool XRadioGroup::OnInput(const XEvent* event) {
    if (!event) return false;
    if (event->mType == XI_LDOWN) {
        for (XRadioButton* b : mButtons) {
            if (!b || !b->IsShown() || !b->IsActive() || !b->GetRect().Contains(event->mA.f, event->mB.f))
                continue;
            if (!b->OnInput(event)) continue;
            // Done before the listener is told, so GetSelected already gives the new button inside
            // its handler. A press on the button already selected changes nothing here but is
            // still reported.
            UpdateSelection();
            if (mListener) {
                const XEvent click = XEvent::Floats(XN_ACTIVATED, this, event->mA.f, event->mB.f);
                mListener->OnEvent(&click);
            }
            return true;
        }
        return false;
    }
    if (event->mType == XI_HOTKEY) {
        for (int i = 0; i < GetChildSlotCount(); ++i)
            if (XElement* child = GetChildAt(i); child && child->OnInput(event)) return true;
    }
    return false;
}

XElement* XRadioGroup::AddChild(XElement*) {
    return nullptr;
}

void XRadioGroup::RemoveChild(XElement* element) {
    // A button deleted by someone else must not stay behind as a dangling slot.
    for (XRadioButton*& slot : mButtons) {
        if (slot != element) continue;
        // The slot stays as a gap for AddButton to fill; the other buttons are not moved until the
        // next Relayout.
        slot = nullptr;
        if (mSelected == element) mSelected = nullptr;
    }
}

void XRadioGroup::Relayout() {
    XFont* font = g_pXDesktop ? g_pXDesktop->GetFont(0) : nullptr;
    const float h = font ? font->GetLineHeight() : 0.0f;
    const XRect c = mClientRect;
    const float top = c.y + h + kCaptionGap;
    float x = c.x, y = top, column = 0.0f;
    for (XRadioButton* b : mButtons) {
        if (!b || !b->IsVisible()) continue;
        const XRect r = b->GetRect();
        // Example: top at 16, buttons 16 high, bottom at 60. The first two go to 16 and 34; the
        // third would end at 52 + 16 + 2 = 70, so it starts a new column, placed right of the
        // widest button so far plus the gap.
        if (y + r.height + kButtonGap > c.y + c.height) {
            y = top;
            x += column + kColumnGap;
            column = 0.0f;
        }
        b->MoveTo(x, y);
        y += r.height + kButtonGap;
        column = std::max(column, r.width);
    }
}

void XRadioGroup::UpdateSelection() {
    for (XRadioButton* b : mButtons) {
        // With A selected and B just switched on, A is skipped as the selection, then B switches A
        // off and takes its place. If no other button is on, the selection stays.
        if (!b || b->GetState() != 1 || b == mSelected) continue;
        if (mSelected) mSelected->SetState(0);
        mSelected = b;
    }
}

XRadioButton* XRadioGroup::AddButton(const BLString& text) {
    // The group's rectangle is only a starting value; Relayout gives the button its place.
    auto* button = new XRadioButton(mRect, text);
    button->SetParent(this);
    button->SetListener(mListener);
    auto free = std::find(mButtons.begin(), mButtons.end(), nullptr);
    if (free == mButtons.end()) {
        // The old size is kept as an index because resize may invalidate the iterators.
        const size_t old = mButtons.size();
        mButtons.resize(old + kSlotGrowth, nullptr);
        free = mButtons.begin() + std::ptrdiff_t(old);
    }
    *free = button;
    Relayout();
    return button;
}

void XRadioGroup::Select(XRadioButton* button) {
    if (!button) return;
    button->SetState(1);
    UpdateSelection();
}
