#pragma once
// The toolkit's single-column list of text rows. Each item is a text with an integer
// user value, filed under an id handed out from 0 upwards; rows are the items in id
// order, so removals leave gaps in the ids but not in the rows. One row is selected, or
// in multi-selection mode (style 0x10) a set of rows chosen with Shift and Ctrl. The list
// scrolls in pixels through the two bars of its scroll range; a row "--" is a separator.

#include "editor/xgui/XElement.h"
#include "editor/xgui/XScrollBar.h"

#include <cstdint>
#include <memory>
#include <vector>

class XListBox : public XElement {
public:
    enum Style {
        kBothBars = 0,
        kNoBars = 1,
        kPlain = 2,
        kVerticalBar = 4,
        kHorizontalBar = 8,
        kMultiSelection = 0x10,
    };
    static constexpr uint32_t kHighlightColour = 0xFF0000FFu;
    static constexpr uint32_t kSelectedTextColour = 0xFFFFFFFFu;

    XListBox(const XRect& rect, int style);
    ~XListBox() override;

    void Layout() override;
    void Draw() override;
    bool OnInput(const XEvent* event) override;

    // Multi-selection mode only. Id -1 empties it; mode 0 makes it the id alone, 1 adds
    // the id, 2 removes it (the selected id becomes the first that remains).
    virtual void SetMultiSelection(int id, int mode);
    virtual int AddItem(const BLString& text, int data, bool highlight);
    // Any removal clears the selected id.
    virtual void RemoveItem(int id);
    virtual void SetItemData(int id, int data);
    virtual void SetItemText(int id, const BLString& text);
    virtual void SetItemTextAt(int index, const BLString& text);
    virtual int GetItemData(int id) const;
    virtual int GetItemDataAt(int index) const;
    virtual int GetIdAt(int index) const;
    // Null when no item has the id (no row has the index).
    virtual const char* GetItemText(int id) const;
    virtual const char* GetItemTextAt(int index) const;
    virtual void SetStyle(int style);
    virtual int GetStyle() const { return mStyle; }
    // Ids start at 0 again; both bars are dropped.
    virtual void Clear();
    virtual int GetTopLine() const { return mTopLine; }
    virtual int GetVisibleLines() const;
    virtual int GetCount() const { return mCount; }
    virtual int GetSelected() const { return mSelected; }
    // The number of items when nothing is selected.
    virtual int GetSelectedIndex() const;
    // Letter case ignored; -1 when no row has the text.
    virtual int FindItem(const BLString& text) const;
    virtual void Select(int id, int mode);
    virtual bool SelectAt(int index, int mode);
    virtual bool SelectByData(int data, int mode);
    // By text, letter case ignored; equal texts keep their order. Ids stay with the
    // positions, so the selection keeps its rows' places.
    virtual void Sort(bool ascending);
    virtual int GetFirstSelected();
    virtual int GetNextSelected();
    virtual int GetSelectionCount() const;

    void SetSelectionColor(uint32_t colour) { mSelectionColour = colour; }
    uint32_t GetSelectionColor() const { return mSelectionColour; }
    // The line height of the desktop's first font + 1.
    float GetRowPitch() const;
    // The middle of the row at that index where the list shows it, in the coordinates its
    // input comes in; false for a row scrolled out of view (or no such row).
    bool GetRowCenter(int index, float& x, float& y) const;
    const std::vector<int>& GetMultiSelection() const { return mMulti; }
    XScrollRange& GetScrollRange() { return *mRange; }
    bool IsMultiSelection() const { return (mStyle & kMultiSelection) != 0; }

private:
    struct Item {
        BLString text;
        int data = 0;
        int id = 0;
        float width[2] = {0.0f, 0.0f}; // in the first and the second font
        bool highlight = false;
    };

    // The item with the id, or null; the items are kept in increasing id order.
    Item* Find(int id);
    const Item* Find(int id) const;
    void Measure(Item& item);
    // The widest text in a font, kept as items come; rescanned after a removal or a
    // change of the widest one.
    float Widest(int font);
    bool InMulti(int id) const;
    void RemoveFromMulti(int id);
    void ApplyAllowed(int style);

    int mTopLine = 0;
    int mCount = 0;
    int mSelected = -1;
    std::vector<int> mMulti;
    int mCursor = 0;
    uint32_t mSelectionColour = 0xFF000050u;
    std::vector<Item> mItems;
    int mNextId = 0;
    std::unique_ptr<XScrollRange> mRange;
    int mStyle = 0;
    float mWidest[2] = {0.0f, 0.0f};
    bool mWidestStale = false;
};
