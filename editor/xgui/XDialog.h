#pragma once
// The dialog window every editor tool lives in: an optional title bar to drag it by, a
// resize grip, a close button (event 20 to the listener) and a help button showing the
// help text of its dialog file. XFrame is the toolkit's one frame: the desktop's menu bar
// with "&Game" and "&Tools", the quit entry, and the toolkit's own tools.

#include "editor/xgui/XControls.h"
#include "editor/xgui/XElement.h"

#include <cstdint>

class XMenu;
class XMenuBar;
class XMenuItem;
class XConsoleWindow;
class DlgEdit;
class XParticleEditor;

class XDialog : public XWindow {
public:
    enum Flags {
        kTitle = 1,
        kMovable = 2,
        kResizable = 4,
        kCloseButton = 8,
        kHelpButton = 0x10,
    };
    static constexpr uint32_t kColour = 0xFFA0B0C0u;
    static constexpr uint32_t kFocusedTitle = 0xFFD0E0F0u;
    static constexpr uint32_t kUnfocusedTitle = 0xFF405060u;

    // Title bar and movable, no buttons.
    XDialog();
    XDialog(const XRect& rect, const BLString& title, int flags);
    ~XDialog() override;

    void Layout() override;
    void SetParent(XWindow* parent) override;
    // Showing brings the dialog to the front with the focus.
    void SetVisible(bool visible) override;
    void Draw() override;
    bool OnInput(const XEvent* event) override;
    XElement* HitTest(float x, float y) override;
    bool IsFixedSize() const override { return (mFlags & kResizable) == 0; }
    // The buttons' clicks: close → 20 to the listener, help → the message box.
    bool OnEvent(const XEvent* event) override;

    int GetFlags() const { return mFlags; }
    const XRect& GetTitleRect() const { return mTitleRect; }
    const XRect& GetBodyRect() const { return mBodyRect; }
    const XRect& GetGripRect() const { return mGripRect; }
    XButton* GetCloseButton() const { return mClose; }
    XButton* GetHelpButton() const { return mHelp; }
    const BLString& GetHelpText() const { return mHelpText; }
    void SetHelpText(const BLString& text) { mHelpText = text; }
    bool IsMoving() const { return mMoving; }
    bool IsResizing() const { return mResizing; }
    uint32_t GetShownTime() const { return mShownTime; }

private:
    void StopDragging();

    XRect mTitleRect;
    XRect mBodyRect;
    XRect mGripRect;
    bool mMoving = false;
    bool mResizing = false;
    int mFlags = kTitle | kMovable;
    uint32_t mShownTime = 0;
    XButton* mClose = nullptr;
    XButton* mHelp = nullptr;
    BLString mHelpText;
};

class XFrame : public XListener {
public:
    // Use CreateXFrame: the frame is one and global.
    XFrame();
    virtual ~XFrame();
    XFrame(const XFrame&) = delete;
    XFrame& operator=(const XFrame&) = delete;

    // Shows or hides the whole toolkit; the input manager switches to it and back.
    void SetVisible(bool visible);
    bool IsVisible() const { return mVisible; }
    void Draw();
    // The dialog editor, the particle editor, then the console window, which takes over
    // the program's console.
    void CreateTools();
    // The quit entry asks the program to end.
    bool OnEvent(const XEvent* event) override;

    XMenuBar* GetMenuBar() const { return mMenuBar; }
    XMenu* GetGameMenu() const { return mGameMenu; }
    XMenu* GetToolsMenu() const { return mToolsMenu; }
    XMenuItem* GetQuitItem() const { return mQuitItem; }
    XConsoleWindow* GetConsoleWindow() const { return mConsole; }
    DlgEdit* GetDialogEditor() const { return mDialogEditor; }
    XParticleEditor* GetParticleEditor() const { return mParticleEditor; }

private:
    void TellInput() const;

    XMenuBar* mMenuBar = nullptr;
    XMenu* mGameMenu = nullptr;
    XMenu* mToolsMenu = nullptr;
    XMenuItem* mQuitItem = nullptr;
    XConsoleWindow* mConsole = nullptr;
    DlgEdit* mDialogEditor = nullptr;
    XParticleEditor* mParticleEditor = nullptr;
    bool mVisible = false;
};

extern XFrame* g_pXFrame;
// Makes the frame once (the desktop must exist); the existing one otherwise.
XFrame* CreateXFrame();
