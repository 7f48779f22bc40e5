/*
 * Keeps the dialog in step with one waiting point and turns mouse drags in the 3-D view into
 * moves, height changes, turns and radius changes of it. OnEvent is the way in: the desktop as
 * sender means the view, another sender is a control of the dialog. A press in the view opens an
 * undo group, the drag events that follow change the point, and event 1 or 2 ends the group. Left
 * drags and radius drags share mAnchor but store different things in it: a world position for the
 * first, a screen position for the second. UpdateControls refills the dialog from the point after
 * such changes.
 */
#include "editor/tools/waitingpointeditor.h"

#include "Game/scene/undo.h"
#include "Game/shapes/waitingpoint.h"
#include "editor/framework/editor.h"
#include "editor/framework/viewutil.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XDropList.h"
#include "re_dodeziz/enginehelpers.h"
#include "re_dodeziz/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Set by the constructor and cleared by the destructor, so GetInstance gives null while no editor
// exists and callers have to test for that.
EWaitingPointEditor* gWaitingPointEditor = nullptr;

// Key codes as IsKeyDown takes them; the two return codes are compared with mA of a key-up event
// instead. Where two codes stand together, either key will do.
constexpr int kKeyShift[2] = {64, 65};
constexpr int kKeyLeftCtrl = 66;
constexpr int kKeyAlt[2] = {68, 69};
constexpr int kKeyReturn = 75, kKeyPadEnter = 157;

bool WaitingKey(const int (&codes)[2]) {
    XInputSource& input = GetXInput();
    return input.IsKeyDown(codes[0]) || input.IsKeyDown(codes[1]);
}

// The mouse ray through a toolkit screen point; false off the view (no finite pixel).
bool WaitingRay(float x, float y, VisVector_cl& start, VisVector_cl& end) {
    // x and y are this function's own copies and are converted in place, so the caller's screen
    // point stays as it was.
    ViewToRenderPixels(x, y);
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    ScreenToWorldRay(x, y, start, end);
    return true;
}

// False when the pixel is not finite, which also keeps such a pixel away from the pick, or when
// the pick reports no ground. Callers use the ground point after true alone.
bool WaitingGround(float x, float y, VisVector_cl& ground) {
    ViewToRenderPixels(x, y);
    return std::isfinite(x) && std::isfinite(y) && PickViewGroundPoint(x, y, ground);
}

BLString WaitingFormat(const char* format, double value) {
    BLString text;
    text.Format(format, value);
    return text;
}

} // namespace

// The index is the kind stored in mKind: 1 is "Gazer location", 5 is "Gangster stop". The drop
// list is filled in this order and its selection is written straight to mKind, so reordering the
// texts would give existing points another type.
const char* const EWaitingPointEditor::kTypeTexts[kTypeCount] = {
    "Civil wait",    "Gazer location",     "Taxi station",      "Bus stop", "Gazer target",
    "Gangster stop", "TFMB Landing stage", "FMB Landing stage", "Seating"};

EWaitingPointEditor* EWaitingPointEditor::GetInstance() {
    return gWaitingPointEditor;
}

// These are the two gazer kinds (1 and 4) and the two landing stages (6 and 7).
bool EWaitingPointEditor::HasCatchment(int type) {
    return type == 1 || type == 4 || type == 6 || type == 7;
}

// Civil wait, gangster stop and seating. Kinds 2 and 3, the taxi station and the bus stop, are in
// neither this group nor the catchment group.
bool EWaitingPointEditor::HasTiming(int type) {
    return type == 0 || type == 5 || type == 8;
}

// A control that the dialog file lacks, or that has another class than the cast asks for, leaves
// its member null. That is why UpdateControls tests the controls before it uses them.
EWaitingPointEditor::EWaitingPointEditor() : EEditorSeam("EWaitingPointEditor") {
    gWaitingPointEditor = this;
    mHolder = new XDialogHolder();
    mHolder->Load(EEditor::GetDialogFolder() + kDialogFile, "Waiting Point", this,
                  XDialog::kTitle | XDialog::kMovable | XDialog::kCloseButton | XDialog::kHelpButton, -1, -1);
    if (XDialog* dialog = mHolder->GetDialog()) dialog->SetVisible(false);
    mMoveToFloor = mHolder->FindControl("MoveToFloor");
    mMoveCenterToFloor = mHolder->FindControl("MoveCenterToFloor");
    mCenterLabel = mHolder->FindControl("CenterLabel");
    mRadiusLabel = mHolder->FindControl("RadiusLabel");
    mCatchmentLabel = mHolder->FindControl("CatchmentRadiusLabel");
    mActive = dynamic_cast<XCheckBox*>(mHolder->FindControl("Active"));
    mTypes = dynamic_cast<XDropList*>(mHolder->FindControl("Types"));
    if (mTypes)
        for (const char* text : kTypeTexts) mTypes->AddItem(text, 0);
    mProbabilityLabel = mHolder->FindControl("ProbabilityLabel");
    mProbability = mHolder->FindControl("Probability");
    mProbM = mHolder->FindControl("ProbM");
    mProbP = mHolder->FindControl("ProbP");
    mDurationLabel = mHolder->FindControl("DurationLabel");
    mDuration = dynamic_cast<XEditBox*>(mHolder->FindControl("Duration"));
    mVarianceLabel = mHolder->FindControl("DuraVarianceLabel");
    mVariance = dynamic_cast<XEditBox*>(mHolder->FindControl("DuraVariance"));
    if (mDuration) mDuration->SetAcceptAll(true);
    if (mVariance) mVariance->SetAcceptAll(true);
}

EWaitingPointEditor::~EWaitingPointEditor() {
    // Cleared only if it still names this object, so destroying an older editor does not hide a
    // newer one.
    if (gWaitingPointEditor == this) gWaitingPointEditor = nullptr;
    mHolder->Free();
    delete mHolder;
}

// Changes visibility alone; the edited point stays set. Whoever wants the editor to let go of a
// point calls SetPoint(nullptr) as well.
void EWaitingPointEditor::Show(bool shown) {
    if (XDialog* dialog = mHolder->GetDialog()) dialog->SetVisible(shown);
}

bool EWaitingPointEditor::IsShown() const {
    const XDialog* dialog = mHolder->GetDialog();
    return dialog && dialog->IsVisible();
}

// The point is borrowed and never deleted here. Anyone about to delete it must pass null first,
// because drags and ticks go through this pointer.
void EWaitingPointEditor::SetPoint(EWaitingPoint* point) {
    mPoint = point;
    UpdateControls();
}

void EWaitingPointEditor::UpdateControls() {
    // Without a point the three labels fall back to their bare captions and the type is
    // deselected. The check box, the edit boxes and the probability keep their last contents.
    if (!mPoint) {
        if (mCenterLabel) mCenterLabel->SetText("Center: ");
        if (mRadiusLabel) mRadiusLabel->SetText("Radius: ");
        if (mCatchmentLabel) mCatchmentLabel->SetText("Catchment Radius: ");
        if (mTypes) mTypes->Select(-1);
        return;
    }
    const EWaitingPoint& p = *mPoint;
    if (mCenterLabel) {
        BLString text;
        text.Format("Center: %.1f, %.1f, %.1f", double(p.mCenter.x), double(p.mCenter.y),
                    double(p.mCenter.z));
        mCenterLabel->SetText(text);
    }
    if (mRadiusLabel) mRadiusLabel->SetText(WaitingFormat("Radius: %.1f", double(p.mRadius)));
    if (mCatchmentLabel)
        mCatchmentLabel->SetText(HasCatchment(p.mKind)
                                     ? WaitingFormat("Catchment Radius: %.1f", double(p.mCatchmentRadius))
                                     : BLString("Catchment Radius: "));
    if (mActive) mActive->SetChecked(p.mEnabled);
    if (mTypes) mTypes->Select(p.mKind);
    if (mDuration) mDuration->SetText(WaitingFormat("%.1f", double(p.mDuration)));
    if (mVariance) mVariance->SetText(WaitingFormat("%.1f", double(p.mDurationVariance)));
    if (mProbability) mProbability->SetText(WaitingFormat("%.2f", double(p.mProbability)));
    // The time and probability values are shown for all kinds, but their controls are active just
    // for the kinds that use them: on for kind 5, off for kind 3.
    const bool timing = HasTiming(p.mKind);
    for (XElement* control : {static_cast<XElement*>(mDuration), mDurationLabel, mProbability, mProbM, mProbP,
                              mProbabilityLabel, mVarianceLabel, static_cast<XElement*>(mVariance)})
        if (control) control->SetActive(timing);
}

// The anchor is the ground under the mouse, not the point's centre, so the point keeps its
// distance from the cursor instead of jumping to it. If no ground is hit, mAnchorValid turns false
// and OnEvent ignores the left drags.
void EWaitingPointEditor::BeginMove(float x, float y) {
    if (!mPoint) return;
    VisVector_cl ground(0, 0, 0, 1);
    mAnchorValid = WaitingGround(x, y, ground);
    if (mAnchorValid) mAnchor = ground;
}

// Takes the heading from the centre to the ground under the mouse afresh at each call, so it needs
// no anchor from an earlier event. Height is left out: the direction lies flat.
void EWaitingPointEditor::RotateToward(float x, float y) {
    if (!mPoint) return;
    VisVector_cl ground(0, 0, 0, 1);
    // Toward no ground there is no direction to take.
    if (!WaitingGround(x, y, ground)) return;
    VisVector_cl direction(ground.x - mPoint->mCenter.x, ground.y - mPoint->mCenter.y, 0, 1);
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    // The negated test refuses a NaN length as well as zero, which comes up when the mouse is
    // exactly over the centre; either would spoil the division.
    if (!(length > 0.0f)) return;
    // With the centre at (10, 10) and the ground at (13, 14) the difference is (3, 4), the length
    // 5 and the direction (0.6, 0.8).
    direction.x /= length, direction.y /= length;
    mPoint->SetDirection(direction);
}

void EWaitingPointEditor::DragMove(float x, float y) {
    if (!mPoint) return;
    VisVector_cl ground(0, 0, 0, 1);
    // When the mouse is over no ground the anchor stays, so the next hit makes up the whole
    // distance in one step.
    if (WaitingGround(x, y, ground)) {
        VisVector_cl offset = ground - mAnchor;
        offset.w = 0;
        // Moving the anchor along makes the next offset cover the new travel alone. From (10, 0,
        // 2) to (12, 1, 2) the point moves by (2, 1, 0), and the next event measures from (12, 1,
        // 2).
        mAnchor = ground;
        mPoint->Move(offset);
    }
    UpdateControls();
}

// Keeps the anchor's distance from the start of the mouse ray and looks how high the new ray is at
// that distance; the point rises or sinks by the difference. With the ray starting at z 100,
// falling 0.5 per unit and the anchor 100 away, the height is 50; an anchor at z 48 gives a rise
// of 2.
void EWaitingPointEditor::DragHeight(float x, float y) {
    if (!mPoint) return;
    VisVector_cl start, end;
    if (WaitingRay(x, y, start, end)) {
        VisVector_cl dir = end - start;
        dir.w = 0;
        const float length = dir.GetLength();
        VisVector_cl toAnchor = mAnchor - start;
        toAnchor.w = 0;
        const float distance = toAnchor.GetLength();
        if (length > 0.0f) {
            const float qz = start.z + dir.z / length * distance;
            const float dz = qz - mAnchor.z;
            // Tested before the anchor is overwritten, so an unusable ray changes neither the
            // anchor nor the point.
            if (std::isfinite(dz)) {
                // The anchor follows the ray in x and y too, while the point takes just the
                // height. dir is not normalised, hence the division by length.
                mAnchor = start + dir * (distance / length);
                mAnchor.w = 1;
                const VisVector_cl& c = mPoint->mCenter;
                mPoint->SetPosition(VisVector_cl(c.x, c.y, c.z + dz, 1));
            }
        }
    }
    UpdateControls();
}

// The radius changes by as much as the mouse ray's distance from the centre does since the last
// event. With radius 5 and a distance going from 3 to 4.5 the new radius is 6.5. It expects
// mAnchor to hold a screen point, as the right press stores it.
void EWaitingPointEditor::DragRadius(float x, float y, bool catchment) {
    if (!mPoint) return;
    VisVector_cl s0, e0, s1, e1;
    const bool rays = WaitingRay(mAnchor.x, mAnchor.y, s0, e0) && WaitingRay(x, y, s1, e1);
    // Replaced after the old anchor's ray has been taken, and also when a ray fails or the new
    // radius is refused.
    mAnchor = VisVector_cl(x, y, 0, 1);
    if (rays) {
        const float d0 = DistancePointToLine(mPoint->mCenter, s0, e0);
        const float d1 = DistancePointToLine(mPoint->mCenter, s1, e1);
        const float radius = catchment ? mPoint->mCatchmentRadius : mPoint->mRadius;
        const float grown = radius + (d1 - d0);
        // A radius of 1 or less is refused, not clamped: 1.5 with a step of -0.7 stays 1.5. The
        // anchor has moved on by then, so dragging outward grows the radius again at once.
        if (std::isfinite(grown) && grown > 1.0f) {
            if (catchment)
                mPoint->SetCatchmentRadius(grown);
            else
                mPoint->SetRadius(grown);
        }
    }
    UpdateControls();
}

// Needs a point; the callers test mPoint. The dialog is refilled from the point, so it shows the
// value the point has kept and not the one asked for.
void EWaitingPointEditor::SetProbabilityFromStep(float p) {
    mPoint->SetProbability(p);
    UpdateControls();
}

bool EWaitingPointEditor::OnEvent(const XEvent* event) {
    if (!event) return false;
    XElement* sender = event->mSender;
    const bool fromView = sender && sender == g_pXDesktop;
    switch (event->mType) {
        case 1:
        // Returns false, so ending the group does not use the event up and the list tool can still
        // look at it.
        case 2: EndUndoGroup(); return false;
        case XN_ACTIVATED:
            if (!sender) return false;
            if (fromView) {
                BeginMove(event->mA.f, event->mB.f);
                EUndoDialog::BeginGroup("Move waiting point");
                return true;
            }
            if (sender == mMoveToFloor) {
                // The comma puts both calls under the one test of mPoint.
                if (mPoint) mPoint->MoveToFloor(), UpdateControls();
                return true;
            }
            if (sender == mMoveCenterToFloor) {
                if (mPoint) mPoint->MoveCenterToFloor(), UpdateControls();
                return true;
            }
            if (sender == mActive) {
                if (mPoint && mActive) mPoint->SetEnabled(mActive->IsChecked());
                return true;
            }
            if (sender == mProbM) {
                // A step below the smallest one is not made.
                if (mPoint && mPoint->mProbability > 0.01f)
                    SetProbabilityFromStep(mPoint->mProbability - 0.01f);
                return true;
            }
            if (sender == mProbP) {
                // The point refuses a step beyond 1 and keeps its value.
                if (mPoint && mPoint->mProbability < 1.0f)
                    SetProbabilityFromStep(mPoint->mProbability + 0.01f);
                return true;
            }
            return false;
        case XN_RDOWN:
            if (!fromView) return false;
            if (GetXInput().IsKeyDown(kKeyLeftCtrl)) {
                RotateToward(event->mA.f, event->mB.f);
                EUndoDialog::BeginGroup("Rotate waiting point");
            } else {
                // The raw screen position is stored because DragRadius builds its rays from screen
                // points itself.
                mAnchor = VisVector_cl(event->mA.f, event->mB.f, 0, 1);
                EUndoDialog::BeginGroup("Resize waiting point");
            }
            return true;
        case XN_HELD:
            // The held-down buttons step by a tenth and stop at the ends.
            if (sender && sender == mProbM) {
                if (mPoint) SetProbabilityFromStep(std::max(0.0f, mPoint->mProbability - 0.1f));
                return true;
            }
            if (sender && sender == mProbP) {
                if (mPoint) SetProbabilityFromStep(std::min(1.0f, mPoint->mProbability + 0.1f));
                return true;
            }
            return false;
        case XN_CHANGED:
            if (!sender) return false;
            if (sender == mTypes) {
                // -1 means no row is selected and must not get into mKind. The refill that follows
                // switches the catchment label and the timing controls to the new kind.
                if (mPoint && mTypes->GetSelected() != -1) {
                    mPoint->mKind = mTypes->GetSelected();
                    UpdateControls();
                }
                return true;
            }
            // The box keeps what was typed until Return; the point stores no negative time.
            if (sender == mDuration) {
                // atof reads the leading number: "2.5s" stores 2.5, an empty or non-numeric text
                // stores 0, and "-3" is raised to 0.
                if (mPoint)
                    mPoint->mDuration = std::max(0.0f, float(std::atof(mDuration->GetText().c_str())));
                return true;
            }
            if (sender == mVariance) {
                if (mPoint)
                    mPoint->mDurationVariance =
                        std::max(0.0f, float(std::atof(mVariance->GetText().c_str())));
                return false;
            }
            return false;
        case XN_KEYUP:
            if (sender && (sender == mDuration || sender == mVariance)) {
                if (mPoint && (event->mA.i == kKeyReturn || event->mA.i == kKeyPadEnter)) {
                    // Return replaces the typed text with the stored value, so a typed "-3" then
                    // reads "0.0".
                    const float value = sender == mDuration ? mPoint->mDuration : mPoint->mDurationVariance;
                    sender->SetText(WaitingFormat("%.1f", double(value)));
                }
                return true;
            }
            return false;
        case XN_LDRAG:
            if (!fromView) return false;
            // A drag whose press found no ground is still reported as handled, but moves nothing.
            if (mAnchorValid) {
                // Alt is read at each event, so it can be pressed or let go during a drag. Both
                // branches keep a world position in mAnchor, and the other one carries on from
                // there.
                if (WaitingKey(kKeyAlt))
                    DragHeight(event->mA.f, event->mB.f);
                else
                    DragMove(event->mA.f, event->mB.f);
            }
            return true;
        case XN_RDRAG:
            if (!fromView) return false;
            // Shift on a kind without a catchment radius, such as 3, sizes the ordinary radius.
            if (GetXInput().IsKeyDown(kKeyLeftCtrl))
                RotateToward(event->mA.f, event->mB.f);
            else
                DragRadius(event->mA.f, event->mB.f,
                           WaitingKey(kKeyShift) && mPoint && HasCatchment(mPoint->mKind));
            return true;
        case XN_TICK:
            if (mPoint) mPoint->DrawEditorInfo();
            return true;
        case XN_CLOSE:
            Show(false);
            if (g_pEditor) g_pEditor->SetEditMode(1);
            return true;
        default: return false;
    }
}
