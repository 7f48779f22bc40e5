/*
 * Shows a table: a header row above data rows whose cells are labels, buttons, check boxes or edit
 * boxes, with scrolling, selection, sorting and column borders that can be dragged. mRows holds
 * the order, header first and data row k at k + 1, and SyncSlots copies that order into the
 * window's child slots after each change. Rows read their column places through a pointer to a set
 * owned by the list, one for the header and one for the data, so the two sets must change
 * together. Draw places the rows and cells, and OnInput finds the row and column from the
 * pointer's position. Callers name rows by id, which stays with a row when its index changes.
 */
#include "editor/xgui/XColumnList.h"

#include "editor/xgui/XControls.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XPaint.h"

#include <algorithm>
#include <cmath>

// ---- XColumnSet ----

XColumnSet::XColumnSet(int columns) {
    count = std::max(columns, 1);
    kinds.assign(size_t(count), kText);
    starts.resize(size_t(count));
    // Provisional places spread over 50 points, 0 and 25 for two columns, until SetColumn gives
    // real ones.
    for (int i = 0; i < count; ++i) starts[size_t(i)] = float(i) * 50.0f / float(count);
}

// Sets the count either way, but the vectors never shrink. A column taken back into use becomes
// text again and keeps its old start; a newly made one starts at 0.
void XColumnSet::Grow(int columns) {
    columns = std::max(columns, 1);
    if (size_t(columns) > kinds.size()) {
        kinds.resize(size_t(columns), kText);
        starts.resize(size_t(columns), 0.0f);
    }
    for (int i = count; i < columns; ++i) kinds[size_t(i)] = kText;
    count = columns;
}

float XColumnSet::GetWidth(int column) const {
    if (column < 0 || column >= count) return 0.0f;
    // A column ends where the next one starts, and the last ends at the set's end: starts 0 and 64
    // give the first a width of 64.
    const float next = column + 1 < count ? starts[size_t(column + 1)] : GetEnd();
    return next - starts[size_t(column)];
}

// ---- XColumnListRow ----

XColumnListRow::XColumnListRow(int id, const XColumnSet* columns, bool header)
    : XWindow(XRect{}, ""), mId(id), mColumns(columns), mHeader(header) {
    // Cells are made once, from the count and kinds as they are now. A kind changed later affects
    // only rows added after that, so columns should be set up before the rows.
    for (int i = 0; i < columns->count; ++i) {
        const int kind = header ? XColumnSet::kText : columns->kinds[size_t(i)];
        XElement* cell = nullptr;
        switch (kind) {
            case XColumnSet::kButton: cell = new XButton(XRect{}, ""); break;
            case XColumnSet::kCheck: cell = new XCheckBox(XRect{}, ""); break;
            case XColumnSet::kEdit: cell = new XEditBox(XRect{}, ""); break;
            default:
                cell = new XLabel(XRect{}, "", XLabel::kSingleLine | XLabel::kCentreX | XLabel::kCentreY);
                break;
        }
        cell->SetColor(XColumnList::kCellColour);
        cell->SetTextColor(XColumnList::kCellTextColour);
        // The order of adding makes a cell's child slot its column number, which FindCell relies
        // on.
        AddChild(cell);
    }
}

void XColumnListRow::Draw() {
    const XColumnSet& set = *mColumns;
    const XRect origin = GetClientRect();
    const uint32_t c = mColour;
    for (int i = 0; i < set.count; ++i) {
        // One point less than the column and row leaves a gap between neighbouring cells.
        const XRect place{set.starts[size_t(i)], 0.0f, set.GetWidth(i) - 1.0f, set.rowHeight - 1.0f};
        if (mHeader && g_pXSkin) {
            const XRect r{origin.x + place.x, origin.y + place.y, place.width, place.height};
            g_pXSkin->FillGradient(r, BrightenColor(c, 32), ShadeColor(c, 32), 2);
            g_pXSkin->DrawBevel(r, BrightenColor(c, 80), ShadeColor(c, 80), 2);
        }
        if (XElement* cell = GetCell(i)) {
            // Cells get their place at each draw, so a dragged border shows without the rows being
            // told.
            cell->SetRect(place);
            cell->Draw();
        }
    }
    // Filled last, so the mark lies over the cells.
    if (mSelected && g_pXSkin) g_pXSkin->FillRect(mRect, XColumnList::kSelectedRowColour);
}

// A row handles nothing itself; the list works out from the position which row and column are
// meant.
bool XColumnListRow::OnInput(const XEvent* event) {
    XWindow* parent = GetParent();
    return parent && parent->OnInput(event);
}

void XColumnListRow::SetListener(XListener* listener) {
    mListener = listener;
    for (int i = 0; i < GetChildSlotCount(); ++i)
        if (XElement* cell = GetChildAt(i)) cell->SetListener(listener);
}

// The column is ignored: the whole row is marked, and the list remembers the column.
void XColumnListRow::Select(int) {
    mSelected = true;
}

// ---- XColumnList ----

XColumnList::XColumnList(const XRect& rect, const BLString& caption, float rowHeight) : XWindow(rect, "") {
    // One column is enough to start with, since SetText grows the sets to the caption's parts and
    // builds the header.
    Init(1, rowHeight);
    SetText(caption);
}

XColumnList::XColumnList(const XRect& rect, int columns, float rowHeight) : XWindow(rect, "") {
    Init(std::max(columns, 1), rowHeight);
    MakeHeader();
}

XColumnList::~XColumnList() {
    // The rows go with the window; nothing is to be kept in step while they do.
    mRows.clear();
    mReady = false;
}

void XColumnList::Init(int columns, float rowHeight) {
    mColour = 0xFFB0C0D0u;
    mTextColour = 0xFF000000u;
    mData = XColumnSet(columns);
    mHeaderSet = XColumnSet(columns);
    mRowHeight = rowHeight;
    mData.rowHeight = rowHeight;
    mHeaderSet.rowHeight = rowHeight + 2.0f;
    // Has to exist before the Layout call below, and the total widths need the client rectangle
    // which that call sets.
    mRange = std::make_unique<XScrollRange>(true, true);
    Layout();
    mData.totalWidth = mHeaderSet.totalWidth = mClientRect.width;
    mSelectedRow = mSelectedColumn = -1;
    mReady = true;
}

void XColumnList::Layout() {
    // Four points are taken off each side: 200 by 100 leaves 192 by 92 for the bars' layout to
    // start from.
    XRect client{mRect.x + 4.0f, mRect.y + 4.0f, mRect.width - 8.0f, mRect.height - 8.0f};
    if (mRange) mRange->Layout(client);
    mClientRect = client;
}

void XColumnList::MakeHeader() {
    if (XColumnListRow* old = GetHeader(); old && old->IsHeader()) delete old;
    auto* header = new XColumnListRow(0, &mHeaderSet, true);
    header->SetListener(&mHeaderListener);
    header->SetColor(ShadeColor(mColour, 48));
    XWindow::AddChild(header);
    // The header must be at the front, because GetRowAt adds 1 to skip it and sorting starts
    // behind it.
    mRows.insert(mRows.begin(), header);
    SyncSlots();
}

// Each '|' starts another column, and the columns share the width evenly: "Name|Size|Date" on 192
// points starts them at 0, 64 and 128. An empty caption becomes a single space, which still gives
// one column.
void XColumnList::SetText(const BLString& caption) {
    const BLString text = caption.IsEmpty() ? BLString(" ") : caption;
    XElement::SetText(text);
    std::vector<BLString> parts(1);
    for (const char* p = text.GetText(); *p; ++p) {
        if (*p == '|')
            parts.emplace_back();
        else
            parts.back() += *p;
    }
    const int count = int(parts.size());
    // The sets grow before the header is made, as it creates one cell per column; the titles come
    // last, as they go into those cells.
    mData.Grow(count);
    mHeaderSet.Grow(count);
    MakeHeader();
    for (int i = 0; i < count; ++i)
        SetColumn(i, float(i) / float(count), XColumnSet::kText, parts[size_t(i)]);
}

// Slots beyond the last row are set to null, so no removed row stays behind in them.
void XColumnList::SyncSlots() {
    for (int i = 0; i < GetChildSlotCount(); ++i)
        SetChildAt(i, i < int(mRows.size()) ? mRows[size_t(i)] : nullptr);
}

void XColumnList::RemoveChild(XElement* element) {
    XWindow::RemoveChild(element);
    if (!mReady) return;
    auto it = std::find(mRows.begin(), mRows.end(), element);
    if (it == mRows.end()) return;
    // Called from the row's own destructor too: only its place is looked at.
    const bool data = it != mRows.begin();
    mRows.erase(it);
    // The header is not part of the row count, so only a data row lowers it.
    if (data) --mRowCount;
    // The selected index follows the marked row, wherever it now is.
    mSelectedRow = -1;
    // With row 2 selected, removing row 0 makes the selected index 1; removing the selected row
    // itself leaves -1.
    for (int k = 0; k < mRowCount; ++k)
        if (GetRowAt(k)->IsSelected()) mSelectedRow = k;
    if (mSelectedRow < 0) mSelectedColumn = -1;
    SyncSlots();
}

void XColumnList::SetParent(XWindow* parent) {
    XWindow::SetParent(parent);
    SetListener(mListener);
}

// The header is left out because its cells report to the list's own header listener.
void XColumnList::SetListener(XListener* listener) {
    mListener = listener;
    for (int k = 0; k < mRowCount; ++k) GetRowAt(k)->SetListener(listener);
}

void XColumnList::SetColumn(int column, float startFraction, int kind, const BLString& title) {
    if (column < 0 || column >= mData.count || column >= mHeaderSet.count) return;
    if (kind < XColumnSet::kText || kind > XColumnSet::kEdit) return;
    const float width = mClientRect.width;
    // This also takes back any widening of the table done by dragging its right end.
    mData.totalWidth = mHeaderSet.totalWidth = width;
    // The start is a fraction of the content width, so 0.25 of 192 points is 48. Both sets get it
    // to keep titles above their cells.
    mData.starts[size_t(column)] = mHeaderSet.starts[size_t(column)] = width * startFraction;
    mData.kinds[size_t(column)] = kind;
    if (XColumnListRow* header = GetHeader())
        if (XElement* cell = header->GetCell(column)) cell->SetText(title);
}

// Ids count up and are not reused when a row is removed; only Clear restarts them. The new row
// goes to the end.
int XColumnList::AddRow() {
    const int id = mNextId++;
    auto* row = new XColumnListRow(id, &mData, false);
    row->SetListener(mListener);
    row->SetColor(mColour);
    XWindow::AddChild(row);
    mRows.push_back(row);
    ++mRowCount;
    SyncSlots();
    UpdateVerticalRange();
    return id;
}

int XColumnList::AddRowWithText(const BLString& text) {
    const int id = AddRow();
    if (XElement* cell = mRows.back()->GetCell(0)) cell->SetText(text);
    return id;
}

XColumnListRow* XColumnList::GetRowAt(int index) const {
    return index >= 0 && index < mRowCount ? mRows[size_t(index + 1)] : nullptr;
}

int XColumnList::IndexOfId(int id) const {
    for (int k = 0; k < mRowCount; ++k)
        if (GetRowAt(k)->GetId() == id) return k;
    return -1;
}

// The old mark is found through mSelectedRow, so that index must be correct whenever rows have
// moved. An index outside the rows, such as -1, just clears the selection.
void XColumnList::SelectCell(int index, int column) {
    if (XColumnListRow* old = GetRowAt(mSelectedRow)) old->Deselect();
    XColumnListRow* row = GetRowAt(index);
    if (!row) {
        mSelectedRow = mSelectedColumn = -1;
        return;
    }
    mSelectedRow = index;
    mSelectedColumn = column;
    row->Select(column);
}

void XColumnList::SelectRowById(int id, int column) {
    SelectCell(IndexOfId(id), column);
}

// An id of -1 puts the row first, and an unknown id leaves it at the end.
int XColumnList::InsertRowAfter(int id) {
    const int made = AddRow();
    const int after = id == -1 ? -1 : IndexOfId(id);
    if (id != -1 && after < 0) return made;
    XColumnListRow* row = mRows.back();
    mRows.pop_back();
    // The 2 is one for the header and one to get past the named row: after index 1 the row goes to
    // place 3 in mRows, which is index 2. For -1 it is place 1, right behind the header.
    mRows.insert(mRows.begin() + (after + 2), row);
    // Rows behind the new one have moved up by an index, so the marked row is looked for again.
    mSelectedRow = -1;
    for (int k = 0; k < mRowCount; ++k)
        if (GetRowAt(k)->IsSelected()) mSelectedRow = k;
    SyncSlots();
    return made;
}

void XColumnList::RemoveRow(int id) {
    const int index = IndexOfId(id);
    if (index < 0) return;
    // The row's destructor calls RemoveChild, which takes it out of mRows and lowers the count;
    // doing either here would count it twice.
    delete GetRowAt(index);
    // The selection goes even when a different row was removed.
    SelectCell(-1, -1);
    UpdateVerticalRange();
}

void XColumnList::Clear() {
    // Works on a copy, because each deletion changes mRows. The header is skipped and survives.
    const std::vector<XColumnListRow*> rows(mRows.begin() + std::min<size_t>(1, mRows.size()), mRows.end());
    for (XColumnListRow* row : rows) delete row;
    mRowCount = 0;
    // Ids start over, so one kept from before the clear may later name a different row.
    mNextId = 1;
    mSelectedRow = mSelectedColumn = -1;
    UpdateVerticalRange();
}

// Searches data rows only and gives the row's index, not its id. Both outputs stay untouched when
// nothing is found.
bool XColumnList::FindCell(const XElement* element, int& index, int& column) const {
    if (!element) return false;
    for (int k = 0; k < mRowCount; ++k) {
        const XColumnListRow* row = GetRowAt(k);
        for (int c = 0; c < row->GetChildSlotCount(); ++c)
            if (row->GetChildAt(c) == element) {
                index = k, column = c;
                return true;
            }
    }
    return false;
}

XColumnListRow* XColumnList::GetRow(int id) const {
    if (id == 0) return GetHeader();
    const int index = IndexOfId(id);
    return index < 0 ? nullptr : GetRowAt(index);
}

void XColumnList::UpdateVerticalRange() {
    // Ten rows of 16 with a header of 18 in 92 points give 160 + 18 - 92 + 14 = 100, so there is a
    // bar; two rows give -28 and the bar is dropped.
    const float excess = mRowHeight * float(mRowCount) + mHeaderSet.rowHeight - mClientRect.height + 14.0f;
    if (excess > 0.0f) {
        mRange->SetVerticalBarMargins(2.0f, -2.0f, 4.0f);
        mRange->EnsureVertical(int(excess));
    } else {
        mRange->DropVertical();
    }
}

void XColumnList::Draw() {
    const uint32_t c = mColour;
    if (g_pXSkin) {
        g_pXSkin->FillGradient(mRect, BrightenColor(c, 32), ShadeColor(c, 32), 2);
        g_pXSkin->DrawBevel(mRect, BrightenColor(c, 96), ShadeColor(c, 96), 2);
    }
    // Only a table wider than its content scrolls sideways: a fitting one would always
    // exceed the content less a bar's width.
    if (mData.totalWidth > mClientRect.width) {
        mRange->SetHorizontalBarMargins(-2.0f, 2.0f, 4.0f);
        mRange->EnsureHorizontal(int(mData.totalWidth - mClientRect.width + 14.0f));
    } else {
        mRange->DropHorizontal();
    }
    // Repeated here because a bar may just have come or gone, and everything below is placed by
    // the resulting content rectangle.
    Layout();
    const XRect content = mClientRect;
    const float h = float(mRange->GetHorizontalPosition());
    const float headerHeight = mHeaderSet.rowHeight;
    if (XColumnListRow* header = GetHeader()) {
        if (g_pXGraphics) g_pXGraphics->PushClip(content);
        // Shifted left by the scroll position and widened by as much, so the right edge stays at
        // the content's edge.
        header->SetRect(XRect{-h, 0.0f, content.width + h, headerHeight});
        header->Draw();
        if (g_pXGraphics) g_pXGraphics->PopClip();
    }
    // The second clip begins under the header, so partly scrolled rows cannot paint over it.
    if (g_pXGraphics)
        g_pXGraphics->PushClip(
            XRect{content.x, content.y + headerHeight, content.width, content.height - headerHeight});
    const float v = float(mRange->GetVerticalPosition());
    for (int k = 0; k < mRowCount; ++k) {
        XColumnListRow* row = GetRowAt(k);
        const float y = headerHeight + float(k) * mRowHeight - v;
        // Rows out of view are hidden too, so that their old places take no clicks.
        const bool shown = y > -mRowHeight && y < (content.height - headerHeight) + mRowHeight;
        row->SetVisibleFlag(shown);
        if (!shown) continue;
        row->SetRect(XRect{-h, y, content.width + h, mRowHeight - 1.0f});
        row->Draw();
    }
    if (g_pXGraphics) g_pXGraphics->PopClip();
    const float total = float(mRowCount) * mRowHeight + headerHeight;
    // Sets the exact scroll distance: 178 points of rows and header in 92 leave 86, and a table
    // that fits gets 0.
    mRange->SetVerticalMaximum(total - content.height > 0.0f ? int(total - content.height) : 0);
    mRange->Draw();
}

XElement* XColumnList::HitTest(float x, float y) {
    // The header goes first because rows scrolled up can still have their rectangles beneath it.
    // It is returned itself, not its cell, so that the press reaches the list and can start a
    // border drag.
    if (XColumnListRow* header = GetHeader();
        header && mRect.Contains(x, y) && header->GetRect().Contains(x, y))
        return header;
    return XWindow::HitTest(x, y);
}

bool XColumnList::OnInput(const XEvent* event) {
    if (!event) return false;
    // The scroll bars get the first choice of every event, before any header or row is considered.
    if (mRange->WantsInput(event)) return mRange->OnInput(event);
    const XRect& content = mClientRect;
    const float hpos = float(mRange->GetHorizontalPosition());
    const float headerHeight = mHeaderSet.rowHeight;
    switch (event->mType) {
        case XI_LDOWN:
            if (XColumnListRow* header = GetHeader();
                header && header->GetRect().Contains(event->mA.f, event->mB.f)) {
                const float px = event->mA.f - content.x;
                int border = 0;
                // Border i lies between columns i - 1 and i, and 0 means none, as the first
                // column's left side cannot move. A start of 64 is caught with the pointer 60 to
                // 66 points into the unscrolled content; if several are in reach the last wins.
                for (int i = 1; i < mData.count; ++i) {
                    const float d = mData.starts[size_t(i)] - px - 1.0f - hpos;
                    if (std::fabs(d) <= 3.0f) border = i;
                }
                if (border == 0 && mLastEdgeDragging) {
                    const int last = mData.count - 1;
                    // The table's right end is caught only from its inner side, and stands as the
                    // column count in mDragged.
                    const float d = mData.starts[size_t(last)] + mData.GetWidth(last) - px - 1.0f - hpos;
                    if (d >= 0.0f && d <= 3.0f) border = mData.count;
                }
                if (border != 0) {
                    mDragged = border;
                    // Keeps the pointer on the header during the drag; the button's release ends
                    // this.
                    if (g_pXMouse)
                        g_pXMouse->ConfineTo(XRect{content.x, content.y, content.width, headerHeight});
                }
                return true;
            }
            break;
        case XI_MOVE:
            if (mDragged != 0) {
                // The scroll position is added to get a place in the table rather than on the
                // screen, as column starts are kept that way.
                const float v = event->mA.f - content.x + hpos;
                const int count = mData.count;
                if (mDragged >= count) {
                    if (v > mData.starts[size_t(count - 1)] + 10.0f) {
                        const float before = mHeaderSet.totalWidth;
                        mData.totalWidth = mHeaderSet.totalWidth = v;
                        // Scrolls along while the table grows, so the dragged end stays in view:
                        // 250 on 192 points scrolls to 72.
                        if (v > before) mRange->SetHorizontalPosition(int(v - content.width + 14.0f));
                    }
                } else {
                    const int i = mDragged;
                    const float next = i + 1 < count ? mData.starts[size_t(i + 1)] : mData.GetEnd();
                    // Leaves more than 10 points on both sides: with starts 0, 64 and 128 the
                    // middle one can move only between 10 and 118. Outside that the border keeps
                    // its last place.
                    if (v > mData.starts[size_t(i - 1)] + 10.0f && v < next - 10.0f)
                        mData.starts[size_t(i)] = mHeaderSet.starts[size_t(i)] = v;
                }
            }
            return true;
        case XI_LUP:
            if (mDragged != 0) {
                mDragged = 0;
                if (g_pXMouse) g_pXMouse->ReleaseConfinement();
            }
            return true;
        case XI_LDOUBLE: break;
        default: return false;
    }
    // A press or double click on the data rows.
    const float row = std::floor(
        (event->mB.f - content.y - headerHeight + float(mRange->GetVerticalPosition())) / mRowHeight);
    // Tested as a float before the conversion to an index. A press 56 points below the content's
    // top, with a header of 18, a scroll of 20 and rows of 16, gives 58 / 16, so row 3. Presses
    // beyond the rows are used up without changing the selection.
    if (!(row >= 0.0f) || row >= float(mRowCount)) return true;
    const int index = int(row);
    const float x = event->mA.f - content.x + hpos;
    // The last column starting at or before x wins: 70 with starts 0, 64 and 128 is column 1.
    int column = 0;
    for (int i = 0; i < mData.count; ++i)
        if (mData.starts[size_t(i)] <= x) column = i;
    // The clicked column is not kept as the selected one; it goes only to the listener, together
    // with the row's id.
    SelectCell(index, -1);
    const int id = GetRowAt(index)->GetId();
    Notify(XEvent::Ints(event->mType == XI_LDOUBLE ? XN_DOUBLECLICK : XN_CHANGED, this, id, column));
    return true;
}

void XColumnList::SortByColumn(int column, bool ascending) {
    if (column < 0 || column >= mData.count || mData.kinds[size_t(column)] == XColumnSet::kButton) return;
    // Cleared first, because the selected index would name another row after the sort.
    SelectCell(-1, -1);
    const bool check = mData.kinds[size_t(column)] == XColumnSet::kCheck;
    auto text = [column](const XColumnListRow* row) {
        const XElement* cell = row->GetCell(column);
        return cell ? cell->GetText() : BLString("");
    };
    auto checked = [column](const XColumnListRow* row) {
        const auto* box = dynamic_cast<const XCheckBox*>(row->GetCell(column));
        return box && box->IsChecked();
    };
    // Neighbours swap only when strictly out of order: the stable sort ends the same.
    std::stable_sort(mRows.begin() + 1, mRows.end(), [&](const XColumnListRow* a, const XColumnListRow* b) {
        // Ascending puts unchecked rows before checked ones. Equal rows must compare false both
        // ways, as the sort requires, and so keep their order.
        if (check) return ascending ? (!checked(a) && checked(b)) : (checked(a) && !checked(b));
        const int order = text(a).Compare(text(b).GetText());
        return ascending ? order < 0 : order > 0;
    });
    // Only the order in mRows has changed so far; the child slots have to follow it.
    SyncSlots();
}
