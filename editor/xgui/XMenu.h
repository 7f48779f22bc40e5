#pragma once
// Pull-down menus: a menu bar whose entries open menus, whose items may open submenus.
// An item tells its listener it was chosen with event 5. The desktop holds the one open
// chain of menus (its pop-up) and asks the menu how a clicked element relates to it.
//
// Texts use '&' before the access key; the constructors turn it into the toolkit's own
// marker '>'. A trailing "[Ctrl+Q]" is the item's hotkey, drawn right-aligned.

#include "editor/xgui/XElement.h"
#include "editor/xgui/XPaint.h"

#include <cstdint>
#include <memory>

class XMenu;

// "&Quit" → ">Quit": the marker the element's text grammar reads.
BLString XMenuText(const BLString& text);

class XMenuItem : public XElement {
public:
    static constexpr uint32_t kColour = 0xFFE0F0FFu;
    static constexpr uint32_t kTextColour = 0xFF000000u;
    static constexpr uint32_t kSeparatorColour = 0xFFC0C8D0u;

    explicit XMenuItem(const BLString& text);
    ~XMenuItem() override;

    void Layout() override;
    void SetVisible(bool visible) override;
    // "-" makes a separator; other texts size the item to the second font.
    void SetText(const BLString& text) override;
    void MoveBy(float dx, float dy) override;
    void Draw() override;
    bool OnInput(const XEvent* event) override;

    // The item owns the menu from now on and is its parent item.
    virtual void SetSubmenu(XMenu* menu);
    virtual XMenu* GetSubmenu() const { return mSubmenu; }
    virtual int GetState() const { return mState; }
    virtual void SetState(int state) { mState = state; }
    virtual void SetSeparator(bool on) { mSeparator = on; }
    virtual bool IsSeparator() const { return mSeparator; }
    virtual bool IsBitmapItem() const { return false; }
    virtual bool IsBarEntry() const { return mBarEntry; }

    // The menu this item belongs to, or null.
    XMenu* GetMenu() const;
    // Puts the submenu beside the item (below a bar entry).
    virtual void PlaceSubmenu();
    // Forgets the submenu without deleting it.
    void DetachSubmenu() { mSubmenu = nullptr; }

protected:
    XMenuItem() = default;
    void ApplyText(const BLString& text);
    void DrawSubmenuArrow(uint32_t colour);
    void Choose() const;

    bool mSeparator = false;
    XMenu* mSubmenu = nullptr;
    int mState = 0;
    bool mBarEntry = false;
};

// An item showing a picture instead of a text; it takes the picture's size.
class XMenuBitmapItem : public XMenuItem {
public:
    explicit XMenuBitmapItem(const BLString& fileName);
    void SetText(const BLString& text) override { XElement::SetText(text); }
    void Draw() override;
    bool IsBitmapItem() const override { return true; }
    XBitmap& GetBitmap() { return mBitmap; }

private:
    XBitmap mBitmap;
};

// An entry of the menu bar; its submenu is the bar menu it opens.
class XMenuBarEntry : public XMenuItem {
public:
    explicit XMenuBarEntry(const BLString& text);
    void SetText(const BLString& text) override;
    void PlaceSubmenu() override;
    void SetVisible(bool visible) override { XElement::SetVisible(visible); }
    bool OnInput(const XEvent* event) override;
};

class XMenu : public XWindow {
public:
    static constexpr uint32_t kColour = 0xFFC0D0E0u;
    // The fade-in ends at this alpha, reached after as many milliseconds.
    static constexpr int kFadeAlpha = 240;

    // What an element is to an open menu chain, as the desktop asks.
    enum Relation { kUnrelated = 0, kPart = 1, kItem = 2, kSubmenuItem = 3, kSeparator = 4 };

    XMenu();
    explicit XMenu(const BLString& text);
    ~XMenu() override;

    void Layout() override;
    // Showing places the menu on the desktop; hiding puts it back and resets its items.
    void SetVisible(bool visible) override;
    void SetActive(bool active) override;
    void Draw() override;
    bool OnInput(const XEvent* event) override;
    // Items come only through AddItem and friends.
    XElement* AddChild(XElement*) override { return nullptr; }

    // Stacks the visible items and sizes the menu around them.
    virtual void LayoutItems();
    // Whether the rectangle (the menu's own when null) lies within the desktop.
    virtual bool FitsVertically(const XRect* rect = nullptr) const;
    virtual bool FitsHorizontally(const XRect* rect = nullptr) const;
    virtual bool FlipVertical();
    virtual void RestorePosition();
    virtual XMenuItem* AddItem(const BLString& text);
    virtual XMenuItem* AddBitmapItem(const BLString& fileName);
    virtual XMenu* AddSubmenu(XMenu* menu);
    // Deletes an item of this menu and stacks the rest again; false for any other element.
    virtual bool RemoveItem(XMenuItem* item);
    // A key-down that is one of the items' hotkeys.
    virtual bool HandlesKey(const XEvent* event);
    virtual void SetParentItem(XMenuItem* item) { mParentItem = item; }
    virtual bool FlipHorizontal();
    virtual void PlaceOnScreen();
    virtual void SetOpenChild(XMenu* menu) { mOpenChild = menu; }
    virtual XMenu* GetOpenChild() const { return mOpenChild; }
    // 1 for this menu or its open child; for an own item 4 separator, 3 with a submenu,
    // else 2; otherwise the open child's answer.
    virtual int Relation(XElement* element) const;

    XMenuItem* GetParentItem() const { return mParentItem; }
    uint32_t GetOpeningTime() const { return mOpeningTime; }
    bool GetVerticalPreference() const { return mPreferUp; }
    bool GetHorizontalPreference() const { return mPreferRight; }
    float GetSavedX() const { return mSavedX; }
    float GetSavedY() const { return mSavedY; }
    // The item in the slot, or null for an empty slot or another element.
    XMenuItem* GetItem(int slot) const;

private:
    XMenuItem* Attach(XMenuItem* item);
    XMenuItem* FirstHighlighted() const;
    // The next selectable item after (before) the slot, cyclically; -1 starts at the ends.
    XMenuItem* NextSelectable(int from, int step) const;

    uint32_t mOpeningTime = 0;
    XMenuItem* mParentItem = nullptr;
    XMenu* mOpenChild = nullptr;
    bool mPreferUp = true;
    bool mPreferRight = false;
    float mSavedX = -1.0f, mSavedY = -1.0f;
};

class XMenuBar : public XWindow {
public:
    static constexpr uint32_t kColour = 0xFFC0D0E0u;
    static constexpr int kMenuSlots = 32;

    explicit XMenuBar(int leftX);
    ~XMenuBar() override;

    // Spans the parent from the left x to its right edge.
    void OnParentResized() override;
    void SetParent(XWindow* parent) override;
    // A hidden bar makes the desktop forget its menus.
    void SetVisible(bool visible) override;
    void Draw() override;
    bool OnInput(const XEvent* event) override;
    // Menus without a listener of their own get the bar's.
    void SetListener(XListener* listener) override;
    XElement* AddChild(XElement*) override { return nullptr; }
    // A menu of the bar is taken off with its entry; other elements as in a window.
    void RemoveChild(XElement* element) override;
    virtual void RemoveMenu(XMenu* menu);

    // The menu in the first free slot with its entry; a full bar returns it unattached.
    virtual XMenu* AddMenu(XMenu* menu);
    virtual void SetStatusText(const BLString& text) { mStatusText = text; }

    const BLString& GetStatusText() const { return mStatusText; }
    int GetLeftX() const { return mLeftX; }
    XMenu* GetMenu(int slot) const { return slot >= 0 && slot < kMenuSlots ? mMenus[slot] : nullptr; }
    XMenuBarEntry* GetEntry(int slot) const;
    // The entry that opens the menu, or null.
    XMenuBarEntry* EntryOf(const XMenu* menu) const;

private:
    void LayoutEntries();

    float mNextEntryX = 2.0f;
    XMenu* mMenus[kMenuSlots] = {};
    BLString mStatusText;
    int mLeftX = 0;
};
