// The person's per-step work, headless: the step of idle healthy civilians, a danger
// reaching a person and being evaluated, the heat of 2,000 fires at a point, the
// equipment following the hand bone of a skinned figure, and ranking an unchanged
// person for the sync pass.

#include "Game/BaseGameEntity.h"
#include "Game/common/memoryarchive.h"
#include "Game/effects/EFireObject.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "platform/engine/vanim.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vfilestream.h"
#include "platform/engine/vmodel.h"
#include "platform/engine/vstockmedia.h"
#include "platform/os/random.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Times single steps of a person's work, each benchmark on a scene of its own that is installed
// for the run and cleared at the end. Persons are created through one helper and handed to the
// scene, except in the equipment run, where the person lives on the stack. Inputs that a step may
// use up, such as danger records and health, are refilled inside the loop. The figure model for
// the equipment run is served from memory by a stream manager.
class MemoryStreams : public IVFileStreamManager {
public:
    std::map<std::string, std::vector<uint8_t>> files;
    void Put(const std::string& name, std::vector<uint8_t> data) {
        // Stored under the normalised key that the lookups also build. Only the lookups strip a
        // device prefix, so names are given here without one; putting a name again replaces its
        // data.
        files[VisFile_cl::MakeKey(name.c_str())] = std::move(data);
    }
    bool ReadFile(const char* name, std::vector<uint8_t>& out) override {
        auto it = files.find(VisFile_cl::MakeKey(VisFile_cl::StripDevice(name).c_str()));
        // An unknown name fails and leaves the output untouched.
        if (it == files.end()) return false;
        out = it->second;
        return true;
    }
    bool Exists(const char* name) override {
        return files.count(VisFile_cl::MakeKey(VisFile_cl::StripDevice(name).c_str())) != 0;
    }
};

void RegisterEntityClass() {
    // Benchmark functions can be entered several times in one process, so the type is registered
    // only when it is not yet known.
    if (!Vision::GetTypeManager().FindType("BaseGameEntity_cl"))
        Vision::GetTypeManager().RegisterType(&BaseGameEntity_cl::classBaseGameEntity_cl);
}

// A scene installed for the benchmark's run.
struct BenchScene {
    BenchScene() { SetScene(&scene); }
    ~BenchScene() {
        // Actors are cleared while the scene is still installed, and before the member itself is
        // destroyed.
        scene.Clear();
        SetScene(nullptr);
    }
    EScene scene;
};

EPerson* Civilian(EScene& scene, int32_t id, float x, float y) {
    auto* p = new EPerson(false);
    p->mID = id;
    p->SetRole(EPerson::kRoleCivilian, true);
    p->mPosition = VisVector_cl(x, y, 0, 1);
    // Callers get the pointer that AddActor hands back, not the local one.
    return static_cast<EPerson*>(scene.AddActor(p, false));
}

void BM_PersonUpdate_Idle(benchmark::State& state) {
    BenchScene s;
    // A fixed seed gives every run the same random sequence.
    os::srand(3);
    std::vector<EPerson*> persons;
    for (int i = 0; i < 1000; ++i)
        persons.push_back(Civilian(s.scene, 100 + i, float(i % 40) * 100.0f, float(i / 40) * 100.0f));
    for (auto _ : state)
        for (EPerson* p : persons) benchmark::DoNotOptimize(p->Update());
    state.SetItemsProcessed(state.iterations() * int64_t(persons.size()));
}
BENCHMARK(BM_PersonUpdate_Idle)->Unit(benchmark::kMicrosecond);

// A fire danger (kind 1) from a burning object beside the person: the record is appended
// to a list whose room is kept from one fire cycle to the next.
void BM_ReactToDanger(benchmark::State& state) {
    BenchScene s;
    EPerson* p = Civilian(s.scene, 10, 0, 0);
    p->mNoReact = 1;
    // The source stays on the stack and is not added to the scene; it is declared after the scene,
    // so it is destroyed first.
    EGenericObject source(kActorObject, false);
    source.mID = 11;
    source.mPosition = VisVector_cl(200, 0, 0, 1);
    int n = 0;
    for (auto _ : state) {
        p->ReactToDanger(1, 0.5f, &source);
        // Emptying after every sixth call keeps the list from growing with the iteration count: a
        // call finds between zero and five earlier records from this loop.
        if (++n == 6) {
            n = 0;
            p->mDangerRecords.clear();
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReactToDanger);

// Fire slice 0 with six records: damage summed and the flight worked out.
void BM_UpdateDangerReaction(benchmark::State& state) {
    BenchScene s;
    EPerson* p = Civilian(s.scene, 10, 0, 0);
    p->mNoReact = 1;
    std::vector<DangerRecord> records(6);
    for (int i = 0; i < 6; ++i) {
        // Kinds alternate 1, 4, 1, 4, 1, 4. The directions run from (0, 1, 0) to (5, 1, 0), all
        // with a positive y, so they cannot cancel when added.
        records[size_t(i)].mKind = i % 2 == 0 ? 1 : 4;
        records[size_t(i)].mStrength = 0.001f;
        records[size_t(i)].mDirection = VisVector_cl(float(i), 1, 0);
        records[size_t(i)].mSourceId = 20 + i;
    }
    for (auto _ : state) {
        // Records and health are restored on each pass so that damage does not build up; this
        // copying is part of the measured time.
        p->mDangerRecords.assign(records.begin(), records.end());
        p->mHealth = 1000.0f;
        p->UpdateDangerReaction();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UpdateDangerReaction);

void BM_GetFireHeatAt(benchmark::State& state) {
    // Declared before the scene, so it is destroyed after it and still exists while the actors are
    // cleared.
    Game game;
    BenchScene s;
    os::srand(5);
    auto* parent = new EGenericObject(kActorObject, false);
    parent->mID = 5;
    s.scene.AddActor(parent, false);
    for (int i = 0; i < 2000; ++i) {
        EFireObject* f = s.scene.CreateFireObject(true);
        f->mParent = parent;
        // The remainder gives 0 to 7999, so each coordinate falls between -4000 and 3999, around
        // the queried point.
        f->mPosition =
            VisVector_cl(float(os::rand() % 8000) - 4000.0f, float(os::rand() % 8000) - 4000.0f, 0, 1);
        f->mOuterRadius = 300.0f;
        f->Ignite(false);
        // Set after Ignite, so the heat is 10 whatever igniting stored.
        f->mHeat = 10.0f;
        s.scene.AddToActiveFireList(f);
    }
    EPerson* p = Civilian(s.scene, 10, 0, 0);
    if (!p->mFireObject) {
        state.SkipWithError("the person has no fire object");
        return;
    }
    const VisVector_cl at(10, 20, 0);
    for (auto _ : state) benchmark::DoNotOptimize(p->GetFireHeatAt(at));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetFireHeatAt);

// The stock figure walking, an extinguisher aimed between its hands.
void BM_UpdateEquipmentTransform(benchmark::State& state) {
    // Static, so the pointer handed to the file system stays valid between calls of this function.
    static MemoryStreams streams;
    streams.Put(VisStockMedia::kFigureModel, VisStockMedia::MakeFigureModel());
    Vision::File.SetStreamManager(&streams);
    RegisterEntityClass();
    BenchScene s;
    EPerson p(false);
    p.mEntity =
        Vision::Game.CreateEntity("BaseGameEntity_cl", VisVector_cl(0, 0, 0), VisStockMedia::kFigureModel);
    VisModel_cl* model = p.mEntity ? p.mEntity->GetMesh() : nullptr;
    VisAnimConfig_cl* config = model ? VisAnimConfig_cl::CreateSkeletalConfig(model) : nullptr;
    // One test covers a missing entity, model and configuration, since each null carries on to the
    // next.
    if (!config) {
        state.SkipWithError("the figure has no skeleton");
        return;
    }
    // Takes a reference for this function, so the configuration survives being detached from the
    // entity at the end; the Release there gives it back.
    config->AddRef();
    config->SetSkeletalAnimInput(
        VisSkeletalAnimControl_cl::Create(model->GetSkeleton(), nullptr, 0, 1.0f, false));
    // The pose is worked out once before timing; the loop does not advance the animation.
    config->Refresh();
    p.mEntity->SetAnimConfig(config);
    p.mEquipment = 1;
    p.mEquipmentEntity = Vision::Game.CreateEntity("BaseGameEntity_cl", VisVector_cl(0, 0, 0));
    for (auto _ : state) p.UpdateEquipmentTransform();
    state.SetItemsProcessed(state.iterations());
    p.mEntity->SetAnimConfig(nullptr);
    config->Release();
    Vision::File.SetStreamManager(nullptr);
}
BENCHMARK(BM_UpdateEquipmentTransform);

void BM_PersonWriteNetState_Mode0(benchmark::State& state) {
    BenchScene s;
    EPerson* p = Civilian(s.scene, 10, 0, 0);
    // Nothing changes the person after the copy is made, so each pass compares equal states.
    s.scene.MakeNetCopy(p);
    if (!p->mNetCopy) {
        state.SkipWithError("no copy");
        return;
    }
    EMemoryArchive archive;
    for (auto _ : state) benchmark::DoNotOptimize(p->WriteNetState(archive, 0));
    state.SetItemsProcessed(state.iterations());
    // The copy is removed while the person still exists, before the scene's destructor clears the
    // actors.
    s.scene.RemoveNetCopy(p);
}
BENCHMARK(BM_PersonWriteNetState_Mode0);

} // namespace
