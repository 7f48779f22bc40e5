#pragma once
// Dialogs: windows built from a "dialog" file that announce their opening (event 5) and
// closing (event 6) and destroy their content when they close, so that opening again
// builds it anew. A modal dialog blocks everything behind it: the pointer hovers its
// blocker instead, picks nothing behind it, focus navigation stays inside, and while one
// is shown the keys and clicks meant for the world behind reach nothing; it may lay a
// full-screen image behind itself. A dialog may name the button Return presses (also
// Return typed into one of its text fields) and the one Escape presses.

#include "re_dodeziz/color.h"
#include "ui/core/UIWindow.h"
#include "ui/elements/UIBox.h"

class Bitmap;
class UISelectable;

class UIDialog : public UIWindow {
public:
    bool SetAttribute(UIParseContext& context, const char16_t* name, const char16_t* value) override;
    // Refused ("?%s '%s': Version undefined") without "version".
    bool CreateFromNode(const BLXmlElement* node) override;
    void AttachTo(UIContainer* container) override { Open(container); }
    void Detach() override { Close(); }
    const char* GetClassName() const override { return "UIDialog"; }

    // Builds the dialog's content, normally by Load with the dialog's file.
    virtual bool Create() = 0;

    // Create, then attach (at the root's head without a container), announce (event 5)
    // and drop the focus; false with nothing changed when Create fails.
    bool Open(UIContainer* container);
    // Detach, announce (event 6) and destroy the content.
    void Close();
    // "?UIDialog: Could not load '%s'", "?UIDialog(%s): First XML element is not
    // 'dialog'", or the build's own result.
    bool Load(const char16_t* fileName);

    // While shown, nothing behind the dialog takes the pointer or the keys.
    virtual bool IsModal() const { return false; }
    // The buttons the keys press: Return's and Escape's; null where the dialog has none.
    virtual UISelectable* GetDefaultButton() { return nullptr; }
    virtual UISelectable* GetCancelButton() { return nullptr; }
    // Clicks the button (pressed and released, as the pointer does) when it is enabled and
    // can be seen; false otherwise.
    static bool PressButton(UISelectable* button);
    // Return typed into a text field of the dialog that nobody else took presses the
    // default button.
    bool OnEvent(UIEvent* event) override;
    // A modal dialog shown takes every position: the pointer finds its own elements or
    // nothing, and hovers the blocker where none of its areas is.
    bool HitTest(float x, float y, const UITransform& parent, UIElement** out) override;
    bool HoverTest(float x, float y, const UITransform& parent, bool covered, UIElement** out) override;
};

class UINonModalDialog : public UIDialog {
public:
    const char* GetClassName() const override { return "UINonModalDialog"; }
};

// What the pointer hovers over a modal dialog where none of its own areas is.
class UIModalBlocker : public UISensitiveArea {
public:
    int Render(const UITransform&, int drawOrder) override { return drawOrder; }
    static UIModalBlocker* Get();
};

class UIModalDialog : public UIDialog {
public:
    ~UIModalDialog() override;
    // "bgimage" (refused with "?UIDialog: Could not create background image '%S'" when it
    // cannot be made) and "bgcolor" of the own node.
    bool SetAttribute(UIParseContext& context, const char16_t* name, const char16_t* value) override;
    void Clear() override;
    // The content, then the background behind it over the whole virtual screen.
    int Render(const UITransform& parent, int drawOrder) override;
    void HideRenderObjects() override;
    // Always true: a pick never reaches behind the dialog.
    bool HitTest(float x, float y, const UITransform& parent, UIElement** out) override;
    // Always true; the blocker where none of the dialog's areas is.
    bool HoverTest(float x, float y, const UITransform& parent, bool covered, UIElement** out) override;
    // The search stays inside the dialog.
    int FindNextFocus(int order, int& bestOrder, UIElement*& best) override;
    int FindPrevFocus(int order, int& bestOrder, UIElement*& best) override;
    const char* GetClassName() const override { return "UIModalDialog"; }
    bool IsModal() const override { return true; }

    Bitmap* GetBackground() const { return mBackground; }
    const BLColor& GetBackgroundColour() const { return mBackgroundColour; }

private:
    void ReleaseBackground();

    Bitmap* mBackground = nullptr;
    BLColor mBackgroundColour = BLColor::FromBytes(255, 255, 255, 255);
};
