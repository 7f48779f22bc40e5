#pragma once
// A UI element: a place on the screen (its transform), visibility and picking, alignment
// inside the parent, a modulation colour, timed animations (offset move, width and height
// roll, alpha fade) and the operations through which the UI manager updates, renders,
// hit-tests and navigates the tree. Containers hold ordered children (the head is
// front-most) and build them from XML sub-nodes.

#include "re_dodeziz/list.h"
#include "re_dodeziz/ringbuffer.h"
#include "ui/core/UIBase.h"
#include "ui/core/UITransform.h"

class UIElement;

// Tells whether an element was deleted while it was watched: a control's click may close
// the screen that holds it and delete both, and whoever let go of the control must not
// touch either again. Watches live on the stack and nest.
class UIDeletionWatch {
public:
    explicit UIDeletionWatch(UIElement* element);
    ~UIDeletionWatch();
    UIDeletionWatch(const UIDeletionWatch&) = delete;
    UIDeletionWatch& operator=(const UIDeletionWatch&) = delete;
    bool IsDeleted() const { return mDeleted; }

private:
    friend class UIElement;
    UIElement* mElement;
    UIDeletionWatch* mOuter;
    bool mDeleted = false;
};

class UIElement : public UIBase {
public:
    UIElement() = default;
    ~UIElement() override;

    // UIBase slots.
    bool SetAttribute(UIParseContext& context, const char16_t* name, const char16_t* value) override;
    const char* GetClassName() const override;
    UI_ANSWER_KIND_QUERIES(Element, UIElement)
    bool SetDefaults() override;
    void Update() override;
    UIDefine* FindDefine(const char* name, bool searchUpwards) override;

    // Own slots, in order.
    virtual void OnSizeChanged();
    virtual bool TestCondition();
    virtual void ResetState();
    virtual void StopBlinking();
    virtual void SetParent(UIContainer* parent);
    virtual int FindNextFocus(int order, int& bestOrder, UIElement*& best);
    virtual int FindPrevFocus(int order, int& bestOrder, UIElement*& best);
    // Draws through the parent transform from the given draw order; returns the next.
    virtual int Render(const UITransform& parent, int drawOrder) = 0;
    virtual void HideRenderObjects();
    // x, y in virtual units.
    virtual bool HitTest(float x, float y, const UITransform& parent, UIElement** out);
    virtual bool HoverTest(float x, float y, const UITransform& parent, bool covered, UIElement** out);
    // The front-most, deepest shown element covering the point (virtual units), pickable
    // or not; null when the point lies outside this element.
    UIElement* FindElementAt(float x, float y, const UITransform& parent);
    virtual void AttachTo(UIContainer* container);
    virtual void Detach();
    virtual void OnAttached();
    virtual void OnDetached();
    virtual void Hide();
    virtual void Show();
    virtual void AdjustToParent();
    virtual bool GetButtonFlag();

    UIContainer* GetParent() const { return mParent; }
    UITransform& GetTransform() { return mTransform; }
    const UITransform& GetTransform() const { return mTransform; }
    bool IsHidden() const { return mHidden; }
    bool IsPickable() const { return mPickable; }
    void EnablePicking() { mPickable = true; }
    void DisablePicking() { mPickable = false; }
    bool GetAdjustToParent() const { return mAdjustToParent; }
    void SetAdjustToParent(bool on) { mAdjustToParent = on; }
    int GetAlignH() const { return mAlignH; }
    int GetAlignV() const { return mAlignV; }
    void SetAlignment(int horizontal, int vertical) { mAlignH = horizontal, mAlignV = vertical; }
    const BLString& GetPickMask() const { return mPickMask; }

    void SetX(float x, float offsetX);
    void SetY(float y, float offsetY);
    void SetWidth(float w);
    void SetHeight(float h);
    void SetSize(float w, float h);
    void SetRect(float left, float top, float w, float h);
    void SetRotation(float degrees);
    void SetModulationColor(const BLColor& colour);
    void SetScreenX(float x, bool addParentOffset, bool storeOnly);
    void SetScreenY(float y, bool addParentOffset, bool storeOnly);
    void SetScreenPosition(float x, float y) {
        SetScreenX(x, false, false);
        SetScreenY(y, false, false);
    }
    void CenterOnScreen();
    void CenterHorizontally();
    void CenterVertically();
    void GetScreenTransform(UITransform& out) const;
    void GetScreenPosition(float& x, float& y) const;
    void GetLocalTransform(const UITransform& parent, UITransform& out) const;
    bool IsParentFullScreen() const;

    void StartMove(float from, float to, float duration, float delay);
    void StartWidthRoll(float start, float target, float duration, float delay, bool keepOffset);
    void StartHeightRoll(float start, float target, float duration, float delay, bool keepOffset);
    void StartFade(float from, float to, float duration, float delay);
    // A move, a height roll or a fade is running.
    bool IsAnimating() const { return mMove.active || mHeightRoll.active || mFade.active; }
    // A fade ended at nothing and nothing has given the element its alpha back since: it is
    // not to be seen, so it takes neither the pointer nor the keys.
    bool IsFadedOut() const { return mFadedOut && mTransform.colour.a == 0; }
    bool IsMoving() const { return mMove.active; }
    bool IsWidthRolling() const { return mWidthRoll.active; }
    bool IsFading() const { return mFade.active; }

    bool BringToFront();
    bool SendToBack();
    bool MoveTowardsHead();
    bool MoveTowardsTail();

    // "min"/"left"/"top" 0, "center"/"middle" 1, "max"/"right"/"bottom" 2, "fit" 3,
    // anything else 1.
    static int ParseAlignment(const char16_t* word);

protected:
    struct Move {
        bool active = false;
        float from = 0, to = 0, duration = 1.0f, delay = 0, delta = 0;
    };
    struct Roll {
        bool active = false;
        float savedOffset = 0, start = 0, target = 0, duration = 0, delay = 0;
        bool keepOffset = true;
        float delta = 0;
    };
    struct Fade {
        bool active = false;
        float from = 0, to = 0, delay = 0, duration = 0, delta = 0, current = 1.0f;
    };

    UIContainer* mParent = nullptr;
    UITransform mTransform;
    bool mHidden = false;
    bool mPickable = true;
    bool mFadedOut = false;
    bool mAdjustToParent = false;
    int mAlignH = 3;
    int mAlignV = 3;
    BLString mPickMask;
    Move mMove;
    Roll mHeightRoll;
    Roll mWidthRoll;
    Fade mFade;

private:
    friend class UIDeletionWatch;
    void UpdateAnimations(float dt);
    // The innermost watch on the element; the outer ones hang from it.
    UIDeletionWatch* mWatch = nullptr;
};

class UIContainer : public UIElement {
public:
    // Sub-nodes nested deeper than this many containers are refused (a mod's file could
    // otherwise exhaust the stack).
    static constexpr int kMaxNesting = 64;

    UIContainer();
    ~UIContainer() override;

    // UIBase slots.
    bool ProcessSubElement(UIParseContext& context, const BLXmlElement* node) override;
    const char* GetClassName() const override;
    UI_ANSWER_KIND_QUERIES(Container, UIContainer)
    void Update() override;
    void Clear() override { RemoveAllChildren(); }
    UIBase* FindById(const char* id) override;
    // FindById below this container only: a dialog's frame often bears the dialog's own
    // name in other letter case ("Navigator" holds "navigator"), which FindById answers
    // with the dialog itself.
    UIBase* FindChildById(const char* id);
    UIDefine* FindDefine(const char* name, bool searchUpwards) override;
    bool OnEvent(UIEvent* event) override;
    // UIElement slots.
    void OnSizeChanged() override;
    void StopBlinking() override;
    int FindNextFocus(int order, int& bestOrder, UIElement*& best) override;
    int FindPrevFocus(int order, int& bestOrder, UIElement*& best) override;
    int Render(const UITransform& parent, int drawOrder) override;
    void HideRenderObjects() override;
    bool HitTest(float x, float y, const UITransform& parent, UIElement** out) override;
    bool HoverTest(float x, float y, const UITransform& parent, bool covered, UIElement** out) override;
    void OnAttached() override;
    void OnDetached() override;
    // Own slot.
    virtual void GetChildrenBounds(float& x, float& y, float& width, float& height);

    void AddChild(UIElement* element);
    void AppendChild(UIElement* element);
    // Null when the element is not a child.
    UIElement* DetachChild(UIElement* element);
    bool BringChildToFront(UIElement* element);
    bool SendChildToBack(UIElement* element);
    bool MoveChildBefore(UIElement* element, UIElement* other);
    bool MoveChildAfter(UIElement* element, UIElement* other);
    bool MoveChildTowardsHead(UIElement* element);
    bool MoveChildTowardsTail(UIElement* element);
    UIElement* GetFirstChild() const { return mChildren.GetHead() ? mChildren.GetHead()->value : nullptr; }
    UIPage* GetCurrentPage() const;
    // Destroys every child, then every define, through the UI manager; empties the id.
    void RemoveAllChildren();
    // A style sheet of that file (any case) among the children of this container or of
    // any container above it.
    UIStyleSheet* FindStyleSheet(const char* fileName) const;
    // True when the element lies anywhere below this container.
    bool IsDescendant(const UIElement* element) const;
    // Whether one of its shown children other than a style sheet lies at the screen point
    // (interface units): where a dialog whose rectangle and style sheet span the screen is
    // really drawn.
    bool HasContentAt(float x, float y) const;
    const BLList<UIElement*>& GetChildren() const { return mChildren; }
    int GetChildCount() const { return mChildren.GetCount(); }
    const BLList<UIDefine*>& GetDefines() const { return mDefines; }
    void SetContentOffset(float x, float y) { mContentOffsetX = x, mContentOffsetY = y; }
    bool IsShown() const { return mShown; }

    // Re-parses a node into this existing container.
    bool Reparse(const BLXmlElement* node);

protected:
    BLList<UIElement*> mChildren;
    BLList<UIDefine*> mDefines;
    float mContentOffsetX = 0.0f, mContentOffsetY = 0.0f;
    bool mShown = true;
    BLRingBuffer<UIElement*> mSnapshot{16};
    unsigned mRemovals = 0; // children taken out of the list so far

private:
    friend class UIElement; // FindElementAt walks the children through their offsets
    BLListNode<UIElement*>* FindNode(const UIElement* element) const;
    bool ProcessIf(UIParseContext& context, const BLXmlElement* node);
    bool AdoptCreated(UIParseContext& context, UIBase* created, const BLXmlElement* node);
};
