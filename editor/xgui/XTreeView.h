#pragma once
// A forest of named nodes: each line indented 16 pixels a level, an expander bitmap in
// front of every node with children. Children stay in text order (letter case ignored,
// a new node after equal ones); roots keep their order of addition. The view owns both
// its scroll bars. A click selects (event 10), a double click activates (event 8); both
// carry the node in the event's data.

#include "editor/xgui/XElement.h"

#include <cstdint>
#include <vector>

class XScrollBar;
class XFont;

class XTreeNode {
public:
    XTreeNode() = default;
    XTreeNode(const BLString& text, int32_t value) : mText(text), mValue(value) {}
    // Deletes the children.
    virtual ~XTreeNode();
    // Both compare the texts without regard to case.
    virtual bool IsLessThan(const XTreeNode& other) const;
    virtual bool IsGreaterThan(const XTreeNode& other) const;
    // Filed after the children whose texts are not greater.
    virtual XTreeNode* AddChild(const BLString& text, int32_t value);
    // The first node of the subtree with the text; unlinked only when it is a direct
    // child. Null when none has it.
    virtual XTreeNode* DetachChildByText(const BLString& text);
    // Unlinks the node from whichever list of the subtree holds it; null when none.
    virtual XTreeNode* DetachDescendant(const XTreeNode* node);
    // Levels 1 is this node alone; 0 finds nothing.
    virtual XTreeNode* FindByTextWithin(const BLString& text, int levels);
    // This node first, then each child's subtree in order.
    virtual XTreeNode* FindByValue(int32_t value);
    virtual XTreeNode* FindByText(const BLString& text);
    virtual XTreeNode* Contains(const XTreeNode* node);
    // 1 when the second's text is less than the first's, -1 the other way, else 0.
    static int Compare(const XTreeNode& first, const XTreeNode& second);

    const std::vector<XTreeNode*>& GetChildren() const { return mChildren; }
    bool HasChildren() const { return !mChildren.empty(); }
    const BLString& GetText() const { return mText; }
    int32_t GetValue() const { return mValue; }
    void SetValue(int32_t value) { mValue = value; }
    bool IsExpanded() const { return mExpanded; }
    void SetExpanded(bool on) { mExpanded = on; }
    float GetDrawnX() const { return mDrawnX; }
    void SetDrawnX(float x) { mDrawnX = x; }

    XTreeNode(const XTreeNode&) = delete;
    XTreeNode& operator=(const XTreeNode&) = delete;

private:
    std::vector<XTreeNode*> mChildren;
    BLString mText{"unnamed"};
    int32_t mValue = 0;
    bool mExpanded = false;
    float mDrawnX = 0.0f;
};

class XTreeView : public XElement {
public:
    static constexpr uint32_t kColour = 0xFFB0C0D0u;
    static constexpr uint32_t kSelection = 0xFF000050u;
    static constexpr uint32_t kText = 0xFF000000u;
    static constexpr uint32_t kSelectedText = 0xFFFFFFFFu;
    static constexpr float kIndent = 16.0f;

    explicit XTreeView(const XRect& rect);
    ~XTreeView() override;
    // The content area 4 in and 14 narrower and lower; the bars in those 14.
    void Layout() override;
    // No clip: a line cut by the bottom is drawn whole.
    void Draw() override;
    bool OnInput(const XEvent* event) override;

    virtual void DrawNode(XTreeNode* node, float indent);
    virtual XTreeNode* AddRoot(const BLString& text, int32_t value);
    virtual XTreeNode* FindByValue(int32_t value);
    virtual XTreeNode* FindByText(const BLString& text);
    // The node when it is in the tree, else null.
    virtual XTreeNode* ContainsNode(const XTreeNode* node);
    // Deletes the node with its subtree; a node outside the tree is left alone.
    virtual void RemoveNode(XTreeNode* node);
    // Every root goes; both bars back to 0..0.
    void Clear();
    // The node on a line as drawn (expanded nodes followed by their children), or null.
    XTreeNode* FindVisibleNode(int line);

    XTreeNode* GetSelected() const { return mSelected; }
    const std::vector<XTreeNode*>& GetRoots() const { return mRoots; }
    XScrollBar* GetVerticalBar() const { return mVertical; }
    XScrollBar* GetHorizontalBar() const { return mHorizontal; }
    float GetContentWidth() const { return mContentWidth; }
    float GetContentHeight() const { return mContentHeight; }

private:
    float LineHeight() const;
    XTreeNode* FindVisibleIn(XTreeNode* node, int& line);
    void Send(int type, XTreeNode* node);

    std::vector<XTreeNode*> mRoots;
    XScrollBar* mVertical = nullptr;
    XScrollBar* mHorizontal = nullptr;
    float mContentWidth = 0.0f, mContentHeight = 0.0f;
    XTreeNode* mSelected = nullptr;
};
