/*
 * Stores a route as nodes with running distances and turns a distance along it into a position,
 * heading and gear. Nodes enter through AddNode, AddCurve or the archive reader; on curved types
 * the curve array runs parallel to the node array, and the editing methods cut and move both
 * together. The queries share one scheme: FindNodeAtDistance picks the node that ends the segment,
 * the previous node's distance is subtracted, and the remainder is measured inside that segment.
 * The type selects curve or straight-line handling, so it must be set before nodes are added.
 * Changes to the nodes set mChanged, which stays set until SetChanged resets it.
 */
#include "Game/scene/routerpath.h"

#include "Game/common/archive.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenecamera.h"
#include "Game/scene/scenegrid.h"
#include "Game/state/GameState.h"
#include "platform/engine/ventity.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

bool IsCurvedType(int32_t type) {
    return type == ERouterPath::kCurvedStreet || type == ERouterPath::kCurved;
}

bool IsStraightType(int32_t type) {
    return type == ERouterPath::kStraight || type == ERouterPath::kStraightWide;
}

// Height is left out, so a climb adds nothing to the running distances: (0, 0, 0) to (3, 4, 100)
// counts as 5.
float GroundDistance(const VisVector_cl& a, const VisVector_cl& b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

// A packed position (shorts z, y, x, or the single short -32768 for the unset position)
// read with every short checked, so a form cut short fails instead of leaving a
// half-read point.
bool ReadPackedPoint(EArchive& archive, VisVector_cl& out) {
    // z comes first because it doubles as the marker: an unset position is two bytes long, and
    // reading y and x after it would swallow the next field.
    int16_t z = 0, y = 0, x = 0;
    if (!archive.Read(z)) return false;
    if (z == -32768) {
        out = VisVector_cl(-65500.0f, 65500.0f, -65500.0f);
        return true;
    }
    if (!archive.Read(y) || !archive.Read(x)) return false;
    out = VisVector_cl(float(x), float(y), float(z));
    return true;
}

// A curve's saved form (the degree as a char, then degree + 1 packed points); false
// when the form is cut short or the degree is not one a path can hold.
bool ReadCurve(EArchive& archive, ECurve& curve) {
    char degree = 0;
    // The degree is checked before the loop below, which fills p[0] to p[degree] and would
    // otherwise run past the array.
    if (!archive.Read(degree) || degree < 0 || degree > ECurve::kMaxDegree) return false;
    VisVector_cl p[ECurve::kMaxDegree + 1];
    for (int k = 0; k <= degree; ++k)
        if (!ReadPackedPoint(archive, p[k])) return false;
    switch (degree) {
        case 2: curve.SetQuadratic(p[0], p[1], p[2]); break;
        case 3: curve.SetCubic(p[0], p[1], p[2], p[3]); break;
        case 4: curve.SetQuartic(p[0], p[1], p[2], p[3], p[4]); break;
        // Degrees without a setter here are filled in by hand, starting from a fresh ECurve so
        // that no points of the caller's old curve remain.
        default:
            curve = ECurve();
            curve.mDegree = int8_t(degree);
            for (int k = 0; k <= degree; ++k) curve.mPoints[k] = p[k];
            break;
    }
    return !archive.IsDamaged();
}

// The direction of travel at t, not yet the way the unit faces; callers pass the result through
// TurnForGear.
float TangentHeading(const ECurve& curve, float t) {
    return HeadingFromVector(curve.GetDerivative(t));
}

} // namespace

float ERouterPath::TurnForGear(float heading, uint8_t gear) {
    if (!(gear & 2)) return heading;
    return heading <= VisMath_cl::kPi ? heading + VisMath_cl::kPi : heading - VisMath_cl::kPi;
}

// The type goes back to kNone as well, so a path to be refilled needs its type set afterwards, as
// Reset does.
void ERouterPath::Clear() {
    mType = kNone;
    mNodes.SetSize(0);
    mCurves.SetSize(0);
    mChanged = true;
}

// The distance is the previous node's plus the ground distance to the new one, with 0 for the
// first: nodes at (0, 0), (3, 4) and (3, 10) get 0, 5 and 11.
void ERouterPath::AddNode(const VisVector_cl& position, float heading, uint8_t gear) {
    ERouterPathNode node;
    node.mPosition = position;
    node.mHeading = heading;
    node.mGear = gear;
    const int n = mNodes.GetCount();
    node.mDistance =
        n == 0 ? 0.0f : mNodes[n - 1].mDistance + GroundDistance(mNodes[n - 1].mPosition, position);
    mNodes.Add(node);
    // The placeholder curve keeps curve i paired with node i; without it later curves would be
    // looked up under the wrong node.
    if (IsCurvedType(mType)) {
        ECurve curve;
        curve.SetQuadratic(position, position, position);
        mCurves.Add(curve);
    }
    mChanged = true;
}

// The distance grows by the curve's length, not by the gap between nodes, so even a first node can
// start above 0. Position and curve are stored independently, so the caller has to pass a curve
// that ends at position. A curve is added whatever the path's type is.
void ERouterPath::AddCurve(const VisVector_cl& position, const ECurve& curve, uint8_t gear) {
    ERouterPathNode node;
    node.mPosition = position;
    node.mGear = gear;
    const int n = mNodes.GetCount();
    node.mDistance = curve.GetLength() + (n > 0 ? mNodes[n - 1].mDistance : 0.0f);
    node.mHeading = TurnForGear(TangentHeading(curve, 1.0f), gear);
    mNodes.Add(node);
    mCurves.Add(curve);
    mChanged = true;
}

float ERouterPath::GetLength() const {
    const int n = mNodes.GetCount();
    return n > 0 ? mNodes[n - 1].mDistance : 0.0f;
}

// With node distances 0, 10 and 25, segment 1 begins at 0, segment 2 at 10, and any i from 3 on
// gives 25.
float ERouterPath::GetNodeDistance(int i) const {
    const int n = mNodes.GetCount();
    if (i < 1) return 0.0f;
    if (i < n) return mNodes[i - 1].mDistance;
    return GetLength();
}

// With node distances 0, 10 and 25, d = 10 gives 1, d = 10.5 gives 2 and d = 30 gives 2: a node
// belongs to the segment it ends. The result is not always a valid index. An empty path gives 1,
// and a single node gives 1 for d <= 0 but 0 once d reaches its distance, so callers test the
// result against both 1 and the node count.
int ERouterPath::FindNodeAtDistance(float d) const {
    const int n = mNodes.GetCount();
    if (d <= 0.0f || n == 0) return 1;
    if (d >= mNodes[n - 1].mDistance) return n - 1;
    if (n <= 1) return 1;
    for (int i = 1; i < n; ++i)
        if (mNodes[i].mDistance >= d) return i;
    return n - 1;
}

// An empty path or a type outside kStraight to kCurved gives the zero vector. On straight paths d
// is not clamped: with level nodes at x = 0 and x = 10, d = 12 continues the line to x = 12, and a
// negative d runs backwards from the start.
VisVector_cl ERouterPath::GetPositionAt(float d) const {
    const int n = mNodes.GetCount();
    if (n == 0 || mType < kStraight || mType > kCurved) return VisVector_cl(0, 0, 0, 1);
    const int i = FindNodeAtDistance(d);
    // Index 0 comes back only for a single-node path, which has no previous node to subtract.
    const float local = i < 1 ? 0.0f : d - mNodes[i - 1].mDistance;
    if (IsCurvedType(mType)) {
        const int curves = mCurves.GetCount();
        if (curves == 0) return mNodes[n - 1].mPosition;
        if (i < curves) return mCurves[i].GetPoint(mCurves[i].GetParameterAtLength(local));
        // Reached when the index lies beyond the curves, for instance a single-node path asked for
        // d = 0; the end of the last curve stands in.
        return mCurves[curves - 1].GetPoint(1.0f);
    }
    // The two tests catch the single-node path, where the index is 1 or 0 and there is no segment
    // to walk along.
    if (i >= n) return mNodes[n - 1].mPosition;
    if (i < 1) return mNodes[i].mPosition;
    const VisVector_cl& from = mNodes[i - 1].mPosition;
    VisVector_cl dir = mNodes[i].mPosition - from;
    dir.Normalize();
    return from + dir * local;
}

// A curved path takes the tangent at d, turned for the gear of the node that ends the segment. A
// straight path has one heading per segment, that of its end node, so the heading jumps at nodes
// instead of blending.
float ERouterPath::GetDirectionAt(float d) const {
    const int n = mNodes.GetCount();
    if (n == 0 || mType < kStraight || mType > kCurved) return 0.0f;
    const int i = FindNodeAtDistance(d);
    const float local = i < 1 ? 0.0f : d - mNodes[i - 1].mDistance;
    if (IsCurvedType(mType)) {
        if (i < mCurves.GetCount() && i < n)
            return TurnForGear(TangentHeading(mCurves[i], mCurves[i].GetParameterAtLength(local)),
                               mNodes[i].mGear);
        return mNodes[n - 1].mHeading;
    }
    return i < n ? mNodes[i].mHeading : mNodes[n - 1].mHeading;
}

// Gives the same answers as GetPositionAt and GetDirectionAt, but on curved paths finds the
// segment and the curve parameter once for both. A change to the edge rules of either has to be
// made here too.
void ERouterPath::GetPositionAndDirectionAt(float d, VisVector_cl& position, float& heading) const {
    const int n = mNodes.GetCount();
    if (n == 0 || mType < kStraight || mType > kCurved) {
        position = VisVector_cl(0, 0, 0, 1);
        heading = 0.0f;
        return;
    }
    const int i = FindNodeAtDistance(d);
    const float local = i < 1 ? 0.0f : d - mNodes[i - 1].mDistance;
    if (IsCurvedType(mType)) {
        const int curves = mCurves.GetCount();
        if (i < curves && i < n) {
            const float t = mCurves[i].GetParameterAtLength(local);
            position = mCurves[i].GetPoint(t);
            heading = TurnForGear(TangentHeading(mCurves[i], t), mNodes[i].mGear);
        } else {
            position = curves > 0 ? mCurves[curves - 1].GetPoint(1.0f) : mNodes[n - 1].mPosition;
            heading = mNodes[n - 1].mHeading;
        }
        return;
    }
    position = GetPositionAt(d);
    heading = GetDirectionAt(d);
}

// The wide straight and street types count as forward everywhere, whatever their nodes store. On
// the other types the gear is that of the node ending the segment, and 0 before the start, at the
// full length and beyond it.
uint8_t ERouterPath::GetGearAt(float d) const {
    if (mType == kStraightWide || mType == kCurvedStreet) return 1;
    const int n = mNodes.GetCount();
    if (n == 0 || d < 0.0f || d >= GetLength()) return 0;
    const int i = FindNodeAtDistance(d);
    return i < n ? mNodes[i].mGear : 0;
}

// With distances 0, 10, 25 and gears 0, 1, 2, d = 8 and ahead = 5 reach into the segment ending at
// 25, which is driven in reverse, so the answer is 11 instead of 13. The wide straight and street
// types have no gear changes to stop for, and for them the result is not limited to the length.
float ERouterPath::GetLookAheadDistance(float d, float ahead) const {
    if (mType == kStraightWide || mType == kCurvedStreet) return d + ahead;
    const int n = mNodes.GetCount();
    if (n == 0) return 0.0f;
    if (d <= 0.0f) return ahead;
    const float length = GetLength();
    if (d >= length) return length;
    const int s = FindNodeAtDistance(d);
    if (s >= n) return length;
    int e = -1;
    for (int i = s; i < n; ++i)
        if (mNodes[i].mDistance >= d + ahead) {
            e = i;
            break;
        }
    // No node lies as far as d + ahead, so the path ends first and its length is the answer.
    if (e < 0) return length;
    // Bit 1 of the gear marks forward travel. Node s ends the segment holding d, so the stop lies
    // 1 past the point where that segment finishes.
    if ((mNodes[e].mGear & 1) != (mNodes[s].mGear & 1)) return mNodes[s].mDistance + 1.0f;
    return d + ahead;
}

// With distances 0, 10, 20, 30, a = 0, b = 2 and a curve of length 15, the new node 1 gets 15, the
// old node 3 moves to index 2 with 25, and three nodes remain. Node a is kept, and the curve
// should start there and end at node b, since the joined node takes b's position.
bool ERouterPath::ReplaceWithCurve(int a, int b, const ECurve& curve, uint8_t gear, bool refuseLonger) {
    const int n = mNodes.GetCount();
    // Indices outside the path would write past the arrays.
    if (a < 0 || b <= a || b >= n) return false;
    mChanged = true;
    const float newEnd = mNodes[a].mDistance + curve.GetLength();
    const float difference = newEnd - mNodes[b].mDistance;
    // The comparison covers the whole route up to b, not only the replaced part: with b at 100, a
    // new end of 109 is accepted and 111 refused. The test for a distance above 0 protects the
    // division.
    if (refuseLonger && difference >= 0.0f && mNodes[b].mDistance > 0.0f &&
        newEnd / mNodes[b].mDistance > 1.1f)
        return false;

    // The joined node is completed before anything is written, because with b = a + 1 it goes into
    // the slot its position is read from.
    ERouterPathNode joined;
    joined.mPosition = mNodes[b].mPosition;
    joined.mHeading = TurnForGear(TangentHeading(curve, 1.0f), gear);
    joined.mDistance = newEnd;
    joined.mGear = gear;
    mNodes[a + 1] = joined;
    // Curves are moved only when there is one for each node; a straight path without curves skips
    // those steps.
    const bool curved = mCurves.GetCount() == n;
    if (curved) mCurves[a + 1] = curve;

    // Closing the gap in place, front to back, is sound because b is at least a + 1, so the write
    // index never passes the read index. Every later node is shifted by the same difference, which
    // keeps the distances running.
    int to = a + 2;
    for (int from = b + 1; from < n; ++from, ++to) {
        mNodes[to] = mNodes[from];
        mNodes[to].mDistance += difference;
        if (curved) mCurves[to] = mCurves[from];
    }
    const int count = n + a - b + 1;
    mNodes.SetSize(count);
    if (curved) mCurves.SetSize(count);
    return true;
}

// A count of 0 or less clears the path, type included. A count above the number of nodes leaves
// the nodes as they are.
void ERouterPath::Truncate(int count) {
    mChanged = true;
    if (count <= 0) {
        Clear();
        return;
    }
    if (mNodes.GetCount() < count) return;
    mNodes.SetSize(count);
    if (mCurves.GetCount() > count) mCurves.SetSize(count);
}

// Distances are not copied: AddNode and AddCurve work them out anew from this path's own end.
// Mixing a straight and a curved path appends no nodes.
void ERouterPath::Append(const ERouterPath& other, int first, bool join) {
    if (other.mType == kNone) return;
    mChanged = true;
    // The type is taken over before the kinds are compared; an empty kNone path would otherwise
    // match neither branch.
    if (mType == kNone) mType = other.mType;
    if (first < 0) first = 0;
    const int count = other.mNodes.GetCount();
    if (IsStraightType(mType) && IsStraightType(other.mType)) {
        for (int i = first; i < count; ++i) {
            const ERouterPathNode& node = other.mNodes[i];
            AddNode(node.mPosition, node.mHeading, node.mGear);
        }
    } else if (IsCurvedType(mType) && IsCurvedType(other.mType)) {
        // Both counts bound the loop, since each appended node needs its own curve.
        for (int i = first; i < count && i < other.mCurves.GetCount(); ++i) {
            const ERouterPathNode& node = other.mNodes[i];
            const int own = mNodes.GetCount();
            // The first appended curve begins at a node of other that this path may not end at.
            // The bridge replaces it, and with its middle point halfway it is a straight line: (0,
            // 0) to (10, 0) gets (5, 0) in between. The heading then follows the bridge, not the
            // copied node.
            if (join && own > 0 && i == first) {
                const VisVector_cl& from = mNodes[own - 1].mPosition;
                ECurve bridge;
                bridge.SetQuadratic(from, (from + node.mPosition) * 0.5f, node.mPosition);
                AddCurve(node.mPosition, bridge, node.mGear);
            } else {
                AddCurve(node.mPosition, other.mCurves[i], node.mGear);
            }
        }
    }
}

// Values are compared exactly, with no tolerance, so a path read back from its saved form can
// differ from its source through the rounded headings and positions alone. When one path is the
// beginning of the other, the answer is the shorter count: 3 nodes against 5 give 3.
int ERouterPath::FindFirstDifference(const ERouterPath& other) const {
    const int n = mNodes.GetCount(), m = other.mNodes.GetCount();
    const int common = n < m ? n : m;
    const bool curved = IsCurvedType(mType);
    for (int i = 0; i < common; ++i) {
        const ERouterPathNode& a = mNodes[i];
        const ERouterPathNode& b = other.mNodes[i];
        if (a.mPosition.x != b.mPosition.x || a.mPosition.y != b.mPosition.y ||
            a.mPosition.z != b.mPosition.z || a.mHeading != b.mHeading || a.mDistance != b.mDistance ||
            a.mGear != b.mGear)
            return i;
        if (curved) {
            const bool hasA = i < mCurves.GetCount(), hasB = i < other.mCurves.GetCount();
            if (hasA != hasB || (hasA && mCurves[i] != other.mCurves[i])) return i;
        }
    }
    return n == m ? -1 : common;
}

namespace {
// A heading is kept in hundredths, cut toward zero. The quotient read back is the float
// nearest to it, which may lie a hair below the hundredth (2.11 reads as 2.1099999): cut
// again it would write 210 for the 211 read, and every load and save would turn a path a
// hundredth further. The value read is nudged away from zero until it writes what it read.
float ReadBackHeading(int16_t stored) {
    float heading = float(stored) / 100.0f;
    const float away = stored < 0 ? -1.0e9f : 1.0e9f;
    // The test uses the same multiplication and cast as WriteNode; if one changes, the other must
    // follow. The step limit ends the loop in any case.
    for (int step = 0; step < 16 && int16_t(heading * 100.0f) != stored; ++step)
        heading = std::nextafter(heading, away);
    return heading;
}
} // namespace

// The field order has to match the reads in SerializeFrom. A heading of 3.14159 is stored as 314,
// and the 16 bits hold headings up to about 327 radians either way.
bool ERouterPath::WriteNode(EArchive& archive, const ERouterPathNode& node, bool withDistance) const {
    archive.WritePackedVector(node.mPosition);
    archive.Write(int16_t(node.mHeading * 100.0f));
    if (withDistance) archive.Write(node.mDistance);
    return archive.Write(char(node.mGear)) > 0;
}

bool ERouterPath::SerializeTo(EArchive& archive) const {
    return WriteRange(archive, 0, mNodes.GetCount());
}

// The range is cut to the nodes held, and a reversed one is written as empty. Distances keep their
// value from the full path: nodes 1 and 2 of 0, 10, 25 are saved with 10 and 25, not 0 and 15. The
// count is stored in 16 bits, so a range must not exceed 32767 nodes.
bool ERouterPath::WriteRange(EArchive& archive, int first, int end) const {
    if (first < 0) first = 0;
    if (end > mNodes.GetCount()) end = mNodes.GetCount();
    if (end < first) end = first;
    const bool withDistance = !GameState::IsMultiplayer();
    archive.Write(static_cast<unsigned char>(mType));
    archive.Write(int16_t(end - first));
    bool ok = true;
    // The call stands before ok so that the remaining nodes are still written after a failure;
    // skipping them would leave fewer nodes than the count announces.
    for (int i = first; i < end; ++i) ok = WriteNode(archive, mNodes[i], withDistance) && ok;
    if (IsCurvedType(mType)) {
        // The curve range follows the node range but stops at the curves held, so the count
        // written matches the curves that follow.
        const int curveEnd = end < mCurves.GetCount() ? end : mCurves.GetCount();
        const int curves = curveEnd > first ? curveEnd - first : 0;
        archive.Write(int16_t(curves));
        for (int i = first; i < first + curves; ++i) ok = mCurves[i].SerializeTo(archive) && ok;
    }
    return ok;
}

// A failure in the type or node count leaves the old path untouched; a later one leaves the part
// read so far, so the path should not be used after false.
bool ERouterPath::SerializeFrom(EArchive& archive) {
    // Must agree with the setting under which the form was written, or every field after the first
    // heading is misread. Without stored distances the nodes keep the default 0.
    const bool withDistance = !GameState::IsMultiplayer();
    unsigned char type = 0;
    int16_t count = 0;
    if (!archive.Read(type) || !archive.Read(count) || count < 0) return false;
    mNodes.SetSize(0);
    mCurves.SetSize(0);
    mType = type;
    mChanged = true;
    // Nodes are taken one by one, so a damaged count never allocates more than the
    // archive really holds.
    for (int i = 0; i < count; ++i) {
        ERouterPathNode node;
        int16_t heading = 0;
        char gear = 0;
        if (!ReadPackedPoint(archive, node.mPosition) || !archive.Read(heading) ||
            (withDistance && !archive.Read(node.mDistance)) || !archive.Read(gear) || archive.IsDamaged())
            return false;
        node.mHeading = ReadBackHeading(heading);
        node.mGear = uint8_t(gear);
        // Nodes go straight into the array because AddNode would recompute the distance and, on
        // curved types, add a placeholder curve ahead of the real ones read below.
        mNodes.Add(node);
    }
    if (IsCurvedType(mType)) {
        int16_t curves = 0;
        if (!archive.Read(curves) || curves < 0) return false;
        for (int i = 0; i < curves; ++i) {
            ECurve curve;
            if (!ReadCurve(archive, curve)) {
                ConPrintAndLog("ERouterPath::SerializeFrom failed at curve %d", i);
                return false;
            }
            mCurves.Add(curve);
        }
    }
    return true;
}

void ERouterPath::DebugPrint() const {
    ConPrint("pathtype: %d numNodes: %d numcurves: %d", int(mType), mNodes.GetCount(), mCurves.GetCount());
    for (int i = 0; i < mNodes.GetCount(); ++i) {
        const ERouterPathNode& node = mNodes[i];
        ConPrint("node %d: pos:%.1f %.1f %.1f dir: %.1f dist: %.1f mov: %d", i, double(node.mPosition.x),
                 double(node.mPosition.y), double(node.mPosition.z), double(node.mHeading),
                 double(node.mDistance), int(node.mGear));
    }
    for (int i = 0; i < mCurves.GetCount(); ++i) {
        ConPrint("curve %d:", i);
        mCurves[i].Print();
    }
}

namespace {

// The ground under (x, y): the scene grid's surface, 0 without a scene.
float GroundHeight(float x, float y) {
    EScene* scene = GetScene();
    return scene ? scene->GetGrid().GetSurfaceHeight(x, y) : 0.0f;
}

// The height above the ground of the camera, which sets how finely curves are sampled.
float CameraHeightAboveGround() {
    EScene* scene = GetScene();
    if (!scene || !scene->GetCamera()) return 0.0f;
    const VisVector_cl& eye = scene->GetCamera()->GetPosition();
    return eye.z - GroundHeight(eye.x, eye.y);
}

} // namespace

void ERouterPath::DebugDraw(uint8_t red, uint8_t green, uint8_t blue, bool useNodeHeights,
                            bool showCoordinates, bool showIndices, int curveHeightMode,
                            bool showHeadings) const {
    const VColorRef colour(red, green, blue, 255);
    const int count = mNodes.GetCount();
    // With ground at 100 and a point at z = 30, the result is 110, or 140 with useNodeHeights. For
    // curves, height mode 1 overrides both and takes the larger of 110 and 30.
    auto lifted = [&](const VisVector_cl& p, bool curve) {
        const float ground = GroundHeight(p.x, p.y) + 10.0f;
        float z = useNodeHeights ? ground + p.z : ground;
        if (curve && curveHeightMode == 1) z = std::max(ground, p.z);
        return VisVector_cl(p.x, p.y, z);
    };
    auto labels = [&](int i, const VisVector_cl& at) {
        char text[64];
        if (showCoordinates) {
            std::snprintf(text, sizeof text, "%.2f, %.2f", double(mNodes[i].mPosition.x),
                          double(mNodes[i].mPosition.y));
            Vision::Game.DrawMessage3D(text, at);
        }
        if (showIndices) {
            std::snprintf(text, sizeof text, "%d", i);
            Vision::Game.DrawMessage3D(text, at);
        }
    };

    if (IsStraightType(mType)) {
        const float width = mType == kStraight ? 1.0f : 2.0f;
        for (int i = 0; i + 1 < count; ++i) {
            const VisVector_cl& a = mNodes[i].mPosition;
            const VisVector_cl& b = mNodes[i + 1].mPosition;
            if (!useNodeHeights && a.x == b.x && a.y == b.y && a.z == b.z) continue;
            Vision::Game.DrawSingleLine(lifted(a, false), lifted(b, false), colour, width);
        }
        for (int i = 0; i < count; ++i) labels(i, lifted(mNodes[i].mPosition, false));
        return;
    }
    if (!IsCurvedType(mType) || count == 0) return;

    // A camera 6000 above the ground gives steps of 100; at 1200 and below the step stays at 20.
    // The lower bound also keeps the step positive, which the loop needs to reach the end.
    const float step = std::max(20.0f, CameraHeightAboveGround() / 60.0f);
    const float length = GetLength();
    VisVector_cl previous = lifted(GetPositionAt(0.0f), true);
    for (float d = step; length > 0.0f; d += step) {
        // A sliver left by rounding of the curve lengths joins the last piece.
        const bool last = d + 0.01f * step >= length;
        const float at = last ? length : d;
        const VisVector_cl next = lifted(GetPositionAt(at), true);
        const float width = (GetGearAt(at) & 2) ? 1.0f : 2.0f;
        Vision::Game.DrawSingleLine(previous, next, colour, width);
        previous = next;
        if (last) break;
    }
    for (int i = 0; i < count; ++i) {
        const ERouterPathNode& node = mNodes[i];
        const VisVector_cl base = lifted(node.mPosition, true);
        const VisVector_cl top(base.x, base.y, base.z + 50.0f);
        Vision::Game.DrawSingleLine(base, top, colour, 1.0f);
        labels(i, top);
        if (showHeadings) {
            // Two strokes, 18 degrees to either side, run 50 back from the node against its
            // heading: heading 0 puts the tips about 47.6 behind and 15.5 to each side.
            for (float turn : {0.31415928f, -0.31415928f}) {
                const float h = node.mHeading + turn;
                const VisVector_cl tip(base.x - 50.0f * std::cos(h), base.y - 50.0f * std::sin(h), base.z);
                Vision::Game.DrawSingleLine(base, tip, colour, 0.5f);
            }
        }
    }
}
