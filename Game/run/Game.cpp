#include "Game/state/Game.h"

#include "Game/common/archive.h"
#include "Game/common/serialstringtable.h"
#include "Game/effects/EFireObject.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/EOrderStack.h"
#include "Game/mission/ECampaignDisplay.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/mission/ECutscene.h"
#include "Game/mission/EMission.h"
#include "Game/mission/EMissionDisplay.h"
#include "Game/mission/missions/EMissionSandbox.h"
#include "Game/mission/missions/EMissionTutorial.h"
#include "Game/mission/missions/addons/EMission2013_01.h"
#include "Game/mission/missions/addons/EMission2013_02.h"
#include "Game/mission/missions/addons/EMission2013_03.h"
#include "Game/mission/missions/addons/EMission2013_04.h"
#include "Game/mission/missions/addons/EMission2014_01.h"
#include "Game/mission/missions/addons/EMission2014_02.h"
#include "Game/mission/missions/addons/EMission2014_03.h"
#include "Game/mission/missions/addons/EMission2014_04.h"
#include "Game/mission/missions/addons/EMissionD01.h"
#include "Game/mission/missions/addons/EMissionD02.h"
#include "Game/mission/missions/addons/EMissionD03.h"
#include "Game/mission/missions/campaign/EMission01.h"
#include "Game/mission/missions/campaign/EMission02.h"
#include "Game/mission/missions/campaign/EMission03.h"
#include "Game/mission/missions/campaign/EMission04.h"
#include "Game/mission/missions/campaign/EMission05.h"
#include "Game/mission/missions/campaign/EMission06.h"
#include "Game/mission/missions/campaign/EMission07.h"
#include "Game/mission/missions/campaign/EMission08.h"
#include "Game/mission/missions/campaign/EMission09.h"
#include "Game/mission/missions/campaign/EMission10.h"
#include "Game/mission/missions/campaign/EMission11.h"
#include "Game/mission/missions/campaign/EMission12.h"
#include "Game/objects/EGenericObject.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleManager.h"
#include "Game/persons/PersonRoleCivilian.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/run/GameRecording.h"
#include "Game/run/MapFile.h"
#include "Game/run/PlayerCamera.h"
#include "Game/scene/ambientsounds.h"
#include "Game/scene/crosshair.h"
#include "Game/scene/loadprogress.h"
#include "Game/scene/planevolume.h"
#include "Game/scene/scene.h"
#include "Game/scene/selectionmarkers.h"
#include "Game/shapes/waitingpoint.h"
#include "Game/sound/Supervisor.h"
#include "Game/sound/soundplayer.h"
#include "Game/sound/voicesamples.h"
#include "Game/state/GameDisplay.h"
#include "Game/state/GameVariables.h"
#include "Game/state/Helpers.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindTransEvac.h"
#include "Game/world/bridgeinstallpoint.h"
#include "Game/world/conditionlist.h"
#include "Game/world/liquid.h"
#include "Game/world/terrain.h"
#include "audio/helper.h"
#include "audio/musicplayer.h"
#include "net/game/mpinputevents.h"
#include "net/game/mpsessionevents.h"
#include "net/game/perfmonitor.h"
#include "net/mpeffectevents.h"
#include "net/mpevent.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/vmeshbuffer.h"
#include "platform/os/text.h"
#include "platform/os/time.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/filesystem.h"
#include "ui/core/UIManager.h"

#include <algorithm>
#include <cmath>

namespace {

float DefaultAppTime() {
    static const int64_t start = os::QueryPerformanceCounter();
    int64_t freq = os::QueryPerformanceFrequency();
    return freq > 0 ? float(double(os::QueryPerformanceCounter() - start) / double(freq)) : 0.0f;
}

Game::TimeSource g_timeSource = DefaultAppTime;

// Palette index of the local player's name in the list of player names.
constexpr const char16_t* kHighlightColour = u"1";

} // namespace

bool CameraScrollEnabled = true;
bool CameraZoomEnabled = true;
bool CameraRotateEnabled = true;
bool EntryKeyEnabled = true;
float CameraScrollVelocity[2] = {0.0f, 0.0f};
float CameraZoomVelocity = 0.0f;
float CameraRotateVelocity = 0.0f;

namespace {

void ResetCameraSwitches() {
    CameraScrollEnabled = CameraZoomEnabled = CameraRotateEnabled = EntryKeyEnabled = true;
    CameraScrollVelocity[0] = CameraScrollVelocity[1] = 0.0f;
    CameraZoomVelocity = CameraRotateVelocity = 0.0f;
}

} // namespace

void Game::SetTimeSource(TimeSource source) {
    g_timeSource = source ? source : DefaultAppTime;
}

float GameState::GetAppTime() {
    return g_timeSource();
}

namespace {
void ShowLoadProgress(float fraction) {
    GetGameDisplay()->SetLoadingProgress(fraction);
}
} // namespace

// Out of line: the queues delete their events, whose class this file knows.
GameState::GameState() = default;
GameState::~GameState() = default;

Game::Game() : mRecording(std::make_unique<GameRecording>()) {
    s_current = this;
    // The install points show their rings while the player has a free bridge layer.
    EBridgeInstallPoint::SetIdleBridgeLayerQuery(&selectionmarkers::BridgeLayerSelected);
    // Civilians leave the waiting points that are switched off or removed.
    PersonRoleCivilian::InstallReleaser();
    ResetCameraSwitches();
    // Texts of a new game start with an empty table.
    CreateSerialStringTable();
    ESerialStringTable::Get()->Reset();
    mClock.Reset(GetAppTime());
    ParticleManager::Instance().SetListener(this);
    if (MusicPlayer* music = MusicPlayer::GetInstance()) music->LoadSoundtracks();
    // Sound numbers start again with every game.
    ESoundPlayer::Instance().Reset();
    mScreamVoices = std::make_unique<VoiceSamples>();
    mCommandVoices = std::make_unique<VoiceSamples>();
    LoadVoiceTables();
    // Map and save reads fill the loading page's bar.
    ELoadProgress::SetHandler(ShowLoadProgress);
}

void Game::LoadVoiceTables() {
    if (mScreamVoices) mScreamVoices->LoadScreams(u"mod:/Specs/audioscreams.xml");
    if (mCommandVoices) mCommandVoices->LoadCommands(u"mod:/Specs/audiocommands.xml");
}

Game::~Game() {
    // The civilians' release from waiting points belongs to a running game.
    EWaitingPoint::SetReleaser(nullptr);
    StopSession();
    if (ELoadProgress::GetHandler() == ShowLoadProgress) ELoadProgress::SetHandler(nullptr);
    if (ParticleManager::Exists() && ParticleManager::Instance().GetListener() == this)
        ParticleManager::Instance().ClearListener();
    if (mOwnMission && GetRunningMission() == mOwnMission) {
        mOwnMission->Shutdown();
        delete mOwnMission;
    }
    mOwnMission = nullptr;
    if (s_current == this) s_current = nullptr;
}

void Game::RecordStep() {
    if (mRecording->IsRecording())
        mRecording->RecordStep();
    else if (mRecording->IsReplaying())
        mRecording->ReplayStep();
}

void Game::OnEffectCreated(ParticleEffect*) {}

void Game::OnEffectDestroyed(ParticleEffect* effect) {
    if (effect && effect->HasId() && IsHostingType(mSessionType))
        QueueEventToClients(new MPRemoveParticleEffectEvent(effect->GetId()));
}

void Game::SetSessionType(int type) {
    if (type == session::HostLoaded || type == session::ClientLoaded) {
        // While the scene classifies its actors the type reads as the loading role.
        mSessionType = type == session::HostLoaded ? session::ServerLoading : session::ClientLoading;
        RebuildSceneSyncList();
    }
    mSessionType = type;
    if (IsMultiplayerType(type)) mLocalGame = false;
}

// --- Clock and simulation ---------------------------------------------------------

void Game::RebuildSceneSyncList() {
    if (EScene* scene = GetScene()) scene->RebuildSyncList();
}

void Game::UpdateSceneCameraMoves(float frameTime) {
    if (EScene* scene = GetScene()) scene->UpdateCameraMoves(frameTime);
}

void Game::AdvanceScene() {
    EScene* scene = GetScene();
    if (!scene) return;
    scene->Update();
    scene->UpdateSpawnPoints();
}

void Game::AdvanceSceneClock() {
    // The step's game time: the clock runs with the game speed and stops with the steps.
    if (EScene* scene = GetScene()) scene->AdvanceTimeOfDay(mStepTime);
}

float Game::TakePhysicsTimeOwed() {
    float owed = mPhysicsTimeOwed;
    mPhysicsTimeOwed = 0.0f;
    return owed;
}

void Game::FrameStep(float frameTime) {
    SimulationSettings settings;
    settings.ticksPerSecond = GetTicksPerSecond();
    settings.gameSpeed = GetGameSpeed();
    settings.netTickDivider = GetNetTickDivider();
    settings.fireSteps = GetFireSteps();
    FrameStep(frameTime, settings);
}

void Game::FrameStep(float frameTime, const SimulationSettings& settings) {
    mCameraJumped = false;
    // The match's performance is watched once per frame, also while steps are held back.
    EPerformanceMonitor::Get().Update(this);
    // The music follows its level once per frame, also while the steps are held back.
    if (MusicPlayer* music = MusicPlayer::GetInstance()) music->Update();
    // Camera moves follow the rendered frames, also while the steps are held back.
    UpdateSceneCameraMoves(frameTime);
    // A client that is too far ahead of its host only keeps talking to it.
    if (IsHeldBack()) {
        PumpNetwork();
        NetworkStep(settings);
        return;
    }
    LaunchPendingMission();
    UpdateCutscene();
    UpdateTerrainVisibility();
    PumpNetwork();
    UpdatePointerAndCamera();
    // The player's camera keys, wheel and window edges, once a rendered frame.
    {
        float pointerX = -1.0f, pointerY = -1.0f;
        // A modal dialog takes the pointer: the window's edges scroll nothing behind it.
        if (UIManager* manager = UIManager::GetInstance();
            manager && manager->IsInitialized() && !manager->GetModalDialog())
            manager->GetPointerPosition(pointerX, pointerY);
        // Only over the world does the window's edge scroll: not over a panel standing there.
        if (GetGameDisplay()->IsPointerOverInterface()) pointerX = pointerY = -1.0f;
        UpdatePlayerCamera(frameTime, pointerX, pointerY);
    }
    // The cursor's look and the target markers follow what the pointer handling picked.
    UpdateMouseOver();
    if (!mPaused && IsPlayingType(mSessionType)) {
        RunSimulationSteps(frameTime, settings);
        UpdateMissionFrame();
    } else {
        if (mPaused && mMissionRunsWhilePaused) UpdateMissionWhilePaused();
        // No step may run in this frame: the queues still go out once.
        NetworkStep(settings);
    }
    UpdateLiquids();
    if (EScene* scene = GetScene()) {
        // The occlusion queries answer once a drawn frame, so the units' counters follow
        // the frames, not the steps.
        scene->UpdateUnitVisibility();
        scene->RunObjectFrameSlots();
    }
    // Draws only while "q4_rf_debug" is on.
    ERouteFinder::Get().DebugDraw();
}

// The liquids' camera position; their shader time advances in the scene's render
// preparation.
void Game::UpdateLiquids() {
    EScene* scene = GetScene();
    if (!scene) return;
    for (auto* node = scene->mLiquids.First(); node; node = scene->mLiquids.Next(node))
        if (auto* liquid = dynamic_cast<ELiquid*>(node->GetValue())) liquid->UpdateCameraPosition();
}

void Game::UploadReadyTerrainTiles() {
    EScene* scene = GetScene();
    if (ETerrain* terrain = scene ? scene->GetTerrain() : nullptr) terrain->UploadReadyTiles();
}

const EPlaneVolume& Game::UpdateViewVolume() {
    static EPlaneVolume volume;
    // Without a main camera there is no view to cut by: everything counts as seen.
    volume.Clear();
    VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
    if (main && main->GetCamera()) volume.SetFromFrustum(main->GetViewFrustum());
    return volume;
}

void Game::UpdateTerrainVisibility() {
    EScene* scene = GetScene();
    ETerrain* terrain = scene ? scene->GetTerrain() : nullptr;
    if (!terrain || scene->mReadingMap || scene->mMakingNetCopy) return;
    terrain->UpdateVisibility(UpdateViewVolume());
}

int Game::RunSimulationSteps(float frameTime, const SimulationSettings& settings) {
    mStepTime = settings.ticksPerSecond > 0 ? 1.0f / float(settings.ticksPerSecond) : 0.0f;
    const int steps = mStepTimer.Accumulate(frameTime, settings.ticksPerSecond, settings.gameSpeed);
    for (int i = 0; i < steps; ++i) {
        UploadReadyTerrainTiles();
        PumpNetwork();
        if (IsHeldBack()) {
            // A held step consumes its time all the same.
            OnStepHeld();
        } else {
            RunStep(settings);
            // The path searches get their slice after each step, not once a rendered
            // frame: a search asked for in a step is answered at the next one however few
            // frames the machine draws. Once a frame, a slow window (one frame a second at
            // triple speed is three game seconds) kept every unit waiting a whole frame for
            // each search of its way, and a vehicle stood for seconds before it set off.
            ERouteFinder::Get().Update(1);
        }
        NetworkStep(settings);
    }
    return steps;
}

void Game::OnStepRun() {
    EPerformanceMonitor::Get().OnStepRun();
}

void Game::OnStepHeld() {
    EPerformanceMonitor::Get().OnStepHeld();
}

void Game::RunStep(const SimulationSettings& settings) {
    OnStepRun();
    ++mTick;
    mPhysicsTimeOwed += mStepTime;
    if (settings.fireSteps > 0) mFireSlice = (mFireSlice + 1) % settings.fireSteps;
    AdvanceScene();
    if (mOrderStack) mOrderStack->Update(mStepTime);
    UpdateActiveTurn(mStepTime);
    UpdateFireObjects(settings.fireSteps);
    AdvanceSceneClock();
    RunMissionStep();
    RecordStep();
    mClock.Tick(GetAppTime(), settings.ticksPerSecond, settings.gameSpeed);
}

void Game::UpdateFireObjects(int fireSteps) {
    EScene* scene = GetScene();
    if (!scene || fireSteps <= 0) return;
    mFirePassRunning = true;
    for (int i = mFireSlice; i < EFixedActorList::kCapacity; i += fireSteps) {
        Actor* actor = scene->mActiveFireObjects.Get(i);
        if (!actor) break;
        auto* fire = static_cast<EFireObject*>(actor);
        if (!mFirePassSkipped.empty() && std::find(mFirePassSkipped.begin(), mFirePassSkipped.end(),
                                                   fire->mParent) != mFirePassSkipped.end())
            continue;
        fire->Update();
    }
    mFirePassRunning = false;
    mFirePassSkipped.clear();
}

void Game::SkipFiresOfObject(const EGenericObject* object) {
    Game* game = Current();
    if (!game || !object || !game->mFirePassRunning) return;
    game->mFirePassSkipped.push_back(object);
}

void Game::NetworkStep(const SimulationSettings& settings) {
    if (!IsMultiplayerType(mSessionType) || mLeavingSession) return;
    bool inMatch = IsMatchType(mSessionType);
    if (IsServerType(mSessionType)) {
        if (IsNetworkFlushDue(inMatch, mTick, mLastFlushTick[0], settings.netTickDivider,
                              settings.gameSpeed)) {
            FlushServerEvents();
            mLastFlushTick[0] = mTick;
            AdvertiseToMasterServer();
        }
    } else if (IsClientType(mSessionType)) {
        if (IsNetworkFlushDue(inMatch, mTick, mLastFlushTick[1], settings.netTickDivider,
                              settings.gameSpeed)) {
            FlushClientEvents();
            mLastFlushTick[1] = mTick;
        }
    }
    AnnounceToMasterServer();
}

void Game::SyncTick(int32_t hostTick) {
    mLastHostTick = hostTick;
    if (mTick + kSyncTickLag < hostTick) mTick = hostTick - kSyncTickLag;
}

float Game::InterpolateTick(float a, float b) const {
    if (!(mStepTime > 0.0f)) return b;
    float fraction = (GetAppTime() - mClock.GetLastTickTime()) / mStepTime;
    if (fraction >= 1.0f) return b;
    if (fraction < 0.0f) fraction = 0.0f;
    return a + (b - a) * fraction;
}

void Game::ResetStepClock() {
    mStepClockStart = mTick;
}

void Game::ResetTicks() {
    mTick = 0;
    mClock.Reset(GetAppTime());
    mStepTimer.Reset();
    mLastFlushTick[0] = mLastFlushTick[1] = 0;
}

// --- Mission step -----------------------------------------------------------------

EMission* GameState::GetMission() {
    return GetRunningMission();
}

void Game::RunMissionStep() {
    EMission* mission = GetRunningMission();
    if (!mission) return;
    // The mission reads the category counters of this step.
    UpdateStatistics();
    if (mission->GetForcedResult() == 0) mission->PreUpdate();
    if (mMissionResult != 0) return;
    mission->Update();
    if (mFreeplayRunning || mission->IsInputLocked()) {
        // The game's end is the mission's own business here: it is only told that the
        // mission reports success.
        if (mission->IsInputLocked() && mission->GetForcedResult() == 0 && mission->CheckResult() == 1) {
            mGameEndReported = true;
            mGameEndPending = true;
            return;
        }
    } else {
        const int forced = mission->GetForcedResult();
        const int result = forced != 0 ? forced : mission->CheckResult();
        if (result == 1 || result == 2) {
            WindDownMission(result);
            // Its answer may have sent the game back to the menu, the mission deleted with it.
            if (GetRunningMission() != mission) return;
            // The screen opened for this answer is the one kept: a second check that said
            // otherwise would leave the game running under the result screen.
            mMissionResult = result;
            return;
        }
    }
    if (GetRunningMission() != mission) return;
    const int forced = mission->GetForcedResult();
    mMissionResult = forced != 0 ? forced : mission->CheckResult();
    // A check that reached its result only at this second asking (its first one awarded an
    // achievement, say) ends the mission all the same: a result kept without its screen
    // stopped the game with the player left in front of it.
    if (!mFreeplayRunning && !mission->IsInputLocked() && (mMissionResult == 1 || mMissionResult == 2))
        WindDownMission(mMissionResult);
}

void Game::WindDownMission(int result) {
    EScene* scene = GetScene();
    if (scene) scene->DeselectAllForPlayer(GetCurrentPlayerIndex(), false);
    EMissionDisplay* display = GetMissionDisplay();
    display->RefreshCommandBar();
    display->RefreshObjectivesPanel();
    display->OpenResultScreen(result);
    Supervisor::StopMessage();
    display->ShowCursor();
    if (EMission* mission = GetRunningMission(); mission && mission->GetCutscene())
        mission->GetCutscene()->HideBars();
    if (scene && scene->mCrosshair) scene->mCrosshair->Hide();
    Pause(false, true);
}

void Game::LaunchPendingMission() {
    if (mPendingCampaignMission == 0 && !mPendingSandbox) return;
    const int32_t index = mPendingCampaignMission;
    const bool flag = mPendingCampaignFlag;
    mPendingCampaignMission = 0;
    mPendingCampaignFlag = false;
    mPendingSandbox = false;
    if (MusicPlayer* music = MusicPlayer::GetInstance()) music->Pause();
    GetCampaignProgress()->LaunchMission(index, flag ? 1 : 0);
}

bool Game::LoadMission(int32_t index) {
    if (EMission* old = GetRunningMission()) {
        old->Shutdown();
        delete old;
        SetRunningMission(nullptr);
    }
    mMissionIndex = index;
    // The mission factory: the classes built so far by index, a plain mission for the rest.
    EMission* mission = nullptr;
    switch (index) {
        case EMission01::kMissionIndex: mission = new EMission01(); break;
        case EMission02::kMissionIndex: mission = new EMission02(); break;
        case EMission03::kMissionIndex: mission = new EMission03(); break;
        case EMission04::kMissionIndex: mission = new EMission04(); break;
        case EMission05::kMissionIndex: mission = new EMission05(); break;
        case EMission06::kMissionIndex: mission = new EMission06(); break;
        case EMission07::kMissionIndex: mission = new EMission07(); break;
        case EMission08::kMissionIndex: mission = new EMission08(); break;
        case EMission09::kMissionIndex: mission = new EMission09(); break;
        case EMission11::kMissionIndex: mission = new EMission11(); break;
        case EMission12::kMissionIndex: mission = new EMission12(); break;
        case EMission2013_01::kMissionIndex: mission = new EMission2013_01(); break;
        case EMission2013_02::kMissionIndex: mission = new EMission2013_02(); break;
        case EMission2014_01::kMissionIndex: mission = new EMission2014_01(); break;
        case EMission2014_04::kMissionIndex: mission = new EMission2014_04(); break;
        case EMission2014_03::kMissionIndex: mission = new EMission2014_03(); break;
        case EMission2014_02::kMissionIndex: mission = new EMission2014_02(); break;
        case EMission10::kMissionIndex: mission = new EMission10(); break;
        case EMission2013_03::kMissionIndex: mission = new EMission2013_03(); break;
        case EMission2013_04::kMissionIndex: mission = new EMission2013_04(); break;
        case EMissionD01::kMissionIndex: mission = new EMissionD01(); break;
        case EMissionD02::kMissionIndex: mission = new EMissionD02(); break;
        case EMissionD03::kMissionIndex: mission = new EMissionD03(); break;
        case EMissionTutorial::kMissionIndex: mission = new EMissionTutorial(); break;
        case EMissionSandbox::kMissionIndex: mission = new EMissionSandbox(); break;
        default: mission = new EMission(); break;
    }
    if (GetRunningMission() != mission) SetRunningMission(mission);
    mOwnMission = mission;
    mission->SetMissionIndex(index);
    return true;
}

bool Game::IsKnownMissionIndex(int32_t index) {
    switch (index) {
        case EMission01::kMissionIndex:
        case EMission02::kMissionIndex:
        case EMission03::kMissionIndex:
        case EMission04::kMissionIndex:
        case EMission05::kMissionIndex:
        case EMission06::kMissionIndex:
        case EMission07::kMissionIndex:
        case EMission08::kMissionIndex:
        case EMission09::kMissionIndex:
        case EMission11::kMissionIndex:
        case EMission12::kMissionIndex:
        case EMission2013_01::kMissionIndex:
        case EMission2013_02::kMissionIndex:
        case EMission2014_01::kMissionIndex:
        case EMission2014_04::kMissionIndex:
        case EMission2014_03::kMissionIndex:
        case EMission2014_02::kMissionIndex:
        case EMission10::kMissionIndex:
        case EMission2013_03::kMissionIndex:
        case EMission2013_04::kMissionIndex:
        case EMissionD01::kMissionIndex:
        case EMissionD02::kMissionIndex:
        case EMissionD03::kMissionIndex:
        case EMissionTutorial::kMissionIndex:
        case EMissionSandbox::kMissionIndex: return true;
        default: break;
    }
    const ECampaignProgress* campaign = GetCampaignProgress();
    return campaign && campaign->FindMission(index) != nullptr;
}

void Game::StartMission() {
    EMission* mission = GetRunningMission();
    if (!mission) return;
    // The scene's vehicles come in from their start points as the mission starts.
    if (EScene* scene = GetScene())
        for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n))
            if (auto* vehicle = dynamic_cast<EVehicle*>(n->value)) vehicle->EnterFromStartPoint();
    mission->OnMapLoaded();
    mission->AfterLoad();
    // The units bought in the transport menu come down with a transevac mission's
    // transporter (a special mission hands them over from its own menu).
    const ECampaignProgress* campaign = GetCampaignProgress();
    const ECampaignMission* entry = campaign ? campaign->FindMission(mission->GetMissionIndex()) : nullptr;
    if (EScene* scene = GetScene(); scene && entry && entry->transEvac && !entry->specialMission)
        EVehicleKindTransEvac::BringToLanding(*scene);
}

void Game::UpdateCutscene() {
    EMission* mission = GetRunningMission();
    if (!mission) return;
    if (ECutscene* cutscene = mission->GetCutscene()) cutscene->Update();
    if (mission->mCutsceneRunning) mission->OnCutsceneFrame();
}

void Game::UpdateMissionFrame() {
    if (EMission* mission = GetRunningMission()) mission->UpdateFrame();
}

void Game::UpdateMissionWhilePaused() {
    if (EMission* mission = GetRunningMission()) mission->Update();
}

EOrderStack& Game::GetOrderStack() {
    if (!mOrderStack) mOrderStack = std::make_unique<EOrderStack>();
    return *mOrderStack;
}

void Game::ResetOrdersMissionAndPanels() {
    if (mOrderStack) mOrderStack->Reset();
    mTargetWanted = false;
    if (EMission* mission = GetRunningMission()) {
        mission->Shutdown();
        delete mission;
    }
    SetRunningMission(nullptr);
    mMissionResult = 0;
    mGameEndReported = mGameEndPending = false;
}

// --- Pause and speed --------------------------------------------------------------

void Game::Pause(bool playerPause, bool pauseSounds) {
    // Pausing a paused game must not remember the pause speed as the one to restore.
    if (!mPaused) mRememberedSpeed = GetGameSpeed();
    SetGameSpeed(0.001f);
    PauseSoundsAndPanels(pauseSounds);
    mPlayerPaused = mPlayerPaused || playerPause;
    if (playerPause && GetDifficulty() == 0) mSecondPauseMark = true;
    mPaused = true;
}

void Game::Resume() {
    SetGameSpeed(std::max(1.0f, mRememberedSpeed));
    ResumeSoundsAndPanels();
    mPaused = false;
    mPlayerPaused = false;
    mSecondPauseMark = false;
}

void Game::PauseSoundsAndPanels(bool pauseSounds) {
    if (EAmbientSounds* ambient = GetScene() ? GetScene()->GetAmbientSounds() : nullptr) ambient->Pause();
    if (pauseSounds) {
        if (AHelper* helper = AHelper::GetInstance()) helper->PauseAll(true);
    }
    if (EFreeplay* freeplay = mFreeplayRunning ? EFreeplay::GetRunning() : nullptr) freeplay->SetPaused(true);
    GetGameDisplay()->SetTickerPaused(true);
}

void Game::ResumeSoundsAndPanels() {
    // Only sounds this pause stopped come back; sounds waiting for the end of a mute stay.
    AHelper* helper = AHelper::GetInstance();
    if (helper && helper->IsPaused()) helper->PauseAll(false);
    if (EAmbientSounds* ambient = GetScene() ? GetScene()->GetAmbientSounds() : nullptr) ambient->Resume();
    if (EFreeplay* freeplay = mFreeplayRunning ? EFreeplay::GetRunning() : nullptr)
        freeplay->SetPaused(false);
    GetGameDisplay()->SetTickerPaused(false);
}

void Game::UpdateAudioListener() {
    AHelper* helper = AHelper::GetInstance();
    const VisContextCamera_cl* camera = Vision::GetMainCamera();
    if (!helper || !camera) return;
    const VisMatrix3x3_cl& r = camera->GetRotationMatrix();
    const VisVector_cl& p = camera->GetPosition();
    const float front[3] = {r(0, 0), r(1, 0), r(2, 0)};
    const float top[3] = {r(0, 2), r(1, 2), r(2, 2)};
    const float at[3] = {p.x + 500.0f * front[0], p.y + 500.0f * front[1], p.z + 500.0f * front[2]};
    helper->SetListener(at, front, top, false);
}

// --- Players ----------------------------------------------------------------------

void Game::SetLocalPlayerIndex(int index) {
    mLocalPlayer = ClampPlayer(index);
    ConPrint("Local player index is now set to %d\n", mLocalPlayer);
}

void Game::SetLocalPlayerName(const std::u16string& name) {
    auto isSpace = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
    std::size_t first = 0, last = name.size();
    while (first < last && isSpace(name[first])) ++first;
    while (last > first && isSpace(name[last - 1])) --last;
    mLocalPlayerName = name.substr(first, last - first);
}

namespace {

// Blanks a name may carry around it unseen: the lists show "Host " as "Host". Control
// characters are not blanks: they make a name invalid.
bool IsNameBlank(char16_t c) {
    return c == u' ' || c == u'\u00a0' || (c >= u'\u2000' && c <= u'\u200b') || c == u'\u3000' ||
           c == u'\ufeff';
}

std::u16string_view TrimmedName(std::u16string_view name) {
    while (!name.empty() && IsNameBlank(name.front())) name.remove_prefix(1);
    while (!name.empty() && IsNameBlank(name.back())) name.remove_suffix(1);
    return name;
}

// Characters a name may hold that show as nothing between its letters.
bool IsNameInvisible(char16_t c) {
    return c == u'\u00ad' || (c >= u'\u200b' && c <= u'\u200f') || c == u'\u2060' || c == u'\ufeff';
}

// The plain letters (lower case) a letter of the Windows-1252 set shows as: its accents
// and marks dropped. Empty for a character that is none of them.
std::u16string_view PlainLetters(char16_t c) {
    // U+00C0-U+00FF, upper and lower case alike; "" keeps the character (the signs of
    // multiplication and division, the sharp s).
    static const char16_t* const kLatin1[64] = {
        u"a", u"a", u"a", u"a", u"a", u"a", u"ae", u"c", u"e", u"e", u"e", u"e", u"i", u"i", u"i", u"i",
        u"d", u"n", u"o", u"o", u"o", u"o", u"o",  u"",  u"o", u"u", u"u", u"u", u"u", u"y", u"p", u"",
        u"a", u"a", u"a", u"a", u"a", u"a", u"ae", u"c", u"e", u"e", u"e", u"e", u"i", u"i", u"i", u"i",
        u"d", u"n", u"o", u"o", u"o", u"o", u"o",  u"",  u"o", u"u", u"u", u"u", u"u", u"y", u"p", u"y"};
    if (c >= u'\u00c0' && c <= u'\u00ff') return kLatin1[c - u'\u00c0'];
    switch (c) {
        case u'\u0160':
        case u'\u0161': return u"s";
        case u'\u017d':
        case u'\u017e': return u"z";
        case u'\u0178': return u"y";
        case u'\u0152':
        case u'\u0153': return u"oe";
        case u'\u0192': return u"f";
        case u'\u00b5': return u"u";
        case u'\u00a1': return u"i";
        case u'\u00a6': return u"l";
        default: return u"";
    }
}

// The form two names are compared in: what the lists show alike is one name. Blanks
// around it and invisible characters in it go, accented letters become plain ones, case
// goes, and the letters a player's font draws alike become one: i, l, 1 and | (I and l
// are one stroke each), 0 and o.
std::u16string LookAlikeForm(std::u16string_view name) {
    std::u16string out;
    for (char16_t c : TrimmedName(name)) {
        if (IsNameInvisible(c)) continue;
        const std::u16string_view plain = PlainLetters(c);
        for (char16_t p : plain.empty() ? std::u16string_view(&c, 1) : plain) {
            if (p >= u'A' && p <= u'Z') p = char16_t(p - u'A' + u'a');
            if (p == u'i' || p == u'1' || p == u'|') p = u'l';
            if (p == u'0') p = u'o';
            out += p;
        }
    }
    return out;
}

} // namespace

bool Game::IsPlayerNameShowable(const std::u16string& name) {
    // A name of blanks and invisible characters alone would show as nobody in the lists.
    return !LookAlikeForm(name).empty();
}

bool Game::IsPlayerNameTaken(const std::u16string& name) const {
    // Two players the lists show alike would be one name to the others.
    const std::u16string wanted = LookAlikeForm(name);
    for (const Player& p : mPlayers)
        if (p.IsInUse() && p.HasName() && os::CompareNoCase(LookAlikeForm(p.GetName()), wanted) == 0)
            return true;
    return false;
}

std::u16string Game::GetPlayerNames(bool highlight) const {
    std::u16string names;
    // Text markup: section sign, palette index in parentheses; -1 returns to the text's
    // own colour.
    if (highlight)
        names = u"\u00a7(" + std::u16string(kHighlightColour) + u")" + mPlayers[0].GetName() + u"\u00a7(-1)";
    else
        names = mPlayers[0].GetName();
    for (int i = 1; i < Player::kPlayerCount; ++i)
        if (mPlayers[i].IsInUse() && mPlayers[i].HasName()) names += u", " + mPlayers[i].GetName();
    return names;
}

int Game::NextPlayerIndex(int index) const {
    for (int k = 1; k <= Player::kPlayerCount; ++k) {
        int i = (index + k) % Player::kPlayerCount;
        if (i < 0) i += Player::kPlayerCount;
        // Only a player who has joined: record 0 is the host, a client's record is named
        // once its hello passed.
        if (mPlayers[i].IsInUse() && (i == 0 || mPlayers[i].HasName())) return i;
    }
    return index;
}

int Game::CountConnectedPlayers() const {
    int n = 0;
    for (const Player& p : mPlayers)
        if (p.IsInUse()) ++n;
    return n;
}

bool Game::AreAllPlayersReady() const {
    for (const Player& p : mPlayers)
        if (p.IsInUse() && !(p.IsConnected() && p.IsMapLoaded())) return false;
    return true;
}

void Game::SetActivePlayer(int index) {
    if (index < -1 || index >= Player::kPlayerCount || index == mActivePlayer) return;
    mActivePlayer = index;
    if (IsMultiplayerType(mSessionType)) mActiveTurnLeft = GetActivePlayerSwitchTime();
    RefreshInterface();
    if (IsHostingType(mSessionType)) QueueActivePlayerEvent(index);
}

void Game::UpdateActiveTurn(float seconds) {
    // Without a freeplay's turn length there is no turn clock.
    if (!IsMatchType(mSessionType) || mActivePlayer < 0 || !(GetActivePlayerSwitchTime() > 0.0f)) return;
    mActiveTurnLeft = std::max(0.0f, mActiveTurnLeft - seconds);
    if (mActiveTurnLeft > 0.0f || !IsHostingType(mSessionType)) return;
    const int next = NextPlayerIndex(mActivePlayer);
    if (next != mActivePlayer)
        SetActivePlayer(next);
    else
        mActiveTurnLeft = GetActivePlayerSwitchTime(); // alone in the match: a new turn of his own
}

void Game::PassTurn() {
    if (!IsMultiplayerType(mSessionType) || mActivePlayer != mLocalPlayer) return;
    if (IsHostingType(mSessionType)) {
        if (mTurnMode) SetActivePlayer(NextPlayerIndex(mActivePlayer));
    } else if (IsOrderClientType(mSessionType)) {
        mActivePlayer = -1;
        QueueNextActivePlayerEvent();
    }
}

void GameState::AddPlayerCounter(int player, int counter) {
    if (!IsServerType(mSessionType)) return;
    if (GetPlayer(player).AddCounter(counter, GetScoreTable())) OnStarLevelRaised(player);
}

void Game::UpdatePlayerView(const Player::Position& pos, int player) {
    GetPlayer(player).SetViewPosition(pos);
}

bool Game::IsNearAnyPlayerView(float x, float y) const {
    for (const Player& p : mPlayers) {
        if (!p.IsInUse()) continue;
        const Player::Position& v = p.GetViewPosition();
        if (std::fabs(v.x - x) <= kPlayerViewReach && std::fabs(v.y - y) <= kPlayerViewReach) return true;
    }
    return false;
}

// --- Event queues -----------------------------------------------------------------

void GameState::QueueEventToClients(MPEvent* event) {
    if (event) mToClients.emplace_back(event);
}

void GameState::QueueEventToServer(MPEvent* event) {
    if (event) mToServer.emplace_back(event);
}

void Game::ClearClientQueue() {
    mToClients.clear();
}
void Game::ClearServerQueue() {
    mToServer.clear();
}

// --- Mode and mission -------------------------------------------------------------

void Game::Reset(bool keepSession) {
    if (!keepSession) StopSession();
    ResetOrdersMissionAndPanels();
    GetGameDisplay()->ResetPanels();
    mTrackedStatistic = "Injured Persons";
    mFreeplayTaskCounter = 0;
    mIsSetUp = false;
    ResetCameraSwitches();
    // A pick the last game's script left on does not outlive it.
    mPointPickMode = mPointPickConfirm = mPointPicked = false;
    if (mPickMarker) mPickMarker->SetVisibleBitmask(0);
    // Nor do the supervisor's waiting messages and a hold its cutscene left: the next
    // game's messages waited behind them for ever (a mission that waits for its supervisor
    // to fall silent never ended after a save was loaded from its cutscene's end).
    Supervisor::StopMessage();
    Supervisor::Clear();
}

void Game::EndSession(int flag) {
    if (flag == 0) GetGameDisplay()->CloseLobbyFinish();
    // The lobby screen leaves with its session (back where the player came from).
    if (GetGameDisplay()->IsLobbyAttached()) GetGameDisplay()->LeaveLobby();
    // The endpoints read the mark and do not end the session a second time.
    const bool wasEnding = mEndingSession;
    mEndingSession = true;
    Reset();
    mEndingSession = wasEnding;
    if (EScene* scene = GetScene()) scene->StopAllSounds();
    if (ParticleManager::Exists()) ParticleManager::Instance().DestroyIdentifiedEffects();
    // The ended game's world goes with it: nothing of it runs on behind the menus.
    if (EScene* scene = GetScene()) scene->Clear();
}

bool Game::ShowLoadingScreen(int mode, const std::u16string& mapName) {
    // A multiplayer match loads its map within the running session.
    const bool keepSession = IsMultiplayerType(mSessionType);
    Reset(keepSession);
    mFreeMap = true;
    // The world that was running falls silent before the loading page comes up.
    if (EScene* scene = GetScene()) scene->StopAllSounds();
    std::u16string map = mapName.empty() ? std::u16string(kDefaultFreeplayMap) : mapName;
    auto* freeplay = new EFreeplay(); // the game's mission from now on
    mOwnMission = freeplay;
    // The lessons switch of the edition's freeplay menu (always off in a shared game).
    freeplay->mTrainingMode = GetGameDisplay()->IsFreeplayTrainingOn();
    SetFreeplay(mode, EFreeplay::GetMapNumber(BLWString(std::u16string_view(map))));
    mMapName = map;
    // The loading page stands in front while the map loads.
    static const char16_t* const kBriefings[5] = {
        u"ID_LOADING_FREEPLAY_NEVERENDING", u"ID_LOADING_FREEPLAY_CHALLENGE", u"ID_LOADING_CAMPAIGN",
        u"ID_LOADING_FREEPLAY_NEVERENDING_MP", u"ID_LOADING_FREEPLAY_CHALLENGE_MP"};
    EGameDisplay* display = GetGameDisplay();
    display->HideIngameGui(false);
    display->PrepareLoadingPage(mFreeplayMap, mode, false);
    if (mode >= 0 && mode < 5) display->SetLoadingBriefing(BLWString(kBriefings[mode]));
    if (!LoadFreeplayMap(map)) {
        ConPrintAndLog("?Map not found or is corrupted");
        display->CloseLoadingPage();
        Reset(keepSession);
        mFreeplayRunning = false;
        return false;
    }
    // A single player starts when the player is ready; a match waits for the others.
    if (display->IsLoadingPageOpen()) {
        if (IsMultiplayerType(mSessionType)) {
            display->SetLoadingBriefing(BLWString(u"ID_MULTIPLAYER_WAITINGFORPLAYERS"));
            display->ShowLoadingCursor();
        } else
            display->EnableLoadingStart();
    }
    // Every side of a match takes the town as it was read for what its peers have: the
    // host sends what changes from here on (the free play's start too), and its clients
    // compare what they receive with it. Without this no actor of the town itself would
    // ever be sent.
    if (IsMultiplayerType(mSessionType)) RebuildSceneSyncList();
    ResetTicks();
    freeplay->StartSession(mode, BLWString(std::u16string_view(map)));
    // The panels stand ready behind the loading page, in the freeplay's starting state.
    display->PrepareIngameGui();
    display->ShowIngameGui(false, false);
    // Said once the world and the panels stand ready: window scripts wait on it.
    ConPrintAndLog("Map '%S' loaded", BLWString(std::u16string_view(mMapName)).GetText());
    // A match's host offers the start once every player, itself too, has the map.
    if (IsMultiplayerType(mSessionType)) GetPlayer(mLocalPlayer).SetMapLoaded(true);
    // A client joining a running match tells its host it has the map.
    if (IsOrderClientType(mSessionType)) QueueEventToServer(new MPMapLoadedEvent);
    return true;
}

bool Game::LoadFreeplayMap(const std::u16string& mapName) {
    std::u16string path = u"mod:Maps/" + mapName;
    if (mapName.find(u'.') == std::u16string::npos) path += u".q4m";
    return LoadMap(path);
}

bool Game::LoadMap(const std::u16string& path) {
    // From here until the next reset the game counts as set up.
    mIsSetUp = true;
    SerializeScope scope("Map");
    const BLWString name{std::u16string_view(path)};
    ConPrintAndLog("Loading Map '%S'", name.GetText());
    EScene* scene = GetScene();
    if (!scene) return false;
    BLFile* file = BLFileSystem::Open(name, BLFM_READ, true, 0);
    if (!file) return false;
    // The loading page shows an empty bar before the reader starts filling it.
    GetGameDisplay()->SetLoadingProgress(0.0f);
    const bool read = ReadMapFile(file, *scene);
    BLFileSystem::Close(&file);
    if (read) {
        // The map's picture lies beside it under the same name.
        SetRadarMapTexture(name);
        selectionmarkers::PlaceRadarMarkers(*scene);
    }
    return read;
}

void Game::SetFreeplay(int mode, int mapNumber) {
    mFreeplayRunning = true;
    mFreeplayMode = mode;
    mFreeplayMap = mapNumber;
}

// --- Saved form -------------------------------------------------------------------

bool Game::SerializeTo(EArchive& archive) {
    archive.Write(mLocalGame);
    archive.Write(CameraScrollEnabled);
    archive.Write(CameraZoomEnabled);
    archive.Write(CameraRotateEnabled);
    archive.Write(EntryKeyEnabled);
    archive.Write(mFreeplayRunning);
    if (mFreeplayRunning) {
        archive.Write(int32_t(mFreeplayMode));
        archive.Write(int32_t(mFreeplayMap));
    } else {
        archive.Write(BLWString(mMapName.c_str()));
        archive.Write(int32_t(mMissionIndex));
    }
    if (!SerializeModeTo(archive)) return false;
    if (!SerializeOrdersAndPanelsTo(archive)) return false;
    // The map's conditions travel with the game; without the list, an empty one.
    if (const EConditionList* conditions = GetConditionList()) return conditions->SerializeTo(archive);
    return EConditionList().SerializeTo(archive);
}

bool Game::SerializeFrom(EArchive& archive) {
    bool localGame = true, freeplay = false;
    if (!archive.Read(localGame)) return false;
    archive.Read(CameraScrollEnabled);
    archive.Read(CameraZoomEnabled);
    archive.Read(CameraRotateEnabled);
    archive.Read(EntryKeyEnabled);
    if (!archive.Read(freeplay)) return false;
    mLocalGame = localGame;
    if (freeplay) {
        int32_t mode = 0, map = 0;
        if (!archive.Read(mode) || !archive.Read(map)) return false;
        if (mode < 0 || mode > 4) return false;
        SetFreeplay(mode, map);
    } else {
        BLWString map;
        int32_t mission = 0;
        // An empty map name reads as nothing read: only a damaged archive fails.
        archive.Read(map);
        if (!archive.Read(mission)) return false;
        mFreeplayRunning = false;
        mMapName.assign(map.View());
        mMissionIndex = mission;
    }
    if (!SerializeModeFrom(archive)) return false;
    // The panels' starting state for the kind of game read, before their saved states.
    GetGameDisplay()->PrepareIngameGui();
    if (!SerializeOrdersAndPanelsFrom(archive)) return false;
    EConditionList unused;
    EConditionList* conditions = GetConditionList();
    if (!(conditions ? conditions : &unused)->SerializeFrom(archive)) return false;
    ShowSavedMapPicture();
    if (EScene* scene = GetScene()) {
        selectionmarkers::PlaceRadarMarkers(*scene);
        // The minimap's dispatch routes are those of the world read, as a launched
        // mission's are those of its map.
        if (ECampaignDisplay* display = GetCampaignDisplay(); display->HasMinimapIcons())
            display->SetMinimapPointLists(scene->mMapWaypoints);
    }
    return true;
}

void Game::ShowSavedMapPicture() {
    // A freeplay save keeps its map by number; the scene read before the game holds the
    // name the map was written with.
    std::u16string map = mMapName;
    if (mFreeplayRunning) {
        const EScene* scene = GetScene();
        if (!scene || scene->mMapName.IsEmpty()) return;
        map = std::u16string(BLWString(scene->mMapName.GetText()).View());
    }
    if (map.empty()) return;
    if (map.find(u':') == std::u16string::npos) map = u"mod:Maps/" + map;
    SetRadarMapTexture(BLWString{std::u16string_view(map)});
}

bool Game::SerializeEarlyTo(EArchive& archive) {
    return mClock.SerializeTo(archive);
}

bool Game::SerializeEarlyFrom(EArchive& archive) {
    if (!mClock.SerializeFrom(archive, GetAppTime())) return false;
    mTick = mClock.GetTickCount();
    return true;
}

// --- Selection --------------------------------------------------------------------

bool Game::SelectionTakesObject(int count, const Actor* first, const Actor* replaced) {
    if (!replaced) return count == 0;
    return count == 1 && first == replaced;
}

void Game::SelectObject(Actor* object, Actor* replaced) {
    if (!object) return;
    if (IsHostingType(mSessionType)) QueueSelectionHint(object, replaced);
    if (SelectionTakesObject(GetSelectionCount(), GetFirstSelected(), replaced)) SelectInScene(object);
    RefreshInterface();
}

Actor* Game::GetFirstSelected() const {
    EScene* scene = GetScene();
    EScene::Selection* selection = scene ? scene->GetPlayerSelection(GetCurrentPlayerIndex()) : nullptr;
    return selection && selection->GetHead() ? selection->GetHead()->value : nullptr;
}

void Game::SelectInScene(Actor* object) {
    if (EScene* scene = GetScene())
        scene->SelectForPlayer(GetCurrentPlayerIndex(), dynamic_cast<EGenericObject*>(object), false);
}

void Game::DeselectInScene(Actor* object) {
    if (EScene* scene = GetScene())
        scene->DeselectForPlayer(GetCurrentPlayerIndex(), dynamic_cast<EGenericObject*>(object));
}

void Game::QueueSelectionHint(Actor* object, Actor* replaced) {
    QueueEventToClients(new MPAddToSelectionHintEvent(object->mID, replaced ? replaced->mID : 0));
}

void Game::QueueSelectionRemoval(Actor* object) {
    QueueEventToClients(new MPRemoveFromSelectionEvent(object->mID));
}

void Game::DeselectObject(Actor* object) {
    if (!object) return;
    if (IsHostingType(mSessionType)) QueueSelectionRemoval(object);
    DeselectInScene(object);
}
