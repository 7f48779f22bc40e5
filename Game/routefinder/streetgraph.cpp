#include "Game/routefinder/streetgraph.h"

#include "Game/prototypes/terraintypes.h"
#include "Game/routefinder/routergeometry.h"
#include "Game/routefinder/routergrid.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/street.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vvideo.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/variable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <queue>
#include <unordered_map>
#include <unordered_set>

// Labels the street nodes of the debug drawing with their number and position.
BLVariable q4_rf_showstreetpos("q4_rf_showstreetpos", false);

namespace {

constexpr size_t kEndPointTable = 10000;
constexpr int kMaxPiecesPerSegment = 1024;
// Pieces are at most 1000 long (21 samples) unless a damaged street hit the cap above.
constexpr int kMaxSpeedSamples = 64;
// Piece ends closer than this in x and y and than the height in z become one node.
constexpr float kWeldDistance = 50.0f;
constexpr float kWeldHeight = 250.0f;
constexpr double kFarCell = 4.0e18; // well inside the range of a cell number

bool IsFinitePoint(const VisVector_cl& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

float StreetgraphLength3(const VisVector_cl& a, const VisVector_cl& b) {
    const float dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

VisVector_cl Lerp(const VisVector_cl& a, const VisVector_cl& b, float t) {
    return VisVector_cl(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z), 1.0f);
}

float SurfaceHeight(float x, float y) {
    EScene* scene = GetScene();
    return scene ? scene->GetGrid().GetSurfaceHeight(x, y) : 0.0f;
}

// The sweep's working copy of a segment: its start moves on at every crossing.
struct WorkSegment {
    VisVector_cl start;
    VisVector_cl end;
    float width;
    const ETerrainType* terrain;
};

struct Event {
    int type; // 0 start, 1 end, 2 crossing, 3 passing over or under (a bridge)
    VisVector_cl position;
    int segment;
    uint64_t order; // ties in x and y are taken in queue order
    int other = -1; // of a passing: the segment above the first before it
};

struct EventLater {
    bool operator()(const Event& a, const Event& b) const {
        if (a.position.x != b.position.x) return a.position.x > b.position.x;
        if (a.position.y != b.position.y) return a.position.y > b.position.y;
        return a.order > b.order;
    }
};

float YAt(const WorkSegment& s, float x) {
    if (s.start.x == s.end.x) return s.start.y;
    const float t = (x - s.start.x) / (s.end.x - s.start.x);
    return s.start.y + t * (s.end.y - s.start.y);
}

// Node positions are told apart exactly in x, y and z (as the ordered comparison does: a
// zero is a zero whatever its sign).
struct PositionHash {
    static uint64_t Bits(float v) {
        if (v == 0.0f) v = 0.0f;
        uint32_t b = 0;
        std::memcpy(&b, &v, sizeof b);
        return b;
    }
    size_t operator()(const VisVector_cl& p) const {
        uint64_t h = Bits(p.x) * 0x9E3779B97F4A7C15ull;
        h = (h ^ (h >> 29) ^ Bits(p.y)) * 0xBF58476D1CE4E5B9ull;
        h = (h ^ (h >> 31) ^ Bits(p.z)) * 0x94D049BB133111EBull;
        return size_t(h ^ (h >> 32));
    }
};
struct PositionEqual {
    bool operator()(const VisVector_cl& a, const VisVector_cl& b) const {
        return a.x == b.x && a.y == b.y && a.z == b.z;
    }
};
struct CellHash {
    size_t operator()(const std::pair<int64_t, int64_t>& c) const {
        const uint64_t h = (uint64_t(c.first) * 0x9E3779B97F4A7C15ull) ^ uint64_t(c.second);
        return size_t((h ^ (h >> 31)) * 0xBF58476D1CE4E5B9ull >> 16);
    }
};

VColorRef Colour(int r, int g, int b) {
    return VColorRef(uint8_t(r), uint8_t(g), uint8_t(b), 255);
}

bool OnScreen(const VisVector_cl& p) {
    float x = 0, y = 0;
    if (!Vision::Game.Project2D(p, x, y)) return false;
    return x >= 0 && y >= 0 && x < float(VVideo::GetXRes()) && y < float(VVideo::GetYRes());
}

// Near the ground a node is drawn 2 above the surface, so that it is not hidden in it.
VisVector_cl DrawPoint(const VisVector_cl& p) {
    VisVector_cl q = p;
    const float surface = SurfaceHeight(p.x, p.y);
    if (std::fabs(q.z - surface) < 10.0f) q.z = surface + 2.0f;
    return q;
}

} // namespace

// ---- edges and nodes ----

void ERouterStreetEdge::Init(int32_t target, float width, const ETerrainType& terrain,
                             const VisVector_cl& from, const VisVector_cl& to, ERouterGrid* areas) {
    mTarget = target;
    mWidth = width;
    mTerrain = terrain;
    mFrom = from;
    mTo = to;
    mLength = StreetgraphLength3(from, to);
    ComputeSpeedFactors(areas);
}

void ERouterStreetEdge::ComputeSpeedFactors(ERouterGrid* areas) {
    mSpeedFactors = ETerrainType();
    float sum[ETerrainType::kClassCount] = {};
    int count[ETerrainType::kClassCount] = {};
    const float steps = mLength / 50.0f;
    const int n = 1 + (steps < float(kMaxSpeedSamples) ? int(steps) : kMaxSpeedSamples);
    for (int k = 0; k < n; ++k) {
        const VisVector_cl p = Lerp(mFrom, mTo, float(k) / float(n));
        for (int i = 0; i < ETerrainType::kClassCount; ++i) {
            const float f = areas ? areas->GetClassSpeedFactor(p, i) : 1.0f;
            sum[i] += f;
            if (f > 0.0f) ++count[i];
        }
    }
    // Written straight into the factors: class 11 has no key in the files but is sampled
    // like the others.
    for (int i = 0; i < ETerrainType::kClassCount; ++i)
        mSpeedFactors.mFactors[i] = count[i] > 0 ? sum[i] / float(count[i]) : 1.0f;
}

void ERouterStreetNode::AddEdge(int32_t target, float width, const ETerrainType& terrain,
                                const VisVector_cl& to, ERouterGrid* areas) {
    for (const ERouterStreetEdge& e : mEdges)
        if (e.mTarget == target) return;
    mEdges.emplace_back();
    mEdges.back().Init(target, width, terrain, mPosition, to, areas);
}

// ---- the graph ----

bool ERouterStreetGraph::StreetLess::operator()(const Actor* a, const Actor* b) const {
    if (a->mID != b->mID) return a->mID < b->mID;
    return std::less<const Actor*>()(a, b);
}

ERouterStreetGraph::ERouterStreetGraph(int kind) : mKind(kind) {}
ERouterStreetGraph::~ERouterStreetGraph() = default;

bool ERouterStreetGraph::HasStreet(const Actor* street) const {
    return street && mStreets.count(street) != 0;
}

std::vector<ERouterStreetSegment> ERouterStreetGraph::GetStreetSegments(const EStreet& street) {
    std::vector<ERouterStreetSegment> out;
    std::vector<const EPolygonPoint*> points;
    for (auto* node = street.mPoints.mPointList.GetHead(); node; node = node->next)
        points.push_back(node->value);
    if (points.size() < 2) return out;
    ETerrainType terrain = street.mTerrainType;
    if (terrain.GetName().Compare(ETerrainTypes::kDefaultTypeName) != 0 &&
        !GetTerrainTypes()->Find(terrain.GetName().GetText())) {
        // A street whose type the registry does not know would block every mover.
        ConPrintAndLog("!Street '%S' has the unknown terrain type '%s'; it is taken as \"%s\"",
                       street.GetName().GetText(), terrain.GetName().GetText(),
                       ETerrainTypes::kDefaultTypeName);
        terrain = ETerrainTypes::GetDefaultType();
    }
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        ERouterStreetSegment s;
        s.mStart = points[i]->GetPosition();
        s.mEnd = points[i + 1]->GetPosition();
        if (!IsFinitePoint(s.mStart) || !IsFinitePoint(s.mEnd)) break;
        s.mStart.w = s.mEnd.w = 1.0f;
        s.mWidth = street.GetWidth(points[i]);
        s.mTerrain = terrain;
        out.push_back(s);
    }
    return out;
}

std::vector<ERouterStreetSegment> ERouterStreetGraph::GetStreetSegments(const Actor* street) {
    const auto* typed = dynamic_cast<const EStreet*>(street);
    return typed ? GetStreetSegments(*typed) : std::vector<ERouterStreetSegment>();
}

void ERouterStreetGraph::AddStreet(Actor* street, bool rebuild) {
    if (!street) return;
    if (!HasStreet(street)) mStreets.emplace(street, GetStreetSegments(street));
    if (rebuild) Build();
}

void ERouterStreetGraph::UpdateStreet(Actor* street, bool rebuild) {
    if (!street) return;
    if (!HasStreet(street)) {
        AddStreet(street, rebuild);
        return;
    }
    mStreets[street] = GetStreetSegments(street);
    if (rebuild) Build();
}

void ERouterStreetGraph::RemoveStreet(const Actor* street, bool rebuild) {
    auto it = street ? mStreets.find(street) : mStreets.end();
    if (it == mStreets.end()) return;
    mStreets.erase(it);
    if (rebuild) Build();
}

void ERouterStreetGraph::Build() {
    SplitSegments();
    BuildNodes();
    BuildSearchForm();
}

void ERouterStreetGraph::Clear() {
    mStreets.clear();
    mPieces.clear();
    mNodes.clear();
    BuildSearchForm();
}

void ERouterStreetGraph::BuildSearchForm() {
    mFirstStep.assign(1, 0);
    for (const auto& node : mNodes) mFirstStep.push_back(mFirstStep.back() + int32_t(node->mEdges.size()));
    for (auto& mode : mStepsMade)
        for (bool& made : mode) made = false;
    for (auto& mode : mSteps)
        for (auto& steps : mode) steps.clear();

    // The edge grid: about one cell per edge over the nodes' extent in the ground plane.
    mFirstCellEdge.clear();
    mCellEdges.clear();
    mEdgeCellsX = mEdgeCellsY = 0;
    if (mNodes.empty()) return;
    float minX = mNodes[0]->mPosition.x, maxX = minX, minY = mNodes[0]->mPosition.y, maxY = minY;
    for (const auto& node : mNodes) {
        minX = std::min(minX, node->mPosition.x), maxX = std::max(maxX, node->mPosition.x);
        minY = std::min(minY, node->mPosition.y), maxY = std::max(maxY, node->mPosition.y);
    }
    const double extent = std::max({double(maxX) - double(minX), double(maxY) - double(minY), 1.0});
    const double cells = std::ceil(std::sqrt(double(std::max<int32_t>(mFirstStep.back(), 1))));
    // Never below 100 (a cell per few pieces at worst) nor so small that the count overflows.
    mEdgeCell = float(std::max(extent / cells, 100.0));
    if (!std::isfinite(mEdgeCell)) mEdgeCell = std::numeric_limits<float>::max();
    mEdgeOriginX = minX, mEdgeOriginY = minY;
    auto count = [&](float lo, float hi) {
        return 1 + int(std::min(std::floor((double(hi) - double(lo)) / double(mEdgeCell)), 4096.0));
    };
    mEdgeCellsX = count(minX, maxX);
    mEdgeCellsY = count(minY, maxY);
    auto cellX = [&](float x) {
        return std::clamp(int(std::floor((double(x) - mEdgeOriginX) / mEdgeCell)), 0, mEdgeCellsX - 1);
    };
    auto cellY = [&](float y) {
        return std::clamp(int(std::floor((double(y) - mEdgeOriginY) / mEdgeCell)), 0, mEdgeCellsY - 1);
    };
    // Each edge's cell rectangle once (the nodes and edges are large and far apart in
    // memory), then two passes over the rectangles: count per cell, then place.
    struct EdgeCells {
        int32_t n, k;
        int x0, x1, y0, y1;
    };
    std::vector<EdgeCells> rectangles;
    rectangles.reserve(size_t(mFirstStep.back()));
    const int32_t nodeCount = int32_t(mNodes.size());
    for (int32_t n = 0; n < nodeCount; ++n) {
        const ERouterStreetNode& node = *mNodes[size_t(n)];
        for (int32_t k = 0; k < int32_t(node.mEdges.size()); ++k) {
            const int32_t target = node.mEdges[size_t(k)].mTarget;
            if (target < 0 || target >= nodeCount) continue;
            const VisVector_cl& a = node.mPosition;
            const VisVector_cl& b = mNodes[size_t(target)]->mPosition;
            rectangles.push_back({n, k, cellX(std::min(a.x, b.x)), cellX(std::max(a.x, b.x)),
                                  cellY(std::min(a.y, b.y)), cellY(std::max(a.y, b.y))});
        }
    }
    std::vector<int32_t> perCell(size_t(mEdgeCellsX) * size_t(mEdgeCellsY) + 1, 0);
    for (int pass = 0; pass < 2; ++pass) {
        for (const EdgeCells& r : rectangles)
            for (int y = r.y0; y <= r.y1; ++y)
                for (int x = r.x0; x <= r.x1; ++x) {
                    const size_t cell = size_t(y) * size_t(mEdgeCellsX) + size_t(x);
                    if (pass == 0)
                        ++perCell[cell + 1];
                    else
                        mCellEdges[size_t(mFirstCellEdge[cell] + perCell[cell]++)] = {r.n, r.k};
                }
        if (pass == 0) {
            for (size_t c = 1; c < perCell.size(); ++c) perCell[c] += perCell[c - 1];
            mFirstCellEdge = perCell;
            mCellEdges.resize(size_t(perCell.back()));
            std::fill(perCell.begin(), perCell.end(), 0);
        }
    }
}

const std::vector<ERouterStreetStep>* ERouterStreetGraph::GetSteps(int terrainClass, int costMode) const {
    if (terrainClass < 0 || terrainClass >= ETerrainType::kClassCount) return nullptr;
    const int mode = costMode == 1 ? 1 : 0;
    std::vector<ERouterStreetStep>& steps = mSteps[mode][terrainClass];
    if (mStepsMade[mode][terrainClass]) return &steps;
    steps.clear();
    steps.reserve(size_t(mFirstStep.back()));
    const int32_t count = int32_t(mNodes.size());
    for (const auto& node : mNodes)
        for (const ERouterStreetEdge& edge : node->mEdges) {
            const bool open = edge.mTarget >= 0 && edge.mTarget < count && edge.IsPassable(terrainClass);
            steps.push_back(
                {open ? edge.mTarget : -1, mode == 1 ? edge.GetTravelTime(terrainClass) : edge.GetLength()});
        }
    mStepsMade[mode][terrainClass] = true;
    return &steps;
}

void ERouterStreetGraph::GetEdgeCell(const VisVector_cl& point, int& x, int& y, float& margin) const {
    x = y = 0;
    margin = 0.0f;
    if (mEdgeCellsX <= 0 || mEdgeCellsY <= 0) return;
    const double fx = (double(point.x) - mEdgeOriginX) / mEdgeCell;
    const double fy = (double(point.y) - mEdgeOriginY) / mEdgeCell;
    auto clampCell = [](double v, int cells) {
        return std::isnan(v) ? 0 : int(std::clamp(std::floor(v), 0.0, double(cells - 1)));
    };
    x = clampCell(fx, mEdgeCellsX);
    y = clampCell(fy, mEdgeCellsY);
    // Inside the cell (the last ones reach past the extent): the distance to the nearest
    // side towards a neighbour.
    if (fx >= 0.0 && fy >= 0.0 && fx < double(mEdgeCellsX) && fy < double(mEdgeCellsY)) {
        const double inX = fx - double(x), inY = fy - double(y);
        margin = float(std::min({inX, 1.0 - inX, inY, 1.0 - inY}) * mEdgeCell);
    }
}

void ERouterStreetGraph::RebuildFromScene() {
    Clear();
    EScene* scene = GetScene();
    if (!scene) return;
    bool any = false;
    for (auto* node = scene->mStreets.First(); node; node = scene->mStreets.Next(node)) {
        Actor* street = node->GetValue();
        const auto* typed = dynamic_cast<const EStreet*>(street);
        if (!street || (typed ? typed->mStreetType : 0) != mKind) continue;
        AddStreet(street, false);
        any = true;
    }
    // One build after the last street gives the graph every per-street build ends with.
    if (any) Build();
}

void ERouterStreetGraph::SplitSegments() {
    mPieces.clear();
    // Subdivision: no piece longer than 1000.
    std::vector<WorkSegment> work;
    for (const auto& [street, segments] : mStreets) {
        for (const ERouterStreetSegment& s : segments) {
            const float length = StreetgraphLength3(s.mStart, s.mEnd);
            // Ends far apart enough to overflow the length are no street of any map.
            if (!std::isfinite(length)) continue;
            if (!(length > 1000.0f)) {
                work.push_back({s.mStart, s.mEnd, s.mWidth, &s.mTerrain});
                continue;
            }
            // A damaged file's street across the whole float range would otherwise ask for
            // billions of pieces; past the cap the pieces are simply longer.
            const int n = 1 + int(std::min(length / 1000.0f, float(kMaxPiecesPerSegment)));
            const bool onGround = std::fabs(s.mStart.z - SurfaceHeight(s.mStart.x, s.mStart.y)) < 10.0f &&
                                  std::fabs(s.mEnd.z - SurfaceHeight(s.mEnd.x, s.mEnd.y)) < 10.0f;
            VisVector_cl from = s.mStart;
            for (int k = 1; k <= n; ++k) {
                VisVector_cl to = k == n ? s.mEnd : Lerp(s.mStart, s.mEnd, float(k) / float(n));
                if (k < n && onGround) to.z = SurfaceHeight(to.x, to.y);
                work.push_back({from, to, s.mWidth, &s.mTerrain});
                from = to;
            }
        }
    }

    // Splitting at crossings: a sweep over x.
    std::priority_queue<Event, std::vector<Event>, EventLater> queue;
    uint64_t order = 0;
    for (size_t i = 0; i < work.size(); ++i) {
        WorkSegment& s = work[i];
        if (s.start.x > s.end.x || (s.start.x == s.end.x && s.start.y > s.end.y)) std::swap(s.start, s.end);
        queue.push({0, s.start, int(i), order++});
        queue.push({1, s.end, int(i), order++});
    }
    std::vector<int> sweep;
    std::unordered_set<uint64_t> tested;
    tested.reserve(work.size() * 2);
    // Pairs that pass each other on a bridge: they change places once, whichever lies
    // lower when they are tested again.
    std::unordered_set<uint64_t> passed;
    auto addPiece = [&](const WorkSegment& s, const VisVector_cl& to) {
        ERouterStreetSegment piece;
        piece.mStart = s.start;
        piece.mEnd = to;
        piece.mWidth = s.width;
        piece.mTerrain = *s.terrain;
        mPieces.push_back(piece);
    };
    auto test = [&](int lower, int upper) {
        if (!tested.insert(uint64_t(uint32_t(lower)) << 32 | uint32_t(upper)).second) return;
        const WorkSegment& a = work[size_t(lower)];
        const WorkSegment& b = work[size_t(upper)];
        VisVector_cl onA, onB;
        if (router::IntersectSegments(a.start, a.end, b.start, b.end, onA, onB) != 1) return;
        if (router::IsSegmentEndPoint(a.start, a.end, onA) ||
            router::IsSegmentEndPoint(b.start, b.end, onA) ||
            router::IsSegmentEndPoint(a.start, a.end, onB) || router::IsSegmentEndPoint(b.start, b.end, onB))
            return;
        // A street passing over another on a bridge does not join it, but beyond the
        // bridge the two still change places in the sweep: left in their old order, the
        // sweep no longer holds its streets by height, and a street that joins either of
        // them further on is never found beside it.
        if (std::fabs(onA.z - onB.z) > 250.0f) {
            if (passed
                    .insert(uint64_t(uint32_t(std::min(lower, upper))) << 32 |
                            uint32_t(std::max(lower, upper)))
                    .second)
                queue.push({3, VisVector_cl(onA.x, onA.y, onA.z, 1.0f), lower, order++, upper});
            return;
        }
        queue.push({2, VisVector_cl(onA.x, onA.y, onA.z, 1.0f), lower, order++});
    };
    auto find = [&](int segment) { return std::find(sweep.begin(), sweep.end(), segment); };
    // Two neighbours in the sweep change places, and each is tested against its new one.
    auto exchange = [&](std::vector<int>::iterator at) {
        std::iter_swap(at, at + 1);
        if (at != sweep.begin()) test(*(at - 1), *at);
        if (at + 2 != sweep.end()) test(*(at + 1), *(at + 2));
    };

    while (!queue.empty()) {
        const Event e = queue.top();
        queue.pop();
        if (e.type == 0) {
            const WorkSegment& s = work[size_t(e.segment)];
            const float y = YAt(s, e.position.x);
            auto at = sweep.begin();
            while (at != sweep.end() && YAt(work[size_t(*at)], e.position.x) < y) ++at;
            at = sweep.insert(at, e.segment);
            if (at != sweep.begin()) test(*(at - 1), *at);
            if (at + 1 != sweep.end()) test(*at, *(at + 1));
        } else if (e.type == 1) {
            auto at = find(e.segment);
            // A zero-length piece's end may come before its start: nothing to take out.
            if (at == sweep.end()) continue;
            if (at != sweep.begin() && at + 1 != sweep.end()) test(*(at - 1), *(at + 1));
            const WorkSegment& s = work[size_t(e.segment)];
            addPiece(s, s.end);
            sweep.erase(at);
        } else if (e.type == 3) {
            auto at = find(e.segment);
            if (at == sweep.end() || at + 1 == sweep.end() || *(at + 1) != e.other) continue;
            exchange(at);
        } else {
            auto at = find(e.segment);
            if (at == sweep.end() || at + 1 == sweep.end()) continue;
            WorkSegment& s = work[size_t(*at)];
            WorkSegment& t = work[size_t(*(at + 1))];
            addPiece(s, e.position);
            addPiece(t, e.position);
            s.start = e.position;
            t.start = e.position;
            exchange(at);
        }
    }
}

void ERouterStreetGraph::BuildNodes() {
    mNodes.clear();
    const size_t count = mPieces.size() * 2;
    // The table holds 10000 points; larger graphs grow it rather than overrun it.
    if (mEndPoints.size() < std::max(kEndPointTable, count))
        mEndPoints.resize(std::max(kEndPointTable, count), VisVector_cl(0, 0, 0, 1));
    for (size_t i = 0; i < mPieces.size(); ++i) {
        mEndPoints[2 * i] = mPieces[i].mStart;
        mEndPoints[2 * i + 1] = mPieces[i].mEnd;
    }
    auto pieceEnd = [&](size_t entry) -> VisVector_cl& {
        return entry % 2 == 0 ? mPieces[entry / 2].mStart : mPieces[entry / 2].mEnd;
    };

    std::unordered_map<VisVector_cl, int32_t, PositionHash, PositionEqual> byPosition;
    byPosition.reserve(count);
    auto makeNode = [&](const VisVector_cl& p) {
        if (byPosition.emplace(p, int32_t(mNodes.size())).second)
            mNodes.push_back(std::make_unique<ERouterStreetNode>(p));
    };
    // Ends closer than 50 in x and y lie in the same or a neighbouring cell of a 50-unit
    // grid: each end looks at nine cells instead of every later end. Each cell keeps its
    // ends in index order, so partners come in index order as before.
    auto cellOf = [](float v) {
        // Far-off coordinates share the outermost cells (and a position that is no number
        // the middle one); the exact test below still decides.
        const double c = std::floor(double(v) / double(kWeldDistance));
        return std::isnan(c) ? int64_t(0) : int64_t(std::clamp(c, -kFarCell, kFarCell));
    };
    std::unordered_map<std::pair<int64_t, int64_t>, int32_t, CellHash> cellSlot;
    cellSlot.reserve(count);
    std::vector<int32_t> slotOf(count);
    for (size_t i = 0; i < count; ++i)
        slotOf[i] =
            cellSlot.try_emplace({cellOf(mEndPoints[i].x), cellOf(mEndPoints[i].y)}, int32_t(cellSlot.size()))
                .first->second;
    std::vector<int32_t> firstInSlot(cellSlot.size() + 1, 0);
    for (size_t i = 0; i < count; ++i) ++firstInSlot[size_t(slotOf[i]) + 1];
    for (size_t c = 1; c < firstInSlot.size(); ++c) firstInSlot[c] += firstInSlot[c - 1];
    std::vector<size_t> inSlot(count);
    {
        std::vector<int32_t> filled(firstInSlot.begin(), firstInSlot.end() - 1);
        for (size_t i = 0; i < count; ++i) inSlot[size_t(filled[size_t(slotOf[i])]++)] = i;
    }

    std::vector<uint8_t> merged(count, 0);
    std::vector<size_t> partners;
    for (size_t i = 0; i < count; ++i) {
        if (merged[i]) continue;
        const VisVector_cl e = mEndPoints[i];
        partners.clear();
        const int64_t cx = cellOf(e.x), cy = cellOf(e.y);
        for (int64_t x = cx - 1; x <= cx + 1; ++x)
            for (int64_t y = cy - 1; y <= cy + 1; ++y) {
                const auto slot = cellSlot.find({x, y});
                if (slot == cellSlot.end()) continue;
                // The ends of this cell with a higher index than i.
                const auto first = inSlot.begin() + firstInSlot[size_t(slot->second)];
                const auto last = inSlot.begin() + firstInSlot[size_t(slot->second) + 1];
                for (auto it = std::upper_bound(first, last, i); it != last; ++it) {
                    const size_t j = *it;
                    if (merged[j]) continue;
                    const VisVector_cl& o = mEndPoints[j];
                    if (std::fabs(o.x - e.x) < kWeldDistance && std::fabs(o.y - e.y) < kWeldDistance &&
                        std::fabs(o.z - e.z) < kWeldHeight)
                        partners.push_back(j);
                }
            }
        if (partners.empty()) {
            makeNode(e);
            continue;
        }
        // Summed in index order, the order a scan over every later end takes them in.
        std::sort(partners.begin(), partners.end());
        double sx = e.x, sy = e.y, sz = e.z;
        for (size_t j : partners) {
            sx += mEndPoints[j].x;
            sy += mEndPoints[j].y;
            sz += mEndPoints[j].z;
        }
        const double n = double(partners.size() + 1);
        const VisVector_cl mean(float(sx / n), float(sy / n), float(sz / n), e.w);
        makeNode(mean);
        for (size_t j : partners) {
            merged[j] = 1;
            mEndPoints[j] = mean;
            pieceEnd(j) = mean;
        }
        pieceEnd(i) = mean;
    }

    // The nodes of each piece first, so that every node's edges are reserved once rather
    // than copied as they grow.
    std::vector<std::pair<int32_t, int32_t>> pieceNodes(mPieces.size(), {-1, -1});
    std::vector<int32_t> degree(mNodes.size(), 0);
    for (size_t i = 0; i < mPieces.size(); ++i) {
        const auto a = byPosition.find(mPieces[i].mStart);
        const auto b = byPosition.find(mPieces[i].mEnd);
        if (a == byPosition.end() || b == byPosition.end()) continue;
        pieceNodes[i] = {a->second, b->second};
        ++degree[size_t(a->second)];
        ++degree[size_t(b->second)];
    }
    for (size_t n = 0; n < mNodes.size(); ++n) mNodes[n]->mEdges.reserve(size_t(degree[n]));
    for (size_t i = 0; i < mPieces.size(); ++i) {
        const auto [a, b] = pieceNodes[i];
        if (a < 0) continue;
        const ERouterStreetSegment& piece = mPieces[i];
        mNodes[size_t(a)]->AddEdge(b, piece.mWidth, piece.mTerrain, piece.mEnd, mAreas);
        mNodes[size_t(b)]->AddEdge(a, piece.mWidth, piece.mTerrain, piece.mStart, mAreas);
    }
    if (EScene::IsEditorRunning()) mConnected = CheckConnected();
}

bool ERouterStreetGraph::CheckConnected() const {
    if (mNodes.empty()) return true;
    std::vector<uint8_t> seen(mNodes.size(), 0);
    std::vector<int32_t> open{0};
    seen[0] = 1;
    size_t reached = 1;
    while (!open.empty()) {
        const int32_t n = open.back();
        open.pop_back();
        for (const ERouterStreetEdge& e : mNodes[size_t(n)]->mEdges) {
            if (e.mTarget < 0 || size_t(e.mTarget) >= mNodes.size() || seen[size_t(e.mTarget)]) continue;
            seen[size_t(e.mTarget)] = 1;
            ++reached;
            open.push_back(e.mTarget);
        }
    }
    return reached == mNodes.size();
}

void ERouterStreetGraph::DebugDraw() const {
    const ETerrainType* open = GetTerrainTypes()->Find(ETerrainTypes::kDefaultTypeName);
    char label[128];
    for (size_t i = 0; i < mNodes.size(); ++i) {
        const ERouterStreetNode& node = *mNodes[i];
        const VisVector_cl p = DrawPoint(node.mPosition);
        if (OnScreen(p)) {
            Vision::Game.DrawSingleLine(p, VisVector_cl(p.x, p.y, p.z + 50.0f), Colour(255, 255, 255), 2.0f);
            if (q4_rf_showstreetpos.GetBool()) {
                std::snprintf(label, sizeof label, "%d: %.1f, %.1f, %.1f,", int(i), double(p.x), double(p.y),
                              double(p.z));
                Vision::Game.DrawMessage3D(label, p);
            }
        }
        for (const ERouterStreetEdge& e : node.mEdges) {
            if (e.mTarget < 0 || size_t(e.mTarget) >= mNodes.size()) continue;
            const VisVector_cl q = DrawPoint(mNodes[size_t(e.mTarget)]->mPosition);
            if (!OnScreen(p) && !OnScreen(q)) continue;
            const bool freelyAccessible =
                open ? e.mTerrain.GetName().Compare(open->GetName().GetText()) == 0 : false;
            Vision::Game.DrawSingleLine(p, q, freelyAccessible ? Colour(255, 0, 0) : Colour(255, 160, 0),
                                        2.0f);
        }
    }
}
