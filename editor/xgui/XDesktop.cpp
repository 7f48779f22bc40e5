#include "editor/xgui/XDesktop.h"

#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XMenu.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

XDesktop* g_pXDesktop = nullptr;

namespace {

// Bounds the passes of one frame and the walk down a chain of open submenus.
constexpr int kMaxPasses = 64;
constexpr int kMaxPopupChain = 64;

enum { kKeyShiftLeft = 64, kKeyAltRight = 69, kKeyTab = 71, kKeyA = 127 };

} // namespace

XDesktop::XDesktop() {
    mRect = XRect{0.0f, 0.0f, XScreenWidth(), XScreenHeight()};
    Layout();
    if (g_pXMouse) g_pXMouse->ReleaseConfinement();
    mColour = 0x00000000u;
    mFocus = this;
    if (!g_pXDesktop) g_pXDesktop = this;
}

XDesktop::~XDesktop() {
    // The children deleted by the window part must not report to a desktop that is going.
    if (g_pXDesktop == this) g_pXDesktop = nullptr;
}

bool XDesktop::Exists() {
    return g_pXDesktop != nullptr;
}

XFont* XDesktop::GetFont(int index) {
    return index >= 0 && index < kFontCount ? &mFonts[index] : nullptr;
}

XMenu* XDesktop::AsMenu(XElement* element) {
    return dynamic_cast<XMenu*>(element);
}

void XDesktop::SetVisible(bool visible) {
    if (visible != mVisible) mShownTime = visible ? GetXInput().GetTickCount() : 0;
    XWindow::SetVisible(visible);
}

void XDesktop::Draw() {
    if (!IsShown()) return;
    const int alpha = g_pXSkin ? g_pXSkin->GetAlpha() : 255;
    DrawChildren();
    XElement* p = mPopup;
    for (int i = 0; p && i < kMaxPopupChain; ++i) {
        p->Draw();
        if (p->IsDecorated() && g_pXSkin) g_pXSkin->DrawDecoration(p->GetRect(), 6.0f);
        XMenu* menu = AsMenu(p);
        p = menu ? menu->GetOpenChild() : nullptr;
    }
    if (g_pXSkin) g_pXSkin->SetAlpha(alpha);
}

bool XDesktop::OnInput(const XEvent* event) {
    if (!mListener || !event) return false;
    auto notify = [&](int type) {
        XEvent n = *event;
        n.mType = type;
        n.mSender = this;
        return mListener->OnEvent(&n);
    };
    switch (event->mType) {
        case XI_LDOWN:
            mBareButtons[0] = true;
            notify(XN_ACTIVATED);
            return true;
        case XI_RDOWN:
            mBareButtons[1] = true;
            notify(XN_RDOWN);
            return true;
        case XI_MDOWN:
            mBareButtons[2] = true;
            notify(XN_MDOWN);
            return true;
        case XI_LUP:
            mBareButtons[0] = false;
            notify(1);
            return false;
        case XI_RUP:
            mBareButtons[1] = false;
            notify(2);
            return false;
        case XI_MUP:
            mBareButtons[2] = false;
            notify(3);
            return false;
        case XI_LEAVE: mBareButtons[0] = mBareButtons[1] = false; return false;
        case XI_MOVE:
            if (mBareButtons[0]) return notify(XN_LDRAG), true;
            if (mBareButtons[1]) return notify(XN_RDRAG), true;
            if (mBareButtons[2]) return notify(XN_MDRAG), true;
            return false;
        case XI_WHEEL: notify(4); return true;
        case XI_KEYDOWN: return notify(XN_KEYDOWN);
        case XI_KEYUP: notify(XN_KEYUP); return true;
        default: return false;
    }
}

XElement* XDesktop::HitTest(float x, float y) {
    if (!mRect.Contains(x, y)) return nullptr;
    XElement* p = mPopup;
    for (int i = 0; p && i < kMaxPopupChain; ++i) {
        if (p->GetRect().Contains(x, y)) return p->HitTest(x, y);
        XMenu* menu = AsMenu(p);
        p = menu ? menu->GetOpenChild() : nullptr;
    }
    if (XElement* modal = GetTopModal()) {
        XElement* hit = modal->HitTest(x, y);
        return hit ? hit : modal;
    }
    return XWindow::HitTest(x, y);
}

void XDesktop::Update() {
    ResizeTo(XScreenWidth(), XScreenHeight());
    if (g_pXMouse) g_pXMouse->ReleaseConfinement();
    XWindow::Update();
}

XElement* XDesktop::AddChild(XElement* element) {
    XElement* added = XWindow::AddChild(element);
    if (added && added->IsShown()) Activate(added);
    return added;
}

void XDesktop::RemoveChild(XElement* element) {
    XWindow::RemoveChild(element);
    mModals.erase(std::remove(mModals.begin(), mModals.end(), element), mModals.end());
}

bool XDesktop::Tick() {
    if (!mListener) return false;
    const XEvent event = XEvent::Ints(XN_TICK, this, 0, 0);
    return mListener->OnEvent(&event);
}

void XDesktop::SetPopup(XElement* popup) {
    if (mPopup) mPopup->SetVisible(false);
    mPopup = popup;
    if (popup) popup->SetVisible(true);
}

void XDesktop::ClosePopup(XElement* popup) {
    if (!popup) return;
    popup->SetVisible(false);
    if (mPopup == popup) mPopup = nullptr;
}

XElement* XDesktop::GetTopWindow() const {
    for (int i = GetChildSlotCount() - 1; i >= 0; --i)
        if (XElement* child = GetChildAt(i)) return child;
    return nullptr;
}

void XDesktop::SetBackground(const char* fileName) {
    mBackground = std::make_unique<XBitmap>();
    if (!mBackground->Load(fileName)) mBackground.reset();
}

void XDesktop::SetFocus(XElement* element) {
    XElement* old = mFocus;
    if (old) old->SetFocused(false);
    mPrevFocus = old;
    mFocus = element;
    if (element) element->SetFocused(true);
}

XElement* XDesktop::TopLevelOf(XElement* element) const {
    for (XElement* e = element; e && e != this; e = e->GetParent())
        if (e->GetParent() == this) return e;
    return nullptr;
}

void XDesktop::Activate(XElement* element) {
    if (!element) return;
    if (element != mFocus) {
        if (mFocus) mFocus->SetFocused(false);
        mPrevFocus = mFocus;
        element->SetFocused(true);
        mFocus = element;
        if (XListener* listener = element->GetListener()) {
            const XEvent event = XEvent::Ints(XN_FOCUSED, element, 0, 0);
            listener->OnEvent(&event);
        }
    }
    XElement* window = TopLevelOf(element);
    if (!window) return;
    XElement* top = GetTopWindow();
    // The window takes the last occupied slot; those after it move down one occupied slot.
    XElement** slots = GetChildArray();
    const int count = GetChildSlotCount();
    int at = -1;
    for (int i = 0; i < count; ++i)
        if (slots[i] == window) at = i;
    if (at >= 0) {
        int hole = at;
        for (int i = at + 1; i < count; ++i) {
            if (!slots[i]) continue;
            slots[hole] = slots[i];
            hole = i;
        }
        slots[hole] = window;
    }
    if (top) top->SetFocused(false);
    window->SetFocused(true);
    if (XListener* listener = window->GetListener()) {
        const XEvent event = XEvent::Ints(XN_FOCUSED, window, 0, 0);
        listener->OnEvent(&event);
    }
}

void XDesktop::Forget(XElement* element) {
    if (!element || element == this) return;
    if (mHover == element) mHover = nullptr;
    if (mPrevFocus == element) mPrevFocus = nullptr;
    if (mCapture == element) ReleaseCapture();
    // A forgotten pop-up is hidden or going already.
    if (mPopup == element) mPopup = nullptr;
    mModals.erase(std::remove(mModals.begin(), mModals.end(), element), mModals.end());
    if (mSavedFocus == element) mSavedFocus = nullptr;
    if (mLastClickTarget == element) mLastClickTarget = nullptr;
    if (mFocus != element) return;
    XElement* fallback = nullptr;
    for (int i = GetChildSlotCount() - 1; i >= 0; --i) {
        if (!GetChildAt(i)) continue;
        fallback = GetChildAt(i - 1) ? GetChildAt(i - 1) : GetChildAt(i + 1);
        break;
    }
    XElement* window = TopLevelOf(element);
    if (window && window != element && window->IsShown() && !window->IsFocused())
        SetFocus(window);
    else
        SetFocus(fallback == element ? nullptr : fallback);
    if (mPrevFocus == element) mPrevFocus = nullptr;
}

void XDesktop::ForgetDeleted(XElement* element) {
    Forget(element);
    // A hidden target still gets the rest of its pass (a menu item is chosen on the
    // release that closes its menu); a deleted one gets nothing more.
    if (mTarget == element) mTarget = nullptr;
}

void XDesktop::AddModal(XWindow* window) {
    if (!window) return;
    XWindow::AddChild(window);
    mModals.push_back(window);
    Activate(window);
}

void XDesktop::SimulateClick(int x, int y) {
    mSynthStep = 1;
    mSynthX = x;
    mSynthY = y;
}

void XDesktop::DispatchInput() {
    for (int pass = 0; pass < kMaxPasses; ++pass)
        if (!DispatchPass(pass == 0)) break;
}

bool XDesktop::SendToTarget(int type, float a, float b) {
    if (!mTarget) return false;
    const XEvent event = XEvent::Floats(type, this, a, b);
    return mTarget->OnInput(&event);
}

void XDesktop::OfferHotkey(int code) {
    const XEvent hotkey = XEvent::Ints(XI_HOTKEY, this, code, 0);
    // A modal window takes hotkeys alone: nothing behind an open question may act on
    // them (Ctrl+Q must not end the program under it).
    if (XElement* modal = GetTopModal()) {
        if (modal->IsShown()) modal->OnInput(&hotkey);
        return;
    }
    XElement* window = TopLevelOf(mFocus);
    if (window && window->OnInput(&hotkey)) return;
    if (GetClient() && GetClient()->OnInput(&hotkey)) return;
    if (!(code & (XKEY_CTRL | XKEY_ALT))) return;
    for (int i = 0; i < GetChildSlotCount(); ++i) {
        XElement* child = GetChildAt(i);
        if (child && child->IsShown()) child->OnInput(&hotkey);
    }
}

bool XDesktop::DispatchPass(bool firstOfFrame) {
    XInputSource& input = GetXInput();
    // 1. The pointer: the mouse, or the simulated click. The mouse is read once a frame, so
    // that the frame's wheel change is not counted again by the passes of waiting keys.
    if (g_pXMouse && firstOfFrame) g_pXMouse->Update();
    const int step = mSynthStep;
    int x = 0, y = 0, wheel = mLastWheel;
    bool buttons[3] = {};
    if (step > 0) {
        x = mSynthX, y = mSynthY;
        buttons[0] = step == 1;
        ++mSynthStep;
    } else if (g_pXMouse) {
        x = g_pXMouse->GetX(), y = g_pXMouse->GetY();
        wheel = g_pXMouse->GetWheel();
        for (int b = 0; b < 3; ++b) buttons[b] = g_pXMouse->IsButtonDown(b);
    } else {
        x = mLastX, y = mLastY;
    }

    // 2. One keyboard event.
    bool hasKeyDown = false, hasKeyUp = false, tab = false;
    int keyDown = 0, keyUp = 0, character = 0;
    // Without queued events the keyboard's own state is the one in force, but for a modifier
    // the queue saw go down that the keyboard still holds: its release comes queued, and a
    // chord's letter may come a frame after it, with that release, when the keyboard shows
    // the modifier up already.
    if (input.GetKeyEventCount() == 0)
        for (int key = kKeyShiftLeft; key <= kKeyAltRight; ++key) {
            const int bit = 1 << (key - kKeyShiftLeft);
            if (!(mQueuedModifierKeys & bit) || !input.IsKeyDown(key)) mQueuedModifierSeen &= ~bit;
        }
    if (step == 0 && input.GetKeyEventCount() > 0) {
        int kind = 0, code = 0;
        char16_t wide = 0;
        bool pressed = false;
        input.PopKeyEvent(kind, code, wide, pressed);
        if (kind == 0 && code >= kKeyShiftLeft && code <= kKeyAltRight) {
            const int bit = 1 << (code - kKeyShiftLeft);
            mQueuedModifierSeen |= bit;
            mQueuedModifierKeys = pressed ? mQueuedModifierKeys | bit : mQueuedModifierKeys & ~bit;
        }
        // A modifier held when this event came, as far as the queue told; else as the
        // keyboard holds it now.
        auto held = [&](int key) {
            const int bit = 1 << (key - kKeyShiftLeft);
            return (mQueuedModifierSeen & bit) ? (mQueuedModifierKeys & bit) != 0 : input.IsKeyDown(key);
        };
        if (kind == 1) {
            if (pressed) {
                const char16_t text[2] = {wide, 0};
                character = static_cast<unsigned char>(BLString(text).GetAt(0));
            }
        } else if (pressed) {
            int modifiers = 0;
            if (held(64) || held(65)) modifiers |= XKEY_SHIFT;
            if (held(66) || held(67)) modifiers |= XKEY_CTRL;
            if (held(68) || held(69)) modifiers |= XKEY_ALT;
            mPendingKey = code | modifiers;
            keyDown = mPendingKey;
            hasKeyDown = true;
            tab = code == kKeyTab;
        } else {
            keyUp = code;
            hasKeyUp = true;
            if (mPendingKey && !mBareButtons[0] && !mBareButtons[1] && !mBareButtons[2])
                OfferHotkey(mPendingKey);
            mPendingKey = 0;
        }
    }

    // 3. The target.
    mTarget = mCapture ? mCapture : HitTest(float(x), float(y));

    // 4. Tab moves the focus and ends the pass.
    if (tab && mFocus && mFocus->GetParent()) {
        XWindow* parent = mFocus->GetParent();
        if (XElement* next = parent->NextFocusable(mFocus)) {
            Activate(parent);
            SetFocus(next);
        }
        mTarget = nullptr;
        return false;
    }

    // 5. Keyboard events to the focus.
    if (mFocus && mFocus->IsShown()) {
        XElement* focus = mFocus;
        XWindow* parent = focus->GetParent();
        if (hasKeyDown) {
            const XEvent event = XEvent::Ints(XI_KEYDOWN, this, keyDown, 0);
            bool used = focus->OnInput(&event);
            // Anything the handlers deleted was forgotten: look the focus up again.
            if (!used && mFocus == focus && parent) used = parent->OnInput(&event);
            if (!used && mPopup)
                if (XMenu* menu = AsMenu(mPopup)) used = menu->HandlesKey(&event);
            // The bare desktop was asked already when it holds the focus.
            if (!used && focus != this) OnInput(&event);
            const int code = keyDown & 0xFFFF;
            mFocusMovingKey = mFocus != focus && code >= kKeyA && code <= kKeyA + 25 ? code : 0;
        }
        if (hasKeyUp && (keyUp & 0xFFFF) == mFocusMovingKey) mFocusMovingKey = 0;
        if (hasKeyUp && mFocus == focus) {
            const XEvent event = XEvent::Ints(XI_KEYUP, this, keyUp, 0);
            if (!focus->OnInput(&event) && mFocus == focus && parent) parent->OnInput(&event);
        }
        // The letter of a press that moved the focus is not typed into the new one.
        if (mFocusMovingKey && character && std::toupper(character) - 'A' + kKeyA == mFocusMovingKey) {
            mFocusMovingKey = 0;
            character = 0;
        }
        if (character >= 32 && character <= 127 && mFocus == focus) {
            const XEvent event = XEvent::Ints(XI_CHAR, this, character, 0);
            bool used = parent && parent->OnInput(&event);
            if (!used && mFocus == focus) used = focus->OnInput(&event);
            if (used) mPendingKey = 0;
        }
    }

    // 6. Pointer events.
    if (mTarget && mTarget->IsShown() && mTarget->IsActive()) {
        const float fx = float(x), fy = float(y);
        if (step == 0) {
            if (mTarget != mHover) {
                // Held since an earlier frame: a drag keeps the element it began on. A press
                // of this very frame belongs to the element the pointer has come to.
                const bool held = mLastButtons[0] || mLastButtons[1] || mLastButtons[2];
                if (held) {
                    if (mHover) mTarget = mHover;
                } else {
                    if (mHover) {
                        const XEvent left = XEvent::Floats(XI_LEAVE, this, fx, fy);
                        XElement* hover = mHover;
                        hover->OnInput(&left);
                    }
                    XElement* again = HitTest(fx, fy);
                    if (mHover && again == mHover) {
                        mTarget = mHover;
                    } else if (mTarget) {
                        mHover = mTarget;
                        SendToTarget(XI_ENTER, fx, fy);
                    }
                }
            }
            // Also right after entering, and while a held button keeps the old hover.
            if (mTarget && mTarget == mHover && (x != mLastX || y != mLastY)) SendToTarget(XI_MOVE, fx, fy);
        }
        if (mTarget && wheel != mLastWheel) {
            const XEvent event = XEvent::Ints(XI_WHEEL, this, wheel, wheel - mLastWheel);
            mTarget->OnInput(&event);
        }
        if (step == 0) {
            mLastX = x, mLastY = y;
            mLastWheel = wheel;
        }
        if (mTarget && buttons[0] && !mLastButtons[0]) {
            if (!mPopup) {
                Activate(mTarget);
            } else if (mTarget != mPopup) {
                XMenu* menu = AsMenu(mPopup);
                if (!menu || menu->Relation(mTarget) == XMenu::kUnrelated) {
                    ClosePopup(mPopup);
                    Activate(mTarget);
                }
            }
            // Timed by the clicks themselves: a slow frame that reads both presses of a
            // double click late, or one after the other, still sees them close together.
            const uint32_t now = step > 0 ? input.GetTickCount() : input.GetPressTick(0);
            if (mTarget) {
                if (now - mLastClickTime < kDoubleClickTime && mTarget == mLastClickTarget &&
                    std::abs(x - mLastClickX) < 5 && std::abs(y - mLastClickY) < 5) {
                    if (SendToTarget(XI_LDOUBLE, fx, fy))
                        mLastClickTime = now - kDoubleClickTime;
                    else
                        SendToTarget(XI_LDOWN, fx, fy);
                } else {
                    XElement* target = mTarget;
                    SendToTarget(XI_LDOWN, fx, fy);
                    // A target deleted by its own press is not remembered.
                    mLastClickTarget = mTarget == target ? target : nullptr;
                    mLastClickTime = now;
                }
            }
            mLastClickX = x, mLastClickY = y;
        }
        if (!buttons[0] && mLastButtons[0]) {
            if (mPopup && mTarget) {
                XMenu* menu = AsMenu(mPopup);
                if (menu && menu->Relation(mTarget) == XMenu::kItem) {
                    ClosePopup(mPopup);
                    if (mSavedFocus) {
                        SetFocus(mSavedFocus);
                        ClearSavedFocus();
                    } else if (mPrevFocus) {
                        mPrevFocus->SetFocused(true);
                        mFocus = mPrevFocus;
                        mPrevFocus = nullptr;
                    }
                }
            }
            SendToTarget(XI_LUP, fx, fy);
        }
        if (buttons[1] != mLastButtons[1]) SendToTarget(buttons[1] ? XI_RDOWN : XI_RUP, fx, fy);
        if (buttons[2] != mLastButtons[2]) SendToTarget(buttons[2] ? XI_MDOWN : XI_MUP, fx, fy);
        for (int b = 0; b < 3; ++b) mLastButtons[b] = buttons[b];
    }
    mTarget = nullptr;

    // 7. The simulated click ends after its release; waiting keys get passes of their own.
    if (mSynthStep >= 3) {
        mSynthStep = 0;
        mSynthX = mSynthY = 0;
    }
    return mSynthStep == 0 && input.GetKeyEventCount() > 0;
}
