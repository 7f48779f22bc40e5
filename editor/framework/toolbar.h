#pragma once
// The editor's toolbar: a row of controls across the bottom of the screen, each enabled
// only in the edit modes its mask names. Controls that would run past the screen's right
// edge go on in a row above, so that every one can be reached. The first control hosts the tool menu
// bar; the others are push buttons and check boxes that report to their listeners.

#include "editor/xgui/XElement.h"

#include <cstdint>
#include <vector>

class XDialog;

// A toolbar place for another element (the tool menu bar): it draws nothing and hands its
// position, visibility, activity and input to the hosted element (not owned).
class EToolMenuButton : public XElement {
public:
    EToolMenuButton(const XRect& rect, const BLString& text);
    ~EToolMenuButton() override;

    void Layout() override;
    void SetVisible(bool visible) override;
    void SetActive(bool active) override;
    void Draw() override {}
    bool OnInput(const XEvent* event) override;
    // Within its place, what the hosted element finds there (the menu bar's entry), so that
    // presses reach it as they reach it anywhere else.
    XElement* HitTest(float x, float y) override;

    void SetHosted(XElement* element);
    XElement* GetHosted() const { return mHosted; }
    void ForgetHosted() { mHosted = nullptr; }

private:
    XElement* mHosted = nullptr;
};

class EToolbar : public XListener {
public:
    static constexpr float kHeight = 27.0f;
    // A mask with every mode.
    static constexpr int32_t kAllModes = -1;

    // The window "Toolbar" at the bottom of the screen, shown on the desktop.
    EToolbar();
    ~EToolbar() override;
    EToolbar(const EToolbar&) = delete;
    EToolbar& operator=(const EToolbar&) = delete;

    // Each appends its control after the last one; the listener is the given one or the
    // toolbar.
    EToolMenuButton* AddMenuButton(const BLString& text, XListener* listener, int32_t mask);
    XElement* AddButton(const BLString& text, XListener* listener, int32_t mask);
    XElement* AddCheckBox(const BLString& text, XListener* listener, int32_t mask);
    // Each control active exactly when the editor's mode shares a bit with its mask.
    void UpdateButtons();
    // Back at the bottom of the screen over its whole width.
    void UpdateLayout();
    // Rows of controls: a second one (above the first) when the first would run past the
    // screen's right edge, and so on.
    int GetRowCount() const { return mRowCount; }
    // The controls report to the editor, not here.
    bool OnEvent(const XEvent* event) override;

    XDialog* GetWindow() const { return mWindow; }
    int GetCount() const { return int(mEntries.size()); }
    XElement* GetControl(int index) const { return mEntries[size_t(index)].control; }
    int32_t GetMask(int index) const { return mEntries[size_t(index)].mask; }
    // The control with the text (letter case ignored), or null.
    XElement* FindControl(const BLString& text) const;

private:
    struct Entry {
        XElement* control;
        int32_t mask;
        float width, height;
    };
    XElement* Add(XElement* control, const BLString& text, XListener* listener, int32_t mask);
    // Places the window and every control in its row.
    void Arrange();

    XDialog* mWindow = nullptr;
    std::vector<Entry> mEntries;
    int mRowCount = 1;
};
