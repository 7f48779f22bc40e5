#pragma once
// The drawing services render loops call (Vision::RenderLoopHelper): clears, mesh-buffer
// objects and particle groups by stage, entities with given passes or their surfaces'
// techniques, screen masks, overlay quads, a small mesh-rendering interface, and the light
// frustum test for shadow casters. Everything goes through Vision::Renderer, so it is
// recorded and counted headless exactly as with GL.
//
// Stages: stage N draws the collection's objects whose order is N and whose visible
// bitmask meets the current context's render filter mask, higher sort keys first, equal
// keys in collection order. Stage 0xFFFFFFFF draws every object of the collection.

#include "platform/engine/vmath.h"
#include "platform/engine/vrender.h"

#include <functional>
#include <vector>

class VisMeshBufferObjectCollection_cl;
class VisParticleGroupCollection_cl;
class VisScreenMaskCollection_cl;
class VisBaseEntity_cl;
class VisMeshBuffer_cl;
class VisMeshBufferObject_cl;
class VCompiledShaderPass;
class VCompiledTechnique;
class VTextureObject;
class VisLightSource_cl;
class VisShadowVolume_cl;

enum { VIS_ALL_STAGES = 0xFFFFFFFFu };

class VisRenderLoopHelper_cl {
public:
    VisRenderLoopHelper_cl();
    ~VisRenderLoopHelper_cl();

    // Clears the current context's targets: flags 1 colour, 2 depth, 4 stencil; 0 clears
    // every buffer the target has.
    void ClearScreen(int flags, VColorRef colour, float depth = 1.0f, int stencil = 0, int last = 0);

    void RenderMeshBufferObjects(const VisMeshBufferObjectCollection_cl& c, unsigned int stage);
    // Every object of the collection, in its order, with the one pass instead of its own
    // technique (its textures lent to the pass's unset samplers for its draw).
    void RenderMeshBufferObjectsWithShader(const VisMeshBufferObjectCollection_cl& c,
                                           VCompiledShaderPass* pass);
    // Particle groups of the stage whose bitmask meets the filter mask, in collection order.
    void RenderParticleSystems(const VisParticleGroupCollection_cl& c, unsigned int stage,
                               unsigned int filterMask);
    // An entity's model (CPU-skinned when animated) with each of the passes; a pass that
    // samples "BaseTexture" without one of its own draws each surface with its texture.
    void RenderEntityWithShaders(VisBaseEntity_cl* e, int passCount, VCompiledShaderPass* const* passes);
    // An entity with its surfaces' techniques: every pass of the given pass type (-1: all),
    // each surface's triangles with its own base texture on the pass's "BaseTexture".
    void RenderEntityWithSurfaceShaderList(VisBaseEntity_cl* e, int passType = -1);
    // Static geometry: our worlds have none; nothing to draw.
    void RenderStaticGeometrySurfaceShaders(int passKind) { (void)passKind; }
    void RenderStaticGeometryWithShader(VCompiledShaderPass* pass) { (void)pass; }
    // The sky stage draws the world's active sky (Vision::World.GetActiveSky) as a dome
    // (a sphere) around the current context's camera at 0.9 times its far clip distance, coloured by
    // the sky's layers, with the built-in "Sky" pass (depth tested, not written, so it
    // shows only where the scene left the far depth); without a sky it only
    // notes the call ("Sky", a draw of 0 primitives). The profiling text is noted
    // ("Profiling") and drawn, when shown, at the end of the frame.
    void RenderSky();
    // Each switched-on light with a corona: the screen block under it decides how much of
    // it shows (pixels where nothing nearer was drawn), the light fades towards that, and
    // a camera-facing quad of its corona texture is added onto the picture.
    void RenderCoronas();
    // The share (0 .. 1) of the light's check block that shows the light now; 0 off the
    // screen, behind the camera or switched off.
    float CheckCorona(const VisLightSource_cl& light) const;
    // Each switched-on light with lens flares and a flare picture, while it is seen (as
    // for its corona, faded the same way): its ghosts (kLensFlareGhosts) on the line from
    // the light's screen point through the screen's centre, added onto the picture in the
    // light's colour times the ghost's strength and how much of the light is seen.
    void RenderLensFlares();
    struct LensFlareGhost_t {
        // Along the line: 1 at the light, 0 at the centre, below 0 past it.
        float position;
        // Half the side, as a share of the screen's height.
        float size;
        float strength;
    };
    static constexpr int kLensFlareGhostCount = 5;
    static const LensFlareGhost_t kLensFlareGhosts[kLensFlareGhostCount];
    // Stencil shadows: clears the current context's stencil and counts into it the shadow
    // volumes the light's occluders throw (their models, posed when animated, against the
    // light's position, or its direction for a directional light). Draws after it with
    // the renderer's stencil state VIS_STENCIL_OUTSIDE_SHADOW reach only the pixels no
    // volume covers, where the scene's depth shows a surface the light sees. Answers the
    // volume triangles drawn.
    int RenderShadowVolumes(const VisLightSource_cl& light, const std::vector<VisBaseEntity_cl*>& occluders);
    void RenderProfilingInfo();
    void TrackLightGridInfo(VisBaseEntity_cl* e) { (void)e; }

    // Every engine mask whose bitmask meets the context's filter mask, by order; or the
    // collection's masks (in its order), with the pass when given instead of their own.
    void RenderScreenMasks();
    void RenderScreenMasks(const VisScreenMaskCollection_cl& c, VCompiledShaderPass* pass = nullptr);

    // 2D drawing in pixels of the current context ((0, 0) top left) until the end call.
    void BeginOverlayRendering();
    void EndOverlayRendering();
    bool IsOverlayRendering() const { return m_bOverlay; }
    // Six vertices (two triangles) with the texture on sampler 0 of the pass (the
    // engine's textured pass when null).
    void DrawTexturedQuad(const VisRenderVertex_t* six, VTextureObject* texture, VCompiledShaderPass* pass);

    // Mesh rendering: streams of one mesh buffer, a transformation, textures per stage,
    // then RenderMeshes with a pass. Stream mask bit 28 asks for the positions as given
    // (no world transform needed by the pass); it is stored like the other bits.
    void BeginMeshRendering();
    void ResetMeshStreams();
    void SetMeshTransformationMatrix(const VisMatrix4x4_cl& m) { m_meshTransform = m; }
    void AddMeshStreams(VisMeshBuffer_cl* mesh, unsigned int streamMask);
    // The group (VisSamplerGroup_e) is how RenderMeshes has the pass read the texture:
    // 0 with the texture's own settings, 1 linear clamped, 2 point clamped, 3 point wrapped.
    void BindMeshTexture(VTextureObject* t, int stage, int samplerGroup = 0);
    // primType: 0 list, 1 strip (as the mesh buffer's); vertexCount is informative.
    void RenderMeshes(VCompiledShaderPass* pass, int primType, int firstPrimitive, int primitiveCount,
                      int vertexCount);
    void EndMeshRendering();
    unsigned int GetMeshStreamMask() const { return m_iStreamMask; }
    int GetBoundSamplerGroup(int stage) const {
        return stage >= 0 && stage < 16 ? m_samplerGroups[stage] : -1;
    }

    // The application's occlusion tester (draws its boxes); none headless.
    void SetOcclusionQueryHandler(std::function<void()> f) { m_occlusion = std::move(f); }
    void PerformHardwareOcclusionQuery();

    // Shadow casters: signed distances of the light to the frustum's planes, and whether
    // a box can throw a shadow into the frustum (false only when, for a plane the light is
    // inside of, the box lies wholly outside).
    void ComputeLightFrustumDistances(const VisFrustum_cl& frustum, const VisVector_cl& lightPos,
                                      float* distances) const;
    bool CompareLightFrustumDistances(const VisFrustum_cl& frustum, const VisBoundingBox_cl& box,
                                      const float* distances) const;

private:
    void DrawMeshObject(VisMeshBufferObject_cl& o);
    // The entity's vertices (the model's own expansion, or its skinned pose expanded into
    // v), with its world matrix set; null when it has nothing to draw.
    static const std::vector<VisRenderVertex_t>* ExpandEntity(VisBaseEntity_cl* e,
                                                              std::vector<VisRenderVertex_t>& v);
    void DrawMesh(VisMeshBuffer_cl& mb, int firstPrimitive, int primitiveCount, VCompiledShaderPass& pass);
    VCompiledTechnique* TexturedTechnique();
    VCompiledTechnique* MeshTechnique(bool blended);
    VCompiledTechnique* CoronaTechnique();

    bool m_bOverlay = false;
    VisMatrix4x4_cl m_savedView, m_savedProj, m_savedWorld;
    VisMeshBuffer_cl* m_pMesh = nullptr;
    unsigned int m_iStreamMask = 0;
    VisMatrix4x4_cl m_meshTransform;
    VTextureObject* m_meshTextures[16] = {};
    int m_samplerGroups[16] = {};
    std::function<void()> m_occlusion;
    VCompiledTechnique* m_pTextured = nullptr;
    VCompiledTechnique* m_pMeshTextured[2] = {};
    VCompiledTechnique* m_pColoured = nullptr;
    VCompiledTechnique* m_pCorona = nullptr;
    VCompiledTechnique* m_pShadowVolume = nullptr;
    VisShadowVolume_cl* m_pVolume = nullptr; // owned
    std::vector<VisVector_cl> m_volumePositions;
    std::vector<uint32_t> m_volumeIndices;
    std::vector<VisRenderVertex_t> m_sky;
    std::vector<VisRenderVertex_t> m_scratch;
    std::vector<VisRenderVertex_t> m_entityVertices;
};

namespace Vision {
extern VisRenderLoopHelper_cl RenderLoopHelper;
} // namespace Vision
