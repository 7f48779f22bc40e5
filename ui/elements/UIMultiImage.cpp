/*
 * Builds a resizable picture frame from screen-file nodes, and plays numbered image sequences.
 * While nodes are read, ProcessSubElement makes the parts and files them by line; SetDefaults then
 * fills in missing insets and runs the first Layout if a size was given. Layout raises the size to
 * the minimums, places the four lines and then the two inset boxes, and SetContentsSize reaches it
 * from an inner size. The animation stands apart: reading an attribute loads its frames,
 * SetDefaults settles its speed, and Render picks the frame by the application's clock.
 */
#include "ui/elements/UIMultiImage.h"

#include "platform/os/text.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/xml.h"
#include "ui/BitmapManager.h"
#include "ui/TimeManager.h"
#include "ui/core/UIManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

bool MultiImageIs(const char16_t* a, const char16_t* b) {
    return os::wcsicmp(a, b) == 0;
}

// Null and text that does not start with a number both give 0. The result may still be NaN or
// infinite, so callers that divide by it must check.
float ToFloat(const char16_t* value) {
    return float(std::atof(BLWString(value ? value : u"").ToNarrow().GetText()));
}

// Same order as the Line enum: LineOf returns an index into this table, and that index picks the
// entry of mLines.
constexpr const char16_t* kLineNames[UIMultiImage::kLineCount] = {u"topRow", u"bottomRow", u"leftColumn",
                                                                  u"rightColumn"};

int LineOf(const char16_t* name) {
    for (int i = 0; i < UIMultiImage::kLineCount; ++i)
        if (MultiImageIs(name, kLineNames[i])) return i;
    return -1;
}

// Axis 0 runs along a row, axis 1 down a column.
float SizeAlong(const UIElement* e, int axis) {
    return axis == 0 ? e->GetTransform().width : e->GetTransform().height;
}

void Destroy(UIBase* element) {
    if (UIManager* manager = UIManager::GetInstance())
        manager->DestroyElement(element);
    else
        delete element;
}

} // namespace

// A false return leaves the insets untouched, so the callers can offer the name to their base
// class.
bool UIInsets::Read(const char16_t* name, const char16_t* value) {
    float* field = MultiImageIs(name, u"topOffset")      ? &top
                   : MultiImageIs(name, u"leftOffset")   ? &left
                   : MultiImageIs(name, u"bottomOffset") ? &bottom
                   : MultiImageIs(name, u"rightOffset")  ? &right
                                                         : nullptr;
    if (!field) return false;
    *field = ToFloat(value);
    return true;
}

bool UIMultiImageBitmap::SetAttribute(UIParseContext& context, const char16_t* name, const char16_t* value) {
    // The kind must be set before the attributes are read, or a flesh part's weight would fall
    // through to the base class.
    if (context.IsEmpty() && mKind == kFlesh && MultiImageIs(name, u"amount")) {
        // NaN or infinity would turn every share of the line into NaN.
        const float amount = ToFloat(value);
        mAmount = std::isfinite(amount) ? std::max(0.0f, amount) : 0.0f;
        return true;
    }
    return UIStaticBitmap::SetAttribute(context, name, value);
}

bool UIMultiImageCenterBitmap::SetAttribute(UIParseContext& context, const char16_t* name,
                                            const char16_t* value) {
    // A value read here replaces the kUnset mark, which keeps SetDefaults from deriving that side
    // from the corner parts.
    if (context.IsEmpty() && insets.Read(name, value)) return true;
    return UIStaticBitmap::SetAttribute(context, name, value);
}

bool UIMultiImageContents::SetAttribute(UIParseContext& context, const char16_t* name,
                                        const char16_t* value) {
    if (context.IsEmpty() && insets.Read(name, value)) return true;
    return UIBox::SetAttribute(context, name, value);
}

// --- UIMultiImage ---

bool UIMultiImage::SetAttribute(UIParseContext& context, const char16_t* name, const char16_t* value) {
    // The frame's size, on the element's node or a row's: the element's own size comes
    // from its defaults.
    if (MultiImageIs(name, u"width")) return mFrameWidth = ToFloat(value), true;
    if (MultiImageIs(name, u"height")) return mFrameHeight = ToFloat(value), true;
    return UIContainer::SetAttribute(context, name, value);
}

bool UIMultiImage::AcceptSubElement(UIParseContext& context) {
    // Depth one with a line's name on top means the node sits directly inside a row or column,
    // where flesh and bone parts are listed.
    if (context.GetCount() == 1 && LineOf(context.Top().GetText()) >= 0) return true;
    return UIContainer::AcceptSubElement(context);
}

// Works at two depths: background and contents directly under the frame, flesh and bone inside one
// of the four lines.
bool UIMultiImage::ProcessSubElement(UIParseContext& context, const BLXmlElement* node) {
    const char16_t* name = node->Value();
    UIManager* manager = UIManager::GetInstance();
    if (context.IsEmpty()) {
        const bool background = MultiImageIs(name, u"background"), contents = MultiImageIs(name, u"contents");
        if (background || contents) {
            UIBase* made =
                manager ? manager->CreateElement(background ? mBackgroundClass : mContentsClass) : nullptr;
            // A derived frame may supply other class names, so the type is checked before the
            // element is used. The static casts further down rely on this check.
            UIElement* element = made ? made->AsElement() : nullptr;
            if (element && (background ? !dynamic_cast<UIMultiImageCenterBitmap*>(element)
                                       : !dynamic_cast<UIMultiImageContents*>(element)))
                element = nullptr;
            if (!element) {
                Destroy(made);
                return false;
            }
            // From here the child list owns the element, so a failed Build returns without
            // destroying it. The member pointer is set only after Build succeeds.
            AppendChild(element);
            if (!element->Build(node)) return false; // the child list frees it with the frame
            if (background)
                mBackground = static_cast<UIMultiImageCenterBitmap*>(element);
            else
                mContents = static_cast<UIMultiImageContents*>(element);
            return true;
        }
        if (LineOf(name) >= 0) return UIBase::ProcessSubElement(context, node);
        return UIContainer::ProcessSubElement(context, node);
    }
    const int line = context.GetCount() == 1 ? LineOf(context.Top().GetText()) : -1;
    const bool flesh = MultiImageIs(name, u"flesh"), bone = MultiImageIs(name, u"bone");
    if (line < 0 || (!flesh && !bone)) return UIBase::ProcessSubElement(context, node);
    UIBase* made = manager ? manager->CreateElement(mPartClass) : nullptr;
    auto* part = made ? dynamic_cast<UIMultiImageBitmap*>(made) : nullptr;
    if (!part) {
        Destroy(made);
        return false;
    }
    // Kind comes before Build because SetAttribute looks at it when it meets "amount".
    part->SetKind(flesh ? UIMultiImageBitmap::kFlesh : UIMultiImageBitmap::kBone);
    part->SetSnapToPixels(true);
    part->SetFullSize(flesh);
    AppendChild(part);
    if (!part->Build(node)) return false;
    // Parts are kept in the order of their nodes, which becomes left to right in a row and top to
    // bottom in a column. The first and last entries therefore serve as the corners.
    mLines[line].push_back(part);
    return true;
}

// Height of a row's left corner part, or 0 for an empty row, so a column then starts at the
// frame's edge.
float UIMultiImage::FirstHeight(Line line) const {
    return mLines[line].empty() ? 0.0f : mLines[line].front()->GetTransform().height;
}

// The same for the right corner.
float UIMultiImage::LastHeight(Line line) const {
    return mLines[line].empty() ? 0.0f : mLines[line].back()->GetTransform().height;
}

bool UIMultiImage::SetDefaults() {
    if (!UIContainer::SetDefaults()) return false;
    // Sides the screen file left unset come from two corners. A top left bone of 16 by 24 and a
    // bottom right bone of 12 by 20 give top 24, left 16, bottom 20, right 12.
    if (mBackground) {
        UIInsets& in = mBackground->insets;
        const UIMultiImageBitmap* topFirst = mLines[kTopRow].empty() ? nullptr : mLines[kTopRow].front();
        const UIMultiImageBitmap* bottomLast =
            mLines[kBottomRow].empty() ? nullptr : mLines[kBottomRow].back();
        // A weighted flesh part's width is decided later by the layout, so only a bone counts
        // here. Heights in a row are not changed by the layout, so top and bottom take them from
        // either kind.
        auto boneWidth = [](const UIMultiImageBitmap* p) {
            return p && p->GetKind() == UIMultiImageBitmap::kBone ? p->GetTransform().width : 0.0f;
        };
        if (UIMultiImageCenterBitmap::IsUnset(in.top))
            in.top = topFirst ? topFirst->GetTransform().height : 0.0f;
        if (UIMultiImageCenterBitmap::IsUnset(in.left)) in.left = boneWidth(topFirst);
        if (UIMultiImageCenterBitmap::IsUnset(in.bottom))
            in.bottom = bottomLast ? bottomLast->GetTransform().height : 0.0f;
        if (UIMultiImageCenterBitmap::IsUnset(in.right)) in.right = boneWidth(bottomLast);
    }
    // Both sizes start at -1, so a frame given only one of them waits for an explicit Layout call.
    if (mFrameWidth > 0.0f && mFrameHeight > 0.0f) Layout(mFrameWidth, mFrameHeight);
    return true;
}

// The wider row's bones added up, or the widest column bone if that is more. Rows of 32 and 28
// with a column bone of 40 give 40.
float UIMultiImage::GetMinimumWidth() const {
    float result = 0.0f;
    for (Line line : {kTopRow, kBottomRow}) {
        float sum = 0.0f;
        for (const UIMultiImageBitmap* p : mLines[line])
            if (p->GetKind() == UIMultiImageBitmap::kBone) sum += p->GetTransform().width;
        result = std::max(result, sum);
    }
    for (Line line : {kLeftColumn, kRightColumn})
        for (const UIMultiImageBitmap* p : mLines[line])
            if (p->GetKind() == UIMultiImageBitmap::kBone) result = std::max(result, p->GetTransform().width);
    return result;
}

float UIMultiImage::GetMinimumHeight() const {
    float result = 0.0f;
    for (Line line : {kTopRow, kBottomRow})
        for (const UIMultiImageBitmap* p : mLines[line])
            if (p->GetKind() == UIMultiImageBitmap::kBone)
                result = std::max(result, p->GetTransform().height);
    // Columns stand between the rows, so each sum begins with the corner heights at its own side:
    // corners of 24 and 20 and one bone of 10 need 54.
    for (Line line : {kLeftColumn, kRightColumn}) {
        float sum = line == kLeftColumn ? FirstHeight(kTopRow) + FirstHeight(kBottomRow)
                                        : LastHeight(kTopRow) + LastHeight(kBottomRow);
        for (const UIMultiImageBitmap* p : mLines[line])
            if (p->GetKind() == UIMultiImageBitmap::kBone) sum += p->GetTransform().height;
        result = std::max(result, sum);
    }
    return result;
}

// The first pass adds up weights and bone sizes, the second sizes and places the parts. With
// length 200 and two bones of 16, 168 is left; weights 100 and 50 get 112 and 56.
void UIMultiImage::LayoutLine(Line line, float start, float length) {
    const int axis = line == kTopRow || line == kBottomRow ? 0 : 1;
    float total = 0.0f, bones = 0.0f;
    for (const UIMultiImageBitmap* p : mLines[line]) {
        if (p->GetKind() == UIMultiImageBitmap::kFlesh && p->GetAmount() > 0.0f) total += p->GetAmount();
        if (p->GetKind() == UIMultiImageBitmap::kBone) bones += SizeAlong(p, axis);
    }
    // Bones longer than the line leave 0, so flesh never gets a negative size.
    const float free = std::max(0.0f, length - bones);
    float pos = start;
    for (UIMultiImageBitmap* p : mLines[line]) {
        if (p->GetKind() == UIMultiImageBitmap::kFlesh && p->GetAmount() > 0.0f) {
            // The total cannot be 0 here, since this part's own positive weight was added in the
            // first pass.
            const float size = p->GetAmount() * free / total;
            if (axis == 0)
                p->SetWidth(size);
            else
                p->SetHeight(size);
        }
        float across = 0.0f;
        // Worked out for each part, so parts of different thickness still line up on the frame's
        // outer edge.
        if (line == kBottomRow) across = mFrameHeight - p->GetTransform().height;
        if (line == kRightColumn) across = mFrameWidth - p->GetTransform().width;
        if (axis == 0)
            p->SetScreenPosition(pos, across);
        else
            p->SetScreenPosition(across, pos);
        // Read after the resize, so the next part starts where this one now ends.
        pos += SizeAlong(p, axis);
    }
}

void UIMultiImage::Layout(float w, float h) {
    w = std::max(w, GetMinimumWidth());
    h = std::max(h, GetMinimumHeight());
    // Stored before the lines are laid out, because LayoutLine reads both to place the bottom row
    // and right column.
    mFrameWidth = w;
    mFrameHeight = h;
    LayoutLine(kTopRow, 0.0f, w);
    LayoutLine(kBottomRow, 0.0f, w);
    // A column fills the gap between its corners: with h at 100 and corners of 24 and 20, it
    // starts at 24 and is 56 long.
    const float leftStart = FirstHeight(kTopRow), rightStart = LastHeight(kTopRow);
    LayoutLine(kLeftColumn, leftStart, h - leftStart - FirstHeight(kBottomRow));
    LayoutLine(kRightColumn, rightStart, h - rightStart - LastHeight(kBottomRow));
    auto inset = [w, h](UIElement* e, const UIInsets& in) {
        e->SetScreenPosition(in.left, in.top);
        e->SetSize(w - in.left - in.right, h - in.top - in.bottom);
    };
    if (mBackground) inset(mBackground, mBackground->insets);
    if (mContents) inset(mContents, mContents->insets);
}

// Adds the insets that Layout will take off again. If the bones need more room than that, the
// contents come out larger than asked.
void UIMultiImage::SetContentsSize(float innerWidth, float innerHeight) {
    const UIInsets in = mContents ? mContents->insets : UIInsets{0, 0, 0, 0};
    Layout(in.left + innerWidth + in.right, in.top + innerHeight + in.bottom);
}

// --- UIBitmapAnim ---

namespace {

// The file name for one number through a format from a screen file. Only one integer
// conversion ("%d", "%i", "%u" with an optional 0 flag and width up to 9) and "%%" are
// understood; any other conversion makes the format unusable, so text from a mod can
// never read arguments that are not there.
bool FormatFrameName(const std::u16string& format, int number, std::u16string& out) {
    // On a false return the output may hold part of a name, so it is to be used only on true.
    out.clear();
    bool used = false;
    for (size_t i = 0; i < format.size(); ++i) {
        const char16_t c = format[i];
        if (c != u'%') {
            out += c;
            continue;
        }
        if (++i >= format.size()) return false;
        if (format[i] == u'%') {
            out += u'%';
            continue;
        }
        bool zero = false;
        if (format[i] == u'0') zero = true, ++i;
        int width = 0;
        // The width is a single digit: "%03d" turns 7 into "007", while "%12d" fails because the 2
        // is no conversion letter. Longer numbers are not cut.
        if (i < format.size() && format[i] >= u'1' && format[i] <= u'9') width = format[i++] - u'0';
        // Refuses a format that ends in mid-conversion, and a second number.
        if (i >= format.size() || used) return false;
        if (format[i] != u'd' && format[i] != u'i' && format[i] != u'u') return false;
        used = true;
        std::string digits = std::to_string(number);
        while (int(digits.size()) < width) digits.insert(digits.begin(), zero ? '0' : ' ');
        for (char d : digits) out += char16_t(d);
    }
    // A format without a number is refused too: it would name the same file for every index, and
    // LoadFrames would never reach a gap.
    return used;
}

} // namespace

UIBitmapAnim::~UIBitmapAnim() {
    // The shown frame is detached first, so the base class does not keep a pointer to a bitmap
    // that is released just below.
    SetBitmapObject(nullptr, false);
    if (BitmapManager* bitmaps = BitmapManager::GetInstance())
        for (Bitmap* frame : mFrames) bitmaps->ReleaseBitmap(frame);
}

void UIBitmapAnim::LoadFrames(const BLWString& format) {
    BitmapManager* bitmaps = BitmapManager::GetInstance();
    if (!bitmaps) return;
    const std::u16string text = format.GetText();
    std::u16string name;
    for (int i = 0;; ++i) {
        // A refused format fails at the first number, which leaves the list empty and makes
        // SetDefaults fail.
        if (!FormatFrameName(text, i, name)) return;
        const BLWString file(name.c_str());
        if (!BLFileSystem::Exists(file, true)) {
            if (i == 0) continue; // numbering may start at 1
            return;
        }
        // A file that exists but yields no bitmap is passed over without ending the sequence.
        if (Bitmap* frame = bitmaps->GetBitmap(file, 1, 2)) mFrames.push_back(frame);
    }
}

bool UIBitmapAnim::SetAttribute(UIParseContext& context, const char16_t* name, const char16_t* value) {
    if (context.IsEmpty()) {
        const char16_t* v = value ? value : u"";
        if (MultiImageIs(name, u"nameformat")) return LoadFrames(BLWString(v)), true;
        if (MultiImageIs(name, u"fps")) return mFps = ToFloat(v), true;
        if (MultiImageIs(name, u"duration")) return mDuration = ToFloat(v), true;
        if (MultiImageIs(name, u"autoreset")) return mAutoReset = ParseBool(v), true;
        if (MultiImageIs(name, u"loop")) return mLoop = ParseBool(v), true;
        if (MultiImageIs(name, u"maxloops")) {
            // Only a positive count limits the loops; 0, a negative number or unreadable text
            // leaves Render looping without end.
            mMaxLoops = mLoopsLeft = std::atoi(BLWString(v).ToNarrow().GetText());
            return true;
        }
    }
    return UIStaticBitmap::SetAttribute(context, name, value);
}

bool UIBitmapAnim::SetDefaults() {
    if (!UIStaticBitmap::SetDefaults() || mFrames.empty()) return false;
    const float count = float(mFrames.size());
    // The rate wins when both are given, and the duration is recomputed: 12 frames at 24 fps last
    // 0.5 s. With only a duration of 2 s, the rate becomes 6.
    if (mFps > 0.0f)
        mDuration = count / mFps;
    else if (mDuration > 0.0f)
        mFps = count / mDuration;
    else
        return false;
    return true;
}

void UIBitmapAnim::StopBlinking() {
    mLoopsLeft = mMaxLoops;
    mCurrentFrame = 0;
    // The clock restarts too, or time spent hidden would count as playing time.
    mLastFrameTime = GetAppTime();
    if (!mFrames.empty()) SetBitmapObject(mFrames.front(), true);
}

int UIBitmapAnim::Render(const UITransform& parent, int drawOrder) {
    if (mFrames.empty()) return UIStaticBitmap::Render(parent, drawOrder);
    const int count = int(mFrames.size());
    if (!mPlaying) {
        // First draw after being hidden: the sequence starts over, unless it has finished and
        // should keep its last frame.
        if (!mFinished) StopBlinking();
        mPlaying = true;
    } else {
        const double now = GetAppTime();
        // Whole frames since the last change: at 10 fps, 0.25 s gives 2. While this is 0 the
        // stored time stays put, so short gaps between draws add up.
        const double steps = std::floor((now - mLastFrameTime) * double(mFps));
        if (steps > 0.0) {
            // A long pause must not overflow the frame counter.
            mCurrentFrame += int(std::min(steps, double(count) * 2.0 + 1.0));
            if (mFinished) {
                mCurrentFrame = count - 1;
            } else if (mCurrentFrame >= count) {
                if (mLoop) {
                    // One loop is counted per wrap, however long the pause. A limit of 3 finishes
                    // at the third wrap and then holds the last frame.
                    if (mLoopsLeft > 0 && --mLoopsLeft == 0) mFinished = true;
                } else {
                    mFinished = true;
                }
                if (mFinished) mCurrentFrame = count - 1;
            }
            // Wraps a running loop: frame 7 of 8 plus 3 steps is 10, which shows frame 2.
            mCurrentFrame %= count;
            SetBitmapObject(mFrames[size_t(mCurrentFrame)], true);
            mLastFrameTime = now;
        }
    }
    return UIStaticBitmap::Render(parent, drawOrder);
}

void UIBitmapAnim::HideRenderObjects() {
    UIStaticBitmap::HideRenderObjects();
    // Makes the next Render take its first-draw branch.
    mPlaying = false;
}
