#pragma once
// Stencil shadow volumes: the space an occluder keeps a light from, as closed triangles
// the stencil buffer counts. The volume is made of the occluder's triangles that face the
// light (the near cap), the same triangles pushed away from the light to infinity (the far
// cap, reversed) and a quad along every edge that bounds the light-facing set (its
// silhouette) from the edge out to infinity. Taking only the light-facing triangles keeps
// the volume closed for open meshes as well: a lone plane throws the shadow of its lit side.
//
// Vertices come out ready for the engine's volume pass: the position, the direction to push
// it along in "normal", and uv0[0] 1 for a vertex at infinity (drawn with w 0), 0 for one at
// its place. A directional light pushes every vertex to the same point at infinity, so its
// volumes have no far cap.

#include "platform/engine/vmath.h"
#include "platform/engine/vrender.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class VisShadowVolume_cl {
public:
    struct Edge {
        VisVector_cl from, to;
    };
    // The light: a position, or for a directional light the direction its light travels.
    void SetLight(const VisVector_cl& positionOrDirection, bool directional) {
        m_light = positionOrDirection, m_bDirectional = directional;
    }
    // Adds the volume of one triangle mesh given in world space. Triangles are
    // counter-clockwise seen from their front; mirror the order for a mirrored transform.
    // Corners at the same place are one corner, however the mesh splits them for its
    // normals or texture seams. Indices past the positions and degenerate triangles are
    // skipped.
    void AddMesh(const VisVector_cl* positions, int positionCount, const uint32_t* indices, int indexCount);
    void Clear();

    // The near caps (the lit triangles where they are), and the rest of the volumes.
    // The near caps lie on the occluders' own faces, so they are drawn apart from the rest,
    // pushed back a little to stay behind those faces.
    const std::vector<VisRenderVertex_t>& GetNearCapVertices() const { return m_caps; }
    const std::vector<VisRenderVertex_t>& GetVertices() const { return m_vertices; }
    // The silhouette edges of everything added, each in the order of the light-facing
    // triangle it bounds.
    const std::vector<Edge>& GetSilhouetteEdges() const { return m_edges; }
    int GetLitTriangleCount() const { return m_iLit; }

private:
    void Emit(std::vector<VisRenderVertex_t>& out, const VisVector_cl& p, bool atInfinity) const;

    VisVector_cl m_light{0, 0, 0};
    bool m_bDirectional = false;
    std::vector<VisRenderVertex_t> m_caps, m_vertices;
    std::vector<Edge> m_edges;
    int m_iLit = 0;
    // Scratch kept between meshes.
    std::vector<uint32_t> m_weld;
    std::vector<VisVector_cl> m_corners;
    std::unordered_map<uint64_t, int> m_edgeCount;
    struct PosKey {
        float x, y, z;
        bool operator==(const PosKey& o) const { return x == o.x && y == o.y && z == o.z; }
    };
    struct PosHash {
        size_t operator()(const PosKey& k) const;
    };
    std::unordered_map<PosKey, uint32_t, PosHash> m_cornerOf;
};
