/*
 * Builds two stacks of static texts from XML nodes: one grows at run time and scrolls, the other
 * is filled once from a file. SetAttribute and ProcessSubElement collect the parts, and
 * SetDefaults then refuses an element that lacks one, so it has to run after them. In the scroll
 * text a content box inside the text window moves up by the slider's value times the scroll range,
 * which AddLine works out anew for each line it adds. The credits box needs its template node only
 * until SetDefaults has made the lines.
 */
#include "GUI/Sw3ScrollText.h"

#include "platform/os/text.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/stringtable.h"
#include "re_dodeziz/textlines.h"
#include "re_dodeziz/xml.h"
#include "ui/core/UIEvent.h"
#include "ui/core/UIManager.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UISlider.h"

#include <algorithm>
#include <cstdlib>

namespace {

bool Is(const char16_t* a, const char16_t* b) {
    return os::wcsicmp(a, b) == 0;
}

// Null counts as empty text, and atof gives 0 for text that does not start with a number, so
// callers see 0 and no error.
float ToFloat(const char16_t* value) {
    return float(std::atof(BLWString(value ? value : u"").ToNarrow().GetText()));
}

// Drawing places an element by its offset (its position only moves its clip and its hit
// area), so lines and the scrolled content move by their offsets: the text drawn and the
// window's clip stay together.
void SetTop(UIElement* element, float y) {
    element->SetY(0.0f, y);
}

// Creates an element of the class under the parent and builds it from the node; null (and
// nothing left behind) when either fails.
template <typename T>
T* CreateBuilt(const char* className, UIContainer* parent, const BLXmlElement* node) {
    UIManager* manager = UIManager::GetInstance();
    UIBase* created = manager ? manager->CreateElement(className) : nullptr;
    T* element = dynamic_cast<T*>(created);
    // The manager creates by class name, so the cast checks that the name really gave a T; an
    // element of another class is destroyed again.
    if (!element) {
        if (created) manager->DestroyElement(created);
        return nullptr;
    }
    // The element joins its parent before it is built, so a failed build must destroy it through
    // the manager and not just drop the pointer.
    parent->AppendChild(element);
    if (node && !element->Build(node)) {
        manager->DestroyElement(element);
        return nullptr;
    }
    return element;
}

} // namespace

// --- Scroll text ---

UISw3ScrollText::UISw3ScrollText() = default;
// Defaulted here and not in the header, where BLXmlNode is only declared: destroying the
// unique_ptr to it needs the complete type.
UISw3ScrollText::~UISw3ScrollText() = default;

bool UISw3ScrollText::SetAttribute(UIParseContext& context, const char16_t* name, const char16_t* value) {
    if (context.IsEmpty()) {
        const char16_t* v = value ? value : u"";
        // The comma stores the value and then returns true, so a value that does not parse still
        // counts as handled: maxnumlines "abc" gives 0, which AddLine takes as no limit.
        if (Is(name, u"fixedknobsize")) return mFixedKnobSize = ParseBool(v), true;
        if (Is(name, u"maxnumlines")) return mMaxLines = std::atoi(BLWString(v).ToNarrow().GetText()), true;
        if (Is(name, u"linespace")) return mLineSpace = ToFloat(v), true;
    }
    return UIContainer::SetAttribute(context, name, value);
}

bool UISw3ScrollText::ProcessSubElement(UIParseContext& context, const BLXmlElement* node) {
    if (!context.IsEmpty()) return UIContainer::ProcessSubElement(context, node);
    const char16_t* tag = node->Value();
    if (Is(tag, u"textwindow")) {
        UIBox* window = CreateBuilt<UIBox>("UIBox", this, node);
        if (!window) return false;
        UIBox* content = CreateBuilt<UIBox>("UIBox", window, nullptr);
        if (!content) return false;
        content->SetId("boxTextContent");
        content->SetX(0, 0);
        content->SetY(0, 0);
        content->SetWidth(window->GetTransform().width);
        // Both members are set only once both boxes exist, so a window implies a content box and
        // SetDefaults need not check for the content.
        mTextWindow = window;
        mContent = content;
        return true;
    }
    if (Is(tag, u"texttemplate")) {
        if (mTemplate) Report("UISw3ScrollText('%s'): multiple texttemplates defined", GetId().GetText());
        // A copy is kept because AddLine builds from it at run time; a repeated template is
        // reported and replaces the earlier one.
        mTemplate.reset(node->Clone());
        return true;
    }
    if (Is(tag, u"slider")) {
        UISlider* slider = CreateBuilt<UISlider>("UISlider", this, node);
        if (!slider) return false;
        mSlider = slider;
        return true;
    }
    return UIContainer::ProcessSubElement(context, node);
}

bool UISw3ScrollText::SetDefaults() {
    const char* missing = !mTextWindow ? "textwindow"
                          : !mTemplate ? "texttemplate"
                          : !mSlider   ? "slider"
                                       : nullptr;
    if (missing) {
        Report("UISw3ScrollText('%s'): '%s' missing", GetId().GetText(), missing);
        return false;
    }
    mSlider->Hide();
    return UIContainer::SetDefaults();
}

int UISw3ScrollText::Render(const UITransform& parent, int drawOrder) {
    // With a window 100 high and 300 of content the range is 200, so a slider value of 0.5 puts
    // the content's top at -100.
    if (mContent && mSlider && mScrollRange > 0.0f) SetTop(mContent, -mSlider->GetValue() * mScrollRange);
    return UIContainer::Render(parent, drawOrder);
}

bool UISw3ScrollText::OnEvent(UIEvent* event) {
    const int type = event->GetType();
    if (type == UIScrollEvent::kUp || type == UIScrollEvent::kDown) {
        auto* scroll = dynamic_cast<UIScrollEvent*>(event);
        UIElement* over = scroll ? scroll->GetElement() : nullptr;
        if (over && IsDescendant(over)) {
            // A step is a share of the range, not a fixed distance: 0.05 of a range of 200 moves
            // the text by 10.
            if (mScrollRange > 0.0f && mSlider)
                SetScrollPosition(mSlider->GetValue() +
                                  (type == UIScrollEvent::kUp ? -kWheelStep : kWheelStep));
            // The wheel counts as handled over any descendant, even when the text fits and nothing
            // moves.
            return true;
        }
    }
    return UIContainer::OnEvent(event);
}

void UISw3ScrollText::PlaceLine(UIStaticText* line) {
    const float y = mContentHeight + (mContentHeight != 0.0f ? mLineSpace : 0.0f);
    SetTop(line, y);
    mContentHeight = y + line->GetTransform().height;
}

void UISw3ScrollText::DestroyLine(UIStaticText* line) {
    if (UIManager* manager = UIManager::GetInstance()) manager->DestroyElement(line);
}

void UISw3ScrollText::AddLine(const BLWString& text, const UIColor& colour) {
    if (!mTextWindow || !mSlider || !mContent || !mTemplate) return;
    auto* line = CreateBuilt<UIStaticText>("UIStaticText", mContent, mTemplate->ToElement());
    if (!line) return;
    float height = 0.0f;
    line->SetWrappedText(text, &height, nullptr);
    line->SetColor(colour);
    // The element is as tall as its wrapped text, so every line of it is drawn.
    line->SetHeight(height);
    if (mMaxLines > 0 && int(mLines.size()) >= mMaxLines) {
        // Room is made before the new line joins: with a limit of 3 and 3 lines listed, the oldest
        // goes and 2 stay. A limit of 0 or less keeps all lines.
        while (int(mLines.size()) >= mMaxLines) {
            DestroyLine(mLines.front());
            mLines.erase(mLines.begin());
        }
        // The kept lines all move up, so the stack is laid again from an empty height.
        mContentHeight = 0.0f;
        for (UIStaticText* kept : mLines) PlaceLine(kept);
    }
    mLines.push_back(line);
    PlaceLine(line);
    mContent->SetHeight(mContentHeight);
    const float windowHeight = mTextWindow->GetTransform().height;
    mScrollRange = mContentHeight - windowHeight;
    if (mScrollRange < 0.0f) {
        mSlider->Hide();
        return;
    }
    mSlider->Show();
    // The knob shows the visible share, 100 / 300 or about 0.33 in the example of Render; a range
    // of exactly 0 gives a full knob.
    if (!mFixedKnobSize) mSlider->SetKnobSize(mScrollRange > 0.0f ? windowHeight / mContentHeight : 1.0f);
    mSlider->SetValue(1.0f, true);
    SetTop(mContent, -mScrollRange);
}

void UISw3ScrollText::AddLineById(const BLWString& id) {
    AddLine(GetStringTable()->Lookup(id), UIColor{255, 255, 255, 255});
}

void UISw3ScrollText::Clear() {
    for (UIStaticText* line : mLines) DestroyLine(line);
    mLines.clear();
    mContentHeight = 0.0f;
    mScrollRange = 0.0f;
}

void UISw3ScrollText::SetScrollPosition(float value) {
    if (!mSlider) return;
    mSlider->SetValue(value, true);
    // The value is read back from the slider, so the text follows what the slider really holds.
    if (mContent) SetTop(mContent, -mSlider->GetValue() * mScrollRange);
}

// --- Credits box ---

bool UISw3CreditsBox::SetAttribute(UIParseContext& context, const char16_t* name, const char16_t* value) {
    if (context.IsEmpty() && Is(name, u"creditsfile"))
        return mCreditsFile = BLWString(value ? value : u""), true;
    return UIBox::SetAttribute(context, name, value);
}

bool UISw3CreditsBox::ProcessSubElement(UIParseContext& context, const BLXmlElement* node) {
    if (!context.IsEmpty() || !Is(node->Value(), u"texttemplate"))
        return UIBox::ProcessSubElement(context, node);
    const char16_t* height = node->Attribute("height");
    if (!height) {
        Report("?UISw3CreditsBox::ProcessSubElement(): missing attribute 'height' for tag 'texttemplate'");
        return false;
    }
    const float h = ToFloat(height);
    // Also refuses what is no number at all.
    if (!(h >= 1.0f)) {
        Report("?UISw3CreditsBox::ProcessSubElement(): invalid text height '%S'", height);
        return false;
    }
    // Only the pointer is kept, not a copy as in the scroll text, so the node must live until
    // SetDefaults.
    mTemplate = node;
    mLineHeight = h;
    return true;
}

std::vector<std::u16string> UISw3CreditsBox::SplitLines(const uint8_t* data, size_t size) {
    return bl::SplitUtf16Lines(data, size, kMaxLineChars);
}

bool UISw3CreditsBox::SetDefaults() {
    // Taken and cleared before the first return, so no path leaves a pointer to the document's
    // node behind.
    const BLXmlElement* node = mTemplate;
    mTemplate = nullptr;
    if (!node) {
        Report("?UISw3CreditsBox::SetDefaults(): element 'texttemplate' missing");
        return false;
    }
    if (mCreditsFile.IsEmpty()) {
        Report("?UISw3CreditsBox::SetDefaults(): attribute 'creditsfile' missing");
        return false;
    }
    BLFile* file = BLFileSystem::Open(mCreditsFile, 0, true);
    if (!file) {
        Report("?UISw3CreditsBox: could not open '%S'", mCreditsFile.GetText());
        return false;
    }
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> chunk(65536);
    // Read may return less than a full chunk, so only the bytes it reports are appended; 0 or a
    // negative result ends the loop.
    for (int got; (got = file->Read(chunk.data(), int(chunk.size()))) > 0;)
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
    BLFileSystem::Close(&file);

    float y = 0.0f;
    for (const std::u16string& line : SplitLines(bytes.data(), bytes.size())) {
        // An empty line gets no element but still takes its height: with a height of 20, "A", ""
        // and "B" put texts at 0 and 40 and give a total of 60.
        if (!line.empty()) {
            auto* text = CreateBuilt<UIStaticText>("UIStaticText", this, node);
            if (!text) return false;
            text->SetText(BLWString(line.c_str()));
            SetTop(text, y);
        }
        y += mLineHeight;
    }
    mTotalHeight = y;
    // Without a height of its own the box is as tall as its text (whoever moves it knows
    // from that when the text has passed).
    if (mTransform.height < 0.0f) mTransform.height = mTotalHeight;
    return true;
}
