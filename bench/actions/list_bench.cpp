// The action framework's per-step costs: stepping many objects' action lists (without a
// mission, and with one whose start hook answers), pushing and removing actions through
// the node cache, creating actions by class name, looking type ids up by name (clients do
// it per object per network update), and the quaternion helpers used per smoothed object
// per frame.

#include "Game/common/Rotation.h"
#include "Game/mission/EMission.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kLists = 10000;

class IdleAction : public EAction {
    Q4_ACTION_CLASS(IdleAction)
public:
    int32_t Update() override { return kActionContinue; }
};
const char IdleAction::kClassName[] = "IdleAction";

// A factory under any name that makes idle actions, standing in for the classes of the
// table that are not built yet.
class StandInFactory : public BLFactory {
public:
    using BLFactory::BLFactory;
    BLObject* Create() override { return new IdleAction; }
};

// Every table name gets a factory (its own class where one is registered), so that
// creation and lookups run over the full table.
void RegisterAll() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterActionClasses();
    RegisterActionClass<IdleAction>();
    static std::vector<std::unique_ptr<StandInFactory>> standIns;
    for (int id = 1; id <= EActionTypeRegistry::kTableSize; ++id) {
        const char* name = EActionTypeRegistry::GetTableName(id);
        if (GetActionFactoryMap().Find(name)) continue;
        standIns.push_back(std::make_unique<StandInFactory>(name));
        GetActionFactoryMap().Register(standIns.back().get());
        GetActionTypeRegistry().Register(standIns.back().get());
    }
}

class AnsweringMission : public EMission {
public:
    explicit AnsweringMission(int answer) : mAnswer(answer) { SetRunningMission(this); }
    ~AnsweringMission() override { SetRunningMission(nullptr); }
    int OnActionStart(const char*, EActionInfo*) override { return mAnswer; }

private:
    int mAnswer;
};

void StepLists(benchmark::State& state) {
    RegisterAll();
    std::vector<EActionList> lists(kLists);
    for (EActionList& l : lists) l.Push(kPushAppend, new IdleAction);
    for (auto _ : state)
        for (EActionList& l : lists) benchmark::DoNotOptimize(l.Update());
    state.counters["per_object_step"] = benchmark::Counter(
        double(state.iterations()) * kLists, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ListUpdateNoMission(benchmark::State& state) {
    StepLists(state);
}
BENCHMARK(BM_ListUpdateNoMission)->Unit(benchmark::kMicrosecond);

// Answer 0 accepts each action once; answer 7 has the hook asked at every step.
void BM_ListUpdateWithStartHook(benchmark::State& state) {
    AnsweringMission mission(int(state.range(0)));
    StepLists(state);
}
BENCHMARK(BM_ListUpdateWithStartHook)->Arg(0)->Arg(7)->Unit(benchmark::kMicrosecond);

void BM_PushRemoveFirstChurn(benchmark::State& state) {
    RegisterAll();
    EActionList list;
    for (int i = 0; i < 64; ++i) list.Push(kPushAppend, new IdleAction);
    while (!list.IsEmpty()) list.RemoveFirst();
    const int before = EActionList::AllocatedNodeCount();
    for (auto _ : state) {
        list.Push(kPushAppend, new IdleAction);
        list.RemoveFirst();
    }
    state.counters["new_nodes"] = double(EActionList::AllocatedNodeCount() - before);
}
BENCHMARK(BM_PushRemoveFirstChurn);

void BM_CreateByNameAllNames(benchmark::State& state) {
    RegisterAll();
    std::vector<const char*> names;
    for (int id = 1; id <= EActionTypeRegistry::kMaxId; ++id)
        if (BLFactory* f = GetActionTypeRegistry().GetFactory(id)) names.push_back(f->GetName().GetText());
    for (auto _ : state)
        for (const char* name : names) delete EActionFactoryMap::CreateByName(name);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(names.size()));
    state.counters["names"] = double(names.size());
}
BENCHMARK(BM_CreateByNameAllNames);

void BM_FindTypeId(benchmark::State& state) {
    RegisterAll();
    const char* name = EActionTypeRegistry::GetTableName(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(GetActionTypeRegistry().FindTypeId(name));
}
BENCHMARK(BM_FindTypeId)->Arg(1)->Arg(144);

void BM_QuaternionSlerp(benchmark::State& state) {
    const VisQuaternion_cl a = QuaternionFromMatrix(VisMatrix3x3_cl(0, -1, 0, 1, 0, 0, 0, 0, 1));
    const VisQuaternion_cl b{0, 0, 0, 1};
    float t = 0.0f;
    for (auto _ : state) {
        t = t < 1.0f ? t + 0.001f : 0.0f;
        benchmark::DoNotOptimize(QuaternionSlerp(a, b, t));
    }
}
BENCHMARK(BM_QuaternionSlerp);

void BM_QuaternionFromMatrix(benchmark::State& state) {
    VisMatrix3x3_cl m(0.36f, 0.48f, -0.8f, -0.8f, 0.6f, 0.0f, 0.48f, 0.64f, 0.6f);
    for (auto _ : state) {
        benchmark::DoNotOptimize(m);
        benchmark::DoNotOptimize(QuaternionFromMatrix(m));
    }
}
BENCHMARK(BM_QuaternionFromMatrix);

} // namespace
