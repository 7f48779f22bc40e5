// The facade's ground heights, free spots, bridge install points and high houses.

#include "Game/facade/GameObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/ambientsounds.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/ambientpolygon.h"
#include "Game/state/Game.h"
#include "Game/world/bridgeinstallpoint.h"
#include "platform/engine/vmeshbuffer.h"
#include "re_dodeziz/enginehelpers.h"

float Game::GetSurfaceHeight(float x, float y) {
    EScene* scene = GetScene();
    return scene ? scene->GetGrid().GetSurfaceHeight(x, y) : 0.0f;
}

float Game::GetFloorHeight(float x, float y) {
    EScene* scene = GetScene();
    // The caller gives no height, so the grid is asked with a point at z 32000.
    return scene ? scene->GetGrid().GetFloorHeight(VisVector_cl(x, y, 32000.0f)) : 0.0f;
}

// A null handle, or one without an object behind it, answers false and leaves position untouched.
bool Game::FindFreePosition(GameObject* object, VisVector_cl& position, float radius) {
    EGenericObject* target = object ? object->GetObject() : nullptr;
    if (!target) return false;
    return ERouteFinder::Get().FindFreePosition(target, position, radius, 0.5f);
}

bool Game::FindFreePositionNear(GameObject* object, VisVector_cl& position, float radius, bool anyGround) {
    EGenericObject* target = object ? object->GetObject() : nullptr;
    if (!target) return false;
    return ERouteFinder::Get().FindFreePositionNear(target, position, radius, anyGround ? 0 : 8192);
}

bool Game::HasFreeBridgeInstallPoint() {
    EScene* scene = GetScene();
    if (!scene) return false;
    for (auto* n = scene->mBridgeInstallPoints.First(); n; n = scene->mBridgeInstallPoints.Next(n)) {
        auto* point = static_cast<EBridgeInstallPoint*>(n->GetValue());
        // One point that is neither installed nor barricaded settles the answer; the rest are not
        // visited.
        if (point && !point->mInstalled && !point->mBarricaded) return true;
    }
    return false;
}

// A house counts when it is visible, has no ladder installed and its entrance is not low. The
// first such house ends the search.
bool Game::HasUnservedHighHouse() {
    EScene* scene = GetScene();
    if (!scene) return false;
    for (auto* n = scene->mOpenHouses.First(); n; n = scene->mOpenHouses.Next(n)) {
        Actor* actor = n->GetValue();
        // The exact type is checked before the cast; other entries and empty ones are passed over.
        if (!actor || actor->GetType() != kActorOpenHouse) continue;
        auto* house = static_cast<EOpenHouse*>(actor);
        // A house can be hidden by its own field or by the object flag, and either one rules it
        // out.
        if (house->mHidden || (house->mObjectFlags & EGenericObject::kFlagHidden)) continue;
        if (house->mLadderInstalled || house->IsEntranceLow()) continue;
        return true;
    }
    return false;
}

namespace {

// Returns the first polygon of that name in map order, or null for a null or unknown name.
Actor* GameFacadeGroundFirstPolygon(EScene& scene, const char* name) {
    if (!name) return nullptr;
    const BLWString wanted(name);
    for (auto* n = scene.mAmbientPolygons.First(); n; n = scene.mAmbientPolygons.Next(n))
        if (Actor* actor = n->GetValue(); actor && actor->GetName().Compare(wanted.GetText()) == 0)
            return actor;
    return nullptr;
}

} // namespace

void Game::SetAmbientSoundLevel(const char* sound, float level) {
    EScene* scene = GetScene();
    EAmbientSounds* sounds = scene ? scene->GetAmbientSounds() : nullptr;
    if (sounds && sound) sounds->SetVolumeFactor(sound, level);
}

// The level is set under the name of the polygon's sound, not on the polygon itself, so the
// polygon serves only to find that name.
void Game::SetAmbientPolygonLevel(const char* polygon, float level) {
    EScene* scene = GetScene();
    EAmbientSounds* sounds = scene ? scene->GetAmbientSounds() : nullptr;
    if (!sounds) return;
    // Sounds can be non-null only when there is a scene, which is why the scene is dereferenced
    // here without a test of its own.
    if (auto* found = static_cast<EAmbientPolygon*>(GameFacadeGroundFirstPolygon(*scene, polygon)))
        sounds->SetVolumeFactor(found->mSoundName, level);
}

void Game::RemoveAmbientPolygon(const char* polygon) {
    EScene* scene = GetScene();
    if (!scene) return;
    if (Actor* found = GameFacadeGroundFirstPolygon(*scene, polygon)) {
        // The polygon leaves the scene before the rebuild, so that the ambient sounds are made
        // again without it. Only the first polygon of that name goes; an unknown name causes no
        // rebuild.
        scene->RemoveAmbientPolygon(found);
        scene->RebuildAmbientSounds();
    }
}

void Game::SetCameraLimit(bool on) {
    if (EScene* scene = GetScene()) scene->SetCameraLimit(on);
}

void Game::SetPointPickMode(bool on) {
    Game* game = Current();
    if (!game) return;
    game->mPointPickMode = on;
    // Leaving the mode only hides the marker. The marker object and the last picked point stay,
    // and the next pick shows it again.
    if (!on && game->mPickMarker) game->mPickMarker->SetVisibleBitmask(0);
}

void Game::SetPointPickConfirm(bool on) {
    if (Game* game = Current()) game->mPointPickConfirm = on;
}

void Game::StorePointPick() {
    if (!mPointPickMode) return;
    VisVector_cl point(0, 0, 0);
    // When the pointer hits no ground, nothing is stored and the former pick stays.
    if (PickGroundPoint(GetMouseX(), GetMouseY(), point)) StorePickedPoint(point);
}

void Game::StorePickedPoint(const VisVector_cl& point) {
    // The mode is tested here as well, so a point handed in directly is also ignored while picking
    // is off.
    if (!mPointPickMode) return;
    mPickedPoint = point;
    // The marker is made at the first pick and reused, so later picks only move it and show it.
    if (!mPickMarker) mPickMarker = std::make_unique<VisMeshBufferObject_cl>();
    mPickMarker->SetPosition(point);
    mPickMarker->SetVisibleBitmask(1);
    // Without confirmation the point and the marker change but mPointPicked is not raised.
    if (mPointPickConfirm) mPointPicked = true;
}
