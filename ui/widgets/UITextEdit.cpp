/*
 * Edits one line of text behind a fixed prompt, and keeps a caret, a horizontal scroll and the
 * keyboard capture for it. mText holds what the user edits; mDisplayText is the prompt plus that
 * text and is what gets measured and drawn, so each edit must change both. Widths of its prefixes
 * are cached in mSteps, which has to be cut back whenever the display text changes. After a change
 * the caret is placed anew, which also corrects the scroll, and typing or deleting then raises an
 * event. Editing starts when the pressed state is entered, and ends through EndEditing, for
 * instance when the element is hidden.
 */
#include "ui/widgets/UITextEdit.h"

#include "platform/os/keys.h"
#include "platform/os/text.h"
#include "re_dodeziz/stringtable.h"
#include "ui/BitmapManager.h"
#include "ui/TextManager.h"
#include "ui/TimeManager.h"
#include "ui/core/UIManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

bool TextEditIs(const char16_t* a, const char16_t* b) {
    return os::wcsicmp(a, b) == 0;
}

float TextEditToFloat(const char16_t* value) {
    return float(std::atof(BLWString(value ? value : u"").ToNarrow().GetText()));
}

std::string TextEditNarrow(const char16_t* text) {
    return BLWString(text ? text : u"").ToNarrow().GetText();
}

} // namespace

UITextEdit::UITextEdit() {
    // The normal look starts opaque white; SetDefaults gives this colour to states whose own is
    // still zero.
    mLooks[kNormal].colour.Set(255, 255, 255, 255);
}

UITextEdit::~UITextEdit() {
    ui::ReleaseImage(mCursorImage);
    UIManager* manager = UIManager::GetInstance();
    // Capture is given up only if this element holds it; otherwise the manager would keep a
    // pointer to a destroyed element, or another element would lose its keyboard.
    if (manager && manager->GetCaptureElement() == this) manager->ReleaseKeyboard(this);
}

// ---- building ----

bool UITextEdit::SetAttribute(UIParseContext& context, const char16_t* name, const char16_t* value) {
    const char16_t* v = value ? value : u"";
    const char* cls = GetClassName();
    const char* id = GetId().GetText();
    auto image = [&](Bitmap*& target) {
        ui::ReleaseImage(target);
        target = ui::MakeImage(BLWString(v));
        if (!target) Report("?%s '%s': Could not create bitmap '%s'", cls, id, TextEditNarrow(v).c_str());
        return target != nullptr;
    };
    if (context.IsEmpty()) {
        if (TextEditIs(name, u"font")) return mFont = BLWString(v), true;
        if (TextEditIs(name, u"maxtextlength"))
            return mMaxLength = std::atoi(TextEditNarrow(v).c_str()), true;
        if (TextEditIs(name, u"textColor")) return mTextColour.FromWideString(v), true;
        if (TextEditIs(name, u"textHeight")) {
            const float h = TextEditToFloat(v);
            // Text without a number reads as 0 and passes; only negative heights are refused.
            if (h < 0.0f) {
                Report("?%s '%s': Invalid textHeight %f", cls, id, double(h));
                return false;
            }
            return mTextHeight = h, true;
        }
        if (TextEditIs(name, u"charSpaceH")) return mCharSpacing = TextEditToFloat(v), true;
        if (TextEditIs(name, u"textHAlign")) return mAlignH = ParseAlignment(v), true;
        if (TextEditIs(name, u"textVAlign")) return mAlignV = ParseAlignment(v), true;
        // Sets both sides at once, so a single-side margin takes effect only if it is read after
        // this one; the same holds for textMarginY.
        if (TextEditIs(name, u"textMarginX")) return mMarginLeft = mMarginRight = TextEditToFloat(v), true;
        if (TextEditIs(name, u"textMarginY")) return mMarginTop = mMarginBottom = TextEditToFloat(v), true;
        if (TextEditIs(name, u"textMarginLeft")) return mMarginLeft = TextEditToFloat(v), true;
        if (TextEditIs(name, u"textMarginTop")) return mMarginTop = TextEditToFloat(v), true;
        if (TextEditIs(name, u"textMarginRight")) return mMarginRight = TextEditToFloat(v), true;
        if (TextEditIs(name, u"textMarginBottom")) return mMarginBottom = TextEditToFloat(v), true;
        if (TextEditIs(name, u"cursorimage")) return image(mCursorImage);
        if (TextEditIs(name, u"cursorwidth") || TextEditIs(name, u"cursorheight")) {
            const bool width = TextEditIs(name, u"cursorwidth");
            const float size = TextEditToFloat(v);
            // Sizes below 1 are refused, so a negative one can go on meaning "not given" until
            // SetDefaults takes the texture's size.
            if (size < 1.0f) {
                Report(width ? "?%s '%s': Invalid cursorWidth %f" : "?%s '%s': Invalid cursorHeight %f", cls,
                       id, double(size));
                return false;
            }
            (width ? mCursorWidth : mCursorHeight) = size;
            return true;
        }
        if (TextEditIs(name, u"cursorcolor")) return mCursorColour.FromWideString(v), true;
        if (TextEditIs(name, u"prompt")) return mPrompt = BLWString(v), true;
        if (TextEditIs(name, u"tabbing")) return mTabbing = ParseBool(v), true;
    } else if (const int state = ParseStateName(context.Get(0).GetText()); state >= 0) {
        // One context level is a state and sets its whole image or colour; two levels are a state
        // and one of its frame pieces. Other attributes go on to the base.
        UIFrameLook& look = mLooks[state];
        if (context.GetCount() == 1) {
            if (TextEditIs(name, u"image")) return image(look.image);
            if (TextEditIs(name, u"imagecolor")) return look.colour.FromWideString(v), true;
        } else if (context.GetCount() == 2) {
            const int piece = UIFrameLook::ParsePieceName(context.Top().GetText(), false);
            if (piece >= 0) {
                UIFramePiece& p = look.pieces[piece];
                if (TextEditIs(name, u"image")) return image(p.image);
                bool ok = true;
                // True means the piece knows the name, and ok then tells whether the value was
                // accepted.
                if (p.SetAttribute(name, v, cls, id, ok)) return ok;
            }
        }
    }
    return UISelectable::SetAttribute(context, name, value);
}

bool UITextEdit::AcceptSubElement(UIParseContext& context) {
    if (context.GetCount() == 2 && ParseStateName(context.Get(0).GetText()) >= 0 &&
        UIFrameLook::ParsePieceName(context.Top().GetText(), false) >= 0)
        return true;
    return UISelectable::AcceptSubElement(context);
}

bool UITextEdit::CreateFromNode(const BLXmlElement* node) {
    // The base reads the node first; only then can a missing font or cursor image be told from one
    // not yet read.
    if (!UISelectable::CreateFromNode(node)) return false;
    if (mFont.IsEmpty()) {
        Report("?%s '%s': No font defined", GetClassName(), GetId().GetText());
        return false;
    }
    if (!mCursorImage) {
        Report("?%s '%s': No cursor image specified", GetClassName(), GetId().GetText());
        return false;
    }
    return true;
}

bool UITextEdit::SetDefaults() {
    UIFrameLook& normal = mLooks[kNormal];
    // Negative sizes were not given and come from the normal image. This has to precede the loop,
    // which stretches each state's image to the element's size.
    if ((mTransform.width < 0 || mTransform.height < 0) && normal.image) {
        float w, h;
        normal.image->GetTextureSize(w, h);
        if (mTransform.width < 0) SetWidth(w);
        if (mTransform.height < 0) SetHeight(h);
    }
    for (UIFrameLook& look : mLooks) {
        if (look.image) look.image->SetDisplaySize(mTransform.width, mTransform.height);
        if (look.colour.IsZero()) look.colour = normal.colour;
        for (UIFramePiece& piece : look.pieces) {
            float w = 0, h = 0;
            if (piece.image) {
                piece.image->GetTextureSize(w, h);
                // A size given for the piece replaces the texture's, separately for width and
                // height.
                if (piece.width > 0) w = piece.width;
                if (piece.height > 0) h = piece.height;
                piece.image->SetDisplaySize(w, h);
            }
            if (!piece.mask.IsEmpty()) {
                if (piece.image)
                    AddActivationMask(int(&look - mLooks));
                else
                    Report("!%s '%s': Unused activation mask '%s'", GetClassName(), GetId().GetText(),
                           piece.mask.GetText());
            }
        }
    }
    if (mCursorImage) {
        float w, h;
        mCursorImage->GetTextureSize(w, h);
        // Either size may be missing on its own; the given one is kept and the other taken from
        // the texture.
        if (mCursorWidth < 0) mCursorWidth = w;
        if (mCursorHeight < 0) mCursorHeight = h;
        mCursorImage->SetDisplaySize(mCursorWidth, mCursorHeight);
    }
    // SetAttribute stores the prompt without touching the display text, so it is put together here
    // for the first time.
    RebuildDisplayText();
    return UISelectable::SetDefaults();
}

// ---- text ----

TextManager* UITextEdit::SelectFont() const {
    // The text manager is shared and has one current font, size and spacing, so these are set
    // again before the edit measures anything. Without a manager the result is null, which callers
    // have to check.
    TextManager* text = TextManager::GetInstance();
    if (!text) return nullptr;
    text->SetFont(mFont);
    text->SetSizeFactor(mTextHeight);
    text->SetSpacing(mCharSpacing);
    return text;
}

bool UITextEdit::IsForbidden(char16_t c) const {
    return mForbidden.Find(c) >= 0;
}

BLWString UITextEdit::Filtered(const BLWString& text) const {
    std::u16string out(text.View());
    // Forbidden characters are replaced, not removed, so the length and the cursor index keep
    // their meaning.
    for (char16_t& c : out)
        if (IsForbidden(c)) c = mReplacement;
    return BLWString(std::u16string_view(out));
}

void UITextEdit::RebuildDisplayText() {
    // Needed after any change of the prompt or text that is not a single inserted or deleted
    // character. The step cache is cut to its first entry, the empty prefix, and the markup reader
    // is marked stale because it has read characters that may be gone.
    mDisplayText = mPrompt;
    mDisplayText += mText;
    mSectionSigns =
        int(std::count(mDisplayText.View().begin(), mDisplayText.View().end(), TextMarkup::kSection));
    mSteps.resize(1);
    mStepMarkupCurrent = false;
}

void UITextEdit::InsertDisplayChar(int at, char16_t c) {
    const char16_t one[2] = {c, 0};
    // The index counts from the start of the display text, prompt included, unlike the cursor
    // index.
    mDisplayText.Insert(one, at);
    if (c == TextMarkup::kSection) ++mSectionSigns;
    // Entry k of mSteps measures the first k characters, so an insertion at 3 leaves entries 0 to
    // 3 valid and drops the rest. If no later entry exists yet, the cache and the markup reader
    // are both still right.
    if (int(mSteps.size()) > at + 1) {
        mSteps.resize(size_t(at) + 1);
        mStepMarkupCurrent = false;
    }
}

void UITextEdit::DeleteDisplayChar(int at) {
    if (at < 0 || at >= mDisplayText.GetLength()) return;
    // Looked at before the deletion, while the character is still there; the count decides how
    // MeasureDisplayPrefix works.
    if (mDisplayText.GetAt(at) == TextMarkup::kSection) --mSectionSigns;
    mDisplayText.Delete(at, 1);
    if (int(mSteps.size()) > at + 1) {
        mSteps.resize(size_t(at) + 1);
        mStepMarkupCurrent = false;
    }
}

namespace {
// The measurement state past a zero inside the text (no markup state of its own).
constexpr int kEnded = -1;
} // namespace

float UITextEdit::MeasureDisplayPrefix(TextManager& text, int shown) {
    // Gives the width of the first characters of the display text. Prefixes already measured are
    // looked up, and a longer one extends the cache from its last entry, so a character typed at
    // the end costs one step and not a new measurement of the whole text.
    shown = std::clamp(shown, 0, mDisplayText.GetLength());
    Font* font = text.GetCurrentFont();
    if (!font) return 0.0f;
    // With a section sign in the text the cache is not used, and the text manager measures the
    // whole prefix with its markup.
    if (mSectionSigns > 0) return text.MeasureText(BLWString(mDisplayText.View().substr(0, size_t(shown))));
    const float size = text.GetSize(), spacing = text.GetSpacing();
    // Cached widths hold for one font, size and spacing only; a change of any of them starts the
    // cache again.
    if (font != mStepFont || size != mStepSize || spacing != mStepSpacing) {
        text.GetDefaultFont(); // loaded by a measurement, as before
        mStepFont = font, mStepSize = size, mStepSpacing = spacing;
        mSteps.resize(1);
        mStepMarkupCurrent = false;
    }
    // Holds entries for prefixes 0 up to size - 1, so there must be more entries than the length
    // asked for.
    if (int(mSteps.size()) <= shown) {
        if (!mStepMarkupCurrent) {
            // Back to the state the last entry left: plain text, or the one character that
            // opens a backslash escape or an untouched section.
            mStepMarkup.Reset();
            // The reader may have been reset while cached entries stayed, so it is led back to
            // where the last of them stopped before it gets the next character.
            const int state = mSteps.back().state;
            if (state == 6) mStepMarkup.Feed(u'\\');
            if (state == 7) mStepMarkup.Feed(char16_t(27));
            mStepMarkupCurrent = true;
        }
        const char16_t* chars = mDisplayText.GetText();
        while (int(mSteps.size()) <= shown) {
            MeasureStep next = mSteps.back();
            // The next entry to add has the number mSteps.size(), and its last character lies one
            // before that: with 4 entries, for prefixes 0 to 3, index 3 is read.
            const char16_t c = chars[mSteps.size() - 1];
            if (next.state == kEnded || c == 0) {
                // A zero inside the text ends the measurement there, as the end would.
                if (next.state == 6) {
                    next.width += font->GetCharAdvance(u'\\', false, size);
                    ++next.counted;
                }
                next.state = kEnded;
                mSteps.push_back(next);
                continue;
            }
            // One character can yield no output, when the reader holds it back, or several at
            // once, so width and count grow by what comes out and not by one per step.
            const int n = mStepMarkup.Feed(c);
            const MarkupChar* out = mStepMarkup.Output();
            for (int i = 0; i < n; ++i) {
                if (out[i].c == 0) continue;
                next.width += font->GetCharAdvance(out[i].c, false, size);
                ++next.counted;
            }
            next.state = mStepMarkup.GetState();
            mSteps.push_back(next);
        }
    }
    // Works on a copy: the pending backslash is added to this answer only. The cached entry must
    // stay open, because the next character may still complete the escape.
    MeasureStep at = mSteps[size_t(shown)];
    // The end of the text closes an open backslash escape: the backslash is drawn.
    if (at.state == 6) {
        at.width += font->GetCharAdvance(u'\\', false, size);
        ++at.counted;
    }
    // Spacing lies between characters, so there is one gap fewer than characters; the cached
    // widths leave it out. With 5 characters, spacing 10, a space advance of 8, size 20 and line
    // height 16, a gap is 0.1 * 8 * 20 / 16 = 1 and the text grows by 4.
    if (at.counted > 1 && font->GetLineHeight() > 0.0f)
        at.width += float(at.counted - 1) *
                    (spacing / 100.0f * font->GetSpaceAdvance() * size / font->GetLineHeight());
    return at.width;
}

void UITextEdit::RaiseTextEvent(int type) {
    RaiseEvent(type);
}

void UITextEdit::SetText(const BLWString& text) {
    // Setting the same text again leaves caret, scroll and blinking alone. A real change raises no
    // event here; only OnChar and OnKeyDown do that.
    if (mText.View() == text.View()) return;
    mText = Filtered(text);
    RebuildDisplayText();
    RefreshCursor();
}

void UITextEdit::SetTextId(const BLWString& id) {
    BLStringTable* table = GetStringTable();
    // Without a string table the id itself becomes the text.
    SetText(table ? table->Lookup(id) : id);
}

void UITextEdit::SetPrompt(const BLWString& prompt) {
    if (mPrompt.View() == prompt.View()) return;
    mPrompt = prompt;
    RebuildDisplayText();
    RefreshCursor();
}

void UITextEdit::SetForbiddenChars(const BLWString& chars) {
    mForbidden = chars;
    // The present text is filtered again under the new set. Characters already replaced do not
    // come back when the set is relaxed later.
    mText = Filtered(mText);
    RebuildDisplayText();
    RefreshCursor();
}

void UITextEdit::SetMaxTextLength(int n) {
    mMaxLength = n;
    if (mText.GetLength() > n) {
        mText = BLWString(mText.View().substr(0, size_t(std::max(n, 0))));
        RebuildDisplayText();
    }
}

void UITextEdit::BeginEditing() {
    // A hidden element must not take the keyboard. Otherwise editing begins with the cursor before
    // the first character.
    if (mHidden) return;
    if (UIManager* manager = UIManager::GetInstance()) manager->CaptureKeyboard(this);
    PlaceCursor(0);
    mEditing = true;
}

void UITextEdit::EndEditing() {
    if (UIManager* manager = UIManager::GetInstance()) manager->ReleaseKeyboard(this);
    // Scrolling back shows the start of the text again once the caret is gone.
    mScroll = 0;
    mEditing = false;
}

void UITextEdit::SaveState(UITextEditState& out) const {
    out.text = mText;
    out.cursorIndex = mCursorIndex;
    out.replaceOnType = mReplaceOnType;
    out.editing = mEditing;
}

void UITextEdit::RestoreState(const UITextEditState& state) {
    // Has to come first: BeginEditing puts the cursor at 0 and would overwrite the restored index.
    // The saved index is clamped to the restored text by RefreshCursor at the end.
    if (!state.editing)
        EndEditing();
    else
        BeginEditing();
    mText = state.text;
    mCursorIndex = state.cursorIndex;
    mReplaceOnType = state.replaceOnType;
    RebuildDisplayText();
    RefreshCursor();
}

// ---- cursor ----

void UITextEdit::CaretPosition(int index, float& x, float& y) {
    // Finds where the caret stands for a text index under the present scroll, without changing the
    // scroll. PlaceCursor corrects the scroll afterwards, and CharIndexAt uses the same positions
    // for the pointer.
    x = y = 0;
    TextManager* text = SelectFont();
    if (!text) return;
    const float h = text->GetSize();
    // The full width matters only for centred (1) and right-aligned (2) text, so left-aligned text
    // is spared the measurement.
    const float whole =
        mAlignH == 1 || mAlignH == 2 ? MeasureDisplayPrefix(*text, mDisplayText.GetLength()) : 0.0f;
    const float left = mMarginLeft, top = mMarginTop;
    const float width = mTransform.width - mMarginLeft - mMarginRight;
    const float height = mTransform.height - mMarginTop - mMarginBottom;
    float x0 = left, y0 = top;
    // Text 100 wide in an area of 180 with a left margin of 10 starts at 10 + 40 = 50 when centred
    // and at 90 when right-aligned.
    if (mAlignH == 1)
        x0 += (width - whole) / 2.0f;
    else if (mAlignH == 2)
        x0 += width - whole;
    if (mAlignV == 1)
        y0 += (height - h) / 2.0f;
    else if (mAlignV == 2)
        y0 += height - h;
    // The caret marks the insertion point: after the prompt and the text before the index.
    const int shown = std::clamp(mPrompt.GetLength() + index, 0, mDisplayText.GetLength());
    const float prefix = MeasureDisplayPrefix(*text, shown);
    x = x0 + mScroll + prefix;
    // The measured prefix has no spacing after its last character, so one gap is added before the
    // caret. At the very start of the text there is nothing to keep away from.
    if (prefix > 0) {
        Font* font = text->GetCurrentFont();
        const float base =
            font && font->GetLineHeight() > 0 ? font->GetSpaceAdvance() * h / font->GetLineHeight() : 0;
        x += mCharSpacing * 0.01f * base + 1.8f;
    }
    y = y0;
}

void UITextEdit::PlaceCursor(int index) {
    // Places the caret even if the index is unchanged, and scrolls as far as needed to keep it
    // inside the margins. mScroll and mCaretX are always changed by the same amount, because the
    // caret position already contains the scroll.
    mCursorIndex = index;
    // Restarts the blinking, so the caret is visible right after each move.
    mCursorTime = GetAppTime();
    CaretPosition(index, mCaretX, mCaretY);
    TextManager* text = SelectFont();
    const float m = UIManager::ScreenToUIY(text ? text->GetSize() : 0.0f);
    // Leaves one text height of room on the left, so some text before the caret stays in view.
    // With m 20 and a margin of 10, a caret at 5 scrolls the text by 25 and ends at 30.
    if (mCaretX < m + mMarginLeft) {
        mScroll += m + mMarginLeft - mCaretX;
        mCaretX = m + mMarginLeft;
    }
    // The character after the caret must fit inside the right margin too.
    const int at = mPrompt.GetLength() + index;
    float charWidth = 0;
    if (text && at < mDisplayText.GetLength()) {
        const char16_t c[2] = {mDisplayText.GetAt(at), 0};
        charWidth = text->MeasureText(c);
    }
    // Wide characters reserve their own width, narrow ones at least the text height.
    const float w = std::max(m, UIManager::ScreenToUIX(charWidth));
    const float right = mTransform.width - mMarginRight;
    // With the right limit at 190 and w 20, a caret at 200 lowers the scroll by 30 and ends at
    // 170.
    if (mCaretX + w > right) {
        mScroll -= mCaretX + w - right;
        mCaretX = right - w;
    }
    if (mAlignH == 0) {
        // The text never moves right of its start.
        if (mScroll > 0) {
            // Takes back what the left-hand room added at the start of the text: a caret at 10 was
            // moved to 30 with scroll 20, and returns to 10 with scroll 0.
            mCaretX -= mScroll;
            mScroll = 0;
        }
    } else if (mAlignH == 2) {
        // Right-aligned text already ends at the margin, so it may move left by the cursor's width
        // at most. With c 5 and scroll -20 the scroll becomes -5 and the caret goes 15 to the
        // right.
        const float c = mCursorHeight > 0 ? m * mCursorWidth / mCursorHeight : 0;
        if (mScroll + c < 0) {
            mCaretX -= mScroll + c;
            mScroll = -c;
        }
    }
}

void UITextEdit::SetCursor(int index) {
    index = std::clamp(index, 0, mText.GetLength());
    // An unchanged index does nothing, not even restart the blinking. Where the text changed under
    // the same index, RefreshCursor has to be used instead.
    if (index == mCursorIndex) return;
    PlaceCursor(index);
}

void UITextEdit::RefreshCursor() {
    PlaceCursor(std::clamp(mCursorIndex, 0, mText.GetLength()));
}

int UITextEdit::CharIndexAt(float x) {
    int best = 0;
    float bestDistance = 0;
    // Tries each caret place, including the one after the last character, so the result runs from
    // 0 to the text length. On equal distance the smaller index wins.
    for (int i = 0; i <= mText.GetLength(); ++i) {
        float cx, cy;
        CaretPosition(i, cx, cy);
        const float d = std::fabs(cx - x);
        if (i == 0 || d < bestDistance) best = i, bestDistance = d;
    }
    return best;
}

// ---- input ----

void UITextEdit::OnChar(char16_t c) {
    // Clears the old text before the length check and the insertion, so both see an empty text and
    // the first typed character replaces everything.
    if (mReplaceOnType) {
        SetText(BLWString());
        mReplaceOnType = false;
    }
    // Control codes are not text; the editing keys are handled in OnKeyDown.
    if (c < 32) return;
    // A maximum of 0 or less means no limit.
    if (mMaxLength > 0 && mText.GetLength() >= mMaxLength) return;
    // A typed forbidden character is dropped, whereas SetText replaces it.
    if (IsForbidden(c)) return;
    const int at = std::clamp(mCursorIndex, 0, mText.GetLength());
    const char16_t one[2] = {c, 0};
    mText.Insert(one, at);
    // The same character goes into both strings, shifted by the prompt: with a prompt of 2
    // characters, text index 3 is display index 5.
    InsertDisplayChar(mPrompt.GetLength() + at, c);
    // Comes after the insertion, since SetCursor clamps to the text length and would otherwise
    // refuse the new end. The event follows last, so a handler finds text and cursor up to date.
    SetCursor(mCursorIndex + 1);
    RaiseTextEvent(kEventTextChanged);
}

void UITextEdit::OnKeyDown(int key) {
    const int length = mText.GetLength();
    switch (key) {
        case kKeyBackspace:
            if (mCursorIndex > 0 && mCursorIndex <= length) {
                mText.Delete(mCursorIndex - 1, 1);
                // Both deletions use the old cursor index, so the cursor is moved only after them.
                DeleteDisplayChar(mPrompt.GetLength() + mCursorIndex - 1);
                SetCursor(mCursorIndex - 1);
                RaiseTextEvent(kEventTextChanged);
            } else if (mCursorIndex == 0 && mReplaceOnType) {
                // With the cursor at 0 there is nothing before it to delete, but while the text is
                // marked for replacement Backspace clears all of it.
                SetText(BLWString());
            }
            mReplaceOnType = false;
            return;
        case kKeyDelete:
            if (mCursorIndex >= 0 && mCursorIndex < length) {
                mText.Delete(mCursorIndex, 1);
                DeleteDisplayChar(mPrompt.GetLength() + mCursorIndex);
                // The index stays the same, so SetCursor would return early; the caret still has
                // to be placed anew because the text's width and the next character changed.
                RefreshCursor();
                RaiseTextEvent(kEventTextChanged);
            }
            mReplaceOnType = false;
            return;
        // Moving the cursor gives up replace-on-type, so the next character is inserted into the
        // text. The arrow keys may step past an end, as SetCursor clamps.
        case kKeyHome: SetCursor(0), mReplaceOnType = false; return;
        case kKeyEnd: SetCursor(length), mReplaceOnType = false; return;
        case kKeyLeft: SetCursor(mCursorIndex - 1), mReplaceOnType = false; return;
        case kKeyRight: SetCursor(mCursorIndex + 1), mReplaceOnType = false; return;
        case kKeyReturn:
        case kKeyEnter:
            // A locked edit stays in its state, but the event is raised either way.
            if (!mLocked) UISelectable::Release(0);
            RaiseTextEvent(kEventReturn);
            return;
        case kKeyEscape:
            if (!mLocked) UISelectable::Release(0);
            RaiseTextEvent(kEventEscape);
            return;
        case kKeyTab:
            if (!mTabbing) return;
            if (UIManager* manager = UIManager::GetInstance()) {
                // The focus is put on this edit first, so the step forwards or backwards starts
                // from here.
                manager->SetFocus(this);
                if (os::IsKeyDown(os::VK_SHIFT))
                    manager->FocusPrev();
                else
                    manager->FocusNext();
            }
            return;
        default: return;
    }
}

void UITextEdit::Press(int button) {
    if (mLocked) return;
    // Comes before the cursor is set: entering the pressed state runs BeginEditing, which puts the
    // cursor at 0, and the pointer position below then replaces that.
    UISelectable::Press(button);
    UIManager* manager = UIManager::GetInstance();
    if (!manager) return;
    float px, py;
    manager->GetPointerPosition(px, py);
    UITransform t;
    GetScreenTransform(t);
    t.RebuildMatrix();
    float lx, ly;
    t.ScreenToLocal(px, py, lx, ly);
    // Brought to the element pixels in which CaretPosition answers, so that the distances in
    // CharIndexAt compare like with like.
    SetCursor(CharIndexAt(UIManager::UIToScreenX(lx) - t.offsetX));
}

void UITextEdit::Release(int) {
    if (mLocked) return;
    // Whatever button is passed in, the base is told 0.
    UISelectable::Release(0);
}

void UITextEdit::OnEnterState(UISelectableState old) {
    // This is where a press turns into editing; a locked or hidden edit changes state without
    // taking the keyboard.
    if (!mLocked && mState == kPressed && !mHidden) BeginEditing();
    UISelectable::OnEnterState(old);
}

void UITextEdit::OnLeaveState() {
    // Render draws the images of the current state only, so those of the state being left would
    // otherwise stay visible.
    for (UIFrameLook& look : mLooks) look.HideImages();
}

void UITextEdit::HideRenderObjects() {
    if (mCursorImage) mCursorImage->SetVisible(false);
    for (UIFrameLook& look : mLooks) look.HideImages();
    // A hidden edit must not go on holding the keyboard.
    if (mEditing) EndEditing();
}

// ---- drawing ----

int UITextEdit::Render(const UITransform& parent, int drawOrder) {
    // Returns the next free draw order, so a hidden edit uses up none.
    if (mHidden) return drawOrder;
    UITransform t;
    GetLocalTransform(parent, t);
    TextManager* text = SelectFont();
    const float h = text ? text->GetSize() : 0.0f;
    if (mCursorImage) {
        const double since = GetAppTime() - mCursorTime;
        // Shown for the first 0.4 of each 0.75 seconds since the last placement: at 1.0 the
        // remainder is 0.25 and it shows, at 1.3 it is 0.55 and it does not. The height check also
        // protects the division below.
        if (mEditing && std::fmod(since, 0.75) <= 0.4 && mCursorHeight > 0) {
            mCursorImage->SetDrawOrder(drawOrder++);
            // The cursor is scaled to the text height and keeps its proportions: 4 by 16 at a text
            // height of 32 is drawn 8 wide.
            t.DrawBitmap(mCursorImage, mCaretX, mCaretY, h * mCursorWidth / mCursorHeight, h, mCursorColour,
                         false);
        } else {
            mCursorImage->SetVisible(false);
        }
    }
    // The text moves with the scroll; its clip stays at the margins.
    UITransform scrolled;
    scrolled.SetPosition(UIManager::ScreenToUIX(mScroll), 0);
    const float areaWidth = mTransform.width - mMarginLeft - mMarginRight;
    const float areaHeight = mTransform.height - mMarginTop - mMarginBottom;
    // The rectangle is shifted against the scroll, which cancels the move made just above.
    scrolled.SetRect(mMarginLeft - mScroll, mMarginTop, areaWidth, areaHeight);
    scrolled.Combine(t);
    scrolled.DrawText(mDisplayText.GetText(), mFont, mTextHeight, mCharSpacing, 0.0f, mTextColour, drawOrder,
                      mMarginLeft, mMarginTop, areaWidth, areaHeight, mAlignH, mAlignV);
    ++drawOrder;
    // A state outside the four looks is drawn as normal.
    const int state = mState >= 0 && mState < 4 ? mState : kNormal;
    return ui::DrawFrame(mLooks[state], mLooks[kNormal], t, mTransform.width, mTransform.height, false, true,
                         drawOrder);
}
