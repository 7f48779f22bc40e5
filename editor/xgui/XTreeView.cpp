/*
 * Shows a scrollable tree of text nodes and reports which one the user picks. The view owns its
 * roots and two scroll bars, and each node owns its children, so deleting a node deletes its
 * subtree. Draw walks the expanded nodes, measures the content as it paints, then sets the scroll
 * ranges from that and leaves each node's x for hit testing. OnInput turns a point back into a
 * node by counting rows in the same order, so the row height and the walk must agree in both.
 */
#include "editor/xgui/XTreeView.h"

#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XPaint.h"
#include "editor/xgui/XScrollBar.h"

#include <algorithm>

namespace {

XFont* TreeFont(int index) {
    return g_pXDesktop ? g_pXDesktop->GetFont(index) : nullptr;
}

} // namespace

// ---- XTreeNode ----

XTreeNode::~XTreeNode() {
    for (XTreeNode* child : mChildren) delete child;
}

int XTreeNode::Compare(const XTreeNode& first, const XTreeNode& second) {
    const int order = first.mText.Compare(second.mText.GetText());
    return order > 0 ? 1 : order < 0 ? -1 : 0;
}

bool XTreeNode::IsLessThan(const XTreeNode& other) const {
    return Compare(*this, other) < 0;
}

bool XTreeNode::IsGreaterThan(const XTreeNode& other) const {
    return Compare(*this, other) > 0;
}

// Inserted before the first child with a greater text, which keeps the children sorted and puts
// equal texts in the order they were added. Roots, by contrast, stay in the order of AddRoot.
XTreeNode* XTreeNode::AddChild(const BLString& text, int32_t value) {
    auto* node = new XTreeNode(text, value);
    auto at = std::find_if(mChildren.begin(), mChildren.end(),
                           [&](const XTreeNode* child) { return child->IsGreaterThan(*node); });
    mChildren.insert(at, node);
    return node;
}

XTreeNode* XTreeNode::DetachChildByText(const BLString& text) {
    XTreeNode* found = FindByText(text);
    if (!found) return nullptr;
    auto it = std::find(mChildren.begin(), mChildren.end(), found);
    if (it != mChildren.end()) mChildren.erase(it);
    return found;
}

// Searches the direct children, then each subtree, and hands ownership of the detached node to the
// caller. It never matches this node itself, which is why RemoveNode looks through the roots
// separately.
XTreeNode* XTreeNode::DetachDescendant(const XTreeNode* node) {
    auto it = std::find(mChildren.begin(), mChildren.end(), node);
    if (it != mChildren.end()) {
        XTreeNode* detached = *it;
        mChildren.erase(it);
        return detached;
    }
    for (XTreeNode* child : mChildren)
        if (XTreeNode* detached = child->DetachDescendant(node)) return detached;
    return nullptr;
}

// One level tests just this node and two add its children. A negative count never reaches 0, so it
// searches the whole subtree.
XTreeNode* XTreeNode::FindByTextWithin(const BLString& text, int levels) {
    if (levels == 0) return nullptr;
    if (mText.Compare(text.GetText()) == 0) return this;
    for (XTreeNode* child : mChildren)
        if (XTreeNode* found = child->FindByTextWithin(text, levels - 1)) return found;
    return nullptr;
}

XTreeNode* XTreeNode::FindByValue(int32_t value) {
    if (mValue == value) return this;
    for (XTreeNode* child : mChildren)
        if (XTreeNode* found = child->FindByValue(value)) return found;
    return nullptr;
}

XTreeNode* XTreeNode::FindByText(const BLString& text) {
    if (mText.Compare(text.GetText()) == 0) return this;
    for (XTreeNode* child : mChildren)
        if (XTreeNode* found = child->FindByText(text)) return found;
    return nullptr;
}

// Compares addresses and never reads through the given pointer; null is found nowhere.
XTreeNode* XTreeNode::Contains(const XTreeNode* node) {
    if (node == this) return this;
    for (XTreeNode* child : mChildren)
        if (XTreeNode* found = child->Contains(node)) return found;
    return nullptr;
}

// ---- XTreeView ----

XTreeView::XTreeView(const XRect& rect) : XElement(rect, "") {
    mColour = kColour;
    mVertical = new XScrollBar(rect, true, 0, 0);
    mHorizontal = new XScrollBar(rect, false, 0, 0);
    Layout();
}

XTreeView::~XTreeView() {
    for (XTreeNode* root : mRoots) delete root;
    delete mVertical;
    delete mHorizontal;
}

float XTreeView::LineHeight() const {
    XFont* font = TreeFont(0);
    return font ? font->GetLineHeight() : 0.0f;
}

// Keeps a 4 unit border and reserves 14 for each bar, even when there is nothing to scroll. A 200
// by 100 view at 0, 0 gets a client area of 178 by 78 at 4, 4 and a vertical bar at x = 184.
void XTreeView::Layout() {
    mClientRect =
        XRect{mRect.x + 4.0f, mRect.y + 4.0f, mRect.width - 8.0f - 14.0f, mRect.height - 8.0f - 14.0f};
    const XRect& c = mClientRect;
    if (mVertical) mVertical->SetRect(XRect{c.x + c.width + 2.0f, c.y + 1.0f, 14.0f, c.height});
    if (mHorizontal) mHorizontal->SetRect(XRect{c.x + 1.0f, c.y + c.height + 2.0f, c.width, 14.0f});
}

void XTreeView::Draw() {
    if (g_pXSkin) g_pXSkin->FillGradient(mRect, BrightenColor(mColour, 32), ShadeColor(mColour, 32), 2);
    mContentWidth = mContentHeight = 0.0f;
    for (XTreeNode* root : mRoots) DrawNode(root, 0.0f);
    // SetMaximum does not hold the position to the new range, so it is pulled down here. Content
    // 500 high in a client area of 400 gives a maximum of 100, and a position of 130 becomes 100.
    // The nodes are already painted, so the next Draw shows the change.
    const auto pull = [](XScrollBar* bar, float excess) {
        bar->SetMaximum(excess > 0.0f ? int(excess) : 0);
        if (bar->GetPosition() > bar->GetMaximum()) bar->SetPosition(bar->GetMaximum());
    };
    pull(mHorizontal, mContentWidth - mClientRect.width);
    pull(mVertical, mContentHeight - mClientRect.height);
    mVertical->Draw();
    mHorizontal->Draw();
}

void XTreeView::DrawNode(XTreeNode* node, float indent) {
    if (!node) return;
    const float lh = LineHeight();
    const XRect& c = mClientRect;
    const float x = indent - float(mHorizontal->GetPosition());
    const float y = mContentHeight - float(mVertical->GetPosition());
    XFont* font = TreeFont(node->HasChildren() ? 1 : 0);
    // Paints rows that are at least partly in view. The measuring below runs for the hidden ones
    // too, or the scroll range would shrink to what is visible.
    if (y > -lh - 1.0f && y < c.height) {
        const bool selected = node == mSelected;
        const uint32_t colour = selected ? kSelectedText : kText;
        if (selected && g_pXSkin) g_pXSkin->FillRect(XRect{c.x, c.y + y, c.width, lh + 1.0f}, kSelection);
        if (node->HasChildren() && g_pXSkin) {
            if (node->IsExpanded())
                g_pXSkin->DrawTreeOpen(c.x + x, c.y + y + 1.0f, colour);
            else
                g_pXSkin->DrawTreeClosed(c.x + x, c.y + y + 1.0f, colour);
        }
        if (font) {
            font->SetColor(colour);
            font->DrawText(c.x + x + kIndent, c.y + y, node->GetText());
        }
    }
    // Every row advances by the height of font 0 plus 1, even where a parent is drawn in font 1.
    // This even pitch is what lets OnInput find a row by division.
    mContentHeight += lh + 1.0f;
    // Relative to the client area with scrolling already subtracted, so OnInput can compare it
    // directly with the pointer.
    node->SetDrawnX(x);
    mContentWidth =
        std::max(mContentWidth, indent + (font ? font->GetTextWidth(node->GetText()) : 0.0f) + 30.0f);
    if (node->IsExpanded())
        for (XTreeNode* child : node->GetChildren()) DrawNode(child, indent + kIndent);
}

XTreeNode* XTreeView::AddRoot(const BLString& text, int32_t value) {
    auto* node = new XTreeNode(text, value);
    mRoots.push_back(node);
    return node;
}

XTreeNode* XTreeView::FindByValue(int32_t value) {
    for (XTreeNode* root : mRoots)
        if (XTreeNode* found = root->FindByValue(value)) return found;
    return nullptr;
}

XTreeNode* XTreeView::FindByText(const BLString& text) {
    for (XTreeNode* root : mRoots)
        if (XTreeNode* found = root->FindByText(text)) return found;
    return nullptr;
}

XTreeNode* XTreeView::ContainsNode(const XTreeNode* node) {
    if (!node) return nullptr;
    for (XTreeNode* root : mRoots)
        if (XTreeNode* found = root->Contains(node)) return found;
    return nullptr;
}

void XTreeView::RemoveNode(XTreeNode* node) {
    if (!node) return;
    XTreeNode* detached = nullptr;
    auto it = std::find(mRoots.begin(), mRoots.end(), node);
    if (it != mRoots.end()) {
        detached = *it;
        mRoots.erase(it);
    } else {
        for (XTreeNode* root : mRoots)
            if ((detached = root->DetachDescendant(node))) break;
    }
    if (!detached) return;
    // The selection must not outlive its node (it is compared while drawing).
    if (mSelected && detached->Contains(mSelected)) mSelected = nullptr;
    // Already out of its parent's list, so the parent's destructor cannot delete it a second time.
    // The selection test above has to come before this, as it walks the subtree.
    delete detached;
}

void XTreeView::Clear() {
    for (XTreeNode* root : mRoots) delete root;
    mRoots.clear();
    mSelected = nullptr;
    for (XScrollBar* bar : {mVertical, mHorizontal}) {
        bar->SetMinimum(0);
        bar->SetMaximum(0);
        bar->SetPosition(0);
    }
}

XTreeNode* XTreeView::FindVisibleIn(XTreeNode* node, int& line) {
    if (line == 0) return node;
    --line;
    if (!node->IsExpanded()) return nullptr;
    for (XTreeNode* child : node->GetChildren())
        if (XTreeNode* found = FindVisibleIn(child, line)) return found;
    return nullptr;
}

XTreeNode* XTreeView::FindVisibleNode(int line) {
    if (line < 0) return nullptr;
    for (XTreeNode* root : mRoots)
        if (XTreeNode* found = FindVisibleIn(root, line)) return found;
    return nullptr;
}

// The selection is set before the listener is told, and the node is not touched afterwards, so the
// listener may remove it in its handler.
void XTreeView::Send(int type, XTreeNode* node) {
    mSelected = node;
    XEvent event = XEvent::Ints(type, this, 0, 0);
    event.mData = node;
    Notify(event);
}

bool XTreeView::OnInput(const XEvent* event) {
    if (!event) return false;
    const float px = event->mA.f, py = event->mB.f;
    // Tested before the rectangles, so the wheel scrolls vertically wherever the pointer is.
    if (event->mType == XI_WHEEL) return mVertical->OnInput(event);
    if (mVertical->GetRect().Contains(px, py)) return mVertical->OnInput(event);
    if (mHorizontal->GetRect().Contains(px, py)) return mHorizontal->OnInput(event);
    if (!mClientRect.Contains(px, py)) return false;
    // Must equal the advance in DrawNode. With a pitch of 16, a scroll position of 20 and a point
    // 30 below the top, 50 / 16 gives row 3. The added 1 also avoids dividing by zero when there
    // is no font.
    const float pitch = LineHeight() + 1.0f;
    const int line = int((py - mClientRect.y + float(mVertical->GetPosition())) / pitch);
    XTreeNode* node = FindVisibleNode(line);
    switch (event->mType) {
        case XI_LDOWN: {
            if (!node) return true;
            const float x = px - mClientRect.x;
            // A press on the open or closed mark toggles the node and leaves the selection as it
            // was; a press elsewhere on the row selects it.
            if (node->HasChildren() && x >= node->GetDrawnX() && x < node->GetDrawnX() + kIndent) {
                node->SetExpanded(!node->IsExpanded());
                return true;
            }
            Send(XN_CHANGED, node);
            return true;
        }
        case XI_LDOUBLE:
            if (node) Send(XN_DOUBLECLICK, node);
            return true;
        default: return false;
    }
}
