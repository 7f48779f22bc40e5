/*
 * Lays out rows of controls along the bottom of the screen and switches them on and off by edit
 * mode. The three public adders go through Add, which sizes a control from its caption, gives it
 * to the window and records it in mEntries; Arrange then recomputes all rows from scratch and
 * UpdateButtons applies the masks. EToolMenuButton is one such control, passing its place and
 * state on to an element it does not own.
 */
#include "editor/framework/toolbar.h"

#include "editor/framework/editor.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XPaint.h"

EToolMenuButton::EToolMenuButton(const XRect& rect, const BLString& text) : XElement(rect, text) {}

EToolMenuButton::~EToolMenuButton() = default;

// The hosted element gets the button's rectangle relative to the parent's client area: a button at
// x = 102 in a client area starting at 100 gives x = 2. Without a parent the rectangle is passed
// on unchanged.
void EToolMenuButton::Layout() {
    if (!mHosted) return;
    XRect rect = mRect;
    if (mParent) {
        const XRect client = mParent->GetClientRect();
        rect.x -= client.x;
        rect.y -= client.y;
    }
    mHosted->SetRect(rect);
}

void EToolMenuButton::SetVisible(bool visible) {
    XElement::SetVisible(visible);
    if (mHosted) mHosted->SetVisible(visible);
}

void EToolMenuButton::SetActive(bool active) {
    XElement::SetActive(active);
    if (mHosted) mHosted->SetActive(active);
}

bool EToolMenuButton::OnInput(const XEvent* event) {
    return mHosted && mHosted->OnInput(event);
}

XElement* EToolMenuButton::HitTest(float x, float y) {
    if (!mRect.Contains(x, y)) return nullptr;
    if (mHosted)
        if (XElement* hit = mHosted->HitTest(x, y)) return hit;
    return this;
}

// Only the position is handed over here; visibility and activity reach a new element with the next
// SetVisible or SetActive.
void EToolMenuButton::SetHosted(XElement* element) {
    mHosted = element;
    Layout();
}

EToolbar::EToolbar() {
    mWindow = new XDialog(XRect{0.0f, XScreenHeight() - kHeight, XScreenWidth(), kHeight}, "Toolbar", 0);
    mWindow->SetListener(this);
    if (g_pXDesktop) g_pXDesktop->AddChild(mWindow);
    mWindow->SetVisible(true);
}

EToolbar::~EToolbar() {
    for (Entry& entry : mEntries) {
        // The control leaves the window before it is deleted, so that deleting the window below
        // cannot free it a second time.
        if (mWindow) mWindow->RemoveChild(entry.control);
        delete entry.control;
    }
    mEntries.clear();
    // The window's other children (the tool menu bar) go with it.
    delete mWindow;
    mWindow = nullptr;
}

XElement* EToolbar::Add(XElement* control, const BLString& text, XListener* listener, int32_t mask) {
    // Without a desktop or font the caption counts as empty, and the control is just its padding,
    // 20 by 6.
    XFont* font = g_pXDesktop ? g_pXDesktop->GetFont(0) : nullptr;
    const float width = (font ? font->GetTextWidth(text) : 0.0f) + 20.0f;
    const float height = (font ? font->GetLineHeight() : 0.0f) + 6.0f;
    control->SetText(text);
    control->AssignRect(XRect{0.0f, 2.0f, width, height});
    control->SetListener(listener ? listener : this);
    mWindow->AddChild(control);
    mEntries.push_back(Entry{control, mask, width, height});
    Arrange();
    UpdateButtons();
    return control;
}

void EToolbar::Arrange() {
    const float screenWidth = XScreenWidth(), screenHeight = XScreenHeight();
    // Each control after the one before it, 5 apart from x = 2; one that would end past the
    // screen's right edge starts a row of its own above.
    std::vector<int> rows(mEntries.size(), 0);
    std::vector<float> xs(mEntries.size(), 2.0f);
    float x = 2.0f;
    int row = 0;
    for (size_t i = 0; i < mEntries.size(); ++i) {
        // The test on x keeps a control wider than the screen from leaving an empty row behind. On
        // a screen 200 wide, three controls of width 90 go to x = 2, x = 97 and, as 192 + 90 is
        // past the edge, x = 2 of the next row.
        if (x > 2.0f && x + mEntries[i].width > screenWidth) {
            ++row;
            x = 2.0f;
        }
        rows[i] = row;
        xs[i] = x;
        x += mEntries[i].width + 5.0f;
    }
    mRowCount = row + 1;
    const XRect target{0.0f, screenHeight - kHeight * float(mRowCount), screenWidth,
                       kHeight * float(mRowCount)};
    // The window is settled first; the controls then get screen positions that do not depend on
    // where it was before.
    const XRect now = mWindow->GetRect();
    if (!(now == target)) {
        mWindow->MoveBy(target.x - now.x, target.y - now.y);
        mWindow->ResizeTo(target.width, target.height);
    }
    // The first row lies along the bottom, each further one above it; every control is
    // centred in its row's height.
    for (size_t i = 0; i < mEntries.size(); ++i) {
        const Entry& e = mEntries[i];
        // At a screen height of 600 the first row's top is 573 and the second's 546. A control 21
        // high in the first row starts at 573 + 13.5 - 10.5 = 576.
        const float top = screenHeight - kHeight * float(rows[i] + 1);
        e.control->AssignRect(
            XRect{target.x + xs[i], top + kHeight / 2.0f - e.height / 2.0f, e.width, e.height});
        e.control->Layout();
    }
}

EToolMenuButton* EToolbar::AddMenuButton(const BLString& text, XListener* listener, int32_t mask) {
    auto* button = new EToolMenuButton(XRect{}, text);
    Add(button, text, listener, mask);
    return button;
}

XElement* EToolbar::AddButton(const BLString& text, XListener* listener, int32_t mask) {
    return Add(new XButton(XRect{}, text), text, listener, mask);
}

XElement* EToolbar::AddCheckBox(const BLString& text, XListener* listener, int32_t mask) {
    return Add(new XCheckBox(XRect{}, text), text, listener, mask);
}

void EToolbar::UpdateButtons() {
    // Without an editor the mode is 1, so only masks with the lowest bit set are active. kAllModes
    // has every bit set and matches whatever nonzero mode is current.
    const int32_t mode = g_pEditor ? g_pEditor->GetEditMode() : 1;
    for (Entry& entry : mEntries) entry.control->SetActive((mode & entry.mask) != 0);
}

void EToolbar::UpdateLayout() {
    Arrange();
}

bool EToolbar::OnEvent(const XEvent*) {
    return false;
}

// Of several controls with the same text, the one added first is returned.
XElement* EToolbar::FindControl(const BLString& text) const {
    for (const Entry& entry : mEntries)
        if (entry.control->GetText().Compare(text.GetText()) == 0) return entry.control;
    return nullptr;
}
