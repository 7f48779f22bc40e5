/*
 * Handles mouse editing of one light inside the prototype preview: draws the grab handles, picks
 * them on screen and turns drags into new corner, offset and polygon positions. Input goes to the
 * base view first; what it leaves is split by edit mode into a press step, which chooses what is
 * held, and a move step, which shifts it. Light data is stored relative to Origin(), so it is
 * converted to world space for picking and tracing. Successive moves are measured from sReference,
 * which a press must set before the first move and which each applied left-button drag brings up
 * to date.
 */
#include "editor/prototypes/lightseditorview.h"

#include "Game/prototypes/lightdefinition.h"
#include "editor/prototypes/lightseditor.h"
#include "editor/xgui/XDialogFile.h"
#include "platform/engine/vcollision.h"
#include "platform/engine/ventity.h"

#include <algorithm>
#include <cmath>

namespace {

// Toolkit key codes (left, right) of the modifiers the drags read.
constexpr int kLightsShift[2] = {64, 65}, kLightsAlt[2] = {68, 69};
constexpr int kLightsLeftControl = 66, kLightsRightControl = 67;

bool LightsHeld(const int (&keys)[2]) {
    return GetXInput().IsKeyDown(keys[0]) || GetXInput().IsKeyDown(keys[1]);
}
bool LightsControl() {
    return GetXInput().IsKeyDown(kLightsLeftControl) || GetXInput().IsKeyDown(kLightsRightControl);
}

// Uses x, y and z only, so the w that stored points carry does not affect lengths or projections.
float LightsDot(const VisVector_cl& a, const VisVector_cl& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
VisVector_cl LightsCross(const VisVector_cl& a, const VisVector_cl& b) {
    return VisVector_cl(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
// A vector of zero length gives zero instead of a division by zero; callers rely on this when
// points coincide or lie on one line.
VisVector_cl LightsUnit(const VisVector_cl& v) {
    const float len = std::sqrt(LightsDot(v, v));
    return len > 0.0f ? VisVector_cl(v.x / len, v.y / len, v.z / len) : VisVector_cl(0, 0, 0);
}
// The result keeps the w of the first argument, so the stored point must come first and the origin
// or movement second.
VisVector_cl LightsAdd(const VisVector_cl& a, const VisVector_cl& b) {
    return VisVector_cl(a.x + b.x, a.y + b.y, a.z + b.z, a.w);
}
VisVector_cl LightsSub(const VisVector_cl& a, const VisVector_cl& b) {
    return VisVector_cl(a.x - b.x, a.y - b.y, a.z - b.z, a.w);
}
VisVector_cl LightsScale(const VisVector_cl& a, float s) {
    return VisVector_cl(a.x * s, a.y * s, a.z * s);
}

// The unit normal of the plane through the first three points (world), zero when they
// lie on one line.
VisVector_cl LightsPlaneNormal(const ELightPolygon& polygon, const VisVector_cl& origin) {
    // Needs at least three points; callers check the count first. The origin cancels out in the
    // differences, so it does not alter the normal.
    const VisVector_cl p0 = LightsAdd(polygon.mPoints[0], origin);
    const VisVector_cl p1 = LightsAdd(polygon.mPoints[1], origin);
    const VisVector_cl p2 = LightsAdd(polygon.mPoints[2], origin);
    return LightsUnit(LightsCross(LightsSub(p1, p0), LightsSub(p2, p0)));
}

// Squared distance from c to the segment a-b.
float LightsSegmentDistance(const VisVector_cl& c, const VisVector_cl& a, const VisVector_cl& b) {
    // With a=(0,0,0), b=(10,0,0) and c=(4,3,0), t is 40 and length 100, so the foot lies at 0.4 of
    // the segment and the result is 9. If a equals b, t is 0 and the first return avoids the
    // division.
    const VisVector_cl ab = LightsSub(b, a), ac = LightsSub(c, a);
    const float t = LightsDot(ac, ab), length = LightsDot(ab, ab);
    if (t <= 0.0f) return LightsDot(ac, ac);
    if (t >= length) {
        const VisVector_cl bc = LightsSub(c, b);
        return LightsDot(bc, bc);
    }
    const VisVector_cl foot = LightsSub(ac, LightsScale(ab, t / length));
    return LightsDot(foot, foot);
}

} // namespace

// World point where the current drag last stood. It is static, so all views share one drag
// reference.
VisVector_cl LightsEditorView::sReference{0, 0, 0, 1};
// True while the light itself is dragged. A grabbed corner is tracked in mGrabbed instead, with
// this flag cleared.
bool LightsEditorView::sDragging = false;

LightsEditorView::LightsEditorView(ELightsEditor* owner, const XRect& rect, const BLString& text)
    : EPreviewView(rect, text, kTargetName, true), mOwner(owner) {}

// Selecting a light also selects its first polygon, so mPolygon does not keep pointing into the
// previous light; null clears both.
void LightsEditorView::SetLight(ELightDefinition* light) {
    mLight = light;
    mPolygon = light ? light->GetFirstPolygon() : nullptr;
}

void LightsEditorView::Render(float size, const VisVector_cl& target) {
    if (!IsShown() || !mOwner) return;
    // A prototype without a model has no size: the camera keeps its distance rather than
    // sitting on the point it looks at.
    if (size > 0.0f) mDistance = 1.5f * size;
    SetTarget(target);
    std::vector<VisBaseEntity_cl*> entities;
    mOwner->GetModel().CollectEngineEntities(entities);
    RenderScene(&entities, nullptr);
}

// Corner handles are drawn under the same radiate-or-billboard condition that PressLight uses for
// picking, so what can be grabbed is also visible. Change both together.
void LightsEditorView::DrawOverlay() {
    if (mOwner) mOwner->DrawGizmos();
    if (!mLight) return;
    const VisVector_cl o = Origin();
    const VColorRef green(0, 255, 0, 255);
    if (mMode == kLightMode) {
        if (mLight->mRadiate || mLight->mBillboard)
            for (const VisVector_cl& corner : mLight->mCorners)
                Vision::Game.DrawCube(LightsAdd(corner, o), 10.0f, green);
    } else if (mPolygon) {
        for (const VisVector_cl& p : mPolygon->mPoints) Vision::Game.DrawCube(LightsAdd(p, o), 10.0f, green);
    }
}

// Returns the index of the point nearest to the mouse on screen, or -1 when none is closer than
// kPickRadius. Points that do not project are skipped, and on a tie the earlier index wins.
int LightsEditorView::Pick(const std::vector<VisVector_cl>& world, float x, float y) const {
    int best = -1;
    float bestDistance = kPickRadius;
    for (size_t i = 0; i < world.size(); ++i) {
        float sx = 0, sy = 0;
        if (!ProjectToScreen(world[i], sx, sy)) continue;
        const float d = std::hypot(sx - x, sy - y);
        if (d < bestDistance) best = int(i), bestDistance = d;
    }
    return best;
}

// Keeps only the part of d along the view's horizontal axis r and the axis u perpendicular to it,
// then divides by kDragDivisor, so depth does not change. Looking straight up or down makes both
// axes zero, and the move is then zero.
VisVector_cl LightsEditorView::ScreenPlaneMove(const VisVector_cl& d) const {
    const VisVector_cl f = LightsSub(mLookAt, mEye);
    const VisVector_cl r = LightsUnit(VisVector_cl(f.y, -f.x, 0));
    const VisVector_cl u = LightsUnit(LightsCross(f, r));
    return LightsScale(LightsAdd(LightsScale(r, LightsDot(d, r)), LightsScale(u, LightsDot(d, u))),
                       1.0f / kDragDivisor);
}

void LightsEditorView::Ray(float x, float y, VisVector_cl& start, VisVector_cl& end) const {
    VisVector_cl dir(1, 0, 0);
    start = mEye;
    mContext->GetTraceDirFromScreenPos(x, y, dir, kRayLength, &start);
    end = LightsAdd(start, LightsScale(dir, kRayLength));
}

// Cuts the mouse ray with the plane through point that faces the ray's start. With start (0,0,0),
// point (100,0,0) and end (1000,0,0), e is -100000 and t is 0.1, which gives (100,0,0). Fails when
// the ray runs parallel to the plane or starts at the point itself.
bool LightsEditorView::MeetViewPlane(float x, float y, const VisVector_cl& point, VisVector_cl& out) const {
    VisVector_cl start, end;
    Ray(x, y, start, end);
    const VisVector_cl n = LightsSub(start, point), along = LightsSub(end, start);
    const float e = LightsDot(n, along);
    if (e == 0.0f) return false;
    const float t = LightsDot(n, LightsSub(point, start)) / e;
    out = VisVector_cl(start.x + along.x * t, start.y + along.y * t, start.z + along.z * t, 1);
    return true;
}

// Cuts the mouse ray with the horizontal plane at the height of the camera's look-at point. Almost
// level rays are refused because dividing by a tiny dir.z would throw the result far away.
bool LightsEditorView::MeetTargetHeight(float x, float y, VisVector_cl& out) const {
    VisVector_cl start, end;
    Ray(x, y, start, end);
    const VisVector_cl dir = LightsUnit(LightsSub(end, start));
    if (std::fabs(dir.z) < 0.0001f) return false;
    const float t = (mLookAt.z - start.z) / dir.z;
    out = VisVector_cl(start.x + dir.x * t, start.y + dir.y * t, start.z + dir.z * t, 1);
    return true;
}

bool LightsEditorView::TraceStatic(float x, float y, VisVector_cl& out) const {
    VisVector_cl start, end;
    Ray(x, y, start, end);
    VisTraceLineInfo_t hit;
    // A true result from TraceLine is taken to mean that the line is clear, hence the failure
    // return.
    if (Vision::CollisionToolkit.TraceLine(start, end, 0u, 0xFFFFFFFFu, nullptr, &hit) || !hit.detected)
        return false;
    // Pulls the hit 2 units back towards the camera so that the point does not lie in the surface
    // it was placed on.
    out = LightsAdd(hit.touchPoint, LightsScale(LightsUnit(LightsSub(start, end)), 2.0f));
    return true;
}

bool LightsEditorView::OnInput(const XEvent* event) {
    if (!event) return false;
    // The base view has first claim on the event; whatever it consumes must not also edit the
    // light.
    if (EPreviewView::OnInput(event)) return true;
    if (!mLight) return false;
    const XRect r = GetRect();
    // Event coordinates are made relative to the view's corner, as picking and ray building
    // expect.
    const float x = event->mA.f - r.x, y = event->mB.f - r.y;
    switch (event->mType) {
        case XI_RDOWN:
            if (mMode != kPolygonMode) return false;
            mLastX = x, mLastY = y;
            mRotating = true;
            return true;
        case XI_RUP:
            if (mMode != kPolygonMode) return false;
            mRotating = false;
            // The revision goes up once when the turn ends, not on each mouse move; releasing the
            // left button in polygon mode does the same.
            ++mLight->mRevision;
            return true;
        case XI_LDOWN:
            if (mMode == kLightMode)
                PressLight(x, y);
            else
                PressPolygon(x, y);
            return true;
        case XI_LUP:
            mGrabbed = -1;
            if (mMode == kLightMode)
                sDragging = false;
            else
                ++mLight->mRevision;
            return true;
        case XI_MOVE:
            if (mMode == kLightMode)
                MoveLight(x, y);
            else
                MovePolygon(x, y);
            return true;
        default: return false;
    }
}

// A corner under the mouse wins over the light as a whole; a press anywhere else starts dragging
// the light. OnInput guarantees that mLight is set.
void LightsEditorView::PressLight(float x, float y) {
    const VisVector_cl o = Origin();
    // 1.
    sReference = VisVector_cl(0, 0, 0, 1);
    // 2.
    if (mLight->mRadiate || mLight->mBillboard) {
        std::vector<VisVector_cl> corners;
        for (const VisVector_cl& c : mLight->mCorners) corners.push_back(LightsAdd(c, o));
        const int hit = Pick(corners, x, y);
        if (hit >= 0) {
            mGrabbed = hit;
            sDragging = false;
            VisVector_cl c;
            // Takes the point under the mouse, not the corner's own position, so the first move
            // does not add the small offset between the two.
            if (MeetViewPlane(x, y, corners[size_t(hit)], c)) sReference = c;
            return;
        }
    }
    // 3.
    mGrabbed = -1;
    VisVector_cl c;
    if (MeetViewPlane(x, y, LightsAdd(mLight->mOffset, o), c)) {
        sDragging = true;
        sReference = c;
    }
}

void LightsEditorView::PressPolygon(float x, float y) {
    const VisVector_cl o = Origin();
    std::vector<VisVector_cl> points;
    if (mPolygon)
        for (const VisVector_cl& p : mPolygon->mPoints) points.push_back(LightsAdd(p, o));
    // Left Control turns the press into a removal: the point under the mouse is deleted, and a
    // miss does nothing, so no point is added by accident.
    if (GetXInput().IsKeyDown(kLightsLeftControl)) {
        const int hit = mPolygon ? Pick(points, x, y) : -1;
        if (hit < 0) return;
        auto* node = mPolygon->mPoints.GetNth(hit);
        mPolygon->mPoints.RemoveNode(node);
        // A sole polygon with fewer than three points encloses no area, so polygon lighting is
        // switched off; AddPoint switches it on again at the third point.
        if (mPolygon->mPoints.GetCount() < 3 && mLight->mPolygons.GetCount() == 1)
            mLight->mPolygonsOn = false;
        return;
    }
    const int hit = mPolygon ? Pick(points, x, y) : -1;
    if (hit >= 0) {
        mGrabbed = hit;
        // Here the reference is the point itself, so a plain drag puts the point exactly on the
        // traced spot: from (10,0,0) to a hit at (25,5,2), the difference is (15,5,2).
        sReference = points[size_t(hit)];
        return;
    }
    if (!LightsHeld(kLightsShift) && mPolygon) AddPoint(x, y);
}

// Requires a current polygon, which PressPolygon checks. The plane and ray work is done in world
// space, and the point must be made relative to the origin before it is compared with the stored
// points.
void LightsEditorView::AddPoint(float x, float y) {
    const VisVector_cl o = Origin();
    VisVector_cl start, end;
    Ray(x, y, start, end);
    // 1.
    VisTraceLineInfo_t hit;
    if (Vision::CollisionToolkit.TraceLine(start, end, 0u, 0xFFFFFFFFu, nullptr, &hit) || !hit.detected)
        return;
    VisVector_cl c = hit.touchPoint;
    ELightList<VisVector_cl>& points = mPolygon->mPoints;
    // 2.
    if (points.GetCount() > 2) {
        // From the fourth point on, the hit is projected onto the polygon's plane. For a plane at
        // z=10, d is -10 and a hit at z=14 is 4 too high, so it returns to 10. If the first three
        // points lie on one line, the normal is zero and the hit stays as it is.
        const VisVector_cl n = LightsPlaneNormal(*mPolygon, o);
        const float d = -LightsDot(n, LightsAdd(points[0], o));
        c = LightsSub(c, LightsScale(n, LightsDot(n, c) + d));
    }
    // 3.
    c = LightsAdd(c, LightsScale(LightsUnit(LightsSub(start, end)), 2.0f));
    c = VisVector_cl(c.x - o.x, c.y - o.y, c.z - o.z, 1);
    // 4.
    if (points.GetCount() >= 2) {
        ELightList<VisVector_cl>::Node* after = nullptr;
        float best = 0.0f;
        // Finds the edge nearest to the new point and splits it, so that the outline keeps its
        // order. The edge from the last point back to the first counts too: in the square (0,0),
        // (10,0), (10,10), (0,10), a point at (-1,5) is nearest to it and goes in after the last
        // node.
        for (auto* p = points.GetHead(); p; p = p->next) {
            const VisVector_cl& next = p->next ? p->next->value : points.GetHead()->value;
            const float distance = LightsSegmentDistance(c, p->value, next);
            if (!after || distance < best) after = p, best = distance;
        }
        points.InsertAfter(after, c);
    } else {
        points.Append(c);
    }
    // 5.
    if (mLight->mPolygons.GetCount() > 1 || points.GetCount() >= 3) mLight->mPolygonsOn = true;
}

void LightsEditorView::MoveLight(float x, float y) {
    const VisVector_cl o = Origin();
    ELightDefinition& light = *mLight;
    const bool shift = LightsHeld(kLightsShift), alt = LightsHeld(kLightsAlt);
    const bool quad = light.mRadiate || light.mBillboard;
    // Shift and Control together move the whole light: its offset if it has a corona, its corners
    // if it has a quad, and the current polygon if polygons are on. Alt limits this to height.
    if (sDragging && shift && LightsControl()) {
        VisVector_cl c;
        if (!MeetViewPlane(x, y, LightsAdd(light.mOffset, o), c)) return;
        const VisVector_cl d = LightsSub(c, sReference);
        const VisVector_cl move = alt ? VisVector_cl(0, 0, d.z / kDragDivisor) : ScreenPlaneMove(d);
        sReference = c;
        if (light.mCorona) light.mOffset = LightsAdd(light.mOffset, move);
        if (quad)
            for (VisVector_cl& corner : light.mCorners) corner = LightsAdd(corner, move);
        if (light.mPolygonsOn && mPolygon)
            for (VisVector_cl& p : mPolygon->mPoints) p = LightsAdd(p, move);
        return;
    }
    if (sDragging) {
        if (!light.mCorona) return;
        const VisVector_cl p = LightsAdd(light.mOffset, o);
        VisVector_cl start, end;
        Ray(x, y, start, end);
        // Without the modifiers the offset is set directly to the spot under the mouse, on the
        // plane through the light that faces the ray's start, so no divisor applies.
        const VisVector_cl n = LightsSub(start, p);
        const VisVector_cl dir = LightsUnit(LightsSub(end, start));
        const float along = LightsDot(n, dir);
        if (along == 0.0f) return;
        const float t = -(LightsDot(n, start) - LightsDot(n, p)) / along;
        const VisVector_cl h = LightsAdd(start, LightsScale(dir, t));
        if (LightsDot(h, h) <= 0.0f) return;
        light.mOffset = VisVector_cl(h.x - o.x, h.y - o.y, h.z - o.z, light.mOffset.w);
        // Keeps the reference current, so pressing Shift and Control in mid-drag continues from
        // here without a jump.
        sReference = VisVector_cl(h.x, h.y, h.z, 1);
        return;
    }
    // Only indices 0 to 3 name a corner, and the corners can be moved only while the light
    // radiates or is a billboard.
    if (mGrabbed < 0 || mGrabbed > 3 || !quad) return;
    VisVector_cl c;
    if (!MeetViewPlane(x, y, LightsAdd(light.mCorners[mGrabbed], o), c)) return;
    const VisVector_cl d = LightsSub(c, sReference);
    sReference = c;
    // Alt comes before Shift: Alt lifts all the corners, Shift slides them all in the screen
    // plane, and with neither only the grabbed corner moves.
    if (alt) {
        const VisVector_cl lift(0, 0, d.z / kDragDivisor);
        for (VisVector_cl& corner : light.mCorners) corner = LightsAdd(corner, lift);
        return;
    }
    const VisVector_cl move = ScreenPlaneMove(d);
    if (shift) {
        for (VisVector_cl& corner : light.mCorners) corner = LightsAdd(corner, move);
    } else {
        light.mCorners[mGrabbed] = LightsAdd(light.mCorners[mGrabbed], move);
    }
}

void LightsEditorView::MovePolygon(float x, float y) {
    if (!mPolygon) return;
    ELightList<VisVector_cl>& points = mPolygon->mPoints;
    if (mGrabbed >= 0 && mGrabbed < points.GetCount()) {
        const VisVector_cl o = Origin();
        const bool shift = LightsHeld(kLightsShift), alt = LightsHeld(kLightsAlt);
        VisVector_cl c;
        if (!alt) {
            // When nothing is hit, both the point and the reference stay put, so the next hit
            // covers the whole distance at once.
            if (!TraceStatic(x, y, c)) return;
        } else if (points.GetCount() > 2) {
            const VisVector_cl n = LightsPlaneNormal(*mPolygon, o);
            VisVector_cl start, end;
            Ray(x, y, start, end);
            const VisVector_cl along = LightsSub(end, start);
            const float e = LightsDot(n, along);
            // The limit scales with the ray's length, so it tests the angle: a ray almost parallel
            // to the polygon's plane is refused.
            if (std::fabs(e) < 0.001f * std::sqrt(LightsDot(along, along))) return;
            const float t = LightsDot(n, LightsSub(LightsAdd(points[0], o), start)) / e;
            if (t < 0.0f || t > 1.0f) return;
            c = LightsAdd(start, LightsScale(along, t));
        } else if (!MeetTargetHeight(x, y, c)) {
            return;
        }
        VisVector_cl d = LightsSub(c, sReference);
        if (shift) {
            for (VisVector_cl& p : points) p = LightsAdd(p, d);
        } else if (alt) {
            if (points.GetCount() > 2) {
                VisVector_cl n = LightsPlaneNormal(*mPolygon, o);
                if (LightsDot(n, n) == 0.0f) n = LightsUnit(LightsSub(mEye, mLookAt));
                // The world y part of the movement becomes a distance along the normal, limited to
                // 100 in the positive direction: 250 moves the polygon by 100, while -30 moves it
                // by -30.
                d = LightsScale(n, std::min(d.y, 100.0f));
            } else {
                // One or two points define no plane, so horizontal mouse travel is mapped to y and
                // z: a difference of (5,8,0) moves the points by (0,5,8).
                d = VisVector_cl(0, d.x, d.y);
            }
            for (VisVector_cl& p : points) p = LightsAdd(p, d);
        } else {
            VisVector_cl& p = points[size_t(mGrabbed)];
            p = LightsAdd(p, d);
        }
        sReference = VisVector_cl(c.x, c.y, c.z, 1);
        return;
    }
    if (mGrabbed < 0 && mRotating) Turn(x, y);
}

// Mouse travel since the last event is used directly as the turning angles. Shift, Control and
// Alt, tested in that order, each limit the turn to a single angle.
void LightsEditorView::Turn(float x, float y) {
    const float dx = mLastX - x, dy = mLastY - y;
    VisVector_cl euler(dx, dy, 0);
    if (LightsHeld(kLightsShift))
        euler = VisVector_cl(0, 0, dx);
    else if (LightsControl())
        euler = VisVector_cl(0, dy, 0);
    else if (LightsHeld(kLightsAlt))
        euler = VisVector_cl(dx, 0, 0);
    const VisMatrix3x3_cl m = VisMath_cl::EulerToMatrix(euler.x, euler.y, euler.z);
    ELightList<VisVector_cl>& points = mPolygon->mPoints;
    if (!points.IsEmpty()) {
        VisVector_cl c(0, 0, 0);
        for (const VisVector_cl& p : points) c = LightsAdd(c, p);
        // The average of the points is the pivot, so the polygon turns in place; the check for an
        // empty list prevents a division by zero.
        c = LightsScale(c, 1.0f / float(points.GetCount()));
        for (VisVector_cl& p : points) {
            const VisVector_cl turned = m * LightsSub(p, c);
            p = VisVector_cl(turned.x + c.x, turned.y + c.y, turned.z + c.z, p.w);
        }
    }
    // Stored even when there are no points, so each event turns only by the travel since the one
    // before it.
    mLastX = x, mLastY = y;
}
