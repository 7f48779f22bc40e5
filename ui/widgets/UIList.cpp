/*
 * Shows a long sequence of items through a fixed set of row widgets that are built once and then
 * refilled. While the XML is read, the buttons or slider become children and the row node is
 * remembered; SetDefaults then works out how many rows fit and builds them. After that the state
 * is mFirstShown and mSelected: input handlers and setters change these, some without checking the
 * range. Refresh brings both back into range, moves the slider to match and refills the rows whose
 * item or selection changed. Render calls Refresh first, so a change made between frames shows in
 * the next one.
 */
#include "ui/widgets/UIList.h"

#include "platform/os/text.h"
#include "re_dodeziz/xml.h"
#include "ui/core/UIEvent.h"
#include "ui/core/UIManager.h"
#include "ui/widgets/UIButton.h"
#include "ui/widgets/UISlider.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Ignores case, so "canSelect" and "canselect" name the same attribute.
bool ListIs(const char16_t* a, const char16_t* b) {
    return os::wcsicmp(a, b) == 0;
}

// Text that holds no number reads as 0, which the height check in ProcessSubElement then refuses.
float ListToFloat(const char16_t* value) {
    return float(std::atof(BLWString(value ? value : u"").ToNarrow().GetText()));
}

} // namespace

void UIListElement::SetContent(UIList*, int item, int, bool selected) {
    mItemIndex = item;
    mSelected = selected;
}

UIList::~UIList() = default;

bool UIList::SetAttribute(UIParseContext& context, const char16_t* name, const char16_t* value) {
    // An empty context means the attribute stands on the list's own node; attributes of nested
    // nodes go straight to the container.
    if (context.IsEmpty()) {
        const char16_t* v = value ? value : u"";
        if (ListIs(name, u"canselect")) return mCanSelect = ParseBool(v), true;
        if (ListIs(name, u"fixedknobsize")) return mFixedKnobSize = ParseBool(v), true;
        if (ListIs(name, u"enforceselection")) return mEnforceSelection = ParseBool(v), true;
        if (ListIs(name, u"enforceSelectionInDisplay"))
            return mEnforceSelectionInDisplay = ParseBool(v), true;
        if (ListIs(name, u"contentTopEdge")) return mContentTopEdge = ListToFloat(v), true;
        if (ListIs(name, u"elementHeight")) return mElementHeight = ListToFloat(v), true;
        if (ListIs(name, u"numDisplayElements"))
            return mDisplayCount = std::atoi(BLWString(v).ToNarrow().GetText()), true;
    }
    return UIContainer::SetAttribute(context, name, value);
}

bool UIList::CreateChild(const char* className, const BLXmlElement* node, UIElement*& out) {
    out = nullptr;
    UIManager* manager = UIManager::GetInstance();
    UIBase* created = manager ? manager->CreateElement(className) : nullptr;
    UIElement* element = created ? created->AsElement() : nullptr;
    if (!element) {
        // Something was created but is no UIElement, so it cannot become a child and is given back
        // to the manager here.
        if (created) manager->DestroyElement(created);
        return false;
    }
    AppendChild(element);
    // Build runs with the element already attached, so a failure undoes both steps in reverse:
    // detach first, then destroy.
    if (!element->Build(node)) {
        DetachChild(element);
        manager->DestroyElement(element);
        return false;
    }
    out = element;
    return true;
}

bool UIList::ProcessSubElement(UIParseContext& context, const BLXmlElement* node) {
    if (!context.IsEmpty()) return UIContainer::ProcessSubElement(context, node);
    const char16_t* tag = node->Value();
    UIElement* created = nullptr;
    if (ListIs(tag, u"prev") || ListIs(tag, u"next")) {
        if (!CreateChild("UIButton", node, created)) return false;
        (ListIs(tag, u"prev") ? mPrev : mNext) = static_cast<UIButton*>(created);
        return true;
    }
    if (ListIs(tag, u"slider")) {
        if (!CreateChild("UISlider", node, created)) return false;
        mSlider = static_cast<UISlider*>(created);
        return true;
    }
    if (ListIs(tag, u"element")) {
        // A second "element" node is reported but accepted, and replaces the first.
        if (mElementNode) Report("!UIList::ProcessSubElement(): duplicate tag 'element'");
        mElementNode = node;
        // An elementHeight of 1 or more that is already set wins; the node's own height is read
        // only without one.
        if (mElementHeight < 1) {
            const char16_t* height = node->Attribute("height");
            if (!height) {
                Report("?UIList::ProcessSubElement(): missing attribute 'height' for tag 'element'");
                return false;
            }
            mElementHeight = ListToFloat(height);
            if (mElementHeight < 1) {
                Report("?UIList::ProcessSubElement(): invalid element height '%s'",
                       BLWString(height).ToNarrow().GetText());
                return false;
            }
        }
        return true;
    }
    return UIContainer::ProcessSubElement(context, node);
}

bool UIList::SetDefaults() {
    // Either enforcing mode needs a selection to work on, so it turns selecting on whatever
    // "canselect" said.
    if (mEnforceSelection || mEnforceSelectionInDisplay) mCanSelect = true;
    if (!mElementNode) {
        Report("?UIList::SetDefaults(): missing tag 'element'");
        return false;
    }
    // Scrolling needs a slider or both buttons; one button alone is not enough.
    if (!mSlider && (!mPrev || !mNext)) {
        Report(!mPrev ? "?UIList::SetDefaults(): missing tag 'prev'"
                      : "?UIList::SetDefaults(): missing tag 'next'");
        return false;
    }
    // A row count from the XML is kept; otherwise as many whole rows as fit are used. A height of
    // 200 with rows of 30 gives floor(6.67) = 6, and the 20 left over is split below into a top
    // edge of 10.
    if (mDisplayCount < 1) mDisplayCount = int(std::floor(mTransform.height / mElementHeight));
    if (mDisplayCount < 1) {
        Report("UIList::SetDefaults(): Not enough space for elements.");
        return false;
    }
    // Rows start out null and are entered one by one after a successful Build; Refresh and
    // RefreshItem skip null entries.
    mRows.assign(size_t(mDisplayCount), nullptr);
    if (mContentTopEdge < -1e11f)
        mContentTopEdge = (mTransform.height - mElementHeight * float(mDisplayCount)) * 0.5f;
    const BLXmlElement* node = mElementNode;
    // The node lives only as long as the screen's document.
    mElementNode = nullptr;
    UIManager* manager = UIManager::GetInstance();
    for (int i = 0; i < mDisplayCount; ++i) {
        UIBase* created = manager ? manager->CreateElement(GetElementClassName(0)) : nullptr;
        // The class name comes from the derived list, so the type is checked at run time before
        // the row is used as a UIListElement.
        auto* row = created ? dynamic_cast<UIListElement*>(created) : nullptr;
        if (!row || !AcceptElement(row)) {
            if (created) manager->DestroyElement(created);
            return false;
        }
        AppendChild(row);
        if (!row->Build(node)) {
            DetachChild(row);
            manager->DestroyElement(row);
            return false;
        }
        // Added after Build so that an offset the row already has is shifted, not lost. With a top
        // edge of 10 and a height of 30, row 2 moves down by 70.
        row->SetY(row->GetTransform().y,
                  row->GetTransform().offsetY + mContentTopEdge + float(i) * mElementHeight);
        mRows[size_t(i)] = row;
    }
    return UIContainer::SetDefaults();
}

int UIList::CountItems() {
    return std::max(GetItemCount(), 0);
}

// Works in a fixed order: the window is settled first, because the slider value, the selection
// limits and the row contents are all derived from mFirstShown.
void UIList::Refresh(int force) {
    const int n = CountItems();
    const int r = int(mRows.size());
    // Keeps the last page full: with 10 items and 4 rows the window starts at 6 at the latest.
    // With 3 items this gives -1, which the next line raises to 0.
    if (n < mFirstShown + r) mFirstShown = n - r;
    mFirstShown = std::max(mFirstShown, 0);
    float fraction = 1.0f, value = 0.0f, tolerance = 0.0001f;
    if (r < n) {
        const int d = n - r;
        fraction = float(r) / float(n);
        value = float(mFirstShown) / float(d);
        // Half of one scroll step. With 10 items, 4 rows and mFirstShown 3 the exact value is 0.5
        // and the tolerance 0.083, so a knob dragged to 0.55 stays there instead of snapping to
        // the row.
        tolerance = 0.5f / float(d);
    }
    if (mSlider) {
        if (mDisplayCount < n)
            mSlider->Show();
        else
            mSlider->Hide();
        if (!mFixedKnobSize) mSlider->SetKnobSize(fraction);
        if (std::fabs(mSlider->GetValue() - value) > tolerance) {
            // SetValue raises the slider's change event; while the flag is set OnEvent does not
            // turn it back into a scroll position.
            mUpdatingSlider = true;
            mSlider->SetValue(value, true);
            mUpdatingSlider = false;
        }
    }
    if (mCanSelect && n > 0) {
        const int low = mEnforceSelectionInDisplay ? mFirstShown : 0;
        const int high = mEnforceSelectionInDisplay ? std::min(mFirstShown + r, n) - 1 : n - 1;
        // Enforcing pulls the selection to the nearest allowed item, so -1 becomes the lowest one;
        // otherwise a selection outside the limits is dropped.
        if (mEnforceSelection)
            mSelected = std::clamp(mSelected, low, high);
        else if (mSelected < low || mSelected > high)
            mSelected = -1;
    } else {
        mSelected = -1;
    }
    for (int i = 0; i < r; ++i) {
        UIListElement* row = mRows[size_t(i)];
        if (!row) continue;
        const int item = mFirstShown + i;
        if (item < n) {
            const bool selected = item == mSelected;
            // Rows are refilled only when their stored index or flag differs, so an override of
            // SetContent has to let the base store both. An item whose data changed in place needs
            // RefreshItem or a force of 1.
            if (row->GetItemIndex() != item || row->IsSelected() != selected || force == 1)
                row->SetContent(this, item, i, selected);
            row->Show();
        } else {
            row->Hide();
        }
    }
}

void UIList::SetFirstShown(int index) {
    mFirstShown = index;
    Refresh(0);
}

void UIList::Scroll(int delta) {
    mFirstShown += delta;
    Refresh(0);
}

// Stores the index unchecked; the next Refresh corrects it. When the selection must stay in view
// the window moves just far enough: with 4 rows from 3, selecting 8 makes 5 the first row.
int UIList::SetSelected(int index) {
    if (!mCanSelect) return 0;
    mSelected = index;
    if (mEnforceSelectionInDisplay) {
        const int rows = int(mRows.size());
        if (index < mFirstShown)
            mFirstShown = index;
        else if (index >= mFirstShown + rows)
            mFirstShown = index - rows + 1;
    }
    return index;
}

void UIList::ClearSelection() {
    // Under enforcement a -1 would be turned into an item again by the next Refresh, so the
    // selection is left alone.
    if (!mEnforceSelection) mSelected = -1;
}

void UIList::RefreshItem(int item) {
    const int row = item - mFirstShown;
    // The item may be scrolled out of view, or the count may have shrunk since the last Refresh;
    // in both cases there is no row to fill.
    if (row < 0 || row >= int(mRows.size()) || !mRows[size_t(row)] || item >= CountItems()) return;
    mRows[size_t(row)]->SetContent(this, item, row, item == mSelected);
}

int UIList::Render(const UITransform& parent, int drawOrder) {
    Refresh(0);
    return UIContainer::Render(parent, drawOrder);
}

bool UIList::OnEvent(UIEvent* event) {
    UIElement* sender = event->GetSender();
    if (event->GetType() == 0 && sender && (sender == mPrev || sender == mNext)) {
        // May step past either end; Refresh brings it back before the rows are drawn.
        mFirstShown += sender == mPrev ? -1 : 1;
        return true;
    }
    if (event->GetType() == UISlider::kEventValueChanged && sender && sender == mSlider && !mUpdatingSlider) {
        // Clamped before the conversion: a slider value that is no number shows the top.
        const float at = std::floor(mSlider->GetValue() * float(CountItems() - int(mRows.size())) + 0.5f);
        // The value is rounded to the nearest first row: 0.5 with 10 items and 4 rows gives
        // floor(3.5) = 3. With fewer items than rows the product is not positive and the list
        // starts at 0.
        mFirstShown = at > 0.0f ? (at < float(CountItems()) ? int(at) : CountItems()) : 0;
    }
    return UIContainer::OnEvent(event);
}
