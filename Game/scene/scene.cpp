#include "Game/scene/scene.h"

#include "Game/prototypes/prototypeanimation.h"
#include "Game/scene/EBloodSpot.h"
#include "Game/scene/EDirtSpot.h"
#include "Game/scene/EPrint.h"
#include "Game/scene/actor.h"
#include "Game/scene/ambientsounds.h"
#include "Game/scene/crosshair.h"
#include "Game/scene/daylight.h"
#include "Game/scene/material.h"
#include "Game/scene/polygon.h"
#include "Game/scene/quadbatcher.h"
#include "Game/scene/routerpath.h"
#include "Game/scene/routerservice.h"
#include "Game/scene/scenecamera.h"
#include "Game/scene/scenegrid.h"
#include "Game/scene/sceneterrain.h"
#include "Game/scene/weathercomponent.h"
#include "Game/scene/weatherlayers.h"
#include "Game/state/GameState.h"
#include "Game/state/camera.h"
#include "audio/voicegrid.h"
#include "net/mpobjectevents.h"
#include "platform/engine/vprofiling.h"
#include "platform/engine/vrenderernode.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/variable.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

EScene* gScene = nullptr;

// Base position of the map screen, kept in the configuration file.
BLVariable gDefaultBasePosX("q4_defaultbasepos_x", 219.0f, 2);
BLVariable gDefaultBasePosY("q4_defaultbasepos_y", 70.0f, 2);

template <typename K, typename V>
void DeleteValues(BLMapTree<K, V*>& map) {
    for (auto* n = map.First(); n; n = map.Next(n)) delete n->GetValue();
    map.Clear();
}

// The profiler elements of the scene's work, registered with the first scene under ids
// no other element uses; later scenes (one per process in the game, many in tests)
// time under the same elements.
const int* SceneProfilingIds() {
    static int ids[EScene::kProfilingElementCount] = {};
    static bool registered = false;
    if (!registered) {
        registered = true;
        static const char* const kNames[EScene::kProfilingElementCount] = {
            "Weather effects",        "Lightsource updates",  "ZBuffer readbacks",
            "Grid visibility update", "Ambient sound update", "Update scene effects"};
        VisProfiling_cl::SetCurrentGroup(VisProfiling_cl::AddGroup(EScene::kProfilingGroup));
        int id = 1;
        for (int i = 0; i < EScene::kProfilingElementCount; ++i) {
            while (VisProfiling_cl::GetElement(id)) ++id;
            VisProfiling_cl::AddElement(id, kNames[i], 1);
            ids[i] = id;
        }
    }
    return ids;
}

} // namespace

EScene* GetScene() {
    return gScene;
}

void SetScene(EScene* scene) {
    gScene = scene;
}

// ---- fixed lists ----

EFixedActorList::EFixedActorList() : mActors(std::make_unique<Actor*[]>(kCapacity)) {}

EFixedActorList::~EFixedActorList() = default;

bool EFixedActorList::Add(Actor* actor) {
    if (!actor || Contains(actor)) return false;
    if (mCount >= kCapacity) {
        // Nothing beyond the last slot can be held; the actor stays out of the list.
        ConPrintAndLog("!Actor list full (%i entries)", kCapacity);
        return false;
    }
    mSlots.emplace(actor, mCount);
    mActors[mCount++] = actor;
    return true;
}

bool EFixedActorList::Remove(Actor* actor) {
    const auto found = mSlots.find(actor);
    if (found == mSlots.end()) return false;
    const int slot = found->second;
    mSlots.erase(found);
    Actor* last = mActors[--mCount];
    mActors[mCount] = nullptr;
    if (slot != mCount) {
        mActors[slot] = last;
        mSlots[last] = slot;
    }
    return true;
}

bool EFixedActorList::Contains(const Actor* actor) const {
    return actor && mSlots.count(actor) != 0;
}

void EFixedActorList::Clear() {
    for (int i = 0; i < mCount; ++i) mActors[i] = nullptr;
    mSlots.clear();
    mCount = 0;
}

// ---- construction and destruction ----

EScene::EScene()
    : mGrid(std::make_unique<ESceneGrid>()), mMapOuterBoundaries(std::make_unique<EPolygon>()),
      mMapInnerBoundaries(std::make_unique<EPolygon>()) {
    mSun.reset(new (std::nothrow) EDaylight());
    mTerrain = ESceneTerrain::Make();
    LinkConsoleCommands();

    mCameraStartPos = VisVector_cl(0, 0, 1800, 1);
    mCameraStartRot = VisVector_cl(90, 50, 0, 1);
    mCamera = CreateNamedCamera(ESceneCamera::kRegistryName);
    // The registry keeps the first camera of the name; a camera it did not take is ours.
    mOwnsCamera = mCamera && FindNamedCamera(ESceneCamera::kRegistryName) != mCamera;
    if (mCamera) {
        mCamera->SetPosition(mCameraStartPos);
        mCamera->SetOrientation(mCameraStartRot.x, mCameraStartRot.y, mCameraStartRot.z);
    }

    mTimeOfDay = ETimeOfDay();
    mTimeFraction = 0.0f;
    mTimeHeld = false;
    mTimeSpeed = 1;

    LoadAnimationInfos();

    mRain.reset(new (std::nothrow) EWeatherRain());
    mHail.reset(new (std::nothrow) EWeatherHail());
    mMeteor.reset(new (std::nothrow) EWeatherMeteor());
    mSnow.reset(new (std::nothrow) EWeatherSnow());
    mFog.reset(new (std::nothrow) EWeatherFog());
    mStorm.reset(new (std::nothrow) EWeatherDust());
    mFlash.reset(new (std::nothrow) EWeatherLightning());
    mWind.reset(new (std::nothrow) EWeatherWind());
    mCrosshair.reset();

    mQuadBatcher.reset(new (std::nothrow) EQuadBatcher());
    LoadMaterials();
    mAmbientSounds.reset(new (std::nothrow) EAmbientSounds());
    if (mAmbientSounds) mAmbientSounds->Initialize();
    LoadMissionInfos();

    const int* profilingIds = SceneProfilingIds();
    for (int i = 0; i < kProfilingElementCount; ++i) mProfilingIds[i] = profilingIds[i];

    mMapBase[0] = gDefaultBasePosX.GetFloat();
    mMapBase[1] = gDefaultBasePosY.GetFloat();
    mFreeVehicleNumbers.resize(kVehicleNumberLists);

    mVoiceGrid.reset(new (std::nothrow) EVoiceGrid(IsEditorRunning()));

    const size_t samples = size_t(mHeightFieldWidth) * size_t(mHeightFieldHeight);
    mHeights = std::make_unique<uint16_t[]>(samples);
    for (size_t i = 0; i < samples; ++i) mHeights[i] = kDefaultHeight;

    SetAmbientGradient("default.tga");
    mCameraPath = std::make_unique<ERouterPath>(ERouterPath::kCurved);
    mCameraTargetPath = std::make_unique<ERouterPath>(ERouterPath::kCurved);
    // The weather component joins the renderer's main node when the engine has one; the
    // scene keeps a reference of its own, so a node that goes first cannot leave it dangling.
    mWeather = nullptr;
    if (IVRendererNode* node = VisRenderer_GetRendererNode(0)) {
        mWeather = new EWeatherComponent(node);
        mWeather->AddRef();
    }
}

EScene::~EScene() {
    if (mWeather) {
        if (IVRendererNode* node = mWeather->GetOwnerNode()) node->RemoveComponent(mWeather);
        mWeather->Release();
        mWeather = nullptr;
    }
    mRain.reset();
    mHail.reset();
    mMeteor.reset();
    mSnow.reset();
    mFog.reset();
    mStorm.reset();
    mFlash.reset();
    mWind.reset();
    mCrosshair.reset();
    mHistoricHintTime = 0.0f;
    mVoiceGrid.reset();
    DeleteValues(mAnimationInfos);
    mTerrain.reset();
    mSun.reset();
    DeleteValues(mMaterials);
    if (mAmbientSounds) mAmbientSounds->StopAll();
    mAmbientSounds.reset();
    mHeights.reset();
    Clear();
    mQuadBatcher.reset();
    DeleteValues(mMissionInfos);
    mCameraTargetPath.reset();
    mCameraPath.reset();
    if (mOwnsCamera) delete mCamera;
    mCamera = nullptr;
}

void EScene::Clear() {
    // The grid is built again with the next map's settings.
    if (mVoiceGrid) mVoiceGrid->Empty();
    // The lists are emptied without telling the objects: they are about to go.
    for (Selection& selection : mSelections) selection.Clear();
    GetRouter().Clear();
    // The test cases belong to the map that ends here.
    GetRouter().ClearTestCases();
    ClearHoses();
    mDirtspots.clear();
    mBloodSpots.clear();
    mPrints.clear();
    mDroneScans.clear(); // their controllers keep them

    // Removal deletes outside the editor; inside it the actor stays alive for the
    // editor's undo, but Clear ends the map, so it is deleted here as well.
    // The interface is not told of each object: the whole map goes.
    mClearing = true;
    while (Actor* actor = mActors.First() ? mActors.First()->GetValue() : nullptr) {
        const bool editor = IsEditorRunning();
        RemoveActor(actor);
        if (editor) delete actor;
    }
    mClearing = false;

    mGrid->Reset();
    mMapOuterBoundaries->Clear();
    mMapInnerBoundaries->Clear();
    mUpdateList.Clear();
    mSyncList.Clear();
    mActiveFireObjects.Clear();
    for (ActorMap* map : {&mActors,         &mDecals,
                          &mGameObjects,    &mObjects,
                          &mVehicles,       &mSquadVehicles,
                          &mPersons,        &mHouses,
                          &mOpenHouses,     &mLiquids,
                          &mDetailPolygons, &mAmbientPolygons,
                          &mVirtualObjects, &mFireObjects,
                          &mPaths,          &mForceFields,
                          &mForceVolumes,   &mTriggers,
                          &mStreets,        &mSpawnPoints,
                          &mWaitingPoints,  &mBridgeInstallPoints,
                          &mStoppingPoints, &mStartEntryPoints})
        map->Clear();
    mObjectIndex.Clear();
    DeleteValues(mTrafficLightGroups);
    // Net copies belong to actors that are gone now.
    DeleteValues(mNetCopies);

    mEntryExitPoints.clear();
    DeleteValues(mMessagePools);
    if (GetEditorHooks().messagePoolsCleared) GetEditorHooks().messagePoolsCleared();
    mMapName = "Default";
    ClearCameraMoves();
    DeleteValues(mCameraLocations);

    if (mQuadBatcher) mQuadBatcher->Clear();
    for (std::vector<int32_t>& group : mGroups) group.clear();
    mLastRecalledGroup = -1;
    mNextVehicleNumber = 1;
    for (auto& list : mFreeVehicleNumbers) list.clear();
    DeleteValues(mVoiceLocations);
    mSelectionChanged = false;
    mMapMark = false;
}

void EScene::AddBloodspot(std::unique_ptr<EBloodSpot> spot) {
    if (!spot) return;
    GameState* game = GameState::Current();
    if (game && game->IsHosting()) {
        // The size the spot was made with: the client's spot grows to 2.5 times that.
        game->QueueEventToClients(new MPAddBloodspotEvent(spot->mOwnerId, spot->mPosition,
                                                          spot->mTargetSize / 2.5f, spot->mDuration,
                                                          spot->mSize >= spot->mTargetSize));
    }
    mBloodSpots.push_back(std::move(spot));
}

void EScene::AddPrint(std::unique_ptr<EPrint> print) {
    if (print) mPrints.push_back(std::move(print));
}

void EScene::AddDroneScan(DroneScanEffect* scan) {
    if (scan && std::find(mDroneScans.begin(), mDroneScans.end(), scan) == mDroneScans.end())
        mDroneScans.push_back(scan);
}

void EScene::RemoveDroneScan(DroneScanEffect* scan) {
    auto it = std::find(mDroneScans.begin(), mDroneScans.end(), scan);
    if (it != mDroneScans.end()) mDroneScans.erase(it);
}
