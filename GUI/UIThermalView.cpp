#include "GUI/UIThermalView.h"

#include "Game/objects/EGenericObject.h"
#include "Game/scene/scene.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindTransporter.h"
#include "Game/world/visualrandom.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vmath.h"
#include "platform/engine/vrenderloophelper.h"
#include "platform/engine/vshader.h"
#include "ui/BitmapManager.h"
#include "ui/TimeManager.h"
#include "ui/core/UIColor.h"
#include "ui/core/UITransform.h"

#include "platform/engine/vcontext.h"

#include <algorithm>
#include <cmath>

namespace {

const EVehicleKindSEKD* ThermalDroneKind(const EVehicle* vehicle) {
    return vehicle ? dynamic_cast<const EVehicleKindSEKD*>(vehicle->GetKind()) : nullptr;
}

// A random value from 0 to 1 for the picture only: the simulation's numbers stay apart.
float ThermalRandom() {
    return float(visualrandom::Next()) / 32767.0f;
}

// Within reach of the camera, in the scene's own view (shown, first view bit).
bool ThermalSees(const EGenericObject* object, const VisVector_cl& camera) {
    const VisBaseEntity_cl* entity = object ? object->mEntity : nullptr;
    if (!entity || !(entity->GetVisibleBitmask() & 1u)) return false;
    const VisVector_cl& at = object->mPosition;
    const float dx = at.x - camera.x, dy = at.y - camera.y, dz = at.z - camera.z;
    return dx * dx + dy * dy + dz * dz <= UIThermalView::kReach * UIThermalView::kReach;
}

} // namespace

UIThermalView::Window& UIThermalView::GetWindow() {
    static Window window;
    return window;
}

UIThermalView::UIThermalView() {
    SetFieldOfView(kFieldOfView);
}

UIThermalView::~UIThermalView() {
    if (mNoise)
        if (BitmapManager* bitmaps = BitmapManager::GetInstance()) bitmaps->ReleaseBitmap(mNoise);
    mNoise = nullptr;
    if (mHeat) mHeat->Release();
    mHeat = nullptr;
}

bool UIThermalView::OnCreated() {
    if (!UIRenderView::OnCreated()) return false;
    // Until a drone's picture shows nothing is rendered into the target: the static is drawn.
    if (VisRenderContext_cl* context = GetRenderContext()) context->SetRenderingEnabled(false);
    if (Bitmap* target = GetBitmap()) target->SetVisible(false);
    mPictureShown = false;
    VCompiledTechnique* heat = Vision::Shaders.CreateTechnique("thermalview");
    if (heat) heat->AddRef();
    if (mHeat) mHeat->Release();
    mHeat = heat;
    BitmapManager* bitmaps = BitmapManager::GetInstance();
    if (mNoise && bitmaps) bitmaps->ReleaseBitmap(mNoise);
    mNoise = bitmaps ? bitmaps->GetBitmap(BLWString(kNoiseTexture), 1, 2) : nullptr;
    if (!mNoise) return false;
    mNoise->SetUnfiltered(false);
    mNoise->SetVisible(!IsHidden());
    return true;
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
        if (!best || drone->mSearchRank > bestRank) {
            best = vehicle;
            bestRank = drone->mSearchRank;
        }
    }
    return best;
}

bool UIThermalView::IsCameraOn(const EVehicle* drone) {
    const EVehicleKindSEKD* kind = ThermalDroneKind(drone);
    return kind && kind->mFlying;
}

float UIThermalView::Interference(float timer) {
    if (!(timer > 0.0f && timer < 2.0f)) return 0.0f;
    return (1.0f - std::fabs(timer - 1.0f)) * 0.04f;
}

void UIThermalView::Update() {
    UIRenderView::Update();
    mDrawThisFrame = false;
    if (!IsHidden()) {
        if (mFrameCountdown <= 0) {
            mFrameCountdown = kRenderInterval;
            mDrawThisFrame = true;
        }
        --mFrameCountdown;
    }
    const Window& window = GetWindow();
    const bool windowIdle = window.isOpen && !window.isOpen() && !(window.isMoving && window.isMoving());
    if (windowIdle && !mDismissed && IsCameraOn(FindDrone())) {
        Show();
        if (window.open) window.open();
    } else if (mDismissed && !IsCameraOn(FindDrone())) {
        mDismissed = false;
    }
}

bool UIThermalView::StepPicture(float s) {
    EVehicle* drone = FindDrone();
    if (drone) {
        mCameraPosition =
            VisVector_cl(drone->mPosition.x, drone->mPosition.y, drone->mPosition.z + kCameraHeight);
        // Looking straight down from the drone, turned as the drone is.
        mCameraRotation = drone->GetRotation() * VisMath_cl::EulerToMatrix(0.0f, 90.0f, 0.0f);
        mDrone = drone;
    }
    const EVehicleKindSEKD* kind = ThermalDroneKind(drone);
    if (kind && kind->mSearching)
        mVisibility = std::min(mVisibility + s, 1.0f);
    else
        mVisibility = std::max(mVisibility - s, 0.0f);
    if (VisContextCamera_cl* camera = GetCamera()) camera->Set(mCameraRotation, mCameraPosition);
    if (VisRenderContext_cl* context = GetRenderContext()) context->SetRenderFilterMask(0xFFFFFFFFu);
    mInterferenceTimer -= s;
    if (mInterferenceTimer < 0.0f) mInterferenceTimer = ThermalRandom() * 10.0f + 3.0f;
    if (mVisibility > 0.0f) {
        mSignalLost = 0.0f;
        return true;
    }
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

void UIThermalView::RenderScene() {
    EScene* scene = GetScene();
    if (!scene || !mHeat || mHeat->GetShaderCount() < 1 || mVisibility <= 0.0f) return;
    VCompiledShaderPass* pass = mHeat->GetShader(0);
    const auto draw = [&](EScene::ActorMap& map, float lightness) {
        const float value[4] = {lightness * mVisibility, 0.0f, 0.0f, 0.0f};
        pass->GetConstantBuffer().SetSingleParameterF("lightness", value, 1);
        for (auto* n = map.First(); n; n = map.Next(n)) {
            auto* object = dynamic_cast<EGenericObject*>(n->GetValue());
            if (!object || object == mDrone || !ThermalSees(object, mCameraPosition)) continue;
            Vision::RenderLoopHelper.RenderEntityWithShaders(object->mEntity, 1, &pass);
        }
    };
    // People give off the most heat, engines less.
    draw(scene->mPersons, 0.7f);
    draw(scene->mVehicles, 0.4f);
}

int UIThermalView::Render(const UITransform& parent, int drawOrder) {
    if (IsHidden()) return drawOrder;
    if (mDrawThisFrame) {
        mPictureShown = StepPicture(float(kRenderInterval) * GetSmoothedFrameTime());
        if (IsHidden()) return drawOrder;
        // A new part of the static, twice the view's size, on each drawn frame.
        mOffsetX = ThermalRandom();
        mOffsetY = ThermalRandom();
        ++mDrawnFrames;
        mDrawThisFrame = false;
    }
    if (VisRenderContext_cl* context = GetRenderContext()) context->SetRenderingEnabled(mPictureShown);
    if (mPictureShown) {
        if (mNoise) mNoise->SetVisible(false);
        if (Bitmap* target = GetBitmap()) target->SetVisible(true);
        return UIRenderView::Render(parent, drawOrder);
    }
    if (Bitmap* target = GetBitmap()) target->SetVisible(false);
    if (!mNoise) return drawOrder;
    mNoise->SetVisible(true);
    UITransform t = mTransform;
    t.Combine(parent);
    const float w = mTransform.width, h = mTransform.height;
    UIColor white;
    t.DrawBitmap(mNoise, -mOffsetX * w, -mOffsetY * h, 2.0f * w, 2.0f * h, white, false);
    mNoise->SetDrawOrder(drawOrder);
    return drawOrder + 1;
}

void UIThermalView::HideRenderObjects() {
    UIRenderView::HideRenderObjects();
    if (mNoise) mNoise->SetVisible(false);
}

void UIThermalView::Show() {
    UIRenderView::Show();
    if (VisRenderContext_cl* context = GetRenderContext()) context->SetRenderingEnabled(false);
    if (Bitmap* target = GetBitmap()) target->SetVisible(false);
    if (mNoise) mNoise->SetVisible(true);
    mFrameCountdown = 0;
    mVisibility = 0.0f;
    mInterferenceTimer = 0.0f;
    mSignalLost = 0.0f;
    mPictureShown = false;
}

void UIThermalView::Hide() {
    UIRenderView::Hide();
    if (mNoise) mNoise->SetVisible(false);
    mDismissed = true;
    mPictureShown = false;
}
