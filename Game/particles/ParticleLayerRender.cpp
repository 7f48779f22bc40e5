// How a particle layer is drawn: its mesh buffer of camera-facing quads, material, draw
// order, render path and light.

#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleLayer.h"
#include "Game/particles/RendererParticleHooks.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/vlight.h"
#include "platform/engine/vmeshbuffer.h"
#include "platform/engine/vshader.h"
#include "re_dodeziz/variable.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// One triangle strip through all quads (true) or a plain triangle list (false).
BLVariable r_fastparticles("r_fastparticles", true);

namespace {

// The plain vertex is position 12, texture coordinates 8 and colour 4 bytes. The lit one adds a
// normal of 12, a tangent of 12 and two flip values of 8. FillVertices writes at these offsets by
// hand, so they must agree with the descriptor made in BuildMesh.
constexpr int kPlainStride = 24, kLitStride = 56;

// Each float is stored on its own: a value gathered on the stack first and copied on
// as a block makes every vertex wait for the stack's stores to pass on to the load.
void PutFloat(uint8_t* at, float f) {
    std::memcpy(at, &f, 4);
}
void PutVector(uint8_t* at, const VisVector_cl& v) {
    PutFloat(at, v.x), PutFloat(at + 4, v.y), PutFloat(at + 8, v.z);
}
void PutFloats(uint8_t* at, float a, float b) {
    PutFloat(at, a), PutFloat(at + 4, b);
}

// v turned about the unit axis k by the angle of cosine c and sine s.
VisVector_cl RotateAbout(const VisVector_cl& v, const VisVector_cl& k, float c, float s) {
    // Holds only for a k of unit length; a longer axis would also stretch the result.
    return v * c + k.Cross(v) * s + k * (k.Dot(v) * (1.0f - c));
}

// The cosine and sine of a particle's angle, for every turned particle of every frame: a
// reduction to the nearest quarter turn and two short polynomials, within a few float
// steps of the library's answers. Angles far out (a turn that ran for hours) and
// non-finite ones take the library's way.
[[gnu::always_inline]] inline void ParticleRenderSinCos(float angle, float& c, float& s) {
    // The comparison is negated so that NaN, which fails every comparison, also goes to the
    // library and never reaches the conversion to int.
    if (!(std::fabs(angle) < 8192.0f)) {
        c = std::cos(angle), s = std::sin(angle);
        return;
    }
    // Adding half towards the angle's own sign makes the truncation round to nearest. An angle of
    // 2.0 gives 1.77, so one quarter turn, and leaves x at about 0.43; the sine is then cos(0.43)
    // = 0.91 and the cosine -sin(0.43) = -0.42.
    const int turns = int(angle * 0.636619772f + (angle < 0.0f ? -0.5f : 0.5f));
    const float quarter = float(turns);
    // Pi / 2 in three parts, so that the quarters taken off are exact.
    float x = angle - quarter * 1.5703125f;
    x -= quarter * 4.83751297e-04f;
    x -= quarter * 7.54978995e-08f;
    const float x2 = x * x;
    const float sn = x + x * x2 * (-1.66666546e-1f + x2 * (8.33216087e-3f + x2 * -1.95152959e-4f));
    const float cs =
        1.0f + x2 * (-0.5f + x2 * (4.16666457e-2f + x2 * (-1.38873163e-3f + x2 * 2.44331571e-5f)));
    // The quarter turns swap the two and set their signs, without a branch per particle
    // (the quarters of many particles' angles follow no pattern).
    const bool odd = turns & 1;
    // The masks leave 0 or 2, so each sign is 1 or -1. This also works for negative turns: -1
    // gives a sine sign of -1 and a cosine sign of 1.
    const float sinSign = float(1 - (turns & 2)), cosSign = float(1 - ((turns + 1) & 2));
    s = (odd ? cs : sn) * sinSign;
    c = (odd ? sn : cs) * cosSign;
}

} // namespace

// The range is symmetric so that the result can always be negated as an int. NaN is sorted out
// first, because clamp would hand it through to an int conversion that is undefined for it.
int ParticleLayer::ClampOrder(double v, int fallback) {
    constexpr double kLimit = 2147483647.0;
    if (std::isnan(v)) return fallback;
    return int(std::trunc(std::clamp(v, -kLimit, kLimit)));
}

// The owner's scale is applied first and its offset after: priority 10, scale 2 and offset -5 give
// 15. A NaN from either the scale or the offset leaves the layer with its own priority.
int ParticleLayer::GetOrderValue() const {
    // A stored priority may be the lowest int, which has no negation as a sort key.
    const int own = ClampOrder(double(mSettings.mPriority), 0);
    if (!mOwner) return own;
    const float scaled = float(mSettings.mPriority) * mOwner->GetPriorityScale();
    if (std::isnan(scaled)) return own;
    return ClampOrder(double(ClampOrder(scaled, 0)) + mOwner->GetPriorityOffset(), own);
}

// The object that draws the buffer goes before the layer's reference to the buffer. Both pointers
// are cleared, so calling this again does nothing.
void ParticleLayer::ReleaseMesh() {
    delete mMeshObject;
    mMeshObject = nullptr;
    if (mMesh) mMesh->Release();
    mMesh = nullptr;
}

void ParticleLayer::ReleaseTechnique() {
    if (mTechnique) mTechnique->Release();
    mTechnique = nullptr;
    // The buffer would otherwise keep naming a technique the layer has given back. When BuildMesh
    // calls this the buffer is already gone and the step is skipped.
    if (mMesh) mMesh->SetDefaultTechnique(nullptr);
}

// Chooses the render path and builds a buffer of matching vertex layout with all indices filled in
// once; FillVertices later changes only vertices and the primitive count. Haze wins over lighting,
// and lighting type 2 falls back to the plain path when the renderer offers no particle
// collection.
void ParticleLayer::BuildMesh() {
    ReleaseMesh();
    ReleaseTechnique();
    RendererParticleHooks& hooks = RendererParticleHooks::Get();
    if (mSettings.mHaze) {
        mPath = kDistortionPath;
    } else if (mSettings.mLightingType == 2 && hooks.GetParticleCollection()) {
        mPath = kLitPath;
    } else {
        mPath = kPlainPath;
    }

    VisMBVertexDescriptor_t desc;
    desc.m_iPosOfs = 0;
    if (mPath == kLitPath) {
        desc.m_iStride = kLitStride;
        desc.m_iNormalOfs = 12;
        desc.m_iTexCoordOfs[0] = 24;
        desc.m_iTexCoordOfs[1] = 32; // tangent
        desc.m_iTexCoordDims[1] = 3;
        desc.m_iTexCoordOfs[2] = 44; // flip u, flip v
        desc.m_iColorOfs = 52;
    } else {
        desc.m_iStride = kPlainStride;
        desc.m_iTexCoordOfs[0] = 12;
        desc.m_iColorOfs = 20;
    }

    // Each particle takes four vertices and the indices are 16 bits wide, so the numbering holds
    // for up to 16384 particles.
    const int n = mSettings.mMaxParticles;
    // The choice is kept in the layer because FillVertices must count primitives for the layout
    // built here, even if the variable is changed afterwards.
    mStripIndices = r_fastparticles.GetBool();
    // A strip needs four indices per quad and two joining ones before each quad but the first:
    // three quads take 4 * 3 + 2 * 2 = 16.
    const int indexCount = mStripIndices ? 6 * n - 2 : 6 * n;
    mMesh = new VisMeshBuffer_cl(desc, 4 * n,
                                 mStripIndices ? MB_PRIMTYPE_INDEXED_TRISTRIP : MB_PRIMTYPE_INDEXED_TRILIST,
                                 indexCount, 0, 0);
    mMesh->AddRef();
    if (uint16_t* idx = mMesh->LockIndices()) {
        int k = 0;
        for (int i = 0; i < n; ++i) {
            const auto q = uint16_t(4 * i);
            if (mStripIndices) {
                // Repeating the last index of the previous quad and the first of this one yields
                // triangles without area, which link the quads unseen. Quads 0 and 1 give 0, 1, 3,
                // 2, 2, 4, 4, 5, 7, 6. Each quad starts at an even place in the strip, so all keep
                // the same winding.
                if (i > 0) {
                    idx[k++] = uint16_t(q - 2);
                    idx[k++] = q;
                }
                idx[k++] = q;
                idx[k++] = uint16_t(q + 1);
                idx[k++] = uint16_t(q + 3);
                idx[k++] = uint16_t(q + 2);
            } else {
                // The same two triangles as in the strip, split along the diagonal from corner 1
                // to corner 3.
                const uint16_t list[6] = {uint16_t(q + 1), uint16_t(q + 2), uint16_t(q + 3), q,
                                          uint16_t(q + 1), uint16_t(q + 3)};
                for (uint16_t v : list) idx[k++] = v;
            }
        }
        mMesh->UnLockIndices();
    }
    // Nothing is drawn yet: the primitive count stays zero until FillVertices sets it, and the
    // empty mask hides the object until Show.
    mMesh->SetPrimitiveCount(0);
    mMeshObject = new VisMeshBufferObject_cl(mMesh);
    mMeshObject->SetVisibleBitmask(0);
}

void ParticleLayer::SetTexture(const char* name) {
    if (!mMesh) return;
    BLString texture(name && name[0] ? name : ParticleLayerSettings::kDefaultTexture);
    mMesh->SetChannelTexture(texture.GetText(), 0);
    if (mPath != kLitPath) return;
    // The lit path also needs a normal map, found by name: "fire_c.dds" leads to "fire_n.dds" on
    // channel 1. A texture without that ending gets the stock normal map.
    const int at = texture.Find("_c.dds");
    if (at >= 0) {
        BLString normal = texture.Left(at);
        normal += "_n.dds";
        mMesh->SetChannelTexture(normal.GetText(), 1);
    } else {
        mMesh->SetChannelTexture("_testnormal.tga", 1);
    }
}

// Takes over new settings and picks texture, technique and draw order for them. The path and
// vertex layout stay as BuildMesh left them, so a change of haze or lighting type in the settings
// does not move the layer to another path here.
void ParticleLayer::SetupMaterial(const ParticleLayerSettings& settings) {
    // The pool stays the size it was built with until the next Init.
    const int poolSize = mSettings.mMaxParticles;
    // A caller may pass the layer's own settings to refresh the material; they are not assigned
    // onto themselves.
    if (&settings != &mSettings) mSettings.Assign(settings);
    mSettings.mMaxParticles = poolSize;
    if (!mMeshObject) return;
    SetTexture(mSettings.mTexture.GetText());

    RendererParticleHooks& hooks = RendererParticleHooks::Get();
    ReleaseTechnique();
    mTechniqueName.Empty();
    mTechniqueParams.Empty();
    if (mPath == kLitPath) {
        mTechnique =
            mSettings.mBlending ? hooks.GetParticleAlphaTechnique() : hooks.GetParticleAdditiveTechnique();
        // The hooks' technique gets a reference too, because ReleaseTechnique gives one back
        // whatever the source of the technique.
        if (mTechnique) mTechnique->AddRef();
    } else if (mPath == kPlainPath) {
        const bool soft = mOwner && mOwner->IsSoft();
        if (soft) {
            mTechniqueName = mSettings.mBlending ? "softparticle_alpha" : "softparticle_add";
        } else {
            mTechniqueName = mSettings.mBlending ? "hardparticle_alpha" : "hardparticle_add";
        }
        const VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
        mTechniqueParams.Format("enable_ambient=%d;gScreenResolution=%d,%d;",
                                mSettings.mLightingType == 1 ? 1 : 0, main ? main->GetWidth() : 0,
                                main ? main->GetHeight() : 0);
        mTechnique = Vision::Shaders.CreateTechnique(mTechniqueName.GetText(), mTechniqueParams.GetText());
        if (mTechnique) {
            mTechnique->AddRef();
            VTextureObject* depth = hooks.GetDepthTexture();
            // The depth texture is bound only if the first pass has a sampler of that name; a
            // technique without one is used as it is.
            if (soft && depth && mTechnique->GetShaderCount() > 0) {
                VCompiledShaderPass* pass = mTechnique->GetShader(0);
                const int slot = pass->GetSamplerIndexByName("DepthTexture");
                if (slot >= 0) pass->SetSamplerTexture(slot, depth);
            }
        }
    }
    // The distortion pass brings its own technique.
    mMesh->SetDefaultTechnique(mTechnique);
    SetRenderOrder();
}

void ParticleLayer::SetRenderOrder() {
    if (!mMeshObject) return;
    mMeshObject->SetOrder(kRenderHook, -GetOrderValue());
    const unsigned int bit = mPath == kLitPath          ? kLitFilter
                             : mPath == kDistortionPath ? kDistortionFilter
                                                        : kPlainFilter;
    // Only a visible object has its mask narrowed to the filter of its path; a hidden one keeps
    // zero and stays hidden.
    if (mMeshObject->GetVisibleBitmask() != 0) mMeshObject->SetVisibleBitmask(bit);
    if (mPath == kPlainPath) mMeshObject->SetVisibilityBoundingBox(&mBox);
}

void ParticleLayer::Show() {
    // Any non-zero mask will do here: it marks the object as visible, so that SetRenderOrder
    // replaces it with the one bit of the layer's path.
    if (mMeshObject) mMeshObject->SetVisibleBitmask(0xFFFFFFFFu);
    SetRenderOrder();
    for (ParticleEffect* child : mChildren)
        if (child) child->SetVisible(true);
}

void ParticleLayer::Hide() {
    if (mMeshObject) mMeshObject->SetVisibleBitmask(0);
    for (ParticleEffect* child : mChildren)
        if (child) child->SetVisible(false);
    // With no live particles counted, the next UpdateLight switches the light off.
    mLiveCount = 0;
}

bool ParticleLayer::IsInView() const {
    const VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
    // Without a camera there is nothing to test against, so the layer counts as seen and its
    // vertices are still written.
    if (!main || !main->GetCamera()) return true;
    return main->GetViewFrustum().Overlaps(mBox);
}

// Encloses the active, unexpired particles of the pool, each as a cube with its size as edge. With
// none left, the box becomes a cube of edge 2 about the layer's position, so it is never left
// invalid.
void ParticleLayer::RecomputeBox() {
    VisBoundingBox_cl box;
    for (const Particle& p : mPool) {
        if (!p.mActive || p.mExpired) continue;
        const VisVector_cl h(p.mSize * 0.5f, p.mSize * 0.5f, p.mSize * 0.5f);
        box.Inflate(p.mPosition - h);
        box.Inflate(p.mPosition + h);
    }
    if (box.IsValid()) {
        mBox = box;
    } else {
        mBox.Set(mPosition - VisVector_cl(1, 1, 1), mPosition + VisVector_cl(1, 1, 1));
    }
}

// Writes one quad per living particle, packed from the start of the buffer, and sets the primitive
// count and bounding box to match. Layer mode 0 skips both the visibility and the view test.
void ParticleLayer::FillVertices() {
    if (!mMesh || !mMeshObject) return;
    if (mLayerMode && mMeshObject->GetVisibleBitmask() == 0) return;
    if (mLayerMode && !IsInView()) {
        // IsInView tests mBox, which this method otherwise renews only after writing vertices.
        // Recomputing it here lets particles that have moved bring the layer back into view.
        if (mSettings.mComputeWhenInvisible) RecomputeBox();
        return;
    }

    VisVector_cl a, b, normal;
    const int alignment = mSettings.mAlignment;
    // The vectors a and b span the quad. Alignment 0 faces the view, with the owner's override
    // before the main camera; 1 and 2 use the layer's rotation with different axes; 3 lies flat
    // and turns by the first Euler angle only. Other values get a fixed upright quad.
    if (alignment >= 0 && alignment <= 2) {
        const VisMatrix3x3_cl* view = mOwner ? mOwner->GetViewMatrixOverride() : nullptr;
        const VisContextCamera_cl* camera = Vision::GetMainCamera();
        const VisMatrix3x3_cl m = alignment != 0 ? mRotation
                                  : view         ? *view
                                  : camera       ? camera->GetRotationMatrix()
                                                 : VisMatrix3x3_cl();
        if (alignment == 2) {
            a = m * VisVector_cl(0, 0, 1), b = m * VisVector_cl(-1, 0, 0), normal = m * VisVector_cl(0, 1, 0);
        } else {
            a = m * VisVector_cl(0, 0, 1), b = m * VisVector_cl(0, 1, 0), normal = m * VisVector_cl(-1, 0, 0);
        }
    } else if (alignment == 3) {
        const VisMatrix3x3_cl y = VisMath_cl::RadEulerToMatrix(mEulerAngles.x, 0.0f, 0.0f);
        a = y * VisVector_cl(1, 0, 0), b = y * VisVector_cl(0, 1, 0), normal = VisVector_cl(0, 0, 1);
    } else {
        a = VisVector_cl(0, 0, 1), b = VisVector_cl(0, 1, 0), normal = VisVector_cl(-1, 0, 0);
    }
    const VisVector_cl n = normal.GetNormalized();
    VisVector_cl tangent;
    const bool lit = mPath == kLitPath;
    if (lit) {
        // One of the two products vanishes when the normal lies along that axis, so the longer is
        // taken. For the flat alignment's normal (0, 0, 1) the first is zero and the second gives
        // (-1, 0, 0).
        const VisVector_cl tz = n.Cross(VisVector_cl(0, 0, 1)), ty = n.Cross(VisVector_cl(0, 1, 0));
        tangent = (tz.GetLengthSquared() >= ty.GetLengthSquared() ? tz : ty).GetNormalized();
    }

    // A corner axis turned about n is a mix of three fixed vectors: the axis, n across it and
    // its part along n; those are made once for the layer rather than per particle.
    const VisVector_cl aAcross = n.Cross(a), aAlong = n * n.Dot(a);
    const VisVector_cl bAcross = n.Cross(b), bAlong = n * n.Dot(b);

    const bool turned = mSettings.mRotationEnabled;

    auto* out = static_cast<uint8_t*>(mMesh->LockVertices());
    if (!out) return;
    const int stride = lit ? kLitStride : kPlainStride;
    VisBoundingBox_cl box;
    int quads = 0;
    for (size_t i = 0; i < mLive.size();) {
        const Particle& p = *mLive[i];
        if (!p.mActive || p.mExpired) {
            // The last entry fills the gap, so the order of the list is not kept. The index stays
            // put, because the entry just moved in must be checked as well.
            mLive[i] = mLive.back();
            mLive.pop_back();
            continue;
        }
        ++i;
        const float h = p.mSize * 0.5f;
        VisVector_cl r, u;
        if (p.mDistortionOn) {
            // The quad is stretched along the distortion vector, whose own length reaches from the
            // centre to the edge; u lies across it with the length mSize.
            r = -p.mDistortion;
            u = normal.Cross(r).GetNormalized() * p.mSize;
            if (turned) {
                float c, s;
                ParticleRenderSinCos(p.mAngle, c, s);
                r = RotateAbout(r, n, c, s);
                u = RotateAbout(u, n, c, s);
            }
        } else if (turned) {
            // One angle for both corners' axes: its sine and cosine once per particle.
            float c, s;
            ParticleRenderSinCos(p.mAngle, c, s);
            // The same turn as RotateAbout, with the half size multiplied into the factors, so
            // that the precomputed vectors serve particles of any size.
            const float hc = h * c, hs = h * s, hk = h * (1.0f - c);
            r = a * hc + aAcross * hs + aAlong * hk;
            u = b * hc + bAcross * hs + bAlong * hk;
        } else {
            r = a * h, u = b * h;
        }
        const VisVector_cl& c = p.mPosition;
        // The corners run round the quad in the order that the indices from BuildMesh expect.
        const VisVector_cl corners[4] = {c + r - u, c + r + u, c - r + u, c - r - u};
        const float uv[4][2] = {
            {p.mUEnd, p.mVStart}, {p.mUStart, p.mVStart}, {p.mUStart, p.mVEnd}, {p.mUEnd, p.mVEnd}};
        for (int k = 0; k < 4; ++k) {
            // Placed by the number of quads written, not by the list index, so skipped particles
            // leave no gaps. Corner 1 of quad 2 on the plain path starts at byte 9 * 24 = 216.
            uint8_t* v = out + size_t(quads * 4 + k) * size_t(stride);
            PutVector(v, corners[k]);
            if (lit) {
                PutVector(v + 12, n);
                PutFloats(v + 24, uv[k][0], uv[k][1]);
                PutVector(v + 32, tangent);
                PutFloats(v + 44, p.mFlipU ? 1.0f : 0.0f, p.mFlipV ? 1.0f : 0.0f);
                std::memcpy(v + 52, p.mColor, 4);
            } else {
                PutFloats(v + 12, uv[k][0], uv[k][1]);
                std::memcpy(v + 20, p.mColor, 4);
            }
        }
        // The box grown by both corners of the particle's cube, as Inflate does it, but
        // without a call per corner.
        for (const VisVector_cl& corner : {c - VisVector_cl(h, h, h), c + VisVector_cl(h, h, h)}) {
            box.m_vMin.x = std::min(box.m_vMin.x, corner.x), box.m_vMin.y = std::min(box.m_vMin.y, corner.y);
            box.m_vMin.z = std::min(box.m_vMin.z, corner.z);
            box.m_vMax.x = std::max(box.m_vMax.x, corner.x), box.m_vMax.y = std::max(box.m_vMax.y, corner.y);
            box.m_vMax.z = std::max(box.m_vMax.z, corner.z);
        }
        ++quads;
    }
    mMesh->UnLockVertices();
    // A strip has two triangles fewer than indices: three quads use 16 indices and make 14
    // triangles, joining ones included, where a list has 6. No quads would give -4, hence the
    // lower bound.
    mMesh->SetPrimitiveCount(mStripIndices ? std::max(6 * quads - 4, 0) : 2 * quads);
    if (quads > 0) {
        mBox = box;
    } else {
        mBox.Set(mPosition - VisVector_cl(1, 1, 1), mPosition + VisVector_cl(1, 1, 1));
    }
}

void ParticleLayer::CreateLight() {
    // The reach is a hundred times the length of the radius vector: (3, 4, 0) gives 500.
    const float radius = 100.0f * mSettings.mRadius.GetLength();
    mLight = VisLightSource_cl::Create(mPosition + mSettings.mCenterOffset, VIS_LIGHT_POINT, radius);
    mLight->SetMultiplier(1.0f);
    const uint8_t* bgra = mSettings.mLuminanceColor;
    // The settings store blue first, so the first and third bytes change places.
    mLight->SetColor(VColorRef{bgra[2], bgra[1], bgra[0], bgra[3]});
    mLight->SetCorona(false);
    mLight->SetLensFlares(false);
    mLight->SetLightInfluenceBitMasks(0);
    mLight->SetAttenuation(1, "atten/quad.dds");
    mLight->SetColorAnimationEnabled(true);
    // Only luminance types 2 and 3 animate the colour; with the others it stays constant.
    const char* curve = mSettings.mLuminanceType == 2   ? "fire_light_flicker00.dds"
                        : mSettings.mLuminanceType == 3 ? "fire_light_pulse00.dds"
                                                        : nullptr;
    if (curve) {
        mLight->SetColorCurve(curve, 4.0f, 0.0f);
        mLight->StartColorAnimation();
    }
    UpdateLight();
}

// The light is on only while more than a hundredth of the pool is alive: of 200 particles, 2 are
// not enough and 3 are. The pool size is raised to at least 1 to avoid a division by zero.
void ParticleLayer::UpdateLight() {
    if (!mLight) return;
    const int max = std::max(mSettings.mMaxParticles, 1);
    mLight->SetStatus(float(mLiveCount) / float(max) > 0.01f);
    mLight->SetPosition(mPosition + mSettings.mCenterOffset);
}
