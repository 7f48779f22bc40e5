// One simulation step of the fire objects: 10,000 free fire objects on a 200-unit grid
// (outer radius 300), 2,000 of them burning and all listed, updated a fifth at a time
// (the default of five fire steps), spreading heat through the scene grid included; the
// refresh of a soot patch and the frame step of a hose whose segments are all rebuilt.

#include "Game/BaseGameEntity.h"
#include "Game/effects/EFireHose.h"
#include "Game/effects/EFireObject.h"
#include "Game/objects/EObject.h"
#include "Game/particles/ParticleManager.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/EFireChild.h"
#include "Game/scene/material.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "platform/engine/ventity.h"
#include "re_dodeziz/enginehelpers.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

void BM_FireSteps(benchmark::State& state) {
    auto scene = std::make_unique<EScene>();
    SetScene(scene.get());
    if (!scene->FindMaterial("Standard")) {
        auto* standard = new EMaterial("Standard");
        standard->mCombustion = 10000.0f, standard->mMaxTemp = 200.0f, standard->mChargeTime = 50.0f;
        standard->mCooling = 10.0f;
        // A long burn time keeps the burning ones burning through the run.
        standard->mBurnTime = 1e9f;
        scene->InsertMaterial(standard);
    }
    int burning = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            auto* fire =
                new EFireObject(VisVector_cl(1000.0f + 200.0f * float(x), 1000.0f + 200.0f * float(y), 0),
                                50.0f, 300.0f, "Standard");
            scene->AddActor(fire, false);
            fire->EnterUpdateList();
            if ((x + y * 100) % 5 == 0) {
                fire->mBurning = true;
                fire->mHeat = 200.0f;
                ++burning;
            }
        }
    }
    {
        Game game;
        for (auto _ : state) game.UpdateFireObjects(5);
        state.counters["burning"] = burning;
        state.counters["listed"] = scene->mActiveFireObjects.GetCount();
    }
    SetScene(nullptr);
    scene.reset();
    ParticleManager::DestroyInstance();
}
BENCHMARK(BM_FireSteps)->Unit(benchmark::kMicrosecond);

} // namespace

namespace {

// Rewriting a 32 x 32 soot patch after a visible change of its blackness.
void BM_SootRefresh(benchmark::State& state) {
    auto scene = std::make_unique<EScene>();
    SetScene(scene.get());
    constexpr int kSide = 32;
    std::vector<ESootCell> grid(kSide * kSide);
    for (int i = 0; i < kSide; ++i)
        for (int j = 0; j < kSide; ++j) {
            const float values[10] = {float(j) * 10, float(i) * 10, 0, 1, 0, 0, 1, 0, float(j), float(i)};
            std::memcpy(grid[size_t(i * kSide + j)].mValues, values, sizeof(values));
        }
    {
        EFireObject fire(VisVector_cl(0, 0, 0), 50.0f, 100.0f, "Standard");
        fire.SetSmutPatch(grid.data(), kSide, kSide);
        fire.SetSmut(1.0f);
        for (auto _ : state) fire.RefreshSmutMesh();
        state.counters["vertices"] = EFireObject::SmutVertexCount(kSide, kSide);
    }
    SetScene(nullptr);
    scene.reset();
}
BENCHMARK(BM_SootRefresh)->Unit(benchmark::kMicrosecond);

// One frame of a hose with two corners whose three segments all have to be rebuilt.
void BM_HoseUpdate(benchmark::State& state) {
    if (!Vision::GetTypeManager().FindType("BaseGameEntity_cl"))
        Vision::GetTypeManager().RegisterType(&BaseGameEntity_cl::classBaseGameEntity_cl);
    auto scene = std::make_unique<EScene>();
    SetScene(scene.get());
    auto* coupling = static_cast<EObject*>(scene->AddActor(new EObject(), false));
    coupling->mPosition = VisVector_cl(1000, 1000, 0, 1);
    coupling->mBoxMin = VisVector_cl(990, 990, 0);
    coupling->mBoxMax = VisVector_cl(1010, 1010, 100);
    auto* carrier = static_cast<EPerson*>(scene->AddActor(new EPerson(), false));
    VisBaseEntity_cl* hand = CreateEngineEntity(2, VisVector_cl(0, 0, 0), nullptr, nullptr);
    carrier->mEquipmentEntity = hand;
    int corners = 0;
    {
        EFireHose hose(1);
        hose.SetStartObject(carrier);
        hose.SetEndObject(coupling);
        hose.Update();
        hand->SetPosition(VisVector_cl(1800, 1000, 60));
        hose.Update();
        hand->SetPosition(VisVector_cl(1600, 1700, 60));
        hose.Update();
        corners = hose.GetCornerCount();
        for (auto _ : state) {
            hose.MarkSegmentsChanged();
            hose.Update();
        }
        state.counters["corners"] = corners;
    }
    carrier->mEquipmentEntity = nullptr;
    if (Vision::Game.IsEntityAlive(hand)) Vision::Game.RemoveEntity(hand);
    SetScene(nullptr);
    scene.reset();
}
BENCHMARK(BM_HoseUpdate)->Unit(benchmark::kMicrosecond);

} // namespace
