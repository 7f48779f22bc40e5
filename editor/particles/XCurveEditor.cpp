/*
 * Edits one value curve or the three colour curves as evenly spaced points, on copies it owns.
 * EditCurve or EditColors fills the copies and sets the mode, then Show opens the window and keeps
 * the listener to be told; after that OnEvent leads clicks, keys and drawing to the copies. The
 * caller's curves are written in WriteBack alone, on OK, so they must stay alive until then.
 * mColourMode decides which copies count, and the three colour lists must keep one length, as
 * adding and removing points treats them together.
 */
#include "editor/particles/XCurveEditor.h"

#include "Game/particles/ParticleEffectTemplate.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XPaint.h"
#include "editor/xgui/XRadioGroup.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr uint32_t kFrameColour = 0xFF000000u;
constexpr uint32_t kGridColour = 0x99BBBBBBu;
constexpr uint32_t kLineColour = 0xFFEEEEEEu;
// Per channel: the line while it is edited, and while another one is.
constexpr uint32_t kChannelBright[3] = {0xFFFF6666u, 0xFF66FF66u, 0xFF7777FFu};
constexpr uint32_t kChannelDim[3] = {0xAABB5555u, 0xAA55BB55u, 0xBB5555CCu};

// Red, green and blue are masked to 8 bits so that a value beyond 255 cannot spill into the
// neighbouring channel. Argb(255, 255, 0, 0) gives 0xFFFF0000.
uint32_t Argb(int a, int r, int g, int b) {
    return uint32_t(a) << 24 | uint32_t(r & 255) << 16 | uint32_t(g & 255) << 8 | uint32_t(b & 255);
}

// Clamped before scaling and then cut, not rounded: 0.5 gives 127, 1.7 gives 255.
int Channel(float v) {
    return int(std::clamp(v, 0.0f, 1.0f) * 255.0f);
}

BLString Printed(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return BLString(text);
}

} // namespace

XCurveEditor::XCurveEditor(const BLString& dialogFolder) {
    mHolder = new XDialogHolder();
    // 11: title, movable and the close button that reports event 20.
    mHolder->Load(dialogFolder + kDialogFile, "Edit Curve", this, 11, -1, -1);
    XDialog* dialog = mHolder->GetDialog();
    mOk = Control("OK");
    mCancel = Control("Cancel");
    if (dialog) {
        dialog->SetVisible(false);
        // The two pictures are made here and not looked up in the dialog, so they get their
        // listener by hand.
        mView = new XPicture(XRect{5, 5, 305, 105}, BLString(kBitmap));
        mStrip = new XPicture(XRect{5, 117, 305, 20}, BLString(kBitmap));
        mView->SetListener(this);
        mStrip->SetListener(this);
        dialog->AddChild(mView);
        dialog->AddChild(mStrip);
    }
    mMinus = Control("numM");
    mPlus = Control("numP");
    mCount = Control("numV");
    if (auto* label = dynamic_cast<XLabel*>(mCount)) label->SetAlignment(2);
    mScale = dynamic_cast<XEditBox*>(Control("Scale"));
    mSelection = dynamic_cast<XRadioGroup*>(Control("ColorSelection"));
    if (mSelection) {
        mChannel[0] = mSelection->AddButton("R");
        mChannel[1] = mSelection->AddButton("G");
        mChannel[2] = mSelection->AddButton("B");
    }
}

XCurveEditor::~XCurveEditor() {
    mPoints.clear();
    for (auto& list : mColours) list.clear();
    mHolder->Free();
    delete mHolder;
}

XElement* XCurveEditor::Control(const char* name) const {
    return mHolder ? mHolder->FindControl(BLString(name)) : nullptr;
}

void XCurveEditor::ShowCount(int count) {
    if (mCount) mCount->SetText(Printed("%.0f", double(count)));
}

void XCurveEditor::EditCurve(ParticleCurve* curve, bool countFixed, bool scaleFixed) {
    mColourMode = false;
    mTarget = curve;
    mPoints.clear();
    // The bounded count keeps the loop inside mValues whatever the curve says; a null curve gives
    // an empty list.
    const int n = curve ? std::clamp(curve->mCount, 0, ParticleCurve::kMaxValues) : 0;
    for (int i = 0; i < n; ++i) mPoints.push_back(curve->mValues[i]);
    ShowCount(n);
    // Filled even when the box is then made inactive, because WriteBack takes the scale from its
    // text.
    if (mScale) mScale->SetText(Printed("%.1f", curve ? double(curve->mScale) : 0.0));
    if (mMinus) mMinus->SetActive(!countFixed);
    if (mPlus) mPlus->SetActive(!countFixed);
    if (mScale) mScale->SetActive(!scaleFixed);
    if (mSelection) mSelection->SetVisible(false);
    if (mStrip) mStrip->SetVisible(false);
}

// The red curve's count serves for all three channels. A missing green or blue curve shows as
// zeros, but WriteBack then stores nothing at all.
void XCurveEditor::EditColors(ParticleCurve* red, ParticleCurve* green, ParticleCurve* blue,
                              bool countFixed) {
    mTargets[0] = red, mTargets[1] = green, mTargets[2] = blue;
    mColourMode = true;
    for (auto& list : mColours) list.clear();
    const int n = red ? std::clamp(red->mCount, 0, ParticleCurve::kMaxValues) : 0;
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < 3; ++c) mColours[c].push_back(mTargets[c] ? mTargets[c]->mValues[i] : 0.0f);
    ShowCount(n);
    if (mScale) {
        // Display only: in colour mode WriteBack leaves the curves' scales alone.
        mScale->SetText("255");
        mScale->SetActive(false);
    }
    if (mMinus) mMinus->SetActive(!countFixed);
    if (mPlus) mPlus->SetActive(!countFixed);
    if (mSelection) {
        mSelection->SetVisible(true);
        mSelection->Select(mChannel[0]);
    }
    if (mStrip) mStrip->SetVisible(true);
}

void XCurveEditor::Show(XListener* listener, XElement* reportElement) {
    if (XDialog* dialog = mHolder->GetDialog()) {
        dialog->SetVisible(true);
        if (g_pXDesktop) {
            g_pXDesktop->Activate(dialog);
            g_pXDesktop->AddModal(dialog);
        }
    }
    mShown = true;
    mListener = listener;
    mReport = reportElement;
}

void XCurveEditor::Hide() {
    // Hiding takes the window off the desktop's modal list.
    if (XDialog* dialog = mHolder->GetDialog()) dialog->SetVisible(false);
    mShown = false;
}

// With no button selected the red channel is the edited one.
int XCurveEditor::SelectedChannel() const {
    const XRadioButton* selected = mSelection ? mSelection->GetSelected() : nullptr;
    for (int c = 0; c < 3; ++c)
        if (selected && selected == mChannel[c]) return c;
    return 0;
}

std::vector<float>& XCurveEditor::EditedPoints() {
    return mColourMode ? mColours[SelectedChannel()] : mPoints;
}

bool XCurveEditor::EditPoint(const XEvent& event) {
    const XRect r = mView->GetRect();
    const float x = event.mA.f - r.x, y = event.mB.f - r.y;
    std::vector<float>& points = EditedPoints();
    const int n = int(points.size());
    if (n == 0 || r.height <= 0.0f) return true;
    // A single point takes every click.
    int nearest = 0;
    // The spacing depends on the number of points: with 4 points in a view 305 wide the step is
    // 101.7, so a click at x = 160 is 58.3 from point 1 and 43.3 from point 2 and moves point 2.
    // With one point the step would divide by zero.
    if (n > 1) {
        const float step = r.width / float(n - 1);
        float best = std::fabs(x);
        for (int i = 1; i < n; ++i) {
            const float d = std::fabs(float(i) * step - x);
            if (d < best) best = d, nearest = i;
        }
    }
    // Screen y grows downwards, so the height is turned round: in a view 105 high, y = 21 gives
    // 0.8. The clamp holds drags that leave the view at 0 or 1.
    points[size_t(nearest)] = std::clamp((r.height - y) / r.height, 0.0f, 1.0f);
    return true;
}

// Takes out the last point but one, so both ends of the curve keep their values: 0, 0.2, 0.7, 1
// becomes 0, 0.2, 1.
bool XCurveEditor::RemovePoint() {
    if (!mColourMode) {
        if (mPoints.size() <= size_t(kMinPoints)) return false;
        mPoints.erase(mPoints.end() - 2);
        ShowCount(int(mPoints.size()));
        return true;
    }
    // All lists are tested before the first is changed, so that a refusal leaves their lengths
    // equal.
    for (const auto& list : mColours)
        if (list.size() <= size_t(kMinPoints)) return false;
    for (auto& list : mColours) list.erase(list.end() - 2);
    ShowCount(int(mColours[0].size()));
    return true;
}

// Repeats the last value, so the old points move closer together: 0, 1 at the two ends becomes 0,
// 1, 1 with the first 1 now in the middle. An empty list is refused, having no last value.
bool XCurveEditor::AddPoint() {
    if (!mColourMode) {
        if (mPoints.empty() || mPoints.size() >= size_t(kMaxPoints)) return false;
        mPoints.push_back(mPoints.back());
        ShowCount(int(mPoints.size()));
        return true;
    }
    for (const auto& list : mColours)
        if (list.empty() || list.size() >= size_t(kMaxPoints)) return false;
    for (auto& list : mColours) list.push_back(list.back());
    ShowCount(int(mColours[0].size()));
    return true;
}

void XCurveEditor::WriteBack() {
    if (!mColourMode) {
        if (!mTarget) return;
        mTarget->mCount = int(std::min(mPoints.size(), size_t(ParticleCurve::kMaxValues)));
        // What the box shows is what comes back: an inactive box showing 0.4 gives 0.4.
        mTarget->mScale = mScale ? float(std::atof(mScale->GetText().GetText())) : mTarget->mScale;
        // atof also reads "nan" and "inf", which are replaced before they reach the effect.
        if (!std::isfinite(mTarget->mScale)) mTarget->mScale = 0.0f;
        for (int i = 0; i < mTarget->mCount; ++i) mTarget->mValues[i] = mPoints[size_t(i)];
        return;
    }
    if (!mTargets[0] || !mTargets[1] || !mTargets[2]) return;
    for (int c = 0; c < 3; ++c) {
        ParticleCurve* t = mTargets[c];
        t->mCount = int(std::min(mColours[c].size(), size_t(ParticleCurve::kMaxValues)));
        for (int i = 0; i < t->mCount; ++i) t->mValues[i] = mColours[c][size_t(i)];
    }
}

bool XCurveEditor::OnEvent(const XEvent* event) {
    if (!event) return false;
    switch (event->mType) {
        case XN_DRAWN: DrawCurves(); return true;
        case XN_CLOSE: Hide(); return true;
        case XN_ACTIVATED:
        // A drag is handled like a click, so the curve follows the mouse across the view.
        case XN_LDRAG: {
            XElement* sender = event->mSender;
            if (!sender) return false;
            if (sender == mView) return EditPoint(*event);
            if (sender == mOk) {
                WriteBack();
                Hide();
                // After hiding, so that the caller takes the report as its own click.
                if (mListener && mReport) {
                    const XEvent report = XEvent::Ints(XN_ACTIVATED, mReport, 0, 0);
                    mListener->OnEvent(&report);
                }
                return true;
            }
            if (sender == mCancel) {
                Hide();
                return true;
            }
            if (sender == mMinus) return RemovePoint();
            if (sender == mPlus) return AddPoint();
            return false;
        }
        case XN_KEYDOWN: {
            if (!mColourMode || !mSelection) return false;
            const int key = event->mA.i;
            const int channel = key == kKeyRed ? 0 : key == kKeyGreen ? 1 : key == kKeyBlue ? 2 : -1;
            if (channel < 0) return false;
            mSelection->Select(mChannel[channel]);
            return true;
        }
        default: return false;
    }
}

void XCurveEditor::DrawCurves() {
    if (!g_pXSkin || !mView) return;
    XSkin& skin = *g_pXSkin;
    const XRect v = mView->GetRect();
    const float x = v.x, y = v.y, w = v.width, h = v.height;
    // Value 1 lies at the top and 0 at the bottom. Cutting to whole pixels puts 0.5, in a height
    // of 105, 52 pixels up from the lower edge.
    auto Y = [&](float value) { return y + h - std::trunc(value * h); };
    skin.FillRect(v, kFrameColour);
    skin.DrawLine(x, y, x, y + h - 1, kGridColour, kGridColour);
    if (!mColourMode) {
        const int n = int(mPoints.size());
        // Below two points there is no segment to draw, and with one point the step would divide
        // by zero.
        if (n < 2) return;
        const float step = w / float(n - 1);
        for (int i = 1; i < n; ++i) {
            const float X = x + float(i) * step;
            skin.DrawLine(X - step, Y(mPoints[size_t(i - 1)]), X, Y(mPoints[size_t(i)]), kLineColour,
                          kLineColour);
            skin.DrawLine(X, y, X, y + h - 1, kGridColour, kGridColour);
        }
        return;
    }
    const int selected = SelectedChannel();
    const XRect s = mStrip ? mStrip->GetRect() : XRect{};
    skin.FillRect(s, kFrameColour);
    const int n = int(mColours[0].size());
    // The loops index all three lists by red's length, so nothing is drawn when green or blue is
    // shorter.
    if (n < 2 || mColours[1].size() < size_t(n) || mColours[2].size() < size_t(n)) return;
    const float step = w / float(n - 1);
    auto colourAt = [&](int k) {
        return Argb(255, Channel(mColours[0][size_t(k)]), Channel(mColours[1][size_t(k)]),
                    Channel(mColours[2][size_t(k)]));
    };
    for (int i = 1; i < n; ++i) {
        const float X = x + float(i) * step;
        for (int c = 0; c < 3; ++c) {
            const uint32_t colour = c == selected ? kChannelBright[c] : kChannelDim[c];
            skin.DrawLine(X - step, Y(mColours[c][size_t(i - 1)]), X, Y(mColours[c][size_t(i)]), colour,
                          colour);
        }
        skin.DrawLine(X, y, X, y + h - 1, kGridColour, kGridColour);
        // Each piece of the strip runs from the colour at its left point to that at its right one,
        // on the same step as the lines above, so strip and curves line up.
        skin.FillGradient(XRect{s.x + float(i) * step - step, s.y + 2, step, s.height - 4}, colourAt(i - 1),
                          colourAt(i), 0);
    }
}
