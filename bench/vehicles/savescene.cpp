// Saving a busy scene: 2,000 persons and 500 vehicles (with the fire objects they make
// in a game) written as a save game's body to a file, in MB of archive per second; beside
// it raw zlib at level 1 over the same bytes, the speed a compressing writer would have
// to match.

#include "Game/BaseGameEntity.h"
#include "Game/commands/ECommandManager.h"
#include "Game/objects/prototypetypes.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/archive.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/engine/ventity.h"
#include "platform/os/random.h"
#include "re_dodeziz/console/console.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kPersons = 2000;
constexpr int kVehicles = 500;

std::string SavePath() {
    return (std::filesystem::temp_directory_path() / "q4_bench_savescene.sav").string();
}

class BusyScene {
public:
    BusyScene() {
        if (!Vision::GetTypeManager().FindType("BaseGameEntity_cl"))
            Vision::GetTypeManager().RegisterType(&BaseGameEntity_cl::classBaseGameEntity_cl);
        ECommandManager::CreateInstance();
        SetScene(&mScene);
        mGame = std::make_unique<Game>();
        os::srand(5);
        mPerson = std::make_unique<EPrototypePerson>(BLWString(u""), BLWString(u"civilian"),
                                                     BLWString(u"mod:Prototypes/Persons/Civil/man.q4p"),
                                                     EPrototype::New{});
        mPerson->mRole = 1;
        mVehicle = std::make_unique<EPrototypeVehicle>(BLWString(u""), BLWString(u"truck"),
                                                       BLWString(u"mod:Prototypes/Vehicles/truck.q4p"),
                                                       EPrototype::New{});
        mVehicle->mTaskType = 6;
        mVehicle->mNumPassengers = 6;
        mVehicle->mNumTransports = 2;
        for (int i = 0; i < kPersons; ++i) {
            auto* p = new EPerson(mPerson.get(), false);
            p->mPosition = VisVector_cl(float(i % 50) * 80.0f, float(i / 50) * 80.0f, 0, 1);
            mScene.AddActor(p, true);
        }
        for (int i = 0; i < kVehicles; ++i) {
            auto* v = new EVehicle(mVehicle.get(), false);
            v->mPosition = VisVector_cl(float(i % 25) * 500.0f, 5000.0f + float(i / 25) * 300.0f, 0, 1);
            v->mEntity = Vision::Game.CreateEntity("BaseGameEntity_cl", v->mPosition);
            v->mEntity->SetLocalBoundingBox(
                VisBoundingBox_cl(VisVector_cl(-200, -100, 0), VisVector_cl(200, 100, 150)));
            v->UpdateBounds();
            mScene.AddActor(v, true);
        }
    }
    ~BusyScene() {
        mScene.Clear();
        mGame.reset();
        SetScene(nullptr);
        ECommandManager::DestroyInstance();
        std::error_code ec;
        std::filesystem::remove(SavePath(), ec);
    }
    // The size of the file written, 0 when the save failed.
    size_t Save() {
        {
            EArchive out;
            if (!out.OpenWrite(SavePath().c_str(), nullptr, 0)) return 0;
            if (!mScene.SerializeTo(out)) return 0;
        }
        GetConsole()->Clear();
        std::error_code ec;
        const auto size = std::filesystem::file_size(SavePath(), ec);
        return ec ? 0 : size_t(size);
    }

private:
    EScene mScene;
    std::unique_ptr<Game> mGame;
    std::unique_ptr<EPrototypePerson> mPerson;
    std::unique_ptr<EPrototypeVehicle> mVehicle;
};

void BM_SaveScene(benchmark::State& state) {
    BusyScene scene;
    size_t bytes = 0;
    for (auto _ : state) {
        bytes = scene.Save();
        if (bytes == 0) {
            state.SkipWithError("the save failed");
            return;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
    state.counters["file_kb"] = double(bytes) / 1024.0;
}
BENCHMARK(BM_SaveScene)->Unit(benchmark::kMillisecond);

void BM_SaveScene_Zlib1(benchmark::State& state) {
    std::vector<unsigned char> data;
    {
        BusyScene scene;
        if (scene.Save() == 0) {
            state.SkipWithError("the save failed");
            return;
        }
        std::ifstream in(SavePath(), std::ios::binary);
        data.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::vector<unsigned char> packed(compressBound(uLong(data.size())));
    for (auto _ : state) {
        uLongf size = uLongf(packed.size());
        if (compress2(packed.data(), &size, data.data(), uLong(data.size()), 1) != Z_OK) {
            state.SkipWithError("zlib failed");
            return;
        }
        benchmark::DoNotOptimize(size);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
BENCHMARK(BM_SaveScene_Zlib1)->Unit(benchmark::kMillisecond);

} // namespace
