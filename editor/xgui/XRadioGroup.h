#pragma once
// Radio buttons and the captioned group that owns them. A group stacks its buttons in
// columns below its caption and keeps at most one of them on; its owner adds the buttons
// at run time (a group read from a dialog file has none). The buttons are not children
// of the group's window: the group draws them, routes the mouse to them and deletes them.

#include "editor/xgui/XControls.h"
#include "editor/xgui/XElement.h"

#include <vector>

// A check box the mouse can only switch on; state 1 is selected. It sends no events of
// its own: its group reports the selection.
class XRadioButton : public XCheckBox {
public:
    XRadioButton();
    XRadioButton(const XRect& rect, const BLString& text);
    ~XRadioButton() override;
    void Draw() override;
    bool OnInput(const XEvent* event) override;
};

class XRadioGroup : public XWindow {
public:
    static constexpr int kSlotGrowth = 32;
    // Gaps: below the caption, between buttons of a column, between columns.
    static constexpr float kCaptionGap = 3.0f;
    static constexpr float kButtonGap = 2.0f;
    static constexpr float kColumnGap = 10.0f;

    XRadioGroup();
    XRadioGroup(const XRect& rect, const BLString& caption);
    ~XRadioGroup() override;
    void SetActive(bool active) override;
    void MoveBy(float dx, float dy) override;
    void Draw() override;
    // A press goes to the first shown, active button under it; a used press makes the
    // selection and is reported to the listener as a click (5) from the group.
    bool OnInput(const XEvent* event) override;
    // Refuses every child: buttons come through AddButton.
    XElement* AddChild(XElement* element) override;
    // Only forgets a button of the group that is being deleted elsewhere.
    void RemoveChild(XElement* element) override;

    // Buttons in slot order, shown ones only, top to bottom; a new column when the next
    // would pass the client area's bottom.
    virtual void Relayout();
    // The last button switched on (in slot order) that is not the selection becomes it;
    // the one before is switched off.
    virtual void UpdateSelection();
    virtual XRadioButton* AddButton(const BLString& text);
    virtual XRadioButton* GetSelected() const { return mSelected; }
    // Null is ignored.
    virtual void Select(XRadioButton* button);

    const std::vector<XRadioButton*>& GetButtons() const { return mButtons; }

private:
    XRadioButton* mSelected = nullptr;
    std::vector<XRadioButton*> mButtons = std::vector<XRadioButton*>(kSlotGrowth, nullptr);
};
