#pragma once
// Renderer nodes: a renderer (the deferred pipeline) is an engine object with components
// (its post-processors), a container of render contexts it owns, an output context (the
// view it finally draws into) and a helper with the screen geometry every full-screen
// pass needs. The application installs one as renderer node 0; each frame then renders
// the engine's own contexts and the node's contexts together, by ascending priority
// (equal priorities in the order they were added, the engine's first).

#include "platform/engine/vrender.h"
#include "platform/engine/vtypes.h"

#include <vector>

class VisRenderContext_cl;
class VisMeshBuffer_cl;
class IVRendererNode;

// Contexts held by reference (heap contexts only: a context released by its last holder
// deletes itself).
class IVRenderContextContainer {
public:
    IVRenderContextContainer() = default;
    ~IVRenderContextContainer();
    IVRenderContextContainer(const IVRenderContextContainer&) = delete;
    IVRenderContextContainer& operator=(const IVRenderContextContainer&) = delete;

    // Adds (once) and holds a reference.
    void AddContext(VisRenderContext_cl* c);
    // Drops the context and its reference; false when it was not here.
    bool RemoveContext(VisRenderContext_cl* c);
    void RemoveAllContexts();
    int GetContextCount() const { return int(m_contexts.size()); }
    VisRenderContext_cl* GetContext(int i) const { return m_contexts[size_t(i)]; }
    bool Contains(const VisRenderContext_cl* c) const;

private:
    std::vector<VisRenderContext_cl*> m_contexts;
};

// Screen geometry of a node, sized from its reference context.
class VRendererNodeHelper {
public:
    explicit VRendererNodeHelper(IVRendererNode* node) : m_pNode(node) {}
    ~VRendererNodeHelper();
    VRendererNodeHelper(const VRendererNodeHelper&) = delete;
    VRendererNodeHelper& operator=(const VRendererNodeHelper&) = delete;

    // Two triangles (6 vertices) in pixels of the node's view size ((0, 0) top left),
    // over the whole view or its top-left quarter (half width and height); uv 0..1 with v
    // = 1 at the top, so a render target reads upright.
    const VisRenderVertex_t* GetScreenQuad();
    const VisRenderVertex_t* GetHalfSizeScreenQuad();
    // The same two triangles as a mesh in clip space (x, y in -1..1, z 0) with uv0, for
    // passes drawn with identity matrices.
    VisMeshBuffer_cl* GetFullScreenMesh();
    // Light volumes: a sphere enclosing the unit sphere around the origin, and a cone with
    // its apex at the origin opening along +x (length 1, enclosing a base circle of
    // radius 1 at x = 1, base closed). Triangle lists.
    VisMeshBuffer_cl* GetUnitSphereMesh();
    VisMeshBuffer_cl* GetUnitConeMesh();
    // The four corners of the far clip plane in camera space (x forward, y left, z up),
    // in the order upper left, lower left, lower right, upper right.
    const VisVector_cl* GetFrustumFarCorners();
    // Size, field of view or clip planes of the reference context changed: the quads,
    // meshes and corners are made again on next use.
    void InvalidateFrustum() { m_bValid = false; }

private:
    void Update();
    IVRendererNode* m_pNode;
    bool m_bValid = false;
    VisRenderVertex_t m_quad[6], m_halfQuad[6];
    VisVector_cl m_corners[4];
    VisMeshBuffer_cl* m_pScreenMesh = nullptr;
    VisMeshBuffer_cl* m_pSphere = nullptr;
    VisMeshBuffer_cl* m_pCone = nullptr;
};

class IVRendererNode : public VisTypedEngineObject_cl {
public:
    VIS_DECLARE_TYPE(IVRendererNode)
    explicit IVRendererNode(VisRenderContext_cl* outputContext = nullptr);
    ~IVRendererNode() override;

    // The context the node's picture ends up in (not owned) and the one its views copy
    // camera, field of view, clip planes and size from (the output context by default).
    void SetOutputContext(VisRenderContext_cl* c);
    VisRenderContext_cl* GetOutputContext() const { return m_pOutput; }
    virtual VisRenderContext_cl* GetReferenceContext() { return m_pOutput; }
    // The size in pixels of the node's own views (the helper's screen quads): the reference
    // context's, unless the node draws its view at a size of its own.
    virtual void GetViewSize(int& width, int& height);

    IVRenderContextContainer* GetContextContainer() { return &m_contexts; }
    VRendererNodeHelper* GetRendererNodeHelper() { return &m_helper; }
    // The buffers the node offers its post-processors: 1 accumulation (colour), 2 depth,
    // 4 normals, 8 diffuse (none in the base).
    virtual int GetTargetMask() const { return 0; }
    // Switches one of the node's contexts on or off.
    virtual void SetContextActive(VisRenderContext_cl* c, bool on);
    // The view properties changed (size, field of view, clip planes).
    virtual void OnViewPropertiesChanged() { m_helper.InvalidateFrustum(); }

    virtual void InitializeRenderer() { m_bInitialized = true; }
    virtual void DeInitializeRenderer() { m_bInitialized = false; }
    bool IsInitialized() const { return m_bInitialized; }
    void SetRenderingEnabled(bool on) { m_bRenderingEnabled = on; }
    bool GetRenderingEnabled() const { return m_bRenderingEnabled; }

    // The base's part of the saved form: nothing (0 bytes).
    void Serialize(VArchive& ar) override { (void)ar; }

private:
    VisRenderContext_cl* m_pOutput;
    IVRenderContextContainer m_contexts;
    VRendererNodeHelper m_helper{this};
    bool m_bInitialized = false;
    bool m_bRenderingEnabled = true;
};

// The engine's renderer nodes (0-3; not owned). Installing one sends OnRendererNodeChanged.
void VisRenderer_SetRendererNode(int index, IVRendererNode* node);
IVRendererNode* VisRenderer_GetRendererNode(int index);
// The contexts of a frame: the engine's and those of every enabled node, each once, by
// ascending priority (stable: the engine's first, then node 0's, in their orders).
std::vector<VisRenderContext_cl*> VisRenderer_GetFrameContexts();
