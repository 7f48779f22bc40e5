#pragma once
// The result of a path search and the course that moving units (and the camera's
// flights) follow: nodes with positions, headings and running ground-plane distances
// and, for curved paths, one curve per node (curve i leads to node i; curve 0 only
// marks the start). Answers the position, heading and gear at a distance along the
// path, and has a saved form used by save games and by the network state of moving
// objects. It sits with the scene, below the route finder that fills it, so that the
// camera and the map's paths build courses of their own.
//
// Saved form: u8 path type | i16 node count | per node: packed position, i16 heading x
// 100, float distance (only outside multiplayer games), char gear | types 3 and 4: i16
// curve count and each curve's own form.

#include "Game/scene/curve.h"
#include "platform/engine/vmath.h"
#include "re_dodeziz/array.h"

#include <cstdint>

class EArchive;

struct ERouterPathNode {
    VisVector_cl mPosition{0, 0, 0, 1};
    float mHeading = 0.0f;  // radians: where the unit faces at this node
    float mDistance = 0.0f; // ground-plane length from the first node
    uint8_t mGear = 0;      // 0 start, 1 forward, 2 reverse
};

class ERouterPath {
public:
    enum PathType : int32_t {
        kNone = 0,
        kStraight = 1,
        kStraightWide = 2,
        kCurvedStreet = 3,
        kCurved = 4,
    };

    explicit ERouterPath(int32_t type = kNone) : mType(type) {}

    void Clear();
    // Clear, then the given type (a path that is ready to take nodes of that kind).
    void Reset(int32_t type) {
        Clear();
        mType = type;
    }
    // Room for that many nodes (and curves) without growing on the way.
    void Reserve(int nodes) {
        mNodes.Reserve(nodes);
        mCurves.Reserve(nodes);
    }
    int32_t GetType() const { return mType; }
    void SetType(int32_t type) { mType = type; }
    int GetNodeCount() const { return mNodes.GetCount(); }
    int GetCurveCount() const { return mCurves.GetCount(); }
    const ERouterPathNode& GetNode(int i) const { return mNodes[i]; }
    const ECurve& GetCurve(int i) const { return mCurves[i]; }
    bool IsChanged() const { return mChanged; }
    void SetChanged(bool changed) { mChanged = changed; }

    // A node at position; curved types also get a curve whose points are all there.
    void AddNode(const VisVector_cl& position, float heading, uint8_t gear);
    // A node at position reached by curve (its heading from the curve's end tangent,
    // turned round for reverse gear), and the curve.
    void AddCurve(const VisVector_cl& position, const ECurve& curve, uint8_t gear);

    float GetLength() const;
    // Where segment i begins: 0 for i < 1, else node i - 1's distance (the last node's
    // from the end on).
    float GetNodeDistance(int i) const;
    // The node that ends the segment holding d (see the source for the edge rules).
    int FindNodeAtDistance(float d) const;
    VisVector_cl GetPositionAt(float d) const;
    float GetDirectionAt(float d) const;
    void GetPositionAndDirectionAt(float d, VisVector_cl& position, float& heading) const;
    uint8_t GetGearAt(float d) const;
    // d + ahead, but stopped just past the start of the segment holding d when the
    // direction of travel (forward/reverse) changes before d + ahead.
    float GetLookAheadDistance(float d, float ahead) const;

    // Replaces nodes a + 1 .. b by one node reached by curve. With refuseLonger, a
    // curve that makes the route more than 10 % longer is refused (false).
    bool ReplaceWithCurve(int a, int b, const ECurve& curve, uint8_t gear, bool refuseLonger);
    void Truncate(int count);
    // Appends other's nodes from first on (curved to curved, straight to straight
    // only). join bridges a curved path's last node to the first appended one.
    void Append(const ERouterPath& other, int first, bool join);
    // The first node index at which the paths differ; -1 when equal.
    int FindFirstDifference(const ERouterPath& other) const;

    bool SerializeTo(EArchive& archive) const;
    bool SerializeFrom(EArchive& archive);
    // The saved form of nodes first .. end - 1 only.
    bool WriteRange(EArchive& archive, int first, int end) const;
    void DebugPrint() const;
    // Queues the path as debug lines of the engine in the colour (red, green, blue),
    // lifted 10 above the ground (plus each node's z with useNodeHeights). Curved paths
    // are sampled finer the nearer the camera is to the ground; curveHeightMode 1 takes
    // the higher of ground + 10 and the path's own z. Labels: node coordinates and
    // indices; showHeadings adds an arrowhead at each node of a curved path.
    void DebugDraw(uint8_t red, uint8_t green, uint8_t blue, bool useNodeHeights, bool showCoordinates,
                   bool showIndices, int curveHeightMode, bool showHeadings) const;

private:
    bool WriteNode(EArchive& archive, const ERouterPathNode& node, bool withDistance) const;
    static float TurnForGear(float heading, uint8_t gear);

    int32_t mType = kNone;
    BLArray<ERouterPathNode> mNodes;
    BLArray<ECurve> mCurves;
    bool mChanged = false;
};
