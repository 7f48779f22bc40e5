#pragma once
// Screens: containers attached to the UI manager's root as a whole, built from an XML
// file. A window may be driven by a controller that delays its closing (an animation, a
// question). A page is a window of which only one is current: attaching one at the root
// closes the others.

#include "ui/core/UIElement.h"

class UIWindow;

class UIWindowController {
public:
    virtual ~UIWindowController() = default;
    // Once per frame, before the window's own update.
    virtual void Update() {}
    // 1: the page was opened; 2: the page is asked to close (the controller calls
    // OnControllerDone(2) once it has finished).
    virtual void Notify(int code) = 0;
    // While busy the window is not hit by the pointer.
    virtual bool IsBusy() { return false; }
};

class UIWindow : public UIContainer {
public:
    ~UIWindow() override;
    void Update() override;
    bool HitTest(float x, float y, const UITransform& parent, UIElement** out) override;
    // A window is a screen: a width or height its file does not give is the screen's (in
    // interface pixels, wider or taller than 1024 x 768 at any shape but 4:3), and its
    // children that fit their parent ("adjustToParent") are fitted to that.
    bool SetDefaults() override;
    const char* GetClassName() const override { return "UIWindow"; }
    UI_ANSWER_KIND_QUERIES(Window, UIWindow)

    // Takes the controller over; the old one is deleted.
    virtual void SetController(UIWindowController* controller);
    // 2 detaches the window; other codes do nothing.
    virtual void OnControllerDone(int code);

    UIWindowController* GetController() const { return mController; }

protected:
    // Loads the file and builds this window from its first element, which must be named
    // rootName (any case). kind names the class in the messages ("UIPage", "UIDialog").
    bool LoadFrom(const char16_t* fileName, const char* rootName, const char* kind);
    // "version" of the own node: only 1.
    bool SetVersionAttribute(UIParseContext& context, const char16_t* name, const char16_t* value,
                             bool& handled);
    // Refuses a node without "version" before anything of it is applied.
    bool CreateFromVersionedNode(const BLXmlElement* node);

    UIWindowController* mController = nullptr;

private:
    // The width or height is the screen's, its file giving none.
    bool mScreenWide = false;
    bool mScreenHigh = false;
};

class UIPage : public UIWindow {
public:
    bool SetAttribute(UIParseContext& context, const char16_t* name, const char16_t* value) override;
    bool CreateFromNode(const BLXmlElement* node) override;
    // Open: builds the content (Create) and attaches it; at the root the other pages
    // close.
    void AttachTo(UIContainer* container) override;
    // Close: detaches, announces the closing (event 14) and destroys the content.
    void Detach() override;
    const char* GetClassName() const override { return "UIPage"; }
    UI_ANSWER_KIND_QUERIES(Page, UIPage)

    // Builds the page's content, normally by Load with the page's file.
    virtual bool Create() = 0;
    // Asked to close when another page becomes current: the controller decides when;
    // without one the page closes at once.
    virtual void ClosePage();
    virtual void OnPageOpened();

    // "?UIPage: Could not load '%s'", "?UIPage(%s): missing child element", "?UIPage(%s):
    // First XML element is not 'page'", or the build's own result.
    bool Load(const char16_t* fileName);
};
