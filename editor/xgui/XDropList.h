#pragma once
// The toolkit's one-line choice: a field showing the selected item's text with a down
// arrow at its right end; a press opens the pop-up list below it, a pick there selects,
// closes and tells the listener (event 10). Items are texts with a 32-bit user value
// under ids handed out in increasing order and never reused; a position is an item's
// index in id order.

#include "editor/xgui/XElement.h"

#include <cstdint>
#include <map>

class XDropList;
class XScrollBar;

// The list under an open drop list: a top-level element of the desktop while open, with
// its own vertical bar. Its lines are not clipped: a line cut by the edge is drawn whole.
class XDropListPopup : public XElement {
public:
    static constexpr uint32_t kHighlight = 0xA0000050u;
    static constexpr uint32_t kLineText = 0xFF000000u;
    static constexpr uint32_t kHighlightedText = 0xFFFFFFFFu;

    XDropListPopup(XDropList* owner, const XRect& rect);
    ~XDropListPopup() override;
    // The client area 4 in on every side and 14 narrower; the bar in those 14.
    void Layout() override;
    void Draw() override;
    // The bar's area and the wheel go to the bar; a press outside the client area closes;
    // inside, a press on an item sends 5 {item id, 0}, a move sets the hover line.
    bool OnInput(const XEvent* event) override;

    XScrollBar* GetScrollBar() const { return mScrollBar; }
    int GetHoverLine() const { return mHover; }
    // The line a point inside the client area is on, counted from the first item.
    int LineAt(float y) const;

private:
    XDropList* mOwner;
    XScrollBar* mScrollBar = nullptr;
    int mHover = -1;
};

class XDropList : public XElement, public XListener {
public:
    static constexpr uint32_t kColour = 0xFFB0C0D0u;
    static constexpr uint32_t kFieldText = 0xFF000000u;
    static constexpr int kMaxVisibleLines = 8;

    // The caption's parts between "|" become items 0, 1, ...; nothing is selected.
    XDropList(const XRect& rect, const BLString& caption);
    ~XDropList() override;
    void Draw() override;
    // A left press opens (when there are items) or closes the pop-up list; nothing else.
    bool OnInput(const XEvent* event) override;

    virtual int AddItem(const BLString& text, uint32_t value);
    virtual bool RemoveItem(int id);
    virtual void SetItemData(int id, uint32_t value);
    virtual void SetItemText(int id, const BLString& text);
    virtual void SetItemTextAt(int position, const BLString& text);
    virtual uint32_t GetItemData(int id) const;
    virtual uint32_t GetItemDataAt(int position) const;
    // Null when no item has the id (is at the position).
    virtual const char* GetItemText(int id) const;
    virtual const char* GetItemTextAt(int position) const;
    // Keeps the next id: ids are never reused.
    virtual void Clear();
    virtual int GetCount() const { return mCount; }
    // The first id whose text equals, letter case ignored; -1 when none.
    virtual int FindItem(const BLString& text) const;
    virtual int GetSelected() const { return mSelected; }
    // An unknown id (a position out of range) leaves nothing selected.
    virtual bool Select(int id);
    virtual bool SelectAt(int position);
    // Texts and values move between the ids, letter case ignored; the selection follows
    // its text and an open list stays open.
    virtual void Sort(bool ascending);

    // The pop-up list's pick.
    bool OnEvent(const XEvent* event) override;
    void OpenPopup();
    void ClosePopup();

    bool IsPopupOpen() const { return mOpen; }
    XDropListPopup* GetPopup() const { return mPopup; }
    int GetNextId() const { return mNextId; }
    // The id of the item at a position, -1 out of range.
    int IdAt(int position) const;

private:
    struct Item {
        BLString text;
        uint32_t value = 0;
    };

    const Item* Find(int id) const;

    std::map<int32_t, Item> mItems;
    int mCount = 0;
    int mSelected = -1;
    int mNextId = 0;
    XDropListPopup* mPopup = nullptr;
    int mMaxVisible = kMaxVisibleLines;
    bool mOpen = false;
};
