#pragma once
// What both deferred render loops share: gathering the mesh-buffer objects and particle
// groups the current context sees, drawing a stage of them with its render hook, and the
// entities with their own passes.

class VDeferredParticleComponent;
class VisMeshBufferObjectCollection_cl;
class VisParticleGroupCollection_cl;
class VisRenderContext_cl;
class VisVisibilityCollector_cl;

namespace deferred {

// Empties both collections, then fills them from the collector's visible zones and from
// the engine's groups and objects bound to no zone, whose visible bitmask meets the
// context's render filter mask; of those objects, one that takes the visibility test and
// whose box lies wholly outside the collector's frustum is left out. Particles end sorted.
// Without a collector both stay empty.
void GatherMeshesAndParticles(VisRenderContext_cl& ctx, VisMeshBufferObjectCollection_cl& meshes,
                              VisParticleGroupCollection_cl& particles);
// Meshes, then particles of the stage; then the render hook of that stage when fireHook.
// With a particle component, its lit layers of the stage are drawn among the meshes, in
// one order of sort keys with them (higher first; equal keys: the meshes first).
void RenderStage(VisRenderContext_cl& ctx, const VisMeshBufferObjectCollection_cl& meshes,
                 const VisParticleGroupCollection_cl& particles, unsigned int stage, bool fireHook,
                 VDeferredParticleComponent* lit = nullptr);
// The collector's visible entities that are not always in the foreground, each with its
// surfaces' passes of that pass type when it has a shader set, and with its own
// technique's passes of that type (an own technique not drawn over the surfaces takes
// their place: a fading object leaves the G-buffer and is blended in the translucent
// pass); true when a foreground entity was passed over.
bool RenderEntitiesWithPassType(const VisVisibilityCollector_cl& collector, int passType);

// The overlay order: mesh-buffer objects already in screen space (highlight rings, bridge
// markers), drawn once per frame by the final output pass after the picture and before
// its screen masks. No loop draws them, since the post-processors' hook of that number
// fires several times a frame.
constexpr unsigned int kOverlayStage = 8388608u;
// Every engine mesh-buffer object of the overlay order that is bound to no zone and whose
// visible bitmask meets the current context's filter mask.
void RenderOverlayStage();

} // namespace deferred
