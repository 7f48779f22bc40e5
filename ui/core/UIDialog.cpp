/*
 * Carries a dialog from opening to closing and decides what it takes from the pointer, the Return
 * key and the focus search while it is shown. Open builds the content, attaches it and announces
 * it; Close runs the other way and destroys the content last. The pointer tests of a modal dialog
 * wrap those of the window, so that a miss inside the dialog still ends the search. UIModalDialog
 * adds a background bitmap that it holds from the attribute that names it until Clear or the
 * destructor.
 */
#include "ui/core/UIDialog.h"

#include "platform/os/text.h"
#include "ui/BitmapManager.h"
#include "ui/core/UIColor.h"
#include "ui/core/UIEvent.h"
#include "ui/core/UIManager.h"
#include "ui/core/UIScreen.h"
#include "ui/core/UISelectable.h"
#include "ui/widgets/UITextEdit.h"

bool UIDialog::SetAttribute(UIParseContext& context, const char16_t* name, const char16_t* value) {
    bool handled = false;
    const bool ok = SetVersionAttribute(context, name, value, handled);
    if (handled) return ok;
    return UIWindow::SetAttribute(context, name, value);
}

bool UIDialog::CreateFromNode(const BLXmlElement* node) {
    return CreateFromVersionedNode(node);
}

bool UIDialog::Load(const char16_t* fileName) {
    return LoadFrom(fileName, "dialog", "UIDialog");
}

// The attach names UIWindow explicitly: this class's own AttachTo calls Open again and would
// recurse without end. The focus is dropped after the broadcast, so a focus set by a receiver of
// event 5 goes too.
bool UIDialog::Open(UIContainer* container) {
    if (!Create()) return false;
    UIWindow::AttachTo(container);
    UIManager* manager = UIManager::GetInstance();
    UIEvent opened(5, this);
    if (manager) manager->BroadcastEvent(&opened);
    if (manager) manager->ClearFocus();
    return true;
}

// Detach is qualified because the virtual one leads back here. Clear comes after the broadcast, so
// receivers of event 6 still find the dialog's content.
void UIDialog::Close() {
    UIWindow::Detach();
    UIEvent closed(6, this);
    if (UIManager* manager = UIManager::GetInstance()) manager->BroadcastEvent(&closed);
    Clear();
}

bool UIDialog::PressButton(UISelectable* button) {
    UIManager* manager = UIManager::GetInstance();
    if (!button || button->GetState() == UISelectable::kDisabled) return false;
    // Without a manager this test is skipped and the state alone decides.
    if (manager && !manager->IsShownOnScreen(button)) return false;
    button->Press(0);
    // A press refused (a restricted pointer) clicks nothing.
    if (button->GetState() != UISelectable::kPressed) return false;
    button->Release(0);
    return true;
}

// The window's children get the event first. For a Return from a text edit the walk then climbs
// from the sender's parent; it presses the default button only if it meets this dialog, so fields
// of other dialogs are left alone. With no default button PressButton gets null and the event
// stays unhandled.
bool UIDialog::OnEvent(UIEvent* event) {
    if (UIWindow::OnEvent(event)) return true;
    if (!event || event->GetType() != UITextEdit::kEventReturn) return false;
    UIElement* sender = event->GetSender();
    if (!sender || !sender->AsTextEdit()) return false;
    for (const UIElement* e = sender->GetParent(); e; e = e->GetParent())
        if (e == this) return PressButton(GetDefaultButton());
    return false;
}

bool UIDialog::HitTest(float x, float y, const UITransform& parent, UIElement** out) {
    if (!IsModal() || IsFadedOut()) return UIWindow::HitTest(x, y, parent, out);
    // A container that finds nothing leaves the result untouched, so it is nulled here to keep an
    // old pointer of the caller from passing as a hit.
    if (!UIWindow::HitTest(x, y, parent, out) && out) *out = nullptr;
    return true;
}

bool UIDialog::HoverTest(float x, float y, const UITransform& parent, bool covered, UIElement** out) {
    if (!IsModal() || IsFadedOut()) return UIWindow::HoverTest(x, y, parent, covered, out);
    UIElement* found = nullptr;
    UIWindow::HoverTest(x, y, parent, covered, &found);
    if (out) *out = found ? found : UIModalBlocker::Get();
    return true;
}

// --- UIModalBlocker ---

UIModalBlocker* UIModalBlocker::Get() {
    // Built on the first call and shared by the modal dialogs; it belongs to no container and must
    // not be deleted.
    static UIModalBlocker blocker;
    return &blocker;
}

// --- UIModalDialog ---

UIModalDialog::~UIModalDialog() {
    ReleaseBackground();
}

// Nulling the pointer makes a second call do nothing, as when Clear is followed by the destructor.
void UIModalDialog::ReleaseBackground() {
    if (!mBackground) return;
    mBackground->SetVisible(false);
    if (BitmapManager* bitmaps = BitmapManager::GetInstance()) bitmaps->ReleaseBitmap(mBackground);
    mBackground = nullptr;
}

bool UIModalDialog::SetAttribute(UIParseContext& context, const char16_t* name, const char16_t* value) {
    if (context.IsEmpty()) {
        const char16_t* v = value ? value : u"";
        if (os::wcsicmp(name, u"bgimage") == 0) {
            BitmapManager* bitmaps = BitmapManager::GetInstance();
            Bitmap* image = bitmaps ? bitmaps->GetBitmap(BLWString(v), 1, 2) : nullptr;
            if (!image) {
                Report("?UIDialog: Could not create background image '%s'",
                       BLWString(v).ToNarrow().GetText());
                return false;
            }
            // The old image goes only once the new one is there, so a refused name keeps the
            // present background.
            ReleaseBackground();
            mBackground = image;
            return true;
        }
        if (os::wcsicmp(name, u"bgcolor") == 0) {
            mBackgroundColour.FromString(v);
            return true;
        }
    }
    return UIDialog::SetAttribute(context, name, value);
}

void UIModalDialog::Clear() {
    ReleaseBackground();
    RemoveAllChildren();
}

int UIModalDialog::Render(const UITransform& parent, int drawOrder) {
    int order = UIContainer::Render(parent, drawOrder);
    // The content uses orders up to the returned one and the background takes that: starting at 10
    // with three orders used, the background gets 13 and 14 is returned. It is drawn with the
    // parent's transform, so moving the dialog does not move it.
    if (!mBackground || mHidden) return order;
    UITransform screen = parent;
    const BLColor& c = mBackgroundColour;
    // The whole screen, whatever its shape: at 16:9 it is wider than the 1024 x 768 points.
    screen.DrawBitmap(mBackground, 0.0f, 0.0f, ui::GetScreenWidth(), ui::GetScreenHeight(),
                      UIColor{c.r, c.g, c.b, c.a}, false);
    mBackground->SetDrawOrder(order);
    return order + 1;
}

void UIModalDialog::HideRenderObjects() {
    if (mBackground) mBackground->SetVisible(false);
    UIDialog::HideRenderObjects();
}

// Differs from the base for a faded-out dialog, which the base lets the pointer pass through: here
// the position is taken even then.
bool UIModalDialog::HitTest(float x, float y, const UITransform& parent, UIElement** out) {
    if (!UIDialog::HitTest(x, y, parent, out) && out) *out = nullptr;
    return true;
}

bool UIModalDialog::HoverTest(float x, float y, const UITransform& parent, bool covered, UIElement** out) {
    UIElement* found = nullptr;
    UIDialog::HoverTest(x, y, parent, covered, &found);
    if (out) *out = found ? found : UIModalBlocker::Get();
    return true;
}

int UIModalDialog::FindNextFocus(int order, int& bestOrder, UIElement*& best) {
    // The candidate comes back through the reference arguments. Returning 1 makes the walk in
    // UIContainer::FindNextFocus stop, so siblings behind are not searched.
    UIDialog::FindNextFocus(order, bestOrder, best);
    return 1;
}

int UIModalDialog::FindPrevFocus(int order, int& bestOrder, UIElement*& best) {
    UIDialog::FindPrevFocus(order, bestOrder, best);
    return 1;
}
