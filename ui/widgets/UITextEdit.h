#pragma once
// The one-line text input: a left press starts editing, which captures the keyboard and
// shows a blinking cursor; typed characters and editing keys change the text, which scrolls
// sideways to keep the cursor inside the margins. A fixed prompt may precede the text;
// forbidden characters and a maximum length restrict typing. Each state has a background
// of a full image and a three-part frame.

#include "ui/TextLayout.h"
#include "ui/core/UIColor.h"
#include "ui/core/UISelectable.h"
#include "ui/widgets/UIFrameLook.h"

#include <cstdint>
#include <vector>

class Bitmap;
class Font;
class TextManager;

struct UITextEditState {
    BLWString text;
    int cursorIndex = 0;
    bool replaceOnType = true;
    bool editing = false;
};

class UITextEdit : public UISelectable {
public:
    // Engine key codes the edit reacts to.
    enum : int {
        kKeyBackspace = 70,
        kKeyTab = 71,
        kKeyReturn = 75,
        kKeyDelete = 84,
        kKeyHome = 85,
        kKeyEnd = 86,
        kKeyEscape = 89,
        kKeyLeft = 92,
        kKeyRight = 93,
        kKeyEnter = 157,
    };
    // Events besides the selectable's.
    enum : int { kEventTextChanged = 3, kEventReturn = 11, kEventEscape = 12 };

    UITextEdit();
    ~UITextEdit() override;
    bool SetAttribute(UIParseContext& context, const char16_t* name, const char16_t* value) override;
    // State nodes, and inside them "left", "middle" ("center") and "right".
    bool AcceptSubElement(UIParseContext& context) override;
    // Fails without a font or a cursor image.
    bool CreateFromNode(const BLXmlElement* node) override;
    const char* GetClassName() const override { return "UITextEdit"; }
    UI_ANSWER_KIND_QUERIES(TextEdit, UITextEdit)
    bool SetDefaults() override;
    int Render(const UITransform& parent, int drawOrder) override;
    // Hides everything and ends editing.
    void HideRenderObjects() override;
    void OnLeaveState() override;
    // A press starts editing before the state-changed event.
    void OnEnterState(UISelectableState old) override;
    // Then moves the cursor to the pointer.
    void Press(int button) override;
    // The click always carries button 0.
    void Release(int button) override;
    void OnChar(char16_t c) override;
    void OnKeyDown(int key) override;
    void OnOtherPressed(UISelectable*) override { EndEditing(); }

    // Forbidden characters become the replacement; no event. The cursor stays (or goes to
    // the end of a shorter text).
    void SetText(const BLWString& text);
    void SetTextId(const BLWString& id);
    const BLWString& GetText() const { return mText; }
    void SetPrompt(const BLWString& prompt);
    const BLWString& GetDisplayText() const { return mDisplayText; }
    void SetForbiddenChars(const BLWString& chars);
    void SetReplacementChar(char16_t c) { mReplacement = c; }
    // Cuts a longer text (0 empties it and then means no limit).
    void SetMaxTextLength(int n);
    int GetMaxTextLength() const { return mMaxLength; }
    void BeginEditing();
    void EndEditing();
    bool IsEditing() const { return mEditing; }
    void SetReplaceOnType() { mReplaceOnType = true; }
    void ClearReplaceOnType() { mReplaceOnType = false; }
    bool GetReplaceOnType() const { return mReplaceOnType; }
    void SetLocked() { mLocked = true; }
    void SetTabbing() { mTabbing = true; }
    void ClearTabbing() { mTabbing = false; }
    bool GetTabbing() const { return mTabbing; }
    void SaveState(UITextEditState& out) const;
    void RestoreState(const UITextEditState& state);

    // Clamped to the text; a new index restarts the cursor's blink and scrolls the text to
    // keep the cursor inside the margins.
    void SetCursor(int index);
    void RefreshCursor();
    int GetCursorIndex() const { return mCursorIndex; }
    // The cursor's top left for an index, element pixels.
    void CaretPosition(int index, float& x, float& y);
    // The index whose caret lies nearest the element x (the first of equals).
    int CharIndexAt(float x);
    float GetCaretX() const { return mCaretX; }
    float GetScroll() const { return mScroll; }
    Bitmap* GetCursorImage() const { return mCursorImage; }
    UIFrameLook& GetLook(int state) { return mLooks[state]; }

private:
    // Font, text height and spacing selected; null without a text manager.
    TextManager* SelectFont() const;
    void RebuildDisplayText();
    // The display text changed from that index on (one character typed or removed there).
    void InsertDisplayChar(int at, char16_t c);
    void DeleteDisplayChar(int at);
    // The width the text manager measures for the first `shown` characters of the display
    // text, from the running measurement (extended as far as asked; a text with the section
    // sign, whose markup may draw the names of bound controls, is measured whole each time).
    float MeasureDisplayPrefix(TextManager& text, int shown);
    void PlaceCursor(int index);
    BLWString Filtered(const BLWString& text) const;
    bool IsForbidden(char16_t c) const;
    void RaiseTextEvent(int type);

    BLWString mText, mPrompt, mDisplayText, mFont;
    // The running measurement of the display text: entry k holds the advance summed over
    // the characters the first k characters draw, how many they are, and the markup state
    // they leave (plain, after a backslash or inside an untouched section); the markup as
    // the last entry leaves it, and the font, size and spacing measured with.
    struct MeasureStep {
        float width = 0.0f;
        int counted = 0;
        int state = 0;
    };
    std::vector<MeasureStep> mSteps{MeasureStep()};
    TextMarkup mStepMarkup;
    bool mStepMarkupCurrent = true;
    const Font* mStepFont = nullptr;
    float mStepSize = 0.0f, mStepSpacing = 0.0f;
    int mSectionSigns = 0; // in the display text
    UIColor mTextColour;
    float mTextHeight = 1.0f, mCharSpacing = 0;
    int mAlignH = 0, mAlignV = 1;
    float mMarginLeft = 0, mMarginTop = 0, mMarginRight = 0, mMarginBottom = 0;
    int mMaxLength = 0;
    bool mReplaceOnType = true;
    bool mEditing = false;
    bool mLocked = false;
    BLWString mForbidden;
    char16_t mReplacement = u'_';
    bool mTabbing = false;
    UIFrameLook mLooks[4];
    Bitmap* mCursorImage = nullptr;
    UIColor mCursorColour;
    float mCursorWidth = -1, mCursorHeight = -1;
    int mCursorIndex = 0;
    float mCaretX = 0, mCaretY = 0;
    float mScroll = 0;
    double mCursorTime = 0;
};
