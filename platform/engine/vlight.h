#pragma once
// Light sources as data: place, kind, colour, multiplier, radius, status and the
// textures and flags the program sets. The forward loop lights with the first active
// directional light (when there is one) plus its ambient term.

#include "platform/engine/ventity.h"
#include "platform/engine/vshader.h"

class VTextureObject;
class VisRenderableTexture_cl;

// What renders a light's shadows into depth maps (the render pipeline derives its
// generators from it); a light links to at most one and holds it by reference. The light
// pass asks it for the camera's view frustum and for the constants a receiving pass needs.
class IVShadowMapGenerator : public VisTypedEngineObject_cl, public VRefCounter {
public:
    VIS_DECLARE_TYPE(IVShadowMapGenerator)
    // Hooks for derived generators: after initialisation, after each shadow pass, after a
    // clip-plane change, after de-initialisation.
    virtual void OnInitialized() {}
    virtual void OnPassRendered() {}
    virtual void OnClipPlanesChanged() {}
    virtual void OnDeInitialized() {}
    // Projection planes, clip planes, texture size and shadow textures onto the pass.
    virtual void SetReceiverPassConstants(VCompiledShaderPass* pass) { (void)pass; }
    virtual bool CreateShadowTargets(int size) {
        (void)size;
        return false;
    }
    virtual void UpdateViewFrustum() {}
    // Two shadow maps (an inner and an outer cascade) or one.
    virtual bool IsCascaded() const { return false; }
    // Whether its maps can be rendered and read (false after CreateShadowTargets failed).
    virtual bool HasShadowMaps() const { return false; }
    // Shadow map 0 or 1 (null when there is none).
    virtual VisRenderableTexture_cl* GetShadowTexture(int index) const {
        (void)index;
        return nullptr;
    }
};

enum VisLightSourceType_e {
    VIS_LIGHT_POINT = 1,
    VIS_LIGHT_SPOTLIGHT = 2,
    VIS_LIGHT_DIRECTED = 3,
};

// The pass class of light techniques: the light's position (x, y, z, 1) in "LightPos", its
// radius as (r, 1/r, r^2, 1/r^2) in "LightRadius", its colour times its multiplier in
// "LightColor", the attenuation texture on sampler "AttenuationTex" and, for projected and
// spot lights, the projection texture on "ProjectionTex" and the planes of
// GetProjectionPlanes in "ProjPlaneS", "ProjPlaneT" and "ProjPlaneQ" (fourth component
// minus the plane's distance, so that s = dot(plane, (p, 1))). Registers are -1 and
// samplers -1 when the pass lacks them; writing to them then does nothing.
class VDynamicLightShader : public VCompiledShaderPass {
public:
    VIS_DECLARE_TYPE(VDynamicLightShader)
    void PostCompileFunction(VCompiledTechnique* owner) override;
    // The light's values into the registers above (the projection part only for a light
    // with a projection texture, or for spot lights with the fallback texture given).
    void SetLightValues(const VisLightSource_cl& light, VTextureObject* attenuationFallback,
                        VTextureObject* projectionFallback);
    int m_iLightPos = -1, m_iLightRadius = -1, m_iLightColor = -1;
    int m_iProjPlanes[3] = {-1, -1, -1};
    int m_iAttenuationSampler = -1, m_iProjectionSampler = -1;
};

class VisLightSource_cl : public VisObject3D_cl {
public:
    // A new light in the engine's list (removed with Remove).
    static VisLightSource_cl* Create(const VisVector_cl& pos, int type, float radius);
    void Remove();
    static int GetLightCount();
    static VisLightSource_cl* GetLight(int i);
    // The first switched-on directional light, or null.
    static VisLightSource_cl* GetFirstActiveDirectionalLight();

    int GetType() const { return m_iType; }
    void SetColor(VColorRef c) { m_color = c; }
    VColorRef GetColor() const { return m_color; }
    void SetMultiplier(float m) { m_fMultiplier = m; }
    float GetMultiplier() const { return m_fMultiplier; }
    // Radius of point and spot lights.
    void SetIntensity(float r) { m_fRadius = r; }
    float GetRadius() const { return m_fRadius; }
    void SetStatus(bool on) { m_bOn = on; }
    bool GetStatus() const { return m_bOn; }
    void SetVisibleBitmask(unsigned int m) { m_iVisible = m; }
    unsigned int GetVisibleBitmask() const { return m_iVisible; }
    void SetCorona(bool on, float scale = 1.0f) { m_bCorona = on, m_fCoronaScale = scale; }
    bool HasCorona() const { return m_bCorona; }
    float GetCoronaScale() const { return m_fCoronaScale; }
    void SetCoronaTexture(const char* file) { SetTexture(m_pCorona, file); }
    VTextureObject* GetCoronaTexture() const { return m_pCorona; }
    // The side of the screen block whose pixels the corona's visibility test counts
    // (16 by default; below 1 counts as 1).
    void SetCoronaCheckBlockSize(int pixels) { m_iCoronaBlock = pixels < 1 ? 1 : pixels; }
    int GetCoronaCheckBlockSize() const { return m_iCoronaBlock; }
    // How the corona's size follows distance: 0 fixed on screen, 1 by distance, 2 fixed
    // on screen and faded with visibility (0 by default; stored for the corona pass).
    void SetCoronaScaleMode(int mode) { m_iCoronaScaleMode = mode; }
    int GetCoronaScaleMode() const { return m_iCoronaScaleMode; }
    // How much of the corona shows now (0 hidden .. 1 fully seen). The corona pass checks
    // the screen under the corona each frame and fades this towards what it finds, over
    // kCoronaFadeSeconds for the whole way, so a light passing behind a wall dims out
    // instead of blinking.
    static constexpr float kCoronaFadeSeconds = 0.25f;
    float GetCoronaVisibility() const { return m_fCoronaVisibility; }
    // Caps what the next corona pass fades towards (0: fade out even where the screen
    // shows the light); the pass then forgets the cap.
    void SetCoronaFadeTarget(float target) {
        m_fCoronaCap = target < 0.0f ? 0.0f : target > 1.0f ? 1.0f : target;
    }
    float GetCoronaFadeTarget() const { return m_fCoronaCap; }
    // One step of the fade towards seen (0 .. 1, capped as above) over dt seconds; a dt of
    // 0 or less jumps there. Answers the new visibility.
    float FadeCorona(float seen, float dt);
    // Lens flares: while the light is seen, a row of ghosts of its flare picture (its
    // corona texture when it has no flare texture of its own) crosses the screen from
    // the light through the screen's centre, added onto the picture in the light's
    // colour. Seen is decided as for the corona (the light's check block), with a fade of
    // its own over kCoronaFadeSeconds.
    void SetLensFlares(bool on) { m_bLensFlares = on; }
    bool HasLensFlares() const { return m_bLensFlares; }
    void SetLensFlareTexture(const char* file) { SetTexture(m_pFlare, file); }
    VTextureObject* GetLensFlareTexture() const { return m_pFlare ? m_pFlare : m_pCorona; }
    float GetLensFlareVisibility() const { return m_fFlareVisibility; }
    // One step of the flares' fade towards seen (0 .. 1) over dt seconds; a dt of 0 or
    // less jumps there. Answers the new visibility.
    float FadeLensFlares(float seen, float dt);
    // Engine shadow casters: flag 1 static geometry, flag 2 entities.
    void SetLightInfluenceBitMasks(unsigned int shadowCasters) { m_iShadow = shadowCasters; }
    // The same two flags one by one: (false, false) casts no shadows.
    void SetCastShadows(bool staticGeometry, bool entities) {
        m_iShadow = (staticGeometry ? 1u : 0u) | (entities ? 2u : 0u);
    }
    bool CastsStaticShadows() const { return (m_iShadow & 1u) != 0; }
    bool CastsEntityShadows() const { return (m_iShadow & 2u) != 0; }
    unsigned int GetLightInfluenceBitMasks() const { return m_iShadow; }
    // Attenuation by a texture ("atten/smooth.dds", type 1).
    void SetAttenuation(int type, const char* texture);
    int GetAttenuationType() const { return m_iAttenuation; }
    VTextureObject* GetAttenuationTexture() const { return m_pAttenuation; }
    void SetProjectionTexture(const char* file) { SetTexture(m_pProjection, file); }
    VTextureObject* GetProjectionTexture() const { return m_pProjection; }
    // The full opening angle of a spot light's cone (and of a projected texture), in
    // degrees (90 by default; kept within 0.1 .. 179).
    void SetProjectionAngle(float degrees);
    float GetProjectionAngle() const { return m_fProjectionAngle; }
    // The planes that map a world point p into the projected texture: with
    // s = S.p, t = T.p, q = Q.p (plane dot (p, 1)), the texel is (s / q, t / q), 0 .. 1
    // across the cone; q is the distance along the light's direction.
    void GetProjectionPlanes(VisPlane_cl& s, VisPlane_cl& t, VisPlane_cl& q) const;
    // Dynamic lights change at run time; static ones are baked (some passes skip them).
    // Lights are dynamic unless set otherwise.
    void SetDynamic(bool on) { m_bDynamic = on; }
    bool IsDynamic() const { return m_bDynamic; }
    // The shadow-map generator that renders this light's shadows (held by reference;
    // null unlinks).
    void SetShadowMapGenerator(IVShadowMapGenerator* generator);
    IVShadowMapGenerator* GetShadowMapGenerator() const { return m_pShadowGenerator; }
    // Colour animation: a curve texture played over duration seconds from offset.
    void SetColorCurve(const char* texture, float duration, float offset);
    VTextureObject* GetColorCurve() const { return m_pCurve; }
    float GetColorCurveDuration() const { return m_fCurveDuration; }
    float GetColorCurveOffset() const { return m_fCurveOffset; }
    // The curve plays only while the animation is enabled and started.
    void SetColorAnimationEnabled(bool on) { m_bCurveEnabled = on; }
    bool IsColorAnimationEnabled() const { return m_bCurveEnabled; }
    void StartColorAnimation() {
        m_bCurveRunning = true;
        m_fCurveTime = 0.0f;
    }
    bool IsColorAnimationRunning() const { return m_bCurveEnabled && m_bCurveRunning; }
    // Seconds the curve has played since it was started.
    float GetColorAnimationTime() const { return m_fCurveTime; }
    // Moves a playing curve on by dt seconds; the passes then read the colour it gives.
    void AdvanceColorAnimation(float dt);
    // Every light's playing curve, once per frame.
    static void AdvanceColorAnimations(float dt);
    // The colour the light shines with now: while its curve plays, its own colour times
    // the curve's texel for the point reached (the curve's width spans one duration,
    // wrapping); its own colour otherwise, and when the curve has no picture to read.
    VColorRef GetAnimatedColor() const;
    // Direction a directional or spot light shines along (column 0 of its rotation).
    VisVector_cl GetDirection() const { return GetRotationMatrix().GetColumn(0); }
    // Turns the light to shine along the direction (a zero vector changes nothing); z
    // stays up where it can.
    void SetDirection(const VisVector_cl& dir);

private:
    VisLightSource_cl() = default;
    ~VisLightSource_cl() override;
    static void SetTexture(VTextureObject*& slot, const char* file);

    int m_iType = VIS_LIGHT_POINT;
    VColorRef m_color = V_RGBA::WHITE;
    float m_fMultiplier = 1.0f, m_fRadius = 0.0f;
    bool m_bOn = true;
    unsigned int m_iVisible = 0xFFFFFFFFu;
    bool m_bCorona = false, m_bLensFlares = false;
    float m_fCoronaScale = 1.0f;
    unsigned int m_iShadow = 0;
    int m_iAttenuation = 0;
    VTextureObject* m_pAttenuation = nullptr;
    VTextureObject* m_pCorona = nullptr;
    VTextureObject* m_pFlare = nullptr;
    float m_fFlareVisibility = 0.0f;
    VTextureObject* m_pProjection = nullptr;
    VTextureObject* m_pCurve = nullptr;
    float m_fCurveDuration = 0.0f, m_fCurveOffset = 0.0f;
    float m_fCurveTime = 0.0f;
    bool m_bCurveEnabled = false, m_bCurveRunning = false;
    int m_iCoronaBlock = 16, m_iCoronaScaleMode = 0;
    float m_fCoronaVisibility = 0.0f, m_fCoronaCap = 1.0f;
    float m_fProjectionAngle = 90.0f;
    bool m_bDynamic = true;
    IVShadowMapGenerator* m_pShadowGenerator = nullptr;
};
