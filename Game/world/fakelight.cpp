// What a light source hands the quad batcher: the corona sprite, the lightmap quad and
// its lit polygons as unindexed triangles in world space, and the visibility test that
// decides whether the light takes part in a frame.

#include "Game/prototypes/lightdefinition.h"
#include "Game/state/AppView.h"
#include "Game/world/lightsource.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/vvisibility.h"
#include "re_dodeziz/console/console.h"
#include "render/deferred/deferredrenderingsystem.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

bool Finite(const VisVector_cl& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The frustum the G-buffer view sees this frame; null while there is none.
const VisFrustum_cl* GBufferFrustum() {
    // Each link of this chain may be missing, and a missing one ends in null rather than a crash.
    // IsVisible takes null as "nothing to test against".
    EAppView* app = EAppView::Current();
    VDeferredRenderingSystem* renderer = app ? app->GetRenderer() : nullptr;
    VisRenderContext_cl* context = renderer ? renderer->GetGBufferContext() : nullptr;
    VisVisibilityCollector_cl* collector = context ? context->GetVisibilityCollector() : nullptr;
    return collector ? &collector->GetViewFrustum() : nullptr;
}

// Picks the byte at the given shift and scales it by k / 255, rounding down: 200 with k 128 gives
// 25600 / 255 = 100. With k 255 the byte is unchanged; k has to stay within 0 to 255 for the
// result to fit a byte.
uint8_t Scaled(uint32_t colour, int shift, int k) {
    return uint8_t(int((colour >> shift) & 0xFFu) * k / 255);
}

// A rotation by 90 degrees about the y axis (right-handed: z turns towards x).
VisVector_cl TurnAboutY90(const VisVector_cl& v) {
    return VisVector_cl(v.z, v.y, -v.x);
}

} // namespace

// Stands in for a corner with an infinite or undefined coordinate: the corner falls onto the light
// itself, or onto the origin when the light's position is no better. One broken corner so cannot
// spoil the radius the builders measure.
VisVector_cl ELightSource::Sane(const VisVector_cl& v) const {
    if (Finite(v)) return v;
    return Finite(mPosition) ? VisVector_cl(mPosition.x, mPosition.y, mPosition.z) : VisVector_cl(0, 0, 0);
}

// These offsets have to follow the layout of Vertex: position from byte 0, texture coordinates
// from 12, colour from 20. Reordering its fields means changing them here too.
void ELightSource::GetVertexDescriptor(VisMBVertexDescriptor_t& descriptor) {
    descriptor = VisMBVertexDescriptor_t();
    descriptor.m_iStride = int(sizeof(Vertex));
    descriptor.m_iPosOfs = 0;
    descriptor.m_iTexCoordOfs[0] = 12;
    descriptor.m_iColorOfs = 20;
}

// For the polygon kind this is the sum over all polygons, while BuildPolygon writes just the one
// at its index. Polygons of 4 and 5 points announce 6 + 9 = 15 vertices.
int ELightSource::GetVertexCount(int kind) {
    if (!mDefinition) return 0;
    switch (kind) {
        case kKindQuad: return mDefinition->mRadiate ? 6 : 0;
        case kKindCorona: return mDefinition->mCorona ? 6 : 0;
        case kKindPolygon: {
            if (!mDefinition->mPolygonsOn) return 0;
            // What the triangulation writes: three vertices for each of n - 2 triangles.
            int64_t total = 0;
            for (const ELightPolygon& polygon : mDefinition->mPolygons)
                total += 3 * std::max<int64_t>(int64_t(polygon.mPoints.size()) - 2, 0);
            // The sum is kept in 64 bits and capped before the cast, so it fits an int.
            return int(std::min<int64_t>(total, 1 << 24));
        }
        default: return 0;
    }
}

// One overlapping sphere is enough. The spheres use the radii the builders stored: slot 0 from the
// corona, 1 from the polygons, 2 from the lightmap quad. The answer therefore reflects the
// geometry as last built.
bool ELightSource::IsVisible() {
    if (!mEnabled || !mLit || !mDefinition) return false;
    const VisFrustum_cl* frustum = GBufferFrustum();
    if (!frustum) return true;
    if (mDefinition->mCorona && frustum->Overlaps(mPosition, mRadii[0])) return true;
    if (mDefinition->mPolygonsOn && frustum->Overlaps(mPosition, mRadii[1])) return true;
    if (mDefinition->mRadiate && frustum->Overlaps(mPosition, mRadii[2])) return true;
    return false;
}

int ELightSource::BuildVertices(void* vertices, int kind, int index, int& primitiveCount) {
    // Cleared before any early return, so a refused build reports no triangles along with its 0
    // vertices.
    primitiveCount = 0;
    auto* out = static_cast<Vertex*>(vertices);
    // Geometry the definition no longer announces is not written: the batch's buffer was
    // sized by the announcement.
    const bool known =
        kind == kKindCorona || kind == kKindPolygon || (kind == kKindQuad && !mReplacedByEngineLight);
    if (!known) {
        ConLog("Something wrent wrong at Lighting Rebuild");
        return 0;
    }
    // A missing definition also counts as 0, which is what lets the builders below dereference
    // mDefinition.
    if (GetVertexCount(kind) <= 0) return 0;
    switch (kind) {
        case kKindCorona: return BuildCorona(out, primitiveCount);
        case kKindQuad: return BuildLightmapQuad(out, primitiveCount);
        default: return BuildPolygon(out, index, primitiveCount);
    }
}

int ELightSource::BuildCorona(Vertex* out, int& triangles) {
    const VisVector_cl p(mPosition.x, mPosition.y, mPosition.z);
    const VisVector_cl c = p + VisVector_cl(mCoronaOffset.x, mCoronaOffset.y, mCoronaOffset.z);
    VisVector_cl camera(0, 0, 0);
    VisMatrix3x3_cl m;
    if (VisContextCamera_cl* main = Vision::GetMainCamera()) {
        camera = main->GetPosition();
        m = main->GetRotationMatrix();
    }
    const float d = (camera - p).GetLength();
    // The sprite turns slowly as the camera moves.
    const float angle = (p.x + p.y + camera.x + camera.y) * 0.001f;
    // Half the sprite's side. It grows with the camera's distance, so the corona keeps about the
    // same size on screen: size 100 at distance 1000 with visibility 1 gives 40.
    const float h = mDefinition->mCoronaSize * d * mCoronaVisibility * 0.0004f;
    // Both axes have no x part in camera space and are perpendicular, so the sprite stays in the
    // camera's y-z plane and the angle merely spins it there.
    const VisVector_cl a = (m * VisVector_cl(0, std::sin(angle), std::cos(angle))) * h;
    const VisVector_cl e = (m * VisVector_cl(0, std::cos(angle), -std::sin(angle))) * h;
    const struct {
        VisVector_cl at;
        float u, v;
    } corners[6] = {{c + a - e, 0, 0}, {c + a + e, 1, 0}, {c - a - e, 0, 1},
                    {c - a + e, 1, 1}, {c - a - e, 0, 1}, {c + a + e, 1, 0}};
    const uint8_t alpha = uint8_t(std::clamp(mIntensity, 0, 255));
    float radius = 0.0f;
    for (int i = 0; i < 6; ++i) {
        const VisVector_cl at = Sane(corners[i].at);
        out[i] = {at.x, at.y, at.z, corners[i].u, corners[i].v, 255, 255, 255, alpha};
        // Measured from the light's position, not the offset sprite centre, because IsVisible puts
        // its sphere at the position.
        radius = std::max(radius, (at - p).GetLength());
    }
    mRadii[0] = radius;
    triangles = 2;
    return 6;
}

int ELightSource::BuildLightmapQuad(Vertex* out, int& triangles) {
    const ELightDefinition& d = *mDefinition;
    const VisVector_cl p(mPosition.x, mPosition.y, mPosition.z);
    VisVector_cl c[4];
    for (int k = 0; k < 4; ++k) c[k] = mOrientation * d.mCorners[k];
    // The two orders wind opposite ways. The texture coordinates belong to the output slot, not
    // the corner, so corners 0 and 2 swap theirs between the two.
    static const int kFixed[6] = {1, 0, 2, 2, 0, 3};
    static const int kFacing[6] = {1, 2, 0, 0, 2, 3};
    static const float kUv[6][2] = {{0, 0}, {1, 0}, {0, 1}, {0, 1}, {1, 0}, {1, 1}};
    const int* order = kFixed;
    if (d.mBillboard) {
        const VisVector_cl m = (c[0] + c[1] + c[2] + c[3]) * 0.25f;
        // Turns the quad in place about its middle. A corner offset of (50, 20, 0) becomes (0, 20,
        // -50), which moves a quad lying in x-y into the y-z plane before mFacing turns it.
        for (VisVector_cl& corner : c) corner = p + m + mFacing * TurnAboutY90(corner - m);
        order = kFacing;
    } else {
        const VisVector_cl shift = p + VisVector_cl(mQuadOffset.x, mQuadOffset.y, mQuadOffset.z);
        for (VisVector_cl& corner : c) corner = shift + corner;
    }
    // Brightness goes into the colour here and alpha stays 255, unlike the corona, which stays
    // white and fades by alpha.
    const int k = GetDaylightBrightness() * mIntensity / 255;
    const uint8_t r = Scaled(d.mColor, 16, k), g = Scaled(d.mColor, 8, k), b = Scaled(d.mColor, 0, k);
    float radius = 0.0f;
    for (int i = 0; i < 6; ++i) {
        const VisVector_cl at = Sane(c[order[i]]);
        out[i] = {at.x, at.y, at.z, kUv[i][0], kUv[i][1], r, g, b, 255};
        radius = std::max(radius, (at - p).GetLength());
    }
    mRadii[2] = radius;
    triangles = 2;
    return 6;
}

int ELightSource::BuildPolygon(Vertex* out, int index, int& triangles) {
    triangles = 0;
    if (!mDefinition || index < 0 || size_t(index) >= mDefinition->mPolygons.size()) return 0;
    const ELightDefinition& d = *mDefinition;
    const ELightPolygon& polygon = d.mPolygons[size_t(index)];
    std::vector<VisVector_cl> points;
    points.reserve(polygon.mPoints.size());
    for (const VisVector_cl& q : polygon.mPoints) points.emplace_back(q.x, q.y, q.z);
    const size_t count = points.size();
    if (count < 3) return 0;

    VisVector_cl g(0, 0, 0);
    for (const VisVector_cl& q : points) g += q;
    g = g * (1.0f / float(count));
    // Window panes glow a little beyond their frame.
    if (!d.mDarkLight && polygon.mTextured)
        for (VisVector_cl& q : points) q = g + (q - g) * (4.0f / 3.0f);

    // Normal and winding: a vote over the corners, then the sign of the area.
    const VisVector_cl& last = points[count - 1];
    // This first guess comes from the corner at point 0 alone and points the wrong way if that
    // corner is a notch. In an L of six points with the notch there, the first vote cancels the
    // starting -1, the other four count against it, and -4 flips the normal.
    VisVector_cl n = (points[0] - last).Cross(points[1] - last);
    n.Normalize();
    int vote = -1;
    for (size_t i = 0; i + 1 < count; ++i) {
        const VisVector_cl& q = i == 0 ? last : points[i - 1];
        vote += (points[i] - q).Cross(points[i + 1] - q).Dot(n) >= 0.0f ? 1 : -1;
    }
    if (vote < 0) n = -n;
    VisVector_cl area(0, 0, 0);
    for (size_t i = 0; i < count; ++i) area += points[i].Cross(points[(i + 1) % count]);
    // The sign of z decides, with x and then y standing in when it is exactly 0. A negative sign
    // reverses the point order and the normal together, so they keep matching.
    const float decide = area.z != 0.0f ? area.z : (area.x != 0.0f ? area.x : area.y);
    std::vector<size_t> list(count);
    for (size_t i = 0; i < count; ++i) list[i] = decide >= 0.0f ? i : count - 1 - i;
    if (decide < 0.0f) n = -n;

    // Ear walk: convex polygons give n - 2 triangles covering them.
    std::vector<size_t> emitted;
    emitted.reserve(3 * (count - 2));
    size_t i0 = list.size() - 1;
    // Each pass drops one corner, so the count agrees with GetVertexCount. Four points give 3-0-1,
    // then 1-2-3.
    while (list.size() > 2) {
        const size_t i1 = (i0 + 1) % list.size();
        const size_t i2 = (i1 + 1) % list.size();
        emitted.push_back(list[i0]);
        emitted.push_back(list[i1]);
        emitted.push_back(list[i2]);
        list.erase(list.begin() + long(i1));
        // After the erase, i1 already names the corner that followed the removed one, unless that
        // was the end of the list.
        i0 = i1 >= list.size() ? 0 : i1;
    }

    // Texture projection onto the polygon's plane.
    const float length = n.GetLength();
    // Angles of 90 mean no turn, as for a normal along z: u then runs along x and v along y. The
    // clamp keeps rounding from pushing acos out of its domain.
    float alpha = 90.0f, beta = 90.0f;
    if (length > 0.0f && std::isfinite(length)) {
        alpha = std::acos(std::clamp(n.y / length, -1.0f, 1.0f)) * 360.0f / (2.0f * VisMath_cl::kPi);
        beta = std::acos(std::clamp(n.x / length, -1.0f, 1.0f)) * 360.0f / (2.0f * VisMath_cl::kPi);
    }
    const VisMatrix3x3_cl q = VisMath_cl::EulerToMatrix(0.0f, beta - 90.0f, alpha - 90.0f);
    const VisVector_cl p(mPosition.x, mPosition.y, mPosition.z);
    std::vector<VisVector_cl> s(emitted.size());
    VisVector_cl lo(3.4e38f, 3.4e38f, 3.4e38f), hi(-3.4e38f, -3.4e38f, -3.4e38f);
    for (size_t i = 0; i < emitted.size(); ++i) {
        s[i] = q * (points[emitted[i]] + p);
        lo = VisVector_cl(std::min(lo.x, s[i].x), std::min(lo.y, s[i].y), std::min(lo.z, s[i].z));
        hi = VisVector_cl(std::max(hi.x, s[i].x), std::max(hi.y, s[i].y), std::max(hi.z, s[i].z));
    }
    // A flat extent divides by 1 instead of 0, leaving the coordinate at 0. Otherwise the texture
    // spans the polygon once: over x from 100 to 300, 150 gives 0.25.
    const float rangeU = hi.x - lo.x != 0.0f ? hi.x - lo.x : 1.0f;
    const float rangeV = hi.y - lo.y != 0.0f ? hi.y - lo.y : 1.0f;

    // Dark lights keep their full colour whatever the daylight or the intensity.
    const int c = d.mDarkLight ? 255 : GetDaylightBrightness() * mIntensity / 255;
    const uint8_t r = Scaled(polygon.mColor, 16, c), gr = Scaled(polygon.mColor, 8, c),
                  b = Scaled(polygon.mColor, 0, c);
    float radius = 0.0f;
    for (size_t i = 0; i < emitted.size(); ++i) {
        // The orientation goes into the drawn position only; the texture projection above used the
        // unturned points.
        const VisVector_cl at = Sane(p + mOrientation * points[emitted[i]]);
        float u = (s[i].x - lo.x) / rangeU, v = (s[i].y - lo.y) / rangeV;
        if (!std::isfinite(u)) u = 0.0f;
        if (!std::isfinite(v)) v = 0.0f;
        out[i] = {at.x, at.y, at.z, u, v, r, gr, b, 255};
        radius = std::max(radius, (at - p).GetLength());
    }
    mRadii[1] = radius;
    if (size_t(index) < mPolygonBounds.size()) {
        const VisMatrix3x3_cl back = q.GetTransposed();
        // The transpose undoes the rotation q. The two results are opposite corners of the
        // projected box, so they need not be ordered low to high on each axis.
        mPolygonBounds[size_t(index)] = {back * lo, back * hi};
    }
    const int written = int(emitted.size());
    triangles = written / 3;
    return written;
}
