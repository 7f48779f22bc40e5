#pragma once
// Buttons: a selectable with a look per state (image, text, child elements, a sound played
// when the button rises into the state), blinking to draw attention, and the restricted
// pointer mode in which only blinking (or exempt) buttons react. The dual button mirrors its
// state onto a partner; the toggle button keeps a value each left press flips and shows one
// of two further looks for it.

#include "ui/core/UIColor.h"
#include "ui/core/UISelectable.h"

class Bitmap;

// One look of a button.
class UIButtonLook {
public:
    UIButtonLook();
    ~UIButtonLook();
    UIButtonLook(const UIButtonLook&) = delete;
    UIButtonLook& operator=(const UIButtonLook&) = delete;

    // The same name (any case) keeps the image; another releases it first; an empty name
    // leaves none. False when the image cannot be made.
    bool SetImage(const BLWString& name);
    void ReleaseImage();
    void HideImage();
    // Places, sizes, text settings and the image back to their start; the texts, font,
    // sound and colours stay.
    void Reset();

    float x = 0, y = 0, width = -1, height = -1;
    Bitmap* image = nullptr;
    UIColor imageColour;
    bool imageFullSize = false;
    float imageWidth = -1, imageHeight = -1;
    BLWString text, shownText, font;
    float textHeight = 1.0f, charSpacing = 0;
    UIColor textColour;
    int alignH = 1, alignV = 1;
    float marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;
    bool wordWrap = false;
    BLWString sound;
    // Child elements shown while the look is drawn, clipped to its rectangle.
    UIContainer children;
};

class UIGeneralButton : public UISelectable {
public:
    static constexpr int kBlinkingLook = 4;

    ~UIGeneralButton() override;
    bool SetAttribute(UIParseContext& context, const char16_t* name, const char16_t* value) override;
    // The state nodes and "blinking".
    bool AcceptSubElement(UIParseContext& context) override;
    // Elements inside a state node go to that look's children.
    bool ProcessSubElements(UIParseContext& context, const BLXmlElement* node) override;
    // Warns about the first look with a text but no font.
    bool CreateFromNode(const BLXmlElement* node) override;
    const char* GetClassName() const override { return "UIGeneralButton"; }
    UI_ANSWER_KIND_QUERIES(GeneralButton, UIGeneralButton)
    // Sizes from the normal image; the state looks completed from the element.
    bool SetDefaults() override;
    // Normal, looks reset (texts, fonts, sounds and colours kept), blinking off.
    void ResetState() override;
    void StopBlinking() override { mBlinking = false; }
    void SetParent(UIContainer* parent) override;
    int Render(const UITransform& parent, int drawOrder) override;
    void HideRenderObjects() override;
    bool GetButtonFlag() override { return mButtonFlag; }
    void OnLeaveState() override;
    // Sounds when rising, stops blinking when pressed.
    void OnEnterState(UISelectableState old) override;
    // Ignored in the restricted pointer mode unless blinking or exempt.
    void Press(int button) override;
    void Release(int button) override;
    // Own slots: text in front of the image in front of the children; returns the next order.
    virtual int DrawLook(UIButtonLook& look, const UITransform& parent, int drawOrder, float x, float y,
                         float width, float height);
    virtual void SetButtonFlag(bool on) { mButtonFlag = on; }

    void SetBlinking(bool on) { mBlinking = on; }
    // The phase is the application's clock, shared by every button: keepPhase changes nothing.
    void SetBlinking(bool on, bool /*keepPhase*/) { mBlinking = on; }
    bool IsBlinking() const { return mBlinking; }
    // A blinking button pulses only while no other control is lit: beside a hovered or
    // key-chosen button its pulse reads as a second, stuck highlight.
    bool IsBlinkPaused() const;
    void SetRestrictionExempt(bool on) { mRestrictionExempt = on; }
    bool IsRestrictionExempt() const { return mRestrictionExempt; }
    // Whether the restricted pointer mode lets this button take the pointer.
    bool TakesRestrictedPointer() const { return mBlinking || mRestrictionExempt; }
    void SetBlinkState(int state) { mBlinkState = state; }
    void SetStateImage(const BLWString& name, int state);
    void SetAllStateImages(const BLWString& name);
    void SetStateImageSized(const BLWString& name, int state);
    void SetAllStateTexts(const BLWString& text);
    bool GetNormalImageSize(float& width, float& height) const;
    int GetImageTurns() const { return mImageTurns; }
    // 0..3 by state, 4 the blinking look.
    UIButtonLook& GetStateLook(int index) { return index == kBlinkingLook ? mBlinkingLook : mLooks[index]; }

protected:
    // The look a state node (or "blinking") names, else null.
    UIButtonLook* LookOfContext(const UIParseContext& context);
    bool SetLookAttribute(UIButtonLook& look, const char16_t* name, const char16_t* value, bool& handled);

    bool mBlinking = false;
    bool mRestrictionExempt = false;
    int mBlinkState = kHighlighted;
    UIButtonLook mLooks[4];
    UIButtonLook mBlinkingLook;
    bool mButtonFlag = true;
    // "imageturn": quarter turns of the looks' pictures, anticlockwise on the screen (one
    // turns a right-pointing arrow up); a square picture stays where it was.
    int mImageTurns = 0;

private:
    static void TurnImage(Bitmap& image, int turns);
};

class UIButton : public UIGeneralButton {
public:
    const char* GetClassName() const override { return "UIButton"; }
};

class UIDualButton : public UIGeneralButton {
public:
    const char* GetClassName() const override { return "UIDualButton"; }
    // The partner takes this button's state without calls, events or sounds.
    void OnEnterState(UISelectableState old) override;
    void SetPartner(UIDualButton* partner) { mPartner = partner; }
    UIDualButton* GetPartner() const { return mPartner; }
    // The two buttons of a menu pair (arrow and label) share their state; nothing unless
    // both are dual buttons.
    static void Pair(UIElement* a, UIElement* b);

private:
    UIDualButton* mPartner = nullptr;
};

// The look of a toggle button's value.
struct UIToggleLook {
    float x = 0, y = 0, width = -1, height = -1;
    Bitmap* image = nullptr;
    UIColor imageColour;
    float imageWidth = -1, imageHeight = -1;
    BLWString text, shownText, font;
    float textHeight = 1.0f, charSpacing = 0;
    UIColor textColour;
    int alignH = 1, alignV = 1;
    float marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;
    // The state looks are not drawn under this one.
    bool skipDefaultPaint = false;

    void ReleaseImage();
    void HideImage();
};

class UIToggleButton : public UIGeneralButton {
public:
    ~UIToggleButton() override;
    bool SetAttribute(UIParseContext& context, const char16_t* name, const char16_t* value) override;
    // "false" and "true" besides the general button's nodes.
    bool AcceptSubElement(UIParseContext& context) override;
    const char* GetClassName() const override { return "UIToggleButton"; }
    UI_ANSWER_KIND_QUERIES(ToggleButton, UIToggleButton)
    bool SetDefaults() override;
    void ResetState() override;
    int Render(const UITransform& parent, int drawOrder) override;
    void HideRenderObjects() override;
    // A left press flips the value (even when the restricted mode then ignores the press).
    void Press(int button) override;

    // No event.
    void SetToggled(bool on);
    // The picture of the toggled look, sized like the button; none for an empty name.
    void SetToggledImage(const BLWString& name);
    bool IsToggled() const { return mToggled; }
    UIToggleLook& GetLook(bool toggled) { return toggled ? mTrueLook : mFalseLook; }
    UIToggleLook& GetCurrentLook() { return GetLook(mToggled); }

private:
    bool mToggled = false;
    UIToggleLook mFalseLook, mTrueLook;
};
