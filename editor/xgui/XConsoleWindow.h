#pragma once
// The program's console as a toolkit window "Console": a view of the console lines in
// their channel colours and an input line whose text runs as a command line. Once the
// frame's tools are made this window is the program's console.

#include "editor/xgui/XElement.h"
#include "re_dodeziz/console/console.h"

#include <cstdint>
#include <memory>
#include <vector>

class XDialog;
class XEditBox;
class XMenuItem;

// A read-only view of lines; a line's first character chooses its colour and is not
// drawn ("!" yellow, "&" green, ">" light green, "?" red, "|" cyan); other lines are drawn
// whole in the text colour.
class XTextView : public XElement {
public:
    static constexpr int kGrowth = 256;
    static constexpr uint32_t kColour = 0xFFD8E0E8u;

    XTextView(const XRect& rect, const BLString& text);
    ~XTextView() override;

    void Layout() override;
    void Draw() override;
    bool OnInput(const XEvent*) override { return false; }

    // The slot of the stored copy, or -1.
    virtual int AddLine(const BLString& text);
    // Frees every line and the slots.
    virtual void Clear();
    int GetTopLine() const { return mTopLine; }
    int GetVisibleRows() const { return mVisibleRows; }
    int GetLineCount() const { return mLineCount; }
    int GetCapacity() const { return int(mLines.size()); }
    const BLString* GetLine(int slot) const {
        return slot >= 0 && slot < int(mLines.size()) ? mLines[size_t(slot)].get() : nullptr;
    }

private:
    int mTopLine = 0;
    int mLineCount = 0;
    int mVisibleRows = 0;
    std::vector<std::unique_ptr<BLString>> mLines;
};

class XConsoleWindow : public BLConsole, public XListener {
public:
    // The ground of the lines (contrast above 4.5 : 1 with white and every channel colour).
    static constexpr uint32_t kViewColour = 0xFA040810u;

    XConsoleWindow();
    ~XConsoleWindow() override;

    void Clear() override;
    // Refills the view from the scroll offset on.
    void Refresh() override;
    void SetInputText(const char* text) override;
    const char* GetInputText() override;
    void ScrollUp() override { ScrollUp(1); }
    void ScrollDown() override { ScrollDown(1); }
    // Never above the first line nor past the newest screenful.
    void ScrollUp(int n);
    void ScrollDown(int n);
    void EnableInput(bool on) override;
    // Shows the window in front with the input line focused; the menu entry keeps its text.
    void Activate(bool on) override;
    // Shows or hides the window; the menu entry says what it would do next.
    void SetVisible(bool visible) override;
    virtual bool IsOpen() const;

    bool OnEvent(const XEvent* event) override;

    XDialog* GetDialog() const { return mDialog; }
    XEditBox* GetInput() const { return mInput; }
    XMenuItem* GetMenuItem() const { return mMenuItem; }
    XTextView* GetTextView() const { return mTextView; }

private:
    void CreateWindow();
    void LayoutControls();
    void SetEntryText(bool shown);

    XDialog* mDialog = nullptr;
    XEditBox* mInput = nullptr;
    XMenuItem* mMenuItem = nullptr;
    XTextView* mTextView = nullptr;
};
