/*
 * Connects lower layers of the game to the code that serves them, by registering actor types and
 * filling hook tables with small functions. At run time control goes the other way: a scene,
 * spawn, sound, weather or vehicle routine calls its hook, which either asks the running mission
 * or queues a network event for the clients. The functions capture nothing, so they can be
 * installed before a mission or game exists; those that need one look it up at each call or get it
 * from the caller. A constant at the end of the file starts the installation during program
 * start-up.
 */
#include "Game/run/gamerooms.h"

#include "Game/effects/effectactortypes.h"
#include "Game/mission/EMission.h"
#include "Game/objects/emittershare.h"
#include "Game/objects/objectactortypes.h"
#include "Game/persons/personactortypes.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/actorfactory.h"
#include "Game/scene/routerservice.h"
#include "Game/scene/scenemissionhooks.h"
#include "Game/shapes/shapeactortypes.h"
#include "Game/shapes/spawnpoint.h"
#include "Game/sound/Supervisor.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/GameState.h"
#include "Game/state/GameVariableHooks.h"
#include "Game/vehicles/spawnedunits.h"
#include "Game/vehicles/vehicleactortypes.h"
#include "Game/vehicles/vehicleshare.h"
#include "Game/world/EGreenArrowMarker.h"
#include "Game/world/detailpolygon.h"
#include "Game/world/liquid.h"
#include "Game/world/terrain.h"
#include "Game/world/weatherstatemachine.h"
#include "Game/world/worldactortypes.h"
#include "net/game/mpeffectevents.h"
#include "net/game/mpsessionevents.h"
#include "net/game/mpsoundevents.h"
#include "platform/engine/vmath.h"

void InstallGameRooms() {
    // The initialiser of a function-local static runs once, so later calls of InstallGameRooms do
    // nothing. Nothing called from inside it may call InstallGameRooms again, since re-entering
    // such an initialiser is undefined behaviour.
    static const bool installed = [] {
        ActorFactory& factory = ActorFactory::Instance();
        InstallShapeActorTypes(factory);
        InstallWorldActorTypes(factory);
        InstallEffectActorTypes(factory);
        InstallObjectActorTypes(factory);
        InstallPersonActorTypes(factory);
        InstallVehicleActorTypes(factory);
        // The route finder is made on its first use, not here.
        InstallRouter([]() -> ERouterService& { return ERouteFinder::Get(); });
        // The scene side knows only the base class; this maker gives it an ETerrain, and the
        // unique_ptr passes ownership to whoever calls the maker.
        ESceneTerrain::SetMaker(
            []() -> std::unique_ptr<ESceneTerrain> { return std::make_unique<ETerrain>(); });

        // Bound by reference, as are the other hook tables below: the assignments must reach the
        // shared table, and a copy would lose them.
        SceneMissionHooks& missionHooks = GetSceneMissionHooks();
        missionHooks.cameraPathEnded = [] {
            EMission* mission = GetRunningMission();
            if (mission) mission->OnCameraPathEnded();
            // Tells the caller whether a mission was there to be told, not what the mission made
            // of it.
            return mission != nullptr;
        };
        missionHooks.cameraPathStep = [](ESceneCamera* camera) {
            if (EMission* mission = GetRunningMission()) mission->OnCameraPathStep(camera);
        };
        missionHooks.cameraPathHeld = [] {
            EMission* mission = GetRunningMission();
            return mission && mission->IsCameraPathHeld();
        };
        missionHooks.selectionRefused = [](EGenericObject* unit) {
            EMission* mission = GetRunningMission();
            // The sense turns round here: OnSelect answering false means refused, so the hook
            // answers true. With no mission nothing is refused.
            return mission && !mission->OnSelect(unit);
        };
        missionHooks.cutsceneRunning = [] {
            const EMission* mission = GetRunningMission();
            return mission && mission->mCutsceneRunning;
        };

        // Without a running mission the questions below answer false, so no limit applies and no
        // value is supplied.
        SpawnHooks& spawnHooks = GetSpawnHooks();
        spawnHooks.spawnLimited = [](int kind) {
            const EMission* mission = GetRunningMission();
            return mission && mission->IsSpawnLimited(kind);
        };
        spawnHooks.spawnValue = [](ESpawnPoint& point, EPrototype* prototype, int& terrainClass) {
            // terrainClass goes through by reference for the mission to use; with no mission it
            // stays as the caller had it.
            EMission* mission = GetRunningMission();
            return mission && mission->GetSpawnValue(&point, prototype, terrainClass);
        };
        spawnHooks.spawnBlocked = [] {
            if (EMission* mission = GetRunningMission()) mission->RecordBlockedSpawn();
        };
        spawnHooks.spawn = &SpawnUnit;

        GameVariableHooks& hooks = GetGameVariableHooks();
        hooks.gameSpeedChanged = [](float speed) {
            // A hosting game in a match tells its clients.
            GameState* game = GameState::Current();
            // The 0 standing for no game must differ from the three host types below, because the
            // branch then uses game without another null check.
            const int type = game ? game->GetSessionType() : 0;
            if (type == session::Host || type == session::HostLoaded || type == session::Host12)
                game->QueueEventToClients(new MPChangeSpeedEvent(speed));
        };
        hooks.endlessMoneyOn = [] {
            // Sets the money to the fixed full amount rather than adding to it, whatever the
            // mission had before.
            if (EMission* mission = GetRunningMission()) mission->SetMoney(EMission::kFullMoney);
        };
        // The new level is not passed along, so both rebuilds have to find it for themselves.
        hooks.detailLevelChanged = [] {
            RebuildLiquids();
            RebuildDetailPolygons();
        };
        // Unlike the sound hook below, this one is handed no GameState and must look up the
        // current one; without a game the request is dropped.
        Supervisor::SetShareHook([](const BLWString& video, const BLWString& voice) {
            if (GameState* game = GameState::Current())
                game->QueueEventToClients(new MPPlaySupervisorVideo(video.ToNarrow(), voice.ToNarrow()));
        });
        ESoundPlayer::SetShareHook([](GameState& game, const ESoundPlayer::Shared& s) {
            // Built ahead of the switch for the three positional kinds; the 2D and stop kinds
            // ignore it.
            const VisVector_cl at(s.x, s.y, s.z);
            // There is no default case, so a new kind sends nothing until it gets a case here.
            // Every kind passes the handle on, and for a stop it is the only thing sent.
            switch (s.kind) {
                case ESoundPlayer::Shared::kPlay2d:
                    game.QueueEventToClients(
                        new MPPlaySample2dEvent(std::u16string(s.file.View()), s.loop, s.handle));
                    break;
                case ESoundPlayer::Shared::kPlay3d:
                    game.QueueEventToClients(
                        new MPPlaySample3dEvent(std::u16string(s.file.View()), at, s.loop, s.handle));
                    break;
                case ESoundPlayer::Shared::kPlay3dByRef:
                    // Carries no file name: the handle alone says which sample is meant.
                    game.QueueEventToClients(new MPPlaySample3dByRefEvent(s.handle, at, s.loop));
                    break;
                case ESoundPlayer::Shared::kPlay3dAndReplace:
                    game.QueueEventToClients(new MPPlaySample3dAndReplaceEvent(
                        std::u16string(s.file.View()), std::u16string(s.replacement.View()), at, s.handle));
                    break;
                case ESoundPlayer::Shared::kStop:
                    game.QueueEventToClients(new MPStopSampleEvent(s.handle));
                    break;
            }
        });
        EWeatherStateMachine::ShareHooks& weather = EWeatherStateMachine::GetShareHooks();
        weather.changed = [](GameState& game, const BLWString& state, float windDirection) {
            game.QueueEventToClients(new MPChangeWeatherEvent(state, windDirection));
        };
        weather.specialEntered = [](GameState& game, const EWeatherValues& special) {
            game.QueueEventToClients(new MPEnableSpecialWeatherEvent(special));
        };
        // Only the object's id travels, and the kind of change is told by the event's class. A new
        // EEmitterChange value therefore needs both an event class and a case here, or the clients
        // hear nothing of it.
        SetEmitterShareHook([](GameState& game, int32_t objectId, EEmitterChange change) {
            switch (change) {
                case EEmitterChange::kStarted:
                    game.QueueEventToClients(new MPStartParticleEffectEvent(objectId));
                    break;
                case EEmitterChange::kStopped:
                    game.QueueEventToClients(new MPStopParticleEffectEvent(objectId));
                    break;
                case EEmitterChange::kPaused:
                    game.QueueEventToClients(new MPPauseParticleEffectEvent(objectId));
                    break;
                case EEmitterChange::kResumed:
                    game.QueueEventToClients(new MPResumeParticleEffectEvent(objectId));
                    break;
            }
        });
        // Vehicles are named by id in these events, since a pointer would mean nothing on another
        // machine.
        EVehicleShareHooks& vehicles = GetVehicleShareHooks();
        vehicles.rifleAdded = [](GameState& game, int32_t vehicleId) {
            game.QueueEventToClients(new MPAddRifleToGetawayCarEvent(vehicleId));
        };
        vehicles.mastLightAnimation = [](GameState& game, int32_t vehicleId, uint8_t mode) {
            game.QueueEventToClients(new MPPlayRwLightAnimationEvent(vehicleId, mode));
        };
        vehicles.basketAnimation = [](GameState& game, int32_t vehicleId, const BLString& animation) {
            game.QueueEventToClients(new MPPlayDLKBasketAnimEvent(vehicleId, animation));
        };
        vehicles.loadedModel = [](GameState& game, int32_t vehicleId, bool loaded) {
            game.QueueEventToClients(new MPChangeModelAsfEvent(vehicleId, loaded));
        };
        // The delay is adjusted in place through the reference; without a running mission the
        // marker keeps the delay it passed in.
        EGreenArrowMarker::SetDelayHook([](float& delay) {
            if (EMission* mission = GetRunningMission()) mission->AdjustCommandValue(delay);
        });
        return true;
    }();
    (void)installed;
}

// A static library links only the files something names: the linker is told to take
// this one (Game/CMakeLists.txt), whose start-up then installs the rooms.
extern "C" {
// A const at namespace scope is private to its file by default; this extern declaration gives it
// external linkage, and extern "C" an unmangled name the linker can be given.
extern const bool q4GameRoomsInstalled;
// The comma operator runs the installation and then yields true, because a void call cannot
// initialise a bool. This happens during static initialisation, whose order between source files
// is not fixed, so whatever the installation touches must be usable that early.
const bool q4GameRoomsInstalled = (InstallGameRooms(), true);
}
