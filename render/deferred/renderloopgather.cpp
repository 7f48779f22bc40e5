/*
 * Collects the mesh-buffer objects and particle groups a context can see, draws them stage by
 * stage, and draws visible entities by pass type. A loop first calls GatherMeshesAndParticles to
 * fill its two collections, then hands the same collections to RenderStage once per stage, where
 * the stage number selects what is drawn. RenderEntitiesWithPassType works straight from the
 * visibility collector and RenderOverlayStage from the engine's object list, so neither needs the
 * gathering.
 */
#include "render/deferred/renderloopgather.h"

#include "platform/engine/vcallback.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vmeshbuffer.h"
#include "platform/engine/vmodel.h"
#include "platform/engine/vparticlegroup.h"
#include "platform/engine/vrecorder.h"
#include "platform/engine/vrender.h"
#include "platform/engine/vrenderloophelper.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vvisibility.h"
#include "render/deferred/deferredparticles.h"

#include <algorithm>
#include <vector>

namespace deferred {

void GatherMeshesAndParticles(VisRenderContext_cl& ctx, VisMeshBufferObjectCollection_cl& meshes,
                              VisParticleGroupCollection_cl& particles) {
    meshes.Clear();
    particles.Clear();
    const VisVisibilityCollector_cl* collector = ctx.GetVisibilityCollector();
    if (!collector) return;
    const unsigned int filter = ctx.GetRenderFilterMask();
    // Objects bound to a zone come in through the visible zones here; the two loops further down
    // take only those without a zone, so the two sources do not overlap.
    for (VisVisibilityObject_cl* zone : collector->GetVisibleZones())
        for (int i = 0; i < zone->GetObject3DCount(); ++i) {
            VisObject3D_cl* o = zone->GetObject3D(i);
            if (auto* g = dynamic_cast<VisParticleGroup_cl*>(o)) {
                if (g->GetVisibleBitmask() & filter) particles.AppendEntry(g);
            } else if (auto* m = dynamic_cast<VisMeshBufferObject_cl*>(o)) {
                if (m->GetVisibleBitmask() & filter) meshes.AppendEntry(m);
            }
        }
    for (int i = 0; i < VisParticleGroup_cl::GetElementCount(); ++i) {
        VisParticleGroup_cl* g = VisParticleGroup_cl::GetElement(i);
        if (!g->GetVisibilityObject() && (g->GetVisibleBitmask() & filter)) particles.AppendEntry(g);
    }
    // An object bound to no zone is tested on its own box: the ground's tiles alone cover
    // the whole map, and each one out of view would still cost its vertices and clipping.
    const VisFrustum_cl& frustum = collector->GetViewFrustum();
    for (int i = 0; i < VisMeshBufferObject_cl::GetObjectCount(); ++i) {
        VisMeshBufferObject_cl* m = VisMeshBufferObject_cl::GetObject(i);
        if (m->GetVisibilityObject() || !(m->GetVisibleBitmask() & filter)) continue;
        if (m->GetUseVisibilityTest()) {
            const VisBoundingBox_cl box = m->GetLocalBoundingBox();
            // The local box is moved into the world before the test. An object without a valid box
            // is kept, since there is nothing to test it by.
            if (box.IsValid() && !frustum.Overlaps(box.Transformed(m->GetRotationMatrix(), m->GetPosition())))
                continue;
        }
        meshes.AppendEntry(m);
    }
    // Sorted last, because the groups arrive in zone order first and in engine order after that,
    // not in drawing order.
    particles.Sort(VisParticleGroup_cl::GetParticleGroupSorter());
}

namespace {

// Merges the stage's meshes and lit layers into one list and draws it entry by entry. Each mesh
// gets a draw call of its own, because a whole collection handed over at once would leave no place
// between its objects for a lit layer.
void RenderMeshesWithLitParticles(VisRenderContext_cl& ctx, const VisMeshBufferObjectCollection_cl& meshes,
                                  unsigned int stage, VDeferredParticleComponent& lit) {
    struct Entry {
        VisMeshBufferObject_cl* object;
        bool lit;
    };
    std::vector<Entry> list;
    const unsigned int filter = ctx.GetRenderFilterMask();
    for (int i = 0; i < meshes.GetNumEntries(); ++i)
        if (VisMeshBufferObject_cl* o = meshes.GetEntry(i);
            o && (o->GetVisibleBitmask() & filter) && o->GetOrder() == stage)
            list.push_back({o, false});
    const VisMeshBufferObjectCollection_cl& layers = lit.GetCollection();
    for (int i = 0; i < layers.GetNumEntries(); ++i)
        if (VisMeshBufferObject_cl* o = layers.GetEntry(i); o && o->GetOrder() == stage)
            list.push_back({o, true});
    // Stable sorting keeps the meshes, which were listed first, ahead of lit layers with an equal
    // key: meshes of 5 and 1 with layers of 5 and 3 are drawn as mesh 5, layer 5, layer 3, mesh 1.
    std::stable_sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) {
        return a.object->GetSubOrder() > b.object->GetSubOrder();
    });
    VisMeshBufferObjectCollection_cl one(1, 1);
    for (const Entry& e : list) {
        if (e.lit) {
            lit.Draw(*e.object, ctx.GetVisibilityCollector());
            continue;
        }
        one.Clear();
        one.AppendEntry(e.object);
        Vision::RenderLoopHelper.RenderMeshBufferObjects(one, stage);
    }
}

} // namespace

void RenderStage(VisRenderContext_cl& ctx, const VisMeshBufferObjectCollection_cl& meshes,
                 const VisParticleGroupCollection_cl& particles, unsigned int stage, bool fireHook,
                 VDeferredParticleComponent* lit) {
    if (lit && lit->GetCollection().GetNumEntries() > 0)
        RenderMeshesWithLitParticles(ctx, meshes, stage, *lit);
    else
        Vision::RenderLoopHelper.RenderMeshBufferObjects(meshes, stage);
    Vision::RenderLoopHelper.RenderParticleSystems(particles, stage, ctx.GetRenderFilterMask());
    if (!fireHook) return;
    Vision::Recorder.RecordHook(int(stage));
    // The hook fires even if the stage had nothing to draw. The data object lives on the stack, so
    // a handler must not keep its address after the call.
    VisRenderHookDataObject_cl data(&Vision::Callbacks.OnRenderHook, stage);
    Vision::Callbacks.OnRenderHook.TriggerCallbacks(&data);
}

namespace {

// The entity with its surfaces' passes of the type, when it has a shader set and any.
void RenderSurfaces(VisBaseEntity_cl* e, VisModel_cl& model, int passType) {
    if (!model.GetShaderSet()) return;
    // Looks for one matching pass first, so that an entity with none costs neither light-grid
    // tracking nor a draw call.
    bool any = false;
    for (int s = 0; s < model.GetSurfaceCount() && !any; ++s)
        if (const VCompiledTechnique* t = model.GetSurface(s)->GetTechnique())
            for (int p = 0; p < t->GetShaderCount() && !any; ++p)
                any = t->GetShader(p)->GetPassType() == passType;
    if (!any) return;
    if (model.HasLitSurfaces() && (model.GetShaderSet()->GetFlags() & 7))
        Vision::RenderLoopHelper.TrackLightGridInfo(e);
    Vision::RenderLoopHelper.RenderEntityWithSurfaceShaderList(e, passType);
}

} // namespace

bool RenderEntitiesWithPassType(const VisVisibilityCollector_cl& collector, int passType) {
    bool foreground = false;
    std::vector<VCompiledShaderPass*> passes;
    // The town's opaque pass draws a thousand surfaces: handed over in parts, so that a
    // software GL holds the drawing states of a few parts rather than the whole pass.
    constexpr int kEntitiesPerPart = 64;
    int drawn = 0;
    for (VisBaseEntity_cl* e : collector.GetVisibleEntities()) {
        // Every visited entity counts, also foreground ones and those without a mesh: with 150
        // visible, the pacing call comes at the 64th and the 128th.
        if (++drawn % kEntitiesPerPart == 0) VisRenderer_PaceQueuedDrawing();
        // Foreground entities are only reported through the result, not drawn.
        if (e->IsObjectAlwaysInForegroundEnabled()) {
            foreground = true;
            continue;
        }
        VisModel_cl* model = e->GetMesh();
        if (!model) continue;
        // The entity's own technique: in place of its surfaces' passes, or over them.
        passes.clear();
        if (const VCompiledTechnique* own = e->GetTechnique())
            for (int p = 0; p < own->GetShaderCount(); ++p)
                if (own->GetShader(p)->GetPassType() == passType) passes.push_back(own->GetShader(p));
        // An own technique that is not drawn over the surfaces suppresses them for every pass
        // type, even one for which it has no pass itself; the entity then leaves nothing in that
        // pass.
        const bool replaced = e->GetTechnique() && !e->IsTechniqueOverSurfaces();
        if (!replaced) RenderSurfaces(e, *model, passType);
        if (!passes.empty())
            Vision::RenderLoopHelper.RenderEntityWithShaders(e, int(passes.size()), passes.data());
    }
    return foreground;
}

// Needs no gathered collections: it scans the engine's whole object list on each call, and makes
// no draw call when no object qualifies.
void RenderOverlayStage() {
    VisMeshBufferObjectCollection_cl overlay(16, 16);
    for (int i = 0; i < VisMeshBufferObject_cl::GetObjectCount(); ++i) {
        VisMeshBufferObject_cl* m = VisMeshBufferObject_cl::GetObject(i);
        if (!m->GetVisibilityObject() && m->GetOrder() == kOverlayStage && m->GetVisibleBitmask())
            overlay.AppendEntry(m);
    }
    if (overlay.GetNumEntries()) Vision::RenderLoopHelper.RenderMeshBufferObjects(overlay, kOverlayStage);
}

} // namespace deferred
