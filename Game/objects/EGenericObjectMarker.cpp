// What shows that an object is chosen or wanted: the rotating selection marker on the
// ground under a squad unit, the highlighting icon the command bar arms, and the start,
// stop and tuning of objects that are particle emitters.

#include "Game/effects/Emitter.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/emittershare.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleEffectTemplate.h"
#include "Game/particles/ParticleLayer.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/scene/scene.h"
#include "Game/state/AppView.h"
#include "Game/state/GameState.h"
#include "Game/world/highlightring.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vmeshbuffer.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vtexture.h"
#include "platform/engine/vtimer.h"
#include "render/deferred/deferredrenderingsystem.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

// Position, texture coordinates, colour (blue, green, red, alpha).
constexpr int kMarkerStride = 24;
constexpr float kMarkerLift = 15.0f;
// The render stages of the two marker objects, both drawn over the lit picture (the marker's
// look reads the scene's depth, which the G-buffer pass is still writing): the first before
// the water, the second after the scene over what lies on the ground; and their places in
// them: lower keys draw later, over the flat shadows.
constexpr unsigned int kMarkerGroundStage = 2, kMarkerLateStage = 0x8000;
constexpr int kMarkerGroundSubOrder = -2000, kMarkerLateSubOrder = 119998;

bool MarkersHidden() {
    EMission* mission = GetRunningMission();
    EScene* scene = GetScene();
    return (mission && mission->AreMarkersHidden()) || (scene && scene->mCurrentCameraMove);
}

EEmitterShareHook& EmitterShareHook() {
    static EEmitterShareHook hook;
    return hook;
}

void SendToClients(int32_t objectId, EEmitterChange change) {
    GameState* game = GameState::Current();
    if (game && game->IsServer() && EmitterShareHook()) EmitterShareHook()(*game, objectId, change);
}

// The marker's look tests depth against the scene's stored depth: the running renderer's
// depth target, handed to its first pass (and again when the renderer has made new targets).
// Without a renderer the pass has none and the marker shows in full.
void SupplySceneDepth(VCompiledTechnique* technique) {
    if (!technique || technique->GetShaderCount() == 0) return;
    VCompiledShaderPass* pass = technique->GetShader(0);
    const int slot = pass->GetSamplerIndexByName("DepthTexture");
    if (slot < 0) return;
    EAppView* app = EAppView::Current();
    VDeferredRenderingSystem* renderer = app ? app->GetRenderer() : nullptr;
    VTextureObject* depth = renderer ? renderer->GetDepthSpecTarget() : nullptr;
    if (pass->GetSamplerTexture(slot) == depth) return;
    pass->SetSamplerTexture(slot, depth);
    pass->SetSamplerGroup(slot, VSAMPLER_POINT_CLAMP);
}

// The application's running time in seconds (the marker turns with it).
double ApplicationSeconds() {
    return Vision::Timer.GetTime();
}

} // namespace

// ---- selection marker -------------------------------------------------------------------

void EGenericObject::CreateSelectionMarker() {
    if (!GameState::Current() || mMarkerMesh) return;
    VisMBVertexDescriptor_t d;
    d.m_iStride = kMarkerStride;
    d.m_iPosOfs = 0;
    d.m_iTexCoordOfs[0] = 12;
    d.m_iColorOfs = 20;
    // The colour is written blue first (SetMarkerColour).
    d.m_bColorBGRA = true;
    mMarkerMesh = new VisMeshBuffer_cl(d, 4, MB_PRIMTYPE_TRISTRIP);
    mMarkerMesh->AddRef();
    mMarkerMesh->SetChannelTexture("base:Textures/selector.dds", 0);
    // Alpha blended over the ground, no depth writes.
    mMarkerMesh->SetDefaultRenderState(VSimpleRenderState_t(2, 16));
    char params[64];
    const VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
    std::snprintf(params, sizeof params, "gScreenResolution=%d,%d;", main ? main->GetWidth() : 0,
                  main ? main->GetHeight() : 0);
    mMarkerTechnique = Vision::Shaders.CreateTechnique("selector", params);
    if (mMarkerTechnique) {
        mMarkerTechnique->AddRef();
        mMarkerMesh->SetDefaultTechnique(mMarkerTechnique);
    }
    SupplySceneDepth(mMarkerTechnique);
    // Drawn in two of the stages the scene's loops draw: before the water, and once more
    // after the scene over what lies on the ground (water, decals).
    mMarkerObject = new VisMeshBufferObject_cl(mMarkerMesh);
    mMarkerObject->SetOrder(kMarkerGroundStage, kMarkerGroundSubOrder);
    mMarkerObjectTop = new VisMeshBufferObject_cl(mMarkerMesh);
    mMarkerObjectTop->SetOrder(kMarkerLateStage, kMarkerLateSubOrder);
    SetMarkerColour(0.5f, 0.9f, 0.9f, 0.8f);
}

void EGenericObject::SetMarkerColour(float r, float g, float b, float a) {
    if (!mMarkerMesh) return;
    auto* v = static_cast<uint8_t*>(mMarkerMesh->LockVertices());
    if (!v) return;
    const float s = mType == kActorPerson ? 64.0f : 128.0f;
    const float corners[4][4] = {{-s, -s, 1, 1}, {s, -s, 0, 1}, {-s, s, 1, 0}, {s, s, 0, 0}};
    const uint8_t colour[4] = {uint8_t(b * 255.0f), uint8_t(g * 255.0f), uint8_t(r * 255.0f),
                               uint8_t(a * 255.0f)};
    for (int i = 0; i < 4; ++i) {
        uint8_t* vertex = v + i * kMarkerStride;
        const float xyzuv[5] = {corners[i][0], corners[i][1], 0.0f, corners[i][2], corners[i][3]};
        std::memcpy(vertex, xyzuv, sizeof xyzuv);
        std::memcpy(vertex + 20, colour, 4);
    }
    mMarkerMesh->UnLockVertices();
}

void EGenericObject::PlaceSelectionMarker(const VisVector_cl& position) {
    for (VisMeshBufferObject_cl* marker : {mMarkerObject, mMarkerObjectTop})
        if (marker) marker->SetPosition(position.x, position.y, position.z + kMarkerLift);
}

void EGenericObject::UpdateSelectionMarker() {
    if (!mMarkerObject || !mMarkerObjectTop) return;
    auto hide = [this] {
        mMarkerObject->SetVisibleBitmask(0);
        mMarkerObjectTop->SetVisibleBitmask(0);
    };
    if (MarkersHidden()) {
        hide();
        return;
    }
    const bool multiplayer = GameState::IsMultiplayer();
    const int player = GameState::CurrentPlayerIndex();
    const bool ownerOk = !multiplayer || player == mOwnerPlayer;
    if (IsSelected() && ownerOk && (mCommandsEnabled || mSelectableWhileDisabled)) {
        const int32_t state = mActions->IsEmpty() ? 0 : 1;
        if (state != mMarkerState) {
            mMarkerState = state;
            // Busy and idle look the same; only the state differs.
            SetMarkerColour(0.5f, 0.9f, 0.9f, 0.8f);
        }
    } else if (IsControllable() && multiplayer && mOwnerPlayer == player) {
        if (mMarkerState != 2) {
            mMarkerState = 2;
            SetMarkerColour(1.0f, 0.4f, 0.3f, 0.3f);
        }
    } else {
        hide();
        return;
    }
    PlaceSelectionMarker(mPosition);
    SupplySceneDepth(mMarkerTechnique);
    const float angle = float(std::fmod(ApplicationSeconds() * 12.0, 360.0));
    for (VisMeshBufferObject_cl* marker : {mMarkerObject, mMarkerObjectTop}) {
        marker->SetOrientation(VisVector_cl(angle, 0, 0));
        marker->SetVisibleBitmask(0xFFFFFFFFu);
    }
}

// ---- highlighting icon ---------------------------------------------------------------------

void EGenericObject::SetHighlightIcon(int32_t frame) {
    mHighlightFrame = frame;
    if (!mHighlightIcon) mHighlightIcon = new EHighlightRing();
    mHighlightIcon->mWanted = true;
    mHighlightIcon->mFrame = frame == -1 ? 35 : frame;
}

void EGenericObject::RemoveHighlightIcon() {
    mHighlightFrame = -1;
    delete mHighlightIcon;
    mHighlightIcon = nullptr;
}

void EGenericObject::UpdateHighlightIcon() {
    if (!mHighlightIcon) return;
    if (EMission* mission = GetRunningMission(); mission && mission->AreMarkersHidden()) return;
    VisVector_cl anchor = mPosition;
    if (mEntity) {
        anchor = mEntity->GetPosition();
        anchor.z = mPosition.z;
    }
    const float time = EHighlightRing::sHighlightTime;
    const VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
    float x = 0.0f, y = 0.0f;
    if (!mHidden && time > 0.0f && main && main->Project2D(anchor, x, y)) {
        if (!mHighlightIcon->IsShown()) mHighlightIcon->Show();
        mHighlightIcon->mScreenX = x;
        mHighlightIcon->mScreenY = y;
        mHighlightIcon->mRemaining = time;
        // The game's highlight value is the rings' strength as well.
        mHighlightIcon->mOpacity = time < 1.0f ? time : 1.0f;
    } else {
        mHighlightIcon->Hide();
    }
    if (!mHighlightIcon->mWanted && mHighlightIcon->mRemaining <= 0.0f) {
        delete mHighlightIcon;
        mHighlightIcon = nullptr;
    }
}

// ---- particle emitters -------------------------------------------------------------------

void SetEmitterShareHook(EEmitterShareHook hook) {
    EmitterShareHook() = std::move(hook);
}

ParticleEffect* EGenericObject::GetEmitterEffect() const {
    return IsParticlePrototype() ? Emitter_cl::GetEffectOf(mEntity) : nullptr;
}

void EGenericObject::StartParticleEffect(bool restart) {
    if (!IsParticlePrototype()) return;
    if (ParticleEffect* effect = GetEmitterEffect()) {
        if (restart)
            effect->Restart();
        else
            effect->Start();
    }
    SendToClients(mID, EEmitterChange::kStarted);
}

void EGenericObject::StopParticleEffect() {
    if (!IsParticlePrototype()) return;
    if (ParticleEffect* effect = GetEmitterEffect()) effect->SetFinished();
    SendToClients(mID, EEmitterChange::kStopped);
}

void EGenericObject::StopParticleEmission() {
    if (!IsParticlePrototype()) return;
    if (ParticleEffect* effect = GetEmitterEffect()) effect->Stop();
    SendToClients(mID, EEmitterChange::kPaused);
}

void EGenericObject::ResumeParticleEmission() {
    if (!IsParticlePrototype()) return;
    if (ParticleEffect* effect = GetEmitterEffect()) effect->Resume();
    SendToClients(mID, EEmitterChange::kResumed);
}

bool EGenericObject::IsParticleEffectFinished() const {
    if (!IsParticlePrototype()) return true;
    const ParticleEffect* effect = GetEmitterEffect();
    return !effect || effect->IsFinished();
}

bool EGenericObject::IsParticleEffectIdle() const {
    if (!IsParticlePrototype()) return false;
    const ParticleEffect* effect = GetEmitterEffect();
    if (!effect || effect->IsFinished() || effect->GetLayerCount() == 0) return true;
    for (int i = 0; i < effect->GetLayerCount(); ++i) {
        const ParticleLayer* layer = effect->GetLayer(i);
        if (layer && !layer->IsFinished() && !layer->IsStopped()) return false;
    }
    return true;
}

namespace {

// Hands every layer a changed copy of its settings; the layer rebuilds its material.
template <class Change>
void ChangeLayers(ParticleEffect* effect, const std::vector<std::array<float, 5>>& cached, Change change) {
    if (!effect) return;
    for (int i = 0; i < effect->GetLayerCount(); ++i) {
        ParticleLayer* layer = effect->GetLayer(i);
        if (!layer) continue;
        ParticleLayerSettings settings;
        layer->GetSettings(settings);
        static const std::array<float, 5> kNone = {0, 0, 0, 0, 0};
        change(settings, size_t(i) < cached.size() ? cached[size_t(i)] : kNone);
        layer->SetupMaterial(settings);
    }
}

} // namespace

void EGenericObject::SetParticleBirthRateScale(float scale) {
    ChangeLayers(
        GetEmitterEffect(), mEmitterLayers,
        [scale](ParticleLayerSettings& s, const std::array<float, 5>& c) { s.mBirthRate = c[0] * scale; });
}

void EGenericObject::SetParticleSpeedScale(float scale) {
    ChangeLayers(GetEmitterEffect(), mEmitterLayers,
                 [scale](ParticleLayerSettings& s, const std::array<float, 5>& c) {
                     s.mSpeedStart = c[1] * scale;
                     s.mSpeedEnd = c[2] * scale;
                 });
}

void EGenericObject::SetParticleSizeScale(float scale) {
    ChangeLayers(GetEmitterEffect(), mEmitterLayers,
                 [scale](ParticleLayerSettings& s, const std::array<float, 5>& c) {
                     s.mSizeStart = c[3] * scale;
                     s.mSizeEnd = c[4] * scale;
                 });
}

void EGenericObject::SetParticleDirection(const VisVector_cl& direction) {
    ChangeLayers(
        GetEmitterEffect(), mEmitterLayers,
        [&direction](ParticleLayerSettings& s, const std::array<float, 5>&) { s.mDirection = direction; });
}

void EGenericObject::StopChildParticleEmission(const EPrototypeChild* child) {
    if (!child) return;
    auto it = mChildModels.find(child->mId);
    if (it == mChildModels.end() || !it->second.mEnabled || !it->second.mEntity) return;
    if (ParticleEffect* effect = Emitter_cl::GetEffectOf(it->second.mEntity)) effect->Stop();
}
