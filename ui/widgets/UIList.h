#pragma once
// A window of a longer sequence of items shown in a fixed number of rows, scrolled with a
// "prev" and a "next" button or a slider, with an optional selection. The items are the
// game's: a game list answers how many there are and which row class shows them; each row
// fills itself when told which item it now shows.

#include "ui/core/UIElement.h"

#include <vector>

class UIButton;
class UISlider;
class UIList;

class UIListElement : public UIContainer {
public:
    // Own slot: the row now shows that item. The base keeps the index and the flag.
    virtual void SetContent(UIList* list, int item, int row, bool selected);
    int GetItemIndex() const { return mItemIndex; }
    bool IsSelected() const { return mSelected; }

protected:
    int mItemIndex = -1;
    bool mSelected = false;
};

class UIList : public UIContainer {
public:
    ~UIList() override;
    bool SetAttribute(UIParseContext& context, const char16_t* name, const char16_t* value) override;
    // "prev", "next", "slider" and "element" besides a container's sub-nodes.
    bool ProcessSubElement(UIParseContext& context, const BLXmlElement* node) override;
    const char* GetClassName() const override { return "UIList"; }
    // Builds the rows from the element node.
    bool SetDefaults() override;
    // Refreshes first: a list follows its item count every frame.
    int Render(const UITransform& parent, int drawOrder) override;
    // Presses of "prev" and "next" scroll by one; the slider scrolls.
    bool OnEvent(UIEvent* event) override;

    // Own slots, in order.
    virtual const char* GetElementClassName(int kind) = 0;
    virtual bool AcceptElement(UIListElement*) { return true; }
    virtual int GetItemCount() = 0;

    // First shown, slider, selection and rows brought up to date; force tells every shown
    // row its content again.
    void Refresh(int force);
    void SetFirstShown(int index);
    void Scroll(int delta);
    // 0 (nothing changed) while selecting is off.
    int SetSelected(int index);
    void ClearSelection();
    void RefreshItem(int item);

    int GetFirstShown() const { return mFirstShown; }
    int GetSelected() const { return mSelected; }
    int GetDisplayCount() const { return mDisplayCount; }
    float GetElementHeight() const { return mElementHeight; }
    float GetContentTopEdge() const { return mContentTopEdge; }
    const std::vector<UIListElement*>& GetRows() const { return mRows; }
    UIButton* GetPrevButton() const { return mPrev; }
    UIButton* GetNextButton() const { return mNext; }
    UISlider* GetSlider() const { return mSlider; }
    bool CanSelect() const { return mCanSelect; }

private:
    // The item count, never below 0.
    int CountItems();
    bool CreateChild(const char* className, const BLXmlElement* node, UIElement*& out);

    float mElementHeight = -1;
    float mContentTopEdge = -1e12f;
    int mDisplayCount = -1;
    UIButton* mPrev = nullptr;
    UIButton* mNext = nullptr;
    UISlider* mSlider = nullptr;
    bool mUpdatingSlider = false;
    bool mFixedKnobSize = false;
    std::vector<UIListElement*> mRows;
    int mFirstShown = 0;
    bool mCanSelect = false;
    bool mEnforceSelection = false;
    bool mEnforceSelectionInDisplay = false;
    int mSelected = -1;
    // Read while the list is built; the document is not kept afterwards.
    const BLXmlElement* mElementNode = nullptr;
};
