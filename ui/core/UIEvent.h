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
