#pragma once
// A localised or literal text in a font, colour and alignment inside the element's
// rectangle, on one line or word-wrapped over several.

#include "re_dodeziz/string.h"
#include "ui/core/UIColor.h"
#include "ui/core/UIElement.h"

class UIStaticText : public UIElement {
public:
    ~UIStaticText() override;
    bool SetAttribute(UIParseContext& context, const char16_t* name, const char16_t* value) override;
    // Refused ("UIStaticText: No font defined for '%s'") without a font.
    bool CreateFromNode(const BLXmlElement* node) override;
    const char* GetClassName() const override { return "UIStaticText"; }
    // A width below 0 becomes the text's width, a height below 0 the text height.
    bool SetDefaults() override;
    int Render(const UITransform& parent, int drawOrder) override;
    // Texts are drawn anew every frame: nothing to hide.
    void HideRenderObjects() override {}

    // A literal text (no id).
    void SetText(const BLWString& text);
    // The string table's text of the id (the id itself when missing).
    void SetTextId(const BLWString& id);
    // The id's text with its first "%" and the character after it replaced by the text
    // of the parameter id.
    void SetTextIdWithParameter(const BLWString& id, const BLWString& parameterId);
    // Stores the text with line feeds at the wrap points of the element's width and
    // draws it line by line from then on (single line set).
    void SetWrappedText(const BLWString& text, float* height, int* lines);
    void SetWrappedTextId(const BLWString& id, float* height, int* lines);
    // Width of the shown text on one line; height of it wrapped into the element's width.
    float MeasureWidth();
    float MeasureHeight();
    // Wraps the text into the element's width, stores it and returns its height.
    float MeasureWrapped(const BLWString& text);
    // Lines and height of the shown text wrapped into the element's width.
    int CountLines();
    float GetTextHeight() { return MeasureHeight(); }

    const BLWString& GetTextId() const { return mTextId; }
    const BLWString& GetText() const { return mText; }
    void SetSingleLine(bool on) { mSingleLine = on; }
    bool IsSingleLine() const { return mSingleLine; }
    void SetFont(const BLWString& name) { mFont = name; }
    const BLWString& GetFont() const { return mFont; }
    void SetTextHeight(float factor) { mTextHeight = factor; }
    float GetTextHeightFactor() const { return mTextHeight; }
    void SetCharSpacing(float percent) { mCharSpacing = percent; }
    void SetLineSpacing(float percent) { mLineSpacing = percent; }
    void SetTextHAlign(int align) { mTextAlignH = align; }
    void SetTextVAlign(int align) { mTextAlignV = align; }
    int GetTextHAlign() const { return mTextAlignH; }
    int GetTextVAlign() const { return mTextAlignV; }
    void SetColor(const UIColor& colour) { mColour = colour; }
    const UIColor& GetColor() const { return mColour; }
    void EnablePixelSnapping() { mSnap = true; }
    void DisablePixelSnapping() { mSnap = false; }
    void GetDrawnSize(float& width, float& height) const { width = mDrawnWidth, height = mDrawnHeight; }

private:
    // The font, size factor and spacings of this element made the text manager's.
    void ApplyTextSettings() const;

    BLWString mTextId;
    BLWString mText;
    bool mSingleLine = false;
    BLWString mFont;
    float mTextHeight = 1.0f;
    float mCharSpacing = 0.0f;
    float mLineSpacing = 0.0f;
    int mTextAlignH = 1;
    int mTextAlignV = 1;
    UIColor mColour;
    float mDrawnWidth = 0.0f, mDrawnHeight = 0.0f;
    bool mSnap = true;
};
