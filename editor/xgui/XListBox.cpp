/*
 * Shows rows of text in a scrolling box and turns clicks into a selection that the listener hears
 * about. Rows lie in a vector in ascending id order, which lets an id be found by binary search,
 * and mCount follows the vector's size. Adding or removing a row runs Layout, which decides on the
 * bars and sets the client rectangle; drawing and click handling then combine that rectangle with
 * the scroll position. In single mode the selection is mSelected; in multi mode it is the id list
 * mMulti, read with a cursor through GetFirstSelected and GetNextSelected.
 */
#include "editor/xgui/XListBox.h"

#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XPaint.h"

#include <algorithm>
#include <cmath>

namespace {

// Null without a desktop; the callers then count sizes as 0 and draw no text.
XFont* ListFont(int index) {
    return g_pXDesktop ? g_pXDesktop->GetFont(index) : nullptr;
}

bool KeyHeld(int left, int right) {
    const XInputSource& input = GetXInput();
    return input.IsKeyDown(left) || input.IsKeyDown(right);
}

} // namespace

XListBox::XListBox(const XRect& rect, int style) : XElement(rect, ""), mStyle(style) {
    mDecorated = true;
    mColour = 0xFFB0C0D0u;
    mTextColour = 0xFF000000u;
    // Has to exist before ApplyAllowed and Layout, which both use it unchecked.
    mRange = std::make_unique<XScrollRange>(false, false);
    ApplyAllowed(style);
    Layout();
}

XListBox::~XListBox() = default;

// Style 0 allows both bars, and kNoBars overrides the other bits.
void XListBox::ApplyAllowed(int style) {
    bool horizontal = (style & kHorizontalBar) != 0 || style == 0;
    bool vertical = (style & kVerticalBar) != 0 || style == 0;
    if (style & kNoBars) horizontal = vertical = false;
    mRange->SetAllowed(horizontal, vertical);
}

// The extra pixel is the gap between rows; it also keeps the pitch at 1 when there is no font, so
// dividing by it still works.
float XListBox::GetRowPitch() const {
    XFont* font = ListFont(0);
    return (font ? font->GetLineHeight() : 0.0f) + 1.0f;
}

// Fails unless the whole row is in view. With pitch 15 and scroll position 20, row 2 starts 10
// below the client top and has its centre at 17.5; row 1 starts 5 above the top and gives false.
bool XListBox::GetRowCenter(int index, float& x, float& y) const {
    if (index < 0 || index >= mCount) return false;
    const float pitch = GetRowPitch();
    const float top = mClientRect.y + float(index) * pitch - float(mRange->GetVerticalPosition());
    if (top < mClientRect.y || top + pitch > mClientRect.y + mClientRect.height) return false;
    x = mClientRect.x + 0.5f * mClientRect.width;
    y = top + 0.5f * pitch;
    return true;
}

// Widths are kept for both fonts, so Layout need not measure every text again.
void XListBox::Measure(Item& item) {
    for (int f = 0; f < 2; ++f) {
        XFont* font = ListFont(f);
        item.width[f] = font ? font->GetTextWidth(item.text) : 0.0f;
    }
}

// A new row can only raise the maximum, so AddItem updates it directly. Removing or rewriting a
// row may lower it, which sets the stale flag and brings a full scan here.
float XListBox::Widest(int font) {
    if (mWidestStale) {
        mWidest[0] = mWidest[1] = 0.0f;
        for (const Item& item : mItems)
            for (int f = 0; f < 2; ++f) mWidest[f] = std::max(mWidest[f], item.width[f]);
        mWidestStale = false;
    }
    return mWidest[font];
}

// Needs ascending ids: AddItem appends growing ones, RemoveItem keeps the order and Sort deals
// them out again. The pointer is good until rows are added or erased.
XListBox::Item* XListBox::Find(int id) {
    auto it = std::lower_bound(mItems.begin(), mItems.end(), id,
                               [](const Item& item, int key) { return item.id < key; });
    return it != mItems.end() && it->id == id ? &*it : nullptr;
}

const XListBox::Item* XListBox::Find(int id) const {
    return const_cast<XListBox*>(this)->Find(id);
}

bool XListBox::InMulti(int id) const {
    return std::find(mMulti.begin(), mMulti.end(), id) != mMulti.end();
}

// With {3, 5, 7} and 5 just handed out the cursor is 2; removing 5 sets it to 1, where 7 now
// stands.
void XListBox::RemoveFromMulti(int id) {
    auto it = std::find(mMulti.begin(), mMulti.end(), id);
    if (it == mMulti.end()) return;
    // A walk with GetNextSelected that removes what it was given goes on with the next.
    if (it - mMulti.begin() < mCursor) --mCursor;
    mMulti.erase(it);
}

void XListBox::Layout() {
    XRect client = mRect;
    client.x += 4.0f, client.width -= 8.0f;
    client.y += 2.0f, client.height -= 6.0f;
    const float content = GetRowPitch() * float(mCount);
    // Keeps 14 of the height back whether or not a horizontal bar appears. With height 100,
    // content of 90 already exceeds 86 and gets a scroll range of 4; content of 120 gets 34.
    if (content > client.height - 14.0f) {
        mRange->SetVerticalBarMargins(2.0f, 0.0f, 2.0f);
        mRange->EnsureVertical(int(content - client.height + 14.0f));
    } else {
        mRange->DropVertical();
    }
    // The vertical bar is settled first because it takes 14 from the width that the horizontal
    // test below works with.
    const float reserve = mRange->HasVertical() ? 14.0f : 0.0f;
    // Outside plain style any row may be drawn selected in the second font, so that font's widths
    // decide.
    const float widest = Widest((mStyle & kPlain) ? 0 : 1);
    if (widest > client.width - reserve) {
        mRange->SetHorizontalBarMargins(-2.0f, 2.0f, 4.0f);
        mRange->EnsureHorizontal(int(widest - client.width + reserve));
    } else {
        mRange->DropHorizontal();
    }
    mRange->Layout(client);
    mClientRect = client;
}

void XListBox::Draw() {
    const uint32_t c = mColour;
    if (g_pXSkin) {
        g_pXSkin->FillGradient(mRect, BrightenColor(c, 32), ShadeColor(c, 32), 2);
        g_pXSkin->DrawBevel(mRect, BrightenColor(c, 96), ShadeColor(c, 96), 2);
    }
    if (g_pXGraphics) g_pXGraphics->PushClip(mClientRect);
    const float pitch = GetRowPitch();
    XFont* first = ListFont(0);
    XFont* second = ListFont(1);
    const float lineHeight = first ? first->GetLineHeight() : 0.0f;
    const int vertical = mRange->GetVerticalPosition();
    const int horizontal = mRange->GetHorizontalPosition();
    const int wholePitch = std::max(int(pitch), 1);
    // Without a vertical bar the last top line is kept.
    if (mRange->HasVertical()) mTopLine = vertical / wholePitch;
    const XRect& content = mClientRect;
    const bool plain = (mStyle & kPlain) != 0;
    // Rows above the view are not visited: only those that can show are drawn.
    const int start = std::max(0, int((float(vertical) - lineHeight) / pitch) - 1);
    // The start is on the early side. At scroll position 200 with line height 14 and pitch 15 it
    // is 11; rows 11 and 12 are skipped as still above the view, and row 13 at -5 is the first one
    // drawn.
    for (int i = start; i < int(mItems.size()); ++i) {
        const Item& item = mItems[size_t(i)];
        const float y = pitch * float(i) - float(vertical);
        // Rows only go further down from here, so the first one below the view ends the loop.
        if (y >= content.height) break;
        if (y <= -lineHeight) continue;
        if (first) first->SetColor(item.highlight ? kHighlightColour : mTextColour);
        if (second) second->SetColor(item.highlight ? kHighlightColour : kSelectedTextColour);
        const float textX = content.x - float(horizontal), textY = content.y + y;
        // A row with the text "--" is drawn as a separator line; it keeps its id and its full row
        // height.
        if (item.text.Compare("--") == 0) {
            const float lineY = content.y + y + lineHeight * 0.5f;
            if (g_pXSkin)
                g_pXSkin->DrawLine(content.x - 1.0f - float(horizontal), lineY,
                                   content.x + content.width + 1.0f, lineY, mSelectionColour,
                                   mSelectionColour);
        } else if (!plain && (item.id == mSelected || InMulti(item.id))) {
            XRect band{content.x - 1.0f, content.y + y, content.width + 1.0f, lineHeight};
            // The band is one pixel shorter than the pitch. When the id before is selected too,
            // the band grows up by that pixel, so neighbouring selected rows form one block.
            if (InMulti(item.id - 1)) band.y -= 1.0f, band.height += 1.0f;
            if (g_pXSkin) g_pXSkin->FillRect(band, mSelectionColour);
            if (second) second->DrawText(textX, textY, item.text);
        } else if (first) {
            first->DrawText(textX, textY, item.text);
        }
    }
    if (g_pXGraphics) g_pXGraphics->PopClip();
    mRange->Draw();
}

// The scroll bars get the event first. A press beside or below the rows is used up without
// changing the selection.
bool XListBox::OnInput(const XEvent* event) {
    if (!event) return false;
    if (mRange->WantsInput(event)) return mRange->OnInput(event);
    if (event->mType != XI_LDOWN && event->mType != XI_LDOUBLE) return false;
    const float x = event->mA.f, y = event->mB.f;
    if (!mClientRect.Contains(x, y)) return true;
    // With the client top at 100, a press at 147, scroll position 20 and pitch 15, this is 67 / 15
    // = 4.47, so row 4.
    const float row = (y - mClientRect.y + float(mRange->GetVerticalPosition())) / GetRowPitch();
    // The negated test also turns away NaN, which must not reach the index conversion below.
    if (!(row >= 0.0f) || row >= float(mCount)) return true;
    const int id = mItems[size_t(row)].id;
    if (event->mType == XI_LDOUBLE) {
        // Counts as a double click only on the row that was already selected; on another row it
        // selects and reports a change.
        const bool again = mSelected == id;
        mSelected = id;
        Notify(XEvent::Ints(again ? XN_DOUBLECLICK : XN_CHANGED, this, id, 0));
        return true;
    }
    if (!IsMultiSelection()) {
        mSelected = id;
        Notify(XEvent::Ints(XN_CHANGED, this, id, 0));
        return true;
    }
    if (KeyHeld(64, 65)) {
        // Extends the selection between its first and last entries and the pressed row. From {3,
        // 5}, a press on 8 gives 3 to 8, on 1 gives 1 to 5, and on 4 gives 3 to 4. With nothing
        // selected the range starts at id 0. Ids without a row are left out because the loop walks
        // the items.
        const int first = mMulti.empty() ? 0 : mMulti.front();
        const int last = mMulti.empty() ? 0 : mMulti.back();
        const int from = id < first ? id : first;
        const int to = id < first ? last : id;
        mMulti.clear();
        for (const Item& item : mItems)
            if (item.id >= from && item.id <= to) mMulti.push_back(item.id);
    } else if (KeyHeld(66, 67)) {
        if (InMulti(id))
            RemoveFromMulti(id);
        else
            mMulti.push_back(id);
    } else {
        mMulti.assign(1, id);
    }
    // The list may have become shorter, and the cursor must not point past its end.
    mCursor = std::min(mCursor, int(mMulti.size()));
    // A multi selection has no single id to report, so the event carries -1 and the listener reads
    // the rows through GetFirstSelected and GetNextSelected.
    mSelected = -1;
    Notify(XEvent::Ints(XN_CHANGED, this, -1, 0));
    return true;
}

// Id -1 clears the list whatever the mode. Otherwise mode 0 replaces it, 1 adds without duplicates
// and 2 removes; other modes do nothing. The id is not checked against the rows.
void XListBox::SetMultiSelection(int id, int mode) {
    if (!IsMultiSelection()) return;
    if (id == -1) {
        mMulti.clear();
        mCursor = 0;
        return;
    }
    switch (mode) {
        case 0:
            mMulti.assign(1, id);
            mCursor = 0;
            break;
        case 1:
            if (!InMulti(id)) mMulti.push_back(id);
            break;
        case 2:
            RemoveFromMulti(id);
            mSelected = mMulti.empty() ? -1 : mMulti.front();
            break;
        default: break;
    }
}

// The id comes from a counter that only grows until Clear, so appending keeps the vector sorted
// for Find.
int XListBox::AddItem(const BLString& text, int data, bool highlight) {
    Item item;
    item.text = text;
    item.data = data;
    item.id = mNextId;
    item.highlight = highlight;
    Measure(item);
    if (!mWidestStale)
        for (int f = 0; f < 2; ++f) mWidest[f] = std::max(mWidest[f], item.width[f]);
    mItems.push_back(std::move(item));
    ++mCount;
    Layout();
    return mNextId++;
}

void XListBox::RemoveItem(int id) {
    Item* item = Find(id);
    if (!item) return;
    // Turns the pointer from Find into an index; after the erase that pointer must not be used.
    mItems.erase(mItems.begin() + (item - mItems.data()));
    mWidestStale = true;
    --mCount;
    // Removing any row drops the single selection, even when another row was selected.
    mSelected = -1;
    Layout();
    RemoveFromMulti(id);
}

void XListBox::SetItemData(int id, int data) {
    if (Item* item = Find(id)) item->data = data;
}

void XListBox::SetItemText(int id, const BLString& text) {
    Item* item = Find(id);
    if (!item) return;
    item->text = text;
    Measure(*item);
    mWidestStale = true;
}

void XListBox::SetItemTextAt(int index, const BLString& text) {
    if (index >= 0 && index < mCount) SetItemText(mItems[size_t(index)].id, text);
}

// Returns 0 for an unknown id, which looks the same as a stored 0.
int XListBox::GetItemData(int id) const {
    const Item* item = Find(id);
    return item ? item->data : 0;
}

int XListBox::GetItemDataAt(int index) const {
    return index >= 0 && index < mCount ? mItems[size_t(index)].data : 0;
}

int XListBox::GetIdAt(int index) const {
    return index >= 0 && index < mCount ? mItems[size_t(index)].id : -1;
}

// The pointer belongs to the row's own string, so it is good only until that row is changed or
// removed.
const char* XListBox::GetItemText(int id) const {
    const Item* item = Find(id);
    return item ? item->text.GetText() : nullptr;
}

const char* XListBox::GetItemTextAt(int index) const {
    return index >= 0 && index < mCount ? mItems[size_t(index)].text.GetText() : nullptr;
}

void XListBox::SetStyle(int style) {
    if (style == mStyle) return;
    ApplyAllowed(style);
    // Stored before the layout, which measures a plain list in the other font.
    mStyle = style;
    Layout();
}

// Ids start again at 0, so an id kept from before may name a different row afterwards. The widest
// values of 0 are exact for an empty list, hence not stale.
void XListBox::Clear() {
    mItems.clear();
    mNextId = 0;
    mCount = 0;
    mSelected = -1;
    mTopLine = 0;
    mMulti.clear();
    mCursor = 0;
    mWidest[0] = mWidest[1] = 0.0f;
    mWidestStale = false;
    mRange->DropHorizontal();
    mRange->DropVertical();
}

// Rounds down, so a partly visible last row is not counted.
int XListBox::GetVisibleLines() const {
    return int(mClientRect.height / GetRowPitch());
}

// Gives the row count, not -1, when nothing is selected; passing that to SelectAt clears the
// selection.
int XListBox::GetSelectedIndex() const {
    for (int i = 0; i < mCount; ++i)
        if (mItems[size_t(i)].id == mSelected) return i;
    return mCount;
}

int XListBox::FindItem(const BLString& text) const {
    for (const Item& item : mItems)
        if (item.text.Compare(text.GetText()) == 0) return item.id;
    return -1;
}

// An unknown id leaves mSelected at -1, but in multi mode it is still handed on as given.
void XListBox::Select(int id, int mode) {
    mSelected = Find(id) ? id : -1;
    SetMultiSelection(id, mode);
}

bool XListBox::SelectAt(int index, int mode) {
    if (index < 0 || index >= mCount) {
        mSelected = -1;
        SetMultiSelection(-1, mode);
        return false;
    }
    mSelected = mItems[size_t(index)].id;
    SetMultiSelection(mSelected, mode);
    return true;
}

bool XListBox::SelectByData(int data, int mode) {
    for (int i = 0; i < mCount; ++i)
        if (mItems[size_t(i)].data == data) return SelectAt(i, mode);
    // Index -1 is out of range on purpose: SelectAt then clears both kinds of selection and
    // returns false.
    return SelectAt(-1, mode);
}

void XListBox::Sort(bool ascending) {
    // Repeated neighbour swaps of strictly ordered texts leave equal texts in their
    // order: a stable sort gives the same rows.
    std::vector<int> ids;
    ids.reserve(mItems.size());
    for (const Item& item : mItems) ids.push_back(item.id);
    std::stable_sort(mItems.begin(), mItems.end(), [ascending](const Item& a, const Item& b) {
        const int order = a.text.Compare(b.text.GetText());
        return ascending ? order < 0 : order > 0;
    });
    // Ids stay with the positions and not with the texts: rows 0 "b", 1 "a", 4 "c" become 0 "a", 1
    // "b", 4 "c". Find needs this order. The selection is held by id, so it stays at its position,
    // which may now show another text.
    for (size_t i = 0; i < mItems.size(); ++i) mItems[i].id = ids[i];
}

// Begins a walk: the first entry is returned here, so the cursor is set to 1 for GetNextSelected.
int XListBox::GetFirstSelected() {
    if (!IsMultiSelection() || mMulti.empty()) return mSelected;
    mCursor = 1;
    return mMulti.front();
}

int XListBox::GetNextSelected() {
    // In single mode GetFirstSelected has already given the one id, so a loop over both calls ends
    // after it.
    if (!IsMultiSelection()) return -1;
    if (mCursor < 0) mCursor = 0;
    if (mCursor >= int(mMulti.size())) return -1;
    return mMulti[size_t(mCursor++)];
}

int XListBox::GetSelectionCount() const {
    if (IsMultiSelection()) return int(mMulti.size());
    return mSelected != -1 ? 1 : 0;
}
