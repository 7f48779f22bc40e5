/*
 * Holds a text, with the string table id it came from if there is one, and draws it through the
 * shared TextManager. Font, size and spacing are state of that manager, so the methods here set
 * them before they measure or wrap; a measurement taken without that would use whatever another
 * element left behind. Render draws the text whole when it is marked as single line or fits on
 * one, and otherwise wraps it afresh and places the lines itself.
 */
#include "ui/elements/UIStaticText.h"

#include "platform/os/text.h"
#include "re_dodeziz/stringtable.h"
#include "ui/TextManager.h"
#include "ui/core/UIManager.h"

#include <cstdlib>

namespace {

bool StaticTextIs(const char16_t* a, const char16_t* b) {
    return os::wcsicmp(a, b) == 0;
}

float StaticTextToFloat(const char16_t* value) {
    return float(std::atof(BLWString(value ? value : u"").ToNarrow().GetText()));
}

// Without a string table the id itself serves as the text.
BLWString Lookup(const BLWString& id) {
    BLStringTable* table = GetStringTable();
    return table ? table->Lookup(id) : id;
}

} // namespace

UIStaticText::~UIStaticText() = default;

bool UIStaticText::SetAttribute(UIParseContext& context, const char16_t* name, const char16_t* value) {
    if (context.IsEmpty()) {
        const char16_t* v = value ? value : u"";
        if (StaticTextIs(name, u"text")) return SetTextId(BLWString(v)), true;
        if (StaticTextIs(name, u"singleLine")) return mSingleLine = ParseBool(v), true;
        if (StaticTextIs(name, u"font")) return mFont = BLWString(v), true;
        if (StaticTextIs(name, u"textheight")) return mTextHeight = StaticTextToFloat(v), true;
        if (StaticTextIs(name, u"charSpaceH") || StaticTextIs(name, u"charSpace"))
            return mCharSpacing = StaticTextToFloat(v), true;
        if (StaticTextIs(name, u"charSpaceV") || StaticTextIs(name, u"lineSpace"))
            return mLineSpacing = StaticTextToFloat(v), true;
        if (StaticTextIs(name, u"textHAlign")) return mTextAlignH = ParseAlignment(v), true;
        if (StaticTextIs(name, u"textVAlign")) return mTextAlignV = ParseAlignment(v), true;
        if (StaticTextIs(name, u"color") || StaticTextIs(name, u"textcolor"))
            return mColour.FromWideString(v), true;
        if (StaticTextIs(name, u"roundcoordinates")) return mSnap = ParseBool(v), true;
    }
    return UIElement::SetAttribute(context, name, value);
}

bool UIStaticText::CreateFromNode(const BLXmlElement* node) {
    if (!UIElement::CreateFromNode(node)) return false;
    // Checked after the base class has processed the node, so the test sees the font as it stands
    // by then.
    if (mFont.IsEmpty()) {
        Report("UIStaticText: No font defined for '%s'", GetId().GetText());
        return false;
    }
    return true;
}

bool UIStaticText::SetDefaults() {
    if (TextManager* text = TextManager::GetInstance()) {
        text->SetFont(mFont);
        text->SetSize(mTextHeight);
        if (mTransform.width < 0.0f) SetWidth(text->MeasureText(mText));
    }
    if (mTransform.height < 0.0f) SetHeight(mTextHeight);
    return UIElement::SetDefaults();
}

void UIStaticText::SetText(const BLWString& text) {
    mTextId = BLWString();
    mText = text;
}

void UIStaticText::SetTextId(const BLWString& id) {
    mTextId = id;
    // The lookup happens once, here: mText does not follow later changes to the string table.
    mText = Lookup(id);
}

void UIStaticText::SetTextIdWithParameter(const BLWString& id, const BLWString& parameterId) {
    mTextId = id;
    const BLWString text = Lookup(id);
    const char16_t* s = text.GetText();
    const int length = text.GetLength();
    int at = 0;
    while (at < length && s[at] != u'%') ++at;
    if (at >= length) {
        mText = text;
        return;
    }
    // For "Build %s now" with a parameter text of "ten", at is 6, so "Build " is copied, "ten"
    // added and the rest taken from index 8, giving "Build ten now". If "%" is the last character,
    // at + 2 would pass the end, so the tail starts at the terminator and adds nothing.
    BLWString out;
    for (int i = 0; i < at; ++i) out += s[i];
    out += Lookup(parameterId);
    // The "%" and the character after it (when there is one) give way.
    out += s + (at + 2 <= length ? at + 2 : length);
    mText = out;
}

void UIStaticText::ApplyTextSettings() const {
    TextManager* text = TextManager::GetInstance();
    if (!text) return;
    text->SetFont(mFont);
    text->SetSizeFactor(mTextHeight);
    text->SetSpacing(mCharSpacing);
    text->SetLineSpacing(mLineSpacing);
}

// Wraps at the width the element has now; a later change of width does not wrap the text again.
// Without a text manager the text is stored unwrapped and height and lines are not written, so the
// caller should initialise them.
void UIStaticText::SetWrappedText(const BLWString& text, float* height, int* lines) {
    mTextId = BLWString();
    ApplyTextSettings();
    TextManager* manager = TextManager::GetInstance();
    mText = manager ? manager->WrapText(text.GetText(), mTransform.width, height, lines) : text;
    // The breaks are now part of mText, so Render may pass it on whole instead of measuring and
    // wrapping it each frame.
    mSingleLine = true;
}

void UIStaticText::SetWrappedTextId(const BLWString& id, float* height, int* lines) {
    SetWrappedText(Lookup(id), height, lines);
    // Set last, because SetWrappedText clears the id.
    mTextId = id;
}

float UIStaticText::MeasureWidth() {
    TextManager* text = TextManager::GetInstance();
    if (!text) return 0.0f;
    text->SetFont(mFont);
    text->SetSizeFactor(mTextHeight);
    text->SetSpacing(mCharSpacing);
    return text->MeasureText(mText);
}

float UIStaticText::MeasureHeight() {
    TextManager* text = TextManager::GetInstance();
    if (!text) return 0.0f;
    ApplyTextSettings();
    float height = 0.0f;
    int lines = 0;
    text->MeasureTextBox(mText.GetText(), mTransform.width, height, lines);
    return height;
}

int UIStaticText::CountLines() {
    TextManager* text = TextManager::GetInstance();
    if (!text) return 0;
    ApplyTextSettings();
    float height = 0.0f;
    int lines = 0;
    text->MeasureTextBox(mText.GetText(), mTransform.width, height, lines);
    return lines;
}

// Replaces the shown text and clears the id, despite its name. Unlike SetWrappedText it leaves
// mSingleLine alone, so Render may still measure and wrap the stored text.
float UIStaticText::MeasureWrapped(const BLWString& text) {
    mTextId = BLWString();
    TextManager* manager = TextManager::GetInstance();
    if (!manager) {
        mText = text;
        return 0.0f;
    }
    ApplyTextSettings();
    float height = 0.0f;
    mText = manager->WrapText(text.GetText(), mTransform.width, &height, nullptr);
    return height;
}

int UIStaticText::Render(const UITransform& parent, int drawOrder) {
    if (mHidden) return drawOrder;
    TextManager* text = TextManager::GetInstance();
    UITransform t = mTransform;
    t.Combine(parent);
    // Nothing is drawn for an empty area, so the draw order is handed back unused and the last
    // drawn size stays.
    if (!text || t.IsEmpty()) return drawOrder;
    text->SetPixelSnapping(mSnap);
    const float width = mTransform.width, height = mTransform.height;
    bool single = mSingleLine;
    // A text that turns out to need no more than one line takes the simpler path, where DrawText
    // does both alignments.
    if (!single) {
        ApplyTextSettings();
        float h = 0.0f;
        int lines = 0;
        text->MeasureTextBox(mText.GetText(), width, h, lines);
        single = lines <= 1;
    }
    // Link rectangles (tooltips in the text) only for the element under the pointer.
    UIManager* manager = UIManager::GetInstance();
    text->SetLinksEnabled(manager && manager->GetElementUnderPointer() == this);
    if (single) {
        t.DrawText(mText.GetText(), mFont, mTextHeight, mCharSpacing, mLineSpacing, mColour, drawOrder, 0.0f,
                   0.0f, width, height, mTextAlignH, mTextAlignV);
    } else {
        ApplyTextSettings();
        // Read after the settings are applied, since the size belongs to the manager's current
        // state.
        const float lineHeight = text->GetSize();
        int count = 0;
        const BLWString wrapped = text->WrapText(mText.GetText(), width, nullptr, &count);
        // With a line height of 20 and a spacing of 4, step is 24 and three lines take 72. In a
        // height of 100 they start at y 14 when centred and at 28 when aligned to the bottom. A
        // block taller than the element gets a negative y and starts above it.
        const float step = lineHeight + mLineSpacing;
        float y = 0.0f;
        if (mTextAlignV == 1)
            y = (height - step * float(count)) / 2.0f;
        else if (mTextAlignV == 2)
            y = height - step * float(count);
        const char16_t* rest = wrapped.GetText();
        BLWString line;
        // Cuts at a line feed or at a backslash followed by the letter n, whichever comes first,
        // and skips the one or two characters of the break. The terminator sets rest to null and
        // ends the loop; a break at the very end still yields one last empty line.
        while (rest) {
            const char16_t* feed = rest;
            while (*feed && *feed != u'\n') ++feed;
            const char16_t* escape = rest;
            while (escape < feed && !(escape[0] == u'\\' && escape[1] == u'n')) ++escape;
            const char16_t* end = escape < feed ? escape : feed;
            line = BLWString();
            for (const char16_t* p = rest; p < end; ++p) line += *p;
            if (escape < feed)
                rest = escape + 2;
            else
                rest = *feed ? feed + 1 : nullptr;
            // The vertical alignment is passed as 0 because y already contains it; passing
            // mTextAlignV would shift the lines a second time. The lines share one draw order.
            t.DrawText(line.GetText(), mFont, mTextHeight, mCharSpacing, mLineSpacing, mColour, drawOrder,
                       0.0f, y, width, height, mTextAlignH, 0);
            y += step;
        }
    }
    t.GetDrawnSize(mDrawnWidth, mDrawnHeight);
    // The manager is shared, so both switches go back to on for whoever draws next. A new return
    // between setting them and this point would leak this element's choices.
    text->SetPixelSnapping(true);
    text->SetLinksEnabled(true);
    return drawOrder + 1;
}
