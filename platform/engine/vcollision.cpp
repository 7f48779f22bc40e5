/*
 * Finds what a line segment hits among entities and static meshes. TraceLine collects candidate
 * entities from a grid over x and y, moves the segment into the object space of each and tests it
 * there against a box or a triangle tree, then tests the static geometry and sorts the hits by
 * distance. The grid works from the boxes it was last given, so an entity must go through Update
 * again when its trace box or trace accuracy changes. Hits, candidates and grid stamps are members
 * that a trace overwrites, so traces sharing a toolkit or a game must not overlap.
 */
#include "platform/engine/vcollision.h"

#include "platform/engine/ventity.h"

#include <algorithm>
#include <cmath>

VisCollisionToolkit_cl Vision::CollisionToolkit;

// ---- VisTraceMesh_cl ----

void VisTraceMesh_cl::AddTriangle(const VisVector_cl& a, const VisVector_cl& b, const VisVector_cl& c) {
    // Each triangle brings three vertices of its own. With 6 vertices present, the new indices are
    // 6, 7 and 8.
    const uint32_t base = uint32_t(m_vertices.size());
    m_vertices.push_back(a);
    m_vertices.push_back(b);
    m_vertices.push_back(c);
    m_indices.insert(m_indices.end(), {base, base + 1, base + 2});
    // Makes the next IntersectSegment rebuild the tree, which does not contain the new triangle
    // yet.
    m_built = false;
}

void VisTraceMesh_cl::Finish() {
    // Drop triangles whose indices point outside the vertices: a broken model must not
    // make traces read out of bounds.
    std::vector<uint32_t> valid;
    valid.reserve(m_indices.size());
    // The bound i + 2 also drops an incomplete triangle at the end: 7 indices give two triangles.
    // Dropping one renumbers those behind it, so the triangle index of a hit refers to the list as
    // Finish leaves it.
    for (size_t i = 0; i + 2 < m_indices.size(); i += 3)
        if (m_indices[i] < m_vertices.size() && m_indices[i + 1] < m_vertices.size() &&
            m_indices[i + 2] < m_vertices.size())
            valid.insert(valid.end(), {m_indices[i], m_indices[i + 1], m_indices[i + 2]});
    m_indices.swap(valid);
    if (!m_collisionBox.IsValid())
        for (const VisVector_cl& v : m_vertices) m_collisionBox.Inflate(v);
    const int n = GetTriangleCount();
    m_nodes.clear();
    m_order.resize(size_t(n));
    // Indexed by triangle number, not by place in m_order, so the centres stay right while Build
    // reorders m_order.
    std::vector<VisVector_cl> centres(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        m_order[size_t(i)] = i;
        const size_t k = size_t(i) * 3;
        centres[size_t(i)] =
            (m_vertices[m_indices[k]] + m_vertices[m_indices[k + 1]] + m_vertices[m_indices[k + 2]]) *
            (1.0f / 3.0f);
    }
    if (n > 0) Build(0, n, centres, 0);
    m_built = true;
}

// Builds the subtree for m_order[first] up to m_order[first + count - 1] and returns its node
// index. Splitting reorders only this range, which lets a leaf name its triangles by a start and a
// count. The outermost call creates node 0, where IntersectSegment begins.
int VisTraceMesh_cl::Build(int first, int count, std::vector<VisVector_cl>& centres, int depth) {
    const int index = int(m_nodes.size());
    // The node is reached by index from here on, because the recursive calls grow m_nodes and may
    // move it; a reference held across them would dangle.
    m_nodes.emplace_back();
    VisBoundingBox_cl box, centreBox;
    for (int i = first; i < first + count; ++i) {
        const int tri = m_order[size_t(i)];
        for (int k = 0; k < 3; ++k) box.Inflate(m_vertices[m_indices[size_t(tri) * 3 + size_t(k)]]);
        centreBox.Inflate(centres[size_t(tri)]);
    }
    m_nodes[size_t(index)].box = box;
    // Halving keeps the tree shallow: 1000 triangles reach leaves of at most 4 after 8 splits. The
    // depth limit bounds the stack that IntersectSegment needs.
    if (count <= 4 || depth > 40) {
        m_nodes[size_t(index)].first = first;
        m_nodes[size_t(index)].count = count;
        return index;
    }
    const VisVector_cl size = centreBox.GetSize();
    // Splits along the axis on which the centres spread most; ties prefer x, then y.
    const int axis = size.x >= size.y && size.x >= size.z ? 0 : size.y >= size.z ? 1 : 2;
    const int mid = first + count / 2;
    // Puts the median at mid with no larger centres before it and no smaller ones after it, which
    // is cheaper than a full sort. The split goes by count, so 9 triangles become 4 and 5 even if
    // all centres coincide, and neither half is empty.
    std::nth_element(m_order.begin() + first, m_order.begin() + mid, m_order.begin() + first + count,
                     [&](int a, int b) { return centres[size_t(a)][axis] < centres[size_t(b)][axis]; });
    const int left = Build(first, mid - first, centres, depth + 1);
    const int right = Build(mid, first + count - mid, centres, depth + 1);
    m_nodes[size_t(index)].left = left;
    m_nodes[size_t(index)].right = right;
    return index;
}

bool VisTraceMesh_cl::IntersectSegment(const VisVector_cl& start, const VisVector_cl& end, float& tOut,
                                       VisVector_cl& normalOut, int& triOut) const {
    // The first trace of an unfinished mesh writes to it in spite of const. Call Finish beforehand
    // if several threads are going to trace the same mesh.
    if (!m_built) const_cast<VisTraceMesh_cl*>(this)->Finish();
    if (m_nodes.empty()) return false;
    const VisVector_cl d = end - start;
    // Above every valid t (0 to 1), so the first crossing is accepted and no box is skipped before
    // there is one.
    float best = 2.0f;
    int bestTri = -1;
    int stack[128];
    int sp = 0;
    stack[sp++] = 0;
    while (sp > 0) {
        const Node& node = m_nodes[size_t(stack[--sp])];
        float tBox;
        // A box entered behind the best crossing cannot hold a nearer one, so its whole subtree is
        // skipped.
        if (!node.box.IntersectSegment(start, end, &tBox, nullptr) || tBox > best) continue;
        if (node.left < 0) {
            for (int i = node.first; i < node.first + node.count; ++i) {
                const int tri = m_order[size_t(i)];
                const VisVector_cl& a = m_vertices[m_indices[size_t(tri) * 3]];
                const VisVector_cl& b = m_vertices[m_indices[size_t(tri) * 3 + 1]];
                const VisVector_cl& c = m_vertices[m_indices[size_t(tri) * 3 + 2]];
                // Moller-Trumbore, both sides.
                const VisVector_cl e1 = b - a, e2 = c - a;
                // u and v are the weights of corners b and c, t the place along d. For a =
                // (0,0,0), b = (1,0,0), c = (0,1,0) and a line from (0.25,0.25,1) to
                // (0.25,0.25,-1), p is (2,0,0) and det 2, which gives u = 0.25, v = 0.25 and t =
                // 0.5.
                const VisVector_cl p = d.Cross(e2);
                const float det = e1.Dot(p);
                // Near zero the line runs parallel to the triangle, or the triangle has no area;
                // the division below would blow up. fabs keeps both signs of det, which is what
                // lets either side be hit.
                if (std::fabs(det) < 1e-12f) continue;
                const float inv = 1.0f / det;
                const VisVector_cl s = start - a;
                const float u = s.Dot(p) * inv;
                if (u < 0.0f || u > 1.0f) continue;
                const VisVector_cl q = s.Cross(e1);
                const float v = d.Dot(q) * inv;
                if (v < 0.0f || u + v > 1.0f) continue;
                const float t = e2.Dot(q) * inv;
                if (t < 0.0f || t > 1.0f || t >= best) continue;
                best = t;
                bestTri = tri;
            }
        } else if (sp + 2 <= 128) {
            // Each level replaces one entry by two. Nodes below depth 40 are leaves, so at most 42
            // entries are in use at once.
            stack[sp++] = node.left;
            stack[sp++] = node.right;
        }
    }
    if (bestTri < 0) return false;
    const VisVector_cl& a = m_vertices[m_indices[size_t(bestTri) * 3]];
    const VisVector_cl& b = m_vertices[m_indices[size_t(bestTri) * 3 + 1]];
    const VisVector_cl& c = m_vertices[m_indices[size_t(bestTri) * 3 + 2]];
    VisVector_cl n = (b - a).Cross(c - a);
    n.Normalize();
    // d leads away from the start, so a normal pointing along it is turned round. The winding of
    // the triangle therefore does not matter to the caller.
    if (n.Dot(d) > 0.0f) n = -n;
    tOut = best;
    normalOut = n;
    triOut = bestTri;
    return true;
}

// ---- VisEntityIndex_cl ----

int VisEntityIndex_cl::Cell(float v) const {
    // floor, not a cast, which would round toward zero: with cells of 1000, -500 belongs to cell
    // -1 and 500 to cell 0. The clamp keeps huge or infinite coordinates within the range of int.
    const float c = std::floor(v / m_fCellSize);
    if (!(c == c)) return 0; // NaN
    return int(std::clamp(c, -1.0e6f, 1.0e6f));
}

// Works from the cell range stored in the record, not from the entity's present box, so it finds
// the right cells after the entity has moved. Only the pointer value of e is used; the entity
// itself is not read.
void VisEntityIndex_cl::Remove(VisBaseEntity_cl* e) {
    auto it = m_records.find(e);
    if (it == m_records.end()) return;
    const Record& r = it->second;
    if (r.large) {
        m_large.erase(std::remove(m_large.begin(), m_large.end(), e), m_large.end());
    } else {
        for (int x = r.x0; x <= r.x1; ++x)
            for (int y = r.y0; y <= r.y1; ++y) {
                auto c = m_cells.find(Key(x, y));
                if (c == m_cells.end()) continue;
                auto& v = c->second;
                v.erase(std::remove(v.begin(), v.end(), e), v.end());
                // Empty cells are dropped, so entities that wander do not leave a growing trail of
                // them in the map.
                if (v.empty()) m_cells.erase(c);
            }
    }
    // Comes last, because r refers to this record.
    m_records.erase(it);
}

void VisEntityIndex_cl::Update(VisBaseEntity_cl* e) {
    // Unfiling first lets one call add, move or drop an entity: if a test below returns early, it
    // simply stays out of the index.
    Remove(e);
    if (e->IsRemoved() || e->GetTraceAccuracy() == VIS_TRACEACC_NOCOLLISION) return;
    const VisBoundingBox_cl box = e->GetWorldTraceBoundingBox();
    if (!box.IsValid()) return;
    Record r{Cell(box.m_vMin.x), Cell(box.m_vMin.y), Cell(box.m_vMax.x), Cell(box.m_vMax.y), false, 0};
    // Widened before multiplying, since after clamping a side can span 2,000,001 cells. With cells
    // of 1000, a box from 100 to 7900 on both axes covers 8 x 8 = 64 cells and is still filed;
    // reaching x = 8000 makes it 72 and therefore large.
    const long long cells = (long long)(r.x1 - r.x0 + 1) * (r.y1 - r.y0 + 1);
    if (cells > 64) {
        r.large = true;
        m_large.push_back(e);
    } else {
        for (int x = r.x0; x <= r.x1; ++x)
            for (int y = r.y0; y <= r.y1; ++y) m_cells[Key(x, y)].push_back(e);
        // Large entities stay out of the bounds because they are returned for every segment
        // anyway.
        m_bounds.Inflate(box);
    }
    m_records.emplace(e, r);
}

void VisEntityIndex_cl::Clear() {
    m_bounds.SetEmpty();
    m_records.clear();
    m_cells.clear();
    m_large.clear();
}

void VisEntityIndex_cl::CollectCell(int x, int y, std::vector<VisBaseEntity_cl*>& out) {
    auto c = m_cells.find(Key(x, y));
    if (c == m_cells.end()) return;
    for (VisBaseEntity_cl* e : c->second) {
        Record& r = m_records[e];
        // An entity filed in several cells is met once per cell; the stamp lets only the first
        // meeting through.
        if (r.stamp == m_stamp) continue;
        r.stamp = m_stamp;
        out.push_back(e);
    }
}

void VisEntityIndex_cl::CollectAlongSegment(const VisVector_cl& a, const VisVector_cl& b,
                                            std::vector<VisBaseEntity_cl*>& out) {
    // A new number outdates all stamps at once, so nothing has to be reset. New records carry 0
    // and count as not yet returned.
    ++m_stamp;
    for (VisBaseEntity_cl* e : m_large) out.push_back(e);
    const bool finite = std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z) &&
                        std::isfinite(b.x) && std::isfinite(b.y) && std::isfinite(b.z);
    if (!finite || !m_bounds.IsValid()) return;
    // Walk only the part of the segment over the filed boxes (rays may be very long).
    VisBoundingBox_cl area = m_bounds;
    // The grid knows no height, so z must not cut anything off.
    area.m_vMin.z = -1.0e30f;
    area.m_vMax.z = 1.0e30f;
    // Clips from both ends: the reversed trace gives the exit, measured from b. For bounds of 0 to
    // 1000 in x and a line from -1000 to 3000, tIn is 0.25 and tOutReversed 0.5, so the walk runs
    // from x = 0 to x = 1000.
    float tIn = 0.0f, tOutReversed = 0.0f;
    if (!area.IntersectSegment(a, b, &tIn, nullptr) || !area.IntersectSegment(b, a, &tOutReversed, nullptr))
        return;
    const VisVector_cl from = a + (b - a) * tIn, to = a + (b - a) * (1.0f - tOutReversed);
    WalkCells(from, to, out);
}

// Steps from cell to cell, crossing whichever border comes first. With cells of 1000, going from
// (500,500) to (2500,1500) starts with tMaxX = 0.25 and tMaxY = 0.5 and visits (0,0), (1,0), (1,1)
// and (2,1).
void VisEntityIndex_cl::WalkCells(const VisVector_cl& a, const VisVector_cl& b,
                                  std::vector<VisBaseEntity_cl*>& out) {
    int x = Cell(a.x), y = Cell(a.y);
    const int xEnd = Cell(b.x), yEnd = Cell(b.y);
    const float dx = b.x - a.x, dy = b.y - a.y;
    const int stepX = dx > 0 ? 1 : -1, stepY = dy > 0 ? 1 : -1;
    // Stands for a border that is never reached, so an axis without movement is never stepped.
    const float inf = 3.0e38f;
    // Parameter t (0..1 along the segment) of the next vertical / horizontal cell border.
    float tMaxX = dx != 0 ? ((float(x + (stepX > 0 ? 1 : 0)) * m_fCellSize) - a.x) / dx : inf;
    float tMaxY = dy != 0 ? ((float(y + (stepY > 0 ? 1 : 0)) * m_fCellSize) - a.y) / dy : inf;
    const float tDeltaX = dx != 0 ? m_fCellSize / std::fabs(dx) : inf;
    const float tDeltaY = dy != 0 ? m_fCellSize / std::fabs(dy) : inf;
    // A bound on the steps, so that rounding can never make the walk run away.
    int steps = std::abs(xEnd - x) + std::abs(yEnd - y) + 2;
    CollectCell(x, y, out);
    while ((x != xEnd || y != yEnd) && steps-- > 0) {
        if (tMaxX < tMaxY) {
            x += stepX;
            tMaxX += tDeltaX;
        } else {
            y += stepY;
            tMaxY += tDeltaY;
        }
        CollectCell(x, y, out);
    }
}

// ---- VisCollisionToolkit_cl ----

namespace {

bool IsIgnored(const VisBaseEntity_cl* e, const VisBaseEntity_cl* const* ignore) {
    if (!ignore) return false;
    for (; *ignore; ++ignore)
        if (*ignore == e) return true;
    return false;
}

} // namespace

void VisCollisionToolkit_cl::TestEntity(VisBaseEntity_cl* e, const VisVector_cl& start,
                                        const VisVector_cl& end, float length, unsigned int entityMask,
                                        const VisBaseEntity_cl* const* ignore) {
    const int acc = e->GetTraceAccuracy();
    // The index leaves such entities out, but the full scan in TraceLine passes every entity, so
    // the test is needed here as well.
    if (acc == VIS_TRACEACC_NOCOLLISION || e->IsRemoved()) return;
    if ((e->GetCollisionBitmask() & entityMask) == 0 || IsIgnored(e, ignore)) return;
    // Into object space: l = S^-1 R^T (p - pos).
    const VisMatrix3x3_cl& rot = e->GetRotationMatrix();
    const VisVector_cl& scale = e->GetScaling();
    // A zero scale has no inverse: toLocal would divide by it.
    if (scale.x == 0.0f || scale.y == 0.0f || scale.z == 0.0f) return;
    auto toLocal = [&](const VisVector_cl& p) {
        VisVector_cl l = rot.TransformTransposed(p - e->GetPosition());
        return VisVector_cl(l.x / scale.x, l.y / scale.y, l.z / scale.z);
    };
    // The mapping is affine, so a crossing has the same t in both spaces and can be applied to the
    // world line directly. At scale 2 a line of 100 units is 50 long locally, yet t = 0.5 still
    // means a distance of 50 in the world.
    const VisVector_cl ls = toLocal(start), le = toLocal(end);
    float t = 0.0f;
    VisVector_cl n;
    VisTraceLineInfo_t hit;
    const VisTraceMesh_cl* mesh = e->GetTraceMesh();
    if (acc == VIS_TRACEACC_POLYGONS && mesh && mesh->GetTriangleCount() > 0) {
        int tri = -1;
        if (!mesh->IntersectSegment(ls, le, t, n, tri)) return;
        hit.hitType = VIS_TRACETYPE_ENTITYPOLY;
        hit.hitTriangleIndex = tri;
    } else {
        // Box traces; polygon traces of an entity without triangles fall back to its box.
        const VisBoundingBox_cl box = e->GetTraceBoundingBox();
        if (!box.IntersectSegment(ls, le, &t, &n)) return;
        hit.hitType = VIS_TRACETYPE_ENTITYBOX;
        if (n.IsZero()) n = -(le - ls); // started inside: face back along the line
    }
    // Normals go through the inverse transpose of the local transform: R S^-1.
    VisVector_cl wn = rot * VisVector_cl(n.x / scale.x, n.y / scale.y, n.z / scale.z);
    // Dividing by the scale changed the length: with scale (2, 1, 1) a local direction (1, 1, 0)
    // becomes (0.5, 1, 0), leaning away from the stretched axis.
    wn.Normalize();
    hit.detected = true;
    hit.distance = t * length;
    hit.touchPoint = start + (end - start) * t;
    hit.normal = wn;
    hit.colliderEntity = e;
    m_hits.push_back(hit);
}

bool VisCollisionToolkit_cl::TraceLine(const VisVector_cl& start, const VisVector_cl& end,
                                       unsigned int entityMask, unsigned int traceFlags,
                                       const VisBaseEntity_cl* const* ignore, VisTraceLineInfo_t* info) {
    // Hits and info are both emptied before the first return, so a refused line does not leave the
    // results of an earlier trace behind.
    m_hits.clear();
    if (info) *info = VisTraceLineInfo_t();
    // A line with a NaN or infinite end point meets nothing.
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(start[i]) || !std::isfinite(end[i])) return true;
    const float length = (end - start).GetLength();
    VisGame_cl& game = m_pGame ? *m_pGame : Vision::Game;

    if (entityMask != 0) {
        if (m_bUseIndex) {
            // CollectAlongSegment only appends; without this the last trace's candidates would be
            // tested again.
            m_candidates.clear();
            game.GetEntityIndex().CollectAlongSegment(start, end, m_candidates);
            for (VisBaseEntity_cl* e : m_candidates) TestEntity(e, start, end, length, entityMask, ignore);
        } else {
            for (int i = 0; i < game.GetEntityCount(); ++i)
                TestEntity(game.GetEntity(i), start, end, length, entityMask, ignore);
        }
    }
    if (traceFlags != 0) {
        for (const StaticGeometry& g : m_static) {
            if ((g.filter & traceFlags) == 0) continue;
            float tBox;
            if (!g.worldBox.IntersectSegment(start, end, &tBox, nullptr)) continue;
            // Static geometry has a rotation and a position but no scale, so the normal below
            // needs only g.rot.
            const VisVector_cl ls = g.rot.TransformTransposed(start - g.pos);
            const VisVector_cl le = g.rot.TransformTransposed(end - g.pos);
            float t;
            VisVector_cl n;
            int tri;
            if (!g.mesh->IntersectSegment(ls, le, t, n, tri)) continue;
            VisTraceLineInfo_t hit;
            hit.detected = true;
            hit.distance = t * length;
            hit.touchPoint = start + (end - start) * t;
            hit.normal = (g.rot * n).GetNormalized();
            hit.hitType = VIS_TRACETYPE_STATICGEOMETRY;
            hit.staticGeometryId = g.id;
            hit.hitTriangleIndex = tri;
            m_hits.push_back(hit);
        }
    }
    // Nearest first. Ties (a line starting inside several boxes) go by a fixed order that
    // does not depend on the index: entities before static geometry, entities by their
    // place in the game's list, geometry by id.
    std::sort(m_hits.begin(), m_hits.end(), [](const VisTraceLineInfo_t& a, const VisTraceLineInfo_t& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        const bool ae = a.colliderEntity != nullptr, be = b.colliderEntity != nullptr;
        if (ae != be) return ae;
        if (ae) return a.colliderEntity->GetListIndex() < b.colliderEntity->GetListIndex();
        return a.staticGeometryId < b.staticGeometryId;
    });
    if (info) *info = m_hits.empty() ? VisTraceLineInfo_t() : m_hits.front();
    return m_hits.empty();
}

int VisCollisionToolkit_cl::AddStaticGeometry(std::shared_ptr<const VisTraceMesh_cl> mesh,
                                              const VisMatrix3x3_cl& rot, const VisVector_cl& pos,
                                              unsigned int filterBits) {
    if (!mesh) return -1;
    // Ids count up and are not reused after a removal, so an old id cannot come to mean another
    // mesh. The mesh pointer is moved away here; below, only g.mesh may be used.
    StaticGeometry g{m_iNextStaticId++, std::move(mesh), rot, pos, {}, filterBits};
    VisBoundingBox_cl local;
    // Measured from the vertices, because m_collisionBox may have been set to something else or
    // still be empty. It is done only once, so the mesh should be complete when it is added.
    for (const VisVector_cl& v : g.mesh->m_vertices) local.Inflate(v);
    g.worldBox = local.Transformed(rot, pos);
    g.worldBox.Expand(0.01f); // flat meshes must not get a box of zero thickness
    m_static.push_back(std::move(g));
    return m_static.back().id;
}

bool VisCollisionToolkit_cl::RemoveStaticGeometry(int id) {
    auto it =
        std::find_if(m_static.begin(), m_static.end(), [id](const StaticGeometry& g) { return g.id == id; });
    if (it == m_static.end()) return false;
    m_static.erase(it);
    return true;
}

void VisCollisionToolkit_cl::RemoveAllStaticGeometry() {
    // The id counter runs on, so ids handed out earlier stay unused.
    m_static.clear();
}
