#pragma once
// The record handed to event receivers, made on the stack by whoever raises the event.
// Types the framework raises: 0 UI action to the focused element / pressed; 1, 2, 7, 8,
// 9 selectable states; 3, 11, 12 text edit; 4 list and slider; 5 dialog opened; 6 dialog
// closed; 13 other UI action; 14 page closed. 10, 1000 and 1001 are the game's.

class UIElement;

class UIEvent {
public:
    UIEvent(int type, UIElement* sender) : mType(type), mSender(sender) {}
    virtual ~UIEvent() = default;
    virtual int GetType() const { return mType; }
    UIElement* GetSender() const { return mSender; }

private:
    int mType;
    UIElement* mSender;
};

// A click: the button index (0 left, 1 right, 2 middle).
class UIButtonEvent : public UIEvent {
public:
    UIButtonEvent(int type, UIElement* sender, int button) : UIEvent(type, sender), mButton(button) {}
    int GetButton() const { return mButton; }

private:
    int mButton;
};

// A UI action: offered to the focus (type 0) or broadcast (type 13).
class UIActionEvent : public UIEvent {
public:
    UIActionEvent(int type, UIElement* sender, int actionId, float value)
        : UIEvent(type, sender), mActionId(actionId), mValue(value) {}
    int GetActionId() const { return mActionId; }
    float GetValue() const { return mValue; }

private:
    int mActionId;
    float mValue;
};

// The game's scroll actions ("ScrollUp" 1000, "ScrollDown" 1001): the action's amount and
// the element under the pointer, which is also the sender.
class UIScrollEvent : public UIEvent {
public:
    enum : int { kUp = 1000, kDown = 1001 };
    UIScrollEvent(int type, UIElement* element, float amount) : UIEvent(type, element), mAmount(amount) {}
    UIElement* GetElement() const { return GetSender(); }
    float GetAmount() const { return mAmount; }

private:
    float mAmount;
};

class UIScrollUpEvent : public UIScrollEvent {
public:
    UIScrollUpEvent(UIElement* element, float amount) : UIScrollEvent(kUp, element, amount) {}
};

class UIScrollDownEvent : public UIScrollEvent {
public:
    UIScrollDownEvent(UIElement* element, float amount) : UIScrollEvent(kDown, element, amount) {}
};

// Receives events addressed to this very element.
class UIEventHandler {
public:
    virtual ~UIEventHandler() = default;
    virtual bool HandleEvent(UIEvent* event) = 0;
};

// Events travelling down the tree.
class UIEventReceiver {
public:
    virtual ~UIEventReceiver() = default;
    virtual bool OnEvent(UIEvent* event) = 0;
};
