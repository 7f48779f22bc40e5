/*
 * Places, moves, hit-tests and owns the elements of the tree, and parses hotkeys and access keys
 * out of their texts. Rectangles are kept in screen pixels, so a move or a change of parent is a
 * shift by the parents' client origins, which windows pass down to their children through MoveBy.
 * A window holds its children in an array where a null slot is free; drawing walks it forwards and
 * hit-testing backwards, so the child drawn last is found first. Elements that are hidden or
 * destroyed are reported to the global desktop, and a dying element also leaves its parent's
 * slots.
 */
#include "editor/xgui/XElement.h"

#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XPaint.h"
#include "re_dodeziz/console/console.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

struct ModifierPrefix {
    const char* text;
    int bit;
};
// Lower case, because ParseHotkey lowers its input before comparing. Each text ends in '+', the
// character the parser cuts after.
constexpr ModifierPrefix kModifierPrefixes[] = {
    {"shift+", XKEY_SHIFT},
    {"ctrl+", XKEY_CTRL},
    {"strg+", XKEY_CTRL},
    {"alt+", XKEY_ALT},
};

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// The desktop is an element too and must not be told to forget itself.
void ForgetOnDesktop(XElement* element) {
    if (g_pXDesktop && element != g_pXDesktop) g_pXDesktop->Forget(element);
}

} // namespace

// The cut at 0 comes after the overlap test. {-10, 5, 30, 20} with {-20, 0, 25, 50} overlaps from
// x -10 to 5 and y 5 to 25, which gives {0, 5, 5, 20}.
XRect XRect::Intersect(const XRect& a, const XRect& b) {
    float left = std::max(a.x, b.x), top = std::max(a.y, b.y);
    const float right = std::min(a.x + a.width, b.x + b.width),
                bottom = std::min(a.y + a.height, b.y + b.height);
    // Written as negated comparisons so that a NaN edge also ends here; rectangles that merely
    // touch count as not overlapping.
    if (!(right > left) || !(bottom > top)) return XRect{};
    left = std::max(left, 0.0f);
    top = std::max(top, 0.0f);
    // An overlap lying wholly left of 0, say from -10 to -4, now has its left edge at 0 and would
    // get width -4 without the max.
    return XRect{left, top, std::max(right - left, 0.0f), std::max(bottom - top, 0.0f)};
}

bool XListener::OnEvent(const XEvent* /*event*/) {
    return false;
}

// ---- XElement ----

XElement::XElement() = default;

// Virtual calls made here reach XElement's own Layout, so a derived class that places parts has to
// run its Layout again in its own constructor.
XElement::XElement(const XRect& rect, const BLString& text) {
    XElement::SetText(text);
    XElement::SetRect(rect);
}

// RemoveChild empties the slots that point here, so the parent keeps no pointer to a dead element.
XElement::~XElement() {
    if (mParent) mParent->RemoveChild(this);
    if (g_pXDesktop && this != g_pXDesktop) g_pXDesktop->ForgetDeleted(this);
}

void XElement::Layout() {
    mClientRect = mRect;
}

// With the parent's client origin at (100, 50), a rectangle at (10, 5) is stored at (110, 55).
// GetRect returns the stored one, so passing its result back in adds the origin a second time.
void XElement::SetRect(const XRect& rect) {
    mRect = rect;
    if (mParent) {
        const XRect client = mParent->GetClientRect();
        mRect.x += client.x;
        mRect.y += client.y;
    }
    Layout();
}

// Takes the old parent's origin off and adds the new one, so the offset inside the client area is
// kept; with a null parent the rectangle stays relative. The slots of either window are not
// touched here: AddChild and RemoveChild do that.
void XElement::SetParent(XWindow* parent) {
    if (mParent) {
        const XRect old = mParent->GetClientRect();
        mRect.x -= old.x;
        mRect.y -= old.y;
    }
    mParent = parent;
    // A listener set earlier wins over the parent's.
    if (parent && !mListener) mListener = parent->GetListener();
    if (parent) {
        const XRect client = parent->GetClientRect();
        mRect.x += client.x;
        mRect.y += client.y;
        Layout();
    }
}

void XElement::SetVisible(bool visible) {
    if (visible == mVisible) return;
    mVisible = visible;
    if (!visible) ForgetOnDesktop(this);
}

void XElement::SetFocused(bool focused) {
    mFocused = focused;
    if (mParent) mParent->SetFocused(focused);
}

// Hiding a window leaves its children's own flags alone, so they reappear as they were when it is
// shown again.
bool XElement::IsShown() const {
    if (!mParent) return mVisible;
    return mParent->IsShown() && mVisible;
}

// ">Open[ctrl+o]" has '[' at 5 and length 13: the six characters "ctrl+o" go to ParseHotkey, the
// text becomes ">Open" and 'o' is looked up as the access key. The markers stay in the stored
// text. A text that begins with '[' is kept whole, and of several known markers the last one
// counts.
void XElement::SetText(const BLString& text) {
    mText = text;
    const int open = text.Find('[');
    const int length = text.GetLength();
    if (open > 0 && text.GetAt(length - 1) == ']') {
        // The whole text is still in place, so a complaint about the hotkey names it.
        ParseHotkey(text.Mid(open + 1, length - open - 2));
        mText = text.Left(open);
    }
    const char* s = mText.GetText();
    const int n = mText.GetLength();
    for (int i = 0; i < n; ++i) {
        if (s[i] != '>') continue;
        if (s[i + 1] == '>') {
            ++i; // a doubled marker is a plain '>'
            continue;
        }
        // A marker at the very end is followed by the terminating zero and names no key.
        if (s[i + 1] == 0) break;
        const char name[2] = {LowerAscii(s[i + 1]), 0};
        int code = 0;
        if (GetXKeyNameMap().Find(BLString(name), code)) mAccessKey = code;
        ++i;
    }
}

// "Ctrl+Shift+F5" is lowered, loses "ctrl+" in the first round and "shift+" in the second, and
// leaves "f5" for the key map. The table is searched from its start after each cut, so prefixes
// may come in any order.
void XElement::ParseHotkey(const BLString& text) {
    mHotkeyText = text;
    BLString rest = text;
    char* buffer = rest.GetBuffer();
    for (int i = 0; buffer && buffer[i]; ++i) buffer[i] = LowerAscii(buffer[i]);
    for (bool found = true; found;) {
        found = false;
        for (const ModifierPrefix& prefix : kModifierPrefixes) {
            if (std::strncmp(rest.GetText(), prefix.text, std::strlen(prefix.text)) != 0) continue;
            mHotkey |= prefix.bit;
            rest = rest.Mid(rest.Find('+') + 1);
            found = true;
            break;
        }
    }
    int code = 0;
    if (GetXKeyNameMap().Find(rest, code))
        mHotkey |= code;
    else
        GetConsole()->Print("!Illegal hotkey \"%s\" defined for GUI element \"%s\".", text.GetText(),
                            mText.GetText());
}

void XElement::MoveBy(float dx, float dy) {
    mRect.x += dx;
    mRect.y += dy;
    Layout();
}

void XElement::ResizeBy(float dw, float dh) {
    mRect.width += dw;
    mRect.height += dh;
    Layout();
    if (mListener) {
        const XEvent event = XEvent::Floats(XN_RESIZED, this, mRect.width, mRect.height);
        mListener->OnEvent(&event);
    }
}

XElement* XElement::HitTest(float x, float y) {
    return mRect.Contains(x, y) ? this : nullptr;
}

// The access key works only while the element is shown; the hotkey also works while it is hidden.
// Both need it to be active.
bool XElement::MatchesHotkey(const XEvent* event) const {
    if (!event || event->mType != XI_HOTKEY || !IsActive()) return false;
    const int key = event->mA.i;
    return (key == GetAccessKey() && IsShown()) || key == GetHotkey();
}

// ---- XWindow ----

XWindow::XWindow() {
    // The trailing parentheses zero the array; AddChild relies on null meaning free.
    mSlots = new XElement*[kSlotGrowth]();
    mSlotCount = kSlotGrowth;
}

XWindow::XWindow(const XRect& rect, const BLString& text) : XElement(rect, text) {
    mSlots = new XElement*[kSlotGrowth]();
    mSlotCount = kSlotGrowth;
}

XWindow::~XWindow() {
    for (int i = 0; i < mSlotCount; ++i) {
        XElement* child = mSlots[i];
        if (!child) continue;
        // The slot is emptied and the parent cleared before the delete, so the child's destructor
        // does not call back into this half-destroyed window.
        mSlots[i] = nullptr;
        child->SetParent(nullptr);
        if (child->GetListener() == static_cast<XListener*>(this)) child->SetListener(nullptr);
        delete child;
    }
    delete[] mSlots;
    mSlots = nullptr;
    mSlotCount = 0;
}

// Children hold screen coordinates, so they are shifted by the distance the window really moved,
// after the parent's origin was added.
void XWindow::SetRect(const XRect& rect) {
    const float oldX = mRect.x, oldY = mRect.y;
    XElement::SetRect(rect);
    const float dx = mRect.x - oldX, dy = mRect.y - oldY;
    for (int i = 0; i < mSlotCount; ++i)
        if (mSlots[i]) mSlots[i]->MoveBy(dx, dy);
}

void XWindow::SetParent(XWindow* parent) {
    const bool moveChildren = g_pXDesktop != nullptr;
    // Must run before XElement::SetParent, which replaces mParent and with it the old origin.
    if (moveChildren && mParent) {
        const XRect old = mParent->GetClientRect();
        for (int i = 0; i < mSlotCount; ++i)
            if (mSlots[i]) mSlots[i]->MoveBy(-old.x, -old.y);
    }
    XElement::SetParent(parent);
    if (moveChildren && parent) {
        const XRect client = parent->GetClientRect();
        for (int i = 0; i < mSlotCount; ++i)
            if (mSlots[i]) mSlots[i]->MoveBy(client.x, client.y);
    }
}

void XWindow::SetVisible(bool visible) {
    XElement::SetVisible(visible);
    if (!mVisible && g_pXDesktop)
        for (int i = 0; i < mSlotCount; ++i)
            if (mSlots[i]) g_pXDesktop->Forget(mSlots[i]);
    if (mClient) mClient->SetVisible(visible);
}

void XWindow::MoveBy(float dx, float dy) {
    XElement::MoveBy(dx, dy);
    for (int i = 0; i < mSlotCount; ++i)
        if (mSlots[i]) mSlots[i]->MoveBy(dx, dy);
}

// Children are neither moved nor stretched here; each may react in OnParentResized, after the
// listener has heard of the new size.
void XWindow::ResizeBy(float dw, float dh) {
    XElement::ResizeBy(dw, dh);
    for (int i = 0; i < mSlotCount; ++i)
        if (mSlots[i]) mSlots[i]->OnParentResized();
}

XElement* XWindow::HitTest(float x, float y) {
    if (!mRect.Contains(x, y)) return nullptr;
    if (mClientRect.Contains(x, y)) {
        // Backwards, so that the topmost of overlapping children wins. A hidden or inactive hit is
        // passed over and the search goes on below it, ending at the window itself.
        for (int i = mSlotCount - 1; i >= 0; --i) {
            XElement* child = mSlots[i];
            if (!child) continue;
            XElement* hit = child->HitTest(x, y);
            if (hit && hit->IsActive() && hit->IsShown()) return hit;
        }
    }
    return this;
}

void XWindow::Update() {
    for (int i = mSlotCount - 1; i >= 0; --i)
        if (mSlots[i]) mSlots[i]->Update();
}

// Only children that shared the old listener follow; one with a listener of its own keeps it.
// mListener is replaced last because the loop compares against the old value.
void XWindow::SetListener(XListener* listener) {
    for (int i = 0; i < mSlotCount; ++i)
        if (mSlots[i] && mSlots[i]->GetListener() == mListener) mSlots[i]->SetListener(listener);
    mListener = listener;
}

void XWindow::DrawChildren() {
    if (!g_pXGraphics) return;
    g_pXGraphics->PushClip(mClientRect);
    for (int i = 0; i < mSlotCount; ++i) {
        XElement* child = mSlots[i];
        if (!child || !child->IsShown()) continue;
        g_pXGraphics->PushClip(child->GetRect());
        child->Draw();
        g_pXGraphics->PopClip();
        // Comes after the child's clip is popped, so the decoration may reach beyond the child's
        // rectangle.
        if (child->IsDecorated() && g_pXSkin) g_pXSkin->DrawDecoration(child->GetRect(), 6.0f);
    }
    g_pXGraphics->PopClip();
}

// A bare store: the old occupant is neither detached nor deleted, and the new one gets no parent.
void XWindow::SetChildAt(int slot, XElement* element) {
    if (slot >= 0 && slot < mSlotCount) mSlots[slot] = element;
}

// Freed slots are filled first, so the drawing and focus order can differ from the order of
// adding. When all 32 are taken the array grows to 64 and the element lands in slot 32.
XElement* XWindow::AddChild(XElement* element) {
    if (!element) return nullptr;
    element->SetParent(this);
    if (!element->GetListener()) element->SetListener(GetListener());
    for (int i = 0; i < mSlotCount; ++i) {
        if (mSlots[i]) continue;
        mSlots[i] = element;
        return element;
    }
    const int oldCount = mSlotCount;
    auto** grown = new XElement*[size_t(oldCount + kSlotGrowth)]();
    std::copy_n(mSlots, oldCount, grown);
    delete[] mSlots;
    mSlots = grown;
    mSlotCount = oldCount + kSlotGrowth;
    mSlots[oldCount] = element;
    return element;
}

// Leaves a hole instead of closing the gap, so other children keep their slots. The element is not
// deleted; the caller owns it again.
void XWindow::RemoveChild(XElement* element) {
    if (!element) return;
    for (int i = 0; i < mSlotCount; ++i)
        if (mSlots[i] == element) mSlots[i] = nullptr;
    if (mClient == element) mClient = nullptr;
    element->SetParent(nullptr);
}

// The client also takes an ordinary slot, so it is owned and drawn like the other children. Null
// only clears the pointer; the former client stays a child.
void XWindow::SetClient(XElement* element) {
    mClient = element;
    AddChild(element);
}

int XWindow::SlotOf(const XElement* element) const {
    if (!element) return -1;
    for (int i = 0; i < mSlotCount; ++i)
        if (mSlots[i] == element) return i;
    return -1;
}

XElement* XWindow::NextFocusable(XElement* c) {
    const int at = SlotOf(c);
    if (mSlotCount < 2 || at < 0) return nullptr;
    // Starts at 1 and stops short of a full round, so c itself is not returned: from slot 30 of 32
    // the order is 31, 0, 1 and on to 29.
    for (int step = 1; step < mSlotCount; ++step) {
        XElement* child = mSlots[(at + step) % mSlotCount];
        if (child && child->CanFocus() && child->IsActive() && child->IsShown()) return child;
    }
    return nullptr;
}

XElement* XWindow::PrevFocusable(XElement* c) {
    const int at = SlotOf(c);
    if (mSlotCount < 2 || at < 0) return nullptr;
    for (int step = 1; step < mSlotCount; ++step) {
        // Adding the count keeps the left side of % from going negative: from slot 0 the first
        // step gives slot 31.
        XElement* child = mSlots[(at - step + mSlotCount) % mSlotCount];
        if (child && child->CanFocus()) return child;
    }
    return nullptr;
}

XElement* XWindow::GetChildAt(int slot) const {
    return slot >= 0 && slot < mSlotCount ? mSlots[slot] : nullptr;
}

XElement* XWindow::FindChildByText(const BLString& text) const {
    for (int i = 0; i < mSlotCount; ++i)
        if (mSlots[i] && mSlots[i]->GetText() == text) return mSlots[i];
    return nullptr;
}
