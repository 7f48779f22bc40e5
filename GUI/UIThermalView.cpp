/*
 * Shows what a drone's heat camera sees, redrawn once per kRenderInterval frames. Update decides
 * whether this frame draws and opens the window by itself when a drone's camera comes on.
 * RenderScene then draws either heat, through DrawHeat, DrawFlames and three post-processing
 * passes, or static. StepPicture must run before the drawing, as it sets the camera, mDrone and
 * mVisibility that the drawing reads. A signal lost for long enough closes the window, and
 * mDismissed keeps a hidden view from reopening during the same flight.
 */
#include "GUI/UIThermalView.h"

#include "Game/effects/EFireObject.h"
#include "Game/objects/EGenericObject.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleLayer.h"
#include "Game/scene/scene.h"
#include "Game/scene/visualrandom.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindDrone.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vmath.h"
#include "platform/engine/vmeshbuffer.h"
#include "platform/engine/vrenderloophelper.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vtexture.h"
#include "re_dodeziz/console/console.h"
#include "render/postprocess/postprocessingbasecomponent.h"
#include "ui/TimeManager.h"

#include <algorithm>
#include <cmath>

namespace {

// In the order of the technique indices: OnCreated fills mTechniques by position, and Pass(kHeat),
// Pass(kNoise) and the others look them up there, so the two orders must change together.
const char* const kTechniqueNames[UIThermalView::kTechniqueCount] = {"thermalview",       "thermalview_alpha",
                                                                     "thermalview_noise", "thermalview_pp1",
                                                                     "thermalview_pp2",   "thermalview_pp3"};

const EVehicleKindSEKD* ThermalDroneKind(const EVehicle* vehicle) {
    return vehicle ? dynamic_cast<const EVehicleKindSEKD*>(vehicle->GetKind()) : nullptr;
}

// A random value from 0 to 1 for the picture only: the simulation's numbers stay apart.
float ThermalRandom() {
    return float(visualrandom::Next()) / 32767.0f;
}

bool WithinReach(const VisVector_cl& at, const VisVector_cl& camera) {
    const float dx = at.x - camera.x, dy = at.y - camera.y, dz = at.z - camera.z;
    // Squares are compared to save the root: offsets of 3, 4 and 12 give 169, a distance of 13. A
    // distance of exactly kReach counts as within.
    return dx * dx + dy * dy + dz * dz <= UIThermalView::kReach * UIThermalView::kReach;
}

// Within reach of the camera and in the scene's own view (shown, first view bit).
bool ThermalSees(const EGenericObject* object, const VisVector_cl& camera) {
    const VisBaseEntity_cl* entity = object ? object->mEntity : nullptr;
    if (!entity || !(entity->GetVisibleBitmask() & 1u)) return false;
    return WithinReach(object->mPosition, camera);
}

void SetParameter(VCompiledShaderPass* pass, const char* name, float x, float y, float z, float w) {
    const float value[4] = {x, y, z, w};
    pass->GetConstantBuffer().SetSingleParameterF(name, value, 1);
}

} // namespace

const char* UIThermalView::GetTechniqueName(int technique) {
    return technique >= 0 && technique < kTechniqueCount ? kTechniqueNames[technique] : "";
}

// One set of callbacks shared by all thermal views; each may be empty and is tested before it is
// called.
UIThermalView::Window& UIThermalView::GetWindow() {
    static Window window;
    return window;
}

UIThermalView::UIThermalView() {
    SetFieldOfView(kFieldOfView);
}

UIThermalView::~UIThermalView() {
    ReleaseOwn();
}

void UIThermalView::ReleaseOwn() {
    for (VCompiledTechnique*& t : mTechniques) {
        if (t) t->Release();
        t = nullptr;
    }
    for (VisRenderContext_cl*& c : mPost) {
        if (c) {
            // The passes borrow the view's camera, so each gives it back before its context is
            // released.
            c->SetCamera(nullptr);
            c->Release();
        }
        c = nullptr;
    }
    for (VTextureObject** t : {&mPerlin, &mNoise}) {
        if (*t) (*t)->Release();
        *t = nullptr;
    }
}

bool UIThermalView::OnCreated() {
    if (!UIRenderView::OnCreated()) return false;
    // A repeated creation starts from null pointers, so a technique that fails to load this time
    // leaves no stale one behind.
    ReleaseOwn();
    for (int i = 0; i < kTechniqueCount; ++i) {
        VCompiledTechnique* t = Vision::Shaders.CreateTechnique(kTechniqueNames[i]);
        if (t && t->GetShaderCount() > 0) {
            t->AddRef();
            mTechniques[i] = t;
        } else {
            // Drawn without it: what the technique draws stays out of the picture.
            ConPrint("!UIThermalView: no technique \"%s\"", kTechniqueNames[i]);
        }
    }
    mPerlin = Vision::TextureManager.Load2DTexture(kPerlinTexture);
    if (mPerlin) mPerlin->AddRef();
    mNoise = Vision::TextureManager.Load2DTexture(kNoiseTexture);
    if (mNoise) mNoise->AddRef();
    // The last pass samples the grain as its second texture.
    if (VCompiledShaderPass* last = Pass(kPost3); last && last->GetSamplerCount() > 1)
        last->SetSamplerTexture(1, mPerlin);
    for (VisRenderContext_cl*& c : mPost) {
        c = new VisRenderContext_cl(GetCamera(), 0.0f, kFieldOfView, GetTargetWidth(), GetTargetHeight(),
                                    5.0f, 32000.0f);
        c->AddRef();
        c->SetName("UIThermalView pass");
        c->SetVisibilityCollector(nullptr);
        c->SetRenderFilterMask(0);
    }
    // The last pass writes into the view's own colour target, the picture the view shows; the
    // first two get their targets in PostProcess.
    mPost[2]->SetRenderTarget(0, GetColourTarget());
    // Nothing draws until Update lets it.
    if (VisRenderContext_cl* context = GetRenderContext()) context->SetRenderingEnabled(false);
    return true;
}

VCompiledShaderPass* UIThermalView::Pass(int technique) const {
    VCompiledTechnique* t = mTechniques[technique];
    return t && t->GetShaderCount() > 0 ? t->GetShader(0) : nullptr;
}

EVehicle* UIThermalView::FindDrone() {
    EScene* scene = GetScene();
    if (!scene) return nullptr;
    EVehicle* best = nullptr;
    float bestRank = 0.0f;
    for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n)) {
        auto* vehicle = dynamic_cast<EVehicle*>(n->GetValue());
        const EVehicleKindSEKD* drone = ThermalDroneKind(vehicle);
        if (!drone) continue;
        // The highest rank wins; a tie keeps the drone met first, and the first drone is taken
        // whatever its rank, even a negative one.
        if (!best || drone->mSearchRank > bestRank) {
            best = vehicle;
            bestRank = drone->mSearchRank;
        }
    }
    return best;
}

bool UIThermalView::IsCameraOn(const EVehicle* drone) {
    // The camera runs while the drone is off its carrier.
    const EVehicleKindSEKD* kind = ThermalDroneKind(drone);
    return kind && kind->mFlying;
}

float UIThermalView::Interference(float timer) {
    // A triangular pulse in the last two seconds of the timer: 1.5 gives 0.02, 1.0 the peak of
    // 0.04, 0.5 again 0.02, and from 2 upwards or at 0 there is nothing.
    if (!(timer > 0.0f && timer < 2.0f)) return 0.0f;
    return (1.0f - std::fabs(timer - 1.0f)) * 0.04f;
}

void UIThermalView::Update() {
    UIRenderView::Update();
    if (!IsHidden()) {
        bool draw = false;
        // Were kRenderInterval 3, this frame would draw and leave the count at 2, the next two
        // would take it to 1 and 0 without drawing, and the fourth would draw again.
        if (mFrameCountdown <= 0) {
            mFrameCountdown = kRenderInterval;
            draw = true;
        }
        --mFrameCountdown;
        if (VisRenderContext_cl* context = GetRenderContext()) context->SetRenderingEnabled(draw);
    }
    const Window& window = GetWindow();
    // Without an isOpen callback the window never counts as idle, so the view does not open
    // itself. A window still moving is left to finish first.
    const bool windowIdle = window.isOpen && !window.isOpen() && !(window.isMoving && window.isMoving());
    if (windowIdle && !mDismissed && IsCameraOn(FindDrone())) {
        Show();
        if (window.open) window.open();
    } else if (mDismissed && !IsCameraOn(FindDrone())) {
        // The flight in which the view was hidden is over, so the next one may open it again.
        mDismissed = false;
    }
}

bool UIThermalView::StepPicture(float s) {
    EVehicle* drone = FindDrone();
    // Without a drone the last position and rotation stay, so the fading picture keeps its place.
    if (drone) {
        mCameraPosition =
            VisVector_cl(drone->mPosition.x, drone->mPosition.y, drone->mPosition.z + kCameraHeight);
        // Looking straight down from the drone, turned as the drone is.
        mCameraRotation = drone->GetRotation() * VisMath_cl::EulerToMatrix(0.0f, 90.0f, 0.0f);
        mDrone = drone;
    }
    const EVehicleKindSEKD* kind = ThermalDroneKind(drone);
    // Visibility climbs from 0 to 1 in one second of searching and falls at the same pace: with s
    // at 0.05 that takes about 20 drawn frames.
    if (kind && kind->mSearching)
        mVisibility = std::min(mVisibility + s, 1.0f);
    else
        mVisibility = std::max(mVisibility - s, 0.0f);
    if (VisContextCamera_cl* camera = GetCamera()) camera->Set(mCameraRotation, mCameraPosition);
    if (VisRenderContext_cl* context = GetRenderContext()) {
        context->SetRenderFilterMask(0xFFFFFFFFu);
        context->SetFOV(0.0f, kFieldOfView);
    }
    if (mVisibility > 0.0f) {
        mSignalLost = 0.0f;
        return true;
    }
    // Counts only while the picture is gone and the drone's camera is off, so a drone that flies
    // without searching shows static but keeps the window open.
    mSignalLost = IsCameraOn(drone) ? 0.0f : mSignalLost + s;
    const Window& window = GetWindow();
    const bool open = window.isOpen && window.isOpen() && !(window.isMoving && window.isMoving());
    if (open && mSignalLost >= kSignalLostSeconds) {
        if (window.close) window.close();
        Hide();
        // Closed by the view itself, not by the player.
        mDismissed = false;
    }
    return false;
}

void UIThermalView::AdvanceInterference(float s) {
    mInterferenceTimer -= s;
    // The new wait is 3 to 13 seconds; as the pulse starts at 2, the picture stays calm for 1 to
    // 11 seconds between pulses.
    if (mInterferenceTimer < 0.0f) mInterferenceTimer = ThermalRandom() * 10.0f + 3.0f;
}

void UIThermalView::RenderScene() {
    // This runs once per kRenderInterval frames, so the step covers the skipped ones too.
    const float s = float(kRenderInterval) * GetSmoothedFrameTime();
    mCounts = DrawCounts();
    const bool picture = StepPicture(s);
    if (IsHidden()) return; // the window closed
    ++mDrawnFrames;
    // The camera moved after the context was made current: current again with it.
    if (VisRenderContext_cl* context = GetRenderContext()) {
        context->Activate();
        VisRenderContext_cl::PerformPendingContextSwitch();
    }
    if (picture) {
        DrawHeat();
        PostProcess();
    } else {
        DrawStatic();
    }
    AdvanceInterference(s);
}

void UIThermalView::DrawQuad(VisRenderContext_cl* context, VTextureObject* source,
                             VCompiledShaderPass* pass) {
    context->SetCamera(GetCamera());
    context->SetRenderFilterMask(0);
    context->Activate();
    VisRenderContext_cl::PerformPendingContextSwitch();
    // The pass keeps no source alive: a borrowed target goes back whole.
    DrawTargetQuad(source, pass);
}

void UIThermalView::DrawStatic() {
    VCompiledShaderPass* noise = Pass(kNoise);
    if (!noise || !mPost[2]) return;
    mCounts.noise = true;
    SetParameter(noise, "offset", ThermalRandom(), ThermalRandom(), 0.0f, 0.0f);
    DrawQuad(mPost[2], mNoise, noise);
}

void UIThermalView::DrawHeat() {
    EScene* scene = GetScene();
    if (!scene) return;
    mCounts.picture = true;
    VisRenderLoopHelper_cl& helper = Vision::RenderLoopHelper;
    if (VCompiledShaderPass* heat = Pass(kHeat)) {
        SetParameter(heat, "lightness", kPersonHeat, 0.0f, 0.0f, 0.0f);
        for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
            auto* person = dynamic_cast<EGenericObject*>(n->GetValue());
            if (!ThermalSees(person, mCameraPosition)) continue;
            helper.RenderEntityWithShaders(person->mEntity, 1, &heat);
            ++mCounts.persons;
        }
        SetParameter(heat, "lightness", kVehicleHeat, 0.0f, 0.0f, 0.0f);
        for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n)) {
            auto* vehicle = dynamic_cast<EVehicle*>(n->GetValue());
            // The drone carries the camera and is left out of its own picture; StepPicture has set
            // mDrone before this.
            if (!vehicle || vehicle == mDrone || !ThermalSees(vehicle, mCameraPosition)) continue;
            helper.RenderEntityWithShaders(vehicle->mEntity, 1, &heat);
            ++mCounts.vehicles;
            // Doors, wheels and superstructures are models of their own.
            for (auto* states :
                 {&vehicle->mDoorStates, &vehicle->mWheelStates, &vehicle->mSuperstructureStates})
                for (auto& [id, child] : *states) {
                    // Parts get no distance test of their own but go with their vehicle, and each
                    // counts: a car showing two doors and four wheels adds 7 in all.
                    if (!child.mEntity || !child.mVisible) continue;
                    helper.RenderEntityWithShaders(child.mEntity, 1, &heat);
                    ++mCounts.vehicles;
                }
        }
    }
    DrawFlames();
}

void UIThermalView::DrawFlames() {
    VCompiledShaderPass* alpha = Pass(kHeatAlpha);
    EScene* scene = GetScene();
    if (!alpha || !scene) return;
    SetParameter(alpha, "lightness", kFireHeat, 0.0f, 0.0f, 0.0f);
    std::vector<ParticleEffect*> effects;
    for (EScene::ActorMap* map : {&scene->mObjects, &scene->mHouses})
        for (auto* n = map->First(); n; n = map->Next(n)) {
            auto* object = dynamic_cast<EGenericObject*>(n->GetValue());
            if (!object || !WithinReach(object->mPosition, mCameraPosition)) continue;
            for (EFireObject* fire : object->mFireChildren) {
                if (!fire || !fire->IsBurning()) continue;
                for (auto list : {EFireObject::kSmall, EFireObject::kLarge})
                    for (FireEffectPoint* point : fire->GetPoints(list))
                        if (point && point->mEffect) effects.push_back(point->mEffect);
            }
        }
    if (effects.empty()) return;
    // The flames turn their faces to this camera for this drawing only.
    VisMeshBufferObjectCollection_cl meshes(1024, 1024);
    std::vector<const VisMatrix3x3_cl*> own(effects.size());
    for (size_t i = 0; i < effects.size(); ++i) {
        ParticleEffect* effect = effects[i];
        own[i] = effect->GetViewMatrixOverride();
        effect->SetViewMatrixOverride(&mCameraRotation);
        for (int l = 0; l < effect->GetLayerCount(); ++l) {
            ParticleLayer* layer = effect->GetLayer(l);
            if (!layer) continue;
            // The vertices are rebuilt for this camera first, as the mesh buffer and its primitive
            // count are read right after.
            layer->FillVertices();
            VisMeshBuffer_cl* mesh = layer->GetMeshBuffer();
            if (layer->GetMeshObject() && mesh && mesh->GetCalcPrimitiveCount() > 0)
                meshes.AppendEntry(layer->GetMeshObject());
        }
    }
    mCounts.fireMeshes = meshes.GetNumEntries();
    // Drawn before the matrices go back, because restoring refills the same vertices.
    Vision::RenderLoopHelper.RenderMeshBufferObjectsWithShader(meshes, alpha);
    for (size_t i = 0; i < effects.size(); ++i) {
        // The override points into this view, so it must not outlast the drawing; the refill turns
        // the flames back to their former facing.
        effects[i]->SetViewMatrixOverride(own[i]);
        for (int l = 0; l < effects[i]->GetLayerCount(); ++l)
            if (ParticleLayer* layer = effects[i]->GetLayer(l)) layer->FillVertices();
    }
}

void UIThermalView::PostProcess() {
    VCompiledShaderPass* passes[3] = {Pass(kPost1), Pass(kPost2), Pass(kPost3)};
    // With a pass or a context missing, the heat picture stays in the colour target as it was
    // drawn.
    if (!passes[0] || !passes[1] || !passes[2] || !mPost[0] || !mPost[1] || !mPost[2]) return;
    const int w = GetTargetWidth(), h = GetTargetHeight();
    VisRenderableTexture_cl* a = GetPostProcessScratchTexture(w, h, kScratchFormat, kScratchKeyA);
    VisRenderableTexture_cl* b = GetPostProcessScratchTexture(w, h, kScratchFormat, kScratchKeyB);
    // Two different textures are needed, because the second pass reads a while it writes b.
    if (!a || !b || a == b) return;
    // Borrowed for these passes only.
    a->AddRef();
    b->AddRef();
    mPost[0]->SetRenderTarget(0, a);
    DrawQuad(mPost[0], GetColourTarget(), passes[0]);
    mPost[1]->SetRenderTarget(0, b);
    DrawQuad(mPost[1], a, passes[1]);
    const float t = float(GetRawRunningTime());
    // The offset follows the raw running time: after 30 seconds y is -3, while z and w are random
    // for each drawn picture.
    SetParameter(passes[2], "offset", 0.0f, -0.1f * t, ThermalRandom(), ThermalRandom());
    SetParameter(passes[2], "visibility", mVisibility, Interference(mInterferenceTimer), 0.0f, 0.0f);
    DrawQuad(mPost[2], b, passes[2]);
    // The contexts let go of the borrowed targets before our own references are given up.
    mPost[0]->SetRenderTarget(0, nullptr);
    mPost[1]->SetRenderTarget(0, nullptr);
    a->Release();
    b->Release();
}

void UIThermalView::Show() {
    UIRenderView::Show();
    if (VisRenderContext_cl* context = GetRenderContext()) context->SetRenderingEnabled(false);
    // At zero the next Update draws at once instead of waiting out the old count. Visibility also
    // starts at zero, so the view begins with static or a faint picture.
    mFrameCountdown = 0;
    mVisibility = 0.0f;
    mInterferenceTimer = 0.0f;
    mSignalLost = 0.0f;
}

void UIThermalView::Hide() {
    UIRenderView::Hide();
    // Keeps Update from opening the view again during the same flight.
    mDismissed = true;
}
