// The world click and the pointer's look over the world: the armed command or the
// implicit one that applies, the move marker after a movement order, the cursor picture
// and the target markers around the cursor.

#include "Game/freeplay/EOrderStack.h"
#include "Game/mission/EMission.h"
#include "Game/mission/EMissionDisplay.h"
#include "Game/objects/ECommand.h"
#include "Game/objects/ECommandManager.h"
#include "Game/objects/EGenericObject.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleManager.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/routefinder/environment.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "Game/state/GameDisplay.h"
#include "Game/state/GameVariables.h"
#include "re_dodeziz/enginehelpers.h"
#include "re_dodeziz/variable.h"

#include <cmath>

namespace {

// An armed movement command stays on the cursor when a click misses.
bool GameArmedCommandIsMoveOrFly(const ECommand* command) {
    const BLString& name = command->GetName();
    return name.Compare("MoveTo") == 0 || name.Compare("FlyTo") == 0;
}

// Of several implicit commands that apply at one click, the one that runs.
ECommand* GameArmedCommandChoose(const std::vector<ECommand*>& applicable, bool leftClickScheme,
                                 bool alternative) {
    if (applicable.empty()) return nullptr;
    if (applicable.size() == 1) return applicable.front();
    if (leftClickScheme) {
        if (!alternative) return applicable.front();
        for (ECommand* command : applicable)
            if (command->mAltClickPreferred) return command;
        return nullptr;
    }
    ECommand* best = nullptr;
    int bestPriority = -100000;
    for (ECommand* command : applicable) {
        // Strictly greater: the first one wins a tie.
        if (command->mPriority > bestPriority) {
            best = command;
            bestPriority = command->mPriority;
        }
    }
    return best;
}

// What the bar picked last: the object (null: the ground), its part and the world point.
struct GameArmedCommandTarget {
    Actor* object = nullptr;
    int part = 0;
    VisVector_cl at{0, 0, 0};
};

GameArmedCommandTarget GameArmedCommandPicked(EGameDisplay& display) {
    GameArmedCommandTarget t;
    t.object = display.GetCommandTarget(t.part);
    float x = 0.0f, y = 0.0f, z = 0.0f;
    if (display.GetCommandTargetPosition(x, y, z)) t.at = VisVector_cl(x, y, z);
    return t;
}

} // namespace

void Game::SetCommandPosition(const VisVector_cl& at) {
    GetPlayer(GetCurrentPlayerIndex()).SetCommandPosition({at.x, at.y, at.z, at.w}, GetNetTime());
}

bool Game::ExecuteArmedCommand(float x, float y, bool alternative) {
    EGameDisplay* display = GetGameDisplay();
    const bool leftClickScheme = q4_leftclicksystem.GetBool();
    if (ECommand* armed = display->GetArmedCommand()) {
        if (display->UpdateArmedTarget(x, y)) {
            const GameArmedCommandTarget target = GameArmedCommandPicked(*display);
            // The order goes to the point under the pointer.
            SetCommandPosition(target.at);
            if (ExecuteCommandOnTarget(armed, target.object, target.part, true, false)) {
                if (!armed->mStaysArmed) display->ArmCommand(nullptr);
                ShowMoveMarker(armed, target.at);
                return true;
            }
            display->ArmCommand(nullptr);
            if (leftClickScheme && !alternative) {
                // A miss in the left-click scheme lets the units go.
                if (EScene* scene = GetScene()) scene->DeselectAllForPlayer(GetCurrentPlayerIndex(), false);
                display->ClearUnitInfo();
                return true;
            }
            return false;
        }
        if (!GameArmedCommandIsMoveOrFly(armed)) {
            display->ArmCommand(nullptr);
            return false;
        }
        // An armed movement command falls through to the commands that apply here.
    }
    const std::vector<ECommand*> applicable = display->GetExecutableCommands(x, y);
    ECommand* chosen = GameArmedCommandChoose(applicable, leftClickScheme, alternative);
    if (!chosen) return false;
    const GameArmedCommandTarget target = GameArmedCommandPicked(*display);
    SetCommandPosition(target.at);
    if (!ExecuteCommandOnTarget(chosen, target.object, target.part, true, false)) return false;
    ShowMoveMarker(chosen, target.at);
    return true;
}

bool Game::OrderAtPoint(float x, float y, float z, float w) {
    const VisVector_cl point(x, y, z, w);
    // Orders waiting for their target point take this one.
    if (IsWaitingForTarget() || !GetOrderStack().GetAwaiting().empty())
        return GetGameDisplay()->PlaceAwaitingOrders(point);
    EGameDisplay* display = GetGameDisplay();
    ECommand* armed = display->GetArmedCommand();
    EScene* scene = GetScene();
    if (!armed || !GameArmedCommandIsMoveOrFly(armed) || !scene) return false;
    EScene::Selection* selection = scene->GetPlayerSelection(GetCurrentPlayerIndex());
    EGenericObject* first = selection && selection->GetHead() ? selection->GetHead()->value : nullptr;
    if (!first) return false;
    // A spot the first unit fits into, the nearest search first. The unit is tried by its
    // circle, with the candidates laid along its way there: it arrives turned the way it
    // comes, not the way it stands now (tried turned as it stood, a vehicle standing across
    // the street was sent where it meets what stands there once it has turned along it).
    VisVector_cl spot = point;
    bool found = false;
    for (float step : {200.0f, 1000.0f, 5000.0f})
        if ((found = ERouteFinder::Get().FindFreePositionNear(first, spot, step,
                                                              ERouterEnvironment::kNoOpenHouse)))
            break;
    if (!found) return false;
    spot.w = w;
    SetCommandPosition(spot);
    if (!ExecuteCommandOnTarget(armed, nullptr, 0, true, false)) return false;
    if (!armed->mStaysArmed) display->ArmCommand(nullptr);
    ShowMoveMarker(armed, spot);
    return true;
}

bool Game::PlaceAwaitingOrdersAtScreenPoint(float x, float y) {
    if (!IsWaitingForTarget() && GetOrderStack().GetAwaiting().empty()) return false;
    VisVector_cl ground;
    if (!PickGroundPoint(x, y, ground)) return false;
    ground.w = 1.0f;
    // A clicked point is sent as a spoken one is: the mission may keep it closed, and the
    // marker and the vehicle's answer follow.
    return DispatchPendingOrder(ground);
}

bool Game::DispatchPendingOrder(const VisVector_cl& position) {
    if (!IsWaitingForTarget() && GetOrderStack().GetAwaiting().empty()) return false;
    // The mission keeps the spoken point off its closed places as it does a clicked one.
    if (EMission* mission = GetMission(); mission && !mission->MayUsePosition(position)) return false;
    // The first waiting vehicle answers for them all; the target takes them off the stack.
    const std::vector<EOrder>& awaiting = GetOrderStack().GetAwaiting();
    const BLWString first = awaiting.empty() ? BLWString() : awaiting.front().mPrototype;
    if (!GetGameDisplay()->PlaceAwaitingOrders(position)) return false;
    // A spoken point has no pointer over it: the marker shows where the orders went.
    ParticleManager& particles = ParticleManager::Instance();
    if (mMoveMarker && particles.HoldsEffect(mMoveMarker)) particles.DestroyEffect(mMoveMarker);
    mMoveMarker = particles.CreateEffect(BLString("unitmove_b"));
    if (mMoveMarker) mMoveMarker->SetPosition(VisVector_cl(position.x, position.y, position.z + 5.0f));
    if (!first.IsEmpty())
        GetMissionDisplay()->PlayCommandVoice(IsMultiplayerType(mSessionType) ? "spawnBase" : "spawn", first);
    return true;
}

void Game::ShowMoveMarker(ECommand* command, const VisVector_cl& at) {
    ECommandManager* manager = ECommandManager::GetInstance();
    if (!command || !manager) return;
    if (command != manager->mMoveTo && command != manager->mFlyTo && command != manager->mFlyToLanding &&
        command != manager->mDroneFlyTo)
        return;
    ParticleManager& particles = ParticleManager::Instance();
    // One marker: the last order's point.
    if (mMoveMarker && particles.HoldsEffect(mMoveMarker)) particles.DestroyEffect(mMoveMarker);
    mMoveMarker = particles.CreateEffect(BLString("unitmove"));
    if (mMoveMarker) mMoveMarker->SetPosition(at);
}

std::vector<EGameDisplay::TargetMarker> Game::CollectTargetMarkers(const VisVector_cl& around) {
    std::vector<EGameDisplay::TargetMarker> markers;
    EScene* scene = GetScene();
    if (!scene) return markers;
    EScene::Selection* selection = scene->GetPlayerSelection(GetCurrentPlayerIndex());
    if (!selection || !selection->GetHead()) return markers;
    EMission* mission = GameState::GetMission();
    EGameDisplay* display = GetGameDisplay();

    // Each taking part command with the unit that has it.
    struct Candidate {
        EGenericObject* unit;
        ECommand* command;
    };
    std::vector<Candidate> candidates;
    for (auto* n = selection->GetHead(); n; n = n->next) {
        EGenericObject* unit = n->value;
        if (!unit || !unit->IsControllable() || !unit->IsIdle()) continue;
        for (const auto& [group, entries] : unit->mCommands) {
            if (entries.empty()) continue;
            // Only the first command of each group takes part.
            const EGenericObject::CommandEntry& first = entries.front();
            ECommand* command = first.mCommand;
            if (!command || !first.mEnabled || !command->mShowMarkers || command->mMarkerSymbol == -1)
                continue;
            if (command->mGroup == 100 || command->mGroup == 17 || GameArmedCommandIsMoveOrFly(command))
                continue;
            candidates.push_back({unit, command});
        }
    }
    if (candidates.empty()) return markers;

    const float half = kTargetMarkerSquare * 0.5f;
    for (auto* n = scene->mGameObjects.First(); n; n = scene->mGameObjects.Next(n)) {
        Actor* actor = n->GetValue();
        if (!actor || !IsGameObjectType(actor->GetType())) continue;
        auto* object = static_cast<EGenericObject*>(actor);
        VisVector_cl at;
        object->GetPosition(at);
        if (std::fabs(at.x - around.x) > half || std::fabs(at.y - around.y) > half) continue;
        for (const Candidate& c : candidates) {
            if (!c.command->CheckTargetForCursor(c.unit, object, 0)) continue;
            if (mission && !mission->MayUnitRunCommand(c.command->GetName().GetText(), c.unit, object))
                continue;
            // The whole selection must be able to take it, as for a real order.
            if (!display->CanSelectionExecute(c.command, object, 0, true)) continue;
            markers.push_back({object->mID, c.command->mMarkerSymbol});
            break;
        }
    }
    return markers;
}

void Game::UpdateMouseOver() {
    EGameDisplay* display = GetGameDisplay();
    // Vehicle orders waiting for their place have the pointer: it says so until the place
    // is clicked or the orders are called off, whatever lies under it.
    const bool placing = IsWaitingForTarget() || !GetOrderStack().GetAwaiting().empty();
    display->ShowOrderTargetHint(placing);
    if (placing) {
        display->SetCommandCursor(BLWString(EGameDisplay::kOrderTargetCursor));
        display->ShowTargetMarkers({});
        return;
    }
    const GameArmedCommandTarget target = GameArmedCommandPicked(*display);
    ECommand* command = display->GetArmedCommand();
    if (command && !display->CanSelectionExecute(command, target.object, target.part, true))
        command = nullptr;
    display->SetCommandCursor(command ? command->mCursorFile : BLWString());
    display->ShowUnitInfoText(
        command && command->mShowText && !command->mText.IsEmpty() ? command->mText.GetText() : nullptr);
    if (q4_highlightingicons.GetBool())
        display->ShowTargetMarkers(CollectTargetMarkers(target.at));
    else
        display->ShowTargetMarkers({});
}
