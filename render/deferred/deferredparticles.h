#pragma once
// The renderer's two particle passes.
//
// Lit particles: layers that take the scene's lights are handed to the particle component
// each frame (its collection). The translucency loop draws them among the other particles
// of their stage, by the same sort key, each with the lights that reach the quads it drew
// this frame: up to kMaxLights of the switched-on lights the main view sees, directional
// ones first and then by how deep the layer lies inside each light's sphere. The lit
// techniques add the world's ambient colour and shade the particle's normal map.
//
// Heat haze: layers with haze are handed to the distortion component. After everything
// translucent is drawn, the component copies the picture so far and draws each haze
// layer's quads as that copy read a little shifted: the layer's texture gives the shift
// (red and green around their middle), its alpha and the particle's alpha how strong it
// is. Where no haze quad lies the picture stays as it was.
//
// Both collections are emptied once drawn and at the end of every frame, drawn or not.

#include "platform/engine/vcallback.h"
#include "platform/engine/vmath.h"
#include "platform/engine/vmeshbuffer.h"

class VCompiledTechnique;
class VisLightSource_cl;
class VisRenderableTexture_cl;
class VisVisibilityCollector_cl;

class VDeferredParticleComponent : public IVisCallbackHandler_cl {
public:
    static constexpr int kMaxLights = 8;
    static constexpr const char* kAlphaTechnique = "litparticle_alpha";
    static constexpr const char* kAdditiveTechnique = "litparticle_add";

    VDeferredParticleComponent();
    ~VDeferredParticleComponent() override;
    VDeferredParticleComponent(const VDeferredParticleComponent&) = delete;
    VDeferredParticleComponent& operator=(const VDeferredParticleComponent&) = delete;
    void OnHandleCallback(IVisCallbackDataObject_cl* data) override;

    VisMeshBufferObjectCollection_cl& GetCollection() { return m_collection; }
    // The techniques for alpha-blended and additive layers, made from the particle library
    // on first request; null when the library has none.
    VCompiledTechnique* GetAlphaTechnique() { return Technique(m_pAlpha, kAlphaTechnique); }
    VCompiledTechnique* GetAdditiveTechnique() { return Technique(m_pAdditive, kAdditiveTechnique); }

    bool Contains(const VisMeshBufferObject_cl* o) const;
    // The box of the quads a particle mesh draws now (its first primitive count's worth of
    // four-vertex quads); invalid when it draws none.
    static VisBoundingBox_cl GetDrawnBox(const VisMeshBuffer_cl& mesh);
    // The lights that light what lies in the box, at most max of them into out: switched
    // on, with a colour multiplier, seen by the collector (when given), directional ones
    // first, then point and spot lights whose sphere reaches the box, the deepest inside
    // first. Answers how many were written.
    static int ChooseLights(const VisBoundingBox_cl& box, const VisVisibilityCollector_cl* collector,
                            VisLightSource_cl** out, int max);
    // One object of the collection with its lights, through its mesh's technique (the
    // alpha one when it has none). Nothing without a technique or quads.
    void Draw(VisMeshBufferObject_cl& o, const VisVisibilityCollector_cl* collector);
    // Lights handed to the last Draw.
    int GetLastLightCount() const { return m_iLastLights; }

private:
    VCompiledTechnique* Technique(VCompiledTechnique*& slot, const char* name);

    VisMeshBufferObjectCollection_cl m_collection{64, 64};
    VCompiledTechnique* m_pAlpha = nullptr;    // held
    VCompiledTechnique* m_pAdditive = nullptr; // held
    int m_iLastLights = 0;
};

class VDeferredDistortionComponent : public IVisCallbackHandler_cl {
public:
    static constexpr const char* kTechnique = "heathaze";

    VDeferredDistortionComponent();
    ~VDeferredDistortionComponent() override;
    VDeferredDistortionComponent(const VDeferredDistortionComponent&) = delete;
    VDeferredDistortionComponent& operator=(const VDeferredDistortionComponent&) = delete;
    void OnHandleCallback(IVisCallbackDataObject_cl* data) override;

    VisMeshBufferObjectCollection_cl& GetCollection() { return m_collection; }
    VCompiledTechnique* GetTechnique();
    // Switched off, the pass offers no collection, so haze layers are not drawn at all.
    void SetEnabled(bool on) { m_bEnabled = on; }
    bool IsEnabled() const { return m_bEnabled; }

    // Draws the collection over the current context's colour target: copies it once, then
    // draws every object by sort key (higher first) reading the copy. Empties the
    // collection and answers the objects drawn (0 without objects, technique or target).
    int Render();
    // The copy of the picture the haze reads (null until a frame with haze).
    VisRenderableTexture_cl* GetSceneCopy() const { return m_pCopy; }

private:
    bool EnsureCopy(const VisRenderableTexture_cl& source);

    VisMeshBufferObjectCollection_cl m_collection{32, 32};
    VCompiledTechnique* m_pTechnique = nullptr; // held
    VisRenderableTexture_cl* m_pCopy = nullptr; // held
    bool m_bEnabled = true;
};
