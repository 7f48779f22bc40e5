/*
 * Builds drop-down menus out of rows, submenus that hang off a row, and a bar whose entries open
 * menus. Ownership runs downwards: an item deletes the submenu it carries, while the menu keeps
 * back pointers to its parent window and parent item, which the destructors and RemoveMenu have to
 * undo in the right order. An item's state is 0 when plain, 1 when highlighted and 2 while its
 * submenu is open, and showing or hiding a menu writes that state back into its parent item.
 * Keyboard steps are turned into the enter and leave events the mouse produces, so both move the
 * highlight through the same code. A menu is fitted to the desktop as it opens and put back where
 * it was as it closes.
 */
#include "editor/xgui/XMenu.h"

#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialogFile.h"

#include <algorithm>

namespace {

// Key codes as they appear in the low 16 bits of a key event; the handlers mask off the higher
// bits before comparing.
constexpr int kKeyEnter = 75;
constexpr int kKeyPadEnter = 157;
constexpr int kMenuKeyUp = 90;
constexpr int kMenuKeyDown = 91;
constexpr int kKeyLeft = 92;
constexpr int kKeyRight = 93;

// Null while there is no desktop. The helpers below then measure 0 and draw nothing, so an item
// built that early gets only its margins as its size: 30 wide and 3 high.
XFont* Font(int index) {
    return g_pXDesktop ? g_pXDesktop->GetFont(index) : nullptr;
}

float LineHeight(int font) {
    XFont* f = Font(font);
    return f ? f->GetLineHeight() : 0.0f;
}

float TextWidth(int font, const BLString& text) {
    XFont* f = Font(font);
    return f ? f->GetTextWidth(text) : 0.0f;
}

void PrintText(int font, float x, float y, const BLString& text, uint32_t colour) {
    if (XFont* f = Font(font)) {
        f->SetColor(colour);
        f->DrawText(x, y, text);
    }
}

// Item texts carry the access-key marker: the skin shows them without it, the key's
// letter underlined, and they are measured as shown.
float MarkedTextWidth(int font, const BLString& marked) {
    return TextWidth(font, XShownText(marked));
}

void PrintMarkedText(int font, float x, float y, const BLString& marked, uint32_t colour) {
    XFont* f = Font(font);
    if (f && g_pXSkin) g_pXSkin->DrawAccessText(*f, x, y, marked, colour);
}

uint32_t XMenuNow() {
    return GetXInput().GetTickCount();
}

// The area menus must fit into; without a desktop the whole screen stands in for it.
XRect DesktopRect() {
    return g_pXDesktop ? g_pXDesktop->GetRect() : XRect{0.0f, 0.0f, XScreenWidth(), XScreenHeight()};
}

XRect Moved(XRect r, float dx, float dy) {
    r.x += dx, r.y += dy;
    return r;
}

} // namespace

// Turns every '&' into '>', so "&File" is kept as ">File". A second pass changes nothing, which
// matters because a menu's text goes through here again when AddSubmenu or AddMenu builds an item
// from it.
BLString XMenuText(const BLString& text) {
    BLString out = text;
    const int n = out.GetLength();
    char* s = out.GetBuffer();
    for (int i = 0; i < n; ++i)
        if (s[i] == '&') s[i] = '>';
    return out;
}

// ---- XMenuItem ----

XMenuItem::XMenuItem(const BLString& text) {
    mColour = kColour;
    mTextColour = kTextColour;
    XMenuItem::SetText(XMenuText(text));
}

// The item owns its submenu. Both links are cut before the delete because ~XMenu follows them
// back: with mSubmenu still set, the menu's destructor or XMenuBar::RemoveMenu would take this
// dying item for a live owner.
XMenuItem::~XMenuItem() {
    if (XMenu* submenu = mSubmenu) {
        mSubmenu = nullptr;
        submenu->SetParentItem(nullptr);
        delete submenu;
    }
}

// Null for an entry of a menu bar or an item not yet attached, so callers must test the result.
XMenu* XMenuItem::GetMenu() const {
    return dynamic_cast<XMenu*>(mParent);
}

void XMenuItem::Layout() {
    mClientRect = XRect{mRect.x + 4.0f, mRect.y + 1.0f, mRect.width - 3.0f, mRect.height - 1.0f};
}

// LayoutItems leaves hidden items out, so the rows below move up or down at once.
void XMenuItem::SetVisible(bool visible) {
    XElement::SetVisible(visible);
    if (XMenu* menu = GetMenu()) menu->LayoutItems();
}

// Sets text and size without touching the parent menu. The text "-" makes a separator, 4 high and
// inactive. Other rows are measured in font 1, the one a highlighted row is drawn in, so
// highlighting needs no new layout. With a text 80 wide and a hotkey text 40 wide the row asks for
// 80 + 30 + 40 = 150.
void XMenuItem::ApplyText(const BLString& text) {
    XElement::SetText(text);
    if (text == "-") {
        mRect.height = 4.0f;
        mRect.width = 100.0f;
        mSeparator = true;
        SetActive(false);
    } else {
        mSeparator = false;
        mRect.height = LineHeight(1) + 3.0f;
        mRect.width = MarkedTextWidth(1, mText) + 30.0f;
        if (mHotkey != 0) mRect.width += TextWidth(1, mHotkeyText);
    }
    Layout();
}

void XMenuItem::SetText(const BLString& text) {
    ApplyText(text);
    if (XMenu* menu = GetMenu()) menu->LayoutItems();
}

void XMenuItem::MoveBy(float dx, float dy) {
    XElement::MoveBy(dx, dy);
    PlaceSubmenu();
}

// The submenu opens with its top left corner at the item's top right corner, so this has to run
// again whenever the item moves or changes width.
void XMenuItem::PlaceSubmenu() {
    if (mSubmenu) mSubmenu->MoveTo(mRect.x + mRect.width, mRect.y);
}

// Ownership of the menu passes to the item, whose destructor deletes it unless it is detached
// first.
void XMenuItem::SetSubmenu(XMenu* menu) {
    mSubmenu = menu;
    if (!menu) return;
    menu->SetParentItem(this);
    PlaceSubmenu();
}

void XMenuItem::DrawSubmenuArrow(uint32_t colour) {
    if (mSubmenu && !mBarEntry && g_pXSkin)
        g_pXSkin->DrawArrowRight(mClientRect.x + mClientRect.width - 10.0f, mClientRect.y + 3.0f, colour);
}

void XMenuItem::Draw() {
    if (!g_pXSkin) return;
    const XRect& c = mClientRect;
    if (mSeparator) {
        // Two adjoining lines with their shading reversed give the look of a groove.
        const float y1 = mRect.y + 1.0f, y2 = mRect.y + 2.0f, x2 = mRect.x + mRect.width;
        g_pXSkin->DrawLine(mRect.x, y1, x2, y1, ShadeColor(kSeparatorColour, 64),
                           BrightenColor(kSeparatorColour, 64));
        g_pXSkin->DrawLine(mRect.x, y2, x2, y2, BrightenColor(kSeparatorColour, 64),
                           ShadeColor(kSeparatorColour, 64));
        return;
    }
    uint32_t t = mTextColour;
    // The colour is kept and its alpha byte lowered to 0x40, about a quarter opaque, to grey out
    // an inactive item.
    if (!mActive) t = (t & 0x00FFFFFFu) | 0x40000000u;
    if (mState == 1 || mState == 2) {
        g_pXSkin->FillGradient(mRect, BrightenColor(mColour, 64), ShadeColor(mColour, 96), 1);
        g_pXSkin->DrawBevel(mRect, BrightenColor(mColour, 96), ShadeColor(mColour, 96), 2);
        // White text one unit up and to the left, then black text over it, makes the highlighted
        // label look raised.
        PrintMarkedText(1, c.x - 1.0f, c.y - 2.0f, mText, 0xFFFFFFFFu);
        PrintMarkedText(1, c.x, c.y - 1.0f, mText, 0xFF000000u);
    } else {
        PrintMarkedText(0, c.x, c.y - 1.0f, mText, t);
    }
    if (mHotkey != 0)
        PrintText(0, c.x + c.width - TextWidth(0, mHotkeyText) - 4.0f, c.y - 1.0f, mHotkeyText, t);
    DrawSubmenuArrow(t);
}

// Tells the listener that the item was picked. The event carries a non-const element pointer,
// hence the cast.
void XMenuItem::Choose() const {
    Notify(XEvent::Ints(XN_ACTIVATED, const_cast<XMenuItem*>(this), 0, 0));
}

bool XMenuItem::OnInput(const XEvent* event) {
    if (!event) return false;
    XMenu* menu = GetMenu();
    switch (event->mType) {
        // Entering an item also settles which submenu is open beside it: one belonging to another
        // item is closed, and this item's own, if it has one, becomes the menu's open child. An
        // item whose state is already set refuses the event, so an open submenu is not opened
        // twice.
        case XI_ENTER:
            if (mSeparator || mState != 0) return false;
            if (mSubmenu) {
                mState = 2;
                mSubmenu->SetVisible(true);
                if (!mBarEntry && menu) {
                    XMenu* open = menu->GetOpenChild();
                    if (open && open != mSubmenu) open->SetVisible(false);
                    menu->SetOpenChild(mSubmenu);
                    // The submenu carries on in the direction its parent menu was turned to.
                    // FlipHorizontal refuses a move that would leave the desktop, so a submenu
                    // that PlaceOnScreen has just flipped for lack of room on the right stays on
                    // the left.
                    if (menu->GetHorizontalPreference()) mSubmenu->FlipHorizontal();
                }
            } else {
                mState = 1;
                if (menu && menu->GetOpenChild()) {
                    menu->GetOpenChild()->SetVisible(false);
                    menu->SetOpenChild(nullptr);
                }
            }
            return true;
        case XI_LEAVE:
            if (mSeparator) return false;
            // The item stays lit while its submenu is open, though the pointer has moved on into
            // that submenu. The state goes back to 0 when the submenu is hidden, in
            // XMenu::SetVisible.
            if (mState == 2) return true;
            if (mState == 1) {
                mState = 0;
                return true;
            }
            return false;
        case XI_LUP:
            if (mSeparator) return false;
            Choose();
            return true;
        case XI_HOTKEY:
            if (MatchesHotkey(event)) {
                // A visible item is clicked through the desktop, two units inside its client area,
                // so the hotkey takes the mouse's path. A hidden item cannot be hit that way and
                // reports itself directly.
                if (IsShown() && g_pXDesktop)
                    g_pXDesktop->SimulateClick(int(mClientRect.x + 2.0f), int(mClientRect.y + 2.0f));
                else
                    Choose();
                return true;
            }
            // Passing the key on to the submenu lets hotkeys work at any depth, in closed menus
            // too.
            return mSubmenu && mSubmenu->OnInput(event);
        default: return false;
    }
}

// ---- XMenuBitmapItem ----

XMenuBitmapItem::XMenuBitmapItem(const BLString& fileName) {
    mColour = kColour;
    mTextColour = kTextColour;
    // The base version is called on purpose: the text is a file name, so it must neither have its
    // '&' replaced nor be measured as a label. The size comes from the bitmap instead.
    XElement::SetText(fileName);
    mBitmap.Load(fileName.GetText());
    mRect.width = mBitmap.GetWidth();
    mRect.height = mBitmap.GetHeight();
    Layout();
}

void XMenuBitmapItem::Draw() {
    if (!g_pXSkin) return;
    if (mState == 1 || mState == 2) {
        // The highlight is drawn at half opacity and before the bitmap, which goes on top of it.
        const uint32_t c = (mColour & 0x00FFFFFFu) | 0x80000000u;
        g_pXSkin->FillGradient(mRect, BrightenColor(c, 64), ShadeColor(c, 32), 1);
        g_pXSkin->DrawBevel(mRect, BrightenColor(c, 96), ShadeColor(c, 96), 2);
    }
    mBitmap.SetColor(mActive ? 0xFFFFFFFFu : 0x80FFFFFFu);
    mBitmap.Draw(mRect.x, mRect.y);
    uint32_t t = mTextColour;
    if (!mActive) t = (t & 0x00FFFFFFu) | 0x40000000u;
    DrawSubmenuArrow(t);
}

// ---- XMenuBarEntry ----

XMenuBarEntry::XMenuBarEntry(const BLString& text) {
    mColour = kColour;
    mTextColour = kTextColour;
    mBarEntry = true;
    XMenuBarEntry::SetText(XMenuText(text));
}

// Unlike a menu row, an entry never becomes a separator, not even with the text "-", and the bar
// is not laid out again from here.
void XMenuBarEntry::SetText(const BLString& text) {
    XElement::SetText(text);
    mRect.height = LineHeight(1) + 3.0f;
    mRect.width = MarkedTextWidth(1, mText) + 20.0f;
    mSeparator = false;
    Layout();
}

// A bar's menu drops below its entry with a gap of one unit, where a submenu would open to the
// side.
void XMenuBarEntry::PlaceSubmenu() {
    if (mSubmenu) mSubmenu->MoveTo(mRect.x, mRect.y + mRect.height + 1.0f);
}

bool XMenuBarEntry::OnInput(const XEvent* event) {
    if (!event) return false;
    XDesktop* desktop = g_pXDesktop;
    switch (event->mType) {
        case XI_ENTER: {
            if (mState != 0) return false;
            XElement* popup = desktop ? desktop->GetPopup() : nullptr;
            // With no popup open, or no submenu to show, entering merely highlights. A menu opens
            // on entry only when a sibling from the same bar is already open, which lets the user
            // slide along the bar after one click.
            if (!popup || !mSubmenu) {
                mState = 1;
            } else if (popup == mSubmenu) {
                // already open
            } else if (popup->GetParent() != mParent) {
                mState = 1;
            } else {
                // A sibling menu of the same bar is open: this one takes its place.
                desktop->SetPopup(mSubmenu);
                mState = 2;
                // Focus is saved only if none is saved yet. Otherwise the sibling menu's focus
                // would replace the element that had it before the menus were opened.
                if (!desktop->GetSavedFocus()) desktop->SaveFocus();
                desktop->SetFocus(mSubmenu);
            }
            return true;
        }
        case XI_LDOWN:
            if (mSubmenu && desktop) {
                desktop->SetPopup(mSubmenu);
                // The focus must be saved before SetFocus moves it to the menu.
                desktop->SaveFocus();
                desktop->SetFocus(mSubmenu);
            }
            return true;
        case XI_HOTKEY:
            if (MatchesHotkey(event)) {
                // A matching hotkey is used up even when the entry is not shown; nothing is
                // clicked then, and unlike a menu item the entry sends no notification.
                if (IsShown() && desktop) {
                    desktop->SimulateClick(int(mClientRect.x + 2.0f), int(mClientRect.y + 2.0f));
                    if (!desktop->GetSavedFocus()) desktop->SaveFocus();
                }
                return true;
            }
            return XMenuItem::OnInput(event);
        default: return XMenuItem::OnInput(event);
    }
}

// ---- XMenu ----

XMenu::XMenu() {
    mColour = kColour;
    mRect = XRect{0.0f, 0.0f, 100.0f, 4.0f};
    mVisible = false;
    mDecorated = true;
    XMenu::Layout();
}

XMenu::XMenu(const BLString& text) : XMenu() {
    XElement::SetText(XMenuText(text));
}

// Undoes the links that lead to this menu. A bar drops it through RemoveMenu, which deletes the
// entry as well; a parent menu just forgets it as its open child. The parent item is then
// detached, or it would delete the menu a second time later.
XMenu::~XMenu() {
    if (auto* bar = dynamic_cast<XMenuBar*>(mParent)) {
        bar->RemoveMenu(this);
    } else if (auto* menu = dynamic_cast<XMenu*>(mParent)) {
        // The parent menu holds a submenu in no slot: nothing to take it out of.
        if (menu->GetOpenChild() == this) menu->SetOpenChild(nullptr);
        mParent = nullptr;
    }
    if (mParentItem && mParentItem->GetSubmenu() == this) mParentItem->DetachSubmenu();
    mParentItem = nullptr;
    mOpenChild = nullptr;
}

void XMenu::Layout() {
    mClientRect = XRect{mRect.x + 3.0f, mRect.y + 2.0f, mRect.width - 6.0f, mRect.height - 4.0f};
}

XMenuItem* XMenu::GetItem(int slot) const {
    return dynamic_cast<XMenuItem*>(GetChildAt(slot));
}

// Stacks the visible items, sizes the menu around them and stretches the items to the new client
// width. Two items 20 high go to offsets 0 and 21, leave y at 42 and make the menu 45 high.
void XMenu::LayoutItems() {
    float y = 0.0f, widest = 0.0f;
    for (int i = 0; i < GetChildSlotCount(); ++i) {
        XElement* item = GetChildAt(i);
        if (!item || !item->IsVisible()) continue;
        item->MoveTo(mClientRect.x, mClientRect.y + y);
        widest = std::max(widest, item->GetRect().width);
        y += item->GetRect().height + 1.0f;
    }
    mRect.height = y + 3.0f;
    mRect.width = widest + 5.0f;
    Layout();
    // A second pass is needed because the client width is known only after all rows have been
    // measured. Each item's right edge may have moved, so its submenu is placed again.
    for (int i = 0; i < GetChildSlotCount(); ++i) {
        XElement* item = GetChildAt(i);
        if (!item) continue;
        XRect& r = item->RectRef();
        r.width = mClientRect.width;
        item->Layout();
        if (auto* menuItem = dynamic_cast<XMenuItem*>(item)) menuItem->PlaceSubmenu();
    }
}

// Showing starts the fade and fits the menu to the desktop before it becomes visible. Hiding
// undoes the fitting, clears the highlights and closes the open child, which does the same in
// turn, so a whole chain of submenus closes from its top menu.
void XMenu::SetVisible(bool visible) {
    if (visible) {
        mOpeningTime = XMenuNow();
        PlaceOnScreen();
    }
    XWindow::SetVisible(visible);
    if (!visible) {
        RestorePosition();
        for (int i = 0; i < GetChildSlotCount(); ++i)
            if (XMenuItem* item = GetItem(i)) item->SetState(0);
    }
    if (mParentItem) mParentItem->SetState(visible ? 2 : 0);
    if (!visible && mOpenChild) {
        XMenu* child = mOpenChild;
        // The link is cleared before the child is hidden, so this menu no longer names a child
        // that is closing.
        mOpenChild = nullptr;
        child->SetVisible(false);
    }
}

// The parent item follows, so a disabled menu also shows as a greyed row or entry.
void XMenu::SetActive(bool active) {
    XWindow::SetActive(active);
    if (mParentItem) mParentItem->SetActive(active);
}

// Tests the given rectangle, or the menu's own when null; touching the desktop's edge still counts
// as fitting.
bool XMenu::FitsVertically(const XRect* rect) const {
    const XRect r = rect ? *rect : mRect;
    const XRect d = DesktopRect();
    return r.y >= d.y && r.y + r.height <= d.y + d.height;
}

bool XMenu::FitsHorizontally(const XRect* rect) const {
    const XRect r = rect ? *rect : mRect;
    const XRect d = DesktopRect();
    return r.x >= d.x && r.x + r.width <= d.x + d.width;
}

// Moves the menu to the other side of its parent item and turns the preference round, so that the
// next flip goes back. False means nothing moved: there is no parent item or no room there either.
bool XMenu::FlipVertical() {
    if (!mParentItem) return false;
    const XRect r = mRect;
    float d;
    if (mParentItem->IsBarEntry()) {
        // From one unit below the entry to one unit above it. An entry at y 302, 20 high, has its
        // menu at 323; with a height of 100 it moves by -122 to 201, and its lower edge lands at
        // 301.
        d = -r.height - mParentItem->GetRect().height - 2.0f;
    } else {
        XElement* first = nullptr;
        for (int i = 0; i < GetChildSlotCount() && !first; ++i) first = GetChildAt(i);
        if (!first) return true;
        // The menu's lower edge goes to the bottom of its first row, so the menu grows upwards
        // from about the level of the parent item.
        d = first->GetRect().y + first->GetRect().height - (r.y + r.height);
    }
    if (!mPreferUp) d = -d;
    const XRect moved = Moved(r, 0.0f, d);
    if (!FitsVertically(&moved)) return false;
    mSavedY = r.y;
    MoveBy(0.0f, d);
    mPreferUp = !mPreferUp;
    return true;
}

// Beside a menu item the submenu changes from the item's right side to its left, or back when
// mPreferRight is set. Under a bar entry the right edges are lined up instead, which is refused
// when the menu is no wider than the entry, as it would then not move left.
bool XMenu::FlipHorizontal() {
    if (!mParentItem) return false;
    const XRect r = mRect;
    const XRect e = mParentItem->GetRect();
    float d;
    if (mParentItem->IsBarEntry()) {
        if (mPreferRight) {
            d = e.x - r.x;
        } else {
            d = (e.x + e.width) - (r.x + r.width);
            if (d >= 0.0f) return false;
        }
    } else {
        d = mPreferRight ? (e.x + e.width) - r.x : e.x - (r.x + r.width);
    }
    const XRect moved = Moved(r, d, 0.0f);
    if (!FitsHorizontally(&moved)) return false;
    mSavedX = r.x;
    MoveBy(d, 0.0f);
    mPreferRight = !mPreferRight;
    return true;
}

// Returns the menu to where it was before a flip or push and resets both preferences. A saved
// coordinate of -1 means that axis was not moved, so calling this twice is harmless.
void XMenu::RestorePosition() {
    mPreferUp = true;
    mPreferRight = false;
    if (mSavedX >= 0.0f) MoveBy(mSavedX - mRect.x, 0.0f);
    if (mSavedY >= 0.0f) MoveBy(0.0f, mSavedY - mRect.y);
    mSavedX = mSavedY = -1.0f;
}

// Tries a flip on each axis first. If that fails, as it does for a menu with no parent item, the
// menu is pushed to one unit inside a desktop edge. On a desktop 600 high starting at 0, a menu at
// y 500 with height 200 moves by -101 to 399 and ends at 599.
void XMenu::PlaceOnScreen() {
    const XRect d = DesktopRect();
    if (!FitsVertically() && !FlipVertical()) {
        const XRect r = mRect;
        mSavedY = r.y;
        if (r.y < 0.0f)
            mPreferUp = false;
        else if (r.y > d.y + d.height)
            mPreferUp = true;
        MoveBy(0.0f, mPreferUp ? d.y + d.height - (r.y + r.height) - 1.0f : d.y - r.y + 1.0f);
    }
    if (!FitsHorizontally() && !FlipHorizontal()) {
        const XRect r = mRect;
        mSavedX = r.x;
        if (r.x < 0.0f)
            mPreferRight = true;
        else if (r.x > d.x + d.width)
            mPreferRight = false;
        MoveBy(mPreferRight ? d.x - r.x + 1.0f : d.x + d.width - (r.x + r.width) - 1.0f, 0.0f);
    }
}

XMenuItem* XMenu::Attach(XMenuItem* item) {
    item->SetParent(this);
    item->SetListener(mListener);
    XWindow::AddChild(item);
    LayoutItems();
    return item;
}

XMenuItem* XMenu::AddItem(const BLString& text) {
    return Attach(new XMenuItem(text));
}

XMenuItem* XMenu::AddBitmapItem(const BLString& fileName) {
    return Attach(new XMenuBitmapItem(fileName));
}

// Deletes the item and any submenu it owns, so neither pointer may be used afterwards. Null or an
// item of another menu gives false and changes nothing.
bool XMenu::RemoveItem(XMenuItem* item) {
    if (!item || item->GetParent() != this) return false;
    // The item leaves its slot and the desktop forgets it as it goes.
    delete item;
    LayoutItems();
    return true;
}

// Hangs the menu on a new row, which owns it from then on. The menu's parent is this menu although
// it fills no child slot; its row is the child.
XMenu* XMenu::AddSubmenu(XMenu* menu) {
    if (!menu) return nullptr;
    // The item carries the menu's hotkey and shows its text.
    BLString text = menu->GetText();
    // For example, the text "Edit" with the hotkey text "F4" gives the row "Edit[F4]".
    if (menu->GetHotkey() != 0) text += "[" + menu->GetHotkeyText() + "]";
    XMenuItem* item = AddItem(text);
    menu->SetListener(mListener);
    menu->SetParent(this);
    item->SetSubmenu(menu);
    item->SetHotkey(menu->GetHotkey());
    return menu;
}

// Compares the whole key value, high bits included, unlike the arrow keys in OnInput, and looks at
// this menu's own items without going into submenus.
bool XMenu::HandlesKey(const XEvent* event) {
    if (!event || event->mType != XI_KEYDOWN) return false;
    for (int i = 0; i < GetChildSlotCount(); ++i)
        if (XMenuItem* item = GetItem(i); item && item->GetHotkey() != 0 && item->GetHotkey() == event->mA.i)
            return true;
    return false;
}

// Tells what an element is to this menu and the chain of submenus open below it. The search
// follows mOpenChild alone, so items of a closed submenu count as unrelated.
int XMenu::Relation(XElement* element) const {
    if (!element) return kUnrelated;
    if (element == this || (mOpenChild && element == mOpenChild)) return kPart;
    if (element->GetParent() == this)
        if (auto* item = dynamic_cast<XMenuItem*>(element)) {
            if (item->IsSeparator()) return kSeparator;
            return item->GetSubmenu() ? kSubmenuItem : kItem;
        }
    return mOpenChild ? mOpenChild->Relation(element) : kUnrelated;
}

void XMenu::Draw() {
    if (!g_pXSkin) return;
    // Fades the menu in: the alpha equals the ticks since opening until it reaches kFadeAlpha. The
    // unsigned difference stays right when the tick counter wraps.
    const uint32_t since = XMenuNow() - mOpeningTime;
    g_pXSkin->SetAlpha(int(std::min<uint32_t>(since, kFadeAlpha)));
    g_pXSkin->FillGradient(mRect, ShadeColor(mColour, 64), BrightenColor(mColour, 96), 2);
    g_pXSkin->DrawBevel(mRect, BrightenColor(mColour, 96), ShadeColor(mColour, 96), 2);
    DrawChildren();
    // The skin is shared, so full opacity has to be restored for whatever is drawn next.
    g_pXSkin->SetAlpha(255);
}

XMenuItem* XMenu::FirstHighlighted() const {
    for (int i = 0; i < GetChildSlotCount(); ++i)
        if (XMenuItem* item = GetItem(i); item && item->GetState() > 0) return item;
    return nullptr;
}

// Steps round the slots, passing over empty ones, separators and inactive items. A negative start
// is set so that the first step lands on slot 0 going down or on the last going up. Adding n keeps
// the remainder positive: with 4 slots, going up from 0 gives (0 - 1 + 4) % 4 = 3. The start slot
// itself is tried last.
XMenuItem* XMenu::NextSelectable(int from, int step) const {
    const int n = GetChildSlotCount();
    if (n == 0) return nullptr;
    int at = from;
    if (at < 0) at = step > 0 ? n - 1 : 0;
    for (int k = 0; k < n; ++k) {
        at = (at + step + n) % n;
        XMenuItem* item = GetItem(at);
        if (item && item->IsActive() && !item->IsSeparator()) return item;
    }
    return nullptr;
}

bool XMenu::OnInput(const XEvent* event) {
    if (!event) return false;
    if (event->mType == XI_HOTKEY) {
        for (int i = 0; i < GetChildSlotCount(); ++i)
            if (XElement* item = GetChildAt(i); item && item->OnInput(event)) return true;
        return false;
    }
    if (event->mType != XI_KEYDOWN) return false;
    const XEvent leave = XEvent::Ints(XI_LEAVE, this, 0, 0);
    const XEvent enter = XEvent::Ints(XI_ENTER, this, 0, 0);
    XMenuItem* n = FirstHighlighted();
    int slot = -1;
    for (int i = 0; n && i < GetChildSlotCount(); ++i)
        if (GetChildAt(i) == n) slot = i;
    switch (event->mA.i & 0xFFFF) {
        case kMenuKeyDown:
        case kMenuKeyUp: {
            // An item with an open submenu ignores this leave. Entering the next item closes that
            // submenu, and that clears the old highlight.
            if (n) n->OnInput(&leave);
            if (XMenuItem* next = NextSelectable(slot, (event->mA.i & 0xFFFF) == kMenuKeyDown ? 1 : -1))
                next->OnInput(&enter);
            return true;
        }
        case kKeyEnter:
        case kKeyPadEnter:
            // With nothing highlighted the key is refused, so the caller may use it for something
            // else.
            if (!n) return false;
            if (g_pXDesktop)
                g_pXDesktop->SimulateClick(int(n->GetClientRect().x + 2.0f),
                                           int(n->GetClientRect().y + 2.0f));
            return true;
        case kKeyRight: {
            if (!n || !n->GetSubmenu()) return false;
            XMenu* submenu = n->GetSubmenu();
            n->OnInput(&leave);
            // The submenu takes the focus and its first selectable item is lit, so the next keys
            // act there.
            if (g_pXDesktop) g_pXDesktop->SetFocus(submenu);
            if (XMenuItem* first = submenu->NextSelectable(-1, 1)) first->OnInput(&enter);
            return true;
        }
        case kKeyLeft: {
            // Left goes back one level, leaving the submenu open. Directly under the bar it is
            // refused, since there the key means the neighbouring entry, which XMenuBar::OnInput
            // handles.
            if (!mParentItem || mParentItem->IsBarEntry()) return false;
            if (n) n->OnInput(&leave);
            if (g_pXDesktop) g_pXDesktop->SetFocus(mParentItem->GetMenu());
            return true;
        }
        default: return false;
    }
}

// ---- XMenuBar ----

XMenuBar::XMenuBar(int leftX) : mLeftX(leftX) {
    mColour = kColour;
    XElement::SetText("_XMenuBar_");
}

XMenuBar::~XMenuBar() {
    // The entries own the menus and delete them with themselves; the menus must not
    // reach back into a bar that is going.
    for (XMenu*& menu : mMenus) {
        if (menu) menu->XElement::SetParent(nullptr);
        menu = nullptr;
    }
}

XMenuBarEntry* XMenuBar::GetEntry(int slot) const {
    return dynamic_cast<XMenuBarEntry*>(GetChildAt(slot));
}

XMenuBarEntry* XMenuBar::EntryOf(const XMenu* menu) const {
    for (int i = 0; i < GetChildSlotCount(); ++i)
        if (XMenuBarEntry* entry = GetEntry(i); entry && entry->GetSubmenu() == menu) return entry;
    return nullptr;
}

// The bar spans its parent's client width from mLeftX on: with a width of 800 and a left offset of
// 40 it is 760 wide.
void XMenuBar::OnParentResized() {
    if (!mParent) return;
    const XRect p = mParent->GetClientRect();
    SetRect(XRect{float(mLeftX), 0.0f, p.width - float(mLeftX), LineHeight(1) + 6.0f});
    LayoutEntries();
}

void XMenuBar::SetParent(XWindow* parent) {
    XWindow::SetParent(parent);
    if (parent) OnParentResized();
}

void XMenuBar::SetVisible(bool visible) {
    XWindow::SetVisible(visible);
    // IsShown is asked rather than the argument. Once the bar is off the screen, the desktop must
    // let go of its menus as well.
    if (!IsShown() && g_pXDesktop)
        for (XMenu* menu : mMenus)
            if (menu) g_pXDesktop->Forget(menu);
}

// Sets the entries side by side from offset 2 and leaves mNextEntryX, relative to the bar, where
// AddMenu puts the next one. Widths of 50 and 60 give offsets 2 and 52 and leave 112.
void XMenuBar::LayoutEntries() {
    float x = 2.0f;
    for (int i = 0; i < GetChildSlotCount(); ++i) {
        XElement* entry = GetChildAt(i);
        if (!entry) continue;
        entry->MoveTo(mRect.x + x, mRect.y + 2.0f);
        x += entry->GetRect().width;
    }
    mNextEntryX = x;
}

void XMenuBar::Draw() {
    if (!g_pXSkin) return;
    g_pXSkin->FillGradient(mRect, ShadeColor(mColour, 64), BrightenColor(mColour, 64), 1);
    g_pXSkin->DrawBevel(mRect, BrightenColor(mColour, 64), ShadeColor(mColour, 64), 2);
    if (!mStatusText.IsEmpty())
        PrintText(0, mRect.x + mRect.width - (TextWidth(0, mStatusText) + 10.0f), mRect.y + 2.0f, mStatusText,
                  0xFF000000u);
    DrawChildren();
}

bool XMenuBar::OnInput(const XEvent* event) {
    if (!event) return false;
    if (event->mType == XI_HOTKEY) {
        for (int i = 0; i < GetChildSlotCount(); ++i)
            if (XElement* entry = GetChildAt(i); entry && entry->OnInput(event)) return true;
        return false;
    }
    const int key = event->mA.i & 0xFFFF;
    if (event->mType != XI_KEYDOWN || (key != kKeyLeft && key != kKeyRight) || !IsShown()) return false;
    const int n = GetChildSlotCount();
    int at = -1;
    for (int i = 0; i < n && at < 0; ++i)
        if (XMenuBarEntry* entry = GetEntry(i); entry && entry->GetState() > 0) at = i;
    const XEvent leave = XEvent::Ints(XI_LEAVE, this, 0, 0);
    const XEvent enter = XEvent::Ints(XI_ENTER, this, 0, 0);
    // An entry whose menu is open ignores the leave; entering its neighbour then swaps the popup.
    if (at >= 0) GetEntry(at)->OnInput(&leave);
    const int step = key == kKeyRight ? 1 : -1;
    // With no entry lit, the start is chosen so that the first step reaches the first entry going
    // right or the last going left.
    int i = at >= 0 ? at : (step > 0 ? n - 1 : 0);
    for (int k = 0; k < n; ++k) {
        i = (i + step + n) % n;
        XMenuBarEntry* entry = GetEntry(i);
        if (!entry || !entry->IsActive() || entry->IsSeparator()) continue;
        entry->OnInput(&enter);
        if (g_pXDesktop && entry->GetSubmenu()) g_pXDesktop->SetFocus(entry->GetSubmenu());
        break;
    }
    return true;
}

// Menus that already have a listener keep it, including one handed down by an earlier call.
void XMenuBar::SetListener(XListener* listener) {
    XWindow::SetListener(listener);
    for (XMenu* menu : mMenus)
        if (menu && !menu->GetListener()) menu->SetListener(listener);
}

// Menus are held in mMenus and not in the child slots, so removing one has to go through
// RemoveMenu to take its entry along.
void XMenuBar::RemoveChild(XElement* element) {
    if (auto* menu = dynamic_cast<XMenu*>(element);
        menu && std::find(mMenus, mMenus + kMenuSlots, menu) != mMenus + kMenuSlots) {
        RemoveMenu(menu);
        return;
    }
    XWindow::RemoveChild(element);
}

// Takes the menu and its entry off the bar without deleting the menu. It relies on a menu and its
// entry sharing the same slot number, which AddMenu sets up.
void XMenuBar::RemoveMenu(XMenu* menu) {
    if (!menu) return;
    bool found = false;
    for (int i = 0; i < kMenuSlots; ++i) {
        if (mMenus[i] != menu) continue;
        mMenus[i] = nullptr;
        found = true;
        if (XMenuBarEntry* entry = GetEntry(i); entry && entry->GetSubmenu() == menu) {
            // The entry owned the menu; the caller has it now, and the entry goes.
            entry->DetachSubmenu();
            XWindow::RemoveChild(entry);
            delete entry;
        }
    }
    if (!found) return;
    if (g_pXDesktop) g_pXDesktop->Forget(menu);
    menu->XElement::SetParent(nullptr);
    menu->SetParentItem(nullptr);
    LayoutEntries();
}

// Puts the menu in the first slot free both in mMenus and among the children, so the two stay in
// step. When there is none, the menu is returned as it came, with no entry and no new owner.
XMenu* XMenuBar::AddMenu(XMenu* menu) {
    if (!menu) return nullptr;
    int slot = -1;
    for (int i = 0; i < kMenuSlots && slot < 0; ++i)
        if (!mMenus[i] && !GetChildAt(i)) slot = i;
    if (slot < 0) return menu;
    mMenus[slot] = menu;
    if (!menu->GetListener()) menu->SetListener(mListener);
    menu->SetParent(this);
    auto* entry = new XMenuBarEntry(menu->GetText());
    entry->XElement::SetParent(this);
    if (!entry->GetListener()) entry->SetListener(mListener);
    entry->MoveTo(mRect.x + mNextEntryX, mRect.y + 2.0f);
    entry->SetSubmenu(menu);
    entry->SetHotkey(0);
    // The entry answers to Alt with the menu's access key and carries no hotkey of its own.
    entry->SetAccessKey(menu->GetAccessKey() | XKEY_ALT);
    // This must follow SetSubmenu, which has already placed the menu under the entry, and come
    // before mNextEntryX moves on.
    menu->MoveTo(mRect.x + mNextEntryX, mRect.y + mRect.height + 2.0f);
    mNextEntryX += entry->GetRect().width;
    SetChildAt(slot, entry);
    menu->SetParentItem(entry);
    return menu;
}
