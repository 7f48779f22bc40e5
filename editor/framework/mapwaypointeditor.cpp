/*
 * Turns mouse events on the overview picture into edits of the map's base, target, waypoint routes
 * and mission areas, and paints them over the picture. OnEvent is the entry: a left press grabs
 * the mark HitTest finds or places a new one, a right press removes one, and drags move things by
 * the distance from the last mouse position. The mode decides what the mouse acts on, so SetMode
 * drops any grab. Show must fill the working copies before Accept runs, because Accept overwrites
 * the scene with whatever they hold.
 */
#include "editor/framework/mapwaypointeditor.h"

#include "Game/scene/scene.h"
#include "editor/framework/editor.h"
#include "editor/framework/mappropertiesdialog.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XDropList.h"
#include "editor/xgui/XPaint.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

constexpr uint32_t kRouteLineColour = 0xffffffffu;
constexpr uint32_t kWaypointColour = 0xd03030ffu;
constexpr uint32_t kTargetColour = 0xffff4040u;
constexpr uint32_t kBaseColour = 0xff40ff40u;
constexpr uint32_t kAreaColour = 0xc0ffffffu;
// The two ends of the gradient that fills a mission's marker; the pair below does the same for the
// mission being edited.
constexpr uint32_t kMarkerFrom = 0xe0404040u, kMarkerTo = 0xe0e0e0e0u;
constexpr uint32_t kCurrentAreaColour = 0xffa0a0ffu;
constexpr uint32_t kCurrentMarkerFrom = 0xf08080b0u, kCurrentMarkerTo = 0xf0a0a0ffu;

using Point2 = EMapWaypointEditor::Point2;

float WaypointDistance(const Point2& a, const Point2& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Squared distance from p to the segment a-b, the projection held to its ends.
float WaypointSegmentWeight(const Point2& p, const Point2& a, const Point2& b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float length = dx * dx + dy * dy;
    // Position of the projection along a-b, 0 at a and 1 at b. A segment of no length takes t = 0,
    // which avoids the division by zero and leaves the squared distance to a; PlaceWaypoint passes
    // the same point twice to get exactly that.
    float t = length > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length : 0.0f;
    // For a = (0, 0), b = (10, 0) and p = (14, 3), t is 1.4 and is held to 1, so the result is 4 *
    // 4 + 3 * 3 = 25, the squared distance to b.
    t = std::clamp(t, 0.0f, 1.0f);
    const float qx = a.x + t * dx - p.x, qy = a.y + t * dy - p.y;
    return qx * qx + qy * qy;
}

// Centred on the point, with size as the full edge: 6 reaches 3 pixels to each side.
void WaypointBox(float cx, float cy, float size, uint32_t colour) {
    if (g_pXGraphics)
        g_pXGraphics->FillRect(cx - size * 0.5f, cy - size * 0.5f, cx + size * 0.5f, cy + size * 0.5f,
                               colour);
}

void WaypointLine(float x1, float y1, float x2, float y2) {
    if (g_pXGraphics) g_pXGraphics->DrawLine2(x1, y1, x2, y2, kRouteLineColour, kRouteLineColour);
}

// A mission area's field moved by a mouse delta; a hand-made file's huge values stop at
// the ends of the range instead of wrapping.
void WaypointMove(int& field, float delta) {
    // The sum is made in double, which holds every int exactly, so it cannot overflow before the
    // clamp. The delta loses its fraction towards zero, 2.7 giving 2 and -2.7 giving -2, and an
    // infinite or NaN delta counts as no movement.
    const double moved = double(field) + (std::isfinite(delta) ? std::trunc(double(delta)) : 0.0);
    field = int(std::clamp(moved, double(INT32_MIN), double(INT32_MAX)));
}

bool WaypointShiftHeld() {
    XInputSource& input = GetXInput();
    return input.IsKeyDown(64) || input.IsKeyDown(65);
}

} // namespace

// Only exactly (0, 0) is unset, so this applies to base and target alone; waypoints exist by being
// in a list and are not tested with it.
bool EMapWaypointEditor::Point2::IsSet() const {
    return std::sqrt(x * x + y * y) > 0.0f;
}

// Builds the dialog hidden and looks its controls up by name. A control that is absent or of
// another type leaves a null pointer, which is why the other methods test these members before
// use.
EMapWaypointEditor::EMapWaypointEditor(EMapPropertiesDialog* owner) : mOwner(owner) {
    mHolder = new XDialogHolder();
    mHolder->Load(EEditor::GetDialogFolder() + kDialogFile, "Map Waypoint Editor", this,
                  XDialog::kTitle | XDialog::kMovable | XDialog::kCloseButton | XDialog::kHelpButton, -1, -1);
    XDialog* dialog = mHolder->GetDialog();
    if (dialog) {
        dialog->SetVisible(false);
        const XRect client = dialog->GetClientRect();
        // The picture is made here and not by the dialog file, so this class deletes it. Its
        // listener is this editor, which is how mouse events on it reach OnEvent.
        mPicture =
            new XPicture(XRect{client.x + 5, client.y + 5, kPictureWidth, kPictureHeight}, kPictureFile);
        mPicture->SetListener(this);
        dialog->AddChild(mPicture);
    }
    mPathType = dynamic_cast<XDropList*>(Control("PathType"));
    mPathTypeLabel = Control("PathTypeLabel");
    const char* modeNames[4] = {"ModeBase", "ModeTarget", "ModeWaypoint", "EditMissions"};
    // The order of the names follows the Mode enum, because OnEvent passes a button's index
    // straight to SetMode.
    for (int i = 0; i < 4; ++i) mModeButtons[i] = Control(modeNames[i]);
    mTargetName = dynamic_cast<XEditBox*>(Control("TargetName"));
    if (mTargetName) mTargetName->SetAcceptAll(true);
    mOk = Control("Ok");
    mCancel = Control("Cancel");
    mMissionMinus = Control("MissionM");
    mMissionPlus = Control("MissionP");
    mMissionLabel = Control("Mission");
    mMissionCaption = Control("MissionLabel");
    if (mPathType) {
        mPathType->Clear();
        // The item data 0, 1 and 2 is the index into mLists and the path type handed to the scene,
        // so the order here must stay in step with both.
        for (uint32_t i = 0; i < 3; ++i) mPathType->AddItem(i == 0 ? "Land" : i == 1 ? "Sea" : "Air", i);
        mPathType->SelectAt(0);
    }
    // Has to follow the control lookups, as it presses the mode's button and hides the mission
    // controls.
    SetMode(kModeBase);
    mCurrentMission = 1;
}

EMapWaypointEditor::~EMapWaypointEditor() {
    // The editor must not stay the active tool once it is gone, so the owner takes over first.
    if (g_pEditor && g_pEditor->GetActiveTool() == this) g_pEditor->SetActiveTool(mOwner);
    // The picture leaves the dialog before it is deleted so that the dialog keeps no pointer to
    // it, and both happen before Free, while the dialog can still be reached.
    if (XDialog* dialog = mHolder->GetDialog(); dialog && mPicture) dialog->RemoveChild(mPicture);
    delete mPicture;
    mHolder->Free();
    delete mHolder;
}

XElement* EMapWaypointEditor::Control(const char* name) const {
    return mHolder->FindControl(name);
}

bool EMapWaypointEditor::IsShown() const {
    XDialog* dialog = mHolder->GetDialog();
    return dialog && dialog->IsVisible();
}

// Takes fresh working copies, so edits not accepted since the last Show are lost here. Without a
// scene the dialog still opens, with the copies as they were.
void EMapWaypointEditor::Show() {
    if (XDialog* dialog = mHolder->GetDialog()) dialog->SetVisible(true);
    if (g_pEditor) g_pEditor->SetActiveTool(this);
    SetMode(kModeTarget);
    EScene* scene = GetScene();
    if (!scene) return;
    mBase = {scene->mMapBase[0], scene->mMapBase[1]};
    mTarget = {scene->mMapTarget[0], scene->mMapTarget[1]};
    for (int i = 0; i < 3; ++i) {
        // Emptied first, or each Show would append the route to the one from the time before.
        mLists[i].clear();
        for (const VisVector_cl& p : scene->mMapWaypoints[i]) mLists[i].push_back({p.x, p.y});
    }
    if (mTargetName) mTargetName->SetText(scene->mMapTargetName);
}

void EMapWaypointEditor::Hide() {
    if (XDialog* dialog = mHolder->GetDialog()) dialog->SetVisible(false);
    if (g_pEditor && g_pEditor->GetActiveTool() == this) g_pEditor->SetActiveTool(mOwner);
}

// Selects the first item when none is selected. The result is always 0 to 2, whatever the item
// data says, because CurrentList indexes mLists with it unchecked.
int EMapWaypointEditor::GetPathType() const {
    if (!mPathType) return 0;
    if (mPathType->GetSelected() < 0) mPathType->SelectAt(0);
    const int selected = mPathType->GetSelected();
    return selected < 0 ? 0 : int(std::min<uint32_t>(mPathType->GetItemData(selected), 2));
}

std::vector<Point2>& EMapWaypointEditor::CurrentList() {
    return mLists[GetPathType()];
}

void EMapWaypointEditor::SetMode(int mode) {
    if (mode < kModeBase || mode > kModeMissions) return;
    // The old button is released before the new one is pressed; when both are the same button, as
    // in the constructor, it ends up pressed.
    if (auto* old = dynamic_cast<XToggleButton*>(mModeButtons[mMode])) old->SetState(0);
    if (auto* now = dynamic_cast<XToggleButton*>(mModeButtons[mode])) now->SetState(1);
    mMode = mode;
    // A grab belongs to the mode it was made in; kept, it would let the next drag move a mark of
    // the new mode that was never hit.
    mSelected = -1;
    mDragging = false;
    const bool missions = mode == kModeMissions;
    // The cast gives both entries the same type, which the braced list needs.
    for (XElement* e : {mPathTypeLabel, static_cast<XElement*>(mPathType)})
        if (e) e->SetVisible(!missions);
    for (XElement* e : {mMissionMinus, mMissionPlus, mMissionLabel, mMissionCaption})
        if (e) e->SetVisible(missions);
}

// ---- the picture ----

bool EMapWaypointEditor::HitTest(float sx, float sy) {
    if (!mPicture) return false;
    const Point2 p{sx - mPicture->GetRect().x, sy - mPicture->GetRect().y};
    switch (mMode) {
        case kModeBase: return mBase.IsSet() && WaypointDistance(mBase, p) <= kHitRadius;
        case kModeTarget: return mTarget.IsSet() && WaypointDistance(mTarget, p) <= kHitRadius;
        case kModeWaypoint: {
            const std::vector<Point2>& list = CurrentList();
            float best = kHitRadius;
            mSelected = -1;
            for (size_t i = 0; i < list.size(); ++i) {
                const float d = WaypointDistance(list[i], p);
                if (d > kHitRadius) continue;
                // The nearest waypoint wins and an equal distance keeps the earlier one. The test
                // for mSelected < 0 lets a first hit at exactly kHitRadius count, where d < best
                // alone would refuse it.
                if (mSelected < 0 || d < best) best = d, mSelected = int(i);
            }
            return mSelected >= 0;
        }
        default: return false;
    }
}

void EMapWaypointEditor::LeftPress(float sx, float sy) {
    mDragging = HitTest(sx, sy);
    // Mission mode has no grab, but the position is still stored so that the first drag measures
    // from the press.
    if (mDragging || mMode == kModeMissions) {
        mLastX = sx, mLastY = sy;
        return;
    }
    // A press that hits nothing places the mark. mDragging stays false, so dragging on from the
    // same press does not move it; that takes a second press on the mark.
    const Point2 p{sx - mPicture->GetRect().x, sy - mPicture->GetRect().y};
    if (mMode == kModeBase)
        mBase = p;
    else if (mMode == kModeTarget)
        mTarget = p;
    else if (mMode == kModeWaypoint)
        PlaceWaypoint(p);
}

// Puts the new point into the part of the route nearest to the click instead of at the end. With
// fewer than two waypoints it is simply appended.
void EMapWaypointEditor::PlaceWaypoint(const Point2& p) {
    std::vector<Point2>& list = CurrentList();
    if (list.size() < 2) {
        list.push_back(p);
        return;
    }
    // The route's segments in order: base to first, between waypoints, last to target;
    // an end that is not set counts as the waypoint itself.
    float best = 1e30f;
    int insertAfter = -1; // -1: before the first
    const float first = mBase.IsSet() ? WaypointSegmentWeight(p, mBase, list.front())
                                      : WaypointSegmentWeight(p, list.front(), list.front());
    // The comparisons are strict, so of two equally near places the earlier one is kept.
    if (first < best) best = first, insertAfter = -1;
    for (size_t i = 0; i + 1 < list.size(); ++i) {
        const float w = WaypointSegmentWeight(p, list[i], list[i + 1]);
        if (w < best) best = w, insertAfter = int(i);
    }
    const float last = mTarget.IsSet() ? WaypointSegmentWeight(p, list.back(), mTarget)
                                       : WaypointSegmentWeight(p, list.back(), list.back());
    if (last < best) best = last, insertAfter = int(list.size()) - 1;
    // Adding 1 turns -1 into the front of the list and size - 1 into its end. With base (10, 100),
    // waypoints (100, 100) and (200, 100) and target (300, 100), a click at (150, 110) weighs
    // 2600, 100 and 2600; the middle segment wins with insertAfter 0 and the point becomes index
    // 1.
    list.insert(list.begin() + (insertAfter + 1), p);
}

void EMapWaypointEditor::LeftDrag(float sx, float sy) {
    if (mMode == kModeMissions) {
        const float dx = sx - mLastX, dy = sy - mLastY;
        mLastX = sx, mLastY = sy;
        // No hit is needed: a drag anywhere on the picture moves the chosen mission, and it
        // changes the scene's own data at once, so Cancel does not bring the old place back.
        if (EMissionPlace* place = CurrentMission()) {
            // With shift held the marker moves, otherwise the area; each leaves the other where it
            // is.
            if (WaypointShiftHeld())
                WaypointMove(place->mPointX, dx), WaypointMove(place->mPointY, dy);
            else
                WaypointMove(place->mPosX, dx), WaypointMove(place->mPosY, dy);
        }
        return;
    }
    if (!mDragging) return;
    const float dx = sx - mLastX, dy = sy - mLastY;
    mLastX = sx, mLastY = sy;
    if (mMode == kModeBase && mBase.IsSet()) {
        mBase.x += dx, mBase.y += dy;
    } else if (mMode == kModeTarget && mTarget.IsSet()) {
        mTarget.x += dx, mTarget.y += dy;
    } else if (mMode == kModeWaypoint) {
        std::vector<Point2>& list = CurrentList();
        // The path type may have been switched since the press, so the index is checked against
        // the list that is current now.
        if (mSelected >= 0 && size_t(mSelected) < list.size())
            list[size_t(mSelected)].x += dx, list[size_t(mSelected)].y += dy;
    }
}

// In mission mode this only starts a resize for RightDrag; in the others it removes the mark under
// the mouse.
void EMapWaypointEditor::RightPress(float sx, float sy) {
    if (mMode == kModeMissions) {
        mLastX = sx, mLastY = sy;
        return;
    }
    mDragging = false;
    // Cleared before HitTest, which writes mSelected only in waypoint mode.
    mSelected = -1;
    if (!HitTest(sx, sy)) return;
    if (mMode == kModeBase) {
        mBase = {};
    } else if (mMode == kModeTarget) {
        mTarget = {};
    } else if (mMode == kModeWaypoint) {
        std::vector<Point2>& list = CurrentList();
        if (mSelected >= 0 && size_t(mSelected) < list.size()) list.erase(list.begin() + mSelected);
        mSelected = -1;
    }
}

void EMapWaypointEditor::RightDrag(float sx, float sy) {
    if (mMode != kModeMissions) return;
    const float dx = sx - mLastX, dy = sy - mLastY;
    mLastX = sx, mLastY = sy;
    if (EMissionPlace* place = CurrentMission())
        WaypointMove(place->mSizeX, dx), WaypointMove(place->mSizeY, dy);
}

void EMapWaypointEditor::Paint() {
    if (!mPicture || !g_pXGraphics) return;
    const float ox = mPicture->GetRect().x, oy = mPicture->GetRect().y;
    // Only the route of the selected path type is painted; the other two stay hidden until chosen.
    const std::vector<Point2>& list = CurrentList();
    for (size_t i = 0; i < list.size(); ++i) {
        const Point2& p = list[i];
        // Each waypoint draws the line that leads to it, the first one from the base if that is
        // set. The line to the target follows after the loop.
        if (i > 0)
            WaypointLine(ox + list[i - 1].x, oy + list[i - 1].y, ox + p.x, oy + p.y);
        else if (mBase.IsSet())
            WaypointLine(ox + mBase.x, oy + mBase.y, ox + p.x, oy + p.y);
        WaypointBox(ox + p.x, oy + p.y, 6, kWaypointColour);
    }
    if (mTarget.IsSet()) {
        // With no waypoints the route is a direct line from base to target.
        if (!list.empty())
            WaypointLine(ox + list.back().x, oy + list.back().y, ox + mTarget.x, oy + mTarget.y);
        else if (mBase.IsSet())
            WaypointLine(ox + mBase.x, oy + mBase.y, ox + mTarget.x, oy + mTarget.y);
        WaypointBox(ox + mTarget.x, oy + mTarget.y, 8, kTargetColour);
    }
    if (mBase.IsSet()) WaypointBox(ox + mBase.x, oy + mBase.y, 8, kBaseColour);
    EScene* scene = GetScene();
    if (!scene) return;
    // Areas of any size are drawn; the painter clips what lies off the screen.
    auto area = [&](const EMissionPlace& place, uint32_t outline, uint32_t from, uint32_t to) {
        const float x = ox + float(place.mPosX), y = oy + float(place.mPosY);
        g_pXGraphics->DrawRect(x, y, x + float(place.mSizeX), y + float(place.mSizeY), outline);
        // The marker's position counts from the picture's corner, not from its area's, and is the
        // top left corner of the 8 by 8 box.
        const XRect marker{ox + float(place.mPointX), oy + float(place.mPointY), 8, 8};
        if (g_pXSkin) g_pXSkin->FillGradient(marker, from, to, 2);
    };
    for (auto* n = scene->mMissionInfos.First(); n; n = scene->mMissionInfos.Next(n)) {
        const EMissionPlace* place = n->GetValue();
        // The mission being edited is left out here and drawn after the loop, so that it lies on
        // top of areas that overlap it.
        if (!place || (mMode == kModeMissions && n->GetKey() == mCurrentMission)) continue;
        area(*place, kAreaColour, kMarkerFrom, kMarkerTo);
    }
    if (mMode == kModeMissions)
        if (const EMissionPlace* place = CurrentMission())
            area(*place, kCurrentAreaColour, kCurrentMarkerFrom, kCurrentMarkerTo);
}

// ---- missions ----

EMissionPlace* EMapWaypointEditor::CurrentMission() const {
    EScene* scene = GetScene();
    auto* node = scene ? scene->mMissionInfos.Find(mCurrentMission) : nullptr;
    return node ? node->GetValue() : nullptr;
}

void EMapWaypointEditor::PreviousMission() {
    EScene* scene = GetScene();
    if (!scene || !scene->mMissionInfos.First()) return;
    // Counts down past gaps in the numbers: with missions 2, 5 and 9, going back from 5 tries 4
    // and 3 and stops at 2. From 2 nothing lower is found, and the code below settles on the first
    // entry, which is 2 again.
    if (CurrentMission())
        for (int index = mCurrentMission - 1; index >= 1; --index)
            if (scene->mMissionInfos.Find(index)) {
                mCurrentMission = index;
                ShowMission();
                return;
            }
    mCurrentMission = scene->mMissionInfos.First()->GetKey();
    ShowMission();
}

void EMapWaypointEditor::NextMission() {
    EScene* scene = GetScene();
    if (!scene || !scene->mMissionInfos.First()) return;
    // Takes the first entry with a greater number, so it depends on the map being walked in
    // ascending order.
    if (CurrentMission())
        for (auto* n = scene->mMissionInfos.First(); n; n = scene->mMissionInfos.Next(n))
            if (n->GetKey() > mCurrentMission) {
                mCurrentMission = n->GetKey();
                ShowMission();
                return;
            }
    int largest = mCurrentMission;
    // Ends on the last key walked. This is reached from the last mission, which then stays
    // current, or when the current number has no entry.
    for (auto* n = scene->mMissionInfos.First(); n; n = scene->mMissionInfos.Next(n)) largest = n->GetKey();
    mCurrentMission = largest;
    ShowMission();
}

void EMapWaypointEditor::ShowMission() {
    if (!mMissionLabel) return;
    // The longest int, with its sign, takes 11 characters and the terminator, so 16 is enough.
    char text[16];
    std::snprintf(text, sizeof text, "%d", mCurrentMission);
    mMissionLabel->SetText(BLString(text));
}

void EMapWaypointEditor::Accept() {
    EScene* scene = GetScene();
    if (!scene) return;
    scene->mMapBase[0] = mBase.x, scene->mMapBase[1] = mBase.y;
    scene->mMapTarget[0] = mTarget.x, scene->mMapTarget[1] = mTarget.y;
    for (int i = 0; i < 3; ++i) {
        std::vector<VisVector_cl> points;
        points.reserve(mLists[i].size());
        // The scene's points have four components; Show reads back only x and y, so the 0 and 1
        // are fixed filling.
        for (const Point2& p : mLists[i]) points.emplace_back(p.x, p.y, 0.0f, 1.0f);
        scene->SetMapWaypoints(i, points);
    }
    if (mTargetName) scene->mMapTargetName = mTargetName->GetText();
    scene->SaveMissionInfos();
}

// ---- events ----

bool EMapWaypointEditor::OnEvent(const XEvent* event) {
    if (!event) return false;
    XElement* sender = event->mSender;
    // Controls that were not found are null, so a null sender would match them; this is why each
    // comparison below tests the sender first.
    const bool fromPicture = sender && sender == mPicture;
    const float x = event->mA.f, y = event->mB.f;
    switch (event->mType) {
        case XN_ACTIVATED:
            if (fromPicture) {
                LeftPress(x, y);
                return true;
            }
            if (sender && sender == mOk) {
                // Accept comes before Hide so that the scene has the new values when the owner
                // becomes the active tool again.
                Accept();
                Hide();
                return true;
            }
            if (sender && sender == mCancel) {
                Hide();
                return true;
            }
            if (sender && sender == mMissionMinus) {
                PreviousMission();
                return true;
            }
            if (sender && sender == mMissionPlus) {
                NextMission();
                return true;
            }
            for (int i = 0; i < 4; ++i)
                if (sender && sender == mModeButtons[i]) {
                    SetMode(i);
                    return true;
                }
            break;
        case XN_RDOWN:
            if (fromPicture) {
                RightPress(x, y);
                return true;
            }
            break;
        case XN_LDRAG:
            if (fromPicture) {
                LeftDrag(x, y);
                return true;
            }
            break;
        case XN_RDRAG:
            if (fromPicture) {
                RightDrag(x, y);
                return true;
            }
            break;
        case XN_DRAWN: Paint(); return true;
        case XN_RESIZED: return true;
        // Closing by the title bar acts like Cancel: the working copies are not written back.
        case XN_CLOSE: Hide(); return true;
        default: break;
    }
    // Events that matched nothing above fall through to the owner, whose answer becomes the
    // result.
    return mOwner && mOwner->OnEvent(event);
}
