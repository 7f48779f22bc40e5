/*
 * Places elements in a tree of containers, animates them, finds the one at a point and builds the
 * tree from XML nodes. Each step down the tree copies an element's own transform and combines it
 * with its parent's; a container adds its content offset for its children. The head of a child
 * list is the front: it is tested first by the pointer and gets the lowest draw order. A container
 * destroys the children and defines it still holds when it is emptied, while a detached child
 * passes to the caller. Since event receivers may change the tree, removals are counted and
 * checked during that walk.
 */
#include "ui/core/UIElement.h"

#include "platform/os/text.h"
#include "re_dodeziz/xml.h"
#include "ui/TimeManager.h"
#include "ui/core/UIDefine.h"
#include "ui/core/UIManager.h"
#include "ui/core/UIScreen.h"
#include "ui/core/UIStyleSheet.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <vector>

namespace {

bool ElementEquals(const char16_t* a, const char16_t* b) {
    return BLWString(a ? a : u"").Compare(b) == 0;
}

// Follows strtof: text that does not start with a number gives 0, and anything after the number is
// ignored, so "12px" reads as 12.
float ReadFloat(const char16_t* value) {
    const BLString narrow = BLWString(value ? value : u"").ToNarrow();
    return std::strtof(narrow.GetText(), nullptr);
}

// Pointer positions come in virtual points while combined transforms are tested in view pixels.
// With a view twice the virtual width, 100 becomes 200.
float ToPixelX(float x) {
    return x * ui::GetViewWidth() / ui::kVirtualWidth;
}

float ToPixelY(float y) {
    return y * ui::GetViewHeight() / ui::kVirtualHeight;
}

// Nesting of containers and "if" blocks being built right now.
int g_nesting = 0;

// Counts down in the destructor, so each return path of ProcessSubElement restores the depth.
struct NestingGuard {
    NestingGuard() { ++g_nesting; }
    ~NestingGuard() { --g_nesting; }
};

// Elements made by the manager go back through it; plain delete serves when no manager exists.
void Destroy(UIBase* element) {
    if (UIManager* manager = UIManager::GetInstance())
        manager->DestroyElement(element);
    else
        delete element;
}

} // namespace

// --- UIElement ---

UIDeletionWatch::UIDeletionWatch(UIElement* element)
    : mElement(element), mOuter(element ? element->mWatch : nullptr) {
    // Watches on one element form a chain through mOuter, the newest first. They must end in the
    // reverse order of their creation, since each one puts its predecessor back.
    if (element) element->mWatch = this;
}

UIDeletionWatch::~UIDeletionWatch() {
    // A deleted element must not be touched any more, so the chain is restored only while it
    // lives.
    if (mElement && !mDeleted) mElement->mWatch = mOuter;
}

UIElement::~UIElement() {
    // The whole chain is marked, so nested callers that each hold a watch all learn of the
    // deletion.
    for (UIDeletionWatch* watch = mWatch; watch; watch = watch->mOuter) watch->mDeleted = true;
    // An element deleted while still listed leaves its parent's list.
    if (mParent) mParent->DetachChild(this);
}

const char* UIElement::GetClassName() const {
    return "UIElement";
}

// Gives 0 for the near edge, 1 for the centre, 2 for the far edge and 3 for filling the parent;
// AdjustToParent switches on these numbers. A misspelt word is not reported and centres.
int UIElement::ParseAlignment(const char16_t* word) {
    for (const char16_t* w : {u"min", u"left", u"top"})
        if (ElementEquals(word, w)) return 0;
    for (const char16_t* w : {u"max", u"right", u"bottom"})
        if (ElementEquals(word, w)) return 2;
    if (ElementEquals(word, u"fit")) return 3;
    return 1; // "center", "middle" and any other word
}

bool UIElement::SetAttribute(UIParseContext& context, const char16_t* name, const char16_t* value) {
    // A context that is not empty means that the attribute belongs to a nested node rather than to
    // the element's own.
    if (!context.IsEmpty()) return UIBase::SetAttribute(context, name, value);
    if (ElementEquals(name, u"x")) {
        // Under a full-screen parent, or none, the value is the position itself; under any other
        // it is kept as an offset and the position is left alone. The parent must therefore be set
        // before the attributes are read.
        if (IsParentFullScreen())
            mTransform.SetX(ReadFloat(value));
        else
            mTransform.offsetX = ReadFloat(value);
    } else if (ElementEquals(name, u"y")) {
        if (IsParentFullScreen())
            mTransform.SetY(ReadFloat(value));
        else
            mTransform.offsetY = ReadFloat(value);
    } else if (ElementEquals(name, u"left")) {
        mTransform.left = ReadFloat(value);
    } else if (ElementEquals(name, u"top")) {
        mTransform.top = ReadFloat(value);
    } else if (ElementEquals(name, u"width")) {
        mTransform.width = ReadFloat(value);
    } else if (ElementEquals(name, u"height")) {
        mTransform.height = ReadFloat(value);
    } else if (ElementEquals(name, u"xend")) {
        // Uses the x known at this moment, so the order of the attributes matters: with x at 100
        // an "xend" of 300 gives a width of 200, and an "x" that follows does not change that
        // width.
        mTransform.width = ReadFloat(value) - mTransform.x;
    } else if (ElementEquals(name, u"yend")) {
        mTransform.height = ReadFloat(value) - mTransform.y;
    } else if (ElementEquals(name, u"rotation")) {
        mTransform.SetRotation(ReadFloat(value));
    } else if (ElementEquals(name, u"sleeping")) {
        mHidden = ParseBool(value);
    } else if (ElementEquals(name, u"canbepicked")) {
        mPickable = ParseBool(value);
    } else if (ElementEquals(name, u"pickmask")) {
        mPickMask = BLWString(value ? value : u"").ToNarrow();
    } else if (ElementEquals(name, u"adjustToParent")) {
        mAdjustToParent = ParseBool(value);
    } else if (ElementEquals(name, u"alignH")) {
        mAlignH = ParseAlignment(value);
    } else if (ElementEquals(name, u"alignV")) {
        mAlignV = ParseAlignment(value);
    } else if (ElementEquals(name, u"modulationcolor")) {
        mTransform.colour.FromString(value ? value : u"");
    } else {
        return UIBase::SetAttribute(context, name, value);
    }
    return true;
}

// Sizes still negative are filled in before the alignment, which needs them to centre the element
// or put it at the far edge.
bool UIElement::SetDefaults() {
    if (mTransform.width < 0.0f) mTransform.width = 3024.0f;
    if (mTransform.height < 0.0f) mTransform.height = 2768.0f;
    if (mAdjustToParent) AdjustToParent();
    return true;
}

// A plain element has no defines and hands the question up; the container's override does the
// searching.
UIDefine* UIElement::FindDefine(const char* name, bool searchUpwards) {
    if (searchUpwards && mParent) return mParent->FindDefine(name, true);
    return nullptr;
}

void UIElement::OnSizeChanged() {}

bool UIElement::TestCondition() {
    return false;
}

void UIElement::ResetState() {}

void UIElement::StopBlinking() {}

void UIElement::SetParent(UIContainer* parent) {
    mParent = parent;
}

int UIElement::FindNextFocus(int, int&, UIElement*&) {
    return 0;
}

int UIElement::FindPrevFocus(int, int&, UIElement*&) {
    return 0;
}

void UIElement::HideRenderObjects() {}

// Fails for elements that are hidden, faded out or not pickable. On failure the result is left as
// it was.
bool UIElement::HitTest(float x, float y, const UITransform& parent, UIElement** out) {
    if (!mPickable || mHidden || IsFadedOut()) return false;
    UITransform t = mTransform;
    t.Combine(parent);
    if (!t.Contains(ToPixelX(x), ToPixelY(y))) return false;
    if (out) *out = this;
    return true;
}

// Does not look at mHidden; the walk in UIContainer::HoverTest skips hidden children before it
// gets here. A covered element reports nothing, because something in front already has the point.
bool UIElement::HoverTest(float x, float y, const UITransform& parent, bool covered, UIElement** out) {
    if (covered) return false;
    UITransform t = mTransform;
    t.Combine(parent);
    if (!t.Contains(ToPixelX(x), ToPixelY(y))) return false;
    // A plain element covers the point without becoming the hovered element.
    if (out) *out = nullptr;
    return true;
}

// Goes by area alone: pickability and fading do not count. The deepest match in the frontmost
// branch wins, and a container none of whose children match returns itself.
UIElement* UIElement::FindElementAt(float x, float y, const UITransform& parent) {
    if (mHidden) return nullptr;
    UITransform t = mTransform;
    t.Combine(parent);
    if (!t.Contains(ToPixelX(x), ToPixelY(y))) return nullptr;
    if (UIContainer* container = AsContainer()) {
        t.Translate(container->mContentOffsetX, container->mContentOffsetY);
        for (BLListNode<UIElement*>* node = container->mChildren.GetHead(); node; node = node->next)
            if (UIElement* found = node->value->FindElementAt(x, y, t)) return found;
    }
    return this;
}

void UIElement::AttachTo(UIContainer* container) {
    // Called before the element is linked, so an OnAttached override cannot count on the new
    // parent yet.
    OnAttached();
    if (container)
        container->AddChild(this);
    else if (UIManager* manager = UIManager::GetInstance())
        manager->AddRootElement(this);
}

void UIElement::Detach() {
    // Called while the parent link still stands, so overrides can still look upwards.
    OnDetached();
    if (UIManager* manager = UIManager::GetInstance()) {
        manager->RemoveElement(this);
    } else {
        // The element is only unlinked and hidden here, not deleted; it stays with the caller.
        if (mParent) mParent->DetachChild(this);
        HideRenderObjects();
    }
}

void UIElement::OnAttached() {}

void UIElement::OnDetached() {}

void UIElement::Hide() {
    mHidden = true;
    // Containers skip hidden children when they render, so the element would get no later chance
    // to take its drawn objects off the screen. Show needs no counterpart, as the next Render
    // reaches the element again.
    HideRenderObjects();
}

void UIElement::Show() {
    mHidden = false;
}

void UIElement::AdjustToParent() {
    if (!mAdjustToParent || !mParent) return;
    const UITransform& p = mParent->GetTransform();
    float w = mTransform.width, h = mTransform.height;
    // Returns the position along one axis and, for 3, changes the size too. In a parent 800 wide
    // an element 200 wide lands at 0, 300 or 600 for alignments 0, 1 and 2; alignment 3 makes it
    // 800 wide at 0.
    auto place = [](int align, float outer, float& size) {
        switch (align) {
            case 0: return 0.0f;
            case 1: return (outer - size) / 2.0f;
            case 2: return outer - size;
            default: size = outer; return 0.0f;
        }
    };
    const float x = place(mAlignH, p.width, w);
    const float y = place(mAlignV, p.height, h);
    SetScreenX(x, false, false);
    SetScreenY(y, false, false);
    mTransform.width = w;
    mTransform.height = h;
    // Passes the change on: a container realigns its own visible children, and so on down the
    // tree.
    OnSizeChanged();
}

bool UIElement::GetButtonFlag() {
    return false;
}

void UIElement::SetX(float x, float offsetX) {
    mTransform.offsetX = offsetX;
    mTransform.SetX(x);
}

void UIElement::SetY(float y, float offsetY) {
    mTransform.offsetY = offsetY;
    mTransform.SetY(y);
}

void UIElement::SetWidth(float w) {
    mTransform.width = w;
    OnSizeChanged();
}

void UIElement::SetHeight(float h) {
    mTransform.height = h;
    OnSizeChanged();
}

// Both sizes are stored before the one notification, so children align to the final size rather
// than to a half-changed one.
void UIElement::SetSize(float w, float h) {
    mTransform.width = w;
    mTransform.height = h;
    OnSizeChanged();
}

void UIElement::SetRect(float left, float top, float w, float h) {
    mTransform.SetRect(left, top, w, h);
    OnSizeChanged();
}

void UIElement::SetRotation(float degrees) {
    mTransform.SetRotation(degrees);
}

void UIElement::SetModulationColor(const BLColor& colour) {
    mTransform.colour = colour;
}

// Has four outcomes. With storeOnly just the offset changes; with addParentOffset the parent's
// offset is added and the position stays. Otherwise, under a parent that is not full screen, the
// element takes the parent's position and puts the rest into the offset: with the parent at x 100
// and offset 20, a value of 30 gives x 100 and offset 50. In the remaining case the value becomes
// the position and the offset goes to 0.
void UIElement::SetScreenX(float x, bool addParentOffset, bool storeOnly) {
    if (storeOnly) {
        mTransform.offsetX = x;
        return;
    }
    if (mParent) {
        UITransform parent;
        mParent->GetScreenTransform(parent);
        if (addParentOffset) {
            mTransform.offsetX = x + parent.offsetX;
            mTransform.RebuildMatrix();
            return;
        }
        if (!IsParentFullScreen()) {
            mTransform.SetX(parent.x);
            mTransform.offsetX = x + parent.offsetX;
            return;
        }
    }
    mTransform.SetX(x);
    mTransform.offsetX = 0.0f;
}

// The vertical twin of SetScreenX; the two must keep the same order of cases, as AdjustToParent
// relies on both.
void UIElement::SetScreenY(float y, bool addParentOffset, bool storeOnly) {
    if (storeOnly) {
        mTransform.offsetY = y;
        return;
    }
    if (mParent) {
        UITransform parent;
        mParent->GetScreenTransform(parent);
        if (addParentOffset) {
            mTransform.offsetY = y + parent.offsetY;
            mTransform.RebuildMatrix();
            return;
        }
        if (!IsParentFullScreen()) {
            mTransform.SetY(parent.y);
            mTransform.offsetY = y + parent.offsetY;
            return;
        }
    }
    mTransform.SetY(y);
    mTransform.offsetY = 0.0f;
}

void UIElement::CenterOnScreen() {
    CenterHorizontally();
    CenterVertically();
}

// Centres on the screen and takes no account of the parent. On a screen 1024 wide an element 200
// wide gets the offset 412 and the position 0.
void UIElement::CenterHorizontally() {
    mTransform.offsetX = ui::GetScreenWidth() / 2.0f - mTransform.width / 2.0f;
    mTransform.SetX(0.0f);
}

void UIElement::CenterVertically() {
    mTransform.offsetY = ui::GetScreenHeight() / 2.0f - mTransform.height / 2.0f;
    mTransform.SetY(0.0f);
}

// Climbs recursively to the top, so the parent's transform is complete before this one is combined
// with it.
void UIElement::GetScreenTransform(UITransform& out) const {
    out = mTransform;
    if (mParent) {
        UITransform parent;
        mParent->GetScreenTransform(parent);
        out.Combine(parent);
    }
}

void UIElement::GetScreenPosition(float& x, float& y) const {
    UITransform t;
    GetScreenTransform(t);
    x = t.x;
    y = t.y;
}

void UIElement::GetLocalTransform(const UITransform& parent, UITransform& out) const {
    out = mTransform;
    out.Combine(parent);
}

// No parent counts as full screen. The comparison is exact, so a parent moved or resized by a
// fraction of a point no longer qualifies and its children's positions then go into the offset.
bool UIElement::IsParentFullScreen() const {
    if (!mParent) return true;
    UITransform p;
    mParent->GetScreenTransform(p);
    return p.x == 0.0f && p.y == 0.0f && p.width == ui::kVirtualWidth && p.height == ui::kVirtualHeight;
}

void UIElement::StartMove(float from, float to, float duration, float delay) {
    mMove.from = from;
    mMove.to = to;
    mMove.duration = duration;
    mMove.delay = delay;
    // The distance is start minus target and each frame subtracts its share. From 0 to 100 in 500
    // ms it is -100, and a frame of 50 ms moves the offset by +10.
    mMove.delta = from - to;
    mTransform.offsetX = from;
    mMove.active = mMove.delta != 0.0f && duration > 0.0f;
    // With no distance or no duration the element jumps to the target at once, whatever the delay.
    if (!mMove.active) mTransform.offsetX = to;
}

// Remembers the present offset, which UpdateAnimations puts back when the roll ends. Without a
// positive duration nothing rolls and the height keeps its value, unlike StartMove, which jumps to
// the target.
void UIElement::StartHeightRoll(float start, float target, float duration, float delay, bool keepOffset) {
    mHeightRoll.savedOffset = mTransform.offsetY;
    mHeightRoll.start = start;
    mHeightRoll.target = target;
    mHeightRoll.duration = duration;
    mHeightRoll.delay = delay;
    mHeightRoll.keepOffset = keepOffset;
    mHeightRoll.delta = start - target;
    if (duration <= 0.0f) {
        mHeightRoll.active = false;
        return;
    }
    mHeightRoll.active = true;
    mTransform.height = start;
    OnSizeChanged();
}

// Works as StartHeightRoll does, on the width and the horizontal offset.
void UIElement::StartWidthRoll(float start, float target, float duration, float delay, bool keepOffset) {
    mWidthRoll.savedOffset = mTransform.offsetX;
    mWidthRoll.start = start;
    mWidthRoll.target = target;
    mWidthRoll.duration = duration;
    mWidthRoll.delay = delay;
    mWidthRoll.keepOffset = keepOffset;
    mWidthRoll.delta = start - target;
    if (duration <= 0.0f) {
        mWidthRoll.active = false;
        return;
    }
    mWidthRoll.active = true;
    mTransform.width = start;
    OnSizeChanged();
}

void UIElement::StartFade(float from, float to, float duration, float delay) {
    from = std::clamp(from, 0.0f, 1.0f);
    to = std::clamp(to, 0.0f, 1.0f);
    mFade.from = from;
    mFade.to = to;
    mFade.duration = duration;
    mFade.delay = delay;
    mFade.delta = from - to;
    if (duration <= 0.0f) {
        mFade.active = false;
        return;
    }
    mFade.active = true;
    // Cleared at the start, so an element that had faded out can be hit again from now on, even
    // while the delay is still running.
    mFadedOut = false;
    mTransform.colour.SetAlpha(from);
    mFade.current = from;
}

void UIElement::Update() {
    // Frame time is turned from seconds into milliseconds here, so durations and delays are in
    // milliseconds.
    if (mMove.active || mHeightRoll.active || mWidthRoll.active || mFade.active)
        UpdateAnimations(GetSmoothedFrameTime() * 1000.0f);
}

namespace {

// A delay counts down first; the animation runs from the frame after it ran out.
bool Waiting(float& delay, float dt) {
    if (delay <= 0.0f) return false;
    delay -= dt;
    // Time left over is dropped: a delay of 10 ms in a frame of 16 ms becomes 0 and the other 6 ms
    // do not move the animation.
    if (delay <= 0.0f) delay = 0.0f;
    return true;
}

// The sign of delta tells the direction: positive means that the value falls towards the target,
// negative that it rises.
bool Reached(float value, float target, float delta) {
    return delta >= 0.0f ? value <= target : value >= target;
}

} // namespace

void UIElement::UpdateAnimations(float dt) {
    if (mMove.active && !Waiting(mMove.delay, dt)) {
        mTransform.offsetX -= dt / mMove.duration * mMove.delta;
        if (Reached(mTransform.offsetX, mMove.to, mMove.delta)) {
            // A long frame can overshoot, so the value is set to the exact target.
            mTransform.offsetX = mMove.to;
            mMove.active = false;
        }
        mTransform.RebuildMatrix();
    }
    for (bool height : {true, false}) {
        Roll& roll = height ? mHeightRoll : mWidthRoll;
        if (!roll.active || Waiting(roll.delay, dt)) continue;
        float& size = height ? mTransform.height : mTransform.width;
        float& offset = height ? mTransform.offsetY : mTransform.offsetX;
        const float step = dt / roll.duration * roll.delta;
        // Moving the offset by what the size loses holds the far edge still. Rolling a height from
        // 100 to 0 in 200 ms, a frame of 20 ms takes 10 off the height and adds 10 to the offset.
        // With keepOffset the near edge stays instead.
        if (!roll.keepOffset) offset += step;
        size -= step;
        OnSizeChanged();
        if (Reached(size, roll.target, roll.delta)) {
            // At the end the offset returns to its value from before the roll, in both modes.
            offset = roll.savedOffset;
            size = roll.target;
            roll.active = false;
            OnSizeChanged();
        }
    }
    if (mFade.active && !Waiting(mFade.delay, dt)) {
        const float raw = mFade.current - dt / mFade.duration * mFade.delta;
        const float alpha = std::clamp(raw, 0.0f, 1.0f);
        mTransform.colour.SetAlpha(alpha);
        mFade.current = alpha;
        // A raw value that differs from the clamped one has left the range 0 to 1, which also ends
        // the fade.
        if (raw != alpha || Reached(alpha, mFade.to, mFade.delta)) {
            mTransform.colour.SetAlpha(mFade.to);
            mFade.active = false;
            // Only a fade that ends at 0 marks the element as faded out; HitTest then ignores it.
            mFadedOut = mFade.to <= 0.0f;
        }
    }
}

bool UIElement::BringToFront() {
    return mParent && mParent->BringChildToFront(this);
}

bool UIElement::SendToBack() {
    return mParent && mParent->SendChildToBack(this);
}

bool UIElement::MoveTowardsHead() {
    return mParent && mParent->MoveChildTowardsHead(this);
}

bool UIElement::MoveTowardsTail() {
    return mParent && mParent->MoveChildTowardsTail(this);
}

// --- UIContainer ---

UIContainer::UIContainer() = default;

UIContainer::~UIContainer() {
    // Done while the container part still exists, since the base destructor knows nothing of
    // children or defines.
    RemoveAllChildren();
}

const char* UIContainer::GetClassName() const {
    return "UIContainer";
}

// Compares pointers and never looks into the given element, so it may be asked about one that has
// been deleted meanwhile; OnEvent depends on this.
BLListNode<UIElement*>* UIContainer::FindNode(const UIElement* element) const {
    for (BLListNode<UIElement*>* node = mChildren.GetHead(); node; node = node->next)
        if (node->value == element) return node;
    return nullptr;
}

// The new child becomes the frontmost. It is not taken out of a former parent's list, so it must
// have been detached before.
void UIContainer::AddChild(UIElement* element) {
    if (!element) return;
    mChildren.Prepend(element);
    element->SetParent(this);
}

void UIContainer::AppendChild(UIElement* element) {
    if (!element) return;
    mChildren.Append(element);
    element->SetParent(this);
}

// Unlinks without destroying: the caller owns the element afterwards. Null means that it was no
// child here. The removal count tells an event walk in progress to check its copy against the
// list.
UIElement* UIContainer::DetachChild(UIElement* element) {
    BLListNode<UIElement*>* node = FindNode(element);
    if (!node) return nullptr;
    mChildren.RemoveNode(node);
    ++mRemovals;
    element->SetParent(nullptr);
    return element;
}

bool UIContainer::BringChildToFront(UIElement* element) {
    BLListNode<UIElement*>* node = FindNode(element);
    if (!node) return false;
    // The element gets a new list node, so a node pointer held from before is no longer valid. The
    // removal count stays, because the element remains a child.
    mChildren.RemoveNode(node);
    mChildren.Prepend(element);
    return true;
}

bool UIContainer::SendChildToBack(UIElement* element) {
    BLListNode<UIElement*>* node = FindNode(element);
    if (!node) return false;
    mChildren.RemoveNode(node);
    mChildren.Append(element);
    return true;
}

bool UIContainer::MoveChildBefore(UIElement* element, UIElement* other) {
    BLListNode<UIElement*>* node = FindNode(element);
    // Everything is checked before the list changes, so a refused move leaves the order as it was.
    // An element cannot be placed next to itself, as its node is gone by the time of the
    // insertion.
    if (!node || !FindNode(other) || element == other) return false;
    mChildren.RemoveNode(node);
    mChildren.InsertBefore(FindNode(other), element);
    return true;
}

bool UIContainer::MoveChildAfter(UIElement* element, UIElement* other) {
    BLListNode<UIElement*>* node = FindNode(element);
    if (!node || !FindNode(other) || element == other) return false;
    mChildren.RemoveNode(node);
    mChildren.InsertAfter(FindNode(other), element);
    return true;
}

bool UIContainer::MoveChildTowardsHead(UIElement* element) {
    return mChildren.SwapWithPrevious(FindNode(element));
}

bool UIContainer::MoveChildTowardsTail(UIElement* element) {
    return mChildren.SwapWithNext(FindNode(element));
}

// The page nearest the front is the current one, so bringing another page to the front changes the
// answer.
UIPage* UIContainer::GetCurrentPage() const {
    for (BLListNode<UIElement*>* node = mChildren.GetHead(); node; node = node->next)
        if (node->value->IsPage()) return node->value->AsPage();
    return nullptr;
}

void UIContainer::RemoveAllChildren() {
    UIElement* child = nullptr;
    // Each round takes the child off the list before destroying it, so no iterator is held while
    // destructors run. With the parent link cleared, the child's destructor does not come back to
    // look for itself.
    while (mChildren.PopFront(child)) {
        ++mRemovals;
        child->SetParent(nullptr);
        Destroy(child);
    }
    UIDefine* define = nullptr;
    while (mDefines.PopFront(define)) Destroy(define);
    UIBase::Clear();
}

// Searches the whole depth but does not count the container itself as its own descendant.
bool UIContainer::IsDescendant(const UIElement* element) const {
    for (BLListNode<UIElement*>* node = mChildren.GetHead(); node; node = node->next) {
        if (node->value == element) return true;
        if (const UIContainer* c = node->value->AsContainer(); c && c->IsDescendant(element)) return true;
    }
    return false;
}

void UIContainer::Update() {
    UIElement::Update();
    // A child may leave the list while the children update: walk a copy.
    mSnapshot.Reset();
    for (BLListNode<UIElement*>* node = mChildren.GetHead(); node; node = node->next)
        mSnapshot.Push(node->value);
    for (int i = 0; i < mSnapshot.GetCount(); ++i) mSnapshot[i]->Update();
    mSnapshot.Reset();
}

// Searches depth first from the front, so of several elements with the same id the first one met
// is returned, with a container before its content.
UIBase* UIContainer::FindById(const char* id) {
    if (HasId(id)) return this;
    return FindChildById(id);
}

UIBase* UIContainer::FindChildById(const char* id) {
    for (BLListNode<UIElement*>* node = mChildren.GetHead(); node; node = node->next)
        if (UIBase* found = node->value->FindById(id)) return found;
    return nullptr;
}

// Looks in the container's own defines, then in its style sheets, then in the parents, so a nearer
// define hides one of the same name further out.
UIDefine* UIContainer::FindDefine(const char* name, bool searchUpwards) {
    for (BLListNode<UIDefine*>* node = mDefines.GetHead(); node; node = node->next)
        if (node->value->HasId(name)) return node->value;
    for (BLListNode<UIElement*>* node = mChildren.GetHead(); node; node = node->next)
        if (node->value->IsStyleSheet())
            if (UIDefine* found = node->value->FindDefine(name, false)) return found;
    return UIElement::FindDefine(name, searchUpwards);
}

bool UIContainer::OnEvent(UIEvent* event) {
    // A receiver may close itself (or others) while the event travels: the walk goes over a
    // copy and skips whoever has left the list meanwhile.
    std::vector<UIElement*> snapshot;
    snapshot.reserve(size_t(mChildren.GetCount()));
    for (BLListNode<UIElement*>* node = mChildren.GetHead(); node; node = node->next)
        snapshot.push_back(node->value);
    // As long as the count stands still, nobody has left and the list need not be searched for
    // each child.
    const unsigned removals = mRemovals;
    for (UIElement* child : snapshot) {
        // Must come before the call: a child that has left may already be destroyed, and its
        // pointer may then only be compared.
        if (mRemovals != removals && !FindNode(child)) continue;
        if (child->OnEvent(event)) return true;
    }
    return false;
}

// Children that do not adjust to the parent return from AdjustToParent at once. Hidden ones are
// passed over and keep their old place.
void UIContainer::OnSizeChanged() {
    for (BLListNode<UIElement*>* node = mChildren.GetHead(); node; node = node->next)
        if (!node->value->IsHidden()) node->value->AdjustToParent();
}

void UIContainer::StopBlinking() {
    for (BLListNode<UIElement*>* node = mChildren.GetHead(); node; node = node->next)
        node->value->StopBlinking();
}

// A child returning 1 ends the search for the whole branch above it, as a modal dialog does; with
// 0 the next sibling may still offer a better candidate.
int UIContainer::FindNextFocus(int order, int& bestOrder, UIElement*& best) {
    for (BLListNode<UIElement*>* node = mChildren.GetHead(); node; node = node->next)
        if (!node->value->IsHidden() && node->value->FindNextFocus(order, bestOrder, best) == 1) return 1;
    return 0;
}

int UIContainer::FindPrevFocus(int order, int& bestOrder, UIElement*& best) {
    for (BLListNode<UIElement*>* node = mChildren.GetHead(); node; node = node->next)
        if (!node->value->IsHidden() && node->value->FindPrevFocus(order, bestOrder, best) == 1) return 1;
    return 0;
}

// Hands each child the order its predecessor returned and gives back the next free one, so
// siblings drawn later lie further back.
int UIContainer::Render(const UITransform& parent, int drawOrder) {
    if (mHidden) return drawOrder;
    UITransform t = mTransform;
    t.Combine(parent);
    if (t.IsEmpty()) {
        // Hidden once when the area goes, not every frame after.
        if (mShown) HideRenderObjects();
        return drawOrder;
    }
    mShown = true;
    // Moves the children only; the emptiness test before it used the container's own area.
    t.Translate(mContentOffsetX, mContentOffsetY);
    for (BLListNode<UIElement*>* node = mChildren.GetHead(); node; node = node->next)
        if (!node->value->IsHidden()) drawOrder = node->value->Render(t, drawOrder);
    return drawOrder;
}

// Reaches hidden children as well, and clearing mShown keeps Render from repeating this for an
// empty area.
void UIContainer::HideRenderObjects() {
    for (BLListNode<UIElement*>* node = mChildren.GetHead(); node; node = node->next)
        node->value->HideRenderObjects();
    mShown = false;
}

bool UIContainer::HasContentAt(float x, float y) const {
    UIManager* manager = UIManager::GetInstance();
    if (!manager || !GetParent()) return false;
    UITransform parent;
    // For a child of the root the manager's root transform is used in place of the one computed by
    // climbing the tree.
    if (GetParent() == manager->GetRoot())
        parent = manager->GetRootTransform();
    else
        GetParent()->GetScreenTransform(parent);
    UITransform own;
    GetLocalTransform(parent, own);
    for (BLListNode<UIElement*>* node = mChildren.GetHead(); node; node = node->next) {
        UIElement* child = node->value;
        if (child->IsHidden() || child->IsStyleSheet()) continue;
        if (child->FindElementAt(x, y, own)) return true;
    }
    return false;
}

// The container itself is never the hit: without a matching child it returns false even inside its
// area. With a null result pointer the question is just whether the point lies within that area.
bool UIContainer::HitTest(float x, float y, const UITransform& parent, UIElement** out) {
    if (IsFadedOut()) return false;
    UITransform t = mTransform;
    t.Combine(parent);
    if (!t.Contains(ToPixelX(x), ToPixelY(y))) return false;
    if (!out) return true;
    t.Translate(mContentOffsetX, mContentOffsetY);
    for (BLListNode<UIElement*>* node = mChildren.GetHead(); node; node = node->next)
        if (!node->value->IsHidden() && node->value->HitTest(x, y, t, out)) return true;
    return false;
}

bool UIContainer::HoverTest(float x, float y, const UITransform& parent, bool covered, UIElement** out) {
    UITransform t = mTransform;
    t.Combine(parent);
    if (!t.Contains(ToPixelX(x), ToPixelY(y))) return false;
    t.Translate(mContentOffsetX, mContentOffsetY);
    bool result = false;
    for (BLListNode<UIElement*>* node = mChildren.GetHead(); node; node = node->next) {
        if (node->value->IsHidden()) continue;
        // Once a child has covered the point, those behind it are told so.
        if (!node->value->HoverTest(x, y, t, covered || result, out)) continue;
        // A child may cover the point without being hoverable, leaving the result null; the walk
        // then goes on and still returns true at the end. Only a found element stops it.
        if (out && *out) return true;
        result = true;
    }
    return result;
}

void UIContainer::OnAttached() {
    for (BLListNode<UIElement*>* node = mChildren.GetHead(); node; node = node->next)
        node->value->OnAttached();
}

void UIContainer::OnDetached() {
    for (BLListNode<UIElement*>* node = mChildren.GetHead(); node; node = node->next)
        node->value->OnDetached();
}

// Spans all children, hidden ones included, by their position and left or top; offsets and
// rotation are not counted. Children at x 10 with width 50 and at x 100 with width 20 give x 10
// and width 110. Without children the size is 0 and the position stays at the large starting
// value, so the size should be looked at first.
void UIContainer::GetChildrenBounds(float& x, float& y, float& width, float& height) {
    float minX = 1e8f, minY = 1e8f, maxX = -1e8f, maxY = -1e8f;
    for (BLListNode<UIElement*>* node = mChildren.GetHead(); node; node = node->next) {
        const UITransform& t = node->value->GetTransform();
        minX = std::min(minX, t.x + t.left);
        minY = std::min(minY, t.y + t.top);
        maxX = std::max(maxX, t.x + t.left + t.width);
        maxY = std::max(maxY, t.y + t.top + t.height);
    }
    x = minX;
    y = minY;
    width = std::max(0.0f, maxX - minX);
    height = std::max(0.0f, maxY - minY);
}

bool UIContainer::Reparse(const BLXmlElement* node) {
    // An empty context makes the node count as the element's own, which is what SetAttribute and
    // ProcessSubElement test for.
    UIParseContext context;
    return ParseNode(context, node);
}

// Children of a matching "if" are handled as if they stood in its place, in the same context. A
// missing platform returns false, while an unknown one is reported and skipped with true.
bool UIContainer::ProcessIf(UIParseContext& context, const BLXmlElement* node) {
    const char16_t* platform = node->Attribute("platform");
    if (!platform) {
        Report("?%s '%s': Missing attribute 'platform' in tag 'if'", GetClassName(), GetId().GetText());
        return false;
    }
    if (ElementEquals(platform, u"xbox")) return true;
    if (ElementEquals(platform, u"win")) return ProcessSubElements(context, node);
    Report("?%s '%s': Invalid platform '%s' in tag 'if'", GetClassName(), GetId().GetText(),
           BLWString(platform).ToNarrow().GetText());
    return true;
}

bool UIContainer::ProcessSubElement(UIParseContext& context, const BLXmlElement* node) {
    if (!context.IsEmpty()) return UIBase::ProcessSubElement(context, node);
    // The depth is shared by everything being built at the moment, so content built from within
    // another build counts towards the same limit. The refused node is reported and skipped.
    if (g_nesting >= kMaxNesting) {
        Report("?%s '%s': Elements nested deeper than %d levels refused", GetClassName(), GetId().GetText(),
               kMaxNesting);
        return true;
    }
    NestingGuard nesting;
    if (ElementEquals(node->Value(), u"if")) return ProcessIf(context, node);
    // The class to create comes from the tag: "Label" asks the manager for "UILabel".
    const BLString className = BLString("UI") + BLWString(node->Value()).ToNarrow();
    UIManager* manager = UIManager::GetInstance();
    UIBase* created = manager ? manager->CreateElement(className.GetText(), true) : nullptr;
    // Tags that name no class go to the base, as do all tags when there is no manager.
    if (!created) return UIBase::ProcessSubElement(context, node);
    return AdoptCreated(context, created, node);
}

// Looks among the direct children of this container and of each one above it; upper and lower case
// in file names count as equal.
UIStyleSheet* UIContainer::FindStyleSheet(const char* fileName) const {
    for (const UIContainer* c = this; c; c = c->GetParent())
        for (BLListNode<UIElement*>* node = c->mChildren.GetHead(); node; node = node->next)
            if (UIStyleSheet* sheet = node->value->AsStyleSheet())
                if (os::stricmp(sheet->GetFileName().GetText(), fileName) == 0) return sheet;
    return nullptr;
}

bool UIContainer::AdoptCreated(UIParseContext&, UIBase* created, const BLXmlElement* node) {
    if (UIStyleSheet* sheet = created->AsStyleSheet()) {
        // Appended before it is built, so a sheet naming itself or an earlier one of the
        // chain finds it and stops.
        sheet->SetParent(this);
        if (!sheet->ReadFileAttribute(node) || FindStyleSheet(sheet->GetFileName().GetText())) {
            Destroy(sheet);
            return true;
        }
        AppendChild(sheet);
        if (!sheet->Build(node)) {
            // Taken off the list first, so a failed sheet is no longer found by later searches for
            // its file or its defines.
            DetachChild(sheet);
            Destroy(sheet);
        }
        return true;
    }
    if (UIDefine* define = created->AsDefine()) {
        // Stored only after it is built, so a define cannot be found by name during its own build,
        // and a failed one never enters the list.
        if (define->Build(node))
            mDefines.Append(define);
        else
            Destroy(define);
        return true;
    }
    if (UIElement* element = created->AsElement()) {
        // Appended before it is built because the build needs the parent: "x" and "y" depend on
        // it, as do alignment and the search for defines. Appending also keeps document order, so
        // earlier nodes lie in front.
        AppendChild(element);
        if (!element->Build(node)) {
            DetachChild(element);
            Destroy(element);
        }
        return true;
    }
    // What is neither sheet, define nor element has no place in a container. It was created for
    // this call, so it must be destroyed here.
    Report("?%s '%s': Subelement %s not allowed", GetClassName(), GetId().GetText(), created->GetClassName());
    Destroy(created);
    return true;
}
