// The two mesh builders of a detail polygon: the filled area (with a border fading
// outward) and the strip along an open path (with fading borders on both sides). Both
// cut their shapes with the ground grid mesher, so the mesh follows the ground.

#include "Game/world/detailpolygon.h"

#include "Game/scene/scene.h"
#include "Game/state/GameState.h"
#include "Game/state/GameVariables.h"
#include "re_dodeziz/enginehelpers.h"
#include "re_dodeziz/geometry.h"
#include "re_dodeziz/variable.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const VisVector_cl kUp(0.0f, 0.0f, 1.0f);
constexpr float kTextureRepeat = 2048.0f;

bool MeshWanted() {
    return EScene::IsEditorRunning() || !GameState::Current() || q4_detaillevel.GetInt() >= 2;
}

VisVector_cl Flat(const VisVector_cl& v) {
    return VisVector_cl(v.x, v.y, 0.0f, 1.0f);
}

// Unit length unless shorter than 1e-6 (then as it is).
VisVector_cl Normalized(VisVector_cl v) {
    NormalizeVector(v.x, v.y, v.z);
    v.w = 1.0f;
    return v;
}

// Distance of p from the line through a and b in x-y; the distance from a when the line
// has no direction.
float LineDistance2D(const VisVector_cl& p, const VisVector_cl& a, const VisVector_cl& b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len = std::sqrt(dx * dx + dy * dy);
    if (!(len > 0.0f)) return std::sqrt((p.x - a.x) * (p.x - a.x) + (p.y - a.y) * (p.y - a.y));
    return std::fabs(dx * (p.y - a.y) - dy * (p.x - a.x)) / len;
}

// The same in three dimensions.
float LineDistance3D(const VisVector_cl& p, const VisVector_cl& a, const VisVector_cl& b) {
    const VisVector_cl ab = b - a;
    const float len = ab.GetLength();
    if (!(len > 0.0f)) return (p - a).GetLength();
    return ab.Cross(p - a).GetLength() / len;
}

uint32_t WithAlpha(int alpha) {
    return (uint32_t(alpha) << 24) | 0x00FFFFFFu;
}

// The points of the outline as vectors, in order.
std::vector<VisVector_cl> OutlinePoints(const EPolygon& outline) {
    std::vector<VisVector_cl> points;
    points.reserve(size_t(outline.GetPointCount()));
    for (auto* node = outline.mPointList.GetHead(); node; node = node->next)
        points.push_back(node->value->GetPosition());
    return points;
}

// The quadrilateral (or triangle) through the mesher into out; its own box bounds the
// mesher's work.
void ClipShape(EPolygon& scratch, std::initializer_list<VisVector_cl> corners, BLArray<VisVector_cl>& out) {
    scratch.Clear();
    for (const VisVector_cl& c : corners) scratch.AddPoint(c.x, c.y, 0.0f, false);
    scratch.UpdateBounds();
    EDetailPolygon::ClipToGrid(scratch, out);
}

} // namespace

void EDetailPolygon::BorderOffset(const VisVector_cl& p0, const VisVector_cl& p1, const VisVector_cl& p2,
                                  bool ccw, VisVector_cl& onOutline, VisVector_cl& outside) const {
    VisVector_cl na = Normalized((p1 - p0).Cross(kUp));
    VisVector_cl nb = Normalized((p2 - p1).Cross(kUp));
    if (!ccw) {
        na = -na;
        nb = -nb;
    }
    const VisVector_cl b = Normalized((na + nb) * 0.5f);
    onOutline = VisVector_cl(p1.x, p1.y, 0.0f, 1.0f);
    outside = VisVector_cl(p1.x + mBorderWidth * b.x, p1.y + mBorderWidth * b.y, 0.0f, 1.0f);
}

namespace {

// Distance of p from the edge a-b in x-y: from the line inside the edge, else from the
// nearer end.
float EdgeDistance(const VisVector_cl& p, const VisVector_cl& a, const VisVector_cl& b) {
    const float ex = b.x - a.x, ey = b.y - a.y;
    const float len2 = ex * ex + ey * ey;
    const float t = len2 > 0.0f ? -((a.x - p.x) * ex + (a.y - p.y) * ey) / len2 : 0.0f;
    if (t > 0.0f && t < 1.0f) return std::fabs(ex * (p.y - a.y) - ey * (p.x - a.x)) / std::sqrt(len2);
    const float da = std::hypot(p.x - a.x, p.y - a.y), db = std::hypot(p.x - b.x, p.y - b.y);
    return da < db ? da : db;
}

// The outline's edges filed in square buckets, so that the border's fade only looks at
// the edges near a vertex: beyond half the border width every vertex is transparent
// anyway, so only edges closer than that decide.
class EdgeBuckets {
public:
    EdgeBuckets(const std::vector<VisVector_cl>& points, float reach) : mPoints(points), mReach(reach) {
        const size_t n = points.size();
        if (n == 0 || !(reach > 0.0f)) return;
        mLoX = mHiX = points[0].x;
        mLoY = mHiY = points[0].y;
        for (const VisVector_cl& q : points) {
            mLoX = std::fmin(mLoX, q.x), mHiX = std::fmax(mHiX, q.x);
            mLoY = std::fmin(mLoY, q.y), mHiY = std::fmax(mHiY, q.y);
        }
        // Buckets no smaller than the reach and at most 256 a side.
        mSize = std::fmax(reach, std::fmax(mHiX - mLoX, mHiY - mLoY) / 256.0f);
        if (!std::isfinite(mSize) || !(mSize > 0.0f)) return;
        mColumns = int((mHiX - mLoX) / mSize) + 1;
        mRows = int((mHiY - mLoY) / mSize) + 1;
        mBuckets.resize(size_t(mColumns) * size_t(mRows));
        for (size_t k = 0; k < n; ++k) {
            const VisVector_cl& a = points[k];
            const VisVector_cl& b = points[(k + 1) % n];
            const int r0 = Row(std::fmin(a.y, b.y)), r1 = Row(std::fmax(a.y, b.y));
            const int c0 = Column(std::fmin(a.x, b.x)), c1 = Column(std::fmax(a.x, b.x));
            // An edge across much of the outline is looked at by every query instead.
            if ((r1 - r0 + 1) * (c1 - c0 + 1) > kMaxBucketsPerEdge) {
                mLong.push_back(k);
                continue;
            }
            for (int r = r0; r <= r1; ++r)
                for (int c = c0; c <= c1; ++c)
                    mBuckets[size_t(r) * size_t(mColumns) + size_t(c)].push_back(k);
        }
    }
    // The distance to the outline when it is below the reach, else the reach.
    float Distance(const VisVector_cl& p) const {
        if (mBuckets.empty()) return mReach;
        float best = mReach;
        const size_t n = mPoints.size();
        for (size_t k : mLong) best = std::fmin(best, EdgeDistance(p, mPoints[k], mPoints[(k + 1) % n]));
        for (int r = Row(p.y - mReach); r <= Row(p.y + mReach); ++r)
            for (int c = Column(p.x - mReach); c <= Column(p.x + mReach); ++c)
                for (size_t k : mBuckets[size_t(r) * size_t(mColumns) + size_t(c)])
                    best = std::fmin(best, EdgeDistance(p, mPoints[k], mPoints[(k + 1) % n]));
        return best;
    }

private:
    int Column(float x) const { return std::clamp(int(std::fmax(x - mLoX, 0.0f) / mSize), 0, mColumns - 1); }
    int Row(float y) const { return std::clamp(int(std::fmax(y - mLoY, 0.0f) / mSize), 0, mRows - 1); }

    const std::vector<VisVector_cl>& mPoints;
    float mReach;
    float mLoX = 0, mHiX = 0, mLoY = 0, mHiY = 0, mSize = 1;
    int mColumns = 0, mRows = 0;
    std::vector<std::vector<size_t>> mBuckets;
    std::vector<size_t> mLong;
    static constexpr int kMaxBucketsPerEdge = 64;
};

// Beyond this many points an outline the grid cannot cut is not ear-clipped: clipping
// ears costs up to the cube of the point count, and such outlines are tangled drawings.
constexpr int kMaxEarClipPoints = 1000;

} // namespace

float EDetailPolygon::DistanceToOutline(const VisVector_cl& p) const {
    float best = 1e30f;
    const std::vector<VisVector_cl> points = OutlinePoints(mOutline);
    const size_t n = points.size();
    for (size_t k = 0; k < n; ++k) best = std::fmin(best, EdgeDistance(p, points[k], points[(k + 1) % n]));
    return best;
}

void EDetailPolygon::BuildFilled() {
    const int count = mOutline.GetPointCount();
    if (count < 3 || !MeshWanted()) {
        HideMesh(true);
        return;
    }
    BLArray<VisVector_cl> points;
    if (!ClipToGrid(mOutline, points)) {
        // A notch the grid cannot cut: ear-clip the outline and mesh each triangle.
        points.RemoveAll();
        std::vector<VisVector_cl> outline = OutlinePoints(mOutline);
        // A point repeated at once adds no ear and only stalls the clipping.
        outline.erase(std::unique(outline.begin(), outline.end(),
                                  [](const VisVector_cl& a, const VisVector_cl& b) {
                                      return a.x == b.x && a.y == b.y;
                                  }),
                      outline.end());
        if (outline.size() > 1 && outline.front().x == outline.back().x &&
            outline.front().y == outline.back().y)
            outline.pop_back();
        BLArray<VisVector_cl> triangles;
        if (int(outline.size()) <= kMaxEarClipPoints)
            TriangulatePolygon(outline.data(), int(outline.size()), triangles);
        EPolygon scratch;
        scratch.mRecordUndo = false;
        for (int t = 0; t + 2 < triangles.GetCount(); t += 3)
            ClipShape(scratch, {triangles[t], triangles[t + 1], triangles[t + 2]}, points);
    }
    const int innerCount = points.GetCount();

    if (mBorderWidth > 0.0f) {
        const bool ccw = mOutline.IsCounterClockwise();
        const std::vector<VisVector_cl> outline = OutlinePoints(mOutline);
        const size_t n = outline.size();
        EPolygon scratch;
        scratch.mRecordUndo = false;
        for (size_t k = 0; k < n; ++k) {
            const VisVector_cl& a = outline[k];
            const VisVector_cl& b = outline[(k + 1) % n];
            const VisVector_cl& c = outline[(k + 2) % n];
            const VisVector_cl& d = outline[(k + 3) % n];
            VisVector_cl b0, b1, c0, c1;
            BorderOffset(a, b, c, ccw, b0, b1);
            BorderOffset(b, c, d, ccw, c0, c1);
            ClipShape(scratch, {b0, b1, c1, c0}, points);
        }
    }

    const VisVector_cl lo = mOutline.GetBoundsMin(), hi = mOutline.GetBoundsMax();
    const float spanX = hi.x - lo.x, spanY = hi.y - lo.y;
    const std::vector<VisVector_cl> outlinePoints = OutlinePoints(mOutline);
    const float fadeReach = 0.5f * mBorderWidth;
    const EdgeBuckets edges(outlinePoints, fadeReach);
    const int vertices = points.GetCount() - points.GetCount() % 3;
    SetTriangleCount(vertices / 3);
    for (int k = 0; k < vertices; ++k) {
        const VisVector_cl& p = points[k];
        EDetailPolygonVertex& v = mTriangles[k / 3].v[k % 3];
        v.x = p.x;
        v.y = p.y;
        v.z = p.z + mHeightOffset;
        v.color = 0xFFFFFFFFu;
        if (k >= innerCount) {
            const float d = edges.Distance(p);
            const int alpha = d < fadeReach ? int((1.0f - d / fadeReach) * 255.0f) : 0;
            v.color = WithAlpha(alpha > 0 ? alpha : 0);
        }
        // All points on one line leave a span of 0: the coordinate stays 0.
        v.u = spanX > 0.0f ? (p.x - lo.x) / spanX : 0.0f;
        v.v = spanY > 0.0f ? (p.y - lo.y) / spanY : 0.0f;
        const VisVector_cl n = GroundNormalAt(p);
        v.nx = n.x;
        v.ny = n.y;
        v.nz = n.z;
    }
    UploadMesh();
}

void EDetailPolygon::BuildStrip() {
    const int count = mOutline.GetPointCount();
    if (count < 2 || !MeshWanted()) {
        HideMesh(true);
        return;
    }
    const std::vector<VisVector_cl> path = OutlinePoints(mOutline);
    const float outerWidth = mWidth + mBorderWidth;
    VisVector_cl n = Normalized((path[1] - path[0]).Cross(kUp));
    VisVector_cl D = n * mWidth, G = n * outerWidth;
    float length = 0.0f;
    std::vector<EDetailPolygonVertex> vertices;
    BLArray<VisVector_cl> points;
    EPolygon scratch;
    scratch.mRecordUndo = false;

    for (size_t i = 0; i + 1 < path.size(); ++i) {
        const VisVector_cl& p = path[i];
        const VisVector_cl& q = path[i + 1];
        const VisVector_cl direction = i + 2 < path.size() ? path[i + 2] - p : q - p;
        n = Normalized(direction.Cross(kUp));
        const VisVector_cl D2 = n * mWidth, G2 = n * outerWidth;

        points.RemoveAll();
        ClipShape(scratch, {p - D, p + D, q + D2, q - D2}, points);
        ClipShape(scratch, {p - D, q - D2, q - G2, p - G}, points);
        ClipShape(scratch, {p + D, p + G, q + G2, q + D2}, points);

        const VisVector_cl outerA = p - G, outerB = q - G2;
        const VisVector_cl s = Normalized(Flat(outerB - outerA));
        const VisVector_cl e = s.Cross(kUp);
        const VisVector_cl acrossA = p - e * mWidth - s * mWidth;
        const VisVector_cl acrossB = p + e * mWidth - s * mWidth;
        for (const VisVector_cl& point : points) {
            EDetailPolygonVertex v;
            v.x = point.x;
            v.y = point.y;
            v.z = GroundHeightAt(point.x, point.y);
            // A degenerate path can leave a point undefined: it falls back to the path.
            if (!std::isfinite(v.x) || !std::isfinite(v.y)) {
                v.x = p.x;
                v.y = p.y;
            }
            const VisVector_cl at(v.x, v.y, v.z);
            const VisVector_cl normal = GroundNormalAt(at);
            v.nx = normal.x;
            v.ny = normal.y;
            v.nz = normal.z;
            const float d = LineDistance3D(at, p, q);
            int alpha = 255;
            if (d > mWidth) {
                alpha = 0;
                if (mBorderWidth != 0.0f) {
                    // A border a stored strip makes vanishingly thin sends the fade to
                    // minus infinity; it stays an alpha.
                    const float fade = (1.0f - (d - mWidth) / mBorderWidth) * 255.0f;
                    alpha = fade > 0.0f ? (fade < 255.0f ? int(fade) : 255) : 0;
                }
            }
            v.color = WithAlpha(alpha);
            v.u = LineDistance2D(at, outerA, outerB) / kTextureRepeat;
            v.v = (LineDistance2D(at, acrossA, acrossB) + length) / kTextureRepeat;
            vertices.push_back(v);
        }
        length += (q - p).GetLength();
        D = D2;
        G = G2;
    }

    const int triangles = int(vertices.size() / 3);
    SetTriangleCount(triangles);
    for (int k = 0; k < triangles * 3; ++k) {
        EDetailPolygonVertex& v = mTriangles[k / 3].v[k % 3];
        v = vertices[size_t(k)];
        v.z += mHeightOffset;
    }
    UploadMesh();
}
