// The scene's step: weather, the first-update sun, the game objects of the update list,
// the host's scene time for its clients, the editor's map autosave, markers, object
// display and fire-chain preview, the hoses, the expiry of ground marks, the
// traffic-light groups and the fire drones' scans.

#include "Game/effects/DroneScanEffect.h"
#include "Game/effects/EFireObject.h"
#include "Game/objects/EGenericObject.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototype.h"
#include "Game/scene/EBloodSpot.h"
#include "Game/scene/EDirtSpot.h"
#include "Game/scene/EPrint.h"
#include "Game/scene/actor.h"
#include "Game/scene/ambientsounds.h"
#include "Game/scene/editorview.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/scene/selectionmarkers.h"
#include "Game/scene/weatherlayers.h"
#include "Game/shapes/startentrypoint.h"
#include "Game/shapes/trigger.h"
#include "Game/shapes/waitingpoint.h"
#include "Game/state/GameState.h"
#include "Game/state/GameVariables.h"
#include "Game/state/SessionType.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/world/bridgeinstallpoint.h"
#include "Game/world/detailpolygon.h"
#include "Game/world/liquid.h"
#include "net/mpsceneevents.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/ventity.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/enginehelpers.h"
#include "re_dodeziz/variable.h"
#include "ui/core/UIManager.h"
#include "ui/cursor/UIMouseCursor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

BLVariable gAutosavePath("q4_autosave_filepath", u"mod:/Maps/autosave.q4m", 2);
BLVariable gAmbientSound("q4_ambientsound", true, 2);
BLVariable gDebugGrid("r_debug", false, 2);
BLVariable gShowObjectNames("q4_showobjnames", false, 2);
BLVariable gShowMousePos("q4_showmousepos", false);

// Editor view flags read by the update.
constexpr uint32_t kHideFireObjects = 0x2;
constexpr uint32_t kHidePersons = 0x10;
constexpr uint32_t kHideVehicles = 0x20;
constexpr uint32_t kHideHouses = 0x40;
constexpr uint32_t kHidePlainObjects = 0x80;
constexpr uint32_t kHideDetailPolygons = 0x100;
constexpr uint32_t kHideVirtualObjects = 0x200;
constexpr uint32_t kHideTriggers = 0x400;
constexpr uint32_t kHideWaitingPoints = 0x800;
constexpr uint32_t kHideScene1 = 0x100000;
constexpr uint32_t kPauseAnimations = 0x2000000;
constexpr uint32_t kRestartParticles = 0x8000000;
constexpr uint32_t kNoParticleRestart = 0x1000;
constexpr uint32_t kHideNames = 0x40000000;
constexpr uint32_t kHideScene2 = 0x80000000;
// Editor modes in which detail polygons and decals are edited.
constexpr int kModeDetailPolygons = 0x10000;
constexpr int kModeDecals = 2048;

// Whether the editor's view flags hide a game object: by its kind, and by the scenes
// that names beginning with "s1" and "s2" mark.
// The mouse in screen pixels: the editor's while it runs, else the interface's cursor.
bool CursorPosition(int& x, int& y) {
    if (EScene::IsEditorRunning()) {
        const EScene::EditorHooks& hooks = EScene::GetEditorHooks();
        return hooks.cursorPosition && hooks.cursorPosition(x, y);
    }
    UIManager* manager = UIManager::GetInstance();
    UIMouseCursor* cursor = manager ? manager->GetCursor() : nullptr;
    if (!cursor) return false;
    cursor->GetPosition(x, y);
    return true;
}

// What lies under the mouse, for whoever builds a map or hunts a fault: the ground point,
// and the game object the pick ray meets with its place.
void PrintCursorInfo(EScene& scene) {
    int x = 0, y = 0;
    if (!CursorPosition(x, y)) return;
    VisVector_cl ground;
    if (PickGroundPoint(float(x), float(y), ground))
        Vision::Message.Print(1, 400, 20, "%i %i %i", int(ground.x), int(ground.y), int(ground.z));
    VisVector_cl start, end;
    ScreenToWorldRay(float(x), float(y), start, end);
    TraceHitRecord hit;
    if (!TraceRay(start, end, TRACE_ENGINE, hit) || !hit.object) return;
    EGenericObject* object = scene.FindObjectByEntity(hit.object);
    if (!object) return;
    const BLString prototype = object->mPrototype ? object->mPrototype->GetFilePath().ToNarrow() : BLString();
    BLString& name = object->GetNarrowName();
    if (!name.IsEmpty() && name.Compare("Unnamed") != 0)
        Vision::Message.Print(1, 400, 40, "%i %s(%s)", object->mID, name.GetText(), prototype.GetText());
    else
        Vision::Message.Print(1, 400, 40, "%i (%s)", object->mID, prototype.GetText());
    const VisVector_cl& at = object->mPosition;
    Vision::Message.Print(1, 400, 60,
                          object->mKinematic || !object->mPhysicsSettled ? "%i %i %i (moving)" : "%i %i %i",
                          int(at.x), int(at.y), int(at.z));
}

bool HiddenInEditor(const EGenericObject& object, uint32_t flags) {
    uint32_t kindBit = 0;
    switch (object.GetType()) {
        case kActorObject: kindBit = kHidePlainObjects; break;
        case kActorHouse:
        case kActorOpenHouse: kindBit = kHideHouses; break;
        case kActorVehicle: kindBit = kHideVehicles; break;
        case kActorPerson: kindBit = kHidePersons; break;
        default: return false;
    }
    if (object.GetType() == kActorObject && object.mPrototype && object.mPrototype->mIsParticle) return false;
    if (flags & kindBit) return true;
    const BLWString& name = object.GetName();
    if (name.GetLength() < 2) return false;
    const char16_t s = name[0], digit = name[1];
    if (s != u's' && s != u'S') return false;
    return (digit == u'1' && (flags & kHideScene1)) || (digit == u'2' && (flags & kHideScene2));
}

uint32_t DefaultGameTimer() {
    // The objects step with the simulation, several steps to a rendered frame: their frame
    // time is the game clock's, or every step that ran within the same millisecond of the
    // wall clock as the one before would skip the objects' update.
    if (const GameState* game = GameState::Current()) {
        const GameClock& clock = game->GetClock();
        return uint32_t(std::llround(double(clock.GetTickCount()) * double(clock.GetTickLength()) * 1000.0));
    }
    return uint32_t(std::lround(double(GameState::GetAppTime()) * 1000.0));
}
float DefaultEngineTimer() {
    return GameState::GetAppTime();
}

EScene::MillisecondSource gGameTimer = DefaultGameTimer;
EScene::SecondSource gEngineTimer = DefaultEngineTimer;
EScene::EditorHooks gEditorHooks;

constexpr float kAutosaveInterval = 600.0f;
constexpr int kTimeSendInterval = 60;

// The session types in which the scene is advanced: none, single player, hosting.
bool AdvancesScene(int type) {
    switch (type) {
        case 0:
        case 3:
        case 6:
        case 9:
        case 10:
        case 11:
        case 12: return true;
        default: return false;
    }
}

// The ground under the screen's four corners becomes the grid's visible area; nothing
// changes unless all four hit the ground.
void UpdateVisibleCells(EScene& scene) {
    const VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
    if (!main) return;
    const float w = float(main->GetWidth()), h = float(main->GetHeight());
    const float corners[4][2] = {{1, 1}, {w - 1, 0}, {w - 1, h - 1}, {1, h - 1}};
    VisVector_cl ground[4];
    for (int i = 0; i < 4; ++i) {
        float distance = 0.0f;
        VisBaseEntity_cl* hit = nullptr;
        if (!TraceFromScreen(corners[i][0], corners[i][1], 2, ground[i], distance, hit)) return;
    }
    scene.GetGrid().SetVisibleArea(ground[0], ground[1], ground[2], ground[3]);
}

void UpdateEditorMarkers(EScene& scene) {
    const uint32_t flags = GetEditorViewFlags();
    const int mode = GetEditorMode();
    for (auto* n = scene.mFireObjects.First(); n; n = scene.mFireObjects.Next(n))
        static_cast<EFireObject*>(n->GetValue())->SetShown(!(flags & kHideFireObjects));
    const bool editingFloor = mode == kModeDetailPolygons || mode == kModeDecals;
    const bool details = editingFloor && !(flags & kHideDetailPolygons);
    for (auto* n = scene.mDetailPolygons.First(); n; n = scene.mDetailPolygons.Next(n))
        static_cast<EDetailPolygon*>(n->GetValue())->SetVisible(details);
    // Outside those modes the floor's composition shows the decals in the ground itself.
    for (auto* n = scene.mDecals.First(); n; n = scene.mDecals.Next(n))
        n->GetValue()->SetEditorDisplay(editingFloor);
    for (auto* n = scene.mVirtualObjects.First(); n; n = scene.mVirtualObjects.Next(n))
        n->GetValue()->SetEditorDisplay(!(flags & kHideVirtualObjects));
    for (auto* n = scene.mTriggers.First(); n; n = scene.mTriggers.Next(n))
        static_cast<ETrigger*>(n->GetValue())->SetVisible(!(flags & kHideTriggers));
    for (auto* n = scene.mWaitingPoints.First(); n; n = scene.mWaitingPoints.Next(n))
        static_cast<EWaitingPoint*>(n->GetValue())->SetDisplayed(!(flags & kHideWaitingPoints));
    for (auto* n = scene.mStartEntryPoints.First(); n; n = scene.mStartEntryPoints.Next(n))
        static_cast<EStartEntryPoint*>(n->GetValue())->SetShowMarker(true);
}

// The map maker sees which shown trigger areas something stands in that would set them off.
void DrawTriggeredAreas(EScene& scene) {
    for (auto* n = scene.mTriggers.First(); n; n = scene.mTriggers.Next(n)) {
        auto* trigger = static_cast<ETrigger*>(n->GetValue());
        if (!trigger->mShown) continue;
        // Only a look: a trigger that fires once is not used up by the editor.
        const int32_t count = trigger->mTriggerCount;
        const int32_t mode = trigger->mTriggerMode;
        trigger->mTriggerMode = ETrigger::kAlways;
        trigger->Evaluate(trigger->GetActorKindMask());
        trigger->mTriggerCount = count;
        trigger->mTriggerMode = mode;
        const bool hit = std::any_of(trigger->mInside.begin(), trigger->mInside.end(),
                                     [&](Actor* actor) { return actor && trigger->Accepts(*actor); });
        if (hit)
            Vision::Game.DrawBoundingBox(VisBoundingBox_cl(trigger->mBoxMin, trigger->mBoxMax),
                                         VColorRef(255, 255, 100, 255), 4.0f);
    }
}

void UpdateEditorObjects(EScene& scene) {
    const uint32_t flags = GetEditorViewFlags();
    // Where fires would spread.
    if (!(flags & EFireObject::kHideFireChains))
        for (auto* n = scene.mFireObjects.First(); n; n = scene.mFireObjects.Next(n))
            static_cast<EFireObject*>(n->GetValue())->Update();
    std::vector<EGenericObject*> objects;
    for (auto* n = scene.mGameObjects.First(); n; n = scene.mGameObjects.Next(n))
        if (auto* object = dynamic_cast<EGenericObject*>(n->GetValue())) objects.push_back(object);
    for (EGenericObject* object : objects) {
        const bool hide = HiddenInEditor(*object, flags);
        if (hide && !object->mHidden) object->Hide();
        if (!hide && object->mHidden) object->Show();
        if (hide) continue;
        // Objects shown in the editor follow their bodies, lights and animations there too.
        object->UpdateFromPhysics();
        object->RefreshLights(false);
        const bool unit = object->GetType() == kActorVehicle || object->GetType() == kActorPerson;
        if (!unit && !object->mPhysicsSettled) object->UpdateSmoothedTransform(0.0f);
        if (flags & kPauseAnimations)
            object->PauseAnimations();
        else
            object->ResumeAnimations();
        // A placed emitter whose effect has run out plays again while its maker looks.
        if (object->GetType() == kActorObject && object->mPrototype && object->mPrototype->mIsParticle &&
            (flags & kRestartParticles) && !(flags & kNoParticleRestart))
            if (ParticleEffect* effect = object->GetEmitterEffect(); effect && effect->IsFinished())
                effect->Restart();
        if (!gShowObjectNames.GetBool() || (flags & kHideNames)) continue;
        if (object->GetType() == kActorObject && (flags & kHidePlainObjects)) continue;
        const BLWString& name = object->GetName();
        const bool named = !name.IsEmpty() && name != BLWString(u"Unnamed");
        // Units show the paths they drive or walk and the path they keep away from.
        const BLWString* paths[2] = {nullptr, nullptr};
        if (EVehicle* vehicle = Actor::AsVehicle(object)) {
            paths[0] = &vehicle->mStandardPath;
            paths[1] = &vehicle->mEscapePath;
        } else if (auto* person = dynamic_cast<EPerson*>(object)) {
            paths[0] = &person->mStandardPathName;
            paths[1] = &person->mEscapePathName;
        }
        const bool withPaths = paths[0] && (!paths[0]->IsEmpty() || !paths[1]->IsEmpty());
        if (!named && !withPaths) continue;
        VisVector_cl at(object->mPosition.x, object->mPosition.y, object->mPosition.z);
        // Plain objects carry their label on top of their box.
        if (object->GetType() == kActorObject && !(object->mPrototype && object->mPrototype->mIsParticle))
            at.z += object->mBoxMax.z - object->mBoxMin.z;
        BLString label = name.ToNarrow();
        if (withPaths)
            label = BLString("\"") + label + "\" ->\"" + paths[0]->ToNarrow() + "\" !->\"" +
                    paths[1]->ToNarrow() + "\"";
        Vision::Game.DrawMessage3D(label.GetText(), at, 1, VColorRef(0, 0, 255, 255));
    }
    // What the editor has selected shows its model's box.
    if (EScene::Selection* selection = scene.GetPlayerSelection(0))
        for (auto* node = selection->GetHead(); node; node = node->next)
            if (node->value && node->value->mEntity)
                Vision::Game.DrawBoundingBox(node->value->mEntity->GetWorldTraceBoundingBox(),
                                             VColorRef::FromARGB(0xff00ff00u));
}

// With many objects the step is bound by memory: most objects have little to do, so each
// one would wait for its lines in turn. What an idle object's step reads of it lies in a
// few lines: the first, the block of EGenericObject's members that every step reads, and
// the person's or vehicle's own such block (the vehicle's ends beside its kind pointer), plus
// a few lines of what its action list, role and vehicle kind point to. While one object
// steps, those blocks of the one a few slots ahead are fetched, and the first line of the
// one after that, so that the fetch of the next object can start. These are hints only:
// what is read to place them is read from objects in the list, as the step itself does; an
// object that leaves the list before its turn costs a wasted fetch, nothing else. Farther
// ahead the fetched lines no longer stay in the first-level cache until their turn.
constexpr int kFetchKindAhead = 8;
constexpr int kFetchObjectAhead = 4;
constexpr int kFetchPointeesAhead = 2;

void UpdatePrefetchLines(const void* start, size_t size) {
    const char* p = static_cast<const char*>(start);
    for (size_t at = 0; at < size; at += 64) __builtin_prefetch(p + at);
    __builtin_prefetch(p + size - 1);
}

void UpdatePrefetchRange(const void* first, const void* last) {
    UpdatePrefetchLines(first, size_t(static_cast<const char*>(last) - static_cast<const char*>(first)));
}

void UpdatePrefetchAhead(const EFixedActorList& list, int slot) {
    if (const Actor* actor = list.Get(slot + kFetchKindAhead)) __builtin_prefetch(actor);
    if (Actor* actor = list.Get(slot + kFetchObjectAhead); actor && IsGameObjectType(actor->GetType())) {
        if (const EGenericObject* object = actor->AsGameObject())
            UpdatePrefetchRange(&object->mEntity, &object->mCommands + 1);
        if (const EPerson* person = Actor::AsPerson(actor))
            UpdatePrefetchRange(&person->mRole, &person->mStunnedUntil + 1);
        else if (const EVehicle* vehicle = Actor::AsVehicle(actor))
            UpdatePrefetchRange(&vehicle->mWagons, &vehicle->mJumping + 1 + sizeof(void*)); // and the kind
    }
    if (Actor* actor = list.Get(slot + kFetchPointeesAhead); actor && IsGameObjectType(actor->GetType()))
        if (const EGenericObject* object = actor->AsGameObject()) {
            if (const EActionList* actions = object->GetActionList()) UpdatePrefetchLines(actions, 128);
            if (object->mEntity) __builtin_prefetch(object->mEntity);
            if (const EPerson* person = Actor::AsPerson(actor); person && person->GetRole())
                UpdatePrefetchLines(person->GetRole(), 192);
            else if (const EVehicle* vehicle = Actor::AsVehicle(actor); vehicle && vehicle->GetKind())
                __builtin_prefetch(vehicle->GetKind());
        }
}

} // namespace

void EScene::SetGameTimer(MillisecondSource source) {
    gGameTimer = source ? source : DefaultGameTimer;
}

void EScene::SetEngineTimer(SecondSource source) {
    gEngineTimer = source ? source : DefaultEngineTimer;
}

const EScene::EditorHooks& EScene::GetEditorHooks() {
    return gEditorHooks;
}

void EScene::SetEditorHooks(const EditorHooks& hooks) {
    gEditorHooks = hooks;
}

namespace {
EditorViewFlagsSource gViewFlags = nullptr;
EditorModeSource gEditorMode = nullptr;
} // namespace

void SetEditorViewFlagsSource(EditorViewFlagsSource source) {
    gViewFlags = source;
}

void SetEditorModeSource(EditorModeSource source) {
    gEditorMode = source;
}

int GetEditorMode() {
    return gEditorMode ? gEditorMode() : 0;
}

uint32_t GetEditorViewFlags() {
    return gViewFlags ? gViewFlags() : kEditorStartViewFlags;
}

void EScene::Update() {
    GameState* game = GameState::Current();
    if (game && !AdvancesScene(game->GetSessionType())) return;

    if (gDebugGrid.GetBool()) mGrid->DrawDebug();
    if (gShowMousePos.GetBool()) PrintCursorInfo(*this);

    if (IsEditorRunning()) UpdateEditorMarkers(*this);

    if (IsEditorRunning()) {
        const float now = gEngineTimer();
        if (!mAutosaveStarted) {
            mAutosaveStarted = true;
            mAutosaveTime = now;
        }
        const bool on = gEditorHooks.isAutosaveOn && gEditorHooks.isAutosaveOn();
        if (!on) {
            mAutosaveTime = now;
        } else if (now - mAutosaveTime > kAutosaveInterval) {
            const BLWString fileName = gAutosavePath.GetString().ToWide();
            const bool saved = gEditorHooks.saveMap && gEditorHooks.saveMap(fileName);
            mAutosaveTime = now;
            if (saved)
                ConPrintAndLog("Autosave map to %S done! (%.0f)", fileName.GetText(), double(now));
            else
                ConPrintAndLog("?Autosave map to %S failed", fileName.GetText());
        }
    }

    for (EWeatherLayer* layer :
         {static_cast<EWeatherLayer*>(mRain.get()), static_cast<EWeatherLayer*>(mHail.get()),
          static_cast<EWeatherLayer*>(mMeteor.get()), static_cast<EWeatherLayer*>(mSnow.get())})
        if (layer) layer->Update();
    if (mFlash) mFlash->Update();
    if (mStorm) mStorm->Update();
    if (mFog) mFog->Update();
    for (auto* node = mLiquids.First(); node; node = mLiquids.Next(node))
        if (auto* liquid = dynamic_cast<ELiquid*>(node->GetValue())) liquid->UpdateCameraPosition();

    if (mFirstUpdate) {
        mFirstUpdate = false;
        mTimeFraction = 0.0f;
        mTimeHeld = false;
        UpdateSunFromTime();
    }

    if (game && GameState::GetMission()) {
        if (IsHostingType(game->GetSessionType()) &&
            mTimeOfDay.SecondsSince(mTimeSent) >= kTimeSendInterval) {
            game->QueueEventToClients(
                new MPUpdateSceneTimeEvent(mTimeOfDay.mHours, mTimeOfDay.mMinutes, mTimeOfDay.mSeconds));
            mTimeSent = mTimeOfDay;
        }
        const uint32_t now = gGameTimer();
        if (!mFrameTimerStarted) {
            mFrameTimerStarted = true;
            mLastFrameMs = now;
        }
        float frameTime = float(now - mLastFrameMs) / 1000.0f;
        if (frameTime > 0.0f) {
            mLastFrameMs = now;
            // One step of the game's speed at the most.
            const float speed = GetGameSpeed();
            if (speed > 0.0f) frameTime = std::min(frameTime, 1.0f / speed);
            // The list may change while objects update (an object removes itself or
            // another); each slot is read again at its turn.
            std::vector<EGenericObject*> finished;
            for (int i = 0; i < EFixedActorList::kCapacity; ++i) {
                Actor* actor = mUpdateList.Get(i);
                if (!actor) break;
                UpdatePrefetchAhead(mUpdateList, i);
                EGenericObject* object = actor->AsGameObject();
                if (!object) continue;
                object->UpdateSmoothedTransform(frameTime);
                if (object->DoUpdate()) finished.push_back(object);
            }
            // Objects that asked to go leave once the walk is over.
            for (EGenericObject* object : finished)
                if (FindActor(object->mID) == object) RemoveActor(object);
        }
    }

    if (IsEditorRunning())
        UpdateEditorObjects(*this);
    else {
        for (auto* n = mBridgeInstallPoints.First(); n; n = mBridgeInstallPoints.Next(n))
            if (auto* point = dynamic_cast<EBridgeInstallPoint*>(n->GetValue())) point->DriveMarkers();
        if (game) selectionmarkers::Update(*this);
    }

    UpdateHoses();
    UpdateVisibleCells(*this);

    if (mAmbientSounds) {
        if (gAmbientSound.GetBool())
            mAmbientSounds->Update();
        else
            mAmbientSounds->StopAll();
    }

    // Ground marks step on the game time; one whose step answers false has run its course.
    auto stepMarks = [](auto& marks) {
        marks.erase(std::remove_if(marks.begin(), marks.end(),
                                   [](const auto& mark) { return !mark || !mark->Update(); }),
                    marks.end());
    };
    stepMarks(mPrints);
    stepMarks(mBloodSpots);
    stepMarks(mDirtspots);

    // Traffic lights: the light whose turn it is steps; a blinking one takes its whole
    // group along. The others stand still, their red phase counted only at their turn.
    for (auto* n = mTrafficLightGroups.First(); n; n = mTrafficLightGroups.Next(n)) {
        TrafficLightGroup* group = n->GetValue();
        if (!group) continue;
        EGenericObject* current = nullptr;
        for (const auto& member : group->mMembers)
            if (member.first == group->mPosition) {
                current = FindObject(member.second);
                break;
            }
        if (!current) continue;
        if (current->mTrafficState != 3) {
            current->UpdateTrafficLight();
            continue;
        }
        // Copied first: a light's step may pass the turn on.
        const std::vector<std::pair<int32_t, int32_t>> members = group->mMembers;
        for (const auto& member : members)
            if (EGenericObject* light = FindObject(member.second)) light->UpdateTrafficLight();
    }

    // Copied first: a step may end a drone and take its scan out of the list.
    const std::vector<DroneScanEffect*> scans = mDroneScans;
    for (DroneScanEffect* scan : scans) {
        if (std::find(mDroneScans.begin(), mDroneScans.end(), scan) == mDroneScans.end()) continue;
        scan->Update();
        scan->UpdateSound();
    }
    // The squad units' visibility behind houses is no step of its own here: it follows the
    // drawn frames, whose occlusion queries it reads (UpdateUnitVisibility, from the
    // game's frame).

    if (IsEditorRunning()) DrawTriggeredAreas(*this);
}
