#pragma once
// An element the pointer and the keyboard can select: a four-state machine (disabled,
// normal, highlighted, pressed), the reactions to the input the UI manager hands it, the
// events that tell listeners what happened, a place in the keyboard focus order and a
// tooltip. It draws nothing itself.

#include "re_dodeziz/ringbuffer.h"
#include "re_dodeziz/string.h"
#include "ui/core/UIElement.h"

// The states: 0 disabled, 1 normal, 2 highlighted, 3 pressed.
using UISelectableState = int;

// A mask entry of a state. Masks carry no bit data, so they accept every point: the names
// are kept so that screens which set them load, and never narrow where the element is hit.
struct UIActivationMask {
    int columns = 0, rows = 0;
    const unsigned char* bits = nullptr;
    float x = 0, y = 0, width = 0, height = 0;
};

struct UIStateMasks {
    BLString name;
    BLRingBuffer<UIActivationMask*> masks{16};
};

class UISelectable : public UIElement {
public:
    static constexpr int kNotInFocusOrder = -2147483647 - 1;
    enum : int { kDisabled = 0, kNormal = 1, kHighlighted = 2, kPressed = 3 };

    ~UISelectable() override;
    bool SetAttribute(UIParseContext& context, const char16_t* name, const char16_t* value) override;
    // Sub-nodes named like a state, directly under the element's node.
    bool AcceptSubElement(UIParseContext& context) override;
    const char* GetClassName() const override { return "UISelectable"; }
    UI_ANSWER_KIND_QUERIES(Selectable, UISelectable)
    // A mask entry for every state that names one.
    bool SetDefaults() override;
    // Back to normal without calls or events.
    void ResetState() override;
    int FindNextFocus(int order, int& bestOrder, UIElement*& best) override;
    int FindPrevFocus(int order, int& bestOrder, UIElement*& best) override;
    bool HitTest(float x, float y, const UITransform& parent, UIElement** out) override;

    // Own slots, in order. Pointer coordinates in virtual units.
    virtual void OnLeaveState();
    // Raises event 9.
    virtual void OnEnterState(UISelectableState old);
    virtual void OnDoubleClick(float x, float y);
    virtual void OnLeftButtonDown(float x, float y);
    virtual void OnLeftButtonUp(float x, float y);
    virtual void OnMiddleButtonDown(float x, float y);
    virtual void OnMiddleButtonUp(float x, float y);
    virtual void OnRightButtonDown(float x, float y);
    virtual void OnRightButtonUp(float x, float y);
    // Button 0: the UI manager is told, the element highlighted and then pressed (event 0);
    // button 1 raises event 7, button 2 event 8, the state unchanged. Subclasses that
    // react otherwise call this behaviour from theirs.
    virtual void Press(int button);
    // To highlighted unless highlighted or disabled; then event 2 with the button (a
    // release clicks even when the press happened elsewhere).
    virtual void Release(int button);
    virtual void OnDrag(float, float) {}
    virtual void OnChar(char16_t) {}
    virtual void OnKeyDown(int) {}
    virtual void OnKeyUp(int) {}
    virtual void OnOtherPressed(UISelectable*) {}

    void Enable();
    void Disable();
    void Highlight();
    // A pressed element is released first (a click); when that click deletes it, nothing
    // more is done.
    void Unhighlight();
    UISelectableState GetState() const { return mState; }
    bool IsDisabled() const { return mState == kDisabled; }
    void SetSelectionPriority(int priority) { mSelectionPriority = priority; }
    int GetSelectionPriority() const { return mSelectionPriority; }
    const BLWString& GetTooltip() const { return mTooltip; }
    void SetTooltip(const BLWString& id) { mTooltip = id; }
    const UIStateMasks& GetStateMasks(int state) const { return mMasks[state]; }

    // "disabled", "normal", "highlighted", "pressed"; "unknown" for anything else.
    static const char* GetStateName(UISelectableState state);
    // 0..3 for those names (any case), else -1.
    static int ParseStateName(const char16_t* name);

protected:
    void ChangeState(UISelectableState state);
    void RaiseEvent(int type);
    void AddActivationMask(int state);

    int mSelectionPriority = kNotInFocusOrder;
    UISelectableState mState = kNormal;
    BLWString mTooltip;
    UIStateMasks mMasks[4];
};
