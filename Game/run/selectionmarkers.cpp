/*
 * Keeps the radar's marks for landing stages and bridge install points in step with the current
 * player's selection. A setup pass places the marks hidden; the per-frame pass boils the selection
 * down to three flags and switches visibility. Both passes hand the display only a position to
 * tell one mark from another, so setup has to run first and a point should report the same
 * position in both.
 */
#include "Game/run/selectionmarkers.h"

#include "Game/scene/scene.h"
#include "Game/shapes/waitingpoint.h"
#include "Game/state/GameDisplay.h"
#include "Game/state/GameState.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/world/bridgeinstallpoint.h"

namespace selectionmarkers {
namespace {

// What the selection holds: a bridge layer free for a new bridge, a boat, a loaded boat
// transporter.
struct SelectionMarkerMarks {
    bool bridgeLayer = false;
    bool boat = false;
    bool loadedTransporter = false;
};

SelectionMarkerMarks SelectionMarkerScan(EScene& scene) {
    SelectionMarkerMarks marks;
    EScene::Selection* selection = scene.GetPlayerSelection(GameState::CurrentPlayerIndex());
    // Without a selection all flags stay false, which Update turns into hidden marks for every
    // enabled stage.
    if (!selection) return marks;
    for (auto* n = selection->GetHead(); n; n = n->next) {
        EVehicle* vehicle = Actor::AsVehicle(n->value);
        if (!vehicle || !vehicle->GetKind()) continue;
        switch (vehicle->GetVehicleType()) {
            // Or-ing keeps an earlier hit: a free layer followed by a busy one still counts.
            case 2: marks.bridgeLayer |= vehicle->IsFreeBridgeLayer(); break;
            case 12: marks.boat = true; break;
            case 13: marks.loadedTransporter |= vehicle->CarriesItsBoat(); break;
            default: break;
        }
    }
    return marks;
}

bool SelectionMarkerIsStage(const EWaitingPoint& point) {
    return point.mKind == EWaitingPoint::kLargeLandingStage ||
           point.mKind == EWaitingPoint::kSmallLandingStage;
}

} // namespace

void PlaceRadarMarkers(EScene& scene) {
    EGameDisplay* display = GetGameDisplay();
    VisVector_cl at;
    for (auto it = scene.mWaitingPoints.begin(); it != scene.mWaitingPoints.end(); ++it) {
        auto* point = dynamic_cast<EWaitingPoint*>(it->value);
        if (!point) continue;
        // Update passes over disabled stages, so the mark placed here for a disabled small one
        // stays off until the stage is enabled and a boat is selected.
        const bool placed = (point->mKind == EWaitingPoint::kLargeLandingStage && point->mEnabled) ||
                            point->mKind == EWaitingPoint::kSmallLandingStage;
        if (!placed) continue;
        point->GetPosition(at);
        display->PlaceWaitingPointMarker(at);
        display->SetWaitingPointMarkerVisible(at, false);
    }
    for (auto* n = scene.mBridgeInstallPoints.First(); n; n = scene.mBridgeInstallPoints.Next(n)) {
        Actor* point = n->GetValue();
        if (!point) continue;
        point->GetPosition(at);
        display->PlaceBridgeMarker(at);
        display->SetBridgeMarkerVisible(at, false);
    }
}

bool BridgeLayerSelected() {
    EScene* scene = GetScene();
    return scene && SelectionMarkerScan(*scene).bridgeLayer;
}

void Update(EScene& scene) {
    const SelectionMarkerMarks marks = SelectionMarkerScan(scene);
    EGameDisplay* display = GetGameDisplay();
    VisVector_cl at;
    for (auto* n = scene.mBridgeInstallPoints.First(); n; n = scene.mBridgeInstallPoints.Next(n)) {
        auto* point = dynamic_cast<EBridgeInstallPoint*>(n->GetValue());
        if (!point) continue;
        // The radar's mark shows while the ring on the ground does.
        point->GetPosition(at);
        // The ring's own flag decides here, not marks.bridgeLayer, so the install points must have
        // been updated earlier in the frame or the mark lags behind the ring.
        display->SetBridgeMarkerVisible(at, point->mMarkersShown);
    }
    // The small stages for a boat; the large ones for a boat or a loaded transporter,
    // not both.
    const bool large = marks.boat != marks.loadedTransporter;
    for (auto it = scene.mWaitingPoints.begin(); it != scene.mWaitingPoints.end(); ++it) {
        auto* point = dynamic_cast<EWaitingPoint*>(it->value);
        if (!point || !point->mEnabled || !SelectionMarkerIsStage(*point)) continue;
        // With only a boat selected both kinds show, with only a loaded transporter the large
        // ones. With both, large is true != true, so false, and just the small ones show.
        const bool shown = point->mKind == EWaitingPoint::kSmallLandingStage ? marks.boat : large;
        point->GetPosition(at);
        display->SetWaitingPointMarkerVisible(at, shown);
    }
}

} // namespace selectionmarkers
