#pragma once
// Particle groups as the renderer sees them: 3D objects with a visible bitmask, a render
// stage (order) and a sort key, that draw themselves when a render loop reaches their
// stage. The particle system derives its groups from this class and draws in Render.
// Every group alive is listed by the engine (its element manager) in creation order.

#include "platform/engine/ventity.h"

#include <vector>

class VisRenderContext_cl;

class VisParticleGroup_cl : public VisObject3D_cl {
public:
    VisParticleGroup_cl();
    ~VisParticleGroup_cl() override;

    void SetVisibleBitmask(unsigned int m) { m_iVisibleBitmask = m; }
    unsigned int GetVisibleBitmask() const { return m_iVisibleBitmask; }
    // Render stage (hook constant) and the key that orders groups within it (higher first).
    void SetRenderOrder(unsigned int order, int sortKey = 0) { m_iOrder = order, m_iSortKey = sortKey; }
    unsigned int GetRenderOrder() const { return m_iOrder; }
    int GetSortKey() const { return m_iSortKey; }
    // Primitives the group would draw (reported to the render recorder and counters).
    void SetPrimitiveCount(int n) { m_iPrimitives = n; }
    int GetPrimitiveCount() const { return m_iPrimitives; }

    // Draws the group into the current context (the particle system's drawing).
    virtual void Render(VisRenderContext_cl& ctx) { (void)ctx; }

    // The engine's list of every group, in creation order.
    static int GetElementCount();
    static VisParticleGroup_cl* GetElement(int i);

    // Orders groups for drawing: by stage, then higher sort key first; equal keys keep
    // their order.
    using Sorter = bool (*)(const VisParticleGroup_cl* a, const VisParticleGroup_cl* b);
    static Sorter GetParticleGroupSorter();

private:
    unsigned int m_iVisibleBitmask = 0xFFFFFFFFu;
    unsigned int m_iOrder = 0;
    int m_iSortKey = 0;
    int m_iPrimitives = 0;
};

// A growable list of particle groups (not owning).
class VisParticleGroupCollection_cl {
public:
    explicit VisParticleGroupCollection_cl(int initial = 16, int grow = 16);
    void AppendEntry(VisParticleGroup_cl* g) { m_list.push_back(g); }
    void Clear() { m_list.clear(); }
    int GetNumEntries() const { return int(m_list.size()); }
    VisParticleGroup_cl* GetEntry(int i) const { return m_list[size_t(i)]; }
    // A stable sort with the sorter.
    void Sort(VisParticleGroup_cl::Sorter sorter);

private:
    std::vector<VisParticleGroup_cl*> m_list;
};
