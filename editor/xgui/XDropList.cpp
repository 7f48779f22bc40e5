/*
 * Draws a one-line field that shows the chosen item and, while open, a scrolling list of all the
 * items beneath it. The field owns the items and the popup, and the popup reads them through its
 * owner at each draw, so it keeps no copy. A press on a line travels from the popup's OnInput as
 * XN_ACTIVATED to the field's OnEvent, which selects, closes the popup and then tells its own
 * listener with XN_CHANGED. Items are known by id, while lines on screen are positions that IdAt
 * turns into ids.
 */
#include "editor/xgui/XDropList.h"

#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XPaint.h"
#include "editor/xgui/XScrollBar.h"

#include <iterator>

namespace {

// Null while there is no desktop, so each user checks it. Font 0 draws the field and plain lines,
// font 1 the lit line.
XFont* DropListFont(int index) {
    return g_pXDesktop ? g_pXDesktop->GetFont(index) : nullptr;
}

float DropListLineHeight() {
    XFont* font = DropListFont(0);
    return font ? font->GetLineHeight() : 0.0f;
}

} // namespace

// ---- XDropListPopup ----

XDropListPopup::XDropListPopup(XDropList* owner, const XRect& rect) : XElement(rect, ""), mOwner(owner) {
    mColour = XDropList::kColour;
    mScrollBar = new XScrollBar();
    mScrollBar->SetVertical(true);
    mScrollBar->SetMinimum(0);
    mScrollBar->SetMaximum(0);
    Layout();
}

XDropListPopup::~XDropListPopup() {
    delete mScrollBar;
}

// The right side gives up 14 units for the bar besides the 4-unit margins. A popup at x 0 and 100
// wide has its text from 4 to 82 and its bar from 84 to 98.
void XDropListPopup::Layout() {
    mClientRect = XRect{mRect.x + 4.0f, mRect.y + 4.0f, mRect.width - 8.0f - 14.0f, mRect.height - 8.0f};
    if (!mScrollBar) return;
    mScrollBar->SetRect(
        XRect{mClientRect.x + mClientRect.width + 2.0f, mClientRect.y + 1.0f, 14.0f, mClientRect.height});
    mScrollBar->SetPageStep(int(mClientRect.height));
}

void XDropListPopup::Draw() {
    const uint32_t c = mColour;
    if (g_pXSkin) {
        g_pXSkin->FillGradient(mRect, BrightenColor(c, 32), ShadeColor(c, 32), 2);
        g_pXSkin->DrawBevel(mRect, ShadeColor(c, 64), BrightenColor(c, 64), 2);
    }
    const float pitch = DropListLineHeight() + 1.0f;
    const int count = mOwner->GetCount();
    mScrollBar->SetMinimum(0);
    mScrollBar->SetMaximum(0);
    // The range is worked out afresh at each draw, since the owner's items may have changed. With
    // a pitch of 16, ten items and a client height of 80, the maximum is 160 - 80 = 80; a list
    // that fits keeps 0. The position is then pulled back if the list has shrunk.
    if (pitch * float(count) > mClientRect.height)
        mScrollBar->SetMaximum(int(pitch * float(count) - mClientRect.height));
    if (mScrollBar->GetPosition() > mScrollBar->GetMaximum())
        mScrollBar->SetPosition(mScrollBar->GetMaximum());
    mScrollBar->Draw();
    XFont* first = DropListFont(0);
    XFont* second = DropListFont(1);
    if (first) first->SetColor(kLineText);
    const float lh = pitch - 1.0f;
    const int offset = mScrollBar->GetPosition();
    for (int i = 0; i < count; ++i) {
        const float d = pitch * float(i) - float(offset);
        if (d <= -lh || d >= mClientRect.height) continue;
        const int id = mOwner->IdAt(i);
        // The selected item is lit only until the mouse has been over a line; from then on the
        // hovered line alone is.
        const bool lit = i == mHover || (mHover == -1 && id == mOwner->GetSelected());
        const BLString text(mOwner->GetItemText(id));
        if (lit) {
            const XRect line{mClientRect.x, mClientRect.y + d, mClientRect.width, pitch};
            if (g_pXSkin)
                g_pXSkin->FillGradient(line, BrightenColor(kHighlight, 32), ShadeColor(kHighlight, 32), 2);
            if (second) {
                second->SetColor(kHighlightedText);
                second->DrawText(mClientRect.x, mClientRect.y + d, text);
            }
        } else if (first) {
            first->DrawText(mClientRect.x, mClientRect.y + d, text);
        }
    }
}

int XDropListPopup::LineAt(float y) const {
    const float pitch = DropListLineHeight() + 1.0f;
    return int((y - mClientRect.y + float(mScrollBar->GetPosition())) / pitch);
}

bool XDropListPopup::OnInput(const XEvent* event) {
    if (!event) return false;
    const float x = event->mA.f, y = event->mB.f;
    if (mScrollBar->GetRect().Contains(x, y) || event->mType == XI_WHEEL) return mScrollBar->OnInput(event);
    // A left press outside the list closes it and counts as handled; other events out there are
    // left alone.
    if (!mClientRect.Contains(x, y)) {
        if (event->mType != XI_LDOWN) return false;
        mOwner->ClosePopup();
        return true;
    }
    const int line = LineAt(y);
    switch (event->mType) {
        case XI_LDOWN:
            if (line < mOwner->GetCount()) Notify(XEvent::Ints(XN_ACTIVATED, this, mOwner->IdAt(line), 0));
            return true;
        case XI_MOVE: mHover = line; return true;
        default: return false;
    }
}

// ---- XDropList ----

XDropList::XDropList(const XRect& rect, const BLString& caption) : XElement(rect, caption) {
    mColour = kColour;
    // The popup must exist before the first AddItem, which resizes it. Being its listener is what
    // brings a chosen line to OnEvent.
    mPopup = new XDropListPopup(
        this, XRect{rect.x, rect.y + rect.height, rect.width, (DropListLineHeight() + 1.0f) * 5.0f});
    mPopup->SetListener(this);
    // "a|b|c": three items; "a||b" an empty middle one; a trailing "|" adds nothing.
    const char* text = caption.GetText();
    const int length = caption.GetLength();
    int start = 0;
    while (start < length) {
        int end = start;
        while (end < length && text[end] != '|') ++end;
        AddItem(caption.Mid(start, end - start), 0);
        start = end + 1;
    }
}

// Closing first takes the popup off the desktop, which would otherwise be left with a deleted
// child.
XDropList::~XDropList() {
    ClosePopup();
    delete mPopup;
}

const XDropList::Item* XDropList::Find(int id) const {
    auto it = mItems.find(id);
    return it == mItems.end() ? nullptr : &it->second;
}

int XDropList::IdAt(int position) const {
    if (position < 0 || position >= int(mItems.size())) return -1;
    return std::next(mItems.begin(), position)->first;
}

// Ids only count up and are not used again, even after RemoveItem or Clear. The popup grows with
// the first mMaxVisible items: three at a pitch of 16 give 48 + 8 = 56, the 8 being Layout's
// margins, so nothing scrolls. Further items leave the height alone and extend the scroll range.
// The width only ever grows.
int XDropList::AddItem(const BLString& text, uint32_t value) {
    ++mCount;
    const int id = mNextId++;
    mItems[id] = Item{text, value};
    XRect r = mPopup->GetRect();
    const float pitch = DropListLineHeight() + 1.0f;
    if (mCount <= mMaxVisible) r.height = pitch * float(mCount) + 8.0f;
    if (XFont* second = DropListFont(1)) {
        const float w = second->GetTextWidth(text) + 25.0f;
        if (w > r.width) r.width = w;
    }
    mPopup->SetRect(r);
    return id;
}

bool XDropList::RemoveItem(int id) {
    if (!mItems.erase(id)) return false;
    --mCount;
    if (mSelected == id) mSelected = -1;
    return true;
}

void XDropList::SetItemData(int id, uint32_t value) {
    auto it = mItems.find(id);
    if (it != mItems.end()) it->second.value = value;
}

void XDropList::SetItemText(int id, const BLString& text) {
    auto it = mItems.find(id);
    if (it != mItems.end()) it->second.text = text;
}

void XDropList::SetItemTextAt(int position, const BLString& text) {
    SetItemText(IdAt(position), text);
}

uint32_t XDropList::GetItemData(int id) const {
    const Item* item = Find(id);
    return item ? item->value : 0;
}

uint32_t XDropList::GetItemDataAt(int position) const {
    return GetItemData(IdAt(position));
}

const char* XDropList::GetItemText(int id) const {
    const Item* item = Find(id);
    return item ? item->text.GetText() : nullptr;
}

const char* XDropList::GetItemTextAt(int position) const {
    return GetItemText(IdAt(position));
}

void XDropList::Clear() {
    mItems.clear();
    mCount = 0;
    mSelected = -1;
}

int XDropList::FindItem(const BLString& text) const {
    for (const auto& [id, item] : mItems)
        if (item.text.Compare(text.GetText()) == 0) return id;
    return -1;
}

// An unknown id clears the selection. No XN_CHANGED is sent from here; only a choice made in the
// popup sends it.
bool XDropList::Select(int id) {
    mSelected = Find(id) ? id : -1;
    return mSelected != -1;
}

bool XDropList::SelectAt(int position) {
    mSelected = IdAt(position);
    return mSelected != -1;
}

// A bubble sort that swaps the contents and leaves the ids in place, so an id held by a caller may
// name another item afterwards. The selection follows its item: with 0 "b" selected and 1 "a",
// ascending order gives 0 "a", 1 "b" and selection 1. Equal texts are never swapped, without which
// the loop would not end.
void XDropList::Sort(bool ascending) {
    const bool wasOpen = mOpen;
    ClosePopup();
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (auto it = mItems.begin(); it != mItems.end(); ++it) {
            auto next = std::next(it);
            if (next == mItems.end()) break;
            const int order = it->second.text.Compare(next->second.text.GetText());
            if (ascending ? order <= 0 : order >= 0) continue;
            std::swap(it->second, next->second);
            if (mSelected == it->first)
                mSelected = next->first;
            else if (mSelected == next->first)
                mSelected = it->first;
            swapped = true;
        }
    }
    if (wasOpen) OpenPopup();
}

void XDropList::Draw() {
    const uint32_t c = mColour;
    const float x = mRect.x, y = mRect.y, w = mRect.width, h = mRect.height;
    if (g_pXSkin) {
        g_pXSkin->FillGradient(mRect, BrightenColor(c, 32), ShadeColor(c, 32), 2);
        g_pXSkin->DrawBevel(mRect, BrightenColor(c, 64), ShadeColor(c, 128), 2);
    }
    // The clip stops long text from running under the 18-unit strip of the arrow button.
    if (g_pXGraphics) g_pXGraphics->PushClip(XRect{x, y, w - 18.0f, h});
    if (const Item* item = Find(mSelected)) {
        if (XFont* first = DropListFont(0)) {
            first->SetColor(kFieldText);
            first->DrawText(x + 5.0f, y + h * 0.5f - first->GetLineHeight() * 0.5f, item->text);
        }
    }
    if (g_pXGraphics) g_pXGraphics->PopClip();
    const XRect button{x + w - 18.0f, y + 2.0f, 16.0f, h - 4.0f};
    if (g_pXSkin) {
        g_pXSkin->DrawBevel(button, BrightenColor(c, 64), ShadeColor(c, 128), 2);
        g_pXSkin->DrawArrowDown(button.x + 16.0f * 0.5f - 2.0f, button.y + button.height * 0.5f - 2.0f,
                                0xFF000000u);
    }
    if (mOpen) mPopup->Draw();
}

bool XDropList::OnInput(const XEvent* event) {
    if (!event || event->mType != XI_LDOWN) return false;
    if (mOpen)
        ClosePopup();
    else if (mCount > 0)
        OpenPopup();
    return true;
}

bool XDropList::OnEvent(const XEvent* event) {
    if (!event || event->mType != XN_ACTIVATED || event->mSender != mPopup) return false;
    Select(event->mA.i);
    ClosePopup();
    // The listener is called last, with the selection set and the popup closed. Choosing the item
    // already selected notifies it too.
    if (mListener) {
        const XEvent changed = XEvent::Ints(XN_CHANGED, this, mSelected, 0);
        mListener->OnEvent(&changed);
    }
    return true;
}

// The popup is placed under the field anew each time, as the field may have moved; its size is
// kept. An empty list does not open.
void XDropList::OpenPopup() {
    if (mOpen || mCount == 0) return;
    const XRect r = mPopup->GetRect();
    mPopup->SetRect(XRect{mRect.x, mRect.y + mRect.height, r.width, r.height});
    if (g_pXDesktop) g_pXDesktop->AddChild(mPopup);
    mOpen = true;
}

void XDropList::ClosePopup() {
    if (!mOpen) return;
    // The desktop must not keep its focus or hover on a list that is no longer shown.
    if (g_pXDesktop) {
        g_pXDesktop->RemoveChild(mPopup);
        g_pXDesktop->Forget(mPopup);
    }
    mOpen = false;
}
