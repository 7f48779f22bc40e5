#pragma once
// Two elements for long texts. The scroll text grows line by line: each line is a static
// text built from a template and stacked under the ones before it in a content box inside
// the text window; the view jumps to the newest line and a slider (and the wheel over the
// text) scrolls back. The credits box reads a UTF-16 text file once, when it is built, and
// stacks one text per line at a fixed line height; whoever holds it moves it.

#include "re_dodeziz/string.h"
#include "ui/core/UIColor.h"
#include "ui/core/UIElement.h"
#include "ui/elements/UIBox.h"

#include <memory>
#include <vector>

class BLXmlNode;
class UISlider;
class UIStaticText;

class UISw3ScrollText : public UIContainer {
public:
    static constexpr float kWheelStep = 0.05f;

    UISw3ScrollText();
    ~UISw3ScrollText() override;
    bool SetAttribute(UIParseContext& context, const char16_t* name, const char16_t* value) override;
    // "textwindow", "texttemplate" and "slider" directly inside the element.
    bool ProcessSubElement(UIParseContext& context, const BLXmlElement* node) override;
    const char* GetClassName() const override { return "UISw3ScrollText"; }
    // Fails when the window, the template or the slider is missing; hides the slider.
    bool SetDefaults() override;
    // The content follows the slider before the children are drawn.
    int Render(const UITransform& parent, int drawOrder) override;
    // The wheel over the text scrolls it.
    bool OnEvent(UIEvent* event) override;

    // Appends one line wrapped at the line's width; nothing unless the element is whole.
    void AddLine(const BLWString& text, const UIColor& colour);
    // The string table's text of the id (the id itself when missing), opaque white.
    void AddLineById(const BLWString& id);
    // Every line destroyed; the heights 0. The box and slider stay as they are until the
    // next line.
    void Clear() override;
    // 0 shows the top, 1 the bottom.
    void SetScrollPosition(float value);

    int GetLineCount() const { return int(mLines.size()); }
    UIStaticText* GetLine(int i) const { return mLines[size_t(i)]; }
    float GetContentHeight() const { return mContentHeight; }
    float GetScrollRange() const { return mScrollRange; }
    UIBox* GetTextWindow() const { return mTextWindow; }
    UIBox* GetContentBox() const { return mContent; }
    UISlider* GetSlider() const { return mSlider; }

private:
    // Stacks the lines from the top: one line space between two lines.
    void PlaceLine(UIStaticText* line);
    void DestroyLine(UIStaticText* line);

    UIBox* mTextWindow = nullptr;
    UISlider* mSlider = nullptr;
    UIBox* mContent = nullptr;
    std::unique_ptr<BLXmlNode> mTemplate;
    std::vector<UIStaticText*> mLines;
    bool mFixedKnobSize = false;
    int mMaxLines = 0;
    float mLineSpace = 4.0f;
    float mContentHeight = 0.0f;
    float mScrollRange = 0.0f;
};

class UISw3CreditsBox : public UIBox {
public:
    // Longer lines are broken after this many characters.
    static constexpr int kMaxLineChars = 255;

    bool SetAttribute(UIParseContext& context, const char16_t* name, const char16_t* value) override;
    bool ProcessSubElement(UIParseContext& context, const BLXmlElement* node) override;
    const char* GetClassName() const override { return "UISw3CreditsBox"; }
    // Reads the file and makes the lines.
    bool SetDefaults() override;

    float GetLineHeight() const { return mLineHeight; }
    float GetTotalHeight() const { return mTotalHeight; }

    // The lines of a credits text (UTF-16 little-endian, an odd last byte ignored): a line
    // ends at a line feed or a 0 character, or after 255 characters; carriage returns and
    // byte-order marks are dropped wherever they stand. An empty last line is none.
    static std::vector<std::u16string> SplitLines(const uint8_t* data, size_t size);

private:
    BLWString mCreditsFile;
    float mLineHeight = -1.0f;
    float mTotalHeight = -1.0f;
    // Lives only while the box is built from its document.
    const BLXmlElement* mTemplate = nullptr;
};
