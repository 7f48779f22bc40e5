/*
 * Keeps the list of existing lights, moves their fades and colour curves on in time, and turns a
 * light into shader constants. Create adds a light to the list and Remove takes it out and deletes
 * it. AdvanceColorAnimations moves the curve clocks, GetAnimatedColor reads the colour at the
 * point reached, and SetLightValues writes it with the position, radius and projection planes. The
 * register numbers it writes to come from PostCompileFunction, which must have run first. Textures
 * and the shadow generator are held by reference count.
 */
#include "platform/engine/vlight.h"

#include "platform/engine/vtexture.h"

#include <algorithm>
#include <cmath>
#include <vector>

VIS_IMPLEMENT_TYPE(IVShadowMapGenerator, VisTypedEngineObject_cl, &Vision::GetEngineModule());
VIS_IMPLEMENT_CREATABLE(VDynamicLightShader, VCompiledShaderPass, &Vision::GetEngineModule(), nullptr);

// Looks the names up once per compile, so that SetLightValues can write by number for each light.
void VDynamicLightShader::PostCompileFunction(VCompiledTechnique* owner) {
    VCompiledShaderPass::PostCompileFunction(owner);
    const IVConstantBuffer& cb = GetConstantBuffer();
    m_iLightPos = cb.FindByName("LightPos");
    m_iLightRadius = cb.FindByName("LightRadius");
    m_iLightColor = cb.FindByName("LightColor");
    m_iProjPlanes[0] = cb.FindByName("ProjPlaneS");
    m_iProjPlanes[1] = cb.FindByName("ProjPlaneT");
    m_iProjPlanes[2] = cb.FindByName("ProjPlaneQ");
    m_iAttenuationSampler = GetSamplerIndexByName("AttenuationTex");
    m_iProjectionSampler = GetSamplerIndexByName("ProjectionTex");
}

void VDynamicLightShader::SetLightValues(const VisLightSource_cl& light, VTextureObject* attenuationFallback,
                                         VTextureObject* projectionFallback) {
    IVConstantBuffer& cb = GetConstantBuffer();
    // A negative register means the pass lacks the constant, and the write is skipped.
    auto put = [&cb](int reg, float x, float y, float z, float w) {
        const float v[4] = {x, y, z, w};
        if (reg >= 0) cb.SetRegisterRangeF(reg, v, 1);
    };
    const VisVector_cl& p = light.GetPosition();
    put(m_iLightPos, p.x, p.y, p.z, 1.0f);
    const float r = light.GetRadius();
    // A radius of 200 gives (200, 0.005, 40000, 0.000025).
    put(m_iLightRadius, r, 1.0f / r, r * r, 1.0f / (r * r));
    const VColorRef c = light.GetAnimatedColor();
    const float m = light.GetMultiplier();
    // The product is not clamped: a channel of 200 with multiplier 2 gives about 1.57.
    put(m_iLightColor, c.r / 255.0f * m, c.g / 255.0f * m, c.b / 255.0f * m, 1.0f);
    if (m_iAttenuationSampler >= 0)
        SetSamplerTexture(m_iAttenuationSampler, light.GetAttenuationTexture() ? light.GetAttenuationTexture()
                                                                               : attenuationFallback);
    VTextureObject* projection =
        light.GetProjectionTexture() ? light.GetProjectionTexture() : projectionFallback;
    // Without a projection texture or fallback, the projection sampler and plane registers are not
    // written.
    if (!projection) return;
    if (m_iProjectionSampler >= 0) SetSamplerTexture(m_iProjectionSampler, projection);
    VisPlane_cl planes[3];
    light.GetProjectionPlanes(planes[0], planes[1], planes[2]);
    for (int i = 0; i < 3; ++i) {
        const VisVector_cl& n = planes[i].m_vNormal;
        // The plane stores n.p as its distance, so the shader needs it negated: normal (1, 0, 0)
        // at distance 50 gives 80 - 50 = 30 for a point at x = 80.
        put(m_iProjPlanes[i], n.x, n.y, n.z, -planes[i].m_fDist);
    }
}

namespace {
// Made on first use and never freed, so lights can be created during static start-up and removed
// during exit.
std::vector<VisLightSource_cl*>& AllLights() {
    static auto* list = new std::vector<VisLightSource_cl*>();
    return *list;
}
} // namespace

// Lights are kept in creation order, which decides the directional light that is found first.
VisLightSource_cl* VisLightSource_cl::Create(const VisVector_cl& pos, int type, float radius) {
    auto* l = new VisLightSource_cl();
    l->SetPosition(pos);
    l->m_iType = type;
    l->m_fRadius = radius;
    AllLights().push_back(l);
    return l;
}

// The intensity argument is used as the radius.
VisLightSource_cl* VisGame_cl::CreateLight(const VisVector_cl& pos, int type, float intensity) {
    return VisLightSource_cl::Create(pos, type, intensity);
}

// The list entry goes before the object, so the list never holds a deleted light. Later lights
// move down one index, and the caller's pointer is dead afterwards.
void VisLightSource_cl::Remove() {
    auto& all = AllLights();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    delete this;
}

VisLightSource_cl::~VisLightSource_cl() {
    for (VTextureObject* t : {m_pAttenuation, m_pCorona, m_pProjection, m_pCurve, m_pFlare})
        if (t) t->Release();
    SetShadowMapGenerator(nullptr);
}

// The new generator gains its reference before the old one loses its own; passing the one already
// linked changes nothing.
void VisLightSource_cl::SetShadowMapGenerator(IVShadowMapGenerator* generator) {
    if (generator == m_pShadowGenerator) return;
    if (generator) generator->AddRef();
    if (m_pShadowGenerator) m_pShadowGenerator->Release();
    m_pShadowGenerator = generator;
}

namespace {
// Moves a visibility towards its target, the whole way in kCoronaFadeSeconds.
float FadeTowards(float& visibility, float target, float dt) {
    if (dt <= 0.0f) return visibility = target;
    // With a fade of 0.25 s, a dt of 0.05 moves 0.2, so 0.5 becomes 0.7 on the way to 1. The min
    // and max below stop at the target instead of overshooting.
    const float step = dt / VisLightSource_cl::kCoronaFadeSeconds;
    if (visibility < target)
        visibility = std::min(target, visibility + step);
    else
        visibility = std::max(target, visibility - step);
    return visibility;
}
} // namespace

float VisLightSource_cl::FadeCorona(float seen, float dt) {
    const float target = std::min(std::clamp(seen, 0.0f, 1.0f), m_fCoronaCap);
    // The cap counts for one step and is reset after use; whoever wants the corona kept down must
    // set it again before each step.
    m_fCoronaCap = 1.0f;
    return FadeTowards(m_fCoronaVisibility, target, dt);
}

float VisLightSource_cl::FadeLensFlares(float seen, float dt) {
    return FadeTowards(m_fFlareVisibility, std::clamp(seen, 0.0f, 1.0f), dt);
}

// The limits keep the half angle's tangent, by which GetProjectionPlanes divides, away from 0 and
// from its pole at 90 degrees.
void VisLightSource_cl::SetProjectionAngle(float degrees) {
    // Not-a-number keeps the angle it had.
    if (degrees == degrees) m_fProjectionAngle = std::clamp(degrees, 0.1f, 179.0f);
}

// At 90 degrees k is 0.5. A point 10 ahead on the axis gives s = 5 and q = 10, so u = 0.5; one
// that is also 10 to the right gives s = 10 and u = 1, the edge of the cone.
void VisLightSource_cl::GetProjectionPlanes(VisPlane_cl& s, VisPlane_cl& t, VisPlane_cl& q) const {
    const VisMatrix3x3_cl& r = GetRotationMatrix();
    const VisVector_cl dir = r.GetColumn(0), side = r.GetColumn(1), up = r.GetColumn(2);
    const VisVector_cl& p = GetPosition();
    // At distance q along the light the cone is q * tan(half angle) wide each way.
    const float k = 0.5f / std::tan(m_fProjectionAngle * 3.14159265f / 360.0f);
    // All three planes pass through the light's position. The s and t normals are deliberately not
    // unit length, as their length carries the scale.
    auto plane = [&](const VisVector_cl& n, VisPlane_cl& out) {
        out.m_vNormal = n;
        out.m_fDist = n.Dot(p);
    };
    plane(dir, q);
    // Texture u grows to the light's right (against its left-pointing y), v downwards.
    plane(side * -k + dir * 0.5f, s);
    plane(up * -k + dir * 0.5f, t);
}

void VisLightSource_cl::SetDirection(const VisVector_cl& dir) {
    const float len = dir.GetLength();
    // Written as a negation so that a not-a-number length is turned away as well.
    if (!(len > 0.0f)) return;
    const VisVector_cl x = dir * (1.0f / len);
    // y to the left of the direction in the ground plane; straight up or down picks world y.
    VisVector_cl y = VisVector_cl(0, 0, 1).Cross(x);
    if (y.GetLength() < 1e-4f) y = VisVector_cl(0, 1, 0);
    y = y.GetNormalized();
    // For x = (1, 0, 0), y is (0, 1, 0) and this gives (0, 0, 1), so z points up for a level
    // light.
    const VisVector_cl z = x.Cross(y);
    VisMatrix3x3_cl m;
    m.SetColumn(0, x), m.SetColumn(1, y), m.SetColumn(2, z);
    SetUseEulerAngles(false);
    SetRotationMatrix(m);
}

int VisLightSource_cl::GetLightCount() {
    return int(AllLights().size());
}

// The index is not checked: it must lie in 0 .. GetLightCount() - 1.
VisLightSource_cl* VisLightSource_cl::GetLight(int i) {
    return AllLights()[size_t(i)];
}

VisLightSource_cl* VisLightSource_cl::GetFirstActiveDirectionalLight() {
    for (VisLightSource_cl* l : AllLights())
        if (l->m_iType == VIS_LIGHT_DIRECTED && l->m_bOn) return l;
    return nullptr;
}

// A null or empty name, or a failed load, empties the slot. The new texture is referenced before
// the old one is released, as both may be the same object.
void VisLightSource_cl::SetTexture(VTextureObject*& slot, const char* file) {
    VTextureObject* t = file && *file ? Vision::TextureManager.Load2DTexture(file) : nullptr;
    if (t) t->AddRef();
    if (slot) slot->Release();
    slot = t;
}

void VisLightSource_cl::AdvanceColorAnimation(float dt) {
    // A dt of zero, below zero or not-a-number leaves the clock alone.
    if (!IsColorAnimationRunning() || !(dt > 0.0f)) return;
    m_fCurveTime += dt;
    // Kept within one duration: a light that plays for hours must not lose its precision.
    if (m_fCurveDuration > 0.0f && m_fCurveTime >= m_fCurveDuration)
        m_fCurveTime = std::fmod(m_fCurveTime, m_fCurveDuration);
}

// Switched-off lights move on too, so their curves are not behind when they come on again.
void VisLightSource_cl::AdvanceColorAnimations(float dt) {
    for (int i = 0, n = GetLightCount(); i < n; ++i)
        if (VisLightSource_cl* light = GetLight(i)) light->AdvanceColorAnimation(dt);
}

VColorRef VisLightSource_cl::GetAnimatedColor() const {
    if (!IsColorAnimationRunning() || !m_pCurve || m_pCurve->IsMissing() || !(m_fCurveDuration > 0.0f))
        return m_color;
    const int width = m_pCurve->GetTextureWidth();
    if (width <= 0 || m_pCurve->GetPixels().empty()) return m_color;
    // Time 3 plus offset 2 over duration 4 is 1.25, so the phase is 0.25 and a curve 256 wide is
    // read at column 64. A negative offset can give a negative remainder, which the next line
    // lifts into range.
    float phase = std::fmod((m_fCurveTime + m_fCurveOffset) / m_fCurveDuration, 1.0f);
    if (phase < 0.0f) phase += 1.0f;
    // The clamp catches a phase that rounding has brought to exactly 1.
    const int x = std::clamp(int(phase * float(width)), 0, width - 1);
    const uint32_t texel = m_pCurve->GetTexel(x, 0);
    // Shifts bring red, green and blue down from the texel's top three bytes, and the mask drops
    // the rest: 200 with a curve value of 128 gives 100. Alpha stays the light's own.
    auto scale = [](uint8_t own, uint32_t curve) { return uint8_t(unsigned(own) * (curve & 0xFFu) / 255u); };
    return VColorRef(scale(m_color.r, texel >> 24), scale(m_color.g, texel >> 16),
                     scale(m_color.b, texel >> 8), m_color.a);
}

void VisLightSource_cl::SetAttenuation(int type, const char* texture) {
    m_iAttenuation = type;
    SetTexture(m_pAttenuation, texture);
}

// Neither the clock nor the enabled and running flags change here, so a playing animation goes on
// with the new curve from its current time.
void VisLightSource_cl::SetColorCurve(const char* texture, float duration, float offset) {
    SetTexture(m_pCurve, texture);
    m_fCurveDuration = duration, m_fCurveOffset = offset;
}
