#include "GUI/Sw3GameDisplay.h"

#include "GUI/SW3Interface.h"
#include "GUI/hud/CSw3Infos.h"
#include "GUI/hud/CSw3OrderHint.h"
#include "GUI/hud/CSw3Radar.h"
#include "Game/objects/EGenericObject.h"
#include "Game/run/PlayerCamera.h"
#include "Game/scene/scene.h"
#include "Game/world/highlightring.h"
#include "ui/core/UIManager.h"
#include "ui/core/UIScreen.h"
#include "ui/cursor/UIMouseCursor.h"

#include <algorithm>

namespace {

UIMouseCursor* Sw3GameDisplayPointerCursor() {
    UIManager* manager = UIManager::GetInstance();
    return manager && manager->IsInitialized() ? manager->GetCursor() : nullptr;
}

EGenericObject* Sw3GameDisplayPointerObject(int id) {
    EScene* scene = GetScene();
    return scene ? scene->FindObject(id) : nullptr;
}

} // namespace

void Sw3GameDisplay::ClearUnitInfo() {
    if (CSw3Infos* infos = SW3Interface::Infos) infos->SetSelection(nullptr, true);
}

void Sw3GameDisplay::ShowUnitInfoText(const char* textId) {
    CSw3Infos* infos = SW3Interface::Infos;
    if (!infos) return;
    // The setter and the clearing leave an unchanged line alone, so the per-frame call
    // costs nothing while the hint stays.
    if (textId && *textId)
        infos->SetDetailText(BLString(textId));
    else
        infos->ClearDetailText();
}

void Sw3GameDisplay::SetCommandCursor(const BLWString& file) {
    // Asked every frame: only a change reaches the cursor, so that the pictures other
    // panels give it are not overwritten while no command is under the pointer.
    if (file == mCommandCursor) return;
    mCommandCursor = file;
    UIMouseCursor* cursor = Sw3GameDisplayPointerCursor();
    if (!cursor) return;
    // The command cursors point with their arrow's tip at the corner; the cross hairs of a
    // waiting order with their middle.
    const int hotspot = file == BLWString(kOrderTargetCursor) ? kOrderTargetCursorHotspot : 0;
    cursor->SetImage(file.IsEmpty() ? BLWString(UISoftwareCursor::kDefaultImage) : file, hotspot, hotspot);
}

bool Sw3GameDisplay::IsPointerOverInterface() {
    UIManager* manager = UIManager::GetInstance();
    if (!manager || !manager->IsInitialized() || !manager->GetRoot()) return false;
    float x = 0.0f, y = 0.0f;
    manager->GetPointerPosition(x, y);
    // The pick of the interface's own clicks: a closed panel whose frame still spans the
    // screen lets the pointer through, and the page behind the panels is the world's.
    auto takes = [manager](float px, float py) {
        UIElement* hit = nullptr;
        manager->GetRoot()->HitTest(px, py, manager->GetRootTransform(), &hit);
        return hit && hit != manager->GetRoot() && hit != SW3Interface::IngamePage;
    };
    if (takes(x, y)) return true;
    // A panel standing in the strip along the window's edge where the pointer scrolls
    // (the order menu a hair off the left edge) has the pointer resting at the edge beside
    // it: the player points at the panel, not past it.
    const float edge = kPlayerCameraEdge;
    const float inX = std::clamp(x, edge, ui::GetScreenWidth() - edge),
                inY = std::clamp(y, edge, ui::GetScreenHeight() - edge);
    return (inX != x || inY != y) && takes(inX, inY);
}

void Sw3GameDisplay::ShowOrderTargetHint(bool shown) {
    CSw3OrderHint& hint = CSw3OrderHint::Instance();
    if (shown)
        hint.ShowHint(BLWString(BLString(kOrderTargetHint).ToWide()));
    else if (hint.IsShowing())
        hint.HideHint();
}

void Sw3GameDisplay::ShowTargetMarkers(const std::vector<TargetMarker>& markers) {
    auto listed = [](const std::vector<TargetMarker>& list, int id) {
        return std::any_of(list.begin(), list.end(),
                           [id](const TargetMarker& m) { return m.objectId == id; });
    };
    for (const TargetMarker& old : mMarkers) {
        if (listed(markers, old.objectId)) continue;
        if (EGenericObject* object = Sw3GameDisplayPointerObject(old.objectId)) object->RemoveHighlightIcon();
    }
    mMarkers.clear();
    for (const TargetMarker& marker : markers) {
        EGenericObject* object = Sw3GameDisplayPointerObject(marker.objectId);
        if (!object || marker.symbol < 0) continue;
        if (!object->mHighlightIcon || object->mHighlightFrame != marker.symbol)
            object->SetHighlightIcon(marker.symbol);
        mMarkers.push_back(marker);
    }
    // The rings show while the game's highlight value is above 0: full strength while
    // markers stand, none once the last one went.
    EHighlightRing::sHighlightTime = mMarkers.empty() ? 0.0f : 1.0f;
}

void Sw3GameDisplay::MarkObjectOnMinimap(int id) {
    EGenericObject* object = Sw3GameDisplayPointerObject(id);
    if (!object || !SW3Interface::Radar) return;
    VisVector_cl at;
    object->GetPosition(at);
    SW3Interface::Radar->MarkOrderTarget(at);
}

void Sw3GameDisplay::ResetPointerLook() {
    SetCommandCursor(BLWString());
    ShowOrderTargetHint(false);
    // Rings of objects that are still there would show again with the next markers.
    ShowTargetMarkers({});
}
