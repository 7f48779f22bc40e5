// The barrier tape's preview on every mouse move: the armed pick turns and places the
// preview at the person and asks the route finder what it touches. Once with a route
// finder that knows no obstacles (the double) and once with the scene's own, with a row
// of parked cars beside the person.

#include "Game/commands/ECommandPick.h"
#include "Game/objects/ECommandManager.h"
#include "Game/objects/EObject.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/routefinder/routersearch.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "Game/state/Player.h"
#include "Game/vehicles/EVehicle.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

// Knows no obstacles and finds every place free.
class BmTapePreviewQueries : public ERouteFinder::MovementQueries {
public:
    std::unique_ptr<ERouterSearch> MakeSearch(int32_t, ERouterObject*, const VisVector_cl&,
                                              const VisMatrix3x3_cl&, const ERouterTarget*,
                                              int32_t) override {
        return nullptr;
    }
    bool HasCollision(Actor*, const VisVector_cl&, const VisMatrix3x3_cl&, int32_t, float) override {
        return false;
    }
    bool FindCollisions(Actor*, const VisVector_cl&, const VisMatrix3x3_cl&, ECollisionSet&, int32_t,
                        float) override {
        return false;
    }
    bool FindFreePosition(Actor*, VisVector_cl&, float, float, int32_t) override { return true; }
    bool FindFreePositionNear(Actor*, const VisVector_cl&, VisVector_cl&, float, int32_t) override {
        return true;
    }
    int32_t GetAreaAt(const VisVector_cl&) override { return 0; }
    float GetSpeedFactor(Actor*, const VisVector_cl&) override { return 1.0f; }
};

void BmTapePreviewRun(benchmark::State& state, bool withDouble) {
    EScene scene;
    SetScene(&scene);
    Game game;
    game.MakeCurrent();
    ECommandManager::CreateInstance();
    new ECommand("Halt");
    auto* pick = new ECommandPickHaltPosition();
    GetPrototypeManager()->CreatePrototype(
        0, u"Equipment", BLWString(u"mod:Prototypes/Objects/Equipment/barrier_tape2_green.q4p"));
    GetPrototypeManager()->CreatePrototype(
        0, u"Equipment", BLWString(u"mod:Prototypes/Objects/Equipment/barrier_tape2_red.q4p"));
    auto* officer = new EPerson();
    scene.AddActor(officer, false);
    officer->mEquipment = 0x1000000;
    officer->AssignCommand("Halt", false);
    for (int i = 0; i < 8; ++i) {
        auto* car = new EVehicle();
        scene.AddActor(car, false);
        car->SetPosition(-400.0f + 100.0f * float(i), 300.0f, 0.0f);
    }
    BmTapePreviewQueries queries;
    if (withDouble) ERouteFinder::Get().SetMovementQueries(&queries);
    Player& player = game.GetPlayer(game.GetCurrentPlayerIndex());
    int step = 0, accepted = 0;
    for (auto _ : state) {
        // The pointer circles the person 500 units out.
        const float a = float(step++ % 64) * 0.1f;
        Player::Position p;
        p.x = 500.0f * std::cos(a), p.y = 500.0f * std::sin(a), p.z = 0.0f;
        player.SetCommandPosition(p, 0.0);
        accepted += pick->CheckTargetForCursor(officer, nullptr, 0) ? 1 : 0;
    }
    benchmark::DoNotOptimize(accepted);
    if (withDouble) ERouteFinder::Get().SetMovementQueries(nullptr);
    ECommandManager::DestroyInstance();
    EPrototypeManager::DestroyInstance();
    SetScene(nullptr);
}

void BM_TapePreview(benchmark::State& state) {
    BmTapePreviewRun(state, state.range(0) != 0);
}
BENCHMARK(BM_TapePreview)->Arg(1)->Arg(0)->ArgNames({"double"})->Unit(benchmark::kMicrosecond);

} // namespace
