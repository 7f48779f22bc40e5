/*
 * Traces a water stream as a parabola in 50-unit steps, can stop it at an obstacle that is not the
 * owner's own, and dresses the points with sprays, a splash and a finned mesh. Update does the
 * tracing and hands the result to BuildMesh through mPoints and mPointCount. SetActive starts the
 * clock by which Update lets the stream grow, while AdvanceTime moves the shader's time
 * separately. The dirty flag decides whether a stream at full reach is traced again. The two time
 * sources are shared by all jets.
 */
#include "Game/effects/EWaterJet.h"

#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleManager.h"
#include "Game/particles/RendererParticleHooks.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/gameobjectbase.h"
#include "Game/state/AppView.h"
#include "Game/state/GameState.h"
#include "Game/state/GameVariables.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vmeshbuffer.h"
#include "platform/engine/vshader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

float RunningGameTime() {
    const GameState* game = GameState::Current();
    return game ? game->GetGameTime() : 0.0f;
}

float WaterJetApplicationFrameStep() {
    const EAppView* app = EAppView::Current();
    return app ? app->GetFrameTime() * GetGameSpeed() : 0.0f;
}

EWaterJet::TimeSource s_gameTime = RunningGameTime;
EWaterJet::TimeSource s_waterJetFrameStep = WaterJetApplicationFrameStep;

ParticleEffect* CreateEffect(const char* name) {
    return ParticleManager::Instance().CreateEffect(BLString(name));
}

void DestroyEffect(ParticleEffect* effect) {
    if (effect && ParticleManager::Exists()) ParticleManager::Instance().DestroyEffect(effect);
}

// One vertex: position, colour (r, g, b, a), texture coordinates; the normal stays zero.
void WaterJetPutVertex(uint8_t* at, const VisVector_cl& p, uint8_t alpha, float u, float v) {
    const float pos[3] = {p.x, p.y, p.z};
    std::memcpy(at, pos, 12);
    const uint8_t colour[4] = {255, 255, 255, alpha};
    std::memcpy(at + 12, colour, 4);
    const float uv[2] = {u, v};
    std::memcpy(at + 16, uv, 8);
}

// The eight fins of a segment: edge offset from the centre line (sideways e, f; width w
// and its diagonal part d) and the texture v at the edge.
struct Fin {
    float side, up; // edge = side * (e, f, 0) + up * (0, 0, 1), in units of w or d
    bool diagonal;  // d instead of w
    float v;
    int order; // triangle order, see kOrders
};
// Every fin starts on the centre line, where v is 0.5, and runs to 0 or 1 at its edge. Eight fins
// of six vertices make up kVerticesPerSegment.
constexpr Fin kFins[8] = {
    {0, 1, false, 1.0f, 0},  // top
    {-1, 0, false, 0.0f, 1}, // side -
    {0, -1, false, 0.0f, 2}, // bottom
    {1, 0, false, 1.0f, 3},  // side +
    {1, 1, true, 1.0f, 0},   // upper +
    {-1, 1, true, 0.0f, 1},  // upper -
    {-1, -1, true, 0.0f, 2}, // lower -
    {1, -1, true, 1.0f, 3},  // lower +
};
// Corners: 0 cA, 1 eA, 2 eB, 3 cB; two triangles per fin.
constexpr int kOrders[4][6] = {
    {0, 1, 2, 0, 2, 3},
    {0, 1, 2, 0, 3, 2},
    {1, 0, 3, 1, 2, 3},
    {1, 2, 3, 1, 0, 3},
};

} // namespace

void EWaterJet::SetTimeSources(TimeSource gameTime, TimeSource frameStep) {
    s_gameTime = gameTime ? gameTime : RunningGameTime;
    s_waterJetFrameStep = frameStep ? frameStep : WaterJetApplicationFrameStep;
}

EWaterJet::EWaterJet(EGameObjectBase* owner) : mOwner(owner) {
    mPoints.reserve(kMaxPoints);
    mSplash = CreateEffect("splash");
    // The splash is made now but held finished, so that it waits for Update to restart it.
    if (mSplash) mSplash->SetFinished();
}

EWaterJet::~EWaterJet() {
    DestroyEffect(mSplash);
    for (ParticleEffect* spray : mSprays) DestroyEffect(spray);
    delete mMeshObject;
    if (mMesh) mMesh->Release();
    if (mTechnique) mTechnique->Release();
}

// Finishes the sprays from an index on without destroying them, so Update can restart the same
// effects when the stream grows longer. An entry is null where creation failed.
void EWaterJet::FinishSprays(size_t from) {
    for (size_t i = from; i < mSprays.size(); ++i)
        if (mSprays[i]) mSprays[i]->SetFinished();
}

void EWaterJet::SetActive(bool on) {
    // Switching on twice must change nothing, or an owner that calls this each frame would keep
    // resetting the start time and the stream would never grow.
    if ((mActive != 0) == on) return;
    mActive = on ? 1 : 0;
    mDirty = 1;
    if (on) {
        if (mMeshObject) mMeshObject->SetVisibleBitmask(0xFFFFFFFFu);
        mShaderTime = 0.0f;
        mStartTime = s_gameTime();
    } else {
        if (mMeshObject) mMeshObject->SetVisibleBitmask(0);
        if (mSplash) mSplash->SetFinished();
        FinishSprays(0);
    }
}

void EWaterJet::AdvanceTime() {
    if (!mActive) return;
    mShaderTime += s_waterJetFrameStep();
    if (mTechnique && mTechnique->GetShaderCount() > 0)
        mTechnique->GetShader(0)->GetConstantBuffer().SetSingleParameterF("gTime", &mShaderTime, 1);
}

// Tells whether the water passes through an obstacle because it belongs to the owner. The obstacle
// must not be null, which Update checks first; without an owner nothing counts as its own.
bool EWaterJet::IsOwnPart(EGameObjectBase* obstacle) const {
    if (!mOwner) return false;
    if (obstacle == mOwner) return true;
    // An owner without an identifier contains nothing.
    if (obstacle->mContainingHouseId != -1 && obstacle->mContainingHouseId == mOwner->GetID()) return true;
    // The entity's user data is the whole object, not the part of it held here.
    return obstacle->mEntity &&
           obstacle->mEntity->GetUserData() == static_cast<void*>(mOwner->AsGameObject());
}

void EWaterJet::Update() {
    if (!mActive) {
        if (mSplash) mSplash->SetFinished();
        return;
    }
    const float dx = mTarget.x - mNozzle.x, dy = mTarget.y - mNozzle.y;
    const float distance = std::sqrt(dx * dx + dy * dy);
    const float elapsed = s_gameTime() - mStartTime;
    // The reach starts at 150 and gains six distances a second, so it is full within a sixth of a
    // second of game time. For distance 1200, 0.1 s gives 720 + 150 = 870; 0.2 s would give 1590
    // and is cut to 1200.
    const float reach = std::min(distance, 6.0f * distance * elapsed + 150.0f);
    // std::min hands back distance itself, so the exact comparison holds. A growing stream is
    // traced on every call and leaves the dirty flag set, which forces one rebuild at full reach.
    if (reach == distance) {
        if (!mDirty) return;
        mDirty = 0;
    }

    mTargetUnreachable = 0;
    const float adx = std::fabs(dx), ady = std::fabs(dy);
    // With almost no difference in x the quotient below is unusable, so the y axis stands in.
    // Otherwise the angle comes from absolute values and the signs are put back afterwards.
    VisVector_cl direction(0, 1, 0);
    if (adx >= 0.01f) {
        const float a = std::atan(ady / adx);
        direction = VisVector_cl(std::cos(a), std::sin(a), 0);
    }
    if (mNozzle.x > mTarget.x) direction.x = -direction.x;
    if (mNozzle.y > mTarget.y) direction.y = -direction.y;
    const VisVector_cl step = direction * kStep;

    const float degrees = std::clamp(mElevation, 0.1f, kMaxElevation);
    const float theta = degrees * 0.017453292f;
    const float slope = std::tan(theta);
    // How far the straight launch line passes above the target at the reach. With slope 1, reach
    // 1000 and a level target this is 1000, and heightAt(500) is 500 - 250 = 250. A target 1200
    // above the nozzle gives -200: even the straight line ends below it, so it counts as
    // unreachable.
    float height = slope * reach + mNozzle.z - mTarget.z;
    if (height < 0.0f) {
        height = 0.0f;
        mTargetUnreachable = 1;
    }
    // h(x) = x tan(theta) - H (x / R)^2: leaves at theta, lands at the target's height at
    // the reach; with H = 0 a straight line.
    auto heightAt = [&](float x) {
        const float k = reach > 0.0f ? x / reach : 0.0f;
        return x * slope - height * k * k;
    };

    mPoints.clear();
    mPointCount = 0;
    mHitObject = nullptr;
    // Nowhere to go: no stream.
    const bool walk = distance > 0.0f;
    VisVector_cl previous = mNozzle;
    const int lastFull = int(reach);
    ERouteFinder& finder = ERouteFinder::Get();
    for (int k = 0; walk; ++k) {
        const float s = float(k) * kStep;
        if (s > distance + kStep) break;
        VisVector_cl p = mNozzle + step * float(k);
        const bool last = s > float(lastFull);
        // The reach is seldom a whole number of steps, so the last point is pulled back along the
        // ground: with reach 120 the fourth pass has s = 150 and goes back 30 / 50 = 0.6 of a
        // step.
        if (last) p -= step * ((s - reach) / kStep);
        p.z = mNozzle.z + heightAt(s);
        p.w = 1.0f;

        bool stopped = false;
        // The first pass only yields the nozzle, which is not stored; BuildMesh adds it as the
        // start of segment 0.
        if (k > 0 && mCollisionTest) {
            if (ERouteFinder::IsDebugDrawing())
                Vision::Game.DrawSingleLine(previous, p, VColorRef{0, 0, 255, 255}, 2.0f);
            Actor* hit = nullptr;
            VisVector_cl hitPoint;
            if (finder.FindFirstHit(previous, p, 16, 0, kObstacleTypes, &hit, &hitPoint)) {
                auto* obstacle =
                    hit && (hit->GetType() & kObstacleTypes) ? static_cast<EGameObjectBase*>(hit) : nullptr;
                // A hit on the owner's own part is ignored and the walk goes on. Any other
                // obstacle makes the hit point the stream's end.
                if (obstacle && !IsOwnPart(obstacle)) {
                    mHitObject = obstacle->AsGameObject();
                    if (mPoints.size() < size_t(kMaxPoints))
                        mPoints.push_back(VisVector_cl(hitPoint.x, hitPoint.y, hitPoint.z, 1.0f));
                    stopped = true;
                }
            }
        }
        if (stopped) break;
        if (k > 0 && mPoints.size() < size_t(kMaxPoints)) mPoints.push_back(p);
        previous = p;
        if (last) break;
    }
    mPointCount = int(mPoints.size());

    if (mPointCount == 0) {
        if (mSplash) mSplash->Stop();
        if (mMeshObject) mMeshObject->SetVisibleBitmask(0);
        FinishSprays(0);
        return;
    }

    if (mSplash) {
        mSplash->SetPosition(GetLastPoint());
        if (mSplash->IsStopped()) mSplash->Resume();
        // The splash waits until the stream has covered nine tenths of the way: for 1000 units
        // that is 0.125 s after switching on.
        if (mSplash->IsFinished() && reach >= 0.9f * distance) mSplash->Restart();
    }

    const size_t entries = size_t(std::ceil(double(mPointCount) * 0.33));
    if (mSprays.size() < entries) mSprays.resize(entries, nullptr);
    size_t used = 0;
    // The bound keeps point 3j + 1, towards which the spray is turned, inside the list: 10 points
    // give sprays at points 0, 3 and 6.
    for (int j = 0; 3 * j < mPointCount - 1; ++j) {
        ParticleEffect*& spray = mSprays[size_t(j)];
        if (!spray) spray = CreateEffect("waterjet01");
        used = size_t(j) + 1;
        if (!spray) continue;
        const VisVector_cl& from = mPoints[size_t(3 * j)];
        spray->SetPosition(from);
        VisMatrix3x3_cl look;
        VisMath_cl::MatrixLookAt(look, from, mPoints[size_t(3 * j + 1)]);
        spray->SetOrientation(look);
        if (spray->IsFinished()) spray->Restart();
    }
    FinishSprays(used);

    BuildMesh();
}

void EWaterJet::BuildMesh() {
    const int n = mPointCount;
    if (!mMesh) {
        VisMBVertexDescriptor_t desc;
        // The 36 bytes are position 12, colour 4, one texture coordinate pair 8, read by both
        // channels, and normal 12.
        desc.m_iStride = kVertexSize;
        desc.m_iPosOfs = 0;
        desc.m_iColorOfs = 12;
        desc.m_iTexCoordOfs[0] = 16;
        desc.m_iTexCoordOfs[1] = 16;
        desc.m_iNormalOfs = 24;
        mMesh = new VisMeshBuffer_cl(desc, 0, MB_PRIMTYPE_TRILIST);
        mMesh->AddRef();
        mMesh->SetChannelTexture("base:Textures/wstream.tga", 0);
        const VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
        mTechniqueParams.Format("GlobalAmbientMultiplier=%d;gScreenResolution=%d,%d;", 0,
                                main ? main->GetWidth() : 0, main ? main->GetHeight() : 0);
        mTechnique = Vision::Shaders.CreateTechnique("waterstream", mTechniqueParams.GetText());
        if (mTechnique) {
            mTechnique->AddRef();
            VTextureObject* nodeTexture = RendererParticleHooks::Get().GetRenderNodeTexture();
            if (nodeTexture && mTechnique->GetShaderCount() > 0) {
                VCompiledShaderPass* pass = mTechnique->GetShader(0);
                int slot = pass->GetSamplerIndexByName("RenderNodeTexture");
                if (slot < 0) slot = pass->GetSamplerCount() - 1;
                if (slot >= 0) pass->SetSamplerTexture(slot, nodeTexture);
            }
        }
        mMesh->SetDefaultTechnique(mTechnique);
    }
    if (mMesh->GetVertexCount() != n * kVerticesPerSegment)
        mMesh->AllocateVertices(mMesh->GetVertexDescriptor(), n * kVerticesPerSegment);
    mMesh->SetPrimitiveCount(n * 16);

    const VisVector_cl sideways = mRotation * VisVector_cl(0, 1, 0);
    const float e = sideways.x, f = sideways.y;
    auto* out = n > 0 ? static_cast<uint8_t*>(mMesh->LockVertices()) : nullptr;
    if (out) {
        for (int i = 0; i < n; ++i) {
            const VisVector_cl& a = i == 0 ? mNozzle : mPoints[size_t(i - 1)];
            const VisVector_cl& b = mPoints[size_t(i)];
            // The width grows by point index, not by distance, and is at least 7.5. With start 0,
            // growth 200 and ten points, the first segment widens from 7.5 to 20 and the last ends
            // at 200. Each wB equals the next segment's wA, so the ribbon has no steps.
            const float wA = std::max(mStartWidth + mWidthGrowth * float(i) / float(n), 7.5f);
            const float wB = std::max(mStartWidth + mWidthGrowth * float(i + 1) / float(n), 7.5f);
            // Diagonal fins go out both sideways and vertically, so each part is scaled by about
            // 1/sqrt(2) to keep their length near w.
            const float dA = 0.7071f * wA, dB = 0.7071f * wB;
            const float uA = float(i) / float(n), uB = float(i + 1) / float(n);
            // The centre line is opaque and the edges are clear; at the stream's end the centre is
            // clear too, so the water fades out.
            const uint8_t endAlpha = i == n - 1 ? 0 : 255;
            for (const Fin& fin : kFins) {
                const float sizeA = fin.diagonal ? dA : wA, sizeB = fin.diagonal ? dB : wB;
                const VisVector_cl edgeA = a + VisVector_cl(e * fin.side, f * fin.side, fin.up) * sizeA;
                const VisVector_cl edgeB = b + VisVector_cl(e * fin.side, f * fin.side, fin.up) * sizeB;
                for (int corner : kOrders[fin.order]) {
                    switch (corner) {
                        case 0: WaterJetPutVertex(out, a, 255, uA, 0.5f); break;
                        case 1: WaterJetPutVertex(out, edgeA, 0, uA, fin.v); break;
                        case 2: WaterJetPutVertex(out, edgeB, 0, uB, fin.v); break;
                        default: WaterJetPutVertex(out, b, endAlpha, uB, 0.5f); break;
                    }
                    out += kVertexSize;
                }
            }
            if (i == n - 1 && mSplash) mSplash->SetOrientation(mRotation);
        }
        mMesh->UnLockVertices();
    }
    if (!mMeshObject) {
        mMeshObject = new VisMeshBufferObject_cl(mMesh);
        mMeshObject->SetOrder(kRenderOrder);
    }
    mMeshObject->SetVisibleBitmask(0xFFFFFFFFu);
}
