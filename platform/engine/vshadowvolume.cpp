#include "platform/engine/vshadowvolume.h"

#include <cstring>

size_t VisShadowVolume_cl::PosHash::operator()(const PosKey& k) const {
    uint32_t b[3];
    std::memcpy(&b[0], &k.x, 4), std::memcpy(&b[1], &k.y, 4), std::memcpy(&b[2], &k.z, 4);
    uint64_t h = 1469598103934665603ull;
    for (uint32_t v : b) h = (h ^ v) * 1099511628211ull;
    return size_t(h);
}

void VisShadowVolume_cl::Clear() {
    m_caps.clear();
    m_vertices.clear();
    m_edges.clear();
    m_iLit = 0;
}

void VisShadowVolume_cl::Emit(std::vector<VisRenderVertex_t>& out, const VisVector_cl& p,
                              bool atInfinity) const {
    VisRenderVertex_t v;
    v.pos[0] = p.x, v.pos[1] = p.y, v.pos[2] = p.z;
    const VisVector_cl away = m_bDirectional ? m_light : p - m_light;
    v.normal[0] = away.x, v.normal[1] = away.y, v.normal[2] = away.z;
    v.uv0[0] = atInfinity ? 1.0f : 0.0f;
    out.push_back(v);
}

void VisShadowVolume_cl::AddMesh(const VisVector_cl* positions, int positionCount, const uint32_t* indices,
                                 int indexCount) {
    if (!positions || positionCount <= 0 || !indices || indexCount < 3) return;
    // One number per place: split corners share their edges.
    m_cornerOf.clear();
    m_corners.clear();
    m_weld.assign(size_t(positionCount), 0);
    for (int i = 0; i < positionCount; ++i) {
        const VisVector_cl& p = positions[i];
        // +0.0f folds a negative zero into the positive one, so both hash alike.
        const PosKey key{p.x + 0.0f, p.y + 0.0f, p.z + 0.0f};
        auto [it, added] = m_cornerOf.emplace(key, uint32_t(m_corners.size()));
        if (added) m_corners.push_back(p);
        m_weld[size_t(i)] = it->second;
    }
    // Each directed edge of a lit triangle counts +1 one way round and -1 the other: an
    // edge between two lit triangles cancels out, one on the rim of the lit set stays.
    m_edgeCount.clear();
    auto edgeKey = [](uint32_t a, uint32_t b) {
        return a < b ? uint64_t(a) << 32 | b : uint64_t(b) << 32 | a;
    };
    for (int t = 0; t + 2 < indexCount; t += 3) {
        const uint32_t i0 = indices[t], i1 = indices[t + 1], i2 = indices[t + 2];
        if (i0 >= uint32_t(positionCount) || i1 >= uint32_t(positionCount) || i2 >= uint32_t(positionCount))
            continue;
        const uint32_t c[3] = {m_weld[i0], m_weld[i1], m_weld[i2]};
        if (c[0] == c[1] || c[1] == c[2] || c[0] == c[2]) continue;
        const VisVector_cl &a = m_corners[c[0]], &b = m_corners[c[1]], &d = m_corners[c[2]];
        const VisVector_cl n = (b - a).Cross(d - a);
        const VisVector_cl toLight = m_bDirectional ? -m_light : m_light - a;
        if (!(n.Dot(toLight) > 0.0f)) continue;
        ++m_iLit;
        Emit(m_caps, a, false), Emit(m_caps, b, false), Emit(m_caps, d, false);
        if (!m_bDirectional) Emit(m_vertices, a, true), Emit(m_vertices, d, true), Emit(m_vertices, b, true);
        for (int k = 0; k < 3; ++k) {
            const uint32_t u = c[k], v = c[(k + 1) % 3];
            m_edgeCount[edgeKey(u, v)] += u < v ? 1 : -1;
        }
    }
    // Edges in the order they were first met keep the output the same from run to run.
    for (int t = 0; t + 2 < indexCount && !m_edgeCount.empty(); t += 3) {
        const uint32_t i0 = indices[t], i1 = indices[t + 1], i2 = indices[t + 2];
        if (i0 >= uint32_t(positionCount) || i1 >= uint32_t(positionCount) || i2 >= uint32_t(positionCount))
            continue;
        const uint32_t c[3] = {m_weld[i0], m_weld[i1], m_weld[i2]};
        for (int k = 0; k < 3; ++k) {
            auto it = m_edgeCount.find(edgeKey(c[k], c[(k + 1) % 3]));
            if (it == m_edgeCount.end()) continue;
            const int net = it->second;
            const uint32_t lo = uint32_t(it->first >> 32), hi = uint32_t(it->first);
            m_edgeCount.erase(it);
            if (net == 0) continue;
            const VisVector_cl& from = m_corners[net > 0 ? lo : hi];
            const VisVector_cl& to = m_corners[net > 0 ? hi : lo];
            m_edges.push_back({from, to});
            // The side faces outwards: (to, from, from at infinity), (to, from at
            // infinity, to at infinity).
            Emit(m_vertices, to, false), Emit(m_vertices, from, false), Emit(m_vertices, from, true);
            Emit(m_vertices, to, false), Emit(m_vertices, from, true), Emit(m_vertices, to, true);
        }
    }
}
