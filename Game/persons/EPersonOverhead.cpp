// The small 2D overlays above a person: the health bar with its background, and the
// contamination, escape and third icons; in the historic mode a historic fire fighter's
// green arrow. Placed once a frame from the main camera's picture.

#include "Game/mission/EMission.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleSquad.h"
#include "Game/scene/editorview.h"
#include "Game/scene/scene.h"
#include "Game/state/GameState.h"
#include "Game/world/screenmask.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/ventity.h"
#include "ui/core/UIManager.h"

namespace {

// Health bars are shown only while the editor's view flags leave this bit clear.
constexpr uint32_t kEditorHideHealthBars = 0x8000u;

bool OverheadInGame() {
    return GameState::Current() && !EScene::IsEditorRunning();
}

bool OverheadHistoricMode() {
    const GameState* game = GameState::Current();
    return game && game->IsHistoricMode();
}

bool MarkersHidden() {
    const EMission* mission = GetRunningMission();
    return mission && mission->AreMarkersHidden();
}

// A world point in screen pixels through the main camera; false behind the camera and
// outside the picture.
bool ProjectOverheadPoint(const VisVector_cl& point, float& x, float& y) {
    const VisRenderContext_cl* context = Vision::Contexts.GetMainRenderContext();
    const VisContextCamera_cl* camera = context ? context->GetCamera() : nullptr;
    if (!camera) return false;
    float fovX = 0.0f, fovY = 0.0f;
    context->GetFinalFOV(fovX, fovY);
    float u = 0.0f, v = 0.0f;
    if (!UIManager::ProjectToScreen(point, camera->GetPosition(), camera->GetRotationMatrix(), fovX, fovY, u,
                                    v))
        return false;
    x = u * UIManager::GetScreenWidth();
    y = v * UIManager::GetScreenHeight();
    return true;
}

// The icon's place above a screen point.
void PlaceIcon(EScreenMask& icon, float x, float y) {
    icon.SetRect(x - 8.0f, y - 20.0f, x + 8.0f, y - 4.0f, 255, 255, 255, 255);
}

void HideMask(const std::unique_ptr<EScreenMask>& mask) {
    if (mask) mask->Hide();
}

// The vehicle of the identifier, as the game object it is; null for none.
EGenericObject* TransportVehicleOf(EScene* scene, int32_t id) {
    Actor* vehicle = id >= 0 && scene ? scene->FindVehicle(id) : nullptr;
    return Actor::AsVehicle(vehicle) ? vehicle->AsGameObject() : nullptr;
}

} // namespace

bool EPerson::GetOverheadPoint(float& x, float& y) const {
    if (!mEntity) return false;
    const VisBoundingBox_cl box = mEntity->GetLocalBoundingBox();
    if (!box.IsValid()) return false;
    const VisVector_cl at = mEntity->GetPosition();
    const float top = at.z + box.m_vMax.z;
    float px = 0.0f, py = 0.0f;
    if (!ProjectOverheadPoint(VisVector_cl(mPosition.x, mPosition.y, top), px, py)) return false;
    // The topmost of the corners that project; the position's own height when none does.
    const float corners[4][2] = {{box.m_vMin.x, box.m_vMin.y},
                                 {box.m_vMin.x, box.m_vMax.y},
                                 {box.m_vMax.x, box.m_vMin.y},
                                 {box.m_vMax.x, box.m_vMax.y}};
    bool any = false;
    float topY = py;
    for (const auto& c : corners) {
        float cx = 0.0f, cy = 0.0f;
        if (!ProjectOverheadPoint(VisVector_cl(at.x + c[0], at.y + c[1], top), cx, cy)) continue;
        if (!any || cy < topY) topY = cy;
        any = true;
    }
    x = px;
    y = topY;
    return true;
}

void EPerson::PlaceEscapeIcon() {
    if (!mEscapeIcon) return;
    EScene* scene = GetScene();
    EGenericObject* vehicle = TransportVehicleOf(scene, mTransportVehicleId);
    float x = 0.0f, y = 0.0f;
    if (vehicle) {
        // Over the vehicle's box top, in the engine's own projection.
        // (its model's box at its entity, or its stored bounds without one).
        float top = vehicle->mBoxMax.z;
        if (vehicle->mEntity) {
            const VisBoundingBox_cl box = vehicle->mEntity->GetLocalBoundingBox();
            if (box.IsValid()) top = vehicle->mEntity->GetPosition().z + box.m_vMax.z;
        }
        const VisVector_cl point(vehicle->mPosition.x, vehicle->mPosition.y, top);
        const VisRenderContext_cl* context = Vision::Contexts.GetMainRenderContext();
        if (!context || !context->GetCamera() || !context->Project2D(point, x, y)) {
            mEscapeIcon->Hide();
            return;
        }
    } else if (!GetOverheadPoint(x, y)) {
        // Nowhere to put it: not left at last frame's place.
        mEscapeIcon->Hide();
        return;
    }
    PlaceIcon(*mEscapeIcon, x, y);
}

void EPerson::PlaceThirdIcon() {
    if (!mThirdIcon) return;
    float x = 0.0f, y = 0.0f;
    if (mTransportVehicleId < 0 && !mInVehicle && mHolderId == -1 && GetOverheadPoint(x, y)) {
        PlaceIcon(*mThirdIcon, x, y);
        mThirdIcon->Show();
    } else {
        mThirdIcon->Hide();
    }
}

void EPerson::PlaceEditorIcon() {
    if (!EScene::IsEditorRunning() || !mContaminationIcon) return;
    mContaminationIcon->Hide();
    float x = 0.0f, y = 0.0f;
    if (!GetOverheadPoint(x, y)) return;
    PlaceIcon(*mContaminationIcon, x, y);
    mContaminationIcon->Show();
}

void EPerson::DrawDebugOverlay() {
    EGenericObject::DrawDebugOverlay();
    PlaceEditorIcon();
}

void EPerson::HideOverheadDisplay() {
    for (const auto* mask :
         {&mHealthBar, &mHealthBarBackground, &mContaminationIcon, &mEscapeIcon, &mThirdIcon})
        HideMask(*mask);
    HideExtinguishingBar();
}

void EPerson::UpdateOverheadDisplay() {
    // 1. The generic object's own overlays (the extinguishing bar and highlight icon).
    DrawExtinguishingBar();

    const bool game = OverheadInGame();
    const bool inView = IsInCameraView();
    auto hideBars = [this] {
        HideMask(mHealthBar);
        HideMask(mHealthBarBackground);
    };
    // 2.
    if (game && (mHidden || !mBeingTreated || !mStatusFlag || !inView)) hideBars();
    // 3.
    HideMask(mContaminationIcon);
    HideMask(mEscapeIcon);

    const bool markersHidden = MarkersHidden();
    const bool contaminated = mContaminated[0] || mContaminated[1] || mContaminated[2];
    EScene* scene = GetScene();

    // 4. The escape icon: over a civil vehicle in view that takes the person along, or over
    // the person itself in view.
    if (mEscapeIcon && !markersHidden && !contaminated) {
        // A vehicle that is no squad unit is a civil one.
        EGenericObject* vehicle = TransportVehicleOf(scene, mTransportVehicleId);
        const bool civilInView = vehicle && !vehicle->IsSquadUnit() && vehicle->IsInCameraView();
        if (civilInView || inView) {
            mEscapeIcon->Show();
            PlaceEscapeIcon();
        }
    }
    // 5.
    PlaceThirdIcon();
    // 6.
    if (mHidden || (!mStatusFlag && !contaminated)) return;

    auto* squad = dynamic_cast<PersonRoleSquad*>(mRole.get());
    const bool historic = OverheadHistoricMode() && squad && IsHistoricFirefighter();
    float x = 0.0f, y = 0.0f;
    // 7.
    if (inView && (mLifeState <= kInjured || !mBeingTreated)) {
        if (!mHealthBar) mHealthBar = std::make_unique<EScreenMask>(1);
        if (!mHealthBarBackground) mHealthBarBackground = std::make_unique<EScreenMask>(0);
        if (mContaminationIcon) {
            if (markersHidden)
                mContaminationIcon->Hide();
            else
                mContaminationIcon->Show();
        }
        if (GetOverheadPoint(x, y)) {
            if (mContaminationIcon) PlaceIcon(*mContaminationIcon, x, y);
            if (mEscapeIcon) PlaceIcon(*mEscapeIcon, x, y);
            if (historic) squad->ShowHistoricMarker(x - 8.0f, y - 20.0f, x + 8.0f, y - 4.0f);

            bool showBar = false;
            if (mStatusFlag) {
                EGenericObject* treater =
                    mBeingTreated && scene ? dynamic_cast<EGenericObject*>(scene->FindPerson(mTreatingPerson))
                                           : nullptr;
                const bool treaterSelected = treater && treater->IsSelected();
                if (game)
                    showBar = mBeingTreated && (IsSelected() || treaterSelected);
                else
                    showBar = treaterSelected || (GetEditorViewFlags() & kEditorHideHealthBars) == 0;
            }
            if (showBar) {
                mHealthBarBackground->SetRect(x - 8.0f, y - 4.0f, x + 8.0f, y + 1.0f, 0, 0, 0, 128);
                if (mLifeState == kDead) {
                    mHealthBar->SetRect(x - 7.0f, y - 3.0f, x + 7.0f, y, 0, 0, 0, 170);
                } else if (mHealth > 0.0f) {
                    const float fraction = mMaxHealth != 0.0f ? mHealth / mMaxHealth : 0.0f;
                    mHealthBar->SetRect(x - 7.0f, y - 3.0f, x - 7.0f + 14.0f * fraction, y, 80, 250, 80, 170);
                } else {
                    const int c = mLifeState == kDying ? 128 : 80;
                    mHealthBar->SetRect(x - 7.0f, y - 3.0f, x - 7.0f + 14.0f * GetLifeFraction(), y, 250, c,
                                        c, 170);
                }
                mHealthBarBackground->Show();
                mHealthBar->Show();
            } else {
                hideBars();
            }
            return;
        }
    }
    // 8. Out of view, under treatment beyond an injury, or no point on the screen.
    hideBars();
    HideMask(mContaminationIcon);
    HideMask(mEscapeIcon);
    if (historic) squad->HideHistoricMarker();
}
