#pragma once
// The toolkit's table: a header row of column titles above data rows, each row holding
// one live control per column (a label, a button, a check box or an edit box, chosen by
// the column's kind). The table scrolls in pixels through its scroll range; the header's
// borders are dragged to size the columns. Rows are the list's children in display
// order, the header first.

#include "editor/xgui/XElement.h"
#include "editor/xgui/XScrollBar.h"

#include <cstdint>
#include <memory>
#include <vector>

struct XColumnSet {
    enum Kind { kText = 1, kButton = 2, kCheck = 3, kEdit = 4 };

    explicit XColumnSet(int columns = 1);
    // New columns are text columns; the arrays never shrink.
    void Grow(int columns);
    // The next column's start less this one's; for the last the right end less its start.
    float GetWidth(int column) const;
    // The right end of the last column.
    float GetEnd() const { return totalWidth - 2.0f; }

    int count = 1;
    float totalWidth = 5.0f;
    float rowHeight = 5.0f;
    std::vector<int> kinds;
    std::vector<float> starts;
};

class XColumnListRow : public XWindow {
public:
    // One cell per column of the set, made for the column's kind; a header row's cells
    // are labels.
    XColumnListRow(int id, const XColumnSet* columns, bool header);

    void Draw() override;
    // Every input belongs to the list.
    bool OnInput(const XEvent* event) override;
    void SetListener(XListener* listener) override;

    // Null when the column has no cell (or the owner deleted it).
    virtual XElement* GetCell(int column) const { return GetChildAt(column); }
    virtual void Select(int column);
    virtual void Deselect() { mSelected = false; }

    int GetId() const { return mId; }
    bool IsSelected() const { return mSelected; }
    bool IsHeader() const { return mHeader; }
    intptr_t GetUserValue() const { return mUserValue; }
    void SetUserValue(intptr_t value) { mUserValue = value; }

private:
    int mId;
    bool mSelected = false;
    const XColumnSet* mColumns;
    bool mHeader;
    intptr_t mUserValue = 0;
};

class XColumnList : public XWindow {
public:
    static constexpr uint32_t kSelectedRowColour = 0x50506070u;
    static constexpr uint32_t kCellColour = 0xFFB0C0D0u;
    static constexpr uint32_t kCellTextColour = 0xFF000000u;

    // The caption's "|"-separated parts are the column titles.
    XColumnList(const XRect& rect, const BLString& caption, float rowHeight);
    // That many text columns under an untitled header.
    XColumnList(const XRect& rect, int columns, float rowHeight);
    ~XColumnList() override;

    void Layout() override;
    void SetText(const BLString& caption) override;
    void Draw() override;
    bool OnInput(const XEvent* event) override;
    // The header row first; otherwise the rows and their cells.
    XElement* HitTest(float x, float y) override;
    // The data rows and their cells follow; the header keeps the list's own listener.
    void SetListener(XListener* listener) override;
    // A row deleted by its owner leaves the table.
    void RemoveChild(XElement* element) override;
    // A parent's listener, taken over on the way in, reaches the rows too.
    void SetParent(XWindow* parent) override;

    // The index must be below the column count and the kind 1 to 4.
    virtual void SetColumn(int column, float startFraction, int kind, const BLString& title);
    // Ids count up from 1.
    virtual int AddRow();
    virtual int AddRowWithText(const BLString& text);
    // Index 0 is the first data row; -1 or an index without a row selects nothing.
    virtual void SelectCell(int index, int column);
    virtual void SelectRowById(int id, int column);
    // Id -1 puts the row first; an unknown id leaves it last.
    virtual int InsertRowAfter(int id);
    virtual void RemoveRow(int id);
    virtual void Clear();
    virtual bool FindCell(const XElement* element, int& index, int& column) const;
    // Id 0 gives the header row.
    virtual XColumnListRow* GetRow(int id) const;

    // Text columns by text (letter case ignored), check-box columns unchecked first;
    // button columns are not sorted. Equal rows keep their order.
    void SortByColumn(int column, bool ascending);

    XColumnListRow* GetHeader() const { return mRows.empty() ? nullptr : mRows.front(); }
    // The data row at a display index, or null.
    XColumnListRow* GetRowAt(int index) const;
    int GetRowCount() const { return mRowCount; }
    int GetSelectedRow() const { return mSelectedRow; }
    int GetSelectedColumn() const { return mSelectedColumn; }
    const XColumnSet& GetDataColumns() const { return mData; }
    const XColumnSet& GetHeaderColumns() const { return mHeaderSet; }
    float GetRowHeight() const { return mRowHeight; }
    XScrollRange& GetScrollRange() { return *mRange; }
    int GetDraggedBorder() const { return mDragged; }
    void SetLastEdgeDragging(bool on) { mLastEdgeDragging = on; }
    XListener* GetHeaderListener() { return &mHeaderListener; }

private:
    class HeaderListener : public XListener {
    public:
        bool OnEvent(const XEvent*) override { return false; }
    };

    void Init(int columns, float rowHeight);
    void MakeHeader();
    // Puts the rows into the child slots in display order.
    void SyncSlots();
    void UpdateVerticalRange();
    int IndexOfId(int id) const;

    int mSelectedRow = -1, mSelectedColumn = -1;
    XColumnSet mData, mHeaderSet;
    float mRowHeight = 14.0f;
    std::unique_ptr<XScrollRange> mRange;
    int mRowCount = 0;
    int mNextId = 1;
    int mDragged = 0;
    bool mLastEdgeDragging = true;
    HeaderListener mHeaderListener;
    // The header, then the data rows in display order.
    std::vector<XColumnListRow*> mRows;
    bool mReady = false;
};
