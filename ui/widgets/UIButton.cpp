/*
 * Draws and switches buttons that keep a picture, a text and child elements for each state.
 * Attributes from a screen's nodes reach a look through SetAttribute, which picks the look from
 * the context. SetDefaults then fills in the sizes that were not given, and Render passes the look
 * of mState to DrawLook, which borrows from the normal look whatever is lacking. State changes
 * hide what the old state showed, so its pictures do not linger. The dual button copies its state
 * onto a partner, and the toggle button adds a look for its value.
 */
#include "ui/widgets/UIButton.h"

#include "platform/os/text.h"
#include "re_dodeziz/stringtable.h"
#include "ui/BitmapManager.h"
#include "ui/TimeManager.h"
#include "ui/UISound.h"
#include "ui/core/UIManager.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

bool Is(const char16_t* a, const char16_t* b) {
    return os::wcsicmp(a, b) == 0;
}

// atof reads a leading number and gives 0 when there is none: "12px" becomes 12, while "abc" and
// null become 0. A caller that cannot accept 0 has to test for it, as textHeight does.
float ToFloat(const char16_t* value) {
    return float(std::atof(BLWString(value ? value : u"").ToNarrow().GetText()));
}

// Without a string table the id itself comes back, so the button shows the key instead of nothing.
BLWString ButtonLookup(const BLWString& id) {
    BLStringTable* table = GetStringTable();
    return table ? table->Lookup(id) : id;
}

// The pointer is cleared even when there is no manager to take the bitmap, so a second call does
// nothing.
void Release(Bitmap*& image) {
    if (!image) return;
    image->SetVisible(false);
    if (BitmapManager* bitmaps = BitmapManager::GetInstance()) bitmaps->ReleaseBitmap(image);
    image = nullptr;
}

Bitmap* MakeBitmap(const BLWString& name) {
    BitmapManager* bitmaps = BitmapManager::GetInstance();
    return bitmaps && !name.IsEmpty() ? bitmaps->GetBitmap(name, 1, 2) : nullptr;
}

// The image of a screen's node: refused (with the message) when it cannot be made.
bool LoadNodeImage(Bitmap*& image, const char16_t* name) {
    // The old image goes first, so a failed load leaves none. Unlike UIButtonLook::SetImage, this
    // loads again even for the same name and reports an empty name as an error.
    Release(image);
    image = MakeBitmap(BLWString(name));
    if (!image) {
        UIBase::Report("?Could not create bitmap '%s'", BLWString(name).ToNarrow().GetText());
        return false;
    }
    image->SetUnfiltered(false);
    return true;
}

// The attributes a button look and a toggle look share; handled false for the others.
template <class Look>
bool SetCommonLookAttribute(Look& look, const char16_t* name, const char16_t* v, const UIBase& owner,
                            bool& handled) {
    // handled tells whether the name is known, the result whether its value was accepted. A bad
    // textHeight answers handled true with result false, so the caller stops instead of offering
    // the name to a base class.
    handled = true;
    if (Is(name, u"image")) return LoadNodeImage(look.image, v);
    if (Is(name, u"imagecolor")) return look.imageColour.FromWideString(v), true;
    if (Is(name, u"imagewidth")) return look.imageWidth = ToFloat(v), true;
    if (Is(name, u"imageheight")) return look.imageHeight = ToFloat(v), true;
    if (Is(name, u"text")) {
        look.text = BLWString(v);
        // text keeps the key and shownText the words found for it; drawing reads shownText, while
        // the font check in CreateFromNode reads text.
        look.shownText = ButtonLookup(look.text);
        return true;
    }
    if (Is(name, u"font")) return look.font = BLWString(v), true;
    if (Is(name, u"textHeight")) {
        const float h = ToFloat(v);
        // A value that is not a number reads as 0 and is refused here too; the look keeps the
        // height it had.
        if (h < 0.001f) {
            UIBase::Report("?Invalid textHeight %f in %s '%s'", double(h), owner.GetClassName(),
                           owner.GetId().GetText());
            return false;
        }
        return look.textHeight = h, true;
    }
    if (Is(name, u"charSpaceH")) return look.charSpacing = ToFloat(v), true;
    if (Is(name, u"textColor")) return look.textColour.FromWideString(v), true;
    if (Is(name, u"textHAlign")) return look.alignH = UIElement::ParseAlignment(v), true;
    if (Is(name, u"textVAlign")) return look.alignV = UIElement::ParseAlignment(v), true;
    // Sets both sides, so the order of attributes matters: textMarginLeft 5 followed by
    // textMarginX 8 leaves 8 on the left, the other order leaves 5.
    if (Is(name, u"textMarginX")) return look.marginLeft = look.marginRight = ToFloat(v), true;
    if (Is(name, u"textMarginY")) return look.marginTop = look.marginBottom = ToFloat(v), true;
    if (Is(name, u"textMarginLeft")) return look.marginLeft = ToFloat(v), true;
    if (Is(name, u"textMarginTop")) return look.marginTop = ToFloat(v), true;
    if (Is(name, u"textMarginRight")) return look.marginRight = ToFloat(v), true;
    if (Is(name, u"textMarginBottom")) return look.marginBottom = ToFloat(v), true;
    if (Is(name, u"x")) return look.x = ToFloat(v), true;
    if (Is(name, u"y")) return look.y = ToFloat(v), true;
    if (Is(name, u"width")) return look.width = ToFloat(v), true;
    if (Is(name, u"height")) return look.height = ToFloat(v), true;
    handled = false;
    return false;
}

} // namespace

// ---- UIButtonLook ----

UIButtonLook::UIButtonLook() {
    // Reset sets this same rectangle again, so the two must be changed together.
    children.SetRect(-1000, -1000, 5000, 5000);
}

// The look owns its bitmap. That is why it cannot be copied: two looks with one pointer would both
// release it.
UIButtonLook::~UIButtonLook() {
    ReleaseImage();
}

bool UIButtonLook::SetImage(const BLWString& name) {
    // Returning here also skips SetDisplaySize, so a size the bitmap was given by
    // SetStateImageSized survives.
    if (image && os::wcsicmp(image->GetName().GetText(), name.GetText()) == 0) return true;
    ReleaseImage();
    image = MakeBitmap(name);
    if (!image) return false;
    image->SetDisplaySize(imageWidth, imageHeight);
    return true;
}

void UIButtonLook::ReleaseImage() {
    Release(image);
}

void UIButtonLook::HideImage() {
    if (image) image->SetVisible(false);
}

void UIButtonLook::Reset() {
    x = y = 0;
    // -1 marks a size as not given; SetDefaults replaces those below 1.
    width = height = imageWidth = imageHeight = -1;
    ReleaseImage();
    textHeight = 1.0f;
    charSpacing = 0;
    alignH = alignV = 1;
    marginLeft = marginTop = marginRight = marginBottom = 0;
    wordWrap = imageFullSize = false;
    children.GetTransform().SetPosition(0, 0);
    children.SetRect(-1000, -1000, 5000, 5000);
}

// ---- UIGeneralButton ----

UIGeneralButton::~UIGeneralButton() = default;

// Only a context exactly one node deep names a look. On the button's own node, or further down,
// the answer is null and the attribute goes on to the base class.
UIButtonLook* UIGeneralButton::LookOfContext(const UIParseContext& context) {
    if (context.GetCount() != 1) return nullptr;
    const int state = ParseStateName(context.Top().GetText());
    if (state >= 0) return &mLooks[state];
    return Is(context.Top().GetText(), u"blinking") ? &mBlinkingLook : nullptr;
}

bool UIGeneralButton::SetLookAttribute(UIButtonLook& look, const char16_t* name, const char16_t* value,
                                       bool& handled) {
    const char16_t* v = value ? value : u"";
    const bool ok = SetCommonLookAttribute(look, name, v, *this, handled);
    if (handled) return ok;
    handled = true;
    if (Is(name, u"imageFullSize")) return look.imageFullSize = ParseBool(v), true;
    if (Is(name, u"sound")) return look.sound = BLWString(v), true;
    // The value is not read: any value turns wrapping on.
    if (Is(name, u"wordwrap")) return look.wordWrap = true, true;
    handled = false;
    return false;
}

bool UIGeneralButton::SetAttribute(UIParseContext& context, const char16_t* name, const char16_t* value) {
    if (UIButtonLook* look = LookOfContext(context)) {
        bool handled = false;
        const bool ok = SetLookAttribute(*look, name, value, handled);
        if (handled) return ok;
    }
    if (context.IsEmpty() && Is(name, u"imageturn")) {
        const int turns = std::atoi(BLWString(value ? value : u"").ToNarrow().GetText());
        // The remainder keeps the sign in C++, so 4 is added before the second one to land in
        // 0..3, the range TurnImage indexes with: -1 becomes 3 and 5 becomes 1.
        mImageTurns = ((turns % 4) + 4) % 4;
        return true;
    }
    return UISelectable::SetAttribute(context, name, value);
}

bool UIGeneralButton::AcceptSubElement(UIParseContext& context) {
    if (context.GetCount() == 1 && Is(context.Top().GetText(), u"blinking")) return true;
    return UISelectable::AcceptSubElement(context);
}

bool UIGeneralButton::ProcessSubElements(UIParseContext& context, const BLXmlElement* node) {
    if (context.GetCount() == 1) {
        const int state = ParseStateName(context.Top().GetText());
        if (state >= 0) {
            // The node's attributes are the look's; its sub-nodes are the look's elements.
            UIParseContext own;
            // The fresh context makes the sub-nodes start at the top level, so their attributes
            // are not taken for those of the state node.
            return mLooks[state].children.ProcessSubElements(own, node);
        }
    }
    return UISelectable::ProcessSubElements(context, node);
}

bool UIGeneralButton::CreateFromNode(const BLXmlElement* node) {
    if (!UISelectable::CreateFromNode(node)) return false;
    // A warning only: the button is still created, and DrawLook uses the normal look's text where
    // a look has no font.
    for (int state = 0; state < 4; ++state)
        if (!mLooks[state].text.IsEmpty() && mLooks[state].font.IsEmpty()) {
            Report("!Text without font in state '%s' of %s '%s'", GetStateName(state), GetClassName(),
                   GetId().GetText());
            break;
        }
    return true;
}

// Sizes flow from the normal picture to the button and from there to the looks, so the order of
// the two blocks matters. With a 64x32 texture, imageWidth 100 and no button size, the button
// becomes 100x32, and looks without sizes follow it.
bool UIGeneralButton::SetDefaults() {
    UIButtonLook& normal = mLooks[kNormal];
    if (normal.image) {
        float w, h;
        normal.image->GetTextureSize(w, h);
        if (normal.imageWidth > 0) w = normal.imageWidth;
        if (normal.imageHeight > 0) h = normal.imageHeight;
        if (mTransform.width < 1) SetWidth(w);
        if (mTransform.height < 1) SetHeight(h);
        if (normal.imageWidth < 1) normal.imageWidth = mTransform.width;
        if (normal.imageHeight < 1) normal.imageHeight = mTransform.height;
    }
    for (UIButtonLook& look : mLooks) {
        if (look.width < 1) look.width = mTransform.width;
        if (look.height < 1) look.height = mTransform.height;
        // Falls back to the look's own size, not the button's: a look 120 wide on a button 200
        // wide gets a picture 120 wide.
        if (look.imageWidth < 1) look.imageWidth = look.width;
        if (look.imageHeight < 1) look.imageHeight = look.height;
        if (look.image) look.image->SetDisplaySize(look.imageWidth, look.imageHeight);
    }
    return UISelectable::SetDefaults();
}

void UIGeneralButton::ResetState() {
    UISelectable::ResetState();
    for (UIButtonLook& look : mLooks) look.Reset();
    mBlinkingLook.Reset();
    mBlinking = false;
}

void UIGeneralButton::SetParent(UIContainer* parent) {
    UISelectable::SetParent(parent);
    // Each look holds its elements in a container of its own, so the parent has to be passed on to
    // all four.
    for (UIButtonLook& look : mLooks) look.children.SetParent(parent);
}

// Every part drawn takes one draw order. Starting at 10 with a text and an image, the text gets
// 10, the image 11 and the children start at 12; without a text the image gets 10.
int UIGeneralButton::DrawLook(UIButtonLook& look, const UITransform& parent, int drawOrder, float x, float y,
                              float width, float height) {
    UITransform t;
    GetLocalTransform(parent, t);
    UIButtonLook& normal = mLooks[kNormal];
    // Text and font are borrowed together, along with margins, colour and alignment: a look with a
    // text but no font shows the normal look's text in the normal look's style.
    UIButtonLook& texts = !look.shownText.IsEmpty() && !look.font.IsEmpty() ? look : normal;
    if (!texts.shownText.IsEmpty() && !texts.font.IsEmpty()) {
        // The text area comes from the button's size, not from the look's x, y, width and height:
        // 200 wide with margins 10 and 20 leaves 170.
        const float areaWidth = mTransform.width - texts.marginLeft - texts.marginRight;
        const float areaHeight = mTransform.height - texts.marginTop - texts.marginBottom;
        if (texts.wordWrap)
            t.DrawTextBox(texts.shownText.GetText(), texts.font, texts.textHeight, texts.charSpacing, 0.0f,
                          texts.textColour, drawOrder, UIManager::ScreenToUIX(texts.marginLeft),
                          UIManager::ScreenToUIY(texts.marginTop), areaWidth);
        else
            t.DrawText(texts.shownText.GetText(), texts.font, texts.textHeight, texts.charSpacing, 0.0f,
                       texts.textColour, drawOrder, texts.marginLeft, texts.marginTop, areaWidth, areaHeight,
                       texts.alignH, texts.alignV);
        ++drawOrder;
    }
    UIButtonLook& images = look.image ? look : normal;
    if (images.image) {
        images.image->SetDrawOrder(drawOrder);
        // The turn must follow the draw, because TurnImage starts from the position and size the
        // bitmap then has. A bitmap that was not drawn is not turned.
        if (t.DrawBitmap(images.image, x, y, width, height, images.imageColour, false) && mImageTurns != 0)
            TurnImage(*images.image, mImageTurns);
        ++drawOrder;
    }
    // Children are borrowed as a whole: one child of its own is enough for a look to show none of
    // the normal look's.
    UIContainer& children = look.children.GetChildCount() > 0 ? look.children : normal.children;
    UITransform area;
    area.SetPosition(UIManager::ScreenToUIX(x), UIManager::ScreenToUIY(y));
    area.SetRect(0, 0, width, height);
    area.Combine(t);
    return children.Render(area, drawOrder);
}

// No manager or no focus means no pause, and neither does focus on this very button.
bool UIGeneralButton::IsBlinkPaused() const {
    UIManager* manager = UIManager::GetInstance();
    const UIElement* focus = manager ? manager->GetFocusElement() : nullptr;
    return focus && focus != this;
}

void UIGeneralButton::TurnImage(Bitmap& image, int turns) {
    // The picture turns about its top-left corner: the corner moves so that the turned
    // picture covers the place the upright one was drawn at.
    float x, y, w, h;
    image.GetPosition(x, y);
    image.GetDisplaySize(w, h);
    // Indexed by the turns. For a picture at 10,20 sized 40x30, one turn moves the corner to 10,60
    // (down by the width), two turns to 50,50, and three to 40,20 (right by the height).
    static constexpr float kCornerX[4] = {0, 0, 1, 1}, kCornerY[4] = {0, 1, 1, 0};
    image.SetRotation(image.GetRotation() + 90.0f * float(turns));
    image.SetPosition(x + kCornerX[turns] * (turns == 3 ? h : w), y + kCornerY[turns] * (turns == 1 ? w : h));
}

int UIGeneralButton::Render(const UITransform& parent, int drawOrder) {
    if (mHidden) return drawOrder;
    // Blinking shows only in the normal state; a highlighted or pressed button is drawn by its
    // state look alone.
    const bool blinkingNormal = mBlinking && mState == kNormal && !IsBlinkPaused();
    // A pulse paused in mid-flash takes its pictures off the screen.
    if (mBlinking && mState == kNormal && !blinkingNormal) {
        mBlinkingLook.HideImage();
        // The normal picture is left out because it is still drawn below as the current look.
        if (mBlinkState != kNormal) mLooks[mBlinkState].HideImage();
    }
    bool blinkOn = false;
    // The pulse works within the button's own alpha: a button faded out stays out.
    const float ownAlpha = float(mTransform.colour.a) / 255.0f;
    if (blinkingNormal) {
        const double time = GetAppTime();
        // The blinking look is on for the first second of every two, independent of the alpha wave
        // below.
        blinkOn = std::fmod(time, 2.0) <= 1.0;
        BLColor colour = mTransform.colour;
        // The absolute sine swells from 0 to 1 and back about every 3.14 seconds. With an own
        // alpha of 0.5, a sine of -0.8 gives 0.4.
        colour.SetAlpha(ownAlpha * float(std::fabs(std::sin(std::fmod(time, 2.0 * std::numbers::pi)))));
        SetModulationColor(colour);
    }
    if (mBlinkingLook.image) {
        if (blinkOn)
            drawOrder = DrawLook(mBlinkingLook, parent, drawOrder, mBlinkingLook.x, mBlinkingLook.y,
                                 mBlinkingLook.width, mBlinkingLook.height);
        else
            mBlinkingLook.image->SetVisible(false);
    } else {
        // Clears both pictures the pulse uses before anything is drawn, so a pulse that was just
        // stopped leaves none behind.
        mLooks[kNormal].HideImage();
        mLooks[mBlinkState].HideImage();
    }
    if (blinkingNormal) {
        UIButtonLook& pulse = mLooks[mBlinkState];
        drawOrder = DrawLook(pulse, parent, drawOrder, pulse.x, pulse.y, pulse.width, pulse.height);
        // The full alpha is put back before the normal look is drawn, so only the pulse look
        // fades, and the next frame starts from the right value.
        BLColor colour = mTransform.colour;
        colour.SetAlpha(ownAlpha);
        SetModulationColor(colour);
        UIButtonLook& normal = mLooks[kNormal];
        return DrawLook(normal, parent, drawOrder, normal.x, normal.y, normal.width, normal.height);
    }
    UIButtonLook& current = mLooks[mState];
    return DrawLook(current, parent, drawOrder, current.x, current.y, current.width, current.height);
}

void UIGeneralButton::HideRenderObjects() {
    for (UIButtonLook& look : mLooks) {
        look.HideImage();
        look.children.HideRenderObjects();
    }
    mBlinkingLook.HideImage();
}

void UIGeneralButton::OnLeaveState() {
    UIButtonLook& look = mLooks[mState];
    // A state without an image was showing the normal one, so that is the picture to hide.
    if (look.image)
        look.HideImage();
    else
        mLooks[kNormal].HideImage();
}

void UIGeneralButton::OnEnterState(UISelectableState old) {
    UISelectable::OnEnterState(old);
    // Only rising states sound: leaving a button is silent.
    if (mState > old && !mLooks[mState].sound.IsEmpty()) ui::PlaySound2D(mLooks[mState].sound);
    if (mState == kPressed) mBlinking = false;
    // The old state can lie outside the four looks, hence the range check before indexing.
    if (old >= 0 && old < 4) mLooks[old].children.HideRenderObjects();
}

void UIGeneralButton::Press(int button) {
    UIManager* manager = UIManager::GetInstance();
    // Entering the pressed state clears mBlinking, so a blinking button without the exemption
    // takes one press in restricted mode and then no more.
    if (manager && manager->IsRestricted() && !TakesRestrictedPointer()) return;
    UISelectable::Press(button);
}

// Not filtered like Press: a blinking button just pressed no longer passes that test, yet its
// release must still arrive.
void UIGeneralButton::Release(int button) {
    UISelectable::Release(button);
}

// A state outside 0..3 is ignored, so the blinking look cannot be reached by its index 4 here.
void UIGeneralButton::SetStateImage(const BLWString& name, int state) {
    if (state >= 0 && state < 4) mLooks[state].SetImage(name);
}

void UIGeneralButton::SetAllStateImages(const BLWString& name) {
    for (int state = 0; state < 4; ++state) SetStateImage(name, state);
}

void UIGeneralButton::SetStateImageSized(const BLWString& name, int state) {
    SetStateImage(name, state);
    // Resizes the bitmap only; the look's imageWidth and imageHeight stay, and SetDefaults applies
    // those again.
    if (state >= 0 && state < 4 && mLooks[state].image)
        mLooks[state].image->SetDisplaySize(mTransform.width, mTransform.height);
}

void UIGeneralButton::SetAllStateTexts(const BLWString& text) {
    // The text is shown as given, without a string table lookup, and the key in text stays as it
    // was.
    for (UIButtonLook& look : mLooks) look.shownText = text;
}

// Gives the texture's size, not the size it is displayed at. Without a normal image both outputs
// are left untouched.
bool UIGeneralButton::GetNormalImageSize(float& width, float& height) const {
    if (!mLooks[kNormal].image) return false;
    mLooks[kNormal].image->GetTextureSize(width, height);
    return true;
}

// ---- UIDualButton ----

void UIDualButton::OnEnterState(UISelectableState old) {
    UIGeneralButton::OnEnterState(old);
    if (!mPartner || old < 0 || old > 3) return;
    // The partner's look is found with this button's old state, which relies on the two having
    // been in step.
    UIButtonLook& left = mPartner->mLooks[old];
    if (left.image)
        left.HideImage();
    else
        mPartner->mLooks[kNormal].HideImage();
    // Written directly: calling the partner's OnEnterState would mirror the state back here and go
    // round without end.
    mPartner->mState = mState;
    left.children.HideRenderObjects();
}

// ---- UIToggleButton ----

void UIToggleLook::ReleaseImage() {
    Release(image);
}

void UIToggleLook::HideImage() {
    if (image) image->SetVisible(false);
}

// UIToggleLook has no destructor to free its bitmap, so the button has to release both.
UIToggleButton::~UIToggleButton() {
    mFalseLook.ReleaseImage();
    mTrueLook.ReleaseImage();
}

bool UIToggleButton::AcceptSubElement(UIParseContext& context) {
    if (context.GetCount() == 1 &&
        (Is(context.Top().GetText(), u"false") || Is(context.Top().GetText(), u"true")))
        return true;
    return UIGeneralButton::AcceptSubElement(context);
}

bool UIToggleButton::SetAttribute(UIParseContext& context, const char16_t* name, const char16_t* value) {
    if (context.GetCount() == 1) {
        const bool isFalse = Is(context.Top().GetText(), u"false"),
                   isTrue = Is(context.Top().GetText(), u"true");
        if (isFalse || isTrue) {
            UIToggleLook& look = isTrue ? mTrueLook : mFalseLook;
            const char16_t* v = value ? value : u"";
            bool handled = false;
            const bool ok = SetCommonLookAttribute(look, name, v, *this, handled);
            if (handled) return ok;
            if (Is(name, u"skipDefaultPaint")) return look.skipDefaultPaint = ParseBool(v), true;
            // No sound, wrapping or masks in a toggle look.
            return UIBase::SetAttribute(context, name, value);
        }
    }
    return UIGeneralButton::SetAttribute(context, name, value);
}

// The size is the button's at the time of the call; a later resize is not followed. When the image
// cannot be made, the old one is gone already.
void UIToggleButton::SetToggledImage(const BLWString& name) {
    mTrueLook.ReleaseImage();
    mTrueLook.image = MakeBitmap(name);
    if (!mTrueLook.image) return;
    mTrueLook.imageWidth = mTransform.width;
    mTrueLook.imageHeight = mTransform.height;
    mTrueLook.image->SetDisplaySize(mTrueLook.imageWidth, mTrueLook.imageHeight);
}

bool UIToggleButton::SetDefaults() {
    for (UIToggleLook* look : {&mFalseLook, &mTrueLook}) {
        if (look->width < 1) look->width = mTransform.width;
        if (look->height < 1) look->height = mTransform.height;
        if (look->image) {
            // The picture follows the look's size, which was completed from the button's just
            // above.
            if (look->imageWidth < 1) look->imageWidth = look->width;
            if (look->imageHeight < 1) look->imageHeight = look->height;
            look->image->SetDisplaySize(look->imageWidth, look->imageHeight);
        }
    }
    return UIGeneralButton::SetDefaults();
}

void UIToggleButton::ResetState() {
    UIGeneralButton::ResetState();
    // The bitmaps must go back before the looks are overwritten, since the assignment would lose
    // the pointers. Unlike the state looks, these lose their texts, fonts and colours too.
    mFalseLook.ReleaseImage();
    mTrueLook.ReleaseImage();
    mFalseLook = UIToggleLook();
    mTrueLook = UIToggleLook();
    mToggled = false;
}

void UIToggleButton::SetToggled(bool on) {
    // Must come before the flag changes, because GetCurrentLook follows it and would hide the
    // wrong picture afterwards.
    GetCurrentLook().HideImage();
    mToggled = on;
}

void UIToggleButton::Press(int button) {
    if (button == 0) {
        GetCurrentLook().HideImage();
        mToggled = !mToggled;
    }
    UIGeneralButton::Press(button);
}

// The value's look takes the first draw orders and the state looks the ones after it: from 5, its
// text gets 5, its image 6, and the general button starts at 7. Neither value borrows from the
// other or from the normal look.
int UIToggleButton::Render(const UITransform& parent, int drawOrder) {
    if (mHidden) return drawOrder;
    UIToggleLook& look = GetCurrentLook();
    UITransform t;
    GetLocalTransform(parent, t);
    if (!look.shownText.IsEmpty() && !look.font.IsEmpty()) {
        t.DrawText(look.shownText.GetText(), look.font, look.textHeight, look.charSpacing, 0.0f,
                   look.textColour, drawOrder, look.marginLeft, look.marginTop,
                   mTransform.width - look.marginLeft - look.marginRight,
                   mTransform.height - look.marginTop - look.marginBottom, look.alignH, look.alignV);
        ++drawOrder;
    }
    if (look.image) {
        look.image->SetDrawOrder(drawOrder);
        t.DrawBitmap(look.image, look.x, look.y, look.width, look.height, look.imageColour, false);
        ++drawOrder;
    }
    if (look.skipDefaultPaint) return drawOrder;
    return UIGeneralButton::Render(parent, drawOrder);
}

void UIToggleButton::HideRenderObjects() {
    UIGeneralButton::HideRenderObjects();
    mFalseLook.HideImage();
    mTrueLook.HideImage();
}

void UIDualButton::Pair(UIElement* a, UIElement* b) {
    // Both casts are checked before either partner is set, so a pair is linked in both directions
    // or not at all.
    auto* first = dynamic_cast<UIDualButton*>(a);
    auto* second = dynamic_cast<UIDualButton*>(b);
    if (!first || !second) return;
    first->SetPartner(second);
    second->SetPartner(first);
}
