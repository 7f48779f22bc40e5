// One mouse move over a target with twelve units selected: each unit's thirty or so
// assigned commands judge the object under the cursor (the declared target rules, then
// the handles made for the command's own decision).

#include "Game/facade/GameObject.h"
#include "Game/objects/ECommand.h"
#include "Game/objects/ECommandManager.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Decides on the handles as a command class does: a look at both.
class BmCheckTargetCommand : public ECommand {
public:
    explicit BmCheckTargetCommand(const char* name) : ECommand(name) {}

protected:
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int) override {
        return unit.IsValid() && target.IsValid() && target.GetID() != unit.GetID();
    }
};

void BM_CursorCheck(benchmark::State& state) {
    EScene scene;
    SetScene(&scene);
    ECommandManager::CreateInstance();
    // Requirement words as the built-in commands set them: person and vehicle rules,
    // flags, burning, led objects, the unit itself.
    const int kTypes[] = {-1, kActorPerson, kActorPerson | kActorVehicle, kActorObject | kActorHouse, -2};
    const int kFlags[] = {0, 0x20000000, 0x4000000, 0x400000, 0x2 | 0x40, 0x2000000, 0x800, int(0x80000000u)};
    const int kFlags2[] = {0, 0, 0, 0x4, 0x1, 0x2};
    std::vector<ECommand*> commands;
    for (int i = 0; i < 30; ++i) {
        auto* c = new BmCheckTargetCommand(("BmCommand" + std::to_string(i)).c_str());
        c->mTargetTypes = kTypes[i % 5];
        c->mTargetFlags = kFlags[i % 8];
        c->mTargetFlags2 = kFlags2[i % 6];
        commands.push_back(c);
    }
    std::vector<EGenericObject*> units;
    for (int i = 0; i < 12; ++i) {
        auto* p = new EPerson();
        scene.AddActor(p, false);
        p->mIsSquadUnit = true;
        units.push_back(p);
    }
    auto* target = new EPerson();
    scene.AddActor(target, false);
    target->mLifeState = EPerson::kInjured;
    int accepted = 0;
    for (auto _ : state) {
        for (EGenericObject* unit : units)
            for (ECommand* c : commands) accepted += c->CheckTargetForCursor(unit, target, 0) ? 1 : 0;
    }
    benchmark::DoNotOptimize(accepted);
    state.SetItemsProcessed(state.iterations() * int64_t(units.size() * commands.size()));
    ECommandManager::DestroyInstance();
    SetScene(nullptr);
}
BENCHMARK(BM_CursorCheck)->Unit(benchmark::kMicrosecond);

} // namespace
